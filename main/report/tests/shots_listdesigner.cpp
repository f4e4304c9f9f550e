// Draws the report designer with a document layout of a few bands and elements, one of them
// selected (listdesigner.png), and the "Report Einstellung" dialog of its report
// (reportsetup.png), into the folder given as the first argument (for looking at them).
#include <QApplication>
#include <memory>

#include "DocPrintFixture.h"
#include "Shots.h"
#include "report/forms/DesignSurface.h"
#include "report/forms/ListDesigner.h"
#include "report/forms/ReportSetupDialog.h"

// Builds the layout in two ways: the bands through the designer's own handlers, the elements
// directly in its form. That is why the surface has to be refreshed before the picture is taken.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString out = ShotFolder(argc, argv);
  print_test::DocPrintProject project(print_test::DocProjectShape::Offer());
  const print_test::DocPrintProject::Scope scope(project);
  print::TListDesignerServices services =
      print::TListDesignerServices::FromControll(project.Controll());
  // Has to be set before the designer is created from these services. It points into the test
  // project's folder and ends in a slash.
  services.SettingsDir = project.Folder() + u'/';
  print::TListDesigner designer(services);
  // A fixed size keeps the picture's dimensions the same from run to run.
  designer.resize(1200, 760);
  designer.show();
  // The handlers are called directly instead of through clicks: first a new layout, then its data
  // base, and then the bands, whose roles belong to a document.
  designer.TButtonNeuanlegenClick();
  designer.DBBoxChange(QStringLiteral("Dokumente"));
  using print::TBandControl;
  for (const char* role : {"PageHeader", "PosHeader", "Titel", "Position", "DocSummary"})
    designer.AddBand(TBandControl::Role, QString::fromLatin1(role));
  print::TWKLayoutForm& form = designer.Container();
  // The report is fetched after the new layout was made, because the reference must be to the one
  // that the bands were added to.
  print::TWKQuickRep& report = *designer.Report();
  const double heights[] = {40, 8, 7, 7, 10};
  // The limit of 5 is the length of the heights array. The values follow the order of the bands,
  // so PosHeader gets 8 and DocSummary gets 10.
  for (size_t i = 0; i < report.Bands().size() && i < 5; ++i)
    report.Bands()[i]->size.height = heights[i];
  // The fixed indexes 0, 1, 3 and 4 from here on rely on the five bands being there in the order
  // they were added.
  print::TQRBand& head = *report.Bands()[0];
  auto& firm = form.AddElement<print::TWKLabel>(head, QStringLiteral("WKLabel1"));
  firm.Caption = QStringLiteral("Muster Elektro GmbH");
  firm.look.Font.style = print::fsBold;
  firm.size = {6, 5, 4, 70};
  auto& logo = form.AddElement<print::TWKShape>(head, QStringLiteral("WKShape1"));
  logo.size = {20, 150, 4, 35};
  auto& date = form.AddElement<print::TWKSysData>(head, QStringLiteral("WKSysData1"));
  date.Data = print::TQRSysDataType::qrsDate;
  date.Text = QStringLiteral("Datum: ");
  date.size = {5, 150, 28, 35};
  auto& caption = form.AddElement<print::TWKLabel>(*report.Bands()[1], QStringLiteral("WKLabel2"));
  caption.Caption = QStringLiteral("Pos.     Menge   Text");
  caption.size = {5, 0, 1, 80};
  // Index 3 is the band with the role Position; index 2, Titel, stays without elements.
  print::TQRBand& position = *report.Bands()[3];
  auto& number = form.AddElement<print::TWKDBLabel>(position, QStringLiteral("WKDBLabel1"));
  number.Caption = QStringLiteral("PosNr");
  number.size = {5, 0, 1, 20};
  auto& text = form.AddElement<print::TWKRichText>(position, QStringLiteral("WKRichText1"));
  text.VarName = QStringLiteral("PosText");
  text.size = {5, 45, 1, 90};
  auto& total = form.AddElement<print::TWKExpr>(position, QStringLiteral("WKExpr1"));
  total.VarName = QStringLiteral("Gesamt");
  total.size = {5, 160, 1, 30};
  auto& code = form.AddElement<print::TWKBarcode>(*report.Bands()[4], QStringLiteral("WKBarcode1"));
  code.VarName = QStringLiteral("KommNr");
  code.size = {8, 5, 1, 40};
  // The elements went into the form without the designer's help, so the surface must take them up
  // first; just then can one of them be selected.
  designer.Surface()->Refresh();
  designer.Surface()->Select(&total);
  bool ok = SaveShot(designer, out + QStringLiteral("listdesigner.png"));

  // Works on the same report while the designer is still open, so both pictures show one layout.
  print::TReportSetupDialog setup(report);
  ok = SaveShot(setup, out + QStringLiteral("reportsetup.png")) && ok;
  return ok ? 0 : 1;
}
