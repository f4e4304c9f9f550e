// Draws the project overview on fresh engine files: the projects with a project's tree
// (projektview-projekte.png), the open offers (projektview-angebote.png), the customers with a
// customer's projects (projektview-kunden.png), the detailed invoice list with an invoice's tree
// (projektview-rechnungen.png) and the evaluation's empty host page (projektview-auswertung.png).
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListView>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>

#include "BTR_ListBox.h"
#include "Controll.h"
#include "CurrentMessages.h"
#include "DM_Btrieve.h"
#include "DataDirFixture.h"
#include "EventWait.h"
#include "SchemaTables.h"
#include "Shots.h"
#include "projectdata/core/ProjectRecords.h"
#include "projects/core/OverviewLists.h"
#include "projects/forms/ProjectTreeView.h"
#include "projects/forms/Projektview.h"
#include "projects/tests/ShotParts.h"

namespace {

// One row of the fixed sample data; WriteProjects copies it field by field into a project record.
// An empty string is stored as an empty field, which is how a project without an offer, order or
// invoice is made. The site goes into two fields, STRASSE and BAUSTELLE.
struct Sample {
  const char* number;
  const char* konto;
  const char* kundenKey;
  const char* name;
  const char* subject;
  const char* offer;
  const char* order;
  const char* invoice;
  const char* kennz;
  int trechnr;
  const char* site;
};

// Opens the project and the invoice line table, inserts the sample projects and then three lines
// for 2024-0103. It needs the data path set and the test dictionary written beforehand. The first
// failed open or insert ends it with false, and records inserted up to then stay in the table.
bool WriteProjects(TForm_Controll& controll) {
  TVAccess projects("VA_FKT");
  projects.SetTableName("FKT_Table");
  TVAccess lines("VA_ZAHL");
  lines.SetTableName("ZAHL_Table");
  if (!controll.OpenTable(kTableProject, projects) || !controll.OpenTable(kTableInvoiceLine, lines))
    return false;
  // The rows overlap on purpose-relevant keys: KORN has two projects under one konto (2024-0101
  // and 2024-0105), while MAIER stands for two different kontos, 10052 and 10053. Changing a key
  // here changes which projects can be grouped under one customer.
  const Sample samples[] = {
      {"2024-0101", "10010", "KORN", "Bäckerei Korn", "Wartung Heizungsanlage", "A24-011",
       "B24-004", "R24-011", "A", 1, "Mühlenweg 3"},
      {"2024-0102", "10020", "LIND", "Hausverwaltung Lind", "Sanierung Bad 2. OG", "A24-012", "",
       "", "K", 0, "Lindenallee 12"},
      {"2024-0103", "10031", "BRANDT", "Familie Brandt", "Neubau Einfamilienhaus", "A24-013",
       "B24-007", "", "A", 4, "Am Hang 5"},
      {"2024-0104", "10044", "STADTWERKE", "Stadtwerke Nordheim", "Fernwärmeanschluss", "A24-014",
       "B24-009", "", "A", 1, "Werkstraße 1"},
      {"2024-0105", "10010", "KORN", "Bäckerei Korn", "Lüftung Backstube", "A24-015", "", "", "K",
       0, "Mühlenweg 3"},
      {"2024-0106", "10052", "MAIER", "Praxis Dr. Maier", "Klimaanlage Praxis", "", "B24-011",
       "R24-019", "A", 1, "Marktplatz 7"},
      {"2024-0107", "10053", "MAIER", "Maier Immobilien", "Heizungstausch", "A24-017", "", "", "K",
       0, "Ringstraße 40"},
  };
  for (const Sample& s : samples) {
    // One view serves all inserts, so it is cleared before each record is filled.
    projects.Clear();
    // The number goes through ProjectKey instead of being stored as written. The invoice lines
    // below build KOMMNR with the same function, which is what makes them match their project.
    projects.SetFieldValue("KEY", projects::ProjectKey(QString::fromUtf8(s.number)).toStdString());
    projects.SetFieldValue("KONTO", std::string(s.konto));
    projects.SetFieldValue("KUNDENKEY", std::string(s.kundenKey));
    projects.SetFieldValue("ANREDE", std::string("Firma"));
    projects.SetFieldValue("BEZEICHN", std::string(s.name));
    projects.SetFieldValue("BRANCHE", std::string("Nordheim"));
    projects.SetFieldValue("STRASSE", std::string(s.site));
    projects.SetFieldValue("ORT", std::string("12345 Nordheim"));
    projects.SetFieldValue("DATUM", std::string("12.02.24"));
    projects.SetFieldValue("BETR1", std::string(s.subject));
    projects.SetFieldValue("ANGEBOTSNR", std::string(s.offer));
    projects.SetFieldValue("AUFTRAGSNR", std::string(s.order));
    projects.SetFieldValue("RECHNNR", std::string(s.invoice));
    projects.SetFieldValue("KENNZ", std::string(s.kennz));
    projects.SetFieldValue("TRECHNR", int64_t(s.trechnr));
    projects.SetFieldValue("BAUSTELLE", std::string(s.site));
    // These three are numeric fields, unlike the text in DATUM. Each project gets the same values,
    // including those whose offer, order or invoice number is empty.
    projects.SetFieldValue("AngDate", 45330.0);
    projects.SetFieldValue("AuftrDate", 45340.0);
    projects.SetFieldValue("RechDate", 45400.0);
    if (projects.Insert() != 0) return false;
  }
  // The lines that all hang on project 2024-0103, the sample with the highest trechnr. Their
  // invoice numbers exist only here, as that project's own RECHNNR is empty.
  struct Line {
    const char* losnr;
    const char* art;
    const char* rechnnr;
    double amount;
  } const partials[] = {
      {"1", "T", "R24-012", 11900}, {"2", "A", "R24-015", 5950}, {"3", "T", "R24-021", 8330}};
  for (const Line& l : partials) {
    lines.Clear();
    lines.SetFieldValue("KOMMNR", projects::ProjectKey(QStringLiteral("2024-0103")).toStdString());
    lines.SetFieldValue("KZ", std::string("Z"));
    lines.SetFieldValue("LOSNR", std::string(l.losnr));
    lines.SetFieldValue("R_ART", std::string(l.art));
    lines.SetFieldValue("RECHNNR", std::string(l.rechnnr));
    lines.SetFieldValue("REDATUM", std::string("15.04.24"));
    lines.SetFieldValue("TEILBETRAG", l.amount);
    // The amount includes 19 percent tax, so the tax share is 19/119 of it: 11900 gives 1900, 5950
    // gives 950 and 8330 gives 1330. The amount is a double, so nothing is cut off by integer
    // division.
    lines.SetFieldValue("MWSTBETRAG", l.amount * 19 / 119);
    if (lines.Insert() != 0) return false;
  }
  return true;
}

// Clicks a line by sending a left press and release to the list's viewport, so the list's own
// mouse handling runs as for a user. Lines count from 0, and the line must exist, since the click
// position comes from its rectangle.
void ClickLine(TBTR_ListBox& list, int line) {
  QListView* inner = list.ListBox();
  // Item views may put off their layout; without doing it now, visualRect could return an outdated
  // or empty rectangle and the click would miss the line.
  inner->doItemsLayout();
  const QPoint at = inner->visualRect(inner->model()->index(line, 0)).center();
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    // The held buttons differ by event, as in real mouse input: the left button is down during the
    // press and no longer down at the release.
    QMouseEvent event(
        type, QPointF(at), inner->viewport()->mapToGlobal(QPointF(at)), Qt::LeftButton,
        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers at once and does not take ownership, so an event on the stack is enough.
    QApplication::sendEvent(inner->viewport(), &event);
  }
}

// Builds a firm in a temporary directory, fills it and walks one window through its pages. The
// order matters: data path, dictionary, records, then the window that reads them. It returns 0 on
// success, 1 if the data could not be written, and 2 to 6 for the shot that failed, in the order
// they are taken.
int ProjektviewShots(const QString& out) {
  QTemporaryDir dir;
  const QString root = dir.path() + u'/';
  SetMessageService(std::make_unique<RecordingMessageService>());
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
  TDM_Btrieve dm(controll);
  const std::vector<TableSchema> schemas = controll_test::TestSchemas();
  if (!WriteProjects(controll)) return 1;

  TProjektviewServices services;
  services.Controll = &controll;
  services.DataModule = &dm;
  // The lambda holds the schemas by reference, so they must outlive the window. The lookup result
  // is dereferenced directly, so each requested table has to be among the test schemas.
  services.DefineTable = [&schemas](const std::string& table, TBTRVTable& view) {
    DefineTable(*FindTableSchema(schemas, table), view);
  };
  services.ProjectListPrint = [](QWidget&) {};
  TProjektview window(services);
  window.resize(1000, 560);
  window.show();
  QApplication::processEvents();

  // Lines are addressed by position, so adding or reordering samples can change which project
  // these two clicks reach.
  ClickLine(*window.KeyList(TProjektview::kProjekte), 1);
  ClickLine(*window.KeyList(TProjektview::kProjekte), 2);
  QApplication::processEvents();
  if (!SaveShot(window, out + QStringLiteral("projektview-projekte.png"))) return 2;

  window.PageControl()->setCurrentIndex(TProjektview::kAngebote);
  // click() also emits clicked, as a user's click does; setChecked would only report the changed
  // state.
  window.OnlyOffers()->click();
  QApplication::processEvents();
  if (!SaveShot(window, out + QStringLiteral("projektview-angebote.png"))) return 3;

  window.PageControl()->setCurrentIndex(TProjektview::kKunden);
  // The customers are still being read after the tab change. Row 1 can be selected only once the
  // model has it, so events are served until the reading ends.
  ServeEventsUntil([&] { return !window.ReadingCustomers(); }, 10000, 5);
  window.CustomerList()->setCurrentIndex(window.Customers()->index(1));
  QApplication::processEvents();
  if (!SaveShot(window, out + QStringLiteral("projektview-kunden.png"))) return 4;

  window.PageControl()->setCurrentIndex(TProjektview::kRechnungen);
  // The plain pointer is kept just long enough to queue the Yes; after that the unique_ptr takes
  // ownership. The answer has to be waiting before the click on the toggle, which starts the scan.
  auto* messages = new RecordingMessageService;
  messages->QueueAnswer(MessageAnswer::Yes);
  SetMessageService(std::unique_ptr<MessageService>(messages));
  window.DetailToggle()->click();
  ServeEventsUntil([&] { return !window.ScanningInvoices(); }, 10000, 5);
  // R24-01 is the common beginning of R24-011, R24-012, R24-015 and R24-019, but not of R24-021.
  // The text must be in place before EditRECEnter is called.
  window.Edit(TProjektview::kRechnungen)->setText(QStringLiteral("R24-01"));
  window.EditRECEnter();
  QApplication::processEvents();
  if (!SaveShot(window, out + QStringLiteral("projektview-rechnungen.png"))) return 5;

  // This index belongs to Pages(), not to PageControl(), whose tabs were switched above.
  window.Pages()->setCurrentIndex(TProjektview::kPageAuswertung);
  QApplication::processEvents();
  if (!SaveShot(window, out + QStringLiteral("projektview-auswertung.png"))) return 6;
  // Takes the recording service out again, so that it does not stay installed for code that runs
  // afterwards.
  SetMessageService(nullptr);
  return 0;
}

// A namespace-scope object: its constructor runs during static initialisation and ties the name to
// the function, so no other code here calls ProjektviewShots.
const shots::RegisterShots reg("projektview", ProjektviewShots);

}  // namespace
