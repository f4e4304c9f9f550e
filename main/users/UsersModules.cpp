#include "UsersModules.h"

#include "BenutzerForm.h"
#include "Controll.h"
#include "FormPosi.h"
#include "LoginFiles.h"
#include "foundation/modules/ModuleIds.h"
#include "foundation/modules/ModuleRegistry.h"

void RegisterUsersModules(TModuleRegistry& registry, TForm_Controll& controll,
                          const TLoginSession& session, QMenuBar* menus) {
  TModuleWindowFactory users;
  users.Create = [&controll, &session, menus]() -> QWidget* {
    auto* form = new TBenutzerForm(controll, session,
                                   ReadInitialUserName(controll.Environment().RootDir), menus);
    const QString iniFile = UserSettingsIniFile(controll.Environment().UserSettingsDir);
    form->FormPositionHook = [iniFile](QWidget& window, const QString& section,
                                       TFormPlacement what) {
      PlaceFromSettings(window, section, iniFile, what != TFormPlacement::Restore);
    };
    return form;
  };
  users.OwnPlacement = true;
  registry.Register(module_ids::BenutzerForm, users);
}
