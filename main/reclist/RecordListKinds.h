// TRecordListKind: what the virtual record list does with a data file, chosen by a kind letter and
// a variant (the key number of the file): the key fields a start key is written into, which
// records qualify for the list (and which are stepped over), how a record becomes a row of
// tab-separated columns, and the tab stops of the list.
//
// What a caller may rely on:
// - Everything works on the record buffer of the TVAccess it is handed; the qualification test
//   may step that control over records (GetNext or GetPrevious, as the scan runs) and leaves the
//   status of its last call in the status it is handed. Unknown field names raise EVAccessError
//   (the control is bound to a file of another kind).
// - FormatRow reads fields only; it is safe on any thread for a control of that thread.
// - Kinds: A, a, w document heads (FKT); B order heads (BKO); D, K, P addresses; F outside
//   services; G devices; H, O formulas; L wage kinds; M materials; R stock; S services; T
//   correspondence; X text modules (DTX); s warranty records (GAR).
#pragma once

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class TVAccess;

// The start key of a list reading downwards from the end, and the far end of a list reading
// upwards: 40 times "Ü".
QString FarListKey();

// The state of the list that the kinds read.
struct TListKindState {
  char Kind = 0;              // kind letter; 0 before the form sets one
  int16_t Variant = -1;       // the key number; 99 is the search mode
  char Filter = 0;            // filter character; 0 none
  QString StartKey;           // at most 128 characters
  char Direction = '+';       // '+' ascending, '-' descending key order
  QDate DueDate;              // kind a: the due date listed records have
  bool MArtFilter = false;    // kind P: only records whose MArt is "M"
  bool AnredeAsName = false;  // firm setting Anschrift_1_2 = 1: Anrede names the address
};

// One row of the list: the physical record position, its text (at most 128 characters) and its
// key (Ident of OnGetText): the account field for kinds F, G, L, M and S, else empty.
struct TListRow {
  uint32_t Position = 0;
  QString Text;
  QString Ident;
};

// Which way a scan steps: with the file's key order (GetNext) or against it (GetPrevious).
enum class TListScan { Forward, Backward };

class TRecordListKind {
 public:
  // Writes `key` (cut to 128 characters) and, per kind, the filter character or the fixed kind
  // value into the key fields of state.Variant. A float key field (an amount, a day number) that
  // is to take the far end (FarListKey) gets a number behind every record's instead, as the far
  // end of a text key lies behind its texts.
  static void WriteStartKey(TVAccess& access, const TListKindState& state, const QString& key);

  // Whether the current record belongs to the list; status is the status of the last call on
  // access (not 0: no record). A kind that steps over records steps in `scan`'s direction until
  // a record qualifies or the file ends there.
  bool Qualifies(TVAccess& access, const TListKindState& state, int16_t& status, TListScan scan);

  // Kind X lists one row per run of equal Pos_Konto and LieferNr: the group of the row before.
  void ForgetGroup();
  void TakeGroup(const TVAccess& access);

  // The row of the current record (Position not set). A kind and variant without a layout give
  // an empty text.
  static TListRow FormatRow(const TVAccess& access, const TListKindState& state);

  // The tab stops of the list in dialog units; nullopt for the list box's default stops.
  static std::optional<std::vector<int>> TabStops(char kind, int16_t variant);

 private:
  bool QualifiesX(TVAccess& access, int16_t& status, TListScan scan);
  bool QualifiesA(TVAccess& access, const TListKindState& state, int16_t& status, TListScan scan);

  bool haveGroup_ = false;
  QString groupKonto_;
  QString groupLieferNr_;
};

// The text of a field of the current record, as the kit gives it.
QString FieldString(const TVAccess& access, const char* field);

// A day number (days since 30.12.1899) as "dd.MM.yyyy"; empty for 0.
QString DayNumberText(double dayNumber);

// A number as the wage-kind total shows it: fixed-point with 2 decimals at 5 significant digits
// (the exponent form when it has more integer digits), decimal comma.
QString FixedPrecision5(double value);
