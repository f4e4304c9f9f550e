// The document chooser without its window: the tree texts and each node's own data, the markers
// of booked down payments, the blocked invoice, the automatic order, the kind buttons, the numbers
// of partial invoices, the deletion table, the journal in both layouts and the final quantities.
#include <gtest/gtest.h>

#include "DataDirFixture.h"
#include "btrieve_api.h"
#include "projectdata/core/EditorState.h"
#include "projectdata/core/FirmCounter.h"
#include "projects/core/DocumentTree.h"
#include "projects/tests/DocumentTreeFixture.h"

namespace {

using projects::DocumentChooser;
using projects::DocumentNodeKind;
using projects::KindButton;

// 1.2.2026, 2.2.2026, ... as day numbers.
double Day(int day) {
  return projects::DateDayNumber(QDate(2026, 2, day));
}

class DocumentTreeTest : public DocumentTreeFixture {
 protected:
  std::unique_ptr<DocumentChooser> Chooser() {
    auto c = std::make_unique<DocumentChooser>(Views(), messages_);
    EXPECT_EQ(c->Open(false), 0);
    return c;
  }
  std::vector<std::string> Labels(const DocumentChooser& c) {
    std::vector<std::string> out;
    for (const auto& n : c.Tree().nodes) out.push_back(n.label.toStdString());
    return out;
  }
  std::vector<std::string> Codes(const DocumentChooser& c) {
    std::vector<std::string> out;
    for (const auto& n : c.Tree().nodes) out.push_back(n.code.toStdString());
    return out;
  }
};

TEST_F(DocumentTreeTest, BuildsTheTreeTextsAndCodes) {
  struct Case {
    const char* name;
    Fields project;
    std::vector<std::tuple<const char*, const char*, const char*>> lines;  // losnr, art, nr
    std::vector<int> markers;
    std::vector<std::string> labels;
    std::vector<std::string> codes;
  };
  const Case cases[] = {
      {"project only",
       {{"DATUM", std::string("01.02.26")}},
       {},
       {},
       {"Kommission   01.02.26"},
       {"ANG"}},
      {"offer, order, direct invoice, credit note",
       {{"ANGEBOTSNR", std::string("A-1")},
        {"AngDate", Day(1)},
        {"AUFTRAGSNR", std::string("U-1")},
        {"AuftrDate", Day(2)},
        {"RECHNNR", std::string("R-1")},
        {"RechDate", Day(3)},
        {"GUTSCHRNR", std::string("G-1")},
        {"GutschrDate", Day(4)}},
       {},
       {},
       {"Angebot      01.02.2026  A-1", "Auftrag      02.02.2026  U-1",
        "Rechnung     03.02.2026  R-1", "Gutschrift   04.02.2026  G-1"},
       {"ANGA-1", "AUFU-1", "RECR-1", "GUTG-1"}},
      {"repair invoice",
       {{"KENNZ", std::string("r")}, {"RECHNNR", std::string("R-9")}, {"DATUM", std::string("x")}},
       {},
       {},
       {"Kommission   x", "Rep.Rechnung   R-9"},
       {"ANG", "REPR-9"}},
      {"TRECHNR 3 without lines",
       {{"TRECHNR", int64_t(3)}, {"AUFTRAGSNR", std::string("U-1")}},
       {},
       {2},
       {"Kommission   ", "Auftrag        U-1", "1. Teilrechnung", "2. Abschlagsrechnung"},
       {"ANG", "AUFU-1", "ARE", "ARE"}},
      {"booked partial, down payment and final invoice",
       {{"TRECHNR", int64_t(4)}, {"SCHLUSSRECHN", true}},
       {{"1", "T", "R-1"}, {"2", "A", "R-2"}, {"3", "S", "R-3"}},
       {2},
       {"Kommission   ", "1. Teilrechn.: 03.03.26 R-1 119,00 EUR",
        "2. Abschlagsrech.: 03.03.26 R-2 119,00 EUR", "Schlussrechnung 03.03.26 R-3 119,00 EUR"},
       {"ANG", "TRER-1", "ARER-2", "SRER-3"}},
      {"final invoice pending, no lines",
       {{"TRECHNR", int64_t(3)}, {"SCHLUSSRECHN", true}},
       {},
       {},
       {"Kommission   ", "1. Teilrechnung", "Schlussrechnung"},
       {"ANG", "ARE", "SRE"}},
      {"final invoice alone",
       {{"TRECHNR", int64_t(2)}, {"SCHLUSSRECHN", true}, {"RECHNNR", std::string("R-5")}},
       {},
       {},
       {"Kommission   ", "Schlussrechnung       R-5"},
       {"ANG", "SRER-5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUpFiles();
    AddProject(c.project);
    for (const auto& [losnr, art, nr] : c.lines) AddLine(losnr, art, nr);
    for (int n : c.markers) ASSERT_EQ(projects::WriteDownPaymentMarker(*text_, kNumber, n, 1), 0);
    auto chooser = Chooser();
    EXPECT_EQ(chooser->Tree().rootText.toStdString(),
              "Projekt      4711 " + Field(*project_, "DATUM"));
    EXPECT_EQ(Labels(*chooser), c.labels);
    EXPECT_EQ(Codes(*chooser), c.codes);
    EXPECT_TRUE(chooser->Tree().hint.isEmpty());
  }
}

TEST_F(DocumentTreeTest, WritesTheMarkerOfABookedDownPaymentOnce) {
  AddProject({{"TRECHNR", int64_t(2)}});
  AddLine("1", "A", "R-7", 1190.5, 190.5);
  firm_->SetFieldValue("EUROKonv", false);
  ASSERT_EQ(firm_->Update(), 0);
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    auto chooser = Chooser();
    EXPECT_EQ(
        Labels(*chooser),
        (std::vector<std::string>{"Kommission   ", "1. Abschlagsrech.: 03.03.26 R-7 1190,50  DM"}));
    EXPECT_EQ(chooser->Tree().status, 0);
    EXPECT_EQ(CountMarkers(), 1);
    const auto marker = projects::FindDownPaymentMarker(*text_, kNumber, 1);
    ASSERT_TRUE(marker.found);
    EXPECT_NEAR(std::get<double>(text_->FieldValue("Wert")), 1000, 1e-6);
  }
}

TEST_F(DocumentTreeTest, ChoosesByTheNodesOwnData) {
  // Numbers that hold the words the labels were once tested for.
  AddProject({{"ANGEBOTSNR", std::string("Auftrag")},
              {"AUFTRAGSNR", std::string("Gutschrift")},
              {"TRECHNR", int64_t(4)},
              {"SCHLUSSRECHN", true},
              {"RECHNNR", std::string("Angebot")},
              {"GUTSCHRNR", std::string("Rechnung")}});
  AddLine("1", "T", "Angebot");
  ASSERT_EQ(projects::WriteDownPaymentMarker(*text_, kNumber, 2, 1), 0);
  struct Case {
    int node;
    int type;
    int partial;
    std::string rechnnr;  // afterwards in the buffer
  };
  const Case cases[] = {
      {0, projects::kOffer, 0, "Angebot"},          {1, projects::kOrder, 0, "Angebot"},
      {2, projects::kPartialInvoice, 1, "Angebot"}, {3, projects::kDownPaymentInvoice, 2, ""},
      {4, projects::kFinalInvoice, 3, ""},          {5, projects::kCreditNote, 0, ""},
  };
  auto chooser = Chooser();
  ASSERT_EQ(chooser->Tree().nodes.size(), 6u);
  EXPECT_FALSE(chooser->Choose(-1));
  EXPECT_TRUE(chooser->Cancelled());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node);
    EXPECT_TRUE(chooser->Choose(c.node));
    EXPECT_EQ(chooser->DocumentType(), c.type);
    EXPECT_EQ(chooser->PartialNumber(), c.partial);
    EXPECT_EQ(Field(*project_, "RECHNNR"), c.rechnnr);
    EXPECT_FALSE(chooser->Cancelled());
  }
  chooser->Finish();
  EXPECT_EQ(chooser->PartialNumber(), 99);
  EXPECT_TRUE(chooser->Cancelled());
}

TEST_F(DocumentTreeTest, CommissionGivesProjectOnly) {
  AddProject({});
  auto chooser = Chooser();
  ASSERT_EQ(chooser->Tree().nodes.size(), 1u);
  EXPECT_EQ(chooser->Tree().nodes[0].kind, DocumentNodeKind::kCommission);
  EXPECT_TRUE(chooser->Choose(0));
  EXPECT_EQ(chooser->DocumentType(), projects::kProjectOnly);
  EXPECT_TRUE(chooser->DeleteMenuText(0).isEmpty());
}

TEST_F(DocumentTreeTest, BlocksFurtherInvoices) {
  struct Case {
    const char* name;
    Fields project;
    bool blocked;
  };
  const Case cases[] = {
      {"nothing", {}, false},
      {"order", {{"AUFTRAGSNR", std::string("U")}}, false},
      {"direct invoice", {{"AUFTRAGSNR", std::string("U")}, {"RECHNNR", std::string("R")}}, true},
      {"41 partial invoices made... 40", {{"TRECHNR", int64_t(41)}}, false},
      {"41 made", {{"TRECHNR", int64_t(42)}}, true},
      {"partial invoices", {{"TRECHNR", int64_t(3)}, {"RECHNNR", std::string("R")}}, false},
      {"final invoice", {{"TRECHNR", int64_t(3)}, {"SCHLUSSRECHN", true}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUpFiles();
    AddProject(c.project);
    EXPECT_EQ(projects::InvoiceBlocked(*project_), c.blocked);
  }
}

TEST_F(DocumentTreeTest, EnsuresAnOrderBeforeAnInvoice) {
  // 26/0101 is held by another project.
  AddProject({{"AUFTRAGSNR", std::string("26/0101")}}, "4712");
  AddProject({});
  struct Case {
    const char* name;
    std::vector<MessageAnswer> answers;
    bool ok;
    std::string order;
    std::string counter;
  };
  const Case cases[] = {
      {"Retry", {MessageAnswer::Retry}, true, "26/0102", "26/0102"},
      {"Cancel", {MessageAnswer::Cancel}, false, "", "26/0101"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(projects::ReadProject(*project_, kNumber), 0);
    firm_->SetFieldValue("AuftrNr", std::string("26/0100"));
    ASSERT_EQ(firm_->Update(), 0);
    messages_.Clear();
    for (auto a : c.answers) messages_.QueueAnswer(a);
    auto chooser = Chooser();
    const auto result = chooser->EnsureOrder();
    EXPECT_EQ(result.ok, c.ok);
    EXPECT_EQ(result.cancelled, !c.ok);
    EXPECT_EQ(chooser->Cancelled(), true);
    EXPECT_EQ(Field(*project_, "AUFTRAGSNR"), c.order);
    ASSERT_EQ(messages_.Messages().size(), 1u);
    EXPECT_TRUE(messages_.Messages()[0].text.endsWith("\n\nAutomatische Auftragsnr.: 26/0101"));
    firm_->SetFieldValue("FirNr", int64_t(1));
    ASSERT_EQ(firm_->GetEqual(), 0);
    EXPECT_EQ(Field(*firm_, "AuftrNr"), c.counter);
  }
}

TEST_F(DocumentTreeTest, KindButtonsTestRefuseAndCaption) {
  struct Case {
    const char* name;
    Fields project;
    KindButton button;
    bool accepted;
    std::string message;  // the last one shown
    std::string caption;
    int type;
  };
  const std::string invoiceRefusal = "Es wurde bereits eine Direkt- bzw. Schlussrechnung erstellt.";
  const Case cases[] = {
      {"offer", {}, KindButton::kOffer, true, "", "Angebots-Nr.:", 1},
      {"second offer",
       {{"ANGEBOTSNR", std::string("A")}},
       KindButton::kOffer,
       false,
       "Angebot schon vorhanden.",
       "Angebots-Nr.:",
       1},
      {"order", {}, KindButton::kOrder, true, "", "Auftrags-Nr.:", 2},
      {"second order",
       {{"AUFTRAGSNR", std::string("U")}},
       KindButton::kOrder,
       false,
       "Auftrag schon vorhanden.",
       "Auftrags-Nr.:",
       1},
      {"direct invoice", {}, KindButton::kDirectInvoice, true, "", "Rechnungs-Nr.:", 5},
      {"second direct invoice",
       {{"RECHNNR", std::string("R")}},
       KindButton::kDirectInvoice,
       false,
       invoiceRefusal,
       "Rechnungs-Nr.:",
       1},
      {"partial", {}, KindButton::kPartialInvoice, true, "", "Rechnungs-Nr.:", 4},
      {"partial at 42",
       {{"TRECHNR", int64_t(42)}},
       KindButton::kPartialInvoice,
       false,
       invoiceRefusal,
       "Rechnungs-Nr.:",
       1},
      {"down payment", {}, KindButton::kDownPaymentInvoice, true, "", "Rechnungs-Nr.:", 3},
      {"final", {}, KindButton::kFinalInvoice, true, "", "Rechnungs-Nr.:", 6},
      {"credit note without invoice",
       {},
       KindButton::kCreditNote,
       false,
       "Es wurde noch keine Rechnung zu diesem Projekt erstellt.",
       "Gutschrift-Nr.:",
       1},
      {"credit note after an invoice",
       {{"RECHNNR", std::string("R")}},
       KindButton::kCreditNote,
       true,
       "Die Gutschrift verändert u.U. die Mengen des Projektes.\nWerden weitere Rechnungen "
       "gelegt, bitte neues Projekt verwenden.",
       "Gutschrift-Nr.:",
       8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUpFiles();
    AddProject(c.project);
    messages_.Clear();
    auto chooser = Chooser();
    const auto press = chooser->PressKind(c.button);
    EXPECT_EQ(press.accepted, c.accepted);
    EXPECT_EQ(press.caption.toStdString(), c.caption);
    EXPECT_EQ(chooser->DocumentType(), c.type);
    EXPECT_EQ(chooser->DeleteEnabled(), !c.accepted);
    const auto texts = Texts();
    EXPECT_EQ(texts.empty() ? "" : texts.back(), c.message);
  }
}

TEST_F(DocumentTreeTest, FinalInvoiceSetsVobAndPartialKindsStartWithoutNumber) {
  AddProject({{"TRECHNR", int64_t(3)}, {"AUFTRAGSNR", std::string("U")}});
  auto chooser = Chooser();
  EXPECT_EQ(chooser->PartialEntryCount(), 2);
  const auto press = chooser->PressKind(KindButton::kFinalInvoice);
  ASSERT_TRUE(press.accepted);
  EXPECT_EQ(press.partialLabel.toStdString(), "Schlussre.-Nr.:");
  EXPECT_TRUE(press.showOrderQuantities);
  EXPECT_EQ(Field(*project_, "VOB_RECHN"), "True");
  EXPECT_TRUE(chooser->PartialOnlyMode());
  EXPECT_EQ(chooser->PartialNumber(), 3);
  // A further "NurTNR" would pass the entries + 1.
  chooser->PartialNumberOnly();
  EXPECT_EQ(chooser->PartialNumber(), 3);
}

TEST_F(DocumentTreeTest, PartialNumberOnlyModeCreatesWithoutInvoiceNumber) {
  struct Case {
    KindButton button;
    bool final;
  };
  for (const Case c :
       {Case{KindButton::kPartialInvoice, false}, Case{KindButton::kDownPaymentInvoice, false},
        Case{KindButton::kFinalInvoice, true}}) {
    SCOPED_TRACE(int(c.button));
    SetUpFiles();
    AddProject({{"TRECHNR", int64_t(3)},
                {"AUFTRAGSNR", std::string("U")},
                {"RECHNNR", std::string("R-2")}});
    auto chooser = Chooser();
    ASSERT_TRUE(chooser->PressKind(c.button).accepted);
    EXPECT_EQ(chooser->PartialNumber(), 3);
    chooser->SetDocumentDate(QDate(2026, 2, 5));
    EXPECT_EQ(chooser->Accept(-1), projects::AcceptAction::kClose);
    EXPECT_FALSE(chooser->Cancelled());
    EXPECT_EQ(Field(*project_, "TRECHNR"), "4");
    EXPECT_EQ(Field(*project_, "RECHNNR"), "");
    EXPECT_EQ(std::get<double>(project_->FieldValue("RechDate")), Day(5));
    EXPECT_EQ(Field(*project_, "SCHLUSSRECHN"), c.final ? "True" : "False");
  }
}

TEST_F(DocumentTreeTest, DrawnNumberRaisesThePartialNumberWithinTheEntries) {
  AddProject({{"TRECHNR", int64_t(3)}, {"AUFTRAGSNR", std::string("U")}});
  auto chooser = Chooser();
  ASSERT_TRUE(chooser->PressKind(KindButton::kPartialInvoice).accepted);
  EXPECT_EQ(chooser->PartialNumber(), 3);
  // Drawn: the mode ends; 3 + 1 would pass the two entries.
  ASSERT_TRUE(chooser->DrawNextNumber());
  EXPECT_FALSE(chooser->PartialOnlyMode());
  EXPECT_EQ(chooser->NumberField().toStdString(), "26/0501");
  EXPECT_EQ(chooser->PartialNumber(), 3);
  EXPECT_EQ(chooser->Accept(-1), projects::AcceptAction::kClose);
  EXPECT_EQ(Field(*project_, "TRECHNR"), "4");
  EXPECT_EQ(Field(*project_, "RECHNNR"), "26/0501");
}

TEST_F(DocumentTreeTest, ANumberNotDrawnIsNotHandedOut) {
  AddProject({{"AUFTRAGSNR", std::string("U")}});
  auto chooser = Chooser();
  ASSERT_TRUE(chooser->PressKind(KindButton::kDirectInvoice).accepted);
  // Another workstation holds firm record 1.
  auto other = View("FIR_Table");
  other->SetFieldValue("FirNr", int64_t(1));
  ASSERT_EQ(other->GetEqual(btrieve::op::kBiasSingleNoWait), 0);
  EXPECT_FALSE(chooser->DrawNextNumber());
  EXPECT_EQ(Texts().back(), projects::FirmRecordBusyMessage().toStdString());
  other->Unlock();
  {
    controll_test::EngineTap tap([](uint16_t op, const char*) -> std::optional<int16_t> {
      if (op == btrieve::op::kUpdate) return btrieve::status::kFileLocked;
      return std::nullopt;
    });
    EXPECT_FALSE(chooser->DrawNextNumber());
  }
  EXPECT_EQ(Texts().back(), "Es kann keine neue Nummer vergeben werden (Status: 85).");
  EXPECT_TRUE(chooser->NumberField().isEmpty());
  EXPECT_FALSE(chooser->NumberPresent());
  firm_->SetFieldValue("FirNr", int64_t(1));
  ASSERT_EQ(firm_->GetEqual(), 0);
  EXPECT_EQ(Field(*firm_, "RechnNr"), "26/0500");
  EXPECT_TRUE(chooser->DrawNextNumber());
  EXPECT_EQ(chooser->NumberField().toStdString(), "26/0501");
}

TEST_F(DocumentTreeTest, AcceptRefusesMissingAndTakenNumbers) {
  AddProject({{"ANGEBOTSNR", std::string("A-7")}}, "4712");
  AddProject({});
  auto chooser = Chooser();
  ASSERT_TRUE(chooser->PressKind(KindButton::kOffer).accepted);
  EXPECT_EQ(chooser->Accept(-1), projects::AcceptAction::kStay);
  chooser->NumberTyped(" A-7");
  EXPECT_EQ(chooser->Accept(-1), projects::AcceptAction::kFocusNumber);
  chooser->NumberTyped("A-8");
  chooser->SetDocumentDate(QDate(2026, 2, 9));
  EXPECT_EQ(chooser->Accept(-1), projects::AcceptAction::kClose);
  EXPECT_EQ(Field(*project_, "ANGEBOTSNR"), "A-8");
  EXPECT_EQ(std::get<double>(project_->FieldValue("AngDate")), Day(9));
  EXPECT_EQ(Texts(), (std::vector<std::string>{
                         "Sie müssen eine Nummer vergeben!",
                         "Ein Angebot mit der Nr. \"A-7\" existiert bereits.\nBitte vergeben Sie "
                         "eine andere Nummer."}));
  // No kind down: drawing says what must be marked.
  chooser->ReleaseKind();
  EXPECT_FALSE(chooser->DrawNextNumber());
  EXPECT_EQ(Texts().back(), "Angebot oder Auftrag oder Rechnung ... muss makiert sein!");
}

TEST_F(DocumentTreeTest, DeletesDocumentKindsUnderTheRules) {
  using A = MessageAnswer;
  struct Case {
    const char* name;
    Fields project;
    std::vector<std::tuple<const char*, const char*, const char*>> lines;
    std::vector<int> markers;
    int node;
    std::vector<A> answers;
    projects::DeleteOutcome outcome;
    Fields stored;        // texts of the stored record afterwards
    std::string message;  // the last one
    int lines_left;
    int markers_left;
  };
  using O = projects::DeleteOutcome;
  const std::string notLast = "Löschen Sie zuvor alle Teil-, Abschlags- bzw. die Schlussrechnung.";
  const std::string check =
      "Bitte prüfen Sie die Einträge in den Zahlungen,\nden Offenen Posten sowie die "
      "Rechnungsnummern.";
  const Case cases[] = {
      {"offer with order",
       {{"ANGEBOTSNR", std::string("A")}, {"AUFTRAGSNR", std::string("U")}},
       {},
       {},
       0,
       {},
       O::kRefused,
       {{"ANGEBOTSNR", std::string("A")}},
       "Ein Angebot kann nur entfernt werden, wenn kein Auftrag vorhanden ist.",
       0,
       0},
      {"offer",
       {{"ANGEBOTSNR", std::string("A")}, {"KENNZ", std::string("A")}},
       {},
       {},
       0,
       {},
       O::kDeleted,
       {{"ANGEBOTSNR", std::string("")}, {"KENNZ", std::string("")}},
       "",
       0,
       0},
      {"order with invoice",
       {{"AUFTRAGSNR", std::string("U")}, {"RECHNNR", std::string("R")}},
       {},
       {},
       1,
       {},
       O::kRefused,
       {{"AUFTRAGSNR", std::string("U")}},
       "Ein Auftrag kann nur entfernt werden, wenn keine\nTeil- bzw. Abschlagsrechnungen "
       "vorhanden sind.",
       0,
       0},
      {"order",
       {{"AUFTRAGSNR", std::string("U")}, {"AuftrDate", Day(1)}, {"KENNZ", std::string("U")}},
       {},
       {},
       1,
       {},
       O::kDeleted,
       {{"AUFTRAGSNR", std::string("")},
        {"AuftrDate", std::string("0")},
        {"KENNZ", std::string("K")}},
       "",
       0,
       0},
      {"direct invoice",
       {{"RECHNNR", std::string("R")}, {"KENNZ", std::string("R")}},
       {},
       {},
       1,
       {},
       O::kDeleted,
       {{"RECHNNR", std::string("")}, {"KENNZ", std::string("A")}},
       "",
       0,
       0},
      {"repair invoice with partial invoices",
       {{"RECHNNR", std::string("R")}, {"KENNZ", std::string("r")}, {"TRECHNR", int64_t(2)}},
       {},
       {},
       1,
       {},
       O::kRefused,
       {{"RECHNNR", std::string("R")}},
       "Es existiert mindestens eine Teil- bzw. Abschlagsrechnung.\nDiese müssen zuvor gelöscht "
       "werden.",
       0,
       0},
      {"credit note",
       {{"GUTSCHRNR", std::string("G")}},
       {},
       {},
       1,
       {},
       O::kDeleted,
       {{"GUTSCHRNR", std::string("")}},
       "",
       0,
       0},
      {"second of three partial invoices",
       {{"TRECHNR", int64_t(4)}, {"RECHNNR", std::string("R-3")}},
       {},
       {},
       2,
       {},
       O::kRefused,
       {{"TRECHNR", std::string("4")}},
       notLast,
       0,
       0},
      {"last unbooked partial invoice",
       {{"TRECHNR", int64_t(4)}, {"RECHNNR", std::string("R-3")}},
       {},
       {},
       3,
       {},
       O::kDeleted,
       {{"TRECHNR", std::string("3")}, {"RECHNNR", std::string("R-3")}},
       check,
       0,
       0},
      {"last booked down payment, lines removed",
       {{"TRECHNR", int64_t(3)}, {"RECHNNR", std::string("R-2")}},
       {{"1", "T", "R-1"}, {"2", "A", "R-2"}, {"2", "N", "R-2"}},
       {2},
       2,
       {A::Yes},
       O::kDeleted,
       {{"TRECHNR", std::string("2")}, {"RECHNNR", std::string("R-1")}},
       check,
       1,
       0},
      {"last booked partial, lines kept",
       {{"TRECHNR", int64_t(2)}, {"RECHNNR", std::string("R-1")}, {"KENNZ", std::string("U")}},
       {{"1", "T", "R-1"}},
       {},
       1,
       {A::No},
       O::kRefused,
       {{"TRECHNR", std::string("2")}, {"RECHNNR", std::string("R-1")}},
       "Löschen nicht möglich, solange ein Eintrag in\nden Zahlungen zu dieser Rechnung "
       "existiert.",
       1,
       0},
      {"only partial: back to no invoice",
       {{"TRECHNR", int64_t(2)}, {"RECHNNR", std::string("R-1")}, {"KENNZ", std::string("U")}},
       {{"1", "T", "R-1"}},
       {},
       1,
       {A::Yes},
       O::kDeleted,
       {{"TRECHNR", std::string("1")}, {"RECHNNR", std::string("")}, {"KENNZ", std::string("A")}},
       check,
       0,
       0},
      {"final invoice not confirmed",
       {{"TRECHNR", int64_t(3)}, {"SCHLUSSRECHN", true}, {"RECHNNR", std::string("R-2")}},
       {{"2", "S", "R-2"}},
       {},
       2,
       {A::No},
       O::kNothing,
       {{"SCHLUSSRECHN", std::string("True")}},
       "Möchten Sie wirklich die Schlussrechnung löschen?",
       1,
       0},
      {"final invoice, lines kept",
       {{"TRECHNR", int64_t(3)}, {"SCHLUSSRECHN", true}, {"RECHNNR", std::string("R-2")}},
       {{"2", "S", "R-2"}},
       {},
       2,
       {A::Yes, A::No},
       O::kRefused,
       {{"SCHLUSSRECHN", std::string("True")}},
       "Löschen nicht möglich, solange die Schlussrechnung in\nden Zahlungen zu dieser Rechnung "
       "existiert.",
       1,
       0},
      {"final invoice",
       {{"TRECHNR", int64_t(3)}, {"SCHLUSSRECHN", true}, {"RECHNNR", std::string("R-2")}},
       {{"2", "S", "R-2"}},
       {},
       2,
       {A::Yes, A::Yes},
       O::kDeleted,
       {{"SCHLUSSRECHN", std::string("False")},
        {"RECHNNR", std::string("")},
        {"TRECHNR", std::string("2")}},
       "Die Rechnung \"R-2\" ist in den Zahlungen vorhanden.\nSoll die Rechnung aus den "
       "Zahlungen entfernt werden?",
       0,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUpFiles();
    AddProject(c.project);
    for (const auto& [losnr, art, nr] : c.lines) AddLine(losnr, art, nr);
    for (int n : c.markers) ASSERT_EQ(projects::WriteDownPaymentMarker(*text_, kNumber, n, 1), 0);
    messages_.Clear();
    for (A a : c.answers) messages_.QueueAnswer(a);
    auto chooser = Chooser();
    ASSERT_LT(c.node, int(chooser->Tree().nodes.size()));
    EXPECT_FALSE(chooser->DeleteMenuText(c.node).isEmpty());
    EXPECT_EQ(chooser->DeleteDocument(c.node), c.outcome);
    TVAccess& stored = Stored();
    for (const auto& [field, value] : c.stored)
      EXPECT_EQ(Field(stored, field.c_str()), std::get<std::string>(value)) << field;
    const auto texts = Texts();
    EXPECT_EQ(texts.empty() ? "" : texts.back(), c.message);
    EXPECT_EQ(CountLines(), c.lines_left);
    EXPECT_EQ(CountMarkers(), c.markers_left);
  }
}

TEST_F(DocumentTreeTest, DeletionIsInactiveWhileAKindIsDown) {
  AddProject({{"GUTSCHRNR", std::string("G")}});
  auto chooser = Chooser();
  ASSERT_TRUE(chooser->PressKind(KindButton::kOffer).accepted);
  EXPECT_EQ(chooser->DeleteDocument(1), projects::DeleteOutcome::kNothing);
  EXPECT_EQ(Texts().back(), DocumentChooser::DeleteInactiveMessage().toStdString());
  EXPECT_EQ(Field(Stored(), "GUTSCHRNR"), "G");
}

TEST_F(DocumentTreeTest, AFailedStoreShowsTheStatusAndTheTreeShowsTheStoredRecord) {
  AddProject({{"GUTSCHRNR", std::string("G")}});
  auto chooser = Chooser();
  project_->OnValidate = [](TVAccess&) { return false; };
  EXPECT_EQ(chooser->DeleteDocument(1), projects::DeleteOutcome::kStoreFailed);
  EXPECT_EQ(Texts().back(), QStringLiteral("Daten konnten nicht gespeichert werden (%1).")
                                .arg(kStatusNotValidated)
                                .toStdString());
  EXPECT_EQ(Field(*project_, "GUTSCHRNR"), "G");
  ASSERT_EQ(chooser->Tree().nodes.size(), 2u);
  EXPECT_EQ(chooser->Tree().nodes[1].kind, DocumentNodeKind::kCreditNote);
}

// A journal entry of the project's invoice, in either layout.
class DocumentJournalTest : public DocumentTreeTest {
 protected:
  void Entry(TVAccess& journal, const char* account, const char* number, bool oldLayout) {
    journal.Clear();
    journal.SetFieldValue("DebKonto", std::string(account));
    journal.SetFieldValue("NrKey", std::string(number));
    if (oldLayout) {
      journal.SetFieldValue("DruckDatum", std::string("05.02.26"));
      journal.SetFieldValue("DatumKey", std::string("260205"));
    } else {
      journal.SetFieldValue("DruckDatum", int64_t(2026 * 65536 + 2 * 256 + 5));
      journal.SetFieldValue("DatumKey", int64_t(2026 * 65536 + 2 * 256 + 5));
    }
    ASSERT_EQ(journal.Insert(), 0);
  }
};

TEST_F(DocumentJournalTest, RemovesTheJournalEntryInBothLayouts) {
  struct Case {
    bool oldLayout;
    MessageAnswer answer;
    int entriesLeft;
  };
  for (const Case c : {Case{false, MessageAnswer::Yes, 1}, Case{false, MessageAnswer::No, 2},
                       Case{true, MessageAnswer::Yes, 1}, Case{true, MessageAnswer::No, 2}}) {
    SCOPED_TRACE(std::to_string(c.oldLayout) + "/" + std::to_string(int(c.answer)));
    SetUpFiles(c.oldLayout ? "JOU_Table" : "JOU_TableNeu");
    TVAccess& journal = c.oldLayout ? *journalOld_ : *journal_;
    EXPECT_FALSE(projects::JournalHasOldLayout(*journal_));
    Entry(journal, "D-100", "R-1", c.oldLayout);
    Entry(journal, "D-200", "R-2", c.oldLayout);  // another customer's
    EXPECT_EQ(projects::JournalHasOldLayout(*journal_), c.oldLayout);
    AddProject({{"TRECHNR", int64_t(2)},
                {"KONTO", std::string("D-100")},
                {"RECHNNR", std::string("R-1")}});
    messages_.Clear();
    messages_.QueueAnswer(c.answer);
    auto chooser = Chooser();
    EXPECT_TRUE(chooser->RemoveInvoiceBookings("TRER-1"));
    ASSERT_EQ(messages_.Messages().size(), 1u);
    EXPECT_EQ(messages_.Messages()[0].text.toStdString(),
              "Die Rechnung \"R-1\" ist im Journal vorhanden und könnte verbucht sein.\nSoll die "
              "Rechnung aus dem Journal entfernt werden?");
    EXPECT_EQ(journal.RecordCount(), c.entriesLeft);
    // The other customer's invoice number is not this project's entry.
    messages_.Clear();
    EXPECT_TRUE(chooser->RemoveInvoiceBookings("TRER-2"));
    EXPECT_TRUE(messages_.Messages().empty());
  }
}

TEST_F(DocumentTreeTest, FillsTheFinalQuantitiesFromTheOrder) {
  struct Case {
    const char* name;
    bool vob;
    bool trMengen;
    std::vector<double> expected;  // MENGE04 of each position
  };
  const Case cases[] = {
      {"VOB, quantities reduced", true, false, {4, 0, 0}},
      {"VOB, firm keeps order quantities", true, true, {10, 5, 0}},
      {"not VOB", false, false, {10, 5, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUpFiles();
    firm_->SetFieldValue("TR_Mengen", c.trMengen);
    ASSERT_EQ(firm_->Update(), 0);
    // Order quantity, then the quantities of partial invoices 1 and 2.
    const uint32_t first =
        AddChain({{'P', {10, 2, 4}}, {'T', {99}}, {'P', {5, 3, 3}}, {'P', {0, 1}}});
    AddProject({{"TRECHNR", int64_t(3)},
                {"AUFTRAGSNR", std::string("U")},
                {"ERSTEPOS", int64_t(first)},
                {"VOB_RECHN", c.vob}});
    auto chooser = Chooser();
    ASSERT_TRUE(chooser->PressKind(KindButton::kFinalInvoice).accepted);
    // Pressing the final invoice sets VOB_RECHN; the case decides it here.
    project_->SetFieldValue("VOB_RECHN", c.vob);
    ASSERT_EQ(chooser->PartialNumber(), 3);
    chooser->SetOrderQuantities(true);
    ASSERT_EQ(chooser->Accept(-1), projects::AcceptAction::kClose);
    EXPECT_EQ(Quantity(0, 4), c.expected[0]);
    EXPECT_EQ(Quantity(1, 4), 0);  // the title is passed over
    EXPECT_EQ(Quantity(2, 4), c.expected[1]);
    EXPECT_EQ(Quantity(3, 4), c.expected[2]);
  }
}

TEST_F(DocumentTreeTest, ProjectNoticeAsksOnceAndStoresTheAnswer) {
  AddProject({{"AUSGELAGERT", true}, {"AufmassMobil", int64_t(1)}});
  EXPECT_EQ(projects::ProjectNoticeLines(*project_),
            (QStringList{"- Das Projekt wurde ausgelagert.",
                         "- Dieses Projekt wurde in das Mobile Aufmaß übertragen."}));
  messages_.QueueAnswer(MessageAnswer::No);
  auto chooser = Chooser();
  chooser->ShowNoticeOnce();
  chooser->ShowNoticeOnce();
  ASSERT_EQ(messages_.Messages().size(), 1u);
  EXPECT_TRUE(messages_.Messages()[0].text.startsWith("Informationen zum Projekt 4711\"\n\n- Das"));
  EXPECT_EQ(Field(Stored(), "ShowExpImp"), "1");
}

}  // namespace
