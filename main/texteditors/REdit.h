// TREdit: the rich edit of the band text fields, on RichTextEdit. It adds caret operations by line
// and column, blanks for Tab up to the next indent stop, Backspace that unindents to the previous
// stop, Enter that takes over the indent of the nearest line above, an overwrite mode toggled by
// Insert, scrolling by Ctrl+Up/Down and Ctrl+Page Up/Down, caret moves by the wheel with Shift and
// events for caret moves, mode changes and scrolling.
//
// Lines are the document's paragraphs. Key handling runs in three stages as the keyboard delivers
// them: KeyDown (every key), KeyPress (keys that type a character) and KeyUp; a derived control
// puts its own rules in front of them. Key codes are those of the keyboard's virtual keys
// (VirtualKey): codes up to 40 are the editing and navigation keys, Insert (45), Delete (46),
// letters, digits and the rest lie above.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

#include "RichTextEdit.h"

class QKeyEvent;

class TREdit : public RichTextEdit {
  Q_OBJECT

 public:
  // The virtual key codes the handlers compare.
  enum Key : int {
    kBack = 8,
    kTab = 9,
    kReturn = 13,
    kShift = 16,
    kControl = 17,
    kMenu = 18,
    kEscape = 27,
    kSpace = 32,
    kPrior = 33,
    kNext = 34,
    kEnd = 35,
    kHome = 36,
    kLeft = 37,
    kUp = 38,
    kRight = 39,
    kDown = 40,
    kInsert = 45,
    kDelete = 46,
    kF1 = 112,
    kF12 = 123,
    kOem = 186,  // a key that types a character other than a letter or digit
  };
  // The virtual key code of a Qt key event.
  static int VirtualKey(const QKeyEvent& event);

  explicit TREdit(QWidget* parent = nullptr);
  ~TREdit() override;

  // ---- Published properties
  // The content as RTF source, or as plain text with CR LF line ends when PlainText is set.
  QString RTFText() const;
  void SetRTFText(const QString& text);
  // Plain mode: RTFText and the text files hold the lines without formats.
  bool PlainText = false;
  int IndentSpace() const { return indentSpace_; }
  // Negative values are ignored.
  void SetIndentSpace(int value);
  bool BackSpaceUnIndent = false;
  bool AutoIndent = false;
  bool Overwrite() const { return overwriteMode(); }

  std::function<void(int row, int column)> OnPosChange;
  std::function<void(bool isStateOverwrite)> OnModeChange;
  std::function<void(TREdit& sender)> OnScrollV;
  std::function<void(TREdit& sender)> OnScrollH;
  // The key stages' own events, after the control's handling: a virtual key code (or the
  // character) that the handler sets to 0 goes no further.
  using KeyHandler = std::function<void(TREdit& sender, int& key, Qt::KeyboardModifiers shift)>;
  KeyHandler OnKeyDown;
  std::function<void(TREdit& sender, QChar& key)> OnKeyPress;
  KeyHandler OnKeyUp;
  // Wheel without Shift: kUp for forward, kDown for backward, with the wheel's modifiers.
  std::function<void(TREdit& sender, int key, Qt::KeyboardModifiers shift)> OnWheelScroll;

  // ---- Lines and caret
  // The lines of the text: 0 for an empty text, else the paragraphs.
  int LineCount() const;
  QString Line(int line) const;
  // Replaces the text of a line; its first character's format is kept.
  void SetLine(int line, const QString& text);
  // Removes a line with its line end.
  void DeleteLine(int line);
  // The whole text, its lines joined by CR LF.
  QString Text() const;

  int CaretLine() const;
  // line clamped to the lines; the caret to the line's start.
  void SetCaretLine(int line);
  int CaretColumn() const;
  // column clamped to the caret line's length.
  void SetCaretColumn(int column);
  // Nothing when the line does not exist.
  void SetCaret(int line, int column);
  int FirstVisibleLine() const;
  // line clamped like SetCaretLine becomes the first visible line; raises OnScrollV.
  void ScrollToLine(int line);
  // The lines the client area shows; -1 while the control is hidden.
  int VisibleLines() const;
  void ScrollCaret();

  // ---- Indentation
  int IndentRemainder() const;
  int BlanksToNextTab() const;
  // Types the blanks up to the next indent stop, through the key handling (so limits hold).
  void InsertTabBlanks();

  // Lines of a text file; the text's line ends are normalised (the paragraphs of the document).
  bool LoadFromFileAdjusted(const QString& fileName);

 protected:
  // The key stages; each answers false when it consumed the key.
  virtual bool KeyDown(QKeyEvent& event);
  virtual bool KeyPress(QKeyEvent& event);
  virtual bool KeyUp(QKeyEvent& event);
  // True for a key that types a character (KeyPress runs for it).
  static bool TypesCharacter(const QKeyEvent& event);
  // Every beep of the control; tests count them.
  virtual void Beep();

  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void SelectionMoved();
  // False when the handler set the key to 0.
  bool Raise(const KeyHandler& handler, const QKeyEvent& event);

  int indentSpace_ = 0;
  bool unindentPending_ = false;
  bool charactersOnly_ = false;
  int rememberedLine_ = 0;
  int rememberedColumn_ = 0;
};
