/*
 * Numbers, stores, renumbers and books delivery notes, working through Btrieve record views that
 * the caller passes in. A note is one head record plus positions sorted by a fractional PosRecNo,
 * so a new position can be placed between two others without rewriting their keys. Most functions
 * move the cursor and overwrite the buffer of the view they get, so a record has to be found again
 * by key before it is updated or deleted. PlaceNewPosition chooses the key and visible number that
 * InsertPosition then stores. BookPrintedNote carries a finished note into stock, material and
 * cost journal, position by position. ProjectMaterial and MaterialRows gather the material planned
 * for a project, to be set beside the quantities from BookedMaterial.
 */
#include "purchase/core/SiteDelivery.h"

#include <QSet>
#include <cmath>

#include "ControllKeys.h"
#include "ControllText.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "projectdata/core/FieldReads.h"
#include "projectdata/core/FirmCounter.h"
#include "purchase/core/CostJournal.h"

namespace purchase {

namespace st = btrieve::status;
namespace fields = projects::fields;

namespace {

constexpr int kNoteKey = 0;           // LBH: Kommnr, Lieferscheinnr
constexpr int kNoteByNumber = 4;      // LBH: Lieferscheinnr
constexpr int kProjectByKey = 6;      // projects: KEY
constexpr int kPositionKey = 0;       // LBP: Auftragsnr, Lieferscheinnr, PosRecNo
constexpr int kMaterialKey = 0;       // MAT: M_Konto
constexpr int kBookingByProject = 2;  // BEL: ProjektNr, Datum
// LastPositionNumber searches downward from this key, so a position keyed above it would not be
// found as the last one.
constexpr double kLastPositionBound = 1e7;

QString Quoted(const QString& text) {
  return QLatin1Char('"') + text + QLatin1Char('"');
}

std::string Std(const QString& text) {
  return text.toStdString();
}

// CheckNoteNumber uses this to tell a note that is held elsewhere from a read that really failed.
bool IsLocked(int16_t status) {
  return status == st::kRecordLocked || status == 81;
}

// Written with at most 15 significant digits and read back: the precision keys are kept in.
double Cut15(double value) {
  // NewPositionKey compares the value after this rounding, so a candidate that collapses onto a
  // neighbour is noticed before it is stored.
  return QString::number(value, 'g', 15).toDouble();
}

// The digits after the decimal separator of value written with 15 significant digits.
int DecimalsOf(double value) {
  const QString text = QString::number(value, 'g', 15);
  const int e = int(text.indexOf(QLatin1Char('e')));
  const int dot = int(text.indexOf(QLatin1Char('.')));
  const int mantissaEnd = e < 0 ? int(text.size()) : e;
  const int decimals = dot < 0 ? 0 : mantissaEnd - dot - 1;
  // A negative exponent adds places and a positive one removes them. 2.25 gives 2; 1.5e-05 has one
  // mantissa digit after the point and exponent -5, which gives 6. The lower limit of 0 covers
  // large values whose exponent exceeds their mantissa digits.
  return std::max(0, decimals - (e < 0 ? 0 : text.mid(e + 1).toInt()));
}

// The decimal digits text counted up by one.
QString Incremented(const QString& digits) {
  // Works on text, so the length of the number is not bound by an integer type. The carry runs
  // from the right: 129 becomes 130. If every digit was a 9, the loop leaves only zeros and a 1
  // goes in front, so 99 becomes 100.
  QString out = digits;
  int i = int(out.size()) - 1;
  for (; i >= 0; --i) {
    if (out[i] != QLatin1Char('9')) {
      out[i] = QChar(out[i].unicode() + 1);
      return out;
    }
    out[i] = QLatin1Char('0');
  }
  return QLatin1Char('1') + out;
}

// The buffer values are trimmed but the arguments are not, so callers must pass project and number
// without surrounding blanks or nothing will match.
bool SameNote(const TVAccess& lbp, const QString& project, const QString& number) {
  return fields::Trimmed(lbp, "Auftragsnr") == project &&
         fields::Trimmed(lbp, "Lieferscheinnr") == number;
}

// Clears the buffer and sets all three parts of the position index. The caller then chooses the
// kind of read: exact in FindPosition, upward in NotePositions, downward in LastPositionNumber.
void SetNoteKey(TVAccess& lbp, const QString& project, const QString& number, double key) {
  lbp.Clear();
  lbp.SetIndexNumber(kPositionKey);
  lbp.SetFieldValue("Auftragsnr", Std(project));
  lbp.SetFieldValue("Lieferscheinnr", Std(number));
  lbp.SetFieldValue("PosRecNo", key);
}

// Reads the position with exactly this key into lbp's buffer.
int16_t FindPosition(TVAccess& lbp, const QString& project, const QString& number, double key) {
  SetNoteKey(lbp, project, number, key);
  return lbp.GetEqual();
}

// The record is read by its old key first, because Update writes the record the view stands on.
// row itself keeps the old key, so the caller must record the new one before it looks for the
// position again.
int16_t SetPositionKey(TVAccess& lbp, const TDeliveryPosition& row, double key) {
  const int16_t status = FindPosition(lbp, row.Auftragsnr, row.Lieferscheinnr, row.PosRecNo);
  if (status != 0) return status;
  lbp.SetFieldValue("PosRecNo", key);
  return lbp.Update();
}

// Gives the positions of the note above lower the keys trunc(lower) + 1, + 2 ... in their order,
// through negative keys of their own, so that no step meets a key still in use.
int16_t SpreadKeys(TVAccess& lbp, const QString& project, const QString& number, double lower) {
  // The rows are collected before anything is changed, because moving keys while walking the same
  // index would disturb the walk.
  std::vector<TDeliveryPosition> above;
  for (const TDeliveryPosition& row : NotePositions(lbp, project, number))
    if (row.PosRecNo > lower) above.push_back(row);
  // Both passes share one transaction. If any step fails, Abort takes back the negative keys as
  // well, so no position is left with a temporary key.
  TVAccessTransaction transaction(lbp.Client());
  if (const int16_t status = transaction.Begin(); status != 0) return status;
  // With lower 2.5 and positions at 2.75 and 3, the first pass assigns -1 and -2, the second 3 and
  // 4. The order stays the same and the gap between 2.5 and 3 becomes free.
  const double base = std::trunc(lower);
  for (size_t k = 0; k < above.size(); ++k) {
    if (const int16_t status = SetPositionKey(lbp, above[k], -double(k + 1)); status != 0) {
      transaction.Abort();
      return status;
    }
    // The second pass finds the record through this value, so it must follow the key just written.
    above[k].PosRecNo = -double(k + 1);
  }
  for (size_t k = 0; k < above.size(); ++k) {
    if (const int16_t status = SetPositionKey(lbp, above[k], base + double(k + 1)); status != 0) {
      transaction.Abort();
      return status;
    }
  }
  return transaction.Commit();
}

}  // namespace

// ----- numbering ---------------------------------------------------------------------------------

TNoteNumberDraw DrawDeliveryNoteNumber(TVAccess& firm) {
  const projects::FirmCounterDraw draw =
      projects::DrawFirmCounter(firm, QStringLiteral("LiefNr"), QStringLiteral("0"));
  TNoteNumberDraw out;
  out.status = draw.status;
  out.counter = draw.previous;
  if (draw.status != 0) return out;
  // Status 0 alone does not mean a number was drawn. If the counter was not stored, number stays
  // empty and the user is asked to assign one by hand.
  if (!draw.stored) {
    out.notCountable = true;
    return out;
  }
  out.number = draw.number;
  return out;
}

// Returns an empty text when the draw succeeded, so callers can use emptiness as the test for
// success.
QString NoteNumberDrawMessage(const TNoteNumberDraw& draw) {
  if (draw.status == st::kRecordLocked) return projects::FirmRecordBusyMessage();
  if (draw.status != 0)
    return QStringLiteral("Die Lieferscheinnummer konnte nicht vergeben werden (Status %1).")
        .arg(draw.status);
  if (draw.notCountable)
    return QStringLiteral(
               "Die letzte Lieferscheinnummer %1 endet nicht mit einer Ziffer und kann nicht "
               "hochgezählt werden.\nBitte Nummer manuell vergeben!")
        .arg(Quoted(draw.counter));
  return {};
}

// Looks in two places: the LIEFNR of every project, then the note heads. The first hit decides and
// names the project that holds the number. number must arrive trimmed, because it is compared with
// trimmed field values.
TNoteNumberCheck CheckNoteNumber(TVAccess& projects, TVAccess& notes, const QString& number) {
  TNoteNumberCheck out;
  projects.Clear();
  projects.SetIndexNumber(kProjectByKey);
  int16_t status = projects.GetFirst();
  // The comparison reads project after project in KEY order, so the cost grows with the number of
  // projects.
  for (; status == 0; status = projects.GetNext()) {
    if (fields::Trimmed(projects, "LIEFNR") != number) continue;
    out.result = TNoteNumberCheck::Result::UsedByProject;
    out.project = fields::Trimmed(projects, "KEY");
    return out;
  }
  // The loop also ends on an error. Only the end of the file or an empty file proves that no
  // project uses the number; any other status is reported, so an unfinished search is not mistaken
  // for a free number.
  if (status != st::kEndOfFile && status != st::kKeyNotFound) {
    out.result = TNoteNumberCheck::Result::ReadFailed;
    out.status = status;
    return out;
  }

  notes.Clear();
  notes.SetIndexNumber(kNoteByNumber);
  notes.SetFieldValue("Lieferscheinnr", Std(number));
  status = notes.GetEqual();
  // The number found is compared once more with the one asked for, so a record that differs from
  // it is not reported as a use.
  if (status == 0 && fields::Trimmed(notes, "Lieferscheinnr") == number) {
    out.result = TNoteNumberCheck::Result::UsedByNote;
    out.project = fields::Trimmed(notes, "Kommnr");
  } else if (IsLocked(status)) {
    // A locked note cannot be read, so the project it belongs to stays unknown.
    // NoteNumberCheckMessage therefore names the current project in this case.
    out.result = TNoteNumberCheck::Result::NoteLocked;
    out.status = status;
  } else if (status != 0 && status != st::kKeyNotFound && status != st::kEndOfFile) {
    out.result = TNoteNumberCheck::Result::ReadFailed;
    out.status = status;
  }
  return out;
}

QString NoteInUseMessage(const QString& number, const QString& project) {
  return QStringLiteral("Der Baustellenlieferschein ") + Quoted(number.trimmed()) +
         QStringLiteral(" für Projekt ") + Quoted(project.trimmed()) +
         QStringLiteral(
             " \r\nist bereits in Bearbeitung. Öffnen nicht möglich!\r\n"
             "Wählen Sie einen anderen Lieferschein\".");
}

// Free gives an empty text. ReadFailed leaves the switch and reaches the message with the status
// below it, which also serves as the return for any value without a case.
QString NoteNumberCheckMessage(const TNoteNumberCheck& check, const QString& number,
                               const QString& currentProject) {
  using R = TNoteNumberCheck::Result;
  switch (check.result) {
    case R::Free:
      return {};
    case R::UsedByProject:
    case R::UsedByNote:
      return QStringLiteral("Die Lieferscheinnr. ") + Quoted(number) +
             QStringLiteral(" wird bereits\r\nfür das Projekt ") + Quoted(check.project) +
             QStringLiteral(" verwendet.");
    case R::NoteLocked:
      return NoteInUseMessage(number, currentProject);
    case R::ReadFailed:
      break;
  }
  return QStringLiteral(
             "Die Lieferscheinnr. %1 kann nicht geprüft werden (Status %2).\r\nDer Lieferschein "
             "wurde nicht angelegt.")
      .arg(Quoted(number))
      .arg(check.status);
}

// ----- heads -------------------------------------------------------------------------------------

TDeliveryNoteHead HeadFromProject(const TVAccess& project, const QString& today) {
  TDeliveryNoteHead h;
  h.Kommnr = fields::Trimmed(project, "KEY");
  h.Datum = today;
  h.Key = fields::Text(project, "KONTO");
  h.Baustelle = fields::Text(project, "BAUSTELLE");
  h.KundenKey = fields::Text(project, "KUNDENKEY");
  h.Anrede = fields::Trimmed(project, "ANREDE");
  h.Bezeichn = fields::Trimmed(project, "BEZEICHN");
  h.Branche = fields::Trimmed(project, "BRANCHE");
  h.Postfach = fields::Trimmed(project, "POSTFACH");
  h.Strasse = fields::Trimmed(project, "STRASSE");
  h.Ort = fields::Trimmed(project, "ORT");
  h.U_Zchn = fields::Trimmed(project, "U_ZCHN");
  h.I_Zchn = fields::Trimmed(project, "I_ZCHN");
  // The array counts from 0 and the fields from 1, so Betr[0] comes from BETR1 and Betr[4] from
  // BETR5.
  for (int i = 0; i < 5; ++i) h.Betr[i] = fields::Trimmed(project, "BETR" + std::to_string(i + 1));
  return h;
}

// Counterpart of WriteHead. A field added to the head has to go into both, or it is lost when a
// head is read and written back.
TDeliveryNoteHead ReadHead(const TVAccess& lbh) {
  TDeliveryNoteHead h;
  h.Kommnr = fields::Trimmed(lbh, "Kommnr");
  h.Key = fields::Trimmed(lbh, "Key");
  h.Lieferscheinnr = fields::Trimmed(lbh, "Lieferscheinnr");
  h.Datum = fields::Trimmed(lbh, "Datum");
  h.Baustelle = fields::Trimmed(lbh, "Baustelle");
  h.KundenKey = fields::Trimmed(lbh, "KundenKey");
  h.Anrede = fields::Trimmed(lbh, "Anrede");
  h.Bezeichn = fields::Trimmed(lbh, "Bezeichn");
  h.Branche = fields::Trimmed(lbh, "Branche");
  h.Postfach = fields::Trimmed(lbh, "Postfach");
  h.Strasse = fields::Trimmed(lbh, "Strasse");
  h.Ort = fields::Trimmed(lbh, "Ort");
  h.U_Zchn = fields::Trimmed(lbh, "U_Zchn");
  h.I_Zchn = fields::Trimmed(lbh, "I_Zchn");
  for (int i = 0; i < 5; ++i) h.Betr[i] = fields::Trimmed(lbh, "Betr" + std::to_string(i + 1));
  return h;
}

// Fills only the view's buffer. Nothing reaches the file until the caller inserts or updates.
void WriteHead(const TDeliveryNoteHead& h, TVAccess& lbh) {
  lbh.SetFieldValue("Kommnr", Std(h.Kommnr));
  lbh.SetFieldValue("Key", Std(h.Key));
  lbh.SetFieldValue("Lieferscheinnr", Std(h.Lieferscheinnr));
  lbh.SetFieldValue("Datum", Std(h.Datum));
  lbh.SetFieldValue("Baustelle", Std(h.Baustelle));
  lbh.SetFieldValue("KundenKey", Std(h.KundenKey));
  lbh.SetFieldValue("Anrede", Std(h.Anrede));
  lbh.SetFieldValue("Bezeichn", Std(h.Bezeichn));
  lbh.SetFieldValue("Branche", Std(h.Branche));
  lbh.SetFieldValue("Postfach", Std(h.Postfach));
  lbh.SetFieldValue("Strasse", Std(h.Strasse));
  lbh.SetFieldValue("Ort", Std(h.Ort));
  lbh.SetFieldValue("U_Zchn", Std(h.U_Zchn));
  lbh.SetFieldValue("I_Zchn", Std(h.I_Zchn));
  for (int i = 0; i < 5; ++i) lbh.SetFieldValue("Betr" + std::to_string(i + 1), Std(h.Betr[i]));
}

std::vector<TDeliveryNoteHead> ListNotes(TVAccess& lbh) {
  std::vector<TDeliveryNoteHead> heads;
  lbh.Clear();
  lbh.SetIndexNumber(kNoteKey);
  // Any non-zero status ends the list, so it holds the heads read up to that point, in order of
  // project and note number.
  for (int16_t status = lbh.GetFirst(); status == 0; status = lbh.GetNext())
    heads.push_back(ReadHead(lbh));
  return heads;
}

QStringList NoteInfoLines(const TDeliveryNoteHead& h) {
  QStringList lines;
  // Lines with an empty value are dropped, while the separators and the address and subject
  // headings below are added in every case.
  auto add = [&lines](const QString& label, const QString& value) {
    if (!value.isEmpty()) lines << label + value;
  };
  add(QStringLiteral("Kommnr.: "), h.Kommnr);
  add(QStringLiteral("Lief.Nr.: "), h.Lieferscheinnr);
  add(QStringLiteral("Unser Zeichen: "), h.U_Zchn);
  add(QStringLiteral("Ihr Zeichen  : "), h.I_Zchn);
  add(QStringLiteral("Kundennummer :"), h.Key);
  lines << QStringLiteral("_______________________") << QStringLiteral("Adresse:     ");
  for (const QString& line : {h.Anrede, h.Bezeichn, h.Branche, h.Postfach, h.Strasse, h.Ort})
    add(QString(), line);
  lines << QString(23, QChar(0x00AF));
  add(QStringLiteral("Baustelle: "), h.Baustelle);
  add(QStringLiteral("Kunde    : "), h.KundenKey);
  lines << QStringLiteral("Betreff  :   ")
        << h.Betr[0] + h.Betr[1] + h.Betr[2] + h.Betr[3] + h.Betr[4];
  return lines;
}

// Leaves the head in lbh's buffer when it returns 0, ready for Update or Delete. lock is passed on
// to the read, so a caller that means to change the note can hold it at the same time.
int16_t FindNote(TVAccess& lbh, const QString& project, const QString& number, uint16_t lock) {
  lbh.Clear();
  lbh.SetIndexNumber(kNoteKey);
  lbh.SetFieldValue("Kommnr", Std(project));
  lbh.SetFieldValue("Lieferscheinnr", Std(number));
  const int16_t status = lbh.GetEqual(lock);
  // A record that does not carry exactly this key is reported as not found, so callers need to
  // test only the status.
  if (status == 0 && (fields::Trimmed(lbh, "Kommnr") != project ||
                      fields::Trimmed(lbh, "Lieferscheinnr") != number))
    return st::kKeyNotFound;
  return status;
}

// Removes positions and head in one transaction, so a note does not lose only some of its records.
// The positions are listed first, because deleting during the index walk would shift the cursor.
int16_t DeleteDeliveryNote(TVAccess& lbh, TVAccess& lbp, const QString& project,
                           const QString& number) {
  const std::vector<TDeliveryPosition> rows = NotePositions(lbp, project, number);
  TVAccessTransaction transaction(lbh.Client());
  if (const int16_t status = transaction.Begin(); status != 0) return status;
  auto fail = [&](int16_t status) {
    transaction.Abort();
    return status;
  };
  for (const TDeliveryPosition& row : rows) {
    // Delete acts on the record the view stands on, so each position is found again by its key
    // right before it is deleted.
    int16_t status = FindPosition(lbp, project, number, row.PosRecNo);
    if (status == 0) status = lbp.Delete();
    if (status != 0) return fail(status);
  }
  int16_t status = FindNote(lbh, project, number, btrieve::op::kBiasSingleNoWait);
  if (status == 0) status = lbh.Delete();
  // A missing head is accepted, which lets positions without a head be cleared away too. A head
  // locked elsewhere gives another status and rolls the deleted positions back.
  if (status != 0 && status != st::kKeyNotFound) return fail(status);
  return transaction.Commit();
}

// ----- recently used notes -----------------------------------------------------------------------

QString RecentEntry(const QString& project, const QString& number) {
  return project.leftJustified(15, QLatin1Char(' '), true) +
         number.leftJustified(15, QLatin1Char(' '), true);
}

// Puts the new entry in front and keeps the first three old ones, so the result has four slots.
// Repeated use of one note may fill several slots; RecentItems leaves out the repeats when the
// list is shown.
QStringList RememberRecent(const QStringList& values, const QString& project,
                           const QString& number) {
  if (project.trimmed().isEmpty() || number.trimmed().isEmpty()) return values;
  QStringList out{RecentEntry(project.trimmed(), number.trimmed())};
  // value(i) yields an empty string past the end of the list, so a short or empty list needs no
  // check here.
  for (int i = 0; i < 3; ++i) out << values.value(i);
  return out;
}

// The entries to show: at most four, without repeats. The first blank slot ends the list, so
// entries must stand without gaps from the front.
QStringList RecentItems(const QStringList& values) {
  QStringList items;
  for (const QString& value : values) {
    if (value.trimmed().isEmpty() || items.size() == 4) break;
    if (!items.contains(value)) items << value;
  }
  return items;
}

// Removes a note from the list, for example after it was deleted. Entries are compared in their
// padded form, so project and number are first brought into the layout of RecentEntry.
QStringList ForgetRecent(const QStringList& values, const QString& project, const QString& number) {
  if (project.trimmed().isEmpty() || number.trimmed().isEmpty()) return values;
  const QString entry = RecentEntry(project.trimmed(), number.trimmed());
  QStringList kept;
  for (const QString& item : RecentItems(values))
    if (item != entry) kept << item;
  while (kept.size() < std::max<qsizetype>(4, values.size())) kept << QString();
  // Blank slots were added at the end to at least four and no fewer than before. Four entries with
  // one removed give three entries and one blank, which overwrites the old last slot when the list
  // is saved.
  return kept;
}

std::pair<QString, QString> SplitRecentEntry(const QString& entry) {
  return {entry.left(15).trimmed(), entry.mid(15, 15).trimmed()};
}

// ----- positions ---------------------------------------------------------------------------------

std::optional<double> NewPositionKey(double lower, double upper) {
  if (lower == 0 && upper == 0) return kFirstPositionKey;
  // Equal bounds leave no room, and without a lower neighbour nothing is placed in front of a key
  // of 1 or less.
  if (lower == upper || (lower == 0 && upper <= 1)) return std::nullopt;
  // At the end of a note the next whole number is used, so 3.4 is followed by 4. This keeps the
  // keys short as long as positions are only appended.
  if (upper == 0) return std::trunc(lower) + 1;
  const int decimals = DecimalsOf(lower > 0 ? lower : upper);
  // The step starts at the last decimal place of the bound, at least one tenth, and shrinks
  // tenfold on each try. Between 2 and 3 the first try gives 2.1. Between 2.1 and 2.2 the first
  // try hits 2.2 and is refused, the second gives 2.11.
  double step = std::pow(10.0, -std::max(1, decimals));
  for (int i = 0; i < 15; ++i, step /= 10) {
    // Counts up from the lower neighbour, or down from the upper one when there is none below:
    // with bounds 0 and 2 the key is 1.9.
    const double candidate = Cut15(lower > 0 ? lower + step : upper - step);
    if (lower < candidate && candidate < upper) return candidate;
  }
  return std::nullopt;
}

// Counts up the last run of digits and keeps what stands before it, as well as the width where
// leading zeros allow. 01.009 becomes 01.010 and A7 becomes A8. Only an empty number sets the flag
// in the result.
TNextPositionNumber NextPositionNumber(const QString& number) {
  if (number.isEmpty()) return {QStringLiteral("001"), true};
  QString s = number;
  while (!s.isEmpty() && !s.back().isDigit()) s.chop(1);
  // Characters after the last digit have been cut off by now, so 2a leads to 3. A number without
  // any digit has nothing to count and comes back unchanged.
  if (s.isEmpty()) return {number, false};
  const int dot = int(s.lastIndexOf(QLatin1Char('.')));
  const QString head = dot < 0 ? QString() : s.left(dot + 1);
  const QString segment = s.mid(dot + 1);
  // Only the part after the last dot is counted, so a carry never crosses into the part before it:
  // 1.99 becomes 1.100, not 2.00.
  int start = int(segment.size());
  while (start > 0 && segment[start - 1].isDigit()) --start;
  const QString prefix = segment.left(start);
  const QString digits = segment.mid(start);
  int zeros = 0;
  while (zeros < digits.size() - 1 && digits[zeros] == QLatin1Char('0')) ++zeros;
  // At least one digit always remains in core, so 000 splits into two zeros and a 0, and counts up
  // to 001.
  const QString core = digits.mid(zeros);
  const QString next = Incremented(core);
  // A carry that adds a digit uses up one leading zero, so 009 gives 010 and not 0010. Without a
  // leading zero the number grows: 99 becomes 100.
  if (next.size() > core.size() && zeros > 0) --zeros;
  return {head + prefix + QString(zeros, QLatin1Char('0')) + next, false};
}

// Counterpart of WritePosition, except for position, which is the record's address in the file and
// is not a stored field.
TDeliveryPosition ReadPosition(const TVAccess& lbp) {
  TDeliveryPosition r;
  r.Auftragsnr = fields::Trimmed(lbp, "Auftragsnr");
  r.Lieferscheinnr = fields::Trimmed(lbp, "Lieferscheinnr");
  r.PosRecNo = fields::Real(lbp, "PosRecNo");
  r.Datum = fields::Trimmed(lbp, "Datum");
  r.Posnr = fields::Trimmed(lbp, "Posnr");
  r.PosBez1 = fields::Trimmed(lbp, "PosBez1");
  r.PosBez2 = fields::Trimmed(lbp, "PosBez2");
  r.Kennung = fields::Trimmed(lbp, "Kennung");
  r.PosKonto = fields::Trimmed(lbp, "PosKonto");
  r.Menge = fields::Real(lbp, "Menge");
  r.EM = fields::Trimmed(lbp, "EM");
  r.Preis = fields::Real(lbp, "Preis");
  r.Gesamt = fields::Real(lbp, "Gesamt");
  r.LagerKeyL = fields::Trimmed(lbp, "LagerKeyL");
  r.BuchArt = fields::Trimmed(lbp, "BuchArt");
  r.gebucht = fields::Real(lbp, "gebucht") != 0;
  r.BelegBezeichnung = fields::Trimmed(lbp, "BelegBezeichnung");
  r.position = lbp.Position();
  return r;
}

// Fills the buffer with every field, including the three key parts. It writes nothing to the file;
// InsertPosition and UpdatePosition do that.
void WritePosition(const TDeliveryPosition& r, TVAccess& lbp) {
  lbp.SetFieldValue("Auftragsnr", Std(r.Auftragsnr));
  lbp.SetFieldValue("Lieferscheinnr", Std(r.Lieferscheinnr));
  lbp.SetFieldValue("PosRecNo", r.PosRecNo);
  lbp.SetFieldValue("Datum", Std(r.Datum));
  lbp.SetFieldValue("Posnr", Std(r.Posnr));
  lbp.SetFieldValue("PosBez1", Std(r.PosBez1));
  lbp.SetFieldValue("PosBez2", Std(r.PosBez2));
  lbp.SetFieldValue("Kennung", Std(r.Kennung));
  lbp.SetFieldValue("PosKonto", Std(r.PosKonto));
  lbp.SetFieldValue("Menge", r.Menge);
  lbp.SetFieldValue("EM", Std(r.EM));
  lbp.SetFieldValue("Preis", r.Preis);
  lbp.SetFieldValue("Gesamt", r.Gesamt);
  lbp.SetFieldValue("LagerKeyL", Std(r.LagerKeyL));
  lbp.SetFieldValue("BuchArt", Std(r.BuchArt));
  lbp.SetFieldValue("gebucht", int64_t(r.gebucht ? 1 : 0));
  lbp.SetFieldValue("BelegBezeichnung", Std(r.BelegBezeichnung));
}

// Returns copies in key order, so callers can update or delete records through the same view while
// they go through the result.
std::vector<TDeliveryPosition> NotePositions(TVAccess& lbp, const QString& project,
                                             const QString& number) {
  std::vector<TDeliveryPosition> rows;
  // The start value lies below any key in use, including the negative ones SpreadKeys assigns for
  // a time. The index then leads through the note until a record of another note or the end of the
  // file.
  SetNoteKey(lbp, project, number, -1e300);
  for (int16_t status = lbp.GetGreaterOrEqual(); status == 0 && SameNote(lbp, project, number);
       status = lbp.GetNext())
    rows.push_back(ReadPosition(lbp));
  return rows;
}

QString LastPositionNumber(TVAccess& lbp, const QString& project, const QString& number) {
  SetNoteKey(lbp, project, number, kLastPositionBound);
  // The search downward may land on a position of an earlier note when this one has none, so the
  // note is checked before its number is used.
  if (lbp.GetLessOrEqual() == 0 && SameNote(lbp, project, number))
    return fields::Trimmed(lbp, "Posnr");
  // NextPositionNumber turns this into 001, the number for the first position of an empty note.
  return QStringLiteral("000");
}

// Gives first to the position right after afterKey and counts on from there. With afterKey 2 and
// first 003, the positions at keys 3 and 4 become 003 and 004. Only Posnr changes, never the key.
// Each record is updated on its own, so those before a failing one keep their new numbers.
int16_t RenumberPositions(TVAccess& lbp, const QString& project, const QString& number,
                          double afterKey, const QString& first) {
  QString next = first;
  for (const TDeliveryPosition& row : NotePositions(lbp, project, number)) {
    if (row.PosRecNo <= afterKey) continue;
    int16_t status = FindPosition(lbp, project, number, row.PosRecNo);
    if (status == 0) {
      lbp.SetFieldValue("Posnr", Std(next));
      status = lbp.Update();
    }
    if (status != 0) return status;
    next = NextPositionNumber(next).number;
  }
  return 0;
}

// The return value says only whether a start number was given. Whether the renumbering succeeded
// is told through status, which may be null if the caller does not need it. Starting after key 0
// covers all positions with a positive key.
bool RenumberAllPositions(TVAccess& lbp, const QString& project, const QString& number,
                          const QString& from, int16_t* status) {
  if (from.trimmed().isEmpty()) return false;
  const int16_t result = RenumberPositions(lbp, project, number, 0, from.trimmed());
  if (status) *status = result;
  return true;
}

// Works out key and number for a new position near currentKey, without inserting it. In the modes
// Before and After, the positions that follow get their new numbers here already, so the number
// returned is free for the insert. An empty TInsertPlace means no key was found.
TInsertPlace PlaceNewPosition(TVAccess& lbp, const QString& project, const QString& number,
                              TInsertMode mode, double currentKey, const QString& currentNumber) {
  // below and above point into this copy. It is not touched by the renumbering, so above->Posnr is
  // still the old number, which the new position takes over.
  const std::vector<TDeliveryPosition> rows = NotePositions(lbp, project, number);
  const TDeliveryPosition* below = nullptr;
  const TDeliveryPosition* above = nullptr;
  for (const TDeliveryPosition& row : rows) {
    if (row.PosRecNo < currentKey) below = &row;
    if (row.PosRecNo > currentKey && !above) above = &row;
  }
  double lower = 0, upper = 0;
  QString newNumber;
  auto shiftFollowing = [&](double after, const QString& from) {
    RenumberPositions(lbp, project, number, after, NextPositionNumber(from).number);
  };
  auto atEnd = [&] {
    // An upper bound of 0 tells NewPositionKey that nothing follows. In an empty note with
    // currentKey 0 both bounds are 0, which leads to kFirstPositionKey and number 001.
    upper = 0;
    newNumber = NextPositionNumber(LastPositionNumber(lbp, project, number)).number;
  };
  switch (mode) {
    case TInsertMode::Before:
      upper = currentKey;
      newNumber = currentNumber;
      lower = below ? below->PosRecNo : 0;
      // Renumbering starts after the lower neighbour, so it includes the current position. With
      // keys 1, 2, 3 numbered 001 to 003, inserting before key 2 returns number 002 and key 1.1,
      // and the old 002 and 003 become 003 and 004.
      shiftFollowing(lower, newNumber);
      break;
    case TInsertMode::After:
      lower = currentKey;
      if (above) {
        upper = above->PosRecNo;
        newNumber = above->Posnr;
        // The new position takes the number of its successor, which moves on by one with all that
        // follow. With keys 1, 2, 3 numbered 001 to 003, inserting after key 2 gives number 003
        // and key 2.1, and the old 003 becomes 004.
        shiftFollowing(lower, newNumber);
      } else {
        atEnd();
      }
      break;
    case TInsertMode::Append:
      if (above) {
        upper = currentKey;
        newNumber = currentNumber;
        lower = below ? below->PosRecNo : 0;
      } else {
        atEnd();
        lower = currentKey;
      }
      break;
  }
  std::optional<double> key = NewPositionKey(lower, upper);
  if (!key && SpreadKeys(lbp, project, number, lower) == 0) {
    // After the spread the next position sits on the whole number above lower, so the neighbour's
    // old key no longer holds and the bound is set anew. For lower 2.5 it is 3, and the second try
    // gives 2.6.
    upper = std::trunc(lower) + 1;
    key = NewPositionKey(lower, upper);
  }
  if (!key || *key <= 0) return {};
  return {*key, newNumber};
}

// row must already carry its key and number, usually from PlaceNewPosition. On success its
// position is set to the new record's address; on failure row stays as it was.
int16_t InsertPosition(TVAccess& lbp, TDeliveryPosition& row) {
  lbp.Clear();
  lbp.SetIndexNumber(kPositionKey);
  WritePosition(row, lbp);
  const int16_t status = lbp.Insert();
  if (status == 0) row.position = lbp.Position();
  return status;
}

// The record is found by the key in row, so this cannot move a position to another key. All fields
// are replaced by those in row, including the booked mark.
int16_t UpdatePosition(TVAccess& lbp, const TDeliveryPosition& row) {
  int16_t status = FindPosition(lbp, row.Auftragsnr, row.Lieferscheinnr, row.PosRecNo);
  if (status != 0) return status;
  WritePosition(row, lbp);
  return lbp.Update();
}

int16_t DeletePosition(TVAccess& lbp, const TDeliveryPosition& row) {
  int16_t status = FindPosition(lbp, row.Auftragsnr, row.Lieferscheinnr, row.PosRecNo);
  if (status == 0) status = lbp.Delete();
  if (status != 0) return status;
  // Closes the gap in the numbers: after deleting 002 from 001 to 004, the next two become 002 and
  // 003. The status returned is then that of the renumbering, so a non-zero value can also arise
  // after the record itself is gone.
  return RenumberPositions(lbp, row.Auftragsnr, row.Lieferscheinnr, row.PosRecNo, row.Posnr);
}

// Fills text, price, quantity and store from the material record in mat's buffer. Note, key and
// number of the row are left alone and come from the caller.
void FillFromMaterial(const TVAccess& mat, double quantity, const QString& date, bool perPriceUnit,
                      TDeliveryPosition& row) {
  const double ek = TControllKeys::Round2(fields::Real(mat, "KalkEk"));
  const double f = TControllKeys::Round2(fields::Real(mat, "KalkFaktor"));
  const double pe = TControllKeys::Round2(fields::Real(mat, "Preiseinheit"));
  // A factor of 0 means the price is taken undivided. With KalkEk 120, KalkFaktor 2, Preiseinheit
  // 100 and perPriceUnit set, the price is 60 and then 0.60; a quantity of 5 gives a total of
  // 3.00.
  double price = f != 0 ? ek / f : ek;
  if (perPriceUnit && pe > 0) price /= pe;
  price = TControllKeys::Round2(price);
  row.Menge = quantity;
  row.PosBez1 = fields::Trimmed(mat, "Bezeichn");
  row.PosBez2 = fields::Trimmed(mat, "Bez2");
  row.EM = fields::Trimmed(mat, "Einheit");
  row.Preis = price;
  // The total is built from the rounded price, so it agrees with the price shown on the row.
  row.Gesamt = TControllKeys::Round2(price * quantity);
  row.PosKonto = fields::Trimmed(mat, "M_Konto");
  row.Kennung = QStringLiteral("M");
  const QString store = fields::Trimmed(mat, "LagerPlatz");
  // This decides how the row is booked later: BookPosition changes stock only for 1, so a material
  // without a store goes to the cost journal alone.
  row.BuchArt = store.isEmpty() ? QStringLiteral("0") : QStringLiteral("1");
  row.LagerKeyL = store;
  row.Datum = date;
}

// Searches by article number if there is one, otherwise by record address, where 0 means none. The
// address is not tried when a given article is not found. On success the record stays in mat's
// buffer for the caller to read.
bool FindMaterial(TVAccess& mat, const QString& article, uint32_t position) {
  mat.Clear();
  mat.SetIndexNumber(kMaterialKey);
  if (!article.trimmed().isEmpty()) {
    mat.SetFieldValue("M_Konto", Std(article.trimmed()));
    return mat.GetEqual() == 0 &&
           fields::Trimmed(mat, "M_Konto").compare(article.trimmed(), Qt::CaseInsensitive) == 0;
  }
  if (position == 0) return false;
  mat.SetPosition(position);
  return mat.GetDirect() == 0;
}

// ----- UGS files ---------------------------------------------------------------------------------

TUgsFile ReadUgs(const QByteArray& content) {
  TUgsFile out;
  int lineNo = 0;
  for (QByteArray raw : content.split('\n')) {
    // Counts every line, also those skipped, so the number in a rejection matches the line seen in
    // an editor.
    ++lineNo;
    if (raw.endsWith('\r')) raw.chop(1);
    if (!raw.startsWith('A')) continue;
    ++out.read;
    const QString line = QString::fromLatin1(TControllText::OemToAnsi(raw));
    // Fixed columns counted from 0: 17 characters for the article from 6, and 8 for the quantity
    // from 23. fromLatin1 makes one character of each byte, so the columns stay where they are.
    const QString article = line.mid(6, 17).trimmed();
    const QString amount = line.mid(23, 8).trimmed();
    bool ok = false;
    const double thousandths = amount.toDouble(&ok);
    // The text forms of infinity and not-a-number convert without error, so the finite check is
    // needed as well. An empty amount already fails the conversion.
    if (!ok || !std::isfinite(thousandths)) {
      out.rejected << QStringLiteral("- Menge keine Zahl (Zeile %1), Artikel nicht übernommen: %2")
                          .arg(lineNo)
                          .arg(article);
      continue;
    }
    // The file gives quantities in thousandths, so 00002500 becomes 2.5.
    out.articles.push_back({article, thousandths * 0.001});
  }
  return out;
}

// ----- material of the project -------------------------------------------------------------------

QHash<QString, double> BookedMaterial(TVAccess& bel, const QString& project) {
  QHash<QString, double> booked;
  const QString key = project.trimmed();
  bel.Clear();
  bel.SetIndexNumber(kBookingByProject);
  bel.SetFieldValue("ProjektNr", Std(key));
  for (int16_t status = bel.GetGreaterOrEqual();
       status == 0 && fields::Trimmed(bel, "ProjektNr") == key; status = bel.GetNext()) {
    if (fields::Trimmed(bel, "Kennung") != u"M") continue;
    // A missing entry starts at 0, so the first booking of an article needs no special case.
    booked[fields::Trimmed(bel, "KontoNr").toLower()] += fields::Real(bel, "Menge");
  }
  return booked;
}

// Merges contributions to one row per article, ignoring case, in order of first appearance. Texts,
// store, price and marks come from the first contribution. Two pieces at 5.00 and then three at
// 6.00 give quantity 5 and a total of 25.00.
std::vector<TMaterialRow> MaterialRows(const std::vector<TMaterialContribution>& contributions,
                                       const QHash<QString, double>& booked) {
  std::vector<TMaterialRow> rows;
  // Holds indexes rather than pointers, because rows may move its elements in memory as it grows.
  QHash<QString, size_t> index;
  for (const TMaterialContribution& c : contributions) {
    const QString key = c.article.trimmed().toLower();
    if (auto it = index.find(key); it != index.end()) {
      TMaterialRow& row = rows[*it];
      row.angeboten += c.quantity;
      row.GPreis = row.EPreis * row.angeboten;
      continue;
    }
    TMaterialRow row;
    row.KZ = c.secondLevel ? QStringLiteral(" ") : QStringLiteral("P");
    row.Kennung = c.secondLevel ? QStringLiteral("S") : QStringLiteral("M");
    row.ArtikelNr = c.article.trimmed();
    row.Bez1 = c.bez1;
    row.Bez2 = c.bez2;
    row.Lagernr = c.store;
    row.angeboten = c.quantity;
    row.EPreis = c.unitPrice;
    row.GPreis = c.unitPrice * c.quantity;
    row.gebucht = booked.value(key, 0.0);
    index.insert(key, rows.size());
    rows.push_back(row);
  }
  return rows;
}

// Decides in ProjectMaterial whether a position of the project counts; positions with any other
// value are passed over.
bool StatDrContributes(int statDr) {
  return statDr == 0 || statDr == 2 || statDr == 4 || statDr == 5 || statDr == 6;
}

namespace {

// The catalogue's texts of an article, else the line's own.
std::pair<QString, QString> ArticleTexts(TVAccess* materials, const QString& article,
                                         const QString& own1, const QString& own2) {
  // Address 0 switches off the fallback in FindMaterial, so a blank article keeps the line's own
  // texts.
  if (materials && FindMaterial(*materials, article, 0))
    return {fields::Trimmed(*materials, "Bezeichn"), fields::Trimmed(*materials, "Bez2")};
  return {own1, own2};
}

}  // namespace

// Follows the project's chain of positions and returns one entry per material found, repeats
// included; MaterialRows merges them. Without a project or the two main views the result is empty.
// The views for parts and catalogue are optional, and what they would add is left out.
std::vector<TMaterialContribution> ProjectMaterial(const TProjectMaterialViews& v,
                                                   const QString& project, bool twoLevel) {
  std::vector<TMaterialContribution> out;
  const QString key = project.trimmed();
  if (key.isEmpty() || !v.projects || !v.chain) return out;
  v.projects->Clear();
  v.projects->SetIndexNumber(kProjectByKey);
  v.projects->SetFieldValue("KEY", Std(key));
  if (v.projects->GetEqual() != 0 || fields::Trimmed(*v.projects, "KEY") != key) return out;

  QSet<int64_t> seen;  // a damaged chain that runs in a circle ends where it meets itself
  // The step to the next position reads NAECHST from the chain's buffer, also after a continue.
  // Nothing in the body may therefore move that view, which is why parts and catalogue texts are
  // read through views of their own.
  for (int64_t at = fields::Whole(*v.projects, "ERSTEPOS"); at > 0 && !seen.contains(at);
       at = fields::Whole(*v.chain, "NAECHST")) {
    seen.insert(at);
    v.chain->SetPosition(uint32_t(at));
    if (v.chain->GetDirect() != 0) break;
    const TVAccess& pos = *v.chain;
    if (fields::Trimmed(pos, "KZ") != u"P" || !StatDrContributes(int(fields::Whole(pos, "STATDR"))))
      continue;
    const QString kind = fields::Trimmed(pos, "KENNUNG");
    const double quantity = fields::Real(pos, "MENGE01");
    if (kind == u"M") {
      const QString article = fields::Trimmed(pos, "POS_KONTO");
      const auto [b1, b2] = ArticleTexts(v.materials, article, fields::Trimmed(pos, "POSBEZ1"),
                                         fields::Trimmed(pos, "POSBEZ2"));
      out.push_back({article, b1, b2, fields::Trimmed(pos, "MATLAGERNR"), quantity,
                     fields::Real(pos, "EPREIS"), false});
      continue;
    }
    if ((kind != u"S" && kind != u"X") || !v.positionParts) continue;
    const std::string kommNr = Std(fields::Text(pos, "KOMMNR"));
    const std::string losNr = Std(fields::Text(pos, "LOSNR"));
    const std::string titelNr = Std(fields::Text(pos, "TITELNR"));
    const std::string posNr = Std(fields::Text(pos, "POSNR"));
    TVAccess& pma = *v.positionParts;
    // Part lines are numbered from 1 without gaps, so the first number not found ends the list.
    // The key is set up afresh each time, because the read before it has filled the buffer.
    for (int line = 1;; ++line) {
      pma.Clear();
      pma.SetIndexNumber(0);
      pma.SetFieldValue("KommNr", kommNr);
      pma.SetFieldValue("Losnr", losNr);
      pma.SetFieldValue("Titel", titelNr);
      pma.SetFieldValue("PosNR", posNr);
      pma.SetFieldValue("Naechst", int64_t(line));
      if (pma.GetEqual() != 0) break;
      const QString art = fields::Trimmed(pma, "Art1");
      const QString article = fields::Trimmed(pma, "Konto");
      const double pieces = fields::Real(pma, "Menge1");
      if (art == u"M") {
        const auto [b1, b2] = ArticleTexts(v.materials, article, fields::Trimmed(pma, "Bez1"),
                                           fields::Trimmed(pma, "Bez2"));
        // Pieces per unit times the quantity of the position: a position of 10 with 4 pieces each
        // gives 40.
        out.push_back({article, b1, b2, fields::Trimmed(pma, "MatLagerNr"), pieces * quantity,
                       fields::Real(pma, "Preis2_1"), false});
      } else if (art == u"S" && twoLevel && v.serviceParts) {
        TVAccess& lma = *v.serviceParts;
        lma.Clear();
        lma.SetIndexNumber(0);
        lma.SetFieldValue("Kennung", std::string("S"));
        lma.SetFieldValue("Pos_konto", Std(article));
        for (int16_t status = lma.GetGreaterOrEqual();
             status == 0 && fields::Trimmed(lma, "Kennung") == u"S" &&
             fields::Trimmed(lma, "Pos_konto") == article;
             status = lma.GetNext()) {
          if (fields::Trimmed(lma, "ST_Art") != u"M") continue;
          const QString part = fields::Trimmed(lma, "Konto");
          const auto [b1, b2] = ArticleTexts(v.materials, part, fields::Trimmed(lma, "Bez1"),
                                             fields::Trimmed(lma, "Bez2"));
          // The quantity multiplies over all levels: 0.5 per service, 4 services per unit and 10
          // units give 20. The closing true marks the second level, which MaterialRows turns into
          // its own KZ and Kennung.
          out.push_back({part, b1, b2, fields::Trimmed(lma, "MatLagerNr"),
                         fields::Real(lma, "Menge1") * pieces * quantity,
                         fields::Real(lma, "Preis2_1"), true});
        }
      }
    }
  }
  return out;
}

// ----- booking a printed note --------------------------------------------------------------------

QString RebookQuestion(const TDeliveryPosition& row) {
  return QStringLiteral("Lager und Nachkalkulation schon gebucht!\rArtikel:") + row.PosKonto +
         QStringLiteral(" Lager:") + row.LagerKeyL + QStringLiteral(" Bez.:") + row.PosBez1 +
         QStringLiteral(
             "\r\rOK   = diese Position erneut buchen!\rJa   = Alle erneut buchen!\r"
             "Nein = Alle nicht erneut buchen!");
}

namespace {

constexpr int kStockByArticle = 3;  // LAG: L_KONTO, LAGERNR

// Builds the journal entry from head and position. The note's date serves for all three dates and
// for the month; a date not in the form dd.MM.yyyy gives an invalid QDate. Texts from the
// catalogue take precedence over those on the row.
TCostRecord JournalRecord(const TDeliveryNoteHead& head, const TDeliveryPosition& row,
                          TVAccess* materials) {
  TCostRecord r;
  const QDate date = QDate::fromString(head.Datum, QStringLiteral("dd.MM.yyyy"));
  r.KundenNr = head.Key;
  r.ProjektNr = head.Kommnr;
  r.BelegNr = head.Lieferscheinnr;
  r.Monat = masterdata::MonthText(date);
  r.Datum = r.BuchDatum = r.AnlageDatum = date;
  r.Zeitgebucht = 1;
  r.Kennung = QStringLiteral("M");
  r.KtoBez1 = row.PosBez1;
  r.KtoBez2 = row.PosBez2;
  if (!row.PosKonto.isEmpty()) {
    r.KontoNr = row.PosKonto;
    if (materials && FindMaterial(*materials, row.PosKonto, 0)) {
      r.KtoBez1 = fields::Trimmed(*materials, "Bezeichn");
      r.KtoBez2 = fields::Trimmed(*materials, "Bez2");
    }
  }
  r.Menge = row.Menge;
  r.EinzelPreis = row.Preis;
  r.GesamtPreis = row.Gesamt;
  r.BelegBez = row.BelegBezeichnung;
  return r;
}

// Books one position inside the caller's transaction; 0, or the status that stops it with the
// record it concerns in `what`.
int16_t BookPosition(const TNoteBookingViews& v, const TDeliveryNoteHead& head,
                     const TDeliveryPosition& row, QString& what) {
  // Only rows with a store, marked 1 by FillFromMaterial, change stock. The journal entry and the
  // booked mark below apply to every row.
  if (row.BuchArt == u"1") {
    const double q = row.Menge;
    if (v.stock) {
      TVAccess& lag = *v.stock;
      lag.Clear();
      lag.SetIndexNumber(kStockByArticle);
      lag.SetFieldValue("L_KONTO", Std(row.PosKonto));
      lag.SetFieldValue("LAGERNR", Std(row.LagerKeyL));
      // Asks for the record with a lock and without waiting, so a record in use elsewhere comes
      // back as a status and the position is refused instead of holding up the run.
      int16_t status = lag.GetEqual(btrieve::op::kBiasSingleNoWait);
      if (status == 0) {
        // The quantity leaves both stock figures and is added to the outgoing total. With
        // LAGERMENGE 20, ABGANG 5 and a quantity of 3 they become 17 and 8; a negative quantity
        // works the other way.
        lag.SetFieldValue("VERBESTAND", fields::Real(lag, "VERBESTAND") - q);
        lag.SetFieldValue("LAGERMENGE", fields::Real(lag, "LAGERMENGE") - q);
        lag.SetFieldValue("ABGANG", fields::Real(lag, "ABGANG") + q);
        status = lag.Update();
      } else if (status == st::kKeyNotFound) {
        status = 0;  // no stock record: nothing to deduct
      }
      if (status != 0) {
        what = QStringLiteral("Lager %1 / %2").arg(row.PosKonto, row.LagerKeyL);
        return status;
      }
    }
    if (v.materials && !row.PosKonto.isEmpty()) {
      TVAccess& mat = *v.materials;
      mat.Clear();
      mat.SetIndexNumber(kMaterialKey);
      mat.SetFieldValue("M_Konto", Std(row.PosKonto));
      int16_t status = mat.GetEqual(btrieve::op::kBiasSingleNoWait);
      if (status == 0) {
        mat.SetFieldValue("Lagermenge", fields::Real(mat, "Lagermenge") - q);
        status = mat.Update();
      } else if (status == st::kKeyNotFound) {
        // As with the stock record, an article missing from the catalogue does not stop the
        // booking.
        status = 0;
      }
      if (status != 0) {
        what = QStringLiteral("Material %1").arg(row.PosKonto);
        return status;
      }
    }
  }
  if (v.journal) {
    // JournalRecord may move the materials view to look up texts, so it runs only after the stock
    // change on that view has been written.
    if (const int16_t status = v.journal->Book(JournalRecord(head, row, v.materials));
        status != 0) {
      what = QStringLiteral("Nachkalkulation");
      return status;
    }
  }
  // The list of positions was read ahead, so the view no longer stands on this record and must be
  // set to it again. Only the booked mark is changed. Written in the same transaction as stock and
  // journal, it is set only if they were booked too.
  int16_t status = FindPosition(*v.lbp, row.Auftragsnr, row.Lieferscheinnr, row.PosRecNo);
  if (status == 0) {
    v.lbp->SetFieldValue("gebucht", int64_t(1));
    status = v.lbp->Update();
  }
  if (status != 0) what = QStringLiteral("Position");
  return status;
}

}  // namespace

// Books each position in a transaction of its own, so a refused one does not undo those before it
// or stop those after it. The result counts the booked positions and holds one line of text for
// each refused one.
TNoteBookingResult BookPrintedNote(const TNoteBookingViews& v, const TDeliveryNoteHead& head,
                                   const std::function<TRebookAnswer(const QString&)>& ask) {
  TNoteBookingResult result;
  if (!v.lbp) return result;
  bool asking = true;
  for (const TDeliveryPosition& row : NotePositions(*v.lbp, head.Kommnr, head.Lieferscheinnr)) {
    if (row.gebucht && asking) {
      // Only positions already booked lead to a question. None ends the whole run at this position
      // and is also assumed when there is no ask function. All books this and the rest without
      // further questions. Any other answer books this one and asks again at the next.
      const TRebookAnswer answer = ask ? ask(RebookQuestion(row)) : TRebookAnswer::None;
      if (answer == TRebookAnswer::None) break;
      if (answer == TRebookAnswer::All) asking = false;
    }
    TVAccessTransaction transaction(v.lbp->Client());
    QString what;
    int16_t status = transaction.Begin();
    if (status == 0) status = BookPosition(v, head, row, what);
    if (status == 0) status = transaction.Commit();
    if (status == 0) {
      ++result.booked;
      continue;
    }
    // Takes back whatever this position has changed so far. The locks on the stock and material
    // records are then released explicitly, so a refused position does not keep them from other
    // users.
    transaction.Abort();
    if (v.stock) v.stock->Unlock();
    if (v.materials) v.materials->Unlock();
    // A locked record is worded as being in use, since booking again later can succeed; other
    // failures show their status.
    result.refused
        << (status == st::kRecordLocked
                ? QStringLiteral("Pos. %1: %2 wird bearbeitet, nicht gebucht.").arg(row.Posnr, what)
                : QStringLiteral("Pos. %1: %2 nicht gebucht (Status %3).")
                      .arg(row.Posnr, what)
                      .arg(status));
  }
  return result;
}

}  // namespace purchase
