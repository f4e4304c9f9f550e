// The position import window on an open offer in a real editor window: the data directory made
// from the schemas, a project with positions 10 and 20, the material, service and supplier files,
// the window's folders under the test's root and its file dialogs answered from a queue.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <deque>
#include <vector>

#include "ControllKeys.h"
#include "TableIds.h"
#include "VAccess.h"
#include "editor/forms/EditorPage.h"
#include "editor/forms/PageEditor.h"
#include "editor/forms/PosBand.h"
#include "editor/tests/EditorWindowFixture.h"
#include "import/forms/PosImpForm.h"
#include "projectdata/core/FieldReads.h"

namespace posimp_test {

using projects::fields::Real;
using projects::fields::Trimmed;

// Tests build on this in a set order: SetUp stores a project with two chained positions and opens
// the tables, a test adds master records and files and queues dialog paths, then OpenEditor and
// Run drive the import, and Chain reads back what was stored. The path queues and the table
// handles are shared state, so paths must be queued before the action that opens a dialog.
class PosImpFixture : public editor_test::EditorWindowFixture {
 protected:
  void SetUp() override {
    EditorWindowFixture::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so without this check the
    // code below would run on a half-built fixture.
    if (HasFatalFailure()) return;
    editor::RegisterPosBand();
    projectPos_ = AddProject(QString::fromLatin1(kProjectNo), 1, 1);
    // The index counts from 1, so i * 10 gives "10" and "20", each justified to the key width of
    // 10; chain_[0] is position 10 and chain_[1] position 20.
    chain_ = AddPositionChain(2, [](int i, TVAccess& pos) {
      pos.SetFieldValue("POSNR",
                        TControllKeys::JustifyKey(QString::number(i * 10), 10).toStdString());
    });
    mat_ = Open(kTableMaterial);
    lei_ = Open(kTableService);
    pma_ = Open(kTablePositionParts);
    ASSERT_TRUE(QDir().mkpath(PresetDir()));
    ASSERT_TRUE(QDir().mkpath(Files()));
  }

  void TearDown() override {
    // The handles are members and would outlive the base TearDown, so they are released before it
    // runs.
    mat_.reset();
    lei_.reset();
    pma_.reset();
    EditorWindowFixture::TearDown();
  }

  QString PresetDir() const { return Root() + QStringLiteral("presets/"); }
  QString Files() const { return Root() + QStringLiteral("files/"); }

  // An existing file is replaced. The QFile closes on return, so the content can be read right
  // after the call. A failed open ends only this helper; the calling test runs on.
  static void Write(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }

  void AddMaterial(const char* account, const char* text, const char* text2 = "") {
    // The handle is reused for each record, so values of the previous one are cleared first. The
    // account is stored as passed, without the justification that POSNR gets.
    mat_->Clear();
    mat_->SetFieldValue("M_Konto", std::string(account));
    mat_->SetFieldValue("Bezeichn", std::string(text));
    mat_->SetFieldValue("Bez2", std::string(text2));
    mat_->SetFieldValue("Einheit", std::string("m"));
    ASSERT_EQ(mat_->Insert(), 0);
  }

  void AddService(const char* account, const char* text) {
    lei_->Clear();
    lei_->SetFieldValue("L_Konto", std::string(account));
    lei_->SetFieldValue("Bezeichn", std::string(text));
    ASSERT_EQ(lei_->Insert(), 0);
  }

  posimp::TPosImpServices ImportServices() {
    posimp::TPosImpServices services;
    services.Controll = &controll_;
    services.PresetFolder = PresetDir();
    services.SettingsDir = Root();
    // Each call takes the front path, so dialogs are answered in the order queued. An empty queue
    // gives a null string, as a cancelled file dialog does; the title is logged either way.
    services.OpenFile = [this](QWidget*, const QString& title, const QString&, const QString&) {
      opened_ << title;
      if (opens_.empty()) return QString();
      const QString path = opens_.front();
      opens_.pop_front();
      return path;
    };
    services.SaveFile = [this](QWidget*, const QString&, const QString&, const QString&) {
      if (saves_.empty()) return QString();
      const QString path = saves_.front();
      saves_.pop_front();
      return path;
    };
    return services;
  }

  // The offer opened in a shown window, its first page made, position 20 active.
  editor::TPageEditor& OpenEditor() {
    editor::TPageEditor& editor = NewEditor(Services(), QSize(900, 700));
    editor.show();
    OpenTheProject(editor);
    editor.PageOKTerminate();
    editor.MakePage(1, false);
    editor.SetActiveBandOfs(int(chain_[1]));
    messages_->Clear();
    return editor;
  }

  // Runs the import window on the editor: shown, then act; the count the editor took.
  int Run(editor::TPageEditor& editor, const std::function<void(posimp::TPosImpForm&)>& act,
          posimp::TPosImpServices services) {
    // A failed assertion inside act returns only from act, so the form is still closed.
    return posimp::RunPositionImport(editor, std::move(services), [&](posimp::TPosImpForm& form) {
      form.show();
      act(form);
      form.close();
    });
  }
  int Run(editor::TPageEditor& editor, const std::function<void(posimp::TPosImpForm&)>& act) {
    return Run(editor, act, ImportServices());
  }

  struct Stored {
    uint32_t position;
    QString kennung, konto, bez1, bez2, em;
    double menge;
  };
  // The position records of the project's chain in chain order, from the first.
  std::vector<Stored> Chain() {
    std::vector<Stored> out;
    // The project record is read again here, so a first position changed by the import is
    // followed.
    fkt_->SetPosition(projectPos_);
    EXPECT_EQ(fkt_->GetDirect(), 0);
    uint32_t next = uint32_t(projects::fields::Whole(*fkt_, "ERSTEPOS"));
    // A link of 0 ends the chain. The guard stops a chain that loops back on itself after 5000
    // entries instead of hanging the test.
    for (int guard = 0; next != 0 && guard < 5000; ++guard) {
      TVAccess& pos = Read(next);
      out.push_back({next, Trimmed(pos, "KENNUNG"), Trimmed(pos, "POS_KONTO"),
                     Trimmed(pos, "POSBEZ1"), Trimmed(pos, "POSBEZ2"), Trimmed(pos, "EM"),
                     Real(pos, "MENGE01")});
      next = uint32_t(projects::fields::Whole(pos, "NAECHST"));
    }
    return out;
  }

  std::vector<uint32_t> chain_;
  std::unique_ptr<TVAccess> mat_, lei_, pma_;
  std::deque<QString> opens_, saves_;
  QStringList opened_;
};

}  // namespace posimp_test
