// What the catalogues' picture programs draw on: a fresh root folder with the data directory
// DATA/BASE and the dictionary of every table, firm 1, the recording message service and the
// service object pointed at the root. Finish() prints what the windows said (a message means a
// window could not be drawn) and gives the program's exit code.
#pragma once

#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "Controll.h"
#include "DataDirFiles.h"
#include "DataDirFixture.h"
#include "GetFir_Para.h"
#include "MessageService.h"

struct ShotDataDir {
  ShotDataDir() {
    root = dir.path() + u'/';
    data = root + QStringLiteral("DATA/BASE/");
    QDir().mkpath(data);
    DDFSettings.DataPath = data;
    DDFSettings.NewDataFormat = true;
    FirmNo = QStringLiteral("1");
    auto recorder = std::make_unique<RecordingMessageService>();
    messages = recorder.get();
    SetMessageService(std::move(recorder));
    TControllEnvironment environment;
    environment.RootDir = root;
    controll.SetEnvironment(environment);
    controll_test::WriteTestDictionary(data);
  }

  int Finish() {
    for (const RecordingMessageService::Message& m : messages->Messages())
      std::fprintf(stderr, "%s\n", qPrintable(m.text));
    const bool clean = messages->Messages().empty();
    SetMessageService(nullptr);
    return clean ? 0 : 1;
  }

  QTemporaryDir dir;
  QString root, data;
  const RecordingMessageService* messages = nullptr;
  TForm_Controll controll;
};
