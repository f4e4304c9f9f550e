// The tree a navigation bar shows: TOutPages holds the pages, each TOutPage its items (TOutItem).
// The tree knows nothing of windows. The bar's layout fills in each object's image rectangle (a
// page's header) and text rectangle; every change travels up the tree and ends at the bar through
// TOutBarHost.
//
// Ownership: the container owns its pages, a page owns its items. An object removed through
// DeletePage, DeleteItem or Clear is reported to the host (ItemRemoved) before it is freed, a
// page's items before the page, so that the bar can forget it, and the tree invalidates itself
// once it is gone; destroying the whole tree with its container reports nothing. Pointers to
// objects stay valid until they are removed.
#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>
#include <memory>
#include <vector>

#include "Controll.h"  // TFontStyle

class TOutItem;
class TOutPage;
class TOutPages;

enum TOutItemType { itNone, itscMenu, itscFile, itscFolder };

class TOutBase;

// What the bar hears of its tree.
class TOutBarHost {
 public:
  virtual void ItemAdded(TOutBase* object) = 0;
  virtual void ItemChanged(TOutBase* object) = 0;
  virtual void ItemRemoved(TOutBase* object) = 0;
  virtual void Invalidate() = 0;

 protected:
  ~TOutBarHost() = default;
};

// A rectangle from left, top, right and bottom, right and bottom outside it.
inline QRect EdgeRect(int left, int top, int right, int bottom) {
  return QRect(left, top, right - left, bottom - top);
}

class TOutBase {
 public:
  TOutBase(const TOutBase&) = delete;
  TOutBase& operator=(const TOutBase&) = delete;
  virtual ~TOutBase() = default;

  TOutBase* Owner() const { return owner_; }

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }

  // Filled in by the layout; empty when the object has no place on the bar.
  const QRect& ImageRect() const { return imageRect_; }
  const QRect& TextRect() const { return textRect_; }
  void SetImageRect(const QRect& rect) { imageRect_ = rect; }
  void SetTextRect(const QRect& rect) { textRect_ = rect; }

  // Changes pass up the tree to the host.
  virtual void ItemAdded(TOutBase* object);
  virtual void ItemChanged(TOutBase* object);
  virtual void ItemRemoved(TOutBase* object);
  virtual void Invalidate();

  bool TextHit(const QPoint& point) const { return textRect_.contains(point); }
  // This object when the point lies in one of its rectangles, else the first child hit, else none.
  virtual TOutBase* HitTest(const QPoint& point);
  // Empties the rectangles of this object and of everything below it.
  virtual void ResetRects();
  // Items below this object whose image rectangle meets rect lose it.
  virtual void ClearRectsIn(const QRect& rect);

  virtual int ChildCount() const { return 0; }
  virtual TOutBase* Child(int index) const { return nullptr; }

 protected:
  explicit TOutBase(TOutBase* owner) : owner_(owner) {}
  void SetOwner(TOutBase* owner) { owner_ = owner; }
  void Changed() { ItemChanged(this); }

 private:
  friend class TOutPage;
  TOutBase* owner_;
  bool visible_ = true;
  bool enabled_ = true;
  bool readOnly_ = false;
  QRect imageRect_;
  QRect textRect_;
};

class TOutItem : public TOutBase {
 public:
  TOutPage* Page() const;

  const QString& Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int index);
  TOutItemType ItemType() const { return itemType_; }
  void SetItemType(TOutItemType type) { itemType_ = type; }
  // The command an itscMenu item sends to the main window.
  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }
  bool Marked() const { return marked_; }
  void SetMarked(bool marked);
  // Placed: invisible, or shown with its image on the bar at the last layout.
  bool Placed() const { return !Visible() || !ImageRect().isEmpty(); }

 private:
  friend class TOutPage;
  explicit TOutItem(TOutPage* page);
  QString caption_;
  int imageIndex_ = -1;
  TOutItemType itemType_ = itNone;
  int tag_ = 0;
  bool marked_ = false;
};

class TOutPage : public TOutBase {
 public:
  ~TOutPage() override;

  const QString& Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  QColor Color() const { return color_; }  // header text
  void SetColor(const QColor& color);
  QColor BkColor() const { return bkColor_; }  // header background
  void SetBkColor(const QColor& color);
  int FontStyles() const { return fontStyles_; }  // TFontStyle flags of the header
  void SetFontStyles(int styles);
  // Whether this is the bar's active page; the bar sets it.
  bool Selected() const { return selected_; }
  void SetSelected(bool selected) { selected_ = selected; }

  // -1 without items; a stored value outside the items reads as 0.
  int FirstItem() const;
  // Takes only an index of an item; other values change nothing.
  void SetFirstItem(int index);
  bool ScrollDown();  // FirstItem + 1 while not at the last item
  bool ScrollUp();    // FirstItem - 1 while above 0
  bool CanScrollDown() const;
  bool CanScrollUp() const { return FirstItem() > 0; }

  TOutItem* AddItem();  // appended; then ItemAdded
  TOutItem* InsertItem(int index);
  int GetItemCount() const { return static_cast<int>(items_.size()); }
  TOutItem* GetItem(int index) const;  // none outside the items
  int IndexOf(const TOutItem* item) const;
  // Reports the item removed and frees it.
  void DeleteItem(TOutItem* item);
  // Moves an item of any page of the same container to index of this page (clamped to the end).
  void MoveItem(TOutItem* item, int index);

  TOutItem* SelectedItem() const { return selectedItem_; }
  // Items of other pages and the item already selected change nothing. A newly selected item
  // that is visible but not placed scrolls the active page one step towards it.
  void SetSelectedItem(TOutItem* item);
  int SelectedIndex() const { return IndexOf(selectedItem_); }
  void SetSelectedIndex(int index);  // -1 clears

  int ChildCount() const override { return GetItemCount(); }
  TOutBase* Child(int index) const override { return GetItem(index); }

 private:
  friend class TOutPages;
  explicit TOutPage(TOutPages* pages);
  std::unique_ptr<TOutItem> TakeItem(TOutItem* item);
  void RemoveAll();

  QString caption_;
  QColor color_;
  QColor bkColor_;
  int fontStyles_ = 0;
  bool selected_ = false;
  int firstItem_ = 0;
  TOutItem* selectedItem_ = nullptr;
  std::vector<std::unique_ptr<TOutItem>> items_;
};

class TOutPages : public TOutBase {
 public:
  // host may be null (a tree without a bar).
  explicit TOutPages(TOutBarHost* host) : TOutBase(nullptr), host_(host) {}
  ~TOutPages() override;

  TOutPage* AddPage();  // appended; then ItemAdded
  int PageCount() const { return static_cast<int>(pages_.size()); }
  TOutPage* GetPage(int index) const;  // none outside the pages
  int IndexOf(const TOutPage* page) const;
  void DeletePage(TOutPage* page);
  void Clear();  // every page, the last first
  // The page whose header or item is hit, else the active page (none without one).
  TOutPage* PageAt(const QPoint& point);
  TOutPage* ActivePage() const;

  // Page headers lie over the active page's items: a header is hit before any item.
  TOutBase* HitTest(const QPoint& point) override;

  void ItemAdded(TOutBase* object) override;
  void ItemChanged(TOutBase* object) override;
  void ItemRemoved(TOutBase* object) override;
  void Invalidate() override;

  int ChildCount() const override { return PageCount(); }
  TOutBase* Child(int index) const override { return GetPage(index); }

 private:
  TOutBarHost* host_;
  std::vector<std::unique_ptr<TOutPage>> pages_;
};
