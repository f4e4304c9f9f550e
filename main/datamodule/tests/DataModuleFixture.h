// The data module on a fresh program root: the catalogue's fixture (data directory with its
// dictionary, the program-wide settings pointed at it, messages recorded), the data module on its
// service object, firm folders in the spellings the firm file may hold, and tables of the table
// layer defined from the schemas.
#pragma once

#include <gtest/gtest.h>

#include <QDirIterator>
#include <optional>

#include "BTRVTables.h"
#include "DM_Btrieve.h"
#include "DataDirFixture.h"
#include "SchemaTables.h"
#include "WinPath.h"

namespace datamodule_test {

class DataModuleTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    schemas_ = controll_test::TestSchemas();
    SetDriveMap({{u'X', Root() + QStringLiteral("x")}});
  }
  void TearDown() override {
    SetDriveMap({});
    DataFilesTest::TearDown();
  }

  // Pfad1, Pfad2, Pfad4, Pfad6 and Pfad8 set (absolute, relative in Windows spelling, on a mapped
  // drive, absolute without a separator, relative), Pfad3 empty.
  void SetFirmFolders() {
    SetFirmPath(1, Root() + QStringLiteral("adressen/"));
    SetFirmPath(2, QStringLiteral("MATERIAL\\"));
    SetFirmPath(4, QStringLiteral("X:\\PROJEKTE\\"));
    SetFirmPath(6, Root() + QStringLiteral("sonstige"));
    SetFirmPath(8, QStringLiteral("DATA\\PIC\\"));
  }
  // The host folder of firm path n as SetFirmFolders sets it; the data directory for Pfad3.
  QString FirmFolder(int n) const {
    switch (n) {
      case 1:
        return Root() + QStringLiteral("adressen/");
      case 2:
        return Root() + QStringLiteral("MATERIAL/");
      case 4:
        return Root() + QStringLiteral("x/PROJEKTE/");
      case 6:
        return Root() + QStringLiteral("sonstige/");
      case 8:
        return Root() + QStringLiteral("DATA/PIC/");
      default:
        return DataPath();
    }
  }

  const TableSchema& Schema(const char* table) const {
    const TableSchema* schema = FindTableSchema(schemas_, table);
    EXPECT_NE(schema, nullptr) << table;
    return *schema;
  }

  // A table with the schema's fields and keys whose TableName is tableName, not opened.
  std::unique_ptr<TBTRVTable> Table(const char* schema, const std::string& tableName) {
    auto table = std::make_unique<TBTRVTable>();
    DefineTable(Schema(schema), *table);
    table->SetTableName(tableName);
    return table;
  }

  void AddMaterials(TBTRVTable& table, const QStringList& numbers) {
    for (const QString& number : numbers) {
      table.Append();
      table.FieldByName("M_Konto")->SetAsString(number.toStdString());
      table.Post();
    }
  }

  // The article numbers of the material file at path in key order; nullopt when it is missing.
  std::optional<QStringList> Materials(const QString& path) {
    if (!QFileInfo(FindExistingPath(path)).isFile()) return std::nullopt;
    auto table = Table("MAT_Table", path.toStdString());
    table->SetIndexName("M_Konto");
    table->Open();
    QStringList numbers;
    for (table->First(); !table->Eof(); table->Next())
      numbers << QString::fromStdString(table->FieldByName("M_Konto")->AsString());
    return numbers;
  }

  // A material file at path holding numbers, made through the engine.
  void MakeMaterialFile(const QString& path, const QStringList& numbers) {
    QDir().mkpath(QFileInfo(path).path());
    CreateDataFile(Schema("MAT_Table"), path.toStdString());
    auto table = Table("MAT_Table", path.toStdString());
    table->Open();
    AddMaterials(*table, numbers);
  }

  // Every data file below the program root (the dictionary files left out), relative to it.
  QStringList DataFiles() const {
    QStringList files;
    QDirIterator it(Root(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString file = it.next();
      if (!file.endsWith(QStringLiteral(".DDF"), Qt::CaseInsensitive))
        files << file.mid(Root().size());
    }
    files.sort();
    return files;
  }

  std::vector<TableSchema> schemas_;
  TDM_Btrieve dm_{controll_};
};

}  // namespace datamodule_test
