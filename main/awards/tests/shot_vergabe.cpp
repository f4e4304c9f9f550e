// Draws the tender window over a fresh data directory with a project of two lots: "Erstellen"
// with the project chosen, "Bearbeiten" after entries were dropped from the tree, the
// "Preisspiegel" of three bidders by supplier and by position, the "Lieferantenvergleich" after
// the award with its bars and icons, the award dialog, "Löschen" with the list, and the tender
// search grouped by project; saves each as a PNG into the folder given as the first argument (for
// looking at them).
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include "DM_Btrieve.h"
#include "SchemaTables.h"
#include "ShotRoot.h"
#include "Shots.h"
#include "TableIds.h"
#include "TestSchemas.h"
#include "VAccess.h"
#include "awards/core/AwardTables.h"
#include "awards/forms/AwardDialog.h"
#include "awards/forms/Vergabe.h"
#include "awards/forms/VergabeComparison.h"
#include "awards/forms/VergabePrices.h"
#include "awards/forms/VergabeSearch.h"
#include "awards/tests/ProjectChainData.h"
#include "awards/tests/TenderWindowServices.h"
#include "projectdata/core/ProjectRecords.h"
#include "projects/forms/PositionTreePane.h"

namespace {

using awards_test::ChainEntry;

// Plays a whole tender through the real window and saves a picture at each stage, so every stage
// builds on the data the one before it left. AddProject writes the project, Drop moves entries of
// its tree into the tender, and PriceTheTender adds bidders and fills in their prices. main then
// switches the views, awards the first bidder and creates a second tender for the deletion and
// search pictures. Questions are answered ahead of time or by SilentQuestions, so that no dialog
// stops the run.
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
  // The positions come back in the order of the entries, which is why one index serves both. Lots
  // and titles are read again at the same physical position through their own views, since their
  // name fields are L_BEZ1 and T_BEZ1; position rows stay as written.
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
  // Needs at least one entry: front() of an empty vector is undefined.
  project.SetFieldValue("ErstePos", int64_t(at.front()));
  project.Insert();
}

// The tree's rows of these IDs chosen (their lot and title come along) and dragged.
void Drop(projects::PositionTreePane& pane, TVergabe_Form& w, const std::vector<int>& ids) {
  // Clears first, so that nothing from an earlier call is dragged along.
  pane.View()->clearSelection();
  pane.SelectIds(ids);
  // mimeData returns an object the caller owns, hence the unique_ptr.
  std::unique_ptr<QMimeData> mime(
      pane.Model()->mimeData(pane.View()->selectionModel()->selectedIndexes()));
  // Calling the drop directly stands in for the mouse. Row and column -1 with an invalid parent
  // mean a drop on the list as a whole, not between two rows.
  w.Positions->dropMimeData(mime.get(), Qt::CopyAction, -1, -1, {});
  // Several rounds, so that events which are posted while others are handled also get their turn
  // before the caller goes on.
  for (int i = 0; i < 20; ++i) QApplication::processEvents();
}

// Three bidders of the open tender, their prices as shares of the own unit prices (the second
// at 125 % of the own total), the price grid entered and the first bidder awarded.
void PriceTheTender(TVergabe_Form& w,
                    const std::function<bool(TBTRVTable&, int, const char*)>& open) {
  TBTRVTable bidders, lines;
  if (!open(bidders, kTableFva, "FVA_Table") || !open(lines, kTableFvl, "FVL_Table")) return;
  const struct {
    const char *account, *name, *street, *plz, *town;
    // Multiplies the own unit price. The third bidder has 0 and no address, which puts a bidder
    // without prices into the pictures.
    double factor;
  } offers[] = {{"70001", "Bauunternehmung Hansen GmbH", "Hafenstraße 12", "28217", "Bremen", 0.94},
                {"70002", "Nord-Bau AG", "Industrieweg 3", "27749", "Delmenhorst", 1.25},
                {"70003", "Maurerbetrieb Schulz", "", "", "", 0}};
  for (const auto& o : offers) {
    bidders.Append();
    awards::SetText(bidders, "AusNr", w.CurrentTender());
    awards::SetText(bidders, "LKonto", QString::fromUtf8(o.account));
    awards::SetText(bidders, "Name1", QString::fromUtf8(o.name));
    awards::SetText(bidders, "Strasse", QString::fromUtf8(o.street));
    awards::SetText(bidders, "PLZ", QString::fromUtf8(o.plz));
    awards::SetText(bidders, "Ort", QString::fromUtf8(o.town));
    bidders.Post();
  }
  // The bidders have to be stored before this click. No price line is written in this file; the
  // loop below only changes those that exist once the page has been entered.
  w.SideItems[TVergabe_Form::kItemPreisspiegel]->click();
  awards::TVergabePricePages& pages = *w.PricePages();
  lines.SetIndexName("0");
  for (lines.First(); !lines.Eof(); lines.Next()) {
    if (awards::Text(lines, "KZ") != u"P") continue;
    // Stays 0 for a line whose supplier is not among the offers.
    double factor = 0;
    for (const auto& o : offers)
      if (awards::Text(lines, "LiefNr") == QString::fromUtf8(o.account)) factor = o.factor;
    const double menge = awards::Real(lines, "Menge");
    // The own unit price is won back from the line total, with 0 for a quantity of 0. Example:
    // 6781.6 / 86.5 = 78.4; the factor 0.94 gives a unit price of 73.696, split into 44.2176 for
    // wages and 29.4784 for material, and a total of 6374.704.
    const double own = menge == 0 ? 0 : awards::Real(lines, "PosGPreis") / menge;
    lines.Edit();
    awards::SetReal(lines, "Lohn", own * factor * 0.6);
    awards::SetReal(lines, "Material", own * factor * 0.4);
    awards::SetReal(lines, "EP", own * factor);
    awards::SetReal(lines, "Gesamt", own * factor * menge);
    lines.Post();
  }
  // The lines were changed through a separate table object, so the pages must be told that their
  // data is out of date before the grid is entered again.
  pages.Data().MarkStale();
  pages.EnterPriceGrid();
}

// Agrees to every overwrite and swallows messages, so that an award runs through without anyone at
// the screen.
struct SilentQuestions : awards::AwardQuestions {
  Answer Overwrite(const QString&) override { return Answer::YesToAll; }
  void Error(const QString&) override {}
  void Inform(const QString&) override {}
};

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

  // The answer has to be waiting before the click that asks for it.
  root.Messages().QueueAnswer(MessageAnswer::Yes);
  w.tbutNeuOkClick();
  // The cast is not checked at run time; it holds only while the form puts a PositionTreePane
  // there.
  auto& pane = *static_cast<projects::PositionTreePane*>(w.ProjectTree);
  // The entry with ID 4 is left out of both drops and then made the current row for the picture.
  Drop(pane, w, {3, 5});
  Drop(pane, w, {10});
  pane.View()->setCurrentIndex(pane.Model()->IndexOfId(4));
  SaveShot(w, folder + QStringLiteral("vergabe_bearbeiten.png"));

  // The table gets its fields and its file name before it is opened. Any number other than
  // kTableFva leads to the price line file, which is enough for the two tables asked for.
  PriceTheTender(w, [&](TBTRVTable& table, int number, const char* schema) {
    if (const TableSchema* s = FindTableSchema(schemas, schema)) DefineTable(*s, table);
    table.SetTableName(number == kTableFva ? "WR_FVA_1.DAT" : "WR_FVL_1.DAT");
    return dm.OpenTable(number, table);
  });
  SaveShot(w, folder + QStringLiteral("vergabe_preisspiegel_lieferanten.png"));
  w.ToolButton(QStringLiteral("Gruppierung"))->click();
  SaveShot(w, folder + QStringLiteral("vergabe_preisspiegel_positionen.png"));
  // Switches the grouping back to suppliers before the comparison is opened.
  w.ToolButton(QStringLiteral("Gruppierung"))->click();
  w.ToolButton(QStringLiteral("Gesamtvergleich"))->click();
  SilentQuestions silent;
  w.PricePages()->AcceptOffer(QStringLiteral("70001"), awards::AwardChoice{}, silent);
  // Two clicks, out of the comparison and back in, so that the picture shows it as entered after
  // the award.
  w.ToolButton(QStringLiteral("Gesamtvergleich"))->click();
  w.ToolButton(QStringLiteral("Gesamtvergleich"))->click();
  w.PricePages()->LVglGrid->selectRow(0);
  SaveShot(w, folder + QStringLiteral("vergabe_lieferantenvergleich.png"));
  TVergabeUebernahme award(&w);
  award.Question = awards::AwardQuestion(QStringLiteral("70001"), QStringLiteral("70002"));
  award.rbutRechneFaktor->setChecked(true);
  // The option was set from code, so the explanation is refreshed by hand to match it.
  award.UpdateExplanation();
  // show() returns at once, whereas a modal call would wait for an answer.
  award.show();
  SaveShot(award, folder + QStringLiteral("vergabe_zuschlag_dialog.png"));
  award.hide();

  // A second tender, for the search and the deletion list.
  w.dxSideBar1ItemClick(TVergabe_Form::kNeu);
  w.SetProject(QStringLiteral("DEMO-1"));
  w.DBEdit14->setText(QStringLiteral("A-2026-002"));
  root.Messages().QueueAnswer(MessageAnswer::Yes);
  w.tbutNeuOkClick();
  w.dxSideBar1ItemClick(TVergabe_Form::kItemLoeschen);
  w.Button1Click();
  // The number is put into the list directly, only for the picture; no deletion is started
  // afterwards.
  w.lbxAusNr->addItem(QStringLiteral("A-2026-001"));
  SaveShot(w, folder + QStringLiteral("vergabe_loeschen.png"));

  TBTRVTable heads;
  if (const TableSchema* s = FindTableSchema(schemas, "FVK_Table")) DefineTable(*s, heads);
  heads.SetTableName("WR_FVK_1.DAT");
  dm.OpenTable(kTableAwardHead, heads);
  // The search works on the table object passed in, which is therefore declared first and outlives
  // it.
  TVergabeSearch_Form search(heads, true);
  search.GroupBy(1);
  search.resize(860, 420);
  SaveShot(search, folder + QStringLiteral("vergabe_suche.png"));
  return 0;
}
