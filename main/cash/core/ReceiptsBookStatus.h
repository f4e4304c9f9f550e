// What the receipts book's long runs (journal import, DATEV hand-over) tell the user while they
// work: the wait window's caption and the window's hint ("short|long"), and how many entries are
// through. The window fills what it shows; an empty function shows nothing.
#pragma once

#include <QString>
#include <functional>

namespace cash {

struct ReceiptsBookStatus {
  std::function<void(const QString& caption)> caption;
  std::function<void(const QString& hint)> hint;
  std::function<void(int done)> progress;

  void Caption(const QString& text) const {
    if (caption) caption(text);
  }
  void Hint(const QString& text) const {
    if (hint) hint(text);
  }
  void Progress(int done) const {
    if (progress) progress(done);
  }
};

// The window's hint when no run is busy.
inline QString IdleReceiptsBookHint() {
  return QStringLiteral("Rechnungseingangs-/ausgangsbuch|Rechnungseingangs-/ausgangsbuch");
}

}  // namespace cash
