#include "ProgramLook.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QTranslator* SetUpProgramLook(QApplication& app) {
  QApplication::setWindowIcon(ProgramIcon());
  // The application owns the translator: Qt's texts stay German until the program ends.
  auto* translator = new QTranslator(&app);
  if (!translator->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"),
                        QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return nullptr;
  }
  QCoreApplication::installTranslator(translator);
  return translator;
}

QIcon ProgramIcon() {
  // A library's resources are registered by hand; once is enough.
  static const bool registered = [] {
    Q_INIT_RESOURCE(werkmain);
    return true;
  }();
  (void)registered;
  return QIcon(QStringLiteral(":/werkmain/werkora.png"));
}
