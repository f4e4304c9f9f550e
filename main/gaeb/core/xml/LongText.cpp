/*
 * Turns the mixed content of an XML element into lines of formatted runs and gives them out as a
 * QTextDocument or as plain text. Both entry points take the same two steps: Walk collects the
 * lines, then Write or Plain turns them into the result. The steps share the last block and a flag
 * that tells whether it still takes text. A closed line gets a successor when something needs one,
 * so the end of one paragraph and the start of the next make a single break.
 */
#include "gaeb/core/xml/LongText.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <vector>

#include "gaeb/core/xml/GaebXmlTables.h"

namespace gaeb::xml {

namespace {

// Letters fold one to one: names of another length are never equal, which spares the compare.
bool Is(const QString& name, QStringView literal) {
  return name.size() == literal.size() &&
         QStringView(name).compare(literal, Qt::CaseInsensitive) == 0;
}

struct Run {
  QString text;
  QTextCharFormat format;
};

class Builder {
 public:
  Builder(const TXmlTree& tree, bool formats) : tree_(tree), formats_(formats) {
    blocks_.emplace_back();
  }

  // Recursion goes as deep as the elements nest, which a parsed tree limits to
  // TXmlTree::kMaxDepth. format is the style inherited from the elements around; it is not changed
  // here, so a style ends with its element.
  void Walk(Handle element, const QTextCharFormat& format) {
    for (Handle c = tree_.FirstNode(element); c; c = tree_.NextNode(c)) {
      if (!tree_.IsElement(c)) {
        Add(tree_.Text(c), format);
        continue;
      }
      const QString& name = tree_.Name(c);
      if (Is(name, u"p") || Is(name, u"div")) {
        if (HasContent()) Break();
        // Both values are kept to tell an empty paragraph from one whose children made lines.
        // After a paragraph "a" there is 1 block and the line is closed; an empty p changes
        // neither, so a second, empty block is added for it.
        const size_t before = blocks_.size();
        const bool wasOpen = open_;
        Walk(c, format);
        // An empty paragraph is an empty line.
        if (blocks_.size() == before && open_ == wasOpen && !HasContent()) {
          if (!open_) blocks_.emplace_back();
          open_ = true;
        }
        Break();
      } else if (Is(name, u"br")) {
        // A br ends the open line, so "a", br, "b" gives two lines. On a line already closed it
        // stands for an empty one, so "a", br, br, "b" gives three.
        if (!open_) blocks_.emplace_back();
        open_ = true;
        Break();
      } else if (Is(name, u"td") || Is(name, u"th")) {
        Break();
        Walk(c, format);
        Break();
      } else if (Is(name, u"image") || Is(name, u"img")) {
        Add(QStringLiteral("[Bild]"), format);
      } else {
        // Elements without a rule above, such as span or table, make no line of their own and pass
        // their children on. Without formats the style is not looked up, so each block then holds
        // at most one run.
        Walk(c, formats_ ? Styled(c, name, format) : format);
      }
    }
  }

  // Blanks at line ends and empty lines at the end are dropped, but one line is kept, so a text
  // without content gives an empty string.
  QString Plain() {
    QStringList lines;
    for (std::vector<Run>& block : blocks_) {
      QString line;
      for (const Run& run : block) line += run.text;
      while (line.endsWith(u' ')) line.chop(1);
      lines << line;
    }
    while (lines.size() > 1 && lines.back().isEmpty()) lines.removeLast();
    return lines.join(u'\n');
  }

  void Write(QTextDocument& doc) {
    QTextCursor cursor(&doc);
    bool first = true;
    for (std::vector<Run>& block : blocks_) {
      // Blanks at a line's ends are layout, not text.
      while (!block.empty() && block.back().text.trimmed().isEmpty()) block.pop_back();
      if (!block.empty()) {
        QString& last = block.back().text;
        while (last.endsWith(u' ')) last.chop(1);
      }
      // An emptied document still has one block, which takes the first line; a new block is needed
      // from the second line on.
      if (!first) cursor.insertBlock();
      first = false;
      for (const Run& run : block) cursor.insertText(run.text, run.format);
    }
    // A trailing empty line from a closing break is no line of the text.
    while (doc.blockCount() > 1 && doc.lastBlock().text().isEmpty()) {
      // Removing the separator before the last block joins that empty block to the one before it.
      // The block count falls by one each time, so the loop ends.
      QTextCursor c(doc.lastBlock());
      c.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
      c.removeSelectedText();
    }
  }

 private:
  QTextCharFormat Styled(Handle element, const QString& name, QTextCharFormat format) const {
    // In lower case and without blanks, "Font-Weight: Bold" is found as font-weight:bold. The
    // tests below can switch a feature on but not off, so an inner element keeps what an outer one
    // set.
    const QString style = tree_.Attribute(element, u"style").toLower().remove(u' ');
    if (Is(name, u"b") || Is(name, u"strong") || style.contains(QLatin1String("font-weight:bold")))
      format.setFontWeight(QFont::Bold);
    if (Is(name, u"i") || Is(name, u"em") || style.contains(QLatin1String("font-style:italic")))
      format.setFontItalic(true);
    if (Is(name, u"u") || style.contains(QLatin1String("text-decoration:underline")))
      format.setFontUnderline(true);
    return format;
  }

  bool HasContent() const { return open_ && !blocks_.back().empty(); }

  // Closes the line without adding a block; Add or an empty line creates the next one.
  void Break() { open_ = false; }

  void Add(QStringView raw, const QTextCharFormat& format) {
    // Written in place: a run of blanks gives one, so the text never outgrows raw.
    QString text(raw.size(), Qt::Uninitialized);
    QChar* out = text.data();
    qsizetype n = 0;
    bool blank = false;
    for (const QChar c : raw) {
      if (c.isSpace()) {
        blank = true;
        continue;
      }
      if (blank) out[n++] = u' ';
      blank = false;
      out[n++] = c;
    }
    if (blank) out[n++] = u' ';
    text.truncate(n);
    if (text.isEmpty()) return;
    // A piece of blanks alone opens the line too, though it may leave nothing in it. That is why
    // HasContent looks at the block as well as the flag.
    if (!open_) {
      blocks_.emplace_back();
      open_ = true;
    }
    std::vector<Run>& block = blocks_.back();
    // Blanks are also joined across pieces: "a " followed by " b" from another span gives "a b",
    // and a line does not begin with a blank.
    const bool lineStart = block.empty() || block.back().text.endsWith(u' ');
    if (lineStart && text.startsWith(u' ')) text.remove(0, 1);
    if (text.isEmpty()) return;
    text = ToCodePage(text, '?');
    if (!block.empty() && block.back().format == format)
      block.back().text += text;
    else
      block.push_back({text, format});
  }

  const TXmlTree& tree_;
  const bool formats_;
  std::vector<std::vector<Run>> blocks_;
  bool open_ = true;
};

}  // namespace

void LongTextToDocument(const TXmlTree& tree, Handle element, QTextDocument& doc) {
  // Cleared before the check, so a handle that is no element leaves an empty document and not the
  // old text.
  doc.clear();
  if (!tree.IsElement(element)) return;
  Builder builder(tree, true);
  builder.Walk(element, QTextCharFormat());
  builder.Write(doc);
}

}  // namespace gaeb::xml

namespace gaeb::xml {

QString LongTextPlain(const TXmlTree& tree, Handle element) {
  if (!tree.IsElement(element)) return {};
  Builder builder(tree, false);
  builder.Walk(element, QTextCharFormat());
  return builder.Plain();
}

}  // namespace gaeb::xml
