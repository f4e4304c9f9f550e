// Pieces the import runs of the catalogue formats share (a worker opens its views by
// TRunViewSpec): the worker's batched transaction, and the decoding of a file's line bytes.
//
// What a caller may rely on:
// - TRunBatch commits every kRecordsPerCommit steps or kMsPerCommit ms and whenever asked; a
//   failed commit is handed to its notice function with the engine's status.
// - DecodeLine maps each byte through Windows-1252, with `oem` after the OEM-to-ANSI table.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "BTRVClientTransaction.h"
#include "BTRVDatabase.h"

namespace importcore {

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

QString DecodeLine(const QByteArray& bytes, bool oem = false);

// The notice of a write the engine refused: table, key and status.
QString RefusedNotice(const QString& what, const QString& table, const QString& key,
                      int16_t status);

}  // namespace importcore
