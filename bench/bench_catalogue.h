// A firm's data directory in a temporary folder with the test dictionary written, and the tables
// of the catalogue opened by their numbers: what the benches that run our core on catalogue files
// start from. Messages go to a recorder.
#pragma once

#include <QDir>
#include <QSettings>
#include <memory>
#include <string>

#include "Controll.h"
#include "ControllTables.h"
#include "CurrentMessages.h"
#include "DataDirFixture.h"
#include "MessageService.h"
#include "TableIds.h"
#include "VAccess.h"
#include "bench_common.h"

namespace bench {

// A view of the table opened through the catalogue; a table that does not open fails the run.
inline std::unique_ptr<TVAccess> OpenedView(TForm_Controll& controll, TableId table) {
  const TTableDef* def = TControllTables::TableDef(table);
  if (!def) Fail("no such table");
  auto view = std::make_unique<TVAccess>(def->DdfTable);
  view->SetTableName(def->DdfTable);
  if (!controll.OpenTable(table, *view)) Fail(std::string("cannot open table ") + def->DdfTable);
  return view;
}

class CatalogueFiles {
 public:
  explicit CatalogueFiles(const std::string& prefix) : dir_(prefix) {
    const QString root = QString::fromStdString(dir_.path().string()) + u'/';
    const QString dataPath = root + QStringLiteral("DATA/BASE/");
    QDir().mkpath(dataPath);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       root + QStringLiteral("registry"));
    SetMessageService(std::make_unique<RecordingMessageService>());
    controll_.Firm().DDF.DataPath = dataPath;
    controll_.Firm().DDF.NewDataFormat = true;
    controll_.Firm().FirmNo = QStringLiteral("1");
    TControllEnvironment environment;
    environment.RootDir = root;
    controll_.SetEnvironment(environment);
    controll_test::WriteTestDictionary(dataPath);
  }

  // The temporary folder (the peer's database goes beside the data directory).
  const std::filesystem::path& Path() const { return dir_.path(); }
  TForm_Controll& Controll() { return controll_; }

  // A view of the table opened through the catalogue; a table that does not open fails the run.
  std::unique_ptr<TVAccess> Opened(TableId table) { return OpenedView(controll_, table); }

 private:
  TempDir dir_;
  CurrentMessages currentMessages_;
  TForm_Controll controll_{currentMessages_};
};

}  // namespace bench
