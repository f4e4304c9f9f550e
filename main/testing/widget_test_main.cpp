// The main of the test binaries whose tests need widgets and format as the system does.
#include "QtTestMain.h"

int main(int argc, char** argv) {
  return RunWidgetTests(argc, argv, TestLocale::System);
}
