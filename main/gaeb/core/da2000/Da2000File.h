// A GAEB DA 2000 file as the import reads it: its lines prepared (Ctrl-Z removed, trimmed, "##"
// comments empty, OEM or ANSI), its head sections taken (`GAEBInfo`, `PrjInfo`, the head of each
// `Vergabe`), and the currency conversion it needs.
//
// What a caller may rely on:
// - The last line is passed over only when it is the trailer ("#end[GAEB]..."); any other last
//   line is read.
// - "[Zeichensatz]ANSI[end]" switches the OEM conversion off for the lines after `GAEBInfo`.
// - The currency mode starts at 0 for every file, so an earlier file's conversion never carries
//   over.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "gaeb/core/da2000/Da2000Index.h"

namespace gaeb::da2000 {

struct VergabeHead {
  QString phase;  // the first two characters of [DP]
  QString clientInfo;
  QString awardNo, dvNo, bidderNo;  // [VergNr] 15, [DVNr] 8, [DebitorNr] 3
  QString lvName, lvLabel;          // first [Name] and [Bez] of the section
  TextRange section;                // the whole `Vergabe` section
};

struct FileHead {
  bool gaeb = false;    // a line holds "#begin[gaeb]"
  bool ansi = false;    // "[Zeichensatz]ANSI[end]" while the OEM conversion was on
  QString versionYear;  // [VersJahr]
  QString infoText;     // the lines of `GAEBInfo` for the take-over question
  QString projectName, projectLabel;
  QString currency, currencyName;
  uint8_t currencyMode = 0;  // gaeb::CurrencyMode
  QString currencyMessage;   // shown when the prices are converted
  std::vector<VergabeHead> vergaben;
};

// The file's text lines: Ctrl-Z removed, each trimmed, "##" lines empty, the trailer left out.
// dosWin: decoded from code page 850 up to the end of `GAEBInfo`, and after it unless that said
// ANSI; otherwise from Windows-1252.
QStringList PrepareLines(const QByteArray& file, bool dosWin, bool* ansi = nullptr);

// Whether an import takes the phase: 81, 83, 84 and 86.
bool ImportablePhase(const QString& phase);

FileHead ReadFileHead(const TLineIndex& index, bool euroFirm, bool dosWin);

}  // namespace gaeb::da2000
