// Draws the direct preview of the print tests' offer (its first page, directpreview-1.png, and
// its last, directpreview-last.png) as the preview window shows it, into the folder given as the
// first argument (for looking at them).
#include <QApplication>
#include <QPrinter>
#include <memory>

#include "DocPrintFixture.h"
#include "Shots.h"
#include "documents/core/DocViewDirect.h"
#include "report/forms/QRStandardPreview.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString out = ShotFolder(argc, argv);
  print_test::DocPrintProject project(print_test::DocProjectShape::Offer());
  const print_test::DocPrintProject::Scope scope(project);
  print_test::DirectViews views(project);
  print::TDirectOptions options;
  options.documentName = QStringLiteral("Angebot");
  options.level = print_test::DocPrintProject::kLevel;
  print::TDocViewDirect::ApplyTextMode(options, u'B');
  print::TDocViewDirect direct(project.Controll(), project.ProjectPosition(), views.Direct(),
                               options, CurrentMessageService());
  const print::TReportPages pages = direct.RunToPages();
  if (pages.pages.empty()) return 1;

  QPrinter printer(QPrinter::ScreenResolution);
  print::TQRStandardPreview preview(project.Controll(), printer, pages, {}, false, nullptr,
                                    nullptr);
  preview.resize(900, 1000);
  preview.show();
  for (int i = 0; i < 20; ++i) QApplication::processEvents();
  bool ok = SaveShot(preview, out + QStringLiteral("directpreview-1.png"));
  preview.LastPageClick();
  for (int i = 0; i < 20; ++i) QApplication::processEvents();
  ok = SaveShot(preview, out + QStringLiteral("directpreview-last.png")) && ok;
  return ok ? 0 : 1;
}
