// The GAEB windows' award contract rerun on the tender exchange over the award files: the price
// import's key forms and results, and the hand-over of phases 81, 83 and 86.
#include <gtest/gtest.h>

#include <QDir>

#include "AwardExportContract.h"
#include "BTRVTables.h"
#include "Da2000AwardContract.h"
#include "SchemaTables.h"
#include "TableSchema.h"
#include "TestSchemas.h"
#include "awards/core/AwardExchange.h"
#include "awards/core/AwardTables.h"

namespace {

using awards::SetInteger;
using awards::SetReal;
using awards::SetText;

// The award files in a directory of their own, the exchange over them and views to fill them.
class TenderExchangeFiles : public gaeb_test::AwardContractFiles {
 public:
  // The form and data module parameters are unused here and stay unnamed. File names are appended
  // directly to dataPath, so it has to end with a separator.
  TenderExchangeFiles(TForm_Controll&, TDM_Btrieve&, const QString& dataPath) : path_(dataPath) {
    QDir().mkpath(dataPath);
    // The exchange opens its tables through this callback, which places them in the test directory
    // and creates missing files. The views below then open the same files.
    const auto open = [this](int, const std::string& schema, TBTRVTable& table) {
      return Make(schema, table);
    };
    // The result passed on closing is kept in closed_, which stays empty until the exchange calls
    // back.
    exchange_ = std::make_unique<awards::TTenderExchange>(
        open, [this](uint8_t result) { closed_ = result; });
    EXPECT_TRUE(exchange_->Opened());
    // The bare names must be set before Make runs, since it puts the directory in front of the
    // name the table carries.
    heads_.SetTableName("WR_FVK_1.DAT");
    positions_.SetTableName("WR_FVP_1.DAT");
    lines_.SetTableName("WR_FVL_1.DAT");
    EXPECT_TRUE(Make("FVK_Table", heads_) && Make("FVP_Table", positions_) &&
                Make("FVL_Table", lines_));
  }
  ~TenderExchangeFiles() override {
    // The exchange has to go first. Its callback writes to closed_, and members are destroyed in
    // reverse order of declaration, so without this reset closed_ would be gone before the
    // exchange.
    exchange_.reset();
    for (TBTRVTable* t : {&heads_, &positions_, &lines_}) t->Close();
  }

  gaeb::TAwardExchange& Exchange() override { return *exchange_; }
  void AddHead(const gaeb::AwardHead& head) override {
    heads_.Append();
    SetText(heads_, "AusNr", head.ausNr);
    SetText(heads_, "KommNr", head.kommNr);
    SetText(heads_, "Name1", head.name1);
    heads_.Post();
  }
  // Positions form a doubly linked chain of record positions that starts and ends in the head. For
  // a first record a, ErstePos and LetztePos both become a and VOR is 0. A second record b gets
  // VOR = a, a gets NAECHST = b, and LetztePos moves to b while ErstePos stays.
  uint32_t AddPosition(const QString& ausNr, const gaeb::AwardPosition& p) override {
    heads_.SetIndexName(awards::kHeadByNumber);
    EXPECT_TRUE(heads_.FindKey({ausNr.toStdString()}));
    // 0 means the tender has no positions yet.
    const uint32_t last = uint32_t(awards::Integer(heads_, "LetztePos"));
    positions_.Append();
    SetText(positions_, "KZ", p.kz);
    SetText(positions_, "AusNr", ausNr);
    SetText(positions_, "KommNr", p.kommNr);
    SetText(positions_, "LosNr", p.losNr);
    SetText(positions_, "Titelnr", p.titelNr);
    SetText(positions_, "PosNr", p.posNr);
    SetText(positions_, "Einheit", p.einheit);
    SetText(positions_, "Bez1", p.bez1);
    SetReal(positions_, "Menge", p.menge);
    SetReal(positions_, "EP", p.ep);
    SetReal(positions_, "Gesamt", p.gesamt);
    SetInteger(positions_, "VOR", int32_t(last));
    positions_.Post();
    // The record's position is known only after the insert, so SELBST needs a second edit of the
    // same record.
    const uint32_t at = positions_.CurrentPosition();
    EXPECT_TRUE(positions_.GetDirect(at));
    positions_.Edit();
    SetInteger(positions_, "SELBST", int32_t(at));
    positions_.Post();
    if (last != 0) {
      // This moves the cursor to the predecessor, so it has to follow the SELBST update of the new
      // record.
      EXPECT_TRUE(positions_.GetDirect(last));
      positions_.Edit();
      SetInteger(positions_, "NAECHST", int32_t(at));
      positions_.Post();
    }
    // heads_ still stands on the head found at the start, because the steps in between move
    // positions_ alone.
    heads_.Edit();
    if (last == 0) SetInteger(heads_, "ErstePos", int32_t(at));
    SetInteger(heads_, "LetztePos", int32_t(at));
    heads_.Post();
    return at;
  }
  void AddBidderLine(const gaeb::BidderLine& line) override {
    lines_.Append();
    const gaeb::BidderLineKey& k = line.key;
    SetText(lines_, "LiefNr", k.liefNr);
    SetText(lines_, "AusNr", k.ausNr);
    SetText(lines_, "KZ", k.kz);
    SetText(lines_, "LosNr", k.losNr);
    SetText(lines_, "TitelNr", k.titelNr);
    SetText(lines_, "PosNr", k.posNr);
    SetText(lines_, "Kommnr", line.kommNr);
    SetText(lines_, "Einheit", line.einheit);
    SetReal(lines_, "Menge", line.menge);
    SetReal(lines_, "Lohn", line.lohn);
    SetReal(lines_, "EP", line.ep);
    SetReal(lines_, "Gesamt", line.gesamt);
    lines_.Post();
  }
  // Of the key just the position number is filled; the other key parts keep their defaults. Any
  // non-zero Festpreis is reported as true, so the amount itself is lost here.
  std::vector<gaeb::BidderLine> BidderLines() override {
    std::vector<gaeb::BidderLine> out;
    lines_.SetIndexName("1");
    for (lines_.First(); !lines_.Eof(); lines_.Next()) {
      gaeb::BidderLine l;
      l.key.posNr = awards::Text(lines_, "PosNr");
      l.menge = awards::Real(lines_, "Menge");
      l.einheit = awards::Text(lines_, "Einheit");
      l.lohn = awards::Real(lines_, "Lohn");
      l.material = awards::Real(lines_, "Material");
      l.fremdlei = awards::Real(lines_, "Fremdlei");
      l.geraet = awards::Real(lines_, "Geraet");
      l.sonstiges = awards::Real(lines_, "Sonstiges");
      l.festpreis = awards::Real(lines_, "Festpreis") != 0;
      l.ep = awards::Real(lines_, "EP");
      l.gesamt = awards::Real(lines_, "Gesamt");
      out.push_back(l);
    }
    return out;
  }
  // The order is heads, positions, bidder lines.
  std::vector<int> Counts() override {
    return {int(heads_.RecordCount()), int(positions_.RecordCount()), int(lines_.RecordCount())};
  }
  std::optional<uint8_t> ClosedWith() override { return closed_; }

 private:
  // Opens the table's file in the directory, created from its schema when missing.
  bool Make(const std::string& schema, TBTRVTable& table) {
    // The schemas are loaded once and shared by the tables of every instance.
    static const auto schemas = controll_test::TestSchemas();
    DefineTable(*FindTableSchema(schemas, schema), table);
    const QString file = path_ + QString::fromStdString(table.TableName());
    table.SetTableName(file.toStdString());
    // An existing file is opened as it is, which lets a second table object see the records
    // written through the first.
    if (!QFile::exists(file)) table.CreateTable();
    table.Open();
    return table.Active();
  }

  QString path_;
  std::unique_ptr<awards::TTenderExchange> exchange_;
  TBTRVTable heads_, positions_, lines_;
  std::optional<uint8_t> closed_;
};

}  // namespace

namespace gaeb_test {
// Typed suites have to be instantiated in the namespace that defines them, hence the change to
// gaeb_test. Each contract then runs with TenderExchangeFiles as its type.
INSTANTIATE_TYPED_TEST_SUITE_P(Tender, AwardExchangeContract, TenderExchangeFiles);
INSTANTIATE_TYPED_TEST_SUITE_P(Tender, AwardExportContract, TenderExchangeFiles);
INSTANTIATE_TYPED_TEST_SUITE_P(Tender, Da2000AwardContract, TenderExchangeFiles);
}  // namespace gaeb_test
