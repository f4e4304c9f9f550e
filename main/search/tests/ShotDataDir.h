// The fresh data directory the search windows' picture programs draw on: the test dictionary in a
// temporary folder (firm 1, new data format), a recording message service and a foundation whose
// root and user settings folders are that folder.
#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "Controll.h"
#include "CurrentMessages.h"
#include "DataDirFiles.h"
#include "DataDirFixture.h"
#include "MessageService.h"

class TShotDataDir {
 public:
  TShotDataDir() : root_(dir_.path() + u'/'), data_(root_ + QStringLiteral("DATA/BASE/")) {
    QDir().mkpath(data_);
    SetMessageService(std::make_unique<RecordingMessageService>());
    // Made after the message service, which it reports through.
    controll_ = std::make_unique<TForm_Controll>(currentMessages_);
    TControllEnvironment environment;
    environment.RootDir = root_;
    environment.UserSettingsDir = root_;
    controll_->SetEnvironment(environment);
    controll_->Firm().DDF.DataPath = data_;
    controll_->Firm().DDF.NewDataFormat = true;
    controll_test::WriteTestDictionary(data_);
  }

  const QString& Root() const { return root_; }
  const QString& Data() const { return data_; }
  TForm_Controll& Controll() { return *controll_; }

 private:
  QTemporaryDir dir_;
  QString root_, data_;
  CurrentMessages currentMessages_;
  std::unique_ptr<TForm_Controll> controll_;
};
