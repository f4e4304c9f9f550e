// Draws the measurement editor on fresh engine files with a small project open (a lot, two titles,
// positions with measurement lines), once on the tree page with a position's lines in the panel and
// once on the partial quantities page, and the measurement of one position, and saves them as
// aufmass-baum.png, aufmass-teilmengen.png and posmassen.png into the folder given as the first
// argument (for looking at them).
#include <QApplication>
#include <QPlainTextEdit>
#include <string>

#include "Controll.h"
#include "ControllKeys.h"
#include "RegionalGuard.h"
#include "Shots.h"
#include "VAccess.h"
#include "calc/core/MeasurementLines.h"
#include "calc/forms/Aufmass.h"
#include "calc/forms/PosAufmass.h"
#include "calc/tests/CalcShotData.h"

namespace {

using calc_shots::Chain;
using calc_shots::Open;

// Nine characters and one blank: project numbers are stored left-justified to ten. Where the bare
// number is wanted, it is trimmed again.
const QString kKey = TControllKeys::LeftJustify("2026-0212", 10);

// A position at a fixed unit price with its lines stored.
uint32_t AddPosition(Chain& chain, TVAccess& pos, TVAccess& mas, const char* titelNr,
                     const char* posNr, const char* text, const char* unit, double price,
                     const QString& lines) {
  // Works in a fixed order: head and fields, quantities from the evaluated lines, linking into the
  // chain, reading the record back, and last the lines under the position's key. Returns the
  // record's address, or 0 if it cannot be read back.
  chain.Head(pos, "P", "01", titelNr, posNr);
  pos.SetFieldValue("KENNUNG", std::string("S"));
  pos.SetFieldValue("POSBEZ1", std::string(text));
  pos.SetFieldValue("EM", std::string(unit));
  pos.SetFieldValue("FESTON1", std::string("True"));
  pos.SetFieldValue("PREIS1", price);
  calc::MeasurementLines measured;
  measured.SetPosition(QString::fromLatin1(unit), 1);
  // Evaluated before the record is added, because the quantity fields are part of it. The totals
  // are used from index 1 on.
  measured.Evaluate(lines);
  for (int k = 1; k <= calc::kQuantityIndexes; ++k)
    pos.SetFieldValue(calc::QuantityField(k), measured.Totals()[size_t(k)]);
  chain.Add(pos);
  // Linking read the record before into the view: back to this one.
  const uint32_t at = chain.lastPos;
  pos.SetPosition(at);
  if (pos.GetDirect() != 0) return 0;
  // The key is taken from the view, so the view has to stand on this position again by now. A
  // position without lines, like the skirting tiles below, stores none.
  if (!lines.isEmpty()) measured.Store(mas, calc::MeasurementKey::FromPosition(pos), lines);
  return at;
}

}  // namespace

// Returns 0 when the three pictures were saved, 1 when a table could not be opened or the project
// record not written, and 4 when a picture failed.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Set before the windows are built; the measurement lines below are written with decimal commas.
  QLocale::setDefault(GermanLocale());
  const QString out = ShotFolder(argc, argv);
  calc_shots::ShotData data;
  TForm_Controll& controll = data.controll;

  TVAccess fkt("VA_FKT"), los("VA_LOS"), titel("VA_TITEL"), pos("VA_POS"), mas("VA_MAS");
  if (!Open(controll, fkt, kTableProject, "FKT_Table") ||
      !Open(controll, los, kTableLot, "LOS_Table") ||
      !Open(controll, titel, kTableTitle, "Titel_Table") ||
      !Open(controll, pos, kTablePosition, "POS_Table") ||
      !Open(controll, mas, kTableMeasurement, "MAS_Table"))
    return 1;
  calc_shots::NewProject(fkt, kKey);
  fkt.SetFieldValue("BEZEICHN", std::string("Sanierung Grundschule"));
  fkt.SetFieldValue("BETR1", std::string("Fliesen- und Estricharbeiten"));
  fkt.SetFieldValue("KONTO", std::string("10077"));
  fkt.SetFieldValue("AUFEBENE", int64_t(1));
  fkt.SetFieldValue("TRECHNR", int64_t(2));
  // The project is inserted before its chain exists and updated once more further down, since
  // ERSTEPOS needs the address of the chain's first record.
  if (fkt.Insert() != 0) return 1;

  // Records are linked in the order they are added, so each title has to be followed by its own
  // positions.
  Chain chain{kKey};
  chain.Head(los, "L", "01", "", "");
  los.SetFieldValue("L_BEZ1", std::string("Erdgeschoss"));
  chain.Add(los);
  chain.Head(titel, "T", "01", "1", "");
  titel.SetFieldValue("T_BEZ1", std::string("Estrich"));
  chain.Add(titel);
  AddPosition(chain, pos, mas, "1", "1", "Zementestrich 50 mm", "m2", 24.8,
              QStringLiteral("\"Klasse 1\" 7,25*6,10\n\"Flur\" 12,4*2,15\n!1\n7,25*6,10"));
  // The address is kept because the single position window at the end opens this record.
  const uint32_t second = AddPosition(chain, pos, mas, "1", "2", "Randdämmstreifen", "m", 1.9,
                                      QStringLiteral("2*(7,25+6,10)\n2*(12,4+2,15)\n!1\n26,7"));
  chain.Head(titel, "T", "01", "2", "");
  titel.SetFieldValue("T_BEZ1", std::string("Fliesen"));
  chain.Add(titel);
  AddPosition(chain, pos, mas, "2", "1", "Bodenfliesen 30x30", "m2", 58.4,
              QStringLiteral("12,4*2,15\n-0,9*0,3"));
  AddPosition(chain, pos, mas, "2", "2", "Sockelfliesen", "m", 12.5, QString());
  fkt.SetFieldValue("ERSTEPOS", int64_t(chain.first));
  if (fkt.Update() != 0) return 1;

  TAufmassServices services;
  services.Controll = &controll;
  // Fixed answers stand in for the dialogs, so the run needs nobody at the screen.
  services.ChooseProject = [](QWidget*) { return QStringLiteral("2026-0212"); };
  services.ShowProjectInfo = [](QWidget*, uint32_t) {};
  services.PrintMeasurement = [](QWidget*, uint32_t, int) {};
  auto* window = new TAufmass(services);
  window->resize(980, 700);
  window->show();
  // Lets Qt lay out and paint the window before it is used or drawn; the same holds for the calls
  // before each picture.
  QApplication::processEvents();
  window->TButtonBearbeitenClick();
  window->SelectNode(3);
  QApplication::processEvents();
  bool saved = SaveShot(*window, out + QStringLiteral("aufmass-baum.png"));
  window->ShowPage(1);
  window->SetActiveCell(4, 2);
  QApplication::processEvents();
  // SaveShot stands in front of the &&, so this picture is still written when the one before
  // failed.
  saved = SaveShot(*window, out + QStringLiteral("aufmass-teilmengen.png")) && saved;
  // Ends the edit begun with TButtonBearbeitenClick before the window is deleted.
  window->TButtonSpeichernClick();
  delete window;

  TPosMassenServices single;
  single.Controll = &controll;
  TPosMassen posMassen(single);
  // Takes the position's address and the first one of the chain, both known from building it, and
  // the project number without its padding.
  posMassen.LoadPosition(second, chain.first, kKey.trimmed(), 2);
  posMassen.show();
  QApplication::processEvents();
  saved = SaveShot(posMassen, out + QStringLiteral("posmassen.png")) && saved;
  posMassen.SetLoadOnShow(false);
  return saved ? 0 : 4;
}
