#pragma once
// What the calculation print and the metal list windows build and tear down alike.

#include <cstdint>
#include <memory>

class TForm_Controll;
class TVAccess;

namespace print {
class TWKGetReport;
}

namespace calc {

// A view on the firm's table of that number, opened through the service object when there is
// one. A file that does not open has been reported by the opener; the print then finds nothing.
std::unique_ptr<TVAccess> OpenPrintView(TForm_Controll* controll, uint8_t number, const char* name);

// Unhooks the chooser and the layout it has loaded from the window: the layout goes with the
// chooser panel, after the run and the views, and nothing of it may call into them any more.
void DetachLoadedLayout(print::TWKGetReport& chooser);

}  // namespace calc
