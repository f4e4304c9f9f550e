/*
 * Turns one walk of the project chain into display rows and derives each row's text, style,
 * picture and value columns from its record kind. ReadPositionTree drives the walk: at each step
 * TreeParents numbers the record, the fields are copied out of the chain view while that record is
 * current, and lot and title names come through two further views. The row methods then work on
 * the copied data alone, so they need no open view.
 */
#include "projectdata/core/PositionTreeRows.h"

#include <cmath>
#include <variant>

#include "VAccess.h"
#include "VAccessText.h"
#include "projectdata/core/FieldReads.h"

namespace editor {

namespace {

// Stands in for the small bitmap font of the narrow tree: the condensed face of the platform's
// default family.
const QString kSmallFont = QStringLiteral("DejaVu Sans Condensed");
const QString kTreeFont = QStringLiteral("Arial");

using projects::fields::Text;

using projects::fields::Number;
using projects::fields::Whole;

// The text field of the record at position, read through view (a lot or title view of the chain
// file); empty when it cannot be read.
QString GroupText(TVAccess& view, uint32_t position, const char* field) {
  // The direct read moves view to another record, so the lot and title texts go through views of
  // their own while chain stays on the walk's record.
  view.SetPosition(position);
  if (view.GetDirect() != 0) return {};
  return Text(view, field);
}

// A zero byte becomes a null QChar, which equals none of the kind letters: such a row has no text
// or picture and its style is Unchanged.
QChar Letter(char c) {
  return c == 0 ? QChar() : QChar::fromLatin1(c);
}

}  // namespace

QString PositionTreeRow::TreeText() const {
  const QString gap = QStringLiteral(" ");
  if (kz == u'L') return losNr.trimmed() + gap + groupText.trimmed() + gap;
  if (kz == u'T') return titelNr.trimmed() + gap + groupText.trimmed() + gap;
  // A subtotal also has kind "P", so this test must come before the one for plain positions.
  if (IsSubtotal()) return QStringLiteral("Zwischensumme");
  if (kz == u'P') return posNr.trimmed() + gap + posBez1.trimmed() + gap;
  if (kz == u'X') return QStringLiteral("Positionstext");
  if (kz == u'A') return QStringLiteral("Abschlußtext");
  if (kz == u'V') return QStringLiteral("Vortext");
  if (kz == u'B') return QStringLiteral("Bild/Grafik");
  return {};
}

TreeRowStyle PositionTreeRow::Style() const {
  if (kz == u'L' || kz == u'T') return TreeRowStyle::Bold;
  if (IsSubtotal()) return TreeRowStyle::Italic;
  if (kz == u'P') return TreeRowStyle::Regular;
  if (kz == u'X' || kz == u'A' || kz == u'V' || kz == u'B') return TreeRowStyle::Italic;
  return TreeRowStyle::Unchanged;
}

int PositionTreeRow::Image() const {
  if (kz == u'L') return kImageLot;
  if (kz == u'T') return kImageTitle;
  if (kz != u'P' || IsSubtotal()) return kNoImage;
  switch (statDr) {
    case 3:
      return kImageAlternative;
    case 5:
      return kImageLumpSum;
    case 7:
      return kImageEventual;
    default:
      return kImagePosition;
  }
}

// Works by exclusion: a kind that is not listed here shows its values just as an ordinary position
// does.
bool PositionTreeRow::ShowsValues() const {
  if (IsSubtotal()) return false;
  for (const char16_t k : {u'L', u'T', u'A', u'V', u'X', u'B'})
    if (kz == k) return false;
  return true;
}

QString PositionTreeRow::QuantityText() const {
  return ShowsValues() ? FormatTreeValue(quantity) : QString();
}

QString PositionTreeRow::TotalText() const {
  return ShowsValues() ? FormatTreeValue(total) : QString();
}

QString FormatTreeValue(const std::optional<double>& value) {
  if (!value || !std::isfinite(*value)) return QStringLiteral("?");
  return QString::fromStdString(vaccess_text::FormatFloat("#,##0.00", *value));
}

TreeFont TreeFontForWidth(int width) {
  // Both bounds are inclusive: 230 gives size 6, 231 and 400 give size 8, 401 gives size 10.
  if (width <= 230) return {kSmallFont, 6};
  if (width <= 400) return {kTreeFont, 8};
  return {kTreeFont, 10};
}

TreeParents::Numbers TreeParents::Add(char kz) {
  // Counts unknown kinds too, which keeps the numbers free of gaps. The kinds L, T, P, L, P get
  // the IDs 1 to 5 and the parents 0, 1, 2, 0, 4.
  ++id_;
  switch (kz) {
    case 'L':
      parent_ = 0;
      lot_ = id_;
      // Without this reset, positions directly under the new lot would hang under the last title
      // of the lot before.
      title_ = 0;
      break;
    case 'T':
      parent_ = lot_;
      title_ = id_;
      break;
    case 'A':
    case 'V':
      parent_ = 0;
      if (textsCloseGroups_) lot_ = title_ = 0;
      break;
    case 'P':
    case 'X':
    case 'Z':
      parent_ = title_ != 0 ? title_ : lot_;
      break;
    default:
      break;  // the parent of the record before
  }
  return {id_, parent_};
}

PositionTree ReadPositionTree(TVAccess& chain, TVAccess& lots, TVAccess& titles, uint32_t first) {
  PositionTree tree;
  projects::VAccessChainSource source(chain);
  projects::ChainWalker walker(source, first);
  // Built with the default, so a text leaves the open lot and title in force: in L, T, V, P the
  // position still gets parent 2.
  TreeParents numbering;
  while (walker.Next()) {
    const projects::ChainStep& step = walker.Current();
    PositionTreeRow row;
    const TreeParents::Numbers numbers = numbering.Add(step.head.kz);
    row.id = numbers.id;
    row.parent = numbers.parent;
    row.selbst = step.position;
    row.kz = Letter(step.head.kz);
    const QString kennung = Text(chain, "KENNUNG");
    // QString::front needs a non-empty string.
    row.kennung = kennung.isEmpty() ? QChar() : kennung.front();
    row.losNr = Text(chain, "LOSNR");
    row.titelNr = Text(chain, "TITELNR");
    row.posNr = Text(chain, "POSNR");
    row.posBez1 = Text(chain, "POSBEZ1");
    row.statDr = Whole(chain, "STATDR");
    row.quantity = Number(chain, "MENGE01");
    row.total = Number(chain, "GESAMT");
    if (step.head.kz == 'L') row.groupText = GroupText(lots, step.position, "L_BEZ1");
    if (step.head.kz == 'T') row.groupText = GroupText(titles, step.position, "T_BEZ1");
    tree.rows.push_back(std::move(row));
  }
  // Set however the walk ended; rows read before a failure are kept.
  tree.outcome = walker.Outcome();
  tree.status = walker.Status();
  return tree;
}

}  // namespace editor
