// The connection class over contact stores the tests write: the folder tree and its table, the
// look-ups, the items' life in their files and the property names.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "MessageService.h"
#include "UserRegistry.h"
#include "outlook/core/ContactFields.h"
#include "outlook/core/VCard.h"
#include "outlook/core/uOutlook.h"

namespace {

using namespace outlook;

// Builds the bytes of one vCard. An empty uid or customer leaves its line out altogether, while FN
// is written even when empty. Whatever is passed as extra has to consist of complete lines ending
// in CR LF, because END:VCARD follows directly.
QByteArray Card(const QString& uid, const QString& fn, const QString& customer,
                bool isPrivate = false, const QByteArray& extra = {}) {
  QByteArray b = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
  if (!uid.isEmpty()) b += "UID:" + uid.toUtf8() + "\r\n";
  b += "FN:" + fn.toUtf8() + "\r\n";
  if (!customer.isEmpty()) b += "X-WERKORA-CUSTOMERID:" + customer.toUtf8() + "\r\n";
  if (isPrivate) b += "CLASS:PRIVATE\r\n";
  b += extra;
  return b + "END:VCARD\r\n";
}

// Fixture that writes a contact store of plain directories and vCard files into a temporary
// directory and looks at it through outlook_. Most tests begin with Open(), which connects and
// reads the tree; those that skip it test the time before a connection or objects of their own.
// The expected counts and EntryIDs in the tests follow from the files written in SetUp, so a
// change there touches many of them.
class ContactStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = dir_.path() + "/Kontaktspeicher";
    // Without type and description no ordner.ini is written, and such a folder counts as a contact
    // folder, type 2.
    Folder("Kontakte/Kunden");
    Folder("Kontakte/Termine", 1, "Kalender");
    // Ablage is no contact folder itself but has one below it, Alt. Post and its subfolder are
    // both of type 0, so that branch contains no contacts at all.
    Folder("Archiv/Ablage", 0);
    Folder("Archiv/Ablage/Alt");
    Folder("Archiv/Ablage/Zweit", 0);
    Folder("Archiv/Post", 0);
    Folder("Archiv/Post/Eingang", 0);
    // Three cards in one file, the last one private. This is what lets the tests check that saving
    // or deleting one card leaves its neighbours alone.
    Write("Kontakte/Kunden/drei.vcf", Card("uid-a", "Anna Alt", "10001") +
                                          Card("uid-b", "Bernd Bau", "10002") +
                                          Card("uid-c", "Clara Privat", "10003", true));
    // Cards without a UID get an EntryID made from their file and place, here "ohne.vcf#0" and
    // "ohne.vcf#1". The first also has no name, the second no customer number but a note of two
    // lines.
    Write("Kontakte/Kunden/ohne.vcf",
          Card("", "", "10004") +
              Card("", "Dora Dach", "", false, "NOTE:erste Zeile\\nzweite Zeile\r\n"));
  }

  // Creates the directory and, if a type or a description is given, its ordner.ini. A negative
  // type means that no type line is written, so that the default applies.
  void Folder(const QString& path, int type = -1, const QString& description = {}) {
    ASSERT_TRUE(QDir().mkpath(root_ + '/' + path));
    if (type < 0 && description.isEmpty()) return;
    QByteArray ini = "[Ordner]\n";
    if (!description.isEmpty()) ini += "Beschreibung=" + description.toUtf8() + "\n";
    if (type >= 0) ini += "Elementtyp=" + QByteArray::number(type) + "\n";
    Write(path + "/ordner.ini", ini);
  }
  // Replaces the whole file. The handle closes when f goes out of scope, so the bytes are on disk
  // before the caller goes on.
  void Write(const QString& path, const QByteArray& bytes) {
    QFile f(root_ + '/' + path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  // A missing file reads as empty, so a test comparing cards sees none instead of an error.
  QByteArray Read(const QString& path) {
    QFile f(root_ + '/' + path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // Connected, contacts wanted, the tree read.
  void Open() {
    ASSERT_TRUE(outlook_.Connect(root_, {}, {}));
    // The wanted type has to be set before the tree is read, because it decides which branches are
    // kept.
    outlook_.SetWantedItemType(2);
    ASSERT_TRUE(outlook_.ReadFolderTree(tree_));
  }
  // Looks at this one level only and returns a pointer into the given vector, which is valid until
  // the vector changes.
  static const TFolderTreeNode* Child(const std::vector<TFolderTreeNode>& nodes,
                                      const QString& caption) {
    for (const auto& n : nodes)
      if (n.Caption == caption) return &n;
    return nullptr;
  }

  QTemporaryDir dir_;
  QString root_;
  RecordingMessageService messages_;
  // Takes messages_ by its constructor and therefore has to be declared after it.
  TOutlookClass outlook_{messages_, QString()};
  std::vector<TFolderTreeNode> tree_;
};

TEST_F(ContactStoreTest, TreeKeepsBranchesWithContactFoldersTableKeepsAll) {
  Open();
  ASSERT_EQ(tree_.size(), 2u);
  EXPECT_EQ(tree_[0].Caption, "Archiv");
  // The image tells the kind of node: 1 for a store, 2 for a folder that is only kept for what
  // lies below it, 3 for a contact folder.
  EXPECT_EQ(tree_[0].Image, 1);
  const TFolderTreeNode* ablage = Child(tree_[0].Children, "Ablage");
  ASSERT_NE(ablage, nullptr);  // its only contact folder is its first subfolder
  EXPECT_EQ(ablage->Image, 2);
  // Zweit, of type 0 and without subfolders, has been cut from the tree, so Alt is the only child
  // left.
  ASSERT_EQ(ablage->Children.size(), 1u);
  EXPECT_EQ(ablage->Children[0].Caption, "Alt");
  EXPECT_EQ(ablage->Children[0].Image, 3);
  EXPECT_EQ(Child(tree_[0].Children, "Post"), nullptr);
  // Pruned from the tree, not from the table.
  for (const char* path :
       {"Archiv\\Post", "Archiv\\Post\\Eingang", "Archiv\\Ablage\\Zweit", "Kontakte\\Termine"})
    EXPECT_NE(outlook_.FindFolder(path), nullptr) << path;
  TOutlookFolder f;
  ASSERT_TRUE(outlook_.GetFolder("Kontakte\\Kunden", f));
  // Paths join the names with backslashes, EntryIDs with slashes. The StoreID is the first part of
  // the EntryID.
  EXPECT_EQ(f.EntryID, "Kontakte/Kunden");
  EXPECT_EQ(f.StoreID, "Kontakte");
  EXPECT_EQ(f.DefaultItemType, 2);
  // Three cards from drei.vcf and two from ohne.vcf. The count includes the private card, although
  // listing the folder passes over it.
  EXPECT_EQ(f.ItemCount, 5);
  ASSERT_TRUE(outlook_.GetFolder("Kontakte\\Termine", f));
  EXPECT_EQ(f.DefaultItemType, 1);
  EXPECT_EQ(f.Description, "Kalender");
  EXPECT_FALSE(outlook_.GetFolder("", f));
  EXPECT_FALSE(outlook_.GetFolder("kontakte\\kunden", f));  // exact case
}

TEST_F(ContactStoreTest, TheFirstFolderOfAPathStays) {
  Open();
  // A second entry with the path of an existing store but other IDs.
  TOutlookFolder again{"Kontakte", "Kontakte", "zweiter Speicher", "x", "x", 2, 0};
  const size_t before = outlook_.FolderTable().size();
  outlook_.AddFolder(again);
  EXPECT_EQ(outlook_.FolderTable().size(), before);
  // The size alone would not show a replacement, so the entry is checked to have its old EntryID
  // and not "x".
  EXPECT_EQ(outlook_.FindFolder("Kontakte")->EntryID, "Kontakte");
  outlook_.AddFolder({"Neu", "Neu", "", "", "s", 2, 0});  // without EntryID: not stored
  EXPECT_EQ(outlook_.FindFolder("Neu"), nullptr);
}

TEST_F(ContactStoreTest, ConnectNamesTheRootAndTheStore) {
  TOutlookFolder f;
  EXPECT_FALSE(outlook_.GetFolder("Kontakte", f));  // not connected
  // The two failures have to be told apart: a root that does not exist gives the first message, a
  // store name unknown below an existing root the second.
  EXPECT_FALSE(outlook_.Connect(dir_.path() + "/fehlt", {}, {}));
  EXPECT_FALSE(outlook_.Connect(root_, "Unbekannt", "geheim"));
  ASSERT_EQ(messages_.Messages().size(), 2u);
  EXPECT_EQ(messages_.Messages()[0].text,
            "Die Verbindung zu Outlook konnte nicht hergestellt werden!");
  EXPECT_EQ(messages_.Messages()[1].text,
            QString::fromUtf8("Login fehlgeschlagen, bitte Daten prüfen!"));
  EXPECT_FALSE(outlook_.Connected);

  // Naming a store limits the tree to it: Archiv is missing, though it lies below the same root.
  ASSERT_TRUE(outlook_.Connect(root_, "Kontakte", {}));
  EXPECT_FALSE(outlook_.ProductName.isEmpty());
  outlook_.SetWantedItemType(2);
  ASSERT_TRUE(outlook_.ReadFolderTree(tree_));
  ASSERT_EQ(tree_.size(), 1u);
  EXPECT_EQ(tree_[0].Caption, "Kontakte");
  // Turned off only to show that Disconnect sets it back to true, so that the next connection
  // passes over private contacts again.
  outlook_.SkipPrivate = false;
  outlook_.Disconnect();
  EXPECT_FALSE(outlook_.Connected);
  EXPECT_TRUE(outlook_.SkipPrivate);
}

TEST_F(ContactStoreTest, WithoutAComputerTheSettingNamesTheRoot) {
  // The directory does not exist yet, and the trailing slash has to be coped with.
  const QString setting = dir_.path() + "/Einstellung/Speicher/";
  {
    // The block ends the registry object, after its flush, before the connection reads the
    // setting.
    UserRegistry registry("Outlook");
    ASSERT_TRUE(registry.WriteString("Kontaktspeicher", setting));
    ASSERT_TRUE(registry.Flush());
  }
  TOutlookClass local(messages_);  // no root of its own
  // Both an empty name and "localhost" lead to the root from the setting. The first round creates
  // the store and the second finds it there, still as the only one.
  for (const char* computer : {"", "localhost"}) {
    ASSERT_TRUE(local.Connect(computer, {}, {})) << computer;
    local.SetWantedItemType(2);
    ASSERT_TRUE(local.ReadFolderTree(tree_));
    ASSERT_EQ(tree_.size(), 1u);  // made with its store
    EXPECT_EQ(tree_[0].Caption, "Kontakte");
  }
  EXPECT_TRUE(QFileInfo(setting + "Kontakte").isDir());
}

TEST_F(ContactStoreTest, ListFolderItemsPassesOverPrivateOnes) {
  Open();
  TOutlookFolder f;
  ASSERT_TRUE(outlook_.GetFolder("Kontakte\\Kunden", f));
  QStringList names, ids;
  ASSERT_TRUE(outlook_.ListFolderItems(f.Path, &names, f.StoreID, f.EntryID, &ids));
  // The nameless card keeps its empty entry. Names and EntryIDs are matched by their place in the
  // two lists, so leaving it out would shift all that follow.
  EXPECT_EQ(names, QStringList({"Anna Alt", "Bernd Bau", "", "Dora Dach"}));
  EXPECT_EQ(ids, QStringList({"uid-a", "uid-b", "ohne.vcf#0", "ohne.vcf#1"}));
  outlook_.SkipPrivate = false;
  ASSERT_TRUE(outlook_.ReadFolderItems(names, ids, "Kontakte\\Kunden"));
  EXPECT_EQ(names.size(), 5);
  // Clara stands third, at her place in the file, not at the end.
  EXPECT_EQ(ids[2], "uid-c");
  // A folder of another type than the wanted one lists nothing.
  ASSERT_TRUE(outlook_.GetFolder("Kontakte\\Termine", f));
  // Both lists are emptied as well, so results from an earlier call cannot be mistaken for those
  // of this folder.
  EXPECT_FALSE(outlook_.ListFolderItems(f.Path, &names, f.StoreID, f.EntryID, &ids));
  EXPECT_TRUE(names.isEmpty() && ids.isEmpty());
  // An unknown EntryID throws, other than a folder of the wrong type, which only returns false.
  EXPECT_THROW(outlook_.ListFolderItems({}, &names, "Kontakte", "Kontakte/Fehlt", &ids),
               EContactStoreError);
}

TEST_F(ContactStoreTest, ContactItemsAreFoundByEntryIdOrCustomerId) {
  Open();
  const QString kunden = "Kontakte\\Kunden";
  // The arguments after the path are the full name, the EntryID and the customer number; an empty
  // one is not searched for.
  auto item = outlook_.GetContactItem(kunden, {}, "uid-b", {});
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Card.Value("FN"), "Bernd Bau");
  item = outlook_.GetContactItem(kunden, {}, {}, "10001");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->EntryID, "uid-a");
  // A name alone is not enough here, although FindContactEntryID below does search by name.
  EXPECT_EQ(outlook_.GetContactItem(kunden, "Anna Alt", {}, {}), nullptr);
  EXPECT_EQ(outlook_.GetContactItem(kunden, {}, {}, "99999"), nullptr);
  EXPECT_EQ(outlook_.GetContactItem("Kontakte\\Fehlt", {}, "uid-a", {}), nullptr);
  EXPECT_EQ(outlook_.GetContactItem(kunden, {}, {}, "10003"), nullptr);  // private
  outlook_.SkipPrivate = false;
  EXPECT_NE(outlook_.GetContactItem(kunden, {}, {}, "10003"), nullptr);

  TOutlookFolder f;
  // The look-up by folder works on the table entry, so it is fetched first.
  ASSERT_TRUE(outlook_.GetFolder(kunden, f));
  // The card without a name is never found by an empty FullName.
  EXPECT_EQ(outlook_.FindContactEntryID(f, {}, {}), "");
  EXPECT_EQ(outlook_.FindContactEntryID(f, "Dora Dach", {}), "ohne.vcf#1");
  // The name fits the second card and the number the first. Either match is enough, and the card
  // that comes first in the folder wins, here uid-a.
  EXPECT_EQ(outlook_.FindContactEntryID(f, "Bernd Bau", "10001"), "uid-a");  // the first of both
  EXPECT_EQ(outlook_.FindContactEntryID(f, {}, "10004"), "ohne.vcf#0");
}

TEST_F(ContactStoreTest, ItemsAreCreatedSavedAndDeletedInTheirFiles) {
  Open();
  const QString kunden = "Kontakte\\Kunden";
  auto b = outlook_.GetContactItem(kunden, {}, "uid-b", {});
  ASSERT_NE(b, nullptr);
  outlook_.SetContactProperty(*b, "CompanyName", "Bau GmbH");
  // The file holds three cards and is written again as a whole, so the checks below look at the
  // neighbours as well as at the changed card.
  outlook_.SaveItem(*b);
  auto cards = ReadVCards(Read("Kontakte/Kunden/drei.vcf"));
  ASSERT_EQ(cards.size(), 3u);
  EXPECT_EQ(cards[0].Value("FN"), "Anna Alt");
  EXPECT_EQ(ReadContactField(cards[1], "CompanyName", {}), "Bau GmbH");
  EXPECT_EQ(cards[2].Value("CLASS"), "PRIVATE");
  // The item is fetched again, so the value comes from the folder and not from the object b that
  // was just changed.
  EXPECT_EQ(outlook_.GetContactProperty(*outlook_.GetContactItem(kunden, {}, "uid-b", {}),
                                        "CompanyName", 0),
            "Bau GmbH");

  // Removes one card from the shared file. The others move up, so uid-b is now the first one.
  outlook_.DeleteItem(*outlook_.GetContactItem(kunden, {}, "uid-a", {}));
  cards = ReadVCards(Read("Kontakte/Kunden/drei.vcf"));
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_EQ(cards[0].Value("UID"), "uid-b");
  EXPECT_EQ(outlook_.GetContactItem(kunden, {}, "uid-a", {}), nullptr);

  // A new item goes into a new file named by a UUID; its EntryID is its UID.
  auto made = outlook_.CreateContactItem(kunden);
  ASSERT_NE(made, nullptr);
  // A folder of type 1 takes no contacts, so no item is made for it.
  EXPECT_EQ(outlook_.CreateContactItem("Kontakte\\Termine"), nullptr);
  outlook_.SetContactProperty(*made, "FullName", "Emil Neu");
  outlook_.SetContactProperty(*made, "CustomerID", "10005");
  outlook_.SaveItem(*made);
  EXPECT_EQ(QFileInfo(made->File).absolutePath(), root_ + "/Kontakte/Kunden");
  // A UUID in text form has 36 characters, and ".vcf" adds 4.
  EXPECT_EQ(QFileInfo(made->File).fileName().size(), 36 + 4);
  // The new item must be found by its number at once, without connecting again.
  EXPECT_EQ(outlook_.GetContactItem(kunden, {}, {}, "10005")->EntryID, made->EntryID);
  outlook_.DeleteItem(*made);
  // It was the only card in its file, so the file goes with it.
  EXPECT_FALSE(QFileInfo::exists(made->File));

  // A card that is gone from its file is not written over another.
  b->EntryID = "uid-weg";
  EXPECT_THROW(outlook_.SaveItem(*b), EContactStoreError);
}

// Our own writes keep the folder read before; it must be the folder a fresh read finds: items in
// file order, each index naming the places of its items in order.
TEST_F(ContactStoreTest, TheFolderKeptOverOurWritesIsTheOneAFreshReadFinds) {
  Open();
  const QString kunden = "Kontakte\\Kunden";
  std::vector<TContactItemPtr> made;
  for (int i = 0; i < 12; ++i) {
    made.push_back(outlook_.CreateContactItem(kunden));
    // Names and numbers repeat on purpose. Every third item is "Emil Neu", the others share the
    // name of a card from SetUp, and the numbers run through 10001 to 10004, so the indexes have
    // to hold several places under one key.
    outlook_.SetContactProperty(*made.back(), "FullName", i % 3 ? "Anna Alt" : "Emil Neu");
    outlook_.SetContactProperty(*made.back(), "CustomerID", QString::number(10001 + i % 4));
    outlook_.SaveItem(*made.back());
    // Reading the folder after each save makes sure there is a kept state which the next write has
    // to carry on.
    ASSERT_FALSE(outlook_.Store()->Folder("Kontakte/Kunden").Items.empty());
  }
  // Deletes the first, the last and two neighbouring items of the series. With the five cards of
  // SetUp, 5 + 12 - 4 = 13 items remain.
  for (int i : {0, 5, 6, 11}) outlook_.DeleteItem(*made[size_t(i)]);
  const TContactFolder& kept = outlook_.Store()->Folder("Kontakte/Kunden");
  // A store object of its own has read nothing yet, so it finds what is really on disk.
  TContactStore fresh(root_);
  const TContactFolder& read = fresh.Folder("Kontakte/Kunden");
  ASSERT_EQ(kept.Items.size(), read.Items.size());
  for (size_t i = 0; i < read.Items.size(); ++i) {
    EXPECT_EQ(kept.Items[i].File, read.Items[i].File) << i;
    EXPECT_EQ(kept.Items[i].Index, read.Items[i].Index) << i;
    EXPECT_EQ(kept.Items[i].EntryID, read.Items[i].EntryID) << i;
  }
  // The indexes hold places in Items. A place not shifted after an insertion or deletion would
  // point to the wrong contact, which the comparison of the items alone would not show.
  EXPECT_EQ(kept.ByEntryID, read.ByEntryID);
  EXPECT_EQ(kept.ByCustomerID, read.ByCustomerID);
  EXPECT_EQ(kept.ByFullName, read.ByFullName);
  // 10002 now belongs to Bernd Bau and to the items 1 and 9. The new files have random names, so
  // which of the three comes first changes from run to run; the expected one is therefore taken
  // from the fresh read.
  EXPECT_EQ(outlook_.GetContactItem(kunden, {}, {}, "10002")->EntryID,
            read.At(read.ByCustomerID.value("10002").first())->EntryID);
}

TEST_F(ContactStoreTest, HostileNamesStayInTheRoot) {
  // The UID looks like a path. Seen from Kontakte/Kunden, "../../../ausserhalb" would lead to the
  // temporary directory above the store, which is the place checked at the end.
  Write("Kontakte/Kunden/boese.vcf", Card("../../../ausserhalb", "Eva Evil", "10006"));
  QTemporaryDir outside;
  // Two links lead out of the store, one inside a contact folder and one in the place of a store.
  // Neither may turn up as a folder.
  ASSERT_TRUE(QFile::link(outside.path(), root_ + "/Kontakte/Kunden/Link"));
  ASSERT_TRUE(QFile::link(outside.path(), root_ + "/Fremd"));
  Open();
  EXPECT_EQ(outlook_.FindFolder("Fremd"), nullptr);
  EXPECT_EQ(outlook_.FindFolder("Kontakte\\Kunden\\Link"), nullptr);
  TContactStore& store = *outlook_.Store();
  // The forms DirOf has to turn down with an empty result: steps to the parent, even where they
  // would stay below the root, an absolute path, an empty part between two slashes and a link that
  // leads outside.
  for (const char* path :
       {"..", "Kontakte/..", "Kontakte/../..", "/etc", "Kontakte//Kunden", "Fremd"})
    EXPECT_EQ(store.DirOf(path), "") << path;
  auto evil = outlook_.GetContactItem("Kontakte\\Kunden", {}, {}, "10006");
  ASSERT_NE(evil, nullptr);
  outlook_.SetContactProperty(*evil, "JobTitle", "Einbrecher");
  outlook_.SaveItem(*evil);
  auto copy = outlook_.CreateContactItem("Kontakte\\Kunden");
  // The new item takes over the whole card with its UID, so saving it shows that the file name
  // does not follow the UID.
  copy->Card = evil->Card;
  outlook_.SaveItem(*copy);
  EXPECT_EQ(QFileInfo(copy->File).absolutePath(), root_ + "/Kontakte/Kunden");
  // Nothing may have been written through the links either.
  EXPECT_TRUE(QDir(outside.path()).isEmpty());
  EXPECT_FALSE(QFileInfo::exists(dir_.path() + "/ausserhalb"));
}

TEST_F(ContactStoreTest, AFolderHoldsTheCardFilesItsListingShows) {
  // The name filter of QDir ignores case, so this file belongs to the listing. The hidden file,
  // the text file and the directory named like a card do not.
  Write("Kontakte/Kunden/gross.VCF", Card("uid-g", "Gerd Gross", "10007"));
  Write("Kontakte/Kunden/.versteckt.vcf", Card("uid-v", "Vera Versteckt", "10008"));
  Write("Kontakte/Kunden/notiz.txt", Card("uid-n", "Nora Notiz", "10009"));
  ASSERT_TRUE(QDir().mkpath(root_ + "/Kontakte/Kunden/ordner.vcf"));
  ASSERT_TRUE(QFile::link(root_ + "/Kontakte/Kunden/gross.VCF", root_ + "/Kontakte/Kunden/l.vcf"));
  // A link whose target is missing is not listed, while the link to an existing card file counts
  // as a file of its own.
  ASSERT_TRUE(QFile::link(root_ + "/fehlt.vcf", root_ + "/Kontakte/Kunden/tot.vcf"));
  // A link below the root that leads to a folder below it names that folder.
  ASSERT_TRUE(QFile::link(root_ + "/Kontakte/Kunden", root_ + "/Archiv/Kunden"));
  const QString dir = root_ + "/Kontakte/Kunden";
  // The expected files come from QDir's own listing, so the test holds the store to the same
  // choice and the same order.
  QStringList listed = QDir(dir).entryList({"*.vcf"}, QDir::Files, QDir::Name);
  for (QString& name : listed) name = dir + '/' + name;
  TContactStore store(root_);
  for (const char* path : {"Kontakte/Kunden", "Archiv/Kunden"}) {
    SCOPED_TRACE(path);
    QStringList files;
    for (const TContactItem& item : store.Folder(path).Items)
      if (!files.contains(item.File)) files << item.File;
    if (QString(path) == "Archiv/Kunden")
      files.replaceInStrings(root_ + "/Archiv/", root_ + "/Kontakte/");
    EXPECT_EQ(files, listed);
  }
  // Fixes the number as well. Two empty lists would also be equal.
  EXPECT_EQ(listed.size(), 4);  // drei, gross, l, ohne
}

TEST_F(ContactStoreTest, AFolderCountedWhenConnectingIsReadAsItIsWhenUsed) {
  Open();
  // The count was taken when the tree was read, before the new file existed.
  EXPECT_EQ(outlook_.FindFolder("Kontakte\\Kunden")->ItemCount, 5);
  Write("Kontakte/Kunden/neu.vcf", Card("uid-n", "Nina Neu", "10010"));
  // The folder is read when it is first used, so it already contains the card added after
  // connecting: 5 + 1.
  EXPECT_EQ(outlook_.Store()->Folder("Kontakte/Kunden").Items.size(), 6u);
  ASSERT_NE(outlook_.GetContactItem("Kontakte\\Kunden", {}, {}, "10010"), nullptr);
}

TEST_F(ContactStoreTest, ACardFileChangedSinceItWasReadLosesOnlyTheDeletedCard) {
  // The file has one card when it is read. Deleting the only card normally removes the file, and
  // that is what must not happen below.
  Write("Kontakte/Kunden/eins.vcf", Card("uid-e", "Emil Eins", "10011"));
  Open();
  const auto item = outlook_.GetContactItem("Kontakte\\Kunden", {}, "uid-e", {});
  ASSERT_NE(item, nullptr);
  // Another program adds a card to the file in place.
  Write("Kontakte/Kunden/eins.vcf",
        Card("uid-e", "Emil Eins", "10011") + Card("uid-z", "Zora Zwei", "10012"));
  // The deletion has to look at the file as it is now. Going by the single card read before, it
  // would remove the file and the added card with it.
  outlook_.DeleteItem(*item);
  const auto left = ReadVCards(Read("Kontakte/Kunden/eins.vcf"));
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].Value("UID"), "uid-z");
}

TEST_F(ContactStoreTest, PropertyNamesFollowTheFieldList) {
  EXPECT_EQ(outlook_.GetPropertyName(QString::fromUtf8("Ortgeschäftlich")), "BusinessAddressCity");
  // An entry reads "property=label". Changing the property in the list redirects the label, so the
  // list itself decides and not a fixed table behind it.
  outlook_.FieldList.replaceInStrings("BusinessAddressCity=", "HomeAddressCity=");
  EXPECT_EQ(outlook_.GetPropertyName(QString::fromUtf8("Ortgeschäftlich")), "HomeAddressCity");
  EXPECT_FALSE(outlook_.IsFieldLabel("Spitzname"));
  outlook_.FieldList << "NickName=Spitzname";
  EXPECT_TRUE(outlook_.IsFieldLabel("Spitzname"));
  // With an empty list no label is known, and the answer is an empty name, not an error.
  outlook_.FieldList = {};
  EXPECT_EQ(outlook_.GetPropertyName("KundenNr."), "");
}

TEST_F(ContactStoreTest, ItemsAndFoldersOpenWithTheDesktop) {
  QStringList opened;
  // Replaces the call to the desktop by one that only notes the path, so no program is started.
  outlook_.OpenWithDesktop = [&](const QString& path) {
    opened << path;
    return true;
  };
  outlook_.DisplayFolder("Kontakte\\Kunden");  // not connected
  Open();
  outlook_.DisplayItem("Kontakte\\Kunden", "10002", {}, false);
  // An EntryID that is not found opens nothing, and neither does a missing folder.
  outlook_.DisplayItem("Kontakte\\Kunden", {}, "uid-weg", true);
  outlook_.DisplayItem("Kontakte\\Kunden", {}, "uid-c", true);  // private ones show too
  outlook_.DisplayFolder("Kontakte\\Kunden");
  outlook_.DisplayFolder("Kontakte\\Fehlt");
  // Six calls, three paths. An item opens the file its card stands in, so Bernd and Clara give the
  // same one.
  EXPECT_EQ(opened, QStringList({root_ + "/Kontakte/Kunden/drei.vcf",
                                 root_ + "/Kontakte/Kunden/drei.vcf", root_ + "/Kontakte/Kunden"}));
}

TEST_F(ContactStoreTest, PropertiesReadAsOneLine) {
  Open();
  // The card has no UID and is fetched by its file and place.
  auto dora = outlook_.GetContactItem("Kontakte\\Kunden", {}, "ohne.vcf#1", {});
  ASSERT_NE(dora, nullptr);
  struct Case {
    const char* name;
    int line;
    const char* expected;
  } cases[] = {
      {"Body", 2, "zweite Zeile"},
      {"Body", 1, "erste Zeile"},
      {"Body", 3, "erste Zeile zweite Zeile"},
      {"Body", 0, "erste Zeile zweite Zeile"},
      {"  FullName ", 0, "Dora Dach"},
      {"Birthday", 0, ""},
      {"Geburtstag", 0, ""},
      {"fullname", 0, ""},
      {"EntryID", 0, "ohne.vcf#1"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(outlook_.GetContactProperty(*dora, c.name, c.line), c.expected) << c.name << c.line;
}

TEST_F(ContactStoreTest, WritingIgnoresReadOnlyNamesAndKeepsBirthdays) {
  TVCard before;
  TContactItem item;
  WriteContactField(item.Card, "FullName", "Fritz Feld");
  WriteContactField(item.Card, "Email1Address", "ff@example.org");
  before = item.Card;
  // Three names that can only be read and one that is unknown. All four are passed over without an
  // exception.
  for (const char* name : {"Email1DisplayName", "FullNameAndCompany", "EntryID", "Unbekannt"})
    outlook_.SetContactProperty(item, name, "x");
  // Comparing the written bytes shows any change to the card, also in properties the test does not
  // name.
  EXPECT_EQ(WriteVCards({item.Card}), WriteVCards({before}));
  // The display name is put together from the name and the address when it is read, which is why
  // it cannot be written.
  EXPECT_EQ(outlook_.GetContactProperty(item, "Email1DisplayName", 0),
            "Fritz Feld (ff@example.org)");

  outlook_.SetContactProperty(item, "Birthday", "05.03.1970");
  EXPECT_EQ(outlook_.GetContactProperty(item, "Birthday", 0), "05.03.1970");
  // Read and written as day.month.year, but stored in the card as year, month and day: 05.03.1970
  // becomes 19700305.
  EXPECT_EQ(item.Card.Value("BDAY"), "19700305");
  // February has no 31st. The value is checked before the card is touched, so the old birthday is
  // still there afterwards.
  EXPECT_THROW(outlook_.SetContactProperty(item, "Birthday", "31.02.1970"), EContactError);
  EXPECT_EQ(outlook_.GetContactProperty(item, "Birthday", 0), "05.03.1970");
  // An empty text removes the property from the card instead of leaving it there without a value.
  outlook_.SetContactProperty(item, "Birthday", "");
  EXPECT_EQ(item.Card.Find("BDAY"), nullptr);

  const QString callback = outlook_.GetPropertyName(QString::fromUtf8("Rückmeldung"));
  EXPECT_EQ(callback, "CallbackTelephoneNumber");
  outlook_.SetContactProperty(item, callback, "0711 9");
  EXPECT_EQ(outlook_.GetContactProperty(item, callback, 0), "0711 9");
  EXPECT_EQ(outlook_.GetPropertyName("Telefonprivat"), "HomeTelephoneNumber");
  EXPECT_EQ(outlook_.GetPropertyName("Kein Label"), "");
  // The numbers of one kind keep their order: a second one without a first stays second.
  outlook_.SetContactProperty(item, "Business2TelephoneNumber", "2");
  EXPECT_EQ(outlook_.GetContactProperty(item, "BusinessTelephoneNumber", 0), "");
  EXPECT_EQ(outlook_.GetContactProperty(item, "Business2TelephoneNumber", 0), "2");
}

// The lists as they stand for the exchange.
const char* const kLabels =
    "FileAs=Speichernunter Account=KontoName AssistantName=Assistent "
    "AssistantTelephoneNumber=TelefonAssistent BillingInformation=Abrechnungsinformation "
    "Birthday=Geburtstag BusinessAddressCity=Ortgeschäftlich "
    "BusinessAddressCountry=Regiongeschäftlich "
    "BusinessAddressPostalCode=Postleitzahlgeschäftlich BusinessAddressState=Landgeschäftlich "
    "BusinessAddressStreet=Straßegeschäftlich BusinessFaxNumber=Faxgeschäftlich "
    "BusinessTelephoneNumber=Telefongeschäftlich Business2TelephoneNumber=Telefon2geschäftlich "
    "CallbackTelephoneNumber=Rückmeldung CarTelephoneNumber=Autotelefon Categories=Kategorien "
    "Children=Kinder CompanyName=Firma CustomerID=KundenNr. Department=Abteilung "
    "Email1Address=EMailAdresse Email1DisplayName=EMailAngezeigterName "
    "Email2Address=EMail2Adresse Email2DisplayName=EMail2AngezeigterName "
    "FullName=AngezeigterName FullNameAndCompany=AngezeigterNameUndFirma FirstName=Vorname "
    "GovernmentIDNumber=RegierungsNr Hobby=Hobby Home2TelephoneNumber=Telefonprivat2 "
    "HomeAddressCity=Ortprivat HomeAddressCountry=Regionprivat "
    "HomeAddressPostalCode=Postleitzahlprivat HomeAddressState=Landprivat "
    "HomeAddressStreet=Straßeprivat HomeTelephoneNumber=Telefonprivat Initials=Initialen "
    "InternetFreeBusyAddress=FreiGebucht ISDNNumber=ISDN JobTitle=Beruf Language=Sprache "
    "LastName=Nachname ManagerName=NamedesderVorgesetzten Mileage=Reisekilometer "
    "MobileTelephoneNumber=Mobiltelefon OrganizationalIDNumber=OrganisationsNr "
    "OtherAddressCity=WeitererOrt OtherAddressCountry=WeitereRegion "
    "OtherAddressPostalCode=WeiterePostleitzahl OtherAddressState=WeiteresLand "
    "OtherAddressStreet=WeitereStraße OtherFaxNumber=WeiteresFax "
    "OtherTelephoneNumber=WeiteresTelefon PagerNumber=Pager PrimaryTelephoneNumber=Haupttelefon "
    "ReferredBy=Empfohlenvon Spouse=Partner Suffix=Suffix TelexNumber=Telex Title=Anrede "
    "TTYTDDTelephoneNumber=TelefonfürHörbehinderte User1=Benutzer1 User2=Benutzer2 "
    "User3=Benutzer3 User4=Benutzer4 WebPage=Website";

// The order counts, since the test compares the lists as they are. The pieces are joined by the
// compiler, so each needs the blank at its end; without it two names would run together.
const char* const kReadable =
    "Account AssistantName AssistantTelephoneNumber BillingInformation Birthday Body "
    "Business2TelephoneNumber BusinessAddress BusinessAddressCity BusinessAddressCountry "
    "BusinessAddressPostalCode BusinessAddressPostOfficeBox BusinessAddressState "
    "BusinessAddressStreet BusinessFaxNumber BusinessHomePage BusinessTelephoneNumber "
    "CallbackTelephoneNumber CarTelephoneNumber Categories Children Companies "
    "CompanyAndFullName CompanyLastFirstNoSpace CompanyLastFirstSpaceOnly "
    "CompanyMainTelephoneNumber CompanyName ComputerNetworkName ConversationIndex "
    "ConversationTopic CustomerID Department Email1Address Email1AddressType Email1DisplayName "
    "Email1EntryID Email2Address Email2AddressType Email2DisplayName Email2EntryID "
    "Email3Address Email3AddressType Email3DisplayName Email3EntryID EntryID FileAs FirstName "
    "FTPSite FullName FullNameAndCompany GovernmentIDNumber Hobby Home2TelephoneNumber "
    "HomeAddress HomeAddressCity HomeAddressCountry HomeAddressPostalCode "
    "HomeAddressPostOfficeBox HomeAddressState HomeAddressStreet HomeFaxNumber "
    "HomeTelephoneNumber Initials InternetFreeBusyAddress ISDNNumber JobTitle Language "
    "LastFirstAndSuffix LastFirstNoSpace LastFirstNoSpaceCompany LastFirstSpaceOnly "
    "LastFirstSpaceOnlyCompany LastName LastNameAndFirstName MailingAddress MailingAddressCity "
    "MailingAddressCountry MailingAddressPostalCode MailingAddressPostOfficeBox "
    "MailingAddressState MailingAddressStreet ManagerName MessageClass MiddleName Mileage "
    "MobileTelephoneNumber NetMeetingAlias NetMeetingServer NickName OfficeLocation "
    "OrganizationalIDNumber OtherAddress OtherAddressCity OtherAddressCountry "
    "OtherAddressPostalCode OtherAddressPostOfficeBox OtherAddressState OtherAddressStreet "
    "OtherFaxNumber OtherTelephoneNumber OutlookVersion PagerNumber PersonalHomePage "
    "PrimaryTelephoneNumber Profession RadioTelephoneNumber ReferredBy Spouse Subject Suffix "
    "TelexNumber Title TTYTDDTelephoneNumber User1 User2 User3 User4 WebPage YomiCompanyName "
    "YomiFirstName YomiLastName";

// Each of these names also has to stand in kReadable, because the test takes them out of it to get
// the names that can be written. Their order here does not matter.
const char* const kReadOnly =
    "CompanyAndFullName CompanyLastFirstNoSpace CompanyLastFirstSpaceOnly ConversationIndex "
    "ConversationTopic Email1DisplayName Email1EntryID Email2AddressType Email2DisplayName "
    "Email2EntryID Email3AddressType Email3DisplayName Email3EntryID EntryID "
    "FullNameAndCompany LastFirstAndSuffix LastFirstNoSpace LastFirstNoSpaceCompany "
    "LastFirstSpaceOnly LastFirstSpaceOnlyCompany LastNameAndFirstName OutlookVersion";

TEST(ContactNames, ListsAreTheExchangesOwn) {
  const QStringList labels = QString::fromUtf8(kLabels).split(' ');
  // The counts are checked before the contents, so a lost blank or a missing name in the lists
  // above is noticed here.
  ASSERT_EQ(labels.size(), 67);
  EXPECT_EQ(ContactFieldList(), labels);
  const QStringList readable = QString::fromLatin1(kReadable).split(' ');
  ASSERT_EQ(readable.size(), 121);
  EXPECT_EQ(ReadableContactNames(), readable);
  const QStringList readOnly = QString::fromLatin1(kReadOnly).split(' ');
  ASSERT_EQ(readOnly.size(), 22);
  QStringList writable = readable;
  // removeOne keeps the order of the rest, so the names that can be written are expected in the
  // order of the readable ones: 121 - 22 = 99.
  for (const QString& name : readOnly) writable.removeOne(name);
  ASSERT_EQ(writable.size(), 99);
  EXPECT_EQ(WritableContactNames(), writable);
  // Every label's property is known; three of them only read.
  QStringList onlyRead;
  for (const QString& pair : labels) {
    const QString property = pair.section('=', 0, 0);
    EXPECT_TRUE(IsReadableContactName(property)) << property.toStdString();
    // Left of the "=" stands the property, right of it the label. Labels are collected in list
    // order, which the comparison below expects.
    if (!IsWritableContactName(property)) onlyRead << pair.section('=', 1);
  }
  EXPECT_EQ(onlyRead, QStringList({"EMailAngezeigterName", "EMail2AngezeigterName",
                                   "AngezeigterNameUndFirma"}));
}

}  // namespace
