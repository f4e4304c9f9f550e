// The journal's one-time conversions per user and firm digit on a real journal: which flags
// start the walks and the hint, what the walks change, and a refused update that keeps its flag
// false so that the next showing converts the rest; and the booking-kind list file.
#include <gtest/gtest.h>

#include <QFile>

#include "JobcostFiles.h"
#include "UserRegistry.h"
#include "jobcost/core/BookingKinds.h"
#include "jobcost/core/Conversions.h"
#include "masterdata/core/CostRecord.h"

namespace jobcost_test {
namespace {

using namespace jobcost;

// Keeps the user's conversion flags in the registry group and counts what RunConversions reports
// through its hooks. A case sets flags first, then calls Run, then compares States.
class ConversionTest : public JobcostFiles {
 protected:
  void Add(const char* kennung, const char* konto, int gebucht) {
    masterdata::TCostRecord r;
    r.Datum = QDate(2026, 1, 5);
    r.Monat = QStringLiteral("01");
    r.Kennung = QString::fromLatin1(kennung);
    r.KontoNr = QString::fromLatin1(konto);
    ASSERT_EQ(masterdata::WriteCostRecord(*bel_, r), 0);  // Zeitgebucht stays 0
    // The old field gebucht is set by a separate update after the insert. Fibugebucht stays empty,
    // which is the state a conversion has to start from.
    bel_->SetFieldValue("gebucht", int64_t(gebucht));
    ASSERT_EQ(bel_->Update(), 0);
  }
  void SetUp() override {
    JobcostFiles::SetUp();
    // One wage, one material and two "S" bookings are enough for both walks: the time walk changes
    // only the wage record, and the accounting walk copies gebucht 2 and 1 of the "S" records into
    // Fibugebucht.
    Add("L", "P1", 0);
    Add("M", "K1", 0);
    Add("S", "L1", 2);
    Add("S", "L2", 1);
  }
  // Kennung + KontoNr -> "Zeitgebucht/Fibugebucht".
  std::map<std::string, std::string> States() {
    std::map<std::string, std::string> out;
    ForEachBooking([&](TVAccess& bel) {
      // The account number is trimmed before it goes into the key, so the keys read like "LP1".
      // The four keys differ, so no booking overwrites another in the map.
      out[bel.FieldText("Kennung") +
          QString::fromStdString(bel.FieldText("KontoNr")).trimmed().toStdString()] =
          bel.FieldText("Zeitgebucht") + "/" + bel.FieldText("Fibugebucht");
    });
    return out;
  }
  TConversionResult Run(QChar digit = u'1') {
    UserRegistry registry(QStringLiteral("konvertiert"));
    TConversionHooks hooks;
    hooks.hint = [this](const QString& text) { hints_ << text; };
    // Only switching the wait display on is counted, so one run with walks gives 1 however many
    // walks it makes.
    hooks.wait = [this](bool on) { waits_ += on ? 1 : 0; };
    hooks.error = [this](const QString& text) { errors_ << text; };
    return RunConversions(registry, digit, *bel_, hooks);
  }
  // The digit is part of the flag's name, so each firm has its own set of flags.
  void SetFlags(std::initializer_list<const char*> stems, QChar digit = u'1') {
    UserRegistry registry(QStringLiteral("konvertiert"));
    for (const char* stem : stems) registry.WriteBool(ConversionFlagName(stem, digit), true);
  }
  // A flag that was never written reads as false, which is the state of a user who has not
  // converted yet.
  bool Flag(const char* stem, QChar digit = u'1') {
    return UserRegistry(QStringLiteral("konvertiert"))
        .ReadBool(ConversionFlagName(stem, digit), false);
  }

  QStringList hints_, errors_;
  int waits_ = 0;
};

// "0/" means Zeitgebucht 0 and an empty Fibugebucht.
const std::map<std::string, std::string> kUntouched{
    {"LP1", "0/"}, {"MK1", "0/"}, {"SL1", "0/"}, {"SL2", "0/"}};
const std::map<std::string, std::string> kConverted{
    {"LP1", "1/"}, {"MK1", "0/"}, {"SL1", "0/2"}, {"SL2", "0/1"}};

struct FlagCase {
  const char* name;
  std::vector<const char*> set;
  bool hint;
  bool walks;
  std::map<std::string, std::string> after;
};

class ConversionFlags : public ConversionTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(ConversionFlags, WhatRuns) {
  const FlagCase& c = GetParam();
  for (const char* stem : c.set) SetFlags({stem});
  // All flags of firm digit 2 are set in each case. If the run looked at the wrong digit, the
  // cases with missing flags would convert nothing and fail.
  SetFlags({"BEL mitZeit ", "BEL Fibugebucht ", "BEL PER sort "}, u'2');  // another firm's
  const TConversionResult r = Run();
  EXPECT_EQ(r.hintShown, c.hint);
  EXPECT_EQ(hints_.size(), c.hint ? 1 : 0);
  EXPECT_EQ(r.timeWalked || r.fibuWalked, c.walks);
  EXPECT_EQ(waits_, c.walks ? 1 : 0);
  EXPECT_EQ(States(), c.after);
  EXPECT_TRUE(errors_.isEmpty());
  // After a run without refusals all three flags are set, including those that were missing
  // before, which is why the second run finds nothing to do.
  for (const char* stem : {"BEL mitZeit ", "BEL Fibugebucht ", "BEL PER sort "})
    EXPECT_TRUE(Flag(stem)) << stem;
  // A second showing neither walks nor hints.
  hints_.clear();
  const TConversionResult again = Run();
  EXPECT_FALSE(again.hintShown || again.timeWalked || again.fibuWalked);
}

// The hint depends on the sort flag alone and the walks on the other two. With only the time flag
// missing, the wage record changes while the "S" records keep their empty Fibugebucht.
const FlagCase kFlags[] = {
    {"AllSet", {"BEL mitZeit ", "BEL Fibugebucht ", "BEL PER sort "}, false, false, kUntouched},
    {"OnlySortMissing", {"BEL mitZeit ", "BEL Fibugebucht "}, true, false, kUntouched},
    {"NoneSet", {}, true, true, kConverted},
    {"OnlyTimeMissing",
     {"BEL Fibugebucht ", "BEL PER sort "},
     false,
     true,
     {{"LP1", "1/"}, {"MK1", "0/"}, {"SL1", "0/"}, {"SL2", "0/"}}},
};

INSTANTIATE_TEST_SUITE_P(Flags, ConversionFlags, ::testing::ValuesIn(kFlags),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConversionTest, RefusedUpdateKeepsItsFlagFalseAndIsShownOnce) {
  // The time walk makes a single update, for the wage record, so the second update counted is the
  // accounting walk's first, that of SL1.
  int updates = 0;
  {
    controll_test::EngineTap tap([&](uint16_t operation, const char*) -> std::optional<int16_t> {
      // The first update of the accounting walk is held by another workstation.
      if (operation == 3 && ++updates == 2) return int16_t(84);
      return std::nullopt;
    });
    // The inner block ends the tap, so that the updates of the later run reach the file.
    const TConversionResult r = Run();
    EXPECT_EQ(r.refused, 1);
  }
  ASSERT_EQ(errors_.size(), 1);
  EXPECT_TRUE(errors_[0].contains(u"84")) << errors_[0].toStdString();
  // Each walk has its own flag: the finished time walk is not repeated, and only the accounting
  // flag stays false. The walk went on after the refusal, so SL2 is already converted.
  EXPECT_TRUE(Flag("BEL mitZeit "));
  EXPECT_FALSE(Flag("BEL Fibugebucht "));
  EXPECT_EQ(States(), (std::map<std::string, std::string>{
                          {"LP1", "1/"}, {"MK1", "0/"}, {"SL1", "0/"}, {"SL2", "0/1"}}));
  errors_.clear();
  const TConversionResult next = Run();
  EXPECT_FALSE(next.timeWalked);
  EXPECT_TRUE(next.fibuWalked);
  // Just SL1 is left to change. SL2 is visited again but not counted, so repeating a partly
  // finished walk does no harm.
  EXPECT_EQ(next.changed, 1);
  EXPECT_TRUE(errors_.isEmpty());
  EXPECT_TRUE(Flag("BEL Fibugebucht "));
  EXPECT_EQ(States(), kConverted);
}

// ---- booking kinds

TEST_F(JobcostFiles, BookingKindFile) {
  // The last argument selects between the two file names, and the second call shows the given
  // program path in use.
  const QString path = BookingKindFilePath(QString(), DataPath(), true);
  EXPECT_TRUE(path.endsWith(u"/wr_BAR_1.Dat"));
  EXPECT_EQ(BookingKindFilePath(QStringLiteral("/firm/p1/"), DataPath(), false),
            QStringLiteral("/firm/p1/PHWBAR_1.DAT"));

  // Missing: created empty, the built-ins shown.
  EXPECT_EQ(LoadBookingKinds(path, BuiltInBookingKinds()), BuiltInBookingKinds());
  ASSERT_TRUE(QFile::exists(path));
  // Loading creates the file but writes no entries, so an empty file and a missing one both lead
  // to the built-in kinds.
  EXPECT_EQ(QFile(path).size(), 0);
  // Empty: the built-ins, which closing writes.
  const QStringList kinds = LoadBookingKinds(path, BuiltInBookingKinds());
  ASSERT_TRUE(SaveBookingKinds(path, kinds));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The raw bytes are compared to fix the format: one kind per line, each ended by CR LF including
  // the last, and "ä" as the single byte 0x84.
  EXPECT_EQ(file.readAll(),
            QByteArray("Lohn\r\nMaterial\r\nFremdleistung\r\nGer\x84te\r\nSonstiges\r\n"));
  // Closed before the next save writes to the same path.
  file.close();
  // The file's own entries replace the built-ins, umlauts read back.
  ASSERT_TRUE(SaveBookingKinds(path, {QStringLiteral("Geräte"), QStringLiteral("Miete")}));
  EXPECT_EQ(LoadBookingKinds(path, BuiltInBookingKinds()),
            (QStringList{QStringLiteral("Geräte"), QStringLiteral("Miete")}));
  // An unwritable place fails without raising.
  EXPECT_FALSE(SaveBookingKinds(Root() + QStringLiteral("missing/dir/wr_BAR_1.Dat"), kinds));
}

}  // namespace
}  // namespace jobcost_test
