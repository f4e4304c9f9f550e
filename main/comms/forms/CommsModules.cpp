/*
 * Registers a factory that builds the CAPI configuration window when Create is called; after a
 * save, the window starts the call monitor and shows its state.
 */
#include "CommsModules.h"

#include "CallMonitorPanel.h"
#include "CapiConfig.h"
#include "Controll.h"
#include "foundation/modules/ModuleIds.h"
#include "foundation/modules/ModuleRegistry.h"

void RegisterCommsModules(TModuleRegistry& registry, TForm_Controll& controll,
                          const QString& programDir, TCallMonitorController& callMonitor) {
  TModuleWindowFactory capiConfig;
  // programDir is copied; controll and callMonitor are references and must outlive the factory's
  // use.
  capiConfig.Create = [&controll, programDir, &callMonitor]() -> QWidget* {
    auto* window =
        new TCapiConfig(callMonitor.Config(), controll.Environment().UserSettingsDir, programDir);
    window->AfterSave = [&callMonitor] {
      callMonitor.StartCallMonitor();
      callMonitor.ShowCallMonitorState();
    };
    return window;
  };
  registry.Register(module_ids::CapiConfig, capiConfig);
}
