// The libraries' helper set: the cases its callers rely on, as tables.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "ConvertError.h"
#include "common/core/LibHelpers.h"

namespace {

using namespace libframe;

TEST(LibHelpers, TextPaddingAndCutting) {
  struct Case {
    QString got, want;
  };
  // CopyRange takes the first and last position, counted from 1 and both included: 2 to 3 of ABCDE
  // is BC. An end beyond the text is cut, so 4 to 9 gives DE, and a start beyond it gives nothing.
  // The padding functions leave a text alone that is already longer than the width.
  const Case cases[] = {
      {CopyRange("ABC", 4, 6), ""},
      {CopyRange("ABCDE", 4, 9), "DE"},
      {CopyRange("ABCDE", 2, 3), "BC"},
      {PadRight("ABCDEFGH", 5), "ABCDEFGH"},
      {PadRight("AB", 4), "AB  "},
      {PadZeroLeft("7", 3), "007"},
      {PadZeroLeft("", 8), "00000000"},
      {PadZeroLeft("12345", 3), "12345"},
      {PadZeroRight("7", 3), "700"},
      {WrapRepeat("Rechnung", " ", " ", 3), "   Rechnung   "},
      {WrapRepeat("Rechnung", " ", " ", 0), "Rechnung"},
      {PadLeftWith("42", "*", 5), "***42"},
      {PadRightWith("42", "-", 4), "42--"},
      {PadLeftWith("123456", "*", 5), "123456"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
  EXPECT_TRUE(HasText(" "));
  EXPECT_FALSE(HasText(""));
}

TEST(LibHelpers, WholeNumbersAndDigits) {
  EXPECT_EQ(StrToIntOrZero(""), 0);
  EXPECT_EQ(StrToIntOrZero("-12"), -12);
  // Only an empty text counts as zero; any other text that is no number raises.
  EXPECT_THROW(StrToIntOrZero("12a"), EConvertError);
  struct Case {
    const char* text;
    bool digits;
  };
  // Digits alone are not enough: the value must also fit a signed 32-bit number, so 2147483647
  // passes and 2147483648 does not. A sign or an empty text fails as well.
  for (const Case& c :
       {Case{"0012", true}, Case{"12a", false}, Case{"", false}, Case{"99999999999", false},
        Case{"2147483648", false}, Case{"2147483647", true}, Case{"-1", false}})
    EXPECT_EQ(IsDigits(c.text), c.digits) << c.text;
}

TEST(LibHelpers, DecimalTextsUseTheGermanFormat) {
  struct Case {
    int decimals;
    double x;
    const char* want;
  };
  // Rounding uses the given decimals, but at least two are written: 2.25 with one decimal is 22.5
  // tenths, rounds to the even 22 and appears as 2,20. No thousands separator is set.
  const Case cases[] = {
      {2, 0.125, "0,12"},  // 12.5 rounds to the even 12
      {2, 0.375, "0,38"}, {0, 3, "3,00"},     {1, 2.25, "2,20"},
      {3, 1.5, "1,500"},  {2, -4.5, "-4,50"}, {2, 1234567.891, "1234567,89"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDecimal(c.decimals, c.x), c.want) << c.x;
  // The test main sets the German format as the current one.
  EXPECT_EQ(FormatWithDecimals(3, 2.5), "2,500");
  // With 0 or a negative count the number keeps the decimals it has, instead of being rounded to
  // whole.
  EXPECT_EQ(FormatWithDecimals(0, 2.5), "2,5");
  EXPECT_EQ(FormatWithDecimals(-1, 2.5), "2,5");
  EXPECT_EQ(FormatWithDecimals(-1, 2.25), "2,25");
  EXPECT_EQ(FloatText(0.1), "0,1");
  EXPECT_EQ(IntText(-7), "-7");
}

TEST(LibHelpers, DatesAsText) {
  EXPECT_EQ(DateText(QDate(2007, 3, 5)), "05.03.2007");
  EXPECT_EQ(TextToDate("5.3.2007"), QDate(2007, 3, 5));
  // Blanks around the parts are ignored, and so is what follows a further point after the year.
  EXPECT_EQ(TextToDate(" 5 . 3 . 2007.99"), QDate(2007, 3, 5));
  EXPECT_THROW(TextToDate(""), EConvertError);
  // The parts are numbers, but the day does not exist in that month; this raises just like
  // unreadable text.
  EXPECT_THROW(TextToDate("31.2.2007"), EConvertError);
  EXPECT_THROW(TextToDate("x.3.2007"), EConvertError);
}

TEST(LibHelpers, OemTextIsCodePage850) {
  const QByteArray oem = ToOemText("Grüße ½ €");
  // ü 0x81, ß 0xE1, ½ 0xAB; the euro sign has no place in cp850.
  EXPECT_EQ(oem, QByteArray("Gr\x81\xE1"
                            "e \xAB ?"));
  // One byte per character, so widths counted in characters also hold for the converted text.
  EXPECT_EQ(oem.size(), QString("Grüße ½ €").size());
  EXPECT_EQ(FromOemText(oem), "Grüße ½ ?");
  // Every byte of the page reads as one character and writes back as the same byte.
  QByteArray all;
  // Zero is left out; the other 255 byte values must survive the way there and back.
  for (int b = 1; b < 256; ++b) all += char(b);
  const QString text = FromOemText(all);
  EXPECT_EQ(text.size(), all.size());
  EXPECT_EQ(ToOemText(text), all);
}

TEST(LibHelpers, FoldersAndDesktopFolders) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  EXPECT_FALSE(ForceFolder(""));
  EXPECT_TRUE(ForceFolder(dir.path() + "/a/b/c"));
  EXPECT_TRUE(QDir(dir.path() + "/a/b/c").exists());

  // Points the desktop's base folders into the temporary directory, so the answers below do not
  // depend on the user's account.
  qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8());
  qputenv("XDG_DATA_HOME", (dir.path() + "/data").toUtf8());
  qputenv("XDG_CACHE_HOME", (dir.path() + "/cache").toUtf8());
  EXPECT_EQ(ShellFolder(5), dir.path() + "/config/");
  EXPECT_EQ(ShellFolder(8), dir.path() + "/data/");
  EXPECT_EQ(ShellFolder(16), dir.path() + "/data/");
  EXPECT_EQ(ShellFolder(10), dir.path() + "/cache/");
  EXPECT_TRUE(ShellFolder(19).endsWith(u'/'));
  // Kinds without a counterpart give an empty text, including a negative one.
  for (int kind : {1, 2, 3, 6, 7, 9, 11, 12, 13, 14, 17, 18, 20, 21, 26, 27, -1})
    EXPECT_EQ(ShellFolder(kind), "") << kind;
}

}  // namespace
