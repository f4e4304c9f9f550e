// The import run from a contact store into real address files: the work list, the filters, the
// account numbering and ranges, the decisions, merge and the "e" record, parts of a contact value,
// the fields a new address gets, and the records an overwrite must not touch.
#include <gtest/gtest.h>

#include "ExchangeFixture.h"
#include "common/core/LibHelpers.h"
#include "outlook/core/ImportRun.h"

namespace {

using namespace outlook;
using outlook_test::kFolder;

// Fixture for whole runs against real address files: two cards, a five-entry mapping and a run
// whose callbacks write into the lists the tests read. A test sets its options on the run that
// NewRun() returns, calls Import(), and then reads the records back with Text(), ExtendedText()
// and Count().
class ImportRunTest : public outlook_test::ExchangeTest {
 protected:
  void SetUp() override {
    ExchangeTest::SetUp();
    outlook_->SkipPrivate = false;  // page 5's choice; the run's own filter is tested here
    // "Straßegeschäftlich:2" takes the second line of the street, so "Hof 3\nMarktplatz 1" gives
    // "Marktplatz 1". A "+" joins two contact fields with a blank, so the city field becomes
    // "80331 München".
    mapping_.Items = {{"DEB", "Bezeichn", "AngezeigterName"},
                      {"DEB", "Strasse", QString::fromUtf8("Straßegeschäftlich:2")},
                      {"DEB", "Ort", QString::fromUtf8("Postleitzahlgeschäftlich+Ortgeschäftlich")},
                      {"DEB", "Telefon", QString::fromUtf8("Telefongeschäftlich")},
                      {"DEB", "EMail", "EMailAdresse"}};
    // This card has no phone number although the mapping has a phone entry. The overwrite and
    // merge tests depend on that gap, because the two differ in what they do with an empty value.
    Card("a.vcf", "Anna Alt", "10001",
         "ADR;TYPE=WORK:;;Hof 3\\nMarktplatz "
         "1;München;;80331;\r\nEMAIL;TYPE=INTERNET:anna@alt.de\r\n"
         "CATEGORIES:Kunde,Wichtig\r\n");
    Card("b.vcf", "Bernd Bau", "10002", "CLASS:PRIVATE\r\nCATEGORIES:Privat\r\n");
  }

  // Replaces run_, so options set on an earlier run are gone and must be set again on the
  // reference returned.
  TImportRun& NewRun() {
    TImportServices services;
    services.Log = [this](const QString& text) { log_ << text; };
    services.MessageBox = [this](const QString& text) { boxes_ << text; };
    // Both kinds of box write into boxes_, so an empty boxes_ means neither came up. The error box
    // answers false each time.
    services.ErrorBox = [this](const QString& text) {
      boxes_ << text;
      return false;
    };
    // The suffix " +" records the flag that comes with the question, so one expected string checks
    // both the text and the flag.
    services.AskExisting = [this](const QString& line, bool next) {
      asked_ << line + (next ? " +" : "");
      return answer_;
    };
    run_ = std::make_unique<TImportRun>(*outlook_, *dm_, mapping_, services);
    // A test that assigns a whole Numbering replaces this setting as well.
    run_->Numbering.AccountField = "KundenNr.";
    // A fixed day keeps the creation date predictable: it is stored as "04.03.26".
    run_->Today = [] { return QDate(2026, 3, 4); };
    return *run_;
  }
  // A work line is a folder, a tab and an item, with "*" for the whole folder. A run that exists
  // is used again with its options, and a new one is made only when there is none.
  TRunEnd Import(const QStringList& lines = {QString(kFolder) + "\t*"}) {
    if (!run_) NewRun();
    return run_->Run(lines);
  }
  // Reads one field of the address with this kind and account. "<fehlt>" tells a missing record
  // from a field that is merely empty. The view stays on the index KZ_Konto afterwards.
  QString Text(const char* view, const char* kind, const char* account, const char* field) {
    TBTRVTable& t = *dm_->View(view);
    t.SetIndexName("KZ_Konto");
    if (!t.FindKey({std::string(kind), std::string(account), int64_t{0}})) return "<fehlt>";
    return libframe::FieldText(&t, field);
  }
  // The extended address list can hold several records for one account, so the kind is needed to
  // pick one: "e" is the record the import writes, while others such as "A" or "P" must survive
  // it.
  QString ExtendedText(const char* account, const char* kind, const char* field) {
    TBTRVTable& t = *dm_->View("ADRL");
    if (!t.Locate("Konto;KZ", {std::string(account), std::string(kind)}, {})) return "<fehlt>";
    return libframe::FieldText(&t, field);
  }
  // Moves the view's cursor and leaves it at the end, so a caller must position again before
  // reading a record.
  int Count(const char* view) {
    TBTRVTable& t = *dm_->View(view);
    int n = 0;
    for (t.First(); !t.Eof(); t.Next()) ++n;
    return n;
  }

  TMappingList mapping_;
  std::unique_ptr<TImportRun> run_;
  // The reply AskExisting gives to each question; tests that expect a question set it before the
  // run.
  TExistingAnswer answer_;
};

// No mapping entry names Mwst or Anlage, so their values come from the run itself. The mapped
// values are expected twice, in the customer record and in the "e" record.
TEST_F(ImportRunTest, NewCustomersGetTheMappedValuesTheirERecordVatKeyAndCreationDate) {
  EXPECT_EQ(Import(), TRunEnd::Done);
  EXPECT_TRUE(boxes_.isEmpty()) << boxes_.join('\n').toStdString();
  EXPECT_EQ(Text("DEB", "D", "10001", "Bezeichn"), "Anna Alt");
  EXPECT_EQ(Text("DEB", "D", "10001", "Strasse"), "Marktplatz 1");  // the second line
  EXPECT_EQ(Text("DEB", "D", "10001", "Ort"), QString::fromUtf8("80331 München"));
  EXPECT_EQ(Text("DEB", "D", "10001", "EMail"), "anna@alt.de");
  EXPECT_EQ(Text("DEB", "D", "10001", "Mwst"), "1");
  EXPECT_EQ(Text("DEB", "D", "10001", "Anlage"), "04.03.26");
  EXPECT_EQ(ExtendedText("10001", "e", "Email"), "anna@alt.de");
  EXPECT_EQ(ExtendedText("10001", "e", "Strasse"), "Marktplatz 1");
  EXPECT_EQ(Text("DEB", "D", "10002", "Bezeichn"), "Bernd Bau");
  EXPECT_TRUE(log_.contains("- Konto :10001 wird angelegt!"));
}

TEST_F(ImportRunTest, AWholeFolderLineTakesTheItemsTheFolderHoldsWhenTheRunStarts) {
  // The line is built before the third card exists, yet three customers are expected, so "*" is
  // resolved when the run starts. The entry without a tab adds nothing and does not stop the run.
  const QStringList chosen = {QString(kFolder) + "\t*", "ohne Tab"};
  Card("c.vcf", "Clara Dach", "10003");  // added after the choice
  EXPECT_EQ(Import(chosen), TRunEnd::Done);
  EXPECT_EQ(Count("DEB"), 3);
  // An item that cannot be found is logged and the run still ends as Done. Only the empty work
  // list below gives NoData.
  EXPECT_EQ(Import({QString(kFolder) + "\tgibtsnicht"}), TRunEnd::Done);
  EXPECT_EQ(log_.last(), "Fehler: Kontakt mit OutlookID gibtsnicht existiert nicht!");
  EXPECT_EQ(Import({}), TRunEnd::NoData);
}

TEST_F(ImportRunTest, TheKindAndCategoryFiltersPassContactsOver) {
  struct Case {
    const char* label;
    TPrivateFilter kinds;
    TCategoryFilter categories;
    QStringList imported;
  };
  // The category filter's members are, in order: switched on, reversed, all names required, chosen
  // names. Reversing {"wichtig"} passes over 10001, which has that category, and imports 10002,
  // which has only "Privat".
  const Case cases[] = {
      {"all", pfAll, {}, {"10001", "10002"}},
      {"only private", pfOnlyPrivate, {}, {"10002"}},
      {"no private", pfNoPrivate, {}, {"10001"}},
      {"category", pfAll, {true, false, false, {"wichtig"}}, {"10001"}},
      {"not the category", pfAll, {true, true, false, {"wichtig"}}, {"10002"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Customers of the previous case must go, or the next import would meet them as existing
    // addresses. Going to the first record before each Delete empties the view without relying on
    // where the cursor stands after a deletion.
    TBTRVTable& deb = *dm_->View("DEB");
    while ((deb.First(), !deb.Eof())) deb.Delete();
    NewRun().PrivateFilter = c.kinds;
    run_->Categories = c.categories;
    log_.clear();
    Import();
    QStringList imported;
    for (deb.First(); !deb.Eof(); deb.Next()) imported << libframe::FieldText(&deb, "Konto");
    // Sorted so that the comparison does not depend on the view's current index.
    imported.sort();
    EXPECT_EQ(imported, c.imported);
    // Of the two contacts, each one not imported must leave exactly one such line: one imported
    // means one line, both imported means none.
    EXPECT_EQ(log_.count("- Kontakt wird nicht importiert"), 2 - c.imported.size());
  }
}

// Names are separated by ";" and compared without regard to case or the blank after the separator.
// With "all" set each chosen name must be present, otherwise one is enough, and a contact without
// categories matches nothing.
TEST(ImportRunRules, CategoriesMatch) {
  struct Case {
    const char* categories;
    QStringList chosen;
    bool all;
    bool match;
  };
  const Case cases[] = {
      {"Kunde; Wichtig", {"wichtig"}, false, true},
      {"Kunde; Wichtig", {"wichtig"}, true, false},
      {"Kunde; Wichtig", {"WICHTIG", "kunde"}, true, true},
      {"Kunde", {"Kunde", "Wichtig"}, true, false},
      {"Kunde", {"Lieferant"}, false, false},
      {"", {"Kunde"}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.categories);
    EXPECT_EQ(CategoriesMatch(c.categories, {true, false, c.all, c.chosen}), c.match);
  }
  // A filter that is switched off also answers false, although the name is there. False alone
  // therefore does not mean that a contact is left out.
  EXPECT_FALSE(CategoriesMatch("Kunde", {false, false, false, {"Kunde"}}));
}

TEST(ImportRunRules, NumbersPartsAndRanges) {
  // The width is a minimum: 70000 gets a leading zero at width 6, but keeps its five digits at
  // width 3 and is not cut.
  EXPECT_EQ(PadNumber(70000, 6), "070000");
  EXPECT_EQ(PadNumber(70000, 3), "70000");
  // Blanks around "+" are dropped, while the line number ":1" stays with its field for a later
  // step.
  EXPECT_EQ(SplitOutlookFields("Postleitzahlgeschäftlich + Ortgeschäftlich:1"),
            (QStringList{"Postleitzahlgeschäftlich", "Ortgeschäftlich:1"}));
  struct Case {
    const char* kind;
    const char* account;
    bool in;
  };
  // Both ends of a range belong to it: 10000 and 69999 are customers, and 69999 is no supplier.
  // Blanks around a number are ignored, but "1000x" is not a number and so lies in no range.
  const Case cases[] = {{"P", "2", true},     {"P", "10000", false}, {"D", "5", false},
                        {"D", "10000", true}, {"D", "69999", true},  {"K", "69999", false},
                        {"K", "99999", true}, {"D", "1000x", false}, {"P", " 7 ", true}};
  for (const Case& c : cases) EXPECT_EQ(AccountInRange(c.kind, c.account), c.in) << c.account;
}

TEST_F(ImportRunTest, SelfNumberingCountsFromTheStartAndStopsPastTheMaximum) {
  Card("c.vcf", "Clara Dach", "");
  for (TXMLRecord& r : mapping_.Items) r.Ftbl = "KRE";
  // Width 6, start 70000, step 5, and a maximum of 0 that sets no limit. The first contact gets
  // "070000" and the second "070005"; the numbers on the cards are not used.
  NewRun().Numbering = {true, "K", 6, 70000, 5, 0, {}, {}, {}};
  Import();
  EXPECT_TRUE(boxes_.isEmpty()) << boxes_.join('\n').toStdString() << log_.join('\n').toStdString();
  EXPECT_EQ(Text("KRE", "K", "070000", "Bezeichn"), "Anna Alt");
  EXPECT_EQ(Text("KRE", "K", "070005", "Bezeichn"), "Bernd Bau");

  TBTRVTable& kre = *dm_->View("KRE");
  while ((kre.First(), !kre.Eof())) kre.Delete();
  log_.clear();
  // The first contact takes 70000. The next number is 70005, past the maximum of 70004, so the run
  // stops there and the one supplier already written stays.
  NewRun().Numbering = {true, "K", 3, 70000, 5, 70004, {}, {}, {}};
  EXPECT_EQ(Import(), TRunEnd::Cancelled);
  EXPECT_EQ(Count("KRE"), 1);
  EXPECT_TRUE(log_.contains(
      QString::fromUtf8("- Fehler: Maximum für Feld \"Konto\" (70005) überschritten")));
}

TEST_F(ImportRunTest, AnAccountOutsideItsRangeStopsTheRunWithTheMessage) {
  // 5 is a staff number and customers start at 10000. The card of 10002 would be valid, but the
  // run stops at the first bad account, so no customer is written.
  Card("a.vcf", "Anna Alt", "5");
  EXPECT_EQ(Import(), TRunEnd::Cancelled);
  EXPECT_EQ(Count("DEB"), 0);
  ASSERT_EQ(boxes_.size(), 1);
  EXPECT_TRUE(boxes_[0].startsWith(QString::fromUtf8("DIE ÜBERNAHME WIR ABGEBROCHEN!\r\r")));
  EXPECT_TRUE(
      log_.contains("- zugelassene Nummerkreise \"Personal 1..9999, Kunde 10000..69999, Lieferant "
                    "70000..99999\""));

  // An empty account has its own message, not the one about ranges.
  Card("leer.vcf", "", "");
  boxes_.clear();
  NewRun();
  Import({QString(kFolder) + "\tleer.vcf"});
  EXPECT_EQ(boxes_, QStringList{QString::fromUtf8("Ungültiger Wert für das Feld \"Konto\"!")});
}

// Entries 1 to 5 stand for cancel, ignore, overwrite, merge and next number, and 0 asks. The phone
// tells overwrite from merge: the card has none, so overwrite empties the field and merge keeps
// "0851 1". A question answered with edNone ends as an overwrite.
TEST_F(ImportRunTest, TheDecisionsForAnAddressThatExists) {
  struct Case {
    const char* label;
    int entry;
    int pressed;
    const char* name;   // Bezeichn of 10001 afterwards
    const char* phone;  // Telefon of 10001 afterwards (the card has none)
    const char* next;   // Bezeichn of 10006 (the next number)
    TRunEnd end;
  };
  const Case cases[] = {
      {"ignore", 2, 0, "Alt GmbH", "0851 1", "<fehlt>", TRunEnd::Done},
      {"overwrite", 3, 0, "Anna Alt", "", "<fehlt>", TRunEnd::Done},
      {"merge", 4, 0, "Anna Alt", "0851 1", "<fehlt>", TRunEnd::Done},
      {"next number", 5, 0, "Alt GmbH", "0851 1", "Anna Alt", TRunEnd::Done},
      {"cancel", 1, 0, "Alt GmbH", "0851 1", "<fehlt>", TRunEnd::Cancelled},
      {"asked: overwrite", 0, edOverwrite, "Anna Alt", "", "<fehlt>", TRunEnd::Done},
      {"asked: next number", 0, edNextNumber, "Alt GmbH", "0851 1", "Anna Alt", TRunEnd::Done},
      {"asked: none", 0, edNone, "Anna Alt", "", "<fehlt>", TRunEnd::Done},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TBTRVTable& deb = *dm_->View("DEB");
    while ((deb.First(), !deb.Eof())) deb.Delete();
    Address("DEB", "D", "10001", {{"Bezeichn", "Alt GmbH"}, {"Telefon", "0851 1"}});
    asked_.clear();
    answer_ = {c.pressed, false};
    NewRun().ExistingEntry = c.entry;
    // Numbering starts at 10001, which the old address holds, so the conflict is certain. With
    // step 5 the next number is 10006.
    run_->Numbering = {true, "D", 0, 10001, 5, 0, {}, {}, {}};
    EXPECT_EQ(Import({QString(kFolder) + "\ta.vcf"}), c.end);
    EXPECT_EQ(Text("DEB", "D", "10001", "Bezeichn"), c.name);
    EXPECT_EQ(Text("DEB", "D", "10001", "Telefon"), c.phone);
    EXPECT_EQ(Text("DEB", "D", "10006", "Bezeichn"), c.next);
    // Only entry 0 may ask; for the fixed decisions a question would be an error.
    EXPECT_EQ(asked_, c.entry == 0 ? QStringList{"D - 10001 (Anna Alt) +"} : QStringList{});
  }
}

TEST_F(ImportRunTest, ARememberedAnswerIsStoredInThePageEntry) {
  Address("DEB", "D", "10001", {{"Bezeichn", "Alt"}});
  Address("DEB", "D", "10002", {{"Bezeichn", "Alt"}});
  // The second member asks the run to remember the answer. It is stored as entry 4, so 10002 is
  // merged without a second question.
  answer_ = {edMerge, true};
  NewRun();
  Import();
  EXPECT_EQ(asked_.size(), 1);
  EXPECT_EQ(run_->ExistingEntry, 4);
  EXPECT_EQ(Text("DEB", "D", "10002", "Bezeichn"), "Bernd Bau");
}

TEST_F(ImportRunTest, MergeWithAnEmptyValueKeepsTheAddressFieldAndClearsTheERecordField) {
  Address("DEB", "D", "10001", {{"Bezeichn", "Alt"}, {"Telefon", "0851 1"}});
  Extended("10001", "e", "alt@alt.de");
  // Same account as the "e" record but another kind; the merge must tell the two apart.
  Extended("10001", "A", "bleibt@alt.de");
  {
    TBTRVTable& t = *dm_->View("ADRL");
    ASSERT_TRUE(t.Locate("Konto;KZ", {std::string("10001"), std::string("e")}, {}));
    t.Edit();
    t.FieldByName("Telefon")->SetAsString("0851 9");
    t.Post();
  }
  NewRun().ExistingEntry = 4;
  mapping_.Items[3] = {"DEB", "Telefon", "Telefongeschäftlich"};
  Import({QString(kFolder) + "\ta.vcf"});
  EXPECT_EQ(Text("DEB", "D", "10001", "Telefon"), "0851 1");
  // The customer keeps its phone, but the "e" record follows the contact, so "0851 9" is emptied
  // there.
  EXPECT_EQ(ExtendedText("10001", "e", "Telefon"), "");
  EXPECT_EQ(ExtendedText("10001", "e", "Email"), "anna@alt.de");
  EXPECT_EQ(ExtendedText("10001", "A", "Email"), "bleibt@alt.de");
  // Still the two records from the start: the "e" record was changed in place and not added a
  // second time.
  EXPECT_EQ(Count("ADRL"), 2);
}

TEST_F(ImportRunTest, AStaffOverwriteKeepsTheProjectRecordOfTheSameNumber) {
  for (TXMLRecord& r : mapping_.Items) r.Ftbl = "PER";
  mapping_.Items.back().Fflg = "E-Mail";
  mapping_.Items.push_back({"DEB", "Bezeichn", "Firma"});  // another table: passed over
  Address("PER", "P", "7", {{"Bezeichn", "Paul Alt"}, {"MArt", "M"}});
  // A project's extended record has the same number and the kind "P", just like the staff member's
  // key. An overwrite that cleared records by account and kind would delete it.
  Extended("7", "P", "projekt@bau.de");
  Card("a.vcf", "Paul Neu", "7");
  Card("b.vcf", "Bernd Bau", "8", "CLASS:PRIVATE\r\n");
  NewRun().ExistingEntry = 3;
  // The cards' numbers 7 and 8 are valid only for staff, so the kind must be "P" here.
  run_->Numbering.AccountKind = "P";
  Import();
  EXPECT_TRUE(boxes_.isEmpty()) << boxes_.join('\n').toStdString() << log_.join('\n').toStdString();
  EXPECT_EQ(Text("PER", "P", "7", "Bezeichn"), "Paul Neu");
  // No mapping entry sets MArt, so a new staff record gets "M" from the run.
  EXPECT_EQ(Text("PER", "P", "8", "MArt"), "M");
  EXPECT_EQ(ExtendedText("7", "P", "Email"), "projekt@bau.de");
  EXPECT_EQ(Count("DEB"), 0);
  EXPECT_TRUE(log_.contains(
      QString::fromUtf8("- Feld DEB.Bezeichn gehört nicht zur Kontaktart und wird übergangen")));
}

TEST_F(ImportRunTest, AnOverwriteWhoseUpdateIsRefusedLeavesTheOldAddressWhole) {
  Address("DEB", "D", "10001", {{"Bezeichn", "Alt GmbH"}, {"Telefon", "0851 1"}});
  NewRun().ExistingEntry = 3;
  {
    constexpr uint16_t kUpdate = 3;
    // Another program holds the record's lock.
    controll_test::EngineTap tap([](uint16_t operation, const char*) -> std::optional<int16_t> {
      if (operation == kUpdate) return int16_t(84);
      return std::nullopt;
    });
    Import({QString(kFolder) + "\ta.vcf"});
  }
  ASSERT_EQ(boxes_.size(), 1);
  EXPECT_TRUE(boxes_[0].startsWith("Fehler bei Kontakt \"Anna Alt\"\nStatus: "));
  // The braces above have ended the tap, so these checks read through the undisturbed engine. The
  // old values, the missing "e" record and the single customer show that nothing of the failed
  // overwrite stayed behind.
  EXPECT_EQ(Text("DEB", "D", "10001", "Bezeichn"), "Alt GmbH");
  EXPECT_EQ(Text("DEB", "D", "10001", "Telefon"), "0851 1");
  EXPECT_EQ(ExtendedText("10001", "e", "Email"), "<fehlt>");
  EXPECT_EQ(Count("DEB"), 1);
}

TEST_F(ImportRunTest, QuestionsAndEventsComeOnceWhatWasImportedBeforeIsCommitted) {
  Address("DEB", "D", "10002", {{"Bezeichn", "Bau alt"}});
  constexpr uint16_t kBegin = 19, kEnd = 20;
  bool open = false;  // a transaction runs
  controll_test::EngineTap tap([&](uint16_t operation, const char*) -> std::optional<int16_t> {
    // A begin can carry a lock bias in the thousands, such as 1019, and the remainder 19 still
    // identifies it.
    if (operation % 1000 == kBegin) open = true;
    if (operation == kEnd) open = false;
    return std::nullopt;
  });
  QList<bool> openWhenAsked, openForEvents;
  TImportServices services;
  services.AskExisting = [&](const QString&, bool) {
    openWhenAsked << open;
    return TExistingAnswer{edIgnore, false};
  };
  services.ProcessMessages = [&] { openForEvents << open; };
  // Built by hand because these services differ from NewRun()'s. Import() finds run_ set and keeps
  // it.
  run_ = std::make_unique<TImportRun>(*outlook_, *dm_, mapping_, services);
  run_->Numbering.AccountField = "KundenNr.";
  // With no waiting time, events are handled once for each of the two contacts, which gives the
  // two entries checked below.
  run_->MsBetweenEvents = 0;
  EXPECT_EQ(Import(), TRunEnd::Done);
  // A question can stay open for as long as the user likes, so no transaction may be running then;
  // its locks would hold up other programs.
  EXPECT_EQ(openWhenAsked, QList<bool>{false});
  EXPECT_EQ(openForEvents, QList<bool>({false, false}));
  EXPECT_FALSE(open);
  EXPECT_EQ(Text("DEB", "D", "10001", "Bezeichn"), "Anna Alt");
}

TEST_F(ImportRunTest, ACommitTheEngineRefusesEndsTheRunWithItsStatus) {
  constexpr uint16_t kEnd = 20;
  controll_test::EngineTap tap([](uint16_t operation, const char*) -> std::optional<int16_t> {
    if (operation == kEnd) return int16_t(2);
    return std::nullopt;
  });
  // The records were written without error and only the commit is refused, so the run must not end
  // as Done. The engine's status 2 has to reach the message.
  EXPECT_EQ(Import(), TRunEnd::Failed);
  EXPECT_EQ(boxes_, QStringList{"Die Adressen konnten nicht gespeichert werden (Status 2)."});
}

}  // namespace
