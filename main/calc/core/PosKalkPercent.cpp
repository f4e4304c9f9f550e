// TPos_Kalk::CalcPercentPosition: the price of a percentage position is the base of its range
// (PercentBase.h), each counting record priced afresh on the level.
//
// The chain is walked in a second view of the chain file, so the caller's view keeps its record
// and its changes not yet posted; only PREIS<L> is set in its buffer. The walked records are
// priced in the second view's buffer and never stored, with their own engine state, so the
// engine's record and results stay those of the caller's last call.
#include <stdexcept>
#include <string>

#include "FieldNumbers.h"
#include "VAccess.h"
#include "calc/core/KalkFields.h"
#include "calc/core/MaterialPrices.h"
#include "calc/core/PercentBase.h"
#include "calc/core/PosKalk.h"

namespace {

// A chain record priced on the level when the base first asks for its price.
class PricedChainCursor : public calc::VAccessChainCursor {
 public:
  PricedChainCursor(TVAccess& view, uint32_t first, uint32_t own, int level,
                    const calc::KalkFields& fkt)
      : VAccessChainCursor(view, first, own, level), fkt_(fkt), fields_(view) {}

  bool Next() override {
    priced_ = false;
    return VAccessChainCursor::Next();
  }
  double Price() override {
    Priced();
    return state_.ErgPreis;
  }
  double Total() override {
    Priced();
    return state_.ErgGesamt;
  }
  double Netto(int k) override {
    Priced();
    return VAccessChainCursor::Netto(k);
  }
  double Factor(int k) override {
    Priced();
    return VAccessChainCursor::Factor(k);
  }

 private:
  void Priced() {
    if (priced_) return;
    calc::CalcPosTotal(state_, fkt_, fields_, Level());
    priced_ = true;
  }

  const calc::KalkFields& fkt_;
  calc::ViewFields fields_;
  calc::KalkState state_;
  bool priced_ = false;
};

}  // namespace

void TPos_Kalk::CalcPercentPosition(TVAccess& fkt, TVAccess& pos, int level, bool partialInvoice) {
  if (level < 1 || level > 3)
    throw std::invalid_argument("CalcPercentPosition: calculation level " + std::to_string(level) +
                                " is not 1 to 3");
  const calc::PercentRange range = calc::PercentRange::Read(pos);
  if (!range.HasRange()) return;

  calc::PartialInvoice partial;
  if (partialInvoice) {
    partial.number = int(controll::NumberOf(fkt, "TRECHNR"));
    partial.cumulative = fkt.FieldText("VOB_RECHN") == "True" && !settings_.TR_Mengen;
  }
  const auto first = uint32_t(controll::NumberOf(fkt, "ERSTEPOS"));

  TVAccess chain(pos.Name() + "_Prozent");
  chain.SetTableName(pos.TableName());
  chain.SetDdfPath(pos.DdfPath());
  chain.SetLocation(pos.Location());
  chain.SetRefreshLocations(pos.RefreshLocations());
  chain.SetRequireOpen(true);
  chain.Converter() = pos.Converter();
  if (const int16_t status = chain.Open(); status != 0)
    throw ERecordReadError(chain.Name(), status);

  const calc::ViewFields project(fkt);
  PricedChainCursor cursor(chain, first, pos.Position(), level, project);
  const double base = calc::PercentBase(cursor, range, partialInvoice ? &partial : nullptr);
  chain.Close();

  calc::ViewFields(pos).SetNumber(("PREIS" + std::to_string(level)).c_str(), base);
}
