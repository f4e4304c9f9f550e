#include "StationPresence.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>

namespace {

struct flock ByteLock(short type, int slot) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = slot;
  lock.l_len = 1;
  return lock;
}

}  // namespace

TStationPresence::TStationPresence(const QString& dataPath) {
  const QByteArray path = QFile::encodeName(dataPath + QLatin1String(kFileName));
  fd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd_ < 0) return;
  for (int slot = 0; slot < kSlots; ++slot) {
    struct flock lock = ByteLock(F_WRLCK, slot);
    if (::fcntl(fd_, F_OFD_SETLK, &lock) == 0) {
      slot_ = slot;
      return;
    }
  }
}

TStationPresence::~TStationPresence() {
  if (fd_ >= 0) ::close(fd_);
}

int TStationPresence::Count() const {
  if (fd_ < 0) return -1;
  int count = 0;
  for (int slot = 0; slot < kSlots; ++slot) {
    if (slot == slot_) {
      ++count;
      continue;
    }
    struct flock lock = ByteLock(F_WRLCK, slot);
    if (::fcntl(fd_, F_OFD_GETLK, &lock) != 0) return -1;
    if (lock.l_type != F_UNLCK) ++count;
  }
  return count;
}
