// The tender window's price pages offscreen on data files made from the schemas: the price grid
// after the rebuild in both groupings, a typed share through the price rules, the bidder
// comparison's ranks and previews, both list prints into PDFs, and the award recorded in the head.
#include <gtest/gtest.h>

#include <QStackedWidget>
#include <QToolButton>
#include <QTreeView>

#include "DataModuleFixture.h"
#include "ReportPdfOutput.h"
#include "awards/core/AwardTables.h"
#include "awards/forms/Vergabe.h"
#include "awards/forms/VergabeComparison.h"
#include "awards/forms/VergabePrices.h"
#include "projectdata/core/ProjectRecords.h"

namespace {

using Form = TVergabe_Form;
using C = awards::PriceGridColumn;

// Answers each overwrite question with Yes and keeps all texts in the order they came. Errors are
// marked "E:" and information "I:", so the award's assertion can print the joined list and show
// what stopped it.
struct Questions : awards::AwardQuestions {
  QStringList shown;
  Answer Overwrite(const QString& text) override {
    shown << text;
    return Answer::Yes;
  }
  void Error(const QString& text) override { shown << "E:" + text; }
  void Inform(const QString& text) override { shown << "I:" + text; }
};

// The fixture holds its own views and tables beside the window's, so a test can write records
// behind the window and read back what the window stored. Every test starts with tender T1 of
// project P1, four entries taken over and the bidders K1 and K2.
class VergabePricesTest : public datamodule_test::DataModuleTest {
 protected:
  void SetUp() override {
    DataModuleTest::SetUp();
    project_ = View("FKT_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableProject, *project_));
    chain_ = View("POS_Table");
    ASSERT_TRUE(controll_.OpenTable(kTablePosition, *chain_));
    bidders_ = Table("FVA_Table", "WR_FVA_1.DAT");
    ASSERT_TRUE(dm_.OpenTable(kTableFva, *bidders_));
    heads_ = Table("FVK_Table", "WR_FVK_1.DAT");
    ASSERT_TRUE(dm_.OpenTable(kTableAwardHead, *heads_));
    folder_ = Root().toStdString();
    // The output is given runs_, and Printed later reads the last entry there, so each print adds
    // its own run.
    output_ = std::make_unique<print_test::PdfOutput>(QString::fromStdString(folder_), runs_);
    // Must come before TakeOverEntries below, because it fills entries_ with the positions of the
    // inserted chain records.
    AddProject();
    window_ = std::make_unique<Form>(Services());
    ASSERT_TRUE(window_->Start());
    Form& w = *window_;
    w.SetProject(QStringLiteral("P1"));
    w.DBEdit14->setText(QStringLiteral("T1"));
    // The answer is queued before the click, since the question for a new tender is raised inside
    // it.
    messages_->QueueAnswer(MessageAnswer::Yes);
    w.tbutNeuOkClick();
    ASSERT_EQ(w.CurrentTender(), "T1") << AllMessages().toStdString();
    w.TakeOverEntries(entries_);
    // The bidders are posted straight into the bidder table without prices. That is why the shares
    // start as "-" and K2 still has no rank in the comparison.
    for (const char* account : {"K1", "K2"}) {
      bidders_->Append();
      awards::SetText(*bidders_, "AusNr", QStringLiteral("T1"));
      awards::SetText(*bidders_, "LKonto", QString::fromLatin1(account));
      awards::SetText(*bidders_, "Name1", QStringLiteral("Bau ") + account);
      awards::SetText(*bidders_, "Ort", QStringLiteral("Musterstadt"));
      bidders_->Post();
    }
    // Drops what the setup reported, so the later check for no messages sees only those of the
    // test itself.
    messages_->Clear();
  }
  void TearDown() override {
    // The window goes first because it works with the output and the opened files. The fixture's
    // tables and views follow, and the base fixture comes last.
    window_.reset();
    heads_.reset();
    bidders_.reset();
    chain_.reset();
    project_.reset();
    DataModuleTest::TearDown();
  }

  TVergabeServices Services() {
    TVergabeServices s;
    s.Controll = &controll_;
    // The window brings its own table objects. Each one gets its fields from the schema first and
    // is then opened by its number through the fixture's data module.
    s.OpenTable = [this](int number, const std::string& schema, TBTRVTable& table) {
      DefineTable(Schema(schema.c_str()), table);
      return dm_.OpenTable(number, table);
    };
    s.Output = output_.get();
    return s;
  }

  // Project P1: a lot, a title and two positions of 2 m² (own total 100 each).
  void AddProject() {
    const struct {
      const char *kz, *los, *titel, *pos, *text;
    } records[] = {{"L", "01", "", "", "Rohbau"},
                   {"T", "01", "01.01", "", "Mauerwerk"},
                   {"P", "01", "01.01", "01.01.0010", "Wand 24 cm"},
                   {"P", "01", "01.01", "01.01.0020", "Wand 11,5 cm"}};
    // The chain is built in two passes: a record's position is known only after its insert, so the
    // links to the neighbours can be written only once all four are in the file.
    std::vector<uint32_t> at;
    for (const auto& r : records) {
      chain_->Clear();
      chain_->SetFieldValue("KOMMNR", projects::ProjectKey("P1").toStdString());
      chain_->SetFieldValue("KZ", std::string(r.kz));
      chain_->SetFieldValue("LOSNR", std::string(r.los));
      chain_->SetFieldValue("TITELNR", std::string(r.titel));
      chain_->SetFieldValue("POSNR", std::string(r.pos));
      chain_->SetFieldValue("POSBEZ1", std::string(r.text));
      chain_->SetFieldValue("MENGE01", 2.0);
      chain_->SetFieldValue("EM", std::string("m²"));
      // The lot and the title carry 100 as well, yet the comparison later shows 200,00 EUR as the
      // own total, so only the two positions count there.
      chain_->SetFieldValue("GESAMT", 100.0);
      for (int k = 1; k <= 5; ++k) chain_->SetFieldValue("FAKTOR" + std::to_string(k) + "1", 1.0);
      ASSERT_EQ(chain_->Insert(), 0);
      at.push_back(chain_->Position());
    }
    for (size_t i = 0; i < at.size(); ++i) {
      chain_->SetPosition(at[i]);
      ASSERT_EQ(chain_->GetDirect(), 0);
      // A link of 0 marks an end of the chain. The title, at i = 1, gets the lot's position at[0]
      // as VOR and the first position's at[2] as NAECHST; the lot has VOR 0 and the last record
      // NAECHST 0.
      chain_->SetFieldValue("VOR", int64_t(i == 0 ? 0 : at[i - 1]));
      chain_->SetFieldValue("SELBST", int64_t(at[i]));
      chain_->SetFieldValue("NAECHST", int64_t(i + 1 < at.size() ? at[i + 1] : 0));
      ASSERT_EQ(chain_->Update(), 0);
    }
    entries_ = at;
    project_->Clear();
    project_->SetFieldValue("KEY", projects::ProjectKey("P1").toStdString());
    project_->SetFieldValue("BEZEICHN", std::string("Neubau Muster"));
    // The project names the lot as the start of its chain; the other records are reached through
    // the links.
    project_->SetFieldValue("ErstePos", int64_t(at.front()));
    project_->SetFieldValue("AUFEBENE", int64_t(1));
    ASSERT_EQ(project_->Insert(), 0);
  }

  awards::TVergabePricePages& Pages() { return *window_->PricePages(); }
  // The grid's text at row of group group, column.
  QString Cell(int group, int row, C column) {
    // The grid is a tree of two levels: the group is a top row, and the cell is looked up among
    // its children.
    awards::TPriceGridModel& m = *Pages().Prices;
    return m.index(row, int(column), m.index(group, 0)).data().toString();
  }
  // The words of the latest print are joined by single spaces, so expected texts must be written
  // that way. Without a run the check fails and an empty text comes back, which keeps back() off
  // an empty list.
  QString Printed() {
    EXPECT_FALSE(runs_.empty());
    return runs_.empty() ? QString() : print_test::PdfWords(runs_.back().file).join(u' ');
  }

  std::string folder_;
  std::vector<print_test::PdfOutput::Run> runs_;
  std::unique_ptr<print_test::PdfOutput> output_;
  std::unique_ptr<TVAccess> project_, chain_;
  std::unique_ptr<TBTRVTable> bidders_, heads_;
  std::unique_ptr<Form> window_;
  std::vector<uint32_t> entries_;
};

TEST_F(VergabePricesTest, PriceGridTypedPricesComparisonAndListPrints) {
  Form& w = *window_;
  ASSERT_TRUE(w.SideItems[Form::kItemPreisspiegel]->isEnabled());
  w.SideItems[Form::kItemPreisspiegel]->click();
  ASSERT_EQ(w.WindowMode(), Form::kPreisspiegel);
  awards::TPriceGridModel& m = *Pages().Prices;
  ASSERT_EQ(m.rowCount(), 2);  // one group per bidder
  EXPECT_EQ(m.index(0, 0).data().toString(), "Lieferant: K1 Bau K1 Musterstadt");
  // The group holds the whole chain: lot, title and two positions, so row 2 is the first position.
  ASSERT_EQ(m.rowCount(m.index(0, 0)), 4);
  EXPECT_EQ(Cell(0, 0, C::PosNr), "Los: 01");
  EXPECT_EQ(Cell(0, 2, C::LVPreis), "[100,00]");
  EXPECT_EQ(Cell(0, 2, C::Anteil), "-");

  // K1's first position: a wage share of 30 on 2 m².
  QStandardItem* lohn = m.itemFromIndex(m.index(2, int(C::Lohn), m.index(0, 0)));
  ASSERT_TRUE(lohn->isEditable());
  EXPECT_FALSE(m.itemFromIndex(m.index(0, int(C::Lohn), m.index(0, 0)))->isEditable());
  // Setting the item's text stands for typing into the cell. The share is per unit: 30 on 2 m²
  // must reach the bidder's record as 60 net.
  lohn->setText(QStringLiteral("30"));
  // The fixture's own table looks the bidder up by tender and account, so the check reads the
  // stored record and not the grid.
  bidders_->SetIndexName("0");
  ASSERT_TRUE(bidders_->FindKey({std::string("T1"), std::string("K1")}));
  EXPECT_DOUBLE_EQ(awards::Real(*bidders_, "Netto"), 60);
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();

  // A group row names no bidder to accept.
  Pages().FVLGrid->setCurrentIndex(m.index(0, 0));
  w.ToolButton(QStringLiteral("Angebot annehmen"))->click();
  EXPECT_EQ(messages_->Messages().back().text,
            "Sie haben eine Gruppierungszeile angeklickt.\r\n"
            "Bitte klicken Sie einen direkten Listeneintrag an.");
  EXPECT_TRUE(Pages().AwardedBidder.isEmpty());

  w.ToolButton(QStringLiteral("Ausgabe"))->click();
  EXPECT_TRUE(Printed().contains("Ausschreibung - Preisspiegel (nach Lieferanten)"));
  EXPECT_TRUE(Printed().contains("Lieferant: K1"));

  // The same model is rebuilt with the levels swapped: the positions become the groups, while lot
  // and title get none.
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
  // K1 offers 60 against the own total of 200, which gives 30,00 %. K2 has no price and so gets
  // "-" in place of a rank.
  EXPECT_EQ(b.index(0, int(awards::BidderColumn::Anteil)).data().toString(), "30,00 %");
  EXPECT_EQ(b.index(1, int(awards::BidderColumn::Rang)).data().toString(), "-");
  EXPECT_TRUE(b.Row(0).best);

  // The award of K1 as external service at its end price.
  Questions questions;
  // The award is called directly with the recording questions in place of the message boxes, and
  // with a default choice.
  const awards::AwardOutcome out =
      Pages().AcceptOffer(QStringLiteral("K1"), awards::AwardChoice{}, questions);
  EXPECT_TRUE(out.awarded) << questions.shown.join('|').toStdString();
  EXPECT_EQ(Pages().AwardedBidder, "K1");
  EXPECT_TRUE(Pages().labZuschlag->isVisibleTo(&w));
  EXPECT_TRUE(b.Row(0).awarded);
  // The head is found by the tender number alone under this index and shows that the award was
  // stored, not just displayed.
  heads_->SetIndexName("2");
  ASSERT_TRUE(heads_->FindKey({std::string("T1")}));
  EXPECT_EQ(awards::Text(*heads_, "Zuschlag"), "K1");

  // The same button now prints the comparison, as the output follows the window's mode. The list
  // has to mark the awarded bidder in front of the name.
  w.ToolButton(QStringLiteral("Ausgabe"))->click();
  const QString list = Printed();
  EXPECT_TRUE(list.contains("Ausschreibung - Lieferantenvergleich"));
  EXPECT_TRUE(list.contains("=== ZUSCHLAG ERHALTEN === Bau K1 Musterstadt")) << list.toStdString();
  EXPECT_TRUE(list.contains("Ausschreibung: T1")) << list.toStdString();
}

}  // namespace
