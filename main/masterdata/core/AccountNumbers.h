// Account numbers of the address file: the ranges of the three kinds, the check of a typed
// account, and the proposal of the account for a new address.
//
// The proposal reads key 0 (KZ, Konto, Extension) of the address file through AccountLookup, so
// that the rule can run over the engine (TAddressAccountLookup) or anything else that answers
// the same two questions. Nothing here shows a message or touches a window: a result carries the
// German text the form shows through the message service, and the caption text of a running gap
// search goes to a callback that is called, never left to pump events.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class TVAccess;

namespace masterdata {

// The kind letter of an address record (KZ).
enum class AddressKind : char { Customer = 'D', Supplier = 'K', Staff = 'P' };

// The whole number a trimmed account text reads as; nullopt for anything else (empty included).
std::optional<int64_t> AccountValue(std::string_view text);

// The information message for an account typed for a new address of kind when it lies outside
// the kind's range (customers 10000 to 69999, suppliers 70000 to 99999, staff below 10000); an
// empty text when it is accepted. A text that is no number counts as 0.
QString AccountRangeMessage(AddressKind kind, const QString& typed);

// The two reads a proposal makes on key 0 of the address file. Both answer the engine's status:
// 0 found, 4 (key not found) when there is no such record, anything else a failed read.
class AccountLookup {
 public:
  virtual ~AccountLookup() = default;
  // The greatest record at or below (kind, limit, Extension 0): its kind letter and account.
  virtual int16_t AtOrBelow(char kind, const std::string& limit, char& foundKind,
                            std::string& foundAccount) = 0;
  // Whether the record (kind, account, Extension 0) exists.
  virtual int16_t Exists(char kind, const std::string& account) = 0;
};

// The lookups over a record view of the address file (DEB_Table, KRE_Table or PER_Table; they
// share the key fields), opened by the caller. They use the view's record buffer, key number and
// position, so a window hands in a view of its own rather than the one that shows its record.
class TAddressAccountLookup : public AccountLookup {
 public:
  explicit TAddressAccountLookup(TVAccess& view);
  int16_t AtOrBelow(char kind, const std::string& limit, char& foundKind,
                    std::string& foundAccount) override;
  int16_t Exists(char kind, const std::string& account) override;

 private:
  void SetKey(char kind, const std::string& account);

  TVAccess& view_;
  int kz_;
  int konto_;
  int extension_;
};

// What a proposal ended with.
struct AccountProposal {
  enum class Outcome {
    Proposed,    // account holds the number
    NoNumber,    // the range holds no free number the rule can reach
    NotANumber,  // the kind's highest account is no number
    ReadFailed,  // a read of the file failed with status
  };
  Outcome outcome = Outcome::NoNumber;
  QString account;
  int16_t status = 0;

  bool IsProposed() const { return outcome == Outcome::Proposed; }
  // The information message for a proposal that gave no number; empty for a number.
  QString Message() const;
};

// Called with the caption suffix (" (suche freie Kundennummer... 10003)") before each step of the
// gap search; the caller shows it after its caption and restores the caption afterwards.
using ProposalProgress = std::function<void(const QString& captionSuffix)>;

// The account number for a new address of kind: the kind's highest account plus one while that
// stays within the range; when the highest is at the upper limit, the first free number counted
// up from the lower limit (staff: from 1000). Accounts compare as text in key 0, so staff 5 ranks
// above staff 1000, and a customer's highest account below 10000 leaves no number.
AccountProposal ProposeAccountNumber(AddressKind kind, AccountLookup& lookup,
                                     const ProposalProgress& progress = {});

}  // namespace masterdata
