/*
 * Constructing the service object passes the caller's message service on through SetMessages.
 */
#include "Controll.h"

TForm_Controll::TForm_Controll(MessageService& messages, QObject* parent) : QObject(parent) {
  SetMessages(messages);
}
