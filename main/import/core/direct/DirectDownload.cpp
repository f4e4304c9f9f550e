/*
 * Fetches a supplier's list of files, compares it with the list stored last, and downloads and
 * unpacks the marked ones. Check and TakeOver only start a transfer; step_ records which of them
 * did, and Finished hands the results to CheckFinished or TakeOverFinished. SetSupplier comes
 * first, then Check fills files_, whose Update marks decide what TakeOver requests. The outcome
 * arrives through the signals CheckEnded and TakenOver, not through the return values.
 */
#include "import/core/direct/DirectDownload.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QUrl>

#include "MessageService.h"
#include "import/core/direct/DirectUnpack.h"

namespace direct {

namespace {

const QString kBreak = QStringLiteral("\r\n");

QString NotLoaded(const QString& name) {
  return QStringLiteral("Die Datei: ") + name + QStringLiteral(" konnte nicht geladen werden!") +
         kBreak + QStringLiteral("Probieren Sie es später erneut.");
}

// Status 404 with the reason "Not Found" gives "404 Not Found".
QString Failed(const THttpResult& result) {
  return QString::number(result.status) + u' ' + result.reason;
}

}  // namespace

TDirectDownload::TDirectDownload(MessageService& messages, QString downloadFolder, QObject* parent)
    : QObject(parent), messages_(messages), folder_(std::move(downloadFolder)) {
  // File names are appended to folder_ directly, so it must end with a slash. An empty folder
  // stays empty, as Check and TakeOver refuse to start on that.
  if (!folder_.isEmpty() && !folder_.endsWith(u'/')) folder_ += u'/';
  if (!folder_.isEmpty()) QDir().mkpath(folder_);
  connect(&transfer_, &TDirectTransfer::Finished, this, &TDirectDownload::Finished);
  // step_ is read when the signal arrives, not when the lambda is connected.
  connect(&transfer_, &TDirectTransfer::Started, this, [this] {
    Status(step_ == Step::Check ? QStringLiteral("Übertragung läuft! Bitte warten...")
                                : QStringLiteral("  Übertragung läuft! Bitte warten..."));
  });
}

// "/data" and " 3 " give "/data/DatanormDirekt3/".
QString TDirectDownload::DownloadFolderOf(const QString& dataDir, const QString& firmNo) {
  QString dir = dataDir;
  if (!dir.isEmpty() && !dir.endsWith(u'/')) dir += u'/';
  return dir + QStringLiteral("DatanormDirekt") + firmNo.trimmed() + u'/';
}

// Counts what was really removed; a file that is missing or cannot be deleted does not count.
int TDirectDownload::DeleteFiles(const QStringList& files) {
  int deleted = 0;
  for (const QString& file : files)
    if (QFile::remove(file)) ++deleted;
  return deleted;
}

// The list belongs to the supplier before, so it is dropped; a new Check has to fill it.
void TDirectDownload::SetSupplier(const TDirectSupplier& supplier) {
  supplier_ = supplier;
  ClearFiles();
}

void TDirectDownload::ClearFiles() {
  files_.clear();
  emit ListChanged();
}

void TDirectDownload::SetMarked(int row, bool marked) {
  // The sign is tested before the cast, since a negative row would turn into a huge size_t.
  if (row < 0 || size_t(row) >= files_.size()) return;
  files_[size_t(row)].Update = marked ? 1 : 0;
}

void TDirectDownload::Error(const QString& text) {
  messages_.Show(MessageKind::Error, kCaption, text);
}

// True means only that the transfer was started.
bool TDirectDownload::Check() {
  if (Busy() || folder_.isEmpty() || supplier_.access.Downloadlink.trimmed().isEmpty())
    return false;
  QTemporaryFile temp(folder_ + QStringLiteral("XXXXXX.tmp"));
  // The file must outlive this object: the transfer writes to its name after Check has returned,
  // and CheckFinished deletes it.
  temp.setAutoRemove(false);
  if (!temp.open()) {
    Error(QStringLiteral("Es konnte kein temporärer Dateiname reserviert") + kBreak +
          QStringLiteral("werden. Vorgang nicht möglich!"));
    return false;
  }
  tempFile_ = temp.fileName();
  temp.close();
  THttpGet get;
  get.url = supplier_.access.Downloadlink.trimmed();
  get.target = tempFile_;
  get.caFile = CaFile;
  // Set before Start, because the handlers for Started and Finished choose by it.
  step_ = Step::Check;
  Status(QStringLiteral("Übertragung läuft! Bitte warten..."));
  transfer_.Start({get}, false);
  emit BusyChanged(true);
  return true;
}

bool TDirectDownload::TakeOver() {
  if (Busy() || folder_.isEmpty()) return false;
  // Files are stored under their DateiName in one folder, so two marked ones of the same name
  // would overwrite each other.
  const QString duplicate = DuplicateMarkedName(files_);
  if (!duplicate.isEmpty()) {
    Error(
        QStringLiteral("Es ist schon eine Datei mit dem Dateinamen >") + duplicate +
        QStringLiteral("< zur Übernahme gekennzeichnet!\rGleichzeitige Übernahme nicht möglich!"));
    return false;
  }
  // The host comes from the supplier's configured link, not from the paths in the received list,
  // and goes into each request next to user and password.
  const QString loginHost = QUrl(supplier_.access.Downloadlink.trimmed()).host();
  std::vector<THttpGet> requests;
  jobRows_.clear();
  for (size_t row = 0; row < files_.size(); ++row) {
    const TDirectFile& file = files_[row];
    if (file.Update != 1 || file.Name.isEmpty() || file.Pfad.isEmpty()) continue;
    // Skipped without a word here; TakeOverFinished tells the user about it once a file has
    // arrived.
    if (IsDiscountPlaceholder(file)) continue;
    // A file that cannot be unpacked is reported and left out, while the other marked ones still
    // go ahead.
    if (file.DateiName.isEmpty() || KindOf(file.DateiName) == FileKind::Other) {
      Error(NotLoaded(file.DateiName.isEmpty() ? file.Name : file.DateiName));
      continue;
    }
    THttpGet get;
    get.url = file.Pfad.trimmed();
    get.target = folder_ + file.DateiName;
    get.loginHost = loginHost;
    get.user = supplier_.access.Benutzer.trimmed();
    get.password = supplier_.password.trimmed();
    get.caFile = CaFile;
    requests.push_back(get);
    // Ties a request to its row, as skipped rows shift the numbers: with rows 0 and 2 requested,
    // jobRows_ is {0, 2} and result 1 belongs to row 2.
    jobRows_.push_back(int(row));
  }
  // Leaves before step_ changes, so no Finished is awaited and BusyChanged is not sent.
  if (requests.empty()) return false;
  step_ = Step::TakeOver;
  transfer_.Start(std::move(requests), true);
  emit BusyChanged(true);
  return true;
}

void TDirectDownload::Finished(const std::vector<THttpResult>& results) {
  // Copied and reset before any signal or message goes out, so that a run started from one of them
  // keeps the step it sets.
  const Step step = step_;
  step_ = Step::None;
  // The transfer is over before its messages are shown.
  emit BusyChanged(false);
  if (step == Step::Check)
    CheckFinished(results.empty() ? THttpResult{} : results.front());
  else if (step == Step::TakeOver)
    TakeOverFinished(results);
}

void TDirectDownload::CheckFinished(const THttpResult& result) {
  // Taken over into a local for the same reason: a new Check would put its own name into
  // tempFile_.
  const QString temp = tempFile_;
  tempFile_.clear();
  if (!result.ok) {
    Status(QStringLiteral("Gescheitert: ") + Failed(result));
    QFile::remove(temp);
    // A missing list gets its own text. For other failures, a transfer that was aborted shows only
    // the status line and no error box.
    if (result.status == 404)
      Error(QStringLiteral("Updatedatei nicht gefunden!"));
    else if (!result.aborted)
      Error(QStringLiteral("Zurzeit steht Datanorm DIREKT nicht zur Verfügung!") + kBreak +
            QStringLiteral("Probieren Sie es später erneut."));
    emit CheckEnded(false);
    return;
  }
  Status(QStringLiteral("Empfangen: ") + QString::number(result.bytes) + QStringLiteral(" Bytes"));
  QFile file(temp);
  // A file that cannot be opened is treated like an empty answer and left to the parser.
  const QByteArray answer = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  file.close();
  QFile::remove(temp);
  TUpdateInfo info = ParseUpdateInfo(answer);
  if (!info.usable) {
    Error(
        QStringLiteral("Die Updateinformationen können nicht verarbeitet werden!") + kBreak +
        kBreak +
        QStringLiteral("Überprüfen Sie die hinterlegte URL oder probieren Sie es später erneut!"));
    emit CheckEnded(false);
    return;
  }
  files_ = std::move(info.files);
  // The stored list has to be read before WriteList replaces it under the same path; the other way
  // round, the new list would be compared with itself.
  const bool found =
      CompareWithLast(files_, ReadLastUpdate(LastUpdateFileName(folder_, supplier_.konto)));
  // Written even when nothing new was found, so the next Check compares with this list.
  WriteList();
  emit ListChanged();
  if (found) {
    QString text = QStringLiteral("Es wurden neue Datanormdaten gefunden!!!") + kBreak + kBreak;
    if (!info.version.isEmpty())
      text += QStringLiteral("Version: ") + info.version + kBreak + kBreak;
    text += QStringLiteral("Überprüfen Sie das Kennzeichen \"Update\"  ") + kBreak +
            QStringLiteral("welche Dateien automatisch eingespielt werden sollen!");
    messages_.Show(MessageKind::Information, kCaption, text);
  } else {
    messages_.Show(
        MessageKind::Information, kCaption,
        QStringLiteral("Es wurden keine neuen Datanormdaten auf dem Lieferantenserver gefunden."));
  }
  emit CheckEnded(found);
}

void TDirectDownload::WriteList() {
  const QString path = LastUpdateFileName(folder_, supplier_.konto);
  if (!WriteLastUpdate(path, files_))
    Error(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(path));
}

// Goes through the results first and unpacks afterwards, so unpacking starts only when the fate of
// every request is known.
void TDirectDownload::TakeOverFinished(const std::vector<THttpResult>& results) {
  bool arrived = false;
  for (size_t i = 0; i < results.size(); ++i) {
    const THttpResult& result = results[i];
    const TDirectFile& file = files_[size_t(jobRows_[i])];
    if (result.ok) {
      arrived = true;
      Status(QStringLiteral("  Empfangen: ") + QString::number(result.bytes) +
             QStringLiteral(" Bytes"));
      continue;
    }
    Status(QStringLiteral("  Übertragung gescheitert: ") + Failed(result));
    // Removes what a broken transfer may have left, so that Unpack does not take a partial file
    // for an archive.
    QFile::remove(folder_ + file.DateiName);
    // A failure before anything has arrived ends the take-over with an empty list. After a first
    // arrival the loop goes on, so that the files received are still unpacked.
    if (!arrived) {
      if (!result.aborted)
        Error(QStringLiteral("Beim Download ist ein Fehler aufgetreten.") + kBreak +
              QStringLiteral("Überprüfen Sie Kundennummer, Benutzer und Kennwort") + kBreak +
              QStringLiteral("in der Lieferantenverwaltung oder probieren") + kBreak +
              QStringLiteral("Sie es später erneut."));
      emit TakenOver({});
      return;
    }
  }
  QStringList unpacked;
  if (arrived) {
    // Runs over the rows instead of the results, to reach the placeholders that were never
    // requested. The reference is not const because Unpack changes the row.
    for (TDirectFile& file : files_) {
      if (file.Update != 1) continue;
      if (IsDiscountPlaceholder(file)) {
        Error(QStringLiteral("Bitte laden Sie die Rabattdatei im Onlinesystem herunter") + kBreak +
              QStringLiteral("Probieren Sie es später erneut."));
        continue;
      }
      // Told before the transfer.
      if (file.DateiName.isEmpty() || KindOf(file.DateiName) == FileKind::Other) continue;
      Unpack(file, unpacked);
    }
  }
  emit ListChanged();
  emit TakenOver(unpacked);
}

void TDirectDownload::Unpack(TDirectFile& file, QStringList& unpacked) {
  const QString path = folder_ + file.DateiName;
  // Also catches a marked file whose transfer failed, since its target was removed.
  if (!QFileInfo(path).isFile()) {
    Error(QStringLiteral("Das Setup kann nicht gestartet werden!"));
    return;
  }
  if (KindOf(file.DateiName) == FileKind::Zip)
    messages_.Show(MessageKind::Information, kCaption,
                   QStringLiteral("HINWEIS!\rDie Datei:\r") + file.DateiName +
                       QStringLiteral("\rwird entpackt in das Verzeichnis \"") +
                       QDir::toNativeSeparators(UnpackFolder()) + u'"');
  // The archive is looked for in the content, whatever kind the name suggests; `archive` tells
  // whether there was one.
  const TUnpackResult result = UnpackArchive(path, UnpackFolder());
  // A program is never started, whether it held an archive or not.
  QFile::remove(path);
  if (!result.archive) {
    Error(QStringLiteral("Das Setup kann nicht gestartet werden!"));
    return;
  }
  // Collected before the warnings, so entries that were written are reported in TakenOver even if
  // others were refused.
  unpacked << result.written;
  if (!result.refused.isEmpty())
    messages_.Show(MessageKind::Warning, kCaption,
                   QStringLiteral("Die Datei: ") + file.DateiName +
                       QStringLiteral(" enthält Einträge außerhalb des Verzeichnisses oder "
                                      "Verknüpfungen; sie wurden nicht entpackt:") +
                       kBreak + result.refused.join(kBreak));
  if (!result.error.isEmpty()) Error(result.error);
  file.Importiert = QDateTime::currentDateTime();
  // Clearing the mark keeps the next TakeOver from fetching the file again. The list is saved
  // after each file, so the time stamp of a finished one is kept if a later one fails.
  file.Update = 0;
  WriteList();
}

}  // namespace direct
