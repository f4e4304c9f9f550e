#include "wholesale/forms/FtpMessage.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "MessageService.h"
#include "wholesale/core/FtpClient.h"
#include "wholesale/core/FtpThread.h"

namespace wholesale {

namespace {

const QString kNoConnection =
    QStringLiteral("Es konnte keine Verbindung zum FTP-Server hergestellt werden!");
const QString kCheckData =
    QStringLiteral("Bitte überprüfen Sie ihre FTP-Daten und ob eine Internet-Verbindung besteht!");
const QString kCancelled = QStringLiteral("Abbruch durch den Benutzer!");
const QString kConnecting = QStringLiteral("Die Verbindung zum FTP wird aufgebaut!");

}  // namespace

TForm_FTP_Message::TForm_FTP_Message(QWidget* owner, TMakeTransfer make, const QString& helpFile)
    : QDialog(owner), make_(std::move(make)), helpFile_(helpFile) {
  setObjectName(QStringLiteral("Form_FTP_Message"));
  setWindowTitle(QStringLiteral("FTP-Schnittstelle"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
  setProperty("helpFile", helpFile_);
  resize(520, 360);

  Label_Header = new QLabel(kConnecting, this);
  Label_Header->setObjectName(QStringLiteral("Label_Header"));
  Label_Header->setWordWrap(true);
  QFont bold = Label_Header->font();
  bold.setBold(true);
  Label_Header->setFont(bold);
  Group_Status = new QGroupBox(QStringLiteral("  Status  "), this);
  Group_Status->setObjectName(QStringLiteral("Group_Status"));
  Memo_Status = new QPlainTextEdit(Group_Status);
  Memo_Status->setObjectName(QStringLiteral("Memo_Status"));
  Memo_Status->setReadOnly(true);
  auto* groupLayout = new QVBoxLayout(Group_Status);
  groupLayout->addWidget(Memo_Status);
  Button1 = new QPushButton(QStringLiteral("A&bbrechen"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setEnabled(false);
  Button1->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Button1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label_Header);
  layout->addWidget(Group_Status, 1);
  layout->addLayout(buttons);
  connect(Button1, &QPushButton::clicked, this, &TForm_FTP_Message::Button1Click);

  // The button becomes usable a second after the window opened.
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setSingleShot(true);
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, [this] {
    if (!finished_) Button1->setEnabled(true);
  });
}

TForm_FTP_Message::~TForm_FTP_Message() = default;

TFtpOutcome TForm_FTP_Message::Download(const TFTP_Data& data, const QString& folder,
                                        bool passive) {
  return Transfer(TFtpJob::ForDownload(data, folder, passive));
}

TFtpOutcome TForm_FTP_Message::Upload(const TFTP_Data& data, const QString& file, bool passive) {
  return Transfer(TFtpJob::ForUpload(data, file, passive));
}

TFtpOutcome TForm_FTP_Message::Transfer(const TFtpJob& job) {
  Prepare(job);
  exec();
  return outcome_;
}

void TForm_FTP_Message::Prepare(const TFtpJob& job) {
  job_ = std::make_unique<TFtpJob>(job);
  finished_ = false;
  cancelled_ = false;
  outcome_ = {};
}

void TForm_FTP_Message::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!job_ || thread_) return;
  Button1->setEnabled(false);
  cancelled_ = false;
  Label_Header->setText(kConnecting);
  std::unique_ptr<TFtpTransfer> transfer = make_ ? make_() : std::make_unique<TFtpClient>();
  thread_ = std::make_unique<TFTP>(*job_, std::move(transfer));
  connect(thread_.get(), &TFTP::StatusLine, this, &TForm_FTP_Message::AddLine);
  connect(thread_.get(), &TFTP::MessageRequested, this, &TForm_FTP_Message::ShowMessage);
  connect(thread_.get(), &TFTP::TransferDone, this, &TForm_FTP_Message::TransferDone);
  Timer1->start();
  thread_->start();
}

void TForm_FTP_Message::AddLine(const QString& line) {
  Memo_Status->appendPlainText(line);
}

void TForm_FTP_Message::ShowMessage(const QString& text) {
  CurrentMessageService().Show(MessageKind::Error, QStringLiteral("Fehler"), text);
  if (thread_) thread_->MessageShown();
}

void TForm_FTP_Message::TransferDone(const TFtpOutcome& outcome) {
  if (finished_) return;
  finished_ = true;
  outcome_ = outcome;
  Timer1->stop();
  if (!outcome.LoggedIn && !cancelled_) {
    AddLine(kNoConnection);
    AddLine(kCheckData);
  }
  AddLine(QString());
  QString result;
  if (job_ && job_->Download)
    result = QStringLiteral("Es wurden %1 UGL-Dateien heruntergeladen!").arg(outcome.FileCount);
  else if (outcome.FileCount == 0)
    result = QStringLiteral("Fehler : Die Datei konnte nicht hochgeladen werden!");
  else
    result =
        QStringLiteral("Die UGL-Datei \"") +
        (job_ && !job_->Files.isEmpty() ? QFileInfo(job_->Files.first()).fileName() : QString()) +
        QStringLiteral("\" wurde hochgeladen!");
  AddLine(result);
  // The heading tells the end as well: a window still "connecting" after the end would leave the
  // user waiting; the failed connection or the user's cancel outweighs the count.
  if (!outcome.LoggedIn && !cancelled_)
    Label_Header->setText(kNoConnection);
  else if (cancelled_)
    Label_Header->setText(kCancelled);
  else
    Label_Header->setText(result);
  Button1->setText(QStringLiteral("Schließen"));
  Button1->setEnabled(true);
}

void TForm_FTP_Message::Button1Click() {
  if (finished_) {
    accept();
    return;
  }
  if (thread_) {
    cancelled_ = true;
    Label_Header->setText(kCancelled);
    thread_->Terminate();
  } else {
    TransferDone(outcome_);
  }
  if (!Memo_Status->toPlainText().contains(kCancelled)) AddLine(kCancelled);
}

bool TForm_FTP_Message::CloseQuery() {
  if (finished_ || !thread_) return true;
  CurrentMessageService().Show(
      MessageKind::Error, QStringLiteral("Fehler"),
      QStringLiteral("Bitte warten Sie bis der FTP-Download abgeschlossen ist!\nUm den Download "
                     "abzubrechen betätigen Sie Bitte den \"Abbrechen-Button\"."));
  return false;
}

void TForm_FTP_Message::closeEvent(QCloseEvent* event) {
  if (CloseQuery())
    QDialog::closeEvent(event);
  else
    event->ignore();
}

void TForm_FTP_Message::reject() {
  if (CloseQuery()) QDialog::reject();
}

TShowTransfer FtpTransferWindow(std::function<QWidget*()> owner, QString helpFile,
                                TForm_FTP_Message::TMakeTransfer make) {
  return [owner = std::move(owner), helpFile = std::move(helpFile),
          make = std::move(make)](const TFtpJob& job) {
    TForm_FTP_Message window(owner ? owner() : nullptr, make, helpFile);
    return window.Transfer(job);
  };
}

}  // namespace wholesale
