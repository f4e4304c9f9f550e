#pragma once
// The position stream of a laid-out document: one fixed-size layout record per band, or per piece
// of a band that runs over a page end, appended by the layout worker while the main thread reads
// the pages it shows and the totals the records carry.
//
// Stream format (little-endian, the same bytes in memory and in the spill file):
//   0   4  record count when the header was written (the low word is the 16-bit count, the
//          second word, otherwise unused, carries the high part)
//   4   8  time the header was written: days since 30 December 1899, fraction = time of day
//   12     the elements, 106 bytes each, in the order appended:
//          0 record number (1 for the first), 4 offset of the byte behind the element,
//          8 the 94-byte layout record, 102 offset of the element's first byte
// Elements have one size and are only ever appended, so record n starts at a known offset and
// neither a record nor a page is reached by walking.
//
// Threads: the worker appends (NewStream, AddRecord, WriteHeader) while the main thread reads
// (records, pages, sums) and rewrites position records. Every positioned read or write holds the
// controller's lock; the stream's lock is taken inside it, never the other way round. Record count,
// last page and page count are atomics the main thread may poll without the lock.

#include <QString>
#include <QtGlobal>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

class TVAccess;

namespace calc {
struct PartialInvoice;
}

namespace editor {

class TWKStream;

// The band a layout record stands for.
enum TWKBandType : uint8_t {
  btColumnHeader = 0,        // position column header on the first page
  btPrefaceText = 1,         // kind "V"
  btPositionText = 2,        // kind "P" or "X" with `Kennung` "T"
  btClosingText = 3,         // kind "A"
  btFreeText = 4,            // kind "R"; the record's titelNr is the free text's `TitelNr`
  btLot = 5,                 // kind "L"
  btTitle = 7,               // kind "T"
  btPosition = 9,            // kind "P" (other `Kennung`), kind "X" with another `Kennung`
  btPositionContinued = 10,  // piece of a position band on a following page
  btTextContinued = 11,      // piece of a text band (types 1 to 3) on a following page
  btSubtotal = 12,           // kind "P" with `Kennung` "Z"
  btGrandTotal = 14,         // placed by the worker
  btPicture = 15,            // kind "B"
};

// The page a band lies on.
enum TWKPageKind : uint8_t {
  pkFirstPage = 1,
  pkFollowingPage = 2,
};

// The line totals of a position at calculation levels 1 to 3, in the group of its VAT rate.
struct TWKLineTotals {
  std::array<double, 3> totals{};         // normal rate
  std::array<double, 3> reducedTotals{};  // `mwst` "3", the reduced rate
  bool percent = false;                   // a counting position whose unit begins with "%"
};

// The position record in table's buffer counts in the totals: `StatDr` is 0, 2, 4, 5 or 6 and
// `Nachtrag` reads "False".
bool PositionCounts(const TVAccess& table);

// The line totals of the position record in table's buffer, the one rule for the stream and the
// layout worker. Nothing counts unless `StatDr` is 0, 2, 4, 5 or 6 and `Nachtrag` reads "False".
// quantityIndex 0 takes `Menge01` (the ordered quantity), n the quantity of partial invoice n
// (`Menge`<n+1>), shown with three decimals and rounded by the unit (RoundQuantity); a unit that is
// empty counts as a blank. Per level: Round2(Round2(`Preis`<L>) x quantity), a unit beginning with
// "%" takes 0.01 of that (Round2 again) and sets the flag. quantityIndex outside 0..40 raises
// std::invalid_argument.
TWKLineTotals PositionLineTotals(const TVAccess& table, int quantityIndex);

// The sums of a whole layout run (SumTotals and SumReducedTotals of levels 1 to 3) from the chain
// records themselves, walked from first along `Naechst` (reads by position, chain's buffer left on
// the last record): every position record (`KZ` "P" or "X", `Kennung` neither "T" nor "Z") adds
// its PositionLineTotals.
struct TWKChainSums {
  std::array<double, 3> totals{};
  std::array<double, 3> reducedTotals{};
};
TWKChainSums ChainSums(TVAccess& chain, uint32_t first, int quantityIndex);

// One layout record, 94 bytes in the stream. The short strings hold at most 2, 10 and 10
// characters (longer texts are cut when stored) in Latin-1 with a length byte first.
struct TWKLayoutRecord {
  static constexpr int kSize = 94;

  uint8_t pageKind = 0;       // TWKPageKind
  uint8_t bandType = 0;       // TWKBandType
  uint16_t page = 0;          // 1-based; 0 marks an empty record
  int32_t chainPosition = 0;  // `Selbst` of the chain record; 0 for bands without one
  QString losNr;              // positions: `LosNr`, `TitelNr`, `PosNr` as stored
  QString titelNr;
  QString posNr;
  int32_t top = 0;     // running vertical position where placing began (a piece: its page's top)
  int32_t height = 0;  // of the band or the piece, layout units
  std::array<double, 3> totals{};         // positions: line totals of levels 1 to 3
  std::array<double, 3> reducedTotals{};  // the same at the reduced VAT rate
  uint8_t percent = 0;                    // 1: a percentage position
  int32_t pieceOffset = 0;                // a continued piece: the heights of the pieces before it

  // Copies the totals and the percentage flag.
  void SetTotals(const TWKLineTotals& line);

  // Exactly kSize bytes.
  void ToBytes(uint8_t* out) const;
  static TWKLayoutRecord FromBytes(const uint8_t* in);
  bool operator==(const TWKLayoutRecord&) const = default;
};

// The chain a range with a cost basis (L, M, F, G, S) is valued over by calc::PercentBase.
struct TWKChainBase {
  TVAccess* view = nullptr;  // an LTP view of the project's chain; its record buffer is overwritten
  uint32_t first = 0;        // the project's `ErstePos`
  uint32_t own = 0;          // physical position of the percentage position (0: none)
  const calc::PartialInvoice* partial = nullptr;  // nullptr: the positions' own quantities
};

class TWKStreamController {
 public:
  static constexpr int kHeaderSize = 12;
  static constexpr int kElementSize = 106;
  // The memory limit of every stream the controller creates.
  static constexpr qint64 kStreamLimit = 256000;

  // Holds an empty stream until the first NewStream.
  TWKStreamController();
  // Releases the stream, which deletes its spill file.
  ~TWKStreamController();
  TWKStreamController(const TWKStreamController&) = delete;
  TWKStreamController& operator=(const TWKStreamController&) = delete;

  // Drops the current stream (and its spill file) for an empty one in memory; count, last page,
  // page count and the indexes start again at 0. Every layout run begins with it.
  void NewStream();
  // Writes the header at offset 0 (current count and time); false when the stream failed.
  bool WriteHeader();
  // Appends one record (the header first, for the first record) and indexes it: the first record
  // of each page and the first record of each chain position. A page met again later keeps the
  // number of its first run. False when the stream could not take it (the spill file could not be
  // created or written, ErrorString() tells why): the record is then not in the stream, nothing
  // counts it, and the run has to end.
  bool AddRecord(const TWKLayoutRecord& record);

  // Record n (1-based); a record of zeros when n is not 1..count or the stream cannot be read.
  TWKLayoutRecord ReadRecord(int32_t n) const;
  // The record appended last; zeros when there is none. Its page number is the page count.
  TWKLayoutRecord ReadLastRecord() const;
  int32_t RecordCount() const { return count_.load(); }
  // The page of the record appended last; 0 after NewStream.
  int LastPage() const { return lastPage_.load(); }
  // The highest page number appended so far.
  int PageCount() const { return pageCount_.load(); }
  // The number of the first record of page (0 when the page has none yet).
  int32_t FirstRecordOfPage(int page) const;
  // That record, or zeros. A page is built by reading on from it while the page number holds.
  TWKLayoutRecord ReadFirstRecordOfPage(int page) const;

  // Round2 of the normal-rate (reduced-rate) totals of level 1..3 over all position records;
  // 0 for another level. Kept as running sums in whole cents by every append, rewrite and new
  // stream, so a long document answers as fast as a short one; while a position record holds a
  // total that is no whole cent (never one from PositionLineTotals) the stream is walked instead.
  double SumTotals(int level) const;
  double SumReducedTotals(int level) const;

  // Rewrites the record of the position table stands on (its Position()) from the record in its
  // buffer: the line totals (PositionLineTotals with quantityIndex) and `LosNr`, `TitelNr`,
  // `PosNr`. The record carries all three levels, so level changes nothing. False, and nothing
  // written, when no record has that chain position or the stream failed.
  bool UpdatePositionRecord(TVAccess& table, int level, int quantityIndex);

  // The sums (levels 1 to 3) over the range of positions from lot, title and position "from" to
  // "to", both included (compared with the records' trimmed numbers as given).
  // filter is the cost basis (`VON_BIS_ART`, empty counts as a blank):
  // - blank or "@": one pass over the position records of the stream; ownPosNr with the
  //   percentage flag is skipped (the percentage position itself); a range not started, or one
  //   whose "to" comes before its "from", sums 0; each record in the range adds
  //   Round2(total + reduced total) per level;
  // - "L", "M", "F", "G", "S": calc::PercentBase per level over chain (the chain records, not the
  //   stream), so that screen and print agree; without chain.view 0;
  // - any other letter: 0.
  std::array<double, 3> SumRange(const QString& fromLot, const QString& toLot,
                                 const QString& filter, const QString& ownPosNr,
                                 const QString& toPos, const QString& fromPos,
                                 const QString& toTitle, const QString& fromTitle,
                                 const TWKChainBase& chain = {}) const;

  // Prices every percentage position of the stream anew from its range. Main thread only, at the
  // end of a layout run (the worker writes no chain record): for each position record with the
  // percentage flag it reads the chain record afresh through table (GetDirect at its chain
  // position), skips it when it is no percentage position any more, sums its range by its own
  // `VON_BIS_ART` (SumRange, own `POSNR`, the cost bases over the chain from firstChainPosition),
  // reads it again, writes the sums into `Preis1`..`Preis3` only, updates it and rewrites its
  // stream record (UpdatePositionRecord). table's buffer holds whatever was read last.
  // 0, or the engine's status of the first read or update that failed (the pass stops there).
  int16_t RecalcPercentPositions(TVAccess& table, int quantityIndex, uint32_t firstChainPosition,
                                 const calc::PartialInvoice* partial = nullptr);

  // A layout run is filling the stream: its sums are those of the records laid out so far, not
  // the document's. Set by the run's start, cleared when it is handed over or stopped.
  bool Running() const { return running_.load(); }
  void SetRunning(bool value) { running_.store(value); }

  // The current stream: in memory, or the name of its spill file (empty in memory).
  bool InMemory() const;
  QString SpillFileName() const;
  // Why the last failed append or header write failed.
  QString ErrorString() const;

 private:
  static qint64 OffsetOf(int32_t n) { return kHeaderSize + qint64(n - 1) * kElementSize; }
  bool WriteHeaderLocked();
  TWKLayoutRecord ReadLocked(int32_t n) const;
  // Calls visit for every record, read in blocks, under the lock; visit answers false to stop.
  template <typename Visit>
  void ForEachRecord(Visit&& visit) const;
  // Adds (sign 1) or takes away (sign -1) what record counts in the running sums.
  void CountInSums(const TWKLayoutRecord& record, int sign);
  double Sum(int level, bool reduced) const;

  mutable std::mutex lock_;
  std::unique_ptr<TWKStream> stream_;
  std::atomic<int32_t> count_{0};
  std::atomic<bool> running_{false};
  std::atomic<int> lastPage_{0};
  std::atomic<int> pageCount_{0};
  // pageIndex_[p]: the first record of page p (0: none); grows with the pages.
  std::vector<int32_t> pageIndex_;
  // The first record of each chain position.
  std::unordered_map<int32_t, int32_t> firstOfChain_;
  // The running sums of the position records in cents, per level; notInCents_ counts the position
  // records left out of them because a total is no whole cent.
  std::array<int64_t, 3> centTotals_{};
  std::array<int64_t, 3> centReducedTotals_{};
  int32_t notInCents_ = 0;
  QString error_;
};

}  // namespace editor
