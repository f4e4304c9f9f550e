/*
 * Does the text editor's work that needs no window: start arguments, reading, inserting and saving
 * documents, pictures as RTF, links and searching. Loading and inserting share one path: the bytes
 * are read whole, their content decides between RTF and Windows-1252 text, and only then is the
 * document changed. Functions that work on files return an empty string for success and a German
 * message for the user otherwise. Links take two steps, first finding them in the typed text, then
 * resolving one to a web address, a file or a refusal. The functions keep no state between calls
 * apart from constant tables and patterns.
 */
#include "WKTextCore.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>

#include "BTRVCodePage.h"
#include "DocumentCheck.h"
#include "RtfPictures.h"
#include "RtfReader.h"
#include "RtfWriter.h"

namespace wktext {

TWKTextArguments ParseArguments(const QStringList& arguments) {
  TWKTextArguments a;
  if (arguments.isEmpty()) return a;
  a.StartPfad = arguments.value(0);
  // value() gives an empty string for an argument that was not passed, so fewer than three are
  // fine.
  a.BildPfad = arguments.value(1);
  a.IniPfad = arguments.value(2);
  // The settings path arrives with question marks in place of blanks: "C:/Eigene?Daten" becomes
  // "C:/Eigene Daten". The other two are taken as they are.
  a.IniPfad.replace(u'?', u' ');
  return a;
}

// An empty folder gives the bare name, which is then relative to the current directory. A
// separator is added only where none ends the folder: "a" and "a/" both lead to "a/name".
QString InFolder(const QString& folder, const QString& name) {
  if (folder.isEmpty()) return name;
  return folder.endsWith(u'/') || folder.endsWith(u'\\') ? folder + name : folder + u'/' + name;
}

QString SettingsFileName(const QString& iniPfad) {
  return InFolder(iniPfad, QStringLiteral("WKText.ini"));
}

namespace {

// The file's content; the reason in *error when it cannot be read.
QByteArray ReadFile(const QString& fileName, QString* error) {
  QFile file(fileName);
  // *error is written only on failure. Callers pass an empty string and take one that is still
  // empty as success, so an empty file is no error.
  if (!file.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2")
                 .arg(fileName, file.errorString());
    return {};
  }
  return file.readAll();
}

QString Cp1252Text(const QByteArray& data) {
  QString text;
  text.reserve(data.size());
  for (char c : data) text.append(QChar(CodePageChar(TCodePageTable::cp1252, uint8_t(c))));
  // The pair has to go first. Replacing single returns before it would turn each Windows line end
  // into two line breaks.
  return text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
}

}  // namespace

QString LoadDocument(QTextDocument& doc, const QString& fileName) {
  QString error;
  const QByteArray data = ReadFile(fileName, &error);
  // Returns before the document is touched, so a file that cannot be read leaves the text on
  // screen as it was.
  if (!error.isEmpty()) return error;
  if (rtf::LooksLikeRtf(data))
    rtf::ReadRtf(doc, data, {.embedded = true});
  else
    doc.setPlainText(Cp1252Text(data));
  return {};
}

QString InsertDocument(QTextCursor& cursor, const QString& fileName) {
  QString error;
  const QByteArray data = ReadFile(fileName, &error);
  if (!error.isEmpty()) return error;
  // The block makes removing the selection and inserting the file a single undo step. The file has
  // been read by now, so a failure costs neither text nor selection.
  cursor.beginEditBlock();
  cursor.removeSelectedText();
  if (rtf::LooksLikeRtf(data))
    rtf::InsertRtf(cursor, data, {.embedded = true});
  else
    cursor.insertText(Cp1252Text(data));
  cursor.endEditBlock();
  return {};
}

QString SaveDocument(const QTextDocument& doc, const QString& fileName) {
  // QSaveFile writes to a temporary file and puts it in place of the old one in commit(). Every
  // return before that leaves the existing document untouched.
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) {
    return QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2")
        .arg(fileName, file.errorString());
  }
  const QByteArray rtf = rtf::WriteRtf(doc);
  // A short write counts as a failure too, and the || keeps it from being committed.
  if (file.write(rtf) != rtf.size() || !file.commit()) {
    return QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2")
        .arg(fileName, file.errorString());
  }
  return {};
}

QByteArray PictureRtf(const QString& fileName) {
  // The extension chooses the decoder. With any other extension, or when reading fails, the image
  // stays null and is handed on like that.
  const QString ext = QFileInfo(fileName).suffix().toUpper();
  QImage image;
  if (ext == QLatin1String("WMF")) {
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly)) image = rtf::RenderMetafile(file.readAll());
  } else if (ext == QLatin1String("BMP") || ext == QLatin1String("ICO") ||
             ext == QLatin1String("GIF") || ext == QLatin1String("JPG")) {
    // Qt calls the JPG format JPEG; the other names are the same.
    static const QHash<QString, QByteArray> kFormats = {
        {"BMP", "BMP"}, {"ICO", "ICO"}, {"GIF", "GIF"}, {"JPG", "JPEG"}};
    QImageReader reader(fileName, kFormats.value(ext));
    image = reader.read();
    // An icon's transparent parts on white, as drawn onto a bitmap.
    if (!image.isNull() && image.hasAlphaChannel()) {
      // Format_RGB32 has no alpha channel, so the result is opaque whatever is drawn on it.
      QImage opaque(image.size(), QImage::Format_RGB32);
      opaque.fill(Qt::white);
      // The painter is a temporary and ends with this statement, before the image it paints on is
      // assigned.
      QPainter(&opaque).drawImage(0, 0, image);
      image = opaque;
    }
  }
  return "{\\rtf1 " + rtf::DibitmapGroup(image) + "}";
}

QList<TextRange> FindTypedLinks(const QString& text) {
  static const QRegularExpression kLink(
      QStringLiteral("(?:\\b(?:https?|ftp|file|news|nntp|mailto|telnet|gopher):[^\\s<>\"]+|"
                     "\\bwww\\.[^\\s<>\"]+|[\\w.+-]+@[\\w-]+(?:\\.[\\w-]+)+)"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
  QList<TextRange> out;
  for (auto it = kLink.globalMatch(text); it.hasNext();) {
    // Matches come in text order and don't overlap, and each range refers to positions in the
    // given text.
    const QRegularExpressionMatch m = it.next();
    QString found = m.captured();
    // A sentence's full stop or comma after the link is no part of it.
    int length = int(found.size());
    while (length > 0 && QStringLiteral(".,;:!?)").contains(found[length - 1])) --length;
    if (length > 0) out.append({int(m.capturedStart()), length});
  }
  return out;
}

LinkTarget ResolveLink(const QString& link, const QString& startPfad) {
  // The schemes handed on as web addresses. Telnet and gopher are recognized while typing but are
  // not in this list, so they end in the refusal below.
  static const QRegularExpression kWeb(QStringLiteral("^(?:https?|ftp|news|nntp|mailto):"),
                                       QRegularExpression::CaseInsensitiveOption);
  // At least two characters must precede the colon. A drive such as C: is therefore no scheme, and
  // the link is treated as a path.
  static const QRegularExpression kScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
  static const QRegularExpression kMail(QStringLiteral("^[\\w.+-]+@[\\w-]+(?:\\.[\\w-]+)+$"),
                                        QRegularExpression::UseUnicodePropertiesOption);
  const QString text = link.trimmed();
  // The order matters: web addresses and mail have to be settled before the general scheme test,
  // which would refuse them.
  if (kWeb.match(text).hasMatch()) return {LinkTarget::Kind::Url, text, {}};
  if (text.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
    return {LinkTarget::Kind::Url, QStringLiteral("http://") + text, {}};
  if (kMail.match(text).hasMatch())
    return {LinkTarget::Kind::Url, QStringLiteral("mailto:") + text, {}};
  QString file = text;
  if (file.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
    // Removes just the five characters of "file:"; slashes after it stay part of the path.
    file = file.mid(5);
  } else if (kScheme.match(file).hasMatch()) {
    return {LinkTarget::Kind::Refused,
            {},
            QStringLiteral("Die Verknüpfung \"%1\" kann nicht geöffnet werden.").arg(text)};
  }
  const QString ext = QFileInfo(file).suffix().toUpper();
  const bool document = ext == QLatin1String("DOC") || ext == QLatin1String("XLS") ||
                        ext == QLatin1String("HTM") || ext == QLatin1String("HTML");
  // A bare document name that isn't found in the current directory is looked for in startPfad. A
  // name with a folder is used as given.
  const bool hasFolder = file.contains(u'/') || file.contains(u'\\');
  if (document && !hasFolder && !QFileInfo::exists(file) && !startPfad.isEmpty())
    file = InFolder(startPfad, file);
  // The last word on files: whatever this check doesn't answer with Open is refused with its
  // message, and a file name it supplies replaces the one from the link.
  const desktop::DocumentOpenCheck check = desktop::CheckDocumentToOpen(file);
  if (check.decision != desktop::DocumentOpening::Open)
    return {LinkTarget::Kind::Refused, file, check.message};
  return {LinkTarget::Kind::File, check.fileName.isEmpty() ? file : check.fileName, {}};
}

QTextCursor FindText(const QTextDocument& doc, const QTextCursor& from, const QString& text,
                     const SearchOptions& options) {
  // The null cursor returned here is also what find() gives when there is no hit, so callers need
  // one test for both.
  if (text.isEmpty()) return {};
  QTextDocument::FindFlags flags;
  // Without the flags, find() ignores case and also matches inside words.
  if (options.matchCase) flags |= QTextDocument::FindCaseSensitively;
  if (options.wholeWord) flags |= QTextDocument::FindWholeWords;
  const int start = options.down ? from.selectionEnd() : from.selectionStart();
  const QTextCursor hit = doc.find(text, start, flags);
  return hit;
}

bool SelectionMatches(const QTextCursor& selection, const QString& text, bool matchCase) {
  // Without a selection there is no match, not even for an empty text.
  if (!selection.hasSelection()) return false;
  // The whole selection must equal the text. Qt returns paragraph breaks in selectedText() as
  // U+2029, so a selection across paragraphs doesn't equal a text with line feeds.
  return selection.selectedText().compare(text,
                                          matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

}  // namespace wktext
