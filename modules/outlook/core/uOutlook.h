// TOutlookClass: the exchange's one door to the contacts, over our contact store (folders of
// vCard files below a root). It keeps the operations, fields and texts the wizard, the runs and
// the dialogs use: connecting names the store root and the store, the folder tree is read into a
// table, items are listed, found, created, shown, read and written by property name as text.
//
// The root is the user setting "Outlook"/"Kontaktspeicher" (default the data folder's
// "Werkora/Kontakte/", made with a store "Kontakte"). A computer name other than "" and
// "localhost" names another root (a share); a profile names one store. Showing a folder or an
// item opens it with the desktop's program (OpenWithDesktop; absent: nothing is shown).
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "outlook/core/ContactStore.h"

class MessageService;

namespace outlook {

struct TOutlookFolder {
  QString Path;  // store name, then "\" and each folder name
  QString Name;
  QString Description;
  QString EntryID;  // the folder's path below the root, parts joined by "/"
  QString StoreID;  // the store's name
  uint8_t DefaultItemType = 0;
  int ItemCount = 0;
};

// One node of the folder tree the wizard shows: image 1 a store, 3 a folder of the wanted type,
// 2 any other.
struct TFolderTreeNode {
  QString Caption;
  QString Path;
  int Image = 0;
  std::vector<TFolderTreeNode> Children;
};

class TOutlookClass {
 public:
  // root: the store root to use instead of the setting (tests, another program).
  explicit TOutlookClass(MessageService& messages, const QString& root = {});

  QString ProductName;
  QString MajorVersion;
  QString BuildVersion;
  bool SkipPrivate = true;
  bool Connected = false;
  QStringList FieldList;  // property "=" label
  std::function<bool(const QString& path)> OpenWithDesktop;
  // Lets pending window messages run between folders and items (absent: nothing).
  std::function<void()> ProcessMessages;

  // The root of the setting, made (with its store "Kontakte") when missing.
  static QString DefaultRoot();

  bool Connect(const QString& computer, const QString& profile, const QString& password);
  void Disconnect();
  void ReadVersion();
  void SetWantedItemType(int type) { wanted_ = type; }
  bool IsWantedItemType(int type) const { return wanted_ == type; }

  // Fills the table from the store(s) and tree with the branches that hold wanted folders.
  bool ReadFolderTree(std::vector<TFolderTreeNode>& tree);
  bool GetFolder(const QString& path, TOutlookFolder& folder) const;
  const TOutlookFolder* FindFolder(const QString& path) const;
  void AddFolder(const TOutlookFolder& folder);
  void ClearFolders() {
    table_.clear();
    byPath_.clear();
  }
  const std::vector<TOutlookFolder>& FolderTable() const { return table_; }

  bool ReadFolderItems(QStringList& names, QStringList& ids, const QString& path);
  bool ListFolderItems(const QString& path, QStringList* names, const QString& storeID,
                       const QString& entryID, QStringList* ids);
  TContactItemPtr GetContactItem(const QString& path, const QString& fullName,
                                 const QString& entryID, const QString& customerID);
  TContactItemPtr CreateContactItem(const QString& path);
  QString FindContactEntryID(const TOutlookFolder& folder, const QString& fullName,
                             const QString& customerID);
  void DisplayItem(const QString& path, const QString& customerID, const QString& entryID,
                   bool modal);
  void DisplayFolder(const QString& path);

  QString GetContactProperty(const TContactItem& item, const QString& property, int line) const;
  void SetContactProperty(TContactItem& item, const QString& property, const QString& text) const;
  // The item's Save and Delete: its file is written / the card removed.
  void SaveItem(TContactItem& item);
  void DeleteItem(const TContactItem& item);

  void GetFieldLabels(QStringList& labels) const;
  bool IsFieldLabel(const QString& text) const;
  QString GetPropertyName(const QString& label) const;

  TContactStore* Store() { return store_.get(); }

 private:
  // The first item of the folder that matches (private ones passed over when SkipPrivate).
  const TContactItem* FindItem(const TOutlookFolder& folder, const QString& fullName,
                               const QString& customerID);
  bool ReadFolder(const QString& entryID, const QString& storeID, TOutlookFolder& entry);
  int ReadSubFolders(const QString& entryID, const QString& parentPath, const QString& storeID,
                     std::vector<TFolderTreeNode>& nodes, bool& failed);

  // FieldList's labels to their properties, the first of a label; built again once FieldList
  // no longer shares its data with the copy it was built from.
  const QHash<QString, QString>& PropertiesByLabel() const;

  MessageService& messages_;
  mutable QStringList labelsOf_;
  mutable QHash<QString, QString> byLabel_;
  QString ownRoot_;
  std::unique_ptr<TContactStore> store_;
  QString profile_;
  int wanted_ = -1;
  std::vector<TOutlookFolder> table_;
  QHash<QString, int> byPath_;
};

// The 67 property=label pairs of the contact fields offered for mapping.
const QStringList& ContactFieldList();

}  // namespace outlook
