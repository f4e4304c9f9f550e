// What the phone-directory plug-in hands to the address window, and the info file through which it
// finds the window.
//
// A hand-over is a Windows-1252 text of lines "name=value"; the names are compared without regard
// to case, a value is everything after the first "=" of its line and is kept exactly as sent. The
// first line of a name counts; lines without "=" and unknown names are passed over. A name the
// text does not carry gives an empty value, which clears its field. The text comes from another
// program, so nothing here trusts its length or its bytes; nothing throws.
//
// The info file "klicktel.tmp" in the program's root folder has three lines ended by CR LF in
// Windows-1252: the product text, the time it was written ("dd.mm.yyyy hh:nn:ss") and the name of
// the local socket the window listens on.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

namespace masterdata {

inline constexpr char kPhoneDirectoryInfoFileName[] = "klicktel.tmp";

// The values of one hand-over, by the names the plug-in sends.
struct TPhoneDirectoryAddress {
  QString Name;
  QString Anrede;
  QString Firma;
  QString Zusatz;
  QString Strasse;
  QString Ort;
  QString Telefon;
  QString Fax;
  QString Handy;
  QString Email;
  QString Url;

  bool operator==(const TPhoneDirectoryAddress&) const = default;
};

// The address of a hand-over's bytes; nullopt when the text, trimmed, is empty (nothing happens).
std::optional<TPhoneDirectoryAddress> ParsePhoneDirectoryText(const QByteArray& bytes);

// The bytes of the info file for a window listening on serverName, written at time.
QByteArray PhoneDirectoryInfoFileContents(const QDateTime& time, const QString& serverName);

}  // namespace masterdata
