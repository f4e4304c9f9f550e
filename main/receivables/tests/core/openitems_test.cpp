// The open items and their history on files the table catalogue creates: every field lands at the
// offset of its layout, the records carry all fields through a read and a write, a new file has
// the six keys of each table, key 3 of the items orders by the stored bytes of the amount still
// open, and an incoming item is found by supplier and number, so that two suppliers' invoices of
// one number stay two items.

#include <gtest/gtest.h>

#include <QDate>
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BTRVTables.h"
#include "DataDirFixture.h"
#include "RecordLayout.h"
#include "SchemaTables.h"
#include "TableSchema.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "receivables/core/OpenItemRecords.h"

namespace {

using namespace receivables_test;
using receivables::FindOpenItem;
using receivables::HistoryEntry;
using receivables::OpenItem;
using receivables::SupplierInvoice;
using receivables::TOpenItems;
namespace st = btrieve::status;

// Each row gives offset, field name, kind and size, and each offset is the previous offset plus
// size: Belegdatum at 57 takes 8 bytes, so BelegNr starts at 65. Inserting or resizing a field
// shifts every row after it, and kOpLength with them.
const std::vector<Row> kOpLayout = {
    {0, "Mandant", I, 2},
    {2, "ID", I, 4},
    {6, "EinAus", S, 1},
    {7, "Konto", S, 10},
    {17, "Gegenkonto", S, 10},
    {27, "Name", S, 30},
    {57, "Belegdatum", D, 8},
    {65, "BelegNr", S, 10},
    {75, "Buchtext", S, 50},
    {125, "Buchtext2", S, 50},
    {175, "KommNr", S, 10},
    {185, "Repeat", I, 1},
    {186, "Faellig", I, 2},
    {188, "ZlGerWartet", D, 8},
    {196, "Zieldatum", D, 8},
    {204, "SkontoDatum", D, 8},
    {212, "SkontoProz", I, 2},
    {214, "SkontoWert", R, 6},
    {220, "Brutto1", R, 6},
    {226, "Brutto2", R, 6},
    {232, "Brutto3", R, 6},
    {238, "Mwst1", R, 6},
    {244, "MwSt2", R, 6},
    {250, "MwSt3", R, 6},
    {256, "Steuer1", R, 6},
    {262, "Steuer2", R, 6},
    {268, "Steuer3", R, 6},
    {274, "Netto1", R, 6},
    {280, "Netto2", R, 6},
    {286, "Netto3", R, 6},
    {292, "Nochoffen", R, 6},
    {298, "Bezahlt", R, 6},
    {304, "BezahltSkonto", R, 6},
    {310, "FW", S, 2},
    {312, "BetragFW", R, 6},
    {318, "KursFW", R, 6},
    {324, "AufTeilBuch", B, 1},
    {325, "Status", I, 1},
    {326, "Mahnstufe", I, 1},
    {327, "Mahndate1", D, 8},
    {335, "Mahndate2", D, 8},
    {343, "Mahndate3", D, 8},
    {351, "RADate", D, 8},
    {359, "Mahngebuehr1", R, 6},
    {365, "Mahngebuehr2", R, 6},
    {371, "Mahngebuehr3", R, 6},
    {377, "Vollstreckgeb", R, 6},
    {383, "VerzugsZins1", R, 6},
    {389, "VerzugsZins2", R, 6},
    {395, "VerzugsZins3", R, 6},
    {401, "Kostenstelle", S, 6},
    {407, "Zahlungsfrist", I, 2},
    {409, "beruecksichtigt", D, 8},
    {417, "nunmahnen", I, 1},
    {418, "VZinsen", R, 6},
    {424, "MahnGebGes", R, 6},
    {430, "offengesamt", R, 6},
    {436, "VZinsenGes", R, 6},
    {442, "DTA", B, 1},
    {443, "Dummy", S, 44},
};

// The history is no copy of the item layout: its fields stand in another order, and amounts such
// as nochOffen take 8 bytes where the item's Nochoffen takes 6. Names differ in case too,
// BelegDatum here and Belegdatum there.
const std::vector<Row> kOphLayout = {
    {0, "Mandant", I, 2},
    {2, "ID", I, 4},
    {6, "Konto", S, 10},
    {16, "BelegDatum", D, 8},
    {24, "BelegNr", S, 10},
    {34, "EinAus", S, 1},
    {35, "KommNr", S, 10},
    {45, "Zahldatum", D, 8},
    {53, "SkontoDatum", D, 8},
    {61, "SkontoProz", I, 2},
    {63, "SkontoWert", D, 8},
    {71, "ZlgErwartet", D, 8},
    {79, "Betrag", D, 8},
    {87, "Mwst", D, 8},
    {95, "Steuer", D, 8},
    {103, "Netto", D, 8},
    {111, "Bezahlt", D, 8},
    {119, "nochOffen", D, 8},
    {127, "FW", S, 2},
    {129, "Status", I, 1},
    {130, "RADate", D, 8},
    {138, "Bearbeitet", S, 15},
    {153, "bearbeitetAm", S, 19},
};

// Both lengths are the end of the last row: 443 + 44 = 487 for an item, 153 + 19 = 172 for a
// history entry.
constexpr int kOpLength = 487;
constexpr int kOphLength = 172;
// The reserved tail of an item, which the record in memory does not carry.
constexpr int kOpDummy = 443;

// Nothing is opened in advance; each test opens the tables it needs through Opened and fills them
// itself.
class OpenItemsTest : public controll_test::DataFilesTest {
 protected:
  // A view of the table opened through the catalogue, which creates the file.
  std::unique_ptr<TVAccess> Opened(TableId table, const std::string& name) {
    auto view = View(name);
    // A failed open is recorded together with the messages collected so far, and the view is
    // returned all the same.
    EXPECT_TRUE(controll_.OpenTable(table, *view)) << AllMessages().toStdString();
    return view;
  }

  // Writes a distinct value into every field of the layout by name, inserts the record and
  // reads it back; the image the layout gives goes to `image`, each field's value to `values`.
  void WriteEveryField(TVAccess& view, const std::vector<Row>& layout, int length,
                       std::string* image, std::map<std::string, TFieldValue>* values) {
    // The image starts as zero bytes and grows by offset, while the view is filled by field name.
    // The two agree only if the table places each name where the layout says.
    image->assign(size_t(length), '\0');
    view.Clear();
    int i = 0;
    for (const Row& row : layout) {
      // The running number starts at 1 and makes the values differ from row to row, so two swapped
      // fields of one kind show up as a difference.
      const TFieldValue value = ValueFor(row, ++i);
      view.SetFieldValue(row.name, value);
      PutValue(*image, row, value);
      (*values)[row.name] = value;
    }
    ASSERT_EQ(view.Insert(), 0);
    // Key 5 is the ID. Reading the record back through it replaces the buffer with what the file
    // holds, so callers compare stored bytes and not those just set. The view stays on this key
    // afterwards.
    view.SetIndexNumber(5);
    ASSERT_EQ(view.GetFirst(), 0);
  }

  // After a successful insert the buffer still holds the new record, including the ID the engine
  // gave it, which TheIdNumbersTheItems reads directly. A failed insert ends only this helper, not
  // the calling test.
  void Insert(TVAccess& items, const OpenItem& item) {
    items.Clear();
    receivables::OpenItemToBuffer(item, items);
    ASSERT_EQ(items.Insert(), 0) << item.BelegNr.toStdString();
  }

  // The ID keeps its default, for which the engine assigns the next number on insert.
  static OpenItem Item(const char* einAus, const char* konto, const char* belegNr,
                       double nochoffen = 0) {
    OpenItem item;
    item.EinAus = QString::fromLatin1(einAus);
    item.Konto = QString::fromLatin1(konto);
    item.BelegNr = QString::fromLatin1(belegNr);
    item.Nochoffen = nochoffen;
    return item;
  }
};

TEST_F(OpenItemsTest, EveryFieldLiesAtItsOffset) {
  struct Case {
    TableId table;
    const char* name;
    // The reference avoids copying the layouts, which live at namespace scope and so outlast the
    // cases.
    const std::vector<Row>& layout;
    int length;
  } cases[] = {{kTableOp, "OP_Table", kOpLayout, kOpLength},
               {kTableOph, "OPH_Table", kOphLayout, kOphLength}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(Tiles(c.layout, c.length));
    auto view = Opened(c.table, c.name);
    EXPECT_EQ(view->RecordLength(), c.length);
    std::string image;
    std::map<std::string, TFieldValue> values;
    WriteEveryField(*view, c.layout, c.length, &image, &values);
    // The comparison below reads as many bytes as the image has, so the buffer must hold at least
    // that many.
    ASSERT_GE(view->BufferSize(), image.size());
    EXPECT_EQ(std::memcmp(view->RecordBuffer(), image.data(), image.size()), 0)
        << Differences(view->RecordBuffer(), image);
  }
}

// What the record in memory reads from a stored record it writes back unchanged; the numbered
// fields land in their places.
TEST_F(OpenItemsTest, TheRecordsCarryEveryField) {
  {
    // The inner scope lets the history part below declare its own image and values under the same
    // names.
    auto items = Opened(kTableOp, "OP_Table");
    std::string image;
    std::map<std::string, TFieldValue> values;
    WriteEveryField(*items, kOpLayout, kOpLength, &image, &values);
    const OpenItem item = receivables::OpenItemFromBuffer(*items);
    // The lookup throws for a name missing from the layout and for a field not held as a double,
    // so a misspelt name cannot pass unnoticed.
    const auto real = [&](const char* name) { return std::get<double>(values.at(name)); };
    // The arrays count from 0 and the field names from 1, so Brutto[1] is Brutto2. The checks use
    // different positions across the arrays to catch a conversion that is off by one.
    EXPECT_EQ(item.Brutto[1], real("Brutto2"));
    EXPECT_EQ(item.MwSt[2], real("MwSt3"));
    EXPECT_EQ(item.Steuer[0], real("Steuer1"));
    EXPECT_EQ(item.Netto[2], real("Netto3"));
    EXPECT_EQ(item.Mahndate[1], real("Mahndate2"));
    EXPECT_EQ(item.Mahngebuehr[2], real("Mahngebuehr3"));
    EXPECT_EQ(item.VerzugsZins[0], real("VerzugsZins1"));
    EXPECT_EQ(item.ZlGerWartet, real("ZlGerWartet"));
    EXPECT_EQ(item.Zieldatum, real("Zieldatum"));
    EXPECT_EQ(item.Nochoffen, real("Nochoffen"));
    EXPECT_EQ(item.BezahltSkonto, real("BezahltSkonto"));
    EXPECT_EQ(item.ID, std::get<int64_t>(values.at("ID")));
    EXPECT_TRUE(item.DTA);

    // Without clearing, the buffer would still hold the stored record and the comparison would
    // pass even if the conversion wrote nothing.
    items->Clear();
    receivables::OpenItemToBuffer(item, *items);
    // Only the first 443 bytes are compared: the tail had a value in the file, but the item does
    // not carry it, so it cannot come back after Clear.
    EXPECT_EQ(std::memcmp(items->RecordBuffer(), image.data(), kOpDummy), 0)
        << Differences(items->RecordBuffer(), image.substr(0, kOpDummy));
  }
  auto history = Opened(kTableOph, "OPH_Table");
  std::string image;
  std::map<std::string, TFieldValue> values;
  WriteEveryField(*history, kOphLayout, kOphLength, &image, &values);
  const HistoryEntry entry = receivables::HistoryEntryFromBuffer(*history);
  EXPECT_EQ(entry.ZlgErwartet, std::get<double>(values.at("ZlgErwartet")));
  EXPECT_EQ(entry.nochOffen, std::get<double>(values.at("nochOffen")));
  history->Clear();
  receivables::HistoryEntryToBuffer(entry, *history);
  // The history record is carried whole, so all 172 bytes are compared here.
  EXPECT_EQ(std::memcmp(history->RecordBuffer(), image.data(), image.size()), 0)
      << Differences(history->RecordBuffer(), image);
}

// The keys the engine gives a file the catalogue created, read back by the table layer.
TEST_F(OpenItemsTest, ANewFileCarriesTheSixKeys) {
  // The position of a key in the list is its number in the file, which code selecting a key by
  // number depends on. Key 3 of the items names NochoffenBytes, not the amount field Nochoffen;
  // the history's key 3 uses its amount field itself.
  struct Case {
    TableId table;
    const char* name;
    const char* file;
    std::vector<std::string> keys;
  } cases[] = {
      {kTableOp,
       "OP_Table",
       "WR_OP_1.DAT",
       {"EinAus;Konto;Belegdatum;BelegNr", "EinAus;Belegdatum;Konto;BelegNr", "EinAus;BelegNr",
        "EinAus;NochoffenBytes;BelegNr", "EinAus;ZlGerWartet;Konto;BelegNr", "ID"}},
      {kTableOph,
       "OPH_Table",
       "WR_OPH_1.DAT",
       {"EinAus;Konto;BelegDatum", "EinAus;BelegDatum;Konto", "EinAus;BelegNr", "EinAus;nochOffen",
        "EinAus;Zahldatum;Konto", "ID"}},
  };
  const std::vector<TableSchema> schemas = controll_test::TestSchemas();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Opening through the catalogue creates the file. The view is closed again before a separate
    // table object opens the same file by its path.
    Opened(c.table, c.name)->Close();
    TBTRVTable layer;
    DefineTable(*FindTableSchema(schemas, c.name), layer);
    layer.SetTableName((DataPath() + QString::fromLatin1(c.file)).toStdString());
    layer.Open();
    const TBTRVIndexes& keys = layer.IndexDefs();
    // This check is fatal because the loop indexes the expected list by the key count of the file,
    // and a surplus key would read past its end.
    ASSERT_EQ(keys.Count(), int(c.keys.size()));
    for (int k = 0; k < keys.Count(); ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(keys[k].Number(), k);
      EXPECT_EQ(keys[k].Fields(), c.keys[size_t(k)]);
      // For k = 5, the ID, both flags must be absent. That is what makes the engine refuse a
      // number already taken.
      const bool shared = k < 5;  // every key but the ID allows duplicates and changes
      EXPECT_EQ(keys[k].IndexFlags().Contains(TBTIIndexFlag::Duplicates), shared);
      EXPECT_EQ(keys[k].IndexFlags().Contains(TBTIIndexFlag::Modifiable), shared);
    }
  }
}

// The engine numbers new records; a number taken is refused.
TEST_F(OpenItemsTest, TheIdNumbersTheItems) {
  auto items = Opened(kTableOp, "OP_Table");
  Insert(*items, Item("A", "10001", "1"));
  // The number is read from the buffer right after the insert, without fetching the record again.
  EXPECT_EQ(receivables::OpenItemFromBuffer(*items).ID, 1);
  Insert(*items, Item("A", "10001", "2"));
  EXPECT_EQ(receivables::OpenItemFromBuffer(*items).ID, 2);
  OpenItem taken = Item("A", "10001", "3");
  // A number set by the caller is not replaced by the next free one, so this record collides with
  // the first.
  taken.ID = 1;
  // The steps are written out because the Insert helper demands success, while here the refusal is
  // the expected result.
  items->Clear();
  receivables::OpenItemToBuffer(taken, *items);
  EXPECT_EQ(items->Insert(), st::kDuplicateKey);
}

// Key 3 compares the six bytes of the real from the exponent on, the sign in the last byte: an
// order of neither amount nor magnitude.
TEST_F(OpenItemsTest, KeyThreeOrdersByTheStoredBytesOfTheAmount) {
  auto items = Opened(kTableOp, "OP_Table");
  // The amounts are stored in mixed order, so a walk in order of insertion or ID cannot give the
  // expected list.
  const struct {
    const char* number;
    double open;
  } stored[] = {{"m3", -3}, {"p100", 100}, {"zero", 0},   {"p2", 2},
                {"m2", -2}, {"p3", 3},     {"half", 0.5}, {"p1000", 1000}};
  for (const auto& s : stored) Insert(*items, Item("A", "10001", s.number, s.open));
  // An amount of 1 has exponent byte 0x81 and would fall between 0.5 and 2 if the side did not
  // lead the key.
  Insert(*items, Item("E", "70001", "supplier", 1));

  // Exponent bytes: 0 for zero, 0x80 for 0.5, 0x82 for 2 and 3, 0x87 for 100, 0x8A for 1000; 2,
  // 3, -2, -3 share theirs and differ in the last byte (0x00, 0x40, 0x80, 0xC0).
  std::vector<std::string> expected = {"zero", "half", "p2", "p3", "m2", "m3", "p100", "p1000"};
  std::vector<std::pair<std::string, std::string>> bytes;
  for (const auto& s : stored) bytes.push_back({Real48Bytes(s.open), s.number});
  // Bytes are compared unsigned. Where char is signed, the last byte 0x80 of -2 would count as
  // negative and sort before the 0x00 of 2, which is not the order of the key.
  std::sort(bytes.begin(), bytes.end(), [](const auto& a, const auto& b) {
    return std::lexicographical_compare(a.first.begin(), a.first.end(), b.first.begin(),
                                        b.first.end(),
                                        [](char x, char y) { return uint8_t(x) < uint8_t(y); });
  });
  std::vector<std::string> byBytes;
  for (const auto& b : bytes) byBytes.push_back(b.second);
  // The list written by hand is first checked against the encoded bytes, so a failure here points
  // to the encoding and one further down to the key.
  ASSERT_EQ(byBytes, expected);

  items->SetIndexNumber(receivables::kOpKeyStillOpen);
  std::vector<std::string> walked;
  // Any status other than 0 ends the loop, the end of the file as well as an error; an error
  // midway shows up as a list that is too short.
  for (int16_t s = items->GetFirst(); s == 0; s = items->GetNext())
    walked.push_back(receivables::OpenItemFromBuffer(*items).BelegNr.toStdString());
  expected.push_back("supplier");  // "E" after every "A"
  EXPECT_EQ(walked, expected);
}

TEST_F(OpenItemsTest, AnIncomingItemIsFoundBySupplierAndNumber) {
  auto items = Opened(kTableOp, "OP_Table");
  // Three items share the number 4711 across two sides and two suppliers, so the number alone
  // cannot pick one. 47110 begins with 4711 and shows that only whole numbers match.
  Insert(*items, Item("A", "10001", "4711"));
  Insert(*items, Item("E", "70001", "4711"));
  Insert(*items, Item("E", "70002", "4711"));
  Insert(*items, Item("E", "70001", "47110"));
  // The view is put on the ID key so that the end of each case can tell whether the search left
  // the selected key as it was.
  items->SetIndexNumber(receivables::kOpKeyId);

  struct Case {
    const char* einAus;
    const char* konto;
    const char* number;
    int16_t status;
    const char* foundKonto;
  } cases[] = {
      {"E", "70002", "4711", st::kSuccess, "70002"},
      {"E", "70001", "4711", st::kSuccess, "70001"},
      {"E", "70003", "4711", st::kKeyNotFound, nullptr},
      {"E", "70001", "471", st::kKeyNotFound, nullptr},    // no prefix of a number
      {"E", "70002", "47110", st::kKeyNotFound, nullptr},  // the other supplier's
      {"A", "", "4711", st::kSuccess, "10001"},            // the firm's own number alone
      {"A", "10001", "4712", st::kKeyNotFound, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.einAus) + c.konto + "/" + c.number);
    EXPECT_EQ(FindOpenItem(*items, QString::fromLatin1(c.einAus), QString::fromLatin1(c.konto),
                           QString::fromLatin1(c.number)),
              c.status);
    // The buffer is read only after a hit; a failed search promises nothing about its content.
    if (c.foundKonto) {
      const OpenItem found = receivables::OpenItemFromBuffer(*items);
      EXPECT_EQ(found.Konto, QString::fromLatin1(c.foundKonto));
      EXPECT_EQ(found.BelegNr, QString::fromLatin1(c.number));
    }
    // This holds after a miss as well as after a hit, so a caller walking by another key need not
    // select it again.
    EXPECT_EQ(items->IndexNumber(), receivables::kOpKeyId);
  }
}

// With a gross of 1190 the net is 1000 and the tax 190. The tax is taken as the remainder, so that
// net and tax add up to the gross apart from rounding.
SupplierInvoice Invoice(const char* supplier, const char* name, double gross) {
  SupplierInvoice invoice;
  invoice.supplier = QString::fromLatin1(supplier);
  invoice.name1 = QString::fromUtf8(name);
  invoice.salutation = QStringLiteral("Firma");
  invoice.invoiceDate = 46000;
  invoice.invoiceNumber = QStringLiteral("R-2026-17");
  invoice.projectNumber = QStringLiteral("2100004");
  invoice.dueDays = 30;
  invoice.discountDays = 10;
  invoice.discountPercent = 3;
  invoice.gross = gross;
  invoice.vatRate = 19;
  invoice.net = gross / 1.19;
  invoice.vat = gross - invoice.net;
  return invoice;
}

TEST_F(OpenItemsTest, TheSupplierInvoiceItemAsPurchasingBooksIt) {
  const OpenItem item = TOpenItems::ItemOf(Invoice("70001", "Großhandel Süd", 1190));
  EXPECT_EQ(item.EinAus, "E");
  EXPECT_EQ(item.Konto, "70001");
  EXPECT_EQ(item.Name, QStringLiteral("Großhandel Süd"));
  EXPECT_EQ(item.Buchtext, QStringLiteral("ER, Großhandel Süd"));
  EXPECT_EQ(item.BelegNr, "R-2026-17");
  EXPECT_EQ(item.KommNr, "2100004");
  EXPECT_EQ(item.Belegdatum, 46000);
  EXPECT_EQ(item.Faellig, 30);
  // The dates are day numbers, so terms are simply added: 46000 + 30 days gives the due date
  // 46030, and 46000 + 10 the discount date 46010.
  EXPECT_EQ(item.Zieldatum, 46030);
  EXPECT_EQ(item.ZlGerWartet, 46030);
  EXPECT_EQ(item.SkontoDatum, 46010);
  EXPECT_EQ(item.SkontoProz, 3);
  // The discount is 3 percent of the gross: 1190 * 0.03 = 35.70. Taken from the net of 1000 it
  // would be 30.
  EXPECT_DOUBLE_EQ(item.SkontoWert, 35.7);
  EXPECT_EQ(item.Brutto[0], 1190);
  EXPECT_EQ(item.MwSt[0], 19);
  // The net comes from a division, so the sum is compared with a tolerance for floating-point
  // rounding.
  EXPECT_DOUBLE_EQ(item.Netto[0] + item.Steuer[0], 1190);
  EXPECT_EQ(item.Nochoffen, 1190);
  EXPECT_EQ(item.Bezahlt, 0);

  // With address line order 1 the salutation takes the place of the first name line, and the
  // posting text follows the name chosen.
  SupplierInvoice byOrder1 = Invoice("70001", "Großhandel Süd", 1190);
  byOrder1.addressLineOrder = 1;
  EXPECT_EQ(TOpenItems::ItemOf(byOrder1).Name, "Firma");
  EXPECT_EQ(TOpenItems::ItemOf(byOrder1).Buchtext, "ER, Firma");
}

// Two suppliers may number an invoice alike: each gets its item. The same supplier's invoice a
// second time is refused, and the item on file keeps what was paid on it.
TEST_F(OpenItemsTest, TwoSuppliersInvoicesOfOneNumberStayTwoItems) {
  auto items = Opened(kTableOp, "OP_Table");
  TOpenItems openItems(*items, *messages_);
  ASSERT_EQ(openItems.InsertSupplierInvoice(Invoice("70001", "Großhandel Süd", 1190)), 0);
  ASSERT_EQ(openItems.InsertSupplierInvoice(Invoice("70002", "Elektro Nord", 238)), 0);
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();

  // The search also positions the view on the item found, which the later Update needs, since it
  // writes to the current record.
  ASSERT_EQ(FindOpenItem(*items, "E", "70001", "R-2026-17"), 0);
  OpenItem first = receivables::OpenItemFromBuffer(*items);
  EXPECT_EQ(first.Brutto[0], 1190);
  EXPECT_EQ(first.Name, QStringLiteral("Großhandel Süd"));
  // Texts are stored in the OEM code page, blank padded.
  const std::string stored =
      "Gro\xE1handel S\x81"
      "d";
  // The name field lies at offset 27 with 30 bytes, as in kOpLayout: 14 characters and 16 blanks.
  // The literal is split after \x81 because a hex escape would take the following d as another
  // digit.
  EXPECT_EQ(std::memcmp(items->RecordBuffer() + 27,
                        (stored + std::string(30 - stored.size(), ' ')).data(), 30),
            0);
  // A part payment of 500 leaves 690 of 1190 open. The record is converted back without clearing
  // the buffer, so the reserved tail that the item does not carry stays as read.
  first.Bezahlt = 500;
  first.Nochoffen = 690;
  receivables::OpenItemToBuffer(first, *items);
  ASSERT_EQ(items->Update(), 0);

  // The other supplier's item must still show its full 238, so the update touched only the record
  // it stood on.
  ASSERT_EQ(FindOpenItem(*items, "E", "70002", "R-2026-17"), 0);
  EXPECT_EQ(receivables::OpenItemFromBuffer(*items).Name, "Elektro Nord");
  EXPECT_EQ(receivables::OpenItemFromBuffer(*items).Nochoffen, 238);

  // The key over side and number allows duplicates, so the engine alone would accept this record.
  // The refusal comes from looking up supplier and number before the insert.
  EXPECT_EQ(openItems.InsertSupplierInvoice(Invoice("70001", "Großhandel Süd", 1190)),
            st::kDuplicateKey);
  EXPECT_EQ(Texts(MessageKind::Error),
            QStringList{QStringLiteral(
                "Die Rechnung Nr. R-2026-17 des Lieferanten 70001 steht schon in den Offenen "
                "Posten.")});
  EXPECT_EQ(items->RecordCount(), 2);
  // The item is searched and read again, so the paid and open amounts checked come from the file
  // and not from what the refused insert left in the buffer.
  ASSERT_EQ(FindOpenItem(*items, "E", "70001", "R-2026-17"), 0);
  EXPECT_EQ(receivables::OpenItemFromBuffer(*items).Bezahlt, 500);
  EXPECT_EQ(receivables::OpenItemFromBuffer(*items).Nochoffen, 690);
}

TEST_F(OpenItemsTest, ASupplierInvoiceWithoutSupplierOrNumberIsRefused) {
  auto items = Opened(kTableOp, "OP_Table");
  TOpenItems openItems(*items, *messages_);
  SupplierInvoice noNumber = Invoice("70001", "Großhandel Süd", 1190);
  // A number made only of blanks counts as missing.
  noNumber.invoiceNumber = QStringLiteral("  ");
  SupplierInvoice noSupplier = Invoice("", "Großhandel Süd", 1190);
  for (const SupplierInvoice& invoice : {noNumber, noSupplier}) {
    // Messages collect across calls, so without clearing them the second invoice would find two
    // errors where one is expected.
    messages_->Clear();
    EXPECT_EQ(openItems.InsertSupplierInvoice(invoice), st::kInvalidOperation);
    EXPECT_EQ(Texts(MessageKind::Error).size(), 1);
  }
  // The refusal comes before anything is written, so the file stays empty.
  EXPECT_EQ(items->RecordCount(), 0);
}

}  // namespace
