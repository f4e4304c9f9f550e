#include "gaeb/core/gaeb90/Gaeb90Views.h"

#include <QTextDocument>

#include "TextStore.h"
#include "VAccess.h"
#include "gaeb/core/GaebTables.h"
#include "projectdata/core/ChainWalker.h"
#include "projectdata/core/FieldReads.h"

namespace gaeb::gaeb90 {

namespace f = projects::fields;

namespace {

QString Name(const char* prefix, int a, int b = -1) {
  return QString::fromLatin1(prefix) + QString::number(a) +
         (b < 0 ? QString() : QString::number(b));
}

std::string S(const QString& s) {
  return s.toStdString();
}

}  // namespace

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

uint32_t FirstChainPosition(const TVAccess& fkt) {
  const int64_t first = f::Whole(fkt, "ERSTEPOS");
  return first > 0 ? uint32_t(first) : 0;
}

std::optional<ChainItem> ReadChainItem(const projects::ChainStep& step, const TVAccess& temp,
                                       TVAccess& los, TVAccess& ttl) {
  ChainItem item;
  item.kz = step.head.kz;
  item.position = step.position;
  if (item.kz == 'L' || item.kz == 'T') {
    TVAccess& view = item.kz == 'L' ? los : ttl;
    projects::VAccessChainSource source(view);
    if (source.ReadDirect(step.position) != 0) return std::nullopt;
    item.kommNr = f::Text(view, "KOMMNR");
    item.losNr = f::Text(view, "LOSNR");
    item.titelNr = f::Text(view, "TITELNR");
    if (item.kz == 'L')
      for (int i = 1; i <= 5; ++i) item.bez << f::Text(view, S(Name("L_BEZ", i)));
    else
      item.bez = {f::Text(view, "T_BEZ1"), f::Text(view, "T_BEZ2")};
    return item;
  }
  item.kommNr = f::Text(temp, "KOMMNR");
  item.losNr = f::Text(temp, "LOSNR");
  item.titelNr = f::Text(temp, "TITELNR");
  item.posNr = f::Text(temp, "POSNR");
  if (item.kz != 'P' && item.kz != 'X') return item;
  item.kennung = f::Text(temp, "KENNUNG");
  item.em = f::Text(temp, "EM");
  item.statDr = int(f::Whole(temp, "STATDR"));
  item.menge = f::Real(temp, "MENGE01");
  item.ep = f::Real(temp, "EPREIS");
  item.gesamt = f::Real(temp, "GESAMT");
  for (int n = 1; n <= 3; ++n) {
    const size_t i = size_t(n - 1);
    item.preis[i] = f::Real(temp, S(Name("PREIS", n)));
    item.festOn[i] = f::Flag(temp, S(Name("FESTON", n)));
    item.kalkOn[i] = f::Flag(temp, S(Name("KALKON", n)));
    item.zeit[i] = f::Real(temp, S(Name("ZEIT1", n)));
    for (int k = 1; k <= 5; ++k)
      item.netto[size_t(k - 1)][i] = f::Real(temp, S(Name("NETTO", k, n)));
  }
  item.bez = {f::Text(temp, "POSBEZ1"), f::Text(temp, "POSBEZ2")};
  item.vpLos = f::Text(temp, "VP_LOSNR");
  item.vpTitel = f::Text(temp, "VP_TITELNR");
  item.vpPos = f::Text(temp, "VP_POSNR");
  item.bpLos = f::Text(temp, "BP_LOSNR");
  item.bpTitel = f::Text(temp, "BP_TITELNR");
  item.bpPos = f::Text(temp, "BP_POSNR");
  return item;
}

QList<PartsMaterial> ReadPartsList(TVAccess& pma, const ChainItem& item) {
  QList<PartsMaterial> list;
  pma.SetIndexNumber(0);
  pma.Clear();
  pma.SetFieldValue("KommNr", S(item.kommNr));
  pma.SetFieldValue("Losnr", S(item.losNr));
  pma.SetFieldValue("Titel", S(item.titelNr));
  pma.SetFieldValue("PosNR", S(item.posNr));
  pma.SetFieldValue("Naechst", int64_t(1));
  const auto same = [&] {
    return f::Text(pma, "KommNr") == item.kommNr && f::Text(pma, "Losnr") == item.losNr &&
           f::Text(pma, "Titel") == item.titelNr && f::Text(pma, "PosNR") == item.posNr;
  };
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
    for (int i = 1; i <= 5; ++i)
      m.prices.preis[size_t(i - 1)] = f::Real(pma, S(Name("Preis", i) + QStringLiteral("_1")));
    m.prices.fakt1 = f::Real(pma, "Fakt1");
    list << m;
  }
  return list;
}

QStringList ReadText(TVAccess& pxn, TVAccess& ptx, const QString& kind, const ChainItem& item) {
  TextStore store;
  QTextDocument doc;
  if (!store.LoadRTFText(pxn, kind, item.losNr, item.titelNr, item.posNr, item.kommNr, doc) &&
      !store.LoadPlainText(ptx, kind, item.losNr, item.titelNr, item.posNr, item.kommNr, doc))
    return {};
  const QString text = doc.toPlainText();
  return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

WriterServices ViewServices(TGaebTables& tables) {
  WriterServices s;
  s.LongText = [&tables](const ChainItem& item) {
    return ReadText(tables.ptxn, tables.ptx, item.kennung.trimmed(), item);
  };
  s.TextItemText = [&tables](const ChainItem& item) {
    return ReadText(tables.ptxn, tables.ptx, QStringLiteral("T"), item);
  };
  s.LeadingText = s.TextItemText;
  s.PartsList = [&tables](const ChainItem& item) { return ReadPartsList(tables.pma, item); };
  return s;
}

}  // namespace gaeb::gaeb90
