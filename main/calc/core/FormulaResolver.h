// FormulaResolver: turns a formula of the formula catalogue (WRS, table FOR_Table) into a plain
// measurement line. A formula such as L*B*H names variables; kind "F" may assign up to five other
// formulas (sub-formulas) to one-letter variables, kind "H" (radiator formulas) is multiplied by
// the number of sections RIPPEN. Resolving works the sub-formulas out first and puts each into
// the expression, as its text ("Berechnung übertragen") or its value, then asks for every name
// the parser does not know until the expression works out or the user gives up.
//
// What a caller may rely on:
// - Questions go through Ask, so that the window shows its entry field and tests answer in code;
//   without Ask every question counts as cancelled.
// - A value typed for a name replaces that name wherever it stands as a whole name outside
//   comments, in the sub-formula and in the expression: never a letter inside LN, ABS or a longer
//   name. A sub-formula's text stands in parentheses where it has operators, so that it keeps its
//   value next to a division or a power.
// - Nothing is written; the record functions only read through the view they are handed.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

#include "WKParser.h"

class TVAccess;

namespace calc {

inline constexpr int kSubFormulas = 5;

// A catalogue record as the catalogue shows it (texts in the shown form).
struct FormulaRecord {
  QString kind = QStringLiteral("F");  // KZ: "F" formula, "H" radiator formula
  QString number;                      // Konto, trimmed
  QString key;                         // the search term, trimmed
  QString description;                 // Bezeichnung
  QString formula;                     // Formel
  bool transferCalculation = false;    // kind "F": Kennung "1", "Berechnung übertragen"
  struct SubFormula {
    QString variable;  // one letter
    QString number;    // trimmed
    QString text;      // the sub-formula's formula, trimmed (ReadSubFormulas)
  };
  std::array<SubFormula, kSubFormulas> subs;
};

// The catalogue number of a shown number: kind "F" right-justified to 5, kind "H" as typed.
QString FormulaKonto(const QString& kind, const QString& number);
// The record in the view's buffer.
FormulaRecord FormulaFromBuffer(const TVAccess& view);
// Reads the record of that kind and number by key 0; nullopt when there is none.
std::optional<FormulaRecord> ReadFormula(TVAccess& view, const QString& kind,
                                         const QString& number);
// Reads the text of each sub-formula row through the view (kind "F" by number). A row naming the
// formula itself or a number the catalogue lacks keeps no text (and no number in the second
// case). The warnings for the rows, in row order: "Hauptformel kann nicht zugewiesen werden!!!",
// "Variable eintragen!!!".
QStringList ReadSubFormulas(TVAccess& view, FormulaRecord& record);

class FormulaResolver {
 public:
  // A question for a value: the text to correct (row 0 the expression, 1 to 5 a sub-formula) with
  // the unknown name selected (start -1: nothing selected).
  struct Question {
    int row = 0;
    QString text;
    int selectionStart = -1;
    int selectionLength = 0;
  };
  // The answer: the text as the user left it and the value typed over the name.
  struct Answer {
    bool cancelled = true;
    QString text;
    QString value;
  };
  std::function<Answer(const Question&)> Ask;

  // A calculation of the expression: its value or error, the status line text and the part to
  // select (an unknown name).
  struct Calculation {
    bool ok = false;
    double value = 0;
    QString parseText;  // the expression as parsed (Filter)
    QString status;
    int errorCode = 0;
    int selectionStart = -1;
    int selectionLength = 0;
  };
  struct Resolution {
    QString expression;
    std::array<QString, kSubFormulas> subTexts;  // the sub-formulas as resolved
    Calculation calculation;
  };

  FormulaResolver();

  // Resolves the record (kind "F" with its sub-formula texts read).
  Resolution Resolve(const FormulaRecord& record);
  // The expression worked out as it stands, as on every change of it.
  Calculation Calculate(const QString& expression);
  // The measurement line handed back: empty when the calculation failed; for kind "H" the
  // description goes in front as a comment.
  static QString ResultLine(const FormulaRecord& record, const Calculation& calculation);

  // With the flag commas become points and comments go; line breaks go in any case.
  static QString Filter(bool flag, const QString& text);
  // value (trimmed) in place of every whole name in text; "SQRT", "Pi", "D" and "W" not followed by
  // a digit stay as they are. Unchanged when any of the three is empty.
  static QString CheckMoreVar(const QString& text, const QString& name, const QString& value);
  // The sub-formula put into the expression for its variable: its text or its value.
  static QString InMemo(const QString& expression, const QString& variable, const QString& subText,
                        double value, bool transfer);

 private:
  bool Evaluate(const QString& text);
  Question QuestionFor(int row, const QString& text) const;
  bool ResolveText(int row, QString& text, QString& expression, double* value);

  TMathParser parser_;
  QString variableName_;
  int errorCode_ = 0;
  int errorPosition_ = 0;
};

}  // namespace calc
