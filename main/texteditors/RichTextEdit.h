// The rich edit of the editor controls and the notes editor: a QTextEdit that can refuse typed and
// pasted text beyond a number of characters, keep a margin at its sides and hand a dropped file to
// its owner instead of inserting it.
#pragma once

#include <QTextEdit>

class RichTextEdit : public QTextEdit {
  Q_OBJECT

 public:
  explicit RichTextEdit(QWidget* parent = nullptr);

  // 0: no limit. The limit holds for what the user types or pastes; texts the program sets are
  // taken whole.
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int characters) { maxLength_ = characters; }
  // The text stands this many pixels from the left and right edges.
  void SetSideMargins(int pixels) { setViewportMargins(pixels, 0, pixels, 0); }
  // On: a drop of files raises FileDropped with the first one and inserts nothing.
  void SetFileDrops(bool on) { fileDrops_ = on; }

  // The characters of the document.
  int Length() const;

 signals:
  void FileDropped(const QString& path);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;

 private:
  int Room() const;

  int maxLength_ = 0;
  bool fileDrops_ = false;
};
