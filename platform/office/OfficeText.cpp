/*
 * Turns a QTextDocument into plain paragraphs of runs for the writers, fills one through a cursor
 * for the readers, and unpacks and packs zip data in memory with libzip. Of the formatting only
 * bold, italic, underline and horizontal alignment pass through these types. Trouble in reading a
 * zip entry comes back as an empty optional, while trouble in writing a zip is thrown as
 * EOfficeError.
 */
#include "OfficeText.h"

#include <zip.h>

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <cstdlib>
#include <cstring>

#include "OfficeDocument.h"

namespace office {

QList<Paragraph> Paragraphs(const QTextDocument& doc) {
  QList<Paragraph> out;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    Paragraph p;
    // Without the mask a vertical flag in the same value would spoil comparisons with
    // Qt::AlignHCenter and the like.
    p.alignment = b.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      const QTextCharFormat cf = f.charFormat();
      RunFormat format{.bold = cf.fontWeight() >= QFont::DemiBold,
                       .italic = cf.fontItalic(),
                       .underline = cf.fontUnderline()};
      QString text = f.text();
      text.remove(QChar::ObjectReplacementCharacter);  // pictures are not carried over
      if (text.isEmpty()) continue;
      // Qt also starts a new fragment where only the colour changes. Neighbours equal in the three
      // kept flags are joined, so a red "ab" and a blue "cd", both bold, give one run "abcd".
      if (!p.runs.isEmpty() && p.runs.last().format == format)
        p.runs.last().text += text;
      else
        p.runs.append({text, format});
    }
    out.append(p);
  }
  return out;
}

DocumentBuilder::DocumentBuilder(QTextDocument& doc) : cursor_(&doc) {}

void DocumentBuilder::StartParagraph(Qt::Alignment alignment) {
  QTextBlockFormat format;
  format.setAlignment(alignment);
  // A new QTextDocument already holds one empty block. The first paragraph takes it over, so two
  // calls give two blocks and not three.
  if (first_) {
    cursor_.setBlockFormat(format);
    first_ = false;
  } else {
    cursor_.insertBlock(format, QTextCharFormat());
  }
}

void DocumentBuilder::AddText(const QString& text, const RunFormat& format) {
  if (first_) StartParagraph(Qt::AlignLeft);
  QTextCharFormat cf;
  cf.setFontWeight(format.bold ? QFont::Bold : QFont::Normal);
  cf.setFontItalic(format.italic);
  cf.setFontUnderline(format.underline);
  // Line ends inside a run are no paragraphs of the source.
  QString flat = text;
  // insertText would start a new block at these characters. Each becomes one blank, so "a\r\nb"
  // goes in with two blanks; U+2028 stays, as a line break within the block.
  flat.replace('\r', ' ').replace('\n', ' ').replace(QChar::ParagraphSeparator, ' ');
  cursor_.insertText(flat, cf);
}

bool LooksLikeZip(const QByteArray& data) {
  return data.startsWith("PK\x03\x04");
}

ZipReader::ZipReader(const QByteArray& data) : data_(data) {
  zip_error_t error;
  zip_error_init(&error);
  // The 0 leaves ownership of the bytes with data_, which must stay unchanged as long as archive_
  // is open.
  zip_source_t* source = zip_source_buffer_create(data_.constData(), data_.size(), 0, &error);
  if (source != nullptr) {
    archive_ = zip_open_from_source(source, ZIP_RDONLY, &error);
    // An opened archive owns the source; only after a failed open is it still ours to free.
    if (archive_ == nullptr) zip_source_free(source);
  }
  zip_error_fini(&error);
}

ZipReader::~ZipReader() {
  if (archive_ != nullptr) zip_discard(archive_);
}

std::optional<QByteArray> ZipReader::Entry(const QString& name, qint64 limit) const {
  if (archive_ == nullptr) return std::nullopt;
  const QByteArray utf8 = name.toUtf8();
  const zip_int64_t index = zip_name_locate(archive_, utf8.constData(), 0);
  if (index < 0) return std::nullopt;
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(archive_, index, 0, &st) != 0) return std::nullopt;
  if ((st.valid & ZIP_STAT_SIZE) != 0 && st.size > static_cast<zip_uint64_t>(limit))
    return std::nullopt;
  zip_file_t* file = zip_fopen_index(archive_, index, 0);
  if (file == nullptr) return std::nullopt;
  QByteArray out;
  char buffer[65536];
  bool ok = true;
  for (;;) {
    const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) break;
    // Exactly limit bytes still pass. With a limit of 100000 and full buffers the second read
    // would make 131072, so the entry is given up before that chunk is appended.
    if (out.size() + n > limit) {  // the header may lie about the size
      ok = false;
      break;
    }
    out.append(buffer, static_cast<qsizetype>(n));
  }
  zip_fclose(file);
  if (!ok) return std::nullopt;
  return out;
}

QByteArray WriteZip(const QList<std::pair<QString, QByteArray>>& entries, bool storeFirst) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_error_fini(&error);
  if (target == nullptr) throw EOfficeError(QStringLiteral("Zu wenig Speicher."));
  zip_source_keep(target);  // survives zip_close so that its bytes can be taken
  zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, nullptr);
  const auto fail = [&] {
    if (archive != nullptr) zip_discard(archive);
    zip_source_free(target);
    throw EOfficeError(QStringLiteral("Das Dokument konnte nicht geschrieben werden."));
  };
  if (archive == nullptr) fail();
  for (qsizetype i = 0; i < entries.size(); ++i) {
    const QByteArray name = entries[i].first.toUtf8();
    const QByteArray& bytes = entries[i].second;
    // The archive keeps the buffer until it is closed; the entries outlive that.
    zip_source_t* source = zip_source_buffer(archive, bytes.constData(), bytes.size(), 0);
    if (source == nullptr) fail();
    // On success the archive takes over the source; on failure it has to be freed here.
    const zip_int64_t index = zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(source);
      fail();
    }
    if (i == 0 && storeFirst) zip_set_file_compression(archive, index, ZIP_CM_STORE, 0);
  }
  // The entries are read, compressed and written only now, so their errors can surface as late as
  // this.
  if (zip_close(archive) != 0) fail();
  archive = nullptr;
  QByteArray out;
  zip_stat_t st;
  if (zip_source_stat(target, &st) == 0 && zip_source_open(target) == 0) {
    out.resize(static_cast<qsizetype>(st.size));
    const zip_int64_t n = zip_source_read(target, out.data(), st.size);
    zip_source_close(target);
    if (n != static_cast<zip_int64_t>(st.size)) out.clear();
  }
  zip_source_free(target);
  if (out.isEmpty()) fail();
  return out;
}

}  // namespace office
