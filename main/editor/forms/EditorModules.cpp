/*
 * Registers a factory that builds the window only when Create runs; it keeps its own copy of
 * editorServices, so whatever that function captures must outlive the registration.
 */
#include "editor/forms/EditorModules.h"

#include "foundation/modules/ModuleIds.h"
#include "foundation/modules/ModuleRegistry.h"

void RegisterEditorModules(TModuleRegistry& registry,
                           std::function<editor::TPageEditorServices()> editorServices) {
  TModuleWindowFactory factory;
  factory.Create = [editorServices]() -> QWidget* {
    return new editor::TPageEditor(editorServices());
  };
  factory.PlacementSection = QStringLiteral("PageEditor");
  registry.Register(module_ids::PageEditor, factory);
}
