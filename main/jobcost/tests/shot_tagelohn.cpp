// Draws the day-wage orders window on a data directory with customers, staff, a wage kind,
// articles, an open order with rows of two days, an invoice made of it, a printed invoice with
// its archive rows and a printed delivery note: the five pages and the invoice's print dialog.
// Saves tagelohn-{erfassen,bearbeiten,std,archiv,verwalten,drucken}.png into the folder given as
// the first argument (for looking at them). With a program root as the second argument the
// records are written into its data directory instead (DATA/BASE/ with its dictionary), so that
// the program started there shows them.
#include <QApplication>
#include <QDir>
#include <QTreeWidget>

#include "ControllKeys.h"
#include "Shots.h"
#include "TableIds.h"
#include "VAccess.h"
#include "jobcost/core/DayWageRecords.h"
#include "jobcost/forms/TGLDrucken.h"
#include "jobcost/forms/Tagelohn.h"
#include "report/core/DefaultLayouts.h"
#include "search/tests/ShotDataDir.h"

namespace {

using S = std::string;
using jobcost::daywage::DateNumber;

uint32_t Insert(TForm_Controll& controll, TableId table,
                const std::vector<std::pair<const char*, TFieldValue>>& fields) {
  TVAccess view;
  view.SetTableName(TControllTables::TableDef(table)->DdfTable);
  if (!controll.OpenTable(table, view)) return 0;
  view.Clear();
  for (const auto& [field, value] : fields) view.SetFieldValue(field, value);
  return view.Insert() == 0 ? view.Position() : 0;
}

uint32_t Head(TForm_Controll& c, const char* customer, const char* name, const char* status,
              const char* belegNr, const char* number) {
  const bool invoice = status[0] == 'R';
  return Insert(c, kTableTglh,
                {{"KundenKonto", S(customer)},
                 {"Status", S(status)},
                 {"BelegNr", S(belegNr)},
                 {"Datum", 1032021.0},
                 {"PrintDatum", S("01.03.2021")},
                 {"Name1", S("Firma")},
                 {"Name2", S(name)},
                 {"Strasse", S("Hauptstr. 12")},
                 {"PLZOrt", S("80331 München")},
                 {"Betr1", S("Reparatur Heizungsanlage")},
                 {"MwStPro1", 19.0},
                 {"SkontoPro", 2.0},
                 {"Skonto", 14.0},
                 {"LieferscheinNr", S(invoice ? "" : number)},
                 {"LiefDatum", S(invoice ? "" : "20.03.2021")},
                 {"RechnungsNr", S(invoice ? number : "")},
                 {"ReDatum", S(invoice ? "22.03.2021" : "")}});
}

void Rows(TForm_Controll& c, const char* customer, const char* belegNr) {
  struct Row {
    const char* kind;
    const char* date;
    const char* account;
    const char* text;
    double quantity, price;
    const char* unit;
  };
  const Row rows[] = {{"D", "10.03.2021", "", "", 0, 0, ""},
                      {"M", "10.03.2021", "100200", "NYM-J 3x1,5", 25, 0.89, "m"},
                      {"P", "10.03.2021", "P1", "Maier, Josef", 6.5, 48.75, "Std."},
                      {"L", "10.03.2021", "10", "Geselle", 2, 52.0, "Std."},
                      {"D", "11.03.2021", "", "", 0, 0, ""},
                      {"M", "11.03.2021", "300100", "Schalter Aus/Wechsel", 4, 7.9, "Stck"},
                      {"P", "11.03.2021", "99999999", "Helfer", 3, 35.0, "Std."}};
  int n = 0;
  for (const Row& r : rows)
    Insert(c, kTableTglp,
           {{"KundenNr", S(customer)},
            {"BelegNr", S(belegNr)},
            {"LfdNr", int64_t(++n)},
            {"PosTyp", S(r.kind)},
            {"KZ", S(r.kind)},
            {"Datum", DateNumber(QString::fromLatin1(r.date))},
            {"PrintDatum", S(r.date)},
            {"Konto", S(r.account)},
            {"Bezeichnung1", S(r.text)},
            {"Einheit", S(r.unit)},
            {"Menge", r.quantity},
            {"Einzelpreis", r.price},
            {"Gesamtpreis", TControllKeys::Round2(r.quantity * r.price)},
            {"MwStSchl", int64_t(1)}});
}

void WriteSamples(TForm_Controll& c) {
  const char* const customers[][4] = {{"10001", "Bergmann GmbH", "BERGMANN", "0214"},
                                      {"10002", "Huber Haustechnik", "HUBER", "0310"}};
  for (const auto& d : customers)
    Insert(c, kTableCustomer,
           {{"KZ", S("D")},
            {"Konto", S(d[0])},
            {"Anrede", S("Firma")},
            {"Bezeichn", S(d[1])},
            {"Key", S(d[2])},
            {"Strasse", S("Hauptstr. 12")},
            {"Ort", S("80331 München")},
            {"Zahlung", S(d[3])}});
  const char* const staff[][3] = {{"P1", "Maier, Josef", "MAIER"}, {"P2", "Huber, Anna", "HUBER"}};
  for (const auto& p : staff)
    Insert(c, kTableStaff,
           {{"KZ", S("P")},
            {"Konto", S(p[0])},
            {"Bezeichn", S(p[1])},
            {"Key", S(p[2])},
            {"StdLohn", 38.5}});
  Insert(c, kTableWageKind,
         {{"Konto", S("10")}, {"Bezeichn", S("Geselle")}, {"Key", S("GESELLE")}, {"Gesamt", 42.0}});
  const char* const articles[][4] = {{"100200", "NYM-J 3x1,5", "NYM", "m"},
                                     {"300100", "Schalter Aus/Wechsel", "SCHALTER", "Stck"}};
  for (const auto& a : articles)
    Insert(c, kTableMaterial,
           {{"M_Konto", S(a[0])},
            {"Bezeichn", S(a[1])},
            {"Key", S(a[2])},
            {"Einheit", S(a[3])},
            {"Verkauf", 7.9}});
  Head(c, "10001", "Bergmann GmbH", "ER", "", "");
  Rows(c, "10001", "");
  Head(c, "10001", "Bergmann GmbH", "RE", "99/0001", "RE-2021-0001");
  Rows(c, "10001", "99/0001");
  Head(c, "10001", "Bergmann GmbH", "LA", "99/0002", "LS-0001");
  Rows(c, "10001", "99/0002");
  Head(c, "10002", "Huber Haustechnik", "ER", "", "");
  Head(c, "10002", "Huber Haustechnik", "RA", "99/0003", "RE-2021-0002");
  Rows(c, "10002", "99/0003");
  const char* const archive[][5] = {{"M", "100200", "NYM-J 3x1,5", "25", "0.89"},
                                    {"P", "P1", "Maier, Josef", "6.5", "48.75"},
                                    {"M", "300100", "Schalter Aus/Wechsel", "4", "7.9"}};
  for (const auto& a : archive)
    Insert(c, kTableTgla,
           {{"KundenNr", S("10002")},
            {"PosTyp", S(a[0])},
            {"KZ", S(a[0])},
            {"RechnungsNr", S("RE-2021-0002")},
            {"LieferscheinNr", S("")},
            {"Datum", 10032021.0},
            {"PrintDatum", S("10.03.2021")},
            {"Konto", S(a[1])},
            {"Bezeichnung1", S(a[2])},
            {"Menge", std::stod(a[3])},
            {"Einzelpreis", std::stod(a[4])},
            {"GesamtPreis", TControllKeys::Round2(std::stod(a[3]) * std::stod(a[4]))}});
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString out = ShotFolder(argc, argv);
  TShotDataDir dir;
  TForm_Controll& controll = dir.Controll();
  if (argc > 2) {
    // The program root's data directory, dictionary written there by the program.
    const QString root = QDir(QString::fromLocal8Bit(argv[2])).absolutePath() + u'/';
    TControllEnvironment environment;
    environment.RootDir = root;
    environment.UserSettingsDir = root;
    controll.SetEnvironment(environment);
    controll.Firm().DDF.DataPath = root + QStringLiteral("DATA/BASE/");
    WriteSamples(controll);
    return 0;
  }
  WriteSamples(controll);
  QDir().mkpath(controll.GetFirmPath(9));
  print::WriteDefaultLayouts(controll.GetFirmPath(9));

  jobcost::TTagelohnServices services;
  services.Controll = &controll;
  services.FirstVatRate = 19;
  services.Today = [] { return QDate(2021, 3, 15); };
  jobcost::TTagelohn window(services);
  window.resize(1000, 680);
  window.move(20, 20);
  window.show();
  bool ok = true;
  const char* pages[] = {"Erfassen", "Bearbeiten", "Std-Erfassen", "Archiv", "Verwalten"};
  const char* files[] = {"erfassen", "bearbeiten", "std", "archiv", "verwalten"};
  for (int i = 0; i < 5; ++i) {
    window.ShowPage(QString::fromLatin1(pages[i]));
    if (i == 0) {
      window.ChooseCustomerAt(1);
    } else if (i == 1) {
      QTreeWidgetItem* customer = window.Tree()->topLevelItem(0)->child(0);
      if (customer) window.Tree()->setCurrentItem(customer);
      window.OpenEditPanel();
    } else if (i == 3) {
      window.ShowArchive(QStringLiteral("10002"));
    }
    ok = SaveShot(window, out + QStringLiteral("tagelohn-%1.png").arg(QLatin1String(files[i]))) &&
         ok;
    if (i == 0) window.Discard();
  }
  jobcost::TTGLPrintServices print;
  print.Controll = &controll;
  jobcost::TTGLDrucken dialog(print, QStringLiteral("RE"));
  dialog.SetHeadPosition(2);
  ok = SaveShot(dialog, out + QStringLiteral("tagelohn-drucken.png")) && ok;
  return ok ? 0 : 1;
}
