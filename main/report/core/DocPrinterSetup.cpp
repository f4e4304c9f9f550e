/*
 * Turns printer data and the user's choices into settings, and settings into calls of the print
 * system's command line programs. The tray list comes from ReadTrays, which runs `lpoptions` and
 * has ParseInputSlots read the answer; the Match functions then copy a choice into the settings
 * only when it exists. PlanLpJobs makes argument lists without running anything, and RunLpJobs
 * runs them in that order. Both program calls go through Run, which blocks the caller until the
 * program ends or times out. The PDF printer's name comes from the archive configuration.
 */
#include "report/core/DocPrinterSetup.h"

#include <QDir>
#include <QFileInfo>
#include <QPageSize>
#include <QProcess>
#include <algorithm>

#include "IniFile.h"
#include "WinPath.h"

namespace print {

namespace {

// How long the print system may take to answer one call.
constexpr int kProcessTimeoutMs = 15000;

// Runs the program; its standard output, or nothing with the reason when it did not end well.
bool Run(const QString& program, const QStringList& arguments, QString* output, QString* error) {
  // The arguments go to the program as a list without a shell, so blanks in a printer or file name
  // need no quoting. Output and error may each be null when the caller does not want them.
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForStarted(kProcessTimeoutMs)) {
    if (error) *error = QStringLiteral("\"%1\" kann nicht gestartet werden.").arg(program);
    return false;
  }
  // The limit applies anew to this wait, so a call can take 15 s to start and another 15 s to
  // finish.
  if (!process.waitForFinished(kProcessTimeoutMs)) {
    process.kill();
    // Waits for the killed program to be gone, since a QProcess must not be destroyed while its
    // program still runs.
    process.waitForFinished();
    if (error) *error = QStringLiteral("\"%1\" antwortet nicht.").arg(program);
    return false;
  }
  // Both tests are needed: after a crash the exit code says nothing reliable.
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    if (error) {
      const QString reason = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
      *error = QStringLiteral("\"%1\" meldet einen Fehler (%2)%3")
                   .arg(program)
                   .arg(process.exitCode())
                   .arg(reason.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + reason);
    }
    return false;
  }
  if (output) *output = QString::fromLocal8Bit(process.readAllStandardOutput());
  return true;
}

// The page list of `lp -P` for first..last of pageCount pages ("2-" up to the end).
QString PageList(int first, int last, int pageCount) {
  // This test comes first, so a range reaching the end stays open even for a single page. Of 5
  // pages, 2 to 5 gives "2-", 5 to 5 gives "5-", 3 to 3 gives "3" and 2 to 4 gives "2-4".
  if (last >= pageCount) return QString::number(first) + u'-';
  if (first == last) return QString::number(first);
  return QStringLiteral("%1-%2").arg(first).arg(last);
}

}  // namespace

QString PdfPrinterName(const QString& rootDir) {
  // The archive copy's configuration names the PDF printer too.
  const QString name = ReadArchiveConfig(rootDir).PrinterName.trimmed();
  // A value of blanks alone is trimmed to nothing and counts as missing, so the default name is
  // used.
  return name.isEmpty() ? TArchiveConfig().PrinterName : name;
}

std::vector<TPrinterDevice> OrderPrinters(std::vector<TPrinterDevice> system,
                                          const QString& current, const QString& pdfName) {
  const auto named = [&system](const QString& name) {
    return std::find_if(system.begin(), system.end(),
                        [&name](const TPrinterDevice& d) { return d.name == name; });
  };
  // The PDF printer is added before the current one is looked up, for two reasons: it may itself
  // be the current one, and push_back invalidates iterators into the vector.
  if (!pdfName.isEmpty()) {
    if (auto it = named(pdfName); it != system.end()) {
      it->pdf = true;
    } else {
      TPrinterDevice pdf;
      pdf.name = pdfName;
      pdf.pdf = true;
      system.push_back(pdf);
    }
  }
  auto first = current.isEmpty() ? system.end() : named(current);
  if (first == system.end())
    first = std::find_if(system.begin(), system.end(),
                         [](const TPrinterDevice& d) { return d.isDefault; });
  // Moves one printer to the front and keeps the order of the others: A, B, C, D with C current
  // becomes C, A, B, D. The test is needed because first + 1 must not be formed from end().
  // Without a match or a default the order stays as it is.
  if (first != system.end()) std::rotate(system.begin(), first, first + 1);
  return system;
}

QStringList PaperNames(const TPrinterDevice& device, bool* automatic) {
  QStringList names;
  for (const TPrinterPaper& paper : device.papers)
    if (paper.code >= 1 && paper.code <= 120 && !names.contains(paper.name))
      names.append(paper.name);
  // Compares counts, so a size dropped for a repeated name sets this just as one outside the range
  // does. Codes 9, 11 and 300 give two names for three sizes, and "automatisch" is appended.
  const bool more = qsizetype(device.papers.size()) > names.size();
  if (automatic) *automatic = more;
  if (more) names.append(QString::fromUtf16(kAutomaticPaper));
  return names;
}

bool MatchPaper(const QString& name, const std::vector<TPrinterPaper>& papers,
                TDocPrinterSettings& settings) {
  if (name == QStringView(kAutomaticPaper)) {
    settings.paper.clear();
    settings.paperCode = 0;
    return true;
  }
  // The printer's own sizes go first because their number is the one the printer reported for that
  // name.
  const auto own = std::find_if(papers.begin(), papers.end(),
                                [&name](const TPrinterPaper& p) { return p.name == name; });
  if (own != papers.end()) {
    settings.paper = name;
    settings.paperCode = own->code;
    return true;
  }
  for (int id = 0; id <= int(QPageSize::LastPageSize); ++id) {
    const auto size = QPageSize::PageSizeId(id);
    if (QPageSize::name(size) != name) continue;
    settings.paper = name;
    // Standard sizes without a Windows number give 0 here. The automatic size is therefore
    // recognised by the empty name, not by the 0 alone.
    settings.paperCode = QPageSize::windowsId(size);
    return true;
  }
  return false;
}

bool MatchTray(const std::vector<TPrinterTray>& trays, const QString& code, QString& tray) {
  const bool found = std::any_of(trays.begin(), trays.end(),
                                 [&code](const TPrinterTray& t) { return t.code == code; });
  if (found) tray = code;
  return found;
}

// For "InputSlot/Media Source: Auto *Tray1 Tray2" the trays are Auto, Tray1 and Tray2 and the
// default is Tray1. The text after the slash is only a label and is cut off before comparing. The
// first such line ends the search.
std::vector<TPrinterTray> ParseInputSlots(const QString& output, QString* defaultCode) {
  std::vector<TPrinterTray> trays;
  if (defaultCode) defaultCode->clear();
  for (const QString& line : output.split(u'\n')) {
    const qsizetype colon = line.indexOf(u':');
    if (colon < 0) continue;
    const QString option = line.left(colon).section(u'/', 0, 0).trimmed();
    if (option.compare(u"InputSlot", Qt::CaseInsensitive) != 0) continue;
    for (QString choice : line.mid(colon + 1).split(u' ', Qt::SkipEmptyParts)) {
      const bool marked = choice.startsWith(u'*');
      if (marked) choice.remove(0, 1);
      // A star standing alone leaves an empty choice, which would look like "no tray" in the
      // settings.
      if (choice.isEmpty()) continue;
      if (marked && defaultCode) *defaultCode = choice;
      trays.push_back({choice, choice});
    }
    break;
  }
  return trays;
}

std::vector<TPrinterTray> ReadTrays(const QString& printer, QString* defaultCode) {
  // Cleared here as well, because the early return below skips ParseInputSlots and would leave the
  // caller's old value.
  if (defaultCode) defaultCode->clear();
  QString output;
  if (printer.isEmpty() ||
      !Run(QStringLiteral("lpoptions"), {QStringLiteral("-p"), printer, QStringLiteral("-l")},
           &output, nullptr))
    return {};
  return ParseInputSlots(output, defaultCode);
}

std::vector<QStringList> PlanLpJobs(const TDocPrinterSettings& s, const QString& file,
                                    int pageCount) {
  // Clips the wanted range to the document, so the default 1 to 9999 means all pages. With 0
  // pages, last is below first and nothing is planned.
  const int first = std::max(1, s.fromPage);
  const int last = std::min(pageCount, s.toPage);
  if (first > last) return {};
  const auto job = [&](const QString& tray, int from, int to) {
    QStringList arguments = {QStringLiteral("-d"), s.printer, QStringLiteral("-n"),
                             QString::number(std::max(1, s.copies))};
    if (!tray.isEmpty()) arguments << QStringLiteral("-o") << QStringLiteral("InputSlot=") + tray;
    // The range is named only when pages are left out; a job for the whole document goes without
    // `-P`.
    if (from > 1 || to < pageCount)
      arguments << QStringLiteral("-P") << PageList(from, to, pageCount);
    arguments << file;
    return arguments;
  };
  if (s.tray1 == s.tray2) return {job(s.tray1, first, last)};
  // The following pages start at page 2 at the earliest, so their job always names its range.
  std::vector<QStringList> jobs;
  // For 5 pages with different trays this plans page 1 as "1" and the rest as "2-". A one-page
  // document gets just the first job, and a range starting at page 3 just the second.
  if (first == 1) jobs.push_back(job(s.tray1, 1, 1));
  if (last >= 2) jobs.push_back(job(s.tray2, std::max(2, first), last));
  return jobs;
}

// Stops at the first failure, but jobs handed over before it stay with the print system, so
// repeating the call prints them again. True means `lp` accepted the jobs, not that they are
// printed. An empty list gives true.
bool RunLpJobs(const std::vector<QStringList>& jobs, QString* error) {
  for (const QStringList& arguments : jobs) {
    QString reason;
    if (!Run(QStringLiteral("lp"), arguments, nullptr, &reason)) {
      if (error)
        *error =
            QStringLiteral("Der Druckauftrag konnte nicht an den Drucker übergeben werden.\n") +
            reason;
      return false;
    }
  }
  return true;
}

QString PdfFileName(const QString& folder, const QString& title) {
  QString name;
  for (const QChar c : title) {
    // A slash left in the title would make QDir::filePath point to another folder. "Angebot 4/7:
    // Dach" becomes "Angebot 4_7_ Dach.pdf".
    const bool reserved = c.unicode() < 32 || QStringView(u"/\\:*?\"<>|").contains(c);
    name.append(reserved ? u'_' : c);
  }
  name = name.trimmed();
  // A name of dots alone would name the folder or its parent.
  if (name.isEmpty() || std::all_of(name.begin(), name.end(), [](QChar c) { return c == u'.'; }))
    name = QStringLiteral("Dokument");
  if (!name.endsWith(u".pdf", Qt::CaseInsensitive)) name += QStringLiteral(".pdf");
  return QDir(folder).filePath(name);
}

TArchiveConfig ReadArchiveConfig(const QString& rootDir) {
  TArchiveConfig config;
  const QString path =
      FindExistingPath(QDir(rootDir).filePath(QStringLiteral("Halmer_config.ini")));
  // A folder of that name does not count as the file. Found stays false then and the defaults are
  // returned.
  if (!QFileInfo(path).isFile()) return config;
  config.Found = true;
  const IniFile ini(path);
  // The current member value is passed as the default, so a missing entry leaves it as it was.
  config.PrinterName =
      ini.ReadString(QStringLiteral("Info"), QStringLiteral("PDFCreatorName"), config.PrinterName);
  config.Mailbox = ini.ReadString(QStringLiteral("Info"), QStringLiteral("Briefkastenverzeichnis"),
                                  config.Mailbox);
  return config;
}

}  // namespace print
