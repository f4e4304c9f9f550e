// The base of a percentage position: the sum of the values of a range of positions of the same
// project chain, from the position its VP_ fields name to the one its BP_ fields name, both
// included. One rule for every caller: the calculation walks the chain file and prices each
// record first, a caller over rows in memory or a print run hands its own records in through a
// ChainCursor.
//
// What counts: records of kind "P" with `StatDr` 0, 2, 4, 5 or 6 that are no supplement
// (`Nachtrag` not "True"); the percentage position itself never, also inside its own range. The
// range opens at the first record whose trimmed lot, title and position numbers equal the VP_
// fields and closes after one that equals the BP_ fields; an end met before the start does not
// close it, so a range without an end runs to the end of the chain, one without a start is
// empty.
//
// The value of a counting record by the kind of base (`VON_BIS_ART`):
// - blank or "@": its total; with a partial invoice Round2(price x partial quantity);
// - "L", "M", "F", "G", "S" (cost kinds 1..5): Round2(Round2(NETTO<k><L> x FAKTOR<k><L>) x q),
//   q the quantity `Menge01`, or the partial quantity with a partial invoice;
// - any other letter: 0.
// A nested percentage position (unit beginning with "%") counts its total for every letter but
// the unknown ones.
#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

class TVAccess;

namespace calc {

// The quantities of a position.
class PositionQuantities {
 public:
  virtual ~PositionQuantities() = default;
  // `EM` as stored; empty counts as one blank.
  virtual QString Unit() const = 0;
  // `Menge01` ... `Menge41` for n = 1..41.
  virtual double Menge(int n) const = 0;
};

// The quantity partial invoice n bills of a position. Cumulative and the unit not "%": Menge02 +
// ... + Menge<n> (0 for n below 2); otherwise Menge<n>, which for n = 1 is Menge01. Numbers
// beyond the stored quantities give 0 (cumulative: the sum stops at Menge41).
double PartialQuantity(const PositionQuantities& position, int n, bool cumulative);

// The records of one project chain in chain order, from its first record through `Naechst`.
// The fields of the record handed out last are read on demand; the priced ones (Price, Total,
// Netto, Factor) only for records that count, so that a cursor may price a record lazily.
class ChainCursor : public PositionQuantities {
 public:
  // Steps to the next record (the first one on the first call); false at the end of the chain.
  virtual bool Next() = 0;
  // `KZ`, the kind letter of the record.
  virtual char Kind() const = 0;
  // `LosNr`, `TitelNr`, `PosNr`, trimmed.
  virtual QString LosNr() const = 0;
  virtual QString TitelNr() const = 0;
  virtual QString PosNr() const = 0;
  // The record is the percentage position whose base is computed.
  virtual bool IsOwn() const = 0;
  virtual int StatDr() const = 0;
  // `Nachtrag` is "True".
  virtual bool Nachtrag() const = 0;
  // Unit price and total of the level.
  virtual double Price() = 0;
  virtual double Total() = 0;
  // NETTO<k><L> and FAKTOR<k><L> of cost kind k = 1..5.
  virtual double Netto(int k) = 0;
  virtual double Factor(int k) = 0;
};

// The range and kind of base of a percentage position, trimmed.
struct PercentRange {
  QString vpLosNr, vpTitelNr, vpPosNr;
  QString bpLosNr, bpTitelNr, bpPosNr;
  QChar kind = QLatin1Char(' ');  // `VON_BIS_ART`; blank when empty

  // The fields of the position record in view's buffer.
  static PercentRange Read(const TVAccess& view);
  // Both position numbers are given; without them a position has no range.
  bool HasRange() const { return !vpPosNr.isEmpty() && !bpPosNr.isEmpty(); }
};

// How a partial invoice values the positions: which invoice, and whether it bills the sum of
// the partial quantities so far.
struct PartialInvoice {
  int number = 1;  // the project's `TRechNr`
  bool cumulative = false;
};

// The base of the range over the chain, rounded to 2 decimals; without partial, the positions'
// own quantities.
double PercentBase(ChainCursor& chain, const PercentRange& range,
                   const PartialInvoice* partial = nullptr);

// A cursor over a record view of the chain file: each Next() reads the next record directly into
// the view's buffer (SetPosition, GetDirect) and the fields are read there, as stored: the price
// PREIS<L>, the costs and factors of the level, the total `GESAMT`. A read that fails ends the
// chain (Status() then tells the engine's status), and so does a `Naechst` that leads back to a
// record already handed out.
class VAccessChainCursor : public ChainCursor {
 public:
  // A walk from first (0: no records) on level 1..3 (else std::invalid_argument); own is the
  // physical position of the percentage position (0: none in the file).
  VAccessChainCursor(TVAccess& view, uint32_t first, uint32_t own, int level);

  bool Next() override;
  char Kind() const override;
  QString LosNr() const override;
  QString TitelNr() const override;
  QString PosNr() const override;
  bool IsOwn() const override { return current_ != 0 && current_ == own_; }
  int StatDr() const override;
  bool Nachtrag() const override;
  QString Unit() const override;
  double Menge(int n) const override;
  double Price() override;
  double Total() override;
  double Netto(int k) override;
  double Factor(int k) override;

  // The position of the record handed out last (0 before the first).
  uint32_t Position() const { return current_; }
  // The status of the read that ended the walk, else 0.
  int16_t Status() const { return status_; }
  TVAccess& View() const { return view_; }
  int Level() const { return level_; }

 private:
  double Number(int index) const;
  QString Trimmed(int index) const;

  TVAccess& view_;
  uint32_t next_;
  uint32_t own_;
  int level_;
  uint32_t current_ = 0;
  int16_t status_ = 0;
  std::unordered_set<uint32_t> passed_;
  // Field indexes of the view, looked up once.
  int kz_, naechst_, losNr_, titelNr_, posNr_, statDr_, nachtrag_, em_, preis_, gesamt_;
  int netto_[5], faktor_[5];
  std::vector<int> menge_;          // Menge01 ... Menge41
  std::vector<std::string> names_;  // by index, for the errors
};

}  // namespace calc
