// Draws the project explorer on a sample project (offer, order, three invoice lines, two
// correspondence records, payment terms, a chain of lots, titles and positions) and saves one
// picture per page.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstdio>

#include "BTRVTables.h"
#include "CurrentMessages.h"
#include "DM_Btrieve.h"
#include "DataDirFixture.h"
#include "GetFir_Para.h"
#include "SchemaTables.h"
#include "Shots.h"
#include "VAccess.h"
#include "projectdata/core/ProjectRecords.h"
#include "projects/forms/WKDocExplorer.h"
#include "projects/tests/ShotParts.h"

namespace {

using Value = TFieldValue;

// Fills seven tables in a temporary folder with one sample project, shows it in the project
// explorer and saves six pictures. Put writes a list of named values into a view's current record,
// and the caller decides when to insert or update it. ExplorerShots fills the project fields, has
// WriteChain build the lots, titles and positions, and inserts the project once it knows where the
// chain begins. Invoice lines, correspondence and payment terms follow under the same key. The
// explorer opens last and is given the project's record position to show.
void Put(TVAccess& view, std::initializer_list<std::pair<const char*, Value>> fields) {
  for (const auto& [name, value] : fields) view.SetFieldValue(name, value);
}

// Turns a literal into a std::string, so that the Value in a Put list is built from text and not
// from a pointer.
std::string S(const char* text) {
  return std::string(text);
}

// Lots, titles and positions in chain order; positions of the first title carry an alternative
// and an eventual one.
uint32_t WriteChain(TVAccess& lots, TVAccess& titles, TVAccess& positions, const std::string& key) {
  struct Rec {
    char kz;
    const char* los;
    const char* titel;
    const char* pos;
    const char* text;
    int statdr;
  };
  // The rows stand in chain order. Position numbers start again in each title: 0010 occurs three
  // times and is told apart only by LOSNR and TITELNR.
  const Rec records[] = {
      {'L', "01", "", "", "Bauabschnitt Nord", 0},
      {'T', "01", "01", "", "Heizungsanlage", 0},
      {'P', "01", "01", "0010", "Gas-Brennwertkessel 24 kW", 0},
      {'P', "01", "01", "0020", "Speicher 300 l, alternativ", 3},
      {'P', "01", "01", "0030", "Abgasleitung DN 80", 7},
      {'T', "01", "02", "", "Heizkörper", 0},
      {'P', "01", "02", "0010", "Kompaktheizkörper 600 x 1000", 0},
      {'L', "02", "", "", "Bauabschnitt Süd", 0},
      {'T', "02", "01", "", "Sanitär", 0},
      {'P', "02", "01", "0010", "Waschtisch mit Armatur", 0},
  };
  std::vector<uint32_t> at;
  for (const Rec& r : records) {
    // The record kind chooses the view, and the same kind later decides which text field is
    // filled, because each kind names its own differently.
    TVAccess& view = r.kz == 'L' ? lots : r.kz == 'T' ? titles : positions;
    view.Clear();
    Put(view, {{"KZ", std::string(1, r.kz)},
               {"KOMMNR", key},
               {"LOSNR", S(r.los)},
               {"TITELNR", S(r.titel)},
               {"POSNR", S(r.pos)}});
    if (r.kz == 'L') view.SetFieldValue("L_BEZ1", S(r.text));
    if (r.kz == 'T') view.SetFieldValue("T_BEZ1", S(r.text));
    // Only positions carry quantity and price. GESAMT is stored, not computed: 2.0 times 1234.5
    // gives 2469.0, so a change to one value needs the others adjusted.
    if (r.kz == 'P') {
      Put(view, {{"POSBEZ1", S(r.text)},
                 {"POSBEZ2", S("einschließlich Montage")},
                 {"MENGE01", 2.0},
                 {"EM", S("Stck")},
                 {"EPREIS", 1234.5},
                 {"GESAMT", 2469.0},
                 {"STATDR", int64_t(r.statdr)}});
    }
    if (view.Insert() != 0) return 0;
    // Remembers the places for the second pass, since a record cannot name its successor before
    // that one has been inserted.
    at.push_back(view.Position());
  }
  for (size_t i = 0; i < at.size(); ++i) {
    // All kinds of record are read back through the positions view, so the places collected from
    // the lot and title views have to be valid there as well.
    positions.SetPosition(at[i]);
    positions.GetDirect();
    // For the fifth record, position 0030, VOR is at[3] and NAECHST is at[5], the title
    // "Heizkörper", so the chain runs across titles and lots. The first VOR and the last NAECHST
    // are 0.
    Put(positions, {{"VOR", int64_t(i == 0 ? 0 : at[i - 1])},
                    {"SELBST", int64_t(at[i])},
                    {"NAECHST", int64_t(i + 1 < at.size() ? at[i + 1] : 0)}});
    positions.Update();
  }
  return at[0];
}

// Returns 1 when a record cannot be inserted, 2 when the explorer does not open and 3 when a
// picture cannot be saved.
int ExplorerShots(const QString& out) {
  QTemporaryDir dir;
  const QString root = dir.path() + u'/';
  CurrentMessages currentMessages;
  TForm_Controll controll{currentMessages};
  controll.Firm().DDF = TDDFSettings();
  controll.Firm().DDF.DataPath = root + QStringLiteral("DATA/BASE/");
  controll.Firm().DDF.NewDataFormat = true;
  controll.Firm().FirmNo = QStringLiteral("1");
  controll.Firm().Settings.FibuMandant = 1;
  TControllEnvironment environment;
  environment.RootDir = root;
  controll.SetEnvironment(environment);
  TControllFirmSettings firm;
  firm.FirmPaths[4] = root + QStringLiteral("DOC/");
  controll.SetFirmSettings(firm);
  // The folder has to exist before the sample letter is written, because opening a QFile for
  // writing does not create missing folders.
  QDir().mkpath(firm.FirmPaths[4]);
  controll_test::WriteTestDictionary(controll.Firm().DDF.DataPath);
  // The DefineTable callback below captures this list by reference, so it has to outlive the
  // explorer; being declared earlier, it is destroyed later.
  const std::vector<TableSchema> schemas = controll_test::TestSchemas();
  TDM_Btrieve dm(controll);

  auto view = [&](TableId number, const char* table) {
    // The view lives on the heap, so the address given to OpenTable stays the same when the
    // pointer is handed back to the caller.
    auto v = std::make_unique<TVAccess>(std::string("VA_") + table);
    v->SetTableName(table);
    controll.OpenTable(number, *v);
    return v;
  };
  auto project = view(kTableProject, "FKT_Table");
  auto lots = view(kTableLot, "LOS_Table");
  auto titles = view(kTableTitle, "Titel_Table");
  auto positions = view(kTablePosition, "POS_Table");
  auto lines = view(kTableInvoiceLine, "ZAHL_Table");
  auto docs = view(kTableCorrespondence, "DOC_Table");
  auto terms = view(kTablePaymentTerms, "ZBD_Table");
  const std::string key = projects::ProjectKey(QStringLiteral("2024-0815")).toStdString();

  project->Clear();
  // Some values depend on the invoice lines below: RECHNNR repeats the number of the third line,
  // and TRECHNR is one more than their count.
  Put(*project, {{"KEY", key},
                 {"KONTO", S("10001")},
                 {"BEZEICHN", S("Sanitär Müller GmbH")},
                 {"ANREDE", S("Firma")},
                 {"BRANCHE", S("Heizung und Lüftung")},
                 {"POSTFACH", S("z. Hd. Herrn Müller")},
                 {"STRASSE", S("Hauptstraße 12")},
                 {"ORT", S("12345 Musterstadt")},
                 {"DATUM", S("14.03.2024")},
                 {"U_ZCHN", S("KM")},
                 {"I_ZCHN", S("Mü/24")},
                 {"BETR1", S("Neubau Einfamilienhaus")},
                 {"BETR2", S("Heizung und Sanitär")},
                 {"BETR3", S("Am Lindenhof 3")},
                 {"ANGEBOTSNR", S("A-24-015")},
                 {"AUFTRAGSNR", S("U-24-007")},
                 {"RECHNNR", S("R-24-031")},
                 {"TRECHNR", int64_t(4)},
                 {"KENNZ", S("A")},
                 {"AUFEBENE", int64_t(1)},
                 {"GRRABATT1", 3.0},
                 {"MWST", 19.0},
                 {"MwSt7", 7.0},
                 {"SICHERHEIT", 5.0},
                 {"SH_BR_NE", int64_t(1)},
                 {"ErloesKto", int64_t(8400)},
                 {"KOSTENSTELLE", int64_t(200)},
                 {"PosAbstand", int64_t(10)},
                 {"DRSTAT", int64_t(0)},
                 {"VOB_RECHN", true},
                 {"BWV1_Bez", S("Baustrom")},
                 {"BWV1_Wert", 1.5},
                 {"BWV1_VomBrutto", false},
                 {"BWV1_ProzJN", false},
                 {"BWV2_Bez", S("Entsorgung")},
                 {"BWV2_Wert", 120.0},
                 {"BWV2_VomBrutto", true},
                 {"BWV2_ProzJN", true},
                 {"FESTON1", true},
                 {"FESTGR1", int64_t(2)},
                 {"ANGEBLOHN1", 42.5},
                 {"ANGEBLOHN2", 45.0},
                 {"ANGEBLOHN3", 48.0},
                 {"GEMKOSTEN", 20.0},
                 {"GEMKOSTENDM", 2.5},
                 {"BAUSTELLE", S("Am Lindenhof 3")},
                 {"BTEL", S("0171 234567")},
                 {"BAUHERR", S("Familie Schmidt")},
                 {"BSTRASSE", S("Birkenweg 7")},
                 {"BORT", S("12345 Musterstadt")},
                 {"ARCHITEKT", S("Büro Weber")},
                 {"ATEL", S("0123 98765")},
                 {"BAUBEGIN", S("28.03.24")},
                 {"TERMIN", S("30.09.24")},
                 {"FAELLIG", S("15.04.24")}});
  // The value depends on the first digit only: FAKTOR21, FAKTOR22 and FAKTOR23 all get 1.0 + 0.10
  // = 1.10.
  for (int k = 1; k <= 5; ++k)
    for (int e = 1; e <= 3; ++e)
      project->SetFieldValue("FAKTOR" + std::to_string(k) + std::to_string(e), 1.0 + 0.05 * k);
  // The project record is still unsaved at this point. WriteChain works on the three other views,
  // so the fields already filled in here are kept until the insert.
  project->SetFieldValue("ERSTEPOS", int64_t(WriteChain(*lots, *titles, *positions, key)));
  if (project->Insert() != 0) return 1;
  // Taken straight after the insert, while the view stands on the new record; ShowProject finds
  // the project by it.
  const uint32_t at = project->Position();

  const struct {
    const char* losnr;
    const char* art;
    const char* rechnnr;
    const char* datum;
    double amount;
  } invoiceLines[] = {{"1", "A", "R-24-012", "15.05.24", 5000},
                      {"2", "T", "R-24-020", "20.06.24", 12500.4},
                      {"3", "S", "R-24-031", "30.09.24", 8211.75}};
  // LOSNR holds the running number of the invoice line here, not a lot as in the chain records.
  for (const auto& l : invoiceLines) {
    lines->Clear();
    Put(*lines, {{"KOMMNR", key},
                 {"KZ", S("Z")},
                 {"LOSNR", S(l.losnr)},
                 {"R_ART", S(l.art)},
                 {"RECHNNR", S(l.rechnnr)},
                 {"REDATUM", S(l.datum)},
                 {"TEILBETRAG", l.amount}});
    if (lines->Insert() != 0) return 1;
  }
  // One letter whose file is there, one whose file is missing.
  QFile letter(firm.FirmPaths[4] + QStringLiteral("Angebot_Schmidt.odt"));
  if (letter.open(QIODevice::WriteOnly)) letter.write("x");
  letter.close();
  // Only the first name matches the file just written, so the pictures can cover both cases.
  // Textname holds the bare file name, without the folder.
  for (const auto& [name, kategorie, datum, betr] :
       {std::tuple{"Angebot_Schmidt.odt", "Angebot", "45365", "Angebot Heizung"},
        std::tuple{"Nachtrag_Schmidt", "Brief", "45400", "Nachtrag Speicher"}}) {
    docs->Clear();
    Put(*docs, {{"KZ", S("D")},
                {"konto", S("10001")},
                {"Kommnr", key},
                {"Textname", S(name)},
                {"Kategorie", S(kategorie)},
                {"datum", S(datum)},
                {"betr1", S(betr)}});
    if (docs->Insert() != 0) return 1;
  }
  // Stores two sets of terms for the project, told apart by TRNummer: number 0 gets 3.0 percent,
  // 14 and 30 days, number 1 gets 2.0 percent, 10 and 21 days.
  for (const auto& [tr, proz, days, due] :
       {std::tuple{0, 3.0, 14, 30}, std::tuple{1, 2.0, 10, 21}}) {
    terms->Clear();
    Put(*terms, {{"KommNr", key},
                 {"TRNummer", int64_t(tr)},
                 {"Konto", S("10001")},
                 {"SkontoProz", proz},
                 {"SkontoTage", int64_t(days)},
                 {"FaelligTage", int64_t(due)}});
    if (terms->Insert() != 0) return 1;
  }

  TDocExplorerServices services;
  services.Controll = &controll;
  services.Forms.DataModule = &dm;
  // Looks the table up by name and uses the result directly, so each table asked for through this
  // callback has to be in the schema list.
  services.Forms.DefineTable = [&schemas](const std::string& table, TBTRVTable& t) {
    DefineTable(*FindTableSchema(schemas, table), t);
  };
  services.Forms.SettingsIniFile = root + QStringLiteral("_Werkora.ini");
  TDocExplorer explorer(services);
  if (!explorer.Opened()) return 2;
  explorer.SetDocumentKind(4);
  explorer.ShowProject(at);
  // Listed in tab order, as the page index picks both the tab and the file name.
  const char* const names[] = {"adresse", "vorgaben", "kalkulation", "baustelle", "positionen"};
  for (int page = 0; page < 5; ++page) {
    explorer.Pages()->setCurrentIndex(page);
    if (page == 4 && explorer.PositionTree()->topLevelItemCount() > 0) {
      // Within this block the name root means the top tree item and hides the folder path of the
      // same name.
      QTreeWidgetItem* root = explorer.PositionTree()->topLevelItem(0);
      explorer.PositionTree()->expandAll();
      // The alternative position of the first title.
      if (QTreeWidgetItem* lot = root->child(0))
        if (QTreeWidgetItem* title = lot->child(0))
          if (QTreeWidgetItem* position = title->child(1)) {
            explorer.PositionTree()->setCurrentItem(position);
            // Selecting an item in code does not count as a click in Qt, so the click handler is
            // called directly.
            explorer.PositionTreeViewClick(position);
          }
    }
    if (!SaveShot(explorer,
                  out + QStringLiteral("explorer-%1.png").arg(QLatin1String(names[page]))))
      return 3;
  }
  // The payment terms beside the surcharges.
  explorer.Pages()->setCurrentIndex(1);
  // These tabs are nested inside page 1, hence the separate lookup by object name. If none is
  // found, the picture shows the page as it stands.
  if (auto* tabs = explorer.findChild<QTabWidget*>(QStringLiteral("PageControlVorgaben")))
    tabs->setCurrentIndex(1);
  if (!SaveShot(explorer, out + QStringLiteral("explorer-vorgaben-skonto.png"))) return 3;
  explorer.hide();
  return 0;
}

// Registers ExplorerShots at program start; the main loop passes it the output folder and stops at
// the first non-zero result.
const shots::RegisterShots reg("explorer", ExplorerShots);

}  // namespace
