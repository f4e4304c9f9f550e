// Draws the measurement print window on fresh engine files with the built-in layouts in the form
// folder and a small project (a lot, a title, a floor with four partial measurements and the
// tiles of two walls), and the first page of its measurement list with line sums, and saves them
// as masprint.png and masprint-seite1.png into the folder given as the first argument (for
// looking at them).
#include <QApplication>
#include <QCheckBox>
#include <QStringList>
#include <memory>
#include <string>

#include "Controll.h"
#include "ControllKeys.h"
#include "RegionalGuard.h"
#include "Shots.h"
#include "VAccess.h"
#include "calc/core/MeasurementLines.h"
#include "calc/forms/MasPrint.h"
#include "calc/tests/CalcPrintShots.h"
#include "calc/tests/CalcShotData.h"
#include "report/core/PrinterCapabilities.h"
#include "report/core/ReportOutput.h"

namespace {

using calc_shots::Chain;
using calc_shots::KeptPages;
using calc_shots::Open;

const QString kKey = TControllKeys::LeftJustify("2026-0214", 10);

// One office printer, so that the picture does not depend on the workstation.
class OfficePrinter : public masterdata::TPrinterCapabilities {
 public:
  QStringList Printers() const override { return {QStringLiteral("Buero-Laser")}; }
  QString DefaultPrinter() const override { return QStringLiteral("Buero-Laser"); }
  masterdata::TPrinterCapabilitySet Capabilities(const QString&) const override {
    masterdata::TPrinterCapabilitySet set;
    set.paperCodes = {9};
    set.currentPaperCode = 9;
    set.trays = {{1, QStringLiteral("Fach 1")}};
    return set;
  }
};

void AddPosition(Chain& chain, TVAccess& pos, TVAccess& mas, const char* posNr, const char* text,
                 double quantity, const char* unit, const QStringList& lines) {
  chain.Head(pos, "P", "01", "1", posNr);
  pos.SetFieldValue("KENNUNG", std::string("L"));
  pos.SetFieldValue("POSBEZ1", std::string(text));
  pos.SetFieldValue("MENGE01", quantity);
  pos.SetFieldValue("EM", std::string(unit));
  // Linking reads the record before through the same view: the key is taken first.
  const calc::MeasurementKey key = calc::MeasurementKey::FromPosition(pos);
  chain.Add(pos);
  calc::MeasurementLines m;
  m.SetPosition(QString::fromUtf8(unit), 1);
  m.Store(mas, key, lines.join(u'\n'));
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLocale::setDefault(GermanLocale());
  const QString out = ShotFolder(argc, argv);
  calc_shots::ShotData data;
  TForm_Controll& controll = data.controll;
  if (!calc_shots::UseDefaultLayouts(data)) return 1;

  TVAccess fkt("VA_FKT"), los("VA_LOS"), titel("VA_TITEL"), pos("VA_POS"), mas("VA_MAS");
  if (!Open(controll, fkt, kTableProject, "FKT_Table") ||
      !Open(controll, los, kTableLot, "LOS_Table") ||
      !Open(controll, titel, kTableTitle, "Titel_Table") ||
      !Open(controll, pos, kTablePosition, "POS_Table") ||
      !Open(controll, mas, kTableMeasurement, "MAS_Table"))
    return 1;
  calc_shots::NewProject(fkt, kKey);
  fkt.SetFieldValue("ANREDE", std::string("Stadtverwaltung"));
  fkt.SetFieldValue("BEZEICHN", std::string("Grundschule am Park"));
  fkt.SetFieldValue("BRANCHE", std::string("Hochbauamt"));
  fkt.SetFieldValue("STRASSE", std::string("Parkweg 12"));
  fkt.SetFieldValue("ORT", std::string("74523 Lindenau"));
  fkt.SetFieldValue("BETR1", std::string("Sanierung Sanitärräume"));
  fkt.SetFieldValue("TRECHNR", int64_t(4));
  if (fkt.Insert() != 0) return 1;

  Chain chain{kKey};
  chain.Head(los, "L", "01", "", "");
  los.SetFieldValue("L_BEZ1", std::string("Erdgeschoss"));
  chain.Add(los);
  chain.Head(titel, "T", "01", "1", "");
  titel.SetFieldValue("T_BEZ1", std::string("Boden- und Wandbeläge"));
  chain.Add(titel);
  AddPosition(chain, pos, mas, "01.01.001", "Zementestrich 45 mm", 43.06, "m2",
              {"\"Flur\" 3,5*6,2", "\"WC Damen\" 2,4*3,1", "!1", "\"WC Herren\" 2,4*2,9", "!2",
               "\"Abstellraum\" 1,8*2,2", "!3", "\"Nachtrag\" 1,5*2"});
  AddPosition(chain, pos, mas, "01.01.002", "Wandfliesen 30/60", 18.6, "m2",
              {"\"Wand Nord\" 6,2*1,5", "\"Wand Süd\" 6,2*1,5"});
  fkt.SetFieldValue("ERSTEPOS", int64_t(chain.first));
  if (fkt.Update() != 0) return 1;
  const uint32_t project = fkt.Position();

  print::TReportPages pages;
  KeptPages output(pages);
  OfficePrinter printers;
  TMasPrintServices services;
  services.Controll = &controll;
  services.Printers = &printers;
  services.Output = &output;
  services.ChoosePositions = [](QWidget*, uint32_t, QStringList&) {};
  auto* window = new TMasPrint(services);
  window->SetProject(project, {}, 0);
  window->resize(760, 520);
  window->show();
  window->CBAlle()->click();
  window->ZeilSumBox()->click();
  bool saved = SaveShot(*window, out + QStringLiteral("masprint.png"));

  window->Anzeigen();
  if (pages.pages.empty()) return 2;
  saved = calc_shots::SavePage(pages.pages.front(), out + QStringLiteral("masprint-seite1.png")) &&
          saved;
  window->close();
  delete window;
  return saved ? 0 : 4;
}
