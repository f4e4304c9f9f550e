// Copying lots, titles and positions of a project chain into the open document, one chain record
// at a time, behind an insertion point: the record copy with its numbers, prices and dependent
// records, the number checks made before a run, and the insertion run over the entries of the
// copy buffer ("L;<position>", "T;...", "P;...", "X;...") with the renumbering of the positions
// that follow the insertion point.
//
// What a caller may rely on:
// - Records are read without a lock; the copy is written through the chain view, which is left
//   on the record written last. The head view stands on the open project's locked record; a new
//   first record is written through it at once and the lock taken again.
// - A run that parked the positions behind the insertion point unparks them before it ends, also
//   when it stops early (a failed insert, a refused check, a running number too long): the
//   followers continue the running number when positions were copied, else they keep theirs.
// - Every failed read, insert and update stops the run with a message that names its status.
// - Messages go through the message service. Main thread only.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "TableIds.h"
#include "calc/core/PosKalk.h"
#include "editor/core/PositionNumbering.h"

class MessageService;
class TVAccess;
class TControllArithmetic;

namespace editor {

class TWKPositionContr;

// The copy options of the project search in copy mode.
struct CopyOptions {
  bool withMeasurements = false;  // "Aufmaßdaten übernehmen"
  bool wageFromTarget = false;    // "Stundenlohn des Zielprojektes verwenden"
  // 0 the target's factors, 1 the source's, 2 the unit price kept (factors computed back).
  int factorChoice = 0;
  bool newFixedPrice = false;  // "Neuen Festpreis übernehmen"
  // The options the project search stored last.
  static CopyOptions FromProgram();
};

struct CopyViews {
  TVAccess* chain = nullptr;     // the chain file: source records are read, copies written here
  TVAccess* probe = nullptr;     // a second view of the chain file for the number look-ups
  TVAccess* head = nullptr;      // the open project's head record (FKT), locked
  TVAccess* source = nullptr;    // a second view of FKT for the source project (factor choice 2)
  TVAccess* material = nullptr;  // MAT and LEI for a new fixed price; nil: prices stay
  TVAccess* service = nullptr;
  TVAccess* plainText = nullptr;  // PTX and PXN: the chunks of a copied position text
  TVAccess* richText = nullptr;
  TVAccess* second = nullptr;  // a position view for the parts-list take-over
  TWKPositionContr* dependents = nullptr;
  TPos_Kalk* kalk = nullptr;  // nil: prices are not computed again
  // The views of the wage recalculation (pos is the chain view when empty).
  calc::ReconcileViews reconcile;
  // The price per price unit of a material (the service object's rule); nil: the price itself.
  const TControllArithmetic* arithmetic = nullptr;
  MessageService* messages = nullptr;  // where the copy's notices and questions go
};

// The state of one insertion run shared by the record copy and its loop.
struct CopyConflicts {
  bool lot = false;
  bool title = false;
  bool position = false;
  void Clear() { lot = title = position = false; }
};

class CopyRecords {
 public:
  explicit CopyRecords(const CopyViews& views);

  QString ProjectNo;      // the open project, as its key holds it
  QString SourceProject;  // the project the records come from (trimmed)
  bool AutomaticNumbering = true;
  int PositionStep = 1;
  int CalcLevel = 1;
  CopyOptions Options;

  // The number of the position copied last since the last lot or title (trimmed); empty when
  // none.
  QString LastCopiedPosition;
  // Set by a copy that has taken the running number's next value already.
  bool NumberAdvanced = false;

  // Copies the chain record at source behind insertionPoint (0: at the chain's start) and links
  // it; on success insertionPoint is the new record. positionNumbering: the copy takes
  // runningNumber (cleared for records that are no positions). False stops the run.
  bool InsertCopiedRecord(CopyConflicts& conflicts, uint32_t& insertionPoint, uint32_t source,
                          bool& positionNumbering, const QString& runningNumber);

  // The number checks; true when the number may be used. A "?" conflict makes number "?".
  bool CheckLotNumber(QString& number);
  bool CheckTitleNumber(const QString& lot, QString& number);
  bool CheckPositionNumber(const QString& lot, const QString& title, QString& number);

  // Copies the text chunks (kind "T") of a source position to the record the chain view stands
  // on under the number target; kTablePositionText plain, kTablePositionTextRich rich text. 0 or
  // the failing insert's status.
  int16_t CopyTextChunks(TVAccess& chunks, TableId table, const QString& sourceProject,
                         const QString& sourceLot, const QString& sourceTitle,
                         const QString& sourcePosNr, uint32_t target);

  // What an insertion run did.
  struct RunResult {
    bool cancelled = false;
    uint32_t insertionPoint = 0;  // the record inserted last (or the insertion point given)
    int inserted = 0;
  };
  // Inserts the copy buffer's entries behind insertionPoint (0: at the start of the document).
  // progress is told the number of entries done.
  RunResult InsertBuffer(const QStringList& entries, uint32_t insertionPoint,
                         const std::function<void(int done)>& progress = {});

  // "p" and "s": the parts list and calculation of the position at source go into the position
  // at target; takeProjectWage ("s") sets the wage rates from the open project. False after a
  // message when a record could not be read or stored.
  bool TakeOverPartsList(uint32_t source, uint32_t target, bool takeProjectWage);

  // A copy-buffer entry: its kind letter and record position (0 when it holds none).
  static QChar EntryKind(const QString& entry);
  static uint32_t EntryPosition(const QString& entry);

 private:
  NumberingContext Numbering() const;
  void MarkConflictingNumbers(const CopyConflicts& conflicts);
  void ClearMeasurementColumns();
  void ApplyCopyPriceOptions();
  void NewFixedPrice();
  bool CopyDependentsOf(QChar kind, bool positionText, const QString& srcProject,
                        const QString& srcLot, const QString& srcTitle, const QString& srcPos,
                        uint32_t n);
  int16_t WriteFirstPosition(uint32_t position);
  // The running number of a run of positions behind the record at point.
  QString RunningNumberAt(uint32_t point);
  // The unpark and renumber pass over the followers from start behind previous.
  uint32_t RenumberFollowers(uint32_t start, uint32_t previous, bool keepNumbers, QString& running);

  CopyViews views_;
};

}  // namespace editor
