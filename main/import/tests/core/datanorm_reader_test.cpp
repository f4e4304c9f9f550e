#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <ostream>
#include <vector>

#include "MessageService.h"
#include "import/core/datanorm/DatanormReader.h"

namespace dnorm {
namespace {

using Message = RecordingMessageService::Message;

// A V line in its fixed columns.
QByteArray Header(const QByteArray& version, const QByteArray& currency,
                  const QByteArray& info1 = "Grosshandel Muster") {
  QByteArray line = "V 281226";
  line += info1.leftJustified(40, ' ', true);
  line += QByteArray("Info zwei").leftJustified(40, ' ');
  line += QByteArray("Info drei").leftJustified(35, ' ');
  return line + version + currency;
}

// One step of a read: what ReadLine answered and what the caller then sees.
struct Step {
  bool end;
  QChar satzart;
  bool gelesen;
  TDatanormBuffers satz;
  bool operator==(const Step&) const = default;
};

void PrintTo(const Step& s, std::ostream* os) {
  *os << (s.end ? "end" : "record") << " " << char(s.satzart.unicode())
      << (s.gelesen ? " read" : "");
}

class DatanormReaderTest : public ::testing::Test {
 protected:
  QString Write(const QByteArray& bytes, const QString& name = QStringLiteral("test.dat")) {
    const QString path = dir_.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }
  QString WriteLines(const std::vector<QByteArray>& lines) {
    QByteArray bytes;
    for (const QByteArray& line : lines) bytes += line + "\r\n";
    return Write(bytes);
  }
  // Opens lines and reads the first record.
  TReadDatanormLine& Open(const std::vector<QByteArray>& lines) {
    EXPECT_TRUE(reader_.OpenFile(WriteLines(lines)));
    return reader_;
  }
  // Every step up to the end (at most limit), the caller taking each record.
  std::vector<Step> ReadAll(TReadDatanormLine& reader, QChar kind = QChar(), int limit = 1000) {
    std::vector<Step> steps;
    for (int i = 0; i < limit; ++i) {
      const bool end = reader.ReadLine(kind);
      steps.push_back({end, reader.Satzart, reader.SatzGelesen, reader.Satz});
      reader.SatzGelesen = false;
      if (end) break;
    }
    return steps;
  }
  std::vector<QString> Texts() const {
    std::vector<QString> texts;
    for (const Message& m : messages_.Messages()) texts.push_back(m.text);
    return texts;
  }

  QTemporaryDir dir_;
  RecordingMessageService messages_;
  TDatanormMessageHost host_{messages_};
  TReadDatanormLine reader_{host_};
};

TEST_F(DatanormReaderTest, EachKindFillsItsBufferInLineOrder) {
  struct Case {
    QByteArray line;
    std::function<void(const TDatanormBuffers&)> check;
  };
  const std::vector<Case> cases = {
      {"S;N;101;Kabel und Leitungen;1010;Mantelleitungen",
       [](const TDatanormBuffers& s) {
         EXPECT_EQ(s.S.VerarbKz, "N");
         EXPECT_EQ(s.S.Hauptwarengruppe, "101");
         EXPECT_EQ(s.S.HWGBezeichnung, "Kabel und Leitungen");
         EXPECT_EQ(s.S.Warengruppe, "1010");
         EXPECT_EQ(s.S.WGBezeichnung, "Mantelleitungen");
       }},
      {"R;A;3550;1;3550;Installationsmaterial",
       [](const TDatanormBuffers& s) {
         EXPECT_EQ(s.R.VerarbKz, "A");
         EXPECT_EQ(s.R.Rabattgruppe, "3550");
         EXPECT_EQ(s.R.RabattKz, "1");
         EXPECT_EQ(s.R.Rabatt, "3550");
         EXPECT_EQ(s.R.Bezeichnung, "Installationsmaterial");
       }},
      {"A;N;4711;00;NYM-J 3x1,5;Ring 100 m;1;2;m;12340;R12;101;LT000001",
       [](const TDatanormBuffers& s) {
         EXPECT_EQ(s.A.Satzart, "A");
         EXPECT_EQ(s.A.ArtikelNr, "4711");
         EXPECT_EQ(s.A.OrigArtikelNr, "4711");
         EXPECT_EQ(s.A.Feld4, "00");
         EXPECT_EQ(s.A.Kurztext1, "NYM-J 3x1,5");
         EXPECT_EQ(s.A.Kurztext2, "Ring 100 m");
         EXPECT_EQ(s.A.PreisKz, "1");
         EXPECT_EQ(s.A.PreisEinheit, "2");
         EXPECT_EQ(s.A.Mengeneinheit, "m");
         EXPECT_EQ(s.A.Preis, "12340");
         EXPECT_EQ(s.A.Rabattgruppe, "R12");
         EXPECT_EQ(s.A.Hauptwarengruppe, "101");
         EXPECT_EQ(s.A.LangtextNr, "LT000001");
       }},
      {"B;N;4711;NYM3X15;ALT-4711;KAT12;1;150;004320;4012345678901;;1010;;;;",
       [](const TDatanormBuffers& s) {
         EXPECT_EQ(s.B.ArtikelNr, "4711");
         EXPECT_EQ(s.B.Matchcode, "NYM3X15");
         EXPECT_EQ(s.B.AltArtikelNr, "ALT-4711");
         EXPECT_EQ(s.B.Feld6, "KAT12");
         EXPECT_EQ(s.B.MetallKz, "1");
         EXPECT_EQ(s.B.MetallBasis, "150");
         EXPECT_EQ(s.B.MetallGewicht, "004320");
         EXPECT_EQ(s.B.EAN, "4012345678901");
         EXPECT_EQ(s.B.Warengruppe, "1010");
       }},
      {"D;N;4711;00;F;;Erste Zeile;00;T;TX000001;Zweite Zeile",
       [](const TDatanormBuffers& s) {
         EXPECT_EQ(s.D.ArtikelNr, "4711");
         EXPECT_EQ(s.D.TextKz1, "F");
         EXPECT_EQ(s.D.TextNr1, "");
         EXPECT_EQ(s.D.Zeile1, "Erste Zeile");
         EXPECT_EQ(s.D.TextKz2, "T");
         EXPECT_EQ(s.D.TextNr2, "TX000001");
         EXPECT_EQ(s.D.Zeile2, "Zweite Zeile");
       }},
      {"T;N;TX000001;;1;;Gemeinsamer Text;;;zweite Zeile",
       [](const TDatanormBuffers& s) {
         EXPECT_EQ(s.T.TextNr, "TX000001");
         EXPECT_EQ(s.T.ZeilenNr, "1");
         EXPECT_EQ(s.T.Zeile1, "Gemeinsamer Text");
         EXPECT_EQ(s.T.Zeile2, "zweite Zeile");
         EXPECT_EQ(s.E, TDatanormText());  // T and E keep buffers of their own
       }},
      {"E;A;EX000002;;2;;Weiterer Text",
       [](const TDatanormBuffers& s) {
         EXPECT_EQ(s.E.VerarbKz, "A");
         EXPECT_EQ(s.E.TextNr, "EX000002");
         EXPECT_EQ(s.E.ZeilenNr, "2");
         EXPECT_EQ(s.E.Zeile1, "Weiterer Text");
         EXPECT_EQ(s.E.Zeile2, "");
         EXPECT_EQ(s.T.TextNr, "TX000001");
       }},
      {"J;N;SET1;;S;;;A;TEIL7;0000200",
       [](const TDatanormBuffers& s) {
         EXPECT_EQ(s.J.SetNr, "SET1");
         EXPECT_EQ(s.J.SetMerker, "S");
         EXPECT_EQ(s.J.AufrufMerker, "A");
         EXPECT_EQ(s.J.ArtikelNr, "TEIL7");
         EXPECT_EQ(s.J.Menge, "0000200");
       }},
      {"P;A;4711;1;12500;1;0300;2;0100;;;4712;2;800;;;;;;",
       [](const TDatanormBuffers& s) {
         EXPECT_EQ(s.P.Artikel[0].ArtikelNr, "4711");
         EXPECT_EQ(s.P.Artikel[0].Preis, "12500");
         EXPECT_EQ(s.P.Artikel[0].RabattKz1, "1");
         EXPECT_EQ(s.P.Artikel[0].Rabatt1, "0300");
         EXPECT_EQ(s.P.Artikel[0].RabattKz2, "2");
         EXPECT_EQ(s.P.Artikel[0].Rabatt2, "0100");
         EXPECT_EQ(s.P.Artikel[1].ArtikelNr, "4712");
         EXPECT_EQ(s.P.Artikel[1].PreisKz, "2");
         EXPECT_EQ(s.P.Artikel[1].Preis, "800");
         EXPECT_EQ(s.P.Artikel[2], TDatanormPreis());
       }},
  };
  std::vector<QByteArray> lines;
  for (const Case& c : cases) lines.push_back(c.line);
  TReadDatanormLine& reader = Open(lines);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line.toStdString());
    ASSERT_FALSE(reader.ReadLine());
    EXPECT_EQ(reader.Satzart, QLatin1Char(c.line[0]));
    EXPECT_TRUE(reader.SatzGelesen);
    c.check(reader.Satz);
    reader.SatzGelesen = false;
  }
  EXPECT_TRUE(reader.ReadLine());
  EXPECT_TRUE(messages_.Messages().empty());
}

TEST_F(DatanormReaderTest, WorkingTimeOnlyBehindArbeit1) {
  struct Case {
    QByteArray line;
    QString kennung, artikel, einheit, zeit;
  };
  const std::vector<Case> cases = {
      {"C;N;ARBEIT-1;4711;;1;000150", "ARBEIT-1", "4711", "1", "000150"},
      {"C;N;ARBEIT-1-MONTAGE;4712;x;2;30", "ARBEIT-1-MONTAG", "4712", "2", "30"},
      {"C;N;ARBEIT-2;4713;;1;5", "ARBEIT-2", "", "", ""},
      {"C;N;arbeit-1;4714;;1;5", "arbeit-1", "", "", ""},
      {"C;N;ARBEIT;4715;;1;5", "ARBEIT", "", "", ""},
  };
  std::vector<QByteArray> lines;
  for (const Case& c : cases) lines.push_back(c.line);
  TReadDatanormLine& reader = Open(lines);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line.toStdString());
    ASSERT_FALSE(reader.ReadLine());
    EXPECT_EQ(reader.Satz.C.Leistungskennung, c.kennung);
    EXPECT_EQ(reader.Satz.C.ArtikelNr, c.artikel);
    EXPECT_EQ(reader.Satz.C.Zeiteinheit, c.einheit);
    EXPECT_EQ(reader.Satz.C.Zeit, c.zeit);
  }
}

TEST_F(DatanormReaderTest, ZLayoutsCutTheirFieldsAndOthersLeaveThemEmpty) {
  // Each field behind ZArt is long; the layout's widths decide what is kept.
  const QByteArray filler = "123456789012345678901234567890123456789012345";
  QByteArray tail;
  for (int i = 6; i <= 14; ++i) tail += ";" + filler;
  struct Case {
    QByteArray zart;
    std::array<int, 9> widths;  // Z6 .. Z14
  };
  const std::vector<Case> cases = {
      {"1", {2, 28, 1, 8, 8, 8, 0, 0, 0}},
      {"2", {2, 28, 1, 8, 8, 8, 0, 0, 0}},
      {"3", {2, 1, 8, 8, 8, 6, 0, 0, 0}},
      {"4", {2, 6, 6, 6, 6, 0, 0, 0, 0}},
      {"5", {40, 1, 6, 0, 0, 0, 0, 0, 0}},
      {"6", {2, 1, 1, 6, 6, 6, 6, 6, 6}},
      {"7", {}},
      {"0", {}},
      {"X", {}},
  };
  std::vector<QByteArray> lines;
  for (const Case& c : cases) lines.push_back("Z;N;4711;;" + c.zart + tail);
  TReadDatanormLine& reader = Open(lines);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zart.toStdString());
    ASSERT_FALSE(reader.ReadLine());
    const TDatanormZ& z = reader.Satz.Z;
    EXPECT_EQ(z.ArtikelNr, "4711");
    EXPECT_EQ(z.ZArt, QString::fromLatin1(c.zart));
    const std::array<QString, 9> got = {z.Z6, z.Z7, z.Z8, z.Z9, z.Z10, z.Z11, z.Z12, z.Z13, z.Z14};
    for (int i = 0; i < 9; ++i)
      EXPECT_EQ(got[i], QString::fromLatin1(filler.left(c.widths[i]))) << "Z" << i + 6;
  }
}

TEST_F(DatanormReaderTest, LongFieldsAreCutAndMissingOnesEmpty) {
  // 254 blanks and "ABCDEF": the cut to 255 comes before the trim.
  const QByteArray late = QByteArray(254, ' ') + "ABCDEF";
  TReadDatanormLine& reader =
      Open({"A;N; \t4711  ;;" + late + ";" + QByteArray(60, 'k') + ";1", "A;N;4712",
            "R;N;RG1;1;0100;Bezeichnung;mehr;noch mehr", "A;N;1234567890123456789"});
  ASSERT_FALSE(reader.ReadLine());
  EXPECT_EQ(reader.Satz.A.ArtikelNr, "4711");
  EXPECT_EQ(reader.Satz.A.Kurztext1, "A");
  EXPECT_EQ(reader.Satz.A.Kurztext2, QString(40, u'k'));
  EXPECT_EQ(reader.Satz.A.PreisKz, "1");

  ASSERT_FALSE(reader.ReadLine());
  TDatanormA missing;
  missing.Satzart = "A";
  missing.VerarbKz = "N";
  missing.ArtikelNr = missing.OrigArtikelNr = "4712";
  EXPECT_EQ(reader.Satz.A, missing);  // the first record's fields are gone

  ASSERT_FALSE(reader.ReadLine());
  EXPECT_EQ(reader.Satz.R.Bezeichnung, "Bezeichnung");

  ASSERT_FALSE(reader.ReadLine());
  EXPECT_EQ(reader.Satz.A.ArtikelNr, "123456789012345");
  EXPECT_TRUE(reader.ReadLine());
}

TEST_F(DatanormReaderTest, SupplierMarkerGoesInFrontAndKeepsTheOriginal) {
  reader_.PraefixAktiv = true;
  reader_.Praefix = "X";
  const QByteArray n14 = "12345678901234";
  const QByteArray n15 = "123456789012345";
  TReadDatanormLine& reader = Open({
      "A;N;" + n14 + ";;Vierzehn",
      "A;N;" + n15 + ";;Fuenfzehn",  // not taken, and its B and D with it
      "B;N;" + n15 + ";MATCH",
      "D;N;" + n15 + ";;F;;Zeile",
      "B;N;" + n14 + ";MATCH14",
      "P;A;" + n15 + ";1;100;;;;;;;4711;1;200;;;;;;;;;",
      "J;N;SET1;;;;;;" + n15 + ";1",
      "C;N;ARBEIT-1;X4711;;1;10",
  });
  ASSERT_FALSE(reader.ReadLine());
  EXPECT_EQ(reader.Satz.A.ArtikelNr, "X" + QString::fromLatin1(n14));
  EXPECT_EQ(reader.Satz.A.ArtikelNr.size(), 15);
  EXPECT_EQ(reader.Satz.A.OrigArtikelNr, QString::fromLatin1(n14));

  // The 15-character article is passed over; the B of the first one comes next.
  ASSERT_FALSE(reader.ReadLine());
  EXPECT_EQ(reader.Satzart, u'B');
  EXPECT_EQ(reader.Satz.B.Matchcode, "MATCH14");
  EXPECT_EQ(reader.Satz.A.Kurztext1, "Vierzehn");
  EXPECT_EQ(reader.Satz.D, TDatanormD());

  // A P record loses only the article without room.
  ASSERT_FALSE(reader.ReadLine());
  EXPECT_EQ(reader.Satz.P.Artikel[0], TDatanormPreis());
  EXPECT_EQ(reader.Satz.P.Artikel[1].ArtikelNr, "X4711");
  EXPECT_EQ(reader.Satz.P.Artikel[1].OrigArtikelNr, "4711");
  EXPECT_EQ(reader.Satz.P.Artikel[1].Preis, "200");
  EXPECT_EQ(reader.Satz.P.Artikel[2].ArtikelNr, "");  // unused stays empty

  // The set with a component without room is passed over too; a marker in the number itself
  // is not taken for the marker.
  ASSERT_FALSE(reader.ReadLine());
  EXPECT_EQ(reader.Satzart, u'C');
  EXPECT_EQ(reader.Satz.J, TDatanormJ());
  EXPECT_EQ(reader.Satz.C.ArtikelNr, "XX4711");
  EXPECT_EQ(reader.Satz.C.OrigArtikelNr, "X4711");
  EXPECT_TRUE(reader.ReadLine());

  EXPECT_EQ(host_.Notices,
            QStringList{TReadDatanormLine::kPraefixZuLang + QString::fromLatin1(n15)});
}

TEST_F(DatanormReaderTest, WithoutMarkerNumbersStayAsTheyAre) {
  for (const auto& [aktiv, praefix] : {std::pair{false, "X"}, std::pair{true, ""}}) {
    reader_.PraefixAktiv = aktiv;
    reader_.Praefix = QString::fromLatin1(praefix);
    TReadDatanormLine& reader = Open({"A;N;123456789012345;;Fuenfzehn", "A;N;4711"});
    ASSERT_FALSE(reader.ReadLine());
    EXPECT_EQ(reader.Satz.A.ArtikelNr, "123456789012345");
    ASSERT_FALSE(reader.ReadLine());
    EXPECT_EQ(reader.Satz.A.ArtikelNr, "4711");
    reader.CloseFile();
  }
  EXPECT_TRUE(host_.Notices.isEmpty());
}

TEST_F(DatanormReaderTest, AmountsOfAnOldCurrencyBecomeEuro) {
  reader_.EuroKonv = true;
  reader_.EuroKurs = 1.95583;
  messages_.QueueAnswer(MessageAnswer::Yes);  // header
  messages_.QueueAnswer(MessageAnswer::Yes);  // currency
  TReadDatanormLine& reader = Open({
      Header("04", "DEM"),
      "A;N;1;;;;1;0;Stk;1000",
      "A;N;2;;;;1;0;Stk;",
      "A;N;3;;;;1;0;Stk;00002934;R1",
      "B;N;3;;;;1;150",
      "Z;N;3;;1;;;;978;00000000;1",
      "A;N;4;;;;1;0;Stk;9999999999",
      Header("04", "EUR"),
      "A;N;5;;;;1;0;Stk;1000",
  });
  EXPECT_FALSE(reader.ReadLine());
  EXPECT_TRUE(reader.EuroUmrechnung);
  const std::vector<QString> preise = {"511", "0", "1500"};
  for (const QString& preis : preise) {
    ASSERT_FALSE(reader.ReadLine());
    EXPECT_EQ(reader.Satz.A.Preis, preis);
  }
  EXPECT_EQ(reader.Satz.A.Rabattgruppe, "R1");
  ASSERT_FALSE(reader.ReadLine());
  EXPECT_EQ(reader.Satz.B.MetallBasis, "77");
  ASSERT_FALSE(reader.ReadLine());
  EXPECT_EQ(reader.Satz.Z.Z9, "500");
  EXPECT_EQ(reader.Satz.Z.Z10, "0");
  EXPECT_EQ(reader.Satz.Z.Z11, "1");  // 0.51 rounds to 1
  ASSERT_FALSE(reader.ReadLine());
  EXPECT_EQ(reader.Satz.A.Preis, "51129188");  // converted, then cut to 8
  // A later header in euro ends the conversion (the header question once more: Yes).
  EXPECT_FALSE(reader.ReadLine());
  EXPECT_FALSE(reader.EuroUmrechnung);
  ASSERT_FALSE(reader.ReadLine());
  EXPECT_EQ(reader.Satz.A.Preis, "1000");
}

TEST_F(DatanormReaderTest, KindFilterParsesOnlyThatKindAndTheHeader) {
  reader_.OhneKopfFrage = true;
  TReadDatanormLine& reader =
      Open({"S;N;101;Kabel", Header("04", "EUR"), "R;N;RG1;1;0100;Gruppe", "A;N;4711;;Kabel"});
  const std::vector<Step> steps = ReadAll(reader, u'R');
  ASSERT_EQ(steps.size(), 5u);
  EXPECT_EQ(steps[0].satzart, u'S');
  EXPECT_FALSE(steps[0].gelesen);
  EXPECT_EQ(steps[0].satz, TDatanormBuffers());
  EXPECT_EQ(steps[1].satzart, u'V');
  EXPECT_FALSE(steps[1].end);
  EXPECT_EQ(steps[2].satzart, u'R');
  EXPECT_TRUE(steps[2].gelesen);
  EXPECT_EQ(steps[2].satz.R.Rabattgruppe, "RG1");
  EXPECT_EQ(steps[3].satzart, u'A');
  EXPECT_FALSE(steps[3].gelesen);
  EXPECT_EQ(steps[3].satz.A, TDatanormA());
  EXPECT_TRUE(steps[4].end);
  // The filter leaves SatzGelesen as the caller left it.
  reader.CloseFile();
  Open({"A;N;4711"});
  reader.SatzGelesen = true;
  EXPECT_FALSE(reader.ReadLine(u'R'));
  EXPECT_TRUE(reader.SatzGelesen);
}

TEST_F(DatanormReaderTest, UnknownKindIsReadWithoutBuffer) {
  TReadDatanormLine& reader = Open({"A;N;4711;;Kabel", "G;N;irgendwas;mehr", "", "B;N;4711"});
  ASSERT_FALSE(reader.ReadLine());
  const TDatanormBuffers afterA = reader.Satz;
  reader.SatzGelesen = false;
  ASSERT_FALSE(reader.ReadLine());
  EXPECT_EQ(reader.Satzart, u'G');
  EXPECT_TRUE(reader.SatzGelesen);
  EXPECT_EQ(reader.Satz, afterA);
  // The empty line is passed over: the next record is the B, not the G again.
  reader.SatzGelesen = false;
  ASSERT_FALSE(reader.ReadLine());
  EXPECT_EQ(reader.Satzart, u'B');
  EXPECT_TRUE(reader.ReadLine());
}

TEST_F(DatanormReaderTest, HeaderQuestions) {
  const QByteArray valdrun = "Valdrun GmbH VALDRUN Warenwirtschaft";
  struct Case {
    const char* name;
    std::vector<QByteArray> lines;
    bool ohneKopfFrage, euroKonv;
    std::vector<MessageAnswer> answers;
    bool stop;
    std::vector<QString> asked;  // texts of questions and messages, in order; "K" the header's
    bool valdrun = false, euro = false;
  };
  const QString k = QStringLiteral("K");
  const QString waehrung = QStringLiteral(
      "Die Datanormdaten sind im Format \"DEM\" gespeichert!\rDie Preise werden in "
      "EURO umgerechnet und kaufmännisch gerundet!\r\rDaten konvertiert übernehmen?");
  const QString v4 = TReadDatanormLine::kNichtDatanorm4;
  const QString vq = TReadDatanormLine::kValdrunFrage;
  const std::vector<Case> cases = {
      {"no V", {"A;N;4711"}, false, true, {}, false, {}},
      {"eur", {Header("04", "eur")}, false, true, {MessageAnswer::Yes}, false, {k}},
      {"eur answered No", {Header("04", "EUR")}, false, false, {MessageAnswer::No}, true, {k}},
      {"OhneKopfFrage", {Header("04", "EUR")}, true, true, {}, false, {}},
      {"Valdrun",
       {Header("04", "EUR", valdrun)},
       false,
       false,
       {MessageAnswer::Yes, MessageAnswer::Yes},
       false,
       {k, vq},
       true},
      {"Valdrun without header question",
       {Header("04", "EUR", valdrun)},
       true,
       false,
       {MessageAnswer::Yes},
       false,
       {vq},
       true},
      {"Valdrun answered No",
       {Header("04", "EUR", valdrun)},
       true,
       false,
       {MessageAnswer::No},
       true,
       {vq}},
      {"header No asks no Valdrun",
       {Header("04", "EUR", valdrun)},
       false,
       false,
       {MessageAnswer::No},
       true,
       {k}},
      {"Valdrun case", {Header("04", "EUR", "Valdrun GmbH")}, true, false, {}, false, {}},
      {"version 03", {Header("03", "EUR")}, false, true, {MessageAnswer::Yes}, true, {k, v4}},
      {"short line", {"V 281226 kurz"}, true, true, {}, true, {v4}},
      {"DEM converted",
       {Header("04", "DEM")},
       true,
       true,
       {MessageAnswer::Yes},
       false,
       {waehrung},
       false,
       true},
      {"DEM refused", {Header("04", "DEM")}, true, true, {MessageAnswer::No}, true, {waehrung}},
      {"DEM, firm without conversion", {Header("04", "DEM")}, true, false, {}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages_.Clear();
    TReadDatanormLine reader(host_);
    reader.OhneKopfFrage = c.ohneKopfFrage;
    reader.EuroKonv = c.euroKonv;
    reader.EuroKurs = 1.95583;
    for (MessageAnswer a : c.answers) messages_.QueueAnswer(a);
    ASSERT_TRUE(reader.OpenFile(WriteLines(c.lines)));
    EXPECT_EQ(reader.ReadLine(), c.stop);
    EXPECT_FALSE(reader.SatzGelesen && reader.Satzart == u'V');
    std::vector<QString> asked = Texts();
    for (QString& text : asked)
      if (text.startsWith(QLatin1String("Diskettenkennung"))) text = k;
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(reader.ValdrunFrage, c.valdrun);
    EXPECT_EQ(reader.EuroUmrechnung, c.euro);
  }
}

TEST_F(DatanormReaderTest, HeaderQuestionShowsTheColumns) {
  reader_.Kopffrage = TReadDatanormLine::kKopffrageUebernehmen;
  TReadDatanormLine& reader = Open({Header("04", "EUR")});
  EXPECT_FALSE(reader.ReadLine());
  ASSERT_EQ(messages_.Messages().size(), 1u);
  const Message& m = messages_.Messages()[0];
  EXPECT_TRUE(m.question);
  EXPECT_EQ(m.kind, MessageKind::Question);
  EXPECT_EQ(m.text, QStringLiteral("Diskettenkennung >>>       Datum :281226\r") +
                        QStringLiteral("Grosshandel Muster").leftJustified(40) + u'\r' +
                        QStringLiteral("Info zwei").leftJustified(40) + u'\r' +
                        QStringLiteral("Info drei").leftJustified(35) +
                        QStringLiteral("\rDATANORM Version: 04 Währung: EUR\r\rDATEN ÜBERNEHMEN?"));
  EXPECT_EQ(reader.Satzart, u'V');
  EXPECT_FALSE(reader.SatzGelesen);
}

TEST_F(DatanormReaderTest, BothModesHandTheSameRecords) {
  // CR LF, LF and CR lines, an empty line, a code page 850 letter, and a last line without end.
  const QByteArray bytes = Header("04", "EUR") + "\r\nA;N;4711;;Kabel;;1;0;m;1000\r\n" +
                           "B;N;4711;MATCH\n\r\nD;N;4711;;F;;Gr\x81n\rC;N;ARBEIT-1;4711;;1;9\r\n" +
                           "G;x\r\n\r\nZ;N;4711;;4;CU;1;150\r\nT;N;TX1;;1;;Ende";
  const QString path = Write(bytes);
  reader_.OemZeichensatz = true;
  reader_.PraefixAktiv = true;
  reader_.Praefix = "K";
  ASSERT_TRUE(reader_.OpenFile(path));
  EXPECT_TRUE(reader_.DateiOffen);
  const std::vector<Step> fromFile = ReadAll(reader_);
  reader_.CloseFile();

  TReadDatanormLine memory(host_);
  memory.OemZeichensatz = true;
  memory.PraefixAktiv = true;
  memory.Praefix = "K";
  memory.AusSpeicher = true;
  ASSERT_TRUE(memory.OpenFile(path));
  EXPECT_FALSE(memory.DateiOffen);
  EXPECT_EQ(memory.Zeiger, 0);
  EXPECT_EQ(memory.Letzte, 9);
  const std::vector<Step> fromMemory = ReadAll(memory);

  EXPECT_EQ(fromFile, fromMemory);
  QString kinds;
  for (const Step& s : fromMemory)
    if (!s.end) kinds += s.satzart;
  EXPECT_EQ(kinds, "VABDCGZT");
  EXPECT_EQ(fromMemory.back().satz.D.Zeile1, u"Grün");
  EXPECT_EQ(fromMemory.back().satz.T.Zeile1, "Ende");
  EXPECT_EQ(fromMemory.back().satz.Z.ArtikelNr, "K4711");
}

TEST_F(DatanormReaderTest, LinesSplitAcrossBlocks) {
  // Lines longer than a read block, and a CR LF that falls across two blocks.
  QByteArray bytes = "A;N;1;;" + QByteArray(70000, 'a') + "\r\n";
  bytes += QByteArray(65536 * 2 - bytes.size() - 1, 'x') + "\r\nA;N;2";
  const QString path = Write(bytes);
  ASSERT_TRUE(reader_.OpenFile(path));
  const std::vector<Step> fromFile = ReadAll(reader_);
  TReadDatanormLine memory(host_);
  memory.AusSpeicher = true;
  ASSERT_TRUE(memory.OpenFile(path));
  EXPECT_EQ(ReadAll(memory), fromFile);
  ASSERT_EQ(fromFile.size(), 4u);
  EXPECT_EQ(fromFile[0].satz.A.Kurztext1, QString(40, u'a'));
  EXPECT_EQ(fromFile[1].satzart, u'x');
  EXPECT_EQ(fromFile[2].satz.A.ArtikelNr, "2");
}

TEST_F(DatanormReaderTest, InMemoryCopyFailures) {
  reader_.AusSpeicher = true;
  // A file that cannot be opened stops the start after its message.
  EXPECT_FALSE(reader_.OpenFile(dir_.filePath(QStringLiteral("fehlt.dat"))));
  EXPECT_EQ(Texts(), std::vector<QString>{TReadDatanormLine::kNichtZuOeffnen});
  EXPECT_TRUE(reader_.ReadLine());

  // An empty file ends at the first ReadLine.
  messages_.Clear();
  ASSERT_TRUE(reader_.OpenFile(Write("")));
  EXPECT_TRUE(reader_.AusSpeicher);
  EXPECT_TRUE(reader_.ReadLine());
  EXPECT_TRUE(messages_.Messages().empty());

  // Short of memory: the message, then the file line by line.
  int64_t asked = -1;
  reader_.FreeMemoryCheck = [&](int64_t bytes) {
    asked = bytes;
    return false;
  };
  ASSERT_TRUE(reader_.OpenFile(WriteLines({"A;N;4711", "A;N;4712"})));
  EXPECT_EQ(asked, 20);
  EXPECT_EQ(Texts(), std::vector<QString>{TReadDatanormLine::kSpeicherReichtNicht});
  EXPECT_FALSE(reader_.AusSpeicher);
  EXPECT_TRUE(reader_.DateiOffen);
  EXPECT_TRUE(reader_.Lines().empty());
  EXPECT_EQ(ReadAll(reader_).size(), 3u);
}

TEST_F(DatanormReaderTest, FileThatCannotBeOpenedLineByLine) {
  EXPECT_FALSE(reader_.OpenFile(dir_.filePath(QStringLiteral("fehlt.dat"))));
  EXPECT_EQ(Texts(), std::vector<QString>{TReadDatanormLine::kNichtZuOeffnen});
  EXPECT_FALSE(reader_.DateiOffen);
  EXPECT_TRUE(reader_.ReadLine());
}

TEST_F(DatanormReaderTest, AnsiLinesAreTakenAsTheyAre) {
  TReadDatanormLine& reader = Open({"A;N;4711;;Gr\xfcn \x84Kabel\x93"});
  ASSERT_FALSE(reader.ReadLine());
  EXPECT_EQ(reader.Satz.A.Kurztext1, u"Grün „Kabel“");
}

}  // namespace
}  // namespace dnorm
