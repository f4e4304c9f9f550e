// TADRLongRecord: an address in memory as the address windows hand it to each other: the name
// lines, street, town and phones as the extended-address file holds them (40 characters a line),
// and e-mail and homepage. Passed by value; the receiver works on its own copy.
//
// TAddressClipboard: the one address the user copied last, shared by the address windows (which
// fill it) and the document editor's address band (which pastes from it). The composition root
// owns one and hands it to every window that uses it; it holds an address exactly while its
// record's reference is not empty. Main thread only.
#pragma once

#include <QString>

struct TADRLongRecord {
  QString Leading;  // left empty by every caller
  // The kind letter of the address ("D", "K", "P"), "N" on the clipboard, "R" for a project's
  // customer in the invoice-address window, or the customer's account for a project address.
  QString Reference;
  QString Name1, Name2, Name3, Name4;
  QString Strasse, Ort;
  QString Telefon, Fax, Mobiltelefon;
  QString Email, Homepage;

  bool operator==(const TADRLongRecord&) const = default;
};

// The width of a name, street, town or phone line.
inline constexpr int kAddressLineWidth = 40;

class TAddressClipboard {
 public:
  const TADRLongRecord& Record() const { return record_; }
  bool HoldsAddress() const { return !record_.Reference.isEmpty(); }

  // What the "copy to the clipboard" buttons store: the record emptied, the reference "N" and
  // the six name and address lines.
  void CopyLines(const QString& name1, const QString& name2, const QString& name3,
                 const QString& name4, const QString& strasse, const QString& ort);
  // A whole record, as the address window stores it before it opens the extended address.
  void Set(const TADRLongRecord& record) { record_ = record; }
  void Clear() { record_ = {}; }

 private:
  TADRLongRecord record_;
};
