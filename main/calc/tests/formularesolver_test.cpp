// The resolution of catalogue formulas into measurement lines: the records read from the formula
// file, the questions for unknown names (answered here in code) and the line handed back.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "calc/core/FormulaResolver.h"
#include "calc/core/MeasurementLanguage.h"
#include "calc/tests/MeasurementFixture.h"

namespace {

using calc::FormulaRecord;
using calc::FormulaResolver;
using calc_test::MeasurementFixture;

// Answers each question by typing the value of the selected name over it; a name without a value
// is Escape. Records what was asked: the row and the selected text.
struct Answers {
  // Keyed by the exact text the resolver selects; a question with no selection is looked up under
  // the empty string.
  std::map<QString, QString> values;
  std::vector<std::pair<int, QString>> asked;

  // Imitates the user: the value is typed over the selected range and the changed text is handed
  // back together with the bare value.
  FormulaResolver::Answer operator()(const FormulaResolver::Question& q) {
    // A negative start means that nothing is selected, as when an operator is missing. The name is
    // then recorded as empty, which is what the "2 3" case expects.
    const QString name =
        q.selectionStart < 0 ? QString() : q.text.mid(q.selectionStart, q.selectionLength);
    // Recorded before the lookup, so a question that ends in Escape is in the list too: "L*B"
    // without a value for B records both L and B.
    asked.emplace_back(q.row, name);
    const auto value = values.find(name);
    if (value == values.end()) return {};
    QString text = q.text;
    // Replaces one occurrence by its position. Further occurrences of the same name are left to
    // the resolver, which is why "L*L" must come back as "2*2" after a single question.
    text.replace(q.selectionStart, q.selectionLength, value->second);
    return {false, text, value->second};
  }
};

// Builds a catalogue record in memory, without the formula file. The texts go through UTF-8
// because descriptions contain umlauts.
FormulaRecord Formula(const char* kind, const char* formula, const char* description = "") {
  FormulaRecord r;
  r.kind = QString::fromUtf8(kind);
  r.number = QStringLiteral("1");
  r.formula = QString::fromUtf8(formula);
  r.description = QString::fromUtf8(description);
  return r;
}

// Takes the record by value and fills its first sub-formula slot, so questions about that text are
// expected on row 1. With transfer the text itself replaces the variable, without it the
// calculated value does.
FormulaRecord WithSub(FormulaRecord r, const char* variable, const char* text, bool transfer) {
  r.subs[0] = {QString::fromUtf8(variable), QStringLiteral("2"), QString::fromUtf8(text)};
  r.transferCalculation = transfer;
  return r;
}

// Runs the whole resolution with scripted answers and compares the order of the questions, the
// finished line, its value and the status text left at the end.
TEST(FormulaResolver, ResolvesFormulasByAskingForTheirNames) {
  struct Case {
    const char* label;
    FormulaRecord record;
    std::map<QString, QString> values;
    // Row 0 is the main expression and row 1 the first sub-formula. The order counts as well: a
    // sub-formula's names come before those left in the main expression.
    std::vector<std::pair<int, QString>> asked;
    QString line;  // the line handed back; empty: nothing
    double value;
    QString status;
  };
  // The brackets in the expected lines carry the result. "H/A" with A as "2*3" must become
  // 12/(2*3) = 2, since 12/2*3 would be 18. The radiator sum must become (0.2+0.05)*12 = 3, since
  // 0.2+0.05*12 would be 0.8. In "A*L" the sub-formula L*2 is asked first; its answer 3 gives 6
  // for A and also fills the L of the main expression, so no second question follows.
  const Case cases[] = {
      {"three names, one question each",
       Formula("F", "L*B*H"),
       {{"L", "2,5"}, {"B", "3"}, {"H", "1,2"}},
       {{0, "L"}, {0, "B"}, {0, "H"}},
       "2.5*3*1.2",
       9,
       "Berechnung OK!  Ergebnis: 9"},
      {"a name twice is asked once",
       Formula("F", "L*L"),
       {{"L", "2"}},
       {{0, "L"}},
       "2*2",
       4,
       "Berechnung OK!  Ergebnis: 4"},
      {"a sub-formula's text in place of its variable",
       WithSub(Formula("F", "A*H"), "A", "L*B", true),
       {{"L", "2"}, {"B", "3"}, {"H", "4"}},
       {{1, "L"}, {1, "B"}, {0, "H"}},
       "(2*3)*4",
       24,
       "Berechnung OK!  Ergebnis: 24"},
      {"a sub-formula's value in place of its variable",
       WithSub(Formula("F", "A*H"), "A", "L*B", false),
       {{"L", "2"}, {"B", "3"}, {"H", "4"}},
       {{1, "L"}, {1, "B"}, {0, "H"}},
       "6*4",
       24,
       "Berechnung OK!  Ergebnis: 24"},
      {"a sub-formula's text keeps its value after a division",
       WithSub(Formula("F", "H/A"), "A", "2*3", true),
       {{"H", "12"}},
       {{0, "H"}},
       "12/(2*3)",
       2,
       "Berechnung OK!  Ergebnis: 2"},
      {"a name typed in a sub-formula stands in the expression too",
       WithSub(Formula("F", "A*L"), "A", "L*2", false),
       {{"L", "3"}},
       {{1, "L"}},
       "6*3",
       18,
       "Berechnung OK!  Ergebnis: 18"},
      {"a radiator: the sections are asked",
       Formula("H", "0.25", "Flachheizkörper"),
       {{"RIPPEN", "12"}},
       {{0, "RIPPEN"}},
       "\"Flachheizkörper\"  0.25*12",
       3,
       "Berechnung OK!  Ergebnis: 3"},
      {"a radiator sum times the sections",
       Formula("H", "0.2+0.05"),
       {{"RIPPEN", "12"}},
       {{0, "RIPPEN"}},
       "(0.2+0.05)*12",
       3,
       "Berechnung OK!  Ergebnis: 3"},
      {"a name beside a function and a longer name",
       Formula("F", "B*BB+ABS(B-5)"),
       {{"B", "2"}, {"BB", "4"}},
       {{0, "B"}, {0, "BB"}},
       "2*4+ABS(2-5)",
       11,
       "Berechnung OK!  Ergebnis: 11"},
      {"an operator missing: one chance to correct",
       Formula("F", "2 3"),
       {},
       {{0, ""}},
       "",
       0,
       "Falscher Rechenbefehl!"},
      {"Escape ends the questions",
       Formula("F", "L*B"),
       {{"L", "2"}},
       {{0, "L"}, {0, "B"}},
       "",
       0,
       "Variable durch Wert ersetzen und mit RETURN bestätigen, Ende = ESC!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Made anew for each case, so the recorded questions of one case don't run into the next.
    Answers answers{c.values, {}};
    FormulaResolver resolver;
    // The lambda refers to the local object; handing over the object itself could store a copy,
    // and its recorded questions would not be seen here.
    resolver.Ask = [&](const FormulaResolver::Question& q) { return answers(q); };
    const FormulaResolver::Resolution r = resolver.Resolve(c.record);
    EXPECT_EQ(answers.asked, c.asked);
    // The finished line uses decimal points, whereas the answers are typed with a comma. For the
    // radiator that has a description, the description stands in quotes before the formula.
    EXPECT_EQ(FormulaResolver::ResultLine(c.record, r.calculation), c.line);
    // A resolution that fails or is ended by Escape is expected to leave the value at 0.
    EXPECT_DOUBLE_EQ(r.calculation.value, c.value);
    EXPECT_EQ(r.calculation.status, c.status);
  }
}

// Replacement works on names, not on letters: a name inside a longer name, a function, a number's
// exponent or a quoted text must stay.
TEST(FormulaResolver, NamesAreReplacedWhole) {
  struct Case {
    QString text, name, value, result;
  };
  // In the first case L becomes 2 at the start and inside LN(...), while the L of LN and of LL
  // stays, and the blanks around the value are dropped. In "2E3*E" the first E belongs to the
  // number, so the result is "2E3*5". An empty name replaces nothing.
  const Case cases[] = {
      {"L*LN(L)+LL", "L", " 2 ", "2*LN(2)+LL"},
      {"ABS(B)*B", "B", "3", "ABS(3)*3"},
      {"2E3*E", "E", "5", "2E3*5"},
      {"L*B \"Länge L\"", "L", "2", "2*B \"Länge L\""},
      {"SQRT(S)*S", "S", "4", "SQRT(4)*4"},
      // D and W before anything but a digit are signs in the stored form: not names.
      {"D*2+D", "D", "5", "D*2+D"},
      {"L*B", "", "5", "L*B"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormulaResolver::CheckMoreVar(c.text, c.name, c.value), c.result)
        << c.text.toStdString();

  // Without "Berechnung übertragen" the value goes in, with up to 15 digits and a point.
  EXPECT_EQ(FormulaResolver::InMemo("A*H+AB", "A", "1/3", 1.0 / 3, false),
            "0.333333333333333*H+AB");
  // With the flag set the text goes in. A plain number gets no brackets, unlike the "(2*3)" of the
  // resolver cases.
  EXPECT_EQ(FormulaResolver::InMemo("A*H", "A", "7", 7, true), "7*H");
  // An unused sub-formula slot has an empty variable and must leave the expression alone.
  EXPECT_EQ(FormulaResolver::InMemo("A*H", "", "7", 7, true), "A*H");
}

// Checks a calculation by itself: what is parsed, what is marked on an error, and that a failed
// calculation yields no line.
TEST(FormulaResolver, CalculatingTheExpression) {
  FormulaResolver resolver;
  // The comma becomes a point, and the quoted text and the line break are dropped before parsing;
  // the blank before the quote remains. The result 7.5 is shown with a comma again.
  const auto ok = resolver.Calculate(QStringLiteral("2,5*3 \"Wand\"\r\n"));
  EXPECT_TRUE(ok.ok);
  EXPECT_EQ(ok.parseText, "2.5*3 ");
  EXPECT_EQ(ok.status, "Berechnung OK!  Ergebnis: 7,5");

  const auto unknown = resolver.Calculate(QStringLiteral("0.25*RIPPEN"));
  EXPECT_FALSE(unknown.ok);
  EXPECT_EQ(unknown.errorCode, 3);
  // The selection refers to the text as passed in: start 5 and length 6 cut out the unknown name.
  // The question relies on this, because the answer is typed over exactly that range.
  EXPECT_EQ(QStringLiteral("0.25*RIPPEN").mid(unknown.selectionStart, unknown.selectionLength),
            "RIPPEN");

  const auto byZero = resolver.Calculate(QStringLiteral("1/0"));
  EXPECT_FALSE(byZero.ok);
  EXPECT_EQ(byZero.status, "Nicht berechenbar!");
  // Division by zero has no name to type over, so nothing is selected; -1 is the same mark that
  // Answers tests for.
  EXPECT_EQ(byZero.selectionStart, -1);
  EXPECT_TRUE(FormulaResolver::ResultLine(Formula("F", "1/0"), byZero).isEmpty());

  // Without a question window every question is Escape.
  const auto r = resolver.Resolve(Formula("F", "L*2"));
  // The expression comes back unreplaced, with L still in it.
  EXPECT_EQ(r.expression, "L*2");
  EXPECT_FALSE(r.calculation.ok);
}

// Writes formula records into the real formula table and reads them back through the catalogue
// functions.
class FormulaRecordsTest : public MeasurementFixture {
 protected:
  // The number is stored just as given, so callers pad numeric ones on the left to five places. It
  // also goes into the search key, which is why "    7" gives "Suche     7".
  void Add(const char* kind, const char* konto, const char* formula, const char* description,
           std::vector<std::pair<std::string, std::string>> subs = {}) {
    TVAccess& w = *wrs_;
    // Empties the buffer first; otherwise the sub-formula slots of the record added before would
    // be stored again wherever this one sets none.
    w.Clear();
    w.SetFieldValue("KZ", std::string(kind));
    w.SetFieldValue("Konto", std::string(konto));
    w.SetFieldValue("Key", std::string("Suche ") + konto);
    w.SetFieldValue("Bezeichnung", std::string(description));
    w.SetFieldValue("Kennung", std::string("1"));
    // The text is filtered first and then turned into sign bytes with the table's own converter,
    // the form in which the formula is kept in the file.
    calc::SetLStringBytes(
        w, "Formel",
        calc::SignBytes(calc::FilterSZ(QString::fromUtf8(formula), true), w.Converter()));
    for (size_t k = 0; k < subs.size(); ++k) {
      // The field names count the slots from 1, the list here and the subs of a record from 0.
      const std::string n = std::to_string(k + 1);
      w.SetFieldValue("IF_Variable_" + n, subs[k].first);
      w.SetFieldValue("IF_FormelNr_" + n, subs[k].second);
    }
    // A failed assertion leaves this helper but not the calling test, which goes on without the
    // record.
    ASSERT_EQ(w.Insert(), 0);
  }
};

TEST_F(FormulaRecordsTest, RecordsAndTheirSubFormulasAreReadInTheShownForm) {
  // Four slots for four outcomes: a valid one, one without a variable, one naming this very
  // formula, and one whose number does not exist.
  Add("F", "    7", "SQRT(D1*W)", "Wurzel",
      {{"A", "   12"}, {"", "   12"}, {"B", "    7"}, {"C", "   99"}});
  Add("F", "   12", "L*B", "Fläche");
  Add("H", "HK1", "0.25", "Flachheizkörper");

  // The formula is stored with the signs as bytes, D1 left as it is.
  wrs_->Clear();
  wrs_->SetFieldValue("KZ", std::string("F"));
  wrs_->SetFieldValue("Konto", std::string("    7"));
  ASSERT_EQ(wrs_->GetEqual(), 0);
  EXPECT_EQ(calc::LStringBytes(*wrs_, "Formel"), "\xB9(D1*\xD5)");

  // The number may be given with blanks around it; it is found under its padded form and handed
  // back trimmed.
  auto seven = calc::ReadFormula(*wrs_, "F", " 7 ");
  ASSERT_TRUE(seven);
  EXPECT_EQ(seven->number, "7");
  EXPECT_EQ(seven->key, "Suche     7");
  EXPECT_EQ(seven->formula, "SQRT(D1*W)");
  // Add writes no such flag, so this is what a kind F record without one reads as.
  EXPECT_TRUE(seven->transferCalculation);
  // The messages come in slot order, for the second and third slot. The missing number 99 in the
  // fourth is cleared without a message.
  EXPECT_EQ(calc::ReadSubFormulas(*wrs_, *seven),
            (QStringList{"Variable eintragen!!!", "Hauptformel kann nicht zugewiesen werden!!!"}));
  EXPECT_EQ(seven->subs[0].text, "L*B");
  // A slot without a variable is reported, yet its text is still read.
  EXPECT_EQ(seven->subs[1].text, "L*B");
  // The formula's own number gets no text, so a formula cannot be put into itself.
  EXPECT_TRUE(seven->subs[2].text.isEmpty());
  EXPECT_TRUE(seven->subs[3].number.isEmpty()) << "a number the catalogue lacks goes";
  EXPECT_TRUE(seven->subs[3].text.isEmpty());

  const auto radiator = calc::ReadFormula(*wrs_, "H", "HK1");
  ASSERT_TRUE(radiator);
  EXPECT_EQ(radiator->kind, "H");
  EXPECT_EQ(radiator->description, "Flachheizkörper");
  EXPECT_FALSE(radiator->transferCalculation) << "the flag is kind F's";
  // A number that is not in the file gives an empty result rather than an empty record.
  EXPECT_FALSE(calc::ReadFormula(*wrs_, "F", "8"));
}

}  // namespace
