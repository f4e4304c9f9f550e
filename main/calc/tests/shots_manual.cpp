// Draws the manual calculation window (with its copper panel) and the calculation-group dialog on
// fresh engine files with a sample position and saves each as a PNG into the folder given as the
// first argument (for looking at them).
#include <QApplication>
#include <QLineEdit>
#include <string>

#include "Controll.h"
#include "ControllKeys.h"
#include "DataDirFixture.h"
#include "MessageService.h"
#include "RegionalGuard.h"
#include "Shots.h"
#include "WKComboBox.h"
#include "calc/core/CalcState.h"
#include "calc/forms/KalkGRP.h"
#include "calc/forms/PosManuel.h"
#include "calc/tests/CalcShotData.h"

using calc_shots::Open;

// The exit code speaks for the sample data: 1 when a table does not open or the project or
// material cannot be inserted, 0 once the end is reached.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // QLocale::setDefault acts on locale objects made afterwards, so it has to come before the first
  // window.
  QLocale::setDefault(GermanLocale());
  const QString out = ShotFolder(argc, argv);
  calc_shots::ShotData data;
  TForm_Controll& controll = data.controll;

  TVAccess fkt("VA_FKT"), pos("VA_POS"), mat("VA_MAT"), grp("VA_GRP");
  if (!Open(controll, fkt, kTableProject, "FKT_Table") ||
      !Open(controll, pos, kTablePosition, "POS_Table") ||
      !Open(controll, mat, kTableMaterial, "MAT_Table") ||
      !Open(controll, grp, kTableCalcGroup, "GRP_Table"))
    return 1;
  fkt.Clear();
  fkt.SetFieldValue("KEY",
                    TControllKeys::LeftJustify(QStringLiteral("2024-0815"), 10).toStdString());
  fkt.SetFieldValue("KUPFERWERT", 812.5);
  // Field names are put together from two digits, k first and l second: FAKTOR11 to FAKTOR13 get
  // 1.0, the twelve from FAKTOR21 to FAKTOR53 get 1.2.
  for (int k = 1; k <= 5; ++k)
    for (int l = 1; l <= 3; ++l)
      fkt.SetFieldValue("FAKTOR" + std::to_string(k) + std::to_string(l), k == 1 ? 1.0 : 1.2);
  if (fkt.Insert() != 0) return 1;
  mat.Clear();
  // The position below names this material in POS_KONTO with the same text, so the two must be
  // changed together.
  mat.SetFieldValue("M_Konto", std::string("NYM-J3X1,5"));
  mat.SetFieldValue("Werks_Basis2", 150.0);
  mat.SetFieldValue("Werks_Gewicht2", 4.3);
  mat.SetFieldValue("Werks_Preiseinh2", 100.0);
  mat.SetFieldValue("Preiseinheit", 1.0);
  if (mat.Insert() != 0) return 1;
  for (const char* group : {"ELEKTRO", "HEIZUNG", "SANITAER", "LUEFTUNG"}) {
    grp.Clear();
    grp.SetFieldValue("Konto", std::string(group));
    grp.Insert();
  }

  // A material position with wage, a negative other cost and a fixed price on level 1.
  pos.Clear();
  // This record is filled but not inserted. The windows are handed the view itself, so its fields
  // have to stay as set here until the last picture is taken.
  pos.SetFieldValue("KZ", std::string("P"));
  pos.SetFieldValue("KENNUNG", std::string("M"));
  pos.SetFieldValue("POS_KONTO", std::string("NYM-J3X1,5"));
  pos.SetFieldValue("GRUPPE", std::string("ELEKTRO"));
  pos.SetFieldValue("MENGE01", 25.0);
  pos.SetFieldValue("STDLOHN1", 48.5);
  pos.SetFieldValue("ZEIT11", 4.5);
  pos.SetFieldValue("KALKON1", true);
  pos.SetFieldValue("FESTON1", true);
  pos.SetFieldValue("PREIS1", 9.5);
  pos.SetFieldValue("NETTO21", 0.87);
  pos.SetFieldValue("NETTO51", -0.15);
  // Only the fields ending in 1 are filled, FAKTOR11 to FAKTOR51, while the project above carries
  // all three endings.
  for (int k = 1; k <= 5; ++k)
    pos.SetFieldValue("FAKTOR" + std::to_string(k) + "1", k == 1 ? 1.0 : 1.2);

  calc::CalcState state;
  TManuelPreiseServices services;
  services.Firm = TFirmSettings();
  services.Firm.mitCU = true;
  services.Firm.Std_Pro_Tag = 8;
  // State and Controll are passed as pointers, so both objects must live as long as the windows
  // that use them.
  services.State = &state;
  services.Controll = &controll;
  TManuelPreise manual(services);
  manual.LoadPosition(fkt, pos, 1);
  SaveShot(manual, out + QStringLiteral("manual.png"));
  manual.close();

  // Without copper, time in hours.
  services.Firm.mitCU = false;
  // The unit is counted from a freshly made CalcState and not from state, so the picture does not
  // depend on what the first window left there.
  state.TimeEntryUnit = calc::CalcState().TimeEntryUnit + 1;
  TManuelPreise plain(services);
  plain.LoadPosition(fkt, pos, 1);
  SaveShot(plain, out + QStringLiteral("manual_nocopper.png"));
  plain.close();

  TKalkGRPForm group(&controll);
  group.SetPosition(&pos);
  SaveShot(group, out + QStringLiteral("kalkgrp.png"));
  return 0;
}
