// Draws the catalogue search window on a fresh data directory with sample materials, services and
// addresses and a material index: the material page with a record's details, the container with
// collected records, and the fragment search with its hits. Saves pagesearcher-material.png,
// pagesearcher-container.png and pagesearcher-fragment.png into the folder given as the first
// argument (for looking at them).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QThread>

#include "BTR_ListBox.h"
#include "Controll.h"
#include "DataDirFiles.h"
#include "DataDirFixture.h"
#include "GetFir_Para.h"
#include "MessageService.h"
#include "RegionalGuard.h"
#include "Shots.h"
#include "TextStore.h"
#include "VAccess.h"
#include "search/core/FragmentHitModel.h"
#include "search/core/FragmentIndexFiles.h"
#include "search/core/PageSearchState.h"
#include "search/forms/PageSearcher.h"
#include "search/tests/ShotDataDir.h"

namespace {

// Uses a view of its own for each record and returns the new record's position, or 0 if the table
// does not open or the insert reports an error. Values are passed as text, numbers with a decimal
// comma.
uint32_t Insert(TForm_Controll& controll, TableId table,
                const std::vector<std::pair<const char*, const char*>>& fields) {
  TVAccess view;
  view.SetTableName(TControllTables::TableDef(table)->DdfTable);
  if (!controll.OpenTable(table, view)) return 0;
  view.Clear();
  for (const auto& [field, text] : fields) view.SetFieldValue(field, std::string(text));
  return view.Insert() == 0 ? view.Position() : 0;
}

// Runs the event loop in short slices until the condition holds or ten seconds have passed. A
// timeout is not reported: the caller goes on with the state reached so far. The condition is
// tested first, so one that already holds returns at once, and the short sleep keeps the wait from
// using a full processor core.
void Serve(const std::function<bool()>& done) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < 10000) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLocale::setDefault(GermanLocale());
  const QString out = ShotFolder(argc, argv);
  TShotDataDir shotData;
  const QString& root = shotData.Root();
  TForm_Controll& controll = shotData.Controll();
  // Set before the first window is created, so both windows work with these rates.
  controll.Firm().Settings.MwStS = {19, 7, 0, 0, 0};

  struct Sample {
    const char *number, *name, *name2, *unit, *buy, *sell;
  };
  const Sample materials[] = {
      {"100200", "Mantelleitung NYM-J", "3x1,5 mm² grau", "m", "0,62", "1,15"},
      {"100210", "Mantelleitung NYM-J", "5x2,5 mm² grau", "m", "1,48", "2,70"},
      {"100300", "Installationsrohr PVC", "M20 grau", "m", "0,35", "0,80"},
      {"100310", "Kabelkanal weiß", "40x60 mm", "m", "3,10", "6,20"},
      {"100400", "Schutzkontakt-Steckdose", "Aufputz grün", "St", "2,95", "5,90"},
  };
  // Lines and Positions run in parallel: entry i of Positions is the record that line i describes.
  // Each pass of the loop must therefore add exactly one entry to both.
  TFragmentIndex index;
  for (const Sample& m : materials) {
    const uint32_t position = Insert(controll, kTableMaterial,
                                     {{"M_Konto", m.number},
                                      {"Key", m.name},
                                      {"Bezeichn", m.name},
                                      {"Bez2", m.name2},
                                      {"Einheit", m.unit},
                                      {"Einkauf", m.buy},
                                      {"Verkauf", m.sell},
                                      {"MwSt", "1"},
                                      {"LiefNr", "70001"},
                                      {"LiefName", "Elektrogroßhandel Nord"},
                                      {"Lagermenge", "120"},
                                      {"Preiseinheit", "1"}});
    // The name appears twice because the record carries it in both Key and Bezeichn. The first
    // line reads "100200 Mantelleitung NYM-J Mantelleitung NYM-J 3x1,5 mm² grau". Passing all
    // texts to one arg call keeps a percent sign in a text from being taken for a placeholder.
    const QString line = QStringLiteral("%1 %2 %3 %4")
                             .arg(QLatin1String(m.number), QString::fromUtf8(m.name),
                                  QString::fromUtf8(m.name), QString::fromUtf8(m.name2));
    // The index line is stored with one byte per character; the special characters of the samples,
    // such as ², ß and ü, all exist in Latin-1.
    index.Lines.push_back(line.toLatin1().toStdString());
    index.Positions.push_back(int32_t(position));
  }
  QString error;
  // The file names depend on the kind letter, the folder and the firm number, so these must be the
  // values of the same controll that the windows get. The index is written before the first window
  // opens.
  WriteFragmentIndex(FragmentIndexNames('M', FragmentIndexFolder(controll.Firm().DDF, root),
                                        controll.Firm().FirmNo),
                     index, error);
  {
    // The long text is filed under kind M and number 100200, the first sample material, whose
    // details the first picture shows. The line break makes it two paragraphs.
    TVAccess ltx;
    ltx.SetTableName("LTX_Table");
    controll.OpenTable(kTableLongText, ltx);
    QTextDocument text;
    text.setPlainText(QStringLiteral("halogenfreie Ausführung\nRing zu 100 m"));
    TextStore().SavePlainText(false, ltx, QStringLiteral("M"), {}, {}, QStringLiteral("100200"), {},
                              text);
  }
  // The position is kept because the service goes into the container by record position, next to
  // the materials.
  const uint32_t service = Insert(controll, kTableService,
                                  {{"L_Konto", "L10"},
                                   {"Bezeichn", "Leitung verlegen"},
                                   {"Bez2", " je m"},
                                   {"Einheit", "m"},
                                   {"Netto1", "4,50"},
                                   {"Netto2", "0,80"}});
  Insert(controll, kTableWageKind, {{"Konto", "10"}, {"Bezeichn", "Geselle"}, {"Gesamt", "48"}});

  int failures = 0;
  TPageSearchState state;
  state.SuchDetails = true;
  {
    // The block destroys this window before the second one is built; both work on the same state
    // object.
    TPageSearcher window(controll, state);
    window.resize(980, 520);
    window.show();
    window.activateWindow();
    // Lets the show and activation events through before the list is filled and given the focus.
    QApplication::processEvents();
    TBTR_ListBox* list = window.List(TPageSearcher::MatPage);
    list->ShowList(0, {}, 0);
    list->SetFocus();
    QApplication::processEvents();
    // ShowDetails is told only the kind, so the record has to be loaded into the material view
    // first. The empty check is needed because front() on an empty list is undefined; position 0
    // stands in then.
    window.View('M').SetPosition(list->Rows().empty() ? 0 : list->Rows().front().Position);
    window.View('M').GetDirect();
    window.ShowDetails('M');
    failures += SaveShot(window, out + QStringLiteral("pagesearcher-material.png")) ? 0 : 1;

    // Leaves out the first row, already shown in the details, and stops once the container holds
    // three. With the five samples listed, rows two to four go in and the fifth is not reached.
    for (const auto& row : list->Rows()) {
      if (row.Position == list->Rows().front().Position) continue;
      window.AddToContainer('M', row.Position);
      if (window.Container().Count() == 3) break;
    }
    window.AddToContainer('S', service);
    window.KeyPages()->setCurrentIndex(TPageSearcher::ConPage);
    failures += SaveShot(window, out + QStringLiteral("pagesearcher-container.png")) ? 0 : 1;
    window.Beenden();
  }
  {
    // Both values are set before the window is constructed. Resetting the page makes the start
    // independent of the container page on which the first window ended.
    state.SuchFragment = true;
    state.LetzteSuchSeite = 0;
    TPageSearcher window(controll, state);
    window.resize(980, 520);
    window.show();
    window.activateWindow();
    QApplication::processEvents();
    // Among the five index lines only those of 100200 and 100210 contain both words, there with
    // NYM in capitals; the pipe has "grau" alone.
    window.FragSuch()->setText(QStringLiteral("nym grau"));
    window.FragSuch()->setFocus();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(window.FragSuch(), &enter);
    // The hits are not complete when sendEvent returns. The end of the search is read from the
    // status text, so a change of that wording would make this wait run to its time limit.
    Serve([&] { return window.StatusPanel(2)->text().endsWith(QStringLiteral("beendet!")); });
    // Without a hit there is no index to select, and the picture is taken with an empty list.
    if (window.Hits()->Count() > 0) window.HitList()->setCurrentIndex(window.Hits()->index(0, 0));
    failures += SaveShot(window, out + QStringLiteral("pagesearcher-fragment.png")) ? 0 : 1;
    window.Beenden();
  }
  SetMessageService(nullptr);
  // The exit code is the number of pictures that could not be saved, from 0 to 3.
  return failures;
}
