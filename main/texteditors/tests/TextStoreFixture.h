// A fresh data directory with the four text tables (project texts plain and RTF, catalogue texts
// plain and RTF) made by the real engine from the schemas, a record-access control open on each,
// and the records of a text as a second control reads them.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QTextDocument>
#include <memory>
#include <string>
#include <vector>

#include "BTRVTables.h"
#include "Controll.h"
#include "SchemaTables.h"
#include "TextStore.h"
#include "VAccess.h"
#include "VAccessTestData.h"

namespace texteditors_test {

class TextStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::make_unique<VAccessTestDir>(std::vector<std::string>{});
    for (const char* table : {"PTX_Table", "PTX_Neu_Table", "LTX_Table", "LTX_Neu_Table"})
      dir_->CreateDataFile(table);
    ptx_ = Open("PTX", "PTX_Table");
    pxn_ = Open("PXN", "PTX_Neu_Table");
    ltx_ = Open("LTX", "LTX_Table");
    lxn_ = Open("LXN", "LTX_Neu_Table");
  }
  void TearDown() override {
    ptx_.reset();
    pxn_.reset();
    ltx_.reset();
    lxn_.reset();
    dir_.reset();
  }

  std::unique_ptr<TVAccess> Open(const std::string& name, const std::string& table) {
    auto access = std::make_unique<TVAccess>(name);
    access->SetTableName(table);
    access->SetDdfPath(dir_->Path());
    EXPECT_EQ(access->Open(), 0) << table;
    return access;
  }
  // The table layer's view of a table.
  std::unique_ptr<TBTRVTable> Layer(const std::string& table) {
    auto layer = std::make_unique<TBTRVTable>();
    DefineTable(dir_->Schema(table), *layer);
    layer->SetTableName(dir_->Path() + dir_->Schema(table).location);
    layer->Open();
    return layer;
  }

  // One record of a text as stored.
  struct Record {
    int naechst = 0;
    std::string posNr;
    int length = 0;     // T_Len (RTF tables)
    std::string bytes;  // the chunk (RTF tables)
    QStringList lines;  // Line1..GueltigeAnzahl (plain tables)
  };
  // The records of kind in access's table, in key order, read by a second control; project
  // tables: those of project "P1" and the position (trimmed), catalogue tables: of the account.
  std::vector<Record> Records(const TVAccess& access, const QString& kind, const QString& posNr) {
    auto view = Open("VIEW", access.TableName());
    const TextTable table = TextTableOf(access.TableName());
    const bool catalogue = table == TextTable::Ltx || table == TextTable::Lxn;
    const std::string posField = catalogue                 ? "Pos_konto"
                                 : table == TextTable::Ptx ? "PosNR"
                                                           : "PosNr";
    std::vector<Record> records;
    for (int16_t st = view->GetFirst(); st == 0; st = view->GetNext()) {
      const QString pos = QString::fromStdString(view->FieldText(posField)).trimmed();
      if (view->FieldText("kennung") != kind.toStdString() || pos != posNr.trimmed()) continue;
      Record r;
      r.naechst = int(std::get<int64_t>(view->FieldValue("Naechst")));
      r.posNr = pos.toStdString();
      if (table == TextTable::Pxn || table == TextTable::Lxn) {
        r.length = int(std::get<int64_t>(view->FieldValue("T_Len")));
        r.bytes.resize(size_t(std::max(r.length, 0)));
        BufferToVariable(*view, r.bytes.data(), r.bytes.size(), 144);
      } else {
        const char* count = table == TextTable::Ltx ? "GueltigeAnz" : "GueltigeAnzahl";
        const int n = int(std::get<int64_t>(view->FieldValue(count)));
        for (int i = 1; i <= n && i <= 11; ++i)
          r.lines << QString::fromStdString(view->FieldText("Line" + std::to_string(i)));
      }
      records.push_back(std::move(r));
    }
    return records;
  }

  // A plain project record as older programs wrote it: project "P1", lot "1", title "2", the
  // position; count is GueltigeAnzahl (-1: the number of lines).
  void PutPlain(const QString& kind, const QString& posNr, int naechst, const QStringList& lines,
                int count = -1) {
    ptx_->Clear();
    ptx_->SetFieldValue("KommNr", std::string("P1        "));
    ptx_->SetFieldValue("Losnr", std::string("1 "));
    ptx_->SetFieldValue("Titel", std::string("         2"));
    ptx_->SetFieldValue("PosNR", TForm_Controll::JustifyKey(posNr, 10).toStdString());
    ptx_->SetFieldValue("kennung", kind.toStdString());
    ptx_->SetFieldValue("Naechst", int64_t(naechst));
    for (int i = 0; i < lines.size(); ++i)
      ptx_->SetFieldValue("Line" + std::to_string(i + 1), lines[i].toStdString());
    ptx_->SetFieldValue("GueltigeAnzahl", int64_t(count < 0 ? lines.size() : count));
    ASSERT_EQ(ptx_->Insert(), 0);
  }

  std::unique_ptr<VAccessTestDir> dir_;
  std::unique_ptr<TVAccess> ptx_, pxn_, ltx_, lxn_;
};

}  // namespace texteditors_test
