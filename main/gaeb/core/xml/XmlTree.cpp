#include "gaeb/core/xml/XmlTree.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include "TextCodePages.h"

namespace gaeb::xml {

namespace {

const QString kEmpty;

// The encoding the declaration names, read from the bytes before any decoding.
QByteArray DeclaredEncodingOf(const QByteArray& bytes) {
  if (!bytes.startsWith("<?xml")) return {};
  const qsizetype end = bytes.indexOf("?>");
  if (end < 0 || end > 1024) return {};
  static const QRegularExpression encoding(
      QStringLiteral("encoding\\s*=\\s*[\"']([A-Za-z0-9._-]+)[\"']"));
  const QRegularExpressionMatch m = encoding.match(QString::fromLatin1(bytes.left(end)));
  return m.hasMatch() ? m.captured(1).toLatin1() : QByteArray();
}

}  // namespace

void TXmlTree::Clear() {
  nodes_.clear();
  attributes_.clear();
  error_.clear();
  version_.clear();
  encoding_.clear();
}

bool TXmlTree::Fail(const QString& text) {
  Clear();
  error_ = text;
  return false;
}

Handle TXmlTree::Append(Handle parent, Node node) {
  const Handle h = Handle(nodes_.size());
  node.parent = parent;
  nodes_.push_back(std::move(node));
  Node& p = nodes_[size_t(parent)];
  if (p.last)
    nodes_[size_t(p.last)].next = h;
  else
    p.first = h;
  p.last = h;
  return h;
}

bool TXmlTree::Load(const QString& fileName) {
  Clear();
  QFile file(fileName);
  if (QFileInfo(file).size() > kMaxBytes)
    return Fail(QStringLiteral("Die Datei %1 ist größer als 512 MB.").arg(fileName));
  if (!file.open(QIODevice::ReadOnly))
    return Fail(QStringLiteral("Die Datei %1 kann nicht geöffnet werden: %2")
                    .arg(fileName, file.errorString()));
  return Parse(file.readAll());
}

bool TXmlTree::Parse(const QByteArray& input) {
  Clear();
  if (input.size() > kMaxBytes) return Fail(QStringLiteral("Die Datei ist größer als 512 MB."));
  QByteArray bytes = input;
  const bool bom = bytes.startsWith("\xEF\xBB\xBF");
  if (bom) bytes.remove(0, 3);
  QString text;
  if (bom || DeclaredEncodingOf(bytes).compare("UTF-8", Qt::CaseInsensitive) == 0) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    text = utf8.decode(bytes);
    if (utf8.hasError()) return Fail(QStringLiteral("Die Datei enthält ungültige UTF-8-Zeichen."));
  } else {
    text = textpages::DecodeAnsi(bytes);
  }
  bytes.clear();

  QXmlStreamReader reader(text);
  reader.setNamespaceProcessing(false);
  nodes_.reserve(size_t(text.size() / 24) + 2);
  nodes_.push_back(Node{});  // the document
  Handle current = 0;
  int depth = 0;
  while (!reader.atEnd()) {
    switch (reader.readNext()) {
      case QXmlStreamReader::StartDocument:
        version_ = reader.documentVersion().toString();
        encoding_ = reader.documentEncoding().toString();
        break;
      case QXmlStreamReader::DTD:
        return Fail(QStringLiteral(
            "Die Datei enthält eine Dokumenttypdefinition (DTD); sie wird nicht gelesen."));
      case QXmlStreamReader::EntityReference:
        return Fail(QStringLiteral("Der Entitätsverweis &%1; wird nicht aufgelöst.")
                        .arg(reader.name().toString()));
      case QXmlStreamReader::StartElement: {
        if (++depth > kMaxDepth)
          return Fail(QStringLiteral("Die Elemente sind tiefer als %1 Ebenen verschachtelt.")
                          .arg(kMaxDepth));
        Node node;
        node.element = true;
        node.name = reader.qualifiedName().toString();
        const QXmlStreamAttributes attrs = reader.attributes();
        if (!attrs.isEmpty()) {
          node.attributes = int32_t(attributes_.size());
          node.attributeCount = int16_t(std::min<qsizetype>(attrs.size(), INT16_MAX));
          for (int i = 0; i < node.attributeCount; ++i)
            attributes_.emplace_back(attrs[i].qualifiedName().toString(),
                                     attrs[i].value().toString());
        }
        current = Append(current, std::move(node));
        break;
      }
      case QXmlStreamReader::EndElement:
        --depth;
        current = nodes_[size_t(current)].parent;
        break;
      case QXmlStreamReader::Characters: {
        if (current == 0) break;
        // Indentation between elements is no content; a blank between two spans is.
        if (reader.isWhitespace() && reader.text().contains(u'\n')) break;
        Node node;
        node.name = reader.text().toString();
        Append(current, std::move(node));
        break;
      }
      default:
        break;
    }
  }
  if (reader.hasError()) {
    const QString what = reader.error() == QXmlStreamReader::PrematureEndOfDocumentError
                             ? QStringLiteral("Die Datei endet vorzeitig.")
                             : reader.errorString();
    return Fail(QStringLiteral("XML-Fehler in Zeile %1, Spalte %2: %3")
                    .arg(reader.lineNumber())
                    .arg(reader.columnNumber())
                    .arg(what));
  }
  if (Root() == 0) {
    Clear();
    return false;
  }
  return true;
}

const QString& TXmlTree::Name(Handle h) const {
  return IsElement(h) ? nodes_[size_t(h)].name : kEmpty;
}

const QString& TXmlTree::Text(Handle h) const {
  return Valid(h) && !nodes_[size_t(h)].element ? nodes_[size_t(h)].name : kEmpty;
}

int TXmlTree::ChildCount(Handle h) const {
  int n = 0;
  for (Handle c = FirstNode(h); c; c = NextNode(c))
    if (nodes_[size_t(c)].element) ++n;
  return n;
}

Handle TXmlTree::Child(Handle h, int index) const {
  for (Handle c = FirstNode(h); c; c = NextNode(c))
    if (nodes_[size_t(c)].element && index-- == 0) return c;
  return 0;
}

QString TXmlTree::Value(Handle h) const {
  if (!IsElement(h)) return {};
  QString out;
  for (Handle c = FirstNode(h); c; c = NextNode(c))
    if (!nodes_[size_t(c)].element) out += nodes_[size_t(c)].name;
  return out.trimmed();
}

bool TXmlTree::ValueAsInt(Handle h, int64_t& out) const {
  bool ok = false;
  out = Value(h).toLongLong(&ok, 10);
  return ok;
}

bool TXmlTree::ValueAsFloat(Handle h, double& out) const {
  bool ok = false;
  out = Value(h).replace(u',', u'.').toDouble(&ok);
  return ok;
}

QString TXmlTree::Attribute(Handle h, QStringView name) const {
  if (!IsElement(h)) return {};
  const Node& n = nodes_[size_t(h)];
  for (int i = 0; i < n.attributeCount; ++i) {
    const auto& [key, value] = attributes_[size_t(n.attributes + i)];
    if (QStringView(key).compare(name, Qt::CaseInsensitive) == 0) return value;
  }
  return {};
}

bool TXmlTree::HasAttribute(Handle h, QStringView name) const {
  if (!IsElement(h)) return false;
  const Node& n = nodes_[size_t(h)];
  for (int i = 0; i < n.attributeCount; ++i)
    if (QStringView(attributes_[size_t(n.attributes + i)].first)
            .compare(name, Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

Handle TXmlTree::Find(Handle h, QStringView name) const {
  if (!Valid(h)) return 0;
  // Depth first without recursion: the nesting is bounded, but a stack of our own costs nothing.
  Handle c = FirstNode(h);
  while (c) {
    const Node& n = nodes_[size_t(c)];
    if (n.element) {
      if (QStringView(n.name).compare(name, Qt::CaseInsensitive) == 0) return c;
      if (n.first) {
        c = n.first;
        continue;
      }
    }
    // Next sibling, or climb until one exists below h.
    while (c && c != h && !nodes_[size_t(c)].next) c = nodes_[size_t(c)].parent;
    if (!c || c == h) return 0;
    c = nodes_[size_t(c)].next;
  }
  return 0;
}

bool TXmlTree::IsEmpty(Handle h) const {
  return IsElement(h) && FirstNode(h) == 0 && nodes_[size_t(h)].attributeCount == 0;
}

}  // namespace gaeb::xml
