// The typing rules of the price-sheet windows: the percentage and amount fields, the width limit
// of a one-line text and the line and width limits of a memo. A rejected key is dropped with the
// system beep. Widths are measured in Liberation Sans at 11 pixels (metrically the sheets' font).
#pragma once

#include <QFont>
#include <QObject>

class QKeyEvent;
class QLineEdit;
class QPlainTextEdit;

namespace pricesheets {

QFont SheetFont();

// An event filter that applies one rule to the edit it is installed on.
class TInputRule : public QObject {
  Q_OBJECT
 public:
  enum Kind { Percent, Amount, Width, Memo };
  // maxWidth in pixels (Width, Memo); maxLines only for Memo.
  TInputRule(QObject* edit, Kind kind, int maxWidth = 0, int maxLines = 0);
  static void Apply(QLineEdit* edit, Kind kind, int maxWidth = 0);
  static void Apply(QPlainTextEdit* memo, int maxWidth, int maxLines);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool LineKey(QLineEdit* edit, QKeyEvent* key);
  bool MemoKey(QPlainTextEdit* memo, QKeyEvent* key);

  Kind kind_;
  int maxWidth_;
  int maxLines_;
};

}  // namespace pricesheets
