// The mapping file against a file written by hand from its layout, its reading rules and the
// check of an entry.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "MessageService.h"
#include "outlook/core/MappingFile.h"
#include "outlook/core/uOutlook.h"

namespace {

using namespace outlook;

// A file that cannot be opened reads as empty, so a missing reference file shows up as a
// difference from the bytes written.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The comment holds "<", ">" and "&", which XML must escape, and "€", so the round trip checks
// escaping and encoding together.
TMappingList Sample() {
  TMappingList list;
  list.Comment = QString::fromUtf8("Kunden <Export> & Co. für 5 €");
  list.Direction = mdExport;
  list.Items = {{"DEB", "Bezeichn", "AngezeigterName"},
                {"DEB", "Strasse", QString::fromUtf8("Straßegeschäftlich")}};
  return list;
}

TEST(MappingFile, IsWrittenByteForByteInItsLayout) {
  QTemporaryDir dir;
  const QString file = dir.filePath("export6x.xml");
  TMappingList list = Sample();
  // The time is passed in, so the stamp in the file is fixed. Saving also writes it back into
  // list.Lastchange, which is why the list cannot be const.
  SaveMapping(file, list, QDateTime(QDate(2007, 3, 14), QTime(9, 5, 1)));
  EXPECT_EQ(list.Lastchange, "14.03.2007 09:05:01");
  // The whole file is compared, so a change to indentation, line ends or element order fails here
  // even when the file still loads.
  EXPECT_EQ(ReadAll(file), ReadAll(OUTLOOK_GOLDEN_DIR "/export6x.xml"));
  // An outside parser checks that the file is well-formed XML, since our own reader is lenient and
  // could accept what others refuse. With --noout only the exit code and the error text matter.
  QProcess lint;
  lint.start("xmllint", {"--noout", file});
  ASSERT_TRUE(lint.waitForFinished(30000));
  EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();

  TMappingList back;
  ASSERT_TRUE(LoadMapping(file, back));
  EXPECT_EQ(MappingHeaderError(back), "");
  EXPECT_EQ(back.Comment, list.Comment);  // "<", "&" and a character beyond the code page
  EXPECT_EQ(back.Direction, mdExport);
  EXPECT_EQ(back.Items, list.Items);
}

TEST(MappingFile, HoldsAnyNumberOfEntries) {
  QTemporaryDir dir;
  TMappingList list;
  list.Direction = mdImport;
  // The field names Feld0 to Feld249 exist in no table. They load all the same, because loading
  // does not check entries against tables.
  for (int i = 0; i < 250; ++i) list.Items.push_back({"DEB", QString("Feld%1").arg(i), "Hobby"});
  SaveMapping(dir.filePath("m.xml"), list, QDateTime::currentDateTime());
  TMappingList back;
  ASSERT_TRUE(LoadMapping(dir.filePath("m.xml"), back));
  EXPECT_EQ(back.Items.size(), 250u);
  EXPECT_EQ(back.Direction, mdImport);
}

TEST(MappingFile, IsReadByElementNameWhereverItStands) {
  const std::string h =
      "<Header><App>WKOutlook</App><Version>1.0</Version><Direction>OL2WK</Direction></Header>";
  // For each text: the entries expected, the direction, and the header message, which is empty
  // when the header is accepted.
  struct Case {
    const char* what;
    std::string xml;
    std::vector<TXMLRecord> items;
    int direction;
    QString error;
  };
  // Elements count by name, not by place or order. In the second case the leaves under Other
  // follow an empty Item and still give the entry PER, Ort, Ortprivat, and " KRE " loses its
  // blanks. An unknown direction gives mdNone without a header error, while a wrong version or
  // application gives its message. A file that breaks off keeps the entry completed before the
  // break.
  const std::vector<Case> table = {
      {"leaves in another order",
       "<Translation>" + h +
           "<Itemlist><Item><Ofld>Hobby</Ofld><Fflg>Key</Fflg><Ftbl>DEB</Ftbl></Item></Itemlist>"
           "</Translation>",
       {{"DEB", "Key", "Hobby"}},
       mdImport,
       ""},
      {"items outside the item list, attributes, white space",
       "<Translation>" + h +
           "<Item a=\"1\"><Ftbl> KRE </Ftbl><Fflg>Ort</Fflg><Ofld>Ortprivat</Ofld></Item>"
           "<Other><Item/><Ftbl>PER</Ftbl><Fflg>Ort</Fflg><Ofld>Ortprivat</Ofld></Other>"
           "</Translation>",
       {{"KRE", "Ort", "Ortprivat"}, {"PER", "Ort", "Ortprivat"}},
       mdImport,
       ""},
      {"an entry missing a part is dropped",
       "<Translation>" + h +
           "<Item><Ftbl></Ftbl><Fflg>Ort</Fflg><Ofld>Ortprivat</Ofld></Item>"
           "<Item><Ftbl>DEB</Ftbl><Fflg>Ort</Fflg><Ofld>Ortprivat</Ofld></Item></Translation>",
       {{"DEB", "Ort", "Ortprivat"}},
       mdImport,
       ""},
      {"another direction",
       "<T><App>WKOutlook</App><Version>1.0</Version><Direction>X</Direction></T>",
       {},
       mdNone,
       ""},
      {"version 1.1",
       "<T><App>WKOutlook</App><Version>1.1</Version></T>",
       {},
       mdNone,
       QString::fromUtf8("Falsche Version der Datendatei!\n\nVersion der Datei: 1.1\n"
                         "Benötigte Version: 1.0")},
      {"wrong application",
       "<T><App>Anders</App><Version>1.0</Version></T>",
       {},
       mdNone,
       "Falsches Format der Datendatei!"},
      {"broken file keeps what came before the break",
       "<T><App>WKOutlook</App><Version>1.0</Version><Item><Ftbl>DEB</Ftbl><Fflg>Ort</Fflg>"
       "<Ofld>Ortprivat</Ofld><kaputt",
       {{"DEB", "Ort", "Ortprivat"}},
       mdNone,
       ""},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.what);
    TMappingList list;
    // An old value that reading must clear, since none of these texts has a comment.
    list.Comment = "alt";
    ReadMapping(QByteArray::fromStdString(c.xml), list);
    EXPECT_EQ(list.Items, c.items);
    EXPECT_EQ(list.Direction, c.direction);
    EXPECT_EQ(list.Comment, "");
    EXPECT_EQ(MappingHeaderError(list), c.error);
  }
}

TEST(MappingFile, MissingFileIsInvalidWithoutMessage) {
  TMappingList list;
  // Put in beforehand to show that a failed load empties the list and does not leave old entries
  // behind.
  list.Items.push_back({"DEB", "Ort", "Ortprivat"});
  EXPECT_FALSE(LoadMapping("/nonexistent/import6x.xml", list));
  EXPECT_TRUE(list.Items.empty());
  // Nothing was read, so the header is not valid either; a caller sees that from this text as well
  // as from the false above.
  EXPECT_NE(MappingHeaderError(list), "");
  EXPECT_THROW(
      [&] {
        // Saving writes the time stamp into the list, so it needs a variable of its own and not a
        // temporary.
        TMappingList l;
        SaveMapping("/nonexistent/dir/x.xml", l, QDateTime::currentDateTime());
      }(),
      EMappingError);
}

TEST(MappingEntries, OfferedFieldsFollowTheViews) {
  const QStringList deb = OfferedFields("DEB", SCHEMA_SOURCE_DIR);
  // The layouts also carry the bank's BIC and IBAN, which the fields offered take along.
  EXPECT_TRUE(deb.contains("IBAN"));
  // First and last are checked because the fields keep the order of the view's layout.
  EXPECT_EQ(deb.first(), "Konto");
  EXPECT_EQ(deb.last(), "DFillerx");
  EXPECT_FALSE(deb.contains("Ust_ID"));
  EXPECT_TRUE(deb.contains("Filler1"));
  const QStringList kre = OfferedFields("KRE", SCHEMA_SOURCE_DIR);
  EXPECT_TRUE(kre.contains("Apperat2"));
  // These supplier fields are withheld from the choice, as Ust_ID is for customers.
  for (const char* left : {"KUStIdNr", "KUst_Id", "Kre_ID"}) EXPECT_FALSE(kre.contains(left));
  const QStringList per = OfferedFields("PER", SCHEMA_SOURCE_DIR);
  EXPECT_TRUE(per.contains("E-Mail"));
  // A table that is not offered for mapping gives an empty list and no error.
  EXPECT_TRUE(OfferedFields("KON", SCHEMA_SOURCE_DIR).isEmpty());
}

TEST(MappingEntries, AreCheckedAgainstTablesFieldsAndLabels) {
  RecordingMessageService messages;
  TOutlookClass outlook(messages);
  QStringList labels;
  // The valid contact field names come from the Outlook class itself, so the check uses the same
  // labels the exchange knows.
  outlook.GetFieldLabels(labels);
  const TTableList tables = MappingTables('6');
  // The check gets its fields through this callback, keyed by table code, so it does not need to
  // know where the schema lies.
  const TFieldsOf fields = [](const QString& code) {
    return OfferedFields(code, SCHEMA_SOURCE_DIR);
  };
  // An entry is sound when its table is known, the field belongs to that table and each part
  // joined by "+" is a label. "Telefongeschäftlich:2+ Mobiltelefon " passes because the line
  // number and the blanks are taken off first; with "Handy" one unknown part spoils the whole
  // entry. Labels must match in case, field names need not.
  struct Case {
    TXMLRecord entry;
    bool sound;
  } cases[] = {
      {{"DEB", "Telefon", QString::fromUtf8("Telefongeschäftlich:2+Mobiltelefon")}, true},
      {{"DEB", "Telefon", QString::fromUtf8("Telefongeschäftlich:2+ Mobiltelefon ")}, true},
      {{"DEB", "Telefon", QString::fromUtf8("Telefongeschäftlich:2+Handy")}, false},
      {{"DEB", "bezeichn", "AngezeigterName"}, true},  // field names without regard to case
      // The customer view has no field Name1 (that is the extended address list's).
      {{"DEB", "name1", "AngezeigterName"}, false},
      {{"XYZ", "Bezeichn", "AngezeigterName"}, false},
      {{"DEB", "Bezeichn", "FullName"}, false},  // property names are no labels
      {{"DEB", "Bezeichn", "angezeigtername"}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EntryIsSound(c.entry, tables, fields, labels), c.sound) << c.entry.Ofld.toStdString();
  // A known code is shown by its table's description; an unknown one stands as it is, so the row
  // can still be displayed.
  EXPECT_EQ(SuiteSideText({"DEB", "Ort", "x"}, tables), "Kundendaten.Ort");
  EXPECT_EQ(SuiteSideText({"XYZ", "Ort", "x"}, tables), "XYZ.Ort");
  EXPECT_EQ(MappingTables('7').size(), 6u);
}

TEST(MappingEntries, RowsGoBackIntoEntriesAndUnknownDescriptionsAreDroppedAtTheNextLoad) {
  const TTableList tables = MappingTables('6');
  // Four rows give three entries. "Kundendaten.Ort" is split at the dot and its description turned
  // back into DEB; the row without a dot is dropped at once; the unknown "XYZ" stays as an entry
  // with an empty table code.
  const auto entries = RowsToEntries({{"Kundendaten.Ort", "Ortprivat"},
                                      {"ohne Punkt", "Hobby"},
                                      {"XYZ.Ort", "Ortprivat"},
                                      {"Personaldaten.E-Mail", "EMailAdresse"}},
                                     tables);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0], (TXMLRecord{"DEB", "Ort", "Ortprivat"}));
  EXPECT_EQ(entries[1].Ftbl, "");
  EXPECT_EQ(entries[2], (TXMLRecord{"PER", "E-Mail", "EMailAdresse"}));
  TMappingList list;
  list.Items = entries;
  TMappingList back;
  // Writing and reading once more drops the entry with the empty table code, since an entry
  // missing a part is not kept, so three become two.
  ReadMapping(MappingFileBytes(list), back);
  EXPECT_EQ(back.Items.size(), 2u);
}

}  // namespace
