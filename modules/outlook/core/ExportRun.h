// The export of addresses as contacts into one folder of the contact store: the exchange file
// names the addresses (kind, tab, account), the mapping which address field fills which contact
// property, the page-6 entry what happens to a contact that exists already. One address at a time
// on the caller's thread; pending events run after each, and the cancel flag is read between two.
//
// An overwrite saves the new contact before the old one is deleted, so a failed write loses
// nothing.
#pragma once

#include <QString>
#include <functional>
#include <utility>
#include <vector>

#include "outlook/core/MappingFile.h"

class TBTRVTable;

namespace libframe {
class TDM_Global;
}

namespace outlook {

class TOutlookClass;

// Decisions for an entry that exists on the other side.
enum TExchangeDecision {
  edNone = 0,
  edIgnore = 1,
  edOverwrite = 2,
  edMerge = 3,
  edNextNumber = 4,
  edCancel = 5
};

// The decision a page-6 entry gives (1 cancel, 2 ignore, 3 overwrite, 4 merge, 5 next number),
// edNone for 0 "ask"; and the entry that stores a remembered decision.

// The address view of a kind letter ("D" DEB, "K" KRE, "P" PER), or nullptr.
const char* AddressViewOfKind(const QString& kind);

// Positions the extended-address view on the account's record of the kind letter, the first of
// them in key order as a walk from the first record finds it (its key's case-blind range, then
// the exact texts), without reading the records of other accounts.
bool LocateExtended(TBTRVTable& view, const QString& account, const QString& kind);

// The address side: positions an address and reads a mapped field of it.
class TAddressReader {
 public:
  virtual ~TAddressReader() = default;
  virtual bool LocateAddress(const QString& kind, const QString& account) = 0;
  // The text of the field of the table code's present record; "" without a table or field.
  virtual QString ReadAddressValue(const QString& code, const QString& field) = 0;
};

// Over the exchange data module's address views (DEB, KRE, PER) and the extended addresses
// (ADRL), whose "e" record gives "EMail" and "URL" first. The views must be open.
class TViewAddressReader : public TAddressReader {
 public:
  explicit TViewAddressReader(libframe::TDM_Global& dm) : dm_(dm) {}
  bool LocateAddress(const QString& kind, const QString& account) override;
  QString ReadAddressValue(const QString& code, const QString& field) override;

 private:
  libframe::TDM_Global& dm_;
};

// The answer of the duplicate dialog: the pressed button's decision and its check box.
struct TExistingAnswer {
  int Decision = edNone;
  bool Remember = false;
};

// The decision for an entry that exists: the page-6 entry's, else the dialog's answer (absent:
// ignore), whose remembered decisions up to last are stored in the entry.
int ExistingDecision(int& entry, const std::function<TExistingAnswer()>& ask, int last);

struct TExportServices {
  // Page 9's last line and the protocol; a protocol that fails to write raises and ends the run.
  std::function<void(const QString& text)> Log;
  std::function<void(const QString& text)> ErrorBox;
  // The duplicate dialog with the existing contact's line; absent: ignore.
  std::function<TExistingAnswer(const QString& contactLine)> AskExisting;
  // Counter and "Kontakt in Werkora®" of the address in hand.
  std::function<void(int index, int count, const QString& contact)> Progress;
  std::function<void()> ProcessMessages;
};

// The exchange file's lines with a tab: kind and account, trimmed. Missing or unreadable: none.
// UTF-8 when valid, else Windows-1252.
std::vector<std::pair<QString, QString>> ReadExchangeFile(const QString& fileName);

// The part of "Ort" (postcode and town together) a contact label takes in data model "6":
// "region..." the letters before the first digit, "postleitzahl..." the postcode,
// "ort..." the town; values of 5 characters or fewer and other labels stay whole.
QString OrtPartFor(const QString& label, const QString& value);

// Failed: an error left the loop (a protocol line that could not be written).
enum class TRunEnd { NoData, Done, Cancelled, Failed };

class TExportRun {
 public:
  TExportRun(TOutlookClass& outlook, TAddressReader& addresses, const TMappingList& mapping,
             TExportServices services);

  QString FolderKey;
  char DataModel = '6';
  // The page-6 entry: 0 ask, 1 cancel, 2 ignore, 3 overwrite, 4 merge; a remembered answer of
  // the dialog is stored here.
  int ExistingEntry = 0;
  // Set by the page's "Abbrechen"; read between two addresses.
  bool Cancelled = false;

  TRunEnd Run(const std::vector<std::pair<QString, QString>>& lines);
  void ExportContact(const QString& kind, const QString& account);

 private:
  void Log(const QString& text);
  void ErrorBox(const QString& kind, const QString& account, const QString& status);
  void Export(const QString& kind, const QString& account);

  TOutlookClass& outlook_;
  TAddressReader& addresses_;
  const TMappingList& mapping_;
  TExportServices services_;
  bool wrongMappingShown_ = false;
  // The contact property of each mapping item, resolved when the run starts.
  std::vector<QString> properties_;
};

}  // namespace outlook
