// The main of the test binaries whose tests need an event loop but no windows: threads hand
// their work to the application object, timers and sockets run.
#include <QCoreApplication>

#include "QtTestMain.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  return RunAllTests(argc, argv);
}
