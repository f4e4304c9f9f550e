// Takes one lock file for the lock-file race test: waits until its standard input closes (so
// that several helpers start at the same moment), then tries the lock.
// Usage: foundation_lock_helper <data directory> <name>. Exit 0: taken, 1: held elsewhere, 2:
// error.
#include <unistd.h>

#include <QString>
#include <cstdio>

#include "LockFiles.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  char c;
  while (::read(0, &c, 1) > 0) {
  }
  QString error;
  if (CreateLockFile(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), &error))
    return 0;
  if (error.isEmpty()) return 1;
  std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
  return 2;
}
