// Text, date, code-page and stream-string operations.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDate>

#include "Controll.h"
#include "MemoryStream.h"

namespace {

QString U(const char* s) {
  return QString::fromUtf8(s);
}

// Where the text is wrapped at a blank, hyphen or slash, the rest ends with an added blank ("J
// 3x1,5 "); a cut inside a word adds none ("KLMNOP"). The result tells whether the rest fits the
// second field: "zu lange Zeile " has 15 characters for a field of 10 and gives false.
TEST(Text, SplitText) {
  struct Case {
    const char* text;
    int max;
    const char* first;
    const char* rest;
    bool fits;
  };
  const Case cases[] = {
      {"Kabel", 10, "Kabel", "", true},
      {"  Kabel  ", 10, "Kabel", "", true},
      {"Kabel NYM-J 3x1,5", 10, "Kabel NYM-", "J 3x1,5 ", true},
      {"ABCDEFGHIJKLMNOP", 10, "ABCDEFGHIJ", "KLMNOP", true},
      {"Zeile eins\r\nZeile 2", 10, "Zeile eins", "Zeile 2", true},
      {"Zeile eins\r\n  zwei ", 10, "Zeile eins", "zwei", true},
      // A blank before the break counts: the first line does not fit.
      {"Zeile eins \r\nzwei", 10, "Zeile ", "eins zwei ", true},
      // The second line does not fit: the break becomes a blank and the text is cut.
      {"Kurz\r\nviel zu lange Zeile", 10, "Kurz viel ", "zu lange Zeile ", false},
      {"a \r\nb", 2, "a", "b", true},
      {"Rohr/Bogen", 6, "Rohr/", "Bogen ", true},
      // More than twice the field: the caller learns that the rest does not fit.
      {"ABCDEFGHIJKLMNOPQRSTUVWXY", 10, "ABCDEFGHIJ", "KLMNOPQRSTUVWXY", false},
      {"Text", 0, "", "Text", false},
      {"", 5, "", "", true},
  };
  for (const Case& c : cases) {
    // Filled beforehand, so that an output left untouched shows up where an empty text is
    // expected.
    QString first = "x", rest = "x";
    const bool fits = TForm_Controll::SplitText(U(c.text), c.max, first, rest);
    EXPECT_EQ(first, U(c.first)) << c.text;
    EXPECT_EQ(rest, U(c.rest)) << c.text;
    EXPECT_EQ(fits, c.fits) << c.text;
  }
}

// A run of breaks with the blanks and tabs around it becomes one blank, and none remains at the
// ends. Without a break even outer and double blanks stay as they are.
TEST(Text, JoinLines) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"a\r\nb\nc", "a b c"},   {"a\r\n\r\nb", "a b"},
      {" a  \r\nb", "a b"},     {"a\rb", "a b"},
      {"a\r\n", "a"},           {"\r\n", ""},
      {"  a  b  ", "  a  b  "},  // no break: unchanged
      {"a\t\n\tb", "a b"},      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TForm_Controll::JoinLines(U(c.text)), U(c.expected)) << c.text;
}

// Only the blank itself is removed, the tab stays. The year is shortened in the ten-character form
// DD.MM.YYYY; the shorter and the longer text come back unchanged.
TEST(Text, BlanksAndShortYears) {
  EXPECT_EQ(TForm_Controll::RemoveBlanks(U(" 12 34 a\tb ")), U("1234a\tb"));
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {{"01.01.2010", "01.01.10"},
                        {"1.1.2010", "1.1.2010"},
                        {"", ""},
                        {"31.12.19999", "31.12.19999"}};
  for (const Case& c : cases)
    EXPECT_EQ(TForm_Controll::ShortYearDate(U(c.text)), U(c.expected)) << c.text;
}

TEST(Text, BtrvDateToDateTime) {
  // Year in the upper 16 bits, then a byte each for month and day: 29.02.2024 is 2024 * 65536 + 2
  // * 256 + 29 = 132645405.
  const auto packed = [](int y, int m, int d) { return int32_t(y * 65536 + m * 256 + d); };
  // Days since 30.12.1899, so 01.01.1900 gives 2 and earlier dates are negative.
  const auto day = [](int y, int m, int d) {
    return double(QDate(1899, 12, 30).daysTo(QDate(y, m, d)));
  };
  struct Case {
    int32_t value;
    double expected;
  };
  // 0.0 stands for 30.12.1899 as well as for no date and for a year past 2299. INT32_MAX holds
  // year 32767 and gives 0.0 although its month and day are impossible.
  const Case cases[] = {
      {packed(2024, 2, 29), day(2024, 2, 29)},
      {packed(1899, 12, 30), 0.0},
      {packed(1, 1, 1), day(1, 1, 1)},
      {packed(2299, 12, 31), day(2299, 12, 31)},
      {0, 0.0},                   // no date
      {packed(2300, 1, 1), 0.0},  // beyond the range
      {INT32_MAX, 0.0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TForm_Controll::BtrvDateToDateTime(c.value), c.expected) << c.value;
  // Within the range an impossible date raises instead of giving 0.0. Year 0 with a month and day
  // raises too, unlike the plain value 0, and so do negative values.
  for (int32_t bad : {packed(2023, 2, 29), packed(2024, 13, 1), packed(2024, 1, 0), packed(0, 1, 1),
                      int32_t(-1), INT32_MIN})
    EXPECT_THROW(TForm_Controll::BtrvDateToDateTime(bad), EConvertError) << bad;
}

TEST(Text, Utf8ToCodePage) {
  struct Case {
    QByteArray utf8;
    QByteArray expected;
  };
  // The leading ones of the first byte set how many bytes are consumed, and a sequence that cannot
  // be shown gives one replacement. For C3 41 the lead gives 3 * 64 = C0 and the low six bits of
  // 41 add 1, hence C1. Some literals are split because a hex escape would swallow a following
  // letter such as e or b.
  const Case cases[] = {
      {"Gr\xC3\xBC\xC3\x9F"
       "e",
       "Gr\xFC\xDF"
       "e"},
      {"\xE2\x82\xAC", "\x80"},  // euro sign
      {"\xE2\x80\x9E"
       "a\xE2\x80\x9C",
       "\x84"
       "a\x93"},                      // German quotes
      {"\xD0\x96", "?"},              // Cyrillic: not in the page
      {"x\xF0\x9F\x98\x80y", "x?y"},  // four-byte sequence: one replacement
      {"a\x80"
       "b",
       "a?b"},          // stray continuation byte
      {"a\xC3", "a?"},  // cut short at the end
      {"a\xE2\x82", "a?"},
      {"a\xF0\x9F", "a?"},  // announces more than the text holds
      {"\xFF"
       "1234567"
       "z",
       "?z"},  // eight leading ones: seven more bytes
      {"\xC3"
       "A",
       "\xC1"},  // the byte after a lead is taken as it comes
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TForm_Controll::Utf8ToCodePage(c.utf8, '?'), c.expected)
        << c.utf8.toHex().toStdString();
  EXPECT_EQ(TForm_Controll::Utf8ToCodePage("\xD0\x96", '#'), QByteArray("#"));
}

TEST(Text, AnsiAndOem) {
  struct Case {
    QByteArray ansi;
    QByteArray oem;
  };
  const Case cases[] = {
      {"M\xFCller", "M\x81ller"},  // ü
      {"\xA7 5", "\xF5 5"},        // §
      {"\xC4\xD6\xDC\xE4\xF6\xDF", "\x8E\x99\x9A\x84\x94\xE1"},
      {"abc", "abc"},
  };
  // Both directions are checked with one table, so it can only hold characters that exist in both
  // pages.
  for (const Case& c : cases) {
    EXPECT_EQ(TForm_Controll::AnsiToOem(c.ansi), c.oem) << c.ansi.toHex().toStdString();
    EXPECT_EQ(TForm_Controll::OemToAnsi(c.oem), c.ansi) << c.oem.toHex().toStdString();
  }
  // Every byte gives one byte, also where the other page lacks the character.
  QByteArray all;
  // Starts with byte 0, so the size also shows that a NUL does not end the conversion.
  for (int b = 0; b < 256; ++b) all += char(b);
  EXPECT_EQ(TForm_Controll::AnsiToOem(all).size(), 256);
  EXPECT_EQ(TForm_Controll::OemToAnsi(all).size(), 256);
  EXPECT_EQ(TForm_Controll::AnsiToOem("\x80"), QByteArray("?"));  // no euro sign in 850
}

// Builds contents with zero bytes inside, which a QByteArray made from a plain literal would cut
// at the first one.
QByteArray Bytes(std::initializer_list<int> values) {
  QByteArray b;
  for (int v : values) b += char(v);
  return b;
}

// The same cases on both stream kinds.
struct QtStream {
  // The buffer works directly on data, so Content() sees each write. Being declared first, data is
  // destroyed after the buffer that points to it.
  QByteArray data;
  QBuffer buffer{&data};
  explicit QtStream(const QByteArray& content) : data(content) {
    buffer.open(QIODevice::ReadWrite);
  }
  QByteArray Read() { return TForm_Controll::ReadStreamString(buffer); }
  void Write(const QByteArray& t) { TForm_Controll::WriteStreamString(buffer, t); }
  void Rewind() { buffer.seek(0); }
  QByteArray Content() const { return data; }
};

struct MemStream {
  TMemoryStream stream;
  explicit MemStream(const QByteArray& content) {
    stream.Write(content.constData(), size_t(content.size()));
    // Back to the start, so that Read() meets the given content from its first byte, as with a
    // freshly opened QBuffer.
    stream.SetPosition(0);
  }
  QByteArray Read() { return TForm_Controll::ReadStreamString(stream); }
  void Write(const QByteArray& t) { TForm_Controll::WriteStreamString(stream, t); }
  void Rewind() { stream.SetPosition(0); }
  QByteArray Content() const { return QByteArray::fromStdString(stream.ToString()); }
};

// Each TYPED_TEST runs once per type in StreamKinds. A further kind needs a constructor from
// QByteArray and the same Read, Write, Rewind and Content.
template <typename S>
class StreamStringTest : public ::testing::Test {};
using StreamKinds = ::testing::Types<QtStream, MemStream>;
TYPED_TEST_SUITE(StreamStringTest, StreamKinds);

TYPED_TEST(StreamStringTest, RoundTripAndLayout) {
  TypeParam s{QByteArray()};
  s.Write("");
  s.Write("abc");
  s.Write(QByteArray("a\0b", 3));
  // Four length bytes, lowest first, then the bytes themselves without a terminator: "abc" is 3 0
  // 0 0 a b c, and the empty text is just four zeros.
  EXPECT_EQ(s.Content(), Bytes({0, 0, 0, 0, 3, 0, 0, 0, 'a', 'b', 'c', 3, 0, 0, 0, 'a', 0, 'b'}));
  s.Rewind();
  EXPECT_EQ(s.Read(), QByteArray());
  EXPECT_EQ(s.Read(), QByteArray("abc"));
  EXPECT_EQ(s.Read(), QByteArray("a\0b", 3));
  EXPECT_THROW(s.Read(), EReadError);  // at the end
}

// The length is read as a signed number: FF FF FF FF is -1 and counts as empty, while a positive
// length beyond what the stream holds raises. Surplus bytes, like the c after a length of 2, are
// no error.
TYPED_TEST(StreamStringTest, HostileLengths) {
  struct Case {
    QByteArray content;
    bool throws;
    QByteArray text;
  };
  const Case cases[] = {
      {Bytes({0xFF, 0xFF, 0xFF, 0xFF, 'x'}), false, ""},  // -1: empty
      {Bytes({0, 0, 0, 0x80}), false, ""},                // the smallest length: empty
      {Bytes({0xFF, 0xFF, 0xFF, 0x7F, 'x'}), true, ""},   // 2 GB announced, 1 byte there
      {Bytes({5, 0, 0, 0, 'a', 'b'}), true, ""},
      {Bytes({2, 0, 0, 0, 'a', 'b', 'c'}), false, "ab"},
      {Bytes({1, 0, 0}), true, ""},  // the stream ends inside the length
  };
  for (const Case& c : cases) {
    TypeParam s{c.content};
    if (c.throws) {
      EXPECT_THROW(s.Read(), EReadError) << c.content.toHex().toStdString();
    } else {
      EXPECT_EQ(s.Read(), c.text) << c.content.toHex().toStdString();
    }
  }
}

// A refused write must reach the caller as an exception; QBuffer itself only reports it by its
// return value.
TEST(StreamString, WriteToAStreamThatRefusesRaises) {
  QBuffer readOnly;
  readOnly.open(QIODevice::ReadOnly);
  EXPECT_THROW(TForm_Controll::WriteStreamString(readOnly, "abc"), EWriteError);
}

}  // namespace
