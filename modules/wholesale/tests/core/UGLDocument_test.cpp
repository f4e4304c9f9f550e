// The UGL document against files laid out by hand from the record tables: the writer byte for
// byte, the reader's tolerances, the grouping of position records, the invoice view, the out-box
// names and the box scan.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "foundation/ConvertError.h"
#include "wholesale/core/UGLDocument.h"
#include "wholesale/core/UGLSettings.h"

namespace {

using namespace wholesale;

// Checks documents in both directions: built in memory and compared with stored files, or laid out
// as raw records and read into a TUGL3. Header, Poa and OrderDocument supply the standard order,
// Record places single fields, and the fixture's Load sends bytes through a file because the
// reader takes a path. Many expectations depend on fixed places: a written record has 200
// characters plus CR LF, so records start 202 bytes apart. The last two tests leave the single
// document and cover the folder around it, with the day's file counter and the listing of both
// boxes.
QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An existing file is replaced, but a missing folder is not created. The return type must stay
// void for ASSERT_TRUE to compile.
void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

QString Golden(const char* name) {
  // GOLDEN_DIR has to be a string literal, as it is joined with the slash at compile time.
  return QStringLiteral(GOLDEN_DIR "/") + name;
}

// A record line: kind, then the fields at their places (1-based position, text).
QByteArray Record(const char* kind, std::initializer_list<std::pair<int, const char*>> fields) {
  QByteArray line(kind);
  for (const auto& [at, text] : fields) {
    // Blanks are added just up to the next field, so the line ends with its last text. For {4,
    // "1"}, {24, "Text"} after "POT", the 1 makes four characters, 19 blanks follow and Text takes
    // places 24 to 27.
    if (line.size() < at - 1) line += QByteArray(at - 1 - line.size(), ' ');
    // The length is counted in bytes; a character outside ASCII would take two and push later text
    // off its place.
    line.replace(at - 1, static_cast<int>(qstrlen(text)), text);
  }
  return line;
}

// Version is left empty on purpose: SetHeader refuses such a header, and saving fills in "02.00".
// The delivery date is a number of the form year, month, day.
KOP_set Header() {
  KOP_set k;
  k.KundenNr = "4711";
  k.LieferantenNr = "900100";
  k.Auftragsart = "BE";
  k.AnfrageNr = "B-2007-0042";
  k.Kundenauftragstext = "Baustelle Schäfer";
  k.LieferDatum = 20071220;
  k.Waehrung = "EUR";
  k.Sachbearbeiter = "Jürgen Weiß";
  return k;
}

POA_set Poa(const char* posNr, const char* article, double menge, double preis, const char* pe,
            double gesamt) {
  POA_set p;
  p.PosNr = posNr;
  p.ArtikelNr = article;
  p.Menge = menge;
  p.Preis = preis;
  p.PE = pe;
  p.Gesamtpreis = gesamt;
  return p;
}

// The document holds four positions, but a saved file has two: the one with status L and the one
// with article NICHT LIEFERBAR are passed over when writing. Tests that count positions therefore
// expect 4 in memory and 2 after reading. The checks are EXPECT because ASSERT cannot be used in a
// function that returns a value.
TUGL3 OrderDocument() {
  TUGL3 doc;
  EXPECT_FALSE(doc.SetHeader(Header()));  // no version yet
  // Direct assignment goes round the check that has just refused the header.
  doc.Kopf = Header();
  ADR_set adr;
  adr.Name1 = "Malerbetrieb Groß";
  adr.Strasse = "Hauptstraße 5";
  adr.PLZ = "12345";
  adr.Ort = "Berlin";
  doc.SetAddress(adr);
  POT_set pot;
  pot.PosNr = "1";
  pot.Text1 = "Zuschnitt laut Skizze";
  pot.Text2 = "zweite Zeile";
  POA_set p1 = Poa("1", "4000123", 2.5, 45.5, "2", 113.75);
  p1.Text1 = "Kupferrohr 15 mm";
  p1.Text2 = "Stange 5 m";
  p1.Rabatt1 = 12.5;
  p1.Einheit = "M";  // written only with dimensions
  EXPECT_TRUE(doc.AddPositionRecords(p1, &pot, nullptr));
  POA_set deleted = Poa("3", "111", 1, 1, "0", 1);
  deleted.PosStatus = "L";
  // The deleted position brings a text record too, so the comparison with the stored file also
  // shows that its text is left out with it.
  EXPECT_TRUE(doc.AddPositionRecords(deleted, &pot, nullptr));
  POA_set p2 = Poa("2", "88-77", 1, 3.2, "0", 3.2);
  p2.Text1 = "Lötfitting Bogen 90°";
  p2.Rabatt2 = 5;
  EXPECT_TRUE(doc.AddPositionRecords(p2, nullptr, nullptr));
  EXPECT_TRUE(doc.AddPositionRecords(Poa("4", "NICHT LIEFERBAR", 1, 1, "0", 1), nullptr, nullptr));
  doc.Ende.Zeile1 = "Bitte Lieferschein beilegen";
  return doc;
}

class UGLDocumentTest : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return dir_.filePath(name); }
  // Each call overwrites the same in.ugl. A failed load is recorded, yet the test goes on with the
  // returned document.
  TUGL3 Load(const QByteArray& bytes) {
    WriteBytes(Path("in.ugl"), bytes);
    TUGL3 doc;
    EXPECT_TRUE(doc.LoadFromFile(Path("in.ugl")));
    return doc;
  }
  QTemporaryDir dir_;
};

TEST_F(UGLDocumentTest, WriterGivesTheHandLaidFilesByteForByte) {
  TUGL3 order = OrderDocument();
  // The folder sub does not exist yet; saving has to create it.
  ASSERT_TRUE(order.SaveToFile(Path("sub/order.ugl"))) << order.Error().toStdString();
  EXPECT_EQ(ReadBytes(Path("sub/order.ugl")), ReadBytes(Golden("order.ugl")));
  // Saving changes the document as well: the version is filled in and DateiName takes the new
  // path.
  EXPECT_EQ(order.Kopf.Version, "02.00");
  EXPECT_EQ(order.DateiName, Path("sub/order.ugl"));

  TUGL3 dims;
  dims.Kopf = Header();
  // A header read with the flag set still follows the positions.
  dims.Kopf.MassKennung = "J";
  POA_set p = Poa("10", "GL-4", 3, 120, "0", 360);
  p.Text1 = "Isolierglas";
  p.Einheit = "STK";
  p.Zusatzcode = "X1";
  p.MassKennung = "J";
  POT_set pot;
  // The numbers are given by order of the fields: 1200 is Hoehe and 800 is Breite.
  POZ_set poz{"10", "1", 1200, 800, 24};
  TPOS pos;
  ASSERT_TRUE(pos.SetPOA(p));
  ASSERT_TRUE(pos.SetPOZ(poz));
  dims.AddPosition(pos);
  ASSERT_TRUE(dims.SaveToFile(Path("dimensions.ugl"))) << dims.Error().toStdString();
  EXPECT_EQ(ReadBytes(Path("dimensions.ugl")), ReadBytes(Golden("dimensions.ugl")));

  // Without a position carrying the flag the same header is written as version 02.00.
  dims.Positionen.Items(0)->POA.MassKennung.clear();
  ASSERT_TRUE(dims.SaveToFile(Path("plain.ugl")));
  const QByteArray plain = ReadBytes(Path("plain.ugl"));
  // Offsets count from 0 and record places from 1, so offset 116 is place 117, where the version
  // stands. Offset 161 is the header's own flag, now blank although Kopf was set to "J".
  EXPECT_EQ(plain.mid(116, 5), QByteArray("02.00"));
  EXPECT_EQ(plain[161], ' ');
  // The second record begins at 200 + 2, and 182 more leads to place 183. The 18 places to its end
  // stay blank although the position still carries unit STK and code X1.
  EXPECT_EQ(plain.mid(200 + 2 + 182, 18), QByteArray(18, ' '));
}

TEST_F(UGLDocumentTest, ReaderTakesTheWrittenFileBack) {
  TUGL3 doc;
  ASSERT_TRUE(doc.LoadFromFile(Golden("order.ugl")));
  EXPECT_EQ(doc.Kopf.Kundenauftragstext, "Baustelle Schäfer");
  EXPECT_EQ(doc.Kopf.Sachbearbeiter, "Jürgen Weiß");
  EXPECT_EQ(doc.Kopf.LieferDatum, 20071220);
  ASSERT_TRUE(doc.Adresse);
  EXPECT_EQ(doc.Adresse->Strasse, "Hauptstraße 5");
  // Of the four positions in OrderDocument, the stored file holds the two that get written.
  ASSERT_EQ(doc.Positionen.Count(), 2);
  const TPOS& first = *doc.Positionen.Items(0);
  ASSERT_TRUE(first.POT);
  EXPECT_EQ(first.POT->Text2, "zweite Zeile");
  EXPECT_DOUBLE_EQ(first.POA.Menge, 2.5);
  EXPECT_DOUBLE_EQ(first.POA.Preis, 45.5);
  EXPECT_DOUBLE_EQ(first.POA.Rabatt1, 12.5);
  EXPECT_EQ(first.POA.PE, "2");
  EXPECT_EQ(doc.Positionen.Items(1)->POA.Text1, "Lötfitting Bogen 90°");
  // 113.75 + 3.20 = 116.95, shown with a decimal comma.
  EXPECT_EQ(doc.Positionen.TotalText(), "116,95 €");
  EXPECT_EQ(doc.Ende.Zeile1, "Bitte Lieferschein beilegen");
  EXPECT_FALSE(doc.IstRechnung);

  // Written again it is the same file.
  ASSERT_TRUE(doc.SaveToFile(Path("again.ugl")));
  // Equal bytes mean that nothing the file carries was lost or reshaped by reading.
  EXPECT_EQ(ReadBytes(Path("again.ugl")), ReadBytes(Golden("order.ugl")));
}

TEST_F(UGLDocumentTest, ReaderTolerances) {
  // The base header for the cases: customer at place 4, kind at 24, order number at 26 and version
  // at 117. Without the version the reader does not take the header.
  const QByteArray kop = Record("KOP", {{4, "4711"}, {24, "AB"}, {26, "B1"}, {117, "02.00"}});
  // Quantities are stored in thousandths, so 00000001000 at place 39 reads as 1.
  const QByteArray poa = Record("POA", {{4, "0000000012"},
                                        {24, "A1"},
                                        {39, "00000001000"},
                                        {130, "00000000100"},
                                        {141, "0"},
                                        {142, "00000000100"}});
  struct Case {
    const char* name;
    QByteArray file;
    std::function<void(const TUGL3&)> check;
  } cases[] = {
      {"leading blanks and lower case", "KOP0815" + kop.mid(7) + "\r\n   poa" + poa.mid(3) + "\r\n",
       [](const TUGL3& d) {
         // The zero of 0815 is kept because the customer number is text, whereas the position
         // number 0000000012 is read as "12".
         EXPECT_EQ(d.Kopf.KundenNr, "0815");
         ASSERT_EQ(d.Positionen.Count(), 1);
       }},
      {"CR only", kop + "\r" + poa + "\r" + "END" + "\r",
       [](const TUGL3& d) { EXPECT_EQ(d.Positionen.Count(), 1); }},
      {"LF only", kop + "\n" + poa + "\n",
       [](const TUGL3& d) { EXPECT_EQ(d.Positionen.Count(), 1); }},
      {"short lines read empty", kop + "\r\n" + poa.left(49) + "\r\nEND Gruss\r\n",
       [](const TUGL3& d) {
         ASSERT_EQ(d.Positionen.Count(), 1);
         // The line is cut after place 49, exactly where the 11 digits of the quantity end.
         // Quantity is therefore still read, while price and text lie beyond the end and give 0
         // and an empty string.
         EXPECT_DOUBLE_EQ(d.Positionen.Items(0)->POA.Menge, 1);
         EXPECT_DOUBLE_EQ(d.Positionen.Items(0)->POA.Preis, 0);
         EXPECT_EQ(d.Positionen.Items(0)->POA.Text1, "");
         EXPECT_EQ(d.Ende.Zeile1, "Gruss");
       }},
      {"key numbers lose their zeros", kop + "\r\n" + poa + "\r\n",
       [](const TUGL3& d) { EXPECT_EQ(d.Positionen.Items(0)->POA.PosNr, "12"); }},
      {"town of 30 read as 29",
       kop + "\r\n" + Record("ADR", {{4, "Name"}, {133, "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234"}}),
       [](const TUGL3& d) {
         ASSERT_TRUE(d.Adresse);
         // The town is laid out with 30 characters and its last one, the 4, is not read.
         EXPECT_EQ(d.Adresse->Ort, "ABCDEFGHIJKLMNOPQRSTUVWXYZ123");
       }},
      {"flag read at 191",
       kop + "\r\n" +
           Record("POA", {{4, "1"}, {24, "A1"}, {39, "1000"}, {130, "0"}, {142, "0"}, {191, "J"}}),
       [](const TUGL3& d) { EXPECT_EQ(d.Positionen.Items(0)->POA.MassKennung, "J"); }},
      {"no delivery date", kop + "\r\n", [](const TUGL3& d) { EXPECT_EQ(d.Kopf.LieferDatum, 0); }},
      {"header without version not taken", Record("KOP", {{4, "4711"}, {24, "AB"}, {26, "B1"}}),
       [](const TUGL3& d) { EXPECT_EQ(d.Kopf.KundenNr, ""); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.check(Load(c.file));
  }
  {
    SCOPED_TRACE("flag and code of a dimensioned line");
    const TUGL3 d = Load(ReadBytes(Golden("dimensions.ugl")));
    EXPECT_EQ(d.Positionen.Items(0)->POA.Einheit, "STK");
    // The code keeps its blank to the full width of three, so a comparison with "X1" would fail.
    EXPECT_EQ(d.Positionen.Items(0)->POA.Zusatzcode, "X1 ");
    // The flag comes back empty from this file; the POZ checked below is what shows that the line
    // has dimensions.
    EXPECT_EQ(d.Positionen.Items(0)->POA.MassKennung, "");
    ASSERT_TRUE(d.Positionen.Items(0)->POZ);
    EXPECT_EQ(d.Positionen.Items(0)->POZ->Breite, 800);
  }

  // A bad number raises and leaves the document as it was.
  TUGL3 doc;
  ASSERT_TRUE(doc.LoadFromFile(Golden("order.ugl")));
  WriteBytes(Path("bad.ugl"), kop + "\r\n" + Record("POA", {{4, "1"}, {24, "A"}, {39, "12x"}}));
  // The two kinds of failure differ: an unreadable number throws, a missing file returns false. In
  // both cases positions and DateiName of the earlier load remain, so a caller can keep showing
  // the old document.
  EXPECT_THROW(doc.LoadFromFile(Path("bad.ugl")), EConvertError);
  EXPECT_EQ(doc.Positionen.Count(), 2);
  EXPECT_FALSE(doc.LoadFromFile(Path("missing.ugl")));
  EXPECT_EQ(doc.DateiName, Golden("order.ugl"));
}

TEST_F(UGLDocumentTest, PositionRecordsAreGrouped) {
  const QByteArray kop = Record("KOP", {{4, "4711"}, {24, "AB"}, {26, "B1"}, {117, "02.00"}});
  const QByteArray pot = Record("POT", {{4, "1"}, {24, "Text"}});
  const QByteArray poa =
      Record("POA", {{4, "1"}, {24, "A1"}, {39, "1000"}, {130, "0"}, {142, "0"}});
  // POT comes before the POA it describes and POZ after it. The cases below vary this order.
  const QByteArray poz = Record("POZ", {{4, "1"}, {14, "1"}, {24, "0010"}});
  struct Case {
    const char* name;
    QList<QByteArray> lines;
    int positions;
    bool withText, withDimensions;
  } cases[] = {
      {"POT POA POZ", {pot, poa, poz}, 1, true, true},
      {"POA POZ", {poa, poz}, 1, false, true},
      {"POT without POA", {pot, Record("END", {})}, 0, false, false},
      {"POT POT POA", {pot, pot, poa}, 1, true, false},
      {"POA POA", {poa, poa}, 2, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TUGL3 d = Load(kop + "\r\n" + c.lines.join("\r\n") + "\r\n");
    // A position comes into being with its POA: two of them give two positions, and a POT with no
    // POA after it gives none. Two POT records before one POA still give a single position.
    ASSERT_EQ(d.Positionen.Count(), c.positions);
    // With no position there is no Items(0) to look at.
    if (!c.positions) continue;
    EXPECT_EQ(d.Positionen.Items(0)->POT.has_value(), c.withText);
    EXPECT_EQ(d.Positionen.Items(0)->POZ.has_value(), c.withDimensions);
  }
}

TEST_F(UGLDocumentTest, WriterRefusesWhatItCannotWriteFaithfully) {
  TUGL3 onlyDeleted = OrderDocument();
  for (int i = 0; i < onlyDeleted.Positionen.Count(); ++i)
    onlyDeleted.Positionen.Items(i)->POA.PosStatus = "L";
  ASSERT_TRUE(onlyDeleted.SaveToFile(Path("l.ugl")));
  const QByteArray golden = ReadBytes(Golden("order.ugl"));
  // With every position marked L, what remains is the first two records, header and address, and
  // the closing record: 2 * 202 bytes from the left and 202 from the right.
  EXPECT_EQ(ReadBytes(Path("l.ugl")), golden.left(2 * 202) + golden.right(202));

  // A POA that fails the test is not appended.
  TUGL3 doc = OrderDocument();
  // Each call breaks one condition: quantity 0, no position number, no article, no price unit. The
  // count below stays at the four of OrderDocument.
  EXPECT_FALSE(doc.AddPositionRecords(Poa("5", "A", 0, 1, "0", 1), nullptr, nullptr));
  EXPECT_FALSE(doc.AddPositionRecords(Poa("", "A", 1, 1, "0", 1), nullptr, nullptr));
  EXPECT_FALSE(doc.AddPositionRecords(Poa("5", "", 1, 1, "0", 1), nullptr, nullptr));
  EXPECT_FALSE(doc.AddPositionRecords(Poa("5", "A", 1, 1, "", 1), nullptr, nullptr));
  EXPECT_EQ(doc.Positionen.Count(), 4);

  struct Case {
    // Values are refused instead of being cut to fit. A quantity of 10^8 in thousandths is
    // 100000000000, which has 12 digits for 11 places; a Hoehe of 10000 has five for four.
    const char* name;
    std::function<void(TUGL3&)> spoil;
    const char* message;
  } cases[] = {
      {"quantity of 10^8", [](TUGL3& d) { d.Positionen.Items(0)->POA.Menge = 1e8; },
       "Datensatz POA: der Wert des Feldes Menge ist länger als 11 Zeichen."},
      {"discount of 1000 %", [](TUGL3& d) { d.Positionen.Items(0)->POA.Rabatt1 = 1000; },
       "Datensatz POA: der Wert des Feldes Rabatt1 ist länger als 5 Zeichen."},
      {"dimension of 10000",
       [](TUGL3& d) {
         d.Positionen.Items(0)->POZ = POZ_set{"1", "1", 10000};
       },
       "Datensatz POZ: der Wert des Feldes Hoehe ist länger als 4 Zeichen."},
      {"street too long", [](TUGL3& d) { d.Adresse->Strasse = QString(31, u'x'); },
       "Datensatz ADR: der Wert des Feldes Strasse ist länger als 30 Zeichen."},
      {"header without customer", [](TUGL3& d) { d.Kopf.KundenNr.clear(); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TUGL3 d = OrderDocument();
    // A good file is put there first, so the check at the end of the loop proves that a refused
    // save leaves the earlier file untouched.
    ASSERT_TRUE(d.SaveToFile(Path("kept.ugl")));
    c.spoil(d);
    EXPECT_FALSE(d.SaveToFile(Path("kept.ugl")));
    // A null message stands for a case whose wording is not fixed; the next check still demands
    // some text.
    if (c.message) EXPECT_EQ(d.Error(), QString::fromUtf8(c.message));
    EXPECT_FALSE(d.Error().isEmpty());
    EXPECT_EQ(ReadBytes(Path("kept.ugl")), golden);
  }
}

TEST_F(UGLDocumentTest, InvoiceHasItsTextView) {
  TUGL3 doc;
  ASSERT_TRUE(doc.LoadFromFile(Golden("invoice.ugl")));
  EXPECT_TRUE(doc.IstRechnung);
  ASSERT_TRUE(doc.Rechnung);
  EXPECT_DOUBLE_EQ(doc.Rechnung->Brutto, 178.5);
  EXPECT_EQ(doc.Kopf.VorgangsNr, "V-99");
  EXPECT_EQ(doc.RechnungsFehler, "");
  const QStringList& t = doc.RechnungsText;
  ASSERT_GE(t.size(), 22);
  // The title is centred in 50 characters: 21 + 8 + 21.
  EXPECT_EQ(t[0], QString(21, u' ') + "Rechnung" + QString(21, u' '));
  EXPECT_EQ(t[2], "Rechnungsnummer :       R-778");
  EXPECT_EQ(t[3], "Rechnungsdatum :        14.12.2007");
  EXPECT_EQ(t[6], "Kundennummer :          4711");
  // QStringList::indexOf wants the pattern to match the whole entry, hence the .* at its end.
  // Later checks count from this row, so they hold even if the lines above it change in number.
  const int poa = static_cast<int>(t.indexOf(QRegularExpression("^1 .*")));
  ASSERT_GE(poa, 0);
  EXPECT_EQ(t[poa],
            "1         |       2,500|4000123                                 |       60,00EUR");
  EXPECT_EQ(t[poa + 3].mid(55), "Gesamt : |      150,00EUR");
  EXPECT_EQ(t[poa + 4], QString(80, u'-'));
  EXPECT_EQ(t[poa + 5].trimmed(), "End-Satz :");
  EXPECT_FALSE(t[poa + 6].contains(u'|'));
  // Twelve values with five blank lines between them, compared with the end of the text. The
  // amounts agree with each other: 19 percent of 150.00 is 28.50, together 178.50, and 2 percent
  // of that is 3.57. The second discount is listed even though it is 0 and has no date.
  const QStringList twelve = {
      "Brutto-Rechnungsbetrag :      178,50EUR",  "MwSt (in %) :                 19,00  %",
      "MwSt-Betrag :                 28,50 EUR",  "",
      "Netto-Warenwert :             150,00EUR",  "",
      "Skonto-Betrag 1 :             3,57EUR",    "Skonto in % :                 2,00  %",
      "Skonto-Datum :                24.12.2007", "",
      "Skonto-Betrag 2 :             0,00EUR",    "Skonto in % :                 0,00  %",
      "Skonto-Datum :                ",           "",
      "Netto-Fälligkeitsdatum :      13.01.2008", "",
      "Skontofähiger Betrag :        178,50EUR"};
  EXPECT_EQ(t.mid(t.size() - twelve.size()), twelve);

  // A faulty position ends the view with its message.
  QByteArray bytes = ReadBytes(Golden("invoice.ugl"));
  // The replacement has the same length, so every other field stays at its place and just this
  // number becomes unreadable.
  bytes.replace("00000006000", "0000000600X");
  WriteBytes(Path("B0071214.001"), bytes);
  TUGL3 viewOnly;
  QString error;
  // Latin-1 turns each byte into one character, which keeps record places and string positions
  // equal.
  QStringList lines = QString::fromLatin1(bytes).split("\r\n");
  const QStringList built = InvoiceText(lines, viewOnly, error);
  EXPECT_EQ(error, "Datensatz POA fehlerhaft.");
  // The lines built before the faulty position are kept. InvoiceText reports through its error
  // argument, whereas loading the same file throws.
  EXPECT_EQ(built.size(), 11);
  EXPECT_THROW(doc.LoadFromFile(Path("B0071214.001")), EConvertError);
}

TEST_F(UGLDocumentTest, OutBoxNamesCountPerDayAndNeverRepeat) {
  const QString ugl = Path("UGL1");
  const QString box = Path("UGL1/900100");
  QDir().mkpath(box);
  {
    // The block ends the saver before the counter is used: the next call continues from this 7, so
    // the values must have reached the file.
    Tsaver s(ugl + "/UGL_set.dat", QString(), false);
    s.PutValue("Datum", "14.12.2007", true);
    s.PutValue("Index", "7", true);
  }
  const QDate day(2007, 12, 14);
  QString error;
  // The name holds A, the last three digits of the year, month and day, then the next number: 7
  // becomes 008.
  EXPECT_EQ(NextFileName(ugl, box, day, error), "A0071214.008");
  // No file named .008 was written, yet the count moves on: a name counts as used once it is given
  // out.
  EXPECT_EQ(NextFileName(ugl, box, day, error), "A0071214.009");
  // A name already in the box (in whatever case) is passed over.
  WriteBytes(box + "/a0071214.010", "x");
  // The comparison ignores case, so a0071214.010 blocks number 10 and the stored index becomes 11.
  EXPECT_EQ(NextFileName(ugl, box, day, error), "A0071214.011");
  EXPECT_EQ(Tloader(ugl + "/UGL_set.dat", QString()).GetValue("Index"), "11");
  EXPECT_EQ(NextFileName(ugl, box, day.addDays(1), error), "A0071215.001");

  // After 999 the count goes on at the first free name; with all taken nothing is given.
  const QDate full(2008, 1, 2);
  // Every number of the day except 5 is taken, which leaves one possible result for the search
  // after 999.
  for (int n = 1; n <= 999; ++n)
    if (n != 5) WriteBytes(box + QStringLiteral("/A0080102.%1").arg(n, 3, 10, QChar('0')), "");
  {
    Tsaver s(ugl + "/UGL_set.dat", QString(), false);
    s.PutValue("Datum", "02.01.2008", true);
    s.PutValue("Index", "999", true);
  }
  EXPECT_EQ(NextFileName(ugl, box, full, error), "A0080102.005");
  WriteBytes(box + "/A0080102.005", "");
  const QByteArray before = ReadBytes(ugl + "/UGL_set.dat");
  EXPECT_EQ(NextFileName(ugl, box, full, error), "");
  EXPECT_TRUE(error.contains("999"));
  // A failed call must not touch the counter file, so date and index are still those of the last
  // name given.
  EXPECT_EQ(ReadBytes(ugl + "/UGL_set.dat"), before);
}

TEST_F(UGLDocumentTest, BoxScanListsTheExchangeFiles) {
  QDir().mkpath(Path("box"));
  WriteBytes(Path("box/A0071214.001"), ReadBytes(Golden("order.ugl")));
  WriteBytes(Path("box/B0071214.002"), ReadBytes(Golden("invoice.ugl")));
  // Each name misses the pattern of A or B, seven digits, a dot and three digits: B007121 has one
  // digit too few, B00712140 one too many, and C is no box letter. Their content starts like a
  // real file, so the name alone must rule them out.
  for (const char* other : {"notes.txt", "B007121.001", "B00712140.001", "C0071214.001"})
    WriteBytes(Path("box/") + other, "KOP");
  TUGL_IN_OUT boxes;
  TTransferHistory history;
  // The history is a set of callbacks. Naming just the out-box file makes Uebertragen true there
  // and false for the invoice.
  history.Contains = [](const QString&, const QString& name) { return name == "A0071214.001"; };
  ASSERT_TRUE(boxes.Scan(Path("box/"), history));
  ASSERT_EQ(boxes.OutBox.Count(), 1);
  ASSERT_EQ(boxes.InBox.Count(), 1);
  const FileData_set& out = *boxes.OutBox.Items(0);
  EXPECT_EQ(out.Art, "Bestellauftrag");
  EXPECT_EQ(out.AnfrageNr, "B-2007-0042");
  EXPECT_TRUE(out.Uebertragen);
  const FileData_set& in = *boxes.InBox.Items(0);
  EXPECT_EQ(in.Datum, QDate(2007, 12, 14));
  // The running number comes from the extension .002, while kind and VorgangsNr come from the
  // file's content.
  EXPECT_EQ(in.LaufNr, 2);
  EXPECT_EQ(in.Art, "Rechnung");
  EXPECT_EQ(in.VorgangsNr, "V-99");
  EXPECT_FALSE(in.Uebertragen);

  QStringList removed;
  history.Remove = [&](const QString&, const QString& name) { removed << name; };
  // Deleting removes the file from disk and also its entry in the history, which is why Remove is
  // set before this call.
  EXPECT_TRUE(boxes.InBox.DeleteFile(0, history));
  EXPECT_EQ(removed, QStringList{"B0071214.002"});
  EXPECT_FALSE(QFile::exists(Path("box/B0071214.002")));
  // A folder that does not exist gives false, which a caller can tell from an empty box.
  EXPECT_FALSE(boxes.Scan(Path("none/")));
}

}  // namespace
