// The payroll file: the line of a wage booking byte for byte, the variant without cost unit and
// cost centre, cut and negative values; the file replaced only once it is written whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "jobcost/core/Payroll.h"

namespace jobcost_test {
namespace {

using namespace jobcost;

const TPayrollRow kExample{QDate(2024, 2, 3), "4711", "100", "12", "1", 18.40, 7.5};

// Puts the expected line together independently of PayrollLine: byte 0xB3 before the first field
// and after each field, then CR and LF.
QByteArray Fields(std::initializer_list<const char*> fields) {
  QByteArray line("\xB3");
  for (const char* f : fields) line += QByteArray(f) + '\xB3';
  return line + "\r\n";
}

// Text is left-aligned and padded to its column, amounts are right-aligned. The variant without
// cost unit fills the columns of 4711 and 100 with blanks instead of leaving them out, so the
// later columns keep their place.
TEST(PayrollTest, LinesByteForByte) {
  EXPECT_EQ(PayrollLine(kExample, TPayrollVariant::kStandard),
            Fields({"03.02.24", "N", " ", "4711      ", "100     ", "12        ", "1    ", "02",
                    "     18.40", "      7.50", "        0.00"}));
  EXPECT_EQ(PayrollLine(kExample, TPayrollVariant::kWithoutCostUnit),
            Fields({"03.02.24", "N", " ", "          ", "        ", "12        ", "1    ", "02",
                    "     18.40", "      7.50", "        0.00"}));
  // Text that is too long loses its end: the account goes from 14 to 10 characters, "ÜL-123" to 5,
  // with Ü as the single byte 0xDC. Blanks before the project number are dropped. The price
  // 123456789.50 is cut to ten characters too.
  TPayrollRow odd = kExample;
  odd.kontoNr = QStringLiteral("12345678901234");
  odd.uKontoNr = QStringLiteral("ÜL-123");
  odd.projektNr = QStringLiteral("  4711");
  odd.menge = -2;
  odd.einzelPreis = 123456789.5;
  EXPECT_EQ(PayrollLine(odd, TPayrollVariant::kStandard),
            Fields({"03.02.24", "N", " ", "4711      ", "100     ", "1234567890", "\xDCL-12", "02",
                    "123456789.", "     -2.00", "        0.00"}));
  // The width holds even for a row with nothing set: 77 characters of fields and 12 separators
  // make 89, plus CR and LF.
  for (const TPayrollRow& r : {kExample, odd, TPayrollRow{}})
    EXPECT_EQ(PayrollLine(r, TPayrollVariant::kStandard).size(), kPayrollLineLength + 2);
}

class PayrollFileTest : public testing::Test {
 protected:
  QString Path() const { return dir_.filePath(QString::fromLatin1(kPayrollFileName)); }
  // Empty for a missing file as well as for an empty one, so absence is checked with
  // QFile::exists.
  QByteArray Content() const {
    QFile f(Path());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QTemporaryDir dir_;
};

TEST_F(PayrollFileTest, WrittenWholeOrNotAtAll) {
  ASSERT_TRUE(dir_.isValid());
  const TPayrollResult none = WritePayrollFile(Path(), {}, TPayrollVariant::kStandard);
  EXPECT_EQ(none.written, 0);
  EXPECT_EQ(none.error, QString::fromUtf8(kNoPayrollRows));
  EXPECT_FALSE(QFile::exists(Path()));

  const TPayrollResult two =
      WritePayrollFile(Path(), {kExample, kExample}, TPayrollVariant::kStandard);
  EXPECT_EQ(two.written, 2);
  EXPECT_TRUE(two.error.isEmpty());
  const QByteArray old = Content();
  EXPECT_EQ(old, PayrollLine(kExample, TPayrollVariant::kStandard).repeated(2));

  // A full disk: writes beyond the size limit fail; the earlier file stays.
  const std::vector<TPayrollRow> many(2000, kExample);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default SIGXFSZ ends the process when a write passes the limit; ignored, it lets the write
  // fail with an error that can be reported. 2000 lines of 91 bytes go far beyond 4096.
  const auto previous = signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const TPayrollResult full = WritePayrollFile(Path(), many, TPayrollVariant::kStandard);
  // Limit and signal handling belong to the whole process, so both are put back before the checks.
  // Only the soft limit was lowered, which is why it can be raised again.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous);
  EXPECT_EQ(full.written, 0);
  EXPECT_FALSE(full.error.isEmpty());
  EXPECT_EQ(Content(), old);
  // No partly written file may stay behind under another name either.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList({"lohnbuc.asc"}));

  // A folder that is not there.
  EXPECT_FALSE(
      WritePayrollFile(dir_.filePath("fehlt/lohnbuc.asc"), {kExample}, TPayrollVariant::kStandard)
          .error.isEmpty());
}

}  // namespace
}  // namespace jobcost_test
