// Draws the stock list window (its selection and its printer page) and the preview of the built-in
// list over sample stock, and saves them as lagerdruck*.png into the folder given as the first
// argument (for looking at them).
#include <QComboBox>
#include <QTabWidget>

#include "Shots.h"
#include "masterdata/tests/ShotDataDir.h"
#include "projects/tests/ShotFirm.h"
#include "purchase/forms/Lagerdruck.h"
#include "report/core/DefaultLayouts.h"

// The exit code names the first step that failed: 1 for the layouts, 2 and 3 for the two pictures
// of the window, 4 for the preview. Each later check tests result == 0 first, so an earlier code
// is not overwritten. Without such a failure the result of shot.Finish() decides.
int main(int argc, char** argv) {
  ShotProgram program(argc, argv);
  ShotDataDir& shot = program.data;
  if (!print::WriteDefaultLayouts(shot.root + QStringLiteral("SYSTEM/FORM")).Ok()) return 1;
  TControllFirmSettings firm = shot.controll.FirmSettings();
  // Has to name the folder the layouts were just written to, here relative to the root and with
  // backslashes.
  firm.FirmPaths[8] = QStringLiteral("SYSTEM\\FORM\\");
  shot.controll.SetFirmSettings(firm);

  const char* const materials[][4] = {
      {"KVH6080", "KANTHOLZ", "Kantholz KVH 60x80", "HOLZ"},
      {"HS6120", "SCHRAUBE", "Holzschrauben 6x120", "BEFEST"},
      {"NYM315", "NYM", "NYM-J 3x1,5 Ring 100 m", "ELEKTRO"},
      {"AD100", "ABZWEIG", "Feuchtraum-Abzweigdose", "ELEKTRO"},
  };
  for (const auto& m : materials)
    shot.Insert(kTableMaterial, "MAT_Table",
                {{"M_Konto", m[0]}, {"Key", m[1]}, {"Bezeichn", m[2]}, {"Gruppe", m[3]}});
  // KVH6080 and NYM315 each lie in two stocks, so neither the stock number nor the account alone
  // identifies a row.
  const char* const stock[][5] = {
      {"100", "KVH6080", "Halle 1", "Holzlager", "48"},
      {"200", "KVH6080", "Baustelle", "Außen", "0"},
      {"100", "HS6120", "Regal 3", "Holzlager", "12"},
      {"100", "NYM315", "Regal 7", "Elektro", "6"},
      {"300", "NYM315", "Wagen 2", "Fahrzeug", "1"},
      {"100", "AD100", "Regal 8", "Elektro", "35"},
  };
  // LAGERKEY joins both parts at fixed widths: "100" and "KVH6080" give "100", 7 blanks, "KVH6080"
  // and 8 blanks, 25 characters in all. The pointer from constData() lasts just until this Insert
  // statement ends.
  for (const auto& s : stock)
    shot.Insert(kTableStock, "LAG_Table",
                {{"LAGERNR", s[0]},
                 {"L_KONTO", s[1]},
                 {"LAGERKEY", QStringLiteral("%1%2")
                                  .arg(QLatin1String(s[0]), -10)
                                  .arg(QLatin1String(s[1]), -15)
                                  .toLatin1()
                                  .constData()},
                 {"LAGERORT", s[2]},
                 {"LAGERNAME", s[3]},
                 {"LAGERMENGE", s[4]}});

  print::TPrinters printers;
  // A fixed device list keeps the printer page independent of the printers installed on the
  // machine.
  printers.source = [] {
    print::TPrinterDevice laser;
    laser.name = QStringLiteral("Laser Büro");
    laser.makeAndModel = QStringLiteral("Laser 2000 PS");
    laser.location = QStringLiteral("Büro, 1. OG");
    laser.isDefault = true;
    laser.papers = {{"A4", 9}, {"A5", 11}};
    laser.defaultPaper = QStringLiteral("A4");
    return std::vector<print::TPrinterDevice>{laser};
  };
  shots::PreviewShotOutput output(
      shot.controll, program.out + QStringLiteral("lagerdruck-vorschau.png"), QSize(900, 1000));
  TLagerdruckServices services;
  services.printers = &printers;
  services.output = &output;
  services.panel.trays = [](const QString&) { return std::vector<print::TPrinterTray>{}; };
  int result = 0;
  {
    // The inner block destroys the window before shot.Finish() runs and while printers and output,
    // which it reaches through pointers, still exist.
    TLagerdruck window(shot.controll, services);
    window.show();
    window.CBSort()->setCurrentIndex(1);
    if (!SaveShot(window, program.out + QStringLiteral("lagerdruck.png"))) result = 2;
    window.Pages()->setCurrentIndex(1);
    if (result == 0 && !SaveShot(window, program.out + QStringLiteral("lagerdruck-drucker.png")))
      result = 3;
    window.Pages()->setCurrentIndex(0);
    window.Anzeigen();
    // Anzeigen() hands nothing back here, so the flag in output tells whether the preview picture
    // was written.
    if (result == 0 && !output.saved) result = 4;
  }
  return result ? result : shot.Finish();
}
