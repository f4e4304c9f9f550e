// The formatting tools that the long-text editor control and the text editor control share, bound
// to one rich edit: the bold, italic and underline buttons (one group: at most one shows down, all
// may be up), the font name box, the font size box and the two caret position texts.
//
// A style button, the name box and the size box change the insertion attributes: the selection's
// when something is selected, else those the next typed text takes. FollowCaret sets the tools
// from the attributes at the caret; while it runs (Updating) the tools' handlers do nothing. The
// parts stay owned by their control.
#pragma once

#include <QObject>
#include <QString>

class QComboBox;
class QLabel;
class QSpinBox;
class QTextEdit;
class QToolButton;

class RichTextTools : public QObject {
  Q_OBJECT

 public:
  struct Parts {
    QTextEdit* editor = nullptr;
    QToolButton* bold = nullptr;
    QToolButton* italic = nullptr;
    QToolButton* underline = nullptr;
    QComboBox* fontName = nullptr;
    QSpinBox* fontSize = nullptr;
    QLabel* line = nullptr;
    QLabel* column = nullptr;
  };

  RichTextTools(const Parts& parts, QObject* parent);

  bool Updating() const { return updating_; }
  // The buttons, boxes and position texts from the caret's attributes and place.
  void FollowCaret();
  // The font name box anew with the sorted names of the screen fonts.
  void FillFontNames();

  // The caret's line (the line of the selection start, from 1, as the editor shows the lines) and
  // its column in it (from 1).
  static int CaretLine(const QTextEdit& editor);
  static int CaretColumn(const QTextEdit& editor);

 private:
  void StyleClicked(QToolButton* button);
  void FontNameChosen(const QString& name);
  void FontSizeChanged(int size);

  Parts parts_;
  bool updating_ = false;
};
