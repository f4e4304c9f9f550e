/*
 * Edits a title of the project chain: its number, short text, surcharge and alternative mark.
 * Loading fills the fields from the record or, for a new title, from a buffer prepared with a
 * proposed number. Saving checks the number, plans the position numbers that follow from it,
 * writes or links the title and then renumbers the records behind it. These steps share one chain
 * view, so a stored title is read again after a walk has moved it. numberChanged_ carries the need
 * to renumber from the typing to the end of the save.
 */
#include "editor/forms/TitleBand.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPalette>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <optional>

#include "ControllKeys.h"
#include "MessageService.h"
#include "VAccess.h"
#include "WKCtrls.h"
#include "WKRichEdit.h"
#include "editor/core/PosClipboard.h"
#include "editor/core/TitleNumbers.h"
#include "editor/core/WKStreamController.h"
#include "editor/forms/BandLook.h"
#include "editor/forms/BandRecords.h"
#include "editor/forms/BandRegistry.h"
#include "editor/forms/BandTextField.h"
#include "editor/forms/EditorPage.h"
#include "editor/forms/HeadBands.h"
#include "editor/forms/PosBand.h"
#include "editor/forms/TitleDialogs.h"
#include "projectdata/core/ChainEdit.h"
#include "projectdata/core/FieldReads.h"
#include "report/core/ReportFonts.h"
#include "report/core/WKFormController.h"

namespace editor {

namespace {

const QString kRole = QStringLiteral("Titel");
const QString kCaption = QStringLiteral("Werkora");
constexpr int kNumberLength = 10;
constexpr int kTextMaxLength = 102;
constexpr int kTextLines = 2;
// An alternative title shows its mark below the number.
constexpr int kAlternativeHeight = 32;
// Where a band waits until the page lays it out.
constexpr int kParkedTop = 2000;
constexpr int16_t kNoRecord = 43;

using projects::fields::Text;

// Position 0 means no record: the view is left untouched and a non-zero status comes back, so
// callers need only one test.
int16_t ReadAt(TVAccess& view, uint32_t position) {
  if (position == 0) return kNoRecord;
  view.SetPosition(position);
  return view.GetDirect();
}

QString Unique() {
  return QStringLiteral(
      " ist bereits vorhanden.\r\nBitte vergeben Sie eine eindeutige "
      "Titelnummer.");
}

}  // namespace

TWKTitelBand::TWKTitelBand(QWidget* page, TWKPositionContr* positionContr,
                           print::TWKPageSizeController* pageSizes)
    : TWKCustomBand(page, pageSizes, positionContr) {
  Kind = u'T';
  setObjectName(QStringLiteral("TitelBand"));
  move(0, kParkedTop);
  if (pageSizes) {
    SetBandColour(*this, pageSizes->Controller().Bands().title);
    SetUnitHeight(LayoutUnitHeight());
  }
  BuildFields();
}

TWKTitelBand::~TWKTitelBand() {
  // The field is a child and is deleted after this destructor has run, so it must not call
  // TextResized any more.
  if (text_) text_->OnPageResize = nullptr;
}

double TWKTitelBand::LayoutUnitHeight() const {
  return LayoutBandHeight(PageSizes() ? PageSizes()->Controller().Bands().title : nullptr);
}

TWKCustomPage* TWKTitelBand::OwnerPage() const {
  // Null when the parent is no TWKCustomPage; callers test for that.
  return dynamic_cast<TWKCustomPage*>(parentWidget());
}

void TWKTitelBand::BuildFields() {
  const print::TWKFormController* layout = PageSizes() ? &PageSizes()->Controller() : nullptr;
  // Null without a layout as well as without the element. The fields are created in both cases and
  // merely hidden, so the other methods use number_ and text_ without a null test.
  const auto element = [&](const char* name) -> const print::ElementRecord* {
    return layout ? LayoutElement(*layout, kRole, QLatin1String(name)) : nullptr;
  };

  number_ = new TWKEdit(this);
  number_->setObjectName(QStringLiteral("TitelNr"));
  number_->setMaxLength(kNumberLength);
  // Qt's own context menu is held back, because eventFilter opens the title menu on the right
  // button.
  number_->setContextMenuPolicy(Qt::PreventContextMenu);
  number_->installEventFilter(this);
  number_->OnKeyDown = [this](QWidget* sender, int& key, Qt::KeyboardModifiers shift) {
    BandKeyDown(sender, key, shift);
  };
  connect(number_, &QLineEdit::textChanged, this, [this] {
    // setText emits this signal too; only a user's input may ask for a renumbering.
    if (!number_->InUserInput()) return;
    numberChanged_ = true;
    FieldChanged(number_);
  });

  surchargeMark_ = new QLabel(QStringLiteral("A"), this);
  surchargeMark_->setObjectName(QStringLiteral("TitelZuAb"));
  surchargeMark_->setToolTip(QStringLiteral("Titelzu-/abschlag vorhanden"));
  surchargeMark_->hide();

  if (const print::ElementRecord* at = element("TitelNr")) {
    PlaceChild(number_, RoundedElementBounds(*at), BandFont(*at));
    QFont font = BandFont(*at);
    PlaceChild(surchargeMark_, RoundedElementBounds(*at).translated(-18, 0), font);
    QPalette blue = surchargeMark_->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    surchargeMark_->setPalette(blue);
  } else {
    number_->hide();
  }

  text_ = new TWKRichEdit(this);
  text_->setObjectName(QStringLiteral("TitelText"));
  SetUpShortTextField(*text_, kTextMaxLength, kTextLines);
  RouteTextKeys(*this, *text_);
  connect(text_, &QTextEdit::textChanged, this, [this] {
    if (!Inactive) MarkModified();
  });
  if (const print::ElementRecord* at = element("TitelText")) {
    PlaceTextField(*this, *text_, RoundedElementBounds(*at), BandFont(*at));
    // Attached after the field has been placed, so placing it does not run TextResized.
    text_->OnPageResize = [this](TWKRichEdit&, int height) { TextResized(height); };
  } else {
    text_->hide();
  }
  setTabOrder(number_, text_);
}

bool TWKTitelBand::eventFilter(QObject* watched, QEvent* event) {
  if (watched == number_ && event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::RightButton) {
      ShowTitleMenu(mouse->globalPosition().toPoint());
      // Swallows the click, so the field does not handle it as well.
      return true;
    }
  }
  return TWKCustomBand::eventFilter(watched, event);
}

void TWKTitelBand::TextResized(int height) {
  QRectF at = PlacedBounds(text_);
  if (at.isEmpty()) return;
  const double s = ScaleFactor();
  // The height arrives in pixels and is stored in unscaled units. At a scale of 2, 56 pixels give
  // a field of 28 units and, with the 4 pixels added below, a band of 30.
  at.setHeight(height / s);
  PlaceChild(text_, at);
  // Kept for the comparison below: a change from 30 to 30.4 units does not lay out the page again,
  // one to 31 does.
  const double before = UnitHeight();
  SetUnitHeight((height + 4) / s);
  DrawSelectionFrame();
  // The bands below follow a band that grew or shrank with its text.
  if (TWKCustomPage* page = OwnerPage(); page && std::abs(UnitHeight() - before) > 0.5)
    page->LayoutBands();
}

void TWKTitelBand::ShowNumber(const QString& number) {
  number_->setText(number);
}

void TWKTitelBand::FocusNumberLater() {
  // Asked while the band is being left: the focus comes back once leaving is done.
  QTimer::singleShot(0, number_, [field = QPointer<TWKEdit>(number_)] {
    // The field may have been deleted, hidden or disabled before the event loop gets here.
    if (field && field->isVisible() && field->isEnabled()) field->setFocus();
  });
}

void TWKTitelBand::ShowSurchargeMark() {
  surchargeMark_->setVisible(surcharge_ != 0 && !PlacedBounds(number_).isEmpty());
}

void TWKTitelBand::AssignRecord(TVAccess* access, int selbst, const QString& kommNr) {
  TWKCustomBand::AssignRecord(access, selbst, kommNr);
  numberChanged_ = false;
  proposed_.clear();
  if (!access) return;
  TVAccess& view = *access;
  if (selbst == 0) {
    const TWKBandPage* page = Page();
    // A new title goes behind the page's ErstePos; negative values count as 0, since the position
    // is unsigned.
    const uint32_t anchor = page ? uint32_t(std::max(0, page->ErstePos)) : 0;
    const QString key = TControllKeys::LeftJustify(kommNr, 10);
    const ProposedTitle proposed = ProposeTitleNumber(view, anchor);
    // Remembered as the number SaveBand falls back to when the typed one is refused.
    proposed_ = NextFreeTitleNumber(view, proposed.number, key, CurrentMessageService());
    // Comes after the number search, which uses the same view. The buffer then stands for the
    // record, so the code below reads its fields the same way for new and stored titles.
    view.Clear();
    PutText(view, "KOMMNR", key);
    PutText(view, "LOSNR", TControllKeys::LeftJustify(proposed.lot, 2));
    PutText(view, "TITELNR", TControllKeys::JustifyKey(proposed_, 10));
    PutText(view, "POSNR", TControllKeys::JustifyKey(QString(), 10));
    PutText(view, "KZ", QStringLiteral("T"));
    view.SetFieldValue("ART", int64_t(0));
  } else {
    Status = ReadAt(view, uint32_t(selbst));
  }

  shownNumber_ = Text(view, "TITELNR").trimmed();
  ShowNumber(shownNumber_);
  QStringList lines;
  for (const char* field : {"T_BEZ1", "T_BEZ2"})
    if (const QString line = Text(view, field).trimmed(); !line.isEmpty()) lines << line;
  ShowShortTextLines(*text_, lines);

  surcharge_ = projects::fields::Real(view, "T_AUFAB1");
  percent_ = projects::fields::Flag(view, "T_AUFABPROZ1");
  // Filling the fields is no edit; only what is typed from here on counts.
  numberChanged_ = false;
  ShowSurchargeMark();
  SetTitleStatus(int(projects::fields::Whole(view, "T_STATUS")));
}

void TWKTitelBand::SetTitleStatus(int status) {
  // Status 0 removes the mark, and 1 shows it and sets the band's height for it. Other values are
  // only remembered.
  titleStatus_ = status;
  if (status == 0) {
    delete alternativeMark_;
    alternativeMark_ = nullptr;
  } else if (status == 1) {
    if (!alternativeMark_) {
      alternativeMark_ = new QLabel(QStringLiteral("alternativ"), this);
      alternativeMark_->setObjectName(QStringLiteral("Alternativ"));
    }
    const QRectF at = PlacedBounds(number_);
    PlaceChild(alternativeMark_, QRectF(at.left(), at.top() + 14, at.width(), 12),
               QFont(QStringLiteral("Arial"), 7));
    alternativeMark_->show();
    SetUnitHeight(kAlternativeHeight);
  }
}

void TWKTitelBand::FillFromClipboardLine(const QString& line, bool withMark) {
  const std::optional<PosClipboardLine> parsed = ParseClipboardLine(line);
  if (!parsed) return;
  // With the mark, a number "3" is shown as "3?". A line that cannot be parsed has already
  // returned and leaves the fields alone.
  ShowNumber(parsed->number.trimmed() + (withMark ? QStringLiteral("?") : QString()));
  QStringList lines;
  if (!parsed->lines.isEmpty()) lines << parsed->lines[0];
  if (parsed->lines.size() > 1 && !parsed->lines[1].isEmpty()) lines << parsed->lines[1];
  text_->setPlainText(lines.join(u'\n'));
}

void TWKTitelBand::WriteFields(TVAccess& access) {
  PutText(access, "TITELNR", TControllKeys::JustifyKey(number_->text(), kNumberLength));
  const QString lineOne = text_->LineCount() > 0 ? text_->Line(0) : QString();
  const QString lineTwo = text_->LineCount() > 1 ? text_->Line(1) : QString();
  // The split may give no first part; T_BEZ1 then keeps its value, while T_BEZ2 is written either
  // way.
  const TitleText text = SplitTitleText(lineOne, lineTwo);
  if (text.bez1) PutText(access, "T_BEZ1", *text.bez1);
  PutText(access, "T_BEZ2", text.bez2);
}

void TWKTitelBand::FillRecord(TVAccess& access) {
  access.Clear();
  PutText(access, "KZ", QStringLiteral("T"));
  PutText(access, "KENNUNG", QString());
  access.SetFieldValue("ART", int64_t(0));
  access.SetFieldValue("TDATUM", int64_t(TodayDayNumber()));
  shownNumber_ = number_->text();
  WriteFields(access);
  access.SetFieldValue("T_AUFAB1", surcharge_);
  access.SetFieldValue("T_AUFABPROZ1", percent_);
}

// Finds where renumbering starts: behind a stored title, else behind the anchor of a new one, else
// at the head record's ERSTEPOS. 0 means there is nothing to start from or a read failed. The
// first two cases move the view.
uint32_t TWKTitelBand::FirstAfterTitle() {
  if (!Access) return 0;
  TVAccess& view = *Access;
  if (Selbst != 0) {
    if (ReadAt(view, uint32_t(Selbst)) != 0) return 0;
    return uint32_t(std::max<int64_t>(0, projects::fields::Whole(view, "NAECHST")));
  }
  const TWKBandPage* page = Page();
  const int anchor = page ? page->ErstePos : 0;
  if (anchor > 0) {
    if (ReadAt(view, uint32_t(anchor)) != 0) return 0;
    return uint32_t(std::max<int64_t>(0, projects::fields::Whole(view, "NAECHST")));
  }
  TVAccess* head = page ? page->HeadAccess() : nullptr;
  return head ? uint32_t(std::max<int64_t>(0, projects::fields::Whole(*head, "ERSTEPOS"))) : 0;
}

void TWKTitelBand::SaveBand() {
  TWKCustomBand::SaveBand();
  if (!Access) return;
  TVAccess& view = *Access;
  const bool stored = Selbst != 0;
  // Without its record the buffer is no title's: an update would write another record.
  if (stored && Status != 0) return;
  // The number to go back to on a refusal. It has to be taken from the buffer now, before a walk
  // moves the view.
  const QString old = stored ? Text(view, "TITELNR").trimmed() : proposed_.trimmed();
  const QString lot = Text(view, "LOSNR");
  const QString typed = number_->text();

  if (!stored && CheckAccess &&
      ChainEdit::NumberExists(*CheckAccess, u'T', TControllKeys::LeftJustify(KommNr, 10), lot,
                              typed, QString())) {
    ShowBandError(
        QStringLiteral("Der neue Titel konnte nicht gespeichert werden.\r\nDie Titelnummer ") +
        QuotedNumber(typed) + Unique());
    // Saving goes on with the proposed number. The later steps therefore read number_ again, while
    // typed keeps the refused number.
    ShowNumber(old);
  }

  // Every position number the new number gives is checked before the title is written; a new
  // title always renumbers the records behind it.
  if (numberChanged_ || !stored) {
    // A trial run: only the length check is used here. RenumberTitlePositions plans again once the
    // title has been written.
    const bool tooLong =
        PlanTitleRenumbering(view, FirstAfterTitle(), number_->text(), CurrentMessageService())
            .tooLong;
    // The trial run has moved the view; without this read the fields would go into another record.
    if (stored && ReadAt(view, uint32_t(Selbst)) != 0) return;
    if (tooLong) {
      // A number that makes a position number too long is taken back. A new title stays unsaved
      // and gets the focus; a stored one is saved under its old number without renumbering.
      ShowNumber(old);
      if (!stored) {
        FocusNumberLater();
        return;
      }
      numberChanged_ = false;
    }
  }

  if (stored) {
    WriteFields(view);
    PutText(view, "POSNR", QString(10, u' '));
    view.SetFieldValue("T_AUFAB1", surcharge_);
    view.SetFieldValue("T_AUFABPROZ1", percent_);
    ShowSurchargeMark();
    Status = view.Update();
    if (Status != 0) {
      ShowBandError(QStringLiteral("Die Titelnummer ") + QuotedNumber(typed) + Unique());
      ShowNumber(old);
      numberChanged_ = false;
      return;
    }
    RenumberTitlePositions();
    return;
  }

  // The new record gets its fields from FillRecord while it is linked.
  const QString number = number_->text();
  if (LinkNewRecord() != 0) {
    numberChanged_ = true;
    ShowBandError(QStringLiteral("Der neu erstellte Titel konnte nicht gespeichert werden.\r\nDie "
                                 "Titelnummer ") +
                  QuotedNumber(number) + Unique());
    PutText(view, "TITELNR", TControllKeys::JustifyKey(old, kNumberLength));
    ShowNumber(old);
    FocusNumberLater();
    return;
  }
  // A new title renumbers what follows even if its proposed number was not touched; without the
  // flag the next call would return at once.
  numberChanged_ = true;
  RenumberTitlePositions();
  // The view stands on the title again, because RenumberTitlePositions reads it last.
  Status = view.Update();
  if (Status != 0) {
    ShowBandError(
        QStringLiteral("Der Titel konnte nicht gespeichert werden, da die\r\nTitelnummer ") +
        QuotedNumber(number) + QStringLiteral(" bereits vergeben wurde."));
    FocusNumberLater();
  }
}

void TWKTitelBand::RenumberTitlePositions() {
  if (!numberChanged_ || !Access || Selbst == 0) return;
  TVAccess& view = *Access;
  // The wait window is not built: a long run shows the busy cursor.
  bool busy = false;
  TitleRenumbering done;
  {
    // Runs on each way out of the block, exceptions included, so the busy cursor does not stay and
    // the flag does not start a second run.
    const auto finish = qScopeGuard([this, &busy] {
      numberChanged_ = false;
      if (busy) QApplication::restoreOverrideCursor();
    });
    const TitleRenumberPlan plan =
        PlanTitleRenumbering(view, FirstAfterTitle(), number_->text(), CurrentMessageService());
    done = ApplyTitleRenumbering(view, plan, PositionContr(), [&busy](int records) {
      // The cursor changes once 11 records are reported. busy lets this happen only once, since
      // each override needs its own restore.
      if (records < 11 || busy) return;
      QApplication::setOverrideCursor(Qt::WaitCursor);
      busy = true;
    });
  }
  ChainChanged(view);
  // ChainChanged reads the other bands' records through this view, so the title is fetched again
  // for the caller.
  ReadAt(view, uint32_t(Selbst));
  Changed = true;
  if (!done.allOk)
    CurrentMessageService().Show(MessageKind::Information, kCaption,
                                 QStringLiteral("Überprüfen Sie die Positionsnummern!"));
}

void TWKTitelBand::ChainChanged(TVAccess& access) {
  const TWKCustomPage* page = OwnerPage();
  if (!page) return;
  // Shows the new numbers in the position bands on the page; bands without a stored record are
  // passed over.
  for (TWKCustomBand* band : page->Bands) {
    auto* position = dynamic_cast<TWKPosBand*>(band);
    if (!position || position->Selbst == 0) continue;
    if (ReadAt(access, uint32_t(position->Selbst)) == 0)
      position->NumberField()->setText(Text(access, "POSNR").trimmed());
  }
}

void TWKTitelBand::CheckHeight() {
  TWKCustomBand::CheckHeight();
  // The layout height is in unscaled units and height() in pixels: 20 units at a scale of 1.5 ask
  // for at least 30 pixels.
  const int least = int(std::lround(LayoutUnitHeight() * ScaleFactor()));
  if (height() < least) SetUnitHeight(LayoutUnitHeight());
}

void TWKTitelBand::Deactivate(QObject* sender) {
  // A new title is linked without renumbering the positions behind it.
  if (Selbst == 0) Renumbering = false;
  // Has to come after Renumbering is cleared, so that the base already finds it off.
  TWKCustomBand::Deactivate(sender);
}

void TWKTitelBand::SetFocus() {
  TWKCustomBand::SetFocus();
  if (text_->isVisible()) text_->setFocus();
}

// ---- Menu

void TWKTitelBand::WriteToBuffer() {
  if (!Access) return;
  TVAccess& view = *Access;
  if (Selbst != 0 && ReadAt(view, uint32_t(Selbst)) != 0) return;
  // Changes the buffer only. Empty text lines are passed over and leave their fields as they are.
  PutText(view, "TITELNR", TControllKeys::JustifyKey(number_->text(), kNumberLength));
  const QString lineOne = text_->LineCount() > 0 ? text_->Line(0).trimmed() : QString();
  const QString lineTwo = text_->LineCount() > 1 ? text_->Line(1).trimmed() : QString();
  if (!lineOne.isEmpty()) PutText(view, "T_BEZ1", lineOne);
  if (!lineTwo.isEmpty()) PutText(view, "T_BEZ2", lineTwo);
  SetTitleStatus(int(projects::fields::Whole(view, "T_STATUS")));
}

QMenu* TWKTitelBand::TitleMenu() {
  // Goes first so that the caption below shows the number as typed, not as stored.
  WriteToBuffer();
  // Deleted later, since the old menu may still be handling the event that led here.
  if (menu_) menu_->deleteLater();
  menu_ = new QMenu(this);
  const QString number = Access ? Text(*Access, "TITELNR") : number_->text();
  menu_->addAction(QStringLiteral("Titel: ") + number);
  menu_->addSeparator();
  connect(menu_->addAction(QStringLiteral("Titel-Zu/Abschlag")), &QAction::triggered, this,
          [this] { EditSurcharge(); });
  menu_->addSeparator();
  const auto raise = [this](const QString& caption, TTitleEvent TWKTitelBand::*event, bool set,
                            bool viewPosition) {
    connect(menu_->addAction(caption), &QAction::triggered, this, [this, event, set, viewPosition] {
      // The event is looked up when the item is chosen, so a handler set after the menu was built
      // still works and an empty one is skipped.
      const TTitleEvent& handler = this->*event;
      if (!handler) return;
      // The supplement items pass the view's position at that moment, the alternative items the
      // title's own record.
      const int position = viewPosition && Access ? int(Access->Position()) : Selbst;
      handler(this, position, set);
    });
  };
  raise(QStringLiteral("Alternativtitel setzen"), &TWKTitelBand::OnAlternativTitel, true, false);
  raise(QStringLiteral("Alternativtitel zurücksetzen"), &TWKTitelBand::OnAlternativTitel, false,
        false);
  raise(QStringLiteral("Nachtrag setzen"), &TWKTitelBand::OnNachtrag, true, true);
  raise(QStringLiteral("Nachtrag zurücksetzen"), &TWKTitelBand::OnNachtrag, false, true);
  return menu_;
}

void TWKTitelBand::ShowTitleMenu(const QPoint& global) {
  QMenu* menu = TitleMenu();
  setFocus();
  number_->setFocus();
  menu->popup(global - QPoint(0, 50));
}

void TWKTitelBand::EditSurcharge() {
  TTitelZuAb dialog(this);
  dialog.SetTitelNr(shownNumber_);
  dialog.SetAAWert(surcharge_);
  dialog.SetAufAbProz(percent_);
  dialog.exec();
  // Cancelling keeps the old values. Accepted ones stay in the band and reach the record when it
  // is saved.
  if (!dialog.SaveOK()) return;
  surcharge_ = dialog.AAWert();
  percent_ = dialog.AufAbProz();
  ShowSurchargeMark();
}

// ---- Registration

namespace {

TWKCustomBand* BuildTitleBand(const TWKBandContext& context, const TWKLayoutRecord& record) {
  auto* band = new TWKTitelBand(context.page, context.positionContr, context.pageSizes);
  band->KeyHandler = context.keyHandler;
  // With position 0 this proposes a number instead of reading a record.
  band->AssignRecord(context.POSTITEL, record.chainPosition, context.DocKey);
  return band;
}

}  // namespace

void RegisterTitleBand() {
  BandRegistry().Register(btTitle, BuildTitleBand);
}

}  // namespace editor
