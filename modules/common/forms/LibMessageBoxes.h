// The libraries' message and question boxes. ShowInfo and AskYesNo go through the current message
// service (the message box the library installs at its first entry, a recorder in tests);
// ShowMessageForm is the libraries' own text box, sized to its text. Every box is owned by the
// window handed in, the caller's window at the entry, so that it is modal to the caller.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace libframe {

// Shows text with one OK button; returns 1. Caption and kind are not used.
int ShowInfo(const QString& caption, const QString& text, int kind);
int ShowInfo(const QString& text, int kind);
// Yes or No; true for Yes.
bool AskYesNo(const QString& text);

// A modal text box that fits its text: 20 pixels left of the text, 40 more than its width, and
// the OK button centred below it.
class TMessageBox : public QDialog {
  Q_OBJECT

 public:
  // alignment: 0 left, 2 right, any other centred. The text starts on a new line.
  TMessageBox(QWidget* owner, const QString& caption, const QString& text, int alignment);

  QLabel* Textfeld() const { return textfeld_; }
  QPushButton* OkButton() const { return ok_; }
  QWidget* BottomPanel() const { return bottom_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FitToText();

  QWidget* bottom_;
  QPushButton* ok_;
  QLabel* textfeld_;
};

void ShowMessageForm(QWidget* owner, const QString& caption, const QString& text, int alignment);

// The edit's text is not empty.
bool EditHasText(const QLineEdit* edit);

}  // namespace libframe
