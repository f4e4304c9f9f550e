// The year record of the hourly-rate calculator (TStundenDaten) and its year files.
//
// One record of 3880 bytes, little-endian: IEEE doubles, 32-bit integers and texts of a length
// byte and 255 bytes in Windows-1252. The record is kept as its bytes so that a file read and
// written again is the same, reserved parts included; the fields are reached by name through
// StundenFelder(). Files of the two older sizes (3872, 3864) are converted on reading.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <span>
#include <string_view>

enum class TStundenArt { Float, Integer, Text };

struct TStundenFeld {
  std::string_view Name;
  int Offset;
  TStundenArt Art;
};

// Every field of the 3880-byte layout in the order of its offset (the reserved texts as
// "Reserve1" and "Reserve2"; padding and the reserved bytes at the end are not fields).
std::span<const TStundenFeld> StundenFelder();
// The field of that name; nullptr when there is none.
const TStundenFeld* StundenFeld(std::string_view name);
// Bytes a field takes: 8, 4 or 256.
int FeldGroesse(TStundenArt art);

class TStundenDaten {
 public:
  static constexpr int kGroesse = 3880;
  static constexpr int kGroesse3872 = 3872;
  static constexpr int kGroesse3864 = 3864;

  TStundenDaten() { Clear(); }
  // All bytes zero.
  void Clear();

  // A number field (an integer field as its value); 0 for a name that is no number field.
  double Wert(std::string_view name) const;
  // Integer fields take the value rounded half away from zero and held to 32 bits.
  void SetWert(std::string_view name, double value);
  // A text field; its length byte counts at most 255 characters.
  QString Text(std::string_view name) const;
  // Cut to 255 characters; characters outside Windows-1252 become "?".
  void SetText(std::string_view name, const QString& text);

  const QByteArray& Bytes() const { return bytes_; }
  // The record from the bytes of a year file: the older sizes converted, other sizes copied as
  // far as they go over a cleared record.
  static TStundenDaten FromFile(const QByteArray& content);
  // Whether a file of that size is one of the older layouts.
  static bool IstAltdatei(qint64 size) { return size == kGroesse3872 || size == kGroesse3864; }

  // The older layouts turned into the next one (exactly 3864 -> 3872, 3872 -> 3880 bytes).
  static QByteArray Wandeln3864(const QByteArray& old);
  static QByteArray Wandeln3872(const QByteArray& old);

 private:
  QByteArray bytes_;
};

// Years the calculator saves.
inline constexpr int kErstesJahr = 1900;
inline constexpr int kLetztesJahr = 2100;
inline bool JahrZulaessig(int year) {
  return year >= kErstesJahr && year <= kLetztesJahr;
}

// "Stunden" + year + ".DAT" in dir; an existing file whose name differs only in case is found.
QString StundenDateiName(const QString& dir, int year);

// What reading a year file gave.
enum class TLadeErgebnis {
  KeineDatei,            // no file: the record is unchanged
  Geladen,               // read (an older file also rewritten in the new size)
  Lesefehler,            // the file exists but cannot be read: the record is unchanged
  WandelnFehlgeschlagen  // an older file read and converted, but the new size not written
};

struct TLadeStatus {
  TLadeErgebnis Ergebnis = TLadeErgebnis::KeineDatei;
  QString Datei;
  QString Fehler;  // the system's text of a failed read or write
};

// Reads the year file of year in dir into data. The record is cleared before a file's bytes are
// copied over it, so a short file never keeps values of the year shown before.
TLadeStatus StundenLaden(const QString& dir, int year, TStundenDaten& data);

// Writes data as the whole year file, through a temporary file: a failed write leaves the old
// file as it was. Empty on success, else the system's text of the failure.
QString StundenSpeichern(const QString& file, const TStundenDaten& data);
