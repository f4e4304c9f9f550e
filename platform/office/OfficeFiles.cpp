/*
 * Moves documents between files and OfficeDocument. Writing picks the format by the file's
 * extension, reading by its first bytes and package entries. Formats without a writer or reader of
 * their own take a detour: the document passes as OpenDocument through a temporary folder and the
 * external office program. Output is built completely in memory before the target is touched, and
 * failures reach the caller as EOfficeError.
 */
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QUrl>
#include <csignal>

#include "BTRVCodePage.h"
#include "OfficeDocument.h"
#include "OfficeText.h"
#include "RtfReader.h"
#include "RtfWriter.h"

namespace office {
namespace {

QString Native(const QString& path) {
  return QDir::toNativeSeparators(path);
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw EOfficeError(QStringLiteral("Die Datei %1 kann nicht gelesen werden.").arg(Native(path)));
  return file.readAll();
}

// QSaveFile writes to a temporary file and puts it in place only on commit. If opening or writing
// fails, commit is not reached and an existing file stays as it was.
void WriteAll(const QString& path, const QByteArray& data) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
    throw EOfficeError(
        QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(Native(path)));
}

// Plain text: UTF-8 when it is valid, else the Windows code page the older files were saved in.
void ReadText(const QByteArray& data, QTextDocument& doc) {
  // Stateless makes a sequence cut off at the end count as an error. A file ending in the single
  // byte E4, an "ä" in the Windows code page, would otherwise pass as incomplete UTF-8.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(data);
  if (utf8.hasError()) {
    const std::string decoded = DecodeCodePage(
        TCodePageTable::cp1252, std::string_view(data.constData(), size_t(data.size())));
    text = QString::fromStdString(decoded);
  }
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  // Pairs are replaced first; the other way round, each CR LF would become two line ends.
  text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace('\r', '\n');
  // A final line end closes the last line and opens no further one: "a\nb\n" gives two paragraphs.
  // Only one is removed, so blank lines before it survive.
  if (text.endsWith('\n')) text.chop(1);
  DocumentBuilder builder(doc);
  for (const QString& line : text.split('\n')) {
    builder.StartParagraph(Qt::AlignLeft);
    if (!line.isEmpty()) builder.AddText(line, {});
  }
}

bool LooksLikeCompoundFile(const QByteArray& data) {
  return data.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
}

}  // namespace

// The first name found wins; when neither is found, the last search leaves program empty.
OfficeTools DefaultOfficeTools() {
  OfficeTools tools;
  for (const char* name : {"soffice", "libreoffice"}) {
    tools.program = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (!tools.program.isEmpty()) break;
  }
  return tools;
}

QString ConvertWithOffice(const OfficeTools& tools, const QString& input, const QString& format,
                          const QString& outDir) {
  if (tools.program.isEmpty() || !QFileInfo(tools.program).isExecutable()) throw EOfficeNotFound();
  // Holds the private profile and is deleted on return, so it must outlive the process.
  QTemporaryDir profile;
  if (!profile.isValid())
    throw EOfficeError(QStringLiteral("Der temporäre Ordner kann nicht angelegt werden."));
  const QString source = QFileInfo(input).absoluteFilePath();  // never read as an option
  QProcess process;
  process.setProgram(tools.program);
  process.setArguments(
      {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
       QStringLiteral("--headless"), QStringLiteral("--invisible"), QStringLiteral("--norestore"),
       QStringLiteral("--nolockcheck"), QStringLiteral("--convert-to"), format,
       QStringLiteral("--outdir"), QFileInfo(outDir).absoluteFilePath(), source});
  process.setProcessChannelMode(QProcess::MergedChannels);
  // A group of its own, so that the time limit ends the office program's helpers too.
  process.setChildProcessModifier([] { setsid(); });
  process.start();
  if (!process.waitForStarted()) throw EOfficeNotFound();
  if (!process.waitForFinished(tools.timeoutMs)) {
    ::kill(-static_cast<pid_t>(process.processId()), SIGKILL);
    // Waits for the killed process to end before its profile folder is removed.
    process.waitForFinished();
    throw EOfficeError(
        QStringLiteral("Die Umwandlung von %1 hat zu lange gedauert.").arg(Native(input)));
  }
  // Input "brief.v2.odt" with format "doc" is expected as "brief.v2.doc". The format serves as the
  // extension too, so it has to be a plain one.
  const QString output =
      QDir(outDir).absoluteFilePath(QFileInfo(input).completeBaseName() + '.' + format);
  // An exit code of 0 is not enough; the expected file must exist as well.
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 ||
      !QFileInfo(output).isFile())
    throw EOfficeError(
        QStringLiteral("Die Datei %1 kann nicht umgewandelt werden.").arg(Native(input)));
  return output;
}

// The page only borrows pointers into doc, which outlives the call. An empty header or footer is
// not passed on.
QByteArray WriteRtfDocument(const OfficeDocument& doc) {
  rtf::RtfPage page;
  if (!doc.header.isEmpty()) page.header = &doc.header;
  if (!doc.footer.isEmpty()) page.footer = &doc.footer;
  return rtf::WriteRtf(doc.body, page);
}

// Expects the suffix without its dot. "txt" and "dot" give false, as they can be read but not
// written.
bool IsWordProcessorExtension(const QString& suffix) {
  const QString s = suffix.toLower();
  return s == u"odt" || s == u"docx" || s == u"rtf" || s == u"doc";
}

void WriteOfficeFile(const OfficeTools& tools, const QString& path, const OfficeDocument& doc) {
  const QFileInfo info(path);
  const QString suffix = info.suffix().toLower();
  if (suffix == u"odt") return WriteAll(path, WriteOdt(doc));
  if (suffix == u"docx") return WriteAll(path, WriteDocx(doc));
  if (suffix == u"rtf") return WriteAll(path, WriteRtfDocument(doc));
  if (suffix == u"doc") {
    // Written as OpenDocument under the target's name, converted, then put in place whole.
    if (tools.program.isEmpty()) throw EOfficeNotFound();
    QTemporaryDir work;
    if (!work.isValid())
      throw EOfficeError(QStringLiteral("Der temporäre Ordner kann nicht angelegt werden."));
    const QString odt = QDir(work.path()).filePath(info.completeBaseName() + ".odt");
    WriteAll(odt, WriteOdt(doc));
    // The result gets a folder of its own, apart from the input.
    QDir(work.path()).mkdir(QStringLiteral("out"));
    const QString converted =
        ConvertWithOffice(tools, odt, QStringLiteral("doc"), QDir(work.path()).filePath("out"));
    // The result is read into memory while the work folder still exists, then replaces the target
    // in one step.
    return WriteAll(path, ReadAll(converted));
  }
  throw EOfficeError(
      QStringLiteral("Dokumente vom Typ .%1 können nicht geschrieben werden.").arg(info.suffix()));
}

void ReadOfficeFile(const OfficeTools& tools, const QString& path, OfficeDocument& doc) {
  const QByteArray data = ReadAll(path);
  if (LooksLikeZip(data)) {
    const ZipReader zip(data);
    // Either entry marks the package as OpenDocument. One with a mimetype but no content.xml goes
    // to ReadOdt too and gets its error message; other packages are tried as .docx.
    if (zip.Entry(QStringLiteral("content.xml"), 0x7fffffff) ||
        zip.Entry(QStringLiteral("mimetype"), 256))
      return ReadOdt(data, doc);
    return ReadDocx(data, doc);
  }
  if (LooksLikeCompoundFile(data)) {
    QTemporaryDir work;
    if (!work.isValid())
      throw EOfficeError(QStringLiteral("Der temporäre Ordner kann nicht angelegt werden."));
    // The converter names its output after the input: a copy keeps odd names out of its way.
    const QString copy = QDir(work.path()).filePath("part." + QFileInfo(path).suffix().toLower());
    if (!QFile::copy(path, copy))
      throw EOfficeError(
          QStringLiteral("Die Datei %1 kann nicht gelesen werden.").arg(Native(path)));
    return ReadOdt(ReadAll(ConvertWithOffice(tools, copy, QStringLiteral("odt"), work.path())),
                   doc);
  }
  // The readers below fill only the body, so an old header and footer would otherwise remain. Data
  // that is not RTF is taken as plain text.
  doc.header.clear();
  doc.footer.clear();
  doc.body.clear();
  if (rtf::LooksLikeRtf(data)) return rtf::ReadRtf(doc.body, data);
  ReadText(data, doc.body);
}

}  // namespace office
