// The project document tree on real engine files: the nodes of both windows with their texts and
// typed data, the invoice lines by partial-invoice counter, markers and payment lines, the marker
// written once and a failed insert, a customer's projects, the fallback of the invoice list and a
// project that cannot be read.
#include <gtest/gtest.h>

#include <QFile>

#include "btrieve_api.h"
#include "projectdata/core/FieldReads.h"
#include "projects/tests/ProjectTreeFixture.h"

namespace {

using projects::ProjectTree;
using projects::ProjectTreeNode;
using projects::ProjectTreeVariant;
using Kind = projects::ProjectTreeNodeKind;

// Day numbers count from 30.12.1899, so adding 1 moves one day on: kJan1 + 3 is expected below as
// 04.01.2026, and the document date "46024" as 02.01.2026.
constexpr double kJan1 = 46023;  // 01.01.2026 as a day number
constexpr double kMar1 = 46082;  // 01.03.2026

// Inherits the record writers, Builder() and the read helpers from the shared fixture and adds one
// richly filled project, so that both tree variants can be compared on the same data.
class ProjectTreeBuilderTest : public projects_test::ProjectTreeTest {
 protected:
  // A project with offer, order, credit note, delivery note, an award with winner and one without
  // date, two purchase orders and three documents (one filed, one missing, one without name).
  uint32_t AddFullProject() {
    // ANREDE ends in a blank and BEZEICHN begins with one, yet the root is expected as "Firma
    // Muster GmbH Bau", so the parts must be trimmed before they are joined. The delivery note has
    // no date field of its own; its line shows the project's DATUM.
    const uint32_t position = AddProject("4711", {{"DATUM", std::string("05.01.2026")},
                                                  {"BETR1", std::string("Neubau Halle")},
                                                  {"ANREDE", std::string("Firma ")},
                                                  {"BEZEICHN", std::string(" Muster GmbH")},
                                                  {"BRANCHE", std::string("Bau")},
                                                  {"ANGEBOTSNR", std::string("A-1")},
                                                  {"AngDate", kJan1},
                                                  {"AUFTRAGSNR", std::string("B-2")},
                                                  {"AuftrDate", kJan1 + 1},
                                                  {"RECHNNR", std::string("R-3")},
                                                  {"RechDate", kMar1},
                                                  {"TRECHNR", int64_t(1)},
                                                  {"GUTSCHRNR", std::string("G-4")},
                                                  {"GutschrDate", kMar1 + 1},
                                                  {"LIEFNR", std::string("L-5")}});
    AddAward("4711", "AUS-7", kJan1 + 2, "K-900");
    // Date 0 and no winner: the node ends after the award number and gets no child, unlike AUS-7
    // with its K-900.
    AddAward("4711", "AUS-8", 0, QString());
    // Belongs to project 0815 and must stay out of the tree of 4711.
    AddAward("0815", "AUS-9", kJan1, "K-901");
    AddOrderHead("4711", "BE-1", "LI-1", kJan1 + 3, "Rohre", "Fittings");
    // A date of 0 prints as nothing but keeps its separator, as does the empty second text; hence
    // the double blank and the trailing blank in "BE-2 LI-2  Kabel ".
    AddOrderHead("4711", "BE-2", "LI-2", 0, "Kabel", "");
    // The file on disk has an extension while the record below names just "Brief". The overview
    // must find it and show "Brief.doc"; the tree window keeps the name as filed.
    WriteFile(DocDir() + QStringLiteral("Brief.doc"));
    AddDocument("4711", "Brief", "Korr", "46024", "Angebot");
    // No file is written for this record, so the overview has to flag it with "!!!" and
    // fileMissing. Its date "0" leaves the gap after "Plan".
    AddDocument("4711", "Fehlt.odt", "Plan", "0", "Zeichnung");
    // Without a name there is nothing to look for on disk: the overview drops the record, the tree
    // window lists it with empty quotes and an empty path.
    AddDocument("4711", "", "Leer", "46025", "ohne Namen");
    return position;
  }
};

TEST_F(ProjectTreeBuilderTest, TheOverviewShowsEveryDocumentOfTheProjectWithItsData) {
  const uint32_t position = AddFullProject();
  int steps = 0;
  auto builder = Builder(ProjectTreeVariant::kOverview);
  // Set before the build, since the callback runs while BuildAt works. The tree of one project
  // reports one step, whatever the number of its documents.
  builder.StepProgress = [&] { ++steps; };
  const ProjectTree tree = builder.BuildAt(6, position);
  ASSERT_TRUE(tree.Found());
  // Each level is indented by two blanks, so the winner under its award stands at six. The two
  // purchase orders are absent here, although their records exist.
  EXPECT_EQ(Lines(tree), QStringList({
                             "Firma Muster GmbH Bau",
                             "  Projekt      4711       05.01.2026  Neubau Halle",
                             "    Angebot      01.01.2026  A-1",
                             "    Auftrag      02.01.2026  B-2",
                             "    Rechnung     01.03.2026  R-3",
                             "    Gutschrift   02.03.2026  G-4",
                             "    Lieferschein 05.01.2026  L-5",
                             "    Ausschreibung  AUS-7  03.01.26",
                             "      Zuschlag für Kreditor K-900",
                             "    Ausschreibung  AUS-8",
                             "    Dokument: \"Brief.doc\" Korr 02.01.2026 Angebot",
                             "    !!! Dokument: \"Fehlt.odt\" Plan  Zeichnung",
                         }));
  EXPECT_EQ(steps, 1);

  const ProjectTreeNode& project = tree.roots.at(0).children.at(0);
  EXPECT_EQ(tree.roots[0].kind, Kind::kCustomer);
  // The customer node carries position 0, while the project node below it carries the position of
  // its record.
  EXPECT_EQ(tree.roots[0].position, 0u);
  EXPECT_EQ(project.kind, Kind::kProject);
  const Kind kinds[] = {Kind::kOffer,      Kind::kOrder,        Kind::kInvoice,
                        Kind::kCreditNote, Kind::kDeliveryNote, Kind::kAward,
                        Kind::kAward,      Kind::kDocument,     Kind::kDocument};
  // Offer, order, invoice and credit note are fields of the project record, so their nodes carry
  // its position. The delivery note comes from the same record but is expected with 0, as are
  // awards and documents.
  const uint32_t positions[] = {position, position, position, position, 0, 0, 0, 0, 0};
  // Must be an ASSERT: with fewer children the loop would index past the end of the vector.
  ASSERT_EQ(project.children.size(), std::size(kinds));
  for (size_t i = 0; i < std::size(kinds); ++i) {
    EXPECT_EQ(project.children[i].kind, kinds[i]) << i;
    EXPECT_EQ(project.children[i].position, positions[i]) << i;
  }
  EXPECT_EQ(project.position, position);
  EXPECT_EQ(project.children[5].awardNumber, QStringLiteral("AUS-7"));
  EXPECT_EQ(project.children[5].children.at(0).kind, Kind::kAwardWinner);
  EXPECT_EQ(project.children[6].awardNumber, QStringLiteral("AUS-8"));
  // The path is the one resolved on disk, with the extension that the record lacks.
  EXPECT_EQ(project.children[7].file, DocDir() + QStringLiteral("Brief.doc"));
  EXPECT_FALSE(project.children[7].fileMissing);
  // A missing file still keeps its full path; fileMissing alone tells the two cases apart.
  EXPECT_EQ(project.children[8].file, DocDir() + QStringLiteral("Fehlt.odt"));
  EXPECT_TRUE(project.children[8].fileMissing);
}

TEST_F(ProjectTreeBuilderTest,
       TheTreeWindowShowsOrderHeadsAndDocumentsAsFiledWithoutNotesOrAwards) {
  AddFullProject();
  // This entry looks the project up by number and needs no record position.
  const ProjectTree tree = Builder(ProjectTreeVariant::kTreeWindow).BuildForNumber("4711");
  ASSERT_TRUE(tree.Found());
  // The documents come out as Korr, Leer, Plan, not in the order they were added. No "!!!"
  // appears, although neither "Brief" nor "Fehlt.odt" exists on disk under exactly that name.
  EXPECT_EQ(Lines(tree), QStringList({
                             "Firma Muster GmbH Bau",
                             "  Projekt      4711       05.01.2026  Neubau Halle",
                             "    Angebot      01.01.2026  A-1",
                             "    Auftrag      02.01.2026  B-2",
                             "    Rechnung     01.03.2026  R-3",
                             "    Gutschrift   02.03.2026  G-4",
                             "    Bestellung   BE-1 LI-1 04.01.2026 Rohre Fittings",
                             "    Bestellung   BE-2 LI-2  Kabel ",
                             "    Dokument: \"Brief\" Korr 02.01.2026 Angebot",
                             "    Dokument: \"\" Leer 03.01.2026 ohne Namen",
                             "    Dokument: \"Fehlt.odt\" Plan  Zeichnung",
                         }));
  const auto& documents = Documents(tree);
  EXPECT_EQ(documents[4].kind, Kind::kPurchaseOrder);
  // Purchase orders are records of their own, so each node needs its own non-zero position, not
  // that of the project.
  EXPECT_NE(documents[4].position, 0u);
  EXPECT_NE(documents[4].position, documents[5].position);
  EXPECT_EQ(documents[6].file, DocDir() + QStringLiteral("Brief"));
  // An empty name must give an empty path, not the bare document directory.
  EXPECT_TRUE(documents[7].file.isEmpty());
}

// The invoice part of the tree by partial-invoice counter, final flag, markers and payment lines.
TEST_F(ProjectTreeBuilderTest, InvoiceNodesFollowTheCounterTheMarkersAndThePaymentLines) {
  struct Line {
    // The line number can run ahead of the invoice number: in the case with a line of kind Z at 3,
    // the S line numbered 4 is expected as final invoice 3, and the Z line gets no node.
    const char* losnr;
    const char* art;
    const char* rechnnr;
    // Printed with two decimals and no thousands separator. The expected texts keep ten
    // significant digits: 123456789.125 becomes 123456789,10.
    double amount;
  };
  struct Case {
    const char* name;
    ProjectTreeVariant variant;
    // The counter stands one above the highest number issued: 3 gives the numbers 1 and 2. With
    // the final flag the highest one is the final invoice, so 4 gives partial invoices 1 and 2 and
    // final invoice 3, while 2 leaves no partial invoice and shows the plain invoice.
    int64_t trechnr;
    bool final;
    // "r" makes it a repair invoice. The overview then shows the repair line and the ordinary
    // invoice line, the tree window just the repair line.
    const char* kennz;
    // With 0 the invoice has no date: the overview leaves the node out, the tree window shows it
    // with a blank date column.
    double rechDate;
    // Numbers that have a down payment marker. With counter 3 and marker 2, number 1 stays
    // "Teilrechnung" and number 2 becomes "Abschlagsrechnung", even without a booked line.
    std::vector<int> markers;
    std::vector<Line> lines;
    QStringList expected;  // the nodes after the offer node
    // Kind and partialNumber of the same nodes; the number is 0 where the node is not one of a
    // counted series.
    std::vector<std::pair<Kind, int>> data;
  };
  const auto overview = ProjectTreeVariant::kOverview;
  const auto window = ProjectTreeVariant::kTreeWindow;
  const Case cases[] = {
      {"one invoice without date: the overview leaves it out",
       overview,
       1,
       false,
       "A",
       0,
       {},
       {},
       {},
       {}},
      {"one invoice without date: the tree window shows it",
       window,
       1,
       false,
       "A",
       0,
       {},
       {},
       {"Rechnung       R-3"},
       {{Kind::kInvoice, 0}}},
      {"a repair invoice in the overview: both lines",
       overview,
       0,
       false,
       "r",
       kMar1,
       {},
       {},
       {"Rep.Rechnung 01.03.2026  R-3", "Rechnung     01.03.2026  R-3"},
       {{Kind::kRepairInvoice, 0}, {Kind::kInvoice, 0}}},
      {"a repair invoice in the tree window: only its own line",
       window,
       0,
       false,
       "r",
       kMar1,
       {},
       {},
       {"Rep.Rechnung 01.03.2026  R-3"},
       {{Kind::kRepairInvoice, 0}}},
      {"two unbooked partial invoices, the second a down payment",
       overview,
       3,
       false,
       "A",
       kMar1,
       {2},
       {},
       {"1. Teilrechnung", "2. Abschlagsrechnung"},
       {{Kind::kPartialInvoice, 1}, {Kind::kDownPaymentInvoice, 2}}},
      {"no partial invoice counted and no lines: the invoice",
       overview,
       2,
       true,
       "A",
       kMar1,
       {},
       {},
       {"Rechnung     01.03.2026  R-3"},
       {{Kind::kInvoice, 0}}},
      {"booked lines; the final invoice behind a payment line of another kind",
       window,
       4,
       true,
       "A",
       kMar1,
       {},
       {{"1", "T", "R-10", 1190},
        {"2", "T", "R-11", 123456789.125},
        {"3", "Z", "", 50},
        {"4", "S", "R-12", 99.5}},
       {"1. Teilrechn.: 01.03.26 R-10 1190,00 EUR", "2. Teilrechn.: 01.03.26 R-11 123456789,10 EUR",
        "Schlussrechnung 01.03.26 R-12 99,50 EUR"},
       {{Kind::kPartialInvoice, 1}, {Kind::kPartialInvoice, 2}, {Kind::kFinalInvoice, 3}}},
      {"a line beyond the counter is appended",
       overview,
       2,
       false,
       "A",
       kMar1,
       {},
       {{"1", "T", "R-10", 10}, {"2", "T", "R-11", 20}},
       {"1. Teilrechn.: 01.03.26 R-10 10,00 EUR", "2. Teilrechn.: 01.03.26 R-11 20,00 EUR"},
       {{Kind::kPartialInvoice, 1}, {Kind::kPartialInvoice, 2}}},
      {"a booked down payment with and without its line in the list",
       overview,
       2,
       false,
       "A",
       kMar1,
       {1},
       {{"1", "A", "R-20", 119}, {"5", "A", "R-21", 5}},
       {"1. Abschlagsrech.: 01.03.26 R-20 119,00 EUR"},
       {{Kind::kDownPaymentInvoice, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The distance from the start of the array is the index of the case, giving P0, P1 and so on.
    // This works because c is a reference into cases; a copy would break it.
    const QString number = QStringLiteral("P%1").arg(&c - cases);
    // Offer and invoice numbers are unique keys: each case's project goes at its end.
    const uint32_t position = AddProject(number, {{"ANGEBOTSNR", std::string("A-1")},
                                                  {"RECHNNR", std::string("R-3")},
                                                  {"RechDate", c.rechDate},
                                                  {"TRECHNR", c.trechnr},
                                                  {"SCHLUSSRECHN", c.final},
                                                  {"KENNZ", std::string(c.kennz)}});
    // Markers and lines must be stored before the build, which reads them to choose kind and text.
    for (int n : c.markers) AddMarker(number, n);
    for (const Line& l : c.lines) AddLine(number, l.losnr, l.art, l.rechnnr, l.amount);
    const ProjectTree tree = Builder(c.variant).BuildForNumber(number);
    ASSERT_TRUE(tree.Found());
    const auto& nodes = Documents(tree);
    QStringList texts;
    // Starts at 1 because node 0 is the offer that each of these projects has.
    for (size_t i = 1; i < nodes.size(); ++i) texts << nodes[i].text;
    EXPECT_EQ(texts, c.expected);
    // Stops before the loop below could read past the end of the nodes.
    ASSERT_EQ(nodes.size(), c.data.size() + 1);
    for (size_t i = 0; i < c.data.size(); ++i) {
      EXPECT_EQ(nodes[i + 1].kind, c.data[i].first) << i;
      EXPECT_EQ(nodes[i + 1].partialNumber, c.data[i].second) << i;
      // Invoice nodes point to the project record even when their text comes from a booked line.
      EXPECT_EQ(nodes[i + 1].position, tree.roots[0].children[0].position) << i;
    }
    EXPECT_TRUE(tree.hint.isEmpty());
    EXPECT_EQ(tree.markerStatus, 0);
    // Delete acts on the current record, so the project is first fetched again by its position.
    // Its lines and markers stay behind, but they are filed under this case's own number and
    // cannot reach the next case.
    project_->SetPosition(position);
    ASSERT_EQ(project_->GetDirect(), 0);
    ASSERT_EQ(project_->Delete(), 0);
  }
}

TEST_F(ProjectTreeBuilderTest, ABookedDownPaymentWritesItsMarkerOnceAndIsShownFromItThereafter) {
  AddProject("4711", {{"TRECHNR", int64_t(3)}, {"RECHNNR", std::string("R-3")}});
  // The amount 119 and the trailing 19 lead to the net 100 that is read back from the marker
  // below.
  AddLine("4711", "2", "A", "R-22", 119, 19);
  // Counter 3 asks for numbers 1 and 2. Only number 2 has a line, so number 1 falls back to the
  // bare text without date, invoice number and amount.
  const QStringList expected = {"1. Teilrechnung", "2. Abschlagsrech.: 01.03.26 R-22 119,00 EUR"};
  // The first pass finds no marker and writes one, the second finds it and must not add another.
  // Each pass uses a new builder, so the result rests on the stored records alone.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    auto builder = Builder(ProjectTreeVariant::kOverview);
    const ProjectTree tree = builder.BuildForNumber("4711");
    QStringList texts;
    for (const auto& node : Documents(tree)) texts << node.text;
    // Skips the leading commission node, which a project without an offer number gets.
    EXPECT_EQ(texts.mid(1), expected);
    EXPECT_EQ(tree.markerStatus, 0);
    EXPECT_EQ(CountMarkers("4711"), 1);
  }
  // The marker holds the net amount.
  ASSERT_TRUE(projects::FindDownPaymentMarker(*text_, "4711", 2).found);
  // Reads the record on which the successful search left text_, so nothing may move that view in
  // between.
  EXPECT_EQ(projects::fields::Real(*text_, "Wert"), 100);
  // Without the line, the counter alone now shows the down payment.
  projects::ForEachInvoiceLine(*lines_, "4711", [](TVAccess& line) {
    EXPECT_EQ(line.Delete(), 0);
    return false;
  });
  const ProjectTree tree = Builder(ProjectTreeVariant::kOverview).BuildForNumber("4711");
  // Index 0 is the commission and 1 the first partial invoice. The marker still decides the kind,
  // but date, number and amount came from the deleted line and are gone.
  EXPECT_EQ(Documents(tree).at(2).text, QStringLiteral("2. Abschlagsrechnung"));
  EXPECT_EQ(Documents(tree).at(2).kind, Kind::kDownPaymentInvoice);
}

TEST_F(ProjectTreeBuilderTest, AMarkerThatCannotBeWrittenIsReportedAndTheLineStillShowsTheInvoice) {
  // These records must be written before the tap is set, because it fails inserts and would hit
  // the test's own as well.
  AddProject("4711", {{"TRECHNR", int64_t(3)}, {"RECHNNR", std::string("R-3")}});
  AddLine("4711", "1", "A", "R-21", 50);
  AddLine("4711", "2", "A", "R-22", 119, 19);
  // Declared outside the block so that the result outlives the tap, whose effect ends with the
  // scope.
  ProjectTree tree;
  {
    controll_test::EngineTap tap([](uint16_t operation, const char*) -> std::optional<int16_t> {
      // Fails inserts alone; for other operations the empty optional lets the engine answer, so
      // the build can still read its records.
      if (operation == btrieve::op::kInsert) return btrieve::status::kDiskFull;
      return std::nullopt;
    });
    tree = Builder(ProjectTreeVariant::kOverview).BuildForNumber("4711");
  }
  EXPECT_EQ(tree.markerStatus, btrieve::status::kDiskFull);
  // Both lines lack a marker and both inserts fail; the number reported is that of the first, 1.
  EXPECT_EQ(tree.markerNumber, 1);
  QStringList texts;
  for (const auto& node : Documents(tree)) texts << node.text;
  EXPECT_EQ(texts.mid(1), QStringList({"1. Abschlagsrech.: 01.03.26 R-21 50,00 EUR",
                                       "2. Abschlagsrech.: 01.03.26 R-22 119,00 EUR"}));
  // Shows that the failure was real: the down payment texts above came from the lines alone.
  EXPECT_EQ(CountMarkers("4711"), 0);
}

TEST_F(ProjectTreeBuilderTest, ProjectsWithoutOfferShowTheCommissionAndSubjectsDoNotChangeKinds) {
  // The subject deliberately holds the words of partial and down payment invoices. Kinds must come
  // from the data, so the nodes remain project and commission.
  const uint32_t position = AddProject("4711", {{"DATUM", std::string("05.01.2026")},
                                                {"BETR1", std::string("Teilrechnung Abschlag")}});
  const ProjectTree tree = Builder(ProjectTreeVariant::kOverview).BuildAt(6, position);
  EXPECT_EQ(Lines(tree).mid(1),
            QStringList({"  Projekt      4711       05.01.2026  Teilrechnung Abschlag",
                         "    Kommission   05.01.2026"}));
  EXPECT_EQ(tree.roots[0].children[0].kind, Kind::kProject);
  EXPECT_EQ(Documents(tree).at(0).kind, Kind::kCommission);
  // The commission is part of the project record and therefore carries its position.
  EXPECT_EQ(Documents(tree).at(0).position, position);
}

TEST_F(ProjectTreeBuilderTest, ACustomerTreeHoldsTheProjectsOfItsKontoUntilTheCustomerChanges) {
  // Key 5 holds only records with a state letter.
  const auto customer = [](const char* kunde, const char* konto) {
    return projects_test::TreeFields{{"KUNDENKEY", std::string(kunde)},
                                     {"KONTO", std::string(konto)},
                                     {"KENNZ", std::string("A")}};
  };
  // The walk begins at this record. P2 has another KONTO and must be skipped without ending the
  // walk, or P3 would be lost. P4 has the right KONTO, but its key MEIERS merely begins with
  // MEIER, so a comparison by prefix would wrongly let it in.
  const uint32_t first = AddProject("P1", customer("MEIER", "10001"));
  AddProject("P2", customer("MEIER", "10002"));
  AddProject("P3", customer("MEIER", "10001"));
  AddProject("P4", customer("MEIERS", "10001"));
  // The key string is KONTO followed directly by KUNDENKEY and must match the record found at the
  // position.
  const ProjectTree tree =
      Builder(ProjectTreeVariant::kOverview).BuildCustomer(first, QStringLiteral("10001MEIER"));
  ASSERT_TRUE(tree.Found());
  ASSERT_EQ(tree.roots.size(), 1u);
  QStringList projects;
  // The node text starts with "Projekt" padded to 13 characters, followed by the project number in
  // a column of 10.
  for (const auto& node : tree.roots[0].children) projects << node.text.mid(13, 10).trimmed();
  EXPECT_EQ(projects, QStringList({"P1", "P3"}));
  // A key that no longer matches the record leaves the tree empty.
  EXPECT_TRUE(Builder(ProjectTreeVariant::kOverview)
                  .BuildCustomer(first, QStringLiteral("10002MEIER"))
                  .roots.empty());
}

TEST_F(ProjectTreeBuilderTest,
       AProjectThatCannotBeReadLeavesTheTreeEmptyUnlessTheInvoiceListNamesIt) {
  AddProject("4711", {{"ANGEBOTSNR", std::string("A-1")}});
  auto builder = Builder(ProjectTreeVariant::kOverview);
  const uint32_t nowhere = 999999;
  EXPECT_TRUE(builder.BuildAt(6, nowhere).roots.empty());
  // Entry 6 ignores the number passed along: an unreadable position leaves the tree empty even
  // though 4711 exists.
  EXPECT_FALSE(builder.BuildAt(6, nowhere, "4711").Found());
  // Entry 3 is the invoice list. It falls back to the number when the position cannot be read, so
  // the same arguments now find the project.
  const ProjectTree fallback = builder.BuildAt(3, nowhere, "4711");
  ASSERT_TRUE(fallback.Found());
  // The offer has no date, so its column is blank.
  EXPECT_EQ(Documents(fallback).at(0).text, QStringLiteral("Angebot        A-1"));
  const ProjectTree missing = Builder(ProjectTreeVariant::kTreeWindow).BuildForNumber("0815");
  EXPECT_FALSE(missing.Found());
  EXPECT_TRUE(missing.roots.empty());
}

}  // namespace
