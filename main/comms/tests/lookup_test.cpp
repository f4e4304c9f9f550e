// The caller lookup on the address file itself, opened through the data module by file number
// 3, with the address table defined as the address subsystem's schema would define it.
#include <gtest/gtest.h>

#include "CapiData.h"
#include "DataModuleFixture.h"

namespace {

// A field row gives name, type, offset and length, and the fields follow each other without a gap:
// Konto starts at 1 with length 10, so Bezeichn starts at 11, and 11 + 40 gives Telefon at 51.
// Moving one field means moving those after it.
constexpr const char* kAddressSchema = R"(table DEB_Table
file WR_ADR_1.DAT
field KZ       string 0 1
field Konto    string 1 10
field Bezeichn string 11 40
field Telefon  string 51 25
field Telex    string 76 25
field Telefax  string 101 25
field Telefon1 string 126 25
key 0 Konto: KZ, Konto)";

class AddressLookup : public datamodule_test::DataModuleTest {
 protected:
  // The closure captures the fixture, so it may run only while the fixture lives. Add and TDM_Capi
  // both use it, which makes the written and the searched records share one layout.
  std::function<void(TBTRVTable&)> Define() {
    return [this](TBTRVTable& table) {
      DefineTable(schema_, table);
      table.SetTableName("WR_ADR_1.DAT");
    };
  }
  // Posts one record and closes the table before the lookup opens its own. The ASSERT leaves only
  // this helper, so a failed open lets the calling test go on and fail at its expectations.
  void Add(const char* kz, const char* konto, const char* name, const char* phone,
           const char* fax) {
    TBTRVTable table;
    Define()(table);
    ASSERT_TRUE(dm_.OpenTable(kTableCustomer, table));
    table.Append();
    table.FieldByName("KZ")->SetAsString(kz);
    table.FieldByName("Konto")->SetAsString(konto);
    table.FieldByName("Bezeichn")->SetAsString(name);
    table.FieldByName("Telefon")->SetAsString(phone);
    table.FieldByName("Telefax")->SetAsString(fax);
    table.Post();
    table.Close();
  }

  TableSchema schema_ = ParseTableSchema(kAddressSchema, "adr.tbl");
  TCapiConfigData config_;
};

TEST_F(AddressLookup, TheAddressFileNamesTheCaller) {
  config_.Vorwahl = QStringLiteral("0711");
  Add("D", "10001", "Bäckerei Huber", "0711 / 55 66 77", "");
  Add("K", "70002", "Elektro Großhandel", "", "+49 (711) 123456");
  struct Case {
    const char* number;
    const char* name;
    const char* details;
  };
  // The first number matches "0711 / 55 66 77" only with the Vorwahl 0711 put in front. The second
  // matches the Telefax field, where +49 (711) has to count as 0711. Details are KZ and Konto
  // joined, "D" + "10001". An unknown number is no error: FindCaller still returns true, with
  // empty texts.
  const Case cases[] = {{"556677", "Bäckerei Huber", "D10001"},
                        {"0711123456", "Elektro Großhandel", "K70002"},
                        {"999", "", ""}};
  for (const Case& c : cases) {
    // A source is made for each number, so no read position is carried from one lookup into the
    // next.
    TDM_Capi source(dm_, Define());
    QString number = QString::fromLatin1(c.number), name, details;
    EXPECT_TRUE(TDM_Capi::FindCaller(source, config_, number, name, details));
    EXPECT_EQ(name, QString::fromUtf8(c.name)) << c.number;
    EXPECT_EQ(details, QString::fromLatin1(c.details));
  }
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
}

TEST_F(AddressLookup, AnAddressFileThatCannotBeOpenedIsReported) {
  // Name and details start filled, so the empty name below shows that FindCaller clears it even
  // when it fails.
  QString number = QStringLiteral("1"), name = QStringLiteral("x"), details = QStringLiteral("y");
  // An empty function as the definition leaves the table without fields or file.
  TDM_Capi undefined(dm_, {});
  EXPECT_FALSE(TDM_Capi::FindCaller(undefined, config_, number, name, details));
  EXPECT_TRUE(name.isEmpty());
  // An exception from the definition must end inside FindCaller and come back as false, not reach
  // the caller.
  TDM_Capi failing(dm_, [](TBTRVTable&) { throw std::runtime_error("no schema"); });
  EXPECT_FALSE(TDM_Capi::FindCaller(failing, config_, number, name, details));
}

}  // namespace
