// The main of the test binaries whose tests need widgets and the program's German format.
#include <QApplication>
#include <QLocale>

#include "QtTestMain.h"
#include "RegionalGuard.h"

int main(int argc, char** argv) {
  UseOffscreenPlatform();
  QApplication app(argc, argv);
  QLocale::setDefault(GermanLocale());
  return RunAllTests(argc, argv);
}
