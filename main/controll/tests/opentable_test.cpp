// Opening catalogue tables on real data files: what the control is pointed at, missing directories
// and files created with their page sizes and flags, directory and creation errors reported
// without ending the process, a file created elsewhere in the meantime, the reorganisation copy
// and its backup, deletion only of files no one holds, and the reset of a table's file.

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include <QFile>
#include <QFileInfo>

#include "DataDirFixture.h"
#include "SchemaTables.h"

namespace {

using namespace controll_test;
namespace ff = btrieve::fileflag;

class OpenTableTest : public DataFilesTest {
 protected:
  // One customer record in the customer file at path, to tell two such files apart.
  void InsertCustomer(const QString& path) {
    TVAccess view("filled");
    view.SetDdfPath(DataPath().toStdString());
    view.SetTableName("DEB_Table");
    view.SetLocation(path.toStdString());
    view.SetRefreshLocations(false);
    ASSERT_EQ(view.Open(), 0);
    view.Clear();
    view.SetFieldValue("Konto", std::string("K1"));
    ASSERT_EQ(view.Insert(), 0);
  }
};

TEST_F(OpenTableTest, MissingFilesAreCreatedWithTheirPageSizeAndFlags) {
  struct Case {
    TableId n;
    const char* table;
    bool newData;
    const char* file;
    uint16_t pageSize;
    bool compressed;
    bool varRecs;
  };
  const Case cases[] = {
      {kTableCustomer, "DEB_Table", true, "WR_ADR_1.DAT", 1536, true, false},
      {kTableMaterial, "MAT_Table", true, "WR_MAT_1.DAT", 2048, true, false},
      {kTableMaterial, "MAT_Table", false, "PHWMAT1.DAT", 1536, true, false},
      {kTableProject, "FKT_Table", true, "WR_FKT_1.DAT", 2560, true, false},
      {kTableProject, "FKT_Table", false, "PHWFKT1.DAT", 2048, true, false},
      {kTableLongTextRich, "LTX_Neu_Table", true, "WR_LXN_1.DAT", 4096, true, true},
      {kTableUsers, "BEN_Table", true, "WR_BEN_1.DAT", 512, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    controll_.Firm().DDF.NewDataFormat = c.newData;
    messages_->Clear();
    auto view = View(c.table);
    ASSERT_TRUE(controll_.OpenTable(c.n, *view)) << AllMessages().toStdString();
    EXPECT_TRUE(view->Active());
    EXPECT_EQ(view->Location(), (DataPath() + c.file).toStdString());
    EXPECT_EQ(view->DdfPath(), DataPath().toStdString());
    EXPECT_FALSE(view->RefreshLocations());
    EXPECT_TRUE(view->RequireOpen());
    EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
    view->Close();
    const auto spec = StatOf(DataPath() + c.file);
    ASSERT_TRUE(spec);
    EXPECT_EQ(spec->pageSize, c.pageSize);
    EXPECT_EQ((spec->flags & ff::kDataCompression) != 0, c.compressed);
    EXPECT_EQ((spec->flags & ff::kVarRecs) != 0, c.varRecs);
    EXPECT_EQ(spec->flags & (ff::kBlankTruncation | ff::kKeyOnly | ff::kPreallocation), 0);
    EXPECT_FALSE(controll_.Firm().FirmDataCreated);
  }
}

TEST_F(OpenTableTest, AFirmPathHoldsTheFileAndTheDictionaryAndTheFirmDigitNamesIt) {
  controll_.Firm().FirmNo = QStringLiteral("3");
  SetFirmPath(2, QStringLiteral("MATERIAL\\"));
  const QString dir = Root() + "MATERIAL/";
  WriteTestDictionary(dir);
  auto view = View("MAT_Table");
  ASSERT_TRUE(controll_.OpenTable(kTableMaterial, *view)) << AllMessages().toStdString();
  EXPECT_EQ(view->Location(), (dir + "WR_MAT_3.DAT").toStdString());
  EXPECT_EQ(view->DdfPath(), dir.toStdString());
  EXPECT_TRUE(QFileInfo::exists(dir + "WR_MAT_3.DAT"));
  // The list prints name the file the opener opened, also for a table of Pfad4.
  EXPECT_EQ(controll_.GetTableFileName(kTableMaterial, "MAT"), dir + "WR_MAT_3.DAT");
  SetFirmPath(4, QStringLiteral("PROJEKTE\\"));
  WriteTestDictionary(Root() + "PROJEKTE/");
  auto fvk = View("FVK_Table");
  ASSERT_TRUE(controll_.OpenTable(kTableAwardHead, *fvk)) << AllMessages().toStdString();
  EXPECT_EQ(QString::fromStdString(fvk->Location()),
            controll_.GetTableFileName(kTableAwardHead, "FVK"));
}

TEST_F(OpenTableTest, AMissingDirectoryIsCreatedAfterAMessage) {
  auto view = View("FKT_Table");
  const QString dir = Root() + "EXPORT/2024/";
  ASSERT_TRUE(controll_.OpenTableIn(kTableProject, dir, *view)) << AllMessages().toStdString();
  EXPECT_EQ(view->Location(), (dir + "WR_FKT_1.DAT").toStdString());
  EXPECT_EQ(view->DdfPath(), DataPath().toStdString());
  ASSERT_EQ(Texts(MessageKind::Information).size(), 1);
  EXPECT_EQ(Texts(MessageKind::Information)[0],
            "Das Datenbank-Verzeichnis \"" + dir +
                "\" ist nicht vorhanden.\nEs wird nun automatisch angelegt. Bitte überprüfen Sie "
                "die Programmeinstellungen!");
  EXPECT_TRUE(QFileInfo::exists(dir + "WR_FKT_1.DAT"));
}

TEST_F(OpenTableTest, ADirectoryThatCannotBeMadeIsADirectoryErrorAndTheProgramGoesOn) {
  QFile blocker(Root() + "kein_ordner");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  auto view = View("FKT_Table");
  EXPECT_FALSE(controll_.OpenTableIn(kTableProject, Root() + "kein_ordner/EXPORT/", *view));
  EXPECT_FALSE(view->Active());
  const QStringList errors = Texts(MessageKind::Error);
  ASSERT_EQ(errors.size(), 1) << AllMessages().toStdString();
  EXPECT_EQ(errors[0],
            "Verzeichnis- bzw. Datei-Fehler!\n\nFehler beim Anlegen bzw. Öffnen der "
            "Datei!\nPrüfen Sie bitte die Laufwerkseinstellungen im Firmenstamm!\n\n"
            "Verzeichnis: " +
                Root() + "kein_ordner/EXPORT/\nDateiname: WR_FKT_1.DAT\nStatus: 35");
}

TEST_F(OpenTableTest, AFileThatCannotBeCreatedGivesTheMessageAndFalse) {
  const QString file = DataPath() + "WR_MAT_1.DAT";
  EngineTap tap([&](uint16_t op, const char* key) -> std::optional<int16_t> {
    if (op == btrieve::op::kCreate && file == QString::fromUtf8(key)) return int16_t(18);
    return std::nullopt;
  });
  auto view = View("MAT_Table");
  EXPECT_FALSE(controll_.OpenTable(kTableMaterial, *view));
  EXPECT_FALSE(view->Active());
  EXPECT_FALSE(DataFileExists(file));
  const QStringList errors = Texts(MessageKind::Error);
  ASSERT_EQ(errors.size(), 1) << AllMessages().toStdString();
  EXPECT_TRUE(errors[0].endsWith("Dateiname: WR_MAT_1.DAT\nStatus: 18")) << errors[0].toStdString();
  EXPECT_FALSE(errors[0].contains("angehalten"));
}

TEST_F(OpenTableTest, AFileCreatedElsewhereMeanwhileIsOpened) {
  const QString file = DataPath() + "WR_ADR_1.DAT";
  const TableSchema* schema = nullptr;
  const std::vector<TableSchema> tables = TestSchemas();
  schema = FindTableSchema(tables, "DEB_Table");
  ASSERT_NE(schema, nullptr);
  bool madeIt = false;
  EngineTap tap([&](uint16_t op, const char* key) -> std::optional<int16_t> {
    if (op == btrieve::op::kCreate && !madeIt && file == QString::fromUtf8(key)) {
      // Another workstation's create comes first; ours then finds the file there (59).
      madeIt = true;
      CreateDataFile(*schema, file.toStdString());
    }
    return std::nullopt;
  });
  auto view = View("DEB_Table");
  EXPECT_TRUE(controll_.OpenTable(kTableCustomer, *view)) << AllMessages().toStdString();
  EXPECT_TRUE(madeIt);
  EXPECT_TRUE(view->Active());
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
}

TEST_F(OpenTableTest, TheReorganisationCopyAndItsBackup) {
  struct Case {
    const char* name;
    bool copy;
    bool bak;
    bool answer;
    bool result;
    bool asked;
    bool copyAfter;    // a "$" file exists afterwards
    bool bakFromCopy;  // the backup holds the former copy
  };
  const Case cases[] = {
      {"no copy", false, false, false, true, false, true, false},
      {"copy only", true, false, false, true, false, true, true},
      {"both, No", true, true, false, false, true, true, false},
      {"both, Yes", true, true, true, true, true, true, true},
  };
  const QString copy = DataPath() + "$R_ADR_1.DAT";
  const QString bak = DataPath() + "$R_ADR_1.BAK";
  const std::vector<TableSchema> tables = TestSchemas();
  const TableSchema& deb = *FindTableSchema(tables, "DEB_Table");
  // The question comes while the opener is busy, and every way out of the open ends it.
  int busy = 0, busyAtQuestion = 0;
  controll_.Busy = [&busy] {
    ++busy;
    return std::shared_ptr<void>(nullptr, [&busy](void*) { --busy; });
  };
  controll_.Confirm = [&busy, &busyAtQuestion, ask = controll_.Confirm](const QString& caption,
                                                                        const QString& text) {
    busyAtQuestion = busy;
    return ask(caption, text);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RemoveDataFile(copy);
    RemoveDataFile(bak);
    if (c.copy) CreateDataFile(deb, copy.toStdString());
    if (c.bak) {
      CreateDataFile(deb, bak.toStdString());
      // The backup of an earlier run holds a record; the copy none.
      InsertCustomer(bak);
    }
    questions_.clear();
    messages_->Clear();
    answer_ = c.answer;
    auto view = View("DEB_Table");
    busyAtQuestion = 0;
    EXPECT_EQ(controll_.OpenTableReorg(kTableCustomer, *view), c.result)
        << AllMessages().toStdString();
    EXPECT_EQ(busy, 0);
    EXPECT_EQ(busyAtQuestion, c.asked ? 1 : 0);
    EXPECT_EQ(view->Active(), c.result);
    EXPECT_EQ(view->DdfPath(), DataPath().toStdString());
    ASSERT_EQ(questions_.size(), c.asked ? 1 : 0);
    if (c.asked) {
      EXPECT_EQ(questions_[0],
                "Datei: $R_ADR_1.BAK besteht schon!\nEine frühere Reorganisation "
                "wurde nicht ordnungsgemäß beendet!\nDatei löschen?");
    }
    if (c.result) {
      EXPECT_EQ(view->Location(), copy.toStdString());
    }
    view->Close();
    EXPECT_EQ(DataFileExists(copy), c.copyAfter);
    if (c.bakFromCopy) {
      const auto spec = StatOf(bak);
      ASSERT_TRUE(spec);
      EXPECT_EQ(spec->records, 0u);  // the former copy, not the old backup
    } else if (c.bak) {
      EXPECT_EQ(StatOf(bak)->records, 1u);
    }
  }
}

TEST_F(OpenTableTest, ABackupInUseIsNotDeletedAndNothingIsOpened) {
  const std::vector<TableSchema> tables = TestSchemas();
  const TableSchema& deb = *FindTableSchema(tables, "DEB_Table");
  const QString copy = DataPath() + "$R_ADR_1.DAT";
  const QString bak = DataPath() + "$R_ADR_1.BAK";
  CreateDataFile(deb, copy.toStdString());
  CreateDataFile(deb, bak.toStdString());
  ExclusiveHold elsewhere(bak);
  ASSERT_EQ(elsewhere.Status(), 0);
  answer_ = true;
  auto view = View("DEB_Table");
  EXPECT_FALSE(controll_.OpenTableReorg(kTableCustomer, *view));
  EXPECT_FALSE(view->Active());
  EXPECT_TRUE(DataFileExists(bak));
  EXPECT_TRUE(DataFileExists(copy));
  EXPECT_EQ(Texts(MessageKind::Warning),
            QStringList{"Die Datei: " + bak +
                        "\n kann nicht gelöscht werden!\nevtl. noch von einem anderen "
                        "Arbeitsplatz in Nutzung!"});
}

TEST_F(OpenTableTest, DeleteFileCheckedDeletesOnlyWhatNoOneHolds) {
  const std::vector<TableSchema> tables = TestSchemas();
  const TableSchema& mat = *FindTableSchema(tables, "MAT_Table");
  const QString file = DataPath() + "WR_MAT_1.DAT";
  struct Case {
    const char* name;
    bool exists;
    bool held;
    bool engineFile;
    bool deleted;
    bool warned;
  };
  const Case cases[] = {
      {"missing", false, false, true, false, false},
      {"free", true, false, true, true, false},
      {"open elsewhere", true, true, true, false, true},
      {"not a data file", true, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A plain file in a data file's place can only lie on disk.
    if (!c.engineFile && ServerStoreChosen()) continue;
    RemoveDataFile(file);
    messages_->Clear();
    if (c.exists && c.engineFile) CreateDataFile(mat, file.toStdString());
    if (c.exists && !c.engineFile) {
      QFile text(file);
      ASSERT_TRUE(text.open(QIODevice::WriteOnly));
      text.write("kein Datensatz");
    }
    std::unique_ptr<TVAccess> holder;
    if (c.held) {
      holder = View("MAT_Table");
      holder->SetDdfPath(DataPath().toStdString());
      holder->SetLocation(file.toStdString());
      holder->SetRefreshLocations(false);
      ASSERT_EQ(holder->Open(), 0);
    }
    // Any letter case finds the file.
    EXPECT_EQ(controll_.DeleteFileChecked(DataPath() + "wr_mat_1.dat"), c.deleted);
    EXPECT_EQ(DataFileExists(file), c.exists && !c.deleted);
    EXPECT_EQ(Texts(MessageKind::Warning).size(), c.warned ? 1 : 0) << AllMessages().toStdString();
  }
}

TEST_F(OpenTableTest, DeleteFileCheckedSaysWhyTheEngineKeptTheFile) {
  const std::vector<TableSchema> tables = TestSchemas();
  const QString file = DataPath() + "WR_MAT_1.DAT";
  const QString refused = "Die Datei: " + file + "\n kann nicht gelöscht werden!\n";
  const QString inUse = refused + "evtl. noch von einem anderen Arbeitsplatz in Nutzung!";
  struct Case {
    int16_t status;
    MessageKind kind;
    QString text;
  };
  const Case cases[] = {
      {btrieve::status::kFileLocked, MessageKind::Warning, inUse},
      {btrieve::status::kIncompatibleMode, MessageKind::Warning, inUse},
      {btrieve::status::kNotABtrieveFile, MessageKind::Warning, inUse + "\nStatus: 30"},
      {btrieve::status::kIoError, MessageKind::Error, refused + "Status: 2"},
  };
  CreateDataFile(*FindTableSchema(tables, "MAT_Table"), file.toStdString());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    messages_->Clear();
    EngineTap tap(
        [&](uint16_t op, const char*) -> std::optional<int16_t> {
          if (op == btrieve::op::kDeleteFile) return c.status;
          return std::nullopt;
        },
        true);
    EXPECT_FALSE(controll_.DeleteFileChecked(file));
    EXPECT_EQ(Texts(c.kind), QStringList{c.text}) << AllMessages().toStdString();
    EXPECT_EQ(messages_->Messages().size(), 1u) << AllMessages().toStdString();
    EXPECT_TRUE(DataFileExists(file));
  }
}

TEST_F(OpenTableTest, ABackupThatCannotTakeTheCopysPlaceOpensNothing) {
  const std::vector<TableSchema> tables = TestSchemas();
  const TableSchema& deb = *FindTableSchema(tables, "DEB_Table");
  const QString copy = DataPath() + "$R_ADR_1.DAT";
  CreateDataFile(deb, copy.toStdString());
  CreateDataFile(deb, (DataPath() + "$R_ADR_1.BAK").toStdString());
  answer_ = true;
  EngineTap tap(
      [&](uint16_t op, const char*) -> std::optional<int16_t> {
        if (op == btrieve::op::kReplaceFiles) return btrieve::status::kDiskFull;
        return std::nullopt;
      },
      true);
  auto view = View("DEB_Table");
  EXPECT_FALSE(controll_.OpenTableReorg(kTableCustomer, *view));
  EXPECT_FALSE(view->Active());
  EXPECT_EQ(Texts(MessageKind::Warning), QStringList{"Fehler beim Umbenennen der Datei!"});
  EXPECT_TRUE(DataFileExists(copy));
}

// While a file of the set is held the caller is asked again; its No leaves both files, its Yes
// tries once more. Names in another letter case reach the files as they are on disk.
TEST_F(OpenTableTest, ReplaceFilesAsksAgainWhileAFileIsHeld) {
  const std::vector<TableSchema> tables = TestSchemas();
  const TableSchema& deb = *FindTableSchema(tables, "DEB_Table");
  const QString live = DataPath() + "WR_ADR_1.DAT", copy = DataPath() + "$R_ADR_1.DAT";
  CreateDataFile(deb, live.toStdString());
  CreateDataFile(deb, copy.toStdString());
  InsertCustomer(copy);
  const std::vector<std::pair<QString, QString>> set = {
      {DataPath() + "$r_adr_1.dat", DataPath() + "wr_adr_1.dat"}};
  std::optional<ExclusiveHold> hold;
  hold.emplace(live);
  ASSERT_EQ(hold->Status(), 0);
  std::vector<int16_t> asked;
  EXPECT_EQ(controll_.ReplaceFiles(set,
                                   [&](int16_t status) {
                                     asked.push_back(status);
                                     return false;
                                   }),
            85);
  EXPECT_EQ(asked, std::vector<int16_t>{85});
  hold.reset();
  EXPECT_EQ(StatOf(live)->records, 0u);
  EXPECT_EQ(StatOf(copy)->records, 1u);

  hold.emplace(live);
  ASSERT_EQ(hold->Status(), 0);
  asked.clear();
  EXPECT_EQ(controll_.ReplaceFiles(set,
                                   [&](int16_t status) {
                                     asked.push_back(status);
                                     hold.reset();
                                     return true;
                                   }),
            0);
  EXPECT_EQ(asked, std::vector<int16_t>{85});
  EXPECT_EQ(StatOf(live)->records, 1u);
  EXPECT_FALSE(DataFileExists(copy));
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
}

TEST_F(OpenTableTest, ResetTableFileDeletesTheFileTheOpenerOpens) {
  SetFirmPath(6, QStringLiteral("SONSTIGE\\"));
  // Table 34 (Pfad6) has no schema of its own here: the view is DEB_Table's, under its stem.
  const QString dir = Root() + "SONSTIGE/";
  WriteTestDictionary(dir);
  auto view = View("DEB_Table");
  view->SetDdfPath(dir.toStdString());
  view->SetLocation((dir + "WR_REF_1.DAT").toStdString());
  view->SetRefreshLocations(false);
  const std::vector<TableSchema> tables = TestSchemas();
  CreateDataFile(*FindTableSchema(tables, "DEB_Table"), (dir + "WR_REF_1.DAT").toStdString());
  ASSERT_EQ(view->Open(), 0);
  EXPECT_TRUE(controll_.ResetTableFile(kTableRef, "REF", *view)) << AllMessages().toStdString();
  EXPECT_FALSE(view->Active());
  EXPECT_FALSE(DataFileExists(dir + "WR_REF_1.DAT"));
  EXPECT_EQ(view->Location(), (dir + "WR_REF_1.DAT").toStdString());
  EXPECT_EQ(view->DdfPath(), dir.toStdString());
  EXPECT_EQ(QString::fromStdString(view->Location()), controll_.GetTableFileName(kTableRef, "REF"));
  EXPECT_FALSE(controll_.ResetTableFile(kTableRef, "REF", *view));  // nothing left to delete
}

TEST_F(OpenTableTest, AControlWithoutItsTableInTheDictionaryGivesAMessage) {
  auto view = View("BLOB_Table");
  EXPECT_FALSE(controll_.OpenTable(kTableBlob, *view));
  const QStringList errors = Texts(MessageKind::Error);
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(
      errors[0].startsWith("Die Datei der Tabelle 35 (BLOB_Table) kann nicht geöffnet "
                           "werden:"))
      << errors[0].toStdString();
}

}  // namespace
