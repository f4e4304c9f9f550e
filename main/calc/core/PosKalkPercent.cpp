// TPos_Kalk::CalcPercentPosition: the price of a percentage position is the base of its range
// (PercentBase.h), each counting record priced afresh on the level.
//
// The chain is walked in a second view of the chain file, so the caller's view keeps its record
// and its changes not yet posted; only PREIS<L> is set in its buffer. The walked records are
// priced in the second view's buffer and never stored, with their own engine state, so the
// engine's record and results stay those of the caller's last call.
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "FieldNumbers.h"
#include "VAccess.h"
#include "VAccessText.h"
#include "calc/core/KalkFields.h"
#include "calc/core/MaterialPrices.h"
#include "calc/core/PercentBase.h"
#include "calc/core/PosKalk.h"

namespace {

// The project's fields as ViewFields reads them, each read once: the project does not change
// while the chain is walked, and a chain of thousands of records asks for the same few fields.
class ProjectFields : public calc::KalkFields {
 public:
  explicit ProjectFields(TVAccess& fkt) : fields_(fkt) {}
  QString Text(const char* field) const override {
    if (auto at = texts_.find(field); at != texts_.end()) return at->second;
    return texts_.emplace(field, fields_.Text(field)).first->second;
  }
  double Number(const char* field) const override { return Cached(field, nullptr); }
  double MaskedNumber(const char* field, const char* mask) const override {
    return Cached(field, mask);
  }
  bool IsNull(const char* field) const override { return fields_.IsNull(field); }
  bool TinyFactorCountsOne() const override { return fields_.TinyFactorCountsOne(); }
  void SetText(const char* field, const QString& text) override {
    numbers_.clear();
    texts_.clear();
    fields_.SetText(field, text);
  }
  void SetNumber(const char* field, double value) override {
    numbers_.clear();
    texts_.clear();
    fields_.SetNumber(field, value);
  }

 private:
  double Cached(const char* field, const char* mask) const {
    std::string key = mask ? std::string(field) + '\n' + mask : std::string(field);
    if (auto at = numbers_.find(key); at != numbers_.end()) return at->second;
    const double value = mask ? fields_.MaskedNumber(field, mask) : fields_.Number(field);
    numbers_.emplace(std::move(key), value);
    return value;
  }

  calc::ViewFields fields_;
  mutable std::unordered_map<std::string, double> numbers_;
  mutable std::unordered_map<std::string, QString> texts_;
};

// A record view's fields as ViewFields reads and writes them, the fields found by name once.
class ChainFields : public calc::KalkFields {
 public:
  explicit ChainFields(TVAccess& view) : view_(view), fields_(view) {}
  QString Text(const char* field) const override {
    return QString::fromStdString(view_.FieldText(Index(field)));
  }
  void SetText(const char* field, const QString& text) override {
    view_.SetFieldValue(Index(field), text.toStdString());
  }
  double Number(const char* field) const override {
    return controll::NumberOf(view_, view_.FieldValue(Index(field)), field);
  }
  double MaskedNumber(const char* field, const char* mask) const override {
    return fields_.MaskedNumber(field, mask);
  }
  void SetNumber(const char* field, double value) override {
    view_.SetFieldValue(Index(field), vaccess_text::FormatValue(value, TFieldType::ftFloat));
  }
  bool IsNull(const char* field) const override { return ::IsNull(view_.FieldValue(Index(field))); }
  bool TinyFactorCountsOne() const override { return fields_.TinyFactorCountsOne(); }

 private:
  int Index(const char* field) const {
    auto at = indexes_.find(field);
    if (at != indexes_.end()) return at->second;
    view_.SetFieldName(field);  // raises for a field the view does not have
    return indexes_.emplace(field, view_.FieldIndex()).first->second;
  }

  TVAccess& view_;
  calc::ViewFields fields_;
  mutable std::unordered_map<std::string, int> indexes_;
};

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
  ChainFields fields_;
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

  const ProjectFields project(fkt);
  PricedChainCursor cursor(chain, first, pos.Position(), level, project);
  const double base = calc::PercentBase(cursor, range, partialInvoice ? &partial : nullptr);
  chain.Close();

  calc::ViewFields(pos).SetNumber(("PREIS" + std::to_string(level)).c_str(), base);
}
