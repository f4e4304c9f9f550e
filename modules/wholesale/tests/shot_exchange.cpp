// Pictures of the exchange window to look at: the box page of a group with files in both boxes,
// the head data, both position pages of an offer, the send and end pages, the group choice and
// creation dialogs and the legend. Arguments: the folder for the pictures; optional, a data
// directory whose "UGL1/" receives the same groups and box files, for a run of the main program.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QLocale>
#include <QTemporaryDir>
#include <QToolBox>
#include <QTreeWidget>

#include "Shots.h"
#include "wholesale/core/UGLSettings.h"
#include "wholesale/forms/GroupDialogs.h"
#include "wholesale/forms/UGLMainGUI.h"

using namespace wholesale;

namespace {

void Copy(const QString& golden, const QString& to, const QByteArray& from = {},
          const QByteArray& into = {}) {
  QFile in(QStringLiteral(GOLDEN_DIR "/") + golden);
  if (!in.open(QIODevice::ReadOnly)) return;
  QByteArray bytes = in.readAll();
  if (!from.isEmpty()) bytes.replace(from, into);
  QFile out(to);
  if (out.open(QIODevice::WriteOnly)) out.write(bytes);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  const QString folder = ShotFolder(argc, argv);
  bool ok = true;

  QTemporaryDir dir;
  const QString ugl = (argc > 2 ? QString::fromLocal8Bit(argv[2]) : dir.path()) + "/UGL1/";
  QDir().mkpath(ugl + "70001");
  {
    Tsaver s(ugl + "UGL_set2.dat", "KLAWUDE", false);
    s.PutSectionValue("Elektro Nord", "LieferantNr", true, "70001");
    s.PutSectionValue("Elektro Nord", "LieferantName1", true, "Firma");
    s.PutSectionValue("Elektro Nord", "LieferantName2", true, "Elektro Nord GmbH");
    s.PutSectionValue("Elektro Nord", "LieferantName3", true, "Großhandel");
    s.PutSectionValue("Elektro Nord", "KundenNr", true, "4711");
    s.PutSectionValue("Elektro Nord", "LiefNr", true, "900100");
    s.PutSectionValue("Elektro Nord", "FTP_aktiv", true, "1");
    s.PutSectionValue("Sanitär Süd", "LieferantNr", true, "70002");
    s.PutSectionValue("Sanitär Süd", "KundenNr", true, "815");
    s.PutSectionValue("Sanitär Süd", "LiefNr", true, "3300");
    s.Save();
  }
  const QString box = ugl + "70001/";
  Copy("order.ugl", box + "A0071214.001");
  Copy("dimensions.ugl", box + "A0071214.002");
  Copy("order.ugl", box + "B0071215.001", "KOP4711      900100    BE", "KOP4711      900100    AB");
  Copy("order.ugl", box + "B0071216.001", "KOP4711      900100    BE", "KOP4711      900100    PA");
  Copy("invoice.ugl", box + "B0071217.001");

  TUGLWindowServices services;
  services.Run.UGLFolder = ugl;
  services.Run.PassPhrase = "KLAWUDE";
  services.Run.ShowTransfer = [](const TFtpJob&) { return TFtpOutcome{}; };
  services.Run.ChooseGroup = [](int) {
    return std::optional<TGrpData>(TGrpData{"Elektro Nord", "70001"});
  };
  services.EditFtpSettings = [](QWidget*, const QString&) {};
  TForm_UGL_MainGUI window(nullptr, services);
  TUGLExchange& run = window.Run();
  run.ProcessNextOrder();
  run.InBoxActive = false;
  window.Bar_EinAusgang->setCurrentIndex(1);
  window.InBoxList->clearSelection();
  window.OutBoxList->clearSelection();
  window.OutBoxList->setCurrentItem(window.OutBoxList->topLevelItem(0));
  ok &= SaveShot(window, folder + "exchange_boxes.png");

  // An offer from the in box: head data, then its positions with an alternative and a deleted one.
  window.Bar_EinAusgang->setCurrentIndex(0);
  for (int i = 0; i < run.Boxes.InBox.Count(); ++i)
    if (run.Boxes.InBox.Items(i)->Art == "Preisangebot")
      window.InBoxList->setCurrentItem(window.InBoxList->topLevelItem(i));
  run.InBoxActive = true;
  run.OpenSelectedFile();
  run.ViewOnly = true;
  window.ShowHeadData(false);
  ok &= SaveShot(window, folder + "exchange_head.png");
  TPOS extra = *run.CurrentDocument.Positionen.Items(0);
  extra.POA.PosNr = "";
  extra.POA.ArtikelNr = "ALT-15";
  extra.POA.Text1 = "Kupferrohr 15 mm, hart";
  extra.POA.PosStatus = "A";
  run.CurrentDocument.Positionen.Add(extra);
  extra.POA.ArtikelNr = "NICHT LIEFERBAR";
  extra.POA.Text1 = "Fitting 15 mm";
  extra.POA.PosStatus = "";
  run.CurrentDocument.Positionen.Add(extra);
  window.ShowTotal("Gesamtpreis: " + run.CurrentDocument.Positionen.TotalText());
  window.ShowPositionDetails();
  window.ListView_PosDetails->setCurrentItem(window.ListView_PosDetails->topLevelItem(0));
  ok &= SaveShot(window, folder + "exchange_details.png");

  run.ViewOnly = false;
  window.ShowPositionTexts();
  window.ListView_PosText->setCurrentItem(window.ListView_PosText->topLevelItem(0));
  ok &= SaveShot(window, folder + "exchange_texts.png");
  window.ShowSendPage(false, false, true);
  ok &= SaveShot(window, folder + "exchange_send.png");
  window.ShowEndPage();
  ok &= SaveShot(window, folder + "exchange_end.png");

  TGroupStore store(ugl, "KLAWUDE", {});
  TGrpWahl choice(nullptr, store);
  choice.FillGroups(0);
  ok &= SaveShot(choice, folder + "exchange_group_choice.png");
  QTemporaryDir empty;
  TGroupStore none(empty.path(), "KLAWUDE", {});
  TGrpWahl noGroups(nullptr, none);
  noGroups.FillGroups(0);
  ok &= SaveShot(noGroups, folder + "exchange_group_none.png");
  TCreGrp create(nullptr, store);
  T_KRE_Data k;
  k.LiefNr = "70003";
  k.Name2 = "  Haustechnik West ";
  k.KundenNr = "0";
  create.Fill(k);
  ok &= SaveShot(create, folder + "exchange_group_create.png");
  TForm_Legende_GUI legend;
  ok &= SaveShot(legend, folder + "exchange_legend.png");
  return ok ? 0 : 1;
}
