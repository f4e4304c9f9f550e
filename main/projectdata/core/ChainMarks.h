// The marks a chain record carries in `ART` while its number is being moved. Key 0 of the chain
// file ends in `ART`, so a record whose number passes over another one's stays unique while it is
// marked:
// - 99: the band's renumbering of one title marks the positions it has stepped and takes the mark
//   off again in its second pass;
// - 128: the editor's renumbering of a whole document parks every record it moves;
// - 227: both at once (99 + 128).
// `ART` is an unsigned byte, so 227 fits and every mark reads back as written. A record carries
// the 99 mark when `ART` mod 128 is 99 or more, and is parked when `ART` is 128 or more: taking
// off the one mark never touches the other. This is the one place that sets, removes and tests
// them.
#pragma once

class TVAccess;

namespace editor {

inline constexpr int kRenumberMark = 99;
inline constexpr int kParkMark = 128;

// On `ART` values.
constexpr bool HasRenumberMark(int art) {
  return art % kParkMark >= kRenumberMark;
}
constexpr bool IsParked(int art) {
  return art >= kParkMark;
}
// The value with the mark added or taken off; unchanged when it already has it or has none.
constexpr int WithRenumberMark(int art) {
  return HasRenumberMark(art) ? art : art + kRenumberMark;
}
constexpr int WithoutRenumberMark(int art) {
  return HasRenumberMark(art) ? art - kRenumberMark : art;
}
constexpr int Parked(int art) {
  return IsParked(art) ? art : art + kParkMark;
}
constexpr int Unparked(int art) {
  return IsParked(art) ? art - kParkMark : art;
}

// The same on the `ART` field of a chain view's record buffer (nothing is stored).
int ArtOf(const TVAccess& chain);
bool HasRenumberMark(const TVAccess& chain);
bool IsParked(const TVAccess& chain);
void SetRenumberMark(TVAccess& chain);
void ClearRenumberMark(TVAccess& chain);
void Park(TVAccess& chain);
void Unpark(TVAccess& chain);

}  // namespace editor
