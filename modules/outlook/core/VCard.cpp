/*
 * Reads vCard bytes into cards of properties and writes such cards back as text. ReadVCards joins
 * the physical lines in LogicalLines and takes each one apart in ParseLine, which decodes the
 * value to Unicode but leaves its backslash escapes in Raw. The accessors of TVCardProperty
 * unescape on reading and escape on writing, so Raw stays in file form and WriteVCards can put it
 * out directly. Raw must therefore never hold a real line break; ParseLine and EscapeValue both
 * turn one into its escape.
 */
#include "outlook/core/VCard.h"

#include <QStringDecoder>
#include <QVarLengthArray>
#include <algorithm>

namespace outlook {

namespace {

// Whether the name part of a line declares QUOTED-PRINTABLE (2.1 also as a bare parameter).
bool IsQuotedPrintable(const QByteArray& head) {
  // The first piece is the property name and is skipped.
  for (const QByteArray& param : head.split(';').mid(1)) {
    QByteArray p = param.trimmed().toUpper();
    if (p.startsWith("ENCODING=")) p = p.mid(9).trimmed();
    if (p == "QUOTED-PRINTABLE") return true;
  }
  return false;
}

// The logical lines of the bytes: folded lines joined, QUOTED-PRINTABLE soft breaks joined. A
// line that needs no joining refers to the bytes, which outlive the lines.
std::vector<QByteArray> LogicalLines(const QByteArray& bytes) {
  std::vector<QByteArray> lines;
  bool softBreak = false;
  const char* data = bytes.constData();
  const qsizetype n = bytes.size();
  qsizetype start = 0;
  while (start < n) {
    qsizetype end = start;
    while (end < n && data[end] != '\r' && data[end] != '\n') ++end;
    const QByteArrayView line(data + start, end - start);
    start = end + 1;
    // CR LF counts as one line end, and so does a CR or LF alone.
    if (end + 1 < n && data[end] == '\r' && data[end + 1] == '\n') ++start;
    const bool folded = !lines.empty() && !line.isEmpty() && (line[0] == ' ' || line[0] == '\t');
    // A line that refers to the bytes is copied as soon as it is changed.
    if (softBreak && !lines.empty()) {
      // The "=" of the soft break goes and the next line is added whole. This case comes before
      // folding because a leading blank here belongs to the value.
      lines.back().chop(1);
      lines.back() += line;
    } else if (folded) {
      // Folding adds exactly one blank or tab, so only one is taken away; further blanks are part
      // of the value.
      lines.back() += line.sliced(1);
    } else {
      lines.push_back(QByteArray::fromRawData(line.data(), line.size()));
    }
    const QByteArray& last = lines.back();
    const qsizetype colon = last.indexOf(':');
    // Asked again of the joined line, so that a value can run on over many lines. The "=" alone is
    // not enough, since base64 data can end in one too.
    softBreak = colon > 0 && last.endsWith('=') && IsQuotedPrintable(last.left(colon));
  }
  return lines;
}

// Splits at sep outside double quotes.
QList<QByteArray> SplitOutsideQuotes(const QByteArray& s, char sep) {
  // The quotes stay in the parts: A;"b;c";d gives A, "b;c" with its quotes, and d. After an
  // unclosed quote the rest is one part.
  QList<QByteArray> parts;
  bool quoted = false;
  int start = 0;
  for (int i = 0; i < s.size(); ++i) {
    if (s[i] == '"') quoted = !quoted;
    if (s[i] == sep && !quoted) {
      parts.push_back(s.mid(start, i - start));
      start = i + 1;
    }
  }
  parts.push_back(s.mid(start));
  return parts;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

QByteArray DecodeQuotedPrintable(const QByteArray& s) {
  QByteArray out;
  out.reserve(s.size());
  for (int i = 0; i < s.size(); ++i) {
    // "=3D" becomes "=" and the index jumps over both digits. A "=" without two hex digits after
    // it is kept as it stands.
    if (s[i] == '=' && i + 2 < s.size()) {
      const int hi = HexDigit(s[i + 1]);
      const int lo = HexDigit(s[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += char(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

bool IsAscii(const QByteArray& bytes) {
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Tries the declared charset, then UTF-8, then Latin-1, which accepts any byte and so always gives
// a result. A lone byte E9 is not valid UTF-8 and ends up as "é". An unknown charset name or a
// decoding error moves on to the next attempt.
QString DecodeText(const QByteArray& bytes, const QString& charset) {
  if (IsAscii(bytes)) return QString::fromLatin1(bytes);
  if (!charset.isEmpty()) {
    QStringDecoder decoder(charset.toLatin1().constData());
    if (decoder.isValid()) {
      QString text = decoder.decode(bytes);
      if (!decoder.hasError()) return text;
    }
  }
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8.decode(bytes);
  if (!utf8.hasError()) return text;
  return QString::fromLatin1(bytes);
}

bool UsableName(QByteArrayView name) {
  if (name.isEmpty()) return false;
  for (char c : name)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'))
      return false;
  return true;
}

QString Unquoted(const QByteArray& s) {
  QByteArray v = s.trimmed();
  if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"')) v = v.mid(1, v.size() - 2);
  return DecodeText(v, {});
}

// Takes one logical line apart and returns false when it has no colon outside quotes, nothing
// before the colon or an unusable name. p may be partly filled by then, so the caller has to
// discard it.
bool ParseLine(const QByteArray& line, TVCardProperty& p) {
  int colon = -1;
  bool quoted = false;
  for (int i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ':' && !quoted) {
      colon = i;
      break;
    }
  }
  if (colon <= 0) return false;
  const QByteArray headText = QByteArray::fromRawData(line.constData(), colon);
  // Most lines carry no parameters.
  const QList<QByteArray> head =
      headText.contains(';') ? SplitOutsideQuotes(headText, ';') : QList<QByteArray>{headText};
  QByteArrayView name = QByteArrayView(head[0]).trimmed();
  // In "item1.TEL" the part before the last dot is the group and the rest the name.
  const qsizetype dot = name.lastIndexOf('.');
  if (dot >= 0) {
    p.Group = QString::fromLatin1(name.first(dot));
    name = name.sliced(dot + 1);
  }
  if (!UsableName(name)) return false;
  p.Name = QString::fromLatin1(name);
  // Names are ASCII letters, digits and "-" (checked above).
  for (QChar& c : p.Name)
    if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
  QString encoding, charset;
  for (int i = 1; i < head.size(); ++i) {
    const QByteArray& param = head[i];
    if (param.trimmed().isEmpty()) continue;
    const int eq = param.indexOf('=');
    // A parameter without "=" is taken as a type, apart from a bare QUOTED-PRINTABLE, which is
    // caught below.
    QString key = eq < 0 ? QStringLiteral("TYPE") : QString::fromLatin1(param.left(eq)).trimmed();
    QString value = Unquoted(eq < 0 ? param : param.mid(eq + 1));
    key = key.toUpper();
    if (!UsableName(key.toLatin1())) continue;
    if ((key == "ENCODING" || eq < 0) &&
        value.compare("QUOTED-PRINTABLE", Qt::CaseInsensitive) == 0) {
      encoding = value;
      continue;
    }
    if (key == "CHARSET") {
      charset = value;
      continue;
    }
    value.remove(QChar('"'));
    p.Params.emplace_back(key, value);
  }
  QByteArray raw = QByteArray::fromRawData(line.constData() + colon + 1, line.size() - colon - 1);
  // The bytes are restored before the charset is applied, since one character may be spread over
  // several codes: "=C3=A4" is a single "ä" in UTF-8.
  if (!encoding.isEmpty()) raw = DecodeQuotedPrintable(raw);
  QString text = DecodeText(raw, charset);
  // A decoded line break belongs in the value as its escape.
  if (text.contains(QChar('\r')) || text.contains(QChar('\n'))) {
    // CR LF is replaced first, otherwise one break would give two escapes.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
    text.replace(QChar('\r'), QStringLiteral("\\n"));
    text.replace(QChar('\n'), QStringLiteral("\\n"));
  }
  p.Raw = text;
  return true;
}

// A pair is consumed together, so an escaped backslash followed by "n" gives a backslash and "n",
// not a line break. A backslash before any other character, or at the end, is kept.
QString Unescape(QStringView s) {
  QString out;
  out.reserve(s.size());
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      const QChar c = s[i + 1];
      if (c == 'n' || c == 'N') {
        out += QChar('\n');
        ++i;
        continue;
      }
      if (c == ',' || c == ';' || c == '\\') {
        out += c;
        ++i;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

// Raw split at every ";" that is not escaped.
QList<QStringView> RawComponents(const QString& raw) {
  QList<QStringView> parts;
  qsizetype start = 0;
  for (qsizetype i = 0; i < raw.size(); ++i) {
    // The character after a backslash is passed over, so an escaped ";" does not split. The
    // returned views point into raw, which has to outlive them and stay unchanged.
    if (raw[i] == '\\') {
      ++i;
      continue;
    }
    if (raw[i] == ';') {
      parts.push_back(QStringView(raw).mid(start, i - start));
      start = i + 1;
    }
  }
  parts.push_back(QStringView(raw).mid(start));
  return parts;
}

// Double quotes and line breaks are removed because a quoted value cannot hold them as they are. A
// comma forces quotes except in TYPE, where it separates values: "work,voice" stays bare there.
QByteArray ParamValue(const QString& key, const QString& value) {
  bool plain = !value.isEmpty() && !value.front().isSpace() && !value.back().isSpace();
  for (qsizetype k = 0; plain && k < value.size(); ++k) {
    const QChar c = value[k];
    plain = c != u'"' && c != u'\r' && c != u'\n' && c != u':' && c != u';' && c != u',';
  }
  if (plain) return value.toUtf8();
  QString v = value;
  v.remove(QChar('"'));
  v.remove(QChar('\r'));
  v.remove(QChar('\n'));
  v = v.trimmed();
  const bool quote = v.contains(':') || v.contains(';') || (key != "TYPE" && v.contains(','));
  return quote ? ('"' + v.toUtf8() + '"') : v.toUtf8();
}

// Breaks the line only between whole UTF-8 characters. Of 80 ASCII bytes 75 go on the first line
// and 5 on the next, after its blank; a two-byte character at column 74 would reach 76 and moves
// down whole.
void AppendFolded(QByteArray& out, const QByteArray& line) {
  int col = 0;
  qsizetype from = 0;  // the start of the part not appended yet
  for (qsizetype i = 0; i < line.size();) {
    qsizetype len = 1;
    const auto c = static_cast<unsigned char>(line[i]);
    if (c >= 0xF0)
      len = 4;
    else if (c >= 0xE0)
      len = 3;
    else if (c >= 0xC0)
      len = 2;
    if (i + len > line.size()) len = line.size() - i;
    if (col + len > 75) {
      out.append(line.constData() + from, i - from);
      out += "\r\n ";
      from = i;
      // The blank that marks the continuation counts towards its 75 bytes.
      col = 1;
    }
    col += int(len);
    i += len;
  }
  out.append(line.constData() + from, line.size() - from);
  out += "\r\n";
}

// Whether the logical line is the text, blanks around it and case aside.
bool IsLine(QByteArrayView line, QByteArrayView text) {
  line = line.trimmed();
  return line.size() == text.size() && qstrnicmp(line.data(), text.data(), text.size()) == 0;
}

}  // namespace

// The comparison respects case, so name has to be in upper case like the stored ones. Of several
// parameters with that name the first one counts.
QString TVCardProperty::Param(const QString& name) const {
  for (const auto& [key, value] : Params)
    if (key == name) return value;
  return {};
}

// Removes every parameter of that name before adding the new one at the end; an empty value
// therefore just removes them.
void TVCardProperty::SetParam(const QString& name, const QString& value) {
  for (auto it = Params.begin(); it != Params.end();) {
    if (it->first == name)
      it = Params.erase(it);
    else
      ++it;
  }
  if (!value.isEmpty()) Params.emplace_back(name, value);
}

QStringList TVCardProperty::Types() const {
  QStringList types;
  for (const auto& [key, value] : Params)
    if (key == "TYPE")
      for (const QString& t : value.split(',', Qt::SkipEmptyParts)) types << t.trimmed().toLower();
  return types;
}

// type has to be given in lower case, as Types returns it.
bool TVCardProperty::HasType(const QString& type) const {
  return Types().contains(type);
}

QString TVCardProperty::Text() const {
  // Without a backslash there is nothing to unescape: the value is shared, not copied.
  return Raw.contains(u'\\') ? Unescape(Raw) : Raw;
}

// A ";" in text is escaped, so the value becomes a single component whatever Raw held before.
void TVCardProperty::SetText(const QString& text) {
  Raw = EscapeValue(text, false);
}

QString TVCardProperty::Component(int i) const {
  const QList<QStringView> parts = RawComponents(Raw);
  return i >= 0 && i < parts.size() ? Unescape(parts[i]) : QString();
}

// Replaces one component in place and leaves the others as they were written. i has to be 0 or
// more; count is the least number of components the value shall have afterwards.
void TVCardProperty::SetComponent(int i, const QString& text, int count) {
  // The places of the unescaped ";" between the components; the value goes in between two.
  QVarLengthArray<qsizetype, 16> between;
  for (qsizetype k = 0; k < Raw.size(); ++k) {
    if (Raw[k] == u'\\') {
      ++k;
      continue;
    }
    if (Raw[k] == u';') between.push_back(k);
  }
  const int wanted = std::max(count, i + 1);
  // With Raw "A;B", i 3 and count 5, three ";" are added and between holds 1, 3, 4 and 5.
  // Component 3 then lies at position 5, and setting it to "X" gives "A;B;;X;".
  for (int parts = int(between.size()) + 1; parts < wanted; ++parts) {
    between.push_back(Raw.size());
    Raw += u';';
  }
  const qsizetype start = i == 0 ? 0 : between[i - 1] + 1;
  const qsizetype end = i < between.size() ? between[i] : Raw.size();
  Raw.replace(start, end - start, EscapeValue(text, true));
}

QString EscapeValue(const QString& text, bool) {
  // Most values have nothing to escape and are kept as they are.
  bool plain = true;
  for (qsizetype k = 0; plain && k < text.size(); ++k) {
    const QChar c = text[k];
    plain = c != u'\\' && c != u'\n' && c != u'\r' && c != u',' && c != u';';
  }
  if (plain) return text;
  QString t = text;
  // All kinds of line break are brought to LF first, so that each gives one escape in the loop.
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(QChar('\r'), QChar('\n'));
  QString out;
  out.reserve(t.size());
  for (QChar c : t) {
    if (c == '\\')
      out += QStringLiteral("\\\\");
    else if (c == '\n')
      out += QStringLiteral("\\n");
    else if (c == ',' || c == ';')
      out += QChar('\\'), out += c;
    else
      out += c;
  }
  return out;
}

// Names are compared with case, so a lower-case name does not find a property that was read from a
// file.
const TVCardProperty* TVCard::Find(QAnyStringView name) const {
  for (const TVCardProperty& p : Properties)
    if (QAnyStringView::compare(p.Name, name) == 0) return &p;
  return nullptr;
}

// The search reads through as_const because plain indexing would detach the shared list even
// without a match. Only a hit detaches it, and the pointer holds until Properties is next changed.
TVCardProperty* TVCard::Find(QAnyStringView name) {
  for (qsizetype i = 0; i < Properties.size(); ++i)
    if (QAnyStringView::compare(std::as_const(Properties)[i].Name, name) == 0)
      return &Properties[i];
  return nullptr;
}

QString TVCard::Value(QAnyStringView name) const {
  const TVCardProperty* p = Find(name);
  return p ? p->Text() : QString();
}

// Changes only the first property of that name and keeps its parameters and group; further ones
// stay as they are. A missing property is added at the end.
void TVCard::SetValue(const QString& name, const QString& text) {
  if (text.isEmpty()) {
    Remove(name);
    return;
  }
  TVCardProperty* p = Find(name);
  if (!p) {
    Properties.push_back({});
    p = &Properties.back();
    p->Name = name;
  }
  p->SetText(text);
}

void TVCard::Remove(const QString& name) {
  Properties.removeIf([&](const TVCardProperty& p) { return p.Name == name; });
}

// Counts the same BEGIN lines, after the same joining, at which ReadVCards opens a card, so the
// two numbers agree.
int CountVCards(const QByteArray& bytes) {
  int count = 0;
  for (const QByteArray& line : LogicalLines(bytes))
    if (IsLine(line, "BEGIN:VCARD")) ++count;
  return count;
}

// A BEGIN:VCARD inside an open card starts a new one. Lines that ParseLine refuses are passed
// over, and the rest of the card is still read.
std::vector<TVCard> ReadVCards(const QByteArray& bytes) {
  std::vector<TVCard> cards;
  bool inCard = false;
  for (const QByteArray& line : LogicalLines(bytes)) {
    if (IsLine(line, "BEGIN:VCARD")) {
      cards.push_back({});
      inCard = true;
      continue;
    }
    if (!inCard) continue;
    if (IsLine(line, "END:VCARD")) {
      inCard = false;
      continue;
    }
    TVCardProperty p;
    if (!ParseLine(line, p)) continue;
    if (p.Name == "VERSION") {
      cards.back().Version = p.Raw.trimmed();
      continue;
    }
    if (p.Name == "BEGIN" || p.Name == "END") continue;
    cards.back().Properties.push_back(std::move(p));
  }
  return cards;
}

// The version line is fixed; the one a card was read with is not written.
QByteArray WriteVCards(const std::vector<TVCard>& cards) {
  QByteArray out, line;
  for (const TVCard& card : cards) {
    out += "BEGIN:VCARD\r\nVERSION:4.0\r\n";
    for (const TVCardProperty& p : card.Properties) {
      line.clear();
      // A group that is not made of ASCII letters, digits and "-" is left out, and the property is
      // written without it.
      if (!p.Group.isEmpty() && UsableName(p.Group.toLatin1())) line += p.Group.toLatin1() + '.';
      line += p.Name.toLatin1();
      for (const auto& [key, value] : p.Params) {
        line += ';';
        line += key.toLatin1();
        line += '=';
        line += ParamValue(key, value);
      }
      line += ':';
      line += p.Raw.toUtf8();
      AppendFolded(out, line);
    }
    out += "END:VCARD\r\n";
  }
  return out;
}

}  // namespace outlook
