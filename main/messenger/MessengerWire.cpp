/*
 * Builds and parses the messenger's datagrams. Sending joins lines with CR LF and encodes them;
 * receiving reverses this and then checks the fields by position: kind, time, sender, payload. The
 * same name rules serve the parser and the check of a target before it is looked up. The builders
 * check nothing, so free text has to pass through SendableLines first, or the receiver's
 * ParseMessage may reject the message.
 */
#include "MessengerWire.h"

#include <QDateTime>
#include <array>

#include "BTRVCodePage.h"
#include "RegionalGuard.h"

namespace {

const QString kCommandKind = QStringLiteral("COMMAND_MSG");
const QString kMemoKind = QStringLiteral("MEMO_MSG");
const QString kLineKind = QStringLiteral("LINE_MSG");
const QString kBeginMemo = QStringLiteral("BEGIN_MEMO");
const QString kEndMessage = QStringLiteral("END_MESSAGE");
const QString kSeparator = QStringLiteral(" | ");

// ParseMessage finds a command by comparing the payload with the word of each entry, so a new
// command needs a place here and in CommandWord.
constexpr std::array<TMessengerCommand, 3> kCommands = {TMessengerCommand::OnlineNotify,
                                                        TMessengerCommand::OnlineResponse,
                                                        TMessengerCommand::OfflineNotify};

// Covers CR and LF too, so a lone one left inside a line after the split makes ParseMessage reject
// the datagram.
bool IsControl(QChar c) {
  return c.category() == QChar::Other_Control;
}

// A line of free text: anything but control characters; tabs are text.
bool IsValidTextLine(const QString& line) {
  for (QChar c : line)
    if (IsControl(c) && c != u'\t') return false;
  return true;
}

// Characters that would let a name or time reach outside its place in a file name.
bool IsPathCharacter(QChar c) {
  // The colon is missing here because a time such as "12:30:00" needs it; IsValidStationName
  // forbids it separately.
  return c == u'\\' || c == u'/' || c == u'*' || c == u'?' || c == u'"' || c == u'<' || c == u'>' ||
         c == u'|';
}

// Checks length and characters only; the text need not be a real date, and callers get it as it
// was sent.
bool IsValidTime(const QString& time) {
  if (time.isEmpty() || time.size() > kMaxTimeLength) return false;
  for (QChar c : time)
    if (IsControl(c) || IsPathCharacter(c)) return false;
  return true;
}

QByteArray Encode(const QStringList& lines) {
  QString text;
  for (const QString& line : lines) {
    text += line;
    // Every line gets the ending, the last one too, since ParseMessage takes a missing final CR LF
    // as a sign of truncation.
    text += QStringLiteral("\r\n");
  }
  const std::string bytes = EncodeCodePage(TCodePageTable::cp1252, text.toStdString());
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

QString CommandWord(TMessengerCommand command) {
  switch (command) {
    case TMessengerCommand::OnlineNotify:
      return QStringLiteral("ONLINE_NOTIFY");
    case TMessengerCommand::OnlineResponse:
      return QStringLiteral("ONLINE_RESPONSE");
    case TMessengerCommand::OfflineNotify:
      return QStringLiteral("OFFLINE_NOTIFY");
  }
  return {};
}

QString MakeSenderText(const QString& user, const QString& computer) {
  return user + kSeparator + computer;
}

bool IsValidStationName(const QString& name) {
  if (name.isEmpty() || name.size() > kMaxNameLength) return false;
  if (name.front().isSpace() || name.back().isSpace()) return false;
  for (QChar c : name)
    if (IsControl(c) || IsPathCharacter(c) || c == u':') return false;
  return true;
}

bool IsValidSenderText(const QString& text) {
  // Splits at the first separator: "anna | PC1" gives "anna" and "PC1". In "a | b | c" the second
  // part would be "b | c", which fails because a name may not contain "|".
  const qsizetype at = text.indexOf(kSeparator);
  if (at < 0) return false;
  return IsValidStationName(text.left(at)) && IsValidStationName(text.mid(at + kSeparator.size()));
}

QString TargetComputer(const QString& target) {
  const qsizetype at = target.indexOf(kSeparator);
  return at < 0 ? target : target.mid(at + kSeparator.size());
}

QString CurrentSendTime() {
  return QDateTime::currentDateTime().toString(QString::fromLatin1(kShortDateFormat) +
                                               QStringLiteral(" HH:mm:ss"));
}

QStringList SendableLines(const QStringList& lines) {
  QStringList result;
  for (const QString& line : lines) {
    QString text = line;
    // CR LF has to go first; replacing single CRs before it would turn one break into two.
    // "a\r\nb\rc" becomes the three lines "a", "b" and "c".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    // Empty parts are kept, so blank lines of a memo survive.
    for (QString part : text.split(u'\n')) {
      for (QChar& c : part)
        if (IsControl(c) && c != u'\t') c = u' ';
      result.append(part);
    }
  }
  return result;
}

QByteArray BuildCommandMessage(const QString& time, const QString& sender,
                               TMessengerCommand command) {
  return Encode({kCommandKind, time, sender, CommandWord(command), kEndMessage});
}

QByteArray BuildMemoMessage(const QString& time, const QString& sender, const QStringList& lines) {
  QStringList all{kMemoKind, time, sender, kBeginMemo};
  all += lines;
  all.append(kEndMessage);
  return Encode(all);
}

std::optional<TMessengerMessage> ParseMessage(const QByteArray& datagram) {
  if (datagram.isEmpty() || datagram.size() > kMaxMessageBytes) return std::nullopt;
  // Every line ends in CR LF; a message that does not was cut short.
  if (!datagram.endsWith("\r\n")) return std::nullopt;
  // The last two bytes are left out so that the split yields no empty line at the end.
  const std::string text = DecodeCodePage(
      TCodePageTable::cp1252,
      std::string_view(datagram.constData(), static_cast<size_t>(datagram.size() - 2)));
  const QStringList lines = QString::fromStdString(text).split(QStringLiteral("\r\n"));
  if (lines.size() <= 3) return std::nullopt;
  for (const QString& line : lines)
    if (!IsValidTextLine(line)) return std::nullopt;

  TMessengerMessage message;
  const QString& kind = lines[0];
  message.Time = lines[1];
  message.Origin = lines[2];
  message.Payload = lines[3];
  if (!IsValidTime(message.Time) || !IsValidSenderText(message.Origin)) return std::nullopt;

  if (kind == kCommandKind) {
    // A command has exactly five lines; the end marker must be the last.
    if (lines.size() != 5 || lines[4] != kEndMessage) return std::nullopt;
    message.Kind = TMessengerKind::Command;
    for (TMessengerCommand command : kCommands)
      if (message.Payload == CommandWord(command)) {
        message.Command = command;
        return message;
      }
    return std::nullopt;
  }
  if (kind == kMemoKind) {
    if (lines.size() < 5 || message.Payload != kBeginMemo || lines.back() != kEndMessage)
      return std::nullopt;
    message.Kind = TMessengerKind::Memo;
    // Drops the four header lines and the end marker: of 7 lines, 2 are memo text, and of 5, none.
    // Only the last line is compared with the marker, so a memo line reading "END_MESSAGE" stays
    // text.
    message.MemoLines = lines.mid(4, lines.size() - 5);
    return message;
  }
  if (kind == kLineKind) {
    message.Kind = TMessengerKind::Line;
    return message;
  }
  return std::nullopt;
}
