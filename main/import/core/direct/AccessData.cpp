/*
 * Keeps each supplier account in two table views keyed by the trimmed account: add_ holds the
 * visible fields, ads_ the sealed password. A method first positions a view with Find or
 * FindSecret, and the field reads, updates and deletes after it act on that current record, so the
 * order of calls inside a method matters. Open has to succeed before any of them. Passwords go
 * through one TAccessSecret that is loaded when first needed and then kept. Engine statuses come
 * back as a TAccessResult with a text to show.
 */
#include "import/core/direct/AccessData.h"

#include <string>

#include "BTRVErrors.h"
#include "Controll.h"
#include "ControllTables.h"
#include "MessageService.h"
#include "VAccess.h"
#include "btrieve_api.h"

namespace direct {

namespace {

namespace st = btrieve::status;

// The stem has to differ from the access data's own, because Open passes the same table number for
// both files.
constexpr char kSecretStem[] = "ADS";

// Trimming makes a field of blanks read as empty, which the isEmpty checks on `Secret` rely on.
QString Field(const TVAccess& view, const char* name) {
  return QString::fromStdString(view.FieldText(name)).trimmed();
}

void Put(TVAccess& view, const char* name, const QString& value) {
  view.SetFieldValue(name, value.toStdString());
}

// Copies the view's current record, so it is called only after a read that succeeded.
TAccessRecord RecordOf(const TVAccess& view) {
  TAccessRecord r;
  r.Konto = Field(view, "Konto");
  r.EMail = Field(view, "EMail");
  r.Domain = Field(view, "Domain");
  r.Downloadlink = Field(view, "Downloadlink");
  r.lastUpdate = Field(view, "lastUpdate");
  r.Gruppe = Field(view, "Gruppe");
  r.Kundennummer = Field(view, "Kundennummer");
  r.Benutzer = Field(view, "Benutzer");
  return r;
}

// lastUpdate is not written: on an update the value read before stays in the buffer. `Passwort` is
// left to Save.
void PutRecord(TVAccess& view, const TAccessRecord& r) {
  Put(view, "Konto", r.Konto.trimmed());
  Put(view, "EMail", r.EMail);
  Put(view, "Domain", r.Domain);
  Put(view, "Downloadlink", r.Downloadlink);
  Put(view, "Gruppe", r.Gruppe);
  Put(view, "Kundennummer", r.Kundennummer);
  Put(view, "Benutzer", r.Benutzer);
}

}  // namespace

TAccessStore::TAccessStore(TForm_Controll& controll, QString keyFile)
    : controll_(controll),
      keyFile_(std::move(keyFile)),
      add_(std::make_unique<TVAccess>("ADD")),
      ads_(std::make_unique<TVAccess>("ADS")) {
  add_->SetTableName("ADD_Table");
  ads_->SetTableName("ADS_Table");
}

TAccessStore::~TAccessStore() {
  Close();
}

// May be called again: a view that is already active is skipped. When the second file fails, the
// first stays open until Close or the destructor.
bool TAccessStore::Open() {
  if (!add_->Active() && !controll_.OpenTable(kTableAccessData, *add_)) return false;
  if (ads_->Active()) return true;
  // Beside the access data, under a stem of its own: it has no catalogue number.
  const TTableDef* def = TControllTables::TableDef(kTableAccessData);
  // An exception of the engine becomes a message and false, so callers have one form of failure to
  // handle.
  try {
    return controll_.OpenDataFile(otNormal, {}, *ads_, kTableAccessData,
                                  QString::fromLatin1(kSecretStem), def->PageNew, def->PageOld,
                                  false) &&
           ads_->Active();
  } catch (const EVAccessError& e) {
    controll_.Messages().Show(MessageKind::Error, QStringLiteral("DatanormDIREKT"),
                              QString::fromUtf8(e.what()));
    return false;
  }
}

// The Active checks let the destructor run this again after an explicit Close without effect.
void TAccessStore::Close() {
  if (ads_ && ads_->Active()) ads_->Close();
  if (add_ && add_->Active()) add_->Close();
}

TAccessResult TAccessStore::Engine(const TVAccess& view, int16_t status) const {
  return {false, QString::fromStdString(StatusText(view.Name(), status, view.TableName()))};
}

// Looks the account up by index 0 with a cleared buffer, so no value of an earlier record remains
// in it. On success add_ stays on the record; Password, Save and Remove go on from there.
std::optional<TAccessRecord> TAccessStore::Find(const QString& konto, int16_t* status) {
  add_->Clear();
  add_->SetIndexNumber(0);
  Put(*add_, "Konto", konto.trimmed());
  const int16_t s = add_->GetEqual();
  if (status) *status = s;
  if (s != st::kSuccess) return std::nullopt;
  return RecordOf(*add_);
}

// Moves the same view as Find, so a record found before is no longer the current one.
std::optional<TAccessRecord> TAccessStore::ReadAt(uint32_t position) {
  add_->SetPosition(position);
  if (add_->GetDirect() != st::kSuccess) return std::nullopt;
  return RecordOf(*add_);
}

TAccessResult TAccessStore::Ensure(const QString& konto) {
  int16_t status = 0;
  if (Find(konto, &status)) return {true, {}};
  // Only the two statuses for "no such record" lead to the insert. Any other one is a failed read,
  // and inserting after it could hit an account that exists.
  if (status != st::kKeyNotFound && status != st::kEndOfFile) return Engine(*add_, status);
  add_->Clear();
  Put(*add_, "Konto", konto.trimmed());
  if (const int16_t s = add_->Insert(); s != st::kSuccess) return Engine(*add_, s);
  return {true, {}};
}

// Leaves ads_ on the found row, which the Update in Save and the Delete in Save and Remove then
// act on.
bool TAccessStore::FindSecret(const QString& konto) {
  ads_->Clear();
  ads_->SetIndexNumber(0);
  Put(*ads_, "Konto", konto.trimmed());
  return ads_->GetEqual() == st::kSuccess;
}

// A failed load is not remembered, so the next call tries the key file again. The pointer refers
// to secret_ and is valid as long as the store.
const TAccessSecret* TAccessStore::Secret(QString* error) {
  if (!secret_) secret_ = TAccessSecret::Load(keyFile_, error);
  return secret_ ? &*secret_ : nullptr;
}

// Needs no key: a sealed value counts as a password even if it could not be opened.
bool TAccessStore::HasPassword(const QString& konto) {
  if (FindSecret(konto) && !Field(*ads_, "Secret").isEmpty()) return true;
  return Find(konto) && !QString::fromStdString(add_->FieldText("Passwort")).trimmed().isEmpty();
}

std::optional<QString> TAccessStore::Password(const QString& konto, QString* error) {
  if (FindSecret(konto)) {
    const QByteArray sealed = Field(*ads_, "Secret").toLatin1();
    if (!sealed.isEmpty()) {
      const TAccessSecret* secret = Secret(error);
      if (!secret) return std::nullopt;
      // A sealed value that does not open ends the search with nullopt; the clear field is not
      // tried in its place.
      std::optional<QString> clear = secret->Open(sealed);
      if (!clear && error)
        *error = QStringLiteral(
                     "Das Kennwort kann mit der Schlüsseldatei \"%1\" nicht gelesen "
                     "werden.")
                     .arg(keyFile_);
      return clear;
    }
  }
  // Stored before the passwords were sealed: taken as it stands.
  if (Find(konto)) return QString::fromStdString(add_->FieldText("Passwort")).trimmed();
  // An empty string means "no password stored", while nullopt means "stored but unreadable";
  // callers must keep the two apart.
  return QString();
}

TAccessResult TAccessStore::Save(const TAccessRecord& record,
                                 const std::optional<QString>& password) {
  const QString konto = record.Konto.trimmed();
  int16_t status = 0;
  const bool exists = Find(konto, &status).has_value();
  if (!exists && status != st::kKeyNotFound && status != st::kEndOfFile)
    return Engine(*add_, status);
  std::optional<QString> toSeal = password;
  // With password nullopt and an old clear value "abc", toSeal becomes "abc" and is sealed below.
  // Without a clear value it stays nullopt and ADS is not touched.
  if (!toSeal && exists) {
    const QString clear = QString::fromStdString(add_->FieldText("Passwort")).trimmed();
    if (!clear.isEmpty()) toSeal = clear;
  }
  if (toSeal) {
    const bool hadSecret = FindSecret(konto);
    if (toSeal->isEmpty()) {
      if (hadSecret) {
        if (const int16_t s = ads_->Delete(); s != st::kSuccess) return Engine(*ads_, s);
      }
    } else {
      QString error;
      const TAccessSecret* secret = Secret(&error);
      // Returning here leaves ADD unchanged, so a clear password in it is not lost when the key is
      // unavailable.
      if (!secret) return {false, error};
      const QByteArray sealed = secret->Seal(*toSeal);
      if (sealed.isEmpty())
        return {false, QStringLiteral("Das Kennwort konnte nicht verschlüsselt werden.")};
      // A new row needs a clean buffer and its key; an existing one is current since FindSecret
      // and only gets a new `Secret`.
      if (!hadSecret) {
        ads_->Clear();
        Put(*ads_, "Konto", konto);
      }
      Put(*ads_, "Secret", QString::fromLatin1(sealed));
      const int16_t s = hadSecret ? ads_->Update() : ads_->Insert();
      if (s != st::kSuccess) return Engine(*ads_, s);
    }
  }
  // An update starts from the stored record, so fields PutRecord does not set keep their values;
  // an insert starts from an empty buffer.
  if (exists) {
    // Find above left the view on the record; the password search used the other view.
    Find(konto);
  } else {
    add_->Clear();
  }
  PutRecord(*add_, record);
  // Emptied only at this point, after the write to ADS has gone through.
  Put(*add_, "Passwort", QString());
  const int16_t s = exists ? add_->Update() : add_->Insert();
  if (s != st::kSuccess) return Engine(*add_, s);
  return {true, {}};
}

TAccessResult TAccessStore::Remove(const QString& konto) {
  // The sealed password goes first: if that delete fails, the ADD record is still there and Remove
  // can be repeated.
  if (FindSecret(konto)) {
    if (const int16_t s = ads_->Delete(); s != st::kSuccess) return Engine(*ads_, s);
  }
  int16_t status = 0;
  if (!Find(konto, &status)) {
    // An account without an ADD record counts as removed.
    if (status == st::kKeyNotFound) return {true, {}};
    return Engine(*add_, status);
  }
  if (const int16_t s = add_->Delete(); s != st::kSuccess) return Engine(*add_, s);
  return {true, {}};
}

}  // namespace direct
