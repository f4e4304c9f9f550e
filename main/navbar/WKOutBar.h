// TOutBar: the vertical navigation bar at the left edge of a window, a stack of page headers with
// the items (an icon and a caption each) of the active page between them. Windows build pages and
// items through Pages(), activate page 0 when shown and act in OnClick on the Caption of
// GetSelectedItem(); they enable and disable items and pages through Enabled.
//
// The mouse: a click on an item's image (small icons: anywhere on it) fires OnClick, a click on
// a large icon's caption only selects it, Ctrl+click on a caption marks it, a click on a header
// opens that page, the scroll buttons scroll the active page; a double click on a caption or
// header renames it in place when CanEdit allows. Keys: Enter clicks the selected item
// (Ctrl+Enter renames it), Page Up/Down change the page, Up/Down the selected item, Ctrl+Insert
// marks, Shift+Insert moves the marked items into the active page, Escape unmarks.
//
// Three actions wait until the mouse has rested Delay() ms (800): holding the left button on an
// item starts dragging it within the bar; a drag resting on another page's header opens that
// page; a drag resting on a scroll button scrolls, again after every further delay. They share one
// restartable timer; each remembers what it was started for and does nothing when that has
// changed by the time it runs out. Files dragged in from outside become items of the page under
// the mouse when imgShellFile is not -1; other drags are refused.
//
// Everything runs on the main thread. The bar owns its tree; pointers to pages and items stay
// valid until they are removed from it.
#pragma once

#include <QColor>
#include <QFrame>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <vector>

#include "OutBarLayout.h"
#include "OutBarModel.h"

class IWCDropTarget;
class TInplaceEdit;
class ToleDragObject;
enum class TDragState;

enum TOutBarStyle { osLargeIcon, osSmallIcon };
enum TBorderStyle { bsNone, bsSingle };

// The pictures of one size a bar shows, by an item's ImageIndex. An empty size means no list.
struct TOutBarImages {
  QSize size;
  QList<QPixmap> images;
};

// The main window's command handler: a click on an itscMenu item of any bar posts the item's Tag
// to it. Without a handler such clicks send no command.
void SetOutBarCommandHandler(std::function<void(int command)> handler);

class TCustomOutBar : public QFrame, private TOutBarHost {
  Q_OBJECT

 public:
  using TNotifyEvent = std::function<void(TCustomOutBar* sender)>;
  using TDeleteItemEvent =
      std::function<void(TCustomOutBar* sender, TOutItem* item, bool& canDelete)>;

  static constexpr int kDefaultDelayMs = 800;

  explicit TCustomOutBar(QWidget* parent = nullptr);
  ~TCustomOutBar() override;

  TOutPages& Pages() { return pages_; }
  const TOutPages& Pages() const { return pages_; }
  TOutPage* ActivePage() const { return pages_.ActivePage(); }
  // Animated when the bar is shown, had an active page and SmoothSpeed > 0; fires OnPageChange.
  void SetActivePage(TOutPage* page);
  int GetActivePageIndex() const;      // -1 without active page
  void SetActivePageIndex(int index);  // nothing outside the pages
  TOutItem* GetSelectedItem() const;   // the active page's selected item

  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle style);
  QColor BackGroundColor() const { return backGroundColor_; }
  void SetBackGroundColor(const QColor& color);
  bool CanEdit() const { return canEdit_; }
  void SetCanEdit(bool canEdit) { canEdit_ = canEdit; }
  const TOutBarImages& LargeImages() const { return largeImages_; }
  void SetLargeImages(const TOutBarImages& images);
  const TOutBarImages& SmallImages() const { return smallImages_; }
  void SetSmallImages(const TOutBarImages& images);
  TOutBarStyle Style() const { return style_; }
  void SetStyle(TOutBarStyle style);
  // Animation steps between pauses of 1 ms; 0 switches pages without animation.
  int SmoothSpeed() const { return smoothSpeed_; }
  void SetSmoothSpeed(int speed) { smoothSpeed_ = speed; }
  // Image index of items made from dropped files; -1 refuses dropped files.
  int imgShellFile() const { return imgShellFile_; }
  void SetimgShellFile(int index) { imgShellFile_ = index; }
  int Delay() const { return delayMs_; }
  void SetDelay(int ms) { delayMs_ = ms; }

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TNotifyEvent OnChange;
  TNotifyEvent OnPageChange;
  TDeleteItemEvent OnDeleteItem;

  // Fires OnChange and repaints.
  virtual void Change();
  // Frees the item unless it is read-only or OnDeleteItem answers false.
  virtual void DeleteItem(TOutItem* item);
  // For an enabled item: select it, fire OnDblClick.
  virtual void DblClickItem(TOutItem* item);
  // For an enabled item: select it, fire OnClick, then post an itscMenu item's Tag as command.
  virtual void ClickItem(TOutItem* item);

  // What the bar shows and does at the moment.
  const TOutBarLayout& Layout() const { return layout_; }
  TOutItem* HotItem() const { return hot_; }
  const std::vector<TOutItem*>& MarkedItems() const { return marked_; }
  TInplaceEdit* InplaceEditor() const { return editor_; }
  TOutItem* DraggedItem() const { return dragged_; }
  TOutPage* HoverPage() const { return hover_; }
  IWCDropTarget* DropTarget() const { return dropTarget_; }

  QSize sizeHint() const override { return {150, 300}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  enum DelayCode { dcOpenPage = 0, dcStartDrag = 1, dcScrollDown = 2, dcScrollUp = 3 };
  enum class Button { None, Top, Bottom };

  // TOutBarHost
  void ItemAdded(TOutBase* object) override;
  void ItemChanged(TOutBase* object) override;
  void ItemRemoved(TOutBase* object) override;
  void Invalidate() override;

  void Relayout();
  void RepaintBar();
  const TOutBarImages& CurrentImages() const;
  int LineHeight() const;

  // Painting.
  void PaintBar(QPainter& painter);
  void DrawHeader(QPainter& painter, const TOutPage& page, const QRect& rect);
  void DrawImage(QPainter& painter, const TOutItem& item, const QRect& rect);
  void DrawCaption(QPainter& painter, const TOutItem& item, const QRect& rect);
  void DrawScrollButton(QPainter& painter, const QRect& rect, bool arrowUp, bool pressed);
  void Animate(TOutPage* from, TOutPage* to);

  // Mouse and keys.
  TOutBase* HitAt(const QPoint& pos);  // scroll buttons lie over items
  TOutItem* EnabledItemAt(const QPoint& pos);
  void SetHot(TOutItem* item);
  void Press(const QPoint& pos);
  bool CanRename(const TOutBase* object) const;
  void RenameInPlace(TOutBase* object);
  void FinishRename();
  void CloseEditor(bool apply);
  void Mark(TOutItem* item);
  void UnmarkAll();
  void MoveMarkedItems();
  void StepPage(int direction);

  // Delayed actions.
  static std::uintptr_t Token(const void* object) {
    return reinterpret_cast<std::uintptr_t>(object);
  }
  void Schedule(DelayCode code, std::uintptr_t token);
  void CancelPending(DelayCode code);
  void DelayElapsed();
  void ScrollCheck(const QPoint& pos);

  // Dragging over the bar: its own items (started by the delay) and files from outside.
  void BeginItemDrag(TOutItem* item);
  void ItemDragOver(const QPoint& pos);
  void EndItemDrag(const QPoint* dropAt);
  void DropItem(TOutItem* item, const QPoint& pos);
  void DragOverAt(const QPoint& pos);
  void EndDragHover();
  bool ForeignDragOver(ToleDragObject& drag, const QPoint& pos, TDragState state);
  void ForeignDrop(ToleDragObject& drag, const QPoint& pos);

  TOutPages pages_;
  TOutBarLayout layout_;
  TBorderStyle borderStyle_ = bsSingle;
  QColor backGroundColor_;
  bool canEdit_ = false;
  TOutBarImages largeImages_;
  TOutBarImages smallImages_;
  TOutBarStyle style_ = osLargeIcon;
  int smoothSpeed_ = 24;
  int imgShellFile_ = -1;
  int delayMs_ = kDefaultDelayMs;

  TOutItem* hot_ = nullptr;
  std::vector<TOutItem*> marked_;
  TInplaceEdit* editor_ = nullptr;
  TOutBase* renaming_ = nullptr;
  TOutItem* dragged_ = nullptr;
  bool dragStarted_ = false;
  bool leftDown_ = false;
  TOutPage* hover_ = nullptr;
  int scrollCounter_ = 0;
  Button pressed_ = Button::None;
  QPoint lastPos_;

  QTimer delay_;
  DelayCode pendingCode_ = dcOpenPage;
  std::uintptr_t pendingToken_ = 0;

  IWCDropTarget* dropTarget_ = nullptr;
  QPixmap animationFrame_;  // shown instead of the bar while a page switch is animated
  bool animating_ = false;
};

class TOutBar : public TCustomOutBar {
  Q_OBJECT

 public:
  using TCustomOutBar::TCustomOutBar;
};
