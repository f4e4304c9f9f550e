/*
 * Copies cash book records between a view's buffer and the plain structs. Tables of field names
 * and member pointers, one set for heads and one for positions, drive a shared pair of templates:
 * one fills a struct from the buffer, the other fills the buffer from a struct. The public
 * functions only pick the tables. Nothing here moves a view or touches the file, so the caller
 * reads the record beforehand and inserts it afterwards.
 */
#include "cash/core/CashRecords.h"

#include <string>
#include <variant>

#include "VAccess.h"

namespace cash {

namespace {

// Blank padding dropped; leading blanks belong to the text.
QString Text(const TVAccess& view, const char* field) {
  // Only the blank character is dropped at the end. A position text whose second line is empty
  // therefore keeps its closing CR LF: "Rohr", CR LF and padding come back as "Rohr" and CR LF.
  QString text = QString::fromStdString(view.FieldText(field));
  // The test for end > 0 must come first: a field of nothing but blanks counts down to 0 and gives
  // an empty text.
  qsizetype end = text.size();
  while (end > 0 && text.at(end - 1) == u' ') --end;
  text.truncate(end);
  return text;
}

// Accepts a whole-number field too, so a numeric field may be stored either way. A value of
// another type gives 0 and no error.
double Real(const TVAccess& view, const char* field) {
  const TFieldValue value = view.FieldValue(field);
  if (const double* d = std::get_if<double>(&value)) return *d;
  if (const int64_t* i = std::get_if<int64_t>(&value)) return double(*i);
  return 0;
}

// Stricter than Real: a field delivered as a double gives 0 and is not truncated.
int Whole(const TVAccess& view, const char* field) {
  const TFieldValue value = view.FieldValue(field);
  if (const int64_t* i = std::get_if<int64_t>(&value)) return int(*i);
  return 0;
}

// The fields of one record kind, by member: reading and writing walk the same lists.
template <class Record>
struct Fields {
  struct TextField {
    const char* name;
    QString Record::*member;
  };
  struct RealField {
    const char* name;
    double Record::*member;
  };
  struct IntField {
    const char* name;
    int Record::*member;
  };
};

using HeadFields = Fields<SaleHead>;
using PositionFields = Fields<SalePosition>;

// A new head field needs its member and one entry in the list of its type; reading and writing
// both follow. A member without an entry keeps its default when read and is not written.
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
// Datum stands here because the day number is kept in a double.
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

// Record appears in no parameter, so the caller must name it; the list types are deduced.
template <class Record, class Texts, class Reals, class Ints>
Record Read(const TVAccess& view, const Texts& texts, const Reals& reals, const Ints& ints) {
  Record record;
  for (const auto& f : texts) record.*f.member = Text(view, f.name);
  for (const auto& f : reals) record.*f.member = Real(view, f.name);
  for (const auto& f : ints) record.*f.member = Whole(view, f.name);
  return record;
}

template <class Record, class Texts, class Reals, class Ints>
void Write(const Record& record, TVAccess& view, const Texts& texts, const Reals& reals,
           const Ints& ints) {
  // Clearing first keeps values of the record that was in the buffer before from reaching the new
  // one.
  view.Clear();
  // The layer cuts a text to its field's width.
  for (const auto& f : texts) view.SetFieldValue(f.name, (record.*f.member).toStdString());
  for (const auto& f : reals) view.SetFieldValue(f.name, record.*f.member);
  // Widened to int64_t, the integer type Whole looks for when reading back.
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
