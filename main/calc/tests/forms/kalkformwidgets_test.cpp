// The calculation editor with its own sheets and parts list attached, on the real engine's files:
// every page takes its widgets, a lot multiplier reaches the lot's positions (fixed prices kept),
// and an end multiplier is stored in the project before another level is shown.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QTabBar>
#include <QtTest/QTest>

#include "MessageService.h"
#include "OvcFields.h"
#include "WKPageControl.h"
#include "calc/forms/KalkFormWidgets.h"
#include "calc/forms/KalkSumsPanel.h"
#include "calc/tests/forms/KalkFormFixture.h"

namespace kalkeditor_test {
namespace {

// One lot with one title holds two positions, the first priced from cost and factor, the second
// with a fixed price. The tests open the real form on these records and read the results back from
// the stored fields.
class KalkFormWidgetsTest : public KalkFormTest {
 protected:
  void SetUp() override {
    KalkFormTest::SetUp();
    lot_ = AddLot("01", "Heizung");
    AddTitle("01", "1", "Rohrleitungen");
    // No price is stored here, so a later value other than 0 in PREIS shows that the position was
    // priced and written.
    p1_ = AddPosition("01", "1", "1",
                      {{F("NETTO", 1, 1), 10.0},
                       {F("FAKTOR", 1, 1), 1.2},
                       {F("ZEIT", 1, 1), 15.0},
                       {"GRUPPE", std::string("12")}});
    fixed_ = AddPosition(
        "01", "1", "2",
        {{F("NETTO", 2, 1), 30.0}, {F("FESTON", 1), std::string("True")}, {F("PREIS", 1), 50.0}});
  }

  TKalkForm& OpenAttached() {
    // This destroys a form left from an earlier call, so references from that call end here.
    form_ = std::make_unique<TKalkForm>(Services());
    // The widgets are attached before the project is opened, so the load already finds the sheets
    // it has to fill.
    AttachKalkFormWidgets(*form_);
    form_->resize(1000, 600);
    form_->show();
    QApplication::processEvents();
    form_->OpenProject(QStringLiteral("4711"));
    // The wait needs all three conditions, because the form may be loaded while the totals pass is
    // still going.
    EXPECT_TRUE(ServeUntil([&] {
      return form_->isEnabled() && form_->DMKalk().Loaded() && !form_->DMKalk().TotalsRunning();
    }));
    QApplication::processEvents();
    return *form_;
  }

  TKalkSumsPanel* Sums() const { return form_->findChild<TKalkSumsPanel*>(); }

  void EnterMultiplier(int kind, const QString& text) {
    // A failed ASSERT leaves just this helper, and the calling test goes on.
    auto* f = Sums()->Field(QStringLiteral("EPKMult%1").arg(kind));
    ASSERT_NE(f, nullptr);
    f->selectAll();
    QTest::keyClicks(f, text);
    // The exit handler is called directly, so the edit counts without a real change of focus.
    Sums()->EPKMultExit(kind);
  }

  bool TotalsDone() {
    return ServeUntil([&] { return !form_->DMKalk().TotalsRunning(); });
  }

  uint32_t lot_ = 0, p1_ = 0, fixed_ = 0;
};

TEST_F(KalkFormWidgetsTest, EveryPageShowsItsWidgets) {
  TKalkForm& form = OpenAttached();
  const struct {
    int page;
    const char* widget;
  } cases[] = {{TKalkForm::kPageEndpreis, "PanelGES"}, {TKalkForm::kPageGruppen, "GRPTable"},
               {TKalkForm::kPageGruppen, "PanelGRP"},  {TKalkForm::kPageDeckung, "ListBox1"},
               {TKalkForm::kPageDeckung, "PanelGRP"},  {TKalkForm::kPageZuschlag, "ZUTable"},
               {TKalkForm::kPagePosition, "OvcTable1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.widget);
    // Page numbers start at 1 and tab indexes at 0, hence the minus 1 here and below.
    EXPECT_TRUE(form.WKPageControl1()->isTabEnabled(c.page - 1));
    form.GoToPage(c.page);
    QApplication::processEvents();
    EXPECT_EQ(form.PageCode(), c.page);
    auto* w = form.findChild<QWidget*>(QString::fromLatin1(c.widget));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(form.WKPageControl1()->widget(c.page - 1)->isAncestorOf(w));
    EXPECT_TRUE(w->isVisible());
  }
  EXPECT_TRUE(Texts().isEmpty()) << Texts().join(u'|').toStdString();
}

TEST_F(KalkFormWidgetsTest, ALotMultiplierReachesTheLotsPositionsAndKeepsFixedPrices) {
  // "Nein" comes first because it leaves the factor at 1.2, the value the "Ja" round starts from;
  // the other order would start "Nein" at 1.32.
  for (MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
    SCOPED_TRACE(answer == MessageAnswer::Yes ? "Ja" : "Nein");
    TKalkForm& form = OpenAttached();
    form.ShowRow(0);  // the lot
    ASSERT_EQ(form.PageCode(), TKalkForm::kPageLos);
    EnterMultiplier(1, QStringLiteral("1,1"));
    // Messages from opening the form are dropped, so the count of 1 below is the lot question
    // alone.
    messages_->Clear();
    messages_->QueueAnswer(answer);
    form.GoToPage(TKalkForm::kPagePosition);
    ASSERT_TRUE(TotalsDone());
    ASSERT_EQ(Texts().size(), 1);
    EXPECT_TRUE(Texts().front().contains(QStringLiteral("Loskalkulation")));
    const bool yes = answer == MessageAnswer::Yes;
    // With "Ja" the factor becomes 1.2 × 1.1 = 1.32, and the price 10 × 1.32 = 13.2.
    EXPECT_NEAR(Stored(p1_, F("FAKTOR", 1, 1)), yes ? 1.32 : 1.2, 1e-9);
    // "Nein" writes nothing: the record keeps the price it was stored with.
    EXPECT_NEAR(Stored(p1_, F("PREIS", 1)), yes ? 13.2 : 0.0, 1e-9);
    EXPECT_NEAR(Stored(fixed_, F("PREIS", 1)), 50, 1e-9);
    form_.reset();
  }
}

TEST_F(KalkFormWidgetsTest, AnEndMultiplierIsStoredBeforeTheNextLevelShows) {
  TKalkForm& form = OpenAttached();
  form.GoToPage(TKalkForm::kPageEndpreis);
  ASSERT_EQ(form.PageCode(), TKalkForm::kPageEndpreis);
  EnterMultiplier(1, QStringLiteral("1,1"));
  // Tab index 1 is level 2; the switch itself must store the multiplier of level 1.
  form.TabSetEP()->setCurrentIndex(1);
  EXPECT_EQ(form.Level(), 2);
  EXPECT_NEAR(StoredProject(F("MULTIPL", 1, 1)), 1.1, 1e-9);
  // The price is written by the totals pass, so it can be read back once that has ended.
  ASSERT_TRUE(TotalsDone());
  // The end multiplier priced the position again and wrote it back.
  EXPECT_NEAR(Stored(p1_, F("PREIS", 1)), 13.2, 1e-9);
  EXPECT_TRUE(Texts().isEmpty()) << Texts().join(u'|').toStdString();
}

}  // namespace
}  // namespace kalkeditor_test
