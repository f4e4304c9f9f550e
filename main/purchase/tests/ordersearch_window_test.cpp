// The order chooser and the warranty window offscreen on data files made from the schemas: the
// choice and its last number, grouping and filter, the deletion of a selection with a head held
// elsewhere; the warranty take-over, the serial-number search, the two-press delete, the months
// and a refused write.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QTreeView>
#include <QTreeWidget>

#include "btrieve_api.h"
#include "core/OrderFiles.h"
#include "purchase/forms/OrderSearch.h"
#include "purchase/forms/Warranty.h"

namespace purchase_test {
namespace {

using purchase::TOrderSearchRequest;

// Four heads stand ready for each test. B1, B2 and B3 have two positions and one text each, which
// makes 6 positions and 3 texts, while B4 carries KZ "P" and has neither. The counts after a
// deletion are measured against these numbers, so another order here changes the figures expected
// below.
class OrderSearchWindowTest : public OrderFiles {
 protected:
  // Clears the buffer first so that no field of the previous head leaks into the next one. The
  // ASSERT leaves only this helper when an insert fails, but gtest then skips the test body
  // because the fatal failure happened during SetUp.
  void AddHead(const char* number, const char* kz, const char* supplier) {
    heads_->Clear();
    heads_->SetFieldValue("BestellNr", std::string(number));
    heads_->SetFieldValue("LiefNr", std::string(supplier));
    heads_->SetFieldValue("KZ", std::string(kz));
    heads_->SetFieldValue("Name1", std::string("Großhandel ") + supplier);
    heads_->SetFieldValue("BStatus", int64_t(1));
    ASSERT_EQ(heads_->Insert(), 0);
  }
  void SetUp() override {
    OrderFiles::SetUp();
    AddHead("B1", "", "K1");
    AddHead("B2", "", "K2");
    AddHead("B3", "", "K1");
    AddHead("B4", "P", "K1");
    for (const char* n : {"B1", "B2", "B3"}) {
      OrderFiles::AddPositions(QString::fromLatin1(n), purchase::kSingleView, 2);
      AddText(QString::fromLatin1(n), 1);
    }
    // The last number outlives the window that set it and so carries over between tests in one
    // process. Without this reset a test that runs after B3 was chosen would find SBletzteNr
    // enabled from the start.
    purchase::SetLastOrderNumber({});
  }
  // The window works on the fixture's own views, passed as a reference and raw pointers. It has to
  // be gone before TearDown, which holds because each test keeps it in a local variable.
  std::unique_ptr<TBestellSearch> Search(const TOrderSearchRequest& request) {
    return std::make_unique<TBestellSearch>(*heads_, positions_.get(), texts_.get(), request);
  }
  // Reads the top level of the proxy, so the result has the order and filter the user sees. Once
  // the list is grouped, the top rows are groups and this would return empty strings.
  QStringList Listed(TBestellSearch& s) {
    QStringList numbers;
    for (int r = 0; r < s.Proxy->rowCount(); ++r) numbers << s.RowNumber(s.Proxy->index(r, 0));
    return numbers;
  }
};

TEST_F(OrderSearchWindowTest, ChoosingHandsBackNumberAndHeadAndKeepsTheLastNumber) {
  // The third request member names the order to stand on at opening, so B3 fills the info text and
  // enables OK without any click.
  auto s = Search({QString(), false, QStringLiteral("B3")});
  EXPECT_EQ(Listed(*s), (QStringList{"B1", "B2", "B3"}));
  EXPECT_TRUE(s->tbutOK->isEnabled());
  EXPECT_FALSE(s->SBletzteNr->isEnabled());
  EXPECT_EQ(s->SBletzteNr->toolTip(), QStringLiteral("keine \"letzte\" Bestellnummer!"));
  EXPECT_TRUE(
      s->Info->toPlainText().startsWith(QStringLiteral("Bestellnr. :B3\nStatus     :bestellt")));
  s->tbutOKClick();
  EXPECT_EQ(s->result(), QDialog::Accepted);
  EXPECT_EQ(s->Result().number, QStringLiteral("B3"));
  // The head is looked up again through a second view. Equal positions prove that the result
  // points to the stored record itself and that a view other than the chooser's can use it.
  ASSERT_EQ(purchase::FindOrder(*check_, QStringLiteral("B3")), 0);
  EXPECT_EQ(s->Result().headPosition, check_->Position());

  // A later chooser offers the number and focuses it.
  auto next = Search({QStringLiteral("B"), false, {}});
  EXPECT_TRUE(next->SBletzteNr->isEnabled());
  EXPECT_EQ(next->SBletzteNr->toolTip(), QStringLiteral("Bestellnummer: B3 anwählen!"));
  next->SBletzteNrClick();
  EXPECT_EQ(next->RowNumber(next->BKOGrid->currentIndex()), QStringLiteral("B3"));
}

TEST_F(OrderSearchWindowTest, GroupRowsAreNoOrdersAndTheFilterKeepsTheirOrders) {
  auto s = Search({QStringLiteral("B"), false, {}});
  // The argument is the column, while the group box counts one higher: GroupBy(1) shows up as
  // entry 2 of GroupBox in the layout test.
  s->GroupBy(1);  // "Lieferant"
  ASSERT_EQ(s->Proxy->rowCount(), 2);
  const QModelIndex group = s->Proxy->index(0, 0);
  EXPECT_TRUE(group.data().toString().contains(u':'));
  EXPECT_TRUE(s->RowNumber(group).isEmpty());
  EXPECT_EQ(s->Proxy->rowCount(group), 2);  // B1 and B3; the project order B4 is not listed
  s->BKOGrid->setCurrentIndex(group);
  EXPECT_FALSE(s->tbutOK->isEnabled());
  // K2 matches only the order B2. Its group row has to stay as the parent, otherwise the order
  // would vanish with it, so the one top row left is the group and B2 is its first child.
  s->FilterEdit->setText(QStringLiteral("K2"));
  ASSERT_EQ(s->Proxy->rowCount(), 1);
  EXPECT_EQ(s->RowNumber(s->Proxy->index(0, 0, s->Proxy->index(0, 0))), QStringLiteral("B2"));
}

TEST_F(OrderSearchWindowTest, TheColumnLayoutComesBackInTheNextWindow) {
  // The first window is closed by its block before the second one opens, so whatever the second
  // shows after LoadLayout has come through the file.
  const QString file = DataPath() + QStringLiteral("_WRGRID.INI");
  {
    auto s = Search({QStringLiteral("B"), false, {}});
    s->BKOGrid->setColumnHidden(3, true);  // "Projekt"
    s->BKOGrid->setColumnWidth(2, 230);
    // moveSection takes visual places, whereas hiding and width go by the logical column. Nothing
    // has been moved yet, so visual 2 is still logical 2, and after loading logicalIndex(0) must
    // be 2 while columnWidth(2) keeps its meaning.
    s->BKOGrid->header()->moveSection(2, 0);
    s->BKOGrid->sortByColumn(1, Qt::DescendingOrder);
    s->GroupBy(1);
    s->SaveLayout(file);
  }
  auto s = Search({QStringLiteral("B"), false, {}});
  s->LoadLayout(file);
  EXPECT_TRUE(s->BKOGrid->isColumnHidden(3));
  EXPECT_EQ(s->BKOGrid->columnWidth(2), 230);
  EXPECT_EQ(s->BKOGrid->header()->logicalIndex(0), 2);
  EXPECT_EQ(s->BKOGrid->header()->sortIndicatorSection(), 1);
  EXPECT_EQ(s->BKOGrid->header()->sortIndicatorOrder(), Qt::DescendingOrder);
  EXPECT_EQ(s->GroupBox->currentIndex(), 2);
  EXPECT_EQ(s->Proxy->rowCount(), 2);  // the groups of K1 and K2
}

TEST_F(OrderSearchWindowTest, ThreeSelectedWithOneHeldDeletesTwoAndNamesTheThird) {
  // The second request member turns the chooser into the deletion window. The buttons are asked
  // with isVisibleTo because the window is never shown, and isVisible would be false for both of
  // them.
  auto s = Search({QStringLiteral("B"), true, {}});
  EXPECT_FALSE(s->tbutOK->isVisibleTo(s.get()));
  EXPECT_TRUE(s->tbutLoesch->isVisibleTo(s.get()));
  // The lock belongs to check_ and stays until the test ends, so the window's own view is refused
  // when it comes to B2. The no-wait bias makes a lock conflict return a status at once.
  ASSERT_EQ(purchase::FindOrder(*check_, QStringLiteral("B2"), btrieve::op::kBiasSingleNoWait), 0);
  // Select without Clear adds each row to the selection; with ClearAndSelect only the last row
  // would remain.
  for (int r = 0; r < 3; ++r)
    s->BKOGrid->selectionModel()->select(s->Proxy->index(r, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
  // The answer must be queued before the click, because the question is asked and answered inside
  // tbutLoeschClick.
  messages_->QueueAnswer(MessageAnswer::Yes);
  s->tbutLoeschClick();
  ASSERT_EQ(messages_->Messages().size(), 2u);
  EXPECT_EQ(messages_->Messages()[0].text,
            QStringLiteral("ACHTUNG!\r3 selektierte Bestellungen löschen?"));
  EXPECT_EQ(messages_->Messages()[1].text,
            QStringLiteral("Löschen der Projektbestellungen beendet.\n\n"
                           "Folgende Bestellungen wurden gelöscht:\nB1, B3\n\n"
                           "Folgende Bestellungen konnten nicht gelöscht werden:\nB2"));
  // A refused head must leave its order whole. B1 and B3 take 4 of the 6 positions and 2 of the 3
  // texts with them, and B2 keeps both of its counters.
  EXPECT_EQ(Counters(QStringLiteral("B2"), purchase::kSingleView), (std::vector<int>{1, 2}));
  EXPECT_EQ(Count(*positions_), 2);
  EXPECT_EQ(Count(*texts_), 1);
  EXPECT_EQ(Count(*heads_), 2);  // B2 and the project order
}

TEST_F(OrderSearchWindowTest, NoAndALoneGroupRowDeleteNothing) {
  auto s = Search({QStringLiteral("B"), true, {}});
  s->BKOGrid->selectionModel()->select(s->Proxy->index(0, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
  // The No belongs to the first click. For the second click no answer is queued: a group row
  // carries no order number, so the window has to return before it asks, and the message count
  // stays at 1.
  messages_->QueueAnswer(MessageAnswer::No);
  s->tbutLoeschClick();
  s->GroupBy(1);
  s->BKOGrid->selectionModel()->select(s->Proxy->index(0, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
  s->tbutLoeschClick();
  EXPECT_EQ(messages_->Messages().size(), 1u);  // only the first question
  EXPECT_EQ(Count(*heads_), 4);
  EXPECT_EQ(Count(*positions_), 6);
}

TEST_F(OrderSearchWindowTest, TheRangeDialogStartsAtTodayAndTellsItsButtons) {
  TBestellLoeschForm range;
  EXPECT_EQ(range.From(), QDate::currentDate());
  EXPECT_EQ(range.To(), QDate::currentDate());
  // Confirmed follows the button pressed last, so Abbrechen takes back an earlier Start.
  range.Start->click();
  EXPECT_TRUE(range.Confirmed());
  range.Abbrechen->click();
  EXPECT_FALSE(range.Confirmed());
}

class WarrantyWindowTest : public OrderFiles {
 protected:
  void SetUp() override {
    OrderFiles::SetUp();
    gar_ = Opened(kTableWarranty, "GAR_Table");
  }
  // The view is released before the base class tears down the files it was opened on.
  void TearDown() override {
    gar_.reset();
    OrderFiles::TearDown();
  }
  // Saves through the same function the program uses, so the keys searched later are built the
  // normal way.
  void Add(const char* article, const char* serial) {
    purchase::TWarrantyRecord r;
    r.Artikelnr = QString::fromLatin1(article);
    r.Seriennummer = QString::fromLatin1(serial);
    r.LiefDatum = QDate(2026, 1, 10);
    ASSERT_EQ(purchase::SaveWarranty(*gar_, r), 0);
  }
  std::unique_ptr<TVAccess> gar_;
};

TEST_F(WarrantyWindowTest, APositionWithTwoLinesIsSavedAsOneRecord) {
  TGarantie w(controll_, false);
  ASSERT_TRUE(w.Opened());
  // The description is split at the line break and each half is trimmed, so the trailing blank of
  // " mit Kabel " and the leading one are both gone in Bez2.
  w.OpenNew(purchase::WarrantyFromPosition(
      QStringLiteral("ART-1"), QStringLiteral("00/0042"), QStringLiteral("K1"),
      QStringLiteral("Großhandel"), QStringLiteral("Pumpe\r\n mit Kabel "), QDate(2026, 3, 14)));
  EXPECT_EQ(w.State(), TGarantie::kNewRecord);
  EXPECT_EQ(w.Bez1->text(), QStringLiteral("Pumpe"));
  EXPECT_EQ(w.Bez2->text(), QStringLiteral("mit Kabel"));
  // A negative duration is held at 0, and zero months make the end date equal the delivery date.
  // With 14 months 14.03.2026 becomes 14.05.2027, one year and two months on.
  w.Monate->setValue(-5);
  EXPECT_EQ(w.Monate->value(), 0);
  EXPECT_EQ(w.BisDatum->text(), QStringLiteral("14.03.2026"));
  w.Monate->setValue(14);
  EXPECT_EQ(w.BisDatum->text(), QStringLiteral("14.05.2027"));
  w.Seriennummer->setText(QStringLiteral("SN-1"));
  w.Abwicklung->setCurrentIndex(2);
  w.B_speichernClick();
  EXPECT_EQ(w.State(), TGarantie::kBrowse);
  EXPECT_TRUE(messages_->Messages().empty());
  ASSERT_EQ(Count(*gar_), 1);
  // Read back through the fixture's own view, so the values come from the stored record and not
  // from the window's fields.
  ASSERT_EQ(gar_->GetFirst(), 0);
  const purchase::TWarrantyRecord stored = purchase::ReadWarranty(*gar_);
  EXPECT_EQ(stored.Seriennummer, QStringLiteral("SN-1"));
  EXPECT_EQ(stored.Garantiedauer, 14);
  EXPECT_EQ(stored.Abwicklung, 2);
  EXPECT_EQ(stored.Bez2, QStringLiteral("mit Kabel"));
}

TEST_F(WarrantyWindowTest, SerialSearchAndTheTwoPressDelete) {
  Add("M1", "A0");
  Add("M2", "A1");
  Add("M3", "B5");
  TGarantie w(controll_, false);
  w.OpenSearch();
  // The text is a starting point in serial order, not an exact match: from A1 the list runs on to
  // B5 and leaves out A0, which gives two rows.
  w.Search(purchase::TWarrantySearch::Serial, QStringLiteral("A1"));
  ASSERT_EQ(w.List->topLevelItemCount(), 2);
  EXPECT_EQ(w.List->topLevelItem(0)->text(1), QStringLiteral("A1"));
  w.TakeRow(0);
  EXPECT_EQ(w.Artikelnr->text(), QStringLiteral("M2"));

  // The first press only switches to the question state, which hides B_Neu so that no new record
  // can be started in between. Answering No goes back to browsing with all three records kept.
  w.B_LoeschenClick();
  EXPECT_EQ(w.State(), TGarantie::kDeleteQuestion);
  EXPECT_FALSE(w.B_Neu->isVisibleTo(&w));
  w.B_LoeschNeinClick();
  EXPECT_EQ(w.State(), TGarantie::kBrowse);
  EXPECT_EQ(Count(*gar_), 3);
  // After a No the sequence starts over. This press asks again and deletes nothing, and only the
  // next one, made in the question state, removes M2 and empties the fields. The question is part
  // of the window, so no message is recorded.
  w.B_LoeschenClick();
  EXPECT_EQ(Count(*gar_), 3);
  w.B_LoeschenClick();
  EXPECT_EQ(w.State(), TGarantie::kBrowse);
  EXPECT_EQ(Count(*gar_), 2);
  EXPECT_TRUE(w.Artikelnr->text().isEmpty());
  EXPECT_TRUE(messages_->Messages().empty());
}

TEST_F(WarrantyWindowTest, ARefusedWriteShowsItsStatusAndKeepsTheFields) {
  TGarantie w(controll_, false);
  w.OpenNew({});
  w.Artikelnr->setText(QStringLiteral("M1"));
  {
    // The tap answers an insert with status 80 in place of the engine and lets every other
    // operation through by returning nullopt. It ends with the block, so the later count runs on
    // the plain engine.
    controll_test::EngineTap tap([](uint16_t op, const char*) -> std::optional<int16_t> {
      if (op == btrieve::op::kInsert) return int16_t(80);
      return std::nullopt;
    });
    w.B_speichernClick();
  }
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].text,
            QStringLiteral("Der Datensatz wurde nicht gespeichert.\r\nTabelle: GAR, Status: 80"));
  // Staying in the new-record state with the fields filled lets the user save again without typing
  // everything anew.
  EXPECT_EQ(w.State(), TGarantie::kNewRecord);
  EXPECT_EQ(w.Artikelnr->text(), QStringLiteral("M1"));
  EXPECT_EQ(Count(*gar_), 0);
}

}  // namespace
}  // namespace purchase_test
