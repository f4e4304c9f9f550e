// The list control over an address file of 300 records (120 customers, 100 suppliers, 80 staff):
// paging by keys, scroll bar and mouse, the last page and Home, partly filled pages, the current
// record and its reports, marks across pages, and what the list does to the form's control.

#include <gtest/gtest.h>

#include <QKeySequence>
#include <QProgressBar>
#include <QTimer>

#include "BTR_ListBox.h"
#include "GetFir_Para.h"
#include "ListFixture.h"
#include "ListWidgetHelpers.h"
#include "MessageService.h"

namespace {

using namespace reclist_test;

constexpr int kRows = 10;

class ListBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto recorder = std::make_unique<RecordingMessageService>();
    messages_ = recorder.get();
    SetMessageService(std::move(recorder));
    deb_ = data_.Open("DEB_Table", "DEB");
    per_ = data_.Open("PER_Table", "PER");
    for (int n = 1; n <= 120; ++n) ListData::Insert(*deb_, ListData::Address('D', n));
    for (int n = 1; n <= 100; ++n) ListData::Insert(*deb_, ListData::Address('K', n));
    for (int n = 1; n <= 80; ++n) ListData::Insert(*per_, ListData::Address('P', n));
    list_ = std::make_unique<TBTR_ListBox>();
    list_->Firm = &firm_;
    list_->SetBTR_Access(deb_.get());
    ShowWithRows(*list_, kRows);
    ASSERT_EQ(list_->RowsPerPage(), kRows);
  }
  void TearDown() override {
    list_.reset();
    SetMessageService(nullptr);
    firm_ = TFirmSettings();
  }

  void Show(char kind, const QString& key = {}, int16_t variant = 0) {
    list_->SetListKind(kind);
    list_->ShowList(0, key, variant);
  }

  // The first column of each line, and the one of the current line.
  QStringList Accounts() const {
    QStringList accounts;
    for (const QString& line : list_->Lines()) accounts << line.section(u'\t', 0, 0);
    return accounts;
  }
  QString Current() const { return Accounts().value(list_->CurrentLine()); }
  static QStringList Range(int from, int to) {
    QStringList list;
    for (int n = from; from <= to ? n <= to : n >= to; n += from <= to ? 1 : -1)
      list << QString::number(n);
    return list;
  }

  ListData data_{{"DEB_Table", "PER_Table", "MAT_Table"}};
  std::unique_ptr<TVAccess> deb_;
  std::unique_ptr<TVAccess> per_;
  TFirmSettings firm_;  // the firm settings the list follows
  std::unique_ptr<TBTR_ListBox> list_;
  RecordingMessageService* messages_ = nullptr;
};

TEST_F(ListBoxTest, KeysPageForwardAndBackwardWithinTheKind) {
  Show('K');
  EXPECT_EQ(Accounts(), Range(70001, 70010));
  EXPECT_EQ(list_->CurrentLine(), 0);
  struct Step {
    int key;
    QStringList page;
    int line;
  };
  const Step steps[] = {
      {Qt::Key_Down, Range(70001, 70010), 1},
      {Qt::Key_PageDown, Range(70001, 70010), 9},  // to the last line first
      {Qt::Key_Down, Range(70002, 70011), 9},      // then the page moves by one
      {Qt::Key_PageDown, Range(70011, 70020), 9},  // and by a page less one
      {Qt::Key_PageUp, Range(70011, 70020), 0},
      {Qt::Key_PageUp, Range(70002, 70011), 0},
      {Qt::Key_Up, Range(70001, 70010), 0},
      {Qt::Key_Up, Range(70001, 70010), 0},    // nothing before the first supplier
      {Qt::Key_End, Range(70091, 70100), 9},   // the last page of the suppliers
      {Qt::Key_Down, Range(70091, 70100), 9},  // staff follow, but are not listed
      {Qt::Key_Home, Range(70001, 70010), 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(QKeySequence(s.key).toString().toStdString());
    Key(*list_, s.key);
    EXPECT_EQ(Accounts(), s.page);
    EXPECT_EQ(list_->CurrentLine(), s.line);
    EXPECT_EQ(list_->SelPosition(), list_->Rows()[size_t(s.line)].Position);
  }
}

TEST_F(ListBoxTest, DescendingOrderAndTheFirstKindOfTheFile) {
  list_->SetDirection('-');
  Show('D');
  EXPECT_EQ(Accounts(), Range(10120, 10111));
  Key(*list_, Qt::Key_End);
  EXPECT_EQ(Accounts(), Range(10010, 10001));
  Key(*list_, Qt::Key_Down);
  EXPECT_EQ(Accounts(), Range(10010, 10001));  // the customers begin the file
  Key(*list_, Qt::Key_Home);
  EXPECT_EQ(Accounts(), Range(10120, 10111));
  Key(*list_, Qt::Key_Up);
  EXPECT_EQ(Accounts(), Range(10120, 10111));
  list_->SetDirection('+');
  list_->ResetStartKey();
  EXPECT_EQ(Accounts(), Range(10001, 10010));
}

TEST_F(ListBoxTest, APartlyFilledPageKeepsItsRowsAndTheKeysStayInIt) {
  Show('D', "10115");
  EXPECT_EQ(Accounts(), Range(10115, 10120));
  Key(*list_, Qt::Key_Down);
  Key(*list_, Qt::Key_PageDown);
  EXPECT_EQ(list_->CurrentLine(), 5);
  Key(*list_, Qt::Key_Down);
  EXPECT_EQ(Accounts(), Range(10115, 10120));
  EXPECT_EQ(list_->CurrentLine(), 5);
  // A record before the page joins it while there is room.
  Key(*list_, Qt::Key_PageUp);
  Key(*list_, Qt::Key_Up);
  EXPECT_EQ(Accounts(), Range(10114, 10120));
  // Staff by occupation: only every other record, on every page.
  list_->SetBTR_Access(per_.get());
  list_->SetMArtFilter(true);
  Show('P');
  EXPECT_EQ(Accounts(), (QStringList{"90001", "90003", "90005", "90007", "90009", "90011", "90013",
                                     "90015", "90017", "90019"}));
  Key(*list_, Qt::Key_PageDown);
  Key(*list_, Qt::Key_Down);
  EXPECT_EQ(Accounts().back(), "90021");
  Key(*list_, Qt::Key_End);
  EXPECT_EQ(Accounts().back(), "90079");
}

TEST_F(ListBoxTest, OnClickReportsEachChangeOfTheCurrentRecordOncePerList) {
  int clicks = 0;
  list_->OnClick = [&](TBTR_ListBox&) { ++clicks; };
  Show('D');
  Click(*list_, 3);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Current(), "10004");
  Click(*list_, 3);
  EXPECT_EQ(clicks, 1);  // the same row again
  Key(*list_, Qt::Key_F2);
  EXPECT_EQ(clicks, 2);  // a key forgets the last report
  Click(*list_, 3);
  EXPECT_EQ(clicks, 2);

  // A second list of the same file keeps its own last report.
  TBTR_ListBox other;
  other.SetBTR_Access(deb_.get());
  ShowWithRows(other, kRows);
  int otherClicks = 0;
  other.OnClick = [&](TBTR_ListBox&) { ++otherClicks; };
  other.SetListKind('D');
  other.ShowList(0, {}, 0);
  Click(other, 3);
  EXPECT_EQ(otherClicks, 1);
  EXPECT_EQ(other.SelPosition(), list_->SelPosition());
  Click(*list_, 3);
  EXPECT_EQ(clicks, 2);
}

TEST_F(ListBoxTest, TheFormsControlIsPositionedOnlyWhereTheListSaysSo) {
  Show('K', {}, 1);
  // Showing sets the key number and reads the first row's record.
  EXPECT_EQ(deb_->IndexNumber(), 1);
  EXPECT_EQ(deb_->Position(), list_->Rows()[0].Position);
  EXPECT_EQ(deb_->FieldText("Konto"), "70001");
  // Paging reads through the list's own view: the form's record stays.
  for (int i = 0; i < 3; ++i) Key(*list_, Qt::Key_PageDown);
  EXPECT_EQ(deb_->FieldText("Konto"), "70001");
  list_->SetAutoRead(true);
  Key(*list_, Qt::Key_Up);
  EXPECT_EQ(deb_->Position(), list_->SelPosition());
  EXPECT_EQ(QString::fromStdString(deb_->FieldText("Key")), Current());
}

TEST_F(ListBoxTest, ChoosingARowReportsItAndShowsTheRecordAsTheHandlerLeftIt) {
  Show('D');
  QStringList idents;
  list_->OnGetText = [&](QString& text, const QString& ident) {
    idents << ident;
    text = text.toUpper();
  };
  list_->SetAutoRead(true);
  list_->ShowList(0, "10005", 0);
  EXPECT_EQ(list_->Lines()[0], "10005\tNAME D 0005\tSTRASSE 05\t10005 ORT");
  EXPECT_EQ(idents.size(), kRows);  // kind D rows carry no key
  EXPECT_TRUE(idents[0].isEmpty());
  int chosen = 0;
  list_->OnDblClick = [&](TBTR_ListBox& sender) {
    ++chosen;
    // The form changes the chosen record.
    deb_->SetPosition(sender.SelPosition());
    ASSERT_EQ(deb_->GetDirect(), 0);
    deb_->SetFieldValue("Bezeichn", std::string("Geändert"));
    ASSERT_EQ(deb_->Update(), 0);
  };
  Key(*list_, Qt::Key_Down);
  Key(*list_, Qt::Key_Return);
  EXPECT_EQ(chosen, 1);
  EXPECT_EQ(list_->Lines()[1], "10006\tGEÄNDERT\tSTRASSE 06\t10006 ORT");
  // A double click chooses as well.
  const QPoint at = LinePoint(*list_, 2);
  Mouse(*list_, QEvent::MouseButtonPress, at);
  Mouse(*list_, QEvent::MouseButtonRelease, at);
  Mouse(*list_, QEvent::MouseButtonDblClick, at);
  EXPECT_EQ(chosen, 2);
  EXPECT_EQ(Current(), "10007");
}

TEST_F(ListBoxTest, MousePagingAtTheEdgesOfThePage) {
  Show('D');
  const QPoint last = LinePoint(*list_, kRows - 1);
  Mouse(*list_, QEvent::MouseButtonPress, last);
  Mouse(*list_, QEvent::MouseMove, last);                 // takes the anchor
  Mouse(*list_, QEvent::MouseMove, last + QPoint(0, 2));  // below it: a page on
  EXPECT_EQ(Accounts(), Range(10010, 10019));
  EXPECT_EQ(list_->CurrentLine(), kRows - 1);
  Mouse(*list_, QEvent::MouseButtonRelease, last + QPoint(0, 2));
  // Released, moving does nothing; a press inside the page arms nothing.
  Mouse(*list_, QEvent::MouseMove, last + QPoint(0, 4), Qt::NoModifier, Qt::NoButton);
  EXPECT_EQ(Accounts(), Range(10010, 10019));
  const QPoint first = LinePoint(*list_, 0);
  Mouse(*list_, QEvent::MouseButtonPress, first);
  Mouse(*list_, QEvent::MouseMove, first);
  Mouse(*list_, QEvent::MouseMove, first - QPoint(0, 2));
  EXPECT_EQ(Accounts(), Range(10001, 10010));
  Mouse(*list_, QEvent::MouseButtonRelease, first);
}

TEST_F(ListBoxTest, ScrollBarStepsPagesAndTheThumb) {
  Show('D');
  QScrollBar* bar = list_->ScrollBar();
  ASSERT_NE(bar, nullptr);
  // Focus sets the range to the file's record count.
  QFocusEvent focus(QEvent::FocusIn, Qt::OtherFocusReason);
  QApplication::sendEvent(list_->ListBox(), &focus);
  EXPECT_EQ(bar->maximum(), 300);
  EXPECT_EQ(bar->pageStep(), kRows - 1);
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(list_->CurrentLine(), kRows - 1);
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(Accounts(), Range(10010, 10019));
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(Accounts(), Range(10011, 10020));
  bar->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(Accounts(), Range(10111, 10120));
  bar->triggerAction(QAbstractSlider::SliderToMinimum);
  EXPECT_EQ(Accounts(), Range(10001, 10010));
  EXPECT_EQ(bar->value(), 0);  // the thumb stays where it is
  // Dragging the thumb to the middle of the key shows the page there.
  bar->setSliderDown(true);
  bar->setSliderPosition(20);
  const int first = Accounts().value(0).toInt();
  EXPECT_GT(first, 10001);
  EXPECT_LE(first, 10111);
  EXPECT_EQ(list_->Lines().size(), kRows);
  // Back at the top it is the first page again.
  bar->setSliderPosition(0);
  EXPECT_EQ(Accounts(), Range(10001, 10010));
  bar->setSliderDown(false);
}

// A list shown from a record inside the kind, as a form shows it again after printing that record:
// the wheel, over the list or over its scroll bar, pages to the rows before it as the Up key does.
// The current record stays while it is on the page.
TEST_F(ListBoxTest, TheWheelPagesOverTheListAndItsScrollBar) {
  QApplication::setWheelScrollLines(3);
  struct Step {
    int delta;  // 0: the key instead
    QStringList page;
    QString current;
    int key = 0;
  };
  struct Case {
    const char* name;
    char kind;
    QString key;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"room left on the page",
       'K',
       "70095",
       {
           {120, Range(70092, 70100), "70095"},  // joins the page while there is room
           {120, Range(70089, 70098), "70095"},
           {-240, Range(70091, 70100), "70095"},  // staff follow, but are not listed
       }},
      {"a full page",
       'D',
       "10004",
       {
           {120, Range(10001, 10010), "10004"},
           {120, Range(10001, 10010), "10004"},   // nothing before the first customer
           {-240, Range(10007, 10016), "10007"},  // the current record left at the top
           {20, Range(10007, 10016), "10007"},    // a part of a line waits for the rest
           {20, Range(10006, 10015), "10007"},
           {0, Range(10006, 10015), "10015", Qt::Key_PageDown},
           {120, Range(10003, 10012), "10012"},  // and at the bottom
       }},
  };
  QScrollBar* bar = list_->ScrollBar();
  ASSERT_NE(bar, nullptr);
  for (const bool overBar : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (overBar ? " (scroll bar)" : " (list)"));
      Show(c.kind, c.key);
      const int thumb = bar->value();
      for (const Step& s : c.steps) {
        SCOPED_TRACE(s.delta);
        if (s.key)
          Key(*list_, s.key);
        else
          Wheel(overBar ? static_cast<QWidget*>(bar) : list_->ListBox()->viewport(), s.delta);
        EXPECT_EQ(Accounts(), s.page);
        EXPECT_EQ(Current(), s.current);
        ASSERT_GE(list_->CurrentLine(), 0);
        EXPECT_EQ(list_->SelPosition(), list_->Rows()[size_t(list_->CurrentLine())].Position);
        EXPECT_EQ(bar->value(), thumb);  // the wheel pages; it does not move the thumb
      }
    }
  }
}

TEST_F(ListBoxTest, MarksSurvivePagingAndAtMost200AreKept) {
  list_->SetMultiSelect(true);
  Show('D');
  // Ctrl-clicks mark, a plain click starts afresh.
  Click(*list_, 1, Qt::ControlModifier);
  Click(*list_, 3, Qt::ControlModifier);
  EXPECT_EQ(list_->SelCount(), 2);
  Click(*list_, 5);
  EXPECT_EQ(list_->SelCount(), 1);
  EXPECT_EQ(list_->SelPositions()[0], list_->Rows()[5].Position);
  Click(*list_, 6, Qt::ControlModifier);
  const uint32_t sixth = list_->Rows()[5].Position;
  const uint32_t seventh = list_->Rows()[6].Position;
  // Paging away and back shows the marks again.
  Key(*list_, Qt::Key_End);
  EXPECT_TRUE(list_->ListBox()->selectionModel()->selectedIndexes().isEmpty());
  Key(*list_, Qt::Key_Home);
  EXPECT_EQ(list_->ListBox()->selectionModel()->selectedIndexes().size(), 2);
  EXPECT_EQ(list_->SelPositions()[0], sixth);
  EXPECT_EQ(list_->SelPositions()[1], seventh);

  // Every line of 230 customers marked, of which 200 are held.
  for (int n = 121; n <= 230; ++n) ListData::Insert(*deb_, ListData::Address('D', n));
  list_->ShowList(0, {}, 0);
  Key(*list_, Qt::Key_PageDown);  // to the last line: from now on each key turns the page
  for (int page = 0; page < 26; ++page) {
    list_->ListBox()->selectAll();
    Key(*list_, Qt::Key_PageDown);
  }
  Key(*list_, Qt::Key_F2);
  EXPECT_EQ(list_->SelCount(), 200);
  int capped = 0;
  for (const auto& m : messages_->Messages())
    if (m.text == "Maximale Anzahl der gekennzeichneten Einträge = 200") ++capped;
  EXPECT_GT(capped, 0);
  // The first 200 in the order they were marked, the earlier customers first.
  EXPECT_EQ(list_->SelPositions()[0], sixth);
  EXPECT_EQ(list_->SelPositions()[1], seventh);
  EXPECT_NE(list_->SelPositions()[199], 0u);
}

TEST_F(ListBoxTest, APageHoldsAtMost40RowsAndAResizeRefillsIt) {
  Show('D', "10050");
  list_->resize(420, 60 * TTabStopDelegate::RowHeight(list_->ListBox()->font()));
  QApplication::processEvents();
  EXPECT_EQ(list_->RowsPerPage(), 40);
  EXPECT_EQ(Accounts(), Range(10050, 10089));
  ShowWithRows(*list_, 4);
  EXPECT_EQ(Accounts(), Range(10050, 10053));
}

TEST_F(ListBoxTest, WithoutAnOpenOrLivingControlTheListStaysEmpty) {
  TBTR_ListBox unbound;
  ShowWithRows(unbound, kRows);
  unbound.SetListKind('D');
  unbound.ShowList(0, {}, 0);
  EXPECT_TRUE(unbound.Lines().isEmpty());
  Key(unbound, Qt::Key_Down);

  // A closed control: nothing is read, and the list lets go of the file too.
  Show('D');
  ASSERT_FALSE(list_->Lines().isEmpty());
  deb_->Close();
  list_->Reload();
  EXPECT_TRUE(list_->Lines().isEmpty());
  ASSERT_EQ(deb_->Open(), 0);
  list_->Reload();
  EXPECT_EQ(Accounts(), Range(10001, 10010));

  // A destroyed control unbinds itself.
  deb_.reset();
  EXPECT_EQ(list_->BTR_Access(), nullptr);
  Key(*list_, Qt::Key_PageDown);
  Key(*list_, Qt::Key_PageDown);
  list_->Reload();
  EXPECT_TRUE(messages_->Messages().empty());
}

TEST_F(ListBoxTest, AControlOfAnotherFileIsReported) {
  auto mat = data_.Open("MAT_Table");
  ListData::Insert(*mat, {{"M_Konto", "M1"}});
  TBTR_ListBox list;
  list.SetBTR_Access(mat.get());
  ShowWithRows(list, kRows);
  list.SetListKind('D');  // addresses expected, materials bound
  list.ShowList(0, {}, 0);
  EXPECT_TRUE(list.Lines().isEmpty());
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].kind, MessageKind::Error);
  EXPECT_TRUE(messages_->Messages()[0].text.contains("KZ"))
      << messages_->Messages()[0].text.toStdString();
}

TEST_F(ListBoxTest, TheSearchVariantSwapsTheScrollBarForProgressAndTimer) {
  Show('D');
  EXPECT_NE(list_->ScrollBar(), nullptr);
  EXPECT_EQ(list_->ProgressBar(), nullptr);
  list_->SetListKind('M');
  list_->ShowList(0, "ROHR", 99);
  EXPECT_EQ(list_->ScrollBar(), nullptr);
  ASSERT_NE(list_->ProgressBar(), nullptr);
  ASSERT_NE(list_->Timer1(), nullptr);
  EXPECT_EQ(list_->ProgressBar()->height(), 7);
  EXPECT_EQ(list_->Timer1()->interval(), 1000);
  EXPECT_EQ(list_->Timer1()->objectName(), "Timer1");
  EXPECT_TRUE(list_->SearchPending());
  EXPECT_EQ(deb_->IndexNumber(), 0);
  list_->SetListKind('D');
  list_->ShowList(0, {}, 0);
  EXPECT_NE(list_->ScrollBar(), nullptr);
  EXPECT_EQ(list_->ProgressBar(), nullptr);
  EXPECT_EQ(list_->Timer1(), nullptr);
  EXPECT_EQ(Accounts(), Range(10001, 10010));
}

}  // namespace
