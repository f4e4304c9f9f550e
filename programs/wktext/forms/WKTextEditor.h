// The edit control of a WKText document: the rich edit that refuses edits of protected text and
// of objects' results, shows links (fields and typed ones) in blue with a hand cursor and reports
// a click on one, and hands its context menu to the main window.
#pragma once

#include "RichTextEdit.h"

class TWKTextEditor : public RichTextEdit {
  Q_OBJECT

 public:
  explicit TWKTextEditor(QWidget* parent = nullptr);

  // Whether an edit of [from, to) is refused; for from == to, typing at from: refused inside a
  // guarded run.
  bool Guarded(int from, int to) const;
  // Whether replacing the selection is refused (Guarded of the selection).
  bool SelectionGuarded() const;

  // The link at the document position: a field's target or the typed link's text; "" for none.
  QString LinkAt(int position) const;

  // The edit operations of the menus, refused (with a beep) where Guarded says so.
  void GuardedCut();
  void GuardedPaste();
  void GuardedClear();
  // Inserts RTF at the caret over the selection; false (with a beep) when refused.
  bool InsertRtfAtCaret(const QByteArray& rtf);

 signals:
  void URLClick(const QString& link);
  void ContextMenuWanted(const QPoint& globalPos);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void MarkLinks();
  bool Refuse();

  bool marking_ = false;
};
