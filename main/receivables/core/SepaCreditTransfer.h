// The SEPA credit transfer file (pain.001.002.03, customer credit transfer initiation of ISO 20022
// in the German banks' variant): the payment run adds the firm's account and one transaction per
// transfer, the writer completes the rows and saves the document as UTF-8 XML with CR LF line
// ends.
//
// The three tables are plain rows in the order added (row numbers in messages count from 1).
// A text field that was never set is empty; every text is stored as written: control characters
// made blanks, umlauts and ß transliterated, then cut to its field's length, so that no text grows
// past its field on writing. IBAN and BIC are stored in their normal form (no blanks, capitals).
// Money is held in cents.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class MessageService;

namespace receivables {

// memH: the group header, one row once a file was written.
struct SepaHeaderRow {
  QString MsgId;                   // 35
  QString CreDtTm;                 // 30
  std::optional<int> NbOfTxs;      //
  std::optional<int64_t> CtrlSum;  // cents
  QString InitgPtyNm;              // 70
};

// memP: one payment-information block (the debtor's account).
struct SepaPaymentInfoRow {
  QString PmtInfId;                // 35
  QString PmtMtd;                  // 20
  std::optional<int> NbOfTxs;      //
  std::optional<int64_t> CtrlSum;  // cents
  QString Svctl;                   // 4
  QDate ReqdExctnDt;               // null: not set
  QString DbtrNm;                  // 70
  QString DbtrAcctIBAN;            // 34
  QString DbtrAgtBIC;              // 11
  QString ChrgBr;                  // 4
  // The check of the whole value given, before it was cut to its field.
  bool ibanValid = false;
  bool bicValid = false;
};

// memT: one credit transfer.
struct SepaTransactionRow {
  QString EndToEndId;               // 35
  std::optional<int64_t> InstrAmt;  // cents; none for an amount that is no finite number
  QString CdtrAgtBIC;               // 11
  QString CdtrNm;                   // 70
  QString CdtrAcctIBAN;             // 34
  QString UstrdRmtInf;              // 140
  bool ibanValid = false;
  bool bicValid = false;  // an empty BIC counts as invalid: the schema requires one
};

class TTransSEPA {
 public:
  using Clock = std::function<QDateTime()>;

  // `now` is read anew for each of the times the file carries (tests hand in a fixed clock).
  explicit TTransSEPA(Clock now = &QDateTime::currentDateTime);

  // `executionDate` in days since 30.12.1899 as the date edit gives it; -1 leaves it to
  // WriteFile, which puts in today.
  void AddPaymentInfo(const QString& debtorName, const QString& debtorIban, double executionDate,
                      const QString& debtorBic);
  // `amount` in euro, rounded to cents once here.
  void AddTransaction(const QString& creditorName, const QString& creditorIban,
                      const QString& remittance, const QString& creditorBic, double amount);

  // Completes the rows and saves the document to `fileName`, replacing an existing file. A file
  // the bank's schema would refuse is not written: every row at fault is named in one error
  // message, and so is a failed save. True when the file was written by this call; on false an
  // existing file of that name is left as it was and nothing else is left behind.
  bool WriteFile(const QString& fileName, MessageService& messages);

  std::vector<SepaHeaderRow> memH;
  std::vector<SepaPaymentInfoRow> memP;
  std::vector<SepaTransactionRow> memT;

 private:
  QStringList Faults() const;
  void Complete();
  QByteArray Document() const;

  Clock now_;
};

}  // namespace receivables
