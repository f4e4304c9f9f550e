// Draws the project order window on a sample project: a new order, the order with positions taken
// from the tree and the parts list and their long texts as preview lines, the text editor, and the
// booking mode after a delivery; saves them as projektbestell*.png into the folder given as the
// first argument (for looking at them). A second argument names a data directory that receives
// copies of the sample's project, order and catalogue files, for a look at the main program on
// them.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTextDocument>

#include "RichTextEdit.h"
#include "Shots.h"
#include "TextStore.h"
#include "WKEditor.h"
#include "masterdata/tests/ShotDataDir.h"
#include "projects/forms/PositionTreePane.h"
#include "purchase/forms/ProjektbestellForm.h"

namespace {

// Filled up with blanks to 10 characters, as the records store it. Code that hands the number to
// the window trims it.
const char kProject[] = "2026/014  ";

// Appends a record to the project's chain behind previous; its record position.
uint32_t AddChain(TVAccess& chain, TVAccess& project, const char* kz, const char* title,
                  const char* posNr, const char* bez, double quantity, double price,
                  const char* article, uint32_t previous) {
  // The access object may still hold the predecessor from the last call, so the record is emptied
  // before it is filled.
  chain.Clear();
  chain.SetFieldValue("KZ", std::string(kz));
  chain.SetFieldValue("KOMMNR", std::string(kProject));
  chain.SetFieldValue("LOSNR", std::string("01"));
  chain.SetFieldValue("TITELNR",
                      TControllKeys::JustifyKey(QString::fromLatin1(title), 10).toStdString());
  chain.SetFieldValue("POSNR",
                      TControllKeys::JustifyKey(QString::fromLatin1(posNr), 10).toStdString());
  chain.SetFieldValue("KENNUNG", std::string("M"));
  chain.SetFieldValue("POSBEZ1", std::string(bez));
  chain.SetFieldValue("MENGE01", quantity);
  chain.SetFieldValue("EPREIS", price);
  chain.SetFieldValue("EM", std::string("Stk"));
  chain.SetFieldValue("POS_KONTO", std::string(article));
  // 0 reports a failed insert; as the previous argument, 0 means that there is no predecessor.
  if (chain.Insert() != 0) return 0;
  // A record's position is known only once it is inserted, so its own position and the link back
  // need a second write.
  const uint32_t at = chain.Position();
  chain.SetFieldValue("SELBST", int64_t(at));
  chain.SetFieldValue("VOR", int64_t(previous));
  chain.Update();
  if (previous != 0) {
    // Loads the predecessor into the same access object to set its forward link. From here on
    // chain no longer stands on the new record, which is why its position was kept in at. With a
    // title A and then a position B, A ends up with NAECHST = B and B with VOR = A.
    chain.SetPosition(previous);
    if (chain.GetDirect() == 0) {
      chain.SetFieldValue("NAECHST", int64_t(at));
      chain.Update();
    }
  } else {
    // The first record of the chain is entered in the project itself. This relies on project still
    // standing on its record, as main leaves it after GetEqual().
    project.SetFieldValue("ERSTEPOS", int64_t(at));
    project.Update();
  }
  return at;
}

}  // namespace

int main(int argc, char** argv) {
  ShotProgram program(argc, argv);
  ShotDataDir& shot = program.data;
  shot.MakeFirmFile();
  shot.Insert(kTableProject, "FKT_Table",
              {{"KENNZ", "P"},
               {"KEY", kProject},
               {"KONTO", "D10042"},
               {"ANREDE", "Herrn"},
               {"BEZEICHN", "Martin Albers"},
               {"STRASSE", "Lindenweg 12"},
               {"ORT", "48157 Münster"},
               {"BETR1", "Sanierung Bad und Küche"}});
  shot.Insert(kTableOrderHead, "BKO_Table",
              {{"BestellNr", "PB-0041"},
               {"KZ", "P"},
               {"KommNr", kProject},
               {"LiefNr", "K7001"},
               {"Name1", "Baustoffe Nord GmbH"},
               {"Strasse", "Hafenstraße 3"},
               {"Ort", "48155 Münster"},
               {"BEZ1", "Material Bad"},
               {"BAnlage", "02.06.2026"}});
  shot.Insert(kTableMaterial, "MAT_Table",
              {{"M_Konto", "FL3060"}, {"Bestell_Nr", "BN-3060"}, {"Bezeichn", "Fliesen 30x60"}});

  TVAccess project("FKT");
  project.SetTableName("FKT_Table");
  shot.controll.OpenTable(kTableProject, project);
  // Index first, then the key value, then the read: GetEqual() searches by the current index with
  // the value in the record. Afterwards project stands on the sample project, which AddChain needs
  // for its Update().
  project.SetIndexNumber(6);
  project.SetFieldValue("KEY", std::string(kProject));
  project.GetEqual();
  TVAccess chain("POS");
  chain.SetTableName("POS_Table");
  shot.controll.OpenTable(kTablePosition, chain);
  uint32_t last = 0;
  // The argument last is still 0 here, so the title becomes the first record of the chain. The
  // assignment then moves last on and keeps the title's position for the takeover below.
  const uint32_t title = last =
      AddChain(chain, project, "T", "1", "", "Wandfliesen", 0, 0, "", last);
  TVAccess titles("TTL");
  titles.SetTableName("Titel_Table");
  shot.controll.OpenTable(kTableTitle, titles);
  // The position obtained through chain is used on this table as well: both address the same
  // record, and here its title field is filled in.
  titles.SetPosition(last);
  if (titles.GetDirect() == 0) {
    titles.SetFieldValue("T_BEZ1", std::string("Wandfliesen"));
    titles.Update();
  }
  // Kept because the takeover needs it; last moves on with each further position and ends on
  // number 30.
  const uint32_t first = last = AddChain(chain, project, "P", "1", "10", "Wandfliesen 30x60 weiß",
                                         24.5, 38.9, "FL3060", last);
  last = AddChain(chain, project, "P", "1", "20", "Fliesenkleber flexibel", 12, 14.2, "", last);
  last = AddChain(chain, project, "P", "1", "30", "Silikonfuge sanitär", 18, 4.75, "", last);

  TVAccess pxn("PXN");
  pxn.SetTableName("PTX_Neu_Table");
  shot.controll.OpenTable(kTablePositionTextRich, pxn);
  QTextDocument doc;
  // Stored as the long text of position 10, the one the preview picture shows after it has been
  // taken over.
  doc.setPlainText(QStringLiteral(
      "Wandfliesen aus Feinsteinzeug, 30 x 60 cm, rektifiziert,\nFarbe weiß matt, Abrieb "
      "Klasse 4, im Verband verlegt."));
  TextStore().SaveRTFText(pxn, QStringLiteral("M"), QStringLiteral("01"), QStringLiteral("1"),
                          QStringLiteral("10"), QString::fromLatin1(kProject), doc);
  // Belongs to position 10 of title 1. The padded numbers must equal what JustifyKey produced for
  // that position in AddChain.
  shot.Insert(kTablePositionParts, "PMA_Table",
              {{"KommNr", kProject},
               {"Losnr", "01"},
               {"Titel", "         1"},
               {"PosNR", "        10"},
               {"Naechst", "1"},
               {"Art1", "M"},
               {"Konto", "FL3060"},
               {"Bez1", "Fliesenkreuze 3 mm"},
               {"Lief1", "K7001"},
               {"Menge1", "4"},
               {"Preis2_1", "0.05"}});

  TProjektbestellServices services;
  services.Controll = &shot.controll;
  // Answers at once with the sample project, and printing below does nothing, so the run never
  // waits for a user.
  services.ChooseProject = [](QWidget*) { return QString::fromLatin1(kProject).trimmed(); };
  services.PrintOrder = [](QWidget*, const QString&) {};
  // The window receives the real position tree, set up with the options for orders.
  services.ProjectTree = [](QWidget* window, std::function<void()> addSelected,
                            std::function<int()> toolbarHeight) {
    return projects::MakePositionTreeHandle(projects::PositionTreeOptions::Order(), window,
                                            QStringLiteral("Projektbestellung"),
                                            std::move(addSelected), std::move(toolbarHeight));
  };
  TProjektbestellForm window(services);
  window.resize(1280, 800);
  window.show();
  window.Start();
  SaveShot(window, program.out + QStringLiteral("projektbestell_neu.png"));

  window.OpenOrder(QStringLiteral("PB-0041"));
  // Takes the title and the positions 10 and 30, addressed by their record positions; position 20
  // is left out. The order has to be open by now to receive them.
  window.TakeOverTree({title, first, last});
  window.ShowPartsList();
  // The parts list must have been shown before its lines can be read. Lines()[0] needs at least
  // one line, which the parts record inserted above supplies.
  window.TakeOverParts({window.PartsModel()->Lines()[0].row});
  window.SetPreview(true);
  SaveShot(window, program.out + QStringLiteral("projektbestell_positionen.png"));

  window.SetEditMode(true);
  // The editor is opened for the current cell, here the description in the second row, so the cell
  // is set before OpenTextEditor().
  window.BPOGrid->setCurrentIndex(window.Model()->index(1, purchase::TProjectOrderModel::Bez));
  window.OpenTextEditor();
  window.Editor()->Langtext->setPlainText(
      QStringLiteral("Bitte mit Lieferschein an die Baustelle."));
  SaveShot(window, program.out + QStringLiteral("projektbestell_editor.png"));
  // The picture is taken while the editor is still open; it is then marked as changed and left
  // before the window moves on to booking.
  window.Editor()->SetModified(true);
  window.EditorExit();

  window.SideBarClick(TProjektbestellForm::kItemVerbuchen);
  // Enters a delivered quantity of 10 in the first row through the model, with the role that an
  // edit in the grid uses.
  window.Model()->setData(window.Model()->index(0, purchase::TProjectOrderModel::LMenge), 10.0,
                          Qt::EditRole);
  window.dxPageControl2->setCurrentIndex(1);
  SaveShot(window, program.out + QStringLiteral("projektbestell_verbuchen.png"));
  // Closed before the copying below, so that the files are read after the window has finished.
  window.close();
  if (argc > 2) {
    const QDir from(shot.data);
    // The file names are appended directly, hence the slash at the end.
    const QString to = QString::fromLocal8Bit(argv[2]) + u'/';
    // The trailing * also catches the companion files whose names go on after .DAT. The "-shm"
    // ones are left out: SQLite rebuilds this shared-memory index from the journal, which is
    // copied.
    for (const QString& file : from.entryList({QStringLiteral("WR_*.DAT*")}, QDir::Files)) {
      // The firm's settings and users stay those of the data directory (each file with its
      // journal).
      if (file.startsWith(QLatin1String("WR_FIR")) || file.startsWith(QLatin1String("WR_BEN")) ||
          file.endsWith(QLatin1String("-shm")))
        continue;
      // QFile::copy() does not overwrite, so without this a second run would keep the old files.
      QFile::remove(to + file);
      QFile::copy(from.filePath(file), to + file);
    }
  }
  return shot.Finish();
}
