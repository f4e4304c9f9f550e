#include "maintenance/forms/ReorgForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <cstring>

#include "BTRVAPI32.h"
#include "Controll.h"
#include "MessageService.h"
#include "widgets/FormPosi.h"
#include "widgets/Hinweis.h"

using maintenance::ReorgEntries;
using maintenance::TReorgRun;
using maintenance::TReorgServices;
using maintenance::TReorgView;

namespace {

const char* const kDoneMarkSection =
    "Btrieve Technologies\\Microkernel Workstation Engine\\Version  6.15";

QString Lines(std::initializer_list<const char*> lines) {
  QStringList list;
  for (const char* l : lines) list << QString::fromUtf8(l);
  return list.join(u'\n');
}

QPushButton* Button(const char* name, const char* text, QWidget* parent) {
  auto* b = new QPushButton(QString::fromUtf8(text), parent);
  b->setObjectName(QString::fromLatin1(name));
  return b;
}

QLabel* Label(const char* name, QWidget* parent) {
  auto* l = new QLabel(parent);
  l->setObjectName(QString::fromLatin1(name));
  return l;
}

}  // namespace

TReorgForm::TReorgForm(TReorgFormServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("ReorgForm"));
  setWindowTitle(QStringLiteral("Reorganisation"));
  setMinimumSize(400, 320);
  resize(640, 480);
  auto* layout = new QVBoxLayout(this);

  auto* head = new QHBoxLayout;
  image1_ = Label("Image1", this);
  image1_->setPixmap(QApplication::windowIcon().pixmap(32, 32));
  image1_->installEventFilter(this);
  head->addWidget(image1_);
  staticText1_ = Label("StaticText1", this);
  staticText1_->setText(QStringLiteral("Datenreorganisation"));
  staticText1_->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14pt"));
  staticText1_->installEventFilter(this);
  head->addWidget(staticText1_, 1);
  layout->addLayout(head);

  toolbar_ = new QWidget(this);
  toolbar_->setObjectName(QStringLiteral("ToolBar"));
  auto* bar = new QHBoxLayout(toolbar_);
  bar->setContentsMargins(0, 0, 0, 0);
  bGReorg_ = Button("B_GReorg", "&Gesamtreorg", toolbar_);
  bAReorg_ = Button("B_AReorg", "&Auswahlreorg", toolbar_);
  bARStart_ = Button("B_ARStart", "&Reorg starten", toolbar_);
  bARStop_ = Button("B_ARStop", "&Stop", toolbar_);
  bBeenden_ = Button("B_Beenden", "Be&enden", toolbar_);
  for (QPushButton* b : {bGReorg_, bAReorg_, bARStart_, bARStop_}) bar->addWidget(b);
  bar->addStretch(1);
  bar->addWidget(bBeenden_);
  layout->addWidget(toolbar_);
  connect(bGReorg_, &QPushButton::clicked, this, &TReorgForm::B_GReorgClick);
  connect(bAReorg_, &QPushButton::clicked, this, &TReorgForm::B_AReorgClick);
  connect(bARStart_, &QPushButton::clicked, this, &TReorgForm::B_ARStartClick);
  connect(bARStop_, &QPushButton::clicked, this, &TReorgForm::B_ARStopClick);
  connect(bBeenden_, &QPushButton::clicked, this, &TReorgForm::B_BeendenClick);
  // Right button with Shift: the percentage correction; Alt at the start: the reset of position
  // kinds. Both are read by the project routine.
  bAReorg_->installEventFilter(this);
  bARStart_->installEventFilter(this);

  labelProz_ = Label("LabelProz", this);
  labelProz_->setText(QStringLiteral("Prozentkorrektur "));
  layout->addWidget(labelProz_);

  clb_ = new QListWidget(this);
  clb_->setObjectName(QStringLiteral("CLB"));
  layout->addWidget(clb_, 100);

  panVorgang_ = new QWidget(this);
  panVorgang_->setObjectName(QStringLiteral("panVorgang"));
  auto* vorgang = new QVBoxLayout(panVorgang_);
  label3_ = Label("Label3", panVorgang_);
  dateiname_ = Label("Dateiname", panVorgang_);
  verzeichnis_ = Label("Verzeichnis", panVorgang_);
  konto_ = Label("Konto", panVorgang_);
  labAbgelaufen_ = Label("labAbgelaufen", panVorgang_);
  for (QLabel* l : {label3_, dateiname_, verzeichnis_, konto_, labAbgelaufen_})
    vorgang->addWidget(l);
  layout->addWidget(panVorgang_);

  panFortschritt_ = new QWidget(this);
  panFortschritt_->setObjectName(QStringLiteral("panFortschritt"));
  auto* fortschritt = new QVBoxLayout(panFortschritt_);
  dxpbDatei_ = new QProgressBar(panFortschritt_);
  dxpbDatei_->setObjectName(QStringLiteral("dxpbDatei"));
  dxpbGesamt_ = new QProgressBar(panFortschritt_);
  dxpbGesamt_->setObjectName(QStringLiteral("dxpbGesamt"));
  fortschritt->addWidget(dxpbDatei_);
  fortschritt->addWidget(dxpbGesamt_);
  layout->addWidget(panFortschritt_);
  // Keeps the caption and the toolbar at the top while the list is hidden.
  layout->addStretch(1);
  panVorgang_->hide();
  panFortschritt_->hide();

  // The safety panel lies over the whole window until its button is pressed.
  panSicherheit_ = new QWidget(this);
  panSicherheit_->setObjectName(QStringLiteral("panSicherheit"));
  panSicherheit_->setAutoFillBackground(true);
  auto* safety = new QVBoxLayout(panSicherheit_);
  memo_ = new QPlainTextEdit(panSicherheit_);
  memo_->setObjectName(QStringLiteral("Memo1"));
  memo_->setReadOnly(true);
  sb1_ = Button("SB1", kSafetyButton, panSicherheit_);
  safety->addWidget(memo_, 1);
  safety->addWidget(sb1_);
  connect(sb1_, &QPushButton::clicked, this, &TReorgForm::SB1Click);
  toolbar_->hide();

  timer1_ = new QTimer(this);
  timer1_->setObjectName(QStringLiteral("Timer1"));
  timer1_->setInterval(1000);
  connect(timer1_, &QTimer::timeout, this, &TReorgForm::TimerTick);

  info_ = new TInfo(this);
  info_->setWindowTitle(QStringLiteral("Hinweis"));

  setFocusPolicy(Qt::StrongFocus);
  labelProz_->hide();
  ShowButtonState(1);
  clb_->hide();
}

TReorgForm::~TReorgForm() {
  ReleaseFirmFile();
}

bool TReorgForm::event(QEvent* e) {
  if (e->type() == QEvent::Resize || e->type() == QEvent::Show) panSicherheit_->setGeometry(rect());
  if ((e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) && firstActivationPending_)
    QTimer::singleShot(0, this, [this] {
      if (firstActivationPending_) FormActivate();
    });
  return QWidget::event(e);
}

void TReorgForm::HoldFirmFile() {
  TForm_Controll& controll = *services_.Controll;
  const QString file = controll.GetTableFileName(kTableFirm, QStringLiteral("FIR"));
  std::array<uint8_t, btrieve::kMaxKeyLength> key{};
  const QByteArray name = file.toUtf8();
  std::memcpy(key.data(), name.constData(), std::min<size_t>(size_t(name.size()), key.size() - 1));
  uint8_t none = 0;
  uint16_t length = 0;
  firmHeld_ = BTRV(btrieve::op::kOpen, firmBlock_.data(), &none, length, key.data(),
                   btrieve::mode::kExclusive) == btrieve::status::kSuccess;
}

void TReorgForm::ReleaseFirmFile() {
  if (!firmHeld_) return;
  std::array<uint8_t, btrieve::kMaxKeyLength> key{};
  uint8_t none = 0;
  uint16_t length = 0;
  BTRV(btrieve::op::kClose, firmBlock_.data(), &none, length, key.data(), 0);
  firmHeld_ = false;
}

void TReorgForm::FormActivate() {
  memo_->clear();
  sb1_->setProperty("tag", 0);
  auto refuse = [this](const QString& text) {
    memo_->setPlainText(text);
    sb1_->setText(QStringLiteral("Fenster schließen"));
    sb1_->setProperty("tag", 1);
  };
  if (services_.OtherModuleWindows && services_.OtherModuleWindows() > 0) {
    refuse(Lines({"Die Reorganisation kann nicht gestartet werden:", "",
                  "- Sie müssen alle Programmteile schließen,",
                  "  um eine Reorganisation durchzuführen", "  zu können."}));
    return;
  }
  // From here on the program has given up its firm file: it ends when the window closes.
  if (services_.ReleaseFirmFile) services_.ReleaseFirmFile();
  restartRequired_ = true;
  HoldFirmFile();
  if (!firmHeld_) {
    refuse(Lines(
        {"Die Reorganisation kann nicht gestartet werden:", "",
         "- Auf die Datenbank wird noch zugegriffen.", "- Alle Anwender müssen Werkora® Divuzuvu",
         "  beenden, damit Sie eine Reorganisation", "  durchführen können.",
         "- Falls diese Meldung erscheint, obwohl", "  kein Anwender auf das Programm zugreift,",
         "  starten Sie bitte den Rechner neu."}));
    return;
  }
  firstActivationPending_ = false;
  memo_->setPlainText(
      Lines({"Bitte beachten Sie folgende Hinweise:", "",
             "- Alle Anwender müssen Werkora® Divuzuvu beenden.",
             "- Schließen Sie alle anderen Anwendungen.", "- Führen Sie vor der Reorganisation",
             "  eine Datensicherung durch."}));
  sb1_->setText(QString::fromUtf8(kSafetyButton));
}

void TReorgForm::SB1Click() {
  if (sb1_->property("tag").toInt() == 1) {
    close();
    return;
  }
  panSicherheit_->hide();
  toolbar_->show();
  setFocus();
}

void TReorgForm::ShowButtonState(int state) {
  buttonState_ = state;
  bGReorg_->setVisible(state == 1);
  bAReorg_->setVisible(state == 1);
  bARStart_->setVisible(state == 3);
  bARStop_->setVisible(state == 3);
  bBeenden_->setVisible(state != 2);
}

void TReorgForm::FillList(bool ticked) {
  clb_->clear();
  for (const maintenance::TReorgEntry& entry : ReorgEntries()) {
    auto* item = new QListWidgetItem(entry.caption, clb_);
    Qt::ItemFlags flags = Qt::ItemIsUserCheckable;
    if (entry.enabled) flags |= Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    item->setFlags(flags);
    item->setCheckState(ticked && entry.enabled ? Qt::Checked : Qt::Unchecked);
  }
}

void TReorgForm::B_GReorgClick() {
  FillList(true);
  StartReorganisation(true);
}

void TReorgForm::B_AReorgClick() {
  FillList(false);
  clb_->show();
  ShowButtonState(3);
}

void TReorgForm::B_ARStartClick() {
  StartReorganisation(false);
}

void TReorgForm::B_ARStopClick() {
  clb_->hide();
  ShowButtonState(1);
}

void TReorgForm::B_BeendenClick() {
  if (running_) {
    services_.Controll->Messages().Show(
        MessageKind::Warning, QStringLiteral("Reorganisation"),
        Lines({"ACHTUNG!", "", "Die Reorganisation ist noch nicht abgeschlossen!",
               "Vorzeitiger Abbruch nicht möglich!"}));
    return;
  }
  close();
}

void TReorgForm::StartReorganisation(bool whole) {
  MessageService& messages = services_.Controll->Messages();
  TReorgServices services;
  services.Controll = services_.Controll;
  services.ReplaceFiles = services_.ReplaceFiles;
  TReorgView view;
  view.Caption = [this](const QString& text) { label3_->setText(text); };
  view.FileName = [this](const QString& path) {
    const int slash = path.lastIndexOf(u'/');
    dateiname_->setText(path.mid(slash + 1).toUpper());
    verzeichnis_->setText(path.left(slash + 1).toUpper());
  };
  view.Record = [this](const QString& text) { konto_->setText(text); };
  view.FileProgress = [this](int position, int maximum) {
    dxpbDatei_->setMaximum(std::max(maximum, 1));
    dxpbDatei_->setValue(std::min(position, std::max(maximum, 1)));
  };
  view.Pump = [this] {
    QCoreApplication::processEvents();
    if (OnPump) OnPump();
  };
  view.EntryDone = [this] { dxpbGesamt_->setValue(dxpbGesamt_->value() + 1); };
  run_ = std::make_unique<TReorgRun>(services, view, protocol_);
  run_->percentageCorrection = percentageCorrection_;
  run_->resetPositionKinds = resetPositionKinds_;

  if (!run_->CheckLeftovers()) return;
  const QString question =
      (whole ? QStringLiteral("Reorganisation für ALLE Datentabellen durchführen?")
             : QStringLiteral("Reorganisation für die selektierten Datentabellen durchführen?")) +
      QStringLiteral("\n\n") +
      Lines({"Achtung: Je nach Datenmenge kann sich die Reorganisation über",
             "einen längeren Zeitraum hinziehen. Ein Abbruch während der Datenprüfung",
             "ist nicht möglich!"});
  if (messages.Ask(MessageKind::Question, QStringLiteral("Reorganisation"), question,
                   MessageButtons::YesNo, MessageAnswer::No) != MessageAnswer::Yes)
    return;

  std::vector<int> entries;
  for (int i = 0; i < clb_->count(); ++i)
    if (clb_->item(i)->checkState() == Qt::Checked) entries.push_back(i);
  dxpbGesamt_->setMaximum(clb_->count() + 1);
  dxpbGesamt_->setValue(0);
  label3_->setText(QStringLiteral("Reorganisation wird vorbereitet..."));
  startTime_ = QDateTime::currentMSecsSinceEpoch();
  timer1_->start();
  TimerTick();
  panVorgang_->show();
  panFortschritt_->show();
  toolbar_->setEnabled(false);
  running_ = true;
  ShowButtonState(2);
  clb_->hide();
  typed_.clear();
  setFocus();

  run_->Run(entries, whole);

  dxpbGesamt_->setValue(dxpbGesamt_->maximum());
  timer1_->stop();
  startTime_ = 0;
  running_ = false;
  if (run_->CancelRequested())
    messages.Show(MessageKind::Error, QStringLiteral("Reorganisation"),
                  QStringLiteral("Abbruch der Reorganisation!"));
  for (QLabel* l : {label3_, dateiname_, verzeichnis_, konto_}) l->clear();
  ShowButtonState(1);
  panVorgang_->hide();
  panFortschritt_->hide();
  dxpbDatei_->setValue(0);
  dxpbGesamt_->setValue(0);
  toolbar_->setEnabled(true);
  info_->InfoBox->clear();
  for (const QString& line : protocol_.Lines()) info_->InfoBox->append(line);
  protocolFile_ =
      protocol_.Save(services_.Controll->Environment().RootDir, QDateTime::currentDateTime());
  if (protocolFile_.isEmpty())
    messages.Show(
        MessageKind::Error, QStringLiteral("Reorganisation"),
        QStringLiteral("Das Protokoll der Reorganisation konnte nicht gespeichert werden."));
  if (services_.ShowProtocol) {
    services_.ShowProtocol(*info_);
  } else {
    info_->setWindowModality(Qt::ApplicationModal);
    info_->show();
  }
}

void TReorgForm::TimerTick() {
  const qint64 elapsed = startTime_ ? QDateTime::currentMSecsSinceEpoch() - startTime_ : 0;
  labAbgelaufen_->setText(QTime(0, 0).addMSecs(int(elapsed)).toString(QStringLiteral("hh:mm:ss")));
}

void TReorgForm::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    typed_.clear();
    return;
  }
  const QString text = e->text().toLower();
  if (text.size() != 1 || !QStringLiteral("stop").contains(text)) {
    QWidget::keyPressEvent(e);
    return;
  }
  typed_ += text;
  if (!typed_.endsWith(QStringLiteral("stop"))) return;
  typed_.clear();
  if (services_.Controll->Messages().Ask(MessageKind::Question, QStringLiteral("Reorganisation"),
                                         QStringLiteral("Reorg wirklich abbrechen?"),
                                         MessageButtons::YesNo,
                                         MessageAnswer::No) == MessageAnswer::Yes &&
      run_)
    run_->RequestCancel();
}

bool TReorgForm::eventFilter(QObject* watched, QEvent* e) {
  if (watched == staticText1_ && e->type() == QEvent::MouseButtonDblClick) {
    StaticText1DblClick();
    return true;
  }
  if (watched == image1_ && e->type() == QEvent::MouseButtonPress) {
    auto* m = static_cast<QMouseEvent*>(e);
    if (m->button() == Qt::RightButton && (m->modifiers() & Qt::ShiftModifier) &&
        services_.ShowChainCheck) {
      services_.ShowChainCheck(this, run_ ? run_->LastProjectKey() : QString());
      return true;
    }
  }
  if (watched == bAReorg_ && e->type() == QEvent::MouseButtonPress) {
    auto* m = static_cast<QMouseEvent*>(e);
    if (m->button() == Qt::RightButton && (m->modifiers() & Qt::ShiftModifier)) {
      percentageCorrection_ = !percentageCorrection_;
      labelProz_->setVisible(percentageCorrection_);
      return true;
    }
  }
  if (watched == bARStart_ && e->type() == QEvent::MouseButtonRelease)
    resetPositionKinds_ = (static_cast<QMouseEvent*>(e)->modifiers() & Qt::AltModifier) != 0;
  return QWidget::eventFilter(watched, e);
}

void TReorgForm::StaticText1DblClick() {
  if (running_ || !services_.RunRecordCheck) return;
  // The done marks only when every file that was due went through.
  if (!services_.RunRecordCheck(this)) return;
  TFormPosition store(this);
  store.SetSaveToINI(true);
  store.SetIniFileName(services_.Controll->Environment().UserSettingsDir +
                       QStringLiteral("_Werkora.ini"));
  const QString section = QString::fromLatin1(kDoneMarkSection);
  store.WriteString(section, QStringLiteral("526Check"), QStringLiteral("true"));
  store.WriteString(section, QStringLiteral("BEL"), QStringLiteral("true"));
}

void TReorgForm::closeEvent(QCloseEvent* e) {
  if (running_) {
    e->ignore();
    return;
  }
  e->accept();
  if (!restartRequired_ || ending_) return;
  ending_ = true;
  ReleaseFirmFile();
  services_.Controll->Messages().Show(
      MessageKind::Information, QStringLiteral("Reorganisation"),
      Lines({"Damit andere Anwender weiterhin auf das Programm zugreifen können,",
             "ist es erforderlich die Anwendung neu zu starten. Klicken Sie auf \"Ok\"."}));
  EndProgram();
}

void TReorgForm::EndProgram() {
  if (services_.EndApplication) {
    services_.EndApplication();
  } else {
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
  }
}
