// Draws the evaluation print dialog on fresh engine files with a small "D*.FRP" layout in the form
// directory: the evaluation (mode 0) on its page "Formular" (auswdruck-formular.png), the accrual
// (mode 1) on its page "Drucker" (auswdruck-drucker.png) and on "Formular"
// (auswdruck-abgrenzung.png), and the preview of the accrual list (auswdruck-vorschau.png).
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QPrinter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <memory>

#include "Controll.h"
#include "DataDirFixture.h"
#include "GetFir_Para.h"
#include "Shots.h"
#include "VAccess.h"
#include "projectdata/core/ProjectRecords.h"
#include "projects/forms/ProjAuswDruck.h"
#include "projects/tests/OverviewLayout.h"
#include "projects/tests/ShotFirm.h"
#include "projects/tests/ShotParts.h"
#include "report/core/LayoutCodec.h"
#include "report/core/ReportOutput.h"
#include "report/core/WKLabel.h"
#include "report/forms/QRStandardPreview.h"
#include "report/forms/SystemPrinters.h"

namespace {

// Prepares a list layout, three projects with an invoice line apiece and a made-up printer, then
// takes the print dialog through both modes and its preview. Day supplies the date fields as a
// count of days from 30.12.1899, so 01.02.2025 becomes 45689. WriteLayout and WriteProjects must
// succeed before the dialog is built; otherwise AuswDruckShots returns 1. Results 2 to 5 name the
// first picture that failed, in the order evaluation, accrual, printer page, preview. The mode,
// period and key date set on the dialog carry over from one picture to the next.
double Day(int y, int m, int d) {
  return double(QDate(1899, 12, 30).daysTo(QDate(y, m, d)));
}

// A title with the list's kind, column heads, a line per project and the totals in the footer.
bool WriteLayout(const QString& file) {
  projects_test::OverviewLayout layout;
  print::TQRBand& title = layout.Band(print::TQRBandType::rbTitle, "Titel");
  layout.Label(title, "ListenType", "", "", 0, 150);
  print::TQRBand& heads = layout.Band(print::TQRBandType::rbColumnHeader, "Kopf");
  layout.Label(heads, "", "", "", 0, 25, "Projekt");
  layout.Label(heads, "", "", "", 25, 60, "Bezeichnung");
  layout.Label(heads, "", "", "", 90, 30, "Teilrechnungen");
  layout.Label(heads, "", "", "", 125, 30, "Zahlungen");
  print::TQRBand& detail = layout.Band(print::TQRBandType::rbDetail, "Detail");
  // The detail labels repeat the offsets and widths of the column heads (0/25, 25/60, 90/30,
  // 125/30), so values stand under their headings. Change both bands together.
  layout.Label(detail, "", "Projektübersicht", "KEY", 0, 25);
  layout.Label(detail, "", "Projektübersicht", "BEZEICHN", 25, 60);
  layout.Label(detail, "TeilreBetrag", "", "", 90, 30);
  layout.Label(detail, "ZahlBetrag", "", "", 125, 30);
  print::TQRBand& footer = layout.Band(print::TQRBandType::rbPageFooter, "Fuss");
  layout.Label(footer, "", "", "", 25, 60, "Summe");
  layout.Label(footer, "TeilreSumme", "", "", 90, 30);
  QString error;
  return layout.Write(file, &error);
}

// Stores the samples one by one and stops at the first failure, leaving the earlier ones in the
// tables. The three cover a partly paid invoice (9500 of 11900), a fully paid one (5950) and an
// unpaid one.
bool WriteProjects(TForm_Controll& controll) {
  TVAccess projects("VA_FKT");
  projects.SetTableName("FKT_Table");
  TVAccess lines("VA_ZAHL");
  lines.SetTableName("ZAHL_Table");
  if (!controll.OpenTable(kTableProject, projects) || !controll.OpenTable(kTableInvoiceLine, lines))
    return false;
  struct Sample {
    const char* number;
    const char* name;
    double ordered;
    double partial;
    double paid;
  } const samples[] = {
      {"2025-0101", "Bäckerei Korn", Day(2025, 2, 1), 11900, 9500},
      {"2025-0102", "Hausverwaltung Lind", Day(2025, 4, 14), 5950, 5950},
      {"2025-0103", "Praxis Dr. Wendt", Day(2025, 9, 30), 2380, 0},
  };
  for (const Sample& s : samples) {
    // The same converted key goes into the project's KEY and the line's KOMMNR; that is what ties
    // the payment to its project.
    const std::string key = projects::ProjectKey(QString::fromUtf8(s.number)).toStdString();
    projects.Clear();
    projects.SetFieldValue("KEY", key);
    projects.SetFieldValue("BEZEICHN", std::string(s.name));
    // Adding 2 to the pointer skips the century: "2025-0101" becomes "A25-0101".
    projects.SetFieldValue("AUFTRAGSNR", std::string("A") + (s.number + 2));
    projects.SetFieldValue("BAUBEGIN", std::string("01.03.25"));
    projects.SetFieldValue("AuftrDate", s.ordered);
    if (const int16_t status = projects.Insert(); status != 0) {
      qWarning("project insert: status %d", status);
      return false;
    }
    lines.Clear();
    lines.SetFieldValue("KOMMNR", key);
    lines.SetFieldValue("KZ", std::string("Z"));
    lines.SetFieldValue("LOSNR", std::string("1"));
    lines.SetFieldValue("REDATUM", std::string("30.10.25"));
    lines.SetFieldValue("TEILBETRAG", s.partial);
    // The partial amount includes 19 percent tax, so the tax is taken out of it: 11900 * 0.19 /
    // 1.19 = 1900.
    lines.SetFieldValue("MWSTBETRAG", s.partial * 0.19 / 1.19);
    lines.SetFieldValue("ZAHLBETRAG", s.paid);
    if (const int16_t status = lines.Insert(); status != 0) {
      qWarning("invoice line insert: status %d", status);
      return false;
    }
  }
  return true;
}

int AuswDruckShots(const QString& out) {
  // Owns the directory and the controller that the two references below point to, so it must live
  // to the end of the function.
  shots::ShotFirm shotFirm;
  const QString& root = shotFirm.root;
  TForm_Controll& controll = shotFirm.controll;
  const QString forms = root + QStringLiteral("SYSTEM/FORM/");
  // The order matters: the directory has to exist before the layout is written into it, and a
  // failed step skips the rest.
  if (!QDir().mkpath(forms) || !WriteLayout(forms + QStringLiteral("DAbgrenzung.FRP")) ||
      !WriteProjects(controll))
    return 1;

  print::TPrinters printers;
  // Replaces the machine's own printers with one fixed device, which keeps the printer page the
  // same wherever the picture is drawn.
  printers.source = [] {
    print::TPrinterDevice laser;
    laser.name = QStringLiteral("Laser Büro");
    laser.makeAndModel = QStringLiteral("Laser 2000 PS");
    laser.location = QStringLiteral("Büro, 1. OG");
    laser.isDefault = true;
    laser.papers = {{"A4", 9}, {"A5", 11}, {"Letter", 1}};
    laser.defaultPaper = QStringLiteral("A4");
    return std::vector<print::TPrinterDevice>{laser};
  };
  auto output = std::make_unique<shots::PreviewShotOutput>(
      controll, out + QStringLiteral("auswdruck-vorschau.png"), QSize(900, 1000));

  int result = 0;
  {
    // The services hold plain pointers to printers and output. The inner block destroys the dialog
    // while both still exist, and output keeps its owner.
    TProjAuswDruckServices services;
    services.Printers = &printers;
    services.Output = output.get();
    TProjAuswDruck dialog(controll, calc::KalkSettings{}, services);
    dialog.SetYear(2025);
    dialog.SetMode(0);
    dialog.show();
    if (!SaveShot(dialog, out + QStringLiteral("auswdruck-formular.png"))) result = 2;

    // Period and key date are set before the switch to mode 1, so the accrual is shown with the
    // whole of 2025 and its last day.
    dialog.SetOrderPeriod(QDate(2025, 1, 1), QDate(2025, 12, 31));
    dialog.SetKeyDate(QDate(2025, 12, 31));
    dialog.SetMode(1);
    // Once a step has failed, later pictures are skipped and the first code is kept: a failed
    // first picture still returns 2 at the end.
    if (result == 0 && !SaveShot(dialog, out + QStringLiteral("auswdruck-abgrenzung.png")))
      result = 3;
    dialog.Pages()->setCurrentIndex(1);
    if (result == 0 && !SaveShot(dialog, out + QStringLiteral("auswdruck-drucker.png"))) result = 4;
    dialog.Pages()->setCurrentIndex(0);
    dialog.Anzeigen();
    // The preview picture is written by the output object, not by SaveShot here, so success is
    // read from its saved flag.
    if (result == 0 && !output->saved) result = 5;
  }
  return result;
}

const shots::RegisterShots kRegister("projauswdruck", AuswDruckShots);

}  // namespace
