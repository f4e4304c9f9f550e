// Draws the devices window with sample devices on a fresh data directory: a diesel excavator being
// edited, its hourly rate computed from the firm's fuel price, and the search list open; saved as
// geraete-*.png into the folder given as the first argument (for looking at them).
#include <QApplication>
#include <QLineEdit>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Controll.h"
#include "MessageService.h"
#include "RegionalGuard.h"
#include "Shots.h"
#include "VAccess.h"
#include "masterdata/forms/GER_Notebook.h"
#include "masterdata/tests/ShotDataDir.h"
#include "masterdata/tests/ShotWindows.h"

namespace {

// Writes one fully described device and two sparse ones that give the search list more rows. The
// prices of B-018 agree with each other: 38500 less 12 percent is 33880, the value in both
// ANSCHPREIS and GNEUWERT. Keep them in step when changing one. Numbers are text with a decimal
// comma.
void SampleData(ShotDataDir& shot) {
  shot.Insert(kTableDevice, "GER_Table",
              {{"G_KONTO", "B-018"},
               {"KEY", "MINIBAGGER"},
               {"BEZEICHN", "Minibagger 1,8 t"},
               {"BEZ2", "mit Tieflöffel 400 mm"},
               {"GRUPPE", "ERDBAU"},
               {"Type", "KX019-4"},
               {"Art", "Kettenbag."},
               {"TREIBSTART", "Diesel"},
               {"EINSATZ", "120"},
               {"KENNGR", "1,8 t"},
               {"LEIKW", "11,8"},
               {"LEIPS", "16"},
               {"GEWICHT", "1,76"},
               {"Liefnr", "70012"},
               {"Liefname", "Baumaschinen Nord GmbH"},
               {"Listenpreis", "38500"},
               {"Rabatt", "12"},
               {"ANSCHPREIS", "33880"},
               {"NUTZJAHRE", "8"},
               {"NUTZJ2", "6"},
               {"GNEUWERT", "33880"},
               {"GABSCHR", "1,2"},
               {"GREP", "0,8"},
               {"VERBRAUCH", "0,22"},
               {"SCHMIERST", "8"},
               {"VERSICHER", "960"},
               {"ZNEUWERT", "2400"},
               {"ZABSCHR", "1,5"},
               {"ZREP", "1"}});
  shot.Insert(kTableDevice, "GER_Table",
              {{"G_KONTO", "R-004"},
               {"KEY", "RUETTELPLATTE"},
               {"BEZEICHN", "Rüttelplatte 90 kg"},
               {"TREIBSTART", "Benzin"}});
  // This device has no TREIBSTART, unlike the diesel and petrol ones above.
  shot.Insert(kTableDevice, "GER_Table",
              {{"G_KONTO", "S-101"}, {"KEY", "STEMMHAMMER"}, {"BEZEICHN", "Stemmhammer 10 kg"}});
  // The group that B-018 names in GRUPPE, so that its reference has a record behind it.
  shot.Insert(kTableCalcGroup, "GRP_Table", {{"Konto", "ERDBAU"}});
}

}  // namespace

int main(int argc, char** argv) {
  ShotProgram program(argc, argv);
  const QString& out = program.out;
  ShotDataDir& shot = program.data;
  TForm_Controll& controll = shot.controll;
  SampleData(shot);

  TGER_NotebookServices services;
  services.Controll = &controll;
  // B-018 has "Diesel" in TREIBSTART, so 1.69 is the price meant for its hourly rate. Changing it
  // changes the picture, while the other two prices belong to devices with another drive.
  services.FuelPrices = [] {
    masterdata::devices::TFuelPrices p;
    p.diesel = 1.69;
    p.benzin = 1.79;
    p.elektro = 0.32;
    return p;
  };
  // Both choosers answer with an empty result, as if the user had picked nothing, so no dialog can
  // hold up the run.
  services.ChooseDevice = [](QWidget*) { return std::optional<masterdata::TDeviceChoice>(); };
  services.ChooseSupplier = [](QWidget*) { return std::optional<masterdata::TSupplierChoice>(); };
  QString openAt;
  // Gives the key away once and leaves an empty string, which is why the activation step below
  // sets it again.
  services.TakeOpenAtKey = [&openAt] { return std::exchange(openAt, QString()); };

  const TWindowShots<TGER_Notebook, TGER_NotebookServices> shoot{services,
                                                                 out,
                                                                 {760, 600},
                                                                 [&openAt](TGER_Notebook& w) {
                                                                   // Has to be in place before FormActivate, so that
                                                                   // the window can open at the excavator and not at
                                                                   // another device. openAt is captured by reference,
                                                                   // so TakeOpenAtKey sees the value set here.
                                                                   openAt = QStringLiteral("B-018");
                                                                   w.FormActivate();
                                                                 },
                                                                 0};
  // Editing acts on the record the window has open, so this relies on the activation step having
  // reached B-018.
  shoot([](TGER_Notebook& w) { w.Action(masterdata::CatalogueButton::Bearbeiten)->trigger(); },
        QStringLiteral("geraete-bearbeiten.png"));
  shoot(
      [](TGER_Notebook& w) {
        // Made active before the search is started, so that the focus the search sets can show in
        // the picture.
        QApplication::setActiveWindow(&w);
        w.Action(masterdata::CatalogueButton::Suchen)->trigger();
        // One round handles only what is pending at that moment. Repeating it gives follow-up
        // work, such as timers that have come due, a turn before the picture, and the fixed count
        // keeps the program from waiting without end.
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
      },
      QStringLiteral("geraete-suchen.png"));
  return shot.Finish();
}
