// The files assigned to addresses and projects: numbering and renumbering by owner, type names,
// the list exports, and the window over the assignment file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QXmlStreamReader>
#include <QtEndian>

#include "ControllKeys.h"
#include "DesktopFileManager.h"
#include "masterdata/core/AssignedFiles.h"
#include "masterdata/core/ListExport.h"
#include "masterdata/forms/DocZuOrd.h"
#include "masterdata/tests/AddressFormsFixture.h"

namespace masterdata_test {
namespace {

using masterdata::AssignedFile;
using masterdata::FileOwner;

// One row for Add to write. A path left as {} is stored as an empty Dokument, which is enough for
// the tests that look only at numbers.
struct Entry {
  const char* kz;
  const char* konto;
  const char* kommNr;
  int lfdNr;
  QString path;
};

// Runs the functions of AssignedFiles against a real attachment file. The helpers open a table of
// their own, so what Add posts is read back from the file and not from a shared buffer.
class AssignedFilesTest : public AddressFormsTest {
 protected:
  // A failed open is reported but the table is still returned, because the fatal ASSERT macros
  // cannot be used in a function that returns a value.
  std::unique_ptr<TBTRVTable> Open() {
    auto table = Table("BAZ_Table", "WR_BAZ_1.DAT");
    // The index is chosen before the file is opened. It sets the order that First and Next follow,
    // and with it the record that the renumbering test calls the last one.
    table->SetIndexName("KZ_Konto_lfdNr");
    EXPECT_TRUE(dm_.OpenTable(kTableAttachment, *table)) << AllMessages().toStdString();
    return table;
  }
  void Add(const std::vector<Entry>& entries) {
    auto table = Open();
    // One Append and one Post per entry, so the records go in one by one in the order of the list.
    // The running numbers are written as given, with no numbering by the code under test.
    for (const Entry& e : entries) {
      table->Append();
      table->FieldByName("KZ")->SetAsString(e.kz);
      table->FieldByName("Konto")->SetAsString(e.konto);
      table->FieldByName("KommNr")->SetAsString(e.kommNr);
      table->FieldByName("lfdNr")->SetAsInteger(e.lfdNr);
      table->FieldByName("Dokument")->SetAsString(e.path.toStdString());
      table->Post();
    }
  }
  // "KZ:number" of every entry of the file in key order.
  std::vector<std::string> Numbers() {
    // The KommNr stands between the two: {"D", "10001", "P-7", 2} reads "D:P-7:2". The account is
    // left out, so the entry of 10002 shows as "D::9".
    auto table = Open();
    std::vector<std::string> all;
    for (table->First(); !table->Eof(); table->Next())
      all.push_back(table->FieldByName("KZ")->AsString() + ":" +
                    table->FieldByName("KommNr")->AsString() + ":" +
                    std::to_string(table->FieldByName("lfdNr")->AsInteger()));
    return all;
  }
};

// The empty project makes the account itself the owner.
const FileOwner kCustomer{u'D', QStringLiteral("10001"), {}};
// The project carries a trailing blank while the entries are stored as "P-7". The tests pass only
// if that blank does not count when entries are matched, and if a new entry is stored without it.
const FileOwner kProject{u'F', QStringLiteral("10001"), QStringLiteral("P-7 ")};

// A customer's list holds its project's entries (kind F under its account), a project's list the
// customer's entries assigned to it; each owner counts only its own.
const std::vector<Entry> kMixed = {
    {"D", "10001", "", 1, {}}, {"D", "10001", "P-7", 2, {}}, {"D", "10001", "", 3, {}},
    {"D", "10001", "", 4, {}}, {"F", "10001", "P-7", 1, {}}, {"F", "10001", "P-7", 2, {}},
    {"D", "10002", "", 9, {}}, {"K", "10001", "", 8, {}},    {"F", "10001", "P-8", 5, {}},
};

// For the customer 1 to 4 are taken, so 5 is next; counting the 9 of account 10002 would give 10,
// the 8 of kind K would give 9. The project has 1 and 2 and gets 3, where P-8's 5 would lead to 6.
// An owner without entries starts at 1.
TEST_F(AssignedFilesTest, NewNumbersCountOnlyTheOwnersEntries) {
  Add(kMixed);
  auto table = Open();
  EXPECT_EQ(masterdata::NextRunningNumber(*table, kCustomer), 5);
  EXPECT_EQ(masterdata::NextRunningNumber(*table, kProject), 3);
  EXPECT_EQ(masterdata::NextRunningNumber(*table, FileOwner{u'P', "20001", {}}), 1);

  // BeginNewEntry only fills the record: owner, next number and creation date. Nothing is in the
  // file until the caller posts it, which leaves room for setting further fields in between.
  masterdata::BeginNewEntry(*table, kProject, QDate(2026, 12, 17));
  table->Post();
  // Expected are the customer's D entry 2 for P-7 and the F entries 1, 2 and the new 3. The new
  // one is last because F follows D and 3 is the highest number.
  const auto list = masterdata::ReadAssignedFiles(*table, kProject);
  // P-8's entry stays out; the customer's entry assigned to P-7 is in.
  ASSERT_EQ(list.size(), 4u);
  const AssignedFile& added = list.back();
  EXPECT_EQ(added.KZ, "F");
  EXPECT_EQ(added.KommNr, "P-7");
  EXPECT_EQ(added.Konto, "10001");
  EXPECT_EQ(added.lfdNr, 3);
  EXPECT_EQ(added.Anlage, QDate(2026, 12, 17));
  // Creating an entry sets Anlage only; the date of the last change stays unset.
  EXPECT_FALSE(added.letzteAenderung.isValid());
}

// Deleting number 2 of the customer moves 3 to 2 and 4 to 3, while the 9 of account 10002 and the
// F entries keep theirs. Deleting the last number moves nothing. For the project only its own F
// entry 2 becomes 1; the customer's entry assigned to P-7 stays at 2.
TEST_F(AssignedFilesTest, RenumberingClosesTheGapOfTheOwnersEntriesOnly) {
  struct Case {
    const char* name;
    FileOwner owner;
    const char* deletedKz;
    const char* deletedKommNr;
    int deleted;
    std::vector<std::string> after;
    int landing;  // lfdNr of the entry the table ends on: the last one when none took the number
  } cases[] = {
      {"customer's second",
       kCustomer,
       "D",
       "P-7",
       2,
       {"D::1", "D::2", "D::3", "D::9", "F:P-7:1", "F:P-7:2", "F:P-8:5", "K::8"},
       2},
      {"customer's last",
       kCustomer,
       "D",
       "",
       4,
       {"D::1", "D:P-7:2", "D::3", "D::9", "F:P-7:1", "F:P-7:2", "F:P-8:5", "K::8"},
       8},
      {"project's first",
       kProject,
       "F",
       "P-7",
       1,
       {"D::1", "D:P-7:2", "D::3", "D::4", "D::9", "F:P-7:1", "F:P-8:5", "K::8"},
       1},
  };
  // The cases share one data file, so each empties it and writes kMixed anew. Otherwise a case
  // would start from the numbers the one before left behind.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto table = Open();
    // There is no Next in this loop: it relies on Delete leaving the table on the following
    // record, or at the end after the last one.
    for (table->First(); !table->Eof();) table->Delete();
    // The emptied table is let go before Add opens its own.
    table.reset();
    Add(kMixed);
    table = Open();
    // The number alone does not identify the entry. The customer's list also holds the project's F
    // entry 2, so kind and KommNr are compared as well.
    for (const AssignedFile& e : masterdata::ReadAssignedFiles(*table, c.owner))
      if (e.KZ == c.deletedKz && e.KommNr == c.deletedKommNr && e.lfdNr == c.deleted) {
        // Position leads from the list entry back to its record. Without a successful GetDirect,
        // Delete would hit whatever record is current, hence the fatal check.
        ASSERT_TRUE(table->GetDirect(e.Position));
        table->Delete();
      }
    // Renumber runs after the deletion and is told the number that became free. It leaves the
    // table on the entry that took that number: in the first case the former 3, now 2.
    masterdata::Renumber(*table, c.owner, c.deleted);
    EXPECT_EQ(table->FieldByName("lfdNr")->AsInteger(), c.landing);
    table.reset();
    std::vector<std::string> numbers = Numbers();
    std::vector<std::string> after = c.after;
    // Both sides are sorted as text, so the comparison does not depend on the key order, which
    // includes the account that the strings leave out. Duplicates still count.
    std::sort(numbers.begin(), numbers.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(numbers, after);
  }
}

// The name comes from what is on the disk: an existing folder, an existing text file, and a path
// with nothing behind it.
TEST_F(AssignedFilesTest, TypeNameAndFolderFlagOfAPath) {
  const QString folder = Root() + QStringLiteral("Angebote");
  QDir().mkpath(folder);
  const QString text = Root() + QStringLiteral("notiz.txt");
  QFile file(text);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("Aufmaß\n");
  // Closed first so the text is flushed to the disk before its type is asked for.
  file.close();

  EXPECT_EQ(masterdata::FileTypeName(QFileInfo(folder)), "Dateiordner");
  // The wording depends on the type descriptions installed on the machine. The test therefore
  // checks only that there is one, that it is not the English one and that it has at most 80
  // characters.
  const QString type = masterdata::FileTypeName(QFileInfo(text));
  EXPECT_FALSE(type.isEmpty());
  EXPECT_NE(type, "plain text document") << "the description is the German one";
  EXPECT_LE(type.size(), 80);
  // A missing file has no type name, although its ending would suggest one.
  EXPECT_EQ(masterdata::FileTypeName(QFileInfo(Root() + QStringLiteral("weg.pdf"))), "");

  auto table = Open();
  // The missing path is stored all the same, with an empty type and no folder flag. Each round
  // adds one entry for the customer, so the newest has the highest number and is the last in the
  // list.
  for (const auto& [path, type, isFolder] : std::vector<std::tuple<QString, QString, int>>{
           {folder, "Dateiordner", 1}, {text, type, 0}, {Root() + "weg.pdf", "", 0}}) {
    masterdata::BeginNewEntry(*table, kCustomer, QDate(2026, 1, 2));
    // SetEntryPath fills Dokument, Dateitype and istVerzeichnis together from the path. It belongs
    // between BeginNewEntry and Post, since it writes into the record still being edited.
    masterdata::SetEntryPath(*table, path);
    table->Post();
    const AssignedFile e = masterdata::ReadAssignedFiles(*table, kCustomer).back();
    EXPECT_EQ(e.Dokument, path);
    EXPECT_EQ(e.Dateitype, type);
    EXPECT_EQ(e.istVerzeichnis, isFolder == 1);
  }
}

// The worksheet's records: number, then its data.
std::vector<std::pair<uint16_t, QByteArray>> Records(const QByteArray& sheet) {
  std::vector<std::pair<uint16_t, QByteArray>> records;
  // A record is a header of two little-endian 16-bit values, number and size, followed by size
  // bytes. The condition stops the walk before a header that is not complete.
  for (qsizetype at = 0; at + 4 <= sheet.size();) {
    const auto* p = reinterpret_cast<const uchar*>(sheet.constData() + at);
    const uint16_t number = qFromLittleEndian<uint16_t>(p);
    const uint16_t size = qFromLittleEndian<uint16_t>(p + 2);
    records.emplace_back(number, sheet.mid(at + 4, size));
    // The step covers header and data: a record with 10 bytes of data moves the position on by 14.
    at += 4 + size;
  }
  return records;
}

// The rows cover the cases that differ in the sheet: characters outside ASCII, an empty cell, a
// text that is too long and a row with fewer cells than headers.
TEST(ListExportTest, WorksheetHoldsTheHeadersAndCellsAsLabels) {
  masterdata::ExportTable table;
  table.Headers = {QStringLiteral("Anlage"), QStringLiteral("Dokument")};
  table.Rows = {{QStringLiteral("17.12.2026"), QStringLiteral("Aufmaß Küche €.pdf")},
                {QString(), QString(300, u'x')},
                {QStringLiteral("nur eine")}};
  const auto records = Records(masterdata::Biff4Export(table));
  // Guards front and back below, which must not be called on an empty list.
  ASSERT_GE(records.size(), 4u);
  EXPECT_EQ(records.front().first, 0x0409);
  EXPECT_EQ(qFromLittleEndian<uint16_t>(records.front().second.constData() + 2), 0x0010);
  EXPECT_EQ(records.back().first, 0x000A);

  std::map<std::pair<int, int>, QByteArray> labels;
  for (const auto& [number, data] : records) {
    if (number == 0x0200) {
      // The ends are one past the last index: one header row and three data rows give 4, two
      // headers give 2.
      EXPECT_EQ(qFromLittleEndian<uint16_t>(data.constData() + 2), 4) << "rows end";
      EXPECT_EQ(qFromLittleEndian<uint16_t>(data.constData() + 6), 2) << "columns end";
    }
    if (number != 0x0204) continue;
    // A label holds row, column, one more 16-bit value, the text length and then the text from
    // offset 8. The size check makes sure nothing follows the text and that the length counts
    // bytes.
    const uint16_t length = qFromLittleEndian<uint16_t>(data.constData() + 6);
    ASSERT_EQ(data.size(), 8 + length);
    // Keyed by row and column, so the order in which the labels are written does not matter here.
    labels[{qFromLittleEndian<uint16_t>(data.constData()),
            qFromLittleEndian<uint16_t>(data.constData() + 2)}] = data.mid(8);
  }
  // The empty cell (2, 0) and the absent one (3, 1) have no label at all, and 300 characters are
  // cut to 255. The text has one byte per character in the Windows code page, with the euro sign
  // as 80. The literal is split after \xFC because the compiler would read the following c as
  // another hex digit.
  const std::map<std::pair<int, int>, QByteArray> expected = {
      {{0, 0}, "Anlage"},
      {{0, 1}, "Dokument"},
      {{1, 0}, "17.12.2026"},
      {{1, 1},
       "Aufma\xDF K\xFC"
       "che \x80.pdf"},
      {{2, 1}, QByteArray(255, 'x')},
      {{3, 0}, "nur eine"},
  };
  EXPECT_EQ(labels, expected);
}

// Markup and quotes in a cell must arrive as text, while the umlauts stay as they are in UTF-8.
TEST(ListExportTest, HtmlEscapesTheCells) {
  masterdata::ExportTable table;
  table.Headers = {QStringLiteral("Dokument"), QStringLiteral("Bemerkung")};
  table.Rows = {{QStringLiteral("<b>&Plan</b>.pdf"), QStringLiteral("Größe \"A\"")}};
  const QString html = QString::fromUtf8(masterdata::HtmlExport(table, QStringLiteral("Liste")));
  EXPECT_TRUE(html.contains(u"<th>Dokument</th><th>Bemerkung</th>"));
  EXPECT_TRUE(
      html.contains(u"<td>&lt;b&gt;&amp;Plan&lt;/b&gt;.pdf</td><td>Größe &quot;A&quot;</td>"));
  // Holds for the whole page, so the markup around the cells must not use this tag either.
  EXPECT_FALSE(html.contains(u"<b>"));
}

// The comma in a name or an amount does not split the value, because it stands inside quotes. A
// value of one quote becomes four: two around it and the inner one doubled. The short second row
// is filled up with empty values to three columns. The last line also ends with CR LF, and the
// text has one byte per character.
TEST(ListExportTest, TextQuotesEveryValueAndDoublesTheQuotesInside) {
  masterdata::ExportTable table;
  table.Headers = {QStringLiteral("Beleg-Nr."), QStringLiteral("Name"), QStringLiteral("Betrag")};
  table.Rows = {
      {QStringLiteral("R 1"), QStringLiteral("Bau \"Süd\", Ulm"), QStringLiteral("1.190,00")},
      {QStringLiteral("\"")}};
  EXPECT_EQ(masterdata::QuotedTextExport(table), QByteArray("\"Beleg-Nr.\",\"Name\",\"Betrag\"\r\n"
                                                            "\"R 1\",\"Bau \"\"S\xFC"
                                                            "d\"\", Ulm\",\"1.190,00\"\r\n"
                                                            "\"\"\"\",\"\",\"\"\r\n"));
}

// The export is read back with a parser rather than compared as text, so only names, values and
// order are fixed, not the layout.
TEST(ListExportTest, XmlNamesEveryFieldAndEscapesItsText) {
  masterdata::ExportTable table;
  table.Headers = {QStringLiteral("Nr."), QStringLiteral("Kunden-Name")};
  table.Rows = {{QStringLiteral("7"), QStringLiteral("Müller & <Söhne>")}, {QStringLiteral("8")}};
  const QByteArray xml = masterdata::XmlExport(table, QStringLiteral("Rechnungs-Ausgangsbuch"));
  QXmlStreamReader reader(xml);
  QStringList seen;
  while (!reader.atEnd()) {
    if (reader.readNext() != QXmlStreamReader::StartElement) continue;
    if (reader.name() == u"Tabelle")
      seen << reader.attributes().value(QStringLiteral("Titel")).toString();
    if (reader.name() == u"Feld") {
      // The name has to be taken first: readElementText moves the reader on to the end of the
      // element, where its attributes are gone.
      const QString name = reader.attributes().value(QStringLiteral("Name")).toString();
      seen << name + "=" + reader.readElementText();
    }
  }
  // A malformed document also ends the loop above, so the error is checked before the collected
  // values are judged.
  ASSERT_FALSE(reader.hasError()) << reader.errorString().toStdString();
  // The second row has one cell but still yields both fields, the missing one with empty text.
  EXPECT_EQ(seen, QStringList({"Rechnungs-Ausgangsbuch", "Nr.=7", "Kunden-Name=Müller & <Söhne>",
                               "Nr.=8", "Kunden-Name="}));
  EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
}

// Stands in for the desktop's file manager. It opens nothing, reports success and keeps what was
// asked for as "folder ..." or "properties ...".
class RecordingFileManager : public TFileManager {
 public:
  bool ShowFolder(const QString& folder) override {
    shown << "folder " + folder;
    return true;
  }
  bool ShowProperties(const QString& path) override {
    shown << "properties " + path;
    return true;
  }
  QStringList shown;
};

// Adds the window to the data file. Messages are answered from a queue, and the file manager, the
// project search and the trash are replaced by members that a test can set or read.
class DocZuOrdTest : public AssignedFilesTest {
 protected:
  // The file is closed when the function returns, so the test finds it complete on the disk. The
  // returned path has forward slashes, as EntryOf expects.
  QString MakeFile(const QString& name) {
    QFile file(Root() + name);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    return file.fileName();
  }
  // chooseProject_ is handed over here, so a test has to set it before calling this. Left empty,
  // the window has no project search.
  std::unique_ptr<TDocZuOrd> Window(const FileOwner& owner = kCustomer) {
    TAddressFormServices services = Services();
    services.ChooseProject = chooseProject_;
    auto w = std::make_unique<TDocZuOrd>(services, &files_);
    // A trash of the test's own: the desktop's may lie on another volume, or fall back to the
    // current folder, and must not fill up with test files.
    w->SetTrash([this](const QString& path) {
      // Noted before anything can fail, so trashed_ counts the attempts, including those that
      // trashWorks_ turns down.
      trashed_ << path;
      if (!trashWorks_ || !QDir().mkpath(Root() + "trash")) return false;
      // Moves the file under its own name into the test's trash. QFile::rename does not overwrite,
      // so a file of that name already there makes the attempt fail.
      return QFile::rename(path, Root() + "trash/" + QFileInfo(path).fileName());
    });
    TDocZuOrdInput input;
    input.Kind = owner.Kind;
    input.Account = owner.Account;
    input.Project = owner.Project;
    input.DefaultFolder = Root();
    EXPECT_TRUE(w->Init(input)) << AllMessages().toStdString();
    return w;
  }
  // Index in Entries() of the first entry with this path, or -1. The stored path may have the
  // separators of the platform and is brought to forward slashes before comparing.
  int EntryOf(const TDocZuOrd& w, const QString& path) {
    for (size_t i = 0; i < w.Entries().size(); ++i)
      if (QDir::fromNativeSeparators(w.Entries()[i].Dokument) == path) return int(i);
    return -1;
  }
  RecordingMessageService& Messages() { return *messages_; }

  // The window gets a pointer to this, so it must outlive the window. It does, since the windows
  // are locals of the test bodies.
  RecordingFileManager files_;
  std::function<TAddressFormServices::TProjectChoice(QWidget*)> chooseProject_;
  QStringList trashed_;
  bool trashWorks_ = true;
};

// The customer's own last number is 1, so the three paths get 2, 3 and 4 in the order dropped. The
// project's 6 is shown in the same list but does not count. Two entries before and three dropped
// make five.
TEST_F(DocZuOrdTest, DroppedPathsAreNumberedOnAfterTheOwnersLastEntry) {
  Add({{"D", "10001", "", 1, {}}, {"F", "10001", "P-7", 6, {}}});
  const QString a = MakeFile("a.txt"), b = MakeFile("b.pdf");
  const QString folder = Root() + "Plan";
  QDir().mkpath(folder);
  auto w = Window();
  w->DropPaths({a, b, folder});
  ASSERT_EQ(w->Entries().size(), 5u);
  for (const auto& [path, number, isFolder] : std::vector<std::tuple<QString, int, bool>>{
           {a, 2, false}, {b, 3, false}, {folder, 4, true}}) {
    const int entry = EntryOf(*w, path);
    ASSERT_GE(entry, 0) << path.toStdString();
    EXPECT_EQ(w->Entries()[entry].lfdNr, number);
    EXPECT_EQ(w->Entries()[entry].istVerzeichnis, isFolder);
  }
  // The folder is drawn light yellow; the last dropped entry is current and its folder kept.
  w->SelectEntry(EntryOf(*w, folder));
  const QModelIndex doc = w->List()->currentIndex().siblingAtColumn(TDocZuOrd::Dokument);
  EXPECT_EQ(doc.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 255, 202));
  // The call names the folder that contains Plan, not Plan itself, although the current entry is a
  // folder.
  w->Explorer();
  EXPECT_EQ(files_.shown, QStringList{"folder " + QDir::toNativeSeparators(Root())});
}

// The three entries have a known project, none, and one that is not in the project file. The last
// two leave both labels empty. Entry 0 comes again at the end to show that emptied labels are
// filled again.
TEST_F(DocZuOrdTest, HeadShowsTheProjectOfTheCurrentEntry) {
  {
    auto projects = Table("FKT_Table", "WR_FKT_1.DAT");
    ASSERT_TRUE(dm_.OpenTable(kTableProject, *projects));
    projects->Append();
    projects->FieldByName("KENNZ")->SetAsString("A");
    // The key is stored padded to ten characters, "4711" and six blanks, while the entry holds the
    // bare number.
    projects->FieldByName("KEY")->SetAsString(TControllKeys::LeftJustify("4711", 10).toStdString());
    projects->FieldByName("BAUSTELLE")->SetAsString("Neubau Halle 3");
    projects->FieldByName("BETR1")->SetAsString("Heizung");
    projects->FieldByName("BETR2")->SetAsString("Lüftung");
    projects->Post();
  }
  Add({{"D", "10001", "4711", 1, {}}, {"D", "10001", "", 2, {}}, {"D", "10001", "9999", 3, {}}});
  auto w = Window();
  auto* projekt = w->findChild<QLabel*>("ProjektNr");
  auto* betreff = w->findChild<QLabel*>("Betreff");
  ASSERT_TRUE(projekt && betreff);
  struct Case {
    int entry;
    // The subject has five lines, and the three empty ones stay as line breaks after "Lüftung".
    QString projekt, betreff;
  } cases[] = {{0, "4711\nNeubau Halle 3", "Heizung\nLüftung\n\n\n"},
               {1, "", ""},
               {2, "", ""},
               {0, "4711\nNeubau Halle 3", "Heizung\nLüftung\n\n\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    w->SelectEntry(c.entry);
    EXPECT_EQ(projekt->text(), c.projekt);
    EXPECT_EQ(betreff->text(), c.betreff);
  }
}

// The question depends on two things: the owner is a customer, and the chosen project belongs to
// another account. Project 4712 belongs to 20002, so customer 10001 is asked, but an owner of kind
// K with the same account number is not.
TEST_F(DocZuOrdTest, ProjektAssignsTheChosenProjectAskingWhenItIsAnotherCustomers) {
  {
    auto projects = Table("FKT_Table", "WR_FKT_1.DAT");
    ASSERT_TRUE(dm_.OpenTable(kTableProject, *projects));
    for (const auto& [key, konto, site] :
         std::vector<std::tuple<const char*, const char*, const char*>>{
             {"4711", "10001", "Neubau Halle 3"}, {"4712", "20002", "Altbau"}}) {
      projects->Append();
      projects->FieldByName("KENNZ")->SetAsString("A");
      projects->FieldByName("KEY")->SetAsString(TControllKeys::LeftJustify(key, 10).toStdString());
      projects->FieldByName("KONTO")->SetAsString(konto);
      projects->FieldByName("BAUSTELLE")->SetAsString(site);
      projects->Post();
    }
  }
  {
    // chooseProject_ is still empty at this point, so the window has nothing to call.
    auto w = Window();
    EXPECT_FALSE(w->findChild<QPushButton*>("Projekt")->isEnabled()) << "no project search";
  }
  const FileOwner supplier{u'K', QStringLiteral("10001"), {}};
  struct Case {
    const char* name;
    FileOwner owner;
    TAddressFormServices::TProjectChoice choice;
    std::vector<MessageAnswer> answers;  // one: the question is asked
    QString stored;
    QString head;
  } cases[] = {
      {"same customer", kCustomer, {"4711", "10001"}, {}, "4711", "4711\nNeubau Halle 3"},
      {"other customer, Yes",
       kCustomer,
       {"4712", "20002"},
       {MessageAnswer::Yes},
       "4712",
       "4712\nAltbau"},
      {"other customer, No", kCustomer, {"4712", "20002"}, {MessageAnswer::No}, "", ""},
      {"no choice", kCustomer, {"", ""}, {}, "", ""},
      {"a supplier is not asked", supplier, {"4712", "20002"}, {}, "4712", "4712\nAltbau"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      auto table = Open();
      for (table->First(); !table->Eof();) table->Delete();
    }
    Add({{c.owner.Kind == u'K' ? "K" : "D", "10001", "", 1, {}}});
    // Counts the calls of the search, to show that one click opens it exactly once.
    int shown = 0;
    chooseProject_ = [&](QWidget*) {
      ++shown;
      return c.choice;
    };
    auto w = Window(c.owner);
    ASSERT_TRUE(w->findChild<QPushButton*>("Projekt")->isEnabled());
    // Cleared after the window is open, so only messages raised by the click are counted.
    Messages().Clear();
    for (MessageAnswer a : c.answers) Messages().QueueAnswer(a);
    w->SelectEntry(0);
    w->findChild<QPushButton*>("Projekt")->click();
    EXPECT_EQ(shown, 1);
    // Also proves that no question came up where none is expected, and guards the access to the
    // first message.
    ASSERT_EQ(Messages().Messages().size(), c.answers.size());
    if (!c.answers.empty()) {
      EXPECT_EQ(Messages().Messages()[0].kind, MessageKind::Information);
      EXPECT_EQ(Messages().Messages()[0].text,
                "Das ausgewählte Projekt gehört nicht zum geöffneten Kunden!\nSoll das Projekt "
                "trotzdem zugewiesen werden?");
    }
    ASSERT_EQ(w->Entries().size(), 1u);
    // After No or an empty choice the entry keeps its empty KommNr.
    EXPECT_EQ(w->Entries()[0].KommNr, c.stored);
    // The assignment must leave the same entry selected, because the head shows the project of the
    // current one.
    EXPECT_EQ(w->CurrentEntry(), 0);
    EXPECT_EQ(w->findChild<QLabel*>("ProjektNr")->text(), c.head);
  }
}

// Two questions come one after the other: first the record, then the original file, and the second
// only after Yes to the first. A trash that fails leaves the file in place and adds a warning, but
// the record is already gone and the rest renumbered.
TEST_F(DocZuOrdTest, DeleteRenumbersAndTrashesOnlyAfterYes) {
  struct Case {
    const char* name;
    int deleted;  // lfdNr
    std::vector<MessageAnswer> answers;
    bool trashWorks;
    std::vector<int> numbersAfter;
    bool fileGone;
    bool warned;
  } cases[] = {
      {"No keeps all", 2, {MessageAnswer::No}, true, {1, 2, 3, 4}, false, false},
      {"entry only", 2, {MessageAnswer::Yes, MessageAnswer::No}, true, {1, 2, 3}, false, false},
      {"into the trash", 2, {MessageAnswer::Yes, MessageAnswer::Yes}, true, {1, 2, 3}, true, false},
      {"no trash", 2, {MessageAnswer::Yes, MessageAnswer::Yes}, false, {1, 2, 3}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      auto table = Open();
      for (table->First(); !table->Eof();) table->Delete();
    }
    std::vector<Entry> entries;
    // The files are made again for each case, since one case moves f2.txt away.
    for (int n = 1; n <= 4; ++n)
      entries.push_back({"D", "10001", "", n, MakeFile(QStringLiteral("f%1.txt").arg(n))});
    entries.push_back({"F", "10001", "P-7", 3, {}});
    Add(entries);
    // The entries start at number 1, so number 2 is at index 1.
    const QString path = entries[c.deleted - 1].path;
    auto w = Window();
    Messages().Clear();
    trashed_.clear();
    trashWorks_ = c.trashWorks;
    for (MessageAnswer a : c.answers) Messages().QueueAnswer(a);
    w->SelectEntry(EntryOf(*w, path));
    w->DeleteCurrent();
    std::vector<int> numbers;
    for (const AssignedFile& e : w->Entries())
      if (e.KZ == "D") numbers.push_back(e.lfdNr);
    EXPECT_EQ(numbers, c.numbersAfter);
    EXPECT_EQ(w->Entries().back().lfdNr, 3) << "the project's entry keeps its number";
    EXPECT_EQ(QFile::exists(path), !c.fileGone);
    // The trash is asked once after two Yes answers, even if it then fails, and otherwise not at
    // all.
    EXPECT_EQ(trashed_.size(), c.answers.size() == 2 && c.answers[1] == MessageAnswer::Yes);
    // At least, not exactly: the failing trash brings a third message to two answers.
    ASSERT_GE(Messages().Messages().size(), c.answers.size());
    EXPECT_EQ(Messages().Messages()[0].text, "Datensatz löschen?");
    if (c.answers.size() == 2) {
      EXPECT_EQ(Messages().Messages()[1].caption, "Bestätigen");
      EXPECT_EQ(Messages().Messages()[1].text, "Originaldokument\n\n" +
                                                   QDir::toNativeSeparators(path) +
                                                   "\n\nvon der Platte löschen???");
    }
    EXPECT_EQ(Messages().Messages().size() > c.answers.size(), c.warned);
  }
}

// Nothing was ever created at this path. After Yes to the record there is no file to ask about, so
// a single message remains and the trash is not touched.
TEST_F(DocZuOrdTest, DeletingAnEntryWhoseFileIsGoneAsksNothingMore) {
  Add({{"D", "10001", "", 1, Root() + "weg.txt"}});
  auto w = Window();
  Messages().Clear();
  Messages().QueueAnswer(MessageAnswer::Yes);
  w->SelectEntry(0);
  w->DeleteCurrent();
  EXPECT_TRUE(w->Entries().empty());
  EXPECT_EQ(Messages().Messages().size(), 1u);
  EXPECT_TRUE(trashed_.isEmpty());
}

// Yes means the desktop, No means the file dialog. Nothing is written if the desktop folder does
// not exist or the dialog returns an empty name.
TEST_F(DocZuOrdTest, ExportGoesToTheDesktopOrTheChosenFile) {
  Add({{"D", "10001", "", 1, Root() + "plan.pdf"}});
  const QString desktop = Root() + "Desktop";
  const QString chosen = Root() + "liste.xls";
  struct Case {
    const char* name;
    MessageAnswer answer;
    bool desktopExists;
    QString saveTo;
    QString written;  // empty: nothing
  } cases[] = {
      {"desktop", MessageAnswer::Yes, true, {}, desktop + "/Dokumentenzuordnung.xls"},
      {"no desktop", MessageAnswer::Yes, false, {}, {}},
      {"chosen", MessageAnswer::No, true, chosen, chosen},
      {"cancelled", MessageAnswer::No, true, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both possible targets are removed first, because the check below accepts either and would
    // find a file of the case before.
    QDir(desktop).removeRecursively();
    QFile::remove(chosen);
    if (c.desktopExists) QDir().mkpath(desktop);
    auto w = Window();
    w->SetDesktopFolder(desktop);
    w->SetSaveChooser(
        [&c](QWidget*, const QString&, const QString&, const QString&) { return c.saveTo; });
    Messages().Clear();
    Messages().QueueAnswer(c.answer);
    w->Export(true, false);
    EXPECT_EQ(Messages().Messages().at(0).text,
              "Datei: Dokumentenzuordnung.xls auf dem Desktop ablegen?");
    EXPECT_EQ(QFile::exists(desktop + "/Dokumentenzuordnung.xls") || QFile::exists(chosen),
              !c.written.isEmpty());
    if (c.written.isEmpty()) continue;
    QFile file(c.written);
    // Opening the expected path tells which of the two targets was written. The name is found in
    // the raw bytes because labels hold it with one byte per character.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("plan.pdf"));
  }
}

}  // namespace
}  // namespace masterdata_test
