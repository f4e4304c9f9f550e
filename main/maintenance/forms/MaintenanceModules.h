// The module windows of the maintenance, for the main window's registry.
#pragma once

#include <functional>

class TModuleRegistry;
class TForm_Controll;

struct TMaintenanceModuleServices {
  TForm_Controll* Controll = nullptr;
};

// Registers the maintenance's module windows; each opening takes the services given.
void RegisterMaintenanceModules(TModuleRegistry& registry,
                                std::function<TMaintenanceModuleServices()> services);
