// What the post-calculation window's frame decides without a window: the project's position tree
// from its chain, the month journal's filter and the checks of its month and year fields, and the
// texts of its grid prints.
#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "TableIds.h"

class TForm_Controll;
class TVAccess;

namespace jobcost {

// One node of the position tree; parent -1 is the root (the project).
struct TTreeNode {
  int parent = -1;
  char kz = 0;  // 'L', 'T', 'P'
  QString label;
  uint32_t position = 0;
};

struct TPositionTree {
  QString rootLabel;
  std::vector<TTreeNode> nodes;
  QString error;  // the chain came back to a record: the nodes so far stay
};

// chain, lots and titles are views of the chain file (tables 20, 18, 19; a lot's and a title's
// texts are read through their own view at the record's position); the project's number, name
// and first position.
// A lot goes under the root, a title under the last lot (the root before the first lot), a
// position under the last title (the root before the first title).
TPositionTree BuildPositionTree(TVAccess& chain, TVAccess& lots, TVAccess& titles,
                                const QString& projectKey, const QString& projectName,
                                uint32_t first);

// A view a window opens on a catalogue table, named prefix + the table's name.
struct TNamedView {
  std::unique_ptr<TVAccess>* view;
  TableId id;
  const char* name;
};
// Makes and opens each view; one that does not open stays closed (its table's message shown).
void OpenNamedViews(TForm_Controll& controll, const char* prefix,
                    std::initializer_list<TNamedView> views);

// The month journal's filter: the month's records from its first day to the end of the year.
QString MonthFilter(int month, int year);

// The month field's value: 1 to 12, else 1; the year field's: 1990 to 2300, else the current
// year. beep is called three times for a value replaced.
int CheckedMonth(int month, const std::function<void()>& beep);
int CheckedYear(int year, int currentYear, const std::function<void()>& beep);

// The right part of a grid print's page header.
QString GridPrintPageText(const QDateTime& now);
QString GridPrintFooterLeft();
QString GridPrintFooterRight();

}  // namespace jobcost
