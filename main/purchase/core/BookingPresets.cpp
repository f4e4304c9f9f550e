#include "purchase/core/BookingPresets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

#include "masterdata/core/CostCentreFile.h"
#include "masterdata/core/RecordStrings.h"

namespace purchase {

namespace {

// The strings: offset and width, the length byte included.
constexpr masterdata::TRecordString kUser{0, 16};
constexpr masterdata::TRecordString kCostCentreNumber{23, 9};
constexpr masterdata::TRecordString kCostCentreName{32, 31};
constexpr masterdata::TRecordString kLogFile{63, 65};
constexpr int kJobCosting = 16;
constexpr int kStockBooking = 17;
constexpr int kChangePrice = 18;
constexpr int kOpenItems = 19;
constexpr int kLogPerPosition = 20;
constexpr int kLogTotals = 21;
constexpr int kSerialNumbers = 22;

using masterdata::ReadRecordString;
using masterdata::WriteRecordString;

// The user field's bytes as a record holds them.
QByteArray UserField(const QString& user) {
  QByteArray field(kUser.width, '\0');
  WriteRecordString(field.data(), kUser, user);
  return field;
}

QString FileError(const QString& action, const QString& path, const QString& reason) {
  return QStringLiteral("Die Datei %1 konnte nicht %2 werden: %3")
      .arg(QDir::toNativeSeparators(path), action, reason);
}

}  // namespace

QString TBookingPresetsFile::FileName(bool newDataFormat) {
  return newDataFormat ? QStringLiteral("WR_BES_1.CFG") : QStringLiteral("PHWBES_1.CFG");
}

QString TBookingPresetsFile::FilePath(const QString& firmPath1, const QString& dataPath,
                                      bool newDataFormat) {
  const QString costCentres =
      masterdata::TCostCentreFile::FilePath(firmPath1, dataPath, newDataFormat);
  return QFileInfo(costCentres).dir().filePath(FileName(newDataFormat));
}

TBookingPresets TBookingPresetsFile::Decode(const char* record) {
  TBookingPresets p;
  p.user = ReadRecordString(record, kUser);
  const int mode = uint8_t(record[kJobCosting]);
  p.jobCosting = mode <= TBookingPresets::Positions ? mode : TBookingPresets::NotBooked;
  p.stockBooking = record[kStockBooking] != 0;
  p.changePurchasePrice = record[kChangePrice] != 0;
  p.openItems = record[kOpenItems] != 0;
  p.logPerPosition = record[kLogPerPosition] != 0;
  p.logTotals = record[kLogTotals] != 0;
  p.serialNumbers = record[kSerialNumbers] != 0;
  p.costCentreNumber = ReadRecordString(record, kCostCentreNumber);
  p.costCentreName = ReadRecordString(record, kCostCentreName);
  p.logFile = ReadRecordString(record, kLogFile);
  return p;
}

QByteArray TBookingPresetsFile::Encode(const TBookingPresets& p) {
  QByteArray bytes(kRecordSize, '\0');
  char* record = bytes.data();
  WriteRecordString(record, kUser, p.user);
  record[kJobCosting] = char(uint8_t(std::clamp(p.jobCosting, 0, 255)));
  record[kStockBooking] = p.stockBooking;
  record[kChangePrice] = p.changePurchasePrice;
  record[kOpenItems] = p.openItems;
  record[kLogPerPosition] = p.logPerPosition;
  record[kLogTotals] = p.logTotals;
  record[kSerialNumbers] = p.serialNumbers;
  WriteRecordString(record, kCostCentreNumber, p.costCentreNumber);
  WriteRecordString(record, kCostCentreName, p.costCentreName);
  WriteRecordString(record, kLogFile, p.logFile);
  return bytes;
}

QByteArray TBookingPresetsFile::Padded(QByteArray bytes) {
  if (const qsizetype rest = bytes.size() % kRecordSize) bytes.append(kRecordSize - rest, '\0');
  return bytes;
}

int TBookingPresetsFile::FindUser(const QByteArray& bytes, const QString& user) {
  const QByteArray padded = Padded(bytes);
  // The name as a record holds it: cut to its width, in the data code page.
  const QString wanted = ReadRecordString(UserField(user).constData(), kUser);
  int found = -1;
  for (qsizetype at = 0, slot = 1; at < padded.size(); at += kRecordSize, ++slot) {
    if (ReadRecordString(padded.constData() + at, kUser) == wanted) found = int(slot);
  }
  return found;
}

bool TBookingPresetsFile::Load(QByteArray& bytes) {
  QFile file(path_);
  if (!file.exists()) {
    QDir().mkpath(QFileInfo(path_).absolutePath());
    if (!file.open(QIODevice::WriteOnly)) {
      error_ = FileError(QStringLiteral("angelegt"), path_, file.errorString());
      return false;
    }
    bytes.clear();
    return true;
  }
  if (!file.open(QIODevice::ReadOnly)) {
    error_ = FileError(QStringLiteral("gelesen"), path_, file.errorString());
    return false;
  }
  bytes = Padded(file.readAll());
  if (file.error() != QFileDevice::NoError) {
    error_ = FileError(QStringLiteral("gelesen"), path_, file.errorString());
    return false;
  }
  return true;
}

bool TBookingPresetsFile::Read(const QString& path, const QString& user) {
  path_ = path;
  user_ = user.left(kUserLength);
  error_.clear();
  current_ = {};
  index_ = -1;
  records_.clear();
  readable_ = Load(records_);
  if (!readable_) records_.clear();
  index_ = FindUser(records_, user_);
  if (index_ > 0) current_ = Decode(records_.constData() + qsizetype(index_ - 1) * kRecordSize);
  if (current_.logFile.trimmed().isEmpty()) current_.logFile = kDefaultLogFile;
  return index_ > 0;
}

bool TBookingPresetsFile::Write() {
  error_.clear();
  if (path_.isEmpty()) {
    error_ = QStringLiteral("Die Voreinstellungen wurden noch nicht gelesen.");
    return false;
  }
  if (!readable_) {
    error_ = QStringLiteral(
                 "Die Datei %1 konnte nicht gelesen werden; die Voreinstellungen werden nicht "
                 "gespeichert.")
                 .arg(QDir::toNativeSeparators(path_));
    return false;
  }
  QByteArray bytes;
  if (!Load(bytes)) return false;
  TBookingPresets presets = current_;
  presets.user = user_;
  const QByteArray record = Encode(presets);
  int index = FindUser(bytes, user_);
  if (index > 0) {
    bytes.replace(qsizetype(index - 1) * kRecordSize, kRecordSize, record);
  } else {
    bytes.append(record);
    index = int(bytes.size() / kRecordSize);
  }
  QSaveFile file(path_);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    error_ = FileError(QStringLiteral("geschrieben"), path_, file.errorString());
    return false;
  }
  records_ = bytes;
  index_ = index;
  current_ = presets;
  return true;
}

}  // namespace purchase
