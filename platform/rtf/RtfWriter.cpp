#include "RtfWriter.h"

#include <QBuffer>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <vector>

#include "BTRVCodePage.h"
#include "RtfFlat.h"
#include "RtfPictures.h"
#include "RtfProperties.h"

namespace rtf {
namespace {

// Characters of code page 1252 above 0x7F and their bytes.
const QHash<char16_t, uint8_t>& Cp1252Bytes() {
  static const QHash<char16_t, uint8_t> table = [] {
    QHash<char16_t, uint8_t> t;
    for (int b = 0x80; b <= 0xFF; ++b)
      t.insert(CodePageChar(TCodePageTable::cp1252, static_cast<uint8_t>(b)), b);
    return t;
  }();
  return table;
}

void AppendHex(QByteArray& out, uint8_t b) {
  static const char kHex[] = "0123456789abcdef";
  out.append("\\'");
  out.append(kHex[b >> 4]);
  out.append(kHex[b & 15]);
}

bool IsPlainAscii(char16_t c) {
  return c >= 0x20 && c < 0x7F && c != '\\' && c != '{' && c != '}';
}

void AppendText(QByteArray& out, QStringView text) {
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n;) {
    // Runs of printable ASCII, the bulk of any text, are copied at once.
    qsizetype j = i;
    while (j < n && IsPlainAscii(text[j].unicode())) ++j;
    if (j > i) {
      const qsizetype at = out.size();
      out.resize(at + (j - i));
      char* to = out.data() + at;
      for (qsizetype k = i; k < j; ++k) *to++ = static_cast<char>(text[k].unicode());
      i = j;
      continue;
    }
    const char16_t c = text[i++].unicode();
    if (c == '\\' || c == '{' || c == '}') {
      out.append('\\');
      out.append(static_cast<char>(c));
    } else if (c == '\t') {
      out.append("\\tab ");
    } else if (c == QChar::LineSeparator) {
      out.append("\\line ");
    } else if (c < 0x20 || c == QChar::ParagraphSeparator) {
      // other control characters have no place in a paragraph's text
    } else if (auto it = Cp1252Bytes().find(c); it != Cp1252Bytes().end()) {
      AppendHex(out, it.value());
    } else {
      out.append("\\u");
      out.append(QByteArray::number(static_cast<int16_t>(c)));
      out.append('?');
    }
  }
}

int Twips(double pixels) {
  return static_cast<int>(std::lround(pixels * kTwipsPerPixel));
}

QString Family(const QTextCharFormat& f) {
  const QStringList families = f.fontFamilies().toStringList();
  return families.isEmpty() ? QString() : families.first();
}

struct Tables {
  QStringList fonts;
  QList<QColor> colors;
  int object = 0;  // the object whose group was written last, while its result follows
  const QTextDocument* doc = nullptr;
};

// A picture the reader did not bring (pasted into the document): PNG of its image resource.
QByteArray PictureOfResource(const QTextDocument& doc, const QTextImageFormat& f) {
  const QImage image = doc.resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
  if (image.isNull()) return {};
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  QByteArray out = "{\\pict\\pngblip\\picw" + QByteArray::number(image.width()) + "\\pich" +
                   QByteArray::number(image.height());
  if (f.width() > 0 && f.height() > 0)
    out += "\\picwgoal" + QByteArray::number(Twips(f.width())) + "\\pichgoal" +
           QByteArray::number(Twips(f.height()));
  out += ' ' + png.toHex() + '}';
  return out;
}

// The characters of one format: its control words, then text, pictures or an object's group.
void AppendFragment(QByteArray& out, const QTextFragment& frag, Tables& t) {
  const QTextCharFormat f = frag.charFormat();
  if (f.hasProperty(kObjectIdProperty)) {
    const int id = f.intProperty(kObjectIdProperty);
    if (id == t.object) return;  // more of the result written with the group
    t.object = id;
  } else {
    t.object = 0;
  }
  out.append("\\plain");
  if (qsizetype i = t.fonts.indexOf(Family(f)); i >= 0)
    out.append("\\f" + QByteArray::number(i + 1));
  if (f.fontPointSize() > 0)
    out.append("\\fs" + QByteArray::number(std::lround(f.fontPointSize() * 2)));
  if (f.fontWeight() >= QFont::Bold) out.append("\\b");
  if (f.fontItalic()) out.append("\\i");
  if (f.fontUnderline()) out.append("\\ul");
  if (f.hasProperty(QTextFormat::ForegroundBrush)) {
    out.append("\\cf" + QByteArray::number(t.colors.indexOf(f.foreground().color()) + 1));
  }
  if (f.boolProperty(kProtectedProperty)) out.append("\\protect");
  out.append(' ');
  if (t.object != 0) {
    out.append(f.property(kObjectProperty).toByteArray());
  } else if (f.isImageFormat()) {
    QByteArray group = f.property(kPictureProperty).toByteArray();
    if (group.isEmpty()) group = PictureOfResource(*t.doc, f.toImageFormat());
    for (qsizetype i = 0; i < frag.length(); ++i) out.append(group);
  } else {
    AppendText(out, frag.text());
  }
}

void AppendHref(QByteArray& out, const QString& href) {
  QString h = href;
  h.replace(u'"', QLatin1String("%22"));
  out.append("{\\field{\\*\\fldinst HYPERLINK \"");
  AppendText(out, h);
  out.append("\"}{\\fldrslt ");
}

// The font and colour tables of the header, each numbered from 1.
void AppendTables(QByteArray& out, const QStringList& fonts, const QList<QColor>& colors) {
  out.append("{\\fonttbl{\\f0\\fnil ;}");
  for (qsizetype i = 0; i < fonts.size(); ++i) {
    out.append("{\\f" + QByteArray::number(i + 1) + "\\fnil ");
    AppendText(out, fonts[i]);
    out.append(";}");
  }
  out.append("}\r\n");
  if (!colors.isEmpty()) {
    out.append("{\\colortbl ;");
    for (const QColor& c : colors) {
      out.append("\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) +
                 "\\blue" + QByteArray::number(c.blue()) + ";");
    }
    out.append("}\r\n");
  }
}

// A paragraph's alignment and indents (given in pixels) after its "\pard".
void AppendParagraphFormat(QByteArray& out, Qt::Alignment alignment, double left, double right,
                           double indent) {
  const Qt::Alignment a = alignment & Qt::AlignHorizontal_Mask;
  if (a & Qt::AlignHCenter)
    out.append("\\qc");
  else if (a & Qt::AlignRight)
    out.append("\\qr");
  else if (a & Qt::AlignJustify)
    out.append("\\qj");
  if (int li = Twips(left)) out.append("\\li" + QByteArray::number(li));
  if (int ri = Twips(right)) out.append("\\ri" + QByteArray::number(ri));
  if (int fi = Twips(indent)) out.append("\\fi" + QByteArray::number(fi));
}

// A paragraph: "\pard", its formats, its runs; the caller ends it (\par or \cell).
void AppendBlock(QByteArray& out, const QTextBlock& b, Tables& t, bool inCell) {
  const QTextBlockFormat bf = b.blockFormat();
  out.append("\\pard");
  if (inCell) out.append("\\intbl");
  AppendParagraphFormat(out, bf.alignment(), bf.leftMargin(), bf.rightMargin(), bf.textIndent());
  if (b.textList() != nullptr && !inCell)
    out.append("{\\*\\pn\\pnlvlblt\\pnindent0{\\pntxtb\\'95}}{\\pntext\\'95\\tab}");
  // Each run starts with a control word, so no delimiter is needed here. Neighbouring runs of
  // one link share its field.
  QString href;
  for (auto it = b.begin(); !it.atEnd(); ++it) {
    const QTextFragment frag = it.fragment();
    const QTextCharFormat f = frag.charFormat();
    const QString link = f.isAnchor() ? f.anchorHref() : QString();
    if (link != href) {
      if (!href.isEmpty()) out.append("}}");
      if (!link.isEmpty()) AppendHref(out, link);
      href = link;
    }
    AppendFragment(out, frag, t);
  }
  if (!href.isEmpty()) out.append("}}");
}

// Cell widths in twips: the fixed widths of the table's format, an even share of a text width
// of 17 cm for the others.
std::vector<int> CellWidths(const QTextTable& table) {
  const int columns = table.columns();
  const QList<QTextLength> constraints = table.format().columnWidthConstraints();
  std::vector<int> widths(size_t(columns), 9638 / std::max(1, columns));
  for (int c = 0; c < columns && c < constraints.size(); ++c) {
    const QTextLength& l = constraints[c];
    if (l.type() == QTextLength::FixedLength && l.rawValue() > 0)
      widths[size_t(c)] = Twips(l.rawValue());
  }
  return widths;
}

void AppendTable(QByteArray& out, const QTextTable& table, Tables& t) {
  const QTextTableFormat tf = table.format();
  const bool bordered = tf.border() > 0 && tf.borderStyle() != QTextFrameFormat::BorderStyle_None;
  QByteArray rowDef = "\\trowd\\trgaph70";
  int edge = 0;
  for (int w : CellWidths(table)) {
    if (bordered)
      rowDef.append(
          "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
          "\\clbrdrr\\brdrs\\brdrw10");
    edge += w;
    rowDef.append("\\cellx" + QByteArray::number(edge));
  }
  rowDef.append("\r\n");
  const QTextDocument& doc = *table.document();
  for (int r = 0; r < table.rows(); ++r) {
    out.append(rowDef);
    for (int c = 0; c < table.columns(); ++c) {
      const QTextTableCell cell = table.cellAt(r, c);
      // A cell spanning several is written once, where it begins; the others stay empty.
      if (cell.row() != r || cell.column() != c) {
        out.append("\\pard\\intbl\\cell\r\n");
        continue;
      }
      // The cell's paragraphs, those of a table inside it included, in order.
      const QTextBlock last = doc.findBlock(cell.lastPosition());
      for (QTextBlock b = doc.findBlock(cell.firstPosition()); b.isValid(); b = b.next()) {
        AppendBlock(out, b, t, /*inCell=*/true);
        if (b == last) break;
        out.append("\\par\r\n");
      }
      out.append("\\cell\r\n");
    }
    out.append("\\row\r\n");
  }
}

void AppendFrame(QByteArray& out, const QTextFrame& frame, Tables& t) {
  for (auto it = frame.begin(); !it.atEnd(); ++it) {
    if (const QTextFrame* child = it.currentFrame()) {
      if (const auto* table = qobject_cast<const QTextTable*>(child))
        AppendTable(out, *table, t);
      else
        AppendFrame(out, *child, t);
      continue;
    }
    AppendBlock(out, it.currentBlock(), t, /*inCell=*/false);
    out.append("\\par\r\n");
  }
}

}  // namespace

QByteArray WriteRtf(const QTextDocument& doc) {
  return WriteRtf(doc, RtfPage{});
}

QByteArray PlainTextRtf(QStringView text) {
  QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil ;}}\r\n";
  out.reserve(out.size() + text.size() + text.size() / 8 + 16);
  // The line ends the document's cursor takes for paragraph ends: CR LF as one, CR, LF, the
  // paragraph separator and the frame marks.
  const auto isBreak = [](char16_t c) {
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == 0xFDD0 || c == 0xFDD1;
  };
  qsizetype start = 0;
  for (qsizetype i = 0;; ++i) {
    const bool end = i == text.size();
    if (!end && !isBreak(text[i].unicode())) continue;
    out.append("\\pard");
    // A paragraph holds one run of the document's format; an empty one none.
    if (i > start) {
      out.append("\\plain ");
      AppendText(out, text.sliced(start, i - start));
    }
    out.append("\\par\r\n");
    if (end) break;
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  out.append("}\r\n");
  return out;
}

namespace flat {

QByteArray Write(const std::vector<Paragraph>& paragraphs) {
  // As WriteRtf: faces and colours in the order they come.
  QStringList fonts;
  QList<QColor> colors;
  qsizetype size = 128;
  for (const Paragraph& p : paragraphs) {
    size += 24;
    for (const Run& run : p.runs) {
      size += run.text.size() + 32;
      if (!run.family.isEmpty() && !fonts.contains(run.family)) fonts.append(run.family);
      if (run.color.isValid() && !colors.contains(run.color)) colors.append(run.color);
    }
  }
  QByteArray out;
  out.reserve(size);
  out.append("{\\rtf1\\ansi\\ansicpg1252\\deff0");
  AppendTables(out, fonts, colors);
  for (const Paragraph& p : paragraphs) {
    out.append("\\pard");
    // Through pixels as the document keeps them, so that the rounding is the same.
    AppendParagraphFormat(out, p.align, p.li / kTwipsPerPixel, p.ri / kTwipsPerPixel,
                          p.fi / kTwipsPerPixel);
    for (const Run& run : p.runs) {
      out.append("\\plain");
      if (qsizetype i = fonts.indexOf(run.family); i >= 0 && !run.family.isEmpty()) {
        out.append("\\f");
        out.append(QByteArray::number(i + 1));
      }
      if (run.pointSize > 0) {
        out.append("\\fs");
        out.append(QByteArray::number(std::lround(run.pointSize * 2)));
      }
      if (run.bold) out.append("\\b");
      if (run.italic) out.append("\\i");
      if (run.underline) out.append("\\ul");
      if (run.color.isValid())
        out.append("\\cf" + QByteArray::number(colors.indexOf(run.color) + 1));
      if (run.protect) out.append("\\protect");
      out.append(' ');
      AppendText(out, run.text);
    }
    out.append("\\par\r\n");
  }
  out.append("}\r\n");
  return out;
}

}  // namespace flat

QByteArray WriteRtf(const QTextDocument& doc, const RtfPage& page) {
  // Tables first: every face and colour the text uses. Fonts are numbered from 1 so that text
  // without a face of its own names none.
  Tables t;
  t.doc = &doc;
  QStringList& fonts = t.fonts;
  QList<QColor>& colors = t.colors;
  for (const QTextDocument* part : {&doc, page.header, page.footer}) {
    if (part == nullptr) continue;
    for (QTextBlock b = part->begin(); b.isValid(); b = b.next()) {
      for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat f = it.fragment().charFormat();
        const QString family = Family(f);
        if (!family.isEmpty() && !fonts.contains(family)) fonts.append(family);
        if (f.hasProperty(QTextFormat::ForegroundBrush)) {
          const QColor c = f.foreground().color();
          if (!colors.contains(c)) colors.append(c);
        }
      }
    }
  }
  QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0";
  AppendTables(out, fonts, colors);

  if (page.margins) {
    const auto& m = *page.margins;
    out.append("\\paperw11906\\paperh16838\\margl" + QByteArray::number(m[0]) + "\\margr" +
               QByteArray::number(m[1]) + "\\margt" + QByteArray::number(m[2]) + "\\margb" +
               QByteArray::number(m[3]) + "\r\n");
  }
  for (const auto& [part, word] :
       {std::pair{page.header, "{\\header "}, {page.footer, "{\\footer "}}) {
    if (part == nullptr) continue;
    t.doc = part;
    out.append(word);
    AppendFrame(out, *part->rootFrame(), t);
    out.append("}\r\n");
  }
  t.doc = &doc;
  AppendFrame(out, *doc.rootFrame(), t);
  out.append("}\r\n");
  return out;
}

}  // namespace rtf
