// The positions of a project order (BPO, view "E") and their long texts (BXN, one record per
// position by order number and Counter): reading and writing them, the take-overs from the project
// tree and from the parts lists, own positions, the price recomputation of an edited row, moving
// and deleting with their texts, and what the grid shows of a row.
//
// What a caller may rely on:
// - `Counter` runs 1..n in display order. A new position takes the order's highest Counter + 1; a
//   deletion renumbers the rest 1..n with their texts in one transaction, so that no take-over
//   meets a number in use and moving, which assumes 1..n, stays right.
// - A take-over runs in one transaction: an entry that fails loses only itself, a text copy that
//   fails stops the text copies of the run; a failed commit stores nothing and says so.
// - The order's positions and the project's parts lists are read by key walks: the numbers are
//   key values, never filter text.
// - Money written (GPreis) is rounded to 2 decimals, quantities taken over to 3.
// Main thread only; the views are the caller's and open.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

class MessageService;
class TVAccess;

namespace purchase {

struct TProjectOrderPosition {
  uint32_t position = 0;  // of the BPO record; 0 while not stored
  QString Kz;             // "L", "T", "P", ... (own positions "P")
  QString Kennung;
  int Counter = 0;
  QString BestellNr;
  QString KommNr;
  QString LosNr, TitelNr, PosNr;
  uint32_t PosSelbst = 0;  // the source chain record; 0 for own positions
  QString PosArt;          // "p" project tree, "s" parts list, "m" own position
  QString Bez, Bez2;
  QString ArtikelNr, ArtBestellNr, LieferantNr, DebNr;
  int StatDr = 0;
  double AMenge = 0, BMenge = 0, RMenge = 0, LMenge = 0, BuchMenge = 0;
  QString Einheit;
  double Preiseinheit = 0;
  double EPreis = 0, RabattPro = 0, Rabatt = 0, VPreis = 0, GPreis = 0;
  int MwStSchl = 1;
  int bestellen = 1;
  int Status = 0;
  bool AusAuftrag = false;
  bool gebucht = false;  // LMenge has been booked
  QString LagerNr;

  bool IsPosition() const { return Kz == QLatin1String("P"); }
  // Finished: something ordered and all of it booked, or marked done (4).
  bool Finished() const;
  bool operator==(const TProjectOrderPosition&) const = default;
};

// ---- Records

TProjectOrderPosition PositionFromRecord(const TVAccess& positions);
// Clears the buffer and fills every field of the record (SE "E", GPreis rounded).
void PositionToRecord(const TProjectOrderPosition& p, TVAccess& positions);

// The order's positions in Counter order (cleared first); 0 or the status that ended the walk.
int16_t LoadProjectOrderPositions(TVAccess& positions, const QString& order,
                                  std::vector<TProjectOrderPosition>& out);
// The highest Counter of the order, 0 for none.
int HighestCounter(TVAccess& positions, const QString& order);

// ---- Take-over from the project tree

struct TTakeOverViews {
  TVAccess& positions;        // BPO
  TVAccess& texts;            // BXN
  TVAccess& chain;            // LTP positions (key 4: KOMMNR, SELBST)
  TVAccess& lots;             // LTP lots
  TVAccess& titles;           // LTP titles
  TVAccess& materials;        // MAT
  TVAccess& projectTexts;     // PTX
  TVAccess& projectRtfTexts;  // PXN
};

struct TTakeOverContext {
  QString order;
  QString project;             // KEY of the project
  QString customer;            // the project's KONTO
  bool lotsAndTitles = false;  // "Los/Titel übernehmen"
  // Called once per entry done (1..total); may let the window repaint.
  std::function<void(int done, int total)> progress;
};

struct TTakeOverResult {
  int added = 0;
  bool textFailed = false;  // the window closes after the warning
  int16_t commitStatus = 0;
  bool Changed() const { return added > 0 && !textFailed && commitStatus == 0; }
};

// A row of the project tree as the take-over sees it.
struct TTreeEntry {
  int id = 0;
  int parent = 0;  // 0 for the first level
  uint32_t selbst = 0;
};
// What a take-over takes of the selected ids, in chain order: each selected entry of the first
// three levels whose parents are selected too (a position under an unselected title is not).
std::vector<uint32_t> TakeOverEntries(const std::vector<TTreeEntry>& rows,
                                      const std::vector<int>& selected);

// Takes the chain records at `selbst` (in that order) into the order. Skipped kinds give their
// information, failures their errors, through messages under "Projektbestellung".
TTakeOverResult TakeOverFromTree(const TTakeOverViews& views, const TTakeOverContext& context,
                                 const std::vector<uint32_t>& selbst, MessageService& messages);

// The order position of one chain record in chain's buffer (no texts, no Counter).
TProjectOrderPosition PositionFromChain(const TVAccess& chain, const QString& order,
                                        const QString& customer);

// ---- Take-over from the parts lists

struct TPartsListRow {
  QString losNr, titelNr, posNr;  // as PMA stores them
  int naechst = 0;
};

struct TPartsListViews {
  TVAccess& positions;          // BPO
  TVAccess& texts;              // BXN
  TVAccess& partsList;          // PMA
  TVAccess& chain;              // LTP positions (key 0)
  TVAccess& materials;          // MAT
  TVAccess& catalogueTexts;     // LTX
  TVAccess& catalogueRtfTexts;  // LXN
};

// A material line of the parts-list tab; ordered is Menge1 x the owning position's quantity
// (to 3 decimals), -1 when the owning position is missing.
struct TPartsListLine {
  TPartsListRow row;
  QString konto, bez1, bez2, lief1, lager;
  double menge1 = 0, preis = 0, faktor = 0;
  double ordered = -1;
};
// The project's material lines ("M") in key order: a walk of PMA key 0 over the project's records,
// so that the project number is a key value, never filter text.
std::vector<TPartsListLine> LoadPartsList(TVAccess& partsList, TVAccess& chain,
                                          const QString& project);
// The owning position of a parts-list row (chain key 0, "P", ART 0); 0 or the status.
int16_t FindOwningPosition(TVAccess& chain, const QString& project, const QString& losNr,
                           const QString& titelNr, const QString& posNr);

// Takes the rows into the order; the number added. A row whose line or owning position is
// missing is skipped silently; a failing row gives its error and loses only itself.
int TakeOverPartsList(const TPartsListViews& views, const TTakeOverContext& context,
                      const std::vector<TPartsListRow>& rows, MessageService& messages);

// ---- Own positions and editing

// A new own position of the order (the caller stores it with a Counter).
TProjectOrderPosition NewOwnPosition(const QString& order, const QString& project);
// The end of a cell edit: Rabatt, VPreis, GPreis from EPreis, RabattPro and BMenge.
void RecalcPositionPrice(TProjectOrderPosition& p);
// Whether a cell of the row may be edited (column a BPO field name; booking: the booking mode).
bool PositionCellEditable(const TProjectOrderPosition& p, const QString& field, bool booking);

// Inserts p with the next Counter; with insertBefore (a Counter, 0 for none) it is then moved in
// front of that row. 0 or the status; p.position and p.Counter as stored.
int16_t StoreOwnPosition(TVAccess& positions, TVAccess& texts, TProjectOrderPosition& p,
                         int insertBefore);
// Writes an edited position back at its record position; 0 or the status.
int16_t UpdatePosition(TVAccess& positions, const TProjectOrderPosition& p);

// ---- Moving and deleting

// The new Counter of each row 1..n when the row at `from` is dropped onto the row at `to`.
std::vector<int> MovedOrder(int count, int from, int to);
// Moves the position with Counter `from` onto the place of `to`, the rows between shifted, each
// text with its position, in one transaction. 0 or the failing status (nothing changed then).
int16_t MovePosition(TVAccess& positions, TVAccess& texts, const QString& order, int from, int to);
// Deletes the positions with these Counters and their texts and renumbers the rest 1..n, in one
// transaction; 0 or the failing status (nothing changed then). *deleted gets the number deleted.
int16_t DeletePositions(TVAccess& positions, TVAccess& texts, const QString& order,
                        const std::vector<int>& counters, int* deleted = nullptr);

// ---- What the grid shows

// "Pos.-Nr." of a row: lot, title or position number, "Positionstext" for "X".
QString PositionNumberText(const TProjectOrderPosition& p);
// A money or quantity cell "#,##0.00"; "- EP -" for the total of alternative and contingency
// positions, two blanks for the unit price of a lump sum; empty in rows other than "P".
QString PositionCellText(const TProjectOrderPosition& p, const QString& field, bool booking);
// The background of an unselected row (index from 0) as 0xRRGGBB.
uint32_t PositionRowColour(const TProjectOrderPosition& p, int rowIndex);
// The delivery-status tip.
QString DeliveryTipText(const TProjectOrderPosition& p);

}  // namespace purchase
