/*
 * Runs one GAEB 90 hand-over, from the price check through the save dialog to a writer whose lines
 * go into a QSaveFile. Prepare takes the project's lock; outside award mode HandOver then calls
 * CheckPrices, which walks the chain and fills ranges_, the table the writer reads afterwards. The
 * end the writer reports decides whether the file is committed or dropped and which message
 * follows. HandOver gives the lock back on its return paths, so a further locked run needs Prepare
 * again.
 */
#include "gaeb/core/gaeb90/Gaeb90Export.h"

#include <QSaveFile>
#include <exception>

#include "gaeb/core/AwardExchange.h"
#include "gaeb/core/GaebState.h"
#include "gaeb/core/GaebSurface.h"

namespace gaeb::gaeb90 {

namespace {

// Gives an empty text for any other data kind; SaveFileKindOf has no entry for it, and HandOver
// ends before asking anything.
QString KindOf(const TGaebState& state) {
  if (state.AwardMode) return state.ExchangePhase;
  switch (state.DataKind) {
    case kAwardHandOver:
      return QStringLiteral("81");
    case kExport83:
      return QStringLiteral("83");
    case kExport84:
      return QStringLiteral("84");
    case kAwardOrder:
      return QStringLiteral("86");
    default:
      return {};
  }
}

}  // namespace

// lock_ is built from the members of services_, since the parameter has been moved from by then.
// This relies on services_ being declared before lock_ in the class.
TGaeb90Export::TGaeb90Export(TGaebState& state, TGaebSurface& surface, ExportServices services)
    : state_(state),
      surface_(surface),
      services_(std::move(services)),
      lock_(services_.LockProject, services_.ReleaseLock) {}

TGaeb90Export::~TGaeb90Export() = default;

void TGaeb90Export::Release() {
  lock_.Release();
}

void TGaeb90Export::Close() {
  Release();
}

bool TGaeb90Export::Prepare(const QString& projectNo) {
  return lock_.Take(projectNo, surface_);
}

bool TGaeb90Export::CheckPrices(HandOverInput& input, bool* tooLong) {
  *tooLong = false;
  ranges_.Clear();
  int hints = 0;
  const WalkEnd end = input.chain([&](const ChainItem& item) {
    const QString pos = item.posNr.trimmed();
    // Only numbers with a dot are measured: "01.002.00010" has ten characters without its dots and
    // sets the flag, "01.02.0010" has eight and does not. The flag leaves the return value alone,
    // so HandOver tests both.
    if (pos.contains(QLatin1Char('.')) && QString(pos).remove(QLatin1Char('.')).size() > 9)
      *tooLong = true;
    if (item.kz == 'P') {
      if (item.gesamt == 0) {
        surface_.AddHintLine(QStringLiteral("Positionspreis = 0  Los: ") + item.losNr +
                             QStringLiteral(" Titel: ") + item.titelNr +
                             QStringLiteral(" Position: ") + item.posNr);
        ++hints;
      }
      if (item.em.trimmed() == QStringLiteral("%")) ranges_.Add(item);
    }
    return true;
  });
  if (end == WalkEnd::kChainLoops) {
    surface_.Error(kChainLoopsMessage);
    return false;
  }
  bool answer = true;
  if (hints > 0) {
    surface_.ShowHints();
    answer = surface_.AskYesNo(QStringLiteral("Wollen Sie die Ausgabe fortsetzen!?"));
  }
  // A stored mask wins even when it is empty, because its presence counts and not its content.
  // After a No to the question the length test is skipped.
  std::optional<QString> stored;
  if (services_.StoredGaeMask) stored = services_.StoredGaeMask(input.project.key);
  const QString mask = stored ? *stored : input.project.gaebOS;
  if (answer && mask.trimmed().size() > 9) {
    surface_.Error(QStringLiteral(
        "GAEB90 läst nur 9 Stellen in der OZ zu, benutzen Sie die GAEB2000 zur Ausgabe!"));
    answer = false;
  }
  return answer;
}

std::optional<QString> TGaeb90Export::HandOver(HandOverInput& input) {
  const QString kind = KindOf(state_);
  const std::optional<SaveFileKind> file = SaveFileKindOf(kind);
  std::optional<QString> written;
  const auto finish = [&] {
    Release();
    return written;
  };
  if (!file || input.options == nullptr) return finish();

  bool tooLong = false;
  if (!state_.AwardMode) {
    try {
      if (!CheckPrices(input, &tooLong)) return finish();
    } catch (const std::exception& e) {
      surface_.Error(QString::fromUtf8(e.what()));
      return finish();
    }
  }

  bool failed = false;
  if (!tooLong) {
    const QString name =
        surface_.ChooseSaveFile(input.folder, file->filter, file->extension, file->proposed);
    if (!name.isEmpty()) {
      surface_.ShowPositionsPage();
      // Written beside the chosen file; it replaces that file only once it is complete.
      QSaveFile out(name);
      bool writeError = !out.open(QIODevice::WriteOnly);
      WriteResult result;
      if (!writeError) {
        // The sink reports a short write as a refusal, not only a failed one.
        TGaeb90Writer writer(
            state_, surface_, *input.options, input.firm, input.services, ranges_,
            [&out](const QByteArray& line) { return out.write(line) == line.size(); });
        QString readError;
        try {
          if (state_.AwardMode && input.award != nullptr) {
            result = writer.WriteAwardLV(*input.award);
          } else if (kind == QStringLiteral("84")) {
            // CheckPrices has already walked input.chain, and ChooseMask and the writer get it
            // again, so a ChainWalk must start afresh at every call.
            result = writer.WriteOffer(
                input.project, writer.ChooseMask(input.project.gaebOS, input.chain), input.chain);
          } else {
            result = writer.WriteProjectLV(
                input.project, writer.ChooseMask(input.project.gaebOS, input.chain), input.chain);
          }
        } catch (const std::exception& e) {
          // A record that cannot be read as its table says: the file is not complete.
          readError = QString::fromUtf8(e.what());
          // The exception left result unassigned, so its end is set by hand before the test for
          // kDone below.
          result.end = WriteEnd::kReadFailed;
        }
        if (!readError.isEmpty()) surface_.Error(readError);
        if (result.end == WriteEnd::kDone) {
          if (result.lumpSums)
            surface_.Warning(QStringLiteral(
                "ACHTUNG!\rIn der Positionsliste wurden Prozentpositionen gefunden!\r\nDiese "
                "Positionen wurden als Pauschalpositionen mit Menge \"1\" ausgegeben."));
          writeError = !out.commit();
        } else {
          // After cancelWriting, commit only discards the temporary file, so its result is not
          // read; writeError follows from the writer's end instead.
          out.cancelWriting();
          out.commit();
          writeError = result.end == WriteEnd::kWriteFailed;
        }
      }
      failed = writeError || result.end != WriteEnd::kDone;
      // kReadFailed has no branch here because its message was already shown above.
      if (writeError || result.end == WriteEnd::kCancelled) {
        surface_.Error(NotCreatedMessage(name));
      } else if (result.end == WriteEnd::kChainLoops) {
        surface_.Error(kChainLoopsMessage);
      } else if (result.end == WriteEnd::kOverflow) {
        surface_.Error(kOverflowMessage + result.oz);
      }
      if (!failed) written = name;
      if (state_.AwardMode) state_.ImportResult = failed ? kResultFailed : kResultDone;
      surface_.SetProgress(0);
    }
  } else {
    surface_.Warning(
        QStringLiteral("Positionsnummer länger 9 festgestellt!\rNutzen Sie die GAEB2000 für die "
                       "Ausgabe!\rAusgabe in GAEB90 nicht möglich!"));
  }
  if (!failed) surface_.Information(QStringLiteral("Datenausgabe beendet."));
  return finish();
}

}  // namespace gaeb::gaeb90
