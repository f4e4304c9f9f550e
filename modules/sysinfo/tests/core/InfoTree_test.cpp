// The tree of facts: its groups in their order with and without a battery and a server, the
// clipboard's indented text, the XML file, the size texts, and the machine's files read from a
// fake tree and once from the running system.
#include <gtest/gtest.h>
#include <sys/sysinfo.h>

#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "sysinfo/core/InfoTree.h"

namespace {

using namespace about;

// The labels of one level in their order; children are not visited.
QStringList Labels(const std::vector<TInfoNode>& nodes) {
  QStringList labels;
  for (const TInfoNode& node : nodes) labels << node.Label;
  return labels;
}

// Finds the first node with the label among the given nodes, without descending. The result refers
// into the caller's tree, so the tree must outlive it.
const TInfoNode& Child(const std::vector<TInfoNode>& nodes, const QString& label) {
  for (const TInfoNode& node : nodes)
    if (node.Label == label) return node;
  // A missing label marks the test as failed but still returns an empty node, so that chained
  // calls such as Child(Child(...).Children, ...) go on without a crash. It is static because the
  // reference outlives the call.
  static const TInfoNode none;
  ADD_FAILURE() << "no node " << label.toStdString();
  return none;
}

// The blanks around the program name are deliberate input: the tree must show the group as
// "Werkora".
TAboutTexts Texts() {
  TAboutTexts t;
  t.Programmname = QStringLiteral(" Werkora ");
  t.Hauptversion = QStringLiteral("9.1");
  t.Buildversion = QStringLiteral("9.1.0.7");
  t.Versionsdatum = QStringLiteral("01.03.2025");
  t.LoginNameWR = QStringLiteral("meister");
  t.DB_Pfad = QStringLiteral("/daten/base/");
  return t;
}

TEST(InfoTree, GroupsInTheirOrder) {
  struct Case {
    const char* name;
    bool battery;
    bool server;
    QStringList program;
    QStringList system;
  };
  // What a desktop with local files shows. A battery appends one group to the system list and a
  // server one to the program list, each at the end.
  const QStringList program{"Programm", "Eigenschaften", "Benutzer"};
  const QStringList system{"Prozessor", "Speicher", "Bildschirm", "Tastatur"};
  const Case cases[] = {
      {"desktop, local files", false, false, program, system},
      {"notebook, local files", true, false, program, system + QStringList{"Batterien"}},
      {"desktop, server", false, true, program + QStringList{"SQL-Datenbank"}, system},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TSystemFacts facts;
    if (c.battery) facts.Battery = TBatteryFacts{"Lade", "3:00:00", "1:30:00", "50 %"};
    // The state text names a server in all the cases, so the "SQL-Datenbank" group must depend on
    // the properties and not on this text.
    TDatabaseFacts database{QStringLiteral("PostgreSQL V15.4 (aktiv)"), {}};
    if (c.server) database.Properties = {{"Datenbank", "werkora"}, {"TLS", "Nein"}};
    const auto tree = FillInfoTree(Texts(), QStringLiteral("/opt/werkora"), database, facts);
    // The five top groups stay the same with or without a battery or a server.
    EXPECT_EQ(Labels(tree),
              (QStringList{"Werkora", "Betriebssystem", "System", "Benutzer", "Drucker"}));
    EXPECT_EQ(Labels(tree[0].Children), c.program);
    EXPECT_EQ(Labels(Child(tree, "System").Children), c.system);
    const TInfoNode& properties = Child(tree[0].Children, "Eigenschaften");
    EXPECT_EQ(Labels(properties.Children), (QStringList{"Pfad", "DB-Pfad", "Datenbankstatus"}));
    // The folder was passed without its closing slash and the tree adds it. ItemsOfTheFacts passes
    // one that already ends in a slash.
    EXPECT_EQ(properties.Children[0].Value, "/opt/werkora/");
    EXPECT_EQ(properties.Children[2].Value, "PostgreSQL V15.4 (aktiv)");
    if (c.server) {
      EXPECT_EQ(Labels(Child(tree[0].Children, "SQL-Datenbank").Children),
                (QStringList{"Datenbank", "TLS"}));
    }
  }
}

TEST(InfoTree, ItemsOfTheFacts) {
  TSystemFacts facts;
  facts.Processor.L2 = 1536;
  facts.Processor.Is64Bit = true;
  // 90061 seconds are 86400 + 3600 + 60 + 1, which must read "1 Tag, 01:01:01".
  facts.UptimeSeconds = 90061;
  facts.OpenGLVersion = QStringLiteral("4.5 Mesa");
  // No default printer is set, so the first item says "Kein Drucker" although two printers follow,
  // numbered from 00.
  facts.Printers = {"Laser", "Etiketten"};
  const auto tree = FillInfoTree(Texts(), "/p/", {"x", {}}, facts);
  const TInfoNode& cpu = Child(Child(tree, "System").Children, "Prozessor");
  EXPECT_EQ(Child(cpu.Children, "L2-Cache").Value, "1,50 KB");
  EXPECT_EQ(Child(cpu.Children, "64Bit").Value, "Ja");
  EXPECT_EQ(Child(cpu.Children, "MMX").Value, "Nein");
  const TInfoNode& os = Child(tree, "Betriebssystem");
  EXPECT_EQ(Child(os.Children, "Letzter Neustart").Value, "1 Tag, 01:01:01");
  EXPECT_EQ(Child(Child(os.Children, "Treiber/Plugins").Children, "OpenGL").Value, "4.5 Mesa");
  const TInfoNode& printers = Child(tree, "Drucker");
  EXPECT_EQ(Labels(printers.Children),
            (QStringList{"Standarddrucker", "Drucker 00", "Drucker 01"}));
  EXPECT_EQ(printers.Children[0].Value, "Kein Drucker");
  // Without a data path or data files text their items are left out; an unread GL version too.
  TAboutTexts bare = Texts();
  // Without the path, the "DB-Pfad" item between "Pfad" and "Datenbankstatus" disappears instead
  // of showing an empty value.
  bare.DB_Pfad.clear();
  // No value at all, which differs from an empty text: the "OpenGL" item is left out while its
  // group stays, with no children.
  facts.OpenGLVersion.reset();
  const auto plain = FillInfoTree(bare, "/p/", {"x", {}}, facts);
  EXPECT_EQ(Labels(Child(plain[0].Children, "Eigenschaften").Children),
            (QStringList{"Pfad", "Datenbankstatus"}));
  EXPECT_TRUE(Child(Child(plain, "Betriebssystem").Children, "Treiber/Plugins").Children.empty());
}

TEST(InfoTree, ClipboardTextIndentsEightBlanksPerLevel) {
  // Each line begins with a line break instead of ending with one, so the text starts with "\r\n"
  // and has none at its end. A node without a value gets no colon.
  const std::vector<TInfoNode> one{{"Gruppe", "", {{"Name", "Wert", {}}}}};
  EXPECT_EQ(ClipboardText(one), "\r\nGruppe\r\n        Name: Wert");
  // Checks the way back up: after "C" at sixteen blanks, "D" returns to eight and "E" to none.
  const std::vector<TInfoNode> deeper{{"A", "", {{"B", "", {{"C", "1", {}}}}, {"D", "", {}}}},
                                      {"E", "2", {}}};
  EXPECT_EQ(ClipboardText(deeper),
            "\r\nA\r\n        B\r\n                C: 1\r\n        D\r\nE: 2");
}

TEST(InfoTree, FormatSize) {
  // Each unit starts at exactly 1024 of the one before: 1023 is still bytes, 1024 is "1,00 KB".
  // The largest value is one byte short of 2^64, or 16 times 2^60, and rounds up to "16,00 EB".
  const std::pair<uint64_t, const char*> cases[] = {
      {0, "0,00 Byte"},        {1023, "1023,00 Byte"},   {1024, "1,00 KB"},
      {1536, "1,50 KB"},       {1048576, "1,00 MB"},     {5ull << 30, "5,00 GB"},
      {3ull << 40, "3,00 TB"}, {UINT64_MAX, "16,00 EB"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(FormatSize(bytes), text) << bytes;
}

TEST(InfoTree, XmlFileNameGetsTheExtension) {
  // Only the last extension of the file name is replaced, so "bericht.alt.txt" keeps ".alt". A dot
  // in a folder name is no extension, and ".XML" is written in small letters.
  const std::pair<const char*, const char*> cases[] = {
      {"/tmp/bericht", "/tmp/bericht.xml"},     {"/tmp/bericht.txt", "/tmp/bericht.xml"},
      {"/tmp/bericht.XML", "/tmp/bericht.xml"}, {"/tmp/a.b/bericht", "/tmp/a.b/bericht.xml"},
      {"bericht.alt.txt", "bericht.alt.xml"},
  };
  for (const auto& [given, written] : cases) EXPECT_EQ(XmlFileName(given), written) << given;
}

TEST(InfoTree, XmlFileNestsTheItems) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The value holds characters that XML reserves; they must be escaped in the file and come back
  // unchanged from the parser.
  const std::vector<TInfoNode> tree{{"Werkora", "", {{"Pfad", "/opt/w & <x>/", {}}}},
                                    {"Drucker", "", {}}};
  const QString file = dir.filePath("info.xml");
  ASSERT_TRUE(SaveTreeAsXml(tree, "/opt/w/werkmain", file));
  QFile in(file);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&in);
  // Collects the start tags in document order, each as its name followed by its "app" or "typ"
  // attribute, so that one list comparison covers the file.
  QStringList seen;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    QString entry = xml.name().toString();
    for (const char* attribute : {"app", "typ"})
      if (xml.attributes().hasAttribute(attribute))
        entry += u' ' + xml.attributes().value(attribute).toString();
    seen << entry;
    // readElementText() reads up to the end tag and reports an error if it meets a child element.
    // It is therefore called only for "Pfad", which holds nothing but text.
    if (xml.name() == u"item" && xml.attributes().value("typ") == u"Pfad")
      seen << xml.readElementText();
  }
  // atEnd() is also true after a parse error, so this tells a complete file from one where the
  // loop stopped early.
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_EQ(seen, (QStringList{"Systeminformationen /opt/w/werkmain", "item Werkora", "item Pfad",
                               "/opt/w & <x>/", "item Drucker"}));

  // A second opinion from an independent parser where the tool is installed; elsewhere this step
  // is left out. With --noout it only checks the file and prints no document.
  const QString xmllint = QStandardPaths::findExecutable("xmllint");
  if (!xmllint.isEmpty()) {
    QProcess lint;
    lint.start(xmllint, {"--noout", file});
    ASSERT_TRUE(lint.waitForFinished());
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
  }

  // A folder that is not there: no file, false.
  EXPECT_FALSE(SaveTreeAsXml(tree, "/x", dir.filePath("fehlt/info.xml")));
  EXPECT_FALSE(QFile::exists(dir.filePath("fehlt/info.xml")));
}

// A machine's files below root.
void Put(const QString& root, const QString& path, const QByteArray& text) {
  // The path starts with a slash and is appended to root as it is. mkpath() creates the missing
  // folders and also succeeds when they exist, so files may share a folder.
  const QString file = root + path;
  ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(text);
}

// Three logical processors in one package. The first two share core id 0 and so are two threads of
// one core, which makes two physical cores. The flags contain mmx, ht and lm but nothing for
// 3DNow.
const QByteArray kCpuInfo =
    "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Testprozessor 3000\n"
    "physical id\t: 0\ncore id\t\t: 0\ncpu MHz\t\t: 2400.5\nflags\t\t: fpu mmx ht lm sse\n\n"
    "processor\t: 1\nvendor_id\t: GenuineIntel\nmodel name\t: Testprozessor 3000\n"
    "physical id\t: 0\ncore id\t\t: 0\ncpu MHz\t\t: 800.0\nflags\t\t: fpu mmx ht lm sse\n\n"
    "processor\t: 2\nvendor_id\t: GenuineIntel\nmodel name\t: Testprozessor 3000\n"
    "physical id\t: 0\ncore id\t\t: 1\ncpu MHz\t\t: 800.0\nflags\t\t: fpu mmx ht lm sse\n\n";

TEST(SystemFiles, ReadFromAFakeTree) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, QByteArray>> files;
    bool battery;
    const char* status;
    const char* remaining;
  };
  // A wireless mouse reports a battery as well, but its scope "Device" marks it as the
  // peripheral's own. It must not turn a desktop into a notebook, and neither must the mains
  // adapter.
  const std::vector<std::pair<const char*, QByteArray>> mouse{
      {"/sys/class/power_supply/hidpp_battery_0/type", "Battery\n"},
      {"/sys/class/power_supply/hidpp_battery_0/scope", "Device\n"},
      {"/sys/class/power_supply/AC/type", "Mains\n"}};
  // Keeps the mouse's entries, so the reader has to pass over them and still find BAT0.
  auto notebook = mouse;
  // The kernel gives energy in microwatt hours and power in microwatts. With 8 Wh left at 10 W the
  // battery lasts 0.8 hours, or "00:48:00"; the full 40 Wh would last "04:00:00". The level "Low"
  // gives the status "Schwach" although the battery is discharging.
  for (const auto& f : std::vector<std::pair<const char*, QByteArray>>{
           {"/sys/class/power_supply/BAT0/type", "Battery\n"},
           {"/sys/class/power_supply/BAT0/status", "Discharging\n"},
           {"/sys/class/power_supply/BAT0/capacity", "20\n"},
           {"/sys/class/power_supply/BAT0/capacity_level", "Low\n"},
           {"/sys/class/power_supply/BAT0/energy_full", "40000000\n"},
           {"/sys/class/power_supply/BAT0/energy_now", "8000000\n"},
           {"/sys/class/power_supply/BAT0/power_now", "10000000\n"}})
    notebook.push_back(f);
  const Case cases[] = {
      {"desktop with a mouse battery only", mouse, false, "", ""},
      {"notebook running on its battery", notebook, true, "Schwach", "00:48:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new root for each case, so that no battery file is left over from the case before.
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString r = root.path();
    Put(r, "/proc/cpuinfo", kCpuInfo);
    // MemAvailable counts as free memory, not the much smaller MemFree. The virtual total is
    // CommitLimit, and its free part is the limit less Committed_AS: 5000000 - 6000000 must end at
    // 0 and not wrap round to a huge unsigned number.
    Put(r, "/proc/meminfo",
        "MemTotal:        8000000 kB\nMemFree:          100000 kB\nMemAvailable:    2000000 kB\n"
        "SwapTotal:       1000000 kB\nSwapFree:         500000 kB\nCommitLimit:     5000000 kB\n"
        "Committed_AS:    6000000 kB\n");
    Put(r, "/proc/uptime", "3723.45 7000.00\n");
    // Given in kHz, so 2100 MHz. It takes precedence over the "cpu MHz" values in cpuinfo, which
    // differ between the processors.
    Put(r, "/sys/devices/system/cpu/cpu0/cpufreq/base_frequency", "2100000\n");
    const char* cache = "/sys/devices/system/cpu/cpu0/cache/";
    // Level 1 appears twice and only the type tells data from code. The sizes carry a unit: "48K"
    // is 48 * 1024 bytes and "12M" is 12 * 1024 * 1024.
    for (const auto& [index, level, type, size] :
         std::vector<std::tuple<const char*, const char*, const char*, const char*>>{
             {"index0", "1", "Data", "48K"},
             {"index1", "1", "Instruction", "32K"},
             {"index2", "2", "Unified", "1280K"},
             {"index3", "3", "Unified", "12M"}}) {
      Put(r, QString(cache) + index + "/level", level);
      Put(r, QString(cache) + index + "/type", type);
      Put(r, QString(cache) + index + "/size", size);
    }
    // Two keyboards that disagree about caps lock: one lit lamp is enough for the lock to count as
    // on. There is no lamp for scroll lock, which must read as off.
    Put(r, "/sys/class/leds/input3::capslock/brightness", "0\n");
    Put(r, "/sys/class/leds/input3::numlock/brightness", "1\n");
    Put(r, "/sys/class/leds/input7::capslock/brightness", "1\n");
    for (const auto& [path, text] : c.files) Put(r, path, text);

    TSystemFacts f;
    ReadSystemFiles(r, f);
    const TProcessorFacts& cpu = f.Processor;
    EXPECT_EQ(cpu.Name, "Testprozessor 3000");
    EXPECT_EQ(cpu.Vendor, "GenuineIntel");
    EXPECT_EQ(cpu.SpeedMHz, 2100);
    EXPECT_EQ(cpu.Packages, 1);
    EXPECT_EQ(cpu.PhysicalCores, 2);
    EXPECT_EQ(cpu.LogicalCores, 3);
    EXPECT_TRUE(cpu.Is64Bit && cpu.HyperThreading && cpu.MMX);
    EXPECT_FALSE(cpu.Now3D);
    EXPECT_EQ(cpu.L1Data, 48u * 1024);
    EXPECT_EQ(cpu.L1Code, 32u * 1024);
    EXPECT_EQ(cpu.L2, 1280u * 1024);
    EXPECT_EQ(cpu.L3, 12u * 1024 * 1024);
    EXPECT_EQ(f.Memory.PhysicalTotal, 8000000ull * 1024);
    EXPECT_EQ(f.Memory.PhysicalFree, 2000000ull * 1024);
    EXPECT_EQ(f.Memory.SwapFree, 500000ull * 1024);
    EXPECT_EQ(f.Memory.VirtualTotal, 5000000ull * 1024);
    EXPECT_EQ(f.Memory.VirtualFree, 0u);  // committed beyond the limit
    EXPECT_DOUBLE_EQ(f.UptimeSeconds, 3723.45);
    EXPECT_TRUE(f.CapsLock);
    EXPECT_TRUE(f.NumLock);
    EXPECT_FALSE(f.ScrollLock);
    // Stops on a difference, because the lines below dereference the battery.
    ASSERT_EQ(f.Battery.has_value(), c.battery);
    if (c.battery) {
      EXPECT_EQ(f.Battery->Status, c.status);
      EXPECT_EQ(f.Battery->RemainingTime, c.remaining);
      EXPECT_EQ(f.Battery->FullTime, "04:00:00");
      EXPECT_EQ(f.Battery->Percent, "20 %");
    }
  }
}

TEST(SystemFiles, ReadFromTheRunningSystem) {
  TSystemFacts f;
  ReadSystemFiles("/", f);
  struct sysinfo si {};
  ASSERT_EQ(sysinfo(&si), 0);
  // The kernel counts memory in units of mem_unit bytes. Widening first keeps the product from
  // overflowing where unsigned long has 32 bits.
  const uint64_t total = uint64_t(si.totalram) * si.mem_unit;
  // meminfo counts in kB.
  EXPECT_LE(f.Memory.PhysicalTotal, total);
  // Together with the check above: the total in meminfo may lie below the exact one, but by less
  // than one kB.
  EXPECT_GT(f.Memory.PhysicalTotal + 1024, total);
  EXPECT_LE(f.Memory.PhysicalFree, f.Memory.PhysicalTotal);
  EXPECT_EQ(f.Processor.LogicalCores, sysconf(_SC_NPROCESSORS_ONLN));
  EXPECT_GE(f.Processor.PhysicalCores, 1);
  EXPECT_LE(f.Processor.PhysicalCores, f.Processor.LogicalCores);
  EXPECT_GT(f.UptimeSeconds, 0);
  // The two uptimes are read one after the other and sysinfo() gives whole seconds, so they may
  // differ slightly.
  EXPECT_NEAR(f.UptimeSeconds, double(si.uptime), 2);
  // The tree builds from them with every group.
  const auto tree = FillInfoTree({}, "/", {"x", {}}, f);
  EXPECT_EQ(tree.size(), 5u);
}

}  // namespace
