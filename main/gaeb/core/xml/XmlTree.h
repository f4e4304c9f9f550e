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
#include <QString>
#include <QStringView>
#include <cstdint>
#include <utility>
#include <vector>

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
  bool IsElement(Handle h) const { return Valid(h) && nodes_[size_t(h)].element; }
  // An element's name; a text piece's is empty.
  const QString& Name(Handle h) const;
  Handle Parent(Handle h) const { return Valid(h) ? nodes_[size_t(h)].parent : 0; }
  // Element children only.
  int ChildCount(Handle h) const;
  Handle Child(Handle h, int index) const;
  // Every child, text pieces included, in document order.
  Handle FirstNode(Handle h) const { return Valid(h) ? nodes_[size_t(h)].first : 0; }
  Handle NextNode(Handle h) const { return Valid(h) ? nodes_[size_t(h)].next : 0; }
  // A text piece's characters.
  const QString& Text(Handle h) const;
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
  struct Node {
    QString name;  // element name, or the text of a text piece
    Handle parent = 0, first = 0, last = 0, next = 0;
    int32_t attributes = -1;  // first index into attributes_, -1 when none
    int16_t attributeCount = 0;
    bool element = false;
  };
  bool Valid(Handle h) const { return h > 0 && size_t(h) < nodes_.size(); }
  Handle Append(Handle parent, Node node);
  bool Fail(const QString& text);

  std::vector<Node> nodes_;
  std::vector<std::pair<QString, QString>> attributes_;
  QString error_, version_, encoding_;
};

}  // namespace gaeb::xml
