// The document print run on a data directory made from the schemas: the project record and the
// kind it takes, the invoice number it draws, the project record it stores before each run, the
// checks that stop a print, and the report's BeforePrint on the default layouts, printed into PDF
// files.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ControllKeys.h"
#include "DataDirFixture.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "documents/core/DocPrintRun.h"
#include "projectdata/core/ChainWalker.h"
#include "report/core/DefaultLayouts.h"

namespace print {
namespace {

// One chain record of a project.
struct Rec {
  // Only kz has no default, so a test names just what matters to it: {'V'} is a record with empty
  // los and titel and a quantity of 1.
  char kz;
  const char* los = "";
  const char* titel = "";
  double menge = 1;
};

// A project head as the tests store it.
struct Project {
  std::string key;
  std::string rechnNr;
  int aufEbene = 1;
  bool statistik = false;
  bool vob = false;
};

// A project with an invoice number of its own (the number key admits no two alike).
Project Numbered(const std::string& key) {
  // The remaining members keep their defaults: level 1, no statistics mark, no VOB. Numbered("S1")
  // has the number "R-S1", so a print of it does not run into the check for a missing invoice
  // number.
  return {key, "R-" + key};
}

// Prepares the data files, the default layouts and a run that prints into a PDF. The fixture keeps
// views of its own on the project, position and firm tables, apart from those of the run. A test
// can therefore compare what the run holds in its buffer with what is really stored.
class DocPrintRunTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    // A failed ASSERT in the base class leaves only the base's SetUp, so this one has to check for
    // it before it builds on the data directory.
    if (HasFatalFailure()) return;
    layouts_ = Root() + QStringLiteral("layouts/");
    ASSERT_TRUE(WriteDefaultLayouts(layouts_).Ok());
    fkt_ = OpenView(kTableProject);
    pos_ = OpenView(kTablePosition);
    fir_ = OpenView(kTableFirm);
    ASSERT_TRUE(fkt_ && pos_ && fir_);
    // The firm file was just made with its default data; that message is no test's.
    messages_->Clear();
  }

  void TearDown() override {
    // The run and the three views all work through controll_, which comes from the base fixture.
    // They are released before the base takes its own part down.
    run_.reset();
    fkt_.reset();
    pos_.reset();
    fir_.reset();
    DataFilesTest::TearDown();
  }

  std::unique_ptr<TVAccess> OpenView(TableId table) {
    // A table that does not open gives a null pointer instead of a failure here, so the caller has
    // to assert on the result. The lock test also uses this to get a second, independent view on
    // the project table.
    auto view = std::make_unique<TVAccess>("T" + std::to_string(table));
    view->SetTableName(TControllTables::TableDef(table)->DdfTable);
    if (!controll_.OpenTable(table, *view)) return nullptr;
    return view;
  }

  bool ReadFirm() {
    // The lookup goes by FirNr 1 over index 0. On success the firm record is the current one of
    // fir_, which the Update in SetCounter and the FieldText in Counter depend on.
    fir_->Clear();
    fir_->SetFieldValue("FirNr", int64_t(1));
    fir_->SetIndexNumber(0);
    return fir_->GetEqual() == 0;
  }
  void SetCounter(const char* value) {
    ASSERT_TRUE(ReadFirm());
    fir_->SetFieldValue("RechnNr", std::string(value));
    ASSERT_EQ(fir_->Update(), 0);
  }
  std::string Counter() {
    // Reads the record again rather than trusting the buffer of fir_, because a run draws numbers
    // through a view of its own and the buffer would still show the old counter.
    EXPECT_TRUE(ReadFirm());
    return fir_->FieldText("RechnNr");
  }

  // Returns the record's physical position, which is how SetDocument, Stored and Chain address a
  // project. The key must be new for each project within a test. An empty RECHNNR may occur more
  // than once: several tests insert a row of projects without a number. RECHDATE is not set, so it
  // reads 0 until a print stores it.
  uint32_t AddProject(const Project& p) {
    fkt_->Clear();
    fkt_->SetFieldValue("KEY", p.key);
    fkt_->SetFieldValue("KENNZ", std::string("A"));
    fkt_->SetFieldValue("KONTO", std::string("10001"));
    fkt_->SetFieldValue("RECHNNR", p.rechnNr);
    fkt_->SetFieldValue("AUFEBENE", int64_t(p.aufEbene));
    fkt_->SetFieldValue("STATISTIK", p.statistik);
    fkt_->SetFieldValue("VOB_RECHN", p.vob);
    fkt_->SetFieldValue("MWST", 19.0);
    EXPECT_EQ(fkt_->Insert(), 0) << p.key;
    return fkt_->Position();
  }

  // The project record as stored.
  TVAccess& Stored(uint32_t position) {
    // Fetches the record from the file again, so changes made through other views are seen. The
    // result is the shared fkt_ itself: the next call of Stored or AddProject replaces its
    // content, and values needed longer have to be copied out first.
    fkt_->SetPosition(position);
    EXPECT_EQ(fkt_->GetDirect(), 0);
    return *fkt_;
  }

  // Inserts the chain records of the project at position, links them in that order (the last
  // one back to the record of index backTo, -1: none) and makes the first its ERSTEPOS.
  std::vector<uint32_t> Chain(uint32_t project, const std::vector<Rec>& records, int backTo = -1) {
    const QString key = QString::fromStdString(Stored(project).FieldText("KEY"));
    std::vector<uint32_t> positions;
    for (const Rec& r : records) {
      pos_->Clear();
      pos_->SetFieldValue("KZ", std::string(1, r.kz));
      pos_->SetFieldValue("KOMMNR", TControllKeys::LeftJustify(key, 10).toStdString());
      pos_->SetFieldValue("LOSNR", std::string(r.los));
      pos_->SetFieldValue("TITELNR", std::string(r.titel));
      // POSNR is simply the index in the list: "0", "1", "2" and so on.
      pos_->SetFieldValue("POSNR", std::to_string(positions.size()));
      pos_->SetFieldValue("MENGE01", r.menge);
      EXPECT_EQ(pos_->Insert(), 0);
      positions.push_back(pos_->Position());
    }
    // The links need a second pass, because a record's position is known only after its insert and
    // a record points forward to one inserted later. Each record is read back first so that
    // ToRecord changes only the head in an otherwise complete buffer. With three records and
    // backTo 1, the last one's naechst is the position of the second, which closes a loop.
    for (size_t i = 0; i < positions.size(); ++i) {
      pos_->SetPosition(positions[i]);
      EXPECT_EQ(pos_->GetDirect(), 0);
      projects::ChainHead head;
      head.kz = records[i].kz;
      head.vor = i == 0 ? 0 : int32_t(positions[i - 1]);
      head.selbst = int32_t(positions[i]);
      if (i + 1 < positions.size())
        head.naechst = int32_t(positions[i + 1]);
      else if (backTo >= 0)
        head.naechst = int32_t(positions[size_t(backTo)]);
      head.ToRecord(pos_->RecordBuffer());
      EXPECT_EQ(pos_->Update(), 0);
    }
    // Stored makes the project the current record of fkt_ again, which the following Update writes
    // back. An empty list stores 0 as the first position.
    Stored(project).SetFieldValue("ERSTEPOS", int64_t(positions.empty() ? 0 : positions[0]));
    EXPECT_EQ(fkt_->Update(), 0);
    return positions;
  }

  // The new run replaces the one held in run_, so a reference from an earlier call is no longer
  // valid afterwards. The layout is the one for "Rechnung" whatever kind the test prints.
  TDocPrintRun& Run(const TDocFirmSettings& firm = {}) {
    run_ = std::make_unique<TDocPrintRun>(controll_, CurrentMessageService(), firm);
    run_->SetLayoutFile(layouts_ + QStringLiteral("Rechnung.FDC"));
    run_->SetOutputPdf(Pdf());
    return *run_;
  }
  // SetDocument and the form's FormShow.
  TDocPrintRun& Open(uint32_t project, const QString& kind, int partialNo = 0,
                     const TDocFirmSettings& firm = {}) {
    TDocPrintRun& run = Run(firm);
    run.SetDocument(project, kind, partialNo, 0);
    // Takes the kind from the state and not from the argument, since SetDocument may change it:
    // "RechnungExt" becomes "Rechnung" there.
    run.PrepareKind(run.State().Kind);
    return run;
  }

  // One path serves all runs of a test, so a test that checks whether a PDF was written has to
  // remove the file of an earlier pass first.
  QString Pdf() const { return Root() + QStringLiteral("out.pdf"); }

  int Questions() const {
    int n = 0;
    // Counts since the last Clear of the messages, which is why the tests that loop over cases
    // clear them at the start of each.
    for (const auto& m : messages_->Messages()) n += m.question ? 1 : 0;
    return n;
  }

  QString layouts_;
  std::unique_ptr<TVAccess> fkt_, pos_, fir_;
  std::unique_ptr<TDocPrintRun> run_;
};

// ---- SetDocument

TEST_F(DocPrintRunTest, BatchInvoiceKeepsOrDrawsItsNumberAndRefusesOneInUse) {
  struct Case {
    const char* name;
    const char* stored;  // the project's own RechnNr
    const char* counter;
    const char* other;  // RechnNr of another project (empty: none)
    bool directMode;
    bool used;
    const char* number;  // the project's number afterwards
    const char* counterAfter;
  };
  // The counter holds the last number given out, so 2000 leads to 2001. If another project already
  // has the next number, the counter still moves on (3000 to 3001), but the project stays without
  // a number and the kind is emptied.
  const Case cases[] = {
      {"own number kept", "R-7", "1000", "", false, false, "R-7", "1000"},
      {"next number drawn and stored", "", "2000", "", false, false, "2001", "2001"},
      {"first of a batch, number of another project", "", "3000", "3001", false, true, "", "3001"},
      {"direct mode, number of another project", "", "4000", "4001", true, true, "", "4001"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages_->Clear();
    SetCounter(c.counter);
    if (*c.other) AddProject({"O" + std::to_string(n), c.other});
    const uint32_t project = AddProject({"P" + std::to_string(n++), c.stored});

    TDocPrintRun& run = Run();
    // Has to be set before SetDocument, because the number is drawn in that call. This is also why
    // the test does not go through Open.
    run.State().DirectMode = c.directMode;
    run.SetDocument(project, QStringLiteral("RechnungExt"), 0, 0);

    EXPECT_EQ(run.State().NumberAlreadyUsed, c.used);
    EXPECT_EQ(run.State().Kind, c.used ? QString() : QStringLiteral("Rechnung"));
    EXPECT_EQ(run.State().InvoiceNo, c.used ? QString() : QString::fromUtf8(c.number));
    EXPECT_EQ(Stored(project).FieldText("RECHNNR"), c.number);
    EXPECT_EQ(Counter(), c.counterAfter);
  }
}

TEST_F(DocPrintRunTest, KindsSetCumulativeAndTheSettlementValues) {
  struct Case {
    const char* kind;
    bool vob;
    bool trMengen;
    bool cumulative;
    bool payments;  // "Zahlungsaufst." shown
  };
  // TR_Mengen turns the summing off for a "SchlussRech" without VOB, but not for an "AbschlRech"
  // of a VOB project. The payments do not simply follow Cumulative: a VOB "Rechnung" sums without
  // showing them, and a "SchlussRech" with TR_Mengen shows them without summing.
  const Case cases[] = {
      {"SchlussRech", false, false, true, true}, {"TeilRechnung", false, false, false, false},
      {"TeilRechnung", true, false, true, true}, {"AbschlRech", true, false, true, true},
      {"SchlussRech", false, true, false, true}, {"AbschlRech", true, true, true, true},
      {"Rechnung", true, false, true, false},    {"Angebot", false, false, false, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + (c.vob ? " VOB" : "") + (c.trMengen ? " TR_Mengen" : ""));
    Project p{"K" + std::to_string(n++), ""};
    p.vob = c.vob;
    const uint32_t project = AddProject(p);
    TDocFirmSettings firm;
    firm.TR_Mengen = c.trMengen;
    TDocPrintRun& run = Open(project, QString::fromUtf8(c.kind), 2, firm);
    EXPECT_EQ(run.State().Cumulative, c.cumulative);
    EXPECT_EQ(run.State().VobProject, c.vob);
    EXPECT_EQ(run.Fields().ZahlungenVisible, c.payments);
    EXPECT_EQ(run.State().PartialNo, 2);
    // The 19 is the MWST that AddProject stores. The other kinds are expected to leave the rate at
    // 0 although the project has one.
    EXPECT_EQ(run.State().VatRate, IsSettlementKind(run.State().Kind) ? 19.0 : 0.0);
  }
}

// ---- The project record before each run

TEST_F(DocPrintRunTest, LevelOutsideOneToThreePrintsLevelOneAndTheStoredLevelStays) {
  struct Case {
    int stored;
    std::optional<int> chosen;  // the level header's choice
    int printed;
  };
  // The stored levels 0 and 4 fall back to 1. A choice in the header wins over the stored level,
  // whether that is valid (1 with choice 3) or not (4 with choice 2).
  const Case cases[] = {{0, {}, 1}, {4, {}, 1}, {2, {}, 2}, {1, 3, 3}, {4, 2, 2}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("AufEbene " + std::to_string(c.stored));
    Project p = Numbered("L" + std::to_string(n++));
    p.aufEbene = c.stored;
    const uint32_t project = AddProject(p);
    TDocPrintRun& run = Open(project, QStringLiteral("Rechnung"));
    if (c.chosen) run.Fields().LevelChoice = *c.chosen;
    std::optional<std::string> seen;
    // Uses a step of the run as a probe, to read the level from the run's own buffer while it
    // prints. If the step were not reached, seen would stay empty and the comparison below would
    // fail.
    run.Steps().ResetPageAndTotals = [&] { seen = run.Views().DBFKT->FieldText("AUFEBENE"); };

    ASSERT_EQ(run.PrintClick(), TDocRunOutcome::Done) << AllMessages().toStdString();
    EXPECT_EQ(run.State().PrintLevel, c.printed);
    // The bands read the printed level in the buffer; the record keeps its own.
    EXPECT_EQ(seen, std::to_string(c.printed));
    EXPECT_EQ(Stored(project).FieldText("AUFEBENE"), std::to_string(c.stored));
  }
}

TEST_F(DocPrintRunTest, APrintAfterAPrintStoresNeitherSumsNorThePrintLevel) {
  Project p = Numbered("S1");
  p.aufEbene = 2;
  const uint32_t project = AddProject(p);
  TDocPrintRun& run = Open(project, QStringLiteral("Rechnung"));
  run.Fields().LevelChoice = 3;
  run.Fields().BucDate = QDate(2026, 3, 2);
  ASSERT_EQ(run.PrintClick(), TDocRunOutcome::Done) << AllMessages().toStdString();
  // What the totals write into the buffer during a run.
  run.Views().DBFKT->SetFieldValue("SUMME01", 1234.5);
  run.Views().DBFKT->SetFieldValue("SUMME14", 99.0);

  // RECHDATE counts days from 30 December 1899. The first print stored 46083 for 2 March, and this
  // one has to replace it with 46090. The changed date thus proves that the record was stored
  // again, and that the sums put into the buffer above were kept out of that store.
  run.Fields().BucDate = QDate(2026, 3, 9);
  ASSERT_EQ(run.PrintClick(), TDocRunOutcome::Done) << AllMessages().toStdString();
  TVAccess& stored = Stored(project);
  EXPECT_EQ(std::get<double>(stored.FieldValue("SUMME01")), 0);
  EXPECT_EQ(std::get<double>(stored.FieldValue("SUMME14")), 0);
  EXPECT_EQ(stored.FieldText("AUFEBENE"), "2");
  // The run's own fields are stored: the date of the second print.
  EXPECT_EQ(std::get<double>(stored.FieldValue("RECHDATE")),
            double(QDate(1899, 12, 30).daysTo(QDate(2026, 3, 9))));
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
}

TEST_F(DocPrintRunTest, StatisticsQuestionLeavesTheStoredMarkToTheBooking) {
  struct Case {
    const char* name;
    bool statistik;
    std::optional<MessageAnswer> answer;  // none: no question expected
    bool book;
  };
  const Case cases[] = {
      {"not booked yet", false, {}, true},
      {"booked, book again", true, MessageAnswer::Yes, true},
      {"booked, do not book again", true, MessageAnswer::No, false},
  };
  TDocFirmSettings firm;
  firm.Stat_LEI = true;
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages_->Clear();
    Project p = Numbered("T" + std::to_string(n++));
    p.statistik = c.statistik;
    const uint32_t project = AddProject(p);
    TDocPrintRun& run = Open(project, QStringLiteral("Rechnung"), 0, firm);
    // Booking must be on before the print, otherwise the expected "false" after the answer No
    // would prove nothing.
    ASSERT_TRUE(run.State().BookStatistics);
    if (c.answer) messages_->QueueAnswer(*c.answer);

    ASSERT_EQ(run.PrintClick(), TDocRunOutcome::Done) << AllMessages().toStdString();
    EXPECT_EQ(Questions(), c.answer ? 1 : 0);
    EXPECT_EQ(run.State().BookStatistics, c.book);
    // Nothing booked the statistics here, so the mark is as it was.
    EXPECT_EQ(std::get<bool>(Stored(project).FieldValue("STATISTIK")), c.statistik);
  }
}

TEST_F(DocPrintRunTest, ARecordLockedElsewhereStopsTheRunOneStoredAndUnlockedDoesNot) {
  for (const bool editorLetGo : {false, true}) {
    SCOPED_TRACE(editorLetGo ? "stored and unlocked" : "locked");
    messages_->Clear();
    QFile::remove(Pdf());
    const uint32_t project = AddProject(Numbered(editorLetGo ? "U2" : "U1"));
    // Chain updates the project record itself, so it has to run before the editor takes its lock.
    Chain(project, {{'P', "1", "01"}});
    auto editor = OpenView(kTableProject);
    ASSERT_TRUE(editor);
    editor->SetPosition(project);
    // The editor reads the record with a single-record lock that does not wait. In the "locked"
    // pass it keeps the lock during the whole print. In the other pass it stores its change and
    // unlocks before the run reads the project.
    ASSERT_EQ(editor->GetDirect(btrieve::op::kBiasSingleNoWait), 0);
    if (editorLetGo) {
      editor->SetFieldValue("BEZEICHN", std::string("Neubau Halle"));
      ASSERT_EQ(editor->Update(), 0);
      editor->Unlock();
    }

    TDocPrintRun& run = Open(project, QStringLiteral("Rechnung"));
    const TDocRunOutcome outcome = run.PrintClick();
    if (editorLetGo) {
      EXPECT_EQ(outcome, TDocRunOutcome::Done) << AllMessages().toStdString();
      EXPECT_TRUE(QFile::exists(Pdf()));
      // The editor's change survives the store of the print.
      EXPECT_EQ(Stored(project).FieldText("BEZEICHN"), "Neubau Halle");
    } else {
      // The run gives up when it stores the project record, before any page is written. 84 is the
      // Btrieve status for a record locked by someone else.
      EXPECT_EQ(outcome, TDocRunOutcome::Failed);
      EXPECT_EQ(Texts(MessageKind::Error), QStringList{ProjectStoreFailedMessage(84)});
      EXPECT_FALSE(QFile::exists(Pdf()));
    }
  }
}

// ---- The print button's checks

TEST_F(DocPrintRunTest, MissingInvoiceNumberStopsOrAsks) {
  struct Case {
    const char* kind;
    bool required;  // InvoiceNoRequired
    bool verbuchen;
    std::optional<MessageAnswer> answer;  // none: no question expected
    bool error;
    TDocRunOutcome outcome;
  };
  // "SchlussRech" and "TeilRechnung" need a number in any case, "Rechnung" only when
  // InvoiceNoRequired is set. With "VerbuchBox" checked a missing number is an error. Without it
  // the user is asked: Yes means entering a number now and so refuses the print, No prints without
  // one.
  const Case cases[] = {
      {"SchlussRech", false, true, {}, true, TDocRunOutcome::Refused},
      {"TeilRechnung", false, false, MessageAnswer::Yes, false, TDocRunOutcome::Refused},
      {"SchlussRech", false, false, MessageAnswer::No, false, TDocRunOutcome::Done},
      {"Rechnung", true, true, {}, true, TDocRunOutcome::Refused},
      {"Rechnung", true, false, MessageAnswer::Yes, false, TDocRunOutcome::Refused},
      {"Rechnung", false, true, {}, false, TDocRunOutcome::Done},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + (c.required ? " required" : "") +
                 (c.verbuchen ? " verbuchen" : ""));
    messages_->Clear();
    const uint32_t project = AddProject({"N" + std::to_string(n++), ""});
    TDocPrintRun& run = Open(project, QString::fromUtf8(c.kind), 0, {});
    run.State().InvoiceNoRequired = c.required;
    run.Options().SetChecked("VerbuchBox", c.verbuchen);
    // Starts on page 1 so that the jump back to page 0 after a refusal can be told from a page
    // that was never changed.
    run.Fields().Page = 1;
    if (c.answer) messages_->QueueAnswer(*c.answer);

    EXPECT_EQ(run.PrintClick(), c.outcome) << AllMessages().toStdString();
    EXPECT_EQ(Texts(MessageKind::Error).contains(u"Bitte vergeben Sie eine Rechnungsnummer."),
              c.error);
    EXPECT_EQ(Questions(), c.answer ? 1 : 0);
    if (c.answer) {
      EXPECT_EQ(
          messages_->Messages().back().text,
          QStringLiteral(
              "Sie haben keine Rechnungsnummer vergeben.\nMöchten Sie diese jetzt vergeben?"));
    }
    const bool refused = c.outcome == TDocRunOutcome::Refused;
    EXPECT_EQ(run.Fields().Page, refused ? 0 : 1);
    EXPECT_EQ(run.Fields().FocusRequest, refused ? QStringLiteral("NrEin") : QString());
    // A refused print writes nothing.
    EXPECT_EQ(std::get<double>(Stored(project).FieldValue("RECHDATE")) == 0, refused);
  }
}

// ---- The report's BeforePrint

TEST_F(DocPrintRunTest, DownPaymentInvoiceStartsAtItsPartialInvoiceLine) {
  const uint32_t project = AddProject(Numbered("A1"));
  const std::vector<uint32_t> chain =
      Chain(project,
            {{'P', "1", "01"}, {'R', " 2", "00000"}, {'R', " 3", "00000"}, {'R', "12", "00000"}});
  struct Case {
    int partialNo;
    std::optional<size_t> start;  // index of the record it starts at
  };
  // The partial number is matched against the lot field of the 'R' records, where it stands
  // right-aligned in two places: 3 finds " 3" at index 2 and 12 finds "12" at index 3. No record
  // carries 5, so the start position is 0, and the run still ends as Done but without pages.
  const Case cases[] = {{3, 2}, {2, 1}, {12, 3}, {5, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE("partial invoice " + std::to_string(c.partialNo));
    QFile::remove(Pdf());
    TDocPrintRun& run = Open(project, QStringLiteral("AbschlRech"), c.partialNo);
    // Booked, the earlier partial invoice would hold the number the next one prints with.
    if (c.start) messages_->QueueAnswer(MessageAnswer::No);
    ASSERT_EQ(run.PrintClick(), TDocRunOutcome::Done) << AllMessages().toStdString();
    EXPECT_EQ(run.ChainStartPosition(), c.start ? chain[*c.start] : 0u);
    // Without its line nothing prints (the layout is no "_KDA" one).
    EXPECT_EQ(run.LastPages().pages.empty(), !c.start);
  }
  // Other kinds start at the first record of the chain.
  TDocPrintRun& run = Open(project, QStringLiteral("Rechnung"));
  ASSERT_EQ(run.PrintClick(), TDocRunOutcome::Done);
  EXPECT_EQ(run.ChainStartPosition(), chain[0]);
}

TEST_F(DocPrintRunTest, LeadingTextPrintsOnlyWithVortext) {
  const uint32_t project = AddProject(Numbered("V1"));
  const std::vector<uint32_t> chain = Chain(project, {{'V'}, {'P', "1", "01"}});
  for (const bool vortext : {true, false}) {
    SCOPED_TRACE(vortext ? "Vortext" : "without Vortext");
    TDocPrintRun& run = Open(project, QStringLiteral("Rechnung"));
    run.Options().SetChecked("VorTextBox", vortext);
    // Empty until the first page starts, then true or false for that page. Later pages do not
    // change it, and a run that starts no page fails the comparison because an empty value equals
    // neither.
    std::optional<bool> bandActive;
    run.Hooks().ReportStartPage = [&](TWKQuickRep& report) {
      if (bandActive) return;
      bandActive = false;
      for (const TQRBand* band : report.Bands())
        if (band->Hint == u"Vortext") bandActive = true;
    };
    ASSERT_EQ(run.PrintClick(), TDocRunOutcome::Done) << AllMessages().toStdString();
    EXPECT_EQ(bandActive, vortext);
    // The text view stands on the leading 'V' record only when the option is on. Otherwise it is
    // not positioned at all and reports 0.
    EXPECT_EQ(run.Views().DBTEXT->Position(), vortext ? chain[0] : 0u);
  }
}

// The last record leads back to the second, not the first: the walk goes 0, 1, 2, 1, 2 and so on.
// Watching only for a return to the start of the chain would not end it.
TEST_F(DocPrintRunTest, ACycleInTheChainStopsTheRun) {
  const uint32_t project = AddProject(Numbered("C1"));
  const std::vector<uint32_t> chain =
      Chain(project, {{'P', "1", "01"}, {'P', "1", "01"}, {'P', "1", "01"}}, 1);
  TDocPrintRun& run = Open(project, QStringLiteral("Rechnung"));
  EXPECT_EQ(run.PrintClick(), TDocRunOutcome::Failed);
  EXPECT_TRUE(run.ChainBroken());
  EXPECT_TRUE(Texts(MessageKind::Error).contains(kBrokenChainMessage))
      << AllMessages().toStdString();
  EXPECT_FALSE(QFile::exists(Pdf()));

  // Once the chain is mended the same form prints it.
  pos_->SetPosition(chain[2]);
  ASSERT_EQ(pos_->GetDirect(), 0);
  // Takes the head from the record and changes only its forward link, so vor and selbst keep their
  // values. A naechst of 0 ends the chain.
  projects::ChainHead head = projects::ChainHead::FromRecord(pos_->RecordBuffer());
  head.naechst = 0;
  head.ToRecord(pos_->RecordBuffer());
  ASSERT_EQ(pos_->Update(), 0);
  messages_->Clear();
  // It is the same run object, so the broken mark of the failed print must be cleared when the
  // next one starts.
  EXPECT_EQ(run.PrintClick(), TDocRunOutcome::Done) << AllMessages().toStdString();
  EXPECT_FALSE(run.ChainBroken());
  EXPECT_TRUE(QFile::exists(Pdf()));
}

TEST_F(DocPrintRunTest, FirstActivationWithoutPrinterWarnsOnce) {
  const uint32_t project = AddProject(Numbered("F1"));
  // Made directly and not through Run, which would set a PDF as output. The last argument of
  // SetDocument is the page the form opens on, here 1.
  TDocPrintRun run(controll_, CurrentMessageService(), {});
  run.SetDocument(project, QStringLiteral("Rechnung"), 0, 1);
  EXPECT_EQ(run.Fields().Page, 1);
  EXPECT_TRUE(run.FormActivate());
  EXPECT_FALSE(run.FormActivate());
  ASSERT_EQ(Texts(MessageKind::Warning).size(), 1);
  EXPECT_TRUE(Texts(MessageKind::Warning)[0].contains(u"Es wurde kein Standarddrucker gefunden!"));
  // Without an output nothing is printed, and nothing is stored.
  EXPECT_EQ(run.PrintClick(), TDocRunOutcome::Refused);

  // A PDF counts as an output, so even the first activation has nothing to warn about and returns
  // false.
  TDocPrintRun withPdf(controll_, CurrentMessageService(), {});
  withPdf.SetOutputPdf(Pdf());
  EXPECT_FALSE(withPdf.FormActivate());
}

}  // namespace
}  // namespace print
