// The text format of the messages that main programs on the workstations send each other, one
// message per datagram: its lines, each followed by CR LF, in the Windows-1252 code page.
//
//   COMMAND_MSG / time / sender / command word / END_MESSAGE   (one of the three known words)
//   MEMO_MSG    / time / sender / BEGIN_MEMO / memo lines... / END_MESSAGE
//   LINE_MSG    / time / sender / text line [/ further lines, ignored]
//
// The sender text is the user name, " | " and the computer name. Datagrams come from other
// programs, so ParseMessage trusts nothing: whatever it accepts has a known kind, a valid sender
// text and time, and lines free of control characters (tabs aside); everything else is rejected
// whole. Nothing here keeps state or throws.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// The largest datagram IPv4 carries; longer messages cannot be sent and are not read.
inline constexpr int kMaxMessageBytes = 65507;
// Upper bounds of the single fields of a received message.
inline constexpr int kMaxNameLength = 128;  // user name, computer name
inline constexpr int kMaxTimeLength = 64;

enum class TMessengerKind { Command, Memo, Line };

enum class TMessengerCommand { OnlineNotify, OnlineResponse, OfflineNotify };

// One received message, checked.
struct TMessengerMessage {
  TMessengerKind Kind = TMessengerKind::Line;
  QString Time;
  QString Origin;   // a valid sender text
  QString Payload;  // command word (Command) or text line (Line)
  TMessengerCommand Command = TMessengerCommand::OnlineNotify;  // Command only
  QStringList MemoLines;                                        // Memo only; may be empty
};

// "ONLINE_NOTIFY", "ONLINE_RESPONSE", "OFFLINE_NOTIFY".
QString CommandWord(TMessengerCommand command);

// user + " | " + computer.
QString MakeSenderText(const QString& user, const QString& computer);

// A user or computer name as it may appear in a sender text: 1 to kMaxNameLength characters,
// no control characters, none of \ / : * ? " < > |, no blank at either end. Such a name is safe as
// part of a file name.
bool IsValidStationName(const QString& name);

// A sender text made of two valid names.
bool IsValidSenderText(const QString& text);

// The computer name a target addresses: the part behind " | " of a sender text, else the target
// itself. No check.
QString TargetComputer(const QString& target);

// The send time as the messenger writes it: local date and time, "dd.MM.yyyy HH:mm:ss".
QString CurrentSendTime();

// Turns text into lines that survive the trip: line breaks inside a line start a new line, other
// control characters except tabs become blanks.
QStringList SendableLines(const QStringList& lines);

// The bytes of a message (the lines are used as given; see SendableLines).
QByteArray BuildCommandMessage(const QString& time, const QString& sender,
                               TMessengerCommand command);
QByteArray BuildMemoMessage(const QString& time, const QString& sender, const QStringList& lines);

// The checked message, or nothing when the datagram is not a well-formed message.
std::optional<TMessengerMessage> ParseMessage(const QByteArray& datagram);
