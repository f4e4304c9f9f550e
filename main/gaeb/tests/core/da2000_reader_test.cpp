// The DA 2000 reader without the database: the line index (sections with nesting, elements over
// several lines, references decoded after the cut), the LV head and its refusals, the pre-passes
// and the element loop on a hand-written p83.
#include <gtest/gtest.h>

#include "gaeb/core/GaebState.h"
#include "gaeb/core/da2000/Da2000Elements.h"
#include "gaeb/core/da2000/Da2000File.h"
#include "gaeb/core/da2000/Da2000Head.h"
#include "gaeb/core/da2000/Da2000Index.h"
#include "gaeb/core/da2000/Da2000PrePasses.h"

namespace d = gaeb::da2000;

namespace {

// Lists compared as text, so a failure shows the lines.
std::string Joined(const QStringList& lines) {
  return lines.join(QLatin1Char('\n')).toStdString();
}

// Splitting at LF alone is enough because trimming also drops a CR at the line end. Trimming
// touches only the ends, so blanks inside a field such as "[DP]83 [end]" survive for the reader to
// deal with. An empty text gives one empty line, not an empty list.
QStringList Lines(const char* text) {
  QStringList out = QString::fromUtf8(text).split(QLatin1Char('\n'));
  for (QString& l : out) l = l.trimmed();
  return out;
}

TEST(Da2000Index, SectionsNestAndElementsSpanLines) {
  // Tag names are written in mixed case on purpose: begin, end, section and field names all have
  // to match regardless of case.
  const d::TLineIndex index(Lines(R"(#begin[GAEB]
#BEGIN[lvbereich]
[OZ]01[end]
#begin[LVBereich]
[oz]0102[END]
#end[LVBereich]
#end[LvBereich]
#begin[LVBereich]
[OZ]02[end]
[Bez]Erd
arbeiten[end]
#end[LVBereich]
[Text]offen
#begin[Offen]
#end[GAEB]45|3)"));
  const d::TextRange whole = index.Whole();
  // With no number given, the first begin is meant. Begins are counted in file order, nested ones
  // included, so 1 is lot 01, 2 is the area 0102 inside it and 3 is lot 02.
  const d::TextRange first = index.SectionText(u"LVBereich", whole);
  EXPECT_EQ(index.FieldValue(u"OZ", first), QStringLiteral("01"));
  // The number counts the fields of that name within the range from 1, going into nested sections
  // as well. The inner OZ is therefore the second one of lot 01.
  EXPECT_EQ(index.FieldValue(u"OZ", first, 2), QStringLiteral("0102"));
  EXPECT_TRUE(index.FieldValue(u"OZ", first, 3).isEmpty()) << "the third OZ lies outside";
  // The nested one is the second begin; the third begin is the next top-level lot.
  EXPECT_EQ(index.FieldValue(u"OZ", index.SectionText(u"lvbereich", whole, 2)),
            QStringLiteral("0102"));
  const d::TextRange third = index.SectionText(u"LVBereich", whole, 3);
  // A value that runs over a line end comes back with CR LF between its parts, whatever line end
  // the input had.
  EXPECT_EQ(index.FieldValue(u"Bez", third), QStringLiteral("Erd\r\narbeiten"));
  // There are three begins, so asking for a fourth gives an empty range instead of an error.
  EXPECT_TRUE(index.SectionText(u"LVBereich", whole, 4).IsEmpty());
  EXPECT_TRUE(index.SectionText(u"Offen", whole).IsEmpty()) << "no matching end";
  EXPECT_TRUE(index.FieldValue(u"Text", whole).isEmpty()) << "no [end] after the tag";
  EXPECT_TRUE(index.FieldValue(u"Fehlt", whole).isEmpty());
}

// A range's lines must be its text split at CR LF: one line, several, cut columns, a line ending
// in CR, a range past the last line, an empty range, and a line that holds a CR LF itself.
TEST(Da2000Index, TextLinesAreTheTextSplitAtLineEnds) {
  // The lines are handed over directly and not through Lines(), whose trimming would remove the CR
  // behind "eins" and the LF before "zwei", the two characters this case is about.
  const d::TLineIndex index(
      {u"#begin[A]x"_qs, u"eins\r"_qs, u""_qs, u"\nzwei"_qs, u"drei\r\nvier"_qs, u"#end[A]"_qs});
  const d::TextRange ranges[] = {{{0, 9}, {0, 10}}, {{0, 9}, {2, 0}}, {{0, 2}, {3, 3}},
                                 {{1, 0}, {4, 6}},  {{3, 1}, {9, 0}}, {{2, 0}, {2, 0}},
                                 {{0, 0}, {6, 0}},  {{5, 0}, {5, 7}}};
  for (const d::TextRange& r : ranges) {
    // The same two checks run for every range, so the trace is what tells which range failed.
    SCOPED_TRACE(testing::Message()
                 << r.begin.line << ':' << r.begin.col << '-' << r.end.line << ':' << r.end.col);
    EXPECT_EQ(Joined(index.TextLines(r)), Joined(index.Text(r).split(QStringLiteral("\r\n"))));
    // The sizes are compared as well because Joined() puts LF between entries: the single line
    // "\nzwei" and the two lines "" and "zwei" would give the same text.
    EXPECT_EQ(index.TextLines(r).size(), index.Text(r).split(QStringLiteral("\r\n")).size());
  }
}

TEST(Da2000Index, ReferencesDecodedAfterTheCut) {
  // The order matters: the value is cut at the literal "[end]" first and decoded afterwards.
  // Decoding first would turn "[end&#93;" into a closing tag and end the short text too early.
  const d::TLineIndex index(Lines(R"([Bez]Rohr &#91;DN 50&#93; &#38; Bogen &#35;2[end]
[Kurztext]a&#9;b&#124;c &#35;end[ und [end&#93; &#x; &#1234;[end]
[Langtext]&#192;&#35;begin[X&#93;[end]
[Menge]-2.500[end]
[EP]1.234,5[end]
[GB]12,5[end])"));
  const d::TextRange w = index.Whole();
  EXPECT_EQ(index.FieldValue(u"Bez", w), QStringLiteral("Rohr [DN 50] & Bogen #2"));
  // A reference without a number and one with the number 1234 are left as they stand, while 9,
  // 124, 35 and 93 become tab, bar, hash and closing bracket.
  EXPECT_EQ(index.FieldValue(u"Kurztext", w),
            QStringLiteral("a\tb|c #end[ und [end] &#x; &#1234;"));
  // Number 192 is expected as a plain hyphen, not as the letter that has this number in
  // Windows-1252. The decoded "#begin[X]" stays text and opens no section.
  EXPECT_EQ(index.FieldValue(u"Langtext", w), QStringLiteral("-#begin[X]"));
  // Quantities stay text but get a decimal comma: "-2.500" becomes "-2,500". The price below,
  // which already has a comma, keeps its thousands point.
  EXPECT_EQ(index.FieldValue(u"Menge", w), QStringLiteral("-2,500"));
  EXPECT_EQ(index.FieldValue(u"EP", w), QStringLiteral("1.234,5"));
  // The conversion to a number expects the comma form, and text that is no number gives 0, so the
  // result alone cannot tell a wrong value from a real zero.
  EXPECT_DOUBLE_EQ(d::NumberOf(index.FieldValue(u"GB", w)), 12.5);
  EXPECT_DOUBLE_EQ(d::NumberOf(index.FieldValue(u"Menge", w)), -2.5);
  EXPECT_DOUBLE_EQ(d::NumberOf(QStringLiteral("kein")), 0);
}

// Builds an LVInfo section from pairs of type and length, one LVGlied each in the given order. The
// extra lines go in before the first LVGlied and must end in a line break, or they would run into
// the next tag.
QString LvInfo(const QList<std::pair<const char*, const char*>>& glieder, const char* extra = "") {
  QString text = QStringLiteral("#begin[LVInfo]\n[KurzLang]1[end]\n") + QString::fromUtf8(extra);
  for (const auto& [typ, laenge] : glieder)
    text += QStringLiteral(
                "#begin[LVGlied]\n[Typ]%1[end]\n[Bez]B[end]\n[Laenge]%2[end]\n"
                "#end[LVGlied]\n")
                .arg(QString::fromUtf8(typ), QString::fromUtf8(laenge));
  return text + QStringLiteral("#end[LVInfo]");
}

// Analyses just the LVInfo range of a fresh index. The index is gone on return, so the result has
// to hold its own strings.
d::HeadResult Head(const QString& lvInfo) {
  const d::TLineIndex index(lvInfo.split(QLatin1Char('\n')));
  return d::AnalyseLvHead(index, index.SectionText(u"LVInfo", index.Whole()));
}

TEST(Da2000Head, StructuresAndRefusals) {
  struct Case {
    QList<std::pair<const char*, const char*>> glieder;
    const char* mask;  // nullptr: refused with error
    const char* error;
    QStringList names;
  };
  // "Index" is expected as the last name even where the structure declares none, and "Los" appears
  // only when two levels stand above the position; a single level is named "Titel".
  const QStringList full{"Los", "Titel", "Position", "Index"};
  const Case cases[] = {
      {{{"LVStufe", "2"}, {"LVStufe", "2"}, {"Position", "4"}, {"Index", "1"}},
       "1122PPPPI",
       nullptr,
       full},
      {{{"Los", "1"}, {"LVStufe", "2"}, {"Position", "3"}}, "122PPP", nullptr, full},
      {{{"Position", "4"}}, "PPPP", nullptr, {"Position", "Index"}},
      {{{"LVStufe", "3"}, {"Position", "4"}}, "111PPPP", nullptr, {"Titel", "Position", "Index"}},
      {{{"LVStufe", "2"}, {"LVStufe", "2"}, {"LVStufe", "2"}, {"Position", "4"}, {"Index", "1"}},
       nullptr,
       "enthält aber längere Ordnungszahlen (11 Stellen).",
       {}},
      {{}, nullptr, "Es konnten keine Hierarchien ermittelt werden.", {}},
      {{{"LVStufe", "1"},
        {"LVStufe", "1"},
        {"LVStufe", "1"},
        {"LVStufe", "1"},
        {"LVStufe", "1"},
        {"LVStufe", "1"},
        {"LVStufe", "1"},
        {"Position", "1"}},
       nullptr,
       "Die GAEB2000-Datei hat mehr als sieben OZ-Stufen.",
       {}},
  };
  // The two limits are hit separately: 2+2+2+4+1 makes 11 digits with few levels, while seven
  // levels of one digit and a position make only 8 digits but too many levels.
  for (const Case& c : cases) {
    const d::HeadResult r = Head(LvInfo(c.glieder));
    if (!c.mask) {
      EXPECT_FALSE(r.head);
      // The expected text is a part of the message, so the words around it can change without
      // breaking the case.
      EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.error))) << r.error.toStdString();
      continue;
    }
    // A missing head must stop here, since the next lines dereference it.
    ASSERT_TRUE(r.head) << c.mask;
    EXPECT_EQ(r.head->mask, QString::fromLatin1(c.mask));
    EXPECT_EQ(r.head->levelNames, c.names) << c.mask;
  }
  const d::HeadResult a =
      Head(LvInfo({{"LVStufe", "2"}, {"LVStufe", "2"}, {"Position", "4"}, {"Index", "1"}},
                  "[AnzEPAnteile]9[end]\n[BezEPAnteil1]Lohn[end]\n[BezEPAnteil2]Material[end]\n"));
  ASSERT_TRUE(a.head);
  // One digit per level, in order: 2, 2, 4 and 1. Their sum is the nine OZ digits checked next.
  EXPECT_EQ(a.head->lengths, QStringLiteral("2241"));
  EXPECT_EQ(a.head->ozDigits, 9);
  EXPECT_TRUE(a.head->hasIndex);
  EXPECT_FALSE(a.head->threeDigitLot);
  EXPECT_EQ(a.head->textKind, QLatin1Char('1'));
  EXPECT_EQ(a.head->ShareCount(), 6) << "more than six counts as six";
  // Only the first two shares are given a label in the input, so the comparison stops there.
  EXPECT_EQ(a.head->shareNames.mid(0, 2), QStringList({"Lohn", "Material"}));
  EXPECT_TRUE(a.head->DotsOverflow()) << "01.02.0030A has eleven characters";
  // A single share is no split of the unit price and counts as none.
  EXPECT_EQ(Head(LvInfo({{"Los", "2"}}, "[AnzEPAnteile]1[end]\n")).head->ShareCount(), 0);

  // 2 + 2 + 6: ten columns and three elements do not fit with dots; a third level is asked.
  const auto wide = Head(LvInfo({{"LVStufe", "2"}, {"LVStufe", "2"}, {"Position", "6"}})).head;
  ASSERT_TRUE(wide);
  // Ten digits and two dots make twelve characters.
  EXPECT_TRUE(wide->DotsOverflow());
  EXPECT_FALSE(wide->HasThirdLevel());
  EXPECT_TRUE(
      Head(LvInfo({{"LVStufe", "1"}, {"LVStufe", "1"}, {"LVStufe", "1"}, {"Position", "3"}}))
          .head->HasThirdLevel());
}

TEST(Da2000PrePasses, NotesTextBlocksAndDescriptions) {
  // Notes behind a position become text blocks at the position's end, a second one too.
  QStringList note = Lines(R"(#begin[Position]
[OZ]0001[end]
#end[Position]
#begin[Hinweis]
#begin[Beschreibung]
[Langtext]Achtung[end]
#end[Beschreibung]
#end[Hinweis]
#begin[Hinweis]
#begin[Beschreibung]
[Langtext]Frei[end]
#end[Beschreibung]
#end[Hinweis])");
  // The pass edits the list in place. Both wrappers of a note, Hinweis and Beschreibung, collapse
  // into one Positionstext pair, and the position's end line moves behind it. The second note then
  // follows the first, so their order is kept.
  d::ConvertHints(note);
  EXPECT_EQ(Joined(note), Joined(Lines(R"(#begin[Position]
[OZ]0001[end]
#begin[Positionstext]
[Langtext]Achtung[end]
#end[Positionstext]
#begin[Positionstext]
[Langtext]Frei[end]
#end[Positionstext]
#end[Position])")));

  // Adjacent blocks join: the first block's "[end]" goes, the second's tags go.
  QStringList blocks = Lines(R"(#begin[ZuschlPosition]
#begin[Positionstext]
[Kurztext]Eins[end]
[Langtext]Zwei[end]
#end[Positionstext]
#begin[positionstext]
[Kurztext]Drei[end]
[Langtext]Vier[end]
#end[Positionstext]
#end[zuschlposition])");
  // The long text of the first block stays open until the last line of the second, so "Zwei",
  // "Drei" and "Vier" read as one field. The same pass renames ZuschlPosition to Position, in
  // either case, so later steps look for one name.
  d::MergeTextBlocks(blocks);
  EXPECT_EQ(Joined(blocks), Joined(Lines(R"(#begin[Position]
#begin[Positionstext]
[Kurztext]Eins[end]
[Langtext]Zwei
Drei
Vier[end]
#end[Positionstext]
#end[Position])")));

  QStringList ausf = Lines(R"(#begin[ausfbeschr]
[AusfNr]3[end]
[AusfBez]Beton &#35;1[end]
#begin[Beschreibung]
[Kurztext]weg[end]
[Langtext]C25[end]
#end[Beschreibung]
#end[ausfbeschr]
{\b]x}
{\b]x}
{x]
{x])");
  // Number and label of the execution description are folded into one short text of two lines, and
  // the inner short text "weg" is blanked to an empty line. The reference &#35; stays encoded,
  // because the passes work on raw lines and decoding comes when a field is read.
  d::ConvertExecutionDescriptions(ausf);
  // Both lines of the doubled "{\b]x}" pair go, not just the repeat, while the doubled "{x]" lines
  // stay.
  d::RemoveDoubledBraceLines(ausf);
  EXPECT_EQ(Joined(ausf), Joined(Lines(R"(#begin[Positionstext]
#begin[Beschreibung]

[Langtext]C25[end]
[Kurztext]Ausfuehrungsbeschreibung Nr: 3
Bezeichnung: Beton &#35;1[end]
#end[Positionstext]
#end[Positionstext]
{x]
{x])")));
}

// Each OZ is the full number from the first level down, without dots: 01, then 0102, then
// 01020030A. The reader has to cut it by the lengths of the head, so this text fits Head2241() and
// no other structure. The text block before the first area belongs to the whole LV.
const char* const kP83 = R"(#begin[LV]
#begin[Positionstext]
[Kurztext]Vertrag[end]
[Langtext]Es gilt die VOB &#35;B.[end]
#end[Positionstext]
#begin[LVBereich]
[OZ]01[end]
[Bez]Erdarbeiten
Baugrube
und Gräben[end]
#begin[LVBereich]
[OZ]0102[end]
[BezTx]Aushub[end]
#begin[Position]
[OZ]01020030A[end]
[ME]m3[end]
[Menge]1.125[end]
[EPAnteil1]10[end]
[EPAnteil2]5[end]
[ZZLfdNr]2[end]
#begin[Beschreibung]
[Kurztext]Boden lösen[end]
[Langtext]Zeile 1
Zeile &#124; 2[end]
#end[Beschreibung]
#begin[Positionstext]
[Langtext]Hinweis zur Position[end]
#end[Positionstext]
#end[Position]
#begin[Position]
[OZ]01020040[end]
[ME]psch[end]
[FrMenge]J[end]
[GB]1000,00[end]
[Bedarf]e[end]
#end[Position]
#end[LVBereich]
#end[LVBereich]
#end[LV])";

// Lengths 2, 2, 4, 1 and two named shares. This structure is accepted in the head cases above, so
// the result is dereferenced without a check.
d::LvHead Head2241() {
  return *Head(LvInfo({{"LVStufe", "2"}, {"LVStufe", "2"}, {"Position", "4"}, {"Index", "1"}},
                      "[AnzEPAnteile]2[end]\n[BezEPAnteil1]Lohn[end]\n"
                      "[BezEPAnteil2]Material[end]\n"))
              .head;
}

TEST(Da2000Elements, LotsTitlesPositionsAndTexts) {
  const d::LvHead head = Head2241();
  const d::LvReading r = d::ReadElements(Lines(kP83), head, {});
  EXPECT_FALSE(r.missingOz);
  EXPECT_FALSE(r.missingLevels);
  EXPECT_TRUE(r.contractText);
  // The long text alone makes up the contract lines; the short text "Vertrag" is not among them.
  EXPECT_EQ(r.contractLines, QStringList({"Es gilt die VOB #B."}));
  ASSERT_EQ(r.elements.size(), 4u);
  const d::LvElement& lot = r.elements[0];
  EXPECT_EQ(lot.kind, d::ElementKind::kLot);
  EXPECT_EQ(lot.oz, QStringLiteral("01"));
  // Of the three lines of the label, the first break is kept and the remaining lines are joined
  // with a blank, which leaves two lines.
  EXPECT_EQ(lot.label, QStringLiteral("Erdarbeiten\r\nBaugrube und Gräben"));
  const d::LvElement& title = r.elements[1];
  EXPECT_EQ(title.kind, d::ElementKind::kTitle);
  EXPECT_EQ(title.oz, QStringLiteral("01.02"));
  EXPECT_EQ(title.label, QStringLiteral("Aushub"));
  const d::LvElement& pos = r.elements[2];
  EXPECT_EQ(pos.kind, d::ElementKind::kPosition);
  // The dots come from the lengths: 01020030A is cut after 2 and 4 digits, and the index letter
  // stays attached to the position number.
  EXPECT_EQ(pos.oz, QStringLiteral("01.02.0030A"));
  EXPECT_EQ(pos.unit, QStringLiteral("m3"));
  EXPECT_EQ(pos.quantity, QStringLiteral("1,125"));
  // There is no [EP] in the input, and the unit price is not built from the shares 10 and 5.
  EXPECT_EQ(pos.unitPrice, QStringLiteral("0"));
  EXPECT_EQ(pos.shares, QStringList({"10", "5"}));
  EXPECT_TRUE(pos.surchargeAssigned);
  EXPECT_FALSE(pos.lumpSum);
  EXPECT_EQ(pos.shortText, QStringLiteral("Boden lösen"));
  EXPECT_EQ(pos.longText, QStringLiteral("Zeile 1\r\nZeile | 2"));
  EXPECT_EQ(pos.hintText, QStringLiteral("Hinweis zur Position"));
  const d::LvElement& lump = r.elements[3];
  // This position has no [Menge], so its quantity is "0", while the total is taken as written. The
  // lower-case "psch" and "e" must be recognised too.
  EXPECT_EQ(lump.quantity, QStringLiteral("0"));
  EXPECT_EQ(lump.total, QStringLiteral("1000,00"));
  EXPECT_TRUE(lump.lumpSum);
  EXPECT_TRUE(lump.contingency);
  // The hint of the position before must not carry over into this one.
  EXPECT_TRUE(lump.hintText.isEmpty());
}

TEST(Da2000Elements, MissingLevelsAndMissingOz) {
  const d::LvHead head = Head2241();
  // The first element is a position: warned, and no dots for the whole run.
  const d::LvReading r = d::ReadElements(Lines(R"(#begin[Position]
[OZ]01020030[end]
#end[Position]
#begin[LVBereich]
[OZ]0102[end]
#end[LVBereich])"),
                                         head, {});
  EXPECT_TRUE(r.missingLevels);
  ASSERT_EQ(r.elements.size(), 2u);
  EXPECT_EQ(r.elements[0].oz, QStringLiteral("01020030"));
  // With dots this would read 01.02; the setting made by the first element holds for the areas
  // after it as well.
  EXPECT_EQ(r.elements[1].oz, QStringLiteral("0102"));

  // An element without OZ stops the reading; what came before stays.
  const d::LvReading s = d::ReadElements(Lines(R"(#begin[LVBereich]
[OZ]01[end]
#end[LVBereich]
#begin[Position]
[ME]m[end]
#end[Position]
#begin[LVBereich]
[OZ]02[end]
#end[LVBereich])"),
                                         head, {});
  EXPECT_TRUE(s.missingOz);
  // Lot 02 is not read although it is complete, because it stands behind the element without OZ.
  ASSERT_EQ(s.elements.size(), 1u);
  // A text with no element at all is reported the same way.
  EXPECT_TRUE(d::ReadElements(Lines("[Bez]leer[end]"), head, {}).missingOz);

  // An OZ of no level's length is dropped without a message.
  const d::LvReading n =
      d::ReadElements(Lines("#begin[Position]\n[OZ]012[end]\n#end[Position]"), head, {});
  // With lengths 2, 2, 4 and 1 a level ends after 2, 4, 8 or 9 digits; "012" has three and fits
  // none.
  EXPECT_FALSE(n.missingOz);
  EXPECT_TRUE(n.elements.empty());
}

TEST(Da2000File, LinesAndHead) {
  // "Geräte" in code page 850 before the ANSI mark, Windows-1252 after it.
  QByteArray file(
      "## Kommentar\r\n  #BEGIN[gaeb]\r\n#begin[GAEBInfo]\r\n[Bez]Ger\x84te[end]\r\n"
      "[Zeichensatz]ANSI[end]\r\n[ProgName]X[end]\r\n#end[GAEBInfo]\r\n"
      "[Bez]Ger\xe4te\x1a[end]\r\n#end[GAEB]3|4\r\n\r\n");
  bool ansi = false;
  // The comment line becomes an empty line and is not removed, the indentation and the 0x1A byte
  // go, and the trailer is recognised although blank lines follow it.
  const QStringList lines = d::PrepareLines(file, true, &ansi);
  EXPECT_TRUE(ansi);
  EXPECT_EQ(Joined(lines), Joined({"", "#BEGIN[gaeb]", "#begin[GAEBInfo]", "[Bez]Geräte[end]",
                                   "[Zeichensatz]ANSI[end]", "[ProgName]X[end]", "#end[GAEBInfo]",
                                   "[Bez]Geräte[end]"}));
  // A last line that is not the trailer is read.
  EXPECT_EQ(d::PrepareLines("#begin[GAEB]\n[OZ]01[end]", false).back(),
            QStringLiteral("[OZ]01[end]"));

  const d::TLineIndex index(lines);
  const d::FileHead head = d::ReadFileHead(index, true, true);
  EXPECT_TRUE(head.gaeb);
  EXPECT_TRUE(head.ansi);
  // The program name comes from [ProgName]; a missing entry such as the module is filled with
  // "(unbekannt)".
  EXPECT_TRUE(head.infoText.startsWith(QStringLiteral("Erstellt mit: X \r\nModul: (unbekannt)")));
  EXPECT_TRUE(head.infoText.endsWith(QStringLiteral("vor und wird daher nicht konvertiert.")));
  // The section name must match as a whole; a name that merely begins with GAEB is refused.
  EXPECT_FALSE(d::ReadFileHead(d::TLineIndex({"#begin[GAEBX]"}), true, true).gaeb);
}

TEST(Da2000File, CurrencyAndVergabe) {
  struct Case {
    const char* wae;
    bool euroFirm;
    uint8_t mode;
  };
  // The mode depends on both currencies: marks for a euro firm give 2, euro for a firm that does
  // not use it gives 1, and 0 goes with an equal, empty or unrecognised entry.
  const Case cases[] = {{"DEM", true, 2}, {"eur", false, 1}, {"EUR", true, 0},
                        {"", true, 0},    {"", false, 0},    {"Euro", true, 0}};
  for (const Case& c : cases) {
    const d::TLineIndex index(
        Lines((QStringLiteral("#begin[PrjInfo]\n[Wae]%1[end]\n#end[PrjInfo]").arg(c.wae))
                  .toUtf8()
                  .constData()));
    const d::FileHead h = d::ReadFileHead(index, c.euroFirm, false);
    EXPECT_EQ(h.currencyMode, c.mode) << c.wae;
    // Both sides are conditions, so this demands a message for every mode but 0 and none for mode
    // 0.
    EXPECT_EQ(h.currencyMessage.isEmpty(), c.mode == 0) << c.wae;
  }
  const d::TLineIndex index(Lines(R"(#begin[Vergabe]
[DP]83 [end]
#begin[AG]
[Name1]Stadt[end]
[Strasse]Markt 1[end]
[PLZ]12345[end]
[Ort]Dorf[end]
[VergNr]1234567890123456789[end]
[DVNr]D1[end]
#end[AG]
#begin[LV]
#begin[LVInfo]
[Name]LV1[end]
[Bez]Halle[end]
#end[LVInfo]
#end[LV]
#end[Vergabe]
#begin[Vergabe]
[DP]85[end]
#end[Vergabe])"));
  const d::FileHead h = d::ReadFileHead(index, true, false);
  // One entry per Vergabe section in file order; the second has nothing but its phase. The size is
  // asserted because both entries are indexed below.
  ASSERT_EQ(h.vergaben.size(), 2u);
  const d::VergabeHead& v = h.vergaben[0];
  // The blank before [end] is removed, so the phase can be compared directly.
  EXPECT_EQ(v.phase, QStringLiteral("83"));
  EXPECT_TRUE(d::ImportablePhase(v.phase));
  EXPECT_FALSE(d::ImportablePhase(h.vergaben[1].phase));
  EXPECT_EQ(gaeb::ExchangePhaseName(v.phase), QStringLiteral("Angebotsanforderung"));
  EXPECT_EQ(v.clientInfo, QStringLiteral("Stadt Stadt Markt 1 12345 Dorf"));
  // The award number has 19 digits in the file and is cut to its first 15.
  EXPECT_EQ(v.awardNo, QStringLiteral("123456789012345"));
  EXPECT_EQ(v.dvNo, QStringLiteral("D1"));
  EXPECT_EQ(v.lvName, QStringLiteral("LV1"));
  EXPECT_EQ(v.lvLabel, QStringLiteral("Halle"));
}

}  // namespace
