// Small edits that only add keyboard behaviour, no binding.
//
// TWKMemo: a memo whose ItemIndex is the line of the caret (the line breaks before it); setting n
// puts the caret at the start of line n, 0 or less at the very start, beyond the last line at the
// end of the text.
//
// TEnterEdit: Enter and Down post the move to the next control, Up the move to the previous one.
// Up and Down then reach the edit as usual; Enter is swallowed.
//
// TWKEdit97: the toolbar edit. Enter raises OnReturn (when set) and is swallowed, so the form's
// key handling never sees it; Up and Down send the move to the previous and next control and are
// then handled as usual.
#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>
#include <functional>

class TWKMemo : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit TWKMemo(QWidget* parent = nullptr);

  int ItemIndex() const;
  void SetItemIndex(int line);
};

class TEnterEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TEnterEdit(QWidget* parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

class TWKEdit97 : public QLineEdit {
  Q_OBJECT

 public:
  explicit TWKEdit97(QWidget* parent = nullptr);

  std::function<void()> OnReturn;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};
