// The cash book: the paid receipts of the cash register as one list, sorted by one of the head
// table's keys, with the deletion of a receipt and its positions, the marks of the hand-over and
// the hand-over itself as bookings in the accounting program.
//
// The list reads every paid receipt: a fixed number of rows would leave the later receipts out of
// every hand-over. Rows carry the head's physical position; deleting, handing over and writing the
// flag go through it.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "MessageService.h"
#include "cash/core/CashRecords.h"

namespace receivables {
class TWK_OFCK;
}

namespace cash {

// The head and position tables as the cash book uses them. Statuses are the engine's: 0 done,
// 4 no such record, 9 end of file.
class TCashBookFile {
 public:
  virtual ~TCashBookFile() = default;
  // Every head in the order of key (SaleHeadKey), handed to take with its physical position; the
  // status of a failing read (0 at the end).
  virtual int16_t ReadAll(int key,
                          const std::function<void(const SaleHead&, uint32_t position)>& take) = 0;
  virtual int16_t ReadAt(uint32_t position, SaleHead& head) = 0;
  virtual int16_t DeleteHeadAt(uint32_t position) = 0;
  // The position lfdNr of receipt belegNr; 4 when there is none.
  virtual int16_t DeletePosition(const QString& belegNr, int lfdNr) = 0;
  // gebucht := 2 on the head at position.
  virtual int16_t WriteHanded(uint32_t position) = 0;
};

struct CashBookRow {
  QString date;  // "dd.mm.yyyy"
  QString belegNr;
  QString account;
  QString name;
  double verkauf = 0;  // amount after discount
  double rabattPro = 0;
  double rabatt = 0;
  double mwSt1 = 0;
  double mwSt2 = 0;
  double brutto = 0;  // gross before discount
  QString kostenstelle;
  uint32_t position = 0;
  int zahlArt = 0;                // ZArt - 1: 0 "Rechn."
  uint8_t mark = kNotHandedOver;  // HandOverState
};

// A head as its row; nameFromFirstLine is the firm setting Anschrift_1_2.
CashBookRow RowOfHead(const SaleHead& head, uint32_t position, bool nameFromFirstLine);

// The firm values a hand-over books with.
struct CashBookAccounts {
  int32_t revenueAccount = 0;  // EKto3
  int32_t cashAccount = 0;     // EKto4
};

class TCashBook {
 public:
  TCashBook(TCashBookFile& file, MessageService& messages) : file_(file), messages_(messages) {}

  const std::vector<CashBookRow>& Rows() const { return rows_; }
  int Key() const { return key_; }

  // Every paid receipt in the order of key. False (with the status named) when the file could
  // not be read to its end; the rows read so far stay.
  bool Load(int key, bool nameFromFirstLine);
  bool Reload() { return Load(key_, nameFromFirstLine_); }

  // Asks, then deletes the head of row and its positions 1, 2, ... up to the first missing one.
  // The journal entry and the stock bookings stay. False when nothing was deleted.
  bool DeleteEntry(int row);

  // "markieren": every row not handed over gets the toggle's mark, then the toggle flips.
  void ToggleAllMarks();
  // Entering the section: the next "markieren" marks.
  void ResetMarkToggle() { markNext_ = true; }
  // A click on the row's check box: open and marked swap; a handed-over row stays.
  void ToggleMark(int row);

  // The booking of one row on the link: the result of the last library call, above 0 success.
  int32_t BookRow(receivables::TWK_OFCK& link, const CashBookRow& row, int32_t client,
                  int32_t batch, const CashBookAccounts& accounts) const;

  // "LEDGRA" after its confirmation, on a ready link with client and batch chosen: books every
  // marked row, writes the flag of each booked one, and names the refused ones with their status
  // texts. Returns the number of rows booked.
  int HandOver(receivables::TWK_OFCK& link, int32_t client, int32_t batch,
               const CashBookAccounts& accounts);

 private:
  TCashBookFile& file_;
  MessageService& messages_;
  std::vector<CashBookRow> rows_;
  int key_ = kKshKeyDate;
  bool nameFromFirstLine_ = false;
  bool markNext_ = true;
};

// The whole "LEDGRA" run of the window: the confirmation, the status, the client and the batch
// choice (the batch kept in *batch when none is chosen), then the hand-over. The link is the
// window's, made on first use.
struct CashBookHandOverServices {
  std::function<void(const QString&)> hint;  // the main window's hint line
  void* window = nullptr;                    // the parent of the library's dialogs
};
int TransferMarkedBookings(TCashBook& book, receivables::TWK_OFCK& link, int32_t* batch,
                           const CashBookAccounts& accounts,
                           const CashBookHandOverServices& services, MessageService& messages);

}  // namespace cash
