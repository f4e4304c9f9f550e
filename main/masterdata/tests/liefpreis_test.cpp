// The supplier-price dialog offscreen on real LIP and MAT files: its look per mode, Init and the
// ways out, the keys of the grid (the two-stage delete with its red row and hints, Ins, F2, Enter,
// paging with Shift+PgDn/PgUp, Esc), a cell edited through its editor and saved when the row is
// left, the search panel, the take-over, and the window position.
#include <gtest/gtest.h>

#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "masterdata/forms/LiefPreis.h"
#include "masterdata/tests/SupplierPricesFixture.h"

namespace {

using masterdata::SupplierPriceList;
using masterdata::TLiefPreisInit;
using masterdata_test::Material;
using masterdata_test::Price;

// Runs the dialog against a real price file in the fixture's folder. The dialog is shown without
// its own event loop, so a test can send a key and read the grid, the stored records and the asked
// questions right after it. Answers to questions have to be queued before the key that raises
// them.
class LiefPreisTest : public masterdata_test::SupplierPricesTest {
 protected:
  // ChooseSupplier stays unset here. A test that needs a chooser sets it on the returned value
  // before it makes the dialog; WithoutAChooserF2AndNeueZuweisungDoNothing relies on it being
  // unset.
  TLiefPreisServices Services() {
    TLiefPreisServices services;
    services.Controll = &controll_;
    services.SettingsIniFile = Root() + QStringLiteral("_Werkora.ini");
    return services;
  }
  // Mode 0 lists the suppliers of one article. With editable false the grid only offers rows to
  // choose from, with true its cells can be changed too.
  static TLiefPreisInit ForArticle(const QString& article, bool editable) {
    TLiefPreisInit init;
    init.mode = 0;
    init.editable = editable;
    init.articleNo = article;
    init.articleName = QStringLiteral("Kupferrohr 15 mm");
    init.priceUnitText = QStringLiteral("1");
    return init;
  }
  // Mode 1 turns the list round: the articles of one supplier, with no article number given.
  static TLiefPreisInit ForSupplier(const QString& supplier) {
    TLiefPreisInit init;
    init.mode = 1;
    init.editable = true;
    init.supplierNo = supplier;
    return init;
  }
  // Three suppliers of article 4711.
  void AddSuppliers() {
    // The numbers are list price 10, two discounts of 0 and purchase price 10, so a discount typed
    // later shows at once in the purchase price.
    for (const char* supplier : {"70001", "70002", "70003"})
      AddPrice({QStringLiteral("4711"),
                QLatin1String(supplier),
                {},
                10,
                0,
                0,
                10,
                QStringLiteral("Lieferant ") + QLatin1String(supplier)});
  }
  // The dialog made, prepared and shown (not modally).
  std::unique_ptr<TLief_Preis> Shown(const TLiefPreisServices& services, const TLiefPreisInit& init,
                                     int* read = nullptr) {
    // Init() comes before show() because it reads the rows and settles the look for the mode. Its
    // return value, 1 when a single row was found, goes to read if the caller asks for it. The
    // events are processed so that visibility and cell positions are settled before a test looks
    // at them.
    auto dialog = std::make_unique<TLief_Preis>(services);
    const int r = dialog->Init(init);
    if (read) *read = r;
    dialog->show();
    QApplication::processEvents();
    return dialog;
  }
  // The name must be the object name of a button the dialog has, since the callers use the result
  // at once.
  static QPushButton* Button(TLief_Preis& d, const char* name) {
    return d.findChild<QPushButton*>(QLatin1String(name));
  }
  // Gives the text as the grid shows it, so a price of 10 is compared as "10,00".
  static QString Cell(TLief_Preis& d, int row, int column) {
    return d.Grid()->model()->index(row, column).data().toString();
  }
  // The key goes straight to the grid, whichever widget has the focus. Keys for an editor or a
  // search field are therefore sent with QTest directly.
  static void Key(TLief_Preis& d, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(d.Grid(), Qt::Key(key), modifiers);
  }
  // Keeps the order in which the questions came and leaves out plain messages. Nothing here
  // empties the list, so it grows through a whole test, over several dialogs too.
  QStringList Questions() const {
    QStringList asked;
    for (const auto& m : messages_->Messages())
      if (m.question) asked << m.text;
    return asked;
  }
};

TEST_F(LiefPreisTest, LooksByMode) {
  AddSuppliers();
  // Gives supplier 70001 three more articles at price 1. Article 4711 at price 10 still comes
  // first in his list, as digits sort before "A", so the check for "10,00" in row 0 holds in all
  // three cases.
  for (int n = 0; n < 3; ++n)
    AddPrice({QStringLiteral("A%1").arg(n), QStringLiteral("70001"), {}, 1, 0, 0, 1});
  const struct {
    TLiefPreisInit init;
    // A list for choosing has just the rows found, here 3. An editable one has 500 rows whatever
    // was found, the rest being empty rows for new records.
    int rows;
    QString first, second;
    bool uebernehmen, suchen;
    QAbstractItemView::EditTriggers triggers;
    QAbstractItemView::SelectionBehavior selection;
  } cases[] = {
      {ForArticle(QStringLiteral("4711"), false), 3, QStringLiteral("Lief.Nr."),
       QStringLiteral("Lieferantenname"), true, false, QAbstractItemView::NoEditTriggers,
       QAbstractItemView::SelectRows},
      {ForArticle(QStringLiteral("4711"), true), 500, QStringLiteral("Lief.Nr."),
       QStringLiteral("Lieferantenname"), true, false,
       QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed |
           QAbstractItemView::SelectedClicked,
       QAbstractItemView::SelectItems},
      {ForSupplier(QStringLiteral("70001")), 500, QStringLiteral("Nummer"),
       QStringLiteral("Materialbezeichnung"), false, true,
       QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed |
           QAbstractItemView::SelectedClicked,
       QAbstractItemView::SelectItems},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first.toStdString() + (c.init.editable ? " editing" : " choosing"));
    auto d = Shown(Services(), c.init);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Lieferantenpreise"));
    EXPECT_EQ(d->minimumSize(), QSize(700, 218));
    QAbstractItemModel* model = d->Grid()->model();
    EXPECT_EQ(model->rowCount(), c.rows);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), c.first);
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), c.second);
    EXPECT_EQ(model->headerData(9, Qt::Horizontal).toString(), QStringLiteral("Änderung"));
    // The row headers count from 1, so the row with index 2 is labelled 3.
    EXPECT_EQ(model->headerData(2, Qt::Vertical).toInt(), 3);
    // isVisible() is true only when the parents are shown as well, so these checks need the dialog
    // on the screen.
    EXPECT_EQ(Button(*d, "BUebernehmen")->isVisible(), c.uebernehmen);
    EXPECT_EQ(Button(*d, "BSuchen")->isVisible(), c.suchen);
    EXPECT_FALSE(Button(*d, "BNeueZuweisung")->isVisible());  // the cursor row is not empty
    EXPECT_TRUE(Button(*d, "BBeenden")->isVisible());
    EXPECT_EQ(d->Grid()->editTriggers(), c.triggers);
    EXPECT_EQ(d->Grid()->selectionBehavior(), c.selection);
    EXPECT_EQ(d->Grid()->statusTip(), SupplierPriceList::kGridHint);
    EXPECT_EQ(Cell(*d, 0, SupplierPriceList::kListPrice), QStringLiteral("10,00"));
  }
}

// With one row to choose from, Init() fills Result() before anything is shown. Leaving by Esc or
// the button has to empty it again, or a caller that asks Chosen() would take over a price the
// user turned down.
TEST_F(LiefPreisTest, ASingleRowIsTakenOverBeforeShowingAndTheWaysOutClearIt) {
  AddPrice({QStringLiteral("4711"), QStringLiteral("70001"), QStringLiteral("B-1"), 10, 0, 0, 10});
  for (const bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "Esc" : "B&eenden");
    TLief_Preis d(Services());
    EXPECT_EQ(d.Init(ForArticle(QStringLiteral("4711"), false)), 1);
    EXPECT_EQ(d.Result().supplierNo, QStringLiteral("70001"));
    EXPECT_EQ(d.Result().orderNumber, QStringLiteral("B-1"));
    d.show();
    if (escape)
      Key(d, Qt::Key_Escape);
    else
      Button(d, "BBeenden")->click();
    EXPECT_FALSE(d.isVisible());
    // Rejected is also the value a QDialog starts with, so it says little alone; the closed window
    // and the emptied Result() show that the way out worked.
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_FALSE(d.Result().Chosen());
  }
  // The window position is kept under its own section.
  QFile ini(Root() + QStringLiteral("_Werkora.ini"));
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  EXPECT_TRUE(ini.readAll().contains("[Lief_Preis]"));
}

TEST_F(LiefPreisTest, NothingToOfferShowsNoDialog) {
  // This call would show the dialog itself. With no price stored it has to come back at once with
  // nothing chosen and no message; a modal dialog would wait here for a user.
  const masterdata::TLiefPreisResult result =
      ShowSupplierPrices(nullptr, Services(), ForArticle(QStringLiteral("4711"), false));
  EXPECT_FALSE(result.Chosen());
  EXPECT_TRUE(messages_->Messages().empty());
}

TEST_F(LiefPreisTest, DeleteTakesTwoKeysWithTheRowRed) {
  AddSuppliers();
  auto d = Shown(Services(), ForArticle(QStringLiteral("4711"), true));
  QTableView* grid = d->Grid();
  grid->setCurrentIndex(grid->model()->index(1, 0));
  // Reads column 3 while the cursor stands in column 0, so a red result means that the colour
  // reaches beyond the current cell.
  const auto background = [&](int row) {
    return grid->model()->index(row, 3).data(Qt::BackgroundRole).value<QColor>();
  };

  // The first Del only arms the deletion: row red, whole row selected, warning as hint, and no
  // question yet.
  Key(*d, Qt::Key_Delete);
  EXPECT_EQ(background(1), QColor(Qt::red));
  EXPECT_EQ(grid->selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_EQ(grid->statusTip(), QStringLiteral("ACHTUNG!!! Entf = Lieferantenpreis löschen!"));
  EXPECT_TRUE(Questions().isEmpty());

  // Any other key disarms.
  Key(*d, Qt::Key_Right);
  // A cell without a background of its own gives an empty variant, which turns into an invalid
  // QColor.
  EXPECT_FALSE(background(1).isValid());
  EXPECT_EQ(grid->selectionBehavior(), QAbstractItemView::SelectItems);
  EXPECT_EQ(grid->statusTip(),
            SupplierPriceList::kEditHint.mid(1));  // the long part after "|"
  EXPECT_EQ(Stored().size(), 3u);

  messages_->QueueAnswer(MessageAnswer::Yes);
  // The Del from before no longer counts after the Right key. This one arms again and the next one
  // asks, so exactly one question is expected.
  Key(*d, Qt::Key_Delete);
  Key(*d, Qt::Key_Delete);
  EXPECT_EQ(Questions(), QStringList{QStringLiteral("Lieferantenpreis löschen!?")});
  ASSERT_EQ(Stored().size(), 2u);
  // The rows below move up: 70003 now stands in row 1, and the red must not stay behind on it.
  EXPECT_EQ(Cell(*d, 1, 0), QStringLiteral("70003"));
  EXPECT_FALSE(background(1).isValid());
}

TEST_F(LiefPreisTest, InsAndF2AssignASupplierThatIsSavedWhenTheRowIsLeft) {
  AddSuppliers();
  TLiefPreisServices services = Services();
  int choices = 0;
  // The third text of the choice is the one expected in the name column, with its "&" unchanged.
  services.ChooseSupplier = [&](QWidget* parent) -> std::optional<masterdata::TSupplierChoice> {
    EXPECT_NE(parent, nullptr);
    ++choices;
    return masterdata::TSupplierChoice{QStringLiteral("70009"), QStringLiteral("Firma"),
                                       QStringLiteral("Heizung & Sanitär Ost")};
  };
  auto d = Shown(services, ForArticle(QStringLiteral("4711"), true));
  QTableView* grid = d->Grid();
  grid->setCurrentIndex(grid->model()->index(1, 0));
  // Ins puts an empty row at the cursor and moves 70002 down to row 2. The button for a new
  // assignment shows because the cursor row is now empty, and goes again once F2 has filled it.
  Key(*d, Qt::Key_Insert);
  EXPECT_TRUE(Cell(*d, 1, 0).isEmpty());
  EXPECT_EQ(Cell(*d, 2, 0), QStringLiteral("70002"));
  EXPECT_TRUE(Button(*d, "BNeueZuweisung")->isVisible());

  Key(*d, Qt::Key_F2);
  EXPECT_EQ(choices, 1);
  EXPECT_EQ(Cell(*d, 1, 0), QStringLiteral("70009"));
  EXPECT_EQ(Cell(*d, 1, 1), QStringLiteral("Heizung & Sanitär Ost"));
  EXPECT_FALSE(Button(*d, "BNeueZuweisung")->isVisible());

  messages_->QueueAnswer(MessageAnswer::Yes);
  // Leaving the row is what saves it. A new row has its own question, different from the one for a
  // changed row.
  Key(*d, Qt::Key_Down);
  EXPECT_EQ(Questions(), QStringList{QStringLiteral("Neuen Datensatz speichern!?")});
  ASSERT_EQ(Stored().size(), 4u);
  EXPECT_EQ(Stored()[3].supplier, QStringLiteral("70009"));

  // "Neue Zuweisung" on an empty row; a chooser that gives nothing leaves the row to be dropped.
  services.ChooseSupplier = [&](QWidget*) -> std::optional<masterdata::TSupplierChoice> {
    ++choices;
    return std::nullopt;
  };
  auto again = Shown(services, ForArticle(QStringLiteral("4711"), true));
  // Four records are stored by now, in rows 0 to 3, so row 6 is one of the empty rows.
  again->Grid()->setCurrentIndex(again->Grid()->model()->index(6, 0));
  Button(*again, "BNeueZuweisung")->click();
  EXPECT_EQ(choices, 2);
  Key(*again, Qt::Key_Up);
  // Still the one question from the first dialog: an empty row is left without asking and nothing
  // is written.
  EXPECT_EQ(Questions().size(), 1);
  EXPECT_EQ(Stored().size(), 4u);
}

TEST_F(LiefPreisTest, WithoutAChooserF2AndNeueZuweisungDoNothing) {
  AddSuppliers();
  auto d = Shown(Services(), ForArticle(QStringLiteral("4711"), true));
  // Rows 0 to 2 hold the three suppliers, so row 5 is empty. F2 and the button must not mark it as
  // changed, or leaving it would ask to save a record without a supplier.
  d->Grid()->setCurrentIndex(d->Grid()->model()->index(5, 0));
  Key(*d, Qt::Key_F2);
  Button(*d, "BNeueZuweisung")->click();
  EXPECT_TRUE(Cell(*d, 5, 0).isEmpty());
  EXPECT_FALSE(d->List().RowChanged());
  Key(*d, Qt::Key_Up);
  EXPECT_TRUE(messages_->Messages().empty());
}

TEST_F(LiefPreisTest, ACellEditedInItsEditorIsSavedWhenTheRowIsLeft) {
  AddSuppliers();
  auto d = Shown(Services(), ForArticle(QStringLiteral("4711"), true));
  QTableView* grid = d->Grid();
  const QModelIndex discount = grid->model()->index(0, SupplierPriceList::kDiscount1);
  grid->setCurrentIndex(discount);
  grid->edit(discount);
  // An item view makes its cell editor a child of the viewport, so it is looked for there.
  auto* editor = grid->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  // Selects the old text so that the typed 20 replaces it.
  editor->selectAll();
  QTest::keyClicks(editor, QStringLiteral("20"));
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();  // the delegate commits queued
  // 10 less 20 % is 8,00. Price and change date follow as soon as the cell is committed, while the
  // file is written only when the row is left.
  EXPECT_EQ(Cell(*d, 0, SupplierPriceList::kPurchasePrice), QStringLiteral("8,00"));
  EXPECT_EQ(Cell(*d, 0, SupplierPriceList::kChangeDate),
            QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
  EXPECT_TRUE(Questions().isEmpty());

  messages_->QueueAnswer(MessageAnswer::Yes);
  Key(*d, Qt::Key_Down);
  EXPECT_EQ(Questions(), QStringList{QStringLiteral("Datenänderung speichern!?")});
  EXPECT_EQ(Stored()[0].ek, 8);
  EXPECT_EQ(Stored()[0].rab1, 20);
}

TEST_F(LiefPreisTest, Mode1PagesAndSearchesThroughItsKeysAndPanel) {
  // 520 articles are more than the 500 rows of the grid, so a second page exists. Article and
  // order numbers share their digits, which makes the row found by either one easy to tell.
  for (int n = 0; n < 520; ++n)
    AddPrice({QStringLiteral("A%1").arg(n, 4, 10, QLatin1Char('0')), QStringLiteral("70001"),
              QStringLiteral("B%1").arg(n, 4, 10, QLatin1Char('0')), 1, 0, 0, 1});
  auto d = Shown(Services(), ForSupplier(QStringLiteral("70001")));
  QTableView* grid = d->Grid();
  grid->setCurrentIndex(grid->model()->index(40, 2));
  Key(*d, Qt::Key_PageDown, Qt::ShiftModifier);
  // The first page is A0000 to A0499. The next one begins with the last row of the page before,
  // hence A0499 and not A0500. The cursor goes from row 40 to row 0 and keeps its column.
  EXPECT_EQ(Cell(*d, 0, 0), QStringLiteral("A0499"));
  EXPECT_EQ(grid->currentIndex().row(), 0);
  EXPECT_EQ(grid->currentIndex().column(), 2);
  Key(*d, Qt::Key_PageUp, Qt::ShiftModifier);
  EXPECT_EQ(Cell(*d, 0, 0), QStringLiteral("A0000"));
  EXPECT_EQ(Cell(*d, 499, 0), QStringLiteral("A0499"));

  QPushButton* suchen = Button(*d, "BSuchen");
  auto* panel = d->findChild<QWidget*>(QStringLiteral("PanelSuchen"));
  auto* article = d->findChild<QLineEdit*>(QStringLiteral("EditArtikelnr"));
  auto* order = d->findChild<QLineEdit*>(QStringLiteral("EditBestellnr"));
  suchen->click();
  EXPECT_TRUE(panel->isVisible());
  EXPECT_FALSE(suchen->isVisible());
  EXPECT_EQ(article->maxLength(), 15);
  QTest::keyClicks(article, QStringLiteral("A0300"));
  QTest::keyClick(article, Qt::Key_Return);
  EXPECT_FALSE(panel->isVisible());
  EXPECT_TRUE(suchen->isVisible());
  // The record found becomes the first row of the grid. The cursor goes to the column that was
  // searched: column 0 for the article, the order number's column below.
  EXPECT_EQ(Cell(*d, 0, 0), QStringLiteral("A0300"));
  EXPECT_EQ(grid->currentIndex(), grid->model()->index(0, 0));

  suchen->click();
  QTest::keyClicks(order, QStringLiteral("B0510"));
  QTest::keyClick(order, Qt::Key_Return);
  EXPECT_EQ(Cell(*d, 0, 0), QStringLiteral("A0510"));
  EXPECT_EQ(grid->currentIndex(), grid->model()->index(0, SupplierPriceList::kOrderNo));

  // Esc in a search field closes the panel, not the dialog.
  suchen->click();
  QTest::keyClick(order, Qt::Key_Escape);
  EXPECT_FALSE(panel->isVisible());
  EXPECT_TRUE(d->isVisible());
}

TEST_F(LiefPreisTest, EnterAndDoubleClickTakeTheRowOver) {
  AddSuppliers();
  // The article's own sales price of 30 differs from the supplier's 10, so the result shows which
  // of them was used.
  AddMaterial({.number = QStringLiteral("4711"), .verkauf = 30, .factors = {1.1, 1.2, 0, 0}});
  {
    auto d = Shown(Services(), ForArticle(QStringLiteral("4711"), true));
    d->Grid()->setCurrentIndex(d->Grid()->model()->index(2, 0));
    Key(*d, Qt::Key_Return);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(d->Result().supplierNo, QStringLiteral("70003"));
    // The surcharges of the factors 1.1 and 1.2 are added up: 10 * (1 + 0.1 + 0.2) = 13.00.
    // Multiplied with each other they would give 13.20.
    EXPECT_NEAR(d->Result().calculatedPurchasePrice, 13.00, 1e-9);
    EXPECT_NEAR(d->Result().salesPricePerUnit, 30, 1e-9);
  }
  // The double click is tried on the list for choosing, because in the editable one it is an edit
  // trigger and belongs to the cell.
  auto d = Shown(Services(), ForArticle(QStringLiteral("4711"), false));
  QTableView* grid = d->Grid();
  const QRect cell = grid->visualRect(grid->model()->index(1, 1));
  // An item view accepts a double click only on the cell that was pressed before, so the press
  // comes first at the same point. visualRect() gives viewport coordinates, so both go to the
  // viewport.
  QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_EQ(d->Result().supplierNo, QStringLiteral("70002"));
  EXPECT_TRUE(messages_->Messages().empty());
}

}  // namespace
