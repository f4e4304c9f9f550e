// Draws the accounting link's windows on a fresh data directory with the accounting library in its
// root folder: the open-items viewer over own items (ledger_op_eigen.png) and over the library's
// items (ledger_op_fibu.png), and the data exchange after a take-over of the library's customers
// (ledger_austausch.png), into the folder given as the first argument (for looking at them).
#include <dlfcn.h>
#include <sqlite3.h>

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QFile>
#include <QLocale>
#include <memory>

#include "Controll.h"
#include "DataDirFiles.h"
#include "MessageService.h"
#include "RegionalGuard.h"
#include "ShotRoot.h"
#include "Shots.h"
#include "VAccess.h"
#include "receivables/core/OFCK.h"
#include "receivables/core/OFCKEntryPoints.h"
#include "receivables/core/OpenItemRecords.h"
#include "receivables/forms/OPShow.h"
#include "receivables/forms/Uebernahme.h"

namespace {

// Counts the days from a fixed base date as a double, the form in which the records below hold
// their dates. The base day gives 0 and the day after it 1, so adding 30 to a result moves it by
// thirty days. QDate::daysTo returns 0 for an invalid date, so an impossible day would pass
// quietly as the base day.
double Day(int year, int month, int day) {
  return double(QDate(1899, 12, 30).daysTo(QDate(year, month, day)));
}

// Stores one customer item through an already opened view. Only the open amount is passed in, and
// the paid part is derived from it: 2380 gross with 1380 open gives 1000 paid, and a credit note
// of -238 with -238 open gives 0.
void Insert(TVAccess& items, const char* number, double date, double gross, double open,
            int level) {
  receivables::OpenItem item;
  item.EinAus = QStringLiteral("A");
  item.Konto = QStringLiteral("10001");
  item.BelegNr = QString::fromLatin1(number);
  item.Belegdatum = date;
  item.ZlGerWartet = date + 30;
  item.Buchtext = QStringLiteral("AR, Elektro Meier GmbH");
  item.Brutto[0] = gross;
  item.Nochoffen = open;
  item.Bezahlt = gross - open;
  item.Mahnstufe = level;
  // Set for every item, also for one at level 0. It lies 15 days after the expected payment date
  // set above.
  item.Mahndate[0] = date + 45;
  // The same buffer serves every row, so it is emptied first and no value of the previous item can
  // stay in it.
  items.Clear();
  receivables::OpenItemToBuffer(item, items);
  items.Insert();
}

// Runs one or several statements on a connection of its own. SQLite creates a missing file on
// opening, so a wrong path shows up only when a statement finds no table. Execution stops at the
// first error, and the statements before it stay committed.
bool Sql(const QString& file, const char* sql) {
  sqlite3* db = nullptr;
  if (sqlite3_open(QFile::encodeName(file).constData(), &db) != SQLITE_OK) return false;
  const bool ok = sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return ok;
}

}  // namespace

// Fills both sources first, the own table and then the library's database, and opens the windows
// only after that. Missing preconditions end the run at once with 1, while a picture that fails to
// save only changes the exit code at the end.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLocale::setDefault(GermanLocale());
  const QString out = ShotFolder(argc, argv);
  ShotRoot shot;
  TForm_Controll& controll = shot.Controll();
  const QString& root = shot.Root();
  // The same client number 1 recurs in the ini sections, in the account check, in the database
  // name and in both Prepare calls, so it can only be changed in all of them together.
  controll.Firm().Settings.FibuMandant = 1;

  TVAccess items;
  items.SetTableName("OP_Table");
  if (!controll.OpenTable(kTableOp, items)) return 1;
  Insert(items, "R2026-014", Day(2026, 1, 15), 2380, 1380, 1);
  Insert(items, "R2026-031", Day(2026, 3, 2), 119, 119, 0);
  Insert(items, "G2026-002", Day(2026, 3, 5), -238, -238, 0);
  items.Close();

  // The accounting library with one client, two customers and their open items.
  if (!QFile::copy(OFCK_LIBRARY, root + QStringLiteral("libOFCK98.so"))) return 1;
  QFile ini(root + QStringLiteral("ledger.ini"));
  if (!ini.open(QIODevice::WriteOnly)) return 1;
  // The file is closed before TWK_OFCK is created, so the whole text is on disk by then and none
  // of it waits in the buffer of QFile.
  ini.write("[Mandanten]\n1=Musterbau GmbH\n\n[Stapel1]\n1=Ausgangsrechnungen\n");
  ini.close();
  // Held to the end, so that its choice answers stay installed.
  RecordingMessageService quiet;
  // Declared after the message service it is given. Locals are destroyed in reverse order, so the
  // service outlives it.
  receivables::TWK_OFCK keep(root, quiet);
  // Called for its effect, and the answer is dropped. The INSERT statements further down create no
  // tables themselves and would fail without them.
  keep.ExistiertKonto(1, QStringLiteral("10001"), receivables::kOFCKDebtor, 0);  // the tables
  // RTLD_NOLOAD yields a handle only if the library is already in the process, so the chooser goes
  // into the very instance the windows use. The handle is released again once the chooser is set.
  void* handle = ::dlopen(QFile::encodeName(root + QStringLiteral("libOFCK98.so")).constData(),
                          RTLD_NOW | RTLD_NOLOAD);
  if (!handle) return 1;
  auto setChooser =
      reinterpret_cast<decltype(&Ledger_SetChooser)>(::dlsym(handle, "Ledger_SetChooser"));
  if (!setChooser) return 1;
  // A lambda without captures converts to the plain function pointer the library expects. It
  // answers 0 to every question, so the run needs nobody to choose.
  setChooser([](void*, const char*, const char* const*, int32_t) -> int32_t { return 0; }, nullptr);
  ::dlclose(handle);
  // Amounts are whole hundredths here: 238000 and 138000 stand for the 2380 and 1380 of the same
  // document in the own table. The second item has no gross amount, no due date and no dunning
  // date, which shows how the viewer draws gaps.
  if (!Sql(root + QStringLiteral("Mandant1.sqlite"),
           "INSERT INTO accounts VALUES(4, '10001', 'Elektro Meier GmbH', 'MEIER'),"
           " (4, '10002', 'Karl Bauer', 'BAUER');"
           "INSERT INTO personal_accounts(kind, number, postcode, city, street, bank,"
           " bank_code, bank_account, payment_days) VALUES"
           " (4, '10001', '12345', 'Berlin', 'Hauptstr. 1', 'Sparkasse', '10050000', '4711', 30),"
           " (4, '10002', '80331', 'München', 'Ring 2', '', '', '', 14);"
           "INSERT INTO open_items(kind, account, document_number, document_date, due_date,"
           " text, gross, outstanding, currency, dunning_date) VALUES"
           " (4, '10001', 'R2026-014', '2026-01-15', '2026-02-14', 'Ausgangsrechnung', 238000,"
           "  138000, 'EUR', '2026-03-01'),"
           " (4, '10001', 'A2026-003', '2026-02-01', '', 'Abschlag', NULL, 50000, 'EUR', '');"))
    return 1;

  // Each SaveShot stands before "&& saved", so it runs even after an earlier failure. The other
  // way round, one failed picture would suppress all later ones.
  bool saved = true;
  {
    TOPShowServices services;
    services.Controll = &controll;
    TOPShow own(services);
    if (!own.Prepare('D', 1, QStringLiteral("10001"))) return 1;
    own.show();
    saved = SaveShot(own, out + QStringLiteral("ledger_op_eigen.png")) && saved;
  }
  {
    TOPShowServices services;
    services.Controll = &controll;
    // With this switch the viewer lists the library's items. The Prepare arguments are the same as
    // for the own items, so the two pictures show the same account.
    services.OPLedgra = true;
    services.EuroKonv = true;
    TOPShow fibu(services);
    if (!fibu.Prepare('D', 1, QStringLiteral("10001"))) return 1;
    fibu.show();
    saved = SaveShot(fibu, out + QStringLiteral("ledger_op_fibu.png")) && saved;
  }
  {
    TUebernahmeServices services;
    services.Controll = &controll;
    TUebernahmeForm form(services);
    form.resize(760, 420);
    form.show();  // the client choice takes the first client
    // The mode and the check box are set before the click, because the click starts the take-over
    // whose result the picture shows.
    form.SetMode(TUebernahmeForm::kCustomersImport);
    form.CBLK()->setChecked(true);
    form.SB_UebernahmeClick();
    saved = SaveShot(form, out + QStringLiteral("ledger_austausch.png")) && saved;
  }
  return saved ? 0 : 1;
}
