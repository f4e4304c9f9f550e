/*
 * Keeps the tree of pages and items and passes reported changes up the owner chain. A setter calls
 * Changed, which climbs through the owners to TOutPages, where the overrides hand it to the host
 * or drop it when there is none. Scrolling and selection lean on the image rectangles of the last
 * layout: an empty one marks a visible item as not placed. Insertion reports once the object is in
 * its list, deletion before it leaves, so the host finds it there in both cases.
 */
#include "OutBarModel.h"

#include <algorithm>

#include "OutBarColors.h"

// TOutBase

void TOutBase::SetVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  Changed();
}

void TOutBase::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Changed();
}

void TOutBase::ItemAdded(TOutBase* object) {
  if (owner_) owner_->ItemAdded(object);
}

void TOutBase::ItemChanged(TOutBase* object) {
  if (owner_) owner_->ItemChanged(object);
}

void TOutBase::ItemRemoved(TOutBase* object) {
  if (owner_) owner_->ItemRemoved(object);
}

void TOutBase::Invalidate() {
  if (owner_) owner_->Invalidate();
}

TOutBase* TOutBase::HitTest(const QPoint& point) {
  if (imageRect_.contains(point) || textRect_.contains(point)) return this;
  for (int i = 0; i < ChildCount(); ++i) {
    if (TOutBase* hit = Child(i)->HitTest(point)) return hit;
  }
  return nullptr;
}

void TOutBase::ResetRects() {
  imageRect_ = QRect();
  textRect_ = QRect();
  for (int i = 0; i < ChildCount(); ++i) Child(i)->ResetRects();
}

void TOutBase::ClearRectsIn(const QRect& rect) {
  for (int i = 0; i < ChildCount(); ++i) {
    TOutBase* child = Child(i);
    // Only the image rectangle goes, the one that Placed and CanScrollDown read; the text
    // rectangle keeps its value.
    if (child->imageRect_.intersects(rect)) child->imageRect_ = QRect();
    child->ClearRectsIn(rect);
  }
}

// TOutItem

TOutItem::TOutItem(TOutPage* page) : TOutBase(page) {}

TOutPage* TOutItem::Page() const {
  // The cast holds because an item's owner is set only by its constructor and by MoveItem, and
  // both pass a TOutPage.
  return static_cast<TOutPage*>(Owner());
}

void TOutItem::SetCaption(const QString& caption) {
  if (caption_ == caption) return;
  caption_ = caption;
  Changed();
}

void TOutItem::SetImageIndex(int index) {
  if (imageIndex_ == index) return;
  imageIndex_ = index;
  Changed();
}

void TOutItem::SetMarked(bool marked) {
  if (marked_ == marked) return;
  marked_ = marked;
  Changed();
}

// TOutPage

TOutPage::TOutPage(TOutPages* pages)
    : TOutBase(pages),
      color_(outbar_colors::WindowText()),
      bkColor_(outbar_colors::InactiveBorder()) {}

TOutPage::~TOutPage() = default;

void TOutPage::SetCaption(const QString& caption) {
  if (caption_ == caption) return;
  caption_ = caption;
  Changed();
}

// Unlike SetCaption, this reports a change even when the colour is the same.
void TOutPage::SetColor(const QColor& color) {
  color_ = color;
  Changed();
}

void TOutPage::SetBkColor(const QColor& color) {
  bkColor_ = color;
  Changed();
}

void TOutPage::SetFontStyles(int styles) {
  fontStyles_ = styles;
  Changed();
}

int TOutPage::FirstItem() const {
  if (items_.empty()) return -1;
  // Deleting items leaves firstItem_ as it was: a stored 4 with three items left reads as 0.
  if (firstItem_ < 0 || firstItem_ >= GetItemCount()) return 0;
  return firstItem_;
}

void TOutPage::SetFirstItem(int index) {
  if (index < 0 || index >= GetItemCount() || index == firstItem_) return;
  firstItem_ = index;
  Changed();
}

bool TOutPage::ScrollDown() {
  const int first = FirstItem();
  // Without items both sides are -1, so an empty page does not scroll. The scroll methods report
  // nothing; callers invalidate, as SetSelectedItem does.
  if (first >= GetItemCount() - 1) return false;
  firstItem_ = first + 1;
  return true;
}

bool TOutPage::ScrollUp() {
  const int first = FirstItem();
  if (first <= 0) return false;
  firstItem_ = first - 1;
  return true;
}

bool TOutPage::CanScrollDown() const {
  if (FirstItem() == GetItemCount() - 1) return false;
  return std::any_of(items_.begin(), items_.end(), [](const std::unique_ptr<TOutItem>& item) {
    return item->Visible() && item->ImageRect().isEmpty();
  });
}

TOutItem* TOutPage::AddItem() {
  return InsertItem(GetItemCount());
}

TOutItem* TOutPage::InsertItem(int index) {
  // A negative index inserts in front, one past the end appends.
  index = std::clamp(index, 0, GetItemCount());
  auto item = std::unique_ptr<TOutItem>(new TOutItem(this));
  TOutItem* raw = item.get();
  items_.insert(items_.begin() + index, std::move(item));
  ItemAdded(raw);
  return raw;
}

TOutItem* TOutPage::GetItem(int index) const {
  if (index < 0 || index >= GetItemCount()) return nullptr;
  return items_[index].get();
}

int TOutPage::IndexOf(const TOutItem* item) const {
  if (!item) return -1;
  for (int i = 0; i < GetItemCount(); ++i) {
    if (items_[i].get() == item) return i;
  }
  return -1;
}

void TOutPage::DeleteItem(TOutItem* item) {
  const int index = IndexOf(item);
  if (index < 0) return;
  // Comes first, while the item is alive and still in items_; the erase below frees it, so item
  // must not be used after that.
  ItemRemoved(item);
  if (selectedItem_ == item) selectedItem_ = nullptr;
  items_.erase(items_.begin() + index);
  Invalidate();
}

// Hands the item over without telling the host. Its owner still points to this page until the
// caller sets a new one.
std::unique_ptr<TOutItem> TOutPage::TakeItem(TOutItem* item) {
  const int index = IndexOf(item);
  if (index < 0) return nullptr;
  if (selectedItem_ == item) selectedItem_ = nullptr;
  std::unique_ptr<TOutItem> taken = std::move(items_[index]);
  items_.erase(items_.begin() + index);
  return taken;
}

void TOutPage::MoveItem(TOutItem* item, int index) {
  TOutPage* from = item ? item->Page() : nullptr;
  if (!from || from->Owner() != Owner()) return;
  const TOutItem* selected = from->selectedItem_;
  std::unique_ptr<TOutItem> taken = from->TakeItem(item);
  // TakeItem clears the selection if it was on this item. A move within the page restores it; a
  // move to another page does not carry it along.
  if (from == this && selected == item) selectedItem_ = item;
  taken->SetOwner(this);
  // The index counts after the removal: moving A in A, B, C to 2 gives B, C, A.
  index = std::clamp(index, 0, GetItemCount());
  items_.insert(items_.begin() + index, std::move(taken));
  Invalidate();
}

void TOutPage::SetSelectedItem(TOutItem* item) {
  if (item && item->Page() != this) return;
  if (item == selectedItem_) return;
  selectedItem_ = item;
  // Only the active page scrolls, and by a single step, so an item further off may still have no
  // place after the next layout.
  if (item && !item->Placed() && selected_) {
    if (IndexOf(item) < FirstItem()) {
      ScrollUp();
    } else {
      ScrollDown();
    }
  }
  Invalidate();
}

void TOutPage::SetSelectedIndex(int index) {
  // Other indices outside the items leave the selection as it is.
  if (index == -1) {
    SetSelectedItem(nullptr);
  } else if (TOutItem* item = GetItem(index)) {
    SetSelectedItem(item);
  }
}

void TOutPage::RemoveAll() {
  while (!items_.empty()) DeleteItem(items_.back().get());
}

// TOutPages

TOutPages::~TOutPages() = default;

TOutPage* TOutPages::AddPage() {
  auto page = std::unique_ptr<TOutPage>(new TOutPage(this));
  TOutPage* raw = page.get();
  pages_.push_back(std::move(page));
  ItemAdded(raw);
  return raw;
}

TOutPage* TOutPages::GetPage(int index) const {
  if (index < 0 || index >= PageCount()) return nullptr;
  return pages_[index].get();
}

int TOutPages::IndexOf(const TOutPage* page) const {
  if (!page) return -1;
  for (int i = 0; i < PageCount(); ++i) {
    if (pages_[i].get() == page) return i;
  }
  return -1;
}

void TOutPages::DeletePage(TOutPage* page) {
  const int index = IndexOf(page);
  if (index < 0) return;
  page->RemoveAll();
  ItemRemoved(page);
  pages_.erase(pages_.begin() + index);
  Invalidate();
}

void TOutPages::Clear() {
  while (!pages_.empty()) DeletePage(pages_.back().get());
}

TOutPage* TOutPages::ActivePage() const {
  for (const auto& page : pages_) {
    // The first page flagged as selected wins. The flag lives in the page, so deleting the page
    // takes it along.
    if (page->Selected()) return page.get();
  }
  return nullptr;
}

TOutPage* TOutPages::PageAt(const QPoint& point) {
  TOutBase* hit = HitTest(point);
  for (const auto& page : pages_) {
    if (hit == page.get()) return page.get();
    // An item's owner is its page, so a hit on an item resolves to the page holding it.
    if (hit && hit->Owner() == page.get()) return page.get();
  }
  return ActivePage();
}

TOutBase* TOutPages::HitTest(const QPoint& point) {
  // The headers of all pages are tried first; the inherited walk would test one page's items
  // before the next page's header.
  for (const auto& page : pages_) {
    if (page->ImageRect().contains(point)) return page.get();
  }
  for (const auto& page : pages_) {
    for (int i = 0; i < page->GetItemCount(); ++i) {
      if (TOutBase* hit = page->GetItem(i)->HitTest(point)) return hit;
    }
  }
  return nullptr;
}

void TOutPages::ItemAdded(TOutBase* object) {
  if (host_) host_->ItemAdded(object);
}

void TOutPages::ItemChanged(TOutBase* object) {
  if (host_) host_->ItemChanged(object);
}

void TOutPages::ItemRemoved(TOutBase* object) {
  if (host_) host_->ItemRemoved(object);
}

void TOutPages::Invalidate() {
  if (host_) host_->Invalidate();
}
