// Draws the document search window on the test projects in its three searches: the key search
// with a project clicked and its information panel, the project fragment search on an index built
// for the picture with a search run, and the position fragment search with its hits and the
// first hit's lines; then the tree of the copy into a document with its options and a marked
// title, and the material list of a purchase order. Saves searchfkt_key.png,
// searchfkt_projfrag.png, searchfkt_posfrag.png, searchfkt_tree.png and searchfkt_dispo.png into
// the folder given as the first argument (for looking at it).
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTableView>
#include <QTreeView>

#include "BTR_ListBox.h"
#include "EventWait.h"
#include "RegionalGuard.h"
#include "Shots.h"
#include "search/core/CopyOptions.h"
#include "search/forms/FragSearch.h"
#include "search/forms/MaterialListPanel.h"
#include "search/forms/PositionTreePanel.h"
#include "search/forms/SearchFkt.h"
#include "search/tests/DocSearchFixture.h"

namespace {

// The test projects on a fresh data directory, outside a test run.
class Projects : public docsearch_test::DocSearchFixture {
 public:
  // Does by hand what a test runner would do: it calls SetUp first, because the directory and
  // tables must exist before a project is added. It has to run once before any window opens, as
  // large_ and order_ are not filled until then.
  void Make() {
    SetUp();
    AddProject(QStringLiteral("1000"), {{"KONTO", std::string("10002")},
                                        {"KUNDENKEY", std::string("ELEKTRO MEIER")},
                                        {"BEZEICHN", std::string("Elektro Meier GmbH")},
                                        {"STRASSE", std::string("Hauptstraße 12")},
                                        {"ORT", std::string("54321 Altdorf")},
                                        {"BAUSTELLE", std::string("Schule Altdorf")},
                                        {"ANGEBOTSNR", std::string("A-2026-14")}});
    // Keeps the record positions of the big project, as the tree picture selects it by ProjectPos
    // instead of searching for it.
    large_ = BuildLargeProject();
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
    // The returned record position is needed twice: to link the materials to this project and to
    // preselect it in the last picture.
    order_ = AddProject(QStringLiteral("1003"), {{"KONTO", std::string("10003")},
                                                 {"KUNDENKEY", std::string("SCHMIDT")},
                                                 {"BEZEICHN", std::string("Schmidt & Söhne")},
                                                 {"AUFEBENE", int64_t(1)}});
    // NYM315 is listed twice on purpose of the material list, 250 m at 0.62 and 80 m at 0.58, so
    // the picture includes one article with two prices.
    const struct {
      const char* article;
      const char* bez1;
      const char* unit;
      double menge;
      double price;
    } materials[] = {
        {"NYM315", "Mantelleitung NYM-J 3x1,5", "m", 250, 0.62},
        {"NYM325", "Mantelleitung NYM-J 3x2,5", "m", 120, 0.98},
        {"UP-DOSE", "Unterputzdose 60 mm", "Stk", 48, 0.35},
        {"SCHUKO", "Schutzkontakt-Steckdose reinweiß", "Stk", 36, 3.90},
        {"NYM315", "Mantelleitung NYM-J 3x1,5", "m", 80, 0.58},
    };
    // Collects the record positions in list order. Link can only run after the loop, when all five
    // records exist, and the order of this vector is the order of the positions in the project.
    std::vector<uint32_t> chain;
    int n = 0;
    // The counter is raised before use, so the positions are numbered 1 to 5, all in lot 1 and
    // title 1. PREIS1 is set 30 percent above the purchase price, for example 0.806 for 0.62.
    for (const auto& m : materials)
      chain.push_back(AddRecord(QStringLiteral("1003"), 'P', QStringLiteral("1"),
                                QStringLiteral("1"), QString::number(++n),
                                {{"KENNUNG", std::string("M")},
                                 {"POS_KONTO", std::string(m.article)},
                                 {"POSBEZ1", std::string(m.bez1)},
                                 {"EM", std::string(m.unit)},
                                 {"MENGE01", m.menge},
                                 {"NETTO21", m.price},
                                 {"PREIS1", m.price * 1.3}}));
    Link(order_, chain);
    // The options are stored in the settings file before the first window is built, so the tree
    // picture does not depend on built-in defaults.
    SaveCopyOptions(Root() + QStringLiteral("_Werkora.ini"), {true, false, 1, false});
  }
  docsearch_test::TLargeProject large_;
  uint32_t order_ = 0;
  // Makes the fixture's own controll reachable for main, which is not a member of the class.
  TForm_Controll& Controll() { return controll_; }
  // The test framework's base class declares this as pure virtual. The empty body is what allows
  // an object of this class to be created outside a test run.
  void TestBody() override {}
};

// Sends only the key press, without a release, straight to the widget; it has been handled when
// the function returns.
void Key(QWidget* widget, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLocale::setDefault(GermanLocale());
  const QString out = ShotFolder(argc, argv);
  // Lives outside the blocks below, so the data directory and controll outlast every window that
  // uses them.
  Projects projects;
  projects.Make();
  // Each picture is combined with &=, which does not short-circuit: after a failed save the later
  // pictures are still drawn, and only the exit code tells of the failure.
  bool saved = true;

  {
    TSearchFkt w(projects.Controll());
    w.resize(900, 520);
    w.show();
    w.FKTListe()->SetFocus();
    // End moves to the last row of the list, so the project shown in the information panel changes
    // if a later project is added.
    Key(w.FKTListe()->ListBox(), Qt::Key_End);
    saved &= SaveShot(w, out + QStringLiteral("searchfkt_key.png"));
  }
  {
    TSearchFkt w(projects.Controll());
    w.resize(900, 520);
    w.show();
    w.ShowProjectFragments();
    // The new data directory has no index yet, so it is built through the button. The button being
    // enabled again is taken as the sign that the build is over.
    w.FragUpdateButton()->click();
    ServeEventsUntil([&] { return w.FragUpdateButton()->isEnabled(); }, 20000, 20);
    // Called a second time so that the index just built is loaded. The query must wait for Loaded,
    // otherwise it would run against an index that is not there yet.
    w.ShowProjectFragments();
    ServeEventsUntil([&] { return w.FragModule()->Loaded(); }, 20000, 20);
    w.GrossKleinBox()->setChecked(true);
    // The query is in lower case while the town of project 1002 is stored as "Neustadt", so the
    // box for the case setting is ticked before the search starts.
    w.FragSuch()->setText(QStringLiteral("neustadt"));
    Key(w.FragSuch(), Qt::Key_Return);
    // The hits arrive through the event loop after the key has been handled, so the wait is for
    // the first row.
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
    // The search is started by a direct call here, not by the Return key, and the wait is for its
    // end and not for a first hit, so the picture has the complete list.
    w.SearchPositions();
    ServeEventsUntil([&] { return !w.PositionSearchRunning(); }, 20000, 20);
    saved &= SaveShot(w, out + QStringLiteral("searchfkt_posfrag.png"));
  }
  {
    TSearchFkt w(projects.Controll());
    // Set before show, so that the window comes up in copy mode with the tree.
    w.Kopiermodus = true;
    w.resize(900, 620);
    w.show();
    w.SelectProject(projects.large_.ProjectPos);
    // The model must not be indexed before the tree has finished loading, as the rows addressed
    // below would not exist yet.
    ServeEventsUntil([&] { return !w.Tree()->Busy(); }, 20000, 20);
    QTreeView& view = *w.Tree()->View();
    TPositionTreeModel& model = w.Tree()->Model();
    // The inner index is the project node at the top, the outer one its first lot. Row 1 below
    // that lot is its second child, which is the title to be marked.
    const QModelIndex lot = model.index(0, 0, model.index(0, 0));
    view.expand(lot);
    const QModelIndex title = model.index(1, 0, lot);
    view.expand(title);
    // MarkCurrent takes no argument and works on the view's current index, so this has to come
    // first.
    view.setCurrentIndex(title);
    w.Tree()->MarkCurrent();
    saved &= SaveShot(w, out + QStringLiteral("searchfkt_tree.png"));
  }
  {
    TSearchFkt w(projects.Controll());
    // All three modes, the kind and the preselected project are set before show. The window
    // therefore opens on the order by itself, without the SelectProject call of the tree picture.
    w.Kopiermodus = w.DispoModus = w.FuerBestellung = true;
    w.Modus = 'P';
    w.VorwahlPos = projects.order_;
    w.resize(900, 520);
    w.show();
    ServeEventsUntil([&] { return !w.Tree()->Busy(); }, 20000, 20);
    QTableView* grid = w.MaterialList()->GridDispo;
    // selectRow starts a new selection and the select call adds row 2 to it, so rows 0 and 2 are
    // both marked.
    grid->selectRow(0);
    grid->selectionModel()->select(grid->model()->index(2, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    saved &= SaveShot(w, out + QStringLiteral("searchfkt_dispo.png"));
  }
  return saved ? 0 : 1;
}
