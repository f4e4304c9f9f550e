// The exchange runs' fixture: the exchange data module with its address views open on a fresh
// data directory, a contact store with the folder "Kontakte\\Kunden", and helpers that write
// address records, "e" records and cards as the other programs leave them.
#pragma once

#include <QDir>
#include <QFile>

#include "DataModuleFixture.h"
#include "common/core/DMGlobal.h"
#include "outlook/core/uOutlook.h"

namespace outlook_test {

using namespace outlook;

inline const char* kFolder = "Kontakte\\Kunden";

class ExchangeTest : public datamodule_test::DataModuleTest {
 protected:
  void SetUp() override {
    DataModuleTest::SetUp();
    values_.RootDir = Root();
    values_.DataPath = DataPath();
    dm_ = std::make_unique<libframe::TDM_Global>(values_, *messages_, libframe::ExchangeLibrary(),
                                                 QStringLiteral(SCHEMA_SOURCE_DIR "/"));
    for (const char* view : {"DEB", "KRE", "PER", "ADRL"}) ASSERT_TRUE(dm_->OpenView(view));
    root_ = Root() + "Kontaktspeicher";
    ASSERT_TRUE(QDir().mkpath(root_ + "/Kontakte/Kunden"));
    outlook_ = std::make_unique<TOutlookClass>(*messages_, root_);
    ASSERT_TRUE(outlook_->Connect(root_, {}, {}));
    outlook_->SetWantedItemType(2);
    std::vector<TFolderTreeNode> tree;
    ASSERT_TRUE(outlook_->ReadFolderTree(tree));
  }
  void TearDown() override {
    outlook_.reset();
    dm_.reset();
    DataModuleTest::TearDown();
  }

  void Address(const char* view, const char* kind, const char* account,
               const std::vector<std::pair<const char*, const char*>>& fields) {
    TBTRVTable& t = *dm_->View(view);
    t.Append();
    t.FieldByName("KZ")->SetAsString(kind);
    t.FieldByName("Konto")->SetAsString(account);
    for (const auto& [name, value] : fields) t.FieldByName(name)->SetAsString(value);
    t.Post();
  }
  void Extended(const char* account, const char* kind, const char* email) {
    TBTRVTable& t = *dm_->View("ADRL");
    t.Append();
    t.FieldByName("Konto")->SetAsString(account);
    t.FieldByName("KZ")->SetAsString(kind);
    t.FieldByName("Email")->SetAsString(email);
    t.Post();
  }
  // A card in the folder as another program left it.
  void Card(const QString& file, const QString& fn, const QString& customer,
            const QByteArray& extra = {}) {
    QFile f(root_ + "/Kontakte/Kunden/" + file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + file.toUtf8() + "\r\nFN:" + fn.toUtf8() +
            "\r\nX-WERKORA-FILEAS:" + fn.toUtf8() +
            "\r\nX-WERKORA-CUSTOMERID:" + customer.toUtf8() + "\r\n" + extra + "END:VCARD\r\n");
  }
  void EmptyFolder() {
    QDir(root_ + "/Kontakte/Kunden").removeRecursively();
    QDir().mkpath(root_ + "/Kontakte/Kunden");
  }

  libframe::TLibraryValues values_;
  std::unique_ptr<libframe::TDM_Global> dm_;
  QString root_;
  std::unique_ptr<TOutlookClass> outlook_;
  QStringList log_, boxes_, asked_;
};

}  // namespace outlook_test
