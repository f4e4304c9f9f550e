/*
 * Shows one page of a keyed file's records as list lines and moves through the file by fetching
 * pages, so the view never holds more than the page. The inner list and the scroll bar pass their
 * events to the list box, which turns them into a step of pager_, copies the pager's rows into the
 * model, selects a line and reports the record through OnClick. Marks are kept as record
 * positions, so they outlast a change of page; they must be collected before the rows change and
 * shown again afterwards. In the search variant a timer and a progress bar replace the scroll bar,
 * and a reader thread appends the lines it finds. Exceptions from file access are caught in the
 * event handlers and shown as messages.
 */
#include "BTR_ListBox.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QItemSelection>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "GetFir_Para.h"
#include "MessageService.h"
#include "RecordListModel.h"
#include "TabStopDelegate.h"

namespace {

constexpr int kScrollBarWidth = 16;
constexpr int kProgressHeight = 7;
// Milliseconds between two looks at a changed search text, so that quick typing leads to one
// search and not to one for each character.
constexpr int kSearchInterval = 1000;
// Limits the start key and also the text of a line formatted anew after a choice.
constexpr int kMaxStartKey = 128;
constexpr int kMaxKeyPart = 15;  // a line's key ends with a tab within its first 15 characters

QString Caption() {
  return QGuiApplication::applicationDisplayName();
}

}  // namespace

// ---------------------------------------------------------------- bound controls

TBoundAccess::~TBoundAccess() {
  // The access keeps a link to this object, which must not outlive it.
  if (access_) access_->DetachLink(this);
}

// Moves the link from the old access to the new one. The same access again is ignored, so it is
// not linked twice; null only detaches.
void TBoundAccess::Set(TVAccess* access) {
  if (access == access_) return;
  if (access_) access_->DetachLink(this);
  access_ = access;
  if (access_) access_->AttachLink(this);
}

// ---------------------------------------------------------------- inner list and scroll bar

TBTRInnerList::TBTRInnerList(TBTR_ListBox* owner) : QListView(owner), owner_(owner) {
  // The rows share one height, which lets the view skip measuring each line and lets the owner
  // work out the rows per page by division.
  setUniformItemSizes(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The view's own bar could only scroll within the loaded page; TListScrollBar stands for the
  // whole file.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setFocusPolicy(Qt::StrongFocus);
  setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DropOnly);
  // The view must not scroll by itself while the mouse is dragged, because dragging past the edge
  // turns the page in ListMouseMove.
  setAutoScroll(false);
}

// The base class is not called here: its cursor keys stop at the ends of the page, where the owner
// has to fetch more. The owner hands other keys back through DefaultKeyPress.
void TBTRInnerList::keyPressEvent(QKeyEvent* event) {
  owner_->ListKeyPress(event);
}

void TBTRInnerList::keyReleaseEvent(QKeyEvent* event) {
  int key = event->key();
  if (owner_->OnKeyUp) owner_->OnKeyUp(this, key, event->modifiers());
  QListView::keyReleaseEvent(event);
}

void TBTRInnerList::mousePressEvent(QMouseEvent* event) {
  owner_->ListMousePress(event);
}

void TBTRInnerList::mouseMoveEvent(QMouseEvent* event) {
  owner_->ListMouseMove(event);
}

void TBTRInnerList::mouseReleaseEvent(QMouseEvent* event) {
  owner_->ListMouseRelease(event);
}

void TBTRInnerList::mouseDoubleClickEvent(QMouseEvent* event) {
  owner_->ListDoubleClick(event);
}

void TBTRInnerList::focusInEvent(QFocusEvent* event) {
  QListView::focusInEvent(event);
  owner_->ListFocusIn();
}

void TBTRInnerList::focusOutEvent(QFocusEvent* event) {
  QListView::focusOutEvent(event);
  owner_->ListFocusOut();
}

// Qt sends the moves and the drop only if the enter event was accepted, so both events are decided
// by the same test.
void TBTRInnerList::dragEnterEvent(QDragEnterEvent* event) {
  dragMoveEvent(event);
}

void TBTRInnerList::dragMoveEvent(QDragMoveEvent* event) {
  // Drops come from list boxes only.
  bool accept = qobject_cast<QListView*>(event->source()) != nullptr;
  if (accept && owner_->OnDragOver)
    owner_->OnDragOver(*owner_, event->source(), event->position().toPoint(), accept);
  if (accept)
    event->acceptProposedAction();
  else
    event->ignore();
}

void TBTRInnerList::dropEvent(QDropEvent* event) {
  // A drag from another application has no source widget; the cast then gives null and the drop is
  // refused.
  if (!qobject_cast<QListView*>(event->source())) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  if (owner_->OnDragDrop) owner_->OnDragDrop(*owner_, event->source(), event->position().toPoint());
}

void TBTRInnerList::startDrag(Qt::DropActions supportedActions) {
  if (owner_->OnStartDrag) owner_->OnStartDrag(*owner_);
  // Runs the whole drag and returns only after the drop or its cancelling, so OnStartDrag and
  // OnEndDrag enclose it.
  QListView::startDrag(supportedActions);
  if (owner_->OnEndDrag) owner_->OnEndDrag(*owner_);
}

void TBTRInnerList::wheelEvent(QWheelEvent* event) {
  // The owner declines the wheel in the search variant, where the found lines are all in the model
  // and the view can scroll them itself.
  if (!owner_->ListWheel(event)) QListView::wheelEvent(event);
}

TListScrollBar::TListScrollBar(TBTR_ListBox* owner, QWidget* list)
    : QScrollBar(Qt::Vertical, owner), owner_(owner), list_(list) {
  // The bar can be reached by the Tab key but does not take the focus on a click, so clicking it
  // leaves the list focused.
  setFocusPolicy(Qt::TabFocus);
}

void TListScrollBar::focusInEvent(QFocusEvent* event) {
  QScrollBar::focusInEvent(event);
  list_->setFocus(event->reason());
}

void TListScrollBar::wheelEvent(QWheelEvent* event) {
  // The slider's own wheel would move the thumb without paging.
  if (!owner_->ListWheel(event)) QScrollBar::wheelEvent(event);
}

// ---------------------------------------------------------------- the list

TBTR_ListBox::TBTR_ListBox(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(1);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, p.color(QPalette::Button));
  setPalette(p);
  // The children do not exist yet. A widget that has not been shown gets its resize event later,
  // so resizeEvent does not run here; for the same reason the constructor lays the children out
  // itself at its end.
  resize(205, 310);

  list_ = new TBTRInnerList(this);
  model_ = new TRecordListModel(this);
  list_->setModel(model_);
  delegate_ = new TTabStopDelegate(list_);
  list_->setItemDelegate(delegate_);
  setFocusProxy(list_);

  scrollBar_ = new TListScrollBar(this, list_);
  scrollBar_->setRange(0, 100);
  scrollBar_->setSingleStep(1);
  scrollBar_->setPageStep(1);
  // actionTriggered comes before the bar takes over its new value, which lets ScrollAction put the
  // thumb back.
  connect(scrollBar_, &QAbstractSlider::actionTriggered, this, &TBTR_ListBox::ScrollAction);
  // Only while the thumb is held does ScrollAction accept a slider move as a wish to page.
  connect(scrollBar_, &QAbstractSlider::sliderPressed, this, [this] { tracking_ = true; });
  connect(scrollBar_, &QAbstractSlider::sliderReleased, this, [this] { tracking_ = false; });

  // Looks at OnGetText at each call, so the handler may be assigned or changed after construction.
  pager_.OnGetText = [this](QString& text, const QString& ident) {
    if (OnGetText) OnGetText(text, ident);
  };
  LayOutChildren();
  // The first count is rounded to the nearest row, later ones are rounded down.
  UpdateRowsPerPage(true);
}

TBTR_ListBox::~TBTR_ListBox() {
  // The reader must have ended before the members it reports to are destroyed.
  StopReader();
}

void TBTR_ListBox::SetBTR_Access(TVAccess* access) {
  // Null is ignored, so a source once set stays until another replaces it; the same source again
  // keeps the pager as it is.
  if (!access || access == pager_.Source()) return;
  pager_.SetSource(access);
}

void TBTR_ListBox::SetBTR_LTAccess(TVAccess* access) {
  if (access) ltAccess_.Set(access);
}

void TBTR_ListBox::SetBTR_SUB_Key(TVAccess* access) {
  if (access) subKey_.Set(access);
}

void TBTR_ListBox::SetBTR_SUB_Nr(TVAccess* access) {
  if (access) subNr_.Set(access);
}

void TBTR_ListBox::SetMultiSelect(bool on) {
  multiSelect_ = on;
  list_->setSelectionMode(on ? QAbstractItemView::ExtendedSelection
                             : QAbstractItemView::SingleSelection);
}

bool TBTR_ListBox::DragEnabled() const {
  return list_->dragEnabled();
}

void TBTR_ListBox::SetDragEnabled(bool on) {
  list_->setDragEnabled(on);
  list_->setDragDropMode(on ? QAbstractItemView::DragDrop : QAbstractItemView::DropOnly);
}

void TBTR_ListBox::SetDirection(char direction) {
  // Whatever is not '-' counts as '+', so the pager sees only these two values.
  pager_.State().Direction = direction == '-' ? '-' : '+';
}

QStringList TBTR_ListBox::Lines() const {
  return model_->Lines();
}

int TBTR_ListBox::CurrentLine() const {
  const QModelIndex index = list_->currentIndex();
  return index.isValid() ? index.row() : -1;
}

// Gives -1 for an empty list; callers that need a valid line raise the result to 0.
int TBTR_ListBox::LastLine() const {
  return model_->rowCount() - 1;
}

void TBTR_ListBox::SetFocus() {
  list_->setFocus();
}

void TBTR_ListBox::Clear() {
  model_->Clear();
}

// The event handlers end here on failure, since an exception must not travel through Qt's event
// loop. The text is read as UTF-8.
void TBTR_ListBox::ReportError(const std::exception& e) {
  CurrentMessageService().Show(MessageKind::Error, Caption(), QString::fromUtf8(e.what()));
}

const TFirmSettings& TBTR_ListBox::FirmOf() const {
  // Stands in while Firm is null, so callers always get a valid reference; being static, it
  // outlives the call.
  static const TFirmSettings none;
  return Firm ? *Firm : none;
}

// Called from ReloadPage only, so a changed firm setting takes effect with the next full load, not
// while paging.
void TBTR_ListBox::SyncSettings() {
  pager_.State().AnredeAsName = FirmOf().Anschrift_1_2 == 1;
}

// ---------------------------------------------------------------- showing

void TBTR_ListBox::ShowList(char filter, const QString& startKey, int16_t variant) {
  try {
    // A null scrollBar_ is the sign of the search mode. Both tests run only on a real change of
    // mode, so repeated calls in the same variant build nothing anew.
    if (variant == kSearchVariant && scrollBar_) EnterSearchMode();
    if (variant != kSearchVariant && !scrollBar_) LeaveSearchMode();
    TListKindState& state = pager_.State();
    state.Filter = filter;
    state.Variant = variant;
    // Cut before the comparison: a key of 130 characters would otherwise differ from its stored
    // 128 and count as changed on every call.
    const QString key = startKey.left(kMaxStartKey);
    if (key != state.StartKey) {
      state.StartKey = key;
      // Only marks the search as due; the timer starts it. The same text again starts no second
      // search.
      if (variant == kSearchVariant) pending_ = true;
    }
    // Listing backwards from an empty key would begin before the first record, so the far end
    // takes its place.
    if (state.StartKey.isEmpty() && state.Direction == '-') state.StartKey = FarListKey();
    ReloadPage();
  } catch (const std::exception& e) {
    ReportError(e);
  }
}

void TBTR_ListBox::Reload() {
  try {
    ReloadPage();
  } catch (const std::exception& e) {
    ReportError(e);
  }
}

// Loads the page from the start key on and selects its first line. It does not raise OnClick; that
// comes with the first key, click or other step. Exceptions pass to the caller.
void TBTR_ListBox::ReloadPage() {
  const TListKindState& state = pager_.State();
  delegate_->SetTabStops(TRecordListKind::TabStops(state.Kind, state.Variant));
  list_->viewport()->update();
  // Forgets the last reported record, so the same one is reported again after a reload.
  lastReported_.reset();
  TVAccess* access = pager_.Source();
  if (!access) return;
  SyncSettings();
  // The search variant is no key of its own; the file is set to key 0 for it.
  const int16_t key = state.Variant == kSearchVariant ? 0 : state.Variant;
  try {
    access->SetIndexNumber(key);
  } catch (const EVAccessError&) {
    // A variant that is no key of the file lists nothing; the control keeps its key.
  }
  // In the search variant the lines come from the reader, so there is no page to load.
  if (state.Variant == kSearchVariant) {
    model_->Clear();
    return;
  }
  pager_.ShowFromStartKey();
  RefreshModel();
  if (!pager_.Rows().empty()) {
    // Reads the record of the first line, so that the access stands on the same record as the
    // selection.
    access->SetPosition(pager_.Rows().front().Position);
    access->GetDirect();
  }
  curLine_ = 0;
  SelectLine(0);
}

void TBTR_ListBox::ResetStartKey() {
  // The start depends on the direction: empty for '+', the far end for '-'.
  pager_.State().StartKey = pager_.State().Direction == '-' ? FarListKey() : QString();
  Reload();
}

void TBTR_ListBox::RefreshModel() {
  // The lines of a search belong to the reader; the pager's rows would overwrite them.
  if (Variant() == kSearchVariant) return;
  QStringList lines;
  lines.reserve(qsizetype(pager_.Rows().size()));
  for (const TListRow& row : pager_.Rows()) lines << row.Text;
  model_->SetLines(lines);
}

void TBTR_ListBox::SelectLine(int line) {
  if (model_->rowCount() == 0) return;
  curLine_ = std::clamp(line, 0, LastLine());
  if (multiSelect_) {
    // Selecting the line here would clear the other marks, so with multiple selection only the
    // marks are drawn and the current line moved.
    ShowMarks();
  } else {
    list_->selectionModel()->setCurrentIndex(model_->index(curLine_),
                                             QItemSelectionModel::ClearAndSelect);
  }
}

// ---------------------------------------------------------------- marks

void TBTR_ListBox::CollectMarks() {
  if (!multiSelect_ || Variant() == kSearchVariant) return;
  const std::vector<TListRow>& rows = pager_.Rows();
  // Lines and rows are paired by index, so the shorter of the two sets the limit.
  const int lines = std::min<int>(model_->rowCount(), int(rows.size()));
  for (int i = 0; i < lines; ++i) {
    const uint32_t position = rows[size_t(i)].Position;
    const auto at = std::find(marks_.begin(), marks_.end(), position);
    if (list_->selectionModel()->isSelected(model_->index(i))) {
      if (at == marks_.end()) marks_.push_back(position);
    } else if (at != marks_.end()) {
      marks_.erase(at);
    }
  }
  selCount_ = int(marks_.size());
  if (selCount_ > kMaxMarks) {
    CurrentMessageService().Show(
        MessageKind::Information, Caption(),
        QStringLiteral("Maximale Anzahl der gekennzeichneten Einträge = ") +
            QString::number(kMaxMarks));
    selCount_ = kMaxMarks;
  }
  // The array has a fixed size; filling it with 0 first removes positions left from a longer set.
  // The copy takes the marks in the order they were made.
  selPositions_.fill(0);
  std::copy_n(marks_.begin(), selCount_, selPositions_.begin());
}

// The reverse of CollectMarks: selects the rows of the page whose positions are in marks_. It must
// run after new lines are set, or the next collecting would drop their marks as deselected.
void TBTR_ListBox::ShowMarks() {
  if (!multiSelect_) return;
  QItemSelection selection;
  const std::vector<TListRow>& rows = pager_.Rows();
  const int lines = std::min<int>(model_->rowCount(), int(rows.size()));
  for (int i = 0; i < lines; ++i)
    if (std::find(marks_.begin(), marks_.end(), rows[size_t(i)].Position) != marks_.end())
      selection.select(model_->index(i), model_->index(i));
  list_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  // NoUpdate moves the current line without touching the selection just made.
  if (model_->rowCount() > 0)
    list_->selectionModel()->setCurrentIndex(model_->index(std::clamp(curLine_, 0, LastLine())),
                                             QItemSelectionModel::NoUpdate);
}

// ---------------------------------------------------------------- the current row

void TBTR_ListBox::TakeCurrentRow() {
  const int line = CurrentLine();
  if (line < 0) return;
  curLine_ = line;
  TVAccess* access = pager_.Source();
  if (Variant() == kSearchVariant) {
    // A search line carries no position, so the record is looked up by the key in its text. If
    // that fails, selPosition_ keeps its former value.
    LocateFromText(line);
  } else {
    if (line >= int(pager_.Rows().size())) return;
    selPosition_ = pager_.Rows()[size_t(line)].Position;
    if (autoRead_ && access) {
      access->SetPosition(selPosition_);
      access->GetDirect();
    }
  }
  const bool changed = !lastReported_ || *lastReported_ != selPosition_;
  // Stored before OnClick, and the call comes last, because the handler may step through the list
  // again or delete it.
  lastReported_ = selPosition_;
  if (changed && OnClick) OnClick(*this);
}

void TBTR_ListBox::ChooseRow() {
  const int line = CurrentLine();
  if (Variant() == kSearchVariant) {
    LocateFromText(line);
  } else {
    if (line < 0 || line >= int(pager_.Rows().size())) return;
    // A line can be current without being selected; with single selection such a line is not a
    // choice.
    if (!multiSelect_ && !list_->selectionModel()->isSelected(model_->index(line))) return;
    selPosition_ = pager_.Rows()[size_t(line)].Position;
  }
  dragArmed_ = false;
  anchorTaken_ = false;
  // The press that follows a choice must not start paging by drag; ListMousePress uses the flag
  // up.
  justChosen_ = true;
  QPointer<TBTR_ListBox> self(this);
  if (OnDblClick) OnDblClick(*this);
  if (!self) return;
  // A record the handler changed shows its new values.
  TVAccess* access = pager_.Source();
  // Formats the record the access now stands on and replaces just this line, so the page need not
  // be read again. Without an OnGetText handler, or with multiple selection, the line keeps its
  // text.
  if (OnGetText && Variant() < kSearchVariant && !multiSelect_ && access && line >= 0) {
    TListRow row = TRecordListKind::FormatRow(*access, pager_.State());
    OnGetText(row.Text, row.Ident);
    row.Text.truncate(kMaxStartKey);
    model_->SetLine(line, row.Text);
  }
}

// Finds the record of a search line by the key before its first tab. From "4711", a tab and a
// name, the tab is at index 4 and the key is 4711. It changes the access's field and index as well
// as its record.
void TBTR_ListBox::LocateFromText(int line) {
  // Taking a line ends the search: no new one is due and a running reader is asked to stop.
  pending_ = false;
  if (reader_) reader_->RequestTerminate();
  if (line < 0 || line >= model_->rowCount()) return;
  const QString text = model_->Lines()[line];
  const int tab = int(text.indexOf(u'\t'));
  // Accepts a tab at index 0 to 14; a line without one or with a later one has no key to look up.
  if (tab < 0 || tab >= kMaxKeyPart) return;
  const char kind = ListKind();
  // Only the lists 'M' and 'S' have a key field here; for other kinds nothing is looked up.
  const char* field = kind == 'M' ? "M_Konto" : kind == 'S' ? "L_Konto" : nullptr;
  TVAccess* access = pager_.Source();
  if (!field || !access) return;
  access->SetFieldValue(field, text.left(tab).toStdString());
  access->SetIndexNumber(0);
  if (access->GetEqual() == 0) selPosition_ = access->Position();
}

// ---------------------------------------------------------------- paging

void TBTR_ListBox::Page(const std::function<void()>& step, int line) {
  // The marks of the page are kept before its lines change.
  CollectMarks();
  // The search variant has no pages, so a step is skipped there and only the line moves.
  if (step && Variant() != kSearchVariant) {
    step();
    RefreshModel();
  }
  // Worked out after the refill, since the new page may have fewer lines. An empty page gives -1,
  // which the next statement raises to 0.
  curLine_ = line < 0 ? LastLine() : std::min(line, LastLine());
  curLine_ = std::max(curLine_, 0);
  AfterStep();
}

void TBTR_ListBox::Move(TPageMove move, int line, int last, int rows) {
  // A line or page beyond the page's ends scrolls the file; within the page only the line moves.
  switch (move) {
    case TPageMove::LineBack:
      if (line == 0)
        Page([&] { pager_.ScrollBack(1); }, 0);
      else
        Page({}, line - 1);
      break;
    case TPageMove::LineForward:
      if (line >= last)
        Page([&] { pager_.ScrollForward(1); }, -1);
      else
        Page({}, line + 1);
      break;
    case TPageMove::PageBack:
      // One row less than a page, so a line stays in view as a link: with 18 rows the page moves
      // by 17 and the former top line becomes the bottom one. From inside the page the first press
      // only goes to its top.
      if (line == 0)
        Page([&] { pager_.ScrollBack(rows - 1); }, 0);
      else
        Page({}, 0);
      break;
    case TPageMove::PageForward:
      if (line >= last)
        Page([&] { pager_.ScrollForward(rows - 1); }, -1);
      else
        Page({}, -1);
      break;
    case TPageMove::FirstPage:
      Page([&] { pager_.Home(); }, 0);
      break;
    case TPageMove::LastPage:
      Page([&] { pager_.LastPage(); }, -1);
      break;
  }
}

void TBTR_ListBox::AfterStep() {
  // The lines may be new: their marks are shown first, so that collecting keeps them.
  if (multiSelect_) {
    ShowMarks();
    CollectMarks();
  } else {
    SelectLine(curLine_);
  }
  // Makes TakeCurrentRow report even if the record is the same, for example after Up on the first
  // record of the file.
  lastReported_.reset();
  TakeCurrentRow();
}

void TBTR_ListBox::RaiseKeyDown(QWidget* sender, QKeyEvent* event) {
  int key = event->key();
  if (OnKeyDown) OnKeyDown(sender, key, event->modifiers());
}

void TBTR_ListBox::ListKeyPress(QKeyEvent* event) {
  // A handler raised on the way may close the form and this list with it.
  QPointer<TBTR_ListBox> self(this);
  try {
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      ChooseRow();
      return;
    }
    // These keys are meant for the form, so the list does nothing with them itself and names the
    // list box, not the inner list, as sender.
    if (key == Qt::Key_Escape || key == Qt::Key_F4 ||
        ((mods & Qt::AltModifier) && (key == Qt::Key_Left || key == Qt::Key_Right))) {
      RaiseKeyDown(this, event);
      return;
    }
    const int rows = RowsPerPage();
    const int line = std::max(CurrentLine(), 0);
    const int last = LastLine();
    switch (key) {
      case Qt::Key_PageUp:
        Move(TPageMove::PageBack, line, last, rows);
        break;
      case Qt::Key_PageDown:
        Move(TPageMove::PageForward, line, last, rows);
        break;
      case Qt::Key_End:
        Move(TPageMove::LastPage, line, last, rows);
        break;
      case Qt::Key_Home:
        Move(TPageMove::FirstPage, line, last, rows);
        break;
      case Qt::Key_Up:
        Move(TPageMove::LineBack, line, last, rows);
        break;
      case Qt::Key_Down:
        Move(TPageMove::LineForward, line, last, rows);
        break;
      case Qt::Key_F2:
        // Moves nothing, but takes the current row once more: it is read again and reported
        // through OnClick.
        Page({}, line);
        break;
      default: {
        if (!event->text().isEmpty() && OnKeyPress) {
          QString text = event->text();
          OnKeyPress(list_, text);
          // A handler that empties the text has used up the key, so the view does not see it.
          if (text.isEmpty()) return;
        }
        // The view may move the current line by itself, for instance when a letter is typed; a row
        // is taken only if that happened.
        const int before = CurrentLine();
        list_->DefaultKeyPress(event);
        if (CurrentLine() != before) TakeCurrentRow();
        // Keys that end up here do not raise OnKeyDown; after the switch it follows only for the
        // movement keys and F2.
        return;
      }
    }
    if (self) RaiseKeyDown(list_, event);
  } catch (const std::exception& e) {
    ReportError(e);
  }
}

void TBTR_ListBox::ListMousePress(QMouseEvent* event) {
  try {
    const bool chosen = justChosen_;
    justChosen_ = false;
    // Leaves out modifiers such as that of the keypad, which must not turn a plain click into an
    // extended one.
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
    // Extending the selection only updates the marks; neither OnClick nor OnMouseDown is raised
    // for it.
    if (multiSelect_ && mods) {
      list_->DefaultMousePress(event);
      CollectMarks();
      return;
    }
    if (multiSelect_) {
      // A plain click begins a new set of marks.
      list_->clearSelection();
      marks_.clear();
      CollectMarks();
    }
    list_->DefaultMousePress(event);
    const int line = CurrentLine();
    // Paging by drag starts only from the first or last line, and not with a press that follows a
    // choice.
    if (event->button() == Qt::LeftButton && !mods && !chosen && line >= 0 &&
        (line == 0 || line == LastLine())) {
      dragArmed_ = true;
      anchorTaken_ = false;
    }
    QPointer<TBTR_ListBox> self(this);
    TakeCurrentRow();
    if (self && OnMouseDown)
      OnMouseDown(*this, event->button(), event->modifiers(), event->position().toPoint());
  } catch (const std::exception& e) {
    ReportError(e);
  }
}

void TBTR_ListBox::ListMouseMove(QMouseEvent* event) {
  try {
    list_->DefaultMouseMove(event);
    if (dragArmed_ && (event->buttons() & Qt::LeftButton)) {
      const QPoint pos = event->position().toPoint();
      if (!anchorTaken_) {
        anchor_ = pos;
        anchorTaken_ = true;
      } else {
        const int rows = RowsPerPage();
        const int line = CurrentLine();
        if (line == 0 && pos.y() < anchor_.y())
          Page([&] { pager_.ScrollBack(rows - 1); }, 0);
        else if (line >= 0 && line == LastLine() && pos.y() > anchor_.y())
          Page([&] { pager_.ScrollForward(rows - 1); }, -1);
      }
    }
    if (OnMouseMove)
      OnMouseMove(*this, event->button(), event->modifiers(), event->position().toPoint());
  } catch (const std::exception& e) {
    ReportError(e);
  }
}

void TBTR_ListBox::ListMouseRelease(QMouseEvent* event) {
  try {
    list_->DefaultMouseRelease(event);
    dragArmed_ = false;
    anchorTaken_ = false;
    if (multiSelect_) {
      // The drag may have changed several rows; they are collected first, so that showing the
      // marks does not undo them.
      CollectMarks();
      ShowMarks();
    }
    if (OnMouseUp)
      OnMouseUp(*this, event->button(), event->modifiers(), event->position().toPoint());
  } catch (const std::exception& e) {
    ReportError(e);
  }
}

void TBTR_ListBox::ListDoubleClick(QMouseEvent* event) {
  try {
    if (event->button() == Qt::LeftButton) ChooseRow();
  } catch (const std::exception& e) {
    ReportError(e);
  }
}

void TBTR_ListBox::ListFocusIn() {
  try {
    // The number of records may have changed while the focus was elsewhere, so the bar's range is
    // renewed on return.
    ResetScrollBar();
  } catch (const std::exception& e) {
    ReportError(e);
  }
  if (OnEnter) OnEnter(*this);
}

void TBTR_ListBox::ListFocusOut() {
  if (OnExit) OnExit(*this);
}

bool TBTR_ListBox::ListWheel(QWheelEvent* event) {
  if (Variant() == kSearchVariant) return false;
  event->accept();
  try {
    // A notch (120) scrolls wheelScrollLines lines; the finer steps of smooth wheels add up.
    const int perNotch = std::max(QApplication::wheelScrollLines(), 1);
    // With 3 lines per notch, a turn of 120 gives 360 and so 3 lines. A fine step of 30 gives 90,
    // which is no line yet; the next makes 180, one line with 60 left over.
    const int turn = event->angleDelta().y() * perNotch;
    if (turn == 0) return true;
    // A rest from the other direction would delay the first line after turning round, so it is
    // dropped.
    if ((turn > 0) != (wheelRest_ > 0)) wheelRest_ = 0;
    wheelRest_ += turn;
    const int lines = wheelRest_ / 120;
    wheelRest_ -= lines * 120;
    if (lines == 0) return true;
    // The page moves, not the current record: it stays current while it is on the page, else
    // the line at the edge it left by is.
    const int line = CurrentLine();
    const std::vector<TListRow>& rows = pager_.Rows();
    const uint32_t current = line >= 0 && line < int(rows.size()) ? rows[size_t(line)].Position : 0;
    // Must come before the pager moves, while lines and rows still belong together.
    CollectMarks();
    if (lines > 0)
      pager_.ScrollBack(lines);
    else
      pager_.ScrollForward(-lines);
    RefreshModel();
    const auto at = std::find_if(pager_.Rows().begin(), pager_.Rows().end(),
                                 [&](const TListRow& row) { return row.Position == current; });
    if (current != 0 && at != pager_.Rows().end())
      curLine_ = int(at - pager_.Rows().begin());
    else
      curLine_ = lines > 0 ? LastLine() : 0;
    curLine_ = std::max(curLine_, 0);
    AfterStep();
  } catch (const std::exception& e) {
    ReportError(e);
  }
  // Also true after an error, so that the view does not scroll the page on top of it.
  return true;
}

void TBTR_ListBox::ResetScrollBar() {
  if (!scrollBar_) return;
  // The changes below set up the bar and must not be taken for actions of the user.
  const QSignalBlocker block(scrollBar_);
  scrollBar_->setMinimum(0);
  const int32_t count = pager_.Source() ? pager_.RecordCount() : -1;
  // A negative count means there is none to be had; the bar then keeps its former maximum.
  if (count >= 0) scrollBar_->setMaximum(count);
  scrollBar_->setValue(0);
  scrollBar_->setSingleStep(1);
  scrollBar_->setPageStep(std::max(RowsPerPage() - 1, 0));
}

void TBTR_ListBox::ScrollAction(int action) {
  try {
    const int rows = RowsPerPage();
    const int line = std::max(CurrentLine(), 0);
    const int last = LastLine();
    if (action == QAbstractSlider::SliderMove) {
      // While dragging, sliderPosition is already the new place and value still the old one.
      const int p = scrollBar_->sliderPosition();
      if (!tracking_ || scrollBar_->maximum() <= 0) return;
      // The top is the kind's first page, which need not begin the file.
      if (p == 0) {
        Page([&] { pager_.Home(); }, 0);
        return;
      }
      // The place in the file in ten-thousandths: position 250 of 1000 gives 2500. The selected
      // line keeps its place on the page.
      const int share = int(std::trunc(double(p) / scrollBar_->maximum() * 10000));
      Page([&] { pager_.FillFromShare(share); }, curLine_);
      return;
    }
    // The thumb stays where it is; only dragging it moves it.
    scrollBar_->setSliderPosition(scrollBar_->value());
    switch (action) {
      case QAbstractSlider::SliderSingleStepSub:
        Move(TPageMove::LineBack, line, last, rows);
        break;
      case QAbstractSlider::SliderSingleStepAdd:
        Move(TPageMove::LineForward, line, last, rows);
        break;
      case QAbstractSlider::SliderPageStepSub:
        Move(TPageMove::PageBack, line, last, rows);
        break;
      case QAbstractSlider::SliderPageStepAdd:
        Move(TPageMove::PageForward, line, last, rows);
        break;
      case QAbstractSlider::SliderToMinimum:
        Move(TPageMove::FirstPage, line, last, rows);
        break;
      case QAbstractSlider::SliderToMaximum:
        Move(TPageMove::LastPage, line, last, rows);
        break;
      default:
        break;
    }
  } catch (const std::exception& e) {
    ReportError(e);
  }
}

// ---------------------------------------------------------------- layout

void TBTR_ListBox::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  LayOutChildren();
  UpdateRowsPerPage(false);
  const int16_t variant = Variant();
  if (RowsPerPage() > 0 && pager_.Source() && variant >= 0 && variant != kSearchVariant) {
    try {
      // Marks are collected under the old rows; a taller or shorter list then gets its page filled
      // again. The line is selected without raising OnClick.
      CollectMarks();
      pager_.Refill();
      RefreshModel();
      SelectLine(curLine_);
    } catch (const std::exception& e) {
      ReportError(e);
    }
  }
}

void TBTR_ListBox::LayOutChildren() {
  const QRect r = contentsRect();
  if (scrollBar_) {
    // The bar takes 16 pixels and a gap 1: with 203 pixels inside the frame the list gets 186 and
    // the bar starts at 187. A very narrow frame gives 0, not a negative width.
    list_->setGeometry(r.x(), r.y(), std::max(r.width() - kScrollBarWidth - 1, 0), r.height());
    scrollBar_->setGeometry(r.x() + r.width() - kScrollBarWidth, r.y(), kScrollBarWidth,
                            r.height());
  } else {
    // In the search mode the list has the full width, and the progress bar takes the lowest 7
    // pixels.
    const int listHeight = std::max(r.height() - kProgressHeight, 0);
    list_->setGeometry(r.x(), r.y(), r.width(), listHeight);
    if (progress_) progress_->setGeometry(r.x(), r.y() + listHeight, r.width(), kProgressHeight);
  }
}

// Divides the height inside the list's frame by the row height. 300 pixels with rows of 16 are
// 18.75: rounded to the nearest that is 19 rows, otherwise 18, so that no row is cut off.
void TBTR_ListBox::UpdateRowsPerPage(bool nearest) {
  const int height = std::max(list_->height() - 2 * list_->frameWidth(), 0);
  const double rows = double(height) / TTabStopDelegate::RowHeight(list_->font());
  pager_.SetRowsPerPage(nearest ? int(std::lround(rows)) : int(rows));
}

// ---------------------------------------------------------------- search mode

void TBTR_ListBox::EnterSearchMode() {
  // The pointer is cleared at once, because null is what other methods take as the sign of the
  // search mode. A drag on the old bar ends with it.
  delete scrollBar_;
  scrollBar_ = nullptr;
  tracking_ = false;
  progress_ = new QProgressBar(this);
  progress_->setRange(0, 100);
  progress_->setTextVisible(false);
  progress_->setValue(0);
  progress_->show();
  timer_ = new QTimer(this);
  timer_->setObjectName(QStringLiteral("Timer1"));
  timer_->setInterval(kSearchInterval);
  connect(timer_, &QTimer::timeout, this, &TBTR_ListBox::Timer1Timer);
  timer_->start();
  model_->Clear();
  LayOutChildren();
}

void TBTR_ListBox::LeaveSearchMode() {
  pending_ = false;
  // The reader is only asked to stop, not waited for; lines it still sends are dropped, since the
  // variant is no longer that of the search.
  if (reader_) reader_->RequestTerminate();
  delete timer_;
  timer_ = nullptr;
  delete progress_;
  progress_ = nullptr;
  scrollBar_ = new TListScrollBar(this, list_);
  scrollBar_->setRange(0, 100);
  scrollBar_->setSingleStep(1);
  scrollBar_->setPageStep(1);
  connect(scrollBar_, &QAbstractSlider::actionTriggered, this, &TBTR_ListBox::ScrollAction);
  connect(scrollBar_, &QAbstractSlider::sliderPressed, this, [this] { tracking_ = true; });
  connect(scrollBar_, &QAbstractSlider::sliderReleased, this, [this] { tracking_ = false; });
  scrollBar_->show();
  model_->Clear();
  LayOutChildren();
  // The list has gained the progress strip's height, so its rows are counted again before the page
  // is loaded.
  UpdateRowsPerPage(false);
}

// Starts the search that ShowList has marked as due. While an earlier reader is still ending,
// pending_ stays set, so the wish is not lost.
void TBTR_ListBox::Timer1Timer() {
  if (Variant() != kSearchVariant || !pending_) return;
  // One reader at a time: a running one is asked to end, and a later tick starts the search.
  if (reader_) {
    reader_->RequestTerminate();
    return;
  }
  TListKindState& state = pager_.State();
  state.StartKey = SearchUpper(state.StartKey);
  pending_ = false;
  StartReader();
}

// Gathers what the reader needs into a job and starts it. Sources that are not set stay empty in
// the job. The reader's signals come from its thread and are delivered in this object's thread, so
// the slots may change the model and the widgets.
void TBTR_ListBox::StartReader() {
  TSearchJob job;
  job.Kind = ListKind();
  job.Terms = SplitSearchText(StartKey());
  // Long texts are searched only if their file is set, the list is of kind 'M' or 'S' and the
  // firm's settings ask for it.
  job.WithLongText = ltAccess_.Get() && (job.Kind == 'M' || job.Kind == 'S') && FirmOf().SuchLtx;
  if (TVAccess* a = pager_.Source()) job.Listed = TSearchViewSource::Of(*a);
  if (TVAccess* a = ltAccess_.Get()) job.LongText = TSearchViewSource::Of(*a);
  if (TVAccess* a = subKey_.Get()) job.Keys = TSearchViewSource::Of(*a);
  if (TVAccess* a = subNr_.Get()) job.Hits = TSearchViewSource::Of(*a);
  job.Hooks = readerHooks_;

  auto* reader = new TBTR_Thread(std::move(job), readersRunning_, this);
  // Set before the start: the slots below compare against it and ignore a reader that is no longer
  // the current one.
  reader_ = reader;
  connect(reader, &TBTR_Thread::Cleared, this, [this, reader] {
    // A list that has left the search mode meanwhile keeps its page.
    if (reader != reader_ || Variant() != kSearchVariant) return;
    model_->Clear();
    curLine_ = 0;
  });
  connect(reader, &TBTR_Thread::LineFound, this, [this, reader](const QString& line) {
    if (reader == reader_ && Variant() == kSearchVariant) model_->Append(line);
  });
  connect(reader, &TBTR_Thread::Progress, this, [this, reader](int value) {
    if (reader == reader_ && progress_) progress_->setValue(value);
  });
  connect(reader, &TBTR_Thread::Failed, this, [this, reader](const QString& table, int status) {
    if (reader != reader_) return;
    const QString text =
        status < 0 ? table
                   : QStringLiteral("Suchbaum: Die Datei %1 kann nicht gelesen werden!\nStatus: %2")
                         .arg(table)
                         .arg(status);
    CurrentMessageService().Show(MessageKind::Error, Caption(), text);
  });
  // The reader lets itself go when it has ended; a new one may start from then on.
  connect(reader, &QThread::finished, this, [this, reader] {
    // Frees the place for the next search. The object is deleted later because its own signal is
    // still being handled here.
    if (reader == reader_) reader_ = nullptr;
    reader->deleteLater();
  });
  reader->start();
}

void TBTR_ListBox::StopReader() {
  if (!reader_) return;
  TBTR_Thread* reader = reader_;
  // Cleared before waiting, so that signals still under way no longer match the current reader.
  reader_ = nullptr;
  reader->RequestTerminate();
  // A QThread must not be destroyed while it runs, so the caller blocks here until the reader has
  // ended.
  reader->wait();
  delete reader;
}
