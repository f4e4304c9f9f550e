// The GAEB DA 2000 hand-over ("Übergabe starten"): the zero-price check, the save dialog with
// its overwrite question, the OZ mask, and one writer run into the chosen file, for a project
// (83, 84) or an award (81, 83, 86).
//
// What a caller may rely on:
// - The file is written beside the chosen one and put in its place when the run ends with a
//   well-formed file: a complete one, or one stopped at an OZ question (closed and counted, the
//   run failed). A write error leaves an existing file as it was.
// - ImportResult is 1 for a complete file and 2 for every failure; a declined overwrite leaves
//   it unchanged and shows nothing.
// - The project's no-wait lock taken by Prepare is released at the hand-over's end, at the next
//   Prepare and at Close.
#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "gaeb/core/ExportLock.h"
#include "gaeb/core/da2000/Da2000Writer.h"

namespace gaeb {
struct TGaebState;
}

namespace gaeb::da2000 {

// The GAE record of a project read at import: its mask and its structure.
struct StoredGae {
  QString oz;
  QList<StoredLevel> levels;
};

struct HandOverServices {
  TExportLock::Lock LockProject;
  TExportLock::Unlock ReleaseLock;
  // The project's GAE record; none when it has none.
  std::function<std::optional<StoredGae>(const QString& projectKey)> StoredGaeRecord;
  // Opens the folder of a written file in the desktop's file manager; absent: not offered.
  std::function<void(const QString& file)> OpenFolder;
};

struct HandOverInput {
  ExportHeader header;  // header.mask is chosen by the hand-over
  ExportOptions options;
  ExportServices services;
  ChainWalk chain;  // the project's chain from Erstepos (award mode: the project's, for the mask)
  QString folder;   // Pfad23
  TAwardExchange* award = nullptr;  // award mode
  AwardInput awardInput;
};

class TDa2000Export {
 public:
  TDa2000Export(TGaebState& state, TGaebSurface& surface, HandOverServices services);

  bool Prepare(const QString& projectNo);
  // The file's name when a complete file was written.
  std::optional<QString> HandOver(HandOverInput& input);
  void Close();

  // CheckZeroPrices: hint lines for positions with total 0 and the question; true goes on.
  bool CheckZeroPrices(const ChainWalk& chain);
  // ExportGaeb2000's mask: the GAE record's (with its structure) or Gaeb_OS with "Original
  // OZ-Maske verwenden", else computed from the chain; every "0" removed.
  void ChooseMask(HandOverInput& input);

 private:
  TGaebState& state_;
  TGaebSurface& surface_;
  HandOverServices services_;
  TExportLock lock_;
};

}  // namespace gaeb::da2000
