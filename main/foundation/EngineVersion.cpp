/*
 * Asks the database engine for its version, turns the answer into display text and takes the major
 * number back out of such a text. The status returned is that of the version request, not of the
 * stop after it, and it must reach the text function together with the buffer, which is read only
 * when the status is 0.
 */
#include "EngineVersion.h"

#include "BTRVAPI32.h"
#include "btrieve_api.h"

namespace {

// The cast restores the sign: FF FF becomes -1, which can never reach a best of 0.
int16_t Le16(const uint8_t* p) {
  return int16_t(uint16_t(p[0] | p[1] << 8));
}

}  // namespace

int16_t QueryEngineVersion(TEngineVersionBuffer& answer) {
  std::array<uint8_t, btrieve::kPositionBlockSize> block{};
  std::array<uint8_t, 256> key{};
  // Twelve zero bytes, the application "MT" and the client number 50.
  std::array<uint8_t, 16> client{};
  client[12] = 'M';
  client[13] = 'T';
  client[15] = 50;
  answer.fill(0);
  uint16_t length = uint16_t(answer.size());
  const int16_t status = BTRVID(btrieve::op::kVersion, block.data(), answer.data(), length,
                                key.data(), 0, client.data());
  // The stop gets a buffer and length of its own, so the answer stays as the version request left
  // it.
  uint16_t stopLength = uint16_t(answer.size());
  TEngineVersionBuffer scratch{};
  BTRVID(btrieve::op::kStop, block.data(), scratch.data(), stopLength, key.data(), 0,
         client.data());
  return status;
}

QString EngineVersionTextOf(int16_t status, const TEngineVersionBuffer& answer) {
  if (status != 0) return QStringLiteral("Fehler: %1").arg(status);
  QString text;
  int bestMajor = 0;
  int bestMinor = 0;
  for (int i = 0; i < 3; ++i) {
    const uint8_t* entry = answer.data() + 5 * i;
    const int major = Le16(entry);
    const int minor = Le16(entry + 2);
    // Both numbers must reach the best: after 9.5, an entry 10.0 is passed over. An equal entry
    // replaces the earlier one and its letter.
    if (major >= bestMajor && minor >= bestMinor) {
      bestMajor = major;
      bestMinor = minor;
      // A letter 0 (no product named) leaves the blank at the end.
      const QString letter = entry[4] ? QString(QChar::fromLatin1(char(entry[4]))) : QString();
      text = QStringLiteral("%1.%2 %3").arg(major).arg(minor).arg(letter);
    }
  }
  return text.left(255);
}

uint8_t EngineMajorVersionOf(const QString& text) {
  const qsizetype dot = text.indexOf(u'.');
  // An error text such as "Fehler: 20" has no point and so gives 10.
  if (dot < 0) return 10;
  bool ok = false;
  const int major = text.left(dot).trimmed().toInt(&ok);
  if (!ok || major < 0 || major > 255) return 10;
  return uint8_t(major);
}
