#pragma once
// The rules of page building that need no window: when the wait for a page may end and which page
// is shown of those laid out. The building itself is TPageEditor's (PageBuilder.cpp).

namespace editor {

// The wait for page pageToShow may end: the run is done, or for page 1 the layout has begun page
// 2, for a later page that many pages exist.
inline bool PageLaidOut(int pageToShow, int pageCount, bool done) {
  if (done) return true;
  return pageToShow <= 1 ? pageCount > 1 : pageCount >= pageToShow;
}

// The page shown after a wait: at most the pages laid out (when there are any), at least 1.
inline int PageAfterWait(int pageToShow, int pageCount) {
  if (pageCount > 0 && pageCount < pageToShow) pageToShow = pageCount;
  return pageToShow < 1 ? 1 : pageToShow;
}

// A continuation piece lower than this is not shown and takes no band number.
constexpr int kMinPieceHeight = 11;

}  // namespace editor
