// The invoice journal read in either of its layouts on files the catalogue makes from the
// schemas: the layout probe, every field of an entry written the way the document print writes
// it, the document number (Drucknummer, or NrKey in the old layout) with ten characters, and the
// dates of both layouts as date numbers.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "ControllTables.h"
#include "DataDirFixture.h"
#include "projectdata/core/DocJournal.h"

namespace {

using print::TJournalEntry;
using print::TJournalReader;

using Values = std::map<std::string, TFieldValue>;

// Gives a field value the type std::string, so that TFieldValue plainly holds its text alternative
// when a bare literal is written in the list below.
std::string S(const char* text) {
  return text;
}

class JournalReadTest : public controll_test::DataFilesTest {
 protected:
  // Opens the table through a view of its own, fills a cleared record and inserts it. A failed
  // ASSERT leaves this helper but not the calling test, which goes on with whatever the file holds
  // by then.
  void Insert(TableId table, const Values& values) {
    TVAccess view("TEST_JOU");
    // The name comes from the table's definition, so the same helper writes the old or the new
    // layout.
    view.SetTableName(TControllTables::TableDef(table)->DdfTable);
    ASSERT_TRUE(controll_.OpenTable(table, view)) << AllMessages().toStdString();
    view.Clear();
    for (const auto& [name, value] : values) view.SetFieldValue(name, value);
    ASSERT_EQ(view.Insert(), 0);
  }

  // The fields the document print writes for a partial invoice, in the layout's own forms.
  static Values Booked(bool old, const std::string& nr, const QDate& date) {
    // 2 March 2026 becomes the text "02.03.26" in the old layout and the number 2026 * 65536 + 3 *
    // 256 + 2 = 132776706 in the new one.
    const auto dateValue = [old](const QDate& d) -> TFieldValue {
      if (old) return d.toString(QStringLiteral("dd.MM.yy")).toStdString();
      return int64_t(print::DateTimeToBtrvDate(d));
    };
    // The order number is padded with blanks on purpose: the reader has to give back "4711".
    Values v = {{"AuftragsNr", S("4711      ")},
                {"DebKonto", S("10020")},
                {"DebName", S("Muster Bau GmbH")},
                {"DebBranche", S("Hochbau")},
                {"DebKey", S("MUSTERBAU")},
                {"AuftragsDat", dateValue(date.addDays(-30))},
                {"DruckNr", nr},
                {"NrKey", nr},
                {"DruckDatum", dateValue(date)},
                {"DatumKey", dateValue(date)},
                {"Warenwert", 1000.0},
                {"RabattWert", 25.0},
                {"MwStProzent1", 19.0},
                {"MwStProzent2", 7.0},
                {"MwstSchl1", int64_t(1)},
                {"MwstSchl2", int64_t(3)},
                {"MwstWert1", 190.0},
                {"MwstWert2", 3.5},
                {"Gesamtpreis", 1193.5},
                {"Faellig_Tage", int64_t(30)},
                {"Skonto", S("2")},
                {"SkontoWert", 23.87},
                {"SkontoTage", int64_t(10)},
                {"TRechNr", int64_t(2)},
                {"U_Zchn", S("Bau West")},
                {"Erloeskonto", int64_t(8410)},
                {"Kostenstelle", int64_t(12)},
                {"Kostentraeger", int64_t(4711)},
                {"Herkunft", S("A")}};
    // These fields are set for the new layout alone. For an old entry the read-back test expects
    // an empty Drucknummer and zeros for DB_Waehrung and MwstNachf.
    if (!old) {
      v["Drucknummer"] = nr;
      v["DB_Waehrung"] = int64_t(1);
      v["EURO_JN"] = false;
      v["MwstNachf"] = 3.5;
    }
    return v;
  }
};

TEST_F(JournalReadTest, TheProbeTellsTheLayoutByTheFirstEntryInDateOrder) {
  struct Case {
    const char* name;
    TableId table;  // kTableJournalOld or kTableJournal; the file is made by the first insert
    // 0 leaves the file missing, -1 makes a file without records, and a positive value inserts
    // that number of entries.
    int entries;
    bool old;
  };
  const Case cases[] = {
      {"no file", kTableJournal, 0, false},
      {"an empty file", kTableJournal, -1, false},
      {"new entries", kTableJournal, 2, false},
      {"old entries", kTableJournalOld, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both layouts live under this one file name. A file left by the case before would be read in
    // place of the one this case needs.
    controll_test::RemoveDataFile(DataPath() + QStringLiteral("WR_JOU_1.DAT"));
    // Opening the table without an insert is enough to make the empty file.
    if (c.entries < 0) {
      TVAccess view("TEST_JOU");
      view.SetTableName("JOU_TableNeu");
      ASSERT_TRUE(controll_.OpenTable(kTableJournal, view));
    }
    // The dates go up by one day per entry, 2 and 3 March, so the entries differ in number and in
    // date.
    for (int i = 0; i < c.entries; ++i)
      Insert(c.table, Booked(c.old, "R-" + std::to_string(i), QDate(2026, 3, 2).addDays(i)));
    // The free probe and the reader's own finding have to agree, also where there is no file.
    EXPECT_EQ(print::JournalHasOldLayout(controll_), c.old);
    TJournalReader reader(controll_);
    ASSERT_TRUE(reader.Open());
    EXPECT_EQ(reader.OldLayout(), c.old);
    int read = 0;
    for (bool more = reader.First(); more; more = reader.Next()) ++read;
    // The -1 of the empty file counts as 0 entries read.
    EXPECT_EQ(read, std::max(c.entries, 0));
    // First and Next answer false at the end and on a failure alike. The status tells that the
    // loop ran out of entries and did not break off.
    EXPECT_EQ(reader.Status(), btrieve::status::kEndOfFile);
  }
}

TEST_F(JournalReadTest, AnEntryAsThePrintWritesItReadsBackInEitherLayout) {
  const QDate date(2026, 3, 2);
  const int32_t dateNumber = print::DateTimeToBtrvDate(date);
  // 30 days before 2 March 2026 is 31 January 2026. As it differs from the print date, a mix-up of
  // the date fields shows.
  const int32_t orderNumber = print::DateTimeToBtrvDate(date.addDays(-30));
  for (const bool old : {false, true}) {
    SCOPED_TRACE(old ? "old layout" : "new layout");
    controll_test::RemoveDataFile(DataPath() + QStringLiteral("WR_JOU_1.DAT"));
    // The print cuts the number to each field's room: NrKey 9 (8 in the old layout), DruckNr 8.
    Values v = Booked(old, "R-2026-104", date);
    v["NrKey"] = S(old ? "R-2026-1" : "R-2026-10");
    v["DruckNr"] = S("R-2026-1");
    v["OPUebernahme"] = int64_t(1);
    // 255 sets the top bit of a byte: read as a signed byte it would come back as -1.
    v["FMerk"] = int64_t(255);
    v["DMerk"] = int64_t(255);
    v["EABuch"] = int64_t(1);
    Insert(old ? kTableJournalOld : kTableJournal, v);

    TJournalReader reader(controll_);
    ASSERT_TRUE(reader.Open());
    ASSERT_TRUE(reader.First());
    // The entry is looked at through a reference, so its checks stand before the call of Next at
    // the end.
    const TJournalEntry& e = reader.Entry();
    EXPECT_EQ(e.oldLayout, old);
    // The old layout has no Drucknummer: its entries go by NrKey.
    EXPECT_EQ(e.number, old ? u"R-2026-1" : u"R-2026-104");
    EXPECT_EQ(e.drucknummer, old ? u"" : u"R-2026-104");
    EXPECT_EQ(e.nrKey, old ? u"R-2026-1" : u"R-2026-10");
    EXPECT_EQ(e.druckNr, u"R-2026-1");
    EXPECT_EQ(e.druckDatum, dateNumber);
    EXPECT_EQ(e.datumKey, dateNumber);
    EXPECT_EQ(e.auftragsDat, orderNumber);
    EXPECT_EQ(print::JournalDate(e.druckDatum), date);
    EXPECT_EQ(e.auftragsNr, u"4711");
    EXPECT_EQ(e.debKonto, u"10020");
    EXPECT_EQ(e.debName, u"Muster Bau GmbH");
    EXPECT_EQ(e.debBranche, u"Hochbau");
    EXPECT_EQ(e.debKey, u"MUSTERBAU");
    EXPECT_DOUBLE_EQ(e.warenwert, 1000.0);
    EXPECT_DOUBLE_EQ(e.rabattWert, 25.0);
    EXPECT_DOUBLE_EQ(e.mwstProzent[0], 19.0);
    EXPECT_DOUBLE_EQ(e.mwstProzent[1], 7.0);
    EXPECT_EQ(e.mwstSchl[0], 1);
    EXPECT_EQ(e.mwstSchl[1], 3);
    EXPECT_DOUBLE_EQ(e.mwstWert[0], 190.0);
    EXPECT_DOUBLE_EQ(e.mwstWert[1], 3.5);
    EXPECT_DOUBLE_EQ(e.gesamtpreis, 1193.5);
    EXPECT_EQ(e.faelligTage, 30);
    EXPECT_EQ(e.skonto, u"2");
    EXPECT_NEAR(e.skontoWert, 23.87, 1e-9);
    // SkontoTage and Kostentraeger lie at other places in the two layouts.
    EXPECT_EQ(e.skontoTage, 10);
    EXPECT_EQ(e.kostentraeger, 4711);
    EXPECT_EQ(e.tRechNr, 2);
    EXPECT_EQ(e.uZchn, u"Bau West");
    EXPECT_EQ(e.erloeskonto, 8410);
    EXPECT_EQ(e.kostenstelle, 12);
    EXPECT_EQ(e.herkunft, u"A");
    EXPECT_EQ(e.opUebernahme, 1);
    EXPECT_EQ(e.fMerk, 255);
    EXPECT_EQ(e.dMerk, 255);
    EXPECT_EQ(e.eaBuch, 1);
    EXPECT_DOUBLE_EQ(e.mwstNachf, old ? 0.0 : 3.5);
    EXPECT_EQ(e.dbWaehrung, old ? 0 : 1);
    EXPECT_FALSE(reader.Next());
  }
}

// A date number is year * 65536 + month * 256 + day, so "31.12.99" gives 1999 * 65536 + 12 * 256 +
// 31 = 131009567.
TEST_F(JournalReadTest, OldTextDatesBecomeDateNumbers) {
  struct Case {
    const char* text;
    int32_t number;
    bool valid;
  };
  // Blank and all-zero dates are valid and give 0, while an impossible day or a non-digit gives 0
  // as well but not valid. The number alone can't tell "no date" from "not a date".
  const Case cases[] = {
      {"02.03.26", 2026 * 65536 + 3 * 256 + 2, true},
      {"31.12.99", 1999 * 65536 + 12 * 256 + 31, true},
      {"01.01.40", 1940 * 65536 + 1 * 256 + 1, true},
      {"02.03.2026", 2026 * 65536 + 3 * 256 + 2, true},
      {"", 0, true},
      {"  .  .  ", 0, true},
      {"00.00.00", 0, true},
      {"31.02.26", 0, false},
      {"xx.03.26", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starts as the opposite of what is expected, so a call that leaves the flag untouched fails.
    bool valid = !c.valid;
    EXPECT_EQ(print::JournalDateNumber(QString::fromLatin1(c.text), &valid), c.number);
    EXPECT_EQ(valid, c.valid);
  }
  EXPECT_EQ(print::JournalDate(0), QDate());
  // 2300 is the first year refused; the line below holds the last day still accepted.
  EXPECT_EQ(print::JournalDate(2300 * 65536 + 1 * 256 + 1), QDate());
  EXPECT_EQ(print::JournalDate(2299 * 65536 + 12 * 256 + 31), QDate(2299, 12, 31));
}

}  // namespace
