// Draws the open items' window on a fresh data directory with a few customer and supplier items:
// sort 0 ("Konto / Datum") with an item of a wrong VAT chosen, and sort 5 ("Deb/Kre.
// Suchbegriff") with an account that has no address, and the customer payment panel of an item.
// Saves opform_konto.png, opform_suchbegriff.png and opform_zahlung.png into the folder given as
// the first argument (for looking at them).
#include <QApplication>
#include <QDate>
#include <QLocale>
#include <QTreeView>

#include "RegionalGuard.h"
#include "ShotRoot.h"
#include "Shots.h"
#include "VAccess.h"
#include "receivables/core/OpenItemRecords.h"
#include "receivables/forms/OPForm.h"

namespace {

double Day(int year, int month, int day) {
  return double(QDate(1899, 12, 30).daysTo(QDate(year, month, day)));
}

void Insert(TVAccess& items, const char* einAus, const char* konto, const char* name, double date,
            const char* number, double gross, double open, double vat) {
  receivables::OpenItem item;
  item.EinAus = QString::fromLatin1(einAus);
  item.Konto = QString::fromLatin1(konto);
  item.Name = QString::fromUtf8(name);
  item.Belegdatum = date;
  item.BelegNr = QString::fromLatin1(number);
  item.Buchtext =
      (item.EinAus == "A" ? QStringLiteral("AR, ") : QStringLiteral("ER, ")) + item.Name;
  item.KommNr = QStringLiteral("2100004");
  item.Faellig = 30;
  item.Zieldatum = date + 30;
  item.ZlGerWartet = date + 30;
  item.SkontoDatum = date + 10;
  item.SkontoProz = 2;
  item.Brutto[0] = gross;
  item.MwSt[0] = 19;
  item.Steuer[0] = vat;
  item.Netto[0] = gross - vat;
  item.Nochoffen = open;
  item.Bezahlt = gross - open;
  items.Clear();
  receivables::OpenItemToBuffer(item, items);
  items.Insert();
}

void Address(TVAccess& view, const char* kind, const char* konto, const char* key) {
  view.Clear();
  view.SetFieldValue("KZ", std::string(kind));
  view.SetFieldValue("Konto", std::string(konto));
  view.SetFieldValue("Extension", int64_t(0));
  view.SetFieldValue("Key", std::string(key));
  view.Insert();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLocale::setDefault(GermanLocale());
  const QString out = ShotFolder(argc, argv);
  ShotRoot shotRoot;
  TForm_Controll& controll = shotRoot.Controll();

  TVAccess items, customers, suppliers;
  items.SetTableName("OP_Table");
  customers.SetTableName("DEB_Table");
  suppliers.SetTableName("KRE_Table");
  if (!controll.OpenTable(kTableOp, items) || !controll.OpenTable(kTableCustomer, customers) ||
      !controll.OpenTable(kTableSupplier, suppliers))
    return 1;
  Insert(items, "A", "10001", "Elektro Meier GmbH", Day(2026, 1, 15), "R2026-014", 2380, 1380, 380);
  Insert(items, "A", "10001", "Elektro Meier GmbH", Day(2026, 3, 2), "R2026-031", 119, 119, 34.97);
  Insert(items, "A", "10002", "Karl Bauer", Day(2026, 2, 20), "R2026-022", 15470.5, 15470.5,
         2470.5);
  Insert(items, "A", "10003", "Anna Schulze", Day(2026, 3, 5), "G2026-002", -238, -238, -38);
  Insert(items, "E", "70001", "Großhandel Süd", Day(2026, 2, 10), "L-4711", 5950, 5950, 950);
  Insert(items, "E", "70002", "Baustoffe Nord", Day(2026, 2, 28), "BN-88", 1309, 1309, 209);
  Address(customers, "D", "10001", "ELEKTRO MEIER");
  Address(customers, "D", "10002", "BAUER");
  Address(suppliers, "K", "70001", "GROSSHANDEL");
  Address(suppliers, "K", "70002", "BAUSTOFFE");

  TOP_FormServices services;
  services.Controll = &controll;
  TOP_Form form(services);
  form.resize(820, 600);
  form.show();
  for (int i = 0; i < 20; ++i) QApplication::processEvents();
  form.ExpandAll(true);
  form.SelectNode(form.Tree().FindText(QStringLiteral("R2026-031")));
  bool saved = SaveShot(form, out + QStringLiteral("opform_konto.png"));
  form.RGSortClick(5);
  form.ExpandAll(true);
  form.SelectNode(form.Tree().FindText(QStringLiteral("L-4711")));
  saved = SaveShot(form, out + QStringLiteral("opform_suchbegriff.png")) && saved;
  form.SelectNode(form.Tree().FindText(QStringLiteral("R2026-022")));
  form.TBBuchenClick();
  saved = SaveShot(form, out + QStringLiteral("opform_zahlung.png")) && saved;
  return saved ? 0 : 1;
}
