/*
 * Turns the stored records of a project into plain values and supplies the callbacks that a writer
 * calls for texts, parts lists and recalculated prices. ReadProjectValues and FirstChainPosition
 * read the project record; ChainItemReader then makes one ChainItem per step of a walk along the
 * chain. That item carries the numbers by which the text and parts-list readers build their keys.
 * Positions are taken from the buffer of the temp view, and the price callbacks work on that same
 * buffer, so it must still hold the item's record when they run.
 */
#include "gaeb/core/gaeb90/Gaeb90Views.h"

#include <QTextDocument>

#include "TextModules.h"
#include "TextStore.h"
#include "VAccess.h"
#include "calc/core/MaterialPrices.h"
#include "calc/core/PosKalk.h"
#include "gaeb/core/GaebTables.h"
#include "projectdata/core/ChainWalker.h"
#include "projectdata/core/FieldReads.h"

namespace gaeb::gaeb90 {

namespace f = projects::fields;

namespace {

// Builds numbered field names: Name("BETR", 1) gives "BETR1" and Name("NETTO", 2, 3) gives
// "NETTO23". A negative b means that there is no second number.
QString Name(const char* prefix, int a, int b = -1) {
  return QString::fromLatin1(prefix) + QString::number(a) +
         (b < 0 ? QString() : QString::number(b));
}

std::string S(const QString& s) {
  return s.toStdString();
}

}  // namespace

// The amounts shift by one: BETR1 to BETR5 land in betr[0] to betr[4].
ProjectValues ReadProjectValues(const TVAccess& fkt) {
  ProjectValues p;
  p.key = f::Text(fkt, "KEY");
  p.gaebOS = f::Trimmed(fkt, "GAEB_OS");
  p.bTel = f::Text(fkt, "BTEL");
  p.aTel = f::Text(fkt, "ATEL");
  for (int i = 0; i < 5; ++i) p.betr[size_t(i)] = f::Text(fkt, S(Name("BETR", i + 1)));
  p.mwst = f::Real(fkt, "MWST");
  return p;
}

// Returns 0 when ERSTEPOS is zero or negative, so a caller can take 0 as "no chain".
uint32_t FirstChainPosition(const TVAccess& fkt) {
  const int64_t first = f::Whole(fkt, "ERSTEPOS");
  return first > 0 ? uint32_t(first) : 0;
}

namespace {

// A negative index stands for a field without a place in the view and reads as empty text; RealAt
// and FlagAt likewise give 0 and false.
QString TextAt(const TVAccess& view, int i) {
  return i < 0 ? QString() : QString::fromStdString(view.FieldText(i));
}

// Accepts a floating-point or a whole-number field. A value held as any other type, text included,
// counts as 0 and is not parsed.
double RealAt(const TVAccess& view, int i) {
  if (i < 0) return 0;
  const TFieldValue value = view.FieldValue(i);
  if (const double* d = std::get_if<double>(&value)) return *d;
  if (const int64_t* n = std::get_if<int64_t>(&value)) return double(*n);
  return 0;
}

// A flag may be stored as a boolean, as a number (anything but 0 is true) or as text, where only
// the exact spelling "True" counts.
bool FlagAt(const TVAccess& view, int i) {
  if (i < 0) return false;
  const TFieldValue value = view.FieldValue(i);
  if (const bool* b = std::get_if<bool>(&value)) return *b;
  if (const int64_t* n = std::get_if<int64_t>(&value)) return *n != 0;
  return view.FieldText(i) == "True";
}

}  // namespace

// The field indexes of the three views.
struct ChainItemReader::Fields {
  // The lot and title views each have their own indexes for the same field names, so an index from
  // one view must not be used on another. bez holds five entries for a lot and two for a title.
  struct Group {
    int kommNr = -1, losNr = -1, titelNr = -1;
    std::vector<int> bez;
  };
  Group lot, title;
  // These indexes have no initial value; the constructor has to assign each of them, and a field
  // added here needs its line there too.
  int kommNr, losNr, titelNr, posNr, kennung, em, statDr, menge, ep, gesamt, posBez1, posBez2;
  int vpLos, vpTitel, vpPos, bpLos, bpTitel, bpPos;
  std::array<int, 3> preis{}, festOn{}, kalkOn{}, zeit{};
  // The first subscript is the first digit of the NETTO name less one, the second is the price
  // number less one: NETTO52 is netto[4][1].
  std::array<std::array<int, 3>, 5> netto{};

  Fields(const TVAccess& temp, const TVAccess& los, const TVAccess& ttl) {
    const auto at = [](const TVAccess& v, const QString& name) {
      return v.FieldIndex(name.toStdString());
    };
    const auto group = [&](const TVAccess& v, Group& g) {
      g.kommNr = at(v, QStringLiteral("KOMMNR"));
      g.losNr = at(v, QStringLiteral("LOSNR"));
      g.titelNr = at(v, QStringLiteral("TITELNR"));
    };
    group(los, lot);
    group(ttl, title);
    for (int i = 1; i <= 5; ++i) lot.bez.push_back(at(los, Name("L_BEZ", i)));
    for (int i = 1; i <= 2; ++i) title.bez.push_back(at(ttl, Name("T_BEZ", i)));
    kommNr = at(temp, QStringLiteral("KOMMNR"));
    losNr = at(temp, QStringLiteral("LOSNR"));
    titelNr = at(temp, QStringLiteral("TITELNR"));
    posNr = at(temp, QStringLiteral("POSNR"));
    kennung = at(temp, QStringLiteral("KENNUNG"));
    em = at(temp, QStringLiteral("EM"));
    statDr = at(temp, QStringLiteral("STATDR"));
    menge = at(temp, QStringLiteral("MENGE01"));
    ep = at(temp, QStringLiteral("EPREIS"));
    gesamt = at(temp, QStringLiteral("GESAMT"));
    posBez1 = at(temp, QStringLiteral("POSBEZ1"));
    posBez2 = at(temp, QStringLiteral("POSBEZ2"));
    vpLos = at(temp, QStringLiteral("VP_LOSNR"));
    vpTitel = at(temp, QStringLiteral("VP_TITELNR"));
    vpPos = at(temp, QStringLiteral("VP_POSNR"));
    bpLos = at(temp, QStringLiteral("BP_LOSNR"));
    bpTitel = at(temp, QStringLiteral("BP_TITELNR"));
    bpPos = at(temp, QStringLiteral("BP_POSNR"));
    // For n = 2 this resolves PREIS2, FESTON2, KALKON2, ZEIT12 and NETTO12 to NETTO52, all under
    // index 1. The 1 in "ZEIT1" belongs to the prefix.
    for (int n = 1; n <= 3; ++n) {
      const size_t i = size_t(n - 1);
      preis[i] = at(temp, Name("PREIS", n));
      festOn[i] = at(temp, Name("FESTON", n));
      kalkOn[i] = at(temp, Name("KALKON", n));
      zeit[i] = at(temp, Name("ZEIT1", n));
      for (int k = 1; k <= 5; ++k) netto[size_t(k - 1)][i] = at(temp, Name("NETTO", k, n));
    }
  }
};

ChainItemReader::ChainItemReader(TVAccess& temp, TVAccess& los, TVAccess& ttl)
    : temp_(&temp), los_(&los), ttl_(&ttl) {}

// Lots and titles are read from their own views by the step's position, and a failed read yields
// nullopt. For other kinds nothing is read: the temp view's buffer must already hold the record of
// this step.
std::optional<ChainItem> ChainItemReader::operator()(const projects::ChainStep& step) const {
  // The names are looked up once, at the first call, and the indexes are kept for the whole walk
  // instead of being searched for each record.
  if (!fields_) fields_ = std::make_shared<Fields>(*temp_, *los_, *ttl_);
  const Fields& f = *fields_;
  ChainItem item;
  item.kz = step.head.kz;
  item.position = step.position;
  if (item.kz == 'L' || item.kz == 'T') {
    TVAccess& view = item.kz == 'L' ? *los_ : *ttl_;
    const Fields::Group& g = item.kz == 'L' ? f.lot : f.title;
    projects::VAccessChainSource source(view);
    if (source.ReadDirect(step.position) != 0) return std::nullopt;
    item.kommNr = TextAt(view, g.kommNr);
    item.losNr = TextAt(view, g.losNr);
    item.titelNr = TextAt(view, g.titelNr);
    for (int i : g.bez) item.bez << TextAt(view, i);
    return item;
  }
  const TVAccess& v = *temp_;
  item.kommNr = TextAt(v, f.kommNr);
  item.losNr = TextAt(v, f.losNr);
  item.titelNr = TextAt(v, f.titelNr);
  item.posNr = TextAt(v, f.posNr);
  // Kinds other than P and X end here with their numbers only; their prices, quantities and names
  // keep the defaults of ChainItem.
  if (item.kz != 'P' && item.kz != 'X') return item;
  item.kennung = TextAt(v, f.kennung);
  item.em = TextAt(v, f.em);
  item.statDr = int(RealAt(v, f.statDr));
  item.menge = RealAt(v, f.menge);
  item.ep = RealAt(v, f.ep);
  item.gesamt = RealAt(v, f.gesamt);
  for (size_t i = 0; i < 3; ++i) {
    item.preis[i] = RealAt(v, f.preis[i]);
    item.festOn[i] = FlagAt(v, f.festOn[i]);
    item.kalkOn[i] = FlagAt(v, f.kalkOn[i]);
    item.zeit[i] = RealAt(v, f.zeit[i]);
    for (size_t k = 0; k < 5; ++k) item.netto[k][i] = RealAt(v, f.netto[k][i]);
  }
  item.bez = {TextAt(v, f.posBez1), TextAt(v, f.posBez2)};
  item.vpLos = TextAt(v, f.vpLos);
  item.vpTitel = TextAt(v, f.vpTitel);
  item.vpPos = TextAt(v, f.vpPos);
  item.bpLos = TextAt(v, f.bpLos);
  item.bpTitel = TextAt(v, f.bpTitel);
  item.bpPos = TextAt(v, f.bpPos);
  return item;
}

// Collects the parts of one position in the order of index 0. The list is empty when no line
// numbered 1 exists, even if later lines do, because the search starts with an exact match on it.
QList<PartsMaterial> ReadPartsList(TVAccess& pma, const ChainItem& item) {
  QList<PartsMaterial> list;
  pma.SetIndexNumber(0);
  pma.Clear();
  pma.SetFieldValue("KommNr", S(item.kommNr));
  pma.SetFieldValue("Losnr", S(item.losNr));
  pma.SetFieldValue("Titel", S(item.titelNr));
  pma.SetFieldValue("PosNR", S(item.posNr));
  pma.SetFieldValue("Naechst", int64_t(1));
  // GetNext runs on into the next position's lines, so the four key fields are compared after each
  // read to end the list at the right place.
  const auto same = [&] {
    return f::Text(pma, "KommNr") == item.kommNr && f::Text(pma, "Losnr") == item.losNr &&
           f::Text(pma, "Titel") == item.titelNr && f::Text(pma, "PosNR") == item.posNr;
  };
  // Any status other than 0 ends the loop, so a read error looks like the end of the list and the
  // lines gathered so far are returned.
  for (int16_t status = pma.GetEqual(); status == 0 && same(); status = pma.GetNext()) {
    PartsMaterial m;
    m.menge = f::Real(pma, "Menge1");
    m.einheit = f::Text(pma, "Einheit");
    m.bez1 = f::Text(pma, "Bez1");
    m.bez2 = f::Text(pma, "Bez2");
    m.prices.art = QString::number(f::Whole(pma, "Art"));
    m.prices.konto = f::Text(pma, "Konto");
    m.prices.einheit = m.einheit;
    m.prices.mwst = QString::number(f::Whole(pma, "Mwst"));
    // Preis1_1 to Preis5_1 go to preis[0] to preis[4].
    for (int i = 1; i <= 5; ++i)
      m.prices.preis[size_t(i - 1)] = f::Real(pma, S(Name("Preis", i) + QStringLiteral("_1")));
    m.prices.fakt1 = f::Real(pma, "Fakt1");
    list << m;
  }
  return list;
}

namespace {

// DTX as the text-module expansion reads it.
class ViewTextModules : public TextModuleAccess {
 public:
  // Keeps only a reference, so the view must outlive the adapter. Searches move the view's own
  // buffer and position.
  explicit ViewTextModules(TVAccess& dtx) : dtx_(dtx) {}
  void Clear() override { dtx_.Clear(); }
  void SetFieldValue(const QString& field, const QString& value) override {
    dtx_.SetFieldValue(field.toStdString(), value.toStdString());
  }
  QString FieldValue(const QString& field) const override {
    return QString::fromStdString(dtx_.FieldText(field.toStdString()));
  }
  int16_t GetEqual() override { return dtx_.GetEqual(); }
  int16_t GetNext() override { return dtx_.GetNext(); }

 private:
  TVAccess& dtx_;
};

// An empty document gives an empty list; splitting its empty text would give one blank line, and
// callers could no longer tell that there is no text.
QStringList Lines(const QTextDocument& doc) {
  const QString text = doc.toPlainText();
  return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

}  // namespace

// The plain text is tried only when no rich text was loaded. With neither, the result is empty.
QStringList ReadText(TVAccess& pxn, TVAccess& ptx, const QString& kind, const ChainItem& item) {
  TextStore store;
  QTextDocument doc;
  if (!store.LoadRTFText(pxn, kind, item.losNr, item.titelNr, item.posNr, item.kommNr, doc) &&
      !store.LoadPlainText(ptx, kind, item.losNr, item.titelNr, item.posNr, item.kommNr, doc))
    return {};
  return Lines(doc);
}

// The callbacks hold the tables by reference, so the tables must live as long as the returned
// services. Recalculate and CopperSurcharge are set only when calc brings the object they need;
// otherwise they stay unassigned.
WriterServices ViewServices(TGaebTables& tables, ViewCalculation calc) {
  WriterServices s;
  const QString t = QStringLiteral("T");
  s.LongText = [&tables](const ChainItem& item) {
    QStringList lines = ReadText(tables.ptxn, tables.ptx, item.kennung.trimmed(), item);
    // Text modules are expanded only if there is text and the module table is active; otherwise
    // the lines go out as stored.
    if (!lines.isEmpty() && tables.dtx.Active()) {
      tables.dtx.SetIndexNumber(0);
      ViewTextModules modules(tables.dtx);
      ExpandTextModules(lines, &modules);
    }
    return lines;
  };
  // An item of kind "X": rich by project and position, plain by all its numbers, plain by
  // project and position.
  s.TextItemText = [&tables, t](const ChainItem& item) {
    TextStore store;
    QTextDocument doc;
    if (store.LoadRTFText(tables.ptxn, t, {}, {}, item.posNr, item.kommNr, doc) ||
        store.LoadPlainText(tables.ptx, t, item.losNr, item.titelNr, item.posNr, item.kommNr,
                            doc) ||
        store.LoadPlainText(tables.ptx, t, {}, {}, item.posNr, item.kommNr, doc))
      return Lines(doc);
    return QStringList();
  };
  // The leading text: rich under the record's position, else plain with a position number that
  // begins with the title number taken as the title's first text position.
  s.LeadingText = [&tables, t](const ChainItem& item) {
    TextStore store;
    QTextDocument doc;
    if (store.LoadRTFText(tables.ptxn, t, {}, {}, QString::number(item.position), item.kommNr, doc))
      return Lines(doc);
    QString posNr = item.posNr;
    const QString title = item.titelNr.trimmed();
    // With title "02", a posNr of "02.5" is looked up as "02.!00", while "03.5" stays as it is.
    // The test for an empty title is needed because every string starts with the empty one, which
    // would turn each number into ".!00".
    if (!title.isEmpty() && posNr.trimmed().startsWith(title))
      posNr = title + QStringLiteral(".!00");
    if (store.LoadPlainText(tables.ptx, t, item.losNr, item.titelNr, posNr, item.kommNr, doc))
      return Lines(doc);
    return QStringList();
  };
  s.PartsList = [&tables](const ChainItem& item) { return ReadPartsList(tables.pma, item); };
  if (calc.kalk) {
    // Calculates on the temp view's buffer, not on the item, and copies the results back
    // afterwards. The level counts from 1, so level 2 fills preis[1]; the item is changed only
    // after the calculation has succeeded.
    s.Recalculate = [&tables, kalk = calc.kalk](ChainItem& item, int level) {
      try {
        kalk->CalcPosTotal(tables.fkt, tables.temp, level);
      } catch (const std::exception&) {
        return;  // a field that holds no number: the position goes out as stored
      }
      item.preis[size_t(level - 1)] = f::Real(tables.temp, S(Name("PREIS", level)));
      item.ep = f::Real(tables.temp, "EPREIS");
      item.gesamt = f::Real(tables.temp, "GESAMT");
    };
  }
  if (calc.firm) {
    // The item is ignored, as the position comes from the temp view's buffer. The weight is
    // calculated along with the surcharge and dropped.
    s.CopperSurcharge = [&tables, firm = calc.firm](const ChainItem&, int level, double quote) {
      double surcharge = 0, weight = 0;
      try {
        calc::PositionCopperValue(*firm, tables.temp, tables.mat, tables.pma, level, quote,
                                  surcharge, weight);
      } catch (const std::exception&) {
        // A calculation that throws counts as no surcharge. The literal must be a double, since
        // both returns of the lambda need the same type.
        return 0.0;
      }
      return surcharge;
    };
  }
  return s;
}

}  // namespace gaeb::gaeb90
