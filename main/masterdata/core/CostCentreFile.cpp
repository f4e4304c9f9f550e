/*
 * Keeps the cost centres as a list in memory and reads and writes them as a file of fixed-size
 * records. Load fills the list, remembers the path and marks the list read-only when it does not
 * hold everything in the file; Save then refuses to write. Insert and Remove change the memory
 * only, until Save replaces the whole file. Rows count from 1, and the searches answer 0 for no
 * hit, for which Entry gives a blank record.
 */
#include "masterdata/core/CostCentreFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <string_view>

#include "masterdata/core/RecordStrings.h"

namespace masterdata {

namespace {

// The four strings of a record.
constexpr TRecordString kNumber{0, 9};
// Each string begins where the one before ends: 0 + 9 = 9, 9 + 21 = 30, 30 + 31 = 61, and the last
// ends at 112. Changing one size shifts all that follow and makes existing files unreadable.
constexpr TRecordString kKey{9, 21};
constexpr TRecordString kName{30, 31};
constexpr TRecordString kDescription{61, 51};

// A single-byte code page: characters and bytes count alike.
QString Cut(const QString& text, int length) {
  return text.left(length);
}

// Lives as long as the program, so Entry can return a reference to it for a row outside the list.
const TCostCentre kEmpty;

}  // namespace

QString TCostCentreFile::FileName(bool newDataFormat) {
  return newDataFormat ? QStringLiteral("wr_KST_1.Dat") : QStringLiteral("PHWKST_1.DAT");
}

// A firm path of blanks counts as none and gives way to the data path. Backslashes become slashes
// so that QDir splits the folder on every platform: "C:\Firm " with the new format gives
// "C:/Firm/wr_KST_1.Dat".
QString TCostCentreFile::FilePath(const QString& firmPath1, const QString& dataPath,
                                  bool newDataFormat) {
  QString folder = firmPath1.trimmed().isEmpty() ? dataPath : firmPath1.trimmed();
  folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return QDir(folder).filePath(FileName(newDataFormat));
}

std::vector<TCostCentre> TCostCentreFile::Decode(const QByteArray& bytes, int maxEntries) {
  std::vector<TCostCentre> entries;
  // The division drops an incomplete record at the end of the bytes.
  const int records = std::min(int(bytes.size() / kRecordSize), maxEntries);
  // A negative maxEntries would turn into a huge size_t, hence the lower bound of 0.
  entries.reserve(size_t(std::max(records, 0)));
  for (int i = 0; i < records; ++i) {
    const char* record = bytes.constData() + qsizetype(i) * kRecordSize;
    TCostCentre e;
    e.number = ReadRecordString(record, kNumber);
    // The first record without a number ends the list, even if filled records follow. Load notices
    // this by comparing the counts.
    if (e.number.isEmpty()) break;
    e.key = ReadRecordString(record, kKey);
    e.name = ReadRecordString(record, kName);
    e.description = ReadRecordString(record, kDescription);
    entries.push_back(std::move(e));
  }
  return entries;
}

namespace {

// A template because Encode passes a std::vector and Save the QList of entries. The buffer has its
// full size from the start, so the record pointer stays valid while it steps through; an empty
// list gives no bytes.
template <typename List>
QByteArray EncodeList(const List& entries) {
  QByteArray bytes(qsizetype(entries.size()) * TCostCentreFile::kRecordSize, '\0');
  char* record = bytes.data();
  for (const TCostCentre& e : entries) {
    WriteRecordString(record, kNumber, e.number);
    WriteRecordString(record, kKey, e.key);
    WriteRecordString(record, kName, e.name);
    WriteRecordString(record, kDescription, e.description);
    record += TCostCentreFile::kRecordSize;
  }
  return bytes;
}

}  // namespace

QByteArray TCostCentreFile::Encode(const std::vector<TCostCentre>& entries) {
  return EncodeList(entries);
}

void TCostCentreFile::SetEntries(const std::vector<TCostCentre>& entries) {
  entries_ = QList<TCostCentre>(entries.begin(), entries.end());
}

TCostCentreFile::LoadResult TCostCentreFile::Load(const QString& path) {
  // Everything from an earlier load is reset first, so a read-only mark or an error of the
  // previous file does not carry over.
  path_ = path;
  entries_.clear();
  error_.clear();
  readOnly_ = false;
  recordsInFile_ = 0;
  QFile file(path);
  if (!file.exists()) {
    // The result of mkpath is not looked at: if the folder could not be made, the open below fails
    // and reports it. Opening for writing leaves an empty file behind.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!file.open(QIODevice::WriteOnly)) {
      readOnly_ = true;
      error_ = QStringLiteral("Die Datei %1 konnte nicht angelegt werden: %2")
                   .arg(QDir::toNativeSeparators(path), file.errorString());
      return LoadResult::Failed;
    }
    return LoadResult::Created;
  }
  // An existing file that cannot be read is never replaced by an empty list.
  if (!file.open(QIODevice::ReadOnly)) {
    readOnly_ = true;
    error_ = QStringLiteral("Die Datei %1 konnte nicht gelesen werden: %2")
                 .arg(QDir::toNativeSeparators(path), file.errorString());
    return LoadResult::Failed;
  }
  const QByteArray bytes = file.read(qint64(MaxEntries) * kRecordSize);
  // Counted from the file's size and not from the bytes read, which stop at MaxEntries; otherwise
  // surplus records would go unnoticed.
  recordsInFile_ = int(std::min<qint64>(file.size() / kRecordSize, INT32_MAX));
  SetEntries(Decode(bytes));
  // Has to come before the check for a missing number: a file that is too long also has fewer
  // entries than records and would get the wrong message.
  if (recordsInFile_ > MaxEntries) {
    readOnly_ = true;
    error_ = QStringLiteral(
                 "Die Kostenstellen-Datei enthält %1 Datensätze, gezeigt werden nur die ersten "
                 "%2. Die Datei wird nur gelesen und nicht gespeichert.")
                 .arg(recordsInFile_)
                 .arg(MaxEntries);
    return LoadResult::TooMany;
  }
  // A record without a number ends the list; saving would drop the records behind it.
  if (entries_.size() < recordsInFile_) {
    readOnly_ = true;
    error_ = QStringLiteral(
                 "Der Datensatz %1 der Kostenstellen-Datei hat keine Nummer; gezeigt werden nur "
                 "die %2 Datensätze davor. Die Datei wird nur gelesen und nicht gespeichert.")
                 .arg(entries_.size() + 1)
                 .arg(entries_.size());
    return LoadResult::TooMany;
  }
  return LoadResult::Loaded;
}

bool TCostCentreFile::Save() {
  if (readOnly_) {
    error_ = QStringLiteral("Die Kostenstellen-Datei wird nur gelesen.");
    return false;
  }
  if (path_.isEmpty()) return false;
  // QSaveFile writes to a temporary file and replaces the real one only in commit(), so a failed
  // write leaves the old list on disk.
  QSaveFile file(path_);
  if (!file.open(QIODevice::WriteOnly)) {
    error_ = QStringLiteral("Die Datei %1 konnte nicht geschrieben werden: %2")
                 .arg(QDir::toNativeSeparators(path_), file.errorString());
    return false;
  }
  const QByteArray bytes = EncodeList(entries_);
  if (file.write(bytes) != bytes.size() || !file.commit()) {
    error_ = QStringLiteral("Die Datei %1 konnte nicht geschrieben werden: %2")
                 .arg(QDir::toNativeSeparators(path_), file.errorString());
    return false;
  }
  return true;
}

// The reference points into the list; copy the entry before an Insert, Remove or Load.
const TCostCentre& TCostCentreFile::Entry(int row) const {
  if (row < 1 || row > Count()) return kEmpty;
  return entries_[size_t(row - 1)];
}

// Cuts the number as Insert does, so an overlong input is found under the form in which it would
// be stored.
bool TCostCentreFile::NumberExists(const QString& number) const {
  const QString cut = Cut(number, kNumberLength);
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const TCostCentre& e) { return e.number == cut; });
}

// Numbers are compared as text, so "100" stands before "20". With "10" and "20" in the list, "15"
// finds "20" at index 1 and gets row 2. An empty number returns before row is written.
TCostCentreFile::InsertResult TCostCentreFile::Insert(TCostCentre entry, int* row) {
  entry.number = Cut(entry.number, kNumberLength);
  entry.key = Cut(entry.key, kKeyLength);
  entry.name = Cut(entry.name, kNameLength);
  entry.description = Cut(entry.description, kDescriptionLength);
  if (entry.number.isEmpty()) return InsertResult::EmptyNumber;
  // The list is kept in order, so the first number not less than the new one is a bisection.
  const auto at = std::lower_bound(entries_.begin(), entries_.end(), entry,
                                   [](const TCostCentre& e, const TCostCentre& value) {
                                     return QString::compare(e.number, value.number) < 0;
                                   });
  if (row) *row = int(at - entries_.begin()) + 1;
  // Checked before the limit, so an existing number can still be replaced in a full list.
  if (at != entries_.end() && at->number == entry.number) {
    *at = std::move(entry);
    return InsertResult::Replaced;
  }
  if (Count() >= MaxEntries) return InsertResult::Full;
  entries_.insert(at, std::move(entry));
  return InsertResult::Inserted;
}

// Rows behind the removed one move up by one, so row numbers held by a caller have to be renewed.
void TCostCentreFile::Remove(int row) {
  if (row < 1 || row > Count()) return;
  entries_.erase(entries_.begin() + (row - 1));
}

// Case-sensitive, first match in list order. An empty text matches the first row, if there is one.
int TCostCentreFile::FindNumberPrefix(const QString& text) const {
  for (int i = 0; i < Count(); ++i)
    if (entries_[size_t(i)].number.startsWith(text)) return i + 1;
  return 0;
}

// The list is ordered by number and not by key, so the keys have to be scanned one after another.
int TCostCentreFile::FindKeyPrefix(const QString& text) const {
  for (int i = 0; i < Count(); ++i)
    if (entries_[size_t(i)].key.startsWith(text)) return i + 1;
  return 0;
}

}  // namespace masterdata
