// WKStdVerrechnung: the hourly-rate calculator. No arguments; the year files lie in the
// program's own folder.
#include <QApplication>
#include <QLocale>
#include <QScreen>
#include <QStyle>

#include "MessageBoxService.h"
#include "RegionalGuard.h"
#include "forms/mainfm.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Stundenverrechnung"));
  QLocale::setDefault(GermanLocale());
  SetDefaultMessageService(std::make_unique<MessageBoxService>());
  TMainForm form(QCoreApplication::applicationDirPath());
  form.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, form.size(),
                                       QGuiApplication::primaryScreen()->availableGeometry()));
  form.show();
  return app.exec();
}
