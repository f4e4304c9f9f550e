// The overview's evaluation and accrual on fixture projects in real engine files: which projects
// are listed with which state, their values, shares, partial-invoice values and booked costs, and
// the date texts that are no dates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "projects/core/OverviewEvaluation.h"
#include "projects/tests/OverviewEvalFixture.h"

namespace {

using projects::DateText;
using projects::OverviewOutcome;
using projects::OverviewResults;
using projects::OverviewRow;
using projects_test::Day;
using projects_test::Fields;
using projects_test::kUnitCosts;
using projects_test::PercentPosition;
using projects_test::Position;

// Each helper builds a fresh OverviewEvaluation on the fixture's views and engine and fills the
// shared results_. The outcome is returned and the rows stay behind in results_, so a test runs
// Evaluate or Accrue first and reads Numbers, Only or results_ afterwards. A second run within a
// test refills the same results_.
class OverviewEvaluationTest : public projects_test::OverviewEvalTest {
 protected:
  OverviewOutcome Evaluate(int year = 2005) {
    projects::OverviewEvaluation evaluation(Views(), Engine());
    return evaluation.ComputeEvaluation(year, results_);
  }
  OverviewOutcome Accrue(const projects::AccrualInputs& inputs = Accrual2025()) {
    projects::OverviewEvaluation accrual(Views(), Engine());
    return accrual.ComputeAccrual(inputs, results_);
  }
  // The numbers come in row order, so comparing them with a list checks the order of the rows as
  // well as which projects are listed.
  std::vector<std::string> Numbers() const {
    std::vector<std::string> numbers;
    for (const OverviewRow& r : results_.Rows()) numbers.push_back(r.ProjektNr.toStdString());
    return numbers;
  }
  // For tests that expect exactly one row. A wrong count is recorded as a non-fatal failure, and
  // with no rows the empty static row is returned, so the caller's checks fail on plain values
  // instead of front() being called on an empty list. The static also keeps the returned reference
  // valid. With several rows the first one is returned.
  const OverviewRow& Only() {
    EXPECT_EQ(results_.Count(), 1);
    static const OverviewRow none;
    return results_.Count() > 0 ? results_.Rows().front() : none;
  }

  OverviewResults results_;
};

// Parse tells three results apart: a date, no date at all, and text that names an impossible day.
// The difference matters to the evaluation, which reports invalid texts by project but passes over
// missing dates silently.
TEST(OverviewDateText, TwoDigitYearsNoDatesAndWrongDates) {
  struct Case {
    const char* text;
    DateText::Kind kind;
    QDate date;
  };
  // Two-digit years turn over between 39 and 40: 14.02.39 is read as 2039, 14.02.40 as 1940.
  // Blanks between the dots and a plain 0 count as no date, and so does 01.01.2300, although the
  // calendar has that day. 31.02.05 and 13.13.13 have the form of a date but no such day exists,
  // so they are invalid like plain words.
  const Case cases[] = {
      {"", DateText::kNoDate, {}},
      {"0", DateText::kNoDate, {}},
      {"  .  .  ", DateText::kNoDate, {}},
      {"14.02.39", DateText::kDate, QDate(2039, 2, 14)},
      {"14.02.40", DateText::kDate, QDate(1940, 2, 14)},
      {"01.06.2005", DateText::kDate, QDate(2005, 6, 1)},
      {"01.01.2300", DateText::kNoDate, {}},
      {"31.02.05", DateText::kInvalid, {}},
      {"13.13.13", DateText::kInvalid, {}},
      {"gestern", DateText::kInvalid, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const DateText d = DateText::Parse(QString::fromLatin1(c.text));
    EXPECT_EQ(d.kind, c.kind);
    // The day is compared for real dates alone, because the other cases carry a null QDate, from
    // which no day number can be built.
    if (c.kind == DateText::kDate)
      EXPECT_EQ(d.day, Day(c.date.year(), c.date.month(), c.date.day()));
  }
}

// The year 2005 starts on 01.01.05, so project 1 misses it by one day and project 2 just makes it.
// Project 3 has its offer number emptied and drops out, while in project 4 the invoice number
// alone is enough. An empty begin, as in project 7, leaves the project out without being reported
// as an invalid date.
TEST_F(OverviewEvaluationTest, EvaluationListsProjectsBegunFromTheYearWithADocumentNumber) {
  AddProject("1", {{"BAUBEGIN", std::string("31.12.04")}});
  AddProject("2", {{"BAUBEGIN", std::string("01.01.05")}});
  AddProject("3", {{"ANGEBOTSNR", std::string()}});
  AddProject("4", {{"ANGEBOTSNR", std::string()}, {"RECHNNR", std::string("R-4")}});
  AddProject("5", {{"BAUBEGIN", std::string("14.02.39")}});  // 2039
  AddProject("6", {{"BAUBEGIN", std::string("14.02.40")}});  // 1940
  AddProject("7", {{"BAUBEGIN", std::string()}});
  const OverviewOutcome outcome = Evaluate();
  EXPECT_EQ(Numbers(), (std::vector<std::string>{"2", "4", "5"}));
  EXPECT_EQ(outcome.listed, 3);
  EXPECT_TRUE(outcome.invalidDates.isEmpty());
  EXPECT_TRUE(outcome.error.isEmpty());
}

// A project added without further fields is an offer. An order number raises it to an order, and
// an invoice number makes it an invoice unless partial invoices are running: partial invoice 1
// still gives "Rechnung", partial invoice 3 gives "Auftrag i.A.". The final-invoice flag turns an
// offer or a series of partial invoices into "Schlussrechnung".
TEST_F(OverviewEvaluationTest, EvaluationStateTexts) {
  struct Case {
    const char* name;
    Fields fields;
    const char* state;
  };
  const std::string none;
  const Case cases[] = {
      {"offer", {}, "Angebot"},
      {"order", {{"AUFTRAGSNR", std::string("B-1")}}, "Auftrag"},
      {"offer with Schlussrechn", {{"SCHLUSSRECHN", true}}, "Schlussrechnung"},
      {"invoice, partial invoice 1",
       {{"RECHNNR", std::string("R-1")}, {"TRECHNR", int64_t(1)}},
       "Rechnung"},
      {"invoice, partial invoice 3",
       {{"AUFTRAGSNR", std::string("B-1")},
        {"RECHNNR", std::string("R-1")},
        {"TRECHNR", int64_t(3)}},
       "Auftrag i.A."},
      {"final invoice after partial invoices",
       {{"RECHNNR", std::string("R-1")}, {"TRECHNR", int64_t(3)}, {"SCHLUSSRECHN", true}},
       "Schlussrechnung"},
      // The last rule wins over the final-invoice flag.
      {"final flag on a single invoice",
       {{"RECHNNR", std::string("R-1")}, {"TRECHNR", int64_t(0)}, {"SCHLUSSRECHN", true}},
       "Rechnung"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case adds a project "1" again, so the files are emptied first. Otherwise Only() would
    // see the projects of earlier cases too.
    ClearFiles();
    AddProject("1", c.fields);
    Evaluate();
    EXPECT_EQ(Only().Dokumentstatus.toStdString(), c.state);
  }
}

// The account is cut to 8 characters, and the name and the subject to 20 each. An umlaut counts as
// one character: "Bäckerei Korn und Sö" is exactly 20 characters long, though its two umlauts take
// two bytes each in UTF-8. DATUM is stored as text and AuftrDate as a day number, yet both arrive
// in the row as day numbers.
TEST_F(OverviewEvaluationTest, RowTakesTheProjectsFieldsCutToTheirWidths) {
  AddProject("4711", {{"DATUM", std::string("03.02.2025")},
                      {"AuftrDate", double(Day(2025, 2, 10))},
                      {"AUFTRAGSNR", std::string("B-4711")},
                      {"KONTO", std::string("D1234567890")},
                      {"BEZEICHN", std::string("Bäckerei Korn und Söhne GmbH")},
                      {"BETR1", std::string("Umbau der Backstube, Erdgeschoss")}});
  Evaluate();
  const OverviewRow& r = Only();
  EXPECT_EQ(r.RecId, 1);
  EXPECT_EQ(r.ProjektNr, QStringLiteral("4711"));
  EXPECT_EQ(r.ProjektDatum, Day(2025, 2, 3));
  EXPECT_EQ(r.AuftragsDatum, Day(2025, 2, 10));
  EXPECT_EQ(r.AuftragsNr, QStringLiteral("B-4711"));
  EXPECT_EQ(r.KundenNr, QStringLiteral("D1234567"));
  EXPECT_EQ(r.Kundenname, QStringLiteral("Bäckerei Korn und Sö"));
  EXPECT_EQ(r.Betr, QStringLiteral("Umbau der Backstube,"));
  // RecordNr has to be the position of the project's own record, so that record is looked up again
  // and its position compared. The lookup is asserted, since after a failed read the view's
  // position would prove nothing.
  TVAccess& p = V("FKT_Table");
  ASSERT_EQ(projects::ReadProject(p, QStringLiteral("4711")), 0);
  EXPECT_EQ(r.RecordNr, p.Position());
}

// Position 1 has quantity 1, is worth 40 and counts in every case. The second position has
// quantity 2 and differs by case, so whatever exceeds 40 must come from it.
TEST_F(OverviewEvaluationTest, OnlyCountedPositionsAddValueAndShares) {
  struct Case {
    const char* name;
    Fields over;
    char kz;
    bool counts;
  };
  // STATDR 1, 3 and 7 take a position out of the sums, while 0, 2, 4, 5 and 6 leave it in. A
  // supplement drops out through NACHTRAG with no STATDR override, and a record whose KZ is T
  // instead of P is no position to be summed.
  const Case cases[] = {
      {"STATDR 0", {}, 'P', true},
      {"STATDR 2", {{"STATDR", int64_t(2)}}, 'P', true},
      {"STATDR 4", {{"STATDR", int64_t(4)}}, 'P', true},
      {"STATDR 5", {{"STATDR", int64_t(5)}}, 'P', true},
      {"STATDR 6", {{"STATDR", int64_t(6)}}, 'P', true},
      {"STATDR 1", {{"STATDR", int64_t(1)}}, 'P', false},
      {"alternative", {{"STATDR", int64_t(3)}}, 'P', false},
      {"eventual", {{"STATDR", int64_t(7)}}, 'P', false},
      {"supplement", {{"NACHTRAG", true}}, 'P', false},
      {"title record", {}, 'T', false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearFiles();
    Fields second = Position(2, c.over);
    second.push_back({"KZ", std::string(1, c.kz)});
    AddProject("1", {}, {Position(1), second});
    Evaluate();
    const OverviewRow& r = Only();
    const double shares[5] = {r.Lohnwert, r.Matwert, r.Frmwert, r.Gerwert, r.Sonwert};
    // A position that doesn't count must leave all five shares untouched as well as the value, so
    // the row has to equal position 1 on its own.
    if (!c.counts) {
      EXPECT_NEAR(r.Wert, 40, 1e-9);
      for (size_t k = 0; k < 5; ++k) EXPECT_NEAR(shares[k], kUnitCosts[k], 1e-9) << k;
      continue;
    }
    // The print state may change the price; the position counts when it adds to the value.
    EXPECT_GT(r.Wert, 40);
    // The shares need a check of their own, as a position could reach the value and still be
    // missing from the shares.
    EXPECT_GT(r.Lohnwert + r.Matwert + r.Frmwert + r.Gerwert + r.Sonwert, 40);
  }
}

// The position has 12 units at 40 each, 4 billed in MENGE02 and 6 in MENGE03. With VOB, partial
// invoice 3 takes 4 + 6 = 10 units, which makes 400. Without it quantity 3 stands alone and makes
// 6 x 40 = 240. TR_Mengen has the same effect even when VOB is set. Value and wage share stay at
// 480 and 240 in every case, because they follow the whole quantity and not what was billed.
TEST_F(OverviewEvaluationTest, PartialQuantityOfPartialInvoice3) {
  struct Case {
    const char* name;
    int64_t trechnr;
    bool vob;
    bool trMengen;
    double q;
  };
  const Case cases[] = {
      {"VOB sums the quantities 2 to 3", 3, true, false, 10},
      {"without VOB quantity 3 alone", 3, false, false, 6},
      {"TR_Mengen takes quantity 3 alone", 3, true, true, 6},
      {"partial invoice 1 bills nothing", 1, false, false, 0},
      {"no partial invoice", 0, true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearFiles();
    // Has to be set before Evaluate, and is written in every case, so the true of one case doesn't
    // carry over into the next.
    settings_.TR_Mengen = c.trMengen;
    AddProject("1", {{"TRECHNR", c.trechnr}, {"VOB_RECHN", c.vob}},
               {Position(12, {{"MENGE02", 4.0}, {"MENGE03", 6.0}})});
    Evaluate();
    const OverviewRow& r = Only();
    EXPECT_NEAR(r.Wert, 40 * 12, 1e-9);
    EXPECT_NEAR(r.Lohnwert, 20 * 12, 1e-9);
    EXPECT_NEAR(r.TrWert, 40 * c.q, 1e-9);
  }
}

// Both projects hold the same position and differ in the VOB flag alone. The one with the flag
// comes first, so a flag carried over from project to project would give the second 400 instead of
// 6 x 40 = 240.
TEST_F(OverviewEvaluationTest, VobIsEachProjectsOwn) {
  const Fields quantities = {{"MENGE02", 4.0}, {"MENGE03", 6.0}};
  AddProject("1", {{"TRECHNR", int64_t(3)}, {"VOB_RECHN", true}}, {Position(12, quantities)});
  AddProject("2", {{"TRECHNR", int64_t(3)}}, {Position(12, quantities)});
  Evaluate();
  ASSERT_EQ(results_.Count(), 2);
  EXPECT_NEAR(results_.Rows()[0].TrWert, 400, 1e-9);
  EXPECT_NEAR(results_.Rows()[1].TrWert, 240, 1e-9);
}

// 5 % of 80 adds 4 to the value, and the billed 3 % adds 2.4 to the partial value. The shares
// remain those of position 1 alone: 2 x 20 wages and 2 x 12 material.
TEST_F(OverviewEvaluationTest, PercentagePositionAddsToValueAndPartialValueNotToShares) {
  // Position 1 (total 80, 2 billed by partial invoice 2) is the base of 5 %, of which 3 % billed.
  AddProject("1", {{"TRECHNR", int64_t(2)}},
             {Position(2, {{"MENGE02", 2.0}}), PercentPosition(5, "1", "1", {{"MENGE02", 3.0}})});
  Evaluate();
  const OverviewRow& r = Only();
  EXPECT_NEAR(r.Wert, 80 + 4, 1e-9);
  EXPECT_NEAR(r.TrWert, 80 + 2.4, 1e-9);
  EXPECT_NEAR(r.Lohnwert, 40, 1e-9);
  EXPECT_NEAR(r.Matwert, 24, 1e-9);
  // Nothing was written: the percentage position keeps its stored price.
  TVAccess& pos = V("POS_Table");
  // The index and all three key fields are set before the read, because GetGreaterOrEqual looks
  // for the first record at or after the key held in the view. Status 0 means that a record was
  // found.
  pos.SetIndexNumber(0);
  pos.Clear();
  pos.SetFieldValue("KOMMNR", projects::ProjectKey("1").toStdString());
  pos.SetFieldValue("KZ", std::string("P"));
  pos.SetFieldValue("POSNR", std::string("2"));
  ASSERT_EQ(pos.GetGreaterOrEqual(), 0);
  EXPECT_EQ(std::get<double>(pos.FieldValue("PREIS1")), 0.0);
}

// The last position is linked back to an earlier one, so a walk that merely follows the links
// would never reach an end. Each position has to count once: (1 + 2 + 3) x 40 = 240.
TEST_F(OverviewEvaluationTest, ChainLinkedBackCountsEachPositionOnce) {
  const std::vector<uint32_t> at = AddProject("1", {}, {Position(1), Position(2), Position(3)});
  Link(at[2], at[1], at[0]);
  Evaluate();
  EXPECT_NEAR(Only().Wert, 40 * 6, 1e-9);
}

// What an invalid date costs depends on the field. The begin decides whether a project is listed,
// so project 2 is missing from the rows. DATUM is only shown, so project 3 stays with day 0 and
// its full value of 2 x 40. Both are reported, and project 4 shows that the run goes on after
// them.
TEST_F(OverviewEvaluationTest, InvalidDatesLeaveOutTheirProjectAndAreNamedWhileTheRunGoesOn) {
  AddProject("1", {}, {Position(1)});
  AddProject("2", {{"BAUBEGIN", std::string("31.02.05")}}, {Position(1)});
  AddProject("3", {{"DATUM", std::string("30.02.2025")}}, {Position(2)});
  AddProject("4", {}, {Position(3)});
  const OverviewOutcome outcome = Evaluate();
  EXPECT_EQ(Numbers(), (std::vector<std::string>{"1", "3", "4"}));
  EXPECT_EQ(results_.Rows()[1].ProjektDatum, 0);
  EXPECT_NEAR(results_.Rows()[1].Wert, 80, 1e-9);
  // Asserted, because the next checks index into the list.
  ASSERT_EQ(outcome.invalidDates.size(), 2);
  EXPECT_TRUE(outcome.invalidDates[0].contains(QStringLiteral("Projekt 2: Baubeginn „31.02.05“")))
      << outcome.invalidDates[0].toStdString();
  EXPECT_TRUE(outcome.invalidDates[1].contains(QStringLiteral("Projekt 3: Datum „30.02.2025“")))
      << outcome.invalidDates[1].toStdString();
  // The message carries every reported text, and an empty list gives an empty message, so a caller
  // can tell from the message alone that there is nothing to show.
  const QString message = projects::InvalidDatesMessage(outcome.invalidDates);
  EXPECT_TRUE(message.contains(outcome.invalidDates[0]) &&
              message.contains(outcome.invalidDates[1]));
  EXPECT_TRUE(projects::InvalidDatesMessage({}).isEmpty());
}

// The evaluation knows no cut-off, so a booking in 2030 counts, and so does one without a date.
// The amount -1 is left out. 10.004 + 5 must come out as 15 within 1e-9, which holds only if the
// sum is rounded to cents. Project 10 shares its first digit with project 1, so its 70 would turn
// up in the wrong row if bookings were matched by the start of the number.
TEST_F(OverviewEvaluationTest, EvaluationCountsEveryBookedAmount) {
  AddProject("1", {});
  AddProject("10", {});
  AddBooking("1", "L", Day(2030, 1, 1), 10.004);
  AddBooking("1", "X", 0, 5);
  AddBooking("1", "M", Day(2025, 1, 1), -1);  // no amount
  AddBooking("10", "L", Day(2025, 1, 1), 70);
  Evaluate();
  ASSERT_EQ(results_.Count(), 2);
  EXPECT_NEAR(results_.Rows()[0].Kostenabzug, 15, 1e-9);
  EXPECT_NEAR(results_.Rows()[1].Kostenabzug, 70, 1e-9);
}

// The orders lie one day before, on and one day after the ends of the period 01.01.2025 to
// 31.12.2025. An order day of 0 means no order date and keeps the project out.
TEST_F(OverviewEvaluationTest, AccrualListsOrdersOfThePeriodBothEndsIncluded) {
  AddProject("1", {{"AuftrDate", double(Day(2024, 12, 31))}});
  AddProject("2", {{"AuftrDate", double(Day(2025, 1, 1))}});
  AddProject("3", {{"AuftrDate", double(Day(2025, 12, 31))}});
  AddProject("4", {{"AuftrDate", double(Day(2026, 1, 1))}});
  AddProject("5", {{"AuftrDate", 0.0}});
  AddProject("6", {{"AuftrDate", double(Day(2025, 5, 5)) + 0.5}});  // no whole day: day 0
  Accrue();
  EXPECT_EQ(Numbers(), (std::vector<std::string>{"2", "3"}));
  // Neither order nor invoice number: listed with an empty state.
  EXPECT_TRUE(results_.Rows()[0].Dokumentstatus.isEmpty());
}

// A direct invoice here is an invoice with partial invoice number 1, no final-invoice flag and a
// date by the cut-off. With the box ticked such a project leaves the list; otherwise it is listed
// as "Direktrechnung". If one of these conditions fails, the project stays listed in its order
// state even with the box ticked.
TEST_F(OverviewEvaluationTest, DirectInvoiceByTheCutOff) {
  struct Case {
    const char* name;
    Fields fields;
    bool considerInvoiceDate;
    const char* state;  // nullptr: not listed
  };
  const Fields invoiced = {{"AUFTRAGSNR", std::string("B-1")},
                           {"RECHNNR", std::string("R-1")},
                           {"TRECHNR", int64_t(1)},
                           {"RechDate", double(Day(2025, 11, 30))}};
  // Overrides are appended and not replaced in place. RechDate then stands in the list twice, and
  // the later entry has to win for the case after the cut-off to work.
  const auto with = [&](const Fields& over) {
    Fields f = invoiced;
    f.insert(f.end(), over.begin(), over.end());
    return f;
  };
  const Case cases[] = {
      {"invoiced before the cut-off, box ticked", invoiced, true, nullptr},
      {"invoiced before the cut-off, box not ticked", invoiced, false, "Direktrechnung"},
      {"invoiced after the cut-off", with({{"RechDate", double(Day(2026, 1, 2))}}), true,
       "Auftrag"},
      {"final invoice", with({{"SCHLUSSRECHN", true}}), true, "Auftrag"},
      {"partial invoice 2", with({{"TRECHNR", int64_t(2)}}), true, "Auftrag i.A."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearFiles();
    AddProject("1", c.fields);
    Accrue(Accrual2025(c.considerInvoiceDate));
    // A null state means that no row is expected. Only() is skipped then, since it would itself
    // report the missing row as a failure.
    ASSERT_EQ(results_.Count(), c.state ? 1 : 0);
    if (c.state) EXPECT_EQ(Only().Dokumentstatus.toStdString(), c.state);
  }
}

TEST_F(OverviewEvaluationTest, AccrualInvoiceLinesUpToTheCutOff) {
  const Fields ordered = {{"AUFTRAGSNR", std::string("B-1")}, {"TRECHNR", int64_t(3)}};
  AddProject("1", ordered, {Position(10, {{"MENGE03", 2.0}})});
  AddLine("1", "1", "A", "01.03.25", 119, 19);
  AddLine("1", "2", "A", "01.05.25", 238, 38);
  AddLine("1", "3", "T", "01.09.25", 595, 95);
  AddLine("1", "4", "T", "02.01.26", 1000, 160);  // after the cut-off
  AddLine("2", "1", "A", "01.03.25", 5000, 0);    // another project's
  Accrue();
  const OverviewRow& r = Only();
  EXPECT_EQ(r.AnzAR, 2);
  EXPECT_EQ(r.AnzTR, 1);
  EXPECT_EQ(r.Dokumentstatus, QStringLiteral("Teilrechnung"));
  // The net amounts of the lines and the positions' partial value (quantity 3: 2 x 40).
  EXPECT_NEAR(r.TrWert, 100 + 200 + 500 + 80, 1e-9);
  EXPECT_EQ(r.SchlussrechDatum, 0);
  EXPECT_NEAR(r.Wert, 400, 1e-9);
}

// A project leaves the list when three things meet: the box is ticked, the flag is set and the S
// line is dated by the cut-off. The state follows the last line by LOSNR, so an S line at "2" is
// hidden behind the down payment at "3", and an S line at "4" gives "Schlussrechnung" only with
// the flag. The final invoice day is filled in even when it lies after the cut-off, as for
// 15.01.26.
TEST_F(OverviewEvaluationTest, FinalInvoiceLineWhereverItLies) {
  struct Case {
    const char* name;
    const char* finalLine;  // its LOSNR among the down-payment lines "1" and "3"
    std::string finalDate;
    bool considerInvoiceDate;
    bool flag;
    bool listed;
    const char* state;  // the state of the last line dated by the cut-off
    int32_t finalDay;
  };
  const Case cases[] = {
      {"between, on the cut-off, box ticked", "2", "31.12.25", true, true, false, "", 0},
      {"last, on the cut-off, box ticked", "4", "31.12.25", true, true, false, "", 0},
      {"last, on the cut-off, box not ticked", "4", "31.12.25", false, true, true,
       "Schlussrechnung", Day(2025, 12, 31)},
      {"last, without the flag", "4", "31.12.25", false, false, true, "Abschlagsrechnung",
       Day(2025, 12, 31)},
      {"between, box not ticked", "2", "31.12.25", false, true, true, "Abschlagsrechnung",
       Day(2025, 12, 31)},
      {"between, after the cut-off", "2", "15.01.26", true, true, true, "Abschlagsrechnung",
       Day(2026, 1, 15)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearFiles();
    AddProject("1", {{"AUFTRAGSNR", std::string("B-1")}, {"SCHLUSSRECHN", c.flag}});
    AddLine("1", "1", "A", "01.03.25", 119, 19);
    // Written between the two down payments in every case, so its place among them is decided by
    // its LOSNR and not by the order of insertion.
    AddLine("1", c.finalLine, "S", c.finalDate, 1190, 190);
    AddLine("1", "3", "A", "01.04.25", 119, 19);
    Accrue(Accrual2025(c.considerInvoiceDate));
    ASSERT_EQ(results_.Count(), c.listed ? 1 : 0);
    if (!c.listed) continue;
    EXPECT_EQ(Only().Dokumentstatus.toStdString(), c.state);
    EXPECT_EQ(Only().SchlussrechDatum, c.finalDay);
    EXPECT_EQ(Only().AnzAR, 2);
    // The final invoice's amount is no partial value.
    EXPECT_NEAR(Only().TrWert, 200, 1e-9);
  }
}

// An invalid line date costs the line alone: project 1 stays listed with one down payment and 238
// - 38 = 200. The report names the line besides the project, since a project can have many of
// them.
TEST_F(OverviewEvaluationTest, AccrualLeavesOutAnInvalidLineDateAndNamesIt) {
  AddProject("1", {{"AUFTRAGSNR", std::string("B-1")}});
  AddLine("1", "1", "A", "31.02.25", 119, 19);
  AddLine("1", "2", "A", "01.03.25", 238, 38);
  AddProject("2", {{"AUFTRAGSNR", std::string("B-2")}});
  const OverviewOutcome outcome = Accrue();
  EXPECT_EQ(Numbers(), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(results_.Rows()[0].AnzAR, 1);
  EXPECT_NEAR(results_.Rows()[0].TrWert, 200, 1e-9);
  ASSERT_EQ(outcome.invalidDates.size(), 1);
  EXPECT_TRUE(outcome.invalidDates[0].contains(QStringLiteral("Projekt 1, Zeile 1")) &&
              outcome.invalidDates[0].contains(QStringLiteral("„31.02.25“")))
      << outcome.invalidDates[0].toStdString();
}

// A booking on the cut-off day counts, one a day later doesn't, and one without a date is left out
// here although the evaluation would count it. The total is rounded from the unrounded amounts:
// 100.004 + 50.5 + 20 + 7.25 + 3.333 + 11 = 192.087, so 192.09. Adding up the rounded kinds would
// give 192.08.
TEST_F(OverviewEvaluationTest, AccrualBookingsUpToTheCutOffByKind) {
  AddProject("1", {}, {Position(1)});
  const int32_t cut = Day(2025, 12, 31);
  AddBooking("1", "L", cut, 100.004);
  AddBooking("1", "M", cut - 10, 50.5);
  AddBooking("1", "F", cut - 20, 20);
  AddBooking("1", "G", cut - 30, 7.25);
  AddBooking("1", "S", cut - 40, 3.333);
  AddBooking("1", "X", cut - 50, 11);   // no cost kind: only the total
  AddBooking("1", "L", cut + 1, 1000);  // after the cut-off
  AddBooking("1", "M", 0, 500);         // no date
  Accrue();
  const OverviewRow& r = Only();
  EXPECT_NEAR(r.LohnWertBel, 100, 1e-9);
  EXPECT_NEAR(r.MatWertBel, 50.5, 1e-9);
  EXPECT_NEAR(r.FrmWertBel, 20, 1e-9);
  EXPECT_NEAR(r.GerWertBel, 7.25, 1e-9);
  EXPECT_NEAR(r.SonWertBel, 3.33, 1e-9);
  EXPECT_NEAR(r.Kostenabzug, 192.09, 1e-9);
  // The project's own share of other costs beside the booked one.
  EXPECT_NEAR(r.Sonwert, 1, 1e-9);
}

// One object runs both computations into the same results_, so the accrual's three rows must be
// gone after the evaluation. The accrual counts projects and ends with {0, 0}. The evaluation
// reports percent for listed projects alone: project 1 gives no step, project 2 is the second of
// three records and gives 67, project 3 gives 100, and {0, 100} resets the display.
TEST_F(OverviewEvaluationTest, ARefillReplacesTheRowsAndReportsProgress) {
  AddProject("1", {{"BAUBEGIN", std::string("01.01.04")}});
  AddProject("2", {});
  AddProject("3", {});
  projects::OverviewEvaluation evaluation(Views(), Engine());
  std::vector<std::pair<int, int>> steps;
  evaluation.OnProgress = [&](int value, int maximum) { steps.push_back({value, maximum}); };
  evaluation.ComputeAccrual(Accrual2025(), results_);
  EXPECT_EQ(results_.Count(), 3);
  EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}, {0, 0}}));
  steps.clear();
  evaluation.ComputeEvaluation(2005, results_);
  EXPECT_EQ(Numbers(), (std::vector<std::string>{"2", "3"}));
  // Percent of the records read, for the listed ones.
  EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{0, 100}, {67, 100}, {100, 100}, {0, 100}}));
}

}  // namespace
