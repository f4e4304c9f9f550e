// werkmain: the main program.
#include <QApplication>

#include "BTRVQtHooks.h"
#include "ProgramLook.h"
#include "ProgramStart.h"
#include "ProgramWiring.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("Torvanel"));
  QApplication::setApplicationName(QStringLiteral("Werkora"));
  QApplication::setApplicationVersion(QStringLiteral("9.1"));
  SetUpProgramLook(app);
  InstallBTRVQtHooks();
  // mid(1) drops the program's own name, so ProgramOptions sees just the arguments behind it.
  TProgramStartOptions options = ProgramOptions(QCoreApplication::arguments().mid(1));
  TProgramStart start(std::move(options));
  // A start that returns false still ends with exit code 0 and skips Run.
  if (!start.Start()) return 0;
  return start.Run();
}
