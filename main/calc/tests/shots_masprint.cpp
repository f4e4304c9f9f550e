// Draws the measurement print window on fresh engine files with the built-in layouts in the form
// folder and a small project (a lot, a title, a floor with four partial measurements and the
// tiles of two walls), and the first page of its measurement list with line sums, and saves them
// as masprint.png and masprint-seite1.png into the folder given as the first argument (for
// looking at them).
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <memory>
#include <string>

#include "CalcShotData.h"
#include "Controll.h"
#include "ControllKeys.h"
#include "RegionalGuard.h"
#include "Shots.h"
#include "VAccess.h"
#include "calc/core/MeasurementLines.h"
#include "calc/forms/MasPrint.h"
#include "masterdata/core/PrinterCapabilities.h"
#include "print/core/DefaultLayouts.h"
#include "print/core/ReportOutput.h"
#include "print/core/ReportPainter.h"

namespace {

using calc_shots::Open;

const QString kKey = TControllKeys::LeftJustify("2026-0214", 10);

class KeptPages : public print::TReportOutput {
 public:
  explicit KeptPages(print::TReportPages& pages) : pages_(pages) {}
  void Preview(const print::TReportPages& pages, const print::TPreviewOptions&) override {
    pages_ = pages;
  }
  void Print(const print::TReportPages& pages) override { pages_ = pages; }

 private:
  print::TReportPages& pages_;
};

// One office printer, so that the picture does not depend on the workstation.
class OfficePrinter : public masterdata::TPrinterCapabilities {
 public:
  QStringList Printers() const override { return {QStringLiteral("Buero-Laser")}; }
  QString DefaultPrinter() const override { return QStringLiteral("Buero-Laser"); }
  masterdata::TPrinterCapabilitySet Capabilities(const QString&) const override {
    masterdata::TPrinterCapabilitySet set;
    set.paperCodes = {9};
    set.currentPaperCode = 9;
    set.trays = {{1, QStringLiteral("Fach 1")}};
    return set;
  }
};

struct Chain {
  TVAccess* last = nullptr;
  uint32_t lastPos = 0, first = 0;
  void Add(TVAccess& view) {
    if (view.Insert() != 0) return;
    lastPos = calc_shots::Link(view, last, lastPos);
    last = &view;
    if (first == 0) first = lastPos;
  }
};

void Head(TVAccess& view, const char* kz, const char* titelNr, const char* posNr) {
  view.Clear();
  view.SetFieldValue("KZ", std::string(kz));
  view.SetFieldValue("KOMMNR", kKey.toStdString());
  view.SetFieldValue("LOSNR", std::string("01"));
  view.SetFieldValue("TITELNR", TControllKeys::JustifyKey(titelNr, 10).toStdString());
  view.SetFieldValue("POSNR", TControllKeys::JustifyKey(posNr, 10).toStdString());
}

void AddPosition(Chain& chain, TVAccess& pos, TVAccess& mas, const char* posNr, const char* text,
                 double quantity, const char* unit, const QStringList& lines) {
  Head(pos, "P", "1", posNr);
  pos.SetFieldValue("KENNUNG", std::string("L"));
  pos.SetFieldValue("POSBEZ1", std::string(text));
  pos.SetFieldValue("MENGE01", quantity);
  pos.SetFieldValue("EM", std::string(unit));
  // Linking reads the record before through the same view: the key is taken first.
  const calc::MeasurementKey key = calc::MeasurementKey::FromPosition(pos);
  chain.Add(pos);
  calc::MeasurementLines m;
  m.SetPosition(QString::fromUtf8(unit), 1);
  m.Store(mas, key, lines.join(u'\n'));
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLocale::setDefault(GermanLocale());
  const QString out = ShotFolder(argc, argv);
  calc_shots::ShotData data;
  TForm_Controll& controll = data.controll;
  if (!print::WriteDefaultLayouts(data.root + QStringLiteral("SYSTEM/FORM/")).Ok()) return 1;
  TControllFirmSettings firm = controll.FirmSettings();
  firm.FirmPaths[8] = QStringLiteral("SYSTEM\\FORM\\");
  controll.SetFirmSettings(firm);

  TVAccess fkt("VA_FKT"), los("VA_LOS"), titel("VA_TITEL"), pos("VA_POS"), mas("VA_MAS");
  if (!Open(controll, fkt, 17, "FKT_Table") || !Open(controll, los, 18, "LOS_Table") ||
      !Open(controll, titel, 19, "Titel_Table") || !Open(controll, pos, 20, "POS_Table") ||
      !Open(controll, mas, 26, "MAS_Table"))
    return 1;
  fkt.Clear();
  fkt.SetFieldValue("KENNZ", std::string("A"));
  fkt.SetFieldValue("KEY", kKey.toStdString());
  fkt.SetFieldValue("ANREDE", std::string("Stadtverwaltung"));
  fkt.SetFieldValue("BEZEICHN", std::string("Grundschule am Park"));
  fkt.SetFieldValue("BRANCHE", std::string("Hochbauamt"));
  fkt.SetFieldValue("STRASSE", std::string("Parkweg 12"));
  fkt.SetFieldValue("ORT", std::string("74523 Lindenau"));
  fkt.SetFieldValue("BETR1", std::string("Sanierung Sanitärräume"));
  fkt.SetFieldValue("TRECHNR", int64_t(4));
  if (fkt.Insert() != 0) return 1;

  Chain chain;
  Head(los, "L", "", "");
  los.SetFieldValue("L_BEZ1", std::string("Erdgeschoss"));
  chain.Add(los);
  Head(titel, "T", "1", "");
  titel.SetFieldValue("T_BEZ1", std::string("Boden- und Wandbeläge"));
  chain.Add(titel);
  AddPosition(chain, pos, mas, "01.01.001", "Zementestrich 45 mm", 43.06, "m2",
              {"\"Flur\" 3,5*6,2", "\"WC Damen\" 2,4*3,1", "!1", "\"WC Herren\" 2,4*2,9", "!2",
               "\"Abstellraum\" 1,8*2,2", "!3", "\"Nachtrag\" 1,5*2"});
  AddPosition(chain, pos, mas, "01.01.002", "Wandfliesen 30/60", 18.6, "m2",
              {"\"Wand Nord\" 6,2*1,5", "\"Wand Süd\" 6,2*1,5"});
  fkt.SetFieldValue("ERSTEPOS", int64_t(chain.first));
  if (fkt.Update() != 0) return 1;
  const uint32_t project = fkt.Position();

  print::TReportPages pages;
  print::SetReportOutput(std::make_unique<KeptPages>(pages));
  OfficePrinter printers;
  TMasPrintServices services;
  services.Controll = &controll;
  services.Printers = &printers;
  services.ChoosePositions = [](QWidget*, uint32_t, QStringList&) {};
  auto* window = new TMasPrint(services);
  window->SetProject(project, {}, 0);
  window->resize(760, 520);
  window->show();
  window->CBAlle()->click();
  window->ZeilSumBox()->click();
  bool saved = SaveShot(*window, out + QStringLiteral("masprint.png"));

  window->Anzeigen();
  if (pages.pages.empty()) return 2;
  QImage image(827, 1169, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    print::PaintReportPage(painter, pages.pages.front(), QRectF(0, 0, 827, 1169));
  }
  saved = image.save(out + QStringLiteral("masprint-seite1.png")) && saved;
  window->close();
  delete window;
  print::SetReportOutput(nullptr);
  return saved ? 0 : 4;
}
