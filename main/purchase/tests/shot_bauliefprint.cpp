// Draws the site delivery note print window for a sample note on both tabs and prints the note
// through the default layout to baulieferschein.pdf; saves bauliefprint*.png and the PDF into the
// folder given as the first argument (for looking at them, the PDF through pdftoppm).
#include <QApplication>
#include <QTabWidget>

#include "Controll.h"
#include "Shots.h"
#include "masterdata/tests/ShotDataDir.h"
#include "purchase/core/SiteDeliveryPrint.h"
#include "purchase/forms/BauliefPrint.h"
#include "report/core/DefaultLayouts.h"
#include "report/forms/SystemPrinters.h"

int main(int argc, char** argv) {
  ShotProgram program(argc, argv);
  ShotDataDir& shot = program.data;
  // Kommnr and Lieferscheinnr are the pair the print window is opened with below; the positions
  // carry the same two values in Auftragsnr and Lieferscheinnr.
  shot.Insert(kTableSiteDelivery, "LBH_Table",
              {{"Kommnr", "2026/014"},
               {"Key", "D1000"},
               {"Lieferscheinnr", "LS0100"},
               {"Datum", "14.03.2026"},
               {"Baustelle", "Neubau Lindenweg 3"},
               {"Anrede", "Herrn"},
               {"Bezeichn", "Thomas Becker"},
               {"Strasse", "Lindenweg 3"},
               {"Ort", "48155 Münster"},
               {"Betr1", "Material für die Dachsanierung"}});
  // The last column is BuchArt and also decides the storage key: rows 001 and 003 have "1" and get
  // HL-01, row 002 has "0" and gets an empty one.
  const char* const rows[][7] = {
      {"10000", "001", "KVH6080", "Kantholz KVH 60x80", "24", "m", "1"},
      {"10001", "002", "HS6120", "Holzschrauben 6x120", "2,5", "kg", "0"},
      {"10002", "003", "OSB18", "OSB-Platte 18 mm", "12", "St", "1"},
  };
  for (const auto& r : rows)
    shot.Insert(kTableLbp, "LBP_Table",
                {{"Auftragsnr", "2026/014"},
                 {"Lieferscheinnr", "LS0100"},
                 {"PosRecNo", r[0]},
                 {"Posnr", r[1]},
                 {"PosKonto", r[2]},
                 {"PosBez1", r[3]},
                 {"Menge", r[4]},
                 {"EM", r[5]},
                 {"BuchArt", r[6]},
                 {"LagerKeyL", *r[6] == '1' ? "HL-01" : ""}});
  // The layouts have to be in the firm's folder before the note is printed through them.
  print::WriteDefaultLayouts(shot.controll.GetFirmPath(9));

  // Handed over by pointer, so it is declared before the window and destroyed after it.
  print::TPrinters printers;
  purchase::TBauliefPrintServices services;
  services.Controll = &shot.controll;
  services.Printers = &printers;
  const QString pdf = program.out + QStringLiteral("baulieferschein.pdf");
  // Answers the question for a file name with the fixed path, so no dialog waits for a user.
  services.AskPdfFile = [&pdf](const QString&) { return pdf; };
  purchase::TBauliefPrint window(services, QStringLiteral("2026/014"), QStringLiteral("LS0100"));
  window.show();
  // Handles the pending show and paint events first, so the picture gets a window that is laid
  // out.
  QApplication::processEvents();
  SaveShot(window, program.out + QStringLiteral("bauliefprint.png"));
  auto* tabs = window.findChild<QTabWidget*>();
  // Tabs count from 0, so this is the second one; the change needs another round of events before
  // its picture.
  tabs->setCurrentIndex(1);
  QApplication::processEvents();
  SaveShot(window, program.out + QStringLiteral("bauliefprint_drucker.png"));
  // The output path is set before the click that starts the print.
  window.Run().SetOutputPdf(pdf);
  window.TButtonPrintClick();
  window.hide();
  return shot.Finish();
}
