// TInplaceEdit: the borderless edit a navigation bar lays over a caption to rename it. The owner
// creates it over the caption's rectangle with the caption as text, shows it and waits for
// Finished; then it reads Result and Text and frees the editor (later: Finished is emitted from
// the editor's own key handler).
//
// Only keys end the editing: Enter accepts, Tab and Escape cancel. Losing the focus, clicks
// elsewhere and double clicks leave it open with the result Editing.
#pragma once

#include <QPlainTextEdit>
#include <QRect>
#include <QString>

class TInplaceEdit : public QPlainTextEdit {
  Q_OBJECT

 public:
  enum class Result { Editing = 0, Accepted = 1, Cancelled = 2 };

  // A child of owner at rect (in owner's coordinates), holding text; hidden until shown.
  TInplaceEdit(QWidget* owner, const QString& text, const QRect& rect);

  // Gives the editor the keyboard focus when it is visible.
  void ShowAndFocus();

  QString Text() const { return toPlainText(); }
  Result GetResult() const { return result_; }

 signals:
  void Finished();

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Finish(Result result);
  void Accept();

  Result result_ = Result::Editing;
};
