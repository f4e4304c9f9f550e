// Draws the head-data dialog with sample data on fresh engine files, one picture per page
// (dokdaten-adresse.png, -vorgaben.png, -kalkulation.png, -projekt.png), the offer button pressed
// and a number drawn on the first.
#include <QApplication>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include "Controll.h"
#include "CurrentMessages.h"
#include "DM_Btrieve.h"
#include "DataDirFixture.h"
#include "GetFir_Para.h"
#include "SchemaTables.h"
#include "Shots.h"
#include "projectdata/core/EditorState.h"
#include "projects/forms/DokdatenNeu.h"
#include "projects/tests/ShotParts.h"

namespace {

// Seeds a throwaway database with one firm record, fills a project record in memory and steps the
// dialog through its four pages. WriteFirm must run after the data path, the environment and the
// test dictionary are in place, because it opens the firm table through the controller.
// HeadDataShots returns 0 when the four pictures are saved; 1, 2 and 3 stand for the firm record,
// the project table and the form failing to open, and 10 to 13 for the page that could not be
// saved. The object at the end registers the function as "headdata".
bool WriteFirm(TForm_Controll& controll) {
  TVAccess firm("VA_FIR");
  firm.SetTableName("FIR_Table");
  if (!controll.OpenTable(kTableFirm, firm)) return false;
  // The catalogue creates a missing firm file with its records.
  firm.SetFieldValue("FirNr", int64_t(1));
  // The lookup makes record 1 the current one, which Update rewrites at the end. A nonzero status
  // leaves before a field is changed.
  if (firm.GetEqual() != 0) return false;
  firm.SetFieldValue("ProjNr", std::string("2026-0141"));
  firm.SetFieldValue("AngebNr", std::string("A26-0099"));
  firm.SetFieldValue("MittelLohn", 30.0);
  firm.SetFieldValue("NK_P_Direkt", 20.0);
  firm.SetFieldValue("NK_DM_Allgem", 2.5);
  firm.SetFieldValue("MwStS1", 19.0);
  firm.SetFieldValue("MwStS2", 7.0);
  firm.SetFieldValue("Zeilenabst", int64_t(10));
  const char* const factors[] = {"Fakt11", "Fakt12", "Fakt13", "Fakt21", "Fakt22",
                                 "Fakt23", "Fakt31", "Fakt32", "Fakt33"};
  // The nine factors rise by 0.05 from 1.10 in Fakt11 to 1.50 in Fakt33, so no two fields show the
  // same value.
  double f = 1.1;
  for (const char* field : factors) {
    firm.SetFieldValue(field, f);
    f += 0.05;
  }
  return firm.Update() == 0;
}

int HeadDataShots(const QString& out) {
  // Declared first and therefore destroyed last: the directory is removed after the form, the data
  // module and the controller that work in it.
  QTemporaryDir dir;
  const QString root = dir.path() + u'/';
  // The editor state lives outside this function, so it is reset here to keep earlier values out
  // of the pictures.
  projects::Editor() = projects::EditorState();
  CurrentMessages currentMessages;
  TForm_Controll controll{currentMessages};
  controll.Firm().DDF = TDDFSettings();
  controll.Firm().DDF.DataPath = root + QStringLiteral("DATA/BASE/");
  controll.Firm().DDF.NewDataFormat = true;
  controll.Firm().FirmNo = QStringLiteral("1");
  controll.Firm().Settings = TFirmSettings();
  controll.Firm().Settings.FibuMandant = 1;
  controll.Firm().Settings.MwStS = {19, 7, 16, 5, 0};
  controll.Firm().Settings.UserLogin = true;
  TControllEnvironment environment;
  environment.RootDir = root;
  controll.SetEnvironment(environment);
  // Needs DataPath from above and must come before the first OpenTable, which is in WriteFirm.
  controll_test::WriteTestDictionary(controll.Firm().DDF.DataPath);
  TDM_Btrieve dm(controll);
  const std::vector<TableSchema> schemas = controll_test::TestSchemas();
  if (!WriteFirm(controll)) return 1;

  TVAccess caller("VA_FKT");
  caller.SetTableName("FKT_Table");
  if (!controll.OpenTable(kTableProject, caller)) return 2;
  // No Insert follows: the sample project exists just in this view's buffer, which is handed to
  // LoadProject below.
  caller.Clear();
  const struct {
    const char* field;
    const char* text;
  } values[] = {{"KEY", "2026-0142"},
                {"ANREDE", "Firma"},
                {"BEZEICHN", "Meier Haustechnik GmbH"},
                {"BRANCHE", "Niederlassung Süd"},
                {"STRASSE", "Lindenweg 4a"},
                {"ORT", "12345 Musterstadt"},
                {"KONTO", "10001"},
                {"I_ZCHN", "Mei/ks"},
                {"BAUHERR", "Stadtwerke Nord"},
                {"BTEL", "0123 456789"},
                {"ARCHITEKT", "Büro Lang & Partner"},
                {"BAUSTELLE", "Freibad Nord"},
                {"BAUBEGIN", "02.03.27"},
                {"TERMIN", "30.06.27"},
                {"BETR1", "Sanierung der Technikzentrale"},
                {"BETR2", "Los 2: Heizung und Lüftung"},
                {"BWV1_Bez", "Bauwesenversicherung"},
                {"BWV2_Bez", "Bauwasser/Baustrom"},
                {"BWV3_Bez", "Nachlass"}};
  for (const auto& v : values) caller.SetFieldValue(v.field, std::string(v.text));
  // The three surcharges differ in their flags: 0.3 as a percentage not taken from gross, 250 as a
  // non-percentage with the gross flag, 3 as a percentage with it.
  caller.SetFieldValue("BWV1_Wert", 0.3);
  caller.SetFieldValue("BWV1_ProzJN", true);
  caller.SetFieldValue("BWV1_VomBrutto", false);
  caller.SetFieldValue("BWV2_Wert", 250.0);
  caller.SetFieldValue("BWV2_ProzJN", false);
  caller.SetFieldValue("BWV2_VomBrutto", true);
  caller.SetFieldValue("BWV3_Wert", 3.0);
  caller.SetFieldValue("BWV3_ProzJN", true);
  caller.SetFieldValue("BWV3_VomBrutto", true);

  TDocumentDatenServices services;
  services.Controll = &controll;
  services.DataModule = &dm;
  // The lambda refers to schemas instead of copying it, so schemas has to outlive the form; its
  // earlier declaration ensures that.
  services.DefineTable = [&schemas](const std::string& table, TBTRVTable& view) {
    DefineTable(*FindTableSchema(schemas, table), view);
  };
  services.SettingsIniFile = root + QStringLiteral("_Werkora.ini");
  services.UserSign = QStringLiteral("KS");
  TDocumentDaten form(std::move(services));
  if (!form.Opened()) return 3;
  form.LoadProject(caller);
  form.show();
  form.resize(720, 560);
  form.SetKind(TDocumentDaten::Kind::Offer);
  // Clicked before the loop so that the first picture already has the number. If no such button is
  // found, the pictures are still taken.
  if (auto* draw = form.findChild<QToolButton*>(QStringLiteral("NummerZiehen"))) draw->click();
  // The order must match the tabs, since the index selects the page and the file name alike: index
  // 2 writes dokdaten-kalkulation.png and would fail with 12.
  const char* const pages[] = {"adresse", "vorgaben", "kalkulation", "projekt"};
  for (int i = 0; i < 4; ++i) {
    form.Pages()->setCurrentIndex(i);
    if (!SaveShot(form, out + QStringLiteral("dokdaten-") + QLatin1String(pages[i]) +
                            QStringLiteral(".png")))
      return 10 + i;
  }
  form.Beenden();
  return 0;
}

const shots::RegisterShots reg("headdata", HeadDataShots);

}  // namespace
