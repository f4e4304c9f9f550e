// A library that has the first entry point of each of the suite's libraries with two of them
// (document management, portal interface, Outlook exchange) but not the second one, and none of
// the others: every loader must take it as not loaded.
#include "LibraryEntryPoints.h"

extern "C" {

void DisplayModalForm(QWidget*, const TShortString*, const TShortString*, const TShortString*,
                      const TShortString*, const TShortString*, const TShortString*) {}

void CreateMareonForm(QWidget*, QWidget*, const TShortString*, const TShortString*,
                      const TShortString*, const TShortString*, int32_t, int32_t,
                      const TShortString*) {}

void CreateOutlookForm(QWidget*, QWidget*, char, char, char, const TShortString*,
                       const TShortString*, const TShortString*, const TShortString*, int32_t,
                       int32_t, const TShortString*) {}

}  // extern "C"
