/*
 * Builds a project's filter bar, totals and grid, and turns what the user sets there into one read
 * of the journal. The widgets hold the filter themselves: State reads them back by object name,
 * ProjectFilter makes the filter text, and ApplyFilter reads the rows, adds them up and hands them
 * to the grid's model. The pressed kind is also kept in kind_. Releasing a range button or
 * clicking a kind button filters at once, while pressing a range button merely opens its fields.
 * The constructor reads nothing, so the grid stays empty until the first ApplyFilter.
 */
#include "jobcost/forms/JournalViewProject.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "BTRVTables.h"
#include "MessageService.h"
#include "jobcost/forms/CostPage.h"

namespace jobcost {

namespace {

// kind_ indexes this string and kKindButtons alike: 1 is "M" and SortButtonMat. A new kind needs
// the same place in both and in the captions.
const char kLetters[] = "LMFGS";
// The order counts: one index picks the button, its caption, its panel with the two fields, and
// the TProjectRange in State.
const char* const kRangeButtons[] = {"SortButtonPos", "SortButtonKost", "SortButtonDate",
                                     "SortButtonBeleg"};
const char* const kKindButtons[] = {"SortButtonLohn", "SortButtonMat", "SortButtonFrm",
                                    "SortButtonGer", "SortButtonKosten"};

QToolButton* Toggle(const char* name, const QString& text) {
  auto* b = new QToolButton;
  b->setObjectName(QString::fromLatin1(name));
  b->setText(text);
  b->setCheckable(true);
  return b;
}

// With the mask, text() of an untouched date is ".." and not empty, because Qt strips the blanks
// but keeps the dots; State passes it on in that form.
QLineEdit* Line(const char* name, bool date = false) {
  auto* e = new QLineEdit;
  e->setObjectName(QString::fromLatin1(name));
  e->setFixedWidth(90);
  if (date) e->setInputMask(QStringLiteral("99.99.9999;_"));
  return e;
}

}  // namespace

// journal and messages are kept as references and must outlive the widget. project is called again
// for each State, so after a change of project another ApplyFilter is enough.
TProjectBookings::TProjectBookings(TBTRVTable& journal, std::function<QString()> project,
                                   MessageService& messages, QWidget* parent)
    : QWidget(parent), journal_(journal), project_(std::move(project)), messages_(messages) {
  setObjectName(QStringLiteral("ProjektBookings"));
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  auto* buttons = new QHBoxLayout;
  v->addLayout(buttons);
  const char* const rangeCaptions[] = {"Positions-Nr.", "Kostenstelle", "Datum", "Beleg-Nr."};
  const char* const kindCaptions[] = {"Lohn", "Material", "Fremdl.", "Geräte", "Kosten"};
  std::array<QToolButton*, 4> ranges{};
  for (int i = 0; i < 4; ++i) {
    ranges[size_t(i)] = Toggle(kRangeButtons[i], QString::fromUtf8(rangeCaptions[i]));
    buttons->addWidget(ranges[size_t(i)]);
  }
  buttons->addSpacing(16);
  std::array<QToolButton*, 5> kinds{};
  for (int k = 0; k < 5; ++k) {
    kinds[size_t(k)] = Toggle(kKindButtons[k], QString::fromUtf8(kindCaptions[k]));
    buttons->addWidget(kinds[size_t(k)]);
  }
  auto* filter = new QToolButton;
  filter->setObjectName(QStringLiteral("SBFiltern"));
  filter->setText(QStringLiteral("Daten filtern"));
  buttons->addWidget(filter);
  buttons->addStretch(1);

  // `VonBisPanel`: the range panels and the account range.
  auto* bar = new QHBoxLayout;
  v->addLayout(bar);
  const char* const labels[] = {"von Position:", " von Kst.:", "  von Datum:", "  von Beleg-Nr.:"};
  const char* const names[][2] = {{"FilterVonPos", "FilterBisPos"},
                                  {"FilterVonKost", "FilterBisKost"},
                                  {"FilterVonDate", "FilterBisDate"},
                                  {"FilterVonBeleg", "FilterBisBeleg"}};
  std::array<QWidget*, 4> panels{};
  for (int i = 0; i < 4; ++i) {
    auto* panel = new QWidget;
    auto* h = new QHBoxLayout(panel);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new QLabel(QString::fromUtf8(labels[i])));
    h->addWidget(Line(names[i][0], i == 2));
    h->addWidget(new QLabel(QStringLiteral("bis")));
    h->addWidget(Line(names[i][1], i == 2));
    panel->hide();
    panels[size_t(i)] = panel;
    bar->addWidget(panel);
  }
  accountPanel_ = new QWidget;
  auto* a = new QHBoxLayout(accountPanel_);
  a->setContentsMargins(0, 0, 0, 0);
  a->addWidget(new QLabel(QStringLiteral(" von:")));
  for (const char* name : {"FilterAuswVon", "FilterAuswBis"}) {
    // count() is 1 for the first list, when only the " von:" label is there, and 2 for the second,
    // so "bis" lands between the two.
    if (a->count() > 1) a->addWidget(new QLabel(QStringLiteral("bis")));
    auto* c = new QComboBox;
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    c->setMinimumWidth(110);
    // A typed account takes effect through currentText in State but does not join the list's
    // entries.
    c->setInsertPolicy(QComboBox::NoInsert);
    a->addWidget(c);
  }
  accountPanel_->hide();
  bar->addWidget(accountPanel_);
  bar->addStretch(1);

  for (int i = 0; i < 4; ++i) {
    // setChecked does not emit clicked, so releasing the other buttons runs none of their
    // handlers: their panels are hidden, their fields keep the text, and the rows stay under the
    // last filter until ApplyFilter runs again.
    connect(ranges[size_t(i)], &QToolButton::clicked, this, [this, ranges, panels, i](bool down) {
      for (int j = 0; j < 4; ++j)
        if (j != i) {
          ranges[size_t(j)]->setChecked(false);
          panels[size_t(j)]->hide();
        }
      if (down) {
        panels[size_t(i)]->show();
        // The first line edit found is the "von" field, as it was put into the panel first.
        if (i >= 2) panels[size_t(i)]->findChild<QLineEdit*>()->setFocus();
        return;
      }
      // The bounds are emptied before ApplyFilter, which reads the fields through State even when
      // the panel is hidden.
      for (QLineEdit* e : panels[size_t(i)]->findChildren<QLineEdit*>()) e->clear();
      panels[size_t(i)]->hide();
      ApplyFilter(false);
    });
  }
  for (int k = 0; k < 5; ++k) {
    connect(kinds[size_t(k)], &QToolButton::clicked, this, [this, kinds, k](bool down) {
      for (int j = 0; j < 5; ++j)
        if (j != k) kinds[size_t(j)]->setChecked(false);
      // kind_ has to be set before ApplyFilter, which uses it for the filter and for the account
      // lists. The account panel follows last, so it appears with its lists already filled.
      kind_ = down ? k : -1;
      ApplyFilter(true);
      accountPanel_->setVisible(down);
    });
  }
  connect(filter, &QToolButton::clicked, this, [this] { ApplyFilter(false); });

  auto* totals = new QGridLayout;
  v->addLayout(totals);
  const char* const headings[] = {"Lohn",      "Material", "Fremdleistung", "Geräte",
                                  "Sonstiges", "Gesamt",   "Zeit (Std.)"};
  totals->addWidget(new QLabel(QStringLiteral("gebucht:")), 1, 0);
  for (int i = 0; i < 7; ++i) {
    totals->addWidget(new QLabel(QString::fromUtf8(headings[i])), 0, i + 1);
    auto* e = new QLineEdit;
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    totalFields_[size_t(i)] = e;
    totals->addWidget(e, 1, i + 1);
  }
  model_ = new TCostGridModel(this);
  grid_ = new QTreeView;
  grid_->setObjectName(QStringLiteral("ProjektDBGrid"));
  grid_->setModel(model_);
  grid_->setRootIsDecorated(false);
  grid_->setUniformRowHeights(true);
  v->addWidget(grid_, 1);
}

// The search covers all descendants, hidden panels too, and gives nullptr for an unknown name.
// State uses the results unchecked, so an object name changed in the constructor must be changed
// there as well.
QToolButton* TProjectBookings::Button(const char* name) const {
  return findChild<QToolButton*>(QString::fromLatin1(name));
}
QLineEdit* TProjectBookings::Field(const char* name) const {
  return findChild<QLineEdit*>(QString::fromLatin1(name));
}
QComboBox* TProjectBookings::List(const char* name) const {
  return findChild<QComboBox*>(QString::fromLatin1(name));
}

// The texts of all four ranges go along whichever button is down; range tells which one is meant
// and keeps its default when none is. At most one is down after a click, otherwise the last one
// would win.
TProjectFilterState TProjectBookings::State() const {
  TProjectFilterState s;
  s.project = project_ ? project_() : QString();
  const TProjectRange kinds[] = {TProjectRange::kPosition, TProjectRange::kCostCentre,
                                 TProjectRange::kDate, TProjectRange::kVoucher};
  for (int i = 0; i < 4; ++i)
    if (Button(kRangeButtons[i])->isChecked()) s.range = kinds[i];
  s.position = {Field("FilterVonPos")->text(), Field("FilterBisPos")->text()};
  s.costCentre = {Field("FilterVonKost")->text(), Field("FilterBisKost")->text()};
  s.date = {Field("FilterVonDate")->text(), Field("FilterBisDate")->text()};
  s.voucher = {Field("FilterVonBeleg")->text(), Field("FilterBisBeleg")->text()};
  if (kind_ >= 0) s.kind = QChar::fromLatin1(kLetters[kind_]);
  s.account = {List("FilterAuswVon")->currentText(), List("FilterAuswBis")->currentText()};
  return s;
}

// An empty project or a filter with an error returns before anything is replaced, so rows, totals,
// grid and LastFilter still belong to the last accepted filter.
void TProjectBookings::ApplyFilter(bool refreshKind) {
  TProjectFilterState s = State();
  if (s.project.trimmed().isEmpty()) return;
  // The account texts in s are still those from before the click, since the lists are emptied only
  // further down; ProjectFilter gets the flag together with them.
  s.refreshKind = refreshKind;
  const TFilterText f = ProjectFilter(s);
  if (!f.error.isEmpty())
    return messages_.Show(MessageKind::Information, QStringLiteral("Nachkalkulation"), f.error);
  filter_ = f.filter;
  setCursor(Qt::WaitCursor);
  try {
    // When choosing the index or reading throws, the rows are emptied and the rest runs on: the
    // totals are formed over no rows and the grid shows none, instead of old rows under a new
    // filter.
    journal_.SetIndexName("2");
    rows_ = ReadCostRows(journal_, filter_);
  } catch (const std::exception& e) {
    rows_.clear();
    messages_.Show(MessageKind::Error, QStringLiteral("Nachkalkulation"),
                   QString::fromUtf8(e.what()));
  }
  unsetCursor();
  if (refreshKind) {
    // `FillAccountRange`: the accounts of the kind within the project and its range.
    QStringList accounts;
    // With no kind pressed accounts stays empty, and both lists are emptied below.
    if (kind_ >= 0) {
      std::vector<TCostRow> ofKind;
      for (const TCostRow& r : rows_)
        if (r.Kennung == QChar::fromLatin1(kLetters[kind_])) ofKind.push_back(r);
      accounts = DistinctValues(ofKind, &TCostRow::KontoNr);
    }
    for (const char* name : {"FilterAuswVon", "FilterAuswBis"}) {
      List(name)->clear();
      List(name)->addItems(accounts);
      // Filling an empty editable list makes Qt select its first entry and show it. Without this
      // line the next State would take that account as both bounds.
      List(name)->setEditText(QString());
    }
  }
  totals_ = RowTotals(rows_);
  // The amounts fill the fields from 0 upwards, in the order of the headings; 5 ("Gesamt") and 6
  // ("Zeit") are fixed, so kCostKinds must not exceed 5.
  for (int k = 0; k < kCostKinds; ++k) totalFields_[size_t(k)]->setText(Amount(totals_.amount[k]));
  totalFields_[5]->setText(Amount(totals_.Sum()));
  totalFields_[6]->setText(Amount(totals_.hours));
  model_->SetRows(rows_);
}

}  // namespace jobcost
