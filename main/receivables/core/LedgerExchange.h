// The exchange of personal accounts (customers and suppliers) between the address file and the
// accounting program: the hand-over of addresses as personal accounts (all customers, the
// customers of journal entries not yet handed over, all suppliers) and the take-over of the
// program's accounts into the address file. The window (TUebernahmeForm) runs these and shows
// their progress through the hooks.
//
// A refused account does not stop a run; every refusal is named with its status text after
// "Übergabe beendet!". An account number the record's field cannot hold whole is refused before
// the call (-10) instead of reaching the program cut to another account's number.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "MessageService.h"
#include "receivables/core/OFCK.h"

class TVAccess;

namespace receivables {

// A place text split into its parts: "D 12345 Berlin" gives D, 12345 and Berlin.
struct PlaceParts {
  QString country;
  QString postcode;
  QString city;
  bool operator==(const PlaceParts&) const = default;
};
PlaceParts SplitPlace(const QString& ort);

// The short name proposed when the program already has key: a key of more than 7 characters not
// ending in a digit is cut to 7, then "1" is appended, or the number after its last digit d
// (MAIER9 gives MAIER910); a proposal beyond 8 characters keeps as much of the key as lets the
// appended number fit (MUELLER9 gives MUELLE10).
QString NextShortName(const QString& key);

// The positions of the record Peko writes.
struct PekoRecord {
  enum : int {
    kClient = 0,
    kPaymentDays = 16,
    kAccount = 60,
    kShortName = 68,
    kName1 = 77,
    kName2 = 134,
    kVatId = 175,
    kCountry = 191,
    kPostcode = 200,
    kCity = 207,
    kStreet = 238,
    kContact = 291,
    kPhone = 405,
    kFax = 426,
    kEmail = 447,
    kBank = 1092,
    kBankCode = 1133,
    kBankAccount = 1142,
  };
  static constexpr int kAccountWidth = 8;
  static constexpr int kShortNameWidth = 9;
};

struct ExchangeSettings {
  int anschrift12 = 2;          // the firm's Anschrift_1_2
  int32_t fibuMandant = 1;      // the client the take-over reads
  bool countryInPlace = false;  // "Landeskennzeichen"
};

struct ExchangeRefusal {
  QString account;
  int32_t status = 0;
};

class TLedgerExchange {
 public:
  TLedgerExchange(TWK_OFCK& link, MessageService& messages) : link_(link), messages_(messages) {}

  int32_t client = 1;      // of the hand-overs
  bool acceptAll = false;  // the bank question answered with Ignore
  bool cancel = false;     // "&Abbruch"
  // After each account, with the address current in the view: the window's panel and pending
  // messages (through which "&Abbruch" arrives).
  std::function<void(const TVAccess& address)> onAccount;

  // kind 'D' all customers, 'S' the customers of journal entries not handed over (journal: a view
  // of table 36), 'K' all suppliers; addresses a view of table 3 or 4. Ends with "Übergabe
  // abgebrochen!" or "Übergabe beendet!" and the refusals. The number of accounts sent.
  int HandOverAccounts(char kind, TVAccess& addresses, TVAccess* journal,
                       const ExchangeSettings& settings);
  // kind 'D' or 'K': the program's accounts into addresses. The number stored.
  int TakeOverAccounts(char kind, TVAccess& addresses, const ExchangeSettings& settings);

  // The bank question for an address without bank, bank code or account number: true to send.
  bool CheckBankData(const TVAccess& address);
  // The record of the address current in the view.
  TOFCKPekoRecord FillPersonalAccount(const TVAccess& address, int32_t kind,
                                      const ExchangeSettings& settings) const;

  const std::vector<ExchangeRefusal>& Refusals() const { return refusals_; }

 private:
  void SendAccount(TVAccess& addresses, int32_t kind, const ExchangeSettings& settings, int& sent);
  int32_t SendPersonalAccount(TVAccess& addresses, TOFCKPekoRecord& record, int32_t kind,
                              bool change, uint32_t position);

  TWK_OFCK& link_;
  MessageService& messages_;
  std::vector<ExchangeRefusal> refusals_;
};

}  // namespace receivables
