/*
 * Walks a project's record chain once and appends a node for each lot, title and position, linked
 * to its parent by index into the same vector. The chain view gives the order and the positions'
 * texts, while lots and titles are read through their own views, moved to the same physical
 * position. The other functions keep no state of their own: they replace months and years out of
 * range, compose filter and print texts, and open lists of views.
 */
#include "jobcost/core/Frame.h"

#include "Controll.h"
#include "VAccess.h"
#include "jobcost/core/Disposition.h"
#include "projectdata/core/ChainWalker.h"
#include "projectdata/core/FieldReads.h"

namespace jobcost {

namespace fields = projects::fields;

namespace {

// Moves the view, so its current record changes. When the read fails the label is empty, but the
// caller still adds the node and its children keep a parent.
QString Label(TVAccess& view, uint32_t position, const char* number, const char* text) {
  view.SetPosition(position);
  if (view.GetDirect() != 0) return {};
  return fields::Trimmed(view, number) + u' ' + fields::Trimmed(view, text);
}

}  // namespace

TPositionTree BuildPositionTree(TVAccess& chain, TVAccess& lots, TVAccess& titles,
                                const QString& projectKey, const QString& projectName,
                                uint32_t first) {
  TPositionTree tree;
  tree.rootLabel = projectKey.trimmed() + u' ' + projectName.trimmed();
  projects::VAccessChainSource source(chain);
  projects::ChainWalker walker(source, first);
  // Indexes into tree.nodes of the last lot and title; -1 stands for the root.
  int lot = -1, title = -1;
  while (walker.Next()) {
    const char kz = walker.Current().head.kz;
    TTreeNode node;
    node.kz = kz;
    node.position = walker.Current().position;
    if (kz == 'L') {
      node.label = Label(lots, node.position, "LOSNR", "L_BEZ1");
      node.parent = -1;
      // Taken before push_back, so it is the index this node is about to get.
      lot = int(tree.nodes.size());
    } else if (kz == 'T') {
      node.label = Label(titles, node.position, "TITELNR", "T_BEZ1");
      node.parent = lot;
      title = int(tree.nodes.size());
    } else if (kz == 'P') {
      node.label = fields::Trimmed(chain, "POSNR") + u' ' + fields::Trimmed(chain, "POSBEZ1");
      node.parent = title;
    } else {
      // Records of another kind get no node, but the walk goes on past them.
      continue;
    }
    tree.nodes.push_back(std::move(node));
  }
  if (walker.Outcome() == projects::ChainOutcome::kLinkBack ||
      walker.Outcome() == projects::ChainOutcome::kSelfLink)
    tree.error = kBrokenChain;
  return tree;
}

// Month 3 of 2024 gives Monat = '03' AND Datum >= "01.03.2024" AND Datum <= "31.12.2024". Month
// must be 1 to 12, otherwise the start date is invalid and its text empty.
QString MonthFilter(int month, int year) {
  const QDate from(year, month, 1);
  const QDate to(year, 12, 31);
  return QStringLiteral("Monat = '%1' AND Datum >= \"%2\" AND Datum <= \"%3\"")
      .arg(month, 2, 10, QLatin1Char('0'))
      .arg(from.toString(QStringLiteral("dd.MM.yyyy")), to.toString(QStringLiteral("dd.MM.yyyy")));
}

namespace {

void ThreeBeeps(const std::function<void()>& beep) {
  if (!beep) return;
  for (int i = 0; i < 3; ++i) beep();
}

}  // namespace

int CheckedMonth(int month, const std::function<void()>& beep) {
  if (month >= 1 && month <= 12) return month;
  ThreeBeeps(beep);
  return 1;
}

int CheckedYear(int year, int currentYear, const std::function<void()>& beep) {
  if (year >= 1990 && year <= 2300) return year;
  ThreeBeeps(beep);
  return currentYear;
}

QString GridPrintPageText(const QDateTime& now) {
  return QStringLiteral("\r\n\r\nSeite [Seite #] von [Seiten gesamt]\r\n") +
         now.toString(QStringLiteral("dd.MM.yy  hh:mm")) + u' ';
}

QString GridPrintFooterLeft() {
  return QStringLiteral("Werkora [Nachkalkulation]");
}

QString GridPrintFooterRight() {
  return QStringLiteral("www.werkora.de");
}

void OpenNamedViews(TForm_Controll& controll, const char* prefix,
                    std::initializer_list<TNamedView> views) {
  // Assigning the new view destroys the one the caller's pointer held before, so nothing may still
  // use that one.
  for (const TNamedView& v : views) {
    *v.view = std::make_unique<TVAccess>(std::string(prefix) + v.name);
    (*v.view)->SetTableName(v.name);
    controll.OpenTable(v.id, **v.view);
  }
}

}  // namespace jobcost
