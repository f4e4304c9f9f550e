// Where a navigation bar puts its page headers, the active page's items and its two scroll
// buttons. LayOutBar empties every rectangle of the tree, fills in those of what it places and
// returns what to paint in painting order; it needs no window, only the measures below.
//
// Headers of the pages before the active one and the active one stack from the top, the active
// page's items follow from FirstItem on, and the headers after it stack from the bottom up. An
// item whose image meets the upper line height of such a bottom header loses its image rectangle
// (it counts as not placed). Invisible pages and items take no place.
#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <vector>

class TOutItem;
class TOutPage;
class TOutPages;

struct TOutBarMetrics {
  QRect client;    // the bar's client area
  int lineHeight;  // text height of "A" in the bar's font
  QSize imageSize;
  bool largeIcons;
  // Height of a caption laid out in the given width: centred and word-wrapped with large icons,
  // left-aligned without wrapping with small ones.
  std::function<int(const QString& caption, int width)> captionHeight;
};

struct TOutBarLayout {
  struct Header {
    TOutPage* page;
    QRect rect;
  };
  struct Cell {
    TOutItem* item;
    QRect image;  // as painted, also when the item lost its place under a bottom header
    QRect text;   // empty when the image reached the bottom edge
  };
  std::vector<Header> topHeaders;     // from the top down, the active page's last
  std::vector<Cell> cells;            // the active page's items, painted over the top headers
  std::vector<Header> bottomHeaders;  // from the bottom up, painted over the cells
  QRect topButton;     // scrolls down (FirstItem + 1); empty unless the page can scroll down
  QRect bottomButton;  // scrolls up; empty unless the page can scroll up
  int spacing = 0;     // image height / 3
  int imageLeft = 0;
};

// Height of a page header for a line height.
inline int HeaderHeight(int lineHeight) {
  return lineHeight + 6;
}

TOutBarLayout LayOutBar(TOutPages& pages, const TOutBarMetrics& metrics);
