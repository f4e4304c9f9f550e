#include "UserLogin.h"

#include <QDateTime>

#include "LoginState.h"
#include "MessageService.h"
#include "UserRights.h"
#include "btrieve_api.h"

namespace st = btrieve::status;
namespace ur = user_rights;

namespace {

void Show(MessageKind kind, const QString& text) {
  CurrentMessageService().Show(kind, QStringLiteral("Werkora"), text);
}

QString Now() {
  return QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

void WriteLastLogin(TBenRecord& record, const QString& loginTime, const TLoginChoice& choice) {
  record.lDatum = loginTime.left(10);
  record.lZeit = loginTime;
  if (choice.ClientsInUse) record.LastMandant = choice.Client;
  if (choice.FirmsInUse) record.LastFirma = choice.Firm;
}

}  // namespace

TUserLogin::TUserLogin(TForm_Controll& controll, TLoginSession& session, QString initialUserName)
    : session_(session),
      initialUserName_(std::move(initialUserName)),
      users_(controll, "BEN_Get"),
      groups_(controll, "GRP_Get") {}

bool TUserLogin::IsInitialUser(const QString& name) const {
  return !initialUserName_.isEmpty() && name.trimmed() == initialUserName_;
}

bool TUserLogin::Open() {
  found_ = false;
  return users_.Open() && groups_.Open();
}

bool TUserLogin::LookupUser(const QString& name) {
  TBenRecord record;
  found_ = !name.trimmed().isEmpty() &&
           users_.Find(QStringLiteral("B"), name.trimmed(), record) == st::kSuccess;
  if (!found_) return false;
  user_ = record;
  session_.State.AddressRights = user_.Address;
  session_.State.UserRights = ur::LoginRights(user_.Zk, nullptr);
  return true;
}

bool TUserLogin::GroupExists(const QString& name) {
  TBenRecord group;
  return !name.trimmed().isEmpty() &&
         groups_.Find(QStringLiteral("G"), name.trimmed(), group) == st::kSuccess;
}

void TUserLogin::TakeLogin(const TBenRecord& record, bool mainUser, const QString& loginTime) {
  session_.State.UserName = record.Name;
  session_.State.UserSign = record.Kurzzeichen;
  session_.State.LoginTime = loginTime;
  session_.State.MainUser = mainUser;
  bool corrupt = false;
  session_.State.UserRights = ur::LoginRights(record.Zk, &corrupt);
  session_.State.AddressRights = record.Address;
  if (corrupt && !mainUser)
    Show(MessageKind::Warning,
         QStringLiteral("Die Berechtigungen des Benutzers \"%1\" sind beschädigt. Die Anmeldung "
                        "erfolgt ohne Zugriffsrechte.\nBitte wenden Sie sich an den "
                        "Administrator, um die Gruppeneinstellung zu korrigieren.")
             .arg(record.Name));
}

TLoginCheck TUserLogin::CheckPasswort(const QString& typedName, const QString& password,
                                      const TLoginChoice& choice) {
  const QString name = typedName.trimmed();
  TBenRecord record;
  const int16_t status =
      name.isEmpty() ? st::kKeyNotFound : users_.Find(QStringLiteral("B"), name, record);
  if (status != st::kSuccess && status != st::kKeyNotFound) {
    Show(MessageKind::Error, TUsersFile::DatabaseError(status, QStringLiteral("GetEqual")));
    return TLoginCheck::Refused;
  }
  if (status == st::kKeyNotFound) {
    found_ = false;
    if (!IsInitialUser(name)) {
      Show(MessageKind::Question, QStringLiteral("Benutzer nicht angelegt!\nneu eingeben oder "
                                                 "beenden!"));
      return TLoginCheck::UserNotFound;
    }
    return CreateMainUser(password, choice);
  }

  if (!users_.CheckPassword(record, password)) return TLoginCheck::WrongPassword;
  const bool mainUser = IsInitialUser(name);
  // A password of older data kept in the clear is replaced by its hash with this login's write.
  if (TUsersFile::HasClearPassword(record) && !users_.SetPassword(record, password)) {
    Show(MessageKind::Error, QStringLiteral("Das Kennwort konnte nicht verschlüsselt werden."));
    return TLoginCheck::Refused;
  }
  if (!mainUser && !GroupExists(record.Gruppe)) {
    Show(MessageKind::Error,
         QStringLiteral("Der Loginvorgang ist fehlgeschlagen, weil die\nBerechtigungen nicht "
                        "korrekt sind. Bitte wenden\nSie sich an den Administrator, um die "
                        "Gruppeneinstellung\nzu korrigieren."));
    return TLoginCheck::Refused;
  }
  const QString loginTime = Now();
  WriteLastLogin(record, loginTime, choice);
  if (const int16_t s = users_.Update(record); s != st::kSuccess) {
    Show(MessageKind::Error, TUsersFile::DatabaseError(s, QStringLiteral("Update")));
    return TLoginCheck::Refused;
  }
  user_ = record;
  found_ = true;
  TakeLogin(record, mainUser, loginTime);
  return TLoginCheck::Ok;
}

TLoginCheck TUserLogin::CreateMainUser(const QString& typed, const TLoginChoice& choice) {
  const std::optional<QString> password = AskMainPassword ? AskMainPassword() : std::nullopt;
  if (!password || password->isEmpty()) return TLoginCheck::Refused;
  TBenRecord record;
  record.Firma = users_.CurrentFirm();
  record.KZ = QStringLiteral("B");
  record.Name = initialUserName_;
  record.Zk = ur::Filled(ur::kRead);
  const QString loginTime = Now();
  WriteLastLogin(record, loginTime, choice);
  if (!users_.SetPassword(record, *password)) {
    Show(MessageKind::Error,
         QStringLiteral("Das Kennwort konnte nicht verschlüsselt werden. Der Hauptbenutzer "
                        "wurde nicht angelegt."));
    return TLoginCheck::Refused;
  }
  if (const int16_t s = users_.Insert(record); s != st::kSuccess) {
    Show(MessageKind::Error, TUsersFile::DatabaseError(s, QStringLiteral("Insert")));
    return TLoginCheck::Refused;
  }
  user_ = record;
  found_ = true;
  // A password typed into the login dialog must be the one just set.
  if (!typed.isEmpty() && typed != *password) {
    Show(MessageKind::Information,
         QStringLiteral("Das Kennwort des Hauptbenutzers wurde festgelegt.\nBitte melden Sie "
                        "sich mit dem neuen Kennwort an."));
    return TLoginCheck::WrongPassword;
  }
  TakeLogin(record, true, loginTime);
  return TLoginCheck::Ok;
}

bool TUserLogin::VerifyMainUser(const QString& name, const QString& password) {
  TBenRecord record;
  return IsInitialUser(name) &&
         users_.Find(QStringLiteral("B"), name.trimmed(), record) == st::kSuccess &&
         users_.CheckPassword(record, password);
}
