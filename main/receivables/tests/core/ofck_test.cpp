// The accounting link against the suite's own accounting library, copied with its settings file
// into a fresh root folder: loading from the root folder only, the process-wide load shared by the
// components, missing entry points, the booking record's bytes and plain and split bookings read
// back from the client's file.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <QTemporaryDir>
#include <deque>
#include <memory>

#include "LedgerFixture.h"
#include "MessageService.h"
#include "receivables/core/OFCK.h"
#include "receivables/core/OFCKEntryPoints.h"

namespace {

using receivables::kOFCKCreditor;
using receivables::kOFCKDebtor;
using receivables::kOFCKGeneralLedger;
using receivables::TOFCKBooking;
using receivables::TWK_OFCK;

const QString kMissing = QStringLiteral("Die Kommunikation mit der Ledgra ist nicht möglich.");

// Asks the system loader itself, independently of what TWK_OFCK reports about its state.
// RTLD_NOLOAD never loads anything: it gives a handle only if the file is in the process already.
bool IsLoaded(const QString& path) {
  void* handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NOLOAD);
  if (!handle) return false;
  ::dlclose(handle);  // NOLOAD counted one more load
  return true;
}

// Invoice is a complete booking that the library accepts. The tests take it as a base and change
// single fields, so that a refusal can be put down to the field changed.
class OFCKTest : public receivables_test::LedgerTest {
 protected:
  // A plain booking of an invoice on the customer's account against revenue.
  static TOFCKBooking Invoice() {
    TOFCKBooking b;
    b.SetClient(1);
    b.SetBatch(1);
    b.SetAccount("10000", kOFCKDebtor);
    b.SetCounterAccount("8400", kOFCKGeneralLedger);
    b.SetDocumentDate("03.11.2008");
    b.SetSecondDate("03.11.2008");
    b.SetDocumentNumber("RE-4711");
    b.SetBookingText("Rechnung 4711 Meier");
    b.SetAmount(1234.5);
    b.SetTaxAmount(197.1);
    return b;
  }
};

TEST_F(OFCKTest, TheLibraryIsTakenFromTheRootFolderOnly) {
  // The built library stands in the test's own folder, on the binaries' search path: no file in
  // the root must still mean no library.
  enum class TFile { Absent, NotALibrary, LowerCaseName };
  struct Case {
    const char* name;
    TFile file;
    const char* message;  // nullptr: loads without one
  } const cases[] = {
      {"absent", TFile::Absent, "Die Kommunikation mit der Ledgra ist nicht möglich."},
      {"not a library", TFile::NotALibrary, "Die Kommunikation mit der Ledgra ist fehlgeschlagen."},
      {"name in another case", TFile::LowerCaseName, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir root;
    // The link puts file names straight behind this text, hence the slash at the end.
    const QString dir = root.path() + u'/';
    if (c.file == TFile::NotALibrary) {
      QFile file(dir + "libOFCK98.so");
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("not a shared library");
    } else if (c.file == TFile::LowerCaseName) {
      // The file is found although its name is in small letters, so the search in the root folder
      // must not depend on case, even on a file system that does.
      ASSERT_TRUE(QFile::copy(OFCK_LIBRARY, dir + "libofck98.so"));
    }
    messages_.Clear();
    {
      // The inner block ends the link's life before the root folder is removed and before the next
      // case starts. Otherwise the library would stay loaded for the process and the next case
      // would not begin from nothing.
      TWK_OFCK link(dir, messages_);
      if (!c.message) {
        EXPECT_EQ(link.InterfaceVersion, 98);
        EXPECT_TRUE(TWK_OFCK::LibraryLoaded());
        EXPECT_TRUE(messages_.Messages().empty());
        continue;
      }
      // Version 0 stands for no library, and the constructor has reported the reason by itself.
      // The one message counted here is the only one the whole case may produce.
      EXPECT_EQ(link.InterfaceVersion, 0);
      EXPECT_FALSE(TWK_OFCK::LibraryLoaded());
      ASSERT_EQ(messages_.Messages().size(), 1u);
      EXPECT_EQ(messages_.Messages()[0].kind, MessageKind::Error);
      EXPECT_EQ(messages_.Messages()[0].text, c.message);

      // The feature stays silent: every step answers without a message.
      EXPECT_FALSE(link.Ready());
      EXPECT_EQ(link.Status(), -38);
      EXPECT_EQ(link.ExistiertKonto(1, "10000", kOFCKDebtor, 0), -38);
      EXPECT_EQ(link.BuchungEinfuegen(Invoice(), 1), -38);
      QString name;
      EXPECT_EQ(link.HoleMandantenNr(nullptr, &name), -38);
      EXPECT_EQ(messages_.Messages().size(), 1u);
    }
  }
}

TEST_F(OFCKTest, AMissingEntryPointAnswersAStatus) {
  // The partial library is copied under the name the link looks for. It loads with its version and
  // without a message; what is missing shows only when a step is called, as -38.
  ASSERT_TRUE(QFile::copy(OFCK_PARTIAL_LIBRARY, LibraryPath()));
  TWK_OFCK link(rootDir_, messages_);
  EXPECT_EQ(link.InterfaceVersion, 98);
  EXPECT_TRUE(messages_.Messages().empty());

  QString name;
  EXPECT_EQ(link.HoleMandantenInfo(1, &name), 1);  // the one it has
  EXPECT_EQ(link.ExistiertKonto(1, "10000", kOFCKDebtor, 0), -38);
  EXPECT_EQ(link.BuchungEinfuegen(Invoice(), 1), -38);
  EXPECT_EQ(link.SplitEnde(1, 1), -38);
  receivables::TOFCKOpenItem item;
  EXPECT_EQ(link.HoleOP(item), -38);
  EXPECT_TRUE(messages_.Messages().empty());

  // Without a status call the library is not the one the suite works with.
  EXPECT_FALSE(link.Ready());
  ASSERT_EQ(messages_.Messages().size(), 1u);
  const QString text = messages_.Messages()[0].text;
  // Only the start and the end of the text are compared. The end names the root folder without the
  // slash that rootDir_ carries.
  EXPECT_TRUE(
      text.startsWith("Die Kommunikation mit der Ledgra wurde unerwartet abgebrochen.\r\n"
                      "\r\nEs wurde zwar eine libOFCK98.so gefunden"))
      << text.toStdString();
  EXPECT_TRUE(text.endsWith("Werkora-Verzeichnis: " + root_.path())) << text.toStdString();
  EXPECT_FALSE(link.Available());
  EXPECT_EQ(link.HoleMandantenInfo(1, &name), -38);
  EXPECT_FALSE(link.Ready());
  EXPECT_EQ(messages_.Messages().size(), 1u);
}

// The codes have gaps, and a number without a text of its own must not borrow a neighbour's. The
// second loop takes codes from the gaps, one past the end and two positive ones, and expects the
// number itself in the text.
TEST_F(OFCKTest, StatusTexts) {
  const std::pair<int, const char*> table[] = {
      {0, "Abbruch / Kein Konto"},
      {-1, "Keine Mandanten/Stapel/Konten/Zahlungsziele/Kostenschablonen"},
      {-2, "sonstiger Fehler"},
      {-3, "Datenbank-Fehler"},
      {-5, "Unzulässige Mandanten-Nummer"},
      {-6, "Unzulässige Stapel-Nummer"},
      {-7, "Unzulässige Kontoart"},
      {-8, "Unzulässige Sollkonto-Nummer"},
      {-9, "Unzulässige Habenkonto-Nummer"},
      {-10, "Unzulässige Konto-Nummer"},
      {-11, "Unzulässiges Belegdatum"},
      {-12, "Unzulässiger Bruttobetrag"},
      {-13, "Unzulässiger Steuersatz"},
      {-14, "Unzulässiger Steuerbetrag"},
      {-15, "Unzulässiges Gegenkonto"},
      {-16, "Unzulässige Bankverbindung"},
      {-17, "Unzulässige Skontoprozente"},
      {-18, "Unzulässige Mahnkennziffer"},
      {-19, "Unzulässiges Kürzel"},
      {-20, "Unzulässiges Format"},
      {-23, "Unzulässige Kostenstelle"},
      {-24, "Unzulässige Kostenrechnung"},
      {-25, "Unzulässige Teilbuchungsanzahl"},
      {-26, "Unzulässiger Split"},
      {-27, "Unzulässiges Zahlungsziel"},
      {-28, "Kein Konto"},
      {-29, "Kein Kürzel"},
      {-30, "Kein Name"},
      {-32, "Kürzel existiert"},
      {-36, "Ini-Fehler"},
      {-37, "Überlauf"},
      {-38, "Operation ist nicht möglich"},
      {-39, "Kein Datensatz"},
      {-40, "Kein Initialisierung"},
      {-42, "Thread"},
      {-44, "Unzulässiger Zeitraum"},
      {-46, "Unzulässige Kostenkennung"},
      {-47, "Unzulässiger Kostenbetrag"},
  };
  for (const auto& [code, text] : table)
    EXPECT_EQ(TWK_OFCK::StatusText(code), QString::fromUtf8(text)) << code;
  for (int code : {-4, 5, 1, -21, -22, -31, -33, -34, -35, -41, -43, -45, -48})
    EXPECT_EQ(TWK_OFCK::StatusText(code), "Unbekannter FehlerCode: " + QString::number(code));
}

TEST_F(OFCKTest, BookingRecordBytes) {
  struct DateCase {
    const char* text;
    const char* field;
  } const dates[] = {
      {"03.11.2008", "031108"},
      {"031108", "031108"},  // six characters stay
      {"3.11.08", "31108"},
      {"", ""},
  };
  for (const DateCase& c : dates) {
    TOFCKBooking b;
    b.SetDocumentDate(c.text);
    // All seven bytes of the field are compared, so leftovers behind a short date would be
    // noticed. The dots and the century go, 03.11.2008 becoming 031108, but no zero is added:
    // 3.11.08 ends up as 31108, five characters and two zero bytes.
    EXPECT_EQ(QByteArray(b.Data() + TOFCKBooking::kDocumentDate, 7),
              QByteArray(c.field).leftJustified(7, '\0'))
        << c.text;
  }

  TOFCKBooking b = Invoice();
  EXPECT_EQ(b.Refusal(), 0);
  // The numbers from here on are byte offsets into the record, which the library reads by
  // position. Moving a field breaks these checks even if setters and getters still agree with each
  // other.
  EXPECT_EQ(b.Int(0), 1);
  EXPECT_EQ(b.Int(4), 1);
  EXPECT_EQ(b.Int(24), kOFCKDebtor);
  EXPECT_EQ(b.Int(28), kOFCKGeneralLedger);
  // Amounts are stored as text with a decimal comma and two places. The bytes are compared here,
  // not the text, so the rest of the field has to be zero as well.
  EXPECT_EQ(QByteArray(b.Data() + 116, 13), QByteArray("1234,50").leftJustified(13, '\0'));
  EXPECT_EQ(b.Text(135, 13), "197,10");
  EXPECT_EQ(b.Text(165, 7), "031108");
  EXPECT_EQ(b.Text(172, 4), "EUR");
  EXPECT_EQ(b.Text(100, 8), "10000");
  EXPECT_EQ(b.Text(47, 17), "RE-4711");
  b.SetBookingText(QString(40, u'x'));
  // The field has 36 bytes from offset 64, so 35 characters fit and byte 99 holds the closing
  // zero. One more character would leave the text without an end, and the account number starts
  // right behind it at 100. A booking text may be shortened like this without a refusal.
  EXPECT_EQ(b.Text(64, 36), QString(35, u'x'));
  EXPECT_EQ(b.Data()[99], 0);  // nothing spills into the account

  // A value that rounds to nothing must not keep its minus sign.
  EXPECT_EQ(TOFCKBooking::AmountText(-0.001), "0,00");
  EXPECT_EQ(TOFCKBooking::AmountText(-12.345), "-12,35");

  // Cut, an amount or account would book something else: the record refuses instead.
  struct RefusalCase {
    // Every value here is one character too long, since the closing zero needs a place too.
    // 1234567890,50 and -123456789,50 have 13 characters for fields of 13 bytes, and 12345678
    // fills the 8 bytes of an account. The setters return nothing; the refusal is kept in the
    // record and uses the library's own status codes.
    const char* name;
    void (*set)(TOFCKBooking&);
    int32_t code;
  } const refusals[] = {
      {"amount of 13 characters", [](TOFCKBooking& r) { r.SetAmount(1234567890.5); }, -12},
      {"tax amount", [](TOFCKBooking& r) { r.SetTaxAmount(-123456789.5); }, -14},
      {"account", [](TOFCKBooking& r) { r.SetAccount("12345678", kOFCKDebtor); }, -10},
      {"counter account",
       [](TOFCKBooking& r) { r.SetCounterAccount("12345678", kOFCKGeneralLedger); }, -15},
  };
  for (const RefusalCase& c : refusals) {
    TOFCKBooking r = Invoice();
    c.set(r);
    EXPECT_EQ(r.Refusal(), c.code) << c.name;
  }
  TOFCKBooking longest = Invoice();
  longest.SetAmount(-12345678.5);  // twelve characters fit
  EXPECT_EQ(longest.Refusal(), 0);
  EXPECT_EQ(longest.Text(116, 13), "-12345678,50");
}

TEST_F(OFCKTest, PlainAndSplitBookingsAreStored) {
  InstallLedger();
  TWK_OFCK link(rootDir_, messages_);
  ASSERT_TRUE(link.Ready());
  InstallChooser();

  // Client and batch through the library's choices.
  QString name;
  // An answer is the position in the list shown, counted from 0, while the call returns the number
  // of the entry chosen: position 1 in the list of batches gives batch 2.
  chooser_.answers = {0};
  EXPECT_EQ(link.HoleMandantenNr(nullptr, &name), 1);
  EXPECT_EQ(name, "Musterbau GmbH");
  chooser_.answers = {1};
  EXPECT_EQ(link.HoleStapelNr(nullptr, 1, &name), 2);
  EXPECT_EQ(name, "Kasse");
  EXPECT_EQ(chooser_.lines, QStringList({"1  Ausgangsrechnungen", "2  Kasse"}));
  // The answers are used up by now, which the chooser takes as a cancel. 0 is therefore no error,
  // unlike the negative codes.
  EXPECT_EQ(link.HoleStapelNr(nullptr, 1, &name), 0);  // cancelled
  EXPECT_EQ(link.HoleMandantenInfo(1, &name), 1);
  EXPECT_EQ(name, "Musterbau GmbH");
  EXPECT_EQ(link.HoleMandantenInfo(7, &name), -5);

  const int32_t plain = link.BuchungEinfuegen(Invoice(), 1);
  ASSERT_GT(plain, 0);
  EXPECT_EQ(Exec("SELECT batch, document_date, document_number, second_date, currency, split"
                 " FROM bookings"),
            QStringList({"1|2008-11-03|RE-4711|2008-11-03|EUR|0"}));
  // The library stores amounts in cents: 1234,50 from the record becomes 123450 and the tax of
  // 197,10 becomes 19710.
  EXPECT_EQ(Exec("SELECT account, account_kind, counter_account, counter_kind, amount,"
                 " tax_amount, text FROM booking_lines"),
            QStringList({"10000|4|8400|1|123450|19710|Rechnung 4711 Meier"}));

  // Split with cost accounting: the record's fields, one line, two cost lines.
  TOFCKBooking split = Invoice();
  split.SetDocumentNumber("RE-4712");
  split.SetAmount(2000);
  split.SetTaxAmount(0);
  // The order is fixed: SplitStart opens the split, SplitEinfuegen adds a line, the cost lines
  // follow the line they belong to, and SplitEnde closes it and returns the booking's number. The
  // two cost lines of 1500 and 500 make up the line's 2000.
  ASSERT_EQ(link.SplitStart(split), 1);
  ASSERT_EQ(link.SplitEinfuegen(split), 1);
  int32_t mark = 6;
  // Cost amounts go in as text, so the number has to pass through AmountText to get its decimal
  // comma; the second line writes the text out directly.
  ASSERT_EQ(link.SplitKobuEinfuegen("KST12", "", 1, TOFCKBooking::AmountText(1500), "Montage", "",
                                    "", "", "", &mark),
            1);
  ASSERT_EQ(link.SplitKobuEinfuegen("KST20", "", 1, "500,00", "Material", "", "", "", "", &mark),
            1);
  const int32_t booked = link.SplitEnde(1, 1);
  EXPECT_GT(booked, plain);
  EXPECT_EQ(Exec("SELECT document_number, split FROM bookings WHERE id = 2"),
            QStringList({"RE-4712|1"}));
  EXPECT_EQ(Exec("SELECT account, counter_account, amount FROM booking_lines WHERE booking = 2"),
            QStringList({"10000|8400|200000"}));
  EXPECT_EQ(Exec("SELECT cost_centre, amount, text, mark FROM cost_lines ORDER BY id"),
            QStringList({"KST12|150000|Montage|6", "KST20|50000|Material|6"}));

  // The balance of the customer's account over both.
  QString balance, euro;
  // The plain booking's 1234,50 and the split's 2000,00 add up to 3234,50. The revenue account,
  // being the counter account of both, shows the same sum with a minus sign.
  EXPECT_EQ(link.HoleSaldo(1, "10000", kOFCKDebtor, 0, &balance, &euro), 1);
  EXPECT_EQ(balance, "3234,50");
  EXPECT_EQ(euro, "3234,50");
  EXPECT_EQ(link.HoleSaldo(1, "8400", kOFCKGeneralLedger, 0, &balance, &euro), 1);
  EXPECT_EQ(balance, "-3234,50");
  EXPECT_TRUE(messages_.Messages().empty());
}

TEST_F(OFCKTest, AccountsAndRefusedBookings) {
  InstallLedger();
  TWK_OFCK link(rootDir_, messages_);
  ASSERT_TRUE(link.Ready());
  InstallChooser();

  // The account reaches the library as its first 8 characters.
  EXPECT_EQ(link.ExistiertKonto(1, "840012345678", kOFCKDebtor, 0), 1);
  EXPECT_EQ(link.ExistiertKonto(1, "10000", kOFCKDebtor, 0), 1);
  EXPECT_EQ(link.ExistiertKonto(1, "10001", kOFCKDebtor, 0), 0);
  // A number counts only together with its kind. 10000 exists as a debtor, and asking for it as a
  // creditor gives 0, not an error.
  EXPECT_EQ(link.ExistiertKonto(1, "10000", kOFCKCreditor, 0), 0);
  EXPECT_EQ(link.ExistiertKonto(1, "10000", 3, 0), -7);
  EXPECT_EQ(link.ExistiertKonto(2, "10000", kOFCKDebtor, 0), -5);

  // The account choice over a range, in the numbers' order; 10000 lies above 9999.
  QString account, name, shortName;
  chooser_.answers = {1};
  // The bounds are texts but have to be compared as numbers. As text, 10000 would sort between 0
  // and 9999 and turn up in the list.
  EXPECT_EQ(
      link.HoleKonto(nullptr, 1, kOFCKGeneralLedger, "0", "9999", &account, &name, &shortName, -1),
      1);
  EXPECT_EQ(chooser_.lines, QStringList({"4400  Erlöse 7 %", "8400  Erlöse 19 %"}));
  EXPECT_EQ(account, "8400");
  EXPECT_EQ(name, "Erlöse 19 %");
  EXPECT_EQ(shortName, "ERL19");
  // With no account of this kind there is nothing to choose from, and -1 keeps that apart from the
  // 0 of a cancelled choice.
  EXPECT_EQ(link.HoleKonto(nullptr, 1, kOFCKCreditor, "0", "9999", &account, &name, &shortName, -1),
            -1);

  // Reads before their start, an empty record, and an account without open items.
  receivables::TOFCKPersonalAccount person;
  receivables::TOFCKOpenItem item;
  EXPECT_EQ(link.Peko(1, kOFCKDebtor, "", person.Data(), 0), -5);
  // HolePeko before its start gives -40. HoleOP below has been started, so its -39 only means that
  // there is no further record, which is how a reading loop ends.
  EXPECT_EQ(link.HolePeko(person), -40);
  EXPECT_EQ(person.Int(276), 2);
  EXPECT_EQ(link.InitHoleOP(1, "10000", kOFCKDebtor, 0), 1);
  EXPECT_EQ(link.HoleOP(item), -39);
  EXPECT_EQ(item.Int(189), 2);

  // Refused bookings: by the component before the call, by the library after it. Nothing of
  // them is stored.
  struct Case {
    // The first two cases are stopped by the record itself: 12345678901,00 has 14 characters for a
    // field of 13 bytes. The others fit their fields and are turned down by the library. The
    // caller gets the same kind of status from both.
    const char* name;
    void (*change)(TOFCKBooking&);
    int32_t code;
  } const cases[] = {
      {"amount too long", [](TOFCKBooking& b) { b.SetAmount(12345678901.0); }, -12},
      {"account too long", [](TOFCKBooking& b) { b.SetAccount("123456789012", kOFCKDebtor); }, -10},
      {"unknown client", [](TOFCKBooking& b) { b.SetClient(2); }, -5},
      {"unknown batch", [](TOFCKBooking& b) { b.SetBatch(3); }, -6},
      {"account kind", [](TOFCKBooking& b) { b.SetAccount("10000", 3); }, -7},
      {"no account", [](TOFCKBooking& b) { b.SetAccount("", kOFCKDebtor); }, -10},
      {"no counter account", [](TOFCKBooking& b) { b.SetCounterAccount("", kOFCKGeneralLedger); },
       -15},
      {"no date", [](TOFCKBooking& b) { b.SetDocumentDate(""); }, -11},
      {"31 February", [](TOFCKBooking& b) { b.SetDocumentDate("31.02.2008"); }, -11},
  };
  for (const Case& c : cases) {
    TOFCKBooking b = Invoice();
    c.change(b);
    EXPECT_EQ(link.BuchungEinfuegen(b, 1), c.code) << c.name;
    const int32_t start = link.SplitStart(b);
    // A split may be refused at its start or only when the line is added, depending on the field
    // that is wrong. The first step that fails gives the code, and it has to match that of the
    // plain booking.
    EXPECT_EQ(start == 1 ? link.SplitEinfuegen(b) : start, c.code) << c.name << ", split";
    // Closes a split that the case may have left open, so that the next one starts fresh. The
    // result is not checked, because after a refused start there is nothing to close.
    link.SplitEnde(0, 0);
  }

  // Split steps out of order, and an amount the library cannot read.
  EXPECT_EQ(link.SplitEinfuegen(Invoice()), -40);
  EXPECT_EQ(link.SplitEnde(1, 1), -40);
  ASSERT_EQ(link.SplitStart(Invoice()), 1);
  int32_t mark = 0;
  // A cost line needs a booking line before it, so here it gives -26. Ending the split without any
  // line gives -25, and a new split can be started right after that.
  EXPECT_EQ(link.SplitKobuEinfuegen("KST1", "", 1, "1,00", "", "", "", "", "", &mark), -26);
  EXPECT_EQ(link.SplitEnde(1, 1), -25);
  ASSERT_EQ(link.SplitStart(Invoice()), 1);
  // These calls pass the amount as text and so go round the formatting of the record. 12.50 has a
  // point where the library reads a comma; 1234567890,50 has 13 characters and is too long, as it
  // would be in the record. Neither refusal ends the split, since the next line is still accepted.
  EXPECT_EQ(link.SplitEinfuegen("10000", kOFCKDebtor, "8400", kOFCKGeneralLedger, "12.50", "", "",
                                "", 0, ""),
            -12);
  EXPECT_EQ(link.SplitEinfuegen("10000", kOFCKDebtor, "8400", kOFCKGeneralLedger, "1234567890,50",
                                "", "", "", 0, ""),
            -12);
  ASSERT_EQ(link.SplitEinfuegen(Invoice()), 1);
  EXPECT_EQ(link.SplitKobuEinfuegen("KST1", "", 1, "12345678901,00", "", "", "", "", "", &mark),
            -47);
  EXPECT_EQ(link.SplitKobuEinfuegen("", "", 1, "1,00", "", "", "", "", "", &mark), -23);
  // With 0 as its first argument SplitEnde throws the split away, including the line accepted
  // above, and returns 0 in place of a booking number.
  EXPECT_EQ(link.SplitEnde(0, 1), 0);  // dropped

  EXPECT_TRUE(Exec("SELECT id FROM bookings").isEmpty());
  EXPECT_TRUE(messages_.Messages().empty());
}

TEST_F(OFCKTest, ChoicesWithoutWindowsAndStatusWithoutSettings) {
  InstallLedger();
  TWK_OFCK link(rootDir_, messages_);
  ASSERT_TRUE(link.Ready());
  // No chooser and no application with windows: no dialog, a status instead.
  QString name;
  // The choice has to come back with a status here; waiting for a dialog that cannot open would
  // hang the test.
  EXPECT_EQ(link.HoleMandantenNr(nullptr, &name), -2);

  // The link was ready a moment ago. Removing the settings file now shows that Status asks the
  // library anew and does not repeat an earlier answer.
  ASSERT_TRUE(QFile::remove(rootDir_ + "ledger.ini"));
  EXPECT_EQ(link.Status(), -36);
  // The caller can choose the kind of message, and the text is the one StatusText has for the -36
  // above.
  EXPECT_FALSE(link.Ready(MessageKind::Information));
  ASSERT_EQ(messages_.Messages().size(), 1u);
  EXPECT_EQ(messages_.Messages()[0].kind, MessageKind::Information);
  EXPECT_EQ(messages_.Messages()[0].text, "Ini-Fehler");
}

TEST_F(OFCKTest, TheLibraryStaysWhileAComponentLives) {
  InstallLedger();
  // Held by pointer so that the test decides when each one goes. The first is released first: the
  // component whose constructor loaded the library must not take it away from the second.
  auto first = std::make_unique<TWK_OFCK>(rootDir_, messages_);
  auto second = std::make_unique<TWK_OFCK>(rootDir_, messages_);
  EXPECT_EQ(second->InterfaceVersion, 98);
  first.reset();
  EXPECT_TRUE(TWK_OFCK::LibraryLoaded());
  // Checked twice, by the component's own account and by the loader, because a wrong count could
  // make the two differ. The booking that follows proves that the entry points still work.
  EXPECT_TRUE(IsLoaded(LibraryPath()));
  ASSERT_TRUE(second->Ready());
  EXPECT_GT(second->BuchungEinfuegen(Invoice(), 1), 0);
  EXPECT_EQ(Exec("SELECT COUNT(*) FROM bookings"), QStringList({"1"}));

  second.reset();
  EXPECT_FALSE(TWK_OFCK::LibraryLoaded());
  // The last component has to unload the library for real. A handle opened once too often would
  // keep the file in the process and show up here.
  EXPECT_FALSE(IsLoaded(LibraryPath()));

  // A component made afterwards loads it again.
  TWK_OFCK third(rootDir_, messages_);
  EXPECT_TRUE(third.Ready());
  EXPECT_GT(third.BuchungEinfuegen(Invoice(), 1), 0);
  EXPECT_TRUE(messages_.Messages().empty());
}

}  // namespace
