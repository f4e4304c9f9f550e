// Draws the payment run window on a fresh data directory with supplier invoices, a customer
// invoice and a customer credit note marked: the tree with an account chosen (dtaform_baum.png),
// the credit key menu of an item (dtaform_menu.png) and the protocol after writing the DTAUS file
// (dtaform_protokoll.png), into the folder given as the first argument (for looking at them).
#include <QApplication>
#include <QDate>
#include <QLocale>
#include <QMenu>
#include <QTextEdit>
#include <QTreeWidget>
#include <memory>

#include "GetFir_Para.h"
#include "Hinweis.h"
#include "RegionalGuard.h"
#include "Shots.h"
#include "TableIds.h"
#include "VAccess.h"
#include "WKDateEdit.h"
#include "receivables/core/OpenItemRecords.h"
#include "receivables/forms/DTAForm.h"
#include "search/tests/ShotDataDir.h"

namespace {

// Fills the firm record, payees and open items, then opens TDTAForm on the keys of those items and
// photographs it state by state. The services are lambdas that answer in place of dialogs, so the
// program runs through without a user. All data must be stored before the form is built, and
// writing comes last because the protocol picture is taken inside the callback it triggers. Day()
// turns a date into the day count from 30 December 1899 that the items store, so 1 January 1900
// gives 2.
double Day(const QDate& date) {
  return double(QDate(1899, 12, 30).daysTo(date));
}

// Stores an item and returns its key for the run list: the letter followed by the record position,
// so 'G' at position 12 gives "G12". 'L' makes an outgoing item, any other letter an incoming one.
// The position has to be read directly after the insert, while the cursor still stands on the new
// record.
QString Insert(TVAccess& items, char letter, const char* konto, const char* name,
               const char* number, double open, int discount = 0) {
  receivables::OpenItem item;
  item.EinAus = letter == 'L' ? receivables::kOutgoing : receivables::kIncoming;
  item.Konto = QString::fromLatin1(konto);
  item.Name = QString::fromUtf8(name);
  item.Belegdatum = Day(QDate::currentDate().addDays(-20));
  item.BelegNr = QString::fromLatin1(number);
  // The sign is tested before the letter, so the customer item over -238 becomes "G, Anna Schulze"
  // and not "AR, ...".
  item.Buchtext = (open < 0        ? QStringLiteral("G, ")
                   : letter == 'L' ? QStringLiteral("AR, ")
                                   : QStringLiteral("ER, ")) +
                  item.Name;
  item.ZlGerWartet = Day(QDate::currentDate().addDays(-2));
  item.SkontoProz = discount;
  // With a discount the deadline is three days ahead, so it can still be taken although payment
  // was expected two days ago. Without one the date stays 0.
  item.SkontoDatum = discount ? Day(QDate::currentDate().addDays(3)) : 0;
  item.Brutto[0] = open;
  item.Nochoffen = open;
  items.Clear();
  receivables::OpenItemToBuffer(item, items);
  items.Insert();
  return QString(QChar(letter)) + QString::number(items.Position());
}

void Payee(TVAccess& view, const char* kind, const char* konto, const char* name, const char* blz,
           const char* account) {
  // Empties the buffer so that no field of the payee before is carried into this record.
  view.Clear();
  view.SetFieldValue("KZ", std::string(kind));
  view.SetFieldValue("Konto", std::string(konto));
  view.SetFieldValue("Extension", int64_t(0));
  view.SetFieldValue("Key", std::string(konto));
  view.SetFieldValue("Anrede", std::string("Firma"));
  view.SetFieldValue("Bezeichn", std::string(name));
  view.SetFieldValue("Strasse", std::string("Hauptstraße 12"));
  view.SetFieldValue("Ort", std::string("12345 Musterstadt"));
  view.SetFieldValue("Bank", std::string("Volksbank Mitte"));
  view.SetFieldValue("Blz", std::string(blz));
  view.SetFieldValue("KontoNr", std::string(account));
  view.Insert();
}

}  // namespace

// Returns 0 only when all pictures were saved and the run file was written, otherwise 1.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Set before any window exists, so that numbers and dates are drawn in German form.
  QLocale::setDefault(GermanLocale());
  const QString out = ShotFolder(argc, argv);
  TShotDataDir shot;
  TForm_Controll& controll = shot.Controll();
  const QString root = shot.Root();
  controll.Firm().FirmNo = QStringLiteral("1");
  controll.Firm().Settings.EuroKonv = true;
  {
    TGetFir_Para parameters(controll);
    // Brings the firm's record into the buffer, which the loop below changes and Update() writes
    // back. The number matches FirmNo above.
    parameters.GetBankData(1);
    TVAccess& firm = parameters.FIR_Get();
    for (const auto& [name, value] : {std::pair{"Name1", "Elektro Huber"},
                                      {"Name2", "Meisterbetrieb"},
                                      {"Strasse", "Werkstraße 4"},
                                      {"Ort", "12345 Musterstadt"},
                                      {"Bank1", "Kreissparkasse"},
                                      {"Blz1", "37050299"},
                                      {"Konto1", "1234567"},
                                      {"Bank2", "Postbank"},
                                      {"Blz2", "37010050"},
                                      {"Konto2", "998877"}})
      firm.SetFieldValue(name, std::string(value));
    if (firm.Update() != 0) return 1;
  }

  TVAccess items, customers, suppliers;
  items.SetTableName("OP_Table");
  customers.SetTableName("DEB_Table");
  suppliers.SetTableName("KRE_Table");
  if (!controll.OpenTable(kTableOp, items) || !controll.OpenTable(kTableCustomer, customers) ||
      !controll.OpenTable(kTableSupplier, suppliers))
    return 1;
  Payee(suppliers, "K", "70001", "Großhandel Süd GmbH", "37060590", "4455667");
  Payee(suppliers, "K", "70002", "Baustoffe Nord", "37020500", "8800112");
  Payee(customers, "D", "10001", "Elektro Meier GmbH", "37050198", "1122334");
  Payee(customers, "D", "10003", "Anna Schulze", "37040044", "5566778");
  // A braced list is evaluated from left to right, so the items are stored in the order in which
  // their keys stand here.
  const QStringList runList = {
      Insert(items, 'G', "70001", "Großhandel Süd GmbH", "L-4711", 5950, 2),
      Insert(items, 'G', "70001", "Großhandel Süd GmbH", "L-4790", 1234.5, 2),
      Insert(items, 'G', "70002", "Baustoffe Nord", "BN-88", 1309),
      Insert(items, 'L', "10001", "Elektro Meier GmbH", "R2026-014", 2380),
      Insert(items, 'L', "10003", "Anna Schulze", "G2026-002", -238),
  };

  TDTAFormServices services;
  services.Controll = &controll;
  const QString file = root + QStringLiteral("DTAUS1");
  // Names a file in the temporary data directory instead of opening a dialog.
  services.ChooseSaveFile = [&file](QWidget*, const receivables::TRunFileRequest&) { return file; };
  services.PrintSlip = [](QWidget*, const TDTASlipRequest&) {};
  bool saved = true;
  // Called during TBWriteClick(). It takes the picture and hides the protocol at once, so nothing
  // waits for a user. SaveShot stands left of && so that it runs even when an earlier picture
  // failed; saved then stays false.
  services.ShowProtocol = [&saved, &out](TInfo& protocol) {
    protocol.resize(860, 420);
    saved = SaveShot(protocol, out + QStringLiteral("dtaform_protokoll.png")) && saved;
    protocol.hide();
  };
  TDTAForm form(services, runList, false);
  form.resize(820, 560);
  form.show();
  // A few rounds of events let layout and painting settle before the first picture.
  for (int i = 0; i < 20; ++i) QApplication::processEvents();
  QTreeWidget* tree = form.OPTreeView();
  tree->setCurrentItem(tree->topLevelItem(1)->child(0));
  form.DEAusfDate()->SetDate(Day(QDate::currentDate().addDays(2)));
  saved = SaveShot(form, out + QStringLiteral("dtaform_baum.png")) && saved;

  // Goes one level below the account to its second entry, so the account needs at least two items,
  // as 70001 has. The item must be current before ShowMenuFor() is called.
  tree->setCurrentItem(tree->topLevelItem(1)->child(0)->child(1));
  QMenu* menu = form.ShowMenuFor();
  // popup() returns at once, whereas exec() would block until the menu closes and leave no chance
  // for a picture.
  menu->popup(form.mapToGlobal(QPoint(200, 200)));
  saved = SaveShot(*menu, out + QStringLiteral("dtaform_menu.png")) && saved;
  menu->hide();

  form.TBWriteClick();
  return saved && form.Written() ? 0 : 1;
}
