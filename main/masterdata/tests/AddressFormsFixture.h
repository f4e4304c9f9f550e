// The address dialogs on a fresh data directory: the data module over it, the services the
// dialogs take (tables defined from the schemas, a shared clipboard, a recorder of opened links,
// a settings file), the firm's accounting client, and the extended-address file read and written
// directly through the engine.
#pragma once

#include <QHash>
#include <QUrl>
#include <vector>

#include "BTRVTables.h"
#include "DataModuleFixture.h"
#include "GetFir_Para.h"
#include "SchemaTables.h"
#include "masterdata/core/AddressForms.h"
#include "masterdata/core/AddressLinks.h"
#include "masterdata/core/AddressRecord.h"

// Readable texts in failures.
inline void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}

namespace masterdata_test {

class RecordingLinks : public TLinkOpener {
 public:
  bool Open(const QUrl& url) override {
    opened.push_back(url);
    return true;
  }
  std::vector<QUrl> opened;
};

// One record of the extended-address file as stored.
struct StoredAddress {
  QString Konto, KZ;
  int Index = 0;
  uint32_t Position = 0;
  QHash<QString, QString> text;  // the other text fields by name
};

class AddressFormsTest : public datamodule_test::DataModuleTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  TAddressFormServices Services();

  // Appends a record with those key fields and texts (field name, text); its position.
  uint32_t AddAddress(const QString& konto, const QString& kz, int index,
                      const QHash<QString, QString>& text = {});
  // Every record of the file in key order.
  std::vector<StoredAddress> Stored();
  // A customer in the address file.
  void AddCustomer(const QString& konto, const QHash<QString, QString>& text);

  QString AddressFile() const { return DataPath() + QStringLiteral("WR_ADL_1.DAT"); }

  TAddressClipboard clipboard_;
  RecordingLinks links_;
  TCustomerSearch* search_ = nullptr;
  int savedFibuMandant_ = 0;
};

inline const char* const kTextFields[] = {"Name1",   "Name2", "Name3",        "Name4",
                                          "Strasse", "Ort",   "Email",        "Homepage",
                                          "Telefon", "Fax",   "Mobiltelefon", "Ansprechpartner"};

inline void AddressFormsTest::SetUp() {
  DataModuleTest::SetUp();
  savedFibuMandant_ = controll_.Firm().Settings.FibuMandant;
  controll_.Firm().Settings.FibuMandant = 3;
}

inline void AddressFormsTest::TearDown() {
  controll_.Firm().Settings.FibuMandant = savedFibuMandant_;
  DataModuleTest::TearDown();
}

inline TAddressFormServices AddressFormsTest::Services() {
  TAddressFormServices services;
  services.DataModule = &dm_;
  services.Firm = &controll_.Firm().Settings;
  services.DefineTable = [this](const std::string& table, TBTRVTable& view) {
    ::DefineTable(Schema(table.c_str()), view);
  };
  services.Clipboard = &clipboard_;
  services.Links = &links_;
  services.SettingsIniFile = Root() + QStringLiteral("_Werkora.ini");
  services.CustomerSearch = search_;
  return services;
}

inline uint32_t AddressFormsTest::AddAddress(const QString& konto, const QString& kz, int index,
                                             const QHash<QString, QString>& text) {
  auto table = Table("ADR_Table", "WR_ADL_1.DAT");
  EXPECT_TRUE(dm_.OpenTable(kTableAddress, *table));
  table->Append();
  table->FieldByName("Konto")->SetAsString(konto.toStdString());
  table->FieldByName("KZ")->SetAsString(kz.toStdString());
  table->FieldByName("Index")->SetAsInteger(index);
  for (auto it = text.cbegin(); it != text.cend(); ++it)
    table->FieldByName(it.key().toStdString())->SetAsString(it.value().toStdString());
  table->Post();
  return table->GetPositionBookmark();
}

inline std::vector<StoredAddress> AddressFormsTest::Stored() {
  auto table = Table("ADR_Table", "WR_ADL_1.DAT");
  table->SetIndexName("Konto_KZ_Index");
  EXPECT_TRUE(dm_.OpenTable(kTableAddress, *table));
  std::vector<StoredAddress> stored;
  for (table->First(); !table->Eof(); table->Next()) {
    StoredAddress a;
    a.Konto = QString::fromStdString(table->FieldByName("Konto")->AsString());
    a.KZ = QString::fromStdString(table->FieldByName("KZ")->AsString());
    a.Index = table->FieldByName("Index")->AsInteger();
    a.Position = table->GetPositionBookmark();
    for (const char* field : kTextFields)
      a.text.insert(QString::fromLatin1(field),
                    QString::fromStdString(table->FieldByName(field)->AsString()));
    stored.push_back(a);
  }
  return stored;
}

inline void AddressFormsTest::AddCustomer(const QString& konto,
                                          const QHash<QString, QString>& text) {
  auto table = Table("DEB_Table", "WR_ADR_1.DAT");
  EXPECT_TRUE(dm_.OpenTable(kTableCustomer, *table));
  table->Append();
  table->FieldByName("KZ")->SetAsString("D");
  table->FieldByName("Konto")->SetAsString(konto.toStdString());
  for (auto it = text.cbegin(); it != text.cend(); ++it)
    table->FieldByName(it.key().toStdString())->SetAsString(it.value().toStdString());
  table->Post();
}

}  // namespace masterdata_test
