// The page commands, the short/long text view and the formatting of band texts.
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QSpinBox>
#include <QTextCharFormat>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "MessageService.h"
#include "VAccess.h"
#include "WKRichEdit.h"
#include "editor/forms/BandLook.h"
#include "editor/forms/EditorPage.h"
#include "editor/forms/LotBand.h"
#include "editor/forms/PageEditor.h"
#include "editor/forms/PosBand.h"
#include "editor/forms/TextBand.h"
#include "editor/forms/TitleBand.h"

namespace editor {

namespace {

// Shown by ApplyStyle and SetRTTextFont when the active band is of a kind that carries text but
// has no editor to format at the moment. A band of another kind is passed over without a message.
const QString kNoTextYet = QStringLiteral("Es ist noch keine Textänderung möglich!");

// The hint of the view button follows its state while the mouse is over it.
class ViewButtonHint : public QObject {
 public:
  using QObject::QObject;

 protected:
  // Returning false lets the button handle the event itself as well; the filter just refreshes the
  // hint on the way. It replaces the text that UpdateViewButton set as soon as the mouse enters or
  // moves.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove)
      if (auto* button = qobject_cast<QToolButton*>(watched))
        SetHint(*button, button->isChecked()
                             ? QStringLiteral("Langtext = Klick|Anzeige Langtext = Klick")
                             : QStringLiteral("Kurztext = Klick|Anzeige Kurztext = Klick"));
    return false;
  }
};

}  // namespace

// Looks the buttons up by name and uses the result unchecked, so the navigation, view and font
// panel buttons have to exist before this runs. The four style buttons are made here and entered
// in buttons_ before they are connected by name further down.
void TPageEditor::ConnectViewCommands() {
  connect(Button("TButtonNext"), &QToolButton::clicked, this,
          [this] { TButtonNextClick(Button("TButtonNext")); });
  connect(Button("TButtonPrev"), &QToolButton::clicked, this,
          [this] { TButtonPrevClick(Button("TButtonPrev")); });
  connect(Button("TButtonFirstPage"), &QToolButton::clicked, this,
          [this] { TButtonFirstPageClick(Button("TButtonFirstPage")); });
  connect(Button("TButtonLastPage"), &QToolButton::clicked, this,
          [this] { TButtonLastPageClick(Button("TButtonLastPage")); });

  QToolButton* shortLong = Button("TButtonShortLong");
  SetHint(*shortLong, QStringLiteral("|Anzeige und Bearbeitung des Dokumentes mit Langtexten"));
  connect(shortLong, &QToolButton::clicked, this, [this] { TButtonShortLongClick(); });
  // Without tracking, Qt sends move events only while a mouse button is held, and the hint would
  // not follow a state that changes under a resting pointer.
  shortLong->setMouseTracking(true);
  // The filter is a child of the button it watches, so Qt deletes the two together.
  shortLong->installEventFilter(new ViewButtonHint(shortLong));
  timerKTLT_ = new QTimer(this);
  timerKTLT_->setObjectName(QStringLiteral("TimerKTLT"));
  // The timer is only prepared here. TButtonShortLongClick starts it, and every half second
  // TimerKTLTTimer then asks again whether the remembered record can be shown.
  timerKTLT_->setInterval(500);
  connect(timerKTLT_, &QTimer::timeout, this, [this] { TimerKTLTTimer(); });

  // The style buttons and the font window's switch on the font panel, each up or down by itself.
  auto* row = new QHBoxLayout(fontPanel_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(1);
  struct StyleButton {
    const char* name;
    const char* glyph;
    const char* hint;
  };
  for (const StyleButton& style :
       {StyleButton{"BoldButton", "F", "Fettschrift"}, StyleButton{"ItalicButton", "K", "Italic"},
        StyleButton{"UnderlineButton", "U", "Unterstreichen"},
        StyleButton{"FontButton", "Aa", ""}}) {
    auto* button = new QToolButton(fontPanel_);
    const QString name = QString::fromLatin1(style.name);
    button->setObjectName(name);
    button->setText(QString::fromLatin1(style.glyph));
    button->setToolTip(QString::fromUtf8(style.hint));
    button->setCheckable(true);
    QFont glyph = button->font();
    // Each letter is drawn in the style it switches: F bold, K italic, U underlined. The font
    // window's "Aa" matches none of the names and stays plain.
    glyph.setBold(name == u"BoldButton");
    glyph.setItalic(name == u"ItalicButton");
    glyph.setUnderline(name == u"UnderlineButton");
    button->setFont(glyph);
    row->addWidget(button);
    buttons_.insert(name, button);
  }
  connect(Button("BoldButton"), &QToolButton::clicked, this, [this] { BoldButtonClick(); });
  connect(Button("ItalicButton"), &QToolButton::clicked, this, [this] { ItalicButtonClick(); });
  connect(Button("UnderlineButton"), &QToolButton::clicked, this,
          [this] { UnderlineButtonClick(); });
  connect(Button("FontButton"), &QToolButton::clicked, this, [this] { FontButtonClick(); });
  connect(Button("TButtonFont"), &QToolButton::clicked, this, [this] {
    if (activePage_) SetShown(QStringLiteral("FontPanel"), !Shown(QStringLiteral("FontPanel")));
  });
  MarkCommandBuilt(QStringLiteral("TButtonFont"));
}

// ---- Page commands

void TPageEditor::Beep() {
  if (services_.Beep)
    services_.Beep();
  else
    QApplication::beep();
}

// Decides whether a page command may run now. With the left dock enabled a document and the
// FKT_Erf view are enough. While an insert command has the dock disabled, just the commands that
// pass alsoFromInserts (next and last page) get through, and only with one of the three insert
// buttons as sender: TButtonNextClick called with TButtonLos runs, a click on TButtonNext itself
// does not.
bool TPageEditor::PageCommandAllowed(QObject* sender, bool alsoFromInserts) const {
  // Without a document there is no page to move to.
  if (!activePage_ || !View(QStringLiteral("FKT_Erf"))) return false;
  if (bandsToolbar_->isEnabled()) return true;
  return alsoFromInserts && sender &&
         (sender == Button(QStringLiteral("TButtonPosition")) ||
          sender == Button(QStringLiteral("TButtonTitel")) ||
          sender == Button(QStringLiteral("TButtonLos")));
}

// Frame shared by the four page commands: it locks the controls, leaves the active band, runs move
// and puts everything back. With an ERSTEPOS of 0 the document has no first position, so it beeps
// and changes nothing.
void TPageEditor::RunPageCommand(const std::function<void()>& move) {
  if (TrimmedField(FKT_Erf(), "ERSTEPOS").toInt() == 0) {
    Beep();
    return;
  }
  // An insert command runs these with the left dock disabled: each control gets back the state it
  // had.
  struct Held {
    // Leaving a band and building a page run much other code. A widget deleted meanwhile turns the
    // pointer null and is skipped when the states are restored.
    QPointer<QWidget> widget;
    bool enabled;
  };
  std::vector<Held> held;
  for (QWidget* widget :
       {static_cast<QWidget*>(Button("TButtonBeenden")),
        static_cast<QWidget*>(Button("TButtonSpeichern")),
        static_cast<QWidget*>(Button("TButtonDrucken")), static_cast<QWidget*>(bandsToolbar_)}) {
    held.push_back({widget, widget->isEnabled()});
    widget->setEnabled(false);
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // An exception from saving the address, leaving the band or moving is shown and goes no further,
  // so the code below still restores the controls and takes the wait cursor off again.
  try {
    if (TWKFirstPage* first = FirstPage()) first->SaveAdress();
    // The band is left before move runs, so its input is dealt with while its page is still the
    // one shown.
    if (TWKCustomBand* band = GetActiveBand(false)) band->Deactivate(this);
    move();
  } catch (const std::exception& error) {
    ShowError(QString::fromUtf8(error.what()));
  }
  for (const Held& h : held)
    if (h.widget) h.widget->setEnabled(h.enabled);
  QApplication::restoreOverrideCursor();
  QCoreApplication::processEvents();
}

void TPageEditor::TButtonFirstPageClick(QObject* sender) {
  if (!PageCommandAllowed(sender, false)) return;
  RunPageCommand([this] {
    PageToShow = 1;
    if (PageOK()) MakePage(PageToShow, false);
  });
}

void TPageEditor::TButtonLastPageClick(QObject* sender) {
  if (!PageCommandAllowed(sender, true)) return;
  // Keys held down do not run the command again.
  DiscardPendingKeys();
  RunPageCommand([this] {
    const int last = LastPage();
    // A second press on the last page tries the one after it. With LastPage() at 7, page 3 leads
    // to 7, and page 7 leads to 8; if PageOK refuses 8, the number goes back to 7.
    PageToShow = PageToShow == last ? last + 1 : last;
    if (PageOK()) {
      MakePage(PageToShow, false);
      SetActiveBand(1);
    } else {
      --PageToShow;
    }
  });
}

// PageOK takes no argument, so the new number goes into PageToShow first and is taken back when it
// is refused. A page that was built gets its band 1 activated, which lets an insert command carry
// on there.
void TPageEditor::TButtonNextClick(QObject* sender) {
  if (!PageCommandAllowed(sender, true)) return;
  RunPageCommand([this] {
    ++PageToShow;
    if (PageOK()) {
      MakePage(PageToShow, false);
      SetActiveBand(1);
    } else {
      --PageToShow;
    }
  });
}

void TPageEditor::TButtonPrevClick(QObject* sender) {
  if (!PageCommandAllowed(sender, false)) return;
  RunPageCommand([this] {
    // On page 1 the number stays as it is and the page is simply built again.
    if (PageToShow > 1) --PageToShow;
    if (PageOK()) MakePage(PageToShow, false);
  });
}

// ---- Short and long texts

void TPageEditor::UpdateViewButton() {
  QToolButton* button = Button("TButtonShortLong");
  // Checked means that short texts are on show, because TButtonShortLongClick hands the state to
  // ChangeBandsText as shortTexts. The label therefore names the other view, the one the next
  // click brings.
  if (button->isChecked()) {
    button->setText(QStringLiteral("Langtext       "));
    SetHint(*button, QStringLiteral("Langtext anzeigen = Klick|Langtext anzeigen = Klick"));
  } else {
    button->setText(QStringLiteral("Kurztext       "));
    SetHint(*button, QStringLiteral("Kurztext anzeigen = Klick|Kurztext anzeigen = Klick"));
  }
}

// Position bands alone have two text modes; the other kinds on the active page are left as they
// are.
void TPageEditor::ChangeBandsText(bool shortTexts) {
  if (!activePage_) return;
  for (TWKCustomBand* band : std::as_const(activePage_->Bands))
    if (auto* position = dynamic_cast<TWKPosBand*>(band)) position->SetShortMode(shortTexts);
}

// Switches the text view in a fixed order: lock the commands, leave the active band and note its
// record, set the mode, restart the layout, then return to the record. The new lengths can move
// the record to another page, so the return waits for the layout through timerKTLT_ instead of
// going to the old page number.
void TPageEditor::TButtonShortLongClick() {
  if (!bandsToolbar_->isEnabled() || !activePage_) return;
  QToolButton* shortLong = Button("TButtonShortLong");
  for (const char* name :
       {"TButtonShortLong", "TButtonBeenden", "TButtonSpeichern", "TButtonDrucken"})
    Button(name)->setEnabled(false);
  bandsToolbar_->setEnabled(false);
  timerKTLT_->stop();
  // Qt stacks override cursors. The flag keeps it to one push until EndViewWait takes it off, even
  // if a switch starts while an earlier one is still waiting.
  if (!viewWaiting_) QApplication::setOverrideCursor(Qt::WaitCursor);
  viewWaiting_ = true;
  recordToShow_ = 0;

  if (TWKFirstPage* first = FirstPage()) first->SaveAdress();
  QChar kind;
  // processEvents below may delete the band. The guarded pointer then turns null, recordToShow_
  // stays 0 and page 1 is shown.
  QPointer<TWKCustomBand> active = GetActiveBand(false);
  if (active) {
    kind = active->Kind;
    active->Deactivate(this);
    QCoreApplication::processEvents();
    if (active) recordToShow_ = active->Selbst;
  }
  UpdateViewButton();
  ChangeBandsText(shortLong->isChecked());
  RestartLayout();
  // The layout's end gives back the view button and the dock; the store and close buttons come
  // back with it.
  if (worker_->Done()) {
    EnableAfterViewSwitch();
  } else {
    // The helper object serves as the connection's context: deleting it after the first completed
    // run also ends the connection, so later layouts do not enable the buttons again. It uses
    // deleteLater because the slot is still running at that point. A Finished signal while the
    // worker is not done is ignored.
    auto* once = new QObject(this);
    connect(worker_.get(), &TWKPositionController::Finished, once, [this, once] {
      if (!worker_->Done()) return;
      // The remembered record's page is shown at the run's end, before any command can run again:
      // a later tick would build the page anew under a band being typed into.
      if (timerKTLT_->isActive()) TimerKTLTTimer();
      EnableAfterViewSwitch();
      once->deleteLater();
    });
  }

  // Bands of kind L, P or T are looked up again by their record. For others, such as a picture
  // band with kind B, or with no active band, page 1 is shown at once and the wait ends here.
  if (recordToShow_ != 0 && QStringLiteral("LPT").contains(kind)) {
    timerKTLT_->start();
    if (active) active->SetFocus();
  } else {
    PageToShow = 1;
    if (PageOK()) MakePage(1, false);
    EndViewWait();
  }
  QCoreApplication::processEvents();
}

void TPageEditor::EnableAfterViewSwitch() {
  Button("TButtonBeenden")->setEnabled(true);
  Button("TButtonSpeichern")->setEnabled(true);
  // The print button comes back only if its command has been built; otherwise it stays disabled.
  Button("TButtonDrucken")->setEnabled(CommandBuilt(QStringLiteral("TButtonDrucken")));
}

// Several paths can end the wait, the timer and the direct way to page 1 among them. The flag
// makes a second call harmless, so no cursor pushed elsewhere is popped.
void TPageEditor::EndViewWait() {
  if (!viewWaiting_) return;
  viewWaiting_ = false;
  QApplication::restoreOverrideCursor();
}

// One attempt to get back to the remembered record. If it succeeds, the timer stops; if it fails
// while the layout is still running, the next tick tries again. GoToRecord comes before the
// question whether the worker is done, so a record placed at the very end of the run is still
// found.
void TPageEditor::TimerKTLTTimer() {
  if (recordToShow_ != 0 && GoToRecord(recordToShow_)) {
    timerKTLT_->stop();
    EndViewWait();
    return;
  }
  // A run that ended without the record (it was deleted meanwhile) would keep the hourglass for
  // good: the first page is shown instead.
  if (recordToShow_ == 0 || worker_->Done()) {
    timerKTLT_->stop();
    if (activePage_) {
      PageToShow = 1;
      if (PageOK()) MakePage(1, false);
    }
    EndViewWait();
  }
}

// ---- Text formatting

void TPageEditor::EnableFontButtons(bool on) {
  HookFontWindow();
  for (const char* name :
       {"TButtonFont", "UnderlineButton", "BoldButton", "ItalicButton", "FontButton"})
    Button(name)->setEnabled(on);
}

// Called from the places that are about to need the font window. While textForm_ is null it does
// nothing and a later call tries again; once the handler is set, the flag stops further calls.
void TPageEditor::HookFontWindow() {
  // The font window is made after the commands are connected.
  if (fontWindowHooked_ || !textForm_) return;
  textForm_->OnFontChange = [this](QObject*) { SetRTTextFont(); };
  fontWindowHooked_ = true;
}

// Gives two answers. hasText false means a kind of band that cannot be formatted, which callers
// ignore; hasText true with a null result means a text band without an editor, for which they show
// kNoTextYet.
TWKRichEdit* TPageEditor::FormatTarget(TWKCustomBand* band, bool& hasText) const {
  hasText = dynamic_cast<TWKPosBand*>(band) || dynamic_cast<TWKTextBand*>(band) ||
            dynamic_cast<TWKFreeTextBand*>(band) || dynamic_cast<TWKTitelBand*>(band) ||
            dynamic_cast<TWKLosBand*>(band);
  return hasText ? band->TextEdit() : nullptr;
}

void TPageEditor::ApplyStyle(const QString& buttonName) {
  TWKCustomBand* band = GetActiveBand(false);
  if (!band) return;
  bool hasText = false;
  TWKRichEdit* edit = FormatTarget(band, hasText);
  if (!hasText) return;
  if (!edit) {
    CurrentMessageService().Show(MessageKind::Information, windowTitle(), kNoTextYet);
    return;
  }
  // Qt toggles a checkable button before it emits clicked, so the state read here is already the
  // one the user wants.
  const bool down = Button(buttonName)->isChecked();
  // The format carries just the one property that was pressed, and merging leaves the rest alone:
  // pressing bold on italic text gives bold italic. With a selection the merge changes the
  // selected text, without one the text typed next.
  QTextCharFormat style;
  if (buttonName == u"BoldButton")
    style.setFontWeight(down ? QFont::Bold : QFont::Normal);
  else if (buttonName == u"ItalicButton")
    style.setFontItalic(down);
  else
    style.setFontUnderline(down);
  edit->mergeCurrentCharFormat(style);
  // For a position band the formatting is marked as a text change by hand; the other kinds get no
  // mark here.
  if (dynamic_cast<TWKPosBand*>(band)) edit->TextChanged = true;
}

void TPageEditor::BoldButtonClick() {
  ApplyStyle(QStringLiteral("BoldButton"));
}

void TPageEditor::ItalicButtonClick() {
  ApplyStyle(QStringLiteral("ItalicButton"));
}

void TPageEditor::UnderlineButtonClick() {
  ApplyStyle(QStringLiteral("UnderlineButton"));
}

void TPageEditor::FontButtonClick() {
  HookFontWindow();
  if (!Button("FontButton")->isChecked()) {
    textForm_->hide();
    return;
  }
  QToolButton* font = Button("TButtonFont");
  // The window opens 5 to the right of the button and 10 below its top edge. A button 24 wide at
  // (40, 100) gives (69, 110) in the editor, which mapToGlobal turns into screen coordinates.
  const QPoint corner = font->mapTo(this, QPoint(0, 0));
  textForm_->move(mapToGlobal(QPoint(corner.x() + font->width() + 5, corner.y() + 10)));
  textForm_->show();
}

// Runs through OnFontChange when a value in the font window changes. Family and size are always
// written together, which is why ShowTextAttributes has to keep both at the values of the current
// text.
void TPageEditor::SetRTTextFont() {
  TWKCustomBand* band = GetActiveBand(false);
  if (!band) return;
  bool hasText = false;
  TWKRichEdit* edit = FormatTarget(band, hasText);
  if (!hasText) return;
  if (!edit) {
    CurrentMessageService().Show(MessageKind::Information, windowTitle(), kNoTextYet);
    return;
  }
  QTextCharFormat font;
  font.setFontFamilies(QStringList{textForm_->Fonts()->currentText()});
  font.setFontPointSize(textForm_->FontSize);
  edit->mergeCurrentCharFormat(font);
  if (dynamic_cast<TWKPosBand*>(band)) edit->TextChanged = true;
}

// The way back from text to buttons. setChecked does not emit clicked, to which the style commands
// are connected, so showing a style does not apply it again.
void TPageEditor::ShowTextAttributes(QWidget* edit) {
  auto* text = qobject_cast<QTextEdit*>(edit);
  if (!text) return;
  HookFontWindow();
  // A character format holds just the attributes set on it. Resolving against the document's
  // default font fills in the others, so unformatted text shows its real family and size.
  const QFont shown = text->currentCharFormat().font().resolve(text->document()->defaultFont());
  Button("BoldButton")->setChecked(shown.bold());
  Button("ItalicButton")->setChecked(shown.italic());
  Button("UnderlineButton")->setChecked(shown.underline());
  if (!textForm_) return;
  // Showing the values must not write them back into the text.
  textForm_->SetEventsEnabled(false);
  textForm_->Fonts()->setCurrentText(shown.family());
  // Qt reports a point size of -1 for a font sized in pixels; the size box then keeps its value. A
  // size of 10.5 is shown as 11.
  const int size = qRound(shown.pointSizeF());
  if (size > 0) textForm_->Size()->setValue(size);
  // A later change of only one of the two takes the other as shown here.
  textForm_->FontName = textForm_->Fonts()->currentText();
  textForm_->FontSize = textForm_->Size()->value();
  textForm_->SetEventsEnabled(true);
}

}  // namespace editor
