// TModuleRegistry: the one list of the module windows that exist, by module number
// (module_ids). Contract:
//   - the composition root fills it, once the main window exists, by calling the registration
//     function of each forms library (RegisterUsersModules, RegisterCommsModules, ...); nothing
//     else registers a module of the program, and the main window knows no module's window class;
//   - a registration replaces an earlier one of the same number; a factory without Create counts
//     as not registered;
//   - the main window opens modules only through the registry (its module opener) and enables the
//     menu entries and toolbar buttons of registered modules only; OnChanged tells it of a change;
//   - factories run on the main thread and return a new window without a parent, which the opener
//     owns from then on.
#pragma once

#include <QMap>
#include <QString>
#include <functional>

class QWidget;

struct TModuleWindowFactory {
  // The module's window, not yet shown and without a parent; the opener owns it from then on.
  std::function<QWidget*()> Create;
  // The preparation operation of the windows that need one after creation (the GAEB windows).
  std::function<void(QWidget& window)> Prepare;
  // The form-position section; empty: the window name.
  QString PlacementSection;
  // The window restores and stores its placement itself.
  bool OwnPlacement = false;
};

class TModuleRegistry {
 public:
  void Register(int moduleNo, TModuleWindowFactory factory);
  void Unregister(int moduleNo);
  const TModuleWindowFactory* Find(int moduleNo) const;
  bool Has(int moduleNo) const { return Find(moduleNo) != nullptr; }

  // Called after each change of the registry (the main window updates its entries).
  std::function<void()> OnChanged;

 private:
  QMap<int, TModuleWindowFactory> factories_;
};
