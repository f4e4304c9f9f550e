/*
 * Pins the code page tables and the text converter to known bytes and characters. The earlier
 * tests call DecodeCodePage, EncodeCodePage, CodePageChar and ConvertNational directly; the later
 * ones go through TBTRVTextConverter, where ConvertString maps bytes to bytes, with true meaning
 * towards the data, while FromData and ToData cross between record bytes and UTF-8.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BTRVCodePage.h"

namespace {

using P = TCodePageTable;

// The string is built by length because it starts with a zero byte, which would end a C string at
// once.
std::string AllBytes() {
  std::string s(256, '\0');
  for (int b = 0; b < 256; ++b) s[size_t(b)] = char(b);
  return s;
}

TEST(BTRVCodePageTest, EveryByteRoundTripsThroughUtf8) {
  for (P page : {P::cp437, P::cp850, P::cp852, P::cp1250, P::cp1252}) {
    SCOPED_TRACE(int(page));
    const std::string bytes = AllBytes();
    const std::string utf8 = DecodeCodePage(page, bytes);
    EXPECT_EQ(EncodeCodePage(page, utf8), bytes);
    for (int b = 0; b < 128; ++b) EXPECT_EQ(CodePageChar(page, uint8_t(b)), char16_t(b));
  }
}

TEST(BTRVCodePageTest, TablesFollowThePublishedCharts) {
  struct Spot {
    P page;
    uint8_t byte;
    char16_t ch;
  };
  const Spot spots[] = {
      {P::cp850, 0x81, u'ü'},
      {P::cp850, 0xF5, u'§'},
      {P::cp850, 0xE1, u'ß'},
      {P::cp850, 0x9E, u'×'},
      {P::cp850, 0xD5, u'ı'},
      {P::cp850, 0xB0, u'░'},
      {P::cp850, 0xFF, 0x00A0},
      {P::cp437, 0xE1, u'ß'},
      {P::cp437, 0x9B, u'¢'},
      {P::cp437, 0xFB, u'√'},
      {P::cp852, 0x85, u'ů'},
      {P::cp852, 0xF5, u'§'},
      {P::cp1250, 0xB9, u'ą'},
      {P::cp1250, 0x80, u'€'},
      {P::cp1252, 0x80, u'€'},
      {P::cp1252, 0x9F, u'Ÿ'},
      {P::cp1252, 0xE4, u'ä'},
      // The bytes 1250 and 1252 leave undefined stand for the C1 controls.
      {P::cp1252, 0x81, 0x81},
      {P::cp1252, 0x8D, 0x8D},
      {P::cp1252, 0x8F, 0x8F},
      {P::cp1252, 0x90, 0x90},
      {P::cp1252, 0x9D, 0x9D},
      {P::cp1250, 0x98, 0x98},
  };
  for (const Spot& s : spots) {
    EXPECT_EQ(CodePageChar(s.page, s.byte), s.ch) << int(s.page) << " " << int(s.byte);
  }
}

// The national letter table's 852 and 1250 columns name the same letters as the code pages.
TEST(BTRVCodePageTest, NationalColumnsMatchTheCodePages) {
  // The three strings run in parallel: position 0 is Č, as 0xAC in 852 and 0xC8 in 1250. A letter
  // added to one must be added at the same place in the others.
  const std::string cp852 = "\xAC\xA6\x8F\xE7\x9F\xA7\xD1\xD0\x86\xE6";
  const std::string cp1250 = "\xC8\x8E\xC6\x9A\xE8\x9E\xD0\xF0\xE6\x8A";
  const std::string letters = "ČŽĆščžĐđćŠ";
  EXPECT_EQ(DecodeCodePage(P::cp852, cp852), letters);
  EXPECT_EQ(DecodeCodePage(P::cp1250, cp1250), letters);
  EXPECT_EQ(ConvertNational(TCodePage::cp852, TCodePage::cp1250, cp852), cp1250);
  EXPECT_EQ(ConvertNational(TCodePage::cp1250, TCodePage::cp852, cp1250), cp852);
  // Here the 437 column puts the national letters on ASCII punctuation: Č becomes ^, Ž becomes @
  // and Š becomes [.
  EXPECT_EQ(ConvertNational(TCodePage::cp1250, TCodePage::cp437, cp1250), "^@]{~`\\|}[");
}

TEST(BTRVCodePageTest, UnmappableAndInvalidTextBecomesQuestionMarks) {
  EXPECT_EQ(EncodeCodePage(P::cp850, "€ü"), "?\x81");
  // The three UTF-8 bytes of the middle character give one question mark, whereas malformed input
  // below gives one per rejected byte.
  EXPECT_EQ(EncodeCodePage(P::cp1252, "a中b"), "a?b");
  EXPECT_EQ(EncodeCodePage(P::cp1252, "\xF0\x9F\x98\x80"), "?");  // one character outside the BMP
  EXPECT_EQ(EncodeCodePage(P::cp1252, "a\xC3"), "a?");            // cut sequence
  EXPECT_EQ(EncodeCodePage(P::cp1252, "\xC0\xAF"), "??");         // overlong
  EXPECT_EQ(EncodeCodePage(P::cp1252, "\xED\xA0\x80"), "???");    // surrogate
  EXPECT_EQ(EncodeCodePage(P::cp1252, "\xFF\x80"), "??");
  // The explicit length keeps the zero byte inside the text; a plain literal would stop after "a".
  EXPECT_EQ(EncodeCodePage(P::cp1252, std::string("a\0b", 3)), std::string("a\0b", 3));
}

TEST(BTRVCodePageTest, NationalConversionBetweenCodePages) {
  TBTRVTextConverter c;
  c.SetConvertStrings(TConvertStrings::csConvertSVN);
  c.SetCPData(TCodePage::cp437);
  c.SetCPPresentation(TCodePage::cp1250);
  // The literals are split because a hex escape takes in following hex digits: "\x5BA" would be
  // read as one escape.
  EXPECT_EQ(c.ConvertString(false,
                            "\x40\x5B"
                            "A"),
            "\x8E\x8A"
            "A");
  EXPECT_EQ(c.ConvertString(true,
                            "\x8E\x8A"
                            "A"),
            "\x40\x5B"
            "A");
  EXPECT_EQ(c.FromData("\x40ivot"), "Život");
  EXPECT_EQ(c.ToData("Život"), "\x40ivot");
  EXPECT_EQ(c.PresentationPage(), P::cp1250);

  // With 437 on both sides the national letters are not substituted: 0x40 stays @, and 0x81
  // decodes as the page's own ü.
  c.SetCPPresentation(TCodePage::cp437);
  EXPECT_EQ(c.ConvertString(false, "\x40\x5B"), "\x40\x5B");
  EXPECT_EQ(c.FromData("\x40\x81"), "@ü");
}

TEST(BTRVCodePageTest, OemConversionKeepsTheLength) {
  TBTRVTextConverter c;
  c.SetConvertStrings(TConvertStrings::csConvertOEM);
  const std::string bytes = AllBytes();
  const std::string shown = c.ConvertString(false, bytes);
  EXPECT_EQ(shown.size(), 256u);
  // One byte in gives one byte out even where a character has no counterpart, since a question
  // mark takes its place.
  EXPECT_EQ(c.ConvertString(true, shown).size(), 256u);
  EXPECT_EQ(c.ConvertString(false, "\x81\xF5\xB0"), "\xFC\xA7?");  // box drawing has no 1252 place
  EXPECT_EQ(c.FromData("Gr\x81\xE1"
                       "e \xF5"
                       "1"),
            "Grüße §1");
  EXPECT_EQ(c.ToData("Grüße §1"),
            "Gr\x81\xE1"
            "e \xF5"
            "1");
  EXPECT_EQ(c.ToData("Ω"), "?");
  EXPECT_EQ(c.PresentationPage(), P::cp1252);
}

TEST(BTRVCodePageTest, NoConversionTakesRecordBytesAsWindows1252) {
  TBTRVTextConverter c;
  EXPECT_EQ(c.FromData("\xE9\x80"), "é€");
  EXPECT_EQ(c.ToData("é€"), "\xE9\x80");
  EXPECT_EQ(c.FromData(""), "");
}

TEST(BTRVCodePageTest, HandlerSeesPresentationBytesAndNeverEmptyTexts) {
  TBTRVTextConverter c;  // csNoConvert: the handler is used all the same
  std::vector<std::pair<bool, std::string>> calls;
  // The two directions undo each other. substr(1) throws on an empty string, so this handler
  // depends on empty texts being kept from it.
  c.OnConvertCP = [&](bool toOEM, const std::string& source) {
    calls.emplace_back(toOEM, source);
    return toOEM ? std::string("<") + source : source.substr(1);
  };
  // The UTF-8 é reaches the handler as the single 1252 byte 0xE9, and the handler's result is
  // returned as the record bytes.
  EXPECT_EQ(c.ToData("é"), "<\xE9");
  EXPECT_EQ(c.FromData("<\xE9"), "é");
  EXPECT_EQ(c.ToData(""), "");
  EXPECT_EQ(c.FromData(""), "");
  EXPECT_EQ(c.ConvertString(true, ""), "");
  // ASSERT stops the test here, as indexing calls below needs both entries to exist.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], std::make_pair(true, std::string("\xE9")));
  EXPECT_EQ(calls[1], std::make_pair(false, std::string("<\xE9")));
}

}  // namespace
