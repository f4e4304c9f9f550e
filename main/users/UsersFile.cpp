#include "UsersFile.h"

#include "Controll.h"
#include "PasswordHash.h"
#include "VAccess.h"
#include "btrieve_api.h"

#include <openssl/crypto.h>

namespace st = btrieve::status;

TUsersFile::TUsersFile(TForm_Controll& controll, const std::string& name)
    : controll_(controll), access_(std::make_unique<TVAccess>(name)) {
  access_->SetTableName("BEN_Table");
}

TUsersFile::~TUsersFile() = default;

bool TUsersFile::Open() {
  access_->Close();
  if (!controll_.OpenTable(kTableUsers, *access_) || !access_->Active()) return false;
  return true;
}

void TUsersFile::Close() {
  access_->Close();
}

bool TUsersFile::Active() const {
  return access_->Active();
}

QString TUsersFile::Location() const {
  return access_->Active() ? QString::fromStdString(access_->Location()) : QString();
}

uint8_t TUsersFile::CurrentFirm() const {
  const QString digit = controll_.Firm().FirmNo.trimmed();
  return digit.size() == 1 && digit[0] >= u'1' && digit[0] <= u'9'
             ? uint8_t(digit[0].unicode() - u'0')
             : uint8_t(1);
}

bool TUsersFile::Fits() const {
  return access_->BufferSize() >= TBenRecord::kSize;
}

void TUsersFile::Load(const TBenRecord& record) {
  access_->Clear();
  if (Fits()) record.Pack(access_->RecordBuffer());
}

TBenRecord TUsersFile::Current() const {
  return Fits() ? TBenRecord::Unpack(access_->RecordBuffer()) : TBenRecord();
}

int16_t TUsersFile::Find(const QString& kz, const QString& name, TBenRecord& record) {
  if (!access_->Active()) return st::kFileNotOpen;
  TBenRecord key;
  key.Firma = CurrentFirm();
  key.KZ = kz;
  key.Name = name;
  Load(key);
  access_->SetIndexNumber(0);
  const int16_t status = access_->GetEqual();
  if (status == st::kSuccess) record = Current();
  return status;
}

int16_t TUsersFile::Insert(const TBenRecord& record) {
  if (!access_->Active()) return st::kFileNotOpen;
  Load(record);
  return access_->Insert();
}

int16_t TUsersFile::Update(const TBenRecord& record) {
  if (!access_->Active()) return st::kFileNotOpen;
  Load(record);
  return access_->Update();
}

int16_t TUsersFile::Delete() {
  if (!access_->Active()) return st::kFileNotOpen;
  return access_->Delete();
}

std::vector<TBenRecord> TUsersFile::List(const QString& kz, size_t max, bool* more,
                                         int16_t* status) {
  std::vector<TBenRecord> records;
  if (more) *more = false;
  if (status) *status = st::kSuccess;
  if (!access_->Active()) {
    if (status) *status = st::kFileNotOpen;
    return records;
  }
  TBenRecord key;
  key.Firma = CurrentFirm();
  key.KZ = kz;
  Load(key);
  access_->SetIndexNumber(0);
  int16_t s = access_->GetGreaterOrEqual();
  while (s == st::kSuccess) {
    TBenRecord r = Current();
    if (r.Firma != key.Firma || r.KZ != kz) break;
    if (records.size() == max) {
      if (more) *more = true;
      break;
    }
    records.push_back(std::move(r));
    s = access_->GetNext();
  }
  if (s != st::kSuccess && s != st::kEndOfFile && s != st::kKeyNotFound && status) *status = s;
  return records;
}

bool TUsersFile::SetPassword(TBenRecord& record, const QString& password) {
  const std::optional<QByteArray> stored = HashPassword(password);
  if (!stored) return false;
  record.PwHash = *stored;
  // Whatever older data kept there in the clear goes.
  record.Kennwort.clear();
  return true;
}

bool TUsersFile::HasClearPassword(const TBenRecord& record) {
  return record.PwHash.trimmed().isEmpty() && !record.Kennwort.isEmpty();
}

bool TUsersFile::CheckPassword(const TBenRecord& record, const QString& typed) {
  if (HasClearPassword(record)) {
    const QByteArray stored = record.Kennwort.toUtf8(), given = typed.toUtf8();
    return stored.size() == given.size() &&
           CRYPTO_memcmp(stored.constData(), given.constData(), size_t(stored.size())) == 0;
  }
  return PasswordMatches(record.PwHash, typed);
}

QString TUsersFile::DatabaseError(int16_t status, const QString& operation) {
  return QStringLiteral(
             "Fehler beim Zugriff auf die Datenbank.\nBitte prüfen Sie, ob alle "
             "Datenbank-Einstellungen korrekt sind.\n\nStatus: %1 (%2)")
      .arg(status)
      .arg(operation);
}
