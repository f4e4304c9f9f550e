// Draws the GAEB DA 2000 window on a fresh data directory: an import prepared (page "Projektinfo"
// with the take-over parameters), a p83 read (page "Positionen" with the tree) and the project's
// export 84 prepared (the hand-over parameters). Saves gaeb2000_import.png,
// gaeb2000_positionen.png and gaeb2000_export84.png into the folder given as the first argument.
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
#include "gaeb/forms/Gaeb2000Form.h"

// The same window serves all three pictures, so the steps build on each other: the import button
// prepares the run, ReadFile fills the positions, and the export starts from that state. The
// result is 1 when the tables cannot be set up or a picture is not saved, otherwise 0.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLocale::setDefault(GermanLocale());
  const QString out = ShotFolder(argc, argv);
  ShotRoot shot;

  TGaebFormServices services;
  services.Controll = &shot.Controll();
  // Stands in for the head data dialog: it fills the record directly, and true reports it as
  // confirmed. The key is the text ChooseProject returns below, so import and export name the same
  // project.
  services.HeadData = [](QWidget*, TVAccess& fkt) {
    fkt.SetFieldValue("KEY", TControllKeys::LeftJustify("P-2026-083", 10).toStdString());
    fkt.SetFieldValue("BEZEICHN", std::string("Neubau Halle Nord"));
    return true;
  };
  services.ChooseProject = [](QWidget*) { return QStringLiteral("P-2026-083"); };
  TGaeb2000_Form form(services);
  if (!form.InitTables()) return 1;
  form.resize(760, 600);
  form.show();
  form.Button(QStringLiteral("TButtonImp83"))->click();
  bool saved = SaveShot(form, out + QStringLiteral("gaeb2000_import.png"));

  // The numbers nest by the lengths given in LVInfo: 2 digits for 01, 2 more for 0102, 4 more for
  // 01020010. The byte \xf6 is "ö" in Windows-1252. Square brackets delimit the tags, so those in
  // the second short text are written as &#91; and &#93;.
  QByteArray p83(
      "#begin[GAEB]\r\n #begin[PrjInfo]\r\n  [Name]HALLE[end]\r\n  [Bez]Neubau Halle "
      "Nord[end]\r\n  [Wae]EUR[end]\r\n #end[PrjInfo]\r\n #begin[Vergabe]\r\n  [DP]83[end]\r\n"
      "  #begin[LV]\r\n   #begin[LVInfo]\r\n    [KurzLang]1[end]\r\n"
      "    #begin[LVGlied]\r\n     [Typ]LVStufe[end]\r\n     [Laenge]2[end]\r\n"
      "    #end[LVGlied]\r\n    #begin[LVGlied]\r\n     [Typ]LVStufe[end]\r\n"
      "     [Laenge]2[end]\r\n    #end[LVGlied]\r\n    #begin[LVGlied]\r\n"
      "     [Typ]Position[end]\r\n     [Laenge]4[end]\r\n    #end[LVGlied]\r\n"
      "   #end[LVInfo]\r\n   #begin[LVBereich]\r\n    [OZ]01[end]\r\n    [Bez]Rohbau[end]\r\n"
      "    #begin[LVBereich]\r\n     [OZ]0102[end]\r\n     [BezTx]Erdarbeiten[end]\r\n"
      "     #begin[Position]\r\n      [OZ]01020010[end]\r\n      [ME]m3[end]\r\n"
      "      [Menge]12,500[end]\r\n      [EP]12,50[end]\r\n      #begin[Beschreibung]\r\n"
      "       [Kurztext]Aushub Baugrube[end]\r\n       [Langtext]Boden l\xf6sen und laden, "
      "Klasse 3-5[end]\r\n      #end[Beschreibung]\r\n     #end[Position]\r\n"
      "     #begin[Position]\r\n      [OZ]01020020[end]\r\n      [ME]m[end]\r\n"
      "      [Menge]30[end]\r\n      #begin[Beschreibung]\r\n"
      "       [Kurztext]Rohrgraben &#91;DN 150&#93;[end]\r\n      #end[Beschreibung]\r\n"
      "     #end[Position]\r\n    #end[LVBereich]\r\n   #end[LVBereich]\r\n  #end[LV]\r\n"
      " #end[Vergabe]\r\n#end[GAEB]12|30\r\n");
  // Queued before ReadFile, since its questions come up while it runs and nobody is there to
  // answer.
  for (int i = 0; i < 4; ++i) shot.Messages().QueueAnswer(MessageAnswer::Yes);
  form.ReadFile(p83);
  // SaveShot stands left of && so that this picture is drawn even when an earlier one failed;
  // saved still keeps the earlier failure.
  saved = SaveShot(form, out + QStringLiteral("gaeb2000_positionen.png")) && saved;
  form.Button(QStringLiteral("TButtonExp84"))->click();
  saved = SaveShot(form, out + QStringLiteral("gaeb2000_export84.png")) && saved;
  return saved ? 0 : 1;
}
