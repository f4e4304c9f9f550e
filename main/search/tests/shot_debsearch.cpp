// Draws the customer search on a fresh data directory with sample customers: the list from the
// start with the second customer clicked, its information box with the internal note and the
// remarks in red. Saves debsearch.png into the folder given as the first argument (for looking at
// it).
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QTemporaryDir>

#include "BTR_ListBox.h"
#include "Controll.h"
#include "DataDirFiles.h"
#include "DataDirFixture.h"
#include "MessageService.h"
#include "RegionalGuard.h"
#include "Shots.h"
#include "VAccess.h"
#include "search/core/PageSearchState.h"
#include "search/forms/DebSearch.h"
#include "search/tests/ShotDataDir.h"

namespace {

// All customers go through one shared view, so the clear at the start keeps a field that one
// customer leaves out, such as Branche, from carrying over from the record before. KZ is written
// ahead of the list, so a caller's own KZ would win.
void Insert(TVAccess& view, const std::vector<std::pair<const char*, const char*>>& fields) {
  view.Clear();
  view.SetFieldValue("KZ", std::string("D"));
  for (const auto& [field, text] : fields) view.SetFieldValue(field, std::string(text));
  view.Insert();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLocale::setDefault(GermanLocale());
  const QString out = ShotFolder(argc, argv);
  TShotDataDir shotData;
  TForm_Controll& controll = shotData.Controll();

  TVAccess customers;
  customers.SetTableName("DEB_Table");
  // Without the customer table the program ends with exit code 1 before a window exists, and no
  // picture is written.
  if (!controll.OpenTable(kTableCustomer, customers)) return 1;
  Insert(customers, {{"Konto", "10001"},
                     {"Key", "BAUER"},
                     {"Anrede", "Herrn"},
                     {"Bezeichn", "Karl Bauer"},
                     {"Strasse", "Lindenweg 4"},
                     {"Ort", "12345 Neustadt"},
                     {"Telefon", "0123 4567"}});
  // Only this record carries the note flag, the note text and the remarks, so it has to be the
  // second row. It is second both by Konto (10001, 10002, 10003) and by Key (BAUER, ELEKTRO MEIER,
  // SCHULZE); a new sample must keep that place.
  Insert(customers, {{"Konto", "10002"},
                     {"Key", "ELEKTRO MEIER"},
                     {"Anrede", "Firma"},
                     {"Bezeichn", "Elektro Meier GmbH"},
                     {"Branche", "Elektroinstallation"},
                     {"Strasse", "Hauptstraße 12"},
                     {"Ort", "54321 Altdorf"},
                     {"Telefon", "0987 654"},
                     {"Ansprech", "Frau Roth"},
                     {"I_Hinweis", "True"},
                     {"Interner_Hinweis", "nur gegen Vorkasse"},
                     {"Bemerkung", "Rechnung zweifach"}});
  Insert(customers, {{"Konto", "10003"},
                     {"Key", "SCHULZE"},
                     {"Bezeichn", "Anna Schulze"},
                     {"Strasse", "Am Markt 1"},
                     {"Ort", "12345 Neustadt"}});

  // Declared before the search window and therefore destroyed after it, like the customers view.
  TPageSearchState pageSearch;
  TDebSearch search(controll, pageSearch);
  search.SetAccess(customers);
  search.show();
  search.DEBListe()->SetFocus();
  // sendEvent delivers the key at once and does not take ownership, so the event can live on the
  // stack and has been handled before the picture is taken.
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(search.DEBListe()->ListBox(), &down);
  return SaveShot(search, out + QStringLiteral("debsearch.png")) ? 0 : 1;
}
