// WKText: the text editor the main program starts with its start, picture and settings folders.
#include <QApplication>

#include "BTRVQtHooks.h"
#include "WKMDITextMain.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Werkora Texteditor"));
  QApplication::setApplicationDisplayName(QStringLiteral("Werkora Texteditor"));
  InstallBTRVQtHooks();  // the message boxes
  TWKMDITextMainForm form(wktext::ParseArguments(QApplication::arguments().mid(1)), {});
  form.show();
  return QApplication::exec();
}
