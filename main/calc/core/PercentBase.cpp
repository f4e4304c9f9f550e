/*
 * Adds up the values of the positions inside a range of a project chain, which gives a percentage
 * position its base. PercentBase drives the walk through the abstract cursor, opens and closes the
 * range by comparing keys, and lets Counts filter and Value price the records in between.
 * VAccessChainCursor is the cursor over a file: it looks up its field indexes once and then
 * follows the link field from record to record. Its getters read the view's current buffer, so
 * they describe the record of the latest successful Next() and need one to have happened.
 */
#include "calc/core/PercentBase.h"

#include <stdexcept>
#include <string>

#include "ControllKeys.h"
#include "FieldNumbers.h"
#include "VAccess.h"
#include "projectdata/core/FieldReads.h"

namespace calc {

namespace {

constexpr int kQuantities = 41;

bool IsPercentUnit(const QString& unit) {
  return unit.startsWith(QLatin1Char('%'));
}

bool Counts(ChainCursor& chain) {
  // Skipping the percentage position itself keeps its own result out of its base when it lies
  // inside its own range.
  if (chain.IsOwn() || chain.Kind() != 'P' || chain.Nachtrag()) return false;
  // CalcPosTotal also prices statuses 3, 7, 8 and 9; such positions can have a total and still add
  // nothing here.
  switch (chain.StatDr()) {
    case 0:
    case 2:
    case 4:
    case 5:
    case 6:
      return true;
    default:
      return false;
  }
}

// The cost kind 1..5 of a kind of base letter; 0 for the whole price, -1 for an unknown letter.
int CostKind(QChar kind) {
  switch (kind.unicode()) {
    case ' ':
    case '@':
      return 0;
    case 'L':
      return 1;
    case 'M':
      return 2;
    case 'F':
      return 3;
    case 'G':
      return 4;
    case 'S':
      return 5;
    default:
      return -1;
  }
}

double Value(ChainCursor& chain, int costKind, const PartialInvoice* partial) {
  // A nested percentage position has no quantity of its own to bill: its total is its share.
  if (IsPercentUnit(chain.Unit())) return chain.Total();
  const double q =
      partial ? PartialQuantity(chain, partial->number, partial->cumulative) : chain.Menge(1);
  // The stored total belongs to the position's own quantity, so a partial invoice has to start
  // again from the unit price.
  if (costKind == 0) return partial ? TControllKeys::Round2(chain.Price() * q) : chain.Total();
  // The share is rounded per unit before the quantity is applied: cost 10.004 x factor 1.15 gives
  // 11.50, and 3 units give 34.50, where rounding only at the end would give 34.51.
  const double share = TControllKeys::Round2(chain.Netto(costKind) * chain.Factor(costKind));
  return TControllKeys::Round2(share * q);
}

using projects::fields::Trimmed;

// The index of a field of the view; the view's current field stays.
int IndexOf(TVAccess& view, const std::string& name, std::vector<std::string>& names) {
  const int before = view.FieldIndex();
  view.SetFieldName(name);
  const int index = view.FieldIndex();
  if (before >= 0 && before < view.FieldCount()) view.SetFieldIndex(before);
  // The list is addressed by the view's field index, so it can have empty entries for fields this
  // cursor never looks up.
  if (size_t(index) >= names.size()) names.resize(size_t(index) + 1);
  names[size_t(index)] = name;
  return index;
}

std::string TwoDigits(int n) {
  return n < 10 ? "0" + std::to_string(n) : std::to_string(n);
}

}  // namespace

double PartialQuantity(const PositionQuantities& position, int n, bool cumulative) {
  // A cumulative invoice 4 adds quantities 2, 3 and 4. Percentage units are left out of the
  // summing and fall through to the single quantity below.
  if (cumulative && !IsPercentUnit(position.Unit())) {
    double sum = 0;
    for (int i = 2; i <= n && i <= kQuantities; ++i) sum += position.Menge(i);
    return sum;
  }
  return n >= 1 && n <= kQuantities ? position.Menge(n) : 0;
}

PercentRange PercentRange::Read(const TVAccess& view) {
  PercentRange range;
  range.vpLosNr = Trimmed(view, "VP_LOSNR");
  range.vpTitelNr = Trimmed(view, "VP_TITELNR");
  range.vpPosNr = Trimmed(view, "VP_POSNR");
  range.bpLosNr = Trimmed(view, "BP_LOSNR");
  range.bpTitelNr = Trimmed(view, "BP_TITELNR");
  range.bpPosNr = Trimmed(view, "BP_POSNR");
  const QString kind = QString::fromStdString(view.FieldText("VON_BIS_ART"));
  // A NUL character is treated like an empty field; otherwise CostKind would reject it as an
  // unknown letter and the base would be 0.
  range.kind = kind.isEmpty() || kind.front() == QChar(0) ? QLatin1Char(' ') : kind.front();
  return range;
}

// Consumes the cursor, so each calculation needs a fresh one. HasRange() is not tested here: an
// empty start number would match a record whose position number is empty.
double PercentBase(ChainCursor& chain, const PercentRange& range, const PartialInvoice* partial) {
  const int costKind = CostKind(range.kind);
  double sum = 0;
  bool inRange = false;
  while (chain.Next()) {
    const QString posNr = chain.PosNr();
    const bool maybeStart = posNr == range.vpPosNr;
    const bool maybeEnd = posNr == range.bpPosNr;
    // Outside the range, lot and title are read only when the position number already matches one
    // of the ends.
    if (!maybeStart && !maybeEnd && !inRange) continue;
    const QString losNr = chain.LosNr();
    const QString titelNr = chain.TitelNr();
    // Opening comes before adding and closing after it, so both ends count. If start and end name
    // the same record, exactly that one is added. A later record with the start's numbers would
    // open the range again.
    if (maybeStart && losNr == range.vpLosNr && titelNr == range.vpTitelNr) inRange = true;
    if (inRange && costKind >= 0 && Counts(chain)) sum += Value(chain, costKind, partial);
    if (maybeEnd && losNr == range.bpLosNr && titelNr == range.bpTitelNr) inRange = false;
  }
  return TControllKeys::Round2(sum);
}

VAccessChainCursor::VAccessChainCursor(TVAccess& view, uint32_t first, uint32_t own, int level)
    : view_(view), next_(first), own_(own), level_(level) {
  if (level < 1 || level > 3)
    throw std::invalid_argument("calculation level " + std::to_string(level) + " is not 1 to 3");
  const std::string l = std::to_string(level);
  kz_ = IndexOf(view, "KZ", names_);
  naechst_ = IndexOf(view, "NAECHST", names_);
  losNr_ = IndexOf(view, "LOSNR", names_);
  titelNr_ = IndexOf(view, "TITELNR", names_);
  posNr_ = IndexOf(view, "POSNR", names_);
  statDr_ = IndexOf(view, "STATDR", names_);
  nachtrag_ = IndexOf(view, "NACHTRAG", names_);
  em_ = IndexOf(view, "EM", names_);
  preis_ = IndexOf(view, "PREIS" + l, names_);
  gesamt_ = IndexOf(view, "GESAMT", names_);
  for (int k = 0; k < 5; ++k) {
    // Kind comes before level in the name: kind 3 on level 2 reads NETTO32 and FAKTOR32.
    netto_[k] = IndexOf(view, "NETTO" + std::to_string(k + 1) + l, names_);
    faktor_[k] = IndexOf(view, "FAKTOR" + std::to_string(k + 1) + l, names_);
  }
  menge_.reserve(kQuantities);
  for (int n = 1; n <= kQuantities; ++n)
    menge_.push_back(IndexOf(view, "MENGE" + TwoDigits(n), names_));
}

bool VAccessChainCursor::Next() {
  // A link back to a record handed out before would walk in a circle.
  if (next_ == 0 || !passed_.insert(next_).second) {
    next_ = 0;
    return false;
  }
  view_.SetPosition(next_);
  status_ = view_.GetDirect();
  if (status_ != 0) {
    // Clearing the link makes further calls return false without reading again; current_ keeps the
    // last record that was read successfully.
    next_ = 0;
    return false;
  }
  current_ = next_;
  next_ = uint32_t(Number(naechst_));
  return true;
}

double VAccessChainCursor::Number(int index) const {
  // Numeric fields are returned directly; other field types go through the text conversion, which
  // gets the field name along.
  const TFieldValue value = view_.FieldValue(index);
  if (const double* d = std::get_if<double>(&value)) return *d;
  if (const int64_t* i = std::get_if<int64_t>(&value)) return double(*i);
  return controll::NumberOf(view_, value, names_[size_t(index)]);
}

QString VAccessChainCursor::Trimmed(int index) const {
  return QString::fromStdString(view_.FieldText(index)).trimmed();
}

char VAccessChainCursor::Kind() const {
  const std::string kz = view_.FieldText(kz_);
  return kz.empty() ? '\0' : kz.front();
}

QString VAccessChainCursor::LosNr() const {
  return Trimmed(losNr_);
}

QString VAccessChainCursor::TitelNr() const {
  return Trimmed(titelNr_);
}

QString VAccessChainCursor::PosNr() const {
  return Trimmed(posNr_);
}

int VAccessChainCursor::StatDr() const {
  return int(Number(statDr_));
}

bool VAccessChainCursor::Nachtrag() const {
  return view_.FieldText(nachtrag_) == "True";
}

QString VAccessChainCursor::Unit() const {
  const QString unit = QString::fromStdString(view_.FieldText(em_));
  return unit.isEmpty() ? QStringLiteral(" ") : unit;
}

double VAccessChainCursor::Menge(int n) const {
  return n >= 1 && n <= kQuantities ? Number(menge_[size_t(n - 1)]) : 0;
}

double VAccessChainCursor::Price() {
  return Number(preis_);
}

double VAccessChainCursor::Total() {
  return Number(gesamt_);
}

double VAccessChainCursor::Netto(int k) {
  return k >= 1 && k <= 5 ? Number(netto_[k - 1]) : 0;
}

double VAccessChainCursor::Factor(int k) {
  return k >= 1 && k <= 5 ? Number(faktor_[k - 1]) : 0;
}

}  // namespace calc
