/*
 * Puts one question to the user through a Qt input box or answers it from a queue.
 */
#include "editor/forms/InputService.h"

#include <QInputDialog>
#include <QLineEdit>

namespace editor {

std::optional<QString> DialogInputService::Ask(QWidget* parent, const QString& caption,
                                               const QString& prompt, const QString& proposal) {
  bool ok = false;
  const QString text =
      QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, proposal, &ok);
  // An emptied but confirmed line returns an empty text, so callers can tell it from a cancel.
  if (!ok) return std::nullopt;
  return text;
}

std::optional<QString> QueuedInputService::Ask(QWidget*, const QString& caption,
                                               const QString& prompt, const QString& proposal) {
  // Recorded first, so that a cancelled question is kept as well.
  questions_.push_back({caption, prompt, proposal});
  if (answers_.empty()) return std::nullopt;
  const Answer answer = answers_.front();
  answers_.pop_front();
  if (answer.cancel) return std::nullopt;
  return answer.text;
}

}  // namespace editor
