// The order chooser's rules: which heads a kind lists, the rows and the information panel of the
// list, the last order number chosen (one for the whole program run), and the deletions of the
// chooser and of the creation-date range.
//
// Every deletion locks the head first (single-record no-wait lock); a head another workstation
// holds keeps its order whole and is reported. A head that could be locked goes with both views
// of its positions and all its long texts (BXN key 1) in one transaction (DeleteOrder), so that an
// order is deleted whole or not at all.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class TVAccess;

namespace purchase {

// The kind letter the caller sets: "B" every head whose KZ is not "P" (the purchase order
// window's delete mode), "P" the project orders, anything else only heads with an empty KZ.
enum class TOrderKind { NotProject, Project, Plain };
TOrderKind OrderKindOf(const QString& letter);
bool KindLists(TOrderKind kind, const QString& kz);

// One head as the list shows it.
struct TOrderHeadRow {
  uint32_t position = 0;  // physical position of the BKO record
  QString BestellNr, LiefNr, Name1, KommNr, Liefername1, BEZ1, BEZ2;
  QDate BAnlage, BTermin;
  int BStatus = 0;
  QString Anrede, Name2, Strasse, Ort, Zustaendig, KZ;
};

// The heads of the kind by key 0. status (when given) gets 0 or the status that ended the read
// before the end of the file.
std::vector<TOrderHeadRow> ReadOrderHeads(TVAccess& heads, TOrderKind kind,
                                          int16_t* status = nullptr);

// The information panel's lines for a head; lines whose value is empty are left out.
QStringList OrderInfoLines(const TOrderHeadRow& row);

// The last order number chosen in this program run, shared by every chooser; empty at start.
QString LastOrderNumber();
void SetLastOrderNumber(const QString& number);
// The hint of the last-number button.
QString LastNumberHint();

// What the chooser hands its caller in choose mode.
struct TOrderSearchResult {
  QString number;
  uint32_t headPosition = 0;
};

// The outcome of a deletion: the numbers deleted and those kept (held elsewhere, or a write that
// failed and was taken back), each in the order they were asked for.
struct TOrderDeletion {
  QStringList deleted;
  QStringList kept;
};

// Deletes the orders of numbers one by one as above.
TOrderDeletion DeleteOrders(TVAccess& heads, TVAccess& positions, TVAccess& texts,
                            const QStringList& numbers);

// Deletes every order whose KZ is not "P" and whose creation date lies from `from` to `to`, both
// included; held orders are skipped and kept.
TOrderDeletion DeleteOrderRange(TVAccess& heads, TVAccess& positions, TVAccess& texts,
                                const QDate& from, const QDate& to);

// Numbers joined by ", "; once the text is longer than 200 characters each further number
// starts a new line.
QString OrderNumberList(const QStringList& numbers);
// The chooser's closing message: "Löschen der Projektbestellungen beendet." and the two lists.
QString DeletionReport(const TOrderDeletion& outcome);
// The range deletion's closing message, the held orders named after it.
QString RangeDeletionReport(const TOrderDeletion& outcome);
// The confirmation before deleting `count` selected orders.
QString DeleteQuestion(int count);

}  // namespace purchase
