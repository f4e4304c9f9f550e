#pragma once
// Opening the firm's tables for the calculation windows.

#include <cstdint>
#include <memory>

#include "TableIds.h"

class TForm_Controll;
class TVAccess;

namespace calc {

// A view named name on the firm's table of that number, opened through the service object when
// there is one. A file that does not open has been reported by the opener; the window then finds
// nothing in it.
std::unique_ptr<TVAccess> OpenTableView(TForm_Controll* controll, TableId number, const char* name);

}  // namespace calc
