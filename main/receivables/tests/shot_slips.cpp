// Draws the slip window of a payment file (slips_dta.png), the bank's copy of its slip as printed
// (slips_begleitzettel.png), the four bank forms of an open item on screen
// (slips_ueberweisung.png, slips_sepa.png, slips_scheck.png, slips_zahlschein.png) and the
// printed cheque (slips_scheck_druck.png) with the built-in layouts, into the folder given as the
// first argument.
#include <QApplication>
#include <QDate>
#include <QImage>
#include <QLocale>
#include <QPainter>

#include "RegionalGuard.h"
#include "Shots.h"
#include "receivables/forms/DTAPrint.h"
#include "receivables/forms/Ueberweisung.h"
#include "report/core/DefaultLayouts.h"
#include "report/core/ReportPainter.h"
#include "search/tests/ShotDataDir.h"

namespace {

// Draws the first page of a print into an image file and ignores any further ones. An empty print
// gives false, which also keeps front() from being called on nothing.
bool SavePage(const print::TReportPages& pages, const QString& file) {
  if (pages.pages.empty()) return false;
  const print::TReportPage& page = pages.pages.front();
  // Both sides are divided by the same 2.5, so 2100 units become 840 pixels and the proportions
  // stay. The cast cuts off fractions.
  QImage image(QSize(int(page.width / 2.5), int(page.height / 2.5)), QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    // Ends with its block, so that the drawing is complete before the image is saved.
    QPainter painter(&image);
    print::PaintReportPage(painter, page, QRectF(QPointF(0, 0), QSizeF(image.size())));
  }
  return image.save(file);
}

}  // namespace

// Draws the slip window and prints from it, then opens the four bank forms one after another. The
// prints of both parts land in one list, and the pictures of printed pages are taken from there.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLocale::setDefault(GermanLocale());
  const QString out = ShotFolder(argc, argv);
  TShotDataDir shot;
  TForm_Controll& controll = shot.Controll();
  controll.Firm().FirmNo = QStringLiteral("1");
  TControllFirmSettings firm = controll.FirmSettings();
  firm.FirmPaths[8] = QStringLiteral("SYSTEM\\FORM\\");
  controll.SetFirmSettings(firm);
  if (!print::WriteDefaultLayouts(shot.Root() + QStringLiteral("SYSTEM/FORM/")).Ok()) return 1;

  // Shared by all windows through the callback below, which holds a reference to it. It is
  // declared before them and so exists as long as they do.
  std::vector<print::TReportPages> printed;
  // Takes the place of a printer: it keeps a copy of the pages and reports success, leaving the
  // message text untouched.
  const auto keep = [&printed](const print::TReportPages& pages, QString&) {
    printed.push_back(pages);
    return true;
  };

  receivables::TSlipData slip;
  slip.firmName = QStringLiteral("Malerei Sommer GmbH");
  slip.bank = QStringLiteral("Sparkasse Musterstadt");
  slip.bankCode = QStringLiteral("37050198");
  slip.account = QStringLiteral("1234567890");
  slip.iban = QStringLiteral("DE89370501981234567890");
  slip.bic = QStringLiteral("COLSDE33XXX");
  // The values are assigned by position. The third is larger than 32 bits can hold, and braces
  // forbid narrowing, so its member needs a wider type.
  slip.kinds[0] = {3, 2414.4471, 24691357802, 111150594, 1234.5, 46000};
  slip.fileName = QStringLiteral("DTAUS0.TXT");
  slip.placeAndDate =
      receivables::SlipPlaceAndDate(QStringLiteral("Musterstadt"), QDate(2025, 12, 10));
  TDTAPrintServices slipServices;
  slipServices.Controll = &controll;
  slipServices.Print = keep;
  TDTAPrint window(slipServices, slip);
  bool saved = SaveShot(window, out + QStringLiteral("slips_dta.png"));
  window.TButtonPrintClick();
  // One click has to give two prints, and the bank's copy is the last of them. The count is tested
  // first, so back() is not reached on an empty list.
  saved = printed.size() == 2 &&
          SavePage(printed.back(), out + QStringLiteral("slips_begleitzettel.png")) && saved;

  TUeberweisungServices services;
  services.Controll = &controll;
  services.Print = keep;
  // Supplies rate, day and bank data as fixed values, so the forms look the same on every run.
  // Bank 1 has its own name and any other number gets the second one, while the account data are
  // equal for both.
  services.Context = [](int bank) {
    receivables::TSlipContext context;
    // The official fixed rate of German marks to one euro.
    context.euroRate = 1.95583;
    context.euroKonv = true;
    context.today = QDate(2025, 12, 10);
    context.firmTown = QStringLiteral("Musterstadt");
    context.bank.Name = QStringLiteral("Malerei Sommer GmbH");
    context.bank.Bank =
        bank == 1 ? QStringLiteral("Sparkasse Musterstadt") : QStringLiteral("Postbank Nord");
    context.bank.BLZ = QStringLiteral("37050198");
    context.bank.Konto = QStringLiteral("1234567890");
    context.bank.IBAN = QStringLiteral("DE89370501981234567890");
    return context;
  };
  // One order serves all four forms, and only its kind changes in the loop. The amount is set
  // separately and is not taken from the item, whose own amounts are not filled in.
  receivables::TSlipOrder order;
  order.item.EinAus = receivables::kIncoming;
  order.item.Konto = QStringLiteral("70001");
  order.item.Name = QStringLiteral("Großhandel Süd");
  order.item.BelegNr = QStringLiteral("ER-4711");
  // The item holds its date as days since the fixed base, so it is converted here, while the
  // context above takes a QDate.
  order.item.Belegdatum = double(QDate(1899, 12, 30).daysTo(QDate(2025, 11, 28)));
  order.item.Buchtext = QStringLiteral("ER, Großhandel Süd");
  receivables::TSlipAddress address;
  address.Anrede = QStringLiteral("Firma");
  address.Bezeichn = QStringLiteral("Großhandel Süd");
  address.Strasse = QStringLiteral("Lagerweg 5");
  address.Ort = QStringLiteral("80331 München");
  address.Bank = QStringLiteral("Volksbank Süd");
  address.BLZ = QStringLiteral("70090100");
  address.KontoNr = QStringLiteral("99887766");
  address.BIC = QStringLiteral("GENODEF1M01");
  address.IBAN = QStringLiteral("DE02700901000099887766");
  order.address = address;
  order.amount = 1234.99;
  const std::pair<char, const char*> kinds[] = {{'U', "slips_ueberweisung.png"},
                                                {'P', "slips_sepa.png"},
                                                {'S', "slips_scheck.png"},
                                                {'Z', "slips_zahlschein.png"}};
  for (const auto& [kind, file] : kinds) {
    // The kind must be set before the form is created, since the form gets the order in its
    // constructor.
    order.kind = QChar::fromLatin1(kind);
    TUeberweisung form(services, order);
    saved = SaveShot(form, out + QString::fromLatin1(file)) && saved;
    if (kind == 'S') {
      // The two prints of the slip window are still in the list. Without clearing it, the cheque
      // would be the third entry and the test for exactly one print would fail.
      printed.clear();
      form.TBDruckenClick();
      saved = printed.size() == 1 &&
              SavePage(printed.back(), out + QStringLiteral("slips_scheck_druck.png")) && saved;
    }
  }
  return saved ? 0 : 1;
}
