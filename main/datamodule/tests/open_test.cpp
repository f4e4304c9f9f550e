// Opening through the data module on real files: missing files created with the data module's
// page sizes and flags while the table keeps its locks, existing files opened as they are, and the
// reorganisation's fresh backup file beside a live file that stays untouched, also when a backup
// was left behind, when the user declines, when the backup is in use and when the copy fails.

#include <gtest/gtest.h>

#include "DataModuleFixture.h"

namespace {

using namespace datamodule_test;
using controll_test::EngineTap;
using controll_test::ExclusiveHold;
using controll_test::StatOf;
namespace ff = btrieve::fileflag;

class DataModuleOpen : public DataModuleTest {};

// All rows use the material schema, because OpenTable takes the page size from the file number and
// the path from the number and the table name, not from the field list.
TEST_F(DataModuleOpen, AMissingFileIsCreatedAndTheTableKeepsItsLocks) {
  struct Case {
    int number;
    const char* tableName;
    TLockFlags locks;
    uint16_t storedFlags;
    const char* file;
    uint16_t pageSize;
  };
  // Number 92 is the one that gets 1536-byte pages. The last two rows start with kBalancedIndex
  // set, to show that CreateAndOpen clears it while it adds its own flags.
  const Case cases[] = {
      {92, "WR_ADL_1.DAT", 0, 0, "WR_ADL_1.DAT", 1536},
      {3, "WR_ADR_1.DAT", tfMultiLock, 0, "WR_ADR_1.DAT", 2048},
      {6, "WR_MAT_1.DAT", tfSingleLock, ff::kBalancedIndex, "WR_MAT_1.DAT", 2048},
      {0, "WR_FIR_1.DAT", tfMultiLock | tfWait, ff::kBalancedIndex, "WR_FIR_1.DAT", 2048},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    auto table = Table("MAT_Table", c.tableName);
    table->SetLockFlags(c.locks);
    table->SetFileFlags(c.storedFlags);
    ASSERT_TRUE(dm_.OpenTable(c.number, *table));
    EXPECT_TRUE(table->Active());
    // The bare name has been replaced by the full path, so a later opening of the same table
    // object starts from that path and uses its file-name part again.
    EXPECT_EQ(table->TableName(), (DataPath() + c.file).toStdString());
    EXPECT_EQ(table->LockFlags(), c.locks);
    EXPECT_EQ(table->Database(), &dm_.BTRVDatabase1());
    EXPECT_EQ(table->RecordCount(), 0);
    table->Close();

    const auto spec = StatOf(DataPath() + c.file);
    ASSERT_TRUE(spec);
    EXPECT_EQ(spec->pageSize, c.pageSize);
    const uint16_t added =
        ff::kDataCompression | ff::kFree10 | ff::kIncludeSystemData | ff::kNoSystemData;
    // All four added flags must be present; other bits in the file's flags are left out of the
    // comparison.
    EXPECT_EQ(spec->flags & added, added);
    EXPECT_EQ(spec->flags & ff::kBalancedIndex, 0);
  }
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
}

TEST_F(DataModuleOpen, TheTablesAreTheDataModulesEngineClient) {
  // No table is opened here, so these are the values the constructor gave the database.
  const TBTRVDatabase& db = dm_.BTRVDatabase1();
  EXPECT_EQ(db.ClientID(), 2);
  EXPECT_EQ(db.ClientApp(), "AA");
  EXPECT_FALSE(db.Connected());
  EXPECT_TRUE(db.UseExtFieldTypes());
  EXPECT_FALSE(db.UpdateDDFs());
}

TEST_F(DataModuleOpen, AnExistingFileIsOpenedAsItIsWhateverItsLetterCase) {
  // With firm 2 the name "WR_MAT_1.DAT" below becomes "WR_MAT_2.DAT": FilePath overwrites the
  // fifth character from the end. The file on disk has that name in small letters.
  controll_.Firm().FirmNo = QStringLiteral("2");
  MakeMaterialFile(DataPath() + QStringLiteral("wr_mat_2.dat"),
                   {QStringLiteral("A"), QStringLiteral("B")});
  const auto before = StatOf(DataPath() + QStringLiteral("wr_mat_2.dat"));
  ASSERT_TRUE(before);

  auto table = Table("MAT_Table", "WR_MAT_1.DAT");
  // A page size that must have no effect: OpenTable sets page size and flags only on the way
  // through CreateAndOpen, which an existing file does not take. The last check compares the
  // file's page size with the one before.
  table->SetPageSize(4096);
  ASSERT_TRUE(dm_.OpenTable(kTableMaterial, *table));
  EXPECT_EQ(table->RecordCount(), 2);
  table->Close();
  // A server keeps no file on disk, and one name for every letter case.
  if (!controll_test::ServerStoreChosen())
    EXPECT_EQ(DataFiles(), QStringList{QStringLiteral("DATA/BASE/wr_mat_2.dat")});
  EXPECT_EQ(StatOf(DataPath() + QStringLiteral("wr_mat_2.dat"))->pageSize, before->pageSize);
}

// Runs as firm 3, so tables named "WR_MAT_1.DAT" lead to WR_MAT_3.DAT and its BAK. Confirm has to
// be set, because without it RecreateTable gives false as soon as both files exist.
class DataModuleRecreate : public DataModuleTest {
 protected:
  void SetUp() override {
    DataModuleTest::SetUp();
    controll_.Firm().FirmNo = QStringLiteral("3");
    // The service object's own question, as the program asks it: through the message service.
    controll_.Confirm = [this](const QString& caption, const QString& text) {
      // The reply comes from the answers a test queues with QueueAnswer.
      return TForm_Controll::AskYesNo(caption, text, controll_.Messages());
    };
  }

  QString Live() const { return DataPath() + QStringLiteral("WR_MAT_3.DAT"); }
  QString Bak() const { return DataPath() + QStringLiteral("WR_MAT_3.BAK"); }
  // Both lists are already in key order, because Materials reads by M_Konto and the tests compare
  // its result with them directly.
  const QStringList kLive = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
  const QStringList kStale = {QStringLiteral("OLD1"), QStringLiteral("OLD2")};

  // Copies every record of from into to, as the reorganisation does.
  static void Copy(TBTRVTable& from, TBTRVTable& to) {
    // Both tables must be open. Each record is posted on its own, so a failure in the middle
    // leaves the earlier ones in the target.
    for (from.First(); !from.Eof(); from.Next()) {
      to.Append();
      to.FieldByName("M_Konto")->SetAsString(from.FieldByName("M_Konto")->AsString());
      to.Post();
    }
  }

  // Names the file without its directory, and has to match the service object's question character
  // for character.
  QString StaleQuestion() const {
    return QStringLiteral(
        "Datei: WR_MAT_3.BAK besteht schon!\n"
        "Eine frühere Reorganisation wurde nicht ordnungsgemäß beendet!\n"
        "Datei löschen?");
  }
};

TEST_F(DataModuleRecreate, AnEmptyBackupIsMadeBesideTheLiveFile) {
  MakeMaterialFile(Live(), kLive);
  auto copy = Table("MAT_Table", "WR_MAT_1.DAT");
  ASSERT_TRUE(dm_.RecreateTable(kTableMaterial, *copy));
  EXPECT_TRUE(copy->Active());
  EXPECT_EQ(copy->TableName(), Bak().toStdString());
  EXPECT_EQ(copy->Database(), &dm_.BTRVDatabase1());
  EXPECT_EQ(copy->RecordCount(), 0);
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();

  // A second table object is needed, since RecreateTable has pointed the first one at the BAK.
  // Live file and copy are then open side by side on the one database.
  auto live = Table("MAT_Table", "WR_MAT_1.DAT");
  ASSERT_TRUE(dm_.OpenTable(kTableMaterial, *live));
  Copy(*live, *copy);
  copy->Close();
  live->Close();
  EXPECT_EQ(Materials(Live()), kLive);
  EXPECT_EQ(Materials(Bak()), kLive);
  EXPECT_EQ(StatOf(Bak())->pageSize, 2048);
}

TEST_F(DataModuleRecreate, AStaleBackupIsReplacedByAnEmptyOneWhenTheUserAgrees) {
  MakeMaterialFile(Live(), kLive);
  MakeMaterialFile(Bak(), kStale);
  // The answer is queued beforehand because RecreateTable asks during the call.
  messages_->QueueAnswer(MessageAnswer::Yes);
  auto copy = Table("MAT_Table", "WR_MAT_1.DAT");
  ASSERT_TRUE(dm_.RecreateTable(kTableMaterial, *copy)) << AllMessages().toStdString();

  ASSERT_EQ(messages_->Messages().size(), 1u) << AllMessages().toStdString();
  const auto& question = messages_->Messages().front();
  EXPECT_TRUE(question.question);
  EXPECT_EQ(question.kind, MessageKind::Warning);
  EXPECT_EQ(question.text, StaleQuestion());
  EXPECT_EQ(copy->TableName(), Bak().toStdString());
  EXPECT_EQ(copy->RecordCount(), 0);
  copy->Close();
  EXPECT_EQ(Materials(Live()), kLive);
  // An empty list means the file is there without records; for a missing file Materials gives
  // nullopt. OLD1 and OLD2 are therefore gone, and a fresh file has taken their place.
  EXPECT_EQ(Materials(Bak()), QStringList{});
}

TEST_F(DataModuleRecreate, DecliningOrABackupInUseLeavesBothFiles) {
  for (bool inUse : {false, true}) {
    SCOPED_TRACE(inUse ? "backup in use" : "declined");
    // The second pass starts from new files and an empty message list, so that front() below is
    // the question of this pass.
    controll_test::RemoveDataFile(Live());
    controll_test::RemoveDataFile(Bak());
    MakeMaterialFile(Live(), kLive);
    MakeMaterialFile(Bak(), kStale);
    messages_->Clear();
    // Yes is needed for the file in use: only an agreed deletion reaches DeleteFileChecked, which
    // then fails on the held BAK. No ends the call before that.
    messages_->QueueAnswer(inUse ? MessageAnswer::Yes : MessageAnswer::No);
    auto copy = Table("MAT_Table", "WR_MAT_1.DAT");
    {
      // The hold ends with this block, before Materials opens the BAK again.
      std::optional<ExclusiveHold> hold;
      if (inUse) {
        hold.emplace(Bak());
        ASSERT_EQ(hold->Status(), 0);
      }
      EXPECT_FALSE(dm_.RecreateTable(kTableMaterial, *copy));
    }
    EXPECT_FALSE(copy->Active());
    EXPECT_EQ(messages_->Messages().front().text, StaleQuestion());
    if (inUse)
      EXPECT_TRUE(Texts(MessageKind::Warning)
                      .join(u'\n')
                      .contains(QStringLiteral("kann nicht gelöscht werden!")))
          << AllMessages().toStdString();
    else
      EXPECT_EQ(messages_->Messages().size(), 1u) << AllMessages().toStdString();
    EXPECT_EQ(Materials(Live()), kLive);
    EXPECT_EQ(Materials(Bak()), kStale);
  }
}

// The user agrees to drop the stale BAK, so by the time the copy starts it is empty, and what it
// holds afterwards comes from this copy alone.
TEST_F(DataModuleRecreate, ACopyThatFailsLeavesTheLiveFileAsItWas) {
  MakeMaterialFile(Live(), kLive);
  MakeMaterialFile(Bak(), kStale);
  messages_->QueueAnswer(MessageAnswer::Yes);
  auto copy = Table("MAT_Table", "WR_MAT_1.DAT");
  ASSERT_TRUE(dm_.RecreateTable(kTableMaterial, *copy));
  auto live = Table("MAT_Table", "WR_MAT_1.DAT");
  // Reading by M_Konto makes "A" the first record copied and "B" the second.
  live->SetIndexName("M_Konto");
  ASSERT_TRUE(dm_.OpenTable(kTableMaterial, *live));
  {
    int inserts = 0;
    const EngineTap tap([&](uint16_t operation, const char*) -> std::optional<int16_t> {
      // The insert of "A" goes through to the engine, the one of "B" gets the disk-full status,
      // and "C" is never tried because Copy has thrown by then.
      if (operation == btrieve::op::kInsert && ++inserts == 2) return btrieve::status::kDiskFull;
      return std::nullopt;
    });
    EXPECT_THROW(Copy(*live, *copy), EBTRVException);
  }
  // The record of the failed insert is given up first, so the BAK closes with "A" alone. The tap
  // has already ended with its block.
  copy->Cancel();
  copy->Close();
  live->Close();
  EXPECT_EQ(Materials(Live()), kLive);
  EXPECT_EQ(Materials(Bak()), QStringList{QStringLiteral("A")});
}

// With neither file present, RecreateTable skips both the renaming and the question and keeps the
// live path, so the new empty file is the live one and no BAK appears.
TEST_F(DataModuleRecreate, WithoutALiveFileItsPlaceIsCreated) {
  auto copy = Table("MAT_Table", "WR_MAT_1.DAT");
  ASSERT_TRUE(dm_.RecreateTable(kTableMaterial, *copy));
  EXPECT_EQ(copy->TableName(), Live().toStdString());
  EXPECT_EQ(copy->RecordCount(), 0);
  copy->Close();
  EXPECT_TRUE(controll_test::DataFileExists(Live()));
  EXPECT_FALSE(controll_test::DataFileExists(Bak()));
  if (!controll_test::ServerStoreChosen()) {
    EXPECT_EQ(DataFiles(), QStringList{QStringLiteral("DATA/BASE/WR_MAT_3.DAT")});
  }
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
}

// The BAK is first renamed to the live name. Now a live file exists and no BAK does, so no
// question is asked and a fresh BAK is created beside it.
TEST_F(DataModuleRecreate, ABackupWithoutItsLiveFileTakesItsPlaceFirst) {
  MakeMaterialFile(Bak(), kStale);
  auto copy = Table("MAT_Table", "WR_MAT_1.DAT");
  ASSERT_TRUE(dm_.RecreateTable(kTableMaterial, *copy)) << AllMessages().toStdString();
  EXPECT_EQ(copy->TableName(), Bak().toStdString());
  EXPECT_EQ(copy->RecordCount(), 0);
  copy->Close();
  // The old records survive under the live name, while the table stands on the empty BAK.
  EXPECT_EQ(Materials(Live()), kStale);
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
}

}  // namespace
