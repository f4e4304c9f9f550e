// Draws the cost-centre window (browse, a new entry, a deletion awaiting its second press) and the
// calculation groups window (browse, a row being typed) with sample data on a fresh data
// directory, and saves them as kostenstellen*.png and gruppen*.png into the folder given as the
// first argument (for looking at them).
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTableView>

#include "BTRVTables.h"
#include "DM_Btrieve.h"
#include "RegionalGuard.h"
#include "SchemaTables.h"
#include "Shots.h"
#include "masterdata/core/CostCentreFile.h"
#include "masterdata/forms/Gruppen.h"
#include "masterdata/forms/Kostenstellen.h"
#include "masterdata/tests/ShotDataDir.h"

int main(int argc, char** argv) {
  ShotProgram program(argc, argv);
  const QString& out = program.out;
  ShotDataDir& shot = program.data;

  {
    // The cost centres are written straight into the file that the window reads from DataPath. The
    // block closes the file, which flushes it, before the first window opens.
    QFile file(shot.data + QStringLiteral("wr_KST_1.Dat"));
    file.open(QIODevice::WriteOnly);
    // Each entry has four texts: number, search key, name and remark. The last one has an empty
    // remark.
    file.write(masterdata::TCostCentreFile::Encode({
        {"100", "VERWALTUNG", "Verwaltung", "Büro, Buchhaltung und Empfang"},
        {"200", "WERKSTATT", "Werkstatt", "Halle 1, Maschinen und Vorfertigung"},
        {"210", "KUNDENDIENST", "Kundendienst", "Wartung und Störungsdienst"},
        {"300", "BAUSTELLE", "Baustellen", "Montage beim Kunden"},
        {"400", "FUHRPARK", "Fuhrpark", "Fahrzeuge und Anhänger"},
        {"900", "SONSTIGES", "Sonstiges", ""},
    }));
  }
  TKostenstellenServices kst;
  kst.DataPath = shot.data;
  // Opens a new window for each picture, so an unfinished entry or deletion isn't carried into the
  // next one. Events run before prepare, so that it works on a window already shown, and again
  // after it, so that its changes are painted.
  const auto shootKst = [&](const std::function<void(TKostenstellen&)>& prepare, const char* name) {
    TKostenstellen window(kst);
    window.resize(620, 380);
    window.show();
    QApplication::processEvents();
    prepare(window);
    QApplication::processEvents();
    SaveShot(window, out + QLatin1String(name));
  };
  shootKst([](TKostenstellen& w) { w.SetActiveRow(2); }, "kostenstellen.png");
  shootKst(
      [](TKostenstellen& w) {
        // Neu comes first, as the three fields then belong to the new entry. 220 is not used in
        // the sample data, and nothing is saved, so the next picture starts from the same six
        // entries.
        w.Neu();
        w.findChild<QLineEdit*>(QStringLiteral("KostNr"))->setText(QStringLiteral("220"));
        w.findChild<QLineEdit*>(QStringLiteral("KostKey"))->setText(QStringLiteral("LAGER"));
        w.findChild<QLineEdit*>(QStringLiteral("KostBez"))->setText(QStringLiteral("Lager"));
      },
      "kostenstellen-neu.png");
  shootKst(
      [](TKostenstellen& w) {
        w.SetActiveRow(4);
        // Called once only: a second call would be the confirming press and would change the file.
        w.Loeschen();
      },
      "kostenstellen-loeschen.png");

  // grp keeps just a pointer to this module, so it must outlive the windows below.
  TDM_Btrieve dm(shot.controll);
  TGruppenServices grp;
  grp.DataModule = &dm;
  // Fills in the table description by name. The schemas are built on the first call and kept; a
  // name that isn't among them leaves the table as it was. The DefineTable called inside is the
  // free function, not this member.
  grp.DefineTable = [](const std::string& name, TBTRVTable& table) {
    static const std::vector<TableSchema> schemas = controll_test::TestSchemas();
    if (const TableSchema* schema = FindTableSchema(schemas, name)) DefineTable(*schema, table);
  };
  {
    // Enters the groups through the window itself, each by Insert, three cells and Post, so that
    // they are stored the way typed rows are.
    TGruppen window(grp);
    window.show();
    QApplication::processEvents();
    const char* const rows[][3] = {
        {"10", "Heizung", "Kessel, Brenner, Regelung"},
        {"20", "Sanitär", "Rohre und Armaturen"},
        {"30", "Lüftung", ""},
        {"40", "Elektro", "Installation"},
        {"50", "Solar", "Thermie und Photovoltaik"},
    };
    auto* model = window.Model();
    for (const auto& r : rows) {
      window.Navigate(TGruppen::Nav::Insert);
      // Asked anew after each Insert, since the place of the pending row is the model's affair and
      // may change as rows are added.
      const int row = model->PendingRow();
      for (int c = 0; c < 3; ++c)
        model->setData(model->index(row, c), QString::fromUtf8(r[c]), Qt::EditRole);
      window.Navigate(TGruppen::Nav::Post);
    }
    window.close();
  }
  const auto shootGrp = [&](const std::function<void(TGruppen&)>& prepare, const char* name) {
    TGruppen window(grp);
    window.resize(640, 320);
    window.show();
    QApplication::processEvents();
    prepare(window);
    QApplication::processEvents();
    SaveShot(window, out + QLatin1String(name));
  };
  shootGrp([](TGruppen& w) { w.Grid()->setCurrentIndex(w.Model()->index(1, 1)); }, "gruppen.png");
  shootGrp(
      [](TGruppen& w) {
        w.Grid()->setCurrentIndex(w.Model()->index(2, 0));
        w.Navigate(TGruppen::Nav::Insert);
        const int row = w.Model()->PendingRow();
        // 25 falls between the stored groups 20 and 30. Post isn't called, so the picture catches
        // the row while it is being typed.
        w.Model()->setData(w.Model()->index(row, 0), QStringLiteral("25"), Qt::EditRole);
        w.Model()->setData(w.Model()->index(row, 1), QStringLiteral("Bäder"), Qt::EditRole);
      },
      "gruppen-neu.png");
  return shot.Finish();
}
