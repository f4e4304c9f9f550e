// The position search on the right button of "&Position" and the suppliers of a position (F6).
#include <QToolButton>
#include <memory>

#include "ControllKeys.h"
#include "MessageService.h"
#include "VAccess.h"
#include "editor/core/DocumentOpen.h"
#include "editor/forms/EditorPage.h"
#include "editor/forms/PageEditor.h"
#include "editor/forms/PosBand.h"
#include "editor/forms/PosSearchDlg.h"
#include "editor/forms/WKLiefListe.h"

namespace editor {

// The slot for the right click works only under the CustomContextMenu policy: with the default
// policy Qt does not emit customContextMenuRequested.
void TPageEditor::ConnectSearchTools() {
  QToolButton* position = Button(QStringLiteral("TButtonPosition"));
  position->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(position, &QWidget::customContextMenuRequested, this,
          [this] { TButtonPositionSearch(); });
  SetKeyCommand(Qt::Key_F6, [this] { TButtonKreClick(); });
}

void TPageEditor::TButtonPositionSearch() {
  if (!HasDocument() || !services_.Controll) return;
  LeaveBand(GetActiveBand(false));
  uint32_t chosen = 0;
  try {
    TPosSearchDlg dialog(*services_.Controll, this);
    dialog.SetProjectNo(TControllKeys::LeftJustify(TrimmedField(FKT_Erf(), "KEY"), 10));
    dialog.SetFirstPosition(TrimmedField(FKT_Erf(), "ERSTEPOS").toUInt());
    dialog.Beep = [this] { Beep(); };
    dialog.exec();
    // The result is read while the dialog still exists. If the dialog throws, or nothing was
    // picked, no record is moved to.
    chosen = dialog.Result();
  } catch (const std::exception& e) {
    ShowError(QString::fromUtf8(e.what()));
    return;
  }
  // GoToRecord also returns true for a listed record whose page it did not turn to, so the bands
  // are still searched below. When the record is not on this page, the loop ends without a change
  // of focus.
  if (chosen == 0 || !GoToRecord(int(chosen)) || !activePage_) return;
  // Right after the modal dialog the window has no focus to give, so the band is entered here.
  TWKCustomBand* active = GetActiveBand(false);
  if (active && active->Selbst == int(chosen)) return;
  for (TWKCustomBand* band : std::as_const(activePage_->Bands)) {
    if (band->Selbst != int(chosen)) continue;
    // The band that was active is left before the new one gets the focus, so two bands are not
    // active at the same time.
    LeaveBand(active);
    FocusBand(band);
    return;
  }
}

void TPageEditor::TButtonKreClick() {
  if (!HasDocument() || !services_.Controll) return;
  auto* band = dynamic_cast<TWKPosBand*>(GetActiveBand(false));
  if (!band || BandTypeOf(band) != btPosition) return;
  // A position not stored yet has no numbers to assign suppliers to.
  if (band->Selbst == 0) return Beep();
  // The position is read through a view of its own, kept under POS_LIEF, and not through POS_Erf,
  // which the bands share.
  TVAccess* chain = CatalogueView("POS_LIEF", kTablePosition, "POS_Table");
  if (!chain) return;
  // GetDirect reads the record whose address was set just before, so the two calls must stay in
  // this order.
  chain->SetPosition(uint32_t(band->Selbst));
  if (const int16_t status = chain->GetDirect(); status != 0) {
    ShowError(QStringLiteral("Die Position konnte nicht gelesen werden.\r\n\r\nStatus: ") +
              QString::number(status));
    return;
  }
  // Construction and exec both lie within the try, because an exception must not leave a handler
  // that Qt's event loop has called.
  try {
    TWKLiefListe dialog(*services_.Controll, this);
    dialog.ProjektNr = QString::fromStdString(FKT_Erf().FieldText("KEY"));
    dialog.LosNr = QString::fromStdString(chain->FieldText("LOSNR"));
    dialog.TitelNr = QString::fromStdString(chain->FieldText("TITELNR"));
    dialog.PositionsNr = QString::fromStdString(chain->FieldText("POSNR"));
    dialog.exec();
  } catch (const std::exception& e) {
    ShowError(QString::fromUtf8(e.what()));
  }
}

}  // namespace editor
