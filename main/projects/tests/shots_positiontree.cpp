// Draws the project position tree pane with the side bar and the information panel on a sample
// project (a pre-text, two lots with titles, positions of every state, a subtotal, a picture,
// tendered and awarded positions), and the busy panel below it.
#include <QApplication>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QVBoxLayout>

#include "Shots.h"
#include "WindowFrame.h"
#include "projects/core/ProjectPositionTree.h"
#include "projects/forms/PositionTreePane.h"
#include "projects/tests/ShotParts.h"

namespace {

using namespace projects;

// Turns a fixed table of fourteen rows into a position tree, shows it in a pane beside the side
// bar, and stages a hover and a half-done job before saving one picture. SampleTree supplies the
// data; PositionTreeShots builds the widgets, shows the window first and then sets the tree.
// Events are processed before row geometry is read, because the simulated hover depends on the
// finished layout. The result is 0, or 3 if the picture could not be saved. No database is
// involved.
ProjectPositionTree SampleTree() {
  struct R {
    char kz;
    const char* nr;
    const char* text;
    int statDr;
    double quantity;
    int tendered;
  };
  const R rows[] = {
      {'V', "", "", 0, 0, 0},
      {'L', "01", "Rohbau", 0, 0, 0},
      {'T', "01.01", "Erdarbeiten", 0, 0, 0},
      {'P', "01.01.0010", "Baugrube ausheben", 0, 420, 1},
      {'P', "01.01.0020", "Boden abfahren", 3, 380, 1},
      {'X', "", "", 0, 0, 1},
      {'P', "01.01.0030", "Verbau", 7, 1, 0},
      {'T', "01.02", "Mauerarbeiten", 0, 0, 0},
      {'P', "01.02.0010", "Kalksandstein 17,5 cm", 0, 265.5, 0},
      {'P', "01.02.0020", "Baustelleneinrichtung", 5, 1, 0},
      {'B', "", "", 0, 0, 0},
      {'L', "02", "Ausbau", 0, 0, 0},
      {'P', "02.0010", "Estrich", 0, 180, 0},
      {'A', "", "", 0, 0, 0},
  };
  ProjectPositionTree tree;
  // Add is given just the row kind, so the id and parent it returns depend on the rows added
  // before. The table therefore has to be walked in tree order.
  editor::TreeParents numbering(true);
  for (const R& r : rows) {
    const editor::TreeParents::Numbers numbers = numbering.Add(r.kz);
    ProjectTreeRow row;
    row.id = numbers.id;
    row.parent = numbers.parent;
    // Gives the rows distinct values derived from their ids: id 3 becomes 4494.
    row.selbst = uint32_t(row.id * 1498);
    row.kz = QChar::fromLatin1(r.kz);
    row.kommNr = QStringLiteral("4711      ");
    const QString nr = QString::fromUtf8(r.nr);
    // A row also carries the numbers of the groups above it. Position "01.02.0010" yields lot
    // "01", title "01.02" and itself as position number; title "01.02" yields lot "01". Rows with
    // an empty number get empty strings here.
    if (r.kz == 'L') {
      row.losNr = nr, row.groupText1 = QString::fromUtf8(r.text);
    } else if (r.kz == 'T') {
      row.losNr = nr.left(2), row.titelNr = nr, row.groupText1 = QString::fromUtf8(r.text);
    } else {
      row.losNr = nr.left(2), row.titelNr = nr.left(5), row.posNr = nr;
      row.posBez1 = QString::fromUtf8(r.text);
    }
    row.statDr = r.statDr;
    row.quantity = r.quantity;
    row.quantityText = QString::number(r.quantity);
    row.em = QStringLiteral("m3");
    row.unitPrice = 12.4;
    // Quantity 420 gives 5208; rows with quantity 0, such as lots and titles, get 0.
    row.total = r.quantity * 12.4;
    row.ausgeschrieben = r.tendered;
    row.ausNrId = row.id == 9 ? 3 : 0;
    tree.rows.push_back(row);
  }
  return tree;
}

int PositionTreeShots(const QString& out) {
  // The window is on the stack and owns the widgets created with new below, so they are deleted
  // with it.
  QWidget window;
  window.resize(900, 560);
  auto* layout = new QVBoxLayout(&window);
  auto* middle = new QHBoxLayout;
  auto* bar = new ModeSideBar(&window);
  // AddGroup returns the handle that AddItem needs to place an entry, so both groups come first.
  const int tender = bar->AddGroup(QStringLiteral("Ausschreibung"));
  const int service = bar->AddGroup(QStringLiteral("Service"));
  for (const auto& [id, caption] :
       std::initializer_list<std::pair<int, const char*>>{{0, "Neue Ausschreibung"},
                                                          {1, "Ausschreibung öffnen"},
                                                          {2, "Bearbeiten"},
                                                          {3, "Drucken"}})
    bar->AddItem(tender, id, QString::fromUtf8(caption), QString());
  bar->AddItem(service, 8, QStringLiteral("Löschen"), QString());
  // Addresses the entry by the id passed to AddItem, here "Drucken", to show a disabled entry as
  // well.
  bar->SetItemEnabled(3, false);
  bar->setFixedWidth(160);
  middle->addWidget(bar);
  auto* pane = new PositionTreePane(PositionTreeOptions::Tender(), {{}, [] { return 40; }}, &window,
                                    &window);
  pane->setFixedWidth(420);
  pane->SetBandCaption(QStringLiteral("Projekt: 4711"));
  middle->addWidget(pane);
  middle->addStretch();
  layout->addLayout(middle);
  auto* busy = new BusyPanel(&window);
  layout->addWidget(busy);
  window.show();
  pane->SetTree(SampleTree());
  pane->View()->resizeColumnToContents(0);
  // Handling one event can post others, such as layout and paint requests. Several rounds let them
  // settle before visualRect is asked for a position.
  for (int i = 0; i < 20; ++i) QApplication::processEvents();
  PositionTreeView& view = *pane->View();
  const QRect row = view.visualRect(pane->Model()->IndexOfId(5));
  // The signal is emitted by hand as no mouse is over the row. visualRect answers in viewport
  // coordinates, hence the mapping of the row's centre to the window.
  emit view.hovered(pane->Model()->IndexOfId(5), view.viewport()->mapTo(&window, row.center()));
  busy->ShowStatusText(QStringLiteral("Bitte warten, die Ausschreibung wird geöffnet..."));
  busy->ShowBusy(true);
  busy->Progress()->setMaximum(10);
  // With the maximum at 10 the bar stands at 60 percent.
  busy->Progress()->setValue(6);
  // The result is kept so that the busy state is ended whether or not saving worked.
  const bool saved = SaveShot(window, out + QStringLiteral("positiontree.png"));
  busy->ShowBusy(false);
  return saved ? 0 : 3;
}

const shots::RegisterShots reg("positiontree", PositionTreeShots);

}  // namespace
