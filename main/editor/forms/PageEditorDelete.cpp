// "&Löschen": deleting the active band with its chain record.
#include "editor/forms/PageEditor.h"

namespace editor {

void TPageEditor::ConnectDeleteCommands() {}

void TPageEditor::TButtonDelOKClick() {}

}  // namespace editor
