// The data set the calculation windows' pictures draw on: a fresh dictionary under root, the
// global paths and firm pointing there, messages recorded instead of shown.
#pragma once

#include <QString>
#include <memory>

#include "Controll.h"
#include "DataDirFixture.h"
#include "MessageService.h"

namespace calc_shots {

inline void PrepareData(TForm_Controll& controll, const QString& root) {
  DDFSettings = TDDFSettings();
  DDFSettings.DataPath = root + QStringLiteral("DATA/BASE/");
  DDFSettings.NewDataFormat = true;
  FirmNo = QStringLiteral("1");
  SetMessageService(std::make_unique<RecordingMessageService>());
  TControllEnvironment environment;
  environment.RootDir = root;
  controll.SetEnvironment(environment);
  controll_test::WriteTestDictionary(DDFSettings.DataPath);
}

inline bool Open(TForm_Controll& controll, TVAccess& view, int table, const char* name) {
  view.SetTableName(name);
  return controll.OpenTable(uint8_t(table), view);
}

}  // namespace calc_shots
