// The service take-over joined to the run ("Leistungs-/Setübernahme"): hand-written files through
// the real run into the services catalogue: prices per unit, an existing service's wage share,
// working time, change records without texts, long texts of D records, a refused write, and the
// sets of a file turned into a parts list by the end step.
#include <gtest/gtest.h>

#include <QFile>
#include <memory>
#include <string>

#include "FieldNumbers.h"
#include "TableIds.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "import/core/datanorm/DatanormArticleHandler.h"
#include "import/core/datanorm/DatanormNumbers.h"
#include "import/core/datanorm/DatanormSets.h"
#include "import/tests/core/DatanormRunFixture.h"

namespace {

// Answers Yes to every question and drops plain messages. Notices pile up over all runs until a
// test clears them, so one check for an empty list at the end covers all runs before it.
struct QuietHost : dnorm::TDatanormRunHost {
  QStringList asked, notices;
  QString file;
  int noticeWindows = 0;
  bool Ask(MessageKind, const QString& text) override {
    asked << text;
    return true;
  }
  void Show(MessageKind, const QString&) override {}
  bool ChooseSupplier() override { return false; }
  QString ChooseFile(const QString&) override { return file; }
  void ShowPresets(bool) override {}
  void EnableButtons(bool) override {}
  void ShowGroupPage(QChar) override {}
  void ShowNotices(const QString&, const QStringList& lines) override {
    ++noticeWindows;
    notices << lines;
  }
};

// Runs files with the real service handler on real tables; the results are read back from the
// tables and not from a log of calls.
class DatanormServicesTest : public datanorm_test::DatanormRunFiles {
 protected:
  void SetUp() override {
    DatanormRunFiles::SetUp();
    lei_ = Open(kTableService, "LEI_Table");
    lma_ = Open(kTableServiceParts, "LMA_Table");
    set_ = Open(kTableSet, "SET_Table");
    settings_.firm = datanorm_test::PrepareFirm(controll_);
    // A round wage makes the expected amounts easy to follow: 30 minutes at 48 an hour are 24. It
    // is set before the handler factory is built from these settings.
    settings_.firm.hourlyWage = 48;
    MakeRun(host_);
    run_->Files.lei = lei_.get();
    run_->Files.lma = lma_.get();
    run_->Files.set = set_.get();
    run_->Options.CBMatLei = true;
    run_->ServiceHandlerFactory = dnorm::ServiceHandlerFactory(settings_, *messages_);
  }
  // The run holds plain pointers to the three tables, so it has to go before they do.
  void TearDown() override {
    run_.reset();
    lei_.reset();
    lma_.reset();
    set_.reset();
    DatanormRunFiles::TearDown();
  }

  // Resets ended_ itself, so a test can call it repeatedly. The options and the contents of the
  // tables carry over from one call to the next.
  bool Run(const QByteArray& lines) {
    host_.file = WriteLines(lines);
    ended_ = 0;
    run_->SBUebernahmeClick();
    return WaitForEnd();
  }

  // Stores a service whose texts differ from those in the files, so a kept field can be told from
  // an overwritten one. Netto2 is not set and reads as 0 after Clear.
  void Service(const char* number, double netto1) {
    lei_->Clear();
    lei_->SetFieldValue("L_Konto", std::string(number));
    lei_->SetFieldValue("Bezeichn", std::string("Alt"));
    lei_->SetFieldValue("Bez2", std::string("Zwei"));
    lei_->SetFieldValue("Einheit", std::string("h"));
    lei_->SetFieldValue("Netto1", netto1);
    ASSERT_EQ(lei_->Insert(), 0);
  }
  // Leaves lei_ on the record found: T and N read from it and a following Delete removes it. After
  // a run it has to be called again to see what the run wrote. Any non-zero status counts as not
  // found.
  bool Read(const char* number) {
    lei_->SetIndexNumber(0);
    lei_->Clear();
    lei_->SetFieldValue("L_Konto", std::string(number));
    return lei_->GetEqual() == 0;
  }
  std::string T(const char* field) {
    return QString::fromStdString(lei_->FieldText(field)).trimmed().toStdString();
  }
  double N(const char* field) { return controll::NumberOf(*lei_, field); }
  // Collects the long text of a service from all its records in index order. Only kind "S" counts,
  // so a material's text under the same number is passed over. Blank lines are dropped, so the
  // result does not show where they stood.
  QStringList LongText(const std::string& number) {
    QStringList lines;
    ltx_->SetIndexNumber(0);
    for (int16_t s = ltx_->GetFirst(); s == 0; s = ltx_->GetNext()) {
      if (ltx_->FieldText("Pos_konto") != number || ltx_->FieldText("kennung") != "S") continue;
      for (int i = 1; i <= 11; ++i) {
        const QString line =
            QString::fromStdString(ltx_->FieldText("Line" + std::to_string(i))).trimmed();
        if (!line.isEmpty()) lines << line;
      }
    }
    return lines;
  }

  QuietHost host_;
  dnorm::DatanormMaterialSettings settings_;
  std::unique_ptr<TVAccess> lei_, lma_, set_;
};

TEST_F(DatanormServicesTest, NewServicesTakeThePricePerUnitAndKeepTheirOtherShares) {
  struct Case {
    const char* name;
    // The existing service keeps its Netto1 of 5 and gets the new Netto2, so EP is 5 + 1.2345 =
    // 6.2345. For the new one EP is Netto2 alone.
    double storedNetto1;  // < 0: no service stored
    double netto1, ep;
  };
  const std::vector<Case> cases = {
      {"new", -1, 0, 1.2345},
      {"existing", 5, 5, 6.2345},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (Read("L1")) {
      ASSERT_EQ(lei_->Delete(), 0);
    }
    if (c.storedNetto1 >= 0) Service("L1", c.storedNetto1);
    // 123.45 for 100 units.
    ASSERT_TRUE(Run("A;N;L1;00;Kabelmontage;je Meter;1;2;m;12345;;101;\r\n"));
    ASSERT_TRUE(Read("L1"));
    // As a 6-byte real holds them.
    EXPECT_NEAR(N("Netto2"), 1.2345, 1e-9);
    EXPECT_DOUBLE_EQ(N("Netto1"), c.netto1);
    EXPECT_NEAR(N("EP"), c.ep, 1e-9);
    EXPECT_EQ(T("Key"), "Kabelmontage");
    EXPECT_EQ(T("Bezeichn"), "Kabelmontage");
    EXPECT_EQ(T("Bez2"), "je Meter");
    EXPECT_EQ(T("Einheit"), "m");
    EXPECT_EQ(T("Gruppe"), "101");
    EXPECT_TRUE(host_.notices.isEmpty()) << host_.notices.join('\n').toStdString();
  }
  // Nothing reaches the materials.
  mat_->SetIndexNumber(0);
  // A non-zero status on the first read means that the materials table is empty.
  EXPECT_NE(mat_->GetFirst(), 0);
}

TEST_F(DatanormServicesTest, WorkingTimeOfACRecord) {
  run_->Options.CBZeit = true;
  ASSERT_TRUE(
      Run("A;N;L3;00;Montage;;1;0;St;1000;;101;\r\n"
          "C;N;ARBEIT-1;L3;;2;300\r\n"));
  ASSERT_TRUE(Read("L3"));
  EXPECT_DOUBLE_EQ(N("Zeit1"), 30);
  // 30 minutes at 48 an hour give 24. The price field 1000 gives 10, and together they make the EP
  // of 34.
  EXPECT_DOUBLE_EQ(N("Netto1"), 30 * 48 / 60.0);
  EXPECT_DOUBLE_EQ(N("Netto2"), 10);
  EXPECT_DOUBLE_EQ(N("EP"), 34);
}

TEST_F(DatanormServicesTest, ChangeRecordsChangeOnlyWhatTheyCarry) {
  struct Case {
    const char* name;
    QByteArray line;
    std::string bezeichn, bez2, einheit;
  };
  const std::vector<Case> cases = {
      {"empty texts", "A;A;L4;00;;;1;0;;999;;101;\r\n", "Alt", "Zwei", "h"},
      {"new texts", "A;A;L4;00;Neu;Auch neu;1;0;m;999;;101;\r\n", "Neu", "Auch neu", "m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The service is stored afresh for each case; otherwise the second case would start from what
    // the first one left.
    if (Read("L4")) {
      ASSERT_EQ(lei_->Delete(), 0);
    }
    Service("L4", 7);
    ASSERT_TRUE(Run(c.line));
    ASSERT_TRUE(Read("L4"));
    EXPECT_EQ(T("Bezeichn"), c.bezeichn);
    EXPECT_EQ(T("Bez2"), c.bez2);
    EXPECT_EQ(T("Einheit"), c.einheit);
    // Prices of an existing service are not changed by a change record.
    EXPECT_DOUBLE_EQ(N("Netto1"), 7);
    EXPECT_DOUBLE_EQ(N("Netto2"), 0);
  }
}

TEST_F(DatanormServicesTest, DRecordsOfAServiceWithALongText) {
  Service("L5", 0);
  // The record has room for two text lines, and the second is empty here. LongText drops blank
  // lines, so one entry is expected.
  ASSERT_TRUE(Run("D;N;L5;00;F;;Alte Zeile;00;F;;\r\n"));
  EXPECT_EQ(LongText("L5"), QStringList{"Alte Zeile"});
  // A new-article D record adds nothing to a stored text; a change record rebuilds it.
  ASSERT_TRUE(Run("D;N;L5;00;F;;Neue Zeile;00;F;;\r\n"));
  EXPECT_EQ(LongText("L5"), QStringList{"Alte Zeile"});
  ASSERT_TRUE(Run("D;A;L5;00;F;;Neue Zeile;00;F;;Zweite\r\n"));
  EXPECT_EQ(LongText("L5"), (QStringList{"Neue Zeile", "Zweite"}));
  // A deleting D record takes the service's text; a material's of the same number stays.
  ltx_->Clear();
  ltx_->SetFieldValue("kennung", std::string("M"));
  ltx_->SetFieldValue("Pos_konto", std::string("L5"));
  ltx_->SetFieldValue("Naechst", int64_t(1));
  ltx_->SetFieldValue("Line1", std::string("Material"));
  ASSERT_EQ(ltx_->Insert(), 0);
  ASSERT_TRUE(Run("D;L;L5;00;F;;;00;F;;\r\n"));
  EXPECT_TRUE(LongText("L5").isEmpty());
  // The deletion took all records of the service, so the first record left in the table must be
  // the material's.
  ltx_->SetIndexNumber(0);
  ASSERT_EQ(ltx_->GetFirst(), 0);
  EXPECT_EQ(ltx_->FieldText("kennung"), "M");
  EXPECT_TRUE(host_.notices.isEmpty()) << host_.notices.join('\n').toStdString();
}

TEST_F(DatanormServicesTest, ARefusedWriteIsNamed) {
  {
    // Lives in this inner block only, so the Read below is answered by the engine itself and shows
    // that no service was stored.
    controll_test::EngineTap tap([](uint16_t operation, const char*) {
      return operation == btrieve::op::kInsert ? std::optional<int16_t>(btrieve::status::kDiskFull)
                                               : std::nullopt;
    });
    ASSERT_TRUE(Run("A;N;L6;00;Montage;;1;0;St;1000;;101;\r\n"));
  }
  EXPECT_EQ(host_.notices, QStringList{"Artikel L6 (LEI) konnte nicht gespeichert werden (Status " +
                                       QString::number(btrieve::status::kDiskFull) + ")."});
  EXPECT_FALSE(Read("L6"));
}

TEST_F(DatanormServicesTest, TheSetsOfAFileBecomeAPartsListAtTheEnd) {
  run_->Options.CBSet = true;
  masterdata::TWKLMA_RWKServices services;
  // The set pass gets the price of a material through this function, here from the field Einkauf.
  services.MaterialPrice = [](TVAccess& m) { return controll::NumberOf(m, "Einkauf"); };
  run_->SetUebernahme = dnorm::SetPass(services);
  // The set's number S1 is stored as a material, just like its part M1. The set itself is looked
  // for as a service below, since Read searches the services table.
  for (const char* number : {"S1", "M1"}) {
    mat_->Clear();
    mat_->SetFieldValue("M_Konto", std::string(number));
    mat_->SetFieldValue("Bezeichn", std::string(number));
    mat_->SetFieldValue("Einkauf", 2.0);
    ASSERT_EQ(mat_->Insert(), 0);
  }
  const QByteArray file =
      "J;N;S1;00;1;;;1;M1;1500\r\n"
      "J;N;S1;00;1;;;2;M1;1000\r\n";
  // The same file runs twice to show that the second pass replaces the parts list: there are still
  // 2 parts, not 4, and Netto2 is still 3.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    host_.asked.clear();
    ASSERT_TRUE(Run(file));
    // The second run finds the first run's set records and empties the file on Yes.
    EXPECT_EQ(host_.asked, run == 0 ? QStringList{} : QStringList{dnorm::kSetDateiAngelegt});
    ASSERT_TRUE(Read("S1"));
    EXPECT_DOUBLE_EQ(N("Netto2"), 3);
    lma_->SetIndexNumber(0);
    int parts = 0;
    for (int16_t s = lma_->GetFirst(); s == 0; s = lma_->GetNext()) ++parts;
    EXPECT_EQ(parts, 2);
  }
  EXPECT_FALSE(run_->InArbeit());
  EXPECT_TRUE(host_.notices.isEmpty()) << host_.notices.join('\n').toStdString();
}

TEST_F(DatanormServicesTest, ARenumberedServiceTakesItsPartsListAndTexts) {
  run_->Options.CBArtAendern = true;
  struct Case {
    const char* name;
    bool targetExists;
    QStringList notices;
  };
  const std::vector<Case> cases = {
      {"free number", false, {}},
      {"number taken", true, {dnorm::NumberChangeRefusal("L1", "L9")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Either number may be left from the case before: after the first case the service stands
    // under L9.
    for (const char* number : {"L1", "L9"})
      if (Read(number)) {
        ASSERT_EQ(lei_->Delete(), 0);
      }
    lma_->SetIndexNumber(0);
    while (lma_->GetFirst() == 0) ASSERT_EQ(lma_->Delete(), 0);
    // The Netto1 of 3 marks this service; L9 is stored with 0, so the later check shows whose
    // record is found.
    Service("L1", 3);
    if (c.targetExists) Service("L9", 0);
    for (int i = 1; i <= 2; ++i) {
      lma_->Clear();
      lma_->SetFieldValue("Kennung", std::string("S"));
      lma_->SetFieldValue("Pos_konto", std::string("L1"));
      lma_->SetFieldValue("Naechst", int64_t(i));
      lma_->SetFieldValue("Konto", "M" + std::to_string(i));
      lma_->SetFieldValue("ST_Art", std::string("M"));
      ASSERT_EQ(lma_->Insert(), 0);
    }
    host_.notices.clear();
    // The D line comes first so that L1 has a long text by the time the second line renumbers it.
    ASSERT_TRUE(
        Run("D;N;L1;00;F;;Text von L1;00;F;;\r\n"
            "A;X;L1;00;L9;;1;0;St;0;;101;\r\n"));
    EXPECT_EQ(host_.notices, c.notices);
    // If L9 is taken, the change is refused and service, text and parts all stay with L1.
    // Otherwise all three move to L9 and L1 is gone.
    const char* owner = c.targetExists ? "L1" : "L9";
    EXPECT_EQ(Read("L1"), c.targetExists);
    ASSERT_TRUE(Read(owner));
    EXPECT_DOUBLE_EQ(N("Netto1"), 3);
    EXPECT_EQ(LongText(owner), QStringList{"Text von L1"});
    int parts = 0;
    lma_->SetIndexNumber(0);
    for (int16_t s = lma_->GetFirst(); s == 0; s = lma_->GetNext()) {
      EXPECT_EQ(lma_->FieldText("Pos_konto"), owner);
      ++parts;
    }
    // The loop checks the owner of each part found; the count makes sure that none was lost or
    // doubled on the way.
    EXPECT_EQ(parts, 2);
    // The texts are emptied for the next case, because a new-article D record adds nothing to a
    // text that is already stored.
    ltx_->SetIndexNumber(0);
    while (ltx_->GetFirst() == 0) ASSERT_EQ(ltx_->Delete(), 0);
  }
}

}  // namespace
