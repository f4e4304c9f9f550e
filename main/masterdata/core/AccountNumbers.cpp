/*
 * Checks typed account numbers against the range of their address kind and proposes the number for
 * a new address. RangeOf supplies the limits for both jobs. A proposal first asks the lookup for
 * the highest account of the kind, and tries single numbers only when that account has reached the
 * upper limit. The lookup over a record view fills the key fields anew before each read and turns
 * the end of the file into "key not found", so the proposal has one status to test for a missing
 * record.
 */
#include "masterdata/core/AccountNumbers.h"

#include <charconv>

#include "VAccess.h"
#include "btrieve_api.h"

namespace masterdata {

namespace st = btrieve::status;

namespace {

struct KindRange {
  int64_t lower;      // lowest account accepted when typed
  int64_t upper;      // highest account accepted and proposed
  int64_t firstFree;  // where the gap search starts
  // The same number as upper, as text, because the key compares accounts as text. The two have to
  // be changed together.
  const char* upperText;
  const char* whenEmpty;  // the proposal when the kind has no record
  const char* searching;  // the caption's word for the gap search
};

// Staff accept anything below 10000 typed, but proposals start at 1000.
KindRange RangeOf(AddressKind kind) {
  switch (kind) {
    case AddressKind::Customer:
      return {10000, 69999, 10000, "69999", "10000", "Kundennummer"};
    case AddressKind::Supplier:
      return {70000, 99999, 70000, "99999", "70000", "Lieferantennummer"};
    case AddressKind::Staff:
      break;
  }
  // The lowest possible value as lower limit means that the check of the next number against it
  // can never refuse a staff proposal.
  return {INT64_MIN, 9999, 1000, "9999", "1000", "Personalnummer"};
}

std::string_view Trimmed(std::string_view text) {
  // The cast matters where char is signed: bytes from 0x80 up, such as those of umlauts, would
  // otherwise be negative and be trimmed as blanks.
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

AccountProposal Proposed(int64_t number) {
  return {AccountProposal::Outcome::Proposed, QString::number(number), 0};
}

}  // namespace

// The whole trimmed text has to be consumed: " 10005 " gives 10005, but "12a" stops at the letter
// and gives nullopt. So does a number too large for 64 bits, and also a leading plus, which
// from_chars does not accept. A minus is accepted.
std::optional<int64_t> AccountValue(std::string_view text) {
  text = Trimmed(text);
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// An empty text counts as 0, so it brings the message for customers and suppliers but is accepted
// for staff.
QString AccountRangeMessage(AddressKind kind, const QString& typed) {
  const int64_t value = AccountValue(typed.toStdString()).value_or(0);
  const KindRange range = RangeOf(kind);
  if (value <= range.upper && (kind == AddressKind::Staff || value >= range.lower)) return {};
  switch (kind) {
    case AddressKind::Customer:
      return QStringLiteral("Nummernkreis Debitoren\rvon 10000 bis 69999!");
    case AddressKind::Supplier:
      return QStringLiteral("Nummernkreis Kreditoren\rvon 70000 bis 99999!");
    case AddressKind::Staff:
      break;
  }
  return QStringLiteral("Nummernkreis Personal\rvon 0000 bis 9999!");
}

// FieldIndex answers for the name set just before it, so each pair of calls has to stay together.
// The lookups then work with the stored indexes.
TAddressAccountLookup::TAddressAccountLookup(TVAccess& view) : view_(view) {
  view_.SetFieldName("KZ");
  kz_ = view_.FieldIndex();
  view_.SetFieldName("Konto");
  konto_ = view_.FieldIndex();
  view_.SetFieldName("Extension");
  extension_ = view_.FieldIndex();
}

// Both lookups begin here. The read that follows uses the same view, so the key is built
// completely each time and does not rely on what an earlier read left.
void TAddressAccountLookup::SetKey(char kind, const std::string& account) {
  view_.Clear();
  view_.SetIndexNumber(0);
  view_.SetFieldValue(kz_, std::string(1, kind));
  view_.SetFieldValue(konto_, account);
  view_.SetFieldValue(extension_, int64_t(0));
}

int16_t TAddressAccountLookup::AtOrBelow(char kind, const std::string& limit, char& foundKind,
                                         std::string& foundAccount) {
  SetKey(kind, limit);
  const int16_t status = view_.GetLessOrEqual();
  if (status == st::kEndOfFile) return st::kKeyNotFound;
  if (status != st::kSuccess) return status;
  const std::string kz = view_.FieldText(kz_);
  // An empty KZ becomes a NUL character, which equals no kind letter, so the proposal treats it
  // like a record of another kind.
  foundKind = kz.empty() ? '\0' : kz.front();
  foundAccount = view_.FieldText(konto_);
  return status;
}

int16_t TAddressAccountLookup::Exists(char kind, const std::string& account) {
  SetKey(kind, account);
  const int16_t status = view_.GetEqual();
  return status == st::kEndOfFile ? st::kKeyNotFound : status;
}

QString AccountProposal::Message() const {
  switch (outcome) {
    case Outcome::Proposed:
      return {};
    case Outcome::NoNumber:
      return QStringLiteral("2 Automatische Nummernvergabe nicht möglich!");
    case Outcome::NotANumber:
      return QStringLiteral("1 Automatische Nummernvergabe nicht möglich!");
    case Outcome::ReadFailed:
      break;
  }
  return QStringLiteral("Automatische Nummernvergabe nicht möglich!\rStatus: %1").arg(status);
}

AccountProposal ProposeAccountNumber(AddressKind kind, AccountLookup& lookup,
                                     const ProposalProgress& progress) {
  using O = AccountProposal::Outcome;
  const KindRange range = RangeOf(kind);
  const char letter = static_cast<char>(kind);

  char foundKind = '\0';
  std::string found;
  // The read is not confined to the kind: without any supplier, the greatest key at or below K and
  // 99999 can be a customer record. Hence the comparison of the letters, which then leads to
  // 70000.
  int16_t status = lookup.AtOrBelow(letter, range.upperText, foundKind, found);
  if (status == st::kKeyNotFound || (status == st::kSuccess && foundKind != letter))
    return {O::Proposed, QString::fromLatin1(range.whenEmpty), 0};
  if (status != st::kSuccess) return {O::ReadFailed, {}, status};

  const std::optional<int64_t> highest = AccountValue(found);
  if (!highest) return {O::NotANumber, {}, 0};
  // For example, a highest customer account of 10007 gives 10008, and 69998 still gives 69999.
  // Only 69999 itself leads to the gap search.
  if (*highest < range.upper) {
    const int64_t next = *highest + 1;
    // A kind whose highest account lies below its range gets nothing rather than a number
    // outside it; staff have no lower bound.
    if (next < range.lower) return {O::NoNumber, {}, 0};
    return Proposed(next);
  }

  // The highest account is at (or textually past) the upper limit: look for a gap.
  const QString caption = QStringLiteral(" (suche freie %1... ").arg(range.searching);
  // Makes one read for each number until one is free, so a full customer range costs 60000 reads.
  // Staff numbers below 1000 are not tried. A failed read ends the search, as the number could not
  // be shown to be free.
  for (int64_t n = range.firstFree; n <= range.upper; ++n) {
    // The callback is optional, and calling an empty std::function would throw.
    if (progress) progress(caption + QString::number(n) + u')');
    status = lookup.Exists(letter, std::to_string(n));
    if (status == st::kKeyNotFound) return Proposed(n);
    if (status != st::kSuccess) return {O::ReadFailed, {}, status};
  }
  return {O::NoNumber, {}, 0};
}

}  // namespace masterdata
