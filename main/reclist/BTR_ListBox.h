// TBTR_ListBox: the virtual record list. A panel that shows one page of records of a data file as
// text rows, reading only as many records as fit into its height from a start key, and paging on
// demand (arrow and page keys, the wheel, its scroll bar, dragging the mouse past the first or
// last row). Which file, key, filter and row layout are used is chosen by ListKind and the variant
// of ShowList (RecordListKinds.h); variant 99 turns it into the result list of the search tree,
// filled by a reader thread (SearchReader.h).
//
// What a caller may rely on:
// - The form binds its record-access controls (BTR_Access and, for the search mode, BTR_LTAccess,
//   BTR_SUB_Key, BTR_SUB_Nr) and keeps them alive while they are bound; a destroyed BTR_Access
//   unbinds itself. The list reads pages through record views of its own (TRecordPager), so the
//   form's control changes only where this header says: ShowList sets its key number to the
//   variant (0 in variant 99) and positions it at the first row's record; with AutoRead every new
//   current row positions it at that row's record; choosing a line in variant 99 reads it by its
//   account. Forms position their own controls with SelPosition.
// - Every row remembers its record's physical position. OnClick is raised when the current
//   record changed since the last report (each list keeps its own last report, forgotten after
//   every reload, key and scroll step); OnDblClick when a row is chosen (Enter, double click).
// - With MultiSelect, marks belong to record positions and survive paging; SelPositions holds the
//   first SelCount (at most 200) of them.
// - In variant 99 at most one reader runs at a time; Reading is true while it runs. The reader
//   hands every line and progress step to the main thread; no widget is touched elsewhere.
// - Failures of the record access end a fill silently (the list shows what it read); errors of
//   the binding (a control of another kind of file) are shown through the message service.
// Main thread only.
#pragma once

#include <QFrame>
#include <QListView>
#include <QScrollBar>
#include <QString>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "RecordPager.h"
#include "SearchReader.h"

class QAbstractListModel;
class QProgressBar;
class QTimer;
class TBTR_ListBox;
class TRecordListModel;
struct TFirmSettings;
class TTabStopDelegate;

// The inner list: it has the focus and all keyboard and mouse input, which it hands to its panel.
class TBTRInnerList : public QListView {
  Q_OBJECT

 public:
  explicit TBTRInnerList(TBTR_ListBox* owner);

  // The events as the view itself handles them (selection, caret).
  void DefaultKeyPress(QKeyEvent* event) { QListView::keyPressEvent(event); }
  void DefaultMousePress(QMouseEvent* event) { QListView::mousePressEvent(event); }
  void DefaultMouseMove(QMouseEvent* event) { QListView::mouseMoveEvent(event); }
  void DefaultMouseRelease(QMouseEvent* event) { QListView::mouseReleaseEvent(event); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void startDrag(Qt::DropActions supportedActions) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  TBTR_ListBox* owner_;
};

// The list's scroll bar; a focus it receives goes on to the inner list, and its wheel pages the
// list as the wheel over the list does.
class TListScrollBar : public QScrollBar {
  Q_OBJECT

 public:
  TListScrollBar(TBTR_ListBox* owner, QWidget* list);

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  TBTR_ListBox* owner_;
  QWidget* list_;
};

// A bound control that unbinds itself when it is destroyed.
class TBoundAccess : private TVAccessLink {
 public:
  TBoundAccess() = default;
  ~TBoundAccess();
  TBoundAccess(const TBoundAccess&) = delete;
  TBoundAccess& operator=(const TBoundAccess&) = delete;
  TVAccess* Get() const { return access_; }
  void Set(TVAccess* access);

 private:
  void RecordChanged(TVAccess&) override {}
  void AccessDestroyed(TVAccess&) override { access_ = nullptr; }
  TVAccess* access_ = nullptr;
};

class TBTR_ListBox : public QFrame {
  Q_OBJECT

 public:
  using TNotifyEvent = std::function<void(TBTR_ListBox& sender)>;
  // Sender is the list panel or, after the paging keys, the inner list; key may be changed.
  using TKeyEvent = std::function<void(QWidget* sender, int& key, Qt::KeyboardModifiers shift)>;
  using TMouseEvent = std::function<void(TBTR_ListBox& sender, Qt::MouseButton button,
                                         Qt::KeyboardModifiers shift, const QPoint& pos)>;
  using TGetTextEvent = std::function<void(QString& text, const QString& ident)>;

  static constexpr int kMaxMarks = 200;
  static constexpr int16_t kSearchVariant = 99;

  explicit TBTR_ListBox(QWidget* parent = nullptr);
  ~TBTR_ListBox() override;

  // The firm settings the list follows (Anschrift_1_2, SuchLtx), set by its maker and outliving
  // the list; nullptr: the settings' defaults.
  const TFirmSettings* Firm = nullptr;

  // ---- The bound controls; nullptr or the control already bound is ignored.
  TVAccess* BTR_Access() const { return pager_.Source(); }
  void SetBTR_Access(TVAccess* access);
  TVAccess* BTR_LTAccess() const { return ltAccess_.Get(); }
  void SetBTR_LTAccess(TVAccess* access);
  TVAccess* BTR_SUB_Key() const { return subKey_.Get(); }
  void SetBTR_SUB_Key(TVAccess* access);
  TVAccess* BTR_SUB_Nr() const { return subNr_.Get(); }
  void SetBTR_SUB_Nr(TVAccess* access);

  // ---- Published properties and events
  bool AutoRead() const { return autoRead_; }
  void SetAutoRead(bool on) { autoRead_ = on; }
  bool MultiSelect() const { return multiSelect_; }
  void SetMultiSelect(bool on);
  // Rows may be dragged out of the list (a drag of their texts).
  bool DragEnabled() const;
  void SetDragEnabled(bool on);

  TNotifyEvent OnClick;     // the current record changed
  TNotifyEvent OnDblClick;  // a row was chosen
  TMouseEvent OnMouseMove;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TGetTextEvent OnGetText;  // may change each row's text before it is shown
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  std::function<void(QWidget* sender, QString& text)> OnKeyPress;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  // Dropping on the list: source is the widget the drag came from (a list box).
  std::function<void(TBTR_ListBox& sender, QObject* source, const QPoint& pos, bool& accept)>
      OnDragOver;
  std::function<void(TBTR_ListBox& sender, QObject* source, const QPoint& pos)> OnDragDrop;
  TNotifyEvent OnStartDrag;
  TNotifyEvent OnEndDrag;

  // ---- State the forms set or read
  char ListKind() const { return pager_.State().Kind; }
  void SetListKind(char kind) { pager_.State().Kind = kind; }
  char Direction() const { return pager_.State().Direction; }
  void SetDirection(char direction);
  bool MArtFilter() const { return pager_.State().MArtFilter; }
  void SetMArtFilter(bool on) { pager_.State().MArtFilter = on; }
  QDate DueDate() const { return pager_.State().DueDate; }
  void SetDueDate(const QDate& date) { pager_.State().DueDate = date; }

  uint32_t SelPosition() const { return selPosition_; }
  int SelCount() const { return selCount_; }
  // Entries 0 to SelCount - 1 hold the marked positions in the order they were marked.
  const std::array<uint32_t, kMaxMarks>& SelPositions() const { return selPositions_; }
  bool Reading() const { return readersRunning_->load() > 0; }

  QString StartKey() const { return pager_.State().StartKey; }
  char FilterChar() const { return pager_.State().Filter; }
  int16_t Variant() const { return pager_.State().Variant; }
  int RowsPerPage() const { return pager_.RowsPerPage(); }
  // The rows of the page (empty in variant 99, which fills the list only).
  const std::vector<TListRow>& Rows() const { return pager_.Rows(); }
  // The line texts as the list shows them.
  QStringList Lines() const;
  // The current line (0-based), -1 without one.
  int CurrentLine() const;
  TBTRInnerList* ListBox() const { return list_; }
  QScrollBar* ScrollBar() const { return scrollBar_; }
  QProgressBar* ProgressBar() const { return progress_; }
  QTimer* Timer1() const { return timer_; }
  TTabStopDelegate* Delegate() const { return delegate_; }

  // ---- Operations
  // (Re)shows the list: filter character (0 none), start key (cut to 128 characters), variant
  // (the key number; 99 the search mode).
  void ShowList(char filter, const QString& startKey, int16_t variant);
  // Shows the page from the start key again (variant 99: empties the list).
  void Reload();
  // Start key emptied for '+', the far end for '-'; then Reload.
  void ResetStartKey();
  // Empties the inner list only.
  void Clear();
  void SetFocus();

  // The search timer's tick: starts the pending search when no reader runs, else asks the running
  // one to end.
  void Timer1Timer();
  // Observers handed to each new reader (diagnostics and tests).
  void SetReaderHooks(TSearchReaderHooks hooks) { readerHooks_ = std::move(hooks); }
  bool SearchPending() const { return pending_; }
  // A reader was started and the list has not yet taken its end.
  bool ReaderActive() const { return reader_ != nullptr; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  friend class TBTRInnerList;
  friend class TListScrollBar;

  // Input from the inner list and the scroll bar.
  void ListKeyPress(QKeyEvent* event);
  void ListMousePress(QMouseEvent* event);
  void ListMouseMove(QMouseEvent* event);
  void ListMouseRelease(QMouseEvent* event);
  void ListDoubleClick(QMouseEvent* event);
  void ListFocusIn();
  void ListFocusOut();
  // False in the search variant, whose lines the view itself scrolls.
  bool ListWheel(QWheelEvent* event);
  void ScrollAction(int action);

  // Paging with the marks kept and the selection shown again.
  void Page(const std::function<void()>& step, int line);
  // The moves of the paging keys and of the scroll bar, from the current line, the last line and
  // the rows per page as the input found them.
  enum class TPageMove { LineBack, LineForward, PageBack, PageForward, FirstPage, LastPage };
  void Move(TPageMove move, int line, int last, int rows);
  void AfterStep();
  void RefreshModel();
  void SelectLine(int line);
  void CollectMarks();
  void ShowMarks();
  void TakeCurrentRow();
  void ChooseRow();
  void LocateFromText(int line);
  void ResetScrollBar();
  void ReloadPage();
  int LastLine() const;
  void LayOutChildren();
  void UpdateRowsPerPage(bool nearest);
  void EnterSearchMode();
  void LeaveSearchMode();
  void StartReader();
  void StopReader();
  const TFirmSettings& FirmOf() const;
  void SyncSettings();
  void ReportError(const std::exception& e);
  void RaiseKeyDown(QWidget* sender, QKeyEvent* event);

  TRecordPager pager_;
  TBoundAccess ltAccess_;
  TBoundAccess subKey_;
  TBoundAccess subNr_;

  TBTRInnerList* list_ = nullptr;
  TRecordListModel* model_ = nullptr;
  TTabStopDelegate* delegate_ = nullptr;
  TListScrollBar* scrollBar_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QTimer* timer_ = nullptr;

  bool autoRead_ = false;
  bool multiSelect_ = false;
  uint32_t selPosition_ = 0;
  // Per list: the position last reported through OnClick.
  std::optional<uint32_t> lastReported_;
  int curLine_ = 0;

  // Marks: positions in the order they were marked.
  std::vector<uint32_t> marks_;
  int selCount_ = 0;
  std::array<uint32_t, kMaxMarks> selPositions_{};

  // The wheel's turn not yet a whole line.
  int wheelRest_ = 0;

  // Mouse paging.
  bool dragArmed_ = false;
  bool anchorTaken_ = false;
  QPoint anchor_;
  bool justChosen_ = false;
  bool tracking_ = false;

  // Search mode.
  bool pending_ = false;
  TBTR_Thread* reader_ = nullptr;
  std::shared_ptr<std::atomic<int>> readersRunning_ = std::make_shared<std::atomic<int>>(0);
  TSearchReaderHooks readerHooks_;
};
