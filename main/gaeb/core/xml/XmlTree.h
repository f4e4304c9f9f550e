// A GAEB XML file as a tree of our own, built with QXmlStreamReader: elements with their
// attributes and their character data, text pieces kept in document order between the child
// elements, so that a long text can be walked as it stands. A node is named by its handle, an
// index into the tree; handle 0 is "none".
//
// What a caller may rely on:
// - Nothing is expanded or loaded from outside: a document type declaration, and every entity
//   reference but the five predefined ones and numeric character references, refuse the file.
//   Elements nested deeper than kMaxDepth and files larger than kMaxBytes are refused too; each
//   refusal is a parse error with its German text, and the tree is then empty.
// - The bytes are UTF-8 when they begin with a UTF-8 byte-order mark or the declaration names
//   UTF-8 (bad UTF-8 is then a parse error); otherwise each byte is a character of Windows-1252.
// - Names are kept as they stand; namespaces are not interpreted. Attribute lookups ignore case,
//   as does Find; every other comparison is the caller's.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <utility>
#include <vector>

class QXmlStreamReader;

namespace gaeb::xml {

using Handle = int32_t;

class TXmlTree {
 public:
  static constexpr int kMaxDepth = 256;
  static constexpr qint64 kMaxBytes = qint64(512) * 1024 * 1024;

  // Empties the tree and parses the bytes; false with Error() set when they are refused. An
  // empty document (no root element) gives false with an empty error.
  bool Parse(const QByteArray& bytes);
  // Reads a file whole and parses it; a file larger than kMaxBytes is refused before it is read.
  bool Load(const QString& fileName);
  void Clear();

  const QString& Error() const { return error_; }
  // The declaration's version and encoding; empty when it has none.
  const QString& DeclaredVersion() const { return version_; }
  const QString& DeclaredEncoding() const { return encoding_; }

  Handle Root() const { return nodes_.size() > 1 ? 1 : 0; }
  bool IsElement(Handle h) const;
  // An element's name; a text piece's is empty.
  const QString& Name(Handle h) const;
  Handle Parent(Handle h) const { return Valid(h) ? nodes_[size_t(h)].parent : 0; }
  // Element children only.
  int ChildCount(Handle h) const;
  Handle Child(Handle h, int index) const;
  // Every child, text pieces included, in document order.
  Handle FirstNode(Handle h) const { return Valid(h) ? nodes_[size_t(h)].first : 0; }
  Handle NextNode(Handle h) const { return Valid(h) ? nodes_[size_t(h)].next : 0; }
  // A text piece's characters; valid while the tree is not parsed again.
  QStringView Text(Handle h) const;
  // An element's own character data (its text pieces joined), trimmed.
  QString Value(Handle h) const;
  // The value as a decimal integer; false when it is none.
  bool ValueAsInt(Handle h, int64_t& out) const;
  // The value with "," taken as "."; false when it is no number.
  bool ValueAsFloat(Handle h, double& out) const;
  QString Attribute(Handle h, QStringView name) const;
  bool HasAttribute(Handle h, QStringView name) const;
  // The first element below h with that name (case ignored), depth first: each child is
  // compared, then searched, before the next child.
  Handle Find(Handle h, QStringView name) const;
  // No value, no children, no attributes.
  bool IsEmpty(Handle h) const;
  int NodeCount() const { return int(nodes_.size()); }

 private:
  // Element names are kept once each and named by their index; the characters of every text
  // piece and attribute value stand in one buffer: a large file costs few allocations.
  struct Node {
    int32_t name = -1;              // index into names_; -1 for a text piece
    int32_t start = 0, length = 0;  // a text piece's characters in text_
    Handle parent = 0, first = 0, last = 0, next = 0;
    int32_t attributes = -1;  // first index into attributes_, -1 when none
    int32_t attributeCount = 0;
  };
  struct Attr {
    int32_t name = 0;  // index into names_
    int32_t start = 0, length = 0;
  };
  bool Valid(Handle h) const { return h > 0 && size_t(h) < nodes_.size(); }
  bool IsElementNode(const Node& n) const { return n.name >= 0; }
  Handle Append(Handle parent, Node node);
  int32_t NameIndex(QStringView name);
  int32_t Store(QStringView text);
  bool Fail(const QString& text);
  bool Read(QXmlStreamReader& reader);

  std::vector<Node> nodes_;
  std::vector<Attr> attributes_;
  std::vector<QString> names_;
  QHash<QStringView, int32_t> nameIndex_;  // views into names_
  QString text_;
  QString error_, version_, encoding_;
};

}  // namespace gaeb::xml
