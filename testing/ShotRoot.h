// The data directory a picture program draws on: a fresh program root (removed at the end) with
// the dictionary written into DATA/BASE/, the recording message service installed, and the
// service object pointed at both as firm 1. Header only; the program links test_datadir.
#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "Controll.h"
#include "CurrentMessages.h"
#include "DataDirFixture.h"
#include "MessageService.h"

class ShotRoot {
 public:
  ShotRoot() {
    root_ = dir_.path() + u'/';
    data_ = root_ + QStringLiteral("DATA/BASE/");
    QDir().mkpath(data_);
    auto recorder = std::make_unique<RecordingMessageService>();
    messages_ = recorder.get();
    SetMessageService(std::move(recorder));
    TControllEnvironment environment;
    environment.RootDir = root_;
    environment.UserSettingsDir = root_;
    controll_.SetEnvironment(environment);
    controll_.Firm().DDF.DataPath = data_;
    controll_.Firm().DDF.NewDataFormat = true;
    controll_.Firm().FirmNo = QStringLiteral("1");
    controll_test::WriteTestDictionary(data_);
  }

  TForm_Controll& Controll() { return controll_; }
  const QString& Root() const { return root_; }
  RecordingMessageService& Messages() const { return *messages_; }

 private:
  QTemporaryDir dir_;
  QString root_, data_;
  RecordingMessageService* messages_ = nullptr;
  CurrentMessages currentMessages_;
  TForm_Controll controll_{currentMessages_};
};
