#include "Controll.h"

bool UserFonts = false;

TForm_Controll::TForm_Controll(QObject* parent) : QObject(parent) {}
