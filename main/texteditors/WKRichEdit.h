// TWKRichEdit: the text field of the document bands and wherever position and document texts are
// shown, on TREdit. It adds the band field's behaviour:
// - limits: MaxLength characters (262144 means none) and Linesmax lines, refused with a beep and
//   the reason in the hint; the two-line short texts (MaxLength 82 or 102 with Linesmax 2) hold
//   40 or 50 characters a line, and Enter splits a short text only where the rest fits a line;
// - Up and Down tell through Leaveing whether the caret leaves the field (the band moves on);
// - the right mouse button's text menu (cut, copy, paste, text files, "Auflösen", date, contact
//   person, the DOS text of the job), the enter and exit colours, the size it asks for;
// - the store operations of the position and catalogue texts (TextStore) and the text operations
//   (RichTextOps) on its document.
// File dialogs go through EditorDialogs; messages through the message service.
#pragma once

#include <QRect>
#include <QString>
#include <functional>
#include <memory>

#include "REdit.h"
#include "TextStore.h"

class EditorDialogs;
class QMenu;
class TBTRVTable;
class TVAccess;

class TWKRichEdit : public TREdit {
  Q_OBJECT

 public:
  // The MaxLength that the rules take as no character limit.
  static constexpr int kNoLimit = 262144;

  explicit TWKRichEdit(QWidget* parent = nullptr);
  ~TWKRichEdit() override;

  // ---- Published properties
  QString KommNr;
  QChar TextTyp = QChar(0);
  // The number of line ends before the caret; writing moves the caret behind that many.
  int LineIndex() const;
  void SetLineIndex(int lines);
  int Linesmax = 0;
  bool Leaveing = false;
  bool Short = false;
  bool ScrollMode = false;
  bool NoKey = false;
  bool ColorChangeOnEnterExit = false;
  bool TextChanged = false;
  std::function<void(TWKRichEdit& sender)> OnEnter;
  std::function<void(TWKRichEdit& sender)> OnExit;
  std::function<void(TWKRichEdit& sender, int height)> OnPageResize;

  // The line counter that Up and Down count (1 after creation).
  int LineCounter() const { return lineCounter_; }
  // The last size request: Bottom is the height the text asks for.
  const QRect& RequestedRect() const { return requestedRect_; }
  // The control's hint (the reason of the last refused key, or the text functions' hint).
  QString Hint() const { return toolTip(); }

  // The catalogue text view (DTX) that "Auflösen" reads the text blocks from.
  void SetTextAccess(TVAccess* access) { textAccess_ = access; }
  TVAccess* TextAccess() const { return textAccess_; }
  // The firm's text folder (Pfad5): the start of the file dialogs and the DOS texts' folder.
  void SetTextFolder(const QString& folder) { textFolder_ = folder; }
  // nullptr: the Qt dialogs.
  void SetDialogs(EditorDialogs* dialogs) { dialogs_ = dialogs; }
  // The contact person of the open document, asked when the menu is built (the control's creator
  // hands it in); none: no contact item.
  void SetContactPersonSource(std::function<QString()> source) {
    contactPerson_ = std::move(source);
  }
  QString ContactPerson() const { return contactPerson_ ? contactPerson_() : QString(); }

  // ---- Text operations
  void TrimText();
  void TrimTrailing() { TrimText(); }
  // The sum of every line's font height + 3, + 5; the caret is left on the last line.
  int ContentHeight();
  // fixedSizes: the firm's long texts do not zoom (LTnoZoom), and nothing changes.
  void ScaleFontSizes(int a, int b, int correction, bool fixedSizes);
  void ResolveReferences();
  static QString AnsiToOem(const QString& text);
  static QString OemToAnsi(const QString& text);
  // Errors are swallowed: the text stays as it was.
  void LoadTextFile(const QString& fileName);
  // A file that cannot be read shows "Fehler bei Textverarbeitung!" and the reason.
  void MergeTextFile(const QString& fileName);
  // The open dialog; the file is merged (merge) or loaded.
  void OpenTextFile(bool merge);
  void SaveTextFile();
  void InsertDate();
  void InsertContact();

  // ---- The text store (see TextStore); the control's document is the text.
  bool LoadPlainText(TVAccess& access, const QString& kind, const QString& losNr,
                     const QString& titelNr, const QString& posNr, const QString& kommNr);
  bool LoadRTFText(TVAccess& access, const QString& kind, const QString& losNr,
                   const QString& titelNr, const QString& posNr, const QString& kommNr);
  bool SaveRTFText(TVAccess& access, const QString& kind, const QString& losNr,
                   const QString& titelNr, const QString& posNr, const QString& kommNr);
  // False (with LastSaveResult telling why) when the text was not stored.
  bool SavePlainText(bool wrap, TVAccess& access, const QString& kind, const QString& losNr,
                     const QString& titelNr, const QString& posNr, const QString& kommNr);
  bool MoveText(TVAccess& access, const QString& kind, const QString& losNr, const QString& titelNr,
                const QString& oldPosNr, const QString& newPosNr, const QString& kommNr);
  bool LoadRTFTextBtrv(TBTRVTable& table, const QString& kind, const QString& losNr,
                       const QString& titelNr, const QString& posNr, const QString& kommNr);
  const TextSaveResult& LastSaveResult() const { return lastSave_; }
  TextStore& Store() { return store_; }

  // ---- The text menu
  // Builds the menu as the right mouse button shows it (the control owns it).
  QMenu* BuildContextMenu();
  QMenu* ContextMenu() const { return menu_; }

 protected:
  bool KeyDown(QKeyEvent& event) override;
  bool KeyPress(QKeyEvent& event) override;

  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void SetHint(const QString& hint);
  void SetColor(const QColor& color);
  void SizeChanged(const QSizeF& size);
  void EnterSplit();
  EditorDialogs& Dialogs() const;

  int lineCounter_ = 1;
  QRect requestedRect_;
  TVAccess* textAccess_ = nullptr;
  EditorDialogs* dialogs_ = nullptr;
  std::function<QString()> contactPerson_;
  mutable std::unique_ptr<EditorDialogs> qtDialogs_;  // made when first needed without dialogs_
  QString textFolder_;
  TextStore store_;
  TextSaveResult lastSave_;
  QMenu* menu_ = nullptr;
};
