/*
 * Tests the text helpers, the building of document paths, the expansion of text modules and the
 * estimate of remaining time. Most tests walk a table of inputs and expected results, with the
 * input added to the failure message. The text module tests run against an in-memory record store
 * that imitates keyed reading: field values are set, an exact read positions on a record, and
 * further reads step on in key order. Path lookup that depends on letter case uses real files in a
 * temporary folder, and the time display writes to a plain QObject through its properties.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QVariant>
#include <map>
#include <tuple>

#include "DocumentPaths.h"
#include "DurationEstimate.h"
#include "TextModules.h"
#include "TextUtils.h"

namespace {

TEST(TextUtils, StrReplace) {
  struct Case {
    const char* source;
    const char* pattern;
    const char* replacement;
    int flags;
    const char* expected;
  };
  // Without kReplaceAll only the first match is replaced, and without kIgnoreCase the first match
  // in "aXbxc" is the lower-case x. An empty pattern changes nothing. The search goes on behind
  // each replacement: "aaaa" has matches at 0 and 2 and gives "aa", where searching the result
  // again would shrink it to "a".
  const Case cases[] = {
      {"aXbxc", "x", "-", kReplaceAll | kIgnoreCase, "a-b-c"},
      {"aXbxc", "x", "-", kReplaceAll, "aXb-c"},
      {"aXbxc", "x", "-", 0, "aXb-c"},
      {"aXbxc", "x", "-", kIgnoreCase, "a-bxc"},
      {"", "x", "-", kReplaceAll, ""},
      {"abc", "", "-", kReplaceAll, "abc"},
      // Case-insensitive search keeps positions even where upper case would change the length.
      {"Straße X straße", "STRASSE", "-", kReplaceAll | kIgnoreCase, "Straße X straße"},
      {"Maß x", "X", "y", kIgnoreCase, "Maß y"},
      {"aaaa", "aa", "a", kReplaceAll, "aa"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StrReplace(QString::fromUtf8(c.source), QString::fromUtf8(c.pattern),
                         QString::fromUtf8(c.replacement), c.flags),
              QString::fromUtf8(c.expected))
        << c.source << " / " << c.pattern << " / " << c.flags;
}

TEST(TextUtils, GetToken) {
  struct Case {
    const char* text;
    int n;
    const char* expected;
  };
  // Tokens count from 1, and neighbouring separators enclose an empty token, so "x" is the third
  // one in "\t\tx". Zero, negative and too large numbers give an empty text, which a caller cannot
  // tell from a token that is really empty, as with tokens 2 and 3 of "a\t".
  const Case cases[] = {
      {"a\tb\tc", 2, "b"}, {"a\tb\tc", 3, "c"}, {"a\tb\tc", 4, ""},
      {"a\tb\tc", 0, ""},  {"a\tb\tc", -1, ""}, {"", 1, ""},
      {"\t\tx", 3, "x"},   {"a\t", 2, ""},      {"a\t", 3, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetToken(QString::fromUtf8(c.text), u'\t', c.n), QString::fromUtf8(c.expected))
        << c.text << " #" << c.n;
}

TEST(TextUtils, StripCData) {
  // The opening marker is recognised in lower case. Only the first "]]>" goes with it and the
  // later one stays as text.
  QString text = QStringLiteral("x<![cdata[in]]>y]]>z");
  StripCData(text);
  EXPECT_EQ(text, QStringLiteral("xiny]]>z"));
  // An end marker is removed even if no opening one stands before it.
  text = QStringLiteral("]]>");
  StripCData(text);
  EXPECT_EQ(text, QString());
}

TEST(TextUtils, Utf8UmlautsToAnsi) {
  // A hex escape in a literal runs on as long as hex digits follow. The "!" at the end is not one,
  // so it ends the escape and also serves as a plain character that must come through unchanged.
  QByteArray text(
      "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x84\xC3\x96\xC3\x9C\xC2\xA7\xC2\xB4\xC2\xB2\xC2\xB3"
      "\xC3\x9F\xC3\xA9!");
  Utf8UmlautsToAnsi(text);
  EXPECT_EQ(text, QByteArray("\xE4\xF6\xFC\xC4\xD6\xDC\xA7\xB4\xB2\xB3\xDF\xE9!"));
  // Other sequences stay, among them those whose bytes differ only in case from a pair: the euro
  // sign (E2 82 AC), a CJK character (E3 A4 80), and ÿ (C3 BF).
  QByteArray others("\xE2\x82\xAC \xE3\xA4\x80 \xC3\xBF \xC3");
  // The call works in place, so the comparison needs a copy taken beforehand. The single C3 at the
  // end is a sequence cut off after its first byte and must stay too.
  const QByteArray before = others;
  Utf8UmlautsToAnsi(others);
  EXPECT_EQ(others, before);
}

TEST(TextUtils, DecodeHtmlEntities) {
  struct Case {
    const char* text;
    const char* expected;  // UTF-8
  };
  // The text behind a resolved "&amp;" is decoded as well: "&amp;auml;" becomes "&auml;" and then
  // "ä". Names such as AMP or REG match in any case, but for umlauts the case selects the letter,
  // so "&AUML;" stays. Typographic dashes and quotes become plain ASCII. Four blanks shrink to
  // two, not to one. D800 is a surrogate and 110000 lies beyond the last Unicode code point, so
  // neither is turned into a character.
  const Case cases[] = {
      {"&#65;B", "AB"},
      {"&#8364;", "€"},
      {"&#x20AC; &#X41;", "€ A"},
      {"&#128512;", "😀"},
      {"x&AMP;y", "x&y"},
      {"&amp;auml;", "ä"},
      {"&amp;#65;", "A"},
      {"&Copy; &REG; &deg;C", "(c) (r) °C"},
      {"&Auml;&AUML;", "Ä&AUML;"},
      {"&#8211;&#8217;&#8220;&#8230;", "-'\"..."},
      {"a\tb\r\nc", "a b c"},
      {"a    b", "a  b"},
      {"&frac12; &szlig; &shy;", "1/2 ß \u00AD"},
      // Not entities: they stay as they stand.
      {"&#;", "&#;"},
      {"&#12", "&#12"},
      {"&#0;", "&#0;"},
      {"&#xD800;", "&#xD800;"},
      {"&#x110000;", "&#x110000;"},
      {"&#99999999999999999999;", "&#99999999999999999999;"},
      {"&#x;&#", "&#x;&#"},
      {"&#4a;", "&#4a;"},
  };
  for (const Case& c : cases) {
    QString text = QString::fromUtf8(c.text);
    DecodeHtmlEntities(text);
    EXPECT_EQ(text, QString::fromUtf8(c.expected)) << c.text;
  }
}

TEST(TextUtils, BinaryStrings) {
  struct Case {
    int32_t value;
    const char* text;
  };
  // Small values are written in whole bytes: 5 takes 8 digits and 256 takes 16. Zero is the
  // exception with the full 32 digits, and negative values show their two's complement in 32.
  // Every text must also convert back to its value.
  const Case cases[] = {
      {0, "00000000000000000000000000000000"},
      {5, "00000101"},
      {255, "11111111"},
      {256, "0000000100000000"},
      {-1, "11111111111111111111111111111111"},
      {INT32_MIN, "10000000000000000000000000000000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IntToBinStr(c.value), QString::fromLatin1(c.text)) << c.value;
    EXPECT_EQ(BinStrToInt(QString::fromLatin1(c.text)), c.value) << c.text;
  }
  EXPECT_EQ(BinStrToInt(QStringLiteral("1x1")), 5);  // other characters count as 0
  EXPECT_EQ(BinStrToInt(QString()), 0);
  // Only the last 32 digits count.
  EXPECT_EQ(BinStrToInt(QStringLiteral("1") + QString(32, u'0') + QStringLiteral("1")), 1);
}

TEST(DocumentPaths, ExpandAndStrip) {
  struct Case {
    const char* name;
    const char* root;
    const char* pfad5;
    const char* expanded;
  };
  // The first rooted part wins: a rooted name is used as it is, then a rooted pfad5 without the
  // root, otherwise root, pfad5 and name are joined. An empty pfad5 stands for DATA/DOC.
  // Backslashes become slashes, and a separator is added only where the parts do not bring one.
  const Case cases[] = {
      {"Angebot.DOC", "/prg/", "DOCS\\", "/prg/DOCS/Angebot.DOC"},
      {"Angebot.DOC", "/prg", "DOCS", "/prg/DOCS/Angebot.DOC"},
      {"Angebot.DOC", "/prg/", "", "/prg/DATA/DOC/Angebot.DOC"},
      {"Angebot.DOC", "/prg/", "/srv/Dok", "/srv/Dok/Angebot.DOC"},
      {"Kunde\\A.doc", "/prg/", "\\\\srv\\Dok\\", "//srv/Dok/Kunde/A.doc"},
      {"/X/A.DOC", "/prg/", "DOCS/", "/X/A.DOC"},
      {"D:\\X\\A.DOC", "/prg/", "DOCS/", "D:/X/A.DOC"},
      // The default folder stored in front of the name is not doubled.
      {"DATA\\DOC\\A.doc", "/prg/", "", "/prg/DATA/DOC/A.doc"},
      // A root holding the pattern itself ends after one retry.
      {"A.doc", "/data/doc/data/doc/", "", "/data/doc/data/doc/DATA/DOC/A.doc"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ExpandDocumentPath(QString::fromUtf8(c.name), QString::fromUtf8(c.root),
                                 QString::fromUtf8(c.pfad5)),
              QString::fromUtf8(c.expanded))
        << c.name << " / " << c.pfad5;

  // The folder is matched without regard to case or kind of separator, and the rest comes back
  // without a leading slash.
  EXPECT_EQ(StripDocumentPath(QStringLiteral("/srv/Dok/Kunde/A.doc"), QStringLiteral("\\SRV\\dok")),
            QStringLiteral("Kunde/A.doc"));
  // "/srv/Dok" is also the start of "/srv/Dokument.doc", but not up to a separator. The folder
  // must match whole components, so the name stays.
  EXPECT_EQ(StripDocumentPath(QStringLiteral("/srv/Dokument.doc"), QStringLiteral("/srv/Dok")),
            QStringLiteral("/srv/Dokument.doc"));
  EXPECT_EQ(StripDocumentPath(QStringLiteral("A.DOC"), QString()), QStringLiteral("A.DOC"));
}

// For an existing file the spelling on disk replaces the one asked for, folders included. For a
// missing file even the folder keeps its spelling: the result says "DOCS" although "Docs" exists.
TEST(DocumentPaths, FindsAnExistingFileWhateverItsCase) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("Docs/kunde")));
  QFile file(root.path() + QStringLiteral("/Docs/kunde/Angebot.doc"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  const QString rootDir = root.path() + u'/';
  EXPECT_EQ(
      ExpandDocumentPath(QStringLiteral("KUNDE\\ANGEBOT.DOC"), rootDir, QStringLiteral("DOCS\\")),
      rootDir + QStringLiteral("Docs/kunde/Angebot.doc"));
  // A file that does not exist keeps the name as built.
  EXPECT_EQ(ExpandDocumentPath(QStringLiteral("Neu.doc"), rootDir, QStringLiteral("DOCS\\")),
            rootDir + QStringLiteral("DOCS/Neu.doc"));
}

TEST(DocumentPaths, AddDocExtension) {
  struct Case {
    const char* name;
    const char* expected;
  };
  // Only a dot in the last component counts as an extension, so "a.b\\Brief" still gets one. A dot
  // at the very end counts too and leaves "Brief." alone.
  const Case cases[] = {
      {"Brief", "Brief.doc"},         {"Brief.txt", "Brief.txt"}, {"a.b\\Brief", "a.b\\Brief.doc"},
      {"a.b/Brief", "a.b/Brief.doc"}, {"Brief.", "Brief."},       {"", ".doc"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AddDocExtension(QString::fromUtf8(c.name)), QString::fromUtf8(c.expected)) << c.name;
}

// DTX in memory: records by Kennung, Pos_Konto and Naechst, read as an index on these fields.
class FakeDtx : public TextModuleAccess {
 public:
  using Key = std::tuple<QString, QString, int>;

  // Cuts the lines into records of 11 fields, with Naechst counting from 1. The last record is
  // padded with empty lines, so 3 lines give one record with 8 empty ones and 22 lines give
  // exactly two records. An empty list still creates record 1.
  void AddModule(const QString& key, const QStringList& lines) {
    for (int record = 0; record * 11 < lines.size() || record == 0; ++record) {
      QStringList fields = lines.mid(record * 11, 11);
      while (fields.size() < 11) fields << QString();
      records_[{QStringLiteral("D"), key, record + 1}] = fields;
    }
  }
  // All 11 lines read "other", so a reader that runs on into this record shows it in its result.
  void AddRecord(const QString& kennung, const QString& key, int naechst) {
    records_[{kennung, key, naechst}] = QStringList(11, QStringLiteral("other"));
  }
  int reads = 0;

  // Drops the position as well as the field values; afterwards FieldValue answers from the buffer
  // again.
  void Clear() override {
    buffer_.clear();
    current_ = records_.end();
  }
  void SetFieldValue(const QString& field, const QString& value) override {
    buffer_[field] = value;
  }
  // Answers from the current record if there is one, otherwise from the values set before. On a
  // record, fields other than the two key texts and Line1 to Line11 read as empty, and that
  // includes Naechst.
  QString FieldValue(const QString& field) const override {
    if (current_ == records_.end()) return buffer_.value(field);
    if (field == QLatin1String("Kennung")) return std::get<0>(current_->first);
    if (field == QLatin1String("Pos_Konto")) return std::get<1>(current_->first);
    if (field.startsWith(QLatin1String("Line"))) {
      const int n = field.mid(4).toInt();
      return n >= 1 && n <= 11 ? current_->second[n - 1] : QString();
    }
    return {};
  }
  // All three fields must match exactly. An unset Naechst is read as 0, which AddModule never
  // assigns, so it finds no module record. A miss leaves no current record.
  int16_t GetEqual() override {
    ++reads;
    current_ = records_.find({buffer_.value(QStringLiteral("Kennung")),
                              buffer_.value(QStringLiteral("Pos_Konto")),
                              buffer_.value(QStringLiteral("Naechst")).toInt()});
    return current_ == records_.end() ? 4 : 0;
  }
  // Steps on in key order without stopping at the end of a module, so the caller has to compare
  // the key of each record it reaches. The check for end() must come before the increment, because
  // end() cannot be advanced.
  int16_t GetNext() override {
    ++reads;
    if (current_ == records_.end() || ++current_ == records_.end()) return 9;
    return 0;
  }

 private:
  std::map<Key, QStringList> records_;
  // Initialised from records_, which must therefore be declared before it. Adding to a std::map
  // leaves its iterators valid, so records may be added at any time.
  std::map<Key, QStringList>::iterator current_ = records_.end();
  QMap<QString, QString> buffer_;
};

QStringList Lines(std::initializer_list<const char*> lines) {
  QStringList list;
  for (const char* line : lines) list << QString::fromUtf8(line);
  return list;
}

TEST(TextModules, AModuleOfTwoRecordsGivesTwentyTwoLines) {
  FakeDtx dtx;
  QStringList module;
  for (int i = 1; i <= 22; ++i) module << QStringLiteral("z%1").arg(i);
  dtx.AddModule(QStringLiteral("M"), module);
  // The module fills its two records completely, so no empty field marks its end. Only the changed
  // key does, and the next record in order belongs to "N".
  dtx.AddRecord(QStringLiteral("D"), QStringLiteral("N"), 1);  // next module: not read on
  QStringList lines = Lines({"  #M  "});
  EXPECT_TRUE(ExpandTextModules(lines, &dtx));
  EXPECT_EQ(lines, module);
}

TEST(TextModules, ExpandsReferencesAndKeepsEmptyLinesInside) {
  FakeDtx dtx;
  dtx.AddModule(QStringLiteral("A"), Lines({"a1", "", "a3"}));
  QStringList lines = Lines({"vor", "#A", "#fehlt", "nach"});
  EXPECT_TRUE(ExpandTextModules(lines, &dtx));
  QStringList expected = Lines({"vor", "a1", "", "a3"});
  // The module has 3 lines and its record 11, so 8 empty lines follow. They stay because other
  // text comes after them. The unknown "#fehlt" is kept as plain text.
  for (int i = 0; i < 8; ++i) expected << QString();
  expected << Lines({"#fehlt", "nach"});
  EXPECT_EQ(lines, expected);
}

TEST(TextModules, NothingHappensWithoutReferencesAccessOrLines) {
  FakeDtx dtx;
  // The blanks at the end must survive, since trimming belongs to a changed text only. A "#"
  // without a name is no reference.
  QStringList lines = Lines({"nur Text  ", "#"});
  EXPECT_FALSE(ExpandTextModules(lines, &dtx));
  EXPECT_EQ(lines, Lines({"nur Text  ", "#"}));
  EXPECT_FALSE(ExpandTextModules(lines, nullptr));
  QStringList none;
  EXPECT_FALSE(ExpandTextModules(none, &dtx));
}

TEST(TextModules, SelfReferenceStopsInsteadOfLoopingForever) {
  FakeDtx dtx;
  dtx.AddModule(QStringLiteral("A"), Lines({"a", "#A", "#B"}));
  dtx.AddModule(QStringLiteral("B"), Lines({"b", "#A", "b2"}));
  QStringList lines = Lines({"x", "#A"});
  EXPECT_TRUE(ExpandTextModules(lines, &dtx));
  // A's own reference stays; B inside A expands, and its reference back to A stays.
  EXPECT_EQ(lines, Lines({"x", "a", "#A", "b", "#A", "b2"}));
  // Bounds the work as well as the result: a loop that ended only at some deep limit could give
  // the right lines but would need far more reads.
  EXPECT_LT(dtx.reads, 20);
}

// Each of the 30 levels refers ten times to the next, so full expansion would give far more lines
// than memory holds. The call has to stop by itself and still report a change. One text line plus
// ten references fill a record of 11 exactly.
TEST(TextModules, ExponentialNestingIsBounded) {
  FakeDtx dtx;
  for (int level = 0; level < 30; ++level) {
    QStringList body;
    body << QStringLiteral("first");
    for (int i = 0; i < 10; ++i) body << QStringLiteral("#L%1").arg(level + 1);
    dtx.AddModule(QStringLiteral("L%1").arg(level), body);
  }
  dtx.AddModule(QStringLiteral("L30"), Lines({"leaf"}));
  QStringList lines = Lines({"#L0"});
  EXPECT_TRUE(ExpandTextModules(lines, &dtx));
  EXPECT_LT(lines.size(), 30000);
}

TEST(TextModules, Placeholders) {
  struct Case {
    std::vector<const char*> lines;
    std::vector<const char*> expected;
  };
  // A definition runs from "&" to the next "$", and markers use up definitions in order: "a $"
  // takes 1 and "b $" takes 2, while "rest" behind the second definition stays. In the one-line
  // case the blanks on both sides of the removed definition remain, hence two before "Ende".
  const Case cases[] = {
      // The marker takes the first definition; the emptied definition line goes.
      {{"Preis: $$ EUR", "&12,50$"}, {"Preis: 12,50 EUR"}},
      {{"a $", "b $", "&1$", "&2$rest"}, {"a 1", "b 2", "rest"}},
      // Marker and definition in one line.
      {{"Wert $ &7$ Ende"}, {"Wert 7  Ende"}},
      // A definition met before its marker is spent by its own "$" first: markers lose theirs,
      // but without any definition used nothing counts as changed.
      {{"&x$", "y $"}, {"&x$", "y $"}},
      // Trailing blanks and empty lines at the end go when something changed.
      {{"$", "&v$", "", "  "}, {"v"}},
  };
  FakeDtx dtx;
  for (const Case& c : cases) {
    QStringList lines, expected;
    for (const char* l : c.lines) lines << QString::fromUtf8(l);
    for (const char* l : c.expected) expected << QString::fromUtf8(l);
    // The return value is not compared because the table mixes changed and unchanged texts. The
    // store holds no records, so only the placeholders can have an effect.
    ExpandTextModules(lines, &dtx);
    EXPECT_EQ(lines, expected) << c.lines.front();
  }
}

TEST(DurationEstimate, Text) {
  struct Case {
    int32_t done, total;
    double elapsedMs;
    const char* expected;
  };
  // The time left is the elapsed time times the open share over the done share: 25 of 100 after 2
  // hours gives 2 * 75 / 25 = 6 hours. For 1 of 1000 after 100 ms the open share is 99.9 percent,
  // so 100 * 99.9 = 9990 ms, shown as 9 seconds. Hours and minutes are left out while everything
  // above and including them is zero. A finished, overrun or empty total gives no text.
  const Case cases[] = {
      {50, 100, 60000, "1 Minute, 0 Sekunden"},
      {50, 100, 3612000, "1 Stunde, 0 Minuten, 12 Sekunden"},
      {25, 100, 2 * 3600000.0, "6 Stunden, 0 Minuten, 0 Sekunden"},
      {50, 100, 3000, "Weniger als 5 Sekunden"},
      {50, 100, 400, ""},
      {50, 100, 7000, "7 Sekunden"},
      {50, 100, 150000, "2 Minuten, 30 Sekunden"},
      {100, 100, 60000, ""},
      // Below one percent the elapsed time is multiplied by the share still to do.
      {1, 1000, 100, "9 Sekunden"},
      {101, 100, 1000, ""},
      {0, 0, 1000, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EstimatedDurationText(c.done, c.total, c.elapsedMs), QString::fromUtf8(c.expected))
        << c.done << "/" << c.total << " after " << c.elapsedMs;
}

TEST(DurationEstimate, ShowsAndHidesTheControl) {
  // A plain QObject is enough because the control is reached by the property names "text" and
  // "visible"; Qt stores undeclared names as dynamic properties.
  QObject label;
  label.setProperty("text", QString());
  label.setProperty("visible", true);
  int32_t progress = 7;
  QDateTime start;
  StartDurationEstimate(progress, start, nullptr, &label);
  EXPECT_EQ(progress, 0);
  EXPECT_TRUE(start.isValid());
  EXPECT_FALSE(label.property("visible").toBool());

  // At half done the time left equals the time gone, here 60 seconds. The few milliseconds that
  // pass in between vanish because the text shows whole seconds.
  ShowEstimatedDuration(50, 100, nullptr, QDateTime::currentDateTime().addSecs(-60), &label);
  EXPECT_EQ(label.property("text").toString(),
            QString::fromUtf8("Geschätzte Dauer: 1 Minute, 0 Sekunden "));
  EXPECT_TRUE(label.property("visible").toBool());

  // Without a valid start time there is nothing to estimate from, so the label is hidden again.
  ShowEstimatedDuration(50, 100, nullptr, QDateTime(), &label);
  EXPECT_FALSE(label.property("visible").toBool());

  // A missing label is accepted.
  ShowEstimatedDuration(50, 100, nullptr, QDateTime::currentDateTime().addSecs(-60), nullptr);
  StopDurationEstimate(progress, start, nullptr, &label);
  EXPECT_FALSE(start.isValid());
}

}  // namespace
