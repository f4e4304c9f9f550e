// Our contact store: a root folder whose folders are stores and whose folders below are contact
// folders, each holding ".vcf" files of one or more cards and an optional "ordner.ini"
// ([Ordner] Beschreibung=, Elementtyp=; no type: contacts, 2).
//
// Folders are named by their path below the root, parts joined by "/"; a path that has "." or
// ".." parts, or that leaves the root through a link, names no folder. A folder's cards are read
// once and kept with an index by UID, CustomerID and FullName until the folder changes on disk;
// files we write are written whole, atomically, and named by a UUID we draw. A card file we add or
// remove in a folder nobody else changed since it was read is put into the kept folder, so a run
// that writes one contact at a time does not read the whole folder again after each.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include "outlook/core/VCard.h"

namespace outlook {

// A store operation failed (a file that cannot be written, a card that is gone).
class EContactStoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file as it was when read or written: any write to it since changes its change time.
struct TFileStamp {
  bool Valid = false;
  uint64_t Device = 0, Inode = 0;
  int64_t Size = 0, Seconds = 0, Nanoseconds = 0;
  bool operator==(const TFileStamp&) const = default;
};

struct TContactItem {
  QString Folder;   // the folder's path below the root
  QString File;     // the card's file; empty until a new item is saved
  int Index = -1;   // the card's place in its file
  QString EntryID;  // the UID; without one the file name, "#" and the place
  TVCard Card;
  TFileStamp FileStamp;  // the file as the card was read from it or written to it
};
using TContactItemPtr = std::shared_ptr<TContactItem>;

struct TFolderStamp {
  bool Valid = false;
  int64_t Seconds = 0, Nanoseconds = 0;
  // A folder made anew in the same clock tick is another inode.
  uint64_t Device = 0, Inode = 0;
  bool operator==(const TFolderStamp&) const = default;
};

// A card's place: its file and its place in the file. A folder's items are in the order of their
// places, so a card we add or remove moves no other card's place.
struct TItemPlace {
  QString File;
  int Index = -1;
  bool operator==(const TItemPlace&) const = default;
  bool operator<(const TItemPlace& other) const {
    return File != other.File ? File < other.File : Index < other.Index;
  }
};

// A folder's items in the order of their places. Each is held on its own, so that a card added
// or removed among thousands moves pointers only.
class TContactItems {
 public:
  using Holder = std::vector<std::unique_ptr<TContactItem>>;
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = TContactItem;
    using difference_type = std::ptrdiff_t;
    using pointer = const TContactItem*;
    using reference = const TContactItem&;
    const_iterator() = default;
    explicit const_iterator(Holder::const_iterator at) : at_(at) {}
    reference operator*() const { return **at_; }
    pointer operator->() const { return at_->get(); }
    const_iterator& operator++() {
      ++at_;
      return *this;
    }
    const_iterator operator++(int) { return const_iterator(at_++); }
    bool operator==(const const_iterator&) const = default;

   private:
    Holder::const_iterator at_;
  };

  TContactItems() = default;
  TContactItems(const TContactItems& other);
  TContactItems& operator=(const TContactItems& other);
  TContactItems(TContactItems&&) = default;
  TContactItems& operator=(TContactItems&&) = default;

  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const TContactItem& operator[](size_t i) const { return *items_[i]; }
  const TContactItem& at(size_t i) const { return *items_.at(i); }
  const_iterator begin() const { return const_iterator(items_.begin()); }
  const_iterator end() const { return const_iterator(items_.end()); }

  // The index of the first item whose place is not before place.
  size_t LowerBound(const TItemPlace& place) const;
  void push_back(TContactItem item) {
    items_.push_back(std::make_unique<TContactItem>(std::move(item)));
  }
  void Insert(size_t at, TContactItem item);
  void Erase(size_t at) { items_.erase(items_.begin() + std::ptrdiff_t(at)); }

 private:
  Holder items_;
};

struct TContactFolder {
  TContactItems Items;  // files by name, cards in file order
  QHash<QString, TItemPlace> ByEntryID;
  QHash<QString, QList<TItemPlace>> ByCustomerID;
  QHash<QString, QList<TItemPlace>> ByFullName;
  TFolderStamp Stamp;           // the folder's change time when it was read
  bool SharedEntryIDs = false;  // two cards share an EntryID: our writes read the folder again

  // The item at the place, or nullptr.
  const TContactItem* At(const TItemPlace& place) const;
};

struct TFolderInfo {
  QString Description;
  int ItemType = 2;
};

class TContactStore {
 public:
  // root: an existing folder.
  explicit TContactStore(const QString& root);

  QString Root() const { return root_; }
  // The folder's path on disk, or "" when the path names no folder below the root.
  QString DirOf(const QString& path) const;
  // The folders directly in path ("" the root: the stores), by name; names that cannot be a path
  // part ("\\", a leading ".") are passed over.
  QStringList SubFolders(const QString& path) const;
  TFolderInfo FolderInfo(const QString& path) const;

  // The folder's cards; read again when the folder changed since. Unreadable files are passed
  // over. Raises EContactStoreError for a path that names no folder.
  const TContactFolder& Folder(const QString& path);

  // The number of the folder's cards: the kept folder's when it is still as read, else counted
  // in its files without reading the cards, whose bytes Folder takes while the folder stays as
  // it is. Raises as Folder does.
  int CardCount(const QString& path);
  // A copy of the folder's item of that EntryID, or nullptr.
  TContactItemPtr Item(const QString& path, const QString& entryID);
  // A new item of the folder with a fresh UID, not yet saved.
  TContactItemPtr NewItem(const QString& path) const;
  // Writes the item's card into its file (a new item into a new file); raises
  // EContactStoreError when the file cannot be written or the card is no longer there.
  void Save(TContactItem& item);
  // Removes the item's card from its file (the file when it was its last card).
  void Delete(const TContactItem& item);

 private:
  std::vector<TVCard> ReadFile(const QString& file) const;
  // isNew: a file of a name nobody has yet.
  void WriteFile(const QString& file, const std::vector<TVCard>& cards, bool isNew,
                 TFileStamp* stamp = nullptr);
  // The place of entryID in the cards of the file, or -1.
  static int PlaceOf(const std::vector<TVCard>& cards, const QString& file, const QString& entryID);
  // The kept folder of path when the folder on disk (now: its stamp) is still as it was read,
  // else nullptr.
  TContactFolder* Unchanged(const QString& path, const TFolderStamp& now);
  // DirOf, and the folder's stamp as it is now.
  QString DirOf(const QString& path, TFolderStamp* stamp) const;

  // A folder's card files by name with their bytes, as read at the folder's stamp.
  struct TReadFile {
    QString Name;
    QByteArray Bytes;
    TFileStamp Stamp;
  };
  struct TFolderFiles {
    TFolderStamp Stamp;
    std::vector<TReadFile> Files;
  };
  static TFolderFiles ReadFiles(const QString& dir, const TFolderStamp& stamp);

  QString root_;
  std::map<QString, TContactFolder> folders_;
  // Folders counted and not read yet.
  std::map<QString, TFolderFiles> counted_;
};

QString CardEntryID(const TVCard& card, const QString& file, int index);

}  // namespace outlook
