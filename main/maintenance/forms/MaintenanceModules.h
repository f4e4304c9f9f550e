// The module windows of the maintenance, for the main window's registry.
#pragma once

#include <functional>

#include "maintenance/forms/WerkmainUpdate.h"

class TModuleRegistry;
class TForm_Controll;

struct TMaintenanceModuleServices {
  TForm_Controll* Controll = nullptr;
  TWerkmainUpdateServices Update;
};

// Registers the maintenance's module windows; each opening takes the services given.
void RegisterMaintenanceModules(TModuleRegistry& registry,
                                std::function<TMaintenanceModuleServices()> services);
