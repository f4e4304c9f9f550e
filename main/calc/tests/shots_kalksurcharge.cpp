// Draws the surcharge page of the calculation editor over a small project (three service
// positions with their parts lists and two positions of their own cost, "mit Positionen" ticked)
// and saves it as kalksurcharge-zuschlag.png into the folder given as the first argument, and
// sorted by "Nummer" as kalksurcharge-nummer.png.
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QTableView>

#include "Shots.h"
#include "calc/forms/KalkSurchargePage.h"
#include "calc/tests/KalkSheetsFixture.h"

namespace {

using calc_test::PartRow;
using calc_test::PositionRow;

calc::TKalkZeile Position(char kennung, double menge, const char* konto, const char* bez,
                          double cost = 0) {
  const int kind = kennung == 'L' ? 1 : 2;
  calc::TKalkZeile r = PositionRow("01", "1", menge, {{kind, cost, 1.25}});
  r.Kennung = kennung;
  r.Konto = QString::fromLatin1(konto);
  r.Bez = QString::fromUtf8(bez);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString out = ShotFolder(argc, argv);

  calc_test::TestRowStore store;
  store.rows = {Position('S', 24, "", "Kupferrohr 15 mm verlegen"),
                Position('S', 12, "", "Kupferrohr 22 mm verlegen"),
                Position('S', 3, "", "Heizkörper montieren"),
                Position('M', 6, "MAT-0815", "Rohrschelle 15 mm", 2.1),
                Position('L', 4, "LOHN-2", "Helfer", 38.5)};
  calc_test::FakePartsLists parts;
  parts.lists[0] = {PartRow("M", "CU15", 1, 4.9, 1.2, "Kupferrohr 15 mm"),
                    PartRow("M", "FIT15", 2, 0.85, 1.3, "Pressfitting Bogen 15"),
                    PartRow("L", "MONT", 0.3, 48.5, 1, "Monteur")};
  parts.lists[1] = {PartRow("M", "CU22", 1, 7.35, 1.2, "Kupferrohr 22 mm"),
                    PartRow("M", "FIT15", 1, 0.85, 1.3),
                    PartRow("L", "MONT", 0.4, 48.5, 1, "Monteur")};
  parts.lists[2] = {PartRow("M", "HK600", 1, 189, 1.15, "Heizkörper Typ 22 600x1000"),
                    PartRow("G", "BOHR", 0.5, 12, 1, "Kernbohrgerät"),
                    PartRow("S", "ANF", 1, 35, 1, "Anfahrtspauschale"),
                    PartRow("L", "MONT", 1.5, 48.5, 1, "Monteur")};
  TFirmSettings firm;

  calc::KalkSheetHost host;
  host.Store = &store;
  host.Firm = &firm;
  calc::TKalkSurchargePage page(host, parts.Services());
  page.resize(860, 360);
  page.show();
  page.LoadSurcharges();
  page.findChild<QCheckBox*>(QStringLiteral("CBmitPos"))->click();
  bool saved = SaveShot(page, out + QStringLiteral("kalksurcharge-zuschlag.png"));
  QHeaderView* heading = page.findChild<QTableView*>(QStringLiteral("ZUTable"))->horizontalHeader();
  emit heading->sectionClicked(2);
  saved = SaveShot(page, out + QStringLiteral("kalksurcharge-nummer.png")) && saved;
  return saved ? 0 : 1;
}
