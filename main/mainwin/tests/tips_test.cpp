// The tip of the day: which tip the dialog opens on, what it stores, and its buttons.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "StartFixture.h"
#include "UserRegistry.h"

namespace mainwin_test {
namespace {

// The tip text shown after the box opened, and whether " &Nächster" could be used.
struct Shown {
  QString tip;
  bool nextEnabled = false;
};

// Each test prepares the tips file and the stored values first and then starts the program. Stored
// values are read back after start_.reset(), when the run has ended.
class TipsTest : public ProgramRootTest {
 protected:
  // Writes one tip per line, so a tip must not contain a line break itself. A failed ASSERT_TRUE
  // leaves only this helper; the calling test goes on.
  void WriteTips(const QStringList& tips) {
    QDir().mkpath(Root() + "SYSTEM/HELP");
    QFile file(Root() + "SYSTEM/HELP/Werkora.TXT");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(tips.join("\r\n").toUtf8() + "\r\n");
  }
  // A nullopt leaves the value unwritten, which is not the same as writing 0: the counter rules
  // open on the first tip without a value and on the second with 0.
  void StoreRegistry(std::optional<int> currentTip, std::optional<bool> showAtStart) {
    UserRegistry registry(QStringLiteral("1.0\\Tips"));
    if (currentTip) registry.WriteInteger("CurrentTip", *currentTip);
    if (showAtStart) registry.WriteBool("ShowAbStart", *showAtStart);
    ASSERT_TRUE(registry.Flush());
  }
  // Starts the program and shows the tips once from the menu; the box is closed by close.
  Shown ShowOnce(const std::function<void(TTipsBox&)>& close = {}) {
    Shown shown;
    configure_ = [&shown, close](THauptform& form) {
      form.ExecTipsBox = [&shown, close](TTipsBox& box) {
        box.show();
        // The tip and the button state are read before close runs, because a click on the next
        // button changes the text.
        shown.tip = box.TipText->text();
        shown.nextEnabled = box.NextButton->isEnabled();
        if (close) {
          close(box);
        } else {
          // The replaced ExecTipsBox does not wait for a user, so the box has to be closed from
          // here.
          box.CloseButton->click();
        }
        return box.result();
      };
    };
    EXPECT_TRUE(StartProgram(Options()));
    MainForm()->ShowTips();
    return shown;
  }
  // The default of -1 tells a value that was never written from a stored 0.
  int StoredCurrentTip() const {
    return UserRegistry(QStringLiteral("1.0\\Tips")).ReadInteger("CurrentTip", -1);
  }
};

TEST_F(TipsTest, CounterRules) {
  struct Case {
    const char* name;
    std::optional<int> stored;
    const char* opensOn;
    int storedAfter;
  };
  // The stored number is the tip shown last, counted from 1, and the dialog opens on the one after
  // it. With three tips, 1 opens tip 2, while 3 wraps round to tip 1. Numbers outside 1 to 3 are
  // taken as 1 and so open tip 2.
  const Case cases[] = {
      {"last tip shown: the first comes next", 3, "Tipp 1", 1},
      {"never shown: the first", std::nullopt, "Tipp 1", 1},
      {"zero counts as 1", 0, "Tipp 2", 2},
      {"beyond the tips counts as 1", 9, "Tipp 2", 2},
      {"in between", 1, "Tipp 2", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The settings of the previous pass have to go: the first case leaves a 1 behind, and the case
    // without a stored value would then open on tip 2 instead of tip 1.
    QFile::remove(settings_.path() + "/Torvanel/Werkora.conf");
    WriteTips({"Tipp 1", "Tipp 2", "Tipp 3"});
    StoreRegistry(c.stored, std::nullopt);
    const Shown shown = ShowOnce();
    EXPECT_EQ(shown.tip, QString::fromLatin1(c.opensOn));
    EXPECT_TRUE(shown.nextEnabled);
    start_.reset();
    EXPECT_EQ(StoredCurrentTip(), c.storedAfter);
  }
}

TEST_F(TipsTest, WithoutTipsFileTheBuiltInTipShowsAndNextIsDisabled) {
  const Shown shown = ShowOnce();
  EXPECT_EQ(shown.tip, QStringLiteral("Keine Tipps gefunden."));
  EXPECT_FALSE(shown.nextEnabled);
}

TEST_F(TipsTest, NextMovesOnAndWrapsAround) {
  WriteTips({"A", "B"});
  // With 2 of two tips stored, the box opens on A. The first click gives B, the second wraps to A,
  // and so 1 is stored at the end.
  StoreRegistry(2, std::nullopt);
  QStringList seen;
  ShowOnce([&seen](TTipsBox& box) {
    seen << box.TipText->text();
    box.NextButton->click();
    seen << box.TipText->text();
    box.NextButton->click();
    seen << box.TipText->text();
    box.CloseButton->click();
  });
  EXPECT_EQ(seen, (QStringList{"A", "B", "A"}));
  start_.reset();
  EXPECT_EQ(StoredCurrentTip(), 1);
}

TEST_F(TipsTest, UncheckingStopsTheDialogAfterTheNextLogins) {
  WriteTips({"A", "B"});
  // With two nullopts this writes neither value, so the start below runs on the defaults.
  StoreRegistry(std::nullopt, std::nullopt);
  // Without a stored value the dialog shows at start.
  ASSERT_TRUE(StartProgram(Options()));
  EXPECT_TRUE(MainForm()->Tips().ShowAtStart);
  ASSERT_TRUE(RunDeferredStart());
  EXPECT_EQ(tipsShown_, 1);
  // Replaced only now, after the tips at the login were counted, so that this handler serves just
  // the call from the menu.
  MainForm()->ExecTipsBox = [](TTipsBox& box) {
    box.show();
    box.ShowAtStartBox->setChecked(false);
    box.CloseButton->click();
    return box.result();
  };
  MainForm()->ShowTips();
  start_.reset();
  // The default is true, so a missing value would fail the test as well: the false must really
  // have been stored.
  EXPECT_FALSE(UserRegistry(QStringLiteral("1.0\\Tips")).ReadBool("ShowAbStart", true));

  tipsShown_ = 0;
  ASSERT_TRUE(StartProgram(Options()));
  ASSERT_TRUE(RunDeferredStart());
  EXPECT_EQ(tipsShown_, 0);
}

// Works on a TTipsDialog of its own and does not start the program.
TEST_F(TipsTest, OnlyTheFreeButtonsRaiseTheirEventsAfterTheDialogClosed) {
  TTipsDialog dialog;
  dialog.SetTips({"A"});
  int raised[3] = {};
  // Starts true and can only turn false, so a single event raised while its box is still visible
  // fails the check at the end, whichever case it came from.
  bool closedWhenRaised = true;
  TTipsBox* open = nullptr;
  for (int k = 0; k < 3; ++k)
    dialog.OnBtnClick[k] = [&, k](QObject*) {
      ++raised[k];
      closedWhenRaised = closedWhenRaised && open && !open->isVisible();
    };
  struct Case {
    const char* name;
    std::function<void(TTipsBox&)> close;
    // Counted from 1, whereas raised counts from 0: button 3 belongs to raised[2]. With 0 no index
    // matches, and all three counters must stay 0.
    int button;  // 0: none
    bool ok;
  };
  const Case cases[] = {
      {"Beenden", [](TTipsBox& b) { b.CloseButton->click(); }, 0, false},
      {"close box", [](TTipsBox& b) { b.close(); }, 0, false},
      {"first free button", [](TTipsBox& b) { b.FreeButtons[0]->click(); }, 1, true},
      {"third free button", [](TTipsBox& b) { b.FreeButtons[2]->click(); }, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The handlers stay connected for all cases, so the counts of the previous case are cleared
    // first.
    std::fill(std::begin(raised), std::end(raised), 0);
    dialog.ExecBox = [&](TTipsBox& box) {
      open = &box;
      box.show();
      c.close(box);
      return box.result();
    };
    EXPECT_EQ(dialog.Execute(), c.ok);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(raised[k], c.button == k + 1 ? 1 : 0);
  }
  EXPECT_TRUE(closedWhenRaised);
}

TEST_F(TipsTest, NewsButtonOfTheMainWindowOpensTheHelpFile) {
  QDir().mkpath(Root() + "SYSTEM/HELP");
  QFile help(Root() + "SYSTEM/HELP/Werkora.chm");
  ASSERT_TRUE(help.open(QIODevice::WriteOnly));
  help.close();
  QList<QUrl> opened;
  TProgramStartOptions options = Options();
  // Set before StartProgram because the options are moved into the start. It records the URL
  // instead of opening a viewer, so an empty help file is enough.
  options.Services.OpenUrl = [&opened](const QUrl& url) {
    opened << url;
    return true;
  };
  configure_ = [](THauptform& form) {
    form.ExecTipsBox = [](TTipsBox& box) {
      box.show();
      EXPECT_EQ(box.FreeButtons[0]->text(), QStringLiteral("Neui&gkeiten"));
      // isVisibleTo asks whether the button itself is hidden relative to the box, so the answer
      // does not depend on the box being on screen.
      EXPECT_FALSE(box.FreeButtons[1]->isVisibleTo(&box));
      box.FreeButtons[0]->click();
      return box.result();
    };
  };
  ASSERT_TRUE(StartProgram(std::move(options)));
  MainForm()->ShowTips();
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened.first(), QUrl::fromLocalFile(Root() + "SYSTEM/HELP/Werkora.chm"));
}

}  // namespace
}  // namespace mainwin_test
