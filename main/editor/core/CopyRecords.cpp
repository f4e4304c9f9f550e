/*
 * Copies chain records (lots, titles, positions and free positions) into the open project, links
 * them in after an insertion point or at the front, and brings their texts, parts, measurements
 * and prices along. InsertBuffer drives a run: it tests the first entry's numbers, parks the
 * records that follow, inserts entry after entry and then renumbers the parked ones. The chain
 * view doubles as the edit buffer, since the source is read into it, changed there and inserted as
 * the new record. The probe view is kept for look-ups, so that a number check does not disturb
 * that buffer. Running number, last copied position and conflicts carry over from one entry to the
 * next, so the order of the entries matters.
 */
#include "editor/core/CopyRecords.h"

#include <exception>
#include <string>

#include "ControllArithmetic.h"
#include "ControllKeys.h"
#include "MessageService.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "editor/core/WKPositionContr.h"
#include "projectdata/core/ChainMarks.h"
#include "projectdata/core/ChainRecords.h"
#include "projectdata/core/EditorState.h"
#include "projectdata/core/FieldReads.h"

namespace editor {

namespace {

const QString kCaption = QStringLiteral("Dokumenten-Editor");
// The number of a copied free position or subtotal until it has its own position.
const QString kWaitNumber = QStringLiteral("WAITNUMBER");
// The Btrieve status for a key value that a unique index already holds; the insert answers it with
// a message of its own.
constexpr int16_t kDuplicateKey = 5;

using chainrecords::kNoRecord;
using chainrecords::Letter;
using chainrecords::PositionField;
using chainrecords::ReadAt;
using chainrecords::StoreLink;

using projects::fields::Flag;
using projects::fields::Real;
using projects::fields::Text;
using projects::fields::Trimmed;
void SetText(TVAccess& view, const std::string& field, const QString& value) {
  view.SetFieldValue(field, value.toStdString());
}
void SetReal(TVAccess& view, const std::string& field, double value) {
  view.SetFieldValue(field, value);
}
void SetPosition(TVAccess& view, const char* field, uint32_t value) {
  view.SetFieldValue(field, int64_t(value));
}
// The ten-character key form of title and position numbers. Searches and stores both go through
// it, because a number in another form would be a different key.
QString Key10(const QString& number) {
  return TControllKeys::JustifyKey(number, 10);
}
QString Lot2(const QString& lot) {
  return TControllKeys::LeftJustify(lot, 2);
}
std::string Named(const char* stem, int a) {
  return stem + std::to_string(a);
}
// The two digits are joined without a separator: Named("FAKTOR", 1, 2) gives FAKTOR12. This stays
// unambiguous as long as both indexes have one digit, as with cost kinds 1 to 5 and price levels 1
// to 3.
std::string Named(const char* stem, int a, int b) {
  return stem + std::to_string(a) + std::to_string(b);
}
// Rounds by way of the decimal text, so the result is the double nearest to the printed number:
// 1.23456 with 2 decimals gives 1.23.
double Rounded(double value, int decimals) {
  return QString::number(value, 'f', decimals).toDouble();
}

void Error(MessageService& messages, const QString& text) {
  messages.Show(MessageKind::Error, kCaption, text);
}
void Warning(MessageService& messages, const QString& text) {
  messages.Show(MessageKind::Warning, kCaption, text);
}
void StatusError(MessageService& messages, int16_t status) {
  Error(messages, QStringLiteral("Fehler bei Projektkopie.\r\nStatus: ") + QString::number(status));
}

const QString kQuote = QStringLiteral("\"");

// Shared by the number check before the run and the check within the record copy, so that both
// report the same conflict in the same words.
QString ManualDuplicate(const QString& number) {
  return QStringLiteral("Die Position ") + kQuote + number + kQuote +
         QStringLiteral(
             " ist bereits vorhanden.\r\n"
             "Kopieren bei manueller Nummernvergabe nicht möglich.\r"
             "Tipp: Deaktivieren Sie die \"Manuelle Nummernvergabe\".");
}

// Shown for any failed insert at the front of the chain, whatever its status.
const QString kStartFailed = QStringLiteral(
    "Es ist ein Fehler während des Kopiervorgangs aufgetreten.\r\n"
    "Der Vorgang kann nicht fortgesetzt werden.\r\n\r\n"
    "Dieses Problem tritt auf, wenn das zu kopierende\r\n"
    "Element (Los/Titel/Position) bereits mit der gleichen Nummer\r\n"
    "im Projekt existiert.\r\n\r\n"
    "Bitte ändern Sie entsprechend die Nummern und führen Sie\r\n"
    "anschliessend den Kopiervorgang erneut aus.");

// The first record at or after (project, kind, lot, title, number, `Art` 0) on key 0.
int16_t SeekFrom(TVAccess& probe, const QString& project, QChar kind, const QString& lot,
                 const QString& title, const QString& number) {
  // Status 0 only says that some record follows the key. It may belong to another project, kind,
  // lot or title, so a caller has to compare those fields before using the record.
  probe.SetIndexNumber(0);
  probe.Clear();
  SetText(probe, "KOMMNR", project);
  SetText(probe, "KZ", QString(kind));
  SetText(probe, "LOSNR", Lot2(lot));
  // Fields not given stay empty, which sorts before any stored form of them.
  if (!title.isEmpty() || !number.isEmpty()) SetText(probe, "TITELNR", Key10(title));
  if (!number.isEmpty()) SetText(probe, "POSNR", Key10(number));
  // Zero as the lowest article kind makes the search start before records with the same number and
  // a higher one.
  probe.SetFieldValue("ART", int64_t(0));
  return probe.GetGreaterOrEqual();
}

// A field that a catalogue may lack (a price group beyond its columns) reads as absent.
bool ReadOptional(const TVAccess& view, const std::string& field, double& value) {
  // The field look-up throws for an unknown name, which is turned into false here. The value is
  // then left as the caller set it, and callers rely on that by starting with 0.
  try {
    view.FieldIndex(field);
  } catch (const std::exception&) {
    return false;
  }
  value = Real(view, field);
  return true;
}

// Leaves the catalogue standing on the record when it answers true, so the caller can read prices
// from it at once.
bool Find(TVAccess& catalogue, const char* keyField, const QString& account) {
  catalogue.SetIndexNumber(0);
  catalogue.Clear();
  SetText(catalogue, keyField, account);
  return catalogue.GetEqual() == 0;
}

}  // namespace

// The values are handed over by position, so their order has to match the members of CopyOptions.
CopyOptions CopyOptions::FromProgram() {
  const projects::EditorState& e = projects::Editor();
  return {e.KopieMitAufmass, e.StdLohnAusZielProjekt, e.KopiePosFakt, e.KopieNewFestpreis};
}

CopyRecords::CopyRecords(const CopyViews& views) : views_(views) {}

// Built anew for each call, so a changed step or numbering mode takes effect with the next pass.
NumberingContext CopyRecords::Numbering() const {
  return {AutomaticNumbering, PositionStep, views_.dependents, views_.messages};
}

// An empty entry yields a blank, which is no kind the insertion run handles, so it is skipped
// there.
QChar CopyRecords::EntryKind(const QString& entry) {
  return entry.isEmpty() ? QChar(u' ') : entry.front();
}

// Reads the record position behind the first semicolon: "P;4711" gives 4711. A missing semicolon,
// text that is no number and a value beyond 32 bits all give 0.
uint32_t CopyRecords::EntryPosition(const QString& entry) {
  const qsizetype semicolon = entry.indexOf(u';');
  if (semicolon < 0) return 0;
  bool ok = false;
  const qulonglong value = entry.mid(semicolon + 1).trimmed().toULongLong(&ok);
  return ok && value <= UINT32_MAX ? uint32_t(value) : 0;
}

// ---- Number checks

bool CopyRecords::CheckLotNumber(QString& number) {
  // There are three answers: true for a free number, false with number set to "?" for a
  // question-mark conflict that the caller reports, and false with number unchanged for a
  // duplicate already reported here.
  TVAccess& p = *views_.probe;
  const QString lot = number.trimmed();
  if (lot.contains(u'?')) {
    number = QStringLiteral("?");
    return false;
  }
  const QString project = ProjectNo.trimmed();
  // Looks for a lot that already carries a question-mark number. The search may land on a
  // neighbouring record, hence the comparison of project, kind and the mark itself.
  if (SeekFrom(p, ProjectNo, u'L', LotQuestionNumber(lot), {}, {}) == 0 &&
      Trimmed(p, "KOMMNR") == project && Letter(p, "KZ") == u'L' &&
      Trimmed(p, "LOSNR").contains(u'?')) {
    number = QStringLiteral("?");
    return false;
  }
  if (SeekFrom(p, ProjectNo, u'L', lot, {}, {}) == 0 && Trimmed(p, "KOMMNR") == project &&
      Letter(p, "KZ") == u'L' && Trimmed(p, "LOSNR") == lot) {
    Warning(*views_.messages,
            QStringLiteral("Die Losnummer ") + kQuote + lot + kQuote +
                QStringLiteral(" ist bereits vorhanden.\rBitte ändern Sie die Losnummer."));
    return false;
  }
  return true;
}

bool CopyRecords::CheckTitleNumber(const QString& lot, QString& number) {
  // Answers in the same three ways as CheckLotNumber, but within one lot: the same title number in
  // another lot is no conflict.
  TVAccess& p = *views_.probe;
  const QString title = number.trimmed();
  if (title.contains(u'?')) {
    number = QStringLiteral("?");
    return false;
  }
  const QString project = ProjectNo.trimmed();
  const auto sameTitleOfLot = [&] {
    return Trimmed(p, "KOMMNR") == project && Letter(p, "KZ") == u'T' &&
           Trimmed(p, "LOSNR") == lot.trimmed();
  };
  QString probe = title;
  // Keeps the probe within the ten characters of the key: "01" becomes "01?", while "1234567890"
  // becomes "123456789?".
  if (probe.size() >= 10) probe.chop(1);
  probe += u'?';
  if (SeekFrom(p, ProjectNo, u'T', lot, probe, {}) == 0 && sameTitleOfLot() &&
      Trimmed(p, "TITELNR").contains(u'?')) {
    number = QStringLiteral("?");
    return false;
  }
  if (SeekFrom(p, ProjectNo, u'T', lot, title, {}) == 0 && sameTitleOfLot() &&
      Trimmed(p, "TITELNR") == title) {
    Warning(*views_.messages,
            QStringLiteral("Die Titelnummer ") + kQuote + title + kQuote +
                QStringLiteral(" ist bereits vorhanden.\rBitte ändern Sie die Titelnummer."));
    return false;
  }
  return true;
}

bool CopyRecords::CheckPositionNumber(const QString& lot, const QString& title, QString& number) {
  // Answers like the other two checks, within one lot and title. A false result without "?" still
  // ends the run, because InsertCopiedRecord refuses a position conflict, whereas lot and title
  // conflicts are resolved by a new number.
  TVAccess& p = *views_.probe;
  const QString pos = number.trimmed();
  const QString project = ProjectNo.trimmed();
  const auto sameGroup = [&] {
    return Trimmed(p, "KOMMNR") == project && Letter(p, "KZ") == u'P' &&
           Trimmed(p, "LOSNR") == lot.trimmed() && Trimmed(p, "TITELNR") == title.trimmed();
  };
  if (SeekFrom(p, ProjectNo, u'P', lot, title, PositionQuestionProbe(pos)) == 0 && sameGroup() &&
      Trimmed(p, "POSNR").contains(u'?')) {
    number = QStringLiteral("?");
    return false;
  }
  if (SeekFrom(p, ProjectNo, u'P', lot, title, pos) == 0 && sameGroup() &&
      Trimmed(p, "POSNR") == pos) {
    // With manual numbering the user cannot be told to pick another number during the copy, so the
    // message suggests switching the mode instead.
    if (AutomaticNumbering)
      Warning(
          *views_.messages,
          QStringLiteral("Die Position ") + kQuote + pos + kQuote +
              QStringLiteral(" ist bereits vorhanden.\r\nBitte ändern Sie die Positionsnummer."));
    else
      Warning(*views_.messages, ManualDuplicate(pos));
    return false;
  }
  return true;
}

// ---- The record copy

void CopyRecords::MarkConflictingNumbers(const CopyConflicts& conflicts) {
  // Changes the chain view's buffer only; the caller's insert stores it. The lot comes before the
  // title, because the search for a free title number has to run in the lot the record will
  // finally have.
  TVAccess& v = *views_.chain;
  const QString lot = Trimmed(v, "LOSNR");
  if (conflicts.lot && !lot.contains(u'?')) SetText(v, "LOSNR", Lot2(LotQuestionNumber(lot)));
  if (conflicts.title) {
    // Read again after the lot may have been given its question-mark number.
    const QString current = Trimmed(v, "LOSNR");
    const QString free = FreeQuestionTitleNumber(Trimmed(v, "TITELNR"), [&](const QString& title) {
      return TitleExistsInLot(*views_.probe, ProjectNo, current, title);
    });
    SetText(v, "TITELNR", Key10(free));
  }
  if (SourceProject.trimmed() == ProjectNo.trimmed()) {
    // A copy within the project: its source's own position and parking mark are not its own.
    SetPosition(v, "SELBST", 0);
    Unpark(v);
  }
}

void CopyRecords::ClearMeasurementColumns() {
  // Runs from MENGE02 to MENGE41 and leaves MENGE01 as copied. The two-digit format supplies the
  // leading zero for n below 10.
  for (int n = 2; n <= 41; ++n) {
    char field[16];
    std::snprintf(field, sizeof field, "MENGE%02d", n);
    SetReal(*views_.chain, field, 0);
  }
}

void CopyRecords::NewFixedPrice() {
  TVAccess& v = *views_.chain;
  TVAccess& head = *views_.head;
  const QChar kennung = Letter(v, "KENNUNG");
  const QString account = Trimmed(v, "POS_KONTO");
  // Applies when the option is on, the project uses fixed prices at the current calculation level,
  // and the record is of kind M or S with an account to look up. Otherwise the copied prices stay.
  if (!Options.newFixedPrice || !Flag(head, Named("FESTON", CalcLevel)) ||
      (kennung != u'M' && kennung != u'S') || account.isEmpty())
    return;
  const int group = int(projects::fields::Whole(head, Named("FESTGR", CalcLevel)));
  if (kennung == u'M') {
    if (!views_.material || !Find(*views_.material, "M_Konto", account)) return;
    TVAccess& mat = *views_.material;
    double price = 0;
    // A group above 0 selects its own price column, 0 the selling price, and a negative one no
    // price at all. Without a price, the flags below are still taken from the project but the
    // copied prices remain.
    const bool priced = group > 0 ? ReadOptional(mat, Named("Festpr", group), price)
                                  : group == 0 && ReadOptional(mat, "Verkauf", price);
    if (priced && views_.arithmetic) {
      // The conversion comes before any field is written, so an exception leaves the record's
      // flags and prices as copied.
      try {
        price = views_.arithmetic->PricePerPriceUnit(mat, price);
      } catch (const std::exception& e) {
        Error(*views_.messages, QString::fromStdString(e.what()));
        return;
      }
    }
    // All three levels receive the one price found through the current level's group, while the
    // fixed-price flag is taken from the project level by level.
    for (int n = 1; n <= 3; ++n) {
      v.SetFieldValue(Named("FESTON", n), Flag(head, Named("FESTON", n)));
      if (priced) SetReal(v, Named("PREIS", n), TControllKeys::Round2(price));
    }
    return;
  }
  if (!views_.service || !Find(*views_.service, "L_Konto", account)) return;
  TVAccess& lei = *views_.service;
  double price = 0;
  const bool priced =
      group < 1 ? ReadOptional(lei, "VK", price) : ReadOptional(lei, Named("Festpr", group), price);
  for (int n = 1; n <= 3; ++n) {
    // A numbered group whose price is 0 or whose column is missing switches the fixed price off;
    // in the missing case price has kept its initial 0. With the plain selling price the project's
    // flag is taken unchanged.
    v.SetFieldValue(Named("FESTON", n),
                    Flag(head, Named("FESTON", n)) && !(group >= 1 && price == 0));
    if (priced) SetReal(v, Named("PREIS", n), price);
  }
}

void CopyRecords::ApplyCopyPriceOptions() {
  // The order counts: fixed prices first, then the factors, then the totals, which are computed
  // from both. All of it works on the record still waiting in the buffer to be inserted.
  TVAccess& v = *views_.chain;
  TVAccess& head = *views_.head;
  NewFixedPrice();

  // The values of the source's costs with its own factors and multipliers (choice 2).
  double value[6][4] = {};
  bool computedBack = false;
  // Choice 0 takes the open project's factors and choice 2 computes factors that keep the source's
  // value. With any other choice the factors copied from the source stay.
  if (Options.factorChoice == 0) {
    for (int k = 1; k <= 5; ++k)
      for (int n = 1; n <= 3; ++n)
        SetReal(v, Named("FAKTOR", k, n), Real(head, Named("FAKTOR", k, n)));
  } else if (Options.factorChoice == 2 && views_.source) {
    TVAccess& src = *views_.source;
    src.SetIndexNumber(6);
    src.Clear();
    SetText(src, "KEY", TControllKeys::LeftJustify(SourceProject, 10));
    // If the source project cannot be found, computedBack stays false and the copied factors are
    // kept, here and in the wage correction below.
    if (src.GetEqual() == 0) {
      computedBack = true;
      for (int k = 1; k <= 5; ++k)
        for (int n = 1; n <= 3; ++n) {
          const double net = Rounded(Real(v, Named("NETTO", k, n)), 2);
          double factor = Rounded(Real(v, Named("FAKTOR", k, n)), 5);
          if (factor == 0) factor = 1;
          // The factor is solved so that net, factor and multiplier give the same value in the
          // target. Net 100, factor 1.2 and source multiplier 1.5 give 180; with a target
          // multiplier of 1.25 the new factor is 180 / 100 / 1.25 = 1.44.
          value[k][n] = net * factor * Rounded(Real(src, Named("MULTIPL", k, n)), 6);
          const double multiplier = Real(head, Named("MULTIPL", k, n));
          double target = Real(head, Named("FAKTOR", k, n));
          // A target without a multiplier cannot carry the value: its own factor stays.
          if (value[k][n] != 0 && net != 0 && multiplier != 0)
            target = value[k][n] / Real(v, Named("NETTO", k, n)) / multiplier;
          SetReal(v, Named("FAKTOR", k, n), target);
        }
    }
  }

  if (!views_.kalk) return;
  // A local copy, so that pointing it at the project and at the record being copied leaves the
  // shared views unchanged.
  calc::ReconcileViews reconcile = views_.reconcile;
  reconcile.fkt = views_.head;
  reconcile.pos = views_.chain;
  for (int n = 1; n <= 3; ++n) {
    try {
      // The wage is reconciled before the total is computed, so that the total includes the target
      // project's wage.
      if (Options.wageFromTarget) {
        QStringList missing;
        views_.kalk->ReconcilePosition(ProjectNo, Text(v, "LOSNR"), Text(v, "TITELNR"),
                                       Text(v, "POSNR"), reconcile, n, false, false, missing);
      }
      views_.kalk->CalcPosTotal(head, v, n);
    } catch (const std::exception& e) {
      // An exception at one level ends the calculation for the levels after it as well; the record
      // itself is still inserted by the caller.
      Error(*views_.messages, QString::fromStdString(e.what()));
      return;
    }
    // The wage factor follows a changed wage.
    const double net = Real(v, Named("NETTO", 1, n));
    const double multiplier = Real(head, Named("MULTIPL", 1, n));
    // Keeps the value computed above although the net wage may have changed: value 180, a net that
    // went from 100 to 120 and multiplier 1.25 give the factor 180 / 120 / 1.25 = 1.2.
    if (computedBack && value[1][n] != 0 && net != 0 && multiplier != 0)
      SetReal(v, Named("FAKTOR", 1, n), value[1][n] / net / multiplier);
  }
}

int16_t CopyRecords::WriteFirstPosition(uint32_t position) {
  // Position 0 marks an empty chain. The new value is stored at once, not when the document is
  // saved.
  TVAccess& head = *views_.head;
  SetPosition(head, "ERSTEPOS", position);
  const int16_t status = head.Update();
  // The store ended the record's lock; the open document keeps it.
  if (status == 0) head.GetDirect(btrieve::op::kBiasSingleNoWait);
  return status;
}

bool CopyRecords::CopyDependentsOf(QChar kind, bool positionText, const QString& srcProject,
                                   const QString& srcLot, const QString& srcTitle,
                                   const QString& srcPos, uint32_t n) {
  // Expects the chain view on the inserted record with its final numbers. It may change fields in
  // that buffer without storing them, so the caller has to update the record afterwards.
  TVAccess& v = *views_.chain;
  if (positionText) {
    // The chunks carry the text once: the plain lines under the record's numbers, the rich text
    // under blank lot and title.
    SetText(v, "KOMMNR", ProjectNo);
    // A position text is numbered by its own record position, and its chunks are stored under the
    // same number, which is how they are found again.
    SetText(v, "POSNR", Key10(QString::number(n)));
    for (const auto& [view, table] : {std::pair{views_.plainText, kTablePositionText},
                                      {views_.richText, kTablePositionTextRich}}) {
      if (!view) continue;
      const int16_t status = CopyTextChunks(*view, table, srcProject, srcLot, srcTitle, srcPos, n);
      if (status != 0) {
        StatusError(*views_.messages, status);
        return false;
      }
    }
    return true;
  }
  // Records other than positions and position texts have no dependents to copy, which counts as
  // success.
  if (kind != u'P' || !views_.dependents) return true;
  TWKPositionContr& d = *views_.dependents;
  for (int t : {TWKPositionContr::kLangtext, TWKPositionContr::kRTF, TWKPositionContr::kParts})
    d.CopyDependents(t, v, srcPos, srcTitle, srcLot, srcProject);
  // Without the measurements their quantity columns are emptied too, so the copy does not show
  // quantities that have no measurement records behind them.
  if (Options.withMeasurements)
    d.CopyDependents(TWKPositionContr::kMassen, v, srcPos, srcTitle, srcLot, srcProject);
  else
    ClearMeasurementColumns();
  return true;
}

bool CopyRecords::InsertCopiedRecord(CopyConflicts& conflicts, uint32_t& insertionPoint,
                                     uint32_t source, bool& positionNumbering,
                                     const QString& runningNumber) {
  // Works in a fixed order: read the insertion point, read the source, adapt its fields, insert,
  // complete the record with its own position, copy the dependents, and link the neighbours last.
  // A false result has already been reported to the user, except for a refused position number,
  // which its check reported.
  TVAccess& v = *views_.chain;
  // A refused number check ends the run before anything is read.
  if (conflicts.position) return false;
  const uint32_t first = PositionField(*views_.head, "ERSTEPOS");
  const bool behind = insertionPoint != 0;
  const bool emptyChain = !behind && first == 0;

  QString targetLot, targetTitle;
  QChar targetKind = u' ';
  uint32_t successor = 0;
  if (behind) {
    // Read before the source, because both use the same view and the source has to be what remains
    // in the buffer.
    if (const int16_t status = ReadAt(v, insertionPoint)) {
      StatusError(*views_.messages, status);
      return false;
    }
    targetLot = Text(v, "LOSNR");
    targetTitle = Text(v, "TITELNR");
    targetKind = Letter(v, "KZ");
    successor = PositionField(v, "NAECHST");
  }

  if (const int16_t status = ReadAt(v, source)) {
    StatusError(*views_.messages, status);
    return false;
  }
  // The source's own key is kept aside, since the fields are overwritten below and the dependents
  // are still stored under the old key.
  const QString srcProject = Text(v, "KOMMNR");
  const QString srcLot = Text(v, "LOSNR");
  const QString srcTitle = Text(v, "TITELNR");
  const QString srcPos = Text(v, "POSNR");
  const QChar kind = Letter(v, "KZ");
  const QChar kennung = Letter(v, "KENNUNG");
  const bool subtotal = kind == u'P' && kennung == u'Z';
  const bool positionText = kind == u'X' && kennung == u'T';
  const bool numberingBefore = positionNumbering;
  SetText(v, "KOMMNR", ProjectNo);
  // The flag belongs to the caller, so a lot, title or free position ends the numbering for the
  // entries after it too. A position text is the exception: its earlier value is put back before
  // the record is stored.
  if (kind != u'P') positionNumbering = false;

  if (behind) {
    if (positionNumbering) {
      SetText(v, "LOSNR", targetLot);
      SetText(v, "TITELNR", targetTitle);
      if (AutomaticNumbering) {
        if (!subtotal) SetText(v, "POSNR", Key10(runningNumber));
      } else {
        // With manual numbering the source's number is kept, so an exact search in the target lot
        // and title decides before anything is inserted.
        TVAccess& p = *views_.probe;
        p.SetIndexNumber(1);
        p.Clear();
        SetText(p, "KOMMNR", ProjectNo);
        SetText(p, "KZ", QStringLiteral("P"));
        SetText(p, "POSNR", Key10(srcPos));
        SetText(p, "LOSNR", targetLot);
        SetText(p, "TITELNR", targetTitle);
        p.SetFieldValue("ART", int64_t(0));
        if (p.GetEqual() == 0) {
          Warning(*views_.messages, ManualDuplicate(srcPos.trimmed()));
          return false;
        }
        SetText(v, "POSNR", Key10(srcPos));
      }
    } else {
      // A lot keeps its own number and no title.
      if (kind != u'L') {
        if (targetKind == u'L') SetText(v, "LOSNR", targetLot);
        if (targetKind == u'T') SetText(v, "TITELNR", targetTitle);
      }
      if ((targetKind == u'T' && kind == u'P') || (targetKind == u'P' && kind == u'T'))
        SetText(v, "LOSNR", targetLot);
      // Puts the title's own number back, which the step for a title behind a title has just
      // replaced with the target's.
      if (kind == u'T') {
        if (targetKind == u'X') SetText(v, "LOSNR", targetLot);
        SetText(v, "TITELNR", srcTitle);
      }
      // Positions copied together with their title come through here, as a title ends the
      // numbering. They take over the number the title was really given, which may be a
      // question-mark number and not that of the source.
      if (kind == u'P') {
        SetText(v, "LOSNR", targetLot);
        if (targetKind == u'P' || targetKind == u'X') SetText(v, "TITELNR", targetTitle);
      }
      if (kind == u'X') {
        SetText(v, "LOSNR", targetLot);
        SetText(v, "TITELNR", targetTitle);
      }
    }
    // Only the new record's own links are set here. The neighbours still point to each other until
    // the record is stored completely.
    SetPosition(v, "NAECHST", successor);
    SetPosition(v, "VOR", insertionPoint);
  } else {
    // At the front there is no record to inherit from, so a numbered position gets blank lot and
    // title. With manual numbering and an existing chain it keeps the source's position number.
    if (positionNumbering) {
      SetText(v, "LOSNR", Lot2({}));
      SetText(v, "TITELNR", Key10({}));
      if (!subtotal && (AutomaticNumbering || emptyChain))
        SetText(v, "POSNR", Key10(runningNumber));
    } else if (kind == u'T') {
      SetText(v, "LOSNR", Lot2({}));
    }
    SetPosition(v, "NAECHST", first);
    SetPosition(v, "VOR", 0);
  }
  // Set for each copied title, even if no check found a conflict, so that MarkConflictingNumbers
  // always looks for a free number.
  if (kind == u'T') conflicts.title = true;
  // Free positions and subtotals take their own position as number; until then they must not
  // meet their source's key.
  if (kind == u'X' || subtotal) SetText(v, "POSNR", kWaitNumber);

  // Has to follow the assignment of lot and title above, since it derives the new numbers from
  // these fields, and precede the price options, which pass the numbers on.
  MarkConflictingNumbers(conflicts);
  if (kind == u'P' || kind == u'X') {
    if (kind == u'P') ApplyCopyPriceOptions();
    for (const char* field : {"AUSGESCHRIEBEN", "AUFMASSMOBIL", "UNTERPOS", "UNTERPOSNR"})
      v.SetFieldValue(field, int64_t(0));
  }
  // Once a position has been copied under the current lot or title, the next number continues from
  // it and replaces the one set above. For the first position there is no such number and the
  // earlier choice stands.
  if (kind == u'P' && !subtotal && AutomaticNumbering && behind && !LastCopiedPosition.isEmpty())
    SetText(v, "POSNR",
            Key10(IncrementPositionNumber(*views_.messages, LastCopiedPosition, PositionStep)));

  // No neighbour points to the new record yet, so a refused insert leaves the links of the chain
  // as they were.
  int16_t status = v.Insert();
  if (status != 0) {
    if (!behind)
      Error(*views_.messages, kStartFailed);
    else if (status == kDuplicateKey)
      Error(*views_.messages,
            QStringLiteral(
                "Es ist ein Fehler aufgetreten!\rKopieren Sie evtl. in ein neues Los oder Titel!"));
    else
      StatusError(*views_.messages, status);
    return false;
  }
  // A lot or title starts a new count. Subtotals and free positions leave the remembered number
  // alone, so the position behind them continues it.
  if (kind == u'L' || kind == u'T')
    LastCopiedPosition.clear();
  else if (kind == u'P' && !subtotal)
    LastCopiedPosition = Trimmed(v, "POSNR");

  // The record's position exists only after the insert, which is why the link to itself and the
  // position-based number need the second store below.
  const uint32_t n = v.Position();
  const auto failed = [&](int16_t s) {
    StatusError(*views_.messages, s);
    return false;
  };
  SetPosition(v, "SELBST", n);
  // The placeholder has exactly ten characters and so fits the key field. It is replaced by the
  // record's position, 4711 for example, which no other record in the file shares.
  if (Trimmed(v, "POSNR") == kWaitNumber) SetText(v, "POSNR", Key10(QString::number(n)));
  // Tells the run that a text opened an empty chain, so the first position behind it still gets
  // "001" and not the next number.
  if (positionText && emptyChain) NumberAdvanced = true;
  // Runs before the update, because copying the dependents can still change fields of this record,
  // such as the emptied quantity columns.
  if (!subtotal && !CopyDependentsOf(kind, positionText, srcProject, srcLot, srcTitle, srcPos, n))
    return false;
  if (positionText) positionNumbering = numberingBefore;
  if ((status = v.Update()) != 0) return failed(status);

  if (behind) {
    // The neighbours are changed only now that the record is stored with its links, so following
    // the chain never leads to an unfinished record.
    if ((status = StoreLink(v, insertionPoint, "NAECHST", n)) != 0) return failed(status);
    if (successor != 0 && (status = StoreLink(v, successor, "VOR", n)) != 0) return failed(status);
  } else {
    if ((status = WriteFirstPosition(n)) != 0) return failed(status);
    if (first != 0 && (status = StoreLink(v, first, "VOR", n)) != 0) return failed(status);
  }
  // Storing the links used this view for other records, so it is set back. With the new insertion
  // point the next entry goes behind this record, also when the run began at the front.
  ReadAt(v, n);
  insertionPoint = n;
  return true;
}

int16_t CopyRecords::CopyTextChunks(TVAccess& chunks, TableId table, const QString& sourceProject,
                                    const QString& sourceLot, const QString& sourceTitle,
                                    const QString& sourcePosNr, uint32_t target) {
  // Reads and inserts through the same view: the source chunk stays in the buffer, gets the
  // target's key and is inserted as a new record. Its chunk number is not touched, so the sequence
  // is preserved.
  TVAccess& v = *views_.chain;
  const bool plain = table == kTablePositionText;
  const std::string titleField = plain ? "Titel" : "TitelNr";
  const bool blankGroup = !plain && Letter(v, "KENNUNG") == u'T';
  const QString lot = blankGroup ? QString() : sourceLot;
  const QString title = blankGroup ? QString() : sourceTitle;
  // Sets the complete source key each time, because the insert before it left the target's key in
  // the buffer.
  const auto seek = [&](int64_t chunk) {
    chunks.SetIndexNumber(0);
    chunks.Clear();
    SetText(chunks, "KommNr", TControllKeys::LeftJustify(sourceProject, 10));
    SetText(chunks, "Losnr", Lot2(lot));
    SetText(chunks, titleField, Key10(title));
    SetText(chunks, "PosNr", Key10(sourcePosNr));
    SetText(chunks, "kennung", QStringLiteral("T"));
    chunks.SetFieldValue("Naechst", chunk);
    return chunks.GetEqual();
  };
  // Chunks are numbered from 1 without gaps; the first number not found ends the copy. A text
  // without chunks therefore copies nothing and returns 0.
  for (int64_t chunk = 1; seek(chunk) == 0; ++chunk) {
    if (Trimmed(chunks, "PosNr") != sourcePosNr.trimmed() ||
        Trimmed(chunks, "KommNr") != sourceProject.trimmed())
      break;
    SetText(chunks, "KommNr", TControllKeys::LeftJustify(Trimmed(v, "KOMMNR"), 10));
    SetText(chunks, "Losnr", blankGroup ? Lot2({}) : Lot2(Trimmed(v, "LOSNR")));
    SetText(chunks, titleField, blankGroup ? Key10({}) : Key10(Trimmed(v, "TITELNR")));
    SetText(chunks, "PosNr", Key10(QString::number(target)));
    SetText(chunks, "kennung", QStringLiteral("T"));
    if (const int16_t status = chunks.Insert()) return status;
  }
  return 0;
}

// ---- The insertion run

QString CopyRecords::RunningNumberAt(uint32_t point) {
  // Finds the number from which counting continues behind the given record, which need not be a
  // position itself. An unreadable record gives "000".
  TVAccess& p = *views_.probe;
  if (ReadAt(p, point) != 0) return QStringLiteral("000");
  const QString lot = Trimmed(p, "LOSNR");
  const QString title = Trimmed(p, "TITELNR");
  QString running;
  const QChar kind = Letter(p, "KZ");
  if (kind == u'X' && Letter(p, "KENNUNG") == u'T') {
    // The nearest position before the run of position texts.
    running = QStringLiteral("000");
    // Walks backwards over the texts and stops at the first record of another kind: a position
    // gives its number, title "01" gives "01.000", and anything else leaves "000".
    for (uint32_t at = PositionField(p, "VOR"); at != 0 && ReadAt(p, at) == 0;
         at = PositionField(p, "VOR")) {
      const QChar k = Letter(p, "KZ");
      if (k == u'X' && Letter(p, "KENNUNG") == u'T') continue;
      if (k == u'P')
        running = Trimmed(p, "POSNR");
      else if (k == u'T')
        running = Trimmed(p, "TITELNR") + QStringLiteral(".000");
      break;
    }
  } else if (kind == u'V' && Letter(p, "KENNUNG") == u'T') {
    running = QStringLiteral("000");
  } else {
    running = Trimmed(p, "POSNR");
  }
  // A record without a position number starts a new count from its title or, failing that, its
  // lot: title "02" gives "02.000", and lot "1" without a title gives "1.000".
  if (running.isEmpty()) {
    if (!title.isEmpty())
      running = title + QStringLiteral(".000");
    else if (!lot.isEmpty())
      running = lot + QStringLiteral(".000");
    else
      running = QStringLiteral("000");
  }
  return running;
}

uint32_t CopyRecords::RenumberFollowers(uint32_t start, uint32_t previous, bool keepNumbers,
                                        QString& running) {
  const FollowingPass pass = MarkOrRenumberFollowing(kRenumberFollowing, *views_.chain, start,
                                                     previous, keepNumbers, running, Numbering());
  if (pass.status != 0) StatusError(*views_.messages, pass.status);
  // Falls back to the record before the followers when the pass reports none, so the result can
  // always serve as an insertion point.
  return pass.previous != 0 ? pass.previous : previous;
}

CopyRecords::RunResult CopyRecords::InsertBuffer(const QStringList& entries,
                                                 uint32_t insertionPoint,
                                                 const std::function<void(int)>& progress) {
  // Errors are reported where they occur and set cancelled. Before the loop this returns at once,
  // except for an overlong number; from there on the closing steps still run, so that parked
  // followers get their numbers back.
  RunResult result;
  result.insertionPoint = insertionPoint;
  if (entries.isEmpty()) return result;
  TVAccess& v = *views_.chain;
  CopyConflicts conflicts;
  bool numbering = false, renumberPending = false, hadSuccessor = false, titleInside = false;
  bool parked = false;
  uint32_t successor = 0, oldFirst = 0;
  QString running;
  const auto cancel = [&] {
    result.cancelled = true;
    return result;
  };

  // The first entry's numbers are tested against the open project.
  const QChar firstKind = EntryKind(entries.front()).toUpper();
  if (const int16_t status = ReadAt(*views_.probe, EntryPosition(entries.front()))) {
    StatusError(*views_.messages, status);
    return cancel();
  }
  QString srcLot = Trimmed(*views_.probe, "LOSNR");
  QString srcTitle = Trimmed(*views_.probe, "TITELNR");
  QString srcPos = Trimmed(*views_.probe, "POSNR");
  // A "?" conflict cancels the run after its message; another one is passed to the record copy.
  const auto questionMark = [&](const QString& number, const QString& text) {
    if (number != u"?") return false;
    Warning(*views_.messages, text);
    return true;
  };
  // Returns true for a plain duplicate as well: the conflict flag then makes the record copy
  // assign a question-mark number. Only an existing "?" stops the run here.
  const auto lotCheck = [&] {
    conflicts.lot = !CheckLotNumber(srcLot);
    return !questionMark(srcLot, QStringLiteral("Eine bestehende Losnummer enthält ein \"?\"!\r"
                                                "Losnummer ändern!!!"));
  };
  const auto titleCheck = [&](const QString& lot) {
    conflicts.title = !CheckTitleNumber(lot, srcTitle);
    return !questionMark(srcTitle, QStringLiteral("Eine bestehende Titelnummer enthält ein "
                                                  "\"?\"!\rTitelnummer ändern!!!"));
  };
  const auto positionCheck = [&](const QString& lot, const QString& title) {
    conflicts.position = !CheckPositionNumber(lot, title, srcPos);
    return !questionMark(
        srcPos, QStringLiteral("Eine bestehende Positionsnummer enthält ein \"?\",\r"
                               "Bitte ändern Sie zunächst die betroffene Positionsnummer."));
  };
  const auto park = [&](uint32_t start) {
    // The pass takes its number by reference, so it gets a copy and the running number for the
    // copied positions is not disturbed.
    QString unused = running;
    const FollowingPass pass =
        MarkOrRenumberFollowing(kParkFollowing, v, start, 0, true, unused, Numbering());
    // Set whatever the status, as some followers may be parked even if the pass stopped early.
    parked = true;
    if (pass.status != 0) StatusError(*views_.messages, pass.status);
  };

  if (insertionPoint != 0) {
    TVAccess& p = *views_.probe;
    if (const int16_t status = ReadAt(p, insertionPoint)) {
      StatusError(*views_.messages, status);
      return cancel();
    }
    const QString lot = Text(p, "LOSNR");
    const QString title = Text(p, "TITELNR");
    successor = PositionField(p, "NAECHST");
    hadSuccessor = successor != 0;
    QChar successorKind = u' ';
    bool successorIsPosition = false;
    QString successorNumber;
    if (successor != 0 && ReadAt(p, successor) == 0) {
      successorKind = Letter(p, "KZ");
      // A subtotal does not count as a position here, so its number is not taken as the start of
      // the count.
      successorIsPosition = successorKind == u'P' && Letter(p, "KENNUNG") != u'Z';
      successorNumber = Trimmed(p, "POSNR");
    }
    if (firstKind == u'L') {
      if (!lotCheck()) return cancel();
      // A lot is refused in front of a position or title, as these would otherwise end up behind a
      // lot they do not belong to.
      if (successorKind == u'P' || successorKind == u'T') {
        Error(*views_.messages,
              QStringLiteral("Ein Los kann nur am Ende eines Loses oder Titels eingefügt werden."));
        return cancel();
      }
    } else if (firstKind == u'P' || firstKind == u'X') {
      if (!AutomaticNumbering && !positionCheck(lot, title)) return cancel();
      numbering = true;
      running = RunningNumberAt(insertionPoint);
      if (successor != 0) {
        renumberPending = true;
        // The first copied position takes over the number of the position it pushes back: inserted
        // between 001 and 002 it becomes 002, and the old 002 is numbered anew after the run.
        running = successorIsPosition ? successorNumber
                                      : NextRunningNumber(*views_.messages, running, PositionStep,
                                                          AutomaticNumbering);
        // Has to happen before the first insert, because the copies are about to use the
        // followers' numbers.
        park(successor);
      } else {
        running = NextRunningNumber(*views_.messages, running, PositionStep, AutomaticNumbering);
      }
    } else if (firstKind == u'T') {
      if (!titleCheck(lot)) return cancel();
      if (successorKind == u'P') {
        if (views_.messages->Ask(
                MessageKind::Warning, kCaption,
                QStringLiteral("Sie fügen einen Titel innerhalb von Positionen ein.\r"
                               "Die nachfolgenden Positionen werden diesem Titel "
                               "zuordnet."),
                MessageButtons::OkCancel, MessageAnswer::Ok) != MessageAnswer::Ok)
          return cancel();
        // Remembered until the copies stand in the chain; the positions behind are then assigned
        // to the first inserted record.
        titleInside = true;
      }
    }
  } else {
    uint32_t first = PositionField(*views_.head, "ERSTEPOS");
    TVAccess& p = *views_.probe;
    if (first != 0) {
      const int16_t status = ReadAt(p, first);
      if (status == kNoRecord) {
        // Only a position that holds no record is forgotten; any other status stops the run.
        if (const int16_t written = WriteFirstPosition(0)) {
          StatusError(*views_.messages, written);
          return cancel();
        }
        first = 0;
      } else if (status != 0) {
        StatusError(*views_.messages, status);
        return cancel();
      }
    }
    // The chain continues behind a record inserted at the front, so the step that clears the last
    // link after the loop must not apply.
    hadSuccessor = true;
    if (firstKind == u'L') {
      if (!lotCheck()) return cancel();
    } else if (firstKind == u'T') {
      if (!titleCheck(QString())) return cancel();
    } else if (firstKind == u'P' || firstKind == u'X') {
      running = QStringLiteral("001");
      numbering = true;
      if (first != 0) {
        // The old first record and those behind it are parked now and renumbered at the very end,
        // when the last running number is known.
        oldFirst = first;
        if (!AutomaticNumbering && !positionCheck(Text(p, "LOSNR"), Text(p, "TITELNR")))
          return cancel();
        park(first);
      }
    }
  }

  int counted = 0;
  bool onlySubtotals = true;
  uint32_t firstInserted = 0;
  LastCopiedPosition.clear();
  // A position number has to fit the ten characters of its key. The run is marked as cancelled
  // without returning, so followers already parked are still renumbered below.
  if (running.size() > 10) {
    Error(*views_.messages,
          QStringLiteral("Die Positionsnummer: ") + running +
              QStringLiteral(" ist zu lang!\rÄndern Sie die vorhergehende Positionsnummer\r"
                             "oder vergeben Sie einen neuen Titel!"));
    result.cancelled = true;
  }
  for (int i = 0; !result.cancelled && i < entries.size(); ++i) {
    const QString& entry = entries[i];
    QChar kind = EntryKind(entry);
    // A parts-list entry outside a position copies the position.
    if (kind == u'p' || kind == u's') kind = u'P';
    if (kind != u'L' && kind != u'T' && kind != u'P' && kind != u'X') continue;
    const uint32_t source = EntryPosition(entry);
    if (kind == u'L' || kind == u'T') numbering = false;
    bool subtotal = false;
    // Read through the probe only to tell subtotals apart: they use up no number, and if nothing
    // but subtotals is copied to the front, the old positions keep theirs.
    if (kind == u'P' && ReadAt(*views_.probe, source) == 0) {
      subtotal = Letter(*views_.probe, "KENNUNG") == u'Z';
      if (!subtotal) onlySubtotals = false;
    }
    if (numbering) {
      // Held so that an overlong number can be withdrawn; the followers are then renumbered from
      // the last one that fitted.
      const QString kept = running;
      if (!subtotal) {
        ++counted;
        // The first counted record uses the running number as it stands, and positions from the
        // second on ask for the next. A number marked as advanced is skipped once.
        if (kind == u'P' && counted >= 2 && !NumberAdvanced)
          running = NextRunningNumber(*views_.messages, running, PositionStep, AutomaticNumbering);
        NumberAdvanced = false;
      }
      if (running.size() > 10) {
        Error(*views_.messages,
              QStringLiteral("Die Positionsnummer ") + running +
                  QStringLiteral(" ist zu lang!\rÄndern Sie die vorhergehende Positionsnummer\r"
                                 "oder vergeben Sie einen neuen Titel!\r"
                                 "KOPIERVORGANG WIRD ABGEBROCHEN!!!"));
        running = kept;
        result.cancelled = true;
        break;
      }
    } else if (renumberPending) {
      // A lot or title behind the copied positions: the followers come first.
      result.insertionPoint =
          RenumberFollowers(successor, result.insertionPoint, counted == 0, running);
      // The followers now stand before the coming lot or title, since the insertion point has
      // moved behind them. Clearing the flag keeps the step after the loop from numbering them
      // twice.
      renumberPending = false;
    }
    if (!InsertCopiedRecord(conflicts, result.insertionPoint, source, numbering, running)) {
      result.cancelled = true;
      break;
    }
    if (firstInserted == 0) firstInserted = result.insertionPoint;
    ++result.inserted;
    // The checks were made for the first entry alone, so their result must not affect the entries
    // after it.
    conflicts.Clear();
    if (progress) progress(i + 1);
  }

  // Also reached after a cancelled run. If no record was counted, the followers keep the numbers
  // they had.
  if (renumberPending) {
    RenumberFollowers(successor, result.insertionPoint, counted == 0, running);
  } else if (!hadSuccessor && result.inserted > 0 && ReadAt(v, result.insertionPoint) == 0 &&
             PositionField(v, "NAECHST") != 0) {
    // The copies were added at the end of the chain, so the last one must not carry a link
    // onwards.
    SetPosition(v, "NAECHST", 0);
    if (const int16_t status = v.Update()) StatusError(*views_.messages, status);
  }
  if (titleInside && firstInserted != 0) AssignFollowingToTitle(v, firstInserted, Numbering());
  if (oldFirst != 0 && parked) RenumberFollowers(oldFirst, 0, onlySubtotals, running);
  // Leaves the chain view on the last copied record, which is also the insertion point returned to
  // the caller.
  ReadAt(v, result.insertionPoint);
  return result;
}

// ---- The parts-list take-over

bool CopyRecords::TakeOverPartsList(uint32_t source, uint32_t target, bool takeProjectWage) {
  // The source stays in the chain view and the target in the second view, so fields can be carried
  // across directly without buffering them.
  TVAccess& v = *views_.chain;
  TVAccess& second = *views_.second;
  if (const int16_t status = ReadAt(v, source)) {
    StatusError(*views_.messages, status);
    return false;
  }
  const QString srcProject = Text(v, "KOMMNR"), srcLot = Text(v, "LOSNR"),
                srcTitle = Text(v, "TITELNR"), srcPos = Text(v, "POSNR");
  if (const int16_t status = ReadAt(second, target)) {
    StatusError(*views_.messages, status);
    return false;
  }
  if (views_.dependents)
    views_.dependents->CopyDependents(TWKPositionContr::kParts, second, srcPos, srcTitle, srcLot,
                                      srcProject);
  // Read again after the parts list was copied through this view, so that the update below starts
  // from the stored record.
  if (const int16_t status = ReadAt(second, target)) {
    StatusError(*views_.messages, status);
    return false;
  }
  for (int n = 1; n <= 3; ++n) {
    for (int k = 1; k <= 5; ++k) {
      SetReal(second, Named("NETTO", k, n), Real(v, Named("NETTO", k, n)));
      const double factor = Real(v, Named("FAKTOR", k, n));
      // A factor of 0 becomes 1, because the net cost multiplied by it would otherwise vanish from
      // the target.
      SetReal(second, Named("FAKTOR", k, n), factor == 0 ? 1 : factor);
      SetReal(second, Named("ZEIT", k, n), Real(v, Named("ZEIT", k, n)));
    }
    // The hourly wage comes from the open project or from the source position, separately for each
    // of the three price levels.
    SetReal(
        second, Named("STDLOHN", n),
        takeProjectWage ? Real(*views_.head, Named("ANGEBLOHN", n)) : Real(v, Named("STDLOHN", n)));
  }
  // One store writes all costs, factors, times and wages together, so a failure leaves none of
  // them half taken over.
  if (const int16_t status = second.Update()) {
    StatusError(*views_.messages, status);
    return false;
  }
  return true;
}

}  // namespace editor
