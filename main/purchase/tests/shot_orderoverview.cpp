// Draws the order overview of a document position with sample orders (the position's rows with the
// memo of the first one, and the lot grouped by supplier) and saves them as bestelluebersicht*.png
// into the folder given as the first argument (for looking at them).
#include <QApplication>
#include <QTreeView>

#include "BTRVTables.h"
#include "DM_Btrieve.h"
#include "GroupedGrid.h"
#include "SchemaTables.h"
#include "Shots.h"
#include "TestSchemas.h"
#include "masterdata/tests/ShotDataDir.h"
#include "purchase/forms/OrderOverview.h"

int main(int argc, char** argv) {
  ShotProgram program(argc, argv);
  ShotDataDir& shot = program.data;
  // BestellNr links a head to its rows below. The second order has neither date nor person in
  // charge, which shows how empty cells look.
  const char* const heads[][7] = {
      {"2026-0041", "1", "15.03.2026", "MK", "Holzhandel Brandt GmbH", "Industriestr. 4",
       "48155 Münster"},
      {"2026-0042", "0", "", "", "Elektro Großhandel Sommer", "Am Hafen 12", "49074 Osnabrück"},
  };
  for (const auto& h : heads)
    shot.Insert(kTableOrderHead, "BKO_Table",
                {{"BestellNr", h[0]},
                 {"BStatus", h[1]},
                 {"BTermin", h[2]},
                 {"Zustaendig", h[3]},
                 {"Name1", h[4]},
                 {"Strasse", h[5]},
                 {"Ort", h[6]}});
  // Title and position numbers are stored right-justified in 10 characters, so the blanks belong
  // to the value. Rows 1 to 3 sit on title 1, position 12; row 4 sits on title 2, position 3 and
  // so lies outside the target position but in the same lot.
  const char* const rows[][9] = {
      {"1", "2026-0041", "K100", "         1", "        12", "Kantholz KVH 60x80", "KVH6080", "24",
       "24"},
      {"2", "2026-0041", "K100", "         1", "        12", "Holzschrauben 6x120", "HS6120", "5",
       "0"},
      {"3", "2026-0042", "K200", "         1", "        12", "Feuchtraum-Abzweigdose", "AD100",
       "10", "4"},
      {"4", "2026-0042", "K200", "         2", "         3", "NYM-J 3x1,5 Ring 100 m", "NYM315",
       "2", "2"},
  };
  for (const auto& r : rows)
    shot.Insert(kTableOrderPosition, "BPO_Table",
                {{"SE", "E"},
                 {"Counter", r[0]},
                 {"BestellNr", r[1]},
                 {"LieferantNr", r[2]},
                 {"KommNr", "1000"},
                 {"LosNr", "01"},
                 {"TitelNr", r[3]},
                 {"PosNr", r[4]},
                 {"Bez", r[5]},
                 {"ArtikelNr", r[6]},
                 {"BMenge", r[7]},
                 {"LMenge", r[8]},
                 {"BuchArt", "1"}});

  // Declared ahead of the forms because the services carry its address; it has to outlive both of
  // them.
  TDM_Btrieve dm(shot.controll);
  TOrderOverviewServices services;
  services.DataModule = &dm;
  services.DefineTable = [](const std::string& name, TBTRVTable& table) {
    // The schemas are built on the first call and kept for the later ones. For a name without a
    // schema the callback leaves the table as it came.
    static const std::vector<TableSchema> schemas = controll_test::TestSchemas();
    if (const TableSchema* schema = FindTableSchema(schemas, name)) DefineTable(*schema, table);
  };
  services.SettingsDir = shot.root;
  // The numbers are given here without the padding that the stored rows have: "12" stands for "
  // 12".
  const purchase::TOverviewTarget target{QStringLiteral("1000"), QStringLiteral("01"),
                                         QStringLiteral("1"), QStringLiteral("12")};
  {
    TBesUeb_Form form(services);
    form.SetTarget(target);
    form.show();
    // Lets the events queued by show() run before a row is picked in the grid.
    QApplication::processEvents();
    // Making the first row current is what brings its memo into the picture.
    form.Grid()->setCurrentIndex(form.Grid()->model()->index(0, 0));
    SaveShot(form, program.out + QStringLiteral("bestelluebersicht.png"));
    form.hide();
  }
  {
    // A second form starts from a clean state, so neither the current row nor the scope of the
    // first picture carries over.
    TBesUeb_Form form(services);
    form.SetTarget(target);
    form.show();
    QApplication::processEvents();
    // The scope is widened before grouping. All four sample rows carry project 1000 and lot 01,
    // two for each supplier, so the groups have more than one row to show.
    form.SetScope(purchase::TOverviewScope::Lot);
    form.GroupPanel()->GroupBy(4);
    SaveShot(form, program.out + QStringLiteral("bestelluebersicht_los.png"));
    form.hide();
  }
  return shot.Finish();
}
