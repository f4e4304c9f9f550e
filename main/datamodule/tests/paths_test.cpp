// Where the data module finds a file number's file: the firm's digit, the names of old data, empty
// firm paths, table names from an earlier opening; numbers the catalogue does not define refused
// without touching a file; and the catalogue naming the same file for every table.

#include <gtest/gtest.h>

#include "DataModuleFixture.h"

namespace {

using namespace datamodule_test;

class DataModulePaths : public DataModuleTest {};

// Each row sets the firm and the data format itself, so rows do not depend on their order. The
// rows for number 3 show the pattern for old data: WR_ADR_1.DAT for firm 2 becomes PHWADR2.DAT,
// with prefix and digit replaced and the stem ADR kept. The number 20 row expects the stem's
// letter case to survive (ltp), and WR_MAT.DAT shows that a name without a digit gains one.
TEST_F(DataModulePaths, FileOfANumberForFirmDataFormatAndFirmPath) {
  struct Case {
    int number;
    const char* tableName;
    const char* firm;
    bool newData;
    int folder;  // firm path entry; 0 the data directory
    const char* file;
  };
  const Case cases[] = {
      {17, "WR_FKT_1.DAT", "3", true, 4, "WR_FKT_3.DAT"},
      {3, "WR_ADR_1.DAT", "1", false, 1, "PHWADR1.DAT"},
      {3, "WR_ADR_1.DAT", "2", false, 1, "PHWADR2.DAT"},
      {20, "wr_ltp_1.dat", "2", false, 4, "PHWltp2.DAT"},
      {13, "PHWGER1.DAT", "4", false, 6, "PHWGER4.DAT"},
      {9, "WR_LEI_1.DAT", "1", true, 0, "WR_LEI_1.DAT"},  // Pfad3 empty
      {16, "WR_DTX_1.DAT", "3", true, 0, "WR_DTX_3.DAT"},
      {6, "WR_MAT.DAT", "1", false, 2, "PHWMAT1.DAT"},
      {0, "WR_FIR_1.DAT", "5", true, 0, "WR_FIR_5.DAT"},
      {35, "WR_BLB_1.DAT", "1", true, 8, "WR_BLB_1.DAT"},
      {92, "WR_ADL_1.DAT", "1", true, 1, "WR_ADL_1.DAT"},
      // The catalogue's groups: 94 and 95 in the data directory, 57 in Pfad4, 82 in Pfad6.
      {94, "WR_LBH_1.DAT", "1", true, 0, "WR_LBH_1.DAT"},
      {57, "WR_PAF_1.DAT", "1", true, 4, "WR_PAF_1.DAT"},
      {82, "WR_WSA_1.DAT", "1", true, 6, "WR_WSA_1.DAT"},
      // A table opened before, for another firm or from another folder.
      {22, "/elsewhere/data/WR_PMA_3.DAT", "1", true, 4, "WR_PMA_1.DAT"},
      {6, "C:\\WERKORA\\WR_MAT_1.DAT", "2", true, 2, "WR_MAT_2.DAT"},
      {10, "PHWLTX3.DAT", "1", false, 0, "PHWLTX1.DAT"},
  };
  SetFirmFolders();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.number) + " " + c.tableName + " firm " + c.firm);
    // Firm and format change between calls on the same module, so this also fails if a name or
    // folder is kept from an earlier row.
    controll_.Firm().FirmNo = QString::fromLatin1(c.firm);
    controll_.Firm().DDF.NewDataFormat = c.newData;
    const QString folder = FirmFolder(c.folder);
    EXPECT_EQ(dm_.GetFileDirectory(c.number), folder);
    // The expected path is a plain concatenation, so the directory has to end with its separator.
    EXPECT_EQ(dm_.FilePath(c.number, c.tableName), folder + QString::fromLatin1(c.file));
  }
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
}

// The conversion error has to leave OpenTable as an exception instead of turning into a false
// result, and it has to come before a data file is created.
TEST_F(DataModulePaths, AFirmThatIsNoNumberRaisesAConversionError) {
  controll_.Firm().FirmNo = QStringLiteral("x");
  EXPECT_THROW(dm_.FilePath(kTableMaterial, "WR_MAT_1.DAT"), EConvertError);
  auto table = Table("MAT_Table", "WR_MAT_1.DAT");
  EXPECT_THROW(dm_.OpenTable(kTableMaterial, *table), EConvertError);
  EXPECT_TRUE(DataFiles().isEmpty()) << DataFiles().join(u' ').toStdString();
}

TEST_F(DataModulePaths, AnUndefinedNumberIsRefusedAndNoFileIsTouched) {
  SetFirmFolders();
  // 256 and -1 lie outside the 0 to 255 that the catalogue test walks. Cut to eight bits, 256
  // would become 0, which is a defined number, so the check has to see the full int.
  for (int number : {52, 65, 69, 74, 83, 96, 255, 256, -1}) {
    SCOPED_TRACE(number);
    // Messages add up over the loop; without this the count of four below would hold for the first
    // number only.
    messages_->Clear();
    const QString refusal =
        QStringLiteral("ACHTUNG!\nDateinummer: %1 nicht definiert!").arg(number);
    EXPECT_TRUE(dm_.GetFileDirectory(number).isEmpty());
    EXPECT_TRUE(dm_.FilePath(number, "WR_MAT_1.DAT").isEmpty());

    auto table = Table("MAT_Table", "WR_MAT_1.DAT");
    // A refused table stays as it came in: inactive, with its stored name and without a database.
    EXPECT_FALSE(dm_.OpenTable(number, *table));
    EXPECT_FALSE(table->Active());
    EXPECT_EQ(table->TableName(), "WR_MAT_1.DAT");
    EXPECT_EQ(table->Database(), nullptr);
    EXPECT_FALSE(dm_.RecreateTable(number, *table));
    EXPECT_EQ(table->TableName(), "WR_MAT_1.DAT");

    // One message for each of the four calls: GetFileDirectory, FilePath, OpenTable and
    // RecreateTable. A call that asks for the directory internally must therefore not report the
    // refusal twice.
    ASSERT_EQ(messages_->Messages().size(), 4u) << AllMessages().toStdString();
    for (const auto& m : messages_->Messages()) {
      EXPECT_EQ(m.text, refusal);
      EXPECT_EQ(m.kind, MessageKind::Warning);
    }
  }
  EXPECT_TRUE(DataFiles().isEmpty()) << DataFiles().join(u' ').toStdString();
}

TEST_F(DataModulePaths, ATableWithoutAFileNameIsRefused) {
  // The name ends in a backslash, so nothing is left after the last separator to take a stem from.
  auto table = Table("MAT_Table", "C:\\WERKORA\\");
  EXPECT_FALSE(dm_.OpenTable(kTableMaterial, *table));
  EXPECT_EQ(Texts(MessageKind::Error),
            QStringList{QStringLiteral("Für die Datei Nr. 6 ist kein Dateiname angegeben!")});
  EXPECT_TRUE(DataFiles().isEmpty()) << DataFiles().join(u' ').toStdString();
}

// The data module and the catalogue take a table's directory from one resolver.
TEST_F(DataModulePaths, TheCatalogueNamesTheSameFileForEveryTable) {
  // Eight passes: two data formats, two firms, with and without firm paths.
  for (bool newData : {true, false})
    for (const char* firm : {"1", "3"})
      for (bool firmFolders : {false, true}) {
        SCOPED_TRACE(std::string(newData ? "new" : "old") + " data, firm " + firm +
                     (firmFolders ? ", firm paths set" : ", no firm paths"));
        controll_.Firm().DDF.NewDataFormat = newData;
        controll_.Firm().FirmNo = QString::fromLatin1(firm);
        // Drops the paths of the pass before. Otherwise the "no firm paths" pass of firm 3 would
        // still see those set for firm 1.
        controll_.SetFirmSettings({});
        if (firmFolders) SetFirmFolders();
        for (int n = 0; n <= 255; ++n) {
          const TTableDef* def = TForm_Controll::TableDef(static_cast<TableId>(n));
          if (!def) {
            EXPECT_TRUE(dm_.FilePath(n, "WR_MAT_1.DAT").isEmpty()) << n;
            continue;
          }
          const QString stem = QString::fromLatin1(def->Stem);
          // The stored name has the digit 1 even when the firm is 3, so FilePath has to replace it
          // to match the catalogue, which starts from the bare stem.
          const std::string stored = "WR_" + stem.toStdString() + "_1.DAT";
          const QString path = dm_.FilePath(n, stored);
          EXPECT_EQ(path, controll_.GetTableFileName(static_cast<TableId>(n), stem)) << n;
          EXPECT_EQ(
              path,
              controll_.ResolveTableFile(otNormal, {}, static_cast<TableId>(n), stem).Location)
              << n;
        }
      }
}

TEST_F(DataModulePaths, BothOpenersReachOneFile) {
  controll_.Firm().FirmNo = QStringLiteral("3");
  // The entry is relative and ends in a backslash; the last check finds it as the subfolder
  // MATERIAL of the data directory.
  SetFirmPath(2, QStringLiteral("MATERIAL\\"));
  controll_test::WriteTestDictionary(FirmFolder(2));

  auto view = View("MAT_Table");
  ASSERT_TRUE(controll_.OpenTable(kTableMaterial, *view)) << AllMessages().toStdString();
  view->Clear();
  view->SetFieldValue("M_Konto", std::string("K1"));
  ASSERT_EQ(view->Insert(), 0);
  view->Close();

  auto table = Table("MAT_Table", "WR_MAT_1.DAT");
  ASSERT_TRUE(dm_.OpenTable(kTableMaterial, *table));
  EXPECT_EQ(table->TableName(), (FirmFolder(2) + QStringLiteral("WR_MAT_3.DAT")).toStdString());
  // The one record is K1, written through the catalogue's opener. A count of 0 would mean that the
  // data module had opened a different file.
  EXPECT_EQ(table->RecordCount(), 1);
  AddMaterials(*table, {QStringLiteral("K2")});
  table->Close();

  ASSERT_TRUE(controll_.OpenTable(kTableMaterial, *view));
  view->SetIndexNumber(0);
  int records = 0;
  // A status other than 0 ends the walk; K1 and K2 make two records.
  for (int16_t s = view->GetFirst(); s == 0; s = view->GetNext()) ++records;
  EXPECT_EQ(records, 2);
  view->Close();
  // Comparing the whole list also catches a stray second file, such as one with the digit 1 or one
  // in the data directory itself.
  EXPECT_EQ(DataFiles(), QStringList{QStringLiteral("MATERIAL/WR_MAT_3.DAT")});
}

}  // namespace
