/*
 * Runs one GAEB DA 2000 hand-over from the user's choices to the finished file, reporting through
 * the surface and ImportResult. Prepare takes the project lock, HandOver does the work and gives
 * the lock back on each of its ways out, and Close releases it when no hand-over follows. Within
 * HandOver the questions come first (zero prices, file name, overwriting), then ChooseMask fills
 * the header that the writer reads. The writer's lines go into a QSaveFile, so the chosen file
 * changes only on a commit.
 */
#include "gaeb/core/da2000/Da2000Export.h"

#include <QFileInfo>
#include <QSaveFile>
#include <exception>

#include "gaeb/core/GaebState.h"
#include "gaeb/core/GaebSurface.h"
#include "gaeb/core/gaeb90/Gaeb90Export.h"

namespace gaeb::da2000 {

// lock_ is built from services_ because the parameter has been moved from by then; this relies on
// services_ being declared before lock_ in the class.
TDa2000Export::TDa2000Export(TGaebState& state, TGaebSurface& surface, HandOverServices services)
    : state_(state),
      surface_(surface),
      services_(std::move(services)),
      lock_(services_.LockProject, services_.ReleaseLock) {}

bool TDa2000Export::Prepare(const QString& projectNo) {
  return lock_.Take(projectNo, surface_);
}

void TDa2000Export::Close() {
  lock_.Release();
}

// Walks the whole chain and adds one hint line per zero position, so the user sees them all before
// the single question. Without such a position it returns true and asks nothing.
bool TDa2000Export::CheckZeroPrices(const ChainWalk& chain) {
  int hints = 0;
  chain([&](const ChainItem& item) {
    if (item.kz == 'P' && item.gesamt == 0) {
      surface_.AddHintLine(QStringLiteral("Positionspreis = 0  Los: ") + item.losNr +
                           QStringLiteral(" Titel: ") + item.titelNr +
                           QStringLiteral(" Position: ") + item.posNr);
      ++hints;
    }
    return true;
  });
  if (hints == 0) return true;
  surface_.ShowHints();
  return surface_.AskYesNo(QStringLiteral("Wollen Sie die Ausgabe fortsetzen!?"));
}

// Tries the sources in order and computes a mask from the chain when they give none. The stored
// levels are cleared first, so an input used twice does not keep those of its earlier run.
void TDa2000Export::ChooseMask(HandOverInput& input) {
  QString mask;
  input.header.stored.reset();
  if (input.options.originalOZ) {
    std::optional<StoredGae> gae;
    if (services_.StoredGaeRecord) gae = services_.StoredGaeRecord(input.header.project.key);
    // Gaeb_OS counts only when there is no record at all: a record with a blank mask leads to the
    // computed mask. Levels are taken over only together with their own mask, so the two cannot
    // disagree.
    if (gae) {
      mask = gae->oz.trimmed();
      if (!mask.isEmpty()) input.header.stored = gae->levels;
    } else {
      mask = input.header.project.gaebOS.trimmed();
    }
  }
  if (mask.isEmpty()) {
    QList<OzSource> positions;
    input.chain([&](const ChainItem& item) {
      if (item.kz == 'P') positions.append({item.losNr, item.titelNr, item.posNr, item.kennung});
      return true;
    });
    mask = ComputeOZMask(positions);
  }
  input.header.mask = UsedMask(mask);
}

// Each return goes through finish or failed, which also calls finish, so no path keeps the lock. A
// new early exit must do the same.
std::optional<QString> TDa2000Export::HandOver(HandOverInput& input) {
  std::optional<QString> written;
  const auto finish = [&] {
    lock_.Release();
    return written;
  };
  const auto failed = [&] {
    state_.ImportResult = kResultFailed;
    surface_.Error(QStringLiteral("Übergabe nicht erfolgreich."));
    return finish();
  };
  const std::optional<SaveFileKind> file = SaveFileKindOf(input.options.phase);
  if (!file) return failed();
  const bool award = input.options.awardMode && input.award != nullptr;
  // Phase 84 is checked with or without the price option, phase 83 only when prices are written,
  // and an award not at all.
  if (!award && (input.options.phase == QLatin1String("84") ||
                 (input.options.phase == QLatin1String("83") && input.options.preise))) {
    if (!CheckZeroPrices(input.chain)) return failed();
  }
  const QString name =
      surface_.ChooseSaveFile(input.folder, file->filter, file->extension, file->proposed);
  if (name.isEmpty()) return failed();
  // Leaves through finish and not failed: declining is no failure, so ImportResult and the surface
  // stay untouched.
  if (QFileInfo::exists(name) &&
      !surface_.AskYesNo(QStringLiteral("Datei existiert bereits. Überschreiben?\r\n") + name))
    return finish();
  surface_.ShowPositionsPage();
  ChooseMask(input);

  // Written beside the chosen file; it takes that file's place once it is well-formed.
  QSaveFile out(name);
  bool writeError = !out.open(QIODevice::WriteOnly);
  WriteResult result;
  if (!writeError) {
    // A short write counts as a refused line, which stops the writer.
    TDa2000Writer writer(surface_, input.options, input.services,
                         [&out](const QByteArray& line) { return out.write(line) == line.size(); });
    try {
      result = award ? writer.WriteAwardLV(*input.award, input.awardInput, input.header)
                     : writer.WriteProjectLV(input.header, input.chain);
    } catch (const std::exception& e) {
      surface_.Error(QString::fromUtf8(e.what()));
      result.end = WriteEnd::kReadFailed;
    }
    // A cancelled run is committed too, but is still reported as failed further down.
    if (result.end == WriteEnd::kDone || result.end == WriteEnd::kCancelled) {
      writeError = !out.commit();
    } else {
      // After cancelWriting the commit discards the temporary file and leaves an existing target
      // as it was. Its result is ignored; only a write failure gets the "not created" message, as
      // the other endings are reported separately.
      out.cancelWriting();
      out.commit();
      writeError = result.end == WriteEnd::kWriteFailed;
    }
  }
  surface_.SetProgress(0);
  if (writeError) surface_.Error(NotCreatedMessage(name));
  if (result.end == WriteEnd::kChainLoops) surface_.Error(gaeb90::kChainLoopsMessage);
  if (writeError || result.end != WriteEnd::kDone) return failed();
  state_.ImportResult = kResultDone;
  written = name;
  const QString done = QStringLiteral("Übergabe beendet.\r\n\r\nDateiname: ") + name;
  if (services_.OpenFolder) {
    if (surface_.AskYesNo(done +
                          QStringLiteral("\r\n\r\nWollen Sie das Verzeichnis im Windows Explorer "
                                         "aufrufen?")))
      services_.OpenFolder(name);
  } else {
    surface_.Information(done);
  }
  return finish();
}

}  // namespace gaeb::da2000
