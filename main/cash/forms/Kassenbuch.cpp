/*
 * Collects a sort order and a matching range, and passes both to the layout chooser that prints or
 * previews the list. The radio button picks one of three pages, and each edit on a page at once
 * rewrites the shared state key_, from_ and to_. Drucken and Anzeigen both go through HandOver,
 * which copies that state into the chooser just before the run. The fields on the two hidden pages
 * keep their texts but have no effect until their page is chosen again.
 */
#include "cash/forms/Kassenbuch.h"

#include <QButtonGroup>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <cmath>

#include "ConvertError.h"
#include "TableIds.h"
#include "WKDateEdit.h"
#include "report/core/WKGetReport.h"
#include "report/core/WKLabel.h"

namespace {

// Page numbers in the stack. They follow the radio buttons, not the key numbers in key_: the date
// page is 0 while its key is 1.
enum : int { kDatePage, kNumberPage, kAccountPage };

// Dates are counted in days from 30 December 1899, so 1 January 2024 gives 45292.
double Today() {
  return double(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
}

// The range travels as text, and floor drops any time of day: 45292.75 becomes "45292". An
// EConvertError from GetDate passes through to DateChanged, which handles it.
QString DayText(const TWKDateEdit& edit) {
  return QString::number(qint64(std::floor(edit.GetDate())));
}

QWidget* RangePanel(const char* fromText, const char* toText, QWidget* from, QWidget* to,
                    QWidget* parent) {
  auto* panel = new QWidget(parent);
  auto* grid = new QGridLayout(panel);
  grid->addWidget(new QLabel(QString::fromUtf8(fromText), panel), 0, 0);
  grid->addWidget(from, 0, 1);
  grid->addWidget(new QLabel(QString::fromUtf8(toText), panel), 1, 0);
  grid->addWidget(to, 1, 1);
  grid->setRowStretch(2, 1);
  from->setParent(panel);
  to->setParent(panel);
  return panel;
}

}  // namespace

TKassenbuch::TKassenbuch(TForm_Controll& controll, QWidget* parent,
                         const print::TPrinters* printers, print::TReportOutput* output)
    : TListPrintDialog(controll, parent, printers, output) {
  setObjectName(QStringLiteral("Kassenbuch"));
  setWindowTitle(QStringLiteral("Kassenbuch"));
  auto* layout = new QVBoxLayout(this);
  auto* middle = new QHBoxLayout;
  layout->addLayout(middle);
  auto* left = new QVBoxLayout;
  middle->addLayout(left);

  auto* sortBox = new QGroupBox(QStringLiteral("Sortierung"), this);
  sortBox->setObjectName(QStringLiteral("RadioGroup1"));
  sortBox->setToolTip(QStringLiteral("Die Liste sortieren nach?"));
  auto* sortLayout = new QVBoxLayout(sortBox);
  // The ids 0 to 2 are the positions in items, and SortClicked branches on them, so a new or moved
  // entry needs a change there too.
  sort_ = new QButtonGroup(this);
  const char* items[] = {"nach Datum", "nach Belegnummer", "nach Kundennummer"};
  for (int i = 0; i < 3; ++i) {
    auto* item = new QRadioButton(QString::fromUtf8(items[i]), sortBox);
    sort_->addButton(item, i);
    sortLayout->addWidget(item);
  }
  sort_->button(0)->setChecked(true);
  left->addWidget(sortBox);

  panels_ = new QStackedWidget(this);
  dateFrom_ = new TWKDateEdit(panels_);
  dateFrom_->setObjectName(QStringLiteral("WKDate1"));
  dateTo_ = new TWKDateEdit(panels_);
  dateTo_->setObjectName(QStringLiteral("WKDate2"));
  // Edit1 and Edit2 are the account range, Edit3 and Edit4 the receipt number range.
  const char* defaults[] = {"10000", "59999", "0", "999999"};
  for (int n = 1; n <= 4; ++n) {
    auto* edit = new QLineEdit(QString::fromUtf8(defaults[n - 1]), panels_);
    edit->setObjectName(QStringLiteral("Edit%1").arg(n));
    edits_[n - 1] = edit;
  }
  // insertWidget appends when the index is past the end, so the pages must be inserted in the
  // order of the enum for its values to hold.
  panels_->insertWidget(kDatePage,
                        RangePanel("von Datum:", "bis Datum:", dateFrom_, dateTo_, panels_));
  panels_->insertWidget(kNumberPage, RangePanel("von Nr.:", "bis Nr:", Edit(3), Edit(4), panels_));
  panels_->insertWidget(kAccountPage,
                        RangePanel("von Konto:", "bis Konto:", Edit(1), Edit(2), panels_));
  panels_->setCurrentIndex(kDatePage);
  left->addWidget(panels_);
  AddPrinterBox(*left);
  left->addStretch();
  AddChooserPanel(*middle);

  const print::TListPrintButtons buttons = print::AddListPrintButtons(*this, *layout);
  connect(buttons.drucken, &QPushButton::clicked, this, &TKassenbuch::Drucken);
  connect(buttons.anzeigen, &QPushButton::clicked, this, &TKassenbuch::Anzeigen);
  connect(buttons.beenden, &QPushButton::clicked, this, &QDialog::reject);
  // idClicked reports user clicks only. Checking a button from code changes neither the page nor
  // the range.
  connect(sort_, &QButtonGroup::idClicked, this, &TKassenbuch::SortClicked);
  dateFrom_->OnChange = [this] { DateChanged(); };
  dateTo_->OnChange = [this] { DateChanged(); };
  for (int n = 1; n <= 4; ++n) {
    QLineEdit* edit = Edit(n);
    connect(edit, &QLineEdit::textChanged, this,
            [this, n] { n <= 2 ? AccountChanged() : NumberChanged(); });
    // A range end left empty counts as 0.
    connect(edit, &QLineEdit::editingFinished, edit, [edit] {
      // setText fires textChanged as well, so from_ or to_ becomes "0" together with the field.
      if (edit->text().isEmpty()) edit->setText(QStringLiteral("0"));
    });
  }
  layout->setSizeConstraint(QLayout::SetFixedSize);

  print::TWKGetReport& chooser = Chooser();
  chooser.VAccess1 = OpenListView(kTableKsh);
  // IndexNumber, set from key_ in HandOver, counts along this list: 0 BelegNr, 1 Datum, 2
  // KundenKonto. Reordering it means changing the three handlers that set key_.
  chooser.VAKeys = {QStringLiteral("BelegNr"), QStringLiteral("Datum"),
                    QStringLiteral("KundenKonto")};
  chooser.VASelKey = QStringLiteral("Cash");
  chooser.VASelect = u'R';
  chooser.SetDBName(QStringLiteral("Kassenliste"));
}

QLineEdit* TKassenbuch::Edit(int n) const {
  return n >= 1 && n <= 4 ? edits_[n - 1] : nullptr;
}

// The account range is set first as a fallback. DateChanged at the end replaces it with today's
// date range, provided both dates can be read.
void TKassenbuch::Shown() {
  key_ = 2;
  from_ = Edit(1)->text();
  to_ = Edit(2)->text();
  // The chooser takes the firm's form directory whatever it is given.
  Chooser().SetDirectory(QString());
  dateFrom_->SetDate(Today());
  dateTo_->SetDate(Today());
  Chooser().ShowFirstLayout();
  DateChanged();
}

void TKassenbuch::SortClicked(int item) {
  if (item == 0) {
    panels_->setCurrentIndex(kDatePage);
    DateChanged();
  } else if (item == 1) {
    panels_->setCurrentIndex(kNumberPage);
    NumberChanged();
  } else {
    panels_->setCurrentIndex(kAccountPage);
    AccountChanged();
  }
}

void TKassenbuch::DateChanged() {
  try {
    // Both ends are converted before any member is written, so a failure in the second date cannot
    // leave a new start beside an old end.
    const QString from = DayText(*dateFrom_);
    const QString to = DayText(*dateTo_);
    key_ = 1;
    from_ = from;
    to_ = to;
  } catch (const EConvertError&) {
    // A date being typed: the range stays as it was until the date is whole.
  }
}

void TKassenbuch::AccountChanged() {
  key_ = 2;
  from_ = Edit(1)->text();
  to_ = Edit(2)->text();
}

void TKassenbuch::NumberChanged() {
  key_ = 0;
  from_ = Edit(3)->text();
  to_ = Edit(4)->text();
}

void TKassenbuch::HandOver() {
  // Taking the focus away makes a field still being edited fire editingFinished, so an emptied
  // range end turns into "0" before from_ and to_ are read below. The focus change must therefore
  // stay first.
  sort_->button(0)->parentWidget()->setFocus();
  print::TWKGetReport& chooser = Chooser();
  chooser.IndexNumber = key_;
  chooser.SetFrom = from_;
  chooser.SetTo = to_;
  chooser.Euro = false;
}

void TKassenbuch::Drucken() {
  HandOver();
  Chooser().Print();
}

void TKassenbuch::Anzeigen() {
  HandOver();
  Chooser().Preview(true, false);
}

void ShowCashBookPrint(TForm_Controll& controll, QWidget* window, const print::TPrinters* printers,
                       print::TReportOutput* output) {
  TKassenbuch dialog(controll, window, printers, output);
  dialog.exec();
}
