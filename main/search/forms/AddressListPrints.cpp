#include "search/forms/AddressListPrints.h"

#include <QButtonGroup>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "Controll.h"
#include "VAccess.h"
#include "report/forms/WKGetReportPanel.h"

namespace {

// Index of Edit n in the dialog's edit array.
int EditSlot(int n) {
  if (n >= 1 && n <= 8) return n - 1;
  if (n == search::kTurnoverFrom || n == search::kTurnoverTo) return n - 3;
  return -1;
}

}  // namespace

TAddressListPrint::TAddressListPrint(TForm_Controll& controll, QChar letter, QWidget* parent,
                                     const print::TPrinters* printers, print::TReportOutput* output)
    : TListPrintDialog(controll, parent, printers, output) {
  if (const search::TAddressListKind* kind = search::AddressListKind(letter)) {
    kind_ = *kind;
    valid_ = true;
  }
  setObjectName(letter == u'D'   ? QStringLiteral("KdAusgabe")
                : letter == u'P' ? QStringLiteral("PerAusgabe")
                                 : QStringLiteral("KreAusgabe"));
  setWindowTitle(QStringLiteral("Drucken"));
  BuildWindow();
  OpenTables();

  print::TWKGetReport& chooser = Chooser();
  chooser.VAccess1 = list_;
  chooser.VAccess2 = adrList_;
  chooser.VAKeys = kind_.keys;
  chooser.VASelKey = QStringLiteral("KZ");
  chooser.VASelect = kind_.letter;
  chooser.SetDBName(kind_.area);

  // Creation: the first panel, no range yet (the printer box showed its printer when built).
  for (int key = 0; key < 4; ++key) PanelOfKey(key)->setVisible(key == 0);
  choice_ = {};
}

void TAddressListPrint::OpenTables() {
  if (!valid_) return;
  const char* name = kind_.letter == u'D'   ? "DEBList"
                     : kind_.letter == u'K' ? "KreList"
                                            : "PerList";
  list_ = OpenListView(kind_.catalogue, name);
  if (kind_.customer) adrList_ = OpenListView(kTableAddress, "ADRList");
}

void TAddressListPrint::BuildWindow() {
  auto* layout = new QVBoxLayout(this);

  title_ = new QLabel(kind_.area, this);
  title_->setObjectName(QStringLiteral("Label8"));
  QFont titleFont = title_->font();
  titleFont.setBold(true);
  titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
  title_->setFont(titleFont);
  layout->addWidget(title_);

  auto* middle = new QHBoxLayout;
  layout->addLayout(middle);
  auto* left = new QVBoxLayout;
  middle->addLayout(left);

  auto* sortBox = new QGroupBox(QStringLiteral("Sortierung"), this);
  sortBox->setObjectName(QStringLiteral("RadioGroup1"));
  auto* sortLayout = new QVBoxLayout(sortBox);
  sort_ = new QButtonGroup(this);
  const QString items[] = {
      QStringLiteral("nach Konto-Nr."), QStringLiteral("nach Suchbegriff"),
      kind_.streetItem.isEmpty() ? QStringLiteral("nach Strasse") : kind_.streetItem,
      QStringLiteral("nach Ort")};
  for (int key = 0; key < 4; ++key) {
    auto* item = new QRadioButton(items[key], sortBox);
    sort_->addButton(item, key);
    sortLayout->addWidget(item);
  }
  sort_->button(0)->setChecked(true);
  left->addWidget(sortBox);

  auto* filter = new QGroupBox(QStringLiteral("Filterung"), this);
  filter->setObjectName(QStringLiteral("GroupBox1"));
  auto* filterLayout = new QVBoxLayout(filter);
  const QString streetLabel =
      kind_.streetLabel.isEmpty() ? QStringLiteral("Straße") : kind_.streetLabel;
  const QString labels[] = {QStringLiteral("Konto-Nr."), QStringLiteral("Suchbegriff"),
                            QStringLiteral("Ort"), streetLabel};
  // Panel n and its edits: Panel1 Edit1/2, Panel2 Edit3/4, Panel3 Edit5/6, Panel4 Edit7/8.
  const QString defaults[4][2] = {{kind_.accountFrom, kind_.accountTo},
                                  {QStringLiteral("A"), QStringLiteral("ü")},
                                  {QStringLiteral("00000"), QStringLiteral("999999")},
                                  {QStringLiteral("A"), QStringLiteral("ü")}};
  const int lengths[4] = {kind_.accountLength, kind_.textLength, kind_.townLength,
                          kind_.textLength};
  for (int p = 0; p < 4; ++p) {
    auto* panel = new QWidget(filter);
    panel->setObjectName(QStringLiteral("Panel%1").arg(p + 1));
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    panelLabels_[size_t(p)] = new QLabel(labels[p], panel);
    grid->addWidget(panelLabels_[size_t(p)], 0, 0);
    for (int side = 0; side < 2; ++side) {
      const int n = 2 * p + 1 + side;
      auto* edit = new QLineEdit(defaults[p][side], panel);
      edit->setObjectName(QStringLiteral("Edit%1").arg(n));
      if (lengths[p] > 0) edit->setMaxLength(lengths[p]);
      grid->addWidget(edit, 0, 1 + side);
      edits_[size_t(EditSlot(n))] = edit;
    }
    if (p == 0 && kind_.customer) {
      grid->addWidget(new QLabel(QStringLiteral("Umsatz"), panel), 1, 0);
      for (int side = 0; side < 2; ++side) {
        const int n = side == 0 ? search::kTurnoverFrom : search::kTurnoverTo;
        auto* edit = new QLineEdit(panel);
        edit->setObjectName(QStringLiteral("Edit%1").arg(n));
        edit->setMaxLength(kind_.accountLength);
        grid->addWidget(edit, 1, 1 + side);
        edits_[size_t(EditSlot(n))] = edit;
      }
      grid->addWidget(new QLabel(QStringLiteral("von - bis"), panel), 2, 1);
    }
    panels_[size_t(p)] = panel;
    filterLayout->addWidget(panel);
  }
  left->addWidget(filter);

  if (kind_.customer) {
    auto* remarks = new QGroupBox(QStringLiteral("Filterung nach Bemerkung 1+2"), this);
    remarks->setObjectName(QStringLiteral("GroupBox2"));
    auto* remarkLayout = new QHBoxLayout(remarks);
    bemVon_ = new QLineEdit(remarks);
    bemVon_->setObjectName(QStringLiteral("BemVON"));
    bemBis_ = new QLineEdit(remarks);
    bemBis_->setObjectName(QStringLiteral("BemBIS"));
    remarkLayout->addWidget(bemVon_);
    remarkLayout->addWidget(bemBis_);
    left->addWidget(remarks);
  }

  printer_ = AddPrinterBox(*left);
  left->addStretch();
  AddChooserPanel(*middle);

  auto* buttons = new QHBoxLayout;
  layout->addLayout(buttons);
  drucken_ = new QPushButton(QStringLiteral("&Drucken"), this);
  drucken_->setObjectName(QStringLiteral("ToolbarButton973"));
  anzeigen_ = new QPushButton(QStringLiteral("&Anzeigen"), this);
  anzeigen_->setObjectName(QStringLiteral("ToolbarButton971"));
  beenden_ = new QPushButton(QStringLiteral("Be&enden"), this);
  beenden_->setObjectName(QStringLiteral("ToolbarButton972"));
  for (QPushButton* button : {drucken_, anzeigen_, beenden_}) {
    button->setAutoDefault(false);
    buttons->addWidget(button);
  }
  buttons->addStretch();

  connect(sort_, &QButtonGroup::idClicked, this, &TAddressListPrint::RadioGroup1Click);
  for (int n : {1, 2, 3, 4, 5, 6, 7, 8, search::kTurnoverFrom, search::kTurnoverTo})
    if (QLineEdit* edit = Edit(n))
      connect(edit, &QLineEdit::textChanged, this, [this, n] { Edit1Change(n); });
  connect(drucken_, &QPushButton::clicked, this, &TAddressListPrint::Drucken);
  connect(anzeigen_, &QPushButton::clicked, this, &TAddressListPrint::Anzeigen);
  connect(beenden_, &QPushButton::clicked, this, &QDialog::reject);

  layout->setSizeConstraint(QLayout::SetFixedSize);
}

QWidget* TAddressListPrint::PanelOfKey(int key) const {
  const search::TRangeEdits edits = search::RangeEditsOfKey(key);
  return edits.from == 0 ? nullptr : panels_[size_t((edits.from - 1) / 2)];
}

QLineEdit* TAddressListPrint::Edit(int n) const {
  const int slot = EditSlot(n);
  return slot < 0 ? nullptr : edits_[size_t(slot)];
}

void TAddressListPrint::Shown() {
  SetRangeOfKey(0);
  // The chooser takes the firm's form directory whatever it is given.
  Chooser().SetDirectory(QString());
  Chooser().ShowFirstLayout();
}

void TAddressListPrint::SetRangeOfKey(int key) {
  const search::TRangeEdits edits = search::RangeEditsOfKey(key);
  if (edits.from == 0) return;
  choice_.IndexNumber = key;
  choice_.SetFrom = Edit(edits.from)->text();
  choice_.SetTo = Edit(edits.to)->text();
}

void TAddressListPrint::RadioGroup1Click(int key) {
  for (int k = 0; k < 4; ++k) PanelOfKey(k)->setVisible(k == key);
  SetRangeOfKey(key);
}

void TAddressListPrint::Edit1Change(int edit) {
  if (edit == search::kTurnoverFrom || edit == search::kTurnoverTo) {
    choice_.IndexNumber = 0;
    choice_.SetFrom2 = Edit(search::kTurnoverFrom)->text();
    choice_.SetTo2 = Edit(search::kTurnoverTo)->text();
    return;
  }
  SetRangeOfKey(search::KeyOfRangeEdit(edit));
}

void TAddressListPrint::HandOver() {
  print::TWKGetReport& chooser = Chooser();
  chooser.IndexNumber = choice_.IndexNumber;
  chooser.SetFrom = choice_.SetFrom;
  chooser.SetTo = choice_.SetTo;
  if (kind_.customer) {
    chooser.SetFrom2 = choice_.SetFrom2;
    chooser.SetTo2 = choice_.SetTo2;
    chooser.SetBEMFrom = bemVon_->text();
    chooser.SetBEMTo = bemBis_->text();
  }
}

void TAddressListPrint::Drucken() {
  if (!valid_) return;
  HandOver();
  Chooser().Print();
}

void TAddressListPrint::Anzeigen() {
  if (!valid_) return;
  HandOver();
  if (print::TWKQuickRep* report = Chooser().Report()) report->Compression = true;
  Chooser().Preview(true, false, false, true);
}

bool ShowAddressListPrint(TForm_Controll& controll, QWidget* window, QChar kind,
                          const print::TPrinters* printers, print::TReportOutput* output) {
  if (!search::AddressListKind(kind)) return false;
  std::unique_ptr<TAddressListPrint> dialog;
  if (kind == u'D')
    dialog = std::make_unique<TKdAusgabe>(controll, window, printers, output);
  else if (kind == u'K')
    dialog = std::make_unique<TKreAusgabe>(controll, window, printers, output);
  else
    dialog = std::make_unique<TPerAusgabe>(controll, window, printers, output);
  dialog->exec();
  return true;
}
