#pragma once
// The option state of the document print: one flag per check box of the print dialog, found by
// the box's name ("LangtextBox", "CBNachtrag" ...), each with the key it has in the print options
// file and its default. Every step of a print run reads its options here by box name; the dialog
// puts its boxes on this object and the options file is read into it by key.
//
// A name that is no box of the table is a programming error and raises std::invalid_argument.

#include <QString>
#include <span>
#include <string_view>
#include <vector>

namespace print {

struct TDocPrintOption {
  std::string_view key;  // in the options file
  std::string_view box;  // the check box's name
  std::string_view caption;
  bool defaultOn = false;
};

// Every option in the order of the dialog's groups (Text, Los, Titel, Position, Summen,
// Zuweisungen, the printer tab, the booking panel).
std::span<const TDocPrintOption> DocPrintOptionTable();

class TDocPrintOptions {
 public:
  // Every option at its default.
  TDocPrintOptions();

  bool Checked(std::string_view box) const;
  void SetChecked(std::string_view box, bool on);
  // By the options file's key (without regard to case, as the file is read); false when the key
  // is no option.
  bool SetByKey(const QString& key, bool on);
  // Every option back to its default.
  void Reset();

 private:
  size_t IndexOf(std::string_view box) const;
  std::vector<bool> checked_;
};

}  // namespace print
