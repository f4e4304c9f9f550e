// A data directory of the catalogue's tables for the benchmarks that run job costing or other
// subsystems' cores on real files: the controll pointed at it and its views opened.
#pragma once

#include <QString>
#include <memory>
#include <string>

#include "Controll.h"
#include "DataDirFixture.h"
#include "TableIds.h"
#include "VAccess.h"
#include "bench_common.h"

namespace bench {

// Points controll at root/DATA/BASE/ (firm 1, new data format) holding the test dictionary.
inline void UseDataDir(TForm_Controll& controll, const QString& root) {
  const QString data = root + QStringLiteral("DATA/BASE/");
  controll.Firm().DDF.DataPath = data;
  controll.Firm().DDF.NewDataFormat = true;
  controll.Firm().FirmNo = QStringLiteral("1");
  TControllEnvironment environment;
  environment.RootDir = root;
  controll.SetEnvironment(environment);
  controll_test::WriteTestDictionary(data);
}

// A view of catalogue table `table` under its dictionary name.
inline std::unique_ptr<TVAccess> OpenedView(TForm_Controll& controll, TableId table,
                                            const char* name) {
  auto view = std::make_unique<TVAccess>(std::string("BENCH_") + name);
  view->SetTableName(name);
  if (!controll.OpenTable(table, *view)) Fail("cannot open a table");
  return view;
}

}  // namespace bench
