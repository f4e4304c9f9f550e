// The chain insertion of the exchange window on real engine files: the three cases, inherited lot
// and title, the numbering of text records, refusals, and a neighbour's store that fails because
// another workstation holds the record: the chain, Erstepos and the current record stay.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>

#include "GaebFixture.h"
#include "gaeb/core/ChainInsertion.h"

namespace {

using gaeb::AppendChainRecord;
using gaeb_test::GaebFixture;
using gaeb_test::Text;
using gaeb_test::Trimmed;

class ChainInsertionTest : public GaebFixture {
 protected:
  void SetUp() override {
    GaebFixture::SetUp();
    InsertProject(QStringLiteral("G1"));
  }
  void TearDown() override {
    if (holder_.state() != QProcess::NotRunning) {
      holder_.closeWriteChannel();
      holder_.waitForFinished(10000);
    }
    GaebFixture::TearDown();
  }

  // Prepares kind with the numbers given (empty: left to the insertion) and inserts it.
  int16_t Append(const char* kind, const QString& lot = {}, const QString& title = {},
                 const QString& pos = {}) {
    TVAccess& v = tables_.pos;
    v.Clear();
    v.SetFieldValue("KZ", std::string(kind));
    if (!lot.isEmpty()) v.SetFieldValue("LOSNR", lot.toStdString());
    if (!title.isEmpty())
      v.SetFieldValue("TITELNR", TControllKeys::JustifyKey(title, 10).toStdString());
    if (!pos.isEmpty()) v.SetFieldValue("POSNR", pos.toStdString());
    return AppendChainRecord(state_, v, tables_.temp, tables_.fkt);
  }

  QByteArray Hold(uint32_t position) {
    const QString helper =
        QCoreApplication::applicationDirPath() + QStringLiteral("/receivables_record_lock_holder");
    holder_.start(helper,
                  {QString::fromStdString(tables_.pos.DdfPath()), QStringLiteral("POS_Table"),
                   QString::fromStdString(tables_.pos.Location()), QString::number(position)});
    if (!holder_.waitForStarted(10000) || !holder_.waitForReadyRead(10000)) return "not started";
    return holder_.readLine().trimmed();
  }

  QProcess holder_;
};

TEST_F(ChainInsertionTest, CasesABAndCLinkTheChainAndInheritLotAndTitle) {
  // A: the first record becomes Erstepos, written at once.
  ASSERT_EQ(Append("L", QStringLiteral("1")), 0);
  const uint32_t lot = state_.CurrentChainPos;
  EXPECT_NE(lot, 0u);
  // C: behind it, lot inherited.
  ASSERT_EQ(Append("T", {}, QStringLiteral("01.02")), 0);
  const uint32_t title = state_.CurrentChainPos;
  ASSERT_EQ(Append("P", {}, {}, QStringLiteral("0010")), 0);
  const uint32_t position = state_.CurrentChainPos;
  EXPECT_EQ(Trimmed(tables_.pos, "LOSNR"), QStringLiteral("1"));
  EXPECT_EQ(Trimmed(tables_.pos, "TITELNR"), QStringLiteral("01.02"));
  EXPECT_EQ(editor::chainrecords::PositionField(tables_.pos, "VOR"), title);
  // C in the middle: behind the lot, before the title.
  state_.CurrentChainPos = lot;
  ASSERT_EQ(Append("X"), 0);
  const uint32_t text = state_.CurrentChainPos;
  EXPECT_EQ(Text(tables_.pos, "POSNR"), TControllKeys::JustifyKey(QString::number(text), 10));
  // B: in front of the first record.
  state_.CurrentChainPos = 0;
  ASSERT_EQ(Append("X"), 0);
  const uint32_t head = state_.CurrentChainPos;

  const auto h = GaebFixture::Hold(QStringLiteral("G1"));
  const QString x1 = QStringLiteral("X|||") + QString::number(head);
  const QString x2 = QStringLiteral("X|1||") + QString::number(text);
  EXPECT_EQ(h.chain, (QStringList{x1, QStringLiteral("L|1||"), x2, QStringLiteral("T|1|01.02|"),
                                  QStringLiteral("P|1|01.02|0010")}));
  // The walk checks NAECHST; VOR of each record too.
  const uint32_t order[] = {head, lot, text, title, position};
  for (size_t i = 0; i < 5; ++i) {
    ASSERT_EQ(editor::chainrecords::ReadAt(tables_.temp, order[i]), 0);
    EXPECT_EQ(editor::chainrecords::PositionField(tables_.temp, "VOR"), i ? order[i - 1] : 0u);
    EXPECT_EQ(editor::chainrecords::PositionField(tables_.temp, "SELBST"), order[i]);
  }
  EXPECT_EQ(editor::chainrecords::PositionField(tables_.fkt, "ERSTEPOS"), head);
}

TEST_F(ChainInsertionTest, RefusedKindsAndUnnumberedPositionsWriteNothing) {
  ASSERT_EQ(Append("L", QStringLiteral("1")), 0);
  const uint32_t current = state_.CurrentChainPos;
  const auto before = GaebFixture::Hold(QStringLiteral("G1"));
  EXPECT_EQ(Append("P"), gaeb::kRefused);
  EXPECT_EQ(Append("Z", {}, {}, QStringLiteral("1")), gaeb::kRefused);
  EXPECT_EQ(Append(""), gaeb::kRefused);
  EXPECT_EQ(state_.CurrentChainPos, current);
  EXPECT_EQ(GaebFixture::Hold(QStringLiteral("G1")), before);
}

TEST_F(ChainInsertionTest, ANeighbourHeldElsewhereLeavesTheChainAsItWas) {
  ASSERT_EQ(Append("L", QStringLiteral("1")), 0);
  const uint32_t lot = state_.CurrentChainPos;
  ASSERT_EQ(Append("P", {}, {}, QStringLiteral("1")), 0);
  const uint32_t position = state_.CurrentChainPos;
  const auto before = GaebFixture::Hold(QStringLiteral("G1"));

  // The successor held: the predecessor's link is taken back.
  ASSERT_EQ(Hold(position), QByteArray("0"));
  state_.CurrentChainPos = lot;
  const int16_t status = Append("P", {}, {}, QStringLiteral("2"));
  EXPECT_NE(status, 0);
  EXPECT_EQ(state_.CurrentChainPos, lot);
  EXPECT_EQ(GaebFixture::Hold(QStringLiteral("G1")), before);
  holder_.closeWriteChannel();
  ASSERT_TRUE(holder_.waitForFinished(10000));

  // The predecessor held: nothing is linked.
  ASSERT_EQ(Hold(lot), QByteArray("0"));
  EXPECT_NE(Append("P", {}, {}, QStringLiteral("2")), 0);
  EXPECT_EQ(GaebFixture::Hold(QStringLiteral("G1")), before);
  // An unreadable current record is no first record.
  state_.CurrentChainPos = position + 100000;
  EXPECT_NE(Append("P", {}, {}, QStringLiteral("3")), 0);
  EXPECT_EQ(GaebFixture::Hold(QStringLiteral("G1")), before);
  EXPECT_EQ(editor::chainrecords::PositionField(tables_.fkt, "ERSTEPOS"), lot);
}

}  // namespace
