// A project chain on real engine files made from the schemas: the head record (FKT), the chain
// file seen as positions, lots, titles and text records, the project's plain and RTF texts, and
// the default layout set written into a temporary form folder and loaded for a document kind.
// Records are inserted first and linked afterwards, in the order a test gives.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QWidget>
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ControllKeys.h"
#include "ControllSettings.h"
#include "FieldValue.h"
#include "MessageService.h"
#include "SchemaTables.h"
#include "TextStore.h"
#include "VAccess.h"
#include "VAccessTestData.h"
#include "editor/forms/WKCustomBand.h"
#include "report/core/DefaultLayouts.h"
#include "report/core/WKFormController.h"

namespace editor_test {

// A page for bands outside the editor: the bands in order and the head record view it gives them.
class BandTestPage : public QWidget, public editor::TWKBandPage {
 public:
  std::vector<editor::TWKCustomBand*> bands;
  TVAccess* head = nullptr;
  int BandCount() const override { return int(bands.size()); }
  void AddBand(editor::TWKCustomBand* band) override { bands.push_back(band); }
  void InsertBand(int index, editor::TWKCustomBand* band) override {
    bands.insert(bands.begin() + index, band);
  }
  void RemoveBand(editor::TWKCustomBand* band) override { std::erase(bands, band); }
  int GetErstePos() override { return ErstePos; }
  void SetErstePos(int position) override { ErstePos = position; }
  TVAccess* HeadAccess() const override { return head; }
};

class ChainFixture : public ::testing::Test {
 protected:
  using Fields = std::map<std::string, TFieldValue>;
  static constexpr const char* kProjectNo = "4711";
  static constexpr int kOfferLayout = 1;  // "Angebot.FDC"

  void SetUp() override {
    dir_ = std::make_unique<VAccessTestDir>(std::vector<std::string>{});
    for (const char* table : {"FKT_Table", "POS_Table", "PTX_Table", "PTX_Neu_Table"})
      dir_->CreateDataFile(table);
    project_ = View("FKT_Table");
    OpenChainViews();
    project_->Clear();
    project_->SetFieldValue("KEY", Key().toStdString());
    project_->SetFieldValue("AUFEBENE", int64_t(1));
    ASSERT_EQ(project_->Insert(), 0);
    projectPosition_ = project_->Position();

    auto messages = std::make_unique<RecordingMessageService>();
    messages_ = messages.get();
    SetMessageService(std::move(messages));

    ASSERT_TRUE(print::WriteDefaultLayouts(forms_.filePath("SYSTEM/FORM")).Ok());
    TControllEnvironment environment;
    environment.RootDir = forms_.path() + u'/';
    settings_.SetEnvironment(environment);
    TControllFirmSettings firm;
    firm.FirmPaths[8] = QStringLiteral("SYSTEM\\FORM\\");
    settings_.SetFirmSettings(firm);
    layout_ = std::make_unique<print::TWKFormController>(settings_, CurrentMessageService());
    ASSERT_TRUE(layout_->LoadLayout(kOfferLayout));
  }

  void TearDown() override { SetMessageService(nullptr); }

  // Empty chain and text files again; the head record stays (Link sets its `ErstePos`).
  void ResetChain() {
    pos_.reset(), lot_.reset(), title_.reset(), pic_.reset(), ptx_.reset(), pxn_.reset();
    for (const char* table : {"POS_Table", "PTX_Table", "PTX_Neu_Table"}) {
      const TableSchema& schema = dir_->Schema(table);
      CreateDataFile(schema, dir_->Path() + schema.location, true);
    }
    OpenChainViews();
    messages_->Clear();
  }

  void OpenChainViews() {
    pos_ = View("POS_Table");
    lot_ = View("LOS_Table");
    title_ = View("Titel_Table");
    pic_ = View("POS_TXT_Table");
    ptx_ = View("PTX_Table");
    pxn_ = View("PTX_Neu_Table");
  }

  std::unique_ptr<TVAccess> View(const std::string& table) {
    auto view = std::make_unique<TVAccess>("TEST_" + table);
    view->SetDdfPath(dir_->Path());
    view->SetTableName(table);
    EXPECT_EQ(view->Open(), 0) << table;
    return view;
  }

  static QString Key() { return TControllKeys::LeftJustify(kProjectNo, 10); }

  // Inserts a chain record of kind kz (not linked yet) with the given fields over
  // `KOMMNR`, `KZ` and a position number of its own, through the view of its kind (lots, titles;
  // the text view for pictures: it carries `Pic_Hight`); answers its position.
  uint32_t Add(char kz, const Fields& fields = {}) {
    TVAccess& view = kz == 'B' ? *pic_ : kz == 'L' ? *lot_ : kz == 'T' ? *title_ : *pos_;
    view.Clear();
    view.SetFieldValue("KOMMNR", Key().toStdString());
    view.SetFieldValue("KZ", std::string(1, kz));
    view.SetFieldValue("POSNR",
                       TControllKeys::JustifyKey(QString::number(++numbers_), 10).toStdString());
    for (const auto& [name, value] : fields) view.SetFieldValue(name, value);
    EXPECT_EQ(view.Insert(), 0) << kz;
    return view.Position();
  }

  // Links the records in this order (`VOR`, `SELBST`, `NAECHST`) and makes the first the
  // project's `ERSTEPOS`; lastNext is the last record's `NAECHST`.
  void Link(const std::vector<uint32_t>& chain, uint32_t lastNext = 0) {
    for (size_t i = 0; i < chain.size(); ++i) {
      Change(chain[i], {{"VOR", int64_t(i == 0 ? 0 : chain[i - 1])},
                        {"SELBST", int64_t(chain[i])},
                        {"NAECHST", int64_t(i + 1 < chain.size() ? chain[i + 1] : lastNext)}});
    }
    project_->SetPosition(projectPosition_);
    ASSERT_EQ(project_->GetDirect(), 0);
    project_->SetFieldValue("ERSTEPOS", int64_t(chain.empty() ? 0 : chain.front()));
    ASSERT_EQ(project_->Update(), 0);
  }

  // Sets fields of the stored chain record at position.
  void Change(uint32_t position, const Fields& fields) {
    pos_->SetPosition(position);
    ASSERT_EQ(pos_->GetDirect(), 0);
    for (const auto& [name, value] : fields) pos_->SetFieldValue(name, value);
    ASSERT_EQ(pos_->Update(), 0);
  }

  // The stored chain record at position, in the position view.
  TVAccess& Read(uint32_t position) {
    pos_->Clear();
    pos_->SetPosition(position);
    EXPECT_EQ(pos_->GetDirect(), 0);
    return *pos_;
  }

  // Stores lines as the plain text of kind under the record's lot, title and position numbers.
  void PutText(uint32_t position, const QString& kind, const QStringList& lines) {
    TVAccess& record = Read(position);
    QTextDocument doc;
    doc.setPlainText(lines.join(u'\n'));
    const auto field = [&](const char* name) {
      return QString::fromStdString(record.FieldText(name));
    };
    ASSERT_TRUE(TextStore().SavePlainText(false, *ptx_, kind, field("LOSNR"), field("TITELNR"),
                                          field("POSNR"), Key(), doc));
  }

  // The position of a record inserted and deleted again: reading it fails.
  uint32_t DeletedPosition() {
    const uint32_t position = Add('P');
    EXPECT_EQ(pos_->Delete(), 0);
    return position;
  }

  // The texts of the messages shown so far, for a failure's output.
  QString AllMessages() const {
    QStringList texts;
    for (const auto& m : messages_->Messages()) texts << m.text;
    return texts.join(QStringLiteral(" | "));
  }

  std::unique_ptr<VAccessTestDir> dir_;
  std::unique_ptr<TVAccess> project_, pos_, lot_, title_, pic_, ptx_, pxn_;
  uint32_t projectPosition_ = 0;
  RecordingMessageService* messages_ = nullptr;
  QTemporaryDir forms_;
  struct Settings : TControllSettings {};
  Settings settings_;
  std::unique_ptr<print::TWKFormController> layout_;
  int numbers_ = 0;
};

}  // namespace editor_test
