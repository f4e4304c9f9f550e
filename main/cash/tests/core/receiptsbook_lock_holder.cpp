// Another workstation with the receipts book open: takes the book's lock for the book file given,
// prints the result (0 taken, 1 held elsewhere, 2 failed) and keeps the lock until its standard
// input closes. Usage: cash_receiptsbook_lock_holder <book file>.
#include <unistd.h>

#include <QString>
#include <cstdio>

#include "MessageService.h"
#include "cash/core/ReceiptsBookView.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  ErrorStreamMessageService messages;
  cash::TReceiptsBookLock lock;
  const auto result = lock.Take(QString::fromLocal8Bit(argv[1]), messages);
  std::printf("%d\n", int(result));
  std::fflush(stdout);
  char c;
  while (::read(0, &c, 1) > 0) {
  }
  return 0;
}
