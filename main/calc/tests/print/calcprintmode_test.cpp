/*
 * Checks how the file name of a print layout decides the print mode, the option controls that are
 * shown and two presets for check boxes. A table pairs file names with the expected choice, and a
 * helper turns the shown controls into one line of names, so that a single comparison covers both
 * the set and its order. The order of the tests on the name matters, since a name may hold several
 * of the words.
 */
#include "calc/print/CalcPrintMode.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace calc {
namespace {

using O = CalcPrintOption;

// The names of the shown controls, in the order of the enumeration.
QStringList ShownNames(const CalcPrintLayoutChoice& choice) {
  // Indexed by the value of CalcPrintOption, so the names must keep the order of the enumeration.
  // A name too many does not compile; one too few leaves a null pointer at the end.
  static const char* const kNames[kCalcPrintOptionCount] = {
      "CBLT1",   "CBZeit",      "CBPosZeit",   "CBStk",    "CBSTKPreis",       "cbxOhneNullmengen",
      "CB2St",   "CBMat_AltEv", "CBnullMenge", "CBKupfer", "LosTitelSummeBox", "TimeFakt",
      "MinPreis"};
  QStringList names;
  for (int i = 0; i < kCalcPrintOptionCount; ++i)
    if (choice.Shows(O(i))) names << QString::fromLatin1(kNames[i]);
  return names;
}

TEST(CalcPrintModeTest, FileNameChoosesModeAndOptions) {
  struct Case {
    const char* file;
    CalcPrintMode mode;
    const char* shown;  // space-separated, in enumeration order
    // Expected true for the material and outside-service lists and for names with STK. "Zeitliste"
    // leaves it false, while "ZeitSTK" sets it without changing the mode.
    bool checkPosZeit;
    // Set for the quantity lists, whose price control is hidden: an option the user cannot see
    // must not stay checked.
    bool uncheckStkPreis;
  };
  const Case cases[] = {
      // A parts-list print without a list word stays a general list.
      {"PositionenSTK.FR9", CalcPrintMode::kGeneral, "CBStk CBSTKPreis CB2St", true, false},
      {"Zeitliste.FR9", CalcPrintMode::kTime,
       "CBLT1 CBZeit CBPosZeit CBStk CBSTKPreis cbxOhneNullmengen CB2St LosTitelSummeBox "
       "TimeFakt MinPreis",
       false, false},
      {"Materialliste.FR9", CalcPrintMode::kMaterial,
       "CBLT1 CBStk CBSTKPreis CB2St CBMat_AltEv CBnullMenge CBKupfer LosTitelSummeBox", true,
       false},
      {"FRM-Leistungen.FR9", CalcPrintMode::kExternalService,
       "CBLT1 CBStk CBSTKPreis CB2St CBMat_AltEv CBnullMenge CBKupfer", true, false},
      {"Gesamtkalkulation.FR9", CalcPrintMode::kSummary, "", false, false},
      // Quantity lists print no prices and no copper.
      {"Materialmengen.FR9", CalcPrintMode::kMaterial,
       "CBLT1 CBStk CB2St CBMat_AltEv CBnullMenge LosTitelSummeBox", true, true},
      {"FRM_Mengen.FR9", CalcPrintMode::kExternalService,
       "CBLT1 CBStk CB2St CBMat_AltEv CBnullMenge", true, true},
      // The time list is tested first.
      {"MaterialZeit.FR9", CalcPrintMode::kTime,
       "CBLT1 CBZeit CBPosZeit CBStk CBSTKPreis cbxOhneNullmengen CB2St LosTitelSummeBox "
       "TimeFakt MinPreis",
       false, false},
      {"ZeitSTK.FR9", CalcPrintMode::kTime,
       "CBLT1 CBZeit CBPosZeit CBStk CBSTKPreis cbxOhneNullmengen CB2St LosTitelSummeBox "
       "TimeFakt MinPreis",
       true, false},
      {"Positionsliste.FR9", CalcPrintMode::kGeneral, "", false, false},
      {"", CalcPrintMode::kGeneral, "", false, false},
      // The folder does not count, in either spelling of the separator.
      {"/home/mathias/ZEIT/Positionsliste.FR9", CalcPrintMode::kGeneral, "", false, false},
      {"C:\\GES\\FORM\\Positionsliste.FR9", CalcPrintMode::kGeneral, "", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const CalcPrintLayoutChoice choice = CalcPrintLayoutOf(QString::fromUtf8(c.file));
    EXPECT_EQ(choice.mode, c.mode);
    // Compares the whole line, so a control shown in excess fails as well as one missing.
    EXPECT_EQ(ShownNames(choice).join(u' '), QString::fromLatin1(c.shown));
    EXPECT_EQ(choice.checkPosZeit, c.checkPosZeit);
    EXPECT_EQ(choice.uncheckStkPreis, c.uncheckStkPreis);
  }
}

}  // namespace
}  // namespace calc
