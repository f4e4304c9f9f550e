// Draws the tender window over a fresh data directory with a project of two lots: "Erstellen"
// with the project chosen, "Bearbeiten" after entries were dropped from the tree, "Löschen" with
// the list, and the tender search grouped by project; saves each as a PNG into the folder given
// as the first argument (for looking at them).
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QTimer>
#include <QTreeView>

#include "DM_Btrieve.h"
#include "SchemaTables.h"
#include "ShotRoot.h"
#include "Shots.h"
#include "TableIds.h"
#include "TestSchemas.h"
#include "VAccess.h"
#include "awards/forms/Vergabe.h"
#include "awards/forms/VergabeSearch.h"
#include "awards/tests/ProjectChainData.h"
#include "awards/tests/TenderWindowServices.h"
#include "projectdata/core/ProjectRecords.h"
#include "projects/forms/PositionTreePane.h"

namespace {

using awards_test::ChainEntry;

void AddProject(TForm_Controll& controll, const char* number, const char* name,
                const std::vector<ChainEntry>& entries) {
  TVAccess chain("sPOS"), lots("sLOS"), titles("sTTL"), project("sFKT");
  chain.SetTableName("POS_Table");
  lots.SetTableName("LOS_Table");
  titles.SetTableName("Titel_Table");
  project.SetTableName("FKT_Table");
  if (!controll.OpenTable(kTablePosition, chain) || !controll.OpenTable(kTableLot, lots) ||
      !controll.OpenTable(kTableTitle, titles) || !controll.OpenTable(kTableProject, project))
    return;
  const std::string key = projects::ProjectKey(number).toStdString();
  const std::vector<uint32_t> at = awards_test::WriteProjectChain(chain, number, entries);
  for (size_t i = 0; i < at.size(); ++i) {
    const std::string kz = entries[i].kz;
    if (kz == "L" || kz == "T") {
      TVAccess& view = kz == "L" ? lots : titles;
      view.SetPosition(at[i]);
      view.GetDirect();
      view.SetFieldValue(kz == "L" ? "L_BEZ1" : "T_BEZ1", std::string(entries[i].text));
      view.Update();
    }
  }
  project.Clear();
  project.SetFieldValue("KEY", key);
  project.SetFieldValue("KONTO", std::string("10001"));
  project.SetFieldValue("ANREDE", std::string("Familie"));
  project.SetFieldValue("BEZEICHN", std::string(name));
  project.SetFieldValue("STRASSE", std::string("Lindenweg 4"));
  project.SetFieldValue("ORT", std::string("28195 Bremen"));
  project.SetFieldValue("BETR1", std::string("Neubau Einfamilienhaus"));
  project.SetFieldValue("ErstePos", int64_t(at.front()));
  project.Insert();
}

// The tree's rows of these IDs chosen (their lot and title come along) and dragged.
void Drop(projects::PositionTreePane& pane, TVergabe_Form& w, const std::vector<int>& ids) {
  pane.View()->clearSelection();
  pane.SelectIds(ids);
  std::unique_ptr<QMimeData> mime(
      pane.Model()->mimeData(pane.View()->selectionModel()->selectedIndexes()));
  w.Positions->dropMimeData(mime.get(), Qt::CopyAction, -1, -1, {});
  for (int i = 0; i < 20; ++i) QApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString folder = ShotFolder(argc, argv);
  ShotRoot root;
  TForm_Controll& controll = root.Controll();
  controll.Firm().Settings.MwStS[0] = 19;
  TDM_Btrieve dm(controll);
  const std::vector<TableSchema> schemas = controll_test::TestSchemas();
  AddProject(controll, "DEMO-1", "Müller, Haus am Lindenweg",
             {{"L", "01", "", "", "Rohbauarbeiten", 0, "", 0},
              {"T", "01", "01.01", "", "Mauerarbeiten", 0, "", 0},
              {"P", "01", "01.01", "01.01.0010", "Mauerwerk KS 24 cm", 86.5, "m²", 78.4},
              {"P", "01", "01.01", "01.01.0020", "Mauerwerk KS 11,5 cm", 42, "m²", 54.1},
              {"P", "01", "01.01", "01.01.0030", "Ringbalken 24/24", 38, "lfd.m", 36.8},
              {"T", "01", "01.02", "", "Betonarbeiten", 0, "", 0},
              {"P", "01", "01.02", "01.02.0010", "Bodenplatte C25/30", 96, "m²", 62.5},
              {"L", "02", "", "", "Ausbau", 0, "", 0},
              {"T", "02", "02.01", "", "Estrich", 0, "", 0},
              {"P", "02", "02.01", "02.01.0010", "Zementestrich 5 cm", 120, "m²", 24.9}});

  TVergabeServices services = awards_test::TenderWindowServices(controll, dm);
  TVergabe_Form w(services);
  w.resize(1180, 760);
  w.show();
  w.SetProject(QStringLiteral("DEMO-1"));
  w.DBEdit14->setText(QStringLiteral("A-2026-001"));
  SaveShot(w, folder + QStringLiteral("vergabe_erstellen.png"));

  root.Messages().QueueAnswer(MessageAnswer::Yes);
  w.tbutNeuOkClick();
  auto& pane = *static_cast<projects::PositionTreePane*>(w.ProjectTree);
  Drop(pane, w, {3, 5});
  Drop(pane, w, {10});
  pane.View()->setCurrentIndex(pane.Model()->IndexOfId(4));
  SaveShot(w, folder + QStringLiteral("vergabe_bearbeiten.png"));

  // A second tender, for the search and the deletion list.
  w.dxSideBar1ItemClick(TVergabe_Form::kNeu);
  w.SetProject(QStringLiteral("DEMO-1"));
  w.DBEdit14->setText(QStringLiteral("A-2026-002"));
  root.Messages().QueueAnswer(MessageAnswer::Yes);
  w.tbutNeuOkClick();
  w.dxSideBar1ItemClick(TVergabe_Form::kItemLoeschen);
  w.Button1Click();
  w.lbxAusNr->addItem(QStringLiteral("A-2026-001"));
  SaveShot(w, folder + QStringLiteral("vergabe_loeschen.png"));

  TBTRVTable heads;
  if (const TableSchema* s = FindTableSchema(schemas, "FVK_Table")) DefineTable(*s, heads);
  heads.SetTableName("WR_FVK_1.DAT");
  dm.OpenTable(kTableAwardHead, heads);
  TVergabeSearch_Form search(heads, true);
  search.GroupBy(1);
  search.resize(860, 420);
  SaveShot(search, folder + QStringLiteral("vergabe_suche.png"));
  return 0;
}
