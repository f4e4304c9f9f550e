// The options of the tender print: one flag per box of the dialog's tab "Formular", each with its
// key and default in "_WRDruck.ini" of the per-user settings folder, section login name +
// "\Vergabe"; and the print mode the layout's file name gives.
#pragma once

#include <QString>
#include <span>

namespace awards {

struct TenderPrintOptions {
  bool Kurztext = true;
  bool Langtext = false;
  bool VorText = true;
  bool EndText = true;
  bool LosSumme = false;
  bool LosVorschub = false;
  bool LosZus = false;
  bool TitelSumme = false;
  bool TitelVorschub = false;
  bool TitelZus = false;
  bool ArtikelNr = false;
  bool NoMenge = false;
  bool TextPos = true;
  bool NullMenge = false;
  bool Alternativ = true;
  bool Eventual = true;
  bool LM = false;  // "LMFGS getr.": a second line with the cost kinds
  bool Aufloesen = false;
  bool Kupfer = false;  // never shown, only stored
  bool NoSummary = false;
  bool Pauschal = false;
  bool LMFGS = false;  // "LMFGS Summe": one line per cost kind before the closing summary
};

// One option of the dialog: its key in the settings file, its box, caption and hint.
struct TenderPrintOption {
  const char* key;
  const char* box;
  const char* caption;
  const char* hint;  // nullptr: none
  bool TenderPrintOptions::*flag;
};

// The 22 options in the order of the dialog's groups ("Text ", "Los ", "Titel ", "Position ",
// "Summen "); the defaults are those of TenderPrintOptions.
std::span<const TenderPrintOption> TenderPrintOptionTable();

inline constexpr char kTenderPrintOptionsKind[] = "Vergabe";

// The section of a user.
QString TenderPrintSection(const QString& loginUserName);
// Reads the section into options, a missing key at its default; false (options untouched) when
// the file does not exist or cannot be read.
bool LoadTenderPrintOptions(const QString& file, const QString& section,
                            TenderPrintOptions& options);
// Writes all 22 values; false with error when the file could not be written.
bool SaveTenderPrintOptions(const QString& file, const QString& section,
                            const TenderPrintOptions& options, QString* error = nullptr);

// The print mode of a layout file: 'P' the tender's own prices ("angebot..."), 'L' the bidder's
// ("bestätigung..."), '\0' neither.
char TenderPrintMode(const QString& layoutFile);

// The warning for a layout whose name gives no mode.
inline constexpr char kUnknownLayoutWarning[] =
    "Achtung: Korrektes Formular für Ausschreibung\r\nnicht erkannt! Alle Preisangaben ohne "
    "Gewähr!";

}  // namespace awards
