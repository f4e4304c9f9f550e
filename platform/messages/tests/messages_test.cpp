// Which service is current, without any application object: the error stream until one is
// installed, and back to the default when it is removed.

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <sstream>

#include "MessageService.h"

namespace {

// What the current service wrote to the error stream.
class ErrorStream {
 public:
  ErrorStream() : old_(std::cerr.rdbuf(text_.rdbuf())) {}
  ~ErrorStream() { std::cerr.rdbuf(old_); }
  std::string Text() const { return text_.str(); }

 private:
  std::ostringstream text_;
  std::streambuf* old_;
};

TEST(MessageServiceTest, DefaultWritesToTheErrorStreamAndAnswersThePreset) {
  ErrorStream err;
  CurrentMessageService().Show(MessageKind::Error, "Fehler", "Größe");
  const MessageAnswer answer = CurrentMessageService().Ask(
      MessageKind::Question, "Frage", "Speichern?", MessageButtons::YesNoCancel, MessageAnswer::No);
  EXPECT_EQ(answer, MessageAnswer::No);
  EXPECT_EQ(err.Text(), "Fehler: Größe\nFrage: Speichern?\n");
}

TEST(MessageServiceTest, InstalledServiceWinsOverTheDefaultUntilRemoved) {
  auto installed = std::make_unique<RecordingMessageService>();
  RecordingMessageService* recorder = installed.get();
  SetMessageService(std::move(installed));
  auto fallback = std::make_unique<RecordingMessageService>();
  RecordingMessageService* defaultRecorder = fallback.get();
  SetDefaultMessageService(std::move(fallback));

  CurrentMessageService().Show(MessageKind::Information, "A", "1");
  EXPECT_EQ(recorder->Messages().size(), 1u);
  EXPECT_TRUE(defaultRecorder->Messages().empty());
  SetMessageService(nullptr);  // frees the recorder
  CurrentMessageService().Show(MessageKind::Information, "A", "2");
  ASSERT_EQ(defaultRecorder->Messages().size(), 1u);
  EXPECT_EQ(defaultRecorder->Messages()[0].text, "2");

  SetDefaultMessageService(nullptr);  // the error stream again
  ErrorStream err;
  CurrentMessageService().Show(MessageKind::Information, "A", "3");
  EXPECT_EQ(err.Text(), "A: 3\n");
}

}  // namespace
