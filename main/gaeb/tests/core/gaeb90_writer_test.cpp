// The GAEB 90 writers on chains built in the test: the offer's records and totals, percentage
// ranges, the euro conversion of fixed prices, the bill of quantities' groups, texts and parts
// lists, the OZ question, and the award's bills (81, 83, 86). Every file passes the line checker.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "Gaeb90WriterFixture.h"
#include "gaeb/core/GaebState.h"
#include "gaeb/core/gaeb90/Gaeb90Format.h"

using namespace gaeb_test;
namespace g = gaeb::gaeb90;

namespace {

// Holds what a writer takes in and what it gives back. A test changes the options, services or
// project, builds a chain and calls Offer or Lv; these fill the percentage ranges, run the writer,
// whose sink appends each line to bytes, and return the lines after CheckedLines has passed them.
// bytes and ranges are not emptied between runs, so a test that compares lines needs a fresh
// WriterRun.
struct WriterRun {
  gaeb::TGaebState state;
  WriterSurface surface;
  g::WriterOptions options;
  g::WriterFirm firm;
  g::WriterServices services;
  g::PercentRanges ranges;
  g::ProjectValues project;
  QByteArray bytes;
  g::WriteResult result;

  WriterRun() {
    // A fixed day keeps the date in record 01 comparable: the bill of quantities test expects
    // 29.12.26 in columns 43 to 50.
    firm.today = QDate(2026, 12, 29);
    project.key = QStringLiteral("P-17");
    // Five numbered lines show where each one lands: the offer test finds the second and third
    // joined by a blank in record 02.
    project.betr = {QStringLiteral("Neubau Halle"), QStringLiteral("Zeile 2"),
                    QStringLiteral("Zeile 3"), QStringLiteral("Zeile 4"),
                    QStringLiteral("Zeile 5")};
    project.mwst = 19;
    project.bTel = QStringLiteral("V-2026-17");
    // One string carries two numbers. Record 00 takes the eight characters before the blank into
    // columns 29 to 36 and the three after it into 37 to 39.
    project.aTel = QStringLiteral("DV000001 007");
  }
  // Builds a new writer for each call. The sink captures this, so the writer must not outlive the
  // WriterRun it came from.
  g::TGaeb90Writer Writer() {
    return g::TGaeb90Writer(state, surface, options, firm, services, ranges,
                            [this](const QByteArray& line) {
                              bytes += line;
                              return true;
                            });
  }
  // The price check's part the writers rely on: the percentage positions in the table.
  void FillRanges(ItemChain& chain) {
    // Has to run before the writing, which reads ranges. The unit is trimmed first, so a padded
    // "%" counts too.
    chain.Walk()([this](const ChainItem& item) {
      if (item.kz == 'P' && item.em.trimmed() == QStringLiteral("%")) ranges.Add(item);
      return true;
    });
  }
  // The mask must fit the numbers in the chain: PPPP means four position digits and no group, as
  // in 0010.
  QStringList Offer(ItemChain& chain, const QString& mask = QStringLiteral("PPPP")) {
    FillRanges(chain);
    result = Writer().WriteOffer(project, mask, chain.Walk());
    return CheckedLines(bytes);
  }
  QStringList Lv(ItemChain& chain, const QString& mask = QStringLiteral("PPPP")) {
    FillRanges(chain);
    result = Writer().WriteProjectLV(project, mask, chain.Walk());
    return CheckedLines(bytes);
  }
};

// Columns count from 1 and both ends belong to the range: 13 to 22 gives ten characters, and a
// record's type stands in 1 to 2.
QString Cols(const QString& line, int first, int last) {
  return g::Columns(line, first, last);
}

TEST(Gaeb90OfferWriter, OnePositionGivesEightRecords) {
  WriterRun run;
  // The arguments are lot, title, number, quantity, unit and unit price: 2 m at 12.50 give 25.00,
  // the amount the checks below follow through records 23 and 99.
  ItemChain chain({Position("", "", "0010", 2, "m", 12.5)});
  const QStringList lines = run.Offer(chain);
  EXPECT_EQ(Types(lines), QStringList({"00", "01", "02", "03", "04", "08", "23", "99"}));
  EXPECT_EQ(run.result.end, g::WriteEnd::kDone);
  EXPECT_EQ(Cols(lines[0], 11, 12), QStringLiteral("84"));
  // The award, DV and bidder numbers that record 00 brought in go back whole.
  EXPECT_EQ(Cols(lines[0], 14, 28).trimmed(), QStringLiteral("V-2026-17"));
  EXPECT_EQ(Cols(lines[0], 29, 36), QStringLiteral("DV000001"));
  EXPECT_EQ(Cols(lines[0], 37, 39), QStringLiteral("007"));
  EXPECT_EQ(Cols(lines[2], 3, 62).trimmed(), QStringLiteral("Zeile 2 Zeile 3"));
  EXPECT_EQ(Cols(lines[5], 3, 5), QStringLiteral("DM "));
  // Amounts are written in hundredths without a decimal sign. The number starts at column 3, the
  // unit price 12.50 fills 13 to 22 as 0000001250, and the total 25.00 fills 25 to 36.
  EXPECT_EQ(Cols(lines[6], 3, 36), QStringLiteral("0010      0000001250  000000002500"));
  // 99: net, rate, gross, positions.
  EXPECT_EQ(Cols(lines[7], 3, 14), QStringLiteral("000000002500"));
  EXPECT_EQ(Cols(lines[7], 22, 25), QStringLiteral("1900"));
  // 25.00 net plus 19 percent is 29.75; the rate itself stands before it as 1900, also in
  // hundredths.
  EXPECT_EQ(Cols(lines[7], 26, 37), QStringLiteral("000000002975"));
  EXPECT_EQ(Cols(lines[7], 70, 74), QStringLiteral("00001"));
}

TEST(Gaeb90OfferWriter, PercentRangeOverThreePositions) {
  WriterRun run;
  // The quantity of a percentage position is its rate, here 10 percent. vpPos and bpPos name the
  // first and last position of its range, both included.
  ChainItem percent = Position("", "", "0040", 10, "%", 0);
  percent.vpPos = QStringLiteral("0010");
  percent.bpPos = QStringLiteral("0030");
  ChainItem second = Position("", "", "0060", 5, "%", 0);
  // A range may consist of one position, so both ends are 0050.
  second.vpPos = QStringLiteral("0050");
  second.bpPos = QStringLiteral("0050");
  ItemChain chain({Position("", "", "0010", 1, "m", 100), Position("", "", "0020", 2, "m", 100),
                   Position("", "", "0030", 3, "m", 100), percent,
                   Position("", "", "0050", 1, "m", 40), second});
  const QStringList lines = run.Offer(chain);
  QStringList marks, bases;
  for (const QString& l : lines) {
    // Column 20 of record 21 tells the roles apart: E for a position inside a range, Z for the
    // percentage position that closes it.
    if (l.startsWith(QStringLiteral("21"))) marks << Cols(l, 3, 11).trimmed() + Cols(l, 20, 20);
    // Ordinary positions leave columns 57 to 61 of record 23 blank. A filled field marks a
    // percentage position, so two bases are expected from six positions.
    if (l.startsWith(QStringLiteral("23")) && Cols(l, 57, 61) != QStringLiteral("     "))
      bases << Cols(l, 56, 74);
  }
  EXPECT_EQ(marks, QStringList({"0010E", "0020E", "0030E", "0040Z", "0050E", "0060Z"}));
  // The base of the first range is 100 + 200 + 300; the next starts from zero.
  EXPECT_EQ(bases, QStringList({" 01000 000000060000", " 00500 000000004000"}));
}

TEST(Gaeb90OfferWriter, FixedPriceInEuroAndBlankTotals) {
  WriterRun run;
  run.options.euro = true;
  // Chosen so that the conversion comes out even: 19.5583 / 1.95583 is 10.00, and two of them are
  // 20.00.
  ChainItem fixed = Position("", "", "0010", 2, "m", 19.5583);
  fixed.festOn = {true, true, true};
  ChainItem alternative = Position("", "", "0020", 1, "m", 7);
  // The reader's test gets this same value 3 from a position marked A in the file.
  alternative.statDr = 3;
  ItemChain chain({fixed, alternative});
  const QStringList lines = run.Offer(chain);
  ASSERT_EQ(Types(lines), QStringList({"00", "01", "02", "03", "04", "08", "23", "23", "99"}));
  EXPECT_EQ(Cols(lines[6], 13, 22), QStringLiteral("0000001000"));
  EXPECT_EQ(Cols(lines[6], 25, 36), QStringLiteral("000000002000"));
  EXPECT_EQ(Cols(lines[5], 3, 5), QStringLiteral("EUR"));
  // An alternative position has a blank total and adds nothing.
  EXPECT_EQ(Cols(lines[7], 24, 36).trimmed(), QString());
  // The net total is the 20.00 of the fixed position; had the alternative's 7.00 been counted, it
  // would be larger.
  EXPECT_EQ(Cols(lines[8], 3, 14), QStringLiteral("000000002000"));
}

TEST(Gaeb90OfferWriter, UnreadableFirstRecordGivesRecord99Alone) {
  WriterRun run;
  ItemChain chain({Position("", "", "0010", 1, "m", 1)});
  // Calls the writer directly because Offer walks the chain without an argument, and this case
  // needs one. Not even the header is written before the walk has delivered its first record.
  run.result = run.Writer().WriteOffer(run.project, QStringLiteral("PPPP"), chain.Walk(4711));
  const QStringList lines = CheckedLines(run.bytes);
  EXPECT_EQ(Types(lines), QStringList({"99"}));
}

TEST(Gaeb90OfferWriter, LotsWrittenWithTotals) {
  WriterRun run;
  // With lots as groups a lot would open with 11 and close with 31. Switched off, it opens with 10
  // and closes with 33, which carries the lot's sums.
  run.options.lotsAsGroups = false;
  // In the mask 1PPPP the first digit is the lot, so 10010 is position 0010 of lot 1.
  ItemChain chain({Lot("1", "Rohbau"), Position("1", "", "10010", 1, "m", 100), Lot("2", "Dach"),
                   Position("2", "", "20010", 1, "m", 50)});
  const QStringList lines = run.Offer(chain, QStringLiteral("1PPPP"));
  EXPECT_EQ(Types(lines), QStringList({"00", "01", "02", "03", "04", "08", "10", "23", "33", "10",
                                       "23", "33", "99"}));
  // The first lot's 33 has the lot number at column 3, the net sum 100.00 in 5 to 16 and, checked
  // next, the gross sum 119.00 in 28 to 39. The second lot's 50.00 must not be in it.
  EXPECT_EQ(Cols(lines[8], 3, 16), QStringLiteral("1 000000010000"));
  EXPECT_EQ(Cols(lines[8], 28, 39), QStringLiteral("000000011900"));
  // The mask goes back to the project when its positions do not start it.
  EXPECT_EQ(run.project.gaebOS, QStringLiteral("1PPPP0000"));
}

TEST(Gaeb90LvWriter, GroupsTextsAndPartsList) {
  WriterRun run;
  run.options.stueckliste = true;
  // The leading text sits in the chain as an item of kind P with the mark T and the number 0. It
  // comes out as T0, T1 and T9 and is not counted as a position in record 99.
  ChainItem leading;
  leading.kz = 'P';
  leading.kennung = QStringLiteral("T");
  leading.posNr = QStringLiteral("0");
  run.services.LeadingText = [](const ChainItem&) {
    return QStringList{QStringLiteral("Vorbemerkung zum Leistungsverzeichnis")};
  };
  const QString longLine = QStringLiteral(
      "Mauerwerk aus Kalksandstein, Wandstärke 24 cm, in Mörtelgruppe II, inklusive "
      "Stoßfugen vermörteln, Anschlüsse herstellen");
  ASSERT_EQ(longLine.size(), 120) << "the case is a 120-character line";
  // The text is returned for one position alone, so the three 26 counted below must come from it.
  // The lambda refers to longLine, which lives until the test ends.
  run.services.LongText = [&](const ChainItem& item) {
    return item.posNr == QStringLiteral("01010010") ? QStringList{longLine} : QStringList{};
  };
  run.services.PartsList = [](const ChainItem& item) {
    QList<g::PartsMaterial> list;
    if (item.posNr != QStringLiteral("01010010")) return list;
    // Twelve entries take the numbering past 9 and show the leading zero of the two-digit number
    // as well as its end.
    for (int i = 1; i <= 12; ++i) {
      g::PartsMaterial m;
      m.menge = i;
      m.einheit = QStringLiteral("St");
      m.bez1 = QStringLiteral("Material %1").arg(i);
      list << m;
    }
    return list;
  };
  // Fifty characters are more than one record 12 takes and fewer than two take together; the check
  // on the size guards this if the text is edited.
  ChainItem bigTitle = Title("01", "0101", "Mauerarbeiten im Erdgeschoss und Obergeschoss 1234");
  ASSERT_EQ(bigTitle.bez[0].size(), 50);
  // An empty second designation must not add a record: after the two 12 of the first one, record
  // 21 follows directly.
  bigTitle.bez << QString();
  // Subtitles hold no positions here: a third level's positions do not fit nine places.
  ItemChain chain({leading, Lot("01", "Rohbau"), bigTitle,
                   Position("01", "0101", "01010010", 10, "Stück", 5),
                   Title("01", "010101", "Untertitel"), Title("01", "010102", "Nebentitel"),
                   Title("01", "0102", "Zwei"), Position("01", "0102", "01020010", 1, "m", 1)});
  // The mask gives two digits to the lot, two to the title and four to the position; the last
  // place is unused. 01010010 is therefore lot 01, title 01, position 0010.
  const QStringList lines = run.Lv(chain, QStringLiteral("1122PPPP0"));
  ASSERT_EQ(run.result.end, g::WriteEnd::kDone);
  const QStringList types = Types(lines);
  // Header, then the leading text instead of the first record.
  EXPECT_EQ(types.mid(0, 8), QStringList({"00", "01", "02", "03", "08", "T0", "T1", "T9"}));
  EXPECT_EQ(Cols(lines[0], 11, 13), QStringLiteral("83L"));
  EXPECT_EQ(Cols(lines[1], 43, 50), QStringLiteral("29.12.26"));
  EXPECT_EQ(Cols(lines[6], 3, 74).trimmed(),
            QStringLiteral("Vorbemerkung zum Leistungsverzeichnis"));

  // The groups: lot as group, title, its subtitle, the subtitle's neighbour, the next title.
  QStringList groups;
  for (const QString& l : lines)
    if (l.startsWith(QStringLiteral("11")) || l.startsWith(QStringLiteral("31")))
      groups << l.left(2) + Cols(l, 3, 11).trimmed();
  // An 11 opens a group and a 31 closes it. A subtitle closes before its neighbour opens, while
  // title 0101 stays open around both and closes just before 0102. The lot, opened first, closes
  // last.
  EXPECT_EQ(groups, QStringList({"1101", "110101", "11010101", "31010101", "11010102", "31010102",
                                 "310101", "110102", "310102", "3101"}))
      << groups.join(QLatin1Char(',')).toStdString();

  // A 50-character title designation gives two 12 of at most 40.
  int title = -1;
  for (int i = 0; i < lines.size() && title < 0; ++i)
    if (types[i] == QStringLiteral("11") &&
        Cols(lines[i], 3, 11).trimmed() == QStringLiteral("0101"))
      title = i;
  // Without a match title stays -1, and the checks below would look at the start of the file
  // instead of the title.
  ASSERT_GT(title, 0);
  EXPECT_EQ(types.mid(title + 1, 3), QStringList({"12", "12", "21"}));
  // Columns 3 to 74 have room for 72 characters, so the limit of 40 is the writer's own and not
  // the line's end.
  EXPECT_LE(Cols(lines[title + 1], 3, 74).trimmed().size(), 40);

  // 120 characters give three 26 of at most 55; twelve materials numbered 01 to 12.
  QStringList longTexts, materials;
  for (const QString& l : lines) {
    if (l.startsWith(QStringLiteral("26"))) longTexts << Cols(l, 6, 74).trimmed();
    if (l.startsWith(QStringLiteral("24"))) materials << Cols(l, 3, 4);
  }
  ASSERT_EQ(longTexts.size(), 3);
  for (const QString& t : longTexts) EXPECT_LE(t.size(), 55) << t.toStdString();
  // Joining with blanks shows that nothing is lost and no word is cut: a break inside a word would
  // leave an extra blank and the texts would differ.
  EXPECT_EQ(longTexts.join(QLatin1Char(' ')).simplified().toStdString(), longLine.toStdString());
  EXPECT_EQ(materials.size(), 12);
  EXPECT_EQ(materials.first(), QStringLiteral("01"));
  EXPECT_EQ(materials.last(), QStringLiteral("12"));
  // Stück becomes Stck; 99 counts the positions.
  const int pos = int(types.indexOf(QStringLiteral("21")));
  // The unit has four columns, 35 to 38, and "Stück" has five letters, hence the short form.
  EXPECT_EQ(Cols(lines[pos], 35, 38), QStringLiteral("Stck"));
  EXPECT_EQ(Cols(lines.last(), 70, 74), QStringLiteral("00002"));
}

TEST(Gaeb90LvWriter, OzQuestionOnceAndCancel) {
  {
    WriterRun run;
    // Both numbers contain a letter, yet one question is expected, and it names the first of them.
    // The answer holds for the rest of the run.
    ItemChain chain({Position("", "", "00A10", 1, "m", 1), Position("", "", "00B20", 1, "m", 1)});
    run.Lv(chain, QStringLiteral("PPPPP"));
    EXPECT_EQ(run.result.end, g::WriteEnd::kDone);
    EXPECT_EQ(run.surface.questions.size(), 1);
    EXPECT_TRUE(run.surface.questions.value(0).contains(QStringLiteral("00A10")));
  }
  {
    WriterRun run;
    // The queued answer is No. The chain puts a plain number before and after the one in question,
    // so the check can tell what was still written.
    run.surface.queued = {false};
    ItemChain chain({Position("", "", "0010", 1, "m", 1), Position("", "", "00B20", 1, "m", 1),
                     Position("", "", "0030", 1, "m", 1)});
    // Goes past Lv, so the unfinished bytes are not put through the line checker.
    run.result = run.Writer().WriteProjectLV(run.project, QStringLiteral("PPPPP"), chain.Walk());
    EXPECT_EQ(run.result.end, g::WriteEnd::kCancelled);
    // The line break in the pattern ties 99 to the start of a record; the digits alone could also
    // occur inside one.
    EXPECT_FALSE(run.bytes.contains("\r\n99"));
    EXPECT_FALSE(run.bytes.contains("0030"));
  }
}

TEST(Gaeb90LvWriter, OverflowAndLoopsStop) {
  {
    WriterRun run;
    run.options.preise = true;
    // 1e9 in hundredths has twelve digits, while the unit price field has ten and ends at
    // 99999999.99. The writer stops and names the position in oz.
    ItemChain chain({Position("", "", "0010", 1, "m", 1), Position("", "", "0020", 1, "m", 1e9)});
    g::WriteResult r =
        run.Writer().WriteProjectLV(run.project, QStringLiteral("PPPP"), chain.Walk());
    EXPECT_EQ(r.end, g::WriteEnd::kOverflow);
    EXPECT_EQ(r.oz, QStringLiteral("0020"));
  }
  {
    WriterRun run;
    // The trailing 0 makes the chain run back into itself. Both writers have to notice it and end
    // with kChainLoops instead of writing without end.
    ItemChain chain({Position("", "", "0010", 1, "m", 1), Position("", "", "0020", 1, "m", 1)}, 0);
    EXPECT_EQ(run.Writer().WriteOffer(run.project, QStringLiteral("PPPP"), chain.Walk()).end,
              g::WriteEnd::kChainLoops);
    EXPECT_EQ(run.Writer().WriteProjectLV(run.project, QStringLiteral("PPPP"), chain.Walk()).end,
              g::WriteEnd::kChainLoops);
  }
}

// The award's bills through the award interface.
struct AwardRun : WriterRun {
  SmallAward award;
  AwardRun(const char* phase) {
    state.AwardMode = true;
    state.AwardNumber = QStringLiteral("A-1");
    // The bidder line in the test for 86 carries this account in its key, and with it the values
    // that are written in place of the award's own.
    state.BidderAccount = QStringLiteral("70001");
    state.ExchangePhase = QString::fromLatin1(phase);
    award.head.ausNr = QStringLiteral("A-1");
    award.head.betr1 = QStringLiteral("Vergabe Dach");
    const auto position = [](const char* kz, const char* los, const char* titel, const char* pos,
                             double menge, const char* em, double ep, double gesamt) {
      gaeb::AwardPosition p;
      p.kz = QString::fromLatin1(kz);
      p.losNr = QString::fromLatin1(los);
      p.titelNr = QString::fromLatin1(titel);
      p.posNr = QString::fromLatin1(pos);
      p.menge = menge;
      // The unit is read as UTF-8 because units such as "Stück" may hold umlauts.
      p.einheit = QString::fromUtf8(em);
      p.ep = ep;
      p.gesamt = gesamt;
      p.bez1 = QStringLiteral("Text ") + p.posNr;
      return p;
    };
    // A title, an ordinary position of 4 x 2.50 and a percentage position with no quantity or unit
    // price, just its total of 100. The last must become a lump sum.
    award.positions = {position("T", "", "01", "", 0, "", 0, 0),
                       position("P", "", "01", "010010", 4, "m", 2.5, 10),
                       position("P", "", "01", "010020", 0, "%", 0, 100)};
    options.preise = true;
  }
  QStringList Write() {
    result = Writer().WriteAwardLV(award);
    return CheckedLines(bytes);
  }
};

TEST(Gaeb90AwardWriter, PhasesAndLumpSum) {
  for (const char* phase : {"81", "83", "86"}) {
    AwardRun run(phase);
    run.options.euro = true;
    // A round rate keeps the conversion easy to follow: 2.50 becomes 1.25, the bidder's 3.00
    // becomes 1.50 and the total 100.00 becomes 50.00.
    run.firm.euroKurs = 2.0;
    // Wrapped in a QByteArray so that the text is compared; two char pointers would compare
    // addresses.
    if (QByteArray(phase) == "86") {
      gaeb::BidderLine line;
      // The parts are account, award number, kind, lot, title and position. They match the second
      // position of the award, whose lot is empty.
      line.key = {QStringLiteral("70001"), QStringLiteral("A-1"),   QStringLiteral("P"), QString(),
                  QStringLiteral("01"),    QStringLiteral("010010")};
      line.menge = 4;
      line.einheit = QStringLiteral("m");
      line.ep = 3;
      line.gesamt = 12;
      run.award.lines << line;
    }
    const QStringList lines = run.Write();
    ASSERT_EQ(run.result.end, g::WriteEnd::kDone) << phase;
    EXPECT_EQ(Cols(lines[0], 11, 12), QString::fromLatin1(phase));
    // 02 and 03 are empty and left out; the mask is derived from the award.
    EXPECT_EQ(Types(lines).mid(0, 3), QStringList({"00", "01", "08"})) << phase;
    // Derived from the number 010010: two digits for the title, four for the position, then zeros
    // up to nine places.
    EXPECT_EQ(Cols(lines[0], 63, 73), QStringLiteral("11PPPP00090"));
    QStringList r21, r23;
    for (const QString& l : lines) {
      if (l.startsWith(QStringLiteral("21"))) r21 << Cols(l, 3, 38);
      if (l.startsWith(QStringLiteral("23"))) r23 << Cols(l, 3, 36);
    }
    ASSERT_EQ(r21.size(), 2) << phase;
    // The percentage position as a lump sum: quantity 1, "paus", 50.00 at the rate 2.0.
    EXPECT_EQ(r21[1], QStringLiteral("010020   NNN") + QString(9, QLatin1Char(' ')) +
                          QStringLiteral("00000001000paus"));
    EXPECT_EQ(r23[1], QStringLiteral("010020    0000005000  000000005000"));
    EXPECT_TRUE(run.result.lumpSums);
    // 86 writes the awarded bidder's values.
    const QString unit =
        QByteArray(phase) == "86" ? QStringLiteral("0000000150") : QStringLiteral("0000000125");
    // r23 was cut from column 3 on; putting the type back in front makes the column numbers those
    // of the record again.
    EXPECT_EQ(Cols(QStringLiteral("23") + r23[0], 13, 22), unit) << phase;
  }
}

TEST(Gaeb90AwardWriter, LeadingTextFileAndLoops) {
  QTemporaryDir dir;
  QFile text(dir.filePath(QStringLiteral("vortext.txt")));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("Allgemeine Vorbemerkungen\r\nZweite Zeile\r\n");
  // Closing the file writes out the buffered text before a writer opens it.
  text.close();
  {
    AwardRun run("83");
    run.firm.documentFolder = dir.path() + QLatin1Char('/');
    run.award.head.einText = QStringLiteral("vortext.txt");
    const QStringList types = Types(run.Write());
    // The award's header is just 00, 01 and 08, so the leading text starts at index 3, with one T1
    // for each of the two lines.
    EXPECT_EQ(types.mid(3, 4), QStringList({"T0", "T1", "T1", "T9"}));
  }
  {
    AwardRun run("86");  // no leading text for an order
    run.firm.documentFolder = dir.path() + QLatin1Char('/');
    run.award.head.einText = QStringLiteral("vortext.txt");
    EXPECT_FALSE(Types(run.Write()).contains(QStringLiteral("T0")));
  }
  {
    AwardRun run("81");
    run.award.head.einText = QStringLiteral("fehlt.txt");
    run.firm.documentFolder = dir.path() + QLatin1Char('/');
    run.Write();
    EXPECT_TRUE(run.surface.messages.value(0).startsWith(
        QStringLiteral("Der Vortext existiert nicht!\r\nDatei: ")));
    // A missing text file is reported, but the bill is still written to its end.
    EXPECT_EQ(run.result.end, g::WriteEnd::kDone);
  }
  {
    AwardRun run("83");
    run.award.loops = true;
    EXPECT_EQ(run.Writer().WriteAwardLV(run.award).end, g::WriteEnd::kChainLoops);
  }
}

}  // namespace
