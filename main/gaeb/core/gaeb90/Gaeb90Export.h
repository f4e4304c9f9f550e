// The GAEB 90 hand-over ("Übergabe starten"): the price check, the save dialog, and one writer
// run into the chosen file, for a project (83, 84) or an award (81, 83, 86).
//
// What a caller may rely on:
// - The file is written beside the chosen one and put in its place only after record 99: a
//   Cancel at the OZ question, a value too large for its field, a chain leading back to a record
//   already passed, or a write error leaves an existing file as it was and says why; only a
//   complete file ends with "Datenausgabe beendet." (also after a cancelled save dialog, when
//   nothing was written).
// - In award mode ImportResult is 1 for a complete file and 2 for any failure of the writer.
// - The project's no-wait lock taken by Prepare is released at the hand-over's end, at the next
//   Prepare and at Close (and when the object goes).
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "gaeb/core/ExportLock.h"
#include "gaeb/core/gaeb90/Gaeb90Writer.h"

namespace gaeb::gaeb90 {

struct ExportServices {
  // Reads the project record by its number with the no-wait lock (when the record-lock switch
  // is on); 0, 84 when another workstation holds it, or the engine's status.
  std::function<int16_t(const QString& projectNo)> LockProject;
  std::function<void()> ReleaseLock;
  // The OZ of the project's GAEB data record (table GAE); none when it has none.
  std::function<std::optional<QString>(const QString& projectNo)> StoredGaeMask;
};

// What one hand-over writes from.
struct HandOverInput {
  ProjectValues project;
  WriterOptions* options = nullptr;
  WriterFirm firm;
  WriterServices services;
  ChainWalk chain;                  // the project's chain from Erstepos (none in award mode)
  QString folder;                   // Pfad23
  TAwardExchange* award = nullptr;  // award mode
};

inline const QString kChainLoopsMessage =
    QStringLiteral("Die Verkettung des Projekts ist fehlerhaft. Bitte prüfen Sie das Projekt.");
inline const QString kOverflowMessage =
    QStringLiteral("Betrag passt nicht in das GAEB 90-Feld: Position ");

class TGaeb90Export {
 public:
  TGaeb90Export(TGaebState& state, TGaebSurface& surface, ExportServices services);
  ~TGaeb90Export();
  TGaeb90Export(const TGaeb90Export&) = delete;
  TGaeb90Export& operator=(const TGaeb90Export&) = delete;

  // Prepares an export of projectNo: a lock held from before released, the project read with
  // the lock. False, after "Datensatz wird bearbeitet!\rAusgabe nicht möglich", when another
  // workstation holds it, and for any other failed read.
  bool Prepare(const QString& projectNo);
  // Runs one hand-over for state.DataKind; the file's name when a complete file was written.
  std::optional<QString> HandOver(HandOverInput& input);
  // The window closes.
  void Close();

  // The price check: hint lines for positions without a price, the percentage ranges, the
  // question; tooLong tells of a position number over nine characters without its dots.
  bool CheckPrices(HandOverInput& input, bool* tooLong);
  const PercentRanges& Ranges() const { return ranges_; }

 private:
  void Release();
  TGaebState& state_;
  TGaebSurface& surface_;
  ExportServices services_;
  PercentRanges ranges_;
  TExportLock lock_;
};

}  // namespace gaeb::gaeb90
