// The deletion of whole projects on real engine files made from the schemas: every table of a
// project among the records of neighbouring projects (numbers sharing a prefix, numbers holding
// pattern characters), projects held by another workstation or missing, companion records that
// cannot be deleted, the confirmation, and the list of the last opened projects.
#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DataModuleFixture.h"
#include "GetFir_Para.h"
#include "UserRegistry.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "projectdata/core/ProjectRecords.h"
#include "projects/core/ProjectDeletion.h"

namespace {

using projects::ProjectDeletion;
using projects::ProjectDeletionResult;
using projects::ProjectKey;

// A table as the tests fill and count it: the field that holds the project number.
struct TableDef {
  TableId table;
  const char* ddf;
  const char* field;
};

const TableDef kTables[] = {
    {kTableProject, "FKT_Table", "KEY"},
    {kTablePosition, "POS_Table", "KOMMNR"},
    {kTableMeasurement, "MAS_Table", "KOMMNR"},
    {kTableMeasurementResult, "MASP_Table", "KOMMNR"},
    {kTableMeasurementHead, "MASB_Table", "KOMMNR"},
    {kTablePositionParts, "PMA_Table", "KommNr"},
    {kTablePositionText, "PTX_Table", "KommNr"},
    {kTablePositionTextRich, "PTX_Neu_Table", "KommNr"},
    {kTablePriceEnquiry, "PAF_Table", "ProjektNr"},
    {kTableGaeb, "GAE_Table", "KommNr"},
    {kTablePaymentTerms, "ZBD_Table", "KommNr"},
    {kTableAddress, "ADR_Table", "Konto"},
    {kTablePaymentReceived, "ZAD_Table", "KommNr"},
};

// Records per table name of one project.
using Counts = std::map<std::string, int>;

class Confirmation : public projects::ProjectDeletionQuestions {
 public:
  bool ConfirmSelection(const QStringList& numbers) override {
    asked.push_back(numbers);
    return answer;
  }
  bool answer = true;
  std::vector<QStringList> asked;
};

class ProjectDeletionTest : public datamodule_test::DataModuleTest {
 protected:
  void SetUp() override {
    DataModuleTest::SetUp();
    ASSERT_TRUE(registry_.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, registry_.path());
    savedMandant_ = controll_.Firm().Settings.FibuMandant;
    controll_.Firm().Settings.FibuMandant = 0;  // counts as 1
    for (const TableDef& t : kTables) {
      auto view = View(t.ddf);
      ASSERT_TRUE(controll_.OpenTable(t.table, *view)) << t.ddf;
      views_[t.ddf] = std::move(view);
    }
    deletion_ = std::make_unique<ProjectDeletion>(
        controll_, dm_, [this](const std::string& table, TBTRVTable& view) {
          DefineTable(Schema(table.c_str()), view);
        });
    ASSERT_TRUE(deletion_->Open()) << AllMessages().toStdString();
    auto& sink = deletion_->sink;
    sink.ClearLog = [this] { log_.clear(); };
    sink.Log = [this](const QString& line) { log_ << line; };
    sink.Action = [this](const QString& text) { actions_ << text; };
    sink.Progress = [this](int value, int maximum) {
      progress_ << QStringLiteral("%1/%2").arg(value).arg(maximum);
    };
    sink.ProcessEvents = [this] { ++pumps_; };
  }

  void TearDown() override {
    deletion_.reset();
    views_.clear();
    controll_.Firm().Settings.FibuMandant = savedMandant_;
    DataModuleTest::TearDown();
  }

  TVAccess& V(const char* ddf) { return *views_.at(ddf); }

  void Insert(const char* ddf, const std::vector<std::pair<const char*, TFieldValue>>& fields) {
    TVAccess& v = V(ddf);
    v.Clear();
    for (const auto& [name, value] : fields) v.SetFieldValue(name, value);
    ASSERT_EQ(v.Insert(), 0) << ddf;
  }

  // The project record and records of it in every companion table, two of each where the file's
  // key lets a project have several; without GAEB record, payment terms, extended address and
  // payments when bare.
  void AddProject(const QString& number, bool bare = false) {
    const std::string key = ProjectKey(number).toStdString();
    Insert("FKT_Table", {{"KEY", key}, {"KENNZ", std::string("A")}});
    // Chain records, an invoice line and a down-payment marker.
    for (const char* kz : {"L", "P", "Z", "R"})
      Insert("POS_Table", {{"KOMMNR", key}, {"KZ", std::string(kz)}, {"LOSNR", std::string("1")}});
    for (int64_t n = 1; n <= 2; ++n) {
      Insert("MAS_Table", {{"KOMMNR", key}, {"POSNR", std::string("1")}, {"LFDNR", n}});
      Insert("MASP_Table", {{"SCHLUESSEL", int64_t(++schluessel_)}, {"KOMMNR", key}});
      Insert("MASB_Table", {{"KOMMNR", key}, {"LOSNR", std::to_string(n)}});
      Insert("PMA_Table", {{"KommNr", key}, {"PosNR", std::string("1")}, {"Naechst", n}});
      Insert("PTX_Table", {{"KommNr", key}, {"PosNR", std::string("1")}, {"Naechst", n}});
      Insert("PTX_Neu_Table", {{"KommNr", key}, {"PosNr", std::string("1")}, {"Naechst", n}});
      Insert("PAF_Table", {{"ProjektNr", key}, {"PositionsNr", std::to_string(n)}});
      if (bare) continue;
      Insert("ZBD_Table", {{"KommNr", key}, {"TRNummer", n - 1}});
      AddPayment(number, std::to_string(n));
    }
    if (bare) return;
    Insert("GAE_Table", {{"KommNr", key}, {"OZ", std::string("11PPPP")}});
    AddExtendedAddress(number, 1);
  }

  void AddPayment(const QString& number, const std::string& invoice) {
    Insert("ZAD_Table", {{"RefNr", int64_t(++refNr_)},
                         {"KommNr", ProjectKey(number).toStdString()},
                         {"RechnNr", invoice},
                         {"Gezahlt", 100.0}});
  }

  void AddExtendedAddress(const QString& number, int64_t index) {
    Insert("ADR_Table", {{"Konto", number.toStdString()},
                         {"KZ", std::string("P")},
                         {"Index", index},
                         {"Name1", std::string("Baustelle")}});
  }

  // The records of the project in every table, found by reading each file from its start (not
  // through the keys the deletion uses).
  Counts Records(const QString& number) {
    Counts counts;
    for (const TableDef& t : kTables) {
      TVAccess& v = V(t.ddf);
      int n = 0;
      v.SetIndexNumber(0);
      for (int16_t s = v.GetFirst(); s == 0; s = v.GetNext())
        if (QString::fromStdString(v.FieldText(t.field)).trimmed() == number) ++n;
      counts[t.ddf] = n;
    }
    return counts;
  }
  static Counts None() {
    Counts counts;
    for (const TableDef& t : kTables) counts[t.ddf] = 0;
    return counts;
  }

  ProjectDeletionResult Run(const QStringList& selection) {
    return deletion_->Run(selection, confirmation_);
  }

  QStringList Recent() {
    UserRegistry registry(QStringLiteral("WRDOC\\Documents"));
    QStringList entries;
    for (int i = 1; i <= 4; ++i) entries << registry.ReadString(QStringLiteral("D%1").arg(i));
    return entries;
  }
  void SetRecent(const QStringList& entries) {
    UserRegistry registry(QStringLiteral("WRDOC\\Documents"));
    for (int i = 0; i < entries.size(); ++i)
      registry.WriteString(QStringLiteral("D%1").arg(i + 1), entries[i]);
    ASSERT_TRUE(registry.Flush());
  }

  // The log without its first and last line (the begin and end stamps), which it checks.
  QStringList Body() const {
    EXPECT_GE(log_.size(), 2);
    if (log_.size() < 2) return log_;
    EXPECT_TRUE(log_.first().startsWith(QStringLiteral("Projektlöschung begonnen um: ")));
    EXPECT_TRUE(log_.last().startsWith(QStringLiteral("Projektlöschung beendet um: ")));
    return log_.mid(1, log_.size() - 2);
  }

  QTemporaryDir registry_;
  int savedMandant_ = 0;
  std::map<std::string, std::unique_ptr<TVAccess>> views_;
  std::unique_ptr<ProjectDeletion> deletion_;
  Confirmation confirmation_;
  QStringList log_, actions_, progress_;
  int pumps_ = 0;
  int schluessel_ = 0;
  int refNr_ = 0;
};

TEST_F(ProjectDeletionTest, DeletesEveryRecordOfTheProjectAndNoneOfItsNeighbours) {
  // Neighbours in key order: a prefix of the number, the number as a prefix, and numbers whose
  // pattern characters would reach the others if they were taken as patterns.
  const QStringList all{"1", "10", "100", "10a", "1*", "1?", "*"};
  for (const QString& n : all) AddProject(n);
  struct Case {
    QStringList selection;
    QStringList gone;
  };
  const Case cases[] = {
      {{"10"}, {"10"}},
      {{"1*"}, {"10", "1*"}},
      {{"*", "1?"}, {"10", "1*", "*", "1?"}},
  };
  Counts full;
  for (const auto& [table, n] : Records("1")) full[table] = n;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selection.join(u',').toStdString());
    const ProjectDeletionResult result = Run(c.selection);
    EXPECT_EQ(result.deleted, int(c.selection.size()));
    EXPECT_EQ(result.summary, QStringLiteral("%1 Projekt(e) gelöscht.").arg(c.selection.size()));
    EXPECT_EQ(Body(), QStringList());
    for (const QString& n : all) {
      SCOPED_TRACE(n.toStdString());
      EXPECT_EQ(Records(n), c.gone.contains(n) ? None() : full);
    }
  }
  EXPECT_EQ(confirmation_.asked.size(), std::size(cases));
  EXPECT_EQ(confirmation_.asked.back(), (QStringList{"*", "1?"}));
  EXPECT_GT(pumps_, 0);
}

TEST_F(ProjectDeletionTest, DeletesThePaymentsOfExactlyTheSelectedProjects) {
  for (const QString n : {"A", "B", "C", "D", "E"}) AddProject(n);
  const ProjectDeletionResult result = Run({"D", "A", "C"});
  EXPECT_EQ(result.deleted, 3);
  for (const QString n : {"A", "C", "D"}) EXPECT_EQ(Records(n)["ZAD_Table"], 0) << n.toStdString();
  for (const QString n : {"B", "E"}) EXPECT_EQ(Records(n)["ZAD_Table"], 2) << n.toStdString();
  // The run reports in selection order.
  EXPECT_EQ(progress_, (QStringList{"0/3", "1/3", "2/3", "3/3"}));
  EXPECT_EQ(actions_, (QStringList{"Löschvorgang initialisieren...", "Lösche Projekt D ...",
                                   "Lösche Projekt A ...", "Lösche Projekt C ..."}));
}

TEST_F(ProjectDeletionTest, ProjectsHeldElsewhereOrMissingAreLoggedAndLeftAlone) {
  AddProject("L");
  AddProject("OK");
  const Counts held = Records("L");
  // Another workstation holds the project record of L.
  TVAccess other("VA_other");
  other.SetTableName("FKT_Table");
  ASSERT_TRUE(controll_.OpenTable(kTableProject, other));
  other.SetIndexNumber(6);
  other.SetFieldValue("KEY", ProjectKey("L").toStdString());
  ASSERT_EQ(other.GetEqual(btrieve::op::kBiasSingleNoWait), 0);

  const ProjectDeletionResult result = Run({"L", "M", "OK"});
  EXPECT_EQ(result.deleted, 1);
  EXPECT_EQ(Body(), (QStringList{"Projekt \"L\": Bereits im Zugriff!",
                                 "Projekt \"M\": Bearbeitung nicht möglich (Code 4)!"}));
  EXPECT_EQ(Records("L"), held);
  EXPECT_EQ(Records("OK"), None());
  other.Unlock();
}

TEST_F(ProjectDeletionTest, AProjectWithoutCompanionsGoesWithoutAMessage) {
  // No GAEB record, payment terms, extended address or payments; the next project in key order
  // has all of them, and an extended address of another accounting client is not the project's.
  AddProject("5", true);
  AddProject("6");
  AddExtendedAddress("5", 2);
  const Counts next = Records("6");
  const ProjectDeletionResult result = Run({"5"});
  EXPECT_EQ(result.deleted, 1);
  EXPECT_EQ(Body(), QStringList());
  Counts left = None();
  left["ADR_Table"] = 1;
  EXPECT_EQ(Records("5"), left);
  EXPECT_EQ(Records("6"), next);
}

TEST_F(ProjectDeletionTest, CancellingDeletesNothingAndSaysSo) {
  AddProject("9");
  const Counts before = Records("9");
  SetRecent({"9          X", "...", "...", "..."});
  confirmation_.answer = false;
  const ProjectDeletionResult result = Run({"9"});
  EXPECT_EQ(result.deleted, 0);
  EXPECT_EQ(result.summary, QStringLiteral("Es wurden keine Projekte gelöscht."));
  EXPECT_EQ(Body(), QStringList());
  EXPECT_EQ(Records("9"), before);
  EXPECT_EQ(Recent()[0], QStringLiteral("9          X"));
  EXPECT_TRUE(progress_.isEmpty());
}

TEST_F(ProjectDeletionTest, AFailingCompanionDeleteKeepsTheProjectForASecondRun) {
  // A record another workstation holds cannot be deleted: among the payments (whose loop would
  // otherwise never end) and among the measurement lines.
  struct Case {
    const char* number;
    const char* ddf;
    const char* stem;
  };
  const Case cases[] = {{"7", "ZAD_Table", "ZAD"}, {"8", "MAS_Table", "MAS"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    AddProject(c.number);
    AddProject(QString::fromLatin1(c.number) + u'0');
    TVAccess holder("VA_holder");
    holder.SetTableName(c.ddf);
    const TableId table =
        std::string(c.ddf) == "ZAD_Table" ? kTablePaymentReceived : kTableMeasurement;
    ASSERT_TRUE(controll_.OpenTable(table, holder));
    holder.SetIndexNumber(0);
    holder.SetFieldValue(std::string(c.ddf) == "ZAD_Table" ? "KommNr" : "KOMMNR",
                         ProjectKey(c.number).toStdString());
    ASSERT_EQ(holder.GetGreaterOrEqual(btrieve::op::kBiasSingleNoWait), 0);
    const Counts neighbour = Records(QString::fromLatin1(c.number) + u'0');

    ProjectDeletionResult result = Run({c.number});
    EXPECT_EQ(result.deleted, 0);
    EXPECT_EQ(result.summary, QStringLiteral("Es wurden keine Projekte gelöscht."));
    const QString quoted = u'"' + QString::fromLatin1(c.number) + u'"';
    EXPECT_EQ(Body(),
              (QStringList{QStringLiteral("Projekt %1: Löschen in %2 nicht möglich (Code 84)!")
                               .arg(quoted, QString::fromLatin1(c.stem)),
                           QStringLiteral("Projekt %1: Projekt nicht gelöscht, bitte Löschvorgang "
                                          "wiederholen.")
                               .arg(quoted)}));
    // The other tables are cleared; the held table's loop ended at the held record, its first, so
    // both records stay; and the project record stays, unlocked.
    Counts left = None();
    left["FKT_Table"] = 1;
    left[c.ddf] = 2;
    EXPECT_EQ(Records(c.number), left);
    EXPECT_EQ(Records(QString::fromLatin1(c.number) + u'0'), neighbour);
    TVAccess other("VA_other");
    other.SetTableName("FKT_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableProject, other));
    other.SetIndexNumber(6);
    other.SetFieldValue("KEY", ProjectKey(c.number).toStdString());
    EXPECT_EQ(other.GetEqual(btrieve::op::kBiasSingleNoWait), 0);
    other.Unlock();

    holder.Unlock();
    result = Run({c.number});
    EXPECT_EQ(result.deleted, 1);
    EXPECT_EQ(Body(), QStringList());
    EXPECT_EQ(Records(c.number), None());
  }
}

TEST_F(ProjectDeletionTest, TheProjectLeavesTheListOfTheLastOpened) {
  struct Case {
    QStringList before;
    const char* number;
    QStringList after;
  };
  const QString a = QStringLiteral("1         Erster"), b = QStringLiteral("2         Zweiter"),
                c = QStringLiteral("3         Dritter"), d = QStringLiteral("4         Vierter"),
                tenth = QStringLiteral("100       Halle"), free = QStringLiteral("...");
  const Case cases[] = {
      {{a, b, c, d}, "2", {a, c, d, free}},
      {{a, b, c, d}, " 1 ", {b, c, d, free}},
      {{a, b, c, d}, "4", {a, b, c, free}},
      {{a, b, c, d}, "5", {a, b, c, d}},
      {{tenth, b, free, free}, "10", {tenth, b, free, free}},
      {{b, tenth, b, free}, "2", {tenth, free, free, free}},
      {{}, "2", {"", "", "", ""}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.number);
    UserRegistry registry(QStringLiteral("WRDOC\\Documents"));
    for (const char* name : {"D1", "D2", "D3", "D4"})
      registry.DeleteValue(QString::fromLatin1(name));
    ASSERT_TRUE(registry.Flush());
    SetRecent(k.before);
    EXPECT_TRUE(projects::RemoveRecentProject(k.number));
    EXPECT_EQ(Recent(), k.after);
  }

  // A run removes each project it deletes.
  AddProject("2");
  SetRecent({a, b, c, d});
  Run({"2"});
  EXPECT_EQ(Recent(), (QStringList{a, c, d, free}));
}

}  // namespace
