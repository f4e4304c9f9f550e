// TUsersFile: one view of the users file of the current firm (catalogue table 40, opened through
// the service object, so the file follows the data directory and the firm digit FirmNo), with the
// reads and writes the login and the users window make. Records are TBenRecord; every lookup is a
// get-equal on key 0 (Firma, KZ, Name) with Firma the current firm.
//
// Engine statuses are returned, never raised; DatabaseError gives the German message for one.
// Passwords go into the records only as their salted hashes (PasswordHash.h), so a clear-text
// password never reaches the file. Main thread only.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "BenRecord.h"

class TForm_Controll;
class TVAccess;

class TUsersFile {
 public:
  TUsersFile(TForm_Controll& controll, const std::string& name);
  ~TUsersFile();
  TUsersFile(const TUsersFile&) = delete;
  TUsersFile& operator=(const TUsersFile&) = delete;

  // Opens table 40 for the current data directory and firm (closing what was open); the opener
  // reports its own failures. True when open.
  bool Open();
  void Close();
  bool Active() const;
  // The data file the view is open on; empty while closed.
  QString Location() const;

  // The firm digit of the service object's FirmNo as the records hold it (1..9; 1 for anything
  // else).
  uint8_t CurrentFirm() const;

  // Reads (current firm, kz, name) into record: 0 found, 4 not found, or another status.
  int16_t Find(const QString& kz, const QString& name, TBenRecord& record);
  // Writes record as a new one, or over the record Find read last.
  int16_t Insert(const TBenRecord& record);
  int16_t Update(const TBenRecord& record);
  // Deletes the record Find read last.
  int16_t Delete();

  // The records of the current firm with this kz in key order, at most max; *more is set when
  // there are further ones. A read failing with a status other than end of file is returned in
  // *status (0 otherwise).
  std::vector<TBenRecord> List(const QString& kz, size_t max, bool* more, int16_t* status);

  // Gives record a new password hash (an empty password removes it) and empties the clear-text
  // slot. False when no random salt could be drawn.
  bool SetPassword(TBenRecord& record, const QString& password);
  // True when typed is record's password. A record of older data whose only password is in the
  // clear is compared with that text, so its user can still log in once and get a hash.
  bool CheckPassword(const TBenRecord& record, const QString& typed);
  // True when record keeps its password only in the clear (older data).
  static bool HasClearPassword(const TBenRecord& record);

  // "Fehler beim Zugriff auf die Datenbank. ... Status: <status> (<operation>)".
  static QString DatabaseError(int16_t status, const QString& operation);

 private:
  void Load(const TBenRecord& record);
  TBenRecord Current() const;
  bool Fits() const;

  TForm_Controll& controll_;
  std::unique_ptr<TVAccess> access_;
};
