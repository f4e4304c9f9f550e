/*
 * Checks TSortList through its public calls: ordered and unsorted adding, duplicate modes, index
 * limits, searching, change events and capacity growth. Two helpers carry the checks: one copies
 * the texts out in index order, the other runs a call and compares the text of the
 * EStringListError it throws. Several tests are tables in which each case builds a new list, so no
 * state passes from one case to the next. The sorted flag and the duplicates mode are set before
 * the adds whose outcome they decide, and a few tests change them later on purpose to see how
 * existing entries are treated.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <random>
#include <vector>

#include "WKClasses.h"

namespace {

QStringList Texts(const TSortList& list) {
  QStringList texts;
  for (int i = 0; i < list.Count(); ++i) texts << list.Get(i);
  return texts;
}

// The call passes only if it throws EStringListError with exactly this text, compared byte by
// byte. Returning normally is recorded as a failure, and an exception of another type leaves the
// helper and fails the test.
void ExpectError(const std::function<void()>& call, const char* message) {
  try {
    call();
    ADD_FAILURE() << "no error, expected " << message;
  } catch (const EStringListError& e) {
    EXPECT_STREQ(e.what(), message);
  }
}

TEST(SortList, AddKeepsASortedListInOrder) {
  struct Case {
    TDuplicates duplicates;
    std::vector<const char*> added;
    std::vector<int> indexes;  // what each Add returned
    std::vector<const char*> expected;
  };
  // With the names, "maier" goes in front of "Müller" and returns 0, then "Mueller" lands between
  // them at 1. "MÜLLER" equals "Müller" apart from case, so nothing is added and 2, the index of
  // the existing text, comes back. The digits are compared as text, which puts "10" before "9".
  const Case cases[] = {
      // A new equal text goes before the older ones.
      {TDuplicates::dupAccept, {"b", "a", "B"}, {0, 0, 1}, {"a", "B", "b"}},
      {TDuplicates::dupAccept, {"x", "X", "x"}, {0, 0, 0}, {"x", "X", "x"}},
      {TDuplicates::dupIgnore, {"b", "a", "B"}, {0, 0, 1}, {"a", "b"}},
      {TDuplicates::dupIgnore,
       {"Müller", "maier", "Mueller", "MÜLLER"},
       {0, 0, 1, 2},
       {"maier", "Mueller", "Müller"}},
      {TDuplicates::dupAccept,
       {"10", "9", "1", "", "Z", "a"},
       {0, 1, 0, 0, 4, 4},
       {"", "1", "10", "9", "a", "Z"}},
  };
  for (const Case& c : cases) {
    TSortList list;
    list.SetSorted(true);
    list.SetDuplicates(c.duplicates);
    std::vector<int> indexes;
    // Each index is the position at the time of that Add, not the final one: in the first case "b"
    // returns 0 but ends at 2 once "a" and "B" stand before it.
    for (const char* text : c.added) indexes.push_back(list.Add(QString::fromUtf8(text)));
    QStringList expected;
    for (const char* text : c.expected) expected << QString::fromUtf8(text);
    EXPECT_EQ(indexes, c.indexes) << c.added.front();
    EXPECT_EQ(Texts(list), expected) << c.added.front();
  }
}

// No duplicates mode is set here, so the test also fixes that a sorted list ignores duplicates by
// default. The second call matches "K" without regard to case, returns its index and swaps the
// object pointer, while the first spelling stays.
TEST(SortList, DuplicatesIgnoredAddObjectReplacesTheObjectOfTheExistingText) {
  TSortList list;
  list.SetSorted(true);
  int first = 1, second = 2;
  EXPECT_EQ(list.AddObject(QStringLiteral("K"), &first), 0);
  EXPECT_EQ(list.AddObject(QStringLiteral("k"), &second), 0);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.GetObject(0), &second);
  EXPECT_EQ(list.Get(0), QStringLiteral("K"));
}

TEST(SortList, DuplicatesAsErrorRefuseAnEqualText) {
  TSortList list;
  list.SetSorted(true);
  list.SetDuplicates(TDuplicates::dupError);
  list.Add(QStringLiteral("a"));
  // "A" equals "a" without regard to case. The refusal must leave the list as it was, hence the
  // count afterwards.
  ExpectError([&] { list.Add(QStringLiteral("A")); }, "Eintrag schon vorhanden");
  EXPECT_EQ(list.Count(), 1);
}

TEST(SortList, IndexBoundsAndOperationsASortedListRefuses) {
  TSortList list;
  list.Add(QStringLiteral("b"));
  list.Add(QStringLiteral("a"));
  // With two entries the valid indexes are 0 and 1. GetObject answers nullptr outside them,
  // whereas Get and the changing calls throw for the same kind of index.
  EXPECT_EQ(list.GetObject(list.Count()), nullptr);
  EXPECT_EQ(list.GetObject(-1), nullptr);
  const char* kRange = "Bereichsüberschreitung";
  ExpectError([&] { list.Get(list.Count()); }, kRange);
  ExpectError([&] { list.Get(-1); }, kRange);
  ExpectError([&] { list.Put(2, QStringLiteral("x")); }, kRange);
  ExpectError([&] { list.PutObject(2, nullptr); }, kRange);
  ExpectError([&] { list.Delete(2); }, kRange);
  ExpectError([&] { list.Exchange(0, 2); }, kRange);
  // Insert may also name the index equal to Count, so 3 is the first one refused while the list
  // holds two entries.
  ExpectError([&] { list.Insert(3, QStringLiteral("x")); }, kRange);
  // A capacity below the current count of 2 would leave no room for existing entries; it is
  // refused with the same text as a bad index.
  ExpectError([&] { list.SetCapacity(1); }, kRange);
  list.Insert(2, QStringLiteral("c"));  // at the end: allowed
  // Turning the flag on sorts what is already in the list. From then on Insert and Put are refused
  // even at the valid index 0, because a position chosen by the caller could break the order.
  list.SetSorted(true);
  EXPECT_EQ(Texts(list), QStringList({"a", "b", "c"}));
  ExpectError([&] { list.Insert(0, QStringLiteral("x")); }, kRange);
  ExpectError([&] { list.Put(0, QStringLiteral("x")); }, kRange);
  EXPECT_EQ(Texts(list), QStringList({"a", "b", "c"}));
}

TEST(SortList, UnsortedOperations) {
  TSortList list;
  int o1 = 1, o2 = 2;
  EXPECT_EQ(list.AddObject(QStringLiteral("c"), &o1), 0);
  EXPECT_EQ(list.Add(QStringLiteral("a")), 1);
  EXPECT_EQ(list.Add(QStringLiteral("a")), 2);  // unsorted: duplicates are simply appended
  list.Insert(0, QStringLiteral("b"));
  // Index 3 is the second "a", so the two equal texts can now be told apart by their objects.
  list.PutObject(3, &o2);
  EXPECT_EQ(Texts(list), QStringList({"b", "c", "a", "a"}));
  // IndexOf ignores case and returns the first match: "a" stands at 2 and 3, and 2 comes back.
  EXPECT_EQ(list.IndexOf(QStringLiteral("A")), 2);
  EXPECT_EQ(list.IndexOf(QStringLiteral("z")), -1);
  // Exchange must swap the objects along with the texts: o2 moves from 3 to 1 and o1 from 1 to 3.
  list.Exchange(1, 3);
  EXPECT_EQ(Texts(list), QStringList({"b", "a", "a", "c"}));
  EXPECT_EQ(list.GetObject(1), &o2);
  EXPECT_EQ(list.GetObject(3), &o1);
  list.Put(0, QStringLiteral("d"));
  list.Delete(1);
  EXPECT_EQ(Texts(list), QStringList({"d", "a", "c"}));
  list.Sort();
  EXPECT_EQ(Texts(list), QStringList({"a", "c", "d"}));
  EXPECT_EQ(list.GetObject(1), &o1) << "objects move with their texts";
}

// On a miss in Exact mode the index is the place where the text would be inserted, such as 4 for
// "c" between the last "b" and "d". LowerBound returns true if an entry not less than the text
// exists, so "e" gives false and 5, the count.
TEST(SortList, FindExactAndLowerBound) {
  struct Case {
    TDuplicates duplicates;
    const char* text;
    TSortList::TFindMode mode;
    bool found;
    int index;
  };
  using M = TSortList::TFindMode;
  // The list: a b b b d.
  const Case cases[] = {
      {TDuplicates::dupAccept, "b", M::Exact, true, 1},  // the first of the equal ones
      {TDuplicates::dupAccept, "c", M::Exact, false, 4},
      {TDuplicates::dupAccept, "c", M::LowerBound, true, 4},
      {TDuplicates::dupAccept, "e", M::LowerBound, false, 5},
      {TDuplicates::dupAccept, "", M::Exact, false, 0},
      {TDuplicates::dupAccept, "", M::LowerBound, true, 0},
      {TDuplicates::dupIgnore, "b", M::Exact, true, 2},  // the equal one met first
      {TDuplicates::dupIgnore, "B", M::Exact, true, 2},
  };
  for (const Case& c : cases) {
    TSortList list;
    // The list is filled with duplicates accepted and switched to the mode under test only
    // afterwards; with dupIgnore in force from the start, the three "b" could not all get in.
    list.SetDuplicates(TDuplicates::dupAccept);
    list.SetSorted(true);
    for (const char* t : {"a", "b", "b", "b", "d"}) list.Add(QString::fromUtf8(t));
    list.SetDuplicates(c.duplicates);
    int index = -1;
    EXPECT_EQ(list.Find(QString::fromUtf8(c.text), index, c.mode), c.found) << c.text;
    EXPECT_EQ(index, c.index) << c.text;
  }
  TSortList empty;
  // Starting from -1 shows that Find sets the index even when it finds nothing; for an empty list
  // that is 0.
  int index = -1;
  EXPECT_FALSE(empty.Find(QStringLiteral("x"), index));
  EXPECT_EQ(index, 0);
}

TEST(SortList, EveryChangeIsAnnouncedBeforeAndAfter) {
  TSortList list;
  QStringList events;
  // Both handlers note the count at the moment they run, so the pair shows the old count first and
  // the new one second: "changing 0", "change 1" for the first Add.
  list.OnChanging = [&](TSortList* sender) {
    EXPECT_EQ(sender, &list);
    events << QStringLiteral("changing %1").arg(sender->Count());
  };
  list.OnChange = [&](TSortList* sender) {
    events << QStringLiteral("change %1").arg(sender->Count());
  };
  list.Add(QStringLiteral("b"));
  list.Add(QStringLiteral("a"));
  list.Sort();
  list.Sort();  // Sort leaves the list unsorted by flag, so it sorts (and announces) again
  list.SetSorted(true);
  list.Delete(0);
  list.Clear();
  list.Clear();  // empty: nothing
  // Nested updates are announced only for the outermost pair. These four calls therefore give one
  // "changing 0" and one "change 0".
  list.BeginUpdate();
  list.BeginUpdate();
  list.EndUpdate();
  list.EndUpdate();
  EXPECT_EQ(events, QStringList({"changing 0", "change 1", "changing 1", "change 2",  // Add, Add
                                 "changing 2", "change 2",                            // Sort
                                 "changing 2", "change 2",                            // Sort
                                 "changing 2", "change 2",                            // SetSorted
                                 "changing 2", "change 1",                            // Delete
                                 "changing 1", "change 0",                            // Clear
                                 "changing 0", "change 0"}));                         // update
  // Clear gives the storage back as well as removing the entries.
  EXPECT_EQ(list.Capacity(), 0);
}

TEST(SortList, CapacityGrowsInSteps) {
  TSortList list;
  std::vector<int> capacities;
  for (int i = 0; i < 120; ++i) {
    list.Add(QString::number(i));
    if (capacities.empty() || capacities.back() != list.Capacity())
      capacities.push_back(list.Capacity());
  }
  // The steps are 4 up to 12, then 16 up to 76, then a quarter of the current capacity rounded
  // down: 76 + 19 = 95, 95 + 23 = 118, 118 + 29 = 147. The 119th Add exceeds 118 and brings the
  // last step, so the loop must run at least that far.
  EXPECT_EQ(capacities, (std::vector<int>{4, 8, 12, 28, 44, 60, 76, 95, 118, 147}));
}

TEST(SortList, SortingManyTextsMatchesTheOrderOfSortedAdds) {
  // The fixed seed gives the same texts on each run. Drawing 3000 times from 500 values makes many
  // duplicates certain, which is the case the two ways of sorting must agree on.
  std::mt19937 random(7);
  TSortList added, sorted;
  added.SetSorted(true);
  added.SetDuplicates(TDuplicates::dupAccept);
  for (int i = 0; i < 3000; ++i) {
    const QString text = QString::number(random() % 500) + QStringLiteral("x");
    added.Add(text);
    sorted.Add(text);
  }
  sorted.SetSorted(true);
  // The sorted list keeps the default duplicates mode, so equal counts show that SetSorted does
  // not drop equal texts already present. It is an ASSERT because the loop below indexes both
  // lists by one count.
  ASSERT_EQ(sorted.Count(), added.Count());
  for (int i = 0; i < sorted.Count(); ++i)
    ASSERT_EQ(sorted.Get(i).compare(added.Get(i), Qt::CaseInsensitive), 0) << i;
}

}  // namespace
