// The numbering toggle of the editor, the numbering mode taken from and stored with the project
// record, and the title band's two title-wide actions (alternative title, supplement).
#include <QApplication>
#include <QPointer>
#include <QToolButton>

#include "MessageService.h"
#include "VAccess.h"
#include "editor/core/DocumentOpen.h"
#include "editor/core/PositionNumbering.h"
#include "editor/forms/PageEditor.h"
#include "editor/forms/TitleBand.h"
#include "projectdata/core/FieldReads.h"
#include "report/core/WKFormController.h"

namespace editor {

void TPageEditor::ConnectNumberingCommands() {
  QToolButton* button = Button(QStringLiteral("TButtonRenumber"));
  connect(button, &QToolButton::clicked, this, [this] { TButtonRenumberClick(); });
  MarkCommandBuilt(QStringLiteral("TButtonRenumber"));
}

void TPageEditor::TButtonRenumberClick() {
  QToolButton* button = Button(QStringLiteral("TButtonRenumber"));
  const bool manual = button->isChecked();
  button->setText(manual ? QStringLiteral("Nr. manuell") : QStringLiteral("Nr. autom."));
  if (pageSizes_) pageSizes_->AutoNumber = !manual;
}

bool TPageEditor::AutomaticNumbering() const {
  if (pageSizes_) return pageSizes_->AutoNumber;
  return !Button(QStringLiteral("TButtonRenumber"))->isChecked();
}

void TPageEditor::TakeNumberingOfProject() {
  Button(QStringLiteral("TButtonRenumber"))
      ->setChecked(projects::fields::Flag(FKT_Erf(), "NRMANUELL"));
  TButtonRenumberClick();
}

void TPageEditor::PutNumberingInHead() {
  FKT_Erf().SetFieldValue("NRMANUELL", Button(QStringLiteral("TButtonRenumber"))->isChecked());
}

NumberingContext TPageEditor::Numbering() {
  NumberingContext context;
  context.automatic = AutomaticNumbering();
  context.positionStep = OpenProjectValues().PositionStep;
  context.dependents = &positionContr_;
  context.messages = &CurrentMessageService();
  return context;
}

void TPageEditor::AssignFollowingToTitle(int titlePosition) {
  editor::AssignFollowingToTitle(POS_Erf(), uint32_t(titlePosition), Numbering());
}

void TPageEditor::HookTitleBand(TWKCustomBand* band) {
  auto* title = dynamic_cast<TWKTitelBand*>(band);
  if (!title) return;
  title->OnAlternativTitel = [this](TWKCustomBand*, int position, bool set) {
    SetAlternativeTitle(position, set);
  };
  title->OnNachtrag = [this](TWKCustomBand*, int position, bool set) {
    SetSupplement(position, set);
  };
}

void TPageEditor::RunTitleAction(const std::function<bool()>& action) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  StoreAddressOfFirstPage();
  // The active band stores what it holds before its title's records change under it.
  int remembered = 0;
  if (QPointer<TWKCustomBand> band = GetActiveBand(false)) {
    band->Deactivate(band);
    if (band) {
      remembered = band->Selbst;
      band->Activate(band);
    }
  }
  bool relayout = false;
  try {
    relayout = action();
  } catch (const std::exception& error) {
    ShowError(QString::fromUtf8(error.what()));
  }
  QApplication::restoreOverrideCursor();
  if (!relayout) return;
  RestartLayout();
  if (PageOK()) MakePage(PageToShow, false);
  if (remembered != 0) SetActiveBandOfs(remembered);
}

void TPageEditor::SetAlternativeTitle(int titlePosition, bool on) {
  RunTitleAction([&] {
    return editor::SetAlternativeTitle(*View(QStringLiteral("Ttl_Erf")), POS_Erf(),
                                       uint32_t(titlePosition), on, &positionContr_,
                                       CurrentMessageService());
  });
}

void TPageEditor::SetSupplement(int titlePosition, bool on) {
  // A walk stopped by a number or a failed store still shows what it changed.
  RunTitleAction([&] {
    editor::SetSupplement(POS_Erf(), uint32_t(titlePosition), on, &positionContr_,
                          CurrentMessageService());
    return true;
  });
}

}  // namespace editor
