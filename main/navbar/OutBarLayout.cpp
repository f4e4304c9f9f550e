/*
 * Computes the bar's geometry in steps that depend on their order. LayOutBar empties the old
 * rectangles, stacks headers down to the active page, lets LayOutItems fill the space below, then
 * stacks the remaining headers from the bottom and takes the image rectangle from items they meet.
 * The scroll buttons come last, since CanScrollDown reads the rectangles these steps leave behind.
 */
#include "OutBarLayout.h"

#include <algorithm>

#include "OutBarModel.h"

namespace {

// Lays out the active page's items below its header; `top` is where the first one starts.
void LayOutItems(TOutPage& page, const TOutBarMetrics& m, TOutBarLayout& layout, int top) {
  const QRect& client = m.client;
  const int bottom = client.y() + client.height();
  const int right = client.x() + client.width();
  const int width = m.imageSize.width();
  const int height = m.imageSize.height();
  const int half = width / 2;
  const int first = page.FirstItem();
  if (first < 0) return;
  for (int i = first; i < page.GetItemCount() && top < bottom; ++i) {
    TOutItem* item = page.GetItem(i);
    if (!item->Visible()) continue;
    TOutBarLayout::Cell cell{item, QRect(layout.imageLeft, top, width, height), QRect()};
    item->SetImageRect(cell.image);
    top += height + 2;
    if (m.largeIcons) {
      // An image that reaches the bottom edge still gets its cell, but the caption is skipped and
      // its rectangle stays empty.
      if (top >= bottom) {
        layout.cells.push_back(cell);
        break;
      }
      // The caption may be twice as wide as the image, cut at the client's edges: a 32 wide image
      // at 34 gets a caption from 18 to 82.
      const int left = std::max(layout.imageLeft - half, client.x());
      const int textRight = std::min(layout.imageLeft + width + half, right);
      const int textHeight = m.captionHeight(item->Caption(), textRight - left);
      cell.text = EdgeRect(left, top, textRight, top + textHeight);
      top = cell.text.y() + cell.text.height() + layout.spacing;
    } else {
      // The caption sits beside the image here, so rows advance by image height + 2 whatever the
      // caption's height.
      const int left = cell.image.x() + width + 2;
      const int textHeight = m.captionHeight(item->Caption(), right - left);
      cell.text = EdgeRect(left, cell.image.y(), right, cell.image.y() + textHeight);
    }
    item->SetTextRect(cell.text);
    layout.cells.push_back(cell);
  }
}

}  // namespace

TOutBarLayout LayOutBar(TOutPages& pages, const TOutBarMetrics& m) {
  TOutBarLayout layout;
  pages.ResetRects();
  const QRect& client = m.client;
  const int bottom = client.y() + client.height();
  const int right = client.x() + client.width();
  const int headerHeight = HeaderHeight(m.lineHeight);
  const int width = m.imageSize.width();
  layout.spacing = m.imageSize.height() / 3;
  layout.imageLeft =
      m.largeIcons ? client.x() + client.width() / 2 - width / 2 : client.x() + width / 2;

  auto placeHeader = [&](TOutPage* page, int top, std::vector<TOutBarLayout::Header>& into) {
    const QRect rect(client.x(), top, client.width(), headerHeight);
    page->SetImageRect(rect);
    into.push_back({page, rect});
  };

  TOutPage* active = pages.ActivePage();
  // A hidden active page counts as none: the visible headers stack from the top, without items or
  // buttons.
  if (active && !active->Visible()) active = nullptr;
  int top = client.y();
  if (!active) {
    for (int i = 0; i < pages.PageCount() && top < bottom; ++i) {
      TOutPage* page = pages.GetPage(i);
      if (!page->Visible()) continue;
      placeHeader(page, top, layout.topHeaders);
      top += headerHeight;
    }
    return layout;
  }

  const int activeIndex = pages.IndexOf(active);
  for (int i = 0; i < activeIndex && top < bottom; ++i) {
    TOutPage* page = pages.GetPage(i);
    if (!page->Visible()) continue;
    placeHeader(page, top, layout.topHeaders);
    top += headerHeight;
  }
  const int activeTop = top;
  placeHeader(active, activeTop, layout.topHeaders);
  LayOutItems(*active, m, layout, activeTop + headerHeight + layout.spacing);

  int highestBottomHeader = bottom;
  // With bottom at 300 and headers 20 high, the last visible page lands at 280 and the one before
  // it at 260.
  for (int i = pages.PageCount() - 1; i > activeIndex; --i) {
    TOutPage* page = pages.GetPage(i);
    if (!page->Visible()) continue;
    highestBottomHeader -= headerHeight;
    active->ClearRectsIn(QRect(client.x(), highestBottomHeader, client.width(), m.lineHeight));
    placeHeader(page, highestBottomHeader, layout.bottomHeaders);
  }

  if (active->CanScrollDown()) {
    // A 16 by 16 button, 4 from the right edge and 2 below the active header, whose height is
    // lineHeight + 6.
    layout.topButton = EdgeRect(right - 20, activeTop + m.lineHeight + 8, right - 4,
                                activeTop + m.lineHeight + 24);
  }
  if (active->CanScrollUp()) {
    layout.bottomButton =
        EdgeRect(right - 20, highestBottomHeader - 24, right - 4, highestBottomHeader - 8);
  }
  return layout;
}
