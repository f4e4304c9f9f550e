#pragma once
// The rows of the editor's position tree: one row per record of one walk of the project chain,
// numbered and parented in memory, with the texts, styles and pictures the tree shows for them.
//
// What a caller may rely on:
// - The chain is walked once through the ChainWalker from the first position given; a read that
//   fails, a link back or a self link ends the walk with the rows read so far (Outcome tells).
// - Nothing is written: `ID` and `Parent` are computed here, never stored in the records.
// - `ID` counts the records 1, 2, ... in chain order. A lot, a pre-text (`KZ` "V") and a closing
//   text (`KZ` "A") have no parent (0); a title has the current lot; a position, position text or
//   subtotal (`KZ` "P", "X", "Z") has the current title, or after a lot without a title that lot;
//   any other kind keeps the parent of the record before it. A parent's ID is always smaller
//   than its child's.
// - The views' record buffers hold whatever was read last; their key numbers are kept.
// Window-free; one thread.

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "projectdata/core/ChainWalker.h"

class TVAccess;

namespace editor {

// How the tree's first column draws a row.
enum class TreeRowStyle { Unchanged, Regular, Bold, Italic };

// The pictures of the tree's first column, by their index in the tree's image list.
enum TreeImage : int {
  kNoImage = -1,
  kImageLot = 0,
  kImageTitle = 1,
  kImagePosition = 2,
  kImageEventual = 4,     // `StatDr` 7
  kImageLumpSum = 5,      // `StatDr` 5
  kImageAlternative = 6,  // `StatDr` 3
};

struct PositionTreeRow {
  int id = 0;
  int parent = 0;
  uint32_t selbst = 0;  // where the record was read
  QChar kz;
  QChar kennung;
  QString losNr, titelNr, posNr;  // untrimmed, as stored
  QString posBez1;
  int statDr = 0;
  // The lot's `L_Bez1` or the title's `T_Bez1`; empty for other kinds.
  QString groupText;
  // `Menge01` and `Gesamt`; empty when the field holds no number.
  std::optional<double> quantity, total;

  bool IsSubtotal() const { return kz == u'P' && kennung == u'Z'; }
  // The first column: "Projektbaum".
  QString TreeText() const;
  TreeRowStyle Style() const;
  int Image() const;
  // Lots, titles, texts, pictures and subtotals show no quantity or total.
  bool ShowsValues() const;
  // The columns "Menge" and "G.-Preis": "" where ShowsValues is false.
  QString QuantityText() const;
  QString TotalText() const;
};

// The tree numbers of a chain walk: fed each record's kind in walk order, answers its `ID`
// (1, 2, ...) and `Parent` by the rule above. Every tree over the chain numbers through it. With
// textsCloseGroups (the project position tree) a pre-text or closing text also ends the current
// lot and title, so what follows it starts again at the top level.
class TreeParents {
 public:
  struct Numbers {
    int id = 0;
    int parent = 0;
  };
  explicit TreeParents(bool textsCloseGroups = false) : textsCloseGroups_(textsCloseGroups) {}
  Numbers Add(char kz);

 private:
  bool textsCloseGroups_ = false;
  int id_ = 0;
  int lot_ = 0;
  int title_ = 0;
  int parent_ = 0;
};

struct PositionTree {
  std::vector<PositionTreeRow> rows;  // chain order: rows[i].id == i + 1
  projects::ChainOutcome outcome = projects::ChainOutcome::kEnd;
  int16_t status = 0;  // of a failed read
};

// The rows of the chain that starts at first. chain is a view of the chain file (the position
// view); lots and titles are views of the same file by which the lot and title texts are read at
// the record's position.
PositionTree ReadPositionTree(TVAccess& chain, TVAccess& lots, TVAccess& titles, uint32_t first);

// A value as the tree's value columns show it: "#,##0.00" in the German profile, "?" when it is
// not a number.
QString FormatTreeValue(const std::optional<double>& value);

// The tree's font by its width: a small font of size 6 up to 230 pixels, "Arial" 8 up to 400,
// "Arial" 10 above.
struct TreeFont {
  QString family;
  int pointSize = 8;
};
TreeFont TreeFontForWidth(int width);

}  // namespace editor
