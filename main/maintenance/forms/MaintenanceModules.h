// The module windows of the maintenance, for the main window's registry.
#pragma once

#include <functional>

#include "maintenance/forms/Datenservice.h"
#include "maintenance/forms/WechselJahr.h"
#include "maintenance/forms/WerkmainUpdate.h"

class TModuleRegistry;
class TForm_Controll;

struct TMaintenanceModuleServices {
  TForm_Controll* Controll = nullptr;
  TWerkmainUpdateServices Update;
  TWechselJahrServices YearChange;
  TDatenserviceServices DataService;
};

// Registers the maintenance's module windows: module 30 the data maintenance, module 39 the year
// change ("Jahreswechsel") and module 51 the automatic update; each opening takes the services
// `services` gives then.
void RegisterMaintenanceModules(TModuleRegistry& registry,
                                std::function<TMaintenanceModuleServices()> services);
