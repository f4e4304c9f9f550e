#include "FeedParser.h"

#include <QRegularExpression>
#include <QStringConverter>
#include <QStringList>

#include "TextUtils.h"

namespace {

QString Between(const QString& text, const QString& open, const QString& close) {
  const qsizetype start = text.indexOf(open, 0, Qt::CaseInsensitive);
  if (start < 0) return {};
  const qsizetype from = start + open.size();
  const qsizetype end = text.indexOf(close, from, Qt::CaseInsensitive);
  if (end < 0) return {};
  return text.mid(from, end - from).trimmed();
}

QString Clean(QString text) {
  DecodeHtmlEntities(text);
  StripCData(text);
  return text.trimmed();
}

bool HasMarker(const QString& line) {
  return line.contains(QStringLiteral("<rss"), Qt::CaseInsensitive) ||
         line.contains(QStringLiteral("<rdf"), Qt::CaseInsensitive);
}

}  // namespace

QString DecodeFeedBytes(const QByteArray& bytes) {
  static const QRegularExpression declaration(
      QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"']([A-Za-z0-9._-]+)[\"']"));
  const QRegularExpressionMatch m = declaration.match(QString::fromLatin1(bytes.left(200)));
  if (m.hasMatch()) {
    QStringDecoder decoder(m.captured(1).toLatin1().constData());
    if (decoder.isValid()) return decoder.decode(bytes);
  }
  return QString::fromUtf8(bytes);
}

QString FeedDocumentText(const QString& fileText) {
  QStringList lines = fileText.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
  for (qsizetype i = lines.size() - 1; i >= 0; --i) {
    if (!HasMarker(lines[i])) continue;
    QStringList kept = lines.mid(i);
    for (QString& line : kept) line = line.trimmed().replace(u'\t', u' ');
    return kept.join(QStringLiteral("\r\n"));
  }
  return {};
}

std::vector<TRSSTempItem> ParseFeedItems(const QString& documentText) {
  std::vector<TRSSTempItem> items;
  qsizetype at = 0;
  for (;;) {
    qsizetype tag = documentText.indexOf(QStringLiteral("<item>"), at, Qt::CaseInsensitive);
    qsizetype end = tag >= 0 ? tag + 6 : -1;
    if (tag < 0) {
      tag = documentText.indexOf(QStringLiteral("<item "), at, Qt::CaseInsensitive);
      if (tag < 0) break;
      const qsizetype close = documentText.indexOf(u'>', tag);
      end = close < 0 ? documentText.size() : close + 1;
    }
    const qsizetype itemEnd =
        documentText.indexOf(QStringLiteral("</item>"), end, Qt::CaseInsensitive);
    if (itemEnd < 0) break;
    items.push_back(ParseItem(documentText.mid(end, itemEnd - end)));
    at = itemEnd;
  }
  return items;
}

TRSSTempItem ParseItem(const QString& itemText) {
  static const QRegularExpression blanks(QStringLiteral(" {2,}"));
  TRSSTempItem item;
  QString title = Between(itemText, QStringLiteral("<title>"), QStringLiteral("</title>"));
  item.Link = Between(itemText, QStringLiteral("<link>"), QStringLiteral("</link>"));
  QString description =
      Between(itemText, QStringLiteral("<description>"), QStringLiteral("</description>"));
  const QString programme =
      Between(itemText, QStringLiteral("<tvn:programm>"), QStringLiteral("</tvn:programm>"));
  if (!programme.isEmpty()) title = programme + QStringLiteral(": ") + title;
  title.replace(blanks, QStringLiteral(" "));
  item.Title = Clean(title);
  item.Description = Clean(description);
  return item;
}

bool IsCompleteFeed(const QByteArray& body) {
  const QString document = FeedDocumentText(DecodeFeedBytes(body));
  if (document.isEmpty()) return false;
  return document.contains(QStringLiteral("</rss"), Qt::CaseInsensitive) ||
         document.contains(QStringLiteral("</rdf"), Qt::CaseInsensitive);
}
