// Crash safety of the reorganisation and the record check: a child process runs both over the
// fixture and kills itself (SIGKILL) at one phase: during a copy, after a copy, inside Replace
// Files (intent written, after the first rename, before the intent is removed) and between two
// sets. Afterwards every table opens with all its records, the next start's leftover check deletes
// no only copy, and a second run reorganises everything.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DataDirFixture.h"
#include "MessageService.h"
#include "TableIds.h"
#include "VAccess.h"
#include "maintenance/core/RecordCheck.h"
#include "maintenance/core/Reorg.h"
#include "maintenance/core/ReorgCopy.h"
#include "projectdata/core/FieldReads.h"

namespace {

using namespace maintenance;
namespace fields = projects::fields;

// More than one transaction's worth, so that the kill during a copy finds a batch committed.
constexpr int kDevices = kReorgBatch + 100;

int Entry(const char* caption) {
  for (size_t i = 0; i < ReorgEntries().size(); ++i)
    if (ReorgEntries()[i].caption == QString::fromUtf8(caption)) return int(i);
  return -1;
}

const std::vector<int>& Entries() {
  static const std::vector<int> entries = {Entry("Baustellenlieferschein"), Entry("Geräte"),
                                           Entry("Lohnarten")};
  return entries;
}

// What a table holds, field by field, in key 0 order; the parts lists through the view of their
// record length.
using Dump = std::map<std::string, std::vector<std::string>>;

void ConfigureControll(TForm_Controll& controll, const QString& root) {
  controll.Firm().DDF = TDDFSettings();
  controll.Firm().DDF.DataPath = root + QStringLiteral("DATA/BASE/");
  controll.Firm().DDF.NewDataFormat = true;
  controll.Firm().FirmNo = QStringLiteral("1");
  TControllEnvironment environment;
  environment.RootDir = root;
  controll.SetEnvironment(environment);
  controll.Confirm = [](const QString&, const QString&) { return true; };
}

// One reorganisation of the entries and the record check; false when something stayed.
bool RunAll(TForm_Controll& controll, TReorgProtocol& protocol) {
  TReorgServices services;
  services.Controll = &controll;
  TReorgRun run(services, {}, protocol);
  if (!run.CheckLeftovers()) return false;
  run.Run(Entries(), false);
  TRecordCheckRun check(services, {});
  const bool checked = check.Run(DetectRecordCheck(controll));
  return checked && !run.CancelRequested();
}

class ReorgCrash : public controll_test::DataFilesTest,
                   public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    auto ger = View("GER_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableDevice, *ger));
    for (int i = 0; i < kDevices; ++i) {
      ger->Clear();
      ger->SetFieldValue("G_Konto", "G" + std::to_string(10000 + i));
      ASSERT_EQ(ger->Insert(), 0);
    }
    auto lha = View("LHA_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableWageKind, *lha));
    for (const char* n : {"L1", "L2"}) {
      lha->Clear();
      lha->SetFieldValue("Konto", std::string(n));
      ASSERT_EQ(lha->Insert(), 0);
    }
    auto heads = View("LBH_Table");
    auto positions = View("LBP_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableSiteDelivery, *heads));
    ASSERT_TRUE(controll_.OpenTable(kTableLbp, *positions));
    for (const char* n : {"D1", "D2"}) {
      heads->Clear();
      heads->SetFieldValue("Lieferscheinnr", std::string(n));
      ASSERT_EQ(heads->Insert(), 0);
      positions->Clear();
      positions->SetFieldValue("Lieferscheinnr", std::string(n));
      ASSERT_EQ(positions->Insert(), 0);
    }
    auto pma = View("PMA_Table526");
    ASSERT_TRUE(controll_.OpenTable(kTablePositionParts526, *pma));
    for (int64_t n : {1, 2, 3}) {
      pma->Clear();
      pma->SetFieldValue("KommNr", std::string("P1"));
      pma->SetFieldValue("Naechst", n);
      pma->SetFieldValue("LagerKey", "K" + std::to_string(n));
      ASSERT_EQ(pma->Insert(), 0);
    }
    before_ = Contents();
  }

  Dump Contents() {
    Dump dump;
    auto read = [&](TableId n, const std::string& ddf, std::vector<std::string> names) {
      auto view = View(ddf);
      EXPECT_TRUE(controll_.OpenTable(n, *view)) << ddf;
      std::vector<std::string>& rows = dump[ddf.substr(0, 3)];
      for (int16_t s = view->GetFirst(); s == 0; s = view->GetNext()) {
        std::string row;
        for (const std::string& f : names) row += view->FieldText(f) + "|";
        rows.push_back(row);
      }
      EXPECT_EQ(view->Status(), 9) << ddf;
    };
    read(kTableDevice, "GER_Table", {"G_Konto"});
    read(kTableWageKind, "LHA_Table", {"Konto"});
    read(kTableSiteDelivery, "LBH_Table", {"Lieferscheinnr"});
    read(kTableLbp, "LBP_Table", {"Lieferscheinnr"});
    const QString pma = controll_.GetTableFileName(kTablePositionParts, QStringLiteral("PMA"));
    if (DataFileRecordLength(pma) == 526)
      read(kTablePositionParts526, "PMA_Table526", {"KommNr", "Naechst", "LagerKey"});
    else
      read(kTablePositionParts, "PMA_Table", {"KommNr", "Naechst", "LagerKey"});
    return dump;
  }

  Dump before_;
};

TEST_P(ReorgCrash, EveryTableKeepsItsRecordsAndASecondRunFinishes) {
  const QString point = QString::fromLatin1(GetParam());
  QProcess child;
  child.setProgram(QCoreApplication::applicationFilePath());
  child.setArguments({QStringLiteral("--gtest_filter=ReorgCrashChild.Run")});
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("REORG_CRASH_ROOT"), Root());
  env.insert(QStringLiteral("WERKORA_CRASH_AT"), point);
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start();
  ASSERT_TRUE(child.waitForFinished(120000));
  const QByteArray output = child.readAllStandardOutput();
  ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << point.toStdString() << "\n"
                                                     << output.toStdString();

  EXPECT_EQ(Contents(), before_) << point.toStdString();
  // The next start: no only copy is deleted, and the run ends well.
  for (const TLeftover& leftover : FindLeftovers(controll_))
    if (!leftover.dataMissing) {
      messages_->QueueAnswer(MessageAnswer::Yes);
      break;
    }
  TReorgProtocol protocol;
  EXPECT_TRUE(RunAll(controll_, protocol))
      << protocol.Lines().join(u'\n').toStdString() << AllMessages().toStdString();
  EXPECT_EQ(Contents(), before_) << protocol.Lines().join(u'\n').toStdString();
  int done = 0;
  for (const QString& line : protocol.Lines())
    done += line.endsWith(QStringLiteral(" erfolgreich reorganisiert!"));
  EXPECT_EQ(done, 4) << protocol.Lines().join(u'\n').toStdString();
  EXPECT_EQ(
      DataFileRecordLength(controll_.GetTableFileName(kTablePositionParts, QStringLiteral("PMA"))),
      521);
}

INSTANTIATE_TEST_SUITE_P(Phases, ReorgCrash,
                         ::testing::Values("reorg-copy", "reorg-copied", "replace-intent-written",
                                           "replace-first-rename", "replace-before-intent-removed",
                                           "reorg-set-done#1"));

}  // namespace

// The child of ReorgCrash: runs over the parent's root until its kill point; skipped unless
// started by it.
TEST(ReorgCrashChild, Run) {
  const QString root = qEnvironmentVariable("REORG_CRASH_ROOT");
  if (root.isEmpty()) GTEST_SKIP();
  SetMessageService(std::make_unique<RecordingMessageService>());
  CurrentMessages messages;
  TForm_Controll controll(messages);
  ConfigureControll(controll, root);
  TReorgProtocol protocol;
  EXPECT_TRUE(RunAll(controll, protocol));
  SetMessageService(nullptr);
}
