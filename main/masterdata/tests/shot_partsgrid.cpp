// Draws the services window's parts grid with a sample list on a fresh data directory and saves
// the pictures into the folder given as the first argument (for looking at them): the grid with the
// focus and its button bar (stueckliste.png) and with a row armed for deleting
// (stueckliste-loeschen.png).
#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QTableView>
#include <QVBoxLayout>
#include <string>

#include "Controll.h"
#include "RegionalGuard.h"
#include "Shots.h"
#include "VAccess.h"
#include "masterdata/core/WKLMA_RWK.h"
#include "masterdata/forms/ServicePartsGrid.h"
#include "masterdata/tests/ShotDataDir.h"

namespace {

// Stores service 100 with six parts and shows them in the parts grid, placed in a plain host
// window under a line edit. The service record is fetched into its view before the grid is built
// on that view, and the parts are in the table before the grid reads them. Both pictures come from
// the same grid, the second after a delete request.
struct Sample {
  const char* kind;
  const char* number;
  const char* text;
  double quantity, wage, material, outside, device, other;
};

}  // namespace

int main(int argc, char** argv) {
  ShotProgram program(argc, argv);
  const QString& out = program.out;
  ShotDataDir& shot = program.data;
  TForm_Controll& controll = shot.controll;

  shot.Insert(kTableService, "LEI_Table", {{"L_Konto", "100"}, {"Key", "HEIZKOERPER"}});
  // Declared outside the block below because the grid works with this view until the end of the
  // program.
  TVAccess lei("LEI_Stamm");
  lei.SetTableName("LEI_Table");
  controll.OpenTable(kTableService, lei);
  {
    TVAccess lma("LMA");
    lma.SetTableName("LMA_Table");
    controll.OpenTable(kTableServiceParts, lma);
    // The kinds fill different price columns: F only the outside price, G only the device price, L
    // only the wage, S several at once.
    const Sample parts[] = {
        {"M", "4711", "Kupferrohr 15 x 1 mm", 4.5, 1.2, 8.93, 0, 0, 0},
        {"M", "4720", "Pressfitting Bogen 90° 15 mm", 6, 0.6, 2.15, 0, 0, 0},
        {"S", "30", "Heizkörperventil montieren", 1, 18.5, 12.4, 0, 1.2, 0.5},
        {"L", "L2", "Monteur", 45, 52, 0, 0, 0, 0},
        {"G", "G1", "Pressmaschine", 0.75, 0, 0, 0, 14, 0},
        {"F", "F1", "Kernbohrung 60 mm", 1, 0, 0, 38, 0, 0},
    };
    int n = 0;
    for (const Sample& p : parts) {
      lma.Clear();
      lma.SetFieldValue("Kennung", std::string("S"));
      // Ties the part to the service with L_Konto 100. Another number here would leave the part
      // outside that service.
      lma.SetFieldValue("Pos_konto", std::string("100"));
      // Numbers the parts 1 to 6 in the order of the array.
      lma.SetFieldValue("Naechst", int64_t(++n));
      lma.SetFieldValue("ST_Art", std::string(p.kind));
      lma.SetFieldValue("Konto", std::string(p.number));
      lma.SetFieldValue("Bez1", std::string(p.text));
      // Labour is counted in minutes, so the quantity 45 of the L row means 45 minutes.
      lma.SetFieldValue("Einheit", std::string(p.kind[0] == 'L' ? "Min." : "Stck"));
      lma.SetFieldValue("Menge1", p.quantity);
      lma.SetFieldValue("Fakt1", 1.0);
      lma.SetFieldValue("Preis1_1", p.wage);
      lma.SetFieldValue("Preis2_1", p.material);
      lma.SetFieldValue("Preis3_1", p.outside);
      lma.SetFieldValue("Preis4_1", p.device);
      lma.SetFieldValue("Preis5_1", p.other);
      lma.Insert();
    }
  }
  lei.Clear();
  lei.SetFieldValue("L_Konto", std::string("100"));
  // Brings service 100 into the view's record before the grid receives it.
  lei.GetEqual();

  masterdata::TWKLMA_RWK engine;
  TServicePartsGridServices services;
  services.Controll = &controll;
  // Declared after engine, lei and services, so it is destroyed first and takes the grid, its
  // child, with it while those three still exist.
  QWidget host;
  auto* layout = new QVBoxLayout(&host);
  auto* time = new QLineEdit(&host);
  layout->addWidget(time);
  auto* grid = new TServicePartsGrid(engine, lei, services, &host);
  layout->addWidget(grid);
  host.resize(960, 360);
  host.show();
  // Keyboard focus needs an active window, so this comes before setFocus, which moves the focus
  // from the line edit to the grid.
  QApplication::setActiveWindow(&host);
  grid->Lese_Stueckliste();
  grid->Table()->setFocus();
  grid->SetActiveCell(3, 4);
  SaveShot(host, out + QStringLiteral("stueckliste.png"));
  grid->SetActiveCell(5, 3);
  // Called once only, which arms the row and leaves it in the list for the picture.
  grid->DeleteARow();
  SaveShot(host, out + QStringLiteral("stueckliste-loeschen.png"));
  return shot.Finish();
}
