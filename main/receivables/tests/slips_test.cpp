// The bank's slip of a payment file and the bank forms of one open item, printed from the default
// layouts into PDFs read back with pdftotext: two slips per kind with payments (the firm's copy
// first), the fourteen values, a SEPA file's slip, the preview; the transfer order, SEPA order,
// cheque and payment slip filled per kind, the firm's second bank, the DM / euro switch and the
// words of an amount beyond their range.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "MessageService.h"
#include "ReportPdfOutput.h"
#include "receivables/core/AmountInWords.h"
#include "receivables/core/PaymentRun.h"
#include "receivables/forms/DTAPrint.h"
#include "receivables/forms/Ueberweisung.h"
#include "receivables/tests/core/OpenItemFiles.h"
#include "report/core/DefaultLayouts.h"
#include "report/core/LayoutCodec.h"
#include "report/core/ReportPainter.h"
#include "report/forms/WKGetReportPanel.h"

namespace {

using namespace receivables;

// Gives each test a form folder with freshly written default layouts and two separate ways to
// watch output. Direct prints go through Recorder() and end up as text in printed_, while previews
// go through output_ and are listed in runs_. A test can therefore tell from the list that grew
// which way a button took.
class SlipsTest : public receivables_test::OpenItemFiles {
 protected:
  // The base class has to run first, because Root() and the firm's paths are used right after it.
  // A layout that cannot be written is a fatal failure here, so the test body is then not run.
  void SetUp() override {
    OpenItemFiles::SetUp();
    forms_ = Root() + QStringLiteral("FORM/");
    SetFirmPath(9, forms_);
    ASSERT_TRUE(print::WriteDefaultLayouts(forms_).failed.isEmpty());
  }

  // Each print into a PDF of its own; its words joined by blanks.
  std::function<bool(const print::TReportPages&, QString&)> Recorder() {
    // The file number comes from the count of recorded prints: with two recorded, the next is
    // print3.pdf. A test that clears printed_ starts again at print1.pdf, which does no harm
    // because the words are read back at once. A failed write records nothing and returns false.
    // The function holds this, so it must not outlive the fixture.
    return [this](const print::TReportPages& pages, QString& error) {
      const QString file = Root() + QStringLiteral("print%1.pdf").arg(printed_.size() + 1);
      if (!print::WriteReportPdf(pages, file, &error)) return false;
      printed_ << print_test::PdfWords(file).join(u' ');
      return true;
    };
  }

  // Messages of one kind in the order they were shown, each as caption, bar and text, so that one
  // comparison covers both parts and also the number of messages.
  QStringList Shown(MessageKind kind) const {
    QStringList texts;
    for (const auto& m : messages_->Messages())
      if (m.kind == kind) texts << m.caption + u'|' + m.text;
    return texts;
  }

  QString forms_;
  QStringList printed_;
  // Must stay declared before output_, which is initialised with it; members are initialised in
  // the order of their declaration.
  std::vector<print_test::PdfOutput::Run> runs_;
  print_test::PdfOutput output_{QDir::tempPath() + u'/', runs_};
};

// ---- The slip of a payment file

TSlipData Slip() {
  // The name and the town end in a blank on purpose: the slip is expected to print "Musterstadt,
  // den 10.12.2025" without a gap before the comma.
  TFirmBankData bank;
  bank.Name = QStringLiteral("Malerei Sommer GmbH ");
  bank.Bank = QStringLiteral("Sparkasse Musterstadt");
  bank.BLZ = QStringLiteral("37050198");
  bank.Konto = QStringLiteral("1234567890");
  bank.IBAN = QStringLiteral("DE89370400440532013000");
  bank.BIC = QStringLiteral("COLSDE33XXX");
  TSlipData data = SlipDataOf(bank, QStringLiteral("Musterstadt "), QDate(2025, 12, 10));
  // In order: count, DM sum, sum of accounts, sum of bank codes, euro sum and day of creation. The
  // DM sum has more than two decimals, so the print has to round it to 2414,45. The day counts
  // from 30.12.1899, which makes 46000 the 09.12.2025, one day before the date beside the town.
  data.kinds[0] = {3, 2414.4471, 24691357802, 111150594, 1234.5, 46000};
  data.fileName = QStringLiteral("DTAUS0.TXT");
  return data;
}

// A run counts money in whole cents and the slip in units, so 241445 becomes 2414.45 and 123450
// becomes 1234.5. The check sums are carried over as they are, and the date 09.12.2025 turns into
// day number 46000. The second kind is passed empty and has to stay at 0.
TEST(PaymentFileSlipData, ARunsResultsBecomeTheSlipsKinds) {
  TFirmBankData bank;
  bank.Name = QStringLiteral("Malerei Sommer GmbH ");
  bank.IBAN = QStringLiteral("DE89370400440532013000");
  TKindResult credit{3, 241445, 24691357802, 111150594, 123450, QDate(2025, 12, 9)};
  const TSlipData data =
      SlipDataOfRun(bank, credit, {}, QStringLiteral("DTAUS0.TXT"), QStringLiteral("Ort, den 1"));
  EXPECT_EQ(data.firmName, QStringLiteral("Malerei Sommer GmbH"));
  EXPECT_EQ(data.iban, bank.IBAN);
  const TSlipKind& k = data.kinds[0];
  EXPECT_EQ(k.count, 3);
  EXPECT_DOUBLE_EQ(k.sumDM, 2414.45);
  EXPECT_DOUBLE_EQ(k.sumAccounts, 24691357802.0);
  EXPECT_DOUBLE_EQ(k.sumBankCodes, 111150594.0);
  EXPECT_DOUBLE_EQ(k.sumEuro, 1234.5);
  EXPECT_EQ(k.created, 46000);
  // A kind without payments stays empty, without a date.
  EXPECT_EQ(data.kinds[1].count, 0);
  EXPECT_EQ(data.kinds[1].created, 0);
  EXPECT_EQ(data.fileName, QStringLiteral("DTAUS0.TXT"));
  EXPECT_EQ(data.placeAndDate, QStringLiteral("Ort, den 1"));
}

class PaymentFileSlipTest : public SlipsTest {
 protected:
  // Print and Output lead to different records: the print button fills printed_ and the preview
  // button fills runs_.
  TDTAPrintServices Services() {
    TDTAPrintServices services;
    services.Controll = &controll_;
    services.Output = &output_;
    services.Print = Recorder();
    return services;
  }
};

// The layout is changed on disk before the window is used, so the print shows that the file in the
// form folder is read and that an element with an unknown variable falls back to its caption.
TEST_F(PaymentFileSlipTest, EachKindWithPaymentsPrintsTheFirmsCopyThenTheBanks) {
  // A field the slip does not know keeps what the layout says.
  {
    print::TWKLayoutForm form;
    ASSERT_TRUE(print::BuildDefaultLayout(QStringLiteral("DTA_Begleitzettel.FRD"), form));
    for (const auto& component : form.Components())
      if (auto* field = dynamic_cast<print::TWKDBLabel*>(component.get());
          field && field->VarName == u"DTADatei") {
        // Adding to the form while its components are being walked is only sound because the loop
        // is left right after it; going on would use iterators the new element may have
        // invalidated.
        auto& own = form.AddElement<print::TWKDBLabel>(*field->Band(), QStringLiteral("Eigen1"));
        own.VarName = QStringLiteral("DTAVermerk");
        own.Caption = QStringLiteral("Eigenvermerk");
        own.size = field->size;
        // Moved down from the copied position so that the new text does not lie over the file name
        // and both can be read back from the PDF.
        own.size.top += 40;
        break;
      }
    ASSERT_TRUE(print::WriteLayoutFile(forms_ + QStringLiteral("DTA_Begleitzettel.FRD"), form));
  }
  TDTAPrint window(Services(), Slip());
  window.show();
  window.TButtonPrintClick();
  // One kind has payments, so there are two slips. Both must carry the same values; they differ
  // only in the line that names the institute, which is checked after the loop.
  ASSERT_EQ(printed_.size(), 2);
  for (const QString& words : printed_) {
    for (const char* text : {"Malerei Sommer GmbH", "Sparkasse Musterstadt", "37050198",
                             "1234567890", "DE89370400440532013000", "COLSDE33XXX", "09.12.2025",
                             "Zahlungen: 3", "2414,45", "EURO: 1234,50", "24691357802", "111150594",
                             "DTAUS0.TXT", "Musterstadt, den 10.12.2025", "Eigenvermerk"})
      EXPECT_TRUE(words.contains(QString::fromUtf8(text))) << text << "\n" << words.toStdString();
    // The slip leaves the layout's page header out.
    EXPECT_FALSE(words.contains(QStringLiteral("Entwurfsansicht"))) << words.toStdString();
    EXPECT_FALSE(words.contains(QStringLiteral("Ausfertigung für:")));
  }
  EXPECT_FALSE(printed_[0].contains(QStringLiteral("Ausfertigung für das Institut")));
  EXPECT_TRUE(printed_[1].contains(QStringLiteral("Ausfertigung für das Institut")))
      << printed_[1].toStdString();
  // The bar is expected back at its start once the print is done.
  EXPECT_EQ(window.Progress()->value(), 0);
}

// With both kinds filled the slips come kind by kind: places 0 and 1 are the two copies of the
// first kind, 2 and 3 those of the second. The count of payments, 3 or 1, tells the kinds apart,
// and the institute's line tells the copies apart.
TEST_F(PaymentFileSlipTest, BothKindsASepaFileThePreviewAndNoLayout) {
  TSlipData both = Slip();
  both.kinds[1] = {1, 300, 4711, 37050198, 153.39, 46001};
  {
    TDTAPrint window(Services(), both);
    window.show();
    window.TButtonPrintClick();
    ASSERT_EQ(printed_.size(), 4);
    EXPECT_TRUE(printed_[0].contains(QStringLiteral("Zahlungen: 3")));
    EXPECT_TRUE(printed_[1].contains(QStringLiteral("Ausfertigung für das Institut")));
    EXPECT_TRUE(printed_[2].contains(QStringLiteral("Zahlungen: 1")));
    EXPECT_TRUE(printed_[2].contains(QStringLiteral("EURO: 153,39")));
    EXPECT_FALSE(printed_[2].contains(QStringLiteral("Institut")));
    EXPECT_TRUE(printed_[3].contains(QStringLiteral("Ausfertigung für das Institut")));

    // The preview: the firm's copy of each kind under the window's caption.
    window.TButtonPreviewClick();
    // One run per kind, since the preview leaves the bank's copy out. These runs do not show up in
    // printed_, because they go through the other service.
    ASSERT_EQ(runs_.size(), 2u);
    EXPECT_FALSE(print_test::PdfWords(runs_[1].file).join(u' ').contains(u"Institut"));
  }

  // A SEPA file: its day, the euro sum, DM and check sums 0.
  printed_.clear();
  // Only the first kind is replaced. The sums a SEPA file does not have are 0 and must be printed
  // as zeros, "DM: 0,00" and "Konten: 0", not left blank. Day 46001 is the 10.12.2025.
  TSlipData sepa = Slip();
  sepa.kinds[0] = {2, 0, 0, 0, 1234.5, 46001};
  {
    TDTAPrint window(Services(), sepa);
    window.show();
    window.TButtonPrintClick();
    ASSERT_EQ(printed_.size(), 2);
    for (const char* text :
         {"10.12.2025", "Zahlungen: 2", "DM: 0,00", "EURO: 1234,50", "Konten: 0", "BLZ: 0"})
      EXPECT_TRUE(printed_[0].contains(QString::fromUtf8(text))) << text << "\n"
                                                                 << printed_[0].toStdString();
  }

  // Without a layout nothing prints.
  printed_.clear();
  // Both kinds still have payments here, so an empty result can only come from the absent layout.
  // The two runs counted at the end are those of the earlier preview.
  ASSERT_TRUE(QFile::remove(forms_ + QStringLiteral("DTA_Begleitzettel.FRD")));
  TDTAPrint window(Services(), both);
  window.show();
  window.TButtonPrintClick();
  window.TButtonPreviewClick();
  EXPECT_TRUE(printed_.isEmpty());
  EXPECT_EQ(runs_.size(), 2u);
}

// ---- The bank forms of an open item

OpenItem SupplierItem(double amount) {
  // An open item with nothing paid yet: the gross and the open amount are the same. Its name
  // differs from nothing in the address, so tests that leave the address out can still expect the
  // payee.
  OpenItem item;
  item.EinAus = kIncoming;
  item.Konto = QStringLiteral("70001");
  item.Name = QStringLiteral("Großhandel Süd");
  item.BelegNr = QStringLiteral("ER-4711");
  // Dates are day numbers counted from 30.12.1899; the 01.03.2025 is 45717. The forms show it
  // again as "ER-4711 01.03.2025".
  item.Belegdatum = double(QDate(1899, 12, 30).daysTo(QDate(2025, 3, 1)));
  item.Buchtext = QStringLiteral("ER, Großhandel Süd");
  item.Brutto[0] = item.Nochoffen = amount;
  return item;
}

// Supplies what the item itself lacks: the supplier's bank details for the transfers and the five
// address lines of the cheque, from the form of address down to the town.
TSlipAddress SupplierAddress() {
  TSlipAddress a;
  a.Anrede = QStringLiteral("Firma");
  a.Bezeichn = QStringLiteral("Großhandel Süd");
  a.Branche = QStringLiteral("Baustoffe");
  a.Strasse = QStringLiteral("Lagerweg 5");
  a.Ort = QStringLiteral("80331 München");
  a.Bank = QStringLiteral("Volksbank Süd");
  a.BLZ = QStringLiteral("70090100");
  a.KontoNr = QStringLiteral("99887766");
  a.BIC = QStringLiteral("GENODEF1M01");
  a.IBAN = QStringLiteral("DE02700901000099887766");
  return a;
}

// Opens the bank forms with settings a test can change. The firm's data come from a callback that
// reads euroKonv_, euroRate_ and emptyBank_ whenever it is called, so a test sets them before it
// opens the window they are meant for.
class TransferFormTest : public SlipsTest {
 protected:
  TUeberweisungServices Services() {
    TUeberweisungServices services;
    services.Controll = &controll_;
    services.Output = &output_;
    services.Print = Recorder();
    // Bank 1 gets the first set of details and any other number the second, so a switch of banks
    // is visible in each field. The date is fixed, which keeps the printed "10.12.2025"
    // independent of the day the test runs.
    services.Context = [this](int bank) {
      TSlipContext context;
      context.euroKonv = euroKonv_;
      context.euroRate = euroRate_;
      context.today = QDate(2025, 12, 10);
      // Blanks on both sides, while the cheque's place is expected as plain "Musterstadt".
      context.firmTown = QStringLiteral(" Musterstadt ");
      context.bank.Name = QStringLiteral("Malerei Sommer GmbH");
      // Leaves only the holder's name filled, which is the case of a firm that has not entered its
      // bank details.
      if (emptyBank_) return context;
      context.bank.Bank =
          bank == 1 ? QStringLiteral("Sparkasse Musterstadt") : QStringLiteral("Postbank Nord");
      context.bank.BLZ = bank == 1 ? QStringLiteral("37050198") : QStringLiteral("20010020");
      context.bank.Konto = bank == 1 ? QStringLiteral("1234567890") : QStringLiteral("555666");
      context.bank.IBAN = bank == 1 ? QStringLiteral("DE89370501981234567890")
                                    : QStringLiteral("DE1220010020555666");
      return context;
    };
    return services;
  }

  // For Z the item becomes an outgoing invoice to a customer, and the firm itself is the payee; no
  // address is set then, whatever the flag says. The other kinds pay the supplier, and with
  // address = false the order carries an empty one. The caller owns the window, so several can
  // stay open within one test.
  std::unique_ptr<TUeberweisung> Open(QChar kind, double amount, bool address = true) {
    TSlipOrder order;
    order.kind = kind;
    order.item = SupplierItem(amount);
    if (kind == u'Z') {
      order.item.EinAus = kOutgoing;
      order.item.Konto = QStringLiteral("10001");
      order.item.Name = QStringLiteral("Meier");
      order.item.BelegNr = QStringLiteral("AR-815");
    } else if (address) {
      order.address = SupplierAddress();
    }
    order.amount = amount;
    auto window = std::make_unique<TUeberweisung>(Services(), order);
    window->show();
    return window;
  }

  // A field that does not exist gives a marker text instead of an empty string, so that a misspelt
  // name cannot pass a check for an empty field.
  static QString Text(const TUeberweisung& window, const char* name) {
    QLineEdit* edit = window.Field(QString::fromLatin1(name));
    return edit ? edit->text() : QStringLiteral("<none>");
  }

  bool euroKonv_ = false;
  // DM per euro, so a DM amount is divided by it: 195.583 / 1.95583 = 100.
  double euroRate_ = 1.95583;
  bool emptyBank_ = false;
};

// One amount runs through all four kinds. The words cover only its whole part: 1234.99 gives
// "eintausendzweihundertvierunddreissig", and the 99 appears in figures alone. The field names
// double as a check of the panel, since U and Z use one set of names and P and S have their own.
TEST_F(TransferFormTest, EachKindIsFilledAndPrintedPerItsTable) {
  struct Case {
    char kind;
    const char* title;
    std::vector<std::pair<const char*, const char*>> fields;
    std::vector<const char*> printed;
  };
  const std::vector<Case> cases = {
      {'U',
       "Überweisungsauftrag",
       {{"Empfaenger", "Großhandel Süd"},
        {"Bank", "Volksbank Süd"},
        {"BLZ", "70090100"},
        {"Konto", "99887766"},
        {"DM_Euro", "DM"},
        {"Wert", "1234,99"},
        {"Verwendung1", "ER-4711 01.03.2025"},
        {"Verwendung2", "ER, Großhandel Süd"},
        {"KontoNrInhaber", "1234567890"},
        {"KontoInhaber", "Malerei Sommer GmbH"}},
       {"Empfänger: Großhandel Süd", "Konto-Nr.: 99887766", "Bankleitzahl: 70090100",
        "Kreditinstitut: Volksbank Süd", "ER-4711 01.03.2025", "Kontoinhaber: Malerei Sommer GmbH",
        "Konto-Nr.: 1234567890", "DM", "Betrag: 1234,99", "eintausendzweihundertvierunddreissig",
        "Datum: 10.12.2025"}},
      {'P',
       "SEPA-Überweisungsauftrag",
       {{"s_Empfaenger", "Großhandel Süd"},
        {"s_IBAN", "DE02700901000099887766"},
        {"s_BIC", "GENODEF1M01"},
        {"SepaWert", "1234,99"},
        {"s_Verwendung1", "ER-4711 01.03.2025"},
        {"s_Verwendung2", "ER, Großhandel Süd"},
        {"s_IBANInhaber", "DE89370501981234567890"},
        {"s_KontoInhaber", "Malerei Sommer GmbH"}},
       {"IBAN: DE02700901000099887766", "BIC: GENODEF1M01",
        "IBAN Kontoinhaber: DE89370501981234567890", "Betrag: 1234,99",
        "eintausendzweihundertvierunddreissig", "Datum: 10.12.2025"}},
      {'S',
       "Scheckdruck",
       {{"S_Verw1", "ER-4711 01.03.2025"},
        {"S_Verw2", "ER, Großhandel Süd"},
        {"S_DM_EURO", "DM"},
        {"S_WERT", "1234,99"},
        {"S_WertInWort1", "eintausendzweihundertvierunddreissig"},
        {"S_Anschr1", "Firma"},
        {"S_Anschr2", "Großhandel Süd"},
        {"S_Anschr3", "Baustoffe"},
        {"S_Anschr4", "Lagerweg 5"},
        {"S_Anschr5", "80331 München"},
        {"S_Ort", "Musterstadt"},
        {"S_Date", "10.12.2025"}},
       {"DM 1234,99", "eintausendzweihundertvierunddreissig", "Firma", "Baustoffe", "80331 München",
        "ER-4711 01.03.2025", "Musterstadt 10.12.2025"}},
      {'Z',
       "Überweisungsauftrag / Zahlschein",
       {{"Empfaenger", "Malerei Sommer GmbH"},
        {"Bank", "Sparkasse Musterstadt"},
        {"BLZ", "37050198"},
        {"Konto", "1234567890"},
        {"Verwendung1", "10001 Meier"},
        {"Verwendung2", "AR-815"},
        {"Wert", "1234,99"}},
       {"Empfänger: Malerei Sommer GmbH", "Konto-Nr.: 1234567890", "Bankleitzahl: 37050198",
        "Verwendungszweck: 10001 Meier", "AR-815", "Betrag: 1234,99",
        "eintausendzweihundertvierunddreissig"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // Recorded prints of the kind before are dropped, so that exactly one print is expected per
    // round and index 0 is its text.
    printed_.clear();
    auto window = Open(QChar::fromLatin1(c.kind), 1234.99);
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8(c.title));
    // Panels are compared by pointer and not by letter, because Z is not in this list and may
    // share the panel of another kind.
    for (char other : {'U', 'P', 'S'})
      EXPECT_EQ(
          window->Panel(QChar::fromLatin1(other))->isVisible(),
          window->Panel(QChar::fromLatin1(other)) == window->Panel(QChar::fromLatin1(c.kind)));
    for (const auto& [name, text] : c.fields)
      EXPECT_EQ(Text(*window, name), QString::fromUtf8(text)) << name;
    // Printed from the form page: a SEPA order takes the SEPA layout, not the mask's first.
    window->TBDruckenClick();
    if (c.kind == 'P') {
      // Two layouts fit the SEPA mask and the plain one stands first. Index 1 proves that the SEPA
      // layout was picked; the first entry would print the account number and bank code instead of
      // the IBAN.
      const print::TWKFileList& list = window->Chooser()->Chooser().FileList();
      ASSERT_EQ(list.Items(), (QStringList{QStringLiteral("BANK_Ueberweisung.FRO"),
                                           QStringLiteral("BANK_Ueberweisung_SEPA.FRO")}));
      EXPECT_EQ(list.ItemIndex(), 1);
    }
    ASSERT_EQ(printed_.size(), 1);
    // Elements without a value show nothing of their own.
    for (const char* name : {"Konto", "KtoNrInhaber", "DM_EUR", "UnsereIBAN"})
      EXPECT_FALSE(printed_[0].split(u' ').contains(QString::fromLatin1(name))) << name;
    // These texts are searched as parts of the whole print, labels included, so "Betrag: 1234,99"
    // also shows that the value landed beside its own label.
    for (const char* text : c.printed)
      EXPECT_TRUE(printed_[0].contains(QString::fromUtf8(text))) << text << "\n"
                                                                 << printed_[0].toStdString();
    // Printing must leave the user on the form page, not on the page of the layouts.
    EXPECT_EQ(window->Pages()->currentIndex(), 0);
  }
  // All rounds had complete bank details, so the hint about absent ones must not have come up for
  // any kind.
  EXPECT_TRUE(Shown(MessageKind::Information).isEmpty());
}

// The payee's name comes from the open item and therefore survives without an address, whereas the
// bank, the account and the cheque's address lines have no other source and stay empty. The amount
// and its words do not depend on the address either.
TEST_F(TransferFormTest, WithoutAnAddressTheSuppliersBankAndTheChequesLinesStayEmpty) {
  auto transfer = Open(u'U', 50, false);
  EXPECT_EQ(Text(*transfer, "Bank"), QString());
  EXPECT_EQ(Text(*transfer, "Konto"), QString());
  EXPECT_EQ(Text(*transfer, "Empfaenger"), QStringLiteral("Großhandel Süd"));
  auto cheque = Open(u'S', 50, false);
  EXPECT_EQ(Text(*cheque, "S_Anschr1"), QString());
  EXPECT_EQ(Text(*cheque, "S_WertInWort1"), QStringLiteral("fünfzig"));

  // Set after the first two windows were opened with full bank details. The single message
  // expected below thus belongs to the pay-in slip, and it also shows that an absent supplier
  // address raises no message.
  emptyBank_ = true;
  auto payIn = Open(u'Z', 50);
  EXPECT_EQ(Shown(MessageKind::Information),
            QStringList{QStringLiteral("Überweisungsauftrag / Zahlschein|Bankdaten nicht "
                                       "hinterlegt!!!\nIm Firmenstamm eintragen\noder manuell "
                                       "ausfüllen!")});
}

// The first click goes from bank 1 to bank 2 and the second goes back to 1. On a pay-in slip the
// firm is the payee, so the switch changes bank, bank code and account of the payee.
TEST_F(TransferFormTest, AClickOnTheHeaderSwitchesTheFirmsBank) {
  auto payIn = Open(u'Z', 10);
  EXPECT_EQ(payIn->BankNumber(), 1);
  // Text typed by hand does not survive the switch: the form is filled again and the field is back
  // at the item's number.
  payIn->Field(QStringLiteral("Verwendung2"))->setText(QStringLiteral("von Hand"));
  QTest::mouseClick(payIn->Label(QStringLiteral("Label15")), Qt::LeftButton);
  EXPECT_EQ(payIn->BankNumber(), 2);
  EXPECT_EQ(Text(*payIn, "Bank"), QStringLiteral("Postbank Nord"));
  EXPECT_EQ(Text(*payIn, "BLZ"), QStringLiteral("20010020"));
  EXPECT_EQ(Text(*payIn, "Konto"), QStringLiteral("555666"));
  EXPECT_EQ(Text(*payIn, "Verwendung2"), QStringLiteral("AR-815"));
  QTest::mouseClick(payIn->Label(QStringLiteral("Label15")), Qt::LeftButton);
  EXPECT_EQ(Text(*payIn, "Bank"), QStringLiteral("Sparkasse Musterstadt"));

  // A new window starts at the first bank again, so one click is enough to reach the second. The
  // SEPA panel has its own header label and shows the bank's name in another one, as it has no
  // field for it.
  auto sepa = Open(u'P', 10);
  QTest::mouseClick(sepa->Label(QStringLiteral("Label40")), Qt::LeftButton);
  EXPECT_EQ(Text(*sepa, "s_IBANInhaber"), QStringLiteral("DE1220010020555666"));
  EXPECT_EQ(sepa->Label(QStringLiteral("Label42"))->text(), QStringLiteral("Postbank Nord"));
}

// Covers the switch on the transfer and on the cheque, then a firm that has converted and last a
// rate of 0. The amount 195.583 is chosen so that the rate gives exactly 100 euro, and the way
// back has to show 195,58 again.
TEST_F(TransferFormTest, PageKeysSwitchDmAndEuroUnlessTheFirmHasConverted) {
  auto transfer = Open(u'U', 195.583);
  EXPECT_EQ(Text(*transfer, "Wert"), QStringLiteral("195,58"));
  QTest::keyClick(transfer->Field(QStringLiteral("DM_Euro")), Qt::Key_PageUp);
  EXPECT_EQ(Text(*transfer, "DM_Euro"), QStringLiteral("EUR"));
  EXPECT_EQ(Text(*transfer, "Wert"), QStringLiteral("100,00"));
  QTest::keyClick(transfer->Field(QStringLiteral("DM_Euro")), Qt::Key_PageDown);
  EXPECT_EQ(Text(*transfer, "DM_Euro"), QStringLiteral("DM"));
  EXPECT_EQ(Text(*transfer, "Wert"), QStringLiteral("195,58"));

  auto cheque = Open(u'S', 195.583);
  // On the cheque a click on the label does what the page key does on the transfer. The words have
  // to follow the new figure, not the DM amount the window was opened with.
  QTest::mouseClick(cheque->Label(QStringLiteral("Label29")), Qt::LeftButton);
  EXPECT_EQ(Text(*cheque, "S_DM_EURO"), QStringLiteral("EUR"));
  EXPECT_EQ(Text(*cheque, "S_WERT"), QStringLiteral("100,00"));
  EXPECT_EQ(Text(*cheque, "S_WertInWort1"), QStringLiteral("einhundert"));

  // From here the amount counts as euro from the start: 195.583 is shown as 195,58 EUR without a
  // division, and the page key must change neither currency nor figure.
  euroKonv_ = true;
  for (char kind : {'U', 'S'}) {
    auto converted = Open(QChar::fromLatin1(kind), 195.583);
    const char* currency = kind == 'U' ? "DM_Euro" : "S_DM_EURO";
    const char* value = kind == 'U' ? "Wert" : "S_WERT";
    EXPECT_EQ(Text(*converted, currency), QStringLiteral("EUR"));
    QTest::keyClick(converted->Field(QString::fromLatin1(currency)), Qt::Key_PageUp);
    EXPECT_EQ(Text(*converted, currency), QStringLiteral("EUR"));
    EXPECT_EQ(Text(*converted, value), QStringLiteral("195,58"));
  }
  auto cheque2 = Open(u'S', 10);
  EXPECT_EQ(cheque2->Label(QStringLiteral("Label29"))->text(), QStringLiteral(" EUR "));

  // Without a rate the amount stays in DM, and the user is told.
  euroKonv_ = false;
  // Dividing by this rate is impossible, so the switch must not happen at all: currency and amount
  // keep their values. The one error counted below is also the first of the whole test, so the
  // earlier switches raised none.
  euroRate_ = 0;
  auto noRate = Open(u'U', 195.583);
  QTest::keyClick(noRate->Field(QStringLiteral("DM_Euro")), Qt::Key_PageUp);
  EXPECT_EQ(Text(*noRate, "DM_Euro"), QStringLiteral("DM"));
  EXPECT_EQ(Text(*noRate, "Wert"), QStringLiteral("195,58"));
  EXPECT_EQ(Shown(MessageKind::Error).size(), 1);
}

// Three ways an amount meets the words: too large while printing, negative while printing, and too
// large while typing on the cheque. Printing goes on with question marks and a hint, whereas
// typing keeps the last good words and raises an error.
TEST_F(TransferFormTest, AnAmountBeyondTheWordsPrintsQuestionMarksAndSaysSo) {
  auto transfer = Open(u'U', 10);
  // One more than 2147483647, the largest value of a signed 32-bit number, and so the smallest
  // whole amount that no longer fits.
  transfer->Field(QStringLiteral("Wert"))->setText(QStringLiteral("2147483648"));
  transfer->TBDruckenClick();
  ASSERT_EQ(printed_.size(), 1);
  EXPECT_TRUE(printed_[0].contains(QStringLiteral("?????"))) << printed_[0].toStdString();
  EXPECT_EQ(Shown(MessageKind::Information),
            QStringList{QStringLiteral("ACHTUNG!!!|Der Betrag 2147483648\nkann nicht in Worten "
                                       "ausgegeben werden!")});

  // A negative amount: "minus " and the words of its whole part.
  printed_.clear();
  // The cents are cut off and not rounded: -17,80 gives "minus siebzehn", where rounding would
  // give eighteen.
  transfer->Field(QStringLiteral("Wert"))->setText(QStringLiteral("-17,80"));
  transfer->TBDruckenClick();
  ASSERT_EQ(printed_.size(), 1);
  EXPECT_TRUE(printed_[0].contains(QStringLiteral("minus siebzehn"))) << printed_[0].toStdString();

  // On screen the cheque keeps its words and shows the error.
  auto cheque = Open(u'S', 10);
  QLineEdit* value = cheque->Field(QStringLiteral("S_WERT"));
  value->setText(QStringLiteral("3000000000"));
  // setText does not send this signal, so the test sends it by hand, as leaving the field would.
  // Without it the words would not be worked out anew.
  emit value->editingFinished();
  EXPECT_EQ(Text(*cheque, "S_WertInWort1"), QStringLiteral("zehn"));
  EXPECT_EQ(Shown(MessageKind::Error).size(), 1);
  // A valid amount after the refused one must bring the words back to life. The last digit also
  // checks that a one after the million is still spoken.
  value->setText(QStringLiteral("1000001"));
  emit value->editingFinished();
  EXPECT_EQ(Text(*cheque, "S_WertInWort1"), QStringLiteral("einemillionein"));
}

// The fields form a chain that crosses from one block to the next: the date leads to the address,
// the address to the purpose and the purpose to the amount. The rows check those crossings, where
// a wrong neighbour would show.
TEST_F(TransferFormTest, ArrowKeysMoveBetweenTheChequesFields) {
  auto cheque = Open(u'S', 10);
  // focusWidget() reports the focus of the active window, so the cheque has to be active before
  // the keys are sent.
  QApplication::setActiveWindow(cheque.get());
  const std::vector<std::tuple<const char*, Qt::Key, const char*>> moves = {
      {"S_Date", Qt::Key_Down, "S_Anschr1"},    {"S_Anschr1", Qt::Key_Up, "S_Date"},
      {"S_Anschr5", Qt::Key_Down, "S_Verw1"},   {"S_Verw2", Qt::Key_Down, "S_DM_EURO"},
      {"S_WertInWort1", Qt::Key_Up, "S_Verw2"},
  };
  for (const auto& [from, key, to] : moves) {
    QLineEdit* edit = cheque->Field(QString::fromLatin1(from));
    // The key goes straight to the named field, so each row stands on its own and does not depend
    // on where the row before left the focus.
    QTest::keyClick(edit, key);
    EXPECT_EQ(QApplication::focusWidget(), cheque->Field(QString::fromLatin1(to))) << from;
  }
  // The edit button has a fixed target, the first purpose line, wherever the arrow keys left the
  // focus.
  cheque->TBBearbeitenClick();
  EXPECT_EQ(QApplication::focusWidget(), cheque->Field(QStringLiteral("S_Verw1")));
}

}  // namespace
