// The library's choices (client, batch, account) as small modal dialogs, or through the chooser a
// test installs with Ledger_SetChooser.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace ledger {

// The index of the chosen line, -1 when the user cancelled; nullopt when no dialog can be shown
// (no chooser and no application with windows).
std::optional<int> Choose(void* window, const QString& caption, const QStringList& lines);

}  // namespace ledger
