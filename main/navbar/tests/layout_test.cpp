// The navigation bar's tree and layout without a window: where headers, items and scroll buttons
// go for given measures (line height 14, so headers are 20 high; captions one line per 10
// characters of text), which items count as placed, the scrolling state of a page, selection
// with its one-step scroll, moves between pages, removals reported to the host, and hit testing.
#include <gtest/gtest.h>

#include <QStringList>

#include "OutBarLayout.h"
#include "OutBarModel.h"
#include "TestPrint.h"

namespace {

constexpr int kLine = 14;
constexpr int kHeader = kLine + 6;

struct RecordingHost : TOutBarHost {
  QStringList events;
  void ItemAdded(TOutBase*) override { events << "added"; }
  void ItemChanged(TOutBase*) override { events << "changed"; }
  void ItemRemoved(TOutBase* object) override {
    auto* item = dynamic_cast<TOutItem*>(object);
    events << (item ? "removed " + item->Caption()
                    : "removed page " + static_cast<TOutPage*>(object)->Caption());
  }
  void Invalidate() override { events << "invalidate"; }
};

TOutBarMetrics Metrics(int width, int height, bool large = true) {
  return {QRect(0, 0, width, height), kLine, large ? QSize(32, 32) : QSize(16, 16), large,
          [](const QString& caption, int) {
            return kLine * std::max(1, static_cast<int>((caption.size() + 9) / 10));
          }};
}

// Pages named "P0".., each with `items` items named "P<page>I<item>".
struct Tree {
  RecordingHost host;
  TOutPages pages{&host};
  explicit Tree(std::vector<int> items) {
    for (size_t p = 0; p < items.size(); ++p) {
      TOutPage* page = pages.AddPage();
      page->SetCaption(QStringLiteral("P%1").arg(p));
      for (int i = 0; i < items[p]; ++i) {
        page->AddItem()->SetCaption(QStringLiteral("P%1I%2").arg(p).arg(i));
      }
    }
    host.events.clear();
  }
  TOutPage* Page(int i) { return pages.GetPage(i); }
  TOutItem* Item(int p, int i) { return pages.GetPage(p)->GetItem(i); }
};

TEST(OutBarLayout, WithoutActivePageHeadersStackFromTheTopAndStopAtTheBottom) {
  Tree tree({2, 2, 2, 2});
  // Room for 2.5 headers: the third starts inside the client area, the fourth would not.
  const TOutBarLayout layout = LayOutBar(tree.pages, Metrics(150, 50));
  ASSERT_EQ(layout.topHeaders.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(layout.topHeaders[i].rect, QRect(0, i * kHeader, 150, kHeader));
    EXPECT_EQ(tree.Page(i)->ImageRect(), layout.topHeaders[i].rect);
  }
  EXPECT_TRUE(tree.Page(3)->ImageRect().isEmpty());
  EXPECT_TRUE(layout.cells.empty());
  EXPECT_TRUE(layout.bottomHeaders.empty());
  EXPECT_TRUE(layout.topButton.isEmpty());
  EXPECT_TRUE(layout.bottomButton.isEmpty());
  EXPECT_TRUE(tree.Item(0, 0)->ImageRect().isEmpty());
}

TEST(OutBarLayout, ActivePageItemsLieBetweenTheHeadersAboveAndBelow) {
  Tree tree({1, 2, 1});
  tree.Page(1)->SetSelected(true);
  const TOutBarLayout layout = LayOutBar(tree.pages, Metrics(150, 400));
  ASSERT_EQ(layout.topHeaders.size(), 2u);
  EXPECT_EQ(layout.topHeaders[0].rect, QRect(0, 0, 150, kHeader));
  EXPECT_EQ(layout.topHeaders[1].rect, QRect(0, kHeader, 150, kHeader));
  ASSERT_EQ(layout.bottomHeaders.size(), 1u);
  EXPECT_EQ(layout.bottomHeaders[0].rect, QRect(0, 400 - kHeader, 150, kHeader));
  EXPECT_EQ(tree.Page(2)->ImageRect(), QRect(0, 380, 150, kHeader));

  // Spacing 32 / 3 = 10; image left 75 - 16 = 59; caption from 59 - 16 to 91 + 16.
  EXPECT_EQ(layout.spacing, 10);
  EXPECT_EQ(layout.imageLeft, 59);
  ASSERT_EQ(layout.cells.size(), 2u);
  const int first = 2 * kHeader + 10;
  EXPECT_EQ(tree.Item(1, 0)->ImageRect(), QRect(59, first, 32, 32));
  EXPECT_EQ(tree.Item(1, 0)->TextRect(), EdgeRect(43, first + 34, 107, first + 34 + kLine));
  const int second = first + 34 + kLine + 10;
  EXPECT_EQ(tree.Item(1, 1)->ImageRect(), QRect(59, second, 32, 32));
  EXPECT_TRUE(layout.topButton.isEmpty());
  EXPECT_TRUE(layout.bottomButton.isEmpty());
  // Items of the other pages have no place.
  EXPECT_TRUE(tree.Item(0, 0)->ImageRect().isEmpty());
  EXPECT_TRUE(tree.Item(2, 0)->ImageRect().isEmpty());
}

TEST(OutBarLayout, ScrollButtonsFollowTheScrollingState) {
  // One page of ten items in 200 pixels: three fit (58 pixels each from 30 on).
  struct Case {
    int firstItem;
    bool topButton;
    bool bottomButton;
  };
  const Case cases[] = {{0, true, false}, {1, true, true}, {5, true, true}, {9, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firstItem);
    Tree tree({10});
    tree.Page(0)->SetSelected(true);
    tree.Page(0)->SetFirstItem(c.firstItem);
    const TOutBarLayout layout = LayOutBar(tree.pages, Metrics(150, 200));
    EXPECT_EQ(!layout.topButton.isEmpty(), c.topButton);
    EXPECT_EQ(!layout.bottomButton.isEmpty(), c.bottomButton);
    if (c.topButton) {
      EXPECT_EQ(layout.topButton, EdgeRect(130, kLine + 8, 146, kLine + 24));
    }
    // No header below: the bottom button's lower edge lies 8 pixels above the client bottom.
    if (c.bottomButton) {
      EXPECT_EQ(layout.bottomButton, EdgeRect(130, 176, 146, 192));
    }
    EXPECT_EQ(layout.cells.front().item, tree.Item(0, c.firstItem));
  }
}

TEST(OutBarLayout, ButtonsSitBelowTheActiveHeaderAndAboveTheBottomHeaders) {
  Tree tree({1, 10, 1, 1});
  tree.Page(1)->SetSelected(true);
  tree.Page(1)->SetFirstItem(2);
  const TOutBarLayout layout = LayOutBar(tree.pages, Metrics(150, 300));
  const int activeTop = kHeader;
  EXPECT_EQ(layout.topButton, EdgeRect(130, activeTop + kLine + 8, 146, activeTop + kLine + 24));
  const int highestBottom = 300 - 2 * kHeader;
  EXPECT_EQ(layout.bottomButton, EdgeRect(130, highestBottom - 24, 146, highestBottom - 8));
}

TEST(OutBarLayout, ItemsUnderABottomHeaderLoseTheirPlace) {
  // Items start at 2 * 20 + 10 = 50 and take 58 each: the second one's image (108..140) meets
  // the upper 14 pixels of the header at 130; the third one would start below the client bottom.
  Tree tree({0, 3, 1});
  tree.Page(1)->SetSelected(true);
  const TOutBarLayout layout = LayOutBar(tree.pages, Metrics(150, 150));
  EXPECT_EQ(tree.Item(1, 0)->ImageRect(), QRect(59, 50, 32, 32));
  ASSERT_EQ(layout.cells.size(), 2u);
  EXPECT_EQ(layout.cells[1].image, QRect(59, 108, 32, 32));
  EXPECT_EQ(layout.bottomHeaders[0].rect, QRect(0, 130, 150, kHeader));
  EXPECT_FALSE(tree.Item(1, 1)->Placed());
  EXPECT_TRUE(tree.Item(1, 0)->Placed());
  EXPECT_TRUE(tree.Page(1)->CanScrollDown());
  EXPECT_FALSE(layout.topButton.isEmpty());
}

TEST(OutBarLayout, InvisibleItemsAndPagesTakeNoPlace) {
  Tree tree({2, 3, 1});
  tree.Page(0)->SetSelected(true);
  tree.Item(0, 0)->SetVisible(false);
  tree.Page(1)->SetVisible(false);
  const TOutBarLayout layout = LayOutBar(tree.pages, Metrics(150, 400));
  ASSERT_EQ(layout.cells.size(), 1u);
  EXPECT_EQ(layout.cells[0].item, tree.Item(0, 1));
  EXPECT_EQ(tree.Item(0, 1)->ImageRect().top(), kHeader + 10);
  ASSERT_EQ(layout.bottomHeaders.size(), 1u);
  EXPECT_EQ(layout.bottomHeaders[0].page, tree.Page(2));
  EXPECT_TRUE(tree.Page(1)->ImageRect().isEmpty());
  // An invisible item counts as placed: nothing to scroll to.
  EXPECT_FALSE(tree.Page(0)->CanScrollDown());
}

TEST(OutBarLayout, SmallIconsPutTheCaptionBesideTheImage) {
  Tree tree({3});
  tree.Page(0)->SetSelected(true);
  tree.Item(0, 1)->SetCaption(QStringLiteral("eine lange Beschriftung"));
  const TOutBarLayout layout = LayOutBar(tree.pages, Metrics(150, 400, false));
  // Spacing 16 / 3 = 5; image 8 from the left; items 18 apart.
  const int top = kHeader + 5;
  EXPECT_EQ(tree.Item(0, 0)->ImageRect(), QRect(8, top, 16, 16));
  EXPECT_EQ(tree.Item(0, 0)->TextRect(), EdgeRect(26, top, 150, top + kLine));
  EXPECT_EQ(tree.Item(0, 1)->ImageRect(), QRect(8, top + 18, 16, 16));
  EXPECT_EQ(tree.Item(0, 1)->TextRect().height(), 3 * kLine);
  EXPECT_EQ(tree.Item(0, 2)->ImageRect(), QRect(8, top + 36, 16, 16));
}

TEST(OutBarLayout, HeadersAreHitBeforeItemsBelowThem) {
  // The caption of the second item reaches under the bottom header.
  Tree tree({0, 3, 1});
  tree.Page(1)->SetSelected(true);
  tree.Item(1, 0)->SetCaption(QString(60, QChar('x')));
  LayOutBar(tree.pages, Metrics(150, 160));
  ASSERT_TRUE(tree.Item(1, 0)->TextRect().intersects(tree.Page(2)->ImageRect()));
  const QPoint onHeader(75, 145);
  EXPECT_EQ(tree.pages.HitTest(onHeader), tree.Page(2));
  EXPECT_EQ(tree.pages.PageAt(onHeader), tree.Page(2));
  EXPECT_EQ(tree.pages.HitTest(QPoint(75, 60)), tree.Item(1, 0));
  EXPECT_EQ(tree.pages.PageAt(QPoint(75, 60)), tree.Page(1));
  // Empty space belongs to the active page.
  EXPECT_EQ(tree.pages.HitTest(QPoint(2, 60)), nullptr);
  EXPECT_EQ(tree.pages.PageAt(QPoint(2, 60)), tree.Page(1));
}

TEST(OutPage, FirstItemReadsWithinTheItemsAndScrollsOneStepAtATime) {
  Tree tree({0, 3});
  EXPECT_EQ(tree.Page(0)->FirstItem(), -1);
  EXPECT_FALSE(tree.Page(0)->ScrollDown());
  TOutPage* page = tree.Page(1);
  page->SetFirstItem(5);  // refused
  EXPECT_EQ(page->FirstItem(), 0);
  EXPECT_FALSE(page->ScrollUp());
  EXPECT_TRUE(page->ScrollDown());
  EXPECT_TRUE(page->ScrollDown());
  EXPECT_FALSE(page->ScrollDown());
  EXPECT_EQ(page->FirstItem(), 2);
  EXPECT_FALSE(page->CanScrollDown());
  EXPECT_TRUE(page->CanScrollUp());
  // Removing items leaves a stored index beyond the end: it reads as 0.
  page->DeleteItem(page->GetItem(2));
  page->DeleteItem(page->GetItem(1));
  EXPECT_EQ(page->FirstItem(), 0);
}

TEST(OutPage, SelectingAnItemOffTheBarScrollsTheActivePageTowardsIt) {
  Tree tree({10, 10});
  TOutPage* page = tree.Page(0);
  page->SetSelected(true);
  page->SetFirstItem(3);
  LayOutBar(tree.pages, Metrics(150, 200));
  page->SetSelectedItem(tree.Item(0, 7));
  EXPECT_EQ(page->FirstItem(), 4);
  LayOutBar(tree.pages, Metrics(150, 200));
  page->SetSelectedItem(tree.Item(0, 1));
  EXPECT_EQ(page->FirstItem(), 3);
  EXPECT_EQ(page->SelectedItem(), tree.Item(0, 1));
  // A placed item selects without scrolling; another page's item is refused.
  LayOutBar(tree.pages, Metrics(150, 200));
  page->SetSelectedItem(tree.Item(0, 3));
  EXPECT_EQ(page->FirstItem(), 3);
  page->SetSelectedItem(tree.Item(1, 0));
  EXPECT_EQ(page->SelectedItem(), tree.Item(0, 3));
  // An inactive page does not scroll.
  tree.Page(1)->SetSelectedItem(tree.Item(1, 9));
  EXPECT_EQ(tree.Page(1)->FirstItem(), 0);
  page->SetSelectedIndex(-1);
  EXPECT_EQ(page->SelectedItem(), nullptr);
}

TEST(OutPage, MovingItemsKeepsThemAliveAndInOrder) {
  Tree tree({3, 2});
  TOutItem* moved = tree.Item(0, 0);
  tree.Page(0)->SetSelectedItem(moved);
  tree.Page(0)->MoveItem(moved, 2);  // within the page: stays selected
  EXPECT_EQ(tree.Page(0)->IndexOf(moved), 2);
  EXPECT_EQ(tree.Page(0)->SelectedItem(), moved);
  tree.Page(1)->MoveItem(moved, 1);  // into another page: no longer selected in the old one
  EXPECT_EQ(moved->Page(), tree.Page(1));
  EXPECT_EQ(tree.Page(1)->IndexOf(moved), 1);
  EXPECT_EQ(tree.Page(0)->SelectedItem(), nullptr);
  EXPECT_EQ(tree.Page(0)->GetItemCount(), 2);
  tree.Page(1)->MoveItem(moved, 99);
  EXPECT_EQ(tree.Page(1)->IndexOf(moved), 2);
  EXPECT_FALSE(tree.host.events.contains("added"));
  EXPECT_FALSE(tree.host.events.filter("removed").size());
}

TEST(OutPages, RemovalsAreReportedItemsFirstLastPageFirst) {
  Tree tree({2, 1});
  tree.Page(0)->SetSelectedItem(tree.Item(0, 1));
  tree.Page(0)->DeleteItem(tree.Item(0, 1));
  EXPECT_EQ(tree.Page(0)->SelectedItem(), nullptr);
  tree.pages.Clear();
  EXPECT_EQ(tree.host.events.filter("removed"),
            QStringList({"removed P0I1", "removed P1I0", "removed page P1", "removed P0I0",
                         "removed page P0"}));
  EXPECT_EQ(tree.pages.PageCount(), 0);
  tree.host.events.clear();
  tree.pages.AddPage()->AddItem();
  EXPECT_EQ(tree.host.events, QStringList({"added", "added"}));
}

}  // namespace
