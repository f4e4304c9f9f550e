// Documents of plain paragraphs (no tables, lists, links, pictures or objects) passed from the
// reader to the writer without a QTextDocument between them: the direct path of texts that are
// only read to be written again in another face.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>
#include <vector>

namespace rtf::flat {

// One fragment as the document would hold it: neighbouring characters of equal format.
struct Run {
  QString text;
  QString family;        // empty: none
  double pointSize = 0;  // 0: none
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool protect = false;
  QColor color;  // invalid: none
};

struct Paragraph {
  Qt::Alignment align = Qt::AlignLeft;
  int li = 0, ri = 0, fi = 0;  // twips as read
  std::vector<Run> runs;
};

// What WriteRtf gives for the document of these paragraphs.
QByteArray Write(const std::vector<Paragraph>& paragraphs);

}  // namespace rtf::flat
