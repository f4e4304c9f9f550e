// The page commands, the short/long text view and the formatting of band texts.
#include <QToolButton>

#include "editor/forms/PageEditor.h"

namespace editor {

void TPageEditor::ConnectViewCommands() {
  connect(Button("TButtonNext"), &QToolButton::clicked, this,
          [this] { TButtonNextClick(Button("TButtonNext")); });
  connect(Button("TButtonPrev"), &QToolButton::clicked, this,
          [this] { TButtonPrevClick(Button("TButtonPrev")); });
  connect(Button("TButtonFirstPage"), &QToolButton::clicked, this,
          [this] { TButtonFirstPageClick(Button("TButtonFirstPage")); });
  connect(Button("TButtonLastPage"), &QToolButton::clicked, this,
          [this] { TButtonLastPageClick(Button("TButtonLastPage")); });
}

void TPageEditor::TButtonFirstPageClick(QObject*) {
  ShowPage(1);
}
void TPageEditor::TButtonLastPageClick(QObject*) {
  ShowPage(std::max(1, LastPage()));
}
void TPageEditor::TButtonNextClick(QObject*) {
  ShowPage(PageToShow + 1);
}
void TPageEditor::TButtonPrevClick(QObject*) {
  ShowPage(PageToShow - 1);
}
void TPageEditor::TButtonShortLongClick() {}
void TPageEditor::UpdateViewButton() {}
void TPageEditor::BoldButtonClick() {}
void TPageEditor::ItalicButtonClick() {}
void TPageEditor::UnderlineButtonClick() {}
void TPageEditor::FontButtonClick() {}
void TPageEditor::SetRTTextFont() {}
void TPageEditor::ShowTextAttributes(QWidget*) {}
void TPageEditor::EnableFontButtons(bool) {}

}  // namespace editor
