#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <bit>
#include <cmath>
#include <limits>

#include "report/core/ComponentStream.h"
#include "report/core/LayoutFile.h"

namespace print {
namespace {

template <size_t N>
QByteArray Bytes(const char (&text)[N]) {
  return QByteArray(text, N - 1);
}

StreamProperty Prop(const QString& name, StreamValue value) {
  return {name, std::move(value)};
}

StreamObject Object(const QString& className, const QString& name,
                    StreamPropertyList properties = {}, std::vector<StreamObject> children = {}) {
  StreamObject object;
  object.className = className;
  object.name = name;
  object.properties = std::move(properties);
  object.children = std::move(children);
  return object;
}

// A layout-shaped tree with every kind of value in every form the writer picks.
StreamObject SampleTree() {
  const QByteArray picture = Bytes(
      "\x03"
      "BMP"
      "BM\x00\x01\xff\xfe");
  StreamObject label = Object(
      "TWKLabel", "Label1",
      {Prop("Caption", StreamValue::String(QStringLiteral("Größe in € – ‰"))),
       Prop("Size.Values",
            StreamValue::List({StreamValue::Extended(12.5), StreamValue::Extended(0.1),
                               StreamValue::Extended(-0.0), StreamValue::Extended(1e300)})),
       Prop("Font.Height", StreamValue::Integer(-13)),
       Prop("Font.Style", StreamValue::Set({"fsBold", "fsUnderline"})),
       Prop("Font.Color", StreamValue::Integer(0x00FF8000)),
       Prop("Datatype", StreamValue::Integer(300)), Prop("Signed", StreamValue::Boolean(false)),
       Prop("Enabled", StreamValue::Boolean(true))});
  StreamObject image =
      Object("TWKImage", "Image1",
             {Prop("Picture.Data", StreamValue::Binary(picture)),
              Prop("Empty", StreamValue::Binary({})), Prop("Style", StreamValue::Set({}))});
  StreamObject band = Object("TQRBand", "DetailBand1",
                             {Prop("BandType", StreamValue::Ident("rbDetail")),
                              Prop("Hint", StreamValue::String("Position"))},
                             {label, image});
  StreamObject report = Object(
      "TWKQuickRep", "QuickRep1",
      {Prop("DBName", StreamValue::String(QStringLiteral("Aufmaß"))),
       Prop("Comment", StreamValue::String(QString(300, u'x'))),
       Prop("Page.Values", StreamValue::List({StreamValue::Extended(297), StreamValue::List({}),
                                              StreamValue::List({StreamValue::Integer(1)})})),
       Prop("Zoom", StreamValue::Integer(85)), Prop("Printer", StreamValue::Nil()),
       Prop("Items", StreamValue::Collection({{Prop("Width", StreamValue::Integer(40000))},
                                              {},
                                              {Prop("Name", StreamValue::String("B")),
                                               Prop("Sub", StreamValue::Collection({{}}))}})),
       Prop("Big", StreamValue::Integer(std::numeric_limits<qint32>::min()))},
      {band});
  return Object("TForm", "", {Prop("Left", StreamValue::Integer(-32769))}, {report});
}

// The bytes of value as the writer puts it after a property name.
QByteArray EncodedValue(const StreamValue& value) {
  const std::optional<QByteArray> stream =
      WriteComponentStream(Object("T", "", {Prop("P", value)}));
  if (!stream) return {};
  // "TPF0", class "T", empty name, name "P"; the property list and the children end in a zero.
  return stream->sliced(9, stream->size() - 11);
}

TEST(ComponentStreamTest, WrittenTreeReadsBackAndWritesTheSameBytes) {
  const StreamObject tree = SampleTree();
  QString error;
  const std::optional<QByteArray> first = WriteLayoutBytes(tree, &error);
  ASSERT_TRUE(first) << error.toStdString();
  const std::optional<StreamObject> read = ReadLayoutBytes(*first, &error);
  ASSERT_TRUE(read) << error.toStdString();
  EXPECT_EQ(*read, tree);
  EXPECT_EQ(WriteLayoutBytes(*read), first);
}

TEST(ComponentStreamTest, HeaderCarriesTheUpperCaseClassAndTheStreamLength) {
  const std::optional<QByteArray> file = WriteLayoutBytes(Object("TForm", ""));
  ASSERT_TRUE(file);
  const QByteArray stream = file->sliced(15);
  EXPECT_EQ(file->first(11), Bytes("\xff\x0a\x00TFORM\x00\x30\x10"));
  EXPECT_EQ(qFromLittleEndian<quint32>(file->constData() + 11), quint32(stream.size()));
  EXPECT_TRUE(stream.startsWith("TPF0"));

  // The resource name takes 63 characters of a longer class.
  const std::optional<QByteArray> longer = WriteLayoutBytes(Object(QString(70, u'a'), ""));
  ASSERT_TRUE(longer);
  EXPECT_EQ(longer->sliced(3, 64), QByteArray(63, 'A') + '\0');
  EXPECT_TRUE(ReadLayoutBytes(*longer));
}

TEST(ComponentStreamTest, IntegersTakeTheSmallestSize) {
  const struct {
    qint32 value;
    QByteArray bytes;
  } cases[] = {
      {0, Bytes("\x02\x00")},
      {127, Bytes("\x02\x7f")},
      {128, Bytes("\x03\x80\x00")},
      {-128, Bytes("\x02\x80")},
      {-129, Bytes("\x03\x7f\xff")},
      {32767, Bytes("\x03\xff\x7f")},
      {32768, Bytes("\x04\x00\x80\x00\x00")},
      {-32768, Bytes("\x03\x00\x80")},
      {-32769, Bytes("\x04\xff\x7f\xff\xff")},
      {std::numeric_limits<qint32>::max(), Bytes("\x04\xff\xff\xff\x7f")},
      {std::numeric_limits<qint32>::min(), Bytes("\x04\x00\x00\x00\x80")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(EncodedValue(StreamValue::Integer(c.value)).toHex(), c.bytes.toHex());
  }
}

TEST(ComponentStreamTest, StringsPastTwoHundredFiftyFiveBytesAreLongStrings) {
  const struct {
    QString text;
    QByteArray head;  // type and length
    QByteArray body;
  } cases[] = {
      {"", Bytes("\x06\x00"), ""},
      {QStringLiteral("ä€"), Bytes("\x06\x02"), Bytes("\xe4\x80")},
      {QString(255, u'a'), Bytes("\x06\xff"), QByteArray(255, 'a')},
      {QString(256, u'b'), Bytes("\x0c\x00\x01\x00\x00"), QByteArray(256, 'b')},
      {QString(300, u'c'), Bytes("\x0c\x2c\x01\x00\x00"), QByteArray(300, 'c')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.size());
    EXPECT_EQ(EncodedValue(StreamValue::String(c.text)), c.head + c.body);
  }
}

TEST(ComponentStreamTest, ExtendedIsExactBothWays) {
  const struct {
    quint64 doubleBits;
    QByteArray extended;
  } cases[] = {
      {0x0000000000000000, QByteArray::fromHex("00000000000000000000")},  // 0
      {0x8000000000000000, QByteArray::fromHex("00000000000000000080")},  // -0
      {0x3FF0000000000000, QByteArray::fromHex("0000000000000080ff3f")},  // 1
      {0xBFF0000000000000, QByteArray::fromHex("0000000000000080ffbf")},  // -1
      {0x3FB999999999999A, QByteArray::fromHex("00d0ccccccccccccfb3f")},  // 0.1
      {0x7E37E43C8800759C, QByteArray::fromHex("00e0ac0340e421bfe343")},  // 1e300
      {0xFE37E43C8800759C, QByteArray::fromHex("00e0ac0340e421bfe3c3")},  // -1e300
      {0x0000000000000001, QByteArray::fromHex("0000000000000080cd3b")},  // 2^-1074
      {0x000FFFFFFFFFFFFF, QByteArray::fromHex("00f0ffffffffffff003c")},  // largest subnormal
      {0x0010000000000000, QByteArray::fromHex("0000000000000080013c")},  // smallest normal
      {0x7FEFFFFFFFFFFFFF, QByteArray::fromHex("00f8fffffffffffffe43")},  // largest double
  };
  for (const auto& c : cases) {
    const double value = std::bit_cast<double>(c.doubleBits);
    SCOPED_TRACE(value);
    EXPECT_EQ(DoubleToExtended(value).toHex(), c.extended.toHex());
    const std::optional<double> back = ExtendedToDouble(c.extended);
    ASSERT_TRUE(back);
    EXPECT_EQ(std::bit_cast<quint64>(*back), c.doubleBits);
  }
}

TEST(ComponentStreamTest, ExtendedRoundsToTheNearestDoubleOrIsRefused) {
  const struct {
    const char* what;
    QByteArray extended;
    std::optional<quint64> doubleBits;
  } cases[] = {
      {"0.1 in full precision", QByteArray::fromHex("cdccccccccccccccfb3f"), 0x3FB999999999999A},
      {"tie goes to even below", QByteArray::fromHex("0004000000000080ff3f"), 0x3FF0000000000000},
      {"tie goes to even above", QByteArray::fromHex("000c000000000080ff3f"), 0x3FF0000000000002},
      {"half the smallest subnormal", QByteArray::fromHex("0000000000000080cc3b"), 0},
      {"just over that half", QByteArray::fromHex("0100000000000080cc3b"), 1},
      {"far below", QByteArray::fromHex("0000000000000080cbbb"), 0x8000000000000000},
      {"extended subnormal", QByteArray::fromHex("01000000000000000000"), 0},
      {"just under overflow", QByteArray::fromHex("fffbfffffffffffffe43"), 0x7FEFFFFFFFFFFFFF},
      {"rounds to overflow", QByteArray::fromHex("00fcfffffffffffffe43"), std::nullopt},
      {"2^1024", QByteArray::fromHex("00000000000000800044"), std::nullopt},
      {"1e4000", QByteArray::fromHex("00000000000000800070"), std::nullopt},
      {"infinity", QByteArray::fromHex("0000000000000080ff7f"), std::nullopt},
      {"negative infinity", QByteArray::fromHex("0000000000000080ffff"), std::nullopt},
      {"NaN", QByteArray::fromHex("00000000000000c0ff7f"), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<double> value = ExtendedToDouble(c.extended);
    ASSERT_EQ(value.has_value(), c.doubleBits.has_value());
    if (value) {
      EXPECT_EQ(std::bit_cast<quint64>(*value), *c.doubleBits);
    }
  }
}

TEST(ComponentStreamTest, ReaderTakesFormsTheWriterDoesNotMake) {
  const struct {
    const char* what;
    QByteArray stream;
    StreamObject tree;
  } cases[] = {
      {"short long string",
       Bytes("TPF0\x01T\x00\x01P\x0c\x03\x00\x00\x00"
             "abc\x00\x00"),
       Object("T", "", {Prop("P", StreamValue::String("abc"))})},
      {"wide integer", Bytes("TPF0\x01T\x00\x01P\x04\x05\x00\x00\x00\x00\x00"),
       Object("T", "", {Prop("P", StreamValue::Integer(5))})},
      {"flag prefix", Bytes("TPF0\xf0\x01T\x01N\x00\x00"), Object("T", "N")},
      {"child position", Bytes("TPF0\x01T\x00\x00\xf2\x02\x03\x01U\x00\x00\x00\x00"),
       Object("T", "", {}, {Object("U", "")})},
      {"ordered collection item",
       Bytes("TPF0\x01T\x00\x01P\x0e\x02\x07\x01\x01Q\x09\x00\x00\x00\x00"),
       Object("T", "",
              {Prop("P", StreamValue::Collection({{Prop("Q", StreamValue::Boolean(true))}}))})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QString error;
    const std::optional<StreamObject> tree = ReadComponentStream(c.stream, &error);
    ASSERT_TRUE(tree) << error.toStdString();
    EXPECT_EQ(*tree, c.tree);
  }
}

TEST(ComponentStreamTest, CutAtAnyByteFails) {
  const std::optional<QByteArray> file = WriteLayoutBytes(SampleTree());
  ASSERT_TRUE(file);
  const QByteArray stream = file->sliced(15);
  for (qsizetype cut = 0; cut < file->size(); ++cut) {
    QString error;
    EXPECT_FALSE(ReadLayoutBytes(file->first(cut), &error)) << cut;
    EXPECT_FALSE(error.isEmpty()) << cut;
  }
  for (qsizetype cut = 0; cut < stream.size(); ++cut) {
    QString error;
    EXPECT_FALSE(ReadComponentStream(stream.first(cut), &error)) << cut;
    EXPECT_FALSE(error.isEmpty()) << cut;
  }
}

TEST(ComponentStreamTest, DamagedStreamFailsWithItsReason) {
  const QByteArray deepObjects =
      "TPF0" + Bytes("\x01T\x00\x00").repeated(10000) + QByteArray(10000, '\0');
  const QByteArray deepLists =
      Bytes("TPF0\x01T\x00\x01P") + QByteArray(10000, '\x01') + QByteArray(10002, '\0');
  const QByteArray manyObjects = Bytes("TPF0\x01T\x00\x00") +
                                 Bytes("\x01U\x00\x00\x00").repeated(kMaxStreamObjects) +
                                 Bytes("\x00");
  const QByteArray manyValues =
      Bytes("TPF0\x01T\x00\x01P\x01") + QByteArray(kMaxStreamValues, '\x0d') + QByteArray(3, '\0');
  const struct {
    const char* what;
    QByteArray stream;
    const char* reason;
  } cases[] = {
      {"empty", "", "TPF0"},
      {"other signature", Bytes("TPF1\x01T\x00\x00\x00"), "TPF0"},
      {"no class", Bytes("TPF0\x00\x00\x00\x00"), "Klassenname"},
      {"class with a NUL", Bytes("TPF0\x03T\x00U\x00\x00\x00"), "Klassenname"},
      {"class of a digit first",
       Bytes("TPF0\x02"
             "1T\x00\x00\x00"),
       "Klassenname"},
      {"bytes after the form", Bytes("TPF0\x01T\x00\x00\x00\x00"), "nach dem Ende"},
      {"string past the end",
       Bytes("TPF0\x01T\x00\x01P\x06\xc8"
             "abc"),
       "vorzeitig"},
      {"long string past the end",
       Bytes("TPF0\x01T\x00\x01P\x0c\xff\xff\xff\x7f"
             "abc"),
       "über das Ende"},
      {"binary past the end", Bytes("TPF0\x01T\x00\x01P\x0a\xff\xff\xff\xff\x00\x00"),
       "über das Ende"},
      {"name past the end", Bytes("TPF0\x01T\x09N"), "vorzeitig"},
      {"open list", Bytes("TPF0\x01T\x00\x01P\x01\x02\x05"), "vorzeitig"},
      {"value type 15", Bytes("TPF0\x01T\x00\x01P\x0f\x00\x00"), "Werttyp 15"},
      {"value type 20", Bytes("TPF0\x01T\x00\x01P\x14\x00\x00"), "Werttyp 20"},
      {"list end for a value", Bytes("TPF0\x01T\x00\x01P\x00\x00\x00"), "Werttyp 0"},
      {"NaN", Bytes("TPF0\x01T\x00\x01P\x05\x00\x00\x00\x00\x00\x00\x00\xc0\xff\x7f\x00\x00"),
       "Gleitkommazahl"},
      {"infinity", Bytes("TPF0\x01T\x00\x01P\x05\x00\x00\x00\x00\x00\x00\x00\x80\xff\xff\x00\x00"),
       "Gleitkommazahl"},
      {"collection item without list", Bytes("TPF0\x01T\x00\x01P\x0e\x06\x00\x00\x00\x00"),
       "Sammlung"},
      {"child position not an integer", Bytes("TPF0\xf2\x06\x01T\x00\x00\x00"), "Ganzzahl"},
      {"10,000 nested objects", deepObjects, "verschachtelt"},
      {"10,000 nested lists", deepLists, "verschachtelt"},
      {"too many objects", manyObjects, "zu viele Objekte"},
      {"too many values", manyValues, "zu viele Werte"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QString error;
    EXPECT_FALSE(ReadComponentStream(c.stream, &error));
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << error.toStdString();
  }
}

TEST(ComponentStreamTest, BadHeaderFails) {
  const QByteArray stream = *WriteComponentStream(Object("TForm", ""));
  const QByteArray length = Bytes("\x00\x00\x00\x00");
  const struct {
    const char* what;
    QByteArray file;
  } cases[] = {
      {"empty", ""},
      {"mark only", Bytes("\xff")},
      {"other mark", Bytes("\xfe\x0a\x00TFORM\x00\x30\x10") + length + stream},
      {"other type", Bytes("\xff\x0b\x00TFORM\x00\x30\x10") + length + stream},
      {"name without end", Bytes("\xff\x0a\x00") + QByteArray(100, 'A')},
      {"no length", Bytes("\xff\x0a\x00TFORM\x00\x30\x10\x00")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QString error;
    EXPECT_FALSE(ReadLayoutBytes(c.file, &error));
    EXPECT_EQ(error, kInvalidStreamFormat);
  }

  QString error;
  EXPECT_FALSE(
      ReadLayoutBytes(Bytes("\xff\x0a\x00TFORM\x00\x30\x10\xff\xff\xff\xff") + stream, &error));
  EXPECT_TRUE(error.contains("Dateiende")) << error.toStdString();
  // Bytes after the stated stream are not the stream's.
  EXPECT_TRUE(ReadLayoutBytes(*WriteLayoutBytes(Object("TForm", "")) + Bytes("\x00\x00")));
}

TEST(ComponentStreamTest, WriterRefusesWhatCannotBeRead) {
  const struct {
    const char* what;
    StreamObject tree;
  } cases[] = {
      {"NaN", Object("T", "", {Prop("P", StreamValue::Extended(std::nan("")))})},
      {"infinity", Object("T", "",
                          {Prop("P", StreamValue::List({StreamValue::Extended(
                                         -std::numeric_limits<double>::infinity())}))})},
      {"long identifier", Object("T", "", {Prop("P", StreamValue::Ident(QString(256, u'i')))})},
      {"long object name", Object("T", QString(256, u'n'))},
      {"no class", Object("", "")},
      {"class with a blank", Object("T Form", "")},
      {"class as long as a flag byte", Object(QString(240, u'T'), "")},
      {"no property name", Object("T", "", {Prop("", StreamValue::Nil())})},
      {"empty set member", Object("T", "", {Prop("P", StreamValue::Set({"a", ""}))})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QString error;
    EXPECT_FALSE(WriteLayoutBytes(c.tree, &error));
    EXPECT_FALSE(error.isEmpty());
  }
  StreamObject deep = Object("T", "");
  for (int i = 1; i < kMaxStreamDepth; ++i) deep = Object("T", "", {}, {deep});
  EXPECT_TRUE(WriteLayoutBytes(deep));
  EXPECT_FALSE(WriteLayoutBytes(Object("T", "", {}, {deep})));
}

TEST(ComponentStreamTest, WindowsCodePageKeepsEveryByte) {
  QByteArray all;
  for (int b = 0; b < 256; ++b) all.append(char(b));
  EXPECT_EQ(EncodeWindows1252(DecodeWindows1252(all)), all);
  EXPECT_EQ(DecodeWindows1252(Bytes("\x80\x8a\x9f\xe4")), QStringLiteral("€ŠŸä"));
  // Outside the page: one "?" per character, also beyond 16 bits.
  EXPECT_EQ(EncodeWindows1252(QStringLiteral("aΩ😀b")), QByteArray("a??b"));
}

TEST(ComponentStreamTest, LayoutFileIsReplacedWholeOrNotAtAll) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("Angebot.FDC");
  const StreamObject tree = SampleTree();
  QString error;
  ASSERT_TRUE(WriteLayoutTreeFile(path, tree, &error)) << error.toStdString();
  std::optional<StreamObject> read = ReadLayoutTreeFile(path, &error);
  ASSERT_TRUE(read) << error.toStdString();
  EXPECT_EQ(*read, tree);

  const StreamObject smaller = Object("TForm", "");
  ASSERT_TRUE(WriteLayoutTreeFile(path, smaller));
  EXPECT_EQ(ReadLayoutTreeFile(path), smaller);

  // A tree that cannot be written leaves the old file and no temporary one.
  EXPECT_FALSE(WriteLayoutTreeFile(
      path, Object("TForm", "", {Prop("P", StreamValue::Extended(std::nan("")))}), &error));
  EXPECT_EQ(ReadLayoutTreeFile(path), smaller);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Angebot.FDC"});

  EXPECT_FALSE(ReadLayoutTreeFile(dir.filePath("Fehlt.FDC"), &error));
  EXPECT_TRUE(error.contains("Fehlt.FDC"));
}

TEST(ComponentStreamTest, LayoutPathResolvesBelowTheRootInAnyCase) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(QDir(dir.path()).mkpath("Form"));
  QFile file(dir.filePath("Form/Angebot.FDC"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  const QString root = dir.path() + "/";
  const QString current = QDir::currentPath();

  EXPECT_EQ(ResolveLayoutPath("FORM\\angebot.fdc", root), dir.filePath("Form/Angebot.FDC"));
  EXPECT_EQ(ResolveLayoutPath("form/Neu.FDC", dir.path()), dir.filePath("Form/Neu.FDC"));
  // A rooted name does not lie below the root.
  EXPECT_EQ(ResolveLayoutPath(dir.filePath("FORM/ANGEBOT.FDC"), "/elsewhere/"),
            dir.filePath("Form/Angebot.FDC"));
  EXPECT_EQ(QDir::currentPath(), current);
}

}  // namespace
}  // namespace print
