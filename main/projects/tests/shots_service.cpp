// Draws the project service window on fresh engine files: the start state (service-start.png),
// the project list in delete mode with filter mode on and two projects chosen
// (service-auswahl.png), the copy options (service-optionen.png) and the log of a copy run
// (service-protokoll.png).
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>

#include "Controll.h"
#include "CurrentMessages.h"
#include "DM_Btrieve.h"
#include "DataDirFixture.h"
#include "GetFir_Para.h"
#include "Hinweis.h"
#include "SchemaTables.h"
#include "Shots.h"
#include "projectdata/core/ProjectRecords.h"
#include "projects/forms/AUF_Service.h"
#include "projects/tests/ShotParts.h"

namespace {

// One project row as text. The last three members decide which document numbers a project has; an
// empty string leaves the field empty.
struct Sample {
  const char* number;
  const char* datum;
  const char* name;
  const char* ort;
  const char* rechnNr;
  const char* auftragsNr;
  const char* angebotsNr;
};

// Works in two ways. With an empty dir it opens the firm's own tables and inserts the samples;
// with a directory it only opens the project table there and adds no records. False means that an
// open, insert or update failed.
bool WriteProjects(TForm_Controll& controll, const QString& dir) {
  TVAccess view("VA_FKT");
  view.SetTableName("FKT_Table");
  if (!(dir.isEmpty() ? controll.OpenTable(kTableProject, view)
                      : controll.OpenTableIn(kTableProject, dir, view)))
    return false;
  // A named directory is done at this point, so the copy target receives none of the sample
  // projects.
  if (!dir.isEmpty()) return true;
  TVAccess chain("VA_POS");
  chain.SetTableName("POS_Table");
  if (!controll.OpenTable(kTablePosition, chain)) return false;
  // Between them the rows cover an invoice number only, an order number only, an offer number only
  // and no number at all. The dates mix two-digit and four-digit years.
  const Sample samples[] = {
      {"2024-0101", "12.01.24", "Bäckerei Korn", "12345 Musterstadt", "R24-011", "", ""},
      {"2024-0102", "03.02.2024", "Hausverwaltung Lind", "12347 Musterstadt", "", "A24-007", ""},
      {"2024-0103", "19.02.24", "Familie Brandt", "12349 Nordheim", "", "", "O24-031"},
      {"2024-0104", "01.03.24", "Stadtwerke", "12345 Musterstadt", "", "", ""},
      {"2024-0105", "15.03.2024", "Praxis Dr. Wendt", "12350 Südhausen", "", "A24-009", ""},
  };
  for (const Sample& s : samples) {
    const std::string key = projects::ProjectKey(QString::fromUtf8(s.number)).toStdString();
    // One position, so that the project has a chain to copy.
    chain.Clear();
    chain.SetFieldValue("KOMMNR", key);
    chain.SetFieldValue("KZ", std::string("P"));
    chain.SetFieldValue("LOSNR", std::string(" 1"));
    chain.SetFieldValue("POSNR", std::string("0010"));
    if (chain.Insert() != 0) return false;
    // The position can be read only after the insert. The record then gets it as SELBST through an
    // update, and the project below stores the same value in ERSTEPOS, which ties the project to
    // its chain. That is why the position is written first.
    const int64_t first = chain.Position();
    chain.SetFieldValue("SELBST", first);
    if (chain.Update() != 0) return false;
    view.Clear();
    view.SetFieldValue("KEY", key);
    view.SetFieldValue("ERSTEPOS", first);
    view.SetFieldValue("KONTO", std::string("10010"));
    view.SetFieldValue("DATUM", std::string(s.datum));
    view.SetFieldValue("BEZEICHN", std::string(s.name));
    view.SetFieldValue("STRASSE", std::string("Hauptstraße 1"));
    view.SetFieldValue("ORT", std::string(s.ort));
    view.SetFieldValue("BETR1", std::string("Sanierung Heizung"));
    view.SetFieldValue("RECHNNR", std::string(s.rechnNr));
    view.SetFieldValue("AUFTRAGSNR", std::string(s.auftragsNr));
    view.SetFieldValue("ANGEBOTSNR", std::string(s.angebotsNr));
    if (view.Insert() != 0) return false;
  }
  return true;
}

// Prepares a firm and an empty target directory, then drives one window through its modes. Returns
// 1 if the preparation fails and 2 to 5 for the failed shot, in the order they are taken.
int ServiceShots(const QString& out) {
  QTemporaryDir dir;
  const QString root = dir.path() + u'/';
  CurrentMessages currentMessages;
  TForm_Controll controll{currentMessages};
  controll.Firm().DDF = TDDFSettings();
  controll.Firm().DDF.DataPath = root + QStringLiteral("DATA/BASE/");
  controll.Firm().DDF.NewDataFormat = true;
  controll.Firm().FirmNo = QStringLiteral("1");
  controll.Firm().Settings = TFirmSettings();
  // Has to follow the assignment above, which replaces all settings and would discard this value.
  controll.Firm().Settings.Anschrift_1_2 = 2;
  TControllEnvironment environment;
  environment.RootDir = root;
  controll.SetEnvironment(environment);
  controll_test::WriteTestDictionary(controll.Firm().DDF.DataPath);
  TDM_Btrieve dm(controll);
  const std::vector<TableSchema> schemas = controll_test::TestSchemas();
  // The copy target lies under the temporary root, so it disappears with it. The trailing slash is
  // part of the path.
  const QString laptop = root + QStringLiteral("LAPTOP/");
  // Evaluated from left to right: the directory must exist before a table can be opened in it. The
  // empty braces pass an empty path, which selects the firm's own data.
  if (!QDir().mkpath(laptop) || !WriteProjects(controll, {}) || !WriteProjects(controll, laptop))
    return 1;

  TAUF_ServiceServices services;
  services.Controll = &controll;
  services.DataModule = &dm;
  // Refers to the local schemas, which must outlive the window, and expects each requested table
  // to be found among them.
  services.DefineTable = [&schemas](const std::string& table, TBTRVTable& view) {
    DefineTable(*FindTableSchema(schemas, table), view);
  };
  TAUF_Service window(services);
  window.resize(900, 560);
  window.show();
  QApplication::processEvents();
  if (!SaveShot(window, out + QStringLiteral("service-start.png"))) return 2;

  // Delete mode is used here for display only: StartRun is not called until the window is in copy
  // mode, so this part deletes no project.
  window.EnterMode(TAUF_Service::Mode::Delete);
  window.SetFilterMode(true);
  // Auswaehlen acts on the focused row, so each choice needs FocusRow first. Rows 1 and 3 are
  // chosen and the focus then moves to row 2, which keeps the focus apart from the chosen rows in
  // the picture.
  window.FocusRow(1);
  window.Auswaehlen();
  window.FocusRow(3);
  window.Auswaehlen();
  window.FocusRow(2);
  if (!SaveShot(window, out + QStringLiteral("service-auswahl.png"))) return 3;
  // Ends filter mode before the window changes to copying.
  window.SetFilterMode(false);

  window.EnterMode(TAUF_Service::Mode::Copy);
  window.NachDat()->setText(laptop);
  // The new number is entered for the options picture; the box is cleared again before the run.
  window.OptionBox(TAUF_Service::Option::NewNumber)->setChecked(true);
  window.DocNr()->setText(QStringLiteral("2024-0200"));
  if (!SaveShot(window, out + QStringLiteral("service-optionen.png"))) return 4;

  // The run below goes without the new-number option, although the text 2024-0200 stays in its
  // field.
  window.OptionBox(TAUF_Service::Option::NewNumber)->setChecked(false);
  window.ShowPage(0);
  window.FocusRow(0);
  window.Auswaehlen();
  auto* messages = new RecordingMessageService;
  // The answer must be queued before StartRun. The service is removed directly after that call, so
  // it covers only questions asked while StartRun is running.
  messages->QueueAnswer(MessageAnswer::Yes);
  SetMessageService(std::unique_ptr<MessageService>(messages));
  window.StartRun();
  SetMessageService(nullptr);
  // The log is drawn as a widget of its own, hence its own size and a shot that does not include
  // the window.
  window.Log()->resize(520, 260);
  if (!SaveShot(*window.Log(), out + QStringLiteral("service-protokoll.png"))) return 5;
  return 0;
}

// Registers during static initialisation; nothing else here refers to ServiceShots.
const shots::RegisterShots reg("service", ServiceShots);

}  // namespace
