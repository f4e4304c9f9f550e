// The year change on real material and address files: the months moved and the current ones
// zeroed, suppliers and staff left alone, a refused update named while the walk goes on, the stop
// request, the year kept in the firm record, and the refusal while the file is open elsewhere.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "BTRVAPI32.h"
#include "BTRVDatabase.h"
#include "DataDirFixture.h"
#include "EventWait.h"
#include "TableIds.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "maintenance/core/YearChange.h"
#include "projectdata/core/FieldReads.h"

namespace {

using namespace maintenance;
namespace fields = projects::fields;

// Keeps one open view for each of the two tables. The helpers fill, insert and read through these
// same views, and the year change runs on them too, so each helper sets up the record buffer anew.
class YearChangeTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    // Sends the native user settings to a temporary folder, so that a run neither reads nor
    // changes those of the person running the tests.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
    mat_ = Opened(kTableMaterial, "MAT_Table");
    deb_ = Opened(kTableCustomer, "DEB_Table");
  }
  void TearDown() override {
    // The views were opened through the base fixture's controll_, so they are released before the
    // base fixture takes its own things down.
    mat_.reset();
    deb_.reset();
    DataFilesTest::TearDown();
  }
  std::unique_ptr<TVAccess> Opened(TableId table, const std::string& name) {
    // A failed open is recorded with all messages but does not stop the helper, as a function that
    // returns a value cannot use ASSERT.
    auto view = View(name);
    EXPECT_TRUE(controll_.OpenTable(table, *view)) << AllMessages().toStdString();
    view->Clear();
    return view;
  }
  // A material with `turnover` in month 3 and an old previous-year figure in month 5.
  void AddMaterial(const std::string& number, double turnover) {
    // Without this the record would inherit fields from the one last read or inserted.
    mat_->Clear();
    mat_->SetFieldValue("M_Konto", number);
    mat_->SetFieldValue("UmsatzJ3", turnover);
    mat_->SetFieldValue("UmsatzVJ5", 7.0);
    ASSERT_EQ(mat_->Insert(), 0);
  }
  void AddAddress(const std::string& kind, const std::string& number, double month3) {
    deb_->Clear();
    deb_->SetFieldValue("KZ", kind);
    deb_->SetFieldValue("Konto", number);
    deb_->SetFieldValue("Umsatzmo3", month3);
    // The yearly total equals the single month, so the record is consistent before the change. The
    // 9 in the previous year's month 12 is the marker: it must vanish for a customer that was
    // moved and stay for other addresses.
    deb_->SetFieldValue("Umsatz", month3);
    deb_->SetFieldValue("UmsatzVjMo12", 9.0);
    ASSERT_EQ(deb_->Insert(), 0);
  }
  // Returns the shared view and not a copy: the next call moves it to another record, and a
  // reference kept from before then shows that one.
  TVAccess& Material(const std::string& number) {
    mat_->Clear();
    mat_->SetIndexNumber(0);
    mat_->SetFieldValue("M_Konto", number);
    EXPECT_EQ(mat_->GetEqual(), 0) << number;
    return *mat_;
  }
  TVAccess& Address(const std::string& kind, const std::string& number) {
    deb_->Clear();
    deb_->SetIndexNumber(0);
    deb_->SetFieldValue("KZ", kind);
    deb_->SetFieldValue("Konto", number);
    // Takes the first record at or after kind and number, so the address must exist; if it did
    // not, a later one could be returned with status 0.
    EXPECT_EQ(deb_->GetGreaterOrEqual(), 0) << number;
    return *deb_;
  }

  QTemporaryDir settings_;
  std::unique_ptr<TVAccess> mat_, deb_;
};

TEST_F(YearChangeTest, MaterialMonthsMoveAndCurrentOnesBecomeZero) {
  AddMaterial("M1", 100);
  AddMaterial("M2", 0);
  int visits = 0;
  // The first member is the stop request, which may be empty; the second is called for each record
  // visited.
  const TYearChangeResult r =
      RunYearChange(*mat_, YearPage::Material, {nullptr, [&](const TVAccess&) { ++visits; }});
  // M2 has no turnover and counts all the same: a record is moved whatever its figures are.
  EXPECT_EQ(r.moved, 2);
  EXPECT_EQ(visits, 2);
  EXPECT_TRUE(r.refused.isEmpty());
  EXPECT_EQ(r.readStatus, 0);
  TVAccess& m1 = Material("M1");
  EXPECT_DOUBLE_EQ(fields::Real(m1, "UmsatzVJ3"), 100);
  EXPECT_DOUBLE_EQ(fields::Real(m1, "UmsatzJ3"), 0);
  // A month without turnover leaves no old previous-year figure behind.
  EXPECT_DOUBLE_EQ(fields::Real(m1, "UmsatzVJ5"), 0);
}

TEST_F(YearChangeTest, CustomersMoveWithTheirTotalAndOtherAddressesStay) {
  AddAddress("D", "10001", 50);
  AddAddress("D", "10002", 0);
  AddAddress("K", "70001", 30);
  AddAddress("P", "1", 20);
  const TYearChangeResult r = RunYearChange(*deb_, YearPage::Customers);
  // Four addresses are in the file, and the two of kind D are counted.
  EXPECT_EQ(r.moved, 2);
  TVAccess& d = Address("D", "10001");
  EXPECT_DOUBLE_EQ(fields::Real(d, "UmsatzVjMo3"), 50);
  EXPECT_DOUBLE_EQ(fields::Real(d, "Umsatzmo3"), 0);
  EXPECT_DOUBLE_EQ(fields::Real(d, "UmsatzVJ"), 50);
  EXPECT_DOUBLE_EQ(fields::Real(d, "Umsatz"), 0);
  EXPECT_DOUBLE_EQ(fields::Real(d, "UmSatzVjMo12"), 0);
  for (const char* kind : {"K", "P"}) {
    // Pairs each kind with the number it was added under: 70001 for K and 1 for P.
    TVAccess& other = Address(kind, kind == std::string("K") ? "70001" : "1");
    EXPECT_DOUBLE_EQ(fields::Real(other, "UmsatzVjMo12"), 9) << kind;
    // The two totals differ, 30 and 20, so the test asks just that neither was zeroed.
    EXPECT_GT(fields::Real(other, "Umsatz"), 0) << kind;
  }
}

TEST_F(YearChangeTest, RefusedUpdateIsNamedAndTheWalkGoesOn) {
  AddMaterial("M1", 1);
  AddMaterial("M2", 2);
  AddMaterial("M3", 3);
  TYearChangeResult r;
  {
    // Answers in place of the engine for the update of M2 and lets other calls through with
    // nullopt. The block ends the tap before the checks read the records; r is declared outside to
    // outlive it.
    controll_test::EngineTap tap([](uint16_t operation, const char* key) -> std::optional<int16_t> {
      if (operation == btrieve::op::kUpdate && std::string(key).find("M2") != std::string::npos)
        return btrieve::status::kRecordLocked;
      return std::nullopt;
    });
    r = RunYearChange(*mat_, YearPage::Material);
  }
  EXPECT_EQ(r.moved, 2);
  ASSERT_EQ(r.refused.size(), 1);
  EXPECT_TRUE(r.refused[0].startsWith(QStringLiteral("M2"))) << r.refused[0].toStdString();
  // M3 comes after M2 in the walk, so its moved figure proves that the refusal did not end the
  // run.
  EXPECT_DOUBLE_EQ(fields::Real(Material("M3"), "UmsatzVJ3"), 3);
  // The refused record keeps its current turnover of 2, as nothing of it was written.
  EXPECT_DOUBLE_EQ(fields::Real(Material("M2"), "UmsatzJ3"), 2);
}

TEST_F(YearChangeTest, StopRequestEndsBeforeTheNextRecord) {
  AddMaterial("M1", 1);
  AddMaterial("M2", 2);
  int asked = 0;
  // The first question gets 1 > 1, false, and M1 is moved; the second gets 2 > 1, true, and the
  // run ends with M2 untouched. This holds because the request is asked once before each record.
  const TYearChangeResult r =
      RunYearChange(*mat_, YearPage::Material, {[&] { return ++asked > 1; }, nullptr});
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.moved, 1);
  EXPECT_DOUBLE_EQ(fields::Real(Material("M2"), "UmsatzJ3"), 2);
}

TEST_F(YearChangeTest, YearOfTheLastChangeIsKeptPerPageInTheFirmRecord) {
  auto firm = Opened(kTableFirm, "FIR_Table");
  // 0 means that no change has been noted yet for the page.
  EXPECT_EQ(LastChangeYear(*firm, YearPage::Material), 0);
  ASSERT_EQ(SetLastChangeYear(*firm, YearPage::Material, 2026), 0);
  // Another view, as another window or workstation reads it.
  auto other = Opened(kTableFirm, "FIR_Table");
  EXPECT_EQ(LastChangeYear(*other, YearPage::Material), 2026);
  EXPECT_EQ(LastChangeYear(*other, YearPage::Customers), 0);
}

TEST_F(YearChangeTest, ProbeRefusesWhileTheFileIsOpenElsewhere) {
  const std::string path = mat_->Location();
  // The test's own view has to go first, or the probe would meet that one and refuse.
  mat_->Close();
  // Also shows that the probe does not keep the file: the open that follows in the block would not
  // succeed otherwise.
  EXPECT_EQ(ProbeExclusive(path), 0);
  {
    auto elsewhere = Opened(kTableMaterial, "MAT_Table");
    EXPECT_EQ(ProbeExclusive(path), btrieve::status::kIncompatibleMode);
  }
  EXPECT_EQ(ProbeExclusive(path), 0);
}

TEST_F(YearChangeTest, ProbeRefusesWhileAnotherProcessHasTheFileOpen) {
  const std::string path = mat_->Location();
  mat_->Close();
  QProcess other;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The path travels in the environment, since the command line of a test binary is read by the
  // test framework.
  env.insert(QStringLiteral("WK_HOLD_FILE"), QString::fromStdString(path));
  other.setProcessEnvironment(env);
  // Starts this same binary again and picks out the one disabled case, which needs the flag to run
  // at all.
  other.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_also_run_disabled_tests"),
               QStringLiteral("--gtest_filter=YearChangeHold.DISABLED_HoldsTheFileOpen")});
  // The other test binary prints its own lines first.
  bool open = false;
  ASSERT_TRUE(ServeEventsUntil(
      [&] {
        while (!open && other.canReadLine()) open = other.readLine().trimmed() == "open";
        // Also ends the wait when the process is gone, so a child that failed to open the file
        // does not cost the whole waiting time; the assertion on open then tells the two apart.
        return open || other.state() == QProcess::NotRunning;
      },
      20000, 10));
  ASSERT_TRUE(open);
  EXPECT_EQ(ProbeExclusive(path), btrieve::status::kIncompatibleMode);
  // The end of input is the signal to let go. Waiting for the process to finish makes sure that
  // the file is closed before the last probe.
  other.closeWriteChannel();
  ASSERT_TRUE(other.waitForFinished(20000));
  EXPECT_EQ(ProbeExclusive(path), 0);
}

// The other process of the case above: opens the file, says so, and holds it until its input
// ends.
TEST(YearChangeHold, DISABLED_HoldsTheFileOpen) {
  // Set by the parent process alone; without it the case has no file to hold and fails at once.
  const char* path = std::getenv("WK_HOLD_FILE");
  ASSERT_TRUE(path);
  // The engine keeps the state of the open file in this block, so the same one must stay alive and
  // go to the close call.
  std::array<uint8_t, btrieve::kPositionBlockSize> block{};
  std::array<uint8_t, btrieve::kMaxKeyLength> key{};
  // On open the key buffer carries the file name, ended by a zero, and the key number carries the
  // open mode.
  std::snprintf(reinterpret_cast<char*>(key.data()), key.size(), "%s", path);
  const uint8_t* client = TBTRVDatabase::DefaultDatabase().ClientRec().data();
  uint8_t none = 0;
  uint16_t length = 0;
  ASSERT_EQ(BTRVID(btrieve::op::kOpen, block.data(), &none, length, key.data(),
                   btrieve::mode::kNormal, client),
            0);
  std::printf("open\n");
  // Output to a pipe is buffered in full; unflushed, the word would stay in this process while the
  // parent waits for it.
  std::fflush(stdout);
  std::string line;
  // Blocks until the parent closes the channel; what is read does not matter.
  std::getline(std::cin, line);
  BTRVID(btrieve::op::kClose, block.data(), &none, length, key.data(), 0, client);
}

}  // namespace
