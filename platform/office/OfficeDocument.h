// A word-processor document as the office layer writes and reads it: the page header, the page
// footer and the body, each a QTextDocument of paragraphs (alignment) and runs (bold, italic,
// underline). Letters are written by the target's extension (.odt, .docx, .rtf; .doc through the
// office program) and parts are read from .rtf, .txt, .odt, .docx (.doc and .dot through the
// office program). Readers take untrusted input: they never crash, keep what they understood and
// work in linear time; a file that is no document of its kind gives EOfficeError.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTextDocument>
#include <stdexcept>

namespace office {

class EOfficeError : public std::runtime_error {
 public:
  explicit EOfficeError(const QString& message) : std::runtime_error(message.toStdString()) {}
  QString Message() const { return QString::fromStdString(what()); }
};

// No office program to convert with.
class EOfficeNotFound : public EOfficeError {
 public:
  EOfficeNotFound() : EOfficeError(QStringLiteral("Word / Office nicht gefunden!")) {}
};

struct OfficeDocument {
  QTextDocument header;
  QTextDocument footer;
  QTextDocument body;
};

// The office program (the headless word processor) that converts what our own writers and readers
// do not: binary .doc/.dot and PDF. An empty program means there is none.
struct OfficeTools {
  QString program;
  int timeoutMs = 120000;
};
// soffice or libreoffice from the search path; empty program when neither is installed.
OfficeTools DefaultOfficeTools();

// Converts input to format ("pdf", "odt", "doc") into outDir and returns the written file. Runs
// the program from an argument list with a private profile of its own (so a running instance of
// the user is neither used nor disturbed) and kills it after the time limit.
QString ConvertWithOffice(const OfficeTools& tools, const QString& input, const QString& format,
                          const QString& outDir);

// Package writers and readers over bytes (the readers are the fuzz targets' entry points).
QByteArray WriteOdt(const OfficeDocument& doc);
QByteArray WriteDocx(const OfficeDocument& doc);
QByteArray WriteRtfDocument(const OfficeDocument& doc);
void ReadOdt(const QByteArray& data, OfficeDocument& doc);
void ReadDocx(const QByteArray& data, OfficeDocument& doc);

// The document written to path in the format of its extension (letter case ignored). Nothing is
// written when it fails; an existing file is replaced only by a complete one.
void WriteOfficeFile(const OfficeTools& tools, const QString& path, const OfficeDocument& doc);
// The file read into doc (replacing its content), its kind told by its content.
void ReadOfficeFile(const OfficeTools& tools, const QString& path, OfficeDocument& doc);

// Whether a file of this extension is a word-processor document the office layer writes.
bool IsWordProcessorExtension(const QString& suffix);

}  // namespace office
