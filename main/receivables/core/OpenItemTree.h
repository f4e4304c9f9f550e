// The tree of the open-items window: both directions' open items as plain rows in the order of
// one of the seven sorts, with the counts and sums per direction, built from the OP file
// (OpenItemRecords.h) through a view the caller opened. The window shows the rows as they are;
// nothing here knows a widget.
//
// Two roots, "Ausgangsrechnungen" (outgoing, index 0) and "Eingangsrechnungen" (incoming, index
// 1); below them group nodes and item nodes by sort (SortCaption names them). An item node keeps
// the physical position of its record, through which the window reads it again. Sorts 0 to 4 keep
// the order of their key; sorts 5 and 6 order the nodes of every level by their text.
//
// Also here: the VAT note of a shown item and the search for a node by a part of its text.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class MessageService;
class TVAccess;

namespace receivables {

struct OpenItem;

inline constexpr int kOpenItemSortCount = 7;

// The caption of sort n in the sort box (0 to 6).
QString SortCaption(int sort);
// The OP key sort n reads by: 0 to 4 their own, 5 and 6 key 0. Key 6, which the file does not
// have, would give the same tree, since sort 6 orders its nodes by text.
int SortKey(int sort);

// The images of the tree's nodes.
enum OpenItemImage : int {
  kImageOutgoingRoot = 0,
  kImageOutgoingRootSelected = 1,
  kImageIncomingRoot = 2,
  kImageIncomingRootSelected = 3,
  kImageGroup = 4,
  kImageSelected = 5,  // a group or an item when selected
  kImageOutgoingItem = 6,
  kImageIncomingItem = 7,
  kImageOutgoingMarked = 8,  // marked for the payment run
  kImageIncomingMarked = 9,
};

struct OpenItemNode {
  enum class Kind { Root, Group, Item };
  Kind kind = Kind::Item;
  QString text;
  int image = kImageGroup;
  int selectedImage = kImageSelected;
  uint32_t position = 0;  // items: the record's physical position
  int parent = -1;        // -1 for a root
  std::vector<int> children;
};

struct DirectionTotals {
  int count = 0;
  double gross = 0;  // the sum of Brutto1
  double open = 0;   // the sum of Nochoffen

  bool operator==(const DirectionTotals&) const = default;
};

// The address's search key by direction ("A" a customer, "E" a supplier) and account; nullopt
// when there is no such address.
using AddressKeyLookup =
    std::function<std::optional<QString>(const QString& einAus, const QString& konto)>;

class OpenItemTree {
 public:
  static constexpr int kOutgoingRoot = 0;
  static constexpr int kIncomingRoot = 1;

  // Both roots, nothing below them, counts and sums 0.
  OpenItemTree();

  // Reads every record of items on the key of sort (0 to 6) from the first to the last. A record
  // that cannot be read shows "Fehler! " and the reason through messages and the build goes on;
  // a read that fails ends it, and what was read stays. Sort 5 asks addressKey for the search
  // key of each account.
  static OpenItemTree Build(TVAccess& items, int sort, const AddressKeyLookup& addressKey,
                            MessageService& messages);

  const std::vector<OpenItemNode>& Nodes() const { return nodes_; }
  const OpenItemNode& Node(int index) const { return nodes_.at(size_t(index)); }
  int Sort() const { return sort_; }
  const DirectionTotals& Totals(bool incoming) const { return totals_[incoming ? 1 : 0]; }

  // The node's image changed (the payment run's marks); an index out of range changes nothing.
  void SetImage(int index, int image);
  // Whether the node lies in the outgoing branch.
  bool Outgoing(int index) const;
  // The nodes in the order they are shown, each before its children.
  std::vector<int> ShownOrder() const;
  // The first node, in the order shown, whose text contains part; -1 when none does.
  int FindText(const QString& part) const;

 private:
  int Add(OpenItemNode node);

  std::vector<OpenItemNode> nodes_;
  std::array<DirectionTotals, 2> totals_{};
  int sort_ = 0;
};

// The texts of the tree: an amount with thousands separators and 2 decimals, a date (day number)
// in the short date format.
QString AmountText(double value);
QString DateText(double dayNumber);

// The note on the VAT of a shown item whose Steuer1 is not the VAT its gross holds at Mwst1; empty
// when it is, when Mwst1 is 0, or when the back-claim is no more than a cent of rounding.
QString VatNote(const OpenItem& item);

// The search key of the address of kind "D" (customers) or "K" (suppliers) with the account,
// read on key 0 of a view of the address file; nullopt when there is none.
std::optional<QString> AddressSearchKey(TVAccess& addresses, const QString& kind,
                                        const QString& konto);

}  // namespace receivables
