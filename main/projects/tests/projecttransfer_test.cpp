// The transfer of whole projects on real engine files in two data directories: the relinked chain
// and the companion records of its positions, the new number, the quantities and the reset
// options, the number-collision question, the export's mark, the import's refusal, broken chains,
// a project another workstation holds, runs into the source directory, and the recalculation
// options over the calculation engine.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ControllKeys.h"
#include "DataModuleFixture.h"
#include "GetFir_Para.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "calc/core/KalkSettings.h"
#include "projectdata/core/ChainWalker.h"
#include "projectdata/core/ProjectRecords.h"
#include "projects/core/ProjectTransfer.h"
#include "projects/core/ProjectTransferEngine.h"

namespace {

using projects::ProjectKey;
using projects::ProjectTransfer;
using projects::ProjectTransferOptions;
using projects::ProjectTransferResult;
using projects::TransferMode;

using Fields = std::vector<std::pair<const char*, TFieldValue>>;

// The catalogue numbers of the dictionary tables the tests read and write.
const std::map<std::string, TableId> kTableNumbers{{"FKT_Table", kTableProject},
                                                   {"POS_Table", kTablePosition},
                                                   {"PTX_Table", kTablePositionText},
                                                   {"PTX_Neu_Table", kTablePositionTextRich},
                                                   {"PMA_Table", kTablePositionParts},
                                                   {"MAS_Table", kTableMeasurement},
                                                   {"ZAHL_Table", kTableInvoiceLine},
                                                   {"ZAD_Table", kTablePaymentReceived},
                                                   {"GAE_Table", kTableGaeb},
                                                   {"ZBD_Table", kTablePaymentTerms},
                                                   {"POS_TXT_Table", kTablePositionLines},
                                                   {"FRM_Table", kTableOutsideService}};

// One record of a chain as a test writes it.
struct Link {
  // The texts are stored as given. A position number written here is not kept by every kind: a
  // copy numbers the kinds X, A and B by their new place in the file.
  const char* kz;
  const char* posNr;
  const char* kennung = "";
};

// One record of a chain as the target holds it.
struct ChainRecord {
  // `position` is where the record really lies, taken from the walker; vor, selbst and naechst are
  // the links stored in it. Comparing the two shows whether a transfer relinked the chain. A link
  // of 0 means that there is no neighbour.
  std::string kz, posNr, losNr;
  uint32_t position = 0;
  int64_t vor = 0, selbst = 0, naechst = 0;
};

// Plays the user at the number-collision question: it keeps each text and returns the preset
// answer. True resets the numbers and lets the run go on, false ends the run.
class Answers : public projects::ProjectTransferQuestions {
 public:
  bool ResetNumbers(const QString& text) override {
    asked << text;
    return answer;
  }
  bool answer = true;
  QStringList asked;
};

class ProjectTransferTest : public datamodule_test::DataModuleTest {
 protected:
  void SetUp() override {
    DataModuleTest::SetUp();
    other_ = Root() + QStringLiteral("OTHER/");
    ASSERT_TRUE(QDir().mkpath(other_));
    // The Euro test switches this flag on in the firm's settings, so its value is kept here for
    // TearDown to put back.
    savedEuroKonv_ = controll_.Firm().Settings.EuroKonv;
    transfer_ = std::make_unique<ProjectTransfer>(controll_);
    auto& sink = transfer_->sink;
    // A run empties the log through this call when it starts, so Body sees the lines of the latest
    // run only. errors_ has no such call and gathers texts over several runs until a test clears
    // it.
    sink.ClearLog = [this] { log_.clear(); };
    sink.Log = [this](const QString& line) { log_ << line; };
    sink.Error = [this](const QString& text) { errors_ << text; };
  }

  void TearDown() override {
    // The transfer works on controll_ and calls back into this object, so it goes first, then the
    // views, and the data module last.
    transfer_.reset();
    views_.clear();
    controll_.Firm().Settings.EuroKonv = savedEuroKonv_;
    DataModuleTest::TearDown();
  }

  QString Data() const { return DataPath(); }

  // A view of the table in dir, opened once.
  TVAccess& V(const QString& dir, const std::string& ddf) {
    // The lookup creates an empty entry on first use, which is filled below. Later calls for the
    // same directory and table return the same view, so the helpers share one current record: a
    // call to Chain or Keys moves the view a test is holding.
    auto& view = views_[{dir, ddf}];
    if (!view) {
      view = View(ddf);
      // An EXPECT, because gtest's ASSERT macros return without a value and cannot be used in a
      // function that returns one. A table missing from kTableNumbers makes at() throw.
      EXPECT_TRUE(controll_.OpenTableIn(kTableNumbers.at(ddf), dir, *view)) << ddf;
    }
    return *view;
  }

  uint32_t Insert(const QString& dir, const std::string& ddf, const Fields& fields) {
    TVAccess& v = V(dir, ddf);
    v.Clear();
    for (const auto& [name, value] : fields) v.SetFieldValue(name, value);
    EXPECT_EQ(v.Insert(), 0) << ddf;
    // The record's place in the file, which is what the chain's link fields hold.
    return v.Position();
  }

  // The project record and its chain, linked as the editor links it; the chain's positions.
  std::vector<uint32_t> AddProject(const QString& dir, const QString& number,
                                   const std::vector<Link>& chain, const Fields& fields = {}) {
    const std::string key = ProjectKey(number).toStdString();
    TVAccess& pos = V(dir, "POS_Table");
    std::vector<uint32_t> positions;
    for (const Link& l : chain) {
      pos.Clear();
      pos.SetFieldValue("KOMMNR", key);
      pos.SetFieldValue("KZ", std::string(l.kz));
      pos.SetFieldValue("LOSNR", std::string(" 1"));
      pos.SetFieldValue("POSNR", std::string(l.posNr));
      pos.SetFieldValue("KENNUNG", std::string(l.kennung));
      // Four different values, so that a target record shows which of the quantities were taken
      // over and which were set to 0.
      pos.SetFieldValue("MENGE01", 1.0);
      pos.SetFieldValue("MENGE02", 2.0);
      pos.SetFieldValue("MENGE40", 40.0);
      pos.SetFieldValue("MENGE41", 41.0);
      // The link back is known before the insert, unlike the other two: SELBST needs the record's
      // own position, and NAECHST needs that of a record not yet written.
      pos.SetFieldValue("VOR", int64_t(positions.empty() ? 0 : positions.back()));
      EXPECT_EQ(pos.Insert(), 0);
      const uint32_t p = pos.Position();
      pos.SetFieldValue("SELBST", int64_t(p));
      EXPECT_EQ(pos.Update(), 0);
      // This moves the shared position view to the previous record. That does no harm since p has
      // been taken already and the next round begins with a Clear.
      if (!positions.empty()) SetLink(dir, positions.back(), "NAECHST", p);
      positions.push_back(p);
    }
    // The first record of the chain, or 0 for a project without positions. The caller's fields
    // follow and win over these two.
    Fields all{{"KEY", key}, {"ERSTEPOS", int64_t(positions.empty() ? 0 : positions[0])}};
    all.insert(all.end(), fields.begin(), fields.end());
    Insert(dir, "FKT_Table", all);
    return positions;
  }

  // Writes any value without checking it, so the tests can also use it to build chains that loop
  // or lead nowhere.
  void SetLink(const QString& dir, uint32_t at, const char* field, int64_t value) {
    SetFields(dir, at, {{field, value}});
  }
  void SetFields(const QString& dir, uint32_t at, const Fields& fields) {
    TVAccess& pos = V(dir, "POS_Table");
    pos.SetPosition(at);
    // Reads the whole record first, so the Update changes just the named fields. A failing
    // assertion leaves this helper only; the test itself goes on.
    ASSERT_EQ(pos.GetDirect(), 0);
    for (const auto& [name, value] : fields) pos.SetFieldValue(name, value);
    ASSERT_EQ(pos.Update(), 0);
  }

  // A project whose positions of kind "P" are keyed as the editor keys them (lot "1", title "1"),
  // each with its cost kind, catalogue account and calculation fields.
  struct Priced {
    const char* posNr;
    const char* kennung;
    const char* konto;
    Fields fields;
  };
  // Builds a plain chain first and then overwrites its key fields with the justified forms.
  // AddProject returns the positions in the order of the links, so at[i] belongs to positions[i].
  void AddPriced(const QString& number, const std::vector<Priced>& positions,
                 const Fields& project = {}) {
    std::vector<Link> links;
    for (const Priced& p : positions) links.push_back({"P", p.posNr, p.kennung});
    const std::vector<uint32_t> at = AddProject(Data(), number, links, project);
    for (size_t i = 0; i < positions.size(); ++i) {
      // Lot, title and number have to be the same texts that AddRow writes, or a parts-list row
      // would not belong to its position.
      Fields fields{{"LOSNR", kLot},
                    {"TITELNR", kTitle},
                    {"POSNR", Justified(positions[i].posNr)},
                    {"POS_KONTO", std::string(positions[i].konto)}};
      fields.insert(fields.end(), positions[i].fields.begin(), positions[i].fields.end());
      SetFields(Data(), at[i], fields);
    }
  }
  // A parts-list row of such a position.
  void AddRow(const QString& number, const char* posNr, int64_t n, const Fields& fields) {
    // The row is tied to its position by number, lot, title and position number; `n` tells the
    // rows of one position apart.
    Fields all{{"KommNr", ProjectKey(number).toStdString()},
               {"Losnr", kLot},
               {"Titel", kTitle},
               {"PosNR", Justified(posNr)},
               {"Naechst", n}};
    all.insert(all.end(), fields.begin(), fields.end());
    Insert(Data(), "PMA_Table", all);
  }
  static std::string Justified(const char* posNr) {
    return TControllKeys::JustifyKey(QString::fromLatin1(posNr), 10).toStdString();
  }
  inline static const std::string kLot = TControllKeys::LeftJustify("1", 2).toStdString();
  inline static const std::string kTitle = TControllKeys::JustifyKey("1", 10).toStdString();

  // Reads the project; false when it is missing.
  bool Project(const QString& dir, const QString& number) {
    // Leaves the project as the current record of the shared view, which is why ProjectField and
    // Chain can read its fields right afterwards.
    return projects::ReadProject(V(dir, "FKT_Table"), number) == 0;
  }
  std::string ProjectField(const QString& dir, const QString& number, const char* field) {
    // A missing project is recorded as a failure, but the function still returns what the view
    // holds; look at this message first when a field comparison fails along with it.
    EXPECT_TRUE(Project(dir, number)) << number.toStdString();
    return V(dir, "FKT_Table").FieldText(field);
  }

  // The project's chain in dir, walked from ERSTEPOS.
  std::vector<ChainRecord> Chain(const QString& dir, const QString& number) {
    std::vector<ChainRecord> records;
    // A missing project gives an empty list and not a failure, so a test has to check the size
    // before it uses an index.
    if (!Project(dir, number)) return records;
    const auto first = uint32_t(std::stoll(V(dir, "FKT_Table").FieldText("ERSTEPOS")));
    TVAccess& pos = V(dir, "POS_Table");
    projects::VAccessChainSource source(pos);
    // The walker moves `pos` itself, so the fields of a record have to be copied before the next
    // call of Next.
    projects::ChainWalker walker(source, first);
    while (walker.Next()) {
      ChainRecord r;
      r.kz = pos.FieldText("KZ");
      r.posNr = QString::fromStdString(pos.FieldText("POSNR")).trimmed().toStdString();
      r.losNr = pos.FieldText("LOSNR");
      r.position = walker.Current().position;
      r.vor = std::stoll(pos.FieldText("VOR"));
      r.selbst = std::stoll(pos.FieldText("SELBST"));
      r.naechst = std::stoll(pos.FieldText("NAECHST"));
      // Catches a copied record that still carries the number of its source project, for instance
      // after a copy under a new number.
      EXPECT_EQ(QString::fromStdString(pos.FieldText("KOMMNR")).trimmed(), number);
      records.push_back(r);
    }
    // The walk must end at a link of 0. A loop or a link to nowhere in the target therefore fails
    // here, even if the number of records is right.
    EXPECT_EQ(walker.Outcome(), projects::ChainOutcome::kEnd);
    return records;
  }

  // The values of field of every record of the table whose numberField holds number, read from
  // the start of the file.
  QStringList Values(const QString& dir, const std::string& ddf, const char* numberField,
                     const QString& number, const char* field) {
    TVAccess& v = V(dir, ddf);
    QStringList values;
    v.SetIndexNumber(0);
    for (int16_t s = v.GetFirst(); s == 0; s = v.GetNext())
      if (QString::fromStdString(v.FieldText(numberField)).trimmed() == number)
        values << QString::fromStdString(v.FieldText(field)).trimmed();
    return values;
  }

  ProjectTransferResult Run(TransferMode mode, const QString& from, const QString& to,
                            const QStringList& selection,
                            const ProjectTransferOptions& options = {}) {
    return transfer_->Run(mode, from, to, selection, options, answers_);
  }

  // The log without its first and last line (the begin and end stamps), which it checks.
  QStringList Body(TransferMode mode) const {
    // The word comes padded with blanks: the begin line of a copy reads "Kopie   begonnen um: "
    // with three blanks, one of them from the text added here.
    const QString word = projects::TransferKindWord(mode);
    EXPECT_GE(log_.size(), 2);
    // With fewer than two lines there is no pair of stamps to cut off, so the log is returned
    // whole and shows up in the failed comparison.
    if (log_.size() < 2) return log_;
    EXPECT_TRUE(log_.first().startsWith(word + QStringLiteral(" begonnen um: ")))
        << log_.first().toStdString();
    EXPECT_TRUE(log_.last().startsWith(word + QStringLiteral(" beendet um: ")))
        << log_.last().toStdString();
    return log_.mid(1, log_.size() - 2);
  }

  // The records of the table whose numberField holds number, each as its fields' trimmed texts
  // joined by ":", sorted.
  QStringList Keys(const QString& dir, const std::string& ddf, const char* numberField,
                   const QString& number, std::initializer_list<const char*> fields) {
    TVAccess& v = V(dir, ddf);
    QStringList keys;
    // Reads the whole file and filters by the trimmed number, so it needs no key that starts with
    // the project number. The comparison is exact: "100" does not take in the records of "1000".
    v.SetIndexNumber(0);
    for (int16_t s = v.GetFirst(); s == 0; s = v.GetNext()) {
      if (QString::fromStdString(v.FieldText(numberField)).trimmed() != number) continue;
      QStringList parts;
      for (const char* f : fields) parts << QString::fromStdString(v.FieldText(f)).trimmed();
      keys << parts.join(u':');
    }
    // The order is that of texts, not of numbers or of the file, so expected lists must be written
    // in text order: "10:1" comes before "2:1".
    keys.sort();
    return keys;
  }

  QString other_;
  bool savedEuroKonv_ = false;
  // Keyed by directory and table, since the same table is open in the source and in one or more
  // targets at once.
  std::map<std::pair<QString, std::string>, std::unique_ptr<TVAccess>> views_;
  std::unique_ptr<ProjectTransfer> transfer_;
  Answers answers_;
  QStringList log_, errors_;
};

TEST_F(ProjectTransferTest, ACopyRelinksTheChainAndTakesEveryCompanionOfItsPositions) {
  // Records of another project come first in the target, so that no position is what it was.
  AddProject(other_, "ZZZ", {{"P", "1"}, {"P", "2"}, {"P", "3"}});
  // One record for each of the kinds L, T, P, X, A and B, and a second P. The numbers 777, 888 and
  // 999 are to be replaced by the copy.
  const std::vector<uint32_t> source = AddProject(Data(), "100",
                                                  {{"L", ""},
                                                   {"T", ""},
                                                   {"P", "1"},
                                                   {"P", "2"},
                                                   {"X", "777", "T"},
                                                   {"A", "888", "T"},
                                                   {"B", "999"}});
  const std::string key = ProjectKey("100").toStdString();
  // Texts 1, 2 and 4 of position 1, a text of position 2 and one of position "10" that the chain
  // does not hold.
  for (const auto& [posNr, n] : {std::pair{"1", 1}, {"1", 2}, {"1", 4}, {"2", 1}, {"10", 1}})
    Insert(Data(), "PTX_Table",
           {{"KommNr", key},
            {"Losnr", std::string(" 1")},
            {"PosNR", std::string(posNr)},
            {"kennung", std::string()},
            {"Naechst", int64_t(n)}});
  for (int64_t n : {1, 2})
    Insert(Data(), "PTX_Neu_Table",
           {{"KommNr", key},
            {"Losnr", std::string(" 1")},
            {"PosNr", std::string("1")},
            {"kennung", std::string()},
            {"Naechst", n}});
  // The texts of the text positions lie without lot and title.
  for (const char* posNr : {"777", "888"})
    Insert(Data(), "PTX_Neu_Table",
           {{"KommNr", key},
            {"Losnr", std::string("  ")},
            {"TitelNr", std::string(10, ' ')},
            {"PosNr", std::string(posNr)},
            {"kennung", std::string("T")},
            {"Naechst", int64_t(1)}});
  // The numbers 1 and 3 leave a gap on purpose, as do 1, 2, 4 in the texts and 1, 2, 5 in the
  // measurement lines. A copy that counted up and stopped at the first missing number would lose
  // the last one.
  for (int64_t n : {1, 3})
    Insert(Data(), "PMA_Table",
           {{"KommNr", key},
            {"Losnr", std::string(" 1")},
            {"PosNR", std::string("1")},
            {"Naechst", n}});
  for (int64_t n : {1, 2, 5})
    Insert(
        Data(), "MAS_Table",
        {{"KOMMNR", key}, {"LOSNR", std::string(" 1")}, {"POSNR", std::string("1")}, {"LFDNR", n}});
  // A neighbour whose number begins with the project's.
  AddProject(Data(), "1000", {{"P", "1"}});
  Insert(Data(), "PTX_Table",
         {{"KommNr", ProjectKey("1000").toStdString()},
          {"Losnr", std::string(" 1")},
          {"PosNR", std::string("1")},
          {"Naechst", int64_t(1)}});

  const ProjectTransferResult result = Run(TransferMode::Copy, Data(), other_, {"100"});
  EXPECT_TRUE(result.started);
  EXPECT_EQ(result.transferred, QStringList{"100"});
  EXPECT_EQ(Body(TransferMode::Copy), QStringList());
  EXPECT_EQ(errors_, QStringList());

  const std::vector<ChainRecord> chain = Chain(other_, "100");
  // Must hold before the loop, which uses the same index for the copied chain, the source
  // positions and the list of kinds.
  ASSERT_EQ(chain.size(), source.size());
  const char* kinds[] = {"L", "T", "P", "P", "X", "A", "B"};
  for (size_t i = 0; i < chain.size(); ++i) {
    SCOPED_TRACE(i);
    const ChainRecord& r = chain[i];
    EXPECT_EQ(r.kz, kinds[i]);
    EXPECT_EQ(r.selbst, int64_t(r.position));
    EXPECT_EQ(r.vor, i == 0 ? 0 : int64_t(chain[i - 1].position));
    EXPECT_EQ(r.naechst, i + 1 == chain.size() ? 0 : int64_t(chain[i + 1].position));
    // Holds thanks to the three records of ZZZ in the target. Were the positions equal, links
    // copied unchanged from the source would pass the checks above unnoticed.
    EXPECT_NE(r.position, source[i]);
  }
  // Text positions and the block are numbered by their own new position.
  for (size_t i : {4, 5, 6}) EXPECT_EQ(chain[i].posNr, std::to_string(chain[i].position)) << i;
  // A position of kind P keeps its number, so its texts, parts and measurement lines are found
  // under "1" as before.
  EXPECT_EQ(chain[2].posNr, "1");

  const std::string x = chain[4].posNr, a = chain[5].posNr;
  // The text of position "10" has stayed behind although it bears the project's number: companions
  // are taken by way of the positions in the chain.
  EXPECT_EQ(Keys(other_, "PTX_Table", "KommNr", "100", {"PosNR", "Naechst"}),
            (QStringList{"1:1", "1:2", "1:4", "2:1"}));
  QStringList texts{"1:1", "1:2", QString::fromStdString(x + ":1"),
                    QString::fromStdString(a + ":1")};
  // The new numbers of X and A depend on where the records landed, so the expected list is sorted
  // in the same way as Keys sorts its result.
  texts.sort();
  EXPECT_EQ(Keys(other_, "PTX_Neu_Table", "KommNr", "100", {"PosNr", "Naechst"}), texts);
  EXPECT_EQ(Keys(other_, "PMA_Table", "KommNr", "100", {"PosNR", "Naechst"}),
            (QStringList{"1:1", "1:3"}));
  EXPECT_EQ(Keys(other_, "MAS_Table", "KOMMNR", "100", {"POSNR", "LFDNR"}),
            (QStringList{"1:1", "1:2", "1:5"}));
  EXPECT_FALSE(Project(other_, "1000"));
  EXPECT_EQ(Keys(other_, "PTX_Table", "KommNr", "1000", {"PosNR"}), QStringList());
  // The source is as it was.
  EXPECT_EQ(Chain(Data(), "100").size(), source.size());
  // A copy leaves the source unmarked; setting this field belongs to the export.
  EXPECT_EQ(ProjectField(Data(), "100", "AUSGELAGERT"), "False");
}

TEST_F(ProjectTransferTest, PaymentRecordsTravelUnlessTheNumbersAreReset) {
  const std::string key = ProjectKey("200").toStdString();
  // TRECHNR 3 and SCHLUSSRECHN True differ from the values a reset writes, 1 and False, so a reset
  // that leaves them alone is noticed.
  AddProject(Data(), "200", {{"P", "1"}},
             {{"ANGEBOTSNR", std::string("A-200")},
              {"AUFTRAGSNR", std::string("B-200")},
              {"RECHNNR", std::string("R-200")},
              {"KENNZ", std::string("A")},
              {"TRECHNR", int64_t(3)},
              {"SCHLUSSRECHN", std::string("True")}});
  for (int64_t n : {0, 1})
    Insert(Data(), "ZBD_Table",
           {{"KommNr", key}, {"TRNummer", n}, {"SkontoTage", int64_t(10 + n)}});
  Insert(Data(), "GAE_Table", {{"KommNr", key}, {"OZ", std::string("11PPPP")}});
  for (const char* losNr : {"1", "2"})
    Insert(Data(), "ZAHL_Table",
           {{"KOMMNR", key}, {"KZ", std::string("Z")}, {"LOSNR", std::string(losNr)}});
  for (int64_t ref : {7, 8})
    Insert(Data(), "ZAD_Table",
           {{"RefNr", ref}, {"KommNr", key}, {"RechnNr", std::string("R-200")}, {"Gezahlt", 50.0}});
  // Two down-payment markers, the second with a text.
  for (const char* losNr : {"1", "2"})
    Insert(Data(), "POS_TXT_Table",
           {{"KOMMNR", key},
            {"KZ", std::string("R")},
            {"LOSNR", std::string(losNr)},
            {"POSNR", std::string(losNr)},
            {"KENNUNG", std::string(losNr[0] == '2' ? "T" : "")}});
  // Belongs to the second marker through PosNr "2" and kennung "T". The copy gives the marker a
  // new number, and this text has to follow it.
  Insert(Data(), "PTX_Neu_Table",
         {{"KommNr", key},
          {"Losnr", std::string("  ")},
          {"TitelNr", std::string(10, ' ')},
          {"PosNr", std::string("2")},
          {"kennung", std::string("T")},
          {"Naechst", int64_t(1)}});

  struct Case {
    bool reset;
    const char* target;
  };
  // Each case copies into a directory of its own. The numbers of project 200 are therefore not in
  // the target yet, and no question about them comes up.
  for (const Case& c : {Case{false, "KEEP/"}, Case{true, "RESET/"}}) {
    SCOPED_TRACE(c.target);
    const QString dir = Root() + QString::fromLatin1(c.target);
    ASSERT_TRUE(QDir().mkpath(dir));
    ProjectTransferOptions options;
    options.resetNumbers = c.reset;
    EXPECT_EQ(Run(TransferMode::Copy, Data(), dir, {"200"}, options).transferred,
              QStringList{"200"});
    EXPECT_EQ(Body(TransferMode::Copy), QStringList());
    // The payment lines and the down-payment markers are not linked into the chain of positions,
    // so the walk finds one record with or without them.
    EXPECT_EQ(Chain(dir, "200").size(), 1u);
    // Payment terms and GAEB records do not depend on the option: both cases expect them complete.
    EXPECT_EQ(Keys(dir, "ZBD_Table", "KommNr", "200", {"TRNummer", "SkontoTage"}),
              (QStringList{"0:10", "1:11"}));
    EXPECT_EQ(Keys(dir, "GAE_Table", "KommNr", "200", {"OZ"}), QStringList{"11PPPP"});
    // The payment lines lie in the same file as the positions, so this list holds the position as
    // well; the filter on "Z:" below leaves the payment lines.
    const QStringList lines = Keys(dir, "ZAHL_Table", "KOMMNR", "200", {"KZ", "LOSNR"});
    const QStringList payments = Keys(dir, "ZAD_Table", "KommNr", "200", {"RefNr", "Gezahlt"});
    const QStringList markers = Keys(dir, "POS_TXT_Table", "KOMMNR", "200", {"KZ", "LOSNR"});
    if (c.reset) {
      EXPECT_EQ(lines.filter(QStringLiteral("Z:")), QStringList());
      EXPECT_EQ(payments, QStringList());
      EXPECT_EQ(markers.filter(QStringLiteral("R:")), QStringList());
      // A reset makes the project one of kind K, empties its three numbers and sets the partial
      // invoice count back from 3 to 1.
      EXPECT_EQ(ProjectField(dir, "200", "KENNZ"), "K");
      for (const char* f : {"ANGEBOTSNR", "AUFTRAGSNR", "RECHNNR"})
        EXPECT_EQ(ProjectField(dir, "200", f), "") << f;
      EXPECT_EQ(ProjectField(dir, "200", "TRECHNR"), "1");
      EXPECT_EQ(ProjectField(dir, "200", "SCHLUSSRECHN"), "False");
      continue;
    }
    EXPECT_EQ(lines.filter(QStringLiteral("Z:")), (QStringList{"Z:1", "Z:2"}));
    EXPECT_EQ(payments, (QStringList{"7:50", "8:50"}));
    EXPECT_EQ(markers.filter(QStringLiteral("R:")), (QStringList{"R:1", "R:2"}));
    EXPECT_EQ(ProjectField(dir, "200", "ANGEBOTSNR"), "A-200");
    EXPECT_EQ(ProjectField(dir, "200", "TRECHNR"), "3");
    // The markers are linked to each other by their new positions, and numbered by them.
    TVAccess& text = V(dir, "POS_TXT_Table");
    std::vector<std::array<int64_t, 4>> linked;  // position, SELBST, VOR, NAECHST
    text.SetIndexNumber(0);
    for (int16_t s = text.GetFirst(); s == 0; s = text.GetNext())
      if (text.FieldText("KZ") == "R") {
        EXPECT_EQ(QString::fromStdString(text.FieldText("POSNR")).trimmed(),
                  QString::number(text.Position()));
        linked.push_back({int64_t(text.Position()), std::stoll(text.FieldText("SELBST")),
                          std::stoll(text.FieldText("VOR")),
                          std::stoll(text.FieldText("NAECHST"))});
      }
    // The checks below use both entries by index, so their number has to be certain first.
    ASSERT_EQ(linked.size(), 2u);
    EXPECT_EQ(linked[0][1], linked[0][0]);
    EXPECT_EQ(linked[1][1], linked[1][0]);
    EXPECT_EQ(linked[0][2], 0);
    // With the markers at p and q the links are 0 and q in the first and p and 0 in the second: a
    // small chain of their own, built from the target's positions.
    EXPECT_EQ(linked[0][3], linked[1][0]);
    EXPECT_EQ(linked[1][2], linked[0][0]);
    EXPECT_EQ(linked[1][3], 0);
    // The second marker's text went with it, under its new number.
    EXPECT_EQ(Keys(dir, "PTX_Neu_Table", "KommNr", "200", {"PosNr", "kennung"}),
              QStringList{QStringLiteral("%1:T").arg(linked[1][0])});
  }
}

TEST_F(ProjectTransferTest, QuantitiesAndMeasurementsByModeAndOption) {
  // Without "Massen kopieren" a copy keeps the first and the last quantity of a position of kind
  // "P" and leaves its measurement lines; other kinds and the export keep everything.
  struct Case {
    // The option is tried with both values for the copy, but just switched off for the export,
    // where it must have no effect.
    TransferMode mode;
    bool copyQuantities;
    const char* target;
    const char* pQuantities;  // MENGE01, MENGE02, MENGE40, MENGE41 of the "P" position
    // Counts the lines of both positions together. The 0 of the second case therefore says that
    // the line of the X position stays behind too, although that position keeps all its
    // quantities.
    int measurements;
  };
  const Case cases[] = {
      {TransferMode::Copy, true, "Q1/", "1:2:40:41", 2},
      {TransferMode::Copy, false, "Q2/", "1:0:0:41", 0},
      {TransferMode::Export, false, "Q3/", "1:2:40:41", 2},
  };
  int project = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    // Each case gets a project of its own, M1 to M3, so no case works on a source that an earlier
    // one has exported.
    const QString number = QStringLiteral("M%1").arg(++project);
    AddProject(Data(), number, {{"P", "1"}, {"X", "2"}});
    for (const char* posNr : {"1", "2"})
      Insert(Data(), "MAS_Table",
             {{"KOMMNR", ProjectKey(number).toStdString()},
              {"LOSNR", std::string(" 1")},
              {"POSNR", std::string(posNr)},
              {"LFDNR", int64_t(1)}});
    const QString dir = Root() + QString::fromLatin1(c.target);
    ASSERT_TRUE(QDir().mkpath(dir));
    ProjectTransferOptions options;
    options.copyQuantities = c.copyQuantities;
    EXPECT_EQ(Run(c.mode, Data(), dir, {number}, options).transferred, QStringList{number});
    // Sorted as text, the P record comes before the X record, whatever their order in the file.
    EXPECT_EQ(Keys(dir, "POS_Table", "KOMMNR", number,
                   {"KZ", "MENGE01", "MENGE02", "MENGE40", "MENGE41"}),
              (QStringList{QStringLiteral("P:") + QString::fromLatin1(c.pQuantities),
                           QStringLiteral("X:1:2:40:41")}));
    EXPECT_EQ(Keys(dir, "MAS_Table", "KOMMNR", number, {"POSNR"}).size(), c.measurements);
  }
}

TEST_F(ProjectTransferTest, ANewNumberIsGivenToTheFirstProjectOnly) {
  for (const QString n : {"A", "B", "C"}) AddProject(Data(), n, {{"P", "1"}});
  ProjectTransferOptions options;
  options.newNumber = true;
  // The blanks around the number have to be dropped: the project is looked up as "N1" below.
  options.newNumberText = QStringLiteral(" N1 ");
  const ProjectTransferResult result =
      Run(TransferMode::Copy, Data(), other_, {"A", "B", "C"}, options);
  EXPECT_EQ(result.transferred, QStringList{"A"});
  const QString taken = QStringLiteral(
      " vorhanden! Kopie   nicht möglich, vorher löschen oder neue Projektnr. vergeben!");
  // B and C are reported as present although the target holds nothing but N1. The log line names
  // the project by its source number, so it tells which selected project was left out.
  EXPECT_EQ(Body(TransferMode::Copy), (QStringList{QStringLiteral("Projekt: B") + taken,
                                                   QStringLiteral("Projekt: C") + taken}));
  EXPECT_EQ(Chain(other_, "N1").size(), 1u);
  for (const QString n : {"A", "B", "C"}) EXPECT_FALSE(Project(other_, n)) << n.toStdString();

  // An empty new number copies nothing.
  options.newNumberText = QStringLiteral("  ");
  Run(TransferMode::Copy, Data(), other_, {"B"}, options);
  // Blanks alone count as an empty number. Body holds this one line because the second run cleared
  // the log of the first.
  EXPECT_EQ(Body(TransferMode::Copy),
            QStringList{QStringLiteral("ACHTUNG! Projekt nicht kopiert! Projektnummer darf nicht "
                                       "leer sein! Zu kopierendes Projekt = B")});
  EXPECT_FALSE(Project(other_, ""));
}

TEST_F(ProjectTransferTest, AnOfferNumberPresentInTheTargetAsksForTheReset) {
  // A copy into the same data set under a new number finds the project's own offer number.
  AddProject(Data(), "S1", {{"P", "1"}}, {{"ANGEBOTSNR", std::string("AN-1")}});
  // The new number is what allows source and target to be the same directory; without one such a
  // run is refused before it starts.
  ProjectTransferOptions options;
  options.newNumber = true;
  options.newNumberText = QStringLiteral("S2");
  EXPECT_EQ(Run(TransferMode::Copy, Data(), Data(), {"S1"}, options).transferred,
            QStringList{"S1"});
  ASSERT_EQ(answers_.asked.size(), 1);
  // The whole text is compared, with its line breaks as carriage returns, so a change of the
  // wording has to be made here as well.
  EXPECT_EQ(answers_.asked[0],
            QStringLiteral("WARNUNG!\r\rAngebot AN-1 schon vorhanden!\rProjekt trotzdem kopieren "
                           "und Angebot-,Auftrags-\rund Rechnungsnummer für das neue Projekt "
                           "zurücksetzen?\rSONST ABBRUCH DER KOPIERFUNKTION!"));
  EXPECT_EQ(ProjectField(Data(), "S2", "ANGEBOTSNR"), "");
  EXPECT_EQ(ProjectField(Data(), "S2", "KENNZ"), "K");
  // Source and target share one project file in this run, so it is worth checking that the reset
  // hit the new record and not the original.
  EXPECT_EQ(ProjectField(Data(), "S1", "ANGEBOTSNR"), "AN-1");
  EXPECT_EQ(Chain(Data(), "S2").size(), 1u);

  // Yes holds for the rest of the run: the second project is reset without a question.
  answers_.asked.clear();
  AddProject(other_, "Q1", {}, {{"AUFTRAGSNR", std::string("AU-1")}});
  AddProject(Data(), "P1", {{"P", "1"}}, {{"AUFTRAGSNR", std::string("AU-1")}});
  // RE-2 exists nowhere in the target and would raise no question. It is emptied all the same,
  // because the answer given for P1 holds for P2.
  AddProject(Data(), "P2", {{"P", "1"}}, {{"RECHNNR", std::string("RE-2")}});
  EXPECT_EQ(Run(TransferMode::Copy, Data(), other_, {"P1", "P2"}).transferred,
            (QStringList{"P1", "P2"}));
  ASSERT_EQ(answers_.asked.size(), 1);
  // AU-1 is found through project Q1, which has a different project number: the question is about
  // offer, order and invoice numbers and not about the project's key.
  EXPECT_TRUE(answers_.asked[0].contains(QStringLiteral("\rAuftrag AU-1 schon vorhanden!\r")));
  EXPECT_EQ(ProjectField(other_, "P1", "AUFTRAGSNR"), "");
  EXPECT_EQ(ProjectField(other_, "P2", "RECHNNR"), "");
}

TEST_F(ProjectTransferTest, NoEndsTheRunAtOnce) {
  AddProject(other_, "Q1", {}, {{"RECHNNR", std::string("RE-1")}});
  AddProject(Data(), "P0", {{"P", "1"}});
  // Its invoice number is taken by Q1 in the target. It stands between two harmless projects,
  // which shows that what was copied before the answer stays and what follows is not begun.
  AddProject(Data(), "P1", {{"P", "1"}}, {{"RECHNNR", std::string("RE-1")}});
  AddProject(Data(), "P2", {{"P", "1"}});
  answers_.answer = false;
  const ProjectTransferResult result = Run(TransferMode::Copy, Data(), other_, {"P0", "P1", "P2"});
  EXPECT_TRUE(result.aborted);
  EXPECT_EQ(result.transferred, QStringList{"P0"});
  EXPECT_TRUE(answers_.asked.value(0).contains(QStringLiteral("Rechnung RE-1 schon vorhanden!")));
  // No end line.
  ASSERT_EQ(log_.size(), 1);
  // Compared directly, since Body expects an end line and would report its absence as a failure.
  EXPECT_TRUE(log_[0].startsWith(QStringLiteral("Kopie   begonnen um: ")));
  EXPECT_TRUE(Project(other_, "P0"));
  EXPECT_FALSE(Project(other_, "P1"));
  EXPECT_FALSE(Project(other_, "P2"));
  // The source project is free again.
  TVAccess& p = V(Data(), "FKT_Table");
  // Index 6 finds the project by KEY. The read asks for a lock without waiting, so it returns 0
  // only if the run has released the record of P1.
  p.SetIndexNumber(6);
  p.SetFieldValue("KEY", ProjectKey("P1").toStdString());
  EXPECT_EQ(p.GetEqual(btrieve::op::kBiasSingleNoWait), 0);
  // Gives back the lock this check has just taken.
  p.Unlock();
}

TEST_F(ProjectTransferTest, AnExportMarksEachProjectWrittenWithoutFailure) {
  for (const QString n : {"E1", "E2", "E3"}) AddProject(Data(), n, {{"P", "1"}});
  AddProject(Data(), "E4", {});
  // The name "dort" tells the target's record from the source's, so an export that overwrote it
  // would be seen below.
  AddProject(other_, "E2", {}, {{"BEZEICHN", std::string("dort")}});
  // An export asks nothing about numbers the target holds already.
  AddProject(Data(), "E5", {{"P", "1"}}, {{"ANGEBOTSNR", std::string("AN-5")}});
  AddProject(other_, "Q5", {}, {{"ANGEBOTSNR", std::string("AN-5")}});

  // E3 comes last, behind the three that fail, to show that a failure ends the work on one project
  // and not the run.
  const ProjectTransferResult result =
      Run(TransferMode::Export, Data(), other_, {"E1", "E2", "E4", "E5", "E3"});
  EXPECT_EQ(result.transferred, (QStringList{"E1", "E3"}));
  EXPECT_TRUE(answers_.asked.isEmpty());
  // Code 5 is the Btrieve status for a duplicate key: the target already holds AN-5, and the
  // export did not ask about it beforehand.
  EXPECT_EQ(Body(TransferMode::Export),
            (QStringList{"Projekt: E2 vorhanden! Export  nicht möglich, vorher löschen!",
                         "FEHLER Projekt: E4 Positionskettung nicht in Ordnung!",
                         "Projekt \"E5\": Bearbeitung nicht möglich (Code 5)!"}));
  for (const QString n : {"E1", "E3"}) {
    SCOPED_TRACE(n.toStdString());
    // The mark is set in the source, and the record in the target must not carry it.
    EXPECT_EQ(ProjectField(Data(), n, "AUSGELAGERT"), "True");
    EXPECT_EQ(ProjectField(other_, n, "AUSGELAGERT"), "False");
    EXPECT_EQ(Chain(other_, n).size(), 1u);
  }
  for (const QString n : {"E2", "E4", "E5"})
    EXPECT_EQ(ProjectField(Data(), n, "AUSGELAGERT"), "False") << n.toStdString();
  EXPECT_EQ(ProjectField(other_, "E2", "BEZEICHN"), "dort");
  // Unlike a copy, which leaves the record of a project without positions, a failed export takes
  // back what it wrote.
  EXPECT_FALSE(Project(other_, "E4"));
  EXPECT_FALSE(Project(other_, "E5"));
}

TEST_F(ProjectTransferTest, AnExportTheTargetRefusesLeavesNothingThereAndALaterOneIsWhole) {
  const auto addText = [this](const QString& dir, const char* number, int64_t n) {
    Insert(dir, "PTX_Table",
           {{"KommNr", ProjectKey(number).toStdString()},
            {"Losnr", std::string(" 1")},
            {"PosNR", std::string("1")},
            {"kennung", std::string()},
            {"Naechst", n}});
  };
  // The target refuses the project record: its offer number is taken there.
  AddProject(Data(), "E5", {{"P", "1"}}, {{"ANGEBOTSNR", std::string("AN-5")}});
  addText(Data(), "E5", 1);
  AddProject(other_, "Q5", {}, {{"ANGEBOTSNR", std::string("AN-5")}});
  // The target refuses two texts: records of the same keys lie there already.
  AddProject(Data(), "E6", {{"P", "1"}});
  // Three texts in the source against the first and third already in the target: two inserts are
  // refused for a duplicate key, and the second one between them still goes through.
  for (int64_t n : {1, 2, 3}) addText(Data(), "E6", n);
  for (int64_t n : {1, 3}) addText(other_, "E6", n);
  // The log names the file, so the expected name is taken from the open view instead of being
  // written out.
  const QString ptx =
      QFileInfo(QString::fromStdString(V(other_, "PTX_Table").Location())).fileName();

  EXPECT_EQ(Run(TransferMode::Export, Data(), other_, {"E5", "E6"}).transferred, QStringList());
  EXPECT_EQ(Body(TransferMode::Export),
            (QStringList{"Projekt \"E5\": Bearbeitung nicht möglich (Code 5)!",
                         "FEHLER Projekt: E6 Satz in " + ptx + " nicht geschrieben (Code 5)!",
                         "FEHLER Projekt: E6 Satz in " + ptx + " nicht geschrieben (Code 5)!"}));
  // Three lines are logged, but only two texts reach the error sink.
  EXPECT_EQ(errors_.size(), 2);
  EXPECT_FALSE(Project(other_, "E5"));
  EXPECT_EQ(Keys(other_, "POS_Table", "KOMMNR", "E5", {"POSNR"}), QStringList());
  EXPECT_EQ(Keys(other_, "PTX_Table", "KommNr", "E5", {"Naechst"}), QStringList());
  // One text that could not be written is enough to leave the project unmarked, even if the rest
  // of it arrived.
  for (const QString n : {"E5", "E6"})
    EXPECT_EQ(ProjectField(Data(), n, "AUSGELAGERT"), "False") << n.toStdString();

  // Once the offer number is free in the target the project goes whole.
  TVAccess& q = V(other_, "FKT_Table");
  // Makes Q5 the current record of q, the same shared view, so that the Update below changes it.
  ASSERT_TRUE(Project(other_, "Q5"));
  q.SetFieldValue("ANGEBOTSNR", std::string("AN-6"));
  ASSERT_EQ(q.Update(), 0);
  // Needed because a run clears the log but not errors_, which still holds the two texts of the
  // first run.
  errors_.clear();
  EXPECT_EQ(Run(TransferMode::Export, Data(), other_, {"E5"}).transferred, QStringList{"E5"});
  EXPECT_EQ(Body(TransferMode::Export), QStringList());
  EXPECT_EQ(errors_, QStringList());
  EXPECT_EQ(Chain(other_, "E5").size(), 1u);
  // Also proves that the first attempt left no text behind: an old record with this key would have
  // caused a refusal like those of E6.
  EXPECT_EQ(Keys(other_, "PTX_Table", "KommNr", "E5", {"PosNR", "Naechst"}), QStringList{"1:1"});
  EXPECT_EQ(ProjectField(Data(), "E5", "AUSGELAGERT"), "True");
}

TEST_F(ProjectTransferTest, ACopyOfAProjectWithoutPositionsLeavesItsRecord) {
  AddProject(Data(), "K0", {});
  EXPECT_EQ(Run(TransferMode::Copy, Data(), other_, {"K0"}).transferred, QStringList());
  EXPECT_EQ(Body(TransferMode::Copy),
            QStringList{"FEHLER Projekt: K0 Positionskettung nicht in Ordnung!"});
  // The record has been written and stays, but the project is not listed as transferred. The same
  // case in an export leaves nothing in the target.
  EXPECT_EQ(ProjectField(other_, "K0", "ERSTEPOS"), "0");
}

TEST_F(ProjectTransferTest, AnImportRefusesANumberTheDataSetHolds) {
  AddProject(Data(), "I1", {}, {{"BEZEICHN", std::string("hier")}});
  AddProject(other_, "I1", {{"P", "1"}}, {{"BEZEICHN", std::string("dort")}});
  AddProject(other_, "I2", {{"P", "1"}, {"P", "2"}});
  // Source and target change places here: the import reads from the other directory and writes
  // into the current data set.
  const ProjectTransferResult result = Run(TransferMode::Import, other_, Data(), {"I1", "I2"});
  EXPECT_EQ(result.transferred, QStringList{"I2"});
  EXPECT_EQ(Body(TransferMode::Import),
            QStringList{"Projekt: I1 vorhanden! Import  nicht möglich, vorher löschen!"});
  EXPECT_EQ(ProjectField(Data(), "I1", "BEZEICHN"), "hier");
  // The refusal must come before any position is written, or the project here would gain records
  // of the other one with the same number.
  EXPECT_EQ(Keys(Data(), "POS_Table", "KOMMNR", "I1", {"POSNR"}), QStringList());
  EXPECT_EQ(Chain(Data(), "I2").size(), 2u);
}

TEST_F(ProjectTransferTest, ABrokenChainIsCopiedUpToTheBreakAndLogged) {
  const QString selfLink =
      QStringLiteral(" Positionskettung zeigt auf sich selbst! evtl. Positionen nicht kopiert!");
  const QString broken = QStringLiteral(" Positionskettung nicht in Ordnung!");
  // Far beyond the end of the small test files, and still positive as a signed 32-bit number, as
  // the link fields may need it.
  constexpr uint32_t kNowhere = 0x7FFFFF00;
  enum class Break { SelfLink, LinkBack, Nowhere, FirstMoved };
  struct Case {
    const char* number;
    Break how;
    // An empty line marks the case that counts as a success; the checks below take both the
    // expected log and the expected result from it.
    QString line;  // after "FEHLER Projekt: " + number; empty: none
  };
  const Case cases[] = {
      {"C1", Break::SelfLink, selfLink},
      {"C2", Break::LinkBack, broken},
      {"C3", Break::Nowhere, broken},
      {"C4", Break::FirstMoved, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    const std::vector<uint32_t> chain =
        AddProject(Data(), c.number, {{"P", "1"}, {"P", "2"}, {"P", "3"}});
    // Each case damages one spot after the chain has been written correctly: the first three bend
    // the last link, and the fourth moves the start.
    switch (c.how) {
      case Break::SelfLink:
        SetLink(Data(), chain[2], "NAECHST", chain[2]);
        break;
      case Break::LinkBack:
        SetLink(Data(), chain[2], "NAECHST", chain[0]);
        break;
      case Break::Nowhere:
        SetLink(Data(), chain[2], "NAECHST", kNowhere);
        break;
      case Break::FirstMoved: {
        // The project's first position names a place that holds no record; the record that
        // stored it as its own is found by it.
        SetLink(Data(), chain[0], "SELBST", kNowhere);
        TVAccess& p = V(Data(), "FKT_Table");
        // Reads the record before the change, so the Update replaces ERSTEPOS and leaves the other
        // fields as they are.
        ASSERT_EQ(projects::ReadProject(p, c.number), 0);
        p.SetFieldValue("ERSTEPOS", int64_t(kNowhere));
        ASSERT_EQ(p.Update(), 0);
        break;
      }
    }
    const ProjectTransferResult result = Run(TransferMode::Copy, Data(), other_, {c.number});
    const QString number = QString::fromLatin1(c.number);
    EXPECT_EQ(Body(TransferMode::Copy),
              c.line.isEmpty() ? QStringList()
                               : QStringList{QStringLiteral("FEHLER Projekt: ") + number + c.line});
    // A project with a broken chain is copied as far as possible, yet it is not reported as
    // transferred.
    EXPECT_EQ(result.transferred, c.line.isEmpty() ? QStringList{number} : QStringList());
    const std::vector<ChainRecord> copied = Chain(other_, number);
    ASSERT_EQ(copied.size(), 3u);
    // The bad link is not taken over: the last copied record ends the chain with 0, so the copy is
    // whole although its source is not.
    EXPECT_EQ(copied[2].naechst, 0);
  }
}

TEST_F(ProjectTransferTest, AProjectHeldByAnotherWorkstationIsLeft) {
  AddProject(Data(), "L", {{"P", "1"}});
  AddProject(Data(), "OK", {{"P", "1"}});
  // A second view with a name of its own plays the other workstation: the lock it takes on the
  // record of L holds against the view the transfer uses.
  TVAccess other("VA_other");
  other.SetTableName("FKT_Table");
  ASSERT_TRUE(controll_.OpenTable(kTableProject, other));
  other.SetIndexNumber(6);
  other.SetFieldValue("KEY", ProjectKey("L").toStdString());
  ASSERT_EQ(other.GetEqual(btrieve::op::kBiasSingleNoWait), 0);

  for (TransferMode mode : {TransferMode::Copy, TransferMode::Export}) {
    SCOPED_TRACE(int(mode));
    const QString dir = Root() + QStringLiteral("H%1/").arg(int(mode));
    ASSERT_TRUE(QDir().mkpath(dir));
    // L is locked, M does not exist and OK is free. The last one shows that the run goes on after
    // both kinds of failure.
    const ProjectTransferResult result = Run(mode, Data(), dir, {"L", "M", "OK"});
    EXPECT_EQ(result.transferred, QStringList{"OK"});
    // Code 4 is the Btrieve status for a key that was not found. A locked record gets a message of
    // its own, without a code.
    EXPECT_EQ(Body(mode), (QStringList{"Projekt \"L\": Bereits im Zugriff!",
                                       "Projekt \"M\": Bearbeitung nicht möglich (Code 4)!"}));
    EXPECT_FALSE(Project(dir, "L"));
  }
  other.Unlock();
}

TEST_F(ProjectTransferTest, TheSourceDirectoryIsNoTarget) {
  const QString same = QStringLiteral("Quell- + Ziellaufwerk identisch! Bitte ändern!");
  const QString sameCopy = QStringLiteral(
      "Quellverzeichnis und Zielverzeichnis sind gleich!\rVergeben Sie eine andere "
      "Kommisionsnummer!");
  ASSERT_TRUE(QDir().mkpath(Root() + QStringLiteral("x/PROJ")));
  // `link` leads to x/PROJ, so one directory can be named by two paths that have no text in
  // common.
  ASSERT_TRUE(QFile::link(Root() + QStringLiteral("x/PROJ"), Root() + QStringLiteral("link")));
  ProjectTransferOptions numbered;
  numbered.newNumber = true;
  numbered.newNumberText = QStringLiteral("NEU");
  struct Case {
    TransferMode mode;
    QString source, target;
    ProjectTransferOptions options;
    QString refusal;
  };
  // The refused pairs name one directory in different ways: by upper and lower case, a step
  // through "..", a drive letter with backslashes, or a symbolic link. Comparing the paths as
  // texts would miss them. The last three cases have to pass.
  const Case cases[] = {
      {TransferMode::Copy, Data(), Data(), {}, sameCopy},
      {TransferMode::Copy, Data(), Root() + QStringLiteral("data/Base/"), {}, sameCopy},
      {TransferMode::Export, Data(), Root() + QStringLiteral("DATA/PIC/../BASE"), {}, same},
      {TransferMode::Export, Data(), Root() + QStringLiteral("data/base/"), {}, same},
      {TransferMode::Import,
       QStringLiteral("X:\\PROJ\\"),
       Root() + QStringLiteral("link/"),
       {},
       same},
      {TransferMode::Import,
       QStringLiteral("x:\\proj"),
       Root() + QStringLiteral("x/PROJ/"),
       {},
       same},
      // A copy into its own data set under a new number, and directories that differ.
      {TransferMode::Copy, Data(), Data(), numbered, {}},
      {TransferMode::Export, Data(), other_, {}, {}},
      {TransferMode::Import, QStringLiteral("X:\\PROJ\\"), Data(), {}, {}},
  };
  AddProject(Data(), "D1", {{"P", "1"}});
  for (const Case& c : cases) {
    SCOPED_TRACE((c.source + u' ' + c.target).toStdString());
    EXPECT_EQ(projects::CheckTransferDirectories(c.mode, c.source, c.target, c.options), c.refusal);
    // The permitted cases are checked by the function alone; running them would write projects
    // into the directories that the next cases use.
    if (c.refusal.isEmpty()) continue;
    // A refused run must log nothing, not even its begin line, so the check below starts from an
    // empty log.
    log_.clear();
    const ProjectTransferResult result = Run(c.mode, c.source, c.target, {"D1"}, c.options);
    EXPECT_EQ(result.refusal, c.refusal);
    EXPECT_FALSE(result.started);
    EXPECT_EQ(log_, QStringList());
  }
  // The single entry shows two things at once: no second D1 has been written into the source, and
  // the existing one is not marked as exported.
  EXPECT_EQ(Keys(Data(), "FKT_Table", "KEY", "D1", {"AUSGELAGERT"}), QStringList{"False"});
}

TEST_F(ProjectTransferTest, ATargetTableThatCannotBeCreatedStopsTheRun) {
  AddProject(Data(), "T1", {{"P", "1"}});
  const QString dir = Root() + QStringLiteral("RO/");
  ASSERT_TRUE(QDir().mkpath(dir));
  // A directory in place of the project file.
  ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("WR_FKT_1.DAT")));
  const ProjectTransferResult result = Run(TransferMode::Export, Data(), dir, {"T1"});
  EXPECT_FALSE(result.started);
  // The run has written three lines, and the last is the reason for the stop: no end line follows,
  // so Body could not be used here.
  ASSERT_EQ(log_.size(), 3);
  EXPECT_EQ(log_[1], QStringLiteral("Export  abgebrochen!"));
  EXPECT_TRUE(log_[2].endsWith(QStringLiteral("WR_FKT_1.DAT kann nicht erstellt werden!")))
      << log_[2].toStdString();
  // The run stopped before it reached the project, so the source has to be unmarked.
  EXPECT_EQ(ProjectField(Data(), "T1", "AUSGELAGERT"), "False");
}

TEST_F(ProjectTransferTest, EuroValues) {
  struct Case {
    const char* text;
    double rate;
    double euro;
  };
  // Amounts are divided by the rate and rounded to two places: 195.58 / 1.95583 = 99.998… becomes
  // 100.00, and 1 becomes 0.51. Both decimal signs are read, text that is no number counts as 0,
  // and a rate of 0 leaves the amount as it is instead of dividing by it.
  const Case cases[] = {
      {"195.58", 1.95583, 100.00},
      {"195,58", 1.95583, 100.00},
      {"", 1.95583, 0},
      {"0", 1.95583, 0},
      {"-195.58", 1.95583, -100.00},
      {"1", 1.95583, 0.51},
      {"12.5", 0, 12.5},
      {"x", 1.95583, 0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(projects::EuroValue(QString::fromLatin1(c.text), c.rate), c.euro, 1e-9) << c.text;
}

TEST_F(ProjectTransferTest, TheEuroConversionWaitsForTheCalculation) {
  // The settings are fetched as a copy, changed and handed back; changing the copy alone would
  // have no effect.
  auto firm = controll_.FirmSettings();
  firm.EuroKurs = 1.95583;
  controll_.SetFirmSettings(firm);
  controll_.Firm().Settings.EuroKonv = true;
  const std::string key = ProjectKey("EU").toStdString();
  AddProject(Data(), "EU", {{"P", "1"}}, {{"ANGEBLOHN1", 195.58}, {"BRUTTO73", 195.58}});
  {
    TVAccess& pos = V(Data(), "POS_Table");
    pos.SetIndexNumber(0);
    // The first record of the file is the position just added. This works because the payment
    // line, which goes into the same file, is inserted further down.
    ASSERT_EQ(pos.GetFirst(), 0);
    pos.SetFieldValue("PREIS1", 195.58);
    // The quantity has the same value as the prices on purpose: if the conversion touched it, the
    // 195,58 expected for MENGE01 in every case would turn into 100.
    pos.SetFieldValue("MENGE01", 195.58);
    pos.SetFieldValue("NETTO21", 195.58);
    pos.SetFieldValue("FAKTOR21", 1.0);
    ASSERT_EQ(pos.Update(), 0);
  }
  Insert(Data(), "PMA_Table",
         {{"KommNr", key},
          {"Losnr", std::string(" 1")},
          {"PosNR", std::string("1")},
          {"Naechst", int64_t(1)},
          {"Preis1_1", 195.58}});
  Insert(Data(), "ZAHL_Table",
         {{"KOMMNR", key},
          {"KZ", std::string("Z")},
          {"LOSNR", std::string("1")},
          {"TEILBETRAG", 195.58}});
  ProjectTransferOptions options;
  options.euroConversion = true;
  int totals = 0;
  projects::ProjectTransferEngine engine(controll_, calc::KalkSettings{});
  enum class Calculation { None, Recorded, Engine };
  struct Case {
    Calculation calculation;
    const char* target;
    const char* value;
    const char* total;  // GESAMT of the position
  };
  // The order of the cases matters, since the services stay set from one round to the next: first
  // none, then the recording function, then the engine, which replaces it. Without a calculation
  // the amounts stay at 195,58 although the conversion is switched on.
  for (const Case& c : {Case{Calculation::None, "EU1/", "195,58", "0"},
                        Case{Calculation::Recorded, "EU2/", "100", "0"},
                        // The engine prices the converted costs: 100.00 for 195.58 pieces.
                        Case{Calculation::Engine, "EU3/", "100", "19558"}}) {
    SCOPED_TRACE(c.target);
    if (c.calculation == Calculation::Recorded)
      transfer_->services.CalcPosTotal = [&](TVAccess& position, int level, TVAccess& project) {
        EXPECT_EQ(level, 1);
        // Position and project have to be converted before the calculation is called, or it would
        // work out a total from the old amounts.
        EXPECT_EQ(position.FieldText("PREIS1"), "100");
        EXPECT_EQ(project.FieldText("ANGEBLOHN1"), "100");
        ++totals;
        // The list holds lines for the log; an empty one adds none, as the check of Body expects.
        return QStringList();
      };
    if (c.calculation == Calculation::Engine) engine.Fill(transfer_->services);
    const QString dir = Root() + QString::fromLatin1(c.target);
    ASSERT_TRUE(QDir().mkpath(dir));
    EXPECT_EQ(Run(TransferMode::Copy, Data(), dir, {"EU"}, options).transferred, QStringList{"EU"});
    EXPECT_EQ(Body(TransferMode::Copy), QStringList());
    // Field texts use a decimal comma and drop trailing zeros, hence "195,58" and "100".
    EXPECT_EQ(ProjectField(dir, "EU", "ANGEBLOHN1"), c.value);
    EXPECT_EQ(ProjectField(dir, "EU", "BRUTTO73"), c.value);
    // The position; the payment line shares the chain file.
    EXPECT_EQ(Keys(dir, "POS_Table", "KOMMNR", "EU", {"KZ", "PREIS1", "MENGE01", "GESAMT"})
                  .filter(QStringLiteral("P:")),
              QStringList{QStringLiteral("P:%1:195,58:%2")
                              .arg(QString::fromLatin1(c.value), QString::fromLatin1(c.total))});
    EXPECT_EQ(Keys(dir, "PMA_Table", "KommNr", "EU", {"Preis1_1"}), QStringList{c.value});
    EXPECT_EQ(Keys(dir, "ZAHL_Table", "KOMMNR", "EU", {"KZ", "TEILBETRAG"})
                  .filter(QStringLiteral("Z:%1").arg(QString::fromLatin1(c.value)))
                  .size(),
              1);
  }
  // Called once, for the one position of the second case. A higher count would mean that the
  // engine's Fill had not replaced the function in the third.
  EXPECT_EQ(totals, 1);
}

TEST_F(ProjectTransferTest, TheReconciliationTakesTheCataloguesCurrentPrices) {
  // The outside service costs 12.50 now; the project was priced at 3.00. Another data set as
  // target: the catalogue stays the current data set's.
  Insert(Data(), "FRM_Table", {{"F_KONTO", std::string("F1")}, {"PREIS", 12.5}});
  // The old price of 3.00 stands in the cost, the price and the total, so a value that is not
  // renewed stays visible as 3.
  const Fields priced{{"NETTO31", 3.0}, {"FAKTOR31", 1.0}, {"PREIS1", 3.0}, {"GESAMT", 3.0}};
  // Three ways to a price: position 1 names the outside service itself, position 2 gets it through
  // its parts list, and position 3 names a device that the catalogue does not hold.
  AddPriced("AB", {{"1", "F", "F1", priced}, {"2", "X", "X2", priced}, {"3", "G", "G9", {}}});
  // The position with its own parts list: two pieces of the outside service.
  AddRow("AB", "2", 1,
         {{"Art1", std::string("F")},
          {"Konto", std::string("F1")},
          {"Menge1", 2.0},
          {"Fakt1", 1.0},
          {"Preis3_1", 3.0}});

  projects::ProjectTransferEngine engine(controll_, calc::KalkSettings{});
  engine.Fill(transfer_->services);
  ProjectTransferOptions options;
  options.reconcile = true;
  EXPECT_EQ(Run(TransferMode::Copy, Data(), other_, {"AB"}, options).transferred,
            QStringList{"AB"});
  // The missing device is logged with project and position, but it does not stop the transfer: the
  // project still counts as transferred.
  EXPECT_EQ(Body(TransferMode::Copy),
            QStringList{"- Kommnr./Pos. AB/3: Gerät \"G9\" existiert nicht in den Stammdaten."});
  // Position 1 takes the 12.50 directly and position 2 gets 2 × 12.50 = 25 from its row. Position
  // 3, without a catalogue record, stays at 0.
  EXPECT_EQ(Keys(other_, "POS_Table", "KOMMNR", "AB", {"POSNR", "NETTO31", "PREIS1", "GESAMT"}),
            (QStringList{"1:12,5:12,5:12,5", "2:25:25:25", "3:0:0:0"}));
  // The row keeps the price of one piece; its quantity of 2 enters only the position's cost.
  EXPECT_EQ(Keys(other_, "PMA_Table", "KommNr", "AB", {"PosNR", "Naechst", "Preis3_1"}),
            QStringList{"2:1:12,5"});
  // The source keeps its prices.
  EXPECT_EQ(Keys(Data(), "POS_Table", "KOMMNR", "AB", {"POSNR", "NETTO31", "PREIS1"}),
            (QStringList{"1:3:3", "2:3:3", "3:0:0"}));
  EXPECT_EQ(Keys(Data(), "PMA_Table", "KommNr", "AB", {"Preis3_1"}), QStringList{"3"});
}

TEST_F(ProjectTransferTest, NewPresetsTakeTheTargetProjectsFactors) {
  // Position 1 is material and position 2 a wage kind, because the new values reach them by
  // different ways: the first takes over the project's wage rate, the second keeps its own 30.00.
  AddPriced("VE",
            {{"1",
              "M",
              "M1",
              {{"NETTO21", 10.0}, {"FAKTOR21", 1.0}, {"PREIS1", 10.0}, {"STDLOHN1", 40.0}}},
             // A wage kind: 30.00 an hour for 60 minutes.
             {"2", "L", "L1", {{"STDLOHN1", 30.0}, {"ZEIT11", 60.0}, {"FAKTOR11", 1.0}}}},
            {{"ANGEBLOHN1", 40.0}, {"FAKTOR11", 1.0}, {"FAKTOR21", 1.0}});
  projects::ProjectTransferEngine engine(controll_, calc::KalkSettings{});
  // Fill comes before the assignment of ShowExplorer, so the function given below is the one that
  // the run calls.
  engine.Fill(transfer_->services);
  int shown = 0;
  // The user sets new calculation values in the explorer, which stores the record.
  transfer_->services.ShowExplorer = [&](TVAccess& project) {
    ++shown;
    // The explorer gets the record of the target, already under its new number. Changing the
    // source here would alter the original project.
    EXPECT_EQ(QString::fromStdString(project.FieldText("KEY")).trimmed(), "VE2");
    project.SetFieldValue("ANGEBLOHN1", 55.0);
    project.SetFieldValue("GEMKOSTEN", 10.0);
    project.SetFieldValue("FAKTOR11", 1.2);
    project.SetFieldValue("FAKTOR21", 1.5);
    // The function stores the record itself; the prices expected below are worked out with these
    // new values.
    EXPECT_EQ(project.Update(), 0);
    return true;
  };
  ProjectTransferOptions options;
  options.newPresets = true;
  options.newNumber = true;
  options.newNumberText = QStringLiteral("VE2");
  EXPECT_EQ(Run(TransferMode::Copy, Data(), other_, {"VE"}, options).transferred,
            QStringList{"VE"});
  // The user is asked once for the project, not once for each of its positions.
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(Body(TransferMode::Copy), QStringList());
  EXPECT_EQ(ProjectField(other_, "VE2", "W_DBType"), "1");
  // The material takes the project's wage rate and factor: 10.00 x 1.5; the wage kind its cost
  // with the new overheads, 33.00 for its hour, x 1.2.
  EXPECT_EQ(Keys(other_, "POS_Table", "KOMMNR", "VE2",
                 {"POSNR", "STDLOHN1", "FAKTOR21", "NETTO11", "PREIS1"}),
            (QStringList{"1:55:1,5:0:15", "2:30:1,5:33:39,6"}));
  // The source keeps its wage rates and prices. PREIS1 of position 2 is 0 because the test never
  // set it, so the 39,6 in the target has come entirely from the recalculation.
  EXPECT_EQ(Keys(Data(), "POS_Table", "KOMMNR", "VE", {"POSNR", "STDLOHN1", "PREIS1"}),
            (QStringList{"1:40:10", "2:30:0"}));
}

}  // namespace
