#pragma once
// What a printed document books, decided while the document is made and written only after the
// whole print has succeeded: a print that fails half way books nothing. The steps that decide
// (the payment line, the journal entry, stock, costs, statistics) add one write each, in the
// order they must be written; Execute runs them in that order and stops at the first failure.
//
// A write looks its record up again before it inserts, so that running a plan whose record has
// meanwhile been written updates it instead of inserting it twice. A write answers the engine
// status of its last operation: 0 when written (or when it found nothing to do).

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

namespace print {

struct TBookingWrite {
  QString table;  // the table written ("LTP", "JOU", "LAG", "MAT", "BEL", "STA", "FKT")
  QString what;   // what is written, in the user's words ("Zahlungszeile 01", "Journal 4711")
  std::function<int16_t()> write;
};

// What the print says when it did not finish and its planned bookings were dropped.
inline const QString kPrintNotCompletedMessage =
    QStringLiteral("Der Druck wurde nicht abgeschlossen. Es wurde nichts verbucht.");

class TDocBookingPlan {
 public:
  void Clear() { writes_.clear(); }
  bool Empty() const { return writes_.empty(); }
  const std::vector<TBookingWrite>& Writes() const { return writes_; }

  void Add(QString table, QString what, std::function<int16_t()> write);

  // Runs the writes in order and empties the plan. True when every write answered 0; otherwise
  // the rest is not run and error (when given) holds the message naming the table, the status,
  // what failed and what had been written before it.
  bool Execute(QString* error = nullptr);

  // The message of a failed write.
  static QString FailureMessage(const TBookingWrite& failed, int16_t status,
                                const QStringList& written);

 private:
  std::vector<TBookingWrite> writes_;
};

}  // namespace print
