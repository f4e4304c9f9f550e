/*
 * Applies the `ART` arithmetic to a record buffer: each setter reads the field, has the int
 * function compute the value and writes it back, so the caller must still store the record.
 */
#include "projectdata/core/ChainMarks.h"

#include "VAccess.h"
#include "projectdata/core/FieldReads.h"

namespace editor {

namespace {

void SetArt(TVAccess& chain, int art) {
  chain.SetFieldValue("ART", int64_t(art));
}

}  // namespace

int ArtOf(const TVAccess& chain) {
  return int(projects::fields::Whole(chain, "ART"));
}

bool HasRenumberMark(const TVAccess& chain) {
  return HasRenumberMark(ArtOf(chain));
}

bool IsParked(const TVAccess& chain) {
  return IsParked(ArtOf(chain));
}

void SetRenumberMark(TVAccess& chain) {
  SetArt(chain, WithRenumberMark(ArtOf(chain)));
}

void ClearRenumberMark(TVAccess& chain) {
  SetArt(chain, WithoutRenumberMark(ArtOf(chain)));
}

void Park(TVAccess& chain) {
  // An `ART` of 99 becomes 227, and parking it again leaves 227.
  SetArt(chain, Parked(ArtOf(chain)));
}

void Unpark(TVAccess& chain) {
  SetArt(chain, Unparked(ArtOf(chain)));
}

}  // namespace editor
