// The editor window on a data directory made from the schemas with the default layouts: the head
// record of a project, its chain of positions, the window made and opened on it, and the band
// registry and page factories a test replaces, given back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QSize>
#include <QStandardPaths>
#include <QString>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ControllKeys.h"
#include "ControllTables.h"
#include "DataDirFixture.h"
#include "EventWait.h"
#include "VAccess.h"
#include "editor/core/DocumentOpen.h"
#include "editor/core/WKStreamController.h"
#include "editor/forms/BandRegistry.h"
#include "editor/forms/EditorBandSet.h"
#include "editor/forms/EditorPage.h"
#include "editor/forms/PageEditor.h"
#include "report/core/DefaultLayouts.h"

namespace editor_test {

// A band without fields: focus shows its frame (and takes it from the others and the address
// band), so that the editor can tell the active band.
class PlainBand : public editor::TWKCustomBand {
 public:
  PlainBand(QWidget* page, int height) : editor::TWKCustomBand(page, nullptr, nullptr) {
    resize(500, height);
  }
  void SetFocus() override {
    if (auto* page = dynamic_cast<editor::TWKCustomPage*>(parentWidget()))
      for (editor::TWKCustomBand* band : page->Bands) band->Selected = false;
    if (auto* page = dynamic_cast<editor::TWKFirstPage*>(parentWidget()); page && page->AdressBand)
      page->AdressBand->Selected = false;
    Selected = true;
  }
};

class EditorWindowFixture : public controll_test::DataFilesTest {
 protected:
  static constexpr const char* kProjectNo = "4711";

  void SetUp() override {
    DataFilesTest::SetUp();
    if (HasFatalFailure()) return;
    // Stored documents go to the recent-documents list: keep it out of the user's settings.
    QStandardPaths::setTestModeEnabled(true);
    ASSERT_TRUE(print::WriteDefaultLayouts(FormFolder()).Ok());
    SetFirmPath(9, QStringLiteral("SYSTEM\\FORM\\"));
    savedBands_ = editor::BandRegistry();
    savedPageBands_ = editor::PageBandFactories();
    editor::OpenProjectValues() = editor::TOpenProjectValues();
    fkt_ = Open(kTableProject);
    pos_ = Open(kTablePosition);
  }

  void TearDown() override {
    editor_.reset();
    fkt_.reset();
    pos_.reset();
    editor::BandRegistry() = savedBands_;
    editor::PageBandFactories() = savedPageBands_;
    editor::OpenProjectValues() = editor::TOpenProjectValues();
    QStandardPaths::setTestModeEnabled(false);
    DataFilesTest::TearDown();
  }

  QString FormFolder() const { return Root() + QStringLiteral("SYSTEM/FORM"); }
  static QString Key() { return TControllKeys::LeftJustify(kProjectNo, 10); }

  // A view of the data file of table number table, opened.
  std::unique_ptr<TVAccess> Open(TableId table) {
    auto view = std::make_unique<TVAccess>("T" + std::to_string(table));
    view->SetTableName(TControllTables::TableDef(table)->DdfTable);
    EXPECT_TRUE(controll_.OpenTable(table, *view)) << int(table);
    return view;
  }

  // Plain bands of the given band types in place of the real ones; withKind gives position
  // bands the kind 'P' and the others 'X'.
  static void RegisterPlainBands(const std::vector<int>& types, bool withKind) {
    for (int type : types)
      editor::BandRegistry().Register(
          type, [withKind](const editor::TWKBandContext& c, const editor::TWKLayoutRecord& r) {
            auto* band = new PlainBand(c.page, std::max(11, int(r.height)));
            band->Selbst = r.chainPosition;
            if (withKind) band->Kind = r.bandType == editor::btPosition ? u'P' : u'X';
            return band;
          });
  }

  // Stores a head record; its position.
  uint32_t AddProject(const QString& key, int step, int level, const QString& invoiceNo = {}) {
    fkt_->Clear();
    fkt_->SetFieldValue("KEY", TControllKeys::LeftJustify(key, 10).toStdString());
    fkt_->SetFieldValue("POSABSTAND", int64_t(step));
    fkt_->SetFieldValue("AUFEBENE", int64_t(level));
    if (!invoiceNo.isEmpty()) fkt_->SetFieldValue("RECHNNR", invoiceNo.toStdString());
    EXPECT_EQ(fkt_->Insert(), 0);
    return fkt_->Position();
  }

  // Links the records in this order (`VOR`, `SELBST`, `NAECHST`) and makes the first the
  // `ERSTEPOS` of the project at projectPos_.
  void LinkChain(const std::vector<uint32_t>& chain) {
    for (size_t i = 0; i < chain.size(); ++i) {
      pos_->SetPosition(chain[i]);
      ASSERT_EQ(pos_->GetDirect(), 0);
      pos_->SetFieldValue("VOR", int64_t(i ? chain[i - 1] : 0));
      pos_->SetFieldValue("SELBST", int64_t(chain[i]));
      pos_->SetFieldValue("NAECHST", int64_t(i + 1 < chain.size() ? chain[i + 1] : 0));
      ASSERT_EQ(pos_->Update(), 0);
    }
    fkt_->SetPosition(projectPos_);
    ASSERT_EQ(fkt_->GetDirect(), 0);
    fkt_->SetFieldValue("ERSTEPOS", int64_t(chain.empty() ? 0 : chain.front()));
    ASSERT_EQ(fkt_->Update(), 0);
  }

  // Positions 1..n of lot 01 with the text "Position", linked into the project's chain; fill sets
  // further fields of position i (1..n). Their positions.
  std::vector<uint32_t> AddPositionChain(
      int n, const std::function<void(int i, TVAccess& pos)>& fill = {}) {
    std::vector<uint32_t> chain;
    for (int i = 1; i <= n; ++i) {
      pos_->Clear();
      pos_->SetFieldValue("KOMMNR", Key().toStdString());
      pos_->SetFieldValue("KZ", std::string("P"));
      pos_->SetFieldValue("LOSNR", std::string("01"));
      pos_->SetFieldValue("POSNR", TControllKeys::JustifyKey(QString::number(i), 10).toStdString());
      pos_->SetFieldValue("POSBEZ1", std::string("Position"));
      if (fill) fill(i, *pos_);
      if (pos_->Insert() != 0) {
        ADD_FAILURE() << "position " << i << " not stored";
        return chain;
      }
      chain.push_back(pos_->Position());
    }
    LinkChain(chain);
    return chain;
  }

  // The stored chain record at position, in the test's position view.
  TVAccess& Read(uint32_t position) {
    pos_->Clear();
    pos_->SetPosition(position);
    EXPECT_EQ(pos_->GetDirect(), 0);
    return *pos_;
  }

  // The services of an editor on this data directory that opens the document of kind.
  editor::TPageEditorServices Services(int docKind = editor::dtAngebot) {
    editor::TPageEditorServices services;
    services.Controll = &controll_;
    services.BandSet = &bandSet_;
    services.DataPath = DataPath();
    services.ChooseDocument = [docKind](editor::TPageEditor&) {
      return editor::TDocChoice{docKind, 0, false};
    };
    return services;
  }
  // What the fixture's editors hand their bands, as the program's set is.
  editor::TWKEditorBandSet& BandSet() { return bandSet_; }

  // A new editor window of size in place of the last one.
  editor::TPageEditor& NewEditor(editor::TPageEditorServices services, QSize size) {
    editor_ = std::make_unique<editor::TPageEditor>(std::move(services));
    editor_->resize(size);
    return *editor_;
  }

  // Opens the project in the editor; the document must open.
  void OpenTheProject(editor::TPageEditor& editor) {
    editor.ProjectKey = QString::fromLatin1(kProjectNo);
    editor.OpenProject();
    EXPECT_TRUE(editor.HasDocument()) << AllMessages().toStdString();
  }

  // The offer opened in a shown and active window of 900 by 900 and laid out to its end; adjust
  // runs before the events waiting are served; the messages so far are dropped.
  editor::TPageEditor& OpenActiveEditor(
      const std::function<void(editor::TPageEditor&)>& adjust = {}) {
    editor::TPageEditor& editor = NewEditor(Services(), QSize(900, 900));
    editor.show();
    editor.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&editor));
    OpenTheProject(editor);
    editor.PageOKTerminate();
    if (adjust) adjust(editor);
    QApplication::processEvents();
    messages_->Clear();
    return editor;
  }

  // The layout run ended and handed its position list over.
  static void WaitForLayout(editor::TPageEditor& editor) {
    editor.PageOKTerminate();
    ASSERT_TRUE(ServeEventsUntil(
        [&] {
          return editor.PositionController().Done() &&
                 !editor.PositionController().PositionList().isEmpty();
        },
        10000, 20));
  }

  // Puts records of the given pages and band types, of height, in place of the layout run.
  static void FillStream(editor::TPageEditor& editor,
                         const std::vector<std::pair<int, int>>& pageAndType, int height = 40) {
    editor.PositionController().Stop();
    editor::TWKStreamController& stream = editor.StreamController();
    stream.NewStream();
    int chain = 1000;
    for (const auto& [page, type] : pageAndType) {
      editor::TWKLayoutRecord record;
      record.page = uint16_t(page);
      record.bandType = uint8_t(type);
      record.chainPosition = ++chain;
      record.height = height;
      ASSERT_TRUE(stream.AddRecord(record));
    }
  }

  // The bands of kind Band on the shown page, in page order.
  template <class Band>
  std::vector<Band*> BandsOf() const {
    std::vector<Band*> bands;
    if (editor_ && editor_->ActivePage())
      for (editor::TWKCustomBand* band : editor_->ActivePage()->Bands)
        if (auto* found = dynamic_cast<Band*>(band)) bands.push_back(found);
    return bands;
  }
  template <class Band>
  Band* First() const {
    const std::vector<Band*> bands = BandsOf<Band>();
    return bands.empty() ? nullptr : bands.front();
  }

  editor::TWKBandRegistry savedBands_;
  editor::TWKPageBandFactories savedPageBands_;
  std::unique_ptr<TVAccess> fkt_, pos_;
  uint32_t projectPos_ = 0;
  editor::TWKEditorBandSet bandSet_;  // outlives the editors
  std::unique_ptr<editor::TPageEditor> editor_;
};

}  // namespace editor_test
