// What windows outside search/forms hand to the customer search (DebSearch.h) and the project's
// position tree (SearchFkt.h), and what they read back. Those windows reach them through functions
// of these types handed in by the program; one left unset skips what it would have opened.
#pragma once

#include <QStringList>
#include <cstdint>
#include <functional>

class QWidget;
class TForm_Controll;
class TSearchFkt;
class TVAccess;

namespace search {

// The modal customer search on the caller's opened customer view (catalogue number 3): true when
// a customer was taken over, the view then standing on it. The list reads through the view, so
// its current record moves while the list pages even when none was taken.
using TChooseCustomerOnView = std::function<bool(QWidget* parent, TVAccess& customers)>;

// The position tree of a project that narrows a document print to the chosen records. The caller
// knows the window only by name and keeps it for its own life (it is a child of parent).
struct TPositionTreeAccess {
  // The tree over controll's tables as a child of parent, on the project record at
  // projectPosition, choosing positions and keeping the choice from one showing to the next.
  std::function<TSearchFkt*(TForm_Controll& controll, QWidget* parent, uint32_t projectPosition)>
      Create;
  // Shows the tree modally.
  std::function<void(TSearchFkt& tree)> Show;
  // The chosen records, one "kind;position" line each; empty when none is chosen.
  std::function<QStringList(const TSearchFkt& tree)> Chosen;
};

}  // namespace search
