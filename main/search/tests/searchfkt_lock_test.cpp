// The document search window against a project record that another workstation holds: the
// holder is a process of its own, as on a second workstation.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QProcess>

#include "BTR_ListBox.h"
#include "EventWait.h"
#include "btrieve_api.h"
#include "search/forms/PositionTreePanel.h"
#include "search/forms/SearchFkt.h"
#include "search/tests/DocSearchFixture.h"

namespace {

using docsearch_test::DocSearchFixture;

class SearchFktLockTest : public DocSearchFixture {
 protected:
  void TearDown() override {
    if (holder_.state() != QProcess::NotRunning) {
      holder_.closeWriteChannel();
      holder_.waitForFinished(10000);
    }
    DocSearchFixture::TearDown();
  }

  // Starts the holder on the project record at position; its answer is the lock's status.
  QByteArray Hold(uint32_t position) {
    const QString helper =
        QCoreApplication::applicationDirPath() + QStringLiteral("/search_project_lock_holder");
    holder_.start(helper, {QString::fromStdString(fkt_->DdfPath()),
                           QString::fromStdString(fkt_->Location()), QString::number(position)});
    if (!holder_.waitForStarted(10000) || !holder_.waitForReadyRead(10000)) return "not started";
    return holder_.readLine().trimmed();
  }

  void Release() {
    holder_.closeWriteChannel();
    ASSERT_TRUE(holder_.waitForFinished(10000));
  }

  QProcess holder_;
};

TEST_F(SearchFktLockTest, AProjectHeldElsewhereKeepsTheKeySearchUntilReleased) {
  const QString no = QStringLiteral("88");
  const uint32_t at = AddProject(no, {{"BEZEICHN", std::string("Halle")}});
  const uint32_t lot = AddRecord(no, 'L', QStringLiteral("1"), {}, {});
  const uint32_t position = AddRecord(no, 'P', QStringLiteral("1"), {}, QStringLiteral("1"),
                                      {{"POSBEZ1", std::string("Leitung")}});
  Link(at, {lot, position});
  ASSERT_EQ(Hold(at), QByteArray("0"));

  TSearchFkt w(controll_);
  w.LockBias = btrieve::op::kBiasSingleNoWait;  // more than one workstation
  w.Kopiermodus = true;
  w.show();
  w.SelectProject(at);
  EXPECT_EQ(w.View(), TSearchFkt::TView::KeySearch);
  EXPECT_TRUE(w.FKTListe()->isVisible());
  EXPECT_TRUE(w.SFKTKommNr()->isVisible());
  EXPECT_FALSE(w.TreeSlot()->isVisible());
  EXPECT_EQ(Texts(MessageKind::Information),
            QStringList{QStringLiteral("Datensatz wird bearbeitet!!\nnur lesen möglich!")})
      << AllMessages().toStdString();

  Release();
  w.SelectProject(at);
  EXPECT_EQ(w.View(), TSearchFkt::TView::Tree);
  EXPECT_TRUE(w.TreeSlot()->isVisible());
  EXPECT_FALSE(w.FKTListe()->isVisible());
  EXPECT_EQ(Texts(MessageKind::Information).size(), 1);
  if (const auto* tree = w.findChild<TPositionTreePanel*>()) {
    ASSERT_TRUE(ServeEventsUntil([&] { return !tree->Busy(); }, 20000, 10));
  }

  // Now the window holds the record against the other workstation, until the showing ends.
  EXPECT_EQ(Hold(at), QByteArray("84"));
  Release();
  w.Beenden();
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(Hold(at), QByteArray("0"));
}

}  // namespace
