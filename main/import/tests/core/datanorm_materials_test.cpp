// The Datanorm article take-over into materials on real MAT, LIP and long-text files, the records
// handed in as the run hands them (the waiting article written before a record of another one and
// at the end): prices of new articles, an article assembled over its records, a new-article
// record for a material that exists, changes and deletions of own and foreign materials, B, C and
// D records, records of an article the product-group filter skipped, and refused writes.
#include <gtest/gtest.h>

#include <QMap>
#include <QSet>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Controll.h"
#include "ControllKeys.h"
#include "DataDirFixture.h"
#include "FieldNumbers.h"
#include "GetFir_Para.h"
#include "TableIds.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "import/core/datanorm/DatanormMaterials.h"

namespace dnorm {
namespace {

// Number of the supplier whose file is taken over. Materials stored with it count as the
// supplier's own, those stored with 99999 as another supplier's. It also heads the text reference
// the tests expect: with text number 55 the first long-text line is "#7000155".
const QString kSupplier = QStringLiteral("70001");

// Stands in for the run's surroundings: the tests fill groups and assigned before a run and read
// refused and notices after it. Both lists grow over several runs of one test, so a test that
// checks them exactly has to clear them in between.
class FakeHost : public DatanormMaterialHost {
 public:
  std::optional<DatanormDiscountGroup> FindDiscountGroup(const QString& code) override {
    // An unknown code has to come back as nullopt and not as a default group, because the
    // change-record cases tell "no such group" from a group with a rate.
    if (!groups.contains(code)) return std::nullopt;
    return groups.value(code);
  }
  bool IsProductGroupAssigned(const QString& mainGroup) override {
    return assigned.contains(mainGroup);
  }
  void EngineRefused(const QString& table, const QString& articleNo, int16_t status) override {
    // Joins table, article and engine status with blanks, so a refused insert of article R1 on a
    // full disk reads "MAT R1 18".
    refused << table + " " + articleNo + " " + QString::number(status);
  }
  void Notice(const QString& line) override { notices << line; }
  void ShowCopperValues(double, double, double) override {}
  void ClearTakeOverList() override {}

  QMap<QString, DatanormDiscountGroup> groups;
  QSet<QString> assigned;
  QStringList refused;
  QStringList notices;
};

// One line of the file.
struct Line {
  // Selects which of the four records below is filled; the other three stay default. With 0
  // Number() returns an empty string.
  char kind = 0;
  DatanormARecord a;
  DatanormBRecord b;
  DatanormCRecord c;
  DatanormDRecord d;
  // Run compares this with the article still being assembled, to decide whether that article has
  // to be written first.
  QString Number() const {
    switch (kind) {
      case 'A':
        return a.ArtikelNr;
      case 'B':
        return b.ArtikelNr;
      case 'C':
        return c.ArtikelNr;
      case 'D':
        return d.ArtikelNr;
      default:
        return {};
    }
  }
};

// Prices are handed in as the file has them, as digits with two implied decimals: "12340" is
// 123.40. The flag is N for new, A for change and L for deletion. Kurztext2 and Mengeneinheit are
// filled for all lines, so a test about empty texts has to clear what it wants empty.
Line A(const char* flag, const char* number, const char* price = "", const char* kind = "1",
       const char* unit = "0", const char* discountGroup = "", const char* mainGroup = "") {
  Line l;
  l.kind = 'A';
  l.a.VerarbKz = flag;
  l.a.ArtikelNr = number;
  l.a.Kurztext1 = QStringLiteral("Kurz ") + number;
  l.a.Kurztext2 = QStringLiteral("Zwei");
  l.a.PreisKz = kind;
  l.a.PreisEinheit = unit;
  l.a.Mengeneinheit = QStringLiteral("Stck");
  l.a.Preis = price;
  l.a.Rabattgruppe = discountGroup;
  l.a.Hauptwarengruppe = mainGroup;
  return l;
}

// The weight also has two implied decimals, "1250" being 12.5, while the basis "150" is taken as
// 150.
Line B(const char* flag, const char* number, const char* metalKz, const char* basis,
       const char* weight, const char* ean = "", const char* matchcode = "") {
  Line l;
  l.kind = 'B';
  // Filled by position, so the order has to follow the member order of DatanormBRecord. The two {}
  // stay empty; a test that needs such a member sets it on the returned line.
  l.b = {flag, number, matchcode, {}, metalKz, basis, weight, ean, {}};
  return l;
}

Line C(const char* number, const char* service, const char* unit, const char* time) {
  Line l;
  l.kind = 'C';
  l.c = {QStringLiteral("N"), service, number, unit, time};
  return l;
}

Line D(const char* flag, const char* number, const char* line1, const char* line2 = "") {
  Line l;
  l.kind = 'D';
  // The second text gets its "F" marker only when there is a second line. With the default "" both
  // the marker and the text stay empty.
  l.d = {flag, number, "F", {}, line1, line2[0] ? "F" : "", {}, line2};
  return l;
}

class DatanormMaterialsTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    mat_ = Open(kTableMaterial, "MAT_Table");
    // A second view on the same table, used to store materials and read them back. Reading through
    // it leaves the position and record buffer of mat_, which belongs to the take-over, as they
    // were.
    check_ = Open(kTableMaterial, "MAT_Table");
    lip_ = Open(kTableSupplierPrice, "LIP_Table");
    dtx_ = Open(kTableDatanormText, "DTX_Table");
    ltx_ = Open(kTableLongText, "LTX_Table");
    lxn_ = Open(kTableLongTextRich, "LTX_Neu_Table");
    texts_ = std::make_unique<DatanormTexts>(DatanormTextFiles{dtx_.get(), ltx_.get(), lxn_.get()},
                                             kSupplier);
    // Copper surcharge and price-unit conversion are off, so the expected prices follow from
    // price, discount and overhead alone. Tests about copper or price units switch them on again
    // through controll_.
    TControllFirmSettings firm;
    firm.Kupferinkl = false;
    firm.Mit_PreisEinh = false;
    firm.DEL1 = 0;
    controll_.SetFirmSettings(firm);
    settings_.LiefNr = kSupplier;
    settings_.LiefAnrede = QStringLiteral("Großhandel Nord");
    settings_.LiefBezeichn = QStringLiteral("Filiale Hafen");
    // The two days differ on purpose: a new article is expected to carry the 28th in Neudatum, a
    // changed one the 27th, so a mix-up shows.
    settings_.today = QStringLiteral("28.12.26");
    settings_.openedOn = QStringLiteral("27.12.26");
    settings_.firm.revenueAccount = QStringLiteral("8400");
    // With 10 % overhead KalkEk is expected at 1.1 times the purchase price, for instance 110 for
    // 100.
    settings_.firm.materialOverhead = QStringLiteral("10");
    settings_.firm.hourlyWage = 60;
    settings_.firm.vatPercent = 19;
  }

  std::unique_ptr<TVAccess> Open(TableId table, const std::string& name) {
    auto view = View(name);
    // EXPECT and not ASSERT, because a function that returns a value cannot use the fatal form.
    // After a failure the test goes on with the view that did not open, so the message printed
    // here is the one to look at.
    EXPECT_TRUE(controll_.OpenTable(table, *view)) << AllMessages().toStdString();
    return view;
  }

  TDatanormMaterials& Materials() {
    // Replaces the object of the run before, so a reference taken earlier is no longer valid.
    // Tests change settings_ first and call Run afterwards. The files and texts_ are shared by
    // successive objects, so stored data carries over from one run to the next.
    materials_ = std::make_unique<TDatanormMaterials>(*mat_, lip_.get(), *texts_, controll_, host_,
                                                      settings_);
    return *materials_;
  }

  // The lines as the run hands them, with a new take-over object.
  void Run(const std::vector<Line>& lines) {
    TDatanormMaterials& m = Materials();
    // Flags left by an earlier Run would otherwise make this one write an article its new object
    // does not hold.
    flags_ = {};
    size_t i = 0;
    // The D handlers pull further lines through this. It moves the same index the loop uses, so
    // lines read ahead are not handed in again. At the end it returns false and leaves kind and d
    // as they were. A line of another kind is reported too, and the index then stands on it.
    const NextDatanormLine next = [&](char& kind, DatanormDRecord& d) {
      if (++i >= lines.size()) return false;
      kind = lines[i].kind;
      d = lines[i].d;
      return true;
    };
    while (i < lines.size()) {
      const Line& l = lines[i];
      // A waiting article is written as soon as a line of another number comes up: with A S3
      // followed by B S4, S3 is written before the B record is looked at. An article created from
      // a change record is written before the next line in any case, even one with the same
      // number.
      if ((flags_.SatzOffen && !m.HoldsArticle(l.Number())) || flags_.NeuAusAenderung)
        m.MAT_Speichern(flags_);
      // Set before each handler and cleared by a handler that has used up the line. If it is still
      // set afterwards, the line at the index is handed in on the next pass. That is how the
      // article line at which reading ahead stopped gets its turn.
      flags_.SatzGelesen = true;
      const QString flag = l.kind == 'A'   ? l.a.VerarbKz
                           : l.kind == 'B' ? l.b.VerarbKz
                           : l.kind == 'D' ? l.d.VerarbKz
                                           : l.c.VerarbKz;
      const bool isNew = flag == u"N";
      switch (l.kind) {
        case 'A':
          // An A line has to carry A, L or N, because the step to the next line depends on a
          // handler clearing SatzGelesen. In the long-text mode an N record goes to
          // MAT_NurLangtext instead of creating an article; changes and deletions are routed as
          // usual.
          if (flag == u"A") m.MAT_Aendern(l.a, flags_);
          if (flag == u"L") m.MAT_Loeschen(l.a, flags_);
          if (isNew && settings_.CB_nurLT) {
            m.MAT_NurLangtext(l.a, flags_);
          } else if (isNew) {
            m.MAT_Neuanlage(l.a, flags_);
          }
          break;
        case 'B':
          // A flag other than N counts as a change here, and likewise for D records. C records
          // have one handler whatever their flag.
          isNew ? m.MAT_BSatzNeu(l.b, flags_) : m.MAT_BSatzAendern(l.b, flags_);
          break;
        case 'C':
          m.MAT_CSatz(l.c, flags_);
          break;
        case 'D':
          isNew ? m.MAT_DSatz(l.d, true, next, flags_) : m.MAT_DSatzAendern(l.d, next, flags_);
          break;
      }
      // Steps on only when the line was used up. After D lines were read ahead the index already
      // stands on the first line not taken, and one more step would lose it.
      if (!flags_.SatzGelesen) ++i;
    }
    // The last article has no following line that would trigger its writing.
    if (flags_.SatzOffen) m.MAT_Speichern(flags_);
  }

  // A material as another program stored it.
  void StoreMaterial(const std::string& number, const std::string& supplier,
                     const std::vector<std::pair<std::string, TFieldValue>>& fields = {}) {
    // Cleared first, so that no field of the record read or stored before slips into the new one.
    // The extra fields are set last and could therefore replace the number or the supplier.
    check_->Clear();
    check_->SetFieldValue("M_Konto", number);
    check_->SetFieldValue("LiefNr", supplier);
    for (const auto& [name, value] : fields) check_->SetFieldValue(name, value);
    ASSERT_EQ(check_->Insert(), 0) << number;
  }
  // The row belongs to kSupplier whoever the material belongs to. After the insert lip_ stands on
  // the new row; the test of the groups relies on that to add fields and call Update.
  void StoreRow(const std::string& number, const std::string& orderNo, double vk, double ek,
                double r1 = 0) {
    lip_->Clear();
    lip_->SetFieldValue("P_Konto", number);
    lip_->SetFieldValue("LifNr", kSupplier.toStdString());
    lip_->SetFieldValue("Bestell", orderNo);
    lip_->SetFieldValue("VK", vk);
    lip_->SetFieldValue("EK", ek);
    lip_->SetFieldValue("Rab1", r1);
    ASSERT_EQ(lip_->Insert(), 0) << number;
  }

  // Looks the material up by its number and leaves the record in check_, where N and T read it.
  // Call it again after each Run and before checking fields, otherwise they show the record as
  // read earlier.
  bool Stored(const std::string& number) {
    check_->Clear();
    check_->SetFieldValue("M_Konto", number);
    check_->SetIndexNumber(0);
    return check_->GetEqual() == 0;
  }
  double N(const char* field) { return controll::NumberOf(*check_, field); }
  std::string T(const char* field) {
    // Trimmed, so the expected texts can be written without the padding of the stored field. A
    // difference in outer blanks does not show up here.
    return QString::fromStdString(check_->FieldText(field)).trimmed().toStdString();
  }

  // The supplier's rows of the article, their fields read by name.
  std::vector<std::map<std::string, std::string>> Rows(const std::string& number) {
    std::vector<std::map<std::string, std::string>> rows;
    // Walks the whole table and compares just the article number. LifNr goes into the map
    // unfiltered, so a row of some other supplier would count as well. The scan moves lip_, so no
    // position from before survives a call.
    lip_->SetIndexNumber(0);
    for (int16_t s = lip_->GetFirst(); s == 0; s = lip_->GetNext()) {
      if (QString::fromStdString(lip_->FieldText("P_Konto")).trimmed().toStdString() != number)
        continue;
      std::map<std::string, std::string> row;
      for (const char* f : {"LifNr", "Bestell", "Name", "Bez", "H_WarGrp", "RabGrp", "U_WarGrp"})
        row[f] = QString::fromStdString(lip_->FieldText(f)).trimmed().toStdString();
      for (const char* f : {"VK", "EK", "Rab1"})
        row[f] = controll::FixedText(controll::NumberOf(*lip_, f), 2);
      rows.push_back(row);
    }
    return rows;
  }

  QStringList LongText(const QString& number) {
    QStringList lines;
    // Strings together the eleven lines of each record of the number, in index order. Empty lines
    // are left out, so neither a gap in the text nor a break between two records is visible to a
    // test.
    ltx_->SetIndexNumber(0);
    for (int16_t s = ltx_->GetFirst(); s == 0; s = ltx_->GetNext()) {
      if (QString::fromStdString(ltx_->FieldText("Pos_konto")).trimmed() != number) continue;
      for (int i = 1; i <= 11; ++i) {
        const QString line =
            QString::fromStdString(ltx_->FieldText("Line" + std::to_string(i))).trimmed();
        if (!line.isEmpty()) lines << line;
      }
    }
    return lines;
  }

  std::unique_ptr<TVAccess> mat_, check_, lip_, dtx_, ltx_, lxn_;
  // Declared after the views because it holds raw pointers to them; members are destroyed in
  // reverse order, so it goes before the tables it points to.
  std::unique_ptr<DatanormTexts> texts_;
  std::unique_ptr<TDatanormMaterials> materials_;
  FakeHost host_;
  DatanormMaterialSettings settings_;
  DatanormZFlags flags_;
};

// ---------------------------------------------------------------- new articles

TEST_F(DatanormMaterialsTest, NewArticlePrices) {
  // price, kind and unit go into the A record as file text. rabKennung says how multi is read: "1"
  // as a discount in percent, "2" as a multiplier, so 30 and 0.7 give the same 86.38 for 123.40.
  // vk, ek, r1 and priceUnit are what the material has to hold.
  struct Case {
    const char* what;
    const char *price, *kind, *unit;
    const char* rabKennung;  // nullptr: no discount group
    double multi;
    bool netPlusDiscount, valdrun;
    double vat;
    double vk, ek, r1, priceUnit;
  };
  // A net price is computed back to the list price: 75 / (1 - 0.25) = 100. At a discount of 100
  // the divisor would be zero, and the list price is expected as 0. Unit codes 0 to 3 give 1, 10,
  // 100 and 1000; an empty or unknown code gives 1. For the listed groups 116 / 1.19 = 97.48, and
  // the purchase price equals the list price even where a discount of 30 is stored.
  const Case cases[] = {
      {"list price, rate 30", "12340", "1", "2", "1", 30, false, false, 19, 123.40, 86.38, 30, 100},
      {"list price, multiplier 0.7", "12340", "1", "2", "2", 0.7, false, false, 19, 123.40, 86.38,
       30, 100},
      {"net price computed back", "7500", "2", "0", "1", 25, true, false, 19, 100, 75, 25, 1},
      {"net price, discount 100", "7500", "2", "0", "1", 100, true, false, 19, 0, 75, 100, 1},
      {"net price back by multiplier", "7500", "2", "0", "2", 0.75, true, false, 19, 100, 75, 25,
       1},
      // Without "Nettopreis + Rabatt" the group's discount comes off the file's price.
      {"net price less the discount", "7500", "2", "0", "1", 20, false, false, 19, 75, 60, 20, 1},
      {"no group", "12340", "1", "3", nullptr, 0, false, false, 19, 123.40, 123.40, 0, 1000},
      {"no price", "", "1", "1", "1", 30, false, false, 19, 0, 0, 30, 10},
      {"price no number", "12x4", "1", "", nullptr, 0, false, false, 19, 0, 0, 0, 1},
      {"unknown unit code", "100", "1", "7", nullptr, 0, false, false, 19, 1, 1, 0, 1},
      // Gross prices of listed groups lose the firm's first VAT rate.
      {"Valdrun at 16", "11600", "1", "0", nullptr, 0, false, true, 16, 100, 100, 0, 1},
      {"Valdrun at 19", "11900", "1", "0", "1", 30, false, true, 19, 100, 100, 30, 1},
      {"Valdrun at 19, 116.00", "11600", "1", "0", nullptr, 0, false, true, 19, 97.48, 97.48, 0, 1},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh number per case, so each one goes through the insert of a new material and not
    // through the path for an existing one.
    const std::string number = "P" + std::to_string(++n);
    host_.groups.clear();
    // The A record names group R1 in all cases. Without an entry here the host does not know it,
    // which is what "no group" stands for.
    if (c.rabKennung) host_.groups["R1"] = {c.rabKennung, c.multi};
    settings_.CBRab = true;
    settings_.CBReiss = c.netPlusDiscount;
    settings_.ValdrunFrage = c.valdrun;
    // The listed group has a trailing blank and the article's "V1" has none. The cases pass only
    // if the comparison disregards it.
    settings_.Valdrungruppen = {QStringLiteral("V1 ")};
    settings_.firm.vatPercent = c.vat;
    Run({A("N", number.c_str(), c.price, c.kind, c.unit, "R1", c.valdrun ? "V1" : "X1")});
    ASSERT_TRUE(Stored(number));
    EXPECT_NEAR(N("Verkauf"), c.vk, 1e-9);
    EXPECT_NEAR(N("Einkauf"), c.ek, 1e-9);
    EXPECT_NEAR(N("Rabatt1"), c.r1, 1e-9);
    EXPECT_NEAR(N("Preiseinheit"), c.priceUnit, 1e-9);
    // Rounded after the overhead is added: 86.38 x 1.1 = 95.018 gives 95.02.
    EXPECT_NEAR(N("KalkEk"), TControllKeys::Round2(c.ek * 1.1), 1e-9);  // overhead 10 %
  }
  // A group that is not listed keeps its price.
  settings_.ValdrunFrage = true;
  // Runs with the settings of the last case, 19 % and the list with V1. X1 is not on the list, so
  // 116.00 stays 116 and is not divided by 1.19.
  Run({A("N", "P99", "11600", "1", "0", "", "X1")});
  ASSERT_TRUE(Stored("P99"));
  EXPECT_NEAR(N("Verkauf"), 116, 1e-9);
  EXPECT_TRUE(host_.refused.isEmpty()) << host_.refused.join(", ").toStdString();
}

// The surcharge is 12.5 x (450 - 150) / 100 = 37.50 per 100 units, so 0.375 per unit. It comes on
// top of the price with overhead: 110 + 0.375 = 110.375, rounded to 110.38. Had the overhead been
// applied to it as well, the result would be 110.41.
TEST_F(DatanormMaterialsTest, TheCalculatedPriceOfAnAssembledArticleFollowsItsMetalData) {
  // Copper at 450 on the firm: a B record's metal data adds its surcharge to KalkEK, one without
  // leaves the price of the A record (100.00 and the overhead of 10 %).
  TControllFirmSettings firm = controll_.FirmSettings();
  firm.Kupferinkl = true;
  firm.DEL1 = 450;
  controll_.SetFirmSettings(firm);
  struct Case {
    const char* what;
    const char *metalKz, *basis, *weight;
    double kalkEk;
  };
  const Case cases[] = {
      {"12.5 kg per 100 at base 150", "1", "150", "1250", 110.38},
      {"no metal data", "", "", "", 110},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string number = "CU" + std::to_string(++n);
    Run({A("N", number.c_str(), "10000"),
         B("N", number.c_str(), c.metalKz, c.basis, c.weight, "4006381333931")});
    ASSERT_TRUE(Stored(number));
    // Checked in both cases to show that the B record was taken; otherwise 110 in the second case
    // could also mean that it was ignored.
    EXPECT_EQ(T("EAN"), "4006381333931");
    EXPECT_NEAR(N("KalkEK"), c.kalkEk, 1e-9);
  }
}

// The file gives 123.40 per 100. With both settings on, the material holds the price of one unit,
// 1.234 rounded to 1.23 and 0.8638 rounded to 0.86, while the price unit itself stays at 100.
TEST_F(DatanormMaterialsTest, PricesPerUnitWhenComputedBack) {
  TControllFirmSettings firm = controll_.FirmSettings();
  firm.Mit_PreisEinh = true;
  controll_.SetFirmSettings(firm);
  settings_.CBPreisRueck = true;
  settings_.CBRab = true;
  host_.groups["R1"] = {"1", 30};
  Run({A("N", "4711", "12340", "1", "2", "R1")});
  ASSERT_TRUE(Stored("4711"));
  EXPECT_NEAR(N("Verkauf"), 1.23, 1e-9);
  EXPECT_NEAR(N("Einkauf"), 0.86, 1e-9);
  EXPECT_NEAR(N("Preiseinheit"), 100, 1e-9);
}

TEST_F(DatanormMaterialsTest, AnAssembledArticleIsInsertedOnceWithItsRecords) {
  settings_.CBMatchcode = true;
  settings_.searchWord = SearchWord::Matchcode;
  settings_.CBRab = true;
  host_.groups["R1"] = {"1", 30};
  Line a = A("N", "K4711", "12340", "1", "2", "R1", "H10");
  // Differs from the article number, so the check of Bestell can tell which of the two ends up in
  // the price row.
  a.a.OrigArtikelNr = QStringLiteral("4711");
  a.a.LangtextNr = QStringLiteral("55");
  Line b = B("N", "K4711", "1", "150", "1250", "4006381333931", "KABEL");
  b.b.Warengruppe = QStringLiteral("UG7");
  int updates = 0;
  {
    // Sees the operations that reach the engine and lets them through by returning nullopt. An
    // article that was inserted after its A record and completed later would show up as an update.
    // The block ends the tap before the checks.
    controll_test::EngineTap tap([&](uint16_t operation, const char*) {
      if (operation == btrieve::op::kUpdate) ++updates;
      return std::nullopt;
    });
    // The second article makes the first one be written in the middle of the run, right after its
    // D lines, and not by the closing write.
    Run({a, b, D("N", "K4711", "Zeile 1", "Zeile 2"), D("N", "K4711", "Zeile 3"),
         A("N", "K4712", "100")});
  }
  EXPECT_EQ(updates, 0);
  ASSERT_TRUE(Stored("K4711"));
  EXPECT_EQ(T("Key"), "KABEL");
  EXPECT_EQ(T("Bezeichn"), "Kurz K4711");
  EXPECT_EQ(T("EAN"), "4006381333931");
  EXPECT_NEAR(N("Werks_Basis2"), 150, 1e-9);
  EXPECT_NEAR(N("Werks_Gewicht2"), 12.5, 1e-9);
  EXPECT_NEAR(N("Werks_Preiseinh2"), 100, 1e-9);
  EXPECT_EQ(T("Gruppe"), "H10");
  // The supplier's second name, LiefBezeichn. The test of the firm's values sets anschrift12 to 1
  // and expects LiefAnrede here instead.
  EXPECT_EQ(T("LiefName"), "Filiale Hafen");
  EXPECT_EQ(T("ErloesKto"), "8400");
  EXPECT_NEAR(N("KalkFaktor"), 1, 1e-9);
  EXPECT_EQ(T("Neudatum"), "28.12.26");
  EXPECT_EQ(LongText("K4711"), (QStringList{"#7000155", "Zeile 1", "Zeile 2", "Zeile 3"}));
  const auto rows = Rows("K4711");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].at("Bestell"), "4711");  // the number as the file gives it
  EXPECT_EQ(rows[0].at("VK"), "123,40");
  EXPECT_EQ(rows[0].at("EK"), "86,38");
  EXPECT_EQ(rows[0].at("Rab1"), "30,00");
  EXPECT_EQ(rows[0].at("U_WarGrp"), "UG7");
  EXPECT_EQ(rows[0].at("H_WarGrp"), "H10");
  EXPECT_EQ(rows[0].at("RabGrp"), "R1");
  EXPECT_TRUE(Stored("K4712"));
  EXPECT_EQ(Rows("K4712").size(), 1u);
  // The D lines were read ahead up to the next article, which stayed for the run.
  EXPECT_EQ(materials_->Zaehler(), 2);

  // Without supplier prices kept, no row.
  settings_.firm.keepSupplierPrices = false;
  Run({A("N", "K4713", "100")});
  EXPECT_TRUE(Stored("K4713"));
  EXPECT_TRUE(Rows("K4713").empty());
}

// The material belongs to another supplier at first. A new-article record takes it over all the
// same, so LiefNr changes to 70001, while stock, fixed price, storage place and remark have to
// survive. It is run with and without adding price rows, since an existing row must not be doubled
// in either case.
TEST_F(DatanormMaterialsTest, ANewArticleRecordForAnExistingMaterialKeepsItsOwnFields) {
  for (const bool addToLip : {false, true}) {
    SCOPED_TRACE(addToLip);
    const std::string number = addToLip ? "E2" : "E1";
    StoreMaterial(number, "99999",
                  {{"Lagermenge", 12.0},
                   {"Festpr1", 9.99},
                   {"EinkaufD", 5.5},
                   {"LagerPlatz", std::string("R1-04")},
                   {"ErloesKto", std::string("1234")},
                   {"KalkFaktor", 1.5},
                   {"Zus_Faktor1", 1.2},
                   {"Bemerkung1", std::string("Notiz")},
                   {"Bezeichn", std::string("Alt")}});
    StoreRow(number, number, 50, 40);
    settings_.cbxAddToLIP = addToLip;
    // The B record has no metal data but an EAN, which has to arrive nevertheless.
    Run({A("N", number.c_str(), "10000", "1", "0"), B("N", number.c_str(), "", "", "", "123")});
    ASSERT_TRUE(Stored(number));
    EXPECT_NEAR(N("Lagermenge"), 12, 1e-9);
    EXPECT_NEAR(N("Festpr1"), 9.99, 1e-9);
    EXPECT_NEAR(N("EinkaufD"), 5.5, 1e-9);
    EXPECT_EQ(T("LagerPlatz"), "R1-04");
    EXPECT_EQ(T("Bemerkung1"), "Notiz");
    EXPECT_NEAR(N("Zus_Faktor1"), 1.2, 1e-9);
    // What the take-over sets, and the two fields it resets.
    EXPECT_EQ(T("Bezeichn"), "Kurz " + number);
    EXPECT_EQ(T("EAN"), "123");
    EXPECT_EQ(T("LiefNr"), "70001");
    EXPECT_NEAR(N("Verkauf"), 100, 1e-9);
    EXPECT_EQ(T("ErloesKto"), "8400");
    EXPECT_NEAR(N("KalkFaktor"), 1, 1e-9);
    EXPECT_NEAR(N("KalkEk"), 132, 1e-9);  // 100 x 1.2, plus 10 %
    // The supplier has a row already: no second one.
    EXPECT_EQ(Rows(number).size(), 1u);
  }
  // With "Lieferantenpreisdatei ergänzen" a missing row is added.
  StoreMaterial("E3", "70001");
  settings_.cbxAddToLIP = true;
  Run({A("N", "E3", "10000")});
  EXPECT_EQ(Rows("E3").size(), 1u);
  settings_.cbxAddToLIP = false;
  StoreMaterial("E4", "70001");
  // The counterpart to E3: same start, setting off, and the missing row stays missing.
  Run({A("N", "E4", "10000")});
  EXPECT_TRUE(Rows("E4").empty());
  EXPECT_TRUE(host_.refused.isEmpty()) << host_.refused.join(", ").toStdString();
}

TEST_F(DatanormMaterialsTest, RecordsOfASkippedArticleChangeNothing) {
  settings_.CBWar = true;
  host_.assigned = {QStringLiteral("H10")};
  StoreMaterial("S2", "70001", {{"Bezeichn", std::string("Bleibt")}});
  // S1 passes the filter and is still waiting when S2 is skipped. The records after that all name
  // S2, which exists as an own material, so they could go wrong in two ways: by joining S1 or by
  // changing the stored S2. The checks below cover both.
  Run({A("N", "S1", "1000", "1", "0", "", "H10"), A("N", "S2", "2000", "1", "0", "", "H99"),
       B("N", "S2", "1", "150", "1250", "999"), D("N", "S2", "fremd"),
       B("A", "S2", "1", "150", "1250", "999"), C("S2", "ARBEIT-1", "2", "150"),
       D("A", "S2", "fremd")});
  ASSERT_TRUE(Stored("S1"));
  EXPECT_EQ(T("EAN"), "");
  EXPECT_NEAR(N("Werks_Gewicht2"), 0, 1e-9);
  EXPECT_TRUE(LongText("S1").isEmpty());
  ASSERT_TRUE(Stored("S2"));
  EXPECT_EQ(T("Bezeichn"), "Bleibt");
  EXPECT_EQ(T("EAN"), "");
  EXPECT_NEAR(N("Zeit"), 0, 1e-9);
  EXPECT_TRUE(LongText("S2").isEmpty());
  // Only S1 counts; the skipped article does not raise the counter.
  EXPECT_EQ(materials_->Zaehler(), 1);

  // A B or D record without its A record never reaches the article before it.
  host_.assigned.clear();
  settings_.CBWar = false;
  // S4 has neither an A record nor a stored material, so its EAN has nowhere to go. S3 is written
  // before the B record is handed in.
  Run({A("N", "S3", "1000"), B("N", "S4", "1", "150", "1250", "777")});
  ASSERT_TRUE(Stored("S3"));
  EXPECT_EQ(T("EAN"), "");
}

// ---------------------------------------------------------------- changes and deletions

TEST_F(DatanormMaterialsTest, ChangeRecordPrices) {
  // The material and its price row start at list price 50 and purchase price 40. withGroups
  // switches the use of discount groups on; storedR1 is the discount already in the material and
  // the row.
  struct Case {
    const char* what;
    const char *price, *kind;
    bool withGroups;
    const char* rabKennung;  // nullptr: the supplier has no such group
    double multi;
    double storedR1;
    double vk, ek, r1;
  };
  // A known group sets the discount: 200 less 25 % is 150. An unknown group leaves purchase price
  // and discount alone. Without groups the stored discount is applied, 200 less 10 % being 180; if
  // there is none, it is computed from the kept purchase price: (200 - 40) / 200 = 80 %. A net
  // price replaces the purchase price and gives (50 - 30) / 50 = 40 %. Another price kind or an
  // empty price changes nothing.
  const Case cases[] = {
      {"list price, group rate", "20000", "1", true, "1", 25, 0, 200, 150, 25},
      {"list price, group multiplier", "20000", "1", true, "2", 0.6, 0, 200, 120, 40},
      {"list price, unknown group", "20000", "1", true, nullptr, 0, 10, 200, 40, 10},
      {"list price, stored discount", "20000", "1", false, nullptr, 0, 10, 200, 180, 10},
      {"list price, no discount", "20000", "1", false, nullptr, 0, 0, 200, 40, 80},
      {"net price", "3000", "2", false, nullptr, 0, 20, 50, 30, 40},
      {"other price kind", "3000", "3", false, nullptr, 0, 20, 50, 40, 20},
      {"no price", "", "1", false, nullptr, 0, 20, 50, 40, 20},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string number = "C" + std::to_string(++n);
    StoreMaterial(number, "70001", {{"Verkauf", 50.0}, {"Einkauf", 40.0}, {"Rabatt1", c.storedR1}});
    StoreRow(number, number, 50, 40, c.storedR1);
    settings_.CBRab = c.withGroups;
    host_.groups.clear();
    if (c.rabKennung) host_.groups["R1"] = {c.rabKennung, c.multi};
    Run({A("A", number.c_str(), c.price, c.kind, "0", "R1")});
    ASSERT_TRUE(Stored(number));
    EXPECT_NEAR(N("Verkauf"), c.vk, 1e-9);
    EXPECT_NEAR(N("Einkauf"), c.ek, 1e-9);
    EXPECT_NEAR(N("Rabatt1"), c.r1, 1e-9);
    EXPECT_EQ(T("Neudatum"), "27.12.26");  // the day the window was opened
    const auto rows = Rows(number);
    ASSERT_EQ(rows.size(), 1u);
    // An unknown group changes only the row's list price.
    EXPECT_EQ(rows[0].at("VK"), controll::FixedText(c.vk, 2));
    EXPECT_EQ(rows[0].at("EK"), controll::FixedText(c.ek, 2));
    EXPECT_EQ(rows[0].at("Rab1"), controll::FixedText(c.r1, 2));
    EXPECT_EQ(rows[0].at("Name"), "Filiale Hafen");
  }
}

TEST_F(DatanormMaterialsTest, ChangeRecordGroupsAndTexts) {
  struct Case {
    const char *mainGroup, *discountGroup;
    const char *warengr, *rabattgr, *gruppe;
  };
  // "000", "0000" and empty all mean that the record names no group. If it names one of the two,
  // Gruppe takes the other from the price row and not from the material. When the record brings a
  // discount group, the expected main group has a blank before the slash, as in "H2 /R3".
  const Case cases[] = {
      {"000", "0000", "H1", "R1", "H1/R1"},  // "no group": the stored ones stay
      {"", "", "H1", "R1", "H1/R1"},
      {"H2", "0000", "H2", "R1", "H2/RR"},  // the row's discount group
      {"000", "R3", "H1", "R3", "HW /R3"},  // the row's main group
      {"H2", "R3", "H2", "R3", "H2 /R3"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.mainGroup << " " << c.discountGroup);
    const std::string number = "G" + std::to_string(++n);
    StoreMaterial(number, "70001",
                  {{"Warengr", std::string("H1")},
                   {"Rabattgr", std::string("R1")},
                   {"Gruppe", std::string("H1/R1")},
                   {"Bezeichn", std::string("Alt")},
                   {"Einheit", std::string("m")}});
    StoreRow(number, number, 0, 0);
    // lip_ still stands on the row just inserted. HW and RR differ from the material's H1 and R1,
    // so the expected Gruppe shows which record a group was taken from.
    lip_->SetFieldValue("H_WarGrp", std::string("HW"));
    lip_->SetFieldValue("RabGrp", std::string("RR"));
    ASSERT_EQ(lip_->Update(), 0);
    Line a = A("A", number.c_str(), "", "1", "0", c.discountGroup, c.mainGroup);
    a.a.Kurztext1.clear();
    a.a.Mengeneinheit.clear();
    Run({a});
    ASSERT_TRUE(Stored(number));
    EXPECT_EQ(T("Warengr"), c.warengr);
    EXPECT_EQ(T("Rabattgr"), c.rabattgr);
    EXPECT_EQ(T("Gruppe"), c.gruppe);
    EXPECT_EQ(T("Bezeichn"), "Alt");  // empty texts leave the stored ones
    EXPECT_EQ(T("Bez2"), "Zwei");
    EXPECT_EQ(T("Einheit"), "m");
  }
}

TEST_F(DatanormMaterialsTest, ChangeAndDeletionOfAnotherSuppliersMaterial) {
  // Both records leave the foreign material as it is and touch just the price row, which belongs
  // to the file's supplier: the change sets its list price to 99.00, the deletion removes it.
  for (const char* flag : {"A", "L"}) {
    SCOPED_TRACE(flag);
    const std::string number = std::string("F") + flag;
    StoreMaterial(number, "99999", {{"Verkauf", 50.0}, {"Bezeichn", std::string("Fremd")}});
    StoreRow(number, number, 50, 40);
    Run({A(flag, number.c_str(), "9900", "1")});
    ASSERT_TRUE(Stored(number));
    EXPECT_EQ(T("Bezeichn"), "Fremd");
    EXPECT_NEAR(N("Verkauf"), 50, 1e-9);
    EXPECT_EQ(T("LiefNr"), "99999");
    // The supplier's own row is still changed or deleted.
    const auto rows = Rows(number);
    if (flag[0] == 'A') {
      ASSERT_EQ(rows.size(), 1u);
      EXPECT_EQ(rows[0].at("VK"), "99,00");
    } else {
      EXPECT_TRUE(rows.empty());
    }
  }

  // With "AA Datensätze neu anlegen" the change creates the article and writes it before the
  // next record, as the supplier's.
  settings_.CB_AA = true;
  StoreMaterial("FN", "99999", {{"Lagermenge", 3.0}});
  // FN exists under the other supplier and FX does not exist at all; both have to end up stored.
  // The stock of 3 shows that FN was completed and not replaced by an empty record.
  Run({A("A", "FN", "9900", "1"), A("A", "FX", "1000", "1")});
  ASSERT_TRUE(Stored("FN"));
  EXPECT_EQ(T("LiefNr"), "70001");
  EXPECT_NEAR(N("Verkauf"), 99, 1e-9);
  EXPECT_NEAR(N("Lagermenge"), 3, 1e-9);
  EXPECT_TRUE(Stored("FX"));
}

TEST_F(DatanormMaterialsTest, DeletionOfAnOwnMaterial) {
  StoreMaterial("L1", "70001");
  StoreRow("L1", "L1", 50, 40);
  // Puts a text line into the same texts_ object the take-over uses and writes it, so the material
  // has a long text that the deletion must remove along with its price row.
  texts_->AddTextLine({}, QStringLiteral("Text"));
  ASSERT_TRUE(texts_->WriteText(u'M', TextTarget::Ltx, QStringLiteral("L1")).Ok());
  StoreMaterial("L2", "70001");
  Run({A("L", "L1")});
  EXPECT_FALSE(Stored("L1"));
  EXPECT_TRUE(Rows("L1").empty());
  EXPECT_TRUE(LongText("L1").isEmpty());
  EXPECT_TRUE(Stored("L2"));
}

// ---------------------------------------------------------------- B, C and D records

TEST_F(DatanormMaterialsTest, BChangeRecords) {
  StoreMaterial("B1", "70001", {{"Werks_Basis2", 100.0}, {"EAN", std::string("111")}});
  StoreMaterial("B2", "99999", {{"EAN", std::string("222")}});
  // An empty weight writes nothing; another supplier's material is not touched.
  Run({B("A", "B1", "1", "150", "", "333"), B("A", "B2", "1", "150", "1250", "333")});
  ASSERT_TRUE(Stored("B1"));
  // The EAN of the refused record stays out too: with an empty weight the record is dropped as a
  // whole, not field by field.
  EXPECT_NEAR(N("Werks_Basis2"), 100, 1e-9);
  EXPECT_EQ(T("EAN"), "111");
  ASSERT_TRUE(Stored("B2"));
  EXPECT_EQ(T("EAN"), "222");

  Run({B("A", "B1", "2", "150", "1250", "333")});
  ASSERT_TRUE(Stored("B1"));
  EXPECT_NEAR(N("Werks_Basis2"), 150, 1e-9);
  EXPECT_NEAR(N("Werks_Gewicht2"), 12.5, 1e-9);
  // Metal code "2" stands for a weight per 1000 units, where "1" gives 100.
  EXPECT_NEAR(N("Werks_Preiseinh2"), 1000, 1e-9);
  EXPECT_EQ(T("EAN"), "333");

  // Meeting its article still assembled, the record joins it: nothing assembled is lost.
  Run({A("N", "B3", "4200"), B("A", "B3", "1", "150", "1250", "444")});
  ASSERT_TRUE(Stored("B3"));
  // The price comes from the A record and was not yet stored when the change record arrived, so 42
  // here proves that both went into the one article.
  EXPECT_NEAR(N("Verkauf"), 42, 1e-9);
  EXPECT_EQ(T("EAN"), "444");
  EXPECT_NEAR(N("Werks_Gewicht2"), 12.5, 1e-9);
}

TEST_F(DatanormMaterialsTest, WorkingTime) {
  settings_.firm.hourlyWage = 48;
  struct Case {
    const char *service, *unit, *time;
    double minutes;
  };
  // With unit 2 the time 150 gives 15 minutes, a tenth; with unit 1 it gives 9, which is 0.15 of
  // an hour. A service text that goes on after ARBEIT-1 is accepted, while ARBEIT-2 or unit 3
  // leaves the time at 0.
  for (const Case& c : {Case{"ARBEIT-1", "2", "150", 15}, Case{"ARBEIT-1 LANG", "1", "150", 9},
                        Case{"ARBEIT-1", "3", "150", 0}, Case{"ARBEIT-2", "2", "150", 0}}) {
    SCOPED_TRACE(::testing::Message() << c.service << " " << c.unit);
    // Stored under another supplier: working time is taken for a foreign material as well, unlike
    // the prices of a change record.
    StoreMaterial("T1", "99999", {{"Zeit", 0.0}});
    Run({C("T1", c.service, c.unit, c.time)});
    ASSERT_TRUE(Stored("T1"));
    EXPECT_NEAR(N("Zeit"), c.minutes, 1e-9);
    // Minutes at the hourly wage: 15 x 48 / 60 = 12.
    EXPECT_NEAR(N("Preiszeit"), c.minutes * 48 / 60, 1e-9);
    // Deletes the record that Stored positioned check_ on, so that the next case can insert T1
    // again.
    ASSERT_EQ(check_->Delete(), 0);
  }
  // A waiting article is written before.
  Run({A("N", "T2", "1000"), C("T2", "ARBEIT-1", "2", "100")});
  ASSERT_TRUE(Stored("T2"));
  EXPECT_NEAR(N("Verkauf"), 10, 1e-9);
  EXPECT_NEAR(N("Zeit"), 10, 1e-9);
}

TEST_F(DatanormMaterialsTest, LongTextLinesOfExistingMaterials) {
  StoreMaterial("D1", "99999");
  // D "N" without its A record: the stored material's text (after an article written before);
  // a number that is no material is passed over.
  Run({A("N", "D0", "1000"), D("N", "D1", "Eins", "Zwei"), D("N", "D1", "Drei"),
       D("N", "D9", "Nichts")});
  // Both D records of D1 end up in one text, in file order.
  EXPECT_EQ(LongText("D1"), (QStringList{"Eins", "Zwei", "Drei"}));
  EXPECT_TRUE(LongText("D9").isEmpty());
  // The price row of the article before is not added again with the stored material.
  EXPECT_EQ(Rows("D0").size(), 1u);
  EXPECT_TRUE(Rows("D1").empty());
  // Lines taken over before are not added again.
  Run({D("N", "D1", "Zwei")});
  // Compares the whole text, so a second "Zwei" at the end or a changed order would fail.
  EXPECT_EQ(LongText("D1"), (QStringList{"Eins", "Zwei", "Drei"}));
  // A change record adds to the stored text.
  Run({D("A", "D1", "Vier")});
  EXPECT_EQ(LongText("D1"), (QStringList{"Eins", "Zwei", "Drei", "Vier"}));
  // A C record after the lines makes the run write the article before it.
  Run({A("N", "D2", "1000"), D("N", "D2", "Text"), C("D2", "ARBEIT-1", "2", "100")});
  ASSERT_TRUE(Stored("D2"));
  // The working time goes into a stored material. If D2 were still unwritten when the C record is
  // applied, there would be no record to hold the 10 minutes.
  EXPECT_NEAR(N("Zeit"), 10, 1e-9);
  EXPECT_EQ(LongText("D2"), QStringList{"Text"});
}

TEST_F(DatanormMaterialsTest, OnlyTheLongTextOfExistingMaterials) {
  settings_.CB_nurLT = true;
  settings_.CBWar = true;
  host_.assigned = {QStringLiteral("H10")};
  StoreMaterial("N1", "99999", {{"Bezeichn", std::string("Bleibt")}, {"Verkauf", 7.0}});
  texts_->AddTextLine({}, QStringLiteral("Alt"));
  ASSERT_TRUE(texts_->WriteText(u'M', TextTarget::Ltx, QStringLiteral("N1")).Ok());
  StoreMaterial("N2", "70001");
  texts_->AddTextLine({}, QStringLiteral("Alt"));
  ASSERT_TRUE(texts_->WriteText(u'M', TextTarget::Ltx, QStringLiteral("N2")).Ok());
  Line n1 = A("N", "N1", "1000", "1", "0", "", "H10");
  n1.a.LangtextNr = QStringLiteral("77");
  // Copied while n1 is complete, so the copies share its text number and differ only in what is
  // set below.
  Line n2 = n1;
  n2.a.ArtikelNr = QStringLiteral("N2");
  n2.a.Hauptwarengruppe = QStringLiteral("H99");  // skipped by the filter
  Line n3 = n1;
  n3.a.ArtikelNr = QStringLiteral("N3");  // no material
  // n2 comes last, so it is the article the object still names as skipped at the end. Run hands in
  // the B record in this mode too; leaving it out is up to the take-over.
  Run({n1, B("N", "N1", "1", "150", "1250", "999"), n3, n2});
  // The old line "Alt" is gone: the text is replaced here, whereas D records add to it.
  EXPECT_EQ(LongText("N1"), QStringList{"#7000177"});
  ASSERT_TRUE(Stored("N1"));
  EXPECT_EQ(T("Bezeichn"), "Bleibt");
  EXPECT_NEAR(N("Verkauf"), 7, 1e-9);
  EXPECT_EQ(T("EAN"), "");  // B records are not taken in this mode
  EXPECT_EQ(LongText("N2"), QStringList{"Alt"});
  EXPECT_TRUE(LongText("N3").isEmpty());
  EXPECT_FALSE(Stored("N3"));
  EXPECT_EQ(materials_->SkippedArticle(), "N2");
}

TEST_F(DatanormMaterialsTest, TheFirmsValuesAsTheMaterialsTakeThem) {
  TGetFir_Para firm(controll_);
  ASSERT_TRUE(firm.FIR_Get().Active()) << AllMessages().toStdString();
  TVAccess& record = firm.FIR_Get();
  record.SetFieldValue("FirNr", std::string("1"));
  // Reads the firm's record first; the Update below needs it as the current record and keeps the
  // fields not set here.
  ASSERT_EQ(record.GetEqual(), 0);
  // The field has the opposite sense of the setting: true here means keepSupplierPrices is false,
  // and therefore no price row for F1.
  record.SetFieldValue("OhneLip", true);
  record.SetFieldValue("Ekto2", int64_t(8400));
  record.SetFieldValue("M_GemKosten", 12.5);
  record.SetFieldValue("Mittellohn", 40.0);
  record.SetFieldValue("NK_P_Direkt", 50.0);
  record.SetFieldValue("NK_DM_Allgem", 2.0);
  record.SetFieldValue("MwStS1", 16.0);
  record.SetFieldValue("Anschrift_1_2", int64_t(1));
  ASSERT_EQ(record.Update(), 0);
  // Has to follow the Update, since it loads the values that ReadMaterialFirm then passes on.
  ASSERT_TRUE(firm.ReadSettings()) << AllMessages().toStdString();

  settings_.firm = ReadMaterialFirm(firm, controll_.Firm().Settings);
  EXPECT_FALSE(settings_.firm.keepSupplierPrices);
  EXPECT_EQ(settings_.firm.anschrift12, 1);
  // 40 plus 50 % is 60, plus the fixed 2 is 62.
  EXPECT_NEAR(settings_.firm.hourlyWage, 62, 1e-9);
  EXPECT_NEAR(settings_.firm.vatPercent, 16, 1e-9);
  // The texts land in the material as the numbers they are.
  Run({A("N", "F1", "10000")});
  ASSERT_TRUE(Stored("F1"));
  EXPECT_NEAR(N("M_Gemkosten"), 12.5, 1e-9);
  EXPECT_NEAR(N("ErloesKto"), 8400, 1e-9);
  EXPECT_EQ(T("LiefName"), "Großhandel Nord");
  EXPECT_TRUE(Rows("F1").empty());
}

// ---------------------------------------------------------------- refused writes

TEST_F(DatanormMaterialsTest, ARefusedWriteIsNamed) {
  // The tap refuses inserts of whatever table. Without price rows the material is the one insert
  // left, so exactly one refusal is expected.
  settings_.firm.keepSupplierPrices = false;
  {
    controll_test::EngineTap tap([](uint16_t operation, const char*) {
      return operation == btrieve::op::kInsert ? std::optional<int16_t>(btrieve::status::kDiskFull)
                                               : std::nullopt;
    });
    Run({A("N", "R1", "1000")});
  }
  EXPECT_FALSE(Stored("R1"));
  EXPECT_EQ(host_.refused, QStringList{"MAT R1 18"});

  host_.refused.clear();
  // Stored before the tap is set up, and the tap below refuses only updates, so the material
  // really exists when the run meets it.
  StoreMaterial("R2", "70001", {{"Verkauf", 5.0}});
  {
    controll_test::EngineTap tap([](uint16_t operation, const char*) {
      return operation == btrieve::op::kUpdate ? std::optional<int16_t>(btrieve::status::kDiskFull)
                                               : std::nullopt;
    });
    // The material exists, so the new-article record ends in an update as well. Each of the two
    // records is refused and named on its own, and the run carries on after the first.
    Run({A("N", "R2", "1000"), A("A", "R2", "2000")});
  }
  EXPECT_EQ(host_.refused, (QStringList{"MAT R2 18", "MAT R2 18"}));
  ASSERT_TRUE(Stored("R2"));
  EXPECT_NEAR(N("Verkauf"), 5, 1e-9);
}

TEST_F(DatanormMaterialsTest, RecordsNotTakenAreNamed) {
  TDatanormMaterials& m = Materials();
  // Called directly and not through Run, with the flag set as Run would set it before a handler.
  // It has to be cleared afterwards, or Run would hand in the same line again and again.
  flags_.SatzGelesen = true;
  m.NotTaken('A', QStringLiteral("X"), QStringLiteral("4711"), flags_);
  EXPECT_FALSE(flags_.SatzGelesen);
  EXPECT_EQ(host_.notices, QStringList{"Satz A \"X\" für Artikel 4711 nicht übernommen."});
}

}  // namespace
}  // namespace dnorm
