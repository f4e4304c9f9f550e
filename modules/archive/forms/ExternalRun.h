// The document opened with the desktop's default program while the document window waits behind
// the wait window "Externe Dokumentenbearbeitung (Windows Modus)", whose "&Abbruch" stops the
// waiting (not the program).
#pragma once

#include <QString>

class MessageService;
class QWidget;

namespace archive {

// False, after an error message, when the file is refused or no program starts; true when the
// program ended or the user stopped waiting (then after "Die externe Dokumentenverwaltung
// wurde\ndurch den Benutzer abgebrochen.").
bool RunExternal(QWidget* window, const QString& file, MessageService& messages);

}  // namespace archive
