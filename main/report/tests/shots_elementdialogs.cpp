// Draws the designer's six element dialogs on the print tests' project (elementdialogs-<name>.png)
// into the folder given as the first argument (for looking at them).
#include <QApplication>
#include <QDialog>
#include <memory>

#include "ControllTables.h"
#include "DocPrintFixture.h"
#include "Shots.h"
#include "VAccess.h"
#include "report/forms/QRBarcodeDialog.h"
#include "report/forms/QRTextDialog.h"
#include "report/forms/WKExprDialog.h"
#include "report/forms/WKRTDialog.h"
#include "report/forms/WKShapeDialog.h"
#include "report/forms/WKSysDataDialog.h"

// Sets up the project, one report with an element for each dialog, then all dialogs, and draws
// them one after another. Declaration order matters: the dialogs are declared last and so are
// destroyed before the elements, the table and the project they were given.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString out = ShotFolder(argc, argv);
  print_test::DocPrintProject project;
  // Stays in force until main returns, so it covers the creation and drawing of all dialogs.
  const print_test::DocPrintProject::Scope scope(project);
  TForm_Controll& controll = project.Controll();
  TVAccess projects("FKT_Table");
  projects.SetTableName("FKT_Table");
  // The open table is handed to several dialogs below, so there is no point in going on without
  // it.
  if (!controll.OpenTable(kTableProject, projects)) return 1;

  print::TWKLayoutForm container;
  print::TWKQuickRep& report = container.AddReport();
  print::TQRBand& band = container.AddBand<print::TQRBand>(report);
  // The elements are held by reference and belong to the container, which therefore has to outlive
  // the dialogs that edit them.
  auto& text = container.AddElement<print::TWKLabel>(band);
  text.Caption = QStringLiteral(" leeres Textfeld");
  text.VarName = QStringLiteral("AdrName1");
  auto& field = container.AddElement<print::TWKDBLabel>(band);
  field.VarName = QStringLiteral("AdrProjektNr");
  field.BaseName = QStringLiteral("Projekt");
  field.VAFieldName = QStringLiteral("KEY");
  field.Caption = QStringLiteral("KEY");
  field.Datatype = pftDouble;
  auto& expr = container.AddElement<print::TWKExpr>(band);
  expr.VarName = QStringLiteral("Summe");
  // Two lines, so the picture shows how the dialog displays a formula with a line break.
  expr.Formel = QStringLiteral("DB_SUMME01\n+ Netto");
  auto& rich = container.AddElement<print::TWKRichText>(band);
  rich.DocBaseName = QStringLiteral("Positions-Text");
  rich.VarName = QStringLiteral("PosBezeichnung");
  auto& shape = container.AddElement<print::TWKShape>(band);
  shape.brushColor = 0x00C0E0FF;
  shape.penWidth = 2;
  auto& sysData = container.AddElement<print::TWKSysData>(band);
  sysData.Data = print::TQRSysDataType::qrsPageNumber;
  // Keeps its default values, so this dialog is drawn as for a newly added element.
  auto& barcode = container.AddElement<print::TWKBarcode>(band);

  struct Shot {
    const char* name;
    // Held through the base class, so different dialogs fit into one array; QDialog's virtual
    // destructor makes deleting them this way correct.
    std::unique_ptr<QDialog> dialog;
  };
  // Seven pictures come from six dialog classes: TQRTextDialog appears twice, once for a plain
  // label without a table and once for a data field with the project table. The name becomes part
  // of the file name, so "text" gives elementdialogs-text.png, and it must be unique or one
  // picture would overwrite another.
  Shot shots[] = {
      {"text", std::make_unique<print::TQRTextDialog>(text, QStringLiteral("Dokumente"), nullptr,
                                                      &controll)},
      {"datafield", std::make_unique<print::TQRTextDialog>(field, QStringLiteral("Dokumente"),
                                                           &projects, &controll)},
      {"expr", std::make_unique<print::TWKExprDialog>(expr, QStringLiteral("Positionen"), &projects,
                                                      &container, &controll)},
      {"richtext", std::make_unique<print::TWKRTDialog>(rich, QStringLiteral("Dokumente"),
                                                        &projects, &controll)},
      {"shape", std::make_unique<print::TWKShapeDialog>(shape)},
      {"sysdata", std::make_unique<print::TWKSysDataDialog>(sysData)},
      {"barcode", std::make_unique<print::TQRBarcodeDialog>(barcode, &controll)},
  };
  bool ok = true;
  // SaveShot comes before "ok", so one failed picture does not keep the rest from being drawn,
  // while the result still remembers the failure.
  for (Shot& shot : shots)
    ok = SaveShot(
             *shot.dialog,
             out + QStringLiteral("elementdialogs-%1.png").arg(QString::fromLatin1(shot.name))) &&
         ok;
  return ok ? 0 : 1;
}
