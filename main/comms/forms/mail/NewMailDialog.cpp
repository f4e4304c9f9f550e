/*
 * Reads mails from the files of one folder and sends new ones through the messenger, on two tab
 * pages of one dialog. On the receive page, data runs from the inbox box through SelectMail into
 * the read-only fields, and UpdateAnswerButtons decides from those fields whether answering and
 * deleting are offered. RefreshInbox serves the constructor, page changes, new memos and deletions
 * alike; keepSelection_ and refreshing_ decide whether the mail on display stays. Answer carries a
 * mail over to the send page, where Send turns subject and text into a list of lines for the
 * messenger.
 */
#include "NewMailDialog.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QTabWidget>

#include "MailFile.h"
#include "MailMessenger.h"
#include "MessageService.h"

namespace {
const QString kCaption = QStringLiteral("Internes Mail schreiben");
}

TNewMailDialog::TNewMailDialog(TMailMessenger* messenger, const QString& mailFolder,
                               QWidget* parent)
    : QDialog(parent), messenger_(messenger), folder_(mailFolder) {
  setObjectName(QStringLiteral("NewMailDialog"));
  setWindowTitle(kCaption);
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setMinimumSize(545, 365);
  auto* layout = new QVBoxLayout(this);
  pages_ = new QTabWidget;
  pages_->setTabPosition(QTabWidget::South);
  layout->addWidget(pages_);

  receivePage_ = new QWidget;
  auto* rl = new QGridLayout(receivePage_);
  sender_ = new QLineEdit;
  received_ = new QLineEdit;
  receivedSubject_ = new QLineEdit;
  for (QLineEdit* e : {sender_, received_, receivedSubject_}) e->setReadOnly(true);
  inbox_ = new QComboBox;
  inbox_->setMaxVisibleItems(23);
  receivedText_ = new QPlainTextEdit;
  receivedText_->setReadOnly(true);
  rl->addWidget(new QLabel(QStringLiteral("erhaltene Mails:")), 0, 0);
  rl->addWidget(inbox_, 0, 1, 1, 3);
  rl->addWidget(new QLabel(QStringLiteral("Absender:")), 1, 0);
  rl->addWidget(sender_, 1, 1);
  rl->addWidget(new QLabel(QStringLiteral("Erhalten am:")), 1, 2);
  rl->addWidget(received_, 1, 3);
  rl->addWidget(new QLabel(QStringLiteral("Betrifft:")), 2, 0);
  rl->addWidget(receivedSubject_, 2, 1, 1, 3);
  rl->addWidget(receivedText_, 3, 0, 1, 4);
  pages_->addTab(receivePage_, QStringLiteral("&Mailempfang"));
  pages_->setTabToolTip(0, QStringLiteral("erhaltene Mails ansehen!"));

  sendPage_ = new QWidget;
  auto* sl = new QGridLayout(sendPage_);
  recipient_ = new QComboBox;
  copyRecipient_ = new QComboBox;
  for (QComboBox* box : {recipient_, copyRecipient_}) {
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
  }
  subject_ = new QLineEdit;
  sendText_ = new QPlainTextEdit;
  sl->addWidget(new QLabel(QStringLiteral("Empfänger:")), 0, 0);
  sl->addWidget(recipient_, 0, 1);
  sl->addWidget(new QLabel(QStringLiteral("Kopieempfänger:")), 1, 0);
  sl->addWidget(copyRecipient_, 1, 1);
  sl->addWidget(new QLabel(QStringLiteral("Betrifft:")), 2, 0);
  sl->addWidget(subject_, 2, 1);
  sl->addWidget(sendText_, 3, 0, 1, 2);
  pages_->addTab(sendPage_, QStringLiteral("&Mail senden"));
  pages_->setTabToolTip(1, QStringLiteral("Mail senden"));

  auto* buttons = new QHBoxLayout;
  close_ = new QPushButton(QStringLiteral("&Beenden"));
  send_ = new QPushButton(QStringLiteral("&Senden"));
  answer_ = new QPushButton(QStringLiteral("&Antworten"));
  delete_ = new QPushButton(QStringLiteral("&Löschen"));
  buttons->addWidget(answer_);
  buttons->addWidget(delete_);
  buttons->addStretch();
  buttons->addWidget(send_);
  buttons->addWidget(close_);
  layout->addLayout(buttons);

  send_->setEnabled(false);
  answer_->hide();
  delete_->hide();

  connect(close_, &QPushButton::clicked, this, &QDialog::accept);
  connect(send_, &QPushButton::clicked, this, &TNewMailDialog::Send);
  connect(answer_, &QPushButton::clicked, this, &TNewMailDialog::Answer);
  connect(delete_, &QPushButton::clicked, this, &TNewMailDialog::Delete);
  connect(sendText_, &QPlainTextEdit::textChanged, this, [this] { send_->setEnabled(true); });
  connect(inbox_, &QComboBox::currentIndexChanged, this, [this] { SelectMail(); });
  // Connected only after both pages and the buttons exist: adding the first tab already emits
  // currentChanged, and PageChanged uses answer_ and delete_.
  connect(pages_, &QTabWidget::currentChanged, this, &TNewMailDialog::PageChanged);

  FillRecipients();
  // The callback captures this dialog, so it must be withdrawn before the dialog is gone. done()
  // does that on closing; the destructor covers a dialog that is freed without being closed.
  if (messenger_) messenger_->SetUserListChanged([this] { UserListChanged(); });
  RefreshInbox();
}

TNewMailDialog::~TNewMailDialog() {
  if (messenger_) messenger_->SetUserListChanged({});
}

void TNewMailDialog::showEvent(QShowEvent* event) {
  if (RestorePosition) RestorePosition(*this);
  QDialog::showEvent(event);
}

// Accepting, rejecting and the window's close button all end here, so the placement is saved on
// each of these ways out, while the window is still open.
void TNewMailDialog::done(int result) {
  if (SavePosition) SavePosition(*this);
  if (messenger_) messenger_->SetUserListChanged({});
  QDialog::done(result);
}

void TNewMailDialog::ShowPage(char mode) {
  if (mode == 0 || mode == mode_) {
    // The pages still follow the mode (a fresh dialog shows the receive page).
    pages_->setCurrentWidget(mode_ == 'W' ? sendPage_ : receivePage_);
    return;
  }
  mode_ = mode;
  if (mode_ == 'R') {
    pages_->setCurrentWidget(receivePage_);
    // A real page change has already refreshed the inbox through PageChanged. This call is for the
    // case where the receive page was current before, so that no signal came.
    RefreshInbox();
  } else if (mode_ == 'W') {
    pages_->setCurrentWidget(sendPage_);
  }
}

void TNewMailDialog::NewMemo(bool keepSelection) {
  keepSelection_ = keepSelection;
  RefreshInbox();
}

void TNewMailDialog::FillRecipients() {
  const QStringList stations = messenger_ ? messenger_->OnlineStations() : QStringList();
  for (QComboBox* box : {recipient_, copyRecipient_}) {
    // Clearing and refilling an editable box replaces its edit text, the refill by the first
    // station. The typed text is put back afterwards, even when empty, so a changed user list
    // neither disturbs an entry nor preselects a recipient.
    const QString typed = box->currentText();
    box->clear();
    box->addItems(stations);
    box->setEditText(typed);
  }
}

void TNewMailDialog::UserListChanged() {
  FillRecipients();
}

// Rebuilds the list from the folder in one of two ways. With keepSelection_ set, the selected name
// is looked up again and the displayed mail is left alone; otherwise the entry that becomes
// current is loaded.
void TNewMailDialog::RefreshInbox() {
  const bool keep = keepSelection_;
  const QString selected = inbox_->currentText();
  // Clearing, filling and selecting each may emit currentIndexChanged. The flag makes SelectMail
  // ignore those signals, which would otherwise empty and reload the text being read.
  refreshing_ = keep;
  inbox_->clear();
  inbox_->addItems(InboxFiles(folder_));
  if (keep) inbox_->setCurrentIndex(inbox_->findText(selected));
  refreshing_ = false;
  // The wish to keep the selection holds for one refresh; the next one loads the current entry
  // again unless NewMemo asks anew.
  keepSelection_ = false;
  // An empty folder may cause no index change at all, so the fields and buttons are brought up to
  // date by a direct call.
  if (!keep) SelectMail();
}

void TNewMailDialog::SelectMail() {
  if (refreshing_) return;
  receivedText_->clear();
  sender_->clear();
  received_->clear();
  receivedSubject_->clear();
  const QString name = inbox_->currentText();
  // Folder and name are joined without a separator, so folder_ has to end with one.
  const QString path = folder_ + name;
  TMailFile mail;
  // The file may have gone since the list was filled. If it is missing or cannot be read, the
  // fields stay empty and the buttons are hidden as a result.
  if (!name.isEmpty() && QFileInfo(path).isFile() && ReadMailFile(path, mail)) {
    sender_->setText(mail.Sender);
    received_->setText(mail.Time);
    receivedSubject_->setText(mail.Subject);
    receivedText_->setPlainText(mail.Text.join(u'\n'));
  }
  UpdateAnswerButtons();
}

void TNewMailDialog::UpdateAnswerButtons() {
  // Both subject and text must be present; a mail lacking either one can be read but offers no
  // buttons.
  const bool shown = !receivedSubject_->text().isEmpty() && !receivedText_->toPlainText().isEmpty();
  answer_->setVisible(shown && pages_->currentWidget() == receivePage_);
  delete_->setVisible(shown && pages_->currentWidget() == receivePage_);
}

void TNewMailDialog::PageChanged(int) {
  answer_->hide();
  delete_->hide();
  if (pages_->currentWidget() == receivePage_) {
    RefreshInbox();
    UpdateAnswerButtons();
  }
}

void TNewMailDialog::Send() {
  const QString to = recipient_->currentText().trimmed();
  const QString copy = copyRecipient_->currentText().trimmed();
  if (to.isEmpty() && copy.isEmpty()) return;
  // The memo's first line is the subject and the text lines follow: subject "Hi" with a text of
  // "a" and "b" on two lines gives {"Hi", "a", "b"}. An empty text is left out, because splitting
  // it would add one empty line.
  QStringList memo = {subject_->text()};
  const QString text = sendText_->toPlainText();
  if (!text.isEmpty()) memo += text.split(u'\n');
  if (messenger_) {
    if (!to.isEmpty()) messenger_->SendMemo(to, memo);
    // The same station in both boxes gets the memo once. A copy recipient alone is enough to send.
    if (!copy.isEmpty() && copy != to) messenger_->SendMemo(copy, memo);
  }
  // Stays off until the text changes again, which keeps a second click from sending the same memo
  // twice.
  send_->setEnabled(false);
}

void TNewMailDialog::Answer() {
  FillRecipients();
  const QString from = sender_->text();
  const QStringList stations = messenger_ ? messenger_->OnlineStations() : QStringList();
  // The station list is asked again at the click, since the sender may have signed off while the
  // mail was being read.
  if (!stations.contains(from)) {
    answer_->hide();
    CurrentMessageService().Show(MessageKind::Information, kCaption,
                                 QStringLiteral("Benutzer: ") + from +
                                     QStringLiteral(" ist nicht angemeldet!\rAntwort zur Zeit "
                                                    "nicht möglich!"));
    return;
  }
  recipient_->setEditText(from);
  subject_->setText(QStringLiteral("AW:") + receivedSubject_->text());
  sendText_->setPlainText(receivedText_->toPlainText());
  // Set together with the page so that Mode() matches it; PageChanged leaves mode_ alone.
  mode_ = 'W';
  pages_->setCurrentWidget(sendPage_);
  answer_->hide();
}

bool TNewMailDialog::DeleteMailFile(const QString& path) {
  QFile file(path);
  // Must precede the opening test, because opening with ReadWrite would create a missing file.
  if (!file.exists()) return false;
  if (!file.open(QIODevice::ReadWrite)) {
    CurrentMessageService().Show(MessageKind::Warning, kCaption,
                                 QStringLiteral("Die Datei: ") + QFileInfo(path).fileName() +
                                     QStringLiteral("\r kann nicht gelöscht werden!\revtl. noch "
                                                    "von einem anderen Arbeitsplatz in Nutzung!"));
    return false;
  }
  file.close();
  return file.remove();
}

void TNewMailDialog::Delete() {
  const QString name = inbox_->currentText();
  if (name.isEmpty() || !DeleteMailFile(folder_ + name)) return;
  RefreshInbox();
  // RefreshInbox has just loaded the entry that became current. The fields are emptied after it,
  // so nothing is on display and both buttons are hidden until a mail is loaded again.
  receivedText_->clear();
  receivedSubject_->clear();
  sender_->clear();
  received_->clear();
  UpdateAnswerButtons();
}
