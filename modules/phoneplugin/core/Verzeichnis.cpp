/*
 * Turns one fixed-layout directory record into an entry, joins neighbouring entries of one person,
 * and builds and reads what is exchanged with the other two programs. Text is decoded from
 * Windows-1252 on the way in and encoded to it on the way out, so everything between works on
 * QString. The functions share no state; CombineEntries compares neighbours only and therefore
 * depends on the order of the list.
 */
#include "Verzeichnis.h"

#include <QStringList>
#include <cstring>

#include "BTRVCodePage.h"
#include "phoneplugin/core/PluginInfo.h"

namespace phoneplugin {

namespace {

// Writes no terminating zero: the rest of the field stays zero only because DescriptionRecord
// fills the record with zeros first. Text longer than the field is cut.
void Put(QByteArray& record, size_t offset, size_t width, const char* text) {
  const size_t n = std::min(width, std::strlen(text));
  std::memcpy(record.data() + offset, text, n);
}

QString Field(const uint8_t* record, size_t offset, size_t width) {
  const auto* begin = reinterpret_cast<const char*>(record + offset);
  // A text that fills its field has no terminating zero, so the length is capped at the width.
  const size_t n = strnlen(begin, width);
  return QString::fromStdString(DecodeCodePage(TCodePageTable::cp1252, std::string_view(begin, n)));
}

bool Blank(const QString& s) {
  return s.trimmed().isEmpty();
}

QByteArray Ansi(const QString& text) {
  const std::string bytes = EncodeCodePage(TCodePageTable::cp1252, text.toStdString());
  return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

}  // namespace

QByteArray DescriptionRecord() {
  QByteArray record(kBeschreibungGroesse, '\0');
  record[0] = 1;
  Put(record, 2, 80, kProdukt);
  Put(record, 82, 80, kHersteller);
  Put(record, 172, 30, kProdukt);
  Put(record, 202, 12, kDateiname);
  Put(record, 214, 80, kHersteller);
  Put(record, 294, 80, kAutor);
  Put(record, 374, 10, kVersion);
  record[389] = 1;
  return record;
}

void PlaceNumber(TDaten& entry, const QString& kind, const QString& number) {
  const QString k = kind.toLower();
  if (k == QStringLiteral("telefax")) {
    entry.Telefax = number;
  } else if (k == QStringLiteral("d1fu") || k == QStringLiteral("d2-nr") ||
             k == QStringLiteral("e-plus") || k == QStringLiteral("mobil")) {
    entry.Handy = number;
  } else if (k == QStringLiteral("tel/fax")) {
    entry.Telefon = number;
    entry.Telefax = number;
  } else {
    // An unknown or empty kind ends here, so a number is not lost for want of a known kind.
    entry.Telefon = number;
  }
}

TDaten ReadDirectoryRecord(const uint8_t* record) {
  TDaten d;
  d.Anrede = Field(record, 8, 10);
  d.Firma = Field(record, 18, 120);
  d.Name = Field(record, 138, 120);
  d.Vorname = Field(record, 258, 30);
  d.Zusatz = Field(record, 408, 120);
  d.PLZ = Field(record, 528, 10);
  d.Ort = Field(record, 538, 70);
  // Trimmed after joining, so that a missing part leaves no blank at either end.
  d.Strasse = (Field(record, 652, 46) + QLatin1Char(' ') + Field(record, 698, 10)).trimmed();
  d.URL = Field(record, 756, 60);
  d.EMail = Field(record, 816, 60);
  d.Suchbegriff = d.Name;
  if (!Blank(d.Vorname)) d.Suchbegriff += QStringLiteral(", ") + d.Vorname;
  const QString vorwahl = Field(record, 711, 10);
  const QString nummer = Field(record, 736, 20);
  PlaceNumber(d, Field(record, 721, 15),
              vorwahl.isEmpty() ? nummer : vorwahl + QLatin1Char(' ') + nummer);
  return d;
}

// The index stays put after a merge, so the grown entry meets its next neighbour: telephone, fax
// and mobile of one person in three entries end up in one. A value the earlier entry has is kept.
// A pair where the later one adds nothing stays as two entries.
void CombineEntries(std::vector<TDaten>& list) {
  size_t i = 0;
  while (i + 1 < list.size()) {
    TDaten& a = list[i];
    const TDaten& b = list[i + 1];
    bool copied = false;
    if (a.Name == b.Name && a.Vorname == b.Vorname && a.Strasse == b.Strasse && a.PLZ == b.PLZ &&
        a.Ort == b.Ort && a.Firma == b.Firma) {
      for (auto field :
           {&TDaten::Telefax, &TDaten::Handy, &TDaten::Telefon, &TDaten::EMail, &TDaten::URL}) {
        if (Blank(a.*field) && !Blank(b.*field)) {
          a.*field = b.*field;
          copied = true;
        }
      }
    }
    if (copied) {
      list.erase(list.begin() + qsizetype(i) + 1);
    } else {
      ++i;
    }
  }
}

QByteArray HandOverText(const TDaten& d) {
  const std::pair<const char*, QString> lines[] = {
      {"Anrede=", d.Anrede},   {"Name=", d.NameLine()}, {"Firma=", d.Firma},
      {"Zusatz=", d.Zusatz},   {"Straße=", d.Strasse},  {"Ort=", d.TownLine()},
      {"Telefon=", d.Telefon}, {"Fax=", d.Telefax},     {"Handy=", d.Handy},
      {"EMail=", d.EMail},     {"URL=", d.URL}};
  QString text;
  // The names are UTF-8 in the source because of "Straße="; Ansi converts the whole text at the
  // end.
  for (const auto& [name, value] : lines)
    text += QString::fromUtf8(name) + value + QStringLiteral("\r\n");
  return Ansi(text);
}

std::optional<TInfoDatei> ParseInfoFile(const QByteArray& content) {
  QString text = QString::fromStdString(
      DecodeCodePage(TCodePageTable::cp1252, std::string_view(content.data(), content.size())));
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  const QStringList lines = text.split(QLatin1Char('\n'));
  // The first line must be there but is not looked at; the time is the second line and the socket
  // the third. An empty socket name passes here and is left to the caller.
  if (lines.size() < 3) return std::nullopt;
  const QDateTime time =
      QDateTime::fromString(lines[1].trimmed(), QStringLiteral("dd.MM.yyyy HH:mm:ss"));
  if (!time.isValid()) return std::nullopt;
  return TInfoDatei{time, lines[2].trimmed()};
}

}  // namespace phoneplugin
