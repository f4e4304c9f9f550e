// Pictures of the price-sheet windows to look at: the six pages filled from a small calculation,
// the header dialog, the position picker and the report preview of a printed sheet. Argument: the
// folder for the pictures.
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "MessageService.h"
#include "Shots.h"
#include "pricesheets/forms/EFBDialogs.h"
#include "pricesheets/forms/EFBForm.h"
#include "report/forms/QRStandardPreview.h"

using namespace pricesheets;

// Results are gathered with &=, which does not short-circuit, so one picture that cannot be saved
// does not keep the later ones from being taken. The objects the service callbacks refer to are
// declared before the form and so outlive it.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString folder = ShotFolder(argc, argv);
  QTemporaryDir dir;
  const TExchangeFileNames files = ExchangeFileNames("werkmain", dir.path());
  // False for a file that cannot be opened and for a short write. The file is closed when the
  // lambda returns, so its content is complete before the form reads it.
  const auto write = [](const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
  };
  bool ok = write(files.Settings,
                  "[FKT]\r\nKommNr=2024-117\r\n[SUM]\r\nZeit=2400\r\nNetto1=1800\r\n"
                  "Lohn_Brutto2=2520\r\nNetto2=4200\r\nMaterial_Brutto2=5040\r\nNetto3=900\r\n"
                  "Fremdleistungen_Brutto2=1035\r\nNetto4=300\r\nGeraete_Brutto2=360\r\n"
                  "Netto5=150\r\nSonstige_Brutto2=172,5\r\nMulti1=1\r\nMulti2=1,1\r\n"
                  "[Fakt]\r\nGEMKOSTENPROZ=80\r\nGEMKOSTENWERT=4,5\r\n");
  // The second column is the level. The 2, 6 and 7 of the first three lines give the nesting that
  // the picker step below walks down.
  ok &= write(files.Positions,
              "1;2;1;Los 1 Elektroinstallation ;0;0;;0;0;0;0;0;0;0;0;0;0;0;0;0;0;\r\n"
              "2;6;1.1;Unterverteilung ;0;0;;0;0;0;0;0;0;0;0;0;0;0;0;0;0;\r\n"
              "3;7;1.1.10;NYM-J 3x1,5 verlegen;6;250;m;4,85;1,2;2,1;0;0;0;0;1;1;1;1;1;0;0,12;\r\n"
              "4;7;1.1.20;Schalterdose setzen;12;40;St;11,4;2,4;1,3;0;0,2;0;0;1;1;1;1;1;0;0;\r\n"
              "5;7;1.1.30;Kernbohrung (Fremdleistung);0;4;St;85;0;0;70;0;0;0;1;1;1;1;1;0;0;\r\n"
              "6;14;;Zwischensumme;0;0;;0;0;0;0;0;0;0;0;0;0;0;0;0;0;\r\n");
  if (!ok) return 1;
  RecordingMessageService messages;
  TEFBServices services;
  services.Messages = &messages;
  // Takes the place of running a dialog modally: it fills the dialog, pictures it and answers 1 at
  // once, so nothing waits for a user.
  services.RunDialog = [&](QDialog& d) {
    if (auto* kopf = qobject_cast<TForm_EFB_Kopf*>(&d)) {
      kopf->Bieter = "Elektro Kaiser GmbH, Hafenstraße 4, 28217 Bremen";
      kopf->Vergabenr = "V-2024-31";
      kopf->Baumassnahmen = "Grundschule Nord, Erweiterungsbau\nElektroinstallation";
      kopf->show();
      ok &= SaveShot(*kopf, folder + "header_dialog.png");
      // The header dialog carries its outcome in this member too, besides the value returned
      // below.
      kopf->_Return = 1;
    }
    if (auto* picker = qobject_cast<TfrmPosSearch*>(&d)) {
      // First top entry, its first child and that one's first child: position 1.1.10 in the data
      // above. Changed levels there need a changed path here.
      picker->ToggleMark(picker->Tree()->topLevelItem(0)->child(0)->child(0));
      picker->show();
      ok &= SaveShot(*picker, folder + "position_picker.png");
    }
    return 1;
  };
  // The preview as the library shows it, pictured instead of run.
  bool previewShown = false;
  services.ShowPages = [&](QWidget* owner, const print::TReportPages& pages, const TDesignLayout&) {
    QPrinter printer(QPrinter::HighResolution);
    print::TPreviewOptions options;
    options.showSave = true;
    print::TQRStandardPreview preview(printer, pages, options, {}, false, {}, owner);
    preview.resize(900, 900);
    preview.show();
    // The zoom that a timer applies after the first showing.
    preview.Timer1Timer();
    // Lets pending layout and paint events run, so that the picture shows the new zoom.
    QApplication::processEvents();
    previewShown = true;
    ok &= SaveShot(preview, folder + "preview_efb221.png");
  };
  QString error;
  auto form = TForm_EFB::Create(nullptr, files, services, error);
  if (!form) return 1;
  form->SetProjekt(0, 0);
  form->resize(900, 900);
  form->show();
  form->Kopfdaten();
  form->findChild<QLineEdit*>("pEdit_a1_Lohnnebenkosten1")->setText("12,5");
  form->findChild<QLineEdit*>("pEdit_a1_Baustellengemeinkosten1")->setText("8");
  form->Recalculate();
  // The second pass reads the offer sum that the first one wrote; after a single pass the fields
  // built on it would start from an empty sum.
  form->Recalculate();
  form->PositionAuswaehlen();
  const char* const names[] = {"efb221_1.png", "efb221_2.png", "efb222_1.png",
                               "efb222_2.png", "efb223.png",   "efb223_fremdl.png"};
  for (int i = 0; i < 6; ++i) {
    // The last picture needs the subcontractor variant switched on first; the five before it are
    // taken without it.
    if (i == 5) form->ToggleFremdl();
    form->Pages()->setCurrentIndex(i);
    ok &= SaveShot(*form, folder + names[i]);
  }
  // Back to the first page, so that the print button previews the sheet the picture is named
  // after.
  form->Pages()->setCurrentIndex(0);
  form->findChild<QPushButton*>("btnDrucken")->click();
  // A click that never led to the preview fails the run as well, even if all other pictures were
  // saved.
  return ok && previewShown ? 0 : 1;
}
