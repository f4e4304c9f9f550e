// The customer search offscreen on real engine files: leaving without a choice, the four key
// searches with the take-over, the information box and its red lines, a row whose record went
// away, the note file of F2 and the pick from the fragment search of the addresses.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "BTR_ListBox.h"
#include "Controll.h"
#include "DataDirFixture.h"
#include "EventWait.h"
#include "VAccess.h"
#include "search/core/FragmentHitModel.h"
#include "search/core/FragmentIndexFiles.h"
#include "search/forms/DebSearch.h"
#include "search/forms/PageSearcher.h"

namespace {

using Fields = std::vector<std::pair<const char*, const char*>>;

const QString kNotFound =
    QStringLiteral("Datensatz nicht gefunden! Fragmentdatei bitte aktualisieren.");

// Runs act on the first modal window of type W that comes up, while its caller waits in exec.
template <typename W>
void WhenModal(std::function<void(W&)> act) {
  auto* timer = new QTimer(qApp);
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    auto* window = qobject_cast<W*>(QApplication::activeModalWidget());
    if (!window || !window->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    act(*window);
  });
  timer->start();
}

class DebSearchTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    TControllEnvironment environment = controll_.Environment();
    environment.UserSettingsDir = Root();
    controll_.SetEnvironment(environment);
    customers_ = View("DEB_Table");
    ASSERT_TRUE(controll_.OpenTable(3, *customers_)) << AllMessages().toStdString();
  }
  void TearDown() override {
    search_.reset();
    customers_.reset();
    DataFilesTest::TearDown();
  }

  uint32_t Add(const Fields& fields) {
    auto view = View("DEB_Table");
    EXPECT_TRUE(controll_.OpenTable(3, *view));
    view->Clear();
    view->SetFieldValue("KZ", std::string("D"));
    for (const auto& [field, value] : fields) view->SetFieldValue(field, std::string(value));
    EXPECT_EQ(view->Insert(), 0);
    return view->Position();
  }

  void Delete(uint32_t position) {
    auto view = View("DEB_Table");
    ASSERT_TRUE(controll_.OpenTable(3, *view));
    view->SetPosition(position);
    ASSERT_EQ(view->GetDirect(), 0);
    ASSERT_EQ(view->Delete(), 0);
  }

  TDebSearch& Show() {
    search_ = std::make_unique<TDebSearch>(controll_);
    search_->SetAccess(*customers_);
    search_->show();
    search_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(search_.get()));
    return *search_;
  }

  QString Shown() const { return QString::fromStdString(customers_->FieldText("Konto")); }

  // The lines of the information box with whether each is red.
  std::vector<std::pair<QString, bool>> InfoLines() const {
    std::vector<std::pair<QString, bool>> lines;
    for (QTextBlock b = search_->Memo1()->document()->begin(); b.isValid(); b = b.next()) {
      const bool red = b.begin() != b.end() &&
                       b.begin().fragment().charFormat().foreground().color() == QColor(Qt::red);
      lines.emplace_back(b.text(), red);
    }
    return lines;
  }

  std::unique_ptr<TVAccess> customers_;
  std::unique_ptr<TDebSearch> search_;
};

const Fields kMueller = {{"Konto", "10001"},         {"Key", "MUELLER"},
                         {"Anrede", "Herrn"},        {"Bezeichn", "Max Müller"},
                         {"Strasse", "Hauptstr. 1"}, {"Ort", "12345 Stadt"},
                         {"Telefon", "0123"}};
const Fields kZwei = {
    {"Konto", "10002"}, {"Key", "ZWEI"}, {"Strasse", "Weg 2"}, {"Ort", "30000 Dorf"}};

TEST_F(DebSearchTest, LeavingWithoutAChoiceKeepsAbgebrochen) {
  Add(kMueller);
  const struct {
    const char* way;
    std::function<void(TDebSearch&)> leave;
  } ways[] = {
      {"Escape in the account field",
       [](TDebSearch& s) { QTest::keyClick(s.SearchField(1), Qt::Key_Escape); }},
      {"closing the window", [](TDebSearch& s) { s.close(); }},
  };
  for (const auto& w : ways) {
    SCOPED_TRACE(w.way);
    TDebSearch& s = Show();
    w.leave(s);
    EXPECT_FALSE(s.isVisible());
    EXPECT_TRUE(s.Abgebrochen);
  }
  // Escape in the list goes back to the account field.
  TDebSearch& s = Show();
  s.DEBListe()->SetFocus();
  QTest::keyClick(s.DEBListe()->ListBox(), Qt::Key_Escape);
  EXPECT_TRUE(s.isVisible());
  EXPECT_TRUE(s.SearchField(1)->hasFocus());
}

TEST_F(DebSearchTest, EachFieldSearchesItsKeyAndReturnTwiceTakesTheRowOver) {
  const uint32_t first = Add(kMueller);
  const uint32_t second = Add(kZwei);
  const struct {
    int field;
    const char* text;
    uint32_t position;
  } cases[] = {{1, "10002", second},
               {2, "ZW", second},
               {3, "Weg", second},
               {4, "3", second},
               {2, "M", first}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TDebSearch& s = Show();
    QLineEdit* field = s.SearchField(c.field);
    field->setFocus();
    QTest::keyClicks(field, QString::fromUtf8(c.text));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(s.DEBListe()->ListBox()->hasFocus());
    QTest::keyClick(s.DEBListe()->ListBox(), Qt::Key_Return);
    EXPECT_FALSE(s.isVisible());
    EXPECT_FALSE(s.Abgebrochen);
    EXPECT_EQ(customers_->Position(), c.position);
  }
}

TEST_F(DebSearchTest, EnteringAFieldEmptiesItAndShowsTheCustomerInHand) {
  Add(kMueller);
  Add(kZwei);
  TDebSearch& s = Show();
  s.SearchField(2)->setFocus();
  QTest::keyClicks(s.SearchField(2), QStringLiteral("ZW"));
  s.DEBListe()->SetFocus();
  QTest::keyClick(s.DEBListe()->ListBox(), Qt::Key_Home);
  s.SearchField(3)->setFocus();
  QTest::keyClicks(s.SearchField(3), QStringLiteral("Weg"));
  s.SearchField(2)->setFocus();
  EXPECT_TRUE(s.SearchField(2)->text().isEmpty());
  EXPECT_EQ(s.SearchField(3)->text(), QStringLiteral("Weg"));
  EXPECT_EQ(s.DEBListe()->Rows().size(), 2u);
  ASSERT_FALSE(InfoLines().empty());
  EXPECT_EQ(InfoLines()[0].first, Shown());
}

TEST_F(DebSearchTest, TheInformationBoxSkipsEmptyLinesAndShowsNotesAndRemarksInRed) {
  Fields flagged = kMueller;
  flagged.insert(flagged.end(), {{"Branche", "Elektro"},
                                 {"Ansprech", "Frau Roth"},
                                 {"I_Hinweis", "True"},
                                 {"Interner_Hinweis", "nur Vorkasse"},
                                 {"Bemerkung1", "zweite Bemerkung"}});
  Fields plain = kZwei;
  plain.insert(plain.end(), {{"Interner_Hinweis", "nicht gezeigt"}, {"Bemerkung", "Bemerkung"}});
  const struct {
    Fields record;
    std::vector<std::pair<QString, bool>> lines;
  } cases[] = {
      {flagged,
       {{"10001", false},
        {"MUELLER", false},
        {"Herrn", false},
        {"Max Müller", false},
        {"Elektro", false},
        {"Hauptstr. 1", false},
        {"12345 Stadt", false},
        {"0123", false},
        {"Frau Roth", false},
        {"nur Vorkasse", true},
        {"zweite Bemerkung", true}}},
      {plain,
       {{"10002", false},
        {"ZWEI", false},
        {"", false},
        {"", false},
        {"Weg 2", false},
        {"30000 Dorf", false},
        {"", false},
        {"Bemerkung", true}}},
  };
  for (const auto& c : cases) {
    const uint32_t position = Add(c.record);
    TDebSearch& s = Show();
    customers_->SetPosition(position);
    ASSERT_EQ(customers_->GetDirect(), 0);
    s.ShowCustomerInfo();
    EXPECT_EQ(InfoLines(), c.lines);
  }
}

TEST_F(DebSearchTest, ARowPositionsTheViewAndOneWhoseRecordWentAwayIsNotTaken) {
  Add(kMueller);
  const uint32_t second = Add(kZwei);
  TDebSearch& s = Show();
  s.DEBListe()->SetFocus();
  QTest::keyClick(s.DEBListe()->ListBox(), Qt::Key_Down);
  EXPECT_EQ(customers_->Position(), second);
  EXPECT_EQ(InfoLines()[0].first, QStringLiteral("10002"));

  Delete(second);
  s.UebernehmenButton()->click();
  EXPECT_TRUE(s.isVisible());
  EXPECT_TRUE(s.Abgebrochen);
  EXPECT_EQ(Texts(MessageKind::Warning), QStringList{kNotFound});
}

TEST_F(DebSearchTest, F2OpensTheNoteFileOfTheAccountInTheNotesFolder) {
  const struct {
    const char* account;
    QString file;  // empty: no note window
  } cases[] = {{"10001", QStringLiteral("10001.TXD")}, {"10/01", QString()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.account);
    Add({{"Konto", c.account}});
    TDebSearch& s = Show();
    QStringList opened;
    s.ShowNote = [&](const QString& folder, const QString& file, const QString& filter) {
      opened << folder << file << filter;
      QDir::setCurrent(QDir::tempPath());
    };
    s.SearchField(1)->setFocus();
    QTest::keyClicks(s.SearchField(1), QString::fromUtf8(c.account));
    s.DEBListe()->SetFocus();
    QTest::keyClick(s.DEBListe()->ListBox(), Qt::Key_F2);
    if (c.file.isEmpty()) {
      EXPECT_TRUE(opened.isEmpty());
      continue;
    }
    QString folder = controll_.GetFirmPath(5);
    if (!folder.endsWith(u'/')) folder += u'/';
    EXPECT_EQ(opened, (QStringList{folder, c.file, QStringLiteral("|Kundeninfo(*.TXD)|*.TXD")}));
    EXPECT_EQ(QDir::current(), QDir(Root()));
    EXPECT_TRUE(s.isVisible());
  }
}

TEST_F(DebSearchTest, AFragmentHitClosesTheSearchWithItsCustomer) {
  const uint32_t first = Add(kMueller);
  const uint32_t second = Add(kZwei);
  TFragmentIndex index;
  index.Lines = {"D 10001 MUELLER Max M\xfcller", "D 10002 ZWEI Weg 2"};
  index.Positions = {int32_t(first), int32_t(second)};
  QString error;
  ASSERT_TRUE(WriteFragmentIndex(FragmentIndexNames('A', FragmentIndexFolder(Root()), FirmNo),
                                 index, error))
      << error.toStdString();

  TDebSearch& s = Show();
  bool searched = false;
  WhenModal<TPageSearcher>([&](TPageSearcher& w) {
    w.FragSuch()->setText(QStringLiteral("weg"));
    QTest::keyClick(w.FragSuch(), Qt::Key_Return);
    searched = ServeEventsUntil([&] { return w.Hits()->Count() == 1; }, 10000, 5);
    w.HitList()->setCurrentIndex(w.Hits()->index(0, 0));
    QTest::keyClick(w.HitList(), Qt::Key_Return);
    if (w.isVisible()) w.reject();
  });
  s.SBFragment()->click();
  EXPECT_TRUE(searched);
  EXPECT_FALSE(s.isVisible()) << AllMessages().toStdString();
  EXPECT_FALSE(s.Abgebrochen);
  EXPECT_EQ(customers_->Position(), second);

  // Leaving the fragment search without a hit keeps the customer search open.
  TDebSearch& again = Show();
  WhenModal<TPageSearcher>([](TPageSearcher& w) { w.Beenden(); });
  again.SBFragment()->click();
  EXPECT_TRUE(again.isVisible());
  EXPECT_TRUE(again.Abgebrochen);
}

}  // namespace
