// English texts of CAPI 2.0 values for the call display: info and reason values, CIP values and
// the states of the library binding.
#pragma once

#include <QString>
#include <cstdint>

// "OK" for 0; every other value its text (or "unknown error") and " ($" + four upper-case
// hexadecimal digits + ")".
QString CapiInfoText(uint32_t value);
// The service of a CIP value; empty for a value without a text.
QString CipValueText(uint16_t value);
// The text of a state of the library binding (TCapiLibrary::State); empty for others.
QString CapiDllStateText(int state);
