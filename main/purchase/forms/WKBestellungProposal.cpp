// The purchase order window's proposal: projects, catalogue materials and service parts lists
// into rows, through the proposal core.
#include "purchase/forms/WKBestellung.h"

void TWKBestellung::ChooseProjectPositions() {}
void TWKBestellung::AddMaterialRow() {}
void TWKBestellung::AddServicePartsList() {}
