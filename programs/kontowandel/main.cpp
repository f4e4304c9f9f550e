// Kontowandel: the assistant that brings the addresses' bank data over to IBAN and BIC. No
// arguments; the program folder is the current folder, the address layouts lie in "schema/"
// beside the program.
#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QScreen>
#include <QStyle>
#include <exception>
#include <memory>

#include "MessageBoxService.h"
#include "RegionalGuard.h"
#include "forms/Kontowandel_Form.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Kontowandel"));
  QLocale::setDefault(GermanLocale());
  SetDefaultMessageService(std::make_unique<MessageBoxService>());
  TWK_SEPA form(QDir::currentPath(),
                QCoreApplication::applicationDirPath() + QStringLiteral("/schema"),
                StandardKontowandelDialogs());
  form.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, form.size(),
                                       QGuiApplication::primaryScreen()->availableGeometry()));
  form.show();
  return app.exec();
}
