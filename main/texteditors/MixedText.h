// Resolution of Datanorm mixed texts: lines that name a text block of the Datanorm text table
// (DTX_Table, catalogue table 16) by "#" and its key, and placeholders ("$" runs) filled from
// value lines ("&" value "$"). Works on the lines of any text through TextLines, so that the same
// rules serve an editor's document and a plain list of lines.
#pragma once

#include <QString>
#include <QStringList>

class QTextDocument;
class TVAccess;

// Lines of a text, edited in place.
class TextLines {
 public:
  virtual ~TextLines() = default;
  virtual qsizetype Count() const = 0;
  virtual QString Line(qsizetype i) const = 0;
  virtual void SetLine(qsizetype i, const QString& text) = 0;
  virtual void Remove(qsizetype i) = 0;
  // A new line before line i; i == Count() appends.
  virtual void Insert(qsizetype i, const QString& text) = 0;
};

class StringListLines : public TextLines {
 public:
  explicit StringListLines(QStringList& lines) : lines_(lines) {}
  qsizetype Count() const override { return lines_.size(); }
  QString Line(qsizetype i) const override { return lines_.at(i); }
  void SetLine(qsizetype i, const QString& text) override { lines_[i] = text; }
  void Remove(qsizetype i) override { lines_.removeAt(i); }
  void Insert(qsizetype i, const QString& text) override { lines_.insert(i, text); }

 private:
  QStringList& lines_;
};

// The paragraphs of a document; a changed line takes the format of its first character, the
// others keep theirs. Removing the only paragraph empties it.
class DocumentLines : public TextLines {
 public:
  explicit DocumentLines(QTextDocument& doc) : doc_(doc) {}
  qsizetype Count() const override;
  QString Line(qsizetype i) const override;
  void SetLine(qsizetype i, const QString& text) override;
  void Remove(qsizetype i) override;
  void Insert(qsizetype i, const QString& text) override;

 private:
  QTextDocument& doc_;
};

// Where the prints' mixed texts differ from the long-text control's: every line a block brings
// is looked at again (the control skips the first), and a run of "$" on the last line of the text
// is not filled; a value line is one whose first "&" lies before its first "$".
enum class MixedTextRules { LongTextControl, Print };

// Every line that is "#" and a block key (trimmed, cut to 64 characters) and names a block of the
// table (kennung "D") is replaced by the block's non-empty lines. The lines a block brings are
// resolved too (the control's rules: from the block's second line on). A key met again inside its
// own expansion stays as its "#" line, so that a block naming itself, or a ring of blocks, ends.
void ResolveTextBlocks(TextLines& lines, TVAccess& dtx,
                       MixedTextRules rules = MixedTextRules::LongTextControl);

// For each line with a "$": the run of "$" at its first "$" is removed, and the value of the
// first line with "&" and a later "$" is put in its place; that "&" ... "$" group is removed from
// its line, and the line too when nothing but blanks is left. A placeholder without a value line
// is just removed. The prints leave the last line alone and take only a line whose first "&"
// comes before its first "$" as a value line.
void FillPlaceholders(TextLines& lines, MixedTextRules rules = MixedTextRules::LongTextControl);
