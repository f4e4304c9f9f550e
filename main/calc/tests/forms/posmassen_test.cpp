// The measurement of one position offscreen on the real engine's files: the head by quantity
// index and unit, saving into the position's quantities, and what happens without a position or
// when the update is refused.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>

#include "calc/forms/PosAufmass.h"
#include "calc/tests/forms/AufmassFixture.h"

namespace aufmass_forms_test {
namespace {

class PosMassenTest : public AufmassFixture {
 protected:
  void TearDown() override {
    // The window holds the address of controll_ and a callback into this fixture, so it goes
    // before the base class tidies up.
    window_.reset();
    AufmassFixture::TearDown();
  }

  TPosMassen& Load(uint32_t position, int index) {
    TPosMassenServices services;
    services.Controll = &controll_;
    // Replaces the window of an earlier Load, which makes references returned before invalid;
    // tests that load twice go on through window_.
    window_ = std::make_unique<TPosMassen>(services);
    window_->OnPositionChange = [this](TPosMassen&, const QString& kind, TVAccess* table,
                                       double quantity) {
      changes_.emplace_back(kind, quantity);
      EXPECT_EQ(table, nullptr);
    };
    window_->LoadPosition(position, 0, QStringLiteral("4711"), index);
    return *window_;
  }

  QString Shown(const char* label) { return window_->Static(label)->text(); }

  // The lines typed into the panel, then "&Speichern".
  void Save(const QString& lines) {
    window_->WKMasEdit1()->MemoMas()->setPlainText(lines);
    // Setting the text from code is not typing, so the panel is told that it changed; the question
    // about saving on leaving depends on this state.
    window_->WKMasEdit1()->SetModified(true);
    window_->SBSpeichernClick();
  }

  std::unique_ptr<TPosMassen> window_;
  std::vector<std::pair<QString, double>> changes_;
};

TEST_F(PosMassenTest, TheIndexDecidesTheHeadAndWhatIsSaved) {
  // Index 1 is the offer in MENGE01, index 4 partial measurement 3 in MENGE04; the shown quantity
  // has two decimals for Stk and three for kg. The typed lines give 3 + 4 = 7 for the offer and,
  // after !3, 4 for partial measurement 3. With index 1, MENGE01 becomes 7 and 7 is reported; with
  // index 4, the offer keeps its 2.5 and 4 is reported.
  const struct {
    int index;
    const char* unit;
    const char* head;
    const char* shown;
    double menge01;
    double reported;
  } cases[] = {
      {1, "Stk", "     Angebot", "2,50", 7, 7},
      {4, "kg", "Teilmenge 3", "4,250", 2.5, 4},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    // Each case gets a new position, so the second does not find the quantities and lines that the
    // first one saved.
    const std::string posNr = std::to_string(++n);
    const uint32_t at = AddPosition(posNr, {{"EM", std::string(c.unit)},
                                            {"MENGE01", 2.5},
                                            {"MENGE04", 4.25},
                                            {"MENGE05", 8.0},
                                            {"POSBEZ1", std::string("Estrich")}});
    changes_.clear();
    Load(at, c.index);
    EXPECT_EQ(Shown("StaticTRechNr"), QString::fromLatin1(c.head));
    EXPECT_EQ(Shown("StaticPosMenge"), QString::fromUtf8(c.shown));
    EXPECT_EQ(Shown("StaticPosNr").trimmed(), QString::fromStdString(posNr));
    EXPECT_EQ(Shown("StaticPosBez1"), QStringLiteral("Estrich"));
    // Lines for the offer and for partial measurement 3 (index 4).
    Save(QStringLiteral("3+4\n!3\n4"));
    EXPECT_TRUE(window_->isHidden());
    EXPECT_DOUBLE_EQ(Stored(at, "MENGE01"), c.menge01);
    EXPECT_DOUBLE_EQ(Stored(at, "MENGE04"), 4);
    // Partial measurements the lines do not name become 0.
    EXPECT_DOUBLE_EQ(Stored(at, "MENGE05"), 0);
    EXPECT_EQ(changes_, (std::vector<std::pair<QString, double>>{{"MAS", c.reported}}));
  }
}

TEST_F(PosMassenTest, NothingIsWrittenWithoutAPosition) {
  const uint32_t lot = AddLot("01", "Rohbau");
  // An address without a record is reported in the name label and not as a message, since the list
  // checked below holds just the text for the lot.
  TPosMassen& missing = Load(999999, 1);
  EXPECT_EQ(Shown("StaticPosBez1"), QStringLiteral("Keine Position ausgewählt!"));
  EXPECT_FALSE(missing.StoreQuantities());

  // A lot is an existing record but not a position. Its name is read from the file again at the
  // end to show that the refused store did not touch it.
  Load(lot, 1);
  EXPECT_EQ(Texts(), QStringList{QStringLiteral("Massenberechnung nur bei Positionen möglich!")});
  EXPECT_FALSE(window_->StoreQuantities());
  EXPECT_TRUE(changes_.empty());
  EXPECT_EQ(QString::fromStdString(
                calc_testing::ReadAfresh(controll_, "CheckLOS", "LOS_Table", kTableLot, lot)
                    ->FieldText("L_BEZ1"))
                .trimmed(),
            QStringLiteral("Rohbau"));
}

TEST_F(PosMassenTest, ARefusedUpdateIsShownAndNotReported) {
  const uint32_t at = AddPosition("1", {{"MENGE01", 2.0}});
  Load(at, 1);
  {
    LockHolder holder(*pos_, "POS_Table", at);
    // Status "0" confirms that the lock is held before the save; otherwise the update could go
    // through and the refusal would not be tested.
    ASSERT_EQ(holder.Status(), QByteArray("0"));
    Save(QStringLiteral("5"));
    EXPECT_EQ(
        Texts(),
        QStringList{QStringLiteral("Änderungen konnten nicht gespeichert werden (Status 84).")});
    EXPECT_TRUE(changes_.empty());
    EXPECT_DOUBLE_EQ(Stored(at, "MENGE01"), 2);
  }
  // The window stayed open with the lines; saving again goes through.
  window_->SBSpeichernClick();
  EXPECT_DOUBLE_EQ(Stored(at, "MENGE01"), 5);
  EXPECT_EQ(changes_.size(), 1u);
}

TEST_F(PosMassenTest, LeavingAsksOnlyAfterChanges) {
  const uint32_t at = AddPosition("1", {{"MENGE01", 2.0}});
  Load(at, 1).show();
  window_->TButtonESCClick();
  EXPECT_TRUE(messages_->Messages().empty());
  EXPECT_TRUE(window_->isHidden());

  Load(at, 1).show();
  window_->WKMasEdit1()->MemoMas()->setPlainText(QStringLiteral("9"));
  window_->WKMasEdit1()->SetModified(true);
  // The answer is queued before the click because the question is asked and answered within it.
  messages_->QueueAnswer(MessageAnswer::No);
  window_->TButtonESCClick();
  EXPECT_EQ(Texts(), QStringList{QStringLiteral("Datenänderung speichern?")});
  EXPECT_TRUE(window_->isHidden());
  EXPECT_DOUBLE_EQ(Stored(at, "MENGE01"), 2);
  // Answering No drops the typed lines as well as the quantity.
  EXPECT_TRUE(StoredLines("1").isEmpty());
}

}  // namespace
}  // namespace aufmass_forms_test
