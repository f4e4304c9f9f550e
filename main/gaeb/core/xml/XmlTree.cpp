/*
 * Reads GAEB XML into flat arrays and answers queries on them by index. Parse chooses the
 * decoding; Read then pulls tokens from the reader, appends a node for an element or a text piece,
 * and puts names, attributes and characters into tables shared by the whole tree. Nodes are linked
 * by handles as parent, first child and next sibling, with node 0 as the document above the root.
 * Refusals with a message go through Fail, which empties the tree first. The queries check their
 * handle, so 0 or one out of range gives an empty result.
 */
#include "gaeb/core/xml/XmlTree.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include "TextCodePages.h"

namespace gaeb::xml {

namespace {

// Name returns a reference and needs a lasting empty string for handles that are no element.
const QString kEmpty;

// The encoding the declaration names, read from the bytes before any decoding.
QByteArray DeclaredEncodingOf(const QByteArray& bytes) {
  // A declaration that does not start at the first byte, or is not closed within the first 1024
  // bytes, names nothing. Parse then takes Windows-1252 unless there was a byte-order mark.
  if (!bytes.startsWith("<?xml")) return {};
  const qsizetype end = bytes.indexOf("?>");
  if (end < 0 || end > 1024) return {};
  static const QRegularExpression encoding(
      QStringLiteral("encoding\\s*=\\s*[\"']([A-Za-z0-9._-]+)[\"']"));
  // Latin-1 gives one character for each byte, so the declaration can be read before the real
  // encoding is known.
  const QRegularExpressionMatch m = encoding.match(QString::fromLatin1(bytes.left(end)));
  return m.hasMatch() ? m.captured(1).toLatin1() : QByteArray();
}

}  // namespace

void TXmlTree::Clear() {
  nodes_.clear();
  attributes_.clear();
  // The keys are views into names_, so the index is emptied before the strings.
  nameIndex_.clear();
  names_.clear();
  text_.clear();
  error_.clear();
  version_.clear();
  encoding_.clear();
}

// The message is set after Clear, which would wipe it. The result is always false, so a caller can
// refuse and return in one statement.
bool TXmlTree::Fail(const QString& text) {
  Clear();
  error_ = text;
  return false;
}

// Links the node behind the parent's last child without walking the siblings. The parent must
// already be in the tree, so a child's handle is greater than its parent's.
Handle TXmlTree::Append(Handle parent, Node node) {
  const Handle h = Handle(nodes_.size());
  node.parent = parent;
  nodes_.push_back(node);
  // Taken after push_back, which may move the nodes and leave an earlier reference dangling.
  Node& p = nodes_[size_t(parent)];
  if (p.last)
    nodes_[size_t(p.last)].next = h;
  else
    p.first = h;
  p.last = h;
  return h;
}

// Gives a name's index and stores the name on first sight. Case counts here: "Item" and "item" get
// two entries, which is why lookups that ignore case compare the strings and not the indexes.
int32_t TXmlTree::NameIndex(QStringView name) {
  if (const auto it = nameIndex_.constFind(name); it != nameIndex_.cend()) return *it;
  const int32_t index = int32_t(names_.size());
  names_.push_back(name.toString());
  // The view points at the stored string's characters, which stay where they are.
  nameIndex_.insert(QStringView(names_.back()), index);
  return index;
}

int32_t TXmlTree::Store(QStringView text) {
  // Offsets fit 32 bits: the size limit allows at most 536,870,912 characters, well below
  // 2,147,483,647.
  const int32_t start = int32_t(text_.size());
  text_.append(text);
  return start;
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
  const bool bom = input.startsWith("\xEF\xBB\xBF");
  const QByteArray bytes = bom ? input.mid(3) : input;
  // Estimates that spare regrowth, not limits: 24,000 bytes reserve 1,002 nodes and 12,000
  // characters.
  nodes_.reserve(size_t(bytes.size() / 24) + 2);
  text_.reserve(bytes.size() / 2);
  if (bom || DeclaredEncodingOf(bytes).compare("UTF-8", Qt::CaseInsensitive) == 0) {
    QXmlStreamReader reader(bytes);
    return Read(reader);
  }
  // Not UTF-8: every byte a character of Windows-1252, the declaration's name notwithstanding.
  QXmlStreamReader reader(textpages::DecodeAnsi(bytes));
  return Read(reader);
}

bool TXmlTree::Read(QXmlStreamReader& reader) {
  reader.setNamespaceProcessing(false);
  nodes_.push_back(Node{});  // the document
  // The element still open, 0 outside the root. As the document took index 0, the root element
  // becomes handle 1, which Root relies on.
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
        // Checked before the node is added. The root counts as level 1, so with a limit of 256 the
        // 257th nested element is refused.
        if (++depth > kMaxDepth)
          return Fail(QStringLiteral("Die Elemente sind tiefer als %1 Ebenen verschachtelt.")
                          .arg(kMaxDepth));
        Node node;
        node.name = NameIndex(reader.qualifiedName());
        const QXmlStreamAttributes attrs = reader.attributes();
        if (!attrs.isEmpty()) {
          node.attributes = int32_t(attributes_.size());
          node.attributeCount = int32_t(attrs.size());
          for (const QXmlStreamAttribute& a : attrs) {
            const QStringView value = a.value();
            attributes_.push_back(
                {NameIndex(a.qualifiedName()), Store(value), int32_t(value.size())});
          }
        }
        current = Append(current, node);
        break;
      }
      case QXmlStreamReader::EndElement:
        --depth;
        current = nodes_[size_t(current)].parent;
        break;
      case QXmlStreamReader::Characters: {
        // Text outside the root belongs to no element and is dropped.
        if (current == 0) break;
        const QStringView text = reader.text();
        // Indentation between elements is no content; a blank between two spans is.
        if (reader.isWhitespace() && text.contains(u'\n')) break;
        // A comment inside a text makes two pieces of it, since the reader reports the characters
        // before and after it separately; Value joins them again.
        Node node;
        node.start = Store(text);
        node.length = int32_t(text.size());
        Append(current, node);
        break;
      }
      default:
        break;
    }
  }
  // atEnd is also true after an error, so leaving the loop does not yet mean success.
  if (reader.hasError()) {
    // The reader tells bad UTF-8 by its own text only.
    static const QString badEncoding =
        QCoreApplication::translate("QXmlStream", "Encountered incorrectly encoded content.");
    if (reader.errorString() == badEncoding)
      return Fail(QStringLiteral("Die Datei enthält ungültige UTF-8-Zeichen."));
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

bool TXmlTree::IsElement(Handle h) const {
  return Valid(h) && IsElementNode(nodes_[size_t(h)]);
}

const QString& TXmlTree::Name(Handle h) const {
  return IsElement(h) ? names_[size_t(nodes_[size_t(h)].name)] : kEmpty;
}

QStringView TXmlTree::Text(Handle h) const {
  if (!Valid(h) || IsElementNode(nodes_[size_t(h)])) return {};
  const Node& n = nodes_[size_t(h)];
  return QStringView(text_).mid(n.start, n.length);
}

int TXmlTree::ChildCount(Handle h) const {
  int n = 0;
  for (Handle c = FirstNode(h); c; c = NextNode(c))
    if (IsElementNode(nodes_[size_t(c)])) ++n;
  return n;
}

// index counts elements from 0. Text pieces do not use it up, because the test stops before the
// decrement. With the children text, A, text, B and index 1, A lowers it to 0 and B is returned.
// An index too high or negative gives 0.
Handle TXmlTree::Child(Handle h, int index) const {
  for (Handle c = FirstNode(h); c; c = NextNode(c))
    if (IsElementNode(nodes_[size_t(c)]) && index-- == 0) return c;
  return 0;
}

// Text inside child elements is left out: "1", a child holding "2", then "3" gives "13".
QString TXmlTree::Value(Handle h) const {
  if (!IsElement(h)) return {};
  QString out;
  for (Handle c = FirstNode(h); c; c = NextNode(c))
    if (!IsElementNode(nodes_[size_t(c)])) out += Text(c);
  return out.trimmed();
}

bool TXmlTree::ValueAsInt(Handle h, int64_t& out) const {
  bool ok = false;
  // out is written on failure too and is then 0. An empty value or "12.5" is no integer.
  out = Value(h).toLongLong(&ok, 10);
  return ok;
}

bool TXmlTree::ValueAsFloat(Handle h, double& out) const {
  bool ok = false;
  // "12,50" gives 12.5, but "1.234,5" becomes "1.234.5" and fails: thousands separators are not
  // understood.
  out = Value(h).replace(u',', u'.').toDouble(&ok);
  return ok;
}

// A missing attribute and an empty one both give an empty string; HasAttribute tells them apart.
QString TXmlTree::Attribute(Handle h, QStringView name) const {
  if (!IsElement(h)) return {};
  const Node& n = nodes_[size_t(h)];
  for (int i = 0; i < n.attributeCount; ++i) {
    const Attr& a = attributes_[size_t(n.attributes + i)];
    if (QStringView(names_[size_t(a.name)]).compare(name, Qt::CaseInsensitive) == 0)
      return QStringView(text_).mid(a.start, a.length).toString();
  }
  return {};
}

bool TXmlTree::HasAttribute(Handle h, QStringView name) const {
  if (!IsElement(h)) return false;
  const Node& n = nodes_[size_t(h)];
  for (int i = 0; i < n.attributeCount; ++i)
    if (QStringView(names_[size_t(attributes_[size_t(n.attributes + i)].name)])
            .compare(name, Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

// Follows the links instead of recursing and does not compare h itself. If h holds A, which holds
// A1, and then B, the order is A, A1, B: from A1 the climb goes up to A, whose next is B. Reaching
// h again ends the search, so its own siblings are not visited.
Handle TXmlTree::Find(Handle h, QStringView name) const {
  if (!Valid(h)) return 0;
  Handle c = FirstNode(h);
  while (c) {
    const Node& n = nodes_[size_t(c)];
    if (IsElementNode(n)) {
      // Letters fold one to one: a name of another length is never the one looked for.
      const QString& at = names_[size_t(n.name)];
      if (at.size() == name.size() && QStringView(at).compare(name, Qt::CaseInsensitive) == 0)
        return c;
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

// Read drops blanks that contain a line break but keeps others. An element holding just a line
// break and indentation is therefore empty, while one holding a single blank is not.
bool TXmlTree::IsEmpty(Handle h) const {
  return IsElement(h) && FirstNode(h) == 0 && nodes_[size_t(h)].attributeCount == 0;
}

}  // namespace gaeb::xml
