// The tender print on the default layouts: the band each step puts in use, the subtotals with
// their surcharges, the options that leave rows or lines out, the two print modes, the closing
// summary and the page frame (address block, footers, opening and closing texts).
#include <gtest/gtest.h>

#include "IniFile.h"
#include "awards/core/TenderPrintOptions.h"
#include "awards/tests/TenderPrintFiles.h"

// GoogleTest finds this overload through the namespace of the argument, here the global one, so it
// has to stay outside awards_test. When two role lists differ, the failure then shows them as
// [Vortext,Los,,Endtext], and a step without a band is visible as nothing between two commas.
static void PrintTo(const QStringList& list, std::ostream* os) {
  *os << '[' << list.join(u',').toStdString() << ']';
}

namespace awards_test {
namespace {

using awards::TenderPrintOptions;

// Adds nothing to its base and only gives the suite its name. The tests follow one order: write
// the rows with Lot, TitleRow, Pos or Add, store the totals with Head, take a print from Run(),
// change its Options() and call Print(). The returned text shows what was printed, and Roles()
// shows which band was used at each step.
class TenderPrintTest : public TenderPrintFiles {};

TEST_F(TenderPrintTest, TheExampleSumsEachTitleAndTheLot) {
  Example();
  // The net total and the VAT percentage of the tender: 25.00 for title 0001 plus 100.00 for title
  // 0002 make the 125.00.
  Head(125, 19);
  closing_ = Root() + QStringLiteral("schluss.txt");
  QFile file(closing_);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("Wir freuen uns auf Ihr Angebot.");
  // Closed before the print starts, so that the text is on disk and not still in the buffer of
  // this QFile.
  file.close();
  auto run = Run();
  run->Options().TitelSumme = run->Options().LosSumme = true;
  const QString text = Print(*run);
  // The step after "DocSummary" finds the closing summary done and prints nothing.
  const QStringList expected{"Vortext",         "Los",        "Titel",    "Position",
                             "TitelLosSummary", "Titel",      "Position", "TitelLosSummary",
                             "TitelLosSummary", "DocSummary", "",         "Endtext"};
  // A title's subtotal comes when the next title begins or the lot ends. That is why two subtotals
  // follow the second position: the first closes title 0002, the second closes lot 01.
  EXPECT_EQ(run->Roles(), expected);
  // Neighbouring cells stand in the text with one blank between them, so a single search checks
  // name, quantity, unit, unit price and total and also their order: 10 × 2.50 = 25.00.
  EXPECT_TRUE(text.contains(QStringLiteral("Aushub 10,00 m 2,50 25,00"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Summe Titel-Nr.: 0001 25,00")));
  EXPECT_TRUE(text.contains(QStringLiteral("Summe Titel-Nr.: 0002 100,00")));
  EXPECT_TRUE(text.contains(QStringLiteral("Summe Los-Nr.: 01 125,00")));
  EXPECT_TRUE(text.contains(QStringLiteral("Netto: 125,00")));
  // The VAT is rounded: 23.75 and 148.75.
  EXPECT_TRUE(text.contains(QStringLiteral("23,75")));
  EXPECT_TRUE(text.contains(QStringLiteral("Brutto: 148,75")));
  EXPECT_TRUE(text.contains(QStringLiteral("Wir freuen uns auf Ihr Angebot.")));
  EXPECT_TRUE(text.contains(QStringLiteral("Tiefbau Kranz GmbH")));
}

TEST_F(TenderPrintTest, ATitleSurchargeEntersTheLotSubtotalAndTheNet) {
  Lot("01", "Rohbau");
  // The title carries a surcharge of 10 %. On 2 × 100.00 that is 20.00, so the title has both an
  // intermediate sum of 200.00 and a final sum of 220.00.
  TitleRow("01", "0001", "Erdarbeiten", ProjectTitle(10, true));
  Pos("01", "0001", "0001.0010", "Aushub", 2, "m", 100);
  // The head receives the 200.00 without the surcharge, while the print has to show 220.00 as net.
  // Printing the head's figure unchanged would fail below.
  Head(200, 19);
  auto run = Run();
  run->Options().TitelSumme = run->Options().LosSumme = true;
  const QString text = Print(*run);
  EXPECT_TRUE(text.contains(QStringLiteral("Zwischensumme Titel: 0001 200,00")))
      << text.toStdString();
  // The percentage is expected with a decimal point, the amounts with a decimal comma.
  EXPECT_TRUE(text.contains(QStringLiteral("Aufgebot: 10.00 % 20,00")));
  EXPECT_TRUE(text.contains(QStringLiteral("Summe mit Auf-/Abgebot: 220,00")));
  EXPECT_TRUE(text.contains(QStringLiteral("Summe Los-Nr.: 01 220,00")));
  EXPECT_TRUE(text.contains(QStringLiteral("Netto: 220,00")));
  // 19 % of 220.00, and the gross as net plus the rounded VAT.
  EXPECT_TRUE(text.contains(QStringLiteral("41,80")));
  EXPECT_TRUE(text.contains(QStringLiteral("Brutto: 261,80")));
}

TEST_F(TenderPrintTest, TheClosingVatIsRoundedAndTheGrossAddsUp) {
  Lot("01", "Rohbau");
  TitleRow("01", "0001", "Erdarbeiten");
  Pos("01", "0001", "1", "Aushub", 1, "m", 10.05);
  // 19 % of 10.05 is 1.9095.
  Head(10.05, 19);
  const QString text = Print(*Run());
  EXPECT_TRUE(text.contains(QStringLiteral("1,91"))) << text.toStdString();
  // 10.05 plus the rounded 1.91 is 11.96, so net, VAT and gross agree to the cent.
  EXPECT_TRUE(text.contains(QStringLiteral("Brutto: 11,96")));
}

TEST_F(TenderPrintTest, OptionsDecideWhichRowsAndLinesPrint) {
  Lot("01", "Rohbau");
  TitleRow("01", "0001", "Erdarbeiten");
  Pos("01", "0001", "1", "Grundpos", 2, "m", 100);
  // The last argument is the kind of the position. Kind 3 prints with the word "alternativ" and
  // kind 7, on the next row, with "eventual". Neither amount enters the sums: 50 and 70 are
  // missing from the expected 205.00.
  Pos("01", "0001", "2", "Wahlpos", 1, "St", 50, 3);
  Pos("01", "0001", "3", "Bedarfspos", 1, "St", 70, 7);
  // With a quantity of zero this row still takes a step in the default print, but the step uses no
  // band. NullMenge brings the row back.
  Pos("01", "0001", "4", "Nullpos", 0, "St", 30);
  // The unit % makes this 1 % of 500, that is 5.00. Together with the 200.00 of the first row it
  // gives the net of 205.00.
  Pos("01", "0001", "5", "Prozentpos", 1, "%", 500);
  Row text;
  text.kz = "X";
  text.bez = "Hinweistext";
  Add(text);
  // The list holds the totals of the cost kinds. The first two print as "Lohn" 11.00 and
  // "Material" 22.00; the three zeros take a step each but print no line, which gives the three
  // empty roles in the cost kind case.
  Head(205, 19, {11, 22, 0, 0, 0});
  struct Case {
    const char* name;
    std::function<void(TenderPrintOptions&)> set;
    QStringList roles;
    QStringList present, absent;
  };
  const QStringList heads{"Vortext", "Los", "Titel"};
  const QStringList tail{"DocSummary", "", "Endtext"};
  // A row left out by an option keeps its step with an empty role, so the six roles after the
  // heads still match the six rows in their order. LM is different: it puts an additional
  // LMPosition step behind each printed position, and the title sum must stay at 205.00 although
  // the amounts then stand on two lines.
  const Case cases[] = {
      {"defaults",
       [](TenderPrintOptions&) {},
       heads + QStringList{"Position", "Position", "Position", "", "Position", "Text"} + tail,
       {"Wahlpos", "alternativ", "Bedarfspos", "eventual", "Hinweistext", "5,00", "Netto: 205,00"},
       {"Nullpos", "ART-1"}},
      {"without alternative and contingency positions",
       [](TenderPrintOptions& o) { o.Alternativ = o.Eventual = false; },
       heads + QStringList{"Position", "", "", "", "Position", "Text"} + tail,
       {"Grundpos"},
       {"Wahlpos", "Bedarfspos"}},
      {"zero quantities, no text rows",
       [](TenderPrintOptions& o) { o.NullMenge = true, o.TextPos = false; },
       heads + QStringList{"Position", "Position", "Position", "Position", "Position", ""} + tail,
       {"Nullpos"},
       {"Hinweistext"}},
      {"cost kinds on a second line, counted once",
       [](TenderPrintOptions& o) { o.LM = o.LMFGS = o.TitelSumme = true; },
       heads +
           QStringList{"Position", "LMPosition", "Position", "LMPosition", "Position", "LMPosition",
                       "", "Position", "LMPosition", "Text", "TitelLosSummary", "LMFGSSumme",
                       "LMFGSSumme", "", "", ""} +
           tail,
       {"Summe Titel-Nr.: 0001 205,00", "Gesamtsumme Lohn: 11,00", "Gesamtsumme Material: 22,00",
        "Netto: 205,00"},
       {"Gesamtsumme Fremdl."}},
      {"without closing summary",
       [](TenderPrintOptions& o) { o.NoSummary = o.EndText = false, o.NoSummary = true; },
       heads + QStringList{"Position", "Position", "Position", "", "Position", "Text", "", ""},
       {"Grundpos"},
       {"Netto:"}},
      {"lump sum, no quantities, article numbers",
       [](TenderPrintOptions& o) { o.Pauschal = o.NoMenge = o.ArtikelNr = true; },
       heads + QStringList{"Position", "Position", "Position", "", "Position", "Text"} + tail,
       {"Grundpos", "ART-1"},
       {"200,00", "2,00 m"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new print for each case, so that the options start from their defaults and the roles of
    // the case before are not in the list.
    auto run = Run();
    c.set(run->Options());
    const QString words = Print(*run);
    EXPECT_EQ(run->Roles(), c.roles);
    for (const QString& s : c.present) EXPECT_TRUE(words.contains(s)) << s.toStdString();
    for (const QString& s : c.absent) EXPECT_FALSE(words.contains(s)) << s.toStdString();
  }
}

TEST_F(TenderPrintTest, ListingsFollowTheClosingText) {
  Example();
  // Title number 0001 now exists in both lots, so a listing has to tell titles apart by lot and
  // number together.
  Lot("02", "Ausbau");
  TitleRow("02", "0001", "Putz");
  Pos("02", "0001", "0001.0010", "Innenputz", 4, "m2", 10);
  // The 125.00 of the example plus 4 × 10.00 of the new position.
  Head(165, 19);
  struct Case {
    const char* name;
    bool lots, titles, noSummary;
    QStringList tail;
  };
  // Lot 01 has two titles and lot 02 has one. Lots with titles therefore need 2 + 3 = 5 detail
  // lines, titles alone 3 and lots alone 2. In the first case the empty roles mark steps without
  // output after the titles of a lot. Unless NoSummary is set, the closing summary is the last
  // step, behind the listing.
  const Case cases[] = {
      {"lots with their titles",
       true,
       true,
       false,
       {"ZusHeader", "ZusDetail", "ZusDetail", "ZusDetail", "", "ZusDetail", "ZusDetail", "", "",
        "DocSummary"}},
      {"titles only",
       false,
       true,
       false,
       {"ZusHeader", "ZusDetail", "ZusDetail", "ZusDetail", "DocSummary"}},
      {"lots only without closing summary",
       true,
       false,
       true,
       {"ZusHeader", "ZusDetail", "ZusDetail"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto run = Run();
    run->Options().LosZus = c.lots;
    run->Options().TitelZus = c.titles;
    run->Options().NoSummary = c.noSummary;
    const QString words = Print(*run);
    const QStringList& roles = run->Roles();
    const qsizetype end = roles.indexOf(QStringLiteral("Endtext"));
    // indexOf gives -1 when there is no closing text. mid(0) would then compare the whole list and
    // hide the real cause, so the test stops here.
    ASSERT_GE(end, 0) << roles.join(u',').toStdString();
    EXPECT_EQ(roles.mid(end + 1), c.tail) << roles.join(u',').toStdString();
    if (c.lots && c.titles)
      EXPECT_TRUE(words.contains(QStringLiteral("Los- / Titel - Zusammenstellung")));
    if (c.lots) EXPECT_TRUE(words.contains(QStringLiteral("Los-Nr.: 01 Rohbau 125,00")));
    if (c.titles)
      EXPECT_TRUE(words.contains(QStringLiteral("Zwischensumme Titel: 0002 Mauerwerk 100,00")));
  }
}

TEST_F(TenderPrintTest, TheModeTakesTheTendersOrTheBiddersPrices) {
  Lot("01", "Rohbau");
  TitleRow("01", "0001", "Erdarbeiten");
  // The last argument is the bidder's unit price. The same row gives 10 × 2.50 = 25.00 for the
  // tender and 10 × 3.10 = 31.00 for the bidder.
  Pos("01", "0001", "1", "Aushub", 10, "m", 2.5, 0, 3.1);
  // No bidder's price is given here. The row adds 20.00 to the tender's sum of 45.00 but nothing
  // to the bidder's 31.00.
  Pos("01", "0001", "2", "Verfuellung", 1, "St", 20);
  Head(45, 19);
  // The confirmation needs totals of its own: its net has to be 31.00 although the head says 45.
  SetBidderTotals(31, 19);
  auto request = Run(kRequestLayout);
  EXPECT_EQ(request->Mode(), 'P');
  request->Options().TitelSumme = true;
  QString text = Print(*request);
  EXPECT_TRUE(text.contains(QStringLiteral("2,50 25,00"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Summe Titel-Nr.: 0001 45,00")));

  auto confirmation = Run(kConfirmationLayout);
  EXPECT_EQ(confirmation->Mode(), 'L');
  confirmation->Options().TitelSumme = true;
  text = Print(*confirmation);
  EXPECT_TRUE(text.contains(QStringLiteral("3,10 31,00"))) << text.toStdString();
  // A row without a line of the bidder shows none of the row before's prices.
  EXPECT_EQ(text.count(QStringLiteral("31,00")), 3);
  EXPECT_TRUE(text.contains(QStringLiteral("Summe Titel-Nr.: 0001 31,00")));
  EXPECT_TRUE(text.contains(QStringLiteral("Netto: 31,00")));
}

TEST_F(TenderPrintTest, AMissingBandPrintsNothingInsteadOfTheBandBefore) {
  Example();
  Head(125, 19);
  struct Case {
    const char* name;
    const char* drop;
    bool lm;
    QStringList roles;
    int positions;  // how often "Aushub" prints
  };
  // The two bands are missed in different ways. Without the title band each title still takes a
  // step, with an empty role; without the band for the second line the step itself is gone, and
  // the next title follows the position directly. In both cases "Aushub" has to appear once, since
  // a repeated band would print it again.
  const Case cases[] = {
      {"no title band",
       "Titel",
       false,
       {"Vortext", "Los", "", "Position", "", "Position", "DocSummary", "", "Endtext"},
       1},
      {"no second line band",
       "LMPosition",
       true,
       {"Vortext", "Los", "Titel", "Position", "Titel", "Position", "DocSummary", "", "Endtext"},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The changed layout keeps "Angebot" at the start of its name because the print mode is taken
    // from the file name.
    const QString name = Layout(QStringLiteral("Angebot ohne.FVG"),
                                [&](print::TWKLayoutForm& f) { Drop(f, QLatin1String(c.drop)); });
    auto run = Run(name);
    run->Options().LM = c.lm;
    const QString text = Print(*run);
    EXPECT_EQ(run->Roles(), c.roles);
    EXPECT_EQ(text.count(QStringLiteral("Aushub")), c.positions);
    // std::string turns this into a comparison of characters instead of pointers. Neither case
    // drops "DocSummary", so the net is expected in both.
    EXPECT_EQ(text.contains(QStringLiteral("Netto: 125,00")), std::string(c.drop) != "DocSummary");
  }
}

TEST_F(TenderPrintTest, APictureRowUsesThePictureBandFromTheStart) {
  Lot("01", "Rohbau");
  TitleRow("01", "0001", "Erdarbeiten");
  auto lines = Opened(kTablePositionLines, "POS_TXT_Table");
  lines->Clear();
  lines->SetFieldValue("KZ", std::string("B"));
  // The line holds the path of the picture behind a "#". The test creates no such file, so the
  // band is chosen by the row's kind although reading the picture fails.
  lines->SetFieldValue("LINE01", "#" + (Root() + QStringLiteral("fehlt.png")).toStdString());
  ASSERT_EQ(lines->Insert(), 0);
  Row picture;
  picture.kz = "B";
  // Links the row to the text record just inserted, so the Insert has to come first.
  Add(picture, lines->Position());
  Pos("01", "0001", "1", "Aushub", 2, "m", 100);
  Head(200, 19);
  auto run = Run();
  Print(*run);
  // Only the first five steps matter here: the picture row is the first row below the title, and
  // its own band must be in use at once, not from the next row on.
  EXPECT_EQ(run->Roles().mid(0, 5),
            (QStringList{"Vortext", "Los", "Titel", "Picture", "Position"}));
  EXPECT_TRUE(AllMessages().contains(QStringLiteral("Bild konnte nicht gelesen werden!")));
}

TEST_F(TenderPrintTest, TitlesPastTheFiveHundredthKeepTheirSums) {
  Lot("01", "Rohbau");
  for (int t = 1; t <= 510; ++t) {
    // Padded to four digits, 7 becomes "0007", so that the order of the texts is also the order of
    // the numbers.
    const std::string title = QString::number(t).rightJustified(4, u'0').toStdString();
    TitleRow("01", title.c_str(), "Titel");
    // The price equals the title number, so each title has a different sum and a sum under the
    // wrong title would be noticed.
    Pos("01", title.c_str(), "1", "Aushub", 1, "m", t);
  }
  // The sum of 1 to 510 is 510 × 511 / 2 = 130305.
  Head(130305, 19);
  auto run = Run();
  run->Options().TitelSumme = true;
  const QString text = Print(*run);
  EXPECT_TRUE(text.contains(QStringLiteral("Summe Titel-Nr.: 0510 510,00")));
  // One subtotal for each title and none for the lot, because LosSumme stays off.
  EXPECT_EQ(run->Roles().count(QStringLiteral("TitelLosSummary")), 510);
}

TEST_F(TenderPrintTest, AnEmptyTenderPrintsOnlyTheClosingSummaryAndText) {
  opening_ = Root() + QStringLiteral("vor.txt");
  QFile file(opening_);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("Sehr geehrte Damen und Herren");
  file.close();
  auto run = Run();
  const QString text = Print(*run);
  // Without rows the opening step is missing from the roles, so the text in opening_ must not
  // appear although the file exists and can be read.
  EXPECT_EQ(run->Roles(), (QStringList{"DocSummary", "", "Endtext"}));
  EXPECT_FALSE(text.contains(QStringLiteral("Sehr geehrte")));
}

TEST_F(TenderPrintTest, TheOpeningTextPrintsAlwaysTheClosingTextOnlyWhenTicked) {
  Example();
  Head(125, 19);
  opening_ = Root() + QStringLiteral("vor.txt");
  closing_ = Root() + QStringLiteral("end.txt");
  for (const auto& [path, text] : {std::pair{opening_, "Sehr geehrte Damen und Herren"},
                                   std::pair{closing_, "Mit freundlichen Gruessen"}}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
  for (bool ticked : {true, false}) {
    SCOPED_TRACE(ticked);
    auto run = Run();
    run->Options().VorText = run->Options().EndText = ticked;
    const QString text = Print(*run);
    // The opening band is in use whether or not the option is ticked; only its text depends on the
    // option. For the closing text the whole step disappears.
    EXPECT_EQ(run->Roles().front(), QStringLiteral("Vortext"));
    EXPECT_EQ(text.contains(QStringLiteral("Sehr geehrte Damen")), ticked);
    EXPECT_EQ(run->Roles().contains(QStringLiteral("Endtext")), ticked);
    EXPECT_EQ(text.contains(QStringLiteral("freundlichen")), ticked);
  }
}

TEST_F(TenderPrintTest, EveryPageButTheLastEndsWithTheCarryOver) {
  Lot("01", "Rohbau");
  TitleRow("01", "0001", "Erdarbeiten");
  for (int i = 1; i <= 60; ++i)
    Pos("01", "0001", QString::number(i).toLatin1().constData(), "Aushub", 1, "m", 10);
  Head(600, 19);
  // This number serves as the mark of the full footer: counting it in the text counts the pages
  // that carry that footer.
  const QString tax = QStringLiteral("12/345/67890");
  auto run = Run();
  run->SetTaxNumber(tax);
  const QString text = Print(*run);
  const int pages = int(run->LastPages().pages.size());
  // Three pages are the least that give a first page, one in the middle and a last one.
  ASSERT_GE(pages, 3);
  // The full footer (with the tax number) only on the last page; the pages before carry over,
  // until the closing summary began.
  EXPECT_EQ(text.count(tax), 1) << text.toStdString();
  // 120.00 means that twelve positions of 10.00 stand on the first page. A layout change that
  // moves the page break changes this figure.
  EXPECT_TRUE(text.contains(QStringLiteral("Übertrag: 120,00 Seite 1")));
  EXPECT_FALSE(text.mid(text.lastIndexOf(QStringLiteral("Seite"))).contains(u"Übertrag"));

  // Without `onlyLastPageFooter` the full footer is on every page and the carry-over never.
  const QString name = Layout(QStringLiteral("Angebot frei.FVG"), [](print::TWKLayoutForm& f) {
    // Nothing but this flag differs from the layout used above, so the changed footers can only
    // come from it.
    f.Report()->onlyLastPageFooter = false;
  });
  auto plain = Run(name);
  plain->SetTaxNumber(tax);
  const QString other = Print(*plain);
  EXPECT_EQ(other.count(tax), int(plain->LastPages().pages.size()));
  EXPECT_FALSE(other.contains(QStringLiteral("Übertrag: 120,00 Seite 1")));
}

TEST_F(TenderPrintTest, TheAddressBlockClosesItsGapsAndFillsFieldReferences) {
  Example();
  Head(125, 19);
  // Bidder without a second name line; subjects 3 to 5 empty.
  fva_->SetIndexNumber(1);
  fva_->SetFieldValue("LKonto", std::string("K500"));
  fva_->SetFieldValue("AusNr", std::string("A-2026-1"));
  // Finds the bidder's record by the two key fields set before and loads it. Update then writes
  // the record back with only the second name line changed.
  ASSERT_EQ(fva_->GetEqual(), 0);
  fva_->SetFieldValue("Name2", std::string());
  ASSERT_EQ(fva_->Update(), 0);
  // Prints with the given layout and returns the top edge of each listed word, in PDF points from
  // the top of its page. A word that is not found gets -1, so a missing word cannot pass as a
  // position.
  const auto tops = [this](const QString& layout) {
    auto run = Run(layout);
    Print(*run);
    QProcess pdftotext;
    // With -bbox pdftotext writes one element with its box for each word, and the final "-" sends
    // the result to standard output.
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-bbox"), Root() + QStringLiteral("tender.pdf"), "-"});
    EXPECT_TRUE(pdftotext.waitForFinished(30000));
    const QString xml = QString::fromUtf8(pdftotext.readAllStandardOutput());
    std::map<QString, double> at;
    for (const char* word :
         {"Tiefbau", "z.", "Kiesweg", "54321", "Sandhausen", "Pos.-Nr.", "Berg", "Frau"}) {
      // The word has to fill the whole element, from the end of the tag to the next "<", so parts
      // of longer words do not match. Escaping is needed for the points in "z." and "Pos.-Nr.".
      const QRegularExpression re(QStringLiteral("yMin=\"([0-9.]+)\"[^>]*>") +
                                  QRegularExpression::escape(QLatin1String(word)) + u'<');
      const auto m = re.match(xml);
      at[QLatin1String(word)] = m.hasMatch() ? m.captured(1).toDouble() : -1;
    }
    return at;
  };
  const auto at = tops(kRequestLayout);
  // Name 3 moves into the place of the empty name 2; street, postcode and town follow.
  ASSERT_GT(at.at("Tiefbau"), 0);
  // Equal distances from name 1 to name 3 and from name 3 to the street show that no gap was left.
  // An open line for name 2 would make the first distance larger.
  EXPECT_NEAR(at.at("z.") - at.at("Tiefbau"), at.at("Kiesweg") - at.at("z."), 0.5);
  EXPECT_NEAR(at.at("54321"), at.at("Sandhausen"), 0.5);

  // A caption with a field reference of the customer, and a label inside the subject span.
  const QString name = Layout(QStringLiteral("Angebot Referenz.FVG"), [](print::TWKLayoutForm& f) {
    print::TQRBand* header = BandOf(f, QStringLiteral("PageHeader"));
    print::TWKLabel& label = f.AddElement<print::TWKLabel>(*header, QStringLiteral("Ref1"));
    // The part between the plus signs names a field whose value has to replace it. "Berg" does not
    // occur in the caption, so finding it below shows that the value was filled in.
    label.Caption = QStringLiteral("Bauherr: +\"Bezeichn\"+ (Kunde)");
    label.size = {5, 10, 0, 80};
    for (print::TQRPrintable* e : header->Elements())
      if (auto* l = dynamic_cast<print::TWKDBLabel*>(e); l && l->VarName == u"AdrBetreff1")
        label.size.top = e->size.top + 1;
  });
  const auto kept = tops(name);
  // The subject lines keep their places: the column headings stay lower by the two empty lines.
  EXPECT_GT(kept.at("Pos.-Nr."), at.at("Pos.-Nr.") + 5);
  EXPECT_GT(kept.at("Berg"), 0);
}

TEST(TenderPrintOptionsTest, TheModeComesFromTheFileNameAndOptionsArePerUser) {
  EXPECT_EQ(awards::TenderPrintMode(QStringLiteral("/x/Angebot Ausschreibung.FVG")), 'P');
  EXPECT_EQ(awards::TenderPrintMode(QString::fromUtf8("/x/BESTÄTIGUNG 2.fvg")), 'L');
  // The folder is called "angebot" but the file is not, so the path in front of the file name must
  // not decide the mode.
  EXPECT_EQ(awards::TenderPrintMode(QStringLiteral("/angebot/Liste.FVG")), '\0');
  // Fixes the number of options in the table, so adding or removing one needs a change here.
  EXPECT_EQ(awards::TenderPrintOptionTable().size(), 22u);

  QTemporaryDir dir;
  const QString file = dir.path() + QStringLiteral("/_WRDruck.ini");
  TenderPrintOptions options;
  // Nothing has been saved yet, so loading reports false.
  EXPECT_FALSE(awards::LoadTenderPrintOptions(file, awards::TenderPrintSection("meier"), options));
  options.Langtext = options.LosSumme = true;
  options.Kurztext = false;
  ASSERT_TRUE(awards::SaveTenderPrintOptions(file, awards::TenderPrintSection("meier"), options));
  // Options are stored as "0" or "1" under the user's section; reading the entry directly checks
  // the stored form and not just the round trip.
  EXPECT_EQ(IniFile(file).ReadString(QStringLiteral("meier\\Vergabe"), QStringLiteral("Kurztext")),
            QStringLiteral("0"));
  TenderPrintOptions meier, schulz;
  ASSERT_TRUE(awards::LoadTenderPrintOptions(file, awards::TenderPrintSection("meier"), meier));
  // Loading succeeds for a user without entries once the file exists. The options then keep their
  // defaults: short text and text rows on, long text and lot sum off.
  ASSERT_TRUE(awards::LoadTenderPrintOptions(file, awards::TenderPrintSection("schulz"), schulz));
  EXPECT_TRUE(meier.Langtext && meier.LosSumme && !meier.Kurztext);
  EXPECT_TRUE(!schulz.Langtext && !schulz.LosSumme && schulz.Kurztext && schulz.TextPos);
}

}  // namespace
}  // namespace awards_test
