// The program's wiring starts the catalogue search window's values of the run over when the main
// window is shown: first page, toggles off, the details panel's design width.
#include "ProgramWiring.h"
#include "StartFixture.h"
#include "search/core/PageSearchState.h"

namespace mainwin_test {
namespace {

using SearchStateTest = ProgramRootTest;

TEST_F(SearchStateTest, ShowingTheMainWindowStartsTheSearchValuesOver) {
  // The program's own values, changed once the wiring made them and before the window shows.
  TPageSearchState* program = nullptr;
  configure_ = [&program](THauptform& form) {
    program = ProgramPageSearchState(form);
    if (program) *program = {3, true, true, 420, true, true};
  };
  WriteDDFDir();
  ASSERT_TRUE(StartProgram(Options()));
  ASSERT_TRUE(MainForm()->isVisible());
  ASSERT_NE(program, nullptr);
  const TPageSearchState& state = *program;
  EXPECT_EQ(state.LetzteSuchSeite, 0);
  EXPECT_FALSE(state.SuchPosNrAn);
  EXPECT_FALSE(state.SuchDetails);
  EXPECT_EQ(state.SuchDetailBreite, -1);
  EXPECT_FALSE(state.SuchEAN);
  EXPECT_FALSE(state.SuchFragment);
}

}  // namespace
}  // namespace mainwin_test
