// The result table of the project overview's evaluation and accrual: one row per project listed,
// with the fields both result grids show. The two computations fill the one table in turn (each
// empties it first), and both grids' models read it.
//
// What a caller may rely on:
// - Texts are cut to their field's width when a row is appended; dates are day numbers counted
//   from 30.12.1899 (0: no date); amounts are as the computation rounded them.
// - RecId numbers the rows from 1 in the order they were appended; it restarts when the table is
//   emptied.
// - Every change is announced: aboutToChange() before and changed() after a whole refill or
//   clearing, rowChanged(i) after one row was edited. All on one thread.
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>
#include <vector>

namespace projects {

// The fields of the result table, in its order.
enum class OverviewField : int {
  RecId,
  Dokumentstatus,
  ProjektNr,
  ProjektDatum,
  KundenNr,
  Kundenname,
  Wert,
  Betr,
  Lohnwert,
  Matwert,
  Frmwert,
  Gerwert,
  Sonwert,
  RecordNr,
  TrWert,
  Kostenabzug,
  AuftragsDatum,
  AuftragsNr,
  SchlussrechDatum,
  AnzTR,
  AnzAR,
  LohnWertBel,
  MatWertBel,
  FrmWertBel,
  GerWertBel,
  SonWertBel,
};
inline constexpr int kOverviewFieldCount = int(OverviewField::SonWertBel) + 1;

enum class OverviewFieldType { Text, Date, Money, Integer };

struct OverviewFieldInfo {
  const char* name;
  OverviewFieldType type;
  int width;                 // texts: at most this many characters
  const char* displayLabel;  // UTF-8; the field name where none is given
  bool grouped;              // money: with thousands separators ("0,.00" rather than "0.00")
};

const OverviewFieldInfo& FieldInfo(OverviewField field);
QString FieldName(OverviewField field);
// The field of a name, in any letter case; nullopt for none.
std::optional<OverviewField> FieldByName(const QString& name);

// A value as the grids and their report show it: money in German notation with two decimals,
// dates "dd.mm.yyyy" (empty for none), integers as digits.
QString FormatOverviewValue(OverviewField field, const QVariant& value);

struct OverviewRow {
  int RecId = 0;
  QString Dokumentstatus;
  QString ProjektNr;
  int32_t ProjektDatum = 0;
  QString KundenNr;
  QString Kundenname;
  double Wert = 0;
  QString Betr;
  double Lohnwert = 0;
  double Matwert = 0;
  double Frmwert = 0;
  double Gerwert = 0;
  double Sonwert = 0;
  uint32_t RecordNr = 0;
  double TrWert = 0;
  double Kostenabzug = 0;
  int32_t AuftragsDatum = 0;
  QString AuftragsNr;
  int32_t SchlussrechDatum = 0;
  int AnzTR = 0;
  int AnzAR = 0;
  double LohnWertBel = 0;
  double MatWertBel = 0;
  double FrmWertBel = 0;
  double GerWertBel = 0;
  double SonWertBel = 0;

  // Texts as QString, dates and integers as int, money as double.
  QVariant Value(OverviewField field) const;
  // Sets a field from a value of its type (a text is cut to the field's width); false when the
  // value does not convert.
  bool SetValue(OverviewField field, const QVariant& value);
  // The texts cut to their widths.
  void CutTexts();
};

class OverviewResults : public QObject {
  Q_OBJECT

 public:
  explicit OverviewResults(QObject* parent = nullptr) : QObject(parent) {}

  const std::vector<OverviewRow>& Rows() const { return rows_; }
  int Count() const { return int(rows_.size()); }

  // ClearResults: every row goes.
  void Clear();
  // A refill: BeginFill empties the table, Append adds rows, EndFill announces the new rows. A
  // Clear or another BeginFill inside is not allowed.
  void BeginFill();
  void Append(OverviewRow row);
  void EndFill();
  bool Filling() const { return filling_; }

  // Sets one field of row i (0-based); false when i or the value does not fit.
  bool Edit(int i, OverviewField field, const QVariant& value);

 signals:
  void aboutToChange();
  void changed();
  void rowChanged(int i);

 private:
  std::vector<OverviewRow> rows_;
  bool filling_ = false;
};

}  // namespace projects
