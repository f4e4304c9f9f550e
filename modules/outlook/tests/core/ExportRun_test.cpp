// The export run on real address files (customers, suppliers, staff and their "e" records) into
// a contact store: the duplicate decisions, the wrong mapping, the parts of "Ort", private
// contacts, an empty exchange file and an overwrite whose write fails.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <tuple>

#include "ExchangeFixture.h"
#include "WithoutDacOverride.h"
#include "outlook/core/ExportRun.h"
#include "outlook/core/Protocol.h"
#include "outlook/core/uOutlook.h"

namespace {

using namespace outlook;
using outlook_test::kFolder;

// Runs an export against real address views and a contact store, then checks the contacts, the
// log, the boxes and the end code it leaves. Each test may first write cards or change mapping_;
// Export or NewRun then builds a fresh run over the shared store, reader and mapping. The run's
// callbacks feed log_, boxes_ and asked_, which pile up over several runs in one test unless the
// test clears them. Contacts reads the result back from the store, not from the run.
class ExportRunTest : public outlook_test::ExchangeTest {
 protected:
  void SetUp() override {
    ExchangeTest::SetUp();
    // The reader is built on dm_, so the base SetUp has to open the views first.
    reader_ = std::make_unique<TViewAddressReader>(*dm_);
    Address("DEB", "D", "10001",
            {{"Bezeichn", "Bäckerei Korn"},
             {"Ort", "80331 München"},
             {"Strasse", "Marktplatz 1"},
             {"EMail", "alt@korn.de"}});
    Address("KRE", "K", "70001", {{"Bezeichn", "Holz Huber"}, {"Ort", "München"}});
    Address("PER", "P", "7",
            {{"Bezeichn", "Paul Maurer"}, {"Ort", "D-80331 München"}, {"MArt", "M"}});
    Extended("10001", "e", "neu@korn.de");
    Extended("10001", "A", "falsch@korn.de");
    // "Ort" is mapped three times because one field feeds postcode, town and region. Every entry
    // names DEB, so a "K" line meets a wrong mapping unless the test changes Ftbl.
    mapping_.Items = {{"DEB", "Bezeichn", "AngezeigterName"},
                      {"DEB", "Konto", "KundenNr."},
                      {"DEB", "Strasse", QString::fromUtf8("Straßegeschäftlich")},
                      {"DEB", "Ort", QString::fromUtf8("Postleitzahlgeschäftlich")},
                      {"DEB", "Ort", QString::fromUtf8("Ortgeschäftlich")},
                      {"DEB", "Ort", QString::fromUtf8("Regiongeschäftlich")},
                      {"DEB", "EMail", "EMailAdresse"}};
  }
  void TearDown() override {
    // The run was built on outlook_, which the base TearDown destroys, so it goes first.
    run_.reset();
    ExchangeTest::TearDown();
  }

  TExportRun& NewRun() {
    TExportServices services;
    services.Log = [this](const QString& text) { log_ << text; };
    services.ErrorBox = [this](const QString& text) { boxes_ << text; };
    // answer_ is read when the question comes, so a test can set it before or after NewRun, as
    // long as Run has not started.
    services.AskExisting = [this](const QString& line) {
      asked_ << line;
      return answer_;
    };
    run_ = std::make_unique<TExportRun>(*outlook_, *reader_, mapping_, services);
    run_->FolderKey = kFolder;
    return *run_;
  }
  // Entry 0 makes the run ask about an existing contact; 1 cancels, 2 ignores, 3 overwrites and 4
  // merges without asking. run_ stays alive afterwards, so its state can still be checked.
  TRunEnd Export(const std::vector<std::pair<QString, QString>>& lines, int entry = 0) {
    NewRun().ExistingEntry = entry;
    return run_->Run(lines);
  }

  // The folder's contacts as "FullName|CustomerID|City|Email".
  QStringList Contacts() {
    QStringList list;
    for (const TContactItem& item : outlook_->Store()->Folder("Kontakte/Kunden").Items) {
      QStringList parts;
      for (const char* p : {"FullName", "CustomerID", "BusinessAddressCity", "Email1Address"})
        parts << outlook_->GetContactProperty(item, p, 0);
      list << parts.join('|');
    }
    // Sorting frees the expected lists from the order in which the store holds its items; they
    // must be written in sorted order themselves.
    list.sort();
    return list;
  }

  std::unique_ptr<TViewAddressReader> reader_;
  TMappingList mapping_;
  std::unique_ptr<TExportRun> run_;
  TExistingAnswer answer_;
};

TEST_F(ExportRunTest, ANewCustomerBecomesAContactWithTheEMailOfItsExtendedRecord) {
  EXPECT_EQ(Export({{"D", "10001"}}), TRunEnd::Done);
  ASSERT_TRUE(boxes_.isEmpty()) << boxes_.join('\n').toStdString();
  EXPECT_EQ(Contacts(), QStringList{QString::fromUtf8("Bäckerei Korn|10001|München|neu@korn.de")});
  const TContactItem& item = outlook_->Store()->Folder("Kontakte/Kunden").Items.at(0);
  EXPECT_EQ(outlook_->GetContactProperty(item, "BusinessAddressPostalCode", 0), "80331");
  EXPECT_EQ(outlook_->GetContactProperty(item, "BusinessAddressCountry", 0), "");
  EXPECT_EQ(log_, (QStringList{"Kontakt: D 10001"}));

  // What another reader makes of the card written.
  const char* script = R"(
import sys, vobject
c = next(vobject.readComponents(open(sys.argv[1], encoding='utf-8').read()))
print(c.fn.value)
print(c.adr.value.code + '|' + c.adr.value.city + '|' + c.adr.value.street)
print(c.email.value)
)";
  QProcess python;
  // Debian's interpreter, where python3-vobject lives.
  python.start("/usr/bin/python3", {"-c", script, item.File});
  ASSERT_TRUE(python.waitForFinished(30000));
  ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()),
            QString::fromUtf8("Bäckerei Korn\n80331|München|Marktplatz 1\nneu@korn.de\n"));
}

TEST_F(ExportRunTest, TheDecisionsForAContactThatExists) {
  struct Case {
    const char* label;
    int entry;    // page-6 entry
    int pressed;  // the dialog's answer when asked
    QStringList contacts;
    QString logLine;
    TRunEnd end;
  };
  const QString kept = "Korn alt|10001|Passau|alt@x.de";
  const QString fresh = QString::fromUtf8("Bäckerei Korn|10001|München|neu@korn.de");
  // Equal to fresh, since the address fills all four properties compared. In this test only the
  // log line tells a merge from an overwrite; the telephone number in the next test shows the
  // difference in the data.
  const QString merged = QString::fromUtf8("Bäckerei Korn|10001|München|neu@korn.de");
  const Case cases[] = {
      {"ignore", 2, 0, {kept}, QString::fromUtf8("- Kontakt wird ignoriert"), TRunEnd::Done},
      {"overwrite",
       3,
       0,
       {fresh},
       QString::fromUtf8("- Kontakt wird überschrieben"),
       TRunEnd::Done},
      {"merge", 4, 0, {merged}, "- Kontakt wird abgeglichen", TRunEnd::Done},
      {"cancel", 1, 0, {kept}, "- Benutzerabbruch signalisiert", TRunEnd::Cancelled},
      {"asked: ignore", 0, edIgnore, {kept}, "- Kontakt wird ignoriert", TRunEnd::Done},
      {"asked: overwrite",
       0,
       edOverwrite,
       {fresh},
       QString::fromUtf8("- Kontakt wird überschrieben"),
       TRunEnd::Done},
      {"asked: merge", 0, edMerge, {merged}, "- Kontakt wird abgeglichen", TRunEnd::Done},
      {"asked: cancel", 0, edCancel, {kept}, "- Benutzerabbruch signalisiert", TRunEnd::Cancelled},
      {"asked: none", 0, edNone, {fresh, kept}, {}, TRunEnd::Done},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EmptyFolder();
    // The customer number 10001 ties this card to the address; its name, town and mail all differ,
    // so a changed contact shows up at once.
    Card("alt.vcf", "Korn alt", "10001",
         "ADR;TYPE=WORK:;;;Passau;;;\r\nEMAIL;TYPE=INTERNET:alt@x.de\r\nNOTE:bleibt\r\n");
    log_.clear();
    asked_.clear();
    answer_ = {c.pressed, false};
    // The supplier line is logged but makes no contact, as the mapping covers only DEB. The
    // expected lists therefore hold the customer alone, and the run still ends with Done.
    EXPECT_EQ(Export({{"D", "10001"}, {"K", "70001"}}, c.entry), c.end);
    EXPECT_EQ(Contacts(), c.contacts);
    EXPECT_EQ(asked_, c.entry == 0 ? QStringList{"Korn alt"} : QStringList{});
    // "asked: none" has no log line of its own: the old contact stays and a new one is added
    // beside it.
    if (!c.logLine.isEmpty()) {
      EXPECT_TRUE(log_.contains(c.logLine)) << log_.join('\n').toStdString();
    }
    // The supplier after a cancel is never reached.
    EXPECT_EQ(log_.contains("Kontakt: K 70001"), c.end != TRunEnd::Cancelled);
  }
}

TEST_F(ExportRunTest, MergeKeepsWhatTheAddressLeavesEmptyAndOverwriteKeepsNothingOld) {
  // The address has no "Telefon" value, so the mapped field arrives empty. Merging leaves 0851
  // 1234 from the card, overwriting ends with an empty number.
  mapping_.Items.push_back({"DEB", "Telefon", QString::fromUtf8("Telefongeschäftlich")});
  for (int entry : {4, 3}) {
    SCOPED_TRACE(entry);
    EmptyFolder();
    Card("alt.vcf", "Korn alt", "10001", "TEL;TYPE=WORK:0851 1234\r\n");
    Export({{"D", "10001"}}, entry);
    const auto& items = outlook_->Store()->Folder("Kontakte/Kunden").Items;
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(outlook_->GetContactProperty(items[0], "BusinessTelephoneNumber", 0),
              entry == 4 ? "0851 1234" : "");
    // A merge changes the item in place and keeps its ID, while an overwrite puts a new item in
    // place of the old one.
    EXPECT_EQ(items[0].EntryID == "alt.vcf", entry == 4);
  }
}

TEST_F(ExportRunTest, ARememberedAnswerIsAskedOnceAndStoredInThePageEntry) {
  Card("a.vcf", "Korn alt", "10001");
  Address("DEB", "D", "10002", {{"Bezeichn", "Zweite"}});
  Card("b.vcf", "Zweite alt", "10002");
  // The second value makes the answer hold for the rest of the run: the question for 10001 turns
  // entry 0 into 3, and 10002 is overwritten without another one.
  answer_ = {edOverwrite, true};
  NewRun();
  EXPECT_EQ(run_->Run({{"D", "10001"}, {"D", "10002"}}), TRunEnd::Done);
  EXPECT_EQ(asked_.size(), 1);
  EXPECT_EQ(run_->ExistingEntry, 3);
  EXPECT_EQ(Contacts().size(), 2);
  EXPECT_FALSE(Contacts().join(',').contains("alt"));
}

TEST_F(ExportRunTest, AWrongMappingSkipsTheKindWithTheBoxOncePerRun) {
  Address("KRE", "K", "70002", {{"Bezeichn", "Zweiter"}});
  EXPECT_EQ(Export({{"K", "70001"}, {"K", "70002"}, {"D", "10001"}}), TRunEnd::Done);
  EXPECT_EQ(boxes_, QStringList{"Falsche Exportdatei gewählt!\rTabellenname=DEB KZ=K"});
  EXPECT_EQ(log_.count("- Fehler: Exportdatei!"), 2);
  EXPECT_EQ(Contacts().size(), 1);
  Export({{"K", "70001"}});  // a new run shows it again
  EXPECT_EQ(boxes_.size(), 2);
}

TEST_F(ExportRunTest, TheMissingAddressAndTheFolderThatTakesNoContactsAreBoxedAndPassedOver) {
  run_.reset();
  NewRun().FolderKey = "Kontakte\\Fehlt";
  run_->Run({{"D", "10001"}});
  EXPECT_EQ(log_.last(), "- Fehler: Kontakt kann nicht erstellt werden!");
  // A missing account and an unknown kind both count as database errors, and neither stops the
  // run: 10001 after them is still exported.
  Export({{"D", "99999"}, {"X", "1"}, {"D", "10001"}});
  EXPECT_EQ(log_.count("- Fehler: Datenbankfehler!"), 2);
  EXPECT_TRUE(boxes_.contains("Fehler bei Kontakt \"D:99999\"\nStatus: Datenbankfehler!"));
  EXPECT_EQ(Contacts().size(), 1);
}

TEST_F(ExportRunTest, SuppliersAndStaffGoOutThroughTheirViewsAndTheirOrt) {
  for (auto [code, kind, account, name, city, country] :
       {std::tuple{"KRE", "K", "70001", "Holz Huber", "München", "München"},
        std::tuple{"PER", "P", "7", "Paul Maurer", "D-80331 München", "D"}}) {
    SCOPED_TRACE(kind);
    // mapping_ is changed in place and "E-Mail" is never turned back into "EMail", so PER has to
    // stay the last case; one added after it would inherit the staff view's field name.
    for (TXMLRecord& r : mapping_.Items) {
      r.Ftbl = code;
      if (r.Fflg == "EMail" && std::string(code) == "PER") r.Fflg = "E-Mail";
    }
    EmptyFolder();
    Export({{kind, account}});
    const auto& items = outlook_->Store()->Folder("Kontakte/Kunden").Items;
    ASSERT_EQ(items.size(), 1u) << boxes_.join('\n').toStdString();
    EXPECT_EQ(outlook_->GetContactProperty(items[0], "FullName", 0), QString::fromUtf8(name));
    EXPECT_EQ(outlook_->GetContactProperty(items[0], "BusinessAddressCity", 0),
              QString::fromUtf8(city));
    // Neither "München" nor "D-80331 München" starts with the postcode, so the value is not split
    // and the postcode gets the same whole text as the town.
    EXPECT_EQ(outlook_->GetContactProperty(items[0], "BusinessAddressPostalCode", 0),
              QString::fromUtf8(city));
    EXPECT_EQ(outlook_->GetContactProperty(items[0], "BusinessAddressCountry", 0),
              QString::fromUtf8(country));
  }
}

TEST_F(ExportRunTest, APrivateContactWithTheSameNumberIsNotFoundSoANewOneIsMade) {
  Card("privat.vcf", "Korn privat", "10001", "CLASS:PRIVATE\r\n");
  // Entry 2 ignores a contact that is found, which would leave one item. Two items prove that the
  // private card was not matched.
  Export({{"D", "10001"}}, 2);
  EXPECT_EQ(Contacts().size(), 2);
  EXPECT_TRUE(asked_.isEmpty());
}

TEST_F(ExportRunTest, AnOverwriteWhoseWriteFailsKeepsTheOldContact) {
  Card("alt.vcf", "Korn alt", "10001");
  outlook_->Store()->Folder("Kontakte/Kunden");
  // Permission bits do not stop a process with CAP_DAC_OVERRIDE, which root normally has, so the
  // write could succeed without this guard.
  WithoutDacOverride guard;
  // Without write permission on the directory no file in it can be created, renamed or deleted,
  // while the cards can still be listed and read.
  QFile::setPermissions(root_ + "/Kontakte/Kunden", QFile::ReadOwner | QFile::ExeOwner);
  Export({{"D", "10001"}}, 3);
  // Restored before the checks, because a failing ASSERT leaves the test at once and the folder
  // would stay read-only.
  QFile::setPermissions(root_ + "/Kontakte/Kunden",
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  ASSERT_EQ(boxes_.size(), 1);
  EXPECT_TRUE(boxes_[0].startsWith("Fehler bei Kontakt \"D:10001\"\nStatus: "));
  EXPECT_EQ(Contacts(), QStringList{"Korn alt|10001||"});
}

TEST(ExportRunFiles, TheExchangeFileAndTheParts_of_Ort) {
  QTemporaryDir dir;
  const QString name = dir.path() + "/wkoutlook.tmp";
  EXPECT_TRUE(ReadExchangeFile(name).empty());
  QFile f(name);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Covers a line without a tab, which is dropped, blanks around kind and account, which are
  // trimmed, and a last line without a line end, which still counts.
  f.write("D\t10001\r\nohne Tab\r\n K \t 70001 \r\nP\t7");
  // Closing flushes the buffered text, so the reader below sees the whole file.
  f.close();
  EXPECT_EQ(ReadExchangeFile(name),
            (std::vector<std::pair<QString, QString>>{{"D", "10001"}, {"K", "70001"}, {"P", "7"}}));

  struct Case {
    const char* value;
    const char* region;
    const char* postcode;
    const char* town;
  };
  // Only "80331 München" splits into postcode and town, with an empty region. "D-80331 München"
  // gives the region "D" but stays whole for the other two, and "12345" with no town after it goes
  // whole into all three.
  const Case cases[] = {{"80331 München", "", "80331", "München"},
                        {"München", "München", "München", "München"},
                        {"D-80331 München", "D", "D-80331 München", "D-80331 München"},
                        {"12345", "12345", "12345", "12345"},
                        {"", "", "", ""}};
  for (const Case& c : cases) {
    const QString v = QString::fromUtf8(c.value);
    EXPECT_EQ(OrtPartFor(QString::fromUtf8("Regiongeschäftlich"), v), QString::fromUtf8(c.region));
    EXPECT_EQ(OrtPartFor("Regionprivat", v), QString::fromUtf8(c.region));
    EXPECT_EQ(OrtPartFor(QString::fromUtf8("Postleitzahlgeschäftlich"), v),
              QString::fromUtf8(c.postcode));
    EXPECT_EQ(OrtPartFor("Ortprivat", v), QString::fromUtf8(c.town));
    // A target that is not one of the Ort parts gets the value unchanged.
    EXPECT_EQ(OrtPartFor("Hobby", v), v);
  }
}

TEST_F(ExportRunTest, AnEmptyExchangeFileEndsTheRunWithoutData) {
  // An empty list is also what ReadExchangeFile returns for a missing file, so both cases end as
  // NoData, before anything is logged.
  EXPECT_EQ(Export({}), TRunEnd::NoData);
  EXPECT_TRUE(log_.isEmpty());
}

}  // namespace
