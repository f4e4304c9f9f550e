// The main window's frame: start options, diagnostics, the keyboard on the toolbar, the toolbar's
// docking, the background picture, the size limit and the temporary project file.
#include <QFileInfo>
#include <QKeyEvent>
#include <QMdiArea>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "MailController.h"
#include "StartFixture.h"
#include "StationPresence.h"
#include "WKCalendar.h"

#include <QCalendarWidget>
#include <QPushButton>

namespace mainwin_test {
namespace {

using namespace menu_rights;

// Most tests here need the visible window and stop after StartProgram; those concerning the
// keyboard and the client's picture go on through the login. StartWith passes the command line
// arguments the program would get.
class FrameTest : public ProgramRootTest {
 protected:
  void SetUp() override {
    ProgramRootTest::SetUp();
    WriteDDFDir();
  }
  bool StartWith(const QStringList& arguments) {
    TProgramStartOptions options = Options();
    options.Arguments = arguments;
    return StartProgram(std::move(options));
  }
};

// Names are compared without regard to case, and the value is what follows the first equals sign,
// so "hgbild=a=b" gives "a=b". An option without a value returns itself as it was typed, and an
// unknown one an empty string.
TEST_F(FrameTest, StartOptionsByNameOrNameAndValue) {
  ASSERT_TRUE(StartWith({"M=Filiale", "m", "f=2 Zweig", "forcephw", "hgbild=a=b"}));
  const THauptform& form = *MainForm();
  EXPECT_EQ(form.GetStartOption("m"), QStringLiteral("Filiale"));  // the first match
  EXPECT_EQ(form.GetStartOption("F"), QStringLiteral("2 Zweig"));
  EXPECT_EQ(form.GetStartOption("FORCEPHW"), QStringLiteral("forcephw"));
  EXPECT_EQ(form.GetStartOption("hgbild"), QStringLiteral("a=b"));
  EXPECT_EQ(form.GetStartOption("x"), QString());
  start_.reset();
  // Without an earlier "M=Filiale" the bare entry is the first match and returns its own name.
  ASSERT_TRUE(StartWith({"m"}));
  EXPECT_EQ(MainForm()->GetStartOption("m"), QStringLiteral("m"));
}

// LWTEST in second place is ignored. In first place it brings a warning for each step, with the
// root put between > and < so that stray blanks at its ends would show.
TEST_F(FrameTest, DiagnosticsOnlyWithLwtestAsTheFirstArgument) {
  ASSERT_TRUE(StartWith({"x", "LWTEST"}));
  EXPECT_TRUE(Texts(MessageKind::Warning).isEmpty());
  start_.reset();
  messages_->Clear();
  ASSERT_TRUE(StartWith({"LWTEST"}));
  const QStringList warnings = Texts(MessageKind::Warning);
  EXPECT_TRUE(warnings.contains("nach LeseRoot!\n>" + Root() + "<"));
  EXPECT_TRUE(
      warnings.contains("Datenpfad der .INI - Datei: " + UserSettingsDir() + "_Werkora.ini"));
  // The data-directory file's own diagnostic comes with it.
  bool ddf = false;
  // Compares the beginning alone, because the rest of this message depends on the test's
  // directories.
  for (const QString& w : warnings) ddf = ddf || w.startsWith("nach LeseDDFFile!");
  EXPECT_TRUE(ddf) << warnings.join("\n---\n").toStdString();
}

// The highlight wraps round: up from button 1 goes to btnBeenden, and down from there returns to
// 1. Enter carries out the highlighted button, here the one that closes the window.
TEST_F(FrameTest, UpOnTheFirstButtonHighlightsBeendenAndEnterClosesTheWindow) {
  ASSERT_TRUE(StartProgram(Options()));
  ASSERT_TRUE(RunDeferredStart());
  THauptform& form = *MainForm();
  EXPECT_EQ(form.HighlightedButton(), 1);
  // The highlighted button is the one with autoRaise off, which keeps its frame drawn; leaving it
  // has to switch autoRaise on again.
  EXPECT_FALSE(form.ToolbarButton(1)->autoRaise());
  QTest::keyClick(&form, Qt::Key_Up);
  EXPECT_EQ(form.HighlightedButton(), btnBeenden);
  EXPECT_FALSE(form.ToolbarButton(btnBeenden)->autoRaise());
  EXPECT_TRUE(form.ToolbarButton(1)->autoRaise());
  QTest::keyClick(&form, Qt::Key_Down);
  EXPECT_EQ(form.HighlightedButton(), 1);
  QTest::keyClick(&form, Qt::Key_Up);
  QTest::keyClick(&form, Qt::Key_Return);
  EXPECT_FALSE(form.isVisible());
  EXPECT_GE(ends_, 1);
}

// Moves the toolbar from the right edge to the top and back. At the top the mail panel disappears
// and the buttons get individual widths; back at the right both are restored, with 90 for the
// button.
TEST_F(FrameTest, UndockedToolbarHidesTheMailPanelAndNarrowsTheButtons) {
  ASSERT_TRUE(StartProgram(Options()));
  THauptform& form = *MainForm();
  QWidget* mailPanel = form.Mail().Panel();
  // isVisibleTo asks about the panel's own state relative to the form, whether or not the form
  // itself is on the screen.
  EXPECT_TRUE(mailPanel->isVisibleTo(&form));
  EXPECT_EQ(form.ToolbarButton(btnErfassen)->width(), 90);
  form.addToolBar(Qt::TopToolBarArea, form.Toolbar());
  QApplication::processEvents();
  EXPECT_FALSE(mailPanel->isVisibleTo(&form));
  const int widths[] = {85, 90, 80, 80, 80, 80, 80, 80, 75, 80};
  // Buttons are numbered from 1 and the array from 0, so button 1 is compared with widths[0],
  // which is 85.
  for (int b = 1; b <= kToolbarButtons; ++b)
    EXPECT_EQ(form.ToolbarButton(b)->width(), widths[b - 1]) << b;
  form.addToolBar(Qt::RightToolBarArea, form.Toolbar());
  QApplication::processEvents();
  EXPECT_TRUE(mailPanel->isVisibleTo(&form));
  EXPECT_EQ(form.ToolbarButton(btnDokumente)->width(), 90);
}

TEST_F(FrameTest, WindowCannotBeMadeSmallerThanItsLimit) {
  ASSERT_TRUE(StartProgram(Options()));
  MainForm()->resize(300, 200);
  // Both dimensions are below the limit and are raised separately, 300 to 700 and 200 to 550.
  EXPECT_EQ(MainForm()->size(), QSize(700, 550));
}

// The three pictures differ in size, so the size tells which one is in use: 1024 by 768 built in,
// 40 by 30 the client's, 20 by 10 from the option.
TEST_F(FrameTest, BackgroundFromTheOptionOrTheClientPicture) {
  QDir().mkpath(Root() + "SYSTEM");
  QPixmap client(40, 30);
  client.fill(Qt::red);
  ASSERT_TRUE(client.save(Root() + "SYSTEM/standard.bmp", "BMP"));
  QPixmap option(20, 10);
  option.fill(Qt::green);
  ASSERT_TRUE(option.save(Root() + "option.png"));

  // A missing file: the built-in picture, and the client's after the login.
  ASSERT_TRUE(StartWith({"hgbild=" + Root() + "fehlt.png"}));
  EXPECT_EQ(MainForm()->Background().size(), QSize(1024, 768));
  ASSERT_TRUE(RunDeferredStart());
  EXPECT_EQ(MainForm()->Background().size(), QSize(40, 30));
  start_.reset();

  // A picture of the option stays for the run.
  ASSERT_TRUE(StartWith({"hgbild=" + Root() + "option.png"}));
  // The client's picture still exists at this login and would replace the background if the option
  // did not take precedence.
  ASSERT_TRUE(RunDeferredStart());
  EXPECT_EQ(MainForm()->Background().size(), QSize(20, 10));
}

// Tmp.FKT is removed at the start when the program is alone on the data directory. While another
// station works there it has to stay, as that station may be using it.
TEST_F(FrameTest, TemporaryProjectFileGoesOnlyWhenNoOtherStationWorks) {
  struct Case {
    const char* name;
    bool otherStation;
    bool kept;
  };
  for (const Case& c : {Case{"alone", false, false}, Case{"another station", true, true}}) {
    SCOPED_TRACE(c.name);
    QFile(Root() + "Tmp.FKT").open(QIODevice::WriteOnly);
    // The directory has to exist before a presence can be held in it.
    QDir().mkpath(DataPath());
    std::optional<TStationPresence> other;
    // A second holder within the test process plays the other station. It lives until the end of
    // the pass, beyond the start it is meant to influence.
    if (c.otherStation) other.emplace(DataPath());
    ASSERT_TRUE(StartProgram(Options()));
    EXPECT_EQ(QFileInfo::exists(Root() + "Tmp.FKT"), c.kept);
    start_.reset();
  }
}

// The count includes the asking holder, so one alone gets 1 and two get 2 from either side.
// Leaving the block releases the second. In a directory that does not exist nothing is held, and
// the count is -1 rather than 0.
TEST(StationPresence, CountsTheHoldersOfOneDataDirectory) {
  QTemporaryDir dir;
  const QString path = dir.path() + u'/';
  TStationPresence first(path);
  ASSERT_TRUE(first.Held());
  EXPECT_EQ(first.Count(), 1);
  {
    TStationPresence second(path);
    EXPECT_EQ(first.Count(), 2);
    EXPECT_EQ(second.Count(), 2);
  }
  EXPECT_EQ(first.Count(), 1);
  TStationPresence nowhere(path + "fehlt/");
  EXPECT_FALSE(nowhere.Held());
  EXPECT_EQ(nowhere.Count(), -1);
}

}  // namespace
}  // namespace mainwin_test

namespace mainwin_test {
namespace {

// Taking over writes the selected date with two or four digits for the year. Cancelling by button
// or by Esc empties the text instead of leaving the earlier one.
TEST(WKCalendar, TakingADateOverAndCancelling) {
  struct Case {
    const char* name;
    bool fourDigits;
    std::function<void(TWKCalendar&)> act;
    QString text;
    int result;
  };
  const Case cases[] = {
      {"take over", false, [](TWKCalendar& c) { c.TakeOverButton->click(); }, "24.12.26",
       QDialog::Accepted},
      {"four digits", true, [](TWKCalendar& c) { c.TakeOverButton->click(); }, "24.12.2026",
       QDialog::Accepted},
      {"Beenden", false, [](TWKCalendar& c) { c.EndButton->click(); }, "", QDialog::Rejected},
      {"Esc", false, [](TWKCalendar& c) { QTest::keyClick(&c, Qt::Key_Escape); }, "",
       QDialog::Rejected},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TWKCalendar calendar;
    EXPECT_EQ(calendar.Mode, 0);
    // An old text is set beforehand so that the empty result of a cancelled dialog is shown to be
    // written and not just left over.
    calendar.Text = "alt";
    calendar.FourDigitYear = c.fourDigits;
    calendar.Calendar->setSelectedDate(QDate(2026, 12, 24));
    // Shown without exec, so the test can act on the dialog directly; result() is still set by
    // accepting or rejecting.
    calendar.show();
    c.act(calendar);
    EXPECT_EQ(calendar.Text, c.text);
    EXPECT_EQ(calendar.result(), c.result);
    EXPECT_FALSE(calendar.isVisible());
  }
}

}  // namespace
}  // namespace mainwin_test
