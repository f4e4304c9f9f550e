// The insert commands of the left toolbar: lots, titles, positions, texts, sums and pictures. A
// command creates the new band empty below the band the user stands on; the band links its record
// into the chain when it is first left.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QMenu>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "Controll.h"
#include "MessageService.h"
#include "VAccess.h"
#include "WKCtrls.h"
#include "WKRichEdit.h"
#include "WinPath.h"
#include "editor/core/InsertRules.h"
#include "editor/forms/EditorPage.h"
#include "editor/forms/GrandTotalBand.h"
#include "editor/forms/HeadBands.h"
#include "editor/forms/LotBand.h"
#include "editor/forms/PageEditor.h"
#include "editor/forms/PictureBand.h"
#include "editor/forms/PosBand.h"
#include "editor/forms/SubtotalBand.h"
#include "editor/forms/TextBand.h"
#include "editor/forms/TitleBand.h"
#include "projectdata/core/FieldReads.h"
#include "report/core/WKFormController.h"

namespace editor {

namespace {

const QString kCaption = QStringLiteral("Dokumenten-Editor");
// The room a new lot, and any other new band, needs above the page body's end.
constexpr int kLotRoom = 45;
constexpr int kBandRoom = 20;
constexpr int kGrandTotalHeight = 110;

// The service is fetched at each call and not kept, so a message goes to whichever service is
// current at that moment.
MessageService& Messages() {
  return CurrentMessageService();
}

void Error(const QString& text) {
  Messages().Show(MessageKind::Error, kCaption, text);
}

// Any answer other than Yes counts as a refusal, so No and Cancel look the same to the callers. A
// command that has to tell them apart cannot use this helper.
bool Confirmed(const QString& question, MessageButtons buttons) {
  return Messages().Ask(MessageKind::Question, kCaption, question, buttons, MessageAnswer::Yes) ==
         MessageAnswer::Yes;
}

// A null band gives false, because dynamic_cast of a null pointer yields null.
bool IsTextBand(const TWKCustomBand* band) {
  return dynamic_cast<const TWKTextBand*>(band) != nullptr;
}

}  // namespace

// Call this once per editor: a second call would connect the buttons again, and one click would
// then insert two bands. The buttons must already exist, since each is looked up by name and
// connected at once.
void TPageEditor::ConnectInsertCommands() {
  // The handler gets the button itself as sender. TButtonSummeClick depends on this, because it
  // compares the sender with its own button to tell a user's click from a call by the program.
  const auto clicked = [this](const char* name, auto handler) {
    QToolButton* button = Button(QString::fromLatin1(name));
    connect(button, &QToolButton::clicked, this,
            [this, button, handler] { (this->*handler)(button); });
    MarkCommandBuilt(QString::fromLatin1(name));
  };
  clicked("TButtonLos", &TPageEditor::TButtonLosClick);
  clicked("TButtonTitel", &TPageEditor::TButtonTitelClick);
  clicked("TButtonPosition", &TPageEditor::TButtonPositionClick);
  clicked("TButtonZWSumme", &TPageEditor::TButtonZWSummeClick);
  clicked("TButtonPicture", &TPageEditor::TButtonPictureClick);
  clicked("TButtonSumme", &TPageEditor::TButtonSummeClick);
  // The text commands share one handler and are told apart by a name, not by a sender object. This
  // button passes its own name, which TButtonTextClick treats as a closing text filled from the
  // clipboard.
  connect(Button("TButtonAbTextZw"), &QToolButton::clicked, this,
          [this] { TButtonTextClick(QStringLiteral("TButtonAbTextZw")); });
  MarkCommandBuilt(QStringLiteral("TButtonAbTextZw"));

  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("PopupText"));
  // The object names are more than labels: TButtonTextClick compares them to choose between
  // pre-text, position text and closing text. Renaming an item here without changing the
  // comparison there would make it insert a plain position text.
  for (const auto& [name, caption] :
       {std::pair{"miVortext", "Vortext"}, std::pair{"miZwischentext", "Positionstext"},
        std::pair{"miAbschlusstext", "Abschlußtext"}}) {
    QAction* item = menu->addAction(QString::fromUtf8(caption));
    item->setObjectName(QString::fromLatin1(name));
    connect(item, &QAction::triggered, this,
            [this, item] { TButtonTextClick(item->objectName()); });
  }
  // With InstantPopup a press opens the menu at once, so the button needs no click handler of its
  // own.
  Button("TButtonText")->setMenu(menu);
  Button("TButtonText")->setPopupMode(QToolButton::InstantPopup);
  MarkCommandBuilt(QStringLiteral("TButtonText"));

  // A key runs its command only while the command's button may be pressed.
  const auto key = [this](int code, const char* name, void (TPageEditor::*handler)(QObject*)) {
    // The lambda keeps the bare name pointer, which is valid because the callers pass string
    // literals. The button is looked up at each key press, so its present state counts.
    SetKeyCommand(code, [this, name, handler] {
      QToolButton* button = Button(QString::fromLatin1(name));
      if (button->isEnabled()) (this->*handler)(button);
    });
  };
  key(Qt::Key_F10, "TButtonLos", &TPageEditor::TButtonLosClick);
  key(Qt::Key_F11, "TButtonTitel", &TPageEditor::TButtonTitelClick);
  key(Qt::Key_F12, "TButtonPosition", &TPageEditor::TButtonPositionClick);
  // Alt+Down goes straight to the handler without asking the button. The toolbar check at the
  // start of InsertChainBand still holds back a second insert while one is running.
  SetKeyCommand(int(Qt::Key_Down) | int(Qt::AltModifier),
                [this] { TButtonPositionClick(Button("TButtonPosition")); });

  // InsertChainBand disables the position button and starts this timer, which gives the button
  // back 250 ms later. Starting it again while it runs begins the interval anew. The document may
  // have been closed in the meantime, hence the check before enabling.
  auto* timer = new QTimer(this);
  timer->setObjectName(QStringLiteral("Timer_PosButton"));
  timer->setInterval(250);
  timer->setSingleShot(true);
  connect(timer, &QTimer::timeout, this, [this] {
    if (HasDocument()) Button("TButtonPosition")->setEnabled(true);
  });
}

// ---- Shared steps

void TPageEditor::MarkInsertionPoint(TWKCustomBand* band) {
  if (!band || !activePage_) return;
  band->RememberPlace();
  const int index = int(activePage_->Bands.indexOf(band));
  activePage_->InsertIndex = int16_t(index < 0 ? 0 : index + 1);
  activePage_->ErstePos = band->Selbst;
}

// Leaving is what makes a new band store and link its record, so the callers read Selbst only
// after this call. Calling it twice is harmless: an inactive band loses at most its selection
// mark.
void TPageEditor::LeaveBand(TWKCustomBand* band) {
  if (!band) return;
  if (band->Inactive) {
    // Shown as active without having been entered (its page was built with it marked): only the
    // mark goes, so that the new band is the one active band.
    if (band->Selected) {
      band->EraseSelectionFrame();
      band->Selected = false;
    }
    return;
  }
  band->Deactivate(band);
}

// The band normally becomes active through its focus event. The last test activates it by hand
// only if that did not happen, so it is not activated twice.
void TPageEditor::FocusBand(TWKCustomBand* band) {
  if (!band) return;
  band->show();
  if (band->isVisible() && band->isEnabled()) band->SetFocus();
  // Offscreen or in a window without the focus no focus event comes.
  if (band->Inactive) band->Activate(band);
}

// Common wiring for every new band that has a record of its own; the grand total does its own
// setup. It must run before the band is first left, because leaving stores the record and by then
// the head record and the callbacks have to be in place.
void TPageEditor::TakeInsertedBand(TWKCustomBand* band, int bandType) {
  // The band links its record through the head record, which must be in the file first: a new
  // project not stored yet is stored now (OnSaved only catches up when that failed again).
  InsertNewProject();
  band->KeyHandler = this;
  bandTypes_.insert(band, bandType);
  band->OnTextSelection = [this](int, QWidget* edit) { ShowTextAttributes(edit); };
  // RestartPending is set before RestartLayout is called, so the layout call already finds the
  // request.
  band->OnBandChanged = [this](QObject*) {
    RestartPending = true;
    RestartLayout();
  };
  band->OnSaved = [this](QObject*) { InsertNewProject(); };
  SetBandActivationHandlers(band, bandType);
}

// Tells whether a new band with the given room would pass the end of the page body. With InsertTop
// 700, InsertHeight 80 and margin 20 the bottom is 800; on a body of 800 the strict test still
// lets the band fit, while the other one reports an overflow. Without a page or page sizes
// everything counts as fitting.
bool TPageEditor::InsertOverflows(int margin, bool strict) const {
  if (!activePage_ || !pageSizes_) return false;
  const int bottom = activePage_->InsertTop + activePage_->InsertHeight + margin;
  const int body = pageSizes_->BodyHeight();
  return strict ? bottom > body : bottom >= body;
}

int TPageEditor::ColumnHeaderHeight() const {
  return pageSizes_ ? pageSizes_->BandHeights().columnHeader : 0;
}

// Reads one record of the chain and leaves the shared POS_Erf standing on it. Some callers pass
// null for both results just to move POS_Erf back to a known record. On failure the results are
// not written, so callers must preset them with the value they want to see then.
bool TPageEditor::ReadChainRecord(int position, QChar* kind, int* next) {
  if (position <= 0) return false;
  TVAccess& pos = POS_Erf();
  pos.SetPosition(uint32_t(position));
  if (pos.GetDirect() != 0) return false;
  const QString kz = QString::fromStdString(pos.FieldText("KZ"));
  // An empty KZ is reported as a blank, so a null character in the caller's variable still means
  // that nothing was read.
  if (kind) *kind = kz.isEmpty() ? QChar(u' ') : kz.front();
  if (next) *next = int(projects::fields::Whole(pos, "NAECHST"));
  return true;
}

// Adds the column header band unless the page has one already, so it may be called on every
// insert. The number counts from 1: number 1 puts the header at index 0, number 2 at index 1,
// which is behind a pre-text standing first.
void TPageEditor::EnsurePosHeadBand(int number) {
  if (!activePage_) return;
  for (TWKCustomBand* band : std::as_const(activePage_->Bands))
    if (dynamic_cast<TWKPosHeadBand*>(band)) return;
  // A following page can hold its column header in a member of its own, which the search through
  // Bands need not find.
  if (auto* next = dynamic_cast<TWKNextPage*>(activePage_.data()); next && next->PosHeadBand)
    return;
  auto* head = new TWKPosHeadBand(activePage_, pageSizes_.get());
  activePage_->InsertBand(std::max(0, number - 1), head);
  head->ApplyScale();
  head->KeyHandler = this;
  head->SetUnitHeight(ColumnHeaderHeight());
  bandTypes_.insert(head, btColumnHeader);
  activePage_->Renumber();
  head->show();
}

// ---- Lot, title, position

void TPageEditor::TButtonLosClick(QObject*) {
  InsertChainBand(u'L');
}

void TPageEditor::TButtonTitelClick(QObject*) {
  InsertChainBand(u'T');
}

void TPageEditor::TButtonPositionClick(QObject*) {
  InsertChainBand(u'P');
}

// Inserts a lot (L), title (T) or position (P) in four steps: leave the current band, find the
// anchor p and ask where later records would change their owner, build the band at the marked
// place, then store it and show the right page. A null p means that no band serves as anchor.
// Bands may be freed while pages are rebuilt, so they are held in QPointer and found again by
// record position.
void TPageEditor::InsertChainBand(QChar kind) {
  if (!activePage_ || !bandsToolbar_->isEnabled()) return;
  // The disabled toolbar is the lock against a second insert. Events are served further down, so
  // another click or key could otherwise start a new insert in the middle of this one.
  bandsToolbar_->setEnabled(false);
  Button("TButtonPosition")->setEnabled(false);
  if (auto* timer = findChild<QTimer*>(QStringLiteral("Timer_PosButton"))) timer->start();
  TreeRefreshPending = true;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  bool finished = false;
  // Runs once, either from the scope guard on any return or exception, or by hand before the
  // command calls itself. Keys typed during the insert are thrown away before the toolbar is
  // enabled again, so they cannot start another command.
  const auto finish = [this, &finished] {
    if (finished) return;
    finished = true;
    if (ExplorerShown) RefreshTree();
    DiscardPendingKeys();
    bandsToolbar_->setEnabled(true);
    QApplication::restoreOverrideCursor();
  };
  const auto guard = qScopeGuard(finish);

  try {
    TWKFirstPage* first = FirstPage();
    // True when the user stands on the address block of page 1. The new band then goes to the very
    // top of the chain, and the page is rebuilt after the insert.
    const bool onAddress = first && PageToShow == 1 && first->AdressBand &&
                           (first->AdressBand->Selected || !first->AdressBand->Inactive);
    QPointer<TWKCustomBand> p = GetActiveBand(false);
    if (!p) p = GetActiveBand(true);
    // The focus is taken out of the band's fields before the band is left, so that an edit still
    // being typed in gets its focus-out first.
    workToolbar_->setFocus();
    LeaveBand(p);
    if (onAddress && first->AdressBand) LeaveBand(first->AdressBand);

    int headerOffset = 0;
    if (onAddress) {
      if (TrimmedField(FKT_Erf(), "ERSTEPOS").toInt() != 0) {
        p = GetBand(1);
        // The chain has a first record but the page shows no usable band for it, so the page is
        // refreshed and band 1 is fetched again; the old pointer must not be used after that.
        if (!p || p->Kind.isNull() || p->Kind == u' ') {
          ZoomWorkSizeClick();
          p = GetBand(1);
        }
        QChar kz;
        if (p && ReadChainRecord(p->Selbst, &kz, nullptr) && kz == u'V') {
          // The document begins with a pre-text: the new band goes below it.
          SetActiveBandOfs(p->Selbst);
          // The lock has to be released first, or the nested call would return at once on the
          // disabled toolbar. The guard then finds the work done and does nothing more.
          finish();
          InsertChainBand(kind);
          return;
        }
      }
      TWKFirstPage* page = FirstPage();
      if (!page || !page->AdressBand) return;
      page->AdressBand->RememberPlace();
      // ErstePos 0 and index 0 place the new band in front of all others, directly below the
      // address. Clearing p afterwards keeps MarkInsertionPoint from overwriting this place.
      page->ErstePos = 0;
      page->InsertIndex = 0;
      p = nullptr;
    } else if (kind == u'L') {
      int next = 0;
      if (p) {
        ReadChainRecord(p->Selbst, nullptr, &next);
        MarkInsertionPoint(p);
      }
      if (p && BandTypeOf(p) == btPrefaceText) {
        EnsurePosHeadBand(2);
        headerOffset = ColumnHeaderHeight();
      } else if (p && next != 0) {
        // The search starts from the record after p and returns its result through the same
        // variable. A result other than 0 means that records follow which would fall to the new
        // lot, so the user is asked first.
        uint32_t point = uint32_t(next);
        ReadChainRecord(p->Selbst, nullptr, nullptr);
        if (!FindLotInsertPoint(POS_Erf(), u'L', false, uint32_t(p->Selbst), point,
                                CurrentMessageService())) {
          Error(QStringLiteral("An dieser Stelle kann kein Los eingefügt werden."));
          return;
        }
        if (point != 0) {
          if (!ReadChainRecord(int(point), nullptr, nullptr)) {
            Error(QStringLiteral("Es ist ein Problem beim Einfügen von einem Los aufgetreten."));
            return;
          }
          ReadChainRecord(p->Selbst, nullptr, nullptr);
          const bool yes = Confirmed(
              QStringLiteral("Neues Los erstellen\r\n\r\nAlle nachfolgenden Titel und Positionen "
                             "werden dem neuen Los zugeordnet.\r\nMöchten Sie den Vorgang "
                             "fortsetzen?"),
              MessageButtons::YesCancel);
          // Going to the record may rebuild the page and free p, so its position is saved
          // beforehand. The way back is taken for both answers, so a refusal also leaves the user
          // on the band he started from; with Yes, p is taken anew from the active band.
          const int own = p->Selbst;
          if (!GoToRecord(own)) SetActiveBandOfs(own);
          if (!yes) return;
          if (TWKCustomBand* active = GetActiveBand(false)) p = active;
          LeaveBand(p);
        }
      } else if (!p && !GetBand(1)) {
        EnsurePosHeadBand(1);
        headerOffset = ColumnHeaderHeight();
      }
    } else if (kind == u'T') {
      if (p) {
        int next = 0;
        QChar nextKind;
        if (ReadChainRecord(p->Selbst, nullptr, &next) && next != 0)
          ReadChainRecord(next, &nextKind, nullptr);
        ReadChainRecord(p->Selbst, nullptr, nullptr);
        // Only a position directly behind p would change its title, so only then is the user
        // asked. If the next record is a title, a lot or cannot be read, nextKind is not P and no
        // question is needed.
        if (next == 0 || nextKind != u'P') {
          if (BandTypeOf(p) == btPrefaceText) {
            EnsurePosHeadBand(2);
            headerOffset = ColumnHeaderHeight();
          }
        } else if (!Confirmed(QStringLiteral("Neuen Titel erstellen\r\n\r\nAlle nachfolgenden "
                                             "Positionen werden dem neuen Titel zugeordnet.\r\n"
                                             "Möchten Sie den Vorgang fortsetzen?"),
                              MessageButtons::YesCancel)) {
          return;
        }
      } else if (TWKCustomBand* band1 = GetBand(1); !band1) {
        EnsurePosHeadBand(1);
        headerOffset = ColumnHeaderHeight();
      } else if (IsTextBand(band1)) {
        if (Confirmed(QStringLiteral("Neuen Titel erstellen\r\n\r\nSoll der neue Titel nach dem "
                                     "Text eingefügt werden?"),
                      MessageButtons::YesCancel)) {
          EnsurePosHeadBand(1);
          headerOffset = ColumnHeaderHeight();
          p = band1;
        }
      } else {
        headerOffset = ColumnHeaderHeight();
      }
    } else {
      if (!p) {
        TWKCustomBand* band1 = GetBand(1);
        if (!band1) {
          EnsurePosHeadBand(1);
          headerOffset = ColumnHeaderHeight();
        } else if (!IsTextBand(band1)) {
          headerOffset = ColumnHeaderHeight();
        } else if (Confirmed(QStringLiteral("Position nach dem Text einfügen?"),
                             MessageButtons::YesNo)) {
          // Yes makes the text band the anchor, with the column header requested for the front of
          // the page. With No, p stays null and the position keeps the insertion place it already
          // has.
          EnsurePosHeadBand(1);
          headerOffset = ColumnHeaderHeight();
          p = band1;
        }
      } else {
        auto* position = dynamic_cast<TWKPosBand*>(p.data());
        // The check looks only at the band the user stands on, and only if that band is a position
        // with a number field.
        if (position && position->NumberField() && position->NumberField()->text().contains(u'?')) {
          Error(QStringLiteral(
              "Bitte ändern Sie zuerst die Position(en), die ein\r\nFragezeichen in der Nummer "
              "enthalten, da die Anlage\r\neiner neuen Position sonst nicht möglich ist."));
          return;
        }
        // Nothing goes behind the grand total; the button waits for its timer, also when leaving
        // the grand total gave it back.
        if (dynamic_cast<TWKGSumBand*>(p.data()) || p->Kind == u'G') {
          Button("TButtonPosition")->setEnabled(false);
          return;
        }
        if (BandTypeOf(p) == btPrefaceText) {
          EnsurePosHeadBand(2);
          headerOffset = ColumnHeaderHeight();
        }
      }
    }

    bool overflow = false;
    if (!onAddress) {
      if (p) MarkInsertionPoint(p);
      // A lot needs 45 units of room, a title or position 20. Only positions use the strict test,
      // so one that ends exactly at the body's end still stays on the page.
      overflow = InsertOverflows(kind == u'L' ? kLotRoom : kBandRoom, kind == u'P');
    }
    // A lot behind the chain's last record goes to the last page.
    int anchorNext = -1;
    if (p) ReadChainRecord(p->Selbst, nullptr, &anchorNext);

    // Only a position that follows another position or a title can belong to an alternative title;
    // behind other bands the flag stays false.
    bool alternative = false;
    if (kind == u'P' && p &&
        (dynamic_cast<TWKPosBand*>(p.data()) || dynamic_cast<TWKTitelBand*>(p.data())))
      alternative =
          InAlternativeTitle(*View("Ttl_Erf"), TrimmedField(FKT_Erf(), "ERSTEPOS").toUInt(),
                             uint32_t(p->Selbst), CurrentMessageService());

    RestartPending = true;
    // This is a first place for the band; LayoutBands arranges the page afterwards. With InsertTop
    // 100, InsertHeight 60 and a column header of 25 the band starts at 185.
    const int top = activePage_->InsertTop + activePage_->InsertHeight + headerOffset;
    TWKCustomBand* band = nullptr;
    int bandType = btPosition;
    if (kind == u'L') {
      band = new TWKLosBand(activePage_, &positionContr_, pageSizes_.get());
      bandType = btLot;
      band->move(0, top);
      // Record position 0 stands for a record that does not exist yet. Selbst gets its real value
      // when the band stores itself, which is why the code below tests it against 0.
      band->AssignRecord(View("POSLOS_Erf"), 0, DocKey);
      Button("TButtonLos")->setEnabled(false);
    } else if (kind == u'T') {
      band = new TWKTitelBand(activePage_, &positionContr_, pageSizes_.get());
      bandType = btTitle;
      band->move(0, top);
      band->AssignRecord(View("POSTITEL"), 0, DocKey);
      Button("TButtonTitel")->setEnabled(false);
      HookTitleBand(band);
    } else {
      auto* position = new TWKPosBand(activePage_, &positionContr_, pageSizes_.get());
      band = position;
      position->TeilRecNr = TeilRecNr;
      position->SetUnderAlternativeTitle(alternative);
      band->move(0, top);
      position->Bind(&POS_Erf(), 0, Button("TButtonShortLong")->isChecked(), View("KRE_Erf"),
                     View("DTX_MPos"), View("POSTXTRTF"), View("PTX_ERF"), &FKT_Erf(), DocKey);
      position->OnPosGehoertZuAlternativTitel = [this](int ofs) {
        return ResetAlternativeTitleOf(ofs);
      };
      position->OnGPreisChanged = [this](QObject*) { TotalChanged(); };
      position->OnCheckGSumBand = [this](QObject*) { CheckGrandTotal(); };
      position->OnPreisBerechnung = [this](int ofs) { PriceRecalculated(ofs); };
      // A position that does not fit is left again at once and then looked up on another page, so
      // its fields take no input here.
      if (overflow) position->SetFieldsEnabled(false);
    }
    TakeInsertedBand(band, bandType);
    band->ApplyScale();
    activePage_->Renumber();
    activePage_->LayoutBands();
    BandCount = activePage_->BandCount();
    FocusBand(band);
    QCoreApplication::processEvents();
    QPointer<TWKCustomBand> inserted = band;

    if (overflow) {
      if (kind == u'P') EnableWorkControls(false);
      // Leaving the band stores it and gives it its position. That number is saved before the page
      // changes, since the band object may not outlive the change.
      LeaveBand(inserted);
      QCoreApplication::processEvents();
      const int own = inserted ? inserted->Selbst : 0;
      if (kind == u'L') RestartLayout();
      // A lot goes to the last page when its anchor ended the chain; titles and positions do so in
      // a new project. All others go to the next page.
      const bool toLast = kind == u'L' ? anchorNext == 0 : IsNewProject;
      // The page commands run for an insert only when it names itself: the left dock is off.
      QToolButton* command = Button(kind == u'L'   ? QStringLiteral("TButtonLos")
                                    : kind == u'T' ? QStringLiteral("TButtonTitel")
                                                   : QStringLiteral("TButtonPosition"));
      if (toLast) {
        RestartLayout();
        PageOKTerminate();
        TButtonLastPageClick(command);
      } else {
        TButtonNextClick(command);
      }
      bandsToolbar_->setEnabled(true);
      // A disabled work page gives no band the focus.
      if (kind == u'P') EnableWorkControls(true);
      SetActiveBandOfs(own);
      // The layout may keep the band on the page it was inserted on after all.
      if (own != 0 && (!GetActiveBand(false) || GetActiveBand(false)->Selbst != own))
        GoToRecord(own);
    } else if (kind == u'P') {
      ++BandCount;
      // Leaving the band stores and links the new record, and activating it again lets the user go
      // on typing in it. The work page is disabled in between so that no other field on it takes
      // the focus.
      workPage_->setEnabled(false);
      LeaveBand(inserted);
      if (inserted) inserted->Activate(inserted);
      workPage_->setEnabled(true);
      QCoreApplication::processEvents();
      const int own = inserted ? inserted->Selbst : 0;
      if (onAddress) {
        RestartLayout();
        PageOK();
        ZoomWorkSizeClick();
      }
      // A value of 0 means the band has not stored itself, so there is no record to look for.
      if (own != 0) SetActiveBandOfs(own);
      FocusBand(GetActiveBand(false));
    } else if (onAddress) {
      // The page is built again from the laid-out chain: the new band stores itself first.
      LeaveBand(inserted);
      const int own = inserted ? inserted->Selbst : 0;
      RestartLayout();
      PageOK();
      ZoomWorkSizeClick();
      if (own != 0) SetActiveBandOfs(own);
    }
  } catch (const std::exception& error) {
    Error(QString::fromUtf8(error.what()));
  }
}

// The page is refreshed only when a title was really reset. A negative position is raised to 0,
// since the cast to unsigned would turn -1 into 4294967295.
bool TPageEditor::ResetAlternativeTitleOf(int position) {
  const bool reset =
      ResetAlternativeTitle(*View("Ttl_Erf"), TrimmedField(FKT_Erf(), "ERSTEPOS").toUInt(),
                            uint32_t(std::max(0, position)), CurrentMessageService());
  if (reset) ZoomWorkSizeClick();
  return reset;
}

void TPageEditor::PriceRecalculated(int position) {
  // The band calls this while it stores itself. Its record is written by then, so the layout takes
  // it at once; serving events here (the pause the record once needed to settle) could let a page
  // build free the band under its own call.
  if (position != 0) worker_->AppendPositionRecord(uint32_t(position));
  if (activePage_) activePage_->Renumber();
}

// ---- Texts

int TPageEditor::ExistingText(QChar kind) {
  TVAccess& pos = POS_Erf();
  const int first = TrimmedField(FKT_Erf(), "ERSTEPOS").toInt();
  if (first <= 0) return 0;
  pos.SetPosition(uint32_t(first));
  if (pos.GetDirect() != 0) return 0;
  if (kind == u'V') return QString::fromStdString(pos.FieldText("KZ")).startsWith(u'V') ? first : 0;
  // The closing text is found by its key: kind "A" with blank lot and title numbers.
  const QString kommNr = TrimmedField(pos, "KOMMNR");
  // The search needs key 0, and the former key is put back before the status is looked at, so it
  // is also restored when nothing is found.
  const int keyNumber = pos.IndexNumber();
  pos.SetIndexNumber(0);
  pos.SetFieldValue("KZ", std::string("A"));
  pos.SetFieldValue("LOSNR", std::string(2, ' '));
  pos.SetFieldValue("TITELNR", std::string(10, ' '));
  const int16_t status = pos.GetGreaterOrEqual();
  pos.SetIndexNumber(keyNumber);
  if (status != 0) return 0;
  // The search returns the first record at or behind the wanted key, which may be of another kind
  // or belong to another document. The kind, the identifier T and the order number taken from the
  // first record must therefore all match.
  if (!TrimmedField(pos, "KZ").startsWith(u'A') || TrimmedField(pos, "KENNUNG") != u"T" ||
      TrimmedField(pos, "KOMMNR") != kommNr)
    return 0;
  return int(pos.Position());
}

// Inserts a pre-text (V), a closing text (A) or, for any other name, a position text (X). If the
// document already has a pre-text or closing text, the command goes to that one and creates
// nothing.
void TPageEditor::TButtonTextClick(const QString& senderName) {
  if (!activePage_) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const auto guard = qScopeGuard([this] {
    RestartPending = true;
    QApplication::restoreOverrideCursor();
  });
  try {
    if (PageToShow == 1)
      if (TWKFirstPage* first = FirstPage()) {
        first->SaveAdress();
        // The address is stored before the text is created, because the chain starts from the head
        // record. A failed save is reported, but the command goes on.
        if (const int status = StoreHeadRecord(); status != 0)
          Error(QStringLiteral("Das Projekt konnte nicht gespeichert werden.\r\n\r\nStatus: ") +
                QString::number(status));
      }
    QPointer<TWKCustomBand> q = GetActiveBand(false);
    workToolbar_->setFocus();
    LeaveBand(q);
    if (!q) q = GetBand(1);
    // The chain has records although the page shows no band, so the page is refreshed before the
    // document is taken to be empty.
    if (!q && TrimmedField(FKT_Erf(), "ERSTEPOS").toInt() != 0) {
      ZoomWorkSizeClick();
      q = GetBand(1);
    }
    if (!q)
      if (TWKFirstPage* first = FirstPage()) first->FocusAddress();
    RestartLayout();

    const bool preText = senderName == u"miVortext";
    const bool closing = senderName == u"miAbschlusstext" || senderName == u"TButtonAbTextZw";
    int headerOffset = 0;
    if (preText && q) {
      PageOK();
      if (const int existing = ExistingText(u'V')) {
        if (PageToShow != 1) ShowPage(1);
        SetActiveBandOfs(existing);
        return;
      }
      LeaveBand(q);
      if (PageToShow != 1) ShowPage(1);
      // The address is entered and left again so that the place below it is remembered; ErstePos 0
      // and index 0 then put the pre-text in front of the whole chain.
      if (TWKFirstPage* first = FirstPage(); first && first->AdressBand) {
        first->FocusAddress();
        LeaveBand(first->AdressBand);
        first->AdressBand->RememberPlace();
        first->ErstePos = 0;
        first->InsertIndex = 0;
      }
    } else if (closing && q) {
      PageOK();
      PageOKTerminate();
      if (const int existing = ExistingText(u'A')) {
        const int last = std::max(1, LastPage());
        if (PageToShow != last) ShowPage(last);
        SetActiveBandOfs(existing);
        return;
      }
      if (!dynamic_cast<TWKGSumBand*>(q.data())) {
        const int last = std::max(1, LastPage());
        if (PageToShow != last) ShowPage(last);
        PageToShow = last;
        // The closing text goes directly below the grand total on the last page. If that page has
        // no grand total, the insertion place stays as it was.
        for (TWKCustomBand* band : std::as_const(activePage_->Bands))
          if (dynamic_cast<TWKGSumBand*>(band)) {
            MarkInsertionPoint(band);
            break;
          }
      } else {
        MarkInsertionPoint(q);
      }
      // A closing text closes the chain: its record goes behind the chain's last record.
      activePage_->ErstePos = -99;
    } else if (senderName == u"miZwischentext") {
      if (q) {
        MarkInsertionPoint(q);
        if (BandTypeOf(q) == btPrefaceText) {
          EnsurePosHeadBand(2);
          headerOffset = ColumnHeaderHeight();
        }
      } else if (TWKCustomBand* band1 = GetBand(1); band1 && IsTextBand(band1)) {
        if (Confirmed(QStringLiteral("Position nach dem Text einfügen?"), MessageButtons::YesNo)) {
          MarkInsertionPoint(band1);
          headerOffset = ColumnHeaderHeight();
        }
      } else if (band1) {
        headerOffset = ColumnHeaderHeight();
      } else {
        EnsurePosHeadBand(1);
        headerOffset = ColumnHeaderHeight();
      }
    }

    const bool overflow = InsertOverflows(kBandRoom, true);
    RestartPending = true;
    const QChar kind = preText ? u'V' : closing ? u'A' : u'X';
    auto* band = new TWKTextBand(activePage_, pageSizes_.get());
    band->move(0, activePage_->InsertTop + activePage_->InsertHeight + headerOffset);
    if (TVAccess* rich = View("POSTXTRTF")) rich->Clear();
    band->LoadText(View("POSTXT_Erf"), kind, 0, DocKey, &FKT_Erf(), &POS_Erf(), View("PTX_ERF"),
                   View("POSTXTRTF"));
    const int type = preText ? btPrefaceText : closing ? btClosingText : btPositionText;
    // From here on the band is treated like the other new ones: wired first, then scaled, numbered
    // and laid out, and focused last, when its place is settled.
    TakeInsertedBand(band, type);
    if (closing) EnableFontButtons(true);
    band->ApplyScale();
    activePage_->Renumber();
    activePage_->LayoutBands();
    BandCount = activePage_->BandCount();
    FocusBand(band);

    if (senderName == u"TButtonAbTextZw" && band->TextField()) {
      const QString clip = QApplication::clipboard()->text();
      if (clip.isEmpty()) {
        Messages().Show(MessageKind::Information, kCaption,
                        QStringLiteral("Kein entsprechendes Clipboard - Format(Daten) gefunden"));
      } else {
        // The two-character line end comes first in the pattern, so that it counts as one break
        // and not as two.
        QStringList lines = clip.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
        // The first line serves as a marker and is not part of the text: "ABSCHLUSSTEXT", "A", "B"
        // on three lines becomes a text of the two lines A and B. Without the marker the new
        // closing text stays in the document empty.
        if (!lines.isEmpty() && lines.front().trimmed() == u"ABSCHLUSSTEXT") {
          lines.removeFirst();
          band->TextField()->setPlainText(lines.join(u'\n'));
          band->MarkModified();
        } else {
          Messages().Show(
              MessageKind::Information, kCaption,
              QStringLiteral("Falsches Clipboard - Format(Daten) oder keine Daten gefunden!"));
        }
      }
    }

    QPointer<TWKCustomBand> inserted = band;
    if (overflow) {
      LeaveBand(inserted);
      const int own = inserted ? inserted->Selbst : 0;
      TButtonNextClick(nullptr);
      SetActiveBandOfs(own);
    } else {
      workPage_->setEnabled(false);
      LeaveBand(inserted);
      if (inserted) inserted->Activate(inserted);
      workPage_->setEnabled(true);
    }
  } catch (const std::exception& error) {
    Error(QString::fromUtf8(error.what()));
  }
}

// Loads a text file as pre-text or closing text; any kind other than A gives a pre-text. If the
// file is missing, the method returns before a band is created, so no empty text is left behind.
void TPageEditor::LoadTextTemplate(QChar kind, const QString& name) {
  QString folder = services_.Controll ? services_.Controll->GetFirmPath(5) : QString();
  QString file;
  if (!folder.isEmpty()) {
    if (!folder.endsWith(u'/')) folder += u'/';
    file = folder + name + QStringLiteral(".RTF");
  } else {
    const QString root = services_.Controll ? services_.Controll->Environment().RootDir : QString();
    // The folder is appended without a separator, so RootDir has to end with one. The firm's own
    // folder gets its slash added above.
    file = root + QStringLiteral("DATA/DOC/") + name + QStringLiteral(".RTF");
  }
  // Text files copied from elsewhere keep their own letter case.
  file = FindExistingPath(file);
  if (!QFileInfo(file).isFile()) return;
  TButtonTextClick(kind == u'A' ? QStringLiteral("miAbschlusstext") : QStringLiteral("miVortext"));
  // TButtonTextClick may have gone to a text that already exists. The file is then loaded into
  // that band, since the active band is used whether it is new or not.
  if (auto* band = dynamic_cast<TWKTextBand*>(GetActiveBand(false)); band && band->TextField()) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    band->TextField()->setUpdatesEnabled(false);
    // The text files are formatted text.
    band->TextField()->PlainText = false;
    band->TextField()->LoadFromFileAdjusted(file);
    band->TextField()->setUpdatesEnabled(true);
    // The text was set by the program and not typed, so the band is told that it has something to
    // store.
    band->MarkModified();
    QApplication::restoreOverrideCursor();
  }
  RestartPending = true;
  RestartLayout();
  bandsToolbar_->setEnabled(true);
  TButtonFirstPageClick(nullptr);
}

// ---- Sums and pictures

void TPageEditor::TButtonSummeClick(QObject* sender) {
  if (!activePage_) return;
  const bool checked = sender && sender == Button("TButtonSumme");
  if (checked) {
    bool hasInvoiceText = false;
    for (TWKCustomBand* band : std::as_const(activePage_->Bands)) {
      if (dynamic_cast<TWKGSumBand*>(band)) return;
      if (dynamic_cast<TWKFreeTextBand*>(band)) hasInvoiceText = true;
    }
    if (!hasInvoiceText) {
      Error(QStringLiteral("Bitte erstellen Sie zuerst einen Rechnungstext."));
      return;
    }
  }
  const double rate = services_.Controll ? services_.Controll->FirmSettings().EuroKurs : 0;
  auto* band = new TWKGSumBand(activePage_, pageSizes_.get(), rate);
  band->TeilRecNr = TeilRecNr;
  band->DocType = projects::EditorDocumentKind(DocKind);
  // The band receives the first record of the chain as its starting point. The part number and
  // document type are set before this call, so they are in place when it runs.
  band->Init(View("ThreadPOS"), View("POSTXT_Erf"), &FKT_Erf(),
             TrimmedField(FKT_Erf(), "ERSTEPOS").toUInt());
  band->SetStream(&stream_);
  band->Refresh();
  // The height is given in unscaled units, so it is set before ApplyScale.
  band->SetUnitHeight(kGrandTotalHeight);
  band->ApplyScale();
  band->KeyHandler = this;
  // The band is registered as grand total but gets the activation handlers of a closing text. It
  // does not go through TakeInsertedBand, so no save or change callback is set here.
  bandTypes_.insert(band, btGrandTotal);
  SetBandActivationHandlers(band, btClosingText);
  activePage_->Renumber();
  activePage_->LayoutBands();
  BandCount = activePage_->BandCount();
  band->show();
  if (checked) FocusBand(band);
}

// Inserts a subtotal below the current band, which must have a stored record to be its anchor. Two
// subtotals in a row are refused, whether the user stands on the first or on the band in front of
// it.
void TPageEditor::TButtonZWSummeClick(QObject*) {
  if (!activePage_) return;
  QPointer<TWKCustomBand> p = GetActiveBand(false);
  if (!p) p = GetActiveBand(true);
  // A band just created has no record yet; leaving it stores it. If Selbst is still 0 after that,
  // there is nothing the subtotal could be linked to.
  if (p && p->Selbst == 0) LeaveBand(p);
  if (!p || p->Selbst == 0) {
    Error(QStringLiteral("Die Zwischensumme kann nicht eingefügt werden."));
    return;
  }
  if (p->Kind == u'Z') {
    Error(QStringLiteral("An dieser Stelle gibt es bereits eine Zwischensumme."));
    return;
  }
  int next = 0;
  if (ReadChainRecord(p->Selbst, nullptr, &next) && next != 0) {
    QChar kz;
    // A subtotal is stored as a position record, and only KENNUNG Z marks it. The field can be
    // read here because ReadChainRecord has just left POS_Erf on the next record.
    if (ReadChainRecord(next, &kz, nullptr) && kz == u'P' &&
        TrimmedField(POS_Erf(), "KENNUNG") == u"Z") {
      Error(QStringLiteral("An dieser Stelle befindet sich bereits eine Zwischensumme."));
      return;
    }
  }
  workToolbar_->setFocus();
  LeaveBand(p);
  MarkInsertionPoint(p);
  auto* band = new TWKZwischenSumBand(activePage_, pageSizes_.get());
  band->move(0, activePage_->InsertTop + activePage_->InsertHeight);
  // The 0 stands for the new record, and p->Selbst names the record the subtotal follows.
  band->LoadSubtotal(&POS_Erf(), 0, p->Selbst, DocKey, &FKT_Erf());
  TakeInsertedBand(band, btSubtotal);
  band->ApplyScale();
  activePage_->Renumber();
  activePage_->LayoutBands();
  BandCount = activePage_->BandCount();
  FocusBand(band);
}

// A picture needs a band to stand below; on a page without one the command does nothing. Its
// record lives in the same view as those of the text bands.
void TPageEditor::TButtonPictureClick(QObject*) {
  if (!activePage_) return;
  QPointer<TWKCustomBand> a = GetActiveBand(false);
  if (!a) a = GetActiveBand(true);
  if (!a) return;
  workToolbar_->setFocus();
  LeaveBand(a);
  MarkInsertionPoint(a);
  auto* band = new TWKPictureBand(activePage_, pageSizes_.get());
  band->move(0, activePage_->InsertTop + activePage_->InsertHeight);
  band->AssignRecord(View("POSTXT_Erf"), 0, DocKey);
  TakeInsertedBand(band, btPicture);
  band->ApplyScale();
  activePage_->Renumber();
  activePage_->LayoutBands();
  BandCount = activePage_->BandCount();
  FocusBand(band);
}

}  // namespace editor
