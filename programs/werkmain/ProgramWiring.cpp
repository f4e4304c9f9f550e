#include "ProgramWiring.h"

#include <QDesktopServices>
#include <QMenuBar>

#include "CommsModules.h"
#include "Hauptform.h"
#include "PrinterSetup.h"
#include "UsersModules.h"

TProgramStartOptions ProgramOptions(const QStringList& arguments) {
  TProgramStartOptions options;
  options.Arguments = arguments;
  options.Services.OpenUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  options.Services.PrinterSetup = [](QWidget* owner) { return RunPrinterSetup(owner); };
  options.Configure = &RegisterProgramModules;
  return options;
}

void RegisterProgramModules(THauptform& mainForm) {
  RegisterUsersModules(mainForm.Modules(), mainForm.Controll(), mainForm.menuBar());
  RegisterCommsModules(mainForm.Modules(), mainForm.Controll(), mainForm.Values().ProgramDir,
                       mainForm.CallMonitor());
}
