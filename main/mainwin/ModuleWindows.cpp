/*
 * Registers the factory that builds the users window and connects its placement to the per-user
 * settings file.
 */
#include "ModuleWindows.h"

#include <QMenuBar>

#include "BenutzerForm.h"
#include "Controll.h"
#include "FormPosi.h"
#include "Hauptform.h"
#include "LoginFiles.h"

void RegisterModuleWindows(THauptform& mainForm) {
  TModuleWindowFactory users;
  // Runs at each opening and holds the main window by reference, so that must outlive the
  // registration.
  users.Create = [&mainForm]() -> QWidget* {
    TForm_Controll& controll = mainForm.Controll();
    auto* form = new TBenutzerForm(controll, ReadInitialUserName(controll.Environment().RootDir),
                                   mainForm.menuBar());
    const QString iniFile = UserSettingsIniFile(controll.Environment().UserSettingsDir);
    form->FormPositionHook = [iniFile](QWidget& window, const QString& section,
                                       TFormPlacement what) {
      PlaceFromSettings(window, section, iniFile, what != TFormPlacement::Restore);
    };
    return form;
  };
  // The hook above handles the placement; without this flag the opener would attach its own as
  // well.
  users.OwnPlacement = true;
  mainForm.Modules().Register(25, users);
}
