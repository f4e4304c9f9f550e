// The page "Zuschlag": what the grid shows and lets edit, a change typed into a cell reaching the
// positions only when its row is left (or the page committed), the keys of the grid, the refusal
// of a cell that is no number, the check boxes, the level tabs and the sorting headings.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <vector>

#include "OvcFields.h"
#include "calc/forms/KalkSurchargePage.h"
#include "calc/tests/KalkSheetsFixture.h"

namespace {

using calc::KalkSurchargeSheet;
using calc::TKalkSurchargePage;
using calc_test::FakePartsLists;
using calc_test::PartRow;

calc::TKalkZeile Service(int32_t satz, double material) {
  return calc_test::ServiceRow(1, satz, material);
}

class SurchargePageTest : public calc_test::SheetsFixture {
 protected:
  void SetUp() override {
    SheetsFixture::SetUp();
    const calc::TKalkZeile material = calc_test::MaterialRow();
    calc::TKalkZeile alternative = Service(103, 100);
    alternative.StatDr = 3;
    store_.rows = {Service(100, 25), Service(101, 30), material, alternative};
    parts_.lists[0] = {PartRow("M", "4711", 2, 10, 1.2, "Kabel"),
                       PartRow("M", "12", 1, 5, 1, "Schelle"),
                       PartRow("L", "900", 1, 40, 1, "Montage")};
    parts_.lists[1] = {PartRow("M", "4711", 3, 10, 1.5), PartRow("S", "LEI9", 1, 99, 1, "Anfahrt")};
    parts_.lists[3] = {PartRow("M", "4711", 100, 10)};

    calc::KalkSheetHost host;
    host.Store = &store_;
    host.Firm = &firm_;
    host.SetBusy = [this](bool on) { busy_.push_back(on); };
    host.SetMeter = [this](int percent) { meter_.push_back(percent); };
    host.SelectTreeRoot = [this] { ++rootSelected_; };
    host.SetLevel = [this](int level) { store_.SetLevel(level); };
    page_ = std::make_unique<TKalkSurchargePage>(host, parts_.Services());
    page_->resize(900, 400);
    page_->show();
    page_->LoadSurcharges();
    table_ = page_->findChild<QTableView*>(QStringLiteral("ZUTable"));
    ASSERT_NE(table_, nullptr);
    busy_.clear();
    meter_.clear();
  }

  const KalkSurchargeSheet& Sheet() const { return page_->Sheet(); }

  int RowOf(const QString& nummer) const {
    for (size_t i = 0; i < Sheet().Rows().size(); ++i)
      if (Sheet().Rows()[i].Nummer == nummer) return static_cast<int>(i);
    return -1;
  }

  QStringList Numbers() const {
    QStringList n;
    for (const calc::TZuZeile& r : Sheet().Rows()) n << r.Nummer;
    return n;
  }

  QModelIndex Cell(int row, int column) const { return table_->model()->index(row, column); }

  // The grid's open cell editor, null when none is open.
  TOvcPictureField* Editor() const {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (auto* e : table_->findChildren<TOvcPictureField*>(QStringLiteral("CellEditor")))
      if (e->isVisible()) return e;
    return nullptr;
  }

  // Opens the cell's editor and types text over its content; null when no editor opened.
  TOvcPictureField* Type(int row, int column, const QString& text) {
    table_->setCurrentIndex(Cell(row, column));
    table_->edit(Cell(row, column));
    TOvcPictureField* editor = Editor();
    if (!editor) return nullptr;
    editor->selectAll();
    QTest::keyClicks(editor, text);
    return editor;
  }

  void ClickHeading(int column) {
    QHeaderView* heading = table_->horizontalHeader();
    QTest::mouseClick(heading->viewport(), Qt::LeftButton, {},
                      QPoint(heading->sectionViewportPosition(column) + 5, 5));
  }

  QCheckBox* Box(const char* name) const {
    return page_->findChild<QCheckBox*>(QString::fromLatin1(name));
  }

  void Tick(const char* name) {
    QCheckBox* box = Box(name);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
  }

  double SavedPrice(int list, const QString& konto, int level = 1) const {
    for (const calc::PartsListRow& p : parts_.saved.at(list))
      if (p.Konto == konto) return p.Preis[2][level];
    return -1;
  }

  FakePartsLists parts_;
  std::unique_ptr<TKalkSurchargePage> page_;
  QTableView* table_ = nullptr;
  std::vector<bool> busy_;
  std::vector<int> meter_;
  int rootSelected_ = 0;
};

TEST_F(SurchargePageTest, TheGridShowsTheItemsThroughTheMasks) {
  ASSERT_EQ(Numbers(), (QStringList{"4711", "12", "900", "LEI9"}));
  QStringList headings;
  for (int c = 0; c < table_->model()->columnCount(); ++c)
    headings << table_->model()->headerData(c, Qt::Horizontal).toString();
  EXPECT_EQ(headings, (QStringList{"PZ", "Art", "Nummer", "Menge", "Bezeichnung", "Preis", "Faktor",
                                   "Einzelpreis"}));
  QStringList cable;
  for (int c = 0; c < 8; ++c) cable << page_->CellText(0, c);
  EXPECT_EQ(cable, (QStringList{"Z", "M", "4711", "5,00", "Kabel", "60,00", "1,20", "10,00"}));
  EXPECT_EQ(page_->CellText(3, 7), QStringLiteral("0,00"));  // kind "S" has no unit price
  EXPECT_TRUE(table_->model()->headerData(0, Qt::Vertical).toString().isEmpty());
  EXPECT_EQ(table_->toolTip(),
            QStringLiteral("Klick auf Art,Nummer oder Bezeichnung sortiert die Darstellung!"));
  // After loading the cursor stands on the unit price of the first row.
  EXPECT_EQ(table_->currentIndex(), Cell(0, 7));
}

TEST_F(SurchargePageTest, TheControlsBelowTheGridStartAsSet) {
  struct Case {
    const char* name;
    const char* text;
    const char* hint;
    bool checked;
  };
  const Case cases[] = {
      {"CBmitPos", "mit Positionen",
       "Berücksichtigt die Positionen in der Zuschlagsliste (PZ = P) ", false},
      {"CBbrutto", "Brutto neu rechnen",
       "Berechnet den neuen Bruttopreis mit den bestehenden Kalk.-Faktoren!", true},
      {"CBfakt", "Kalk.-Faktor neu rechnen", "Faktor =  Brutto / neuen Netto! ", false},
  };
  QWidget* panel = page_->findChild<QWidget*>(QStringLiteral("Panel6"));
  ASSERT_NE(panel, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QCheckBox* box = panel->findChild<QCheckBox*>(QString::fromLatin1(c.name));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QString::fromUtf8(c.text));
    EXPECT_EQ(box->toolTip(), QString::fromUtf8(c.hint));
    EXPECT_EQ(box->isChecked(), c.checked);
  }
  auto* tabs = page_->findChild<QTabBar*>(QStringLiteral("TabSetZU"));
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->count(), 3);
  EXPECT_EQ(tabs->tabText(2), QStringLiteral("Ebene 3"));
  EXPECT_EQ(tabs->currentIndex(), 0);
}

TEST_F(SurchargePageTest, OnlyDesignationFactorAndUnitPriceOpenAnEditor) {
  Tick("CBmitPos");
  const int own = RowOf(QStringLiteral("MAT1"));
  ASSERT_GE(own, 0);
  ASSERT_EQ(Sheet().Rows()[size_t(own)].PZ, 'P');
  for (int c = 0; c < 8; ++c) {
    SCOPED_TRACE(c);
    const bool editable = c == 4 || c == 6 || c == 7;
    EXPECT_EQ(Type(0, c, QStringLiteral("7")) != nullptr, editable);
    if (TOvcPictureField* e = Editor()) QTest::keyClick(e, Qt::Key_Escape);
    // In a row of a position's own cost the factor stays shut.
    EXPECT_EQ(Type(own, c, QStringLiteral("7")) != nullptr, editable && c != 6);
    if (TOvcPictureField* e = Editor()) QTest::keyClick(e, Qt::Key_Escape);
  }
  EXPECT_FALSE(Sheet().Changed());
}

// A unit price typed into the row of 4711 goes out when the row is left: into both parts lists
// that hold it, not the alternative's, with the host busy meanwhile and the tree's root chosen
// after.
TEST_F(SurchargePageTest, AChangedUnitPriceGoesOutWhenItsRowIsLeft) {
  TOvcPictureField* editor = Type(0, 7, QStringLiteral("12,5"));
  ASSERT_NE(editor, nullptr);
  QTest::keyClick(editor, Qt::Key_Tab);  // stays in the row
  EXPECT_TRUE(Sheet().Changed());
  EXPECT_TRUE(Sheet().Rows()[0].EinzelpreisGeaendert);
  EXPECT_TRUE(parts_.saved.empty());
  EXPECT_EQ(page_->CellText(0, 5), QStringLiteral("60,00"));  // the price waits for the leave

  QTest::mouseClick(table_->viewport(), Qt::LeftButton, {},
                    table_->visualRect(Cell(2, 3)).center());
  EXPECT_FALSE(Sheet().Changed());
  ASSERT_EQ(parts_.saved.size(), 2u);
  EXPECT_DOUBLE_EQ(SavedPrice(0, QStringLiteral("4711")), 12.5);
  EXPECT_DOUBLE_EQ(SavedPrice(1, QStringLiteral("4711")), 12.5);
  EXPECT_DOUBLE_EQ(SavedPrice(0, QStringLiteral("12")), 5);
  EXPECT_EQ(store_.written, (std::vector<int>{0, 1}));
  EXPECT_EQ(page_->CellText(0, 5), QStringLiteral("75,00"));
  EXPECT_FALSE(Sheet().Rows()[0].EinzelpreisGeaendert);
  EXPECT_EQ(busy_, (std::vector<bool>{true, false}));
  EXPECT_EQ(meter_.back(), 0);
  EXPECT_EQ(rootSelected_, 1);
  EXPECT_EQ(Sheet().RememberedRow(), 2);
}

TEST_F(SurchargePageTest, TabAndEnterMoveLikeArrowKeys) {
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    int row, column;
  };
  const Case cases[] = {
      {Qt::Key_Tab, Qt::NoModifier, 1, 7},
      {Qt::Key_Backtab, Qt::ShiftModifier, 1, 5},
      {Qt::Key_Return, Qt::NoModifier, 2, 6},
      {Qt::Key_Enter, Qt::KeypadModifier, 2, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    table_->setCurrentIndex(Cell(1, 6));
    QTest::keyClick(table_, Qt::Key(c.key), c.modifiers);
    EXPECT_EQ(table_->currentIndex(), Cell(c.row, c.column));
  }
  // In an open editor the key takes the text and moves on: Enter leaves the row and applies.
  TOvcPictureField* editor = Type(0, 6, QStringLiteral("1,5"));
  ASSERT_NE(editor, nullptr);
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_EQ(table_->currentIndex(), Cell(1, 6));
  EXPECT_FALSE(Sheet().Changed());
  ASSERT_EQ(parts_.saved.size(), 2u);
  EXPECT_DOUBLE_EQ(parts_.saved[1][0].Fakt[1], 1.5);
  EXPECT_EQ(page_->CellText(0, 5), QStringLiteral("75,00"));
}

TEST_F(SurchargePageTest, ACellThatIsNoNumberIsRefusedAndKeepsItsValue) {
  TOvcPictureField* editor = Type(0, 7, QString());
  ASSERT_NE(editor, nullptr);
  editor->setText(QStringLiteral("zehn"));  // pasted: typing takes digits only
  QTest::keyClick(editor, Qt::Key_Return);
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].kind, MessageKind::Error);
  EXPECT_EQ(messages_->Messages()[0].text, QStringLiteral("\"zehn\" ist keine gültige Zahl."));
  EXPECT_DOUBLE_EQ(Sheet().Rows()[0].Einzelpreis, 10);
  EXPECT_FALSE(Sheet().Changed());
  EXPECT_TRUE(parts_.saved.empty());
}

// The designation stays in its row: leaving it writes nothing.
TEST_F(SurchargePageTest, AnEditedDesignationStaysInItsRow) {
  TOvcPictureField* editor = Type(0, 4, QStringLiteral("Kabel neu"));
  ASSERT_NE(editor, nullptr);
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_EQ(page_->CellText(0, 4), QStringLiteral("Kabel neu"));
  EXPECT_FALSE(Sheet().Changed());
  EXPECT_TRUE(parts_.saved.empty());
  EXPECT_TRUE(store_.written.empty());
}

TEST_F(SurchargePageTest, CommittingThePageTakesAnOpenEditAndAppliesIt) {
  page_->CommitSurcharges();
  EXPECT_TRUE(parts_.saved.empty());
  EXPECT_TRUE(busy_.empty());

  ASSERT_NE(Type(1, 7, QStringLiteral("6")), nullptr);  // the editor is still open
  page_->CommitSurcharges();
  EXPECT_FALSE(Sheet().Changed());
  ASSERT_EQ(parts_.saved.size(), 1u);
  EXPECT_DOUBLE_EQ(SavedPrice(0, QStringLiteral("12")), 6);
  EXPECT_EQ(page_->CellText(1, 5), QStringLiteral("6,00"));
  EXPECT_EQ(rootSelected_, 1);
}

// A change typed and not applied is dropped by a level change or a click on "mit Positionen".
TEST_F(SurchargePageTest, ALevelChangeOrMitPositionenDropsAPendingChange) {
  auto* tabs = page_->findChild<QTabBar*>(QStringLiteral("TabSetZU"));
  ASSERT_NE(Type(0, 7, QStringLiteral("12")), nullptr);
  tabs->setCurrentIndex(1);
  EXPECT_EQ(store_.levels, (std::vector<int>{2}));
  EXPECT_FALSE(Sheet().Changed());
  EXPECT_DOUBLE_EQ(Sheet().Rows()[0].Einzelpreis, 10);
  EXPECT_TRUE(parts_.saved.empty());

  TOvcPictureField* editor = Type(0, 7, QStringLiteral("12"));
  ASSERT_NE(editor, nullptr);
  QTest::keyClick(editor, Qt::Key_Tab);
  ASSERT_TRUE(Sheet().Changed());
  Tick("CBmitPos");
  EXPECT_TRUE(Sheet().WithPositions());
  EXPECT_FALSE(Sheet().Changed());
  EXPECT_TRUE(parts_.saved.empty());
  // The position's own cost is listed now, on the level of the tab.
  const int own = RowOf(QStringLiteral("MAT1"));
  ASSERT_GE(own, 0);
  EXPECT_EQ(page_->CellText(own, 0), QStringLiteral("P"));
  EXPECT_EQ(page_->CellText(own, 6), QStringLiteral("1,00"));

  // Loading again shows the store's level on the tabs.
  store_.level = 3;
  page_->LoadSurcharges();
  EXPECT_EQ(tabs->currentIndex(), 2);
  EXPECT_EQ(store_.levels, (std::vector<int>{2}));
}

TEST_F(SurchargePageTest, ExactlyOneRepricingModeIsTicked) {
  struct Case {
    const char* click;
    bool brutto, fakt;
    KalkSurchargeSheet::Mode mode;
  };
  const Case cases[] = {
      {"CBfakt", false, true, KalkSurchargeSheet::Mode::NewFactor},
      {"CBfakt", true, false, KalkSurchargeSheet::Mode::NewGross},
      {"CBbrutto", false, true, KalkSurchargeSheet::Mode::NewFactor},
      {"CBbrutto", true, false, KalkSurchargeSheet::Mode::NewGross},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.click);
    Tick(c.click);
    EXPECT_EQ(Box("CBbrutto")->isChecked(), c.brutto);
    EXPECT_EQ(Box("CBfakt")->isChecked(), c.fakt);
    EXPECT_EQ(Sheet().RepriceMode(), c.mode);
  }
}

TEST_F(SurchargePageTest, OnlyTheHeadingsOfPZArtNummerAndBezeichnungSort) {
  Tick("CBmitPos");  // a row "P" after the rows "Z"
  const QStringList loaded{"4711", "12", "900", "LEI9", "MAT1"};
  ASSERT_EQ(Numbers(), loaded);
  struct Case {
    int column;
    QStringList order;
  };
  const Case cases[] = {
      {3, loaded},
      {5, loaded},
      {6, loaded},
      {7, loaded},
      {0, {"MAT1", "12", "900", "LEI9", "4711"}},
      {2, {"12", "4711", "900", "LEI9", "MAT1"}},
      {1, {"900", "12", "4711", "MAT1", "LEI9"}},
      {4, {"LEI9", "4711", "900", "MAT1", "12"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    page_->LoadSurcharges();
    ClickHeading(c.column);
    EXPECT_EQ(Numbers(), c.order);
    EXPECT_EQ(page_->CellText(0, 2), c.order[0]);
  }
}

// Sorting with a change typed and not applied sends it out for its row first.
TEST_F(SurchargePageTest, SortingAppliesAPendingChangeFirst) {
  ASSERT_NE(Type(0, 7, QStringLiteral("11")), nullptr);
  ClickHeading(2);
  EXPECT_FALSE(Sheet().Changed());
  ASSERT_EQ(parts_.saved.size(), 2u);
  EXPECT_DOUBLE_EQ(SavedPrice(1, QStringLiteral("4711")), 11);
  EXPECT_EQ(Numbers(), (QStringList{"12", "4711", "900", "LEI9"}));
}

}  // namespace
