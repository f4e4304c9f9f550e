// What the catalogue search window keeps from one opening to the next while the program runs: the
// last active page (shared by the key and the fragment pages), the position-number, details, EAN
// and fragment toggles and the width the user gave the details panel. The program owns one and
// hands it to every search window it opens; the main window sets it back when it is shown
// (Reset). Main thread only.
#pragma once

struct TPageSearchState {
  int LetzteSuchSeite = 0;    // index of the last active page
  bool SuchPosNrAn = false;   // the service number becomes the position number
  bool SuchDetails = false;   // the details panel is shown
  int SuchDetailBreite = -1;  // the details panel's width; -1 or less: the design width
  bool SuchEAN = false;       // scanned numbers are decoded
  bool SuchFragment = false;  // the fragment search is active

  // First page, toggles off, design width.
  void Reset() { *this = TPageSearchState{}; }
};
