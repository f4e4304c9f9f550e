/*
 * Reads RTF in one pass over the bytes, keeping a stack of group states, and builds paragraphs
 * from it. Characters gather into runs; a paragraph break turns the runs into a paragraph, which
 * goes either to the output or, inside a table, through cell and row into a pending table. The
 * output is a QTextCursor or, for RtfInFace, a vector that Flatten merges into the paragraphs
 * flat::Write takes. Parse runs once per Reader, and Flatten only after it, since it needs the
 * font and colour tables Parse has filled. A pending table must be flushed before the paragraph
 * that follows it.
 */
#include "RtfReader.h"

#include <QColor>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <string_view>
#include <vector>

#include "BTRVCodePage.h"
#include "RtfFlat.h"
#include "RtfPictures.h"
#include "RtfProperties.h"
#include "RtfWriter.h"

namespace rtf {
namespace {

// Bounds on what a document can make the reader store. Input beyond them is dropped, skipped or
// merged, and reading goes on.
constexpr int kMaxDepth = 256;
constexpr int kMaxWordLength = 32;
constexpr int kMaxDigits = 10;
constexpr int kMaxUcSkip = 16;
constexpr size_t kMaxFonts = 4096;
constexpr size_t kMaxColors = 4096;
constexpr size_t kMaxColumns = 64;  // further cells of a row join its last one

// Where the characters of a group go: into the document, nowhere, or into the table or field
// instruction being collected.
enum class Dest { kText, kSkip, kFontTable, kColorTable, kFieldInst };

// Character properties; group-scoped as in RTF.
struct CharState {
  // Two characters share a run only when all these fields are equal, so a new field also affects
  // how text is split into runs.
  bool bold = false;
  bool italic = false;
  bool underline = false;
  // The position in fonts_, not the number written in the RTF; FontIndex translates it.
  int font = -1;       // index into the font table, -1 none
  int halfPoints = 0;  // 0: not given
  int color = 0;       // 0: automatic
  bool protect = false;
  QString href;    // inside a HYPERLINK field's result
  int object = 0;  // inside the result of that object (1-based index)
  bool operator==(const CharState&) const = default;
};

// An opening brace copies the state of the group around it and the closing brace drops the copy,
// which is how formatting ends with its group.
struct GroupState {
  CharState chars;
  Dest dest = Dest::kText;
  int ucSkip = 1;
  // Inherited by inner groups, so that a \result group knows which object it belongs to.
  int object = 0;            // within that object's group
  bool objectGroup = false;  // the object's own group
};

// Paragraph properties. Rich edits set them outside groups, so they are kept document-wide;
// \pard resets them.
struct ParaState {
  Qt::Alignment align = Qt::AlignLeft;
  int li = 0, ri = 0, fi = 0;  // twips
  bool list = false;           // \pn or \ls given since the last \pard
  bool inTable = false;        // \intbl: the paragraph belongs to a table cell
};

struct Run {
  CharState chars;
  QString text;
  // A picture run holds exactly one object replacement character as its text.
  int picture = -1;  // one picture: index into the reader's pictures
};

struct Picture {
  QByteArray group;
  QImage image;
  QSizeF size;  // pixels
};

struct Paragraph {
  ParaState para;
  bool listItem = false;
  std::vector<Run> runs;
};

using Cell = std::vector<Paragraph>;

// The row definition in force (\trowd resets it): cell right edges in twips, and whether a
// border line was given for the row or its cells.
struct RowDef {
  std::vector<int> cellx;
  bool bordered = false;
};

struct Row {
  std::vector<Cell> cells;
  RowDef def;
};

// Code pages not listed are read as Windows-1252.
TCodePageTable PageOf(int64_t cpg) {
  switch (cpg) {
    case 437:
      return TCodePageTable::cp437;
    case 850:
      return TCodePageTable::cp850;
    case 852:
      return TCodePageTable::cp852;
    case 1250:
      return TCodePageTable::cp1250;
    default:
      return TCodePageTable::cp1252;
  }
}

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

class Reader {
 public:
  // data is held by reference and has to outlive the reader.
  Reader(QTextCursor& cursor, const QByteArray& data, const RtfReadOptions& options)
      : cursor_(&cursor), data_(data), options_(options) {
    // Object ids stay unique over every read into the document.
    if (QTextDocument* doc = cursor.document()) {
      objectBase_ = doc->property("rtfObjects").toInt();
    }
  }
  // Without a document: the paragraphs are collected as the document would get them.
  Reader(std::vector<Paragraph>& paragraphs, const QByteArray& data)
      : data_(data), options_(), collected_(&paragraphs) {}
  ~Reader() {
    // Stores the highest id used so that the next read counts on from it: with a base of 3 and two
    // objects read, the ids are 4 and 5 and the property becomes 5.
    if (QTextDocument* doc = cursor_ ? cursor_->document() : nullptr)
      doc->setProperty("rtfObjects", objectBase_ + static_cast<int>(objects_.size()));
  }

  // The collected paragraphs as the document holds them once face is merged into every
  // character: neighbouring runs whose formats are then equal are one fragment. False when they
  // hold what plain paragraphs cannot (tables, lists, links, pictures, objects, characters the
  // document takes for paragraph ends).
  bool Flatten(const std::vector<Paragraph>& paragraphs, const QTextCharFormat& face,
               std::vector<flat::Paragraph>& out) const {
    if (unsupported_) return false;
    out.clear();
    out.reserve(paragraphs.size());
    for (const Paragraph& p : paragraphs) {
      flat::Paragraph& f = out.emplace_back();
      f.align = p.para.align;
      f.li = p.para.li;
      f.ri = p.para.ri;
      f.fi = p.para.fi;
      QTextCharFormat last;
      for (const Run& run : p.runs) {
        // These need formats or objects a flat run has no field for.
        if (run.picture >= 0 || !run.chars.href.isEmpty() || run.chars.object > 0) return false;
        for (const QChar c : run.text) {
          const char16_t u = c.unicode();
          // The document would split the text at these characters, or take them for frame borders,
          // so the flat paragraphs would no longer match it.
          if (u == u'\n' || u == u'\r' || u == QChar::ParagraphSeparator || u == 0xFDD0 ||
              u == 0xFDD1)
            return false;
        }
        // Formats are compared after the merge because the face can remove the difference: runs of
        // 10 and 12 points that are otherwise alike become one.
        QTextCharFormat format = Format(run.chars);
        format.merge(face);
        // last belongs to a run only once the paragraph has one; without the first test, text with
        // no format of its own could match the default value.
        if (!f.runs.empty() && format == last) {
          f.runs.back().text += run.text;
          continue;
        }
        last = format;
        flat::Run& r = f.runs.emplace_back();
        r.text = run.text;
        const QStringList families = format.fontFamilies().toStringList();
        if (!families.isEmpty()) r.family = families.first();
        r.pointSize = format.fontPointSize();
        r.bold = format.fontWeight() >= QFont::Bold;
        r.italic = format.fontItalic();
        r.underline = format.fontUnderline();
        r.protect = format.boolProperty(kProtectedProperty);
        if (format.hasProperty(QTextFormat::ForegroundBrush)) r.color = format.foreground().color();
      }
    }
    return true;
  }

  void Parse() {
    const qsizetype n = data_.size();
    while (pos_ < n && !done_) {
      const char c = data_[pos_];
      if (c == '{') {
        // Noted before the brace is passed, so that ReadPicture and StartObject can cut out the
        // group with its opening brace.
        groupOpen_ = pos_;
        ++pos_;
        OpenGroup();
      } else if (c == '}') {
        ++pos_;
        CloseGroup();
      } else if (c == '\\') {
        ++pos_;
        ControlSequence();
      } else if (c == '\r' || c == '\n') {
        // Line ends in the data are no text and leave groupStart_ alone, so a destination word may
        // stand on the line after its brace.
        ++pos_;
      } else {
        groupStart_ = false;  // text first: the group is no destination
        // The quick path needs plain text and no pending fallback. All other cases go byte by byte
        // through Byte, which counts fallbacks and serves the tables and field instructions.
        if (InText() && fallback_ == 0 && Top().dest == Dest::kText) {
          TextBytes();
        } else {
          ++pos_;
          if (InText()) Byte(static_cast<uint8_t>(c));
        }
      }
    }
    // A table cut off before its last \cell or \row keeps the text read so far.
    if (para_.inTable && !runs_.empty()) cell_.push_back(TakeParagraph());
    RowBreak();
    // With a table at the end, a last paragraph is added only if text is left over; the empty
    // block behind the table already serves otherwise.
    if (!table_.empty()) {
      FlushTable();
      if (!runs_.empty()) Emit(TakeParagraph());
      return;
    }
    EndParagraph(/*atEnd=*/true);
  }

 private:
  GroupState& Top() { return stack_.back(); }
  // Content counts only inside the outermost group, within the nesting bound.
  bool Active() const { return !stack_.empty() && overflow_ == 0; }
  bool InText() const { return Active(); }

  void OpenGroup() {
    // Past the bound only the depth is counted and the stack stays as it is; CloseGroup counts
    // back down before it pops again.
    if (overflow_ > 0 || static_cast<int>(stack_.size()) >= kMaxDepth) {
      ++overflow_;  // too deep: skipped until it closes
      return;
    }
    if (stack_.empty()) {
      if (started_) {  // a second top-level group after the first closed: ignored
        done_ = true;
        return;
      }
      started_ = true;
      stack_.push_back(GroupState{});
    } else {
      // The new group starts with the formatting and destination of the one around it.
      stack_.push_back(stack_.back());
      // Only the group that opened with \object may add the placeholder in CloseGroup; its inner
      // groups must not repeat it.
      stack_.back().objectGroup = false;
    }
    // Fallback characters do not reach across a brace.
    fallback_ = 0;
    groupStart_ = true;
  }

  void CloseGroup() {
    fallback_ = 0;
    groupStart_ = false;
    if (overflow_ > 0) {
      --overflow_;
      return;
    }
    if (stack_.empty()) return;  // stray brace before the document
    // The last name in a font table may lack its semicolon; the closing brace ends it too.
    if (Top().dest == Dest::kFontTable) FinishFontName();
    // Read before the pop, which removes this state.
    const int object = Top().objectGroup ? Top().object : 0;
    stack_.pop_back();
    if (stack_.empty()) {
      done_ = true;  // the rest of the data is not part of the document
      return;
    }
    if (object > 0 && !objectShown_[size_t(object - 1)]) {
      // An object without a result still takes a place, so that it is written back.
      CharState chars = Top().chars;
      chars.object = object;
      AddChar(chars, QChar::ObjectReplacementCharacter);
    }
  }

  void ControlSequence() {
    const qsizetype n = data_.size();
    if (pos_ >= n) return;
    const char c = data_[pos_];
    if (!IsLetter(c)) {
      ++pos_;
      ControlSymbol(c);
      return;
    }
    // The word stays in the data: compared in place, never copied.
    const qsizetype wordStart = pos_;
    while (pos_ < n && IsLetter(data_[pos_])) ++pos_;
    // A view into data_. Longer words are cut to 32 letters, which is more than any word compared
    // against here, so they match none.
    const std::string_view word(data_.constData() + wordStart,
                                size_t(std::min<qsizetype>(pos_ - wordStart, kMaxWordLength)));
    bool hasParam = false;
    bool negative = false;
    int64_t param = 0;
    // A minus belongs to the number only when a digit follows; otherwise it remains in the data as
    // text.
    if (pos_ < n && data_[pos_] == '-' && pos_ + 1 < n && IsDigit(data_[pos_ + 1])) {
      negative = true;
      ++pos_;
    }
    int digits = 0;
    while (pos_ < n && IsDigit(data_[pos_])) {
      hasParam = true;
      // Further digits are passed over but not added, which keeps the value far within 64 bits.
      // 99999999999 is read as 9999999999 and then clamped to 2147483647.
      if (digits < kMaxDigits) param = param * 10 + (data_[pos_] - '0');
      ++digits;
      ++pos_;
    }
    param = std::clamp<int64_t>(negative ? -param : param, INT32_MIN, INT32_MAX);
    // Exactly one space is taken; a second one is text.
    if (pos_ < n && data_[pos_] == ' ') ++pos_;  // the delimiter belongs to the word
    // Binary data may contain braces and must be jumped even in groups nested too deeply, or the
    // depth count would go wrong.
    if (!Active()) {
      if (word == "bin" && hasParam && param > 0) Skip(param);
      return;
    }
    const bool first = groupStart_;
    groupStart_ = false;
    ControlWord(word, hasParam, static_cast<int>(param), first);
  }

  // A count that runs past the data stops at its end, which ends the parse loop.
  void Skip(int64_t count) { pos_ = std::min<int64_t>(data_.size(), pos_ + count); }

  void ControlSymbol(char c) {
    if (!Active()) return;
    const bool first = groupStart_;
    groupStart_ = false;
    switch (c) {
      case '\\':
      case '{':
      case '}':
        // Sent through Byte, so an escaped character can also use up a fallback.
        Byte(static_cast<uint8_t>(c));
        return;
      case '~':
        Char(QChar(0x00A0));
        return;
      case '_':
        Char(QChar(0x2011));
        return;
      case '-':
        Char(QChar(0x00AD));
        return;
      case '\r':
      case '\n':
        ParagraphBreak();
        return;  // "\<newline>" is \par
      case '*':
        // Remembered for the next control word, which then skips its group if it is a destination
        // unknown here.
        if (first) ignorable_ = true;
        groupStart_ = first;  // the destination word follows
        return;
      case '\'': {
        const qsizetype n = data_.size();
        int value = 0;
        int digits = 0;
        // Takes up to two hex digits: \'e9 gives byte 0xE9, an e with acute accent in
        // Windows-1252.
        while (digits < 2 && pos_ < n && HexValue(data_[pos_]) >= 0) {
          value = value * 16 + HexValue(data_[pos_]);
          ++pos_;
          ++digits;
        }
        if (digits > 0) Byte(static_cast<uint8_t>(value), /*escaped=*/true);
        return;
      }
      default:
        // A symbol without a meaning here still stands for one fallback character.
        if (fallback_ > 0) --fallback_;
        return;
    }
  }

  void ControlWord(std::string_view w, bool hasParam, int p, bool first) {
    // This refers into stack_, so it is no longer valid once a group is opened or closed;
    // ReadPicture closes one, hence the return right after it.
    GroupState& g = Top();
    const bool ignorable = ignorable_ && first;
    ignorable_ = false;
    if (first) {
      // Destinations: the first word of a group.
      if (options_.embedded && g.dest == Dest::kText) {
        if (w == "pict") {
          ReadPicture();
          return;
        }
        // Only the outermost object is kept. One inside another's result falls through to the
        // skipped words, as its bytes are already part of the outer group.
        if (w == "object" && g.chars.object == 0) {
          StartObject();
          return;
        }
        // Leaving the destination as text lets the inner \pict be read, while \nonshppict below is
        // skipped; so the picture appears once.
        if (w == "shppict") return;  // holds the picture that newer readers show
      }
      // The object's group is skipped as a whole; this inner group turns back to text and marks
      // its characters as belonging to the object.
      if (w == "result" && g.object > 0 && g.objectGroup == false && g.dest == Dest::kSkip &&
          g.chars.object == 0) {
        g.dest = Dest::kText;
        g.chars.object = g.object;
        return;
      }
      if (w == "field" && g.dest == Dest::kText) {
        fieldInst_.clear();
        return;
      }
      if (w == "fldinst" && g.dest == Dest::kText) {
        g.dest = Dest::kFieldInst;
        fieldInst_.clear();
        return;
      }
      if (w == "fldrslt" && g.dest == Dest::kText) {
        // The instruction was collected in an earlier sibling group, which is why it lives in the
        // reader and not in the group state.
        const QString href = HyperlinkTarget(fieldInst_);
        if (!href.isEmpty()) g.chars.href = href;
        return;
      }
      if (w == "fonttbl") {
        g.dest = Dest::kFontTable;
        return;
      }
      if (w == "colortbl") {
        g.dest = Dest::kColorTable;
        colorOpen_ = false;
        return;
      }
      // The written-out bullet or number is dropped, since the document's list draws its own; the
      // paragraph just remembers that it is an item.
      if (w == "pntext" || w == "listtext") {
        g.dest = Dest::kSkip;
        paraIsListItem_ = true;
        return;
      }
      if (w == "pn") {
        g.dest = Dest::kSkip;
        para_.list = true;
        return;
      }
      static constexpr std::string_view kSkipped[] = {"stylesheet", "info",
                                                      "pict",       "object",
                                                      "header",     "footer",
                                                      "headerl",    "headerr",
                                                      "headerf",    "footerl",
                                                      "footerr",    "footerf",
                                                      "footnote",   "annotation",
                                                      "filetbl",    "revtbl",
                                                      "listtable",  "listoverridetable",
                                                      "nonshppict", "shp",
                                                      "xe",         "tc",
                                                      "rxe",        "bkmkstart",
                                                      "bkmkend",    "template",
                                                      "themedata",  "colorschememapping"};
      for (const std::string_view s : kSkipped) {
        if (w == s) {
          g.dest = Dest::kSkip;
          return;
        }
      }
      // Reached only by words not handled above. A first word without \* goes on as formatting, as
      // in {\b text}.
      if (ignorable) {
        g.dest = Dest::kSkip;
        return;
      }
    }
    // Comes before the test for skipped groups because their binary data has to be jumped as well.
    if (w == "bin") {
      if (hasParam && p > 0) Skip(p);
      return;
    }
    if (g.dest == Dest::kSkip) return;
    if (g.dest == Dest::kFieldInst) {  // the instruction's characters only
      if (w == "u" && hasParam) {
        UnicodeChar(p);
        fallback_ = g.ucSkip;
      } else if (w == "uc") {
        g.ucSkip = std::clamp(p, 0, kMaxUcSkip);
      } else if (fallback_ > 0) {
        --fallback_;
      }
      return;
    }
    if (g.dest == Dest::kFontTable) {
      // A new \f ends the entry before it, so a name without a semicolon is kept.
      if (w == "f") {
        FinishFontName();
        fontNumber_ = p;
      } else if (w == "u" && hasParam) {
        UnicodeChar(p);
        fallback_ = g.ucSkip;
      }
      return;
    }
    if (g.dest == Dest::kColorTable) {
      // The first word of an entry starts from black, so components not given are 0: \red255; is
      // pure red.
      if (!colorOpen_) {
        color_ = QColor(0, 0, 0);
        colorOpen_ = true;
      }
      const int v = std::clamp(p, 0, 255);
      if (w == "red")
        color_.setRed(v);
      else if (w == "green")
        color_.setGreen(v);
      else if (w == "blue")
        color_.setBlue(v);
      return;
    }
    CharState& ch = g.chars;
    // \b and \b1 switch on, \b0 switches off.
    const bool on = !hasParam || p != 0;
    if (w == "ansicpg") {
      page_ = PageOf(p);
      return;
    }
    if (w == "pc") {
      page_ = TCodePageTable::cp437;
      return;
    }
    if (w == "pca") {
      page_ = TCodePageTable::cp850;
      return;
    }
    if (w == "ansi") {
      page_ = TCodePageTable::cp1252;
      return;
    }
    if (w == "uc") {
      g.ucSkip = std::clamp(p, 0, kMaxUcSkip);
      return;
    }
    if (w == "u") {
      if (!hasParam) return;
      UnicodeChar(p);
      fallback_ = g.ucSkip;
      return;
    }
    if (fallback_ > 0) {  // a control word stands for one fallback character
      --fallback_;
      return;
    }
    if (w == "par" || w == "sect" || w == "page" || w == "nestcell" || w == "nestrow") {
      ParagraphBreak();  // nested tables are read as paragraphs of the outer cell
      return;
    }
    if (w == "cell") {
      CellBreak();
      return;
    }
    if (w == "row") {
      // A \row inside an object's result must not end the row around that object.
      if (Top().dest == Dest::kText && Top().chars.object == 0) RowBreak();
      return;
    }
    if (w == "intbl") {
      para_.inTable = true;
      return;
    }
    if (w == "trowd") {
      // The definition holds until the next \trowd, so rows without one reuse that of the row
      // before.
      rowDef_ = RowDef{};
      borderPending_ = false;
      return;
    }
    if (w == "cellx") {
      if (rowDef_.cellx.size() < kMaxColumns) rowDef_.cellx.push_back(std::clamp(p, 0, 31680));
      return;
    }
    // A border style counts only after a side of a cell or row was named: \clbrdrt\brdrs marks the
    // row as bordered, while \brdrs alone, as for a paragraph, does not.
    if (IsBorderSide(w)) {
      borderPending_ = true;
      return;
    }
    if (w == "brdrnone") {
      borderPending_ = false;
      return;
    }
    if (borderPending_ && IsBorderStyle(w)) {
      rowDef_.bordered = true;
      return;
    }
    if (w == "line") {
      Char(QChar(QChar::LineSeparator));
      return;
    }
    if (w == "tab") {
      Char(QChar('\t'));
      return;
    }
    if (w == "pard") {
      para_ = ParaState{};
      return;
    }
    if (w == "plain") {  // the field and the object stay
      CharState plain;
      plain.href = ch.href;
      plain.object = ch.object;
      ch = plain;
      return;
    }
    if (w == "protect") {
      ch.protect = on;
      return;
    }
    if (w == "b") {
      ch.bold = on;
      return;
    }
    if (w == "i") {
      ch.italic = on;
      return;
    }
    if (w == "ul") {
      ch.underline = on;
      return;
    }
    if (w == "ulnone") {
      ch.underline = false;
      return;
    }
    if (w == "f") {
      ch.font = FontIndex(p);
      return;
    }
    if (w == "fs") {
      // The value is in half points, so 24 means 12 points; without a number the size is cleared.
      ch.halfPoints = hasParam ? std::clamp(p, 0, 3276) : 0;
      return;
    }
    if (w == "cf") {
      // An index the colour table does not have passes here and simply gives no colour in Format.
      ch.color = std::clamp(p, 0, static_cast<int>(kMaxColors));
      return;
    }
    if (w == "ql") {
      para_.align = Qt::AlignLeft;
      return;
    }
    if (w == "qc") {
      para_.align = Qt::AlignHCenter;
      return;
    }
    if (w == "qr") {
      para_.align = Qt::AlignRight;
      return;
    }
    if (w == "qj") {
      para_.align = Qt::AlignJustify;
      return;
    }
    if (w == "li") {
      para_.li = std::clamp(p, -31680, 31680);
      return;
    }
    if (w == "ri") {
      para_.ri = std::clamp(p, -31680, 31680);
      return;
    }
    if (w == "fi") {
      para_.fi = std::clamp(p, -31680, 31680);
      return;
    }
    if (w == "ls") {
      // \ls0 takes the paragraph out of its list.
      para_.list = p > 0;
      return;
    }
    static constexpr std::pair<std::string_view, char16_t> kSpecial[] = {
        {"bullet", 0x2022},    {"endash", 0x2013},  {"emdash", 0x2014},
        {"lquote", 0x2018},    {"rquote", 0x2019},  {"ldblquote", 0x201C},
        {"rdblquote", 0x201D}, {"emspace", 0x2003}, {"enspace", 0x2002}};
    for (const auto& [name, code] : kSpecial) {
      if (w == name) {
        Char(QChar(code));
        return;
      }
    }
  }

  static bool IsBorderSide(std::string_view w) {
    static constexpr std::string_view kSides[] = {"clbrdrt", "clbrdrl", "clbrdrb", "clbrdrr",
                                                  "trbrdrt", "trbrdrl", "trbrdrb", "trbrdrr",
                                                  "trbrdrh", "trbrdrv"};
    return std::any_of(std::begin(kSides), std::end(kSides),
                       [&](std::string_view s) { return w == s; });
  }
  static bool IsBorderStyle(std::string_view w) {
    static constexpr std::string_view kStyles[] = {"brdrs",    "brdrth", "brdrdb",   "brdrdot",
                                                   "brdrdash", "brdrsh", "brdrhair", "brdrtriple"};
    return std::any_of(std::begin(kStyles), std::end(kStyles),
                       [&](std::string_view s) { return w == s; });
  }

  // Font numbers are mapped to table positions once the table is read; an unknown number has none.
  int FontIndex(int number) const {
    // The lookup happens when \f is read, so a font table that comes later does not change earlier
    // text.
    auto it = fontByNumber_.find(number);
    return it == fontByNumber_.end() ? -1 : it->second;
  }

  void UnicodeChar(int p) {
    const int code = p < 0 ? p + 65536 : p;
    if (code < 0 || code > 0xFFFF || (code < 0x20 && code != '\t')) return;
    Char(QChar(static_cast<char16_t>(code)));
  }

  // The text bytes from pos_ on up to the next control, group or line end, all in the current
  // run: what Byte gives each of them, without the checks of every single one.
  void TextBytes() {
    const qsizetype n = data_.size();
    const auto isText = [](char c) {
      return c != '{' && c != '}' && c != '\\' && c != '\r' && c != '\n' &&
             static_cast<uint8_t>(c) >= 0x20;
    };
    if (!isText(data_[pos_])) {  // a stray control byte carries no text
      ++pos_;
      return;
    }
    // The first character goes through AddChar, which picks or opens the run and marks an object
    // as shown. The rest share its format and can be appended directly.
    AddChar(Top().chars, QChar(CodePageChar(page_, static_cast<uint8_t>(data_[pos_++]))));
    qsizetype end = pos_;
    while (end < n && isText(data_[end])) ++end;
    QString& text = runs_.back().text;
    const qsizetype at = text.size();
    // Grown once for the whole stretch. The pointer is taken after this because resizing can move
    // the text.
    text.resize(at + (end - pos_));
    char16_t* out = reinterpret_cast<char16_t*>(text.data()) + at;
    for (; pos_ < end; ++pos_) *out++ = CodePageChar(page_, static_cast<uint8_t>(data_[pos_]));
  }

  // A text byte: plain, or from \'xx when escaped.
  void Byte(uint8_t b, bool escaped = false) {
    if (fallback_ > 0) {
      --fallback_;
      return;
    }
    (void)escaped;
    const GroupState& g = Top();
    // Only the semicolon matters here; the colour itself comes from the control words.
    if (g.dest == Dest::kColorTable) {
      if (b == ';') {
        // An entry without any word becomes an invalid colour, meaning automatic. In
        // \colortbl;\red255; entry 0 is such a one and \cf1 is red.
        if (colors_.size() < kMaxColors) colors_.push_back(colorOpen_ ? color_ : QColor());
        colorOpen_ = false;
      }
      return;
    }
    if (b < 0x20) return;  // stray control bytes carry no text
    Char(QChar(CodePageChar(page_, b)));
  }

  void Char(QChar c) {
    if (fallback_ > 0) {
      --fallback_;
      return;
    }
    const GroupState& g = Top();
    if (g.dest == Dest::kFontTable) {
      if (c == QLatin1Char(';'))
        FinishFontName();
      else if (fontName_.size() < 256 && c.unicode() >= 0x20 && c != QChar::LineSeparator &&
               c != QChar::ParagraphSeparator)  // a face name is one line of text
        fontName_.append(c);
      return;
    }
    if (g.dest == Dest::kFieldInst) {
      // The bound keeps an unclosed instruction from collecting the rest of the document.
      if (fieldInst_.size() < 4096) fieldInst_.append(c);
      return;
    }
    if (g.dest != Dest::kText) return;
    AddChar(g.chars, c);
  }

  void AddChar(const CharState& chars, QChar c) {
    // A picture's run is never extended, even when the format is the same, because it must stay a
    // single character.
    if (runs_.empty() || !(runs_.back().chars == chars) || runs_.back().picture >= 0)
      runs_.push_back({chars, QString()});
    runs_.back().text.append(c);
    if (chars.object > 0) objectShown_[size_t(chars.object - 1)] = true;
  }

  // "HYPERLINK "target"" (or unquoted; \l "mark" gives "#mark"): the target; else empty.
  static QString HyperlinkTarget(const QString& instruction) {
    QStringList words;
    QString word;
    bool quoted = false;
    for (QChar c : instruction) {
      if (c == u'"') {
        // Quotes switch splitting at spaces off and on, so a quoted target may contain spaces; the
        // quotes themselves are dropped.
        if (quoted) {
          words << word;
          word.clear();
        }
        quoted = !quoted;
      } else if (!quoted && c.isSpace()) {
        if (!word.isEmpty()) words << word;
        word.clear();
      } else {
        word.append(c);
      }
    }
    if (!word.isEmpty()) words << word;
    if (words.size() < 2 || words[0].compare(QLatin1String("HYPERLINK"), Qt::CaseInsensitive) != 0)
      return {};
    QString target;
    for (qsizetype i = 1; i < words.size(); ++i) {
      // HYPERLINK \l "top" gives "#top".
      if (words[i] == QLatin1String("\\l") && i + 1 < words.size()) {
        target = u'#' + words[++i];
      } else if (words[i].startsWith(u'\\')) {
        // The argument must be passed over, or it would be taken for the target: HYPERLINK \o
        // "tip" "page" gives "page".
        if (words[i].size() == 2 && i + 1 < words.size() && QString("omt").contains(words[i][1]))
          ++i;  // a switch with its argument
      } else if (target.isEmpty()) {
        target = words[i];
      }
    }
    return target;
  }

  // The index after the '}' that closes the group whose content starts at `from`, lexed as the
  // reader lexes (escaped braces, \bin data); -1 when the data ends first.
  qsizetype GroupEnd(qsizetype from) const {
    const qsizetype n = data_.size();
    // The opening brace has already been passed, so the count starts inside the group.
    int depth = 1;
    qsizetype i = from;
    while (i < n) {
      const char c = data_[i];
      if (c == '{') {
        ++depth;
        ++i;
      } else if (c == '}') {
        ++i;
        if (--depth == 0) return i;
      } else if (c == '\\') {
        // Steps over \{ and \} as well as binary data, so braces in them are not counted.
        i = SkipControl(i + 1, nullptr);
      } else {
        ++i;
      }
    }
    return -1;
  }

  // Past the control sequence whose name starts at i (after the backslash); a \bin word skips its
  // data. Its word and parameter go to *word when asked for.
  struct Word {
    QByteArray name;
    bool hasParam = false;
    int64_t param = 0;
  };
  // Must split words, numbers and the delimiting space exactly as ControlSequence does; otherwise
  // a group cut out of the data would end elsewhere than the parser's own.
  qsizetype SkipControl(qsizetype i, Word* out) const {
    const qsizetype n = data_.size();
    if (i >= n) return i;
    if (!IsLetter(data_[i])) return i + 1;
    Word w;
    while (i < n && IsLetter(data_[i])) {
      if (w.name.size() < kMaxWordLength) w.name.append(data_[i]);
      ++i;
    }
    bool negative = false;
    if (i < n && data_[i] == '-' && i + 1 < n && IsDigit(data_[i + 1])) {
      negative = true;
      ++i;
    }
    int digits = 0;
    while (i < n && IsDigit(data_[i])) {
      w.hasParam = true;
      if (digits < kMaxDigits) w.param = w.param * 10 + (data_[i] - '0');
      ++digits;
      ++i;
    }
    w.param = std::clamp<int64_t>(negative ? -w.param : w.param, INT32_MIN, INT32_MAX);
    if (i < n && data_[i] == ' ') ++i;
    if (w.name == "bin" && w.hasParam && w.param > 0) i = std::min<int64_t>(n, i + w.param);
    if (out) *out = std::move(w);
    return i;
  }

  // \pict as the first word of its group (pos_ after it): the picture's words and data up to the
  // group's end, one picture character. A group the data does not close is skipped as before.
  void ReadPicture() {
    PictureHeader header;
    QByteArray bytes;
    // Two hex digits make one byte, so half of the remaining data is enough; the first reservation
    // is held to 1 MiB because the picture may be only a small part of it.
    bytes.reserve((data_.size() - pos_) / 2 < (1 << 20) ? (data_.size() - pos_) / 2 : 1 << 20);
    int nibble = -1;
    qsizetype i = pos_;
    const qsizetype n = data_.size();
    qsizetype end = -1;
    while (i < n) {
      const char c = data_[i];
      if (c == '}') {
        end = i + 1;
        break;
      }
      if (c == '{') {
        i = GroupEnd(i + 1);  // {\*\blipuid ...} and the like
        if (i < 0) break;
      } else if (c == '\\') {
        Word w;
        const qsizetype after = SkipControl(i + 1, &w);
        // SkipControl stops right behind the binary data, so the picture's bytes are the last
        // param bytes before that point.
        if (w.name == "bin" && w.hasParam && w.param > 0)
          bytes.append(data_.mid(after - w.param, w.param));
        else if (!w.name.isEmpty())
          header.Set(w.name, w.hasParam, static_cast<int>(w.param));
        i = after;
      } else {
        const int v = HexValue(c);
        // Spaces and line ends are passed over without losing a half-read byte: a 4 at the end of
        // one line and a d on the next still give 0x4D.
        if (v >= 0) {
          if (nibble < 0) {
            nibble = v;
          } else {
            bytes.append(static_cast<char>(nibble * 16 + v));
            nibble = -1;
          }
        }
        ++i;
      }
    }
    if (end < 0) {  // the data ends in the picture: skipped as before
      // Skipping keeps the remaining hex digits from showing up as text.
      Top().dest = Dest::kSkip;
      return;
    }
    Picture picture;
    picture.group = data_.mid(groupOpen_, end - groupOpen_);
    picture.image = DecodePicture(header, bytes);
    picture.size = PictureSize(header, picture.image);
    // Copied, because CloseGroup removes the state it comes from.
    const CharState chars = Top().chars;
    // The closing brace is behind pos_ now and the main loop will not see it, so the group is
    // closed by hand.
    pos_ = end;
    CloseGroup();
    // The picture was the outermost group, so there is no document around it to take it.
    if (stack_.empty()) return;
    pictures_.push_back(std::move(picture));
    Run run{chars, QString(QChar::ObjectReplacementCharacter), int(pictures_.size()) - 1};
    // Added directly and not through AddChar, since each picture needs a run of its own.
    runs_.push_back(std::move(run));
    if (chars.object > 0) objectShown_[size_t(chars.object - 1)] = true;
  }

  // \object: the whole group is kept; of its content only the \result is read.
  void StartObject() {
    const qsizetype end = GroupEnd(pos_);
    GroupState& g = Top();
    // Set before the group's end is checked, so an object that the data does not close is skipped
    // too, just without being kept.
    g.dest = Dest::kSkip;
    if (end < 0) return;
    // objects_ and objectShown_ grow together and are indexed by the object's number minus one; 0
    // is left to mean no object.
    objects_.push_back(data_.mid(groupOpen_, end - groupOpen_));
    objectShown_.push_back(false);
    g.object = static_cast<int>(objects_.size());
    g.objectGroup = true;
  }

  void FinishFontName() {
    const QString name = fontName_.trimmed();
    fontName_.clear();
    // INT32_MIN means that no \f is waiting for a name; text without a number is dropped.
    if (fontNumber_ == INT32_MIN) return;
    if (!name.isEmpty() && fonts_.size() < kMaxFonts) {
      // If a number appears twice, the later name holds from then on. Text already read keeps its
      // position in fonts_.
      fontByNumber_[fontNumber_] = static_cast<int>(fonts_.size());
      fonts_.push_back(name);
    }
    fontNumber_ = INT32_MIN;
  }

  QTextCharFormat Format(const CharState& s) const {
    // Only what was given is set. Everything else stays out of the format and comes from the
    // document's defaults.
    QTextCharFormat f;
    if (s.protect) f.setProperty(kProtectedProperty, true);
    if (!s.href.isEmpty()) {
      f.setAnchor(true);
      f.setAnchorHref(s.href);
    }
    if (s.object > 0) {
      f.setProperty(kObjectProperty, objects_[size_t(s.object - 1)]);
      f.setProperty(kObjectIdProperty, objectBase_ + s.object);
    }
    if (s.bold) f.setFontWeight(QFont::Bold);
    if (s.italic) f.setFontItalic(true);
    if (s.underline) f.setFontUnderline(true);
    if (s.font >= 0 && s.font < static_cast<int>(fonts_.size()))
      f.setFontFamilies(QStringList{fonts_[s.font]});
    if (s.halfPoints > 0) f.setFontPointSize(s.halfPoints / 2.0);
    // Index 0 is the automatic colour; it and indexes outside the table leave the foreground
    // unset.
    if (s.color > 0 && s.color < static_cast<int>(colors_.size()) && colors_[s.color].isValid())
      f.setForeground(colors_[s.color]);
    return f;
  }

  void ParagraphBreak() {
    // Needed for the escaped line end, which arrives from ControlSymbol without the checks
    // ControlWord has made.
    if (fallback_ > 0) {
      --fallback_;
      return;
    }
    if (Top().dest != Dest::kText) return;
    if (Top().chars.object > 0) {  // an object's result stays in one paragraph
      Char(QChar(QChar::LineSeparator));
      return;
    }
    if (para_.inTable) {
      cell_.push_back(TakeParagraph());
      return;
    }
    EndParagraph(/*atEnd=*/false);
  }

  // \cell: the paragraph ends its cell.
  void CellBreak() {
    if (fallback_ > 0) {
      --fallback_;
      return;
    }
    if (Top().dest != Dest::kText || Top().chars.object > 0) return;
    // Taken even when there is no text, so an empty cell still holds its column.
    cell_.push_back(TakeParagraph());
    CloseCell();
  }

  void CloseCell() {
    // A 65th cell adds its paragraphs to the 64th, so no text is lost.
    if (row_.size() < kMaxColumns) {
      row_.push_back(std::move(cell_));
    } else {
      Cell& last = row_.back();
      std::move(cell_.begin(), cell_.end(), std::back_inserter(last));
    }
    // A moved-from vector has no defined content, so it is emptied before the next cell uses it.
    cell_.clear();
  }

  // \row, and the end of the data: text typed after the last \cell becomes a cell of its own.
  // A row of another width than the table collected so far starts a table of its own.
  void RowBreak() {
    // Text outside a table is left in runs_ for the paragraph that follows the table.
    if (!runs_.empty() && para_.inTable) cell_.push_back(TakeParagraph());
    if (!cell_.empty()) CloseCell();
    if (row_.empty()) return;
    // A QTextTable needs the same number of columns in each row. Rows of 2, 2 and 3 cells give a
    // table of two rows and another of one.
    if (!table_.empty() && table_.front().cells.size() != row_.size()) FlushTable();
    table_.push_back(Row{std::move(row_), rowDef_});
    row_.clear();
  }

  Paragraph TakeParagraph() {
    // The runs move out, but para_ is copied and stays in force for the next paragraph until
    // \pard. The mark from \pntext or \listtext holds for this one only.
    Paragraph p{para_, para_.list || paraIsListItem_, std::move(runs_)};
    runs_.clear();
    paraIsListItem_ = false;
    return p;
  }

  QTextBlockFormat BlockFormat(const ParaState& para) const {
    QTextBlockFormat bf;
    bf.setAlignment(para.align);
    bf.setLeftMargin(para.li / kTwipsPerPixel);
    bf.setRightMargin(para.ri / kTwipsPerPixel);
    bf.setTextIndent(para.fi / kTwipsPerPixel);
    return bf;
  }

  // The rows collected become one table at the cursor; the cursor then stands in the paragraph
  // after it, which the next paragraph fills.
  void FlushTable() {
    if (table_.empty()) return;
    if (collected_ != nullptr) {
      // Flatten will refuse the whole text, so the rows need not be kept.
      unsupported_ = true;
      table_.clear();
      return;
    }
    std::vector<Row> rows = std::move(table_);
    table_.clear();
    // RowBreak has made sure that all rows have this many cells.
    const int columns = static_cast<int>(rows.front().cells.size());
    QTextTableFormat tf;
    tf.setCellSpacing(0);
    tf.setCellPadding(2);
    // One bordered row is enough to draw borders around the whole table.
    const bool bordered =
        std::any_of(rows.begin(), rows.end(), [](const Row& r) { return r.def.bordered; });
    tf.setBorder(bordered ? 1 : 0);
    tf.setBorderStyle(bordered ? QTextFrameFormat::BorderStyle_Solid
                               : QTextFrameFormat::BorderStyle_None);
    const std::vector<int>& edges = rows.front().def.cellx;
    // Widths come from the first row, and only when it gives an edge for every column. Edges of
    // 1000 and 3000 twips make columns of 1000 and 2000; an edge not right of those before it
    // leaves its column's width open.
    if (static_cast<int>(edges.size()) >= columns) {
      QList<QTextLength> widths;
      int left = 0;
      for (int edge : std::vector<int>(edges.begin(), edges.begin() + columns)) {
        widths << (edge > left
                       ? QTextLength(QTextLength::FixedLength, (edge - left) / kTwipsPerPixel)
                       : QTextLength());
        left = std::max(left, edge);
      }
      tf.setColumnWidthConstraints(widths);
    }
    // A list does not go on across a table.
    list_ = nullptr;
    QTextTable* table = cursor_->insertTable(static_cast<int>(rows.size()), columns, tf);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
      for (int c = 0; c < columns; ++c) {
        QTextCursor cc = table->cellAt(r, c).firstCursorPosition();
        // A new cell already holds one empty block. The first paragraph fills it; inserting
        // another would leave a blank line on top.
        bool first = true;
        for (const Paragraph& p : rows[size_t(r)].cells[size_t(c)]) {
          if (first)
            cc.setBlockFormat(BlockFormat(p.para));
          else
            cc.insertBlock(BlockFormat(p.para), QTextCharFormat());
          first = false;
          for (const auto& run : p.runs) InsertRun(cc, run);
        }
      }
    }
    cursor_->setPosition(table->lastPosition() + 1);
    freshBlock_ = true;
    ++paragraphs_;
  }

  // A paragraph outside tables ends: the table before it goes first.
  void EndParagraph(bool atEnd) {
    // Closes a row that has no \row of its own, so that its cells enter the table before the
    // flush.
    RowBreak();
    FlushTable();
    // Text ending in \par gets no extra empty paragraph, while an empty document still gets one.
    if (atEnd && runs_.empty() && paragraphs_ > 0) return;
    Emit(TakeParagraph());
  }

  void Emit(const Paragraph& p) {
    if (collected_ != nullptr) {
      // Flat paragraphs have no list, so Flatten has to refuse.
      if (p.listItem) unsupported_ = true;
      collected_->push_back(p);
      ++paragraphs_;
      return;
    }
    QTextCursor& cursor = *cursor_;
    const QTextBlockFormat bf = BlockFormat(p.para);
    // The first paragraph, and the one right after a table, take over the block the cursor stands
    // in.
    if (freshBlock_)
      cursor.setBlockFormat(bf);
    else
      cursor.insertBlock(bf, QTextCharFormat());
    freshBlock_ = false;
    const bool listItem = p.listItem;
    if (listItem) {
      // Items that follow each other directly share one list; any other paragraph between them
      // starts a new one.
      if (list_ == nullptr) {
        QTextListFormat lf;
        lf.setStyle(QTextListFormat::ListDisc);
        list_ = cursor.createList(lf);
      } else {
        list_->add(cursor.block());
      }
    } else {
      list_ = nullptr;
      // The block taken over may already be part of a list, which a plain paragraph must leave.
      if (QTextList* l = cursor.block().textList()) l->remove(cursor.block());
    }
    for (const auto& run : p.runs) InsertRun(cursor, run);
    ++paragraphs_;
  }

  void InsertRun(QTextCursor& cursor, const Run& run) {
    if (run.picture < 0) {
      cursor.insertText(run.text, Format(run.chars));
      return;
    }
    const Picture& p = pictures_[size_t(run.picture)];
    QTextDocument* doc = cursor.document();
    // Names stay unique over every read into the document.
    const int number = doc->property("rtfPictures").toInt() + 1;
    doc->setProperty("rtfPictures", number);
    const QString name = QStringLiteral("rtfpict:%1").arg(number);
    // The image is found by this name, so it has to be registered in the same document that the
    // image format goes into.
    doc->addResource(QTextDocument::ImageResource, QUrl(name), p.image);
    QTextImageFormat f;
    // Carries over link, protection and object id, so that a picture within them is treated like
    // the text around it.
    f.merge(Format(run.chars));
    f.setName(name);
    f.setWidth(p.size.width());
    f.setHeight(p.size.height());
    f.setProperty(kPictureProperty, p.group);
    cursor.insertImage(f);
  }

  // Exactly one of cursor_ and collected_ is set, depending on the constructor.
  QTextCursor* cursor_ = nullptr;
  const QByteArray& data_;
  const RtfReadOptions options_;
  std::vector<Paragraph>* collected_ = nullptr;
  bool unsupported_ = false;
  int objectBase_ = 0;
  qsizetype pos_ = 0;
  qsizetype groupOpen_ = 0;  // where the last group opened
  QString fieldInst_;
  std::vector<Picture> pictures_;
  std::vector<QByteArray> objects_;
  std::vector<bool> objectShown_;
  std::vector<GroupState> stack_;
  // Groups open beyond the depth bound; while above 0, all content is ignored.
  int overflow_ = 0;
  bool started_ = false;
  bool done_ = false;
  // True from an opening brace to the first word or text after it; only then can a word name a
  // destination.
  bool groupStart_ = false;
  bool ignorable_ = false;
  int fallback_ = 0;
  TCodePageTable page_ = TCodePageTable::cp1252;
  std::vector<QString> fonts_;
  std::map<int, int> fontByNumber_;
  int fontNumber_ = INT32_MIN;
  QString fontName_;
  std::vector<QColor> colors_;
  QColor color_;
  bool colorOpen_ = false;
  ParaState para_;
  bool paraIsListItem_ = false;
  std::vector<Run> runs_;
  // Counts finished paragraphs and tables; EndParagraph only asks whether there were any.
  int paragraphs_ = 0;
  bool freshBlock_ = true;  // the cursor's block is still to be filled (setBlockFormat, no insert)
  RowDef rowDef_;
  bool borderPending_ = false;
  // Finished paragraphs pass from cell_ to row_ at \cell, to table_ at \row, and into the document
  // in FlushTable.
  Cell cell_;
  std::vector<Cell> row_;
  std::vector<Row> table_;
  QTextList* list_ = nullptr;
};

}  // namespace

void InsertRtf(QTextCursor& cursor, const QByteArray& rtf, const RtfReadOptions& options) {
  // Makes the whole insertion a single undo step.
  cursor.beginEditBlock();
  Reader(cursor, rtf, options).Parse();
  cursor.endEditBlock();
}

void ReadRtf(QTextDocument& doc, const QByteArray& rtf, const RtfReadOptions& options) {
  doc.clear();
  QTextCursor cursor(&doc);
  InsertRtf(cursor, rtf, options);
}

std::optional<QByteArray> RtfInFace(const QByteArray& rtf, const QString& family,
                                    double pointSize) {
  QTextCharFormat face;
  // Only family and size are replaced; bold, italic, underline, protection and colour stay as
  // read.
  face.setFontFamilies({family});
  face.setFontPointSize(pointSize);
  std::vector<Paragraph> paragraphs;
  std::vector<flat::Paragraph> flat;
  {
    Reader reader(paragraphs, rtf);
    reader.Parse();
    // No value tells the caller that this text needs a real document. Flatten has to run while the
    // reader lives, as the fonts and colours are in it.
    if (!reader.Flatten(paragraphs, face, flat)) return std::nullopt;
  }
  return flat::Write(flat);
}

bool LooksLikeRtf(const QByteArray& data) {
  // Leading white space is allowed; nothing after the first word is checked.
  return data.trimmed().startsWith("{\\rtf");
}

}  // namespace rtf
