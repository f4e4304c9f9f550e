// Draws the tender window's bidder page over a data directory with a project, three suppliers
// and a tender of the project: "Drucken" with the bidders and their contact lines (one exported
// to, one who answered and is the cheapest, one awarded) and "Gaeb-Export" with its panel; saves
// each as a PNG into the folder given as the first argument. A second argument names a program
// root whose data directory (made by the main program) gets the same data instead of a fresh one,
// for looking at the page in the main program.
#include <QApplication>
#include <QLineEdit>
#include <QMimeData>

#include "DM_Btrieve.h"
#include "SchemaTables.h"
#include "ShotRoot.h"
#include "Shots.h"
#include "TableIds.h"
#include "TestSchemas.h"
#include "VAccess.h"
#include "awards/core/AwardTables.h"
#include "awards/core/Bidders.h"
#include "awards/forms/Vergabe.h"
#include "awards/forms/VergabeBidders.h"
#include "awards/tests/ProjectChainData.h"
#include "awards/tests/TenderWindowServices.h"
#include "projectdata/core/ProjectRecords.h"
#include "projects/forms/PositionTreePane.h"

namespace {

using awards_test::ChainEntry;

std::vector<uint32_t> AddProject(TForm_Controll& controll, const std::vector<ChainEntry>& entries) {
  TVAccess chain("sPOS"), project("sFKT");
  chain.SetTableName("POS_Table");
  project.SetTableName("FKT_Table");
  std::vector<uint32_t> at;
  if (!controll.OpenTable(kTablePosition, chain) || !controll.OpenTable(kTableProject, project))
    return at;
  at = awards_test::WriteProjectChain(chain, QStringLiteral("DEMO-1"), entries);
  const std::string key = projects::ProjectKey("DEMO-1").toStdString();
  project.Clear();
  project.SetFieldValue("KEY", key);
  project.SetFieldValue("KONTO", std::string("10001"));
  project.SetFieldValue("ANREDE", std::string("Familie"));
  project.SetFieldValue("BEZEICHN", std::string("Müller, Haus am Lindenweg"));
  project.SetFieldValue("STRASSE", std::string("Lindenweg 4"));
  project.SetFieldValue("ORT", std::string("28195 Bremen"));
  project.SetFieldValue("BETR1", std::string("Neubau Einfamilienhaus"));
  project.SetFieldValue("ErstePos", int64_t(at.front()));
  project.Insert();
  return at;
}

void AddSuppliers(TForm_Controll& controll) {
  TVAccess kre("sKRE");
  kre.SetTableName("KRE_Table");
  if (!controll.OpenTable(kTableSupplier, kre)) return;
  const struct {
    const char* konto;
    const char* name;
    const char* branche;
    const char* strasse;
    const char* ort;
  } suppliers[] = {
      {"70001", "Bauunternehmung Hansen GmbH", "Hoch- und Tiefbau", "Am Deich 12", "28217 Bremen"},
      {"70002", "Maurerbetrieb Petersen", "Mauer- und Putzarbeiten", "Feldstraße 3",
       "27749 Delmenhorst"},
      {"70003", "Rohbau Nord KG", "Rohbau", "Industrieweg 40", "28307 Bremen"}};
  for (const auto& s : suppliers) {
    kre.Clear();
    kre.SetFieldValue("KZ", std::string("K"));
    kre.SetFieldValue("Konto", std::string(s.konto));
    kre.SetFieldValue("Extension", int64_t(0));
    kre.SetFieldValue("Anrede", std::string("Firma"));
    kre.SetFieldValue("Bezeichn", std::string(s.name));
    kre.SetFieldValue("Branche", std::string(s.branche));
    kre.SetFieldValue("Strasse", std::string(s.strasse));
    kre.SetFieldValue("Ort", std::string(s.ort));
    kre.Insert();
  }
}

// The data directory of an existing program root, with its own dictionary kept.
void UseProgramRoot(TForm_Controll& controll, const QString& root) {
  TControllEnvironment environment;
  environment.RootDir = root;
  environment.UserSettingsDir = root;
  controll.SetEnvironment(environment);
  controll.Firm().DDF.DataPath = root + QStringLiteral("DATA/BASE/");
  controll.Firm().DDF.NewDataFormat = true;
  controll.Firm().FirmNo = QStringLiteral("1");
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString folder = ShotFolder(argc, argv);
  ShotRoot root;
  TForm_Controll& controll = root.Controll();
  if (argc > 2) UseProgramRoot(controll, QString::fromLocal8Bit(argv[2]) + u'/');
  controll.Firm().Settings.MwStS[0] = 19;
  TDM_Btrieve dm(controll);
  const std::vector<uint32_t> entries = AddProject(
      controll, {{"L", "01", "", "", "Rohbauarbeiten"},
                 {"T", "01", "01.01", "", "Mauerarbeiten"},
                 {"P", "01", "01.01", "01.01.0010", "Mauerwerk KS 24 cm", 86.5, "m²", 78.4},
                 {"P", "01", "01.01", "01.01.0020", "Mauerwerk KS 11,5 cm", 42, "m²", 54.1},
                 {"P", "01", "01.01", "01.01.0030", "Ringbalken 24/24", 38, "lfd.m", 36.8}});
  AddSuppliers(controll);

  QString chosen;
  TVergabeServices services = awards_test::TenderWindowServices(controll, dm);
  const auto open = services.OpenTable;
  services.ChooseSupplier = [&chosen](QWidget*) { return chosen; };
  // Offered, so that its section shows; the picture opens no window.
  services.OpenGaeb90 = [](const awards::GaebRequest&) { return awards::GaebOpening::Failed; };
  TVergabe_Form w(services);
  w.resize(1180, 760);
  w.show();
  w.SetProject(QStringLiteral("DEMO-1"));
  w.DBEdit14->setText(QStringLiteral("A-2026-001"));
  root.Messages().QueueAnswer(MessageAnswer::Yes);
  w.tbutNeuOkClick();
  w.TakeOverEntries(entries);
  w.dxSideBar1ItemClick(TVergabe_Form::kItemDrucken);
  for (const char* account : {"70001", "70002", "70003"}) {
    chosen = QString::fromLatin1(account);
    w.panModLieferanten->tbutLieferantNeuClick();
  }
  // What the exchanges and the comparison leave: an export to 70001, 70003 answered and the
  // cheapest, 70002 awarded.
  awards::TBidders& bidders = *w.panModLieferanten->Bidders();
  const QString tender = QStringLiteral("A-2026-001");
  const QDate day(2026, 12, 14);
  bidders.Stamp(tender, QStringLiteral("70001"), awards::ExchangeKind::Gaeb90Export, day);
  bidders.Stamp(tender, QStringLiteral("70002"), awards::ExchangeKind::Gaeb2000Export, day);
  bidders.Stamp(tender, QStringLiteral("70002"), awards::ExchangeKind::Gaeb2000Import,
                day.addDays(5));
  bidders.Stamp(tender, QStringLiteral("70003"), awards::ExchangeKind::Gaeb90Export, day);
  bidders.Stamp(tender, QStringLiteral("70003"), awards::ExchangeKind::Gaeb90Import,
                day.addDays(3));
  w.dxSideBar1ItemClick(TVergabe_Form::kNeu);
  TBTRVTable heads, fva;
  heads.SetTableName("WR_FVK_1.DAT");
  fva.SetTableName("WR_FVA_1.DAT");
  open(kTableAwardHead, "FVK_Table", heads);
  heads.SetIndexName(awards::kHeadByNumber);
  if (heads.FindKey({tender.toStdString()})) {
    heads.Edit();
    awards::SetText(heads, "Zuschlag", QStringLiteral("70002"));
    heads.Post();
  }
  open(kTableFva, "FVA_Table", fva);
  fva.SetIndexName(awards::kBidderByTender);
  for (const auto& [account, rank] : {std::pair{"70003", 1}, {"70002", 2}}) {
    if (!fva.FindKey({tender.toStdString(), std::string(account)})) continue;
    fva.Edit();
    awards::SetInteger(fva, "Rang", rank);
    fva.Post();
  }
  w.OpenTender(tender);
  w.dxSideBar1ItemClick(TVergabe_Form::kItemDrucken);
  w.panModLieferanten->Focus(QStringLiteral("70003"));
  w.panModLieferanten->FVAGridClick();
  SaveShot(w, folder + QStringLiteral("vergabe_drucken.png"));
  w.dxSideBar1ItemClick(TVergabe_Form::kItemExport);
  w.panModLieferanten->Focus(QStringLiteral("70001"));
  SaveShot(w, folder + QStringLiteral("vergabe_gaeb_export.png"));
  w.dxSideBar1ItemClick(TVergabe_Form::kItemImport);
  SaveShot(w, folder + QStringLiteral("vergabe_gaeb_import.png"));
  return 0;
}
