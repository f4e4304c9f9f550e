// Draws the data maintenance window on a fresh data directory with a few materials, a stock
// location and a service with a parts list: the page "Material" prepared for a maintenance run
// with its fixed-price panel, the page "Leistung" with the fixed-price mode "Faktor auf EP" after
// a run, and the run's report in the hint window. Saves datenpflege-material.png,
// datenpflege-leistung.png and datenpflege-hinweis.png into the folder given as the first
// argument (for looking at them).
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

#include "EventWait.h"
#include "Hinweis.h"
#include "MessageService.h"
#include "OvcFields.h"
#include "Shots.h"
#include "TableIds.h"
#include "VAccess.h"
#include "maintenance/forms/Datenservice.h"
#include "search/tests/ShotDataDir.h"

namespace {

void Insert(TForm_Controll& controll, TableId table,
            const std::vector<std::pair<const char*, TFieldValue>>& fields) {
  TVAccess view;
  view.SetTableName(TControllTables::TableDef(table)->DdfTable);
  if (!controll.OpenTable(table, view)) return;
  view.Clear();
  for (const auto& [field, value] : fields) view.SetFieldValue(field, value);
  view.Insert();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString out = ShotFolder(argc, argv);
  TShotDataDir dir;
  using S = std::string;
  TForm_Controll& controll = dir.Controll();
  Insert(controll, kTableMaterial,
         {{"M_Konto", S("100200")},
          {"Bezeichn", S("NYM-J 3x1,5")},
          {"Key", S("NYM")},
          {"Einkauf", 0.62},
          {"Rabatt1", 30.0}});
  Insert(controll, kTableMaterial,
         {{"M_Konto", S("300100")},
          {"Bezeichn", S("Schalter")},
          {"Key", S("SCHALTER")},
          {"Einkauf", 4.10}});
  Insert(
      controll, kTableStockLocation,
      {{"Konto", S("L1")}, {"Key", S("HAUPT")}, {"Name", S("Hauptlager")}, {"ORT", S("Halle 1")}});
  Insert(controll, kTableService,
         {{"L_Konto", S("L100")},
          {"Key", S("STECKDOSE")},
          {"Bezeichn", S("Steckdose setzen")},
          {"Netto1", 10.0},
          {"Netto2", 20.0},
          {"Netto5", 5.0},
          {"Zeit1", 12.0}});
  Insert(controll, kTableServiceParts,
         {{"Kennung", S("S")},
          {"Pos_konto", S("L100")},
          {"Naechst", int64_t(1)},
          {"Konto", S("999999")},
          {"ST_Art", S("M")},
          {"Menge1", 1.0}});
  auto& messages = static_cast<RecordingMessageService&>(CurrentMessageService());

  bool ok = true;
  TDatenservice window(TDatenserviceServices{&controll, {}, {}});
  window.resize(1100, 760);
  window.show();
  window.Pflege();
  window.findChild<TOvcPictureField*>(QStringLiteral("M_EK"))->SetAsFloat(0);
  window.findChild<TOvcSimpleField*>(QStringLiteral("EK_Fakt"))->setText(QStringLiteral("%10"));
  window.findChild<QCheckBox*>(QStringLiteral("CBFestPreise"))->setChecked(true);
  window.findChild<TOvcPictureField*>(QStringLiteral("M_FF1"))->SetAsFloat(1.3);
  window.findChild<QCheckBox*>(QStringLiteral("CB_aenderLagerDaten"))->setChecked(true);
  auto* stock = window.findChild<QComboBox*>(QStringLiteral("CBLager"));
  stock->setCurrentIndex(0);
  emit stock->activated(0);
  ok &= SaveShot(window, out + QStringLiteral("datenpflege-material.png"));

  window.Abbruch();
  window.SetActivePage(TDatenservice::Page::Service);
  window.Pflege();
  window.findChild<QCheckBox*>(QStringLiteral("CBFP"))->setChecked(true);
  for (QRadioButton* b : window.findChildren<QRadioButton*>())
    if (b->text() == QStringLiteral("Faktor auf EP")) b->click();
  window.findChild<TOvcPictureField*>(QStringLiteral("LeiFEP2"))->SetAsFloat(1.1);
  bool ended = false;
  window.RunEnded = [&](TDatenservice::Page, const maintenance::TDataServiceResult&) {
    ended = true;
  };
  messages.QueueAnswer(MessageAnswer::Yes);
  window.Pflegestart();
  ServeEventsUntil([&] { return ended; }, 10000, 10);
  window.Info()->setWindowModality(Qt::NonModal);
  window.Info()->hide();
  ok &= SaveShot(window, out + QStringLiteral("datenpflege-leistung.png"));
  window.Info()->resize(520, 260);
  ok &= SaveShot(*window.Info(), out + QStringLiteral("datenpflege-hinweis.png"));
  return ok ? 0 : 1;
}
