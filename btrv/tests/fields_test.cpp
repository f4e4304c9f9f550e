#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "BTRVFields.h"
#include "BTRVMessages.h"
#include "btrieve_api.h"

namespace {

using DT = TBTRVDataType;
using TBTRVFieldFlag::ffReadOnly;
using TBTRVFieldFlag::ffRequired;
using TBTRVFieldFlag::ffTrueNull;

struct Shown {
  TBTRVMessageKind kind;
  std::string caption, text;
};

// Records what the layer shows instead of opening a box.
class BTRVFieldsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BTRVMessageHook = [this](TBTRVMessageKind kind, const std::string& caption,
                             const std::string& text) {
      shown.push_back({kind, caption, text});
    };
  }
  void TearDown() override { BTRVMessageHook = nullptr; }
  std::vector<Shown> shown;
};

TEST_F(BTRVFieldsTest, NewFieldIsZStringOfSizeOne) {
  TBTRVField field;
  EXPECT_EQ(field.DataType(), DT::btZString);
  EXPECT_EQ(field.Size(), 1);
  EXPECT_EQ(field.Offset(), 0);
  EXPECT_TRUE(field.Flags().Empty());
  EXPECT_EQ(field.DisplayName(), "TBTRVField");
  field.SetFieldName("Bez");
  EXPECT_EQ(field.DisplayName(), "Bez");
}

TEST_F(BTRVFieldsTest, SizeAssignmentIsClampedAndReported) {
  struct Case {
    DT type;
    int size;
    uint16_t expected;
    const char* message;  // "" for none
  };
  const Case cases[] = {
      {DT::btString, 300, 255, "Bez: size not in 1..255, changed to 255."},
      {DT::btLString, 1, 2, "Bez: size not in 2..256, changed to 2."},
      {DT::btLString, 256, 256, ""},
      {DT::btZString, 0, 1, "Bez: size not in 1..255, changed to 1."},
      {DT::btBCD, 65, 64, "Bez: size not in 0..64, changed to 64."},
      {DT::btBCD, 0, 0, ""},
      {DT::btLVAR, 4, 5, "Bez: size not in 5..32761, changed to 5."},
      {DT::btNOTE, 40000, 32761, "Bez: size not in 5..32761, changed to 32761."},
      {DT::btString, 20, 20, ""},
      {DT::btInteger, 10, 4, ""},
      {DT::btReal48, 8, 6, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(BTRVDataTypeName(c.type)) + " " + std::to_string(c.size));
    shown.clear();
    TBTRVField field;
    field.SetFieldName("Bez");
    field.SetDataType(c.type);
    field.SetSize(c.size);
    EXPECT_EQ(field.Size(), c.expected);
    if (*c.message) {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0].kind, TBTRVMessageKind::mkWarning);
      EXPECT_EQ(shown[0].caption, "TBTRVTable");
      EXPECT_EQ(shown[0].text, c.message);
    } else {
      EXPECT_TRUE(shown.empty());
    }
  }
}

TEST_F(BTRVFieldsTest, SettingTheTypeResetsTheSizeSilentlyButBcdKeepsIt) {
  TBTRVField field;
  field.SetDataType(DT::btString);
  field.SetSize(40);
  field.SetDataType(DT::btBCD);
  EXPECT_EQ(field.Size(), 40);
  field.SetDataType(DT::btLVAR);
  EXPECT_EQ(field.Size(), 1024);
  field.SetDataType(DT::btTimeStamp);
  EXPECT_EQ(field.Size(), 8);
  field.SetDataType(DT::btLString);
  EXPECT_EQ(field.Size(), 2);
  EXPECT_TRUE(shown.empty());
}

TEST_F(BTRVFieldsTest, AutoIncAndBitFieldsNeverTakeTrueNull) {
  for (DT type : {DT::btAutoInc, DT::btBit, DT::btAutoIncSmall}) {
    SCOPED_TRACE(BTRVDataTypeName(type));
    TBTRVField field;
    field.SetDataType(type);
    field.SetTrueNull(true);
    EXPECT_FALSE(field.TrueNull());
    field.SetFlags({ffTrueNull, ffRequired});
    EXPECT_EQ(field.Flags(), TBTRVFieldFlags({ffRequired}));
  }
  // A field that has it loses it when it becomes one of them.
  TBTRVField field;
  field.SetDataType(DT::btInteger);
  field.SetFlags({ffTrueNull, ffReadOnly});
  EXPECT_TRUE(field.TrueNull());
  field.SetDataType(DT::btAutoInc);
  EXPECT_EQ(field.Flags(), TBTRVFieldFlags({ffReadOnly}));
  field.SetDataType(DT::btInteger);
  field.SetTrueNull(true);
  field.SetTrueNull(false);
  EXPECT_EQ(field.Flags(), TBTRVFieldFlags({ffReadOnly}));
}

TEST_F(BTRVFieldsTest, AddLaysFieldsOutBackToBack) {
  TBTRVFields fields;
  TBTRVField* a = fields.Add("Nr", DT::btSmallInt);
  TBTRVField* b = fields.Add("Name", DT::btString, 20);
  TBTRVField* c = fields.Add("Text", DT::btString, 64);
  TBTRVField* d = fields.Add();
  EXPECT_EQ(a->Offset(), 0);
  EXPECT_EQ(b->Offset(), 2);
  EXPECT_EQ(c->Offset(), 22);
  EXPECT_EQ(d->Offset(), 86);
  EXPECT_EQ(d->DataType(), DT::btZString);
  EXPECT_EQ(fields.Count(), 4);
  EXPECT_EQ(c->Index(), 2);
  EXPECT_EQ(c->Collection(), &fields);
  // Offsets follow the predecessor as it is at the time of adding, even a moved one.
  d->SetOffset(200);
  EXPECT_EQ(fields.Add()->Offset(), 201);
}

TEST_F(BTRVFieldsTest, FindFieldIgnoresCase) {
  TBTRVFields fields;
  fields.Add("Konto", DT::btInteger);
  TBTRVField* laenge = fields.Add("Länge", DT::btReal48);
  fields.Add("konto", DT::btString, 5);  // a later namesake is never found
  EXPECT_EQ(fields.FindField("konto"), fields.Items(0));
  EXPECT_EQ(fields.FindField("KONTO"), fields.Items(0));
  EXPECT_EQ(fields.FindField("LÄNGE"), laenge);
  EXPECT_EQ(fields.FindField("Kont"), nullptr);
  EXPECT_EQ(fields.FindField("Kontox"), nullptr);
  EXPECT_EQ(fields.FindField(""), nullptr);
  EXPECT_EQ(fields.Items(3), nullptr);
  EXPECT_EQ(fields.Items(-1), nullptr);
}

// Lookups are served from an index of the names: it must follow every change of the list.
TEST_F(BTRVFieldsTest, LookupsFollowRenamesDeletionsAndCopies) {
  TBTRVFields fields;
  fields.Add("Konto", DT::btInteger);
  fields.Add("Name", DT::btString, 30);
  fields.Add("Ort", DT::btString, 30);
  ASSERT_EQ(fields.IndexOfName("ORT"), 2);

  fields.Items(1)->SetFieldName("Straße");
  EXPECT_EQ(fields.FindField("name"), nullptr);
  EXPECT_EQ(fields.IndexOfName("STRAßE"), 1);

  fields.Delete(0);
  EXPECT_EQ(fields.FindField("Konto"), nullptr);
  EXPECT_EQ(fields.IndexOfName("ort"), 1);

  // Renaming the first of two namesakes uncovers the second.
  fields.Items(1)->SetFieldName("Straße");
  fields.Items(0)->SetFieldName("PLZ");
  EXPECT_EQ(fields.IndexOfName("straße"), 1);

  TBTRVFields copy;
  copy.Add("Alt", DT::btInteger);
  EXPECT_EQ(copy.IndexOfName("alt"), 0);
  copy.Assign(fields);
  EXPECT_EQ(copy.IndexOfName("alt"), -1);
  EXPECT_EQ(copy.IndexOfName("plz"), 0);

  fields.Clear();
  EXPECT_EQ(fields.IndexOfName("PLZ"), -1);
  fields.Add("PLZ", DT::btInteger);
  EXPECT_EQ(fields.FindField("plz"), fields.Items(0));
}

TEST_F(BTRVFieldsTest, FieldByNameRaisesThroughTheOwnerOnly) {
  TBTRVFields free;
  free.Add("Konto", DT::btInteger);
  EXPECT_EQ(free.FieldByName("Fehlt"), nullptr);
  EXPECT_EQ(free.FieldByName("KONTO"), free.Items(0));

  TBTRVFields owned([](const std::string& text) { throw std::runtime_error(text); });
  owned.Add("Konto", DT::btInteger);
  EXPECT_EQ(owned.FieldByName("konto"), owned.Items(0));
  try {
    owned.FieldByName("Fehlt");
    FAIL() << "no error raised";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Field Fehlt doesn't exists");
  }
}

TEST_F(BTRVFieldsTest, AssignCopiesEveryProperty) {
  TBTRVFields source;
  source.Add("Nr", DT::btAutoInc);
  TBTRVField* f = source.Add("Betrag", DT::btBCD, 7);
  f->SetOffset(100);
  f->SetDecimals(2);
  f->SetOffsetBit(0x10);
  f->SetFlags({ffTrueNull, ffRequired});

  TBTRVFields target;
  target.Add("Alt", DT::btString, 30);
  target.Assign(source);
  ASSERT_EQ(target.Count(), 2);
  const TBTRVField& g = target[1];
  EXPECT_EQ(g.FieldName(), "Betrag");
  EXPECT_EQ(g.DataType(), DT::btBCD);
  EXPECT_EQ(g.Size(), 7);
  EXPECT_EQ(g.Offset(), 100);
  EXPECT_EQ(g.Decimals(), 2);
  EXPECT_EQ(g.OffsetBit(), 0x10);
  EXPECT_EQ(g.Flags(), TBTRVFieldFlags({ffTrueNull, ffRequired}));
  EXPECT_EQ(g.Collection(), &target);
  EXPECT_NE(&g, f);
  EXPECT_EQ(target.FindField("Alt"), nullptr);
  EXPECT_TRUE(shown.empty());
}

TEST_F(BTRVFieldsTest, RenameIsAnnouncedWithOldAndNewName) {
  TBTRVFields fields;
  TBTRVField* f = fields.Add("KundNr", DT::btInteger);
  std::vector<std::string> seen;
  fields.OnFieldRename = [&](TBTRVField& field, const std::string& oldName,
                             const std::string& newName) {
    EXPECT_EQ(&field, f);
    EXPECT_EQ(field.FieldName(), oldName);  // not yet stored
    seen.push_back(oldName + ">" + newName);
  };
  f->SetFieldName("KdNr");
  EXPECT_EQ(seen, std::vector<std::string>{"KundNr>KdNr"});
  EXPECT_EQ(f->FieldName(), "KdNr");
}

TEST_F(BTRVFieldsTest, EngineTypesKeepTheLayersOwnCodes) {
  // Signed integer order for 64-bit keys, the engine's 6-byte real type, never 255.
  EXPECT_EQ(EngineTypeCode(DT::btInt64), btrieve::keytype::kInteger);
  EXPECT_EQ(EngineTypeCode(DT::btReal48), kEngineTypeReal48);
  EXPECT_EQ(kEngineTypeReal48, btrieve::keytype::kReal48);
  EXPECT_EQ(EngineTypeCode(DT::btSmallBool), btrieve::keytype::kLogical);
  EXPECT_EQ(EngineTypeCode(DT::btLongBool), btrieve::keytype::kLogical);
  EXPECT_EQ(EngineTypeCode(DT::btByte), btrieve::keytype::kString);
  EXPECT_EQ(EngineTypeCode(DT::btCardinal), btrieve::keytype::kUnsignedBinary);
  std::set<std::string> names;
  for (int i = 0; i < kBTRVDataTypeCount; ++i) {
    DT type = DT(i);
    EXPECT_NE(EngineTypeCode(type), 255) << BTRVDataTypeName(type);
    EXPECT_NE(DatasetFieldType(type), TFieldType::ftUnknown) << BTRVDataTypeName(type);
    names.insert(BTRVDataTypeName(type));
  }
  EXPECT_EQ(names.size(), size_t(kBTRVDataTypeCount));
  EXPECT_STREQ(BTRVDataTypeName(DT::btBLOB), "btBLOB");
  EXPECT_STREQ(BTRVDataTypeName(DT::btLongBool), "btLongBool");
  EXPECT_STREQ(BTRVDataTypeName(DT(27)), "");
  EXPECT_EQ(DatasetFieldType(DT::btCardinal), TFieldType::ftLargeint);
  EXPECT_EQ(DatasetFieldType(DT::btBCD), TFieldType::ftFloat);
}

}  // namespace
