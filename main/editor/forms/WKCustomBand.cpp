/*
 * Gives an editor band its common behaviour: activation by focus, chain edits, key forwarding,
 * zoom scaling and resizing by hand. Focus changes drive the life of a band: entering it resets
 * its change flags, and leaving it saves the record and then hands the insertion anchor and
 * geometry to the page. A band linked later reads that anchor, so the save has to come first.
 * Chain edits go through a short-lived edit object that calls back into the band through its
 * hooks. Sizes are kept in unscaled units and converted to pixels for the current zoom.
 */
#include "editor/forms/WKCustomBand.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "MessageService.h"
#include "VAccess.h"
#include "editor/core/DocumentOpen.h"
#include "editor/core/WKPositionContr.h"
#include "editor/forms/EditorBandSet.h"
#include "projectdata/core/ChainEdit.h"
#include "report/core/WKFormController.h"

namespace editor {

namespace {

// The side of the square grip in the band's lower right corner.
constexpr int kGrip = 5;

// Rounds to the nearest pixel with halves away from zero: 37.5 gives 38.
int Round(double value) {
  return int(std::lround(value));
}

bool IsPageOrFunctionKey(int key) {
  return key == Qt::Key_PageUp || key == Qt::Key_PageDown ||
         (key >= Qt::Key_F1 && key <= Qt::Key_F12);
}

}  // namespace

// The search starts at widget itself, so a page may be passed too. The result is null when no page
// lies above it.
const TWKEditorBandSet* BandSetOf(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    if (const auto* page = dynamic_cast<const TWKBandPage*>(w)) return page->BandSet;
  }
  return nullptr;
}

// The band's side of a chain edit.
class TWKCustomBand::Hooks final : public ChainEditHooks {
 public:
  // Without dependents, as in linking and renumbering, RecordDeleted does nothing; only
  // DeleteRecord passes them on.
  explicit Hooks(TWKCustomBand& band, TWKPositionContr* dependents = nullptr)
      : band_(band), dependents_(dependents) {}
  void FillRecord(TVAccess& chain) override { band_.FillRecord(chain); }
  void AfterInsert(uint32_t position) override {
    // Selbst is set first, so that an override of AfterInsert already sees the position of the new
    // record.
    band_.Selbst = int(position);
    band_.AfterInsert();
  }
  void PositionRenumbered(const QString& losNr, const QString& titelNr, const QString& posNr,
                          TVAccess& chain, int pass) override {
    band_.PositionRenumbered(losNr, titelNr, posNr, chain, pass);
  }
  void RecordDeleted(TVAccess& chain) override {
    if (dependents_) dependents_->DeleteAllDependents(chain);
  }
  void ChainChanged(TVAccess& chain) override { band_.ChainChanged(chain); }
  void FirstRecordChanged(uint32_t position) override {
    if (TWKBandPage* page = band_.Page()) page->SetErstePos(int(position));
  }

 private:
  TWKCustomBand& band_;
  TWKPositionContr* dependents_;
};

TWKCustomBand::TWKCustomBand(QWidget* parent, print::TWKPageSizeController* pageSizes,
                             TWKPositionContr* positionContr)
    : QWidget(parent), pageSizes_(pageSizes), positionContr_(positionContr) {
  move(0, 0);
  // A band fills itself with its own colour; the role would otherwise come from the scroll box
  // the page lies in, and so would the text colour of its labels.
  setBackgroundRole(QPalette::Window);
  setForegroundRole(QPalette::WindowText);
  setAutoFillBackground(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, Qt::white);
  setPalette(colours);
  // The band itself takes the focus when it has no field to give it to.
  setFocusPolicy(Qt::ClickFocus);
  // The static initialiser runs once, with the first band, so a single connection serves all
  // bands. One connection per band would run FocusChanged several times for each focus change.
  static const bool watching =
      (connect(qApp, &QApplication::focusChanged, qApp, &TWKCustomBand::FocusChanged), true);
  (void)watching;
}

TWKCustomBand::~TWKCustomBand() {
  // No activation or save while the band and its fields go.
  enterHandled_ = exitHandled_ = false;
}

// Looks only at the direct parent, unlike BandSetOf. The result is null for a band that does not
// lie directly on a page, and callers have to check it.
TWKBandPage* TWKCustomBand::Page() const {
  return dynamic_cast<TWKBandPage*>(parentWidget());
}

// Compares the bands around the old and the new focus widget, from the innermost outwards. Moving
// between two fields of one band finds it in both lists and does nothing. The pointers are guarded
// because leaving one band can destroy others in the lists; those entries turn null and are
// skipped.
void TWKCustomBand::FocusChanged(QWidget* old, QWidget* now) {
  // A band's dynamic type is gone once its own destructor ran: it is no longer found here.
  const auto bandsOf = [](QWidget* widget) {
    std::vector<QPointer<TWKCustomBand>> bands;
    for (; widget; widget = widget->parentWidget())
      if (auto* band = dynamic_cast<TWKCustomBand*>(widget)) bands.emplace_back(band);
    return bands;
  };
  const auto olds = bandsOf(old);
  const auto news = bandsOf(now);
  const auto in = [](const auto& bands, const TWKCustomBand* band) {
    return std::find(bands.begin(), bands.end(), band) != bands.end();
  };
  // The focus going to another window (a message box, a dialog) leaves the band active.
  for (const auto& band : olds)
    if (band && !in(news, band) && now && now->window() == band->window() && band->exitHandled_ &&
        !band->Inactive)
      band->Deactivate(band);
  // A band that stayed active while a dialog had the focus is not Inactive, so it is not activated
  // again on return and keeps its change flags.
  for (const auto& band : news)
    if (band && !in(olds, band) && band->enterHandled_ && band->Inactive) band->Activate(band);
}

void TWKCustomBand::AssignRecord(TVAccess* access, int selbst, const QString& kommNr) {
  try {
    Access = CheckAccess = access;
    Selbst = selbst;
    InsertIntoPage(selbst);
    KommNr = kommNr;
    IsNew = false;
    if (selbst == 0) {
      IsNew = true;
      if (access) access->Clear();
      Modified = true;
      // BandNo becomes the page's InsertIndex when the band is left. On page 1 it is one higher:
      // with InsertIndex 3 the band gets 4 there and 3 on other pages.
      if (TWKBandPage* page = Page()) BandNo = page->InsertIndex + (page->PageNo == 1 ? 1 : 0);
    }
  } catch (...) {
  }
}

// Clears the change flags before OnActive runs, so changes made by that handler still count for
// this visit.
void TWKCustomBand::Activate(QObject* sender) {
  Inactive = false;
  Changed = false;
  Modified = false;
  PriceReconciled = false;
  DrawSelectionFrame();
  Selected = true;
  StoreGeometry(false);
  activationHeight_ = height();
  if (OnActive) OnActive(sender);
}

void TWKCustomBand::Deactivate(QObject* sender) {
  const QPointer<TWKCustomBand> alive(this);
  EraseSelectionFrame();
  SaveBand();
  // Storing serves events (the price hand-over): a page change it lets through rebuilds the
  // page, and this band goes with it after it stored itself.
  if (!alive) return;
  if (TWKBandPage* page = Page()) {
    // Takes the position at which SaveBand left the view. LinkNewRecord uses it as the place
    // behind which a new record goes, so an override of SaveBand should end on its own record.
    page->ErstePos = Access ? int(Access->Position()) : 0;
    page->InsertIndex = int16_t(BandNo);
  }
  BandChanged();
  StoreGeometry(false);
  Selected = false;
  Inactive = true;
  if (OnDeActive) OnDeActive(sender);
  if (OnSaved) OnSaved(sender);
}

// Writes no fields here; it finishes a pending renumbering and reads the record again. An unlinked
// band (Selbst 0) is left alone, so a derived band has to link itself first.
void TWKCustomBand::SaveBand() {
  if (Selbst == 0 || !Access) return;
  if (RenumberingUp) {
    Access->SetPosition(uint32_t(Selbst));
    if (Access->GetDirect() == 0) {
      // Renumbering starts at the record after this one, whose position is taken from the link
      // field NAECHST. An empty or non-numeric field gives 0.
      const int next = QString::fromStdString(Access->FieldText("NAECHST")).trimmed().toInt();
      RenumberPositions(0, *Access, next);
      ChainChanged(*Access);
    }
    RenumberingUp = false;
  }
  // Renumbering works on the same view and may move it, so the band's record is looked up again
  // before its status is kept.
  Access->SetPosition(uint32_t(Selbst));
  Status = Access->GetDirect();
}

// Returns 0 on success, as elsewhere for Status, and 99 when the view or the page's head view is
// missing. The new position reaches Selbst through the AfterInsert hook, not through the local
// variable.
int TWKCustomBand::LinkNewRecord() {
  Changed = true;
  TWKBandPage* page = Page();
  TVAccess* head = page ? page->HeadAccess() : nullptr;
  if (!Access || !head) return Status = 99;
  Hooks hooks(*this);
  ChainEdit edit(*Access, *head, hooks, CurrentMessageService());
  edit.SetProjectNo(KommNr);
  edit.SetPositionStep(OpenProjectValues().PositionStep);
  edit.SetRenumbering(Renumbering);
  uint32_t position = 0;
  // A negative anchor is raised to 0, since the cast to unsigned would otherwise turn -1 into a
  // huge position.
  Status = edit.LinkNewRecord(uint32_t(std::max(0, page->ErstePos)), &position);
  return Status;
}

int TWKCustomBand::DeleteRecord(TVAccess& access, TWKPositionContr* dependents) {
  // Leaving the band afterwards saves nothing, whatever the result.
  exitHandled_ = false;
  Changed = true;
  TWKBandPage* page = Page();
  TVAccess* head = page ? page->HeadAccess() : nullptr;
  if (!head) return Status = 99;
  Hooks hooks(*this, dependents);
  ChainEdit edit(access, *head, hooks, CurrentMessageService());
  edit.SetProjectNo(KommNr);
  edit.SetPositionStep(OpenProjectValues().PositionStep);
  edit.SetRenumbering(Renumbering);
  Status = edit.DeleteRecord(uint32_t(Selbst));
  // The edit may change the setting, so it is read back for the band's next chain edit.
  Renumbering = edit.Renumbering();
  return Status;
}

void TWKCustomBand::RenumberPositions(int direction, TVAccess& access, int startPos) {
  TWKBandPage* page = Page();
  TVAccess* head = page ? page->HeadAccess() : nullptr;
  if (!head) return;
  Hooks hooks(*this);
  ChainEdit edit(access, *head, hooks, CurrentMessageService());
  edit.SetProjectNo(KommNr);
  edit.SetPositionStep(OpenProjectValues().PositionStep);
  edit.RenumberPositions(direction, uint32_t(std::max(0, startPos)));
}

void TWKCustomBand::SetFocus() {
  setFocus();
  Selected = true;
  update();
}

// Empty defaults for the hooks, so a derived band overrides only those it needs.
void TWKCustomBand::FillRecord(TVAccess&) {}
void TWKCustomBand::AfterInsert() {}
void TWKCustomBand::PositionRenumbered(const QString&, const QString&, const QString&, TVAccess&,
                                       int) {}
void TWKCustomBand::ChainChanged(TVAccess&) {}
void TWKCustomBand::TextSelectionChanged(int) {}
// Sets Modified alone. OnBandChanged depends on Changed, which MarkModified sets as well.
void TWKCustomBand::FieldChanged(QWidget*) {
  Modified = true;
}

// The handler gets key by reference and may set it to 0 to mark it as consumed; the callers then
// stop further handling.
void TWKCustomBand::BandKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift) {
  (void)sender;
  if (KeyHandler) KeyHandler->FormKeyDown(this, key, shift);
}

// Ordinary keys are not forwarded from here unless the caret is leaving the field. The scrolling
// below runs for each key that has a sender.
void TWKCustomBand::EditKeyDown(QWidget* sender, int& key, Qt::KeyboardModifiers shift,
                                bool leaving) {
  if (KeyHandler && (IsPageOrFunctionKey(key) || leaving))
    KeyHandler->FormKeyDown(this, key, shift);
  if (!sender) return;
  // The scroll box follows the caret: band -> page -> work page -> scroll box.
  QScrollArea* scroll = nullptr;
  for (QWidget* w = parentWidget(); w && !scroll; w = w->parentWidget())
    scroll = qobject_cast<QScrollArea*>(w);
  if (!scroll) return;
  // The caret rectangle is in the field's own coordinates. Field and viewport are different
  // widgets, so both are compared in global coordinates. With the viewport's bottom at 800 and the
  // caret at 790, 820 exceeds 800 and the bar moves down by 25.
  const QRect caretRect = sender->inputMethodQuery(Qt::ImCursorRectangle).toRect();
  const int caretY = sender->mapToGlobal(caretRect.topLeft()).y();
  QWidget* viewport = scroll->viewport();
  const int top = viewport->mapToGlobal(QPoint(0, 0)).y();
  const int bottom = top + viewport->height();
  QScrollBar* bar = scroll->verticalScrollBar();
  if (caretY + 30 > bottom)
    bar->setValue(bar->value() + (caretY + 30 - bottom) + 5);
  else if (caretY < top)
    bar->setValue(-16);  // clamped to the top
}

void TWKCustomBand::WatchKeys(QWidget* field) {
  if (field) field->installEventFilter(this);
}

bool TWKCustomBand::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    int key = keyEvent->key();
    BandKeyDown(watched, key, keyEvent->modifiers());
    // Returning true keeps a consumed key from the field itself.
    if (key == 0) return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TWKCustomBand::keyPressEvent(QKeyEvent* event) {
  int key = event->key();
  BandKeyDown(this, key, event->modifiers());
  if (key == 0)
    event->accept();
  else
    QWidget::keyPressEvent(event);
}

// Cuts the band where the page body ends: with a body of 1000, a band at 900 that is 150 high
// shrinks to 100. Bands aligned to the bottom are neither cut nor reported.
void TWKCustomBand::CheckHeight() {
  if (Align == TWKBandAlign::Bottom) return;
  if (pageSizes_) {
    const int body = pageSizes_->BodyHeight();
    if (y() + height() > body) resize(width(), std::max(0, body - y()));
  }
  if (OnReSizeHeight) OnReSizeHeight(this);
}

double TWKCustomBand::ScaleFactor() const {
  return pageSizes_ ? double(pageSizes_->Zoom) / kBaseZoom : 1.0;
}

// The flag keeps a resizeEvent raised by this resize from deriving the units back from rounded
// pixels. At a factor of 1.5, 25 units become 38 pixels, which would read back as 25.33.
void TWKCustomBand::SetUnitHeight(double units) {
  unitHeight_ = units;
  scaling_ = true;
  resize(width(), Round(units * ScaleFactor()));
  scaling_ = false;
}

void TWKCustomBand::PlaceChild(QWidget* child, const QRectF& units,
                               const std::optional<QFont>& font) {
  if (!child) return;
  // Placing a child again moves it and keeps its font.
  std::optional<QFont> kept = font;
  for (auto it = placed_.begin(); it != placed_.end(); ++it) {
    if (it->widget != child) continue;
    if (!kept) kept = it->font;
    // Erasing invalidates the iterator, so the loop has to end here. The entry is added again
    // below with its new bounds.
    placed_.erase(it);
    break;
  }
  // Stores the unscaled bounds and font. ApplyScale starts from these at each zoom, so rounding
  // does not add up: a 10 point font at 1.5 shows as 15 but stays stored as 10.
  placed_.push_back({child, units, kept});
  const double s = ScaleFactor();
  child->setGeometry(Round(units.left() * s), Round(units.top() * s), Round(units.width() * s),
                     Round(units.height() * s));
  if (kept) {
    QFont scaled = *kept;
    scaled.setPointSizeF(kept->pointSizeF() * s);
    child->setFont(scaled);
  }
}

// Returns the unscaled bounds, or an empty rectangle for a child that was not placed.
QRectF TWKCustomBand::PlacedBounds(const QWidget* child) const {
  for (const Placed& p : placed_)
    if (p.widget == child) return p.units;
  return {};
}

void TWKCustomBand::ApplyScale() {
  const double s = ScaleFactor();
  scaling_ = true;
  resize(width(), Round(unitHeight_ * s));
  scaling_ = false;
  for (const Placed& p : placed_) {
    if (!p.widget) continue;
    p.widget->setGeometry(Round(p.units.left() * s), Round(p.units.top() * s),
                          Round(p.units.width() * s), Round(p.units.height() * s));
    if (p.font) {
      QFont scaled = *p.font;
      scaled.setPointSizeF(p.font->pointSizeF() * s);
      p.widget->setFont(scaled);
    }
  }
}

// With keepTop the page keeps its stored top and only the height is updated.
void TWKCustomBand::StoreGeometry(bool keepTop) {
  TWKBandPage* page = Page();
  if (!page) return;
  if (!keepTop) page->InsertTop = y();
  page->InsertHeight = height();
}

void TWKCustomBand::InsertIntoPage(int selbst) {
  TWKBandPage* page = Page();
  if (!page) return;
  // With three bands, an index of 2 inserts before the last one, while 3 is past the end and
  // appends. Bands of existing records are appended, so they have to be created in page order.
  if (selbst == 0 && page->InsertIndex <= page->BandCount() - 1)
    page->InsertBand(page->InsertIndex, this);
  else
    page->AddBand(this);
}

void TWKCustomBand::MarkModified() {
  Changed = Modified = true;
}

void TWKCustomBand::RemoveFromPage() {
  if (TWKBandPage* page = Page()) page->RemoveBand(this);
}

void TWKCustomBand::ShowProjectSearch() {
  const TWKEditorBandSet* set = BandSet();
  if (set && set->Bands.ShowProjectCopySearch) set->Bands.ShowProjectCopySearch(this);
}

void TWKCustomBand::BandChanged() {
  if (Changed && OnBandChanged) OnBandChanged(this);
}

void TWKCustomBand::DrawSelectionFrame() {
  frameShown_ = true;
  update();
}

void TWKCustomBand::EraseSelectionFrame() {
  frameShown_ = false;
  update();
}

void TWKCustomBand::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  // Selected alone is enough to show the frame, so it disappears only when both flags are off.
  if (!frameShown_ && !Selected) return;
  QPainter painter(this);
  painter.setPen(QPen(Qt::gray, 1, Qt::DashLine));
  const int w = width();
  const int h = height();
  // The first point is repeated to close the line. The right side stays 4 pixels inside the band.
  const QPoint frame[] = {{2, 0}, {w - 4, 0}, {w - 4, h - 1}, {2, h - 1}, {2, 0}};
  painter.drawPolyline(frame, 5);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRect(QPoint(w - kGrip, h - kGrip), QPoint(w, h)));
}

void TWKCustomBand::mousePressEvent(QMouseEvent* event) {
  QWidget::mousePressEvent(event);
  if (event->button() != Qt::LeftButton) return;
  const QPoint at = event->position().toPoint();
  const int w = width();
  const int h = height();
  // The bounds are strict: in a band of 200 by 100, x from 196 to 199 and y from 96 to 99 hit the
  // grip.
  if (at.x() > w - kGrip && at.x() < w && at.y() > h - kGrip && at.y() < h) {
    setCursor(Qt::SplitVCursor);
    resizing_ = true;
    dragStartHeight_ = h;
    dragStartY_ = at.y();
  }
}

void TWKCustomBand::mouseMoveEvent(QMouseEvent* event) {
  QWidget::mouseMoveEvent(event);
  if (!resizing_) return;
  EraseSelectionFrame();
  // The pointer's offset from the press is added to the starting height: pressed at 97 in a band
  // 100 high and moved to 120, the band becomes 123 high. A drag above the band stops at 0.
  resize(width(), std::max(0, event->position().toPoint().y() + dragStartHeight_ - dragStartY_));
  Changed = true;
  DrawSelectionFrame();
}

void TWKCustomBand::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && resizing_) {
    resizing_ = false;
    unsetCursor();
  }
}

void TWKCustomBand::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A change of width alone needs neither a new cut nor new units.
  if (event->oldSize().height() == height()) return;
  // Runs before the units are derived, so they come from the height after the cut. A cut resizes
  // the band again; the height then fits, which ends the recursion.
  CheckHeight();
  // A height given by hand or by a cut holds at every zoom.
  if (!scaling_) unitHeight_ = height() / ScaleFactor();
}

}  // namespace editor
