// The main of the test binaries whose tests need widgets (or text documents, which need a GUI
// application for their fonts) and format as the system does.
#include <QApplication>

#include "QtTestMain.h"

int main(int argc, char** argv) {
  UseOffscreenPlatform();
  QApplication app(argc, argv);
  return RunAllTests(argc, argv);
}
