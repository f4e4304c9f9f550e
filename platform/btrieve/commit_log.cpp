/*
 * Builds, places, finds and removes two kinds of crash-recovery record kept beside the data files:
 * commit logs and Replace Files intents. Both are a magic, length-prefixed fields and a closing
 * checksum, written under a lock at a temporary name and then given their final one, by rename for
 * a log and by link for an intent. The writers keep their descriptors open because the lock on
 * them is the sign of a live owner. The Find functions try the same lock to tell abandoned records
 * from running ones, and hand over open descriptors that the caller gives back through CloseFound.
 */
#include "commit_log.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "btrieve_api.h"

namespace btrieve {
namespace {

namespace fs = std::filesystem;

constexpr char kPrefix[] = ".wbtrv-";
constexpr char kSuffix[] = ".commit";
constexpr char kTemporarySuffix[] = ".commit-new";
constexpr char kMagic[] = "WBTRVTX1";
constexpr char kIntentName[] = "replace.intent";
constexpr char kIntentTemporarySuffix[] = ".replace-new";
constexpr char kIntentMagic[] = "WBTRVRP1";

// Lowest byte first whatever the machine's own order, so 258 is stored as 02 01 and six zero
// bytes.
void PutU64(std::string* out, uint64_t v) {
  char bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<char>(v >> (8 * i));
  out->append(bytes, sizeof bytes);
}

bool GetU64(const std::string& in, size_t* at, uint64_t* v) {
  // Needs *at <= in.size(), or the unsigned subtraction would wrap. The decoders start just after
  // a magic that Unseal has checked and advance only over bytes found present.
  if (in.size() - *at < 8) return false;
  *v = 0;
  // The cast to uint8_t comes before the widening: a plain char of 0x80 or more may be negative
  // and would set all the higher bits.
  for (int i = 0; i < 8; ++i) *v |= uint64_t(static_cast<uint8_t>(in[*at + i])) << (8 * i);
  *at += 8;
  return true;
}

void PutBytes(std::string* out, const std::string& bytes) {
  PutU64(out, bytes.size());
  out->append(bytes);
}

bool GetBytes(const std::string& in, size_t* at, std::string* out) {
  uint64_t n = 0;
  // The length is compared with what is left instead of being added to *at, so a huge length
  // cannot overflow the check. On failure *at may already be past the length field; the decoders
  // then give up altogether.
  if (!GetU64(in, at, &n) || in.size() - *at < n) return false;
  out->assign(in, *at, n);
  *at += n;
  return true;
}

// Guards against a damaged copy; a torn one is never in place (it is renamed there whole).
// `h` continues the checksum of the bytes before.
constexpr uint64_t kChecksumStart = 1469598103934665603ull;
uint64_t Checksum(const char* p, size_t n, uint64_t h = kChecksumStart) {
  for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<uint8_t>(p[i])) * 1099511628211ull;
  return h;
}

// A record that starts with its magic and ends with the checksum of all before it.
std::string Sealed(std::string out) {
  PutU64(&out, Checksum(out.data(), out.size()));
  return out;
}

// The record less its checksum, when magic and checksum are right.
bool Unseal(const std::string& bytes, std::string_view magic, std::string* body) {
  // The size check comes first, so the subtraction below cannot wrap: with an 8-byte magic, fewer
  // than 16 bytes are refused.
  if (bytes.size() < magic.size() + 8 || bytes.compare(0, magic.size(), magic) != 0) return false;
  // For 100 bytes the body is bytes 0 to 91, and the stored sum is read from 92.
  size_t end = bytes.size() - 8, at = end;
  uint64_t sum = 0;
  if (!GetU64(bytes, &at, &sum) || sum != Checksum(bytes.data(), end)) return false;
  *body = bytes.substr(0, end);
  return true;
}

// write may take only part of the bytes, so the loop goes on from what was taken. A result of 0
// counts as failure, which keeps the loop from spinning.
bool WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// A commit log in the order of its bytes: the participants' changes, which run to megabytes, where
// they lie, and the small parts between them kept here; the last piece is the checksum.
class LogPieces {
 public:
  // The pieces view the participants' changes inside `log` without copying them, so `log` must
  // outlive this object and stay unmodified.
  explicit LogPieces(const CommitLog& log) {
    // One frame for the head, one per participant and one for the checksum. Two participants give
    // 4 frames and 6 pieces: head, frame, changes, frame, changes, checksum.
    frames_.resize(log.participants.size() + 2);
    std::string& head = frames_.front();
    head.append(kMagic);
    PutBytes(&head, log.tx);
    PutBytes(&head, log.coordinator);
    PutU64(&head, log.participants.size());
    // A view is taken only once its frame is complete, since a later append could move the frame's
    // bytes.
    pieces_.push_back(head);
    for (size_t i = 0; i < log.participants.size(); ++i) {
      const CommitLog::Part& p = log.participants[i];
      std::string& frame = frames_[i + 1];
      PutBytes(&frame, p.path);
      // The length ends the frame and the changes follow as their own piece; together they have
      // the layout of PutBytes, which GetBytes reads back.
      PutU64(&frame, p.changes.size());
      pieces_.push_back(frame);
      pieces_.push_back(p.changes);
    }
    uint64_t sum = kChecksumStart;
    // Chaining the sum through the pieces gives the same value as one pass over the joined bytes,
    // which is what Unseal computes. The checksum's own piece is added afterwards and is not
    // covered.
    for (std::string_view piece : pieces_) sum = Checksum(piece.data(), piece.size(), sum);
    PutU64(&frames_.back(), sum);
    pieces_.push_back(frames_.back());
  }
  // A copy's views would still point into the frames of the object it was copied from.
  LogPieces(const LogPieces&) = delete;
  LogPieces& operator=(const LogPieces&) = delete;

  const std::vector<std::string_view>& Pieces() const { return pieces_; }

 private:
  std::vector<std::string> frames_;  // sized once: the pieces point into them
  std::vector<std::string_view> pieces_;
};

bool ReadAll(int fd, std::string* out) {
  out->clear();
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(out->size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    out->append(buffer, static_cast<size_t>(n));
  }
}

// The whole file, as the committing process holds it; false when another holds it.
bool LockWhole(int fd) {
  // Zeroed fields matter here: start 0 with length 0 covers the file to its end however far it
  // grows, and open file description locks require l_pid to be 0.
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  // This lock belongs to the open file description, so it also conflicts with a second open in the
  // same process, and closing some other descriptor of the file does not drop it. The call does
  // not wait, and any error counts as held by another.
  return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// Syncing a file does not make its name durable; a rename, link or unlink needs the directory
// itself synced.
bool SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

bool EndsWith(const std::string& s, std::string_view end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// A log or a Replace Files intent that never got in place.
bool IsTemporaryName(const std::string& name) {
  return name.compare(0, sizeof kPrefix - 1, kPrefix) == 0 &&
         (EndsWith(name, kTemporarySuffix) || EndsWith(name, kIntentTemporarySuffix));
}

int16_t StatusOf(int error) {
  return error == ENOSPC || error == EDQUOT ? status::kDiskFull : status::kIoError;
}

}  // namespace

std::vector<std::string> CommitLog::Folders() const {
  std::vector<std::string> folders;
  auto add = [&](const std::string& path) {
    // Folders are compared as text. Two spellings of one folder would give two entries, and the
    // second exclusive create in WriteTemporary would then fail.
    const std::string folder = fs::path(path).parent_path().string();
    for (const std::string& f : folders)
      if (f == folder) return;
    folders.push_back(folder);
  };
  add(coordinator);
  for (const Part& p : participants) add(p.path);
  return folders;
}

std::string NewTransactionName() {
  uint8_t bytes[16] = {};
  size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  if (got < sizeof bytes) {
    // Unique enough within the machine without the random source: process, time, a counter.
    static std::atomic<uint64_t> counter{0};
    // The process id fills the upper 32 bits and the counter the lower ones, so names made in the
    // same second still differ.
    const uint64_t a = static_cast<uint64_t>(::getpid()) << 32 ^ counter.fetch_add(1);
    const uint64_t b = static_cast<uint64_t>(::time(nullptr));
    std::memcpy(bytes, &a, 8);
    std::memcpy(bytes + 8, &b, 8);
  }
  static const char digits[] = "0123456789abcdef";
  std::string name;
  for (uint8_t b : bytes) {
    name.push_back(digits[b >> 4]);
    name.push_back(digits[b & 15]);
  }
  return name;
}

std::string CommitLogPath(const std::string& folder, const std::string& tx) {
  return (fs::path(folder) / (kPrefix + tx + kSuffix)).string();
}

bool IsCommitLogName(const std::string& name, std::string* tx) {
  const size_t prefix = sizeof kPrefix - 1, suffix = sizeof kSuffix - 1;
  // Prefix and suffix are 7 characters each, so only names of exactly 46 pass. That shuts out the
  // temporary names and the intent's name, and makes the substr below valid.
  if (name.size() != prefix + 32 + suffix || name.compare(0, prefix, kPrefix) != 0 ||
      name.compare(name.size() - suffix, suffix, kSuffix) != 0)
    return false;
  *tx = name.substr(prefix, 32);
  return tx->find_first_not_of("0123456789abcdef") == std::string::npos;
}

std::string EncodeCommitLog(const CommitLog& log) {
  const LogPieces pieces(log);
  std::string out;
  for (std::string_view piece : pieces.Pieces()) out.append(piece);
  return out;
}

bool DecodeCommitLog(const std::string& bytes, CommitLog* log) {
  std::string body;
  if (!Unseal(bytes, kMagic, &body)) return false;
  size_t at = sizeof kMagic - 1;
  uint64_t count = 0;
  // A participant takes at least 16 bytes for its two lengths, so a count above the body's size is
  // false and is refused before resize allocates for it.
  if (!GetBytes(body, &at, &log->tx) || !GetBytes(body, &at, &log->coordinator) ||
      !GetU64(body, &at, &count) || count > body.size())
    return false;
  log->participants.resize(count);
  for (CommitLog::Part& p : log->participants)
    if (!GetBytes(body, &at, &p.path) || !GetBytes(body, &at, &p.changes)) return false;
  // Left-over bytes make the log invalid. After a false answer *log may be partly filled.
  return at == body.size();
}

// Temporary files are unlinked before their descriptor is closed, so they disappear while still
// locked. Closing the descriptor is what releases a placed copy.
CommitLogWriter::~CommitLogWriter() {
  for (Copy& c : copies_) {
    if (!c.placed) ::unlink(c.temporary.c_str());
    if (c.fd >= 0) ::close(c.fd);
  }
}

int16_t CommitLogWriter::WriteTemporary(const CommitLog& log, bool sync) {
  const LogPieces pieces(log);
  for (const std::string& folder : log.Folders()) {
    Copy c;
    c.path = CommitLogPath(folder, log.tx);
    c.temporary = (fs::path(folder) / (kPrefix + log.tx + kTemporarySuffix)).string();
    c.fd = ::open(c.temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (c.fd < 0) return StatusOf(errno);
    // Recorded before locking and writing, so that a failure below still leaves the destructor or
    // Remove a file to delete and a descriptor to close.
    copies_.push_back(c);
    // Held from the start: a finishing process never takes a copy that is still being written.
    if (!LockWhole(c.fd)) return status::kIoError;
    for (std::string_view piece : pieces.Pieces())
      if (!WriteAll(c.fd, piece)) return StatusOf(errno);
    if (sync && ::fsync(c.fd) != 0) return StatusOf(errno);
  }
  return status::kSuccess;
}

int16_t CommitLogWriter::Place(bool sync) {
  for (Copy& c : copies_) {
    // The descriptor and its lock follow the file, not the name, so the copy stays held across the
    // rename. A failure part way leaves the earlier copies in place; they stay on disk unless
    // Remove is called.
    if (::rename(c.temporary.c_str(), c.path.c_str()) != 0) return StatusOf(errno);
    c.placed = true;
    if (sync && !SyncFolder(fs::path(c.path).parent_path().string())) return status::kIoError;
  }
  return status::kSuccess;
}

void CommitLogWriter::Remove() {
  for (Copy& c : copies_) {
    ::unlink((c.placed ? c.path : c.temporary).c_str());
    c.placed = true;  // nothing left to remove
  }
}

std::vector<FoundLog> FindCommitLogs(const std::string& folder, bool all) {
  std::vector<FoundLog> found;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return found;
  while (const dirent* e = ::readdir(dir)) {
    if (e->d_name[0] != '.') continue;  // the logs' names start with a dot, data files seldom
    const std::string name = e->d_name;
    std::string tx;
    const bool temporary = IsTemporaryName(name);
    if (!temporary && !IsCommitLogName(name, &tx)) continue;
    FoundLog f;
    f.path = (fs::path(folder) / name).string();
    f.fd = ::open(f.path.c_str(), O_RDWR | O_CLOEXEC);
    if (f.fd < 0) continue;
    // The attempt is both test and acquisition: success means no live owner, and the lock is then
    // ours.
    f.held = !LockWhole(f.fd);
    if (temporary) {
      // A copy that never got in place: its transaction never reached its commit point.
      if (!f.held) ::unlink(f.path.c_str());
      ::close(f.fd);
      continue;
    }
    std::string bytes;
    // The name inside the log must match the file's name. An unreadable or mismatched log is still
    // returned, with valid false, so the caller can see it.
    f.valid = ReadAll(f.fd, &bytes) && DecodeCommitLog(bytes, &f.log) && f.log.tx == tx;
    if (f.held && !all) {
      ::close(f.fd);
      continue;
    }
    found.push_back(std::move(f));
  }
  ::closedir(dir);
  return found;
}

void CloseFound(std::vector<FoundLog>* found) {
  for (FoundLog& f : *found)
    if (f.fd >= 0) ::close(f.fd);
  found->clear();
}

std::string ReplaceIntentPath(const std::string& folder) {
  return (fs::path(folder) / (std::string(kPrefix) + kIntentName)).string();
}

std::string EncodeReplaceIntent(const ReplacePairs& pairs) {
  std::string out(kIntentMagic);
  PutU64(&out, pairs.size());
  for (const auto& [copy, target] : pairs) {
    PutBytes(&out, copy);
    PutBytes(&out, target);
  }
  return Sealed(std::move(out));
}

bool DecodeReplaceIntent(const std::string& bytes, ReplacePairs* pairs) {
  std::string body;
  if (!Unseal(bytes, kIntentMagic, &body)) return false;
  size_t at = sizeof kIntentMagic - 1;
  uint64_t count = 0;
  if (!GetU64(body, &at, &count) || count > body.size()) return false;
  pairs->resize(count);
  for (auto& [copy, target] : *pairs)
    if (!GetBytes(body, &at, &copy) || !GetBytes(body, &at, &target)) return false;
  return at == body.size();
}

ReplaceIntentWriter::~ReplaceIntentWriter() {
  if (!placed_ && !temporary_.empty()) ::unlink(temporary_.c_str());
  if (fd_ >= 0) ::close(fd_);
}

int16_t ReplaceIntentWriter::Write(const std::string& folder, const ReplacePairs& pairs,
                                   bool sync) {
  folder_ = folder;
  path_ = ReplaceIntentPath(folder);
  // The random part keeps this name clear of a leftover temporary file; competition for the folder
  // is settled only by the link below.
  temporary_ =
      (fs::path(folder) / (kPrefix + NewTransactionName() + kIntentTemporarySuffix)).string();
  fd_ = ::open(temporary_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    // The file was not created by this writer, so the destructor must not unlink that name.
    temporary_.clear();
    return StatusOf(errno);
  }
  // Held from the start: nobody completes an intent whose replace is still running.
  if (!LockWhole(fd_)) return status::kIoError;
  if (!WriteAll(fd_, EncodeReplaceIntent(pairs))) return StatusOf(errno);
  if (sync && ::fsync(fd_) != 0) return StatusOf(errno);
  // A link fails when the name is taken: one intent per folder.
  if (::link(temporary_.c_str(), path_.c_str()) != 0)
    return errno == EEXIST ? status::kFileLocked : StatusOf(errno);
  // Set as soon as the link exists: from here the destructor leaves the intent alone, even if the
  // folder sync below fails.
  placed_ = true;
  ::unlink(temporary_.c_str());
  if (sync && !SyncFolder(folder)) return status::kIoError;
  return status::kSuccess;
}

int16_t ReplaceIntentWriter::Remove(bool sync) {
  if (!placed_) return status::kSuccess;
  // Without this sync a power cut could keep the intent's removal but lose a rename made before
  // it, and nothing would be left to complete that rename.
  if (sync && !SyncFolder(folder_)) return status::kIoError;
  if (::unlink(path_.c_str()) != 0) return StatusOf(errno);
  placed_ = false;
  temporary_.clear();
  if (sync && !SyncFolder(folder_)) return status::kIoError;
  return status::kSuccess;
}

bool FindReplaceIntent(const std::string& folder, FoundIntent* found) {
  *found = FoundIntent();
  found->folder = folder;
  const std::string path = ReplaceIntentPath(folder);
  found->fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (found->fd < 0) return false;
  found->held = !LockWhole(found->fd);
  struct stat st {};
  // Removed by its process between our open and our lock: done.
  if (!found->held && (::fstat(found->fd, &st) != 0 || st.st_nlink == 0)) {
    CloseFound(found);
    return false;
  }
  std::string bytes;
  // A held intent is not read, so held with valid false means a running replace and not a damaged
  // intent.
  found->valid =
      !found->held && ReadAll(found->fd, &bytes) && DecodeReplaceIntent(bytes, &found->pairs);
  return true;
}

int16_t RemoveFound(FoundIntent* found, bool sync) {
  if (sync && !SyncFolder(found->folder)) return status::kIoError;
  if (::unlink(ReplaceIntentPath(found->folder).c_str()) != 0) return StatusOf(errno);
  if (sync && !SyncFolder(found->folder)) return status::kIoError;
  return status::kSuccess;
}

// Resetting fd makes a second call harmless.
void CloseFound(FoundIntent* found) {
  if (found->fd >= 0) ::close(found->fd);
  found->fd = -1;
}

namespace detail {
namespace {
std::atomic<bool> gJoint{true};
std::atomic<CommitFault> gFault{CommitFault::kNone};
std::atomic<int> gFaultStep{0};
}  // namespace

// The exchange swaps and reads in one step, so a caller can put back exactly the setting it
// replaced.
bool SetJointCommit(bool joint) {
  return gJoint.exchange(joint);
}

bool JointCommit() {
  return gJoint.load(std::memory_order_relaxed);
}

void SetCommitFault(CommitFault fault, int step) {
  gFaultStep.store(step);
  gFault.store(fault);
}

// With kDiskFull at step 3, step 2 passes, step 3 passes if it does not write, and a writing step
// 4 gets the disk-full status. kKill acts on the exact step alone and ignores `writes`.
int16_t CommitFaultAt(int step, bool writes) {
  const CommitFault fault = gFault.load(std::memory_order_relaxed);
  if (fault == CommitFault::kNone) return status::kSuccess;
  const int at = gFaultStep.load(std::memory_order_relaxed);
  if (fault == CommitFault::kKill && step == at) ::raise(SIGKILL);
  if (fault == CommitFault::kDiskFull && writes && step >= at) return status::kDiskFull;
  return status::kSuccess;
}
}  // namespace detail

}  // namespace btrieve
