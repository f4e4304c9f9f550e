// Draws the sums panel of the calculation editor over a small row list: a title with a title
// multiplier on wage, a lot, and the project's end price without pauschal VAT, and saves them as
// kalksums-titel.png, kalksums-los.png and kalksums-endpreis.png into the folder given as the first
// argument (for looking at them).
#include <QApplication>
#include <vector>

#include "MessageService.h"
#include "RegionalGuard.h"
#include "Shots.h"
#include "calc/core/PosKalkRules.h"
#include "calc/forms/KalkSumsPanel.h"
#include "calc/tests/RowListStore.h"

namespace {

// The rows and totals of the picture; nothing is priced or written.
class ShotStore : public calc_testing::RowListStore {
 public:
  void CalcRow(calc::TKalkZeile&, int, bool) override {}
  void WriteRow(int) override {}
  void StartTotals(bool, bool) override {}
  void SetLevel(int) override {}
  int Level() const override { return 1; }
  calc::TKalkTotals Totals() const override { return totals; }
  double Multipl(int, int) const override { return 1; }
  void SetMultipl(int, int, double) override {}

  calc::TKalkTotals totals;
};

calc::TKalkZeile SumsRow(char art, const double (&netto)[8], const double (&wert)[8]) {
  calc::TKalkZeile row;
  row.Art = art;
  for (int k = 1; k <= 7; ++k) {
    row.Netto[k][1] = netto[k];
    row.Wert[k][1] = wert[k];
    if (k <= 5) row.Faktor[k][1] = netto[k] != 0 ? wert[k] / netto[k] : 1;
  }
  return row;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLocale::setDefault(GermanLocale());
  const QString out = ShotFolder(argc, argv);

  ShotStore store;
  store.rows = {
      SumsRow('L', {0, 18450, 32600.5, 4200, 960, 310}, {0, 22140, 39120.6, 4830, 1104, 372}),
      SumsRow('T', {0, 5820, 9875.4, 0, 240, 85}, {0, 6984, 11850.48, 0, 276, 102})};
  store.rows[1].Wert[6][1] = 1250;
  for (int k = 1; k <= 7; ++k) {
    const double netto[] = {0, 61230, 104870.2, 15300, 2980, 1120, 0, 0};
    const double factor[] = {0, 1.2, 1.18, 1.15, 1.15, 1.2, 1, 1};
    store.totals.Kosten[k][1] = netto[k];
    store.totals.MitFaktor[k][1] = calc::Round2(netto[k] * factor[k]);
    store.totals.Verkauf[k][1] = calc::Round2(store.totals.MitFaktor[k][1] * 1.05);
    store.totals.Spanne[k][1] = store.totals.Verkauf[k][1] - netto[k];
  }
  store.totals.MitFaktor[6][1] = 4500;
  store.totals.MitFaktor[7][1] = 1830.4;
  store.totals.Spanne[6][1] = 4500;
  store.totals.Spanne[7][1] = 1830.4;
  store.totals.Mwst[1] = 34762.28;
  store.totals.Mwst[2] = 41470.39;
  store.totals.Mwst[3] = 43422.82;

  TFirmSettings firm;
  firm.MwStS[0] = 19;
  calc::KalkMultipliers title = {}, lot = {}, end = {};
  int index = 1;
  calc::KalkSheetHost host;
  host.Store = &store;
  host.Firm = &firm;
  host.TitleMult = &title;
  host.LotMult = &lot;
  host.EndMult = &end;
  host.CurrentIndex = [&index] { return index; };

  TKalkSumsPanel panel(host);
  panel.resize(700, 230);
  panel.ClearMarks();
  for (int k = 1; k <= 5; ++k) end[k][1] = 1.05;
  title[1][1] = 1.1;
  panel.ShowTitleSums();
  bool saved = SaveShot(panel, out + QStringLiteral("kalksums-titel.png"));
  index = 0;
  panel.ResetTitleLotMultipliers();
  panel.ShowLotSums();
  saved = SaveShot(panel, out + QStringLiteral("kalksums-los.png")) && saved;
  panel.ShowEndPrice();
  saved = SaveShot(panel, out + QStringLiteral("kalksums-endpreis.png")) && saved;
  return saved ? 0 : 1;
}
