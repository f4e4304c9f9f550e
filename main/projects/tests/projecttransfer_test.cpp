// The transfer of whole projects on real engine files in two data directories: the relinked chain
// and the companion records of its positions, the new number, the quantities and the reset
// options, the number-collision question, the export's mark, the import's refusal, broken chains,
// a project another workstation holds, and runs into the source directory.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DataModuleFixture.h"
#include "GetFir_Para.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "projects/core/ChainWalker.h"
#include "projects/core/ProjectRecords.h"
#include "projects/core/ProjectTransfer.h"

namespace {

using projects::ProjectKey;
using projects::ProjectTransfer;
using projects::ProjectTransferOptions;
using projects::ProjectTransferResult;
using projects::TransferMode;

using Fields = std::vector<std::pair<const char*, TFieldValue>>;

// The catalogue numbers of the dictionary tables the tests read and write.
const std::map<std::string, uint8_t> kTableNumbers{
    {"FKT_Table", 17}, {"POS_Table", 20}, {"PTX_Table", 23},    {"PTX_Neu_Table", 24},
    {"PMA_Table", 22}, {"MAS_Table", 26}, {"ZAHL_Table", 25},   {"ZAD_Table", 61},
    {"GAE_Table", 63}, {"ZBD_Table", 59}, {"POS_TXT_Table", 21}};

// One record of a chain as a test writes it.
struct Link {
  const char* kz;
  const char* posNr;
  const char* kennung = "";
};

// One record of a chain as the target holds it.
struct ChainRecord {
  std::string kz, posNr, losNr;
  uint32_t position = 0;
  int64_t vor = 0, selbst = 0, naechst = 0;
};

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
    savedEuroKonv_ = FirmSettings.EuroKonv;
    transfer_ = std::make_unique<ProjectTransfer>(controll_);
    auto& sink = transfer_->sink;
    sink.ClearLog = [this] { log_.clear(); };
    sink.Log = [this](const QString& line) { log_ << line; };
    sink.Error = [this](const QString& text) { errors_ << text; };
  }

  void TearDown() override {
    transfer_.reset();
    views_.clear();
    FirmSettings.EuroKonv = savedEuroKonv_;
    DataModuleTest::TearDown();
  }

  QString Data() const { return DataPath(); }

  // A view of the table in dir, opened once.
  TVAccess& V(const QString& dir, const std::string& ddf) {
    auto& view = views_[{dir, ddf}];
    if (!view) {
      view = View(ddf);
      EXPECT_TRUE(controll_.OpenTableIn(kTableNumbers.at(ddf), dir, *view)) << ddf;
    }
    return *view;
  }

  uint32_t Insert(const QString& dir, const std::string& ddf, const Fields& fields) {
    TVAccess& v = V(dir, ddf);
    v.Clear();
    for (const auto& [name, value] : fields) v.SetFieldValue(name, value);
    EXPECT_EQ(v.Insert(), 0) << ddf;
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
      pos.SetFieldValue("MENGE01", 1.0);
      pos.SetFieldValue("MENGE02", 2.0);
      pos.SetFieldValue("MENGE40", 40.0);
      pos.SetFieldValue("MENGE41", 41.0);
      pos.SetFieldValue("VOR", int64_t(positions.empty() ? 0 : positions.back()));
      EXPECT_EQ(pos.Insert(), 0);
      const uint32_t p = pos.Position();
      pos.SetFieldValue("SELBST", int64_t(p));
      EXPECT_EQ(pos.Update(), 0);
      if (!positions.empty()) SetLink(dir, positions.back(), "NAECHST", p);
      positions.push_back(p);
    }
    Fields all{{"KEY", key}, {"ERSTEPOS", int64_t(positions.empty() ? 0 : positions[0])}};
    all.insert(all.end(), fields.begin(), fields.end());
    Insert(dir, "FKT_Table", all);
    return positions;
  }

  void SetLink(const QString& dir, uint32_t at, const char* field, int64_t value) {
    TVAccess& pos = V(dir, "POS_Table");
    pos.SetPosition(at);
    ASSERT_EQ(pos.GetDirect(), 0);
    pos.SetFieldValue(field, value);
    ASSERT_EQ(pos.Update(), 0);
  }

  // Reads the project; false when it is missing.
  bool Project(const QString& dir, const QString& number) {
    return projects::ReadProject(V(dir, "FKT_Table"), number) == 0;
  }
  std::string ProjectField(const QString& dir, const QString& number, const char* field) {
    EXPECT_TRUE(Project(dir, number)) << number.toStdString();
    return V(dir, "FKT_Table").FieldText(field);
  }

  // The project's chain in dir, walked from ERSTEPOS.
  std::vector<ChainRecord> Chain(const QString& dir, const QString& number) {
    std::vector<ChainRecord> records;
    if (!Project(dir, number)) return records;
    const auto first = uint32_t(std::stoll(V(dir, "FKT_Table").FieldText("ERSTEPOS")));
    TVAccess& pos = V(dir, "POS_Table");
    projects::VAccessChainSource source(pos);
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
      EXPECT_EQ(QString::fromStdString(pos.FieldText("KOMMNR")).trimmed(), number);
      records.push_back(r);
    }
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
    const QString word = projects::TransferKindWord(mode);
    EXPECT_GE(log_.size(), 2);
    if (log_.size() < 2) return log_;
    EXPECT_TRUE(log_.first().startsWith(word + QStringLiteral(" begonnen um: ")))
        << log_.first().toStdString();
    EXPECT_TRUE(log_.last().startsWith(word + QStringLiteral(" beendet um: ")))
        << log_.last().toStdString();
    return log_.mid(1, log_.size() - 2);
  }

  QStringList Keys(const QString& dir, const std::string& ddf, const char* numberField,
                   const QString& number, std::initializer_list<const char*> fields) {
    TVAccess& v = V(dir, ddf);
    QStringList keys;
    v.SetIndexNumber(0);
    for (int16_t s = v.GetFirst(); s == 0; s = v.GetNext()) {
      if (QString::fromStdString(v.FieldText(numberField)).trimmed() != number) continue;
      QStringList parts;
      for (const char* f : fields) parts << QString::fromStdString(v.FieldText(f)).trimmed();
      keys << parts.join(u':');
    }
    keys.sort();
    return keys;
  }

  QString other_;
  bool savedEuroKonv_ = false;
  std::map<std::pair<QString, std::string>, std::unique_ptr<TVAccess>> views_;
  std::unique_ptr<ProjectTransfer> transfer_;
  Answers answers_;
  QStringList log_, errors_;
};

// The records of the table whose numberField holds number, each as its fields' trimmed texts
// joined by ":", sorted.
#define KEYS(dir, ddf, numberField, number, ...) Keys(dir, ddf, numberField, number, {__VA_ARGS__})

TEST_F(ProjectTransferTest, ACopyRelinksTheChainAndTakesEveryCompanionOfItsPositions) {
  // Records of another project come first in the target, so that no position is what it was.
  AddProject(other_, "ZZZ", {{"P", "1"}, {"P", "2"}, {"P", "3"}});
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
  ASSERT_EQ(chain.size(), source.size());
  const char* kinds[] = {"L", "T", "P", "P", "X", "A", "B"};
  for (size_t i = 0; i < chain.size(); ++i) {
    SCOPED_TRACE(i);
    const ChainRecord& r = chain[i];
    EXPECT_EQ(r.kz, kinds[i]);
    EXPECT_EQ(r.selbst, int64_t(r.position));
    EXPECT_EQ(r.vor, i == 0 ? 0 : int64_t(chain[i - 1].position));
    EXPECT_EQ(r.naechst, i + 1 == chain.size() ? 0 : int64_t(chain[i + 1].position));
    EXPECT_NE(r.position, source[i]);
  }
  // Text positions and the block are numbered by their own new position.
  for (size_t i : {4, 5, 6}) EXPECT_EQ(chain[i].posNr, std::to_string(chain[i].position)) << i;
  EXPECT_EQ(chain[2].posNr, "1");

  const std::string x = chain[4].posNr, a = chain[5].posNr;
  EXPECT_EQ(KEYS(other_, "PTX_Table", "KommNr", "100", "PosNR", "Naechst"),
            (QStringList{"1:1", "1:2", "1:4", "2:1"}));
  QStringList texts{"1:1", "1:2", QString::fromStdString(x + ":1"),
                    QString::fromStdString(a + ":1")};
  texts.sort();
  EXPECT_EQ(KEYS(other_, "PTX_Neu_Table", "KommNr", "100", "PosNr", "Naechst"), texts);
  EXPECT_EQ(KEYS(other_, "PMA_Table", "KommNr", "100", "PosNR", "Naechst"),
            (QStringList{"1:1", "1:3"}));
  EXPECT_EQ(KEYS(other_, "MAS_Table", "KOMMNR", "100", "POSNR", "LFDNR"),
            (QStringList{"1:1", "1:2", "1:5"}));
  EXPECT_FALSE(Project(other_, "1000"));
  EXPECT_EQ(KEYS(other_, "PTX_Table", "KommNr", "1000", "PosNR"), QStringList());
  // The source is as it was.
  EXPECT_EQ(Chain(Data(), "100").size(), source.size());
  EXPECT_EQ(ProjectField(Data(), "100", "AUSGELAGERT"), "False");
}

}  // namespace
