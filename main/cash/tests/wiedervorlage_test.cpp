// The resubmission list on a project file: the days "älter als" lists (a project due yesterday
// with 1 only), dates that are empty, only the mask or no date never listed, a typed start number
// and a typed day, F4 on the site-meeting notes (refused for a number with "/"), the double-click
// on the project explorer, and the module's registration.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <map>
#include <memory>
#include <vector>

#include "BTR_ListBox.h"
#include "DataDirFixture.h"
#include "TableIds.h"
#include "VAccess.h"
#include "WKDateEdit.h"
#include "WKSpinEdit.h"
#include "cash/forms/Wiedervorlage.h"
#include "cash/forms/WiedervorlageModule.h"
#include "foundation/modules/ModuleIds.h"
#include "foundation/modules/ModuleRegistry.h"

namespace {

QString Due(int daysBack, const char* format = "dd.MM.yy") {
  return QDate::currentDate().addDays(-daysBack).toString(QString::fromLatin1(format));
}

// Counts the key presses that reach the watched widget.
struct KeyWatch : QObject {
  int presses = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) ++presses;
    return false;
  }
};

class WiedervorlageTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    if (HasFatalFailure()) return;
    SetFirmPath(5, QStringLiteral("DOKU\\"));
    projects_ = View("FKT_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableProject, *projects_)) << AllMessages().toStdString();
    const struct {
      const char* key;
      QString due;
    } projects[] = {
        {"A/1", Due(0)},           {"P01", Due(1)},
        {"P02", Due(0, "d.M.yy")}, {"P03", Due(2)},
        {"P04", QString()},        {"P05", QStringLiteral(".  .")},
        {"P06", Due(1)},           {"P07", QStringLiteral("31.02.24")},
    };
    for (const auto& p : projects) {
      projects_->Clear();
      projects_->SetFieldValue("KEY", std::string(p.key));
      projects_->SetFieldValue("KENNZ", std::string("A"));
      projects_->SetFieldValue("BEZEICHN", std::string("Bau ") + p.key);
      projects_->SetFieldValue("FAELLIG", p.due.toStdString());
      ASSERT_EQ(projects_->Insert(), 0) << p.key;
      positions_[p.key] = projects_->Position();
    }
  }
  void TearDown() override {
    window_.reset();
    QApplication::processEvents();
    projects_.reset();
    DataFilesTest::TearDown();
  }

  TWiedervorlage& Show() {
    TWiedervorlageServices services;
    services.Controll = &controll_;
    services.ShowNote = [this](const QString& folder, const QString& file, const QString& filter) {
      notes_ << folder << file << filter;
      QDir::setCurrent(QDir::tempPath());
    };
    services.ShowProject = [this](QWidget*, uint32_t position) { shown_.push_back(position); };
    window_ = std::make_unique<TWiedervorlage>(std::move(services));
    window_->show();
    window_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    return *window_;
  }
  static QStringList Listed(const TWiedervorlage& window) {
    QStringList keys;
    for (const TListRow& row : window.WVListe()->Rows())
      keys << row.Text.section(u'\t', 0, 0).trimmed();
    return keys;
  }
  void Choose(TWiedervorlage& window, int line) {
    window.WVListe()->SetFocus();
    QTest::keyClick(window.WVListe()->ListBox(), Qt::Key_Home);
    for (int i = 0; i < line; ++i) QTest::keyClick(window.WVListe()->ListBox(), Qt::Key_Down);
    ASSERT_EQ(window.WVListe()->CurrentLine(), line);
  }

  std::unique_ptr<TVAccess> projects_;
  std::map<std::string, uint32_t> positions_;
  std::unique_ptr<TWiedervorlage> window_;
  QStringList notes_;
  std::vector<uint32_t> shown_;
};

TEST_F(WiedervorlageTest, OlderThanListsTheProjectsDueThatManyDaysBack) {
  TWiedervorlage& window = Show();
  // Shown, the window lists today's projects.
  EXPECT_EQ(window.WVDate()->GetDateText(), Due(0, "dd.MM.yyyy"));
  EXPECT_EQ(Listed(window), (QStringList{"A/1", "P02"}));
  const struct {
    int days;
    QStringList listed;
  } cases[] = {
      {1, {"P01", "P06"}},
      {2, {"P03"}},
      {0, {"A/1", "P02"}},
      {3, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.days);
    window.WVSpin()->SetValue(c.days);
    EXPECT_EQ(window.Day(), QDate::currentDate().addDays(-c.days));
    EXPECT_EQ(window.WVDate()->GetDateText(), Due(c.days, "dd.MM.yyyy"));
    EXPECT_EQ(Listed(window), c.listed);
  }
}

TEST_F(WiedervorlageTest, AStartNumberOrATypedDayListsFromThere) {
  TWiedervorlage& window = Show();
  window.WVSpin()->SetValue(1);
  const struct {
    const char* number;
    QStringList listed;
  } cases[] = {
      {"P02", {"P06"}}, {" P01 ", {"P01", "P06"}}, {"P", {"P01", "P06"}},
      {"Q", {}},        {"", {"P01", "P06"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    window.PNr()->clear();
    QTest::keyClicks(window.PNr(), QString::fromLatin1(c.number));
    EXPECT_EQ(Listed(window), c.listed);
  }
  // Enter in the number goes on to the list, and not on to the window's owner (the main window
  // takes Enter for its highlighted toolbar button).
  KeyWatch watch;
  window.installEventFilter(&watch);
  QTest::keyClick(window.PNr(), Qt::Key_Return);
  EXPECT_TRUE(window.WVListe()->ListBox()->hasFocus());
  EXPECT_EQ(watch.presses, 0);

  // A day given in the date field is listed, from the start number still in place.
  QTest::keyClicks(window.PNr(), QStringLiteral("P02"));
  window.WVDate()->SetDateText(Due(2));
  EXPECT_EQ(window.Day(), QDate::currentDate().addDays(-2));
  EXPECT_EQ(Listed(window), (QStringList{"P03"}));
}

TEST_F(WiedervorlageTest, F4OpensTheSiteNotesAndADoubleClickTheProject) {
  TWiedervorlage& window = Show();
  ASSERT_EQ(Listed(window), (QStringList{"A/1", "P02"}));
  // "A/1" would name a file outside the document folder.
  Choose(window, 0);
  QTest::keyClick(window.WVListe()->ListBox(), Qt::Key_F4);
  EXPECT_TRUE(notes_.isEmpty());

  Choose(window, 1);
  QTest::keyClick(window.WVListe()->ListBox(), Qt::Key_F4);
  QString folder = controll_.GetFirmPath(5);
  if (!folder.endsWith(u'/')) folder += u'/';
  EXPECT_TRUE(folder.endsWith(QStringLiteral("DOKU/"))) << folder.toStdString();
  EXPECT_EQ(notes_, (QStringList{folder, "P02.TXI", "|Baubesprechung(*.TXI)|*.TXI"}));
  EXPECT_EQ(QDir::current(), QDir(Root()));

  QTest::keyClick(window.WVListe()->ListBox(), Qt::Key_Return);
  EXPECT_EQ(shown_, std::vector<uint32_t>{positions_["P02"]});
  const QRect row =
      window.WVListe()->ListBox()->visualRect(window.WVListe()->ListBox()->model()->index(0, 0));
  // A double click: its first click makes the row current.
  QWidget* viewport = window.WVListe()->ListBox()->viewport();
  QTest::mouseClick(viewport, Qt::LeftButton, {}, row.center());
  QTest::mouseDClick(viewport, Qt::LeftButton, {}, row.center());
  EXPECT_EQ(shown_, (std::vector<uint32_t>{positions_["P02"], positions_["A/1"]}));
}

TEST_F(WiedervorlageTest, TheModuleOpensTheWindowOnTheServicesOfTheMoment) {
  TModuleRegistry registry;
  int made = 0;
  RegisterWiedervorlageModule(registry, [&] {
    ++made;
    TWiedervorlageServices services;
    services.Controll = &controll_;
    return services;
  });
  const TModuleWindowFactory* factory = registry.Find(module_ids::Wiedervorlage);
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(factory->PlacementSection, "Wiedervorlage");
  std::unique_ptr<QWidget> window(factory->Create());
  ASSERT_NE(dynamic_cast<TWiedervorlage*>(window.get()), nullptr);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(window->windowTitle(), "Wiedervorlage");
  EXPECT_EQ(window->minimumSize(), QSize(445, 381));
}

}  // namespace
