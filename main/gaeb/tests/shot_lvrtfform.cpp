// Draws the bill-of-quantities window on a fresh data directory: a bill read from a p83 through
// the DA 2000 window, the project chosen (page "Exportieren"), the settings page, and the lv.rtf
// written by the export as our reader shows it. Saves lvrtf_export.png, lvrtf_settings.png and
// lvrtf_document.png into the folder given as the first argument.
#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>

#include "Controll.h"
#include "ControllKeys.h"
#include "MessageService.h"
#include "RegionalGuard.h"
#include "RtfReader.h"
#include "ShotRoot.h"
#include "Shots.h"
#include "VAccess.h"
#include "gaeb/forms/Gaeb2000Form.h"
#include "gaeb/forms/LvRtfForm.h"

// Two windows run one after the other on the same data directory: the first stores a project with
// its positions, the second exports it. The key in HeadData and the one ChooseProject returns must
// stay equal, or the export has no bill to work on.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLocale::setDefault(GermanLocale());
  const QString out = ShotFolder(argc, argv);
  ShotRoot shot;

  // The bill: two lots, a title, positions with long texts.
  TGaebFormServices gaeb;
  gaeb.Controll = &shot.Controll();
  gaeb.HeadData = [](QWidget*, TVAccess& fkt) {
    fkt.SetFieldValue("KEY", TControllKeys::LeftJustify("P-2026-083", 10).toStdString());
    fkt.SetFieldValue("ANREDE", std::string("Firma"));
    fkt.SetFieldValue("BEZEICHN", std::string("Bauhof Lindner GmbH"));
    fkt.SetFieldValue("STRASSE", std::string("Hafenstr. 4"));
    fkt.SetFieldValue("ORT", std::string("28195 Bremen"));
    fkt.SetFieldValue("DATUM", std::string("29.12.2026"));
    fkt.SetFieldValue("BETR1", std::string("Neubau Halle Nord"));
    fkt.SetFieldValue("BETR2", std::string("Elektroinstallation"));
    // The tax rate is passed as a double, unlike the text fields around it.
    fkt.SetFieldValue("MWST", 19.0);
    return true;
  };
  {
    // The block ends the reading window's life before the bill-of-quantities window is created, so
    // the two never hold their tables at the same time.
    TGaeb2000_Form reader(gaeb);
    if (!reader.InitTables()) return 1;
    reader.Button(QStringLiteral("TButtonImp83"))->click();
    // Here "ö" is the byte \x94, its place in the OEM code pages 437 and 850, not \xf6 as in
    // Windows-1252. Both positions carry a price, so the document has amounts to show: 12.5 x
    // 12.50 = 156.25 and 30 x 8.20 = 246.00, together 402.25 before tax.
    QByteArray p83(
        "#begin[GAEB]\r\n #begin[PrjInfo]\r\n  [Name]HALLE[end]\r\n  [Wae]EUR[end]\r\n"
        " #end[PrjInfo]\r\n #begin[Vergabe]\r\n  [DP]83[end]\r\n  #begin[LV]\r\n"
        "   #begin[LVInfo]\r\n    [KurzLang]1[end]\r\n    #begin[LVGlied]\r\n"
        "     [Typ]LVStufe[end]\r\n     [Laenge]2[end]\r\n    #end[LVGlied]\r\n"
        "    #begin[LVGlied]\r\n     [Typ]LVStufe[end]\r\n     [Laenge]2[end]\r\n"
        "    #end[LVGlied]\r\n    #begin[LVGlied]\r\n     [Typ]Position[end]\r\n"
        "     [Laenge]4[end]\r\n    #end[LVGlied]\r\n   #end[LVInfo]\r\n"
        "   #begin[LVBereich]\r\n    [OZ]01[end]\r\n    [Bez]Rohbau[end]\r\n"
        "    #begin[LVBereich]\r\n     [OZ]0102[end]\r\n     [BezTx]Erdarbeiten[end]\r\n"
        "     #begin[Position]\r\n      [OZ]01020010[end]\r\n      [ME]m3[end]\r\n"
        "      [Menge]12,500[end]\r\n      [EP]12,50[end]\r\n      #begin[Beschreibung]\r\n"
        "       [Kurztext]Aushub Baugrube[end]\r\n       [Langtext]Boden l\x94sen und laden, "
        "Klasse 3-5, seitlich lagern[end]\r\n      #end[Beschreibung]\r\n     #end[Position]\r\n"
        "     #begin[Position]\r\n      [OZ]01020020[end]\r\n      [ME]m[end]\r\n"
        "      [Menge]30[end]\r\n      [EP]8,20[end]\r\n      #begin[Beschreibung]\r\n"
        "       [Kurztext]Rohrgraben DN 150[end]\r\n      #end[Beschreibung]\r\n"
        "     #end[Position]\r\n    #end[LVBereich]\r\n   #end[LVBereich]\r\n  #end[LV]\r\n"
        " #end[Vergabe]\r\n#end[GAEB]12|30\r\n");
    // The answers have to wait in the queue before ReadFile starts, because it asks during the
    // run.
    for (int i = 0; i < 4; ++i) shot.Messages().QueueAnswer(MessageAnswer::Yes);
    reader.ReadFile(p83);
  }

  // Declared before the services and the form because OpenFile keeps a reference to it; locals are
  // destroyed in reverse order, so the viewer outlives both.
  QTextEdit viewer;
  TLvRtfFormServices services;
  services.Controll = &shot.Controll();
  services.ChooseProject = [](QWidget*) { return QStringLiteral("P-2026-083"); };
  // Replaces the file dialog by the proposed name in the data directory. The two strings are
  // joined as they are, so Root() has to end with a separator.
  services.SaveFile = [&shot](QWidget*, const QString&, const QString& proposed) {
    return shot.Root() + proposed;
  };
  // Called by the export with the path of the written file. Instead of starting a word processor
  // it loads the document into the viewer, which therefore has its content before it is first
  // shown.
  services.OpenFile = [&viewer](const QString& path) {
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) rtf::ReadRtf(*viewer.document(), f.readAll());
  };
  TLvRtf_Form form(services);
  if (!form.InitTables()) return 1;
  form.resize(420, 520);
  form.show();
  // The project comes first: the export button is disabled until one is chosen, and click() on a
  // disabled button does nothing.
  form.findChild<QPushButton*>(QStringLiteral("butProjekt"))->click();
  form.findChild<QPushButton*>(QStringLiteral("butExport"))->click();
  // click() returns only after its handler has run, so this picture shows the window after the
  // export, not during it.
  bool saved = SaveShot(form, out + QStringLiteral("lvrtf_export.png"));
  form.findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
  saved = SaveShot(form, out + QStringLiteral("lvrtf_settings.png")) && saved;
  viewer.resize(760, 700);
  viewer.show();
  saved = SaveShot(viewer, out + QStringLiteral("lvrtf_document.png")) && saved;
  QFile::copy(shot.Root() + QStringLiteral("lv.rtf"), out + QStringLiteral("lv.rtf"));
  return saved ? 0 : 1;
}
