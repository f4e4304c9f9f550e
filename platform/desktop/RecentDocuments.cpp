/*
 * Records a document in the shared XBEL list by reading the list whole, rebuilding it in memory
 * and then replacing the file. AddToRecentDocs() gathers the values of one use in a Recent; an
 * absent or blank list is built by NewList(), an existing one is streamed token by token through
 * UpdatedList(). Writing starts only after the old list was parsed to its end, so other programs'
 * entries are not lost to a parse error.
 */
#include "RecentDocuments.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace desktop {
namespace {

const QString kBookmarkNs =
    QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks");
const QString kMimeNs = QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info");

// One use of a document, as text ready for the XML. The encoded file URL in href also identifies
// the bookmark when the list is searched.
struct Recent {
  QString href;
  QString mimeType;
  QString stamp;
  QString application;
};

QString ApplicationName() {
  const QString name = QCoreApplication::applicationName();
  return name.isEmpty() ? QStringLiteral("Werkora") : name;
}

void WriteApplication(QXmlStreamWriter& out, const Recent& recent, int count) {
  out.writeStartElement(kBookmarkNs, QStringLiteral("application"));
  out.writeAttribute(QStringLiteral("name"), recent.application);
  // The single quotes are part of the value: for an application named Werkora it reads 'Werkora
  // %u'.
  out.writeAttribute(QStringLiteral("exec"), u'\'' + recent.application + QStringLiteral(" %u'"));
  out.writeAttribute(QStringLiteral("modified"), recent.stamp);
  out.writeAttribute(QStringLiteral("count"), QString::number(count));
  out.writeEndElement();
}

void WriteBookmark(QXmlStreamWriter& out, const Recent& recent) {
  out.writeStartElement(QStringLiteral("bookmark"));
  out.writeAttribute(QStringLiteral("href"), recent.href);
  out.writeAttribute(QStringLiteral("added"), recent.stamp);
  out.writeAttribute(QStringLiteral("modified"), recent.stamp);
  out.writeAttribute(QStringLiteral("visited"), recent.stamp);
  out.writeStartElement(QStringLiteral("info"));
  out.writeStartElement(QStringLiteral("metadata"));
  out.writeAttribute(QStringLiteral("owner"), QStringLiteral("http://freedesktop.org"));
  // An empty element takes attributes until something else is written, so type still lands on it
  // and it has no writeEndElement() of its own.
  out.writeEmptyElement(kMimeNs, QStringLiteral("mime-type"));
  out.writeAttribute(QStringLiteral("type"), recent.mimeType);
  out.writeStartElement(kBookmarkNs, QStringLiteral("applications"));
  WriteApplication(out, recent, 1);
  out.writeEndElement();  // applications
  out.writeEndElement();  // metadata
  out.writeEndElement();  // info
  out.writeEndElement();  // bookmark
}

QByteArray NewList(const Recent& recent) {
  QByteArray data;
  QXmlStreamWriter out(&data);
  out.setAutoFormatting(true);
  out.writeStartDocument();
  out.writeStartElement(QStringLiteral("xbel"));
  out.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
  // Declared on the root before the bookmark is written, so that its elements use these prefixes;
  // for an undeclared namespace QXmlStreamWriter would make up a prefix.
  out.writeNamespace(kBookmarkNs, QStringLiteral("bookmark"));
  out.writeNamespace(kMimeNs, QStringLiteral("mime"));
  WriteBookmark(out, recent);
  out.writeEndElement();
  out.writeEndDocument();
  return data;
}

// A start element as the reader has it, with some attributes replaced.
void WriteStart(QXmlStreamWriter& out, const QXmlStreamReader& in,
                const QList<std::pair<QString, QString>>& replaced) {
  out.writeStartElement(in.namespaceUri().toString(), in.name().toString());
  // The reader keeps namespace declarations apart from the attributes, so the loop below would not
  // copy them.
  for (const QXmlStreamNamespaceDeclaration& ns : in.namespaceDeclarations())
    out.writeNamespace(ns.namespaceUri().toString(), ns.prefix().toString());
  for (const QXmlStreamAttribute& attribute : in.attributes()) {
    QString value = attribute.value().toString();
    for (const auto& [name, newValue] : replaced)
      if (attribute.namespaceUri().isEmpty() && attribute.name() == name) value = newValue;
    if (attribute.namespaceUri().isEmpty())
      out.writeAttribute(attribute.qualifiedName().toString(), value);
    else
      out.writeAttribute(attribute.namespaceUri().toString(), attribute.name().toString(), value);
  }
}

// The list with the document added or marked used; false when it cannot be read.
bool UpdatedList(const QByteArray& old, const Recent& recent, QByteArray* data) {
  QXmlStreamReader in(old);
  QXmlStreamWriter out(data);
  // Counts the open elements: 1 is the root, 2 a bookmark directly below it. inOurs holds only
  // between the start and end of the document's own bookmark, found stays set after it.
  int depth = 0;
  bool found = false;
  bool inOurs = false;
  bool rootSeen = false;
  while (!in.atEnd()) {
    const QXmlStreamReader::TokenType token = in.readNext();
    // The output is cut off at this point; the false result keeps the caller from writing it.
    if (in.hasError()) break;
    if (token == QXmlStreamReader::StartElement) {
      ++depth;
      if (depth == 1) {
        if (in.name() != u"xbel") return false;
        rootSeen = true;
      }
      if (depth == 2 && in.name() == u"bookmark" &&
          in.attributes().value(QStringLiteral("href")) == recent.href) {
        found = inOurs = true;
        WriteStart(out, in,
                   {{QStringLiteral("modified"), recent.stamp},
                    {QStringLiteral("visited"), recent.stamp}});
        // The start element is already written with its new values; going on to
        // writeCurrentToken() would write it a second time.
        continue;
      }
      if (inOurs && in.namespaceUri() == kBookmarkNs && in.name() == u"application" &&
          in.attributes().value(QStringLiteral("name")) == recent.application) {
        // A count of 3 becomes 4; one that is not a number reads as 0 and becomes 1.
        const int count = in.attributes().value(QStringLiteral("count")).toInt();
        WriteStart(out, in,
                   {{QStringLiteral("modified"), recent.stamp},
                    {QStringLiteral("count"), QString::number(count + 1)}});
        continue;
      }
    } else if (token == QXmlStreamReader::EndElement) {
      // Runs before depth drops, so depth is still the level of the element being closed. At the
      // root's end a document not found is added as the last bookmark, just ahead of the closing
      // tag.
      if (depth == 2) inOurs = false;
      if (depth == 1 && !found) WriteBookmark(out, recent);
      --depth;
    }
    out.writeCurrentToken(in);
  }
  return !in.hasError() && rootSeen;
}

}  // namespace

QString RecentDocumentsFile() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
         QStringLiteral("/recently-used.xbel");
}

bool AddToRecentDocs(const QString& file, const QDateTime& now) {
  const QFileInfo info(file);
  if (file.isEmpty() || !info.exists()) return false;
  Recent recent;
  // The encoded form turns a blank into %20, and UpdatedList() compares this text exactly, so it
  // must be built the same way each time.
  recent.href = QString::fromUtf8(QUrl::fromLocalFile(info.absoluteFilePath()).toEncoded());
  recent.mimeType = QMimeDatabase().mimeTypeForFile(info).name();
  recent.stamp = now.toUTC().toString(Qt::ISODateWithMs);
  recent.application = ApplicationName();

  const QString path = RecentDocumentsFile();
  QByteArray data;
  QFile existing(path);
  if (existing.exists()) {
    // A list that exists but cannot be opened must not be taken for an absent one, or a new list
    // would replace it.
    if (!existing.open(QIODevice::ReadOnly)) return false;
    const QByteArray old = existing.readAll();
    existing.close();
    if (old.trimmed().isEmpty())
      data = NewList(recent);
    else if (!UpdatedList(old, recent, &data))
      return false;
  } else {
    data = NewList(recent);
  }
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
  // QSaveFile writes to a temporary file and puts it in place on commit(), so readers do not see
  // half a list. A failed write makes commit() return false, which is why write() is not checked
  // here.
  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly)) return false;
  out.write(data);
  return out.commit();
}

}  // namespace desktop
