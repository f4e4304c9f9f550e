// Draws the document search window on the test projects in its three searches: the key search
// with a project clicked and its information panel, the project fragment search on an index built
// for the picture with a search run, and the position fragment search with its hits and the
// first hit's lines. Saves searchfkt_key.png, searchfkt_projfrag.png and searchfkt_posfrag.png
// into the folder given as the first argument (for looking at it).
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

#include "BTR_ListBox.h"
#include "DocSearchFixture.h"
#include "EventWait.h"
#include "RegionalGuard.h"
#include "Shots.h"
#include "search/forms/FragSearch.h"
#include "search/forms/SearchFkt.h"

namespace {

// The test projects on a fresh data directory, outside a test run.
class Projects : public docsearch_test::DocSearchFixture {
 public:
  void Make() {
    SetUp();
    AddProject(QStringLiteral("1000"), {{"KONTO", std::string("10002")},
                                        {"KUNDENKEY", std::string("ELEKTRO MEIER")},
                                        {"BEZEICHN", std::string("Elektro Meier GmbH")},
                                        {"STRASSE", std::string("Hauptstraße 12")},
                                        {"ORT", std::string("54321 Altdorf")},
                                        {"BAUSTELLE", std::string("Schule Altdorf")},
                                        {"ANGEBOTSNR", std::string("A-2026-14")}});
    BuildLargeProject();
    AddProject(QStringLiteral("1002"), {{"KONTO", std::string("10001")},
                                        {"KUNDENKEY", std::string("BAUER")},
                                        {"BEZEICHN", std::string("Karl Bauer")},
                                        {"STRASSE", std::string("Lindenweg 4")},
                                        {"ORT", std::string("12345 Neustadt")},
                                        {"BAUSTELLE", std::string("Wohnhaus Bauer")},
                                        {"AUFTRAGSNR", std::string("B-77")},
                                        {"RECHNNR", std::string("R-501")},
                                        {"RechDate", 46000.0},
                                        {"TRECHNR", int64_t(3)},
                                        {"BETR1", std::string("Elektroinstallation")}});
  }
  TForm_Controll& Controll() { return controll_; }
  void TestBody() override {}
};

void Key(QWidget* widget, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLocale::setDefault(GermanLocale());
  const QString out = ShotFolder(argc, argv);
  Projects projects;
  projects.Make();
  bool saved = true;

  {
    TSearchFkt w(projects.Controll());
    w.resize(900, 520);
    w.show();
    w.FKTListe()->SetFocus();
    Key(w.FKTListe()->ListBox(), Qt::Key_End);
    saved &= SaveShot(w, out + QStringLiteral("searchfkt_key.png"));
  }
  {
    TSearchFkt w(projects.Controll());
    w.resize(900, 520);
    w.show();
    w.ShowProjectFragments();
    w.FragUpdateButton()->click();
    ServeEventsUntil([&] { return w.FragUpdateButton()->isEnabled(); }, 20000, 20);
    w.ShowProjectFragments();
    ServeEventsUntil([&] { return w.FragModule()->Loaded(); }, 20000, 20);
    w.GrossKleinBox()->setChecked(true);
    w.FragSuch()->setText(QStringLiteral("neustadt"));
    Key(w.FragSuch(), Qt::Key_Return);
    ServeEventsUntil([&] { return w.ListBoxFrag()->model()->rowCount() > 0; }, 20000, 20);
    saved &= SaveShot(w, out + QStringLiteral("searchfkt_projfrag.png"));
  }
  {
    TSearchFkt w(projects.Controll());
    w.resize(900, 520);
    w.show();
    w.ShowPositionFragments();
    w.GrossKleinBox()->setChecked(true);
    w.FragSuch()->setText(QStringLiteral("leitung [titel 3]"));
    w.SearchPositions();
    ServeEventsUntil([&] { return !w.PositionSearchRunning(); }, 20000, 20);
    saved &= SaveShot(w, out + QStringLiteral("searchfkt_posfrag.png"));
  }
  return saved ? 0 : 1;
}
