// The column connections of the data import: the run's column cut against the column list's,
// the grammar of a connection, the operator constants, the connection editor's texts, the lines
// a run skips and the presets ".IMP".
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "import/core/dataimport/Connections.h"
#include "import/core/dataimport/DataImportRun.h"
#include "import/core/dataimport/ImpPreset.h"

namespace {

using namespace dataimp;

TEST(DataImportColumns, RunCutAndCutterAgree) {
  struct Case {
    const char* line;
    int n;
    QChar separator;
    bool quoted;
    const char* expected;
  };
  const Case cases[] = {
      {"a;b;c", 2, u';', false, "b"},
      {"a;b;c", 3, u';', false, "c"},
      {"a;b", 3, u';', false, ""},  // a short line: nothing for column 3
      {"a;b", 0, u';', false, ""},
      {"a;;c", 2, u';', false, ""},
      {"\"x;y\";z", 1, u';', true, "x;y"},  // quoting: the separator stays in the column
      {"\"x;y\";z", 2, u';', true, "z"},
      {"\"x;y\";z", 1, u';', false, "\"x"},
      {" a \tb", 1, u'\t', false, " a "},
      {"a\rb;c", 1, u';', false, "a b"},  // CR counts as a blank
  };
  for (const Case& c : cases) {
    const QString line = QString::fromUtf8(c.line);
    EXPECT_EQ(GetColumn(line, c.n, c.separator, c.quoted), QString::fromUtf8(c.expected))
        << c.line << " column " << c.n;
    TColumnCutter cutter(c.separator, c.quoted);
    cutter.SetLine(line);
    EXPECT_EQ(cutter.Column(c.n), QString::fromUtf8(c.expected)) << c.line << " column " << c.n;
  }
}

TEST(DataImportColumns, ColumnListSplitsAtEverySeparator) {
  EXPECT_EQ(ColumnList(QStringLiteral("\"x;y\";z"), u';', true),
            (QStringList{kConstantEntry, "01 | x", "02 | y", "03 | z"}));
  EXPECT_EQ(ColumnList(QStringLiteral(" Nr ; Preis\r\n"), u';', false),
            (QStringList{kConstantEntry, "01 | Nr", "02 | Preis"}));
  EXPECT_EQ(ColumnList(QString(), u';', false), QStringList{kConstantEntry});
  // Column numbers stop at 99.
  EXPECT_EQ(ColumnList(QString(120, u';'), u';', false).size(), 100);
  EXPECT_EQ(SeparatorFromText(kTab), QChar(u'\t'));
  EXPECT_EQ(SeparatorFromText(QStringLiteral("|")), QChar(u'|'));
  EXPECT_FALSE(SeparatorFromText(QStringLiteral(";;")));
  EXPECT_FALSE(SeparatorFromText(QString()));
  EXPECT_EQ(SeparatorText(u'\t'), kTab);
}

TEST(DataImportConnections, Grammar) {
  const TConnection d = ParseConnection(QStringLiteral("00 | D > KZ"));
  ASSERT_TRUE(d.valid);
  ASSERT_EQ(d.parts.size(), 1u);
  EXPECT_TRUE(d.parts[0].IsConstant());
  EXPECT_FALSE(d.parts[0].IsOperator());
  EXPECT_EQ(d.parts[0].constant, QStringLiteral("D"));
  EXPECT_EQ(d.field, QStringLiteral("KZ"));

  const TConnection op = ParseConnection(QStringLiteral("00 | *1.19 & 03 | Preis > Verkauf"));
  ASSERT_TRUE(op.valid);
  ASSERT_EQ(op.parts.size(), 2u);
  EXPECT_TRUE(op.parts[0].IsOperator());
  EXPECT_EQ(op.parts[1].column, 3);
  EXPECT_EQ(op.field, QStringLiteral("Verkauf"));

  // Doubled blanks of a rotated connection are no trouble.
  const TConnection rotated = ParseConnection(QStringLiteral("02 | B & 01 | A  > X"));
  ASSERT_TRUE(rotated.valid);
  EXPECT_EQ(rotated.parts[0].column, 2);
  EXPECT_EQ(rotated.parts[1].column, 1);
  EXPECT_EQ(rotated.field, QStringLiteral("X"));

  for (const char* bad : {"01 | A", "xx | A > F", "1 > F", "", "01 | A & > F"})
    EXPECT_FALSE(ParseConnection(QString::fromUtf8(bad)).valid) << bad;
  EXPECT_TRUE(ParseConnection(QStringLiteral("01 | A > ")).field.isEmpty());
}

TEST(DataImportConnections, Operators) {
  struct Case {
    const char* op;
    const char* value;
    const char* expected;  // nullptr: not applied
  };
  const Case cases[] = {
      {"*1.19", "100", "119"}, {"*1,19", "100,00", "119"},  {"/2", "5", "2,5"},
      {"-5", "7,5", "2,5"},    {"+5", "1.234,5", "1239,5"}, {"%16", "200", "32"},
      {"/0", "5", nullptr},    {"*abc", "5", nullptr},      {"*2", "abc", nullptr},
      {"*2", "", nullptr},     {"", "5", nullptr},
  };
  for (const Case& c : cases) {
    const auto result = ApplyOperator(QString::fromUtf8(c.op), QString::fromUtf8(c.value));
    if (!c.expected)
      EXPECT_FALSE(result) << c.op << " on " << c.value;
    else
      EXPECT_EQ(result.value_or(QStringLiteral("-")), QString::fromUtf8(c.expected))
          << c.op << " on " << c.value;
  }
}

TEST(DataImportConnections, EditorTexts) {
  EXPECT_EQ(BuildConnection({"01 | Nr"}, "M_Konto"), QStringLiteral("01 | Nr > M_Konto"));
  const QString pending = BuildConnection({kConstantEntry}, "KZ");
  EXPECT_TRUE(NeedsConstant(pending));
  EXPECT_EQ(FillConstant(pending, "D"), QStringLiteral("00 | D > KZ"));
  EXPECT_EQ(FillConstant(pending, QString(50, u'x')).size(), QString("00 |  > KZ").size() + 40);

  // "&Reihenfolge": the last part to the front; the blank before " > " doubles.
  const QString two = BuildConnection({"01 | A", "02 | B"}, "X");
  EXPECT_TRUE(CanRotate(two));
  EXPECT_EQ(RotateParts(two), QStringLiteral("02 | B & 01 | A  > X"));
  EXPECT_EQ(RotateParts(RotateParts(two)), QStringLiteral("01 | A & 02 | B  > X"));
  const QString three = BuildConnection({"01 | A", "02 | B", "03 | C"}, "X");
  EXPECT_EQ(RotateParts(three), QStringLiteral("03 | C & 01 | A & 02 | B  > X"));
  EXPECT_FALSE(CanRotate(QStringLiteral("01 | A > X & Y")));
  EXPECT_EQ(RotateParts(QStringLiteral("01 | A > X")), QStringLiteral("01 | A > X"));
}

TEST(DataImportRunLines, LinesToSkip) {
  // "ab Zeile lesen" 1 skips nothing, 2 two lines; the line of field names one more.
  struct Case {
    int skip;
    bool firstLineData;
    int expected;
  };
  for (const Case c : {Case{0, true, 0}, Case{1, true, 0}, Case{2, true, 2}, Case{3, true, 3},
                       Case{0, false, 1}, Case{1, false, 1}, Case{2, false, 3}})
    EXPECT_EQ(LinesToSkip(c.skip, c.firstLineData), c.expected) << c.skip << c.firstLineData;
}

TEST(DataImportRunLines, SourceLineCodePages) {
  EXPECT_EQ(DecodeSourceLine("M\xc3\xbcller", false), QStringLiteral("Müller"));
  EXPECT_EQ(DecodeSourceLine("M\xfcller", false), QStringLiteral("Müller"));  // Windows-1252
  EXPECT_EQ(DecodeSourceLine("M\x81ller", true), QStringLiteral("Müller"));   // code page 850
}

TEST(DataImportPreset, WriteAndReadBack) {
  TImpPreset preset;
  preset.target = QStringLiteral("Geräte");
  preset.source = QStringLiteral("/home/u/geräte.csv");
  preset.separator = kTab;
  preset.skipLines = 2;
  preset.firstLineData = true;
  preset.quoted = true;
  preset.deviceFromMaster = true;
  preset.connections = {"01 | Nr > G_Konto", "00 | *1.19 & 03 | Satz > StdSatz"};
  const QByteArray data = WriteImpPreset(preset);
  EXPECT_TRUE(data.startsWith("Ger\xc3\xa4te\r\n"));
  EXPECT_TRUE(data.endsWith("StdSatz\r\n"));
  TImpPreset read;
  ASSERT_EQ(ReadImpPreset(data, read), TImpReadResult::Read);
  EXPECT_EQ(read.target, preset.target);
  EXPECT_EQ(read.source, preset.source);
  EXPECT_EQ(read.separator, preset.separator);
  EXPECT_EQ(read.skipLines, 2);
  EXPECT_TRUE(read.firstLineData && read.quoted && read.deviceFromMaster);
  EXPECT_FALSE(read.dosWin || read.computeWage || read.wageFromMaster);
  EXPECT_EQ(read.connections, preset.connections);
}

TEST(DataImportPreset, ShortFormsAndFlags) {
  TImpPreset read;
  // Ten header lines and nothing more: no connections.
  ASSERT_EQ(ReadImpPreset("Material\r\nx.csv\r\n;\r\n0\r\nTrue\r\nFalse\r\nFalse\r\nFalse\r\n"
                          "True\r\nTrue\r\n",
                          read),
            TImpReadResult::Read);
  EXPECT_TRUE(read.connections.isEmpty());
  EXPECT_TRUE(read.wageFromMaster && read.deviceFromMaster);
  // Ending after line 8 (LF only): the master-data options off; "true" is no "True".
  ASSERT_EQ(ReadImpPreset("Nachkalkulation\nx.csv\n,\nzwei\ntrue\nTrue\nFalse\nTrue\n", read),
            TImpReadResult::Read);
  EXPECT_EQ(read.target, QStringLiteral("Nachkalkulation"));
  EXPECT_EQ(read.skipLines, 0);
  EXPECT_FALSE(read.firstLineData);
  EXPECT_TRUE(read.dosWin && read.computeWage);
  EXPECT_FALSE(read.wageFromMaster || read.deviceFromMaster);
  // Fewer than eight lines: refused, nothing taken.
  const TImpPreset before = read;
  EXPECT_EQ(ReadImpPreset("Material\r\nx.csv\r\n;\r\n0\r\nTrue\r\nFalse\r\nFalse\r\n", read),
            TImpReadResult::TooShort);
  EXPECT_EQ(read.target, before.target);
  EXPECT_EQ(ReadImpPreset(QByteArray(), read), TImpReadResult::TooShort);
  // An older preset's Windows-1252 text.
  ASSERT_EQ(ReadImpPreset("Ger\xe4te\r\nx\r\n;\r\n0\r\nTrue\r\nTrue\r\nTrue\r\nTrue\r\n", read),
            TImpReadResult::Read);
  EXPECT_EQ(read.target, QStringLiteral("Geräte"));
}

}  // namespace
