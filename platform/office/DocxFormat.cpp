// The Office Open XML word-processing package: the main part with the body and the section's
// page, a header and a footer part named by relationships. Only direct formatting is written
// and read (paragraph alignment; bold, italic, underline of runs); elements are matched by their
// local names, so the strict variant's namespace reads too.
#include <QHash>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "OfficeDocument.h"
#include "OfficeText.h"

namespace office {
namespace {

constexpr auto kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr auto kR = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr auto kRel = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr auto kTypes = "http://schemas.openxmlformats.org/package/2006/content-types";
constexpr auto kRelType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// Decides whether a header or footer is written at all. Part and WriteDocx must use the same test,
// or the main part would refer to an id that has no relationship.
bool IsEmpty(const QTextDocument& doc) {
  return doc.isEmpty() && doc.blockCount() <= 1;
}

// Characters gather in pending until a tab or break needs an element of its own: "a\tb" becomes a
// t element, a tab element and another t element. Other control characters are dropped, since XML
// 1.0 cannot carry them.
void WriteRunText(QXmlStreamWriter& w, const QString& text) {
  QString pending;
  const auto flush = [&] {
    if (pending.isEmpty()) return;
    w.writeStartElement(kW, "t");
    // Without this, readers may drop blanks at the ends of the text, such as the one between two
    // runs.
    w.writeAttribute("xml:space", "preserve");
    w.writeCharacters(pending);
    w.writeEndElement();
    pending.clear();
  };
  for (const QChar c : text) {
    if (c == '\t') {
      flush();
      w.writeEmptyElement(kW, "tab");
    } else if (c == QChar::LineSeparator || c == '\n' || c == '\r') {
      flush();
      w.writeEmptyElement(kW, "br");
    } else if (c.unicode() >= 0x20 && !c.isNonCharacter()) {
      pending += c;
    }
  }
  flush();
}

void WriteParagraphs(QXmlStreamWriter& w, const QTextDocument& doc) {
  for (const Paragraph& p : Paragraphs(doc)) {
    w.writeStartElement(kW, "p");
    // Left and unset alignment write nothing, because left is what ReadParagraphs assumes without
    // a jc. What is neither centred nor right is written as justified.
    if (!(p.alignment & Qt::AlignLeft) && p.alignment != 0) {
      w.writeStartElement(kW, "pPr");
      w.writeEmptyElement(kW, "jc");
      // QXmlStreamWriter adds attributes to the empty element written last, so this must directly
      // follow it.
      w.writeAttribute(kW, "val",
                       (p.alignment & Qt::AlignHCenter) ? "center"
                       : (p.alignment & Qt::AlignRight) ? "right"
                                                        : "both");
      w.writeEndElement();
    }
    for (const Run& r : p.runs) {
      w.writeStartElement(kW, "r");
      if (r.format != RunFormat{}) {
        w.writeStartElement(kW, "rPr");
        if (r.format.bold) w.writeEmptyElement(kW, "b");
        if (r.format.italic) w.writeEmptyElement(kW, "i");
        if (r.format.underline) {
          w.writeEmptyElement(kW, "u");
          w.writeAttribute(kW, "val", "single");
        }
        w.writeEndElement();
      }
      WriteRunText(w, r.text);
      w.writeEndElement();
    }
    w.writeEndElement();
  }
}

// With a section this builds the main part: a body element around the paragraphs and the page
// settings as its last child. With nullptr it builds a header or footer, whose root holds the
// paragraphs directly.
QByteArray Part(const char* root, const QTextDocument& doc, const OfficeDocument* section) {
  QByteArray out;
  QXmlStreamWriter w(&out);
  w.writeStartDocument(QStringLiteral("1.0"), true);
  w.writeNamespace(kW, "w");
  w.writeNamespace(kR, "r");
  w.writeStartElement(kW, root);
  if (section != nullptr) w.writeStartElement(kW, "body");
  WriteParagraphs(w, doc);
  if (section != nullptr) {
    w.writeStartElement(kW, "sectPr");
    // The ids must match those WriteDocx puts into the main part's relationships.
    if (!IsEmpty(section->header)) {
      w.writeEmptyElement(kW, "headerReference");
      w.writeAttribute(kW, "type", "default");
      w.writeAttribute(kR, "id", "rIdHeader");
    }
    if (!IsEmpty(section->footer)) {
      w.writeEmptyElement(kW, "footerReference");
      w.writeAttribute(kW, "type", "default");
      w.writeAttribute(kR, "id", "rIdFooter");
    }
    // Lengths are in twentieths of a point: 11906 / 20 = 595.3 points, or 210 mm, so the page is
    // A4 upright. A margin of 1417 is about 25 mm.
    w.writeEmptyElement(kW, "pgSz");
    w.writeAttribute(kW, "w", "11906");
    w.writeAttribute(kW, "h", "16838");
    w.writeEmptyElement(kW, "pgMar");
    for (const auto& [k, v] : {std::pair{"top", "1417"},
                               {"right", "1134"},
                               {"bottom", "1134"},
                               {"left", "1417"},
                               {"header", "708"},
                               {"footer", "708"},
                               {"gutter", "0"}})
      w.writeAttribute(kW, k, v);
  }
  // Also closes the elements still open: the root and, in the main part, sectPr and body.
  w.writeEndDocument();
  return out;
}

QByteArray Relationships(const QList<std::pair<QString, QString>>& rels) {  // id, type/target
  QByteArray out;
  QXmlStreamWriter w(&out);
  w.writeStartDocument(QStringLiteral("1.0"), true);
  w.writeDefaultNamespace(kRel);
  w.writeStartElement(kRel, "Relationships");
  for (const auto& [id, typeAndTarget] : rels) {
    w.writeEmptyElement(kRel, "Relationship");
    w.writeAttribute("Id", id);
    // The second string holds type and target around a bar: "header|header1.xml" gives a type
    // ending in "/header" and the target "header1.xml".
    w.writeAttribute("Type", kRelType + typeAndTarget.section('|', 0, 0));
    w.writeAttribute("Target", typeAndTarget.section('|', 1));
  }
  w.writeEndDocument();
  return out;
}

QByteArray ContentTypes(bool header, bool footer) {
  QByteArray out;
  QXmlStreamWriter w(&out);
  w.writeStartDocument(QStringLiteral("1.0"), true);
  w.writeDefaultNamespace(kTypes);
  w.writeStartElement(kTypes, "Types");
  w.writeEmptyElement(kTypes, "Default");
  w.writeAttribute("Extension", "rels");
  w.writeAttribute("ContentType", "application/vnd.openxmlformats-package.relationships+xml");
  w.writeEmptyElement(kTypes, "Default");
  w.writeAttribute("Extension", "xml");
  w.writeAttribute("ContentType", "application/xml");
  // The general xml default does not tell what a part is, so main, header and footer parts each
  // get an override. Part names start with a slash here, unlike the entry names in WriteDocx.
  const auto part = [&](const char* name, const char* type) {
    w.writeEmptyElement(kTypes, "Override");
    w.writeAttribute("PartName", name);
    w.writeAttribute("ContentType", QStringLiteral("application/vnd.openxmlformats-officedocument."
                                                   "wordprocessingml.%1+xml")
                                        .arg(type));
  };
  part("/word/document.xml", "document.main");
  if (header) part("/word/header1.xml", "header");
  if (footer) part("/word/footer1.xml", "footer");
  w.writeEndDocument();
  return out;
}

// ---- reading

QStringView Attribute(const QXmlStreamReader& r, QLatin1StringView name) {
  // Compares local names, so "w:val" matches "val" whatever the prefix. A missing attribute gives
  // a null view. The callers use or copy the view before reading on, as it may point into the
  // reader's data.
  for (const auto& a : r.attributes())
    if (a.name() == name) return a.value();
  return {};
}

bool OnOff(const QXmlStreamReader& r) {
  // A missing val counts as on: b without attributes means bold. "none" is the off value of
  // underline.
  const QStringView v = Attribute(r, QLatin1StringView("val"));
  return !(v == u"0" || v == u"false" || v == u"off" || v == u"none");
}

struct ReadResult {
  QString headerId, footerId;
};

// The paragraphs of a body, header or footer part. Deleted text, field codes, drawings and text
// boxes are left out; a paragraph that starts inside another ends it.
ReadResult ReadParagraphs(const QByteArray& xml, QTextDocument& doc) {
  ReadResult result;
  DocumentBuilder builder(doc);
  QXmlStreamReader r(xml);
  // Names of the open elements, so that the last one is the parent of the next start. Skipped
  // elements are pushed too, because each end element pops one.
  QList<QString> stack;
  // Number of open elements within a left-out part. For a del holding r holding t it climbs to 3
  // and is back at 0 when del ends, so text counts again after it.
  int skip = 0;
  bool inParagraph = false;
  Qt::Alignment alignment = Qt::AlignLeft;
  bool paragraphStarted = false;
  RunFormat format;
  QList<std::pair<QString, RunFormat>> pending;  // runs before the paragraph's properties end
  // Starts the paragraph in the document once its alignment is known and hands over the waiting
  // runs. Repeated calls do nothing, so the ends of pPr and p can both call it. A paragraph
  // without pPr keeps its runs in pending until its end.
  const auto startParagraph = [&] {
    if (paragraphStarted) return;
    builder.StartParagraph(alignment);
    paragraphStarted = true;
    for (const auto& [text, f] : pending) builder.AddText(text, f);
    pending.clear();
  };
  const auto add = [&](const QString& text) {
    if (!inParagraph) return;
    if (paragraphStarted)
      builder.AddText(text, format);
    else
      pending.append({text, format});
  };
  while (!r.atEnd()) {
    const auto token = r.readNext();
    if (token == QXmlStreamReader::StartElement) {
      const QString name = r.name().toString();
      const QString parent = stack.isEmpty() ? QString() : stack.last();
      stack.append(name);
      // An rPr inside pPr describes the paragraph mark, so its bold or italic must not count as a
      // run's.
      if (skip > 0 || name == u"del" || name == u"moveFrom" || name == u"instrText" ||
          name == u"delText" || name == u"drawing" || name == u"pict" || name == u"object" ||
          name == u"txbxContent" || name == u"AlternateContent" ||
          (name == u"rPr" && parent == u"pPr")) {
        ++skip;
        continue;
      }
      if (name == u"p") {
        if (inParagraph) startParagraph();
        inParagraph = true;
        paragraphStarted = false;
        alignment = Qt::AlignLeft;
        pending.clear();
      } else if (name == u"jc" && parent == u"pPr") {
        const QStringView v = Attribute(r, QLatin1StringView("val"));
        alignment = v == u"center"                 ? Qt::AlignHCenter
                    : v == u"right" || v == u"end" ? Qt::AlignRight
                    : v == u"both"                 ? Qt::AlignJustify
                                                   : Qt::AlignLeft;
      } else if (name == u"pPr") {
      } else if (name == u"r") {
        format = {};
      } else if (parent == u"rPr" && (name == u"b" || name == u"i" || name == u"u")) {
        (name == u"b" ? format.bold : name == u"i" ? format.italic : format.underline) = OnOff(r);
      } else if (name == u"tab" && parent == u"r") {
        // The parent matters: a tab inside the tabs list of pPr defines a tab stop and is no text.
        add(QStringLiteral("\t"));
      } else if ((name == u"br" || name == u"cr") && parent == u"r") {
        add(QString(QChar::LineSeparator));
      } else if ((name == u"headerReference" || name == u"footerReference") &&
                 parent == u"sectPr") {
        const QStringView type = Attribute(r, QLatin1StringView("type"));
        QString& id = name == u"headerReference" ? result.headerId : result.footerId;
        // The first reference found is taken, and a later one of type "default" replaces it:
        // "first" then "default" ends with the default's id.
        if (id.isEmpty() || type == u"default")
          id = Attribute(r, QLatin1StringView("id")).toString();
      }
    } else if (token == QXmlStreamReader::EndElement) {
      const QString name = stack.isEmpty() ? QString() : stack.takeLast();
      if (skip > 0) {
        --skip;
        continue;
      }
      if (name == u"pPr" && inParagraph) startParagraph();
      if (name == u"p" && inParagraph) {
        startParagraph();
        inParagraph = false;
      }
    } else if (token == QXmlStreamReader::Characters && skip == 0 && !stack.isEmpty() &&
               stack.last() == u"t") {
      // Text counts inside t alone, which keeps the line breaks and indentation between elements
      // out of the document.
      add(r.text().toString());
    }
  }
  // After an XML error the loop ends early; a paragraph still open is written with the text read
  // so far.
  if (inParagraph) startParagraph();
  return result;
}

// Empty input, which ReadDocx passes when the entry is missing, gives an empty map. Of equal ids
// the last wins.
QHash<QString, QString> ReadRelationships(const QByteArray& xml) {
  QHash<QString, QString> out;
  QXmlStreamReader r(xml);
  while (!r.atEnd()) {
    if (r.readNext() == QXmlStreamReader::StartElement && r.name() == u"Relationship")
      out.insert(Attribute(r, QLatin1StringView("Id")).toString(),
                 Attribute(r, QLatin1StringView("Target")).toString());
  }
  return out;
}

// A relationship's target relative to the folder of the part that names it.
QString PartPath(const QString& folder, QString target) {
  // Entry names in the package have no leading slash, so "/word/header1.xml" becomes
  // "word/header1.xml".
  if (target.startsWith('/')) return target.mid(1);
  QStringList parts = folder.isEmpty() ? QStringList() : folder.split('/');
  for (const QString& p : target.split('/')) {
    // Folder "word" with target "../x.xml" gives "x.xml"; steps above the root are ignored.
    if (p == u"..") {
      if (!parts.isEmpty()) parts.removeLast();
    } else if (!p.isEmpty() && p != u".") {
      parts.append(p);
    }
  }
  return parts.join('/');
}

}  // namespace

QByteArray WriteDocx(const OfficeDocument& doc) {
  const bool header = !IsEmpty(doc.header);
  const bool footer = !IsEmpty(doc.footer);
  QList<std::pair<QString, QString>> rels;
  if (header) rels.append({QStringLiteral("rIdHeader"), QStringLiteral("header|header1.xml")});
  if (footer) rels.append({QStringLiteral("rIdFooter"), QStringLiteral("footer|footer1.xml")});
  QList<std::pair<QString, QByteArray>> entries{
      {QStringLiteral("[Content_Types].xml"), ContentTypes(header, footer)},
      {QStringLiteral("_rels/.rels"),
       Relationships(
           {{QStringLiteral("rId1"), QStringLiteral("officeDocument|word/document.xml")}})},
      {QStringLiteral("word/document.xml"), Part("document", doc.body, &doc)},
      {QStringLiteral("word/_rels/document.xml.rels"), Relationships(rels)}};
  if (header)
    entries.append({QStringLiteral("word/header1.xml"), Part("hdr", doc.header, nullptr)});
  if (footer)
    entries.append({QStringLiteral("word/footer1.xml"), Part("ftr", doc.footer, nullptr)});
  return WriteZip(entries, /*storeFirst=*/false);
}

void ReadDocx(const QByteArray& data, OfficeDocument& doc) {
  const ZipReader zip(data);
  // Used when the package relationships are missing or name no main part.
  QString main = QStringLiteral("word/document.xml");
  if (const auto rels = zip.Entry(QStringLiteral("_rels/.rels"))) {
    QXmlStreamReader r(*rels);
    while (!r.atEnd()) {
      if (r.readNext() == QXmlStreamReader::StartElement && r.name() == u"Relationship" &&
          Attribute(r, QLatin1StringView("Type")).endsWith(u"/officeDocument"))
        main = PartPath(QString(), Attribute(r, QLatin1StringView("Target")).toString());
    }
  }
  const auto body = zip.Entry(main);
  if (!body) throw EOfficeError(QStringLiteral("Die Datei ist kein Word-Dokument."));
  // Cleared after the main part is found, so the error above leaves doc as it was.
  doc.header.clear();
  doc.footer.clear();
  doc.body.clear();
  const ReadResult result = ReadParagraphs(*body, doc.body);
  const QString folder = main.contains('/') ? main.section('/', 0, -2) : QString();
  // "word/document.xml" gives "word/_rels/document.xml.rels"; without a folder it is
  // "_rels/document.xml.rels".
  const QString relsName =
      (folder.isEmpty() ? QString() : folder + '/') + "_rels/" + main.section('/', -1) + ".rels";
  const QHash<QString, QString> rels =
      ReadRelationships(zip.Entry(relsName).value_or(QByteArray()));
  // An absent reference, relationship or entry is no error: the target just stays empty.
  const auto readPart = [&](const QString& id, QTextDocument& target) {
    if (id.isEmpty() || !rels.contains(id)) return;
    if (const auto part = zip.Entry(PartPath(folder, rels.value(id))))
      ReadParagraphs(*part, target);
  };
  readPart(result.headerId, doc.header);
  readPart(result.footerId, doc.footer);
}

}  // namespace office
