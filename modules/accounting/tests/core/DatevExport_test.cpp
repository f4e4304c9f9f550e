// The export run on a firm's database with our carrier writer: the carriers it writes (compared
// with files written by hand from the run's calls), what it marks, asks and tells, and each way a
// run ends early.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "BTRVCodePage.h"
#include "DatevFixture.h"
#include "accounting/core/DatevExport.h"

namespace {

using accounting::TDatev;
using accounting::TDatevSettings;
using accounting_test::Address;
using accounting_test::DatevTest;
using accounting_test::Invoice;

// StoreSettings() saves under this key by default and Services() hands the same one to the run.
// The two must agree, or the stored password can't be read.
const QString kKey = QStringLiteral("Quibe58Rostal");
// The first text of a run that finds usable settings. A run that has to open the settings dialog
// does not begin with it.
const QString kAsk =
    QStringLiteral("Wollen Sie den Datev-Export nun starten,\nohne die Einstellung zu verändern?");

// Closes like the real writer but answers a failure, as a carrier that could not be written.
class FailingClose : public accounting::TDatevWriter {
 public:
  // Takes over the real writer. Every call but Close passes through with its answer unchanged, so
  // records and files come about as in a normal run.
  explicit FailingClose(std::unique_ptr<accounting::TDatevWriter> inner)
      : inner_(std::move(inner)) {}
  int16_t Open(const QString& f, const QString& i, const QString& t, int k, int a) override {
    return inner_->Open(f, i, t, k, a);
  }
  int16_t Reset() override { return inner_->Reset(); }
  // The inner writer is closed first, so its carrier is finished properly. Only the answer is
  // replaced by a negative one, which the run must treat as failure.
  int16_t Close() override {
    inner_->Close();
    return -5;
  }
  int16_t NewRecord(const QString& k) override { return inner_->NewRecord(k); }
  int16_t WriteRecord(int& e) override { return inner_->WriteRecord(e); }
  int16_t SetField(const QString& f, const QString& v, int& e) override {
    return inner_->SetField(f, v, e);
  }
  int16_t FirstError(accounting::TDatevError& e) override { return inner_->FirstError(e); }
  int16_t NextError(accounting::TDatevError& e) override { return inner_->NextError(e); }
  int16_t NextBooking() override { return inner_->NextBooking(); }

 private:
  std::unique_ptr<accounting::TDatevWriter> inner_;
};

// A test fills the book, saves Stored and calls Run(). The run reaches the outside through
// Services(), whose functions read the members below, so a test steers it by setting these first.
// The outcome is then read from the carrier folder, the invoice statuses, the message texts, the
// log and the saved settings.
class DatevExportTest : public DatevTest {
 protected:
  void SetUp() override {
    // The base comes first, because the folders below are built from its root.
    DatevTest::SetUp();
    Target = Root() + "export/";
    Stored.BeraterNr = 1234567;
    Stored.Mandant = 12345;
    Stored.Namenskuerzel = "MF";
    Stored.Datentraeger = "001";
    Stored.Passwort = "ab1";
    Stored.IdNr = 99999;
    Stored.StandardPfad = Root() + "standard/";
  }

  // A change to Stored reaches a run only through this call or through the dialog, so it has to be
  // saved again after each change.
  void StoreSettings(const QString& key = kKey) {
    ASSERT_TRUE(accounting::SaveDatevSettings(database_->InterfaceFolder, key, Stored));
  }
  void StoreAutoAccounts(const QByteArray& text) {
    // The folder may not exist yet: AddGoldenData() comes here before any settings are saved.
    QDir().mkpath(database_->InterfaceFolder);
    WriteFile(database_->InterfaceFolder + "DATEV_AutoKonten.dat", text);
  }
  TDatevSettings Saved() {
    TDatevSettings s;
    // Read back from disk with the run's own key, so it shows what the run stored and not what the
    // test holds in Stored.
    accounting::LoadDatevSettings(database_->InterfaceFolder, kKey, s);
    return s;
  }

  // The book and addresses of the carriers in golden/.
  void AddGoldenData() {
    // A negative amount on the incoming side. Of the three invoices only A7 has a receipt number,
    // a due date and a search term, and only A8 has the additional tax with its own account, so
    // the golden files cover bookings with and without them.
    Invoice e5{"E", 5, QDate(2007, 2, 12), -12.5, 7, "70001", 3400};
    Invoice a7{"A", 7, QDate(2007, 2, 10), 119, 19, "10001", 8400};
    a7.BelegNr = "R-7";
    a7.ZielDatum = QDate(2007, 3, 12);
    a7.Suchbegriff = "Mueller";
    Invoice a8{"A", 8, QDate(2007, 2, 20), 238, 19, "10002", 4400};
    a8.MwStNachforderung = 19;
    a8.SachkontoMwStNF = 1776;
    AddInvoices({e5, a7, a8});
    // Street and town stay empty here, so an address with gaps is part of the comparison.
    Address schmidt{"D", "10002", "Schmidt"};
    schmidt.Branche = "Sanitär";
    AddAddresses({{"K", "70001", "Holz GmbH", "", "Hamburg"},
                  {"D", "10001", "Müller Bau", "Hauptstr. 1", "12345 Berlin"},
                  schmidt});
    // 3400 is an automatic account; 44001 is not 4400.
    StoreAutoAccounts("44001;X\r\n3400;Wareneingang\r\n");
  }

  // The functions capture the fixture and read its members when they are called, not when this
  // returns. The services must therefore not outlive the test, and a flag set before the run
  // starts still counts.
  accounting::TDatevServices Services() {
    accounting::TDatevServices s;
    s.Messages = messages_;
    s.PasswordKey = kKey;
    s.Now = [this] { return Now; };
    s.ShowSettings = [this](accounting::TWerkoraDatenbank&, TDatevSettings& settings) {
      // The call and the settings it was given are recorded before the answer, so a cancelled
      // dialog can be checked as well.
      ++DialogCalls;
      DialogSaw = settings;
      if (!DialogSaves) return false;
      // The dialog's fields only, as the settings dialog takes them.
      TDatevSettings next = Stored;
      // These four are taken from the run's settings, not from Stored. Otherwise saving the dialog
      // would put back the running number, its date and the last folder to the test's values.
      next.laufendeNr = settings.laufendeNr;
      next.Datum_laufendeNr = settings.Datum_laufendeNr;
      next.lastPfad = settings.lastPfad;
      next.IdNr = settings.IdNr;
      settings = next;
      return true;
    };
    s.ChooseFolder = [this](const QString& start) {
      ++FolderCalls;
      FolderStart = start;
      // An empty text stands for a cancelled choice.
      return Target;
    };
    // The return type is written out because the three returns have different types, which a
    // lambda can't deduce into one.
    s.ConnectWriter = [this]() -> std::unique_ptr<accounting::TDatevWriter> {
      if (!WriterStarts) return nullptr;
      auto writer = accounting::TSelf32Writer::Connect(SELF32_LIBRARY);
      // The wrapper sits around the real writer, so only the answer of Close differs from a normal
      // run.
      if (CloseFails) return std::make_unique<FailingClose>(std::move(writer));
      return writer;
    };
    return s;
  }

  // The default period covers all of 2007. Each call uses a new TDatev, so one run passes to the
  // next only what lies on disk and in the database.
  void Run(const QString& entries, const QDate& from = QDate(2007, 1, 1),
           const QDate& to = QDate(2007, 12, 31)) {
    // Cleared first, so that Texts() afterwards holds the messages of this run alone.
    messages_->Clear();
    TDatev datev(Services());
    datev.Run(entries, DATEV_INI, from, to, *database_);
    // Kept after the run, because filtering can shorten the list that was passed in.
    RunEntries = datev.Entries();
  }

  // The golden files are kept as UTF-8 with plain line feeds. They are turned into CRLF and code
  // page 1252 here, so the comparison with the carrier is byte for byte.
  QByteArray Golden(const QString& name) {
    QString text = QString::fromUtf8(ReadFile(QStringLiteral(GOLDEN_DIR "/") + name));
    text.replace("\n", "\r\n");
    return QByteArray::fromStdString(EncodeCodePage(TCodePageTable::cp1252, text.toStdString()));
  }
  // Sorted by name. A folder that was never created gives an empty list.
  QStringList Carriers() { return QDir(Target).entryList(QDir::Files, QDir::Name); }
  // The booking lines of the carrier, without the record kind.
  QStringList Bookings(const QString& name) {
    QStringList out;
    // The cut takes the semicolon after the record kind with it, so the first field of a returned
    // line has no separator before it.
    for (const QString& line : QString::fromLatin1(ReadFile(Target + name)).split("\r\n"))
      if (line.startsWith("Datev-FBOP-Buchungssatz-KNE;"))
        out << line.mid(int(strlen("Datev-FBOP-Buchungssatz-KNE;")));
    return out;
  }
  // A missing log reads as empty, so comparing with "" also covers a run that wrote none.
  QString Log() { return QString::fromLatin1(ReadFile(ProgramFolder + "Data/Datev_Fehler.dat")); }
  // Uses Target as it stands at the comparison, so it must not be changed between the run and the
  // check.
  QString Closing() const {
    return "Der Datev-Export-Vorgang wurde abgeschlossen!\nVerzeichnis: " + Target;
  }

  TDatevSettings Stored;
  QString Target;
  // The fixed clock decides the year in the carrier names, the restart of the running number and
  // the date in the log.
  QDateTime Now{QDate(2007, 5, 10), QTime(12, 0)};
  // The defaults describe a run in which nothing goes wrong. A test flips just the one it is
  // about.
  bool DialogSaves = true, WriterStarts = true, CloseFails = false;
  int DialogCalls = 0, FolderCalls = 0;
  TDatevSettings DialogSaw;
  QString FolderStart;
  QStringList RunEntries;
};

TEST_F(DatevExportTest, WritesBothCarriersAndMarksWhatWentOut) {
  AddGoldenData();
  StoreSettings();
  // The empty entry between the two semicolons stays in the entry list but adds no booking. The
  // last entry needs no semicolon after it.
  Run("E5;;A7;A8");
  EXPECT_EQ(RunEntries, (QStringList{"E5", "", "A7", "A8"}));
  EXPECT_EQ(Carriers(),
            (QStringList{"Datev-FBOP-BW-KNE_000107.txt", "Datev-OPOS-ST-KNE_018907.txt"}));
  EXPECT_EQ(ReadFile(Target + "Datev-OPOS-ST-KNE_018907.txt"),
            Golden("Datev-OPOS-ST-KNE_018907.txt"));
  EXPECT_EQ(ReadFile(Target + "Datev-FBOP-BW-KNE_000107.txt"),
            Golden("Datev-FBOP-BW-KNE_000107.txt"));
  EXPECT_EQ(Statuses(), (QStringList{"A7=2", "A8=2", "E5=2"}));
  EXPECT_EQ(Texts(), (QStringList{kAsk, Closing()}));
  EXPECT_EQ(FolderCalls, 1);
  EXPECT_EQ(DialogCalls, 0);
  // The number drawn is saved with the day of the run and the chosen folder, and the next run
  // counts on from there.
  const TDatevSettings after = Saved();
  EXPECT_EQ(after.laufendeNr, 1);
  EXPECT_EQ(after.Datum_laufendeNr, QDate(2007, 5, 10));
  EXPECT_EQ(after.lastPfad, Target);
  EXPECT_EQ(Log(), "");
}

TEST_F(DatevExportTest, RunningNumbersRestartAfter69AndInANewYear) {
  AddInvoices({{"A", 7, QDate(2007, 2, 10), 119, 19, "10001", 8400}});
  // The file name holds the number in four digits and then the year in two. A stored 69 goes back
  // to 1, giving 000107. A stored 5 from 2006 also starts again at 1, while 5 from the same year
  // becomes 6, giving 000607.
  struct Case {
    int stored;
    QDate storedDate;
    const char* expected;
  } cases[] = {
      {69, QDate(2007, 1, 2), "Datev-FBOP-BW-KNE_000107.txt"},
      {5, QDate(2006, 12, 31), "Datev-FBOP-BW-KNE_000107.txt"},
      {5, QDate(2007, 4, 1), "Datev-FBOP-BW-KNE_000607.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // The first two cases expect the same name. Without this the file of the first would still be
    // there and the second would pass whatever it wrote.
    QDir(Target).removeRecursively();
    Stored.laufendeNr = c.stored;
    Stored.Datum_laufendeNr = c.storedDate;
    // The first case marks A7 as exported. With this flag set, the later ones would end with the
    // notice that all invoices have gone out already.
    Stored.notExported = false;
    StoreSettings();
    Run("A7");
    EXPECT_TRUE(Carriers().contains(c.expected)) << Carriers().join(",").toStdString();
  }
  // Two runs in the same year: 1, then 2.
  Stored.laufendeNr = 0;
  Stored.Datum_laufendeNr = QDate();
  StoreSettings();
  QDir(Target).removeRecursively();
  Run("A7");
  // Exported once already: asked again, and yes exports again.
  messages_->QueueAnswer(MessageAnswer::Yes);
  // Two answers are needed: the first is used up by the question whether to start, the second by
  // the one about invoices already exported.
  messages_->QueueAnswer(MessageAnswer::Yes);
  TDatev datev(Services());
  // Started without Run(), so the messages are not cleared in between. Texts() still holds those
  // of the run before, which is why the check looks for one text and not for the whole list.
  datev.Run("A7", DATEV_INI, QDate(2007, 1, 1), QDate(2007, 12, 31), *database_);
  EXPECT_TRUE(
      Texts().contains("Es wurden bereits exportierte Rechnungen gefunden.\n"
                       "Sollen diese erneut exportiert werden? (nicht empfohlen)"));
  EXPECT_TRUE(Carriers().contains("Datev-FBOP-BW-KNE_000107.txt"));
  EXPECT_TRUE(Carriers().contains("Datev-FBOP-BW-KNE_000207.txt"));
  EXPECT_EQ(Saved().laufendeNr, 2);
}

TEST_F(DatevExportTest, TaxKeysFollowEachInvoicesOwnDate) {
  // One run spans the change of the year, so the key can't come from the clock or the period.
  // Judged by the clock's 2007, A1 at 16 percent would get key 5, but its own date in 2006 gives
  // 3. A3 at 19 percent would get 3, but in 2006 it has none.
  AddInvoices({{"A", 1, QDate(2006, 12, 15), 116, 16, "10001", 8400},
               {"A", 2, QDate(2007, 1, 5), 119, 19, "10001", 8400},
               {"A", 3, QDate(2006, 12, 20), 119, 19, "10001", 8400},
               {"E", 4, QDate(2007, 1, 8), 116, 16, "70001", 3400}});
  StoreSettings();
  Run("A1;A2;A3;E4", QDate(2006, 12, 1), QDate(2007, 1, 31));
  const QStringList lines = Bookings("Datev-FBOP-BW-KNE_000107.txt");
  // The lines come in the order of the entries, so the index names the invoice.
  ASSERT_EQ(lines.size(), 4);
  EXPECT_TRUE(lines[0].contains(";BU-Schluessel=3;")) << lines[0].toStdString();
  EXPECT_TRUE(lines[1].contains(";BU-Schluessel=3;")) << lines[1].toStdString();
  // Searched without separators: the field has to be absent, not merely empty.
  EXPECT_FALSE(lines[2].contains("BU-Schluessel")) << lines[2].toStdString();
  EXPECT_TRUE(lines[3].contains(";BU-Schluessel=7;")) << lines[3].toStdString();
}

TEST(DatevTaxKey, ByKindRateAndYear) {
  // With the year 2007 the rate 19 takes over the key that 16 had, and 16 moves to the one that 15
  // had: A goes from 3 to 5 at 16 percent. 19.4 counts as 19, and a small "e" is no known kind and
  // gets no key.
  struct Case {
    const char* kind;
    double rate;
    int year;
    const char* key;
  } cases[] = {
      {"A", 0, 2006, "1"},  {"A", 7, 2007, "2"},  {"A", 15, 2006, "5"}, {"A", 16, 2007, "5"},
      {"A", 16, 2006, "3"}, {"A", 19, 2007, "3"}, {"A", 19, 2006, ""},  {"E", 7, 2006, "8"},
      {"E", 15, 2006, "7"}, {"E", 16, 2007, "7"}, {"E", 16, 2006, "9"}, {"E", 19.4, 2007, "9"},
      {"E", 0, 2007, ""},   {"e", 19, 2007, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(accounting::TaxKey(c.kind, c.rate, QDate(c.year, 6, 1)), c.key)
        << c.kind << c.rate << "/" << c.year;
  EXPECT_EQ(accounting::FormatDateDDMMYY(QDate(2007, 12, 31)), "311207");
  EXPECT_EQ(accounting::FormatDateDDMMYY(QDate(1999, 1, 2)), "020199");
  EXPECT_EQ(accounting::FormatDateDDMM(QDate(2007, 12, 31)), "3112");
  // The thousands dot and the decimal comma both drop out, which leaves whole cents.
  EXPECT_EQ(accounting::AmountToCents("1.234,50"), "123450");
  EXPECT_EQ(accounting::AmountCents(-12.5), "-1250");
  // Half a cent is rounded up, and the result is filled with zeros to three digits.
  EXPECT_EQ(accounting::AmountCents(0.005), "001");
  EXPECT_EQ(TDatev::SplitEntries("E5;;A7;"), (QStringList{"E5", "", "A7"}));
  // An entry counts only once a semicolon closes it, so A7 is dropped here. Run() is also given
  // lists without the last semicolon and still exports the final entry, so this rule belongs to
  // SplitEntries alone.
  EXPECT_EQ(TDatev::SplitEntries("E5;A7"), QStringList{"E5"});
  EXPECT_TRUE(TDatev::SplitEntries("").isEmpty());
}

TEST_F(DatevExportTest, TheFilterRemovesWithoutSkippingTheNext) {
  AddInvoices({{"E", 5, QDate(2007, 2, 12), 107, 7, "70001", 3400},
               {"A", 7, QDate(2007, 2, 10), 119, 19, "10001", 8400}});
  // Only the outgoing invoice passes this filter. E5 stands first, so removing it moves A7 into
  // its place, and a loop that stepped on regardless would never test A7.
  Stored.FilterEA = 2;
  StoreSettings();
  Run("E5;A7");
  EXPECT_EQ(RunEntries, QStringList{"A7"});
  EXPECT_EQ(Statuses(), (QStringList{"A7=2", "E5=0"}));
  EXPECT_EQ(Bookings("Datev-FBOP-BW-KNE_000107.txt").size(), 1);
}

TEST_F(DatevExportTest, ExportedInvoicesAreSkippedOrAskedAbout) {
  // The last value of each is the export status: A7 is already exported, A8 was changed since.
  AddInvoices({{"A", 7, QDate(2007, 2, 10), 119, 19, "10001", 8400, 2},
               {"A", 8, QDate(2007, 2, 11), 119, 19, "10001", 8400, 1}});
  // notExported and all at 2: told before any folder is asked for.
  Stored.notExported = true;
  StoreSettings();
  Run("A7");
  EXPECT_EQ(Texts(), (QStringList{kAsk, "Alle Rechnungen wurden bereits früher exportiert!"}));
  EXPECT_EQ(FolderCalls, 0);
  // A changed invoice (1) goes out without a question and is marked 2; the exported one is left.
  Run("A7;A8");
  EXPECT_EQ(Texts(), (QStringList{kAsk, Closing()}));
  // A7 stands at 2 before and after, so the status alone doesn't show that it was left out. The
  // single booking below does.
  EXPECT_EQ(Statuses(), (QStringList{"A7=2", "A8=2"}));
  // The first run drew number 1 before it ended.
  EXPECT_EQ(Bookings("Datev-FBOP-BW-KNE_000207.txt").size(), 1);
}

TEST_F(DatevExportTest, ARefusedValueLogsItAndLeavesThatEntryAndTheLaterOnes) {
  AddInvoices({{"E", 5, QDate(2007, 2, 12), 107, 7, "70001", 3400},
               {"A", 7, QDate(2007, 2, 10), 119, 19, "10001", 8400},
               {"A", 8, QDate(2007, 2, 11), 119, 19, "1000X", 8400},
               {"A", 9, QDate(2007, 2, 12), 119, 19, "10001", 8400}});
  StoreSettings();
  Run("E5;A7;A8;A9");
  // The bookings before the bad account are kept and marked. A8 fails on 1000X, and A9 stays at 0
  // although its values are good, because the run stops at the first refusal.
  EXPECT_EQ(Statuses(), (QStringList{"A7=2", "A8=0", "A9=0", "E5=2"}));
  // The error does not end the run early: the carrier is still closed and the closing text
  // follows.
  EXPECT_EQ(Texts(),
            (QStringList{kAsk, "Beim Exportieren der Buchungssätze\nist ein Fehler aufgetreten!",
                         Closing()}));
  const QString log = Log();
  // The start is pinned exactly, with the fixed clock and a rule of 52 dashes. The rest is
  // searched for the lines on the refused field.
  EXPECT_TRUE(log.startsWith("Datum: 10.05.2007 12:00:00/ZielPfad: " + Target + "\r\n" +
                             QString(52, u'-') + "\r\n"))
      << log.toStdString();
  EXPECT_TRUE(
      log.contains("\r\n\tFeldname : Konto\r\n\tBeschreibung : Nur Ziffern, höchstens 9 "
                   "Stellen\r\n\tFeldinhalt : 1000X\r\n"))
      << log.toStdString();
  // Just E5 and A7. The refused record leaves no partial line in the carrier.
  EXPECT_EQ(Bookings("Datev-FBOP-BW-KNE_000107.txt").size(), 2);
}

TEST_F(DatevExportTest, AFailedCarrierMarksNothing) {
  AddInvoices({{"A", 7, QDate(2007, 2, 10), 119, 19, "10001", 8400}});
  StoreSettings();
  // Every booking is accepted here and only Close fails, so this shows that an invoice is marked
  // after the carrier is known to be complete.
  CloseFails = true;
  Run("A7");
  EXPECT_EQ(Statuses(), QStringList{"A7=0"});
  EXPECT_TRUE(Texts().contains("Beim Exportieren der Buchungssätze\nist ein Fehler aufgetreten!"));
}

TEST_F(DatevExportTest, EachEarlyEndTellsWhyAndMarksNothing) {
  // A8 has the account 0 and makes a list incomplete. The cases that must get past that check name
  // A7 alone.
  AddInvoices({{"A", 7, QDate(2007, 2, 10), 119, 19, "10001", 8400},
               {"A", 8, QDate(2007, 2, 11), 119, 19, "10001", 0}});
  // A plain file where a folder is wanted: "datei/export/" can't be created below it, whatever
  // rights the test runs with.
  QFile blocker(Root() + "datei");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const QString incomplete =
      "In einigen Rechnungen fehlen für den Datev-Export wichtige Informationen.\n\n"
      "Folgende Daten sind für Rechnungen Wichtig:\nDatum\nKunden- bzw. Lieferanten-Nr.\n"
      "Sachkonto\n'Betrag' darf nicht 0 Euro sein\nDer Exportvorgang wurde abgebrochen!";
  // The cases follow the steps of a run: settings, check of the invoices, choice of the folder,
  // creating it, starting the writer. Each list holds all texts up to the end, so a run that went
  // on too far would show one more.
  struct Case {
    const char* label;
    const char* entries;
    bool storeSettings;
    bool dialogSaves;
    const char* target;  // below the root; nullptr: the folder choice is cancelled
    bool writerStarts;
    QStringList texts;
  } cases[] = {
      {"dialog cancelled",
       "A7",
       false,
       false,
       "export/",
       true,
       {"Export wurde durch den Benutzer abgebrochen!"}},
      {"incomplete", "A7;A8", true, true, "export/", true, {kAsk, incomplete}},
      {"no folder",
       "A7",
       true,
       true,
       nullptr,
       true,
       {kAsk, "Es wurde kein Export-Verzeichnis ausgewählt!\nDer Export wurde abgebrochen!"}},
      {"unwritable folder",
       "A7",
       true,
       true,
       "datei/export/",
       true,
       {kAsk,
        "Das Verzeichnis für den Export konnte nicht angelegt werden!\nDer Export wurde "
        "abgebrochen!\nBitte überprüfen Sie das gewählte Verzeichnis!"}},
      {"writer not started",
       "A7",
       true,
       true,
       "export/",
       false,
       {kAsk,
        "Die Datev-Schnittstelle konnte nicht gestartet werden!\nDer Export wurde "
        "abgebrochen!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Takes away the settings of the case before. Without any, the run has to open the dialog,
    // which is what the first case needs.
    QDir(database_->InterfaceFolder).removeRecursively();
    if (c.storeSettings) StoreSettings();
    DialogSaves = c.dialogSaves;
    Target = c.target ? Root() + c.target : QString();
    WriterStarts = c.writerStarts;
    Run(c.entries);
    EXPECT_EQ(Texts(), c.texts);
    EXPECT_EQ(Statuses(), (QStringList{"A7=0", "A8=0"}));
    // Looks for files, not for the folder: when the writer does not start, the folder may already
    // have been created.
    EXPECT_TRUE(QDir(Root() + "export").entryList(QDir::Files).isEmpty());
  }
}

TEST_F(DatevExportTest, APasswordOfAnotherKeyIsNotSentButAskedFor) {
  AddInvoices({{"A", 7, QDate(2007, 2, 10), 119, 19, "10001", 8400}});
  // Saved under a different key than the one the run uses. The new password is set only
  // afterwards, so it can reach the carrier through the dialog alone.
  StoreSettings("AnderesWort1");
  Stored.Passwort = "neu";
  Run("A7");
  EXPECT_EQ(DialogCalls, 1);
  // The dialog gets an empty password, not whatever reading with the wrong key gave.
  EXPECT_EQ(DialogSaw.Passwort, "");
  ASSERT_FALSE(Texts().isEmpty());
  EXPECT_EQ(Texts()[0],
            "Das gespeicherte Datev-Passwort konnte nicht gelesen werden.\n"
            "Bitte geben Sie es in den Einstellungen erneut ein.");
  EXPECT_TRUE(QString::fromLatin1(ReadFile(Target + "Datev-FBOP-BW-KNE_000107.txt"))
                  .contains(";Passwort=neu\r\n"))
      << Carriers().join(",").toStdString() << Texts().join("|").toStdString();
  // Read with the run's key, so the settings are usable again for the next run without asking.
  EXPECT_EQ(Saved().Passwort, "neu");
}

}  // namespace
