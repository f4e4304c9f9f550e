// Draws the open items' window on a fresh data directory with a few customer and supplier items:
// sort 0 ("Konto / Datum") with an item of a wrong VAT chosen, and sort 5 ("Deb/Kre.
// Suchbegriff") with an account that has no address, the customer payment panel of an item, the
// pages "Mahnen" (also grouped by account) and "Historie", the dunning panel, the window
// "Mahnungen" and a dunning letter as the preview shows it. Saves opform_*.png into the folder
// given as the first argument (for looking at them).
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>
#include <memory>

#include "Controll.h"
#include "DataDirFiles.h"
#include "GroupedGrid.h"
#include "MessageService.h"
#include "RegionalGuard.h"
#include "ShotRoot.h"
#include "Shots.h"
#include "TableIds.h"
#include "VAccess.h"
#include "receivables/core/DunningLetters.h"
#include "receivables/core/OpenItemRecords.h"
#include "receivables/forms/MahnPrint.h"
#include "receivables/forms/OPDunningPages.h"
#include "receivables/forms/OPForm.h"
#include "report/core/DefaultLayouts.h"
#include "report/core/ReportPainter.h"

namespace {

// Gives a date as the number of days since a fixed base, without a time of day. Due dates can
// therefore be built by plain addition, as Insert does with 30 and 10 days.
double Day(int year, int month, int day) {
  return double(QDate(1899, 12, 30).daysTo(QDate(year, month, day)));
}

// Stores one item, deriving the net and the paid amount from the arguments. 2380 gross with 380
// VAT and 1380 open gives 2000 net and 1000 paid. The view must be open, and its buffer is
// overwritten.
void Insert(TVAccess& items, const char* einAus, const char* konto, const char* name, double date,
            const char* number, double gross, double open, double vat) {
  receivables::OpenItem item;
  item.EinAus = QString::fromLatin1(einAus);
  item.Konto = QString::fromLatin1(konto);
  // Names hold umlauts in UTF-8, where Latin-1 decoding would turn each one into two characters.
  // The codes and numbers around it are plain ASCII.
  item.Name = QString::fromUtf8(name);
  item.Belegdatum = date;
  item.BelegNr = QString::fromLatin1(number);
  item.Buchtext =
      (item.EinAus == "A" ? QStringLiteral("AR, ") : QStringLiteral("ER, ")) + item.Name;
  item.KommNr = QStringLiteral("2100004");
  item.Faellig = 30;
  item.Zieldatum = date + 30;
  item.ZlGerWartet = date + 30;
  item.SkontoDatum = date + 10;
  item.SkontoProz = 2;
  item.Brutto[0] = gross;
  item.MwSt[0] = 19;
  // The VAT amount is taken as passed and not worked out from the rate of 19, which is how an item
  // with a wrong VAT can be stored at all.
  item.Steuer[0] = vat;
  item.Netto[0] = gross - vat;
  item.Nochoffen = open;
  item.Bezahlt = gross - open;
  items.Clear();
  receivables::OpenItemToBuffer(item, items);
  items.Insert();
}

// Stores an address record with nothing but its key fields and its search term. Kind, account and
// extension 0 are the same three values by which main finds a customer again later.
void Address(TVAccess& view, const char* kind, const char* konto, const char* key) {
  view.Clear();
  view.SetFieldValue("KZ", std::string(kind));
  view.SetFieldValue("Konto", std::string(konto));
  view.SetFieldValue("Extension", int64_t(0));
  view.SetFieldValue("Key", std::string(key));
  view.Insert();
}

}  // namespace

// The steps build on each other: the window is first drawn over fresh items, then the items are
// changed for the dunning pages, and at last the letter is made from those changed items.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLocale::setDefault(GermanLocale());
  const QString out = ShotFolder(argc, argv);
  ShotRoot shot;
  TForm_Controll& controll = shot.Controll();
  const QString& root = shot.Root();

  TVAccess items, customers, suppliers;
  items.SetTableName("OP_Table");
  customers.SetTableName("DEB_Table");
  suppliers.SetTableName("KRE_Table");
  // The chain stops at the first table that does not open, and nothing is inserted unless all
  // three are open.
  if (!controll.OpenTable(kTableOp, items) || !controll.OpenTable(kTableCustomer, customers) ||
      !controll.OpenTable(kTableSupplier, suppliers))
    return 1;
  Insert(items, "A", "10001", "Elektro Meier GmbH", Day(2026, 1, 15), "R2026-014", 2380, 1380, 380);
  // This is the item with the wrong VAT: 119 gross at 19 percent contains 19, but 34.97 is stored,
  // which leaves a net of 84.03. It is the one selected for the first picture.
  Insert(items, "A", "10001", "Elektro Meier GmbH", Day(2026, 3, 2), "R2026-031", 119, 119, 34.97);
  Insert(items, "A", "10002", "Karl Bauer", Day(2026, 2, 20), "R2026-022", 15470.5, 15470.5,
         2470.5);
  Insert(items, "A", "10003", "Anna Schulze", Day(2026, 3, 5), "G2026-002", -238, -238, -38);
  Insert(items, "E", "70001", "Großhandel Süd", Day(2026, 2, 10), "L-4711", 5950, 5950, 950);
  Insert(items, "E", "70002", "Baustoffe Nord", Day(2026, 2, 28), "BN-88", 1309, 1309, 209);
  // Account 10003 has an item above but gets no address here, so the sort by search term has to
  // show an account without one.
  Address(customers, "D", "10001", "ELEKTRO MEIER");
  Address(customers, "D", "10002", "BAUER");
  Address(suppliers, "K", "70001", "GROSSHANDEL");
  Address(suppliers, "K", "70002", "BAUSTOFFE");

  TOP_FormServices services;
  services.Controll = &controll;
  TOP_Form form(services);
  form.resize(820, 600);
  form.show();
  // Handling one event can post further ones, such as layout and paint requests, so several rounds
  // run before the tree is used.
  for (int i = 0; i < 20; ++i) QApplication::processEvents();
  form.ExpandAll(true);
  form.SelectNode(form.Tree().FindText(QStringLiteral("R2026-031")));
  bool saved = SaveShot(form, out + QStringLiteral("opform_konto.png"));
  form.RGSortClick(5);
  // The tree is expanded and the item looked up anew after the change of sort, so no node found
  // under the earlier order is used again.
  form.ExpandAll(true);
  form.SelectNode(form.Tree().FindText(QStringLiteral("L-4711")));
  saved = SaveShot(form, out + QStringLiteral("opform_suchbegriff.png")) && saved;
  // The payment button acts on the chosen item, so the selection has to come before the click.
  // This one is a customer item, which leads to the customer panel.
  form.SelectNode(form.Tree().FindText(QStringLiteral("R2026-022")));
  form.TBBuchenClick();
  saved = SaveShot(form, out + QStringLiteral("opform_zahlung.png")) && saved;

  // The dunning state of an item and the dunning list: one item dunned twice, one marked.
  items.SetIndexNumber(receivables::kOpKeyId);
  // The loop rewrites the record it stands on, so it walks by the id key, which the changes below
  // leave alone. In an index over a changed field, a record could move and be met twice or missed.
  // A status other than 0 ends the walk.
  for (int16_t s = items.GetFirst(); s == 0; s = items.GetNext()) {
    // The whole item is read, changed and written back, so the fields not touched here keep their
    // values.
    receivables::OpenItem item = receivables::OpenItemFromBuffer(items);
    if (item.BelegNr == u"R2026-014") {
      item.Mahnstufe = 2;
      // Level 2 goes with two dates and two fees. The third place stays 0, as there was no third
      // dunning.
      item.Mahndate = {Day(2026, 2, 20), Day(2026, 3, 10), 0};
      item.Mahngebuehr = {5, 10, 0};
    }
    if (item.BelegNr == u"R2026-022") item.Mahnstufe = 3;
    // Marks the customer items only. Of the six stored items four get 1 and the two supplier items
    // get 0.
    item.nunmahnen = item.EinAus == u"A" ? 1 : 0;
    receivables::OpenItemToBuffer(item, items);
    items.Update();
  }
  // The loop wrote through this function's own view and not through the window, so the sort is
  // clicked again before the changed item is looked up.
  form.RGSortClick(0);
  form.ExpandAll(true);
  form.SelectNode(form.Tree().FindText(QStringLiteral("R2026-014")));
  form.DunningButton()->click();
  saved = SaveShot(form, out + QStringLiteral("opform_mahndaten.png")) && saved;
  // Page 1 is the dunning list, and page 2, chosen further down, is the history.
  form.Pages()->setCurrentIndex(1);
  saved = SaveShot(form, out + QStringLiteral("opform_mahnen.png")) && saved;
  // The dunning list grouped by "Konto" through its group panel.
  form.DunningPage()->GroupPanel()->GroupBy(receivables::TDunningListModel::kKonto);
  saved = SaveShot(form, out + QStringLiteral("opform_mahnen_konto.png")) && saved;
  // Takes the grouping back, so that it is confined to the one picture.
  form.DunningPage()->GroupPanel()->Ungroup(receivables::TDunningListModel::kKonto);

  TVAccess history;
  history.SetTableName("OPH_Table");
  // Unlike the tables above, a history that does not open does not end the run. The page is then
  // drawn without these entries.
  if (controll.OpenTable(kTableOph, history)) {
    const char* const numbers[] = {"R2026-014", "R2026-031", "L-4711", "R2026-007"};
    for (int i = 0; i < 4; ++i) {
      receivables::HistoryEntry entry;
      // The third entry is the supplier's one, so direction and account switch together at index 2
      // to match its document number.
      entry.EinAus = i == 2 ? receivables::kIncoming : receivables::kOutgoing;
      entry.Konto = i == 2 ? QStringLiteral("70001") : QStringLiteral("10001");
      entry.BelegNr = QString::fromLatin1(numbers[i]);
      entry.BelegDatum = Day(2026, 1, 15);
      entry.Zahldatum = Day(2026, 3, 1 + i);
      // Only the first entry has an amount. The payments rise from 500 to 800 and the open amounts
      // fall from 1000 to 700, so each row can be told apart in the picture.
      entry.Betrag = i == 0 ? 2380 : 0;
      entry.Bezahlt = 500 + 100 * i;
      entry.nochOffen = 1000 - 100 * i;
      // The last entry is the written-off one, and its number belongs to none of the open items
      // stored above.
      entry.Status = i == 3 ? receivables::kHistoryWrittenOff : receivables::kHistoryBooked;
      entry.Bearbeitet = QStringLiteral("Meister");
      // The marker stands twice and arg fills both places with the same digit: the third entry
      // gets day 03 and 13 minutes past ten. This keeps two-digit parts only while i + 1 is below
      // 10.
      entry.bearbeitetAm = QStringLiteral("0%1.03.2026 10:1%1:00").arg(i + 1);
      history.Clear();
      receivables::HistoryEntryToBuffer(entry, history);
      history.Insert();
    }
  }
  form.Pages()->setCurrentIndex(2);
  saved = SaveShot(form, out + QStringLiteral("opform_historie.png")) && saved;

  // The dunning window and a letter of the default layout per account.
  TControllFirmSettings firm = controll.FirmSettings();
  // Both paths end in a slash, because file names are appended to such a folder directly, as the
  // helper below does.
  firm.FirmPaths[4] = root + QStringLiteral("TEXTE/");
  firm.FirmPaths[8] = root + QStringLiteral("FORM/");
  // The changes above were made to a local copy and count only once they are handed back.
  controll.SetFirmSettings(firm);
  print::WriteDefaultLayouts(root + QStringLiteral("FORM/"));
  // QFile does not create folders, so this one must exist before the texts are written.
  QDir().mkpath(root + QStringLiteral("TEXTE"));
  // Writes a text up to its terminating zero. A file that cannot be opened is passed over without
  // a message.
  const auto text = [&root](const char* name, const char* rtf) {
    QFile file(root + QStringLiteral("TEXTE/") + QString::fromLatin1(name));
    if (file.open(QIODevice::WriteOnly)) file.write(rtf);
  };
  // The backslashes are doubled for C++, so the file holds plain RTF. The words after # are
  // placeholders for the dunning dates of the item.
  text("MahnEin3.RTF",
       "{\\rtf1\\ansi Sehr geehrte Damen und Herren,\\par trotz unserer Erinnerungen "
       "vom #mahndatum1 und #mahndatum2 sind die folgenden Rechnungen noch offen.\\par}");
  // RTF writes characters beyond ASCII as hexadecimal codes: fc is "ü" and df is "ß".
  text("MahnAus3.RTF",
       "{\\rtf1\\ansi Bitte \\'fcberweisen Sie den Betrag bis zum #zahlungsfrist.\\par Mit "
       "freundlichen Gr\\'fc\\'dfen\\par}");
  // The record is looked up by its three key fields, and 0 means found. The address lines are set
  // only after the fetch, so the Update completes the stored record and its search term stays.
  customers.SetIndexNumber(0);
  customers.Clear();
  customers.SetFieldValue("KZ", std::string("D"));
  customers.SetFieldValue("Konto", std::string("10001"));
  customers.SetFieldValue("Extension", int64_t(0));
  if (customers.GetEqual() == 0) {
    customers.SetFieldValue("Anrede", std::string("Firma"));
    customers.SetFieldValue("Bezeichn", std::string("Elektro Meier GmbH"));
    customers.SetFieldValue("Strasse", std::string("Lindenweg 12"));
    customers.SetFieldValue("Ort", std::string("79098 Freiburg"));
    customers.Update();
  }
  TMahnPrintServices printServices;
  printServices.Controll = &controll;
  // A fixed day keeps the pictures the same whenever the program runs. The letter below is given
  // the same day.
  printServices.Today = [] { return Day(2026, 3, 31); };
  TMahnPrint window(printServices);
  saved = SaveShot(window, out + QStringLiteral("opform_mahnungen.png")) && saved;
  window.Pages()->setCurrentIndex(1);
  saved = SaveShot(window, out + QStringLiteral("opform_mahntexte.png")) && saved;

  receivables::TDunningOptions options = window.Options();
  // Fees are whole cents here, while the items hold them in full units: 500 and 1000 correspond to
  // the 5 and 10 stored with the twice dunned item.
  options.feeCents = {500, 1000, 1500};
  // The values are assigned by position, so their order must follow the struct. The tables are
  // passed as pointers and have to stay open until the letters are done.
  receivables::TDunningLetterSources sources{&items,
                                             &customers,
                                             nullptr,
                                             &CurrentMessageService(),
                                             root + QStringLiteral("TEXTE/"),
                                             Day(2026, 3, 31)};
  receivables::TDunningLetters letters(sources, options, true);
  print::TWKLayoutForm layout;
  // The layout is built and run under the same name, so both calls have to be changed together.
  print::BuildDefaultLayout(QStringLiteral("OP_Mahn_Konto.FRO"), layout);
  const print::TReportPages pages =
      letters.Run(*layout.Report(), QStringLiteral("OP_Mahn_Konto.FRO"));
  // Without this check, front() below would be undefined for an empty result.
  if (pages.pages.empty()) return 1;
  // 840 by 1188 pixels is an A4 sheet of 210 by 297 mm at 4 pixels per mm, so the page is not
  // distorted.
  QImage page(840, 1188, QImage::Format_RGB32);
  page.fill(Qt::white);
  {
    // The block ends the painter before the image is saved, so all drawing is finished by then.
    QPainter painter(&page);
    print::PaintReportPage(painter, pages.pages.front(), QRectF(0, 0, 840, 1188));
  }
  saved = page.save(out + QStringLiteral("opform_mahnbrief.png")) && saved;
  return saved ? 0 : 1;
}
