// The vCard reader over the versions address books write, the writer read back by ours and by a
// second reader.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "outlook/core/ContactFields.h"
#include "outlook/core/VCard.h"

namespace {

using namespace outlook;

// The expected value is read from the first card only; the number of cards is checked separately.
struct ReadCase {
  const char* what;
  QByteArray bytes;
  int cards;
  const char* property;  // read through the exchange's names
  QString expected;
};

TEST(VCardReader, ReadsTheVersionsAddressBooksWrite) {
  // In the first case "=FC" is "ü" in ISO-8859-1 and the "=" at the line end joins "J" and
  // "=FCrgen" to "Jürgen", the second part of N. With bare types the fax number comes first, yet
  // the voice number must be found. Unfolding removes the line break and one blank or tab, so
  // "Haupt" and "str. 1" become "Hauptstr. 1". BEGIN, END and property names count in lower case
  // too.
  const ReadCase cases[] = {
      {"2.1 quoted-printable in ISO-8859-1, soft line break",
       "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:M=FCller;J="
       "\r\n"
       "=FCrgen\r\nEND:VCARD\r\n",
       1, "FirstName", QString::fromUtf8("Jürgen")},
      {"2.1 quoted-printable line break in a note",
       "BEGIN:VCARD\r\nVERSION:2.1\r\nNOTE;ENCODING=QUOTED-PRINTABLE:Zeile 1=0D=0AZeile 2\r\n"
       "END:VCARD\r\n",
       1, "Body", "Zeile 1\nZeile 2"},
      {"2.1 bare type parameters",
       "BEGIN:VCARD\nVERSION:2.1\nTEL;WORK;FAX:0711 2\nTEL;WORK;VOICE:0711 1\nEND:VCARD\n", 1,
       "BusinessTelephoneNumber", "0711 1"},
      {"3.0 folded line", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anna Ber\r\n tram\r\nEND:VCARD\r\n", 1,
       "FullName", "Anna Bertram"},
      {"3.0 folded with a tab, TYPE list",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nADR;TYPE=WORK,POSTAL:;;Haupt\r\n\tstr. 1;Ulm;;89073;DE\r\n"
       "END:VCARD\r\n",
       1, "BusinessAddressStreet", QString::fromUtf8("Hauptstr. 1")},
      {"4.0 escapes in a structured value",
       "BEGIN:VCARD\r\nVERSION:4.0\r\nORG:Bau\\; Holz\\, GmbH;Dach\\\\Wand\r\nEND:VCARD\r\n", 1,
       "CompanyName", "Bau; Holz, GmbH"},
      {"4.0 escaped line break", "BEGIN:VCARD\r\nVERSION:4.0\r\nNOTE:a\\nb\\Nc\r\nEND:VCARD\r\n", 1,
       "Body", "a\nb\nc"},
      {"4.0 UTF-8, group and quoted parameter",
       "BEGIN:VCARD\r\nVERSION:4.0\r\nitem1.ADR;TYPE=home;LABEL=\"Weg 2\\n12345 Köln\":;;Weg "
       "2;Köln;;12345;\r\n"
       "END:VCARD\r\n",
       1, "HomeAddressCity", QString::fromUtf8("Köln")},
      {"three cards, text between them",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:A\r\nEND:VCARD\r\nMüll\r\nBEGIN:VCARD\r\nFN:B\r\n"
       "END:VCARD\r\nbegin:vcard\r\nfn:C\r\nend:vcard\r\n",
       3, "FullName", "A"},
      {"a card without END ends with the file", "BEGIN:VCARD\nFN:Offen", 1, "FullName", "Offen"},
      {"lines without a name are passed over",
       "BEGIN:VCARD\r\n:leer\r\nFN:X\r\nkein doppelpunkt\r\nEND:VCARD\r\n", 1, "FullName", "X"},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<TVCard> cards = ReadVCards(c.bytes);
    ASSERT_EQ(int(cards.size()), c.cards);
    // Counting and reading must agree, also for a card without END and for text between cards.
    EXPECT_EQ(CountVCards(c.bytes), c.cards);
    EXPECT_EQ(ReadContactField(cards[0], c.property, {}), c.expected);
  }
}

TEST(VCardReader, CardWithoutUidHasNoUid) {
  const auto cards = ReadVCards("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:A\r\nEND:VCARD\r\n");
  ASSERT_EQ(cards.size(), 1u);
  // The reader makes up no UID, so a caller can tell that the card brought none.
  EXPECT_EQ(cards[0].Value("UID"), "");
  EXPECT_EQ(cards[0].Version, "3.0");
}

// Values chosen to strain the writer: a comma in the name, a semicolon in the company, and a note
// of 200 "ä", which are 400 bytes in UTF-8 and must be folded, followed by a line break.
TVCard SampleCard() {
  TVCard card;
  card.SetValue("UID", "5d2f0c1e-0000-4000-8000-000000000001");
  WriteContactField(card, "FullName", QString::fromUtf8("Jürgen Müller-Lüdenscheidt, Dipl.-Ing."));
  WriteContactField(card, "LastName", QString::fromUtf8("Müller-Lüdenscheidt"));
  WriteContactField(card, "FirstName", QString::fromUtf8("Jürgen"));
  WriteContactField(card, "CompanyName", "Bau; Holz, GmbH");
  // Street and city are written one after the other into the same address, so the second must not
  // wipe out the first.
  WriteContactField(card, "BusinessAddressStreet", QString::fromUtf8("Hauptstraße 1"));
  WriteContactField(card, "BusinessAddressCity", "Ulm");
  WriteContactField(card, "BusinessTelephoneNumber", "0731 1");
  WriteContactField(card, "MobileTelephoneNumber", "0170 2");
  WriteContactField(card, "Email1Address", "jm@example.org");
  WriteContactField(card, "Birthday", "05.03.1970");
  WriteContactField(card, "Categories", "Kunde; Dach");
  WriteContactField(card, "CustomerID", "10001");
  WriteContactField(card, "Body", QString(200, QChar(u'ä')) + "\nzweite Zeile");
  return card;
}

TEST(VCardProperty, AComponentIsSetAmongTheOthersAndMissingOnesAreAddedEmpty) {
  struct Case {
    const char* raw;
    int index;
    const char* text;
    int count;
    const char* expected;
  };
  // The index counts from 0 and the count is a minimum. An empty value set at index 2 of 7 becomes
  // ";;Hof 3;;;;", which has six separators. Index 3 with a count of 2 still extends "a" to
  // "a;;;d", and "a;b;c;d" keeps its four parts. An escaped semicolon is text: in "a\;b;c" part 0
  // is "a;b", so replacing it gives "x;c", and one in the new text is escaped on the way in.
  const Case cases[] = {
      {"", 2, "Hof 3", 7, ";;Hof 3;;;;"},
      {";;Hof 3;;;;", 5, "80331", 7, ";;Hof 3;;;80331;"},
      {";;Hof 3;;;80331;", 2, "Markt; 1", 7, ";;Markt\\; 1;;;80331;"},
      {"a\\;b;c", 0, "x", 2, "x;c"},
      {"a;b", 1, "", 2, "a;"},
      {"a", 3, "d", 2, "a;;;d"},
      {"a;b;c;d", 1, "x", 2, "a;x;c;d"},
  };
  for (const Case& c : cases) {
    TVCardProperty p;
    p.Raw = QString::fromUtf8(c.raw);
    p.SetComponent(c.index, QString::fromUtf8(c.text), c.count);
    EXPECT_EQ(p.Raw, QString::fromUtf8(c.expected)) << c.raw << " " << c.index;
  }
}

TEST(VCardWriter, WrittenCardsReadBackTheSame) {
  const QByteArray bytes = WriteVCards({SampleCard(), SampleCard()});
  // Splitting at the line feed leaves the carriage return on the line, so 76 stands for 75 bytes
  // of content plus that one character.
  for (const QByteArray& line : bytes.split('\n')) EXPECT_LE(line.size(), 76);
  EXPECT_TRUE(bytes.startsWith("BEGIN:VCARD\r\nVERSION:4.0\r\n"));
  const auto cards = ReadVCards(bytes);
  ASSERT_EQ(cards.size(), 2u);
  const TVCard original = SampleCard();
  // The second card is compared, so anything carried over from the first one would show up.
  for (const char* name :
       {"FullName", "LastName", "FirstName", "CompanyName", "BusinessAddressStreet",
        "BusinessAddressCity", "BusinessTelephoneNumber", "MobileTelephoneNumber", "Email1Address",
        "Birthday", "Categories", "CustomerID", "Body"})
    EXPECT_EQ(ReadContactField(cards[1], name, {}), ReadContactField(original, name, {})) << name;
  // Checked against a literal as well, because two reads that both came back empty would also be
  // equal.
  EXPECT_EQ(ReadContactField(cards[1], "Categories", {}), "Kunde; Dach");
}

TEST(VCardWriter, ASecondReaderReadsWhatWeWrite) {
  QTemporaryDir dir;
  const QString file = dir.filePath("karten.vcf");
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(WriteVCards({SampleCard(), SampleCard()}));
  // Closed before the script starts, so that buffered bytes are on disk when the other process
  // reads the file.
  f.close();
  // A raw string, so that "\n" inside split() reaches Python as an escape and not as a line break.
  // The script prints one line per value, in the order in which they are checked below.
  const char* script = R"(
import sys, vobject
cards = list(vobject.readComponents(open(sys.argv[1], encoding='utf-8').read()))
c = cards[0]
print(len(cards))
print(c.fn.value)
print(c.n.value.family + '|' + c.n.value.given)
print(c.org.value[0])
print(c.adr.value.street + '|' + c.adr.value.city)
print(c.note.value.split('\n')[1])
)";
  QProcess python;
  // Debian's interpreter, where python3-vobject lives.
  python.start("/usr/bin/python3", {"-c", script, file});
  ASSERT_TRUE(python.waitForFinished(30000));
  ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  const QStringList lines = QString::fromUtf8(python.readAllStandardOutput()).split('\n');
  // Stops the test before the indexes below could run past the end if the script printed too
  // little.
  ASSERT_GE(lines.size(), 6);
  EXPECT_EQ(lines[0], "2");
  EXPECT_EQ(lines[1], QString::fromUtf8("Jürgen Müller-Lüdenscheidt, Dipl.-Ing."));
  EXPECT_EQ(lines[2], QString::fromUtf8("Müller-Lüdenscheidt|Jürgen"));
  EXPECT_EQ(lines[3], "Bau; Holz, GmbH");
  EXPECT_EQ(lines[4], QString::fromUtf8("Hauptstraße 1|Ulm"));
  // The second line of the note comes through only if the long first line was folded and the line
  // break escaped in a way another reader understands.
  EXPECT_EQ(lines[5], "zweite Zeile");
}

}  // namespace
