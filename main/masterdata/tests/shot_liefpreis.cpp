// Draws the supplier-price dialog with sample data on a fresh data directory and saves the
// pictures into the folder given as the first argument (for looking at them): the suppliers of one
// article for choosing (liefpreis-artikel-auswahl.png) and for editing, with a row armed for
// deleting (liefpreis-artikel.png, liefpreis-artikel-loeschen.png), and the many articles of one
// supplier, with the search panel open (liefpreis-lieferant.png, liefpreis-lieferant-suchen.png).
#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdio>

#include "Controll.h"
#include "DataDirFixture.h"
#include "MessageService.h"
#include "RegionalGuard.h"
#include "Shots.h"
#include "VAccess.h"
#include "masterdata/forms/LiefPreis.h"
#include "masterdata/tests/ShotDataDir.h"

namespace {

// Fills the supplier-price table with two sets of rows, four suppliers for article 4711 and 800
// articles of supplier 70001, and then shows the same dialog from both sides. Mode 0 goes with an
// article number, mode 1 with a supplier number. Init comes before a row is selected or a picture
// taken, and each block builds a fresh dialog so that its selection or armed row does not reach
// the next block.
struct Sample {
  const char* article;
  const char* supplier;
  const char* order;
  const char* name;
  const char* description;
  double vk, rab1, rab2;
  const char* goodsGroup;
  const char* discountGroup;
  const char* changed;
};

// Writes one record through a view that must already be open on the table. EK is not part of the
// sample but worked out here from VK and the two discounts.
void Add(TVAccess& lip, const Sample& s) {
  lip.Clear();
  lip.SetFieldValue("P_Konto", std::string(s.article));
  lip.SetFieldValue("LifNr", std::string(s.supplier));
  lip.SetFieldValue("Bestell", std::string(s.order));
  lip.SetFieldValue("Name", std::string(s.name));
  lip.SetFieldValue("Bez", std::string(s.description));
  lip.SetFieldValue("VK", s.vk);
  lip.SetFieldValue("Rab1", s.rab1);
  lip.SetFieldValue("Rab2", s.rab2);
  // For 12.40 with 38 and 3 percent: 12.40 - 4.712 = 7.688, then 7.688 - 0.23064 = 7.45736, stored
  // unrounded.
  double ek = s.vk - s.vk * 0.01 * s.rab1;
  // The second discount is taken from the already reduced price, not from VK, and counts only when
  // there is a first one.
  if (s.rab1 != 0) ek -= ek * 0.01 * s.rab2;
  lip.SetFieldValue("EK", ek);
  lip.SetFieldValue("H_WarGrp", std::string(s.goodsGroup));
  lip.SetFieldValue("RabGrp", std::string(s.discountGroup));
  lip.SetFieldValue("Aenderung", std::string(s.changed));
  lip.Insert();
}

}  // namespace

int main(int argc, char** argv) {
  ShotProgram program(argc, argv);
  const QString& out = program.out;
  ShotDataDir& shot = program.data;
  const QString& root = shot.root;
  TForm_Controll& controll = shot.controll;

  {
    TVAccess lip("VA_LIP");
    lip.SetTableName("LIP_Table");
    controll.OpenTable(kTableSupplierPrice, lip);
    const Sample article[] = {
        {"4711", "70001", "KR15-1", "Sanitär-Großhandel Süd", "Kupferrohr 15 x 1 mm", 12.40, 38, 3,
         "SAN", "R12", "14.01.2026"},
        {"4711", "70002", "311 015", "Haustechnik Nordhafen KG", "Kupferrohr 15 x 1 mm", 13.10, 40,
         0, "SAN", "K4", "02.02.2026"},
        {"4711", "70004", "CU-15-5M", "Metallhandel Ost GmbH", "Kupferrohr 15 x 1 mm", 11.95, 30, 5,
         "MET", "", "19.11.2025"},
        {"4711", "70007", "0815-15", "Elektro- und Heizungsbedarf West", "Kupferrohr 15 x 1 mm",
         12.80, 35, 2, "HZG", "HZ2", "27.02.2026"},
    };
    for (const Sample& s : article) Add(lip, s);
    static const char* const kKinds[] = {"Kupferrohr",  "Pressfitting",   "Kugelhahn",
                                         "Rohrschelle", "Thermostatkopf", "Heizkörperventil"};
    // Gives the supplier view a long list. Row n = 7 becomes M10007, B-500049, "Pressfitting DN
    // 45" at 13.25 with 37 and 0 percent. The numbers run from M10000 to M10799, all of one
    // length, so text order equals numeric order.
    for (int n = 0; n < 800; ++n) {
      // Sample holds bare pointers, so these strings must be named locals that live until Add has
      // returned.
      const std::string number = "M" + std::to_string(10000 + n);
      const std::string order = "B-" + std::to_string(500000 + n * 7);
      const std::string text =
          std::string(kKinds[n % 6]) + " DN " + std::to_string(10 + (n % 9) * 5);
      Add(lip, {number.c_str(), "70001", order.c_str(), "Sanitär-Großhandel Süd", text.c_str(),
                4.5 + (n % 37) * 1.25, 30 + n % 11, n % 3 ? 0.0 : 2.0, "SAN", "R12", "10.01.2026"});
    }
  }

  TLiefPreisServices services;
  services.Controll = &controll;
  // root is joined without a separator and so must end in one. The settings file lies in the fresh
  // data directory.
  services.SettingsIniFile = root + QStringLiteral("_Werkora.ini");
  // Both choosers return an empty optional at once, so no further window can wait for a user.
  services.ChooseSupplier = [](QWidget*) { return std::optional<masterdata::TSupplierChoice>(); };
  services.ChooseMaterial = [](QWidget*) { return std::optional<uint32_t>(); };

  masterdata::TLiefPreisInit forArticle;
  forArticle.mode = 0;
  forArticle.articleNo = QStringLiteral("4711");
  {
    TLief_Preis dialog(services);
    dialog.Init(forArticle);
    // Qt counts rows from 0, so this selects the second one.
    dialog.Grid()->selectRow(1);
    SaveShot(dialog, out + QStringLiteral("liefpreis-artikel-auswahl.png"));
  }
  // The same init record is used again: mode and article number stay, only the editing fields are
  // added.
  forArticle.editable = true;
  forArticle.articleName = QStringLiteral("Kupferrohr 15 x 1 mm");
  forArticle.priceUnitText = QStringLiteral("1");
  {
    TLief_Preis dialog(services);
    dialog.Init(forArticle);
    SaveShot(dialog, out + QStringLiteral("liefpreis-artikel.png"));
    // The current cell and the armed row must name the same index, here the third row. Sync comes
    // before the picture, as the row is armed through the list and not through the dialog.
    dialog.Grid()->setCurrentIndex(dialog.Grid()->model()->index(2, 0));
    dialog.List().DeleteARow(2);
    dialog.Sync();
    SaveShot(dialog, out + QStringLiteral("liefpreis-artikel-loeschen.png"));
    // Takes the arming back before the dialog is destroyed at the end of the block.
    dialog.List().Disarm();
  }
  // Supplier 70001 has 801 rows: the 800 generated ones and its price for article 4711.
  masterdata::TLiefPreisInit forSupplier;
  forSupplier.mode = 1;
  forSupplier.editable = true;
  forSupplier.supplierNo = QStringLiteral("70001");
  forSupplier.supplierName = QStringLiteral("Sanitär-Großhandel Süd");
  {
    TLief_Preis dialog(services);
    dialog.Init(forSupplier);
    SaveShot(dialog, out + QStringLiteral("liefpreis-lieferant.png"));
    dialog.Suchen();
    SaveShot(dialog, out + QStringLiteral("liefpreis-lieferant-suchen.png"));
  }
  return shot.Finish();
}
