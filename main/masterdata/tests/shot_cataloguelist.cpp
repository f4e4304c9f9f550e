// Draws the catalogue list prints on a fresh data directory with the default list layouts: the
// materials dialog started with one article, the materials dialog sorted by search key, and the
// devices dialog with its toolbar. Saves cataloguelist_material.png,
// cataloguelist_material_suche.png and cataloguelist_geraete.png into the folder given as the
// first argument (for looking at them).
#include <QAbstractButton>
#include <QButtonGroup>

#include "Shots.h"
#include "masterdata/lists/CatalogueListDialog.h"
#include "masterdata/tests/ShotDataDir.h"
#include "report/core/DefaultLayouts.h"

int main(int argc, char** argv) {
  ShotProgram program(argc, argv);
  const QString& out = program.out;
  ShotDataDir& shot = program.data;
  TControllFirmSettings firm;
  firm.FirmPaths[8] = QStringLiteral("SYSTEM\\FORM\\");
  shot.controll.SetFirmSettings(firm);
  if (!print::WriteDefaultLayouts(shot.root + QStringLiteral("SYSTEM/FORM")).Ok()) return 1;

  using masterdata::TCatalogueList;
  {
    TCatalogueListDialog materials(shot.controll, TCatalogueList::Materials);
    materials.SetNumberRange(QStringLiteral("4711"), QStringLiteral("4711"));
    SaveShot(materials, out + QStringLiteral("cataloguelist_material.png"));
  }
  {
    TCatalogueListDialog materials(shot.controll, TCatalogueList::Materials);
    materials.show();
    materials.Sortierung()->button(1)->click();
    SaveShot(materials, out + QStringLiteral("cataloguelist_material_suche.png"));
  }
  {
    TCatalogueListDialog devices(shot.controll, TCatalogueList::Devices);
    SaveShot(devices, out + QStringLiteral("cataloguelist_geraete.png"));
  }
  return shot.Finish();
}
