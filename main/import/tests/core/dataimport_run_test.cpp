// The data import's run on the real tables of a fresh data directory, with a small CSV source per
// target: look-up and update of addresses and supplier prices, the rules of materials, the
// long-text records, the checks of cost bookings, the lines the engine refuses, fields the
// target lacks and the address stop.
#include <gtest/gtest.h>

#include <QFile>
#include <memory>
#include <ostream>
#include <string>

#include "DataDirFixture.h"
#include "TableIds.h"
#include "VAccess.h"
#include "import/core/dataimport/DataImportRun.h"

// Failures name the texts.
inline void PrintTo(const QString& text, std::ostream* os) {
  *os << text.toStdString();
}

namespace {

using namespace dataimp;

// Numeric fields are compared as text too, so a discount of forty has to read "40". Trimming
// removes any padding blanks from the field, which also means that a trailing blank left by the
// run cannot be seen through this helper.
QString Text(TVAccess& v, const char* field) {
  return QString::fromStdString(v.FieldText(field)).trimmed();
}

// Every value goes in as a string, even for number and date fields, and the view converts it. A
// decimal comma is accepted on this path: "45,5" for an hourly rate gives 91 for two hours in the
// device test.
void Set(TVAccess& v, const char* field, const char* value) {
  v.SetFieldValue(field, TFieldValue(std::string(value)));
}

// The window's side of a run: the supplier view on demand; long texts wrapped at "/".
class TestHost : public TDataImportHost {
 public:
  // Stays null until Supplier() has inserted a record, so a test that needs supplier data has to
  // call that helper before Import().
  TVAccess* supplier = nullptr;
  // Counts the requests so that a test can show the view is fetched once for a run and not once
  // per source line.
  int supplierAsked = 0;
  TVAccess* SupplierView() override {
    ++supplierAsked;
    return supplier;
  }
  // Splitting at "/" lets a test fix the number of wrapped lines exactly, without depending on a
  // font or a window width.
  QStringList WrapLongText(const QString& text) override { return text.split(u'/'); }
  // Set: "&Abbruch" is pressed the first time the run lets events through.
  TDataImportRun* abortOnEvents = nullptr;
  int eventsLetThrough = 0;
  // Abort() is called from inside Run(), on the same call stack. The run that abortOnEvents points
  // to must therefore still exist whenever events are let through.
  void LetEventsThrough() override {
    ++eventsLetThrough;
    if (abortOnEvents) abortOnEvents->Abort();
  }
};

class DataImportRunTest : public controll_test::DataFilesTest {
 protected:
  // These figures return in the expected results. The account 8400 is filled in for materials that
  // bring none, 10 and 2 enter the cost price as percentage and fixed amount per hour, and a wage
  // of 60 per hour makes one minute cost exactly 1.
  void SetUp() override {
    DataFilesTest::SetUp();
    firm_.ekto2 = QStringLiteral("8400");
    firm_.postCalc = {40, 10, 2};
    firm_.bmLohn = [] { return 60.0; };
  }

  // The view is owned by views_ through a unique_ptr, so the returned reference stays valid when
  // the vector grows. EXPECT is used because a gtest ASSERT cannot stand in a function that
  // returns a value.
  TVAccess& Open(TableId table, const char* name) {
    views_.push_back(View(name));
    EXPECT_TRUE(controll_.OpenTable(table, *views_.back())) << AllMessages().toStdString();
    return *views_.back();
  }

  // Each call truncates and rewrites the same file, so only the latest source exists. The QFile
  // closes at the end of the function, which puts the bytes on disk before the run opens the path.
  QString Source(const QByteArray& lines) {
    const QString path = Root() + QStringLiteral("quelle.csv");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(lines);
    return path;
  }

  // Overwrites source and firstLineData in the options passed in; tests that need a header line or
  // a run they can reach beforehand build it themselves. The views start as a copy of extra_, so
  // master tables opened by a derived fixture come along.
  TDataImportRun::TOutcome Import(TTarget target, const QByteArray& lines,
                                  const QStringList& connections, TVAccess& view,
                                  TDataImportOptions options = {}) {
    options.source = Source(lines);
    options.firstLineData = true;
    TDataImportViews views = extra_;
    views.target = &view;
    // Kept in a member so that Counts() and Hints() can be read after Import() returns. The next
    // Import() replaces them.
    run_ = std::make_unique<TDataImportRun>(target, options, connections, views, firm_, host_,
                                            *messages_);
    return run_->Run();
  }

  int Count(TVAccess& view) { return view.RecordCount(); }

  // The run's supplier 70001 with its second name line and trade, handed to the run's host.
  void Supplier(const char* bezeichn, const char* branche) {
    // KZ, Konto and Extension together identify the address. Bezeichn and Branche are parameters
    // because the material test and the price test expect the supplier's name from different
    // fields.
    TVAccess& kre = Open(kTableSupplier, "KRE_Table");
    Set(kre, "KZ", "K");
    Set(kre, "Konto", "70001");
    Set(kre, "Extension", "0");
    Set(kre, "Bezeichn", bezeichn);
    Set(kre, "Branche", branche);
    ASSERT_EQ(kre.Insert(), 0);
    host_.supplier = &kre;
  }

  TestHost host_;
  TDataImportFirm firm_;
  // Empty for the tests of this class; the cost fixture fills in staff, wage kinds, projects and
  // devices.
  TDataImportViews extra_;
  std::vector<std::unique_ptr<TVAccess>> views_;
  // Declared last and therefore destroyed first, before the host, the firm data and the views it
  // was built with.
  std::unique_ptr<TDataImportRun> run_;
};

// A connection reads "column | name > field". Column 00 carries a constant or an operator instead
// of a source column, so "*1.19" joined to column 04 turns a VK of 100 into 119. Two columns
// joined by "&" are put together with a blank between them.
TEST_F(DataImportRunTest, MaterialRulesOperatorAndDuplicates) {
  TVAccess& mat = Open(kTableMaterial, "MAT_Table");
  const QStringList connections = {"01 | Nr > M_Konto",     "02 | Text > Bezeichn",
                                   "03 | EK > Einkauf",     "04 | VK > Verkauf",
                                   "05 | Rabatt > Rabatt1", "00 | *1.19 & 04 | VK > Werkpreis",
                                   "06 | Zeit > Zeit",      "02 | Text & 07 | Zusatz > Bez2",
                                   "03 | EK > Kein_Feld",   "03 | EK > Kein_Feld"};
  TDataImportOptions options;
  options.computeWage = true;
  // M1 brings a discount of 5 that must give way to the one computed from 60 and 100. M2 has a
  // sales price of 0, which cannot serve as divisor, and leaves time and addition empty.
  const QByteArray csv = "M1;Schraube;60;100;5;10;verzinkt\r\nM2;Mutter;60;0;12;;\r\n";
  ASSERT_EQ(Import(TTarget::Material, csv, connections, mat, options),
            TDataImportRun::TOutcome::Done);
  EXPECT_EQ(run_->Counts().stored, 2);
  // The missing field is named once; the other connections still work.
  ASSERT_EQ(run_->Hints().size(), 1) << run_->Hints().join('\n').toStdString();
  EXPECT_TRUE(run_->Hints()[0].contains(QStringLiteral(">Kein_Feld<")));

  // Look-ups follow one pattern: choose the index, set its key fields in the view, then call
  // GetEqual, which replaces the view's content with the record found. Only after status 0 do the
  // field reads below mean anything.
  mat.SetIndexNumber(0);
  Set(mat, "M_Konto", "M1");
  ASSERT_EQ(mat.GetEqual(), 0);
  EXPECT_EQ(Text(mat, "Rabatt1"), QStringLiteral("40"));  // (1 - 60 / 100) * 100
  EXPECT_EQ(Text(mat, "Werkpreis"), QStringLiteral("119"));
  EXPECT_EQ(Text(mat, "ErloesKto"), QStringLiteral("8400"));
  EXPECT_EQ(Text(mat, "KalkFaktor"), QStringLiteral("1"));
  EXPECT_EQ(Text(mat, "PreisZeit"), QStringLiteral("10"));  // 60 / 60 per minute * 10
  EXPECT_EQ(Text(mat, "Bez2"), QStringLiteral("Schraube verzinkt"));
  Set(mat, "M_Konto", "M2");
  ASSERT_EQ(mat.GetEqual(), 0);
  EXPECT_EQ(Text(mat, "Rabatt1"), QStringLiteral("12"));  // no Verkauf: imported discount stays
  EXPECT_EQ(Text(mat, "Bez2"), QStringLiteral("Mutter"));

  // Again: every line is refused and listed, the box comes once.
  messages_->Clear();
  // The options are left at their defaults, so maintenance is off and both materials are inserted
  // a second time. The engine answers status 5, a duplicate key, and the run carries on to the end
  // instead of stopping.
  ASSERT_EQ(Import(TTarget::Material, csv, connections, mat), TDataImportRun::TOutcome::Done);
  EXPECT_EQ(run_->Counts().refused, 2);
  EXPECT_TRUE(run_->Hints().contains(QStringLiteral("Zeile: 1  Status 5 nicht gebucht!")));
  EXPECT_TRUE(run_->Hints().contains(QStringLiteral("Zeile: 2  Status 5 nicht gebucht!")));
  EXPECT_EQ(Texts(MessageKind::Information),
            (QStringList{TDataImportRun::kSchonAngelegt, TDataImportRun::kBeendet}));
  EXPECT_EQ(Count(mat), 2);
}

TEST_F(DataImportRunTest, MaterialMaintenanceUpdatesAndInserts) {
  TVAccess& mat = Open(kTableMaterial, "MAT_Table");
  Supplier("Elektro Groß", "");
  // Einkauf is set here but not connected below, so it shows whether an update leaves the fields
  // alone that the source does not supply.
  Set(mat, "M_Konto", "M1");
  Set(mat, "Bezeichn", "alt");
  Set(mat, "Einkauf", "5");
  ASSERT_EQ(mat.Insert(), 0);
  TDataImportOptions options;
  // With maintenance on, M1 is looked up and updated while the unknown M3 is inserted. Both count
  // as stored, hence 2 although the table gains only one record.
  options.pflege = true;
  ASSERT_EQ(
      Import(TTarget::Material, "M1;neu\nM3;dazu\n",
             {"01 | Nr > M_Konto", "02 | Text > Bezeichn", "00 | 70001 > LiefNr"}, mat, options),
      TDataImportRun::TOutcome::Done);
  EXPECT_EQ(run_->Counts().stored, 2);
  // Both lines carry the constant supplier 70001, yet the view is requested only once.
  EXPECT_EQ(host_.supplierAsked, 1);
  mat.SetIndexNumber(0);
  Set(mat, "M_Konto", "M1");
  ASSERT_EQ(mat.GetEqual(), 0);
  EXPECT_EQ(Text(mat, "Bezeichn"), QStringLiteral("neu"));
  EXPECT_EQ(Text(mat, "Einkauf"), QStringLiteral("5"));
  EXPECT_EQ(Text(mat, "LiefName"), QStringLiteral("Elektro Groß"));
  Set(mat, "M_Konto", "M3");
  EXPECT_EQ(mat.GetEqual(), 0);
}

TEST_F(DataImportRunTest, SupplierPriceUpdatedWithoutMaintenance) {
  TVAccess& lip = Open(kTableSupplierPrice, "LIP_Table");
  // The two texts differ so that the expected Name tells which field was taken: the trade, not the
  // second name line.
  Supplier("Zweite Zeile", "Großhandel Nord");
  Set(lip, "P_Konto", "A1");
  Set(lip, "LifNr", "70001");
  Set(lip, "EK", "1");
  ASSERT_EQ(lip.Insert(), 0);
  // The pflege option is not set, and still A1 must not be refused: prices are looked up by
  // article and supplier together. A1 is updated and A2 added, which gives two records.
  ASSERT_EQ(
      Import(TTarget::Lieferantenpreise, "A1;60;100\nA2;30;0\n",
             {"01 | Nr > P_Konto", "00 | 70001 > LifNr", "02 | EK > EK", "03 | VK > VK"}, lip),
      TDataImportRun::TOutcome::Done);
  EXPECT_EQ(Count(lip), 2);
  lip.SetIndexNumber(0);
  Set(lip, "P_Konto", "A1");
  Set(lip, "LifNr", "70001");
  ASSERT_EQ(lip.GetEqual(), 0);
  EXPECT_EQ(Text(lip, "EK"), QStringLiteral("60"));
  // Computed from the new prices, (1 - 60 / 100) * 100; the source has no discount column.
  EXPECT_EQ(Text(lip, "Rab1"), QStringLiteral("40"));
  EXPECT_EQ(Text(lip, "Name"), QStringLiteral("Großhandel Nord"));
}

TEST_F(DataImportRunTest, AddressesByAccountAndTheStopWithoutKZ) {
  TVAccess& deb = Open(kTableCustomer, "DEB_Table");
  const QStringList connections = {"01 | Nr > Konto", "02 | Name > Bezeichn", "00 | D > KZ",
                                   "03 | Ort > Ort"};
  ASSERT_EQ(Import(TTarget::Kunden, "10000;Meier;Bonn\n10001;Schulz;Köln\n", connections, deb),
            TDataImportRun::TOutcome::Done);
  EXPECT_EQ(Count(deb), 2);
  // The same account again updates its record; a line without KZ stops the run there.
  ASSERT_EQ(Import(TTarget::Kunden, "10000;Meier & Co;;\n;Ohne;Nirgends\n10002;Nie;\n",
                   {"01 | Nr > Konto", "02 | Name > Bezeichn"}, deb),
            TDataImportRun::TOutcome::Stopped);
  EXPECT_EQ(Texts(MessageKind::Error), QStringList{TDataImportRun::kOhneKZ});
  EXPECT_EQ(Count(deb), 2);
  deb.SetIndexNumber(0);
  Set(deb, "KZ", "D");
  Set(deb, "Konto", "10000");
  Set(deb, "Extension", "0");
  ASSERT_EQ(deb.GetEqual(), 0);
  EXPECT_EQ(Text(deb, "Bezeichn"), QStringLiteral("Meier & Co"));
  // The town survives because this source did not connect Ort; an update touches the connected
  // fields and not the whole record.
  EXPECT_EQ(Text(deb, "Ort"), QStringLiteral("Bonn"));
}

TEST_F(DataImportRunTest, LongTextRecords) {
  TVAccess& ltx = Open(kTableLongText, "LTX_Table");
  // Joins the numbered lines with "/", the very character at which the host's WrapLongText splits
  // them again, so text(25) arrives as 25 lines.
  auto text = [](int lines) {
    QStringList parts;
    for (int i = 1; i <= lines; ++i) parts << QStringLiteral("Zeile %1").arg(i);
    return parts.join(u'/').toUtf8();
  };
  // Lists a text's records as pairs of running number and GueltigeAnz. The search starts at number
  // 0, below the first record's 1, and the walk ends at the first record of another account or at
  // a failing status.
  auto records = [&](const char* konto) {
    QList<QPair<int, int>> found;
    ltx.SetIndexNumber(0);
    Set(ltx, "kennung", "M");
    Set(ltx, "Pos_konto", konto);
    Set(ltx, "Naechst", "0");
    for (int16_t s = ltx.GetGreaterOrEqual(); s == 0 && Text(ltx, "Pos_konto") == konto;
         s = ltx.GetNext())
      found << qMakePair(Text(ltx, "Naechst").toInt(), Text(ltx, "GueltigeAnz").toInt());
    return found;
  };
  const QStringList connections = {"00 | M > kennung", "01 | Nr > Pos_konto", "02 | Text > Line1"};
  ASSERT_EQ(
      Import(TTarget::Langtexte, "L25;" + text(25) + "\nL11;" + text(11) + "\n", connections, ltx),
      TDataImportRun::TOutcome::Done);
  using Records = QList<QPair<int, int>>;
  // A record holds 11 lines and GueltigeAnz counts through the whole text. 25 lines give 11, 22
  // and, for the partly filled third record, 25 + 1 = 26. A text that fills its record exactly
  // ends at 11, without an empty record behind it.
  EXPECT_EQ(records("L25"), (Records{{1, 11}, {2, 22}, {3, 26}}));
  EXPECT_EQ(records("L11"), (Records{{1, 11}}));
  ltx.SetIndexNumber(0);
  Set(ltx, "kennung", "M");
  Set(ltx, "Pos_konto", "L25");
  Set(ltx, "Naechst", "3");
  ASSERT_EQ(ltx.GetEqual(), 0);
  EXPECT_EQ(Text(ltx, "Line3"), QStringLiteral("Zeile 25"));
  EXPECT_EQ(Text(ltx, "Line4"), QString());
  // Again, shorter: the records of the text are replaced.
  ASSERT_EQ(Import(TTarget::Langtexte, "L25;" + text(3) + "\n", connections, ltx),
            TDataImportRun::TOutcome::Done);
  EXPECT_EQ(records("L25"), (Records{{1, 4}}));
  EXPECT_EQ(records("L11"), (Records{{1, 11}}));
}

// Adds the master tables a cost booking is checked against. The pointers refer to views owned by
// the base fixture's views_.
class DataImportCostTest : public DataImportRunTest {
 protected:
  void SetUp() override {
    DataImportRunTest::SetUp();
    bel_ = &Open(kTableCostBooking, "BEL_Table");
    extra_.staff = &Open(kTableStaff, "PER_Table");
    extra_.wageKinds = &Open(kTableWageKind, "LHA_Table");
    extra_.projects = &Open(kTableProject, "FKT_Table");
    extra_.devices = &Open(kTableDevice, "GER_Table");
    TVAccess& fkt = *extra_.projects;
    // The source files say just "P100", so the tests also cover matching a short number to the
    // padded key.
    Set(fkt, "Key", "P100      ");  // left-justified to 10, as projects keep it
    Set(fkt, "Konto", "10000");
    ASSERT_EQ(fkt.Insert(), 0);
    TVAccess& per = *extra_.staff;
    for (const char* konto : {"1", "2"}) {
      // The view still holds the previous person after Insert; clearing it keeps those values out
      // of the next record.
      per.Clear();
      Set(per, "KZ", "P");
      Set(per, "Konto", konto);
      Set(per, "Extension", "0");
      Set(per, "Bezeichn", konto[0] == '1' ? "Monteur Eins" : "Ohne Lohn");
      Set(per, "StdLohn", konto[0] == '1' ? "30" : "0");
      // Person 1 has a wage of 30 and no wage kind. Person 2 has a wage of 0 and the wage kind L0,
      // whose own rate is also 0, so neither place yields an hourly wage.
      Set(per, "Lohnart", konto[0] == '1' ? "" : "L0");
      ASSERT_EQ(per.Insert(), 0);
    }
    TVAccess& lha = *extra_.wageKinds;
    Set(lha, "Konto", "L0");
    Set(lha, "Bezeichn", "Ohne Satz");
    Set(lha, "Lohn", "0");
    ASSERT_EQ(lha.Insert(), 0);
  }
  TVAccess* bel_ = nullptr;
};

TEST_F(DataImportCostTest, WageCostsAndComplaints) {
  TDataImportOptions options;
  options.wageFromMaster = true;
  const QStringList connections = {"01 | Projekt > ProjektNr", "02 | Datum > Datum",
                                   "03 | Personal > KontoNr", "04 | Stunden > Menge"};
  // Only the first line can be booked. The next three each break one rule, and the last breaks
  // several at once to show that the complaints of a line are collected into a single hint.
  ASSERT_EQ(Import(TTarget::Nachkalkulation,
                   "P100;03.02.2026;1;2\n"
                   "P100;;1;2\n"
                   "P999;03.02.2026;1;2\n"
                   "P100;03.02.2026;2;2\n"
                   "P100;03.02.2026;;0\n",
                   connections, *bel_, options),
            TDataImportRun::TOutcome::Done);
  EXPECT_EQ(
      run_->Hints(),
      (QStringList{"Zeile: 2  Datum fehlt |  nicht gebucht!",
                   "Zeile: 3  Projektnummer >P999< nicht gefunden |  nicht gebucht!",
                   "Zeile: 4   Stundenlohn bei Personalnummer >2< fehlt |  nicht gebucht!",
                   "Zeile: 5  Personalnummer ist leer |  Stundenlohn fehlt |  Menge oder Zeit "
                   "fehlt |  nicht gebucht!"}));
  ASSERT_EQ(Count(*bel_), 1);
  ASSERT_EQ(bel_->GetFirst(), 0);
  // The customer number does not come from the source; it is the account of the project found.
  EXPECT_EQ(Text(*bel_, "KundenNr"), QStringLiteral("10000"));
  EXPECT_EQ(Text(*bel_, "KtoBez1"), QStringLiteral("Monteur Eins"));
  EXPECT_EQ(Text(*bel_, "Kennung"), QStringLiteral("L"));
  // Monat stays empty because it is not connected; it is not derived from Datum here. The device
  // test connects it.
  EXPECT_EQ(Text(*bel_, "Monat"), QString());
  EXPECT_EQ(Text(*bel_, "Datum"), QStringLiteral("03.02.2026"));
  EXPECT_EQ(Text(*bel_, "EinzelPreis"), QStringLiteral("30"));
  EXPECT_EQ(Text(*bel_, "Zeit"), QStringLiteral("2"));
  // 2 * (30 + 30 * 10 % + 2)
  EXPECT_EQ(Text(*bel_, "GesamtPreis"), QStringLiteral("70"));
  EXPECT_EQ(Text(*bel_, "ZulProz"), QStringLiteral("10"));
  EXPECT_EQ(Text(*bel_, "Zeitgebucht"), QStringLiteral("2"));
}

TEST_F(DataImportCostTest, DevicesFromMasterData) {
  TVAccess& ger = *extra_.devices;
  Set(ger, "G_Konto", "G1");
  Set(ger, "Bezeichn", "Bagger");
  Set(ger, "StdSatz", "45,5");
  ASSERT_EQ(ger.Insert(), 0);
  TDataImportOptions options;
  options.deviceFromMaster = true;
  // Column 02 is connected twice. For Datum the date is taken whole, for Monat only its middle
  // part, so 03.02.2026 becomes "02". G9 is missing from the device table and its line is refused.
  ASSERT_EQ(Import(TTarget::Nachkalkulation, "P100;03.02.2026;G1;2\nP100;03.02.2026;G9;1\n",
                   {"01 | Projekt > ProjektNr", "02 | Datum > Datum", "03 | Gerät > KontoNr",
                    "04 | Stunden > Menge", "02 | Datum > Monat"},
                   *bel_, options),
            TDataImportRun::TOutcome::Done);
  EXPECT_EQ(run_->Hints(),
            QStringList{"Zeile: 2  Gerätenummer >G9< nicht gefunden |  nicht gebucht!"});
  ASSERT_EQ(bel_->GetFirst(), 0);
  EXPECT_EQ(Text(*bel_, "KtoBez1"), QStringLiteral("Bagger"));
  // Two hours at the device's rate of 45.5, without the percentage and the fixed amount that wages
  // receive.
  EXPECT_EQ(Text(*bel_, "GesamtPreis"), QStringLiteral("91"));
  EXPECT_EQ(Text(*bel_, "Monat"), QStringLiteral("02"));
}

TEST_F(DataImportRunTest, ServiceWagePrice) {
  TVAccess& lei = Open(kTableService, "LEI_Table");
  TDataImportOptions options;
  options.computeWage = true;
  ASSERT_EQ(
      Import(TTarget::Leistungen, "L1;30;5\n",
             {"01 | Nr > L_Konto", "02 | Zeit > Zeit1", "03 | Netto2 > Netto2"}, lei, options),
      TDataImportRun::TOutcome::Done);
  ASSERT_EQ(lei.GetFirst(), 0);
  EXPECT_EQ(Text(lei, "Netto1"), QStringLiteral("30"));  // 60 per hour, 30 minutes
  // The computed wage of 30 plus the imported Netto2 of 5.
  EXPECT_EQ(Text(lei, "EP"), QStringLiteral("35"));
}

TEST_F(DataImportRunTest, AbortWhenEventsAreLetThrough) {
  TVAccess& ger = Open(kTableDevice, "GER_Table");
  QByteArray csv;
  // The source has to be long enough for the run to let events through before its end; on a short
  // one Abort() would never be called.
  constexpr int kLines = 20000;
  for (int i = 0; i < kLines; ++i) csv += "G" + QByteArray::number(i) + ";Gerät\n";
  TDataImportOptions options;
  options.source = Source(csv);
  options.firstLineData = true;
  TDataImportViews views;
  views.target = &ger;
  // Built by hand because the host needs the run's address before Run() starts, while Import()
  // creates and runs it in one step.
  TDataImportRun run(TTarget::Geraete, options, {"01 | Nr > G_Konto", "02 | Name > Bezeichn"},
                     views, firm_, host_, *messages_);
  host_.abortOnEvents = &run;
  ASSERT_EQ(run.Run(), TDataImportRun::TOutcome::Aborted);
  // Events went through once, not per line; what was stored before is on file.
  EXPECT_EQ(host_.eventsLetThrough, 1);
  EXPECT_LT(run.Counts().lines, kLines);
  // Aborting takes nothing back: the records in the table are exactly those counted as stored.
  EXPECT_EQ(Count(ger), run.Counts().stored);
  EXPECT_GT(run.Counts().stored, 0);
}

TEST_F(DataImportRunTest, SourceDescription) {
  TVAccess& ger = Open(kTableDevice, "GER_Table");
  TDataImportOptions options;
  // firstLineData keeps its default here, so after the two skipped lines one more is consumed as
  // field names. Of five lines in the file two count as data. The quoted field contains the
  // separator, which must not split it.
  options.skipLines = 2;
  options.quoted = true;
  // Two lines skipped, then the field names (first line holds no data).
  options.source = Source("eins\nzwei\nNr;Name\n\"G1\";\"Bagger; groß\"\nG2\n");
  TDataImportViews views;
  views.target = &ger;
  TDataImportRun run(TTarget::Geraete, options, {"01 | Nr > G_Konto", "02 | Name > Bezeichn"},
                     views, firm_, host_, *messages_);
  ASSERT_EQ(run.Run(), TDataImportRun::TOutcome::Done);
  EXPECT_EQ(run.Counts().lines, 2);
  ger.SetIndexNumber(0);
  Set(ger, "G_Konto", "G1");
  ASSERT_EQ(ger.GetEqual(), 0);
  EXPECT_EQ(Text(ger, "Bezeichn"), QStringLiteral("Bagger; groß"));
  Set(ger, "G_Konto", "G2");
  ASSERT_EQ(ger.GetEqual(), 0);
  EXPECT_EQ(Text(ger, "Bezeichn"), QString());  // a short line: nothing for column 2

  // A missing source, and the warning cancelled: nothing read.
  messages_->Clear();
  options.source = Root() + QStringLiteral("fehlt.csv");
  TDataImportRun missing(TTarget::Geraete, options, {}, views, firm_, host_, *messages_);
  EXPECT_EQ(missing.Run(), TDataImportRun::TOutcome::NoSource);
  EXPECT_EQ(Texts(MessageKind::Information), QStringList{TDataImportRun::kNichtGefunden});
  // The source is still missing, yet the outcome is now Cancelled and not NoSource, so the warning
  // is asked before the source is looked for.
  messages_->QueueAnswer(MessageAnswer::Cancel);
  EXPECT_EQ(missing.Run(), TDataImportRun::TOutcome::Cancelled);
}

}  // namespace
