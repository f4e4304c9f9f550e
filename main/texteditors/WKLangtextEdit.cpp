/*
 * Couples a rich-text editor to long texts kept in database tables and to text files on disk.
 * LoadLongText remembers the accesses, kind and key it was given, and the save button and EndEdit
 * later write back through them. BeginEdit and EndEdit frame a visit: the first shows the tools
 * and resets changed_, the second may ask to save and hides the tools again. Exceptions from the
 * store are caught here and become error messages.
 */
#include "WKLangtextEdit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSaveFile>
#include <QSpinBox>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>

#include "EditorDialogs.h"
#include "GetFir_Para.h"
#include "MessageService.h"
#include "MixedText.h"
#include "RichTextEdit.h"
#include "RichTextTools.h"
#include "RtfReader.h"
#include "RtfWriter.h"
#include "TextCodePages.h"

namespace {

constexpr int kMaxCharacters = 64000;
constexpr int kContextMenuRaise = 100;
const QString kTextFileFilter = QStringLiteral(
    "Rich Text Files (*.RTF)|*.RTF|Text Files (*.TXT)|*.TXT;*.TX1;*.TX2;*.TX3;*.TX4");

// Exactly these two spellings select the rich-text path in LoadTextFile and SaveTextFile; any
// other suffix, or none, selects plain text in the OEM code page.
bool IsRtfExtension(const QString& path) {
  const QString suffix = QFileInfo(path).suffix();
  return suffix == QLatin1String("RTF") || suffix == QLatin1String("rtf");
}

void ShowError(const QString& text) {
  CurrentMessageService().Show(MessageKind::Error, QStringLiteral("Fehler"), text);
}

}  // namespace

TLTX_Edit::TLTX_Edit(QWidget* parent, int initialFontSize) : QWidget(parent) {
  const TEditorFrameLook look{.leftPanelWidth = 25,
                              .horizontalScrollBar = Qt::ScrollBarAlwaysOff,
                              .fontSize = initialFontSize,
                              .fontNameGeometry = QRect(25, 3, 155, 22),
                              .positionTextHeight = 22};
  BuildEditorFrame(*this, *this, look);
  UnDoButton =
      EditorSpeedButton(LeftPanel, 2, 2, QStringLiteral("LDBN_UNDO"), QStringLiteral("Rückgängig"));
  CutButton = EditorSpeedButton(LeftPanel, 2, 23, QStringLiteral("LDBN_CUT"),
                                QStringLiteral("Ausschneiden"));
  CopyButton =
      EditorSpeedButton(LeftPanel, 2, 44, QStringLiteral("LDBN_COPY"), QStringLiteral("Kopieren"));
  PasteButton =
      EditorSpeedButton(LeftPanel, 2, 65, QStringLiteral("LDBN_PASTE"), QStringLiteral("Einfügen"));
  BoldButton =
      EditorSpeedButton(LeftPanel, 2, 86, QStringLiteral("LDBN_BOLD"), QStringLiteral("Fett"));
  ItalicButton =
      EditorSpeedButton(LeftPanel, 2, 107, QStringLiteral("LDBN_ITALIC"), QStringLiteral("Italic"));
  UnderlineButton = EditorSpeedButton(LeftPanel, 2, 128, QStringLiteral("LDBN_UNDERLINE"),
                                      QStringLiteral("Unterstreichen"));
  AufloesenButton = EditorSpeedButton(LeftPanel, 2, 149, QStringLiteral("LDBN_AUFLOESEN"),
                                      QStringLiteral("Text auflösen! (Datanormmischtext)"));
  SpeichernButton = EditorSpeedButton(BottonPanel, 2, 2, QStringLiteral("LDBN_SPEICHERN"),
                                      QStringLiteral("Text speichern"));
  tools_ = AddEditorFontTools(*this, *this, look);
  FontName->setToolTip(QStringLiteral("Doppelclick = Erweiterte Schriftauswahl!"));
  // A double click in the editable font box goes to its inner line edit, not to the combo box, so
  // the filter has to sit there.
  FontName->lineEdit()->installEventFilter(this);

  connect(AufloesenButton, &QToolButton::clicked, this, &TLTX_Edit::ResolveMixedText);
  connect(SpeichernButton, &QToolButton::clicked, this, &TLTX_Edit::SaveButtonClicked);
  connect(Langtext, &QTextEdit::undoAvailable, UnDoButton, &QToolButton::setEnabled);
  connect(Langtext, &QTextEdit::cursorPositionChanged, this, &TLTX_Edit::FollowCaret);
  connect(Langtext, &QTextEdit::selectionChanged, this, &TLTX_Edit::FollowCaret);
  connect(Langtext, &QTextEdit::textChanged, this, [this] {
    // Set by every change of the text, also by SetValue or a load; BeginEdit resets it so that it
    // then speaks for the current visit.
    changed_ = true;
    if (auto handler = OnChange) handler(*this);
  });

  ContextMenu = new QMenu(this);
  ContextMenu->addAction(QStringLiteral("Ausschneiden"), Langtext, &QTextEdit::cut);
  ContextMenu->addAction(QStringLiteral("Kopieren"), Langtext, &QTextEdit::copy);
  ContextMenu->addAction(QStringLiteral("Einfügen"), Langtext, &QTextEdit::paste);
  ContextMenu->addAction(QStringLiteral("Holen Textdatei"), this, &TLTX_Edit::LoadTextFile);
  ContextMenu->addAction(QStringLiteral("Speichern Textdatei"), this, &TLTX_Edit::SaveTextFile);
  Langtext->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Langtext, &QWidget::customContextMenuRequested, this, &TLTX_Edit::ShowContextMenu);

  connect(qApp, &QApplication::focusChanged, this, &TLTX_Edit::FocusChanged);
  setFocusProxy(Langtext);
  // Must come after all buttons and tools exist, since SetToolsVisible dereferences each of them.
  SetToolsVisible(false);
}

// Defined here, where EditorDialogs is a complete type; the unique_ptr member could not delete it
// from the header, which only declares the class.
TLTX_Edit::~TLTX_Edit() = default;

int TLTX_Edit::InitialFontSize(const TFirmSettings& firm) {
  // With LTnoZoom set, an LTInitSize of 10 gives 10 and one of 0 gives 8; without LTnoZoom the
  // result is 8 whatever the size.
  return firm.LTnoZoom && firm.LTInitSize > 0 ? firm.LTInitSize : 8;
}

EditorDialogs& TLTX_Edit::Dialogs() const {
  // Dialogs set from outside win and stay owned by the caller. The Qt ones are created at first
  // use and kept, which is why the member is mutable in this const method.
  if (dialogs_) return *dialogs_;
  if (!qtDialogs_) qtDialogs_ = MakeQtEditorDialogs();
  return *qtDialogs_;
}

QStringList TLTX_Edit::Value() const {
  return EditorLines(*Langtext);
}

void TLTX_Edit::SetValue(const QStringList& lines) {
  Langtext->setPlainText(lines.join(u'\n'));
}

void TLTX_Edit::SetToolsVisible(bool visible) {
  // The element type is spelled out because the pointers have different classes and a plain braced
  // list could not deduce a common one.
  for (QWidget* tool : std::initializer_list<QWidget*>{
           UnDoButton, CutButton, CopyButton, PasteButton, BoldButton, ItalicButton,
           UnderlineButton, AufloesenButton, FontName, FontSize, CoZeile, CoSpalte})
    tool->setVisible(visible);
  // Saving by button is offered only for texts from the published accesses. ownAccesses_ starts as
  // false, so the button stays hidden until a load has used them.
  SpeichernButton->setVisible(visible && ownAccesses_);
  BottonPanel->setFrameStyle(visible ? QFrame::Panel | QFrame::Raised : QFrame::NoFrame);
}

void TLTX_Edit::FollowCaret() {
  tools_->FollowCaret();
}

void TLTX_Edit::FocusChanged(QWidget* old, QWidget* now) {
  // A window that loses the activation keeps its focus widget: no exit.
  if (!now) return;
  const bool wasIn = old && isAncestorOf(old);
  const bool isIn = isAncestorOf(now);
  if (isIn && !wasIn) {
    if (auto handler = OnEnter) handler(*this);
  } else if (wasIn && !isIn) {
    if (auto handler = OnExit) handler(*this);
  }
}

bool TLTX_Edit::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FontName->lineEdit() && event->type() == QEvent::MouseButtonDblClick) {
    // The dialog opens with the font at the caret.
    const QFont initial = Langtext->textCursor().charFormat().font();
    if (const std::optional<QFont> font = Dialogs().ChooseFont(this, initial)) {
      QTextCharFormat format;
      // Only properties explicitly set in the chosen font enter the format, so the merge leaves
      // the others, such as colour, as they are.
      format.setFont(*font, QTextCharFormat::FontPropertiesSpecifiedOnly);
      Langtext->mergeCurrentCharFormat(format);
      // Merging a format moves neither caret nor selection, so no signal can be relied on to
      // refresh the tools.
      FollowCaret();
    }
    Langtext->setFocus();
    // Consumes the double click, so the line edit does not also select a word.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TLTX_Edit::ShowContextMenu(const QPoint& at) {
  // A scroll area reports this position in viewport coordinates, hence the mapping through the
  // viewport. The menu opens 100 pixels above the click.
  ContextMenu->popup(Langtext->viewport()->mapToGlobal(at) - QPoint(0, kContextMenuRaise));
}

bool TLTX_Edit::LoadLongText(TVAccess* oldAccess, TVAccess* newAccess, const QString& key,
                             const QString& kind) {
  // With newAccess given, a null oldAccess keeps the old-table access that is already current.
  // Without newAccess both published accesses are taken and oldAccess is ignored.
  if (newAccess) {
    currentNew_ = newAccess;
    if (oldAccess) currentOld_ = oldAccess;
    ownAccesses_ = false;
  } else {
    currentNew_ = _LTXNeu_Access;
    currentOld_ = _LTXAlt_Access;
    ownAccesses_ = true;
  }
  // Stored before the load is tried, so a later save goes to this kind and key even when no text
  // was found.
  kind_ = kind;
  key_ = key;
  bool loaded = false;
  try {
    if (currentNew_)
      loaded = LongTextStore::Load(*currentNew_, currentOld_, key, kind, *Langtext->document());
    else
      Langtext->clear();
  } catch (const std::exception& e) {
    // A control whose dictionary does not describe the table.
    Langtext->clear();
    ShowError(QStringLiteral("Der Langtext konnte nicht gelesen werden.\n%1").arg(e.what()));
  }
  if (loaded) FollowCaret();
  // Filling the editor changes the document, so the flag is cleared last; otherwise EndEdit could
  // take a loaded text for the user's edit.
  Langtext->document()->setModified(false);
  return loaded;
}

bool TLTX_Edit::SaveLongText(TVAccess* oldAccess, TVAccess* newAccess, const QString& key,
                             const QString& kind) {
  // With neither table there is nothing to write to, and the method answers false without a
  // message.
  if (!oldAccess && !newAccess) return false;
  LongTextSaveResult result;
  try {
    // The store takes the new table first and the old one second, the reverse of this method's own
    // parameters.
    result = store_.Save(newAccess, oldAccess, key, kind, *Langtext->document());
  } catch (const std::exception& e) {
    ShowError(QStringLiteral("Der Langtext konnte nicht gespeichert werden.\n%1").arg(e.what()));
    return false;
  }
  if (!result.Ok()) {
    lastStatus_ = result.status;
    ShowError(LongTextSaveMessage(result, store_.MaxBytes()));
    return false;
  }
  // Reached only on success. After a failure the document stays modified, so EndEdit can still
  // offer to save it.
  Langtext->document()->setModified(false);
  return true;
}

bool TLTX_Edit::DeleteLongText(TVAccess& access, const QString& key, const QString& kind) {
  int16_t status = 0;
  try {
    status = LongTextStore::Delete(access, key, kind);
  } catch (const std::exception& e) {
    ShowError(QStringLiteral("Der Langtext konnte nicht gelöscht werden.\n%1").arg(e.what()));
    return false;
  }
  // Status 0 means success; any other value is kept in lastStatus_ and shown in the message. An
  // exception leaves lastStatus_ untouched.
  if (status == 0) return true;
  lastStatus_ = status;
  ShowError(QStringLiteral("Der Langtext konnte nicht gelöscht werden (Status %1).").arg(status));
  return false;
}

void TLTX_Edit::BeginEdit() {
  editing_ = true;
  SetToolsVisible(true);
  Langtext->setFocus();
  // undoAvailable reports only later changes, so the button gets its starting state here.
  UnDoButton->setEnabled(Langtext->document()->isUndoAvailable());
  Langtext->SetMaxLength(kMaxCharacters);
  // The font list is filled at the first visit and reused afterwards.
  if (!fontsListed_) {
    tools_->FillFontNames();
    fontsListed_ = true;
  }
  FollowCaret();
  // Reset last, so that whatever the steps above do to the text does not count as the user's
  // change.
  changed_ = false;
}

void TLTX_Edit::EndEdit() {
  editing_ = false;
  // Both flags are needed: the document's flag is cleared by a successful save, changed_ at the
  // start of a visit. Someone who types and then saves with the button is not asked again, and
  // neither is someone who answers No and later returns without typing.
  if (AutoSpeichern && Langtext->document()->isModified() && changed_) {
    const MessageAnswer answer = CurrentMessageService().Ask(
        MessageKind::Question, QStringLiteral("Bestätigen"),
        QStringLiteral("Textänderungen speichern!?"), MessageButtons::YesNo, MessageAnswer::Yes);
    if (answer == MessageAnswer::Yes) SaveLongText(currentOld_, currentNew_, key_, kind_);
  }
  SetToolsVisible(false);
}

void TLTX_Edit::SaveButtonClicked() {
  // A blank key names no text, so the click then does nothing.
  if (!key_.trimmed().isEmpty()) SaveLongText(currentOld_, currentNew_, key_, kind_);
}

void TLTX_Edit::ResolveMixedText() {
  if (Langtext->document()->isEmpty()) return;
  DocumentLines lines(*Langtext->document());
  try {
    if (_DTX_Access) ResolveTextBlocks(lines, *_DTX_Access);
  } catch (const std::exception& e) {
    ShowError(QStringLiteral("Die Textbausteine konnten nicht gelesen werden.\n%1").arg(e.what()));
  }
  // Runs after the text blocks, on the same lines, so that placeholders brought in by a block can
  // be filled too. It also runs when there is no block table or reading it failed.
  FillPlaceholders(lines);
}

void TLTX_Edit::LoadTextFile() {
  const std::optional<EditorDialogs::OpenChoice> choice =
      Dialogs().GetOpenFile(this, textFileFolder_, kTextFileFilter, false);
  if (!choice) return;
  QFile file(choice->file);
  if (!file.open(QIODevice::ReadOnly)) {
    ShowError(QStringLiteral("Datei %1 kann nicht geöffnet werden.\n%2")
                  .arg(QDir::toNativeSeparators(choice->file), file.errorString()));
    return;
  }
  // The file replaces the text in the editor only; the tables change with the next save.
  const QByteArray data = file.readAll();
  if (IsRtfExtension(choice->file))
    rtf::ReadRtf(*Langtext->document(), data);
  else
    Langtext->setPlainText(textpages::DecodeOem(data));
}

void TLTX_Edit::SaveTextFile() {
  QString name =
      Dialogs().GetSaveFile(this, textFileFolder_, kTextFileFilter, QStringLiteral("RTF"));
  if (name.isEmpty()) return;
  // A name without a suffix becomes rich text: "brief" is saved as "brief.RTF" and takes the first
  // branch below.
  if (QFileInfo(name).suffix().isEmpty()) name += QStringLiteral(".RTF");
  QByteArray data;
  if (IsRtfExtension(name)) {
    data = rtf::WriteRtf(*Langtext->document());
  } else {
    // Plain text in the OEM code page, lines ending in CR LF.
    data = textpages::EncodeOem(Langtext->toPlainText());
    data.replace("\n", "\r\n");
  }
  QSaveFile file(name);
  // QSaveFile writes to a temporary file and replaces the target only in commit(). A failed open
  // or a short write ends the chain before that, so an existing file keeps its content.
  if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
    ShowError(QStringLiteral("Datei %1 kann nicht erstellt werden.\n%2")
                  .arg(QDir::toNativeSeparators(name), file.errorString()));
}
