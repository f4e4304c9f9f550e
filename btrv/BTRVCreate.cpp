#include "BTRVCreate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <stdexcept>
#include <utility>

#include "BTRVText.h"
#include "btrieve_api.h"

namespace {

namespace ff = btrieve::fileflag;
namespace kf = btrieve::keyflag;
namespace kt = btrieve::keytype;

// A waste that marks "does not fit": never retained, never chosen.
constexpr long double kNoFit = 10000;

struct IndexFigures {
  int keysPerPage = 0;
  long double waste = 0;
  int fitLow = 0, fitHigh = 0;  // key lengths that fill an index page exactly
};

struct Statistics {
  int pageSize = 0;
  int change = 0;  // candidate record size minus the record size
  int d = 0;       // records per data page (keys per page of a key-only file)
  long double dataWaste = 0;
  long double overallWaste = 0;
  std::vector<IndexFigures> index;
};

int RoundUp512(int size) {
  return (size + 511) / 512 * 512;
}

// value * tenths / 10 to the nearest whole number, halves to even.
int RoundTenths(int value, int tenths) {
  const int num = value * tenths;
  int q = num / 10;
  const int r = num % 10;
  if (r > 5 || (r == 5 && (q & 1))) ++q;
  return q;
}

bool IsLongField(TBTRVDataType type) {
  return IsBlobType(type);
}

bool IsVarLengthTail(TBTRVDataType type) {
  return type == TBTRVDataType::btLVAR || type == TBTRVDataType::btNOTE;
}

// The page-size model over a table's definitions: its own copy of the record size, the setting S
// and the statistics record of the last evaluation.
class RecordAnalysis {
 public:
  RecordAnalysis(const TBTRVFields& fields, const TBTRVIndexes& indexes, uint16_t fileFlags,
                 char decimalSeparator)
      : sep_(decimalSeparator) {
    recordSize_ = RecordSizeFromFields(fields);
    for (int i = 0; i < fields.Count(); ++i)
      variable_ = variable_ || IsLongField(fields[i].DataType());
    segments_ = indexes.NumberOfSegments();
    for (int i = 0; i < indexes.Count(); ++i) {
      const TBTRVIndex& index = indexes[i];
      int length = 0;
      for (int s = 0; s < index.Segments().Count(); ++s) {
        if (const TBTRVField* f = fields.FindField(index.Segments()[s].Field()))
          length += f->Size();
      }
      const TBTIIndexFlags flags = index.IndexFlags();
      const bool dupPointer = flags.Contains(TBTIIndexFlag::Duplicates) &&
                              !flags.Contains(TBTIIndexFlag::RepeatDuplicates);
      keyLength_.push_back(length);
      overhead_.push_back(dupPointer ? 12 : 8);
      dupPointers_ += dupPointer ? 1 : 0;
    }
    keyOnlyPossible_ = indexes.Count() == 1 && !variable_ && recordSize_ <= 253;
    keyOnlyFlag_ = (fileFlags & ff::kKeyOnly) != 0;
    keyOnly_ = keyOnlyPossible_ && keyOnlyFlag_;
  }

  TBTRVAnalysis Run() {
    TBTRVAnalysis out;
    std::vector<std::string>& lines = out.Lines;
    S_ = MinimumPageSize();
    lines.push_back("Minimum page size because of number of segments   : " +
                    std::to_string(SegmentMinimum()));
    lines.push_back("Minimum page size because of structure of indexes : " + std::to_string(S_));
    lines.push_back("");
    lines.push_back("Record statistics :");
    lines.push_back("Original record size : " + std::to_string(recordSize_) +
                    (variable_ ? " (variable)" : ""));
    lines.push_back("Number of indexes    : " + std::to_string(keyLength_.size()));
    if (keyOnlyPossible_ && !keyOnlyFlag_) lines.push_back("File should be key-only");
    if (keyOnlyFlag_ && !keyOnlyPossible_) lines.push_back("File cannot be key-only");

    out.Result.PageSize = uint16_t(std::min(Choose(), 0xFFFF));
    out.Result.KeyOnly = keyOnly_;
    Block(lines, st_);

    ReportBestFit(lines, 9, 11);
    lines.push_back("");
    lines.push_back("50% comparison");
    lines.push_back("");
    lines.push_back(TableHead());
    ReportBestFit(lines, 8, 15);
    return out;
  }

 private:
  int IndexCount() const { return int(keyLength_.size()); }

  int SegmentMinimum() const {
    if (segments_ < 9) return 512;
    if (segments_ <= 23) return 1024;
    if (segments_ == 24) return 1536;
    if (segments_ <= 54) return 2048;
    return 4096;
  }

  int MinimumPageSize() const {
    int longest = 8, overheads = 0;
    for (int i = 0; i < IndexCount(); ++i) {
      longest = std::max(longest, keyLength_[size_t(i)]);
      overheads += overhead_[size_t(i)];
    }
    return RoundUp512(std::max(SegmentMinimum(), (longest + overheads) * 8 + 12));
  }

  void ClearStatistics() {
    st_ = Statistics();
    st_.index.resize(keyLength_.size());
  }

  // Exact-fit key lengths at page size s: they depend on s alone, so they are kept per s.
  const std::vector<std::pair<int, int>>& Fits(int s) {
    auto it = fits_.find(s);
    if (it != fits_.end()) return it->second;
    std::vector<std::pair<int, int>> fits;
    for (int i = 0; i < IndexCount(); ++i) {
      const int own = keyLength_[size_t(i)], over = overhead_[size_t(i)];
      int low = 0, high = 0;
      for (int l = own; l >= 0; --l) {
        if ((s - 12) % (l + over) == 0) {
          low = l;
          break;
        }
      }
      for (int l = own; l <= 255; ++l) {
        if ((s - 12) % (l + over) == 0) {
          high = l;
          break;
        }
      }
      fits.emplace_back(low, high);
    }
    return fits_.emplace(s, std::move(fits)).first->second;
  }

  // Index figures, overall waste and the conversion to percent, at the setting S.
  void FinishStatistics() {
    const auto& fits = Fits(S_);
    for (int i = 0; i < IndexCount(); ++i) {
      IndexFigures& x = st_.index[size_t(i)];
      const int entry = (keyOnly_ ? recordSize_ : keyLength_[size_t(i)]) + overhead_[size_t(i)];
      x.keysPerPage = (S_ - 6) / entry;
      x.waste = (long double)((S_ - 12) % entry) / S_;
      x.fitLow = fits[size_t(i)].first;
      x.fitHigh = fits[size_t(i)].second;
    }
    // A notional record count that fills every page of every kind exactly.
    long double n = st_.d;
    for (const IndexFigures& x : st_.index) n *= x.keysPerPage;
    long double pages = 0, wasted = 0;
    if (st_.d > 0) {
      pages += std::trunc(n / st_.d + 0.99L);
      wasted += std::trunc(n / st_.d * S_ * st_.dataWaste + 0.5L);
    }
    for (const IndexFigures& x : st_.index) {
      if (x.keysPerPage <= 0) continue;
      pages += std::trunc(n / x.keysPerPage + 0.99L);
      wasted += std::trunc(n / x.keysPerPage * S_ * x.waste + 0.5L);
    }
    st_.overallWaste = pages > 0 ? wasted / pages / S_ : kNoFit / 100;
    st_.dataWaste *= 100;
    st_.overallWaste *= 100;
    for (IndexFigures& x : st_.index) x.waste *= 100;
  }

  // One page size for a normal file; false when not one record fits (the statistics stay).
  bool Evaluate(int p, int storedLength, long double* score) {
    const int d = std::min((p - 6) / storedLength, 256);
    if (d == 0) {
      *score = kNoFit;
      return false;
    }
    const int leftover = d == 256 ? (p - 6) - d * storedLength : (p - 6) % storedLength;
    st_.pageSize = p;
    st_.d = d;
    st_.dataWaste = (long double)leftover / p;
    FinishStatistics();
    *score = st_.overallWaste;
    return true;
  }

  int ChooseNormal() {
    if (S_ != 4096) S_ = MinimumPageSize();
    const int stored = recordSize_ + 2 + 8 * dupPointers_ + (variable_ ? 4 : 0);
    int winner = 0;
    long double best = 100;
    for (int i = S_ / 512; i <= 8; ++i) {
      long double score;
      Evaluate(512 * i, stored, &score);
      if (score < best) {
        best = score;
        winner = 512 * i;
      }
    }
    if (winner == 0) winner = 512;
    S_ = std::max(winner, S_);
    long double score;
    if (!Evaluate(S_, stored, &score)) {
      // No page of any size holds a record: reported as such, never as a fit.
      st_.pageSize = S_;
      st_.d = 0;
      st_.dataWaste = st_.overallWaste = kNoFit;
    }
    return S_;
  }

  int ChooseKeyOnly() {
    const int entry = recordSize_ + overhead_[0];
    if (entry > 510) {
      st_.dataWaste = st_.overallWaste = kNoFit;
      return S_;
    }
    S_ = std::max(MinimumPageSize(), RoundUp512(entry * 8 + 12));
    auto score = [&](int p) { return (long double)((p - 12) % entry) / p; };
    int winner = 0;
    long double best = 1;
    for (int i = S_ / 512; i <= 8; ++i) {
      const long double s = score(512 * i);
      if (s < best) {
        best = s;
        winner = 512 * i;
      }
    }
    if (winner == 0) {
      winner = S_;
      best = score(S_);
    }
    st_.d = (winner - 12) / entry;
    S_ = std::max(S_, winner);
    st_.pageSize = S_;
    st_.dataWaste = best;
    FinishStatistics();
    return S_;
  }

  int Choose() {
    ClearStatistics();
    return keyOnly_ ? ChooseKeyOnly() : ChooseNormal();
  }

  // Retained statistics per page size 512..4096 and side (0: not above the record size).
  using Retained = std::array<Statistics, 16>;

  Retained BestFit(int f1Tenths, int f2Tenths) {
    Retained kept;
    for (Statistics& r : kept) {
      r.index.resize(keyLength_.size());
      r.overallWaste = kNoFit;
    }
    const int original = recordSize_;
    const int from = RoundTenths(original, f1Tenths), to = RoundTenths(original, f2Tenths);
    for (int candidate = from; candidate <= to; ++candidate) {
      recordSize_ = candidate;
      S_ = 512;
      const int page = Choose();
      if (page < 512 || page > 4096 || page % 512 != 0) continue;
      const int side = candidate <= original ? 0 : 1;
      Statistics& r = kept[size_t((page / 512 - 1) * 2 + side)];
      const int change = candidate - original;
      if (st_.overallWaste < r.overallWaste ||
          (st_.overallWaste == r.overallWaste && std::abs(change) < std::abs(r.change))) {
        r = st_;
        r.change = change;
      }
    }
    recordSize_ = original;
    return kept;
  }

  static const Statistics& BestOfSide(const Retained& kept, int side) {
    const Statistics* best = &kept[size_t(side)];
    for (int p = 1; p < 8; ++p) {
      const Statistics& r = kept[size_t(p * 2 + side)];
      if (r.overallWaste < best->overallWaste) best = &r;
    }
    return *best;
  }

  std::string Percent(long double value) const { return FormatPercent(value, sep_); }

  void Block(std::vector<std::string>& lines, const Statistics& st) const {
    lines.push_back("Optimum page size           : " + std::to_string(st.pageSize));
    if (st.change != 0) {
      lines.push_back("Change in record size       : " + std::to_string(st.change));
    }
    lines.push_back("Overall file waste of space : " + Percent(st.overallWaste) + "%");
    lines.push_back("  Data pages waste          : " + Percent(st.dataWaste) + "%");
    for (int i = 0; i < int(st.index.size()); ++i) {
      const IndexFigures& x = st.index[size_t(i)];
      lines.push_back("  Index " + ZeroPad(i, 2) + " pages waste      : " + Percent(x.waste) +
                      "% " + std::to_string(x.fitLow) + "  " + std::to_string(x.fitHigh));
    }
  }

  std::string TableHead() const {
    std::string head = "Page size dRec   Total   Data";
    for (int i = 0; i < IndexCount(); ++i)
      head += FitText(ZeroPad(i, 2), 7, TBTRVTextAlign::taRight);
    return head;
  }

  std::string Cell(long double waste) const {
    return FitText(Percent(waste) + "%", 7, TBTRVTextAlign::taRight);
  }

  void ReportBestFit(std::vector<std::string>& lines, int f1Tenths, int f2Tenths) {
    const Retained kept = BestFit(f1Tenths, f2Tenths);
    lines.push_back("");
    lines.push_back("Best fit with record size up to " + std::to_string((10 - f1Tenths) * 10) +
                    "% smaller");
    Block(lines, BestOfSide(kept, 0));
    lines.push_back("");
    lines.push_back("Best fit with record size up to " + std::to_string((f2Tenths - 10) * 10) +
                    "% larger");
    Block(lines, BestOfSide(kept, 1));
    lines.push_back("Best fits for each page size");
    lines.push_back("");
    lines.push_back(TableHead());
    for (const Statistics& r : kept) {
      if (r.overallWaste == kNoFit) continue;
      std::string row = FitText(std::to_string(r.pageSize), 10, TBTRVTextAlign::taLeft) +
                        FitText(std::to_string(r.change), 4, TBTRVTextAlign::taRight) + " " +
                        Cell(r.overallWaste) + Cell(r.dataWaste);
      for (const IndexFigures& x : r.index) row += Cell(x.waste);
      lines.push_back(row);
    }
  }

  char sep_;
  int recordSize_ = 0;
  bool variable_ = false;
  int segments_ = 0;
  std::vector<int> keyLength_, overhead_;
  int dupPointers_ = 0;  // indexes with a duplicate pointer in every record
  bool keyOnlyPossible_ = false, keyOnlyFlag_ = false, keyOnly_ = false;
  int S_ = 512;
  Statistics st_;
  std::map<int, std::vector<std::pair<int, int>>> fits_;
};

void PutLE16(std::string& out, size_t at, uint16_t v) {
  out[at] = char(v & 0xFF);
  out[at + 1] = char(v >> 8);
}

std::string SegmentSpec(uint16_t position, uint16_t length, uint16_t flags, uint8_t type,
                        uint8_t nullValue, uint8_t acs) {
  std::string s(size_t(btrieve::kSegmentSpecSize), '\0');
  PutLE16(s, 0, position);
  PutLE16(s, 2, length);
  PutLE16(s, 4, flags);
  s[10] = char(type);
  s[11] = char(nullValue);
  s[15] = char(acs);
  return s;
}

}  // namespace

uint16_t RecordSizeFromFields(const TBTRVFields& fields) {
  int size = 0;
  for (int i = 0; i < fields.Count(); ++i) {
    const TBTRVField& f = fields[i];
    size = std::max(size, f.Offset() + (IsVarLengthTail(f.DataType()) ? 2 : f.Size()));
  }
  return uint16_t(std::min(size, 0xFFFF));
}

TBTRVAnalysis AnalyzeStructure(const TBTRVFields& fields, const TBTRVIndexes& indexes,
                               uint16_t fileFlags, char decimalSeparator) {
  return RecordAnalysis(fields, indexes, fileFlags, decimalSeparator).Run();
}

void ShowAnalysis(const std::string& caption, const std::vector<std::string>& lines) {
  if (BTRVAnalysisDisplayHook) BTRVAnalysisDisplayHook(caption, lines);
}

TAnalyzeRec AnalyzeRecord(const TBTRVFields& fields, const TBTRVIndexes& indexes,
                          uint16_t fileFlags, bool showAnalysis, const std::string& componentName,
                          char decimalSeparator) {
  TBTRVAnalysis analysis = AnalyzeStructure(fields, indexes, fileFlags, decimalSeparator);
  if (showAnalysis) ShowAnalysis("Analisys of table " + componentName, analysis.Lines);
  return analysis.Result;
}

std::string BuildCreateBuffer(const TBTRVFields& fields, const TBTRVIndexes& indexes,
                              const TACS& acs, uint16_t fileFlags, uint16_t recordSize,
                              uint16_t pageSize, bool forcePageSize) {
  bool hasLongField = false;
  for (int i = 0; i < fields.Count(); ++i)
    hasLongField = hasLongField || IsLongField(fields[i].DataType());
  const uint16_t page =
      forcePageSize ? pageSize : AnalyzeStructure(fields, indexes, fileFlags).Result.PageSize;

  std::string buffer(size_t(btrieve::kFileSpecSize), '\0');
  PutLE16(buffer, 0, recordSize);
  PutLE16(buffer, 2, page);
  PutLE16(buffer, 4, uint16_t(indexes.Count()));
  PutLE16(buffer, 10, uint16_t(fileFlags | (hasLongField ? ff::kVarRecs : 0)));

  for (int i = 0; i < indexes.Count(); ++i) {
    const TBTRVIndex& index = indexes[i];
    const int segmentCount = index.Segments().Count();
    for (int s = 0; s < segmentCount; ++s) {
      const TBTRVSegment& segment = index.Segments()[s];
      const TBTRVField* field = fields.FindField(segment.Field());
      if (!field) throw std::runtime_error("Field " + segment.Field() + " doesn't exists");
      const uint16_t flags = segment.Flags().Bits();
      if (field->TrueNull()) {
        // The indicator byte in front of the field is a segment of its own, continued by the field.
        buffer += SegmentSpec(field->Offset(), 1,
                              flags | kf::kSegmented | kf::kDescending | kf::kExtendedType,
                              kt::kNullIndicator, 0, 0);
      }
      uint8_t type = EngineTypeCode(field->DataType());
      // The engine takes an autoincrement value only as a key of its own.
      if (type == kt::kAutoIncrement && segmentCount > 1) type = kt::kInteger;
      buffer += SegmentSpec(uint16_t(field->Offset() + 1), field->Size(), flags, type,
                            segment.NullValue(), index.ACS());
    }
  }
  for (int i = 0; i < acs.Count(); ++i) buffer += acs[i].LoadDefinition();
  return buffer;
}
