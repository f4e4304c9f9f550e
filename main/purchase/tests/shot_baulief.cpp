// Draws the site delivery note window with a note of sample positions, the material choice of its
// project and the note search, and saves them as baulief*.png into the folder given as the first
// argument (for looking at them).
#include <QTreeWidget>

#include "Shots.h"
#include "masterdata/tests/ShotDataDir.h"
#include "purchase/forms/Baustellenlieferschein.h"
#include "purchase/forms/SearchBauLief.h"
#include "purchase/forms/SearchMatDispo.h"

namespace {

// Appends a material position to the project's chain; the record position of the new one.
uint32_t AddChainPosition(TVAccess& chain, const char* posNr, const char* article, double quantity,
                          uint32_t previous) {
  // The caller passes the same accessor for each position, and after a link step its buffer holds
  // the predecessor's record. Clearing first keeps old values, above all a NAECHST link, out of
  // the new record.
  chain.Clear();
  chain.SetFieldValue("KZ", std::string("P"));
  chain.SetFieldValue("KOMMNR", std::string("2026/014"));
  chain.SetFieldValue("POSNR", std::string(posNr));
  chain.SetFieldValue("KENNUNG", std::string("M"));
  chain.SetFieldValue("POS_KONTO", std::string(article));
  chain.SetFieldValue("MENGE01", quantity);
  // 0 stands both for a failed insert and, as the `previous` argument, for "no predecessor".
  if (chain.Insert() != 0) return 0;
  // Taken now, because the link step below moves the accessor to the predecessor.
  const uint32_t at = chain.Position();
  // The new record already exists when the predecessor is pointed at it. GetDirect reads the whole
  // predecessor back first, so Update changes its NAECHST and leaves the other fields as stored.
  if (previous != 0) {
    chain.SetPosition(previous);
    if (chain.GetDirect() == 0) {
      chain.SetFieldValue("NAECHST", int64_t(at));
      chain.Update();
    }
  }
  return at;
}

}  // namespace

int main(int argc, char** argv) {
  ShotProgram program(argc, argv);
  ShotDataDir& shot = program.data;
  shot.Insert(kTableProject, "FKT_Table",
              {{"KEY", "2026/014"},
               {"KONTO", "D10042"},
               {"ANREDE", "Herrn"},
               {"BEZEICHN", "Martin Albers"},
               {"STRASSE", "Lindenweg 12"},
               {"ORT", "48157 Münster"},
               {"BAUSTELLE", "Neubau Albers, Lindenweg 12"},
               {"KUNDENKEY", "ALBERS"},
               {"BETR1", "Sanierung Bad und Küche"}});
  // A second project without positions; the note LS0038 further down belongs to it.
  shot.Insert(kTableProject, "FKT_Table", {{"KEY", "2026/009"}, {"BEZEICHN", "Praxis Dr. Kühn"}});
  const char* const materials[][6] = {
      {"KVH6080", "Kantholz KVH 60x80", "5 m Länge", "m", "4.80", "100"},
      {"HS6120", "Holzschrauben 6x120", "verzinkt", "Stk", "0.12", "100"},
      {"NYM315", "NYM-J 3x1,5", "Ring 100 m", "m", "0.69", ""},
      {"AD100", "Feuchtraum-Abzweigdose", "IP 54", "Stk", "2.35", "100"},
  };
  for (const auto& m : materials)
    shot.Insert(kTableMaterial, "MAT_Table",
                {{"M_Konto", m[0]},
                 {"Bezeichn", m[1]},
                 {"Bez2", m[2]},
                 {"Einheit", m[3]},
                 {"KalkEk", m[4]},
                 {"LagerPlatz", m[5]}});
  {
    TVAccess chain;
    chain.SetTableName("POS_Table");
    shot.controll.OpenTable(kTablePosition, chain);
    // `last` is handed to the next call as predecessor, while `first` keeps the head of the chain
    // for the project record.
    uint32_t last = 0, first = 0;
    const std::pair<const char*, double> lines[] = {
        {"KVH6080", 24}, {"HS6120", 200}, {"NYM315", 150}, {"AD100", 12}, {"HS6120", 100}};
    int n = 0;
    for (const auto& [article, quantity] : lines) {
      // Numbers run from "1" to "5". The first call gets 0 and links nothing; the second gets the
      // position of record 1 and writes its own into that record's NAECHST. HS6120 comes twice, as
      // numbers 2 and 5.
      last = AddChainPosition(chain, std::to_string(++n).c_str(), article, quantity, last);
      if (first == 0) first = last;
    }
    TVAccess project;
    project.SetTableName("FKT_Table");
    shot.controll.OpenTable(kTableProject, project);
    // Index and KEY have to be set before GetEqual searches with them. ERSTEPOS can only be filled
    // here, after the chain has given its first record a position.
    project.SetIndexNumber(6);
    project.SetFieldValue("KEY", std::string("2026/014"));
    if (project.GetEqual() == 0) {
      project.SetFieldValue("ERSTEPOS", int64_t(first));
      project.Update();
    }
  }
  // Books 60 of NYM315 on the project, against the 150 in its chain.
  shot.Insert(
      kTableCostBooking, "BEL_Table",
      {{"ProjektNr", "2026/014"}, {"Kennung", "M"}, {"KontoNr", "NYM315"}, {"Menge", "60"}});

  // Tells which picture failed: 2 the material choice, 3 the note window, 4 the search. A picture
  // is skipped once an earlier one has failed.
  int result = 0;
  TBaustellenlieferscheinServices services;
  services.Controll = &shot.controll;
  services.ChooseProject = [](QWidget*) { return QStringLiteral("2026/014"); };
  // Runs when the window asks for material, in place of a user's choice. It captures by reference,
  // so `result`, `shot` and `program` must outlive the window.
  services.ChooseProjectMaterial = [&](QWidget*, const QString& project,
                                       const std::function<void(double, const QString&)>& to) {
    TSearchMatDispo choice(shot.controll, project, to);
    // Both rows are selected before the picture is taken, so that it shows them; the takeover
    // comes last and delivers through `to`.
    choice.SelectRow(2);
    choice.SelectRow(3);
    if (!SaveShot(choice, program.out + QStringLiteral("baulief-material.png"))) result = 2;
    choice.SBUebernahmeClick();
  };
  {
    TBaustellenlieferscheinForm window(services);
    // The note gets its number before it is created, and rows are added only after that.
    window.B_NeuClick();
    window.e_Liefnr->setText(QStringLiteral("LS0042"));
    window.SBanlegenClick();
    window.OvcSimpleField6->setText(QStringLiteral("MS"));
    window.AppendClick();
    window.TakeOver(QStringLiteral("KVH6080"), 0, 24, true);
    // 300 is the sum of the two HS6120 positions, 200 and 100.
    window.TakeOver(QStringLiteral("HS6120"), 0, 300, true);
    window.dXB_MatAufragClick();
    window.resize(980, 640);
    if (result == 0 && !SaveShot(window, program.out + QStringLiteral("baulief.png"))) result = 3;
    window.SaveHead();
  }
  // Together with LS0042 from the window, these two give the search notes of two projects.
  shot.Insert(kTableSiteDelivery, "LBH_Table",
              {{"Kommnr", "2026/014"},
               {"Lieferscheinnr", "LS0043"},
               {"Datum", "30.12.2026"},
               {"Baustelle", "Neubau Albers, Lindenweg 12"},
               {"KundenKey", "ALBERS"}});
  shot.Insert(kTableSiteDelivery, "LBH_Table",
              {{"Kommnr", "2026/009"},
               {"Lieferscheinnr", "LS0038"},
               {"Datum", "12.12.2026"},
               {"Anrede", "Praxis Dr. Kühn"},
               {"Strasse", "Domplatz 3"},
               {"Ort", "48143 Münster"}});
  {
    TSearchBauLief search(shot.controll);
    // Puts the search on the note made in the window above, which has been closed by the end of
    // its block.
    search.FocusNote(QStringLiteral("2026/014"), QStringLiteral("LS0042"));
    if (result == 0 && !SaveShot(search, program.out + QStringLiteral("baulief-suche.png")))
      result = 4;
  }
  // A failed picture decides the exit code; otherwise Finish does.
  return result ? result : shot.Finish();
}
