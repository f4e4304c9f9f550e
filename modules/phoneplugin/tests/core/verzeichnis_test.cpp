// The directory record read into an entry, the numbers placed by their kind, adjacent entries of
// one person merged, the hand-over text and the info file.
#include <gtest/gtest.h>

#include "../DirectoryRecord.h"
#include "phoneplugin/core/Verzeichnis.h"

using namespace phoneplugin;
using namespace phoneplugin_test;

namespace {

// The text goes in as Windows-1252 bytes, \xFC for ü and \xDF for ß, and is expected back as
// Unicode strings, so this also checks the decoding.
TEST(VerzeichnisTest, ReadsTheFieldsOfTheRecord) {
  TSatz s;
  Put(s, kAnrede, "Frau");
  Put(s, kFirma, "M\xFCller GmbH");
  Put(s, kName, "M\xFCller");
  Put(s, kVorname, "Eva");
  Put(s, kZusatz, "Zweigstelle");
  Put(s, kPlz, "12345");
  Put(s, kOrt, "Stadt");
  // The literal is split because a hex escape takes in every hex digit that follows: written in
  // one piece, the e would become part of the escape after \xDF.
  Put(s, kStrasse,
      "Hauptstra\xDF"
      "e");
  Put(s, kHausNr, "7a");
  Put(s, kUrl, "www.mueller.de");
  Put(s, kEMail, "eva@mueller.de");
  Put(s, kVorwahl, "030");
  Put(s, kNummer, "1234567");
  const TDaten d = ReadDirectoryRecord(s.Data());
  EXPECT_EQ(d.Anrede, "Frau");
  EXPECT_EQ(d.Firma, QStringLiteral("Müller GmbH"));
  EXPECT_EQ(d.Name, QStringLiteral("Müller"));
  // Street and house number arrive in two fields and leave as one text, joined by a blank.
  EXPECT_EQ(d.Strasse, QStringLiteral("Hauptstraße 7a"));
  EXPECT_EQ(d.Suchbegriff, QStringLiteral("Müller, Eva"));
  EXPECT_EQ(d.Telefon, "030 1234567");
  EXPECT_EQ(d.ID, "-1");
  EXPECT_FALSE(d.Erledigt || d.Gekuerzt);

  // Texts that fill their field end there, whatever follows.
  TSatz full;
  // Ten characters without room for a terminator: the reader has to stop at the field's width and
  // not run into the next field.
  Put(full, kAnrede, "Herr Dr.Xy");
  Put(full, kFirma, "");
  Put(full, kPlz, "1234567890");
  Put(full, kOrt, QByteArray(70, 'O'));
  Put(full, kVorname, QByteArray(30, 'V'));
  Put(full, kName, "");
  const TDaten f = ReadDirectoryRecord(full.Data());
  EXPECT_EQ(f.Anrede, "Herr Dr.Xy");
  EXPECT_EQ(f.PLZ, "1234567890");
  EXPECT_EQ(f.Ort, QString(70, 'O'));
  EXPECT_EQ(f.Vorname, QString(30, 'V'));
  EXPECT_EQ(f.Name, "");
  // The search term is built as name, comma, blank, first name, and the separator stays even when
  // the name is empty.
  EXPECT_EQ(f.Suchbegriff, QStringLiteral(", ") + QString(30, 'V'));
}

// Each row gives a kind and an area code for the same number 1234567 and names the one or two
// fields that receive it. Upper and lower case make no difference, and an empty area code leaves
// no leading blank. A kind of just "Fax" counts as a telephone number, while "telefax" and
// "Tel/Fax" reach the fax field.
TEST(VerzeichnisTest, PlacesNumbersByKindAndAreaCode) {
  struct Case {
    const char* art;
    const char* vorwahl;
    const char* telefon;
    const char* telefax;
    const char* handy;
  } const cases[] = {
      {"", "030", "030 1234567", "", ""},
      {"Telefon", "", "1234567", "", ""},
      {"MOBIL", "0170", "", "", "0170 1234567"},
      {"Mobil", "", "", "", "1234567"},
      {"Tel/Fax", "030", "030 1234567", "030 1234567", ""},
      {"telefax", "030", "", "030 1234567", ""},
      {"D1FU", "", "", "", "1234567"},
      {"d2-nr", "", "", "", "1234567"},
      {"E-Plus", "", "", "", "1234567"},
      {"Fax", "", "1234567", "", ""},
  };
  for (const Case& c : cases) {
    TSatz s;
    Put(s, kArt, c.art);
    Put(s, kVorwahl, c.vorwahl);
    Put(s, kNummer, "1234567");
    const TDaten d = ReadDirectoryRecord(s.Data());
    EXPECT_EQ(d.Telefon, c.telefon) << c.art;
    EXPECT_EQ(d.Telefax, c.telefax) << c.art;
    EXPECT_EQ(d.Handy, c.handy) << c.art;
  }
}

TEST(VerzeichnisTest, MergesAdjacentEntriesOfOnePerson) {
  TDaten tel;
  tel.Name = "Klein";
  tel.Vorname = "Eva";
  tel.Telefon = "111";
  // The copies keep the person's name, so the entries differ only in which number field is filled.
  TDaten fax = tel;
  fax.Telefon.clear();
  fax.Telefax = "222";
  TDaten mobil = tel;
  mobil.Telefon.clear();
  mobil.Handy = "333";
  TDaten tel2 = tel;
  tel2.Telefon = "444";
  TDaten other = tel;
  other.Name = "Gross";

  std::vector<TDaten> list{tel, fax, mobil};
  CombineEntries(list);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].Telefon, "111");
  EXPECT_EQ(list[0].Telefax, "222");
  EXPECT_EQ(list[0].Handy, "333");

  // Both entries fill the telephone field with different numbers, so merging would lose 111 or
  // 444; they stay apart.
  list = {tel, tel2};
  CombineEntries(list);
  EXPECT_EQ(list.size(), 2u);

  // The fax entry belongs to the first person but stands behind another one. Only neighbours are
  // merged, so all three remain.
  list = {tel, other, fax};
  CombineEntries(list);
  EXPECT_EQ(list.size(), 3u);
}

TEST(VerzeichnisTest, HandOverTextAndInfoFile) {
  TDaten d;
  d.Name = "Klein";
  d.PLZ = "12345";
  d.Ort = "Stadt";
  d.Strasse = "Hauptstraße 7";
  // Each key is written even when its value is empty, lines end in CR LF, and postal code and town
  // share the Ort line. The bytes are Windows-1252 again.
  EXPECT_EQ(HandOverText(d),
            "Anrede=\r\nName=Klein\r\nFirma=\r\nZusatz=\r\nStra\xDF"
            "e=Hauptstra\xDF"
            "e 7\r\n"
            "Ort=12345 Stadt\r\nTelefon=\r\nFax=\r\nHandy=\r\nEMail=\r\nURL=\r\n");

  // The second line carries the time as day.month.year and the third the socket name; both are
  // required, as the rejected texts below show.
  const auto info =
      ParseInfoFile("Werkora\xAE Divuzuvu 9.1\r\n29.12.2026 07:00:01\r\nwerkora-klicktel-1\r\n");
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->Zeit, QDateTime(QDate(2026, 12, 29), QTime(7, 0, 1)));
  EXPECT_EQ(info->Socket, "werkora-klicktel-1");
  EXPECT_FALSE(ParseInfoFile("x\r\nkein Datum\r\nname\r\n").has_value());
  EXPECT_FALSE(ParseInfoFile("x\r\n29.12.2026 07:00:01").has_value());
  EXPECT_FALSE(ParseInfoFile("").has_value());
}

}  // namespace
