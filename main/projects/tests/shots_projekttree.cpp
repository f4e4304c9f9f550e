// Draws the project tree window on a sample project (offer, order, three booked partial, down
// payment and final invoices, a credit note, two purchase orders, two filed documents) and the
// overview's tree of the same project with its delivery note, award and missing document.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <tuple>

#include "BTRVTables.h"
#include "CurrentMessages.h"
#include "DM_Btrieve.h"
#include "DataDirFixture.h"
#include "SchemaTables.h"
#include "Shots.h"
#include "VAccess.h"
#include "projectdata/core/ProjectRecords.h"
#include "projects/core/ProjectTreeBuilder.h"
#include "projects/forms/ProjectTreeView.h"
#include "projects/forms/ProjektTreeForm.h"
#include "projects/tests/ShotParts.h"

namespace {

using Value = TFieldValue;

// Writes one project and the records that hang on it into fresh tables, then draws it twice: in
// the tree window, which is given the project number, and in an overview tree built directly from
// the open views. Put merely fills the field buffer, so callers clear the view before it and
// insert after it. Related records share the converted project key, while the award uses the plain
// number. ProjektTreeShots returns 1 if a record or the award table fails, 2 if the window's tree
// stays empty and 3 if a picture is not saved. The views stay open to the end because the overview
// builder reads through them.
void Put(TVAccess& view, std::initializer_list<std::pair<const char*, Value>> fields) {
  for (const auto& [name, value] : fields) view.SetFieldValue(name, value);
}

std::string S(const char* text) {
  return std::string(text);
}

int ProjektTreeShots(const QString& out) {
  // Declared first so that it is destroyed last, after the views and the controller that use files
  // in it.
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
  TControllFirmSettings firm;
  // This path is used three times: the directory is created from it, the sample letter is written
  // there, and the overview builder receives it.
  firm.FirmPaths[4] = root + QStringLiteral("DOC/");
  controll.SetFirmSettings(firm);
  QDir().mkpath(firm.FirmPaths[4]);
  controll_test::WriteTestDictionary(controll.Firm().DDF.DataPath);
  const std::vector<TableSchema> schemas = controll_test::TestSchemas();
  TDM_Btrieve dm(controll);

  // Returns an owning pointer, so the table stays open as long as the caller's variable lives. The
  // plain pointers handed to the builder later depend on that.
  auto view = [&](TableId number, const char* table) {
    auto v = std::make_unique<TVAccess>(std::string("VA_") + table);
    v->SetTableName(table);
    controll.OpenTable(number, *v);
    return v;
  };
  auto project = view(kTableProject, "FKT_Table");
  auto text = view(kTablePositionLines, "POS_TXT_Table");
  auto lines = view(kTableInvoiceLine, "ZAHL_Table");
  auto docs = view(kTableCorrespondence, "DOC_Table");
  auto heads = view(kTableOrderHead, "BKO_Table");
  const QString number = QStringLiteral("2024-0815");
  // The views below store this converted form of the number; a record with the raw text would not
  // carry the same key.
  const std::string key = projects::ProjectKey(number).toStdString();

  project->Clear();
  // Dates appear in two forms: DATUM is text, while AngDate and its like count days from
  // 30.12.1899. 45365 is 14.03.2024, the same day as DATUM.
  Put(*project, {{"KEY", key},
                 {"KONTO", S("10001")},
                 {"KUNDENKEY", S("MUELLER")},
                 {"ANREDE", S("Firma")},
                 {"BEZEICHN", S("Sanitär Müller GmbH")},
                 {"BRANCHE", S("Heizung und Lüftung")},
                 {"DATUM", S("14.03.2024")},
                 {"BETR1", S("Neubau Einfamilienhaus")},
                 {"ANGEBOTSNR", S("A-24-015")},
                 {"AngDate", 45365.0},
                 {"AUFTRAGSNR", S("U-24-007")},
                 {"AuftrDate", 45380.0},
                 {"RECHNNR", S("R-24-031")},
                 {"RechDate", 45565.0},
                 {"TRECHNR", int64_t(4)},
                 {"SCHLUSSRECHN", true},
                 {"GUTSCHRNR", S("G-24-002")},
                 {"GutschrDate", 45570.0},
                 {"LIEFNR", S("L-24-11")},
                 {"KENNZ", S("A")}});
  if (project->Insert() != 0) return 1;
  // The address is read right after the insert, while the new record is current; BuildAt needs it
  // for the overview.
  const uint32_t at = project->Position();

  // One line for each of the kinds A, T and S. The amounts include 19 percent tax: 5950 contains
  // 950.
  for (const auto& [losnr, art, rechnnr, datum, amount, vat] :
       {std::tuple{"1", "A", "R-24-012", "15.05.24", 5950.0, 950.0},
        std::tuple{"2", "T", "R-24-020", "20.06.24", 12500.4, 1995.86},
        std::tuple{"3", "S", "R-24-031", "30.09.24", 8211.75, 1311.12}}) {
    lines->Clear();
    Put(*lines, {{"KOMMNR", key},
                 {"KZ", S("Z")},
                 {"LOSNR", S(losnr)},
                 {"R_ART", S(art)},
                 {"RECHNNR", S(rechnnr)},
                 {"REDATUM", S(datum)},
                 {"TEILBETRAG", amount},
                 {"MWSTBETRAG", vat}});
    if (lines->Insert() != 0) return 1;
  }
  // The two orders differ in Anlage: one has day number 45390, the other 0.0, so the tree is drawn
  // with both cases.
  for (const auto& [bestellNr, liefNr, anlage, bez1] :
       {std::tuple{"B-24-101", "70010", 45390.0, "Heizkessel und Speicher"},
        std::tuple{"B-24-117", "70022", 0.0, "Sanitärobjekte"}}) {
    heads->Clear();
    Put(*heads, {{"BestellNr", S(bestellNr)},
                 {"LiefNr", S(liefNr)},
                 {"KommNr", key},
                 {"Anlage", anlage},
                 {"BEZ1", S(bez1)}});
    if (heads->Insert() != 0) return 1;
  }
  // Just the first of the two documents recorded below gets a file. "Nachtrag_Schmidt" has none,
  // which provides the missing document.
  QFile letter(firm.FirmPaths[4] + QStringLiteral("Angebot_Schmidt.odt"));
  if (letter.open(QIODevice::WriteOnly)) letter.write("x");
  letter.close();
  for (const auto& [name, kategorie, datum, betr] :
       {std::tuple{"Angebot_Schmidt.odt", "Angebot", "45365", "Angebot Heizung"},
        std::tuple{"Nachtrag_Schmidt", "Brief", "45400", "Nachtrag Speicher"}}) {
    docs->Clear();
    Put(*docs, {{"KZ", S("D")},
                {"Kommnr", key},
                {"Textname", S(name)},
                {"Kategorie", S(kategorie)},
                {"datum", S(datum)},
                {"betr1", S(betr)}});
    if (docs->Insert() != 0) return 1;
  }
  // The award goes through a table object instead of a view, so its fields must be defined from
  // the schema before it is opened. The file name is set after that and before OpenTable.
  TBTRVTable awards;
  DefineTable(*FindTableSchema(schemas, "FVK_Table"), awards);
  awards.SetTableName("WR_FVK_1.DAT");
  if (!dm.OpenTable(kTableAwardHead, awards)) return 1;
  awards.Append();
  // Takes the plain number, not the converted key used for the other records.
  awards.FieldByName("KommNr")->SetAsString(number.toStdString());
  awards.FieldByName("AusNr")->SetAsString("V-24-003");
  awards.FieldByName("Datum")->SetAsDateTime(45370.0);
  awards.FieldByName("Zuschlag")->SetAsString("80042");
  awards.Post();

  // The tree window.
  TProjektTreeForm window(controll);
  // Set before show, since the tree is expected to be filled directly afterwards; an empty one
  // ends the function with 2.
  window.ProjectNumber = QStringLiteral("2024-0815");
  window.resize(560, 520);
  window.show();
  if (window.Tree()->topLevelItemCount() == 0) return 2;
  // Selects the fourth child of the project item, counted from 0, so the picture includes a
  // selected entry.
  window.Tree()->setCurrentItem(window.Tree()->ProjectItem()->child(3));
  if (!SaveShot(window, out + QStringLiteral("projekttree.png"))) return 3;
  window.hide();

  // The overview's tree of the same project.
  projects::ProjectTreeViews views;
  // The builder gets plain pointers; ownership stays with the local variables above, which live
  // until the function returns.
  views.project = project.get();
  views.text = text.get();
  views.lines = lines.get();
  views.documents = docs.get();
  views.orderHeads = heads.get();
  views.awards = &awards;
  projects::ProjectTreeBuilder builder(views, {root, firm.FirmPaths[4]},
                                       projects::ProjectTreeVariant::kOverview);
  TProjectTreeView tree(projects::ProjectTreeVariant::kOverview);
  // Here the project is found by the address kept from the insert, whereas the window above was
  // given its number.
  tree.ShowTree(builder.BuildAt(6, at));
  tree.resize(560, 420);
  tree.show();
  if (!SaveShot(tree, out + QStringLiteral("projekttree-uebersicht.png"))) return 3;
  return 0;
}

const shots::RegisterShots reg("projekttree", ProjektTreeShots);

}  // namespace
