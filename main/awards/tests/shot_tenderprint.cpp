// Draws the tender print window for a sample tender of two lots on both tabs and prints the
// tender for its bidder through the default request layout to ausschreibung.pdf; saves
// tenderprint*.png and the PDF into the folder given as the first argument (for looking at them,
// the PDF through pdftoppm).
#include <QApplication>
#include <QCheckBox>
#include <QTabWidget>

#include "Controll.h"
#include "ControllKeys.h"
#include "Shots.h"
#include "TableIds.h"
#include "VAccess.h"
#include "awards/core/TenderPrintRun.h"
#include "awards/forms/VergabePrint.h"
#include "masterdata/tests/ShotDataDir.h"
#include "purchase/forms/PurchasePrinterPage.h"
#include "report/core/DefaultLayouts.h"
#include "report/forms/SystemPrinters.h"

namespace {

// Writes a small tender straight into the tables, then shows and prints it through the real print
// window. TenderWriter stores the head first, because Add goes back to it for every row, and links
// the rows into a chain: each knows its own position, the one before and the one after, while the
// head knows the first and the last. main adds the bidder and the rows, writes the layouts, hands
// the window its services and calls Prepare before showing it. The print comes last, after both
// pictures are saved.
struct TenderWriter {
  explicit TenderWriter(TForm_Controll& controll) {
    for (auto [table, view, layout] : {std::tuple{kTableAwardHead, &heads, "FVK_Table"},
                                       std::tuple{kTableAwardPosition, &rows, "FVP_Table"},
                                       std::tuple{kTableFvl, &lines, "FVL_Table"}}) {
      view->SetTableName(layout);
      controll.OpenTable(table, *view);
    }
    heads.Clear();
    heads.SetFieldValue("KommNr", std::string("2026/014"));
    heads.SetFieldValue("Konto", std::string("D1000"));
    heads.SetFieldValue("AusNr", std::string("A-2026-003"));
    heads.SetFieldValue("Betr1", std::string("Neubau Lindenweg 3"));
    heads.SetFieldValue("Betr2", std::string("Erd- und Maurerarbeiten"));
    // Equals the sum of the four positions added in main: 540 + 1530 + 540 + 2371.5 = 4981.5.
    // Nothing computes it, so a changed quantity or price there needs a new figure here.
    heads.SetFieldValue("Netto", 4981.5);
    heads.SetFieldValue("MwstProz", 19.0);
    heads.Insert();
    // Kept so that Add can fetch the head again by its physical position.
    head = heads.Position();
  }
  void Add(const char* kz, const char* lot, const char* title, const char* pos, const char* bez,
           double menge, const char* unit, double ep) {
    rows.Clear();
    rows.SetFieldValue("KZ", std::string(kz));
    rows.SetFieldValue("KommNr", std::string("2026/014"));
    rows.SetFieldValue("AusNr", std::string("A-2026-003"));
    rows.SetFieldValue("LosNr", std::string(lot));
    // Ten is the room between Titelnr at 48 and PosNr at 58 in FVP_Table. Lot and position number
    // are stored as given.
    const std::string titleNr =
        TControllKeys::JustifyKey(QString::fromLatin1(title), 10).toStdString();
    rows.SetFieldValue("Titelnr", titleNr);
    rows.SetFieldValue("PosNr", std::string(pos));
    rows.SetFieldValue("Bez1", std::string(bez));
    rows.SetFieldValue("Menge", menge);
    rows.SetFieldValue("Einheit", std::string(unit));
    rows.SetFieldValue("EP", ep);
    rows.SetFieldValue("Gesamt", menge * ep);
    rows.SetFieldValue("VOR", int64_t(last));
    rows.Insert();
    // The position is known only after Insert, so the row has to be written a second time to hold
    // its own position.
    const uint32_t at = rows.Position();
    rows.SetFieldValue("SELBST", int64_t(at));
    rows.Update();
    // 0 means there is no row before this one. Otherwise the previous row is fetched again and
    // pointed at the new one; the last row of the chain never gets a successor.
    if (last != 0) {
      rows.SetPosition(last);
      rows.GetDirect();
      rows.SetFieldValue("NAECHST", int64_t(at));
      rows.Update();
    }
    heads.SetPosition(head);
    heads.GetDirect();
    // The first position is set once, by the row that starts the chain; the last position moves
    // with every row.
    if (last == 0) heads.SetFieldValue("ErstePos", int64_t(at));
    heads.SetFieldValue("LetztePos", int64_t(at));
    heads.Update();
    last = at;
  }
  TVAccess heads{"FVK"}, rows{"FVP"}, lines{"FVL"};
  uint32_t head = 0, last = 0;
};

}  // namespace

int main(int argc, char** argv) {
  ShotProgram program(argc, argv);
  ShotDataDir& shot = program.data;
  // KommNr and AusNr repeat the values of the head, and LKonto is the account passed to Prepare
  // below; the three have to stay in step.
  shot.Insert(kTableFva, "FVA_Table",
              {{"KommNr", "2026/014"},
               {"LKonto", "K70001"},
               {"AusNr", "A-2026-003"},
               {"Name1", "Tiefbau Kranz GmbH"},
               {"Name3", "z. Hd. Herrn Kranz"},
               {"Strasse", "Kiesweg 4"},
               {"PLZ", "48157"},
               {"Ort", "Münster"}});
  TenderWriter tender(shot.controll);
  tender.Add("L", "01", "", "", "Erdarbeiten", 0, "", 0);
  tender.Add("T", "01", "1", "", "Baugrube", 0, "", 0);
  tender.Add("P", "01", "1", "1.10", "Oberboden abtragen", 120, "m2", 4.5);
  tender.Add("P", "01", "1", "1.20", "Baugrube ausheben", 85, "m3", 18);
  tender.Add("T", "01", "2", "", "Leitungsgräben", 0, "", 0);
  tender.Add("P", "01", "2", "2.10", "Graben für Hausanschluss", 24, "m", 22.5);
  tender.Add("L", "02", "", "", "Mauerarbeiten", 0, "", 0);
  tender.Add("T", "02", "1", "", "Kellermauerwerk", 0, "", 0);
  tender.Add("P", "02", "1", "1.10", "KS-Mauerwerk 24 cm", 62, "m2", 38.25);
  print::WriteDefaultLayouts(shot.controll.GetFirmPath(9));

  print::TPrinters printers;
  const QString pdf = program.out + QStringLiteral("ausschreibung.pdf");
  awards::TVergabePrintServices services;
  services.Controll = &shot.controll;
  // Builds the printer page on request. Its callback returns the PDF path whatever name it is
  // given. The page and the callback hold references to locals of main, which are declared before
  // the window and so outlive it.
  services.PrinterPage = [&](QWidget* parent, const QString& assignment,
                             print::TQRPrinterSettings& settings) {
    auto* page = new purchase::TPurchasePrinterPage(
        {&shot.controll, &printers, nullptr, [&pdf](const QString&) { return pdf; }}, assignment,
        settings, parent);
    return awards::TPrinterPageHandle{page, [page] { page->FillPrinterList(); },
                                      [page](const print::TReportPages& pages, QString& error) {
                                        return page->Print(pages, error);
                                      }};
  };
  services.LoginUserName = [] { return QStringLiteral("meier"); };
  awards::TVergabePrint window(services);
  // The tender is named by the physical position of its head, not by its number.
  window.Prepare(tender.head, QStringLiteral("K70001"), QStringLiteral("Vergabe"), 0, {}, {});
  window.show();
  QApplication::processEvents();
  SaveShot(window, program.out + QStringLiteral("tenderprint.png"));
  auto* tabs = window.findChild<QTabWidget*>();
  tabs->setCurrentIndex(1);
  // Lets the tab change take effect before the picture is taken.
  QApplication::processEvents();
  SaveShot(window, program.out + QStringLiteral("tenderprint_drucker.png"));
  window.Run().SetOutputPdf(pdf);
  // The boxes are found by object name and used without a null check, so renaming one in the form
  // breaks this loop. They have to be ticked before the click that prints.
  for (const char* box : {"TitelSummeBox", "LosSummeBox"})
    window.findChild<QCheckBox*>(QLatin1String(box))->setChecked(true);
  window.TButtonPrintClick();
  window.hide();
  return shot.Finish();
}
