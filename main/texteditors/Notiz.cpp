/*
 * Runs a note editor dialog whose menus, tool row, ruler and status line are built in code around
 * one rich text field. ShowNote stores the request, showEvent loads the file or starts an empty
 * note, and WriteFile puts the text back on disk. Formatting flows both ways: the tools merge
 * changes into the editor, and SelectionChanged mirrors the caret's format back into the tools,
 * with updating_ set so that the mirrored values are not applied as new ones. SetFileName keeps
 * the current name, the plain text mode and the title in step, and the mode decides how WriteFile
 * stores the text.
 */
#include "Notiz.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "EditorDialogs.h"
#include "MessageService.h"
#include "NoteFiles.h"
#include "RichTextEdit.h"
#include "RichTextTools.h"
#include "TextCodePages.h"
#include "ToolGlyphs.h"

namespace {

constexpr int kRulerHeight = 26;
constexpr int kSideMargin = 6;
// This factor and the next are reciprocals (12 points are 16 pixels); the ruler converts with one
// and back with the other, so they must change together.
constexpr double kPixelsPerPoint = 4.0 / 3.0;
constexpr double kPointsPerPixel = 0.75;

// The ruler's scale: a mark at every tab stop of its text (100 tabs with a bar each).
class RulerScale : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.setPen(palette().windowText().color());
    // A tab is eight blanks wide in the ruler's own font; the dots below stand a quarter of that
    // apart.
    const int tab = fontMetrics().horizontalAdvance(u' ') * 8;
    for (int i = 1; i <= 100 && i * tab < width(); ++i) p.drawLine(i * tab, 9, i * tab, 16);
    for (int x = 6; x < width(); x += tab / 4) p.drawPoint(x, 12);
  }
};

QLabel* RulerMark(QWidget* ruler, bool pointingDown, int top) {
  QPixmap pixmap(9, 7);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setPen(Qt::black);
  p.setBrush(QColor(200, 200, 200));
  if (pointingDown)
    p.drawPolygon(QPolygon({QPoint(0, 0), QPoint(8, 0), QPoint(4, 6)}));
  else
    p.drawPolygon(QPolygon({QPoint(4, 0), QPoint(8, 6), QPoint(0, 6)}));
  // The painter has to let go of the pixmap before the label takes a copy of it.
  p.end();
  auto* mark = new QLabel(ruler);
  mark->setPixmap(pixmap);
  mark->setGeometry(2, top, 9, 7);
  mark->setCursor(Qt::SizeHorCursor);
  return mark;
}

// Takes both kinds of separator; a name without one comes back whole, since -1 + 1 starts at 0.
QString LastComponent(const QString& path) {
  QString name = path;
  name.replace(u'\\', u'/');
  return name.mid(name.lastIndexOf(u'/') + 1);
}

}  // namespace

TNotizForm::TNotizForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("NotizForm"));
  setWindowTitle(QStringLiteral("Notiz"));
  resize(640, 480);
  // Without the program's own name; showEvent opens the first argument when the caller named no
  // file.
  arguments_ = QCoreApplication::arguments().mid(1);

  // Created before the menus and tools, whose actions connect straight to its slots.
  Editor = new RichTextEdit(this);
  Editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Editor->SetSideMargins(kSideMargin);
  Editor->SetFileDrops(true);
  QFont font = Editor->document()->defaultFont();
  font.setPointSize(defaultSize_);
  // Text without a font of its own shows in this one; PerformFileOpen gives the same font to the
  // document it loads into.
  Editor->document()->setDefaultFont(font);

  Ruler = new RulerScale(this);
  Ruler->setFixedHeight(kRulerHeight);
  // The filter on the ruler waits for its resizing, the one on the marks below for the mouse.
  Ruler->installEventFilter(this);
  RulerLine = new QFrame(Ruler);
  RulerLine->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  RulerLine->setGeometry(4, 11, 100, 2);
  FirstInd = RulerMark(Ruler, true, 2);
  LeftInd = RulerMark(Ruler, false, 17);
  RightInd = RulerMark(Ruler, false, 17);
  for (QLabel* mark : {FirstInd, LeftInd, RightInd}) mark->installEventFilter(this);

  BuildMenus();
  BuildTools();

  StatusBar = new QStatusBar(this);
  StatusBar->setSizeGripEnabled(false);
  const int widths[3] = {120, 60, 50};
  for (int i = 0; i < 3; ++i) {
    StatusPanels[i] = new QLabel(StatusBar);
    StatusPanels[i]->setFixedWidth(widths[i]);
    StatusBar->addWidget(StatusPanels[i]);
  }
  StatusPanels[1]->setAlignment(Qt::AlignCenter);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setMenuBar(MainMenu);
  layout->addWidget(MenuPanel);
  layout->addWidget(Ruler);
  layout->addWidget(Editor, 1);
  layout->addWidget(StatusBar);

  // Connected once the tools and status panels exist, because these slots write to them.
  connect(Editor, &QTextEdit::cursorPositionChanged, this, &TNotizForm::SelectionChanged);
  connect(Editor, &QTextEdit::selectionChanged, this, &TNotizForm::SelectionChanged);
  connect(Editor, &QTextEdit::textChanged, this, &TNotizForm::RefreshModified);
  connect(Editor->document(), &QTextDocument::modificationChanged, this,
          &TNotizForm::RefreshModified);
  connect(Editor, &RichTextEdit::FileDropped, this, [this](const QString& path) {
    if (AskToSave()) PerformFileOpen(path);
  });
  // The clipboard outlives the form; with this as the context, the connection ends with the form.
  connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &TNotizForm::RefreshPaste);

  // At construction the folder falls back to the program's directory, so the file dialogs have a
  // place to start.
  SetStartFolder(true);
  SetFileName(notefiles::kUnknown);
  SelectionChanged();
  RefreshPaste();
}

TNotizForm::~TNotizForm() = default;

EditorDialogs& TNotizForm::Dialogs() const {
  // dialogs_ takes precedence when set; otherwise the Qt dialogs are made at first use and kept
  // for later calls.
  if (dialogs_) return *dialogs_;
  if (!qtDialogs_) qtDialogs_ = MakeQtEditorDialogs();
  return *qtDialogs_;
}

void TNotizForm::BuildMenus() {
  MainMenu = new QMenuBar(this);
  QMenu* file = MainMenu->addMenu(QStringLiteral("&Datei"));
  FileNewItem = file->addAction(QStringLiteral("Neu"), this, &TNotizForm::FileNew);
  FileNewItem->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
  FileOpenItem = file->addAction(QStringLiteral("Öffnen"), this, &TNotizForm::FileOpen);
  FileOpenItem->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
  FileSaveItem = file->addAction(QStringLiteral("Sichern"), this, [this] { FileSave(); });
  FileSaveItem->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
  FileSaveAsItem = file->addAction(QStringLiteral("Sichern als"), this, [this] { FileSaveAs(); });
  FilePrintItem = file->addAction(QStringLiteral("Drucken"), this, &TNotizForm::FilePrint);
  FilePrintItem->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
  file->addSeparator();
  FileExitItem = file->addAction(QStringLiteral("Ende"), this, &QWidget::close);
  FileExitItem->setShortcut(QKeySequence(QStringLiteral("Alt+X")));

  QMenu* edit = MainMenu->addMenu(QStringLiteral("&Bearbeiten"));
  EditUndoItem = edit->addAction(QStringLiteral("Rückgängig"), Editor, &QTextEdit::undo);
  EditUndoItem->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z")));
  edit->addSeparator();
  EditCutItem = edit->addAction(QStringLiteral("Ausschneiden"), Editor, &QTextEdit::cut);
  EditCutItem->setShortcut(QKeySequence(QStringLiteral("Ctrl+X")));
  EditCopyItem = edit->addAction(QStringLiteral("Kopieren"), Editor, &QTextEdit::copy);
  EditCopyItem->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
  EditPasteItem = edit->addAction(QStringLiteral("Einfügen"), Editor, &QTextEdit::paste);
  EditPasteItem->setShortcut(QKeySequence(QStringLiteral("Ctrl+V")));
  edit->addSeparator();
  EditFontItem = edit->addAction(QStringLiteral("Schriften"), this, &TNotizForm::ChooseFont);

  QMenu* help = MainMenu->addMenu(QStringLiteral("&Hilfe"));
  HelpContentsItem = help->addAction(QStringLiteral("Inhalt"), this, [this] { helpCommand_(3); });
  HelpSearchItem = help->addAction(QStringLiteral("Suchen über Schlüsselwort"), this,
                                   [this] { helpCommand_(261); });
  HelpHowToItem = help->addAction(QStringLiteral("Einführung"), this, [this] { helpCommand_(4); });
  // Starts with the help items disabled, since calling an empty std::function would throw.
  SetHelpCommand(nullptr);
  // The editor is the only one to take these keys.
  for (QAction* action : {EditUndoItem, EditCutItem, EditCopyItem, EditPasteItem})
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
}

void TNotizForm::SetHelpCommand(std::function<void(int command)> command) {
  helpCommand_ = std::move(command);
  // The items are enabled exactly while there is a function to call.
  for (QAction* item : {HelpContentsItem, HelpSearchItem, HelpHowToItem})
    item->setEnabled(bool(helpCommand_));
}

void TNotizForm::BuildTools() {
  MenuPanel = new QWidget(this);
  auto* row = new QHBoxLayout(MenuPanel);
  row->setContentsMargins(4, 2, 4, 2);
  row->setSpacing(1);
  auto button = [&](const QString& glyph, const QString& hint, bool checkable = false) {
    auto* b = new QToolButton(MenuPanel);
    b->setAutoRaise(true);
    // A click on a tool leaves the focus in the editor, so typing goes on there.
    b->setFocusPolicy(Qt::NoFocus);
    b->setIcon(ToolGlyph(glyph));
    b->setToolTip(hint);
    b->setCheckable(checkable);
    row->addWidget(b);
    return b;
  };
  OpenButton = button(QStringLiteral("NZ_OPEN"), QStringLiteral("Öffnen"));
  SaveButton = button(QStringLiteral("NZ_SAVE"), QStringLiteral("Sichern"));
  PrintButton = button(QStringLiteral("NZ_PRINT"), QStringLiteral("Drucken"));
  row->addSpacing(6);
  UndoButton = button(QStringLiteral("NZ_UNDO"), QStringLiteral("Rückgängig"));
  CutButton = button(QStringLiteral("NZ_CUT"), QStringLiteral("Ausschneiden"));
  CopyButton = button(QStringLiteral("NZ_COPY"), QStringLiteral("Kopieren"));
  PasteButton = button(QStringLiteral("NZ_PASTE"), QStringLiteral("Einfügen"));
  row->addSpacing(6);
  FontName = new QComboBox(MenuPanel);
  FontName->setEditable(true);
  // A typed name, or the font of a text that is not installed here, can stand in the box without
  // joining the list.
  FontName->setInsertPolicy(QComboBox::NoInsert);
  FontName->setMinimumWidth(150);
  row->addWidget(FontName);
  FontSize = new QSpinBox(MenuPanel);
  FontSize->setRange(1, 1638);
  row->addWidget(FontSize);
  row->addSpacing(6);
  BoldButton = button(QStringLiteral("NZ_BOLD"), QStringLiteral("Fett"), true);
  ItalicButton = button(QStringLiteral("NZ_ITALIC"), QStringLiteral("Kursiv"), true);
  UnderlineButton = button(QStringLiteral("NZ_UNDERLINE"), QStringLiteral("Unterstrichen"), true);
  row->addSpacing(6);
  LeftAlign = button(QStringLiteral("NZ_LEFT"), QStringLiteral("Linksbündig"), true);
  CenterAlign = button(QStringLiteral("NZ_CENTER"), QStringLiteral("Zentriert"), true);
  RightAlign = button(QStringLiteral("NZ_RIGHT"), QStringLiteral("Rechtsbündig"), true);
  BulletsButton = button(QStringLiteral("NZ_BULLETS"), QStringLiteral("Aufzählung"), true);
  row->addSpacing(6);
  Win_Dos = button(QStringLiteral("NZ_WINDOS"), QStringLiteral("OEM/ANSI"));
  row->addStretch();

  // The ids are the tags SetAlignment decodes; they do not follow the order of the buttons in the
  // row (left 0, right 1, center 2). The group is exclusive, so checking one button releases the
  // others.
  alignGroup_ = new QButtonGroup(this);
  alignGroup_->addButton(LeftAlign, 0);
  alignGroup_->addButton(RightAlign, 1);
  alignGroup_->addButton(CenterAlign, 2);

  QStringList names = QFontDatabase::families();
  names.sort(Qt::CaseInsensitive);
  names.removeDuplicates();
  FontName->addItems(names);

  connect(OpenButton, &QToolButton::clicked, this, &TNotizForm::FileOpen);
  connect(SaveButton, &QToolButton::clicked, this, [this] { FileSave(); });
  connect(PrintButton, &QToolButton::clicked, this, &TNotizForm::FilePrint);
  connect(UndoButton, &QToolButton::clicked, Editor, &QTextEdit::undo);
  connect(CutButton, &QToolButton::clicked, Editor, &QTextEdit::cut);
  connect(CopyButton, &QToolButton::clicked, Editor, &QTextEdit::copy);
  connect(PasteButton, &QToolButton::clicked, Editor, &QTextEdit::paste);
  connect(Win_Dos, &QToolButton::clicked, this, &TNotizForm::ConvertOemAnsi);
  connect(BoldButton, &QToolButton::clicked, this, [this](bool down) {
    // The format holds just the weight, so merging it leaves font, size and the other attributes
    // of the selection alone. The handlers below work the same way with their own attribute.
    QTextCharFormat f;
    f.setFontWeight(down ? QFont::Bold : QFont::Normal);
    ApplyCharFormat(f);
  });
  connect(ItalicButton, &QToolButton::clicked, this, [this](bool down) {
    QTextCharFormat f;
    f.setFontItalic(down);
    ApplyCharFormat(f);
  });
  connect(UnderlineButton, &QToolButton::clicked, this, [this](bool down) {
    QTextCharFormat f;
    f.setFontUnderline(down);
    ApplyCharFormat(f);
  });
  // Unlike clicked, valueChanged is also emitted when code sets the value; ApplyCharFormat drops
  // that case while updating_ is set.
  connect(FontSize, &QSpinBox::valueChanged, this, [this](int size) {
    QTextCharFormat f;
    f.setFontPointSize(size);
    ApplyCharFormat(f);
  });
  connect(FontName, &QComboBox::textActivated, this, [this](const QString& name) {
    QTextCharFormat f;
    f.setFontFamilies({name});
    ApplyCharFormat(f);
  });
  connect(alignGroup_, &QButtonGroup::idClicked, this, &TNotizForm::SetAlignment);
  connect(BulletsButton, &QToolButton::clicked, this, &TNotizForm::SetBullets);
}

// ---------------------------------------------------------------- showing and closing

int TNotizForm::ShowNote(const QString& initialDir, const QString& fileName,
                         const QString& extraFilter) {
  // Set before exec, because showEvent reads these members while the dialog opens.
  InitialDir = initialDir;
  FileName = fileName;
  ExtraFilter = extraFilter;
  const int result = exec();
  SetCurrentDirToRoot();
  return result;
}

void TNotizForm::SetCurrentDirToRoot() {
  // The current directory belongs to the whole process, so it is put back after steps that may
  // move it; an empty rootDir_ leaves it as it is.
  if (!rootDir_.isEmpty()) QDir::setCurrent(rootDir_);
}

void TNotizForm::SetStartFolder(bool creating) {
  // InitialDir comes first, then the folder part of FileName, then, at construction, the program's
  // directory. If none of them gives a folder, the previous dialogFolder_ stays.
  QString folder = InitialDir;
  if (folder.isEmpty() && !FileName.isEmpty()) {
    QString name = FileName;
    name.replace(u'\\', u'/');
    folder = name.left(name.lastIndexOf(u'/') + 1);
  }
  if (folder.isEmpty() && creating) folder = QCoreApplication::applicationDirPath();
  if (!folder.isEmpty()) dialogFolder_ = folder;
}

void TNotizForm::SetFileName(const QString& path) {
  currentFile_ = path;
  // The mode follows the file: plain text exactly for a name without extension.
  plain_ = path != notefiles::kUnknown && notefiles::IsPlainTextFile(path);
  const QString title = QGuiApplication::applicationDisplayName();
  setWindowTitle(
      QString::asprintf("%s - %s", qUtf8Printable(LastComponent(path)), qUtf8Printable(title)));
}

void TNotizForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous event comes from the window system, for example when a minimized window is
  // restored; going on would load the file again over the user's edits.
  if (event->spontaneous()) return;
  {
    // Without the blocker the new value would be merged into the editor as a font size.
    const QSignalBlocker blocker(FontSize);
    FontSize->setValue(defaultSize_);
  }
  if (RestorePlacement) RestorePlacement(*this, QString::fromLatin1(kPlacementArea));
  UpdateStatus();
  SetCurrentDirToRoot();
  RefreshModified();
  Editor->setFocus();
  RefreshPaste();
  oem_ = false;
  // Now the caller's InitialDir and FileName are known; when both are empty, the folder set
  // earlier stays.
  SetStartFolder(false);
  if (!FileName.isEmpty()) {
    QString path = FileName;
    // A relative name is taken from InitialDir: "D:\Notiz" and "a.rtf" give "D:/Notiz/a.rtf".
    if (!QDir::isAbsolutePath(path) && !InitialDir.isEmpty()) {
      QString dir = InitialDir;
      dir.replace(u'\\', u'/');
      if (!dir.endsWith(u'/')) dir += u'/';
      path = dir + path;
    }
    const QString existing = notefiles::FindExistingFile(path);
    // A file that is missing or cannot be read leaves an empty, unmodified text under the
    // requested name, so that saving creates it there.
    if (existing.isEmpty() || !PerformFileOpen(existing)) {
      Editor->clear();
      Editor->document()->setModified(false);
      SetFileName(path);
    }
  } else if (arguments_.isEmpty()) {
    FileNew();
  } else if (const QString existing = notefiles::FindExistingFile(arguments_.first());
             !existing.isEmpty()) {
    // The command line's file counts when the caller gave no name; if it cannot be read, the form
    // starts with an empty note.
    if (!PerformFileOpen(existing)) FileNew();
  } else {
    FileNew();
  }
  SetCurrentDirToRoot();
}

void TNotizForm::reject() {
  // QDialog sends Escape and the closing of a visible window through reject, so the question comes
  // up for these too; returning without the base call keeps the dialog open.
  if (!AskToSave()) return;
  if (StorePlacement) StorePlacement(*this, QString::fromLatin1(kPlacementArea));
  QDialog::reject();
}

void TNotizForm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The right mark is measured from the ruler's right edge and has to follow the width.
  PlaceRulerMarks();
}

// ---------------------------------------------------------------- files

void TNotizForm::FileNew() {
  SetFileName(notefiles::kUnknown);
  Editor->clear();
  // Comes after clear, which can itself mark the document as modified.
  Editor->document()->setModified(false);
}

bool TNotizForm::PerformFileOpen(const QString& path) {
  QString error;
  // A scratch document takes the file; its content reaches the editor as a fragment, which holds
  // its own copy.
  QTextDocument loaded;
  loaded.setDefaultFont(Editor->document()->defaultFont());
  if (!notefiles::Load(path, notefiles::IsPlainTextFile(path), loaded, error)) {
    CurrentMessageService().Show(MessageKind::Error, windowTitle(), error);
    return false;
  }
  // Read whole first, so that a failed read changes nothing; the history starts afresh.
  QTextDocument* doc = Editor->document();
  // Switching undo off discards the history, so the user cannot undo back into the previous file;
  // it is switched on again once the new text is in.
  doc->setUndoRedoEnabled(false);
  doc->clear();
  QTextCursor(doc).insertFragment(QTextDocumentFragment(&loaded));
  doc->setUndoRedoEnabled(true);
  SetFileName(path);
  Editor->setFocus();
  // The insertion counted as a change, so the flag is cleared after it.
  Editor->document()->setModified(false);
  RefreshModified();
  SelectionChanged();
  return true;
}

bool TNotizForm::AskToSave() {
  // True means the caller may go on and drop the text: nothing was changed, the user declined to
  // save, or the save succeeded. A cancelled or failed save gives false.
  if (!Editor->document()->isModified()) return true;
  const MessageAnswer answer = CurrentMessageService().Ask(
      MessageKind::Question, windowTitle(),
      QString::asprintf("Speichern der Änderungen in %s?", qUtf8Printable(currentFile_)),
      MessageButtons::YesNoCancel, MessageAnswer::Yes);
  if (answer == MessageAnswer::Cancel) return false;
  if (answer == MessageAnswer::Yes) return FileSave();
  return true;
}

void TNotizForm::FileOpen() {
  if (!AskToSave()) return;
  const std::optional<EditorDialogs::OpenChoice> choice =
      Dialogs().GetOpenFile(this, dialogFolder_, notefiles::DialogFilter(ExtraFilter), true);
  // The read-only state changes only after a successful open, and a later file opened without it
  // makes the editor writable again.
  if (choice && PerformFileOpen(choice->file)) Editor->setReadOnly(choice->readOnly);
  SetCurrentDirToRoot();
}

bool TNotizForm::WriteFile(const QString& path) {
  QString error;
  if (!notefiles::Save(path, plain_, *Editor->document(), error)) {
    CurrentMessageService().Show(MessageKind::Error, windowTitle(), error);
    return false;
  }
  // Reached only after a complete write; after a failure the text still counts as modified, and
  // AskToSave will ask again.
  Editor->document()->setModified(false);
  FileName = path;
  return true;
}

bool TNotizForm::FileSave() {
  // A text without a name yet has no file to go to, so the user is asked for one.
  if (currentFile_ == notefiles::kUnknown) return FileSaveAs();
  return WriteFile(currentFile_);
}

bool TNotizForm::FileSaveAs() {
  const QString suffix = notefiles::DefaultSuffix(ExtraFilter);
  QString name =
      Dialogs().GetSaveFile(this, dialogFolder_, notefiles::DialogFilter(ExtraFilter), suffix);
  if (name.isEmpty()) return false;
  // With the filter "|Kundeninfo(*.TXD)|*.TXD" the entry "Meier" becomes "Meier.TXD". If the
  // filter names no suffix, a bare name stays bare and is written as plain text.
  if (!suffix.isEmpty() && QFileInfo(name).suffix().isEmpty()) name += u'.' + suffix;
  // Tested after the suffix is added, because that is the name the file will have.
  if (QFileInfo::exists(name)) {
    const MessageAnswer answer =
        CurrentMessageService().Ask(MessageKind::Question, windowTitle(),
                                    QString::asprintf("Überschreiben %s", qUtf8Printable(name)),
                                    MessageButtons::YesNoCancel, MessageAnswer::No);
    if (answer != MessageAnswer::Yes) return false;
  }
  // Both are kept, since plain_ need not match the name: ConvertOemAnsi sets it on its own.
  const QString before = currentFile_;
  const bool plainBefore = plain_;
  // Has to precede WriteFile, which stores in the mode this call derives from the new name.
  SetFileName(name);
  if (WriteFile(name)) return true;
  SetFileName(before);
  plain_ = plainBefore;
  return false;
}

void TNotizForm::FilePrint() {
  Dialogs().Print(this, *Editor->document(), currentFile_);
}

void TNotizForm::ChooseFont() {
  const QFont initial = Editor->textCursor().charFormat().font();
  if (const std::optional<QFont> font = Dialogs().ChooseFont(this, initial)) {
    QTextCharFormat format;
    // Takes over only the properties set in the chosen font, so the others keep their values in
    // the text.
    format.setFont(*font, QTextCharFormat::FontPropertiesSpecifiedOnly);
    Editor->mergeCurrentCharFormat(format);
    SelectionChanged();
  }
  Editor->setFocus();
}

void TNotizForm::ConvertOemAnsi() {
  const MessageAnswer answer = CurrentMessageService().Ask(
      MessageKind::Warning, windowTitle(),
      QStringLiteral("Schriftattribute werden gelöscht!\nKonvertierung durchführen?"),
      MessageButtons::YesNo, MessageAnswer::No);
  if (answer != MessageAnswer::Yes) return;
  // Read before oem_ flips. The first run (oem_ false) sets rich mode and converts OEM to ANSI;
  // the next (oem_ true) sets plain mode and converts back.
  plain_ = oem_;
  const QString text = Editor->toPlainText();
  Editor->setPlainText(oem_ ? textpages::AnsiToOem(text) : textpages::OemToAnsi(text));
  // setPlainText resets the modified flag, so it is set after it; otherwise the conversion could
  // be lost on closing without a question.
  Editor->document()->setModified(true);
  oem_ = !oem_;
}

// ---------------------------------------------------------------- formatting

void TNotizForm::ApplyCharFormat(const QTextCharFormat& format) {
  if (updating_) return;
  // With a selection this changes the selected text, without one the format of what is typed next.
  Editor->mergeCurrentCharFormat(format);
}

void TNotizForm::SetAlignment(int tag) {
  if (updating_) return;
  const Qt::Alignment alignment = tag == 1   ? Qt::AlignRight
                                  : tag == 2 ? Qt::AlignHCenter
                                             : Qt::AlignLeft;
  // AlignAbsolute keeps left and right as they are in right-to-left paragraphs, where Qt would
  // otherwise mirror them.
  Editor->setAlignment(alignment | Qt::AlignAbsolute);
}

void TNotizForm::SetBullets(bool on) {
  if (updating_) return;
  QTextCursor cursor = Editor->textCursor();
  if (on) {
    // The selected paragraphs, or the caret's when nothing is selected, become items of one new
    // list.
    cursor.createList(QTextListFormat::ListDisc);
    return;
  }
  if (QTextList* list = cursor.currentList()) {
    const QTextBlock first = Editor->document()->findBlock(cursor.selectionStart());
    const QTextBlock last = Editor->document()->findBlock(cursor.selectionEnd());
    // Each selected paragraph is taken out of its own list, as the selection may span several;
    // paragraphs outside a list are passed over.
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
      if (QTextList* in = block.textList(); in) {
        in->remove(block);
        // Read after the removal, because QTextList::remove adds the list's indent to the
        // paragraph; setting it to 0 brings the text back to the margin.
        QTextBlockFormat format = block.blockFormat();
        format.setIndent(0);
        QTextCursor(block).setBlockFormat(format);
      }
      if (block == last) break;
    }
    Q_UNUSED(list);
  }
}

void TNotizForm::SelectionChanged() {
  // Holds off ApplyCharFormat, SetAlignment and SetBullets while the tools are being set;
  // otherwise moving the caret could reformat the text.
  updating_ = true;
  PlaceRulerMarks();
  const QTextCharFormat format = Editor->currentCharFormat();
  const QFont font = format.font();
  BoldButton->setChecked(font.bold());
  ItalicButton->setChecked(font.italic());
  UnderlineButton->setChecked(font.underline());
  BulletsButton->setChecked(Editor->textCursor().currentList() != nullptr);
  // The format reports 0 when it has no size of its own, and then the font's size counts. A font
  // sized in pixels reports -1, and the box keeps its number.
  const double points = format.fontPointSize() > 0 ? format.fontPointSize() : font.pointSizeF();
  if (points > 0) FontSize->setValue(qRound(points));
  const QStringList families = format.fontFamilies().toStringList();
  const QString family = families.isEmpty() ? font.family() : families.first();
  // A family that is not in the list gives index -1, which clears the box; the line below then
  // shows its name all the same.
  FontName->setCurrentIndex(FontName->findText(family));
  FontName->setEditText(family);
  // Alignments other than right and centered, justified text included, show as left.
  const Qt::Alignment alignment = Editor->alignment();
  (alignment & Qt::AlignRight     ? RightAlign
   : alignment & Qt::AlignHCenter ? CenterAlign
                                  : LeftAlign)
      ->setChecked(true);
  updating_ = false;
  UpdateStatus();
}

void TNotizForm::UpdateStatus() {
  StatusPanels[0]->setText(QString::asprintf("Zeile: %3d  Spalte: %3d",
                                             RichTextTools::CaretLine(*Editor),
                                             RichTextTools::CaretColumn(*Editor)));
  const bool selected = Editor->textCursor().hasSelection();
  CopyButton->setEnabled(selected);
  CutButton->setEnabled(selected);
  EditCopyItem->setEnabled(selected);
  EditCutItem->setEnabled(selected);
}

void TNotizForm::RefreshModified() {
  StatusPanels[1]->setText(Editor->document()->isModified() ? QStringLiteral("Geändert")
                                                            : QString());
  // Refreshed on each text change too, since an undo step can appear or run out while the modified
  // state stays the same.
  const bool canUndo = Editor->document()->isUndoAvailable();
  UndoButton->setEnabled(canUndo);
  EditUndoItem->setEnabled(canUndo);
}

void TNotizForm::RefreshPaste() {
  // Depends on the clipboard's content and on whether the editor accepts input.
  const bool can = Editor->canPaste();
  PasteButton->setEnabled(can);
  EditPasteItem->setEnabled(can);
}

// ---------------------------------------------------------------- ruler

void TNotizForm::PlaceRulerMarks() {
  // Indents in points, as the paragraph attributes count them: the first line's from the margin,
  // the other lines' from the first line's, the right one from the right margin.
  const QTextBlockFormat format = Editor->textCursor().blockFormat();
  // With a left margin of 40 pixels and a text indent of -20, first and left are both 15 points;
  // the first line's mark lands at 20 + 2 = 22 and the other at 40 + 2 = 42.
  const double first = (format.leftMargin() + format.textIndent()) * kPointsPerPixel;
  const double left = -format.textIndent() * kPointsPerPixel;
  const double right = format.rightMargin() * kPointsPerPixel;
  FirstInd->move(int(first * kPixelsPerPoint) + 2, FirstInd->y());
  LeftInd->move(int((left + first) * kPixelsPerPoint) + 2, LeftInd->y());
  // Without a right indent the mark stands at the ruler's width minus 14: 6 points make 8 pixels,
  // plus 6.
  RightInd->move(Ruler->width() - int((right + 6) * kPixelsPerPoint) - 6, RightInd->y());
}

void TNotizForm::ReleaseRulerMark(QLabel* mark) {
  QTextBlockFormat format = Editor->textCursor().blockFormat();
  double first = (format.leftMargin() + format.textIndent()) * kPointsPerPixel;
  // Reverses PlaceRulerMarks: dragOffset_ is 4, half the mark's width, so x + 4 - 6 takes off the
  // 2 pixels added there. A mark at 22 gives 20 pixels, or 15 points; fractions of a point are cut
  // off.
  if (mark == FirstInd) first = std::trunc((FirstInd->x() + dragOffset_ - 6) * kPointsPerPixel);
  if (mark == FirstInd || mark == LeftInd) {
    // Measured from first, so moving the upper mark leaves the other lines in place. With the
    // lower mark at 42, dragging the upper one there gives first 30 and left 0: margin 40 pixels,
    // no indent.
    const double left = std::trunc((LeftInd->x() + dragOffset_ - 6) * kPointsPerPixel) - first;
    // The margin holds for all lines and the indent shifts the first one against it, hence the
    // negative sign.
    format.setLeftMargin((first + left) / kPointsPerPixel);
    format.setTextIndent(-left / kPointsPerPixel);
  } else if (mark == RightInd) {
    const double right =
        std::trunc((Ruler->width() + dragOffset_ - RightInd->x() - 2) * kPointsPerPixel) - 12;
    format.setRightMargin(std::max(0.0, right) / kPointsPerPixel);
  }
  // Reaches all paragraphs the selection touches, not just the one with the caret.
  Editor->textCursor().mergeBlockFormat(format);
}

bool TNotizForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Ruler && event->type() == QEvent::Resize) {
    // Keeps the line's distance from the right edge equal to the one on the left.
    RulerLine->setGeometry(RulerLine->x(), RulerLine->y(), Ruler->width() - 2 * RulerLine->x(),
                           RulerLine->height());
    PlaceRulerMarks();
    // The event is only observed; the ruler still handles its own resizing.
    return false;
  }
  auto* mark = qobject_cast<QLabel*>(watched);
  if (!mark || (mark != FirstInd && mark != LeftInd && mark != RightInd))
    return QDialog::eventFilter(watched, event);
  auto x = [&] {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // Taken in the ruler's coordinates, because the mark moves with the mouse and positions inside
    // it would shift along.
    return Ruler->mapFromGlobal(mouse->globalPosition().toPoint()).x();
  };
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      // Centers the mark under the pointer; ReleaseRulerMark needs the same offset to read the
      // position.
      dragOffset_ = mark->width() / 2;
      mark->move(x() - dragOffset_, mark->y());
      dragging_ = true;
      return true;
    case QEvent::MouseMove:
      if (dragging_) mark->move(x() - dragOffset_, mark->y());
      return true;
    case QEvent::MouseButtonRelease:
      // A release without a press on the mark must not change the paragraph.
      if (!dragging_) return true;
      dragging_ = false;
      ReleaseRulerMark(mark);
      // Puts the marks where the stored format has them, which can differ slightly from the drop
      // point after rounding to whole points.
      SelectionChanged();
      return true;
    default:
      // Painting and other events go on to the label itself.
      return false;
  }
}
