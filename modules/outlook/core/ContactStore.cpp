#include "outlook/core/ContactStore.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSettings>
#include <QUuid>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "outlook/core/ContactFields.h"

namespace outlook {

namespace {

bool UsablePart(const QString& part) {
  return !part.isEmpty() && !part.startsWith('.') && !part.contains('\\') && !part.contains('/');
}

// The folder's change time to the nanosecond and its inode; {} when it cannot be read.
TFolderStamp Stamp(const QString& dir) {
  struct stat st {};
  if (::stat(QFile::encodeName(dir).constData(), &st) != 0) return {};
  return {true, int64_t(st.st_mtim.tv_sec), int64_t(st.st_mtim.tv_nsec), uint64_t(st.st_dev),
          uint64_t(st.st_ino)};
}

TFileStamp FileStampOf(const struct stat& st) {
  return {true,
          uint64_t(st.st_dev),
          uint64_t(st.st_ino),
          int64_t(st.st_size),
          int64_t(st.st_ctim.tv_sec),
          int64_t(st.st_ctim.tv_nsec)};
}

// The whole file, or "" when it cannot be read (a folder, a pipe that has nothing); *stamp the
// file as it was read.
QByteArray ReadWhole(const QString& file, TFileStamp* stamp = nullptr) {
  const int fd =
      ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return {};
  struct stat st {};
  if (stamp && ::fstat(fd, &st) == 0) *stamp = FileStampOf(st);
  QByteArray bytes(16384, Qt::Uninitialized);
  qsizetype got = 0;
  for (;;) {
    const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += n;
    // A file's read comes short only at its end.
    if (got < bytes.size()) break;
    bytes.resize(bytes.size() * 2);
  }
  ::close(fd);
  bytes.truncate(got);
  return bytes;
}

// Writes a file that does not exist yet under no name and gives it its name only once it is
// whole and synced; false when this way is not open here (the caller writes it another way).
bool WriteNew(const QString& file, const QByteArray& bytes, TFileStamp* stamp) {
  const QByteArray path = QFile::encodeName(file);
  const QByteArray dir = QFile::encodeName(QFileInfo(file).absolutePath());
  const int fd = ::open(dir.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = true;
  for (qsizetype done = 0; ok && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    done += n > 0 ? n : 0;
  }
  ok = ok && ::fdatasync(fd) == 0 &&
       ::linkat(AT_FDCWD, ("/proc/self/fd/" + QByteArray::number(fd)).constData(), AT_FDCWD,
                path.constData(), AT_SYMLINK_FOLLOW) == 0;
  // Linked: the file as it is now, its change time taken after the link set it.
  struct stat st {};
  if (ok && stamp && ::fstat(fd, &st) == 0) *stamp = FileStampOf(st);
  ::close(fd);
  return ok;
}

// The names of the folder's files ending in ".vcf" in any case, hidden ones passed over; a link
// counts when it leads to a file.
QStringList CardFiles(const QString& dir) {
  QStringList names;
  const QByteArray path = QFile::encodeName(dir);
  DIR* d = ::opendir(path.constData());
  if (!d) return names;
  while (const dirent* e = ::readdir(d)) {
    const size_t n = std::strlen(e->d_name);
    if (n < 4 || e->d_name[0] == '.' || qstrnicmp(e->d_name + n - 4, 4, ".vcf", 4) != 0) continue;
    if (e->d_type != DT_REG) {
      struct stat st {};
      if (e->d_type != DT_LNK && e->d_type != DT_UNKNOWN) continue;
      if (::stat((path + '/' + e->d_name).constData(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    }
    names << QFile::decodeName(QByteArray(e->d_name, qsizetype(n)));
  }
  ::closedir(d);
  return names;
}

// A random (version 4) UUID from the seeded generator: the system's source is slow on some
// machines and two are drawn for each contact written.
QString NewUuid() {
  QRandomGenerator* random = QRandomGenerator::global();
  const quint64 high = random->generate64(), low = random->generate64();
  const QUuid uuid(uint(high >> 32), ushort(high >> 16), ushort((high & 0x0FFF) | 0x4000),
                   uchar(((low >> 56) & 0x3F) | 0x80), uchar(low >> 48), uchar(low >> 40),
                   uchar(low >> 32), uchar(low >> 24), uchar(low >> 16), uchar(low >> 8),
                   uchar(low));
  return uuid.toString(QUuid::WithoutBraces);
}

bool PlaceBefore(const TContactItem& item, const TItemPlace& place) {
  const int files = QString::compare(item.File, place.File);
  return files != 0 ? files < 0 : item.Index < place.Index;
}

TItemPlace PlaceOfItem(const TContactItem& item) {
  return {item.File, item.Index};
}

void AddToIndex(QHash<QString, QList<TItemPlace>>& index, const QString& key,
                const TItemPlace& place) {
  if (key.isEmpty()) return;
  QList<TItemPlace>& places = index[key];
  places.insert(std::lower_bound(places.begin(), places.end(), place), place);
}

void RemoveFromIndex(QHash<QString, QList<TItemPlace>>& index, const QString& key,
                     const TItemPlace& place) {
  const auto it = index.find(key);
  if (it == index.end()) return;
  it->removeOne(place);
  if (it->isEmpty()) index.erase(it);
}

}  // namespace

TContactItems::TContactItems(const TContactItems& other) {
  *this = other;
}

TContactItems& TContactItems::operator=(const TContactItems& other) {
  if (this == &other) return *this;
  Holder copy;
  copy.reserve(other.items_.size());
  for (const auto& item : other.items_) copy.push_back(std::make_unique<TContactItem>(*item));
  items_ = std::move(copy);
  return *this;
}

size_t TContactItems::LowerBound(const TItemPlace& place) const {
  const auto it = std::lower_bound(items_.begin(), items_.end(), place,
                                   [](const std::unique_ptr<TContactItem>& a, const TItemPlace& p) {
                                     return PlaceBefore(*a, p);
                                   });
  return size_t(it - items_.begin());
}

void TContactItems::Insert(size_t at, TContactItem item) {
  items_.insert(items_.begin() + std::ptrdiff_t(at),
                std::make_unique<TContactItem>(std::move(item)));
}

const TContactItem* TContactFolder::At(const TItemPlace& place) const {
  const size_t i = Items.LowerBound(place);
  return i < Items.size() && Items[i].File == place.File && Items[i].Index == place.Index
             ? &Items[i]
             : nullptr;
}

QString CardEntryID(const TVCard& card, const QString& file, int index) {
  const QString uid = card.Value("UID").trimmed();
  if (!uid.isEmpty()) return uid;
  return QFileInfo(file).fileName() + '#' + QString::number(index);
}

TContactStore::TContactStore(const QString& root) {
  root_ = QDir::cleanPath(QFileInfo(root).absoluteFilePath());
}

QString TContactStore::DirOf(const QString& path) const {
  return DirOf(path, nullptr);
}

QString TContactStore::DirOf(const QString& path, TFolderStamp* stamp) const {
  const QStringList parts = path.split('/', Qt::KeepEmptyParts);
  if (!path.isEmpty())
    for (const QString& part : parts)
      if (!UsablePart(part)) return {};
  const QString dir = path.isEmpty() ? root_ : root_ + '/' + path;
  // A path none of whose parts below the root is a link stays below it.
  if (!path.isEmpty()) {
    QByteArray at = QFile::encodeName(dir);
    const qsizetype below = QFile::encodeName(root_).size();
    bool link = false;
    for (qsizetype end = below + 1; end <= at.size() && !link; ++end) {
      if (end < at.size() && at[end] != '/') continue;
      // The path up to this part, ended there for the call.
      const bool last = end == at.size();
      if (!last) at[end] = '\0';
      struct stat st {};
      const int failed = ::lstat(at.constData(), &st);
      if (!last) at[end] = '/';
      if (failed != 0) return {};
      link = S_ISLNK(st.st_mode);
      if (!link && !S_ISDIR(st.st_mode)) return {};
      if (!link && stamp && last)
        *stamp = {true, int64_t(st.st_mtim.tv_sec), int64_t(st.st_mtim.tv_nsec),
                  uint64_t(st.st_dev), uint64_t(st.st_ino)};
    }
    if (!link) return dir;
  }
  const QFileInfo info(dir);
  if (!info.isDir()) return {};
  const QString canonical = info.canonicalFilePath();
  const QString canonicalRoot = QFileInfo(root_).canonicalFilePath();
  if (canonical != canonicalRoot && !canonical.startsWith(canonicalRoot + '/')) return {};
  if (stamp) *stamp = Stamp(dir);
  return dir;
}

QStringList TContactStore::SubFolders(const QString& path) const {
  const QString dir = DirOf(path);
  if (dir.isEmpty()) return {};
  QStringList names;
  for (const QString& name : QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
    if (UsablePart(name) && !DirOf(path.isEmpty() ? name : path + '/' + name).isEmpty())
      names << name;
  return names;
}

TFolderInfo TContactStore::FolderInfo(const QString& path) const {
  TFolderInfo info;
  const QString dir = DirOf(path);
  if (dir.isEmpty() || !QFileInfo::exists(dir + "/ordner.ini")) return info;
  QSettings ini(dir + "/ordner.ini", QSettings::IniFormat);
  info.Description = ini.value("Ordner/Beschreibung").toString();
  bool ok = false;
  const int type = ini.value("Ordner/Elementtyp").toInt(&ok);
  if (ok && type >= 0 && type <= 7) info.ItemType = type;
  return info;
}

std::vector<TVCard> TContactStore::ReadFile(const QString& file) const {
  return ReadVCards(ReadWhole(file));
}

void TContactStore::WriteFile(const QString& file, const std::vector<TVCard>& cards, bool isNew,
                              TFileStamp* stamp) {
  const QByteArray bytes = WriteVCards(cards);
  if (stamp) *stamp = {};
  if (isNew && WriteNew(file, bytes, stamp)) return;
  QSaveFile f(file);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) < 0 || !f.commit())
    throw EContactStoreError(
        QStringLiteral("Die Kontaktdatei \"%1\" konnte nicht geschrieben werden: %2")
            .arg(file, f.errorString())
            .toStdString());
}

const TContactFolder& TContactStore::Folder(const QString& path) {
  // A folder read before is checked by its change time only; a folder that changed (a link put
  // in its place among them) is checked again before it is read.
  auto known = folders_.find(path);
  if (known != folders_.end()) {
    const TFolderStamp now = Stamp(root_ + '/' + path);
    if (now.Valid && now == known->second.Stamp) return known->second;
  }
  const QString dir = DirOf(path);
  if (dir.isEmpty())
    throw EContactStoreError(
        QStringLiteral("Der Kontaktordner \"%1\" existiert nicht.").arg(path).toStdString());
  const TFolderStamp stamp = Stamp(dir);

  TContactFolder folder;
  folder.Stamp = stamp;
  // The files as counted, while the folder is as it was then; else read now.
  TFolderFiles read;
  const auto counted = counted_.find(path);
  if (counted != counted_.end() && counted->second.Stamp == stamp)
    read = std::move(counted->second);
  if (counted != counted_.end()) counted_.erase(counted);
  if (!read.Stamp.Valid) read = ReadFiles(dir, stamp);
  for (TReadFile& one : read.Files) {
    const QString& file = one.Name;
    std::vector<TVCard> cards = ReadVCards(one.Bytes);
    one.Bytes.clear();
    for (int i = 0; i < int(cards.size()); ++i) {
      TContactItem item;
      item.Folder = path;
      item.File = file;
      item.Index = i;
      item.FileStamp = one.Stamp;
      item.EntryID = CardEntryID(cards[i], file, i);
      item.Card = std::move(cards[i]);
      const TItemPlace at = PlaceOfItem(item);
      // The first card of an EntryID is the one found.
      if (!folder.ByEntryID.contains(item.EntryID))
        folder.ByEntryID.insert(item.EntryID, at);
      else
        folder.SharedEntryIDs = true;
      const QString customer = item.Card.Value(u"X-WERKORA-CUSTOMERID");
      if (!customer.isEmpty()) folder.ByCustomerID[customer] << at;
      const QString full = item.Card.Value(u"FN");
      if (!full.isEmpty()) folder.ByFullName[full] << at;
      folder.Items.push_back(std::move(item));
    }
  }
  return folders_[path] = std::move(folder);
}

TContactStore::TFolderFiles TContactStore::ReadFiles(const QString& dir,
                                                     const TFolderStamp& stamp) {
  TFolderFiles read;
  read.Stamp = stamp;
  read.Stamp.Valid = true;
  QStringList files = CardFiles(dir);
  // By name as the places compare, so that a place finds its item by halving.
  std::sort(files.begin(), files.end());
  for (const QString& name : files) {
    const QString file = dir + '/' + name;
    TReadFile& one = read.Files.emplace_back();
    one.Name = file;
    one.Bytes = ReadWhole(file, &one.Stamp);
  }
  return read;
}

int TContactStore::CardCount(const QString& path) {
  const auto known = folders_.find(path);
  if (known != folders_.end()) {
    const TFolderStamp now = Stamp(root_ + '/' + path);
    if (now.Valid && now == known->second.Stamp) return int(known->second.Items.size());
  }
  const QString dir = DirOf(path);
  if (dir.isEmpty())
    throw EContactStoreError(
        QStringLiteral("Der Kontaktordner \"%1\" existiert nicht.").arg(path).toStdString());
  TFolderFiles read = ReadFiles(dir, Stamp(dir));
  int count = 0;
  for (const TReadFile& file : read.Files) count += CountVCards(file.Bytes);
  // Kept for Folder, which reads the cards only of a folder that is used.
  counted_[path] = std::move(read);
  return count;
}

TContactItemPtr TContactStore::Item(const QString& path, const QString& entryID) {
  const TContactFolder& folder = Folder(path);
  const auto it = folder.ByEntryID.constFind(entryID);
  if (entryID.isEmpty() || it == folder.ByEntryID.cend()) return nullptr;
  const TContactItem* found = folder.At(*it);
  return found ? std::make_shared<TContactItem>(*found) : nullptr;
}

TContactItemPtr TContactStore::NewItem(const QString& path) const {
  if (DirOf(path).isEmpty()) return nullptr;
  auto item = std::make_shared<TContactItem>();
  item->Folder = path;
  item->EntryID = NewUuid();
  item->Card.Version = QStringLiteral("4.0");
  item->Card.SetValue("UID", item->EntryID);
  return item;
}

TContactFolder* TContactStore::Unchanged(const QString& path, const TFolderStamp& now) {
  const auto known = folders_.find(path);
  if (known == folders_.end() || known->second.SharedEntryIDs) return nullptr;
  return now.Valid && now == known->second.Stamp ? &known->second : nullptr;
}

int TContactStore::PlaceOf(const std::vector<TVCard>& cards, const QString& file,
                           const QString& entryID) {
  for (int i = 0; i < int(cards.size()); ++i)
    if (CardEntryID(cards[i], file, i) == entryID) return i;
  return -1;
}

void TContactStore::Save(TContactItem& item) {
  TFolderStamp stamp;
  const QString dir = DirOf(item.Folder, &stamp);
  if (dir.isEmpty())
    throw EContactStoreError(
        QStringLiteral("Der Kontaktordner \"%1\" existiert nicht.").arg(item.Folder).toStdString());
  // Every card carries FN; a card without a name gets an empty one.
  if (!item.Card.Find("FN")) {
    item.Card.Properties.insert(item.Card.Properties.begin(), TVCardProperty{});
    item.Card.Properties.front().Name = "FN";
  }
  if (item.File.isEmpty()) {
    const QString uuid = NewUuid();
    TContactFolder* kept = Unchanged(item.Folder, stamp);
    item.File = dir + '/' + uuid + ".vcf";
    item.Index = 0;
    WriteFile(item.File, {item.Card}, true, &item.FileStamp);
    const QString entryID = CardEntryID(item.Card, item.File, 0);
    if (kept && !kept->ByEntryID.contains(entryID)) {
      // The new file takes its place by name, as a fresh read would list it.
      const TItemPlace at = PlaceOfItem(item);
      TContactItem added = item;
      added.EntryID = entryID;
      kept->Items.Insert(kept->Items.LowerBound(at), std::move(added));
      kept->ByEntryID.insert(entryID, at);
      AddToIndex(kept->ByCustomerID, item.Card.Value(u"X-WERKORA-CUSTOMERID"), at);
      AddToIndex(kept->ByFullName, item.Card.Value(u"FN"), at);
      kept->Stamp = Stamp(dir);
      return;
    }
  } else {
    std::vector<TVCard> cards = ReadFile(item.File);
    int place = item.Index >= 0 && item.Index < int(cards.size()) &&
                        CardEntryID(cards[item.Index], item.File, item.Index) == item.EntryID
                    ? item.Index
                    : PlaceOf(cards, item.File, item.EntryID);
    if (place < 0)
      throw EContactStoreError(QStringLiteral("Der Kontakt \"%1\" ist nicht mehr vorhanden.")
                                   .arg(item.Card.Value("FN"))
                                   .toStdString());
    cards[place] = item.Card;
    item.Index = place;
    item.FileStamp = {};
    WriteFile(item.File, cards, false);
  }
  folders_.erase(item.Folder);
  counted_.erase(item.Folder);
}

void TContactStore::Delete(const TContactItem& item) {
  if (item.File.isEmpty()) return;
  TFolderStamp stamp;
  const QString dir = DirOf(item.Folder, &stamp);
  if (dir.isEmpty() || QFileInfo(item.File).absolutePath() != dir)
    throw EContactStoreError(
        QStringLiteral("Der Kontaktordner \"%1\" existiert nicht.").arg(item.Folder).toStdString());
  TContactFolder* kept = Unchanged(item.Folder, stamp);
  const size_t gone = kept ? kept->Items.LowerBound({item.File, 0}) : 0;
  // The kept folder's item when its file holds it alone.
  const TContactItem* alone =
      kept && gone < kept->Items.size() && kept->Items[gone].File == item.File &&
              (gone + 1 == kept->Items.size() || kept->Items[gone + 1].File != item.File)
          ? &kept->Items[gone]
          : nullptr;
  // A file still as it was read or written holds that card alone: it need not be read again.
  struct stat st {};
  const bool known = alone && item.FileStamp.Valid && alone->EntryID == item.EntryID &&
                     alone->Index == item.Index && alone->FileStamp == item.FileStamp &&
                     ::stat(QFile::encodeName(item.File).constData(), &st) == 0 &&
                     FileStampOf(st) == item.FileStamp;
  if (!known) {
    std::vector<TVCard> cards = ReadFile(item.File);
    const int place = item.Index >= 0 && item.Index < int(cards.size()) &&
                              CardEntryID(cards[item.Index], item.File, item.Index) == item.EntryID
                          ? item.Index
                          : PlaceOf(cards, item.File, item.EntryID);
    if (place < 0) return;
    cards.erase(cards.begin() + place);
    if (!cards.empty()) {
      WriteFile(item.File, cards, false);
      folders_.erase(item.Folder);
      counted_.erase(item.Folder);
      return;
    }
  }
  if (::unlink(QFile::encodeName(item.File).constData()) != 0)
    throw EContactStoreError(QStringLiteral("Die Kontaktdatei \"%1\" konnte nicht gelöscht werden.")
                                 .arg(item.File)
                                 .toStdString());
  if (alone) {
    // The file held this card alone: its item leaves the kept folder.
    const TItemPlace at = PlaceOfItem(*alone);
    kept->ByEntryID.remove(alone->EntryID);
    RemoveFromIndex(kept->ByCustomerID, alone->Card.Value(u"X-WERKORA-CUSTOMERID"), at);
    RemoveFromIndex(kept->ByFullName, alone->Card.Value(u"FN"), at);
    kept->Items.Erase(gone);
    kept->Stamp = Stamp(dir);
    return;
  }
  folders_.erase(item.Folder);
  counted_.erase(item.Folder);
}

}  // namespace outlook
