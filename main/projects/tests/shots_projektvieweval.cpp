// Draws the project overview's result pages on fresh engine files with a handful of projects:
// "Auswertung" computed and grouped by state (eval-auswertung.png), its column editor
// (eval-spalteneditor.png), "Abgrenzung" computed (eval-abgrenzung.png) and the preview of the
// evaluation grid's report (eval-vorschau.png).
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QPrinter>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "Controll.h"
#include "DataDirFixture.h"
#include "GetFir_Para.h"
#include "Shots.h"
#include "VAccess.h"
#include "calc/core/PosKalk.h"
#include "projectdata/core/ProjectRecords.h"
#include "projects/forms/ProjektviewAccrualPage.h"
#include "projects/forms/ProjektviewEvaluationPage.h"
#include "projects/tests/ShotFirm.h"
#include "projects/tests/ShotParts.h"
#include "report/core/ReportOutput.h"
#include "report/forms/QRStandardPreview.h"

namespace {

// Turns a calendar date into the day count the numeric date fields hold, with 30 December 1899 as
// day 0. For example, 3 February 2025 becomes 45691. An invalid date also yields 0, because daysTo
// returns 0 for it.
double Day(int y, int m, int d) {
  return double(QDate(1899, 12, 30).daysTo(QDate(y, m, d)));
}

// One project together with its single position. A project without an order has an empty order
// text and 0 in ordered, and the two have to be kept in step by hand.
struct Sample {
  const char* number;
  const char* name;
  const char* subject;
  const char* order;    // "" for none
  const char* invoice;  // "" for none
  int partial;          // TRECHNR
  double ordered;       // AuftrDate
  double quantity;      // of its one position
  double billed;        // MENGE02: what partial invoice 2 billed
};

// The rows vary in how far a project has come: no order, order only, or order and invoice. Two
// rows, 2025-0102 and 2025-0104, have a partial of 2 or more and a billed quantity above 0; these
// are the ones that also get an invoice line.
const Sample kSamples[] = {
    {"2025-0101", "Bäckerei Korn", "Umbau Backstube", "A25-017", "", 0, Day(2025, 2, 3), 48, 0},
    {"2025-0102", "Hausverwaltung Lind", "Heizung Haus 3", "A25-021", "R25-044", 2,
     Day(2025, 3, 17), 120, 60},
    {"2025-0103", "Praxis Dr. Wendt", "Elektro Praxisräume", "", "", 0, 0, 32.5, 0},
    {"2025-0104", "Gemeinde Talheim", "Schule Sanitär", "A25-030", "R25-051", 3, Day(2025, 5, 6),
     260, 90},
    {"2025-0105", "Möbelhaus Brandt", "Lagerhalle Licht", "A25-034", "R25-060", 1, Day(2025, 6, 20),
     75, 0},
    {"2025-0106", "Familie Özdemir", "Bad Dachgeschoss", "", "", 0, 0, 18, 0},
    {"2025-0107", "Autohaus Seidel", "Werkstatt Druckluft", "A25-041", "", 0, Day(2025, 9, 1), 140,
     0},
};

// Writes each sample in dependency order: the position first, because the project must store its
// record position, then the project, then an invoice line where partial is at least 2. Returns
// false at the first failure without removing what was already written.
bool WriteProjects(TForm_Controll& controll) {
  TVAccess projects("VA_FKT");
  projects.SetTableName("FKT_Table");
  TVAccess positions("VA_POS");
  positions.SetTableName("POS_Table");
  TVAccess lines("VA_ZAHL");
  lines.SetTableName("ZAHL_Table");
  if (!controll.OpenTable(kTableProject, projects) ||
      !controll.OpenTable(kTablePosition, positions) ||
      !controll.OpenTable(kTableInvoiceLine, lines))
    return false;
  for (const Sample& s : kSamples) {
    // This one key links the three tables: it is KEY in the project and KOMMNR in the position and
    // the invoice line.
    const std::string key = projects::ProjectKey(QString::fromUtf8(s.number)).toStdString();
    positions.Clear();
    // Only the three quantities and the key differ between samples; the rates and factors are the
    // same for each. MENGE03 is half of MENGE02, so 2025-0102 gets 120, 60 and 30, and 2025-0104
    // gets 260, 90 and 45.
    const std::vector<std::pair<const char*, TFieldValue>> position = {
        {"KZ", std::string("P")},
        {"KOMMNR", key},
        {"POSNR", std::string("1")},
        {"EM", std::string("Std")},
        {"MENGE01", s.quantity},
        {"MENGE02", s.billed},
        {"MENGE03", s.billed / 2},
        {"STDLOHN1", 52.0},
        {"ZEIT11", 60.0},
        {"KALKON1", std::string("True")},
        {"NETTO21", 18.5},
        {"NETTO31", 4.0},
        {"NETTO41", 2.5},
        {"NETTO51", 1.2},
        {"FAKTOR11", 1.0},
        {"FAKTOR21", 1.25},
        {"FAKTOR31", 1.1},
        {"FAKTOR41", 1.0},
        {"FAKTOR51", 1.0}};
    for (const auto& [field, value] : position) positions.SetFieldValue(field, value);
    if (positions.Insert() != 0) return false;
    // The record's position is known only after the insert. It is then written into the record's
    // own SELBST field, which takes a second write, and is kept for the project's ERSTEPOS.
    const uint32_t first = positions.Position();
    positions.SetFieldValue("SELBST", int64_t(first));
    if (positions.Update() != 0) return false;

    projects.Clear();
    projects.SetFieldValue("KEY", key);
    // s.number + 5 is pointer arithmetic that skips the year and the hyphen: "2025-0102" becomes
    // "D0102" here and "O0102" for the offer number below. Sample numbers therefore need at least
    // five characters.
    projects.SetFieldValue("KONTO", std::string("D") + (s.number + 5));
    projects.SetFieldValue("BEZEICHN", std::string(s.name));
    projects.SetFieldValue("BETR1", std::string(s.subject));
    projects.SetFieldValue("ANGEBOTSNR", std::string("O") + (s.number + 5));
    projects.SetFieldValue("AUFTRAGSNR", std::string(s.order));
    projects.SetFieldValue("RECHNNR", std::string(s.invoice));
    projects.SetFieldValue("TRECHNR", int64_t(s.partial));
    // The text dates come in two spellings, a four-digit year here and a two-digit year in
    // BAUBEGIN.
    projects.SetFieldValue("DATUM", std::string("14.01.2025"));
    projects.SetFieldValue("BAUBEGIN", std::string("01.03.25"));
    projects.SetFieldValue("AuftrDate", s.ordered);
    // Lies sixty days after the order date: for 2025-0102 the order day 45733 gives 45793. It is
    // written whether or not the sample has an invoice number.
    projects.SetFieldValue("RechDate", s.ordered + 60);
    projects.SetFieldValue("AUFEBENE", int64_t(1));
    projects.SetFieldValue("ERSTEPOS", int64_t(first));
    // Builds the names MULTIPL11, MULTIPL21 and so on up to MULTIPL51; only the first digit runs,
    // the last stays 1.
    for (int k = 1; k <= 5; ++k) projects.SetFieldValue("MULTIPL" + std::to_string(k) + "1", 0.0);
    if (projects.Insert() != 0) return false;
    // True for 2025-0102 with 2 and 2025-0104 with 3. A partial of 1, as in 2025-0105, writes no
    // line.
    if (s.partial >= 2) {
      lines.Clear();
      lines.SetFieldValue("KOMMNR", key);
      lines.SetFieldValue("KZ", std::string("Z"));
      lines.SetFieldValue("LOSNR", std::string("1"));
      lines.SetFieldValue("R_ART", std::string("A"));
      lines.SetFieldValue("REDATUM", std::string("30.06.25"));
      // The amount includes the tax below: 2380 less 380 leaves 2000 net, with 380 being 19
      // percent of that.
      lines.SetFieldValue("TEILBETRAG", 2380.0);
      lines.SetFieldValue("MWSTBETRAG", 380.0);
      if (lines.Insert() != 0) return false;
    }
  }
  projects.SetIndexNumber(6);
  return true;
}

// Returns 1 if the setup fails. After that a failure does not end the run: result keeps the code
// of the first failed picture, 2 to 5, and the remaining steps still execute without saving
// further window shots.
int EvalShots(const QString& out) {
  shots::ShotFirm shotFirm;
  // Both references point into shotFirm, which has to stay alive as long as they are used.
  const QString& root = shotFirm.root;
  TForm_Controll& controll = shotFirm.controll;
  if (!QDir().mkpath(root + QStringLiteral("SYSTEM/FORM/")) || !WriteProjects(controll)) return 1;

  // WriteProjects closed over its own local views, so the pages get a second set, opened on the
  // same tables and kept until the function ends.
  TVAccess projects("FKTP");
  projects.SetTableName("FKT_Table");
  TVAccess positions("POSP");
  positions.SetTableName("POS_Table");
  TVAccess lines("ZAHLP");
  lines.SetTableName("ZAHL_Table");
  if (!controll.OpenTable(kTableProject, projects) ||
      !controll.OpenTable(kTablePosition, positions) ||
      !controll.OpenTable(kTableInvoiceLine, lines))
    return 1;
  projects.SetIndexNumber(6);
  const calc::KalkSettings settings;
  // The engine and the pages are given the same settings object, so both calculate from the same
  // values.
  TPos_Kalk engine(settings);
  // Both pages receive this one results object through the services.
  projects::OverviewResults results;
  TProjektviewResultServices services;
  services.Projects = &projects;
  services.Positions = &positions;
  services.Lines = &lines;
  services.Engine = &engine;
  services.Results = &results;
  services.Controll = &controll;
  services.Settings = &settings;

  // The output stays owned here while the services hold only a plain pointer. It is created before
  // the pages, so it is still there when they are destroyed.
  auto output = std::make_unique<shots::PreviewShotOutput>(
      controll, out + QStringLiteral("eval-vorschau.png"), QSize(1100, 850));
  services.Output = output.get();
  int result = 0;
  {
    // The page has to be computed before its shot; the year 2025 matches the order dates in the
    // samples.
    TProjektviewEvaluationPage evaluation(services);
    evaluation.resize(1100, 420);
    evaluation.SetYear(2025);
    evaluation.ComputeEvaluation();
    if (!SaveShot(evaluation, out + QStringLiteral("eval-auswertung.png"))) result = 2;
    evaluation.ToggleColumnEditor();
    // The test of result comes first, so after an earlier failure no shot is taken and the first
    // code is not overwritten.
    if (result == 0 &&
        !SaveShot(*evaluation.ColumnEditor(), out + QStringLiteral("eval-spalteneditor.png")))
      result = 3;
    // Toggles the editor back before the preview is requested.
    evaluation.ToggleColumnEditor();
    evaluation.PreviewClick();
    // The preview picture is written by the output object, not by SaveShot. Its saved flag is read
    // right after the click, so the preview must be finished when PreviewClick returns.
    if (result == 0 && !output->saved) result = 4;

    TProjektviewAccrualPage accrual(services);
    accrual.resize(1100, 420);
    // The date lies after the latest sample order, 1 September 2025. Dates and the check box are
    // set before the computation that follows.
    accrual.SetDefaultDates(QDate(2025, 12, 31));
    accrual.InvoiceDateBox()->setChecked(false);
    accrual.ComputeAccrual();
    if (result == 0 && !SaveShot(accrual, out + QStringLiteral("eval-abgrenzung.png"))) result = 5;
  }
  return result;
}

// Constructed at program start, which makes EvalShots known under this name.
const shots::RegisterShots kRegister("projektvieweval", EvalShots);

}  // namespace
