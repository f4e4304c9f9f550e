// The insert commands of the left toolbar: lots, titles, positions, texts, sums and pictures.
#include "editor/forms/PageEditor.h"

namespace editor {

void TPageEditor::ConnectInsertCommands() {}

void TPageEditor::TButtonLosClick(QObject*) {}
void TPageEditor::TButtonTitelClick(QObject*) {}
void TPageEditor::TButtonPositionClick(QObject*) {}
void TPageEditor::TButtonTextClick(const QString&) {}
void TPageEditor::TButtonSummeClick(QObject*) {}
void TPageEditor::TButtonZWSummeClick(QObject*) {}
void TPageEditor::TButtonPictureClick(QObject*) {}
void TPageEditor::EnsurePosHeadBand(int) {}
void TPageEditor::LoadTextTemplate(QChar, const QString&) {}

}  // namespace editor
