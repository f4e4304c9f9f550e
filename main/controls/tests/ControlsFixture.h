// The controls' tests: a fresh data folder with the dictionary of the schema folder and the tests'
// own tables (tests/data, copied next to the binary), the material file made by the real engine
// and opened in a record-access control, a form window to place controls on, and the messages
// recorded with their answers queued.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QWidget>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BTRVAPI32.h"
#include "MessageService.h"
#include "VAccess.h"
#include "VAccessTestData.h"

// QStrings in test messages.
inline std::ostream& operator<<(std::ostream& os, const QString& s) {
  return os << s.toStdString();
}
inline void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}

namespace controls_test {

inline std::vector<std::string> TestSchemaTexts() {
  const QDir dir(QString::fromStdString(
      (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "controls_data").string()));
  std::vector<std::string> texts;
  for (const QString& name : dir.entryList({QStringLiteral("*.tbl")}, QDir::Files)) {
    QFile file(dir.filePath(name));
    if (file.open(QIODevice::ReadOnly)) texts.push_back(file.readAll().toStdString());
  }
  return texts;
}

using Fields = std::map<std::string, TFieldValue>;

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEngineForTesting(nullptr, nullptr);
    auto recorder = std::make_unique<RecordingMessageService>();
    messages_ = recorder.get();
    SetMessageService(std::move(recorder));
    mat_ = OpenTable("MAT_Table");
    form_ = std::make_unique<QWidget>();
    form_->resize(400, 300);
  }
  void TearDown() override {
    form_.reset();
    SetMessageService(nullptr);
  }

  // The table's file made and opened in a new control named after it.
  std::unique_ptr<TVAccess> OpenTable(const std::string& table) {
    dir_.CreateDataFile(table);
    auto access = std::make_unique<TVAccess>("VA_" + table);
    access->SetDdfPath(dir_.Path());
    access->SetTableName(table);
    EXPECT_EQ(access->Open(), 0) << table;
    return access;
  }

  // A record of those fields (the others blank) inserted into access.
  static void Add(TVAccess& access, const Fields& fields) {
    access.Clear();
    for (const auto& [name, value] : fields) access.SetFieldValue(name, value);
    ASSERT_EQ(access.Insert(), 0);
  }
  static std::string Text(const TVAccess& access, const std::string& field) {
    return access.FieldText(field);
  }

  // Shows the form and makes it the active window, so that focus moves can be watched.
  void ShowForm() {
    form_->show();
    form_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
  }
  // Lets posted focus moves run.
  static void Settle() { QCoreApplication::processEvents(); }

  QStringList MessageTexts() const {
    QStringList texts;
    for (const auto& m : messages_->Messages()) texts << m.text;
    return texts;
  }

  VAccessTestDir dir_{TestSchemaTexts()};
  std::unique_ptr<TVAccess> mat_;
  std::unique_ptr<QWidget> form_;
  RecordingMessageService* messages_ = nullptr;
};

}  // namespace controls_test
