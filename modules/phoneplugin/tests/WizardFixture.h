// A suite's program root for the take-over wizard: SYSTEM/DDF_DIR, the data directory with its
// dictionary and firm file, and the address file read and written through the test's own views.
#pragma once

#include <QDir>
#include <QFile>
#include <map>
#include <memory>
#include <string>

#include "BTRVTables.h"
#include "DataModuleFixture.h"
#include "Entries.h"
#include "SchemaTables.h"
#include "common/core/LibHelpers.h"

namespace phoneplugin_test {

class WizardRootTest : public datamodule_test::DataModuleTest {
 protected:
  void SetUp() override {
    DataModuleTest::SetUp();
    QDir().mkpath(Root() + "SYSTEM");
    QFile ddf(Root() + "SYSTEM/DDF_DIR");
    ASSERT_TRUE(ddf.open(QIODevice::WriteOnly));
    ddf.write("DATA\\BASE\\\r\nWERKORA\r\n");
    ddf.close();
    const std::string firmPath = (DataPath() + "WR_FIR_1.DAT").toStdString();
    CreateDataFile(Schema("FIR_Table"), firmPath);
    auto firm = Table("FIR_Table", firmPath);
    firm->Open();
    firm->Append();
    firm->FieldByName("FirNr")->SetAsInteger(1);
    firm->Post();
    firm->Close();
  }

  std::string AdrPath() const { return (DataPath() + "WR_ADR_1.DAT").toStdString(); }

  // The view of kind letter kz ("D", "K", "P") on the address file, made when missing.
  TBTRVTable& View(const char* kz) {
    auto& view = views_[kz];
    if (!view) {
      if (!BTRVFileExists(AdrPath())) CreateDataFile(Schema("DEB_Table"), AdrPath());
      const char* schema = *kz == 'D' ? "DEB_Table" : *kz == 'K' ? "KRE_Table" : "PER_Table";
      view = Table(schema, AdrPath());
      view->SetConvertStrings(TConvertStrings::csConvertOEM);
      view->SetFilter(std::string("KZ = '") + kz + "'");
      view->SetFiltered(true);
      view->Open();
    }
    return *view;
  }

  void Store(const char* kz, int konto, const std::map<std::string, std::string>& fields = {}) {
    TBTRVTable& v = View(kz);
    v.Append();
    v.FieldByName("KZ")->SetAsString(kz);
    v.FieldByName("Konto")->SetAsString(std::to_string(konto));
    v.FieldByName("Extension")->SetAsInteger(0);
    for (const auto& [name, value] : fields) v.FieldByName(name)->SetAsString(value);
    v.Post();
  }

  // The field of the account's main record; empty when there is none.
  QString Stored(const char* kz, int konto, const char* field) {
    TBTRVTable& v = View(kz);
    v.SetIndexFieldNames("KZ;Konto;Extension");
    if (!v.FindKey({TFieldValue(std::string(kz)), TFieldValue(std::to_string(konto)),
                    TFieldValue(int64_t(0))}))
      return QString();
    return libframe::FieldText(&v, QString::fromLatin1(field));
  }

  // The accounts of a kind in key order.
  QStringList Accounts(const char* kz) {
    TBTRVTable& v = View(kz);
    v.SetIndexFieldNames("KZ;Konto;Extension");
    QStringList accounts;
    for (v.First(); !v.Eof(); v.Next()) accounts << libframe::FieldText(&v, "Konto").trimmed();
    return accounts;
  }

  QStringList Texts() const {
    QStringList texts;
    for (const auto& m : messages_->Messages()) texts << m.text;
    return texts;
  }

  void TearDown() override {
    for (auto& [kz, view] : views_) view->Close();
    views_.clear();
    DataModuleTest::TearDown();
  }

  std::map<std::string, std::unique_ptr<TBTRVTable>> views_;
};

}  // namespace phoneplugin_test
