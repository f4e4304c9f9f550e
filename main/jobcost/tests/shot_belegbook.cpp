// Draws the post-calculation window on a fresh data directory with a project, staff, a wage kind,
// articles, a supplier and a device: the booking page with the search list over the staff, the
// material panel with its menu open, the page "Listen" with the target/actual list in its
// preview, the page "Projekt", the three statistics pages and the other charts over a calculated
// position and a few bookings. Saves belegbook-searchlist.png, belegbook-menu.png,
// belegbook-lists.png, belegbook-project.png, belegbook-statistics-{detail,chefinfo,charts}.png
// and belegbook-chart-{positions,costs,month}.png into the folder given as the first argument
// (for looking at them). The menu is drawn from the screen, so run it on a display (Xvfb) rather
// than offscreen.
//
// With "--seed ROOT" it only writes the same records into firm 1 of the program root ROOT (a root
// the main program has set up), for looking at the window in the program.
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include "BTR_ListBox.h"
#include "ControllKeys.h"
#include "EventWait.h"
#include "Shots.h"
#include "TableIds.h"
#include "VAccess.h"
#include "jobcost/forms/EvaluationPages.h"
#include "jobcost/forms/ListsPage.h"
#include "jobcost/forms/WKBelegBook.h"
#include "masterdata/core/CostRecord.h"
#include "report/core/DefaultLayouts.h"
#include "search/tests/ShotDataDir.h"

namespace {

uint32_t Insert(TForm_Controll& controll, TableId table,
                const std::vector<std::pair<const char*, TFieldValue>>& fields) {
  TVAccess view;
  view.SetTableName(TControllTables::TableDef(table)->DdfTable);
  if (!controll.OpenTable(table, view)) return 0;
  view.Clear();
  for (const auto& [field, value] : fields) view.SetFieldValue(field, value);
  return view.Insert() == 0 ? view.Position() : 0;
}

void WriteSamples(TForm_Controll& c) {
  using S = std::string;
  const char* const staff[][3] = {{"P1", "Maier, Josef", "MAIER"},
                                  {"P2", "Huber, Anna", "HUBER"},
                                  {"P3", "Schmid, Karl", "SCHMID"}};
  for (const auto& p : staff)
    Insert(c, kTableStaff,
           {{"KZ", S("P")},
            {"Konto", S(p[0])},
            {"Bezeichn", S(p[1])},
            {"Key", S(p[2])},
            {"StdLohn", 38.5}});
  Insert(c, kTableWageKind,
         {{"Konto", S("10")}, {"Bezeichn", S("Geselle")}, {"Key", S("GESELLE")}, {"Lohn", 42.0}});
  const char* const articles[][3] = {{"100200", "NYM-J 3x1,5", "NYM"},
                                     {"100210", "NYM-J 5x2,5", "NYM"},
                                     {"300100", "Schalter Aus/Wechsel", "SCHALTER"}};
  for (const auto& a : articles)
    Insert(c, kTableMaterial,
           {{"M_Konto", S(a[0])}, {"Bezeichn", S(a[1])}, {"Key", S(a[2])}, {"Einheit", S("m")}});
  Insert(c, kTableSupplier,
         {{"KZ", S("K")},
          {"Konto", S("70001")},
          {"Bezeichn", S("Elektro Nord")},
          {"Key", S("ELEKTRO")}});
  Insert(c, kTableDevice, {{"G_Konto", S("G1")}, {"Bezeichn", S("Bagger")}, {"STDSATZ", 55.0}});
  const uint32_t pos = Insert(c, kTablePosition,
                              {{"KZ", S("P")},
                               {"KOMMNR", S("4711")},
                               {"POSNR", S("1")},
                               {"POSBEZ1", S("Leitung verlegen")},
                               {"Kennung", S("M")},
                               {"POS_Konto", S("100200")},
                               {"MENGE01", 120.0},
                               {"MENGE02", 80.0},
                               {"STATDR", int64_t(0)},
                               {"FESTON1", S("False")},
                               {"NETTO11", 2.4},
                               {"FAKTOR11", 1.5},
                               {"NETTO21", 1.1},
                               {"FAKTOR21", 1.3},
                               {"ZEIT11", 4.0}});
  for (const auto& [kind, amount, hours] :
       {std::tuple{"L", 240.0, 6.0}, {"M", 118.0, 0.0}, {"G", 55.0, 0.0}}) {
    masterdata::TCostRecord r;
    r.Datum = QDate(2026, 3, 2);
    r.Monat = masterdata::MonthText(r.Datum);
    r.Kennung = QString::fromLatin1(kind);
    r.ProjektNr = QStringLiteral("4711");
    r.PositionsNr = QStringLiteral("1");
    r.GesamtPreis = amount;
    r.Zeit = hours;
    TVAccess bel;
    bel.SetTableName(TControllTables::TableDef(kTableCostBooking)->DdfTable);
    if (c.OpenTable(kTableCostBooking, bel)) masterdata::WriteCostRecord(bel, r);
  }
  Insert(c, kTableProject,
         {{"KEY", TControllKeys::LeftJustify(QStringLiteral("4711"), 10).toStdString()},
          {"KONTO", S("10001")},
          {"BEZEICHN", S("Neubau Lindenstraße")},
          {"BAUSTELLE", S("Lindenstraße 4")},
          {"TRECHNR", int64_t(2)},
          {"ERSTEPOS", int64_t(pos)}});
}

// The whole screen, so that open popups are in the picture.
bool SaveScreen(QWidget& w, const QString& file) {
  for (int i = 0; i < 20; ++i) QApplication::processEvents();
  const QRect frame = w.frameGeometry();
  const QPixmap shot =
      w.screen()->grabWindow(0, frame.x(), frame.y(), frame.width() + 200, frame.height() + 100);
  return shot.save(file);
}

}  // namespace

// The records into firm 1 of a program root: its data directory and its dictionary as they are.
int Seed(const QString& root) {
  CurrentMessages messages;
  TForm_Controll controll(messages);
  TControllEnvironment environment;
  environment.RootDir = root;
  environment.UserSettingsDir = root;
  controll.SetEnvironment(environment);
  controll.Firm().DDF.DataPath = root + QStringLiteral("DATA/BASE/");
  controll.Firm().DDF.NewDataFormat = true;
  WriteSamples(controll);
  return 0;
}

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc > 2 && QByteArray(argv[1]) == "--seed") {
    QString root = QString::fromLocal8Bit(argv[2]);
    if (!root.endsWith(u'/')) root += u'/';
    return Seed(root);
  }
  const QString out = ShotFolder(argc, argv);
  TShotDataDir dir;
  WriteSamples(dir.Controll());
  // The lists print through the default layouts of the form folder.
  QDir().mkpath(dir.Controll().GetFirmPath(9));
  print::WriteDefaultLayouts(dir.Controll().GetFirmPath(9));

  TWKBelegBookServices services;
  services.Controll = &dir.Controll();
  services.DataPath = dir.Data();
  services.WageDefaults = {30, 20, 2.5};
  services.FirstVatRate = 19;
  services.Units = {QStringLiteral("m"), QStringLiteral("Stck"), QStringLiteral("kg")};
  TWKBelegBook window(services);
  window.resize(1000, 680);
  window.move(20, 20);
  window.show();
  ServeEventsUntil([&window] { return window.isVisible(); }, 5000, 10);
  window.ChooseProject(QStringLiteral("4711"));

  window.HandleKey(Qt::Key_F6, Qt::NoModifier);
  window.StaffField()->setText(QStringLiteral("P"));
  emit window.StaffField()->textEdited(window.StaffField()->text());
  ServeEventsUntil([&window] { return !window.SearchList()->Rows().empty(); }, 5000, 10);
  bool ok = SaveShot(window, out + QStringLiteral("belegbook-searchlist.png"));

  window.HandleKey(Qt::Key_F7, Qt::NoModifier);
  QToolButton* menu = window.MenuButton(2);
  // The menu runs its own loop: it is drawn once it is up.
  QObject::connect(menu->menu(), &QMenu::aboutToShow, [&] {
    QTimer::singleShot(0, [&] {
      ok = SaveScreen(window, out + QStringLiteral("belegbook-menu.png")) && ok;
      menu->menu()->close();
    });
  });
  menu->showMenu();

  window.ShowPage(QStringLiteral("Listen"));
  jobcost::TListsPage* lists = window.Lists();
  lists->ListButton(jobcost::TListKind::kTargetActual)->click();
  lists->ViewButton()->click();
  ok = lists->Preview() && SaveShot(window, out + QStringLiteral("belegbook-lists.png")) && ok;

  window.ShowPage(QStringLiteral("Projekt"));
  jobcost::TEvaluationPages* pages = window.Evaluation();
  ServeEventsUntil([pages] { return pages && !pages->Busy(); }, 10000, 10);
  ok = pages && SaveShot(window, out + QStringLiteral("belegbook-project.png")) && ok;
  window.ShowPage(QStringLiteral("Statistik"));
  ServeEventsUntil([pages] { return !pages->Busy(); }, 10000, 10);
  const char* const tabs[] = {"detail", "chefinfo", "charts"};
  for (int i = 0; i < 3; ++i) {
    pages->StatisticsTabs()->setCurrentIndex(i);
    ok = SaveShot(
             window,
             out +
                 QStringLiteral("belegbook-statistics-%1.png").arg(QString::fromLatin1(tabs[i]))) &&
         ok;
  }
  using Chart = jobcost::TEvaluationPages::TChart;
  pages->MonthSpin()->setValue(3);
  pages->YearSpin()->setValue(2026);
  const std::pair<Chart, const char*> charts[] = {
      {Chart::kPositions, "positions"}, {Chart::kCosts, "costs"}, {Chart::kMonthCosts, "month"}};
  for (const auto& [chart, name] : charts) {
    pages->ShowChart(chart);
    ok =
        SaveShot(window, out + QStringLiteral("belegbook-chart-%1.png").arg(QLatin1String(name))) &&
        ok;
  }
  return ok ? 0 : 1;
}
