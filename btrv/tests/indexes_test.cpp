// Index definitions: key-wide flags versus segment flags, building keys segment by segment, index
// names (unique, by key number, remembered), copying, field renames, and collating sequence files.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "BTRVIndexes.h"

namespace {

namespace fs = std::filesystem;
using F = TBTIIndexFlag;

// Gives the text of the std::runtime_error that f raises, or "" when it raises nothing, so
// comparing with "" asserts success. An exception of another type is not caught here and fails the
// test.
std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

TEST(BTRVIndexesFlags, IndexFlagsKeepOnlyTheKeyWideMembers) {
  TBTRVIndex index;
  // All 16 bits are offered and five stay, the flags that hold for the whole key: 1 + 2 + 8 + 128
  // + 512 = 0x028B.
  index.SetIndexFlags(TBTIIndexFlags::FromBits(0xFFFF));
  EXPECT_EQ(index.IndexFlags(), (TBTIIndexFlags{F::Duplicates, F::Modifiable, F::BNull,
                                                F::RepeatDuplicates, F::BNullAnySegment}));
  EXPECT_EQ(index.IndexFlags().Bits(), 0x028B);
}

TEST(BTRVIndexesFlags, SegmentFlagsJoinTheIndexFlags) {
  TBTRVIndexes indexes;
  TBTRVIndex* index = indexes.Add();
  index->SetIndexFlags({F::Modifiable});
  TBTRVSegment* seg = index->Segments().Add("Nr", {F::Segmented, F::BExtended}, 0);
  // Modifiable was not passed to the segment; it comes from the index.
  EXPECT_EQ(seg->Flags(), (TBTIIndexFlags{F::Modifiable, F::Segmented, F::BExtended}));

  // The key-wide part follows the index flags as they are when the flags are set again.
  index->SetIndexFlags({F::Duplicates});
  EXPECT_TRUE(seg->Flags().Contains(F::Modifiable));
  // SetFlags replaces the segment's own part, so Segmented goes, and fetches the key-wide part
  // afresh: BExtended from the call plus Duplicates from the index.
  seg->SetFlags({F::BExtended});
  EXPECT_EQ(seg->Flags(), (TBTIIndexFlags{F::Duplicates, F::BExtended}));
}

TEST(BTRVIndexesBuild, SameNameTwiceBuildsATwoSegmentKey) {
  TBTRVIndexes indexes;
  indexes.Add("Xe$File1", 3, {F::Modifiable, F::Segmented, F::BExtended}, "Xe$File", 0, 0);
  // The name already exists, so this call appends a segment to that index instead of creating
  // another one.
  TBTRVIndex* index = indexes.Add("Xe$File1", 3, {F::Modifiable, F::BExtended, F::CaseInsensitive},
                                  "Xe$Name", 0, 2);
  ASSERT_EQ(indexes.Count(), 1);
  EXPECT_EQ(index->Fields(), "Xe$File;Xe$Name");
  EXPECT_EQ(index->Number(), 3);
  // The ACS number is read from the index, not from a segment: the calls gave 0 and then 2, and 2
  // is what remains.
  EXPECT_EQ(index->ACS(), 2);
  ASSERT_EQ(index->Segments().Count(), 2);
  // Segment flags are not merged: Segmented stays on the first segment, which another one follows,
  // and CaseInsensitive on the second.
  EXPECT_EQ(index->Segments()[0].Flags(),
            (TBTIIndexFlags{F::Modifiable, F::Segmented, F::BExtended}));
  EXPECT_EQ(index->Segments()[1].Flags(),
            (TBTIIndexFlags{F::Modifiable, F::BExtended, F::CaseInsensitive}));
  EXPECT_EQ(indexes.NumberOfSegments(), 2);

  // Names of Add are case-sensitive, lookups are not.
  indexes.Add("XE$FILE1", 4, {}, "Xe$Id", 0, 0);
  EXPECT_EQ(indexes.Count(), 2);
  // Both names match when case is ignored; the first index in the list is the one found.
  EXPECT_EQ(&indexes.IndexByName("XE$file1"), &indexes[0]);
  EXPECT_EQ(indexes.NumberOfSegments(), 3);
}

TEST(BTRVIndexesBuild, Errors) {
  TBTRVIndexes indexes;
  // The lookup error takes its table name from this callback, as the list itself is not tied to a
  // table here.
  indexes.OwnerTableName = [] { return std::string("KUNDEN.DAT"); };
  EXPECT_EQ(ErrorOf([&] { indexes.Add("A", 0, {}, "", 0, 0); }), "AField is empty string");
  // The empty field name is refused before an index is created, so no half-built entry is left
  // behind.
  EXPECT_EQ(indexes.Count(), 0);
  EXPECT_EQ(ErrorOf([&] { indexes.IndexByName("ByName"); }),
            "Can't find index with name ByName on table KUNDEN.DAT");

  indexes.Add("A", 0, {}, "Nr", 0, 0);
  TBTRVIndex* b = indexes.Add("B", 1, {}, "Name", 0, 0);
  EXPECT_EQ(ErrorOf([&] { b->SetName("A"); }), "Index with name A already exists.");
  EXPECT_EQ(b->Name(), "B");
  // An index does not clash with itself, so setting its present name again is accepted.
  EXPECT_EQ(ErrorOf([&] { b->SetName("B"); }), "");
  EXPECT_EQ(ErrorOf([&] { b->SetName("a"); }), "");  // uniqueness is case-sensitive
  EXPECT_EQ(b->Name(), "a");
}

TEST(BTRVIndexesNames, ByKeyNumber) {
  TBTRVIndexes indexes;
  EXPECT_EQ(indexes.IndexNames(3), "3");

  indexes.SetIndexNames(3, "ByDate");  // no index yet: only remembered
  EXPECT_EQ(indexes.IndexNames(3), "ByDate");
  EXPECT_EQ(indexes.IdxNames().at(3), "ByDate");

  TBTRVIndex* index = indexes.Add("3", 3, {}, "Datum", 0, 0);
  EXPECT_EQ(indexes.IndexNames(3), "3");  // the index's own name comes first
  // With an index on key 3 present, the call changes both the index's name and the remembered one.
  indexes.SetIndexNames(3, "ByDay");
  EXPECT_EQ(index->Name(), "ByDay");
  EXPECT_EQ(indexes.IdxNames().at(3), "ByDay");

  indexes.Clear();
  EXPECT_EQ(indexes.IndexNames(3), "ByDay");  // the names outlive the indexes
  // An empty name undoes the remembered one, and the lookup falls back to the key number as text.
  indexes.SetIndexNames(3, "");
  EXPECT_EQ(indexes.IndexNames(3), "3");
}

TEST(BTRVIndexesNames, RememberNamesKeepsGivenNamesOverDefaults) {
  TBTRVIndexes indexes;
  indexes.SetIndexNames(1, "ByName");
  indexes.Add("ById", 0, {}, "Nr", 0, 0);
  indexes.Add("1", 1, {}, "Name", 0, 0);  // a default name: the remembered one stays
  // Key 0 has a name other than "0", so that is stored; key 1 is called "1", its bare number,
  // which must not overwrite "ByName".
  indexes.RememberNames();
  EXPECT_EQ(indexes.IdxNames().at(0), "ById");
  EXPECT_EQ(indexes.IdxNames().at(1), "ByName");
}

TEST(BTRVIndexesCopy, AssignCopiesEverything) {
  TBTRVIndexes source;
  source.Add("ByName", 2, {F::Duplicates, F::Segmented, F::BExtended}, "Name", 32, 1);
  source.Add("ByName", 2, {F::Duplicates, F::BExtended}, "Vorname", 0, 1);
  source.Add("ById", 0, {F::BExtended}, "Nr", 0, 0);
  source.SetIndexNames(5, "Later");

  TBTRVIndexes copy;
  // Assign has to drop this entry: the two indexes counted below are those of the source, whose
  // three Add calls built two keys.
  copy.Add("Old", 9, {}, "X", 0, 0);
  copy.Assign(source);
  ASSERT_EQ(copy.Count(), 2);
  const TBTRVIndex& c = copy[0];
  EXPECT_EQ(c.Name(), "ByName");
  EXPECT_EQ(c.Number(), 2);
  EXPECT_EQ(c.ACS(), 1);
  EXPECT_EQ(c.Fields(), "Name;Vorname");
  EXPECT_EQ(c.IndexFlags(), (TBTIIndexFlags{F::Duplicates}));
  ASSERT_EQ(c.Segments().Count(), 2);
  EXPECT_EQ(c.Segments()[0].Flags(), source[0].Segments()[0].Flags());
  EXPECT_EQ(c.Segments()[0].NullValue(), 32);
  EXPECT_EQ(c.Segments()[1].Field(), "Vorname");
  // The back pointer must lead to the copy's own index; one taken over from the source would
  // dangle once the source is gone.
  EXPECT_EQ(c.Segments()[0].Index(), &copy[0]);
  EXPECT_EQ(copy.IndexNames(5), "Later");
}

TEST(BTRVIndexesCopy, RenameFieldRenamesEverySegment) {
  TBTRVIndexes indexes;
  indexes.Add("A", 0, {F::Segmented}, "Konto", 0, 0);
  indexes.Add("A", 0, {}, "Datum", 0, 0);
  indexes.Add("B", 1, {}, "KONTO", 0, 0);
  // Fields are matched without regard to case, so "konto" hits both "Konto" and "KONTO", while
  // "Datum" in the same key is untouched.
  indexes.RenameField("konto", "KontoNr");
  EXPECT_EQ(indexes[0].Fields(), "KontoNr;Datum");
  EXPECT_EQ(indexes[1].Segments()[0].Field(), "KontoNr");
}

// Gives each test real files in a temporary folder; the process id in its name keeps test
// processes running side by side apart.
class BTRVIndexesACS : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("btrv_acs_" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Write(const std::string& name, const std::string& bytes) {
    const fs::path p = dir_ / name;
    // The unnamed stream is closed at the end of this statement, so the bytes are on file before a
    // test loads them. Binary mode keeps them unchanged.
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  fs::path dir_;
};

TEST_F(BTRVIndexesACS, LoadsTheFirst265Bytes) {
  std::string bytes(300, '\0');
  // The values fall from 255, so they differ from the neutral table: byte 9, the first table
  // entry, is 246 here and would be 0 there. A loader that filled in defaults would be noticed.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(255 - i % 256);
  TACS acs;
  acs.Add(Write("upper.alt", bytes));
  // 265 bytes are 1 for the signature, 8 for the name and 256 for the table; the 35 bytes behind
  // them are ignored.
  EXPECT_EQ(acs[0].LoadDefinition(), bytes.substr(0, 265));
}

TEST_F(BTRVIndexesACS, ShortFileIsCompletedNeutrally) {
  // Signature and the first two name bytes only: the rest of the name is zero, the table maps
  // every byte to itself.
  TACS acs;
  acs.Add(Write("short.alt", std::string("\xAC"
                                         "UP",
                                         3)));
  const std::string def = acs[0].LoadDefinition();
  ASSERT_EQ(def.size(), 265u);
  // The explicit length 9 is needed because a plain literal would end at the first zero byte.
  EXPECT_EQ(def.substr(0, 9), std::string("\xAC"
                                          "UP\0\0\0\0\0\0",
                                          9));
  for (int i = 0; i < 256; ++i) EXPECT_EQ(uint8_t(def[size_t(9 + i)]), i) << i;

  // A file that ends inside the table keeps what it has.
  std::string partial(20, 'x');
  acs.Add(Write("partial.alt", partial));
  const std::string def2 = acs[1].LoadDefinition();
  EXPECT_EQ(def2.substr(0, 20), partial);
  // The file covers bytes 0 to 19; byte 20 is table entry 20 - 9 = 11 and is filled with its own
  // value.
  EXPECT_EQ(uint8_t(def2[20]), 11);
}

TEST_F(BTRVIndexesACS, MissingFileRaises) {
  TACS acs;
  const std::string name = (dir_ / "none.alt").string();
  acs.Add(name);
  EXPECT_EQ(ErrorOf([&] { acs[0].LoadDefinition(); }), "Cannot open file \"" + name + "\"");
  // A directory can be opened for reading on Linux and fail only at the first read, so the check
  // below asks for some error, not for a certain text.
  acs[0].SetFileName(dir_.string());
  EXPECT_NE(ErrorOf([&] { acs[0].LoadDefinition(); }), "");
}

}  // namespace
