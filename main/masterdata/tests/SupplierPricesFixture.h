// The supplier prices on a fresh data directory: LIP and MAT opened through the table catalogue,
// a second LIP view that writes the test's records and reads back what reached the file, and the
// records of a supplier price and a material as the tests describe them.
#pragma once

#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "DataDirFixture.h"
#include "FieldNumbers.h"
#include "VAccess.h"

namespace masterdata_test {

// A supplier-price record; what is not given stays empty.
struct Price {
  QString article, supplier, order;
  double vk = 0, rab1 = 0, rab2 = 0, ek = 0;
  QString name, bez;
};

// A material record.
struct Material {
  QString number;
  double einkauf = 0, verkauf = 0, rabatt1 = 0, rabatt2 = 0;
  double factors[4] = {0, 0, 0, 0};
  double overhead = 0, priceUnit = 0;
  double copperWeight = 0, copperBase = 0, copperUnit = 0;
  QString name, goodsGroup, discountGroup;
};

// A record of the file as the tests compare it.
struct StoredPrice {
  QString article, supplier, order, name;
  double vk = 0, rab1 = 0, rab2 = 0, ek = 0;
  QString changeDate;
  bool operator==(const StoredPrice&) const = default;
};

inline void PrintTo(const StoredPrice& p, std::ostream* os) {
  *os << p.article.toStdString() << "/" << p.supplier.toStdString() << " VK " << p.vk << " EK "
      << p.ek << " R " << p.rab1 << "/" << p.rab2 << " " << p.changeDate.toStdString();
}

class SupplierPricesTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    lip_ = OpenView("LIP_Table", kTableSupplierPrice);
    mat_ = OpenView("MAT_Table", kTableMaterial);
    file_ = OpenView("LIP_Table", kTableSupplierPrice);
  }

  std::unique_ptr<TVAccess> OpenView(const std::string& table, TableId number) {
    auto view = View(table);
    EXPECT_TRUE(controll_.OpenTable(number, *view)) << AllMessages().toStdString();
    return view;
  }

  uint32_t AddPrice(const Price& p) {
    TVAccess& v = *file_;
    v.Clear();
    v.SetFieldValue("P_Konto", p.article.toStdString());
    v.SetFieldValue("LifNr", p.supplier.toStdString());
    v.SetFieldValue("Bestell", p.order.toStdString());
    v.SetFieldValue("Name", p.name.toStdString());
    v.SetFieldValue("Bez", p.bez.toStdString());
    v.SetFieldValue("VK", p.vk);
    v.SetFieldValue("Rab1", p.rab1);
    v.SetFieldValue("Rab2", p.rab2);
    v.SetFieldValue("EK", p.ek);
    // Fields the dialog never writes, which a save must keep.
    v.SetFieldValue("Bem", std::string("Rahmenvertrag"));
    v.SetFieldValue("Staffel1", 1.25);
    EXPECT_EQ(v.Insert(), 0) << p.article.toStdString() << "/" << p.supplier.toStdString();
    return v.Position();
  }

  uint32_t AddMaterial(const Material& m) {
    TVAccess& v = *mat_;
    v.Clear();
    v.SetFieldValue("M_Konto", m.number.toStdString());
    v.SetFieldValue("Bezeichn", m.name.toStdString());
    v.SetFieldValue("Einkauf", m.einkauf);
    v.SetFieldValue("Verkauf", m.verkauf);
    v.SetFieldValue("Rabatt1", m.rabatt1);
    v.SetFieldValue("Rabatt2", m.rabatt2);
    static const char* const kFactors[] = {"Zus_Faktor1", "Zus_Faktor2", "Zus_Faktor3",
                                           "Zus_Faktor4"};
    for (int i = 0; i < 4; ++i) v.SetFieldValue(kFactors[i], m.factors[i]);
    v.SetFieldValue("M_Gemkosten", m.overhead);
    v.SetFieldValue("Preiseinheit", m.priceUnit);
    v.SetFieldValue("Werks_Gewicht2", m.copperWeight);
    v.SetFieldValue("Werks_Basis2", m.copperBase);
    v.SetFieldValue("Werks_Preiseinh2", m.copperUnit);
    v.SetFieldValue("Warengr", m.goodsGroup.toStdString());
    v.SetFieldValue("Rabattgr", m.discountGroup.toStdString());
    EXPECT_EQ(v.Insert(), 0) << m.number.toStdString();
    return v.Position();
  }

  // Every record of the file on key 0.
  std::vector<StoredPrice> Stored() {
    std::vector<StoredPrice> rows;
    TVAccess& v = *file_;
    v.SetIndexNumber(0);
    for (int16_t s = v.GetFirst(); s == 0; s = v.GetNext()) rows.push_back(Read(v));
    return rows;
  }

  static StoredPrice Read(const TVAccess& v) {
    const auto text = [&](const char* field) {
      return QString::fromStdString(v.FieldText(field)).trimmed();
    };
    return {text("P_Konto"),
            text("LifNr"),
            text("Bestell"),
            text("Name"),
            controll::NumberOf(v, "VK"),
            controll::NumberOf(v, "Rab1"),
            controll::NumberOf(v, "Rab2"),
            controll::NumberOf(v, "EK"),
            text("Aenderung")};
  }

  std::unique_ptr<TVAccess> lip_, mat_, file_;
};

}  // namespace masterdata_test
