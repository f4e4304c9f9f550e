// TKalkSumsPanel: the sums panel `PanelGES` of the calculation editor, shared by the pages
// "Titel", "Los" and "Endpreis". It shows the sums of the current title or lot, or the project's
// end price, on the store's level, and takes the multipliers of cost kinds 1..5 and the two wanted
// totals; everything else is read-only. The arithmetic is calc::KalkSumsSheet's; the panel moves
// values between its fields and the sheet.
//
// The editor window owns the panel, re-parents it onto the page shown and calls its operations
// (Show..., Commit..., ClearMarks, EndSumRunning/EndSumDone, ComputeCopper, SumsText). The level
// tab set below the panel is the window's.
//
// What a caller may rely on:
// - The fields carry their names as objectName ("EPKMult1", "EPKBruttoNG_Mwst", ...).
// - An edit counts only when the user changed the field's text; leaving a field whose text was
//   only shown does nothing. A commit first takes a pending edit of a field that still has the
//   focus, as leaving it would.
// - The host's Store, Firm, TitleMult, LotMult and EndMult must be set and outlive the panel; its
//   other hooks may be unset (then the step that needs them is skipped: nothing is stored without
//   the project view, Escape closes nothing without CloseWindow).
// Main thread only.
#pragma once

#include <QFrame>
#include <QString>
#include <array>
#include <functional>
#include <memory>

#include "ControllSettings.h"
#include "calc/core/KalkSheets.h"
#include "calc/forms/KalkSheetHost.h"

class QLabel;
class TOvcPictureField;
class TVAccess;

namespace calc {

// The views the copper values walk, the window's (each may return null: no copper is computed).
struct KalkSumsViews {
  std::function<TVAccess*()> Chain;     // the second position view (`POSKLK_TTH`)
  std::function<TVAccess*()> Material;  // `ART_KLK`, opened on first use
  std::function<TVAccess*()> Parts;     // the position parts lists (`PSTK`)
  TControllFirmSettings ControllFirm;   // the rounding and price-unit settings of the firm
};

}  // namespace calc

class TKalkSumsPanel : public QFrame {
  Q_OBJECT

 public:
  explicit TKalkSumsPanel(calc::KalkSheetHost host, calc::KalkSumsViews views = {},
                          QWidget* parent = nullptr);
  ~TKalkSumsPanel() override;

  // ---- What the window calls.
  // Fill the panel: the current row's title or lot sums, or the end price from the totals.
  void ShowTitleSums();
  void ShowLotSums();
  void ShowEndPrice();
  // A lot or title head is shown: the title and lot multipliers become 1.
  void ResetTitleLotMultipliers();
  // Committing "Titel" or "Los": changed multipliers are applied to the positions (after the
  // question). Committing "Endpreis": changed end multipliers are stored in the project record.
  void CommitTitle();
  void CommitLot();
  void CommitEndPrice();
  // A wanted total on "Endpreis" started a totals pass that has not ended yet.
  bool EndSumRunning() const;
  // The totals pass ended.
  void EndSumDone();
  // A project is opened or the window shown: the end multipliers become the store's Multipl and
  // every changed mark is cleared.
  void ClearMarks();
  // The copper sums of the project before the price sheets (firm settings "mitCU" on and
  // "Kupferinkl" off). A read error is shown and leaves the sums at 0.
  void ComputeCopper();
  // The 20 sums for the price sheets on the level, with the copper surcharge last computed.
  QString SumsText() const;

  // ---- Handlers, also for tests.
  // Leaving EPKMult<kind> (1..5) with a changed value.
  void EPKMultExit(int kind);
  // Leaving EPKBruttoNG (withVat false) or EPKBruttoNG_Mwst with a changed value.
  void KalkEndSumme(bool withVat);

  // ---- State and widgets.
  calc::SumsPage Page() const { return page_; }
  calc::KalkSumsSheet& Sheet() { return sheet_; }
  const calc::CopperSums& Copper() const { return copper_; }
  TOvcPictureField* Field(const QString& name) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum Column { kNetto, kFaktor, kBrutto, kDiff, kMult, kBruttoN, kDiffN, kColumns };
  static constexpr int kRows = calc::kSumsVatRow;  // 1..9

  void Build();
  void Show(calc::SumsPage page);
  // The row whose sums a title or lot page shows: the store's copy of the current row.
  calc::TKalkZeile CurrentRow() const;
  void Fill();
  void TakePendingEdits();
  void Close();

  calc::KalkSheetHost host_;
  calc::KalkSumsViews views_;
  calc::KalkSumsSheet sheet_;
  calc::SumsPage page_ = calc::SumsPage::Title;
  calc::CopperSums copper_;

  // fields_[row][column], null where the row has no such field.
  std::array<std::array<TOvcPictureField*, kColumns>, kRows + 1> fields_{};
  // The user changed the text of EPKMult<k> (index k), EPKBruttoNG (6), EPKBruttoNG_Mwst (7).
  std::array<bool, 8> edited_{};
};
