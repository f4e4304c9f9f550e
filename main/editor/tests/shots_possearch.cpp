// Draws the position search after a fragment search over a small offer (hits listed, the first
// one shown in the information pane) and the supplier assignment of a position with two
// suppliers assigned. The pictures go into the folder given as the first argument.
#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "Controll.h"
#include "ControllKeys.h"
#include "CurrentMessages.h"
#include "DataDirFiles.h"
#include "DataDirFixture.h"
#include "MessageService.h"
#include "Shots.h"
#include "VAccess.h"
#include "editor/core/PosSuppliers.h"
#include "editor/forms/PosSearchDlg.h"
#include "editor/forms/WKLiefListe.h"

namespace {

// Writes six linked positions, a project record and five suppliers into a temporary data folder,
// then takes a picture of the position search and one of the supplier assignment. The search
// dialog is given the project and the chain's first position, while the supplier dialog gets the
// key parts of position 10, to which WriteSuppliers has assigned two suppliers. A failed write
// ends the program with 2, a failed picture with 1.
const QString kProject = TControllKeys::LeftJustify(QStringLiteral("4711"), 10);

std::unique_ptr<TVAccess> Open(TForm_Controll& controll, TableId table) {
  auto view = std::make_unique<TVAccess>("SHOT" + std::to_string(table));
  view->SetTableName(TControllTables::TableDef(table)->DdfTable);
  controll.OpenTable(table, *view);
  return view;
}

struct Rec {
  const char* number;
  const char* text1;
  const char* text2;
  double price;
};

// The chain of a small offer; answers its first position.
uint32_t WriteChain(TVAccess& fkt, TVAccess& pos) {
  // The fragments kabel and 3x1,5 both occur in 10, in 40 in upper case, and in 60 in reverse
  // order within the second text. 50 has only the first of them, 20 and 30 have neither.
  const Rec records[] = {
      {"10", "Kabel NYM-J 3x1,5", "in Leerrohr verlegen", 4.85},
      {"20", "Leerrohr M20", "auf Putz", 2.40},
      {"30", "Schalter", "unterputz, reinweiß", 12.90},
      {"40", "KABEL NYM-J 3X1,5", "unter Putz verlegen", 5.10},
      {"50", "Kabel NYM-J 5x2,5", "für Herdanschluss", 9.75},
      {"60", "Abzweigdose", "mit Klemmen, 3x1,5 Kabel", 6.30},
  };
  // Record positions in chain order, gathered first because NAECHST needs the position of a record
  // that is inserted later.
  std::vector<uint32_t> at;
  for (const Rec& r : records) {
    pos.Clear();
    pos.SetFieldValue("KOMMNR", kProject.toStdString());
    pos.SetFieldValue("KZ", std::string("P"));
    pos.SetFieldValue("LOSNR", std::string("01"));
    pos.SetFieldValue("TITELNR", TControllKeys::JustifyKey("1", 10).toStdString());
    pos.SetFieldValue("POSNR",
                      TControllKeys::JustifyKey(QString::fromLatin1(r.number), 10).toStdString());
    pos.SetFieldValue("POSBEZ1", std::string(r.text1));
    pos.SetFieldValue("POSBEZ2", std::string(r.text2));
    pos.SetFieldValue("EPREIS", r.price);
    pos.SetFieldValue("EM", std::string("m"));
    pos.SetFieldValue("POS_KONTO", std::string("NYM315"));
    pos.SetFieldValue("LIEFERNR", std::string("70001"));
    pos.SetFieldValue("ZEIT11", 0.12);
    pos.SetFieldValue("NETTO11", 3.6);
    // Together with NETTO11 it adds up to EPREIS: for position 10, 4.85 - 3.6 = 1.25.
    pos.SetFieldValue("NETTO21", r.price - 3.6);
    // 0 can stand for failure because it is no record position: in the links it means no
    // neighbour.
    if (pos.Insert() != 0) return 0;
    at.push_back(pos.Position());
  }
  for (size_t i = 0; i < at.size(); ++i) {
    pos.SetPosition(at[i]);
    if (pos.GetDirect() != 0) return 0;
    // The first record gets VOR 0 and the last NAECHST 0. For position 20, VOR is the record of 10
    // and NAECHST the record of 30.
    pos.SetFieldValue("VOR", int64_t(i == 0 ? 0 : at[i - 1]));
    pos.SetFieldValue("SELBST", int64_t(at[i]));
    pos.SetFieldValue("NAECHST", int64_t(i + 1 < at.size() ? at[i + 1] : 0));
    if (pos.Update() != 0) return 0;
  }
  // Written after the positions, so ERSTEPOS is known at the insert and the record needs no second
  // write.
  fkt.Clear();
  fkt.SetFieldValue("KEY", kProject.toStdString());
  fkt.SetFieldValue("ERSTEPOS", int64_t(at.front()));
  if (fkt.Insert() != 0) return 0;
  return at.front();
}

// Stores five suppliers but assigns only the first two, so three remain unassigned.
bool WriteSuppliers(TForm_Controll& controll) {
  auto kre = Open(controll, kTableSupplier);
  const std::pair<const char*, const char*> suppliers[] = {{"70001", "Elektro Großhandel Süd"},
                                                           {"70002", "Kabelwerk Nord"},
                                                           {"70003", "Leuchten Meyer"},
                                                           {"70004", "Installationsbedarf Weber"},
                                                           {"70005", "Schalter & Dosen GmbH"}};
  for (const auto& [account, name] : suppliers) {
    kre->Clear();
    kre->SetFieldValue("KZ", std::string("K"));
    kre->SetFieldValue("Konto", std::string(account));
    kre->SetFieldValue("key", std::string(name));
    kre->SetFieldValue("Bezeichn", std::string(name));
    if (kre->Insert() != 0) return false;
  }
  auto paf = Open(controll, kTablePriceEnquiry);
  // The same key parts that main sets in the supplier dialog; if they differ, the assignments
  // belong to another position than the one shown.
  const editor::TPafPosition position{kProject, QStringLiteral("01"),
                                      TControllKeys::JustifyKey("1", 10),
                                      TControllKeys::JustifyKey("10", 10)};
  // Only kAdded counts as success, and the second assignment is not tried if the first one gives
  // another result.
  return editor::AssignSupplier(*paf, position, "70001", "Elektro Großhandel Süd").result ==
             editor::TPafAssign::kAdded &&
         editor::AssignSupplier(*paf, position, "70002", "Kabelwerk Nord").result ==
             editor::TPafAssign::kAdded;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString out = ShotFolder(argc, argv);
  QTemporaryDir root;
  const QString rootDir = root.path() + u'/';
  SetMessageService(std::make_unique<RecordingMessageService>());
  CurrentMessages currentMessages;
  TForm_Controll controll{currentMessages};
  controll.Firm().DDF.DataPath = rootDir + QStringLiteral("DATA/BASE/");
  controll.Firm().DDF.NewDataFormat = true;
  controll.Firm().FirmNo = QStringLiteral("1");
  controll_test::WriteTestDictionary(controll.Firm().DDF.DataPath);
  TControllEnvironment environment;
  environment.RootDir = rootDir;
  controll.SetEnvironment(environment);
  auto fkt = Open(controll, kTableProject);
  auto pos = Open(controll, kTablePosition);
  const uint32_t first = WriteChain(*fkt, *pos);
  if (first == 0 || !WriteSuppliers(controll)) return 2;
  bool ok = true;
  {
    editor::TPosSearchDlg dialog(controll);
    dialog.SetProjectNo(kProject);
    dialog.SetFirstPosition(first);
    dialog.show();
    dialog.SearchField()->setText(QStringLiteral("kabel 3x1,5"));
    // The search may still run when this returns. The loop behind it handles events for up to 10
    // ms at a time until Searching is false; a picture taken at once could show an unfinished hit
    // list.
    dialog.FragmentSearch();
    while (dialog.Searching()) QApplication::processEvents(QEventLoop::AllEvents, 10);
    ok = SaveShot(dialog, out + QStringLiteral("dialog-positionssuche.png")) && ok;
  }
  {
    editor::TWKLiefListe dialog(controll);
    dialog.ProjektNr = kProject;
    dialog.LosNr = QStringLiteral("01");
    dialog.TitelNr = TControllKeys::JustifyKey("1", 10);
    dialog.PositionsNr = TControllKeys::JustifyKey("10", 10);
    dialog.show();
    // Lets the events that show has posted be handled before the picture is taken.
    QApplication::processEvents();
    ok = SaveShot(dialog, out + QStringLiteral("dialog-lieferantenzuordnung.png")) && ok;
  }
  SetMessageService(nullptr);
  return ok ? 0 : 1;
}
