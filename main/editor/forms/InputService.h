// The one way the editor asks the user for a line of text: an input box in the program, a queue
// of answers in tests, so that no test blocks on a box and every question can be asserted. The
// program's editors hand theirs to their bands (TWKEditorBandSet::Input); main thread only.
#pragma once

#include <QString>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace editor {

class InputService {
 public:
  virtual ~InputService() = default;
  // Asks for one line under caption with prompt, proposal filled in. The typed text, or nullopt
  // when the user cancelled.
  virtual std::optional<QString> Ask(QWidget* parent, const QString& caption, const QString& prompt,
                                     const QString& proposal) = 0;
};

// A modal input box (QInputDialog).
class DialogInputService : public InputService {
 public:
  std::optional<QString> Ask(QWidget* parent, const QString& caption, const QString& prompt,
                             const QString& proposal) override;
};

// Answers with the texts queued, first in first out; a queued nullopt, or an empty queue,
// cancels. Every question is kept.
class QueuedInputService : public InputService {
 public:
  struct Question {
    QString caption;
    QString prompt;
    QString proposal;
  };
  void QueueAnswer(const QString& text) { answers_.push_back({false, text}); }
  void QueueCancel() { answers_.push_back({true, QString()}); }
  const std::vector<Question>& Questions() const { return questions_; }
  std::size_t Pending() const { return answers_.size(); }

  std::optional<QString> Ask(QWidget* parent, const QString& caption, const QString& prompt,
                             const QString& proposal) override;

 private:
  struct Answer {
    bool cancel;
    QString text;
  };
  std::deque<Answer> answers_;
  std::vector<Question> questions_;
};

}  // namespace editor
