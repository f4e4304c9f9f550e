// The document editor's module window, for the main window's registry.
#pragma once

#include <functional>

#include "editor/forms/PageEditor.h"

class TModuleRegistry;

// Registers the page editor as module 6 ("Dokumenten-Editor", placement section "PageEditor").
// Each opening creates a TPageEditor on the services editorServices gives at that moment; the
// main window keeps at most one and brings it to the front when it is opened again.
void RegisterEditorModules(TModuleRegistry& registry,
                           std::function<editor::TPageEditorServices()> editorServices);
