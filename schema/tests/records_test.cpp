// The record layouts and keys of the project, chain, companion and address files on real engine
// files made from the schemas: every field written by name lands where its layout table puts it,
// the views of one file keep each other's bytes and share their keys, and the keys leave out,
// refuse and order what their descriptions say.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BTRVAPI32.h"
#include "BTRVCreate.h"
#include "BTRVTables.h"
#include "RecordLayouts.h"
#include "SchemaTables.h"
#include "VAccess.h"
#include "VAccessTestData.h"

namespace records_test {
namespace {

// ---- The stored forms, written here from their descriptions

void PutInteger(std::string& image, int offset, int size, int64_t value) {
  for (int i = 0; i < size; ++i) image[size_t(offset + i)] = char(uint64_t(value) >> (8 * i));
}

// The 6-byte real: exponent biased by 129 (0 for zero), a 39-bit fraction below an implied
// leading 1, least significant byte first, the sign in the top bit of the last byte.
void PutReal48(std::string& image, int offset, double value) {
  std::memset(image.data() + offset, 0, 6);
  if (value == 0) return;
  int exponent = 0;
  const double mantissa = std::frexp(std::fabs(value), &exponent);  // in [0.5, 1)
  uint64_t fraction = uint64_t(std::llround((2 * mantissa - 1) * 0x1p39));
  image[size_t(offset)] = char(exponent + 128);
  for (int i = 1; i <= 5; ++i, fraction >>= 8) image[size_t(offset + i)] = char(fraction & 0xFF);
  if (value < 0) image[size_t(offset + 5)] = char(image[size_t(offset + 5)] | 0x80);
}

void PutDouble(std::string& image, int offset, double value) {
  std::memcpy(image.data() + offset, &value, 8);
}

void PutText(std::string& image, int offset, const std::string& text) {
  std::memcpy(image.data() + offset, text.data(), text.size());
}

void PutLString(std::string& image, int offset, const std::string& text) {
  image[size_t(offset)] = char(text.size());
  PutText(image, offset + 1, text);
}

// ---- A distinct value for every field

constexpr int kNoteLength = 100;

std::string Letters(int seed, int n) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string s(size_t(n), ' ');
  for (int j = 0; j < n; ++j) s[size_t(j)] = kAlphabet[(seed * 7 + j) % 62];
  return s;
}

// Field i's value; numbers alternate their sign, so that a signed field stored unsigned shows. A
// 1-byte integer reads as 0 to 255 (the editor's marker adds 128 to ART), so it stays positive.
TFieldValue ValueFor(const LayoutField& f, int i) {
  const double sign = i % 2 ? -1.0 : 1.0;
  switch (f.kind) {
    case S:
      return Letters(i, f.size);
    case LS:
      return Letters(i, f.size - 1);
    case N:
      return Letters(i, kNoteLength);
    case I: {
      if (f.size == 1) return int64_t(1 + i % 250);
      return int64_t(sign) * (f.size == 2 ? 1000 + i : 100000 + 7 * i);
    }
    case B:
      return true;
    case R:
      return sign * (i + 0.75);
    case D:
      return sign * (i + 0.125);
  }
  return {};
}

void PutValue(std::string& image, const LayoutField& f, const TFieldValue& value) {
  switch (f.kind) {
    case S:
    case N:
      PutText(image, f.offset, std::get<std::string>(value));
      break;
    case LS:
      std::memset(image.data() + f.offset, 0, size_t(f.size));  // nothing stays behind the text
      PutLString(image, f.offset, std::get<std::string>(value));
      break;
    case I:
      PutInteger(image, f.offset, f.size, std::get<int64_t>(value));
      break;
    case B:
      image[size_t(f.offset)] = std::get<bool>(value) ? 1 : 0;
      break;
    case R:
      PutReal48(image, f.offset, std::get<double>(value));
      break;
    case D:
      PutDouble(image, f.offset, std::get<double>(value));
      break;
  }
}

const LayoutField& FieldOf(const Layout& layout, const std::string& name) {
  for (const LayoutField& f : layout.fields)
    if (f.name == name) return f;
  throw std::runtime_error("no field " + name + " in the layout");
}

// Bytes that differ, as "offset: got/expected" for the first few.
std::string Differences(const uint8_t* got, const std::string& expected) {
  std::string out;
  int shown = 0;
  for (size_t i = 0; i < expected.size() && shown < 8; ++i)
    if (got[i] != uint8_t(expected[i])) {
      out += std::to_string(i) + ": " + std::to_string(got[i]) + "/" +
             std::to_string(uint8_t(expected[i])) + "  ";
      ++shown;
    }
  return out;
}

bool IsLengthWord(const TableSchema& schema, const std::string& name) {
  for (const SchemaField& f : schema.fields)
    if (BTRVSameText(f.lengthField, name)) return true;
  return false;
}

class RecordsTest : public ::testing::Test {
 protected:
  void SetUp() override { SetEngineForTesting(nullptr, nullptr); }

  // An empty data file of the table, made from its schema in place of any before it.
  void FreshFile(const std::string& table) {
    const TableSchema& schema = dir_.Schema(table);
    CreateDataFile(schema, dir_.Path() + schema.location, true);
  }

  // A kit view opened on the table's file, a fresh one unless `create` is false.
  std::unique_ptr<TVAccess> View(const std::string& table, bool create = true) {
    if (create) FreshFile(table);
    auto view = std::make_unique<TVAccess>("VA_" + table);
    view->SetDdfPath(dir_.Path());
    view->SetTableName(table);
    EXPECT_EQ(view->Open(), 0) << table;
    return view;
  }

  // A table of the layer on the table's file, defined from its schema and opened.
  std::unique_ptr<TBTRVTable> LayerTable(const std::string& table) {
    auto layer = std::make_unique<TBTRVTable>();
    DefineTable(dir_.Schema(table), *layer);
    layer->SetTableName(dir_.Path() + dir_.Schema(table).location);
    layer->Open();
    return layer;
  }

  // Writes a record with a distinct value in every field of the layout by name through a table
  // of the layer and answers its position; the image the layout gives for it goes to `image`,
  // the value each field reads back as to `values`.
  uint32_t WriteEveryField(const std::string& table, const Layout& layout, std::string* image,
                           std::vector<TFieldValue>* values = nullptr) {
    const TableSchema& schema = dir_.Schema(table);
    auto layer = LayerTable(table);
    layer->Append();
    int i = 0;
    for (const LayoutField& f : layout.fields) {
      TFieldValue value = ValueFor(f, ++i);
      if (IsLengthWord(schema, f.name)) {
        // The layer writes a note's length word: the length of what the note holds.
        value = int64_t(kNoteLength);
      } else if (TField* field = layer->FieldByName(f.name)) {
        field->SetValue(value);
      } else {
        ADD_FAILURE() << table << " has no field " << f.name;
      }
      PutValue(*image, f, value);
      if (values) values->push_back(value);
    }
    layer->Post();
    return layer->CurrentPosition();
  }

  // The record at the position as the kit reads it through the dictionary.
  std::unique_ptr<TVAccess> ReadBack(const std::string& table, uint32_t position) {
    auto view = View(table, false);
    view->SetPosition(position);
    EXPECT_EQ(view->GetDirect(), 0) << table;
    return view;
  }

  VAccessTestDir dir_{{}};
};

struct LayoutCase {
  const char* table;
  Layout layout;
  int recordLength;                    // the fixed part
  std::vector<const char*> keyFields;  // fields a view adds over bytes the layout names otherwise
};

TEST_F(RecordsTest, EveryFieldLandsWhereItsLayoutPutsIt) {
  const LayoutCase cases[] = {
      {"FKT_Table", ProjectRecord(), 2018, {}},
      {"POS_Table", PositionRecord(), 1498, {}},
      {"LOS_Table", LotRecord(), 1498, {}},
      {"Titel_Table", TitleRecord(), 1498, {}},
      {"POS_TXT_Table", TextRecord(), 1498, {}},
      {"ZAHL_Table", InvoiceLine(), 1498, {}},
      {"PMA_Table", PartsList(), 521, {}},
      {"PMA_Table526", PartsList526(), 526, {}},
      {"PTX_Table", PlainText(), 1012, {}},
      {"PTX_Neu_Table", RtfText(), 144, {}},
      {"MAS_Table", Measurement(), 498, {}},
      {"ZBD_Table", PaymentTerms(), 117, {}},
      {"ZAD_Table", Payments(), 523, {}},
      {"DOC_Table", Correspondence(), 739, {}},
      {"DEB_Table", CustomerRecord(), 1442, {}},
      {"KRE_Table", SupplierRecord(), 1442, {"DebUmsatz", "DebUmsatzVJ"}},
      {"PER_Table", StaffRecord(), 1442, {"DebUmsatz", "DebUmsatzVJ"}},
      {"ADR_Table", ExtendedAddress(), 930, {}},
      {"ADD_Table", AccessData(), 851, {}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.table);
    // The layout itself: its rows tile the record without gap or overlap.
    std::vector<LayoutField> sorted = c.layout.fields;
    std::sort(sorted.begin(), sorted.end(),
              [](const LayoutField& a, const LayoutField& b) { return a.offset < b.offset; });
    int end = 0;
    for (const LayoutField& f : sorted) {
      EXPECT_EQ(f.offset, end) << f.name;
      end = f.offset + f.size;
    }
    const bool note = sorted.back().kind == N;
    EXPECT_EQ(note ? sorted.back().offset : end, c.recordLength);

    const TableSchema& schema = dir_.Schema(c.table);
    EXPECT_EQ(schema.fields.size(), c.layout.fields.size() + c.keyFields.size());
    FreshFile(c.table);
    EXPECT_EQ(DataFileSpecOf(dir_.Path() + schema.location).recordLength, c.recordLength);

    std::string image(size_t(c.recordLength + (note ? kNoteLength : 0)), '\0');
    std::vector<TFieldValue> values;
    const uint32_t position = WriteEveryField(c.table, c.layout, &image, &values);
    auto view = ReadBack(c.table, position);
    ASSERT_GE(view->BufferSize(), image.size());
    EXPECT_EQ(std::memcmp(view->RecordBuffer(), image.data(), image.size()), 0)
        << Differences(view->RecordBuffer(), image);
    for (size_t i = 0; i < values.size(); ++i)
      EXPECT_EQ(view->FieldValue(c.layout.fields[i].name), values[i]) << c.layout.fields[i].name;
  }
}

// The views of the chain file read and write the whole record: an update through one view keeps
// the bytes it does not name, whichever view wrote them.
TEST_F(RecordsTest, AChainViewsUpdateKeepsTheBytesItDoesNotName) {
  FreshFile("POS_Table");
  std::string image(1498, '\0');
  const uint32_t position = WriteEveryField("POS_Table", PositionRecord(), &image);
  struct Case {
    const char* table;
    Layout layout;
    const char* field;
    TFieldValue value;
  };
  const Case cases[] = {
      {"LOS_Table", LotRecord(), "L_BEZ1", std::string("Los Erdgeschoss")},
      {"Titel_Table", TitleRecord(), "T_STDLOHN2", 48.5},
      {"POS_TXT_Table", TextRecord(), "Wert", 12345.75},
      {"ZAHL_Table", InvoiceLine(), "R_ART", std::string("A")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    auto layer = LayerTable(c.table);
    ASSERT_TRUE(layer->GetDirect(position));
    layer->Edit();
    layer->FieldByName(c.field)->SetValue(c.value);
    layer->Post();
    PutValue(image, FieldOf(c.layout, c.field), c.value);
    auto view = ReadBack("POS_Table", position);
    EXPECT_EQ(std::memcmp(view->RecordBuffer(), image.data(), image.size()), 0)
        << Differences(view->RecordBuffer(), image);
  }
}

// The views of one file create the same keys: a file made through any of them carries the
// keys every other one reads it by.
TEST_F(RecordsTest, TheViewsOfOneFileShareTheirKeys) {
  const std::vector<std::vector<const char*>> files = {
      {"DEB_Table", "KRE_Table", "PER_Table"},
      {"POS_Table", "LOS_Table", "Titel_Table", "POS_TXT_Table", "ZAHL_Table"},
      {"PMA_Table", "PMA_Table526"},
  };
  for (const auto& views : files) {
    std::string first;
    for (const char* table : views) {
      TBTRVTable layer;
      DefineTable(dir_.Schema(table), layer);
      const std::string buffer = BuildCreateBuffer(
          layer.BTRVFields(), layer.IndexDefs(), layer.ACS(), 0,
          RecordSizeFromFields(layer.BTRVFields()), layer.PageSize(), layer.ForcePageSize());
      // Past the record length: page size, key count, flags and the key specifications.
      const std::string keys = buffer.substr(2);
      if (first.empty())
        first = keys;
      else
        EXPECT_EQ(keys, first) << table << " against " << views.front();
    }
  }
}

// ---- Keys

void SetFields(TVAccess& view, const std::vector<std::pair<const char*, TFieldValue>>& fields) {
  view.Clear();
  for (const auto& [name, value] : fields) view.SetFieldValue(name, value);
}

// The values of a field along a key, from its first record to its last.
std::vector<TFieldValue> AlongKey(TVAccess& view, int key, const char* field) {
  std::vector<TFieldValue> values;
  view.SetIndexNumber(key);
  for (int16_t s = view.GetFirst(); s == 0; s = view.GetNext())
    values.push_back(view.FieldValue(field));
  return values;
}

TEST_F(RecordsTest, ProjectsWithoutADocumentNumberStayOutOfItsKey) {
  struct Case {
    const char* field;
    int key;
  };
  const Case cases[] = {{"ANGEBOTSNR", 1}, {"AUFTRAGSNR", 2}, {"RECHNNR", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    auto fkt = View("FKT_Table");
    auto project = [&](const char* number, const char* document) {
      SetFields(*fkt, {{"KENNZ", std::string("A")},
                       {"KEY", std::string(number)},
                       {c.field, std::string(document)}});
      return fkt->Insert();
    };
    EXPECT_EQ(project("1", ""), 0);
    EXPECT_EQ(project("2", ""), 0);
    EXPECT_EQ(project("3", "2024-0007"), 0);
    EXPECT_EQ(project("4", "2024-0007"), 5);
    // A number taken back leaves the key too and is free again.
    SetFields(*fkt, {{"KEY", std::string("3")}});
    fkt->SetIndexNumber(6);
    ASSERT_EQ(fkt->GetEqual(), 0);
    fkt->SetFieldValue(c.field, std::string());
    ASSERT_EQ(fkt->Update(), 0);
    EXPECT_EQ(project("5", "2024-0007"), 0);
    EXPECT_EQ(AlongKey(*fkt, c.key, "KEY"), std::vector<TFieldValue>{std::string("5")});
  }
}

TEST_F(RecordsTest, DownPaymentMarkersStayOutOfTheChainKey) {
  auto txt = View("POS_TXT_Table");
  for (const char* partial : {"1", "2"}) {
    SetFields(*txt, {{"KOMMNR", std::string("4711")},
                     {"KZ", std::string("R")},
                     {"LOSNR", std::string(partial)},
                     {"TITELNR", std::string("00000")},
                     {"Wert", 1500.0}});
    EXPECT_EQ(txt->Insert(), 0) << partial;
  }
  auto position = [&](const char* number, int64_t selbst) {
    SetFields(*txt, {{"KOMMNR", std::string("4711")},
                     {"KZ", std::string("P")},
                     {"POSNR", std::string(number)},
                     {"SELBST", selbst}});
    return txt->Insert();
  };
  EXPECT_EQ(position("10", 77), 0);
  EXPECT_EQ(position("20", 77), 5);  // key 4 is unique where SELBST is set
  EXPECT_EQ(AlongKey(*txt, 4, "KZ"), std::vector<TFieldValue>{std::string("P")});
}

TEST_F(RecordsTest, AddressesWithoutALocationNumberCoexist) {
  auto deb = View("DEB_Table");
  auto customer = [&](const char* konto, const char* iln) {
    SetFields(
        *deb,
        {{"KZ", std::string("D")}, {"Konto", std::string(konto)}, {"ILN_Nr", std::string(iln)}});
    return deb->Insert();
  };
  EXPECT_EQ(customer("10000", ""), 0);
  EXPECT_EQ(customer("10001", ""), 0);
  EXPECT_EQ(customer("10002", "4012345000009"), 0);
  EXPECT_EQ(customer("10003", "4012345000009"), 5);
  EXPECT_EQ(customer("10002", "4012345000016"), 5);  // key 0: kind and account
}

TEST_F(RecordsTest, ProjectCustomerAndExtendedAddressKeysIgnoreCase) {
  auto fkt = View("FKT_Table");
  SetFields(*fkt, {{"KENNZ", std::string("a")},
                   {"KEY", std::string("1")},
                   {"KUNDENKEY", std::string("Meier Bau")}});
  ASSERT_EQ(fkt->Insert(), 0);
  SetFields(*fkt, {{"KENNZ", std::string("A")},
                   {"KEY", std::string("1")},
                   {"KUNDENKEY", std::string("MEIER BAU")}});
  fkt->SetIndexNumber(5);
  EXPECT_EQ(fkt->GetEqual(), 0);
  EXPECT_EQ(fkt->FieldValue("KUNDENKEY"), TFieldValue(std::string("Meier Bau")));

  auto adl = View("ADR_Table");
  SetFields(*adl, {{"Konto", std::string("p-2024-7")},
                   {"KZ", std::string("P")},
                   {"Index", int64_t(3)},
                   {"Name1", std::string("Baustelle")}});
  ASSERT_EQ(adl->Insert(), 0);
  SetFields(*adl,
            {{"Konto", std::string("P-2024-7")}, {"KZ", std::string("p")}, {"Index", int64_t(3)}});
  EXPECT_EQ(adl->Insert(), 5);
  EXPECT_EQ(adl->GetEqual(), 0);
  EXPECT_EQ(adl->FieldValue("Name1"), TFieldValue(std::string("Baustelle")));
}

// Turnover keys order by value, whichever view reads them, and leave out a zero turnover.
TEST_F(RecordsTest, TurnoverKeysOrderByValue) {
  auto deb = View("DEB_Table");
  const double turnovers[] = {100, 9.5, -3, 10, 0, 0.25, -250};
  int konto = 10000;
  for (double u : turnovers) {
    SetFields(*deb, {{"KZ", std::string("D")},
                     {"Konto", std::to_string(konto++)},
                     {"Umsatz", u},
                     {"UmsatzVJ", -u}});
    ASSERT_EQ(deb->Insert(), 0) << u;
  }
  const std::vector<TFieldValue> ascending = {-250.0, -3.0, 0.25, 9.5, 10.0, 100.0};
  const std::vector<TFieldValue> ofPreviousYear = {100.0, 10.0, 9.5, 0.25, -3.0, -250.0};
  EXPECT_EQ(AlongKey(*deb, 5, "Umsatz"), ascending);
  EXPECT_EQ(AlongKey(*deb, 6, "Umsatz"), ofPreviousYear);
  auto kre = View("KRE_Table", false);
  EXPECT_EQ(AlongKey(*kre, 5, "DebUmsatz"), ascending);
}

TEST_F(RecordsTest, PaymentTermsKeepTheBytesOfTheirTexts) {
  auto plain = View("ZBD_Table");
  plain->Converter().SetConvertStrings(TConvertStrings::csNoConvert);
  SetFields(*plain, {{"KommNr", std::string("4711")},
                     {"TRNummer", int64_t(0)},
                     {"SkontoText", std::string("2 % Skonto, Müller")}});
  ASSERT_EQ(plain->Insert(), 0);
  auto read = View("ZBD_Table", false);
  read->Converter().SetConvertStrings(TConvertStrings::csNoConvert);
  read->SetIndexNumber(0);
  ASSERT_EQ(read->GetFirst(), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(read->RecordBuffer()) + 39, 18),
            "2 % Skonto, M\xFCller");
  EXPECT_EQ(read->FieldValue("SkontoText"), TFieldValue(std::string("2 % Skonto, Müller")));
  // A view that converts would have read the same bytes as another text.
  auto converting = View("ZBD_Table", false);
  ASSERT_EQ(converting->GetFirst(), 0);
  EXPECT_NE(converting->FieldValue("SkontoText"), read->FieldValue("SkontoText"));
}

}  // namespace
}  // namespace records_test
