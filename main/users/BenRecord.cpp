#include "BenRecord.h"

#include <cstring>
#include <string>

#include "BTRVCodePage.h"

namespace {

struct Span {
  size_t offset;
  size_t size;
};

constexpr Span kKZ{1, 1}, kName{2, 15}, kKennwort{17, 15}, kKurzzeichen{32, 10}, kLDatum{42, 10},
    kLZeit{52, 20}, kDrucker{72, 20}, kGruppe{92, 15}, kZk{107, 255}, kLastMandant{362, 10},
    kLastFirma{372, 10}, kPwHash{385, 24}, kReserved{409, TBenRecord::kReservedSize};
constexpr size_t kAddress = 382;

QByteArray Raw(const uint8_t* bytes, Span s) {
  return QByteArray(reinterpret_cast<const char*>(bytes + s.offset), qsizetype(s.size));
}

// Up to the first zero byte, without trailing blanks and control bytes.
QByteArray Trimmed(QByteArray raw) {
  const qsizetype zero = raw.indexOf('\0');
  if (zero >= 0) raw.truncate(zero);
  while (!raw.isEmpty() && uint8_t(raw.back()) <= ' ') raw.chop(1);
  return raw;
}

QString Text(const uint8_t* bytes, Span s) {
  const QByteArray raw = Trimmed(Raw(bytes, s));
  return QString::fromStdString(
      DecodeCodePage(TCodePageTable::cp850, std::string_view(raw.constData(), size_t(raw.size()))));
}

void PutBytes(uint8_t* bytes, Span s, const QByteArray& value, char pad) {
  std::memset(bytes + s.offset, pad, s.size);
  std::memcpy(bytes + s.offset, value.constData(), std::min(s.size, size_t(value.size())));
}

void PutText(uint8_t* bytes, Span s, const QString& value) {
  const std::string encoded = EncodeCodePage(TCodePageTable::cp850, value.toStdString());
  PutBytes(bytes, s, QByteArray(encoded.data(), qsizetype(encoded.size())), ' ');
}

}  // namespace

TBenRecord TBenRecord::Unpack(const uint8_t* bytes) {
  TBenRecord r;
  r.Firma = bytes[0];
  r.KZ = Text(bytes, kKZ);
  r.Name = Text(bytes, kName);
  r.Kennwort = Text(bytes, kKennwort);
  r.Kurzzeichen = Text(bytes, kKurzzeichen);
  r.lDatum = Text(bytes, kLDatum);
  r.lZeit = Text(bytes, kLZeit);
  r.Drucker = Text(bytes, kDrucker);
  r.Gruppe = Text(bytes, kGruppe);
  // Rights are bytes, not text: only the padding behind them goes.
  r.Zk = Raw(bytes, kZk);
  while (!r.Zk.isEmpty() && (r.Zk.back() == ' ' || r.Zk.back() == '\0')) r.Zk.chop(1);
  r.LastMandant = Text(bytes, kLastMandant);
  r.LastFirma = Text(bytes, kLastFirma);
  for (size_t i = 0; i < r.Address.size(); ++i) {
    const uint8_t b = bytes[kAddress + i];
    r.Address[i] = b == ' ' ? 0 : b;
  }
  r.PwHash = Trimmed(Raw(bytes, kPwHash));
  r.Reserved = Raw(bytes, kReserved);
  return r;
}

void TBenRecord::Pack(uint8_t* bytes) const {
  bytes[0] = Firma;
  PutText(bytes, kKZ, KZ);
  PutText(bytes, kName, Name);
  PutText(bytes, kKennwort, Kennwort);
  PutText(bytes, kKurzzeichen, Kurzzeichen);
  PutText(bytes, kLDatum, lDatum);
  PutText(bytes, kLZeit, lZeit);
  PutText(bytes, kDrucker, Drucker);
  PutText(bytes, kGruppe, Gruppe);
  PutBytes(bytes, kZk, Zk, ' ');
  PutText(bytes, kLastMandant, LastMandant);
  PutText(bytes, kLastFirma, LastFirma);
  for (size_t i = 0; i < Address.size(); ++i)
    bytes[kAddress + i] = Address[i] == 0 ? uint8_t(' ') : Address[i];
  PutBytes(bytes, kPwHash, PwHash, ' ');
  PutBytes(bytes, kReserved, Reserved, '\0');
}
