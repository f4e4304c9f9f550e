#include "Controll.h"

bool UserFonts = false;

TForm_Controll::TForm_Controll(MessageService& messages, QObject* parent) : QObject(parent) {
  SetMessages(messages);
}
