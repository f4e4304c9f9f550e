// The module windows of the communication, for the program's module registry: the call-monitor
// settings (module_ids::CapiConfig), in the per-user settings folder of the service object's
// environment and the program folder. A save there restarts the call monitor and shows its state.
#pragma once

#include <QString>

class TCallMonitorController;
class TForm_Controll;
class TModuleRegistry;

void RegisterCommsModules(TModuleRegistry& registry, TForm_Controll& controll,
                          const QString& programDir, TCallMonitorController& callMonitor);
