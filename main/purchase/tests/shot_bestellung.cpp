// Draws the purchase order window's bottom toolbar in its widest sets, at the size the window
// opens with and at its minimum size; saves them as bestellung_set<n>_<width>.png into the folder
// given as the first argument (for looking at them).
#include <QApplication>

#include "Shots.h"
#include "masterdata/tests/ShotDataDir.h"
#include "purchase/forms/WKBestellung.h"

int main(int argc, char** argv) {
  ShotProgram program(argc, argv);
  ShotDataDir& shot = program.data;
  shot.MakeFirmFile();
  TWKBestellungServices services;
  services.Controll = &shot.controll;
  TWKBestellung window(std::move(services));
  // Showing starts in set 1; the sets come after it.
  window.show();
  bool ok = true;
  for (const QSize size : {window.size(), window.minimumSize()}) {
    window.resize(size);
    for (int set : {3, 4}) {
      window.ShowToolbarSet(set);
      ok &= SaveShot(
          window,
          program.out + QStringLiteral("bestellung_set%1_%2.png").arg(set).arg(size.width()));
    }
  }
  return shot.Finish() == 0 && ok ? 0 : 1;
}
