// The tender window's price pages offscreen on data files made from the schemas: the price grid
// after the rebuild in both groupings, a typed share through the price rules, the bidder
// comparison's ranks and previews, both list prints into PDFs, and the award recorded in the head.
#include <gtest/gtest.h>

#include <QStackedWidget>
#include <QToolButton>
#include <QTreeView>

#include "ReportPdfOutput.h"
#include "awards/core/AwardTables.h"
#include "awards/forms/VergabeComparison.h"
#include "awards/forms/VergabePrices.h"
#include "awards/tests/VergabeFixture.h"

namespace {

using vergabe_test::Form;
using C = awards::PriceGridColumn;

struct Questions : awards::AwardQuestions {
  QStringList shown;
  Answer Overwrite(const QString& text) override {
    shown << text;
    return Answer::Yes;
  }
  void Error(const QString& text) override { shown << "E:" + text; }
  void Inform(const QString& text) override { shown << "I:" + text; }
};

class VergabePricesTest : public vergabe_test::VergabeTest {
 protected:
  void SetUp() override {
    VergabeTest::SetUp();
    bidders_ = Table("FVA_Table", "WR_FVA_1.DAT");
    ASSERT_TRUE(dm_.OpenTable(kTableFva, *bidders_));
    output_ = std::make_unique<print_test::PdfOutput>(Root(), runs_);
    AddProject("P1", "12345 Musterstadt");
    // An own total of 100 for each record.
    for (uint32_t at : entries_) {
      chain_->SetPosition(at);
      ASSERT_EQ(chain_->GetDirect(), 0);
      chain_->SetFieldValue("GESAMT", 100.0);
      ASSERT_EQ(chain_->Update(), 0);
    }
    TVergabeServices services = Services();
    services.Output = output_.get();
    window_ = std::make_unique<Form>(services);
    ASSERT_TRUE(window_->Start());
    Create(*window_, "T1", "P1");
    ASSERT_EQ(window_->CurrentTender(), "T1") << AllMessages().toStdString();
    window_->TakeOverEntries(entries_);
    for (const char* account : {"K1", "K2"}) {
      bidders_->Append();
      awards::SetText(*bidders_, "AusNr", QStringLiteral("T1"));
      awards::SetText(*bidders_, "LKonto", QString::fromLatin1(account));
      awards::SetText(*bidders_, "Name1", QStringLiteral("Bau ") + account);
      awards::SetText(*bidders_, "Ort", QStringLiteral("Musterstadt"));
      bidders_->Post();
    }
    messages_->Clear();
  }
  void TearDown() override {
    window_.reset();
    bidders_.reset();
    VergabeTest::TearDown();
  }

  awards::TVergabePricePages& Pages() { return *window_->PricePages(); }
  // The grid's text at row of group group, column.
  QString Cell(int group, int row, C column) {
    awards::TPriceGridModel& m = *Pages().Prices;
    return m.index(row, int(column), m.index(group, 0)).data().toString();
  }
  QString Printed() {
    EXPECT_FALSE(runs_.empty());
    return runs_.empty() ? QString() : print_test::PdfWords(runs_.back().file).join(u' ');
  }

  std::vector<print_test::PdfOutput::Run> runs_;
  std::unique_ptr<print_test::PdfOutput> output_;
  std::unique_ptr<TBTRVTable> bidders_;
};

TEST_F(VergabePricesTest, PriceGridTypedPricesComparisonAndListPrints) {
  Form& w = *window_;
  ASSERT_TRUE(w.SideItems[Form::kItemPreisspiegel]->isEnabled());
  w.SideItems[Form::kItemPreisspiegel]->click();
  ASSERT_EQ(w.WindowMode(), Form::kPreisspiegel);
  awards::TPriceGridModel& m = *Pages().Prices;
  ASSERT_EQ(m.rowCount(), 2);  // one group per bidder
  EXPECT_EQ(m.index(0, 0).data().toString(), "Lieferant: K1 Bau K1 Musterstadt");
  ASSERT_EQ(m.rowCount(m.index(0, 0)), 4);
  EXPECT_EQ(Cell(0, 0, C::PosNr), "Los: 01");
  EXPECT_EQ(Cell(0, 2, C::LVPreis), "[100,00]");
  EXPECT_EQ(Cell(0, 2, C::Anteil), "-");

  // K1's first position: a wage share of 30 on 2 m².
  QStandardItem* lohn = m.itemFromIndex(m.index(2, int(C::Lohn), m.index(0, 0)));
  ASSERT_TRUE(lohn->isEditable());
  EXPECT_FALSE(m.itemFromIndex(m.index(0, int(C::Lohn), m.index(0, 0)))->isEditable());
  lohn->setText(QStringLiteral("30"));
  bidders_->SetIndexName("0");
  ASSERT_TRUE(bidders_->FindKey({std::string("T1"), std::string("K1")}));
  EXPECT_DOUBLE_EQ(awards::Real(*bidders_, "Netto"), 60);
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();

  w.ToolButton(QStringLiteral("Ausgabe"))->click();
  EXPECT_TRUE(Printed().contains("Ausschreibung - Preisspiegel (nach Lieferanten)"));
  EXPECT_TRUE(Printed().contains("Lieferant: K1"));

  w.ToolButton(QStringLiteral("Gruppierung"))->click();
  ASSERT_EQ(m.rowCount(), 2);  // one group per position, positions only
  EXPECT_EQ(m.index(0, 0).data().toString(), "Position: 01.01.0010 Wand 24 cm");
  EXPECT_TRUE(Pages().FVLGrid->isColumnHidden(int(C::LVPreis)));
  w.ToolButton(QStringLiteral("Ausgabe"))->click();
  EXPECT_TRUE(Printed().contains("Ausschreibung - Preisspiegel (nach Positionen)"));

  w.ToolButton(QStringLiteral("Gesamtvergleich"))->click();
  ASSERT_EQ(w.WindowMode(), Form::kLieferantenvergleich);
  EXPECT_EQ(Pages().LVglBand->text(), "Gesamt selbst (100%) = 200,00 EUR");
  awards::TBidderComparisonModel& b = *Pages().LVglGrid->Bidders();
  ASSERT_EQ(b.rowCount(), 2);
  EXPECT_EQ(b.index(0, 0).data().toString(), "K1");
  EXPECT_EQ(b.index(0, int(awards::BidderColumn::Rang)).data().toString(), "1");
  EXPECT_EQ(b.index(0, int(awards::BidderColumn::Anteil)).data().toString(), "30,00 %");
  EXPECT_EQ(b.index(1, int(awards::BidderColumn::Rang)).data().toString(), "-");
  EXPECT_TRUE(b.Row(0).best);

  // The award of K1 as external service at its end price.
  Questions questions;
  const awards::AwardOutcome out =
      Pages().AcceptOffer(QStringLiteral("K1"), awards::AwardChoice{}, questions);
  EXPECT_TRUE(out.awarded) << questions.shown.join('|').toStdString();
  EXPECT_EQ(Pages().AwardedBidder, "K1");
  EXPECT_TRUE(Pages().labZuschlag->isVisibleTo(&w));
  EXPECT_TRUE(b.Row(0).awarded);
  heads_->SetIndexName("2");
  ASSERT_TRUE(heads_->FindKey({std::string("T1")}));
  EXPECT_EQ(awards::Text(*heads_, "Zuschlag"), "K1");

  w.ToolButton(QStringLiteral("Ausgabe"))->click();
  const QString list = Printed();
  EXPECT_TRUE(list.contains("Ausschreibung - Lieferantenvergleich"));
  EXPECT_TRUE(list.contains("=== ZUSCHLAG ERHALTEN === Bau K1 Musterstadt")) << list.toStdString();
  EXPECT_TRUE(list.contains("Ausschreibung: T1")) << list.toStdString();
}

}  // namespace
