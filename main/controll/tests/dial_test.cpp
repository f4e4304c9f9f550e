// Dialling: the firm's dialling program gets the number as one argument of digits and "+", and
// nothing of the setting or the number reaches a shell.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <memory>

#include "Controll.h"
#include "MessageService.h"

namespace {

class DialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto recorder = std::make_unique<RecordingMessageService>();
    messages_ = recorder.get();
    SetMessageService(std::move(recorder));
    // A blank in the program's name: the setting is one program, never split into words.
    program_ = dir_.filePath(QStringLiteral("wähl programm"));
    QFile script(program_);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Written under another name and then renamed, so that the test never reads half of it.
    script.write(
        "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"$0.part\" && mv -f \"$0.part\" \"$0.args\"\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  void TearDown() override { SetMessageService(nullptr); }

  // What the program was called with: the argument count, then each argument, "|" after each.
  QString Arguments() {
    QFile args(program_ + ".args");
    QElapsedTimer timer;
    timer.start();
    while (!args.exists() && timer.elapsed() < 5000) QThread::msleep(10);
    if (!args.open(QIODevice::ReadOnly)) return {};
    const QString text = QString::fromUtf8(args.readAll());
    args.close();
    args.remove();
    return text;
  }

  QTemporaryDir dir_;
  QString program_;
  RecordingMessageService* messages_ = nullptr;
};

TEST_F(DialTest, TheNumberReachesTheProgramAsOneArgumentOfDigits) {
  struct Case {
    const char* number;
    const char* arguments;
  };
  const Case cases[] = {
      {"+49 (0)123/456-78", "1|+49012345678|"},
      {"0123; rm -rf ~", "1|0123|"},
      {"$(touch x)5 `id` 6", "1|56|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    ASSERT_TRUE(TForm_Controll::DialNumber("  " + program_ + " ", c.number, *messages_));
    EXPECT_EQ(Arguments(), c.arguments);
  }
  EXPECT_TRUE(messages_->Messages().empty());
}

TEST_F(DialTest, NothingToDialOrNothingToDialWith) {
  struct Case {
    QString program;
    const char* number;
  };
  const Case cases[] = {
      {"", "0123"},
      {"   ", "0123"},
      {program_, "keine Ziffern"},
      {dir_.filePath("gibt-es-nicht"), "0123"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program.toStdString() + " / " + c.number);
    messages_->Clear();
    EXPECT_FALSE(TForm_Controll::DialNumber(c.program, c.number, *messages_));
    ASSERT_EQ(messages_->Messages().size(), 1u);
    EXPECT_EQ(messages_->Messages()[0].kind, MessageKind::Error);
  }
}

}  // namespace
