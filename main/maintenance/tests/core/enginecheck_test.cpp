// The engine settings check's rules: the open-file limit at and below its minimum, the raise for
// the run, the memory warning and its suppression, the show-at-start flag.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QSettings>
#include <QTemporaryDir>

#include "UserRegistry.h"
#include "maintenance/core/EngineCheck.h"

namespace {

using namespace maintenance;

TEST(EngineCheck, OpenFileLimitPassesFromItsMinimum) {
  const struct {
    int64_t limit;
    bool passes;
  } cases[] = {{199, false}, {200, true}, {4096, true}};
  for (const auto& c : cases) {
    const auto values = EngineValues(c.limit);
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].label, QStringLiteral("Max Files:"));
    EXPECT_EQ(values[1].label, QStringLiteral("Max Handles:"));
    EXPECT_EQ(AllPass(values), c.passes) << c.limit;
  }
}

TEST(EngineCheck, RepairRaisesTheSoftLimitForTheRun) {
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  if (saved.rlim_max != RLIM_INFINITY && saved.rlim_max < 200) GTEST_SKIP() << "hard limit";
  rlimit low = saved;
  low.rlim_cur = 199;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  EXPECT_FALSE(AllPass(EngineValues(OpenFileLimit())));
  EXPECT_TRUE(RaiseOpenFileLimit(kRequiredOpenFiles));
  EXPECT_EQ(OpenFileLimit(), 200);
  EXPECT_TRUE(AllPass(EngineValues(OpenFileLimit())));
  setrlimit(RLIMIT_NOFILE, &saved);
}

TEST(EngineCheck, MemoryWarningAndShowAtStartFollowTheUserKey) {
  QTemporaryDir settings;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
  UserRegistry registry;
  EXPECT_TRUE(ShowAtStart(registry));
  EXPECT_TRUE(MemoryWarningDue(false, registry));
  EXPECT_FALSE(MemoryWarningDue(true, registry));
  // "Ignorieren" writes the value; its presence suppresses the warning, whatever it holds.
  registry.WriteString(QStringLiteral("Werkora_noMem"), QStringLiteral("false"));
  registry.WriteString(QStringLiteral("Werkora"), QStringLiteral("true"));
  EXPECT_FALSE(MemoryWarningDue(false, registry));
  EXPECT_FALSE(ShowAtStart(registry));
  EXPECT_TRUE(MemoryWarningText(64 * 1024 * 1024)
                  .startsWith(QStringLiteral("Ihr Rechner hat 65536 KB Arbeitsspeicher\r\r")));
}

}  // namespace
