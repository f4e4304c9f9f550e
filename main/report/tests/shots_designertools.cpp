// Draws the designer's two tool dialogs into the folder given as the first argument (for looking
// at them): the band copy with a template file read (designertools-bandcopy.png) and the layout
// options in the mode of the marked elements (designertools-options.png).
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>

#include "Shots.h"
#include "report/core/LayoutCodec.h"
#include "report/forms/WKCopyForm.h"
#include "report/forms/WKFormDesOpt.h"

using namespace print;

// Returns 0 when both pictures were saved and 1 when the preparation or a picture failed.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString out = ShotFolder(argc, argv);
  QTemporaryDir root;
  if (!root.isValid() || !QDir(root.path()).mkdir(QStringLiteral("Formulare"))) return 1;
  // Ends in a slash because the file names are appended to it directly.
  const QString forms = root.path() + QStringLiteral("/Formulare/");

  TWKLayoutForm templ;
  TWKQuickRep& source = templ.AddReport(QStringLiteral("QuickRep1"));
  for (const char* role : {"PageHeader", "2.PageHeader", "PosHeader", "Position", "TitelLosSummary",
                           "NettoSummary", "TaxSummary", "BruttoSummary", "PageFooter"}) {
    TQRBand& band = templ.AddBand<TQRBand>(source);
    band.Hint = QString::fromUtf8(role);
    templ.AddElement<TWKLabel>(band).Caption = band.Hint;
  }
  // Has a name but no hint, unlike the bands from the loop, so the template also contains a band
  // without a role.
  templ.AddBand<TQRBand>(source, QStringLiteral("QRBandFrei"));
  // The template and the files below must be in the folder before the copy dialog is created and
  // the list is searched.
  if (!WriteLayoutFile(forms + QStringLiteral("Vorlagen.FDC"), templ)) return 1;
  // Opening for writing creates these files empty. They just fill the list; the one chosen below
  // is the template.
  for (const char* name : {"Angebot.FDC", "Rechnung.FDC", "Lieferschein.FDC", "Auftrag.FDC"}) {
    QFile file(forms + QString::fromUtf8(name));
    if (!file.open(QIODevice::WriteOnly)) return 1;
  }

  TWKLayoutForm form;
  TWKQuickRep& report = form.AddReport(QStringLiteral("QuickRep1"));
  report.DBName = QStringLiteral("Dokumente");
  report.zoom = 85;
  TQRBand& detail = form.AddBand<TQRBand>(report);
  detail.Hint = QStringLiteral("Position");
  for (int i = 0; i < 3; ++i) {
    auto& label = form.AddElement<TWKLabel>(detail);
    // The steps make the labels differ in place and size: the last three values are 20, 2, 40,
    // then 25, 8, 32, then 30, 14, 24.
    label.size = {4.5, 20.0 + 5 * i, 2.0 + 6 * i, 40.0 - 8 * i};
    label.Signed = true;
  }

  TWKCopyForm copy(report, form, BandCopyMask(report.DBName, false), QStringLiteral("Formulare"),
                   root.path());
  copy.show();
  const auto items =
      copy.FileListBox1()->findItems(QStringLiteral("Vorlagen.FDC"), Qt::MatchExactly);
  // Taking front() of an empty list would be undefined, so a missing entry ends the program here.
  if (items.isEmpty()) return 1;
  copy.FileListBox1()->setCurrentItem(items.front());
  // Calls the handler directly in place of a mouse event. The row chosen next is counted from 0,
  // so it is the fourth.
  copy.FileListBox1DblClick();
  copy.BandBox()->setCurrentRow(3);
  bool ok = SaveShot(copy, out + QStringLiteral("designertools-bandcopy.png"));

  TWKFormDesOpt options(report, form, QString());
  options.show();
  options.ModeButton(TArrangeMode::Marked)->click();
  // SaveShot stands before the "&&", so the second picture is drawn even when the first one
  // failed.
  ok = SaveShot(options, out + QStringLiteral("designertools-options.png")) && ok;
  return ok ? 0 : 1;
}
