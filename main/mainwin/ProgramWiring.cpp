#include "ProgramWiring.h"

#include <QDesktopServices>

#include "Hauptform.h"
#include "PrinterSetup.h"

TProgramStartOptions ProgramOptions(const QStringList& arguments) {
  TProgramStartOptions options;
  options.Arguments = arguments;
  options.Services.OpenUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  options.Services.PrinterSetup = [](QWidget* owner) { return RunPrinterSetup(owner); };
  return options;
}
