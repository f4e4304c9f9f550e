#pragma once
// The window-free rules of opening a document in the page editor: which projects may be opened,
// the head record read under the editor's lock, the values taken from it, the invoice line of a
// partial invoice, the layout of each document kind and the store of the head record.
//
// The head record stays locked by the editor's view from LockHeadRecord until the document is
// closed; only that view writes it (StoreHeadRecord keeps the lock).

#include <QString>
#include <cstdint>

#include "projectdata/core/EditorState.h"

class TControllTables;
class TVAccess;

namespace editor {

// The kind of the document open in the editor.
enum TDocType : int {
  dtProjekt = 0,
  dtAngebot = 1,
  dtAuftrag = 2,
  dtAbschlagsrechnung = 3,
  dtTeilRechnung = 4,
  dtRechnung = 5,
  dtSchlussrechnung = 6,
  dtDirektrechnung = 7,
  dtGutschrift = 8,
};

using projects::OpenProjectValues;
using projects::TOpenProjectValues;

// The lock the editor reads its head record with: single record, no wait.
constexpr uint16_t kHeadLockBias = 200;
// The head record's key by project number.
constexpr int kHeadKeyByNumber = 6;
// The status of a record locked by another cursor or workstation.
constexpr int16_t kStatusLocked = 84;

// The layout kind (0 to 8 of the layout controller) of a document kind; -1 for a direct invoice
// and for anything outside the kinds: such a document is not opened.
int LayoutKindOf(int docKind);
// `AufEbene` as the calculation level: 1, 2 or 3, anything else 1.
int CalcLevelOf(int aufEbene);

// How the head record of a project was read.
enum class THeadOpen {
  NoProject,        // no number given
  InUse,            // open in the calculation or measurement window
  LockedElsewhere,  // status 84
  Failed,           // any other status
  Locked,           // read and locked by the view
};

struct THeadLock {
  THeadOpen outcome = THeadOpen::NoProject;
  int16_t status = 0;
  QString projectKey;  // the number of the record read (a record at projectPos may name another)
};

// Reads the head record of projectKey into fkt with the lock. A record read by key that carries
// another key is read again at projectPos, with the lock. Nothing is shown; the caller shows
// InUseText, LockedQuestion or OpenFailedText by the outcome.
THeadLock LockHeadRecord(TVAccess& fkt, const QString& projectKey, uint32_t projectPos,
                         const TOpenProjectValues& values);

// Takes the values of the locked head record in fkt's buffer: the project number, step, tendered
// state and account. A step below 1 becomes 1, also as "PosAbStand" in the buffer (stored with the
// next store of the head record).
void TakeOpenedProject(TVAccess& fkt, TOpenProjectValues& values);

// A partial, down-payment or final invoice takes its number and date from its invoice line ("Z",
// `LosNr` = partNo); without that line the invoice date becomes today. zahl is the chain's
// invoice-line view, fkt holds the head record. True when the line was found.
bool TakeInvoiceLine(TVAccess& zahl, TVAccess& fkt, int partNo);

// Stores the head record in fkt's buffer: "ausgeschrieben" := tendered, "Key" left-justified to
// 10; a new record is inserted and the reservation of its number (a lock file in dataPath) is
// released only when the insert succeeded; an existing one is updated. Then the record is read
// again by number with the lock. 0 or the status of the insert or update that failed (the
// reservation then stays); a failed re-read after a good store answers its status.
int16_t StoreHeadRecord(TVAccess& fkt, bool isNew, int tendered, const QString& dataPath);

// The trimmed number of the project that carries the invoice number, read on a view of its own by
// the invoice-number key; a null text when none does.
QString InvoiceNumberOwner(TControllTables& tables, const QString& number);

// The messages of opening and storing.
QString InUseText(const QString& projectKey);
QString LockedQuestion(const QString& projectKey);
QString OpenFailedText(const QString& projectKey, int status);
QString NewProjectStoreFailedText(int status);
QString ProjectStoreFailedText(int status);

// The trimmed text of a field of table's buffer.
QString TrimmedField(const TVAccess& table, const char* name);

}  // namespace editor
