/*
 * Moves a percentage position's range and cost basis from a borrowed record buffer into widgets
 * and back again. InitFromPosition has to run before the dialog is shown, because it supplies the
 * record and the chain start from which showEvent fills the list. A double click on a list row
 * copies that row's numbers into the range fields, and Weiter writes fields and basis into the
 * buffer. The tables kBases and kRange tie each widget index to its record value, so loading and
 * writing stay in step as long as both go through them.
 */
#include "editor/forms/PercentDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "Controll.h"
#include "ControllTables.h"
#include "VAccess.h"
#include "projectdata/core/ChainWalker.h"
#include "projectdata/core/FieldReads.h"

namespace editor {
namespace {

namespace pf = projects::fields;

// letter is the value kept in VON_BIS_ART, text the button's caption and name its object name. The
// caption is read as UTF-8 because of the umlaut.
struct Basis {
  char letter;
  const char* text;
  const char* name;
};
// In the order "&Weiter" takes the first pressed one.
constexpr Basis kBases[TDocProzPos::kCostBases] = {
    {'@', "Gesamtpreis", "Gesamtpreis"},  {'L', "nur Lohn", "NurLohn"},
    {'M', "nur Material", "NurMaterial"}, {'F', "nur Fremdleistung", "NurFremdleistung"},
    {'G', "nur Geräte", "NurGeraete"},    {'S', "nur Sonstiges", "NurSonstiges"},
};

// The range fields in the order vonL vonT vonP bisL bisT bisP, with their record fields.
struct RangeField {
  const char* name;
  const char* field;
  int length;
};
// The order is fixed by its users: the constructor places field row * 3 + part, the enum below
// indexes the same array, and PositionChosen fills three neighbours starting at kVonL or kBisL.
constexpr RangeField kRange[6] = {
    {"vonL", "VP_LOSNR", 2}, {"vonT", "VP_TITELNR", 10}, {"vonP", "VP_POSNR", 10},
    {"bisL", "BP_LOSNR", 2}, {"bisT", "BP_TITELNR", 10}, {"bisP", "BP_POSNR", 10},
};
enum { kVonL, kVonT, kVonP, kBisL, kBisT, kBisP };

// The numbers a list line was built from.
enum { kLotRole = Qt::UserRole, kTitleRole, kNumberRole };

}  // namespace

TDocProzPos::TDocProzPos(TForm_Controll& controll, QWidget* parent)
    : QDialog(parent, Qt::Tool), chain_(std::make_unique<TVAccess>("ProzPOS")) {
  setObjectName(QStringLiteral("DocProzPos"));
  setWindowTitle(QStringLiteral("Prozentposition"));
  // The table name has to be set before OpenTable opens the view. Without a definition in the
  // catalogue the view keeps the name it has.
  if (const TTableDef* def = TControllTables::TableDef(kTablePosition))
    chain_->SetTableName(def->DdfTable);
  controll.OpenTable(kTablePosition, *chain_);

  posBox_ = new QListWidget(this);
  posBox_->setObjectName(QStringLiteral("PosBox"));
  connect(posBox_, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { PositionChosen(posBox_->row(item)); });

  auto* range = new QGridLayout;
  for (int i = 0; i < 6; ++i) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QLatin1String(kRange[i].name));
    // The limit also holds for setText, so numbers taken from the list or the record are cut to it
    // as well.
    edit->setMaxLength(kRange[i].length);
    fields_[size_t(i)] = edit;
  }
  const char* parts[3] = {"L:", "T:", "P:"};
  for (int row = 0; row < 2; ++row) {
    range->addWidget(new QLabel(row == 0 ? QStringLiteral("von:") : QStringLiteral("bis:"), this),
                     row, 0);
    for (int part = 0; part < 3; ++part) {
      auto* label = new QLabel(QLatin1String(parts[part]), this);
      label->setBuddy(fields_[size_t(row * 3 + part)]);
      range->addWidget(label, row, 1 + part * 2);
      range->addWidget(fields_[size_t(row * 3 + part)], row, 2 + part * 2);
    }
  }
  fields_[kVonL]->setMaximumWidth(40);
  fields_[kBisL]->setMaximumWidth(40);

  // One group that may be all up: pressing one releases the others.
  auto* bases = new QHBoxLayout;
  for (int i = 0; i < kCostBases; ++i) {
    auto* button = new QPushButton(QString::fromUtf8(kBases[i].text), this);
    button->setObjectName(QLatin1String(kBases[i].name));
    button->setCheckable(true);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a range field
    // would then press one of them.
    button->setAutoDefault(false);
    // Releasing the other buttons calls this handler again for each one that was down, but with
    // down false, so it ends there. Clicking the pressed button releases it and leaves none down.
    connect(button, &QPushButton::toggled, this, [this, i](bool down) {
      if (!down) return;
      for (int other = 0; other < kCostBases; ++other)
        if (other != i) basis_[size_t(other)]->setChecked(false);
    });
    basis_[size_t(i)] = button;
    bases->addWidget(button);
  }
  // Pressed only after the loop, since the handler reaches for all entries of basis_.
  basis_[kTotal]->setChecked(true);
  bases->addStretch();

  auto* weiter = new QPushButton(QStringLiteral("&Weiter"), this);
  weiter->setObjectName(QStringLiteral("Weiter"));
  weiter->setAutoDefault(false);
  connect(weiter, &QPushButton::clicked, this, &TDocProzPos::Weiter);
  auto* beenden = new QPushButton(QStringLiteral("Be&enden"), this);
  beenden->setObjectName(QStringLiteral("Beenden"));
  beenden->setAutoDefault(false);
  connect(beenden, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(weiter);
  buttons->addWidget(beenden);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(posBox_, 1);
  layout->addLayout(range);
  layout->addLayout(bases);
  layout->addLayout(buttons);
  resize(560, 400);
}

TDocProzPos::~TDocProzPos() {
  if (chain_->Active()) chain_->Close();
}

void TDocProzPos::InitFromPosition(TVAccess& project, TVAccess& position, bool noShortText) {
  erstePos_ = int(pf::Whole(project, "ERSTEPOS"));
  position_ = &position;
  noShortText_ = noShortText;
  const std::string basis = position.FieldText("VON_BIS_ART");
  // An empty or unknown letter leaves "Gesamtpreis" pressed from the constructor. An M presses
  // index 2, whose handler releases "Gesamtpreis".
  for (int i = 0; i < kCostBases; ++i)
    if (!basis.empty() && basis[0] == kBases[i].letter) basis_[size_t(i)]->setChecked(true);
  for (int i = 0; i < 6; ++i) fields_[size_t(i)]->setText(pf::Text(position, kRange[i].field));
}

void TDocProzPos::showEvent(QShowEvent* event) {
  FillPositionList();
  // Hidden buttons keep their checked state, so Weiter still finds a stored single cost kind.
  for (int i = kWage; i < kCostBases; ++i) basis_[size_t(i)]->hide();
  QDialog::showEvent(event);
}

// Rebuilds the list from scratch, so a repeated call adds no duplicates. It stays empty if the
// view is not open or the project has no first position.
void TDocProzPos::FillPositionList() {
  posBox_->clear();
  if (!chain_->Active() || erstePos_ <= 0) return;
  projects::VAccessChainSource source(*chain_);
  projects::ChainWalker walker(source, uint32_t(erstePos_));
  while (walker.Next()) {
    // The walker reads through chain_ itself, so after each Next the view's buffer holds the
    // current record.
    const TVAccess& record = *chain_;
    if (pf::Text(record, "KZ") != u"P" || pf::Text(record, "KENNUNG") == u"Z") continue;
    const QString bez1 = pf::Text(record, "POSBEZ1");
    if (bez1.trimmed().isEmpty() && pf::Trimmed(record, "MENGE01").isEmpty()) continue;
    const QString lot = pf::Trimmed(record, "LOSNR").left(10);
    const QString title = pf::Trimmed(record, "TITELNR").left(10);
    const QString number = pf::Trimmed(record, "POSNR").left(10);
    const QString sep = QStringLiteral(" | ");
    auto* item = new QListWidgetItem(
        lot + sep + title + sep + number + sep + bez1 + u' ' + pf::Text(record, "POSBEZ2"),
        posBox_);
    // The numbers are kept apart from the line's text, so PositionChosen need not split it at the
    // separators, which may also occur in a short text.
    item->setData(kLotRole, lot);
    item->setData(kTitleRole, title);
    item->setData(kNumberRole, number);
  }
}

// Fills start and end in turn, judged by the two number fields alone. The first double click sets
// "von", the second "bis"; with both filled, the third clears "bis" and begins again at "von".
void TDocProzPos::PositionChosen(int row) {
  const QListWidgetItem* item = posBox_->item(row);
  if (!item) return;
  int first = kVonL;
  if (!fields_[kVonP]->text().isEmpty() && !fields_[kBisP]->text().isEmpty()) {
    // A new range starts.
    for (int i = kBisL; i <= kBisP; ++i) fields_[size_t(i)]->clear();
  } else if (!fields_[kVonP]->text().isEmpty()) {
    first = kBisL;
  }
  fields_[size_t(first)]->setText(item->data(kLotRole).toString());
  fields_[size_t(first + 1)]->setText(item->data(kTitleRole).toString());
  fields_[size_t(first + 2)]->setText(item->data(kNumberRole).toString());
}

// Writes the first pressed basis; with none pressed, VON_BIS_ART keeps its old value. Without a
// record from InitFromPosition the dialog simply closes accepted.
void TDocProzPos::Weiter() {
  if (position_) {
    TVAccess& record = *position_;
    for (int i = 0; i < kCostBases; ++i) {
      if (!basis_[size_t(i)]->isChecked()) continue;
      record.SetFieldValue("VON_BIS_ART", std::string(1, kBases[i].letter));
      break;
    }
    for (int i = 0; i < 6; ++i)
      record.SetFieldValue(kRange[i].field, fields_[size_t(i)]->text().toStdString());
    if (noShortText_) {
      // The sign of the quantity picks the text: 5 gives "Zuschlag", while -3 and 0 give
      // "Abschlag".
      record.SetFieldValue("POSBEZ1",
                           std::string(pf::Real(record, "MENGE01") > 0 ? "Zuschlag" : "Abschlag"));
    }
    record.SetFieldValue("EM", std::string("%"));
  }
  accept();
}

}  // namespace editor
