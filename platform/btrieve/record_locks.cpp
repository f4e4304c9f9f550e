#include "record_locks.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <fstream>
#include <set>
#include <system_error>
#include <tuple>

#include "btrieve_api.h"

namespace btrieve {
namespace {

static_assert(sizeof(off_t) >= 8, "the lock bytes lie above 4 GiB");

constexpr int64_t kMaxPosition = 0xFFFFFFFF;
// A bound on what a listing holds, whatever the lock table says.
constexpr size_t kMaxHolders = 1 << 20;

bool IsConflict(int err) {
  return err == EAGAIN || err == EACCES;
}

int64_t RecordByte(uint32_t position) {
  return FileLocks::kRecordBase + position;
}

// Whole-token number; anything left over or out of range is no number.
template <typename T>
bool ParseNumber(std::string_view text, T* out, int base = 10) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *out, base);
  return ec == std::errc() && end == text.data() + text.size();
}

std::vector<std::string_view> Tokens(std::string_view line) {
  std::vector<std::string_view> tokens;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) tokens.push_back(line.substr(start, i - start));
  }
  return tokens;
}

// "MAJ:MIN:INODE", major and minor in hex as the kernel prints them.
bool ParseFileId(std::string_view text, unsigned* major, unsigned* minor, uint64_t* inode) {
  size_t first = text.find(':');
  if (first == std::string_view::npos) return false;
  size_t second = text.find(':', first + 1);
  if (second == std::string_view::npos) return false;
  return ParseNumber(text.substr(0, first), major, 16) &&
         ParseNumber(text.substr(first + 1, second - first - 1), minor, 16) &&
         ParseNumber(text.substr(second + 1), inode);
}

// The lock lines of a descriptor's /proc/PID/fdinfo/FD ("lock:\t" and a line as /proc/locks has
// it), without their prefix; whole lines only, and at most kMaxInfo bytes of the file.
std::string DescriptorLocks(const std::string& fdinfo) {
  constexpr size_t kMaxInfo = size_t{1} << 20;
  std::ifstream in(fdinfo, std::ios::binary);
  std::string text(kMaxInfo, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  constexpr std::string_view kPrefix = "lock:";
  std::string locks;
  for (size_t at = 0, eol; (eol = text.find('\n', at)) != std::string::npos; at = eol + 1) {
    const std::string_view line = std::string_view(text).substr(at, eol - at + 1);
    if (line.starts_with(kPrefix)) locks.append(line.substr(kPrefix.size()));
  }
  return locks;
}

}  // namespace

int16_t FileLocks::Open(const std::string& path, std::unique_ptr<FileLocks>* out) {
  bool writable = true;
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    writable = false;
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  }
  if (fd < 0) return status::kIoError;
  out->reset(new FileLocks(fd, writable));
  return status::kSuccess;
}

FileLocks::~FileLocks() {
  ::close(fd_);
}

int FileLocks::SetByte(int64_t offset, short type) {
  struct flock fl = {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = offset;
  fl.l_len = 1;
  fl.l_pid = 0;
  return ::fcntl(fd_, F_OFD_SETLK, &fl) == 0 ? 0 : errno;
}

// Locks of this open file description never conflict with themselves, so this only sees other
// processes (and other FileLocks of this process). When the system cannot answer, it counts as a
// conflict: callers then refuse rather than step on someone's lock.
bool FileLocks::Conflicts(int64_t offset, short type) {
  struct flock fl = {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = offset;
  fl.l_len = 1;
  fl.l_pid = 0;
  if (::fcntl(fd_, F_OFD_GETLK, &fl) != 0) return true;
  return fl.l_type != F_UNLCK;
}

int16_t FileLocks::HoldOpen(bool exclusive) {
  if (openHeld_ && openExclusive_ == exclusive) return status::kSuccess;
  if (exclusive && !writable_) return status::kIncompatibleMode;
  // Converting our own lock is atomic: a refused upgrade leaves the shared hold in place.
  int err = SetByte(kOpenByte, exclusive ? F_WRLCK : F_RDLCK);
  if (IsConflict(err)) return status::kIncompatibleMode;
  if (err != 0) return status::kIoError;
  openHeld_ = true;
  openExclusive_ = exclusive;
  return status::kSuccess;
}

void FileLocks::ReleaseOpen() {
  SetByte(kOpenByte, F_UNLCK);
  openHeld_ = false;
  openExclusive_ = false;
}

bool FileLocks::OpenElsewhere() {
  return Conflicts(kOpenByte, F_WRLCK);
}

int16_t RecordLocks::Lock(uint32_t cursor, uint32_t position, Kind kind) {
  auto single = single_.find(cursor);
  bool hasMultiple = multipleCount_.count(cursor) != 0;
  if (kind == Kind::kSingle ? hasMultiple : single != single_.end()) {
    return status::kIncompatibleLockType;
  }
  auto held = holder_.find(position);
  if (held != holder_.end()) {
    return held->second == cursor ? status::kSuccess : status::kRecordLocked;
  }

  // The mark is held once for the whole process, by the first cursor that locks the record.
  if (int16_t st = TakeRecord(position); st != 0) return st;

  holder_[position] = cursor;
  if (kind == Kind::kSingle) {
    if (single != single_.end()) {
      Unlock(single->second);
      single->second = position;
    } else {
      single_[cursor] = position;
    }
  } else {
    ++multipleCount_[cursor];
  }
  return status::kSuccess;
}

int16_t RecordLocks::HoldForWrite(uint32_t cursor, uint32_t position, bool* taken) {
  *taken = false;
  auto held = holder_.find(position);
  if (held != holder_.end())
    return held->second == cursor ? status::kSuccess : status::kRecordLocked;
  if (int16_t st = TakeRecord(position); st != 0) return st;
  *taken = true;
  return status::kSuccess;
}

void RecordLocks::EndWrite(uint32_t position, bool taken) {
  if (taken) DropRecord(position);
}

int16_t RecordLocks::CheckForWrite(uint32_t cursor, uint32_t position) {
  auto held = holder_.find(position);
  if (held != holder_.end())
    return held->second == cursor ? status::kSuccess : status::kRecordLocked;
  return RecordHeldElsewhere(position) ? status::kRecordLocked : status::kSuccess;
}

bool RecordLocks::HeldByOther(uint32_t cursor, uint32_t position) {
  auto held = holder_.find(position);
  if (held != holder_.end() && held->second != cursor) return true;
  return RecordHeldElsewhere(position);
}

void RecordLocks::Unlock(uint32_t position) {
  holder_.erase(position);
  DropRecord(position);
}

void RecordLocks::ReleaseSingle(uint32_t cursor) {
  auto single = single_.find(cursor);
  if (single == single_.end()) return;
  Unlock(single->second);
  single_.erase(single);
}

void RecordLocks::Release(uint32_t cursor, uint32_t position) {
  auto held = holder_.find(position);
  if (held == holder_.end() || held->second != cursor) return;
  Unlock(position);
  auto single = single_.find(cursor);
  if (single != single_.end() && single->second == position) {
    single_.erase(single);
    return;
  }
  auto multiple = multipleCount_.find(cursor);
  if (multiple != multipleCount_.end() && --multiple->second <= 0) multipleCount_.erase(multiple);
}

void RecordLocks::ReleaseAll(uint32_t cursor) {
  for (auto it = holder_.begin(); it != holder_.end();) {
    if (it->second == cursor) {
      DropRecord(it->first);
      it = holder_.erase(it);
    } else {
      ++it;
    }
  }
  single_.erase(cursor);
  multipleCount_.erase(cursor);
}

std::vector<uint32_t> RecordLocks::ForgetAll() {
  std::set<uint32_t> cursors;
  for (const auto& [position, cursor] : holder_) cursors.insert(cursor);
  holder_.clear();
  single_.clear();
  multipleCount_.clear();
  return std::vector<uint32_t>(cursors.begin(), cursors.end());
}

int16_t FileLocks::TakeRecord(uint32_t position) {
  const int err = SetByte(RecordByte(position), writable_ ? F_WRLCK : F_RDLCK);
  if (IsConflict(err)) return status::kRecordLocked;
  return err == 0 ? status::kSuccess : status::kIoError;
}

void FileLocks::DropRecord(uint32_t position) {
  SetByte(RecordByte(position), F_UNLCK);
}

bool FileLocks::RecordHeldElsewhere(uint32_t position) {
  return Conflicts(RecordByte(position), F_WRLCK);
}

// Not /proc/locks: the kernel gives it a page per read and goes on by entry number at the next, so
// while other processes take and drop locks a reading of it repeats or drops entries. The locks of
// one descriptor come at once, and with the process, which the table does not show for the
// engine's locks.
std::vector<FileLocks::Holder> FileLocks::ListHolders(const std::string& path) {
  struct stat target;
  if (::stat(path.c_str(), &target) != 0) return {};
  std::vector<Holder> holders;
  std::set<std::tuple<int, bool, bool, uint32_t>> listed;
  DIR* proc = ::opendir("/proc");
  if (!proc) return {};
  while (const dirent* p = ::readdir(proc)) {
    int pid;
    if (!ParseNumber(std::string_view(p->d_name), &pid) || pid <= 0) continue;
    const std::string base = std::string("/proc/") + p->d_name;
    DIR* fds = ::opendir((base + "/fd").c_str());
    if (!fds) continue;
    while (const dirent* f = ::readdir(fds)) {
      int fd;
      struct stat st;
      if (!ParseNumber(std::string_view(f->d_name), &fd) ||
          ::stat((base + "/fd/" + f->d_name).c_str(), &st) != 0 || st.st_dev != target.st_dev ||
          st.st_ino != target.st_ino)
        continue;
      for (Holder h : ParseHolders(DescriptorLocks(base + "/fdinfo/" + f->d_name),
                                   major(target.st_dev), minor(target.st_dev), target.st_ino)) {
        h.pid = pid;
        if (holders.size() < kMaxHolders &&
            listed.emplace(h.pid, h.open, h.exclusive, h.position).second)
          holders.push_back(h);
      }
    }
    ::closedir(fds);
  }
  ::closedir(proc);
  return holders;
}

// Lines look like "12: OFDLCK ADVISORY  WRITE 4711 fe:01:123456 4294967296 4294967296"; a waiter
// for a lock has "->" where the type stands and holds nothing. Only our one-byte ranges count.
std::vector<FileLocks::Holder> FileLocks::ParseHolders(std::string_view table, unsigned deviceMajor,
                                                       unsigned deviceMinor, uint64_t inode) {
  std::vector<Holder> holders;
  while (!table.empty()) {
    size_t eol = table.find('\n');
    std::string_view line = table.substr(0, eol);
    table.remove_prefix(eol == std::string_view::npos ? table.size() : eol + 1);

    std::vector<std::string_view> t = Tokens(line);
    if (t.size() < 8 || (t[1] != "POSIX" && t[1] != "OFDLCK")) continue;
    bool write = t[3] == "WRITE";
    if (!write && t[3] != "READ") continue;
    int pid;
    unsigned major, minor;
    uint64_t ino;
    int64_t start, end;
    if (!ParseNumber(t[4], &pid) || !ParseFileId(t[5], &major, &minor, &ino)) continue;
    if (major != deviceMajor || minor != deviceMinor || ino != inode) continue;
    if (!ParseNumber(t[6], &start) || !ParseNumber(t[7], &end) || start > end) continue;

    Holder h;
    h.pid = pid;
    if (start == kOpenByte && end == kOpenByte) {
      h.open = true;
      h.exclusive = write;
      holders.push_back(h);
    } else if (start >= kRecordBase && end - kRecordBase <= kMaxPosition) {
      // The kernel shows neighbouring records of one holder as one range.
      for (int64_t at = start; at <= end && holders.size() < kMaxHolders; ++at) {
        h.position = static_cast<uint32_t>(at - kRecordBase);
        holders.push_back(h);
      }
    }
  }
  return holders;
}

}  // namespace btrieve
