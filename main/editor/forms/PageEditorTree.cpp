// The position tree beside the page, the zoom and page field, the wheel, the move to a record and
// the toolbar states by active band.
#include <QSpinBox>
#include <QToolButton>

#include "editor/forms/EditorPage.h"
#include "editor/forms/PageEditor.h"

namespace editor {

void TPageEditor::ConnectTreeCommands() {
  connect(Button("ZoomWorkSize"), &QToolButton::clicked, this, [this] { ZoomWorkSizeClick(); });
  connect(actPageCount_, &QSpinBox::editingFinished, this, [this] { TButtonPageClick(); });
}

void TPageEditor::TButtonExplorerClick() {}
void TPageEditor::TButtonExplorerWertClick() {}
void TPageEditor::ZoomWorkSizeClick() {
  if (!activePage_) return;
  workPage_->SetZoom(250);
  MakePage(PageToShow, false);
}
void TPageEditor::TButtonPageClick() {
  if (activePage_ && actPageCount_->value() != PageToShow) ShowPage(actPageCount_->value());
}
void TPageEditor::RefreshTree() {}
bool TPageEditor::GoToRecord(int) {
  return false;
}
void TPageEditor::PlaceSplitter() {}
void TPageEditor::TotalChanged() {}
void TPageEditor::SetBandActivationHandlers(TWKCustomBand*, int) {}
bool TPageEditor::HandleWheel(QWheelEvent*) {
  return false;
}

}  // namespace editor
