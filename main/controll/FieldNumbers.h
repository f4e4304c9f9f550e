// Numbers in record buffers as the service object's field arithmetic reads and writes them. The
// calculation's rules (calc/core) read and write their fields through the same functions, so that
// a field means the same number to both.
//
// A number is read as the record-access kit gives it: numeric fields as they are, text fields as
// German number texts (an empty text is 0); a text that is no number, or a flag, raises
// EConvertError naming the field and the control. An unknown field name raises EVAccessError.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ControllArithmetic.h"
#include "FieldValue.h"

class TVAccess;

namespace controll {

// value as the 6-byte real a field stores it.
double Stored(double value);
// A number text as the kit reads it (a comma is the decimal separator and dots group; without a
// comma one dot is the decimal point), but strict: false for anything else. Empty is 0.
bool ParseNumberText(std::string_view text, double* value);
// The number of field (a name) of access.
double NumberOf(const TVAccess& access, const std::string& field);
// The number of a value read from access; name names the field in the error.
double NumberOf(const TVAccess& access, const TFieldValue& value, const std::string& name);
// The field as a picture shows it, read back: the rounding a form's display applies.
double FormattedNumberOf(const TVAccess& access, const std::string& field,
                         std::string_view picture);
// A unit or factor that is not set: empty or "0" in the field's text form.
bool IsUnset(const TVAccess& access, const std::string& field);
// value in fixed notation with that many decimals (0..15) and the decimal comma.
std::string FixedText(double value, int decimals);

// The firm setting, or EFirmSettingMissing naming it when the reader has not filled it.
template <typename T>
T Required(const std::optional<T>& setting, const char* name) {
  if (!setting) throw EFirmSettingMissing(QString::fromLatin1(name));
  return *setting;
}

}  // namespace controll
