// Draws the outside-services window with a sample record on a fresh data directory (the data kept
// in DM): the record with its long-text lines in DM and in euro, the record being edited, the
// search panel with its list, and the record under the read-only right; saved as frm-*.png into
// the folder given as the first argument (for looking at them).
#include <QApplication>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Controll.h"
#include "RegionalGuard.h"
#include "Shots.h"
#include "VAccess.h"
#include "masterdata/forms/FRM_Notebook.h"
#include "masterdata/tests/ShotDataDir.h"
#include "masterdata/tests/ShotWindows.h"

namespace {

// Writes three records so that the search list has several rows. Only FR-1020 is filled in with
// long text, group and revenue account, and it is the one the windows open at. Prices are given as
// text with a decimal comma.
void SampleData(ShotDataDir& shot) {
  shot.Insert(kTableOutsideService, "FRM_Table",
              {{"F_KONTO", "FR-1020"},
               {"KEY", "GERUESTBAU"},
               {"BEZEICHN", "Fassadengerüst stellen und abbauen"},
               {"BEZ2", "Standzeit bis 4 Wochen"},
               {"LTEXT01", "Arbeits- und Schutzgerüst nach DIN EN"},
               {"LTEXT02", "12811, Lastklasse 3, Breitenklasse W09,"},
               {"LTEXT03", "einschließlich An- und Abtransport,"},
               {"LTEXT04", "Verankerung am Bauwerk und Abnahme."},
               {"LTEXT05", "Abrechnung nach eingerüsteter Fläche."},
               {"LTEXT06", "Jede weitere Woche Standzeit wird"},
               {"LTEXT07", "gesondert berechnet."},
               {"GRUPPE", "GERUEST"},
               {"EINHEIT", "m²"},
               {"PREIS", "12,40"},
               {"MWST", "1"},
               {"ERLOESKTO", "8410"}});
  shot.Insert(kTableOutsideService, "FRM_Table",
              {{"F_KONTO", "FR-1030"},
               {"KEY", "KRANARBEIT"},
               {"BEZEICHN", "Autokran mit Bediener"},
               {"EINHEIT", "Std"},
               {"PREIS", "145"}});
  shot.Insert(kTableOutsideService, "FRM_Table",
              {{"F_KONTO", "FR-2000"},
               {"KEY", "ENTSORGUNG"},
               {"BEZEICHN", "Bauschutt entsorgen"},
               {"EINHEIT", "t"},
               {"PREIS", "68,50"}});
  // The group that FR-1020 names in GRUPPE, so that its reference has a record behind it.
  shot.Insert(kTableCalcGroup, "GRP_Table", {{"Konto", "GERUEST"}});
}

}  // namespace

int main(int argc, char** argv) {
  ShotProgram program(argc, argv);
  const QString& out = program.out;
  ShotDataDir& shot = program.data;
  TForm_Controll& controll = shot.controll;
  SampleData(shot);

  TFRM_NotebookServices services;
  services.Controll = &controll;
  // DM for one euro. The sample price of 12,40 DM comes to about 6,34 euro in the euro picture.
  services.Firm.EuroKurs = 1.95583;
  services.Firm.UnitNames = {QStringLiteral("Std"), QStringLiteral("m²"), QStringLiteral("m"),
                             QStringLiteral("psch"), QStringLiteral("t")};
  // Captured by reference, so changing it later reaches the right that the services report without
  // building them again. It has to outlive every use of shoot.
  bool readOnly = false;
  services.ReadOnlyRights = [&readOnly] { return readOnly; };
  QString openAt;
  // Hands the key over once and leaves an empty string behind, so a second call opens nothing in
  // particular.
  services.TakeOpenAtKey = [&openAt] { return std::exchange(openAt, QString()); };
  // An empty result means that nothing was chosen, and no dialog opens to wait for a user.
  services.ChooseOutsideService = [](QWidget*) { return std::optional<TFRM_CopySource>(); };

  const TWindowShots<TFRM_Notebook, TFRM_NotebookServices> shoot{
      services,
      out,
      {760, 520},
      [&openAt](TFRM_Notebook& w) {
        QApplication::setActiveWindow(&w);
        // Set in this step and not once at the top, because TakeOpenAtKey clears the key when it
        // is taken. It must come before FormActivate, so that the key is there when the window is
        // activated.
        openAt = QStringLiteral("FR-1020");
        w.FormActivate();
      },
      10};
  // Nothing is done to the window, so this is the record just as it opens, in DM.
  shoot([](TFRM_Notebook&) {}, QStringLiteral("frm-dm.png"));
  shoot([](TFRM_Notebook& w) { w.SwitchCurrency(); }, QStringLiteral("frm-euro.png"));
  shoot([](TFRM_Notebook& w) { w.Action(masterdata::CatalogueButton::Bearbeiten)->trigger(); },
        QStringLiteral("frm-bearbeiten.png"));
  shoot([](TFRM_Notebook& w) { w.Action(masterdata::CatalogueButton::Suchen)->trigger(); },
        QStringLiteral("frm-suchen.png"));
  // Switched on only now, since the editing picture above needs the right to change records. The
  // lambda in the services sees the new value at once.
  readOnly = true;
  shoot([](TFRM_Notebook&) {}, QStringLiteral("frm-nurlesen.png"));
  return shot.Finish();
}
