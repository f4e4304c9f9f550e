// Draws the record list as a form shows it, into PNG files: an address list with its columns at
// their tab stops and two marked rows, and a material list in its search mode under the search
// field. Run on a real display (xcb, e.g. under Xvfb): reclist_shot [folder].
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTimer>
#include <QWidget>
#include <cstdio>

#include "BTR_ListBox.h"
#include "ListFixture.h"
#include "ListWidgetHelpers.h"
#include "RegionalGuard.h"

using namespace reclist_test;

// Exits with 0 only when all three pictures were saved, so a script can rely on the exit code. A
// folder that does not exist makes the saves fail, as saving a pixmap creates no folder.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLocale::setDefault(GermanLocale());
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");

  ListData data({"DEB_Table", "MAT_Table", "SUBKey_Table", "SUBNr_Table"});
  auto deb = data.Open("DEB_Table", "DEB");
  const char* names[][3] = {
      {"Bäckerei Hoffmann", "Marktplatz 3", "79098 Freiburg"},
      {"Elektro Schulze GmbH", "Industriestr. 12", "70173 Stuttgart"},
      {"Familie Öztürk", "Lindenallee 7", "68159 Mannheim"},
      {"Gemeinde Kirchheim", "Rathausplatz 1", "73230 Kirchheim"},
      {"Hausverwaltung Weber", "Bahnhofstr. 45", "76133 Karlsruhe"},
      {"Klinikum Süd", "Klinikweg 2", "89073 Ulm"},
      {"Müller, Anna", "Am Bach 9", "72070 Tübingen"},
      {"Neubau Wohnpark GbR", "Wiesenweg 21", "71634 Ludwigsburg"},
      {"Schreinerei Kraus", "Holzgasse 4", "88212 Ravensburg"},
      {"Stadtwerke Esslingen", "Fabrikstr. 8", "73728 Esslingen"},
      {"Weinhaus Großmann", "Rebenweg 15", "71336 Waiblingen"},
      {"Zahnarztpraxis Dr. Lang", "Königstr. 30", "70173 Stuttgart"},
  };
  // Numbers the accounts on from 1: the twelve addresses become 10001 to 10012.
  int n = 1;
  for (const auto& a : names)
    ListData::Insert(*deb, {{"KZ", "D"},
                            {"Konto", std::to_string(10000 + n++)},
                            {"Key", a[0]},
                            {"Bezeichn", a[0]},
                            {"Strasse", a[1]},
                            {"Ort", a[2]}});

  auto mat = data.Open("MAT_Table", "MAT");
  auto sbk = data.Open("SUBKey_Table", "SBK");
  auto sbn = data.Open("SUBNr_Table", "SBN");
  const char* articles[][3] = {
      {"100150", "Kupferrohr 15 x 1 mm", "Stange 5 m, weich"},
      {"100180", "Kupferrohr 18 x 1 mm", "Stange 5 m, hart"},
      {"100220", "Kupferrohr 22 x 1 mm", "Stange 5 m, hart"},
      {"100901", "Kupferbogen 90 Grad", "15 mm, Lötfitting"},
      {"100902", "Kupferbogen 90 Grad", "22 mm, Lötfitting"},
      {"210050", "Kupferdraht blank", "2,5 mm², Ring 50 m"},
  };
  // Keeps the record number of each article in the order of the table above, so the search words
  // can name articles by index: 0 is 100150, 5 is 210050.
  std::vector<uint32_t> positions;
  for (const auto& a : articles)
    positions.push_back(
        ListData::Insert(*mat, {{"M_Konto", a[0]}, {"Bezeichn", a[1]}, {"Bez2", a[2]}}));
  // Stores a search word and one link record per article. The word has to go in first, because
  // each link carries its record number in K_Satz_Nr, beside the article's own in H_Satz_Nr. The
  // indexes are not checked against positions and must stay within 0 to 5.
  auto word = [&](const char* w, std::vector<int> records) {
    const uint32_t key =
        ListData::Insert(*sbk, {{"S_M", "M"}, {"Status", "1"}, {"SuchBaumKey", w}});
    for (int r : records)
      ListData::Insert(*sbn, {{"S_M", "M"},
                              {"Status", "2"},
                              {"K_Satz_Nr", std::to_string(key)},
                              {"H_Satz_Nr", std::to_string(positions[size_t(r)])}});
  };
  word("KUPFERBOGEN", {3, 4});
  word("KUPFERDRAHT", {5});
  word("KUPFERROHR", {0, 1, 2});
  word("ROHR", {0, 1, 2});

  // Declared after the accesses, so it is destroyed before them: its child lists hold plain
  // pointers to deb, mat, sbk and sbn.
  QWidget window;
  window.setWindowTitle(QStringLiteral("Werkora"));
  auto* grid = new QGridLayout(&window);
  grid->addWidget(new QLabel(QStringLiteral("Kunden (Konto, Name, Straße, Ort)")), 0, 0);
  auto* addresses = new TBTR_ListBox;
  addresses->SetBTR_Access(deb.get());
  addresses->SetListKind('D');
  addresses->SetMultiSelect(true);
  addresses->setMinimumSize(640, 260);
  // Spans two grid rows, so the addresses stand beside both the search field and the hits.
  grid->addWidget(addresses, 1, 0, 2, 1);

  grid->addWidget(new QLabel(QStringLiteral("Suchbaum:")), 0, 1);
  auto* search = new QLineEdit;
  grid->addWidget(search, 1, 1);
  auto* hits = new TBTR_ListBox;
  hits->SetBTR_Access(mat.get());
  hits->SetBTR_SUB_Key(sbk.get());
  hits->SetBTR_SUB_Nr(sbn.get());
  hits->SetListKind('M');
  hits->setMinimumSize(400, 230);
  grid->addWidget(hits, 2, 1);
  // Passing hits as the context ends the connection when the list is destroyed.
  QObject::connect(search, &QLineEdit::textChanged, hits,
                   [hits](const QString& text) { hits->ShowList(0, text, 99); });

  window.resize(1120, 330);
  window.show();
  // The condition never holds, so this waits out its full time and lets the window appear before
  // row positions are taken from it.
  WaitFor([] { return false; }, 300);
  addresses->ShowList(0, {}, 0);
  // Control adds a row to the marks, so the second click keeps the first one's mark.
  for (int line : {2, 5}) {
    const QPoint at = LinePoint(*addresses, line);
    Mouse(*addresses, QEvent::MouseButtonPress, at, Qt::ControlModifier);
    Mouse(*addresses, QEvent::MouseButtonRelease, at, Qt::ControlModifier);
  }
  // The term KUPFER begins three of the words, which together link all six articles; each has "mm"
  // in its texts, so the second word drops none.
  search->setText(QStringLiteral("kupfer|mm"));
  // Runs the timer's step directly instead of waiting for it. The reader then works on its own, so
  // the pictures have to wait until it has ended.
  hits->Timer1Timer();
  WaitFor([hits] { return !hits->ReaderActive(); });
  WaitFor([] { return false; }, 300);

  bool ok = window.grab().save(folder + "/reclist-lists.png");
  // The save stands before "&& ok" so that it still runs when an earlier one failed.
  ok = addresses->grab().save(folder + "/reclist-addresses.png") && ok;
  ok = hits->grab().save(folder + "/reclist-search.png") && ok;
  std::printf("%s: %d lines, %d hits, %d marks\n", ok ? "saved" : "FAILED",
              int(addresses->Lines().size()), int(hits->Lines().size()), addresses->SelCount());
  return ok ? 0 : 1;
}
