// TWKNCMenue: a thin bar (172 x 14 pixels when created) with a switch picture at its left edge and
// a row of up to nine small flat buttons whose captions come from ButtonsName. The user clicks a
// button, or activates the bar (SetFocus) and moves a highlight with Left and Right; Up and Down
// and the loss of the keyboard focus deactivate it. The owner learns the caption of a clicked
// button through OnButtonClick and sees every key pressed while the bar is active in OnKeyDown
// (it decides what Enter does).
//
// While active the bar's keyboard focus sits in a 1 x 10 pixel edit field. After a deactivation
// that field stays disabled for 2000 ms, so that a SetFocus at once after a click or a key only
// draws the highlight and leaves the keyboard focus where it is.
//
// The bar owns its picture, buttons, edit field and timer. Main thread only.
#pragma once

#include <QFrame>
#include <QStringList>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;

// A flat button of the bar; a selected one shows a raised inner edge.
class TNCMenueButton : public QToolButton {
  Q_OBJECT

 public:
  explicit TNCMenueButton(QWidget* parent = nullptr);
  bool Selected() const { return selected_; }
  void SetSelected(bool selected);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  bool selected_ = false;
};

class TWKNCMenue : public QFrame {
  Q_OBJECT

 public:
  using TNCButtonEvent = std::function<void(TNCMenueButton* Sender, const QString& Verb)>;
  using TKeyEvent = std::function<void(TWKNCMenue* Sender, int& Key, Qt::KeyboardModifiers Shift)>;

  static constexpr int kMaxButtons = 9;
  static constexpr int kButtonWidth = 70;
  static constexpr int kButtonHeight = 12;

  explicit TWKNCMenue(QWidget* parent = nullptr);

  QStringList ButtonsName() const { return buttonsName_; }
  // Takes effect for the buttons made by the next SetButtonsNum, or at UpdateButtons.
  void SetButtonsName(const QStringList& names) { buttonsName_ = names; }
  int ButtonsNum() const { return int(buttons_.size()); }
  // Replaces the buttons by `count` new ones (at most 9).
  void SetButtonsNum(int count);
  // Captions the existing buttons from ButtonsName; a button without a line is hidden.
  void UpdateButtons();

  // Activates the bar: the first button is highlighted, and the keyboard focus moves to the bar
  // unless its edit field is still disabled after the last deactivation.
  void SetFocus();

  TNCButtonEvent OnButtonClick;
  TKeyEvent OnKeyDown;

  // 0 for none, else 1 to ButtonsNum.
  int Highlighted() const { return highlighted_; }
  TNCMenueButton* Button(int index) const { return buttons_.at(index - 1); }
  // "NCSwitchAC" while the bar is active, "NCSwitch" otherwise.
  QString SwitchPicture() const { return switchPicture_; }
  QLineEdit* EditField() const { return edit_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void DrawHighlight();
  void ShowSwitch(const QString& name);
  void Deactivate();
  void ButtonClicked(TNCMenueButton* button);

  QStringList buttonsName_;
  std::vector<TNCMenueButton*> buttons_;
  QLabel* picture_;
  QLineEdit* edit_;
  QTimer timer_;
  int highlighted_ = 0;
  QString switchPicture_;
  bool deactivating_ = false;
};
