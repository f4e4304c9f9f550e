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
#include "editor/forms/EditorPage.h"
#include "editor/forms/LotBand.h"
#include "editor/forms/PageEditor.h"
#include "editor/forms/PosBand.h"
#include "editor/forms/TextBand.h"
#include "editor/forms/TitleBand.h"

namespace editor {

namespace {

const QString kNoTextYet = QStringLiteral("Es ist noch keine Textänderung möglich!");

void SetHint(QToolButton* button, const QString& hint) {
  button->setToolTip(hint.section(u'|', 0, 0));
  button->setStatusTip(hint.section(u'|', 1));
}

// The hint of the view button follows its state while the mouse is over it.
class ViewButtonHint : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove)
      if (auto* button = qobject_cast<QToolButton*>(watched))
        SetHint(button, button->isChecked()
                            ? QStringLiteral("Langtext = Klick|Anzeige Langtext = Klick")
                            : QStringLiteral("Kurztext = Klick|Anzeige Kurztext = Klick"));
    return false;
  }
};

}  // namespace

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
  SetHint(shortLong, QStringLiteral("|Anzeige und Bearbeitung des Dokumentes mit Langtexten"));
  connect(shortLong, &QToolButton::clicked, this, [this] { TButtonShortLongClick(); });
  shortLong->setMouseTracking(true);
  shortLong->installEventFilter(new ViewButtonHint(shortLong));
  timerKTLT_ = new QTimer(this);
  timerKTLT_->setObjectName(QStringLiteral("TimerKTLT"));
  timerKTLT_->setInterval(500);
  connect(timerKTLT_, &QTimer::timeout, this, [this] { TimerKTLTTimer(); });
}

// ---- Page commands

void TPageEditor::Beep() {
  if (services_.Beep)
    services_.Beep();
  else
    QApplication::beep();
}

bool TPageEditor::PageCommandAllowed(QObject* sender, bool alsoFromInserts) const {
  // Without a document there is no page to move to.
  if (!activePage_ || !View(QStringLiteral("FKT_Erf"))) return false;
  if (bandsToolbar_->isEnabled()) return true;
  return alsoFromInserts && sender &&
         (sender == Button(QStringLiteral("TButtonPosition")) ||
          sender == Button(QStringLiteral("TButtonTitel")));
}

void TPageEditor::RunPageCommand(const std::function<void()>& move) {
  if (TrimmedField(FKT_Erf(), "ERSTEPOS").toInt() == 0) {
    Beep();
    return;
  }
  // An insert command runs these with the left dock disabled: each control gets back the state it
  // had.
  struct Held {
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
  try {
    if (TWKFirstPage* first = FirstPage()) first->SaveAdress();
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
    PageToShow = PageToShow == last ? last + 1 : last;
    if (PageOK()) {
      MakePage(PageToShow, false);
      SetActiveBand(1);
    } else {
      --PageToShow;
    }
  });
}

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
    if (PageToShow > 1) --PageToShow;
    if (PageOK()) MakePage(PageToShow, false);
  });
}

// ---- Short and long texts

void TPageEditor::UpdateViewButton() {
  QToolButton* button = Button("TButtonShortLong");
  if (button->isChecked()) {
    button->setText(QStringLiteral("Langtext       "));
    SetHint(button, QStringLiteral("Langtext anzeigen = Klick|Langtext anzeigen = Klick"));
  } else {
    button->setText(QStringLiteral("Kurztext       "));
    SetHint(button, QStringLiteral("Kurztext anzeigen = Klick|Kurztext anzeigen = Klick"));
  }
}

void TPageEditor::ChangeBandsText(bool shortTexts) {
  if (!activePage_) return;
  for (TWKCustomBand* band : std::as_const(activePage_->Bands))
    if (auto* position = dynamic_cast<TWKPosBand*>(band)) position->SetShortMode(shortTexts);
}

void TPageEditor::TButtonShortLongClick() {
  if (!bandsToolbar_->isEnabled() || !activePage_) return;
  QToolButton* shortLong = Button("TButtonShortLong");
  for (const char* name :
       {"TButtonShortLong", "TButtonBeenden", "TButtonSpeichern", "TButtonDrucken"})
    Button(name)->setEnabled(false);
  bandsToolbar_->setEnabled(false);
  timerKTLT_->stop();
  if (!viewWaiting_) QApplication::setOverrideCursor(Qt::WaitCursor);
  viewWaiting_ = true;
  recordToShow_ = 0;

  if (TWKFirstPage* first = FirstPage()) first->SaveAdress();
  QChar kind;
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
    auto* once = new QObject(this);
    connect(worker_.get(), &TWKPositionController::Finished, once, [this, once] {
      if (!worker_->Done()) return;
      EnableAfterViewSwitch();
      once->deleteLater();
    });
  }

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
  Button("TButtonDrucken")->setEnabled(CommandBuilt(QStringLiteral("TButtonDrucken")));
}

void TPageEditor::EndViewWait() {
  if (!viewWaiting_) return;
  viewWaiting_ = false;
  QApplication::restoreOverrideCursor();
}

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

void TPageEditor::BoldButtonClick() {}
void TPageEditor::ItalicButtonClick() {}
void TPageEditor::UnderlineButtonClick() {}
void TPageEditor::FontButtonClick() {}
void TPageEditor::SetRTTextFont() {}
void TPageEditor::ShowTextAttributes(QWidget*) {}
void TPageEditor::EnableFontButtons(bool) {}

}  // namespace editor
