// The data directory a picture program or a benchmark draws on: a program root with the
// dictionary written into DATA/BASE/, the recording message service installed, and the service
// object pointed at both as firm 1. Header only; the program links test_datadir.
#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "Controll.h"
#include "CurrentMessages.h"
#include "DataDirFixture.h"
#include "MessageService.h"

// Makes root's (ending in '/') DATA/BASE/ with the dictionary in it, installs a recording message
// service and points controll at root as program and user settings folder, firm 1 in the new
// data format. Answers the recorder installed.
inline RecordingMessageService& SetUpDataRoot(TForm_Controll& controll, const QString& root) {
  const QString data = root + QStringLiteral("DATA/BASE/");
  QDir().mkpath(data);
  auto recorder = std::make_unique<RecordingMessageService>();
  RecordingMessageService& messages = *recorder;
  SetMessageService(std::move(recorder));
  TControllEnvironment environment;
  environment.RootDir = root;
  environment.UserSettingsDir = root;
  controll.SetEnvironment(environment);
  controll.Firm().DDF.DataPath = data;
  controll.Firm().DDF.NewDataFormat = true;
  controll.Firm().FirmNo = QStringLiteral("1");
  controll_test::WriteTestDictionary(data);
  return messages;
}

// SetUpDataRoot on a fresh root, removed at the end.
class ShotRoot {
 public:
  ShotRoot() : root_(dir_.path() + u'/'), messages_(&SetUpDataRoot(controll_, root_)) {}

  TForm_Controll& Controll() { return controll_; }
  const QString& Root() const { return root_; }
  RecordingMessageService& Messages() const { return *messages_; }

 private:
  QTemporaryDir dir_;
  QString root_;
  CurrentMessages currentMessages_;
  TForm_Controll controll_{currentMessages_};
  RecordingMessageService* messages_;
};
