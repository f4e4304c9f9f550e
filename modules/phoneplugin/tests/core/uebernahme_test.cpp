// The take-over rules on an address file made through the engine: fitting and its question, the
// word wrap, free numbers by hand and automatic, the search for a similar address, writing new
// and merged addresses, and the collapse for the hand-over.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include "../Entries.h"
#include "BTRVTables.h"
#include "MessageService.h"
#include "SchemaTables.h"
#include "common/core/LibHelpers.h"
#include "phoneplugin/core/Uebernahme.h"

using namespace phoneplugin;
using phoneplugin_test::Entry;

namespace {

// Runs the rules without a form against a real address file: one file with three views on it, one
// per kind, told apart by the filter on KZ. A test fills list_ and the file, queues the answers,
// calls the rules and then checks the list, the messages and the file. Rules() builds its object
// at the first call, and that object works on list_ and on these very views, so the test sees its
// changes directly. rules_.reset() gives the next case an object without leftover state.
class UebernahmeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    schemas_ = LoadSchemaDirectory(
        (QCoreApplication::applicationDirPath() + QStringLiteral("/schema")).toStdString());
    path_ = dir_.path().toStdString() + "/WR_ADR_1.DAT";
    // Created once, from the first schema; the other two views open the same file with schemas of
    // their own.
    CreateDataFile(*FindTableSchema(schemas_, "DEB_Table"), path_);
    // The row number is the kind number: Store, Stored and the lookup in Rules() index views_ with
    // art, so the order has to match kDebitor, kKreditor and kPersonal.
    const char* const names[][2] = {{"DEB_Table", "D"}, {"KRE_Table", "K"}, {"PER_Table", "P"}};
    for (int art = 0; art < 3; ++art) {
      DefineTable(*FindTableSchema(schemas_, names[art][0]), views_[art]);
      views_[art].SetTableName(path_);
      views_[art].SetConvertStrings(TConvertStrings::csConvertOEM);
      views_[art].SetFilter(std::string("KZ = '") + names[art][1] + "'");
      views_[art].SetFiltered(true);
      views_[art].Open();
    }
  }

  TUebernahmeRegeln& Rules() {
    if (!rules_) {
      rules_ = std::make_unique<TUebernahmeRegeln>(list_, messages_, [this](int art) {
        // A kind outside 0 to 2, such as the 5 in the number test, gets null instead of a place
        // past the array.
        return art >= 0 && art < 3 ? &views_[art] : nullptr;
      });
      // Counted instead of shown, as there is no form here.
      rules_->ShowNumberPage = [this] { ++numberPages_; };
    }
    return *rules_;
  }

  // Extension 0 is the account's main record, the one Stored reads; a higher value adds a further
  // record to the same account.
  void Store(int art, int konto, const char* bezeichn = "", const char* ort = "",
             const char* telefax = "", int extension = 0) {
    TBTRVTable& v = views_[art];
    v.Append();
    v.FieldByName("KZ")->SetAsString(ArtBereich(art)->Kennzeichen);
    v.FieldByName("Konto")->SetAsString(std::to_string(konto));
    v.FieldByName("Extension")->SetAsString(std::to_string(extension));
    v.FieldByName("Bezeichn")->SetAsString(bezeichn);
    v.FieldByName("Ort")->SetAsString(ort);
    v.FieldByName("Telefax")->SetAsString(telefax);
    v.Post();
  }

  // Sets the index and moves the cursor of the view that the rules use themselves, so a call
  // between two search steps would disturb the search.
  QString Stored(int art, int konto, const char* field) {
    TBTRVTable& v = views_[art];
    v.SetIndexFieldNames("KZ;Konto;Extension");
    EXPECT_TRUE(v.FindKey({TFieldValue(std::string(ArtBereich(art)->Kennzeichen)),
                           TFieldValue(std::to_string(konto)), TFieldValue(int64_t(0))}))
        << konto;
    return libframe::FieldText(&v, QString::fromLatin1(field));
  }

  QStringList Texts() const {
    QStringList texts;
    for (const auto& m : messages_.Messages()) texts << m.text;
    return texts;
  }

  // Declared first and so destroyed last: rules_ and then the tables are gone before the folder
  // with their file is removed.
  QTemporaryDir dir_;
  std::vector<TableSchema> schemas_;
  std::string path_;
  TBTRVTable views_[3];
  std::vector<TDaten> list_;
  RecordingMessageService messages_;
  std::unique_ptr<TUebernahmeRegeln> rules_;
  int numberPages_ = 0;
};

TEST(WrapWordsTest, BreaksAtWordEnds) {
  // The width is 30. In the joined name, character 30 falls inside "Baumgartner", so the begun
  // word moves down together with its blank, which is why the second line starts with one. The
  // long word has no blank to break at and is cut at 30 exactly. In the last row "Malermeister
  // Friedrich Wilhelm" has just 30 characters, but the piece does not end in a blank, so "Wilhelm"
  // moves down all the same.
  struct Case {
    const char* text;
    QStringList lines;
  } const cases[] = {
      {"kurz", {"kurz"}},
      {"Maximilian-Alexander Baumgartner-Schulze",
       {"Maximilian-Alexander", " Baumgartner-Schulze"}},
      // A piece that ends in a blank stays as it is.
      {"Aaaa Bbbb Cccc Dddd Eeee Ffff Gggg Hhhh Iiii Jjjj Kkkk",
       {"Aaaa Bbbb Cccc Dddd Eeee Ffff ", "Gggg Hhhh Iiii Jjjj Kkkk"}},
      {"EinSehrLangesWortOhneJedeLueckeDasNichtPasst",
       {"EinSehrLangesWortOhneJedeLueck", "eDasNichtPasst"}},
      // A line grown past the width by a moved word is cut again; the words stay apart.
      {"Malermeister Friedrich Wilhelm Baumgartner-Schulze und Soehne Handwerksbetrieb",
       {"Malermeister Friedrich", "Wilhelm", "Baumgartner-Schulze und",
        " Soehne Handwerksbetrieb"}},
  };
  for (const Case& c : cases) {
    // Joined with a bar, blanks at the line ends take part in the comparison and can be seen in a
    // failure.
    EXPECT_EQ(TUebernahmeRegeln::WrapWords(QString::fromUtf8(c.text)).join('|').toStdString(),
              c.lines.join('|').toStdString());
  }
}

TEST_F(UebernahmeTest, FitEntriesSplitsCutsAndAsks) {
  TDaten three = Entry("", "Malermeister Friedrich Wilhelm Baumgartner-Schulze und Soehne");
  TDaten two = Entry("Maximilian-Alexander", "Baumgartner-Schulze", "Alte Firma GmbH");
  TDaten cut = Entry("Eva", "Kurz", "", "12345", "Ein sehr langer Ortsname am Fluss");
  cut.Telefon = "0123 456789 0123 456789";
  TDaten fine = Entry("Eva", "Passt");
  list_ = {three, two, cut, fine};
  // Three of the four entries need cutting, hence three answers; the last one fits and is not
  // asked about.
  messages_.QueueAnswer(MessageAnswer::Yes);
  messages_.QueueAnswer(MessageAnswer::Yes);
  messages_.QueueAnswer(MessageAnswer::Yes);
  Rules().FitEntries();
  ASSERT_EQ(list_.size(), 4u);
  EXPECT_EQ(list_[0].Name.toStdString(), "Malermeister Friedrich");
  EXPECT_EQ(list_[0].Firma.toStdString(), "Wilhelm");
  // The name is spread over three fields; the word left over, "Soehne", has no place in them and
  // is dropped.
  EXPECT_EQ(list_[0].Zusatz.toStdString(), "Baumgartner-Schulze und");
  // After the three-line split of a later entry in the walk, this one's third line is empty.
  EXPECT_EQ(list_[1].Name, "Maximilian-Alexander");
  EXPECT_EQ(list_[1].Vorname, "");
  EXPECT_EQ(list_[1].Firma, "Baumgartner-Schulze");
  EXPECT_EQ(list_[1].Zusatz, "");
  // With "12345 " in front the town comes to 6 + 24 = 30 characters, the width WrapWords keeps to
  // as well.
  EXPECT_EQ(list_[2].Ort.toStdString(), "Ein sehr langer Ortsname");
  // Cut hard at 20 characters, with no regard for the groups of digits.
  EXPECT_EQ(list_[2].Telefon, "0123 456789 0123 456");
  EXPECT_TRUE(list_[2].Gekuerzt);
  EXPECT_FALSE(list_[3].Gekuerzt);
  const QStringList texts = Texts();
  ASSERT_EQ(texts.size(), 3);
  // The walk goes from the last entry to the first, so a refused entry can be removed without
  // shifting those still to come. The number in the text counts from 1.
  EXPECT_TRUE(texts[0].startsWith("Der Datensatz 3 musste gekürzt werden : \n\nName 1 : \n"));
  EXPECT_TRUE(texts[1].startsWith("Der Datensatz 2 musste gekürzt werden"));
  EXPECT_TRUE(texts[1].contains("\nName 2 : Maximilian-Alexander\nName 3 : Baumgartner-Schulze\n"));
  EXPECT_TRUE(texts[2].endsWith(
      "\n\nDie Daten können unter manueller ID-Vergabe geändert werden!\nSoll der Datensatz "
      "trotzdem verwendet werden?"));
}

TEST_F(UebernahmeTest, FitEntriesAnswers) {
  const TDaten longName = Entry("Maximilian-Alexander", "Baumgartner-Schulze");
  // Asked about are entries 4, 2 and 1; the third is short enough. NoToAll thus removes three
  // after one question and leaves the short one. Cancel at the second question stops the walk:
  // entry 1 is not asked about, nothing is removed and Ende is set.
  struct Case {
    std::vector<MessageAnswer> answers;
    size_t left;
    int asked;
    bool ende;
  } const cases[] = {
      {{MessageAnswer::No, MessageAnswer::Yes, MessageAnswer::Yes}, 3, 3, false},
      {{MessageAnswer::NoToAll}, 1, 1, false},
      {{MessageAnswer::YesToAll}, 4, 1, false},
      {{MessageAnswer::Yes, MessageAnswer::Cancel}, 4, 2, true},
  };
  for (const Case& c : cases) {
    list_ = {longName, longName, Entry("A", "B"), longName};
    messages_.Clear();
    // A new object per row, so that nothing decided in one row, such as Ende, carries over to the
    // next.
    rules_.reset();
    for (MessageAnswer a : c.answers) messages_.QueueAnswer(a);
    Rules().FitEntries();
    EXPECT_EQ(list_.size(), c.left);
    EXPECT_EQ(int(messages_.Messages().size()), c.asked);
    EXPECT_EQ(Rules().Ende, c.ende);
  }
  list_ = {longName};
  messages_.Clear();
  rules_.reset();
  messages_.QueueAnswer(MessageAnswer::No);
  Rules().FitEntries();
  EXPECT_TRUE(list_.empty());
  EXPECT_EQ(Texts().last(),
            "Die Liste enthält keine Datensätze mehr!\nDas Programm wird nun beendet!");
  // Refusing the sole entry leaves nothing to export, so the run ends as cancelled.
  EXPECT_EQ(Rules().Ergebnis, TUebernahmeRegeln::TErgebnis::Cancel);
}

TEST_F(UebernahmeTest, FreeNumbersByHandAndAutomatic) {
  Store(kDebitor, 10000);
  Store(kDebitor, 10001);
  Store(kKreditor, 70000);
  list_ = {Entry("A", "Eins"), Entry("B", "Zwei")};
  // Given to an entry but not in the file, so only a look through the list can report 10005 as
  // taken.
  list_[1].ID = "10005";
  // 10002 is free for kDebitor but below kKreditor's 70000: by hand IsIdFree just says no, while
  // in automatic numbering it also tells that the range was left. Staff numbers run from 1 to
  // 9999, and outside them the message comes even by hand. 5 is no kind at all.
  struct Case {
    int art;
    bool automatik;
    qint64 number;
    bool free;
    const char* message;
  } const cases[] = {
      {kDebitor, false, 10000, false, nullptr},
      {kDebitor, false, 10002, true, nullptr},
      {kDebitor, false, 10005, false, nullptr},
      {kKreditor, false, 10002, false, nullptr},
      {kKreditor, true, 10002, false,
       "ACHTUNG : Der mögliche Bereich für IDs wurde überschritten!\nBitte wählen Sie einen "
       "anderen Start- bzw. Schrittwert!"},
      {kKreditor, false, 70000, false, nullptr},
      {kPersonal, false, 0, false, "Fehlerhafte ID!"},
      {kPersonal, false, 99999, false, "Fehlerhafte ID!"},
      {5, false, 100, false, "Fehler aufgetreten!"},
  };
  for (const Case& c : cases) {
    messages_.Clear();
    Rules().Art = c.art;
    Rules().Automatik = c.automatik;
    EXPECT_EQ(Rules().IsIdFree(c.number), c.free) << c.art << " " << c.number;
    EXPECT_EQ(Texts(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList())
        << c.art << " " << c.number;
  }

  // By hand: staff from 1 with the edit empty; every number taken.
  Rules().Automatik = false;
  Rules().Art = kPersonal;
  Rules().IdEdit.clear();
  Rules().NextFreeId();
  EXPECT_EQ(Rules().IdEdit, "1");
  Rules().Art = kDebitor;
  // 500 lies below the range, so the search starts at 10000, finds 10000 and 10001 stored and
  // stops at 10002.
  Rules().IdEdit = "500";
  Rules().NextFreeId();
  EXPECT_EQ(Rules().IdEdit, "10002");
  // Uses up the whole staff range through the list alone, without writing 9999 records; the entry
  // at index n - 1 gets the number n.
  list_.resize(9999);
  for (int n = 1; n <= 9999; ++n) list_[size_t(n - 1)].ID = QString::number(n);
  messages_.Clear();
  Rules().Art = kPersonal;
  // Text that is no number brings the bare message. With 17 in the edit the message also advises a
  // smaller start value.
  Rules().IdEdit = "abc";
  Rules().NextFreeId();
  EXPECT_EQ(Texts(), QStringList{"Fehler : Alle ID´s belegt!"});
  messages_.Clear();
  Rules().IdEdit = "17";
  Rules().NextFreeId();
  EXPECT_EQ(Texts(),
            QStringList{"Fehler : Alle ID´s belegt!\nBitte wählen Sie einen kleineren Startwert!"});
}

TEST_F(UebernahmeTest, AutoAssignSkipsTakenNumbers) {
  Store(kDebitor, 10000);
  Store(kDebitor, 10001);
  list_ = {Entry("Anna", "Eins"), Entry("Bert", "Zwei")};
  Rules().Automatik = true;
  Rules().Startwert = 10000;
  Rules().Schrittweite = 1;
  // The first call meets 10000 and 10001, both stored, and takes 10002. The second goes on from
  // there: two messages in all show that it does not begin at Startwert again.
  EXPECT_TRUE(Rules().AutoAssign(0));
  EXPECT_TRUE(Rules().AutoAssign(1));
  EXPECT_EQ(list_[0].ID, "10002");
  EXPECT_EQ(list_[1].ID, "10003");
  EXPECT_EQ(Texts(),
            (QStringList{"Die ID : 10000 ist schon vergeben!\nDiese ID wird übersprungen!",
                         "Die ID : 10001 ist schon vergeben!\nDiese ID wird übersprungen!"}));
  EXPECT_TRUE(list_[0].Erledigt && list_[1].Erledigt);
  EXPECT_EQ(Stored(kDebitor, 10003, "Bezeichn"), "Bert Zwei");
  EXPECT_EQ(Stored(kDebitor, 10003, "Key"), "Zwei, Bert");
  EXPECT_FALSE(Rules().AutoAssign(1));  // done already
  // An index past the end of the list means that all entries are done: true, and the closing
  // message.
  EXPECT_TRUE(Rules().AutoAssign(2));
  EXPECT_EQ(Texts().last(), "Alle Datensätz wurden exportiert!");

  // Past the kind's range: the kind's message and the number page.
  list_ = {Entry("C", "Drei")};
  rules_.reset();
  messages_.Clear();
  Rules().Automatik = true;
  // The last number of kDebitor, stored as taken below, so the first step forward leaves the
  // range.
  Rules().Startwert = 69999;
  Store(kDebitor, 69999);
  EXPECT_FALSE(Rules().AutoAssign(0));
  EXPECT_TRUE(
      Texts().last().contains("Debitoren dürfen nur ID´s zwischen\n10.000 und 69.999 haben!"));
  EXPECT_GE(numberPages_, 1);
}

TEST_F(UebernahmeTest, FindsSimilarAddresses) {
  Store(kDebitor, 10000, "Bäckerei Schmidt", "12345 Musterstadt");
  Store(kDebitor, 10000, "Bäckerei Schmidt Filiale", "12345 Musterstadt", "", 1);
  Store(kDebitor, 10001, "Meier Bau", "54321 Anderswo");
  Store(kDebitor, 10002, "Bäckerei Schmidt", "12345 Musterstadt");
  // Matches are records, not accounts: 10000 turns up twice, by its main record and by its
  // Extension 1. "Meier" is part of "Meier Bau" and matches without a town, but "Hans Meier" is
  // not part of it. A town without a name matches nothing.
  struct Case {
    TDaten entry;
    std::vector<qint64> matches;
  } const cases[] = {
      {Entry("", "", "Schmidt", "12345", "Musterstadt"), {10000, 10000, 10002}},
      {Entry("", "Meier"), {10001}},
      {Entry("Hans", "Meier"), {}},
      {Entry("", "", "", "12345", "Musterstadt"), {}},
  };
  for (const Case& c : cases) {
    list_ = {c.entry};
    rules_.reset();
    std::vector<qint64> found;
    bool first = true;
    // The limit keeps a search without an end from hanging the test; the check of SucheEnde after
    // the loop then fails.
    for (int guard = 0; guard < 20; ++guard) {
      const bool hit = first ? Rules().FindSimilarStart(0) : Rules().FindSimilarStep(false);
      first = false;
      // The result tells of a hit, SucheEnde of the end. They are asked separately, so a step that
      // brings neither just leads to the next one.
      if (Rules().SucheEnde) break;
      // A hit leaves the view standing on the record found, and the account is read from there.
      if (hit) found.push_back(libframe::FieldText(&views_[kDebitor], "Konto").toLongLong());
    }
    EXPECT_TRUE(Rules().SucheEnde);
    // The end of a search is not the end of the export, so Ende has to stay unset.
    EXPECT_FALSE(Rules().Ende);
    EXPECT_EQ(found, c.matches) << c.entry.Name.toStdString() << c.entry.Firma.toStdString();
  }
}

TEST_F(UebernahmeTest, MergeAndUpdate) {
  Store(kDebitor, 10000, "Bäckerei Schmidt", "12345 Musterstadt");
  TDaten entry = Entry("", "", "Schmidt", "12345", "Musterstadt");
  entry.Telefax = "0123 99";
  entry.Telefon = "0123 11";
  list_ = {entry};
  // Needed before MergeRows: it leaves the view on the stored address that the rows are compared
  // with.
  ASSERT_TRUE(Rules().FindSimilarStart(0));
  QString konto;
  const std::vector<TMergeRow> rows = Rules().MergeRows(0, konto);
  EXPECT_EQ(konto, "10000");
  ASSERT_EQ(rows.size(), 11u);
  EXPECT_EQ(rows[2].Label, "Name 3");
  EXPECT_EQ(rows[7].Label, "Telefax");
  // Preset are the telephone and fax numbers, which the entry has and the stored address lacks.
  EXPECT_TRUE(rows[7].Checked);
  EXPECT_TRUE(rows[6].Checked);
  EXPECT_FALSE(rows[1].Checked);  // stored name kept
  // Uebernahme is indexed like the rows, 7 being Telefax. With this one flag set, the telephone
  // must stay out of the file although the entry has one.
  list_[0].Uebernahme.fill(false);
  list_[0].Uebernahme[7] = true;
  EXPECT_TRUE(Rules().UpdateAddress(0, 10000));
  EXPECT_TRUE(list_[0].Erledigt);
  EXPECT_EQ(Stored(kDebitor, 10000, "Telefax"), "0123 99");
  EXPECT_EQ(Stored(kDebitor, 10000, "Telefon"), "");
  EXPECT_EQ(Stored(kDebitor, 10000, "Bezeichn"), "Bäckerei Schmidt");

  // A missing account: the message, the entry stays open.
  list_ = {entry};
  EXPECT_FALSE(Rules().UpdateAddress(0, 10077));
  EXPECT_FALSE(list_[0].Erledigt);
  EXPECT_EQ(Texts().last(), "Fehler beim Schreiben in die Datenbank : ID nicht gefunden!");
}

TEST_F(UebernahmeTest, MergeIntoFirstForTheHandOver) {
  TDaten a = Entry("Eva", "Klein", "", "12345", "Stadt");
  a.Telefon = "111";
  TDaten b = a;
  b.Telefon = "222";
  b.Telefax = "333";
  TDaten c = a;
  c.Telefon.clear();
  c.Handy = "0170";
  list_ = {a, b, c};
  // The first entry wins and the later ones fill its gaps: Telefon stays 111 and 222 is dropped,
  // Telefax comes from b and Handy from c. Name and address agree, so no question is asked.
  Rules().MergeIntoFirst(false);
  ASSERT_EQ(list_.size(), 1u);
  EXPECT_EQ(list_[0].Telefon, "111");
  EXPECT_EQ(list_[0].Telefax, "333");
  EXPECT_EQ(list_[0].Handy, "0170");
  EXPECT_TRUE(messages_.Messages().empty());

  // Different entries: the question; No ends, Yes merges all the same.
  for (MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
    // Set up again in each round, because a merge shrinks the list and changes its first entry.
    list_ = {a, Entry("Otto", "Anders")};
    list_[1].URL = "www.anders.de";
    rules_.reset();
    messages_.Clear();
    messages_.QueueAnswer(answer);
    Rules().MergeIntoFirst(false);
    // No leaves both entries as they are and sets Ende, so the caller can tell a refusal from a
    // finished merge.
    EXPECT_EQ(list_.size(), answer == MessageAnswer::Yes ? 1u : 2u);
    EXPECT_EQ(Rules().Ende, answer == MessageAnswer::No);
    if (answer == MessageAnswer::Yes) {
      // The first entry has no URL, so after a Yes the gap is filled even from an entry with
      // another name.
      EXPECT_EQ(list_[0].URL, "www.anders.de");
    }
  }
}

}  // namespace
