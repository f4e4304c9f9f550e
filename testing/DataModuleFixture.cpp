/*
 * Adds the data module's needs to the data directory fixture: a mapped drive, firm folders and
 * material files made and read through the table layer. The base SetUp runs first because the root
 * folder, settings and dictionary must be there before schemas and drive are added. SetFirmFolders
 * and FirmFolder form a pair, the stored spelling and the host folder expected for it, and must be
 * changed together.
 */
#include "DataModuleFixture.h"

namespace datamodule_test {

void DataModuleTest::SetUp() {
  DataFilesTest::SetUp();
  schemas_ = controll_test::TestSchemas();
  SetDriveMap({{u'X', Root() + QStringLiteral("x")}});
}

void DataModuleTest::TearDown() {
  // The drive map outlasts the fixture object, so it is emptied for the next test.
  SetDriveMap({});
  DataFilesTest::TearDown();
}

void DataModuleTest::SetFirmFolders() {
  SetFirmPath(1, Root() + QStringLiteral("adressen/"));
  SetFirmPath(2, QStringLiteral("MATERIAL\\"));
  SetFirmPath(4, QStringLiteral("X:\\PROJEKTE\\"));
  SetFirmPath(6, Root() + QStringLiteral("sonstige"));
  SetFirmPath(8, QStringLiteral("DATA\\PIC\\"));
}

QString DataModuleTest::FirmFolder(int n) const {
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

const TableSchema& DataModuleTest::Schema(const char* table) const {
  const TableSchema* schema = FindTableSchema(schemas_, table);
  EXPECT_NE(schema, nullptr) << table;
  return *schema;
}

std::unique_ptr<TBTRVTable> DataModuleTest::Table(const char* schema,
                                                  const std::string& tableName) {
  auto table = std::make_unique<TBTRVTable>();
  DefineTable(Schema(schema), *table);
  // Set after DefineTable, so that the caller's name or path is the one that holds.
  table->SetTableName(tableName);
  return table;
}

void DataModuleTest::AddMaterials(TBTRVTable& table, const QStringList& numbers) {
  for (const QString& number : numbers) {
    table.Append();
    table.FieldByName("M_Konto")->SetAsString(number.toStdString());
    table.Post();
  }
}

std::optional<QStringList> DataModuleTest::Materials(const QString& path) {
  // A missing file gives nullopt, while a file without records gives an empty list.
  if (!controll_test::DataFileExists(FindExistingPath(path))) return std::nullopt;
  auto table = Table("MAT_Table", path.toStdString());
  // The index makes First and Next run by article number and not in the order of insertion.
  table->SetIndexName("M_Konto");
  table->Open();
  QStringList numbers;
  for (table->First(); !table->Eof(); table->Next())
    numbers << QString::fromStdString(table->FieldByName("M_Konto")->AsString());
  return numbers;
}

void DataModuleTest::MakeMaterialFile(const QString& path, const QStringList& numbers) {
  // Makes the folder above the file, which creating the file needs.
  QDir().mkpath(QFileInfo(path).path());
  CreateDataFile(Schema("MAT_Table"), path.toStdString());
  auto table = Table("MAT_Table", path.toStdString());
  table->Open();
  AddMaterials(*table, numbers);
}

QStringList DataModuleTest::DataFiles() const {
  QStringList files;
  QDirIterator it(Root(), QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString file = it.next();
    // The engine.ini of a data directory on a server is no data file.
    if (!file.endsWith(QStringLiteral(".DDF"), Qt::CaseInsensitive) &&
        QFileInfo(file).fileName() != QStringLiteral("engine.ini"))
      files << file.mid(Root().size());
  }
  // A directory walk has no fixed order; sorting lets tests compare the list directly.
  files.sort();
  return files;
}

}  // namespace datamodule_test
