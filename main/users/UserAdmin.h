// TUserAdmin: the users and groups of the current firm as the users window edits them, an
// in-memory copy of the users file (at most 500 users and 51 groups, each table padded with free
// entries to that size) that Save writes back.
//
// Nothing reaches the file before Save: deletions, renames and new passwords wait for it. A
// renamed user or group replaces its record (a user keeps his last login and password); a group
// still assigned to a user cannot be deleted; the initial main user cannot be deleted or renamed.
// Names are unique within each table. New passwords are kept only until Save hashes them; the
// file never sees them in the clear.
//
// Refusals and write failures are reported through the message service (write failures with the
// engine status); the calls then answer false and change nothing more. Group indexes outside
// 0..50 raise std::out_of_range ("Falscher Index"). Main thread only.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "BenRecord.h"
#include "UsersFile.h"

class TForm_Controll;

struct TUserEntry {
  QString Name;  // empty: a free entry
  QString Kurzzeichen;
  QString lZeit;  // the last login, read-only
  QString Gruppe;
  QByteArray Zk;
  std::array<uint8_t, 3> Address{};
  bool HasPassword = false;            // the file holds a password for him
  std::optional<QString> NewPassword;  // typed here, written at Save
  QString OriginalName;                // his name in the file; empty: not in the file
  std::optional<TBenRecord> Carried;   // a renamed user's record, written under the new name
  bool IsFree() const { return Name.isEmpty(); }
};

struct TGroupEntry {
  QString Name;  // empty: a free entry
  QByteArray Zk;
  std::array<uint8_t, 3> Address{};
  bool Changed = false;
  QString OriginalName;
  bool IsFree() const { return Name.isEmpty(); }
};

class TUserAdmin {
 public:
  static constexpr int kMaxUsers = 500;
  static constexpr int kMaxGroups = 51;
  static constexpr int kMaxName = 15;
  static constexpr int kMaxSign = 10;

  TUserAdmin(TForm_Controll& controll, QString initialUserName);

  // Opens the users file (table 40); false when it cannot be opened.
  bool Open();
  void Close();
  // Reads all users and groups of the current firm and clears the changed flags. A firm without
  // groups gets a first free group with all rights, marked changed. False after a read error.
  bool Read();

  const std::vector<TUserEntry>& Users() const { return users_; }
  const std::vector<TGroupEntry>& Groups() const { return groups_; }
  const TGroupEntry& Group(int index) const;
  const QString& InitialUserName() const { return initialUserName_; }
  bool IsInitialUserRow(int row) const;

  bool UsersChanged() const { return usersChanged_; }
  bool GroupsChanged() const { return groupsChanged_; }
  void MarkUsersChanged() { usersChanged_ = true; }

  // ---- Users page: each marks the users changed. False after a message when refused.
  bool SetUserName(int row, const QString& name);
  bool SetPassword(int row, const QString& password);  // an empty text changes nothing
  bool SetSign(int row, const QString& sign);
  // A group name; a group of that name gives the user a copy of its rights.
  bool SetUserGroup(int row, const QString& group);
  // The group at index gives the user its name and a copy of its rights.
  bool AssignGroup(int row, int group);
  // Rows from row on move down; false (message) when the last row holds a user.
  bool InsertUser(int row);
  // Removes the row, rows below move up; a user in the file is deleted at Save. The initial main
  // user's row stays: false.
  bool DeleteUser(int row);
  // The names of the groups that have one, in table order.
  QStringList GroupNames() const;

  // ---- Groups page: each marks the groups changed.
  // Selecting a free line starts a new group there with all rights.
  void SelectGroup(int index);
  // False (message) for a name another group has, or an empty name while users belong to it.
  // The group's users follow the new name.
  bool RenameGroup(int index, const QString& name);
  // Removes a named group (entries below move up), deleted from the file at Save; false
  // (message) while users belong to it.
  bool DeleteGroup(int index);
  // The right at a 1-based position of the group's rights string (0 beyond it).
  uint8_t Right(int index, int position) const;
  void SetRight(int index, int position, uint8_t value);
  // kind 0 customers (Deb), 1 suppliers (Kre), 2 personnel (Per).
  uint8_t AddressRight(int index, int kind) const;
  void SetAddressRight(int index, int kind, uint8_t value);

  // Writes what changed: deletions, then renamed records, the changed groups (whose users take
  // their rights), then the users. Stops at the first failed write after its message; what
  // failed stays pending for the next Save.
  bool Save();

 private:
  TGroupEntry& GroupAt(int index);
  TUserEntry* UserAt(int row);
  int FindGroup(const QString& name) const;
  bool UsedByUsers(const QString& group) const;
  // True, after the warning, when users still belong to group, which may then not be deleted.
  bool RefusedAsUsed(const QString& group) const;
  void CopyGroupRights(TUserEntry& user, const TGroupEntry& group);
  bool ApplyDeletions();
  bool DeleteRecord(const QString& kz, const QString& name, std::optional<TBenRecord>* old);
  bool SaveGroups();
  bool SaveUsers();
  bool Report(int16_t status, const char* operation);

  TUsersFile file_;
  QString initialUserName_;
  std::vector<TUserEntry> users_;
  std::vector<TGroupEntry> groups_;
  QStringList deletedUsers_;
  QStringList deletedGroups_;
  bool usersChanged_ = false;
  bool groupsChanged_ = false;
};
