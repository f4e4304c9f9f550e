// The stock booking window offscreen on real MAT, LAG and LIP files: a receipt through its
// fields, the transfer selection by clicks and its question, the count list's entry and booking
// with the toolbar following, the waiting window of the long runs, the count list's column filters
// that bound the booking, the material grid's column filters, the information panels following
// the count list's row, the keys of the grids and the search field, and the order-number search
// closed by Esc or a take-over.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "DataDirFixture.h"
#include "Hinweis.h"
#include "MessageService.h"
#include "TableIds.h"
#include "VAccess.h"
#include "purchase/core/OrderTables.h"
#include "purchase/forms/LagerBuch.h"
#include "purchase/forms/LipSuche.h"

namespace {

class LagerBuchTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    if (HasFatalFailure()) return;
    mat_ = View("MAT_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableMaterial, *mat_)) << AllMessages().toStdString();
    lag_ = View("LAG_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableStock, *lag_)) << AllMessages().toStdString();
    lip_ = View("LIP_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableSupplierPrice, *lip_)) << AllMessages().toStdString();
    for (const char* article : {"A1", "A2"}) {
      mat_->Clear();
      mat_->SetFieldValue("M_Konto", std::string(article));
      mat_->SetFieldValue("Einkauf", 5.0);
      mat_->SetFieldValue("EinkaufD", 5.0);
      mat_->SetFieldValue("Lagermenge", 10.0);
      ASSERT_EQ(mat_->Insert(), 0);
      for (const char* store : {"1", "2"}) {
        lag_->Clear();
        lag_->SetFieldValue("L_KONTO", std::string(article));
        lag_->SetFieldValue("LAGERNR", std::string(store));
        lag_->SetFieldValue("LAGERKEY", std::string(store) + article);
        lag_->SetFieldValue("LAGERMENGE", 5.0);
        lag_->SetFieldValue("VERBESTAND", 5.0);
        ASSERT_EQ(lag_->Insert(), 0);
      }
    }
    lip_->Clear();
    lip_->SetFieldValue("P_Konto", std::string("A2"));
    lip_->SetFieldValue("LifNr", std::string("70001"));
    lip_->SetFieldValue("Bestell", std::string("B-77"));
    ASSERT_EQ(lip_->Insert(), 0);
    messages_->Clear();
    form_ = new TLagerBuchForm({&controll_, {}, {}});
    form_->setAttribute(Qt::WA_DeleteOnClose, false);
    form_->show();
  }
  void TearDown() override {
    delete form_;
    mat_.reset();
    lag_.reset();
    lip_.reset();
    DataFilesTest::TearDown();
  }
  double Field(TVAccess& view, int key,
               std::initializer_list<std::pair<const char*, const char*>> k, const char* field) {
    view.Clear();
    view.SetIndexNumber(key);
    for (const auto& [name, value] : k) view.SetFieldValue(name, std::string(value));
    EXPECT_EQ(view.GetEqual(), 0);
    return purchase::FieldNumber(view, field);
  }
  double Material(const char* article, const char* field) {
    return Field(*mat_, 0, {{"M_Konto", article}}, field);
  }
  double Store(const char* article, const char* store, const char* field) {
    return Field(*lag_, 3, {{"L_KONTO", article}, {"LAGERNR", store}}, field);
  }

  std::unique_ptr<TVAccess> mat_, lag_, lip_;
  TLagerBuchForm* form_ = nullptr;
};

TEST_F(LagerBuchTest, ReceiptThroughTheFields) {
  ASSERT_TRUE(form_->Ready()) << AllMessages().toStdString();
  EXPECT_EQ(form_->MatGrid()->rowCount(), 2);
  EXPECT_EQ(form_->CurrentMaterial(), QStringLiteral("A1"));
  ASSERT_EQ(form_->LagGrid()->rowCount(), 2);
  EXPECT_FALSE(form_->Zu()->isEnabled());
  form_->OpenStockColumn(TLagerBuchForm::kColZugang);
  EXPECT_TRUE(form_->Zu()->isEnabled());
  EXPECT_EQ(form_->NeuerEK()->text(), QStringLiteral("5,00"));
  form_->Zu()->setText(QStringLiteral("10"));
  form_->NeuerEK()->setText(QStringLiteral("6,50"));
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(form_->Zu(), &enter);
  EXPECT_TRUE(AllMessages().isEmpty()) << AllMessages().toStdString();
  EXPECT_DOUBLE_EQ(Store("A1", "1", "LAGERMENGE"), 15);
  EXPECT_DOUBLE_EQ(Material("A1", "Lagermenge"), 20);
  EXPECT_DOUBLE_EQ(Material("A1", "Einkauf"), 6.5);
  EXPECT_DOUBLE_EQ(Material("A1", "EinkaufD"), 5.75);
  EXPECT_EQ(form_->LagGrid()->item(0, TLagerBuchForm::kColMenge)->text(), QStringLiteral("15,00"));
  EXPECT_FALSE(form_->Zu()->isEnabled());
}

TEST_F(LagerBuchTest, TransferSelectedByClicks) {
  form_->ClickMaterialNumber();
  form_->LagGrid()->setCurrentCell(1, 0);
  form_->ClickStoreNumber();
  EXPECT_EQ(form_->TransferButton()->text(), QStringLiteral("Quelllager: 2"));
  EXPECT_FALSE(form_->TransferButton()->isEnabled());
  form_->LagGrid()->setCurrentCell(0, 0);
  form_->ClickStoreNumber();
  EXPECT_EQ(form_->TransferButton()->text(), QStringLiteral("Umbuchen: 2 -> 1"));
  ASSERT_TRUE(form_->TransferButton()->isEnabled());
  messages_->QueueAnswer(MessageAnswer::No);
  form_->TransferClick();
  EXPECT_DOUBLE_EQ(Store("A1", "2", "LAGERMENGE"), 5);
  messages_->QueueAnswer(MessageAnswer::Yes);
  form_->TransferClick();
  EXPECT_TRUE(messages_->Messages()[1].text.startsWith(
      QStringLiteral("Material: A1, Quelllager: 2, Ziellager: 1\r\n\r\n")));
  EXPECT_DOUBLE_EQ(Store("A1", "1", "LAGERMENGE"), 10);
  EXPECT_EQ(form_->LagGrid()->rowCount(), 1);
}

TEST_F(LagerBuchTest, CountListEntryAndBooking) {
  form_->SetPage(TLagerBuchForm::kCountPage);
  ASSERT_EQ(form_->ZaehlGrid()->rowCount(), 4);
  EXPECT_TRUE(form_->InventurAnlegen()->isVisible());
  EXPECT_FALSE(form_->Verbuchen()->isEnabled());
  EXPECT_EQ(form_->ZaehlGrid()->item(0, 1)->text(), QStringLiteral("---"));
  form_->ZaehlGrid()->item(0, 5)->setText(QStringLiteral("3"));
  EXPECT_DOUBLE_EQ(Store("A1", "1", "NEUBESTAND"), 3);
  EXPECT_DOUBLE_EQ(Store("A1", "1", "ALTBESTAND"), 5);
  ASSERT_TRUE(form_->Verbuchen()->isEnabled());
  messages_->QueueAnswer(MessageAnswer::Yes);
  form_->BookCounts();
  EXPECT_EQ(Texts(MessageKind::Information),
            QStringList{QStringLiteral("Lagerbestandsänderungen durchgeführt!")});
  EXPECT_DOUBLE_EQ(Store("A1", "1", "LAGERMENGE"), 3);
  // Store 2 had no count and no inventory quantity: it keeps its 5.
  EXPECT_DOUBLE_EQ(Material("A1", "Lagermenge"), 8);
  EXPECT_FALSE(form_->Verbuchen()->isEnabled());

  // Ctrl+Del asks; "Nein" keeps the record.
  messages_->QueueAnswer(MessageAnswer::No);
  form_->DeleteCountRow(1);
  EXPECT_EQ(form_->ZaehlGrid()->rowCount(), 4);
  messages_->QueueAnswer(MessageAnswer::Yes);
  form_->DeleteCountRow(1);
  EXPECT_EQ(form_->ZaehlGrid()->rowCount(), 3);
  EXPECT_DOUBLE_EQ(Material("A1", "Lagermenge"), 3);
}

// What a long run's waiting window showed, seen from a timer that fires whenever the run lets
// events through.
struct WaitSeen {
  QStringList captions;
  bool estimating = false;
  QString notice;  // the text of a notice window met, which the watch closes
};

WaitSeen WatchWaitWindow(TLagerBuchForm& form, const std::function<void()>& run) {
  WaitSeen seen;
  QTimer watch;
  watch.setInterval(0);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    for (TInfo* info : form.findChildren<TInfo*>()) {
      if (!info->isVisible()) continue;
      seen.notice = info->InfoBox->toPlainText();
      info->close();
    }
    QDialog* wait = form.WaitWindow();
    if (!wait || !wait->isVisible()) return;
    if (!seen.captions.contains(wait->windowTitle())) seen.captions << wait->windowTitle();
    seen.estimating = seen.estimating || form.EstimateTimer()->isActive();
  });
  watch.start();
  run();
  watch.stop();
  return seen;
}

TEST_F(LagerBuchTest, LongRunsShowTheWaitingWindowAndGiveTheWindowBack) {
  form_->SetPage(TLagerBuchForm::kCountPage);
  messages_->QueueAnswer(MessageAnswer::Yes);
  WaitSeen seen = WatchWaitWindow(*form_, [&] { form_->CreateInventory(); });
  EXPECT_EQ(seen.captions, (QStringList{QStringLiteral("Prüfen, ob Inventuranlage erlaubt ist"),
                                        QStringLiteral("Inventur anlegen")}));
  EXPECT_TRUE(seen.estimating);
  EXPECT_DOUBLE_EQ(Store("A2", "2", "ALTBESTAND"), 5);

  // Refused now: the check's window only, the estimate never started.
  messages_->QueueAnswer(MessageAnswer::Yes);
  seen = WatchWaitWindow(*form_, [&] { form_->CreateInventory(); });
  EXPECT_EQ(seen.captions, QStringList{QStringLiteral("Prüfen, ob Inventuranlage erlaubt ist")});
  EXPECT_FALSE(seen.estimating);
  EXPECT_TRUE(seen.notice.startsWith(QStringLiteral("MatNr.: A1 Bestand: 5,00\n")));
  EXPECT_TRUE(seen.notice.endsWith(QStringLiteral("Inventuranlage nicht möglich!")));
  EXPECT_EQ(Texts(MessageKind::Error),
            QStringList{QStringLiteral("Inventuranlage nicht möglich!")});

  messages_->QueueAnswer(MessageAnswer::Yes);
  seen = WatchWaitWindow(*form_, [&] { form_->BookCounts(); });
  EXPECT_EQ(seen.captions, QStringList{QStringLiteral("Lagerbuchung wird durchgeführt")});
  EXPECT_TRUE(seen.estimating);

  EXPECT_EQ(form_->WaitWindow(), nullptr);
  EXPECT_FALSE(form_->EstimateTimer()->isActive());
  EXPECT_TRUE(form_->ZaehlGrid()->isEnabled());
  EXPECT_TRUE(form_->findChild<QToolBar*>(QStringLiteral("Steuerung"))->isEnabled());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(LagerBuchTest, TheCountListsFiltersBoundTheBooking) {
  form_->SetPage(TLagerBuchForm::kCountPage);
  // A count for A1 in store 1 and for A2 in store 2, entered unfiltered.
  form_->ZaehlGrid()->item(0, 5)->setText(QStringLiteral("3"));
  form_->ZaehlGrid()->item(3, 5)->setText(QStringLiteral("4"));

  // The head of "Mat.Nr." offers every material; the choice filters the list.
  emit form_->ZaehlGrid()->horizontalHeader()->sectionClicked(0);
  QListWidget* list = form_->FilterList();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->isVisible());
  QStringList offered;
  for (int i = 0; i < list->count(); ++i) offered << list->item(i)->text();
  EXPECT_EQ(offered,
            (QStringList{QStringLiteral("(Alle)"), QStringLiteral("A1"), QStringLiteral("A2")}));
  emit list->itemClicked(list->item(1));
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(form_->CountFilter(0), QStringLiteral("A1"));
  ASSERT_EQ(form_->ZaehlGrid()->rowCount(), 2);
  EXPECT_EQ(form_->ZaehlGrid()->horizontalHeaderItem(0)->text(), QStringLiteral("Mat.Nr. (2)"));
  EXPECT_TRUE(form_->ZaehlGrid()->horizontalHeaderItem(0)->font().bold());

  // A second filter on a number column narrows it further.
  form_->SetCountFilter(5, QStringLiteral("3,00"));
  ASSERT_EQ(form_->ZaehlGrid()->rowCount(), 1);
  EXPECT_EQ(form_->ZaehlGrid()->item(0, 2)->text(), QStringLiteral("1"));
  form_->SetCountFilter(5, {});

  messages_->QueueAnswer(MessageAnswer::Yes);
  form_->BookCounts();
  EXPECT_DOUBLE_EQ(Store("A1", "1", "LAGERMENGE"), 3);
  EXPECT_DOUBLE_EQ(Material("A1", "Lagermenge"), 8);
  // A2 was filtered out: its count waits for the next booking.
  EXPECT_DOUBLE_EQ(Store("A2", "2", "NEUBESTAND"), 4);
  EXPECT_DOUBLE_EQ(Store("A2", "2", "LAGERMENGE"), 5);
  EXPECT_DOUBLE_EQ(Material("A2", "Lagermenge"), 10);

  form_->SetCountFilter(0, {});
  EXPECT_EQ(form_->ZaehlGrid()->rowCount(), 4);
  EXPECT_FALSE(form_->ZaehlGrid()->horizontalHeaderItem(0)->font().bold());
}

// The texts a column's filter list offers after a click on its head.
QStringList Offered(TLagerBuchForm& form, QTableWidget* grid, int column) {
  emit grid->horizontalHeader()->sectionClicked(column);
  QStringList offered;
  for (int i = 0; form.FilterList() && i < form.FilterList()->count(); ++i)
    offered << form.FilterList()->item(i)->text();
  return offered;
}

TEST_F(LagerBuchTest, TheMaterialGridsFiltersBoundTheGridAndItsStocks) {
  mat_->Clear();
  mat_->SetFieldValue("M_Konto", std::string("A2"));
  ASSERT_EQ(mat_->GetEqual(), 0);
  mat_->SetFieldValue("Gruppe", std::string("G1"));
  ASSERT_EQ(mat_->Update(), 0);
  form_->SetPage(TLagerBuchForm::kMaterialPage);
  QTableWidget* grid = form_->MatGrid();
  // A1 has no group: the empty value is offered, and chosen it keeps the rows without a group.
  EXPECT_EQ(Offered(*form_, grid, 1),
            (QStringList{QStringLiteral("(Alle)"), QString(), QStringLiteral("G1")}));
  emit form_->FilterList()->itemClicked(form_->FilterList()->item(2));
  EXPECT_FALSE(form_->FilterList()->isVisible());
  EXPECT_EQ(form_->MaterialFilter(1), QStringLiteral("G1"));
  ASSERT_EQ(grid->rowCount(), 1);
  EXPECT_TRUE(grid->horizontalHeaderItem(1)->font().bold());
  EXPECT_FALSE(grid->horizontalHeaderItem(0)->font().bold());
  // The stocks and the panels follow the material the filtered grid stands on.
  EXPECT_EQ(form_->CurrentMaterial(), QStringLiteral("A2"));
  EXPECT_TRUE(form_->MaterialInfo().value(0).startsWith(QStringLiteral("A2")));
  EXPECT_EQ(form_->LagGrid()->rowCount(), 2);
  Offered(*form_, grid, 1);
  emit form_->FilterList()->itemClicked(form_->FilterList()->item(1));
  ASSERT_EQ(grid->rowCount(), 1);
  EXPECT_EQ(form_->CurrentMaterial(), QStringLiteral("A1"));

  // A write-down reaches only the rows the filter shows, even with all of them selected.
  grid->selectAll();
  form_->Aws()->setEnabled(true);
  form_->Aws()->setText(QStringLiteral("10"));
  form_->ReturnInWriteDown();
  EXPECT_DOUBLE_EQ(Material("A1", "AWS"), 10);
  EXPECT_DOUBLE_EQ(Material("A2", "AWS"), 0);

  // A filter that lets nothing through leaves no material, no stocks and empty panels.
  form_->SetMaterialFilter(3, QStringLiteral("0,00"));
  EXPECT_EQ(grid->rowCount(), 0);
  EXPECT_TRUE(form_->CurrentMaterial().isEmpty());
  EXPECT_FALSE(form_->LagGrid()->isEnabled());
  EXPECT_TRUE(form_->MaterialInfo().value(0).trimmed().isEmpty());
  EXPECT_TRUE(form_->StoreInfo().value(8).isEmpty());

  // "(Alle)" on both columns gives every material back.
  Offered(*form_, grid, 3);
  emit form_->FilterList()->itemClicked(form_->FilterList()->item(0));
  form_->SetMaterialFilter(1, std::nullopt);
  EXPECT_EQ(grid->rowCount(), 2);
  EXPECT_FALSE(grid->horizontalHeaderItem(1)->font().bold());
  EXPECT_FALSE(grid->horizontalHeaderItem(3)->font().bold());
  EXPECT_TRUE(AllMessages().isEmpty()) << AllMessages().toStdString();
}

TEST_F(LagerBuchTest, TheCountListsRowFillsBothPanels) {
  lag_->Clear();
  lag_->SetIndexNumber(3);
  lag_->SetFieldValue("L_KONTO", std::string("A2"));
  lag_->SetFieldValue("LAGERNR", std::string("2"));
  ASSERT_EQ(lag_->GetEqual(), 0);
  lag_->SetFieldValue("LAGERNAME", std::string("Halle Nord"));
  lag_->SetFieldValue("VERBESTAND", 4.5);
  ASSERT_EQ(lag_->Update(), 0);
  constexpr int kName = 0, kAvailable = 8;
  form_->SetPage(TLagerBuchForm::kCountPage);
  QTableWidget* grid = form_->ZaehlGrid();
  ASSERT_EQ(grid->rowCount(), 4);
  EXPECT_EQ(grid->currentRow(), 0);
  EXPECT_TRUE(form_->MaterialInfo().value(0).startsWith(QStringLiteral("A1")));
  EXPECT_EQ(form_->StoreInfo().value(kAvailable), QStringLiteral("5,00"));
  grid->setCurrentCell(3, 0);
  EXPECT_TRUE(form_->MaterialInfo().value(0).startsWith(QStringLiteral("A2")));
  EXPECT_EQ(form_->StoreInfo().value(kName), QStringLiteral("Halle Nord"));
  EXPECT_EQ(form_->StoreInfo().value(kAvailable), QStringLiteral("4,50"));
  grid->setCurrentCell(2, 0);
  EXPECT_TRUE(form_->StoreInfo().value(kName).isEmpty());

  // A filter keeps the list on the row as far as it reaches; nothing left, nothing shown.
  form_->SetCountFilter(0, QStringLiteral("A2"));
  ASSERT_EQ(grid->rowCount(), 2);
  EXPECT_EQ(grid->currentRow(), 1);
  EXPECT_EQ(form_->StoreInfo().value(kName), QStringLiteral("Halle Nord"));
  form_->SetCountFilter(2, QStringLiteral("7"));
  EXPECT_EQ(grid->rowCount(), 0);
  EXPECT_TRUE(form_->MaterialInfo().value(0).trimmed().isEmpty());
  EXPECT_TRUE(form_->StoreInfo().value(kAvailable).isEmpty());

  // Back on "Material/Lager" the panels show the material grid's material and stock again.
  form_->SetPage(TLagerBuchForm::kMaterialPage);
  EXPECT_TRUE(form_->MaterialInfo().value(0).startsWith(QStringLiteral("A1")));
  EXPECT_EQ(form_->StoreInfo().value(kAvailable), QStringLiteral("5,00"));
}

TEST_F(LagerBuchTest, KeysOfTheGridsAndTheSearchField) {
  ASSERT_TRUE(QTest::qWaitForWindowActive(form_));
  const auto press = [](QWidget* target, int key, Qt::KeyboardModifiers modifiers) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    return QApplication::sendEvent(target, &event) && event.isAccepted();
  };
  // Tab in the search field opens "AWS %" with the material's percentage.
  form_->Such1()->setFocus();
  press(form_->Such1(), Qt::Key_Tab, Qt::NoModifier);
  EXPECT_TRUE(form_->Aws()->isEnabled());
  EXPECT_EQ(QApplication::focusWidget(), form_->Aws());
  EXPECT_EQ(form_->Aws()->text(), QStringLiteral("0,00"));

  // Tab in the material grid goes to the stock grid.
  form_->MatGrid()->setFocus();
  press(form_->MatGrid(), Qt::Key_Tab, Qt::NoModifier);
  EXPECT_EQ(QApplication::focusWidget(), form_->LagGrid());

  // Keys with Alt move nothing in the material grid; Alt+F2 goes to the search field.
  form_->MatGrid()->setFocus();
  form_->MatGrid()->setCurrentCell(0, 0);
  press(form_->MatGrid(), Qt::Key_Down, Qt::AltModifier);
  EXPECT_EQ(form_->MatGrid()->currentRow(), 0);
  press(form_->MatGrid(), Qt::Key_Down, Qt::NoModifier);
  EXPECT_EQ(form_->MatGrid()->currentRow(), 1);
  press(form_->MatGrid(), Qt::Key_F2, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), form_->Such1());

  // Typing Alt+digit into the count list edits no count.
  form_->SetPage(TLagerBuchForm::kCountPage);
  form_->ZaehlGrid()->setFocus();
  form_->ZaehlGrid()->setCurrentCell(0, 5);
  press(form_->ZaehlGrid(), Qt::Key_7, Qt::AltModifier);
  // No editor took the focus.
  EXPECT_EQ(QApplication::focusWidget(), form_->ZaehlGrid());
  EXPECT_DOUBLE_EQ(Store("A1", "1", "NEUBESTAND"), 0);
}

TEST_F(LagerBuchTest, OrderNumberSearchEscAndTakeOver) {
  for (bool take : {false, true}) {
    TLipSuche search(controll_, form_);
    search.show();
    ASSERT_EQ(search.LiefTable()->rowCount(), 1);
    if (take) {
      search.TakeOver();
      EXPECT_EQ(search.Result().article, QStringLiteral("A2"));
      EXPECT_EQ(search.Result().order, QStringLiteral("B-77"));
    } else {
      QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(&search, &esc);
      EXPECT_TRUE(search.Result().article.isEmpty());
    }
    EXPECT_FALSE(search.isVisible());
  }
}

}  // namespace
