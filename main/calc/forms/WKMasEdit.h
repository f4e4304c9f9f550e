// TWKMasEdit: the measurement lines panel, the reusable control on which a position's quantity is
// measured as lines of calculations. It shows the lines in a plain text control with the line
// numbers and each line's result beside them, a keypad that inserts functions, digits and
// operators, a status line (message, first faulty line, caret line, total), a popup menu with the
// subtotal lines and the search for partial measurement markers. The language, the evaluation and
// the storage are those of calc::MeasurementLines.
//
// Calling protocol (the forms that embed it): SetPosition, set Totals from the position, LoadLines;
// the user types (every change evaluates once, never re-entrantly); Recalculate stores; Clear
// empties the panel between positions.
//
// What a caller may rely on:
// - Storing replaces the position's records in one engine transaction. A refusal or failure is
//   shown, keeps the stored lines and leaves Modified set; Recalculate then answers false.
// - The marker warnings show in the status line while the user types, and once in a box when the
//   lines are stored.
// - Modified is set by the user's typing, the keypad and inserted lines; it is cleared by
//   SetPosition, a successful store and SetModified(false), never by merely entering the text.
// - After LoadLines failed, the lines are read-only and are not stored until the next SetPosition.
#pragma once

#include <QFrame>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "calc/core/MeasurementLines.h"

class QLabel;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QToolButton;
class TForm_Controll;
class TVAccess;
class TWKNummericList;

namespace calc_forms_detail {
class MasMemo;
class MarkerFindDialog;
}  // namespace calc_forms_detail

struct TWKMasEditServices {
  TForm_Controll* Controll = nullptr;  // RoundQuantity, LeftJustify, the font "_MAS"
  QString SoundFolder;                 // the firm path Pfad22 (folder of "mas_error.wav")
  // The formula catalogue in pick mode: its result line, empty when none. Unset: SB_Formel and F4
  // do nothing (button disabled).
  std::function<QString(QWidget* parent)> PickFormula;
  // The range dialog "Zwischensumme von bis" with from/to preset; false when not confirmed.
  // Unset: the menu entry is disabled.
  std::function<bool(QWidget* parent, int& from, int& to)> AskSubtotalRange;
  // Plays a wave file; unset: aplay, started detached, or the system beep when it cannot start.
  std::function<void(const QString& waveFile)> PlaySound;
};

class TWKMasEdit : public QFrame {
  Q_OBJECT

 public:
  explicit TWKMasEdit(TWKMasEditServices services, QWidget* parent = nullptr);
  ~TWKMasEdit() override;

  // The measurement table MAS and the position view (LTP) whose current record is the position.
  void SetTVAccessMAS(TVAccess* mas);
  void SetTVAccessPOS(TVAccess* position);

  // Prepares for a position: unit, quantity index worked on (1 when 0); no error, not modified,
  // Totals 0, keypad off.
  void SetPosition(const QString& unit, int index);
  bool LoadLines();    // false when the stored lines could not be read (message shown)
  bool Recalculate();  // Evaluate(true), keypad off; false when storing failed/refused
  // Evaluates every line; with store and both views set also replaces the position's records.
  // False when storing failed or was refused (or re-entered during an evaluation).
  bool Evaluate(bool store);
  int16_t DeleteLines();
  void Clear();
  calc::MeasurementLines::TotalsArray& Totals();
  bool Modified() const { return modified_; }
  void SetModified(bool on) { modified_ = on; }
  bool HasError() const;
  int ErrorLine() const;
  // The 0-based line of the caret; setting n puts it at the start of line n (0 or less: start).
  int ItemIndex() const;
  void SetItemIndex(int line);
  QPlainTextEdit* MemoMas() const;
  QProgressBar* ProgressBar() const { return progressBar_; }
  int16_t Status() const { return status_; }
  const calc::MeasurementLines& Lines() const { return lines_; }
  const QStringList& ResultList() const { return lines_.ResultList(); }

  // Raised with the code of every parser error once the panel has shown it.
  std::function<void(int code)> OnParseError;

  // ---- Keypad, subtotals, search (the buttons and the popup menu call these)
  void EnableKeys(bool on);
  void KeyClick(QToolButton* button);
  // Text at the caret: after a one-character text the caret follows it, inside a longer one it
  // stands before its last character.
  void InsertAtCaret(const QString& text);
  // Subtotal lines inserted after the caret's line: first line to the caret's line; from..to
  // (asked); from the last marker above the caret to the caret's line.
  void InsertOfferSubtotal();
  void InsertRangeSubtotal();
  void InsertPartialSubtotal();
  // Sum of the rounded results of lines from..to (1-based, both included).
  double RangeSubtotal(int from, int to) const;
  double SectionSubtotal() const;
  // "\"" + label and sum, padded on the left to 59 characters in all, + "\"".
  QString SubtotalLine(const QString& label, double sum) const;
  // Inserts line after the caret's line (appended when there is none).
  void InsertLineAfterCaret(const QString& line);
  void OpenFormulaCatalogue();
  void ShowPartialQuantities();
  // The popup menu of the right mouse button, built anew.
  std::unique_ptr<QMenu> CreatePopupMenu();
  void FindMarker();
  // Searches the find text from the last hit on; false (after the message) when none follows.
  bool FindNext(const QString& text);
  void PlayErrorSound();

  // The status line's labels and the columns, for the embedding forms' pictures and the tests.
  QLabel* MessageLabel() const { return anzLabel1_; }
  QLabel* ErrorLineLabel() const { return anzLabelZ_; }
  QLabel* CaretLabel() const { return anzLabel2_; }
  QLabel* TotalLabel() const { return anzLabel3_; }
  TWKNummericList* LineNumbers() const { return posNrAnz_; }
  TWKNummericList* Results() const { return resultEditor_; }
  QToolButton* Key(const QString& name) const;
  QToolButton* PartialQuantitiesButton() const { return sbTeilM_; }
  QWidget* FindDialog() const;

  void UpdateStatus();
  void RefreshColumns();

 signals:
  void Entered();
  void Exited();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  friend class calc_forms_detail::MasMemo;

  void BuildControls();
  QToolButton* AddKey(const char* name, const QString& caption, const QString& text, int left,
                      int top, int width, const QColor& colour, const QString& hint);
  void EditorChange();
  // True when the key was handled here and the text control does not get it.
  bool EditorKeyDown(QKeyEvent* event);
  void EditorMouseDown(QMouseEvent* event);
  void FocusChanged(QWidget* old, QWidget* now);
  bool eventFilter(QObject* watched, QEvent* event) override;
  void PlaceStatusWidgets();
  bool Editable() const;
  void ShowStatusWidgets(bool on);
  void ShowEvaluation();
  void SetText(const QString& text);
  calc::MeasurementKey Key() const;
  bool Contains(const QWidget* widget) const;

  TWKMasEditServices services_;
  calc::MeasurementLines lines_;
  TVAccess* mas_ = nullptr;
  TVAccess* pos_ = nullptr;
  bool modified_ = false;
  bool evaluating_ = false;
  bool settingText_ = false;
  bool loadFailed_ = false;
  int16_t status_ = 0;
  std::vector<int> parseErrors_;
  int findPosition_ = 0;

  QWidget* panelAnz_ = nullptr;
  QLabel* anzLabel1_ = nullptr;
  QLabel* anzLabelZ_ = nullptr;
  QLabel* anzLabel2_ = nullptr;
  QLabel* anzLabel3_ = nullptr;
  QToolButton* sbTeilM_ = nullptr;
  QProgressBar* progressBar_ = nullptr;
  QWidget* panelMas_ = nullptr;
  calc_forms_detail::MasMemo* memo_ = nullptr;
  TWKNummericList* posNrAnz_ = nullptr;
  TWKNummericList* resultEditor_ = nullptr;
  std::vector<QToolButton*> keys_;
  QToolButton* sbFormel_ = nullptr;
  QPointer<calc_forms_detail::MarkerFindDialog> findDialog_;
  bool inside_ = false;
};
