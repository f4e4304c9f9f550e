#pragma once
// The number panel of the document print dialog: the caption of the kind's number, the number
// field (at most 10 characters) and the button that draws the next number from the firm's counter
// (F6 in the field draws too). Entering the field remembers its number; leaving it checks the
// number, and a refused one is replaced by the remembered number. The panel works on the run's
// form fields (number text, caption, visibility) and calls the run's number steps.

#include <QWidget>

class QLabel;
class QToolButton;
class TWKStringEdit;

namespace print {

class TDocPrintRun;

class TDocNumberPanel : public QWidget {
 public:
  explicit TDocNumberPanel(TDocPrintRun& run, QWidget* parent = nullptr);

  // The run's number fields into the widgets (the panel shows or hides itself by them).
  void ShowFields();

  // The reactions of the button and the field (also what the events run).
  void SBNaechstNrClick();
  void NrEinEnter();
  void NrEinExit();

  QLabel* LabelNr() const { return label_; }
  TWKStringEdit* NrEin() const { return edit_; }
  QToolButton* SBNaechstNr() const { return button_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Draw();
  // Caption and number only.
  void ShowTexts();

  TDocPrintRun& run_;
  QLabel* label_ = nullptr;
  TWKStringEdit* edit_ = nullptr;
  QToolButton* button_ = nullptr;
  // A check's message box takes the focus and gives it back: no enter or exit of its own then.
  bool busy_ = false;
};

}  // namespace print
