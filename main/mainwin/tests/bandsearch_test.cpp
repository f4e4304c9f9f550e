// The program's wiring opens the document search window for the editor bands' position copy: in
// its copy mode, owned by the band, freed afterwards, and not at all once the main window is gone.
#include <QTimer>
#include <algorithm>

#include "ProgramWiring.h"
#include "StartFixture.h"
#include "editor/forms/EditorBandSet.h"
#include "search/forms/SearchFkt.h"

namespace mainwin_test {
namespace {

using BandSearchTest = ProgramRootTest;

struct Seen {
  int windows = 0;
  bool copyMode = false;
  QString caption;
  QWidget* parent = nullptr;
};

// Runs the service, leaving each search window as soon as it is shown.
Seen ShowAndLeave(const std::function<void(QWidget*)>& show, QWidget* owner) {
  Seen seen;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&seen] {
    for (QWidget* widget : QApplication::allWidgets()) {
      auto* search = qobject_cast<TSearchFkt*>(widget);
      if (!search || !search->isVisible()) continue;
      ++seen.windows;
      seen.copyMode = search->Kopiermodus;
      seen.caption = search->windowTitle();
      seen.parent = search->parentWidget();
      search->reject();
    }
  });
  poll.start(20);
  show(owner);
  poll.stop();
  return seen;
}

bool AnySearchWindow() {
  const QWidgetList all = QApplication::allWidgets();
  return std::any_of(all.cbegin(), all.cend(),
                     [](QWidget* w) { return qobject_cast<TSearchFkt*>(w) != nullptr; });
}

TEST_F(BandSearchTest, TheCopySearchShowsTheWindowInItsCopyModeUntilTheMainWindowGoes) {
  WriteDDFDir();
  ASSERT_TRUE(StartProgram(Options()));
  const editor::TWKEditorBandSet* bands = EditorBandSet(*MainForm());
  ASSERT_NE(bands, nullptr);
  const auto show = bands->Bands.ShowProjectCopySearch;
  ASSERT_TRUE(show);
  auto* owner = new QWidget(MainForm());

  const Seen seen = ShowAndLeave(show, owner);
  EXPECT_EQ(seen.windows, 1);
  EXPECT_TRUE(seen.copyMode);
  EXPECT_EQ(seen.caption, "Projekt/Positionskopie");
  EXPECT_EQ(seen.parent, owner);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(AnySearchWindow()) << "freed after the showing";

  start_.reset();
  EXPECT_EQ(ShowAndLeave(show, nullptr).windows, 0);
}

}  // namespace
}  // namespace mainwin_test
