// Draws the GAEB 90 window on a fresh data directory: an import prepared (page "Projektinfo"
// with the take-over parameters) and a D83 read (page "Positionen" with the tree and the last
// position). Saves gaeb_import.png and gaeb_positionen.png into the folder given as the first
// argument (for looking at them).
#include <QApplication>
#include <QLocale>
#include <QPushButton>

#include "Controll.h"
#include "ControllKeys.h"
#include "MessageService.h"
#include "RegionalGuard.h"
#include "ShotRoot.h"
#include "Shots.h"
#include "VAccess.h"
#include "core/Gaeb90Lines.h"
#include "gaeb/forms/GaebForm.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLocale::setDefault(GermanLocale());
  const QString out = ShotFolder(argc, argv);
  ShotRoot shot;

  TGaebFormServices services;
  services.Controll = &shot.Controll();
  services.HeadData = [](QWidget*, TVAccess& fkt) {
    fkt.SetFieldValue("KEY", TControllKeys::LeftJustify("P-2026-031", 10).toStdString());
    fkt.SetFieldValue("ANREDE", std::string("Stadtwerke Nord"));
    fkt.SetFieldValue("BEZEICHN", std::string("Neubau Halle Nord"));
    fkt.SetFieldValue("ORT", std::string("24103 Kiel"));
    return true;
  };
  TGaeb_Form form(services);
  if (!form.InitTables()) return 1;
  form.resize(760, 600);
  form.show();
  form.Button(QStringLiteral("TButtonImp83"))->click();
  bool saved = SaveShot(form, out + QStringLiteral("gaeb_import.png"));

  gaeb_test::Gaeb90Lines f;
  f.Header(QStringLiteral("83"), QStringLiteral("1122PPPPI"))
      .Text("01", QStringLiteral("Neubau Halle Nord"))
      .Text("03", QStringLiteral("Stadtwerke Nord"))
      .Add("11", {{3, QStringLiteral("01")}})
      .Text("12", QStringLiteral("Rohbau"))
      .Add("11", {{3, QStringLiteral("0102")}})
      .Text("12", QStringLiteral("Erdarbeiten"))
      .Position(QStringLiteral("01020010 "), QStringLiteral("00000012500"), QStringLiteral("m3"))
      .Price(QStringLiteral("01020010 "), QStringLiteral("0000001250"),
             QStringLiteral("000000015625"))
      .Text("25", QStringLiteral("Aushub Baugrube"))
      .Text("26", QStringLiteral("Boden lösen und laden, Klasse 3-5"))
      .Position(QStringLiteral("01020020 "), QStringLiteral("00000003000"), QStringLiteral("m"))
      .Text("25", QStringLiteral("Rohrgraben"))
      .Text("26", QStringLiteral("Graben für Rohre DN 150 ausheben"))
      .End();
  shot.Messages().QueueAnswer(MessageAnswer::Yes);
  form.ReadFile(f.Bytes());
  saved = SaveShot(form, out + QStringLiteral("gaeb_positionen.png")) && saved;
  return saved ? 0 : 1;
}
