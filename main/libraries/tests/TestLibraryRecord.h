// What the stand-in library records of the last call into it, for the tests to read back through
// TestLibraryLastCall. Environment variables steer the next call: WERKORA_TESTLIB_THROW set makes
// the entry point raise TTestLibraryError after recording; WERKORA_TESTLIB_CHDIR names a folder
// the entry point changes to.
#pragma once

#include <string>
#include <vector>

class QWidget;

struct TTestLibraryCall {
  std::string Entry;              // the entry point's name
  std::vector<std::string> Args;  // the arguments after the windows, as texts
  const QWidget* Window = nullptr;
  const QWidget* SecondWindow = nullptr;  // entry points with two windows
  bool WindowEnabled = true;              // the first window during the call
  bool WaitCursor = false;                // the hourglass during the call
  int Calls = 0;                          // calls into this loaded copy so far
};

extern "C" const TTestLibraryCall* TestLibraryLastCall();
