/*
 * Reads and writes order headers and positions through two table views, heads_ and positions_.
 * Each lookup first selects the key it needs, seeks by key values, and copies the record into a
 * plain struct, so results stay valid when the view's cursor moves on. Writes put the view into
 * append or edit mode, fill the fields and post. Exceptions end inside the lookup and post
 * methods: lookups then give nullopt or an empty list, and posts cancel the edit and return false.
 */
#include "wholesale/core/OrderViews.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "BTRVTables.h"

namespace wholesale {

namespace {

// Day numbers count from this date: 1 is 1899-12-31 and 45000 is 2023-03-15.
const QDate kDayZero(1899, 12, 30);

// Index numbers for SelectKey. The values given to FindKey and FindNearest must follow the field
// order of the selected key.
constexpr int kHeadKey = 0;
constexpr int kLineKey = 0;
constexpr int kArticleKey = 2;

// Pairs a field name in the view with the struct member it fills, so that one table serves both
// FindHead and PostHead.
struct TextField {
  const char* name;
  QString TOrderHead::*member;
};
struct NumberField {
  const char* name;
  double TOrderHead::*member;
};
struct FlagField {
  const char* name;
  bool TOrderHead::*member;
};

// A field added here is both loaded and stored. BStatus, FaelligTage, SkontoTage and the four
// dates are not in these tables; they are handled by hand in FindHead and PostHead, and a change
// to one needs the same change in the other.
const TextField kHeadTexts[] = {
    {"BestellNr", &TOrderHead::BestellNr},
    {"LiefNr", &TOrderHead::LiefNr},
    {"Anrede", &TOrderHead::Anrede},
    {"Name1", &TOrderHead::Name1},
    {"Name2", &TOrderHead::Name2},
    {"Strasse", &TOrderHead::Strasse},
    {"Ort", &TOrderHead::Ort},
    {"Kundenbez", &TOrderHead::Kundenbez},
    {"BEZ1", &TOrderHead::BEZ1},
    {"BEZ2", &TOrderHead::BEZ2},
    {"LieferNr", &TOrderHead::LieferNr},
    {"LieferAnrede", &TOrderHead::LieferAnrede},
    {"Liefername1", &TOrderHead::Liefername1},
    {"LieferName2", &TOrderHead::LieferName2},
    {"LieferStrasse", &TOrderHead::LieferStrasse},
    {"LieferOrt", &TOrderHead::LieferOrt},
    {"Zustaendig", &TOrderHead::Zustaendig},
    {"UnserZeichen", &TOrderHead::UnserZeichen},
    {"Lager", &TOrderHead::Lager},
    {"EinText", &TOrderHead::EinText},
    {"AusText", &TOrderHead::AusText},
    {"BRechNr", &TOrderHead::BRechNr},
    {"KZ", &TOrderHead::KZ},
    {"Dummy", &TOrderHead::Dummy},
};

const NumberField kHeadNumbers[] = {
    {"Anlage", &TOrderHead::Anlage},       {"Termin", &TOrderHead::Termin},
    {"Lieferung", &TOrderHead::Lieferung}, {"Ausgang", &TOrderHead::Ausgang},
    {"Warenwert", &TOrderHead::Warenwert}, {"Zuschlag", &TOrderHead::Zuschlag},
    {"Fracht", &TOrderHead::Fracht},       {"Gewicht", &TOrderHead::Gewicht},
    {"Netto", &TOrderHead::Netto},         {"MwSt", &TOrderHead::MwSt},
    {"Gesamt", &TOrderHead::Gesamt},       {"SkontoProz", &TOrderHead::SkontoProz},
};

const FlagField kHeadFlags[] = {
    {"Druck", &TOrderHead::Druck},
    {"verbuchLager", &TOrderHead::verbuchLager},
    {"verbuchFibu", &TOrderHead::verbuchFibu},
    {"verbuchStatistik", &TOrderHead::verbuchStatistik},
    {"verbuchDirekt", &TOrderHead::verbuchDirekt},
    {"verbuchNachkalk", &TOrderHead::verbuchNachkalk},
    {"verbuchOP", &TOrderHead::verbuchOP},
    {"Streckenlieferung", &TOrderHead::Streckenlieferung},
};

TField& Field(TBTRVTable& view, const char* name) {
  return *view.FieldByName(name);
}

// A null field reads as an empty text here, as 0 in Number and as false in Flag, so callers can't
// tell null from these values.
QString Text(TBTRVTable& view, const char* name) {
  const TField& f = Field(view, name);
  return f.IsNull() ? QString() : QString::fromStdString(f.AsString());
}

double Number(TBTRVTable& view, const char* name) {
  const TField& f = Field(view, name);
  return f.IsNull() ? 0 : f.AsFloat();
}

bool Flag(TBTRVTable& view, const char* name) {
  const TField& f = Field(view, name);
  return !f.IsNull() && f.AsBoolean();
}

QDate Date(TBTRVTable& view, const char* name) {
  const TField& f = Field(view, name);
  return f.IsNull() ? QDate() : DateOfDay(f.AsDateTime());
}

// Texts are cut to their field, so that a long answer value never fails the whole write.
void SetText(TBTRVTable& view, const char* name, const QString& value) {
  TField& f = Field(view, name);
  // With a field size of 30, a text of 40 characters keeps its first 30; a size of 0 means no
  // limit is known and the text goes in whole.
  f.SetAsString((f.Size() > 0 ? value.left(f.Size()) : value).toStdString());
}

// A null date clears the field, so that Date reads it back as null.
void SetDate(TBTRVTable& view, const char* name, const QDate& value) {
  TField& f = Field(view, name);
  if (value.isValid())
    f.SetAsDateTime(DayOf(value));
  else
    f.Clear();
}

// Turns off any filter, so that the seek that follows isn't narrowed by it, and switches the index
// only when another one is active.
void SelectKey(TBTRVTable& view, int number) {
  view.SetFiltered(false);
  if (TBTRVIndex* index = view.IndexDefs().FindNumber(number))
    if (view.IndexName() != index->Name()) view.SetIndexName(index->Name());
}

TFieldValue Key(const QString& text) {
  return TFieldValue(text.toStdString());
}

TOrderLine ReadLine(TBTRVTable& v) {
  TOrderLine l;
  // The record's position becomes the Id; PostLine hands it back to GetDirect to find the same
  // record for an edit.
  l.Id = v.GetPositionBookmark();
  l.SE = Text(v, "SE");
  l.Kz = Text(v, "Kz");
  l.Kennung = Text(v, "Kennung");
  l.Counter = Field(v, "Counter").IsNull() ? 0 : Field(v, "Counter").AsInteger();
  l.BestellNr = Text(v, "BestellNr");
  l.LieferantNr = Text(v, "LieferantNr");
  l.DebNr = Text(v, "DebNr");
  l.ArtikelNr = Text(v, "ArtikelNr");
  l.ArtBestellNr = Text(v, "ArtBestellNr");
  l.Bez = Text(v, "Bez");
  l.Einheit = Text(v, "Einheit");
  l.Preiseinheit = Number(v, "Preiseinheit");
  l.BMenge = Number(v, "BMenge");
  l.RMenge = Number(v, "RMenge");
  // Number turns a null price into 0, so the null is kept apart here; WriteLine needs it to store
  // null again instead of a price of 0.
  l.EPreisNull = Field(v, "EPreis").IsNull();
  l.EPreis = Number(v, "EPreis");
  l.Rabatt = Number(v, "Rabatt");
  l.GPreis = Number(v, "GPreis");
  // This date is held as a day number in a numeric field, not as a date field like those of the
  // header; 0 or less gives a null date.
  l.LiefTermin = DateOfDay(Number(v, "LiefTermin"));
  l.NaechsterLiefTermin = Number(v, "NaechsterLiefTermin");
  l.MwStSchl = static_cast<int>(Number(v, "MwStSchl"));
  l.Status = static_cast<int>(Number(v, "Status"));
  l.bestellen = static_cast<int>(Number(v, "bestellen"));
  l.posBestellt = Flag(v, "posBestellt");
  return l;
}

// Counterpart of ReadLine: a field added to one belongs in the other too. Id is not written, since
// it is the record's position and not a field.
void WriteLine(TBTRVTable& v, const TOrderLine& l) {
  SetText(v, "SE", l.SE);
  SetText(v, "Kz", l.Kz);
  SetText(v, "Kennung", l.Kennung);
  Field(v, "Counter").SetAsInteger(l.Counter);
  SetText(v, "BestellNr", l.BestellNr);
  SetText(v, "LieferantNr", l.LieferantNr);
  SetText(v, "DebNr", l.DebNr);
  SetText(v, "ArtikelNr", l.ArtikelNr);
  SetText(v, "ArtBestellNr", l.ArtBestellNr);
  SetText(v, "Bez", l.Bez);
  SetText(v, "Einheit", l.Einheit);
  Field(v, "Preiseinheit").SetAsFloat(l.Preiseinheit);
  Field(v, "BMenge").SetAsFloat(l.BMenge);
  Field(v, "RMenge").SetAsFloat(l.RMenge);
  if (l.EPreisNull)
    Field(v, "EPreis").Clear();
  else
    Field(v, "EPreis").SetAsFloat(l.EPreis);
  Field(v, "Rabatt").SetAsFloat(l.Rabatt);
  Field(v, "GPreis").SetAsFloat(l.GPreis);
  // A null date is stored as 0, which ReadLine turns back into a null date.
  Field(v, "LiefTermin").SetAsFloat(DayOf(l.LiefTermin));
  Field(v, "NaechsterLiefTermin").SetAsFloat(l.NaechsterLiefTermin);
  Field(v, "MwStSchl").SetAsInteger(l.MwStSchl);
  Field(v, "Status").SetAsInteger(l.Status);
  Field(v, "bestellen").SetAsInteger(l.bestellen);
  Field(v, "posBestellt").SetAsBoolean(l.posBestellt);
}

// Leaves the edit of a failed write; the failed write is what the caller learns of.
void CancelQuietly(TBTRVTable& v) {
  // Runs inside the catch blocks of PostHead and PostLine; an exception leaving here would reach
  // their callers in place of the false they expect.
  try {
    v.Cancel();
  } catch (const std::exception&) {
    // Nothing more to undo.
  }
}

// The lines from the seek position on while the key's leading fields keep their values.
template <typename Same>
std::vector<TOrderLine> Walk(TBTRVTable& v, const std::vector<TFieldValue>& start, Same same) {
  std::vector<TOrderLine> out;
  // The start may hold fewer values than the key has fields; the seek then lands on the first
  // record of that group.
  for (bool on = v.FindNearest(start); on && !v.Eof(); v.Next()) {
    TOrderLine l = ReadLine(v);
    // Stopping at the first mismatch relies on key order, in which matching lines stand together.
    // The test passed in must therefore compare just the leading key fields given in start, or the
    // walk would end too early.
    if (!same(l)) break;
    out.push_back(std::move(l));
  }
  return out;
}

}  // namespace

// The time of day is dropped: 45000.75 gives the same date as 45000. Zero and negative numbers
// mean no date.
QDate DateOfDay(double day) {
  return day > 0 ? kDayZero.addDays(static_cast<qint64>(std::floor(day))) : QDate();
}

// Inverse of DateOfDay for dates after day zero; a null date gives 0 and so comes back as null.
double DayOf(const QDate& date) {
  return date.isValid() ? static_cast<double>(kDayZero.daysTo(date)) : 0;
}

std::optional<TOrderHead> TOrderViews::FindHead(const QString& orderNo) {
  try {
    TBTRVTable& v = heads_;
    SelectKey(v, kHeadKey);
    // An empty number is refused before the seek. The found number is compared again as text, so a
    // key match that differs in any character counts as not found.
    if (orderNo.isEmpty() || !v.FindKey({Key(orderNo)}) || Text(v, "BestellNr") != orderNo)
      return std::nullopt;
    TOrderHead h;
    for (const TextField& f : kHeadTexts) h.*f.member = Text(v, f.name);
    for (const NumberField& f : kHeadNumbers) h.*f.member = Number(v, f.name);
    for (const FlagField& f : kHeadFlags) h.*f.member = Flag(v, f.name);
    h.BStatus = static_cast<int>(Number(v, "BStatus"));
    h.FaelligTage = static_cast<int>(Number(v, "FaelligTage"));
    h.SkontoTage = static_cast<int>(Number(v, "SkontoTage"));
    // The creation time is reduced to the start of its day, and PostHead likewise stores just the
    // date.
    h.BAnlage = Date(v, "BAnlage").startOfDay();
    h.BTermin = Date(v, "BTermin");
    h.BLieferung = Date(v, "BLieferung");
    h.BAusgang = Date(v, "BAusgang");
    return h;
  } catch (const std::exception&) {
    // A failed read looks to the caller like a missing order.
    return std::nullopt;
  }
}

bool TOrderViews::PostHead(const TOrderHead& h, bool isNew) {
  TBTRVTable& v = heads_;
  try {
    SelectKey(v, kHeadKey);
    if (isNew) {
      v.Append();
    } else {
      // The record to replace is sought by the number in h itself, so this call can't rename an
      // order. A missing header returns false before an edit begins, which leaves nothing to
      // cancel.
      if (!v.FindKey({Key(h.BestellNr)})) return false;
      v.Edit();
    }
    for (const TextField& f : kHeadTexts) SetText(v, f.name, h.*f.member);
    for (const NumberField& f : kHeadNumbers) Field(v, f.name).SetAsFloat(h.*f.member);
    for (const FlagField& f : kHeadFlags) Field(v, f.name).SetAsBoolean(h.*f.member);
    Field(v, "BStatus").SetAsInteger(h.BStatus);
    Field(v, "FaelligTage").SetAsInteger(h.FaelligTage);
    Field(v, "SkontoTage").SetAsInteger(h.SkontoTage);
    SetDate(v, "BAnlage", h.BAnlage.date());
    SetDate(v, "BTermin", h.BTermin);
    SetDate(v, "BLieferung", h.BLieferung);
    SetDate(v, "BAusgang", h.BAusgang);
    v.Post();
    return true;
  } catch (const std::exception&) {
    CancelQuietly(v);
    return false;
  }
}

std::vector<TOrderLine> TOrderViews::Lines(const QString& se, const QString& orderNo,
                                           const QString& supplier,
                                           const std::optional<QString>& article) {
  try {
    SelectKey(positions_, kArticleKey);
    // Supplier comes before order here, as key 2 has it, although the parameters come the other
    // way round. The article, when given, narrows the seek by the key's fourth field.
    std::vector<TFieldValue> start{Key(se), Key(supplier), Key(orderNo)};
    if (article) start.push_back(Key(*article));
    std::vector<TOrderLine> out = Walk(positions_, start, [&](const TOrderLine& l) {
      return l.SE == se && l.LieferantNr == supplier && l.BestellNr == orderNo &&
             (!article || l.ArtBestellNr == *article);
    });
    // Key 2 sorts by article within an order, so the walk doesn't deliver counter order: article A
    // with counter 3 comes before article B with counter 1, and the sort swaps them. Lines with
    // equal counters keep their key order.
    std::stable_sort(out.begin(), out.end(), [](const TOrderLine& a, const TOrderLine& b) {
      return a.Counter < b.Counter;
    });
    return out;
  } catch (const std::exception&) {
    return {};
  }
}

std::vector<TOrderLine> TOrderViews::OrderLines(const QString& se, const QString& orderNo) {
  try {
    SelectKey(positions_, kLineKey);
    // Key 0 has the counter right after view and order, so the walk already yields counter order
    // and needs no sort. Suppliers are not told apart here, unlike in Lines.
    return Walk(positions_, {Key(se), Key(orderNo)},
                [&](const TOrderLine& l) { return l.SE == se && l.BestellNr == orderNo; });
  } catch (const std::exception&) {
    return {};
  }
}

std::optional<TOrderLine> TOrderViews::FindLine(const QString& se, const QString& orderNo,
                                                int counter) {
  try {
    SelectKey(positions_, kLineKey);
    if (!positions_.FindKey({Key(se), Key(orderNo), TFieldValue(int64_t(counter))}))
      return std::nullopt;
    TOrderLine l = ReadLine(positions_);
    // All three key values are checked against the record read, so a line of another view, order
    // or counter is never returned.
    if (l.SE != se || l.BestellNr != orderNo || l.Counter != counter) return std::nullopt;
    return l;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Gives one line even if the order holds the article several times; Lines with an article returns
// all of them.
std::optional<TOrderLine> TOrderViews::FindLineByArticle(const QString& se, const QString& supplier,
                                                         const QString& orderNo,
                                                         const QString& article) {
  try {
    SelectKey(positions_, kArticleKey);
    if (!positions_.FindKey({Key(se), Key(supplier), Key(orderNo), Key(article)}))
      return std::nullopt;
    TOrderLine l = ReadLine(positions_);
    if (l.SE != se || l.LieferantNr != supplier || l.BestellNr != orderNo ||
        l.ArtBestellNr != article)
      return std::nullopt;
    return l;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

bool TOrderViews::PostLine(TOrderLine& line) {
  TBTRVTable& v = positions_;
  try {
    if (line.Id < 0) {
      v.Append();
    } else {
      // An edit goes straight to the stored position, so the line's key fields may change in the
      // same write. If the position can't be read, nothing has been opened yet and false is
      // enough.
      if (!v.GetDirect(static_cast<uint32_t>(line.Id))) return false;
      v.Edit();
    }
    WriteLine(v, line);
    v.Post();
    // The position is taken after the post, when the record has been stored. A line that came in
    // with -1 now carries its Id, so posting it again replaces the record instead of appending a
    // second one.
    line.Id = v.GetPositionBookmark();
    return true;
  } catch (const std::exception&) {
    CancelQuietly(v);
    return false;
  }
}

}  // namespace wholesale
