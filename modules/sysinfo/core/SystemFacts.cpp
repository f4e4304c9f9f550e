/*
 * Turns the text files below a root folder into facts and formats sizes and durations for the
 * page. ReadSystemFiles fills the caller's facts section by section: processor, memory, running
 * time, lock keys and battery. The helpers read through ReadText and ReadNumber, which answer a
 * file that can't be opened with an empty text or 0, so a machine that lacks a file yields unset
 * facts and not an error. ReadMemoryFile also stands alone, so the memory can be read without the
 * rest. FormatSize and DurationText touch no files; the battery's run times go through
 * DurationText too.
 */
#include "sysinfo/core/SystemFacts.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSet>
#include <cmath>

namespace about {

namespace {

// Trimming drops the line break that ends such files, so callers can compare the result directly
// with words like "Battery".
QString ReadText(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll()).trimmed();
}

// A file that is missing, empty or not a plain number gives 0, so a caller that must tell 0 from
// "missing" has to check for the file itself.
uint64_t ReadNumber(const QString& path) {
  return ReadText(path).toULongLong();
}

// "32K", "8M", "1024" (bytes) as the cache folders write sizes.
uint64_t CacheSize(QString text) {
  // "32K" gets the factor 1024, loses its last letter and becomes 32 * 1024 = 32768. Without a
  // unit letter nothing is chopped, so "1024" stays 1024. An empty text gives 0.
  text = text.trimmed().toUpper();
  uint64_t factor = 1;
  if (text.endsWith(u'K')) factor = 1024;
  if (text.endsWith(u'M')) factor = 1024 * 1024;
  if (text.endsWith(u'G')) factor = 1024ull * 1024 * 1024;
  if (factor != 1) text.chop(1);
  return text.toULongLong() * factor;
}

// cpuinfo holds a block of "key : value" lines for each logical processor. The blocks are counted
// for the logical cores, while sets of ids count packages and cores without duplicates. Vendor,
// name, flags and frequency come from the first block that has them.
void ReadProcessor(const QString& root, TProcessorFacts& cpu) {
  const QString info = ReadText(root + QStringLiteral("/proc/cpuinfo"));
  QSet<QString> packages, cores;
  QStringList flags;
  double mhz = 0;
  int logical = 0;
  QString physicalId;
  for (const QString& line : info.split(u'\n')) {
    const qsizetype colon = line.indexOf(u':');
    if (colon < 0) continue;
    const QString key = line.left(colon).trimmed(), value = line.mid(colon + 1).trimmed();
    if (key == u"processor") {
      ++logical;
      // A new block starts here. Forgetting the package id keeps a block without "physical id"
      // from being counted under the package of the block before it.
      physicalId.clear();
    } else if (key == u"vendor_id" && cpu.Vendor.isEmpty()) {
      cpu.Vendor = value;
    } else if (key == u"model name" && cpu.Name.isEmpty()) {
      cpu.Name = value;
    } else if (key == u"physical id") {
      physicalId = value;
      packages.insert(value);
    } else if (key == u"core id") {
      // Core ids repeat from package to package, so the package id goes in front: core 1 of
      // packages 0 and 1 gives "0/1" and "1/1". Two threads of one core give the same pair and
      // count once.
      cores.insert(physicalId + u'/' + value);
    } else if (key == u"flags" && flags.isEmpty()) {
      flags = value.split(u' ', Qt::SkipEmptyParts);
    } else if (key == u"cpu MHz" && mhz == 0) {
      mhz = value.toDouble();
    }
  }
  cpu.LogicalCores = logical;
  // Without "physical id" lines one package is assumed if there was a processor at all; without
  // "core id" lines each logical processor counts as a core.
  cpu.Packages = packages.isEmpty() ? (logical > 0 ? 1 : 0) : int(packages.size());
  cpu.PhysicalCores = cores.isEmpty() ? logical : int(cores.size());
  cpu.Is64Bit = flags.contains(QStringLiteral("lm"));
  cpu.MMX = flags.contains(QStringLiteral("mmx"));
  cpu.Now3D = flags.contains(QStringLiteral("3dnow"));
  // The flag alone is not enough: 8 logical on 4 physical cores gives true, 4 on 4 gives false.
  cpu.HyperThreading = flags.contains(QStringLiteral("ht")) && logical > cpu.PhysicalCores;

  // The nominal frequency where the driver tells it; the present one of cpuinfo changes by load.
  const QString cpu0 = root + QStringLiteral("/sys/devices/system/cpu/cpu0/");
  uint64_t khz = ReadNumber(cpu0 + QStringLiteral("cpufreq/base_frequency"));
  // Both files are in kHz, so 2400000 becomes 2400 MHz. If neither gives a number, the rounded
  // "cpu MHz" of cpuinfo stands in.
  if (khz == 0) khz = ReadNumber(cpu0 + QStringLiteral("cpufreq/cpuinfo_max_freq"));
  cpu.SpeedMHz = khz > 0 ? int(khz / 1000) : int(std::lround(mhz));

  const QDir caches(cpu0 + QStringLiteral("cache"));
  // Each index folder describes one cache of cpu0. Level 1 is split by type into data and code;
  // levels 2 and 3 are taken whatever their type. A level without a folder keeps its value.
  for (const QString& index : caches.entryList({QStringLiteral("index*")}, QDir::Dirs)) {
    const QString dir = caches.filePath(index) + u'/';
    const QString level = ReadText(dir + QStringLiteral("level")),
                  type = ReadText(dir + QStringLiteral("type"));
    const uint64_t size = CacheSize(ReadText(dir + QStringLiteral("size")));
    if (level == u"1" && type == u"Data") cpu.L1Data = size;
    if (level == u"1" && type == u"Instruction") cpu.L1Code = size;
    if (level == u"2") cpu.L2 = size;
    if (level == u"3") cpu.L3 = size;
  }
}

}  // namespace

TMemoryFacts ReadMemoryFile(const QString& root) {
  TMemoryFacts memory;
  QMap<QString, uint64_t> kb;
  for (const QString& line : ReadText(root + QStringLiteral("/proc/meminfo")).split(u'\n')) {
    const qsizetype colon = line.indexOf(u':');
    if (colon < 0) continue;
    // "MemTotal:  16315412 kB" is stored as 16315412 under "MemTotal"; the unit after the blank is
    // cut off. A key that is absent later reads as 0.
    kb[line.left(colon).trimmed()] =
        line.mid(colon + 1).trimmed().section(u' ', 0, 0).toULongLong();
  }
  const uint64_t k = 1024;
  memory.PhysicalTotal = kb.value(QStringLiteral("MemTotal")) * k;
  // MemAvailable also counts memory the kernel can reclaim, such as caches; MemFree is the
  // fallback where that line is absent.
  memory.PhysicalFree =
      kb.value(QStringLiteral("MemAvailable"), kb.value(QStringLiteral("MemFree"))) * k;
  memory.SwapTotal = kb.value(QStringLiteral("SwapTotal")) * k;
  memory.SwapFree = kb.value(QStringLiteral("SwapFree")) * k;
  memory.VirtualTotal = kb.value(QStringLiteral("CommitLimit")) * k;
  const uint64_t committed = kb.value(QStringLiteral("Committed_AS")) * k;
  // The kernel may commit more than the limit. The values are unsigned, so the comparison keeps
  // the difference from wrapping round to a huge number.
  memory.VirtualFree = committed < memory.VirtualTotal ? memory.VirtualTotal - committed : 0;
  return memory;
}

namespace {

// A lock key is on when any keyboard's LED of it is lit.
bool LedLit(const QString& root, const QString& name) {
  const QDir leds(root + QStringLiteral("/sys/class/leds"));
  // The LED folders carry a device part before the colons, such as "input3::capslock", hence the
  // wildcard.
  for (const QString& led : leds.entryList({QStringLiteral("*::") + name}, QDir::Dirs))
    if (ReadNumber(leds.filePath(led) + QStringLiteral("/brightness")) > 0) return true;
  return false;
}

// Zero, infinite and undefined hours give "Unbekannt"; 1.5 hours become 5400 seconds and
// "01:30:00".
QString HoursText(double hours) {
  return hours > 0 && std::isfinite(hours) ? DurationText(hours * 3600)
                                           : QStringLiteral("Unbekannt");
}

// The first system battery (not a mouse's or a keyboard's, whose scope is "Device").
std::optional<TBatteryFacts> ReadBattery(const QString& root) {
  const QDir supplies(root + QStringLiteral("/sys/class/power_supply"));
  for (const QString& name : supplies.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
    const QString dir = supplies.filePath(name) + u'/';
    if (ReadText(dir + QStringLiteral("type")) != u"Battery") continue;
    if (ReadText(dir + QStringLiteral("scope")) == u"Device") continue;
    // A supply without the file "present" counts as present. ReadNumber would give 0 for the
    // missing file too, so its existence is checked first.
    if (QFile::exists(dir + QStringLiteral("present")) &&
        ReadNumber(dir + QStringLiteral("present")) == 0)
      continue;
    TBatteryFacts battery;
    const QString status = ReadText(dir + QStringLiteral("status")),
                  level = ReadText(dir + QStringLiteral("capacity_level"));
    const QString capacityText = ReadText(dir + QStringLiteral("capacity"));
    bool known = false;
    const int capacity = capacityText.toInt(&known);
    // The order decides: charging wins over a low level, and the percentage is used for the two
    // warnings only when the driver gives no level. Without a level, 4 % is "Kritisch", 20 %
    // "Schwach" and 33 % "Voll".
    if (status == u"Charging")
      battery.Status = QStringLiteral("Lade");
    else if (level == u"Critical" || (level.isEmpty() && known && capacity < 5))
      battery.Status = QStringLiteral("Kritisch");
    else if (level == u"Low" || (level.isEmpty() && known && capacity < 33))
      battery.Status = QStringLiteral("Schwach");
    else if (status == u"Full" || level == u"Full" || level == u"High" || level == u"Normal" ||
             known)
      battery.Status = QStringLiteral("Voll");
    else
      battery.Status = QStringLiteral("Unbekannt");
    battery.Percent = known ? QString::number(capacity) + QStringLiteral(" %") : QString();

    // Energy in µWh and power in µW, or charge in µAh and current in µA.
    double full = ReadNumber(dir + QStringLiteral("energy_full")),
           now = ReadNumber(dir + QStringLiteral("energy_now")),
           draw = ReadNumber(dir + QStringLiteral("power_now"));
    // Drivers report either energy or charge. The three values are replaced together, because
    // hours come out only if dividend and divisor belong to the same pair.
    if (full == 0) {
      full = ReadNumber(dir + QStringLiteral("charge_full"));
      now = ReadNumber(dir + QStringLiteral("charge_now"));
      draw = ReadNumber(dir + QStringLiteral("current_now"));
    }
    const bool discharging = status == u"Discharging" && draw > 0;
    // 50000000 µWh at 10000000 µW is 5 hours, "05:00:00". When the battery is not discharging or
    // the draw is 0, the 0 passed here becomes "Unbekannt" and nothing is divided by zero.
    battery.FullTime = HoursText(discharging ? full / draw : 0);
    battery.RemainingTime = HoursText(discharging ? now / draw : 0);
    return battery;
  }
  return std::nullopt;
}

}  // namespace

void ReadSystemFiles(const QString& root, TSystemFacts& facts) {
  ReadProcessor(root, facts.Processor);
  facts.Memory = ReadMemoryFile(root);
  // The file's first number is the time since the start in seconds; the second one is not used.
  facts.UptimeSeconds =
      ReadText(root + QStringLiteral("/proc/uptime")).section(u' ', 0, 0).toDouble();
  facts.CapsLock = LedLit(root, QStringLiteral("capslock"));
  facts.NumLock = LedLit(root, QStringLiteral("numlock"));
  facts.ScrollLock = LedLit(root, QStringLiteral("scrolllock"));
  facts.Battery = ReadBattery(root);
}

QString FormatSize(uint64_t bytes) {
  static const char* const units[] = {"Byte", "KB", "MB", "GB", "TB", "PB", "EB", "ZB", "YB"};
  double n = double(bytes);
  int unit = 0;
  // 1536 is divided once and gives "1,50 KB". The bound of 8 keeps the index within the nine unit
  // names.
  while (n >= 1024 && unit < 8) {
    n /= 1024;
    ++unit;
  }
  return QString::number(n, 'f', 2).replace(u'.', u',') + u' ' + QLatin1String(units[unit]);
}

QString DurationText(double seconds) {
  // Fractions of a second are cut off. 273906 seconds are 3 days, and the remaining 14706 seconds
  // give 04:05:06.
  const qint64 total = qint64(seconds);
  const qint64 days = total / 86400;
  const QString clock = QStringLiteral("%1:%2:%3")
                            .arg((total / 3600) % 24, 2, 10, QChar(u'0'))
                            .arg((total / 60) % 60, 2, 10, QChar(u'0'))
                            .arg(total % 60, 2, 10, QChar(u'0'));
  if (days == 0) return clock;
  return QStringLiteral("%1 %2, ").arg(days).arg(days == 1 ? QStringLiteral("Tag")
                                                           : QStringLiteral("Tage")) +
         clock;
}

}  // namespace about
