/*
 * Turns one pass over a project's record chain into a flat vector of nodes linked by parent index,
 * and recovers a physical position from a node's text. Lots and titles are fetched again through
 * their own views, while position texts come from the view the walker moves. Two running indexes
 * supply the parents, so a parent stands before its children in the vector.
 */
#include "projects/core/PositionTree.h"

#include <string>

#include "VAccess.h"

namespace projects {

namespace {

// number + " " + name, built in one allocation.
QString NodeText(const std::string& number, const std::string& name, qsizetype extra = 0) {
  QString text;
  // Byte counts suffice as a reserve, since UTF-8 text never needs more UTF-16 units than it has
  // bytes. extra leaves room for what the caller appends.
  text.reserve(qsizetype(number.size() + name.size()) + 1 + extra);
  text.append(QString::fromUtf8(number.data(), qsizetype(number.size())));
  text.append(u' ');
  text.append(QString::fromUtf8(name.data(), qsizetype(name.size())));
  return text;
}

}  // namespace

PositionTree BuildPositionTree(TVAccess& positions, TVAccess& lots, TVAccess& titles,
                               uint32_t firstPosition, const QString& rootText) {
  PositionTree tree;
  tree.rootText = rootText;
  VAccessChainSource source(positions);
  ChainWalker walker(source, firstPosition);
  int lot = -1;    // the last lot met, -1 before any
  int title = -1;  // the last title met; a new lot does not end it
  while (walker.Next()) {
    const ChainStep& step = walker.Current();
    PositionNode node;
    node.position = step.position;
    switch (step.head.kz) {
      case 'L':
      case 'T': {
        const bool isLot = step.head.kz == 'L';
        TVAccess& view = isLot ? lots : titles;
        view.SetPosition(step.position);
        // Returns at once so that the walker's own outcome, set after the loop, cannot replace
        // this failure.
        if (const int16_t status = view.GetDirect(); status != 0) {
          tree.outcome = ChainOutcome::kReadFailed;
          tree.status = status;
          return tree;
        }
        node.kind = isLot ? PositionNode::Kind::kLot : PositionNode::Kind::kTitle;
        node.parent = isLot ? -1 : lot;
        node.text = isLot ? NodeText(view.FieldText("LOSNR"), view.FieldText("L_BEZ1"))
                          : NodeText(view.FieldText("TITELNR"), view.FieldText("T_BEZ1"));
        (isLot ? lot : title) = int(tree.nodes.size());
        break;
      }
      case 'P': {
        // The record is current in the positions view already.
        const QString where = QString::number(step.position);
        node.kind = PositionNode::Kind::kPosition;
        node.parent = title;
        node.text = NodeText(positions.FieldText("POSNR"), positions.FieldText("POSBEZ1"),
                             1 + where.size());
        // POSNR "10", POSBEZ1 "Tor" and position 4711 give "10 Tor\4711".
        node.text.append(u'\\');
        node.text.append(where);
        break;
      }
      default:
        // Continues the walk loop, so no node is added.
        continue;
    }
    // A lot or title took its index from the vector's size above, so nothing may be appended in
    // between.
    tree.nodes.push_back(std::move(node));
  }
  tree.outcome = walker.Outcome();
  tree.status = walker.Status();
  return tree;
}

uint32_t PositionOfNodeText(const QString& text) {
  // After the last "\": a description may hold one itself, the position always comes last.
  const qsizetype slash = text.lastIndexOf(u'\\');
  if (slash < 0) return 0;
  const QStringView digits = QStringView(text).mid(slash + 1);
  // Rejects signs and spaces, which toUInt alone could accept.
  for (const QChar c : digits)
    if (c < u'0' || c > u'9') return 0;
  bool ok = false;
  const uint32_t position = digits.toUInt(&ok);
  // Nothing after the backslash, or a number above 4294967295, also gives 0.
  return ok ? position : 0;
}

}  // namespace projects
