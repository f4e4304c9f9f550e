// The suppliers' access data on real files: one record per supplier after two saves, an old
// clear `Passwort` read as it stands and moved into the sealed store by the next save, the key
// file made once with mode 0600, and a sealed value that another key or a changed byte cannot
// open; the password appears in no file, message or error.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <memory>

#include "DataDirFixture.h"
#include "import/core/direct/AccessData.h"

namespace {

using direct::TAccessRecord;
using direct::TAccessSecret;
using direct::TAccessStore;

// The hyphen is not in the standard Base64 alphabet, so a sealed value cannot contain this word by
// chance. A hit in the files means the clear text was written.
constexpr char kPassword[] = "Geheim-Wort9";

class DirectAccessTest : public controll_test::DataFilesTest {
 protected:
  // The base class goes first because the data path and controll_ are used right after it. A
  // failed ASSERT here makes gtest skip the test body but still run TearDown.
  void SetUp() override {
    DataFilesTest::SetUp();
    keyFile_ = DataPath() + QStringLiteral("zugang.key");
    store_ = std::make_unique<TAccessStore>(controll_, keyFile_);
    ASSERT_TRUE(store_->Open()) << AllMessages().toStdString();
  }
  // The store was built on controll_, so it is released before the base class tears down its own
  // part.
  void TearDown() override {
    store_.reset();
    DataFilesTest::TearDown();
  }

  // Counts through a view of its own, not the store's, so the number comes from the table. The
  // checks are EXPECT because gtest allows ASSERT only in functions that return void.
  int Count(const char* table, TableId like) {
    auto view = View(table);
    if (std::string(table) == "ADS_Table") {
      const TTableDef* def = TControllTables::TableDef(like);
      // The ADS file is opened by its name prefix and borrows the table id and page sizes of
      // `like`.
      EXPECT_TRUE(controll_.OpenDataFile(otNormal, {}, *view, like, QStringLiteral("ADS"),
                                         def->PageNew, def->PageOld, false));
    } else {
      EXPECT_TRUE(controll_.OpenTable(like, *view));
    }
    return view->RecordCount();
  }

  // Reads the raw bytes past the table layer, so a clear password would show up wherever in the
  // two files it was stored.
  QByteArray Files() {
    QByteArray all;
    for (const char* name : {"WR_ADD_1.DAT", "WR_ADS_1.DAT"}) {
      QFile file(DataPath() + QString::fromLatin1(name));
      if (file.open(QIODevice::ReadOnly)) all += file.readAll();
    }
    return all;
  }

  QString keyFile_;
  std::unique_ptr<TAccessStore> store_;
};

TEST_F(DirectAccessTest, TwoSavesKeepOneRecordAndTheSealedPassword) {
  TAccessRecord record;
  // The blanks around the number must not matter: both saves use this padded form, and the lookups
  // below find the record under the bare 70001.
  record.Konto = QStringLiteral(" 70001 ");
  record.Downloadlink = QStringLiteral("https://h.example/update");
  record.Benutzer = QStringLiteral("kunde");
  ASSERT_TRUE(store_->Save(record, QString::fromLatin1(kPassword)).ok);
  record.Kundennummer = QStringLiteral("K-1");
  // nullopt means "leave the password alone", unlike the empty string further down, which removes
  // it. The second save must therefore keep what the first one sealed.
  ASSERT_TRUE(store_->Save(record, std::nullopt).ok);

  EXPECT_EQ(Count("ADD_Table", kTableAccessData), 1);
  EXPECT_EQ(Count("ADS_Table", kTableAccessData), 1);
  const std::optional<TAccessRecord> read = store_->Find(QStringLiteral("70001"));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Kundennummer, QStringLiteral("K-1"));
  EXPECT_EQ(store_->Password(QStringLiteral("70001")), QString::fromLatin1(kPassword));
  EXPECT_FALSE(Files().contains(kPassword));

  const QFileInfo key(keyFile_);
  EXPECT_EQ(key.size(), 32);
  // Masks out the group and other read and write bits; comparing with an empty set demands that
  // none of the four is on.
  EXPECT_EQ(key.permissions() &
                (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
            QFile::Permissions());

  // An empty password removes the sealed one.
  ASSERT_TRUE(store_->Save(record, QString()).ok);
  // Removing the password empties ADS but leaves the ADD record, so Remove still has something to
  // delete.
  EXPECT_FALSE(store_->HasPassword(QStringLiteral("70001")));
  EXPECT_EQ(Count("ADS_Table", kTableAccessData), 0);
  EXPECT_TRUE(store_->Remove(QStringLiteral("70001")).ok);
  EXPECT_EQ(Count("ADD_Table", kTableAccessData), 0);
}

TEST_F(DirectAccessTest, AnOldClearPasswordMovesOnTheNextSave) {
  ASSERT_TRUE(store_->Ensure(QStringLiteral("70002")).ok);
  TVAccess& add = store_->AccessView();
  // Find leaves the store's view on the record it found. SetFieldValue and Update below write to
  // that current record, so this lookup must come first.
  ASSERT_TRUE(store_->Find(QStringLiteral("70002")));
  add.SetFieldValue("Passwort", std::string("alt-klar"));
  ASSERT_EQ(add.Update(), 0);

  EXPECT_TRUE(store_->HasPassword(QStringLiteral("70002")));
  EXPECT_EQ(store_->Password(QStringLiteral("70002")), QStringLiteral("alt-klar"));
  std::optional<TAccessRecord> record = store_->Find(QStringLiteral("70002"));
  ASSERT_TRUE(record);
  // No password is passed, yet the save has to seal the clear one it finds in the record and empty
  // the field.
  ASSERT_TRUE(store_->Save(*record, std::nullopt).ok);

  // Places the view on the record again before its field is read directly.
  ASSERT_TRUE(store_->Find(QStringLiteral("70002")));
  EXPECT_EQ(QString::fromStdString(add.FieldText("Passwort")).trimmed(), QString());
  EXPECT_EQ(store_->Password(QStringLiteral("70002")), QStringLiteral("alt-klar"));
}

TEST_F(DirectAccessTest, AnotherKeyOrAChangedByteOpensNothing) {
  const std::optional<TAccessSecret> secret = TAccessSecret::Load(keyFile_);
  ASSERT_TRUE(secret);
  const QByteArray sealed = secret->Seal(QString::fromLatin1(kPassword));
  EXPECT_TRUE(TAccessSecret::IsSealed(sealed));
  EXPECT_FALSE(sealed.contains(kPassword));
  EXPECT_NE(secret->Seal(QString::fromLatin1(kPassword)), sealed);  // a fresh nonce each time
  EXPECT_EQ(secret->Open(sealed), QString::fromLatin1(kPassword));

  // Skips the three characters of "v1:" and flips one bit in the decoded bytes. Encoding them
  // again keeps the form valid, so the refusal must come from the content.
  QByteArray changed = QByteArray::fromBase64(sealed.mid(3));
  changed[14] = char(changed[14] ^ 1);
  EXPECT_FALSE(secret->Open("v1:" + changed.toBase64()));
  // The four characters "kurz" decode to just three bytes, which covers a value that has the
  // prefix but is far too short.
  EXPECT_FALSE(secret->Open("v1:kurz"));

  const QString otherKey = Root() + QStringLiteral("anderer.key");
  // Nothing here has written this file, so Load has to create the second key itself.
  const std::optional<TAccessSecret> other = TAccessSecret::Load(otherKey);
  ASSERT_TRUE(other);
  EXPECT_FALSE(other->Open(sealed));

  // A key file of the wrong size is refused and left as it is.
  QFile bad(Root() + QStringLiteral("kaputt.key"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("zu kurz");
  bad.close();
  QString error;
  EXPECT_FALSE(TAccessSecret::Load(bad.fileName(), &error));
  EXPECT_FALSE(error.isEmpty());
  // Still the 7 bytes of "zu kurz", not 32: Load did not replace the file with a new key.
  EXPECT_EQ(QFileInfo(bad.fileName()).size(), 7);

  // The store names the key file, never the password, when it cannot open the sealed one.
  TAccessRecord record;
  record.Konto = QStringLiteral("70003");
  ASSERT_TRUE(store_->Save(record, QString::fromLatin1(kPassword)).ok);
  // Works on the same tables with the other key, so it finds the sealed value but cannot open it.
  TAccessStore elsewhere(controll_, otherKey);
  ASSERT_TRUE(elsewhere.Open());
  // Drops the text left by the failed Load, so the checks below see just what Password reports.
  error.clear();
  EXPECT_FALSE(elsewhere.Password(QStringLiteral("70003"), &error));
  EXPECT_TRUE(error.contains(otherKey));
  EXPECT_FALSE(error.contains(QString::fromLatin1(kPassword)));
  EXPECT_FALSE(AllMessages().contains(QString::fromLatin1(kPassword)));
}

TEST(DirectAccessKeyFile, SettingOrDefault) {
  // With no setting, the default name goes into the data folder, with the missing slash added.
  EXPECT_EQ(direct::AccessKeyFile(QString(), QStringLiteral("/d/DATA")),
            QStringLiteral("/d/DATA/zugang.key"));
  EXPECT_EQ(direct::AccessKeyFile(QStringLiteral(" /etc/werkora/z.key "), QStringLiteral("/d")),
            QStringLiteral("/etc/werkora/z.key"));
  // Backslashes become slashes, and a relative path is taken from the data folder. The absolute
  // path above is merely trimmed.
  EXPECT_EQ(direct::AccessKeyFile(QStringLiteral("keys\\z.key"), QStringLiteral("/d")),
            QStringLiteral("/d/keys/z.key"));
}

}  // namespace
