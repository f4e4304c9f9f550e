#include "RtfWriter.h"

#include <QColor>
#include <QHash>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include <cmath>

#include "BTRVCodePage.h"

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

void AppendText(QByteArray& out, const QString& text) {
  for (QChar qc : text) {
    const char16_t c = qc.unicode();
    if (c == '\\' || c == '{' || c == '}') {
      out.append('\\');
      out.append(static_cast<char>(c));
    } else if (c == '\t') {
      out.append("\\tab ");
    } else if (c == QChar::LineSeparator) {
      out.append("\\line ");
    } else if (c >= 0x20 && c < 0x7F) {
      out.append(static_cast<char>(c));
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

}  // namespace

QByteArray WriteRtf(const QTextDocument& doc) {
  // Tables first: every face and colour the text uses. Fonts are numbered from 1 so that text
  // without a face of its own names none.
  QStringList fonts;
  QList<QColor> colors;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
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
  QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0";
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

  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    const QTextBlockFormat bf = b.blockFormat();
    out.append("\\pard");
    const Qt::Alignment a = bf.alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter)
      out.append("\\qc");
    else if (a & Qt::AlignRight)
      out.append("\\qr");
    else if (a & Qt::AlignJustify)
      out.append("\\qj");
    if (int li = Twips(bf.leftMargin())) out.append("\\li" + QByteArray::number(li));
    if (int ri = Twips(bf.rightMargin())) out.append("\\ri" + QByteArray::number(ri));
    if (int fi = Twips(bf.textIndent())) out.append("\\fi" + QByteArray::number(fi));
    if (b.textList() != nullptr)
      out.append("{\\*\\pn\\pnlvlblt\\pnindent0{\\pntxtb\\'95}}{\\pntext\\'95\\tab}");
    // Each run starts with a control word, so no delimiter is needed here.
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment frag = it.fragment();
      const QTextCharFormat f = frag.charFormat();
      out.append("\\plain");
      if (qsizetype i = fonts.indexOf(Family(f)); i >= 0)
        out.append("\\f" + QByteArray::number(i + 1));
      if (f.fontPointSize() > 0)
        out.append("\\fs" + QByteArray::number(std::lround(f.fontPointSize() * 2)));
      if (f.fontWeight() >= QFont::Bold) out.append("\\b");
      if (f.fontItalic()) out.append("\\i");
      if (f.fontUnderline()) out.append("\\ul");
      if (f.hasProperty(QTextFormat::ForegroundBrush)) {
        out.append("\\cf" + QByteArray::number(colors.indexOf(f.foreground().color()) + 1));
      }
      out.append(' ');
      AppendText(out, frag.text());
    }
    out.append("\\par\r\n");
  }
  out.append("}\r\n");
  return out;
}

}  // namespace rtf
