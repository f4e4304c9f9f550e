// The document chooser's two pages with a sample project on fresh engine files: "Projekt" with an
// offer, an order, two booked partial invoices and a credit note (the invoice group open, a third
// partial invoice being created), and "Positionen" with two lots, their titles and positions.
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

#include "CurrentMessages.h"
#include "DataDirFixture.h"
#include "Shots.h"
#include "projectdata/core/ProjectRecords.h"
#include "projects/core/DocumentTree.h"
#include "projects/forms/WKDocAuswahl.h"
#include "projects/tests/ShotParts.h"

namespace {

// Builds a small project in a temporary folder, opens the document chooser on it and saves one
// picture per page. Shoot opens the five views of Views, then lets WriteChain store and link the
// lots, titles and positions, because the project record needs the place of the first of them. The
// invoice lines and the project record follow, and the form is made only once they are stored. All
// these records carry kProject, which ties them together. A step that fails gives its own non-zero
// number, which the calling program prints and returns.
const std::string kProject = projects::ProjectKey(QStringLiteral("2024-0815")).toStdString();

struct Views {
  TVAccess positions{"VA_POS"}, titles{"VA_TIT"}, lots{"VA_LOS"}, project{"VA_FKT"},
      lines{"VA_ZAHL"};
};

// Stops at the first table that cannot be opened, so true means all five views are ready. Each
// view gets its table name before OpenTable sees it.
bool Open(TForm_Controll& controll, Views& v) {
  const struct {
    TVAccess* view;
    const char* table;
    TableId number;
  } views[] = {{&v.positions, "POS_Table", kTablePosition},
               {&v.titles, "Titel_Table", kTableTitle},
               {&v.lots, "LOS_Table", kTableLot},
               {&v.project, "FKT_Table", kTableProject},
               {&v.lines, "ZAHL_Table", kTableInvoiceLine}};
  for (const auto& o : views) {
    o.view->SetTableName(o.table);
    if (!controll.OpenTable(o.number, *o.view)) return false;
  }
  return true;
}

// Two lots with a title each and a few positions, linked in this order; the first position.
uint32_t WriteChain(Views& v) {
  struct Rec {
    char kz;
    const char* number;
    const char* text;
  };
  // The order here is the order of the chain: a title follows its lot and the positions follow
  // their title, so moving a row changes the tree being drawn.
  const Rec records[] = {
      {'L', "01", "Rohbau"},
      {'T', "01", "Erdarbeiten"},
      {'P', "0010", "Baugrube ausheben"},
      {'P', "0020", "Boden abfahren"},
      {'T', "02", "Mauerwerk"},
      {'P', "0030", "Kalksandstein 24 cm"},
      {'L', "02", "Ausbau"},
      {'T', "03", "Putz"},
      {'P', "0040", "Innenputz Wand"},
      {'P', "0050", "Deckenputz"},
  };
  // Two passes are needed: NAECHST holds the place of a record that does not exist yet while its
  // predecessor is being inserted.
  std::vector<uint32_t> at;
  for (const Rec& r : records) {
    TVAccess& view = r.kz == 'L' ? v.lots : r.kz == 'T' ? v.titles : v.positions;
    view.Clear();
    view.SetFieldValue("KZ", std::string(1, r.kz));
    view.SetFieldValue("KOMMNR", kProject);
    view.SetFieldValue(r.kz == 'L'   ? "LOSNR"
                       : r.kz == 'T' ? "TITELNR"
                                     : "POSNR",
                       std::string(r.number));
    view.SetFieldValue(r.kz == 'L'   ? "L_BEZ1"
                       : r.kz == 'T' ? "T_BEZ1"
                                     : "POSBEZ1",
                       std::string(r.text));
    if (view.Insert() != 0) return 0;
    at.push_back(view.Position());
  }
  for (size_t i = 0; i < at.size(); ++i) {
    // Lots and titles are linked through the positions view too, which relies on places taken from
    // the three views being valid in this one.
    v.positions.SetPosition(at[i]);
    if (v.positions.GetDirect() != 0) return 0;
    v.positions.SetFieldValue("VOR", int64_t(i == 0 ? 0 : at[i - 1]));
    v.positions.SetFieldValue("SELBST", int64_t(at[i]));
    // Zero marks both ends. With ten records, the first gets VOR 0 and NAECHST at[1], and the last
    // gets VOR at[8] and NAECHST 0.
    v.positions.SetFieldValue("NAECHST", int64_t(i + 1 < at.size() ? at[i + 1] : 0));
    if (v.positions.Update() != 0) return 0;
  }
  return at[0];
}

bool WriteInvoiceLine(TVAccess& lines, const char* losnr, const char* number, const char* date,
                      double amount, double vat) {
  lines.Clear();
  lines.SetFieldValue("KZ", std::string("Z"));
  lines.SetFieldValue("KOMMNR", kProject);
  lines.SetFieldValue("LOSNR", std::string(losnr));
  lines.SetFieldValue("RECHNNR", std::string(number));
  lines.SetFieldValue("REDATUM", std::string(date));
  lines.SetFieldValue("TEILBETRAG", amount);
  lines.SetFieldValue("MWSTBETRAG", vat);
  lines.SetFieldValue("R_ART", std::string("T"));
  return lines.Insert() == 0;
}

int Shoot(const QString& out) {
  // Declared first and therefore destroyed last, so the folder is removed only after the form, the
  // views and the controller are gone.
  QTemporaryDir dir;
  const QString root = dir.path() + u'/';
  CurrentMessages currentMessages;
  TForm_Controll controll{currentMessages};
  controll.Firm().DDF = TDDFSettings();
  controll.Firm().DDF.DataPath = root + QStringLiteral("DATA/BASE/");
  controll.Firm().DDF.NewDataFormat = true;
  controll.Firm().FirmNo = QStringLiteral("1");
  TControllEnvironment environment;
  environment.RootDir = root;
  controll.SetEnvironment(environment);
  controll_test::WriteTestDictionary(controll.Firm().DDF.DataPath);
  int rc = 0;
  Views v;
  if (!Open(controll, v)) return 2;
  const uint32_t first = WriteChain(v);
  // WriteChain returns 0 when an insert, read or update fails, so 0 never reaches ERSTEPOS.
  if (first == 0) return 3;
  if (!WriteInvoiceLine(v.lines, "1", "R-24-0101", "15.04.24", 11900.00, 1900.00) ||
      !WriteInvoiceLine(v.lines, "2", "R-24-0117", "30.05.24", 8330.00, 1330.00))
    return 4;
  auto day = [](int y, int m, int d) { return projects::DateDayNumber(QDate(y, m, d)); };
  TVAccess& p = v.project;
  p.Clear();
  p.SetFieldValue("KEY", kProject);
  p.SetFieldValue("BEZEICHN", std::string("Neubau Lagerhalle Nord"));
  p.SetFieldValue("DATUM", std::string("04.03.2024"));
  p.SetFieldValue("ANGEBOTSNR", std::string("A-24-0042"));
  p.SetFieldValue("AngDate", day(2024, 3, 4));
  p.SetFieldValue("AUFTRAGSNR", std::string("U-24-0031"));
  p.SetFieldValue("AuftrDate", day(2024, 3, 18));
  p.SetFieldValue("RECHNNR", std::string("R-24-0117"));
  p.SetFieldValue("RechDate", day(2024, 5, 30));
  // One more than the two lines booked above, while RECHNNR repeats the number of the second line.
  p.SetFieldValue("TRECHNR", int64_t(3));
  p.SetFieldValue("GUTSCHRNR", std::string("G-24-0005"));
  p.SetFieldValue("GutschrDate", day(2024, 6, 12));
  p.SetFieldValue("KENNZ", std::string("A"));
  p.SetFieldValue("ERSTEPOS", int64_t(first));
  if (p.Insert() != 0) return 5;

  TDocAuswahl form(controll, v.positions, v.titles, v.lots, v.project);
  auto* tree = form.findChild<QTreeWidget*>(QStringLiteral("ProjektTree"));
  QTreeWidgetItem* rootItem = tree->topLevelItem(0);
  // Child 3 exists only from four children on; with fewer, the selection stays as it is.
  if (rootItem && rootItem->childCount() > 3) tree->setCurrentItem(rootItem->child(3));
  // The third partial invoice about to be created: its partial number, no invoice number.
  form.show();
  form.findChild<QToolButton*>(QStringLiteral("TeilrechnungButton"))->click();
  // A failure here does not stop the second picture; if both fail, 7 replaces 6.
  if (!SaveShot(form, out + QStringLiteral("docauswahl-projekt.png"))) rc = 6;
  form.findChild<QTabWidget*>(QStringLiteral("Pages"))->setCurrentIndex(1);
  if (!SaveShot(form, out + QStringLiteral("docauswahl-positionen.png"))) rc = 7;
  return rc;
}

// Constructing this object at program start registers Shoot under its name, so no other code here
// has to call it.
const shots::RegisterShots reg("chooser", Shoot);

}  // namespace
