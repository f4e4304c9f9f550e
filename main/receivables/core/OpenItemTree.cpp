/*
 * Turns the open items into a tree in one pass over a key, and formats the amounts, dates and VAT
 * note. Nodes lie in one vector and refer to each other by index; the constructor puts in the two
 * roots, and Build hangs groups and items below them through Add. Groups form from neighbouring
 * records with equal texts, so the key read must suit the sort. ShownOrder walks the finished
 * tree, and FindText searches in that order.
 */
#include "receivables/core/OpenItemTree.h"

#include <QCollator>
#include <QDate>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <exception>
#include <map>

#include "ControllKeys.h"
#include "MessageService.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "receivables/core/OpenItemRecords.h"

namespace receivables {

namespace {

namespace st = btrieve::status;

const QString kCaption = QStringLiteral("Werkora");
const QString kNoAddress = QStringLiteral("keine Adresse!!!");

// Money as stored is the 6-byte real just below or above the typed decimal: texts show the
// decimal.
QString Fixed(double value, bool grouped) {
  double rounded = TControllKeys::Round2(value);
  if (rounded == 0) rounded = 0;  // no "-0,00"
  QLocale locale;
  locale.setNumberOptions(grouped ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
  return locale.toString(rounded, 'f', 2);
}

// The texts one record gives its nodes.
struct ItemTexts {
  QString date, number, account, accountGroup, text, name, amount;
};

ItemTexts TextsOf(const OpenItem& item) {
  ItemTexts t;
  t.date = DateText(item.Belegdatum);
  t.number = item.BelegNr;
  t.account = item.Konto;
  // The name is part of the group's text, so one account booked under two names gives two groups.
  t.accountGroup = item.Konto + u' ' + item.Name;
  t.text = item.Buchtext;
  t.name = item.Name;
  t.amount = AmountText(item.Brutto[0]);
  return t;
}

QString Joined(std::initializer_list<QString> parts) {
  QStringList list(parts);
  return list.join(u' ');
}

}  // namespace

QString SortCaption(int sort) {
  static const char* const kCaptions[kOpenItemSortCount] = {
      "Konto / Datum",    "Belegdatum/Konto",     "Belegnummer",      "noch Offen",
      "Zahlung erwartet", "Deb/Kre. Suchbegriff", "Konto/Belegnummer"};
  if (sort < 0 || sort >= kOpenItemSortCount) return {};
  return QString::fromUtf8(kCaptions[sort]);
}

// Sorts 0 to 4 are also key numbers. Sorts 5 and 6 have no key of their own: they read by account,
// which keeps an account's items together, and Build orders the nodes afterwards.
int SortKey(int sort) {
  return sort >= 0 && sort <= 4 ? sort : kOpKeyAccount;
}

QString AmountText(double value) {
  return Fixed(value, true);
}

QString DateText(double dayNumber) {
  // floor drops a time of day: 45000.75 gives 15.03.2023, as 45000 does. Day 0 is not left blank
  // but gives 30.12.1899.
  const QDate date = QDate(1899, 12, 30).addDays(qint64(std::floor(dayNumber)));
  int year = 0, month = 0, day = 0;
  date.getDate(&year, &month, &day);
  // The digits below hold for four-digit years only. An invalid date leaves the year at 0, so it
  // ends here too and gives an empty text.
  if (year < 1000 || year > 9999) return date.toString(QStringLiteral("dd.MM.yyyy"));
  // Written digit by digit: lists and payment files format thousands of dates.
  const char16_t text[10] = {char16_t(u'0' + day / 10),
                             char16_t(u'0' + day % 10),
                             u'.',
                             char16_t(u'0' + month / 10),
                             char16_t(u'0' + month % 10),
                             u'.',
                             char16_t(u'0' + year / 1000),
                             char16_t(u'0' + year / 100 % 10),
                             char16_t(u'0' + year / 10 % 10),
                             char16_t(u'0' + year % 10)};
  return QString(reinterpret_cast<const QChar*>(text), 10);
}

// Compares the VAT contained in the gross with the VAT booked. Gross 119 at 19 percent contains
// 19.00, so a booked 19.00 gives no note. A booked 20.00 leaves a net of 99, on which 18.81 is
// due, and the note names the remaining 1.19.
QString VatNote(const OpenItem& item) {
  const double rate = item.MwSt[0];
  if (rate == 0) return {};
  const double gross = item.Brutto[0];
  const double vat = item.Steuer[0];
  if (Fixed(gross * rate / (rate + 100), false) == Fixed(vat, false)) return {};
  const double backClaim = TControllKeys::Round2(vat - (gross - vat) * rate / 100);
  // A cent either way is the rounding of the two amounts, not a claim.
  const QString magnitude = Fixed(std::fabs(backClaim), false);
  // Gross 119 with a booked 19.01 gets this far, but 19.01 less 18.9981 rounds to 0.01 and gives
  // no note.
  if (magnitude == Fixed(0.01, false) || magnitude == Fixed(0, false)) return {};
  return QStringLiteral("Der Wert für MwSt 1 entspricht ") + Fixed(rate, false) +
         QStringLiteral("% plus ") + Fixed(backClaim, true) +
         QStringLiteral(" Euro MwSt.-Nachforderung.");
}

// Switches the view to key 0 and leaves it there. A failed read gives no value, just as a missing
// address does, while an address with an empty Key gives an empty text.
std::optional<QString> AddressSearchKey(TVAccess& addresses, const QString& kind,
                                        const QString& konto) {
  addresses.SetIndexNumber(0);
  addresses.Clear();
  addresses.SetFieldValue("KZ", kind.toStdString());
  addresses.SetFieldValue("Konto", konto.toStdString());
  addresses.SetFieldValue("Extension", int64_t(0));
  if (addresses.GetEqual() != st::kSuccess) return std::nullopt;
  return QString::fromStdString(addresses.FieldText("Key")).trimmed();
}

OpenItemTree::OpenItemTree() {
  OpenItemNode outgoing;
  outgoing.kind = OpenItemNode::Kind::Root;
  outgoing.text = QStringLiteral("Ausgangsrechnungen");
  outgoing.image = kImageOutgoingRoot;
  outgoing.selectedImage = kImageOutgoingRootSelected;
  Add(outgoing);
  // Copied from the local node, which has no children. The order of the two Add calls fixes the
  // roots' indexes, by which the other methods address them.
  OpenItemNode incoming = outgoing;
  incoming.text = QStringLiteral("Eingangsrechnungen");
  incoming.image = kImageIncomingRoot;
  incoming.selectedImage = kImageIncomingRootSelected;
  Add(incoming);
}

void OpenItemTree::SetImage(int index, int image) {
  if (index >= 0 && index < int(nodes_.size())) nodes_[size_t(index)].image = image;
}

// The parent must already be in the vector. The index stays valid as the vector grows, which a
// reference to a node might not.
int OpenItemTree::Add(OpenItemNode node) {
  const int index = int(nodes_.size());
  if (node.parent >= 0) nodes_[size_t(node.parent)].children.push_back(index);
  nodes_.push_back(std::move(node));
  return index;
}

OpenItemTree OpenItemTree::Build(TVAccess& items, int sort, const AddressKeyLookup& addressKey,
                                 MessageService& messages) {
  OpenItemTree tree;
  tree.sort_ = std::clamp(sort, 0, kOpenItemSortCount - 1);
  sort = tree.sort_;

  // The groups of the previous record, by level; a group starts anew when its text or the
  // direction changes.
  struct Level {
    QString text;
    int node = -1;
  };
  std::array<Level, 2> levels;
  QString lastDirection;
  const auto group = [&](size_t level, const QString& text, int parent) {
    Level& l = levels[level];
    if (l.node < 0 || l.text != text) {
      OpenItemNode node;
      node.kind = OpenItemNode::Kind::Group;
      node.text = text;
      node.parent = parent;
      l = {text, tree.Add(std::move(node))};
      // In sort 1 the same account under the next date needs a new group; without this reset,
      // level 1 would still match and hang the item under the old date.
      for (size_t deeper = level + 1; deeper < levels.size(); ++deeper) levels[deeper] = {};
    }
    return l.node;
  };
  // The search keys of the accounts met, asked once each.
  std::map<std::pair<QString, QString>, QString> keys;
  const auto searchKey = [&](const QString& einAus, const QString& konto) {
    // kNoAddress is remembered like a key, so an account without an address is not looked up
    // again. With no lookup function given, every account gets it.
    auto [it, added] = keys.try_emplace({einAus, konto});
    if (added) {
      const std::optional<QString> key = addressKey ? addressKey(einAus, konto) : std::nullopt;
      it->second = key ? *key : kNoAddress;
    }
    return it->second;
  };

  items.SetIndexNumber(SortKey(sort));
  int16_t status = items.GetFirst();
  for (; status == st::kSuccess; status = items.GetNext()) {
    try {
      const OpenItem item = OpenItemFromBuffer(items);
      // An item marked neither "A" nor "E" counts as incoming, in the tree as in the totals.
      const bool incoming = item.EinAus != kOutgoing;
      const QString direction = incoming ? kIncoming : kOutgoing;
      DirectionTotals& totals = tree.totals_[incoming ? 1 : 0];
      // Counted before the switch, so the totals include the items that sort 4 leaves out of the
      // tree.
      ++totals.count;
      totals.gross += item.Brutto[0];
      totals.open += item.Nochoffen;
      // The last outgoing and the first incoming item can share a date; without the reset, the
      // incoming one would join a group under the wrong root.
      if (direction != lastDirection) levels = {};
      lastDirection = direction;

      const int root = incoming ? kIncomingRoot : kOutgoingRoot;
      const ItemTexts t = TextsOf(item);
      int parent = root;
      QString text;
      switch (sort) {
        case 0:
          parent = group(0, t.accountGroup, root);
          text = Joined({t.date, t.number, t.amount});
          break;
        case 1:
          parent = group(1, t.accountGroup, group(0, t.date, root));
          text = Joined({t.number, t.text, t.amount});
          break;
        case 2:
          text = Joined({t.number, t.date, t.account, t.text, t.amount});
          break;
        case 3:
          text = Joined({t.amount, t.date, t.number, t.account, t.name});
          break;
        case 4:
          // Only what is expected to be paid, by someone.
          if (item.ZlGerWartet == 0 || item.Konto.isEmpty()) continue;
          parent = group(0, DateText(item.ZlGerWartet), root);
          text = Joined({t.account, t.text, t.number, t.amount});
          break;
        case 5:
          // The account follows the search key, so two accounts with the same key keep separate
          // groups.
          parent =
              group(0,
                    searchKey(incoming ? QStringLiteral("K") : QStringLiteral("D"), item.Konto) +
                        u' ' + item.Konto,
                    root);
          text = Joined({t.date, t.number, t.amount});
          break;
        default:
          // The number comes first in the text, so the ordering by text further down goes by
          // number within an account.
          parent = group(0, t.accountGroup, root);
          text = Joined({t.number, t.date, t.amount});
          break;
      }
      OpenItemNode node;
      node.kind = OpenItemNode::Kind::Item;
      node.text = text;
      node.image = incoming ? kImageIncomingItem : kImageOutgoingItem;
      node.position = items.Position();
      node.parent = parent;
      tree.Add(std::move(node));
    } catch (const std::exception& e) {
      messages.Show(MessageKind::Error, kCaption,
                    QStringLiteral("Fehler! ") + QString::fromUtf8(e.what()));
    }
  }
  // End of file is the normal end, for an empty table too. After another status the message is
  // shown and the nodes built so far are still returned.
  if (status != st::kEndOfFile)
    messages.Show(MessageKind::Error, kCaption,
                  QStringLiteral("Fehler! Die Offenen Posten konnten nicht gelesen werden "
                                 "(Status %1).")
                      .arg(status));

  if (sort == 5 || sort == 6) {
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Only the child lists are reordered; the nodes stay where they are, so parent indexes remain
    // valid. Equal texts keep the key's order.
    for (OpenItemNode& node : tree.nodes_)
      std::stable_sort(node.children.begin(), node.children.end(), [&](int a, int b) {
        return collator.compare(tree.nodes_[size_t(a)].text, tree.nodes_[size_t(b)].text) < 0;
      });
  }
  return tree;
}

bool OpenItemTree::Outgoing(int index) const {
  while (index >= 0 && nodes_[size_t(index)].parent >= 0) index = nodes_[size_t(index)].parent;
  return index != kIncomingRoot;
}

std::vector<int> OpenItemTree::ShownOrder() const {
  std::vector<int> order;
  order.reserve(nodes_.size());
  // The stack hands out its last entry first, so roots and children go in reversed: of children 2
  // and 5, 5 is pushed first, and 2 comes out with everything below it before 5.
  std::vector<int> pending = {kIncomingRoot, kOutgoingRoot};
  while (!pending.empty()) {
    const int index = pending.back();
    pending.pop_back();
    order.push_back(index);
    const std::vector<int>& children = nodes_[size_t(index)].children;
    pending.insert(pending.end(), children.rbegin(), children.rend());
  }
  return order;
}

// Groups and roots are searched as well as items, and case counts. An empty part matches the first
// node shown, the outgoing root.
int OpenItemTree::FindText(const QString& part) const {
  for (int index : ShownOrder())
    if (nodes_[size_t(index)].text.contains(part)) return index;
  return -1;
}

}  // namespace receivables
