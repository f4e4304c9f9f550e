// TBenRecord: one record of the users file (BEN_Table, 462 bytes), a user (KZ "B") or a group
// (KZ "G"), unpacked from and packed into the record bytes.
//
// Texts are blank-padded fields in code page 850: unpacking reads up to the first zero byte and
// drops trailing blanks and control bytes; packing pads with blanks and cuts what does not fit.
// Zk and the address rights Deb, Kre, Per are right bytes (100, 200, 255) taken as they are: Zk
// keeps its bytes up to the last one that is neither blank nor zero, and a blank or zero address
// right reads 0. The password hash (PwHash, base64 text) and the reserve behind it are kept as
// they were read, so a record packed after unpacking gives its bytes again.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>

struct TBenRecord {
  static constexpr size_t kSize = 462;
  static constexpr size_t kReservedSize = 53;

  uint8_t Firma = 0;
  QString KZ;                        // "B" user, "G" group
  QString Name;                      // 15
  QString Kennwort;                  // 15: clear-text password of older data, hashed at login
  QString Kurzzeichen;               // 10
  QString lDatum;                    // 10: "dd.MM.yyyy" of the last login
  QString lZeit;                     // 20: "dd.MM.yyyy hh:mm:ss" of the last login
  QString Drucker;                   // 20
  QString Gruppe;                    // 15
  QByteArray Zk;                     // up to 255 right bytes
  QString LastMandant;               // 10
  QString LastFirma;                 // 10
  std::array<uint8_t, 3> Address{};  // Deb, Kre, Per
  QByteArray PwHash;                 // 24: salt and hash, base64; empty: no password
  QByteArray Reserved;               // 53 bytes of reserve, zeros when empty

  // Reads kSize bytes.
  static TBenRecord Unpack(const uint8_t* bytes);
  // Writes kSize bytes.
  void Pack(uint8_t* bytes) const;
};
