// Draws the hand-over dialog with sample data on fresh engine files, one picture per tab
// (docdaten-adresse.png, -vorgaben.png, -kalkulation.png, -projekt.png, -anschriften.png), the
// customer taken over, then the order panel and the invoice panel shown, each with a number drawn
// (docdaten-auftrag.png, docdaten-rechnung.png).
#include <QApplication>
#include <QTabWidget>
#include <QTemporaryDir>

#include "Controll.h"
#include "CurrentMessages.h"
#include "DataDirFixture.h"
#include "GetFir_Para.h"
#include "Shots.h"
#include "projects/forms/DocDaten.h"
#include "projects/tests/ShotParts.h"

namespace {

// Stores a firm, a customer and a project in a temporary folder, loads the project into the
// hand-over dialog and saves seven pictures of it. The firm and the customer are written through
// views that end with their functions, while the project view stays open because the dialog is
// loaded from it. The customer is looked up in the dialog's own view before its address is taken
// over. The five tabs are drawn first, then the order and invoice states, each with a number drawn
// under a field name that was filled in the firm record.
bool WriteFirm(TForm_Controll& controll) {
  TVAccess firm("VA_FIR");
  firm.SetTableName("FIR_Table");
  if (!controll.OpenTable(kTableFirm, firm)) return false;
  // The catalogue creates a missing firm file with its records.
  firm.SetFieldValue("FirNr", int64_t(1));
  // Reading firm 1 first makes Update change the existing record, so the fields not set below keep
  // their values. Any status but 0 means there is no such record to change.
  if (firm.GetEqual() != 0) return false;
  firm.SetFieldValue("AuftrNr", std::string("AU26-0099"));
  firm.SetFieldValue("RechnNr", std::string("R26-0411"));
  firm.SetFieldValue("MwStS1", 19.0);
  firm.SetFieldValue("MwStS2", 7.0);
  firm.SetFieldValue("Erloeskonto", int64_t(8400));
  return firm.Update() == 0;
}

// Account 10001 is written here, repeated in the project's KONTO and searched for again by
// DocDatenShots, so the three places have to change together.
bool WriteCustomer(TForm_Controll& controll) {
  TVAccess customers("VA_DEB");
  customers.SetTableName("DEB_Table");
  if (!controll.OpenTable(kTableCustomer, customers)) return false;
  customers.Clear();
  const struct {
    const char* field;
    const char* text;
  } values[] = {{"KZ", "D"},
                {"Konto", "10001"},
                {"Anrede", "Firma"},
                {"Bezeichn", "Meier Haustechnik GmbH"},
                {"Branche", "Niederlassung Süd"},
                {"Strasse", "Lindenweg 4a"},
                {"Ort", "12345 Musterstadt"}};
  for (const auto& v : values) customers.SetFieldValue(v.field, std::string(v.text));
  customers.SetFieldValue("Rabatt1", 3.0);
  customers.SetFieldValue("Mwst", int64_t(1));
  return customers.Insert() == 0;
}

bool WriteProject(TVAccess& projects) {
  projects.Clear();
  // The key is ten characters long: nine for the number and one trailing blank. The search at the
  // end of this function uses the same padded text.
  const struct {
    const char* field;
    const char* text;
  } values[] = {{"KEY", "2026-0142 "},
                {"KENNZ", "A"},
                {"ANGEBOTSNR", "A26-0317"},
                {"ANREDE", "Firma"},
                {"BEZEICHN", "Meier Haustechnik GmbH"},
                {"STRASSE", "Lindenweg 4a"},
                {"ORT", "12345 Musterstadt"},
                {"KONTO", "10001"},
                {"DATUM", "12.11.2026"},
                {"U_ZCHN", "KS"},
                {"I_ZCHN", "Mei/ks"},
                {"BAUHERR", "Stadtwerke Nord"},
                {"BTEL", "0123/456789"},
                {"ARCHITEKT", "Büro Lang"},
                {"BAUSTELLE", "Freibad Nord"},
                {"BAUBEGIN", "02.03.27"},
                {"TERMIN", "30.06.27"},
                {"FAELLIG", "26.11.26"},
                {"BETR1", "Sanierung der Technikzentrale"},
                {"BETR2", "Los 2: Heizung und Lüftung"}};
  for (const auto& v : values) projects.SetFieldValue(v.field, std::string(v.text));
  const struct {
    const char* field;
    double value;
  } numbers[] = {{"ANGEBLOHN1", 42.5}, {"ANGEBLOHN2", 45},   {"ANGEBLOHN3", 48},
                 {"GEMKOSTEN", 20},    {"GEMKOSTENDM", 2.5}, {"GRRABATT1", 3},
                 {"MWST", 19},         {"SICHERHEIT", 5},    {"KUPFERWERT", 812.4}};
  for (const auto& n : numbers) projects.SetFieldValue(n.field, n.value);
  // Fills fifteen fields, FAKTOR11 to FAKTOR53. The value grows with both digits: FAKTOR11 gets 1
  // + 0.05 = 1.05 and FAKTOR53 gets 1 + 0.25 + 0.2 = 1.45.
  for (int k = 1; k <= 5; ++k)
    for (int e = 1; e <= 3; ++e)
      projects.SetFieldValue("FAKTOR" + std::to_string(k) + std::to_string(e),
                             1 + 0.05 * k + 0.1 * (e - 1));
  projects.SetFieldValue("ERLOESKTO", int64_t(8400));
  projects.SetFieldValue("FESTON2", true);
  projects.SetFieldValue("VOB_RECHN", true);
  projects.SetFieldValue("SH_BR_NE", int64_t(1));
  if (projects.Insert() != 0) return false;
  // Finds the stored record again by its key through index 6, so that the caller receives a view
  // standing on this project; a failed search counts as a failed write.
  projects.SetIndexNumber(6);
  projects.SetFieldValue("KEY", std::string("2026-0142 "));
  return projects.GetEqual() == 0;
}

int DocDatenShots(const QString& out) {
  QTemporaryDir dir;
  const QString root = dir.path() + u'/';
  CurrentMessages currentMessages;
  TForm_Controll controll{currentMessages};
  controll.Firm().DDF = TDDFSettings();
  controll.Firm().DDF.DataPath = root + QStringLiteral("DATA/BASE/");
  controll.Firm().DDF.NewDataFormat = true;
  controll.Firm().FirmNo = QStringLiteral("1");
  // Starts from default settings so that mitCU is the only one changed; the defaults are put back
  // after the last picture.
  controll.Firm().Settings = TFirmSettings();
  controll.Firm().Settings.mitCU = true;
  TControllEnvironment environment;
  environment.RootDir = root;
  controll.SetEnvironment(environment);
  controll_test::WriteTestDictionary(controll.Firm().DDF.DataPath);
  if (!WriteFirm(controll)) return 1;
  if (!WriteCustomer(controll)) return 2;

  TVAccess caller("VA_FKT");
  caller.SetTableName("FKT_Table");
  if (!controll.OpenTable(kTableProject, caller)) return 3;
  if (!WriteProject(caller)) return 4;

  TDocDatenServices services;
  services.Controll = &controll;
  services.SettingsIniFile = root + QStringLiteral("_Werkora.ini");
  services.UserSign = QStringLiteral("KS");
  // The services are moved into the form and must not be used afterwards. The controller is handed
  // over as a pointer and outlives the form because it is declared earlier.
  TDocDaten form(std::move(services));
  if (!form.Opened()) return 5;
  form.LoadProject(caller, TDocDaten::Mode::Order);
  form.show();
  // This is a reference to the form's own customer view, not a new one. TakeOverAddress is given
  // no record, so the customer has to be found in this view first.
  TVAccess& customer = form.Core().Customers();
  customer.SetIndexNumber(0);
  customer.SetFieldValue("KZ", std::string("D"));
  customer.SetFieldValue("Konto", std::string("10001"));
  if (customer.GetEqual() != 0) return 6;
  form.TakeOverAddress(TDocDaten::CustomerAddress);
  form.TakeOverAddress(TDocDaten::DeliveryAddress);
  // The names stand in tab order, since the index picks both the tab and the file name. A failure
  // returns 10 plus the index, so "kalkulation" gives 12.
  const char* const pages[] = {"adresse", "vorgaben", "kalkulation", "projekt", "anschriften"};
  for (int i = 0; i < 5; ++i) {
    form.Pages()->setCurrentIndex(i);
    if (!SaveShot(form, out + QStringLiteral("docdaten-") + QLatin1String(pages[i]) +
                            QStringLiteral(".png")))
      return 10 + i;
  }
  // The loop ends on the last tab, so the first one is brought back for the two panel pictures.
  form.Pages()->setCurrentIndex(0);
  form.HeaderClicked(TDocDaten::State::Order);
  form.DrawNumber(QStringLiteral("AuftrNr"));
  if (!SaveShot(form, out + QStringLiteral("docdaten-auftrag.png"))) return 20;
  // The invoice question answers its preset (OK) under the shots' message service.
  form.HeaderClicked(TDocDaten::State::Invoice);
  form.DrawNumber(QStringLiteral("RechnNr"));
  if (!SaveShot(form, out + QStringLiteral("docdaten-rechnung.png"))) return 21;
  form.Beenden();
  controll.Firm().Settings = TFirmSettings();
  return 0;
}

// Registers the function at program start under the name that is printed if it returns a non-zero
// number.
const shots::RegisterShots reg("docdaten", DocDatenShots);

}  // namespace
