// The work of the Datanorm direct download window for one supplier at a time: checking the
// supplier's server for new files (the update information compared with the last-update file)
// and taking the marked files over (downloaded, unpacked into the download folder's "Datanorm"),
// after which the window hands over to a Datanorm import window.
//
// What a caller may rely on:
// - Transfers run on the worker of a TDirectTransfer; everything else, the messages included,
//   runs on the main thread. While one runs (Busy) Check and TakeOver refuse.
// - The login (`Benutzer` and the opened password, trimmed) goes only with the take-over's
//   requests and only over https to the host of the supplier's `Downloadlink`.
// - Downloaded programs are never started: an ".exe" is read as a ZIP archive when it is one,
//   else "Das Setup kann nicht gestartet werden!". Files land only in the download folder and
//   its "Datanorm" folder; `TakenOver` names the files this take-over unpacked, and only those
//   are deleted afterwards (DeleteFiles).
// - No message and no status text holds the password.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

#include "import/core/direct/AccessData.h"
#include "import/core/direct/DirectFiles.h"
#include "import/core/direct/DirectHttp.h"

class MessageService;

namespace direct {

inline const QString kCaption = QStringLiteral("Datanorm DIREKT");

// The supplier being worked on.
struct TDirectSupplier {
  QString konto;  // trimmed account
  TAccessRecord access;
  QString password;  // opened, for the take-over's login
};

class TDirectDownload : public QObject {
  Q_OBJECT

 public:
  TDirectDownload(MessageService& messages, QString downloadFolder, QObject* parent = nullptr);

  // "DatanormDirekt" + firm digit in the data directory, ending in "/".
  static QString DownloadFolderOf(const QString& dataDir, const QString& firmNo);
  QString DownloadFolder() const { return folder_; }
  // Where archives are unpacked and the import window's file dialog starts, ending in "/".
  QString UnpackFolder() const { return folder_ + QStringLiteral("Datanorm/"); }
  // Deletes the files named (those TakenOver gave); returns how many went.
  static int DeleteFiles(const QStringList& files);

  // A new supplier: the file list emptied.
  void SetSupplier(const TDirectSupplier& supplier);
  const TDirectSupplier& Supplier() const { return supplier_; }
  const std::vector<TDirectFile>& Files() const { return files_; }
  void SetMarked(int row, bool marked);
  void ClearFiles();

  // The double click: false when nothing started (no `Downloadlink`, busy, no temporary file).
  bool Check();
  // "Datanormdaten einspielen": false when nothing started.
  bool TakeOver();
  void Abort() { transfer_.Abort(); }
  bool Busy() const { return transfer_.Running(); }
  TDirectTransfer& Transfer() { return transfer_; }

  // Certificates to trust besides the system's (tests).
  QString CaFile;

 signals:
  void StatusChanged(const QString& text);
  void BusyChanged(bool busy);
  void ListChanged();
  // A check has ended (also when it failed; found: new files were reported).
  void CheckEnded(bool found);
  // A take-over has ended; unpacked lists the files it unpacked (empty: nothing to hand over).
  void TakenOver(const QStringList& unpacked);

 private:
  enum class Step { None, Check, TakeOver };
  void Finished(const std::vector<THttpResult>& results);
  void CheckFinished(const THttpResult& result);
  void TakeOverFinished(const std::vector<THttpResult>& results);
  void Unpack(TDirectFile& file, QStringList& unpacked);
  void WriteList();
  void Error(const QString& text);
  void Status(const QString& text) { emit StatusChanged(text); }

  MessageService& messages_;
  QString folder_;
  TDirectSupplier supplier_;
  std::vector<TDirectFile> files_;
  TDirectTransfer transfer_;
  Step step_ = Step::None;
  QString tempFile_;
  std::vector<int> jobRows_;  // the row of each take-over request
};

}  // namespace direct
