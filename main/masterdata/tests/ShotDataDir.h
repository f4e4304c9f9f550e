// What the catalogues' picture programs draw on: a fresh root folder with the data directory
// DATA/BASE and the dictionary of every table, firm 1, the recording message service and the
// service object pointed at the root. Finish() prints what the windows said (a message means a
// window could not be drawn) and gives the program's exit code. ShotProgram is a picture program's
// start: the application in the German locale, the pictures' folder and the data directory.
#pragma once

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Controll.h"
#include "CurrentMessages.h"
#include "DataDirFiles.h"
#include "DataDirFixture.h"
#include "GetFir_Para.h"
#include "MessageService.h"
#include "RegionalGuard.h"
#include "Shots.h"
#include "VAccess.h"

struct ShotDataDir {
  ShotDataDir() {
    root = dir.path() + u'/';
    data = root + QStringLiteral("DATA/BASE/");
    QDir().mkpath(data);
    controll.Firm().DDF.DataPath = data;
    controll.Firm().DDF.NewDataFormat = true;
    controll.Firm().FirmNo = QStringLiteral("1");
    auto recorder = std::make_unique<RecordingMessageService>();
    messages = recorder.get();
    SetMessageService(std::move(recorder));
    TControllEnvironment environment;
    environment.RootDir = root;
    controll.SetEnvironment(environment);
    controll_test::WriteTestDictionary(data);
  }

  using Fields = std::vector<std::pair<const char*, const char*>>;
  // One sample record into the table's file (its texts as typed); a refusal is said on stderr.
  void Insert(TableId table, const char* layout, const Fields& fields) {
    TVAccess view;
    view.SetTableName(layout);
    controll.OpenTable(table, view);
    view.Clear();
    for (const auto& [field, text] : fields) view.SetFieldValue(field, std::string(text));
    if (int16_t status = view.Insert(); status != 0)
      std::fprintf(stderr, "%s: status %d\n", layout, int(status));
  }

  // The firm file with its defaults, made before a window that reads it; its notice belongs to no
  // picture.
  void MakeFirmFile() {
    TVAccess firm("FIR");
    firm.SetTableName("FIR_Table");
    controll.OpenTable(kTableFirm, firm);
    if (auto* recorder = dynamic_cast<RecordingMessageService*>(&CurrentMessageService()))
      recorder->Clear();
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
  CurrentMessages currentMessages;
  TForm_Controll controll{currentMessages};
};

struct ShotProgram {
  ShotProgram(int& argc, char** argv) : app(argc, argv), out(Start(argc, argv)) {}

  QApplication app;   // made first, everything below after it
  const QString out;  // where the pictures go, ending in "/"
  ShotDataDir data;

 private:
  static QString Start(int argc, char** argv) {
    QLocale::setDefault(GermanLocale());
    return ShotFolder(argc, argv);
  }
};
