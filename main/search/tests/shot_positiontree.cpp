// Draws the project tree panel with the copy options beside it: a project of two lots with
// titles, positions, a subtotal, a text and a supplement, the first title marked in copy mode and
// its second position's parts list in the box. Saves positiontree.png into the folder given as
// the first argument (for looking at it).
#include <QApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QTreeView>

#include "Controll.h"
#include "CurrentMessages.h"
#include "MessageService.h"
#include "RegionalGuard.h"
#include "Shots.h"
#include "search/core/PositionTree.h"
#include "search/core/PositionTreeBuild.h"
#include "search/forms/PositionTreePanel.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLocale::setDefault(GermanLocale());
  const QString out = ShotFolder(argc, argv);
  SetMessageService(std::make_unique<RecordingMessageService>());
  CurrentMessages currentMessages;
  TForm_Controll controll{currentMessages};

  QWidget window;
  auto* layout = new QHBoxLayout(&window);
  auto* panel = new TPositionTreePanel(controll, &window);
  layout->addWidget(panel, 3);
  layout->addWidget(new TCopyOptionsPanel(&window), 2, Qt::AlignTop);
  panel->SetModes({0, true});

  using K = TTreeNodeKind;
  TPositionTree& tree = panel->Tree();
  uint32_t selbst = 100;
  const int root =
      tree.AddNode(K::Root, -1, 0, RootLabel("1001      ", "Neubau Hauptbahnhof"), false);
  for (int l = 1; l <= 2; ++l) {
    const int lot =
        tree.AddNode(K::Lot, root, selbst++,
                     LotLabel(QString::number(l), "Los", l == 1 ? "Rohbau" : "Ausbau"), false);
    for (int t = 1; t <= 2; ++t) {
      const int title =
          tree.AddNode(K::Title, lot, selbst++,
                       TitleLabel(QString::number(l * 10 + t), "Elektro", "Titel"), false);
      tree.AddNode(K::Text, title, selbst++, TextLabel("Vorbemerkung\nzweite Zeile"), false);
      for (int n = 1; n <= 3; ++n)
        tree.AddNode(K::Position, title, selbst++,
                     PositionLabel(QString::number(n), "Leitung", "NYM 3x1,5", 12.5 * n), false);
      tree.AddNode(K::Position, title, selbst++, PositionLabel("4", "Nachtrag", "Steckdose", 8.4),
                   true);
      tree.AddNode(K::Subtotal, title, selbst++, QStringLiteral("Zwischensumme"), false);
    }
  }
  panel->Model().Reset();
  tree.Click(2);  // the first title
  panel->Model().MarksChanged();
  panel->View()->expandAll();
  panel->findChild<QPlainTextEdit*>("Memo1")->setPlainText(
      QStringLiteral("1,50 m Teil 1 von 2\n3,00 m Teil 2 von 2"));
  window.resize(1000, 700);
  return SaveShot(window, out + QStringLiteral("positiontree.png")) ? 0 : 1;
}
