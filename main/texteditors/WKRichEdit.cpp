/*
 * Extends a rich-text editor with length and line limits for short texts, a context menu, text
 * files and a database text store. For a key, KeyDown checks the limits and records a refusal in
 * NoKey, which KeyPress then honours and clears, so the two must be changed together. File and
 * store methods set PlainText to tell which form the text has, and leave the actual work to
 * richtextops and store_. Focus events drive OnEnter, OnExit and the background colour.
 */
#include "WKRichEdit.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QFileInfo>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPalette>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <cmath>

#include "EditorDialogs.h"
#include "GetFir_Para.h"
#include "MessageService.h"
#include "RichTextOps.h"

namespace {

constexpr int kFontSize = 12;
constexpr int kMenuRaise = 100;
// A line of a two-line short text that Enter may begin.
constexpr int kShortLine = 40;
const QColor kFocusColor(0xFF, 0xFF, 0xB9);
const QString kTextHint =
    QStringLiteral("Textfunktionen = rechte Maustaste! Langtext = F2! Posi. suchen = Alt+U");

void ShowError(const QString& text) {
  CurrentMessageService().Show(MessageKind::Error, QStringLiteral("Fehler"), text);
}

// A menu caption shows "&" as it stands.
QString Caption(QString text) {
  return text.replace(u'&', QLatin1String("&&"));
}

// Return is the main key, Enter the one on the number pad; Qt reports them as different keys.
bool IsEnter(const QKeyEvent& event) {
  return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

}  // namespace

TWKRichEdit::TWKRichEdit(QWidget* parent) : TREdit(parent) {
  SetMaxLength(kNoLimit);
  QFont font = this->font();
  font.setPointSize(kFontSize);
  setFont(font);
  // Bound to the layout of the current document; a document or layout put in later would have to
  // be connected again.
  connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
          &TWKRichEdit::SizeChanged);
}

TWKRichEdit::~TWKRichEdit() = default;

EditorDialogs& TWKRichEdit::Dialogs() const {
  if (dialogs_) return *dialogs_;
  if (!qtDialogs_) qtDialogs_ = MakeQtEditorDialogs();
  return *qtDialogs_;
}

void TWKRichEdit::SetHint(const QString& hint) {
  setToolTip(hint);
}

void TWKRichEdit::SetColor(const QColor& color) {
  QPalette palette = this->palette();
  palette.setColor(QPalette::Base, color);
  setPalette(palette);
}

void TWKRichEdit::SizeChanged(const QSizeF& size) {
  // Built from two corner points, both inclusive, so bottom() is the rounded-up height itself: a
  // height of 53.4 gives 54. The form with width and height would give 53.
  requestedRect_ =
      QRect(QPoint(0, 0), QPoint(int(std::ceil(size.width())), int(std::ceil(size.height()))));
  if (auto handler = OnPageResize) handler(*this, requestedRect_.bottom());
}

// ---- Lines and texts

int TWKRichEdit::LineIndex() const {
  return richtextops::LineIndex(*document(), textCursor().position());
}

void TWKRichEdit::SetLineIndex(int lines) {
  QTextCursor cursor = textCursor();
  if (lines <= 0) {
    cursor.setPosition(0);
  } else {
    // Already on the wanted line, the caret keeps its column instead of jumping.
    if (lines == LineIndex()) return;
    cursor.setPosition(richtextops::LineIndexPosition(*document(), lines));
  }
  setTextCursor(cursor);
}

void TWKRichEdit::TrimText() {
  richtextops::TrimTrailing(*document());
}

// Estimates the height from font sizes, one entry for each paragraph, so wrapped lines are not
// counted. It also moves the visible caret to the end of the text and drops a selection.
int TWKRichEdit::ContentHeight() {
  const double dpi = logicalDpiY();
  int sum = 0;
  QTextBlock block = document()->begin();
  for (; block.isValid(); block = block.next()) {
    QTextCharFormat format = block.charFormat();
    // The first fragment's font stands for the whole paragraph. An empty paragraph has no fragment
    // and uses its block's character format.
    if (block.begin() != block.end()) format = block.begin().fragment().charFormat();
    // Properties the format leaves open are filled in from the document's default font.
    const QFont font = format.font().resolve(document()->defaultFont());
    // A font set in pixels counts as it is; points are converted. At 96 dpi, 12 points are 16
    // pixels, plus 3 makes 19, so three such paragraphs return 3 * 19 + 5 = 62.
    const int height =
        font.pixelSize() > 0 ? font.pixelSize() : int(std::lround(font.pointSizeF() * dpi / 72));
    sum += height + 3;
  }
  QTextCursor cursor(document()->lastBlock());
  cursor.movePosition(QTextCursor::EndOfBlock);
  setTextCursor(cursor);
  return sum + 5;
}

void TWKRichEdit::ScaleFontSizes(int a, int b, int correction, bool fixedSizes) {
  // Returns before anything is touched, PlainText included.
  if (fixedSizes) return;
  PlainText = false;
  richtextops::ScaleFontSizes(*document(), a, b, correction, false);
}

void TWKRichEdit::ResolveReferences() {
  QString error;
  // Change and error are handled separately: a run that altered the text and then failed sets
  // TextChanged and also shows the message.
  if (richtextops::ResolveReferences(*document(), textAccess_, &error)) TextChanged = true;
  if (!error.isEmpty()) ShowError(error);
}

QString TWKRichEdit::AnsiToOem(const QString& text) {
  return richtextops::AnsiToOem(text);
}

QString TWKRichEdit::OemToAnsi(const QString& text) {
  return richtextops::OemToAnsi(text);
}

void TWKRichEdit::LoadTextFile(const QString& fileName) {
  PlainText = !richtextops::IsRtfFileName(fileName);
  const QString error = richtextops::LoadTextFile(*document(), fileName);
  if (!error.isEmpty()) ShowError(error);
}

void TWKRichEdit::MergeTextFile(const QString& fileName) {
  PlainText = !richtextops::IsRtfFileName(fileName);
  // textCursor() returns a copy. The merge edits the document through it, but the visible caret
  // moves only with setTextCursor, which is skipped on an error.
  QTextCursor cursor = textCursor();
  const QString error = richtextops::MergeTextFile(cursor, fileName);
  if (!error.isEmpty()) {
    ShowError(error);
    return;
  }
  setTextCursor(cursor);
}

void TWKRichEdit::OpenTextFile(bool merge) {
  const std::optional<EditorDialogs::OpenChoice> choice = Dialogs().GetOpenFile(
      this, textFolder_, QString::fromLatin1(richtextops::kTextFileFilter), false);
  if (!choice) return;
  if (merge)
    MergeTextFile(choice->file);
  else
    LoadTextFile(choice->file);
}

void TWKRichEdit::SaveTextFile() {
  const QString chosen = Dialogs().GetSaveFile(
      this, textFolder_, QString::fromLatin1(richtextops::kTextFileFilter), QStringLiteral("RTF"));
  if (chosen.isEmpty()) return;
  const QString name = richtextops::SaveFileName(chosen);
  // Decided by the final name from SaveFileName, not by the name chosen in the dialog.
  PlainText = !richtextops::IsRtfFileName(name);
  const QString error = richtextops::SaveTextFile(*document(), name);
  if (!error.isEmpty()) ShowError(error);
}

void TWKRichEdit::InsertDate() {
  QTextCursor cursor = textCursor();
  richtextops::InsertDate(cursor);
  setTextCursor(cursor);
}

void TWKRichEdit::InsertContact() {
  QTextCursor cursor = textCursor();
  richtextops::InsertContact(cursor, ContactPerson());
  setTextCursor(cursor);
}

// ---- The text store

bool TWKRichEdit::LoadPlainText(TVAccess& access, const QString& kind, const QString& losNr,
                                const QString& titelNr, const QString& posNr,
                                const QString& kommNr) {
  PlainText = true;
  const TextLoadResult result =
      store_.LoadPlainText(access, kind, losNr, titelNr, posNr, kommNr, *document());
  // The error and found are reported apart: the message is for the user, the return value tells
  // the caller whether a text was there.
  if (!result.error.isEmpty()) ShowError(result.error);
  return result.found;
}

bool TWKRichEdit::LoadRTFText(TVAccess& access, const QString& kind, const QString& losNr,
                              const QString& titelNr, const QString& posNr, const QString& kommNr) {
  PlainText = false;
  return store_.LoadRTFText(access, kind, losNr, titelNr, posNr, kommNr, *document());
}

bool TWKRichEdit::SaveRTFText(TVAccess& access, const QString& kind, const QString& losNr,
                              const QString& titelNr, const QString& posNr, const QString& kommNr) {
  PlainText = false;
  // No message is shown here. The full result stays in lastSave_ and the caller gets only Ok();
  // SavePlainText and MoveText work the same way.
  lastSave_ = store_.SaveRTFText(access, kind, losNr, titelNr, posNr, kommNr, *document());
  return lastSave_.Ok();
}

bool TWKRichEdit::SavePlainText(bool wrap, TVAccess& access, const QString& kind,
                                const QString& losNr, const QString& titelNr, const QString& posNr,
                                const QString& kommNr) {
  PlainText = true;
  lastSave_ = store_.SavePlainText(wrap, access, kind, losNr, titelNr, posNr, kommNr, *document());
  return lastSave_.Ok();
}

bool TWKRichEdit::MoveText(TVAccess& access, const QString& kind, const QString& losNr,
                           const QString& titelNr, const QString& oldPosNr, const QString& newPosNr,
                           const QString& kommNr) {
  lastSave_ = store_.MoveText(access, kind, losNr, titelNr, oldPosNr, newPosNr, kommNr);
  return lastSave_.Ok();
}

bool TWKRichEdit::LoadRTFTextBtrv(TBTRVTable& table, const QString& kind, const QString& losNr,
                                  const QString& titelNr, const QString& posNr,
                                  const QString& kommNr) {
  // Marks the text as plain, unlike LoadRTFText.
  PlainText = true;
  return TextStore::LoadRTFTextBtrv(table, kind, losNr, titelNr, posNr, kommNr, *document());
}

// ---- Keys

void TWKRichEdit::EnterSplit() {
  const int column = CaretColumn();
  // A 1-based start, so columns 0 and 1 both measure the whole text. With 50 joined characters,
  // column 10 leaves 41 and is refused, column 11 leaves 40 and passes.
  const int from = std::max(1, column);
  QString joined = Text();
  joined.replace(QLatin1String("\r\n"), QLatin1String(" "));
  if (joined.mid(from - 1).size() > kShortLine) return;
  // The lines joined by blanks, then cut once at the caret's column; the formats stay.
  QTextCursor cursor(document());
  // Groups the joins and the new break into one undo step.
  cursor.beginEditBlock();
  // Goes backwards so that positions of earlier paragraphs stay valid. The character before a
  // block's start is the paragraph separator; replacing it with a blank turns "AB" and "CD" into
  // "AB CD". previous is fetched first because the join removes block.
  for (QTextBlock block = document()->lastBlock(); block.blockNumber() > 0;) {
    const QTextBlock previous = block.previous();
    cursor.setPosition(block.position() - 1);
    cursor.setPosition(block.position(), QTextCursor::KeepAnchor);
    cursor.insertText(QStringLiteral(" "));
    block = previous;
  }
  cursor.setPosition(std::min(column, int(joined.size())));
  cursor.insertBlock();
  cursor.endEditBlock();
  // The break just inserted guarantees a second paragraph, and the caret goes to its start.
  setTextCursor(QTextCursor(document()->findBlockByNumber(1)));
}

bool TWKRichEdit::KeyDown(QKeyEvent& event) {
  const int key = VirtualKey(event);
  const int maxLength = MaxLength();
  if (!ScrollMode) {
    // Enter has special rules only where a real limit is set: refused on the second line, allowed
    // on a single line if the rest is short enough, and with two or more lines turned into a new
    // split of the whole text.
    if (key == kReturn && maxLength > 0 && maxLength != kNoLimit) {
      if (CaretLine() == 1) {
        NoKey = true;
      } else if (LineCount() < 2) {
        // Same measure as in EnterSplit: of 60 characters, a caret at column 30 leaves 31 and
        // passes, one at column 20 leaves 41 and is refused.
        const int from = std::max(1, CaretColumn());
        if (Text().mid(from - 1).size() > kShortLine) NoKey = true;
      } else {
        EnterSplit();
        NoKey = true;
      }
    } else if (key == kUp) {
      --lineCounter_;
      // Looks at the caret before the key moves it, so Leaveing means that Up was pressed while
      // already on the first line.
      Leaveing = CaretLine() == 0;
    } else if (key == kDown) {
      ++lineCounter_;
      const int lines = LineCount();
      // With 3 lines the last has index 2. Down pressed there sets Leaveing and holds the counter
      // at 3.
      if (CaretLine() < lines - 1) {
        Leaveing = false;
      } else {
        Leaveing = true;
        lineCounter_ = lines;
      }
    }
  }
  // No length check without a limit, nor for codes up to kDown and the function keys, so that a
  // full text can still be navigated.
  if (maxLength <= 0 || key <= kDown || (key >= kF1 && key <= kF12)) return TREdit::KeyDown(event);

  if (Linesmax > 0 && LineCount() > Linesmax) {
    // The reason stays in the hint: the character that brought it is refused.
    Beep();
    SetHint(QStringLiteral("Eingabelänge überschritten - nur %1 Zeilen möglich!").arg(Linesmax));
    DeleteLine(Linesmax);
    NoKey = true;
    return true;
  }
  // Blanks and breaks at both ends do not count towards the limit.
  if (Text().trimmed().size() < maxLength) {
    SetHint(kTextHint);
    return TREdit::KeyDown(event);
  }
  Beep();
  // Names two characters fewer than the limit, 80 for 82, which matches the two that KeyPress adds
  // to its total for a line break.
  SetHint(
      QStringLiteral("Eingabelänge überschritten - nur %1 Zeichen möglich!").arg(maxLength - 2));
  NoKey = true;
  return true;
}

bool TWKRichEdit::KeyPress(QKeyEvent& event) {
  const bool selection = textCursor().hasSelection();
  const int maxLength = MaxLength();
  bool refused = false;
  // Applies to texts of two lines with 40 or 50 characters each, whose limits are 82 and 102. A
  // selection skips the check because typing replaces it.
  if (!selection && (maxLength == 82 || maxLength == 102) && Linesmax == 2) {
    if (IsEnter(event)) {
      refused = LineCount() >= 2;
    } else {
      const QString text = Text().trimmed();
      // For a limit of 82 the total is 80 on one line and 82 once the text contains a break.
      const int total = (maxLength == 102 ? 100 : 80) + (text.contains(u'\n') ? 2 : 0);
      const int perLine = maxLength == 102 ? 50 : 40;
      // The second line is closed when either it or the whole text is full. Elsewhere both must be
      // full: with 45 and 20 characters under limit 82 the text has 67 with its break, so the
      // first line still accepts more although it is past 40.
      if (LineIndex() == 1) refused = text.size() >= total || Line(1).trimmed().size() >= perLine;
      if (!refused) refused = text.size() >= total && Line(CaretLine()).trimmed().size() >= perLine;
      if (refused) Beep();
    }
  }
  // Typing over a selection replaces it, so a refusal noted by KeyDown is dropped.
  if (selection) NoKey = false;
  const bool passes = !refused && !NoKey && TREdit::KeyPress(event);
  // A refusal holds for one key press only; left set, it would block the next character too.
  NoKey = false;
  TextChanged = true;
  return passes;
}

void TWKRichEdit::keyPressEvent(QKeyEvent* event) {
  TREdit::keyPressEvent(event);
  // A key that types nothing has no key press to end its refusal.
  if (!TypesCharacter(*event)) NoKey = false;
}

// ---- Mouse, menu and focus

void TWKRichEdit::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    // Taking the focus first lets OnEnter run before the menu is built. popup() does not wait for
    // a choice, so the press still reaches the base class below.
    setFocus(Qt::MouseFocusReason);
    BuildContextMenu()->popup(event->globalPosition().toPoint() - QPoint(0, kMenuRaise));
  }
  TREdit::mousePressEvent(event);
}

void TWKRichEdit::contextMenuEvent(QContextMenuEvent* event) {
  // The menu comes with the right button's press.
  event->accept();
}

QMenu* TWKRichEdit::BuildContextMenu() {
  // The menu is rebuilt for each right click because its items depend on current values such as
  // Short, the contact and the DOS file. deleteLater lets an old menu finish its pending events.
  if (menu_) menu_->deleteLater();
  menu_ = new QMenu(this);
  // The DOS text's item tells what it loads.
  menu_->setToolTipsVisible(true);
  menu_->addAction(QStringLiteral("Ausschneiden"), this, &QTextEdit::cut);
  menu_->addAction(QStringLiteral("Kopieren"), this, &QTextEdit::copy);
  menu_->addAction(QStringLiteral("Einfügen"), this, [this] {
    paste();
    // The caret goes to the start of the text instead of staying behind the pasted part.
    SetCaret(0, 0);
  });
  if (!Short) {
    menu_->addAction(QStringLiteral("Holen Textdatei"), this, [this] { OpenTextFile(false); });
    menu_->addAction(QStringLiteral("Mische Textdatei"), this, [this] { OpenTextFile(true); });
    menu_->addAction(QStringLiteral("Speichern Textdatei"), this, &TWKRichEdit::SaveTextFile);
    if (textAccess_)
      menu_->addAction(QStringLiteral("Auflösen"), this, &TWKRichEdit::ResolveReferences);
  }
  menu_->addSeparator();
  menu_->addAction(QStringLiteral("Datum einfügen"), this, &TWKRichEdit::InsertDate);
  const QString contact = ContactPerson();
  if (!contact.isEmpty())
    menu_->addAction(Caption(QStringLiteral("Ansprechp. \"%1\" einfügen").arg(contact)), this,
                     &TWKRichEdit::InsertContact);
  const QString dosFile = richtextops::DosTextFile(textFolder_, KommNr, TextTyp);
  if (!dosFile.isEmpty()) {
    // dosFile is captured by value because the action outlives this method.
    QAction* action = menu_->addAction(Caption(QFileInfo(dosFile).fileName()), this,
                                       [this, dosFile] { LoadTextFile(dosFile); });
    const QString hint = richtextops::DosTextHint(KommNr, TextTyp);
    // The hint holds two texts parted by "|": "A|B" gives the tool tip A and the status tip B.
    // Without a bar the status tip is empty.
    action->setToolTip(hint.section(u'|', 0, 0));
    action->setStatusTip(hint.section(u'|', 1));
  }
  return menu_;
}

void TWKRichEdit::focusInEvent(QFocusEvent* event) {
  TREdit::focusInEvent(event);
  // A window coming back or a menu closing is no entering.
  if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
    return;
  if (auto handler = OnEnter) handler(*this);
  if (ColorChangeOnEnterExit) SetColor(kFocusColor);
}

void TWKRichEdit::focusOutEvent(QFocusEvent* event) {
  TREdit::focusOutEvent(event);
  // Skips the same two reasons as focusInEvent, so that OnEnter and OnExit stay paired and the
  // colour does not change when the menu opens.
  if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
    return;
  if (auto handler = OnExit) handler(*this);
  // The colour on leaving is fixed, so one set earlier through SetColor is not restored.
  if (ColorChangeOnEnterExit) SetColor(Qt::white);
}
