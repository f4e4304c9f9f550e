// Pieces the import runs of the catalogue formats share: where a worker opens views of its own
// (the window's views' dictionary folder, table and file under the worker's engine client), the
// worker's batched transaction, and the decoding of a file's line bytes.
//
// What a caller may rely on:
// - A TRunViewSpec is taken on the main thread from a window view and opened on the worker; the
//   view it opens belongs to that thread and client alone.
// - TRunBatch commits every kRecordsPerCommit steps or kMsPerCommit ms and whenever asked; a
//   failed commit is handed to its notice function with the engine's status.
// - DecodeLine maps each byte through Windows-1252, with `oem` after the OEM-to-ANSI table.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "BTRVClientTransaction.h"
#include "BTRVDatabase.h"
#include "VAccess.h"

namespace importcore {

struct TRunViewSpec {
  std::string ddfPath, tableName, location, name;
  bool refreshLocations = true;
  TBTRVTextConverter converter;
  bool valid = false;

  static TRunViewSpec Of(const TVAccess* view);
  // Opened on the calling thread under client; the open's status in `status`.
  std::unique_ptr<TVAccess> Open(const TBTRVDatabase& client, const std::string& prefix,
                                 int16_t& status) const;
};

class TRunBatch {
 public:
  static constexpr int kRecordsPerCommit = 1000;
  static constexpr int kMsPerCommit = 1000;

  // began(true) after a transaction began, began(false) when one has ended: callers that keep
  // what they read inside a transaction forget it then.
  TRunBatch(TBTRVDatabase& client, std::function<void(const QString&)> notice,
            std::function<void(bool)> began = {});
  ~TRunBatch() { Commit(); }

  void Begin();
  void Commit();
  // One record written: commits and begins anew once the batch is full or old.
  void Step();

 private:
  TBTRVDatabase& client_;
  std::function<void(const QString&)> notice_;
  std::function<void(bool)> began_;
  std::optional<TBTRVClientTransaction> transaction_;
  QElapsedTimer since_;
  int pending_ = 0;
};

QString DecodeLine(const QByteArray& bytes, bool oem);

// The notice of a write the engine refused: table, key and status.
QString RefusedNotice(const QString& what, const QString& table, const QString& key,
                      int16_t status);

}  // namespace importcore
