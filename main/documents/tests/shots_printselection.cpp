// Draws the seven print selection windows with a few projects listed and one clicked, into the
// folder given as the first argument (printselection-<window>.png, for looking at them).
#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BTR_ListBox.h"
#include "Controll.h"
#include "ControllKeys.h"
#include "CurrentMessages.h"
#include "DataDirFiles.h"
#include "DataDirFixture.h"
#include "MessageService.h"
#include "Shots.h"
#include "VAccess.h"
#include "documents/forms/PrintModules.h"
#include "documents/forms/PrintSelection.h"

namespace {

// Fills a throwaway data directory with four projects, then opens each print selection window over
// it in turn, clicks a row and saves a picture. The projects are written through the engine before
// a window is made, so that its list has rows to show. One TForm_Controll serves the writing and
// all the windows, which get it through the shared services struct. The exit code is 0 only if
// every picture was saved.
struct Project {
  const char* number;
  const char* name;
  const char* offer;
  const char* order;
  const char* invoice;
  int partial;  // TRechNr
  const char* site;
  const char* subject;
};

// Needs the data path and the dictionary in place, as it opens the project table. The projects
// differ in how far they have come: 2026-101 has only an offer number, 2026-102 an order number
// too, the last two also an invoice number.
void WriteProjects(TForm_Controll& controll) {
  TVAccess fkt("SHOT17");
  fkt.SetTableName("FKT_Table");
  controll.OpenTable(kTableProject, fkt);
  const Project projects[] = {
      {"2026-101", "Elektro Huber GmbH", "A-26-0101", "", "", 1, "Neubau Lindenweg 4",
       "Elektroinstallation Neubau"},
      {"2026-102", "Stadtwerke Ulm", "A-26-0102", "AU-26-0040", "", 3, "Umspannwerk Nord",
       "Beleuchtung Halle 2"},
      {"2026-103", "Bäckerei Maier", "A-26-0103", "AU-26-0041", "R-26-0042", 1, "Marktplatz 7",
       "Ladeneinrichtung"},
      {"2026-104", "Autohaus Brenner", "A-26-0104", "AU-26-0043", "R-26-0050", 2,
       "Industriestraße 12", "Werkstattbeleuchtung und Unterverteilung"},
  };
  for (const Project& p : projects) {
    fkt.Clear();
    // Brings the key to the fixed width of 10; "2026-101" has 8 characters.
    fkt.SetFieldValue("KEY",
                      TControllKeys::LeftJustify(QString::fromUtf8(p.number), 10).toStdString());
    fkt.SetFieldValue("KENNZ", std::string("A"));
    fkt.SetFieldValue("KONTO", std::string("10001"));
    // Upper-cased as a QString, since the name is UTF-8: "Bäckerei Maier" has to become "BÄCKEREI
    // MAIER", which a bytewise conversion would miss.
    fkt.SetFieldValue("KUNDENKEY", QString::fromUtf8(p.name).toUpper().toStdString());
    fkt.SetFieldValue("DATUM", std::string("12.01.2026"));
    fkt.SetFieldValue("BEZEICHN", std::string(p.name));
    fkt.SetFieldValue("STRASSE", std::string("Hauptstraße 1"));
    fkt.SetFieldValue("ORT", std::string("89073 Ulm"));
    fkt.SetFieldValue("ANGEBOTSNR", std::string(p.offer));
    fkt.SetFieldValue("AUFTRAGSNR", std::string(p.order));
    fkt.SetFieldValue("RECHNNR", std::string(p.invoice));
    // A missing invoice is an empty string, not a null pointer, so its first character decides:
    // 2026-101 gets 0.0, 2026-103 gets 46035.0.
    fkt.SetFieldValue("RechDate", *p.invoice ? 46035.0 : 0.0);
    fkt.SetFieldValue("TRECHNR", int64_t(p.partial));
    fkt.SetFieldValue("BAUSTELLE", std::string(p.site));
    fkt.SetFieldValue("BETR1", std::string(p.subject));
    fkt.Insert();
  }
}

// Clicks the second row of the list.
void ClickSecond(TBTR_ListBox& list) {
  // With fewer than two rows there is nothing to click, and the window is pictured as it stands.
  if (list.Rows().size() < 2) return;
  QWidget* viewport = list.ListBox()->viewport();
  // visualRect answers in viewport coordinates, which is why the events below go to the viewport
  // and not to the list itself.
  const QPointF at = list.ListBox()->visualRect(list.ListBox()->model()->index(1, 0)).center();
  const QPointF global = viewport->mapToGlobal(at);
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    // The last button argument is the state after the event: left held on the press, none on the
    // release.
    QMouseEvent event(type, at, global, Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, {});
    QApplication::sendEvent(viewport, &event);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString out = ShotFolder(argc, argv);
  // Declared before the controller, so the directory is removed only after the controller is gone.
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
  environment.UserSettingsDir = rootDir;
  controll.SetEnvironment(environment);
  WriteProjects(controll);

  print::TPrintSelectionServices services;
  services.Controll = &controll;
  using Make = std::function<print::TPrintSelection*()>;
  // Factories instead of finished windows: each window exists only during its own turn of the
  // loop.
  const std::pair<const char*, Make> windows[] = {
      {"angebotdruck", [&] { return new print::TAngebotdruck(services); }},
      {"auftragdruck", [&] { return new print::TAuftragdruck(services); }},
      {"lieferscheindruck", [&] { return new print::TLieferscheindruck(services); }},
      {"rechnungsdruck", [&] { return new print::TRechnungsdruck(services); }},
      {"teilredruck",
       [&] { return new print::TTeilRedruck(services, print::PartialReleaseArea(controll)); }},
      {"aufmassdruck", [&] { return new print::TAufmassdruck(services); }},
      {"direktredruck", [&] { return new print::TDirektReDruck(services); }},
  };
  bool ok = true;
  for (const auto& [name, make] : windows) {
    std::unique_ptr<print::TPrintSelection> w(make());
    // The unique_ptr owns the window; deletion on close would free it a second time.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->resize(w->minimumWidth() + 100, std::max(w->minimumHeight() + 60, 400));
    w->show();
    w->activateWindow();
    // Showing and laying out need the event loop; the click below relies on the rows' final
    // places.
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    ClickSecond(w->AufListe() ? *w->AufListe() : *w->FKTListe());
    // SaveShot stands before ok, so a failed picture does not keep the later ones from being
    // taken.
    ok = SaveShot(*w, out + QStringLiteral("printselection-%1.png").arg(QLatin1String(name))) && ok;
  }
  return ok ? 0 : 1;
}
