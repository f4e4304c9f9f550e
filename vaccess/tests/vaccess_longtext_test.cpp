// The long-text table as the kit and the table layer both see it: T_Len at offset 142 and the
// chunk at 144, whichever of the two wrote the record and whichever made the file; and the
// transactions under which a group of stores lands whole or not at all.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "BTRVAPI32.h"
#include "BTRVDatabase.h"
#include "BTRVTables.h"
#include "SchemaTables.h"
#include "VAccess.h"
#include "VAccessTestData.h"
#include "btrieve_api.h"

namespace {

namespace ff = btrieve::fileflag;

constexpr size_t kTextOffset = 144;

uint16_t RecordLengthOf(const std::string& path) {
  const DataFileSpec spec = DataFileSpecOf(path);
  EXPECT_TRUE(spec.flags & ff::kVarRecs);
  return spec.recordLength;
}

std::string Chunk(size_t n, char seed) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = char('A' + (seed + i) % 26);
  return s;
}

class LongTextViewsTest : public ::testing::Test {
 protected:
  void SetUp() override { SetEngineForTesting(nullptr, nullptr); }

  std::unique_ptr<TVAccess> Kit() {
    auto a = std::make_unique<TVAccess>("LXN");
    a->SetDdfPath(dir_.Path());
    a->SetTableName("LTX_Neu_Table");
    return a;
  }
  // The table layer's view, defined from the schema or, with a database, read from the
  // dictionary by its name.
  void OpenLayer(TBTRVTable& table, TBTRVDatabase* dictionary = nullptr) {
    table.SetName("LXN");
    if (dictionary) {
      table.SetDatabase(dictionary);
      table.SetStructFromDDF(true);
      table.SetTableName("LTX_Neu_Table");
    } else {
      DefineTable(dir_.Schema("LTX_Neu_Table"), table);
      table.SetTableName(dir_.Path() + "WR_LXN_1.DAT");
    }
    table.Open();
    table.SetIndexName("LxnKey");
  }
  static void PutKitChunk(TVAccess& a, int naechst, const std::string& chunk) {
    a.Clear();
    a.SetFieldValue("kennung", std::string("M"));
    a.SetFieldValue("Pos_konto", std::string("4711"));
    a.SetFieldValue("Naechst", int64_t(naechst));
    a.SetFieldValue("T_Len", int64_t(chunk.size()));
    VariableToBuffer(a, chunk.data(), chunk.size(), kTextOffset);
    ASSERT_EQ(a.Insert(), 0);
  }
  static int16_t SeekKit(TVAccess& a, int naechst) {
    a.Clear();
    a.SetFieldValue("kennung", std::string("M"));
    a.SetFieldValue("Pos_konto", std::string("4711"));
    a.SetFieldValue("Naechst", int64_t(naechst));
    return a.GetEqual();
  }

  VAccessTestDir dir_{{}};
};

TEST_F(LongTextViewsTest, TheSchemaAndTheKitMakeTheSameFile) {
  dir_.CreateDataFile("LTX_Neu_Table");
  EXPECT_EQ(RecordLengthOf(dir_.Path() + "WR_LXN_1.DAT"), kTextOffset);
  auto a = Kit();
  a->SetLocation(dir_.Path() + "KIT.DAT");
  a->SetRefreshLocations(false);
  ASSERT_EQ(a->Create(), 0);
  EXPECT_EQ(RecordLengthOf(dir_.Path() + "KIT.DAT"), kTextOffset);
  EXPECT_EQ(dir_.Schema("LTX_Neu_Table").RecordLength(), kTextOffset);
}

TEST_F(LongTextViewsTest, WhatOneWritesTheOtherReads) {
  dir_.CreateDataFile("LTX_Neu_Table");
  auto kit = Kit();
  ASSERT_EQ(kit->Open(), 0);
  const std::string full = Chunk(3900, 0), part = Chunk(200, 7);
  PutKitChunk(*kit, 1, full);
  PutKitChunk(*kit, 2, part);

  TBTRVDatabase dictionary("LXNDB");
  dictionary.SetDatabaseName(dir_.Path());
  dictionary.SetConnected(true);
  for (TBTRVDatabase* db : {static_cast<TBTRVDatabase*>(nullptr), &dictionary}) {
    SCOPED_TRACE(db ? "from the dictionary" : "from the schema");
    TBTRVTable layer;
    OpenLayer(layer, db);
    EXPECT_EQ(layer.FindField("T_Len"), nullptr);  // the note's length word there
    ASSERT_TRUE(layer.FindKey({TFieldValue(std::string("M")), TFieldValue(std::string("4711")),
                               TFieldValue(int64_t(1))}));
    auto read = [&] {
      return layer.CreateBlobStream(layer.FieldByName("Text"), TBlobStreamMode::bmRead)->ToString();
    };
    EXPECT_EQ(read(), full);
    layer.Next();
    EXPECT_EQ(read(), part);
  }

  TBTRVTable layer;
  OpenLayer(layer);

  // A chunk the table layer writes has its length in T_Len and its bytes at 144.
  const std::string third = Chunk(1234, 3);
  layer.Append();
  layer.FieldByName("kennung")->SetAsString("M");
  layer.FieldByName("Pos_konto")->SetAsString("4711");
  layer.FieldByName("Naechst")->SetAsInteger(3);
  layer.FieldByName("Text")->SetAsString(third);
  layer.Post();
  layer.Close();
  ASSERT_EQ(SeekKit(*kit, 3), 0);
  EXPECT_EQ(std::get<int64_t>(kit->FieldValue("T_Len")), 1234);
  std::string got(1234, '\0');
  BufferToVariable(*kit, got.data(), got.size(), kTextOffset);
  EXPECT_EQ(got, third);
}

TEST_F(LongTextViewsTest, ATransactionStoresAllOrNothing) {
  dir_.CreateDataFile("LTX_Neu_Table");
  auto kit = Kit();
  ASSERT_EQ(kit->Open(), 0);
  {
    TVAccessTransaction transaction;
    ASSERT_EQ(transaction.Begin(), 0);
    EXPECT_TRUE(transaction.Own());
    PutKitChunk(*kit, 1, "verworfen");
    EXPECT_EQ(transaction.Abort(), 0);
  }
  EXPECT_EQ(SeekKit(*kit, 1), btrieve::status::kKeyNotFound);
  {
    // Left without a commit: undone.
    TVAccessTransaction transaction;
    ASSERT_EQ(transaction.Begin(), 0);
    PutKitChunk(*kit, 1, "vergessen");
  }
  EXPECT_EQ(SeekKit(*kit, 1), btrieve::status::kKeyNotFound);

  TVAccessTransaction outer;
  ASSERT_EQ(outer.Begin(), 0);
  {
    // An inner one joins: its commit leaves the end to the outer one.
    TVAccessTransaction inner;
    ASSERT_EQ(inner.Begin(), 0);
    EXPECT_FALSE(inner.Own());
    PutKitChunk(*kit, 1, "bleibt");
    EXPECT_EQ(inner.Commit(), 0);
  }
  EXPECT_EQ(outer.Commit(), 0);
  EXPECT_EQ(SeekKit(*kit, 1), 0);
}

}  // namespace
