#include "cash/core/CashRecords.h"

#include "VAccess.h"
#include "receivables/core/OpenItemRecords.h"
#include "receivables/core/RecordFields.h"

namespace cash {

namespace {

using receivables::RealField;
using receivables::record_fields::Fields;
using receivables::record_fields::Text;
using receivables::record_fields::Whole;
using receivables::record_fields::WriteText;

using HeadFields = Fields<SaleHead>;
using PositionFields = Fields<SalePosition>;

constexpr HeadFields::TextField kHeadTexts[] = {
    {"BelegNr", &SaleHead::BelegNr},
    {"KundenKonto", &SaleHead::KundenKonto},
    {"RechnungsNr", &SaleHead::RechnungsNr},
    {"Name1", &SaleHead::Name1},
    {"Name2", &SaleHead::Name2},
    {"Name3", &SaleHead::Name3},
    {"Name4", &SaleHead::Name4},
    {"Strasse", &SaleHead::Strasse},
    {"PLZOrt", &SaleHead::PLZOrt},
    {"MWSTID", &SaleHead::MWSTID},
    {"PDatum", &SaleHead::PDatum},
    {"UmsatzStID", &SaleHead::UmsatzStID},
    {"Kostenstelle", &SaleHead::Kostenstelle},
    {"Cash", &SaleHead::Cash},
    {"ErloesKto", &SaleHead::ErloesKto},
    {"SkontoTg", &SaleHead::SkontoTg},
};
constexpr HeadFields::RealField kHeadReals[] = {
    {"Datum", &SaleHead::Datum},         {"Brutto", &SaleHead::Brutto},
    {"Rabattpro", &SaleHead::Rabattpro}, {"Rabatt", &SaleHead::Rabatt},
    {"Verkauf", &SaleHead::Verkauf},     {"MwSt1", &SaleHead::MwSt1},
    {"MwSt2", &SaleHead::MwSt2},         {"SkontoPro", &SaleHead::SkontoPro},
    {"Skonto", &SaleHead::Skonto},       {"MwStPro1", &SaleHead::MwStPro1},
    {"MwStPro2", &SaleHead::MwStPro2},   {"Netto2", &SaleHead::Netto2},
    {"Netto1", &SaleHead::Netto1},
};
constexpr HeadFields::IntField kHeadInts[] = {
    {"gebucht", &SaleHead::gebucht},
    {"ZArt", &SaleHead::ZArt},
};

constexpr PositionFields::TextField kPositionTexts[] = {
    {"BelegNr", &SalePosition::BelegNr}, {"LfdNr", &SalePosition::LfdNr},
    {"KZ", &SalePosition::KZ},           {"Konto", &SalePosition::Konto},
    {"Bez1", &SalePosition::Bez1},       {"Einheit", &SalePosition::Einheit},
};
constexpr PositionFields::RealField kPositionReals[] = {
    {"Menge", &SalePosition::Menge},
    {"Einzelpreis", &SalePosition::Einzelpreis},
    {"RabattPro", &SalePosition::RabattPro},
    {"Rabatt", &SalePosition::Rabatt},
    {"Verkaufspreis", &SalePosition::Verkaufspreis},
    {"GESAMTPREIS", &SalePosition::GESAMTPREIS},
    {"Mwst", &SalePosition::Mwst},
};
constexpr PositionFields::IntField kPositionInts[] = {
    {"Mwstschl", &SalePosition::Mwstschl},
};

template <class Record, class Texts, class Reals, class Ints>
Record Read(const TVAccess& view, const Texts& texts, const Reals& reals, const Ints& ints) {
  Record record;
  for (const auto& f : texts) record.*f.member = Text(view, f.name);
  for (const auto& f : reals) record.*f.member = RealField(view, f.name);
  for (const auto& f : ints) record.*f.member = int(Whole(view, f.name));
  return record;
}

template <class Record, class Texts, class Reals, class Ints>
void Write(const Record& record, TVAccess& view, const Texts& texts, const Reals& reals,
           const Ints& ints) {
  view.Clear();
  for (const auto& f : texts) WriteText(view, f.name, record.*f.member);
  for (const auto& f : reals) view.SetFieldValue(f.name, record.*f.member);
  for (const auto& f : ints) view.SetFieldValue(f.name, int64_t(record.*f.member));
}

}  // namespace

SaleHead SaleHeadFromBuffer(const TVAccess& view) {
  return Read<SaleHead>(view, kHeadTexts, kHeadReals, kHeadInts);
}

SalePosition SalePositionFromBuffer(const TVAccess& view) {
  return Read<SalePosition>(view, kPositionTexts, kPositionReals, kPositionInts);
}

void SaleHeadToBuffer(const SaleHead& head, TVAccess& view) {
  Write(head, view, kHeadTexts, kHeadReals, kHeadInts);
}

void SalePositionToBuffer(const SalePosition& position, TVAccess& view) {
  Write(position, view, kPositionTexts, kPositionReals, kPositionInts);
}

}  // namespace cash
