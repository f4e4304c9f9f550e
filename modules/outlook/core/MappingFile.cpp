/*
 * Turns a TMappingList into XML bytes and back, and checks and converts its entries for display.
 * MappingFileBytes builds the text by hand through Leaf and EncodeText, SaveMapping stamps the
 * list and puts those bytes on disk, and LoadMapping hands a file's bytes to ReadMapping. Reading
 * accepts whatever App and Version it finds, so a caller that needs a matching file asks
 * MappingHeaderError afterwards. SuiteSideText and RowsToEntries undo each other only when both
 * get the same table list.
 */
#include "outlook/core/MappingFile.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>

#include "TableSchema.h"

namespace outlook {

namespace {

// Text in ISO-8859-1 with the predefined entities; a character outside it becomes a character
// reference, so that it survives; characters XML cannot hold are left out.
QByteArray EncodeText(const QString& text) {
  QByteArray out;
  // Code points are walked, not UTF-16 units, so a character beyond U+FFFF gives a single
  // reference: U+1F600 takes two units in the QString but goes out as one reference with the
  // number 128512.
  const QList<uint> points = text.toUcs4();
  for (uint c : points) {
    // The CR case has to stand before the test for control characters, which would drop it. Code
    // points up to 0xFF fit in one byte because ISO-8859-1 numbers them as Unicode does.
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '\r')
      out += "&#13;";  // a reader turns a bare CR into LF
    else if (c < 0x20 && c != '\t' && c != '\n')
      continue;
    else if ((c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF)
      continue;
    else if (c <= 0xFF)
      out += char(c);
    else
      out += "&#" + QByteArray::number(c) + ';';
  }
  return out;
}

// Only the text is escaped; name goes out as it stands and has to be a valid element name.
void Leaf(QByteArray& out, int indent, const char* name, const QString& text) {
  out += QByteArray(indent, ' ') + '<' + name + '>' + EncodeText(text) + "</" + name + ">\r\n";
}

}  // namespace

TTableList MappingTables(char mode) {
  if (mode == '7')
    return {{"KON", "Kontaktdaten"}, {"ANS", "Anschriften"},   {"ASP", "Ansprechpartner"},
            {"DSD", "Debitordaten"}, {"KSD", "Kreditordaten"}, {"PSD", "Personaldaten"}};
  return {{"DEB", "Kundendaten"}, {"KRE", "Lieferantendaten"}, {"PER", "Personaldaten"}};
}

// App and Version are constants here, not the list's own values, and are the ones
// MappingHeaderError asks for. A list read with another header gets this one when it is saved.
QByteArray MappingFileBytes(const TMappingList& list) {
  QByteArray out = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\r\n";
  out += "<Translation>\r\n<Header>\r\n";
  Leaf(out, 2, "App", QStringLiteral("WKOutlook"));
  Leaf(out, 2, "Version", QStringLiteral("1.0"));
  Leaf(out, 2, "Comment", list.Comment);
  Leaf(out, 2, "Lastchange", list.Lastchange);
  Leaf(out, 2, "Direction",
       list.Direction == mdExport ? QStringLiteral("WK2OL") : QStringLiteral("OL2WK"));
  out += "</Header>\r\n<Itemlist>\r\n";
  for (const TXMLRecord& item : list.Items) {
    out += "  <Item>\r\n";
    Leaf(out, 4, "Ftbl", item.Ftbl);
    Leaf(out, 4, "Fflg", item.Fflg);
    Leaf(out, 4, "Ofld", item.Ofld);
    out += "  </Item>\r\n";
  }
  out += "</Itemlist>\r\n</Translation>\r\n";
  return out;
}

// QSaveFile writes to a temporary file and replaces the target only in commit, so a failure leaves
// the earlier file as it was. Lastchange is set first because MappingFileBytes puts it in the
// header; the list keeps the new time even when the exception is thrown.
void SaveMapping(const QString& fileName, TMappingList& list, const QDateTime& now) {
  list.Lastchange = now.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(MappingFileBytes(list)) < 0 || !file.commit())
    throw EMappingError(QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden: %2")
                            .arg(fileName, file.errorString())
                            .toStdString());
}

// An entry is gathered in pending and moved to Items by close, when the next Item starts or the
// scan ends. The three fields may therefore come in any order, and an Item that lacks one or holds
// an empty one is dropped without a message.
void ReadMapping(const QByteArray& bytes, TMappingList& list) {
  list = TMappingList{};
  TXMLRecord pending;
  auto close = [&] {
    if (!pending.Ftbl.isEmpty() && !pending.Fflg.isEmpty() && !pending.Ofld.isEmpty())
      list.Items.push_back(pending);
    // Cleared even when the entry was refused, so that an Item with only an Ftbl does not lend its
    // table to the next one.
    pending = {};
  };
  QXmlStreamReader xml(bytes);
  std::vector<QString> texts;  // the text of each open element
  while (!xml.atEnd()) {
    // Malformed XML gives an Invalid token, which no branch takes, and atEnd then stops the loop.
    // An entry whose three fields were closed before that point is still kept.
    const auto token = xml.readNext();
    if (token == QXmlStreamReader::StartElement) {
      if (xml.name() == QLatin1String("Item")) close();
      texts.emplace_back();
    } else if (token == QXmlStreamReader::Characters) {
      // The reader may deliver one element's text in several pieces, so they are added up. They go
      // to the innermost open element, which keeps the line breaks between child elements out of
      // the fields.
      if (!texts.empty()) texts.back() += xml.text();
    } else if (token == QXmlStreamReader::EndElement) {
      const QString text = texts.empty() ? QString() : texts.back().trimmed();
      if (!texts.empty()) texts.pop_back();
      const QStringView name = xml.name();
      if (name == QLatin1String("App"))
        list.App = text;
      else if (name == QLatin1String("Version"))
        list.Version = text;
      else if (name == QLatin1String("Lastchange"))
        list.Lastchange = text;
      else if (name == QLatin1String("Comment"))
        list.Comment = text;
      else if (name == QLatin1String("Ftbl"))
        pending.Ftbl = text;
      else if (name == QLatin1String("Fflg"))
        pending.Fflg = text;
      else if (name == QLatin1String("Ofld"))
        pending.Ofld = text;
      else if (name == QLatin1String("Direction")) {
        // Any other text leaves Direction at mdNone.
        if (text == QLatin1String("WK2OL"))
          list.Direction = mdExport;
        else if (text == QLatin1String("OL2WK"))
          list.Direction = mdImport;
      }
    }
  }
  // A broken file ends the scan where it breaks.
  close();
}

// True says only that the file could be opened; broken or foreign content shows in the list, not
// in the result.
bool LoadMapping(const QString& fileName, TMappingList& list) {
  list = TMappingList{};
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return false;
  ReadMapping(file.readAll(), list);
  return true;
}

// App is tested first, so a foreign file is reported as a wrong format and not as a wrong version.
// Both texts must match exactly: "1.00" is not "1.0".
QString MappingHeaderError(const TMappingList& list) {
  if (list.App != QLatin1String("WKOutlook"))
    return QStringLiteral("Falsches Format der Datendatei!");
  if (list.Version != QLatin1String("1.0"))
    return QStringLiteral(
               "Falsche Version der Datendatei!\n\nVersion der Datei: %1\nBenötigte Version: 1.0")
        .arg(list.Version);
  return {};
}

// A schema that cannot be loaded gives the same empty list as a code without a view, so the caller
// cannot tell the two apart.
QStringList OfferedFields(const QString& code, const QString& schemaDir) {
  static const QStringList withView = {"DEB", "KRE", "PER"};
  if (!withView.contains(code)) return {};
  QStringList fields;
  try {
    const TableSchema schema =
        LoadTableSchema((schemaDir + '/' + code + QStringLiteral("_Table.tbl")).toStdString());
    for (const SchemaField& f : schema.fields) {
      const QString name = QString::fromStdString(f.name);
      if (name.compare(QLatin1String("filler"), Qt::CaseInsensitive) == 0 ||
          name.contains(QLatin1String("id"), Qt::CaseInsensitive))
        continue;
      fields << name;
    }
  } catch (const std::exception&) {
    return {};
  }
  return fields;
}

bool EntryIsSound(const TXMLRecord& entry, const TTableList& tables, const TFieldsOf& fieldsOf,
                  const QStringList& labels) {
  const bool known = std::any_of(tables.begin(), tables.end(),
                                 [&](const auto& t) { return t.first == entry.Ftbl; });
  if (!known) return false;
  if (!fieldsOf(entry.Ftbl).contains(entry.Fflg, Qt::CaseInsensitive)) return false;
  const QStringList parts = entry.Ofld.split('+');
  // "Firma:1+ Ort:2" splits into "Firma:1" and " Ort:2"; the second is trimmed, the ":" tails are
  // cut, and "Firma" and "Ort" are looked up. Labels are matched with case, unlike the field name
  // above. An empty Ofld gives one empty part.
  for (int i = 0; i < parts.size(); ++i) {
    QString part = i == 0 ? parts[i] : parts[i].trimmed();
    part = part.section(':', 0, 0);
    if (!labels.contains(part)) return false;
  }
  return true;
}

QString SuiteSideText(const TXMLRecord& entry, const TTableList& tables) {
  for (const auto& [code, description] : tables)
    if (code == entry.Ftbl) return description + '.' + entry.Fflg;
  return entry.Ftbl + '.' + entry.Fflg;
}

std::vector<TXMLRecord> RowsToEntries(const std::vector<std::pair<QString, QString>>& rows,
                                      const TTableList& tables) {
  std::vector<TXMLRecord> entries;
  for (const auto& [suite, outlookSide] : rows) {
    // The first dot divides, so a field name may hold dots but a description may not: with DEB in
    // the tables, "Kundendaten.A.B" becomes DEB and "A.B".
    const int dot = suite.indexOf('.');
    if (dot < 0) continue;
    TXMLRecord r;
    const QString description = suite.left(dot);
    // A description that no table has leaves Ftbl empty, and the entry is still returned.
    for (const auto& [code, d] : tables)
      if (d == description) {
        r.Ftbl = code;
        break;
      }
    r.Fflg = suite.mid(dot + 1);
    r.Ofld = outlookSide;
    entries.push_back(r);
  }
  return entries;
}

}  // namespace outlook
