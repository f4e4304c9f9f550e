// The internal mail's files. A received message is stored as a text file (UTF-8, CR LF) in the
// recipient user's mail folder: line 1 the sender as the messenger names it ("user | computer"),
// line 2 the sending time as the sender wrote it, line 3 the subject, then the text.
//
// The file name comes from the sender and the time, which arrive over the network: it is made
// of an allow-list of characters only (letters, digits, blank, "_", "-", "(", ")", "+", ","; the
// time's "." and ":" become "_" and the sender's "|" a blank; anything else "_"), cut to
// kMaxMailBaseName characters, and always lies directly in the mail folder. Nothing received
// can name a folder or another file.
#pragma once

#include <QString>
#include <QStringList>

inline constexpr int kMaxMailBaseName = 120;

// origin + " " + time as a file name without folder, ending in ".WRM".
QString MailFileName(const QString& origin, const QString& time);
// pfad23 + "MAIL/" + the user + "/"; a user name that is no single folder name ("", ".", "..",
// or one with a separator or a control character) is made one by the same rule as file names.
QString MailFolder(const QString& pfad23, const QString& userName);

// Writes the mail file into folder (which must exist); false with error set when it cannot.
// path receives the file written.
bool WriteMailFile(const QString& folder, const QString& origin, const QString& time,
                   const QStringList& lines, QString* path = nullptr, QString* error = nullptr);

struct TMailFile {
  QString Sender, Time, Subject;
  QStringList Text;
};
// Reads a mail file; false when it cannot be opened.
bool ReadMailFile(const QString& path, TMailFile& mail);

// The names of the "*.WRM" files of folder, sorted by name without regard to case, last first.
QStringList InboxFiles(const QString& folder);
