// The project explorer without its window, on real engine files: the overview tree, the page
// values written back into the project record, the payment terms' numbering, the addresses, the
// save and its read-only refusals, and the decision whether a document may be opened.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "DataDirFixture.h"
#include "btrieve_api.h"
#include "projects/tests/ExplorerFixture.h"

namespace projects_test {
namespace {

using projects::ExplorerNode;
using projects::ExplorerNodeKind;

// Looks at direct children only and returns the first whose text matches exactly, or null when
// there is none. The pointer refers into the tree passed in, so that tree must outlive it; the
// tests keep the root in a local variable for this reason.
const ExplorerNode* Child(const ExplorerNode& node, const QString& text) {
  for (const ExplorerNode& child : node.children)
    if (child.text == text) return &child;
  return nullptr;
}

// Keeps the order of the children, so comparing the result with a list checks their order and
// number as well as their texts. Grandchildren are not included.
QStringList ChildTexts(const ExplorerNode& node) {
  QStringList texts;
  for (const ExplorerNode& child : node.children) texts << child.text;
  return texts;
}

// Each case stores project 4711 with other fields, builds the tree and deletes the project again.
// The invoice lines are added once and stay for all cases, so it is the project's fields that
// decide whether they are listed.
TEST_F(ExplorerTest, OverviewTreeShowsTheProjectsDocuments) {
  AddLine("4711", "1", "A", "R-1", 1000);
  AddLine("4711", "2", "T", "R-2", 250.5);
  AddLine("4711", "3", "S", "R-3", 99);
  AddLine("4711", "4", "X", "R-4", 1);  // no text of its own, but it counts
  // A line of the neighbouring project: Y-1 must not turn up among the invoices of 4711.
  AddLine("4712", "1", "T", "Y-1", 5);
  struct Case {
    const char* name;
    Fields fields;
    QStringList root;  // the children of the root before the groups
    // Expected children of the groups "Angebot" and "Rechnung".
    QStringList offers, invoices;
  };
  // Gives a case the document date and an offer number, which yields the one offer node. The
  // commission case does not build on it, so its offer group is expected to be empty.
  const Fields base = {{"DATUM", "01.02.2026"}, {"ANGEBOTSNR", "A-7"}};
  // With TRECHNR 3 the stored lines are listed with their own dates and amounts, and the credit
  // note follows them with the document's date. TRECHNR 1 gives one node made from RECHNNR,
  // although the lines exist. The repair case keeps TRECHNR 3 and still expects one node, so KENNZ
  // "r" outranks the list of lines. An order number without an offer number puts a "Kommission"
  // node directly under the root.
  const Case cases[] = {
      {"partial invoices with lines",
       base + Fields{{"RECHNNR", "R-9"}, {"TRECHNR", "3"}, {"GUTSCHRNR", "G-1"}},
       {},
       {"Angebot      01.02.2026  A-7"},
       {"1.Abschlrechn.: 01.03.26 R-1 1000,00 EUR", "2.Teilrechn.: 01.03.26 R-2 250,50 EUR",
        "Schlussrechnung: 01.03.26 R-3 99,00 EUR", "Gutschrift   01.02.2026  G-1"}},
      {"single invoice",
       base + Fields{{"RECHNNR", "R-9"}, {"TRECHNR", "1"}},
       {},
       {"Angebot      01.02.2026  A-7"},
       {"Rechnung     01.02.2026  R-9"}},
      {"repair invoice",
       base + Fields{{"RECHNNR", "R-9"}, {"TRECHNR", "3"}, {"KENNZ", "r"}},
       {},
       {"Angebot      01.02.2026  A-7"},
       {"Rep.Rechnung 01.02.2026  R-9"}},
      {"commission without offer",
       {{"DATUM", "01.02.2026"}, {"AUFTRAGSNR", "B-1"}},
       {"Kommission   01.02.2026"},
       {},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint32_t position = AddProject("4711", c.fields);
    auto explorer = Explorer();
    ASSERT_EQ(explorer->ShowProject(position), 0);
    const ExplorerNode root = explorer->BuildOverviewTree();
    EXPECT_EQ(root.text, "Projekt      4711 01.02.2026");
    // Nodes that hang directly under the root come before the seven groups, and the groups are
    // there even when they have no children.
    QStringList expected = c.root;
    expected << "Angebot"
             << "Auftrag"
             << "Ausschreibung"
             << "Baustelle"
             << "Rechnung"
             << "Korrespondenz"
             << "Zeichnung";
    EXPECT_EQ(ChildTexts(root), expected);
    EXPECT_EQ(ChildTexts(*Child(root, "Angebot")), c.offers);
    EXPECT_EQ(ChildTexts(*Child(root, "Rechnung")), c.invoices);
    EXPECT_EQ(ChildTexts(*Child(root, "Baustelle")),
              QStringList({"Lieferschein", "Bestellung", "Retouren", "Abnahmen"}));
    // The next case stores the same number again, so this record has to go first; otherwise two
    // projects 4711 would share the file.
    ASSERT_EQ(project_->Delete(), 0);
  }
}

// The counterpart to the partial invoice case above: TRECHNR is 3 again, but the project has no
// lines. The tree then falls back to one node built from RECHNNR and the document date.
TEST_F(ExplorerTest, PartialInvoiceWithoutLinesShowsOneNode) {
  const uint32_t position =
      AddProject("4713", {{"DATUM", "01.02.2026"}, {"RECHNNR", "R-9"}, {"TRECHNR", "3"}});
  // Keeps the line table from being empty. A lookup that took the nearest line without comparing
  // the project number would pick up Y-1 here.
  AddLine("4712", "1", "T", "Y-1", 5);
  auto explorer = Explorer();
  ASSERT_EQ(explorer->ShowProject(position), 0);
  const ExplorerNode root = explorer->BuildOverviewTree();
  const ExplorerNode* invoices = Child(root, "Rechnung");
  // Stops the test before children[0] is read from an empty list.
  ASSERT_EQ(invoices->children.size(), 1u);
  EXPECT_EQ(invoices->children[0].text, "Teilrechnung 01.02.2026  R-9");
  EXPECT_EQ(invoices->children[0].kind, ExplorerNodeKind::PartialInvoice);
  EXPECT_EQ(invoices->children[0].number, "R-9");
  EXPECT_TRUE(explorer->InvoiceLines().isEmpty());
}

TEST_F(ExplorerTest, CorrespondenceAndAwardNodes) {
  const uint32_t position = AddProject("4711", {{"DATUM", "01.02.2026"}});
  // Creates two of the three files the documents below refer to. Weg.txt is not created, which is
  // what makes its node a missing one.
  WriteFile(DocDir() + "Brief.doc");
  WriteFile(DocDir() + "Plan.pdf");
  // The name is stored without an extension; the node and its fileName are expected to carry the
  // ".doc" of the file on disk. The day number 46000 appears as 09.12.2025, counted from
  // 30.12.1899.
  const uint32_t brief = AddDocument("4711", "Brief", "Brief", "46000", "Angebot");
  // A date of "0" here and an empty one in the next record both leave the date out of the node's
  // text, so two blanks remain between the category and the subject.
  const uint32_t plan = AddDocument("4711", "Plan.pdf", "Anlage", "0", "Plan");
  const uint32_t gone = AddDocument("4711", "Weg.txt", "Notiz", "", "weg");
  AddDocument("4711", "  ", "Leer", "46000", "ohne Namen");
  // 47111 begins with 4711, so this record shows that project numbers are compared whole and not
  // as a prefix. The document before it is left out because its name is blank.
  AddDocument("47111", "Fremd.doc", "Brief", "46000", "anderes Projekt");
  // The creditor is stored with a trailing blank and shown without it. Of the other awards, AUS-2
  // has neither date nor creditor and so gets no date and no child node, the one without a number
  // is skipped, and AUS-3 belongs to another project.
  AddAward("4711", "AUS-1", 46000, "70001 ");
  AddAward("4711", "AUS-2", 0, "  ");
  AddAward("4711", "", 46000, "70002");
  AddAward("4712", "AUS-3", 46000, "");

  auto explorer = Explorer();
  ASSERT_EQ(explorer->ShowProject(position), 0);
  const ExplorerNode root = explorer->BuildOverviewTree();

  const ExplorerNode* letters = Child(root, "Korrespondenz");
  // Key 4 orders them by Kategorie.
  ASSERT_EQ(ChildTexts(*letters), QStringList({"Dokument: \"Plan.pdf\" Anlage  Plan",
                                               "Dokument: \"Brief.doc\" Brief 09.12.2025 Angebot",
                                               "!!! Dokument: \"Weg.txt\" Notiz  weg"}));
  // Display order, not the order of storing: Anlage comes before Brief, and Brief before Notiz.
  // Each node carries the position of its document record, the same value CorrespondenceFile takes
  // below to find the file.
  const uint32_t positions[] = {plan, brief, gone};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(letters->children[i].kind, ExplorerNodeKind::Correspondence);
    EXPECT_EQ(letters->children[i].position, positions[i]);
  }
  EXPECT_EQ(letters->children[1].fileName, DocDir() + "Brief.doc");
  EXPECT_TRUE(letters->children[2].fileMissing);
  EXPECT_EQ(explorer->CorrespondenceFile(brief), DocDir() + "Brief.doc");

  const ExplorerNode* awards = Child(root, "Ausschreibung");
  ASSERT_EQ(ChildTexts(*awards), QStringList({"AusNr.  AUS-1  09.12.25", "AusNr.  AUS-2"}));
  EXPECT_EQ(awards->children[0].kind, ExplorerNodeKind::Award);
  EXPECT_EQ(awards->children[0].number, "AUS-1");
  EXPECT_EQ(ChildTexts(awards->children[0]), QStringList({"Zuschlag für Kreditor 70001"}));
  EXPECT_TRUE(awards->children[1].children.empty());
}

// Two things are pinned: AusNrID is numbered on its own as records are stored, and AusNr must be
// unique.
TEST_F(ExplorerTest, AwardHeadsKeepTheirNumbersUnique) {
  auto table = Table("FVK_Table", "WR_FVK_1.DAT");
  ASSERT_TRUE(dm_.OpenTable(kTableAwardHead, *table));
  EXPECT_TRUE(controll_test::DataFileExists(DataPath() + "WR_FVK_1.DAT"));
  for (const char* ausNr : {"AUS-1", "AUS-2"}) {
    table->Append();
    table->FieldByName("AusNr")->SetAsString(ausNr);
    table->Post();
  }
  // The test never sets AusNrID. Read through this index, the two records come back with 1 and 2
  // in the order they were stored.
  table->SetIndexName("8");
  table->First();
  EXPECT_EQ(table->FieldByName("AusNrID")->AsInteger(), 1);
  table->Next();
  EXPECT_EQ(table->FieldByName("AusNrID")->AsInteger(), 2);
  // A second AUS-1 must fail when it is posted, not when the field is set. Cancel then drops the
  // record that is still being appended.
  table->Append();
  table->FieldByName("AusNr")->SetAsString("AUS-1");
  EXPECT_THROW(table->Post(), EBTRVException);
  table->Cancel();
}

TEST_F(ExplorerTest, SurchargeTableReadsBackWhatItStored) {
  const uint32_t position = AddProject("4711");
  auto explorer = Explorer();
  ASSERT_EQ(explorer->ShowProject(position), 0);
  // Entry 2 is left at its defaults, so the loop below also checks that an untouched entry reads
  // back unchanged.
  projects::SurchargeTable table;
  table[0] = {"Skonto", false, 2.0, true};
  table[1] = {"Nachlass von Brutto 123456789", true, 1234.5678, false};
  table[3] = {"", true, 0, true};
  explorer->Surcharges() = table;
  ASSERT_TRUE(explorer->Save().Ok());

  // The fields count from 1 while the table counts from 0: BWV1_ belongs to table[0], BWV2_ to
  // table[1]. The stored texts are checked separately because a round trip alone would still pass
  // if saving and loading mixed up the flags in the same way.
  EXPECT_EQ(Stored("4711", "BWV2_VomBrutto"), "False");
  EXPECT_EQ(Stored("4711", "BWV2_ProzJN"), "True");
  EXPECT_EQ(Stored("4711", "BWV1_ProzJN"), "False");
  EXPECT_EQ(Stored("4711", "BWV2_Bez"), "Nachlass von Brutto");

  // A second explorer has to get the values from the stored record, not from the table set in the
  // first one.
  auto reopened = Explorer();
  ASSERT_EQ(reopened->ShowProject(position), 0);
  const projects::SurchargeTable loaded = reopened->LoadSurcharges();
  // What storing does to the entry: the name is cut to 20 characters, which drops "123456789", and
  // the value 1234.5678 is rounded to three decimals. The expected table is adjusted before the
  // comparison.
  table[1].name = "Nachlass von Brutto ";
  table[1].value = 1234.568;
  for (size_t n = 0; n < 4; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(loaded[n].name.trimmed(), table[n].name.trimmed());
    EXPECT_EQ(loaded[n].from, table[n].from);
    EXPECT_DOUBLE_EQ(loaded[n].value, table[n].value);
    EXPECT_EQ(loaded[n].percent, table[n].percent);
  }
}

// The next number is one above the project's highest row, where rows above 41 are ignored. Rows 0,
// 2, 42 and 45 therefore give 3, while a single row 41 still gives 42. A project without rows
// starts at 1.
TEST_F(ExplorerTest, NewPaymentTermsAreNumberedAfterTheHighestUpTo41) {
  struct Case {
    const char* number;
    std::vector<int> rows;
    int next;
  };
  AddTerm("4799", 7);  // a later project's rows are not counted
  const Case cases[] = {
      {"4711", {}, 1},
      {"4712", {1, 2}, 3},
      {"4713", {0, 2, 42, 45}, 3},
      {"4714", {41}, 42},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    for (int row : c.rows) AddTerm(c.number, row);
    const uint32_t position = AddProject(c.number, {{"KONTO", "10001"}});
    auto explorer = Explorer();
    ASSERT_EQ(explorer->ShowProject(position), 0);
    EXPECT_EQ(explorer->NextPaymentTermNumber(), c.next);
    // The order in which a term is added: Append opens the new record, FillNewPaymentTerm writes
    // into it, Post stores it, and PaymentTermDone tells the explorer. After that LastTermNumber
    // is the number just used.
    terms_->Append();
    ASSERT_TRUE(explorer->FillNewPaymentTerm(*terms_));
    terms_->Post();
    explorer->PaymentTermDone();
    EXPECT_EQ(explorer->LastTermNumber(), c.next);
    EXPECT_EQ(terms_->FieldByName("KommNr")->AsString(), c.number);
    EXPECT_EQ(terms_->FieldByName("Konto")->AsString(), "10001");
  }
}

TEST_F(ExplorerTest, PaymentTermLookupErrorGivesMinusOne) {
  AddTerm("4711", 1);
  const uint32_t position = AddProject("4711");
  auto explorer = Explorer();
  ASSERT_EQ(explorer->ShowProject(position), 0);
  // The tap answers this one engine operation with status 2 and returns nullopt for the others. It
  // is set up after ShowProject, so opening the project is not disturbed.
  controll_test::EngineTap tap([](uint16_t operation, const char*) -> std::optional<int16_t> {
    if (operation == btrieve::op::kGetLessOrEqual) return 2;
    return std::nullopt;
  });
  // Row 1 exists, so an undisturbed lookup would give 2. The error sets the last number to -1, and
  // the next one, being one higher, comes out as 0. That differs from the nullopt a read-only
  // explorer returns.
  EXPECT_EQ(explorer->NextPaymentTermNumber(), 0);
  EXPECT_EQ(explorer->LastTermNumber(), -1);
}

TEST_F(ExplorerTest, WageAndStepAndHeading) {
  auto explorer = Explorer();
  EXPECT_FALSE(explorer->CalcValuesChanged());
  // 30 plus 20 percent is 36, and 2.5 on top gives 38.5. The call also sets the flag that was
  // still false one line earlier.
  EXPECT_DOUBLE_EQ(explorer->WageChanged(30, 20, 2.5), 38.5);
  EXPECT_TRUE(explorer->CalcValuesChanged());

  // Both sides of the range from 1 to 50, an empty text, a non-number and a negative one. Each is
  // refused with the same message, and value holds 1 as the replacement.
  for (const char* text : {"0", "51", "", "x", "-3"}) {
    SCOPED_TRACE(text);
    const projects::PositionStepCheck check = projects::CheckPositionStep(text);
    EXPECT_FALSE(check.ok);
    EXPECT_EQ(check.value, 1);
    EXPECT_EQ(check.message, "Schrittabstand der Positionen muss zwischen 1 und 50 liegen!");
  }
  EXPECT_TRUE(projects::CheckPositionStep("50").ok);
  EXPECT_EQ(projects::CheckPositionStep(" 1").value, 1);

  const QString invoice = "Abweichende Rechnungsanschrift:";
  const QString other = "Abweichende Rechnungsanschrift (nur Rechnung/Gutschrift):";
  // Kinds 3 to 6 and 8 get the plain heading; 0 to 2 and 9 get the one that limits the address to
  // invoice and credit note.
  const std::pair<int, QString> headings[] = {{0, other},   {1, other},   {2, other},
                                              {3, invoice}, {4, invoice}, {5, invoice},
                                              {6, invoice}, {8, invoice}, {9, other}};
  for (const auto& [kind, heading] : headings) EXPECT_EQ(projects::BillingHeading(kind), heading);
}

// Goes through the three states of the display: no number chosen, a number without an address, and
// a number with one. The address is looked up under the project's KONTO, here 10001.
TEST_F(ExplorerTest, BillingAddressDisplays) {
  AddAddress("10001", "R", 2, {{"Name1", "Bauamt"}, {"Strasse", "Ring 1"}, {"Ort", "Ulm"}});
  // Number 1 exists for another account only. Choosing 1 in project 4711 must therefore end in
  // NotFound and not show this address.
  AddAddress("10002", "R", 1, {{"Name1", "fremd"}});
  const uint32_t position = AddProject("4711", {{"KONTO", "10001"}});
  auto explorer = Explorer();
  ASSERT_EQ(explorer->ShowProject(position), 0);
  using State = projects::BillingDisplay::State;

  projects::BillingDisplay display = explorer->Billing();
  EXPECT_EQ(display.state, State::None);
  EXPECT_EQ(display.label, "Es wurde keine abweichende Rechnungsanschrift angegeben.");
  EXPECT_FALSE(display.textVisible);
  EXPECT_FALSE(display.clearEnabled);

  // Succeeds although there is no such address: the setter just takes the number, and the lookup
  // shows in Billing(). Clearing stays possible in that state, so the user can get rid of a number
  // that leads nowhere.
  ASSERT_TRUE(explorer->SetBillingAddress(1));
  display = explorer->Billing();
  EXPECT_EQ(display.state, State::NotFound);
  EXPECT_EQ(display.label, "Die abweichende Rechnungsanschrift wurde nicht gefunden.");
  EXPECT_TRUE(display.labelRed);
  EXPECT_FALSE(display.textVisible);
  EXPECT_TRUE(display.clearEnabled);

  ASSERT_TRUE(explorer->SetBillingAddress(2));
  display = explorer->Billing();
  EXPECT_EQ(display.state, State::Found);
  EXPECT_TRUE(display.label.isEmpty());
  EXPECT_TRUE(display.textVisible);
  // The parts are joined by line breaks, and address fields that were not filled leave no blank
  // lines.
  EXPECT_EQ(display.text, "Bauamt\nRing 1\nUlm");
  EXPECT_TRUE(display.clearEnabled);
}

TEST_F(ExplorerTest, PageValuesWriteBackIntoTheRecord) {
  const uint32_t position =
      AddProject("4711", {{"MWST", "19"}, {"MwSt7", "7"}, {"SH_BR_NE", "3"}, {"FESTON2", "True"}});
  auto explorer = Explorer();
  ASSERT_EQ(explorer->ShowProject(position), 0);
  // SH_BR_NE "3" is read as Guarantee, which also enables the guarantee input. FESTON2 lands in
  // fixedPrice[1], since the FESTON fields count from 1.
  projects::OuterFields fields = explorer->LoadOuterFields();
  EXPECT_EQ(fields.security, projects::SecurityBase::Guarantee);
  EXPECT_TRUE(fields.guaranteeEnabled);
  EXPECT_TRUE(fields.unitPrices);
  EXPECT_EQ(fields.fixedPrice, (std::array<bool, 3>{false, true, false}));

  fields.security = projects::SecurityBase::Net;
  fields.unitPrices = false;
  fields.cumulative = true;
  fields.fixedPrice = {true, false, false};
  ASSERT_TRUE(explorer->WriteOuterFields(fields));
  // WriteOuterFields also updates the struct it was given: with the basis changed to Net, the
  // guarantee input is switched off for the page.
  EXPECT_FALSE(fields.guaranteeEnabled);
  ASSERT_TRUE(explorer->WriteBillingKind(1));
  ASSERT_TRUE(explorer->Save().Ok());
  EXPECT_EQ(Stored("4711", "SH_BR_NE"), "0");
  EXPECT_EQ(Stored("4711", "DRSTAT"), "4");
  EXPECT_EQ(Stored("4711", "VOB_RECHN"), "True");
  EXPECT_EQ(Stored("4711", "FESTON1"), "True");
  EXPECT_EQ(Stored("4711", "FESTON2"), "False");
  EXPECT_EQ(Stored("4711", "Netto_vor0104"), "1");
  // The project started with rates of 19 and 7; after the two writes and the save both are 0.
  EXPECT_EQ(Stored("4711", "MWST"), "0");
  EXPECT_EQ(Stored("4711", "MwSt7"), "0");

  // A ticked "Festpreis" is not unticked by loading.
  const projects::OuterFields reloaded =
      explorer->LoadOuterFields({0, true, {}, false, false, {false, false, true}});
  // Loading merges the ticks: the first comes from the record, the third from the state passed in.
  // The second stays off because neither has it, FESTON2 having been saved as "False".
  EXPECT_EQ(reloaded.fixedPrice, (std::array<bool, 3>{true, false, true}));
}

TEST_F(ExplorerTest, DatesFollowTheDocumentDate) {
  const uint32_t position = AddProject("4711", {{"DATUM", "20.12.2026"}});
  auto explorer = Explorer();
  ASSERT_EQ(explorer->ShowProject(position), 0);
  // A fixed day is passed in, so the expected dates do not depend on when the test runs.
  const QDate today(2026, 12, 17);
  ASSERT_TRUE(explorer->DocumentDateChanged(today));
  // The due date counts from today, not from the document date: with no follow-up days it is the
  // 17th itself, and with 10 days it becomes 27.12.26 further down. The start of building is 14
  // days after the document date, so 20.12.26 gives 03.01.27.
  EXPECT_EQ(project_->FieldText("FAELLIG"), "17.12.26");
  EXPECT_EQ(project_->FieldText("BAUBEGIN"), "03.01.27");
  // Stands for a date the user has entered. The next DocumentDateChanged must leave it alone while
  // still recomputing FAELLIG.
  project_->SetFieldValue("BAUBEGIN", std::string("05.01.27"));
  ASSERT_TRUE(explorer->FollowUpDaysChanged(10, today));
  ASSERT_TRUE(explorer->DocumentDateChanged(today));
  EXPECT_EQ(project_->FieldText("FAELLIG"), "27.12.26");
  EXPECT_EQ(project_->FieldText("BAUBEGIN"), "05.01.27");
  // The due day itself does not count as passed; the day after does.
  EXPECT_FALSE(explorer->FollowUpPassed(QDate(2026, 12, 27)));
  EXPECT_TRUE(explorer->FollowUpPassed(QDate(2026, 12, 28)));
}

TEST_F(ExplorerTest, ReadOnlyRefusesEveryWrite) {
  AddAddress("10001", "A", 0, {{"Name1", "Kunde neu"}});
  AddAddress("4711", "P", 3, {{"Name1", "Projekt alt"}});
  const uint32_t position = AddProject("4711", {{"KONTO", "10000"}, {"MWST", "19"}});
  // A complete customer record is stored first, so that the refused take-over below is due to the
  // read-only mode and not to missing data.
  customers_->Clear();
  Set(*customers_, {{"KZ", "D"}, {"Konto", "10001"}, {"Anrede", "Neu"}});
  ASSERT_EQ(customers_->Insert(), 0);

  auto explorer = Explorer();
  ASSERT_EQ(explorer->ShowProject(position), 0);
  explorer->SetReadOnly(true);
  // A copy of the whole record buffer. Comparing it at the end shows that the refused calls
  // changed nothing in memory either, which a look at the file alone would not reveal.
  const std::vector<uint8_t> before(project_->RecordBuffer(),
                                    project_->RecordBuffer() + project_->BufferSize());
  projects::OuterFields fields = explorer->LoadOuterFields();
  // Changes a value first, so that a write getting through would show up in the buffer.
  fields.cumulative = true;
  EXPECT_FALSE(explorer->WriteOuterFields(fields));
  EXPECT_FALSE(explorer->WriteBillingKind(1));
  EXPECT_FALSE(explorer->StoreSurcharges({}));
  EXPECT_FALSE(explorer->DocumentDateChanged());
  EXPECT_FALSE(explorer->FollowUpDaysChanged(3));
  EXPECT_FALSE(explorer->LeavePositionStep("0").ok);
  EXPECT_FALSE(explorer->SetBillingAddress(2));
  EXPECT_FALSE(explorer->TakeOverCustomer(*customers_));
  EXPECT_FALSE(explorer->AddressReplacementPending());
  EXPECT_EQ(explorer->NextPaymentTermNumber(), std::nullopt);
  // The term table is already in append mode, so the refusal has to come from the explorer. Cancel
  // discards the unfilled record.
  terms_->Append();
  EXPECT_FALSE(explorer->FillNewPaymentTerm(*terms_));
  terms_->Cancel();
  EXPECT_EQ(explorer->Save().status, -1);
  EXPECT_EQ(std::vector<uint8_t>(project_->RecordBuffer(),
                                 project_->RecordBuffer() + project_->BufferSize()),
            before);
  EXPECT_EQ(Stored("4711", "KONTO"), "10000");
  EXPECT_EQ(AddressName("4711", "P", 3), "Projekt alt");
}

TEST_F(ExplorerTest, UnreadablePositionFallsBackReadOnly) {
  const uint32_t first = AddProject("4711", {{"DATUM", "01.02.2026"}});
  AddProject("4712");
  auto explorer = Explorer();
  // No record lies at this position. The call reports the error, but the explorer shows 4711
  // instead and keeps the position it was asked for. Read-only mode is what stops Save from
  // writing to a project the user did not choose.
  EXPECT_NE(explorer->ShowProject(first + 100000), 0);
  EXPECT_TRUE(explorer->ReadOnly());
  EXPECT_EQ(explorer->ProjectNumber(), "4711");
  EXPECT_EQ(explorer->ProjectPosition(), first + 100000);
  EXPECT_EQ(explorer->BuildOverviewTree().text, "Projekt      4711 01.02.2026");
  EXPECT_EQ(explorer->Save().status, -1);

  auto readable = Explorer();
  EXPECT_EQ(readable->ShowProject(first), 0);
  EXPECT_FALSE(readable->ReadOnly());
  EXPECT_EQ(project_->FieldText("AUFEBENE"), "1");
  EXPECT_EQ(projects::CalculationLevelText(" 1 "), "Sie arbeiten in der 1. Kalkulationsebene.");
}

TEST_F(ExplorerTest, CustomerTakeOverReplacesTheProjectAddressOnSaveOnly) {
  AddAddress("10001", "A", 0, {{"Name1", "Kunde neu"}, {"Ort", "Ulm"}});
  AddAddress("4711", "P", 3, {{"Name1", "Projekt alt"}});
  // Shares account and kind with the project address above and differs in its number alone. It
  // must survive the replacement, which shows that the number is part of what is matched.
  AddAddress("4711", "P", 1, {{"Name1", "anderer Mandant"}});
  AddAddress("10000", "e", 0, {{"Email", "alt@example.org"}, {"Homepage", "example.org"}});
  const uint32_t position = AddProject("4711", {{"KONTO", "10000"}, {"ANREDE", "Alt"}});
  customers_->Clear();
  Set(*customers_, {{"KZ", "D"},
                    {"Konto", "10001"},
                    {"Key", "NEU"},
                    {"Anrede", "Neu"},
                    {"Ort", "Ulm"},
                    {"Prgruppe", "4"},
                    {"Rec_Kopie", "2"}});
  ASSERT_EQ(customers_->Insert(), 0);

  auto explorer = Explorer();
  ASSERT_EQ(explorer->ShowProject(position), 0);
  EXPECT_TRUE(explorer->ExtendedAddressExists());
  // The preset combines the values passed in with Email and Homepage from the "e" address of the
  // account. The trailing blank in "10000 " does not prevent the match and is kept in Reference.
  // Account 10001 has no such address, so its Email stays empty.
  const TADRLongRecord preset =
      explorer->ProjectAddressPreset("10000 ", {"Alt", "", "", "", "Weg 1", "Ulm"});
  EXPECT_EQ(preset.Reference, "10000 ");
  EXPECT_EQ(preset.Name1, "Alt");
  EXPECT_EQ(preset.Ort, "Ulm");
  EXPECT_EQ(preset.Email, "alt@example.org");
  EXPECT_EQ(preset.Homepage, "example.org");
  EXPECT_TRUE(explorer->ProjectAddressPreset("10001", {}).Email.isEmpty());
  // Closing drops the take-over: record and address as they were.
  ASSERT_TRUE(explorer->TakeOverCustomer(*customers_));
  EXPECT_TRUE(explorer->AddressReplacementPending());
  EXPECT_EQ(AddressName("4711", "P", 3), "Projekt alt");
  explorer->Close();
  EXPECT_FALSE(explorer->AddressReplacementPending());
  EXPECT_EQ(AddressName("4711", "P", 3), "Projekt alt");
  EXPECT_EQ(Stored("4711", "KONTO"), "10000");

  auto saving = Explorer();
  ASSERT_EQ(saving->ShowProject(position), 0);
  ASSERT_TRUE(saving->TakeOverCustomer(*customers_));
  // The take-over fills the project record at once, here with the customer's Prgruppe. The address
  // waits for Save, as the pending flag shows.
  EXPECT_EQ(project_->FieldText("FESTGR2"), "4");
  const projects::ExplorerSaveResult result = saving->Save();
  EXPECT_TRUE(result.Ok()) << result.message.toStdString();
  EXPECT_FALSE(saving->AddressReplacementPending());
  EXPECT_EQ(Stored("4711", "KONTO"), "10001");
  EXPECT_EQ(Stored("4711", "KUNDENKEY"), "NEU");
  EXPECT_EQ(Stored("4711", "ANREDE"), "Neu");
  EXPECT_EQ(Stored("4711", "REC_KOPIE"), "2");
  EXPECT_EQ(AddressName("4711", "P", 3), "Kunde neu");
  EXPECT_EQ(AddressName("4711", "P", 1), "anderer Mandant");
  // The customer's address is copied, not moved: its own record is still there after the project
  // address has taken its content.
  EXPECT_EQ(AddressName("10001", "A", 0), "Kunde neu");
  EXPECT_TRUE(saving->ExtendedAddressExists());
}

TEST_F(ExplorerTest, FailedUpdateIsReported) {
  const uint32_t position = AddProject("4711");
  auto explorer = Explorer();
  ASSERT_EQ(explorer->ShowProject(position), 0);
  // Makes just the update fail. Save must hand the engine's status on unchanged and name it in the
  // message, so 84 appears in both.
  controll_test::EngineTap tap([](uint16_t operation, const char*) -> std::optional<int16_t> {
    if (operation == btrieve::op::kUpdate) return 84;
    return std::nullopt;
  });
  const projects::ExplorerSaveResult result = explorer->Save();
  EXPECT_EQ(result.status, 84);
  EXPECT_EQ(result.message, "Daten konnten nicht gespeichert werden (84).");
}

}  // namespace
}  // namespace projects_test
