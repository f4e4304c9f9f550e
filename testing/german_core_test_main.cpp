// The main of the test binaries of core libraries that format as the program does: an event loop,
// no windows, the program's German number and date format as the default.
#include <QCoreApplication>
#include <QLocale>

#include "QtTestMain.h"
#include "RegionalGuard.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QLocale::setDefault(GermanLocale());
  return RunAllTests(argc, argv);
}
