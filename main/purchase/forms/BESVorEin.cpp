/*
 * Lets a user edit their booking presets. Each showing runs FormShow, which reads the presets
 * through file_ and has ReadSetUp put them into the controls; SB_saveClick builds a new record
 * from the controls and writes it. The click handlers keep stock booking and job costing from
 * being chosen together. They hang on signals sent only for user clicks, so filling the controls
 * from code does not set them off. EnsureUserPresets wraps this cycle for callers that cannot go
 * on without a stored record.
 */
#include "purchase/forms/BESVorEin.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ControllKeys.h"
#include "MessageService.h"
#include "masterdata/core/CostCentreFile.h"

using purchase::TBookingPresets;
using purchase::TBookingPresetsFile;

namespace {

QCheckBox* Box(const char* name, const QString& text, QWidget* parent) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(QLatin1String(name));
  return box;
}

// The number takes a fixed width and the name starts one character after it. SB_saveClick cuts the
// text apart at the same places, so both must change together.
QString CostCentreText(const QString& number, const QString& name) {
  return TControllKeys::LeftJustify(number, TBookingPresetsFile::kCostCentreNumberLength) + u' ' +
         name;
}

}  // namespace

TBESVorEinForm::TBESVorEinForm(TBESVorEinServices services, QWidget* parent)
    : QDialog(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("BESVorEinForm"));
  setWindowTitle(kCaption);

  auto* options = new QGroupBox(QStringLiteral("Buchungsoptionen"), this);
  CBLager = Box("CBLager", QStringLiteral("Lagerbuchung"), options);
  CBEKchange = Box("CBEKchange", QStringLiteral("EK - Preis ändern "), options);
  CBOPbuchen = Box("CBOPbuchen", QStringLiteral("OP buchen"), options);
  // The user cannot change this box, but it still shows the stored value, and SB_saveClick writes
  // that value back.
  CBOPbuchen->setEnabled(false);
  CBSeriennr = Box("CBSeriennr", QStringLiteral("Seriennummern verwalten"), options);
  CBERB_Pos = Box("CBERB_Pos", QStringLiteral("Buchungen positionsweise protokolieren"), options);
  CBERB_Ges = Box("CBERB_Ges", QStringLiteral("Buchungen als Gesamtwerte protokolieren"), options);
  auto* optionsLayout = new QVBoxLayout(options);
  for (QCheckBox* box : {CBLager, CBEKchange, CBOPbuchen, CBSeriennr, CBERB_Pos, CBERB_Ges})
    optionsLayout->addWidget(box);
  optionsLayout->addStretch();

  RGNachKalk = new QGroupBox(QStringLiteral("Nachkalkulation"), this);
  RGNachKalk->setObjectName(QStringLiteral("RGNachKalk"));
  jobCosting_ = new QButtonGroup(this);
  auto* modes = new QVBoxLayout(RGNachKalk);
  // The ids 0, 1 and 2 follow the order of the texts. They are stored as jobCosting and compared
  // with the TBookingPresets modes, so reordering the texts would change the meaning of saved
  // presets.
  int id = 0;
  for (const char* text : {"nicht buchen", "Gesamt", "Positionen"}) {
    auto* radio = new QRadioButton(QString::fromUtf8(text), RGNachKalk);
    jobCosting_->addButton(radio, id++);
    modes->addWidget(radio);
  }
  modes->addStretch();

  CBKostenst = new QComboBox(this);
  CBKostenst->setObjectName(QStringLiteral("CBKostenst"));
  CBKostenst->setEditable(true);
  CBKostenst->setEnabled(false);
  CBKostenst->setMinimumContentsLength(40);
  LProtokoll = new QLabel(QStringLiteral("Protokolldatei"), this);
  Protokolldatei = new QLineEdit(this);
  Protokolldatei->setObjectName(QStringLiteral("Protokolldatei"));
  Protokolldatei->setMaxLength(79);
  // QLineEdit has no double-click signal, so eventFilter catches the event and calls
  // ProtokolldateiDblClick.
  Protokolldatei->installEventFilter(this);

  SB_save = new QPushButton(QStringLiteral("&Speichern"), this);
  SB_save->setObjectName(QStringLiteral("SB_save"));
  SpeedButton2 = new QPushButton(QStringLiteral("&Beenden"), this);
  SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));

  auto* top = new QHBoxLayout;
  top->addWidget(options);
  top->addWidget(RGNachKalk);
  auto* fields = new QGridLayout;
  fields->addWidget(new QLabel(QStringLiteral("Kostenstelle"), this), 0, 0);
  fields->addWidget(CBKostenst, 0, 1);
  fields->addWidget(LProtokoll, 1, 0);
  fields->addWidget(Protokolldatei, 1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(SB_save);
  buttons->addStretch();
  buttons->addWidget(SpeedButton2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(fields);
  layout->addLayout(buttons);

  connect(CBLager, &QCheckBox::clicked, this, &TBESVorEinForm::CBLagerchangeClick);
  connect(jobCosting_, &QButtonGroup::idClicked, this, &TBESVorEinForm::RGNachKalkClick);
  connect(CBERB_Pos, &QCheckBox::clicked, this, &TBESVorEinForm::CBERB_PosClick);
  connect(CBERB_Ges, &QCheckBox::clicked, this, &TBESVorEinForm::CBERB_PosClick);
  connect(SB_save, &QPushButton::clicked, this, &TBESVorEinForm::SB_saveClick);
  connect(SpeedButton2, &QPushButton::clicked, this, &TBESVorEinForm::reject);
}

QString TBESVorEinForm::PresetsPath() const {
  return TBookingPresetsFile::FilePath(services_.FirmPath1, services_.DataPath,
                                       services_.NewDataFormat);
}

// checkedId is -1 while no button is checked; that counts as mode 0.
int TBESVorEinForm::JobCostingIndex() const {
  return std::max(jobCosting_->checkedId(), 0);
}

// An index without a button, such as 3, is ignored and leaves the selection as it is.
void TBESVorEinForm::SetJobCostingIndex(int index) {
  if (QAbstractButton* button = jobCosting_->button(index)) button->setChecked(true);
}

bool TBESVorEinForm::ReadUserPresets(const QString& loginName) {
  return file_.Read(PresetsPath(), loginName);
}

bool TBESVorEinForm::WriteUserPresets() {
  return file_.Write();
}

// Sets visibility and enabling itself, because setChecked does not emit clicked and so the
// handlers that normally do this are not called.
void TBESVorEinForm::ReadSetUp() {
  const TBookingPresets& p = file_.Current();
  CBLager->setChecked(p.stockBooking);
  CBEKchange->setChecked(p.changePurchasePrice);
  // The price option belongs to stock booking only.
  CBEKchange->setVisible(p.stockBooking);
  CBOPbuchen->setChecked(p.openItems);
  CBSeriennr->setChecked(p.serialNumbers);
  CBERB_Pos->setChecked(p.logPerPosition);
  CBERB_Ges->setChecked(p.logTotals);
  SetJobCostingIndex(p.jobCosting);
  CBKostenst->setEditText(CostCentreText(p.costCentreNumber, p.costCentreName));
  Protokolldatei->setText(p.logFile);
  Protokolldatei->setEnabled(p.logPerPosition || p.logTotals);
}

// Runs at every show event, so edits left unsaved in an earlier showing are replaced by what the
// file holds.
void TBESVorEinForm::FormShow() {
  // The log controls are hidden but stay in use: ReadSetUp fills them and SB_saveClick reads them,
  // so stored log settings survive a save.
  CBERB_Pos->hide();
  CBERB_Ges->hide();
  LProtokoll->hide();
  Protokolldatei->hide();

  // Without this, a second showing would append the cost centres again. The list is filled before
  // ReadSetUp because the first item added to an empty box becomes its current text, which the
  // stored cost centre must then replace.
  CBKostenst->clear();
  masterdata::TCostCentreFile costCentres;
  costCentres.Load(masterdata::TCostCentreFile::FilePath(services_.FirmPath1, services_.DataPath,
                                                         services_.NewDataFormat));
  for (const masterdata::TCostCentre& c : costCentres.Entries())
    CBKostenst->addItem(CostCentreText(c.number, c.name));

  ReadUserPresets(services_.LoginName);
  if (!file_.Error().isEmpty())
    CurrentMessageService().Show(MessageKind::Error, kCaption, file_.Error());
  ReadSetUp();
}

// Starts from a fresh record, not from file_.Current(), so a preset that is not copied from a
// control here falls back to its default on every save.
void TBESVorEinForm::SB_saveClick() {
  TBookingPresets p;
  p.user = services_.LoginName.left(TBookingPresetsFile::kUserLength);
  p.stockBooking = CBLager->isChecked();
  p.changePurchasePrice = CBEKchange->isChecked();
  p.openItems = CBOPbuchen->isChecked();
  p.logPerPosition = CBERB_Pos->isChecked();
  p.logTotals = CBERB_Ges->isChecked();
  p.serialNumbers = CBSeriennr->isChecked();
  p.jobCosting = JobCostingIndex() & 0xff;
  const QString costCentre = CBKostenst->currentText();
  constexpr int numberLength = TBookingPresetsFile::kCostCentreNumberLength;
  p.costCentreNumber =
      TControllKeys::LeftJustify(costCentre.left(numberLength), numberLength).trimmed();
  // A text no longer than the number column and its separating blank holds no name, and
  // costCentreName keeps its default.
  if (costCentre.size() > numberLength + 1)
    p.costCentreName = costCentre.mid(numberLength + 1, TBookingPresetsFile::kCostCentreNameLength);
  p.logFile = Protokolldatei->text().left(TBookingPresetsFile::kLogFileLength);
  // Write takes no record of its own, so the new presets must be made current first.
  file_.SetCurrent(p);
  if (!WriteUserPresets()) {
    CurrentMessageService().Show(MessageKind::Error, kCaption, file_.Error());
    // The dialog stays open with the entries intact, so the user can try again; accept is reached
    // only after a successful write.
    return;
  }
  accept();
}

void TBESVorEinForm::CBLagerchangeClick() {
  // Unticked as well as hidden, because SB_saveClick reads the tick even when the box is not
  // visible.
  CBEKchange->setChecked(false);
  if (!CBLager->isChecked()) {
    CBEKchange->hide();
    return;
  }
  CBEKchange->show();
  // Stock booking and job costing exclude each other, so ticking the one resets the other.
  // RGNachKalkClick does the reverse.
  SetJobCostingIndex(TBookingPresets::NotBooked);
  CurrentMessageService().Show(MessageKind::Information, kCaption, kStockBookingHint);
}

void TBESVorEinForm::RGNachKalkClick() {
  const int mode = JobCostingIndex();
  // Choosing "Gesamt" or "Positionen" while stock booking is ticked takes back stock booking and
  // its price option, without a message. "nicht buchen" leaves both alone.
  if ((mode == TBookingPresets::Total || mode == TBookingPresets::Positions) &&
      CBLager->isChecked()) {
    CBLager->setChecked(false);
    CBEKchange->setChecked(false);
    CBEKchange->hide();
  }
}

// Serves both log boxes: the file name is needed as long as either is ticked. Unticking the last
// one clears the path.
void TBESVorEinForm::CBERB_PosClick() {
  const bool enabled = CBERB_Pos->isChecked() || CBERB_Ges->isChecked();
  Protokolldatei->setEnabled(enabled);
  if (!enabled) {
    Protokolldatei->clear();
  } else if (Protokolldatei->text().isEmpty()) {
    // Only an empty field gets the default, so a path already entered is kept. No separator is put
    // between the two parts. The cut to 79 matches the field's maximum length.
    Protokolldatei->setText((services_.FirmPath1 + TBookingPresetsFile::kDefaultLogFile).left(79));
  }
}

void TBESVorEinForm::ProtokolldateiDblClick() {
  const QString path = Protokolldatei->text().trimmed();
  // A blank path or an unset OpenFile makes the double-click do nothing.
  if (!path.isEmpty() && services_.OpenFile) services_.OpenFile(path);
}

void TBESVorEinForm::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
}

bool TBESVorEinForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Protokolldatei && event->type() == QEvent::MouseButtonDblClick)
    ProtokolldateiDblClick();
  return QDialog::eventFilter(watched, event);
}

// Returns at once if the user's presets can be read. Otherwise the dialog comes up again and again
// until a record exists or the file reports an error; merely closing it does not end the loop. A
// given show callback runs in place of exec.
bool TBESVorEinForm::EnsureUserPresets(const std::function<void(TBESVorEinForm&)>& show) {
  if (ReadUserPresets(services_.LoginName)) return true;
  while (true) {
    // Looks at the error of the latest read, either the one before the loop or the one at the end
    // of the previous round.
    if (!file_.Error().isEmpty()) {
      CurrentMessageService().Show(MessageKind::Error, kCaption, file_.Error());
      return false;
    }
    if (show)
      show(*this);
    else
      exec();
    // An index above 0 means that the user now has a record, whichever way the dialog was closed.
    if (file_.RecordIndex() > 0) return true;
    if (!file_.Error().isEmpty()) {
      // The error was shown while saving; a file that cannot be written never gets a record.
      return false;
    }
    CurrentMessageService().Show(MessageKind::Information, kCaption, kPresetsRequired);
    // Reading again refreshes both the record index and the error text, which the next round tests
    // before it shows the dialog.
    ReadUserPresets(services_.LoginName);
    if (file_.RecordIndex() > 0) return true;
  }
}
