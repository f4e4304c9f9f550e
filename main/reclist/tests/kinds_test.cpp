// The list kinds over real data files: the row each kind and variant makes of a record (read
// through the list from the record's own key), the records a kind lists or steps over, and the
// tab stops.

#include <gtest/gtest.h>

#include <QDate>
#include <map>

#include "GetFir_Para.h"
#include "ListFixture.h"
#include "RecordPager.h"

namespace {

using reclist_test::Fields;
using reclist_test::ListData;

// The stored form of a formula, L*Pi*SQRT(H*W) with its signs as the bytes D2, B9 and D5, written
// into the record at position byte for byte (the converter would write B9 and D5 as "?").
void StoreFormula(TVAccess& access, uint32_t position) {
  // Ten bytes: three signs stand as one byte each, so the lists must expand them to show
  // "L*Pi*SQRT(H*W)". The closing bracket is stored as it is, while the D5 sign becomes the W
  // before it.
  const std::string bytes = "L*\xD2*\xB9(H*\xD5)";
  // The record is read again by its position, so that Update rewrites exactly this record with its
  // other fields unchanged.
  access.SetPosition(position);
  ASSERT_EQ(access.GetDirect(), 0);
  // FieldData gives a read-only view into the record buffer. Its offset from the buffer's start is
  // applied to the writable buffer again, which yields a pointer that may be written through.
  const std::string_view field = access.FieldData(access.FieldIndex("Formel"));
  uint8_t* at = access.RecordBuffer() +
                (reinterpret_cast<const uint8_t*>(field.data()) - access.RecordBuffer());
  // The field begins with a length byte, here 10, and the characters follow from the second byte
  // on.
  at[0] = static_cast<uint8_t>(bytes.size());
  std::copy(bytes.begin(), bytes.end(), at + 1);
  ASSERT_EQ(access.Update(), 0);
}

// Deletes the first record until GetFirst finds none. A failed delete leaves the function through
// ASSERT_EQ, so the loop cannot go round for ever on a record that stays.
void Empty(TVAccess& access) {
  access.SetIndexNumber(0);
  while (access.GetFirst() == 0) ASSERT_EQ(access.Delete(), 0);
}

// The fixture of the tests over data files. GoogleTest makes a new object for each test, so each
// one starts with an empty folder and no open tables. Table opens a control, ListData::Insert
// fills its file, and Show reads the file back through a pager as rows.
class KindsTest : public ::testing::Test {
 protected:
  void TearDown() override { firm_ = TFirmSettings(); }

  // Opened at the first request and then reused: inserting and listing within a test go through
  // the same control, so its index and position carry over from one call to the next.
  TVAccess& Table(const std::string& table) {
    auto& slot = tables_[table];
    if (!slot) slot = data_.Open(table);
    return *slot;
  }

  // The rows the list shows of the table from startKey.
  std::vector<TListRow> Show(TVAccess& access, char kind, int16_t variant, char filter,
                             const QString& startKey, char direction = '+', int rows = 10) {
    // A new pager for each call keeps page and state of an earlier list out of the result; only
    // the control is shared. The order matters: source, state and page height must be set before
    // ShowFromStartKey reads the rows.
    TRecordPager pager;
    pager.SetSource(&access);
    TListKindState& s = pager.State();
    s.Kind = kind;
    s.Variant = variant;
    s.Filter = filter;
    // As ShowList does: a list reading downwards without a start key begins at the far end.
    s.StartKey = startKey.isEmpty() && direction == '-' ? FarListKey() : startKey;
    s.Direction = direction;
    // The setting 1 puts the salutation in the place of the name. Tests choose it through firm_
    // before they call Show.
    s.AnredeAsName = firm_.Anschrift_1_2 == 1;
    pager.SetRowsPerPage(rows);
    pager.ShowFromStartKey();
    return pager.Rows();
  }

  QStringList Texts(const std::vector<TListRow>& rows) {
    QStringList texts;
    for (const TListRow& r : rows) texts << r.Text;
    return texts;
  }

  // Declared before tables_, as members are destroyed in reverse order: the controls go first, and
  // only then does ListData remove the folder with their files. A table that a test opens must be
  // named here, otherwise Open finds no schema and throws.
  ListData data_{{"FKT_Table", "BKO_Table", "DEB_Table", "KRE_Table", "PER_Table", "FRM_Table",
                  "GER_Table", "FOR_Table", "LHA_Table", "MAT_Table", "LAG_Table", "LEI_Table",
                  "DOC_Table", "DTX_Table", "GAR_Table"}};
  std::map<std::string, std::unique_ptr<TVAccess>> tables_;
  TFirmSettings firm_;  // the firm settings the lists follow
};

// Each case puts a single record into an emptied table, lists it with the kind, variant and filter
// given, and compares the whole row with its tabs. A new layout is covered by adding a line to the
// table of cases.
TEST_F(KindsTest, RowTextsOfEveryKindAndVariant) {
  struct Case {
    const char* name;
    char kind;
    const char* table;
    int16_t variant;
    char filter;
    const char* startKey;
    Fields fields;
    const char* expected;
    bool anrede = false;
  };
  // The base record of the kind A and w cases. Its name is longer than the column and shows as
  // "Müller Elektro GmbH &". With ANGEBOTSNR filled and no later number the last column reads
  // "Angebot", filled with blanks to 11 characters; cases that add an order or invoice number or
  // empty the offer number lead to other words or to DATUM.
  const Fields head = {{"KENNZ", "A"},
                       {"KEY", "P1"},
                       {"BEZEICHN", "Müller Elektro GmbH & Co"},
                       {"ANREDE", "Firma"},
                       {"STRASSE", "Hauptstr. 1"},
                       {"ANGEBOTSNR", "AN100"},
                       {"BAUSTELLE", "Neubau Schule"},
                       {"KUNDENKEY", "MUELLER"},
                       {"DATUM", "01.02.2024"},
                       {"TRECHNR", "1"}};
  // Gives a changed copy of a base record: a field already there gets the new value, another one
  // is appended. with(head, {{"RECHNNR", "RE9"}, {"KENNZ", "r"}}) adds RECHNNR and replaces KENNZ.
  // Names are compared with their case, so "Kennz" would be appended next to "KENNZ" rather than
  // replace it.
  auto with = [](Fields f, Fields more) {
    for (auto& m : more) {
      bool replaced = false;
      for (auto& x : f)
        if (x.first == m.first) x.second = m.second, replaced = true;
      if (!replaced) f.push_back(m);
    }
    return f;
  };
  // Dates are stored as day numbers: Anlage 45000 shows as 15.03.2023 and Termin 45292 as
  // 01.01.2024. The long BEZ1 is expected cut after 35 characters, at "Bauste". BStatus 3 reads
  // "geliefert", 0 "nicht bestellt" and 4 "Teillieferung", while 7 has no word and leaves the last
  // column empty.
  const Fields order = {{"BestellNr", "B100"},
                        {"KommNr", "P7"},
                        {"LiefNr", "70001"},
                        {"Anlage", "45000"},
                        {"Termin", "45292"},
                        {"Zustaendig", "Meier"},
                        {"Liefername1", "Lager Nord"},
                        {"BEZ1", "Kabel und Leitungen fuer die Baustelle Nord und Sued"},
                        {"BStatus", "3"}};
  // Shared by kinds D, K and P, whose cases change only KZ. The variant decides which field leads
  // the row: 0 the account, 1 the key, 2 the street and 3 the town; for variants 2 and 3 the
  // account moves to the second column.
  const Fields address = {
      {"KZ", "D"},         {"Konto", "10001"},    {"Key", "MUELLER"},   {"Bezeichn", "Müller"},
      {"Anrede", "Herrn"}, {"Strasse", "Ring 5"}, {"Ort", "12345 Berg"}};
  // LAGERKEY is LAGERNR filled with blanks to ten characters, followed by L_KONTO. A list of kind
  // R keeps to records that carry its start key, so each R case passes the value of the field its
  // variant goes by: "L1" for 0, "M100" for 1 and 3, the joined key for 2, "Nord" for 4 and
  // "Halle" for 5.
  const Fields stock = {{"LAGERNR", "L1"},
                        {"L_KONTO", "M100"},
                        {"LAGERKEY", "L1        M100"},
                        {"LAGERNAME", "Halle"},
                        {"LAGERORT", "Nord"}};
  // LiefDatum 45657 shows as 31.12.2024. Case "s 4" sets it to 0, which must give an empty column
  // and not the date of day zero.
  const Fields warranty = {{"Artikelnr", "A1"}, {"Bez1", "Pumpe"},        {"LiefDatum", "45657"},
                           {"Bestellnr", "B7"}, {"Seriennummer", "SN-9"}, {"HerstellerNr", "H-3"}};
  // Besides the order of the columns, the cases pin down fallbacks: a name of one blank gives way
  // to KUNDENKEY, and a head without any number shows its date. The wage totals 48,755 and
  // 1234,567 come out as " 48,76" and " 1234,60", with a leading blank. Case "T 1" expects a row
  // with empty text, so a kind without a layout for the variant still lists its record.
  const Case cases[] = {
      {"A 0", 'A', "FKT_Table", 0, 0, "", head,
       "P1         \tMüller Elektro GmbH &\tHauptstr. 1\tAngebot    "},
      {"A 1", 'A', "FKT_Table", 1, 0, "", head,
       "AN100\tMüller Elektro GmbH &\tHauptstr. 1\tAngebot    "},
      {"A 2 order", 'A', "FKT_Table", 2, 0, "", with(head, {{"AUFTRAGSNR", "AU7"}}),
       "AU7\tMüller Elektro GmbH &\tHauptstr. 1\tAuftrag    "},
      {"A 3 repair invoice", 'A', "FKT_Table", 3, 0, "",
       with(head, {{"RECHNNR", "RE9"}, {"KENNZ", "r"}}),
       "RE9\tMüller Elektro GmbH &\tHauptstr. 1\tRep.-Rechn."},
      {"A 4 partial invoices", 'A', "FKT_Table", 4, 0, "", with(head, {{"TRECHNR", "2"}}),
       "Müller Elektro GmbH &\tHauptstr. 1\tRechnung   "},
      {"A 7 site", 'A', "FKT_Table", 7, 0, "", head,
       "Neubau Schule\tP1\tMüller Elektro GmbH &\tAngebot    "},
      {"A 6 credit note", 'A', "FKT_Table", 6, 0, "",
       with(head, {{"ANGEBOTSNR", ""}, {"GUTSCHRNR", "G1"}}),
       "P1         \tMüller Elektro GmbH &\tHauptstr. 1\tGutschrift "},
      {"A 6 no number", 'A', "FKT_Table", 6, 0, "", with(head, {{"ANGEBOTSNR", ""}}),
       "P1         \tMüller Elektro GmbH &\tHauptstr. 1\t01.02.2024"},
      {"A 6 no name", 'A', "FKT_Table", 6, 0, "", with(head, {{"BEZEICHN", " "}}),
       "P1         \tMUELLER\tHauptstr. 1\tAngebot    "},
      {"A 6 salutation", 'A', "FKT_Table", 6, 0, "", head,
       "P1         \tFirma\tHauptstr. 1\tAngebot    ", true},
      {"w maintenance invoice", 'w', "FKT_Table", 6, 'w', "",
       with(head, {{"KENNZ", "w"}, {"RECHNNR", "W1"}}),
       "P1         \tMüller Elektro GmbH &\tHauptstr. 1\tW.-Rechnung"},
      {"w maintenance", 'w', "FKT_Table", 6, 'w', "", with(head, {{"KENNZ", "w"}}),
       "P1         \tMüller Elektro GmbH &\tHauptstr. 1\tW.-01.02.2024"},
      {"w day wage", 'w', "FKT_Table", 6, 'T', "", with(head, {{"KENNZ", "T"}, {"ANGEBOTSNR", ""}}),
       "P1         \tMüller Elektro GmbH &\tHauptstr. 1\tTagelohn   "},
      {"B 0", 'B', "BKO_Table", 0, 0, "", order,
       "B100\tP7\t70001\t15.03.2023\tKabel und Leitungen fuer die Bauste\tgeliefert"},
      {"B 1", 'B', "BKO_Table", 1, 0, "", order,
       "P7\tB100\t70001\t15.03.2023\tKabel und Leitungen fuer die Bauste\tgeliefert"},
      {"B 2", 'B', "BKO_Table", 2, 0, "", order,
       "70001\tB100\tP7\t15.03.2023\tKabel und Leitungen fuer die Bauste\tgeliefert"},
      {"B 3", 'B', "BKO_Table", 3, 0, "", with(order, {{"BStatus", "0"}}),
       "01.01.2024\t70001\tB100\tP7\tKabel und Leitungen fuer die Bauste\tnicht bestellt"},
      {"B 4", 'B', "BKO_Table", 4, 0, "", with(order, {{"BStatus", "4"}}),
       "Meier\t70001\tB100\tP7\tKabel und Leitungen fuer die Bauste\tTeillieferung"},
      {"B 5", 'B', "BKO_Table", 5, 0, "", with(order, {{"BStatus", "7"}}),
       "Lager Nord\t70001\tB100\tP7\tKabel und Leitungen fuer die Bauste\t"},
      {"D 0", 'D', "DEB_Table", 0, 0, "", address, "10001\tMüller\tRing 5\t12345 Berg"},
      {"D 0 salutation", 'D', "DEB_Table", 0, 0, "", address, "10001\tHerrn\tRing 5\t12345 Berg",
       true},
      {"D 1", 'D', "DEB_Table", 1, 0, "", address, "MUELLER\tMüller\tRing 5\t12345 Berg"},
      {"D 2", 'D', "DEB_Table", 2, 0, "", address, "Ring 5\t10001\tMüller\t12345 Berg"},
      {"D 3", 'D', "DEB_Table", 3, 0, "", address, "12345 Berg\t10001\tMüller\tRing 5"},
      {"K 0", 'K', "KRE_Table", 0, 0, "", with(address, {{"KZ", "K"}}),
       "10001\tMüller\tRing 5\t12345 Berg"},
      {"P 3", 'P', "PER_Table", 3, 0, "", with(address, {{"KZ", "P"}}),
       "12345 Berg\t10001\tMüller\tRing 5"},
      {"F 0",
       'F',
       "FRM_Table",
       0,
       0,
       "",
       {{"F_KONTO", "F1"}, {"KEY", "GERUEST"}, {"BEZEICHN", "Geruest"}, {"BEZ2", "stellen"}},
       "F1\tGERUEST\tGeruest\tstellen"},
      {"F 1",
       'F',
       "FRM_Table",
       1,
       0,
       "",
       {{"F_KONTO", "F1"}, {"KEY", "GERUEST"}, {"BEZEICHN", "Geruest"}, {"BEZ2", "stellen"}},
       "GERUEST\tF1\tGeruest\tstellen"},
      {"G 0",
       'G',
       "GER_Table",
       0,
       0,
       "",
       {{"G_KONTO", "G1"}, {"KEY", "BAGGER"}, {"BEZEICHN", "Bagger"}, {"BEZ2", "5 t"}},
       "G1\tBAGGER\tBagger\t5 t"},
      {"G 1",
       'G',
       "GER_Table",
       1,
       0,
       "",
       {{"G_KONTO", "G1"}, {"KEY", "BAGGER"}, {"BEZEICHN", "Bagger"}, {"BEZ2", "5 t"}},
       "BAGGER\tG1\tBagger\t5 t"},
      {"L 0",
       'L',
       "LHA_Table",
       0,
       0,
       "",
       {{"Konto", "10"}, {"Key", "MEISTER"}, {"Bezeichn", "Meister"}, {"Gesamt", "48,755"}},
       "10\tMEISTER\tMeister\t 48,76"},
      {"L 1",
       'L',
       "LHA_Table",
       1,
       0,
       "",
       {{"Konto", "10"}, {"Key", "MEISTER"}, {"Bezeichn", "Meister"}, {"Gesamt", "1234,567"}},
       "MEISTER\t10\tMeister\t 1234,60"},
      {"M 0",
       'M',
       "MAT_Table",
       0,
       0,
       "",
       {{"M_Konto", "M100"},
        {"Key", "KABEL"},
        {"Bezeichn", "NYM-J 3x1,5"},
        {"Bez2", "Ring 100 m"},
        {"LagerPlatz", "R1"},
        {"EAN", "4000001"}},
       "M100\tKABEL\tNYM-J 3x1,5\tRing 100 m"},
      {"M 1",
       'M',
       "MAT_Table",
       1,
       0,
       "",
       {{"M_Konto", "M100"}, {"Key", "KABEL"}, {"Bezeichn", "NYM-J 3x1,5"}, {"Bez2", "Ring 100 m"}},
       "KABEL\tM100\tNYM-J 3x1,5\tRing 100 m"},
      {"M 2",
       'M',
       "MAT_Table",
       2,
       0,
       "",
       {{"M_Konto", "M100"}, {"Key", "KABEL"}, {"Bezeichn", "NYM-J 3x1,5"}, {"LagerPlatz", "R1"}},
       "R1\tM100\tKABEL\tNYM-J 3x1,5"},
      {"M 3",
       'M',
       "MAT_Table",
       3,
       0,
       "",
       {{"M_Konto", "M100"}, {"Key", "KABEL"}, {"Bezeichn", "NYM-J 3x1,5"}, {"EAN", "4000001"}},
       "4000001\tM100\tKABEL\tNYM-J 3x1,5"},
      {"R 0", 'R', "LAG_Table", 0, 0, "L1", stock, "Halle\tL1\tM100"},
      {"R 1", 'R', "LAG_Table", 1, 0, "M100", stock, "Halle\tL1\tM100"},
      {"R 2", 'R', "LAG_Table", 2, 0, "L1        M100", stock, "L1\tM100\tHalle"},
      {"R 3", 'R', "LAG_Table", 3, 0, "M100", stock, "Halle\tL1\tM100"},
      {"R 4", 'R', "LAG_Table", 4, 0, "Nord", stock, "M100\tHalle\tNord"},
      {"R 5", 'R', "LAG_Table", 5, 0, "Halle", stock, "M100\tHalle\tNord"},
      {"S 0",
       'S',
       "LEI_Table",
       0,
       0,
       "",
       {{"L_Konto", "S1"}, {"Key", "MONTAGE"}, {"Bezeichn", "Montage"}, {"Bez2", "je Stunde"}},
       "S1\tMONTAGE\tMontage\tje Stunde"},
      {"S 1",
       'S',
       "LEI_Table",
       1,
       0,
       "",
       {{"L_Konto", "S1"}, {"Key", "MONTAGE"}, {"Bezeichn", "Montage"}, {"Bez2", "je Stunde"}},
       "MONTAGE\tS1\tMontage\tje Stunde"},
      {"T 0",
       'T',
       "DOC_Table",
       0,
       'D',
       "10001",
       {{"KZ", "D"},
        {"konto", "10001"},
        {"key", "MUELLER"},
        {"Textname", "brief1.rtf"},
        {"datum", "05.03.24"}},
       "brief1.rtf\t05.03.24\t10001"},
      {"T 1 has no layout",
       'T',
       "DOC_Table",
       1,
       'D',
       "10001",
       {{"KZ", "D"}, {"konto", "10001"}, {"key", "10001"}, {"Textname", "brief1.rtf"}},
       ""},
      {"X",
       'X',
       "DTX_Table",
       0,
       0,
       "",
       {{"kennung", "D"},
        {"Pos_konto", "T100"},
        {"Naechst", "1"},
        {"Line1", "Erste"},
        {"Line2", "Zweite"},
        {"Line3", "Dritte"},
        {"Line4", "Vierte"}},
       "T100\tErste\tZweite\tDritte"},
      {"s 0", 's', "GAR_Table", 0, 0, "", warranty, "A1\tPumpe\t31.12.2024\tB7"},
      {"s 1", 's', "GAR_Table", 1, 0, "", warranty, "Pumpe\tA1\t31.12.2024\tB7"},
      {"s 2", 's', "GAR_Table", 2, 0, "", warranty, "SN-9\tPumpe\tA1\tB7"},
      {"s 3", 's', "GAR_Table", 3, 0, "", warranty, "H-3\tPumpe\tA1\t31.12.2024"},
      {"s 4", 's', "GAR_Table", 4, 0, "", with(warranty, {{"LiefDatum", "0"}}), "\tPumpe\tA1\tB7"},
  };
  // The name of the case goes into failure messages, as the loop would otherwise not tell which of
  // them failed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set for each case anew, so that a salutation case does not change the rows of the cases
    // after it.
    firm_.Anschrift_1_2 = c.anrede ? 1 : 2;
    TVAccess& access = Table(c.table);
    // Several cases share a table and its control. Without emptying it, the records of earlier
    // cases would be listed as well and the count of one row would not hold.
    Empty(access);
    ListData::Insert(access, c.fields);
    const std::vector<TListRow> rows =
        Show(access, c.kind, c.variant, c.filter, QString::fromUtf8(c.startKey));
    // Checked with ASSERT, as rows[0] below must not be read from an empty list.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Text.toStdString(), c.expected);
  }
}

// Checks that stored formula signs come out readable, that a formula list keeps to its KZ, and
// that Ident holds the account for some kinds and nothing for kind D.
TEST_F(KindsTest, FormulasShowTheirSignsAndAccountsAreTheRowKeys) {
  TVAccess& formulas = Table("FOR_Table");
  // The record is first inserted without a formula; its position then lets StoreFormula write the
  // raw bytes. The account keeps its leading blanks, and the expected row shows them too.
  StoreFormula(formulas, ListData::Insert(formulas, {{"KZ", "F"},
                                                     {"Konto", "    1"},
                                                     {"Key", "QUADER"},
                                                     {"Bezeichnung", "Quader"}}));
  ListData::Insert(formulas, {{"KZ", "H"},
                              {"Konto", "H1"},
                              {"Key", "RADIATOR"},
                              {"Bezeichnung", "Rippe"},
                              {"Formel", "L*B"}});
  // Variant 0 leads with the account and variant 1 with the key, both with the signs expanded. The
  // record with KZ "H" lies in the same file and must not appear under filter "F".
  EXPECT_EQ(Texts(Show(formulas, 'O', 0, 'F', "")), QStringList{"    1\tQuader\tL*Pi*SQRT(H*W)"});
  EXPECT_EQ(Texts(Show(formulas, 'O', 1, 'F', "")), QStringList{"QUADER\tQuader\tL*Pi*SQRT(H*W)"});
  EXPECT_EQ(Texts(Show(formulas, 'H', 0, 'H', "")), QStringList{"H1\tRippe\tL*B"});
  // A kind "H" list started on the formulas of kind "F" lists nothing.
  EXPECT_TRUE(Show(formulas, 'H', 0, 'F', "").empty());

  // One record and the Ident expected for its row. The account field has another name in nearly
  // every table (F_KONTO, G_KONTO, M_Konto), which is why each entry brings its own fields.
  struct Ident {
    char kind;
    const char* table;
    Fields fields;
    const char* ident;
  };
  const Ident idents[] = {
      {'F', "FRM_Table", {{"F_KONTO", "F9"}}, "F9"},
      {'G', "GER_Table", {{"G_KONTO", "G9"}}, "G9"},
      {'L', "LHA_Table", {{"Konto", "L9"}}, "L9"},
      {'M', "MAT_Table", {{"M_Konto", "M9"}}, "M9"},
      {'S', "LEI_Table", {{"L_Konto", "S9"}}, "S9"},
      {'D', "DEB_Table", {{"KZ", "D"}, {"Konto", "1"}}, ""},
  };
  // The tables are not emptied here: each one occurs once in the array and is new in this test, so
  // the first row is the record just inserted.
  for (const Ident& i : idents) {
    SCOPED_TRACE(i.table);
    TVAccess& access = Table(i.table);
    ListData::Insert(access, i.fields);
    const auto rows = Show(access, i.kind, 0, 0, "");
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].Ident.toStdString(), i.ident);
  }
}

// Nine heads that differ in state letter and numbers are listed with several filters and variants.
// The numbers in their fields match the project key (P02 has offer A02 and order O02), so an
// expected list tells at once which heads it holds.
TEST_F(KindsTest, DocumentHeadsOfKindA) {
  TVAccess& fkt = Table("FKT_Table");
  // Adds the given numbers to a head with key, state letter and name. Fields that are not named
  // stay empty, as ListData::Insert clears the buffer first.
  auto head = [&](const char* key, const char* kennz, Fields more) {
    Fields f = {{"KEY", key}, {"KENNZ", kennz}, {"BEZEICHN", std::string("Kunde ") + key}};
    f.insert(f.end(), more.begin(), more.end());
    ListData::Insert(fkt, f);
  };
  head("P01", "K", {{"ANGEBOTSNR", "A01"}, {"TRECHNR", "1"}});                         // open offer
  head("P02", "A", {{"ANGEBOTSNR", "A02"}, {"AUFTRAGSNR", "O02"}, {"TRECHNR", "1"}});  // order
  head("P03", "A", {{"ANGEBOTSNR", "A03"}, {"TRECHNR", "2"}});       // partial invoices
  head("P04", "T", {{"ANGEBOTSNR", "A04"}, {"AUFTRAGSNR", "O04"}});  // day wage
  head("P05", "T", {{"ANGEBOTSNR", "A05"}});
  head("P06", "R", {{"ANGEBOTSNR", "A06"}, {"AUFTRAGSNR", "O06"}, {"RECHNNR", "R06"}});
  head("P07", "U", {{"ANGEBOTSNR", "A07"}, {"AUFTRAGSNR", "O07"}});  // open order
  // Has neither order nor invoice number and a state letter of open offers, yet the expected list
  // leaves it out because of TRECHNR -1. P09 with 0 is kept, so the limit lies between the two.
  head("P08", "A", {{"ANGEBOTSNR", "A08"}, {"TRECHNR", "-1"}});
  head("P09", "K", {{"ANGEBOTSNR", "A09"}, {"TRECHNR", "0"}});  // open offer

  // Collects the first column, which changes with the variant: the offer number for 1, the order
  // number for 2 and the project key for 0 and 6. Trimming takes off the blanks that fill up the
  // project key. Twenty rows a page are enough for all nine heads, so a missing one was left out
  // by the filter and not by the page.
  auto keys = [&](char filter, int16_t variant, char direction = '+') {
    QStringList keys;
    for (const TListRow& r : Show(fkt, 'A', variant, filter, "", direction, 20))
      keys << r.Text.section(u'\t', 0, 0).trimmed();
    return keys;
  };
  // Open offers: no order and invoice number, at most one invoice, kind K or A.
  EXPECT_EQ(keys('-', 1), (QStringList{"A01", "A09"}));
  // Open orders: an order number and no invoice number; day wage never shows in kind A.
  EXPECT_EQ(keys('-', 2), (QStringList{"O02", "O07"}));
  // Reading downwards must give the same orders in reverse; Show starts it at the far end because
  // the start key is empty.
  EXPECT_EQ(keys('-', 2, '-'), (QStringList{"O07", "O02"}));
  // Without a filter every head but the day-wage ones, by project number.
  EXPECT_EQ(keys(0, 6), (QStringList{"P01", "P02", "P03", "P06", "P07", "P08", "P09"}));
  // A filter keeps one state letter; key 0 begins with it.
  EXPECT_EQ(keys('A', 0), (QStringList{"P02", "P03", "P08"}));
  // P04 and P05 carry the letter T, but kind A leaves out day wage even when the filter asks for
  // it.
  EXPECT_TRUE(keys('T', 0).isEmpty());
  // Variant 2 lists orders only; the page ends where the orders end and repeats nothing.
  EXPECT_EQ(keys(0, 2), (QStringList{"O02", "O06", "O07"}));
}

// Kind a lists heads due by a given day, kind w those of a state letter. Both walk the same seven
// heads, so the test shows where each kind steps over a record and where it stops.
TEST_F(KindsTest, DueHeadsOfKindAAndStateLettersOfKindW) {
  TVAccess& fkt = Table("FKT_Table");
  auto head = [&](const char* key, const char* kennz, const char* due) {
    ListData::Insert(fkt, {{"KEY", key}, {"KENNZ", kennz}, {"FAELLIG", due}, {"DATUM", "x"}});
  };
  // The due day is 5 March 2024. P1, P5 and P7 name it in full and P3 in the short form "5.3.24",
  // which must count as the same day. P2 is a day late, P4 holds only dots and P6 nothing, so
  // these three are not due.
  head("P1", "A", "05.03.24");
  head("P2", "A", "06.03.24");
  head("P3", "K", "5.3.24");
  head("P4", "K", ".  .");
  head("P5", "R", "05.03.24");
  head("P6", "w", "");
  head("P7", "w", "05.03.24");

  auto listed = [&](char kind, char filter) {
    TRecordPager pager;
    pager.SetSource(&fkt);
    // Sets the state by position: kind, variant 0, filter, empty start key, direction and the due
    // day. A member added or moved among the first six of TListKindState would shift these values;
    // members after them take their defaults.
    pager.State() = {kind, 0, filter, QString(), '+', QDate(2024, 3, 5)};
    pager.SetRowsPerPage(20);
    pager.ShowFromStartKey();
    QStringList keys;
    for (const TListRow& r : pager.Rows()) keys << r.Text.section(u'\t', 0, 0).trimmed();
    return keys;
  };
  // Key 0 orders by state letter: A, K, R, w. Heads that are not due are stepped over while they
  // are of A or K; a head of another letter that is not due ends the scan, unless no filter is
  // set.
  EXPECT_EQ(listed('a', 'A'), (QStringList{"P1", "P3", "P5"}));
  // With filter "A" the scan passes P2 and P4 and ends at P6, whose letter is w, so P7 is not
  // reached. Without a filter P6 is only stepped over and P7 is listed too.
  EXPECT_EQ(listed('a', 0), (QStringList{"P1", "P3", "P5", "P7"}));
  // Kind w steps over every other state letter.
  EXPECT_EQ(listed('w', 'w'), (QStringList{"P6", "P7"}));
  // Without a filter kind w shows all seven heads, whatever their letter or due day.
  EXPECT_EQ(listed('w', 0).size(), 7);
}

// Kinds D and K lie in one file and kind P in another. Four records of each kind show whether a
// list begins at the first record of its kind and stops after the last.
TEST_F(KindsTest, AddressKindsStayWithinTheirKindAndStaffCanBeFiltered) {
  TVAccess& deb = Table("DEB_Table");
  TVAccess& per = Table("PER_Table");
  for (char kind : {'D', 'K', 'P'})
    for (int n = 1; n <= 4; ++n)
      ListData::Insert(kind == 'P' ? per : deb, ListData::Address(kind, n));
  // Lists the accounts of a kind. The pager is set up by hand because Show has no parameter for
  // the staff filter, so the far start key for reading downwards must be chosen here as well.
  auto accounts = [&](char kind, bool mart, char direction = '+') {
    TRecordPager pager;
    pager.SetSource(kind == 'P' ? &per : &deb);
    pager.State().Kind = kind;
    pager.State().Variant = 0;
    pager.State().Direction = direction;
    pager.State().StartKey = direction == '-' ? FarListKey() : QString();
    pager.State().MArtFilter = mart;
    pager.SetRowsPerPage(10);
    pager.ShowFromStartKey();
    QStringList list;
    for (const TListRow& r : pager.Rows()) list << r.Text.section(u'\t', 0, 0);
    return list;
  };
  // The four K records share their file with four D records; none of those may appear, in either
  // direction.
  EXPECT_EQ(accounts('K', false), (QStringList{"70001", "70002", "70003", "70004"}));
  EXPECT_EQ(accounts('K', false, '-'), (QStringList{"70004", "70003", "70002", "70001"}));
  EXPECT_EQ(accounts('P', false), (QStringList{"90001", "90002", "90003", "90004"}));
  // Address gives MArt "M" to odd numbers, so 90001 and 90003 remain.
  EXPECT_EQ(accounts('P', true), (QStringList{"90001", "90003"}));
  // The staff filter is a filter of kind P only.
  EXPECT_EQ(accounts('D', true).size(), 4);
}

// A text module is stored as a run of records numbered in Naechst, but the list shows a run as a
// single row with its first lines. The test holds this for reading up, reading down and paging
// from both ends.
TEST_F(KindsTest, TextModulesShowOneRowPerRunInBothDirections) {
  TVAccess& dtx = Table("DTX_Table");
  // Writes one text as records numbered 1 to chunks. Line1 names account and part, so a row that
  // shows "T3 Teil 4" would give away that the wrong record of the run was taken.
  auto text = [&](const char* konto, const char* lieferNr, int chunks) {
    for (int n = 1; n <= chunks; ++n)
      ListData::Insert(dtx, {{"kennung", "D"},
                             {"Pos_konto", konto},
                             {"Naechst", std::to_string(n)},
                             {"LieferNr", lieferNr},
                             {"Line1", std::string(konto) + " Teil " + std::to_string(n)}});
  };
  // Runs of 3, 1, 4 and 2 records make ten records and four rows. The unequal lengths matter:
  // paging by records instead of rows would land inside a run. The fifth account has kennung "M"
  // and must not be listed.
  text("T1", "L1", 3);
  text("T2", "L1", 1);
  text("T3", "L1", 4);
  text("T4", "L2", 2);
  ListData::Insert(dtx, {{"kennung", "M"}, {"Pos_konto", "T5"}, {"Naechst", "1"}});
  const QStringList firstLines = {"T1 Teil 1", "T2 Teil 1", "T3 Teil 1", "T4 Teil 1"};
  // Takes the second column, which holds Line1; the first one is the account.
  auto lines = [](const std::vector<TListRow>& rows) {
    QStringList list;
    for (const TListRow& r : rows) list << r.Text.section(u'\t', 1, 1);
    return list;
  };
  EXPECT_EQ(lines(Show(dtx, 'X', 0, 0, "")), firstLines);
  // Reading downwards meets the last record of a run first, yet the row must still show "Teil 1".
  QStringList reversed(firstLines.rbegin(), firstLines.rend());
  EXPECT_EQ(lines(Show(dtx, 'X', 0, 0, FarListKey(), '-')), reversed);

  // Paging keeps one row per run: forwards from the first page, backwards from the last.
  TRecordPager pager;
  // The calls below build on one another: each one moves on from the page the call before has
  // left, so their order cannot be changed without new expectations.
  pager.SetSource(&dtx);
  pager.State().Kind = 'X';
  pager.State().Variant = 0;
  pager.SetRowsPerPage(2);
  pager.ShowFromStartKey();
  pager.ScrollForward(1);
  EXPECT_EQ(lines(pager.Rows()), (QStringList{"T2 Teil 1", "T3 Teil 1"}));
  // Five rows are asked for, but only T4 is left behind the page. The list moves by one row and
  // keeps the page full.
  pager.ScrollForward(5);
  EXPECT_EQ(lines(pager.Rows()), (QStringList{"T3 Teil 1", "T4 Teil 1"}));
  // Two rows back from T3 and T4 is the start of the list again, without a repeated or skipped
  // run.
  pager.ScrollBack(2);
  EXPECT_EQ(lines(pager.Rows()), (QStringList{"T1 Teil 1", "T2 Teil 1"}));
  pager.LastPage();
  EXPECT_EQ(lines(pager.Rows()), (QStringList{"T3 Teil 1", "T4 Teil 1"}));
  // Turning the direction makes T1 the end of the list, so the last page holds T2 and then T1.
  pager.State().Direction = '-';
  pager.LastPage();
  EXPECT_EQ(lines(pager.Rows()), (QStringList{"T2 Teil 1", "T1 Teil 1"}));
  // Back now leads towards the higher accounts: T3 comes in at the top and T1 drops out.
  pager.ScrollBack(1);
  EXPECT_EQ(lines(pager.Rows()), (QStringList{"T3 Teil 1", "T2 Teil 1"}));
}

// Lists of stock and correspondence are bound to the key they start with. Records that share only
// part of it, or carry it under another KZ, must stay out.
TEST_F(KindsTest, StockAndCorrespondenceListOnlyTheirKey) {
  TVAccess& lag = Table("LAG_Table");
  ListData::Insert(
      lag, {{"LAGERNR", "L1"}, {"L_KONTO", "M1"}, {"LAGERKEY", "L1 M1"}, {"LAGERNAME", "A"}});
  ListData::Insert(
      lag, {{"LAGERNR", "L1"}, {"L_KONTO", "M2"}, {"LAGERKEY", "L1 M2"}, {"LAGERNAME", "B"}});
  ListData::Insert(
      lag, {{"LAGERNR", "L2"}, {"L_KONTO", "M1"}, {"LAGERKEY", "L2 M1"}, {"LAGERNAME", "C"}});
  // Three records cover two stores and two articles. Store L1 has two of them by variant 0, and
  // article M1 has two by variant 1.
  EXPECT_EQ(Show(lag, 'R', 0, 0, "L1").size(), 2u);
  EXPECT_EQ(Show(lag, 'R', 1, 0, "M1").size(), 2u);
  // "L" is the beginning of every LAGERNR here but equal to none, so nothing is listed: the whole
  // key must agree.
  EXPECT_TRUE(Show(lag, 'R', 0, 0, "L").empty());
  // Variant 6 is no key of the stock file: nothing is listed.
  EXPECT_TRUE(Show(lag, 'R', 6, 0, "").empty());

  TVAccess& doc = Table("DOC_Table");
  ListData::Insert(doc, {{"KZ", "D"}, {"konto", "10001"}, {"Textname", "a.rtf"}});
  ListData::Insert(doc, {{"KZ", "D"}, {"konto", "10001"}, {"Textname", "b.rtf"}});
  ListData::Insert(doc, {{"KZ", "D"}, {"konto", "10002"}, {"Textname", "c.rtf"}});
  ListData::Insert(doc, {{"KZ", "K"}, {"konto", "10001"}, {"Textname", "d.rtf"}});
  // Account 10001 occurs under KZ D and K, and 10002 only under D. The filter letter and the
  // account together choose the records. No date was stored, hence the empty column between the
  // two tabs.
  EXPECT_EQ(Texts(Show(doc, 'T', 0, 'D', "10001")),
            (QStringList{"a.rtf\t\t10001", "b.rtf\t\t10001"}));
  EXPECT_EQ(Texts(Show(doc, 'T', 0, 'K', "10001")), QStringList{"d.rtf\t\t10001"});
}

// Covers start keys at the limits: one far longer than the field, and the far end that downward
// lists begin from.
TEST_F(KindsTest, StartKeysAreCutAndTheFarEndLiesBehindEveryRecord) {
  TVAccess& mat = Table("MAT_Table");
  ListData::Insert(mat, {{"M_Konto", "A1"}, {"Key", std::string(30, 'Z')}});
  // The literal is split after \x9F because a hex escape takes in all hex digits that follow, and
  // the E and C of "ECKE" are such digits.
  ListData::Insert(mat, {{"M_Konto", "B1"},
                         {"Key",
                          "\xC3\x9F"
                          "ECKE"}});  // "ß" sorts behind "Z"
  // A start key of more than 128 characters is cut before it is written.
  const auto rows = Show(mat, 'M', 1, 0, QString(200, u'Z'));
  // The record with 30 times "Z" must still be found first, so the overlong start key may not end
  // up behind it. The second row is the "ß" record, which follows in key order.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].Ident, u"A1");
  // Orders by their delivery deadline: the far end of a date key lies behind every date.
  TVAccess& bko = Table("BKO_Table");
  ListData::Insert(bko, {{"BestellNr", "B1"}, {"Termin", "45000"}});
  ListData::Insert(bko, {{"BestellNr", "B2"}, {"Termin", "45300"}});
  // Variant 3 shows date, supplier, order number and project number, so the order number is the
  // third column, section 2.
  auto numbers = [&](const std::vector<TListRow>& rows) {
    QStringList list;
    for (const TListRow& r : rows) list << r.Text.section(u'\t', 2, 2);
    return list;
  };
  EXPECT_EQ(numbers(Show(bko, 'B', 3, 0, FarListKey(), '-')), (QStringList{"B2", "B1"}));
  TRecordPager pager;
  pager.SetSource(&bko);
  pager.State().Kind = 'B';
  pager.State().Variant = 3;
  pager.SetRowsPerPage(5);
  // Asked for without a page shown before. With five rows a page and two orders the last page
  // holds both, still in ascending order of their dates.
  pager.LastPage();
  EXPECT_EQ(numbers(pager.Rows()), (QStringList{"B1", "B2"}));
}

// Checks the table of stops by samples. A variant such as 99 for G, 42 for X or -1 for D still has
// stops, while B 6, R 6, T 1 and the unknown kind Q have none. std::nullopt makes the delegate use
// its default spacing.
TEST(KindTabStops, PerKindAndVariant) {
  using Stops = std::optional<std::vector<int>>;
  struct Case {
    char kind;
    int16_t variant;
    Stops stops;
  };
  // A leading stop 0 is never taken by the delegate, as a stop must lie behind the text drawn so
  // far. For G 99 the first tab therefore goes to 65, unless the first column is wider.
  const Case cases[] = {
      {'A', 7, std::vector<int>{75, 120, 242}},
      {'w', 3, std::vector<int>{49, 138, 252}},
      {'B', 4, std::vector<int>{40, 80, 120, 160, 310}},
      {'B', 6, std::nullopt},
      {'D', -1, std::vector<int>{25, 130, 240}},
      {'P', 2, std::vector<int>{120, 145, 185, 270}},
      {'G', 99, std::vector<int>{0, 65}},
      {'H', 5, std::vector<int>{30, 100, 150}},
      {'L', 1, std::vector<int>{0, 90, 120, 200}},
      {'M', 3, std::vector<int>{0, 50, 100, 180}},
      {'R', 6, std::nullopt},
      {'T', 1, std::nullopt},
      {'X', 42, std::vector<int>{80}},
      {'s', 4, std::vector<int>{0, 40, 160, 200}},
      {'Q', 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.kind) + std::to_string(c.variant));
    EXPECT_EQ(TRecordListKind::TabStops(c.kind, c.variant), c.stops);
  }
}

// The value is first rounded to five significant digits and then written with two decimals:
// 1234.567 becomes 1234.6 and shows as "1234,60", and 12345.678 becomes "12346,00". Six digits
// before the comma no longer fit, so 123456 turns to the form with an exponent. A half goes up, as
// 12.345 giving "12,35" shows.
TEST(KindNumbers, WageTotalsAtFiveSignificantDigits) {
  const std::pair<double, const char*> cases[] = {
      {48.755, "48,76"}, {12.345, "12,35"}, {1234.567, "1234,60"},  {12345.678, "12346,00"},
      {0.004, "0,00"},   {-3.5, "-3,50"},   {123456.0, "1,2346E5"}, {0, "0,00"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(FixedPrecision5(value).toStdString(), text);
}

}  // namespace
