/*
 * Lets the user import a delimited text file into one of the program's tables. Choosing a source
 * file reads one line of it and lists its columns; choosing the kind of data hands that table's
 * view to the field list; assigning joins the selected columns and field into one line of text in
 * the connection list. The import passes those texts, the check boxes and the opened views to a
 * run that works inside the click handler and calls back through RunHost. Because the run lets
 * events through, the abort button and closing the window work by asking it to stop. Presets save
 * and restore these settings, with loading_ holding back the reactions to the half-filled
 * controls.
 */
#include "import/forms/DatenImp.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include "ACFieldsDialog.h"
#include "Controll.h"
#include "GetFir_Para.h"
#include "Hinweis.h"
#include "MessageService.h"
#include "SystemUtils.h"
#include "VAccess.h"
#include "import/core/dataimport/Connections.h"
#include "import/core/dataimport/ImpPreset.h"
#include "import/core/dataimport/LongTextWrap.h"

using dataimp::TTarget;

namespace {

// OpenViews uses name twice: as the table name and, with "_imp" added, as the view's own name, so
// DEB_Table gets the view DEB_Table_imp.
struct ViewSpec {
  TableId table;
  const char* name;
};

// The targets' views and the two look-ups. The open items wait for their table's owner.
const ViewSpec kViews[] = {
    {kTableCustomer, "DEB_Table"},      {kTableSupplier, "KRE_Table"},
    {kTableStaff, "PER_Table"},         {kTableMaterial, "MAT_Table"},
    {kTableService, "LEI_Table"},       {kTableLongText, "LTX_Table"},
    {kTableSupplierPrice, "LIP_Table"}, {kTableOutsideService, "FRM_Table"},
    {kTableDevice, "GER_Table"},        {kTableCostBooking, "BEL_Table"},
    {kTableWageKind, "LHA_Table"},      {kTableProject, "FKT_Table"},
};

// Turns a filter into the form Qt's file dialog reads. "Text (*.txt)|*.txt;*.csv" splits into two
// parts: the text is cut at its bracket to "Text", the semicolon becomes a space, and the result
// is "Text (*.txt *.csv)". Several pairs are joined by ";;".
QString Flagged(const QString& filter) {
  // "Text|pattern|Text|pattern" as the platform's dialog takes it: "Text (pattern)".
  QStringList parts = filter.split(u'|');
  QStringList out;
  // Stepping in pairs and testing i + 1 drops a last text without a pattern; an empty filter has
  // just one part and gives an empty result.
  for (int i = 0; i + 1 < parts.size(); i += 2)
    out << parts[i].section(u'(', 0, 0).trimmed() + QStringLiteral(" (") +
               QString(parts[i + 1]).replace(u';', u' ') + u')';
  return out.join(QStringLiteral(";;"));
}

}  // namespace

// The window's side of a run.
class TDatenImp::RunHost : public dataimp::TDataImportHost {
 public:
  explicit RunHost(TDatenImp& form) : form_(form) {}

  void Progress(int value) override { form_.progress_->setValue(value); }
  // Delivers clicks and close requests while Run is still on the stack of WKTBB_ImportClick. A
  // handler that can come in here must therefore not destroy the window or the run;
  // WKTBBAbbruchClick and closeEvent just ask for the end.
  void LetEventsThrough() override { QApplication::processEvents(); }
  // Opens a separate look-up view besides the KRE_Table view kept in views_. The window owns it: a
  // further call replaces it, which ends the pointer given out before, and WKTBB_ImportClick drops
  // it after the run. The result is null without a controller or when the table cannot be opened.
  TVAccess* SupplierView() override {
    TForm_Controll* controll = form_.services_.Controll;
    if (!controll) return nullptr;
    form_.suppliers_ = std::make_unique<TVAccess>("KRE_Lookup");
    form_.suppliers_->SetTableName("KRE_Table");
    if (!controll->OpenTable(kTableSupplier, *form_.suppliers_)) form_.suppliers_.reset();
    return form_.suppliers_.get();
  }
  // Without a controller there are no firm settings, and 10 takes the place of LTInitSize.
  QStringList WrapLongText(const QString& text) override {
    const TForm_Controll* controll = form_.services_.Controll;
    return dataimp::WrapLongText(text, controll ? controll->Firm().Settings.LTInitSize : 10);
  }
  void Started() override { form_.abbruch_->show(); }
  // Replaces the hints of an earlier call, then shows the one info window that all runs share.
  void ShowHints(const QStringList& hints) override {
    form_.info_->InfoBox->clear();
    for (const QString& line : hints) form_.info_->InfoBox->append(line);
    form_.info_->show();
  }

 private:
  TDatenImp& form_;
};

TDatenImp::TDatenImp(TDatenImpServices services, QWidget* parent)
    : QMainWindow(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("DatenImp"));
  setWindowTitle(kCaption);
  setMinimumSize(600, 440);
  OpenViews();

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(4, 4, 4, 4);
  auto* header = new QLabel(kCaption, central);
  header->setObjectName(QStringLiteral("LabelTitel"));
  QFont big = header->font();
  big.setPointSize(big.pointSize() + 6);
  big.setBold(true);
  header->setFont(big);
  header->setStyleSheet(QStringLiteral("background: white; padding: 8px;"));
  layout->addWidget(header);

  auto* bar = new QHBoxLayout;
  importieren_ = new QPushButton(QStringLiteral("&Importieren"), central);
  importieren_->setObjectName(QStringLiteral("WKTBB_Import"));
  speichern_ = new QPushButton(QStringLiteral("&Speichern"), central);
  speichern_->setObjectName(QStringLiteral("WKTBB_Speichern"));
  abbruch_ = new QPushButton(QStringLiteral("&Abbruch"), central);
  abbruch_->setObjectName(QStringLiteral("WKTBBAbbruch"));
  beenden_ = new QPushButton(QStringLiteral("B&eenden"), central);
  beenden_->setObjectName(QStringLiteral("WKTBB_Beenden"));
  bar->addWidget(importieren_);
  bar->addWidget(speichern_);
  bar->addStretch(1);
  bar->addWidget(abbruch_);
  bar->addWidget(beenden_);
  layout->addLayout(bar);

  pages_ = new QTabWidget(central);
  pages_->setObjectName(QStringLiteral("PageControl1"));
  pages_->addTab(BuildParameterPage(), QStringLiteral("Übernahmeparameter"));
  pages_->addTab(BuildDataPage(), QStringLiteral("Datenansicht"));
  layout->addWidget(pages_, 1);
  progress_ = new QProgressBar(central);
  progress_->setObjectName(QStringLiteral("ProgressBar1"));
  progress_->setRange(0, 100);
  progress_->setValue(0);
  layout->addWidget(progress_);
  setCentralWidget(central);

  // Made once as a child of the window, so it goes with the window and its text stays readable
  // after a run until the next import clears it.
  info_ = new TInfo(this);
  info_->setWindowTitle(QStringLiteral("Hinweis"));

  connect(importieren_, &QPushButton::clicked, this, &TDatenImp::WKTBB_ImportClick);
  connect(speichern_, &QPushButton::clicked, this, &TDatenImp::WKTBB_SpeichernClick);
  connect(abbruch_, &QPushButton::clicked, this, &TDatenImp::WKTBBAbbruchClick);
  connect(beenden_, &QPushButton::clicked, this, &TDatenImp::WKTBB_BeendenClick);
  // Has to come last: it uses widgets from both pages, the button bar and the tab control, which
  // must exist by then.
  FormShow();
}

TDatenImp::~TDatenImp() {
  // The run works on the views: it ends before they go.
  if (run_) run_->Abort();
  // fields_ is a child widget and is deleted by the base class, after the members and with them
  // the views are gone. Detaching it here keeps it from holding a pointer to a destroyed view in
  // between.
  fields_->SetVAccess(nullptr);
}

// Enters a view for each row of kViews, even without a controller or when its table does not open.
// A view found in the map is therefore not necessarily open, which is why the import asks Active()
// before it uses the target.
void TDatenImp::OpenViews() {
  TForm_Controll* controll = services_.Controll;
  for (const ViewSpec& spec : kViews) {
    auto view = std::make_unique<TVAccess>(std::string(spec.name) + "_imp");
    view->SetTableName(spec.name);
    if (controll) controll->OpenTable(spec.table, *view);
    views_[spec.table] = std::move(view);
  }
}

// The pointer is borrowed from views_ and stays valid until the window is destroyed. It is null
// for a table that kViews does not name.
TVAccess* TDatenImp::View(TableId table) const {
  auto it = views_.find(table);
  return it == views_.end() ? nullptr : it->second.get();
}

// Creates the widgets with their start values first and connects the signals at the end, so that
// setting a start value does not already call ReadColumns on a half-built page.
QWidget* TDatenImp::BuildParameterPage() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);

  auto* source = new QGroupBox(QStringLiteral("Datenquelle"), page);
  auto* grid = new QGridLayout(source);
  datenquelle_ = new QLineEdit(source);
  datenquelle_->setObjectName(QStringLiteral("Datenquelle"));
  auto* suchen = new QPushButton(QStringLiteral("&Suchen"), source);
  suchen->setObjectName(QStringLiteral("SBSucheQuelle"));
  grid->addWidget(new QLabel(QStringLiteral("Datenquelle:"), source), 0, 0);
  grid->addWidget(datenquelle_, 0, 1, 1, 4);
  grid->addWidget(suchen, 0, 5);

  trennzeichen_ = new QComboBox(source);
  trennzeichen_->setObjectName(QStringLiteral("CBTrennzeichen"));
  trennzeichen_->setEditable(true);
  trennzeichen_->addItems({dataimp::kTab, ";", ",", "|"});
  // Index 1 is the semicolon. The box is editable, so its text can be something that is no
  // separator at all; Separator() decides that.
  trennzeichen_->setCurrentIndex(1);
  abZeile_ = new QSpinBox(source);
  abZeile_->setObjectName(QStringLiteral("AbZeile"));
  abZeile_->setRange(0, 9999);
  cb1Zeile_ = new QCheckBox(QStringLiteral("1. Zeile enthält Daten"), source);
  cb1Zeile_->setObjectName(QStringLiteral("CB1Zeile"));
  cbDosWin_ = new QCheckBox(QStringLiteral("Dos->Win Konvertierung "), source);
  cbDosWin_->setObjectName(QStringLiteral("CBDosWin"));
  cbAN_ = new QCheckBox(QStringLiteral("Alphanum. Werte in \""), source);
  cbAN_->setObjectName(QStringLiteral("CBAN"));
  grid->addWidget(new QLabel(QStringLiteral("Trennzeichen"), source), 1, 0);
  grid->addWidget(trennzeichen_, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("ab Zeile lesen"), source), 1, 2);
  grid->addWidget(abZeile_, 1, 3);
  grid->addWidget(cb1Zeile_, 2, 0, 1, 2);
  grid->addWidget(cbDosWin_, 2, 2, 1, 2);
  grid->addWidget(cbAN_, 2, 4, 1, 2);

  access_ = new QComboBox(source);
  access_->setObjectName(QStringLiteral("CBAccess"));
  // The row number is cast to TTarget in Target() and back in LoadPreset, so the items must stand
  // in the order of the enum's values.
  access_->addItems(dataimp::TargetItems());
  // The open items wait for their table's owner.
  if (auto* model = qobject_cast<QStandardItemModel*>(access_->model()))
    model->item(int(TTarget::OffenePosten))->setEnabled(false);
  // No kind of data is chosen at the start; Target() then has no value and the import refuses to
  // run.
  access_->setCurrentIndex(-1);
  cbLohn_ = new QCheckBox(QStringLiteral("Lohnpreis berechnen"), source);
  cbLohn_->setObjectName(QStringLiteral("CBLohn"));
  cbPflege_ = new QCheckBox(QStringLiteral("Datenpflege zulassen"), source);
  cbPflege_->setObjectName(QStringLiteral("CBPflege"));
  cbLKausSTD_ = new QCheckBox(QStringLiteral("Lohnkostenermittlung aus Stammdaten"), source);
  cbLKausSTD_->setObjectName(QStringLiteral("CB_LKausSTD"));
  cbGERausStam_ = new QCheckBox(QStringLiteral("Geräteermittlung aus Stammdaten"), source);
  cbGERausStam_->setObjectName(QStringLiteral("cb_GER_ausStam"));
  grid->addWidget(new QLabel(QStringLiteral("Datenart"), source), 3, 0);
  grid->addWidget(access_, 3, 1);
  grid->addWidget(cbLohn_, 3, 2, 1, 2);
  grid->addWidget(cbPflege_, 3, 4, 1, 2);
  grid->addWidget(cbLKausSTD_, 4, 0, 1, 3);
  grid->addWidget(cbGERausStam_, 4, 3, 1, 3);

  voreinstellung_ = new QLineEdit(source);
  voreinstellung_->setObjectName(QStringLiteral("Voreinstellung"));
  voreinstellung_->setReadOnly(true);
  auto* laden = new QPushButton(QStringLiteral("&Suchen / Laden"), source);
  laden->setObjectName(QStringLiteral("SBVoreinstellung"));
  grid->addWidget(new QLabel(QStringLiteral("Voreinstellung"), source), 5, 0);
  grid->addWidget(voreinstellung_, 5, 1, 1, 4);
  grid->addWidget(laden, 5, 5);
  layout->addWidget(source);

  auto* lists = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel(QStringLiteral("Quellspalten"), page));
  vonList_ = new QListWidget(page);
  vonList_->setObjectName(QStringLiteral("VonListBox"));
  vonList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  left->addWidget(vonList_);
  lists->addLayout(left, 1);

  auto* middle = new QWidget(page);
  middle->setObjectName(QStringLiteral("PanelFelder"));
  auto* middleLayout = new QVBoxLayout(middle);
  middleLayout->setContentsMargins(0, 0, 0, 0);
  fields_ = new TACFieldsDialog(middle);
  // Makes the dialog an ordinary child inside the panel instead of a window of its own. Its button
  // row is hidden because the page brings its own buttons.
  fields_->setWindowFlags(Qt::Widget);
  fields_->ButtonPanel()->hide();
  middleLayout->addWidget(fields_, 1);
  zuweisen_ = new QPushButton(QStringLiteral("Zuweisen >"), middle);
  zuweisen_->setObjectName(QStringLiteral("SBZuweisen"));
  loeschen_ = new QPushButton(QStringLiteral("<Löschen"), middle);
  loeschen_->setObjectName(QStringLiteral("SBLoeschen"));
  reihenfolge_ = new QPushButton(QStringLiteral("&Reihenfolge"), middle);
  reihenfolge_->setObjectName(QStringLiteral("SBReihenfolge"));
  middleLayout->addWidget(zuweisen_);
  middleLayout->addWidget(loeschen_);
  middleLayout->addWidget(reihenfolge_);
  lists->addWidget(middle, 1);

  auto* right = new QVBoxLayout;
  right->addWidget(new QLabel(QStringLiteral("Verbindungen"), page));
  writeList_ = new QListWidget(page);
  writeList_->setObjectName(QStringLiteral("WriteList"));
  right->addWidget(writeList_);
  konstantePanel_ = new QWidget(page);
  konstantePanel_->setObjectName(QStringLiteral("PanelKonstante"));
  auto* kLayout = new QGridLayout(konstantePanel_);
  kLayout->addWidget(new QLabel(kKonstanteHinweis, konstantePanel_), 0, 0, 1, 2);
  konstante_ = new QLineEdit(konstantePanel_);
  konstante_->setObjectName(QStringLiteral("Konstante"));
  konstante_->setMaxLength(dataimp::kMaxConstant);
  kLayout->addWidget(konstante_, 1, 0, 1, 2);
  auto* uebernehmen = new QPushButton(QStringLiteral("Übernehmen"), konstantePanel_);
  uebernehmen->setObjectName(QStringLiteral("SBUebernahme"));
  auto* kAbbruch = new QPushButton(QStringLiteral("Abbruch"), konstantePanel_);
  kAbbruch->setObjectName(QStringLiteral("SpBAbbruch"));
  kLayout->addWidget(uebernehmen, 2, 0);
  kLayout->addWidget(kAbbruch, 2, 1);
  right->addWidget(konstantePanel_);
  lists->addLayout(right, 2);
  layout->addLayout(lists, 1);

  connect(suchen, &QPushButton::clicked, this, &TDatenImp::SBSucheQuelleClick);
  connect(datenquelle_, &QLineEdit::textChanged, this, &TDatenImp::DatenquelleChange);
  // Comes for typed text as well as for a choice from the list, so the columns are split anew with
  // each edit of the separator.
  connect(trennzeichen_, &QComboBox::currentTextChanged, this, [this] { ReadColumns(); });
  // clicked is sent for the user's clicks and not for setChecked, so a preset can set these boxes
  // without rereading the file each time.
  connect(cbDosWin_, &QCheckBox::clicked, this, [this] { ReadColumns(); });
  connect(cbAN_, &QCheckBox::clicked, this, [this] { ReadColumns(); });
  // Waits until the number is entered completely; reacting to each value would read the file at
  // every digit.
  connect(abZeile_, &QSpinBox::editingFinished, this, [this] { ReadColumns(); });
  // activated reports the user's choice but not setCurrentIndex. LoadPreset therefore has to call
  // CBAccessChange itself.
  connect(access_, &QComboBox::activated, this, &TDatenImp::CBAccessChange);
  connect(laden, &QPushButton::clicked, this, &TDatenImp::SBVoreinstellungClick);
  connect(vonList_, &QListWidget::itemSelectionChanged, this, &TDatenImp::UpdateAssignButton);
  connect(fields_->ListBox(), &QListWidget::itemSelectionChanged, this,
          &TDatenImp::UpdateAssignButton);
  connect(zuweisen_, &QPushButton::clicked, this, &TDatenImp::SBZuweisenClick);
  connect(loeschen_, &QPushButton::clicked, this, &TDatenImp::SBLoeschenClick);
  connect(reihenfolge_, &QPushButton::clicked, this, &TDatenImp::SBReihenfolgeClick);
  connect(writeList_, &QListWidget::itemSelectionChanged, this, &TDatenImp::WriteListClick);
  connect(uebernehmen, &QPushButton::clicked, this, &TDatenImp::SBUebernahmeClick);
  // Return also raises editingFinished. By then the panel is hidden, so the handler below does not
  // cancel a second time.
  connect(konstante_, &QLineEdit::returnPressed, this, &TDatenImp::SBUebernahmeClick);
  connect(kAbbruch, &QPushButton::clicked, this, &TDatenImp::SpBAbbruchClick);
  // Leaving the value field for anything but the panel's buttons closes the panel.
  connect(konstante_, &QLineEdit::editingFinished, this, [this, uebernehmen, kAbbruch] {
    // The focus has already moved when editingFinished arrives, and a button's click comes later
    // still. Without the exception for uebernehmen, the pending connection would be cleared before
    // SBUebernahmeClick could fill in the value.
    QWidget* focus = QApplication::focusWidget();
    if (konstantePanel_->isVisible() && focus != uebernehmen && focus != kAbbruch &&
        focus != konstante_)
      SpBAbbruchClick();
  });
  return page;
}

QWidget* TDatenImp::BuildDataPage() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  memo_ = new QPlainTextEdit(page);
  memo_->setObjectName(QStringLiteral("Memo1"));
  memo_->setReadOnly(true);
  // Keeps each source line on one row, so that the rows of the view match the lines of the file.
  memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  layout->addWidget(memo_, 1);
  auto* all = new QPushButton(QStringLiteral("Daten kompl. lesen"), page);
  all->setObjectName(QStringLiteral("SBDatenlesen"));
  layout->addWidget(all, 0, Qt::AlignLeft);
  connect(all, &QPushButton::clicked, this, &TDatenImp::SBDatenlesenClick);
  return page;
}

// Brings the window into its start state: nothing assigned, no data page, no abort button, no
// constant asked for. Controls that depend on the kind of data stay off until CBAccessChange turns
// them on.
void TDatenImp::FormShow() {
  zuweisen_->setEnabled(false);
  loeschen_->setEnabled(false);
  reihenfolge_->setEnabled(false);
  cbLohn_->setEnabled(false);
  cbPflege_->hide();
  cbLKausSTD_->hide();
  cbGERausStam_->hide();
  pages_->setTabVisible(Datenansicht, false);
  abbruch_->hide();
  konstantePanel_->hide();
  changed_ = false;
  loading_ = false;
  pending_.clear();
  writeList_->clear();
  // These rates are kept in postCalc_ and go into each later run as read here, whereas
  // WKTBB_ImportClick reads the other firm values anew for every import.
  if (services_.Controll) postCalc_ = TGetFir_Para(*services_.Controll).GetPostCalcRates();
}

// Empty while nothing is chosen (index -1). The open items are a valid value here, so a caller
// that cannot handle them must exclude them itself, as the import does.
std::optional<TTarget> TDatenImp::Target() const {
  const int index = access_->currentIndex();
  if (index < 0 || index >= dataimp::kTargetCount) return std::nullopt;
  return TTarget(index);
}

// Without a valid separator the callers differ: ReadColumns offers the constant entry alone,
// GetColumn returns an empty text and the import stops with a message.
std::optional<QChar> TDatenImp::Separator() const {
  return dataimp::SeparatorFromText(trennzeichen_->currentText());
}

void TDatenImp::CBAccessChange(int index) {
  if (index < 0 || index >= dataimp::kTargetCount) return;
  const TTarget target = TTarget(index);
  // The connections name fields of the former table and would not fit the new one. Choosing the
  // same kind again clears them too. While a preset loads, the list already holds the preset's
  // connections and must stay.
  if (!loading_) writeList_->clear();
  cbLohn_->setEnabled(dataimp::OffersWagePrice(target));
  // A disabled box would otherwise keep its tick for a target that has no wage price.
  if (!dataimp::OffersWagePrice(target)) cbLohn_->setChecked(false);
  // The tick is taken back at every choice of target, and presets do not store it, so it has to be
  // set deliberately each time.
  cbPflege_->setChecked(false);
  cbPflege_->setVisible(dataimp::OffersPflege(target));
  cbLKausSTD_->setVisible(target == TTarget::Nachkalkulation);
  cbGERausStam_->setVisible(target == TTarget::Nachkalkulation);
  fields_->SetVAccess(View(dataimp::TargetTable(target)));
  fields_->FormShow();
  fields_->show();
  UpdateAssignButton();
  MarkChanged();
}

// Asks for a file through the injected chooser if there is one, else through Qt's dialogs. The
// chooser gets the filter in its "Text|pattern" form, Qt the converted one. The result is empty
// when the user cancels.
QString TDatenImp::Choose(const QString& title, const QString& folder, const QString& filter,
                          bool save) {
  QString path;
  if (services_.ChooseFile)
    path = services_.ChooseFile(this, title, folder, filter, save);
  else if (save)
    path = QFileDialog::getSaveFileName(this, title, folder, Flagged(filter));
  else
    path = QFileDialog::getOpenFileName(this, title, folder, Flagged(filter));
  // A file dialog can change the current folder of the whole process; it is set back before the
  // path is used, whether or not a file was chosen.
  RestoreFolder();
  return path;
}

// Falls back to the user's home folder when there is no controller or the firm's path is empty or
// no existing folder, so the dialog gets a usable start.
QString TDatenImp::PresetFolder() const {
  const QString folder = services_.Controll ? services_.Controll->GetFirmPath(10) : QString();
  return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

void TDatenImp::RestoreFolder() const {
  if (services_.Controll && !services_.Controll->Environment().RootDir.isEmpty())
    QDir::setCurrent(services_.Controll->Environment().RootDir);
}

void TDatenImp::SBSucheQuelleClick() {
  // Emptying the field first makes choosing the same file again count as a text change, which
  // rereads it. After a cancelled dialog the field stays empty.
  datenquelle_->clear();
  const QString path = Choose(QString(), QDir::homePath(), kSourceFilter, false);
  if (!path.isEmpty()) datenquelle_->setText(path);
}

void TDatenImp::DatenquelleChange() {
  MarkChanged();
  const QString path = datenquelle_->text().trimmed();
  // This also runs for each typed character. An unfinished path is passed over silently here,
  // whereas ReadColumns would report the missing file every time.
  if (path.isEmpty() || !QFileInfo(path).isFile()) return;
  ReadColumns();
  // LoadPreset fills the data page itself once all settings are in place.
  if (loading_) return;
  pages_->setTabVisible(Datenansicht, true);
  ShowData(false);
}

// Reads a single line of the source, splits it by the current settings and offers the parts as
// columns. It replaces the column list and with it the selection, but leaves the connections
// alone, since those are finished texts.
void TDatenImp::ReadColumns() {
  if (loading_) return;
  const QString path = datenquelle_->text().trimmed();
  if (path.isEmpty()) return;
  QFile file(path);
  if (!QFileInfo(path).isFile()) {
    CurrentMessageService().Show(MessageKind::Information, kCaption,
                                 dataimp::TDataImportRun::kNichtGefunden);
    return;
  }
  const std::optional<QChar> separator = Separator();
  // The constant entry comes first and does not depend on the file, so a constant can be assigned
  // even when the file does not open or the separator is invalid.
  QStringList list{dataimp::kConstantEntry};
  // Errors while reading are swallowed: the list shows what was read.
  if (separator && file.open(QIODevice::ReadOnly)) {
    // Values 0 and 1 skip nothing; 3 reads three lines away, so the fourth supplies the columns.
    // The end of the file stops the skipping early.
    for (int i = abZeile_->value() >= 2 ? abZeile_->value() : 0; i > 0 && !file.atEnd(); --i)
      file.readLine();
    // readLine keeps the line end. It is cut off, both "\n" and "\r\n", so that it does not become
    // part of the last column.
    QByteArray bytes = file.readLine();
    while (bytes.endsWith('\n') || bytes.endsWith('\r')) bytes.chop(1);
    list = dataimp::ColumnList(dataimp::DecodeSourceLine(bytes, cbDosWin_->isChecked()), *separator,
                               cbAN_->isChecked());
  }
  vonList_->clear();
  vonList_->addItems(list);
  changed_ = false;
  UpdateAssignButton();
}

// Shows the source as text: the first kShortViewLines lines, or the whole file when all is set. An
// unreadable file leaves the page empty without a message.
void TDatenImp::ShowData(bool all) {
  memo_->clear();
  const QString path = datenquelle_->text().trimmed();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return;
  // The test takes the size of the whole file, for the short view as well.
  if (!HasFreeMemory(file.size())) {
    CurrentMessageService().Show(MessageKind::Information, kCaption, kSpeicherFehlt);
    return;
  }
  QStringList lines;
  int value = 0;
  while (!file.atEnd() && (all || lines.size() < kShortViewLines)) {
    QByteArray bytes = file.readLine();
    while (bytes.endsWith('\n') || bytes.endsWith('\r')) bytes.chop(1);
    lines << dataimp::DecodeSourceLine(bytes, cbDosWin_->isChecked());
    // The number of lines is not known beforehand, so the bar shows movement and not a share. The
    // value runs from 0 to 100 and starts over: after 1000 lines it stands at 91, after 2000 at
    // 81.
    value = value >= 100 ? 0 : value + 1;
    if (lines.size() % 1000 == 0) progress_->setValue(value);
  }
  memo_->setPlainText(lines.join(u'\n'));
  progress_->setValue(0);
}

void TDatenImp::SBDatenlesenClick() {
  ShowData(true);
}

QString TDatenImp::GetColumn(const QString& line, int n) const {
  const std::optional<QChar> separator = Separator();
  return separator ? dataimp::GetColumn(line, n, *separator, cbAN_->isChecked()) : QString();
}

void TDatenImp::UpdateAssignButton() {
  const QListWidgetItem* field = fields_->ListBox()->currentItem();
  // An item can be current without being selected, so both are tested. The text "Keine Datenbank"
  // is an entry of the list that names no field.
  const bool fieldChosen = field && field->isSelected() && Target() &&
                           field->text() != QStringLiteral("Keine Datenbank");
  zuweisen_->setEnabled(fieldChosen && !vonList_->selectedItems().isEmpty() && !Running());
}

void TDatenImp::SBZuweisenClick() {
  const QListWidgetItem* field = fields_->ListBox()->currentItem();
  if (!field) return;
  QStringList entries;
  // Goes through the rows instead of using selectedItems(), whose order is not guaranteed. The
  // parts are thus joined in column order, which SBReihenfolgeClick can change afterwards.
  for (int i = 0; i < vonList_->count(); ++i)
    if (vonList_->item(i)->isSelected()) entries << vonList_->item(i)->text();
  if (entries.isEmpty()) return;
  MarkChanged();
  AddConnection(dataimp::BuildConnection(entries, field->text()));
}

// A connection with a constant is not finished yet: it waits in pending_ while the panel asks for
// the value. SBUebernahmeClick then adds it to the list, and SpBAbbruchClick discards it. Any
// other connection goes into the list at once.
void TDatenImp::AddConnection(const QString& pending) {
  if (dataimp::NeedsConstant(pending)) {
    pending_ = pending;
    konstante_->clear();
    konstantePanel_->show();
    konstante_->setFocus();
    return;
  }
  writeList_->addItem(pending);
}

void TDatenImp::SBUebernahmeClick() {
  // A hidden panel means that nothing is waiting in pending_, and an empty connection must not be
  // added.
  if (!konstantePanel_->isVisible()) return;
  writeList_->addItem(dataimp::FillConstant(pending_, konstante_->text()));
  pending_.clear();
  konstantePanel_->hide();
  MarkChanged();
}

void TDatenImp::SpBAbbruchClick() {
  pending_.clear();
  konstantePanel_->hide();
}

void TDatenImp::SBLoeschenClick() {
  const int row = writeList_->currentRow();
  if (row < 0 || !writeList_->currentItem()->isSelected()) return;
  // takeItem hands the item over to the caller, so it has to be deleted here.
  delete writeList_->takeItem(row);
  MarkChanged();
  // Another row may be current now, or none, and the two buttons must follow that.
  WriteListClick();
}

void TDatenImp::SBReihenfolgeClick() {
  QListWidgetItem* item = writeList_->currentItem();
  if (!item) return;
  // Changes the text in place, so the connection keeps its position in the list.
  item->setText(dataimp::RotateParts(item->text()));
  MarkChanged();
}

void TDatenImp::WriteListClick() {
  const QListWidgetItem* item = writeList_->currentItem();
  const bool selected = item && item->isSelected();
  loeschen_->setEnabled(selected);
  reihenfolge_->setEnabled(selected && dataimp::CanRotate(item->text()));
}

// The list widget is the only store of the connections; their texts go in list order into the run
// and into the preset.
QStringList TDatenImp::Connections() const {
  QStringList list;
  for (int i = 0; i < writeList_->count(); ++i) list << writeList_->item(i)->text();
  return list;
}

void TDatenImp::SBVoreinstellungClick() {
  const QString folder = PresetFolder();
  const QString path = Choose(QString(), folder, kPresetFilter, false);
  if (path.isEmpty()) {
    voreinstellung_->setText(folder);
    return;
  }
  LoadPreset(path);
}

// Reads and checks the whole file before touching a control, so an unreadable preset leaves the
// window as it was. An unknown kind of data is reported, but the other settings are still loaded
// and the previous choice of target remains.
bool TDatenImp::LoadPreset(const QString& path) {
  QFile file(path);
  dataimp::TImpPreset preset;
  if (!file.open(QIODevice::ReadOnly) ||
      dataimp::ReadImpPreset(file.readAll(), preset) != dataimp::TImpReadResult::Read) {
    CurrentMessageService().Show(MessageKind::Error, kCaption,
                                 QStringLiteral("Die Voreinstellung >%1< kann nicht gelesen "
                                                "werden!")
                                     .arg(path));
    return false;
  }
  voreinstellung_->setText(path);
  // From here on, the signals sent by the setters must neither read the source nor clear the
  // connections filled in next.
  loading_ = true;
  writeList_->clear();
  writeList_->addItems(preset.connections);
  const std::optional<TTarget> target = dataimp::TargetFromText(preset.target);
  if (target && *target != TTarget::OffenePosten)
    access_->setCurrentIndex(int(*target));
  else
    CurrentMessageService().Show(MessageKind::Error, kCaption, kDatenartFalsch);
  datenquelle_->setText(preset.source);
  trennzeichen_->setCurrentText(preset.separator);
  abZeile_->setValue(preset.skipLines);
  cb1Zeile_->setChecked(preset.firstLineData);
  cbDosWin_->setChecked(preset.dosWin);
  cbAN_->setChecked(preset.quoted);
  // Has to run while loading_ is still set, or it would clear the connections, and before the
  // boxes below, since it unticks cbLohn_ and decides whether that box is enabled.
  CBAccessChange(access_->currentIndex());
  cbLohn_->setChecked(preset.computeWage && cbLohn_->isEnabled());
  cbLKausSTD_->setChecked(preset.wageFromMaster);
  cbGERausStam_->setChecked(preset.deviceFromMaster);
  loading_ = false;
  // Reads the columns once, with all settings in place. With loading_ still set it would return at
  // once.
  ReadColumns();
  if (QFileInfo(preset.source).isFile()) {
    pages_->setTabVisible(Datenansicht, true);
    ShowData(false);
  }
  // Setting the controls above has marked the window as changed, although it now matches the file.
  changed_ = false;
  return true;
}

// The target is stored by its text, which LoadPreset looks up again with TargetFromText. The box
// for cbPflege_ is left out.
bool TDatenImp::SavePreset(const QString& path) {
  dataimp::TImpPreset preset;
  preset.target = access_->currentText();
  preset.source = datenquelle_->text();
  preset.separator = trennzeichen_->currentText();
  preset.skipLines = abZeile_->value();
  preset.firstLineData = cb1Zeile_->isChecked();
  preset.dosWin = cbDosWin_->isChecked();
  preset.quoted = cbAN_->isChecked();
  preset.computeWage = cbLohn_->isChecked();
  preset.wageFromMaster = cbLKausSTD_->isChecked();
  preset.deviceFromMaster = cbGERausStam_->isChecked();
  preset.connections = Connections();
  // Written aside and renamed, so that a failed write leaves the old preset whole.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(dataimp::WriteImpPreset(preset)) < 0 ||
      !file.commit()) {
    CurrentMessageService().Show(MessageKind::Error, kCaption,
                                 QStringLiteral("Die Voreinstellung >%1< kann nicht gespeichert "
                                                "werden!")
                                     .arg(path));
    return false;
  }
  voreinstellung_->setText(path);
  changed_ = false;
  return true;
}

void TDatenImp::WKTBB_SpeichernClick() {
  QString path =
      Choose(QStringLiteral("Voreinstellungen speichern!"), PresetFolder(), kPresetFilter, true);
  if (path.isEmpty()) return;
  // "Kunden" becomes "Kunden.IMP", while a name that already has an ending, such as "Kunden.txt",
  // is kept.
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".IMP");
  SavePreset(path);
}

void TDatenImp::WKTBB_BeendenClick() {
  if (changed_ &&
      CurrentMessageService().Ask(MessageKind::Information, kCaption, kGeaendert,
                                  MessageButtons::YesNo, MessageAnswer::Yes) == MessageAnswer::Yes)
    WKTBB_SpeichernClick();
  // The question is settled whichever way it was answered. If a run is still working, closeEvent
  // puts off the closing that follows.
  changed_ = false;
  close();
}

dataimp::TDataImportOptions TDatenImp::Options() const {
  dataimp::TDataImportOptions options;
  options.source = datenquelle_->text().trimmed();
  // The semicolon is just a stand-by value: the import has already refused a missing separator
  // before it calls this.
  options.separator = Separator().value_or(u';');
  options.skipLines = abZeile_->value();
  options.firstLineData = cb1Zeile_->isChecked();
  options.dosWin = cbDosWin_->isChecked();
  options.quoted = cbAN_->isChecked();
  const std::optional<TTarget> target = Target();
  // The target is tested again because a hidden box keeps its tick. If cbLKausSTD_ is ticked for
  // Nachkalkulation and another kind is chosen afterwards, the box disappears but stays ticked,
  // and must not count.
  options.computeWage = cbLohn_->isChecked() && target && dataimp::OffersWagePrice(*target);
  options.pflege = cbPflege_->isChecked() && target && dataimp::OffersPflege(*target);
  options.wageFromMaster = cbLKausSTD_->isChecked() && target == TTarget::Nachkalkulation;
  options.deviceFromMaster = cbGERausStam_->isChecked() && target == TTarget::Nachkalkulation;
  return options;
}

// Checks the target, the separator and the open table before anything is locked, then runs the
// import in this call. Run() returns when the import has ended or was aborted, and the lines after
// it undo the locking in both cases.
void TDatenImp::WKTBB_ImportClick() {
  if (Running()) return;
  MessageService& messages = CurrentMessageService();
  const std::optional<TTarget> target = Target();
  if (!target || *target == TTarget::OffenePosten) {
    messages.Show(MessageKind::Error, kCaption, kDatenartFalsch);
    return;
  }
  if (!Separator()) {
    messages.Show(MessageKind::Error, kCaption,
                  QStringLiteral("Das Trennzeichen muss ein Zeichen oder \"TAB\" sein!"));
    return;
  }
  TVAccess* view = View(dataimp::TargetTable(*target));
  if (!view || !view->Active()) {
    messages.Show(MessageKind::Error, kCaption,
                  QStringLiteral("Die Datei der Datenart \"%1\" ist nicht geöffnet!")
                      .arg(dataimp::TargetText(*target)));
    return;
  }
  dataimp::TDataImportViews views;
  views.target = view;
  views.staff = View(kTableStaff);
  views.wageKinds = View(kTableWageKind);
  views.projects = View(kTableProject);
  views.devices = View(kTableDevice);
  dataimp::TDataImportFirm firm;
  // Declared outside the block because bmLohn keeps a plain pointer to it, which has to stay valid
  // until the run has finished.
  std::unique_ptr<TGetFir_Para> parameters;
  if (services_.Controll) {
    parameters = std::make_unique<TGetFir_Para>(*services_.Controll);
    firm.ekto2 = parameters->GetEkto2();
    firm.anschrift12 = services_.Controll->Firm().Settings.Anschrift_1_2;
    firm.bmLohn = [p = parameters.get()] { return p->CalcBMLohn(); };
  }
  firm.postCalc = postCalc_;

  RunHost host(*this);
  dataimp::TDataImportRun run(*target, Options(), Connections(), views, firm, host, messages);
  // run_ points to a local object and tells the other handlers that a run is working. It must be
  // reset as soon as Run() returns, before anything can call close().
  run_ = &run;
  info_->InfoBox->clear();
  // Events arrive during the run, so these buttons are locked against a second import or a save in
  // the middle of it.
  importieren_->setEnabled(false);
  speichern_->setEnabled(false);
  zuweisen_->setEnabled(false);
  run.Run();
  run_ = nullptr;
  // The look-up view served this run alone; SupplierView opens a new one when the next run asks
  // for it.
  suppliers_.reset();
  abbruch_->hide();
  importieren_->setEnabled(true);
  speichern_->setEnabled(true);
  UpdateAssignButton();
  RestoreFolder();
  // Carries out the closing that closeEvent put off. run_ is null by now, so this time the window
  // accepts it.
  if (closeAfterRun_) close();
}

void TDatenImp::WKTBBAbbruchClick() {
  if (run_) run_->Abort();
}

void TDatenImp::closeEvent(QCloseEvent* event) {
  if (run_) {
    // The run ends at its next step; the window closes after it.
    run_->Abort();
    closeAfterRun_ = true;
    // Closing is refused for now because the run's host and views belong to this window and are
    // still in use further up the call stack.
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}
