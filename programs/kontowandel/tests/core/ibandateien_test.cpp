// The exchange files' texts: IBANHIN lines and the bank-data check, IBANRUECK parsing, the code
// texts.
#include <gtest/gtest.h>

#include "core/IbanDateien.h"

using namespace kontowandel;

namespace {

// The line and the check are independent: a faulty value is still written out, neither cut nor
// corrected. Eleven digits stay eleven, and "53-2" is padded to 00000053-2 like a number. A Blz of
// six digits passes the check while nine digits or a letter fail it, so being shorter than eight
// is no fault here.
TEST(IbanHinTest, LinesAndCheck) {
  struct Case {
    const char* blz;
    const char* kontoNr;
    const char* line;
    bool faulty;
  } const cases[] = {
      {"37040044", "532", "\"DE\";\"D\";\"10001\";;;37040044;0000000532;;;;;;", false},
      {"37040044", "0532013000", "\"DE\";\"D\";\"10001\";;;37040044;0532013000;;;;;;", false},
      {"37040044", "53201300012", "\"DE\";\"D\";\"10001\";;;37040044;53201300012;;;;;;", true},
      {"370400440", "532", "\"DE\";\"D\";\"10001\";;;370400440;0000000532;;;;;;", true},
      {"3704A044", "532", "\"DE\";\"D\";\"10001\";;;3704A044;0000000532;;;;;;", true},
      {"370400", "532", "\"DE\";\"D\";\"10001\";;;370400;0000000532;;;;;;", false},
      {"37040044", "53-2", "\"DE\";\"D\";\"10001\";;;37040044;00000053-2;;;;;;", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(
        IbanHinZeile(QStringLiteral("D"), QStringLiteral("10001"), c.blz, c.kontoNr).toStdString(),
        c.line);
    EXPECT_EQ(BankdatenFehlerhaft(c.blz, c.kontoNr), c.faulty) << c.blz << " " << c.kontoNr;
  }
}

// A semicolon inside quotes belongs to the value and a doubled quote stands for one. Blanks around
// values are kept, "a;;" yields three values because a trailing separator opens an empty one, and
// a quote left open takes in the rest of the line, semicolon included.
TEST(IbanRueckTest, SplitsQuotedValues) {
  struct Case {
    const char* line;
    QStringList values;
  } const cases[] = {
      {"a;b;c", {"a", "b", "c"}},
      {"\"a;b\";c", {"a;b", "c"}},
      {"\"sag \"\"ja\"\"\";x", {"sag \"ja\"", "x"}},
      {" a ; b", {" a ", " b"}},
      {"a;;", {"a", "", ""}},
      {"\"offen;", {"offen;"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitIbanRueckZeile(c.line), c.values) << c.line;
}

TEST(IbanRueckTest, ParsesRecords) {
  // Twelve values, so "00" lands in UMST_KZ, the last field, and anything appended after it is
  // surplus.
  const QByteArray line =
      "\"01\";\"D\";\"10001\";;DE00;37040044;0000000532;;COBADEFFXXX;DE89370400440532013000;;"
      "\"00\"";
  // Encoding marks, Windows-1252, a value past the twelfth, a value longer than its field, line
  // ends of each kind and an empty line.
  const QByteArray ansi = line +
                          ";zuviel\r\n\r\n\"01\";\"K\";\"70001 M\xFC"
                          "ller\";;;;;;;;;;\r";
  // The byte FC is "ü" in Windows-1252 but not valid UTF-8, so this input without a mark must fall
  // back to the ANSI reading. The surplus "zuviel" is dropped, the empty line makes no record, and
  // a lone CR ends the second one.
  const auto records = ParseIbanRueck(ansi);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0][TIbanRueckSatz::BIC_Neu], "COBADEFFXXX");
  EXPECT_EQ(records[0][TIbanRueckSatz::IBAN_Neu], "DE89370400440532013000");
  EXPECT_EQ(records[0][TIbanRueckSatz::UMST_KZ], "00");
  EXPECT_EQ(records[1][TIbanRueckSatz::Anwender], QStringLiteral("70001 Müller"));
  EXPECT_EQ(records[1][TIbanRueckSatz::UMST_KZ], "");

  // The UTF-8 mark must not end up in the first value. "12345" is the twelfth value and is cut to
  // the two characters of its field.
  const auto utf8 = ParseIbanRueck("\xEF\xBB\xBF\"01\";\"P\";\"7 M\xC3\xBC\";;;;;;;;;\"12345\"\n");
  ASSERT_EQ(utf8.size(), 1u);
  EXPECT_EQ(utf8[0][TIbanRueckSatz::Anwender], QStringLiteral("7 Mü"));
  EXPECT_EQ(utf8[0][TIbanRueckSatz::UMST_KZ], "12");

  const QString wide = QStringLiteral("01;D;Ä\r\n");
  QByteArray utf16 = "\xFF\xFE";
  // The length is passed explicitly because UTF-16 text holds zero bytes. utf16() delivers the
  // machine's own byte order, which matches the FF FE mark on a little-endian host.
  utf16.append(reinterpret_cast<const char*>(wide.utf16()), wide.size() * 2);
  const auto le = ParseIbanRueck(utf16);
  // Three values are enough for a record.
  ASSERT_EQ(le.size(), 1u);
  EXPECT_EQ(le[0][TIbanRueckSatz::Anwender], QStringLiteral("Ä"));

  EXPECT_TRUE(ParseIbanRueck("").empty());
  EXPECT_TRUE(ParseIbanRueck("\r\n\r\n").empty());
}

// Codes are compared whole and by case: "1x" has a text of its own, "1X", "0" and "000" have none.
TEST(IbanRueckTest, CodeTextsAndTakeOver) {
  EXPECT_EQ(UmstellungsText("1x"),
            "Ggf. weitere Fehler basierend auf den Angaben aus Feld 5b und Feld 5c");
  EXPECT_EQ(UmstellungsText("50"), "IBAN-Berechnung gescheitert / nicht möglich");
  for (const char* none : {"17", "", "1X", "0", "000"})
    EXPECT_EQ(UmstellungsText(none), "") << none;
  // Success is decided code by code and not by the first digit: 13, 14 and 15 count as found, 10,
  // 12 and "1x" do not. An empty code is refused too, so a record without one is never taken over.
  for (const char* found : {"00", "01", "13", "14", "15"})
    EXPECT_TRUE(UmstellungErfolgreich(found));
  for (const char* left : {"10", "12", "1x", "50", "", "9x"})
    EXPECT_FALSE(UmstellungErfolgreich(left));
}

}  // namespace
