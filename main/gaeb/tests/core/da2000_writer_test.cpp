// The GAEB DA 2000 project export over small hand-made chains: the sections and their counts,
// positions by print status, surcharge ranges, euro, prices off, texts (short text in the long
// text, RTF cut at "\par", the pre-text reflowed) and a Cancel at each OZ question, every file
// checked by the trailer rule.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "Da2000Lines.h"
#include "Gaeb90WriterFixture.h"
#include "gaeb/core/da2000/Da2000Writer.h"

namespace d = gaeb::da2000;
using gaeb::gaeb90::ChainItem;

namespace {

// Numbers are plain Latin-1, while labels go through UTF-8 so that umlauts in the source arrive
// intact. The label is a list of lines, here with one entry.
ChainItem Lot(const char* los, const char* bez) {
  ChainItem i;
  i.kz = 'L';
  i.losNr = QString::fromLatin1(los);
  i.bez = {QString::fromUtf8(bez)};
  return i;
}

ChainItem Title(const char* los, const char* titel, const char* bez) {
  ChainItem i;
  i.kz = 'T';
  i.losNr = QString::fromLatin1(los);
  i.titelNr = QString::fromLatin1(titel);
  i.bez = {QString::fromUtf8(bez)};
  return i;
}

// A position's numbers are passed in full: title "11" and position "1101", not "01". All three
// prices are set alike, so no expectation depends on which of them the writer picks. The short
// text is derived from the number, for example "Kurz 110".
ChainItem Pos(const char* los, const char* titel, const char* pos, double menge, double preis,
              int statDr = 0, const char* em = "m") {
  ChainItem i;
  i.kz = 'P';
  i.losNr = QString::fromLatin1(los);
  i.titelNr = QString::fromLatin1(titel);
  i.posNr = QString::fromLatin1(pos);
  i.menge = menge;
  i.preis = {preis, preis, preis};
  i.statDr = statDr;
  i.em = QString::fromUtf8(em);
  i.bez = {QStringLiteral("Kurz ") + i.posNr};
  return i;
}

// One export from options to checked bytes. Set options, services and header first, then call
// Run() or RunAward() once: the bytes are appended and never cleared, so a second run needs a new
// object. Body() and Section() read what Check() has parsed and are empty before that.
struct Export {
  gaeb_test::WriterSurface surface;
  d::ExportOptions options;
  d::ExportServices services;
  d::ExportHeader header;
  QByteArray bytes;
  gaeb::gaeb90::WriteResult result;
  gaeb_test::Da2000Check check;

  Export() {
    header.project.betr = {QStringLiteral("Neubau Halle"), QStringLiteral("Rohbau"),
                           QStringLiteral("HALLE"), QStringLiteral("LV1"), QString()};
    header.mask = QStringLiteral("1122PPPP");
    // A fixed date and time keep the output the same on every run; the award case below expects
    // this day as 09.03.26.
    header.today = QDate(2026, 3, 9);
    header.now = QTime(14, 5);
    // Long texts are off unless a case asks for them; positions still get a Beschreibung, as the
    // section count in the first case shows.
    options.mitTexten = false;
  }

  // Runs after every export, including cancelled ones, so each case also proves that its sections
  // are closed and its trailer is right. The code page option has to be the one the file was
  // written with.
  void Check() {
    check = gaeb_test::CheckDa2000(bytes, options.winDos);
    EXPECT_TRUE(check.wellFormed) << check.problem.toStdString();
  }

  // The writer hands its output over piece by piece; the callback collects the pieces and returns
  // true to report each as written.
  void RunAward(gaeb::TAwardExchange& award, const d::AwardInput& input) {
    d::TDa2000Writer writer(surface, options, services, [this](const QByteArray& b) {
      bytes += b;
      return true;
    });
    result = writer.WriteAwardLV(award, input, header);
    Check();
  }

  void Run(QList<ChainItem> items) {
    gaeb_test::ItemChain chain(std::move(items));
    d::TDa2000Writer writer(surface, options, services, [this](const QByteArray& b) {
      bytes += b;
      return true;
    });
    result = writer.WriteProjectLV(header, chain.Walk());
    Check();
  }

  // Trimmed, so expectations do not depend on how deep a line is indented.
  QStringList Body() const {
    QStringList out;
    for (const QString& l : check.lines) out << l.trimmed();
    return out;
  }
  // The trimmed lines of the n-th section name (0-based), begin and end included.
  QStringList Section(const QString& name, int n = 0) const {
    const QStringList body = Body();
    int seen = 0;
    for (int i = 0; i < body.size(); ++i) {
      if (body[i] != QStringLiteral("#begin[") + name + QLatin1Char(']')) continue;
      // The search goes on line by line and does not jump over a section just passed, so nested
      // sections of the same name are counted too. In a lot with two titles, n = 1 is the first
      // title.
      if (seen++ != n) continue;
      // Every begin and end counts, whatever its name, which suffices as the file has been checked
      // for nesting. For a lot holding one title the depth runs 1, 2, 1, 0, and the line reaching
      // 0 is the lot's own end.
      int depth = 0;
      for (int j = i; j < body.size(); ++j) {
        if (body[j].startsWith(QLatin1String("#begin["))) ++depth;
        if (body[j].startsWith(QLatin1String("#end["))) --depth;
        if (depth == 0) return body.mid(i, j - i + 1);
      }
    }
    // With no such section the list is empty, and value(1) on it then gives an empty string
    // instead of failing an index check.
    return {};
  }
};

TEST(Da2000Writer, LotsTitlesPositionsCounted) {
  Export e;
  // The lot takes the first digit, the title the second and the position the last two, so 1102 is
  // position 02 in title 1 of lot 1.
  e.header.mask = QStringLiteral("12PP");
  QList<ChainItem> items;
  items << Lot("1", "Rohr [DN 50] & Bogen #2") << Title("1", "11", "Erdarbeiten");
  for (const char* p : {"1101", "1102", "1103", "1104"}) items << Pos("1", "11", p, 1, 10);
  items << Title("1", "12", "Mauerarbeiten") << Pos("1", "12", "1201", 1, 10)
        << Pos("1", "12", "1202", 1, 10);
  items << Lot("2", "Ausbau") << Title("2", "21", "Putz");
  for (const char* p : {"2101", "2102", "2103", "2104"}) items << Pos("2", "21", p, 1, 10);
  e.Run(items);
  EXPECT_EQ(e.result.end, gaeb::gaeb90::WriteEnd::kDone);
  EXPECT_EQ(e.result.positions, 10);
  // GAEB, GAEBInfo, PrjInfo, Vergabe, LV, LVInfo, 3 LVGlied, 5 LVBereich, 10 Position and 10
  // Beschreibung.
  EXPECT_TRUE(e.check.lines.last().startsWith(QLatin1String("#end[GAEB]34|")))
      << e.check.lines.last().toStdString();
  const QStringList lot = e.Section(QStringLiteral("LVBereich"));
  ASSERT_GE(lot.size(), 3);
  EXPECT_EQ(lot[1], QStringLiteral("[OZ]1[end]"));
  // The ampersand is encoded as well, otherwise a label that already contains text like "&#35;"
  // would be decoded into something else on reading.
  EXPECT_EQ(lot[2], QStringLiteral("[BezTx]Rohr &#91;DN 50&#93; &#38; Bogen &#35;2[end]"));
  // Title 12 is a sibling of 11 inside lot 1, not nested in it.
  const QStringList second = e.Section(QStringLiteral("LVBereich"), 2);
  // Areas are counted as they begin: 0 is lot 1, 1 is title 11 and 2 is title 12.
  EXPECT_EQ(second.value(1), QStringLiteral("[OZ]12[end]"));
  EXPECT_EQ(e.Section(QStringLiteral("Position")).value(1), QStringLiteral("[OZ]1101[end]"));
  // No phase was set, so this is the default of the options.
  EXPECT_TRUE(e.Body().contains(QStringLiteral("[DP]83[end]")));
  EXPECT_TRUE(e.Body().contains(QStringLiteral("[Zeichensatz]ANSI[end]")));
}

TEST(Da2000Writer, TitleAreasNestByTheMask) {
  struct Case {
    const char* mask;
    QList<ChainItem> items;
    int firstAreaPositions;  // positions inside the first title area
  };
  // The width of the level in the mask decides, not a shared beginning: under "11PP" the number 10
  // starts with 1 and is still no child of it, because one level covers both digits.
  const Case cases[] = {
      // One title level: 10 follows 1 as its sibling.
      {"11PP",
       {Title("", "1", "a"), Pos("", "1", "101", 1, 1), Title("", "10", "b"),
        Pos("", "10", "1001", 1, 1)},
       1},
      // Two title levels: 1.2 lies under 1, 2 closes both.
      {"12PP",
       {Title("", "1", "a"), Pos("", "1", "1.01", 1, 1), Title("", "1.2", "b"),
        Pos("", "1.2", "1.2.01", 1, 1), Title("", "2", "c"), Pos("", "2", "2.01", 1, 1)},
       2},
  };
  for (const Case& c : cases) {
    Export e;
    e.header.mask = QString::fromLatin1(c.mask);
    e.Run(c.items);
    // The section text includes nested areas, so the count shows the nesting: a sibling's position
    // is not in it, a child's is.
    EXPECT_EQ(e.Section(QStringLiteral("LVBereich")).count(QStringLiteral("#begin[Position]")),
              c.firstAreaPositions)
        << c.mask;
  }
}

TEST(Da2000Writer, PositionsByPrintStatus) {
  Export e;
  e.header.mask = QStringLiteral("1PP");
  QList<ChainItem> items{Title("", "1", "T")};
  for (const char* p : {"101", "102", "103", "104", "105"}) items << Pos("", "1", p, 1, 10);
  // These positions follow five plain ones, so 106 has index 5 in the checks below. 106 and 107
  // stand side by side with status 3, 108 interrupts them, and 109 has to open a group of its own.
  items << Pos("", "1", "106", 2, 10, 3) << Pos("", "1", "107", 2, 10, 3)
        << Pos("", "1", "108", 1, 10) << Pos("", "1", "109", 1, 10, 3)
        << Pos("", "1", "110", 4, 250, 5) << Pos("", "1", "111", -2.5, 10, 7, "Stück");
  e.Run(items);
  const auto has = [&](int n, const char* line) {
    return e.Section(QStringLiteral("Position"), n).contains(QString::fromUtf8(line));
  };
  EXPECT_TRUE(has(5, "[ZZGruppeNr]5[end]"));
  EXPECT_TRUE(has(5, "[ZZLfdNr]1[end]"));
  EXPECT_TRUE(has(6, "[ZZLfdNr]2[end]"));
  // The second of the group keeps its unit price but loses its total, which would be 2 × 10 =
  // 20,00.
  EXPECT_FALSE(has(6, "[GB]20,00[end]"));
  EXPECT_TRUE(has(6, "[EP]10,000[end]"));
  EXPECT_TRUE(has(8, "[ZZGruppeNr]6[end]"));
  // The running number starts again at 1 with the new group.
  EXPECT_TRUE(has(8, "[ZZLfdNr]1[end]"));
  // Status 5 replaces the unit "m" and writes only the total, 4 × 250 = 1000,00.
  EXPECT_TRUE(has(9, "[ME]PSCH[end]"));
  EXPECT_TRUE(has(9, "[GB]1000,00[end]"));
  EXPECT_FALSE(
      e.Section(QStringLiteral("Position"), 9).join(QString()).contains(QLatin1String("[EP]")));
  // Status 7 marks the position as needed on demand and leaves the total out. The unit "Stück" is
  // shortened, and the negative quantity keeps its sign and gets three decimals.
  EXPECT_TRUE(has(10, "[Bedarf]E[end]"));
  EXPECT_TRUE(has(10, "[ME]Stck[end]"));
  EXPECT_TRUE(has(10, "[Menge]-2,500[end]"));
  EXPECT_FALSE(
      e.Section(QStringLiteral("Position"), 10).join(QString()).contains(QLatin1String("[GB]")));
}

TEST(Da2000Writer, SurchargeRangeEuroAndPricesOff) {
  // A function and not a list, so each export below starts from fresh items.
  auto items = [] {
    // For a position with the unit "%" the quantity is the rate, here 5 percent. The four fields
    // below set the first and last position it applies to, 110 to 130, both included.
    ChainItem pct = Pos("", "1", "190", 5, 0, 0, "%");
    pct.vpTitel = QStringLiteral("1");
    pct.vpPos = QStringLiteral("110");
    pct.bpTitel = QStringLiteral("1");
    pct.bpPos = QStringLiteral("130");
    return QList<ChainItem>{Title("", "1", "T"),
                            Pos("", "1", "100", 1, 1),
                            Pos("", "1", "110", 1, 10),
                            Pos("", "1", "120", 2, 10),
                            Pos("", "1", "130", 3, 10),
                            Pos("", "1", "140", 1, 1),
                            pct};
  };
  {
    Export e;
    e.header.mask = QStringLiteral("1PPP");
    e.Run(items());
    // The percentage position comes last in the chain, yet the marks stand in positions written
    // before it, so the writer needs the range in advance. Index 0 is position 100, which lies
    // before the range.
    for (int n : {1, 2, 3})
      EXPECT_TRUE(
          e.Section(QStringLiteral("Position"), n).contains(QStringLiteral("[Bezuschl]J[end]")))
          << n;
    EXPECT_FALSE(
        e.Section(QStringLiteral("Position"), 4).contains(QStringLiteral("[Bezuschl]J[end]")));
    const QStringList pct = e.Section(QStringLiteral("ZuschlPosition"));
    EXPECT_TRUE(pct.contains(QStringLiteral("[ZuschlArt]Z[end]")));
    EXPECT_TRUE(pct.contains(QStringLiteral("[Zuschlag]5,00[end]")));
    // The base is the sum over the range: 1 × 10 + 2 × 10 + 3 × 10 = 60. Positions 100 and 140 add
    // nothing.
    EXPECT_TRUE(pct.contains(QStringLiteral("[GBZuschl]60,00[end]")));
    EXPECT_FALSE(pct.join(QString()).contains(QLatin1String("[ME]")));
  }
  {
    Export e;
    e.options.preise = false;
    e.header.mask = QStringLiteral("1PPP");
    e.Run(items());
    const QString all = e.Body().join(QLatin1Char('\n'));
    EXPECT_FALSE(all.contains(QLatin1String("[EP]")));
    EXPECT_FALSE(all.contains(QLatin1String("[GB]")));
    EXPECT_FALSE(all.contains(QLatin1String("[GBZuschl]")));
    // The rate is no price and stays in the file when prices are switched off.
    EXPECT_TRUE(all.contains(QLatin1String("[Zuschlag]5,00[end]")));
  }
  {
    // Euro: unit price and cost shares converted alike, so the shares still add up.
    Export e;
    e.options.euro = true;
    e.options.epAnteile = true;
    e.services.CostShares = [](const ChainItem&, int) {
      return std::array<double, 5>{9.78, 9.78, 0, 0, 0};
    };
    e.header.mask = QStringLiteral("1PP");
    e.Run({Title("", "1", "T"), Pos("", "1", "110", 10, 19.56)});
    const QStringList p = e.Section(QStringLiteral("Position"));
    // At 1.95583 marks to the euro, 19.56 comes to 10.0009. The file has to show 10,000 and the
    // total 10 × 10.00 = 100,00, not 100,01. Each share of 9.78 becomes 5,000, and the two add up
    // to the unit price.
    EXPECT_TRUE(p.contains(QStringLiteral("[EP]10,000[end]")));
    EXPECT_TRUE(p.contains(QStringLiteral("[GB]100,00[end]")));
    EXPECT_TRUE(p.contains(QStringLiteral("[EPAnteil1]5,000[end]")));
    EXPECT_TRUE(p.contains(QStringLiteral("[EPAnteil2]5,000[end]")));
    // The labels of the shares are written in the head even where the share itself is zero.
    EXPECT_TRUE(e.Body().contains(QStringLiteral("[BezEPAnteil4]Geräte[end]")));
  }
}

TEST(Da2000Writer, SurchargeTableWithoutLimit) {
  // The range of the 1001st percentage position still marks its base position.
  QList<ChainItem> items{Title("", "1", "T"), Pos("", "1", "1", 1, 10)};
  for (int i = 0; i < 1001; ++i) {
    ChainItem pct = Pos("", "1", "", 1, 0, 0, "%");
    pct.posNr = QString::number(1000 + i);
    // Only the last of the 1001 has a range, from position 1 to position 1. A table that stopped
    // at 1000 entries would lose exactly this one, and the mark would be missing.
    if (i == 1000) {
      pct.vpTitel = pct.bpTitel = QStringLiteral("1");
      pct.vpPos = pct.bpPos = QStringLiteral("1");
    }
    items << pct;
  }
  Export e;
  e.header.mask = QStringLiteral("1PPPP");
  e.Run(items);
  EXPECT_TRUE(e.Section(QStringLiteral("Position")).contains(QStringLiteral("[Bezuschl]J[end]")));
}

TEST(Da2000Writer, Texts) {
  Export e;
  e.options.mitTexten = true;
  e.options.mitRtf = true;
  e.header.mask = QStringLiteral("1PP");
  // An item without numbers, marked "T" and placed ahead of the first title, is the place where
  // the leading text is written.
  ChainItem head = Pos("", "", "", 0, 0);
  head.kennung = QStringLiteral("T");
  // 60 + 1 + 39 characters with a single blank, so there is exactly one spot where the line can be
  // broken.
  const QString hundred = QString(60, QLatin1Char('a')) + QLatin1Char(' ') + QString(39, 'b');
  e.services.base.LeadingText = [&](const ChainItem&) { return QStringList{hundred, "Ende #1"}; };
  e.services.base.LongText = [](const ChainItem& i) {
    return i.posNr == QLatin1String("120") ? QStringList{} : QStringList{"Zeile 1", "Zeile 2"};
  };
  e.services.RtfText = [](const ChainItem& i) -> std::optional<QString> {
    // No value means that there is no RTF for this position, and its plain long text is used.
    if (i.posNr != QLatin1String("130")) return std::nullopt;
    return QStringLiteral("{\\rtf1 Eins [x]\\par Zwei\tdrei|vier\\par}");
  };
  ChainItem two = Pos("", "1", "110", 1, 1);
  two.bez << QStringLiteral("zweite Zeile");
  e.Run({head, Title("", "1", "T"), two, Pos("", "1", "120", 1, 1), Pos("", "1", "130", 1, 1)});
  const QStringList pre = e.Section(QStringLiteral("Hinweis"));
  // The first line breaks at its blank, and the next source line is pulled up behind the rest, so
  // line ends of the source are not kept in this text.
  EXPECT_EQ(pre, (QStringList{"#begin[Hinweis]", "#begin[Beschreibung]", "[Langtext]",
                              QString(60, QLatin1Char('a')), QString(39, 'b') + " Ende &#35;1",
                              "[end]", "#end[Beschreibung]", "#end[Hinweis]"}));
  // Number 0 is the Beschreibung inside the leading text, so the positions start at 1.
  EXPECT_EQ(e.Section(QStringLiteral("Beschreibung"), 1),
            (QStringList{"#begin[Beschreibung]", "[Kurztext]Kurz 110", "zweite Zeile[end]",
                         "[Langtext]Zeile 1", "Zeile 2[end]", "#end[Beschreibung]"}));
  // An empty long text still writes its field, with nothing between the tags.
  EXPECT_TRUE(
      e.Section(QStringLiteral("Beschreibung"), 2).contains(QStringLiteral("[Langtext][end]")));
  // The cut comes behind "\par", and the blank that ends this control word is dropped. The "\par"
  // before the closing brace starts no new line. Brackets, tab and bar are encoded inside RTF too,
  // while backslashes and braces stay.
  EXPECT_EQ(e.Section(QStringLiteral("Beschreibung"), 3).mid(2, 2),
            (QStringList{"[Langtext]{\\rtf1 Eins &#91;x&#93;\\par",
                         "Zwei&#9;drei&#124;vier\\par}[end]"}));
}

TEST(Da2000Writer, ShortTextInLongText) {
  Export e;
  e.options.mitTexten = true;
  e.options.kurzInLang = true;
  e.header.mask = QStringLiteral("1PP");
  e.services.base.LongText = [](const ChainItem& i) {
    return i.posNr == QLatin1String("120") ? QStringList{} : QStringList{"L1", "L2"};
  };
  e.Run({Title("", "1", "T"), Pos("", "1", "110", 1, 1), Pos("", "1", "120", 1, 1)});
  // The short text becomes the first line of the long text; the field opens before it and closes
  // after the last long line.
  EXPECT_EQ(e.Section(QStringLiteral("Beschreibung")).mid(2, 3),
            (QStringList{"[Langtext]Kurz 110", "L1", "L2[end]"}));
  // Without a long text the short text fills the field alone.
  EXPECT_EQ(e.Section(QStringLiteral("Beschreibung"), 1).value(2),
            QStringLiteral("[Langtext]Kurz 120[end]"));
}

TEST(Da2000Writer, CancelAtOzQuestion) {
  struct Case {
    const char* name;
    QList<ChainItem> items;
    int positions;
  };
  // Each chain has its first number with a letter at another level: lot "A", title "1X", position
  // "11X1". The numbers above that level are valid, so the question comes exactly there.
  const Case cases[] = {
      {"lot", {Lot("A", "x"), Title("A", "A1", "t"), Pos("A", "A1", "A101", 1, 1)}, 0},
      {"title", {Lot("1", "x"), Title("1", "1X", "t"), Pos("1", "1X", "1X01", 1, 1)}, 0},
      {"position", {Lot("1", "x"), Title("1", "11", "t"), Pos("1", "11", "11X1", 1, 1)}, 0},
  };
  for (const Case& c : cases) {
    Export e;
    e.header.mask = QStringLiteral("12PP");
    // One queued answer, false, stands for Cancel.
    e.surface.queued = {false};
    e.Run(c.items);
    EXPECT_EQ(e.result.end, gaeb::gaeb90::WriteEnd::kCancelled) << c.name;
    EXPECT_EQ(e.result.positions, c.positions) << c.name;
    // In the first chain the title and the position contain the letter too, but after the Cancel
    // nothing more may be asked.
    EXPECT_EQ(e.surface.questions.size(), 1) << c.name;
  }
}

gaeb::AwardPosition AwardPos(const char* kz, const char* los, const char* titel, const char* pos,
                             const char* bez1, double ep = 0) {
  gaeb::AwardPosition p;
  p.kz = QString::fromLatin1(kz);
  p.kommNr = QStringLiteral("P100");
  p.losNr = QString::fromLatin1(los);
  p.titelNr = QString::fromLatin1(titel);
  p.posNr = QString::fromLatin1(pos);
  p.bez1 = QString::fromUtf8(bez1);
  p.menge = 4;
  p.einheit = QStringLiteral("m");
  p.ep = ep;
  // Kept consistent with the fixed quantity of 4, so the total is always four times the unit
  // price.
  p.gesamt = ep * 4;
  return p;
}

TEST(Da2000Writer, AwardOrderFromBidderLines) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile pre(dir.filePath(QStringLiteral("VORTEXT.TXT")));
  ASSERT_TRUE(pre.open(QIODevice::WriteOnly));
  // The second line would close the LV section if it were written as it is, and the section check
  // would then fail.
  pre.write("Vortext [A]\r\n#end[LV] | x\r\n");
  // Closing writes the buffered text to disk, which has to happen before the export reads the
  // file.
  pre.close();

  gaeb_test::SmallAward award;
  award.head.ausNr = QStringLiteral("A1");
  award.head.betr1 = QStringLiteral("Halle");
  award.head.einText = QStringLiteral("VORTEXT.TXT");
  award.positions = {AwardPos("L", "1", "", "", "Los [1]"), AwardPos("L", "1", "", "", "Los [1]"),
                     AwardPos("T", "1", "11", "", "Titel"),
                     AwardPos("P", "1", "11", "1110", "Rohr #2", 1)};
  gaeb::BidderLine line;
  // The key has to match the award position in every number, and its bidder "L7" has to be the one
  // named in the export call, for the line to be used.
  line.key = {QStringLiteral("L7"), QStringLiteral("A1"), QStringLiteral("P"),
              QStringLiteral("1"),  QStringLiteral("11"), QStringLiteral("1110")};
  line.menge = 4;
  line.einheit = QStringLiteral("m");
  // Differs from the price 1 of the award position, so the output shows which of the two was
  // taken.
  line.ep = 12.5;
  line.gesamt = 50;
  line.bez1 = QStringLiteral("vom Bieter");
  award.lines = {line};

  Export e;
  e.options.phase = QStringLiteral("86");
  e.options.awardMode = true;
  e.options.mitTexten = true;
  e.header.mask = QStringLiteral("12PP");
  e.RunAward(award, {QStringLiteral("A1"), QStringLiteral("L7"), 0, dir.path() + QLatin1Char('/')});
  EXPECT_EQ(e.result.end, gaeb::gaeb90::WriteEnd::kDone);
  const QStringList body = e.Body();
  EXPECT_TRUE(
      body.contains(QStringLiteral("[ProgSystem]GAEB2000-Schnittstelle (Ausschreibung)[end]")));
  EXPECT_TRUE(body.contains(QStringLiteral("[DP]86[end]")));
  EXPECT_TRUE(body.contains(QStringLiteral("[Datum]09.03.26[end]")));
  EXPECT_TRUE(body.contains(QStringLiteral("[Name][end]")));
  EXPECT_EQ(
      e.Section(QStringLiteral("Hinweis")).mid(2, 4),
      (QStringList{"[Langtext]", "Vortext &#91;A&#93;", "&#35;end&#91;LV&#93; &#124; x", "[end]"}));
  // The same lot twice opens one area, and the title stays inside it.
  EXPECT_EQ(body.count(QStringLiteral("[BezTx]Los &#91;1&#93;[end]")), 1);
  EXPECT_EQ(e.Section(QStringLiteral("LVBereich")).count(QStringLiteral("#begin[Position]")), 1);
  const QStringList p = e.Section(QStringLiteral("Position"));
  // Price and total come from the bidder's line, 4 × 12.50 = 50,00, while the short text stays
  // that of the award position and not "vom Bieter".
  EXPECT_TRUE(p.contains(QStringLiteral("[EP]12,500[end]")));
  EXPECT_TRUE(p.contains(QStringLiteral("[GB]50,00[end]")));
  EXPECT_TRUE(p.contains(QStringLiteral("[Kurztext]Rohr &#35;2[end]")));

  // Cancel at the position's OZ question: a well-formed, failed file.
  award.positions.last().posNr = QStringLiteral("11X0");
  Export c;
  c.options.phase = QStringLiteral("83");
  c.options.awardMode = true;
  c.header.mask = QStringLiteral("12PP");
  c.surface.queued = {false};
  c.RunAward(award, {QStringLiteral("A1"), QString(), 0, dir.path() + QLatin1Char('/')});
  EXPECT_EQ(c.result.end, gaeb::gaeb90::WriteEnd::kCancelled);
}

}  // namespace
