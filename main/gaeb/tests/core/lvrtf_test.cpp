// The bill of quantities as an RTF table: a project of the data directory exported through the
// window's views and read back by our reader (and by unrtf where it is installed), the copper
// row, a cancel that keeps or deletes the partial file, and the units of the table.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include "ControllSettings.h"
#include "LvRtfFixture.h"
#include "RtfReader.h"
#include "gaeb/core/word/LvRtfBody.h"
#include "gaeb/core/word/LvRtfViews.h"
#include "gaeb/core/word/WordDocument.h"

namespace {

namespace w = gaeb::word;
using gaeb::gaeb90::ChainItem;

// The rows of the document's table, cells joined by "|", a cell's paragraphs by "/".
QStringList Rows(const QTextDocument& doc) {
  // Only frames directly under the root are looked at, so text outside a table leaves no row here
  // and a document without tables gives an empty list.
  QStringList rows;
  for (QTextFrame* frame : doc.rootFrame()->childFrames()) {
    const auto* table = qobject_cast<QTextTable*>(frame);
    if (table == nullptr) continue;
    // A plain expectation rather than an ASSERT, because ASSERT returns void and this function
    // returns a list. The cell loop follows the table's own column count, so a table of another
    // width is still printed in full for the failure message.
    EXPECT_EQ(table->columns(), 6);
    for (int r = 0; r < table->rows(); ++r) {
      QStringList cells;
      for (int c = 0; c < table->columns(); ++c) {
        const QTextTableCell cell = table->cellAt(r, c);
        QStringList paragraphs;
        // A cell is a range of positions, not an object with paragraphs, so the blocks are walked
        // from the one at its first position until one starts behind its last. An empty cell still
        // gives one empty paragraph. "0020/alternativ" is therefore two paragraphs in one cell,
        // and a text ending in "/" has an empty paragraph after it.
        for (QTextBlock b = doc.findBlock(cell.firstPosition());
             b.isValid() && b.position() <= cell.lastPosition(); b = b.next())
          paragraphs << b.text();
        cells << paragraphs.join(u'/');
      }
      rows << cells.join(u'|');
    }
  }
  return rows;
}

// A file that cannot be opened reads as empty bytes, so a missing export shows up as missing rows
// or texts in the calling test and not as an error here.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList RowsOf(const QString& path) {
  QTextDocument doc;
  rtf::ReadRtf(doc, ReadAll(path));
  return Rows(doc);
}

// The fixture drives the whole path from project record to file. Each test gets its own temporary
// directory, while several exports within one test write to the same lv.rtf and keep adding to the
// same status list.
class LvRtfExport : public gaeb_test::LvRtfProjectFixture {
 protected:
  // One export of LV1 as the window runs it, into lv.rtf.
  w::ExportResult Export(const w::LvRtfOptions& options,
                         const TControllFirmSettings* firm = nullptr,
                         std::function<bool()> cancel = {}, bool deleteOnCancel = false) {
    // The project record has to be current before the recipient and project data are read below,
    // since both are taken from whatever record fkt stands on. KEY is padded to ten characters to
    // match the stored key.
    fkt().SetIndexNumber(6);
    fkt().Clear();
    fkt().SetFieldValue("KEY", TControllKeys::LeftJustify(QStringLiteral("LV1"), 10).toStdString());
    EXPECT_EQ(fkt().GetEqual(), 0);
    w::LvRtfServices services = w::ViewLvRtfServices(tables_, nullptr, firm);
    // The callbacks hold the fixture by pointer; services lives just for this call, so they cannot
    // outlast it.
    services.ShowStatus = [this](const QString& s) { statuses << s; };
    services.StepProgress = [this] { ++steps; };
    // An empty function, the default, is passed on as it is: the exports that give none run
    // through to kDone.
    services.CancelRequested = std::move(cancel);
    return w::RunLvRtfExport(path(), w::ReadLvRtfRecipient(fkt()), w::ReadLvRtfProject(fkt()),
                             options, services, deleteOnCancel);
  }
  TVAccess& fkt() { return tables_.fkt; }
  QString path() const { return dir_.filePath(QStringLiteral("lv.rtf")); }

  QTemporaryDir dir_;
  QStringList statuses;
  int steps = 0;
};

TEST_F(LvRtfExport, ProjectGoesOutAsSixColumnTable) {
  w::LvRtfOptions options;
  ASSERT_EQ(Export(options).end, w::ExportEnd::kDone);
  const QStringList rows = RowsOf(path());
  // The net amount adds up the normal and lump-sum positions, 50,00 + 30,00 + 20,00 = 100,00. The
  // alternative and the optional position show "EP." in place of a total and are left out of the
  // sums. With 19 % tax, 19,00, the gross amount is 119,00.
  const QStringList expected = {
      "|||Vorbemerkung zum LV /||",
      "PosNr|Menge|Einheit|Bezeichnung|Einzelpreis|Gesamt",
      "01|||Rohbau||",
      "01|||Erdarbeiten|| ",
      "0010|2,00|m|Aushub|25,00|50,00",
      "|||Boden lösen und laden||",
      "0020/alternativ|1,00|Stck|Schacht|10,00|EP.",
      "0030/eventual|1,00|Stck|Rinne|10,00|EP.",
      "0040/pauschal|1,00|psch|Baustelle||30,00",
      "0050|1,00|paus|Zuschlag|20,00|20,00",
      "|||Summe für Titel-Nr. 01||100,00",
      "|||Summe für Los-Nr. 01||100,00",
      "02|||Ausbau||",
      "01|||Erdarbeiten|| ",
      "0010|0,00|STÜC|Deckel|4,00|0,00",
      "|||Summe für Titel-Nr. 01||0,00",
      "|||Summe für Los-Nr. 02||0,00",
      "|||||",
      "|||Nettobetrag EUR:||100,00",
      "|||zzgl. 19,00 % MwSt. EUR:||19,00",
      "|||Betrag in EUR:||119,00",
      "|||||",  // the last move opens a row, as the word processor does
  };
  EXPECT_EQ(rows, expected) << rows.join(u'\n').toStdString();
  EXPECT_TRUE(statuses.contains(QStringLiteral("Exportieren... Titel 01")));
  // Saving is the last status reported, so nothing may be announced after it on a successful
  // export.
  EXPECT_EQ(statuses.last(), QStringLiteral("Dokument speichern..."));

  // The recipient block and the designation lines before the table.
  QTextDocument doc;
  rtf::ReadRtf(doc, ReadAll(path()));
  const QString text = doc.toPlainText();
  // startsWith fixes the order and the line breaks of the address block, and the 120 blanks fix
  // the indent of the project line. A changed blank or an extra empty line fails here.
  EXPECT_TRUE(text.startsWith("Firma\nBauhof Lindner\nHafenstr. 4\n28195 Bremen\n" +
                              QString(120, u' ') + "Projekt: LV1\n"))
      << text.toStdString();
  EXPECT_TRUE(text.contains("\n\n\nNeubau Halle Nord\n")) << text.toStdString();
  // The margins are looked up in the raw bytes, as they are page settings and leave no trace in
  // the plain text.
  EXPECT_TRUE(ReadAll(path()).contains("\\margl1400\\margr1120\\margt1400\\margb1120"));

  // Another reader finds the same texts.
  if (QStandardPaths::findExecutable(QStringLiteral("unrtf")).isEmpty())
    GTEST_SKIP() << "unrtf is not installed";
  // The skip above ends the test at that point, so everything that does not need the second reader
  // has to be checked before it.
  QProcess unrtf;
  unrtf.start(QStringLiteral("unrtf"), {QStringLiteral("--text"), path()});
  ASSERT_TRUE(unrtf.waitForFinished(30000));
  // The output is taken as Latin-1 while the search texts below come from UTF-8 literals; both end
  // up as QString, so the umlauts compare by character and not by byte.
  const QString seen = QString::fromLatin1(unrtf.readAllStandardOutput());
  for (const char* t :
       {"alternativ", "eventual", "pauschal", "paus", "Stck", "EP.", "Summe für Titel-Nr. 01",
        "zzgl. 19,00 % MwSt. EUR:", "119,00", "Boden lösen und laden", "Vorbemerkung zum LV"})
    EXPECT_TRUE(seen.contains(QString::fromUtf8(t))) << t << "\n" << seen.toStdString();
}

TEST_F(LvRtfExport, OptionsLeaveOutTextsSumsAndBorders) {
  w::LvRtfOptions options;
  // With the short text off, the position keeps its row and its prices and just the designation
  // cell becomes empty. With the pre-text off, the column heads move up to the first row.
  options.kurztext = options.langtext = options.vortext = false;
  options.titelsumme = options.lossumme = false;
  options.ohneRahmen = true;
  ASSERT_EQ(Export(options).end, w::ExportEnd::kDone);
  const QStringList rows = RowsOf(path());
  EXPECT_EQ(rows.first(), "PosNr|Menge|Einheit|Bezeichnung|Einzelpreis|Gesamt");
  EXPECT_TRUE(rows.contains("0010|2,00|m||25,00|50,00"));
  // One search covers both the title and the lot sums, because both rows begin with the same word.
  // The closing rows do not depend on these options, hence the gross amount is still expected
  // below.
  EXPECT_FALSE(rows.join(u'\n').contains("Summe"));
  EXPECT_FALSE(rows.join(u'\n').contains("Boden"));
  EXPECT_TRUE(rows.contains("|||Betrag in EUR:||119,00"));
  // Every RTF border control word begins with "brdr", so its absence from the raw file shows that
  // no cell has a border.
  EXPECT_FALSE(ReadAll(path()).contains("brdr"));
}

// "Text auflösen" expands text modules in long texts, never in the pre-text.
TEST_F(LvRtfExport, TextModulesExpandInLongTextsOnly) {
  TVAccess& dtx = tables_.dtx;
  dtx.Clear();
  dtx.SetFieldValue("kennung", std::string("D"));
  dtx.SetFieldValue("Pos_konto", std::string("M1"));
  dtx.SetFieldValue("Naechst", int64_t(1));
  dtx.SetFieldValue("Line1", std::string("Modulzeile"));
  dtx.SetFieldValue("GueltigeAnz", int64_t(1));
  ASSERT_EQ(dtx.Insert(), 0);
  // Both texts carry the same marker #M1, so any difference in the result comes from the kind of
  // text and not from the module. The line break in the long text becomes a blank in the table:
  // "Boden\n#M1" is shown as "Boden Modulzeile" or "Boden #M1".
  SaveText(tables_.ptx, false, "P", "01", "01", "0010", "Boden\n#M1");
  SaveText(tables_.ptxn, true, "T", {}, {}, QString::number(preTextAt_), "Vorbemerkung #M1");
  // Expansion runs first on purpose of order: were the expanded text ever stored back into the
  // tables, the second pass would no longer find "#M1" and would fail.
  for (const bool expand : {true, false}) {
    SCOPED_TRACE(expand);
    w::LvRtfOptions options;
    options.textAufloesen = expand;
    ASSERT_EQ(Export(options).end, w::ExportEnd::kDone);
    const QStringList rows = RowsOf(path());
    EXPECT_TRUE(rows.contains(expand ? "|||Boden Modulzeile||" : "|||Boden #M1||"))
        << rows.join(u'\n').toStdString();
    EXPECT_EQ(rows.first(), "|||Vorbemerkung #M1 /||");
  }
}

// With the firm's Kupferinkl the prices are those of the level and no copper row is written.
TEST_F(LvRtfExport, CopperIncludedInPricesWritesNoCopperRow) {
  // Copper is asked for by the option and a quote is set as well, so nothing but Kupferinkl can be
  // what suppresses the copper row. The unit price stays at 25,00, which shows that no surcharge
  // was added either.
  TControllFirmSettings firm;
  firm.Kupferinkl = true;
  firm.DEL1 = 400;
  firm.Mit_PreisEinh = false;
  w::LvRtfOptions options;
  options.kupfer = true;
  ASSERT_EQ(Export(options, &firm).end, w::ExportEnd::kDone);
  const QStringList rows = RowsOf(path());
  EXPECT_TRUE(rows.contains("0010|2,00|m|Aushub|25,00|50,00"));
  EXPECT_FALSE(rows.join(u'\n').contains("Kupfer"));
  EXPECT_TRUE(rows.contains("|||Betrag in EUR:||119,00"));
}

TEST_F(LvRtfExport, CancelKeepsOrDeletesThePartialFile) {
  for (const bool deleteOnCancel : {false, true}) {
    SCOPED_TRACE(deleteOnCancel);
    // Each pass starts without the file, so what exists() finds afterwards was left by this export
    // alone.
    QFile::remove(path());
    // The first four questions are answered with no and the fifth with yes. The export is then far
    // enough to have written rows but not yet at the closing amounts, which is what the row checks
    // below rely on. Asking less often or earlier in the export would shift this point.
    int asked = 0;
    const w::ExportResult result = Export(
        {}, nullptr, [&asked] { return ++asked > 4; }, deleteOnCancel);
    EXPECT_EQ(result.end, w::ExportEnd::kCancelled);
    EXPECT_EQ(QFile::exists(path()), !deleteOnCancel);
    if (!deleteOnCancel) {
      const QStringList rows = RowsOf(path());
      EXPECT_FALSE(rows.isEmpty());
      EXPECT_FALSE(rows.join(u'\n').contains("Betrag")) << "no closing rows after a cancel";
    }
  }
}

TEST_F(LvRtfExport, FileThatCannotBeWrittenFails) {
  // A directory of the same name blocks the file. Unlike a withdrawn write permission, this also
  // works when the tests run with administrator rights.
  ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("lv.rtf")));
  const w::ExportResult result = Export({});
  EXPECT_EQ(result.end, w::ExportEnd::kFailed);
  // Just the fixed first line is compared, because the text after it may depend on the system.
  EXPECT_TRUE(result.error.startsWith(QStringLiteral("Fehler beim Exportieren!\n")));
  EXPECT_EQ(statuses.last(), QStringLiteral("Export wegen eines Fehlers abgebrochen!"));
}

// A chain handed in directly: the copper row, a chain of positions only, a title repeated.
TEST(LvRtfBody, CopperRowAndChainWithoutLotsOrTitles) {
  QList<ChainItem> items;
  // The second price is twice the first, so a wrong level is visible in every amount. statDr 0
  // gives a normal position; 3 gives one marked as alternative.
  const auto position = [&items](const char* pos, double menge, double price, int statDr = 0) {
    ChainItem p;
    p.kz = 'P';
    p.posNr = QString::fromLatin1(pos);
    p.kennung = QStringLiteral("P");
    p.menge = menge;
    p.em = QStringLiteral("m");
    p.statDr = statDr;
    p.preis = {price, price * 2, 0};
    p.bez = {QStringLiteral("Kabel"), {}};
    items << p;
  };
  position("1", 10, 1.5);
  position("2", 4, 1, 3);
  ChainItem title;
  title.kz = 'T';
  title.titelNr = QStringLiteral("09");
  title.bez = {QStringLiteral("Leitungen "), QStringLiteral("innen")};
  items << title << title;
  w::LvRtfServices s;
  // This follows the visitor's contract: a false from visit ends the walk early and is reported as
  // kStopped, running out of items as kEnd. The list is captured by reference, so emptying it
  // later changes what the next walk delivers.
  s.chain = [&items](const gaeb::gaeb90::ItemVisitor& visit) {
    for (const ChainItem& i : items)
      if (!visit(i)) return gaeb::gaeb90::WalkEnd::kStopped;
    return gaeb::gaeb90::WalkEnd::kEnd;
  };
  // The values 0.25 and 0.1 are the copper price and the copper weight for one unit of a position.
  // The expectations inside check that level and quote arrive unchanged from the options.
  s.Copper = [](const ChainItem&, int level, double quote) {
    EXPECT_EQ(level, 2);
    EXPECT_EQ(quote, 450);
    return w::CopperPerUnit{0.25, 0.1};
  };
  w::LvRtfOptions options;
  options.kupfer = true;
  options.cuQuote = 450;
  options.level = 2;
  w::TWordDocument doc;
  // The 7 is the tax rate. Level 2 doubles the price of 1.5 to 3, copper makes it 3,25, and ten
  // metres give 32,50. Adding 7 % gives 34,775, shown as 34,78.
  EXPECT_EQ(w::WriteDocumentBody(doc, {{}, 7}, options, s), w::BodyEnd::kDone);
  const QStringList rows = Rows(doc.Document());
  EXPECT_EQ(rows.mid(1, 3),
            QStringList({"1|10,00|m|Kabel|3,25|32,50", "2/alternativ|4,00|m|Kabel|2,25|EP.",
                         "09|||Leitungen innen|| "}))
      << rows.join(u'\n').toStdString();
  EXPECT_EQ(rows.count("09|||Leitungen innen|| "), 1) << "a repeated title writes no second header";
  // The copper totals count the normal position alone: 10 × 0,25 = 2,50 and 10 × 0,1 = 1,00. Were
  // the alternative's four metres included, the row would read 3,50/1,40.
  EXPECT_EQ(
      rows.mid(rows.size() - 4),
      QStringList({"|||Betrag in EUR:||34,78", "|||||",
                   "|||Enthaltender Kupferwert = EUR /Kupfergewicht = KG|2,50/1,00|", "|||||"}))
      << rows.join(u'\n').toStdString();

  // Nothing to read: nothing written.
  items.clear();
  w::TWordDocument empty;
  EXPECT_EQ(w::WriteDocumentBody(empty, {}, {}, s), w::BodyEnd::kNothing);
  EXPECT_TRUE(empty.Document().isEmpty());
}

TEST(LvRtfBody, TableUnits) {
  // A trailing dot is dropped and the rest is cut to four characters, as in "Stunden" to "Stun".
  // The spellings of Stck are unified whatever their case, but "STÜCK" in capitals is not
  // recognised as "Stück" and is merely cut to "STÜC".
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"Stück", u"Stck"},   {u"STCK.", u"Stck"}, {u"stck.", u"Stck"}, {u"STÜCK", u"STÜC"},
      {u"Stunden", u"Stun"}, {u"m", u"m"},        {u"paus.", u"paus"}, {u"psch", u"psch"}};
  for (const auto& [unit, shown] : cases)
    EXPECT_EQ(w::TableUnit(QString::fromUtf16(unit)), QString::fromUtf16(shown));
  EXPECT_EQ(w::Amount(1234567.5), QStringLiteral("1.234.567,50"));
}

}  // namespace
