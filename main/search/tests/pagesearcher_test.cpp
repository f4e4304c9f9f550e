// The catalogue search window offscreen on real catalogue files made from the schemas, messages
// recorded: the pages each way of calling leaves, choosing in pick, container and direct mode, the
// container's limit, quantities, marks, deleting, dragging and take-over, the EAN decoding, the
// details with the gross price and long texts, the toggles that live on for the next window, and
// fragment hits taken or refused when the record at their position is no longer theirs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BTR_ListBox.h"
#include "DataDirFixture.h"
#include "EventWait.h"
#include "GetFir_Para.h"
#include "TextStore.h"
#include "ThreadComp.h"
#include "VAccess.h"
#include "search/core/FragmentHitModel.h"
#include "search/core/FragmentIndexFiles.h"
#include "search/core/PageContainer.h"
#include "search/core/PageSearchState.h"
#include "search/forms/FragSearch.h"
#include "search/forms/PageSearcher.h"

// Readable texts in failures.
static void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// The warning for a record that no longer matches, shared by the test of a deleted record and that
// of outdated fragment hits. It is compared word for word.
const QString kNotFound =
    QStringLiteral("Datensatz nicht gefunden! Fragmentdatei bitte aktualisieren.");

// Runs the search window on the fixture's data files. One window exists per test at a time, held
// in window_, while searchState_ lasts for the whole test, so that a later window finds what an
// earlier one left there.
class PageSearcherTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    TControllEnvironment environment = controll_.Environment();
    // Points the user's settings folder to the test's root, so that whatever is kept there stays
    // within the test's own files.
    environment.UserSettingsDir = Root();
    controll_.SetEnvironment(environment);
    // The firm's settings are saved because the gross price test sets its tax rates; TearDown puts
    // them back.
    savedFirm_ = controll_.Firm().Settings;
  }

  void TearDown() override {
    // The window works on controll_ and searchState_, so it has to go before the base takes the
    // environment down.
    window_.reset();
    controll_.Firm().Settings = savedFirm_;
    DataFilesTest::TearDown();
  }

  // Inserts a record into catalogue table n; its position.
  uint32_t Insert(TableId table, const Fields& fields) {
    // Each insert uses an access of its own, so the records the window's views stand on are not
    // moved. Numbers are passed as text too, such as "20" for a price.
    auto view = View(TControllTables::TableDef(table)->DdfTable);
    EXPECT_TRUE(controll_.OpenTable(table, *view));
    // Starts from an empty record, so a field the caller does not name keeps its empty value.
    view->Clear();
    for (const auto& [name, value] : fields) view->SetFieldValue(name, TFieldValue(value));
    EXPECT_EQ(view->Insert(), 0);
    return view->Position();
  }

  // The container test relies on the defaults: unit "St", purchase price 10, sales price 20 and a
  // name made from the number.
  uint32_t Material(const std::string& number, const std::string& unit = "St",
                    const std::string& price = "10") {
    return Insert(kTableMaterial, {{"M_Konto", number},
                                   {"Key", "KEY" + number},
                                   {"Bezeichn", "Material " + number},
                                   {"Einheit", unit},
                                   {"Einkauf", price},
                                   {"Verkauf", "20"}});
  }

  // A window prepared by setup and shown, active.
  TPageSearcher& Open(const std::function<void(TPageSearcher&)>& setup = {}) {
    // The new window is built before the assignment destroys the old one, so the state must
    // already have been handed on by then. A reference from an earlier Open is dangling after this
    // line.
    window_ = std::make_unique<TPageSearcher>(controll_, searchState_);
    // The setup runs before show, as pick mode, Katalogart and the like decide which pages the
    // window arranges.
    if (setup) setup(*window_);
    window_->show();
    window_->activateWindow();
    // Focus and simulated keys need an active window; without the wait a key click could come too
    // early.
    EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    QApplication::processEvents();
    return *window_;
  }

  // The visible pages of a page control, by index.
  static std::vector<int> VisiblePages(QTabWidget* pages) {
    // Pages are hidden and not removed, so an index stays the same in every mode and can be
    // compared with the page constants.
    std::vector<int> visible;
    for (int i = 0; i < pages->count(); ++i)
      if (pages->isTabVisible(i)) visible.push_back(i);
    return visible;
  }

  // Types text into a search field and chooses the list's line with Return.
  static void ChooseLine(TPageSearcher& w, TPageSearcher::Page page, const char* field,
                         const QString& text, int line = 0) {
    // An empty text types nothing and leaves the field cleared. The line is then counted from the
    // first one: Home goes to the top, and each Down moves one further.
    QLineEdit* edit = w.Field(field);
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, text);
    TBTR_ListBox* list = w.List(page);
    // Keys go to the inner list box, not to the component around it.
    list->SetFocus();
    QTest::keyClick(list->ListBox(), Qt::Key_Home);
    for (int i = 0; i < line; ++i) QTest::keyClick(list->ListBox(), Qt::Key_Down);
    QTest::keyClick(list->ListBox(), Qt::Key_Return);
  }

  static QStringList DetailLines(const TPageSearcher& w) {
    return w.InfoEdit()->toPlainText().split(u'\n');
  }

  // Writes the fragment index pair of kind kz for firm 1 in the program's root folder.
  void WriteIndex(char kz, const std::vector<std::pair<std::string, int32_t>>& lines) {
    // Lines and positions are parallel: entry i of one belongs to entry i of the other, so both
    // are always added together. A position is the record the line claims to describe, and tests
    // may make it wrong on purpose.
    TFragmentIndex index;
    for (const auto& [line, position] : lines) {
      index.Lines.push_back(line);
      index.Positions.push_back(position);
    }
    QString error;
    // An ASSERT in a helper leaves the helper only. The test goes on and fails later at its own
    // checks.
    ASSERT_TRUE(
        WriteFragmentIndex(FragmentIndexNames(kz, FragmentIndexFolder(controll_.Firm().DDF, Root()),
                                              controll_.Firm().FirmNo),
                           index, error))
        << error.toStdString();
  }

  // Runs a fragment search for text and waits for its hits.
  static void Search(TPageSearcher& w, const QString& text) {
    w.FragSuch()->setFocus();
    w.FragSuch()->setText(text);
    QTest::keyClick(w.FragSuch(), Qt::Key_Return);
    // The hits arrive while events are served, so the test waits for the status text that marks
    // the end of the search, for at most 10 seconds.
    ASSERT_TRUE(ServeEventsUntil(
        [&] { return w.StatusPanel(2)->text() == QStringLiteral("Status: Suche beendet!"); }, 10000,
        5));
  }

  TFirmSettings savedFirm_;
  // What the windows of one test keep from one opening to the next.
  TPageSearchState searchState_;
  // Declared after searchState_ and therefore destroyed before it, should TearDown not have done
  // so already.
  std::unique_ptr<TPageSearcher> window_;
};

// ---------------------------------------------------------------- how callers leave the pages

TEST_F(PageSearcherTest, PickModeForOneCatalogueShowsItsPageAloneAndClosesWithTheChoice) {
  // The wanted article is the second one, so taking simply the first line would fail.
  Material("100");
  const uint32_t wanted = Material("200");
  // Pick mode for one catalogue leaves one page, and the buttons for direct mode and for handing
  // over the container have no use there.
  TPageSearcher& w = Open([](TPageSearcher& s) {
    s.SetPickMode(true);
    s.Katalogart = 'M';
  });
  EXPECT_EQ(VisiblePages(w.KeyPages()), std::vector<int>{TPageSearcher::MatPage});
  EXPECT_TRUE(w.Button("TButtonDirect")->isHidden());
  EXPECT_TRUE(w.Button("TButtonGetData")->isHidden());

  TBTR_ListBox* list = w.List(TPageSearcher::MatPage);
  list->SetFocus();
  // Home and Down make the second line current before the double click, which then lands on that
  // same line.
  QTest::keyClick(list->ListBox(), Qt::Key_Home);
  QTest::keyClick(list->ListBox(), Qt::Key_Down);
  QWidget* viewport = list->ListBox()->viewport();
  const QModelIndex second = list->ListBox()->model()->index(1, 0);
  // Item views receive mouse events on their viewport, so the click goes there, to the middle of
  // the line.
  QTest::mouseDClick(viewport, Qt::LeftButton, {}, list->ListBox()->visualRect(second).center());

  // The choice closes the window but does not destroy it; window_ still owns it, so the result
  // fields can be read.
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_EQ(w.ErgArt, 'M');
  EXPECT_EQ(w.ErgPos, wanted);
  EXPECT_EQ(w.ErgNummer, QStringLiteral("200"));
  EXPECT_TRUE(w.Uebernommen);
}

TEST_F(PageSearcherTest, PickModeWithoutContainerOffersThePositionNumberOnServicesOnly) {
  // Pick mode without a Katalogart offers the five catalogues, with neither the addresses nor the
  // container.
  TPageSearcher& w = Open([](TPageSearcher& s) { s.SetPickMode(true); });
  EXPECT_EQ(
      VisiblePages(w.KeyPages()),
      (std::vector<int>{TPageSearcher::MatPage, TPageSearcher::LeiPage, TPageSearcher::GerPage,
                        TPageSearcher::FrmPage, TPageSearcher::LhaPage}));
  QPushButton* posNr = w.Button("SBLeiNrInPosNr");
  for (int page : VisiblePages(w.KeyPages())) {
    w.KeyPages()->setCurrentIndex(page);
    // The button has to be checked after each page change, since it appears and disappears with
    // the page.
    EXPECT_EQ(!posNr->isHidden(), page == TPageSearcher::LeiPage) << "page " << page;
  }
}

TEST_F(PageSearcherTest, AltPageKeysStepOverHiddenPages) {
  // OhneRegister 'G' hides the page between services and the next one, so Alt+Right from LeiPage
  // has to arrive at FrmPage and Alt+Left has to return the same way.
  TPageSearcher& w = Open([](TPageSearcher& s) { s.OhneRegister = 'G'; });
  QLineEdit* field = w.Field("SearchLeiNr");
  w.KeyPages()->setCurrentIndex(TPageSearcher::LeiPage);
  field->setFocus();
  QTest::keyClick(field, Qt::Key_Right, Qt::AltModifier);
  EXPECT_EQ(w.KeyPages()->currentIndex(), TPageSearcher::FrmPage);
  QTest::keyClick(w.Field("SearchFrmNr"), Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(w.KeyPages()->currentIndex(), TPageSearcher::LeiPage);
  // From the first page back round to the container.
  w.KeyPages()->setCurrentIndex(TPageSearcher::MatPage);
  // Alt+Left on the first page wraps round to the last visible one.
  QTest::keyClick(w.Field("SearchArtNr"), Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(w.KeyPages()->currentIndex(), TPageSearcher::ConPage);
}

// ---------------------------------------------------------------- choosing

TEST_F(PageSearcherTest, DirectModeHandsEveryChoiceOverAtOnceAndBeendenTakesNothing) {
  // Two articles, so that two choices in a row can be told apart by their positions.
  const uint32_t first = Material("100");
  const uint32_t second = Material("200");
  std::vector<TUebernahme> taken;
  TPageSearcher& w = Open([&](TPageSearcher& s) {
    s.OnUebernahme = [&](TPageSearcher&, const TUebernahme& r) { taken.push_back(r); };
  });
  // The window opens in container mode and is switched by the button, as a user would do it.
  QTest::mouseClick(w.Button("TButtonDirect"), Qt::LeftButton);
  ASSERT_TRUE(w.Direktmodus);
  EXPECT_EQ(w.Button("TButtonDirect")->text(), QStringLiteral("Di&rekt"));
  ChooseLine(w, TPageSearcher::MatPage, "SearchArtNr", {}, 0);
  ChooseLine(w, TPageSearcher::MatPage, "SearchArtNr", {}, 1);
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0].Position, first);
  EXPECT_EQ(taken[1].Position, second);
  EXPECT_EQ(taken[1].Art, 'M');
  EXPECT_EQ(taken[1].Nummer, QStringLiteral("200"));
  // A direct choice has no quantity and reports 0, whereas rows from the container bring theirs,
  // at least the 1 they start with.
  EXPECT_EQ(taken[0].Menge, 0);
  EXPECT_EQ(w.AnzahlUebernommen, 2);
  // Both choices went straight to the callback: the container stays empty and the window stays
  // open for more.
  EXPECT_TRUE(w.Container().Empty());
  EXPECT_TRUE(w.isVisible());

  // Leaving by this button reports nothing taken and no result position, although two choices were
  // already handed over.
  QTest::mouseClick(w.Button("TButtonEsc"), Qt::LeftButton);
  EXPECT_FALSE(w.isVisible());
  EXPECT_FALSE(w.Uebernommen);
  EXPECT_EQ(w.ErgPos, 0u);
}

TEST_F(PageSearcherTest, ScannedCodeIsDecodedIntoTheArticleNumber) {
  // A second article, so that the right one has to be found by its number and not by being the
  // only record.
  Material("99.99.99");
  const uint32_t wanted = Material("12.34.56");
  TPageSearcher& w = Open([](TPageSearcher& s) { s.SetPickMode(true); });
  QTest::mouseClick(w.Button("SBEAN"), Qt::LeftButton);
  ASSERT_TRUE(w.EANModus);
  QLineEdit* number = w.Field("SearchArtNr");
  number->setFocus();
  // The code decodes to the six digits between its first and last character, grouped in pairs:
  // 4123456X becomes 12.34.56. Return decodes and, in pick mode, chooses and closes in one step.
  QTest::keyClicks(number, QStringLiteral("4123456X"));
  QTest::keyClick(number, Qt::Key_Return);
  EXPECT_EQ(w.ErgPos, wanted);
  EXPECT_EQ(w.ErgNummer, QStringLiteral("12.34.56"));
  EXPECT_FALSE(w.isVisible());
}

TEST_F(PageSearcherTest, ScannedCodeThatFindsNothingLeavesTheFieldEmpty) {
  Material("12.34.56");
  TPageSearcher& w = Open([](TPageSearcher& s) { s.SetPickMode(true); });
  QTest::mouseClick(w.Button("SBEAN"), Qt::LeftButton);
  QLineEdit* number = w.Field("SearchArtNr");
  number->setFocus();
  // This code stands for 65.43.21, which no record has.
  QTest::keyClicks(number, QStringLiteral("4654321X"));
  QTest::keyClick(number, Qt::Key_Return);
  // The field is emptied without any message, so the next scan can be typed straight into it while
  // the window stays open.
  EXPECT_TRUE(number->text().isEmpty());
  EXPECT_EQ(w.ErgPos, 0u);
  EXPECT_TRUE(w.isVisible());
  EXPECT_TRUE(messages_->Messages().empty());
}

TEST_F(PageSearcherTest, RecordGoneSinceTheListReadItIsNotTaken) {
  const uint32_t position = Material("100");
  TPageSearcher& w = Open([](TPageSearcher& s) { s.SetPickMode(true); });
  // The record is deleted through a separate access after the window has opened, so the window's
  // list still shows it. GetDirect makes it the current record, which Delete needs.
  auto view = View("MAT_Table");
  ASSERT_TRUE(controll_.OpenTable(kTableMaterial, *view));
  view->SetPosition(position);
  ASSERT_EQ(view->GetDirect(), 0);
  ASSERT_EQ(view->Delete(), 0);

  // The record is read again when it is added. As it is gone, the call returns false, a single
  // warning appears, and neither the result nor the container changes.
  EXPECT_FALSE(w.AddToContainer('M', position));
  EXPECT_EQ(w.ErgPos, 0u);
  EXPECT_TRUE(w.Container().Empty());
  EXPECT_EQ(Texts(MessageKind::Warning), QStringList{kNotFound});
}

// ---------------------------------------------------------------- the container

TEST_F(PageSearcherTest, ContainerTakesTheSameMaterialTwiceAndMarksItsListLine) {
  const uint32_t position = Material("100");
  Material("200");
  // Without a setup the window collects choices in the container instead of closing with the first
  // one.
  TPageSearcher& w = Open();
  ChooseLine(w, TPageSearcher::MatPage, "SearchArtNr", {}, 0);
  ChooseLine(w, TPageSearcher::MatPage, "SearchArtNr", {}, 0);
  // The same article chosen twice gives two rows of quantity 1, not one row of quantity 2.
  ASSERT_EQ(w.Container().Count(), 2);
  for (const TContainerRow& row : w.Container().Rows()) {
    EXPECT_EQ(row.Art, 'M');
    EXPECT_EQ(row.Position, position);
    EXPECT_EQ(row.Nummer, QStringLiteral("100"));
    EXPECT_EQ(row.Name, QStringLiteral("Material 100"));
    EXPECT_EQ(row.Menge, 1);
    // Prices come from the record as Material wrote it, 10 for purchase and 20 for sale.
    EXPECT_EQ(row.EPreis, 10);
    EXPECT_EQ(row.Verkauf, 20);
  }
  EXPECT_TRUE(w.Uebernommen);
  // The key pages and the fragment pages both carry a container tab, and the two counts must
  // agree.
  EXPECT_EQ(w.KeyPages()->tabText(TPageSearcher::ConPage), QStringLiteral("Container (2)"));
  EXPECT_EQ(w.FragPages()->tabText(TPageSearcher::ConPage), QStringLiteral("Container (2)"));
  EXPECT_TRUE(w.Button("TButtonGetData")->isEnabled());

  // Shown again, the list marks the line of the material in the container, not the other.
  w.List(TPageSearcher::MatPage)->Reload();
  const QStringList lines = w.List(TPageSearcher::MatPage)->Lines();
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("*** "))) << lines[0].toStdString();
  EXPECT_FALSE(lines[1].startsWith(QStringLiteral("*** "))) << lines[1].toStdString();
}

TEST_F(PageSearcherTest, ContainerKeepsAtMost199Rows) {
  const uint32_t position = Material("100");
  TPageSearcher& w = Open();
  // The same article can fill the container because duplicates are allowed. The first 199 go in
  // without a message.
  for (int i = 0; i < TPageContainer::kMaxRows; ++i) ASSERT_TRUE(w.AddToContainer('M', position));
  EXPECT_TRUE(messages_->Messages().empty());
  // The row after the last permitted one is refused with one message, and the rows and the count
  // on the tab stay at 199.
  EXPECT_FALSE(w.AddToContainer('M', position));
  EXPECT_EQ(w.Container().Count(), 199);
  EXPECT_EQ(Texts(MessageKind::Error),
            QStringList{QStringLiteral("Die maximale Anzahl an Positionen im Container ist "
                                       "erreicht.")});
  EXPECT_EQ(w.KeyPages()->tabText(TPageSearcher::ConPage), QStringLiteral("Container (199)"));
}

// Needs no window or data files, as RoundedQuantity is a static function. Two decimals apply to
// exactly "M" and "St"; other units, the empty one and " m" with its blank and small letter get
// three.
TEST(PageContainerTest, QuantitiesAreRoundedForTheirUnit) {
  struct Case {
    const char* unit;
    double typed;
    double kept;
  };
  // 2.005 is stored in binary as slightly less than 2.005, so plain rounding to two decimals could
  // give 2.00. The last case demands 2.01.
  const Case cases[] = {
      {"M", 2.3456, 2.35},  {"St", 2.3456, 2.35},  {"K", 2.3456, 2.346}, {"kg", 2.3456, 2.346},
      {"", 2.3456, 2.346},  {" m", 2.3456, 2.346}, {"%", 2.3456, 2.346}, {"cm", 2.3456, 2.346},
      {"g", 2.3456, 2.346}, {"t", 2.3456, 2.346},  {"M", 2.005, 2.01},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(TPageContainer::RoundedQuantity(c.typed, QString::fromUtf8(c.unit)), c.kept)
        << "unit '" << c.unit << "'";
}

TEST_F(PageSearcherTest, QuantityZeroIsRefusedWithItsMessageAndBecomesOne) {
  // One unit with two decimals and one with three, so the same input has to end differently in the
  // two rows.
  const uint32_t metres = Material("100", "M");
  const uint32_t kilos = Material("200", "kg");
  TPageSearcher& w = Open();
  ASSERT_TRUE(w.AddToContainer('M', metres));
  ASSERT_TRUE(w.AddToContainer('M', kilos));
  TPageContainerModel* model = w.ContainerModel();
  const QModelIndex first = model->index(0, TPageContainerModel::Menge);
  const QModelIndex second = model->index(1, TPageContainerModel::Menge);
  // The quantity can be edited in the table while the purchase price cannot.
  EXPECT_TRUE(model->flags(first) & Qt::ItemIsEditable);
  EXPECT_FALSE(model->flags(model->index(0, TPageContainerModel::EPreis)) & Qt::ItemIsEditable);

  // Written through the model with the edit role, the way a table's editor does it, so rounding
  // and the check for 0 both take part.
  model->setData(first, 2.3456, Qt::EditRole);
  model->setData(second, 2.3456, Qt::EditRole);
  EXPECT_DOUBLE_EQ(w.Container().Row(0).Menge, 2.35);
  EXPECT_DOUBLE_EQ(w.Container().Row(1).Menge, 2.346);
  EXPECT_TRUE(messages_->Messages().empty());

  // A quantity its unit's decimals round to nothing counts as 0 too.
  for (double typed : {0.0, 0.001}) {
    // Cleared for each value, so the single expected message belongs to this pass. 0.001 with unit
    // "M" rounds to 0.00 and is treated like 0; the quantity becomes 1 and not the earlier 2.35.
    messages_->Clear();
    model->setData(first, typed, Qt::EditRole);
    EXPECT_EQ(w.Container().Row(0).Menge, 1) << typed;
    EXPECT_EQ(Texts(MessageKind::Error),
              QStringList{QStringLiteral("Die Menge darf bei der Containerübernahme nicht \"0\" "
                                         "sein.\r\nSíe wird nun automatisch auf \"1\" gesetzt.")})
        << typed;
  }
}

TEST_F(PageSearcherTest, QuantityOfARowWithANegativePriceIsRed) {
  // A purchase price of -5 colours the quantity cell of its row, not the price cell.
  const uint32_t credit = Material("100", "St", "-5");
  const uint32_t plain = Material("200");
  TPageSearcher& w = Open();
  w.AddToContainer('M', credit);
  w.AddToContainer('M', plain);
  TPageContainerModel* model = w.ContainerModel();
  EXPECT_EQ(model->index(0, TPageContainerModel::Menge).data(Qt::ForegroundRole),
            QVariant(QColor(Qt::red)));
  // An invalid value leaves the colour to the view's default.
  EXPECT_FALSE(model->index(1, TPageContainerModel::Menge).data(Qt::ForegroundRole).isValid());
  EXPECT_FALSE(model->index(0, TPageContainerModel::EPreis).data(Qt::ForegroundRole).isValid());
}

TEST_F(PageSearcherTest, DeleteMarksTheRowFirstAndDeletesItOnTheSecondPress) {
  const uint32_t a = Material("100");
  const uint32_t b = Material("200");
  TPageSearcher& w = Open();
  w.AddToContainer('M', a);
  w.AddToContainer('M', b);
  // The container page must be in front before its table can take the focus.
  w.KeyPages()->setCurrentIndex(TPageSearcher::ConPage);
  TPageContainerTable* table = w.ContainerTable();
  table->setCurrentIndex(w.ContainerModel()->index(0, 0));
  table->setFocus();

  // The first press only marks row 0, shown by a red background across to column 2. Nothing is
  // deleted yet.
  QTest::keyClick(table, Qt::Key_Delete);
  EXPECT_EQ(w.ContainerModel()->MarkedRow(), 0);
  EXPECT_EQ(w.ContainerModel()->index(0, 2).data(Qt::BackgroundRole), QVariant(QColor(Qt::red)));
  // Leaving the row forgets the mark.
  table->setCurrentIndex(w.ContainerModel()->index(1, 0));
  EXPECT_EQ(w.ContainerModel()->MarkedRow(), -1);
  // Coming back to the row does not bring its mark back, so the next Delete marks again instead of
  // deleting.
  table->setCurrentIndex(w.ContainerModel()->index(0, 0));

  // A Delete in a list reaches the container too.
  QTest::keyClick(table, Qt::Key_Delete);
  // The second press comes from the material list and not from the table, and it removes the
  // marked row all the same.
  QTest::keyClick(w.List(TPageSearcher::MatPage)->ListBox(), Qt::Key_Delete);
  ASSERT_EQ(w.Container().Count(), 1);
  EXPECT_EQ(w.Container().Row(0).Position, b);
  // The mark goes with the deleted row, so it cannot pass to the row that moves up into its place.
  EXPECT_EQ(w.ContainerModel()->MarkedRow(), -1);
  EXPECT_EQ(w.KeyPages()->tabText(TPageSearcher::ConPage), QStringLiteral("Container (1)"));
}

TEST_F(PageSearcherTest, RowDroppedOnAnotherExchangesPlacesWithIt) {
  std::vector<uint32_t> positions;
  for (const char* n : {"100", "200", "300"}) positions.push_back(Material(n));
  TPageSearcher& w = Open();
  for (uint32_t p : positions) w.AddToContainer('M', p);
  w.KeyPages()->setCurrentIndex(TPageSearcher::ConPage);
  TPageContainerTable* table = w.ContainerTable();
  // Lets the table lay itself out after the page change, as visualRect below needs real row
  // positions.
  QApplication::processEvents();

  // mimeData returns a new object that belongs to the caller; it has to outlive the events that
  // point to it.
  std::unique_ptr<QMimeData> mime(w.ContainerModel()->mimeData({w.ContainerModel()->index(0, 0)}));
  const QPoint onThird = table->visualRect(w.ContainerModel()->index(2, 1)).center();
  // The events of a drag that enters the table and ends on the third row.
  QDragEnterEvent enter(onThird, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
  // A view handles drag events on its viewport. The enter and move events come before the drop, as
  // they do in a real drag.
  QApplication::sendEvent(table->viewport(), &enter);
  QDragMoveEvent move(onThird, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(table->viewport(), &move);
  QDropEvent drop(QPointF(onThird), Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(table->viewport(), &drop);

  ASSERT_EQ(w.Container().Count(), 3);
  // Rows 1 and 3 change places: 100, 200, 300 becomes 300, 200, 100. Inserting the dragged row
  // instead would have given 200, 300, 100.
  EXPECT_EQ(w.Container().Row(0).Nummer, QStringLiteral("300"));
  EXPECT_EQ(w.Container().Row(1).Nummer, QStringLiteral("200"));
  EXPECT_EQ(w.Container().Row(2).Nummer, QStringLiteral("100"));
  EXPECT_TRUE(drop.isAccepted());
}

TEST_F(PageSearcherTest, TakeOverHandsEveryRowWithItsQuantityAndEmptiesTheContainer) {
  const uint32_t a = Material("100");
  // A second catalogue, so that each row has to report its own kind and position.
  const uint32_t b =
      Insert(kTableService, {{"L_Konto", "L1"}, {"Bezeichn", "Leistung"}, {"Netto1", "30"}});
  std::vector<TUebernahme> taken;
  TPageSearcher& w = Open([&](TPageSearcher& s) {
    s.OnUebernahme = [&](TPageSearcher& sender, const TUebernahme& r) {
      // The window is disabled while the rows are handed over, so the user cannot change the
      // container in between; the checks at the end see it enabled again.
      EXPECT_FALSE(sender.isEnabled());
      taken.push_back(r);
    };
  });
  w.AddToContainer('M', a);
  w.AddToContainer('S', b);
  // The service has no unit and may keep three decimals, so 3.5 arrives unchanged.
  w.ContainerModel()->setData(w.ContainerModel()->index(1, TPageContainerModel::Menge), 3.5,
                              Qt::EditRole);
  QTest::mouseClick(w.Button("TButtonGetData"), Qt::LeftButton);

  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0].Art, 'M');
  EXPECT_EQ(taken[0].Menge, 1);
  EXPECT_EQ(taken[1].Art, 'S');
  EXPECT_EQ(taken[1].Nummer, QStringLiteral("L1"));
  EXPECT_EQ(taken[1].Position, b);
  EXPECT_EQ(taken[1].Menge, 3.5);
  EXPECT_EQ(w.AnzahlUebernommen, 2);
  EXPECT_TRUE(w.Uebernommen);
  // The container is emptied once its rows are handed over. The tab then drops the count
  // altogether instead of showing 0, and the button is disabled, having nothing left to hand over.
  EXPECT_TRUE(w.Container().Empty());
  EXPECT_EQ(w.KeyPages()->tabText(TPageSearcher::ConPage), QStringLiteral("Container"));
  EXPECT_FALSE(w.Button("TButtonGetData")->isEnabled());
  EXPECT_TRUE(w.isEnabled());
  EXPECT_TRUE(w.isVisible());
}

// ---------------------------------------------------------------- details

TEST_F(PageSearcherTest, GrossPriceTakesTheRateOfTheCodeOrTheFirmsFirstRate) {
  struct Case {
    const char* code;
    double first;
    const char* shown;
  };
  // With a sales price of 100 the gross price shows the rate directly: code 2 takes the second
  // rate, 7, and gives 107,00.
  const Case cases[] = {
      {"2", 19, "    107,00"},  // the code's own rate
      {"1", 19, "    119,00"},
      {"0", 16, "    116,00"},  // outside 1..5: the first rate
      {"9", 0, "    119,00"},   // and 19 % when that is not set
  };
  for (const Case& c : cases) {
    // Five rates, of which code n takes the nth. Only the first differs from case to case.
    controll_.Firm().Settings.MwStS = {c.first, 7, 0, 0, 0};
    const uint32_t position =
        Insert(kTableMaterial,
               {{"M_Konto", std::string("V") + c.code}, {"Verkauf", "100"}, {"MwSt", c.code}});
    // The window is not shown here. The details come from the current record of its view, so
    // SetPosition and GetDirect have to come before ShowDetails.
    TPageSearcher w(controll_, searchState_);
    TVAccess& view = w.View('M');
    view.SetPosition(position);
    ASSERT_EQ(view.GetDirect(), 0);
    w.ShowDetails('M');
    // The amount is right-aligned to ten characters, hence the four blanks in front of 107,00.
    EXPECT_TRUE(DetailLines(w).contains(QStringLiteral("Verkauf inkl. MwSt:  ") +
                                        QString::fromLatin1(c.shown)))
        << "code " << c.code << ": " << w.InfoEdit()->toPlainText().toStdString();
  }
}

TEST_F(PageSearcherTest, DetailsOfAMaterialEndWithItsLongText) {
  const uint32_t position = Material("100");
  auto ltx = View("LTX_Table");
  ASSERT_TRUE(controll_.OpenTable(kTableLongText, *ltx));
  QTextDocument text;
  text.setPlainText(QStringLiteral("Erste Zeile\nZweite Zeile"));
  // Stored under kind "M" and article number 100, which is how the details of this material find
  // it.
  ASSERT_TRUE(TextStore().SavePlainText(false, *ltx, QStringLiteral("M"), {}, {},
                                        QStringLiteral("100"), {}, text));
  TPageSearcher& w = Open();
  w.List(TPageSearcher::MatPage)->ShowList(0, {}, 0);
  // The record is made current after the list has been shown and directly before ShowDetails,
  // which describes the record the view stands on.
  TVAccess& view = w.View('M');
  view.SetPosition(position);
  ASSERT_EQ(view.GetDirect(), 0);
  w.ShowDetails('M');
  const QStringList lines = DetailLines(w);
  // Guards the access to the last three lines below, whose start would be negative with fewer.
  ASSERT_GE(lines.size(), 3);
  EXPECT_EQ(lines.front(), QStringLiteral("Artikel-Nr: 100"));
  // A line of 25 dashes separates the record's fields from the long text, which keeps its two
  // lines.
  EXPECT_EQ(lines.mid(lines.size() - 3),
            (QStringList{QString(25, u'-'), QStringLiteral("Erste Zeile"),
                         QStringLiteral("Zweite Zeile")}));
}

TEST_F(PageSearcherTest, AddressDetailsShowNotesAndRemarksInRed) {
  // Carries an internal note with its flag set and a remark, the two texts expected in red.
  const uint32_t position = Insert(kTableCustomer, {{"KZ", "D"},
                                                    {"Konto", "10001"},
                                                    {"Bezeichn", "Kunde"},
                                                    {"I_Hinweis", "True"},
                                                    {"Interner_Hinweis", "Nur gegen Vorkasse"},
                                                    {"Bemerkung", "Hund im Hof"}});
  TPageSearcher w(controll_, searchState_);
  TVAccess& view = w.View('A');
  view.SetPosition(position);
  ASSERT_EQ(view.GetDirect(), 0);
  w.ShowDetails('A');
  QStringList red, plain;
  for (QTextBlock b = w.InfoEdit()->document()->begin(); b.isValid(); b = b.next()) {
    // The colour may sit on the block or on its first piece of text, so both are looked at. An
    // empty block has no piece of text, hence the comparison of begin and end before the fragment
    // is read.
    const bool isRed = b.charFormat().foreground().color() == QColor(Qt::red) ||
                       (b.begin() != b.end() &&
                        b.begin().fragment().charFormat().foreground().color() == QColor(Qt::red));
    (isRed ? red : plain) << b.text();
  }
  // Exactly these two lines are red, the note before the remark; number and name must be among the
  // plain ones.
  EXPECT_EQ(red,
            (QStringList{QStringLiteral("Nur gegen Vorkasse"), QStringLiteral("Hund im Hof")}));
  EXPECT_TRUE(plain.contains(QStringLiteral("10001")));
  EXPECT_TRUE(plain.contains(QStringLiteral("Kunde")));
}

// ---------------------------------------------------------------- what the next window finds

TEST_F(PageSearcherTest, TogglesAndTheLastPageLiveOnForTheNextWindow) {
  {
    // The reference is confined to this block because the next Open destroys the window behind it.
    TPageSearcher& w = Open();
    w.KeyPages()->setCurrentIndex(TPageSearcher::FrmPage);
    QTest::mouseClick(w.Button("SBEAN"), Qt::LeftButton);
    QTest::mouseClick(w.Button("TButtonZoom"), Qt::LeftButton);
    EXPECT_FALSE(w.InfoEdit()->isHidden());
    // Closing the window this way records its last page in searchState_, checked right after the
    // block.
    w.Beenden();
  }
  EXPECT_EQ(searchState_.LetzteSuchSeite, TPageSearcher::FrmPage);
  TPageSearcher& next = Open();
  EXPECT_EQ(next.KeyPages()->currentIndex(), TPageSearcher::FrmPage);
  EXPECT_TRUE(next.EANModus);
  // The button's text follows the restored mode, not just the flag.
  EXPECT_EQ(next.Button("SBEAN")->text(), QStringLiteral("E&AN AN"));
  EXPECT_TRUE(next.Button("TButtonZoom")->isChecked());
  EXPECT_FALSE(next.InfoEdit()->isHidden());

  // Reset takes the stored values back, so the window opened after it starts on the materials with
  // scanning off and the details hidden.
  searchState_.Reset();
  TPageSearcher& fresh = Open();
  EXPECT_EQ(fresh.KeyPages()->currentIndex(), TPageSearcher::MatPage);
  EXPECT_FALSE(fresh.EANModus);
  EXPECT_TRUE(fresh.InfoEdit()->isHidden());
  EXPECT_EQ(searchState_.SuchDetailBreite, TPageSearcher::kDesignDetailWidth);
}

// ---------------------------------------------------------------- fragment search

TEST_F(PageSearcherTest, AddressesAreSearchedByFragmentsAndASupplierHitIsTheResult) {
  // Both names contain "Meier", so the search finds two addresses and the choice between them
  // counts.
  const uint32_t customer =
      Insert(kTableCustomer, {{"KZ", "D"}, {"Konto", "10001"}, {"Bezeichn", "Elektro Meier"}});
  const uint32_t supplier =
      Insert(kTableCustomer, {{"KZ", "K"}, {"Konto", "70001"}, {"Bezeichn", "Kabel Meier"}});
  // The lines begin with the address kind, D or K, followed by number and name.
  WriteIndex('A', {{"D 10001 Elektro Meier", int32_t(customer)},
                   {"K 70001 Kabel Meier", int32_t(supplier)}});
  TPageSearcher& w = Open([](TPageSearcher& s) {
    s.SetPickMode(true);
    s.Katalogart = 'A';
  });
  EXPECT_EQ(VisiblePages(w.FragPages()), std::vector<int>{TPageSearcher::AdrPage});
  EXPECT_TRUE(w.Button("TButtonFrag")->isHidden());
  // Addresses are searched by fragments only: the window turned that search on by itself, and the
  // button to switch is hidden.
  EXPECT_TRUE(searchState_.SuchFragment);

  // Typed in small letters, it finds "Meier" in both lines, so capitals do not matter.
  Search(w, QStringLiteral("meier"));
  ASSERT_EQ(w.Hits()->Count(), 2);
  EXPECT_TRUE(w.FragPages()->isEnabled());
  EXPECT_EQ(w.StatusPanel(1)->text(), QStringLiteral("gefunden: 2"));
  const QModelIndex hit = w.Hits()->index(1, 0);
  // A double click as the desktop delivers it: press and release, then the double click.
  const QPoint at = w.HitList()->visualRect(hit).center();
  QTest::mouseClick(w.HitList()->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(w.HitList()->viewport(), Qt::LeftButton, {}, at);
  EXPECT_FALSE(w.isVisible()) << AllMessages().toStdString();
  // The result names the kind of the chosen address, 'K', and not the 'A' the caller asked for.
  EXPECT_EQ(w.ErgArt, 'K');
  EXPECT_EQ(w.ErgPos, supplier);
  EXPECT_EQ(w.ErgNummer, QStringLiteral("70001"));
}

TEST_F(PageSearcherTest, HitWhoseRecordMovedOrWentIsRefused) {
  const uint32_t kabel = Material("100");
  const uint32_t rohr = Material("200");
  // As a reorganisation leaves an old index: the line's record is elsewhere now.
  WriteIndex('M', {{"100 KEY100 Material 100 Kabel", int32_t(rohr)},
                   {"300 KEY300 Material 300 Kabel", int32_t(kabel + rohr + 1000)}});
  TPageSearcher& w = Open([](TPageSearcher& s) { s.SetPickMode(true); });
  QTest::mouseClick(w.Button("TButtonFrag"), Qt::LeftButton);
  ASSERT_EQ(w.FragPages()->currentIndex(), TPageSearcher::MatPage);
  Search(w, QStringLiteral("kabel"));
  ASSERT_EQ(w.Hits()->Count(), 2);
  for (int row : {0, 1}) {
    // Each hit is checked against its own warning.
    messages_->Clear();
    // Moving onto the hit already compares it with the record, so no details of a different
    // article appear.
    w.HitList()->setCurrentIndex(w.Hits()->index(row, 0));
    EXPECT_TRUE(w.InfoEdit()->toPlainText().isEmpty()) << row;
    // Choosing is refused with one warning, and the window stays open without a result.
    QTest::keyClick(w.HitList(), Qt::Key_Return);
    EXPECT_TRUE(w.isVisible()) << row;
    EXPECT_EQ(w.ErgPos, 0u) << row;
    EXPECT_EQ(Texts(MessageKind::Warning), QStringList{kNotFound}) << row;
  }
}

TEST_F(PageSearcherTest, FragmentSearchKeepsACallersCatalogueAlone) {
  const uint32_t kabel = Material("100");
  const uint32_t wage = Insert(kTableWageKind, {{"Konto", "10"}, {"Bezeichn", "Geselle"}});
  // A material index exists as well, so the material page is left out because of the caller's wish
  // and not for lack of an index.
  WriteIndex('M', {{"100 KEY100 Material 100", int32_t(kabel)}});
  WriteIndex('L', {{"10 Geselle", int32_t(wage)}});
  // The stored state starts the window directly in fragment search, without a click on the button.
  searchState_.SuchFragment = true;
  TPageSearcher& w = Open([](TPageSearcher& s) {
    s.SetPickMode(true);
    s.Katalogart = 'L';
  });
  // A material chosen here would land in the caller's wage-kind field.
  EXPECT_EQ(VisiblePages(w.FragPages()), std::vector<int>{TPageSearcher::LhaPage});
  EXPECT_EQ(w.FragPages()->currentIndex(), TPageSearcher::LhaPage);
  // With a single visible page the key finds no other page and stays where it is.
  QTest::keyClick(w.FragSuch(), Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(w.FragPages()->currentIndex(), TPageSearcher::LhaPage);
}

TEST_F(PageSearcherTest, PageChangedWhileTheIndexLoadsSearchesTheNewPagesIndex) {
  const uint32_t kabel = Material("100");
  const uint32_t service = Insert(kTableService, {{"L_Konto", "L1"}, {"Bezeichn", "Kabel ziehen"}});
  WriteIndex('M', {{"100 KEY100 Material 100 Kabel", int32_t(kabel)}});
  WriteIndex('S', {{"L1 Kabel ziehen", int32_t(service)}});
  searchState_.SuchFragment = true;
  // Built without Open, which waits for activation and serves events; the loading could have ended
  // before the page change.
  window_ = std::make_unique<TPageSearcher>(controll_, searchState_);
  TPageSearcher& w = *window_;
  // Shown, the window starts loading the material index; the change comes before it has ended.
  w.show();
  // Makes sure the case really occurs: the first index is still being loaded when the page
  // changes.
  ASSERT_EQ(w.Fragments()->LoadThreadState(), TThreadState::tsRun);
  QTest::keyClick(w.FragSuch(), Qt::Key_Right, Qt::AltModifier);
  ASSERT_EQ(w.FragPages()->currentIndex(), TPageSearcher::LeiPage);
  // Both indexes contain "Kabel", so a search in the wrong one would also give one hit. The text
  // of the hit tells them apart.
  Search(w, QStringLiteral("kabel"));
  ASSERT_EQ(w.Hits()->Count(), 1);
  EXPECT_EQ(w.Hits()->Text(0), QStringLiteral("L1 Kabel ziehen"));
}

TEST_F(PageSearcherTest, FragmentHitOfAMaterialGoesIntoTheContainer) {
  const uint32_t kabel = Insert(kTableMaterial, {{"M_Konto", "100"}, {"Bezeichn", "Kabel NYM"}});
  WriteIndex('M', {{"100 Kabel NYM", int32_t(kabel)}});
  TPageSearcher& w = Open();
  // Switches from the key search to the fragment search, and the button's text changes with it.
  QTest::mouseClick(w.Button("TButtonFrag"), Qt::LeftButton);
  EXPECT_EQ(w.Button("TButtonFrag")->text(), QStringLiteral("&Fragment"));
  // Only the materials have an index; the container stays.
  EXPECT_EQ(VisiblePages(w.FragPages()),
            (std::vector<int>{TPageSearcher::MatPage, TPageSearcher::ConPage}));
  Search(w, QStringLiteral("nym"));
  ASSERT_EQ(w.Hits()->Count(), 1);
  // Making the hit current fills the details; Return then puts the article into the container.
  w.HitList()->setCurrentIndex(w.Hits()->index(0, 0));
  EXPECT_TRUE(DetailLines(w).contains(QStringLiteral("Artikel-Nr: 100")));
  QTest::keyClick(w.HitList(), Qt::Key_Return);
  ASSERT_EQ(w.Container().Count(), 1);
  EXPECT_EQ(w.Container().Row(0).Position, kabel);
  // The count also appears on the fragment pages, which are the ones in front now.
  EXPECT_EQ(w.FragPages()->tabText(TPageSearcher::ConPage), QStringLiteral("Container (1)"));
  // The container table went over to the fragment pages.
  EXPECT_TRUE(w.FragPages()->widget(TPageSearcher::ConPage)->isAncestorOf(w.ContainerTable()));
}

}  // namespace
