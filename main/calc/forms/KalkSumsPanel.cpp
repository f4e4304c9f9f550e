// The sums panel of the pages "Titel", "Los" and "Endpreis".
#include "calc/forms/KalkSumsPanel.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <stdexcept>

#include "FieldNumbers.h"
#include "MessageService.h"
#include "OvcFields.h"
#include "VAccess.h"
#include "calc/core/MaterialPrices.h"
#include "calc/forms/CalcPageWidgets.h"

namespace {

using calc::kSumsTotalRow;
using calc::kSumsVatRow;

using calc::kEndPriceHeadings;
using calc::kEndPriceRows;

// The name stem of each column's fields.
const char* const kStems[] = {"EPKNetto", "EPKFaktor",  "EPKBrutto", "EPKDiff",
                              "EPKMult",  "EPKBruttoN", "EPKDiffN"};

// Fields of the rows "Gesamt:" and "inkl.MwSt" by column; empty: no field.
const char* const kTotalNames[] = {"EPKNettoG", "EPKFaktorG",  "EPKBruttoG", "EPKDiffG",
                                   "",          "EPKBruttoNG", "EPKDiffNG"};
const char* const kVatNames[] = {"EPKNettoG_MwsT", "", "EPKBruttoG_Mwst",
                                 "EPKDiffG_Mwst",  "", "EPKBruttoNG_Mwst",
                                 "EPKDiffNG_Mwst"};

const QString kAmountMask = QStringLiteral("#,###,###.##");
const QString kGrossMask = QStringLiteral("##,###,###.##");
const QString kFactorMask = QStringLiteral("#.###");
const QString kMultiplierMask = QStringLiteral("##.#####");

// Slots 1 to 5 of edited_ belong to the multipliers by cost kind, so the two wanted totals follow
// at 6 and 7.
constexpr int kWantedIndex = 6;     // edited_ of EPKBruttoNG
constexpr int kWantedVatIndex = 7;  // edited_ of EPKBruttoNG_Mwst

// Runs inside the constructor's initializer list, so a missing host pointer ends in an exception
// before the sheet is built on it.
template <typename T>
T& Required(T* pointer, const char* what) {
  if (!pointer) throw std::invalid_argument(std::string("TKalkSumsPanel: no ") + what);
  return *pointer;
}

}  // namespace

// The arguments of sheet_ read the member host_, not the parameter that was moved from, so host_
// has to be declared before sheet_ in the class.
TKalkSumsPanel::TKalkSumsPanel(calc::KalkSheetHost host, calc::KalkSumsViews views, QWidget* parent)
    : QFrame(parent),
      host_(std::move(host)),
      views_(std::move(views)),
      sheet_(Required(host_.Store, "store"), Required(host_.Firm, "firm settings"),
             Required(host_.TitleMult, "title multipliers"),
             Required(host_.LotMult, "lot multipliers"), Required(host_.EndMult, "end multipliers"),
             CurrentMessageService()) {
  Build();
}

TKalkSumsPanel::~TKalkSumsPanel() {
  // Destroying the fields moves the focus: their leaving must not reach the sheet.
  for (auto& row : fields_)
    for (TOvcPictureField* f : row)
      if (f) {
        // The fields are child widgets and are deleted by the QWidget base, when sheet_ and
        // edited_ no longer exist; a handler still set would then work on destroyed members.
        f->OnExit = nullptr;
        f->removeEventFilter(this);
      }
}

// ---- Layout

void TKalkSumsPanel::Build() {
  setObjectName(QStringLiteral("PanelGES"));
  setFrameShape(QFrame::StyledPanel);
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(4, 2, 4, 2);
  grid->setHorizontalSpacing(3);
  grid->setVerticalSpacing(1);
  // Column 0 holds the row captions, which is why the field of column c sits in grid column c + 1.
  for (int c = 0; c <= kColumns; ++c) {
    auto* heading = new QLabel(QString::fromUtf8(kEndPriceHeadings[c]), this);
    if (c > 0) heading->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(heading, 0, c);
  }
  for (int r = 1; r <= kRows; ++r)
    grid->addWidget(new QLabel(QString::fromUtf8(kEndPriceRows[r]), this), r, 0);

  // Created row by row, so that the focus goes EPKMult1..5, EPKBruttoNG, EPKBruttoNG_Mwst.
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      QString name;
      if (r < kSumsTotalRow) {
        // Rows 6 and 7 have no factor and no multiplier.
        if (r > calc::kCostKinds && (c == kFaktor || c == kMult)) continue;
        // Row 3 of the multiplier column becomes "EPKMult3". Cells skipped here or left without a
        // name keep a null pointer in fields_, which loops over it have to test.
        name = QString::fromLatin1(kStems[c]) + QString::number(r);
      } else {
        name = QString::fromLatin1(r == kSumsTotalRow ? kTotalNames[c] : kVatNames[c]);
        if (name.isEmpty()) continue;
      }
      const QString& mask = c == kFaktor                    ? kFactorMask
                            : c == kMult                    ? kMultiplierMask
                            : c == kBrutto || c == kBruttoN ? kGrossMask
                                                            : kAmountMask;
      // Input is taken in the multipliers of rows 1 to 5 and in the new gross of the two total
      // rows; the other fields are display only and are not given the panel.
      const bool editable = c == kMult || (c == kBruttoN && r >= kSumsTotalRow);
      TOvcPictureField* field = calc::NumberField(this, name, mask, 74, editable ? this : nullptr);
      fields_[size_t(r)][size_t(c)] = field;
      grid->addWidget(field, r, c + 1);
    }
  }
  // Hidden until Fill decides from DiffNVatShown.
  fields_[kSumsVatRow][kDiffN]->hide();

  for (int k = 1; k <= calc::kCostKinds; ++k) {
    TOvcPictureField* mult = fields_[size_t(k)][kMult];
    mult->SetAutoAdvanceUpDown(true);
    mult->OnExit = [this, k] { EPKMultExit(k); };
    // textChanged also fires when Fill sets a value. The InUserInput test keeps those changes from
    // counting as edits, otherwise leaving a field would enter its own displayed figure again.
    connect(mult, &QLineEdit::textChanged, this, [this, k, mult] {
      if (mult->InUserInput()) edited_[size_t(k)] = true;
    });
  }
  // The first pass sets up the total without VAT (slot 6), the second the total with VAT (slot 7).
  for (const bool withVat : {false, true}) {
    TOvcPictureField* wanted = fields_[withVat ? kSumsVatRow : kSumsTotalRow][kBruttoN];
    const size_t index = withVat ? kWantedVatIndex : kWantedIndex;
    wanted->SetAutoAdvanceUpDown(true);
    wanted->OnExit = [this, withVat] { KalkEndSumme(withVat); };
    connect(wanted, &QLineEdit::textChanged, this, [this, index, wanted] {
      if (wanted->InUserInput()) edited_[index] = true;
    });
  }
}

// Names are compared exactly, including case: the net total with VAT ends in "_MwsT", its
// neighbours in "_Mwst". An unknown name gives null.
TOvcPictureField* TKalkSumsPanel::Field(const QString& name) const {
  for (const auto& row : fields_)
    for (TOvcPictureField* f : row)
      if (f && f->objectName() == name) return f;
  return nullptr;
}

// ---- Showing

calc::TKalkZeile TKalkSumsPanel::CurrentRow() const {
  // The totals pass sums the positions into the store's rows; the window's copy may be older.
  calc::TKalkZeile row;
  // An unset hook counts as index -1. Then, or when the store has no such row, the window's copy
  // is used, and failing that an empty row.
  const int index = host_.CurrentIndex ? host_.CurrentIndex() : -1;
  if (index >= 0 && host_.Store->GetRow(index, row)) return row;
  return host_.CurrentRow ? host_.CurrentRow() : calc::TKalkZeile{};
}

// page_ is set first because later edits are entered for the page it names. The end price needs no
// row, while title and lot sums start from the current one.
void TKalkSumsPanel::Show(calc::SumsPage page) {
  page_ = page;
  if (page == calc::SumsPage::EndPrice)
    sheet_.Show(page);
  else
    sheet_.Show(page, CurrentRow());
  Fill();
}

void TKalkSumsPanel::ShowTitleSums() {
  Show(calc::SumsPage::Title);
}

void TKalkSumsPanel::ShowLotSums() {
  Show(calc::SumsPage::Lot);
}

void TKalkSumsPanel::ShowEndPrice() {
  Show(calc::SumsPage::EndPrice);
}

// Copies the sheet's figures into the fields, replacing anything typed but not yet entered. It
// runs after every edit, since one multiplier can change the totals as well.
void TKalkSumsPanel::Fill() {
  const calc::SumsPanel& p = sheet_.Panel();
  for (int r = 1; r <= kRows; ++r) {
    // The zeros stand in cells that have no field and are skipped below; they also keep p.Mult
    // from being read beyond the cost kinds.
    const double values[kColumns] = {
        p.Netto[r], r <= kSumsTotalRow ? p.Faktor[r] : 0,  p.Brutto[r],
        p.Diff[r],  r <= calc::kCostKinds ? p.Mult[r] : 0, p.BruttoN[r],
        p.DiffN[r]};
    for (int c = 0; c < kColumns; ++c) {
      TOvcPictureField* field = fields_[size_t(r)][size_t(c)];
      if (!field) continue;
      // Without VAT figures the row is left blank instead of showing zeros.
      if (r == kSumsVatRow && !p.VatRowFilled)
        field->clear();
      else
        field->SetAsFloat(values[c]);
    }
  }
  fields_[kSumsVatRow][kDiffN]->setVisible(p.DiffNVatShown);
  // Cleared last, so that the fields now count as unedited whatever happened while they were being
  // filled.
  edited_.fill(false);
}

void TKalkSumsPanel::ResetTitleLotMultipliers() {
  sheet_.ResetTitleLotMultipliers();
}

// Works on the sheet alone; edited_ and the figures on screen stay until the next Fill.
void TKalkSumsPanel::ClearMarks() {
  sheet_.OpenProject();
}

// ---- Edits

void TKalkSumsPanel::EPKMultExit(int kind) {
  // Tabbing through a field without typing ends here, so it changes nothing.
  if (kind < 1 || kind > calc::kCostKinds || !edited_[size_t(kind)]) return;
  // Cleared before the sheet is called, so that leaving the field a second time meanwhile does not
  // enter the value twice.
  edited_[size_t(kind)] = false;
  const double value = fields_[size_t(kind)][kMult]->AsFloat();
  if (page_ == calc::SumsPage::EndPrice)
    sheet_.EnterMultiplier(page_, kind, value);
  else
    sheet_.EnterMultiplier(page_, kind, value, CurrentRow());
  Fill();
}

// Takes a wanted gross total typed into the total row, or into the VAT row when withVat is set,
// and lets the sheet work back from it. The project view may be null and is handed on as it is.
void TKalkSumsPanel::KalkEndSumme(bool withVat) {
  const size_t index = withVat ? kWantedVatIndex : kWantedIndex;
  if (!edited_[index]) return;
  edited_[index] = false;
  const double value = fields_[withVat ? kSumsVatRow : kSumsTotalRow][kBruttoN]->AsFloat();
  TVAccess* project = host_.Project ? host_.Project() : nullptr;
  if (page_ == calc::SumsPage::EndPrice)
    sheet_.WantedTotal(page_, value, withVat, project);
  else
    sheet_.WantedTotal(page_, value, withVat, project, CurrentRow());
  Fill();
}

// Needed because a page can be committed while the cursor is still in a field. The first marked
// field that is entered ends in Fill, which clears every mark, so the remaining calls return at
// once.
void TKalkSumsPanel::TakePendingEdits() {
  // As the page control taking the focus would: the field being edited is left first.
  for (int k = 1; k <= calc::kCostKinds; ++k) EPKMultExit(k);
  KalkEndSumme(false);
  KalkEndSumme(true);
}

// ---- Commits

void TKalkSumsPanel::CommitTitle() {
  // Pending input goes in first, so that the commit includes the value typed last.
  TakePendingEdits();
  sheet_.CommitTitleLot(calc::SumsPage::Title, host_.CurrentIndex ? host_.CurrentIndex() : -1);
}

void TKalkSumsPanel::CommitLot() {
  TakePendingEdits();
  sheet_.CommitTitleLot(calc::SumsPage::Lot, host_.CurrentIndex ? host_.CurrentIndex() : -1);
}

void TKalkSumsPanel::CommitEndPrice() {
  TakePendingEdits();
  const int level = host_.Store->Level();
  // Nothing is written when the end multipliers are unchanged at this level, and the window then
  // stays on its page.
  if (!sheet_.Changed(calc::SumsPage::EndPrice, level)) return;
  TVAccess* project = host_.Project ? host_.Project() : nullptr;
  if (!project) return;
  if (host_.SetBusy) host_.SetBusy(true);
  const int16_t status = sheet_.StoreEndMultipliers(*project);
  if (host_.SetBusy) host_.SetBusy(false);
  // Only status 0 leads on to the position sheet; after any other status the page stays as it is.
  if (status == 0 && host_.ShowPosition) host_.ShowPosition();
}

bool TKalkSumsPanel::EndSumRunning() const {
  return sheet_.EndSumRunning();
}

void TKalkSumsPanel::EndSumDone() {
  sheet_.TotalsDone();
}

// ---- Price sheets

void TKalkSumsPanel::ComputeCopper() {
  // Emptied first, so that a missing view leaves no values from an earlier run. SumsText reads the
  // surcharge from here, so this has to run before it.
  copper_ = {};
  TVAccess* project = host_.Project ? host_.Project() : nullptr;
  TVAccess* chain = views_.Chain ? views_.Chain() : nullptr;
  TVAccess* material = views_.Material ? views_.Material() : nullptr;
  TVAccess* parts = views_.Parts ? views_.Parts() : nullptr;
  if (!project || !chain || !material || !parts) return;
  try {
    copper_ = calc::ComputeCopperValues(*host_.Firm, views_.ControllFirm, *project, *chain,
                                        *material, *parts);
  } catch (const ERecordReadError& e) {
    // The price sheets are shown all the same, without copper.
    copper_ = {};
    CurrentMessageService().Show(
        MessageKind::Error, QStringLiteral("Kalkulation"),
        QStringLiteral("Die Kupferwerte konnten nicht berechnet werden.\r%1")
            .arg(QString::fromStdString(e.what())));
  }
}

QString TKalkSumsPanel::SumsText() const {
  TVAccess* project = host_.Project ? host_.Project() : nullptr;
  // Without a project view both shared-cost figures count as 0 and the text is still produced.
  const double gemKosten = project ? controll::NumberOf(*project, "GEMKOSTEN") : 0;
  const double gemKostenDM = project ? controll::NumberOf(*project, "GEMKOSTENDM") : 0;
  return calc::PriceSheetSumsText(host_.Store->Totals(), host_.Store->Level(), gemKosten,
                                  gemKostenDM, copper_.Surcharge);
}

// ---- Keys

void TKalkSumsPanel::Close() {
  if (host_.CloseWindow) host_.CloseWindow();
}

// Makes the editable fields a ring: Up on the first goes to the last, Enter or Down on the last
// goes to the first. Escape closes the window from these two fields only; elsewhere it is passed
// on to the field. Returning true swallows the key.
bool TKalkSumsPanel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QFrame::eventFilter(watched, event);
  const int key = static_cast<QKeyEvent*>(event)->key();
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  TOvcPictureField* first = fields_[1][kMult];
  TOvcPictureField* last = fields_[kSumsVatRow][kBruttoN];
  if (watched == first) {
    if (key == Qt::Key_Escape) {
      Close();
      return true;
    }
    if (key == Qt::Key_Up) {
      last->setFocus(Qt::BacktabFocusReason);
      return true;
    }
  } else if (watched == last) {
    if (key == Qt::Key_Escape) {
      Close();
      return true;
    }
    // Caught before the general Enter case below, which would move the focus to whatever follows
    // the panel in the window.
    if (enter || key == Qt::Key_Down) {
      first->setFocus(Qt::TabFocusReason);
      return true;
    }
  }
  if (enter) {
    // Enter moves on to the next field, as Tab does.
    focusNextChild();
    return true;
  }
  return QFrame::eventFilter(watched, event);
}
