/*
 * Keeps a year's figures as one block of bytes and reaches into it through a table of names,
 * offsets and kinds that is built at compile time. Reading a year finds the file, lifts older
 * layouts step by step to the present one and writes a lifted record back at once. Getters and
 * setters look the name up on each call and copy bytes at the offset found, so they rely on the
 * block having its full size. The offsets are the file format: moving one makes existing files
 * read wrongly.
 */
#include "StundenDaten.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "BTRVCodePage.h"
#include "PathLookup.h"

namespace {

using enum TStundenArt;

// The fixed offsets rest on this count: the texts start at 408 and 11 * 256 bytes later, at 3224,
// the Anz fields begin. Another count would need new offsets and a new record size.
constexpr int kLohngruppen = 11;

// The fields in the order of the record; the wage-group rows are added by Felder().
constexpr TStundenFeld kKopf[] = {
    {"Material", 0, Float},
    {"MatZS", 8, Float},
    {"Lohn", 16, Float},
    {"FrLeistungen", 24, Float},
    {"Hilfsstoffe", 32, Float},
    {"Versicherung", 40, Float},
    {"Gebuehren", 48, Float},
    {"SRBeratung", 56, Float},
    {"Buerokosten", 64, Float},
    {"Miete", 72, Float},
    {"Leasing", 80, Float},
    {"Energiekost", 88, Float},
    {"Kreditkosten", 96, Float},
    {"Reparaturen", 104, Float},
    {"GAufwand", 112, Float},
    {"Werbung", 120, Float},
    {"KfzKosten", 128, Float},
    {"Reisekosten", 136, Float},
    {"Einzelkosten", 144, Float},
    {"Steuern", 152, Float},
    {"GGueter", 160, Float},
    {"sonstKosten", 168, Float},
    {"EigenLohn", 176, Float},
    {"ZinsEigenKap", 184, Float},
    {"Abschreibung", 192, Float},
    {"EigeneMiete", 200, Float},
    {"Wagnis", 208, Float},
    {"azGehalt", 216, Float},
    {"azSonstGeld", 224, Float},
    {"azAnteile", 232, Float},
    {"azFrLeistung", 240, Float},
    {"azBeitrGG", 248, Float},
    {"azKostAusb", 256, Float},
    {"azUeBKost", 264, Float},
    {"azKostLehrg", 272, Float},
    {"azKostLehrr", 280, Float},
    {"azKostZP", 288, Float},
    {"azKostGP", 296, Float},
    {"azKostSonst", 304, Float},
    {"azTage", 312, Integer},
    {"azWTage", 316, Integer},
    {"azFeiertage", 320, Integer},
    {"azUrlaubstag", 324, Integer},
    {"azKranktage", 328, Integer},
    {"azBSTage", 332, Integer},
    {"azUeBUnterw", 336, Integer},
    {"azSonstAusft", 340, Integer},
    {"azTStd", 344, Float},
    {"azProdStd", 352, Float},
    {"TageJahr", 360, Integer},
    {"WTage", 364, Integer},
    {"Feiertage", 368, Integer},
    {"Urlaubstage", 372, Integer},
    {"Ausfalltage", 376, Integer},
    {"Krankheitstag", 380, Integer},
    {"Beschaeftigte", 384, Float},
    {"Arbeitsstd", 392, Float},
    {"KorrekturFakt", 400, Float},
};

constexpr const char* kLG[kLohngruppen] = {"LG1", "LG2", "LG3", "LG4",  "LG5", "LG6",
                                           "LG7", "LG8", "LG9", "LG10", "LG11"};
constexpr const char* kAnz[kLohngruppen] = {"Anz1", "Anz2", "Anz3", "Anz4",  "Anz5", "Anz6",
                                            "Anz7", "Anz8", "Anz9", "Anz10", "Anz11"};
constexpr const char* kSL[kLohngruppen] = {"SL1", "SL2", "SL3", "SL4",  "SL5", "SL6",
                                           "SL7", "SL8", "SL9", "SL10", "SL11"};

constexpr int kKopfFelder = int(std::size(kKopf));
// Three rows of fields per wage group and the two reserved texts. The count must equal what
// Felder() fills in: too small does not compile, too large leaves nameless entries at the end.
constexpr int kFelder = kKopfFelder + 3 * kLohngruppen + 2;

constexpr std::array<TStundenFeld, kFelder> Felder() {
  std::array<TStundenFeld, kFelder> felder{};
  int i = 0;
  for (const TStundenFeld& f : kKopf) felder[i++] = f;
  for (int n = 0; n < kLohngruppen; ++n) felder[i++] = {kLG[n], 408 + 256 * n, Text};
  for (int n = 0; n < kLohngruppen; ++n) felder[i++] = {kAnz[n], 3224 + 4 * n, Integer};
  // The Anz row ends at 3224 + 44 = 3268, but SL1 starts at 3272: four bytes of padding keep the
  // doubles on a multiple of 8.
  for (int n = 0; n < kLohngruppen; ++n) felder[i++] = {kSL[n], 3272 + 8 * n, Float};
  felder[i++] = {"Reserve1", 3360, Text};
  felder[i++] = {"Reserve2", 3616, Text};
  return felder;
}

constexpr std::array<TStundenFeld, kFelder> kFeldListe = Felder();

// Copies the bytes instead of casting the pointer, which needs no alignment. No bounds are
// checked; the offset plus the size of T must lie within bytes.
template <typename T>
T Read(const QByteArray& bytes, int offset) {
  T value;
  std::memcpy(&value, bytes.constData() + offset, sizeof value);
  return value;
}

template <typename T>
void Write(QByteArray& bytes, int offset, T value) {
  std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// Read and Write copy numbers in the machine's own byte order, so a big-endian build would need
// swapping and is stopped here.
static_assert(std::endian::native == std::endian::little, "the year files are little-endian");

// NaN and infinities become 0. The clamp comes before the cast because casting a double outside
// the 32-bit range is undefined: 3e9 gives 2147483647.
int32_t ToInteger(double value) {
  if (!std::isfinite(value)) return 0;
  const double rounded = std::round(value);
  return int32_t(std::clamp(rounded, double(std::numeric_limits<int32_t>::min()),
                            double(std::numeric_limits<int32_t>::max())));
}

// Copies `length` bytes of `from` at `source` to `to` at `target`.
void Move(const QByteArray& from, int source, QByteArray& to, int target, int length) {
  std::memcpy(to.data() + target, from.constData() + source, size_t(length));
}

}  // namespace

std::span<const TStundenFeld> StundenFelder() {
  return kFeldListe;
}

// Compares the exact spelling, case included. The pointer leads into a constant table and stays
// valid for the whole run.
const TStundenFeld* StundenFeld(std::string_view name) {
  for (const TStundenFeld& f : kFeldListe)
    if (f.Name == name) return &f;
  return nullptr;
}

int FeldGroesse(TStundenArt art) {
  switch (art) {
    case Float:
      return 8;
    case Integer:
      return 4;
    case Text:
      return 256;
  }
  return 0;
}

void TStundenDaten::Clear() {
  // fill with a size also resizes, which gives a new record its 3880 bytes; the accessors depend
  // on that length.
  bytes_.fill('\0', kGroesse);
}

double TStundenDaten::Wert(std::string_view name) const {
  const TStundenFeld* f = StundenFeld(name);
  if (!f || f->Art == TStundenArt::Text) return 0;
  // Both branches yield a double; a 32-bit integer fits in it exactly.
  return f->Art == Float ? Read<double>(bytes_, f->Offset) : Read<int32_t>(bytes_, f->Offset);
}

void TStundenDaten::SetWert(std::string_view name, double value) {
  const TStundenFeld* f = StundenFeld(name);
  if (!f || f->Art == TStundenArt::Text) return;
  if (f->Art == Float)
    Write<double>(bytes_, f->Offset, value);
  else
    Write<int32_t>(bytes_, f->Offset, ToInteger(value));
}

QString TStundenDaten::Text(std::string_view name) const {
  const TStundenFeld* f = StundenFeld(name);
  if (!f || f->Art != TStundenArt::Text) return {};
  // The cast to unsigned matters where char is signed: a length byte of 200 would otherwise read
  // as -56. At most 255 bytes follow, so the view stays inside the 256-byte field.
  const int length = uint8_t(bytes_[f->Offset]);
  const std::string_view raw(bytes_.constData() + f->Offset + 1, size_t(length));
  return QString::fromStdString(DecodeCodePage(TCodePageTable::cp1252, raw));
}

void TStundenDaten::SetText(std::string_view name, const QString& text) {
  const TStundenFeld* f = StundenFeld(name);
  if (!f || f->Art != TStundenArt::Text) return;
  // The second cut to 255 bounds the encoded bytes, so with the length byte in front the copy
  // below cannot pass the end of the field.
  const std::string encoded =
      EncodeCodePage(TCodePageTable::cp1252, text.left(255).toStdString()).substr(0, 255);
  char* field = bytes_.data() + f->Offset;
  // Clears the remains of a longer earlier text: "Ab" leaves the length 2, two letters and 253
  // zeros.
  std::memset(field, 0, 256);
  field[0] = char(uint8_t(encoded.size()));
  std::memcpy(field + 1, encoded.data(), encoded.size());
}

QByteArray TStundenDaten::Wandeln3864(const QByteArray& old) {
  QByteArray neu(kGroesse3872, '\0');
  // Another size gives a zeroed record, since the fixed offsets below would read past a shorter
  // one.
  if (old.size() != kGroesse3864) return neu;
  Move(old, 0, neu, 0, 344);
  Write<double>(neu, 344, Read<int32_t>(old, 344));  // azTStd
  Move(old, 352, neu, 352, 32);                      // azProdStd, TageJahr to Krankheitstag
  Move(old, 384, neu, 384, 4);                       // Beschaeftigte, still an integer
  // From here the layouts part: the integer at 388 becomes a double at 392, and what follows moves
  // up by 8 bytes, such as LG1 from 400 to 408.
  Write<double>(neu, 392, Read<int32_t>(old, 388));  // Arbeitsstd
  Move(old, 392, neu, 400, 8);                       // KorrekturFakt
  Move(old, 400, neu, 408, 256 * kLohngruppen);      // LG1 to LG11
  Move(old, 3216, neu, 3224, 4 * kLohngruppen);      // Anz1 to Anz11
  Move(old, 3264, neu, 3272, 8 * kLohngruppen);      // SL1 to SL11
  Move(old, 3352, neu, 3360, 512);                   // the reserved texts
  return neu;
}

QByteArray TStundenDaten::Wandeln3872(const QByteArray& old) {
  QByteArray neu(kGroesse, '\0');
  if (old.size() != kGroesse3872) return neu;
  Move(old, 0, neu, 0, kGroesse3872);
  // The double takes the integer's four bytes and the four of padding behind it, so no later field
  // moves. The value is read from old because the write covers its place in neu.
  Write<double>(neu, 384, Read<int32_t>(old, 384));  // Beschaeftigte
  // Zeroes the padding between Anz11 and SL1, which the copy above took over as it was. The last 8
  // bytes of the record are zero already.
  Write<int32_t>(neu, 3268, 0);
  return neu;
}

TStundenDaten TStundenDaten::FromFile(const QByteArray& content) {
  TStundenDaten data;
  QByteArray bytes = content;
  // The order matters: a 3864-byte file becomes 3872 bytes here and is then caught by the next
  // test, so it passes through both steps.
  if (bytes.size() == kGroesse3864) bytes = Wandeln3864(bytes);
  if (bytes.size() == kGroesse3872) bytes = Wandeln3872(bytes);
  // A file of 100 bytes fills the first 100 and the rest stays zero; of a longer one the surplus
  // is dropped.
  std::memcpy(data.bytes_.data(), bytes.constData(),
              size_t(std::min<qsizetype>(bytes.size(), kGroesse)));
  return data;
}

QString StundenDateiName(const QString& dir, int year) {
  QString folder = dir;
  // An empty dir stays empty, which gives a name relative to the current folder.
  if (!folder.isEmpty() && !folder.endsWith(u'/')) folder += u'/';
  const QString name = QStringLiteral("Stunden%1.DAT").arg(year);
  std::string found;
  if (files::FindEntry(folder.toStdString(), name.toStdString(), files::EntryKind::kFile, &found))
    return QString::fromStdString(found);
  // With no match the standard spelling is returned, the name a new file then gets.
  return folder + name;
}

TLadeStatus StundenLaden(const QString& dir, int year, TStundenDaten& data) {
  TLadeStatus status;
  status.Datei = StundenDateiName(dir, year);
  QFile file(status.Datei);
  if (!file.exists()) return status;
  if (!file.open(QIODevice::ReadOnly)) {
    status.Ergebnis = TLadeErgebnis::Lesefehler;
    status.Fehler = file.errorString();
    return status;
  }
  // A year file is one record; more than the record is never needed.
  const QByteArray content = file.read(TStundenDaten::kGroesse);
  if (file.error() != QFileDevice::NoError) {
    status.Ergebnis = TLadeErgebnis::Lesefehler;
    status.Fehler = file.errorString();
    return status;
  }
  // Asks for the file's real size, not that of content, which is capped at 3880 bytes.
  const bool alt = TStundenDaten::IstAltdatei(file.size());
  // Closed before the rewrite below, since some systems refuse to replace an open file.
  file.close();
  // Assigned after the read checks, so both error returns above leave the caller's record alone. A
  // failed rewrite below still leaves the converted record in data.
  data = TStundenDaten::FromFile(content);
  status.Ergebnis = TLadeErgebnis::Geladen;
  if (alt) {
    status.Fehler = StundenSpeichern(status.Datei, data);
    if (!status.Fehler.isEmpty()) status.Ergebnis = TLadeErgebnis::WandelnFehlgeschlagen;
  }
  return status;
}

QString StundenSpeichern(const QString& file, const TStundenDaten& data) {
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly)) return out.errorString();
  // A short count and the -1 of an error both fail this comparison.
  if (out.write(data.Bytes()) != data.Bytes().size()) {
    const QString error = out.errorString();
    out.cancelWriting();
    return error;
  }
  // The old file is replaced at this point; up to here the bytes stand in the temporary file, and
  // a failure can still show up now.
  if (!out.commit()) return out.errorString();
  return {};
}
