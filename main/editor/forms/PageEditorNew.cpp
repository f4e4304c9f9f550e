// "Ne&u": a new project with its first document, and the insert of its head record.
#include "editor/forms/PageEditor.h"

namespace editor {

void TPageEditor::ConnectNewDocumentCommands() {}

void TPageEditor::TButtonNeuanlegenClick() {}
void TPageEditor::InsertNewProject() {}

}  // namespace editor
