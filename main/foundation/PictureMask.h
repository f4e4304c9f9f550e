// The mask engine of the picture fields. A mask ("picture") says how a field's text looks:
// - numbers: "#" (or "9") digit places, the first "." the decimal comma, a "," among the integer
//   places groups the thousands ("#,###,###.##" shows 1234,5 as "1.234,50");
// - dates and times: "d", "m", "y", "h", "n", "s" are digit places, "/" the date separator "."
//   and ":" the time separator ("dd/mm/yyyy" is empty as "  .  .    ");
// - texts: one place per character, "!" upper-cases the character in its place.
// The separators are the program's German ones. No window code; the functions keep no state.
#pragma once

#include <QString>

enum TPictureFieldType {
  pftString,
  pftChar,
  pftBoolean,
  pftYesNo,
  pftLongInt,
  pftWord,
  pftInteger,
  pftByte,
  pftShortInt,
  pftReal,
  pftExtended,
  pftDouble,
  pftSingle,
  pftComp,
  pftDate,
  pftTime
};

// The real types that take part in currency switching.
bool IsRealPicture(TPictureFieldType type);
bool IsIntegerPicture(TPictureFieldType type);
bool IsNumericPicture(TPictureFieldType type);

// value rounded commercially to `decimals` places, the decimal comma, "." between thousands when
// grouped: FormatGermanNumber(-1234.5, 2, true) is "-1.234,50".
QString FormatGermanNumber(double value, int decimals, bool grouped);
// A number as users and fields write it: blanks and "." are ignored, "," is the decimal point, a
// minus sign may stand in front or behind. False for an empty text, a lone sign, a second comma
// or any other character; value is then unchanged.
bool ParseGermanNumber(const QString& text, double* value);

class TPictureMask {
 public:
  TPictureMask() = default;
  explicit TPictureMask(const QString& mask);

  const QString& Mask() const { return mask_; }

  // ---- Numbers
  int Decimals() const { return decimals_; }
  bool Grouped() const { return grouped_; }
  QString FormatNumber(double value) const {
    return FormatGermanNumber(value, decimals_, grouped_);
  }

  // ---- Dates and times
  bool IsTemplate() const { return isTemplate_; }
  // The template: separators in their places, blanks in the digit places.
  const QString& BlankText() const { return blank_; }
  bool IsDigitPlace(int index) const;
  // The text as the template holds it: as long as the template, separators in their places,
  // digits in the digit places and blanks where there is none. Parts of one or two digits given
  // with separators fill their places ("1.2.2026" is "01.02.2026"; "14.12.26" is "14.12.26  ").
  QString Conform(const QString& text) const;

  // ---- Texts
  int Length() const { return int(mask_.size()); }
  bool UpperAt(int index) const;

 private:
  QString mask_;
  int decimals_ = 0;
  bool grouped_ = false;
  bool isTemplate_ = false;
  QString blank_;
};
