// The files of a fragment index: the index file (one search line per record) and the position
// file (the record's physical position on the same line), plain Windows-1252 text with CR LF.
//
// What a caller may rely on:
// - The names are the index folder, "/", the kind's stem, the firm digit and ".DAT" or ".DNT".
//   The folder is the data directory when the data-directory file carries "MM"
//   (TDDFSettings::ClientsInUse), else the program's root folder; without a trailing separator.
// - WriteFragmentIndex writes both files to temporaries in the index folder, syncs them and only
//   then renames them over the pair (the position file first). A write that fails or is cut off
//   leaves the old pair as it was.
// - FragmentIndexExists tests both files.
// - ReadFragmentIndex refuses a pair whose line counts differ or with a position line that is no
//   decimal in 1..2^31-1 (Faulty, kFragmentFaulty is the status text); a missing file is Missing.
//   Lines end at CR LF, LF or a lone CR; a last line without its end counts.
// Nothing here touches a window or the message service; safe on any thread.
#pragma once

#include <QString>
#include <string_view>

#include "search/core/FragmentIndex.h"

struct TDDFSettings;

struct TFragmentIndexNames {
  QString IndexFileName;     // ".DAT"
  QString PositionFileName;  // ".DNT"
};

inline constexpr const char* kFragmentFaulty = "Fragmentdatei fehlerhaft!";

// The index folder: dataPath when mm, else rootDir; the trailing separator removed.
QString FragmentIndexFolder(bool mm, const QString& dataPath, const QString& rootDir);
// The same from the data-directory settings (ClientsInUse, DataPath).
QString FragmentIndexFolder(const TDDFSettings& ddf, const QString& rootDir);
// Both names of kind kz in folder for firm digit firmNo; empty names for a letter without index.
TFragmentIndexNames FragmentIndexNames(char kz, const QString& folder, const QString& firmNo);

bool FragmentIndexExists(const TFragmentIndexNames& names);

// False with error ("path: reason") when a file could not be written or renamed.
bool WriteFragmentIndex(const TFragmentIndexNames& names, const TFragmentIndex& index,
                        QString& error);

struct TFragmentReadResult {
  enum Outcome { Loaded, Missing, Faulty };
  Outcome Result = Missing;
  TFragmentSnapshot Index;  // Loaded: the pair; otherwise an empty index
  QString Error;            // Faulty: what was wrong, for diagnostics
};
TFragmentReadResult ReadFragmentIndex(const TFragmentIndexNames& names);
// The pair from bytes already read (the reader's parser; also the fuzz target's entry).
TFragmentReadResult ParseFragmentIndex(std::string_view indexBytes, std::string_view positionBytes);
