/*
 * Keeps the laid-out bands of a document as equal-sized elements in a TWKStream and answers
 * questions about pages and totals from them. AddRecord appends an element and brings the page
 * index, the chain position index and the running cent sums up to date before it raises the count.
 * Readers turn a record number into an offset, or go over the whole stream in blocks with
 * ForEachRecord. UpdatePositionRecord overwrites one record in place, and RecalcPercentPositions
 * uses it after pricing a percentage position over its range. One mutex guards stream, indexes and
 * sums; it is not recursive, so methods that already hold it call the Locked variants.
 */
#include "editor/core/WKStreamController.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

#include "ControllKeys.h"
#include "FieldNumbers.h"
#include "VAccess.h"
#include "calc/core/PercentBase.h"
#include "editor/core/WKStream.h"
#include "projectdata/core/ChainWalker.h"
#include "projectdata/core/FieldReads.h"

namespace editor {

namespace {

// Field offsets inside the 94-byte record.
constexpr int kPageKind = 0;
// Each offset is the one before plus that field's size, so a changed size moves everything behind
// it. A short string takes its length byte plus its characters: kLosNr 8 + 3 = 11, kTitelNr 11 +
// 11 = 22. Three doubles take 24 bytes: kTotals 41 + 24 = 65.
constexpr int kBandType = 1;
constexpr int kPage = 2;
constexpr int kChainPosition = 4;
constexpr int kLosNr = 8;
constexpr int kTitelNr = 11;
constexpr int kPosNr = 22;
constexpr int kTop = 33;
constexpr int kHeight = 37;
constexpr int kTotals = 41;
constexpr int kReducedTotals = 65;
constexpr int kPercent = 89;
constexpr int kPieceOffset = 90;

// Records read at once by the passes over the whole stream.
constexpr int32_t kBlock = 512;

// Fills maxLength + 1 bytes of out. With maxLength 10, "AB" becomes the byte 2, the two letters
// and eight zeros, so equal texts give equal bytes.
void PutShortString(uint8_t* out, const QString& text, int maxLength) {
  const QByteArray bytes = text.left(maxLength).toLatin1();
  out[0] = uint8_t(bytes.size());
  std::memset(out + 1, 0, size_t(maxLength));
  std::memcpy(out + 1, bytes.constData(), size_t(bytes.size()));
}

// The length byte is capped at the field's size, so a byte of 200 in a two-character field still
// reads two characters and not the neighbouring field.
QString GetShortString(const uint8_t* in, int maxLength) {
  const int length = std::min<int>(in[0], maxLength);
  return QString::fromLatin1(reinterpret_cast<const char*>(in + 1), length);
}

// The bit pattern goes through an integer because the byte order helpers then treat it like any
// other 64-bit number; memcpy carries it over without a conversion of the value.
void PutDouble(uint8_t* out, double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  qToLittleEndian(bits, out);
}

double GetDouble(const uint8_t* in) {
  const uint64_t bits = qFromLittleEndian<uint64_t>(in);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// The unit is tested as it stands, without trimming: "% " is a percentage unit, " %" is not.
bool PercentUnit(const QString& unit) {
  return unit.startsWith(QLatin1Char('%'));
}

using projects::fields::Trimmed;

bool Counts(int statDr) {
  return statDr == 0 || statDr == 2 || statDr == 4 || statDr == 5 || statDr == 6;
}

// value in whole cents; false for a total that is no whole cent or beyond 10^10 (so that millions
// of them still fit the sums). A total rounded by Round2 lies within the 6-byte real's precision
// of its cents.
bool ToCents(double value, int64_t& cents) {
  // 19.99 gives about 1999 and passes as 1999 cents; 0.125 gives 12.5, which rounds to 13 and
  // fails the closeness test. The finite and size tests come before llround, whose result is
  // unspecified for a number that does not fit. Zero passes, since both sides of the last
  // comparison are then 0.
  const double scaled = value * 100;
  if (!std::isfinite(scaled) || std::abs(scaled) > 1e12) return false;
  cents = std::llround(scaled);
  return std::abs(scaled - double(cents)) <= std::abs(double(cents)) * 0x1p-36;
}

// The time of day as the header stores it: days since 30 December 1899, fraction = time of day.
double HeaderTime() {
  // The clock is read once, so date and time of day belong together even at midnight. 18:00 adds
  // 64800000 / 86400000 = 0.75 to the day number.
  const QDateTime now = QDateTime::currentDateTime();
  return double(QDate(1899, 12, 30).daysTo(now.date())) +
         double(now.time().msecsSinceStartOfDay()) / 86400000.0;
}

}  // namespace

// ---- The record

TWKChainSums ChainSums(TVAccess& chain, uint32_t first, int quantityIndex) {
  // The walker and the field reads share chain's buffer: Next brings in a record, and Trimmed and
  // PositionLineTotals then read that same record.
  TWKChainSums sums;
  projects::VAccessChainSource source(chain);
  projects::ChainWalker walker(source, first);
  while (walker.Next()) {
    const char kind = walker.Current().head.HasKind() ? walker.Current().head.kz : ' ';
    const QString kennung = Trimmed(chain, "KENNUNG");
    // "Z" leaves a record out for kind P alone; an X record with "Z" still adds its line. A record
    // without a kind was given a blank above and is skipped here.
    if ((kind != 'P' && kind != 'X') || kennung == u"T" || (kind == 'P' && kennung == u"Z"))
      continue;
    const TWKLineTotals line = PositionLineTotals(chain, quantityIndex);
    for (size_t l = 0; l < 3; ++l) {
      sums.totals[l] += line.totals[l];
      sums.reducedTotals[l] += line.reducedTotals[l];
    }
  }
  // The lines are already rounded, so this only removes what binary addition leaves behind, as in
  // 0.1 + 0.2 = 0.30000000000000004.
  for (size_t l = 0; l < 3; ++l) {
    sums.totals[l] = TControllKeys::Round2(sums.totals[l]);
    sums.reducedTotals[l] = TControllKeys::Round2(sums.reducedTotals[l]);
  }
  return sums;
}

bool PositionCounts(const TVAccess& table) {
  return Counts(int(controll::NumberOf(table, "STATDR"))) && table.FieldText("NACHTRAG") == "False";
}

TWKLineTotals PositionLineTotals(const TVAccess& table, int quantityIndex) {
  // Checked before the record is looked at, so a wrong index raises for a position that does not
  // count as well.
  if (quantityIndex < 0 || quantityIndex > 40)
    throw std::invalid_argument("quantity index " + std::to_string(quantityIndex) +
                                " is not 0 to 40");
  TWKLineTotals line;
  if (!PositionCounts(table)) return line;

  QString unit = QString::fromStdString(table.FieldText("EM"));
  if (unit.isEmpty()) unit = QStringLiteral(" ");
  // The field name has two digits: index 0 reads MENGE01, 8 reads MENGE09, 9 reads MENGE10 and 40
  // reads MENGE41.
  const int n = quantityIndex + 1;
  const std::string field = (n < 10 ? "MENGE0" : "MENGE") + std::to_string(n);
  const double quantity =
      TControllKeys::RoundQuantity(controll::FormattedNumberOf(table, field, "0.000"), unit);
  const bool percent = PercentUnit(unit);
  // A line fills one of the two groups and leaves the other at 0. SumRange relies on this when it
  // adds both to get the value of a record.
  const bool reduced = Trimmed(table, "MWST") == QLatin1String("3");
  for (int level = 1; level <= 3; ++level) {
    const double price =
        TControllKeys::Round2(controll::NumberOf(table, "PREIS" + std::to_string(level)));
    // Each step works on the rounded result of the step before. A price of 150.00 with quantity 3
    // gives 450.00; with a "%" unit the line becomes 4.50.
    double total = TControllKeys::Round2(price * quantity);
    if (percent) total = TControllKeys::Round2(total * 0.01);
    (reduced ? line.reducedTotals : line.totals)[size_t(level - 1)] = total;
  }
  line.percent = percent;
  return line;
}

void TWKLayoutRecord::SetTotals(const TWKLineTotals& line) {
  totals = line.totals;
  reducedTotals = line.reducedTotals;
  percent = line.percent ? 1 : 0;
}

// The fields are packed without gaps, so numbers may start at odd offsets, such as top at 33. The
// helpers copy bytes and need no alignment; a cast to a number pointer would.
void TWKLayoutRecord::ToBytes(uint8_t* out) const {
  std::memset(out, 0, kSize);
  out[kPageKind] = pageKind;
  out[kBandType] = bandType;
  qToLittleEndian(page, out + kPage);
  qToLittleEndian(chainPosition, out + kChainPosition);
  PutShortString(out + kLosNr, losNr, 2);
  PutShortString(out + kTitelNr, titelNr, 10);
  PutShortString(out + kPosNr, posNr, 10);
  qToLittleEndian(top, out + kTop);
  qToLittleEndian(height, out + kHeight);
  for (size_t i = 0; i < 3; ++i) {
    PutDouble(out + kTotals + 8 * i, totals[i]);
    PutDouble(out + kReducedTotals + 8 * i, reducedTotals[i]);
  }
  out[kPercent] = percent;
  qToLittleEndian(pieceOffset, out + kPieceOffset);
}

// Reads the fields back from the offsets ToBytes uses; the two have to change together. A text cut
// on storing comes back short: a losNr of "ABC" returns as "AB", and the record no longer equals
// the one that was appended.
TWKLayoutRecord TWKLayoutRecord::FromBytes(const uint8_t* in) {
  TWKLayoutRecord r;
  r.pageKind = in[kPageKind];
  r.bandType = in[kBandType];
  r.page = qFromLittleEndian<uint16_t>(in + kPage);
  r.chainPosition = qFromLittleEndian<int32_t>(in + kChainPosition);
  r.losNr = GetShortString(in + kLosNr, 2);
  r.titelNr = GetShortString(in + kTitelNr, 10);
  r.posNr = GetShortString(in + kPosNr, 10);
  r.top = qFromLittleEndian<int32_t>(in + kTop);
  r.height = qFromLittleEndian<int32_t>(in + kHeight);
  for (size_t i = 0; i < 3; ++i) {
    r.totals[i] = GetDouble(in + kTotals + 8 * i);
    r.reducedTotals[i] = GetDouble(in + kReducedTotals + 8 * i);
  }
  r.percent = in[kPercent];
  r.pieceOffset = qFromLittleEndian<int32_t>(in + kPieceOffset);
  return r;
}

// ---- The controller

TWKStreamController::TWKStreamController()
    : stream_(std::make_unique<TWKStream>(kStreamLimit)), pageIndex_(1, 0) {}

// Defined here because the header only declares TWKStream, and unique_ptr needs the complete type
// to delete it.
TWKStreamController::~TWKStreamController() = default;

// Stream, indexes and sums are replaced under one lock, so a locked reader meets either the old
// run or the empty new one. The running flag is left as it is; SetRunning is a separate call.
void TWKStreamController::NewStream() {
  std::lock_guard guard(lock_);
  stream_.reset();  // deletes a spill file before the next one is made
  stream_ = std::make_unique<TWKStream>(kStreamLimit);
  count_.store(0);
  lastPage_.store(0);
  pageCount_.store(0);
  // Entry 0 stands for no page, so that page p can be found at index p.
  pageIndex_.assign(1, 0);
  firstOfChain_.clear();
  centTotals_ = {};
  centReducedTotals_ = {};
  notInCents_ = 0;
  error_.clear();
}

bool TWKStreamController::WriteHeader() {
  std::lock_guard guard(lock_);
  return WriteHeaderLocked();
}

// The caller holds the lock. AddRecord calls it while the count is still 0, so the header shows
// the real count only after a later WriteHeader. A count of 70000 is stored as low word 4464 and
// second word 1.
bool TWKStreamController::WriteHeaderLocked() {
  uint8_t header[kHeaderSize];
  qToLittleEndian(uint32_t(count_.load()), header);
  PutDouble(header + 4, HeaderTime());
  // Taken before the write: in an empty stream it is 0 and the header itself moves the end to 12,
  // hence the maximum below.
  const qint64 end = stream_->Size();
  const bool ok = stream_->Seek(0) == 0 && stream_->Write(header, kHeaderSize) == kHeaderSize;
  if (!ok) error_ = stream_->ErrorString();
  // Appends and sequential readers expect the end.
  stream_->Seek(std::max<qint64>(end, kHeaderSize));
  return ok;
}

bool TWKStreamController::AddRecord(const TWKLayoutRecord& record) {
  std::lock_guard guard(lock_);
  const int32_t n = count_.load() + 1;
  // If the header or the first element fails, the count stays 0 and the next call writes the
  // header again.
  if (n == 1 && !WriteHeaderLocked()) return false;
  // Record 1 starts at 12 and record 3 at 12 + 2 * 106 = 224. The offset comes from the count and
  // not from the end of the stream, so bytes left by a failed append are overwritten by the next
  // one.
  const qint64 start = OffsetOf(n);
  uint8_t element[kElementSize];
  qToLittleEndian(n, element);
  qToLittleEndian(int32_t(start + kElementSize), element + 4);
  record.ToBytes(element + 8);
  qToLittleEndian(int32_t(start), element + 8 + TWKLayoutRecord::kSize);
  if (stream_->Seek(start) != start || stream_->Write(element, kElementSize) != kElementSize) {
    error_ = stream_->ErrorString();
    return false;
  }
  // Indexes before the count, so that a reader polling the count finds the record indexed.
  const int page = record.page;
  // Looks at the index only when the page changes, so the further records of a page cost nothing.
  // A record of page 0 leaves index, last page and page count alone.
  if (page != 0 && page != lastPage_.load()) {
    // Pages that were jumped over get 0: going from page 2 to page 5 leaves 3 and 4 without a
    // first record.
    if (size_t(page) >= pageIndex_.size()) pageIndex_.resize(size_t(page) + 1, 0);
    // A page met again later keeps the number of its first run.
    if (pageIndex_[size_t(page)] == 0) pageIndex_[size_t(page)] = n;
    lastPage_.store(page);
    if (page > pageCount_.load()) pageCount_.store(page);
  }
  // emplace keeps an existing entry, so a later record with the same chain position does not
  // displace the first, which is the one UpdatePositionRecord rewrites.
  if (record.chainPosition != 0) firstOfChain_.emplace(record.chainPosition, n);
  CountInSums(record, 1);
  count_.store(n);
  return true;
}

// The caller holds the lock. Failure shows as an empty record, recognisable by page 0. The number
// stored in the element must match n, so bytes that are not this record are not handed out as
// such.
TWKLayoutRecord TWKStreamController::ReadLocked(int32_t n) const {
  if (n < 1 || n > count_.load()) return {};
  const qint64 start = OffsetOf(n);
  uint8_t element[kElementSize];
  if (stream_->Seek(start) != start || stream_->Read(element, kElementSize) != kElementSize ||
      qFromLittleEndian<int32_t>(element) != n)
    return {};
  return TWKLayoutRecord::FromBytes(element + 8);
}

TWKLayoutRecord TWKStreamController::ReadRecord(int32_t n) const {
  std::lock_guard guard(lock_);
  return ReadLocked(n);
}

TWKLayoutRecord TWKStreamController::ReadLastRecord() const {
  std::lock_guard guard(lock_);
  return ReadLocked(count_.load());
}

int32_t TWKStreamController::FirstRecordOfPage(int page) const {
  std::lock_guard guard(lock_);
  return page >= 1 && size_t(page) < pageIndex_.size() ? pageIndex_[size_t(page)] : 0;
}

// Index and record are read under one lock. With FirstRecordOfPage followed by ReadRecord, a new
// run could start in between. An entry of 0 ends in ReadLocked, which answers it with an empty
// record.
TWKLayoutRecord TWKStreamController::ReadFirstRecordOfPage(int page) const {
  std::lock_guard guard(lock_);
  if (page < 1 || size_t(page) >= pageIndex_.size()) return {};
  return ReadLocked(pageIndex_[size_t(page)]);
}

// visit runs while the lock is held, so it must not call a method that takes the lock; that would
// deadlock. 1100 records are read as blocks of 512, 512 and 76.
template <typename Visit>
void TWKStreamController::ForEachRecord(Visit&& visit) const {
  std::lock_guard guard(lock_);
  const int32_t count = count_.load();
  std::vector<uint8_t> block;
  for (int32_t first = 1; first <= count; first += kBlock) {
    const int32_t n = std::min(kBlock, count - first + 1);
    block.resize(size_t(n) * kElementSize);
    const qint64 start = OffsetOf(first);
    if (stream_->Seek(start) != start ||
        stream_->Read(block.data(), qint64(block.size())) != qint64(block.size()))
      return;
    for (int32_t i = 0; i < n; ++i) {
      if (!visit(TWKLayoutRecord::FromBytes(block.data() + size_t(i) * kElementSize + 8))) return;
    }
  }
}

// The caller holds the lock. Taking a record away works only with the same values that were added,
// as it must go down the same path, sums or notInCents_.
void TWKStreamController::CountInSums(const TWKLayoutRecord& record, int sign) {
  if (record.bandType != btPosition) return;
  // All six amounts are converted before the first is added, so a record counts completely or not
  // at all.
  std::array<int64_t, 3> totals{}, reduced{};
  for (size_t i = 0; i < 3; ++i) {
    if (!ToCents(record.totals[i], totals[i]) || !ToCents(record.reducedTotals[i], reduced[i])) {
      notInCents_ += sign;
      return;
    }
  }
  for (size_t i = 0; i < 3; ++i) {
    centTotals_[i] += sign * totals[i];
    centReducedTotals_[i] += sign * reduced[i];
  }
}

// The lock is given up before the slow path, because ForEachRecord takes it itself. On the fast
// path 123456 cents answer as 1234.56.
double TWKStreamController::Sum(int level, bool reduced) const {
  if (level < 1 || level > 3) return 0;
  const size_t l = size_t(level - 1);
  {
    std::lock_guard guard(lock_);
    if (notInCents_ == 0)
      return TControllKeys::Round2(double(reduced ? centReducedTotals_[l] : centTotals_[l]) / 100);
  }
  double sum = 0;
  ForEachRecord([&](const TWKLayoutRecord& r) {
    if (r.bandType == btPosition) sum += (reduced ? r.reducedTotals : r.totals)[l];
    return true;
  });
  return TControllKeys::Round2(sum);
}

double TWKStreamController::SumTotals(int level) const {
  return Sum(level, false);
}

double TWKStreamController::SumReducedTotals(int level) const {
  return Sum(level, true);
}

bool TWKStreamController::UpdatePositionRecord(TVAccess& table, int level, int quantityIndex) {
  Q_UNUSED(level);
  // From the table first: it belongs to the calling thread, not to the lock.
  const TWKLineTotals line = PositionLineTotals(table, quantityIndex);
  const QString losNr = QString::fromStdString(table.FieldText("LOSNR"));
  const QString titelNr = QString::fromStdString(table.FieldText("TITELNR"));
  const QString posNr = QString::fromStdString(table.FieldText("POSNR"));
  const int32_t chainPosition = int32_t(table.Position());

  // Found, read and written under one lock: a new run cannot slip in between.
  std::lock_guard guard(lock_);
  // Position 0 marks bands without a chain record and is not looked up.
  const auto found = chainPosition != 0 ? firstOfChain_.find(chainPosition) : firstOfChain_.end();
  if (found == firstOfChain_.end()) return false;
  const int32_t n = found->second;
  TWKLayoutRecord record = ReadLocked(n);
  if (record.page == 0) return false;
  const TWKLayoutRecord before = record;
  record.SetTotals(line);
  record.losNr = losNr;
  record.titelNr = titelNr;
  record.posNr = posNr;
  uint8_t bytes[TWKLayoutRecord::kSize];
  record.ToBytes(bytes);
  // Skips the record number and the end offset, which stay valid because the element keeps its
  // place and size.
  const qint64 at = OffsetOf(n) + 8;
  const bool ok = stream_->Seek(at) == at && stream_->Write(bytes, sizeof bytes) == sizeof bytes;
  // A write that failed may have left part of it: the sums take what the stream now holds.
  CountInSums(before, -1);
  // Should reading back fail too, ReadLocked returns band type 0, which is no position and adds
  // nothing to the sums.
  CountInSums(ok ? record : ReadLocked(n), 1);
  stream_->Seek(0, TWKStream::Origin::End);
  return ok;
}

// Mind the order of the arguments: lots come as from and to, but positions and titles as to and
// from. All are strings, so the compiler does not notice a swap.
std::array<double, 3> TWKStreamController::SumRange(const QString& fromLot, const QString& toLot,
                                                    const QString& filter, const QString& ownPosNr,
                                                    const QString& toPos, const QString& fromPos,
                                                    const QString& toTitle,
                                                    const QString& fromTitle,
                                                    const TWKChainBase& chain) const {
  std::array<double, 3> sums{};
  const QChar basis = filter.isEmpty() ? QLatin1Char(' ') : filter.front();
  if (basis == u' ' || basis == u'@') {
    bool started = false;
    ForEachRecord([&](const TWKLayoutRecord& r) {
      if (r.bandType != btPosition) return true;
      const QString posNr = r.posNr.trimmed();
      // Tested before the range limits, so the percentage position itself neither opens nor closes
      // the range.
      if (posNr == ownPosNr && r.percent) return true;
      const QString losNr = r.losNr.trimmed();
      const QString titelNr = r.titelNr.trimmed();
      // The start is tested before adding and the end after it, so a range whose "from" equals its
      // "to" sums exactly that position.
      if (losNr == fromLot && titelNr == fromTitle && posNr == fromPos) started = true;
      if (started) {
        for (size_t i = 0; i < 3; ++i)
          sums[i] += TControllKeys::Round2(r.totals[i] + r.reducedTotals[i]);
      }
      // The range ends with its "to" position, also one met before its start.
      return !(losNr == toLot && titelNr == toTitle && posNr == toPos);
    });
    for (double& sum : sums) sum = TControllKeys::Round2(sum);
    return sums;
  }
  if (!QStringLiteral("LMFGS").contains(basis) || chain.view == nullptr) return sums;
  calc::PercentRange range;
  range.vpLosNr = fromLot.trimmed();
  range.vpTitelNr = fromTitle.trimmed();
  range.vpPosNr = fromPos.trimmed();
  range.bpLosNr = toLot.trimmed();
  range.bpTitelNr = toTitle.trimmed();
  range.bpPosNr = toPos.trimmed();
  range.kind = basis;
  for (int level = 1; level <= 3; ++level) {
    calc::VAccessChainCursor cursor(*chain.view, chain.first, chain.own, level);
    sums[size_t(level - 1)] = calc::PercentBase(cursor, range, chain.partial);
  }
  return sums;
}

int16_t TWKStreamController::RecalcPercentPositions(TVAccess& table, int quantityIndex,
                                                    uint32_t firstChainPosition,
                                                    const calc::PartialInvoice* partial) {
  // The positions to price, taken first: the pass reads the chain, never under the lock.
  std::vector<uint32_t> positions;
  // Only the position numbers are collected here, since SumRange and UpdatePositionRecord take the
  // lock that this pass holds.
  ForEachRecord([&](const TWKLayoutRecord& r) {
    if (r.bandType == btPosition && r.percent && r.chainPosition > 0)
      positions.push_back(uint32_t(r.chainPosition));
    return true;
  });
  // Goes in stream order and finishes chain record and stream record before the next position, so
  // a range that includes an earlier percentage position already sums its new price.
  for (const uint32_t at : positions) {
    table.SetPosition(at);
    if (const int16_t status = table.GetDirect(); status != 0) return status;
    // The flag dates from the layout; the unit in the chain record may have changed since.
    if (!PercentUnit(QString::fromStdString(table.FieldText("EM")))) continue;
    const calc::PercentRange range = calc::PercentRange::Read(table);
    const QString posNr = Trimmed(table, "POSNR");
    const TWKChainBase chain{&table, firstChainPosition, at, partial};
    const std::array<double, 3> sums =
        SumRange(range.vpLosNr, range.bpLosNr, QString(range.kind), posNr, range.bpPosNr,
                 range.vpPosNr, range.bpTitelNr, range.vpTitelNr, chain);
    // Read again: the walk over the chain used the same buffer.
    table.SetPosition(at);
    if (const int16_t status = table.GetDirect(); status != 0) return status;
    for (int level = 1; level <= 3; ++level)
      table.SetFieldValue("PREIS" + std::to_string(level), sums[size_t(level - 1)]);
    if (const int16_t status = table.Update(); status != 0) return status;
    UpdatePositionRecord(table, 1, quantityIndex);
  }
  return 0;
}

bool TWKStreamController::InMemory() const {
  std::lock_guard guard(lock_);
  return stream_->InMemory();
}

QString TWKStreamController::SpillFileName() const {
  std::lock_guard guard(lock_);
  return stream_->SpillFileName();
}

// Copied under the lock, because the worker may be assigning the text at that moment.
QString TWKStreamController::ErrorString() const {
  std::lock_guard guard(lock_);
  return error_;
}

}  // namespace editor
