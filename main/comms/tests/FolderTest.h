// A test fixture with a fresh temporary folder (dir_) and the message service recording what would
// be shown (messages_) instead of showing it; the message box is back after each test. A fixture
// that adds its own SetUp calls this one first and stops on its fatal failure.
#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "MessageService.h"

namespace comms_test {

class FolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    auto recorder = std::make_unique<RecordingMessageService>();
    messages_ = recorder.get();
    SetMessageService(std::move(recorder));
  }
  void TearDown() override { SetMessageService(nullptr); }

  QTemporaryDir dir_;
  RecordingMessageService* messages_ = nullptr;
};

}  // namespace comms_test
