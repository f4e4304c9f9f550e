// TInfo: the hint window ("Hinweis") in which a module shows a longer notice or a protocol. The
// owner fills InfoBox directly (clear it, set its font, append lines) and shows the window; the
// user can print the text, copy all of it to the clipboard or close the window.
//
// A sizeable tool window that stays on top, opens centred on the screen and cannot be made
// smaller than 320 x 100 pixels. The window belongs to its owner (the module's form) and is freed
// with it. Main thread only.
#pragma once

#include <QMainWindow>

class QPrinter;
class QTextEdit;
class QToolBar;
class QToolButton;

class TInfo : public QMainWindow {
  Q_OBJECT

 public:
  explicit TInfo(QWidget* owner = nullptr);

  QTextEdit* InfoBox;

  // "&Drucken": prints InfoBox on the default printer with the caption as the job title. Without
  // a printer the user is told so through the message service.
  void Print();
  // Prints InfoBox on printer with the caption as the job title.
  void PrintTo(QPrinter& printer);
  // "&Zwischenablage": selects the whole content and copies it to the clipboard.
  void CopyToClipboard();

  QToolBar* ToolBar() const { return toolBar_; }
  QToolButton* PrintButton() const { return printButton_; }
  QToolButton* CloseButton() const { return closeButton_; }
  QToolButton* SpacerButton() const { return spacerButton_; }
  QToolButton* ClipboardButton() const { return clipboardButton_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void SizeSpacer();

  QToolBar* toolBar_;
  QToolButton* printButton_;
  QToolButton* closeButton_;
  QToolButton* spacerButton_;
  QToolButton* clipboardButton_;
  bool centred_ = false;
};
