// The OpenDocument text package: `mimetype` first and stored, content.xml with the body,
// styles.xml with the page and its header and footer in the master page, and the manifest. The
// writer names one automatic style per alignment and per combination of bold, italic and
// underline; the reader resolves named styles through their parents.
#include <QHash>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <optional>

#include "OfficeDocument.h"
#include "OfficeText.h"

namespace office {
namespace {

// The writer binds these URIs to prefixes of its own. Where the reader checks a namespace it
// compares the whole URI, so a file with other prefixes reads the same, but a URI changed by one
// letter matches nothing.
constexpr auto kOffice = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr auto kStyle = "urn:oasis:names:tc:opendocument:xmlns:style:1.0";
constexpr auto kText = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr auto kFo = "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0";
constexpr auto kManifest = "urn:oasis:names:tc:opendocument:xmlns:manifest:1.0";

// Flags are tested one by one because the value may also carry vertical bits; with none of the
// three set the paragraph is left-aligned. Each name returned must be declared by
// WriteAutomaticStyles.
QString ParagraphStyle(Qt::Alignment a) {
  if (a & Qt::AlignHCenter) return QStringLiteral("PC");
  if (a & Qt::AlignRight) return QStringLiteral("PR");
  if (a & Qt::AlignJustify) return QStringLiteral("PJ");
  return QStringLiteral("PL");
}

// Bold and underlined text gives 1 | 4 = 5, hence T5. WriteAutomaticStyles tests the same bits, so
// both must change together. Plain text would give T0, which is not declared; WriteParagraphs
// therefore writes no span for it.
QString TextStyle(const RunFormat& f) {
  return QStringLiteral("T%1").arg((f.bold ? 1 : 0) | (f.italic ? 2 : 0) | (f.underline ? 4 : 0));
}

// The namespaces come before the root element so that they are declared on it and hold for
// everything inside. The root stays open; the callers close it through writeEndDocument.
void StartDocument(QXmlStreamWriter& w, const char* root) {
  w.writeStartDocument();
  w.writeNamespace(kOffice, "office");
  w.writeNamespace(kStyle, "style");
  w.writeNamespace(kText, "text");
  w.writeNamespace(kFo, "fo");
  w.writeStartElement(kOffice, root);
  w.writeAttribute(kOffice, "version", "1.2");
}

// Declares the full set, used or not, so the text can be written without a first pass to collect
// its formats. The caller must have automatic-styles open.
void WriteAutomaticStyles(QXmlStreamWriter& w) {
  const std::pair<const char*, const char*> alignments[] = {
      {"PL", "start"}, {"PC", "center"}, {"PR", "end"}, {"PJ", "justify"}};
  for (const auto& [name, align] : alignments) {
    w.writeStartElement(kStyle, "style");
    w.writeAttribute(kStyle, "name", name);
    w.writeAttribute(kStyle, "family", "paragraph");
    // Attributes written after an empty element still belong to it, so text-align lands here, and
    // the end element below closes the surrounding style.
    w.writeEmptyElement(kStyle, "paragraph-properties");
    w.writeAttribute(kFo, "text-align", align);
    w.writeEndElement();
  }
  // Starts at 1 because plain text has no style. T6, for example, is italic and underlined (2 + 4)
  // and gets no font-weight.
  for (int bits = 1; bits < 8; ++bits) {
    w.writeStartElement(kStyle, "style");
    w.writeAttribute(kStyle, "name", QStringLiteral("T%1").arg(bits));
    w.writeAttribute(kStyle, "family", "text");
    w.writeEmptyElement(kStyle, "text-properties");
    if (bits & 1) w.writeAttribute(kFo, "font-weight", "bold");
    if (bits & 2) w.writeAttribute(kFo, "font-style", "italic");
    if (bits & 4) {
      w.writeAttribute(kStyle, "text-underline-style", "solid");
      w.writeAttribute(kStyle, "text-underline-width", "auto");
      w.writeAttribute(kStyle, "text-underline-color", "font-color");
    }
    w.writeEndElement();
  }
}

// Runs of blanks are one literal blank and <text:s/> for the others (and for a leading one).
void WriteText(QXmlStreamWriter& w, const QString& text, bool& afterBlank) {
  // Characters gather here and must go out before any element, or text and elements would change
  // places. Two blanks between a and b give the text "a ", one s element and the text "b".
  QString pending;
  const auto flush = [&] {
    if (!pending.isEmpty()) w.writeCharacters(pending);
    pending.clear();
  };
  for (const QChar c : text) {
    if (c == ' ') {
      // The flag belongs to the caller and outlasts the run: when a bold run ends in a blank, a
      // blank opening the next run becomes an s element instead of being collapsed on reading.
      if (afterBlank) {
        flush();
        w.writeEmptyElement(kText, "s");
      } else {
        pending += c;
      }
      afterBlank = true;
      continue;
    }
    afterBlank = false;
    if (c == '\t' || c == QChar::LineSeparator || c == '\n' || c == '\r') {
      flush();
      w.writeEmptyElement(kText, c == '\t' ? "tab" : "line-break");
      afterBlank = true;  // a blank after these would be dropped as leading
      continue;
    }
    if (c.unicode() < 0x20 || c.isNonCharacter() || c.unicode() == 0xFFFE) continue;  // no XML
    pending += c;
  }
  // Text after the last special character is still pending and would be lost here.
  flush();
}

void WriteParagraphs(QXmlStreamWriter& w, const QTextDocument& doc) {
  for (const Paragraph& p : Paragraphs(doc)) {
    w.writeStartElement(kText, "p");
    w.writeAttribute(kText, "style-name", ParagraphStyle(p.alignment));
    // True at the start of each paragraph, so a leading blank is written as an element, and shared
    // by all its runs.
    bool afterBlank = true;
    for (const Run& r : p.runs) {
      const bool plain = r.format == RunFormat{};
      if (!plain) {
        w.writeStartElement(kText, "span");
        w.writeAttribute(kText, "style-name", TextStyle(r.format));
      }
      WriteText(w, r.text, afterBlank);
      if (!plain) w.writeEndElement();
    }
    w.writeEndElement();
  }
}

// One empty paragraph counts as no header or footer; two empty paragraphs are content and get
// written.
bool IsEmpty(const QTextDocument& doc) {
  return doc.isEmpty() && doc.blockCount() <= 1;
}

QByteArray Content(const OfficeDocument& doc) {
  QByteArray out;
  QXmlStreamWriter w(&out);
  StartDocument(w, "document-content");
  w.writeStartElement(kOffice, "automatic-styles");
  WriteAutomaticStyles(w);
  w.writeEndElement();
  w.writeStartElement(kOffice, "body");
  w.writeStartElement(kOffice, "text");
  WriteParagraphs(w, doc.body);
  // Closes the text, body and root elements, which are all still open.
  w.writeEndDocument();
  return out;
}

// Header and footer paragraphs stand in this part of the package, so the automatic styles they
// name are declared here again, under the same names as in content.xml.
QByteArray Styles(const OfficeDocument& doc) {
  QByteArray out;
  QXmlStreamWriter w(&out);
  StartDocument(w, "document-styles");
  w.writeStartElement(kOffice, "automatic-styles");
  WriteAutomaticStyles(w);
  // The master page below refers to this layout by its name, pm1. The side margins leave 21 - 2.5
  // - 2 = 16.5 cm for the text.
  w.writeStartElement(kStyle, "page-layout");
  w.writeAttribute(kStyle, "name", "pm1");
  w.writeEmptyElement(kStyle, "page-layout-properties");
  w.writeAttribute(kFo, "page-width", "21cm");
  w.writeAttribute(kFo, "page-height", "29.7cm");
  w.writeAttribute(kFo, "margin-top", "1.25cm");
  w.writeAttribute(kFo, "margin-bottom", "1.25cm");
  w.writeAttribute(kFo, "margin-left", "2.5cm");
  w.writeAttribute(kFo, "margin-right", "2cm");
  w.writeEndElement();
  w.writeEndElement();
  w.writeStartElement(kOffice, "master-styles");
  w.writeStartElement(kStyle, "master-page");
  w.writeAttribute(kStyle, "name", "Standard");
  w.writeAttribute(kStyle, "page-layout-name", "pm1");
  if (!IsEmpty(doc.header)) {
    w.writeStartElement(kStyle, "header");
    WriteParagraphs(w, doc.header);
    w.writeEndElement();
  }
  if (!IsEmpty(doc.footer)) {
    w.writeStartElement(kStyle, "footer");
    WriteParagraphs(w, doc.footer);
    w.writeEndElement();
  }
  w.writeEndDocument();
  return out;
}

// The paths must equal the entry names in WriteOdt, and the type of "/" must equal the content of
// its mimetype entry. "/" stands for the package as a whole and is the one entry with a version.
QByteArray Manifest() {
  QByteArray out;
  QXmlStreamWriter w(&out);
  w.writeStartDocument();
  w.writeNamespace(kManifest, "manifest");
  w.writeStartElement(kManifest, "manifest");
  w.writeAttribute(kManifest, "version", "1.2");
  const std::pair<const char*, const char*> entries[] = {
      {"/", "application/vnd.oasis.opendocument.text"},
      {"content.xml", "text/xml"},
      {"styles.xml", "text/xml"}};
  for (const auto& [path, type] : entries) {
    w.writeEmptyElement(kManifest, "file-entry");
    w.writeAttribute(kManifest, "full-path", path);
    if (QByteArray(path) == "/") w.writeAttribute(kManifest, "version", "1.2");
    w.writeAttribute(kManifest, "media-type", type);
  }
  w.writeEndDocument();
  return out;
}

// ---- reading

struct OdfStyle {
  // Empty when the style has no parent, which ends the chain in Resolve.
  QString parent;
  // Unset means that the style says nothing and a parent may decide; false means that it switches
  // the property off. A plain bool could not express a normal style under an italic parent.
  std::optional<bool> bold, italic, underline;
  std::optional<Qt::Alignment> alignment;
};

// Styles are stored as read, and parents are looked up only in Resolve. A parent may therefore be
// declared after its child, but the sheet must be filled before the first paragraph is read.
class StyleSheet {
 public:
  void Read(QXmlStreamReader& r) {  // at a style:style start
    const QString family = r.attributes().value(kStyle, "family").toString();
    const QString name = r.attributes().value(kStyle, "name").toString();
    OdfStyle s;
    s.parent = r.attributes().value(kStyle, "parent-style-name").toString();
    // The style element itself is already open, hence 1. The loop leaves the reader on its end
    // element, where ReadStyles carries on. Broken XML also ends the loop, and what was gathered
    // so far is stored.
    int depth = 1;
    while (depth > 0 && !r.atEnd()) {
      const auto token = r.readNext();
      if (token == QXmlStreamReader::EndElement) {
        --depth;
      } else if (token == QXmlStreamReader::StartElement) {
        ++depth;
        const auto a = r.attributes();
        if (r.name() == u"text-properties") {
          if (a.hasAttribute(kFo, "font-weight")) {
            const auto v = a.value(kFo, "font-weight");
            // "700" is bold and "500" is not; "normal" converts to 0 and so is not bold either.
            s.bold = v == u"bold" || v.toInt() >= 600;
          }
          if (a.hasAttribute(kFo, "font-style")) s.italic = a.value(kFo, "font-style") != u"normal";
          if (a.hasAttribute(kStyle, "text-underline-style"))
            s.underline = a.value(kStyle, "text-underline-style") != u"none";
        } else if (r.name() == u"paragraph-properties" && a.hasAttribute(kFo, "text-align")) {
          const auto v = a.value(kFo, "text-align");
          // "start", "left" and unknown values all end up left-aligned.
          s.alignment = v == u"center"                 ? Qt::AlignHCenter
                        : v == u"end" || v == u"right" ? Qt::AlignRight
                        : v == u"justify"              ? Qt::AlignJustify
                                                       : Qt::AlignLeft;
        }
      }
    }
    // The family is part of the key because a paragraph style and a text style may share a name. A
    // later style with the same key replaces the earlier one.
    styles_.insert(family + ':' + name, s);
  }

  // The style with what its parents add (a bounded chain: a cycle ends it).
  OdfStyle Resolve(const QString& family, const QString& name) const {
    OdfStyle out;
    QString current = name;
    for (int i = 0; i < 16 && !current.isEmpty(); ++i) {
      const auto it = styles_.constFind(family + ':' + current);
      // An unknown name ends the chain; if it is the first one, the result has nothing set and the
      // caller's format stays as it is.
      if (it == styles_.constEnd()) break;
      // The nearest style wins: a value once set is not overwritten by a parent further up, even
      // when it is false.
      if (!out.bold) out.bold = it->bold;
      if (!out.italic) out.italic = it->italic;
      if (!out.underline) out.underline = it->underline;
      if (!out.alignment) out.alignment = it->alignment;
      current = it->parent;
    }
    return out;
  }

 private:
  QHash<QString, OdfStyle> styles_;
};

// Properties the style leaves unset keep their value from f, which is how nested spans add up.
RunFormat Apply(RunFormat f, const OdfStyle& s) {
  if (s.bold) f.bold = *s.bold;
  if (s.italic) f.italic = *s.italic;
  if (s.underline) f.underline = *s.underline;
  return f;
}

// Adds to the sheet, so it can run over several files in turn. Empty input adds nothing.
void ReadStyles(const QByteArray& xml, StyleSheet& sheet) {
  QXmlStreamReader r(xml);
  while (!r.atEnd()) {
    if (r.readNext() == QXmlStreamReader::StartElement && r.name() == u"style" &&
        r.namespaceUri() == QLatin1String(kStyle))
      sheet.Read(r);
  }
}

// Reads the paragraphs of the element the reader is at (body text, header, footer) into doc;
// returns at its end. Frames, notes, annotations and tracked changes are left out.
void ReadParagraphs(QXmlStreamReader& r, const StyleSheet& sheet, QTextDocument& doc) {
  DocumentBuilder builder(doc);
  QList<RunFormat> formats{RunFormat{}};  // one per open element
  // Counts the open elements from the left-out one downwards: a frame makes it 1, a text box
  // inside it 2, and their ends bring it back to 0, where reading resumes.
  int skip = 0;
  bool inParagraph = false;
  bool afterBlank = true;
  int depth = 1;
  while (depth > 0 && !r.atEnd()) {
    const auto token = r.readNext();
    if (token == QXmlStreamReader::StartElement) {
      ++depth;
      const auto name = r.name();
      const bool text = r.namespaceUri() == QLatin1String(kText);
      const auto styleName = r.attributes().value(kText, "style-name").toString();
      if (skip > 0 || name == u"frame" || name == u"annotation" || name == u"tracked-changes" ||
          (text && name == u"note") || name == u"custom-shape" || name == u"sequence-decls") {
        ++skip;
        // Skipped elements push a format too, because each end element pops one.
        formats.append(formats.last());
        continue;
      }
      RunFormat f = formats.last();
      if (text && (name == u"p" || name == u"h")) {
        const OdfStyle s = sheet.Resolve(QStringLiteral("paragraph"), styleName);
        builder.StartParagraph(s.alignment.value_or(Qt::AlignLeft));
        inParagraph = true;
        afterBlank = true;
        // A paragraph starts from the plain format, not from the enclosing element's. An italic
        // span in a paragraph with a bold style then comes out bold and italic.
        f = Apply(RunFormat{}, s);
      } else if (text && name == u"span") {
        f = Apply(f, sheet.Resolve(QStringLiteral("text"), styleName));
      } else if (inParagraph && text && name == u"s") {
        // A missing count converts to 0 and is raised to 1; 5 stays 5. The upper bound keeps a few
        // digits in the file from producing an enormous string.
        const int count = std::clamp(r.attributes().value(kText, "c").toInt(), 1, 1000);
        builder.AddText(QString(count, ' '), f);
        afterBlank = true;
      } else if (inParagraph && text && name == u"tab") {
        builder.AddText(QStringLiteral("\t"), f);
        afterBlank = true;
      } else if (inParagraph && text && name == u"line-break") {
        builder.AddText(QString(QChar::LineSeparator), f);
        afterBlank = true;
      }
      formats.append(f);
    } else if (token == QXmlStreamReader::EndElement) {
      --depth;
      // The end of the container finds only the base entry, which has to stay because last() needs
      // one.
      if (formats.size() > 1) formats.removeLast();
      if (skip > 0) {
        --skip;
        continue;
      }
      if (r.namespaceUri() == QLatin1String(kText) && (r.name() == u"p" || r.name() == u"h"))
        inParagraph = false;
    } else if (token == QXmlStreamReader::Characters && skip == 0 && inParagraph) {
      // White space collapses to one blank, none at the start of a paragraph.
      QString out;
      // afterBlank carries over from earlier tokens, since a span splits the text: "a " before it
      // and " b" inside it give a single blank.
      for (const QChar c : r.text()) {
        const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        if (blank) {
          if (!afterBlank) out += ' ';
          afterBlank = true;
        } else {
          out += c;
          afterBlank = false;
        }
      }
      if (!out.isEmpty()) builder.AddText(out, formats.last());
    }
  }
}

}  // namespace

QByteArray WriteOdt(const OfficeDocument& doc) {
  return WriteZip({{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text"},
                   {QStringLiteral("content.xml"), Content(doc)},
                   {QStringLiteral("styles.xml"), Styles(doc)},
                   {QStringLiteral("META-INF/manifest.xml"), Manifest()}},
                  /*storeFirst=*/true);
}

void ReadOdt(const QByteArray& data, OfficeDocument& doc) {
  const ZipReader zip(data);
  const auto content = zip.Entry(QStringLiteral("content.xml"));
  // Thrown before anything is cleared, so doc keeps its old content. A missing styles.xml is no
  // error; the document then has no header or footer.
  if (!content) throw EOfficeError(QStringLiteral("Die Datei ist kein OpenDocument-Text."));
  const QByteArray styles = zip.Entry(QStringLiteral("styles.xml")).value_or(QByteArray());
  StyleSheet sheet;
  ReadStyles(styles, sheet);
  ReadStyles(*content, sheet);  // automatic styles of the body win over common ones

  doc.header.clear();
  doc.footer.clear();
  doc.body.clear();
  // A new reader starts over at the top, because the styles had to be complete before the first
  // paragraph.
  QXmlStreamReader body(*content);
  while (!body.atEnd()) {
    if (body.readNext() == QXmlStreamReader::StartElement && body.name() == u"text" &&
        body.namespaceUri() == QLatin1String(kOffice)) {
      ReadParagraphs(body, sheet, doc.body);
      break;
    }
  }
  // The header and footer of the first master page (the standard one where there are several).
  QXmlStreamReader master(styles);
  bool inMaster = false;
  bool done = false;
  while (!master.atEnd() && !done) {
    const auto token = master.readNext();
    if (token == QXmlStreamReader::StartElement && master.name() == u"master-page") {
      inMaster = true;
    } else if (token == QXmlStreamReader::EndElement && master.name() == u"master-page") {
      // Ends the search at the close of the first master page, so later ones cannot add to the
      // header or footer.
      done = inMaster;
    } else if (token == QXmlStreamReader::StartElement && inMaster &&
               master.namespaceUri() == QLatin1String(kStyle) &&
               (master.name() == u"header" || master.name() == u"footer")) {
      // The target is chosen while the reader still stands on the start tag. The call returns at
      // the matching end, and the loop goes on to look for the other one.
      ReadParagraphs(master, sheet, master.name() == u"header" ? doc.header : doc.footer);
    }
  }
}

}  // namespace office
