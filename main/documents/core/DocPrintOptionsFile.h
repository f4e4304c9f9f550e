#pragma once
// The print options saved per user and document kind in "_WRDruck.ini" of the per-user settings
// folder: one Boolean per option box under the key of the option table, and the copies, which are
// written but never read back. The section is the login name and a backslash, cut to 16
// characters together, followed by the kind ("Meier\Rechnung").

#include <QString>

namespace print {

class TDocPrintOptions;

inline constexpr char kPrintOptionsFileName[] = "_WRDruck.ini";

// The file in userSettingsDir, spelled as an existing file of that name in any letter case; empty
// for an empty folder.
QString PrintOptionsFile(const QString& userSettingsDir);
// The section of the user and the kind.
QString PrintOptionsSection(const QString& loginUserName, const QString& kind);

// Reads every option of the section, a missing key at its default. False, with the options left
// as they were, when the file is missing or cannot be read.
bool LoadPrintOptions(const QString& file, const QString& section, TDocPrintOptions& options);
// Writes every option and the copies under the section; false with error set when the file could
// not be written.
bool SavePrintOptions(const QString& file, const QString& section, const TDocPrintOptions& options,
                      int copies, QString* error = nullptr);

}  // namespace print
