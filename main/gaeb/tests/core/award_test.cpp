// The award contract over engine files of the table layer made from the award tables' schemas:
// heads (FVK), positions (FVP) and the bidders' prices (FVL, key 1 LiefNr, AusNr, KZ, LosNr,
// TitelNr, PosNr).
#include <gtest/gtest.h>

#include <QDir>

#include "AwardExchangeContract.h"
#include "BTRVTables.h"
#include "SchemaTables.h"
#include "TableSchema.h"
#include "TestSchemas.h"

namespace {

using gaeb::AwardHead;
using gaeb::AwardPosition;
using gaeb::BidderLine;
using gaeb::BidderLineKey;

// Runs the shared award contract against real table files instead of an exchange in memory. One
// class plays both parts: the contract fills the files through the Add methods, works on them
// through the exchange methods, and reads the outcome back with BidderLines, Counts and
// ClosedWith. Both parts use the same three open tables, so a lookup or walk by one moves the
// current record for the other. Methods that read or edit a price line therefore position prices_
// themselves first.
QString S(TBTRVTable& t, const char* field) {
  return QString::fromStdString(t.FieldByName(field)->AsString());
}
double D(TBTRVTable& t, const char* field) {
  return t.FieldByName(field)->AsFloat();
}
void Put(TBTRVTable& t, const char* field, const QString& value) {
  t.FieldByName(field)->SetAsString(value.toStdString());
}
void Put(TBTRVTable& t, const char* field, double value) {
  t.FieldByName(field)->SetAsFloat(value);
}

// The award tables on engine files, and the exchange over them.
class EngineAwardFiles : public gaeb_test::AwardContractFiles, public gaeb::TAwardExchange {
 public:
  // The file names are appended directly, so dataPath must end with a separator: "x/" gives
  // "x/WR_FVK_1.DAT". The directory has to exist before Make creates the files in it.
  EngineAwardFiles(TForm_Controll&, TDM_Btrieve&, const QString& dataPath) {
    QDir().mkpath(dataPath);
    const auto schemas = controll_test::TestSchemas();
    Make(*FindTableSchema(schemas, "FVK_Table"), heads_, dataPath + "WR_FVK_1.DAT");
    Make(*FindTableSchema(schemas, "FVP_Table"), positions_, dataPath + "WR_FVP_1.DAT");
    Make(*FindTableSchema(schemas, "FVL_Table"), prices_, dataPath + "WR_FVL_1.DAT");
  }
  ~EngineAwardFiles() override {
    heads_.Close();
    positions_.Close();
    prices_.Close();
  }

  // ---- The exchange
  std::optional<AwardHead> FindHead(const QString& ausNr) override {
    heads_.SetIndexName("2");
    // The number is searched as given, without the blanks Part adds to bidder keys; AddHead stores
    // it unpadded too.
    if (!heads_.FindKey({ausNr.toStdString()})) return std::nullopt;
    AwardHead h;
    h.ausNr = S(heads_, "AusNr").trimmed();
    h.kommNr = S(heads_, "KommNr").trimmed();
    h.erstePos = uint32_t(heads_.FieldByName("ErstePos")->AsInteger());
    h.letztePos = uint32_t(heads_.FieldByName("LetztePos")->AsInteger());
    h.name1 = S(heads_, "Name1").trimmed();
    return h;
  }
  // Follows the chain from first, copying each record into an AwardPosition before visit sees it.
  // A visitor that returns false ends the walk early, and that counts as success (0).
  int16_t WalkPositions(uint32_t first,
                        const std::function<bool(const AwardPosition&)>& visit) override {
    projects::TableChainSource source(positions_);
    projects::ChainWalker walker(source, first);
    while (walker.Next()) {
      AwardPosition p;
      p.kz = S(positions_, "KZ");
      p.selbst = walker.Current().position;
      p.naechst = uint32_t(walker.Current().head.naechst);
      p.losNr = S(positions_, "LosNr");
      p.titelNr = S(positions_, "Titelnr");
      p.posNr = S(positions_, "PosNr");
      p.menge = D(positions_, "Menge");
      if (!visit(p)) return 0;
    }
    // A link back or to the record itself is reported as a loop and a failed read with its own
    // status; other endings return 0.
    switch (walker.Outcome()) {
      case projects::ChainOutcome::kLinkBack:
      case projects::ChainOutcome::kSelfLink:
        return kChainLoops;
      case projects::ChainOutcome::kReadFailed:
        return walker.Status();
      default:
        return 0;
    }
  }
  std::optional<BidderLine> FindBidderLine(const BidderLineKey& key) override {
    if (!Find(key)) return std::nullopt;
    return Read();
  }
  // Changes only the price fields of an existing line; key, project number, quantity and unit stay
  // as stored. A key that is not found gives 4 and writes nothing.
  int16_t WriteBidderPrices(const BidderLine& line) override {
    if (!Find(line.key)) return 4;
    try {
      prices_.Edit();
      Put(prices_, "Lohn", line.lohn);
      Put(prices_, "Material", line.material);
      Put(prices_, "Fremdlei", line.fremdlei);
      Put(prices_, "Geraet", line.geraet);
      Put(prices_, "Sonstiges", line.sonstiges);
      Put(prices_, "Festpreis", line.festpreis ? 1.0 : 0.0);
      Put(prices_, "EP", line.ep);
      Put(prices_, "Gesamt", line.gesamt);
      Put(prices_, "PosProz", line.posProz);
      prices_.Post();
    } catch (const std::exception&) {
      // An exception may leave the table's status at 0, which would read as success, so -1 stands
      // in for it.
      return prices_.Status() ? prices_.Status() : int16_t(-1);
    }
    return 0;
  }
  // Keeps the last result only; closed_ stays empty until the first call, which tells "never
  // closed" from a result of 0.
  void Closed(uint8_t importResult) override { closed_ = importResult; }

  // ---- The contract's files
  gaeb::TAwardExchange& Exchange() override { return *this; }
  void AddHead(const AwardHead& head) override {
    heads_.Append();
    Put(heads_, "AusNr", head.ausNr);
    Put(heads_, "KommNr", head.kommNr);
    Put(heads_, "Name1", head.name1);
    heads_.Post();
  }
  uint32_t AddPosition(const QString&, const AwardPosition&) override { return 0; }
  // Of the prices only Lohn is filled in; the others stay as Append leaves them.
  void AddBidderLine(const BidderLine& line) override {
    prices_.Append();
    PutKey(line.key);
    Put(prices_, "Kommnr", line.kommNr);
    Put(prices_, "Menge", line.menge);
    Put(prices_, "Einheit", line.einheit);
    Put(prices_, "Lohn", line.lohn);
    prices_.Post();
  }
  std::vector<BidderLine> BidderLines() override {
    std::vector<BidderLine> lines;
    // Lines come back in the order of key 1, not in the order they were added.
    prices_.SetIndexName("1");
    for (prices_.First(); !prices_.Eof(); prices_.Next()) lines.push_back(Read());
    return lines;
  }
  std::vector<int> Counts() override {
    return {int(heads_.RecordCount()), int(positions_.RecordCount()), int(prices_.RecordCount())};
  }
  std::optional<uint8_t> ClosedWith() override { return closed_; }

 private:
  // The path serves as the table name and must be set before CreateTable, which makes the file
  // that Open then opens.
  static void Make(const TableSchema& schema, TBTRVTable& table, const QString& path) {
    DefineTable(schema, table);
    table.SetTableName(path.toStdString());
    table.CreateTable();
    table.Open();
  }
  // Key parts fill their fields with blanks, as the key services justify them.
  static std::string Part(const QString& value, int length) {
    // The last argument also cuts values that are too long: at length 2, "1" becomes "1 " and
    // "123" becomes "12".
    return value.leftJustified(length, u' ', true).toStdString();
  }
  // The widths must equal those in Find, or a line stored here is not found again.
  void PutKey(const BidderLineKey& k) {
    Put(prices_, "LiefNr", QString::fromStdString(Part(k.liefNr, 15)));
    Put(prices_, "AusNr", QString::fromStdString(Part(k.ausNr, 15)));
    Put(prices_, "KZ", k.kz);
    Put(prices_, "LosNr", QString::fromStdString(Part(k.losNr, 2)));
    Put(prices_, "TitelNr", QString::fromStdString(Part(k.titelNr, 10)));
    Put(prices_, "PosNr", QString::fromStdString(Part(k.posNr, 15)));
  }
  // Parts are listed in the order of the index's segments. A hit leaves prices_ on the record,
  // which Read and WriteBidderPrices rely on.
  bool Find(const BidderLineKey& k) {
    prices_.SetIndexName("1");
    return prices_.FindKey({Part(k.liefNr, 15), Part(k.ausNr, 15), Part(k.kz, 1), Part(k.losNr, 2),
                            Part(k.titelNr, 10), Part(k.posNr, 15)});
  }
  // Copies the current record without moving. Key parts and project number are returned untrimmed;
  // only the unit loses its blanks.
  BidderLine Read() {
    BidderLine l;
    l.key = {S(prices_, "LiefNr"), S(prices_, "AusNr"),   S(prices_, "KZ"),
             S(prices_, "LosNr"),  S(prices_, "TitelNr"), S(prices_, "PosNr")};
    l.kommNr = S(prices_, "Kommnr");
    l.menge = D(prices_, "Menge");
    l.einheit = S(prices_, "Einheit").trimmed();
    l.lohn = D(prices_, "Lohn");
    l.ep = D(prices_, "EP");
    l.gesamt = D(prices_, "Gesamt");
    return l;
  }

  TBTRVTable heads_, positions_, prices_;
  std::optional<uint8_t> closed_;
};

}  // namespace

namespace gaeb_test {
// Runs every test registered for the contract with EngineAwardFiles as its files type.
INSTANTIATE_TYPED_TEST_SUITE_P(Engine, AwardExchangeContract, EngineAwardFiles);
}  // namespace gaeb_test
