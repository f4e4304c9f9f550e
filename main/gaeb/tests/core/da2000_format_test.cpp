// The GAEB DA 2000 line format: both escaping layers, the line writer's indentation, counters,
// code page and trailer, numbers, and the ordinal numbers with their mask.
#include <gtest/gtest.h>

#include "Da2000Lines.h"
#include "gaeb/core/da2000/Da2000Format.h"

namespace d = gaeb::da2000;

namespace {

// Collects what the writer sends. The sink holds a pointer to this object, so a Written must stay
// where it was built: a copy's writer would still append to the original's bytes.
struct Written {
  QByteArray bytes;
  d::TLineWriter writer;
  explicit Written(bool oem = false)
      : writer(
            [this](const QByteArray& b) {
              bytes += b;
              return true;
            },
            oem) {}
  // Each line ends in CR LF; the last pair is cut off first, as split would otherwise add an empty
  // entry at the end. Decoding as Latin-1 suits the ANSI output, not the OEM one.
  QStringList Lines() const {
    QString all = QString::fromLatin1(bytes);
    all.chop(2);
    return all.split(QStringLiteral("\r\n"));
  }
};

TEST(Da2000Format, Escapes) {
  // The first layer replaces brackets, ampersand, hash and bar, and leaves the tab to the second.
  // A text that already looks like a reference, such as &#9;, has its & and # escaped, so reading
  // it back gives those four characters and not a tab.
  const std::pair<const char*, const char*> first[] = {
      {"Rohr [DN 50] & Bogen #2", "Rohr &#91;DN 50&#93; &#38; Bogen &#35;2"},
      {"a|b", "a&#124;b"},
      {"[end]", "&#91;end&#93;"},
      {"#end[LV]", "&#35;end&#91;LV&#93;"},
      {"&#9;", "&#38;&#35;9;"},
      {"Tür\tzu", "Tür\tzu"},
      {"", ""},
  };
  for (const auto& [in, out] : first) {
    EXPECT_EQ(d::EscapeGaebText(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
    // Reading back gives the text as it was.
    EXPECT_EQ(d::DecodeReferences(QString::fromUtf8(out)), QString::fromUtf8(in)) << in;
  }
  // Second layer: not on section lines.
  EXPECT_EQ(d::EscapeLine(QStringLiteral("[Langtext]{\\rtf1 a\tb|c}")),
            QStringLiteral("[Langtext]{\\rtf1 a&#9;b&#124;c}"));
  // On a section line the bar separates the two counters of the trailer, so escaping it would
  // destroy the line.
  EXPECT_EQ(d::EscapeLine(QStringLiteral("#end[GAEB]3|4")), QStringLiteral("#end[GAEB]3|4"));
  // Each reference to its own character; what is no reference stays.
  EXPECT_EQ(d::DecodeReferences(QStringLiteral("&#35;&#9;&#124;&#;&#1234;&#65")),
            QStringLiteral("#\t|&#;&#1234;&#65"));
}

// The tag search must find what a case-insensitive contains finds: any case, after other marks of
// the tag's first character, at the line's ends, and nothing for a cut tag.
TEST(Da2000Format, HasTagAsContainsIgnoringCase) {
  // No expected results are listed, as Qt's own search supplies them. The awkward cases are false
  // starts: in ##BEGIN the first hash begins no match but the second does, and [a][b] offers two
  // brackets before the right one.
  const std::pair<const char*, const char*> cases[] = {
      {"#begin[GAEBInfo]", "#begin[gaebinfo]"},
      {"  x ##BEGIN[gaebinfo] y", "#begin[gaebinfo]"},
      {"#begin[gaebinf", "#begin[gaebinfo]"},
      {"#begin [gaebinfo]", "#begin[gaebinfo]"},
      {"[a][b][Zeichensatz]ANSI[end]", "[zeichensatz]ansi[end]"},
      {"[zeichensatz]ansi[end", "[zeichensatz]ansi[end]"},
      {"text without marks", "#end[ausfbeschr]"},
      {"", "#end[ausfbeschr]"},
      {"Ende #end[AusfBeschr]", "#end[ausfbeschr]"}};
  for (const auto& [line, tag] : cases) {
    const QString text = QString::fromLatin1(line);
    EXPECT_EQ(d::HasTag(text, tag), text.contains(QLatin1String(tag), Qt::CaseInsensitive))
        << line << " / " << tag;
  }
}

TEST(Da2000Format, Numbers) {
  // Comma as decimal sign, no thousands separator. 0.0005 rounds up to 0,001 at three places but
  // to 0,00 at two, and -0.0001 loses its minus sign once it rounds to zero.
  const std::tuple<double, const char*, const char*> cases[] = {
      {-2.5, "-2,500", "-2,50"},
      {0, "0,000", "0,00"},
      {1234567.8915, "1234567,892", "1234567,89"},
      {0.0005, "0,001", "0,00"},
      {-0.0001, "0,000", "0,00"}};
  for (const auto& [v, three, two] : cases) {
    EXPECT_EQ(d::Number3(v), QString::fromLatin1(three)) << v;
    EXPECT_EQ(d::Number2(v), QString::fromLatin1(two)) << v;
  }
  // Both comma and point count as the decimal sign, and blanks around the number are ignored. The
  // values are exact in binary, so they can be compared for equality.
  EXPECT_EQ(d::ParseNumber(QStringLiteral("2,5")), 2.5);
  EXPECT_EQ(d::ParseNumber(QStringLiteral(" -2.500 ")), -2.5);
  // Text behind the digits makes the whole number invalid; it is not read as 2,5. An empty text
  // likewise gives no value rather than 0.
  EXPECT_FALSE(d::ParseNumber(QStringLiteral("2,5x")));
  EXPECT_FALSE(d::ParseNumber(QString()));
}

TEST(Da2000Format, WriterLinesAndCounters) {
  Written w;
  auto& lw = w.writer;
  lw.Begin(QStringLiteral("GAEB"));
  lw.Begin(QStringLiteral("GAEBInfo"));
  lw.Element(QStringLiteral("Bez"), QStringLiteral("Rohr [DN 50] & Bogen #2"));
  lw.Element(QStringLiteral("Menge"), d::Number3(-2.5));
  // Empty content still writes the element, with tag and end mark on one line, and it counts. The
  // same holds for an empty list of lines.
  lw.Element(QStringLiteral("Bez"), {});
  lw.ElementLines(QStringLiteral("Langtext"), {});
  // The first line follows the tag directly and the end mark closes the last one. Both escaping
  // layers apply to every line, so a text line "[end]" cannot end the element early.
  lw.ElementLines(QStringLiteral("Langtext"),
                  {QStringLiteral("eins"), QStringLiteral("zwei\tdrei"), QStringLiteral("[end]")});
  // The block form differs only in layout: tag and end mark stand on lines of their own, with the
  // text between them.
  lw.ElementBlock(QStringLiteral("Langtext"), {QStringLiteral("Vortext | #begin[X]")});
  // End closes GAEBInfo; Finish then closes GAEB, whose end line carries the counters. They read
  // 2|6: two sections and six elements, with the empty ones included.
  lw.End();
  ASSERT_TRUE(lw.Finish());
  EXPECT_EQ(w.Lines(), (QStringList{
                           QStringLiteral("#begin[GAEB]"),
                           QStringLiteral(" #begin[GAEBInfo]"),
                           QStringLiteral("  [Bez]Rohr &#91;DN 50&#93; &#38; Bogen &#35;2[end]"),
                           QStringLiteral("  [Menge]-2,500[end]"),
                           QStringLiteral("  [Bez][end]"),
                           QStringLiteral("  [Langtext][end]"),
                           QStringLiteral("  [Langtext]eins"),
                           QStringLiteral("  zwei&#9;drei"),
                           QStringLiteral("  &#91;end&#93;[end]"),
                           QStringLiteral("  [Langtext]"),
                           QStringLiteral("  Vortext &#124; &#35;begin&#91;X&#93;"),
                           QStringLiteral("  [end]"),
                           QStringLiteral(" #end[GAEBInfo]"),
                           QStringLiteral("#end[GAEB]2|6"),
                       }));
  // The checker counts for itself, so writer and trailer are not just compared with each other.
  const auto check = gaeb_test::CheckDa2000(w.bytes);
  EXPECT_TRUE(check.wellFormed) << check.problem.toStdString();
  // A three-line long text counts as one element.
  EXPECT_EQ(check.elements, 6);
}

TEST(Da2000Format, OpenSectionsClosedByFinish) {
  Written w;
  auto& lw = w.writer;
  for (const char* name : {"GAEB", "Vergabe", "LV", "LVBereich", "Position", "Beschreibung"})
    lw.Begin(QString::fromLatin1(name));
  EXPECT_EQ(lw.Depth(), 6);
  // Position is not the innermost section: Beschreibung has to be closed before it, and both are
  // gone from the list afterwards.
  ASSERT_TRUE(lw.EndThrough(QStringLiteral("Position")));
  EXPECT_EQ(lw.OpenSections(), (QStringList{QStringLiteral("GAEB"), QStringLiteral("Vergabe"),
                                            QStringLiteral("LV"), QStringLiteral("LVBereich")}));
  // With no Position open any more the call reports false, and the four outer sections stay open
  // for Finish to close.
  EXPECT_FALSE(lw.EndThrough(QStringLiteral("Position")));
  ASSERT_TRUE(lw.Finish());
  const auto check = gaeb_test::CheckDa2000(w.bytes);
  EXPECT_TRUE(check.wellFormed) << check.problem.toStdString();
  // The first counter holds all sections ever begun, not those still open at the end: six,
  // although two were closed earlier. No element was written, hence the 0.
  EXPECT_EQ(w.Lines().last(), QStringLiteral("#end[GAEB]6|0"));
  // Nothing after the trailer.
  EXPECT_FALSE(lw.Line(QStringLiteral("[OZ]1[end]")));
}

TEST(Da2000Format, OemAndRefusingSink) {
  Written oem(true);
  oem.writer.Element(QStringLiteral("BezEPAnteil4"), QStringLiteral("Geräte"));
  // "ä" is 0x84 in code page 850; the tag stays ASCII.
  EXPECT_EQ(oem.bytes, QByteArray("[BezEPAnteil4]Ger\x84te[end]\r\n"));
  Written ansi;
  ansi.writer.Element(QStringLiteral("BezEPAnteil4"), QStringLiteral("Geräte"));
  // The same letter is 0xE4 in the ANSI file. Only the byte for "ä" differs between the two code
  // pages.
  EXPECT_EQ(ansi.bytes, QByteArray("[BezEPAnteil4]Ger\xe4te[end]\r\n"));

  int calls = 0;
  // The sink takes the first line and refuses the second. From then on the writer stays failed:
  // Finish returns false without calling the sink again, so the count stops at 2.
  d::TLineWriter refusing([&](const QByteArray&) { return ++calls < 2; }, false);
  EXPECT_TRUE(refusing.Begin(QStringLiteral("GAEB")));
  EXPECT_FALSE(refusing.Element(QStringLiteral("OZ"), QStringLiteral("1")));
  EXPECT_TRUE(refusing.Failed());
  EXPECT_FALSE(refusing.Finish());
  EXPECT_EQ(calls, 2);
}

TEST(Da2000Format, OrdinalNumbers) {
  struct Case {
    d::OzLevel level;
    const char *los, *titel, *pos, *mask, *oz;
  };
  using L = d::OzLevel;
  const Case cases[] = {
      {L::kLot, "1", "1.2", "1.2.10", "1122PPPP", " 1"},
      {L::kTitle, "1", "1.2", "1.2.10", "1122PPPP", " 1 2"},
      {L::kPosition, "1", "1.2", "1.2.10", "1122PPPP", " 1 2  10"},
      {L::kPosition, "", "1", "1.20", "1PP", "120"},
      {L::kTitle, "", "1", "1.20", "1PP", "1"},
      {L::kPosition, "1", "1.2", "1.2.10A", "1122PPPPI", " 1 2  10A"},
      {L::kPosition, "", "1", "1.100", "1PP", "100"},
      {L::kPosition, "", "1", "1100", "1PP", "100"},
      {L::kPosition, "1", "12", "1210", "1122PPPP", " 1 2  10"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(d::BuildGaebOZ(c.level, QString::fromLatin1(c.los), QString::fromLatin1(c.titel),
                             QString::fromLatin1(c.pos), QString::fromLatin1(c.mask)),
              QString::fromLatin1(c.oz))
        << c.pos << " " << c.mask;

  auto src = [](const char* l, const char* t, const char* p, const char* k = "") {
    return d::OzSource{QString::fromLatin1(l), QString::fromLatin1(t), QString::fromLatin1(p),
                       QString::fromLatin1(k)};
  };
  // Each stretch is as wide as the longest part found at that level, and the mask is filled up to
  // ten characters with zeros. One digit for the titles and two for the positions give 1PP.
  EXPECT_EQ(d::ComputeOZMask({src("", "1", "1.10"), src("", "1", "1.20"), src("", "2", "2.10")}),
            QStringLiteral("1PP0000000"));
  // The second title part, 12, widens its level to two places and 1000 widens the position to
  // four. The blank behind the lot number does not count towards the width.
  EXPECT_EQ(d::ComputeOZMask({src("1 ", "1.2", "1.2.10"), src("1 ", "1.12", "1.12.1000")}),
            QStringLiteral("122PPPP000"));
  // One index letter in the chain is enough for the I. The ZZZ belongs to a title record, so it
  // does not widen the position to three places.
  EXPECT_EQ(d::ComputeOZMask({src("", "1", "1.10A"), src("", "1", "ZZZ", "T")}),
            QStringLiteral("1PPI000000"));
  // Undotted numbers are divided by their parents: 12, then 01 behind it, then 10, each two wide.
  EXPECT_EQ(d::ComputeOZMask({src("12", "1201", "120110")}), QStringLiteral("1122PP0000"));
  EXPECT_EQ(d::UsedMask(QStringLiteral("1PP0000000")), QStringLiteral("1PP"));

  // A letter at the very end is an index and blanks between digits are accepted, so neither asks.
  // A letter in any earlier part does, and an empty number does not.
  const std::pair<const char*, bool> checks[] = {
      {"1.2.10A", false}, {"01 02 0010", false}, {"A1.2", true}, {"", false}, {"1.X.1", true}};
  for (const auto& [n, asks] : checks)
    EXPECT_EQ(d::OzNeedsQuestion(QString::fromLatin1(n)), asks) << n;

  // Each run of equal mask characters becomes one member with the run's length: 11, 22, PPPP and
  // I. The size is asserted first because the checks below index into the list.
  const auto glieder = d::LvGlieder(QStringLiteral("1122PPPPI"));
  ASSERT_EQ(glieder.size(), 4);
  EXPECT_EQ(glieder[1].typ, QStringLiteral("LVStufe"));
  EXPECT_EQ(glieder[1].laenge, 2);
  EXPECT_EQ(glieder[2].typ, QStringLiteral("Position"));
  EXPECT_EQ(glieder[2].laenge, 4);
  EXPECT_EQ(glieder[3].typ, QStringLiteral("Index"));
  // The digits jump from 1 to 4 here, and the result is two members, not three.
  EXPECT_EQ(d::LvGlieder(QStringLiteral("14PP")).size(), 2);
}

}  // namespace
