// The update's version file and the checks every value of it passes before anything is fetched
// or started. The file comes from outside: a name that could leave the update folder, a setup
// that is not among the files, or a file without size and SHA-256 makes the whole file unusable.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace maintenance {

struct TUpdateFileEntry {
  QString Name;
  qint64 Size = 0;
  QByteArray Sha256;  // lower-case hex, 64 characters
};

struct TUpdateVersionInfo {
  QString Version, FromVersion, MainVersion, Datum, DownloadUrl;
  QStringList TextLines;
  QString FileToRun;
  std::vector<TUpdateFileEntry> Files;  // in file order, the entries with a size of 1 or more
  qint64 TotalSize = 0;
};

// Reads the version file; false when it is not usable (the fields are then unspecified).
bool LoadVersionFile(const QString& fileName, TUpdateVersionInfo& info);

// One path segment of letters, digits, ".", "_" and "-", not "." or "..".
bool IsSafeUpdateFileName(const QString& name);

// https, or http to the loopback host (the tests' server).
bool IsAllowedUpdateAddress(const QString& url);

// The fields of a dotted version as numbers; a field that is no number is -1.
std::vector<int> SplitVersion(const QString& version);

enum class TUpdateVerdict {
  Newer,             // offered and applicable: ask
  NotFromThisOne,    // newer, but the running version is older than FROMVERSION
  OtherMainVersion,  // not newer, and meant for another main version
  NotNewer,
};

// Compares as numbers, field by field (missing fields count as -1); FROMVERSION's missing fields
// take the offered version's values.
TUpdateVerdict JudgeUpdate(const TUpdateVersionInfo& info, const QString& running,
                           const QString& mainVersion);

// Letters and digits through the table the update server knows; everything else unchanged.
QString ScrambleUpdateParameter(const QString& text);

// The server script's address with the query of the download-folder request, each value
// percent-encoded.
QString DownloadLocationUrl(const QString& downloadUrl, const QString& name, const QString& email,
                            const QString& runningVersion, const QString& product);

// "Update-Größe" of the question: megabytes with two decimals, or "0 Bytes".
QString UpdateSizeText(qint64 total);

}  // namespace maintenance
