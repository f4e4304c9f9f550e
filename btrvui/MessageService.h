// The one way the programs show a message to the user. Every message of the process goes through
// the current service: a modal message box in the programs, a recorder in tests, so that no test
// blocks on a box and every text can be asserted.
//
// The current service is process-wide and used on the main thread only. SetMessageService takes
// ownership; the reference CurrentMessageService returns stays valid until the next
// SetMessageService.
#pragma once

#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

enum class MessageKind { Information, Warning, Error };

class MessageService {
 public:
  virtual ~MessageService() = default;
  // Shows text under caption and returns when the user has seen it.
  virtual void Show(MessageKind kind, const QString& caption, const QString& text) = 0;
};

// A modal QMessageBox with the icon of the kind and an OK button, over the active window. Without a
// QApplication (a console program) the message goes to the error stream.
class MessageBoxService : public MessageService {
 public:
  void Show(MessageKind kind, const QString& caption, const QString& text) override;
};

// Keeps every message in order instead of showing it.
class RecordingMessageService : public MessageService {
 public:
  struct Message {
    MessageKind kind;
    QString caption;
    QString text;
  };

  void Show(MessageKind kind, const QString& caption, const QString& text) override;
  const std::vector<Message>& Messages() const { return messages_; }
  void Clear() { messages_.clear(); }

 private:
  std::vector<Message> messages_;
};

// The current service; a MessageBoxService until SetMessageService installs another.
MessageService& CurrentMessageService();

// Replaces the current service; nullptr restores the message box.
void SetMessageService(std::unique_ptr<MessageService> service);
