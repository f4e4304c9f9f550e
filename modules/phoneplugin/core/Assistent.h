// What the take-over wizard decides before it writes: the suite's program folder (remembered in
// "Werkora.ini" beside the host program, valid when its database directory file is there), the
// start value that fits a kind, and the check of the numbering choices.
#pragma once

#include <QString>

namespace phoneplugin {

inline constexpr const char* kEinstellungsDatei = "Werkora.ini";

// "ProgPfad" of section "Werkora" in the settings file of hostDir; empty when there is none.
QString ReadProgPfad(const QString& hostDir);
// Writes it when pfad names an existing folder; false otherwise or when it cannot be written.
bool WriteProgPfad(const QString& hostDir, const QString& pfad);

// Whether "SYSTEM/DDF_DIR" below pfad, in any letter case, is a file.
bool CheckProgramFolder(const QString& pfad);

// The start value after the kind was chosen: the kind's first number when the value lies outside
// its range (or is no number), else the value as it stands.
QString StartForKind(int art, const QString& start);

// The lines of "Fehlende bzw. falsche Angaben : " that apply (empty when the choices hold);
// art -1 when no kind is chosen.
QString NumberingErrors(int art, bool automatik, const QString& start, const QString& step);

}  // namespace phoneplugin
