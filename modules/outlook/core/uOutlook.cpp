#include "outlook/core/uOutlook.h"

#include <QDir>
#include <QRegularExpression>

#include "MessageService.h"
#include "UserRegistry.h"
#include "common/core/LibHelpers.h"
#include "outlook/core/ContactFields.h"

namespace outlook {

namespace {

const QString kCaption = QStringLiteral("Fehler");

bool IsPrivate(const TContactItem& item) {
  return CardSensitivity(item.Card) == 2;
}

}  // namespace

const QStringList& ContactFieldList() {
  static const QStringList list = {
      "FileAs=Speichernunter",
      "Account=KontoName",
      "AssistantName=Assistent",
      "AssistantTelephoneNumber=TelefonAssistent",
      "BillingInformation=Abrechnungsinformation",
      "Birthday=Geburtstag",
      "BusinessAddressCity=Ortgeschäftlich",
      "BusinessAddressCountry=Regiongeschäftlich",
      "BusinessAddressPostalCode=Postleitzahlgeschäftlich",
      "BusinessAddressState=Landgeschäftlich",
      "BusinessAddressStreet=Straßegeschäftlich",
      "BusinessFaxNumber=Faxgeschäftlich",
      "BusinessTelephoneNumber=Telefongeschäftlich",
      "Business2TelephoneNumber=Telefon2geschäftlich",
      "CallbackTelephoneNumber=Rückmeldung",
      "CarTelephoneNumber=Autotelefon",
      "Categories=Kategorien",
      "Children=Kinder",
      "CompanyName=Firma",
      "CustomerID=KundenNr.",
      "Department=Abteilung",
      "Email1Address=EMailAdresse",
      "Email1DisplayName=EMailAngezeigterName",
      "Email2Address=EMail2Adresse",
      "Email2DisplayName=EMail2AngezeigterName",
      "FullName=AngezeigterName",
      "FullNameAndCompany=AngezeigterNameUndFirma",
      "FirstName=Vorname",
      "GovernmentIDNumber=RegierungsNr",
      "Hobby=Hobby",
      "Home2TelephoneNumber=Telefonprivat2",
      "HomeAddressCity=Ortprivat",
      "HomeAddressCountry=Regionprivat",
      "HomeAddressPostalCode=Postleitzahlprivat",
      "HomeAddressState=Landprivat",
      "HomeAddressStreet=Straßeprivat",
      "HomeTelephoneNumber=Telefonprivat",
      "Initials=Initialen",
      "InternetFreeBusyAddress=FreiGebucht",
      "ISDNNumber=ISDN",
      "JobTitle=Beruf",
      "Language=Sprache",
      "LastName=Nachname",
      "ManagerName=NamedesderVorgesetzten",
      "Mileage=Reisekilometer",
      "MobileTelephoneNumber=Mobiltelefon",
      "OrganizationalIDNumber=OrganisationsNr",
      "OtherAddressCity=WeitererOrt",
      "OtherAddressCountry=WeitereRegion",
      "OtherAddressPostalCode=WeiterePostleitzahl",
      "OtherAddressState=WeiteresLand",
      "OtherAddressStreet=WeitereStraße",
      "OtherFaxNumber=WeiteresFax",
      "OtherTelephoneNumber=WeiteresTelefon",
      "PagerNumber=Pager",
      "PrimaryTelephoneNumber=Haupttelefon",
      "ReferredBy=Empfohlenvon",
      "Spouse=Partner",
      "Suffix=Suffix",
      "TelexNumber=Telex",
      "Title=Anrede",
      "TTYTDDTelephoneNumber=TelefonfürHörbehinderte",
      "User1=Benutzer1",
      "User2=Benutzer2",
      "User3=Benutzer3",
      "User4=Benutzer4",
      "WebPage=Website",
  };
  return list;
}

TOutlookClass::TOutlookClass(MessageService& messages, const QString& root)
    : messages_(messages), ownRoot_(root) {
  FieldList = ContactFieldList();
}

QString TOutlookClass::DefaultRoot() {
  const QString fallback = libframe::ShellFolder(16) + QStringLiteral("Werkora/Kontakte/");
  QString root = UserRegistry(QStringLiteral("Outlook"))
                     .ReadString(QStringLiteral("Kontaktspeicher"), fallback);
  if (root.isEmpty()) root = fallback;
  if (!QFileInfo::exists(root)) libframe::ForceFolder(root + QStringLiteral("/Kontakte"));
  return root;
}

bool TOutlookClass::Connect(const QString& computer, const QString& profile, const QString&) {
  if (Connected) Disconnect();
  Connected = false;
  const QString c = computer.trimmed();
  QString root;
  if (c.isEmpty() || c.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
    root = ownRoot_.isEmpty() ? DefaultRoot() : ownRoot_;
  else
    root = c;
  if (!QFileInfo(root).isDir()) {
    messages_.Show(MessageKind::Error, kCaption,
                   QStringLiteral("Die Verbindung zu Outlook konnte nicht hergestellt werden!"));
    return false;
  }
  auto store = std::make_unique<TContactStore>(root);
  const QString p = profile.trimmed();
  if (!p.isEmpty() && !store->SubFolders({}).contains(p)) {
    messages_.Show(MessageKind::Error, kCaption,
                   QStringLiteral("Login fehlgeschlagen, bitte Daten prüfen!"));
    return false;
  }
  store_ = std::move(store);
  profile_ = p;
  ReadVersion();
  Connected = true;
  return true;
}

void TOutlookClass::Disconnect() {
  if (!Connected) return;
  Connected = false;
  store_.reset();
  profile_.clear();
  SkipPrivate = true;
}

void TOutlookClass::ReadVersion() {
  // The store writes vCard 4.0; there is no product table to look a version up in.
  BuildVersion = QStringLiteral("4.0");
  MajorVersion = QStringLiteral("4");
  ProductName = QStringLiteral("Kontaktspeicher (vCard)");
}

bool TOutlookClass::ReadFolder(const QString& entryID, const QString& storeID,
                               TOutlookFolder& entry) {
  try {
    const TFolderInfo info = store_->FolderInfo(entryID);
    entry.Name = entryID.section('/', -1);
    entry.Description = info.Description;
    entry.EntryID = entryID;
    entry.StoreID = storeID;
    entry.DefaultItemType = uint8_t(info.ItemType);
    entry.ItemCount = info.ItemType == 2 ? store_->CardCount(entryID) : 0;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TOutlookClass::ReadFolderTree(std::vector<TFolderTreeNode>& tree) {
  ClearFolders();
  tree.clear();
  if (!Connected) return false;
  bool failed = false;
  const QStringList stores = profile_.isEmpty() ? store_->SubFolders({}) : QStringList{profile_};
  for (const QString& name : stores) {
    if (ProcessMessages) ProcessMessages();
    TOutlookFolder entry;
    if (!ReadFolder(name, name, entry)) {
      failed = true;
      continue;
    }
    entry.Path = name;
    AddFolder(entry);
    TFolderTreeNode node{name, name, 1, {}};
    ReadSubFolders(name, name, name, node.Children, failed);
    tree.push_back(std::move(node));
  }
  return !failed;
}

int TOutlookClass::ReadSubFolders(const QString& entryID, const QString& parentPath,
                                  const QString& storeID, std::vector<TFolderTreeNode>& nodes,
                                  bool& failed) {
  int wanted = 0;
  for (const QString& name : store_->SubFolders(entryID)) {
    if (ProcessMessages) ProcessMessages();
    const QString childID = entryID + '/' + name;
    const QString childPath = parentPath.isEmpty() ? name : parentPath + '\\' + name;
    TOutlookFolder entry;
    TFolderTreeNode node{name, childPath, 2, {}};
    if (!ReadFolder(childID, storeID, entry)) {
      failed = true;
      nodes.push_back(std::move(node));
      continue;
    }
    entry.Path = childPath;
    node.Image = IsWantedItemType(entry.DefaultItemType) ? 3 : 2;
    AddFolder(entry);
    const int count = (node.Image == 3 ? 1 : 0) +
                      ReadSubFolders(childID, childPath, storeID, node.Children, failed);
    if (count > 0) nodes.push_back(std::move(node));
    wanted += count;
  }
  return wanted;
}

void TOutlookClass::AddFolder(const TOutlookFolder& folder) {
  if (folder.Path.isEmpty() || folder.Name.isEmpty() || folder.EntryID.isEmpty() ||
      folder.StoreID.isEmpty())
    return;
  if (byPath_.contains(folder.Path)) return;  // the first one read stays
  byPath_.insert(folder.Path, int(table_.size()));
  table_.push_back(folder);
}

const TOutlookFolder* TOutlookClass::FindFolder(const QString& path) const {
  const auto it = byPath_.constFind(path);
  return it == byPath_.cend() ? nullptr : &table_[*it];
}

bool TOutlookClass::GetFolder(const QString& path, TOutlookFolder& folder) const {
  if (!Connected || path.isEmpty()) return false;
  const TOutlookFolder* f = FindFolder(path);
  if (!f) return false;
  folder = *f;
  return true;
}

bool TOutlookClass::ReadFolderItems(QStringList& names, QStringList& ids, const QString& path) {
  names.clear();
  ids.clear();
  if (const TOutlookFolder* f = Connected ? FindFolder(path) : nullptr)
    ListFolderItems(path, &names, f->StoreID, f->EntryID, &ids);
  return true;
}

bool TOutlookClass::ListFolderItems(const QString&, QStringList* names, const QString& storeID,
                                    const QString& entryID, QStringList* ids) {
  if (!Connected || !names || !ids) return false;
  names->clear();
  ids->clear();
  if (entryID.section('/', 0, 0) != storeID)
    throw EContactStoreError(
        QStringLiteral("Der Kontaktordner \"%1\" existiert nicht.").arg(entryID).toStdString());
  const TContactFolder& folder = store_->Folder(entryID);
  const int type = store_->FolderInfo(entryID).ItemType;
  if (!IsWantedItemType(type)) return false;
  // The store holds cards only: a folder of another type has no items to list.
  if (type != 2) return true;
  for (const TContactItem& item : folder.Items) {
    if (ProcessMessages) ProcessMessages();
    if (SkipPrivate && IsPrivate(item)) continue;
    *names << item.Card.Value("FN");
    *ids << item.EntryID;
  }
  return true;
}

const TContactItem* TOutlookClass::FindItem(const TOutlookFolder& entry, const QString& fullName,
                                            const QString& customerID) {
  if (!store_) return nullptr;
  const TContactFolder& folder = store_->Folder(entry.EntryID);
  QList<TItemPlace> candidates;
  if (!fullName.isEmpty()) candidates += folder.ByFullName.value(fullName);
  if (!customerID.isEmpty()) candidates += folder.ByCustomerID.value(customerID);
  std::sort(candidates.begin(), candidates.end());
  for (const TItemPlace& place : candidates) {
    const TContactItem* item = folder.At(place);
    if (!item || (SkipPrivate && IsPrivate(*item))) continue;
    return item;
  }
  return nullptr;
}

QString TOutlookClass::FindContactEntryID(const TOutlookFolder& entry, const QString& fullName,
                                          const QString& customerID) {
  const TContactItem* item = FindItem(entry, fullName, customerID);
  return item ? item->EntryID : QString();
}

TContactItemPtr TOutlookClass::GetContactItem(const QString& path, const QString& fullName,
                                              const QString& entryID, const QString& customerID) {
  const TOutlookFolder* folder = Connected ? FindFolder(path) : nullptr;
  if (!folder) return nullptr;
  QString id = entryID;
  if (id.isEmpty() && fullName.isEmpty() && !customerID.isEmpty()) {
    const TContactItem* found = FindItem(*folder, {}, customerID);
    if (!found) return nullptr;
    // The search read the folder just now: the item found is the one to get.
    if (folder->DefaultItemType != 1 && folder->DefaultItemType != 2) return nullptr;
    return std::make_shared<TContactItem>(*found);
  }
  if (folder->DefaultItemType != 1 && folder->DefaultItemType != 2) return nullptr;
  try {
    TContactItemPtr item = store_->Item(folder->EntryID, id);
    if (item && SkipPrivate && IsPrivate(*item)) return nullptr;
    return item;
  } catch (const std::exception&) {
    return nullptr;
  }
}

TContactItemPtr TOutlookClass::CreateContactItem(const QString& path) {
  const TOutlookFolder* folder = Connected ? FindFolder(path) : nullptr;
  if (!folder || folder->DefaultItemType != 2) return nullptr;
  try {
    return store_->NewItem(folder->EntryID);
  } catch (const std::exception&) {
    return nullptr;
  }
}

void TOutlookClass::DisplayItem(const QString& path, const QString& customerID,
                                const QString& entryID, bool) {
  const TOutlookFolder* folder = Connected ? FindFolder(path) : nullptr;
  if (!folder) return;
  QString id = entryID;
  if (id.isEmpty()) id = FindContactEntryID(*folder, {}, customerID);
  if (id.isEmpty() || (folder->DefaultItemType != 1 && folder->DefaultItemType != 2)) return;
  try {
    const TContactItemPtr item = store_->Item(folder->EntryID, id);
    if (item && OpenWithDesktop) OpenWithDesktop(item->File);
  } catch (const std::exception&) {
  }
}

void TOutlookClass::DisplayFolder(const QString& path) {
  const TOutlookFolder* folder = Connected ? FindFolder(path) : nullptr;
  if (!folder) return;
  const QString dir = store_->DirOf(folder->EntryID);
  if (dir.isEmpty())
    throw EContactStoreError(
        QStringLiteral("Der Kontaktordner \"%1\" existiert nicht.").arg(path).toStdString());
  if (OpenWithDesktop) OpenWithDesktop(dir);
}

QString TOutlookClass::GetContactProperty(const TContactItem& item, const QString& property,
                                          int line) const {
  const QString name = property.trimmed();
  if (!IsReadableContactName(name)) return {};
  QString text = ReadContactField(item.Card, name, item.EntryID);
  if (line >= 1 && !text.isEmpty()) {
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(breaks);
    if (lines.size() > 1 && lines.back().isEmpty()) lines.removeLast();
    if (lines.size() >= line) text = lines[line - 1];
  }
  if (!text.isEmpty()) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QChar('\r'), QChar(' '))
        .replace(QChar('\n'), QChar(' '))
        .replace(QChar('\t'), QChar(' '));
    text = text.trimmed();
  }
  return text;
}

void TOutlookClass::SetContactProperty(TContactItem& item, const QString& property,
                                       const QString& text) const {
  WriteContactField(item.Card, property.trimmed(), text);
}

void TOutlookClass::SaveItem(TContactItem& item) {
  if (!store_) throw EContactStoreError("Keine Verbindung zum Kontaktspeicher.");
  store_->Save(item);
}

void TOutlookClass::DeleteItem(const TContactItem& item) {
  if (!store_) throw EContactStoreError("Keine Verbindung zum Kontaktspeicher.");
  store_->Delete(item);
}

void TOutlookClass::GetFieldLabels(QStringList& labels) const {
  labels.clear();
  for (const QString& pair : FieldList) labels << pair.section('=', 1);
}

const QHash<QString, QString>& TOutlookClass::PropertiesByLabel() const {
  if (labelsOf_.constData() == FieldList.constData() && labelsOf_.size() == FieldList.size())
    return byLabel_;
  labelsOf_ = FieldList;
  byLabel_.clear();
  for (const QString& pair : FieldList) {
    const QString label = pair.section('=', 1);
    if (!byLabel_.contains(label)) byLabel_.insert(label, pair.section('=', 0, 0));
  }
  return byLabel_;
}

bool TOutlookClass::IsFieldLabel(const QString& text) const {
  return PropertiesByLabel().contains(text);
}

QString TOutlookClass::GetPropertyName(const QString& label) const {
  return PropertiesByLabel().value(label);
}

}  // namespace outlook
