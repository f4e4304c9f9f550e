// The table catalogue: every number's row against the groups and stems the suite's file layout
// gives, and where every row's file and dictionary lie for both data formats, with and without
// firm paths, in the three open modes.

#include <gtest/gtest.h>

#include <QDir>
#include <QMap>
#include <QTemporaryDir>
#include <set>

#include "Controll.h"
#include "CurrentMessages.h"
#include "DataDirFiles.h"
#include "MessageService.h"
#include "VAccess.h"
#include "WinPath.h"

namespace {

// The groups as the file layout lists them, by table number.
struct GroupRows {
  TTableGroup group;
  // First and last table number of a run; a single number is written as a range with equal ends.
  std::vector<std::pair<int, int>> ranges;  // inclusive
};
// Numbers in no range, such as 52 or 65 to 69, are undefined in the catalogue, and the first test
// expects a null row for them.
const GroupRows kGroups[] = {
    {TTableGroup::Data, {{0, 2}, {40, 40}, {94, 95}}},
    {TTableGroup::Pfad1, {{3, 5}, {60, 60}, {62, 62}, {64, 64}, {92, 93}}},
    {TTableGroup::Pfad2, {{6, 8}, {53, 53}, {55, 56}}},
    {TTableGroup::Pfad3, {{9, 12}, {14, 16}, {90, 90}}},
    {TTableGroup::Pfad4,
     {{17, 28}, {41, 42}, {44, 51}, {57, 57}, {59, 59}, {61, 61}, {63, 63}, {86, 89}, {91, 91}}},
    {TTableGroup::Pfad6,
     {{13, 13}, {29, 34}, {36, 39}, {43, 43}, {54, 54}, {58, 58}, {70, 73}, {75, 82}, {84, 85}}},
    {TTableGroup::Pfad8, {{35, 35}}},
};

// The file stem of every number, in order of the numbers.
const char kStems[] =
    "0 FIR 1 FIR 2 FIR 3 ADR 4 ADR 5 ADR 6 MAT 7 LIP 8 LAG 9 LEI 10 LTX 11 LXN 12 LMA 13 GER "
    "14 LHA 15 FRM 16 DTX 17 FKT 18 LTP 19 LTP 20 LTP 21 LTP 22 PMA 23 PTX 24 PXN 25 LTP 26 MAS "
    "27 MUF 28 AUF 29 WRS 30 WRS 31 SET 32 SBK 33 SBN 34 REF 35 BLB 36 JOU 37 JOU 38 WRS 39 DOC "
    "40 BEN 41 OP 42 OPH 43 BEL 44 KSH 45 KSP 46 BKO 47 BPO 48 BXN 49 TGH 50 TGP 51 TGA 53 GAR "
    "54 STA 55 LLI 56 GRP 57 PAF 58 REA 59 ZBD 60 ADD 61 ZAD 62 ADD 63 GAE 64 BAZ 70 SAV 71 SAV "
    "72 SAV 73 SAV 75 WPJ 76 WSO 77 WAN 78 WVE 79 WGE 80 WPL 81 WST 82 WSA 84 WPN 85 WAL 86 FVK "
    "87 FVP 88 FVL 89 FVA 90 LMA 91 PMA 92 ADL 93 PLM 94 LBH 95 LBP";

// Splits the text at single blanks and reads the words in pairs, number then stem, so "3 ADR"
// becomes stems[3] = "ADR". A doubled blank would yield an empty word and shift the pairs after
// it.
QMap<int, QString> Stems() {
  QMap<int, QString> stems;
  const QStringList words = QString::fromLatin1(kStems).split(u' ');
  for (qsizetype i = 0; i + 1 < words.size(); i += 2) stems[words[i].toInt()] = words[i + 1];
  return stems;
}

// Spreads the inclusive ranges to one entry per number, so {94, 95} under Data gives two entries.
QMap<int, TTableGroup> Groups() {
  QMap<int, TTableGroup> groups;
  for (const GroupRows& g : kGroups)
    for (auto [from, to] : g.ranges)
      for (int n = from; n <= to; ++n) groups[n] = g.group;
  return groups;
}

TEST(Catalogue, EveryNumberHasTheRowOfTheFileLayout) {
  const QMap<int, QString> stems = Stems();
  const QMap<int, TTableGroup> groups = Groups();
  // Both tables are typed by hand. QMap returns its keys in ascending order, so this comparison
  // stops the test when a number stands in one table but not in the other; the lookups below rely
  // on it.
  ASSERT_EQ(stems.keys(), groups.keys());
  // The numbers whose rows must be marked as having variable-length records; for the rest the mark
  // must be off.
  const std::set<int> variable = {11, 24, 48};
  // Runs past the last row, 95, so that numbers beyond the end of the catalogue are shown to give
  // null as well as the gaps inside it.
  for (int n = 0; n <= 255; ++n) {
    const TTableDef* def = TForm_Controll::TableDef(static_cast<TableId>(n));
    if (!stems.contains(n)) {
      EXPECT_EQ(def, nullptr) << n;
      continue;
    }
    ASSERT_NE(def, nullptr) << n;
    EXPECT_EQ(def->No, n);
    EXPECT_EQ(QString::fromLatin1(def->Stem), stems[n]) << n;
    EXPECT_EQ(def->Group, groups[n]) << n;
    EXPECT_EQ(def->VarRecs, variable.count(n) == 1) << n;
    // Page sizes are multiples of 512. PageNew may be 0 under this check, PageOld may not.
    EXPECT_TRUE(def->PageNew % 512 == 0 && def->PageOld % 512 == 0 && def->PageOld > 0) << n;
  }
}

class CatalogueFiles : public ::testing::Test {
 protected:
  // Keeps the data settings and the firm number before changing them, for TearDown to put back.
  // The root ends in a slash because the paths below are made by plain concatenation.
  void SetUp() override {
    saved_ = controll_.Firm().DDF;
    savedFirmNo_ = controll_.Firm().FirmNo;
    root_ = dir_.path() + u'/';
    controll_.Firm().DDF.DataPath = root_ + "DATA/BASE/";
    // The drive map is set through a free function and not on the controll_ object, so TearDown
    // has to empty it again or later tests would see these drives.
    SetDriveMap({{u'X', root_ + "x"}, {u'C', root_ + "c"}});
    TControllEnvironment environment;
    environment.RootDir = root_;
    controll_.SetEnvironment(environment);
  }
  void TearDown() override {
    controll_.Firm().DDF = saved_;
    controll_.Firm().FirmNo = savedFirmNo_;
    SetDriveMap({});
  }

  QTemporaryDir dir_;
  QString root_;
  // Must be declared before controll_, which is constructed from it; members are built in the
  // order of their declaration.
  CurrentMessages currentMessages_;
  TForm_Controll controll_{currentMessages_};
  TDDFSettings saved_;
  QString savedFirmNo_;
};

// Goes through both data formats, without and with firm paths, for each number in the stem table,
// and derives the expected locations itself instead of asking the code under test.
TEST_F(CatalogueFiles, EveryRowInEveryModeFormatAndFirmPathSetting) {
  // Firm paths in the spellings the firm file may hold, and the folders they name.
  const QMap<TTableGroup, std::pair<QString, QString>> paths = {
      {TTableGroup::Pfad1, {root_ + "adressen/", root_ + "adressen/"}},
      {TTableGroup::Pfad2, {"MATERIAL\\", root_ + "MATERIAL/"}},
      {TTableGroup::Pfad3, {"X:\\LEISTUNG\\", root_ + "x/LEISTUNG/"}},
      {TTableGroup::Pfad4, {"PROJEKTE", root_ + "PROJEKTE/"}},
      {TTableGroup::Pfad6, {root_ + "sonstige", root_ + "sonstige/"}},
      {TTableGroup::Pfad8, {"DATA\\PIC\\", root_ + "DATA/PIC/"}},
  };
  // The number of the firm path that serves each group, counted from 1. There is no entry for 5 or
  // 7, and Data has none because its tables stay in the data directory.
  const QMap<TTableGroup, int> entry = {{TTableGroup::Pfad1, 1}, {TTableGroup::Pfad2, 2},
                                        {TTableGroup::Pfad3, 3}, {TTableGroup::Pfad4, 4},
                                        {TTableGroup::Pfad6, 6}, {TTableGroup::Pfad8, 8}};
  const QString data = controll_.Firm().DDF.DataPath;
  const QString exportDir = root_ + "c/EXPORT/";
  const QMap<int, QString> stems = Stems();
  const QMap<int, TTableGroup> groups = Groups();

  for (bool newData : {true, false}) {
    controll_.Firm().DDF.NewDataFormat = newData;
    // The old format carries the firm number in the file name, so a number other than 1 shows that
    // it is used: stem FIR gives WR_FIR_1.DAT in the new format and PHWFIR3.DAT for firm 3 in the
    // old one.
    controll_.Firm().FirmNo = newData ? QStringLiteral("1") : QStringLiteral("3");
    for (bool withPaths : {false, true}) {
      TControllFirmSettings firm;
      if (withPaths) {
        // FirmPaths counts from 0, so path 1 goes into element 0. The first of the pair is the
        // spelling as entered, the second the folder it must resolve to.
        for (auto it = paths.begin(); it != paths.end(); ++it)
          firm.FirmPaths[size_t(entry[it.key()] - 1)] = it.value().first;
        firm.FirmPaths[4] = QStringLiteral("DOKUMENTE\\");  // the document folder: no table's
      }
      controll_.SetFirmSettings(firm);
      for (auto it = stems.begin(); it != stems.end(); ++it) {
        const auto n = static_cast<TableId>(it.key());
        const QString stem = it.value();
        const QString name = newData ? "WR_" + stem + "_1.DAT" : "PHW" + stem + "3.DAT";
        // Firm paths move a table only when its group is not Data; without firm paths everything
        // lies in the data directory.
        const QString own =
            withPaths && groups[n] != TTableGroup::Data ? paths[groups[n]].second : data;
        SCOPED_TRACE(QStringLiteral("table %1, %2 data, %3 firm paths")
                         .arg(n)
                         .arg(newData ? "new" : "old", withPaths ? "with" : "without")
                         .toStdString());
        EXPECT_EQ(controll_.DataFileName(stem), name);
        EXPECT_EQ(controll_.TableDirectory(n), own);

        const auto normal = controll_.ResolveTableFile(otNormal, {}, n, stem);
        EXPECT_EQ(normal.Location, own + name);
        // In normal mode the dictionary is expected beside the data file, so it moves with the
        // firm path.
        EXPECT_EQ(normal.DdfPath, own);
        // List prints and the opener name the same file.
        EXPECT_EQ(controll_.GetTableFileName(n, stem), normal.Location);

        const auto reorg = controll_.ResolveTableFile(otReorg, {}, n, stem);
        // The first character of the name is replaced, not preceded, by the dollar sign:
        // WR_FIR_1.DAT becomes $R_FIR_1.DAT. The file stays in the table's own folder, while the
        // dictionary is taken from the data directory.
        EXPECT_EQ(reorg.Location, own + "$" + name.mid(1));
        EXPECT_EQ(reorg.DdfPath, data);

        const auto exported = controll_.ResolveTableFile(otDirectory, "C:\\EXPORT\\", n, stem);
        EXPECT_EQ(exported.Location, exportDir + name);
        EXPECT_EQ(exported.DdfPath, data);
        // Without a directory this mode falls back to the data directory, even where a firm path
        // gives the table another folder.
        const auto noDir = controll_.ResolveTableFile(otDirectory, {}, n, stem);
        EXPECT_EQ(noDir.Location, data + name);
      }
    }
  }
}

TEST_F(CatalogueFiles, UndefinedNumbersNameNoFileAndLeaveTheControlAlone) {
  auto recorder = std::make_unique<RecordingMessageService>();
  // The service takes over ownership of the recorder, so this plain pointer is valid only until
  // the service is replaced at the end of the test.
  RecordingMessageService* messages = recorder.get();
  SetMessageService(std::move(recorder));
  // Numbers from the gaps of the catalogue, then the first one after its end and 255.
  for (int n : {52, 65, 69, 74, 83, 96, 255}) {
    SCOPED_TRACE(n);
    messages->Clear();
    EXPECT_TRUE(controll_.GetTableFileName(static_cast<TableId>(n), "XXX").isEmpty());
    EXPECT_TRUE(controll_.TableDirectory(static_cast<TableId>(n)).isEmpty());
    TVAccess control("VA");
    // The control gets a table name of its own first, so that the refusals below are not explained
    // by a control without a name.
    control.SetTableName("Irgendwas");
    EXPECT_FALSE(controll_.OpenTable(static_cast<TableId>(n), control));
    EXPECT_FALSE(controll_.ResetTableFile(static_cast<TableId>(n), "XXX", control));
    // The four calls above together leave exactly two messages, which is why the recorder is
    // cleared for each number.
    ASSERT_EQ(messages->Messages().size(), 2u);
    EXPECT_EQ(messages->Messages()[0].text, "Keine Dateidefinition!!!");
    EXPECT_EQ(messages->Messages()[0].kind, MessageKind::Error);
    EXPECT_TRUE(control.RefreshLocations());
    EXPECT_FALSE(control.RequireOpen());
    EXPECT_TRUE(control.DdfPath().empty());
    EXPECT_TRUE(control.Location().empty());
  }
  SetMessageService(nullptr);
}

}  // namespace
