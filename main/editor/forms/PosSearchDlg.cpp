/*
 * Finds a position of the project either directly by lot, title and number or by word fragments,
 * and leaves its record position in result_, where 0 means none. A direct hit closes the dialog at
 * once. A fragment search runs in slices driven by a timer: FragmentSearch() starts it, RunSlice()
 * advances it and appends new hits to the grid, and FinishSearch() ends it in both the finished
 * and the cancelled case. Showing a grid row rereads its record and makes it the result. The
 * searches and the row display share the one view tPOSSuch_.
 */
#include "editor/forms/PosSearchDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "Controll.h"
#include "ControllTables.h"
#include "FormPosi.h"
#include "VAccess.h"
#include "editor/core/PosFragmentSearch.h"
#include "projectdata/core/FieldReads.h"

namespace editor {
namespace {

namespace pf = projects::fields;

// Item data in column 0 of a hit row: the record position under this role, the hit's kommNr under
// the next one. ShowRow() needs the first to reread the record.
constexpr int kSelbstRole = Qt::UserRole + 1;

// A hint "short|long": the short part as the tool tip (the long one when there is none), the
// long part for the status line.
void SetHint(QWidget* widget, const QString& hint) {
  // "|Projekt übernehmen" has an empty short part, so tool tip and status line both show "Projekt
  // übernehmen". A hint without a bar also serves for both.
  const qsizetype bar = hint.indexOf(u'|');
  const QString shortHint = bar < 0 ? hint : hint.left(bar);
  const QString longHint = bar < 0 ? hint : hint.mid(bar + 1);
  widget->setToolTip(shortHint.isEmpty() ? longHint : shortHint);
  widget->setStatusTip(longHint);
}

QFrame* YellowPanel(const char* name, QWidget* parent) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(QLatin1String(name));
  panel->setFrameShape(QFrame::StyledPanel);
  // Without the background fill the yellow window colour set below would not be painted.
  panel->setAutoFillBackground(true);
  QPalette palette = panel->palette();
  palette.setColor(QPalette::Window, QColor(Qt::yellow));
  panel->setPalette(palette);
  return panel;
}

QLineEdit* NumberField(const char* name, QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(QLatin1String(name));
  field->setMaxLength(10);
  return field;
}

// Uses German notation whatever the system locale: 1234.5 becomes "1.234,50".
QString Amount(double value) {
  return QLocale(QLocale::German, QLocale::Germany).toString(value, 'f', 2);
}

}  // namespace

TPosSearchDlg::TPosSearchDlg(TForm_Controll& controll, QWidget* parent)
    : QDialog(parent), controll_(controll), tPOSSuch_(std::make_unique<TVAccess>("tPOSSuch")) {
  setObjectName(QStringLiteral("PosSearchDlg"));
  setWindowTitle(QStringLiteral("Positionssuche"));
  setMinimumSize(kMinWidth, kMinHeight);
  resize(600, 380);
  // The table name must be set before the view is opened. If the open fails the dialog still
  // appears, and both searches return early on the inactive view.
  if (const TTableDef* def = TControllTables::TableDef(kTablePosition))
    tPOSSuch_->SetTableName(def->DdfTable);
  controll_.OpenTable(kTablePosition, *tPOSSuch_);

  const QString ini = UserSettingsIniFile(controll_.Environment().UserSettingsDir);
  // Without a settings file placement_ stays null; showEvent() and done() test for that.
  if (!ini.isEmpty()) {
    placement_ = new TFormPosition(this);
    placement_->SetIniFileName(ini);
    placement_->SetBereich(QStringLiteral("PosSuchDlg"));
  }

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(4);

  // ---- Direct search
  QFrame* direct = YellowPanel("DirectPanel", this);
  auto* directRow = new QHBoxLayout(direct);
  directRow->setContentsMargins(6, 4, 6, 4);
  directRow->addWidget(new QLabel(QStringLiteral("Direktsuche"), direct));
  directRow->addSpacing(8);
  los_ = NumberField("EE_Los", direct);
  // Narrows the limit of 10 characters that NumberField() has set.
  los_->setMaxLength(2);
  los_->setFixedWidth(36);
  titel_ = NumberField("EE_Titel", direct);
  position_ = NumberField("EE_Position", direct);
  for (auto [caption, field] :
       {std::pair{"Los:", los_}, std::pair{"Titel:", titel_}, std::pair{"Position:", position_}}) {
    auto* label = new QLabel(QString::fromUtf8(caption), direct);
    label->setBuddy(field);
    directRow->addWidget(label);
    directRow->addWidget(field);
    // Lets eventFilter() decide what Enter does in these fields.
    field->installEventFilter(this);
  }
  suchen_ = new QPushButton(QStringLiteral("&Suchen"), direct);
  suchen_->setObjectName(QStringLiteral("BSuchen"));
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in an input field
  // could then click one. The buttons at the bottom are set the same way.
  suchen_->setAutoDefault(false);
  directRow->addWidget(suchen_);
  directRow->addStretch();
  connect(suchen_, &QPushButton::clicked, this, [this] { DirectSearch(); });
  layout->addWidget(direct);

  // ---- Fragment search
  QFrame* fragment = YellowPanel("FragmentPanel", this);
  auto* fragmentRow = new QHBoxLayout(fragment);
  fragmentRow->setContentsMargins(6, 4, 6, 4);
  fragmentRow->addWidget(
      new QLabel(QStringLiteral("Positionsfragmentsuche                  "), fragment));
  caseBox_ =
      new QCheckBox(QStringLiteral(" keine Unterscheidung Groß- / Kleinschrift    "), fragment);
  caseBox_->setObjectName(QStringLiteral("CBCase"));
  // Checked means that upper and lower case are treated alike, so this is the default.
  caseBox_->setChecked(true);
  fragmentRow->addWidget(caseBox_);
  fragmentRow->addStretch();
  layout->addWidget(fragment);

  fragSuch_ = new QLineEdit(this);
  fragSuch_->setObjectName(QStringLiteral("FragSuch"));
  SetHint(fragSuch_, QStringLiteral("Fragmente durch Leerzeichen getrennt eingeben!|Suchen = "
                                    "RETURN; Auswahlliste = TAB; ESC = Beenden!"));
  fragSuch_->installEventFilter(this);
  layout->addWidget(fragSuch_);

  auto* splitter = new QSplitter(Qt::Horizontal, this);
  hits_ = new QStandardItemModel(0, 4, this);
  hits_->setHorizontalHeaderLabels({QStringLiteral("PosNr"), QStringLiteral("Bez1"),
                                    QStringLiteral("Bez2"), QStringLiteral("Preis")});
  grid_ = new QTableView(splitter);
  grid_->setObjectName(QStringLiteral("GridPosFrag"));
  grid_->setModel(hits_);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->verticalHeader()->hide();
  grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 4);
  grid_->horizontalHeader()->setStretchLastSection(true);
  grid_->setColumnWidth(0, 60);
  grid_->setColumnWidth(1, 130);
  grid_->setColumnWidth(2, 130);
  // Follows the current row, by mouse or keyboard, except while the search field has the focus. A
  // cleared list reports row -1, which ShowRow() turns away.
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            if (!rowDisplayDetached_) ShowRow(current.row());
          });
  connect(grid_, &QTableView::doubleClicked, this, [this] { accept(); });
  info_ = new QPlainTextEdit(splitter);
  info_->setObjectName(QStringLiteral("InfoEdit"));
  info_->setReadOnly(true);
  // The price labels in ShowRow() are padded with blanks and line up only in a fixed-pitch font.
  info_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 1);
  layout->addWidget(splitter, 1);

  progress_ = new QProgressBar(this);
  progress_->setObjectName(QStringLiteral("ProgressBar"));
  progress_->setRange(0, 100);
  progress_->setValue(0);
  progress_->setFormat(QStringLiteral("%p%"));
  layout->addWidget(progress_);

  auto* bottom = new QHBoxLayout;
  const char* panelTexts[] = {"Dateieinträge: ", "gefunden:", ""};
  const int panelWidths[] = {125, 110, 50};
  // Panel 1 later shows the running hit count and panel 2 how the search ended; panel 2 takes the
  // spare width.
  for (int n = 0; n < 3; ++n) {
    panels_[n] = new QLabel(QString::fromUtf8(panelTexts[n]), this);
    panels_[n]->setObjectName(QStringLiteral("StatusPanel%1").arg(n));
    panels_[n]->setFrameShape(QFrame::Panel);
    panels_[n]->setFrameShadow(QFrame::Sunken);
    panels_[n]->setMinimumWidth(panelWidths[n]);
    bottom->addWidget(panels_[n], n == 2 ? 1 : 0);
  }
  bottom->addSpacing(8);
  uebernahme_ = new QPushButton(QStringLiteral("Über&nahme"), this);
  uebernahme_->setObjectName(QStringLiteral("BUebernahme"));
  SetHint(uebernahme_, QStringLiteral("|Projekt übernehmen"));
  beenden_ = new QPushButton(QStringLiteral("Be&enden  "), this);
  beenden_->setObjectName(QStringLiteral("BBeenden"));
  SetHint(beenden_, QStringLiteral("|Dokument nicht öffen"));
  for (QPushButton* button : {uebernahme_, beenden_}) {
    button->setAutoDefault(false);
    bottom->addWidget(button);
  }
  connect(uebernahme_, &QPushButton::clicked, this, [this] { accept(); });
  connect(beenden_, &QPushButton::clicked, this, [this] { Beenden(); });
  layout->addLayout(bottom);

  slices_ = new QTimer(this);
  // An interval of 0 fires whenever the event loop has nothing else pending, so the window keeps
  // painting and Escape can stop a search between two slices.
  slices_->setInterval(0);
  connect(slices_, &QTimer::timeout, this, [this] { RunSlice(); });

  fragSuch_->setFocus();
}

TPosSearchDlg::~TPosSearchDlg() {
  // The order matters: no slice may run any more, then the search that works on the view goes, and
  // only then is the view closed.
  slices_->stop();
  search_.reset();
  if (tPOSSuch_->Active()) tPOSSuch_->Close();
}

void TPosSearchDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (placement_) placement_->RestorePosition();
  // Sets the focus again on showing, so typing starts in the fragment field.
  fragSuch_->setFocus();
}

// Every way of closing ends here, so a running search is stopped and the window placement saved in
// one place.
void TPosSearchDlg::done(int result) {
  if (searching_) {
    search_->Cancel();
    FinishSearch(true);
  }
  if (placement_) placement_->SavePosition();
  QDialog::done(result);
}

// QDialog calls this for Escape and for closing the window; both then act like the "Beenden"
// button.
void TPosSearchDlg::reject() {
  Beenden();
}

void TPosSearchDlg::Beenden() {
  los_->clear();
  titel_->clear();
  position_->clear();
  result_ = 0;
  // Calls done() directly, since reject() leads back to this method.
  done(Rejected);
}

bool TPosSearchDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == fragSuch_) {
    // While the search field has the focus, moves in the hit list show nothing.
    if (event->type() == QEvent::FocusIn) rowDisplayDetached_ = true;
    // From here on a move in the hit list shows its record again.
    if (event->type() == QEvent::FocusOut) rowDisplayDetached_ = false;
  }
  // The filter is interested only in focus changes of the search field and in key presses.
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  const int key = static_cast<QKeyEvent*>(event)->key();
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  if (watched == fragSuch_) {
    if (enter) {
      FragmentSearch();
      return true;
    }
    if (key == Qt::Key_Tab) {
      // Tab goes straight to the hit list, past the widgets between. The key is consumed even if
      // the list cannot take the focus.
      if (grid_->isEnabled() && grid_->isVisible()) grid_->setFocus(Qt::TabFocusReason);
      return true;
    }
    if (key == Qt::Key_Escape) {
      // The search is ended before the dialog closes, so done() finds none running.
      if (searching_) {
        search_->Cancel();
        FinishSearch(true);
      }
      Beenden();
      return true;
    }
  } else if (watched == position_ && enter) {
    DirectSearch();
    return true;
  } else if ((watched == los_ || watched == titel_) && enter) {
    // Enter in the lot or title field does nothing and is kept from the dialog; only the position
    // field starts the direct search.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TPosSearchDlg::DirectSearch() {
  const QString lot = los_->text(), title = titel_->text(), position = position_->text();
  // One filled field is enough to search. With all three empty the dialog simply stays open.
  if (lot.isEmpty() && title.isEmpty() && position.isEmpty()) return;
  if (!tPOSSuch_->Active()) return;
  // A return value of 0 means not found; any other value is the record position to hand over.
  if (const uint32_t found = FindPositionDirect(*tPOSSuch_, projectNo_, lot, title, position)) {
    result_ = found;
    done(Accepted);
    return;
  }
  // A miss sounds three times, through the Beep hook if one is set, and closes the dialog as
  // rejected. The number fields keep their text, unlike in Beenden().
  for (int n = 0; n < 3; ++n) Beep ? Beep() : QApplication::beep();
  done(Rejected);
}

void TPosSearchDlg::FragmentSearch() {
  // A second Enter during a running search is ignored rather than starting it over.
  if (searching_ || !tPOSSuch_->Active()) return;
  // No words: nothing to match, and the list and the result stay as they are.
  if (FragmentWords(fragSuch_->text(), caseBox_->isChecked()).isEmpty()) return;
  setCursor(Qt::WaitCursor);
  hits_->removeRows(0, hits_->rowCount());
  // Has to be reset along with the rows, because RunSlice() appends from this count onwards.
  hitsShown_ = 0;
  progress_->setValue(0);
  panels_[1]->setText(QStringLiteral("gefunden:"));
  panels_[2]->clear();
  // Words, case setting and start position are taken now; changing the fields during the run does
  // not affect it.
  search_ = std::make_unique<TPosFragmentSearch>(*tPOSSuch_, projectNo_, firstPosition_,
                                                 fragSuch_->text(), caseBox_->isChecked());
  // Must be set before the first tick, as RunSlice() returns at once without it.
  searching_ = true;
  slices_->start();
}

void TPosSearchDlg::RunSlice() {
  if (!searching_) return;
  search_->Step(kSlice);
  // Hands over only what this step added. With 3 hits shown and 5 found, AppendHits(3) adds the
  // hits with index 3 and 4.
  AppendHits(hitsShown_);
  progress_->setValue(search_->Percent());
  // Checked after the hits are appended, so those of the last slice are in the list before it is
  // closed off.
  if (search_->Ended()) FinishSearch(search_->Cancelled());
}

void TPosSearchDlg::AppendHits(size_t from) {
  const auto& hits = search_->Hits();
  for (size_t i = from; i < hits.size(); ++i) {
    const TPosFragmentHit& hit = hits[i];
    QList<QStandardItem*> row{new QStandardItem(hit.posNr.trimmed()), new QStandardItem(hit.bez1),
                              new QStandardItem(hit.bez2), new QStandardItem(Amount(hit.preis))};
    row[0]->setData(qulonglong(hit.selbst), kSelbstRole);
    row[0]->setData(hit.kommNr, kSelbstRole + 1);
    row[3]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The model takes ownership of the items. Rows are appended in hit order, so a row number
    // equals the hit's index.
    hits_->appendRow(row);
  }
  hitsShown_ = hits.size();
  if (hits.size() > from)
    panels_[1]->setText(QStringLiteral("gefunden: ") + QString::number(hits.size()));
}

// The timer stops first, so no further slice runs, and the wait cursor set at the start is taken
// back in either case.
void TPosSearchDlg::FinishSearch(bool cancelled) {
  slices_->stop();
  searching_ = false;
  unsetCursor();
  // Rows found before the cancellation stay in the list, but no position counts as chosen.
  if (cancelled) {
    panels_[2]->setText(QStringLiteral("abgebrochen!"));
    result_ = 0;
    return;
  }
  panels_[2]->setText(QStringLiteral("beendet: ") + QString::number(hitsShown_));
  if (hits_->rowCount() == 0) return;
  grid_->setCurrentIndex(hits_->index(0, 0));
  // Called explicitly because the row signal is ignored while the search field has the focus,
  // which is usual after starting with Enter.
  ShowRow(0);
}

void TPosSearchDlg::ShowRow(int row) {
  if (row < 0 || row >= hits_->rowCount()) return;
  info_->clear();
  const uint32_t selbst = uint32_t(hits_->item(row, 0)->data(kSelbstRole).toULongLong());
  // Rereads the record by its stored position. result_ changes only if the position is not 0 and
  // the read returns 0; otherwise the info text stays empty.
  tPOSSuch_->SetPosition(selbst);
  if (selbst == 0 || tPOSSuch_->GetDirect() != 0) return;
  result_ = selbst;
  // Both helpers read the view's current record and therefore depend on the successful read above.
  const auto text = [this](const char* field) { return pf::Trimmed(*tPOSSuch_, field); };
  const auto amount = [this](const char* field) { return Amount(pf::Real(*tPOSSuch_, field)); };
  const QStringList lines{QStringLiteral("Nummer: ") + text("POS_KONTO"),
                          QStringLiteral("Lieferant: ") + text("LIEFERNR"),
                          QStringLiteral("Einheit: ") + text("EM"),
                          QStringLiteral("Zeit: ") + amount("ZEIT11"),
                          QStringLiteral("Preise (netto)"),
                          QStringLiteral("Lohn      : ") + amount("NETTO11"),
                          QStringLiteral("Material  : ") + amount("NETTO21"),
                          QStringLiteral("Fremdlei. : ") + amount("NETTO31"),
                          QStringLiteral("Geräte    : ") + amount("NETTO41"),
                          QStringLiteral("sonstiges: ") + amount("NETTO51")};
  info_->setPlainText(lines.join(u'\n'));
}

}  // namespace editor
