// Order tables held in memory by key values, as the purchase views answer them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>

#include "wholesale/core/OrderAccess.h"

namespace wholesale_test {

using namespace wholesale;

// Order tables by key values; Id is the index in lines.
class MemoryOrders : public TOrderTables {
 public:
  std::map<QString, TOrderHead> heads;
  std::vector<TOrderLine> lines;
  int writes = 0;

  std::optional<TOrderHead> FindHead(const QString& n) override {
    auto it = heads.find(n);
    return it == heads.end() ? std::nullopt : std::optional<TOrderHead>(it->second);
  }
  bool PostHead(const TOrderHead& h, bool) override {
    ++writes;
    heads[h.BestellNr] = h;
    return true;
  }
  std::vector<TOrderLine> Lines(const QString& se, const QString& n, const QString& supplier,
                                const std::optional<QString>& article) override {
    std::vector<TOrderLine> out;
    for (const TOrderLine& l : Sorted())
      if (l.SE == se && l.BestellNr == n && l.LieferantNr == supplier &&
          (!article || l.ArtBestellNr == *article))
        out.push_back(l);
    return out;
  }
  std::vector<TOrderLine> OrderLines(const QString& se, const QString& n) override {
    std::vector<TOrderLine> out;
    for (const TOrderLine& l : lines)
      if (l.SE == se && l.BestellNr == n) out.push_back(l);
    return out;
  }
  std::optional<TOrderLine> FindLine(const QString& se, const QString& n, int counter) override {
    for (const TOrderLine& l : Sorted())
      if (l.SE == se && l.BestellNr == n && l.Counter == counter) return l;
    return std::nullopt;
  }
  std::optional<TOrderLine> FindLineByArticle(const QString& se, const QString& supplier,
                                              const QString& n, const QString& a) override {
    for (const TOrderLine& l : Sorted())
      if (l.SE == se && l.LieferantNr == supplier && l.BestellNr == n && l.ArtBestellNr == a)
        return l;
    return std::nullopt;
  }
  bool PostLine(TOrderLine& l) override {
    ++writes;
    if (l.Id < 0) {
      l.Id = static_cast<qint64>(lines.size());
      lines.push_back(l);
    } else {
      lines[static_cast<size_t>(l.Id)] = l;
    }
    return true;
  }
  TOrderLine& Line(const char* se, const char* n, int counter) {
    for (TOrderLine& l : lines)
      if (l.SE == se && l.BestellNr == n && l.Counter == counter) return l;
    static TOrderLine none;
    ADD_FAILURE() << "no line " << se << counter;
    return none;
  }
  void Add(const char* se, const char* n, int counter, const char* article, double menge,
           int vatKey = 1) {
    TOrderLine l;
    l.SE = se;
    l.BestellNr = n;
    l.LieferantNr = "K100";
    l.Counter = counter;
    l.ArtikelNr = l.ArtBestellNr = article;
    l.Bez = QStringLiteral("Text %1\nZeile 2").arg(counter);
    l.BMenge = menge;
    l.EPreis = 2;
    l.Preiseinheit = 10;
    l.MwStSchl = vatKey;
    PostLine(l);
  }

 private:
  std::vector<TOrderLine> Sorted() const {
    std::vector<TOrderLine> s = lines;
    std::stable_sort(s.begin(), s.end(), [](const TOrderLine& a, const TOrderLine& b) {
      return a.Counter < b.Counter;
    });
    return s;
  }
};

// A wholesaler's answer to order n: positions of number, article, quantity and total.
inline TUGL3 Answer(const char* kind, const QString& n,
                    std::initializer_list<std::tuple<QString, QString, double, double>> positions) {
  TUGL3 doc;
  doc.Kopf.KundenNr = "4711";
  doc.Kopf.Auftragsart = kind;
  doc.Kopf.AnfrageNr = n;
  doc.Kopf.Version = "02.00";
  doc.Kopf.LieferDatum = 20071220;
  doc.Adresse = ADR_set{"Bau GmbH", "", "", "Weg 1", "", "10115", "Berlin"};
  for (const auto& [nr, article, menge, gesamt] : positions) {
    TPOS p;
    p.POA.PosNr = nr;
    p.POA.ArtikelNr = article;
    p.POA.Menge = menge;
    p.POA.PE = "0";
    p.POA.Preis = menge == 0 ? 0 : gesamt / menge;
    p.POA.Gesamtpreis = gesamt;
    doc.AddPosition(p);
  }
  return doc;
}

}  // namespace wholesale_test
