/*
 * Carries a note between a file and a QTextDocument, and derives the filter, suffix and real path
 * its dialogs work with. The caller decides on plain text; without that flag Load goes by the
 * data, while Save writes RTF. Failures come back as a message text in error.
 */
#include "NoteFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <QTextDocument>

#include "BTRVPaths.h"
#include "RtfReader.h"
#include "RtfWriter.h"
#include "TextCodePages.h"

namespace notefiles {

QString DialogFilter(const QString& extraFilter) {
  return QStringLiteral(
             "Rich Text Dateien (*.RTF)|*.RTF|Text Dateien (*.TXT)|*.TXT|Alle Dateien|*.*") +
         extraFilter;
}

QString DefaultSuffix(const QString& extraFilter) {
  const QStringList parts = extraFilter.split(u'|');
  // "|Label|*.TXD" splits into three parts, the first one empty; fewer hold no complete pair.
  if (parts.size() < 3) return {};
  QString pattern = parts.last().split(u';').first().trimmed();
  if (!pattern.startsWith(QLatin1String("*."))) return {};
  pattern = pattern.mid(2);
  if (pattern.isEmpty() || pattern.contains(u'*') || pattern.contains(u'?')) return {};
  return pattern;
}

bool IsPlainTextFile(const QString& path) {
  return QFileInfo(path).suffix().isEmpty();
}

QString FindExistingFile(const QString& path) {
  QString name = path;
  name.replace(u'\\', u'/');
  if (name.isEmpty()) return {};
  // Without a separator this is -1, which makes the folder empty and the whole path the name.
  const qsizetype slash = name.lastIndexOf(u'/');
  std::string folder;
  if (!btrv_paths::ResolveDirectory(name.left(slash + 1).toStdString(), &folder)) return {};
  std::string found;
  if (!btrv_paths::FindEntry(folder, name.mid(slash + 1).toStdString(), false, &found)) return {};
  return QString::fromStdString(found);
}

bool Load(const QString& path, bool plain, QTextDocument& doc, QString& error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    error = QStringLiteral("Datei %1 kann nicht geöffnet werden.\n%2")
                .arg(QDir::toNativeSeparators(path), file.errorString());
    return false;
  }
  const QByteArray data = file.readAll();
  // readAll returns what it got even after an error, so this check comes before doc is touched.
  if (file.error() != QFileDevice::NoError) {
    error = QStringLiteral("Datei %1 kann nicht gelesen werden.\n%2")
                .arg(QDir::toNativeSeparators(path), file.errorString());
    return false;
  }
  if (!plain && rtf::LooksLikeRtf(data)) {
    rtf::ReadRtf(doc, data);
  } else {
    QString text = textpages::DecodeAnsi(data);
    // Pairs go first; replacing single CRs first would turn each CR LF into two breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    doc.setPlainText(text);
  }
  return true;
}

bool Save(const QString& path, bool plain, const QTextDocument& doc, QString& error) {
  QByteArray data;
  if (plain) {
    data = textpages::EncodeAnsi(doc.toPlainText());
    data.replace("\n", "\r\n");
  } else {
    data = rtf::WriteRtf(doc);
  }
  QSaveFile file(path);
  // Without commit the QSaveFile drops its temporary file, so a short write leaves the old file in
  // place.
  if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
    error = QStringLiteral("Datei %1 kann nicht erstellt werden.\n%2")
                .arg(QDir::toNativeSeparators(path), file.errorString());
    return false;
  }
  return true;
}

}  // namespace notefiles
