// Draws the open-items list print on a fresh data directory with a few items and the built-in
// list layouts: the page "Druckauswahl" (oppanel_auswahl.png), its printer page
// (oppanel_drucker.png), the first page of the customers' list as the preview shows it
// (oppanel_liste.png), and the dunning form's panel with a stored "Mahnung" printer
// (oppanel_mahnung.png), into the folder given as the first argument.
#include <QApplication>
#include <QDate>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QTabWidget>
#include <memory>

#include "RegionalGuard.h"
#include "Shots.h"
#include "TableIds.h"
#include "VAccess.h"
#include "receivables/core/OpenItemRecords.h"
#include "receivables/forms/OpenItemListPrint.h"
#include "report/core/DefaultLayouts.h"
#include "report/core/PrinterCapabilities.h"
#include "report/core/ReportOutput.h"
#include "report/core/ReportPainter.h"
#include "report/forms/PrintSettingsPanel.h"
#include "search/tests/ShotDataDir.h"

namespace {

// Answers with fixed, made-up printers, so the pictures do not depend on what is installed on the
// machine.
class ShotPrinters : public masterdata::TPrinterCapabilities {
 public:
  QStringList Printers() const override {
    return {QStringLiteral("Laser Büro"), QStringLiteral("Tinte Lager")};
  }
  QString DefaultPrinter() const override { return QStringLiteral("Laser Büro"); }
  masterdata::TPrinterCapabilitySet Capabilities(const QString& printer) const override {
    // The choice goes by the start of the name: the default printer gets three trays, and any
    // other name, even an unknown one, gets a single tray.
    if (printer.startsWith(u"Laser"))
      return {{9, 11, 1}, 9, {{1, "Automatisch"}, {2, "Fach 1"}, {3, "Manueller Einzug"}}};
    return {{9}, 9, {{1, "Einzug"}}};
  }
};

// Keeps the pages of the last preview.
class KeptPages : public print::TReportOutput {
 public:
  void Preview(const print::TReportPages& pages, const print::TPreviewOptions&) override {
    kept = pages;
  }
  // A print ends in the same place as a preview, so no paper is needed and the last call of either
  // kind wins.
  void Print(const print::TReportPages& pages) override { kept = pages; }
  // Holds a copy, so the pages can still be drawn after the call that delivered them has returned.
  print::TReportPages kept;
};

// Turns a calendar date into days since the fixed base date, the number the item's date field
// takes.
double Day(int year, int month, int day) {
  return double(QDate(1899, 12, 30).daysTo(QDate(year, month, day)));
}

}  // namespace

// The layouts and items are stored first, then the dialog is drawn page by page and asked for its
// preview, and the pages kept by the output are painted by hand. The dunning panel at the end
// needs none of the items.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLocale::setDefault(GermanLocale());
  const QString out = ShotFolder(argc, argv);
  TShotDataDir shot;
  TForm_Controll& controll = shot.Controll();
  const QString root = shot.Root();
  controll.Firm().FirmNo = QStringLiteral("1");
  TControllFirmSettings firm = controll.FirmSettings();
  // This is the folder the layouts are written to below, here relative and with backslashes as a
  // setting, there as a full path with slashes. Both must name the same place.
  firm.FirmPaths[8] = QStringLiteral("SYSTEM\\FORM\\");
  controll.SetFirmSettings(firm);
  // Checked at once, because the list could not be laid out without its layout.
  if (!print::WriteDefaultLayouts(root + QStringLiteral("SYSTEM/FORM/")).Ok()) return 1;

  TVAccess items;
  items.SetTableName("OP_Table");
  if (!controll.OpenTable(kTableOp, items)) return 1;
  // The rows give the paid amount and the loop derives the open one: 2380 less 1000 leaves 1380,
  // and the credit note of -238 without a payment stays at -238.
  const struct {
    const char* konto;
    const char* name;
    int month, day;
    const char* number;
    double gross, paid;
  } rows[] = {{"10001", "Elektro Meier GmbH", 1, 15, "R2026-014", 2380, 1000},
              {"10001", "Elektro Meier GmbH", 3, 2, "R2026-031", 119, 0},
              {"10002", "Karl Bauer", 2, 20, "R2026-022", 15470.5, 0},
              {"10003", "Anna Schulze", 3, 5, "G2026-002", -238, 0}};
  for (const auto& r : rows) {
    receivables::OpenItem item;
    item.EinAus = QStringLiteral("A");
    item.Konto = QString::fromLatin1(r.konto);
    item.Name = QString::fromUtf8(r.name);
    item.Belegdatum = Day(2026, r.month, r.day);
    item.BelegNr = QString::fromLatin1(r.number);
    item.Brutto[0] = r.gross;
    item.Bezahlt = r.paid;
    item.Nochoffen = r.gross - r.paid;
    items.Clear();
    receivables::OpenItemToBuffer(item, items);
    items.Insert();
  }
  items.Close();

  ShotPrinters printers;
  KeptPages output;
  TOPPrintServices services;
  // The dialog gets pointers to the output and the printers. Both are declared before it and so
  // outlive it.
  services.output = &output;
  services.panel.capabilities = &printers;
  // Reports no trays for any printer. The return type is spelled out because an empty pair of
  // braces alone gives the lambda no type to deduce.
  services.panel.trays = [](const QString&) { return std::vector<print::TPrinterTray>{}; };
  TOPPrint dialog(controll, u'O', services);
  bool saved = SaveShot(dialog, out + QStringLiteral("oppanel_auswahl.png"));
  dialog.Pages()->setCurrentIndex(1);
  saved = SaveShot(dialog, out + QStringLiteral("oppanel_drucker.png")) && saved;
  dialog.Pages()->setCurrentIndex(0);
  // Runs the list and delivers it to the output object, whose pages are checked before front() is
  // used.
  dialog.Anzeigen();
  if (output.kept.pages.empty()) return 1;
  const print::TReportPage& page = output.kept.pages.front();
  // One factor for both directions keeps the proportions: a width of 2100 units becomes 840
  // pixels. Fractions are cut off.
  QImage image(QSize(int(page.width / 2.5), int(page.height / 2.5)), QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    // The painter lives only in this block, so it has let go of the image when that is saved.
    QPainter painter(&image);
    print::PaintReportPage(painter, page, QRectF(QPointF(0, 0), QSizeF(image.size())));
  }
  saved = image.save(out + QStringLiteral("oppanel_liste.png")) && saved;

  print::TPrintSettingsServices dunning;
  dunning.capabilities = &printers;
  dunning.trays = services.panel.trays;
  // Returns the same stored assignment whatever form is asked for. Its printer is one of the two
  // that ShotPrinters reports.
  dunning.assignment = [](const QString&) -> std::optional<masterdata::TPrinterAssignment> {
    return masterdata::TPrinterAssignment{QStringLiteral("Laser Büro"), 11, 2, 3, 2};
  };
  print::TPrintSettingsPanel panel(print::DunningPrintForm(), dunning);
  panel.Show();
  saved = SaveShot(panel, out + QStringLiteral("oppanel_mahnung.png")) && saved;
  return saved ? 0 : 1;
}
