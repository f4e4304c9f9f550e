// The module windows of the users folder, for the program's module registry: the users window
// (module_ids::BenutzerForm), placed from the per-user settings file by itself. The window edits
// the rights of the entries of menus, the main window's menu bar.
#pragma once

class QMenuBar;
class TForm_Controll;
class TModuleRegistry;
struct TLoginSession;

void RegisterUsersModules(TModuleRegistry& registry, TForm_Controll& controll,
                          const TLoginSession& session, QMenuBar* menus);
