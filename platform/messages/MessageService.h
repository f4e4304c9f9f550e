// The one way the programs show a message to the user. Every message of the process goes through
// the current service: a modal message box in the programs, a recorder in tests, so that no test
// blocks on a box and every text can be asserted.
//
// The current service is process-wide and used on the main thread only. SetMessageService and
// SetDefaultMessageService take ownership; the reference CurrentMessageService returns stays valid
// until the next call of either.
#pragma once

#include <QString>
#include <deque>
#include <memory>
#include <vector>

enum class MessageKind { Information, Warning, Error, Question };

// The buttons of a question and the answer given.
// YesNoCancelAll: Yes, No, Cancel, No to all, Yes to all (a question asked once per document of
// a batch). YesCancelRetry: Yes, Cancel (abort the run), Retry (a step that may be repeated).
enum class MessageButtons {
  YesNo,
  YesNoCancel,
  OkCancel,
  YesCancel,
  YesCancelIgnore,
  OkIgnore,
  YesNoIgnore,
  RetryCancel,
  YesNoCancelAll,
  YesCancelRetry
};
enum class MessageAnswer { Yes, No, Cancel, Ok, Ignore, Retry, NoToAll, YesToAll };

class MessageService {
 public:
  virtual ~MessageService() = default;
  // Shows text under caption and returns when the user has seen it.
  virtual void Show(MessageKind kind, const QString& caption, const QString& text) = 0;
  // Asks a question with the given buttons and returns the answer; `preset` is the button
  // Enter presses (one of the buttons). `kind` picks the icon (Question or Warning mostly).
  virtual MessageAnswer Ask(MessageKind kind, const QString& caption, const QString& text,
                            MessageButtons buttons, MessageAnswer preset) = 0;
};

// The message to the error stream; a question answers its preset. What a process without windows
// shows.
class ErrorStreamMessageService : public MessageService {
 public:
  void Show(MessageKind kind, const QString& caption, const QString& text) override;
  MessageAnswer Ask(MessageKind kind, const QString& caption, const QString& text,
                    MessageButtons buttons, MessageAnswer preset) override;
};

// Keeps every message and question in order instead of showing it. Questions take the answers
// queued with QueueAnswer, first in first out; with none queued a question answers its preset.
class RecordingMessageService : public MessageService {
 public:
  struct Message {
    MessageKind kind;
    QString caption;
    QString text;
    bool question = false;
    MessageAnswer answer = MessageAnswer::Ok;  // what a question answered
  };

  void Show(MessageKind kind, const QString& caption, const QString& text) override;
  MessageAnswer Ask(MessageKind kind, const QString& caption, const QString& text,
                    MessageButtons buttons, MessageAnswer preset) override;
  void QueueAnswer(MessageAnswer answer) { answers_.push_back(answer); }
  const std::vector<Message>& Messages() const { return messages_; }
  void Clear() {
    messages_.clear();
    answers_.clear();
  }

 private:
  std::vector<Message> messages_;
  std::deque<MessageAnswer> answers_;
};

// The current service: the one SetMessageService installed, else the default service.
MessageService& CurrentMessageService();

// Replaces the current service; nullptr restores the default service.
void SetMessageService(std::unique_ptr<MessageService> service);

// Replaces the default service, an ErrorStreamMessageService until a program with windows
// installs the message box (InstallBTRVQtHooks does); nullptr restores the error stream.
void SetDefaultMessageService(std::unique_ptr<MessageService> service);
