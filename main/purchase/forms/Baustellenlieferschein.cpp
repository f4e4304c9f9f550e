/*
 * Edits site delivery notes: one head record in lbh_ and its positions in lbp_, shown in a grid. A
 * new note goes from the chosen project through a drawn or typed number to CreateDeliveryNote,
 * which inserts the head; OpenDeliveryNote then reads it under a no-wait lock and LoadHead fills
 * the controls and activates the positions. project_ and note_ name the current note and held_
 * tells whether its lock is ours. Head edits only set headChanged_ and are written by SaveHead
 * when the user moves on, whereas each position edit is stored at once and the grid read again.
 * filling_ marks changes made by the code, so that they are not taken for user input.
 */
#include "purchase/forms/Baustellenlieferschein.h"

#include <QCloseEvent>
#include <QCursor>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include "Controll.h"
#include "GetFir_Para.h"
#include "GridColumnBox.h"
#include "GridLayout.h"
#include "Hinweis.h"
#include "MessageService.h"
#include "TableIds.h"
#include "UserRegistry.h"
#include "btrieve_api.h"
#include "projectdata/core/FieldReads.h"

namespace {

namespace st = btrieve::status;
using purchase::TDeliveryPosition;
using purchase::TInsertMode;

// The project index that is searched with the field KEY.
constexpr int kProjectByKey = 6;
constexpr int kHeadHeight = 170;
constexpr int kHeadHeightWithSubject = 258;

// These are logical column numbers. kFields, the header labels, hiddenWidths_ and the texts in
// RefreshGrid are all listed in this order, so a new column has to be added to each of them at the
// same place; kColumns stays last as the count.
enum Column {
  kPosnr,
  kMenge,
  kEinheit,
  kBez1,
  kBez2,
  kPreis,
  kGesamt,
  kLager,
  kBuchArt,
  kBeleg,
  kColumns
};

// The grid's columns by their fields, as the layout file names them.
const QStringList kFields{QStringLiteral("Posnr"),   QStringLiteral("Menge"),
                          QStringLiteral("EM"),      QStringLiteral("PosBez1"),
                          QStringLiteral("PosBez2"), QStringLiteral("Preis"),
                          QStringLiteral("Gesamt"),  QStringLiteral("LagerKeyL"),
                          QStringLiteral("BuchArt"), QStringLiteral("BelegBezeichnung")};

QLineEdit* Field(QWidget* parent, const char* name, int length) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setMaxLength(length);
  return e;
}

// German notation with grouping: 1234.5 with three decimals becomes "1.234,500". ReadAmount reads
// this form back.
QString Amount(double value, int decimals) {
  return QLocale(QLocale::German).toString(value, 'f', decimals);
}

// German notation is tried first, the plain decimal point second. So "12,5" gives 12.5 and "1.234"
// gives 1234, because the point counts as a thousands separator there; "1.5" is no valid German
// grouping and falls through to 1.5. Empty or unreadable text gives 0.
double ReadAmount(const QString& text) {
  bool ok = false;
  QString t = text.trimmed();
  double value = QLocale(QLocale::German).toDouble(t, &ok);
  if (!ok) value = t.toDouble(&ok);
  return ok ? value : 0;
}

}  // namespace

// Builds the controls, connects them, opens the tables and leaves the window without a note.
// BuildPopups has to run before SetPositionsActive, which uses the Umnummerieren action, and
// LoadLayout comes last because it takes the grid's current widths as defaults.
TBaustellenlieferscheinForm::TBaustellenlieferscheinForm(TBaustellenlieferscheinServices services,
                                                         QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
  setWindowTitle(kCaption);
  setMinimumSize(600, 595);
  resize(900, 680);

  PanelKopf = new QWidget(this);
  PanelKopf->setObjectName(QStringLiteral("PanelKopf"));
  OvcSimpleField1 = Field(PanelKopf, "OvcSimpleField1", 40);
  OvcSimpleField2 = Field(PanelKopf, "OvcSimpleField2", 40);
  OvcSimpleField3 = Field(PanelKopf, "OvcSimpleField3", 40);
  OvcSimpleField13 = Field(PanelKopf, "OvcSimpleField13", 40);
  OvcSimpleField4 = Field(PanelKopf, "OvcSimpleField4", 40);
  OvcSimpleField5 = Field(PanelKopf, "OvcSimpleField5", 40);
  OvcSimpleField6 = Field(PanelKopf, "OvcSimpleField6", 15);
  OvcSimpleField7 = Field(PanelKopf, "OvcSimpleField7", 15);
  // The subject lines are numbered from 8: Betr[0] becomes OvcSimpleField8 and Betr[4]
  // OvcSimpleField12, which is why the additional address line above carries the 13.
  for (int i = 0; i < 5; ++i)
    Betr[i] = Field(PanelKopf, QStringLiteral("OvcSimpleField%1").arg(8 + i).toLatin1(), 50);
  e_Liefnr = Field(PanelKopf, "e_Liefnr", 10);
  e_Liefnr->setToolTip(
      QStringLiteral("lfd. Lieferscheinnr. = F7,  manuelle Nr eingaben und \"anlegen\" klicken!"));
  e_KommNr = Field(PanelKopf, "e_KommNr", 15);
  e_KommNr->setReadOnly(true);
  tbutAutoNr = new QToolButton(PanelKopf);
  tbutAutoNr->setText(QStringLiteral("..."));
  tbutAutoNr->setToolTip(QStringLiteral("Nächste Lieferscheinnummer vergeben"));
  SBanlegen = new QPushButton(QStringLiteral("anlegen"), PanelKopf);
  SBanlegen->setToolTip(QStringLiteral("Lieferschein anlegen"));
  dxDateEdit1 = new QDateEdit(QDate::currentDate(), PanelKopf);
  dxDateEdit1->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  dxDateEdit1->setCalendarPopup(true);

  auto* left = new QFormLayout;
  left->addRow(QStringLiteral("Anschrift:"), OvcSimpleField1);
  left->addRow(QString(), OvcSimpleField2);
  left->addRow(QString(), OvcSimpleField3);
  left->addRow(QString(), OvcSimpleField13);
  left->addRow(QStringLiteral("Straße:"), OvcSimpleField4);
  left->addRow(QStringLiteral("PLZ, Ort:"), OvcSimpleField5);
  auto* number = new QHBoxLayout;
  number->addWidget(e_Liefnr, 1);
  number->addWidget(tbutAutoNr);
  number->addWidget(SBanlegen);
  auto* right = new QFormLayout;
  right->addRow(QStringLiteral("Liefers.-Nr.:"), number);
  right->addRow(QStringLiteral("Komm.-Nr.:"), e_KommNr);
  right->addRow(QStringLiteral("Lieferdatum:"), dxDateEdit1);
  right->addRow(QStringLiteral("Unser Zeichen:"), OvcSimpleField6);
  right->addRow(QStringLiteral("Ihr Zeichen:"), OvcSimpleField7);
  right->addRow(QStringLiteral("Betrifft:"), Betr[0]);
  for (int i = 1; i < 5; ++i) right->addRow(QString(), Betr[i]);
  auto* head = new QHBoxLayout(PanelKopf);
  head->addLayout(left, 1);
  head->addLayout(right, 1);
  PanelKopf->setFixedHeight(kHeadHeight);
  // The head starts low with one subject line; GrowHead shows the other four while they are
  // needed.
  for (int i = 1; i < 5; ++i) Betr[i]->setVisible(false);

  LBPGrid = new QTableWidget(0, kColumns, this);
  LBPGrid->setObjectName(QStringLiteral("LBPGrid"));
  LBPGrid->setHorizontalHeaderLabels(
      {QStringLiteral("Posnr."), QStringLiteral("Menge"), QStringLiteral("Einheit"),
       QStringLiteral("Bezeichnung 1"), QStringLiteral("Bezeichnung 2"), QStringLiteral("Preis"),
       QStringLiteral("Gesamtpreis"), QStringLiteral("Lager"), QStringLiteral("Buch.-Art"),
       QStringLiteral("BelegBezeichnung")});
  // Serves first as the start widths and afterwards as the memory of HideColumn: per logical
  // column, the width it had when it was last hidden.
  hiddenWidths_ = {60, 90, 60, 230, 170, 80, 95, 80, 70, 160};
  for (int c = 0; c < kColumns; ++c) LBPGrid->setColumnWidth(c, hiddenWidths_[size_t(c)]);
  LBPGrid->horizontalHeader()->setStretchLastSection(true);
  LBPGrid->horizontalHeader()->setSectionsMovable(true);
  LBPGrid->horizontalHeader()->setSectionsClickable(true);
  LBPGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  LBPGrid->setSelectionMode(QAbstractItemView::SingleSelection);

  B_Einfuegen = new QPushButton(QStringLiteral("Einfügen"), this);
  B_Einfuegen->setToolTip(QStringLiteral("Datensatz einfügen"));
  B_Anfuegen = new QPushButton(QStringLiteral("Anfügen"), this);
  B_Loeschen = new QPushButton(QStringLiteral("Löschen"), this);
  dxB_Mat = new QPushButton(QStringLiteral("Material"), this);
  dXB_MatAufrag = new QPushButton(QStringLiteral("Auftragsmaterial"), this);
  dXB_UGSImport = new QPushButton(QStringLiteral("UGS-Import"), this);
  auto* navi = new QHBoxLayout;
  for (QPushButton* b : {B_Einfuegen, B_Anfuegen, B_Loeschen}) navi->addWidget(b);
  navi->addStretch(1);
  auto* choice = new QHBoxLayout;
  choice->addWidget(new QLabel(QStringLiteral("Suchen:"), this));
  for (QPushButton* b : {dxB_Mat, dXB_MatAufrag, dXB_UGSImport}) choice->addWidget(b);
  choice->addStretch(1);

  B_Neu = new QPushButton(QStringLiteral("Lieferschein &neu"), this);
  B_Neu->setToolTip(QStringLiteral("Neuen Lieferschein erstellen!"));
  B_Bearbeiten = new QPushButton(QStringLiteral("Lieferschein &bearbeiten"), this);
  B_Bearbeiten->setToolTip(QStringLiteral("Lieferschein bearbeiten!"));
  B_lastwork = new QPushButton(QStringLiteral("&zuletzt bearbeitet "), this);
  B_lastwork->setToolTip(QStringLiteral("Auswahl der zuletzt bearbeiteten Lieferscheine!"));
  B_Ausgabe = new QPushButton(QStringLiteral("&Ausgabe"), this);
  B_Ausgabe->setToolTip(QStringLiteral("Ausgabe"));
  B_Beenden = new QPushButton(QStringLiteral(" Be&enden"), this);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {B_Neu, B_Bearbeiten, B_lastwork, B_Ausgabe}) buttons->addWidget(b);
  buttons->addStretch(1);
  buttons->addWidget(B_Beenden);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PanelKopf);
  layout->addLayout(navi);
  layout->addWidget(LBPGrid, 1);
  layout->addLayout(choice);
  layout->addLayout(buttons);

  connect(B_Neu, &QPushButton::clicked, this, [this] { B_NeuClick(); });
  connect(B_Bearbeiten, &QPushButton::clicked, this, [this] { B_BearbeitenClick(); });
  // The menu is built anew on each click, so it shows what the registry holds now. With no
  // remembered notes nothing opens.
  connect(B_lastwork, &QPushButton::clicked, this, [this] {
    QMenu menu(this);
    for (const QString& item : RecentItems())
      menu.addAction(item, this, [this, item] { OpenRecent(item); });
    if (!menu.isEmpty()) menu.exec(QCursor::pos());
  });
  connect(B_Ausgabe, &QPushButton::clicked, this, [this] { B_AusgabeClick(); });
  connect(B_Beenden, &QPushButton::clicked, this, &QWidget::close);
  connect(tbutAutoNr, &QToolButton::clicked, this, [this] { tbutAutoNrClick(); });
  connect(SBanlegen, &QPushButton::clicked, this, [this] { SBanlegenClick(); });
  // textEdited comes from typing only, not from setText, so a number the code puts into the field
  // does not enable "anlegen".
  connect(e_Liefnr, &QLineEdit::textEdited, this, [this](const QString& text) {
    entered_ = true;
    SBanlegen->setEnabled(!text.isEmpty());
  });
  e_Liefnr->installEventFilter(this);
  LBPGrid->installEventFilter(this);
  for (QLineEdit* e : {OvcSimpleField1, OvcSimpleField2, OvcSimpleField3, OvcSimpleField13,
                       OvcSimpleField4, OvcSimpleField5, OvcSimpleField6, OvcSimpleField7, Betr[0],
                       Betr[1], Betr[2], Betr[3], Betr[4]})
    connect(e, &QLineEdit::textEdited, this, [this] { headChanged_ = true; });
  Betr[0]->installEventFilter(this);
  // Unlike textEdited, dateChanged is also sent when the code sets the date. Without the filling_
  // test, loading a note would mark its head as changed.
  connect(dxDateEdit1, &QDateEdit::dateChanged, this, [this] {
    if (!filling_) headChanged_ = true;
  });
  connect(B_Einfuegen, &QPushButton::clicked, this, [this] { InsertClick(); });
  connect(B_Anfuegen, &QPushButton::clicked, this, [this] { AppendClick(); });
  connect(B_Loeschen, &QPushButton::clicked, this, [this] { DeleteCurrent(); });
  BuildPopups();
  connect(dxB_Mat, &QPushButton::clicked, this, [this] { dxB_MatClick(); });
  connect(dXB_MatAufrag, &QPushButton::clicked, this, [this] { dXB_MatAufragClick(); });
  connect(dXB_UGSImport, &QPushButton::clicked, this, [this] { ImportUgsFile(); });
  // cellChanged is sent for items set by the code as well. Without the test RefreshGrid would run
  // into CellEdited for the cells it fills, and each of those would store the position and refresh
  // again.
  connect(LBPGrid, &QTableWidget::cellChanged, this, [this](int row, int column) {
    if (!filling_) CellEdited(row, column);
  });

  // A button whose callback the creator did not supply stays off for the life of the window.
  B_Neu->setEnabled(bool(services_.ChooseProject));
  B_Bearbeiten->setEnabled(bool(services_.ChooseNote));
  B_Ausgabe->setEnabled(bool(services_.Print));

  // The project table gets two views: projects_ for the chosen project and check_ for testing a
  // note number, so the test does not move the record read in projects_. The firm view only gets
  // its name here; tbutAutoNrClick opens it.
  for (auto [view, table] : {std::pair{&lbh_, "LBH_Table"}, std::pair{&lbp_, "LBP_Table"},
                             std::pair{&mat_, "MAT_Table"}, std::pair{&projects_, "FKT_Table"},
                             std::pair{&check_, "FKT_Table"}, std::pair{&firm_, "FIR_Table"}})
    view->SetTableName(table);
  // The chain stops at the first table that does not open, and an exception counts as a failure
  // too. With opened_ false the window still appears, but B_NeuClick, B_BearbeitenClick and
  // OpenRecent return at once.
  try {
    opened_ = Controll().OpenTable(kTableSiteDelivery, lbh_) &&
              Controll().OpenTable(kTableLbp, lbp_) && Controll().OpenTable(kTableMaterial, mat_) &&
              Controll().OpenTable(kTableProject, projects_) &&
              Controll().OpenTable(kTableProject, check_);
  } catch (const std::exception&) {
    opened_ = false;
  }
  if (!opened_) {
    Error(
        QStringLiteral("Es ist ein Fehler aufgetreten, der Programmteil\r\n"
                       "Baustellenlieferschein ist nicht verfügbar."));
    for (QPushButton* b : {B_Neu, B_Bearbeiten, B_lastwork, B_Ausgabe}) b->setEnabled(false);
  }
  PanelKopf->setEnabled(false);
  e_Liefnr->setEnabled(false);
  tbutAutoNr->setEnabled(false);
  SBanlegen->setEnabled(false);
  SetPositionsActive(false);
  LoadLayout();
}

// Creates the two popup menus: pmPosNr with the start number for renumbering, and pmDetail as the
// grid's context menu. The disabled first entry of pmPosNr serves as its title.
void TBaustellenlieferscheinForm::BuildPopups() {
  pmPosNr = new QMenu(this);
  pmPosNr->setObjectName(QStringLiteral("pmPosNr"));
  pmPosNr->addAction(QStringLiteral("Positionen umnummerieren"))->setEnabled(false);
  auto* from = new QWidget(pmPosNr);
  auto* fromLayout = new QHBoxLayout(from);
  fromLayout->setContentsMargins(6, 2, 6, 2);
  fromLayout->addWidget(new QLabel(QStringLiteral("Ab Positionsnr:"), from));
  dxBarAbPos = Field(from, "dxBarAbPos", 10);
  dxBarAbPos->setText(QStringLiteral("001"));
  dxBarAbPos->setToolTip(QStringLiteral("Positionsnummer eingeben und mit Enter bestätigen!"));
  fromLayout->addWidget(dxBarAbPos);
  auto* fromAction = new QWidgetAction(pmPosNr);
  fromAction->setDefaultWidget(from);
  pmPosNr->addAction(fromAction);
  // The menu closes first, so that RenumberClick and any message it shows do not run beneath an
  // open popup.
  connect(dxBarAbPos, &QLineEdit::returnPressed, this, [this] {
    pmPosNr->close();
    RenumberClick();
  });

  pmDetail = new QMenu(this);
  pmDetail->setObjectName(QStringLiteral("pmDetail"));
  Spalteneditor = pmDetail->addAction(QStringLiteral("Spalteneditor"));
  Spalteneditor->setCheckable(true);
  connect(Spalteneditor, &QAction::triggered, this, [this] { ToggleColumnEditor(); });
  pmDetail->addSeparator();
  Umnummerieren = pmDetail->addAction(QStringLiteral("Positionen umnummerieren"));
  connect(Umnummerieren, &QAction::triggered, this, [this] {
    if (!e_Liefnr->text().isEmpty()) ShowRenumberMenu();
  });
  LBPGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(LBPGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // The editor can have been closed since the menu was last open, so the check mark is taken
    // from its existence each time.
    Spalteneditor->setChecked(bool(columnEditor_));
    pmDetail->popup(LBPGrid->viewport()->mapToGlobal(at));
  });
  // A click on the header of the position number opens the renumbering, but only while a note's
  // positions are active.
  connect(LBPGrid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
    if (column == kPosnr && positionsActive_) ShowRenumberMenu();
  });
}

// The position is asked of the header, so the menu opens below the position number column wherever
// the user has moved it. The number is selected, so typing replaces it at once.
void TBaustellenlieferscheinForm::ShowRenumberMenu() {
  const QHeaderView* header = LBPGrid->horizontalHeader();
  pmPosNr->popup(
      header->mapToGlobal(QPoint(header->sectionViewportPosition(kPosnr), header->height())));
  dxBarAbPos->setFocus();
  dxBarAbPos->selectAll();
}

// Sets the flag SaveLayout waits for; without it the layout file is left alone.
void TBaustellenlieferscheinForm::ToggleColumnEditor() {
  layoutChanged_ = true;
  ToggleGridColumnBox(*LBPGrid, columnEditor_,
                      [this](int column, bool hidden) { HideColumn(column, hidden); });
}

// An empty result means there is no place for user settings; LoadLayout and SaveLayout then do
// nothing.
QString TBaustellenlieferscheinForm::LayoutFile() const {
  const QString dir = services_.Controll ? Controll().Environment().UserSettingsDir : QString();
  return dir.isEmpty() ? QString() : QDir(dir).filePath(kLayoutFile);
}

void TBaustellenlieferscheinForm::LoadLayout() {
  const QString file = LayoutFile();
  if (file.isEmpty()) return;
  // The current columns, all visible and in logical order, go in as rules and as the starting
  // layout.
  TGridColumnRules rules;
  TGridLayout layout;
  for (int c = 0; c < kColumns; ++c) {
    rules.push_back({kFields[c], LBPGrid->columnWidth(c), true, true});
    layout.columns.push_back({kFields[c], LBPGrid->columnWidth(c), true});
  }
  QString error;
  if (LoadGridLayout(file, kLayoutSection, rules, layout, &error) == GridLayoutLoad::kFailed) {
    Error(error);
    return;
  }
  // Columns are placed from left to right, so a move never disturbs those already placed. If the
  // file begins with Menge and Posnr, step 0 moves logical column 1 to the front, which pushes
  // Posnr to place 1, and step 1 finds it there already. Unknown field names are skipped. The
  // width is set before HideColumn, so that a hidden column's stored width reaches hiddenWidths_.
  QHeaderView* header = LBPGrid->horizontalHeader();
  for (int visual = 0; visual < int(layout.columns.size()); ++visual) {
    const int column = int(kFields.indexOf(layout.columns[size_t(visual)].field));
    if (column < 0) continue;
    header->moveSection(header->visualIndex(column), visual);
    LBPGrid->setColumnWidth(column, layout.columns[size_t(visual)].width);
    HideColumn(column, !layout.columns[size_t(visual)].visible);
  }
}

// Hiding an already hidden column must not store again: its width then reads as 0 and would
// replace the remembered one.
void TBaustellenlieferscheinForm::HideColumn(int column, bool hidden) {
  // A hidden column has no width of its own; the layout keeps the one it had.
  if (hidden && !LBPGrid->isColumnHidden(column))
    hiddenWidths_[size_t(column)] = LBPGrid->columnWidth(column);
  LBPGrid->setColumnHidden(column, hidden);
}

// Writes the columns in visual order, which is how LoadLayout restores it. After a failed write
// layoutChanged_ stays set, so a later call tries again.
void TBaustellenlieferscheinForm::SaveLayout() {
  const QString file = LayoutFile();
  if (file.isEmpty() || !layoutChanged_) return;
  TGridLayout layout;
  const QHeaderView* header = LBPGrid->horizontalHeader();
  for (int visual = 0; visual < header->count(); ++visual) {
    const int column = header->logicalIndex(visual);
    const bool hidden = LBPGrid->isColumnHidden(column);
    layout.columns.push_back({kFields[column],
                              hidden ? hiddenWidths_[size_t(column)] : LBPGrid->columnWidth(column),
                              !hidden});
  }
  // The grid is not grouped.
  QString error;
  if (SaveGridLayout(file, kLayoutSection, layout, &error))
    layoutChanged_ = false;
  else
    Error(error);
}

void TBaustellenlieferscheinForm::GrowHead(bool grown) {
  PanelKopf->setFixedHeight(grown ? kHeadHeightWithSubject : kHeadHeight);
  for (int i = 1; i < 5; ++i) Betr[i]->setVisible(grown);
}

// Frees the note's lock even when the window is destroyed without a close event; after closeEvent
// Release has nothing left to do.
TBaustellenlieferscheinForm::~TBaustellenlieferscheinForm() {
  Release();
}

void TBaustellenlieferscheinForm::Error(const QString& text) {
  CurrentMessageService().Show(MessageKind::Error, kCaption, text);
}

void TBaustellenlieferscheinForm::Information(const QString& text) {
  CurrentMessageService().Show(MessageKind::Information, kCaption, text);
}

// This is the date in the delivery date field, not necessarily the current day. The head and the
// positions filled from material both take it.
QString TBaustellenlieferscheinForm::Today() const {
  return dxDateEdit1->date().toString(QStringLiteral("dd.MM.yyyy"));
}

// ----- the head ----------------------------------------------------------------------------------

void TBaustellenlieferscheinForm::EnableBarItems(bool on) {
  // The two choosers exist only as callbacks, so without one the button stays off. The UGS import
  // can fall back on a file dialog and therefore needs none.
  dxB_Mat->setEnabled(on && bool(services_.ChooseMaterials));
  dXB_MatAufrag->setEnabled(on && bool(services_.ChooseProjectMaterial));
  dXB_UGSImport->setEnabled(on);
}

// Switching off also empties rows_ and the grid and disables the material buttons; switching on
// reads the positions of project_ and note_, so both must be set before. The material buttons are
// not enabled here: LoadHead does that afterwards.
void TBaustellenlieferscheinForm::SetPositionsActive(bool on) {
  positionsActive_ = on;
  for (QWidget* w : std::initializer_list<QWidget*>{LBPGrid, B_Einfuegen, B_Anfuegen, B_Loeschen})
    w->setEnabled(on);
  Umnummerieren->setEnabled(on);
  if (!on) {
    EnableBarItems(false);
    rows_.clear();
    filling_ = true;
    LBPGrid->setRowCount(0);
    filling_ = false;
  } else {
    RefreshGrid();
  }
}

// Pending head edits are saved and the lock released first, while project_ and note_ still name
// the old note. If no project is chosen or it cannot be used, the number controls go off again.
void TBaustellenlieferscheinForm::B_NeuClick() {
  if (!opened_) return;
  SBanlegen->setEnabled(false);
  tbutAutoNr->setEnabled(true);
  EnableBarItems(false);
  entered_ = false;
  if (headChanged_) SaveHead();
  Release();
  SetPositionsActive(false);
  e_Liefnr->clear();
  PanelKopf->setEnabled(true);
  const QString chosen = services_.ChooseProject ? services_.ChooseProject(this) : QString();
  if (!chosen.trimmed().isEmpty()) {
    e_Liefnr->setEnabled(true);
    // With note_ empty SaveHead does nothing, so the head of the new project cannot be written
    // into the previous note.
    note_.clear();
    if (ChooseProject(chosen.trimmed())) {
      e_Liefnr->setFocus();
      return;
    }
  }
  SetPositionsActive(false);
  SBanlegen->setEnabled(false);
  tbutAutoNr->setEnabled(false);
  e_Liefnr->setEnabled(false);
}

// Takes the head's preset from the project; nothing is written yet. Returns false with a message
// when the project is locked elsewhere or not found, and then head_ and project_ keep their
// values.
bool TBaustellenlieferscheinForm::ChooseProject(const QString& number) {
  projects_.Clear();
  projects_.SetIndexNumber(kProjectByKey);
  projects_.SetFieldValue("KEY", number.toStdString());
  // Read under the no-wait lock only to learn whether someone edits the project.
  const int16_t status = projects_.GetEqual(btrieve::op::kBiasSingleNoWait);
  if (status == st::kRecordLocked) {
    Error(QStringLiteral(
        "Das Projekt ist bereits in Bearbeitung.\r\nBitte wählen Sie ein anderes Projekt."));
    if (positionsActive_) SetPositionsActive(false);
    return false;
  }
  // The lock has answered its question once the read succeeds and is given back at once, so that
  // the project is not blocked while the note is entered.
  if (status == 0) projects_.Unlock();
  if (status != 0 || projects::fields::Trimmed(projects_, "KEY") != number.trimmed()) {
    Error(QStringLiteral("Das Projekt ") + number.trimmed() +
          QStringLiteral(" wurde nicht gefunden!"));
    return false;
  }
  head_ = purchase::HeadFromProject(projects_, QDate::currentDate().toString(u"dd.MM.yyyy"));
  project_ = head_.Kommnr;
  note_.clear();
  filling_ = true;
  dxDateEdit1->setDate(QDate::currentDate());
  filling_ = false;
  ShowHead(head_);
  e_KommNr->setText(project_);
  e_Liefnr->clear();
  e_Liefnr->setFocus();
  return true;
}

// Draws the next number and sends it through the same CreateDeliveryNote as a typed one. Where the
// firm table does not open or no number is drawn, the button is enabled again for another try.
void TBaustellenlieferscheinForm::tbutAutoNrClick() {
  SBanlegen->setEnabled(false);
  tbutAutoNr->setEnabled(false);
  entered_ = false;
  // The firm table is opened on the first draw, as a typed number needs none.
  if (!firm_.Active() && !Controll().OpenTable(kTableFirm, firm_)) {
    tbutAutoNr->setEnabled(true);
    return;
  }
  const purchase::TNoteNumberDraw draw = purchase::DrawDeliveryNoteNumber(firm_);
  if (draw.number.isEmpty()) {
    Information(purchase::NoteNumberDrawMessage(draw));
    tbutAutoNr->setEnabled(true);
    return;
  }
  e_Liefnr->setEnabled(false);
  CreateDeliveryNote(draw.number);
}

// The number controls go off before the insert, so a second click cannot start another one;
// CreateDeliveryNote enables the field and the draw button again when the number is not free.
void TBaustellenlieferscheinForm::SBanlegenClick() {
  SBanlegen->setEnabled(false);
  tbutAutoNr->setEnabled(false);
  e_Liefnr->setEnabled(false);
  CreateDeliveryNote(e_Liefnr->text());
}

// Needs a project and a number that is not blank, else it does nothing. A number that is not free
// brings a message and leaves the number field open for another; a locked note counts as
// information, other results as errors.
void TBaustellenlieferscheinForm::CreateDeliveryNote(const QString& typed) {
  const QString number = typed.trimmed();
  if (number.isEmpty() || project_.isEmpty()) return;
  const purchase::TNoteNumberCheck check = purchase::CheckNoteNumber(check_, lbh_, number);
  if (check.result != purchase::TNoteNumberCheck::Result::Free) {
    const QString text = purchase::NoteNumberCheckMessage(check, number, project_);
    if (check.result == purchase::TNoteNumberCheck::Result::NoteLocked)
      Information(text);
    else
      Error(text);
    SetPositionsActive(false);
    e_Liefnr->setEnabled(true);
    tbutAutoNr->setEnabled(true);
    return;
  }
  purchase::TDeliveryNoteHead head = HeadOfFields();
  // HeadOfFields takes the number from note_, which is set only after the insert below, so the new
  // number has to be put in here.
  head.Lieferscheinnr = number;
  // Empties the record buffer, so that no field of a note read earlier gets into the new record.
  lbh_.Clear();
  purchase::WriteHead(head, lbh_);
  if (const int16_t status = lbh_.Insert(); status != 0) {
    Error(QStringLiteral("Der Lieferschein %1 konnte nicht angelegt werden (Status %2).")
              .arg(number)
              .arg(status));
    return;
  }
  // Only a successful insert makes this the current note. The insert has already stored the
  // entered head, so headChanged_ is cleared, and OpenDeliveryNote reads the record back under the
  // lock.
  note_ = number;
  e_Liefnr->setText(number);
  headChanged_ = false;
  if (OpenDeliveryNote()) LBPGrid->setFocus();
}

// False means only that the note is in use elsewhere. True also comes back when no note is chosen
// or the read ended with another status, so held_, not the result, tells whether the note is open
// under our lock.
bool TBaustellenlieferscheinForm::OpenDeliveryNote() {
  if (project_.isEmpty() || note_.isEmpty()) return true;
  e_KommNr->setText(project_);
  e_Liefnr->setText(note_);
  const int16_t status = purchase::FindNote(lbh_, project_, note_, btrieve::op::kBiasSingleNoWait);
  if (status == st::kRecordLocked || status == 81) {
    Information(purchase::NoteInUseMessage(note_, project_));
    held_ = false;
    // Without the key SaveHead has no note to write to, so the head of a note held by someone else
    // is left untouched.
    project_.clear();
    note_.clear();
    SetPositionsActive(false);
    PanelKopf->setEnabled(false);
    return false;
  }
  if (status != 0) return true;
  held_ = true;
  LoadHead();
  PanelKopf->setEnabled(true);
  return true;
}

// The control numbers do not follow the screen: OvcSimpleField13 is the fourth address line and
// takes Postfach. HeadOfFields reads the same pairs back, so both must be changed together.
// setText sends no textEdited, so filling the head does not mark it as changed.
void TBaustellenlieferscheinForm::ShowHead(const purchase::TDeliveryNoteHead& h) {
  OvcSimpleField1->setText(h.Anrede);
  OvcSimpleField2->setText(h.Bezeichn);
  OvcSimpleField3->setText(h.Branche);
  OvcSimpleField13->setText(h.Postfach);
  OvcSimpleField4->setText(h.Strasse);
  OvcSimpleField5->setText(h.Ort);
  OvcSimpleField6->setText(h.U_Zchn);
  OvcSimpleField7->setText(h.I_Zchn);
  for (int i = 0; i < 5; ++i) Betr[i]->setText(h.Betr[i]);
}

// Works on the record OpenDeliveryNote has just read into lbh_.
void TBaustellenlieferscheinForm::LoadHead() {
  head_ = purchase::ReadHead(lbh_);
  filling_ = true;
  e_Liefnr->setText(head_.Lieferscheinnr);
  e_KommNr->setText(head_.Kommnr);
  project_ = head_.Kommnr;
  const QDate date = QDate::fromString(head_.Datum, QStringLiteral("dd.MM.yyyy"));
  if (date.isValid()) dxDateEdit1->setDate(date);
  filling_ = false;
  ShowHead(head_);
  // Comes after project_ is set, because it reads the positions by project_ and note_, and before
  // EnableBarItems, so that the material buttons open only on an active grid.
  SetPositionsActive(true);
  headChanged_ = false;
  RememberDeliveryNote();
  EnableBarItems(true);
}

// Starts from a copy of head_, so head fields without a control keep the values read from the note
// or the project. The key comes from project_ and note_, not from the number field.
purchase::TDeliveryNoteHead TBaustellenlieferscheinForm::HeadOfFields() const {
  purchase::TDeliveryNoteHead h = head_;
  h.Kommnr = project_;
  h.Lieferscheinnr = note_;
  h.Datum = Today();
  h.Anrede = OvcSimpleField1->text();
  h.Bezeichn = OvcSimpleField2->text();
  h.Branche = OvcSimpleField3->text();
  h.Postfach = OvcSimpleField13->text();
  h.Strasse = OvcSimpleField4->text();
  h.Ort = OvcSimpleField5->text();
  h.U_Zchn = OvcSimpleField6->text();
  h.I_Zchn = OvcSimpleField7->text();
  for (int i = 0; i < 5; ++i) h.Betr[i] = Betr[i]->text();
  return h;
}

// Does nothing without a current note. The record is found again first, because Update writes to
// the record the view stands on and lbh_ may have moved; the read asks for the lock only if we
// hold it already.
void TBaustellenlieferscheinForm::SaveHead() {
  if (project_.isEmpty() || note_.isEmpty()) return;
  const purchase::TDeliveryNoteHead head = HeadOfFields();
  int16_t status = purchase::FindNote(lbh_, project_, note_,
                                      held_ ? btrieve::op::kBiasSingleNoWait : uint16_t(0));
  if (status == 0) {
    purchase::WriteHead(head, lbh_);
    status = lbh_.Update();
  }
  if (status != 0) {
    Error(QStringLiteral("Der Lieferschein %1 konnte nicht gespeichert werden (Status %2).")
              .arg(note_)
              .arg(status));
    // headChanged_ and the lock stay as they were, so the edits still count as unsaved.
    return;
  }
  // A saved note is no longer locked. A caller that goes on working with it has to call
  // OpenDeliveryNote again, as B_AusgabeClick does.
  Release();
  RememberDeliveryNote();
  headChanged_ = false;
}

// held_ makes repeated calls harmless, so every path that leaves a note can call this without
// asking first.
void TBaustellenlieferscheinForm::Release() {
  if (!held_) return;
  lbh_.Unlock();
  held_ = false;
}

// Keeps the four latest notes in the values V1 to V4. When the list does not change, nothing is
// written. For a list shorter than four, value(i) gives empty strings, which overwrite old
// entries.
void TBaustellenlieferscheinForm::RememberDeliveryNote() {
  UserRegistry registry(kRecentKey);
  QStringList values;
  for (int i = 1; i <= 4; ++i) values << registry.ReadString(QStringLiteral("V%1").arg(i));
  const QStringList next = purchase::RememberRecent(values, project_, note_);
  if (next == values) return;
  for (int i = 0; i < 4; ++i) registry.WriteString(QStringLiteral("V%1").arg(i + 1), next.value(i));
  registry.Flush();
}

QStringList TBaustellenlieferscheinForm::RecentItems() const {
  const UserRegistry registry(kRecentKey);
  QStringList values;
  for (int i = 1; i <= 4; ++i) values << registry.ReadString(QStringLiteral("V%1").arg(i));
  return purchase::RecentItems(values);
}

// An entry that does not split into project and note is ignored.
void TBaustellenlieferscheinForm::OpenRecent(const QString& entry) {
  if (!opened_) return;
  SBanlegen->setEnabled(false);
  tbutAutoNr->setEnabled(false);
  const auto [project, note] = purchase::SplitRecentEntry(entry);
  if (project.isEmpty() || note.isEmpty()) return;
  // Has to happen before project_ and note_ change, since SaveHead writes to the note they name.
  if (headChanged_) SaveHead();
  Release();
  const QString oldProject = project_, oldNote = note_;
  project_ = project;
  note_ = note;
  // This read asks for no lock and only tests whether the note still exists; OpenDeliveryNote
  // takes the lock. If the note is gone, the old key is put back and the head is disabled.
  if (purchase::FindNote(lbh_, project_, note_) != 0) {
    Error(QStringLiteral("Baustellenlieferschein kann nicht geladen werden!"));
    project_ = oldProject;
    note_ = oldNote;
    PanelKopf->setEnabled(false);
    return;
  }
  OpenDeliveryNote();
}

// The current key is kept aside so that a cancelled choice can return to the same note. The head
// is saved and the lock released before the chooser opens.
void TBaustellenlieferscheinForm::B_BearbeitenClick() {
  if (!opened_) return;
  entered_ = false;
  SBanlegen->setEnabled(false);
  tbutAutoNr->setEnabled(false);
  e_Liefnr->setEnabled(false);
  const QString keptProject = project_, keptNote = note_;
  if (headChanged_) SaveHead();
  Release();
  PanelKopf->setEnabled(true);
  project_.clear();
  note_.clear();
  bool deleted = false;
  const auto chosen = services_.ChooseNote ? services_.ChooseNote(this, deleted) : std::nullopt;
  if (chosen) {
    project_ = chosen->first;
    note_ = chosen->second;
  } else {
    PanelKopf->setEnabled(false);
    // After a cancel the kept note comes back, unless the chooser reported a deletion and the note
    // is no longer found. In that case project_ and note_ stay empty, the grid is cleared and
    // OpenDeliveryNote below does nothing. When the kept note opens, it also enables the head
    // again.
    if (!deleted || purchase::FindNote(lbh_, keptProject, keptNote) == 0) {
      project_ = keptProject;
      note_ = keptNote;
    } else {
      SetPositionsActive(false);
    }
  }
  OpenDeliveryNote();
}

// SaveHead runs here even without head changes, so the stored record matches the fields before
// output. It gives up the lock, and OpenDeliveryNote takes it again. The positions are read once
// more afterwards, so that anything the output changed in them is shown.
void TBaustellenlieferscheinForm::B_AusgabeClick() {
  if (project_.isEmpty() || note_.isEmpty()) {
    Error(QStringLiteral("Projekt + Lieferschein auswählen!"));
    return;
  }
  SaveHead();
  OpenDeliveryNote();
  if (services_.Print) services_.Print(this, project_, note_);
  RefreshGrid();
}

// The column editor is deleted before SaveLayout, so it can no longer change the columns once they
// are written. Deleting a null editor does nothing.
void TBaustellenlieferscheinForm::closeEvent(QCloseEvent* event) {
  if (headChanged_) SaveHead();
  Release();
  delete columnEditor_;
  SaveLayout();
  event->accept();
}

// F7 in the number field stands for the draw button and is swallowed; it works only while that
// button is enabled. Focus events are passed on: the first subject line enlarges the head, the
// grid shrinks it, and other fields leave it alone, so the user can move through all five lines.
bool TBaustellenlieferscheinForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (watched == e_Liefnr && key == Qt::Key_F7 && tbutAutoNr->isEnabled()) {
      tbutAutoNrClick();
      return true;
    }
  }
  // The head makes room for the subject lines while they are entered.
  if (event->type() == QEvent::FocusIn && (watched == Betr[0] || watched == LBPGrid))
    GrowHead(watched == Betr[0]);
  return QWidget::eventFilter(watched, event);
}

// ----- the positions -----------------------------------------------------------------------------

std::vector<TDeliveryPosition> TBaustellenlieferscheinForm::Positions() {
  return purchase::NotePositions(lbp_, project_, note_);
}

int TBaustellenlieferscheinForm::CurrentRow() const {
  return LBPGrid->currentRow();
}

// Selects the quantity, as the position number in front of it cannot be edited in the grid.
void TBaustellenlieferscheinForm::SetCurrentRow(int row) {
  LBPGrid->setCurrentCell(row, kMenge);
}

// Reads the note's positions from the table and rebuilds the grid, with grid row r showing
// rows_[r]. The editing methods rely on this when they use the current row as an index into rows_.
void TBaustellenlieferscheinForm::RefreshGrid() {
  const int current = LBPGrid->currentRow();
  rows_ = positionsActive_ ? Positions() : std::vector<TDeliveryPosition>{};
  filling_ = true;
  LBPGrid->setRowCount(int(rows_.size()));
  for (int r = 0; r < int(rows_.size()); ++r) {
    const TDeliveryPosition& p = rows_[size_t(r)];
    const QString texts[kColumns] = {p.Posnr,
                                     Amount(p.Menge, 3),
                                     p.EM,
                                     p.PosBez1,
                                     p.PosBez2,
                                     Amount(p.Preis, 2),
                                     Amount(p.Gesamt, 2),
                                     p.BuchArt == u"1" ? p.LagerKeyL : QString(),
                                     p.BuchArt,
                                     p.BelegBezeichnung};
    for (int c = 0; c < kColumns; ++c) {
      auto* item = new QTableWidgetItem(texts[c]);
      Qt::ItemFlags flags = item->flags();
      // Position number and total are never typed, and the store can be edited only with booking
      // type "1"; with other types its stored key is not shown either.
      if (c == kPosnr || c == kGesamt || (c == kLager && p.BuchArt != u"1"))
        flags &= ~Qt::ItemIsEditable;
      item->setFlags(flags);
      if (c == kMenge || c == kPreis || c == kGesamt)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      LBPGrid->setItem(r, c, item);
    }
  }
  filling_ = false;
  // The cursor stays where it was as far as the rows allow: if row 4 was current and three rows
  // remain, it goes to row 2; with no current row (-1) it goes to row 0. The test for rows is
  // needed because clamp must not get an upper bound below the lower one.
  if (!rows_.empty()) SetCurrentRow(std::clamp(current, 0, int(rows_.size()) - 1));
}

// Changes a copy of the position, stores it and reads the grid again. After a failed write the
// grid therefore shows the stored values, not the typed ones. Texts are cut to a fixed length per
// column before they are stored.
void TBaustellenlieferscheinForm::CellEdited(int row, int column) {
  if (row < 0 || row >= int(rows_.size())) return;
  TDeliveryPosition p = rows_[size_t(row)];
  const QString text = LBPGrid->item(row, column)->text();
  switch (column) {
    case kMenge:
      p.Menge = ReadAmount(text);
      break;
    case kPreis:
      p.Preis = ReadAmount(text);
      break;
    case kEinheit:
      p.EM = text.left(5);
      break;
    case kBez1:
      p.PosBez1 = text.left(50);
      break;
    case kBez2:
      p.PosBez2 = text.left(50);
      break;
    case kLager:
      p.LagerKeyL = text.left(25);
      break;
    case kBuchArt:
      // Only "1" and "2" are kept, everything else becomes "0": "2x" gives "2", while "7" and an
      // empty cell give "0".
      p.BuchArt = text.left(1);
      if (p.BuchArt != u"1" && p.BuchArt != u"2") p.BuchArt = QStringLiteral("0");
      break;
    case kBeleg:
      p.BelegBezeichnung = text.left(30);
      break;
    default:
      return;
  }
  // A quantity of 3 at a price of 2.50 gives a total of 7.50. Edits in other columns leave the
  // total alone.
  if ((column == kMenge || column == kPreis) && p.Menge != 0) p.Gesamt = p.Preis * p.Menge;
  if (const int16_t status = purchase::UpdatePosition(lbp_, p); status != 0)
    Error(QStringLiteral("Die Position konnte nicht gespeichert werden (Status %1).").arg(status));
  RefreshGrid();
}

// Stores a new empty position and returns its grid row, or -1 when nothing was inserted.
// PlaceNewPosition works out the key and the number from the current row; without one it gets 0
// and an empty number.
int TBaustellenlieferscheinForm::InsertAt(TInsertMode mode) {
  if (!positionsActive_) return -1;
  const int current = LBPGrid->currentRow();
  const TDeliveryPosition* cur =
      current >= 0 && current < int(rows_.size()) ? &rows_[size_t(current)] : nullptr;
  const purchase::TInsertPlace place = purchase::PlaceNewPosition(
      lbp_, project_, note_, mode, cur ? cur->PosRecNo : 0, cur ? cur->Posnr : QString());
  if (place.key <= 0) return -1;
  TDeliveryPosition row;
  row.Auftragsnr = project_;
  row.Lieferscheinnr = note_;
  row.PosRecNo = place.key;
  row.Posnr = place.number;
  row.BuchArt = QStringLiteral("0");
  if (const int16_t status = purchase::InsertPosition(lbp_, row); status != 0) {
    Error(QStringLiteral("Die Position konnte nicht gespeichert werden (Status %1).").arg(status));
    return -1;
  }
  // PrepareTakeOverRow reads this mode to decide whether a blank current row may be reused.
  insertMode_ = mode;
  RefreshGrid();
  // The grid has been rebuilt, so the new row is looked up by its key instead of being worked out
  // from the old index.
  for (int r = 0; r < int(rows_.size()); ++r) {
    if (rows_[size_t(r)].PosRecNo == place.key) {
      SetCurrentRow(r);
      return r;
    }
  }
  return -1;
}

// With no row to insert before, the first position is appended.
int TBaustellenlieferscheinForm::InsertClick() {
  if (rows_.empty()) return AppendClick();
  return InsertAt(TInsertMode::Before);
}

// The last row is made current first, because InsertAt hands the current row to PlaceNewPosition
// as the neighbour.
int TBaustellenlieferscheinForm::AppendClick() {
  if (!rows_.empty()) SetCurrentRow(int(rows_.size()) - 1);
  return InsertAt(TInsertMode::Append);
}

void TBaustellenlieferscheinForm::DeleteCurrent() {
  const int row = LBPGrid->currentRow();
  if (row < 0 || row >= int(rows_.size())) return;
  if (const int16_t status = purchase::DeletePosition(lbp_, rows_[size_t(row)]); status != 0)
    Error(QStringLiteral("Die Position konnte nicht gelöscht werden (Status %1).").arg(status));
  RefreshGrid();
  // The cursor goes to the position that moved up into the gap, or to the new last one: after
  // deleting row 2 of rows 0 to 2 it stands on row 1.
  if (!rows_.empty()) SetCurrentRow(std::min(row, int(rows_.size()) - 1));
}

// A false result means the start number could not be used and ends with a message. An error status
// is reported too, but the grid is still read again, so that it shows the numbers now stored.
void TBaustellenlieferscheinForm::RenumberClick() {
  if (e_Liefnr->text().isEmpty() || !positionsActive_) return;
  int16_t status = 0;
  if (!purchase::RenumberAllPositions(lbp_, project_, note_, dxBarAbPos->text(), &status)) {
    Error(QStringLiteral("Positionsnummer vergeben."));
    return;
  }
  if (status != 0) Error(QStringLiteral("FEHLER beim Umnummerieren der nachfolgenden Positionen!"));
  RefreshGrid();
}

// Finds the row an article goes into: the current one if it is blank and was not made by an insert
// after another, else a new one behind the current. In an empty note the first article is appended
// and the mode set to After. TakeOver makes each filled row current, so articles A, B and C end up
// in that order.
int TBaustellenlieferscheinForm::PrepareTakeOverRow() {
  const int current = LBPGrid->currentRow();
  if (insertMode_ != TInsertMode::After && current >= 0 && current < int(rows_.size())) {
    const TDeliveryPosition& p = rows_[size_t(current)];
    if (p.Menge == 0 && p.EM.isEmpty() && p.PosBez1.isEmpty()) return current;
  }
  if (rows_.empty()) {
    const int row = InsertAt(TInsertMode::Append);
    insertMode_ = TInsertMode::After;
    return row;
  }
  return InsertAt(TInsertMode::After);
}

// Callers pass either an article number with position 0 or a record position with an empty
// article. With message false a missing article is only counted in notFound_, so that a series can
// report once at the end.
bool TBaustellenlieferscheinForm::FillRow(int row, const QString& article, uint32_t position,
                                          double quantity, bool message) {
  if (!purchase::FindMaterial(mat_, article, position)) {
    if (message)
      Error(QStringLiteral("Artikel nicht gefunden."));
    else
      ++notFound_;
    return false;
  }
  // Works on a copy: rows_ still holds the blank row when the update fails, and CancelRow depends
  // on that to recognise it.
  TDeliveryPosition p = rows_[size_t(row)];
  purchase::FillFromMaterial(mat_, quantity, Today(), Controll().Firm().Settings.Mit_PreisEinh, p);
  const int16_t status = purchase::UpdatePosition(lbp_, p);
  if (status != 0) {
    Error(QStringLiteral("Die Position konnte nicht gespeichert werden (Status %1).").arg(status));
    return false;
  }
  return true;
}

void TBaustellenlieferscheinForm::CancelRow(int row) {
  if (row < 0 || row >= int(rows_.size())) return;
  const TDeliveryPosition& p = rows_[size_t(row)];
  // Only a row the take-over made empty goes again.
  if (p.Menge == 0 && p.PosBez1.isEmpty() && p.PosKonto.isEmpty())
    purchase::DeletePosition(lbp_, p);
}

// Takes one article into the note: gets a row, fills it and, if that fails, removes the blank row
// again. True means the position was stored. The filled row becomes current, so the next article
// is inserted behind it.
bool TBaustellenlieferscheinForm::TakeOver(const QString& article, uint32_t position,
                                           double quantity, bool message) {
  if (!positionsActive_) return false;
  const int row = PrepareTakeOverRow();
  if (row < 0) return false;
  const bool taken = FillRow(row, article, position, quantity, message);
  if (!taken) CancelRow(row);
  RefreshGrid();
  if (taken) {
    for (int r = 0; r < int(rows_.size()); ++r)
      if (r == row) SetCurrentRow(r);
  }
  return taken;
}

void TBaustellenlieferscheinForm::dxB_MatClick() {
  if (!services_.ChooseMaterials) return;
  // Each chosen material comes in with quantity 1, and one that is not found is reported by its
  // own message.
  for (uint32_t position : services_.ChooseMaterials(this)) TakeOver({}, position, 1, true);
  RefreshGrid();
}

void TBaustellenlieferscheinForm::dXB_MatAufragClick() {
  if (!services_.ChooseProjectMaterial) return;
  notFound_ = 0;
  // The chooser calls back for each article it hands over, and each one is stored straight away.
  // Missing articles are only counted; the single warning below gives their number, worded for one
  // or for several.
  services_.ChooseProjectMaterial(this, project_, [this](double quantity, const QString& article) {
    TakeOver(article, 0, quantity, false);
  });
  if (notFound_ == 1)
    CurrentMessageService().Show(
        MessageKind::Warning, kCaption,
        QStringLiteral("1 Artikel konnte nicht übernommen werden,\rda dieser im Artikelstamm "
                       "nicht vorhanden ist."));
  else if (notFound_ > 1)
    CurrentMessageService().Show(
        MessageKind::Warning, kCaption,
        QStringLiteral("%1 Artikel konnten nicht übernommen werden,\rda diese im Artikelstamm "
                       "nicht vorhanden sind.")
            .arg(notFound_));
  RefreshGrid();
}

// Reads a UGS file and takes its articles over one by one. What was rejected or not taken is
// listed in a notice window, and at the end the user may have the file deleted.
void TBaustellenlieferscheinForm::ImportUgsFile() {
  if (!positionsActive_) return;
  const QString file =
      services_.ChooseUgsFile
          ? services_.ChooseUgsFile(this)
          : QFileDialog::getOpenFileName(this, QString(), QString(),
                                         QStringLiteral("UGS-Datei (*.ugs);;Alle Dateien (*)"));
  // No name means that the choice was cancelled.
  if (file.isEmpty()) return;
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) {
    Error(QStringLiteral("Die Datei %1 kann nicht gelesen werden.").arg(file));
    return;
  }
  const purchase::TUgsFile ugs = purchase::ReadUgs(in.readAll());
  // The file may be deleted at the end, and Windows does not delete a file that is still open.
  in.close();
  QStringList notice{QStringLiteral("UGS-Import aus Datei: ") + file.toLower()};
  notice << ugs.rejected;
  int taken = 0, missing = 0;
  for (const purchase::TUgsLine& line : ugs.articles) {
    notFound_ = 0;
    if (TakeOver(line.article, 0, line.quantity, false)) {
      ++taken;
    } else {
      ++missing;
      notice << QStringLiteral("- Artikel nicht in den Stammdaten vorhanden: ") + line.article;
    }
  }
  if (missing > 0 || !ugs.rejected.isEmpty()) {
    notice << QStringLiteral("UGS-Import beendet, es wurde(n) %1 von %2 Artikeln übernommen.")
                  .arg(taken)
                  .arg(ugs.read)
           << QStringLiteral("%1 Artikel nicht in den Stammdaten vorhanden").arg(missing);
    // The notice window is created on first need and reused by later imports, which is why its
    // text is cleared first. If nothing was rejected or missing it does not appear.
    if (!info_) info_ = new TInfo(this);
    info_->InfoBox->clear();
    for (const QString& line : notice) info_->InfoBox->append(line);
    info_->show();
  }
  // No is the default answer, so the file is deleted only after an explicit Yes.
  const MessageAnswer answer = CurrentMessageService().Ask(
      MessageKind::Information, kCaption,
      QStringLiteral("UGS -Import beendet!\rEs wurde(n) %1 von %2 Artikel übernommen.\r\rDatei %3 "
                     "löschen?")
          .arg(taken)
          .arg(ugs.read)
          .arg(file),
      MessageButtons::YesNo, MessageAnswer::No);
  if (answer == MessageAnswer::Yes) QFile::remove(file);
}
