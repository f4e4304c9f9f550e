// The invoice journal's two layouts of one file on real engine files made from the schemas: every
// field of the layout tables sits where they put it, an entry written in the current layout reads
// the same in the older one outside the date and number slots, and the keys order and find what
// the journal's readers look for.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BTRVTables.h"
#include "RecordLayouts.h"
#include "SchemaTables.h"
#include "VAccess.h"
#include "VAccessTestData.h"

namespace records_test {
namespace {

// Fields 0 to 147 and 175 to 343, the same in both layouts.
Layout& SharedFields(Layout& l) {
  l.Run(0, {"Firma", "Status", "DMerk"}, I, 1)
      .F(3, "DebKonto", LS, 11)
      .F(14, "AuftragsNr", LS, 31)
      .F(45, "DebName", LS, 41)
      .F(86, "DebKey", LS, 31)
      .F(117, "DebBranche", LS, 31)
      .Run(175, {"Provision", "Warenwert", "RabattWert"}, R, 6)
      .Numbered(193, "MwStProzent", 5, 0, R, 6)
      .Numbered(223, "MwstWert", 5, 0, R, 6)
      .Numbered(253, "MwstSchl", 5, 0, I, 1)
      .Numbered(258, "EinzelBtr", 5, 0, R, 6)
      .F(288, "Gesamtpreis", R, 6)
      .F(294, "Skonto", LS, 5)
      .F(299, "SkontoWert", R, 6)
      .Numbered(305, "Konto1_", 5, 0, R, 6)
      .F(335, "Konto2", R, 6)
      .F(341, "FMerk", I, 1)
      .F(342, "Herkunft", S, 1)
      .F(343, "OPUebernahme", I, 1);
  return l;
}

Layout Journal() {
  Layout l;
  return SharedFields(l)
      .F(148, "Sign1", I, 1)
      .F(149, "AuftragsDat", I, 4)
      .F(153, "ADDummy", S, 4)
      .F(157, "DruckNr", LS, 9)
      .F(166, "Sign2", I, 1)
      .F(167, "DruckDatum", I, 4)
      .F(171, "DDummy", S, 4)
      .F(344, "NrKey", LS, 10)
      .F(354, "DatumKey", I, 4)
      .F(358, "DateFiller", S, 4)
      .F(362, "TRechNr", I, 2)
      .Run(364, {"EABuch", "Merker"}, I, 1)
      .F(366, "U_Zchn", LS, 16)
      .Run(382, {"Erloeskonto", "Kostenstelle"}, I, 4)
      .F(390, "Faellig_Tage", I, 1)
      .F(391, "MwstNachf", R, 6)
      .F(397, "R_Art", S, 1)
      .F(398, "DB_Waehrung", I, 1)
      .F(399, "EURO_JN", B, 1)
      .F(400, "SkontoTage", I, 2)
      .F(402, "Kostentraeger", I, 4)
      .F(406, "Drucknummer", S, 10)
      .F(416, "Filler", S, 66);
}

Layout OldJournal() {
  Layout l;
  return SharedFields(l)
      .F(148, "AuftragsDat", LS, 9)
      .F(157, "DruckNr", LS, 9)
      .F(166, "DruckDatum", LS, 9)
      .F(344, "NrKey", LS, 9)
      .F(353, "DatumKey", LS, 9)
      .F(362, "TRechNr", I, 2)
      .Run(364, {"EABuch", "Merker"}, I, 1)
      .F(366, "U_Zchn", LS, 16)
      .Run(382, {"Erloeskonto", "Kostenstelle"}, I, 4)
      .F(390, "Faellig_Tage", I, 1)
      .F(391, "SkontoTage", I, 2)
      .F(393, "Kostentraeger", I, 4)
      .F(397, "Filler", S, 85);
}

bool SameKind(Kind kind, TBTRVDataType type) {
  using T = TBTRVDataType;
  switch (kind) {
    case S:
      return type == T::btString;
    case LS:
      return type == T::btLString;
    case I:
      return type == T::btTinyInt || type == T::btSmallInt || type == T::btInteger;
    case B:
      return type == T::btSmallBool;
    case R:
      return type == T::btReal48;
    default:
      return false;
  }
}

class JournalTest : public ::testing::Test {
 protected:
  std::unique_ptr<TBTRVTable> LayerTable(const std::string& table) {
    auto layer = std::make_unique<TBTRVTable>();
    DefineTable(dir_.Schema(table), *layer);
    layer->SetTableName(dir_.Path() + dir_.Schema(table).location);
    layer->Open();
    return layer;
  }

  std::unique_ptr<TVAccess> View(const std::string& table) {
    auto view = std::make_unique<TVAccess>("VA_" + table);
    view->SetDdfPath(dir_.Path());
    view->SetTableName(table);
    EXPECT_EQ(view->Open(), 0) << table;
    return view;
  }

  VAccessTestDir dir_{{}};
};

TEST_F(JournalTest, EveryFieldSitsWhereItsLayoutPutsIt) {
  const struct {
    const char* table;
    Layout layout;
  } cases[] = {{"JOU_TableNeu", Journal()}, {"JOU_Table", OldJournal()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    const TableSchema& schema = dir_.Schema(c.table);
    EXPECT_EQ(schema.location, "WR_JOU_1.DAT");
    EXPECT_EQ(schema.pageSize, 1024);
    EXPECT_EQ(schema.RecordLength(), 482);
    ASSERT_EQ(schema.fields.size(), c.layout.fields.size());
    for (const LayoutField& f : c.layout.fields) {
      const SchemaField* s = schema.FindField(f.name);
      ASSERT_NE(s, nullptr) << f.name;
      EXPECT_EQ(s->offset, f.offset) << f.name;
      EXPECT_EQ(s->size, f.size) << f.name;
      EXPECT_TRUE(SameKind(f.kind, s->type)) << f.name;
    }
  }
}

// An entry as the writers store it: read through the older layout, the fields outside the date
// and number slots agree, and the date number lies at 167 as year, month, day bytes.
TEST_F(JournalTest, TheOlderLayoutReadsTheCurrentEntryOutsideTheDateSlots) {
  dir_.CreateDataFile("JOU_TableNeu");
  const int32_t date = 2026 * 65536 + 3 * 256 + 17;
  auto layer = LayerTable("JOU_TableNeu");
  layer->Append();
  layer->FieldByName("DMerk")->SetAsInteger(255);
  layer->FieldByName("DebKonto")->SetAsString("10001");
  layer->FieldByName("DruckDatum")->SetAsInteger(date);
  layer->FieldByName("Warenwert")->SetAsFloat(-1234.5);
  layer->FieldByName("Gesamtpreis")->SetAsFloat(-1469.0625);
  layer->FieldByName("Herkunft")->SetAsString("R");
  layer->FieldByName("Drucknummer")->SetAsString("2026000123");
  layer->Post();
  const uint32_t position = layer->CurrentPosition();

  auto old = View("JOU_Table");
  old->SetPosition(position);
  ASSERT_EQ(old->GetDirect(), 0);
  EXPECT_EQ(old->FieldValue("DMerk"), TFieldValue(int64_t(255)));
  EXPECT_EQ(old->FieldText("DebKonto"), "10001");
  EXPECT_EQ(old->FieldValue("Warenwert"), TFieldValue(-1234.5));
  EXPECT_EQ(old->FieldValue("Gesamtpreis"), TFieldValue(-1469.0625));
  EXPECT_EQ(old->FieldText("Herkunft"), "R");
  const uint8_t dateBytes[] = {17, 3, 2026 & 0xFF, 2026 >> 8};
  EXPECT_EQ(std::memcmp(old->RecordBuffer() + 167, dateBytes, 4), 0);
  EXPECT_EQ(std::memcmp(old->RecordBuffer() + 406, "2026000123", 10), 0);
}

// Key 0 walks one customer's entries together, key 1 by document number, key 2 by date, key 3
// finds a document number of ten characters.
TEST_F(JournalTest, TheKeysOrderAndFindWhatTheReadersLookFor) {
  dir_.CreateDataFile("JOU_TableNeu");
  auto journal = View("JOU_TableNeu");
  const struct {
    const char* account;
    int32_t date;
    const char* number;
  } entries[] = {
      {"10001", 20, "2026003000"}, {"1000", 30, "2026004000"}, {"10001", 10, "2026002000"}};
  for (const auto& e : entries) {
    journal->Clear();
    journal->SetFieldValue("DebKonto", std::string(e.account));
    journal->SetFieldValue("DatumKey", int64_t(e.date));
    journal->SetFieldValue("NrKey", std::string(e.number).substr(0, 9));
    journal->SetFieldValue("Drucknummer", std::string(e.number));
    ASSERT_EQ(journal->Insert(), 0) << e.number;
  }
  const struct {
    int key;
    std::vector<std::string> numbers;
  } orders[] = {{0, {"2026004000", "2026002000", "2026003000"}},
                {1, {"2026002000", "2026003000", "2026004000"}},
                {2, {"2026002000", "2026003000", "2026004000"}},
                {3, {"2026002000", "2026003000", "2026004000"}}};
  for (const auto& o : orders) {
    std::vector<std::string> numbers;
    journal->SetIndexNumber(o.key);
    for (int16_t s = journal->GetFirst(); s == 0; s = journal->GetNext())
      numbers.push_back(journal->FieldText("Drucknummer"));
    EXPECT_EQ(numbers, o.numbers) << "key " << o.key;
  }
  journal->Clear();
  journal->SetFieldValue("Drucknummer", std::string("2026003000"));
  journal->SetIndexNumber(3);
  ASSERT_EQ(journal->GetEqual(), 0);
  EXPECT_EQ(journal->FieldText("DebKonto"), "10001");
}

}  // namespace
}  // namespace records_test
