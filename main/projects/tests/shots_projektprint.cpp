// Draws the project list print on fresh engine files with the built-in project list layout in the
// form directory: the page "Vorauswahl" sorted by offer number (projektprint-vorauswahl.png), the
// print options panel on "Druckereinstellung" with three collated copies and a page range
// (projektprint-drucker.png), and the preview of the list (projektprint-vorschau.png).
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPrinter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "Controll.h"
#include "DataDirFixture.h"
#include "GetFir_Para.h"
#include "Shots.h"
#include "VAccess.h"
#include "WKSpinEdit.h"
#include "projectdata/core/ProjectRecords.h"
#include "projects/forms/Projektprint.h"
#include "projects/tests/ShotFirm.h"
#include "projects/tests/ShotParts.h"
#include "report/core/DefaultLayouts.h"
#include "report/core/PrinterCapabilities.h"
#include "report/core/ReportOutput.h"
#include "report/forms/PrintOptionsPanel.h"
#include "report/forms/QRStandardPreview.h"

namespace {

// Fills customers, positions and projects that refer to one another, then operates the project
// list dialog with two made-up printers and saves two pages and a preview. OfficePrinters stands
// in for the machine's printers, so the pictures do not depend on where they are drawn.
// WriteProjects must succeed before the dialog is created, and the layouts must be in the form
// directory. ProjektprintShots returns 0, 1 for failed preparation, or 2 to 4 for the first
// picture that failed. Settings made for one picture stay in force for the next.
class OfficePrinters : public masterdata::TPrinterCapabilities {
 public:
  QStringList Printers() const override {
    return {QStringLiteral("Laser Büro"), QStringLiteral("Tinte Lager")};
  }
  QString DefaultPrinter() const override { return QStringLiteral("Laser Büro"); }
  // Any name other than "Tinte Lager", an unknown one included, gets the larger set with three
  // trays; "Tinte Lager" has a single one.
  masterdata::TPrinterCapabilitySet Capabilities(const QString& printer) const override {
    if (printer == u"Tinte Lager") return {{9}, 9, {{1, "Einzug"}}};
    return {{9, 11, 1, 5}, 9, {{1, "Automatisch"}, {2, "Oberer Schacht"}, {3, "Unterer Schacht"}}};
  }
};

// Per sample the customer, the position and the project are written in this order, because the
// project stores the address of its position. The first failing write ends the function and leaves
// earlier records in place.
bool WriteProjects(TForm_Controll& controll) {
  TVAccess projects("VA_FKT");
  projects.SetTableName("FKT_Table");
  TVAccess customers("VA_DEB");
  customers.SetTableName("DEB_Table");
  TVAccess positions("VA_POS");
  positions.SetTableName("POS_Table");
  if (!controll.OpenTable(kTableProject, projects) ||
      !controll.OpenTable(kTableCustomer, customers) ||
      !controll.OpenTable(kTablePosition, positions))
    return false;
  struct Sample {
    const char* number;
    const char* offer;
    const char* customer;
    const char* name;
    const char* created;
    const char* site;
    double price;
  } const samples[] = {
      {"2025-0101", "A-25-017", "10000", "Bäckerei Korn", "05.02.2025", "Mühlweg 3", 12840.5},
      {"2025-0102", "A-25-009", "10001", "Hausverwaltung Lind", "14.04.2025", "Lindenallee 12",
       5950},
      {"2025-0103", "A-25-021", "10002", "Praxis Dr. Wendt", "30.09.2025", "Marktplatz 1", 2380},
  };
  for (const Sample& s : samples) {
    customers.Clear();
    customers.SetFieldValue("KZ", std::string("D"));
    customers.SetFieldValue("Konto", std::string(s.customer));
    customers.SetFieldValue("Bezeichn", std::string(s.name));
    if (customers.Insert() != 0) return false;

    // One converted key serves as the position's KOMMNR and the project's KEY, which links the
    // two.
    const std::string key = projects::ProjectKey(QString::fromUtf8(s.number)).toStdString();
    positions.Clear();
    positions.SetFieldValue("KZ", std::string("P"));
    positions.SetFieldValue("KOMMNR", key);
    positions.SetFieldValue("POSNR", std::string("1"));
    positions.SetFieldValue("EM", std::string("psch"));
    positions.SetFieldValue("MENGE01", 1.0);
    positions.SetFieldValue("KALKON1", std::string("True"));
    positions.SetFieldValue("NETTO31", s.price);
    // Sets FAKTOR11, FAKTOR21 and so on to FAKTOR51. With factors and quantity at 1.0, multiplying
    // them into the price leaves it unchanged, for example 12840.5.
    for (int k = 1; k <= 5; ++k) positions.SetFieldValue("FAKTOR" + std::to_string(k) + "1", 1.0);
    if (positions.Insert() != 0) return false;
    // The address is known only after the insert. It is therefore written into the record's own
    // SELBST by a second step, Update, and used again below as the project's ERSTEPOS.
    const uint32_t at = positions.Position();
    positions.SetFieldValue("SELBST", int64_t(at));
    if (positions.Update() != 0) return false;

    projects.Clear();
    projects.SetFieldValue("KEY", key);
    projects.SetFieldValue("ANGEBOTSNR", std::string(s.offer));
    projects.SetFieldValue("KENNZ", std::string("A"));
    projects.SetFieldValue("KONTO", std::string(s.customer));
    projects.SetFieldValue("DATUM", std::string(s.created));
    projects.SetFieldValue("BAUSTELLE", std::string(s.site));
    projects.SetFieldValue("AUFEBENE", int64_t(1));
    projects.SetFieldValue("ERSTEPOS", int64_t(at));
    // The project's counterpart to the position factors: MULTIPL11 to MULTIPL51 are neutral too.
    for (int k = 1; k <= 5; ++k) projects.SetFieldValue("MULTIPL" + std::to_string(k) + "1", 1.0);
    if (projects.Insert() != 0) return false;
  }
  return true;
}

int ProjektprintShots(const QString& out) {
  shots::ShotFirm shotFirm;
  const QString& root = shotFirm.root;
  TForm_Controll& controll = shotFirm.controll;
  // The layouts go first; if writing them fails, the sample records are not attempted.
  if (!print::WriteDefaultLayouts(root + QStringLiteral("SYSTEM/FORM/")).Ok() ||
      !WriteProjects(controll))
    return 1;

  auto output = std::make_unique<shots::PreviewShotOutput>(
      controll, out + QStringLiteral("projektprint-vorschau.png"), QSize(900, 1000));
  // The services take the addresses of printers and output, so both are declared outside the block
  // that holds the dialog and outlive it.
  OfficePrinters printers;
  TProjektprintServices services;
  services.printers = &printers;
  services.output = output.get();

  int result = 0;
  {
    TProjektprint dialog(controll, calc::KalkSettings{}, services);
    // Answers by the names that OfficePrinters lists; any name but the laser's gets the second set
    // of details. Assigned before the dialog is shown.
    dialog.PrintOptions()->PrinterDetails = [](const QString& printer) {
      return printer == u"Laser Büro"
                 ? TPrintOptionsPanel::TPrinterDetails{"Laser 2000 PS", "Büro, 1. OG"}
                 : TPrintOptionsPanel::TPrinterDetails{"Tinte 300", "Lager"};
    };
    dialog.show();
    // The samples make this sorting visible: by offer number A-25-009 comes first, though it
    // belongs to the second project, 2025-0102.
    dialog.CBSort()->setCurrentIndex(1);
    dialog.CBnurAR()->setChecked(true);
    // The range spans the sample customers 10000 to 10002, with the first exactly on the lower
    // limit.
    dialog.KundeVon()->setText(QStringLiteral("10000"));
    dialog.KundeBis()->setText(QStringLiteral("19999"));
    if (!SaveShot(dialog, out + QStringLiteral("projektprint-vorauswahl.png"))) result = 2;

    TPrintOptionsPanel& panel = *dialog.PrintOptions();
    dialog.Pages()->setCurrentIndex(1);
    panel.ExSpinEdit()->SetValue(3);
    panel.SortBox()->setChecked(true);
    panel.Schacht2Box()->setCurrentIndex(2);
    panel.FromtoChecked()->setChecked(true);
    // Runs only if the first picture was saved, so result keeps the code of the earliest failure.
    if (result == 0 && !SaveShot(dialog, out + QStringLiteral("projektprint-drucker.png")))
      result = 3;

    dialog.Pages()->setCurrentIndex(0);
    // The sorting and customer range are not set again, so the preview uses the values entered for
    // the first picture. It is saved by the output object, whose flag is checked next.
    dialog.Anzeigen();
    if (result == 0 && !output->saved) result = 4;
  }
  return result;
}

const shots::RegisterShots kRegister("projektprint", ProjektprintShots);

}  // namespace
