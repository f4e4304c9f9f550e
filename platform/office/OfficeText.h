// What the package formats share: the paragraphs and runs of a QTextDocument as the writers walk
// them, a builder the readers fill a document through, and the zip container.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTextCursor>
#include <optional>
#include <utility>

class QTextDocument;
struct zip;

namespace office {

struct RunFormat {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool operator==(const RunFormat&) const = default;
};

struct Run {
  QString text;  // tabs as '\t', line breaks as U+2028
  RunFormat format;
};

struct Paragraph {
  Qt::Alignment alignment = Qt::AlignLeft;
  QList<Run> runs;
};

QList<Paragraph> Paragraphs(const QTextDocument& doc);

// Fills a document paragraph by paragraph; the first paragraph is the document's first block.
class DocumentBuilder {
 public:
  explicit DocumentBuilder(QTextDocument& doc);
  void StartParagraph(Qt::Alignment alignment);
  void AddText(const QString& text, const RunFormat& format);

 private:
  QTextCursor cursor_;
  bool first_ = true;
};

// The bytes of a zip entry, at most limit of them; none when the entry is missing or larger.
class ZipReader {
 public:
  explicit ZipReader(const QByteArray& data);
  ~ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;
  bool IsOpen() const { return archive_ != nullptr; }
  std::optional<QByteArray> Entry(const QString& name, qint64 limit = 64 << 20) const;

 private:
  QByteArray data_;
  ::zip* archive_ = nullptr;
};

// A zip of the entries in order; the first one stored uncompressed when storeFirst holds.
QByteArray WriteZip(const QList<std::pair<QString, QByteArray>>& entries, bool storeFirst);

bool LooksLikeZip(const QByteArray& data);

}  // namespace office
