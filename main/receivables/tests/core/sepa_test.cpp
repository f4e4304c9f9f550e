// The SEPA credit transfer file: two transfers against the hand-written file byte for byte, the
// rows completed on writing, the refusal of everything the bank's schema would refuse, texts cut
// after their umlauts are spelt out, the control sum of half-cent amounts, failed saves. Every
// file written is checked against the schema with xmllint.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <functional>

#include "MessageService.h"
#include "receivables/core/SepaCreditTransfer.h"
#include "receivables/tests/core/SepaSchema.h"

namespace {

using receivables_test::ExpectSchemaValid;

using receivables::TTransSEPA;

// Every expected stamp is worked out from this instant. The default clock of Firm() returns it on
// each reading, so the ids and times in the written file are the same on every run and can be
// compared byte for byte.
const QDateTime kNow(QDate(2026, 3, 14), QTime(9, 26, 53));
const QString kCaption = QStringLiteral("SEPA-Überweisungen");

// The date edit's day number of a date.
double DayNumber(QDate date) {
  // Day 0 is 30.12.1899, so 20.03.2026 becomes 46101. The -1 that Firm() passes instead stands for
  // no date given.
  return double(QDate(1899, 12, 30).daysTo(date));
}

QByteArray Read(const QString& path) {
  QFile file(path);
  // A file that cannot be opened reads the same as an empty one, so a caller that needs the file
  // to exist has to check for that itself.
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

bool Put(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // The open must come first in the condition: write() runs only on an opened file. A short write
  // gives false as well, and the QFile closes on return, so the bytes are on disk before the
  // caller goes on.
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// GoogleTest builds a new fixture for each test, so no test sees another's files or messages.
// Within one test both are shared, which is why the loops over cases clear the messages and put
// the old file back themselves.
class SepaTest : public testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so no test writes to paths below a
  // folder that was never created.
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

  QString Path(const QString& name) const { return dir_.filePath(name); }

  // The firm's account as the payment run adds it, the date left to the writer.
  static TTransSEPA Firm(TTransSEPA::Clock clock = [] { return kNow; }) {
    TTransSEPA sepa(std::move(clock));
    sepa.AddPaymentInfo(QStringLiteral("Malerbetrieb Özdemir"),
                        QStringLiteral("DE12500105170648489890"), -1,
                        QStringLiteral("INGDDEFFXXX"));
    return sepa;
  }
  // A transfer without fault and without remittance text. Its 20.50 reappears in the control sum
  // below, and tests of a single faulty row put it first so that the fault is reported for row 2.
  static void AddGoodTransfer(TTransSEPA& sepa) {
    sepa.AddTransaction(QStringLiteral("Schreinerei Kurz"),
                        QStringLiteral("DE89370400440532013000"), QString(),
                        QStringLiteral("COBADEFFXXX"), 20.5);
  }

  QTemporaryDir dir_;
  RecordingMessageService messages_;
};

TEST_F(SepaTest, TwoTransfersGiveTheHandWrittenFile) {
  // An umlaut and an ampersand in a name, blanks in an IBAN, one transfer without remittance
  // text; an older file of the same name is replaced.
  TTransSEPA sepa = Firm();
  // The BIC is given in small letters, while the schema allows capitals only: the file is valid
  // only if the BIC is raised on the way.
  sepa.AddTransaction(
      QStringLiteral("Müller & Söhne"), QStringLiteral("DE02 1203 0000 0000 2020 51"),
      QStringLiteral("Rechnung 4711 vom 01.03.2026"), QStringLiteral("byladem1001"), 100);
  AddGoodTransfer(sepa);
  const QString path = Path(QStringLiteral("SEPA-Überweisungen.XML"));
  ASSERT_TRUE(Put(path, "old file"));

  ASSERT_TRUE(sepa.WriteFile(path, messages_));
  EXPECT_TRUE(messages_.Messages().empty());
  const QByteArray golden =
      Read(QStringLiteral(RECEIVABLES_TEST_DATA) + QStringLiteral("/sepa/two_transfers.xml"));
  // Without this a golden file that is missing would read as empty and would match an empty
  // output.
  ASSERT_FALSE(golden.isEmpty());
  EXPECT_EQ(Read(path).toStdString(), golden.toStdString());
  ExpectSchemaValid(path);
  // Hidden files are counted too, so a temporary file left beside the target would show up as a
  // second entry.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(SepaTest, WritingCompletesTheRowsWithTheClockReadAnew) {
  // A clock that moves on one second per reading: the stamp of the transactions, the message id
  // and the creation time are read one after the other; a given execution date is kept.
  int reads = 0;
  // The counter is captured by reference, so the test can see how often the clock was read.
  // Reading 0 gives 09:26:53, reading 1 gives 09:26:54 and reading 2 gives 09:26:55.
  TTransSEPA sepa([&reads] { return kNow.addSecs(reads++); });
  sepa.AddPaymentInfo(QStringLiteral("Malerbetrieb"), QStringLiteral("DE12500105170648489890"),
                      DayNumber(QDate(2026, 3, 20)), QStringLiteral("INGDDEFF"));
  for (int i = 0; i < 3; ++i) AddGoodTransfer(sepa);
  const QString path = Path(QStringLiteral("sepa.xml"));

  ASSERT_TRUE(sepa.WriteFile(path, messages_));
  // Three readings in all, not one per transfer: the three transactions share a single stamp and
  // differ only in their running number.
  EXPECT_EQ(reads, 3);
  ASSERT_EQ(sepa.memT.size(), 3u);
  EXPECT_EQ(sepa.memT[0].EndToEndId, QStringLiteral("Werkora 20260314 092653 000001"));
  EXPECT_TRUE(sepa.memT[2].EndToEndId.endsWith(QStringLiteral(" 000003")))
      << sepa.memT[2].EndToEndId.toStdString();
  ASSERT_EQ(sepa.memH.size(), 1u);
  EXPECT_EQ(sepa.memH[0].MsgId, QStringLiteral("MsgID 20260314092654"));
  EXPECT_EQ(sepa.memH[0].CreDtTm, QStringLiteral("2026-03-14T09:26:55"));
  EXPECT_EQ(sepa.memH[0].NbOfTxs, 3);
  // The sum is held in cents: 3 x 20.50 = 61.50 Euro = 6150.
  EXPECT_EQ(sepa.memH[0].CtrlSum, 6150);
  ASSERT_EQ(sepa.memP.size(), 1u);
  EXPECT_EQ(sepa.memP[0].PmtInfId, QStringLiteral("PmtInfo 000001"));
  // The day number handed in as a double comes back as the same calendar date, so the 1899 base of
  // DayNumber() is also the one used when the row is added.
  EXPECT_EQ(sepa.memP[0].ReqdExctnDt, QDate(2026, 3, 20));
  EXPECT_TRUE(Read(path).contains("<ReqdExctnDt>2026-03-20</ReqdExctnDt>\r\n"));
  ExpectSchemaValid(path);

  // Written again: the header's one row is changed, not a second one added.
  ASSERT_TRUE(sepa.WriteFile(path, messages_));
  ASSERT_EQ(sepa.memH.size(), 1u);
  // The second writing goes on with readings 3 to 5. The message id again takes the middle one,
  // reading 4, which is 53 + 4 = 57 seconds.
  EXPECT_EQ(sepa.memH[0].MsgId, QStringLiteral("MsgID 20260314092657"));
  EXPECT_TRUE(messages_.Messages().empty());
}

TEST_F(SepaTest, WhatTheSchemaRefusesIsNotWritten) {
  using Setup = std::function<void(TTransSEPA&)>;
  const auto transfer = [](const char* name, const char* iban, const char* bic, double amount) {
    // Captured by copy, because the setup runs long after the call that made it has returned; the
    // pointers themselves refer to string literals, which stay valid.
    return [=](TTransSEPA& s) {
      AddGoodTransfer(s);
      s.AddTransaction(QString::fromUtf8(name), QString::fromUtf8(iban), QStringLiteral("Rg 1"),
                       QString::fromUtf8(bic), amount);
    };
  };
  const auto debtor = [](const char* name, const char* iban, const char* bic) {
    return [=](TTransSEPA& s) {
      // The block added by Firm() has to go first: with two blocks the file would be refused for
      // their number, not for the debtor data under test.
      s.memP.clear();
      s.AddPaymentInfo(QString::fromUtf8(name), QString::fromUtf8(iban), -1,
                       QString::fromUtf8(bic));
      AddGoodTransfer(s);
    };
  };
  const char* kIban = "DE02120300000000202051";
  const char* kBic = "BYLADEM1001";
  struct Case {
    const char* what;
    Setup setup;
    const char* fault;  // nullptr: written
  };
  const Case cases[] = {
      {"debtor BIC empty", debtor("Firma", kIban, ""), "Auftraggeber 1: Die BIC fehlt."},
      {"debtor BIC invalid", debtor("Firma", kIban, "COBADEF"),
       "Auftraggeber 1: Die BIC COBADEF ist ungültig."},
      {"debtor IBAN empty", debtor("Firma", "", kBic), "Auftraggeber 1: Die IBAN fehlt."},
      {"debtor IBAN invalid", debtor("Firma", "DE02 1203 0000 0000 2020 52", kBic),
       "Auftraggeber 1: Die IBAN DE02120300000000202052 ist ungültig."},
      {"debtor name empty", debtor("", kIban, kBic), "Auftraggeber 1: Der Name fehlt."},
      {"debtor name blank", debtor("   ", kIban, kBic), "Auftraggeber 1: Der Name fehlt."},
      {"creditor name empty", transfer("", kIban, kBic, 1),
       "Überweisung 2: Der Name des Empfängers fehlt."},
      {"creditor IBAN empty (a customer's credit note)", transfer("Kunde", "", "", 1),
       "Überweisung 2 (Kunde): Die IBAN des Empfängers fehlt."},
      {"creditor IBAN invalid", transfer("Kurz", "DE89 3704 0044 0532 0130 01", kBic, 1),
       "Überweisung 2 (Kurz): Die IBAN DE89370400440532013001 des Empfängers ist ungültig."},
      {"creditor BIC invalid", transfer("Kurz", kIban, "COBADEFFXX", 1),
       "Überweisung 2 (Kurz): Die BIC COBADEFFXX des Empfängers ist ungültig."},
      // The schema requires the creditor agent's BIC.
      {"creditor BIC empty", transfer("Kurz", kIban, "", 1),
       "Überweisung 2 (Kurz): Die BIC des Empfängers fehlt."},
      {"amount 0", transfer("Kurz", kIban, kBic, 0),
       "Überweisung 2 (Kurz): Der Betrag (0,00) liegt nicht zwischen 0,01 und 999.999.999,99 "
       "Euro."},
      {"amount rounding to 0", transfer("Kurz", kIban, kBic, 0.004), "Der Betrag (0,00)"},
      {"amount negative", transfer("Kurz", kIban, kBic, -5), "Der Betrag (-5,00)"},
      {"amount too large", transfer("Kurz", kIban, kBic, 1e9), "Der Betrag (1.000.000.000,00)"},
      {"amount rounding above the largest", transfer("Kurz", kIban, kBic, 999999999.995),
       "Der Betrag (1.000.000.000,00)"},
      {"amount no number", transfer("Kurz", kIban, kBic, std::nan("")), "Der Betrag (ungültig)"},
      {"smallest amount", transfer("Kurz", kIban, kBic, 0.005), nullptr},
      {"largest amount", transfer("Kurz", kIban, kBic, 999999999.99), nullptr},
      {"no transfer", [](TTransSEPA&) {}, "Es ist keine Überweisung eingetragen."},
      {"no debtor",
       [](TTransSEPA& s) {
         s.memP.clear();
         AddGoodTransfer(s);
       },
       "Es ist kein Auftraggeberkonto eingetragen."},
      // Every block would carry every transfer: all would be paid twice.
      {"two debtor blocks",
       [&](TTransSEPA& s) {
         s.AddPaymentInfo(QStringLiteral("Firma"), QString::fromUtf8(kIban), -1,
                          QString::fromUtf8(kBic));
         AddGoodTransfer(s);
       },
       "Eine Datei nimmt nur ein Auftraggeberkonto auf, eingetragen sind 2."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The message service outlives each pass of the loop; without clearing it the count of exactly
    // one message would fail from the second refused case on.
    messages_.Clear();
    TTransSEPA sepa = Firm();
    c.setup(sepa);
    const QString path = Path(QStringLiteral("sepa.xml"));
    // Put back for every case, since an accepted case replaces it. A refused one must leave these
    // bytes untouched.
    ASSERT_TRUE(Put(path, "old file"));
    const bool written = sepa.WriteFile(path, messages_);
    if (!c.fault) {
      EXPECT_TRUE(written);
      EXPECT_TRUE(messages_.Messages().empty());
      ExpectSchemaValid(path);
      continue;
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(Read(path), "old file");
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    ASSERT_EQ(messages_.Messages().size(), 1u);
    const auto& m = messages_.Messages()[0];
    EXPECT_EQ(m.kind, MessageKind::Error);
    EXPECT_EQ(m.caption, kCaption);
    EXPECT_TRUE(m.text.startsWith(QStringLiteral("Die SEPA-Datei wurde nicht geschrieben:\n")));
    // Only a part is compared, as some cases name just the fragment that shows the amount.
    EXPECT_TRUE(m.text.contains(QString::fromUtf8(c.fault))) << m.text.toStdString();
  }
}

TEST_F(SepaTest, OneMessageNamesEveryRowAtFault) {
  TTransSEPA sepa = Firm();
  AddGoodTransfer(sepa);
  // These are rows 2 to 25, each with one fault, the amount 0.
  for (int i = 0; i < 24; ++i)
    sepa.AddTransaction(QStringLiteral("Kurz"), QStringLiteral("DE02120300000000202051"), QString(),
                        QStringLiteral("BYLADEM1001"), 0);
  // Row 26 has two faults, name and BIC. That makes 24 + 2 = 26 faults; the 20 listed are those of
  // rows 2 to 21, and 6 remain for the closing line.
  sepa.AddTransaction(QString(), QStringLiteral("DE02120300000000202051"), QString(), QString(), 1);

  EXPECT_FALSE(sepa.WriteFile(Path(QStringLiteral("sepa.xml")), messages_));
  ASSERT_EQ(messages_.Messages().size(), 1u);
  const QString text = messages_.Messages()[0].text;
  EXPECT_TRUE(text.contains(QStringLiteral("Überweisung 2 (Kurz): Der Betrag")));
  EXPECT_TRUE(text.contains(QStringLiteral("Überweisung 21 (Kurz): Der Betrag")));
  EXPECT_FALSE(text.contains(QStringLiteral("Überweisung 22 ")));
  // 24 amounts, the last row's name and BIC: the first 20 listed.
  EXPECT_TRUE(text.endsWith(QStringLiteral("\n… und 6 weitere Fehler."))) << text.toStdString();
  EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("sepa.xml"))));
}

TEST_F(SepaTest, TextsAreCutAfterTheirUmlautsAreSpeltOut) {
  using Field = QString receivables::SepaTransactionRow::*;
  struct Case {
    const char* what;
    QString name, remittance;
    Field field;
    QString stored;
  };
  // The lengths sit right at the limits of 70 for a name and 140 for a remittance text. 68 letters
  // and ß give exactly 70 once ß has become ss, so nothing of the ü remains. Cutting before the
  // spelling out would let the text grow past the limit again.
  const QString a68(68, u'a'), a69(69, u'a'), x139(139, u'x'), x140(140, u'x');
  const Case cases[] = {
      {"name ending in ßü", a68 + QStringLiteral("ßü"), QStringLiteral("Rg"),
       &receivables::SepaTransactionRow::CdtrNm, a68 + QStringLiteral("ss")},
      {"name ending in Ö", a69 + QStringLiteral("Ö"), QStringLiteral("Rg"),
       &receivables::SepaTransactionRow::CdtrNm, a69 + QStringLiteral("O")},
      {"remittance ending in ä", QStringLiteral("Kurz"), x139 + QStringLiteral("ä"),
       &receivables::SepaTransactionRow::UstrdRmtInf, x139 + QStringLiteral("a")},
      {"remittance of 141", QStringLiteral("Kurz"), x140 + QStringLiteral("y"),
       &receivables::SepaTransactionRow::UstrdRmtInf, x140},
      {"line breaks and tab", QStringLiteral("Kurz"), QStringLiteral("Zeile 1\r\nZeile 2\tEnde"),
       &receivables::SepaTransactionRow::UstrdRmtInf, QStringLiteral("Zeile 1  Zeile 2 Ende")},
      // A character beyond the 16-bit range is not split by the cut; a half of one is no text.
      {"name ending in a split pair", a69 + QStringLiteral("😀"), QStringLiteral("Rg"),
       &receivables::SepaTransactionRow::CdtrNm, a69},
      {"lone half of a pair", QStringLiteral("Kurz"), QStringLiteral("a") + QChar(0xd83d) + u'b',
       &receivables::SepaTransactionRow::UstrdRmtInf, QStringLiteral("a b")},
      // The cut counts characters, not their escaped form.
      {"140 ampersands", QStringLiteral("Kurz"), QString(141, u'&'),
       &receivables::SepaTransactionRow::UstrdRmtInf, QString(140, u'&')},
      {"all escaped characters", QStringLiteral("Kurz"), QStringLiteral("a&b<c>d\"e'f"),
       &receivables::SepaTransactionRow::UstrdRmtInf, QStringLiteral("a&b<c>d\"e'f")},
  };
  TTransSEPA sepa = Firm();
  for (const Case& c : cases)
    sepa.AddTransaction(c.name, QStringLiteral("de02 1203 0000 0000 2020 51"), c.remittance,
                        QStringLiteral("BYLADEM1001"), 1);
  // Row i belongs to case i, as the rows are kept in the order they were added. They are checked
  // before the file is written, so the cleaning must already happen on adding.
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ((sepa.memT[i].*cases[i].field).toStdString(), cases[i].stored.toStdString())
        << cases[i].what;
  EXPECT_EQ(sepa.memT[0].CdtrAcctIBAN, QStringLiteral("DE02120300000000202051"));

  const QString path = Path(QStringLiteral("sepa.xml"));
  ASSERT_TRUE(sepa.WriteFile(path, messages_));
  const QByteArray file = Read(path);
  // The apostrophe stays as it is, while the other four special characters are escaped.
  EXPECT_TRUE(file.contains("<Ustrd>a&amp;b&lt;c&gt;d&quot;e'f</Ustrd>\r\n"));
  EXPECT_TRUE(file.contains("<Ustrd>Zeile 1  Zeile 2 Ende</Ustrd>\r\n"));
  // Together the two counts show that no line feed and no carriage return stands alone.
  EXPECT_EQ(file.count("\n"), file.count("\r\n"));
  EXPECT_EQ(file.count("\r"), file.count("\r\n"));
  ExpectSchemaValid(path);
}

TEST_F(SepaTest, TheControlSumIsTheSumOfThePrintedAmounts) {
  // 10,000 half-cent amounts 0.005 to 99.995: each rounds up, so the sum of the amounts as given
  // (500,000.00) is 50.00 short of what the transfers pay.
  TTransSEPA sepa = Firm();
  // Each amount is built as decimal text, so no error adds up over the loop: i = 0 gives 0.005, i
  // = 1234 gives 12.345 and i = 9999 gives 99.995.
  for (int i = 0; i < 10'000; ++i)
    sepa.AddTransaction(
        QStringLiteral("Kurz"), QStringLiteral("DE02120300000000202051"), QString(),
        QStringLiteral("BYLADEM1001"),
        QStringLiteral("%1.%2").arg(i / 100).arg(i % 100 * 10 + 5, 3, 10, QChar(u'0')).toDouble());
  const QString path = Path(QStringLiteral("sepa.xml"));
  ASSERT_TRUE(sepa.WriteFile(path, messages_));
  const QString file = QString::fromUtf8(Read(path));

  int64_t printed = 0;
  int amounts = 0;
  static const QRegularExpression amount(
      QStringLiteral("<InstdAmt Ccy=\"EUR\">(\\d+)\\.(\\d\\d)<"));
  for (auto it = amount.globalMatch(file); it.hasNext(); ++amounts) {
    const auto m = it.next();
    // Added up in whole cents, free of floating-point error: 12.35 counts as 1235.
    printed += m.captured(1).toLongLong() * 100 + m.captured(2).toLongLong();
  }
  EXPECT_EQ(amounts, 10'000);
  // Row i pays i + 1 cents after rounding, and 1 + 2 + ... + 10,000 = 50,005,000.
  EXPECT_EQ(printed, 50'005'000);
  static const QRegularExpression sum(QStringLiteral("<CtrlSum>([^<]*)</CtrlSum>"));
  QStringList sums;
  for (auto it = sum.globalMatch(file); it.hasNext();) sums << it.next().captured(1);
  // The sum stands in the file twice, and both places must carry the rounded total.
  EXPECT_EQ(sums, QStringList({QStringLiteral("500050.00"), QStringLiteral("500050.00")}));
  ExpectSchemaValid(path);
}

TEST_F(SepaTest, AFailedSaveIsAnErrorAndLeavesNothing) {
  ASSERT_TRUE(Put(Path(QStringLiteral("datei.txt")), "x"));
  ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("ordner")));
  // Root may write into any folder, so these stand for an unwritable one.
  const struct {
    const char* what;
    const char* name;
  } cases[] = {
      {"folder missing", "fehlt/sepa.xml"},
      {"folder is a file", "datei.txt/sepa.xml"},
      {"name of a folder", "ordner"},
  };
  // Taken after the file and the folder were set up, so any difference later comes from the failed
  // save.
  const QStringList before = QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    messages_.Clear();
    TTransSEPA sepa = Firm();
    AddGoodTransfer(sepa);
    const QString path = Path(QString::fromUtf8(c.name));
    EXPECT_FALSE(sepa.WriteFile(path, messages_));
    ASSERT_EQ(messages_.Messages().size(), 1u);
    EXPECT_EQ(messages_.Messages()[0].kind, MessageKind::Error);
    EXPECT_TRUE(messages_.Messages()[0].text.startsWith(
        QStringLiteral("Die Datei %1 konnte nicht gespeichert werden:\n").arg(path)))
        << messages_.Messages()[0].text.toStdString();
    // Tested with isFile() because in the last case the path does exist, as a folder.
    EXPECT_FALSE(QFileInfo(path).isFile());
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden), before);
    // The listing above covers the top level only, so the folder's inside is looked at separately.
    EXPECT_TRUE(QDir(Path(QStringLiteral("ordner"))).isEmpty());
  }
}

}  // namespace
