// Draws the position band's dialogs and the long-text editor on a fresh data directory with a
// small offer: the percentage position with its list, the fixed prices of a material and of a
// service, the title surcharge, the line range, the renumbering choice, the supplement release
// with three supplements and the long-text editor over a band's text field. The pictures go into
// the folder given as the first argument (for looking at them).
#include <QApplication>
#include <QListWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextDocument>
#include <memory>
#include <string>
#include <vector>

#include "Controll.h"
#include "ControllKeys.h"
#include "CurrentMessages.h"
#include "DataDirFiles.h"
#include "DataDirFixture.h"
#include "MessageService.h"
#include "Shots.h"
#include "TextStore.h"
#include "VAccess.h"
#include "WKRichEdit.h"
#include "editor/forms/FixedPriceDialog.h"
#include "editor/forms/LongTextEditor.h"
#include "editor/forms/PercentDialog.h"
#include "editor/forms/StepDialogs.h"
#include "editor/forms/TitleDialogs.h"
#include "editor/forms/WKCustomBand.h"

namespace {

const std::string kProject = TControllKeys::LeftJustify(QStringLiteral("4711"), 10).toStdString();

std::unique_ptr<TVAccess> Open(TForm_Controll& controll, TableId table) {
  auto view = std::make_unique<TVAccess>("SHOT" + std::to_string(table));
  view->SetTableName(TControllTables::TableDef(table)->DdfTable);
  controll.OpenTable(table, *view);
  return view;
}

struct Rec {
  char kz;
  const char* lot;
  const char* title;
  const char* number;
  const char* text1;
  const char* text2;
  double quantity;
  const char* unit;
  double price;
  bool supplement;
};

// The chain of a small offer; answers the percentage position's record position.
uint32_t WriteChain(TVAccess& fkt, TVAccess& pos) {
  const Rec records[] = {
      {'L', "01", "", "", "Rohbau", "", 0, "", 0, false},
      {'T', "01", "1", "", "Erdarbeiten", "", 0, "", 0, false},
      {'P', "01", "1", "10", "Baugrube ausheben", "Boden Klasse 3-5", 120, "m3", 18.5, false},
      {'P', "01", "1", "20", "Boden abfahren", "und entsorgen", 120, "m3", 24.9, false},
      {'P', "01", "1", "30", "Schotter liefern", "und verdichten", 45, "m3", 39.0, true},
      {'T', "01", "2", "", "Mauerwerk", "", 0, "", 0, false},
      {'P', "01", "2", "40", "Kalksandstein 24 cm", "KS 12-1,8", 210, "m2", 64.2, false},
      {'P', "01", "2", "50", "Sturz einbauen", "Fertigteil", 8, "St", 95.0, true},
      {'P', "01", "2", "60", "Kellerlichtschacht", "Kunststoff", 4, "St", 210.0, true},
      {'P', "01", "2", "70", "Baustelleneinrichtung", "", 5, "%", 0, false},
  };
  std::vector<uint32_t> at;
  uint32_t percent = 0;
  for (const Rec& r : records) {
    pos.Clear();
    pos.SetFieldValue("KOMMNR", kProject);
    pos.SetFieldValue("KZ", std::string(1, r.kz));
    pos.SetFieldValue("LOSNR", std::string(r.lot));
    pos.SetFieldValue("TITELNR",
                      TControllKeys::JustifyKey(QString::fromLatin1(r.title), 10).toStdString());
    pos.SetFieldValue("POSNR",
                      TControllKeys::JustifyKey(QString::fromLatin1(r.number), 10).toStdString());
    pos.SetFieldValue("POSBEZ1", std::string(r.text1));
    pos.SetFieldValue("POSBEZ2", std::string(r.text2));
    pos.SetFieldValue("MENGE01", r.quantity);
    pos.SetFieldValue("EM", std::string(r.unit));
    pos.SetFieldValue("EPREIS", r.price);
    pos.SetFieldValue("GESAMT", r.quantity * r.price);
    pos.SetFieldValue("NACHTRAG", std::string(r.supplement ? "True" : "False"));
    if (pos.Insert() != 0) return 0;
    at.push_back(pos.Position());
    if (QLatin1String(r.unit) == u"%") percent = pos.Position();
  }
  for (size_t i = 0; i < at.size(); ++i) {
    pos.SetPosition(at[i]);
    if (pos.GetDirect() != 0) return 0;
    pos.SetFieldValue("VOR", int64_t(i == 0 ? 0 : at[i - 1]));
    pos.SetFieldValue("SELBST", int64_t(at[i]));
    pos.SetFieldValue("NAECHST", int64_t(i + 1 < at.size() ? at[i + 1] : 0));
    if (pos.Update() != 0) return 0;
  }
  fkt.Clear();
  fkt.SetFieldValue("KEY", kProject);
  fkt.SetFieldValue("ERSTEPOS", int64_t(at.front()));
  if (fkt.Insert() != 0) return 0;
  return percent;
}

bool WriteCatalogue(TForm_Controll& controll) {
  auto mat = Open(controll, kTableMaterial);
  mat->Clear();
  mat->SetFieldValue("M_KONTO", std::string("KS24"));
  const double fixed[10] = {58.0, 59.5, 61.0, 62.5, 0, 0, 0, 0, 0, 0};
  for (int n = 0; n < 10; ++n) mat->SetFieldValue("FESTPR" + std::to_string(n + 1), fixed[n]);
  mat->SetFieldValue("VERKAUF", 64.2);
  mat->SetFieldValue("WERKPREIS", 49.9);
  mat->SetFieldValue("PREISEINHEIT", 1.0);
  auto lei = Open(controll, kTableService);
  lei->Clear();
  lei->SetFieldValue("L_KONTO", std::string("ERD-01"));
  for (int n = 0; n < 10; ++n) lei->SetFieldValue("FESTPR" + std::to_string(n + 1), 15.0 + n);
  lei->SetFieldValue("VK", 18.5);
  return mat->Insert() == 0 && lei->Insert() == 0;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString out = ShotFolder(argc, argv);
  QTemporaryDir root;
  const QString rootDir = root.path() + u'/';
  SetMessageService(std::make_unique<RecordingMessageService>());
  CurrentMessages currentMessages;
  TForm_Controll controll{currentMessages};
  controll.Firm().DDF.DataPath = rootDir + QStringLiteral("DATA/BASE/");
  controll.Firm().DDF.NewDataFormat = true;
  controll.Firm().FirmNo = QStringLiteral("1");
  controll_test::WriteTestDictionary(controll.Firm().DDF.DataPath);
  TControllEnvironment environment;
  environment.RootDir = rootDir;
  controll.SetEnvironment(environment);

  auto fkt = Open(controll, kTableProject);
  auto pos = Open(controll, kTablePosition);
  const uint32_t percent = WriteChain(*fkt, *pos);
  if (percent == 0 || !WriteCatalogue(controll)) return 2;
  bool ok = true;
  {
    pos->SetPosition(percent);
    pos->GetDirect();
    editor::TDocProzPos dialog(controll);
    dialog.InitFromPosition(*fkt, *pos, false);
    dialog.show();
    dialog.PositionChosen(0);
    dialog.PositionChosen(3);
    ok = SaveShot(dialog, out + QStringLiteral("dialog-prozent.png")) && ok;
  }
  for (const QChar kind : {u'M', u'S'}) {
    editor::TForm_Festpreis dialog(controll);
    dialog.SetKind(kind, kind == u'M' ? QStringLiteral("KS24") : QStringLiteral("ERD-01"));
    dialog.show();
    dialog.PriceList()->setCurrentRow(2);
    ok = SaveShot(dialog, out + (kind == u'M' ? QStringLiteral("dialog-festpreis-material.png")
                                              : QStringLiteral("dialog-festpreis-leistung.png"))) &&
         ok;
  }
  {
    editor::TTitelZuAb dialog;
    dialog.SetTitelNr(QStringLiteral("01.2"));
    dialog.SetAAWert(-3.5);
    dialog.SetAufAbProz(true);
    ok = SaveShot(dialog, out + QStringLiteral("dialog-titelzuschlag.png")) && ok;
  }
  {
    editor::TZwSummeForm dialog;
    dialog.SetFromLine(1);
    dialog.SetToLine(12);
    ok = SaveShot(dialog, out + QStringLiteral("dialog-zwischensumme.png")) && ok;
  }
  {
    editor::TStepsDlg dialog;
    ok = SaveShot(dialog, out + QStringLiteral("dialog-umnummerieren.png")) && ok;
  }
  {
    editor::TSetNachtrag dialog(controll);
    dialog.SetFirstPosition(std::stoi(fkt->FieldText("ERSTEPOS")));
    dialog.show();
    dialog.Table()->item(1, 0)->setCheckState(Qt::Checked);
    ok = SaveShot(dialog, out + QStringLiteral("dialog-nachtrag.png")) && ok;
  }
  {
    QWidget page;
    page.resize(700, 300);
    auto* band = new editor::TWKCustomBand(&page, nullptr, nullptr);
    band->setGeometry(20, 60, 640, 60);
    auto* field = new TWKRichEdit(band);
    field->setGeometry(60, 4, 420, 40);
    field->setPlainText(QStringLiteral("Kalksandstein 24 cm\nKS 12-1,8"));
    page.show();
    const QPoint corner = field->mapToGlobal(QPoint(0, 0));
    editor::TLongTextEditor dialog(band, field, band->mapToGlobal(QPoint(0, 0)).x() - 30,
                                   corner.y() - 36);
    QTextDocument text;
    text.setHtml(QStringLiteral(
        "<p>Kalksandstein-Mauerwerk <b>24 cm</b> aus KS 12-1,8 in Mörtelgruppe IIa</p>"
        "<p>herstellen, einschließlich Stoßfugenvermörtelung.</p>"));
    dialog.Edit()->setDocument(text.clone(dialog.Edit()));
    ok = SaveShot(dialog, out + QStringLiteral("dialog-langtext.png")) && ok;
  }
  SetMessageService(nullptr);
  return ok ? 0 : 1;
}
