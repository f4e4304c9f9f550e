// The program's wiring starts the catalogue search window's values of the run over when the main
// window is shown: first page, toggles off, the details panel's design width.
#include "ProgramWiring.h"
#include "StartFixture.h"
#include "search/core/PageSearchState.h"

namespace mainwin_test {
namespace {

using SearchStateTest = ProgramRootTest;

TEST_F(SearchStateTest, ShowingTheMainWindowStartsTheSearchValuesOver) {
  TPageSearchState& state = PageSearchState();
  state = {3, true, true, 420, true, true};
  WriteDDFDir();
  TProgramStartOptions options = Options();
  options.Services.ClearModuleWorkingState = ProgramOptions({}).Services.ClearModuleWorkingState;
  ASSERT_TRUE(StartProgram(std::move(options)));
  ASSERT_TRUE(MainForm()->isVisible());
  EXPECT_EQ(state.LetzteSuchSeite, 0);
  EXPECT_FALSE(state.SuchPosNrAn);
  EXPECT_FALSE(state.SuchDetails);
  EXPECT_EQ(state.SuchDetailBreite, -1);
  EXPECT_FALSE(state.SuchEAN);
  EXPECT_FALSE(state.SuchFragment);
}

}  // namespace
}  // namespace mainwin_test
