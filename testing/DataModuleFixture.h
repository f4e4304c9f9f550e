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
  void SetUp() override;
  void TearDown() override;

  // Pfad1, Pfad2, Pfad4, Pfad6 and Pfad8 set (absolute, relative in Windows spelling, on a mapped
  // drive, absolute without a separator, relative), Pfad3 empty.
  void SetFirmFolders();
  // The host folder of firm path n as SetFirmFolders sets it; the data directory for Pfad3.
  QString FirmFolder(int n) const;

  const TableSchema& Schema(const char* table) const;

  // A table with the schema's fields and keys whose TableName is tableName, not opened.
  std::unique_ptr<TBTRVTable> Table(const char* schema, const std::string& tableName);

  void AddMaterials(TBTRVTable& table, const QStringList& numbers);

  // The article numbers of the material file at path in key order; nullopt when it is missing.
  std::optional<QStringList> Materials(const QString& path);

  // A material file at path holding numbers, made through the engine.
  void MakeMaterialFile(const QString& path, const QStringList& numbers);

  // Every data file on disk below the program root (the dictionary files left out), relative to
  // it; the files a server keeps are not among them.
  QStringList DataFiles() const;

  std::vector<TableSchema> schemas_;
  TDM_Btrieve dm_{controll_};
};

}  // namespace datamodule_test
