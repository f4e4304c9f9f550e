/*
 * Runs the main window of an MDI text editor: it builds menus, tool bars and status bar, and
 * opens, saves and closes documents, each in its own child window. Commands are named QActions
 * made in BuildMenus, which BuildBars and the state updates look up again by name, so the menus
 * must be built first. A command finds its document through ActiveChild or ActiveEditor when it
 * runs. Signals of the editors flow back through EditorChange and EditorSelectionChange, which
 * refresh status bar, check marks and enabled states; the flag updating_ keeps that refresh from
 * being taken for user input. File formats, search and link rules come from the wktext functions,
 * dialogs and external programs from replaceable services.
 */
#include "WKMDITextMain.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextList>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "EditorDialogs.h"
#include "IniFile.h"
#include "MessageService.h"
#include "RtfProperties.h"
#include "WKTextEditor.h"
#include "WKTextFindDialog.h"

namespace {

const QString kTitle = QStringLiteral("Werkora Texteditor");
const QString kInformation = QStringLiteral("Information");
const QString kNotFound = QStringLiteral("Suchtext nicht gefunden!");
// The position in this list is the integer value of BarStyle. The names serve both as object names
// of the menu actions and, with ".Down" added, as keys in the settings file, so renaming one also
// loses its stored state.
const char* const kStyleButtons[] = {"b_StdStyle", "b_EnhancedStyle", "b_FlatStyle", "b_XPStyle",
                                     "b_Office11Style"};
const QString kSection = QStringLiteral("TWKMDITextMainForm");

}  // namespace

// --- Document window ---

TWKMDITextChildForm::TWKMDITextChildForm(int number, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Dokument%1").arg(number));
  setWindowTitle(QStringLiteral("Dokument%1").arg(number));
  editor_ = new TWKTextEditor(this);
  editor_->setObjectName("Editor");
  editor_->setLineWrapMode(QTextEdit::WidgetWidth);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(editor_);
}

// Asks CloseQuery first and reports Closed only once the closing is agreed, so a refused close
// leaves no trace. Both callbacks may be null: the window then closes without a question, which
// the main window's destructor relies on.
void TWKMDITextChildForm::closeEvent(QCloseEvent* event) {
  if (CloseQuery && !CloseQuery(this)) {
    event->ignore();
    return;
  }
  if (Closed) Closed(this);
  event->accept();
}

// --- Main window ---

TWKMDITextMainForm::TWKMDITextMainForm(const wktext::TWKTextArguments& arguments,
                                       TWKTextServices services, QWidget* parent)
    : QMainWindow(parent), arguments_(arguments), services_(std::move(services)) {
  setObjectName("WKMDITextMainForm");
  setWindowTitle(kTitle);
  // dialogs_ is a plain pointer to whichever set is in use; ownership stays with services_ or
  // ownDialogs_, both of which live as long as this window.
  if (services_.dialogs) {
    dialogs_ = services_.dialogs.get();
  } else {
    ownDialogs_ = MakeQtEditorDialogs();
    dialogs_ = ownDialogs_.get();
  }
  // The two services below are filled in when the caller left them empty, so later code calls them
  // without a check. An empty file name from choosePicture means cancelled.
  if (!services_.choosePicture) {
    services_.choosePicture = [](QWidget* parent, const QString& folder) {
      return QFileDialog::getOpenFileName(
          parent, QStringLiteral("Bild auswählen!"), folder,
          QStringLiteral("Bilder (*.bmp *.ico *.gif *.jpg *.wmf *.emf *.tee *.png);;"
                         "Alle Dateien (*)"));
    };
  }
  if (!services_.openExternal) {
    // The target is handed over as one argument without a shell, so blanks in a path need no
    // quoting. The result only tells whether xdg-open could be started, not whether it managed to
    // open the target.
    services_.openExternal = [](const QString& target) {
      return QProcess::startDetached(QStringLiteral("xdg-open"), {target});
    };
  }
  area_ = new QMdiArea(this);
  area_->setObjectName("Area");
  area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(area_);
  // The signal also comes with a null window when no document is active any more; the displays are
  // then left as they are.
  connect(area_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
    if (w != nullptr) EditorChange();
  });
  const int widths[] = {130, 435, 130};
  const char* names[] = {"StatusPosition", "StatusName", "StatusModified"};
  for (int i = 0; i < 3; ++i) {
    status_[i] = new QLabel(this);
    status_[i]->setObjectName(names[i]);
    status_[i]->setMinimumWidth(widths[i]);
    status_[i]->setFrameShape(QFrame::StyledPanel);
    statusBar()->addWidget(status_[i], i == 1 ? 1 : 0);
  }
  // The order matters: BuildBars fetches the actions that BuildMenus creates, and
  // EnableDocumentControls touches the menus, the document actions and the two font boxes, so it
  // needs both to be finished.
  BuildMenus();
  BuildBars();
  EnableDocumentControls(false);
  resize(900, 650);
}

TWKMDITextMainForm::~TWKMDITextMainForm() {
  // The document windows go with the area after this window's members: they report to it no more.
  // Closed ones waiting for their deletion included.
  area_->disconnect(this);
  // Undoes, sender by sender, the callbacks and connections made in AddChild: the sub window, the
  // child form, its editor and the editor's document. A connection from a further sender added
  // there needs its counterpart here, or it could call into members that are already destroyed.
  for (QMdiSubWindow* w : area_->findChildren<QMdiSubWindow*>()) {
    w->disconnect(this);
    if (auto* child = qobject_cast<TWKMDITextChildForm*>(w->widget())) {
      child->CloseQuery = nullptr;
      child->Closed = nullptr;
      child->Editor()->disconnect(this);
      child->Editor()->document()->disconnect(this);
    }
  }
}

// Creates an action owned by this window and findable through Action under the given name. The
// handler hangs on triggered, which a setChecked from code does not emit; the state updates can
// therefore set check marks without running these handlers.
QAction* TWKMDITextMainForm::MakeAction(const QString& name, const QString& text,
                                        std::function<void()> handler, const QKeySequence& key) {
  auto* action = new QAction(text, this);
  action->setObjectName(name);
  if (!key.isEmpty()) action->setShortcut(key);
  connect(action, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
  return action;
}

TWKTextEditor* TWKMDITextMainForm::ActiveEditor() const {
  TWKMDITextChildForm* child = ActiveChild();
  return child ? child->Editor() : nullptr;
}

// The active sub window can be null while windows are open, for instance when the focus is
// elsewhere. The last entry of the area's list, which by default is in creation order, then stands
// in, so the result is null only when no document window is there.
TWKMDITextChildForm* TWKMDITextMainForm::ActiveChild() const {
  QMdiSubWindow* w = area_->activeSubWindow();
  if (w == nullptr && !area_->subWindowList().isEmpty()) w = area_->subWindowList().last();
  return w ? qobject_cast<TWKMDITextChildForm*>(w->widget()) : nullptr;
}

QList<TWKMDITextChildForm*> TWKMDITextMainForm::Children() const {
  QList<TWKMDITextChildForm*> out;
  for (QMdiSubWindow* w : area_->subWindowList())
    if (auto* c = qobject_cast<TWKMDITextChildForm*>(w->widget())) out << c;
  return out;
}

// Searches the window's children by object name on each call and gives null for an unknown name.
// Most callers use the result unchecked, so the names there must match those given to MakeAction
// exactly.
QAction* TWKMDITextMainForm::Action(const QString& objectName) const {
  return findChild<QAction*>(objectName);
}

// Panels count from 1: 1 is the position, 2 the document name, 3 the modified mark. Other numbers
// give an empty text.
QString TWKMDITextMainForm::StatusText(int panel) const {
  return panel >= 1 && panel <= 3 ? status_[panel - 1]->text() : QString();
}

void TWKMDITextMainForm::BuildMenus() {
  // Wraps an editor command into a menu handler. The active editor is looked up when the command
  // runs, not when the menu is built, and without a document nothing happens. The inner lambda
  // copies fn because it outlives this function.
  auto editor = [this](auto fn) {
    return [this, fn] {
      if (TWKTextEditor* e = ActiveEditor()) fn(e);
    };
  };
  auto* file = menuBar()->addMenu(QStringLiteral("&Datei"));
  QStyle* st = style();
  QAction* neu = MakeAction("dxBarButtonNew", QStringLiteral("&Neu"), [this] { NewDocument(); });
  neu->setIcon(st->standardIcon(QStyle::SP_FileIcon));
  QAction* open = MakeAction(
      "dxBarButtonOpen", QStringLiteral("&Öffnen..."), [this] { OpenDocument(); },
      QKeySequence("Ctrl+O"));
  open->setIcon(st->standardIcon(QStyle::SP_DialogOpenButton));
  QAction* close = MakeAction("dxBarButtonClose", QStringLiteral("&Schliessen"), [this] {
    if (QMdiSubWindow* w = area_->activeSubWindow()) w->close();
  });
  QAction* save = MakeAction(
      "dxBarButtonSave", QStringLiteral("&Speichern"),
      [this] {
        if (TWKMDITextChildForm* c = ActiveChild()) SaveDocument(c, false);
      },
      QKeySequence("Ctrl+S"));
  save->setIcon(st->standardIcon(QStyle::SP_DialogSaveButton));
  QAction* saveAs = MakeAction("dxBarButtonSaveAs", QStringLiteral("Speichern &als..."), [this] {
    if (TWKMDITextChildForm* c = ActiveChild()) SaveDocument(c, true);
  });
  QAction* print = MakeAction("dxBarButtonPrint", QStringLiteral("&Drucken..."), [this] {
    if (TWKMDITextChildForm* c = ActiveChild())
      dialogs_->Print(this, *c->Editor()->document(), c->FileName);
  });
  QAction* exit = MakeAction(
      "dxBarButtonExit", QStringLiteral("E&nde"), [this] { this->close(); }, QKeySequence("Alt+X"));
  file->addActions({neu, open, close});
  file->addSeparator();
  file->addActions({save, saveAs});
  file->addSeparator();
  file->addAction(print);
  file->addSeparator();
  recentMenu_ = file->addMenu(QStringLiteral("Zuletzt geöffnet"));
  recentMenu_->setObjectName("dxBarMRUFiles");
  // The list is rebuilt each time the submenu opens, so changes to recent_ need no update of the
  // menu.
  connect(recentMenu_, &QMenu::aboutToShow, this, &TWKMDITextMainForm::FillRecentMenu);
  file->addSeparator();
  file->addAction(exit);

  editMenu_ = menuBar()->addMenu(QStringLiteral("&Bearbeiten"));
  QAction* undo = MakeAction("dxBarButtonUndo", QStringLiteral("&Rückgängig"),
                             editor([](TWKTextEditor* e) { e->undo(); }), QKeySequence("Ctrl+Z"));
  undo->setIcon(st->standardIcon(QStyle::SP_ArrowBack));
  QAction* redo = MakeAction("dxBarLargeButton5", QStringLiteral("&Wiederrufen"),
                             editor([](TWKTextEditor* e) { e->redo(); }));
  QAction* cut =
      MakeAction("dxBarButtonCut", QStringLiteral("&Ausschneiden"),
                 editor([](TWKTextEditor* e) { e->GuardedCut(); }), QKeySequence("Ctrl+X"));
  QAction* copy = MakeAction("dxBarButtonCopy", QStringLiteral("&Kopieren"),
                             editor([](TWKTextEditor* e) { e->copy(); }), QKeySequence("Ctrl+C"));
  QAction* paste =
      MakeAction("dxBarButtonPaste", QStringLiteral("&Einfügen"),
                 editor([](TWKTextEditor* e) { e->GuardedPaste(); }), QKeySequence("Ctrl+V"));
  QAction* clear = MakeAction("dxBarButtonClear", QStringLiteral("&Löschen"),
                              editor([](TWKTextEditor* e) { e->GuardedClear(); }));
  QAction* all =
      MakeAction("dxBarButtonSelectAll", QStringLiteral("&Alles markieren"),
                 editor([](TWKTextEditor* e) { e->selectAll(); }), QKeySequence("Ctrl+A"));
  QAction* find = MakeAction(
      "dxBarButtonFind", QStringLiteral("&Suchen..."), [this] { ShowFind(false); },
      QKeySequence("Ctrl+F"));
  QAction* replace = MakeAction(
      "dxBarButtonReplace", QStringLiteral("Erset&zen..."), [this] { ShowFind(true); },
      QKeySequence("Ctrl+H"));
  editMenu_->addAction(undo);
  editMenu_->addSeparator();
  editMenu_->addActions({cut, copy, paste});
  editMenu_->addSeparator();
  editMenu_->addActions({clear, all});
  editMenu_->addSeparator();
  editMenu_->addActions({find, replace});

  formatMenu_ = menuBar()->addMenu(QStringLiteral("&Format"));
  QAction* font = MakeAction("dxBarButtonFont", QStringLiteral("&Schrift..."), [this] {
    TWKTextEditor* e = ActiveEditor();
    if (!e) return;
    if (std::optional<QFont> f = dialogs_->ChooseFont(this, e->currentCharFormat().font())) {
      // setFont fills in all font properties, so the chosen font replaces family, size and styles
      // of the selection together; the colour is no font property and stays.
      ApplyFont([&f](QTextCharFormat& fmt) { fmt.setFont(*f); });
    }
  });
  QAction* bullets = MakeAction("dxBarButtonBullets", QStringLiteral("&Aufzählung"), [this] {
    TWKTextEditor* e = ActiveEditor();
    if (!e) return;
    QTextCursor c = e->textCursor();
    // By the time the handler runs the click has already flipped the check mark, so checked means
    // that the bullet is wanted now.
    if (Action("dxBarButtonBullets")->isChecked()) {
      if (!c.currentList()) c.createList(QTextListFormat::ListDisc);
    } else if (QTextList* list = c.currentList()) {
      // Taking a block out of a list leaves it indented as a list item, hence the indent of 0
      // afterwards. The block format must be read after the removal, because the earlier one still
      // carries the membership in the list and setting it would put the block back.
      list->remove(c.block());
      QTextBlockFormat bf = c.blockFormat();
      bf.setIndent(0);
      c.setBlockFormat(bf);
    }
  });
  bullets->setCheckable(true);
  QAction* guarded = MakeAction("dxBarButtonProtected", QStringLiteral("&Gesichert"), [this] {
    TWKTextEditor* e = ActiveEditor();
    if (!e) return;
    // The new state is the opposite of what the format at the caret says, not the action's check
    // mark. With a selection, the whole selection gets this one value, even if it was mixed
    // before.
    const bool on = !e->currentCharFormat().boolProperty(rtf::kProtectedProperty);
    ApplyFont([on](QTextCharFormat& fmt) { fmt.setProperty(rtf::kProtectedProperty, on); });
  });
  guarded->setCheckable(true);
  QAction* color = MakeAction("dxBarComboFontColor", QStringLiteral("Schriftfarbe..."), [this] {
    TWKTextEditor* e = ActiveEditor();
    if (!e) return;
    const QColor c = QColorDialog::getColor(e->textColor(), this);
    // An invalid colour means that the dialog was cancelled.
    if (c.isValid()) ApplyFont([c](QTextCharFormat& fmt) { fmt.setForeground(c); });
  });
  formatMenu_->addAction(font);
  formatMenu_->addSeparator();
  formatMenu_->addActions({bullets, guarded});
  formatMenu_->addSeparator();
  formatMenu_->addAction(color);

  // The character styles and alignments (tool bar "Format").
  auto style = [this](const char* name, const QString& text, const QKeySequence& key,
                      std::function<void(QTextCharFormat&, bool)> set) {
    QAction* a = MakeAction(name, text, {}, key);
    a->setCheckable(true);
    connect(a, &QAction::toggled, this, [this, set](bool on) {
      // toggled is also emitted when EditorSelectionChange sets the check mark to show the format
      // at the caret. Without this test, merely moving the caret or changing a selection could
      // write the format back into the text.
      if (updating_) return;
      ApplyFont([&](QTextCharFormat& fmt) { set(fmt, on); });
    });
    return a;
  };
  style("dxBarButtonBold", QStringLiteral("&Fett"), {},
        [](QTextCharFormat& f, bool on) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); });
  style("dxBarButtonItalic", QStringLiteral("&Kursiv"), {},
        [](QTextCharFormat& f, bool on) { f.setFontItalic(on); });
  style("dxBarButtonUnderline", QStringLiteral("&Unterstrichen"), {},
        [](QTextCharFormat& f, bool on) { f.setFontUnderline(on); });
  auto* alignGroup = new QActionGroup(this);
  // This policy allows a state with no alignment checked, which the normal exclusive group does
  // not offer to the user.
  alignGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  const struct {
    const char* name;
    const char* text;
    const char* key;
    Qt::Alignment align;
  } aligns[] = {{"dxBarButtonAlignLeft", "&Links", "Ctrl+L", Qt::AlignLeft},
                {"dxBarButtonAlignCenter", "&Zentriert", "Ctrl+E", Qt::AlignHCenter},
                {"dxBarButtonAlignRight", "&Rechts", "Ctrl+R", Qt::AlignRight}};
  for (const auto& a : aligns) {
    QAction* action = MakeAction(a.name, QString::fromUtf8(a.text), {}, QKeySequence(a.key));
    action->setCheckable(true);
    alignGroup->addAction(action);
    const Qt::Alignment align = a.align;
    connect(action, &QAction::triggered, this, [this, action, align] {
      if (TWKTextEditor* e = ActiveEditor())
        e->setAlignment(action->isChecked() ? align : Qt::AlignLeft);
    });
  }

  auto* options = menuBar()->addMenu(QStringLiteral("&Optionen"));
  options->addSection(QStringLiteral("Layout"));
  auto* styles = new QActionGroup(this);
  const QString styleTexts[] = {"Standard", "Erweitert", "Flach", "XP", "Office11"};
  QAction* styleActions[5];
  for (int i = 0; i < 5; ++i) {
    styleActions[i] =
        MakeAction(kStyleButtons[i], styleTexts[i], [this, i] { SetBarStyle(BarStyle(i)); });
    styleActions[i]->setCheckable(true);
    styles->addAction(styleActions[i]);
  }
  styleActions[0]->setChecked(true);
  options->addActions(
      {styleActions[1], styleActions[2], styleActions[0], styleActions[3], styleActions[4]});
  options->addSection(QStringLiteral("Formularposition"));
  QAction* onTop = MakeAction("b_OnTop", QStringLiteral("Im Vordergrund"),
                              [this] { SetOnTop(Action("b_OnTop")->isChecked()); });
  onTop->setCheckable(true);
  options->addAction(onTop);

  windowMenu_ = menuBar()->addMenu(QStringLiteral("Fe&nster"));
  windowMenu_->setObjectName("dxBarListWindows");
  MakeAction("dxBarButtonArrangeAll", QStringLiteral("Alle &anordnen"),
             [this] { area_->tileSubWindows(); });
  MakeAction(
      "dxBarButtonNextWindow", QStringLiteral("&Nächstes Fenster"),
      [this] { area_->activateNextSubWindow(); }, QKeySequence("Ctrl+F6"));
  MakeAction(
      "dxBarButtonPreviousWindow", QStringLiteral("&Vorheriges Fenster"),
      [this] { area_->activatePreviousSubWindow(); }, QKeySequence("Ctrl+Shift+F6"));
  MakeAction("dxBarButtonNewWindow", QStringLiteral("&Neues Fenster"), [this] { NewDocument(); });
  connect(windowMenu_, &QMenu::aboutToShow, this, &TWKMDITextMainForm::FillWindowMenu);
  // Has to come after the actions above, since FillWindowMenu fetches two of them by name.
  FillWindowMenu();

  auto* help = menuBar()->addMenu(QStringLiteral("&Hilfe"));
  help->addAction(MakeAction("actAbout", QStringLiteral("&Über dieses Programm"), [this] {
    QDialog about(this);
    about.setWindowTitle(QStringLiteral("Info zu Werkora Texteditor"));
    auto* layout = new QVBoxLayout(&about);
    for (const QString& line :
         {QStringLiteral("<b>WR Texteditor</b>"), QStringLiteral("Dateiversion 1.0"),
          QStringLiteral("Werkora – Software für Handwerksbetriebe")})
      layout->addWidget(new QLabel(line, &about));
    about.exec();
  }));

  // The editor's context menu.
  contextMenu_ = new QMenu(this);
  contextMenu_->setObjectName("ContextMenu");
  QAction* undo2 = MakeAction("dxBarLargeButton4", QStringLiteral("&Rückgängig"),
                              editor([](TWKTextEditor* e) { e->undo(); }));
  QAction* clear2 = MakeAction("dxBarLargeButton6", QStringLiteral("Löschen"),
                               editor([](TWKTextEditor* e) { e->GuardedClear(); }));
  QAction* all2 = MakeAction("dxBarButtonSelAll", QStringLiteral("Alles &markieren"),
                             editor([](TWKTextEditor* e) { e->selectAll(); }));
  QAction* insertFile =
      MakeAction("dxBarButtonDateiIns", QStringLiteral("Datei einfügen"), [this] { InsertFile(); });
  QAction* insertPicture = MakeAction("dxBarButtonBildIns", QStringLiteral("Bild einfügen"),
                                      [this] { InsertPicture(); });
  contextMenu_->addActions({undo2, redo, cut, copy, paste, clear2});
  contextMenu_->addSeparator();
  contextMenu_->addAction(all2);
  contextMenu_->addSeparator();
  contextMenu_->addActions({font, bullets});
  contextMenu_->addSeparator();
  contextMenu_->addActions({insertFile, insertPicture});

  // These actions are switched together by EnableDocumentControls, which uses the pointers
  // unchecked; a name here that no MakeAction call has used would put a null into the list. Some
  // of them, such as saving, undo and the clipboard commands, are narrowed further by the state of
  // the active document.
  for (const char* name :
       {"dxBarButtonClose",         "dxBarButtonSave",       "dxBarButtonSaveAs",
        "dxBarButtonPrint",         "dxBarButtonUndo",       "dxBarButtonCut",
        "dxBarButtonCopy",          "dxBarButtonPaste",      "dxBarButtonClear",
        "dxBarButtonSelectAll",     "dxBarButtonFind",       "dxBarButtonReplace",
        "dxBarButtonBold",          "dxBarButtonItalic",     "dxBarButtonUnderline",
        "dxBarButtonBullets",       "dxBarButtonAlignLeft",  "dxBarButtonAlignCenter",
        "dxBarButtonAlignRight",    "dxBarButtonProtected",  "dxBarButtonFont",
        "dxBarComboFontColor",      "dxBarButtonArrangeAll", "dxBarButtonNextWindow",
        "dxBarButtonPreviousWindow"})
    documentActions_ << Action(name);
}

void TWKMDITextMainForm::BuildBars() {
  auto* standard = addToolBar(QStringLiteral("Standard"));
  standard->setObjectName("Standard");
  standard->addActions(
      {Action("dxBarButtonNew"), Action("dxBarButtonOpen"), Action("dxBarButtonSave")});
  standard->addSeparator();
  standard->addAction(Action("dxBarButtonPrint"));
  standard->addSeparator();
  standard->addActions(
      {Action("dxBarButtonCut"), Action("dxBarButtonCopy"), Action("dxBarButtonPaste")});
  standard->addSeparator();
  standard->addAction(Action("dxBarButtonUndo"));
  auto* format = addToolBar(QStringLiteral("Format"));
  format->setObjectName("Format");
  format->addActions(
      {Action("dxBarButtonBold"), Action("dxBarButtonItalic"), Action("dxBarButtonUnderline")});
  format->addSeparator();
  format->addActions({Action("dxBarButtonAlignLeft"), Action("dxBarButtonAlignCenter"),
                      Action("dxBarButtonAlignRight")});
  format->addSeparator();
  format->addAction(Action("dxBarButtonBullets"));
  addToolBarBreak();
  auto* fonts = addToolBar(QStringLiteral("Schrift und Farbe"));
  fonts->setObjectName("SchriftUndFarbe");
  fontSize_ = new QComboBox(fonts);
  fontSize_->setObjectName("dxBarComboFontSize");
  fontSize_->setEditable(true);
  for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
    fontSize_->addItem(QString::number(size));
  // textActivated reports a choice from the list or Enter in the field. The size must be a whole
  // number above 0: "13" is applied although it is not in the list, while "10.5", "0" or letters
  // change nothing.
  connect(fontSize_, &QComboBox::textActivated, this, [this](const QString& text) {
    if (updating_) return;
    bool ok = false;
    const int size = text.toInt(&ok);
    if (ok && size > 0) ApplyFont([size](QTextCharFormat& f) { f.setFontPointSize(size); });
  });
  fontName_ = new QFontComboBox(fonts);
  fontName_->setObjectName("dxBarComboFontName");
  connect(fontName_, &QFontComboBox::currentFontChanged, this, [this](const QFont& font) {
    // currentFontChanged also fires when EditorSelectionChange shows the font at the caret, so the
    // flag has to be tested here as well.
    if (updating_) return;
    ApplyFont([&font](QTextCharFormat& f) { f.setFontFamilies({font.family()}); });
  });
  fonts->addWidget(fontSize_);
  fonts->addAction(Action("dxBarComboFontColor"));
  fonts->addWidget(fontName_);
  // SetBarStyle walks through bars_, so the list must be filled before the first style is set.
  bars_ = {standard, format, fonts};
  SetBarStyle(BarStyle::Standard);
}

// The change is written into an empty format and merged, so just the properties it sets reach the
// text. Making a selection bold, for example, keeps its different sizes and colours. Without a
// selection the merge applies to what is typed next. The focus goes back to the editor because the
// command may have come from one of the font boxes.
void TWKMDITextMainForm::ApplyFont(const std::function<void(QTextCharFormat&)>& change) {
  TWKTextEditor* e = ActiveEditor();
  if (!e) return;
  QTextCharFormat f;
  change(f);
  e->mergeCurrentCharFormat(f);
  e->setFocus();
}

// The five looks of the bars and the status bar.
void TWKMDITextMainForm::SetBarStyle(BarStyle s) {
  style_ = s;
  // The three tables are indexed by the BarStyle value and must keep the same order and length.
  // Value 2, for example, means buttons with icons only, a bar sheet without borders and status
  // labels without frames.
  static const Qt::ToolButtonStyle kButtons[] = {
      Qt::ToolButtonIconOnly, Qt::ToolButtonTextBesideIcon, Qt::ToolButtonIconOnly,
      Qt::ToolButtonTextUnderIcon, Qt::ToolButtonTextBesideIcon};
  static const char* const kSheets[] = {
      "", "QToolBar { border: 1px solid palette(mid); }",
      "QToolBar { border: none; } QToolButton { border: none; }",
      "QToolBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fdfdfd, "
      "stop:1 #d8d4c8); border: 1px solid #b0aca0; border-radius: 3px; }",
      "QToolBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #e3efff, "
      "stop:1 #aecaf0); border: none; } QToolButton:hover { background: #ffe7a2; }"};
  static const char* const kStatus[] = {
      "", "", "QStatusBar QLabel { border: none; }", "QStatusBar { background: #ece9d8; }",
      "QStatusBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #e3efff, "
      "stop:1 #aecaf0); }"};
  const int i = int(s);
  for (QToolBar* bar : bars_) {
    bar->setToolButtonStyle(kButtons[i]);
    bar->setStyleSheet(QString::fromLatin1(kSheets[i]));
  }
  statusBar()->setStyleSheet(QString::fromLatin1(kStatus[i]));
  // Keeps the menu right when the style comes from the settings instead of a click. The action's
  // handler hangs on triggered, so setting the mark does not call SetBarStyle again.
  if (QAction* a = Action(kStyleButtons[i])) a->setChecked(true);
}

// Sets the check mark itself, so it serves both the menu command and RestoreSettings. A hidden
// window is not shown by it.
void TWKMDITextMainForm::SetOnTop(bool onTop) {
  Action("b_OnTop")->setChecked(onTop);
  const bool visible = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
  if (visible) show();  // the flag hides the window; place and size stay
}

// Creates the document window, ties it to this form and makes it the active one. The caller gets a
// pointer that the area's sub window owns; it is deleted some time after closing.
TWKMDITextChildForm* TWKMDITextMainForm::AddChild(bool maximised) {
  // The number goes up for opened files too, although their title is replaced by the path. After
  // opening one file, the next new document is therefore "Dokument2", and no number comes twice in
  // a session.
  auto* child = new TWKMDITextChildForm(++documentCount_, nullptr);
  child->CloseQuery = [this](TWKMDITextChildForm* c) { return ChildCloseQuery(c); };
  child->Closed = [this](TWKMDITextChildForm* c) { ChildClosed(c); };
  TWKTextEditor* e = child->Editor();
  connect(e, &QTextEdit::textChanged, this, &TWKMDITextMainForm::EditorChange);
  connect(e->document(), &QTextDocument::modificationChanged, this,
          &TWKMDITextMainForm::EditorChange);
  connect(e, &QTextEdit::cursorPositionChanged, this, &TWKMDITextMainForm::EditorSelectionChange);
  connect(e, &QTextEdit::selectionChanged, this, &TWKMDITextMainForm::EditorSelectionChange);
  connect(e, &TWKTextEditor::URLClick, this, &TWKMDITextMainForm::EditorURLClick);
  connect(e, &TWKTextEditor::ContextMenuWanted, this,
          [this](const QPoint& at) { contextMenu_->popup(at); });
  // Must be determined before the new window joins the list, otherwise the list would never be
  // empty here.
  const bool first = area_->subWindowList().isEmpty();
  QMdiSubWindow* w = area_->addSubWindow(child);
  w->setAttribute(Qt::WA_DeleteOnClose);
  // The check waits for the destruction because the window is still in the area's list while its
  // close event runs. When the last one has gone, the document menus and controls are switched
  // off.
  connect(w, &QObject::destroyed, this, [this] {
    if (area_->subWindowList().isEmpty()) EnableDocumentControls(false);
  });
  if (maximised && first)
    w->showMaximized();
  else
    w->show();
  area_->setActiveSubWindow(w);
  // Switches everything on first; EditorChange then takes back what does not fit the new document,
  // such as saving or undo. In the other order those restrictions would be overwritten.
  if (first) EnableDocumentControls(true);
  EditorChange();
  return child;
}

TWKMDITextChildForm* TWKMDITextMainForm::NewDocument() {
  return AddChild(/*maximised=*/true);
}

void TWKMDITextMainForm::OpenDocument() {
  const std::optional<EditorDialogs::OpenChoice> choice = dialogs_->GetOpenFile(
      this, arguments_.StartPfad, QString::fromLatin1(wktext::kDocumentFilter), false);
  // No value or an empty file name both count as cancelled.
  if (!choice || choice->file.isEmpty()) return;
  OpenFile(choice->file, /*maximised=*/true);
}

TWKMDITextChildForm* TWKMDITextMainForm::OpenFile(const QString& path, bool maximised) {
  // The file is read before the window opens, so that a file that cannot be read opens none.
  QString error;
  if (!QFileInfo(path).isReadable())
    error = QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(path);
  if (!error.isEmpty()) {
    CurrentMessageService().Show(MessageKind::Error, kTitle, error);
    return nullptr;
  }
  TWKMDITextChildForm* child = AddChild(maximised);
  TWKTextEditor* e = child->Editor();
  error = wktext::LoadDocument(*e->document(), path);
  if (!error.isEmpty()) CurrentMessageService().Show(MessageKind::Error, kTitle, error);
  // Loading counts as an edit of the document. Clearing the flag avoids a question about saving on
  // closing an untouched file, and clearing the stacks keeps undo from taking the loaded text away
  // again.
  e->document()->setModified(false);
  e->document()->clearUndoRedoStacks();
  child->FileName = path;
  child->setWindowTitle(path);
  AddRecent(path);
  // Needed once more after the title, flag and undo stacks have been set, because the refresh in
  // AddChild still saw an empty document under its number.
  EditorChange();
  return child;
}

// The entry is taken out first and comes back at the top through OpenFile, so a file that is gone
// drops off the list. The path must not be a reference to an element of recent_, as it is still
// used after the removal.
void TWKMDITextMainForm::OpenRecentFile(const QString& path) {
  recent_.removeAll(path);
  if (!QFileInfo(path).isFile()) {
    CurrentMessageService().Show(MessageKind::Error, QStringLiteral("Open"),
                                 path + QStringLiteral("\n\rDatei nicht gefunden."));
    return;
  }
  OpenFile(path, /*maximised=*/false);
}

// Keeps the newest path first, without duplicates and with at most ten entries: opening the fourth
// entry moves it to the top and leaves the length unchanged. Paths are compared as text, so two
// spellings of one file are two entries. As in OpenRecentFile, the argument must not refer into
// the list.
void TWKMDITextMainForm::AddRecent(const QString& path) {
  recent_.removeAll(path);
  recent_.prepend(path);
  while (recent_.size() > 10) recent_.removeLast();
}

void TWKMDITextMainForm::FillRecentMenu() {
  recentMenu_->clear();
  for (const QString& path : recent_) {
    QAction* a = recentMenu_->addAction(path);
    // The handler holds its own copy of the path, because OpenRecentFile changes the list while
    // using it.
    connect(a, &QAction::triggered, this, [this, path] { OpenRecentFile(path); });
  }
}

void TWKMDITextMainForm::FillWindowMenu() {
  // clear deletes the window entries, which belong to the menu, but not the shared actions added
  // below, which belong to the form.
  windowMenu_->clear();
  windowMenu_->addAction(Action("dxBarButtonNewWindow"));
  windowMenu_->addAction(Action("dxBarButtonArrangeAll"));
  windowMenu_->addSeparator();
  QMdiSubWindow* active = area_->activeSubWindow();
  for (QMdiSubWindow* w : area_->subWindowList()) {
    QAction* a = windowMenu_->addAction(w->windowTitle());
    a->setCheckable(true);
    a->setChecked(w == active);
    connect(a, &QAction::triggered, this, [this, w] { area_->setActiveSubWindow(w); });
  }
}

// Returns true only when the document has been written. Cancelling the dialog, declining to
// replace a file and a failed write all give false, and ChildCloseQuery passes this on so that the
// window stays open.
bool TWKMDITextMainForm::SaveDocument(TWKMDITextChildForm* child, bool askName) {
  QString name = child->FileName;
  if (askName || name.isEmpty()) {
    // A document that already has a file starts the dialog in that file's folder, a new one in
    // StartPfad.
    const QString folder = name.isEmpty() ? arguments_.StartPfad : QFileInfo(name).absolutePath();
    name = dialogs_->GetSaveFile(this, folder, QString::fromLatin1(wktext::kDocumentFilter),
                                 QStringLiteral("RTF"));
    if (name.isEmpty()) return false;
    // The question comes only for a different existing file; choosing the document's own name
    // again overwrites it without asking. Any answer but Yes, including closing the message, stops
    // the saving.
    if (name != child->FileName && QFileInfo::exists(name) &&
        CurrentMessageService().Ask(
            MessageKind::Warning, kTitle,
            QStringLiteral("%1 existiert bereits.\nWollen Sie die Datei ersetzen?").arg(name),
            MessageButtons::YesNo, MessageAnswer::No) != MessageAnswer::Yes)
      return false;
  }
  // A failed write is shown and changes nothing: the old file, name and modified flag stay.
  const QString error = wktext::SaveDocument(*child->Editor()->document(), name);
  if (!error.isEmpty()) {
    CurrentMessageService().Show(MessageKind::Error, kTitle, error);
    return false;
  }
  child->FileName = name;
  // The title has to be set before the modified flag is cleared, because that signal leads to
  // EditorChange, which copies the title into the status bar.
  child->setWindowTitle(name);
  child->Editor()->document()->setModified(false);
  if (child == ActiveChild()) status_[1]->setText(name);
  EditorChange();
  return true;
}

// Decides whether a document window may close. Unmodified documents close at once; after Yes the
// result of the saving decides, so a cancelled file dialog keeps the window and its text.
bool TWKMDITextMainForm::ChildCloseQuery(TWKMDITextChildForm* child) {
  if (!child->Editor()->document()->isModified()) return true;
  switch (CurrentMessageService().Ask(
      MessageKind::Question, kTitle,
      QStringLiteral("Möchten Sie die Änderungen speichern in \"%1\"?").arg(child->windowTitle()),
      MessageButtons::YesNoCancel, MessageAnswer::Yes)) {
    case MessageAnswer::Yes:
      return SaveDocument(child, false);
    case MessageAnswer::No:
      return true;
    default:
      return false;
  }
}

void TWKMDITextMainForm::ChildClosed(TWKMDITextChildForm* child) {
  // A document that was never saved has no path and is not listed. A new document that was saved
  // enters the list here, when its window closes.
  if (!child->FileName.isEmpty()) AddRecent(child->FileName);
}

// Switches between the states with and without documents: without any, the status texts are
// cleared and the edit and format menus disappear altogether. Switching on enables everything
// listed, so EditorChange should follow.
void TWKMDITextMainForm::EnableDocumentControls(bool on) {
  if (!on)
    for (QLabel* l : status_) l->clear();
  for (QAction* a : documentActions_) a->setEnabled(on);
  fontSize_->setEnabled(on);
  fontName_->setEnabled(on);
  editMenu_->menuAction()->setVisible(on);
  formatMenu_->menuAction()->setVisible(on);
}

void TWKMDITextMainForm::SetModified(bool modified) {
  // Setting the flag to the value it already has emits nothing. That ends the round trip in which
  // modificationChanged calls EditorChange, which calls SetModified again.
  if (TWKTextEditor* e = ActiveEditor()) e->document()->setModified(modified);
  status_[2]->setText(modified ? QStringLiteral("geändert") : QString());
  Action("dxBarButtonSave")->setEnabled(modified);
}

// Refreshes the displays for the active document, whichever editor sent the signal, so a change in
// a background document does not show its name or state here.
void TWKMDITextMainForm::EditorChange() {
  TWKMDITextChildForm* child = ActiveChild();
  if (!child) return;
  EditorSelectionChange();
  SetModified(child->Editor()->document()->isModified());
  status_[1]->setText(child->windowTitle());
  Action("dxBarButtonUndo")->setEnabled(child->Editor()->document()->isUndoAvailable());
}

void TWKMDITextMainForm::EditorSelectionChange() {
  TWKTextEditor* e = ActiveEditor();
  if (!e) return;
  // From here to the end, the check marks and font boxes are only showing the state of the text;
  // the flag makes their handlers ignore the signals this causes.
  updating_ = true;
  const QTextCursor c = e->textCursor();
  QTextCursor start(e->document());
  start.setPosition(c.selectionStart());
  const int line = start.blockNumber() + 1;
  const int column = start.positionInBlock() + 1;
  status_[0]->setText(QString::asprintf("Zeile: %3d   Spalte: %3d", line, column));
  const bool selected = c.hasSelection();
  Action("dxBarButtonCopy")->setEnabled(selected);
  Action("dxBarButtonCut")->setEnabled(selected);
  Action("dxBarButtonClear")->setEnabled(selected);
  Action("dxBarButtonPaste")->setEnabled(e->canPaste());
  const QTextCharFormat f = e->currentCharFormat();
  // A format without an explicit size reports 0, and the box then keeps its last value. Fractions
  // are cut off for display, so 10.5 appears as 10.
  if (f.fontPointSize() > 0) fontSize_->setCurrentText(QString::number(int(f.fontPointSize())));
  const QStringList families = f.fontFamilies().toStringList();
  if (!families.isEmpty()) fontName_->setCurrentFont(QFont(families.first()));
  Action("dxBarButtonBold")->setChecked(f.fontWeight() >= QFont::Bold);
  Action("dxBarButtonItalic")->setChecked(f.fontItalic());
  Action("dxBarButtonUnderline")->setChecked(f.fontUnderline());
  Action("dxBarButtonBullets")->setChecked(c.currentList() != nullptr);
  // Left is shown whenever the text is neither centred nor right-aligned, which includes justified
  // text and paragraphs without an explicit alignment.
  const Qt::Alignment a = c.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
  Action("dxBarButtonAlignCenter")->setChecked(a & Qt::AlignHCenter);
  Action("dxBarButtonAlignRight")->setChecked(a & Qt::AlignRight);
  Action("dxBarButtonAlignLeft")->setChecked(!(a & (Qt::AlignHCenter | Qt::AlignRight)));
  Action("dxBarButtonProtected")->setChecked(f.boolProperty(rtf::kProtectedProperty));
  updating_ = false;
}

void TWKMDITextMainForm::ShowFind(bool replace) {
  TWKTextEditor* e = ActiveEditor();
  if (!e) return;
  QTextCursor c = e->textCursor();
  // Drops the selection and puts the caret at its start. As the search begins behind the
  // selection, a marked word would otherwise be skipped; this way it is the first hit itself.
  c.setPosition(c.selectionStart());
  e->setTextCursor(c);
  // A reference to the member, so that the dialog created below is remembered and reused with its
  // entries. Searching and replacing have separate dialogs, and both work on the editor active at
  // the time of the click, not the one they were opened for.
  TWKTextFindDialog*& dialog = replace ? replaceDialog_ : findDialog_;
  if (dialog == nullptr) {
    dialog = new TWKTextFindDialog(replace, this);
    TWKTextFindDialog* d = dialog;
    connect(d, &TWKTextFindDialog::FindNext, this, [this, d] { FindOne(d); });
    connect(d, &TWKTextFindDialog::Replace, this, [this, d](bool all) { ReplaceOne(d, all); });
  }
  dialog->show();
  dialog->raise();
}

// Selects the next hit and returns whether there was one. The search runs from behind the current
// selection to the end of the document without starting over, so repeated calls move forward until
// they fail. With replacingAll it stays silent and leaves the wait cursor, the messages and the
// focus to ReplaceOne.
bool TWKMDITextMainForm::FindOne(TWKTextFindDialog* dialog, bool replacingAll) {
  TWKTextEditor* e = ActiveEditor();
  if (!e) return false;
  if (!replacingAll) QApplication::setOverrideCursor(Qt::WaitCursor);
  const QTextCursor hit =
      wktext::FindText(*e->document(), e->textCursor(), dialog->FindText(),
                       {.matchCase = dialog->MatchCase(), .wholeWord = dialog->WholeWord()});
  // Restored before the message below, so the wait cursor does not stand over a box that waits for
  // a click.
  if (!replacingAll) QApplication::restoreOverrideCursor();
  if (hit.isNull()) {
    if (!replacingAll)
      CurrentMessageService().Show(MessageKind::Information, kInformation, kNotFound);
    return false;
  }
  e->setTextCursor(hit);
  if (replacingAll) return true;
  e->setFocus();
  // The dialog moves off the hit: below it in the upper half of the screen, else above it.
  const QRect caret(e->viewport()->mapToGlobal(e->cursorRect().topLeft()), QSize(2, 20));
  if (dialog->isVisible() && dialog->frameGeometry().intersects(caret)) {
    const QScreen* screen = dialog->screen();
    const int middle = screen ? screen->geometry().center().y() : 0;
    // On a screen 1080 pixels high starting at 0 the middle is 539. With the caret at 300 the
    // dialog's top goes to 340; with the caret at 800 and a dialog 200 high it goes to 580, so its
    // lower edge ends 20 pixels above the caret. The horizontal position stays.
    if (caret.top() < middle)
      dialog->move(dialog->x(), caret.top() + 40);
    else
      dialog->move(dialog->x(), caret.top() - 20 - dialog->frameGeometry().height());
  }
  return true;
}

// A single replace changes the selection if it is a hit and then moves on to the next one; if the
// selection is no hit, the first click only searches. With all set, the same step repeats from the
// caret to the end of the document, not from its beginning.
void TWKMDITextMainForm::ReplaceOne(TWKTextFindDialog* dialog, bool all) {
  TWKTextEditor* e = ActiveEditor();
  if (!e) return;
  const int remembered = e->textCursor().selectionStart();
  int count = 0;
  if (all) QApplication::setOverrideCursor(Qt::WaitCursor);
  // Until no further hit: the next search starts behind the hit or its replacement, so a hit at
  // the caret is replaced too.
  while (true) {
    QTextCursor c = e->textCursor();
    // Guarded text is left as it is and not counted; the following search simply goes on behind
    // it.
    if (wktext::SelectionMatches(c, dialog->FindText(), dialog->MatchCase()) &&
        !e->SelectionGuarded()) {
      c.insertText(dialog->ReplaceText());
      // The caret now stands behind the inserted text, so the replacement is never searched
      // itself. Replacing "a" by "aa" in "aaa" from the start makes three replacements and stops
      // with six letters instead of running on.
      e->setTextCursor(c);
      ++count;
    }
    if (!FindOne(dialog, all) || !all) break;
  }
  if (!all) return;
  QApplication::restoreOverrideCursor();
  if (count > 0) {
    QTextCursor c = e->textCursor();
    // characterCount includes the closing paragraph mark, so one less is the last valid caret
    // position: "abc" counts 4 and allows positions 0 to 3.
    c.setPosition(std::min(remembered, e->document()->characterCount() - 1));
    e->setTextCursor(c);
    CurrentMessageService().Show(MessageKind::Information, kInformation,
                                 QString::asprintf("Ersetzt %d Vorkommen.", count));
  } else {
    CurrentMessageService().Show(MessageKind::Information, kInformation, kNotFound);
  }
}

void TWKMDITextMainForm::InsertPicture() {
  TWKTextEditor* e = ActiveEditor();
  if (!e) return;
  const QString file = services_.choosePicture(this, arguments_.BildPfad);
  if (file.isEmpty()) return;
  e->InsertRtfAtCaret(wktext::PictureRtf(file));
}

void TWKMDITextMainForm::InsertFile() {
  TWKTextEditor* e = ActiveEditor();
  if (!e) return;
  const std::optional<EditorDialogs::OpenChoice> choice = dialogs_->GetOpenFile(
      this, arguments_.StartPfad, QString::fromLatin1(wktext::kInsertFileFilter), false);
  if (!choice || choice->file.isEmpty()) return;
  // The insertion below works on the document directly, so guarded text has to be checked here.
  // The check comes after the dialog, and a beep is the only reaction.
  if (e->SelectionGuarded()) return QApplication::beep();
  // This is a copy of the editor's cursor, but inserting through it changes the editor's own
  // document, and the change signals refresh the displays as usual.
  QTextCursor c = e->textCursor();
  const QString error = wktext::InsertDocument(c, choice->file);
  if (!error.isEmpty()) CurrentMessageService().Show(MessageKind::Error, kTitle, error);
}

void TWKMDITextMainForm::EditorURLClick(const QString& link) {
  const wktext::LinkTarget target = wktext::ResolveLink(link, arguments_.StartPfad);
  if (target.kind == wktext::LinkTarget::Kind::Refused) {
    CurrentMessageService().Show(MessageKind::Error, kTitle, target.message);
    return;
  }
  // A file is passed as an absolute path, so it does not depend on the opener's working folder and
  // cannot be taken for an option when its name starts with a hyphen. URLs go out exactly as
  // ResolveLink returned them.
  const QString what = target.kind == wktext::LinkTarget::Kind::File
                           ? QFileInfo(target.target).absoluteFilePath()
                           : target.target;
  if (!services_.openExternal(what))
    CurrentMessageService().Show(MessageKind::Error, kTitle,
                                 QStringLiteral("\"%1\" konnte nicht geöffnet werden.").arg(what));
}

// Applies style, place and the on-top state. A missing entry falls back to the present value, so
// without a settings file the window keeps its size of 900 by 650 and the standard style.
void TWKMDITextMainForm::RestoreSettings() {
  IniFile ini(SettingsFile());
  for (int i = 0; i < 5; ++i)
    if (ini.ReadBool(kSection, QString::fromLatin1(kStyleButtons[i]) + ".Down", false))
      SetBarStyle(BarStyle(i));
  // A valid number from 0 to 4 takes precedence over the ".Down" flags read before; -1, the value
  // for a missing entry, leaves their result standing.
  const int style = ini.ReadInteger(kSection, "Style", -1);
  if (style >= 0 && style < 5) SetBarStyle(BarStyle(style));
  const QRect place(ini.ReadInteger(kSection, "Left", x()), ini.ReadInteger(kSection, "Top", y()),
                    ini.ReadInteger(kSection, "Width", width()),
                    ini.ReadInteger(kSection, "Height", height()));
  // Both sizes must be above 100, otherwise the stored place is dropped as a whole, position
  // included. StoreSettings writes geometry(), which excludes the window frame, and setGeometry
  // takes the same measure, so the window does not creep from session to session.
  if (place.width() > 100 && place.height() > 100) setGeometry(place);
  SetOnTop(ini.ReadBool(kSection, "b_OnTop.Down", false));
}

bool TWKMDITextMainForm::StoreSettings() {
  IniFile ini(SettingsFile());
  // Exactly one flag is written as true, the one for the current style; the others are written as
  // false so that no older choice remains set.
  for (int i = 0; i < 5; ++i)
    ini.WriteBool(kSection, QString::fromLatin1(kStyleButtons[i]) + ".Down", int(style_) == i);
  ini.WriteBool(kSection, "b_OnTop.Down", Action("b_OnTop")->isChecked());
  ini.WriteInteger(kSection, "Style", int(style_));
  ini.WriteInteger(kSection, "PaintStyle", int(style_));
  ini.WriteInteger(kSection, "Left", geometry().x());
  ini.WriteInteger(kSection, "Top", geometry().y());
  ini.WriteInteger(kSection, "Width", geometry().width());
  ini.WriteInteger(kSection, "Height", geometry().height());
  return ini.Save();
}

void TWKMDITextMainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (restored_) return;
  // Set before restoring, because SetOnTop may hide and show the window again, which sends a
  // second show event while RestoreSettings is still running.
  restored_ = true;
  RestoreSettings();
}

// Closes the documents one by one, each with its own question about saving. The first refusal
// stops everything: the main window stays, the settings are not written, but documents closed
// before that are already gone. The loop runs over a copy of the list, so closing windows does not
// disturb it.
void TWKMDITextMainForm::closeEvent(QCloseEvent* event) {
  for (QMdiSubWindow* w : area_->subWindowList()) {
    if (!w->close()) {
      event->ignore();
      return;
    }
  }
  StoreSettings();
  event->accept();
}
