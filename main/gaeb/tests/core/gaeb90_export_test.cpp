// The GAEB 90 hand-over into real files: a complete file replaces the chosen one; a Cancel at the
// OZ question, a read-only folder, a value too large for its field and a chain leading back keep
// an existing file and say why; the price check, the save dialog and the project's lock.
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "Gaeb90WriterFixture.h"
#include "gaeb/core/GaebState.h"
#include "gaeb/core/gaeb90/Gaeb90Export.h"

using namespace gaeb_test;
namespace g = gaeb::gaeb90;

namespace {

const QString kDone = QStringLiteral("Datenausgabe beendet.");

// Root writes into read-only folders; without CAP_DAC_OVERRIDE (this thread only) it does not.
class WithoutDacOverride {
 public:
  // Version 3 of the capability interface splits the sets over two 32-bit words, hence the arrays
  // of two, and CAP_DAC_OVERRIDE lies in the first word. Pid 0 means the calling thread. Just the
  // effective bit is cleared; the permitted set keeps it, and without that the destructor could
  // not raise it again.
  WithoutDacOverride() {
    header_.version = _LINUX_CAPABILITY_VERSION_3;
    header_.pid = 0;
    // A failed read leaves changed_ false, so the destructor writes nothing back from the zeroed
    // array.
    if (syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
    reduced[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
    changed_ = syscall(SYS_capset, &header_, reduced) == 0;
  }
  // Must run on the thread that built the object, since capset acts on the caller.
  ~WithoutDacOverride() {
    if (changed_) syscall(SYS_capset, &header_, saved_);
  }

 private:
  __user_cap_header_struct header_{};
  __user_cap_data_struct saved_[2]{};
  bool changed_ = false;
};

// A file that cannot be opened gives an empty array, the same as an empty file. Comparing with the
// old file's bytes therefore also catches a file that has disappeared.
QByteArray ReadAll(const QString& name) {
  QFile f(name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One exporter with everything it works on. The exporter is declared last and so destroyed first:
// a release during its destruction still finds the counters alive. The callbacks hold the address
// of this object, so it has to stay where it was built.
struct ExportRun {
  QTemporaryDir dir;
  QString target;
  gaeb::TGaebState state;
  WriterSurface surface;
  g::WriterOptions options;
  int locks = 0, releases = 0;
  // Read at the moment of the call, so a test can change it after construction. Zero grants the
  // lock; with another value Prepare fails.
  int16_t lockStatus = 0;
  std::unique_ptr<g::TGaeb90Export> exporter;

  explicit ExportRun(uint8_t kind) {
    target = dir.filePath(QStringLiteral("GAEB.D84"));
    state.DataKind = kind;
    // The surface's answer to the save dialog. A test clears it to play a cancelled dialog.
    surface.saveFile = target;
    g::ExportServices services;
    services.LockProject = [this](const QString&) {
      ++locks;
      return lockStatus;
    };
    services.ReleaseLock = [this] { ++releases; };
    exporter = std::make_unique<g::TGaeb90Export>(state, surface, services);
  }
  // ASSERT_TRUE leaves just this helper, not the calling test. If the old file could not be
  // written, the test is marked as failed but runs on.
  void OldFile() {
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("alt\r\n");
  }
  // Returns the path of the written file, or nothing when no file came about. Project values, firm
  // data and services stay at their defaults, as these cases build their items in memory.
  std::optional<QString> HandOver(ItemChain& chain, gaeb::TAwardExchange* award = nullptr) {
    g::HandOverInput input;
    input.options = &options;
    input.chain = chain.Walk();
    input.folder = dir.path();
    input.award = award;
    return exporter->HandOver(input);
  }
  // Nothing but the chosen file (and no temporary one) is left in the folder.
  QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files); }
};

TEST(Gaeb90Export, CompleteFileReplacesTheOldOne) {
  ExportRun run(gaeb::kExport84);
  run.OldFile();
  // Takes the lock whose release is counted below; a hand-over without preparation would have none
  // to give back.
  ASSERT_TRUE(run.exporter->Prepare(QStringLiteral("P-17")));
  ItemChain chain({Position("", "", "0010", 2, "m", 12.5)});
  const auto written = run.HandOver(chain);
  ASSERT_EQ(written, run.target);
  // One position gives eight records: seven that frame the file and a single price record. The
  // bill with two positions further down gives nine.
  EXPECT_EQ(Types(CheckedLines(ReadAll(run.target))).size(), 8);
  EXPECT_EQ(run.Files(), QStringList({"GAEB.D84"}));
  EXPECT_EQ(run.surface.messages, QStringList({kDone}));
  EXPECT_EQ(run.releases, 1) << "the lock goes at the hand-over's end";
}

TEST(Gaeb90Export, FailuresKeepTheOldFile) {
  struct Case {
    const char* name;
    uint8_t kind;
    QList<ChainItem> items;
    // Index of the item to which the end of the chain leads back; -1 lets the chain end normally.
    int loopTo;
    bool answerNo;  // No at the OZ question
    // Compared as a beginning, because the file name follows the text for a file that was not
    // created.
    QString message;
  };
  const QString notCreated = QStringLiteral(
      "Die Datei konnte nicht erstellt werden. Bitte prüfen\r\nSie, ob der angegebene "
      "Zielpfad korrekt ist.\r\n\r\nDateiname: ");
  // In the first two cases a correct item comes before the one that causes the failure. The 1e9 is
  // a unit price: in hundredths it is 100000000000, twelve digits, while the price field has ten.
  // The A in "00A20" is what raises the OZ question.
  const Case cases[] = {
      {"cancel at the OZ question",
       gaeb::kExport83,
       {Position("", "", "0010", 1, "m", 1), Position("", "", "00A20", 1, "m", 1)},
       -1,
       true,
       notCreated},
      {"a value too large",
       gaeb::kExport84,
       {Position("", "", "0010", 1, "m", 1), Position("", "", "0020", 1, "m", 1e9)},
       -1,
       false,
       g::kOverflowMessage + QStringLiteral("0020")},
      {"a chain leading back",
       gaeb::kExport84,
       {Position("", "", "0010", 1, "m", 1), Position("", "", "0020", 1, "m", 1)},
       0,
       false,
       g::kChainLoopsMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder and surface for each case, so messages and files of one case cannot be mistaken
    // for those of the next.
    ExportRun run(c.kind);
    run.OldFile();
    if (c.answerNo) run.surface.queued = {false};
    ItemChain chain(c.items, c.loopTo);
    EXPECT_FALSE(run.HandOver(chain));
    EXPECT_EQ(ReadAll(run.target), QByteArray("alt\r\n"));
    EXPECT_EQ(run.Files(), QStringList({"GAEB.D84"}));
    // Has to be an ASSERT, as the next lines index the first message. A count of one also shows
    // that the reason is given once and is not followed by the closing message.
    ASSERT_EQ(run.surface.messages.size(), 1) << run.surface.messages.join(" | ").toStdString();
    EXPECT_TRUE(run.surface.messages[0].startsWith(c.message))
        << run.surface.messages[0].toStdString();
    EXPECT_FALSE(run.surface.messages.contains(kDone));
  }
  {  // A record that cannot be read as its table says.
    ExportRun run(gaeb::kExport84);
    run.OldFile();
    ItemChain chain({Position("", "", "0010", 1, "m", 1)});
    g::HandOverInput input;
    input.options = &run.options;
    input.folder = run.dir.path();
    int walks = 0;
    input.chain = [&](const g::ItemVisitor& visit) {
      // The chain is walked more than once: first by the price check, then for the records.
      // Letting the first walk pass brings the error into the writing, when the file has already
      // been chosen.
      if (++walks > 1) throw std::runtime_error("no field \"GESAMT\" in POS_Table");
      return chain.Walk()(visit);
    };
    EXPECT_FALSE(run.exporter->HandOver(input));
    EXPECT_EQ(ReadAll(run.target), QByteArray("alt\r\n"));
    // The exception does not leave HandOver; its text becomes the message unchanged, without the
    // sentence about the target path.
    EXPECT_EQ(run.surface.messages, QStringList({"no field \"GESAMT\" in POS_Table"}));
  }
  {  // The same in the price check: no dialog.
    ExportRun run(gaeb::kExport84);
    g::HandOverInput input;
    input.options = &run.options;
    // Throws on the very first walk, which is the price check's, so the user is never asked for a
    // file name.
    input.chain = [](const g::ItemVisitor&) -> g::WalkEnd {
      throw std::runtime_error("Lesefehler");
    };
    EXPECT_FALSE(run.exporter->HandOver(input));
    EXPECT_EQ(run.surface.saveDialogs, 0);
    EXPECT_EQ(run.surface.messages, QStringList({"Lesefehler"}));
  }
  // The step-5 message names the file in lower case.
  ExportRun run(gaeb::kExport83);
  run.surface.queued = {false};
  ItemChain chain({Position("", "", "00A20", 1, "m", 1)});
  run.HandOver(chain);
  // value(0) gives an empty string for an empty list, so a missing message fails the check instead
  // of stopping the program. The whole path is lowered, folder included, not just the file name.
  EXPECT_TRUE(run.surface.messages.value(0).endsWith(run.target.toLower()));
}

TEST(Gaeb90Export, ReadOnlyFolderKeepsTheOldFile) {
  ExportRun run(gaeb::kExport84);
  run.OldFile();
  // Takes the write right from the folder, not from the file. GAEB.D84 itself could still be
  // opened for writing, so the expected failure depends on the export needing a new entry in the
  // folder. The execute right stays, as the old file could not be reached without it.
  ASSERT_TRUE(QFile::setPermissions(run.dir.path(), QFile::ReadOwner | QFile::ExeOwner));
  ItemChain chain({Position("", "", "0010", 1, "m", 1)});
  {
    // The hand-over has to run inside this block. Once the guard is gone, root could write into
    // the folder again and the export would succeed.
    WithoutDacOverride guard;
    QFile probe(run.dir.filePath(QStringLiteral("probe")));
    // Tries out whether the folder really refuses new files, since some environments ignore the
    // permissions. The right is given back before the skip, because GTEST_SKIP returns at once and
    // the temporary folder still has to be removed.
    if (probe.open(QIODevice::WriteOnly)) {
      probe.remove();
      QFile::setPermissions(run.dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
      GTEST_SKIP() << "the folder cannot be made read-only here";
    }
    EXPECT_FALSE(run.HandOver(chain));
  }
  // Comes before the ASSERT below, which could leave the test with the folder still read-only and
  // so hinder its removal.
  QFile::setPermissions(run.dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_EQ(ReadAll(run.target), QByteArray("alt\r\n"));
  ASSERT_EQ(run.surface.messages.size(), 1);
  EXPECT_TRUE(run.surface.messages[0].startsWith(
      QStringLiteral("Die Datei konnte nicht erstellt werden.")));
}

TEST(Gaeb90Export, AwardResultPerOutcome) {
  for (const bool cancel : {false, true}) {
    ExportRun run(gaeb::kExport83);
    run.state.AwardMode = true;
    run.state.ExchangePhase = QStringLiteral("83");
    // The same number stands in the award's head below; that is how state and award belong
    // together.
    run.state.AwardNumber = QStringLiteral("A-1");
    SmallAward award;
    award.head.ausNr = QStringLiteral("A-1");
    gaeb::AwardPosition p;
    p.kz = QStringLiteral("P");
    // The letter in the number raises the OZ question, which the cancelled run answers with No.
    p.posNr = QStringLiteral("00A10");
    p.menge = 1;
    p.einheit = QStringLiteral("m");
    award.positions << p;
    if (cancel) run.surface.queued = {false};
    // An empty chain: the position in the written file can come from nowhere but the award.
    ItemChain none({});
    const auto written = run.HandOver(none, &award);
    EXPECT_EQ(written.has_value(), !cancel);
    // The outcome is also left in the caller's state, so it can be read there without the return
    // value. Both outcomes are checked because one fixed value would pass either run alone.
    EXPECT_EQ(run.state.ImportResult, cancel ? gaeb::kResultFailed : gaeb::kResultDone);
  }
}

TEST(Gaeb90Export, BeforeTheFile) {
  {  // A cancelled save dialog writes nothing and still ends with the message.
    ExportRun run(gaeb::kExport84);
    // The empty name stands for Cancel. The closing message appears although no file exists, so
    // whether a file was written is told by the return value, not by the message.
    run.surface.saveFile.clear();
    ItemChain chain({Position("", "", "0010", 1, "m", 1)});
    EXPECT_FALSE(run.HandOver(chain));
    EXPECT_TRUE(run.Files().isEmpty());
    EXPECT_EQ(run.surface.messages, QStringList({kDone}));
  }
  {  // Positions without a price are listed; No stops before the dialog.
    ExportRun run(gaeb::kExport84);
    run.surface.queued = {false};
    // The last argument is the unit price. The item with price 0 gets a hint with its lot, title
    // and number; the one with price 5 is not listed. The No then ends the hand-over without any
    // message.
    ItemChain chain({Position("1", "", "10010", 1, "m", 0), Position("", "", "0020", 1, "m", 5)});
    EXPECT_FALSE(run.HandOver(chain));
    EXPECT_EQ(run.surface.hints,
              QStringList({"Positionspreis = 0  Los: 1 Titel:  Position: 10010"}));
    EXPECT_EQ(run.surface.saveDialogs, 0);
    EXPECT_TRUE(run.surface.messages.isEmpty());
  }
  {  // A dotted position number of more than nine places prevents the file.
    ExportRun run(gaeb::kExport84);
    // Even without its dots the number has ten digits, 0102001012, one more than the nine places
    // allowed.
    ItemChain chain({Position("", "", "01.02.0010.12", 1, "m", 1)});
    EXPECT_FALSE(run.HandOver(chain));
    EXPECT_EQ(run.surface.saveDialogs, 0);
    EXPECT_TRUE(run.surface.messages.value(0).startsWith(
        QStringLiteral("Positionsnummer länger 9 festgestellt!")));
  }
  {  // A chain leading back is found by the price check already.
    ExportRun run(gaeb::kExport84);
    // A single item that leads back to itself, the shortest possible loop.
    ItemChain chain({Position("", "", "0010", 1, "m", 1)}, 0);
    EXPECT_FALSE(run.HandOver(chain));
    EXPECT_EQ(run.surface.messages, QStringList({g::kChainLoopsMessage}));
    EXPECT_EQ(run.surface.saveDialogs, 0);
  }
}

TEST(Gaeb90Export, LockReleasedAtPreparationAndClosing) {
  ExportRun run(gaeb::kExport84);
  ASSERT_TRUE(run.exporter->Prepare(QStringLiteral("P-1")));
  ASSERT_TRUE(run.exporter->Prepare(QStringLiteral("P-2")));
  EXPECT_EQ(run.releases, 1) << "the next preparation releases the lock before";
  run.exporter->Close();
  EXPECT_EQ(run.releases, 2);
  run.exporter->Close();
  EXPECT_EQ(run.releases, 2) << "nothing held, nothing released";

  // Here 84 is the status of a record locked by someone else, the same one LockElsewhere reports
  // further down. It has nothing to do with data kind 84.
  run.lockStatus = 84;
  EXPECT_FALSE(run.exporter->Prepare(QStringLiteral("P-3")));
  EXPECT_EQ(run.surface.messages,
            QStringList({QStringLiteral("Datensatz wird bearbeitet!\rAusgabe nicht möglich")}));
  // Destroying the exporter releases a lock it still holds. The failed preparation obtained none,
  // so the count has to stay at 2.
  run.exporter.reset();
  EXPECT_EQ(run.releases, 2);
}

}  // namespace

#include "Gaeb90Lines.h"
#include "GaebFixture.h"
#include "calc/core/PosKalk.h"
#include "gaeb/core/gaeb90/Gaeb90Reader.h"
#include "gaeb/core/gaeb90/Gaeb90Views.h"

namespace {

// A D83 read into a project of the data directory, then written back through the window's views.
class Gaeb90ExportViews : public gaeb_test::GaebFixture {
 protected:
  // Builds a D83 in memory and reads it into the tables. The figures agree: 12.500 m3 at 12.50
  // make 156.25, and 2.000 St at 5.00 make 10.00. Quantities are written in thousandths, amounts
  // in hundredths.
  void ReadD83() {
    TVAccess& fkt = tables_.fkt;
    fkt.Clear();
    fkt.SetFieldValue("KEY", std::string("G83"));
    fkt.SetFieldValue("BEZEICHN", std::string("Halle Nord"));
    // Resets the state, so that the result checked at the end comes from this reading.
    state_ = {};
    state_.ProjectNo = QStringLiteral("G83");
    state_.DataKind = gaeb::kImport8183;
    gaeb_test::Gaeb90Lines f;
    f.Header(QStringLiteral("83"), QStringLiteral("1122PPPP"))
        .Text("01", QStringLiteral("Neubau Halle Nord"))
        .Add("08", {{3, QStringLiteral("EUR")}})
        .Add("11", {{3, QStringLiteral("01")}})
        .Text("12", QStringLiteral("Rohbau"))
        .Add("11", {{3, QStringLiteral("0102")}})
        .Text("12", QStringLiteral("Erdarbeiten"))
        .Position(QStringLiteral("01020010 "), QStringLiteral("00000012500"), QStringLiteral("m3"))
        .Price(QStringLiteral("01020010 "), QStringLiteral("0000001250"),
               QStringLiteral("000000015625"))
        .Text("25", QStringLiteral("Aushub Baugrube"))
        .Text("26", QStringLiteral("Boden lösen und laden"))
        .Position(QStringLiteral("01020020 "), QStringLiteral("00000002000"), QStringLiteral("St"))
        .Price(QStringLiteral("01020020 "), QStringLiteral("0000000500"),
               QStringLiteral("000000001000"))
        .Text("25", QStringLiteral("Schacht"))
        .Text("26", QStringLiteral("#M1"))
        .Add("31", {})
        .Add("31", {})
        .End();
    gaeb::gaeb90::ReaderOptions options;
    gaeb::gaeb90::TGaeb90Reader reader(state_, tables_, surface_, options, {},
                                       {RemoveProject(), nullptr});
    reader.Read(f.Bytes());
    // Stops just this helper. The calling test goes on with whatever was read.
    ASSERT_EQ(state_.ImportResult, gaeb::kResultDone) << AllMessages().toStdString();
  }

  // Each call builds and prepares a new exporter and writes to the same file name, so a later
  // export replaces the earlier one. The options belong to the caller and keep their values
  // between calls.
  QStringList Export(uint8_t kind, g::WriterOptions& options, g::ViewCalculation calc = {}) {
    state_.DataKind = kind;
    surface_.saveFile = dir_.filePath(QStringLiteral("OUT.D8X"));
    // Prepared as the window prepares it: the project read by its number with the lock.
    g::TGaeb90Export exporter(state_, surface_, g::ViewExportServices(tables_, true));
    EXPECT_TRUE(exporter.Prepare(QStringLiteral("G83")));
    g::HandOverInput input;
    // Needs the preparation before it: Prepare places the project table on the record from which
    // the project values and the first chain position are read.
    input.project = g::ReadProjectValues(tables_.fkt);
    input.options = &options;
    // A fixed day keeps the output independent of the date on which the test runs.
    input.firm.today = QDate(2026, 12, 29);
    input.services = g::ViewServices(tables_, calc);
    input.chain = g::ViewChainWalk(tables_, g::FirstChainPosition(tables_.fkt));
    input.folder = dir_.path();
    EXPECT_EQ(exporter.HandOver(input), surface_.saveFile) << AllMessages().toStdString();
    return CheckedLines(ReadAll(surface_.saveFile));
  }

  QTemporaryDir dir_;
};

TEST_F(Gaeb90ExportViews, ReadBillGoesBackAsOfferAndAsBill) {
  ReadD83();
  g::WriterOptions options;
  QStringList lines = Export(gaeb::kExport84, options);
  EXPECT_EQ(Types(lines), QStringList({"00", "01", "02", "03", "04", "08", "23", "23", "99"}));
  // Three fields side by side: fifteen columns for V-2026-17, eight for DV000001 and three for
  // 007.
  EXPECT_EQ(g::Columns(lines[0], 14, 39), QStringLiteral("V-2026-17      DV000001007"));
  EXPECT_EQ(g::Columns(lines[0], 63, 71), QStringLiteral("1122PPPP0"));
  EXPECT_EQ(g::Columns(lines[6], 3, 11), QStringLiteral("01020010 "));
  EXPECT_EQ(g::Columns(lines[7], 3, 11), QStringLiteral("01020020 "));
  // The closing record counts the price records, here two.
  EXPECT_EQ(g::Columns(lines[8], 70, 74), QStringLiteral("00002"));
  // Recalculated at the output level, the read fixed prices stand.
  TPos_Kalk kalk{calc::KalkSettings{}};
  // With a calculator given, the prices pass through the calculation before output. The fixed
  // 12.50 and 5.00 must survive it, giving 156.25 + 10.00 = 166.25 in the closing record.
  lines = Export(gaeb::kExport84, options, {&kalk, nullptr});
  ASSERT_EQ(lines.size(), 9);
  EXPECT_EQ(g::Columns(lines[6], 12, 36), QStringLiteral(" 0000001250  000000015625"));
  EXPECT_EQ(g::Columns(lines[8], 3, 14), QStringLiteral("000000016625"));

  options.preise = true;
  lines = Export(gaeb::kExport83, options);
  QStringList body;
  // Skips the five opening records and keeps the type with columns 3 to 11. Nine columns cut
  // "Erdarbeiten" to "Erdarbeit". Long text begins at column 6, so just six of its places fall
  // into the range and "Boden" is left.
  for (const QString& l : lines.mid(5)) body << l.left(2) + g::Columns(l, 3, 11).trimmed();
  EXPECT_EQ(body, QStringList({"1101", "12Rohbau", "110102", "12Erdarbeit", "2101020010",
                               "2301020010", "25Aushub Ba", "26Boden", "2101020020", "2301020020",
                               "25Schacht", "26#M1", "310102", "3101", "99"}))
      << body.join(QLatin1Char(',')).toStdString();
  // The lines after the first item record are taken by offset: price, short text, long text.
  // Without the preise option the price record would not be there to count on.
  const int pos = int(Types(lines).indexOf(QStringLiteral("21")));
  EXPECT_EQ(g::Columns(lines[pos], 24, 38), QStringLiteral("00000012500m3  "));
  EXPECT_EQ(g::Columns(lines[pos + 1], 13, 36), QStringLiteral("0000001250  000000015625"));
  EXPECT_EQ(g::Columns(lines[pos + 2], 3, 42).trimmed(), QStringLiteral("Aushub Baugrube"));
  EXPECT_EQ(g::Columns(lines[pos + 3], 6, 74).trimmed(), QStringLiteral("Boden lösen und laden"));
}

TEST_F(Gaeb90ExportViews, TheProjectIsLockedFromPreparationToTheHandOversEnd) {
  ReadD83();
  g::TGaeb90Export exporter(state_, surface_, g::ViewExportServices(tables_, true));
  ASSERT_TRUE(exporter.Prepare(QStringLiteral("G83")));
  // The record's position, remembered so that the lock can be tested from outside on exactly this
  // record.
  const uint32_t at = tables_.fkt.Position();
  EXPECT_EQ(gaeb_test::LockElsewhere(tables_.fkt, at), "84");
  // Set after the exporter was built; it works on the same state object and sees the change.
  state_.DataKind = gaeb::kExport84;
  surface_.saveFile = dir_.filePath(QStringLiteral("OUT.D84"));
  g::WriterOptions options;
  g::HandOverInput input;
  input.project = g::ReadProjectValues(tables_.fkt);
  input.options = &options;
  input.chain = g::ViewChainWalk(tables_, g::FirstChainPosition(tables_.fkt));
  input.folder = dir_.path();
  EXPECT_TRUE(exporter.HandOver(input));
  EXPECT_EQ(gaeb_test::LockElsewhere(tables_.fkt, at), "0") << "released at the hand-over's end";
  ASSERT_TRUE(exporter.Prepare(QStringLiteral("G83")));
  EXPECT_EQ(gaeb_test::LockElsewhere(tables_.fkt, at), "84");
  exporter.Close();
  EXPECT_EQ(gaeb_test::LockElsewhere(tables_.fkt, at), "0") << "released at closing";
  // Held by another workstation: the preparation says so.
  QProcess holder;
  // A separate process takes the lock on the same record, since the lock has to belong to someone
  // else for the preparation to be refused.
  holder.start(
      QCoreApplication::applicationDirPath() + QStringLiteral("/receivables_record_lock_holder"),
      {QString::fromStdString(tables_.fkt.DdfPath()),
       QString::fromStdString(tables_.fkt.TableName()),
       QString::fromStdString(tables_.fkt.Location()), QString::number(at)});
  ASSERT_TRUE(holder.waitForStarted(10000) && holder.waitForReadyRead(10000));
  // The holder prints its status once it has tried the lock. Waiting for the 0 avoids a race in
  // which Prepare could get there first.
  ASSERT_EQ(holder.readLine().trimmed(), "0");
  // The earlier hand-over left its messages here; without clearing, the comparison would see them
  // too.
  surface_.messages.clear();
  EXPECT_FALSE(exporter.Prepare(QStringLiteral("G83")));
  EXPECT_EQ(surface_.messages,
            QStringList({QStringLiteral("I:Datensatz wird bearbeitet!\rAusgabe nicht möglich")}));
  // The end of its input lets the holder finish by itself. A process still running would be killed
  // when the QProcess is destroyed.
  holder.closeWriteChannel();
  holder.waitForFinished(10000);
}

// A long-text line "#key" goes out as the lines of the text module.
TEST_F(Gaeb90ExportViews, TextModulesAreExpanded) {
  ReadD83();
  TVAccess& dtx = tables_.dtx;
  dtx.Clear();
  dtx.SetFieldValue("kennung", std::string("D"));
  // The key that the line "#M1" of the bill refers to. In the round trip above no such module was
  // stored, and there the line goes out as it stands.
  dtx.SetFieldValue("Pos_konto", std::string("M1"));
  dtx.SetFieldValue("Naechst", int64_t(1));
  dtx.SetFieldValue("Line1", std::string("Modulzeile eins"));
  dtx.SetFieldValue("Line2", std::string("Modulzeile zwei"));
  // The number of filled lines; it matches Line1 and Line2.
  dtx.SetFieldValue("GueltigeAnz", int64_t(2));
  ASSERT_EQ(dtx.Insert(), 0);
  g::WriterOptions options;
  const QStringList lines = Export(gaeb::kExport83, options);
  QStringList texts;
  for (const QString& l : lines)
    if (l.startsWith(QStringLiteral("26"))) texts << g::Columns(l, 6, 74).trimmed();
  // The two module lines take the place of "#M1", which itself no longer appears, while the
  // ordinary long text before them is unchanged.
  EXPECT_EQ(texts, QStringList({"Boden lösen und laden", "Modulzeile eins", "Modulzeile zwei"}));
}

}  // namespace

#include "AwardExportContract.h"
#include "Da2000AwardContract.h"

namespace {

// The award tables in memory: the export contract's cases on an implementation of its own.
class MemoryAwardFiles : public gaeb_test::AwardContractFiles, public gaeb::TAwardExchange {
 public:
  MemoryAwardFiles(TForm_Controll&, TDM_Btrieve&, const QString&) {}

  // One object plays both parts: what a contract case puts in through the file side is what the
  // exporter reads through the exchange.
  gaeb::TAwardExchange& Exchange() override { return *this; }
  void AddHead(const gaeb::AwardHead& head) override { heads_.push_back(head); }
  // Links the position into its head's chain. The first gets 100 and becomes both first and last;
  // the second gets 200, the first's naechst becomes 200, its own vor 100, and the head's last
  // 200. Zero means no neighbour and is never given out. A position whose number matches no head
  // is stored but stays unlinked.
  uint32_t AddPosition(const QString& ausNr, const gaeb::AwardPosition& position) override {
    gaeb::AwardPosition p = position;
    p.selbst = uint32_t(100 * (positions_.size() + 1));
    for (gaeb::AwardHead& h : heads_)
      if (h.ausNr == ausNr) {
        if (h.erstePos == 0) h.erstePos = p.selbst;
        for (gaeb::AwardPosition& before : positions_)
          if (before.selbst == h.letztePos) before.naechst = p.selbst;
        // Has to be read before the next line overwrites the head's last position.
        p.vor = h.letztePos;
        h.letztePos = p.selbst;
      }
    positions_.push_back(p);
    return p.selbst;
  }
  void AddBidderLine(const gaeb::BidderLine& line) override { lines_.push_back(line); }
  std::vector<gaeb::BidderLine> BidderLines() override { return lines_; }
  std::vector<int> Counts() override {
    return {int(heads_.size()), int(positions_.size()), int(lines_.size())};
  }
  std::optional<uint8_t> ClosedWith() override { return closed_; }

  std::optional<gaeb::AwardHead> FindHead(const QString& ausNr) override {
    for (const gaeb::AwardHead& h : heads_)
      if (h.ausNr == ausNr) return h;
    return std::nullopt;
  }
  // Follows naechst until 0 and returns 0 at the end, also when the visitor stops early with
  // false. A link to a position that does not exist returns 43. A chain 100, 200, 100 visits two
  // positions and then returns kChainLoops, because the check comes before the visit.
  int16_t WalkPositions(uint32_t first,
                        const std::function<bool(const gaeb::AwardPosition&)>& visit) override {
    QSet<uint32_t> passed;
    for (uint32_t at = first; at != 0;) {
      if (passed.contains(at)) return kChainLoops;
      passed.insert(at);
      const auto it = std::find_if(positions_.begin(), positions_.end(),
                                   [at](const gaeb::AwardPosition& p) { return p.selbst == at; });
      if (it == positions_.end()) return 43;
      if (!visit(*it)) return 0;
      at = it->naechst;
    }
    return 0;
  }
  std::optional<gaeb::BidderLine> FindBidderLine(const gaeb::BidderLineKey& key) override {
    for (const gaeb::BidderLine& l : lines_)
      if (l.key == key) return l;
    return std::nullopt;
  }
  // Replaces a line that is already there, as a whole, and never adds one; an unknown key changes
  // nothing and returns 4.
  int16_t WriteBidderPrices(const gaeb::BidderLine& line) override {
    for (gaeb::BidderLine& l : lines_)
      if (l.key == line.key) {
        l = line;
        return 0;
      }
    return 4;
  }
  void Closed(uint8_t importResult) override { closed_ = importResult; }

 private:
  std::vector<gaeb::AwardHead> heads_;
  std::vector<gaeb::AwardPosition> positions_;
  std::vector<gaeb::BidderLine> lines_;
  std::optional<uint8_t> closed_;
};

}  // namespace

// Both contracts run their cases on the in-memory class, so exporter logic is checked here without
// award tables on disk.
INSTANTIATE_TYPED_TEST_SUITE_P(Memory, AwardExportContract, MemoryAwardFiles);
INSTANTIATE_TYPED_TEST_SUITE_P(Memory, Da2000AwardContract, MemoryAwardFiles);
