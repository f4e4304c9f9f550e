// Draws the wage-kind window (number order, key order, a new row, a deletion awaiting its second
// Del, the read-only right) with sample data on a fresh data directory, and saves them as
// lohnarten*.png into the folder given as the first argument (for looking at them).
#include <QApplication>
#include <QTableView>
#include <cstdio>

#include "Controll.h"
#include "DataDirFixture.h"
#include "MessageService.h"
#include "RegionalGuard.h"
#include "Shots.h"
#include "VAccess.h"
#include "masterdata/forms/LHA_Notebook.h"
#include "masterdata/tests/ShotDataDir.h"
#include "masterdata/tests/ShotWindows.h"

namespace {

// Inserts seven sample wage kinds, then brings the wage-kind window into five states, each saved
// under its own file name. The rows go in before the first window is asked for, so the row indexes
// used in the preparation steps refer to them. The right to write is a local flag read through a
// callback, so it can change between two pictures while the services stay the same.
struct WageKind {
  const char* number;
  const char* key;
  const char* bezeichn;
  const char* bez2;
  double lohn, zulProz, zul1, zul2, zul3;
  bool noOverhead, noTime;
};

// Numbers ascend in insert order but the keys do not (MEISTER comes first, AZUBI fifth), so the
// picture taken after SwitchOrder can be told from the first. Row 50 has an empty key.
const WageKind kWageKinds[] = {
    {"10", "MEISTER", "Meisterstunde", "", 62.50, 0, 0, 0, 0, false, false},
    {"20", "GESELLE", "Gesellenstunde", "", 52.00, 0, 0, 0, 0, false, false},
    {"21", "GESELLE NACHT", "Gesellenstunde Nachtarbeit", "mit Zuschlag 25 %", 52.00, 25, 0, 0, 0,
     false, false},
    {"30", "HELFER", "Helferstunde", "", 41.00, 0, 1.50, 0, 0, false, false},
    {"40", "AZUBI", "Auszubildender", "", 24.00, 0, 0, 0, 0, true, false},
    {"50", "", "Kundendienst Anfahrt pauschal", "", 35.00, 0, 0, 0, 0, false, true},
    {"60", "BEREITSCHAFT", "Bereitschaftsdienst Wochenende", "Sonn- und Feiertage", 55.00, 50, 2, 2,
     2, false, false},
};

}  // namespace

int main(int argc, char** argv) {
  ShotProgram program(argc, argv);
  const QString& out = program.out;
  ShotDataDir& shot = program.data;
  TForm_Controll& controll = shot.controll;

  {
    TVAccess lha;
    lha.SetTableName("LHA_Table");
    controll.OpenTable(kTableWageKind, lha);
    for (const WageKind& w : kWageKinds) {
      lha.Clear();
      // The argument types are spelled out because a bare const char* converts to bool in
      // preference to std::string where overloads for both exist.
      lha.SetFieldValue("Firma", int64_t(1));
      lha.SetFieldValue("Konto", std::string(w.number));
      lha.SetFieldValue("Key", std::string(w.key));
      lha.SetFieldValue("Bezeichn", std::string(w.bezeichn));
      lha.SetFieldValue("Bez2", std::string(w.bez2));
      lha.SetFieldValue("Lohn", w.lohn);
      lha.SetFieldValue("ZulProz", w.zulProz);
      lha.SetFieldValue("Zul1", w.zul1);
      lha.SetFieldValue("Zul2", w.zul2);
      lha.SetFieldValue("Zul3", w.zul3);
      // The stored total is computed from the same five values as the fields above, so a changed
      // sample price cannot disagree with it.
      lha.SetFieldValue("Gesamt",
                        masterdata::wagekinds::Total(w.lohn, w.zulProz, w.zul1, w.zul2, w.zul3));
      lha.SetFieldValue("K_L_a", w.noOverhead);
      lha.SetFieldValue("K_Z_K", w.noTime);
      lha.Insert();
    }
  }

  bool readOnly = false;
  TLHA_NotebookServices services;
  services.Controll = &controll;
  // Captured by reference: the callback returns the flag's value at the time of the call, so
  // readOnly must outlive the windows.
  services.ReadOnlyRights = [&readOnly] { return readOnly; };
  const TWindowShots<TLHA_Notebook, TLHA_NotebookServices> shoot{
      services, out, {820, 420}, [](TLHA_Notebook&) { QApplication::processEvents(); }, 1};
  shoot([](TLHA_Notebook& w) { w.SetActiveRow(2, 1); }, "lohnarten.png");
  shoot([](TLHA_Notebook& w) { w.SwitchOrder(); }, "lohnarten-suchbegriff.png");
  shoot(
      [](TLHA_Notebook& w) {
        w.SetActiveRow(3);
        w.NeuAnlegen();
      },
      "lohnarten-neu.png");
  shoot(
      [](TLHA_Notebook& w) {
        w.SetActiveRow(1);
        w.Loeschen();
      },
      "lohnarten-loeschen.png");
  // Comes last because the flag stays true from here on, and the new-row and deletion pictures
  // need it false.
  readOnly = true;
  shoot([](TLHA_Notebook& w) { w.SetActiveRow(0); }, "lohnarten-nurlesen.png");

  return shot.Finish();
}
