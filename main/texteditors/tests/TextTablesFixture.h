// A fresh data directory with the dictionary of the schemas the build copies next to the test
// binary and the three text tables (new and old long texts, Datanorm texts) made by the real
// engine, a record-access control open on each, and the messages recorded. EngineFault answers
// one chosen request itself, so that a test sees a write fail.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BTRVAPI32.h"
#include "DataDirFixture.h"
#include "MessageService.h"
#include "VAccess.h"
#include "VAccessTestData.h"
#include "btrieve_api.h"

namespace texteditors_test {

// Answers the skip+1-th request of one operation (its lock bias aside) with a status of its own;
// every other request reaches the engine. One at a time.
class EngineFault {
 public:
  EngineFault(uint16_t operation, int skip, int16_t status)
      : tap_([this, operation, skip, status](uint16_t op,
                                             const char*) mutable -> std::optional<int16_t> {
          if (answered_ || op != operation || skip-- != 0) return std::nullopt;
          answered_ = true;
          return status;
        }) {}

  bool Answered() const { return answered_; }

 private:
  bool answered_ = false;
  controll_test::EngineTap tap_;
};

class TextTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::make_unique<VAccessTestDir>(std::vector<std::string>{});
    for (const char* table : {"LTX_Neu_Table", "LTX_Table", "DTX_Table"})
      dir_->CreateDataFile(table);
    lxn_ = Open("LXN", "LTX_Neu_Table");
    ltx_ = Open("LTX", "LTX_Table");
    dtx_ = Open("DTX", "DTX_Table");
    auto recorder = std::make_unique<RecordingMessageService>();
    messages_ = recorder.get();
    SetMessageService(std::move(recorder));
  }
  void TearDown() override {
    SetMessageService(nullptr);
    lxn_.reset();
    ltx_.reset();
    dtx_.reset();
    dir_.reset();
  }

  std::unique_ptr<TVAccess> Open(const std::string& name, const std::string& table) {
    auto access = std::make_unique<TVAccess>(name);
    access->SetTableName(table);
    access->SetDdfPath(dir_->Path());
    EXPECT_EQ(access->Open(), 0) << table;
    return access;
  }

  // The records of the text (kind, key) in key order, as a second control reads them.
  struct Chunk {
    int naechst;
    int length;
    std::string bytes;
  };
  std::vector<Chunk> Chunks(const QString& key, const QString& kind = QStringLiteral("M")) {
    auto view = Open("LXN2", "LTX_Neu_Table");
    std::vector<Chunk> chunks;
    for (int16_t st = view->GetFirst(); st == 0; st = view->GetNext()) {
      if (view->FieldText("kennung") != kind.toStdString() ||
          view->FieldText("Pos_konto") != key.toStdString())
        continue;
      Chunk c;
      c.naechst = int(std::get<int64_t>(view->FieldValue("Naechst")));
      c.length = int(std::get<int64_t>(view->FieldValue("T_Len")));
      c.bytes.resize(size_t(std::max(c.length, 0)));
      BufferToVariable(*view, c.bytes.data(), c.bytes.size(), 144);
      chunks.push_back(std::move(c));
    }
    return chunks;
  }
  // The old table's records of the text: their lines (Line1..GueltigeAnz).
  std::vector<QStringList> OldRecords(const QString& key,
                                      const QString& kind = QStringLiteral("M")) {
    auto view = Open("LTX2", "LTX_Table");
    std::vector<QStringList> records;
    for (int16_t st = view->GetFirst(); st == 0; st = view->GetNext()) {
      if (view->FieldText("kennung") != kind.toStdString() ||
          view->FieldText("Pos_konto") != key.toStdString())
        continue;
      QStringList lines;
      const int count = int(std::get<int64_t>(view->FieldValue("GueltigeAnz")));
      for (int n = 1; n <= count && n <= 11; ++n)
        lines << QString::fromStdString(view->FieldText("Line" + std::to_string(n)));
      records.push_back(lines);
    }
    return records;
  }
  // One old-format record with up to eleven lines, as older programs wrote them.
  void PutOldRecord(const QString& kind, const QString& key, int naechst,
                    const QStringList& lines) {
    ltx_->Clear();
    ltx_->SetFieldValue("kennung", kind.toStdString());
    ltx_->SetFieldValue("Pos_konto", key.toStdString());
    ltx_->SetFieldValue("Naechst", int64_t(naechst));
    for (int i = 0; i < lines.size(); ++i)
      ltx_->SetFieldValue("Line" + std::to_string(i + 1), lines[i].toStdString());
    ltx_->SetFieldValue("GueltigeAnz", int64_t(lines.size()));
    ASSERT_EQ(ltx_->Insert(), 0);
  }
  // A Datanorm text block.
  void PutBlock(const QString& key, int naechst, const QStringList& lines) {
    dtx_->Clear();
    dtx_->SetFieldValue("kennung", std::string("D"));
    dtx_->SetFieldValue("Pos_konto", key.toStdString());
    dtx_->SetFieldValue("Naechst", int64_t(naechst));
    for (int i = 0; i < lines.size(); ++i)
      dtx_->SetFieldValue("Line" + std::to_string(i + 1), lines[i].toStdString());
    ASSERT_EQ(dtx_->Insert(), 0);
  }

  QStringList Texts() const {
    QStringList texts;
    for (const auto& m : messages_->Messages()) texts << m.text;
    return texts;
  }

  std::unique_ptr<VAccessTestDir> dir_;
  std::unique_ptr<TVAccess> lxn_, ltx_, dtx_;
  RecordingMessageService* messages_ = nullptr;
};

}  // namespace texteditors_test
