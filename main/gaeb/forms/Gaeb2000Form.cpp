#include "gaeb/forms/Gaeb2000Form.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "Controll.h"
#include "DurationEstimate.h"
#include "GetFir_Para.h"
#include "VAccess.h"
#include "projectdata/core/EditorState.h"
#include "projectdata/core/FieldReads.h"

using gaeb::da2000::ReaderOptions;
using projects::fields::Text;

namespace {

const QString kFilter8183 =
    QStringLiteral("GAEB2000 - Dateien (*.p81;*.p83;*.d81;*.d83)|*.p81;*.p83;*.d81;*.d83");
const QString kFilter84 = QStringLiteral("GAEB2000 - Dateien (*.p84;*.d84)|*.p84;*.d84");
const QString kFilter86 = QStringLiteral("GAEB2000 - Dateien (*.p86;*.d86)|*.p86;*.d86");

const char* const kToolbar[] = {"TButtonImp83", "TButtonImp86", "TButtonExp83", "TButtonExp84"};

}  // namespace

TGaeb2000_Form::TGaeb2000_Form(TGaebFormServices services, QWidget* parent)
    : TGaebExchangeFrame(services.Controll ? &services.Controll->Messages() : nullptr, kCaption,
                         services.Dialogs, parent),
      services_(std::move(services)) {
  setObjectName(kWindowName);
  state_.OutputLevel = 1;
  state_.CurrencyMode = gaeb::kCurrencyAsIs;
  BuildToolbar();
  BuildImportPanel();
  status_ = new QLabel(kReady, this);
  status_->setObjectName(QStringLiteral("labStatus"));
  duration_ = new QLabel(this);
  duration_->setObjectName(QStringLiteral("labDauer"));
  duration_->hide();
  statusBar()->addWidget(status_, 1);
  statusBar()->addPermanentWidget(duration_);
  timer1_ = new QTimer(this);
  timer1_->setObjectName(QStringLiteral("Timer1"));
  timer1_->setInterval(3000);
  connect(timer1_, &QTimer::timeout, this,
          [this] { ShowEstimatedDuration(linesDone_, linesTotal_, timer1_, start_, duration_); });
  ShowPage(Projektinfo);
  setMinimumSize(585, 510);
  resize(640, 560);
}

TGaeb2000_Form::~TGaeb2000_Form() = default;

void TGaeb2000_Form::BuildToolbar() {
  AddToolButton(QStringLiteral("TButtonImp83"), QStringLiteral("Import 81/83"),
                QStringLiteral("Angebotsanforderung 83"),
                [this] { PrepareImport(gaeb::kImport8183); });
  AddToolButton(QStringLiteral("TButtonImp86"), QStringLiteral("Import 86"),
                QStringLiteral("Auftragserteilung 86"), [this] { PrepareImport(gaeb::kImport86); });
  AddToolButton(QStringLiteral("TButtonExp83"), QStringLiteral("Export 83"),
                QStringLiteral("Angebotsausgabe 83"), [] {});
  AddToolButton(QStringLiteral("TButtonExp84"), QStringLiteral("Export 84"),
                QStringLiteral("Angebotsabgabe 84"), [] {});
  AddCloseButton([this] { close(); });
}

void TGaeb2000_Form::BuildImportPanel() {
  QWidget* panel =
      AddParameterPanel(QStringLiteral("PanelEinPara"), QStringLiteral("Übernahmeparameter"));
  AddOption(panel, QStringLiteral("CBHinweistexte"), QStringLiteral("Hinweistexte übernehmen"),
            true);
  QCheckBox* prices =
      AddOption(panel, QStringLiteral("CBPreis"), QStringLiteral("Preise übernehmen"), true);
  AddOption(panel, QStringLiteral("CBPunkte"), QStringLiteral("Punkte verwenden"), true);
  AddOption(panel, QStringLiteral("CBDosWin"), QStringLiteral("Nach Windows konvertieren"), true);
  QList<QRadioButton*> kinds;
  for (auto [name, caption] : {std::pair{"rbutFestPreis", "Preise als Festpreis"},
                               std::pair{"rbutSonst", "Preise als Kalkart Sonstiges"},
                               std::pair{"rbutWREPs", "Werkora-Einzelpreisanteile"}}) {
    auto* b = new QRadioButton(QString::fromUtf8(caption), panel);
    b->setObjectName(QString::fromLatin1(name));
    panel->layout()->addWidget(b);
    kinds << b;
  }
  kinds[1]->setChecked(true);
  kinds[2]->setToolTip(QStringLiteral("Preise werden in die je nach Werkora-EP übernommen"));
  connect(prices, &QCheckBox::toggled, this, [kinds](bool on) {
    for (QRadioButton* b : kinds) b->setEnabled(on);
  });
  QCheckBox* quantity =
      AddOption(panel, QStringLiteral("CB_Menge"), QStringLiteral("Feste Menge:"), false);
  quantity->setToolTip(QStringLiteral("Für alle Positionen die gleiche Menge eintragen"));
  auto* amount = new QLineEdit(QStringLiteral("0"), panel);
  amount->setObjectName(QStringLiteral("EintragMenge"));
  amount->setEnabled(false);
  panel->layout()->addWidget(amount);
  connect(quantity, &QCheckBox::toggled, amount, &QWidget::setEnabled);
  AddOption(panel, QStringLiteral("CBKiLEin"), QStringLiteral("Kurz- in Langtext übernehmen"),
            false);
  AddOption(panel, QStringLiteral("cbxLangInKurztext"),
            QStringLiteral("Lang- in Kurztext übernehmen"), false);
  auto* start = new QPushButton(QStringLiteral("Übernahme starten"), panel);
  start->setObjectName(QStringLiteral("SB_Uebernahme"));
  start->setEnabled(false);
  panel->layout()->addWidget(start);
  connect(start, &QPushButton::clicked, this, [this] {
    if (!Busy()) UebernahmeStartClick();
  });
  static_cast<QVBoxLayout*>(panel->layout())->addStretch(1);
}

bool TGaeb2000_Form::InitTables() {
  opened_ = services_.Controll && tables_.Open(*services_.Controll);
  UpdateButtons();
  return opened_;
}

void TGaeb2000_Form::UpdateButtons() {
  auto enable = [this](const char* name, bool on) {
    if (QPushButton* b = Button(QString::fromLatin1(name))) b->setEnabled(on);
  };
  enable("TButtonImp83", opened_ && bool(services_.HeadData));
  enable("TButtonImp86", opened_ && bool(services_.HeadData));
  // The DA 2000 export is not part of this window yet.
  enable("TButtonExp83", false);
  enable("TButtonExp84", false);
}

void TGaeb2000_Form::EnableToolbarButtons(bool on) {
  if (on)
    UpdateButtons();
  else
    for (const char* name : kToolbar)
      if (QPushButton* b = Button(QString::fromLatin1(name))) b->setEnabled(false);
}

void TGaeb2000_Form::ShowStatus(const QString& text) {
  status_->setText(text);
  QCoreApplication::processEvents();
}

QString TGaeb2000_Form::StatusText() const {
  return status_->text();
}

void TGaeb2000_Form::PrepareImport(int dataKind) {
  if (!opened_ || !services_.HeadData || Busy()) return;
  state_.ProjectNo.clear();
  QPushButton* start = findChild<QPushButton*>(QStringLiteral("SB_Uebernahme"));
  start->setEnabled(false);
  ShowStatus(QStringLiteral("Importieren gewählt"));
  ClearReview();
  ShowPage(Projektinfo);
  ClearEntryFields();
  tables_.fkt.Clear();
  const bool confirmed = services_.HeadData(this, tables_.fkt);
  findChild<QLineEdit*>(QStringLiteral("EintragMenge"))->setText(QStringLiteral("0"));
  if (confirmed) {
    state_.ProjectNo = Text(tables_.fkt, "KEY").left(10);
    state_.DataKind = uint8_t(dataKind);
    state_.CurrentChainPos = 0;
    Panel(QStringLiteral("PanelEinPara"))->show();
    start->setText(QStringLiteral("&Übernahme starten"));
  }
  start->setEnabled(!state_.ProjectNo.isEmpty());
  ToolBar()->setFocus();
}

ReaderOptions TGaeb2000_Form::ReadOptions() const {
  ReaderOptions o;
  auto ticked = [this](const char* name) { return Option(QString::fromLatin1(name))->isChecked(); };
  auto chosen = [this](const char* name) {
    return findChild<QRadioButton*>(QString::fromLatin1(name))->isChecked();
  };
  o.hinweistexte = ticked("CBHinweistexte");
  o.preise = ticked("CBPreis");
  o.punkte = ticked("CBPunkte");
  o.dosWin = ticked("CBDosWin");
  o.priceKind = chosen("rbutFestPreis") ? ReaderOptions::PriceKind::kFestpreis
                : chosen("rbutWREPs")   ? ReaderOptions::PriceKind::kShares
                                        : ReaderOptions::PriceKind::kSonstiges;
  o.mengeEintragen = ticked("CB_Menge");
  o.eintragMenge = FieldNumber(findChild<QLineEdit*>(QStringLiteral("EintragMenge"))->text());
  o.kurzInLang = ticked("CBKiLEin");
  o.langInKurz = ticked("cbxLangInKurztext");
  return o;
}

void TGaeb2000_Form::UebernahmeStartClick() {
  if (!opened_ || Busy() || state_.ProjectNo.isEmpty()) return;
  EnableToolbarButtons(false);
  Panel(QStringLiteral("PanelEinPara"))->hide();
  findChild<QPushButton*>(QStringLiteral("SB_Uebernahme"))
      ->setText(QStringLiteral("Übernahme starten"));
  const QString& filter = state_.DataKind == gaeb::kAwardPriceImport ? kFilter84
                          : state_.DataKind == gaeb::kImport86       ? kFilter86
                                                                     : kFilter8183;
  const QString folder = services_.Controll ? services_.Controll->GetFirmPath(10) : QString();
  const QString file = ChooseOpenFile(folder, filter, QString());
  if (file.isEmpty()) {
    state_.StopReading = true;
  } else {
    QFile in(file);
    if (in.open(QIODevice::ReadOnly))
      ReadFile(in.readAll());
    else
      Error(QStringLiteral("Datei kann nicht geöffnet werden: ") + file);
  }
  if (services_.Controll && !services_.Controll->Environment().RootDir.isEmpty())
    QDir::setCurrent(services_.Controll->Environment().RootDir);
  ToolBar()->setFocus();
  EnableToolbarButtons(true);
}

void TGaeb2000_Form::ReadFile(const QByteArray& bytes) {
  if (!opened_ || Busy()) return;
  ReaderOptions options = ReadOptions();
  gaeb::da2000::ReaderFirm firm;
  if (services_.Controll) {
    firm.euroKonv = services_.Controll->Firm().Settings.EuroKonv;
    firm.euroKurs = services_.Controll->FirmSettings().EuroKurs;
    firm.documentFolder = services_.Controll->GetFirmPath(5);
  }
  firm.calcLevel = projects::OpenProjectValues().CalcLevel;
  firm.today = QString::number(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
  gaeb::da2000::ReaderServices readerServices;
  readerServices.RemoveProject = services_.RemoveProject;
  state_.StopReading = false;
  OpenHintWindow();
  SetBusy(true);
  ShowStatus(QStringLiteral("Leistungsverzeichnis wird importiert..."));
  StartDurationEstimate(linesDone_, start_, timer1_, duration_);
  linesTotal_ = int32_t(bytes.count('\n'));
  {
    gaeb::da2000::TDa2000Reader reader(state_, tables_, *this, options, firm, readerServices);
    reader.Read(bytes);
    ShowStatus(reader.Status());
  }
  StopDurationEstimate(linesDone_, start_, timer1_, duration_);
  // An ANSI file unticked the conversion for what follows.
  Option(QStringLiteral("CBDosWin"))->setChecked(options.dosWin);
  SetBusy(false);
  SetProgress(0);
}
