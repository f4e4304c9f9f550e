/*
 * Keeps the project tree as a flat vector in tree order and turns marks on its nodes into lines of
 * the selection list. Marking by click or by a whole walk goes through MarkNode, which updates the
 * node's mark, the count of marked lots and the list together. Groups are not stored: GroupEnd
 * finds them by scanning forward, which works only because nodes are added in tree order. Marking
 * rules mostly look at MarkKind, so a supplement node behaves as a position. Two free functions at
 * the end read and format the parts list of a position.
 */
#include "search/core/PositionTree.h"

#include <variant>

#include "ControllKeys.h"
#include "VAccess.h"
#include "VAccessText.h"

// Goes by MarkKind, so a lot or title flagged as a supplement gives "P". A subtotal shares that
// letter, as the list does not tell it from a position.
QString TTreeNode::EntryLetter() const {
  switch (MarkKind()) {
    case TTreeNodeKind::Root:
      return {};
    case TTreeNodeKind::Lot:
      return QStringLiteral("L");
    case TTreeNodeKind::Title:
      return QStringLiteral("T");
    case TTreeNodeKind::Text:
      return QStringLiteral("X");
    case TTreeNodeKind::Position:
    case TTreeNodeKind::Subtotal:
      return QStringLiteral("P");
  }
  return {};
}

QString TTreeNode::Entry() const {
  const QString letter = EntryLetter();
  if (letter.isEmpty()) return {};
  return TAuswahlEntry{letter[0], Selbst}.ToString();
}

QString TAuswahlEntry::ToString() const {
  return QString(Letter) + u';' + QString::number(Selbst);
}

bool TAuswahlEntry::Parse(const QString& line, TAuswahlEntry& entry) {
  // The shortest valid line has three characters, such as "P;7".
  if (line.size() < 3 || line[1] != u';' || !line[0].isLetter()) return false;
  bool ok = false;
  const uint32_t selbst = line.mid(2).toUInt(&ok);
  // The number conversion also accepts a leading sign or blank, so "P;+5" is turned away here. A
  // number beyond 32 bits has already cleared ok. The caller's entry is written only after all
  // tests pass.
  if (!ok || !line[2].isDigit()) return false;
  entry.Letter = line[0];
  entry.Selbst = selbst;
  return true;
}

void TPositionTree::Clear() {
  nodes_.clear();
  auswahl_.clear();
  markedLots_ = 0;
}

int TPositionTree::AddNode(TTreeNodeKind kind, int parent, uint32_t selbst, const QString& text,
                           bool supplement) {
  TTreeNode node;
  node.Kind = kind;
  node.Supplement = supplement;
  node.Selbst = selbst;
  node.Text = text;
  node.Parent = parent;
  // The parent must already be in the vector, as its level is read here.
  node.Level = parent >= 0 ? nodes_[size_t(parent)].Level + 1 : 0;
  nodes_.push_back(node);
  return int(nodes_.size()) - 1;
}

int TPositionTree::FindBySelbst(uint32_t selbst) const {
  // 0 means "no chain position", so it must not find the root.
  if (selbst == 0) return -1;
  for (size_t i = 0; i < nodes_.size(); ++i)
    if (nodes_[i].Selbst == selbst) return int(i);
  return -1;
}

int TPositionTree::TitleAbove(int index) const {
  // The climb starts at the parent, so a title never answers itself. The index is not checked and
  // must be valid.
  for (int p = nodes_[size_t(index)].Parent; p >= 0; p = nodes_[size_t(p)].Parent)
    if (nodes_[size_t(p)].MarkKind() == TTreeNodeKind::Title) return p;
  return -1;
}

int TPositionTree::LotAbove(int index) const {
  for (int p = nodes_[size_t(index)].Parent; p >= 0; p = nodes_[size_t(p)].Parent)
    if (nodes_[size_t(p)].MarkKind() == TTreeNodeKind::Lot) return p;
  return -1;
}

bool TPositionTree::Add(const QString& entry) {
  if (auswahl_.contains(entry)) return false;
  auswahl_.append(entry);
  return true;
}

void TPositionTree::Remove(const QString& entry) {
  auswahl_.removeAll(entry);
}

void TPositionTree::MarkNode(int index, int mode) {
  if (index < 0 || index >= Count()) return;
  TTreeNode& node = nodes_[size_t(index)];
  const bool wasMarked = node.Marked;
  // Mode 0 flips the mark, 1 sets it, and any other mode clears it.
  node.Marked = mode == 0 ? !wasMarked : mode == 1;
  // Counted wherever a lot's mark changes: a print selection also marks lots above positions
  // and walks whole groups.
  if (node.MarkKind() == TTreeNodeKind::Lot && node.Marked != wasMarked)
    markedLots_ += node.Marked ? 1 : -1;
  // The root has no entry, so it must leave before the list is touched.
  if (node.Kind == TTreeNodeKind::Root) return;
  const QString entry = node.Entry();
  switch (mode) {
    case 0:
      if (wasMarked)
        Remove(entry);
      else
        Add(entry);
      break;
    case 1:
      Add(entry);
      break;
    default:
      // Outside 'P' the line stays in the list. Within this class mode 2 then comes only from
      // Walk, which has already emptied the list.
      if (modes_.Modus == 'P') Remove(entry);
      break;
  }
}

// A lot's group runs to the next lot, a title's to the next title or lot. With lot 1, title 2,
// position 3, title 4 and lot 5, the group of 1 ends at 5 and that of 2 at 4. The end index itself
// is not part of the group.
int TPositionTree::GroupEnd(int index) const {
  const TTreeNodeKind kind = nodes_[size_t(index)].MarkKind();
  int end = index + 1;
  for (; end < Count(); ++end) {
    const TTreeNodeKind k = nodes_[size_t(end)].MarkKind();
    if (k == TTreeNodeKind::Lot) break;
    if (kind == TTreeNodeKind::Title && k == TTreeNodeKind::Title) break;
  }
  return end;
}

TMarkOutcome TPositionTree::Click(int index) {
  if (index < 0 || index >= Count()) return TMarkOutcome::Ignored;
  const TTreeNodeKind kind = nodes_[size_t(index)].MarkKind();
  const bool lot = kind == TTreeNodeKind::Lot;
  // A subtotal is refused here as well, since its MarkKind is not Position; a supplement node
  // passes.
  if (modes_.StkKopie && (nodes_[size_t(index)].Marked || kind != TTreeNodeKind::Position))
    return TMarkOutcome::Ignored;

  // The title's and the lot's entries go before the position's, so that prints see them first.
  if (modes_.Modus == 'P' && !nodes_[size_t(index)].Marked &&
      (kind == TTreeNodeKind::Position || kind == TTreeNodeKind::Subtotal ||
       kind == TTreeNodeKind::Text)) {
    // If both are unmarked, the title's line is appended before the lot's, for example "T;20",
    // "L;10", then "P;30". Those already marked are skipped, so their lines keep their place.
    const int title = TitleAbove(index);
    if (title >= 0 && !nodes_[size_t(title)].Marked) MarkNode(title, 1);
    const int lotAbove = LotAbove(index);
    if (lotAbove >= 0 && !nodes_[size_t(lotAbove)].Marked) MarkNode(lotAbove, 1);
  }

  MarkNode(index, 0);
  const bool marked = nodes_[size_t(index)].Marked;
  // A lot just marked is already in the count, so a count above 1 means another lot is marked too.
  // Toggling again takes back mark, line and count before any node of the group is touched.
  if (lot && modes_.Modus == 0 && markedLots_ > 1) {
    MarkNode(index, 0);
    return TMarkOutcome::LotRefused;
  }
  if (lot || kind == TTreeNodeKind::Title) {
    const int end = GroupEnd(index);
    // When a group head is unmarked under 'P', mode 2 keeps nodes that are already unmarked from
    // being toggled on. In the other cases each node flips by its own mark.
    for (int i = index + 1; i < end; ++i) MarkNode(i, modes_.Modus == 'P' && !marked ? 2 : 0);
  }
  if (modes_.StkKopie && marked) return TMarkOutcome::CopyNow;
  return TMarkOutcome::Changed;
}

void TPositionTree::Walk(int top, int mode) {
  // Inverting needs the old lines, because toggling a marked node removes its line.
  if (mode != 0) auswahl_.clear();
  // In tree order a first child directly follows its parent, so a next node with another parent
  // means top has no children.
  if (top < 0 || top + 1 >= Count() || nodes_[size_t(top) + 1].Parent != top) return;
  const int first = top + 1;
  int end = Count();
  const TTreeNodeKind kind = nodes_[size_t(first)].MarkKind();
  // Unless one of these modes is on, a tree that starts with a lot or title is walked only to the
  // end of that first group.
  if (!modes_.DispoModus && !modes_.AuswahlBehalten &&
      (kind == TTreeNodeKind::Lot || kind == TTreeNodeKind::Title))
    end = GroupEnd(first);
  for (int i = first; i < end; ++i) MarkNode(i, mode);
}

// Tests Kind rather than MarkKind, so a supplement lot or title is refused. The node stays
// unmarked, and since "p;7" and "P;7" are different lines, marking it later does not affect the
// one added here.
bool TPositionTree::AddPartsListEntry(int index, bool newWage) {
  if (index < 0 || index >= Count()) return false;
  const TTreeNode& node = nodes_[size_t(index)];
  // A subtotal is a position node too.
  if ((node.Kind != TTreeNodeKind::Position && node.Kind != TTreeNodeKind::Subtotal) ||
      node.Marked || node.Selbst == 0)
    return false;
  auswahl_.append(TAuswahlEntry{newWage ? u's' : u'p', node.Selbst}.ToString());
  return true;
}

QString PartsListLine(double menge1, const QString& einheit, const QString& bez1) {
  return QString::fromStdString(vaccess_text::FormatFloat("#,##0.00", menge1)) + u' ' + einheit +
         u' ' + bez1;
}

// The trimmed keys of the position are copied first, then each parts-list record is fetched by its
// complete key. An unreadable position gives an empty list.
QStringList ReadPartsList(TVAccess& positions, TVAccess& pma, uint32_t selbst) {
  QStringList lines;
  positions.SetPosition(selbst);
  if (selbst == 0 || positions.GetDirect() != 0) return lines;
  const auto text = [](const TVAccess& view, const char* name) {
    return QString::fromStdString(view.FieldText(name)).trimmed();
  };
  const QString keys[4] = {text(positions, "KOMMNR"), text(positions, "LOSNR"),
                           text(positions, "TITELNR"), text(positions, "POSNR")};
  pma.SetIndexNumber(0);
  for (int64_t naechst = 1;; ++naechst) {
    // The key is built anew on each pass, because a successful read fills the buffer with the
    // record found.
    pma.Clear();
    pma.SetFieldValue("KommNr", TControllKeys::LeftJustify(keys[0], 10).toStdString());
    pma.SetFieldValue("Losnr", TControllKeys::LeftJustify(keys[1], 2).toStdString());
    pma.SetFieldValue("Titel", TControllKeys::JustifyKey(keys[2], 10).toStdString());
    pma.SetFieldValue("PosNR", TControllKeys::JustifyKey(keys[3], 10).toStdString());
    pma.SetFieldValue("Naechst", naechst);
    // The first missing number ends the list: with records 1, 2 and 4 only two lines come back.
    if (pma.GetEqual() != 0) break;
    if (text(pma, "KommNr") != keys[0] || text(pma, "Losnr") != keys[1] ||
        text(pma, "Titel") != keys[2] || text(pma, "PosNR") != keys[3])
      break;
    const TFieldValue menge = pma.FieldValue("Menge1");
    const double* value = std::get_if<double>(&menge);
    // A quantity not held as a double is converted from its text; text that is no number counts as
    // 0.
    lines.append(PartsListLine(value ? *value : text(pma, "Menge1").toDouble(),
                               text(pma, "Einheit"), text(pma, "Bez1")));
  }
  return lines;
}
