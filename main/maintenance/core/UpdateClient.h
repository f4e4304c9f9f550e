// The steps of the automatic update without windows: the version file (signed by the maker), the
// request for the download folder and the download of the update's files into the folder
// "update" under the root folder. Each step reports its outcome; the window turns it into the
// message. Nothing is started here: PrepareSetup only names the checked setup program.
//
// The addresses and the maker's public key are files installed in the root folder
// (UpdateSetupFileName, UpdateKeyFileName); without them, or with an address that is neither
// https nor loopback, the update is not set up.
#pragma once

#include <QString>
#include <functional>

#include "FeedHttp.h"
#include "maintenance/core/UpdateVersionFile.h"

namespace maintenance {

inline constexpr const char* UpdateSetupFileName = "WerkmainUpdate.ini";
inline constexpr const char* UpdateKeyFileName = "WerkmainUpdate.pem";

struct TUpdateSetup {
  QString VersionUrl;    // the version file; its signature is at VersionUrl + ".sig"
  QString DownloadPage;  // the maker's page with the list of downloads
  QByteArray PublicKeyPem;
};

// False when a file is missing, an address is not allowed or the key is no Ed25519 key.
bool LoadUpdateSetup(const QString& rootFolder, TUpdateSetup& setup);

// rootFolder + "/update/".
QString UpdateFolderOf(const QString& rootFolder);

// What the download window hands in for a step; every member may be empty.
struct TUpdateTransfer {
  std::function<bool()> Cancelled;
  std::function<void(const QString&)> Status;
  // Before each file of the update: its number (from 1), the number of files, its entry.
  std::function<void(int, int, const TUpdateFileEntry&)> FileStarted;
  // After each checked file: the bytes of all files so far.
  std::function<void(qint64)> FileChecked;
};

enum class TUpdateStep {
  Ok,
  NoTempFile,  // no temporary file could be reserved in the update folder
  Failed,      // the server did not deliver (no answer, status not 200, cancel, size or hash)
  Unusable,    // the answer cannot be used (bad signature, missing or unsafe values)
  Refused,     // the server refused the download (a download address with a blank)
};

class TUpdateClient {
 public:
  // http is not owned and must outlive the client.
  TUpdateClient(TFeedHttpClient& http, TUpdateSetup setup, QString updateFolder);

  const QString& UpdateFolder() const { return updateFolder_; }

  // The version file, its signature checked before it is read.
  TUpdateStep FetchVersionInfo(const TUpdateTransfer& transfer, TUpdateVersionInfo& info);
  // The download folder of the update from the server script (address from DownloadLocationUrl);
  // baseUrl gets URL + "autoupdate/".
  TUpdateStep RequestDownloadLocation(const TUpdateTransfer& transfer, const QString& requestUrl,
                                      QString& baseUrl);
  // Empties the update folder, then fetches every file and checks its size and SHA-256; on a
  // failure the folder is emptied again, so that no part of an update is left to be started.
  TUpdateStep DownloadFiles(const TUpdateTransfer& transfer, const TUpdateVersionInfo& info,
                            const QString& baseUrl);
  // The setup program of a completed download, made executable for its owner; empty when it is
  // not there.
  QString PrepareSetup(const TUpdateVersionInfo& info) const;

 private:
  bool Fetch(const QString& url, const QString& target, const TUpdateTransfer& transfer,
             qint64* bytes = nullptr);
  bool EmptyUpdateFolder();

  TFeedHttpClient& http_;
  TUpdateSetup setup_;
  QString updateFolder_;
};

}  // namespace maintenance
