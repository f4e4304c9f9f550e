/*
 * Builds letters in memory and carries out the modes of OpenDocument on files. The name is first
 * joined with the folder; open, preview and print then hand an existing file to the service
 * callbacks, print by way of a PDF. New and insert read the template or the existing file if there
 * is one, let Fill append the letter's parts and write the result. EOfficeNotFound passes through
 * to the caller, while other EOfficeErrors turn into a false return.
 */
#include "WKWinWord.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocumentFragment>

#include "MessageService.h"

namespace office {
namespace {

Qt::Alignment ToQt(TAlign a) {
  switch (a) {
    case TAlign::ACenter:
      return Qt::AlignHCenter;
    case TAlign::ARight:
      return Qt::AlignRight;
    case TAlign::Aleft:
      break;
  }
  return Qt::AlignLeft;
}

void SetAlignment(QTextCursor& cursor, TAlign a) {
  QTextBlockFormat f = cursor.blockFormat();
  f.setAlignment(ToQt(a));
  cursor.setBlockFormat(f);
}

QTextCursor End(QTextDocument& doc) {
  QTextCursor c(&doc);
  c.movePosition(QTextCursor::End);
  return c;
}

// Text typed as it stands: its line ends become paragraphs.
void TypeText(QTextCursor& cursor, QString text) {
  // CRLF goes first, else it would count as two line ends. "a\r\nb\nc" becomes three lines, and a
  // text that ends in a line end leaves an empty last paragraph.
  text.replace(QLatin1String("\r\n"), QLatin1String("\r")).replace('\n', '\r');
  const QStringList lines = text.split('\r');
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (i > 0) cursor.insertBlock();
    cursor.insertText(lines[i]);
  }
}

// A name without extension gets ".doc"; any other keeps its own.
QString WithDocExtension(const QString& path) {
  // What follows the last dot counts as the extension: "Angebot" becomes "Angebot.doc", but "Brief
  // 3.5" stays as it is.
  return QFileInfo(path).suffix().isEmpty() ? path + ".doc" : path;
}

// A free name in the temporary folder for a document made from a template.
QString TemporaryDocumentName(const QFileInfo& source) {
  const QDir temp(QDir::tempPath());
  for (int n = 1;; ++n) {
    const QString candidate = temp.filePath(
        QStringLiteral("%1_%2.%3").arg(source.completeBaseName()).arg(n).arg(source.suffix()));
    if (!QFileInfo::exists(candidate)) return candidate;
  }
}

}  // namespace

QString JoinDocumentPath(const QString& pfad, const QString& name) {
  const QString n = QString(name).replace('\\', '/');
  if (pfad.isEmpty() || QDir::isAbsolutePath(n)) return n;
  QString p = QString(pfad).replace('\\', '/');
  if (!p.endsWith('/')) p += '/';
  return p + n;
}

bool PrintWithLp(const QString& pdf) {
  QProcess lp;
  // "--" keeps a file name from being read as an option. A failed start and a run beyond 60
  // seconds both make waitForFinished return false.
  lp.start(QStringLiteral("lp"), {QStringLiteral("--"), QFileInfo(pdf).absoluteFilePath()});
  return lp.waitForFinished(60000) && lp.exitStatus() == QProcess::NormalExit && lp.exitCode() == 0;
}

TWinWord::TWinWord(WinWordServices services) : services_(std::move(services)) {}

MessageService& TWinWord::Messages() const {
  return services_.messages != nullptr ? *services_.messages : CurrentMessageService();
}

void InsertLetterPart(QTextCursor& cursor, const QString& part, const OfficeTools& tools) {
  const QFileInfo file(part);
  // A relative name is looked up from the working directory, not from pfad_.
  if (file.isFile()) {
    OfficeDocument content;
    ReadOfficeFile(tools, file.absoluteFilePath(), content);
    // Only the body is taken over; a header or footer in the part's own file is dropped.
    cursor.insertFragment(QTextDocumentFragment(&content.body));
  } else {
    TypeText(cursor, part);
  }
}

void TWinWord::InsertPart(QTextDocument& target, const QString& part) const {
  QTextCursor cursor = End(target);
  InsertLetterPart(cursor, part, services_.tools);
}

void TWinWord::Fill(OfficeDocument& doc) const {
  if (!kopfzeile_.isEmpty()) InsertPart(doc.header, kopfzeile_);
  if (!fusszeile_.isEmpty()) InsertPart(doc.footer, fusszeile_);
  QTextCursor cursor = End(doc.body);
  for (int i = 0; i < abZeile_; ++i) cursor.insertBlock();
  SetAlignment(cursor, ausrichtung_);
  // The first line of the list is the name the account is filed under, not typed.
  for (qsizetype i = 1; i < adresse_.size(); ++i) {
    cursor.insertText(adresse_[i]);
    cursor.insertBlock();
  }
  if (!anrede_.isEmpty()) {
    // The address loop ends in an empty block. In an empty document with five leading lines and
    // three typed address lines (blocks 5 to 7) that is block 8, so the salutation lands in block
    // 11.
    for (int i = 0; i < 3; ++i) cursor.insertBlock();
    InsertPart(doc.body, anrede_);
  }
  if (!textname_.isEmpty()) {
    cursor = End(doc.body);
    // The salutation may have come from a file with its own paragraph format, and the two new
    // blocks copy the format of the block they follow.
    SetAlignment(cursor, ausrichtung_);
    cursor.insertBlock();
    cursor.insertBlock();
    InsertPart(doc.body, textname_);
  }
}

bool TWinWord::OpenDocument(QString& name, TfOptions mode) {
  const QString full = JoinDocumentPath(pfad_, name);
  const QString shown = QDir::toNativeSeparators(full);
  const auto failed = [&](const QString& what) {
    // The other modes fail without a message; their caller sees only the false.
    if (mode == TfOptions::fOpen || mode == TfOptions::fNew)
      Messages().Show(MessageKind::Error, QString(), "Dokument:" + shown + "\r" + what);
    return false;
  };
  const QString cannotOpen = QStringLiteral("kann nicht geöffnet werden!");
  const QString cannotCreate = QStringLiteral("kann nicht angelegt werden!");

  if (mode == TfOptions::fOpen || mode == TfOptions::fPreview || mode == TfOptions::fPrint) {
    const QString file = WithDocExtension(full);
    if (!QFileInfo(file).isFile()) return failed(cannotOpen);
    if (mode == TfOptions::fPrint) {
      // The folder and the PDF in it vanish at the end of this block, so PrintFile must be done
      // with the file when it returns.
      QTemporaryDir work;
      if (!work.isValid() || !services_.PrintFile) return false;
      QString pdf;
      try {
        pdf = ConvertWithOffice(services_.tools, file, QStringLiteral("pdf"), work.path());
      } catch (const EOfficeNotFound&) {
        throw;
      } catch (const EOfficeError&) {
        return false;
      }
      if (!services_.PrintFile(pdf)) return false;
    } else {
      if (!services_.OpenFile || !services_.OpenFile(file)) return false;
    }
    name = QFileInfo(file).fileName();
    return true;
  }

  const QFileInfo info(full);
  const bool dot = info.suffix().compare(u"dot", Qt::CaseInsensitive) == 0;
  OfficeDocument doc;
  QString target = mode == TfOptions::fNew ? WithDocExtension(full) : full;
  try {
    if (mode == TfOptions::fNew) {
      // A missing .dot comes here too and is refused, so no new document is written under a
      // template's name.
      if (info.exists() || dot) {
        // A document made from a template: a .dot gives a .doc beside it, any other template
        // a document of its own in the temporary folder; the template stays as it is.
        if (!info.isFile()) return failed(cannotCreate);
        ReadOfficeFile(services_.tools, full, doc);
        target = dot ? info.dir().filePath(info.completeBaseName() + ".doc")
                     : TemporaryDocumentName(info);
      }
    } else if (info.isFile()) {
      // fInsert adds to what the file holds; without a file it starts from an empty document.
      ReadOfficeFile(services_.tools, full, doc);
    }
    Fill(doc);
    WriteOfficeFile(services_.tools, target, doc);
  } catch (const EOfficeNotFound&) {
    throw;
  } catch (const EOfficeError&) {
    return failed(cannotCreate);
  }
  // Without an OpenFile service the written document still counts as a success. If the service
  // refuses, the file stays but name is left as it was.
  if (mode == TfOptions::fNew && services_.OpenFile && !services_.OpenFile(target)) return false;
  name = QFileInfo(target).fileName();
  return true;
}

}  // namespace office
