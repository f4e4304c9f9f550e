// The file list of the Datanorm direct download: the supplier's update information read into it
// (tag form and line form), the supplier's last-update file in the download folder, the
// comparison that marks new files, and the checks of the names the server gives.
//
// What a caller may rely on:
// - The readers survive any input: what they cannot use gives an unusable answer or no rows,
//   never a crash.
// - A file's `DateiName` is only ever taken from SafeFileName: a bare name that stays inside the
//   download folder, or empty when the server's path gives none.
// - The last-update file quotes every value that holds ";", a quote or a line break, so that the
//   names a server sends cannot shift the fields; reading gives back what was written.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace direct {

// One row of the file list.
struct TDirectFile {
  int ID = 0;
  QString Datum;         // "ddmmyyyy"
  int Update = 0;        // 1: marked for the take-over
  QDateTime Importiert;  // when the file was last taken over; null: never
  QString Name;
  QString DateiName;
  QString Pfad;
  QDate Date;

  bool operator==(const TDirectFile&) const = default;
};

// The update information as read.
struct TUpdateInfo {
  bool usable = false;
  QString title;    // tag form; empty in the line form
  QString version;  // line form: the "STAND" header line in upper case
  std::vector<TDirectFile> files;
};

// Tag form when the answer has a non-empty TITLE, else the line form.
TUpdateInfo ParseUpdateInfo(const QByteArray& answer);

// The last segment of a server path after "/" or "\"; empty when that is empty, "." or "..",
// holds a control character or a drive (":"), or is longer than the field's 64 characters.
QString SafeFileName(const QString& pfad);

// The kinds of downloaded file the take-over handles, by the last extension in any case.
enum class FileKind { Other, Zip, Exe };
FileKind KindOf(const QString& fileName);

// The row "Rabattdaten" with `Pfad` "-": the discount data are fetched in the supplier's own
// online system.
bool IsDiscountPlaceholder(const TDirectFile& file);

// The first `DateiName` that two marked rows share (any case); empty when none.
QString DuplicateMarkedName(const std::vector<TDirectFile>& files);

// "<konto>_LastUpdate.DAT" in folder (which ends in "/").
QString LastUpdateFileName(const QString& folder, const QString& konto);

// The list as the last-update file's text: the header line, then one line per row.
QByteArray LastUpdateText(const std::vector<TDirectFile>& files);
// Reads what LastUpdateText wrote; lines with fewer fields are skipped, and nothing taken from
// the file names a path outside the download folder.
std::vector<TDirectFile> ParseLastUpdate(const QByteArray& text);

// Writes the list as the supplier's last-update file (through a temporary file renamed over the
// old one); false when it cannot be written.
bool WriteLastUpdate(const QString& path, const std::vector<TDirectFile>& files);
// nullopt when the file does not exist or cannot be read.
std::optional<std::vector<TDirectFile>> ReadLastUpdate(const QString& path);

// Marks the rows against the last check: without an old list every row stays unmarked (the
// user chooses) and new files count as found; with one, a row is marked when its `Name` (any
// case) is not there or its date is later, and keeps the old row's `Importiert`. Fills
// `DateiName` and `Date`. True when new files were found.
bool CompareWithLast(std::vector<TDirectFile>& files,
                     const std::optional<std::vector<TDirectFile>>& last);

}  // namespace direct
