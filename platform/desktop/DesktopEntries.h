// The programs of the desktop: desktop entries (applications/*.desktop below the XDG data
// folders), the default program of a MIME type as `xdg-mime query default` names it, and a
// document started with a program's command line. Commands run from an argument list, never
// through a shell, so a file name is never read as a command.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class MessageService;

namespace desktop {

struct DesktopEntry {
  QString id;    // "org.example.Viewer.desktop"; a subfolder adds "<folder>-" in front
  QString name;  // Name, in the user's language where the entry has it
  QString exec;  // Exec with its field codes
  QStringList mimeTypes;
};

// The entry of that id in the first data folder that has it; none when it is missing, hidden or
// not an application.
std::optional<DesktopEntry> FindDesktopEntry(const QString& id);

// The entry id of the type's default program; empty when none is set or xdg-mime fails.
QString DefaultEntryId(const QString& mimeType);
// The same for several types at once (the queries run side by side); the ids in their order.
QStringList DefaultEntryIds(const QStringList& mimeTypes);

// The entries that name the type (an entry of an earlier data folder hides one of the same id),
// the default program first, the others by name.
QList<DesktopEntry> EntriesForType(const QString& mimeType);

// The program and its arguments for file: the Exec line split as the desktop entry rules quote it,
// %f %F %u %U replaced by the file (as a file URL for %u %U), %c by the name, %% by %, the other
// field codes dropped. A line without a file code gets the file as its last argument. Empty when
// the line holds no program.
QStringList ExecArguments(const DesktopEntry& entry, const QString& file);

// Starts the entry's command for file and returns when it ends (windows repaint meanwhile; input
// waits). False, after an error message, when it cannot start.
bool StartAndWait(const DesktopEntry& entry, const QString& file, MessageService& messages);

// The document opened with the default program of its type, waiting for it to end. Programs,
// launchers and scripts are refused with CheckDocumentToOpen's message; a type without a program
// gives an error too.
bool OpenDocument(const QString& file, MessageService& messages);

}  // namespace desktop
