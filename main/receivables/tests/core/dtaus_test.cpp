// The DTAUS writer: whole files against golden files written by hand from the record tables, the
// text and numeric rules, the accepted ranges of dates and bank codes, the refusals of payments
// that do not fit their fields, long texts and their extension parts, edits of a taken payment and
// the check sums (kept along and recomputed, exact to 17 digits).

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <string>

#include "receivables/core/DTAUS.h"

namespace {

using receivables::TDTAUS;
using receivables::TSatzErgebnis;
using receivables::TWaehrung;

const QDate kHeute(2005, 3, 1);

TDTAUS Neu() {
  return TDTAUS([] { return kHeute; });
}

// Positions from..to (1-based, inclusive) of a record.
std::string Feld(const QByteArray& satz, int from, int to) {
  return satz.mid(from - 1, to - from + 1).toStdString();
}

QByteArray Golden(const char* name) {
  QFile file(QString(RECEIVABLES_TEST_DATA) + "/dtaus/" + name);
  if (!file.open(QIODevice::ReadOnly)) {
    ADD_FAILURE() << "cannot open golden file " << name;
    return {};
  }
  return file.readAll();
}

// The first byte where two files differ, for a readable failure.
std::string ErsterUnterschied(const QByteArray& ist, const QByteArray& soll) {
  const qsizetype n = std::min(ist.size(), soll.size());
  for (qsizetype i = 0; i < n; ++i)
    if (ist[i] != soll[i])
      return "byte " + std::to_string(i + 1) + ": '" + ist.mid(i, 20).toStdString() +
             "' instead of '" + soll.mid(i, 20).toStdString() + "'";
  return "length " + std::to_string(ist.size()) + " instead of " + std::to_string(soll.size());
}

void Firma(TDTAUS& dta, const char* kennzeichen) {
  ASSERT_TRUE(dta.SetKennzeichen(kennzeichen));
  dta.SetKundenname(QStringLiteral("Holzbau Kern GmbH"));
  ASSERT_TRUE(dta.SetBLZ(60050101));
  ASSERT_TRUE(dta.SetKontonummer(QStringLiteral("1234567890")));
}

TSatzErgebnis Zahlung(TDTAUS& dta, int64_t blz, const QString& konto, int schluessel, double betrag,
                      const QString& empfaenger, const QString& zweck) {
  dta.NeuerSatz();
  auto& s = dta.AktuellerDatensatz();
  s.BLZ = blz;
  s.Kontonummer = konto;
  s.Textschluessel = schluessel;
  EXPECT_TRUE(s.SetBetrag(betrag));
  s.Empfaenger = empfaenger;
  s.Verwendungszweck = zweck;
  return dta.SatzUebernehmen();
}

TSatzErgebnis Maier(TDTAUS& dta, double betrag = 100, const QString& zweck = "Rechnung 1") {
  return Zahlung(dta, 37040044, "532013000", 8, betrag, "Elektro Maier", zweck);
}

TEST(DtausTest, GoldenFiles) {
  struct Case {
    const char* file;
    std::function<void(TDTAUS&)> build;
  };
  const Case cases[] = {
      {"empty.dta", [](TDTAUS&) {}},
      {"purpose60.dta",
       [](TDTAUS& d) {
         Firma(d, "GK");
         EXPECT_TRUE(Maier(d, 100, "Rechnungen 4711 vom 01.03.2005, Rechnung 4712 vom 02.03.2005"));
       }},
      {"name60_purpose30.dta",
       [](TDTAUS& d) {
         Firma(d, "GK");
         EXPECT_TRUE(Zahlung(d, 50010517, "648489890", 8, 1499.99,
                             "Sanitär- und Heizungsbau Großmann & Söhne GmbH, Stuttgart",
                             "Rechnungen 4713 vom 03.03.2005"));
       }},
      {"rules.dta",
       [](TDTAUS& d) {
         d.SetKundenname("A * B");
         EXPECT_TRUE(d.SetReferenznummer("4711"));
         EXPECT_TRUE(Zahlung(d, 87096214, "12 34", 1, 1234.5, "Müller & Söhne GmbH", "a*b"));
       }},
      {"switch_dm.dta",
       [](TDTAUS& d) {
         Firma(d, "GK");
         EXPECT_TRUE(Maier(d, 10, "Rechnung 1"));
         EXPECT_TRUE(Zahlung(d, 50010517, "648489890", 8, 20, "Fliesen Roth", "Rechnung 2"));
         // The switch zeroes the euro amounts already taken; a new payment follows the file.
         d.SetWaehrung(TWaehrung::DM);
         EXPECT_DOUBLE_EQ(d.SummeEuro(), 0);
         EXPECT_TRUE(Zahlung(d, 60050101, "7402051588", 9, 30, "Max Mustermann", "Lohn März"));
         EXPECT_FALSE(d.AktuellerDatensatz().InEuro);
       }},
  };
  for (const Case& c : cases) {
    TDTAUS dta = Neu();
    c.build(dta);
    const QByteArray soll = Golden(c.file);
    const QByteArray ist = dta.Inhalt();
    EXPECT_TRUE(ist == soll) << c.file << ", " << ErsterUnterschied(ist, soll);
  }
}

// The payment run writes the credit transfers, then the direct debits, into one output.
TEST(DtausTest, BothLogicalFilesIntoOneOutput) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile out(dir.filePath("DTAUS1"));
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));

  TDTAUS dta = Neu();
  Firma(dta, "GK");
  ASSERT_TRUE(dta.SetAusfuehrungstermin(QDate(2005, 3, 4)));
  ASSERT_TRUE(Maier(dta, 250, "Rechnung 4711"));
  ASSERT_TRUE(dta.InStreamSchreiben(out));

  dta.NeueDatei();
  Firma(dta, "LK");
  ASSERT_TRUE(dta.SetAusfuehrungstermin(QDate(2005, 3, 4)));
  ASSERT_TRUE(Zahlung(dta, 50010517, "648489890", 0, 75.25, "Fliesen Roth", "Rechnung 4712"));
  ASSERT_TRUE(Zahlung(dta, 60050101, "7402051588", 1, 19.99, "Max Mustermann", "Rechnung 4713"));
  ASSERT_TRUE(dta.InStreamSchreiben(out));
  out.close();

  ASSERT_TRUE(out.open(QIODevice::ReadOnly));
  const QByteArray ist = out.readAll();
  const QByteArray soll = Golden("both.dta");
  EXPECT_TRUE(ist == soll) << ErsterUnterschied(ist, soll);
  EXPECT_EQ(dta.AnzahlSaetze(), 2);
  EXPECT_DOUBLE_EQ(dta.SummeEuro(), 95.24);
  EXPECT_EQ(dta.SummeKontonummern(), 8050541478);
  EXPECT_EQ(dta.SummeBLZ(), 110060618);

  QBuffer closed;  // not open: takes nothing
  EXPECT_FALSE(dta.InStreamSchreiben(closed));
}

TEST(DtausTest, TextAndNumericRules) {
  const struct {
    const char* text;
    const char* feld;
  } texte[] = {
      {"Müller & Söhne GmbH", "MUELLER & SOEHNE GMBH"},
      {"a*b", "AB"},
      {"A * B", "A  B"},  // blank runs are reduced before characters are removed
      {"Straße   Nr. 5/7", "STRASSE NR. 5/7"},
      {"ÄÖÜ äöü", "AEOEUE AEOEUE"},
      {"  Café René", " CAF REN"},  // a leading blank stays; accented letters go
      {"50% + 3$, -1", "50% + 3$, -1"},
      {"Tab\tund_Strich", "TABUNDSTRICH"},
  };
  for (const auto& t : texte)
    EXPECT_EQ(receivables::DtausText(QString::fromUtf8(t.text)).toStdString(), t.feld) << t.text;

  EXPECT_EQ(receivables::DtausZiffern(u"12 34"), "12034");
  EXPECT_EQ(receivables::DtausZiffern(u"DE-12.34x"), "1234");

  // In the record: "12 34" as a width-10 field, the A record's account likewise.
  TDTAUS dta = Neu();
  ASSERT_TRUE(dta.SetKontonummer("12 34"));
  EXPECT_EQ(Feld(dta.SatzA(), 61, 70), "0000012034");
  EXPECT_EQ(dta.Kontonummer(), "0000012034");
  // Leading zeros do not count against the width; eleven significant digits do.
  EXPECT_TRUE(dta.SetKontonummer("000001234567890"));
  EXPECT_EQ(Feld(dta.SatzA(), 61, 70), "1234567890");
  EXPECT_FALSE(dta.SetKontonummer("12345678901"));
  EXPECT_FALSE(dta.SetReferenznummer("12345678901"));
  EXPECT_EQ(Feld(dta.SatzA(), 61, 80), "12345678900000000000");
}

// Amounts become whole cents once, rounded commercially, in the field of the active currency.
TEST(DtausTest, Amounts) {
  const struct {
    double betrag;
    bool euro;
    const char* dm;
    const char* eur;
  } cases[] = {
      {1234.5, true, "00000000000", "00000123450"},
      {1.005, true, "00000000000", "00000000101"},
      {2.675, false, "00000000268", "00000000000"},
      {0.125, true, "00000000000", "00000000013"},
      {999999999.99, true, "00000000000", "99999999999"},
  };
  for (const auto& c : cases) {
    TDTAUS dta = Neu();
    dta.SetWaehrung(c.euro ? TWaehrung::Euro : TWaehrung::DM);
    ASSERT_TRUE(Maier(dta, c.betrag)) << c.betrag;
    const QByteArray satz = dta.SatzC(1);
    EXPECT_EQ(Feld(satz, 51, 61), c.dm) << c.betrag;
    EXPECT_EQ(Feld(satz, 80, 90), c.eur) << c.betrag;
    EXPECT_EQ(Feld(satz, 183, 183), c.euro ? "1" : " ");
    EXPECT_EQ(Feld(dta.SatzE(), 18, 30), "00" + std::string(c.dm)) << c.betrag;
    EXPECT_EQ(Feld(dta.SatzE(), 65, 77), "00" + std::string(c.eur)) << c.betrag;
  }
}

TEST(DtausTest, ExecutionDateWindow) {
  TDTAUS dta = Neu();
  EXPECT_EQ(Feld(dta.SatzA(), 51, 56), "010305");
  EXPECT_EQ(Feld(dta.SatzA(), 96, 103), "01032005");

  EXPECT_TRUE(dta.SetAusfuehrungstermin(kHeute.addDays(15)));
  EXPECT_EQ(Feld(dta.SatzA(), 96, 103), "16032005");
  EXPECT_FALSE(dta.SetAusfuehrungstermin(kHeute.addDays(16)));
  EXPECT_FALSE(dta.SetAusfuehrungstermin(kHeute.addDays(-1)));
  EXPECT_FALSE(dta.SetAusfuehrungstermin(QDate()));
  EXPECT_EQ(Feld(dta.SatzA(), 96, 103), "16032005");
  EXPECT_EQ(dta.Ausfuehrungstermin(), QDate(2005, 3, 16));

  // The window follows the creation date.
  ASSERT_TRUE(dta.SetErstellungsdatum(QDate(2005, 2, 20)));
  EXPECT_EQ(Feld(dta.SatzA(), 51, 56), "200205");
  EXPECT_TRUE(dta.SetAusfuehrungstermin(QDate(2005, 2, 20)));
  EXPECT_FALSE(dta.SetErstellungsdatum(QDate(-5, 2, 20)));
  EXPECT_EQ(Feld(dta.SatzA(), 96, 103), "20022005");
}

TEST(DtausTest, BankCodeRange) {
  const struct {
    int64_t blz;
    bool genommen;
  } cases[] = {
      {87096214, true},  {10000000, true}, {0, true},        {87096215, false},
      {89999999, false}, {1234567, false}, {9999999, false}, {-1, false},
  };
  for (const auto& c : cases) {
    TDTAUS dta = Neu();
    ASSERT_TRUE(dta.SetBLZ(50010517));
    EXPECT_EQ(dta.SetBLZ(c.blz), c.genommen) << c.blz;
    EXPECT_EQ(dta.BLZ(), c.genommen ? c.blz : 50010517) << c.blz;
  }
  // A payee's bank code has no 0: a payment to bank "00000000" reaches nobody.
  for (const int64_t blz : {87096215LL, 1234567LL, 0LL}) {
    TDTAUS dta = Neu();
    const TSatzErgebnis r = Zahlung(dta, blz, "532013000", 8, 10, "Maier", "R1");
    EXPECT_FALSE(r) << blz;
    EXPECT_TRUE(r.Grund.contains("Bankleitzahl")) << r.Grund.toStdString();
  }
}

TEST(DtausTest, HeaderProperties) {
  TDTAUS dta = Neu();
  EXPECT_TRUE(dta.Lastschriften());
  EXPECT_TRUE(dta.Kundendiskette());
  EXPECT_EQ(dta.Kennzeichen(), "LK");
  EXPECT_EQ(dta.Waehrung(), TWaehrung::Euro);
  EXPECT_EQ(dta.Dateiname(), "DTAUS1");
  EXPECT_TRUE(dta.Eof());
  EXPECT_TRUE(dta.Bof());

  dta.SetLastschriften(false);
  dta.SetKundendiskette(false);
  EXPECT_EQ(Feld(dta.SatzA(), 6, 7), "GB");
  for (const char* bad : {"XX", "gk", "G", "GKK", ""}) EXPECT_FALSE(dta.SetKennzeichen(bad)) << bad;
  EXPECT_EQ(dta.Kennzeichen(), "GB");
  EXPECT_TRUE(dta.SetKennzeichen("LK"));
  EXPECT_FALSE(dta.Lastschriften());  // the flags keep what was written through them

  // A long name is cut in the A record, kept as given for reading.
  const QString lang = "Sanitär- und Heizungsbau Großmann & Söhne GmbH";
  dta.SetKundenname(lang);
  EXPECT_EQ(dta.Kundenname(), lang);
  EXPECT_EQ(Feld(dta.SatzA(), 24, 50), "SANITAER- UND HEIZUNGSBAU G");

  dta.SetDateiname("ZAHLUNG.DTA");
  dta.NeueDatei();
  EXPECT_EQ(dta.Dateiname(), "DTAUS1");
  EXPECT_EQ(dta.Kundenname(), "");
  EXPECT_TRUE(dta.Lastschriften());
}

// The ordering party set after payments reaches every C record.
TEST(DtausTest, OrderingPartyCopiedIntoPayments) {
  TDTAUS dta = Neu();
  ASSERT_TRUE(Maier(dta));
  ASSERT_TRUE(Maier(dta));
  dta.SetKundenname("Holzbau Kern GmbH");
  ASSERT_TRUE(dta.SetBLZ(60050101));
  ASSERT_TRUE(dta.SetKontonummer("1234567890"));
  for (int n = 1; n <= 2; ++n) {
    const QByteArray satz = dta.SatzC(n);
    EXPECT_EQ(Feld(satz, 62, 69), "60050101");
    EXPECT_EQ(Feld(satz, 70, 79), "1234567890");
    EXPECT_EQ(Feld(satz, 129, 155), "HOLZBAU KERN GMBH          ");
  }
}

// A payment that does not fit its fields is refused with a reason and changes nothing.
TEST(DtausTest, RefusedPayments) {
  const struct {
    const char* was;
    std::function<void(receivables::tDTA_AktuellerDatensatz&)> aendern;
    const char* grund;
  } cases[] = {
      {"10^9 euro", [](auto& s) { s.SetBetrag(1e9); }, "zu groß"},
      {"negative", [](auto& s) { s.SetBetrag(-5); }, "negativ"},
      {"zero", [](auto& s) { s.SetBetrag(0); }, "Betrag ist 0,00"},
      {"euro amount, DM payment", [](auto& s) { s.InEuro = false; }, "Betrag ist 0,00"},
      {"bank code 87096215", [](auto& s) { s.BLZ = 87096215; }, "87096215"},
      {"account of 11 digits", [](auto& s) { s.Kontonummer = "12345678901"; }, "10 Stellen"},
      {"no account", [](auto& s) { s.Kontonummer = "  -"; }, "Kontonummer des Empfängers fehlt"},
      {"text key 4", [](auto& s) { s.Textschluessel = 4; }, "Textschlüssel 4"},
      {"text key 6", [](auto& s) { s.Textschluessel = 6; }, "Textschlüssel 6"},
      {"text key 7", [](auto& s) { s.Textschluessel = 7; }, "Textschlüssel 7"},
      {"text key 12", [](auto& s) { s.Textschluessel = 12; }, "Textschlüssel 12"},
      {"text key -1", [](auto& s) { s.Textschluessel = -1; }, "Textschlüssel -1"},
      {"customer number", [](auto& s) { s.Kundennummer = 100000000000; }, "Kundennummer"},
      {"record 3 of 1", [](auto& s) { s.Nummer = 3; }, "Satz Nr. 3"},
  };
  for (const auto& c : cases) {
    TDTAUS dta = Neu();
    ASSERT_TRUE(Maier(dta, 10));
    const QByteArray vorher = dta.Inhalt();
    dta.NeuerSatz();
    auto& s = dta.AktuellerDatensatz();
    s.BLZ = 37040044;
    s.Kontonummer = "532013000";
    s.Textschluessel = 8;
    s.SetBetrag(20);
    s.Empfaenger = "Fliesen Roth";
    c.aendern(s);
    const TSatzErgebnis r = dta.SatzUebernehmen();
    EXPECT_FALSE(r) << c.was;
    EXPECT_TRUE(r.Grund.contains(QString::fromUtf8(c.grund)))
        << c.was << ": " << r.Grund.toStdString();
    EXPECT_EQ(dta.Inhalt(), vorher) << c.was;
    EXPECT_EQ(dta.AnzahlSaetze(), 1) << c.was;
  }

  // Every reason is given at once.
  TDTAUS dta = Neu();
  const TSatzErgebnis r = Zahlung(dta, 1234567, "123456789012", 7, 10, "Maier", "R1");
  EXPECT_EQ(r.Grund.count(u'\n'), 2) << r.Grund.toStdString();
}

// The E record's amount sums have 13 digits: a payment that would overflow them is refused.
TEST(DtausTest, AmountSumLimit) {
  TDTAUS dta = Neu();
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(Maier(dta, 999999999.99)) << i;
  EXPECT_EQ(Feld(dta.SatzE(), 65, 77), "9999999999900");
  const TSatzErgebnis r = Maier(dta, 1);
  EXPECT_FALSE(r);
  EXPECT_TRUE(r.Grund.contains("Summe")) << r.Grund.toStdString();
  ASSERT_TRUE(Maier(dta, 0.99));
  EXPECT_EQ(Feld(dta.SatzE(), 65, 77), "9999999999999");
  EXPECT_EQ(dta.SummeEuroCent(), 9999999999999);
}

// A text beyond 15 extension parts is cut after part 15; the payment is taken with a notice.
TEST(DtausTest, FifteenExtensionParts) {
  TDTAUS dta = Neu();
  QString zweck;
  for (int i = 0; i < 20; ++i)
    zweck += QString("TEIL%1").arg(i, 2, 10, QChar('0')).leftJustified(27, 'X');
  const TSatzErgebnis r = Maier(dta, 10, zweck);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r.Hinweis.contains("Verwendungszweck")) << r.Hinweis.toStdString();

  const QByteArray satz = dta.SatzC(1);
  ASSERT_EQ(satz.size(), 256 + 4 * 128);
  EXPECT_EQ(Feld(satz, 1, 4), "0622");
  EXPECT_EQ(Feld(satz, 186, 187), "15");
  EXPECT_EQ(Feld(satz, 156, 182), "TEIL00XXXXXXXXXXXXXXXXXXXXX");
  EXPECT_EQ(Feld(satz, 188, 216), "02TEIL01XXXXXXXXXXXXXXXXXXXXX");
  EXPECT_EQ(Feld(satz, 217, 245), "02TEIL02XXXXXXXXXXXXXXXXXXXXX");
  // Part 6 closes block 1, part 7 opens block 2, part 15 alone in block 4.
  EXPECT_EQ(Feld(satz, 256 + 88, 256 + 116), "02TEIL06XXXXXXXXXXXXXXXXXXXXX");
  EXPECT_EQ(Feld(satz, 256 + 117, 256 + 128), std::string(12, ' '));
  EXPECT_EQ(Feld(satz, 384 + 1, 384 + 29), "02TEIL07XXXXXXXXXXXXXXXXXXXXX");
  EXPECT_EQ(Feld(satz, 640 + 1, 640 + 29), "02TEIL15XXXXXXXXXXXXXXXXXXXXX");
  EXPECT_EQ(Feld(satz, 640 + 30, 768), std::string(99, ' '));

  // A payee name far beyond every part leaves the purpose its main field only.
  const TSatzErgebnis beide = Zahlung(dta, 37040044, "1", 8, 1, QString(600, u'ä'), zweck);
  ASSERT_TRUE(beide);
  EXPECT_TRUE(beide.Hinweis.contains("Empfänger")) << beide.Hinweis.toStdString();
  EXPECT_TRUE(beide.Hinweis.contains("Verwendungszweck")) << beide.Hinweis.toStdString();
  EXPECT_EQ(Feld(dta.SatzC(2), 94, 120), "AEAEAEAEAEAEAEAEAEAEAEAEAEA");
  EXPECT_EQ(Feld(dta.SatzC(2), 156, 182), "TEIL00XXXXXXXXXXXXXXXXXXXXX");
  EXPECT_EQ(Feld(dta.SatzC(2), 640 + 1, 640 + 29), "01EAEAEAEAEAEAEAEAEAEAEAEAEAE");

  // Exactly 15 parts need no notice.
  const TSatzErgebnis genau = Maier(dta, 10, zweck.left(16 * 27));
  EXPECT_TRUE(genau);
  EXPECT_TRUE(genau.Hinweis.isEmpty());
  EXPECT_EQ(Feld(dta.SatzC(3), 1, 4), "0622");
}

// Taking the payment again edits its record; a longer record moves the ones behind it, and the
// sums kept along agree with the sums recomputed.
TEST(DtausTest, EditTakenPayment) {
  TDTAUS dta = Neu();
  ASSERT_TRUE(Maier(dta, 10));
  ASSERT_TRUE(Zahlung(dta, 50010517, "648489890", 8, 20, "Fliesen Roth", "R2"));
  EXPECT_EQ(dta.AktuellerDatensatz().Nummer, 2);
  ASSERT_TRUE(Zahlung(dta, 60050101, "7402051588", 9, 30, "Max Mustermann", "Lohn"));
  const QByteArray dritter = dta.SatzC(3);

  auto& s = dta.AktuellerDatensatz();
  s.Nummer = 2;
  s.BLZ = 10000000;
  s.Kontonummer = "1";
  s.SetBetrag(25.5);
  s.Verwendungszweck = QString(100, 'R');  // three extension parts: a block more
  ASSERT_TRUE(dta.SatzUebernehmen());
  EXPECT_EQ(dta.AnzahlSaetze(), 3);
  EXPECT_EQ(dta.SatzC(2).size(), 384);
  EXPECT_EQ(Feld(dta.SatzC(2), 14, 31), "100000000000000001");
  EXPECT_EQ(dta.SatzC(3), dritter);
  EXPECT_EQ(dta.Inhalt().size(), 128 + 256 + 384 + 256 + 128);
  EXPECT_EQ(dta.SummeEuroCent(), 1000 + 2550 + 3000);
  EXPECT_EQ(dta.SummeKontonummern(), 532013000 + 1 + 7402051588);
  EXPECT_EQ(dta.SummeBLZ(), 37040044 + 10000000 + 60050101);

  const QByteArray e = dta.SatzE();
  dta.SummenBilden();
  EXPECT_EQ(dta.SatzE(), e);

  // Back to a short text: the block goes again.
  s.Verwendungszweck = "R2";
  ASSERT_TRUE(dta.SatzUebernehmen());
  EXPECT_EQ(dta.SatzC(2).size(), 256);
  EXPECT_EQ(dta.SatzC(3), dritter);
}

// The account sum is exact up to its 17 digits, which only a million payments reach.
TEST(DtausTest, SeventeenDigitAccountSum) {
  TDTAUS dta = Neu();
  const int anzahl = 1000001;
  for (int i = 0; i < anzahl; ++i) {
    dta.NeuerSatz();
    auto& s = dta.AktuellerDatensatz();
    s.BLZ = 87096214;
    s.Kontonummer = "9999999999";
    s.Textschluessel = 8;
    s.SetBetrag(0.01);
    if (!dta.SatzUebernehmen()) FAIL() << "payment " << i;
  }
  EXPECT_EQ(dta.SummeKontonummern(), 10000009998999999);
  EXPECT_EQ(Feld(dta.SatzE(), 11, 17), "1000001");
  EXPECT_EQ(Feld(dta.SatzE(), 31, 47), "10000009998999999");
  EXPECT_EQ(Feld(dta.SatzE(), 48, 64), "00087096301096214");
  EXPECT_EQ(Feld(dta.SatzE(), 65, 77), "0000001000001");
  const QByteArray e = dta.SatzE();
  dta.SummenBilden();
  EXPECT_EQ(dta.SatzE(), e);
}

}  // namespace
