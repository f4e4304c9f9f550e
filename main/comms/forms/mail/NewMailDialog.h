// TNewMailDialog: the internal mail dialog ("Internes Mail schreiben"): the page "&Mailempfang"
// lists the mail files of the user's mail folder, newest name first, and shows, answers and
// deletes them; the page "&Mail senden" writes a message to a station and a copy recipient.
//
// The main window creates it with its messenger and the mail folder, calls ShowPage('W' or 'R'),
// shows it modally and frees it; while it exists, NewMemo(true) refreshes its inbox. From showing
// to closing it is the messenger's user-list handler, and releases it again on closing, so that
// the messenger never calls a freed dialog. Messages go through the message service.
#pragma once

#include <QDialog>
#include <functional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TMailMessenger;

class TNewMailDialog : public QDialog {
  Q_OBJECT

 public:
  TNewMailDialog(TMailMessenger* messenger, const QString& mailFolder, QWidget* parent = nullptr);
  ~TNewMailDialog() override;

  // 'R' the receive page (inbox refreshed), 'W' the send page; 0 or the current mode: nothing.
  void ShowPage(char mode);
  char Mode() const { return mode_; }
  void NewMemo(bool keepSelection);
  void UserListChanged();
  void RefreshInbox();
  void SelectMail();
  void Send();
  void Answer();
  void Delete();

  // The window's placement, stored under "Mail"; the main window wires its form positions.
  std::function<void(QWidget&)> RestorePosition;
  std::function<void(QWidget&)> SavePosition;

  QTabWidget* Pages() const { return pages_; }
  QComboBox* InboxBox() const { return inbox_; }
  QLineEdit* SenderEdit() const { return sender_; }
  QLineEdit* ReceivedEdit() const { return received_; }
  QLineEdit* ReceivedSubjectEdit() const { return receivedSubject_; }
  QPlainTextEdit* ReceivedText() const { return receivedText_; }
  QComboBox* RecipientBox() const { return recipient_; }
  QComboBox* CopyRecipientBox() const { return copyRecipient_; }
  QLineEdit* SubjectEdit() const { return subject_; }
  QPlainTextEdit* SendText() const { return sendText_; }
  QPushButton* SendButton() const { return send_; }
  QPushButton* AnswerButton() const { return answer_; }
  QPushButton* DeleteButton() const { return delete_; }
  QPushButton* CloseButton() const { return close_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void PageChanged(int index);
  void UpdateAnswerButtons();
  void FillRecipients();
  // Deletes the file after testing that it can be opened; warns when it cannot.
  bool DeleteMailFile(const QString& path);

  TMailMessenger* messenger_;
  QString folder_;
  char mode_ = 'R';
  bool keepSelection_ = false;
  bool refreshing_ = false;
  QTabWidget* pages_ = nullptr;
  QWidget* receivePage_ = nullptr;
  QWidget* sendPage_ = nullptr;
  QComboBox* inbox_ = nullptr;
  QLineEdit* sender_ = nullptr;
  QLineEdit* received_ = nullptr;
  QLineEdit* receivedSubject_ = nullptr;
  QPlainTextEdit* receivedText_ = nullptr;
  QComboBox* recipient_ = nullptr;
  QComboBox* copyRecipient_ = nullptr;
  QLineEdit* subject_ = nullptr;
  QPlainTextEdit* sendText_ = nullptr;
  QPushButton* send_ = nullptr;
  QPushButton* answer_ = nullptr;
  QPushButton* delete_ = nullptr;
  QPushButton* close_ = nullptr;
};
