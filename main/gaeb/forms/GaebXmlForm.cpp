/*
 * Takes a GAEB XML file over into a new project and lets the user correct the result.
 * PrepareImport fills the project buffer through the head-data dialog and shows the options,
 * UebernahmeStartClick asks for the file, and TakeOverFile lets the reader load it and an import
 * object write the rows. Afterwards a click in the tree loads a position into the detail fields,
 * and StoreDetailFields writes changed fields back. detailRecord_ links the two: it holds the
 * record the fields belong to, and 0 means edits have no target.
 */
#include "gaeb/forms/GaebXmlForm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItem>
#include <QTextDocument>
#include <QToolBar>
#include <QVBoxLayout>

#include "Controll.h"
#include "ControllKeys.h"
#include "GetFir_Para.h"
#include "VAccess.h"
#include "WKRichEdit.h"
#include "projectdata/core/ChainRecords.h"
#include "projectdata/core/EditorState.h"
#include "projectdata/core/FieldReads.h"

using gaeb::xml::ImportOptions;
using projects::fields::Real;
using projects::fields::Text;
using projects::fields::Trimmed;

namespace {

// The buttons that depend on the opened views and on HeadData. The close button is missing here
// because it must stay usable when the views do not open.
const char* const kToolbar[] = {"TButtonImp83", "TButtonImp86"};

}  // namespace

// The base is initialised before services_, so its arguments are read from services while it is
// still whole; the move comes after.
TGaebXML_Form::TGaebXML_Form(TGaebFormServices services, QWidget* parent)
    : TGaebExchangeFrame(services.Controll ? &services.Controll->Messages() : nullptr, kCaption,
                         services.Dialogs, parent),
      services_(std::move(services)) {
  setObjectName(kWindowName);
  state_.OutputLevel = 1;
  state_.CurrencyMode = gaeb::kCurrencyAsIs;
  AddToolButton(QStringLiteral("TButtonImp83"), QStringLiteral("Import 81/83"),
                QStringLiteral("Angebotsanforderung 83"), [this] {
                  ShowExchangeKind(QStringLiteral("Angebotsanforderung"));
                  PrepareImport(gaeb::kImport8183);
                });
  AddToolButton(QStringLiteral("TButtonImp86"), QStringLiteral("Import 86"),
                QStringLiteral("Auftragserteilung 86"), [this] {
                  ShowExchangeKind(QStringLiteral("Auftragserteilung"));
                  PrepareImport(gaeb::kImport86);
                });
  AddCloseButton([this] {
    // Stored before close(). closeEvent stores as well, for the other ways of closing, and then
    // finds DetailEdited already cleared.
    StoreDetailFields();
    close();
  });
  BuildImportPanel();
  Button(QStringLiteral("NotizButtonDEB"))->setToolTip(QStringLiteral("Notiz aufrufen!"));
  AddStatusLine(kReady);
  ShowPage(Projektinfo);
  setMinimumSize(585, 525);
  resize(640, 580);
}

TGaebXML_Form::~TGaebXML_Form() = default;

// The object names matter: the boxes and the start button are looked up by them later, so a name
// changed here must be changed at its lookups too.
void TGaebXML_Form::BuildImportPanel() {
  QWidget* panel =
      AddParameterPanel(QStringLiteral("PanelEinPara"), QStringLiteral("Übernahmeparameter"));
  AddOption(panel, QStringLiteral("CBHinweistexte"), QStringLiteral("Hinweistexte übernehmen"),
            true);
  QCheckBox* prices =
      AddOption(panel, QStringLiteral("CBPreis"), QStringLiteral("Preise übernehmen"), true);
  AddPriceKinds(panel, prices);
  AddOption(panel, QStringLiteral("CBPunkte"), QStringLiteral("Punkte verwenden"), true);
  AddFixedQuantity(panel);
  AddOption(panel, QStringLiteral("cbxLangInKurztext"),
            QStringLiteral("Lang- in Kurztext übernehmen"), false);
  AddOption(panel, QStringLiteral("CBKiLEin"), QStringLiteral("Kurz- in Langtext übernehmen"),
            false);
  AddOption(panel, QStringLiteral("cbxUseRTFText"), QStringLiteral("RTF-Formatierung übernehmen"),
            false);
  AddOption(panel, QStringLiteral("CBDosWin"), QStringLiteral("Nach Windows konvertieren"), true);
  auto* start = new QPushButton(QStringLiteral("Übernahme starten"), panel);
  start->setObjectName(QStringLiteral("SBUebernahme"));
  panel->layout()->addWidget(start);
  connect(start, &QPushButton::clicked, this, [this] {
    if (!Busy()) UebernahmeStartClick();
  });
  auto* panel7 = new QWidget(panel);
  panel7->setObjectName(QStringLiteral("Panel7"));
  auto* row = new QHBoxLayout(panel7);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(new QLabel(QStringLiteral("Version 3.1"), panel7));
  row->addWidget(new QLabel(QStringLiteral("GAEBXML"), panel7));
  panel->layout()->addWidget(panel7);
  static_cast<QVBoxLayout*>(panel->layout())->addStretch(1);
}

// Without Controll the views are not even tried. The buttons are updated in both cases, so a
// failed opening leaves the import buttons disabled.
bool TGaebXML_Form::InitTables() {
  opened_ = services_.Controll && tables_.Open(*services_.Controll);
  UpdateButtons();
  return opened_;
}

void TGaebXML_Form::UpdateButtons() {
  for (const char* name : kToolbar)
    if (QPushButton* b = Button(QString::fromLatin1(name)))
      b->setEnabled(opened_ && bool(services_.HeadData));
}

// Switching on goes through UpdateButtons instead of enabling everything, so an import button that
// lacks its views or HeadData stays disabled after a run.
void TGaebXML_Form::EnableToolbarButtons(bool on) {
  if (on) {
    UpdateButtons();
    Button(QStringLiteral("TButtonBeenden"))->setEnabled(true);
    return;
  }
  for (const char* name : kToolbar) Button(QString::fromLatin1(name))->setEnabled(false);
  Button(QStringLiteral("TButtonBeenden"))->setEnabled(false);
}

void TGaebXML_Form::PrepareImport(int dataKind) {
  if (!opened_ || !services_.HeadData || Busy()) return;
  ShowStatus(QStringLiteral("Importieren gewählt"));
  // Must come before detailRecord_ is reset below; afterwards the pending edits would have no
  // record to go to and would be dropped.
  StoreDetailFields();
  state_.StopReading = false;
  tables_.fkt.Clear();
  ClearReview();
  state_.TreePositions.clear();
  ShowPage(Projektinfo);
  ClearEntryFields();
  detailRecord_ = 0;
  const bool confirmed = services_.HeadData(this, tables_.fkt);
  findChild<QLineEdit*>(QStringLiteral("EintragMenge"))->setText(QStringLiteral("0"));
  QWidget* panel = Panel(QStringLiteral("PanelEinPara"));
  if (!confirmed) {
    // The buffer is cleared: nothing may be inserted from it.
    state_.ProjectNo.clear();
    panel->hide();
    return;
  }
  // The dialog has filled the fkt buffer without storing a record. The number taken from it, cut
  // to ten characters, is what UebernahmeStartClick tests before it starts; an empty one starts
  // nothing.
  state_.ProjectNo = Text(tables_.fkt, "KEY").left(10);
  state_.DataKind = uint8_t(dataKind);
  ShowProjectHeadOf(tables_.fkt);
  state_.CurrentChainPos = 0;
  panel->show();
  findChild<QPushButton*>(QStringLiteral("SBUebernahme"))
      ->setText(QStringLiteral("&Übernahme starten"));
  ToolBar()->setFocus();
}

ImportOptions TGaebXML_Form::ReadOptions() const {
  ImportOptions o;
  // Assigns the shared panel values to the base part of the options; the RTF choice, which that
  // base part does not cover, is added after it.
  static_cast<gaeb::da2000::ReaderOptions&>(o) = ReadImportPanel();
  o.rtfFormat = Option(QStringLiteral("cbxUseRTFText"))->isChecked();
  return o;
}

// Runs one prepared import. The parameter panel is hidden at the start, also when the file dialog
// is then cancelled, so another attempt goes through PrepareImport again.
void TGaebXML_Form::UebernahmeStartClick() {
  if (!opened_ || Busy() || state_.ProjectNo.isEmpty()) return;
  EnableToolbarButtons(false);
  Panel(QStringLiteral("PanelEinPara"))->hide();
  findChild<QPushButton*>(QStringLiteral("SBUebernahme"))
      ->setText(QStringLiteral("Übernahme starten"));
  const QString& filter = state_.DataKind == gaeb::kImport86 ? kFilter86 : kFilter8183;
  const QString folder = services_.Controll ? services_.Controll->GetFirmPath(10) : QString();
  const QString file = ChooseOpenFile(folder, filter, QString());
  if (file.isEmpty())
    state_.StopReading = true;
  else
    TakeOverFile(file);
  // Reached with and without a chosen file, so the working folder is the root folder again after
  // the file dialog in either case.
  if (services_.Controll && !services_.Controll->Environment().RootDir.isEmpty())
    QDir::setCurrent(services_.Controll->Environment().RootDir);
  ToolBar()->setFocus();
  EnableToolbarButtons(true);
}

void TGaebXML_Form::TakeOverFile(const QString& fileName) {
  if (!opened_ || Busy()) return;
  // Not const: the take-over receives this object and may change dosWin, which is read back into
  // the check box at the end.
  ImportOptions options = ReadOptions();
  gaeb::xml::ImportFirm firm;
  if (services_.Controll) {
    firm.euroKonv = services_.Controll->Firm().Settings.EuroKonv;
    firm.euroKurs = services_.Controll->FirmSettings().EuroKurs;
    firm.documentFolder = services_.Controll->GetFirmPath(5);
  }
  firm.calcLevel = projects::OpenProjectValues().CalcLevel;
  // The date as a day count from 30 December 1899, written as text: 1 January 2000 gives "36526".
  firm.today = QString::number(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
  gaeb::xml::ImportServices importServices;
  importServices.RemoveProject = services_.RemoveProject;
  OpenHintWindow();
  SetBusy(true);
  QStringList messages;
  // The reader outlives this call but the list does not, so the reader is detached from it
  // straight after loading.
  reader_.SetMessages(&messages);
  QString title;
  const bool loaded = reader_.LoadFile(fileName, &title);
  reader_.SetMessages(nullptr);
  if (loaded) {
    setWindowTitle(title);
    const gaeb::xml::TXmlTree& tree = reader_.Tree();
    QString line = QStringLiteral("Version=\"%1\"").arg(tree.DeclaredVersion());
    if (!tree.DeclaredEncoding().isEmpty())
      line += QStringLiteral(" Encoding=\"%1\"").arg(tree.DeclaredEncoding());
    ShowStatus(line);
  }
  for (const QString& m : messages) AddHintLine(m);
  ShowHints();
  const int32_t rows = int32_t(reader_.MD_Pos.size());
  {
    // Runs even when loading failed and is told so by the argument of TakeOver. The block ends the
    // life of the import object before the clean-up below.
    gaeb::xml::TGaebXmlImport takeOver(state_, tables_, *this, options, firm, importServices,
                                       reader_);
    takeOver.onStatus = [this](const QString& text) { ShowStatus(text); };
    // The estimate runs while the rows are taken over, not while a question waits before.
    takeOver.onRow = [this, rows](int done, int) {
      if (done == 1) StartDuration(rows);
      SetStepsDone(done);
    };
    takeOver.TakeOver(loaded);
  }
  StopDuration();
  // An ANSI file unticked the conversion for what follows.
  Option(QStringLiteral("CBDosWin"))->setChecked(options.dosWin);
  // No position belongs to the detail fields until one is clicked in the tree.
  detailRecord_ = 0;
  SetBusy(false);
  SetProgress(0);
}

void TGaebXML_Form::TreeNodeClicked(QStandardItem* item) {
  // Comes first because reading the clicked record moves the same view, and because detailRecord_
  // must still name the old position.
  StoreDetailFields();
  const uint32_t position = NodePosition(item);
  if (position == 0) return;
  TVAccess& pos = tables_.pos;
  if (editor::chainrecords::ReadAt(pos, position) != 0) return;
  // A node can name a record of another project; the project number in the record has to match the
  // one in the fkt buffer.
  if (Trimmed(pos, "KOMMNR") != Trimmed(tables_.fkt, "KEY")) return;
  state_.PositionShown = true;
  state_.CurrentKind = Trimmed(pos, "KZ");
  // Rows of another kind leave the detail fields and detailRecord_ with the position shown before.
  if (state_.CurrentKind != u"P") return;
  detailRecord_ = position;
  gaeb::DetailFields f;
  f.oz = Trimmed(pos, "POSNR");
  f.em = Trimmed(pos, "EM");
  // A unit with a blank in front keeps three decimals of its quantity.
  f.menge = QLocale(QLocale::German)
                .toString(Real(pos, "MENGE01"), 'f', Text(pos, "EM").startsWith(u' ') ? 3 : 2);
  f.ep = Amount(Real(pos, "PREIS1"));
  f.gp = Amount(Real(pos, "GESAMT"));
  f.bez1 = Trimmed(pos, "POSBEZ1");
  f.bez2 = Trimmed(pos, "POSBEZ2");
  ShowDetails(f);
  // Kept as the baseline against which StoreDetailFields recognises a changed field.
  shown_ = f;
  // The rich text keeps its formats in the editor; an edit is stored as rich text again.
  QTextDocument* doc = LongText()->document();
  gaeb::LoadPositionText(tables_, *doc);
  doc->setModified(false);
  LongText()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Cleared last, so that filling the fields does not count as an edit by the user.
  state_.DetailEdited = false;
}

void TGaebXML_Form::StoreDetailFields() {
  if (!state_.DetailEdited) return;
  // Cleared before the checks: edits without a target are dropped here and cannot reach a position
  // clicked later.
  state_.DetailEdited = false;
  if (detailRecord_ == 0 || !opened_) return;
  TVAccess& pos = tables_.pos;
  // The view may stand on another record by now, so the position is read again before its fields
  // are set. This also covers a record that is gone or no longer of kind P.
  if (editor::chainrecords::ReadAt(pos, detailRecord_) != 0 || Trimmed(pos, "KZ") != u"P") return;
  const gaeb::DetailFields f = ReadDetails();
  // Only what was changed: a field shown rounded or trimmed keeps what it holds.
  const gaeb::DetailFields& was = shown_;
  if (f.oz != was.oz)
    pos.SetFieldValue("POSNR", TControllKeys::JustifyKey(f.oz.trimmed(), 10).toStdString());
  if (f.em != was.em) pos.SetFieldValue("EM", f.em.toStdString());
  // A stored quantity of 2.348 is shown as "2,35". If just the text was edited, both strings are
  // equal and 2.348 stays; writing the shown value back would make it 2.35.
  if (f.menge != was.menge) pos.SetFieldValue("MENGE01", FieldNumber(f.menge));
  if (f.ep != was.ep) pos.SetFieldValue("PREIS1", FieldNumber(f.ep));
  if (f.gp != was.gp) pos.SetFieldValue("GESAMT", FieldNumber(f.gp));
  if (f.bez1 != was.bez1) pos.SetFieldValue("POSBEZ1", f.bez1.toStdString());
  if (f.bez2 != was.bez2) pos.SetFieldValue("POSBEZ2", f.bez2.toStdString());
  if (const int16_t status = pos.Update(); status != 0)
    Error(QStringLiteral("Position %1 nicht gespeichert (Status %2).").arg(f.oz).arg(status));
}

void TGaebXML_Form::LongTextLeft() {
  // Uses the same target record as the detail fields, so long text and details go to one position.
  StoreLongText(tables_, detailRecord_, LongTextKind::kRich);
}

void TGaebXML_Form::SaveTreeView() {
  // This window's save dialog proposes no extension.
  if (SaveTreeFile(services_.Controll, QString())) detailRecord_ = 0;
}

void TGaebXML_Form::LoadTreeView() {
  // A loaded tree replaces what was being reviewed, so edits have no target until a node is
  // clicked.
  if (LoadTreeFile(tables_, services_.Controll)) detailRecord_ = 0;
}

void TGaebXML_Form::NoteAsked() {
  OpenNoteWindow(services_.Controll, false);
}

void TGaebXML_Form::closeEvent(QCloseEvent* event) {
  // During a take-over the views are in use by the import, so nothing is written; the frame then
  // decides whether the window may close.
  if (!Busy()) StoreDetailFields();
  TGaebExchangeFrame::closeEvent(event);
}
