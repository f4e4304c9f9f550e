// The GAEB DA 2000 hand-over: a complete offer in place of the chosen file, the stored structure
// used, a Cancel at the OZ question leaving a well-formed failed file, a declined zero-price
// question or overwrite, a file that cannot be written, and the project's lock.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "Da2000Lines.h"
#include "Gaeb90WriterFixture.h"
#include "gaeb/core/GaebState.h"
#include "gaeb/core/da2000/Da2000Export.h"

namespace d = gaeb::da2000;
using gaeb::gaeb90::ChainItem;

namespace {

// Quantity is fixed at 2 and each of the three prices is half the total, so price times quantity
// always agrees with gesamt: a total of 20 gives a unit price of 10. A total of 0 gives zero
// prices, which is how a test provokes the zero-price question.
ChainItem Item(char kz, const char* titel, const char* pos, double gesamt) {
  ChainItem i;
  i.kz = kz;
  i.titelNr = QString::fromLatin1(titel);
  i.posNr = QString::fromLatin1(pos);
  i.menge = 2;
  i.preis = {gesamt / 2, gesamt / 2, gesamt / 2};
  i.gesamt = gesamt;
  i.em = QStringLiteral("m");
  i.bez = {QStringLiteral("Text")};
  return i;
}

class Da2000Export : public ::testing::Test {
 protected:
  // A failed ASSERT in SetUp keeps the test body from running, so no test writes to a path without
  // a valid temporary folder behind it. The key P100 is the one the service stubs in the tests
  // answer to.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    surface_.saveFile = dir_.filePath(QStringLiteral("GAEB.p84"));
    input_.options.phase = QStringLiteral("84");
    input_.options.mitTexten = false;
    input_.header.today = QDate(2026, 3, 9);
    input_.header.project.key = QStringLiteral("P100");
  }

  // Only the chain is replaced on each call. State, surface, options and services carry over, so a
  // test that runs twice must reset whatever it checks afterwards. An empty result stands for a
  // refused, cancelled or failed hand-over.
  std::optional<QString> Run(QList<ChainItem> items) {
    gaeb_test::ItemChain chain(std::move(items));
    input_.chain = chain.Walk();
    d::TDa2000Export exp(state_, surface_, services_);
    return exp.HandOver(input_);
  }

  // A file that cannot be opened reads as empty bytes, the same as an empty file.
  QByteArray Written() const {
    QFile f(surface_.saveFile);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  QTemporaryDir dir_;
  gaeb::TGaebState state_;
  gaeb_test::WriterSurface surface_;
  d::HandOverServices services_;
  d::HandOverInput input_;
};

TEST_F(Da2000Export, CompleteOfferAndStoredStructure) {
  services_.StoredGaeRecord = [](const QString& key) -> std::optional<d::StoredGae> {
    // Any key other than the project's own finds no stored structure, so a hit also shows that the
    // header's key was passed on.
    if (key != QLatin1String("P100")) return std::nullopt;
    return d::StoredGae{QStringLiteral("1PPI000000"),
                        {{QStringLiteral("BoQLevel"), QStringLiteral("Titel"), 1},
                         {QStringLiteral("Item"), QString(), 2},
                         {QStringLiteral("Index"), QString(), 1}}};
  };
  input_.options.originalOZ = true;
  const auto name = Run({Item('T', "1", "", 0), Item('P', "1", "1.10", 20)});
  ASSERT_TRUE(name);
  EXPECT_EQ(state_.ImportResult, gaeb::kResultDone);
  const auto check = gaeb_test::CheckDa2000(Written());
  ASSERT_TRUE(check.wellFormed) << check.problem.toStdString();
  QStringList body;
  // Indentation depends on the nesting depth; trimming lets the checks below name the bare
  // elements.
  for (const QString& l : check.lines) body << l.trimmed();
  EXPECT_TRUE(body.contains(QStringLiteral("[Typ]LVStufe[end]")));
  EXPECT_TRUE(body.contains(QStringLiteral("[Bez]Titel[end]")));
  EXPECT_TRUE(body.contains(QStringLiteral("[Bez]Item[end]")));
  // Mask 1PPI gives the title one character and the position two, so 1.10 becomes 110 without its
  // dot; the unused index adds nothing.
  EXPECT_TRUE(body.contains(QStringLiteral("[OZ]110[end]")));
  // The total of 20 over the quantity 2 gives 10, written with a decimal comma and three places.
  EXPECT_TRUE(body.contains(QStringLiteral("[EP]10,000[end]")));
  // Just the first 17 characters are compared, exactly the length of this sentence; what follows
  // it in the message is left open.
  EXPECT_EQ(surface_.messages.value(0).left(17), QStringLiteral("Übergabe beendet."));

  // Without the stored mask it is computed from the chain.
  input_.options.originalOZ = false;
  surface_.messages.clear();
  ASSERT_TRUE(Run({Item('T', "1", "", 0), Item('P', "1", "1.10", 20)}));
  // Not trimmed here: the five blanks also check the depth, one blank for each open section. The
  // length 2 comes from the "10" in 1.10.
  EXPECT_TRUE(
      gaeb_test::CheckDa2000(Written()).lines.contains(QStringLiteral("     [Laenge]2[end]")));
}

TEST_F(Da2000Export, CancelledOzQuestionLeavesWellFormedFailedFile) {
  surface_.queued = {false};
  // The X stands inside the number and not at its end as an index letter, so the export has to
  // ask, and the queued answer is No.
  EXPECT_FALSE(Run({Item('T', "1", "", 0), Item('P', "1", "1X10", 20)}));
  EXPECT_EQ(state_.ImportResult, gaeb::kResultFailed);
  const auto check = gaeb_test::CheckDa2000(Written());
  EXPECT_TRUE(check.wellFormed) << check.problem.toStdString();
  EXPECT_TRUE(surface_.messages.contains(QStringLiteral("Übergabe nicht erfolgreich.")));
}

TEST_F(Da2000Export, DeclinedAndFailedRuns) {
  // A zero total, the question declined: no save dialog.
  surface_.queued = {false};
  // The title and the position both total 0, which brings up the price question before a file is
  // chosen.
  EXPECT_FALSE(Run({Item('T', "1", "", 0), Item('P', "1", "1.10", 0)}));
  EXPECT_EQ(surface_.saveDialogs, 0);
  EXPECT_EQ(state_.ImportResult, gaeb::kResultFailed);
  EXPECT_EQ(surface_.hints.size(), 1);

  // The overwrite declined: the file as it was, nothing said, the result left.
  {
    // The file must exist for the overwrite question to come up. The inner block closes it, so its
    // content is on disk before the export runs.
    QFile f(surface_.saveFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("alt");
  }
  // The run before left kResultFailed here. Without the reset, the check for 0 below could not
  // show that a declined overwrite leaves the result alone.
  state_.ImportResult = 0;
  surface_.messages.clear();
  surface_.queued = {false};
  // A total of 5 avoids the zero-price question, which would otherwise use up the single queued
  // answer.
  EXPECT_FALSE(Run({Item('T', "1", "", 0), Item('P', "1", "1.10", 5)}));
  EXPECT_EQ(Written(), QByteArray("alt"));
  EXPECT_EQ(state_.ImportResult, 0);
  EXPECT_TRUE(surface_.messages.isEmpty());

  // A folder that does not exist.
  surface_.saveFile = dir_.filePath(QStringLiteral("fehlt/GAEB.p84"));
  // Opening a file for writing creates no missing folders, so the export fails at the file itself.
  EXPECT_FALSE(Run({Item('T', "1", "", 0), Item('P', "1", "1.10", 5)}));
  EXPECT_EQ(state_.ImportResult, gaeb::kResultFailed);
  EXPECT_TRUE(surface_.messages.value(0).startsWith(QStringLiteral("Die Datei konnte nicht")));
}

TEST_F(Da2000Export, ProjectLock) {
  int released = 0;
  // Status 0 means the lock was obtained; the 84 returned for any other project makes Prepare
  // refuse.
  services_.LockProject = [](const QString& no) -> int16_t {
    return no == QLatin1String("P100") ? 0 : 84;
  };
  services_.ReleaseLock = [&] { ++released; };
  d::TDa2000Export exp(state_, surface_, services_);
  EXPECT_FALSE(exp.Prepare(QStringLiteral("P200")));
  EXPECT_EQ(surface_.messages.value(0),
            QStringLiteral("Datensatz wird bearbeitet!\rAusgabe nicht möglich"));
  EXPECT_TRUE(exp.Prepare(QStringLiteral("P100")));
  // Run() would build an exporter of its own. The chain is made by hand so that HandOver works on
  // the same object whose Prepare took the lock.
  gaeb_test::ItemChain chain({Item('T', "1", "", 0), Item('P', "1", "1.10", 5)});
  input_.chain = chain.Walk();
  EXPECT_TRUE(exp.HandOver(input_));
  // HandOver gives the lock back itself, and the Close that follows must not release it a second
  // time.
  EXPECT_EQ(released, 1);
  exp.Close();
  EXPECT_EQ(released, 1);
}

}  // namespace
