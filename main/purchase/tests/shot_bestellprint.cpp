// Draws the order print window for a sample order on both tabs and prints the order through the
// default order letter to bestellung.pdf; saves bestelldruck*.png and the PDF into the folder
// given as the first argument (for looking at them, the PDF through pdftoppm).
#include <QApplication>
#include <QTabWidget>

#include "Controll.h"
#include "Shots.h"
#include "masterdata/tests/ShotDataDir.h"
#include "purchase/core/OrderPrint.h"
#include "purchase/forms/BestellPrint.h"
#include "report/core/DefaultLayouts.h"
#include "report/forms/SystemPrinters.h"

int main(int argc, char** argv) {
  ShotProgram program(argc, argv);
  ShotDataDir& shot = program.data;
  shot.Insert(kTableSupplier, "KRE_Table",
              {{"KZ", "K"},
               {"Konto", "K100"},
               {"Key", "BRANDT"},
               {"Anrede", "Firma"},
               {"Bezeichn", "Holzhandel Brandt GmbH"},
               {"Strasse", "Industriestr. 4"},
               {"Ort", "48155 Münster"}});
  shot.Insert(kTableOrderHead, "BKO_Table",
              {{"BestellNr", "2026-0041"}, {"LiefNr", "K100"}, {"Zustaendig", "M. Kaiser"}});
  const char* const rows[][7] = {
      {"1", "KVH6080", "Kantholz KVH 60x80", "24", "m", "4,85", "116,40"},
      {"2", "HS6120", "Holzschrauben 6x120", "2,5", "kg", "12,90", "32,25"},
      {"3", "OSB18", "OSB-Platte 18 mm", "12", "St", "21,40", "256,80"},
  };
  for (const auto& r : rows)
    shot.Insert(kTableOrderPosition, "BPO_Table",
                {{"SE", "E"},
                 {"Counter", r[0]},
                 {"BestellNr", "2026-0041"},
                 {"LieferantNr", "K100"},
                 {"Kennung", "M"},
                 {"ArtikelNr", r[1]},
                 {"ArtBestellNr", r[1]},
                 {"Bez", r[2]},
                 {"BMenge", r[3]},
                 {"Einheit", r[4]},
                 {"EPreis", r[5]},
                 {"GPreis", r[6]},
                 {"MwStSchl", "1"}});
  shot.controll.Firm().Settings.MwStS = {19, 7, 0, 0, 0};
  print::WriteDefaultLayouts(shot.controll.GetFirmPath(9));

  print::TPrinters printers;
  purchase::TBestellPrintServices services;
  services.Controll = &shot.controll;
  services.Printers = &printers;
  const QString pdf = program.out + QStringLiteral("bestellung.pdf");
  services.AskPdfFile = [&pdf](const QString&) { return pdf; };
  purchase::TBestellPrint window(services);
  window.PrepareOrder(QStringLiteral("2026-0041"), true, purchase::kPrintOrder, false);
  window.show();
  QApplication::processEvents();
  SaveShot(window, program.out + QStringLiteral("bestelldruck.png"));
  auto* tabs = window.findChild<QTabWidget*>();
  tabs->setCurrentIndex(1);
  QApplication::processEvents();
  SaveShot(window, program.out + QStringLiteral("bestelldruck_drucker.png"));
  // The PDF printer stands in the list whatever the workstation has.
  window.Run().SetOutputPdf(pdf);
  window.TButtonPrintClick();
  window.hide();
  return shot.Finish();
}
