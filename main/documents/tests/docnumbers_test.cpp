// The document number of the print dialog on a data directory made from the schemas: the check of
// typed invoice and delivery-note numbers against the earlier partial invoices, the other
// projects, the journal in both layouts and the site delivery notes; the next number drawn from
// the kind's counter; the run's buttons stopping on a refused number; and the number panel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ControllKeys.h"
#include "ControllTables.h"
#include "DataDirFixture.h"
#include "VAccess.h"
#include "WKStringEdit.h"
#include "btrieve_api.h"
#include "documents/core/DocNumbers.h"
#include "documents/core/DocPrintRun.h"
#include "documents/forms/DocNumberPanel.h"

namespace print {
namespace {

// A message as the recording service kept it.
struct Said {
  MessageKind kind;
  QString text;
  // Member-wise equality lets a test compare two whole vectors of messages, so the kind, the exact
  // text and the order all have to match.
  bool operator==(const Said&) const = default;
  // GoogleTest finds this overload by argument-dependent lookup and uses it for a failed
  // comparison, which then shows the kind as a number and the text in quotes instead of raw bytes.
  friend void PrintTo(const Said& said, std::ostream* out) {
    *out << int(said.kind) << " \"" << said.text.toStdString() << '"';
  }
};

// Expected as an information message after the error, in the cases where a refusal puts the entry
// number back into the field. The refusal over an earlier partial invoice leaves the typed number
// standing and comes without it.
const QString kInvoiceNotChanged = QStringLiteral("Die Rechnungsnummer wurde NICHT geändert.");
const QString kDeliveryNotChanged = QStringLiteral("Die Lieferscheinnr. wurde NICHT geändert.");

Said Error(const char* text) {
  return {MessageKind::Error, QString::fromUtf8(text)};
}
Said Info(const QString& text) {
  return {MessageKind::Information, text};
}

// Holds the two views the tests write through and the run under test. The run opens what it needs
// through the same controll_, so the tests set up and check records through the files and not
// through the run's own objects.
class DocNumbersTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    // A fatal assertion ends just the function it stands in, so a failure inside the base SetUp
    // would otherwise return here and go on opening tables on an unprepared directory.
    if (HasFatalFailure()) return;
    fkt_ = OpenView(kTableProject);
    fir_ = OpenView(kTableFirm);
    ASSERT_TRUE(fkt_ && fir_);
    messages_->Clear();
  }

  void TearDown() override {
    // The run and then the views go before the base class tears down, because they were made on
    // its controll_ and its data files.
    run_.reset();
    fkt_.reset();
    fir_.reset();
    DataFilesTest::TearDown();
  }

  // Gives a new, independent view on every call, or nullptr when the table cannot be opened.
  // Callers have to test the result before they use it.
  std::unique_ptr<TVAccess> OpenView(TableId table) {
    auto view = std::make_unique<TVAccess>("T" + std::to_string(table));
    view->SetTableName(TControllTables::TableDef(table)->DdfTable);
    if (!controll_.OpenTable(table, *view)) return nullptr;
    return view;
  }

  // Returns the physical position of the new record, which is what SetDocument and StoredField
  // take to find the project again. Clearing first keeps values of the record last used in fkt_
  // out of the new one.
  uint32_t AddProject(const char* key, const char* rechnNr, const char* liefNr) {
    fkt_->Clear();
    fkt_->SetFieldValue("KEY", std::string(key));
    fkt_->SetFieldValue("KENNZ", std::string("A"));
    fkt_->SetFieldValue("RECHNNR", std::string(rechnNr));
    fkt_->SetFieldValue("LIEFNR", std::string(liefNr));
    fkt_->SetFieldValue("AUFEBENE", int64_t(1));
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function that returns one. The key in the message tells which project failed.
    EXPECT_EQ(fkt_->Insert(), 0) << key;
    return fkt_->Position();
  }

  // Writes one invoice line of a partial invoice. The project is left-justified to 10 characters
  // and the lot number right-justified to 2; the lot number is what the check compares with the
  // partial number of the document.
  void AddPaymentLine(const char* project, int losNr, const char* rechnNr) {
    auto zahl = OpenView(kTableInvoiceLine);
    ASSERT_TRUE(zahl);
    zahl->Clear();
    zahl->SetFieldValue("KZ", std::string("Z"));
    zahl->SetFieldValue("KOMMNR",
                        TControllKeys::LeftJustify(QString::fromLatin1(project), 10).toStdString());
    zahl->SetFieldValue("LOSNR",
                        TControllKeys::RightJustify(QString::number(losNr), 2).toStdString());
    zahl->SetFieldValue("RECHNNR", std::string(rechnNr));
    ASSERT_EQ(zahl->Insert(), 0);
  }

  // Stores the project key as given, without the justifying that AddPaymentLine does; the expected
  // messages quote this project by the same short text, such as "P7".
  void AddSiteNote(const char* project, const char* number) {
    auto lbh = OpenView(kTableSiteDelivery);
    ASSERT_TRUE(lbh);
    lbh->Clear();
    lbh->SetFieldValue("Kommnr", std::string(project));
    lbh->SetFieldValue("Lieferscheinnr", std::string(number));
    ASSERT_EQ(lbh->Insert(), 0);
  }

  // A journal entry in either layout; the file then holds that layout.
  uint32_t AddJournalEntry(const char* number, bool oldLayout) {
    // The flag picks the table definition here and the form of the date fields below, so both must
    // change together.
    auto journal = OpenView(oldLayout ? kTableJournalOld : kTableJournal);
    // The check is written out as EXPECT plus a return of 0, since ASSERT cannot be used in a
    // function with a result. A result of 0 therefore means that nothing was inserted.
    EXPECT_TRUE(journal);
    if (!journal) return 0;
    journal->Clear();
    journal->SetFieldValue("DebKonto", std::string("10001"));
    journal->SetFieldValue("NrKey", std::string(number));
    if (oldLayout) {
      journal->SetFieldValue("DruckDatum", std::string("05.02.26"));
      journal->SetFieldValue("DatumKey", std::string("260205"));
    } else {
      // The new layout packs a date into one integer: the year from bit 16 up, the month in the
      // next byte and the day in the lowest one. Month 2 and day 5 give 2 * 256 + 5 = 517 in the
      // low 16 bits. The old layout holds the same day as text.
      journal->SetFieldValue("DruckDatum", int64_t(2026 * 65536 + 2 * 256 + 5));
      journal->SetFieldValue("DatumKey", int64_t(2026 * 65536 + 2 * 256 + 5));
    }
    EXPECT_EQ(journal->Insert(), 0);
    return journal->Position();
  }

  // Finds the entry by its physical position alone, with no key field involved, so the one view
  // serves for entries written in either layout.
  void RemoveJournalEntry(uint32_t position) {
    auto journal = OpenView(kTableJournal);
    ASSERT_TRUE(journal);
    journal->SetPosition(position);
    ASSERT_EQ(journal->GetDirect(), 0);
    ASSERT_EQ(journal->Delete(), 0);
  }

  // Looks up firm 1 over index 0 and leaves it as the current record of fir_, which SetCounter
  // then updates and Counter then reads. Reading anew on each call shows a counter as it is
  // stored, also after a run has drawn from it.
  bool ReadFirm() {
    fir_->Clear();
    fir_->SetFieldValue("FirNr", int64_t(1));
    fir_->SetIndexNumber(0);
    return fir_->GetEqual() == 0;
  }
  void SetCounter(const char* field, const char* value) {
    // The record must be read before the field is set, because Update writes the whole current
    // record back; without the read there would be none to update.
    ASSERT_TRUE(ReadFirm());
    fir_->SetFieldValue(field, std::string(value));
    ASSERT_EQ(fir_->Update(), 0);
  }
  std::string Counter(const char* field) {
    EXPECT_TRUE(ReadFirm());
    return fir_->FieldText(field);
  }

  std::string StoredField(uint32_t position, const char* field) {
    // Goes back to the file for the value, so it proves what was stored and not what a buffer
    // still held. It moves fkt_ to this record as a side effect.
    fkt_->SetPosition(position);
    EXPECT_EQ(fkt_->GetDirect(), 0);
    return fkt_->FieldText(field);
  }

  // SetDocument and the form's FormShow.
  TDocPrintRun& Open(uint32_t project, const QString& kind, int partialNo = 0) {
    // Assigning the new run alone would construct it while the old one still lived. The reset ends
    // the earlier run first, so the two never overlap.
    run_.reset();
    run_ = std::make_unique<TDocPrintRun>(controll_, CurrentMessageService(), TDocFirmSettings{});
    run_->SetDocument(project, kind, partialNo, 0);
    // The order matters: SetDocument settles State().Kind, and PrepareKind is then called with
    // that value. The returned reference is good until the next Open or TearDown.
    run_->PrepareKind(run_->State().Kind);
    return *run_;
  }

  // Copies kind and text and drops whether a message was a question. A test that expects questions
  // has to go through messages_ itself, as the counter test does.
  std::vector<Said> SaidSoFar() const {
    std::vector<Said> said;
    for (const auto& m : messages_->Messages()) said.push_back({m.kind, m.text});
    return said;
  }

  std::unique_ptr<TVAccess> fkt_, fir_;
  std::unique_ptr<TDocPrintRun> run_;
};

// Counts the opens and closes of data files while it lives.
struct FileCount {
  // The counters stand before the tap because its callback writes to them through this: they are
  // ready when the tap starts and are still there when it is destroyed, as members go in reverse
  // order.
  int opens = 0, closes = 0;
  controll_test::EngineTap tap{[this](uint16_t op, const char*) -> std::optional<int16_t> {
    // The comparison gives 0 or 1, so each sum grows by one for its own operation and stays
    // unchanged for the others.
    opens += op == btrieve::op::kOpen;
    closes += op == btrieve::op::kClose;
    return std::nullopt;
  }};
};

// The projects, payment lines, site delivery notes and journal the checks meet; project P1 is the
// document's.
class DocNumberWorldTest : public DocNumbersTest {
 protected:
  void SetUp() override {
    DocNumbersTest::SetUp();
    if (HasFatalFailure()) return;
    // The position is kept because the runs are opened with it. The other projects are there to
    // own numbers that P1 must not take, so their positions are not needed.
    own_ = AddProject("P1", "R-100", "L-100");
    AddProject("P2", "R-200", "L-200");
    // Its delivery number is also that of two site notes, which speak first and alone.
    AddProject("P3", "R-300", "L-700");
    // Lot n carries T-n. A document with partial number 3 thus meets an earlier number in T-2 and
    // its own in T-3, while T-9 under P2 shows that lines of another project do not count.
    for (int lot = 1; lot <= 3; ++lot)
      AddPaymentLine("P1", lot, ("T-" + std::to_string(lot)).c_str());
    AddPaymentLine("P2", 1, "T-9");
    AddSiteNote("P7", "L-700");
    AddSiteNote("P8", "L-700");
    AddSiteNote("P9", "L-800");
    AddJournalEntry("J-1", false);
    // Drops whatever was said while the world was being built, so that a test starts from an empty
    // list.
    messages_->Clear();
  }

  uint32_t own_ = 0;
};

TEST_F(DocNumberWorldTest, ChecksTypedNumbersByTheCaptionOfTheKind) {
  struct Case {
    const char* name;
    const char* kind;
    int partialNo;
    const char* entry;  // the field's text when it is entered
    // Set after EnterNumber, so it plays the part of the user's typing; the entry text before it
    // is what a refusal restores.
    const char* typed;
    bool accepted;
    const char* fieldAfter;
    std::vector<Said> said;
    // True asks for nothing: it just leaves the number of opens unchecked. False demands that
    // there are none.
    bool lookups = true;  // false: no data file may be opened
  };
  // The rows fall into three outcomes: accepted with the blanks trimmed, refused with the entry
  // number back, and refused with the typed number kept. Typing R-200 over R-150 is the second:
  // the error names P2, the information follows, and the field shows R-150 again. P1's own invoice
  // number may open files, its own delivery number may not.
  const Case cases[] = {
      {"typing back the entry number looks nothing up",
       "Rechnung",
       0,
       "R-200",
       "R-200",
       true,
       "R-200",
       {},
       false},
      {"the project's own invoice number, blanks trimmed",
       "Rechnung",
       0,
       "",
       " R-100 ",
       true,
       "R-100",
       {}},
      {"the invoice number of another project",
       "Rechnung",
       0,
       "R-150",
       "R-200",
       false,
       "R-150",
       {Error("Die Rechnungsnummer ist bereits im Projekt \"P2\" vergeben!"),
        Info(kInvoiceNotChanged)}},
      {"the number of an earlier partial invoice stays in the field",
       "TeilRechnung",
       3,
       "R-100",
       "T-2",
       false,
       "T-2",
       {Error("Die Rechnungsnummer \"T-2\" ist in einer früheren Rechnung schon vergeben!\n"
              "Vergeben Sie eine neue Nummer!")}},
      {"the line of the partial invoice itself is no earlier one",
       "TeilRechnung",
       3,
       "R-100",
       "T-3",
       true,
       "T-3",
       {}},
      {"another project's partial invoice", "TeilRechnung", 3, "R-100", "T-9", true, "T-9", {}},
      {"without a partial invoice no line is read", "Rechnung", 0, "R-100", "T-1", true, "T-1", {}},
      {"a number of the journal",
       "Rechnung",
       0,
       "R-100",
       "J-1",
       false,
       "R-100",
       {Error("Die Rechnungsnummer ist bereits im Journal vorhanden!"), Info(kInvoiceNotChanged)}},
      {"an empty field", "Rechnung", 0, "R-100", "  ", true, "", {}, false},
      {"a delivery number of two site delivery notes",
       "Lieferschein",
       0,
       "L-100",
       "L-700",
       false,
       "L-100",
       {Error("Die Lieferscheinnr. \"L-700\" wird bereits\nals Lieferschein/Baustelle im Projekt "
              "\"P7\" verwendet."),
        Error("Die Lieferscheinnr. \"L-700\" wird bereits\nals Lieferschein/Baustelle im Projekt "
              "\"P8\" verwendet."),
        Info(kDeliveryNotChanged)}},
      {"the delivery number of another project",
       "Lieferschein",
       0,
       "L-150",
       "L-200",
       false,
       "L-150",
       {Error("Die Lieferscheinnr. \"L-200\" wird bereits im Projekt \"P2\" verwendet."),
        Info(kDeliveryNotChanged)}},
      {"the project's own delivery number",
       "Lieferschein",
       0,
       "L-150",
       "L-100",
       true,
       "L-100",
       {},
       false},
      {"a free delivery number", "Lieferschein", 0, "L-100", "L-900", true, "L-900", {}},
      {"an offer number is never checked", "Angebot", 0, "", "R-200", true, "R-200", {}, false},
      {"an order number is never checked", "Auftrag", 0, "", "L-700", true, "L-700", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDocPrintRun& run = Open(own_, QString::fromUtf8(c.kind), c.partialNo);
    TDocFormFields& fields = run.Fields();
    // The entry text must be in the field before EnterNumber, which remembers it as the number to
    // fall back on. With the two lines swapped, a refusal would put back P1's stored number
    // instead.
    fields.NumberText = QString::fromUtf8(c.entry);
    run.Steps().EnterNumber();
    EXPECT_TRUE(run.State().NumberEdited);
    fields.NumberText = QString::fromUtf8(c.typed);
    // Cleared after opening and entering, so that the comparison below sees nothing but what the
    // check itself said.
    messages_->Clear();

    // Counting starts here on purpose: opening the run has its own file traffic, which would spoil
    // the demand for zero opens.
    FileCount files;
    EXPECT_EQ(run.Steps().CheckDocumentNumber(), c.accepted);
    EXPECT_EQ(fields.NumberText, QString::fromUtf8(c.fieldAfter));
    EXPECT_EQ(SaidSoFar(), c.said);
    EXPECT_EQ(files.opens, files.closes) << "a table was left open";
    if (!c.lookups) EXPECT_EQ(files.opens, 0);
  }
}

TEST_F(DocNumbersTest, RefusesANumberOfTheJournalInBothLayouts) {
  const uint32_t own = AddProject("P1", "R-100", "");
  // Both layouts run on one data directory, so every pass has to take its entry out again before
  // the next one writes the same number.
  for (bool oldLayout : {false, true}) {
    SCOPED_TRACE(oldLayout ? "old layout" : "new layout");
    const uint32_t entry = AddJournalEntry("J-5", oldLayout);
    // The run is opened after the entry has been written, so it meets the journal file in the
    // layout of this pass.
    TDocPrintRun& run = Open(own, QStringLiteral("Rechnung"));
    run.Steps().EnterNumber();
    run.Fields().NumberText = QStringLiteral("J-5");
    messages_->Clear();
    EXPECT_FALSE(run.Steps().CheckDocumentNumber());
    EXPECT_EQ(run.Fields().NumberText, QStringLiteral("R-100"));
    EXPECT_EQ(SaidSoFar(),
              (std::vector<Said>{Error("Die Rechnungsnummer ist bereits im Journal vorhanden!"),
                                 Info(kInvoiceNotChanged)}));
    // A longer number whose first characters an entry holds is another number.
    run.Fields().NumberText = QStringLiteral("J-55");
    messages_->Clear();
    // The refusal above put R-100 back as the field's text, so J-55 is a real change and the check
    // does look. Passing then shows that J-5 is compared over its full length and not as a prefix.
    EXPECT_TRUE(run.Steps().CheckDocumentNumber());
    EXPECT_TRUE(messages_->Messages().empty());
    RemoveJournalEntry(entry);
  }
}

TEST_F(DocNumberWorldTest, DrawsTheNextNumberOfTheKindsCounter) {
  struct Case {
    const char* name;
    const char* kind;
    // Name of the counter field in the firm record, which differs from the project field the
    // number ends up in.
    const char* counter;
    const char* before;                   // the counter's value
    // Empty means that no question may be asked at all; a value is queued as the answer to exactly
    // one.
    std::optional<MessageAnswer> answer;  // the question about the invoice's number
    const char* fieldAfter;
    // Can move although the field does not: a drawn number that is then refused is used up. From
    // R-199 the counter goes to R-200, which belongs to P2, so the field returns to R-100 while
    // the counter stays at R-200.
    const char* counterAfter;
    bool edited;
    std::vector<Said> said = {};
  };
  // The counters cover the ways the trailing digits can grow: B-0099 becomes B-0100 and keeps its
  // width, G9 becomes G10 and gets longer, and R-1X has no digits at its end, so it gives no
  // number and is left as it was.
  const Case cases[] = {
      {"an invoice with a number asks, No changes nothing", "Rechnung", "RechnNr", "R-500",
       MessageAnswer::No, "R-100", "R-500", false},
      {"an invoice with a number asks, Yes draws", "Rechnung", "RechnNr", "R-500",
       MessageAnswer::Yes, "R-501", "R-501", true},
      {"a final invoice asks too", "SchlussRech", "RechnNr", "R-500", MessageAnswer::Yes, "R-501",
       "R-501", true},
      {"a partial invoice draws without asking",
       "TeilRechnung",
       "RechnNr",
       "R-600",
       {},
       "R-601",
       "R-601",
       true},
      {"a drawn number of another project is refused",
       "TeilRechnung",
       "RechnNr",
       "R-199",
       {},
       "R-100",
       "R-200",
       true,
       {Error("Die Rechnungsnummer ist bereits im Projekt \"P2\" vergeben!"),
        Info(kInvoiceNotChanged)}},
      {"a delivery note", "Lieferschein", "LiefNr", "L-010", {}, "L-011", "L-011", true},
      {"an order", "Auftrag", "AuftrNr", "B-0099", {}, "B-0100", "B-0100", true},
      {"an offer", "Angebot", "AngebNr", "A-77", {}, "A-78", "A-78", true},
      {"a credit note", "Gutschrift", "GutschrNr", "G9", {}, "G10", "G10", true},
      {"a counter that gives no number leaves the field",
       "TeilRechnung",
       "RechnNr",
       "R-1X",
       {},
       "R-100",
       "R-1X",
       true,
       {Error("Es kann keine neue Nummer (RechnNr) vergeben werden:\nDer Nummernkreis \"R-1X\" "
              "endet nicht mit Ziffern.")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The document's numbers as the world began, whatever the case before stored.
    fkt_->SetPosition(own_);
    // The read brings in the whole record, so the update below changes the number fields and
    // leaves key and kind as they are.
    ASSERT_EQ(fkt_->GetDirect(), 0);
    fkt_->SetFieldValue("RECHNNR", std::string("R-100"));
    fkt_->SetFieldValue("LIEFNR", std::string("L-100"));
    for (const char* field : {"ANGEBOTSNR", "AUFTRAGSNR", "GUTSCHRNR"})
      fkt_->SetFieldValue(field, std::string());
    ASSERT_EQ(fkt_->Update(), 0);
    SetCounter(c.counter, c.before);

    TDocPrintRun& run = Open(own_, QString::fromUtf8(c.kind));
    // Taken before the draw, since the draw overwrites the field. For an invoice this is R-100,
    // for an order it is empty because that field has just been blanked.
    const QString entry = run.Fields().NumberText;
    messages_->Clear();
    // The answer has to be waiting before the draw, as the question is put and answered inside
    // that call.
    if (c.answer) messages_->QueueAnswer(*c.answer);

    run.Steps().DrawNextNumber();

    EXPECT_EQ(run.Fields().NumberText, QString::fromUtf8(c.fieldAfter));
    EXPECT_EQ(Counter(c.counter), c.counterAfter);
    EXPECT_EQ(run.State().NumberEdited, c.edited);
    // No EnterNumber came before, so the draw itself must remember the number the field held. This
    // is expected for a No and for a refused number as well.
    EXPECT_EQ(run.State().PreviousNumber, entry);
    std::vector<Said> said;
    int questions = 0;
    for (const auto& m : messages_->Messages()) {
      if (!m.question) {
        said.push_back({m.kind, m.text});
        continue;
      }
      ++questions;
      EXPECT_EQ(m.text, QStringLiteral("Diese Rechnung hat schon eine Nummer!\nMöchten Sie "
                                       "wirklich eine neue Nummer\nvergeben?"));
    }
    EXPECT_EQ(questions, c.answer ? 1 : 0);
    EXPECT_EQ(said, c.said);
    // What the field holds is what the run stores in the kind's number field.
    ASSERT_TRUE(run.PrepareProjectRecord());
    const std::string field = NumberFieldOfKind(run.State().Kind).toStdString();
    // The one row that leaves the number unedited is an invoice answered with No, whose stored
    // number is R-100; the other rows must store what the field shows.
    EXPECT_EQ(StoredField(own_, field.c_str()), c.edited ? c.fieldAfter : "R-100");
  }
}

TEST_F(DocNumberWorldTest, PreviewAndPrintStopOnARefusedNumber) {
  TDocPrintRun& run = Open(own_, QStringLiteral("Rechnung"));
  run.SetOutputPdf(Root() + QStringLiteral("out.pdf"));
  // Once is enough for both passes: the refusal puts R-100 back, and that stays the number to
  // return to in the second pass.
  run.Steps().EnterNumber();
  for (bool print : {false, true}) {
    SCOPED_TRACE(print ? "print" : "preview");
    // Typed again in each pass, because the refusal of the pass before has replaced it with R-100.
    run.Fields().NumberText = QStringLiteral("R-200");
    EXPECT_EQ(print ? run.PrintClick() : run.PreviewClick(), TDocRunOutcome::Refused);
    EXPECT_EQ(run.Fields().NumberText, QStringLiteral("R-100"));
    // The record is read after the refused click, which shows that the run stopped before it
    // stored the number.
    EXPECT_EQ(StoredField(own_, "RECHNNR"), "R-100");
  }
}

// ---- The panel

class DocNumberPanelTest : public DocNumberWorldTest {};

TEST_F(DocNumberPanelTest, DrawsWithTheButtonOrF6AndPutsARefusedNumberBack) {
  // Starts past the numbers of P1 to P3, so the two draws below, R-301 and R-302, are free and not
  // refused.
  SetCounter("RechnNr", "R-300");
  TDocPrintRun& run = Open(own_, QStringLiteral("Rechnung"));
  TDocNumberPanel panel(run);
  panel.show();
  panel.ShowFields();
  EXPECT_TRUE(panel.isVisible());
  EXPECT_EQ(panel.LabelNr()->text(), QStringLiteral("Rechnungsnummer:"));
  EXPECT_EQ(panel.NrEin()->text(), QStringLiteral("R-100"));
  EXPECT_EQ(panel.NrEin()->maxLength(), 10);
  EXPECT_EQ(panel.SBNaechstNr()->toolTip(), QStringLiteral("Klick = Nummer erhöhen!"));

  // Entered, a number of another project typed, left: refused and the entry number is back.
  QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
  // The focus events are sent straight to the field, so the test does not depend on the platform
  // making the window active.
  QApplication::sendEvent(panel.NrEin(), &in);
  EXPECT_TRUE(run.State().NumberEdited);
  // Selecting first makes the typed keys replace the text; otherwise they would be added to R-100.
  panel.NrEin()->selectAll();
  QTest::keyClicks(panel.NrEin(), QStringLiteral("R-200"));
  // The typed text reaches the run's fields with the keys already, before the field is left and
  // checked.
  EXPECT_EQ(run.Fields().NumberText, QStringLiteral("R-200"));
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(panel.NrEin(), &out);
  EXPECT_EQ(panel.NrEin()->text(), QStringLiteral("R-100"));
  // The error and the information that the number was not changed.
  EXPECT_EQ(messages_->Messages().size(), 2u);

  // Focus leaving with the window is no exit.
  panel.NrEin()->selectAll();
  QTest::keyClicks(panel.NrEin(), QStringLiteral("R-200"));
  QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
  QApplication::sendEvent(panel.NrEin(), &away);
  EXPECT_EQ(panel.NrEin()->text(), QStringLiteral("R-200"));
  // A real exit after the window change still checks and still returns to R-100, without a new
  // entry in between, so the remembered number has survived.
  QApplication::sendEvent(panel.NrEin(), &out);
  EXPECT_EQ(panel.NrEin()->text(), QStringLiteral("R-100"));

  // The button asks about the existing number, draws and stays disabled.
  messages_->Clear();
  messages_->QueueAnswer(MessageAnswer::Yes);
  QTest::mouseClick(panel.SBNaechstNr(), Qt::LeftButton);
  EXPECT_EQ(panel.NrEin()->text(), QStringLiteral("R-301"));
  EXPECT_FALSE(panel.SBNaechstNr()->isEnabled());
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_TRUE(messages_->Messages()[0].question);

  // F6 in the field still draws.
  messages_->QueueAnswer(MessageAnswer::Yes);
  // The field now holds R-301, so the question comes again and needs an answer of its own. The key
  // goes to the field, which is why the disabled button does not stop it.
  QTest::keyClick(panel.NrEin(), Qt::Key_F6);
  EXPECT_EQ(panel.NrEin()->text(), QStringLiteral("R-302"));
  EXPECT_EQ(Counter("RechnNr"), "R-302");
}

}  // namespace
}  // namespace print
