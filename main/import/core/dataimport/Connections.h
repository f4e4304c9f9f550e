// Column connections: how the data import and the position import cut a delimited source line
// into columns and assign columns and constants to the fields of a target.
//
// A connection is one line of text:
//   connection = source " > " field
//   source     = part { " & " part }
//   part       = NN " | " label     (a column entry of the column list, NN from 01 to 99)
//              | "00 | " value      (a constant)
// A constant whose value begins with "%", "*", "+", "-" or "/" is an operator constant: it
// assigns nothing itself and works on the column value of the part after it ("00 | *1.19" joined
// with "03 | Preis" assigns column 3 times 1.19).
//
// What a caller may rely on:
// - Nothing here throws or reads outside a text; a line that is no connection parses as invalid.
// - GetColumn and TColumnCutter give the same columns for the same line (the run's cut: a
//   separator inside double quotes stays in the column when quoting is on); CutFirstColumn and
//   ColumnList cut the column list at every separator (quotes only removed).
// - Numbers are read in either form ("1,19", "1.19", "1.234,50") and written with the decimal
//   comma, the form the record-access kit reads.
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <vector>

namespace dataimp {

inline const QString kKonstante = QStringLiteral("KONSTANTE");
// The first entry of every column list.
inline const QString kConstantEntry = QStringLiteral("00 | KONSTANTE");
inline const QString kArrow = QStringLiteral(" > ");
inline const QString kJoin = QStringLiteral(" & ");
inline const QString kTab = QStringLiteral("TAB");
constexpr int kMaxColumn = 99;
// The most characters a typed constant takes.
constexpr int kMaxConstant = 40;

// ---- The source's separator

// "TAB" gives the tab character, any other text of exactly one character that character;
// anything else (empty, two characters) nullopt.
std::optional<QChar> SeparatorFromText(const QString& text);
// The text a preset and the drop-down keep: "TAB" for the tab, else the character.
QString SeparatorText(QChar separator);

// ---- Cutting lines

// The column entry of column number (1..99) with its label: "03 | Preis".
QString ColumnEntry(int number, const QString& label);

// The column list's cut: the text of rest up to its first separator (all of it when there is
// none) becomes the column and is removed from rest together with the separator. Double quotes
// (when quoted), CR and LF are removed from the column; the column is trimmed.
QString CutFirstColumn(QString& rest, QChar separator, bool quoted);

// The column list of a line: "00 | KONSTANTE", then one entry per column cut by CutFirstColumn,
// at most 99 columns. An empty line gives the constant entry alone.
QStringList ColumnList(const QString& line, QChar separator, bool quoted);

// The run's cut (GetColumn): column n (from 1) of line. CR and LF count as blanks; with quoted,
// each double quote toggles the in-quotes state and is dropped, and a separator in quotes stays
// in the column. Empty when the line ends before column n, and for n below 1. Not trimmed.
QString GetColumn(QStringView line, int n, QChar separator, bool quoted);

// GetColumn for a line cut once: the run asks for several columns of each line.
class TColumnCutter {
 public:
  TColumnCutter(QChar separator, bool quoted) : separator_(separator), quoted_(quoted) {}

  void SetLine(QStringView line);
  // Columns of the line set last.
  int Count() const { return int(ends_.size()); }
  // Column n (from 1) as GetColumn gives it; empty beyond the last one.
  QString Column(int n) const;

 private:
  QChar separator_;
  bool quoted_;
  QString text_;           // the line's columns, one after the other, quotes dropped
  std::vector<int> ends_;  // end of each column in text_
};

// ---- Connections

struct TConnectionPart {
  int column = 0;    // 1..99 a source column; 0 a constant
  QString constant;  // a constant's value, trimmed
  bool IsConstant() const { return column == 0; }
  // A constant beginning with "%", "*", "+", "-" or "/".
  bool IsOperator() const;
};

struct TConnection {
  bool valid = false;  // false: the line is no connection (no " > ", a part without a number)
  std::vector<TConnectionPart> parts;
  QString field;  // trimmed; empty assigns nothing
};

// Parses a connection line. The field is the text after the last " > "; the source before it is
// cut at each "&"; each part trimmed, its first two characters its column number (00 to 99), a
// constant's value the trimmed text after its "|".
TConnection ParseConnection(const QString& text);

// "Zuweisen >": the selected column entries, in list order, joined by " & ", then " > " and the
// field name.
QString BuildConnection(const QStringList& entries, const QString& field);
// The pending text names a constant (it holds "KONSTANTE"): the value has to be asked first.
bool NeedsConstant(const QString& pending);
// "Übernehmen": every "KONSTANTE" of the pending text replaced by the value typed (at most 40
// characters kept).
QString FillConstant(const QString& pending, const QString& value);
// "&Reihenfolge": the last part of the source moved to the front. The text between the last "&"
// before " > " and the " > " is cut out, trimmed and put in front followed by " & "; the blank
// that stood before the "&" stays, so the blank before " > " doubles. A connection without "&"
// before " > " comes back unchanged.
QString RotateParts(const QString& connection);
// "&Reihenfolge" is offered for a connection that joins parts.
bool CanRotate(const QString& connection);

// ---- Values

// The number in a text of either form; nullopt when it is none.
std::optional<double> ParseNumber(const QString& text);
// A number as the record-access kit reads it: decimal comma, no grouping, at most 15 significant
// digits.
QString FormatNumber(double value);
// The operator constant op ("*1.19", "/2", "+5", "-5", "%16") applied to value: value times,
// divided by, plus, minus the number after the operator, or value times 0.01 times it. nullopt
// when either is empty or no number, or the division is by 0: the caller keeps value as it was.
std::optional<QString> ApplyOperator(const QString& op, const QString& value);

}  // namespace dataimp
