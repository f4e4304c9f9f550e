// The main of the test binaries whose tests need widgets and the program's German format.
#include "QtTestMain.h"

int main(int argc, char** argv) {
  return RunWidgetTests(argc, argv, TestLocale::German);
}
