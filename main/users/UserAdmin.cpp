#include "UserAdmin.h"

#include <stdexcept>

#include "MessageService.h"
#include "UserRights.h"
#include "btrieve_api.h"

namespace st = btrieve::status;
namespace ur = user_rights;

namespace {

const QString kUser = QStringLiteral("B");
const QString kGroup = QStringLiteral("G");

void Show(MessageKind kind, const QString& text) {
  CurrentMessageService().Show(kind, QStringLiteral("Benutzerverwaltung"), text);
}

QString Clean(const QString& text, int max) {
  return text.trimmed().left(max);
}

}  // namespace

TUserAdmin::TUserAdmin(TForm_Controll& controll, QString initialUserName)
    : file_(controll, "BEN_Admin"),
      initialUserName_(std::move(initialUserName)),
      users_(kMaxUsers),
      groups_(kMaxGroups) {}

bool TUserAdmin::Open() {
  return file_.Open();
}

void TUserAdmin::Close() {
  file_.Close();
}

bool TUserAdmin::Read() {
  users_.assign(kMaxUsers, TUserEntry());
  groups_.assign(kMaxGroups, TGroupEntry());
  deletedUsers_.clear();
  deletedGroups_.clear();
  usersChanged_ = groupsChanged_ = false;

  bool moreUsers = false, moreGroups = false;
  int16_t status = st::kSuccess;
  const std::vector<TBenRecord> users = file_.List(kUser, kMaxUsers, &moreUsers, &status);
  if (status != st::kSuccess) return Report(status, "GetNext");
  const std::vector<TBenRecord> groups = file_.List(kGroup, kMaxGroups, &moreGroups, &status);
  if (status != st::kSuccess) return Report(status, "GetNext");
  for (size_t i = 0; i < users.size(); ++i) {
    const TBenRecord& r = users[i];
    TUserEntry& u = users_[i];
    u.Name = u.OriginalName = r.Name;
    u.Kurzzeichen = r.Kurzzeichen;
    u.lZeit = r.lZeit;
    u.Gruppe = r.Gruppe;
    u.Zk = r.Zk;
    u.Address = r.Address;
    u.HasPassword = !r.PwHash.isEmpty() || !r.Kennwort.isEmpty();
  }
  for (size_t i = 0; i < groups.size(); ++i) {
    TGroupEntry& g = groups_[i];
    g.Name = g.OriginalName = groups[i].Name;
    g.Zk = groups[i].Zk;
    g.Address = groups[i].Address;
  }
  if (groups.empty()) {
    groups_[0].Zk = ur::Filled(ur::kFull);
    groups_[0].Changed = true;
  }
  if (moreUsers || moreGroups)
    Show(MessageKind::Information,
         QStringLiteral("Die Benutzerdatei enthält mehr als %1 Benutzer oder %2 Nutzergruppen. "
                        "Angezeigt und bearbeitet werden nur die ersten; die übrigen bleiben "
                        "unverändert.")
             .arg(kMaxUsers)
             .arg(kMaxGroups));
  return true;
}

const TGroupEntry& TUserAdmin::Group(int index) const {
  if (index < 0 || index >= kMaxGroups) throw std::out_of_range("Falscher Index");
  return groups_[size_t(index)];
}

TGroupEntry& TUserAdmin::GroupAt(int index) {
  if (index < 0 || index >= kMaxGroups) throw std::out_of_range("Falscher Index");
  return groups_[size_t(index)];
}

TUserEntry* TUserAdmin::UserAt(int row) {
  return row >= 0 && row < kMaxUsers ? &users_[size_t(row)] : nullptr;
}

bool TUserAdmin::IsInitialUserRow(int row) const {
  return row >= 0 && row < kMaxUsers && !initialUserName_.isEmpty() &&
         users_[size_t(row)].Name == initialUserName_;
}

int TUserAdmin::FindGroup(const QString& name) const {
  if (name.isEmpty()) return -1;
  for (int i = 0; i < kMaxGroups; ++i)
    if (groups_[size_t(i)].Name == name) return i;
  return -1;
}

bool TUserAdmin::UsedByUsers(const QString& group) const {
  if (group.isEmpty()) return false;
  for (const TUserEntry& u : users_)
    if (!u.IsFree() && u.Gruppe == group) return true;
  return false;
}

bool TUserAdmin::RefusedAsUsed(const QString& group) const {
  if (!UsedByUsers(group)) return false;
  Show(MessageKind::Warning,
       QStringLiteral("Die Nutzergruppe \"%1\" ist noch Benutzern zugeordnet und kann nicht "
                      "gelöscht werden.")
           .arg(group));
  return true;
}

void TUserAdmin::CopyGroupRights(TUserEntry& user, const TGroupEntry& group) {
  user.Gruppe = group.Name;
  user.Zk = group.Zk;
  user.Address = group.Address;
}

bool TUserAdmin::SetUserName(int row, const QString& typed) {
  TUserEntry* user = UserAt(row);
  if (!user) return false;
  const QString name = Clean(typed, kMaxName);
  if (name == user->Name) return true;
  if (IsInitialUserRow(row)) {
    Show(MessageKind::Warning, QStringLiteral("Der Hauptbenutzer \"%1\" kann nicht umbenannt "
                                              "werden.")
                                   .arg(user->Name));
    return false;
  }
  for (int i = 0; i < kMaxUsers; ++i) {
    if (i != row && !name.isEmpty() && users_[size_t(i)].Name == name) {
      Show(MessageKind::Warning,
           QStringLiteral("Einen Benutzer \"%1\" gibt es bereits.").arg(name));
      return false;
    }
  }
  user->Name = name;
  usersChanged_ = true;
  return true;
}

bool TUserAdmin::SetPassword(int row, const QString& password) {
  TUserEntry* user = UserAt(row);
  if (!user) return false;
  if (password.isEmpty()) return true;
  user->NewPassword = password.left(kMaxName);
  usersChanged_ = true;
  return true;
}

bool TUserAdmin::SetSign(int row, const QString& sign) {
  TUserEntry* user = UserAt(row);
  if (!user) return false;
  user->Kurzzeichen = Clean(sign, kMaxSign);
  usersChanged_ = true;
  return true;
}

bool TUserAdmin::SetUserGroup(int row, const QString& typed) {
  TUserEntry* user = UserAt(row);
  if (!user) return false;
  const QString name = Clean(typed, kMaxName);
  const int group = FindGroup(name);
  if (group >= 0)
    CopyGroupRights(*user, groups_[size_t(group)]);
  else
    user->Gruppe = name;
  usersChanged_ = true;
  return true;
}

bool TUserAdmin::AssignGroup(int row, int index) {
  TUserEntry* user = UserAt(row);
  const TGroupEntry& group = Group(index);
  if (!user || group.IsFree()) return false;
  CopyGroupRights(*user, group);
  usersChanged_ = true;
  return true;
}

bool TUserAdmin::InsertUser(int row) {
  if (row < 0 || row >= kMaxUsers) return false;
  if (!users_.back().IsFree()) {
    Show(MessageKind::Warning,
         QStringLiteral("Die Benutzerliste ist voll: es können höchstens %1 Benutzer angelegt "
                        "werden.")
             .arg(kMaxUsers));
    return false;
  }
  users_.pop_back();
  users_.insert(users_.begin() + row, TUserEntry());
  usersChanged_ = true;
  return true;
}

bool TUserAdmin::DeleteUser(int row) {
  TUserEntry* user = UserAt(row);
  if (!user || IsInitialUserRow(row)) return false;
  if (!user->OriginalName.isEmpty()) deletedUsers_ << user->OriginalName;
  users_.erase(users_.begin() + row);
  users_.emplace_back();
  usersChanged_ = true;
  return true;
}

QStringList TUserAdmin::GroupNames() const {
  QStringList names;
  for (const TGroupEntry& g : groups_)
    if (!g.IsFree()) names << g.Name;
  return names;
}

void TUserAdmin::SelectGroup(int index) {
  TGroupEntry& group = GroupAt(index);
  groupsChanged_ = true;
  if (!group.IsFree()) return;
  group.Zk = ur::Filled(ur::kFull);
  group.Address = {ur::kFull, ur::kFull, ur::kFull};
  group.Changed = true;
}

bool TUserAdmin::RenameGroup(int index, const QString& typed) {
  TGroupEntry& group = GroupAt(index);
  const QString name = Clean(typed, kMaxName);
  if (name == group.Name) return true;
  if (name.isEmpty()) {
    if (RefusedAsUsed(group.Name)) return false;
  } else if (FindGroup(name) >= 0) {
    Show(MessageKind::Warning,
         QStringLiteral("Eine Nutzergruppe \"%1\" gibt es bereits.").arg(name));
    return false;
  }
  for (TUserEntry& u : users_) {
    if (u.IsFree() || group.Name.isEmpty() || u.Gruppe != group.Name) continue;
    u.Gruppe = name;
    usersChanged_ = true;
  }
  if (group.Zk.isEmpty()) group.Zk = ur::Filled(ur::kFull);
  group.Name = name;
  group.Changed = true;
  groupsChanged_ = true;
  return true;
}

bool TUserAdmin::DeleteGroup(int index) {
  const TGroupEntry& group = GroupAt(index);
  if (group.IsFree()) return false;
  if (RefusedAsUsed(group.Name)) return false;
  if (!group.OriginalName.isEmpty()) deletedGroups_ << group.OriginalName;
  groups_.erase(groups_.begin() + index);
  groups_.emplace_back();
  groupsChanged_ = true;
  return true;
}

uint8_t TUserAdmin::Right(int index, int position) const {
  return ur::At(Group(index).Zk, position);
}

void TUserAdmin::SetRight(int index, int position, uint8_t value) {
  TGroupEntry& group = GroupAt(index);
  ur::Set(group.Zk, position, value);
  group.Changed = true;
  groupsChanged_ = true;
}

uint8_t TUserAdmin::AddressRight(int index, int kind) const {
  return kind >= 0 && kind < 3 ? Group(index).Address[size_t(kind)] : 0;
}

void TUserAdmin::SetAddressRight(int index, int kind, uint8_t value) {
  TGroupEntry& group = GroupAt(index);
  if (kind < 0 || kind >= 3) return;
  group.Address[size_t(kind)] = value;
  group.Changed = true;
  groupsChanged_ = true;
}

bool TUserAdmin::Report(int16_t status, const char* operation) {
  Show(MessageKind::Error, TUsersFile::DatabaseError(status, QLatin1String(operation)));
  return false;
}

bool TUserAdmin::DeleteRecord(const QString& kz, const QString& name,
                              std::optional<TBenRecord>* old) {
  TBenRecord record;
  const int16_t found = file_.Find(kz, name, record);
  if (found == st::kKeyNotFound) return true;
  if (found != st::kSuccess) return Report(found, "GetEqual");
  if (const int16_t s = file_.Delete(); s != st::kSuccess) return Report(s, "Delete");
  if (old) *old = record;
  return true;
}

bool TUserAdmin::ApplyDeletions() {
  while (!deletedUsers_.isEmpty()) {
    if (!DeleteRecord(kUser, deletedUsers_.front(), nullptr)) return false;
    deletedUsers_.removeFirst();
  }
  while (!deletedGroups_.isEmpty()) {
    if (!DeleteRecord(kGroup, deletedGroups_.front(), nullptr)) return false;
    deletedGroups_.removeFirst();
  }
  // Renamed records go before any new name is written, so that names may change places.
  for (TGroupEntry& g : groups_) {
    if (g.OriginalName.isEmpty() || g.OriginalName == g.Name) continue;
    if (!DeleteRecord(kGroup, g.OriginalName, nullptr)) return false;
    g.OriginalName.clear();
  }
  for (TUserEntry& u : users_) {
    if (u.OriginalName.isEmpty() || u.OriginalName == u.Name) continue;
    std::optional<TBenRecord> old;
    if (!DeleteRecord(kUser, u.OriginalName, &old)) return false;
    if (old) u.Carried = old;
    u.OriginalName.clear();
  }
  return true;
}

bool TUserAdmin::SaveGroups() {
  for (TGroupEntry& g : groups_) {
    if (g.IsFree() || !g.Changed) continue;
    TBenRecord record;
    const int16_t found = file_.Find(kGroup, g.Name, record);
    if (found != st::kSuccess && found != st::kKeyNotFound) return Report(found, "GetEqual");
    if (found == st::kKeyNotFound) record = TBenRecord();
    record.Firma = file_.CurrentFirm();
    record.KZ = kGroup;
    record.Name = g.Name;
    record.Zk = g.Zk;
    record.Address = g.Address;
    if (found == st::kSuccess) {
      if (const int16_t s = file_.Update(record); s != st::kSuccess) return Report(s, "Update");
    } else if (const int16_t s = file_.Insert(record); s != st::kSuccess) {
      return Report(s, "Insert");
    }
    g.Changed = false;
    g.OriginalName = g.Name;
    for (TUserEntry& u : users_) {
      if (u.IsFree() || u.Gruppe != g.Name) continue;
      CopyGroupRights(u, g);
      usersChanged_ = true;
    }
  }
  return true;
}

bool TUserAdmin::SaveUsers() {
  for (TUserEntry& u : users_) {
    if (u.IsFree()) continue;
    TBenRecord record;
    const int16_t found = file_.Find(kUser, u.Name, record);
    if (found != st::kSuccess && found != st::kKeyNotFound) return Report(found, "GetEqual");
    if (found == st::kKeyNotFound) record = u.Carried ? *u.Carried : TBenRecord();
    record.Firma = file_.CurrentFirm();
    record.KZ = kUser;
    record.Name = u.Name;
    record.Kurzzeichen = u.Kurzzeichen;
    record.Gruppe = u.Gruppe;
    record.Zk = u.Zk;
    record.Address = u.Address;
    if (u.NewPassword && !file_.SetPassword(record, *u.NewPassword)) {
      Show(
          MessageKind::Error,
          QStringLiteral("Das Kennwort von \"%1\" konnte nicht verschlüsselt werden.").arg(u.Name));
      return false;
    }
    if (found == st::kSuccess) {
      if (const int16_t s = file_.Update(record); s != st::kSuccess) return Report(s, "Update");
    } else if (const int16_t s = file_.Insert(record); s != st::kSuccess) {
      return Report(s, "Insert");
    }
    u.OriginalName = u.Name;
    u.Carried.reset();
    u.HasPassword = !record.PwHash.isEmpty() || !record.Kennwort.isEmpty();
    u.NewPassword.reset();
  }
  return true;
}

bool TUserAdmin::Save() {
  if (!ApplyDeletions()) return false;
  if (groupsChanged_) {
    if (!SaveGroups()) return false;
    groupsChanged_ = false;
  }
  if (usersChanged_) {
    if (!SaveUsers()) return false;
    usersChanged_ = false;
  }
  return true;
}
