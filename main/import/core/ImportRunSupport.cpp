/*
 * Groups the writes of an import into client transactions and turns raw line bytes into text. A
 * run calls Begin, then Step after each record; Step closes a full or old batch through Commit and
 * opens the next through Begin. Decoding is independent of that and uses two tables built on first
 * use.
 */
#include "import/core/ImportRunSupport.h"

#include <array>

#include "BTRVCodePage.h"
#include "ControllText.h"

namespace importcore {

TRunBatch::TRunBatch(TBTRVDatabase& client, std::function<void(const QString&)> notice,
                     std::function<void(bool)> began)
    : client_(client), notice_(std::move(notice)), began_(std::move(began)) {}

void TRunBatch::Begin() {
  transaction_.emplace(client_, TBTRVClientTransaction::OnLeave::Commit);
  const bool own = transaction_->Begin();
  if (began_) began_(own);
  since_.start();
  pending_ = 0;
}

void TRunBatch::Commit() {
  // Told before the commit and even with no transaction open. The destructor comes through here
  // too, so whatever the callbacks capture must outlive the batch.
  if (began_) began_(false);
  if (!transaction_) return;
  const int16_t status = transaction_->Commit();
  transaction_.reset();
  if (status != 0 && notice_)
    notice_(QStringLiteral("Übernahme: Transaktion konnte nicht abgeschlossen werden (Status %1).")
                .arg(QString::number(status)));
}

void TRunBatch::Step() {
  // The 1000th record commits, and so does an earlier one once 1000 ms have passed. Age is checked
  // only here, so an idle batch stays open.
  if (++pending_ < kRecordsPerCommit && since_.elapsed() < kMsPerCommit) return;
  Commit();
  Begin();
}

namespace {

struct TByteChars {
  std::array<char16_t, 256> ansi{}, oem{};
  TByteChars() {
    QByteArray all(256, Qt::Uninitialized);
    for (int b = 0; b < 256; ++b) all[b] = char(b);
    // One call converts all byte values; position b must still belong to byte b afterwards.
    const QByteArray converted = TControllText::OemToAnsi(all);
    for (int b = 0; b < 256; ++b) {
      ansi[b] = CodePageChar(TCodePageTable::cp1252, uint8_t(b));
      oem[b] = CodePageChar(TCodePageTable::cp1252, uint8_t(converted[b]));
    }
  }
};

}  // namespace

QString DecodeLine(const QByteArray& bytes, bool oem) {
  static const TByteChars chars;
  const auto& table = oem ? chars.oem : chars.ansi;
  QString text(bytes.size(), Qt::Uninitialized);
  QChar* out = text.data();
  // Without the cast a signed char such as 0x94 would give a negative index.
  for (qsizetype i = 0; i < bytes.size(); ++i) out[i] = QChar(table[uint8_t(bytes[i])]);
  return text;
}

QString RefusedNotice(const QString& what, const QString& table, const QString& key,
                      int16_t status) {
  return QStringLiteral("%1 %2 (%3) konnte nicht gespeichert werden (Status %4).")
      .arg(what, key.trimmed(), table, QString::number(status));
}

}  // namespace importcore
