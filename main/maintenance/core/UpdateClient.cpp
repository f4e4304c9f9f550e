#include "maintenance/core/UpdateClient.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QUrl>

#include "IniFile.h"
#include "maintenance/core/UpdateSignature.h"

namespace maintenance {

namespace {

QByteArray FileSha256(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QCryptographicHash hash(QCryptographicHash::Sha256);
  if (!hash.addData(&file)) return {};
  return hash.result().toHex();
}

// A unique empty file in the folder (created when missing), removed with the object.
bool ReserveTempFile(const QString& folder, QTemporaryFile& file) {
  if (!QDir().mkpath(folder)) return false;
  file.setFileTemplate(folder + QStringLiteral("XXXXXX"));
  if (!file.open()) return false;
  file.close();
  return true;
}

}  // namespace

bool LoadUpdateSetup(const QString& rootFolder, TUpdateSetup& setup) {
  const QDir root(rootFolder);
  const QString iniName = root.filePath(QString::fromLatin1(UpdateSetupFileName));
  QFile key(root.filePath(QString::fromLatin1(UpdateKeyFileName)));
  if (!QFileInfo::exists(iniName) || !key.open(QIODevice::ReadOnly)) return false;
  IniFile ini(iniName);
  setup.VersionUrl = ini.ReadString("Update", "VersionUrl");
  setup.DownloadPage = ini.ReadString("Update", "DownloadPage");
  setup.PublicKeyPem = key.read(64 * 1024);
  return ini.ErrorText().isEmpty() && IsAllowedUpdateAddress(setup.VersionUrl) &&
         IsAllowedUpdateAddress(setup.DownloadPage) && IsUpdatePublicKey(setup.PublicKeyPem);
}

QString UpdateFolderOf(const QString& rootFolder) {
  return QDir(rootFolder).filePath(QStringLiteral("update")) + u'/';
}

TUpdateClient::TUpdateClient(TFeedHttpClient& http, TUpdateSetup setup, QString updateFolder)
    : http_(http), setup_(std::move(setup)), updateFolder_(std::move(updateFolder)) {
  if (!updateFolder_.endsWith(u'/')) updateFolder_ += u'/';
}

bool TUpdateClient::Fetch(const QString& url, const QString& target,
                          const TUpdateTransfer& transfer, qint64* bytes) {
  if (!IsAllowedUpdateAddress(url)) return false;
  if (transfer.Cancelled && transfer.Cancelled()) return false;
  TFeedRequest request;
  request.Url = url;
  request.Accept = QStringLiteral("*/*");
  const TFeedResponse response = http_.Fetch(request, target, transfer.Cancelled, transfer.Status);
  if (bytes) *bytes = response.Bytes;
  return response.Completed && !response.Aborted && response.Status == 200;
}

TUpdateStep TUpdateClient::FetchVersionInfo(const TUpdateTransfer& transfer,
                                            TUpdateVersionInfo& info) {
  QTemporaryFile body, signature;
  if (!ReserveTempFile(updateFolder_, body) || !ReserveTempFile(updateFolder_, signature))
    return TUpdateStep::NoTempFile;
  if (!Fetch(setup_.VersionUrl, body.fileName(), transfer) ||
      !Fetch(setup_.VersionUrl + QStringLiteral(".sig"), signature.fileName(), transfer))
    return TUpdateStep::Failed;
  QFile bodyFile(body.fileName()), signatureFile(signature.fileName());
  if (!bodyFile.open(QIODevice::ReadOnly) || !signatureFile.open(QIODevice::ReadOnly))
    return TUpdateStep::Failed;
  if (!VerifyUpdateSignature(bodyFile.readAll(), signatureFile.read(1024), setup_.PublicKeyPem))
    return TUpdateStep::Unusable;
  bodyFile.close();
  return LoadVersionFile(body.fileName(), info) ? TUpdateStep::Ok : TUpdateStep::Unusable;
}

TUpdateStep TUpdateClient::RequestDownloadLocation(const TUpdateTransfer& transfer,
                                                   const QString& requestUrl, QString& baseUrl) {
  QTemporaryFile answer;
  if (!ReserveTempFile(updateFolder_, answer)) return TUpdateStep::NoTempFile;
  if (!Fetch(requestUrl, answer.fileName(), transfer)) return TUpdateStep::Failed;
  IniFile ini(answer.fileName());
  const QString url = ini.ReadString("WRUPDATE", "URL");
  if (url.isEmpty()) return TUpdateStep::Unusable;
  if (url.contains(u' ')) return TUpdateStep::Refused;
  // The files are checked by hash, but an address we would not fetch from is no download folder.
  baseUrl = url + QStringLiteral("autoupdate/");
  return IsAllowedUpdateAddress(baseUrl) ? TUpdateStep::Ok : TUpdateStep::Unusable;
}

bool TUpdateClient::EmptyUpdateFolder() {
  const QString folder = updateFolder_.chopped(1);
  const QFileInfo info(folder);
  if (info.isSymLink() || (info.exists() && !info.isDir())) {
    if (!QFile::remove(folder)) return false;
  } else if (info.exists() && !QDir(folder).removeRecursively()) {
    return false;
  }
  return QDir().mkpath(folder);
}

TUpdateStep TUpdateClient::DownloadFiles(const TUpdateTransfer& transfer,
                                         const TUpdateVersionInfo& info, const QString& baseUrl) {
  if (!EmptyUpdateFolder()) return TUpdateStep::Failed;
  const int count = int(info.Files.size());
  qint64 total = 0;
  for (int i = 0; i < count; ++i) {
    const TUpdateFileEntry& entry = info.Files[size_t(i)];
    // A version file read elsewhere than by LoadVersionFile must not reach the disk either.
    if (!IsSafeUpdateFileName(entry.Name)) {
      EmptyUpdateFolder();
      return TUpdateStep::Unusable;
    }
    if (transfer.FileStarted) transfer.FileStarted(i + 1, count, entry);
    const QString target = updateFolder_ + entry.Name;
    qint64 bytes = 0;
    const bool ok = Fetch(baseUrl + entry.Name, target, transfer, &bytes) && bytes == entry.Size &&
                    QFileInfo(target).size() == entry.Size && FileSha256(target) == entry.Sha256;
    if (!ok) {
      EmptyUpdateFolder();
      return TUpdateStep::Failed;
    }
    total += entry.Size;
    if (transfer.FileChecked) transfer.FileChecked(total);
  }
  return TUpdateStep::Ok;
}

QString TUpdateClient::PrepareSetup(const TUpdateVersionInfo& info) const {
  for (const TUpdateFileEntry& entry : info.Files) {
    if (entry.Name.compare(info.FileToRun, Qt::CaseInsensitive) != 0) continue;
    const QString path = updateFolder_ + entry.Name;
    QFile file(path);
    if (!QFileInfo(path).isFile() || FileSha256(path) != entry.Sha256) return {};
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ReadOwner);
    return path;
  }
  return {};
}

}  // namespace maintenance
