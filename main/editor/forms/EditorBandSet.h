// What the program's editors hand the bands on their pages: one set for the program, owned by the
// program and handed to every editor it creates (TPageEditorServices::BandSet); it outlives them.
// An editor hands it on to the pages it builds, where its bands find it (TWKCustomBand::BandSet).
// While an editor lives it keeps its foundation and its take-over into the catalogue in PosBands,
// the latest living editor's winning. Main thread only.
#pragma once

#include <vector>

#include "editor/forms/PictureBand.h"
#include "editor/forms/PosBand.h"
#include "editor/forms/WKCustomBand.h"

namespace editor {

class InputService;
class TPageEditor;

struct TWKEditorBandSet {
  TWKBandServices Bands;
  // A band takes a copy when it is made.
  TWKPosBandServices PosBands;
  TWKPictureServices Pictures;
  // Asks for a line of text (a position band's duplicate number); nil: the input box.
  InputService* Input = nullptr;

  // The editors whose take-over into the catalogue PosBands holds, the latest last, and what the
  // two entries held before the first of them.
  std::vector<TPageEditor*> CatalogueInEditors;
  TWKPosBandServices CatalogueInBefore;
};

}  // namespace editor
