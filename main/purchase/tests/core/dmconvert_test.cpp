// The one-time conversion of the order heads and the invoice journal on real engine files made
// from the schemas (old layouts derived from them): what the copy carries over and fills in, what
// a second run and a file in the present layout keep, and that every refusal and failure (a
// left-over BAK, a write that fails, a rename that fails, the file open in another process)
// leaves the live file as it was and the marker unset.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QSettings>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "DataModuleFixture.h"
#include "UserRegistry.h"
#include "projectdata/core/DocJournal.h"
#include "purchase/core/DMConvert.h"

namespace {

using controll_test::EngineTap;
using purchase::TDMConvert;
namespace op = btrieve::op;
namespace st = btrieve::status;

using Row = std::map<std::string, TFieldValue>;

// Makes the std::string alternative of TFieldValue explicit, so a literal is not left to the
// variant's own conversion from a char pointer.
std::string S(const char* text) {
  return text;
}

// The day count of the order heads, with 30.12.1899 as day 0: 1.1.1900 gives 2 and 2.3.2026 gives
// 46083.
int64_t Day(const QDate& date) {
  return QDate(1899, 12, 30).daysTo(date);
}

// The date number of the new journal layout. The year stands highest and the day lowest, so the
// numbers sort like the dates: 15.1.2026 gives 2026 * 65536 + 1 * 256 + 15 = 132776207.
int64_t Packed(int year, int month, int day) {
  return int64_t(year) * 65536 + month * 256 + day;
}

// Gives the tests data files in old and new layouts, a converter wired to the fixture and readers
// for the result. A test writes rows with MakeFile, runs Converter() and then compares Records,
// Marker and the files beside the live one. Converter builds a new object each time, so what a
// second run knows of the first comes from the files and the markers.
class ConvertTest : public datamodule_test::DataModuleTest {
 protected:
  void SetUp() override {
    DataModuleTest::SetUp();
    // Points the native user settings into the test's own root, so that, where the platform keeps
    // them in files, the tests do not write to the real user's settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       Root() + QStringLiteral("registry"));
  }

  QString Journal() const { return DataPath() + QStringLiteral("WR_JOU_1.DAT"); }
  QString Orders() const { return DataPath() + QStringLiteral("WR_BKO_1.DAT"); }
  // Swaps the three letters of the extension: WR_JOU_1.DAT becomes WR_JOU_1.BAK, the name the copy
  // is built under.
  static QString Bak(const QString& live) { return live.left(live.size() - 3) + "BAK"; }
  // A third name that must not exist after a conversion, whether done or refused.
  static QString Aside(const QString& live) { return live.left(live.size() - 3) + "ALT"; }

  TDMConvert Converter() {
    // The first callback gives the converter its table layouts from the test schemas, the second
    // records the progress. Both capture this, so a converter must not outlive the fixture.
    return TDMConvert(
        controll_, dm_,
        [this](const std::string& table, TBTRVTable& view) {
          DefineTable(Schema(table.c_str()), view);
        },
        [this](int done, int total) {
          progress_.push_back({done, total});
        });
  }

  // The order heads before the layout had KZ and the Btrieve dates: a filler from offset 1020.
  TableSchema OldOrderSchema() const {
    TableSchema old = Schema("BKO_Table");
    // The fields from 1020 on give way to one filler of 233 bytes, so the old record ends at 1020
    // + 233 = 1253; the fields before it keep their offsets.
    std::erase_if(old.fields, [](const SchemaField& f) { return f.offset >= 1020; });
    SchemaField dummy;
    dummy.name = "Dummy";
    dummy.type = TBTRVDataType::btString;
    dummy.offset = 1020;
    dummy.size = 233;
    old.fields.push_back(dummy);
    return old;
  }

  // The journal in the new layout as an earlier conversion left it: without key 3.
  TableSchema JournalWithoutKey3() const {
    TableSchema schema = Schema("JOU_TableNeu");
    // The missing key is the sole difference from the present layout, so a file made this way
    // shows whether the converter looks at the keys as well as the fields.
    std::erase_if(schema.keys, [](const SchemaKey& k) { return k.number == 3; });
    return schema;
  }

  // Fields a row does not name keep what Append gives them. The table object ends with the
  // function, so a test does not hold the file itself while it converts.
  void MakeFile(const TableSchema& schema, const QString& path, const std::vector<Row>& rows) {
    CreateDataFile(schema, path.toStdString());
    TBTRVTable table;
    DefineTable(schema, table);
    table.SetTableName(path.toStdString());
    table.Open();
    for (const Row& row : rows) {
      table.Append();
      for (const auto& [name, value] : row) table.FieldByName(name)->SetValue(value);
      table.Post();
    }
  }

  // Every record of the file in physical order, read through the schema's fields.
  std::vector<Row> Records(const TableSchema& schema, const QString& path) {
    TBTRVTable table;
    // The schema need not be the one the file was made with: the test of the left-over BAK reads
    // an old order file through BKO_Table, and comparing two such readings still shows a change.
    DefineTable(schema, table);
    table.SetTableName(path.toStdString());
    table.Open();
    std::vector<Row> rows;
    for (table.First(); !table.Eof(); table.Next()) {
      Row row;
      for (int i = 0; i < table.FieldCount(); ++i)
        row[table.Fields()[i]->FieldName()] = table.Fields()[i]->Value();
      rows.push_back(row);
    }
    return rows;
  }

  // Whether key 3 of the journal file finds the entry of that document number.
  bool FoundByNumber(const std::string& number) {
    TBTRVTable table;
    DefineTable(Schema("JOU_TableNeu"), table);
    table.SetTableName(Journal().toStdString());
    table.Open();
    // The search goes through the key itself, so an entry that is in the file but not under this
    // key gives false.
    table.SetIndexName("Drucknummer");
    return table.FindKey({number});
  }

  bool Marker(const QString& name) const {
    return UserRegistry(QString::fromLatin1(TDMConvert::kMarkerKey)).ReadBool(name, false);
  }

  std::vector<std::pair<int, int>> progress_;
};

// ---- Order heads

Row OldHead(const char* nr, double anlage, double termin, double lieferung) {
  // The filler holds blanks, not zeros, at the place where the new layout has KZ and the dates. A
  // conversion that merely copied the bytes would show those blanks there.
  return {{"BestellNr", S(nr)},  {"Name1", S("Holz Meier")},
          {"KommNr", S("4711")}, {"Anlage", anlage},
          {"Termin", termin},    {"Lieferung", lieferung},
          {"Gesamt", 1190.5},    {"verbuchOP", true},
          {"SkontoProz", 2.0},   {"Dummy", std::string(233, ' ')}};
}

TEST_F(ConvertTest, OrderHeadsGetTheirDatesFromTheDayCountsAndKeepThemOnARerun) {
  const QDate anlage(2026, 3, 2), lieferung(2026, 4, 15);
  // B-1 has an Anlage and a Lieferung but no Termin; B-2 has just a Termin, at three quarters of
  // the day (18:00), to show that the fraction is dropped.
  MakeFile(OldOrderSchema(), Orders(),
           {OldHead("B-1", double(Day(anlage)), 0, double(Day(lieferung))),
            OldHead("B-2", 0, double(Day(anlage)) + 0.75, 0)});
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    ASSERT_TRUE(Converter().ConvertOrderHeaders()) << AllMessages().toStdString();
    const std::vector<Row> heads = Records(Schema("BKO_Table"), Orders());
    ASSERT_EQ(heads.size(), 2u);
    // The order of the records is not assumed: B-1 is picked by its number and B-2 is the other
    // one.
    const Row& b1 = heads[0].at("BestellNr") == TFieldValue(S("B-1")) ? heads[0] : heads[1];
    const Row& b2 = &b1 == &heads[0] ? heads[1] : heads[0];
    // The second run meets a head marked and dated since, and keeps both.
    EXPECT_EQ(b1.at("BAnlage"), TFieldValue(Day(run == 1 ? anlage : anlage.addDays(1))));
    EXPECT_EQ(b1.at("KZ"), TFieldValue(S(run == 1 ? "" : "P")));
    // Termin 0 and no Ausgang give no date.
    EXPECT_TRUE(IsNull(b1.at("BTermin")));
    EXPECT_EQ(b1.at("BLieferung"), TFieldValue(Day(lieferung)));
    EXPECT_TRUE(IsNull(b1.at("BAusgang")));
    // The day count's time of day is not a date's.
    EXPECT_EQ(b2.at("BTermin"), TFieldValue(Day(anlage)));
    EXPECT_TRUE(IsNull(b2.at("BAnlage")));
    EXPECT_EQ(b1.at("Name1"), TFieldValue(S("Holz Meier")));
    EXPECT_EQ(b1.at("Gesamt"), TFieldValue(1190.5));
    EXPECT_EQ(b1.at("verbuchOP"), TFieldValue(true));
    EXPECT_EQ(b1.at("Termin"), TFieldValue(0.0));
    // Between the runs B-1 gets KZ "P" and a BAnlage one day after its Anlage. If the second run
    // worked the date out of Anlage again, 3.3.2026 would fall back to 2.3.2026.
    if (run == 1) {
      TBTRVTable table;
      DefineTable(Schema("BKO_Table"), table);
      table.SetTableName(Orders().toStdString());
      table.Open();
      table.SetIndexName("BestellNr_Key");
      ASSERT_TRUE(table.FindKey({S("B-1")}));
      table.Edit();
      table.FieldByName("KZ")->SetValue(S("P"));
      table.FieldByName("BAnlage")->SetValue(Day(anlage.addDays(1)));
      table.Post();
    }
  }
  EXPECT_FALSE(controll_test::DataFileExists(Bak(Orders())));
  EXPECT_FALSE(controll_test::DataFileExists(Aside(Orders())));
  EXPECT_EQ(progress_.front(), std::make_pair(0, 2));
  EXPECT_EQ(progress_.back(), std::make_pair(2, 2));
}

TEST_F(ConvertTest, AnEmptyOrderFileIsReplacedByAnEmptyOneAndNoFileStaysMissing) {
  // With no order file there is nothing to do, which counts as success and must not create one.
  EXPECT_TRUE(Converter().ConvertOrderHeaders());
  EXPECT_FALSE(controll_test::DataFileExists(Orders()));

  MakeFile(OldOrderSchema(), Orders(), {});
  EXPECT_TRUE(Converter().ConvertOrderHeaders()) << AllMessages().toStdString();
  EXPECT_TRUE(Records(Schema("BKO_Table"), Orders()).empty());
  EXPECT_EQ(controll_test::StatOf(Orders())->pageSize, 2048);
  EXPECT_FALSE(controll_test::DataFileExists(Bak(Orders())));
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
}

// ---- Journal

std::vector<Row> OldJournal() {
  // The old layout keeps its dates as text with a two-digit year. The entries fill different
  // fields, so that together they show more of the record being carried over.
  return {
      {{"NrKey", S("R-1001")},
       {"DruckNr", S("R-1001")},
       {"DruckDatum", S("15.01.26")},
       {"DatumKey", S("15.01.26")},
       {"AuftragsDat", S("10.01.26")},
       {"DebKonto", S("10020")},
       {"DebName", S("Muster Bau GmbH")},
       {"Warenwert", 1000.0},
       {"MwstWert1", 190.0},
       {"MwStProzent1", 19.0},
       {"MwstSchl1", int64_t(1)},
       {"Gesamtpreis", 1190.0},
       {"SkontoTage", int64_t(14)},
       {"Kostentraeger", int64_t(4711)},
       {"Kostenstelle", int64_t(12)},
       {"Erloeskonto", int64_t(8400)},
       {"OPUebernahme", int64_t(1)},
       {"FMerk", int64_t(255)},
       {"Herkunft", S("A")},
       {"TRechNr", int64_t(2)},
       {"U_Zchn", S("Bau West")},
       {"Filler", S("alter Rest")}},
      // A credit note of the last century without an order date.
      {{"NrKey", S("G-7")},
       {"DruckNr", S("G-7")},
       {"DruckDatum", S("02.03.99")},
       {"DatumKey", S("02.03.99")},
       {"AuftragsDat", S("")},
       {"Gesamtpreis", -59.5},
       {"DMerk", int64_t(255)},
       {"Faellig_Tage", int64_t(30)}},
      {{"NrKey", S("R-1003")},
       {"DruckNr", S("R-1003")},
       {"DruckDatum", S("28.02.26")},
       {"DatumKey", S("28.02.26")},
       {"Status", int64_t(7)},
       {"Merker", int64_t(4)},
       {"Provision", 3.0},
       {"Konto1_3", 12.5},
       {"Skonto", S("3")}},
  };
}

// An entry's values as the reader gives them, less what tells the layouts apart.
QStringList Flat(const print::TJournalEntry& e) {
  // drucknummer is left out and checked on its own in the test. The rest becomes text, so that one
  // comparison of lists covers the entry in both layouts.
  QStringList v = {e.number,  e.debKonto, e.auftragsNr, e.debName, e.debKey, e.debBranche,
                   e.druckNr, e.skonto,   e.herkunft,   e.nrKey,   e.uZchn,  e.rArt};
  for (const double d :
       {e.provision, e.warenwert, e.rabattWert, e.gesamtpreis, e.skontoWert, e.konto2, e.mwstNachf})
    v << QString::number(d);
  for (size_t i = 0; i < 5; ++i)
    v << QString::number(e.mwstProzent[i]) << QString::number(e.mwstWert[i])
      << QString::number(e.einzelBtr[i]) << QString::number(e.mwstSchl[i])
      << QString::number(e.konto1[i]);
  for (const int64_t n :
       {int64_t(e.firma), int64_t(e.status), int64_t(e.dMerk), int64_t(e.auftragsDat),
        int64_t(e.druckDatum), int64_t(e.fMerk), int64_t(e.opUebernahme), int64_t(e.datumKey),
        int64_t(e.tRechNr), int64_t(e.eaBuch), int64_t(e.merker), int64_t(e.erloeskonto),
        int64_t(e.kostenstelle), int64_t(e.faelligTage), int64_t(e.skontoTage),
        int64_t(e.kostentraeger), int64_t(e.dbWaehrung), int64_t(e.euroJn)})
    v << QString::number(n);
  return v;
}

TEST_F(ConvertTest, AnOldJournalIsCopiedByFieldNameIntoTheNewLayoutWithItsFourKeys) {
  MakeFile(Schema("JOU_Table"), Journal(), OldJournal());
  std::map<QString, QStringList> before;
  {
    // The reader lives in its own block, so it is gone before the conversion needs the file for
    // itself.
    print::TJournalReader reader(controll_);
    ASSERT_TRUE(reader.Open());
    ASSERT_TRUE(reader.OldLayout());
    for (bool more = reader.First(); more; more = reader.Next())
      before[reader.Entry().number] = Flat(reader.Entry());
  }
  ASSERT_EQ(before.size(), 3u);

  ASSERT_TRUE(Converter().ConvertJournalOnce()) << AllMessages().toStdString();
  EXPECT_TRUE(Marker(TDMConvert::JournalMarker(QStringLiteral("1"))));
  EXPECT_FALSE(print::JournalHasOldLayout(controll_));
  std::map<QString, QStringList> after;
  {
    print::TJournalReader reader(controll_);
    ASSERT_TRUE(reader.Open());
    EXPECT_FALSE(reader.OldLayout());
    for (bool more = reader.First(); more; more = reader.Next()) {
      EXPECT_EQ(reader.Entry().drucknummer, reader.Entry().nrKey);
      after[reader.Entry().number] = Flat(reader.Entry());
    }
  }
  EXPECT_EQ(after, before);

  std::map<std::string, Row> entries;
  for (Row& r : Records(Schema("JOU_TableNeu"), Journal()))
    entries[std::get<std::string>(r["NrKey"])] = r;
  ASSERT_EQ(entries.size(), 3u);
  const Row& r1 = entries["R-1001"];
  // Text dates become packed numbers with the century added: "15.01.26" is 2026, while "02.03.99"
  // further down is 1999. An empty date becomes 0 and is no error.
  EXPECT_EQ(r1.at("DruckDatum"), TFieldValue(Packed(2026, 1, 15)));
  EXPECT_EQ(r1.at("DatumKey"), TFieldValue(Packed(2026, 1, 15)));
  EXPECT_EQ(r1.at("AuftragsDat"), TFieldValue(Packed(2026, 1, 10)));
  EXPECT_EQ(r1.at("Drucknummer"), TFieldValue(S("R-1001")));
  // Moved to other places, and nothing of the old spare bytes in the new fields behind them.
  EXPECT_EQ(r1.at("SkontoTage"), TFieldValue(int64_t(14)));
  EXPECT_EQ(r1.at("Kostentraeger"), TFieldValue(int64_t(4711)));
  // Filler has the same name in both layouts, yet its old text "alter Rest" must not come along.
  EXPECT_TRUE(IsNull(r1.at("Filler")));
  EXPECT_TRUE(IsNull(r1.at("R_Art")));
  EXPECT_EQ(r1.at("MwstNachf"), TFieldValue(0.0));
  const Row& g7 = entries["G-7"];
  EXPECT_EQ(g7.at("DruckDatum"), TFieldValue(Packed(1999, 3, 2)));
  EXPECT_EQ(g7.at("AuftragsDat"), TFieldValue(int64_t(0)));
  EXPECT_EQ(g7.at("Gesamtpreis"), TFieldValue(-59.5));
  for (const char* nr : {"R-1001", "G-7", "R-1003"}) EXPECT_TRUE(FoundByNumber(nr)) << nr;
  EXPECT_FALSE(FoundByNumber("R-1002"));
  EXPECT_FALSE(controll_test::DataFileExists(Bak(Journal())));
  EXPECT_FALSE(controll_test::DataFileExists(Aside(Journal())));
  EXPECT_EQ(controll_test::StatOf(Journal())->pageSize, 2048);
}

TEST_F(ConvertTest, AnOldJournalWhoseFirstEntryHasNoDateIsConvertedAllTheSame) {
  std::vector<Row> rows = OldJournal();
  // An entry without dates. It misleads the quick layout check below into seeing no old layout, so
  // ConvertJournal must not rely on that check alone.
  rows.push_back({{"NrKey", S("R-0")}, {"DruckNr", S("R-0")}});
  MakeFile(Schema("JOU_Table"), Journal(), rows);
  // The entry without a date comes first in date order and reads as a date number of 0.
  ASSERT_FALSE(print::JournalHasOldLayout(controll_));
  ASSERT_TRUE(Converter().ConvertJournal()) << AllMessages().toStdString();
  std::map<std::string, Row> entries;
  for (Row& r : Records(Schema("JOU_TableNeu"), Journal()))
    entries[std::get<std::string>(r["NrKey"])] = r;
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries["R-0"].at("DruckDatum"), TFieldValue(int64_t(0)));
  EXPECT_EQ(entries["R-1003"].at("DruckDatum"), TFieldValue(Packed(2026, 2, 28)));
  EXPECT_TRUE(FoundByNumber("R-0"));
}

TEST_F(ConvertTest, AJournalInTheNewLayoutIsLeftAloneAndOneWithoutKey3GainsIt) {
  // The Drucknummer is longer than the NrKey, so it would show if the conversion overwrote it.
  Row entry = {{"NrKey", S("R-20260")},
               {"Drucknummer", S("R-20260001")},
               {"DruckDatum", Packed(2026, 3, 2)},
               {"DatumKey", Packed(2026, 3, 2)},
               {"MwstNachf", 3.5},
               {"DB_Waehrung", int64_t(1)},
               {"Filler", S("eigener Rest")}};
  Row without = entry;
  without["NrKey"] = S("R-9");
  without["Drucknummer"] = S("");
  // The pass with key 3 has to come first: progress_ is not cleared between the passes, and that
  // pass expects no report so far.
  for (const bool key3 : {true, false}) {
    SCOPED_TRACE(key3 ? "with key 3" : "without key 3");
    controll_test::RemoveDataFile(Journal());
    MakeFile(key3 ? Schema("JOU_TableNeu") : JournalWithoutKey3(), Journal(), {entry, without});
    const auto spec = controll_test::StatOf(Journal());
    const std::vector<Row> before = Records(Schema("JOU_TableNeu"), Journal());
    ASSERT_TRUE(Converter().ConvertJournal()) << AllMessages().toStdString();
    std::vector<Row> after = Records(Schema("JOU_TableNeu"), Journal());
    ASSERT_EQ(after.size(), 2u);
    if (key3) {
      // Not copied at all: the file keeps its own page size.
      EXPECT_EQ(after, before);
      EXPECT_EQ(controll_test::StatOf(Journal())->pageSize, spec->pageSize);
      EXPECT_TRUE(progress_.empty());
    } else {
      EXPECT_EQ(after[0], before[0]);
      // An entry without Drucknummer gets its NrKey, so that key 3 finds it.
      Row expected = before[1];
      expected["Drucknummer"] = S("R-9");
      EXPECT_EQ(after[1], expected);
      EXPECT_EQ(controll_test::StatOf(Journal())->pageSize, 2048);
    }
    EXPECT_TRUE(FoundByNumber("R-20260001"));
    // R-9 is searched by its NrKey. With key 3 present the file is untouched and the Drucknummer
    // still empty, so nothing is found; after the rebuild it is found.
    EXPECT_TRUE(FoundByNumber("R-9") != key3);
  }
}

TEST_F(ConvertTest, AnUnreadableOldDateStopsTheConversionAndSaysWhich) {
  std::vector<Row> rows = OldJournal();
  // 31 February does not exist. The entry's other dates are valid, so the message has to name the
  // field as well as the entry.
  rows[1]["AuftragsDat"] = S("31.02.99");
  MakeFile(Schema("JOU_Table"), Journal(), rows);
  const auto before = Records(Schema("JOU_Table"), Journal());
  EXPECT_FALSE(Converter().ConvertJournal());
  EXPECT_EQ(Texts(MessageKind::Error),
            QStringList{QStringLiteral(
                "Das Datum \"31.02.99\" (AuftragsDat) des Journaleintrags \"G-7\" ist ungültig.\n"
                "Die Konvertierung des Journals wurde abgebrochen.")});
  EXPECT_TRUE(print::JournalHasOldLayout(controll_));
  EXPECT_EQ(Records(Schema("JOU_Table"), Journal()), before);
}

// ---- Refusals and failures

TEST_F(ConvertTest, ALeftOverBakThatMayNotGoRefusesBothConversionsAndLeavesTheMarkers) {
  for (const bool journal : {true, false}) {
    SCOPED_TRACE(journal ? "journal" : "order heads");
    const QString live = journal ? Journal() : Orders();
    if (journal) {
      MakeFile(Schema("JOU_Table"), live, OldJournal());
      // The BAK has one record of its own, so afterwards it can be told from a fresh copy of the
      // journal.
      MakeFile(Schema("JOU_TableNeu"), Bak(live), {{{"NrKey", S("BAK")}}});
    } else {
      MakeFile(OldOrderSchema(), live, {OldHead("B-1", 46000, 0, 0)});
      MakeFile(Schema("BKO_Table"), Bak(live), {{{"BestellNr", S("BAK")}}});
    }
    const auto liveBefore = Records(Schema(journal ? "JOU_Table" : "BKO_Table"), live);
    questions_.clear();
    // The question whether the BAK may go is answered no. That has to end the conversion before
    // either file is written: the BAK keeps its one record, and the unset marker means the
    // conversion does not count as done.
    answer_ = false;
    TDMConvert converter = Converter();
    EXPECT_FALSE(journal ? converter.ConvertJournalOnce() : converter.ConvertOrderHeadersOnce());
    EXPECT_EQ(questions_, QStringList{TForm_Controll::UnfinishedReorgQuestion(Bak(live))});
    EXPECT_FALSE(Marker(journal ? TDMConvert::JournalMarker(QStringLiteral("1"))
                                : TDMConvert::OrderHeaderMarker(QStringLiteral("1"))));
    EXPECT_EQ(Records(Schema(journal ? "JOU_Table" : "BKO_Table"), live), liveBefore);
    EXPECT_EQ(Records(Schema(journal ? "JOU_TableNeu" : "BKO_Table"), Bak(live)).size(), 1u);
  }
}

TEST_F(ConvertTest, AWriteThatFailsMidCopyLeavesTheLiveFile) {
  MakeFile(Schema("JOU_Table"), Journal(), OldJournal());
  const auto before = Records(Schema("JOU_Table"), Journal());
  {
    int inserts = 0;
    // A status the tap returns stands in for the result of the engine call, and nullopt lets the
    // call through. The second of three inserts fails here, when one entry is already in the copy.
    const EngineTap tap([&](uint16_t operation, const char*) -> std::optional<int16_t> {
      if (operation == op::kInsert && ++inserts == 2) return st::kDiskFull;
      return std::nullopt;
    });
    // Called inside the block, so the tap is gone when the checks below read the files.
    EXPECT_FALSE(Converter().ConvertJournalOnce());
  }
  EXPECT_TRUE(Texts(MessageKind::Error).join(u'\n').contains(QStringLiteral("WR_JOU_1.BAK")))
      << AllMessages().toStdString();
  EXPECT_FALSE(Marker(TDMConvert::JournalMarker(QStringLiteral("1"))));
  EXPECT_EQ(Records(Schema("JOU_Table"), Journal()), before);
  EXPECT_TRUE(print::JournalHasOldLayout(controll_));
  // The copy is undone with its transaction; its empty file stays for the next run to ask about.
  EXPECT_EQ(Records(Schema("JOU_TableNeu"), Bak(Journal())).size(), 0u);
}

// The copy takes the live name in one step: refused, both stay as they were and nothing is set
// aside under a third name.
TEST_F(ConvertTest, TheOldFileStaysUntilTheNewOneStandsUnderItsName) {
  MakeFile(Schema("JOU_Table"), Journal(), OldJournal());
  const auto before = Records(Schema("JOU_Table"), Journal());
  bool result = true;
  {
    const EngineTap tap(
        [&](uint16_t operation, const char*) -> std::optional<int16_t> {
          // The copy is complete at this point; just the last step, the exchange of the two files,
          // is refused.
          if (operation == op::kReplaceFiles) return st::kFileLocked;
          return std::nullopt;
        },
        true);
    result = Converter().ConvertJournal();
  }
  EXPECT_FALSE(result);
  EXPECT_EQ(Texts(MessageKind::Warning),
            QStringList{QStringLiteral("Fehler beim Umbenennen der Datei!\n") + Bak(Journal())})
      << AllMessages().toStdString();
  EXPECT_TRUE(print::JournalHasOldLayout(controll_));
  EXPECT_EQ(Records(Schema("JOU_Table"), Journal()), before);
  // The finished copy with its three entries is kept under the BAK name, which is what the next
  // run will ask about.
  EXPECT_EQ(Records(Schema("JOU_TableNeu"), Bak(Journal())).size(), 3u);
  EXPECT_FALSE(controll_test::DataFileExists(Aside(Journal())));

  // The next run is asked about the copy left behind and replaces it.
  messages_->Clear();
  // Answering yes lets the left-over BAK be replaced; the tap has ended, so the exchange goes
  // through this time.
  answer_ = true;
  ASSERT_TRUE(Converter().ConvertJournal()) << AllMessages().toStdString();
  EXPECT_FALSE(print::JournalHasOldLayout(controll_));
  EXPECT_TRUE(FoundByNumber("G-7"));
}

TEST_F(ConvertTest, AJournalOpenInAnotherProcessIsNotTouched) {
  MakeFile(Schema("JOU_Table"), Journal(), OldJournal());
  const auto before = Records(Schema("JOU_Table"), Journal());
  QProcess holder;
  holder.start(QCoreApplication::applicationDirPath() + QStringLiteral("/purchase_file_holder"),
               {Journal()});
  ASSERT_TRUE(holder.waitForStarted(10000));
  // The holder prints its open status once it has tried the file. Waiting for that 0 is needed,
  // because a conversion begun earlier could find the journal still free.
  ASSERT_TRUE(holder.waitForReadyRead(10000));
  ASSERT_EQ(holder.readLine().trimmed(), QByteArray("0"));

  EXPECT_FALSE(Converter().ConvertJournalOnce());
  EXPECT_FALSE(Marker(TDMConvert::JournalMarker(QStringLiteral("1"))));
  EXPECT_EQ(Records(Schema("JOU_Table"), Journal()), before);
  // The refusal has to come before the copy is created, or a BAK would be left for the next run to
  // ask about.
  EXPECT_FALSE(controll_test::DataFileExists(Bak(Journal())));

  // Closing its input tells the holder to end. The second attempt must wait for that, and its
  // success shows that the refusal left nothing behind that blocks a later run.
  holder.closeWriteChannel();
  ASSERT_TRUE(holder.waitForFinished(10000));
  EXPECT_TRUE(Converter().ConvertJournalOnce()) << AllMessages().toStdString();
  EXPECT_TRUE(Marker(TDMConvert::JournalMarker(QStringLiteral("1"))));
}

}  // namespace
