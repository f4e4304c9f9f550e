/*
 * Turns project fields and directory texts into what the service window shows and into the verdict
 * whether a run may start. The list column and the kind label share one ranking of document
 * numbers and state letters and differ in their fallback alone. SelectByDate relies on the
 * year-first form that ServiceDateDisplay gives, since there a prefix stands for a year, a month
 * or a day. Directory texts go through HostDirectory before the disk is asked, while messages
 * quote them in the caller's spelling. Outcomes go back as texts and verdicts for the caller to
 * show.
 */
#include "projects/core/ServiceRules.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

#include "BTRVAPI32.h"
#include "WKConvertDate.h"
#include "WinPath.h"

namespace projects {

namespace {

constexpr int kListedAtMost = 75;

QString Quoted(const QString& text) {
  return u'"' + text + u'"';
}

bool EndsInSeparator(const QString& text) {
  return text.endsWith(u'\\') || text.endsWith(u'/');
}

// The host spelling of a directory text, a found directory spelled as on disk.
QString HostDirectory(const QString& text) {
  return MapWinPath(text.trimmed());
}

// A file of that name does not count, nor does a text that leaves no host path.
bool DirectoryExists(const QString& text) {
  const QString host = HostDirectory(text);
  return !host.isEmpty() && QFileInfo(host).isDir();
}

// The kind when one of the document numbers or the state letter decides it; empty otherwise.
QString KindByNumbers(const ProjectKindFields& f) {
  const QString kennz = f.kennz.trimmed();
  const bool invoice = !f.rechnNr.trimmed().isEmpty();
  // This has to come first, or an invoice number would make a "w" project a plain "Rechnung".
  // Without an invoice number the result is never empty, even for an empty date ("W.-"), so the
  // callers' fallbacks don't apply.
  if (kennz == u"w")
    return invoice ? QStringLiteral("W.-Rechnung")
                   : QStringLiteral("W.-") + ServiceDateDisplay(f.datum.trimmed());
  if (invoice) return kennz == u"r" ? QStringLiteral("Rep.-Rechn.") : QStringLiteral("Rechnung");
  if (!f.auftragsNr.trimmed().isEmpty()) return QStringLiteral("Auftrag");
  if (!f.angebotsNr.trimmed().isEmpty()) return QStringLiteral("Angebot");
  if (!f.gutschrNr.trimmed().isEmpty()) return QStringLiteral("Gutschrift");
  if (kennz == u"T") return QStringLiteral("Tagelohn");
  return {};
}

// A part of a date that must be digits only.
bool Digits(const QString& text, int* value) {
  if (text.isEmpty()) return false;
  for (const QChar c : text)
    if (!c.isDigit()) return false;
  *value = text.toInt();
  return true;
}

}  // namespace

QString ProjectKindColumn(const ProjectKindFields& fields) {
  const QString kind = KindByNumbers(fields);
  return kind.isEmpty() ? ServiceDateDisplay(fields.datum.trimmed()) : kind;
}

QString ProjectKindLabel(const ProjectKindFields& fields) {
  const QString kind = KindByNumbers(fields);
  return kind.isEmpty() ? QStringLiteral("Projekt") : kind;
}

QString ServiceDateDisplay(const QString& datum) {
  // A four-digit year keeps its century: cutting it to two digits first would put 2045 into the
  // 1900s.
  if (datum.size() != 10 && datum.size() != 8) return datum;
  // The length test above makes both indexes valid.
  if (datum[2] != u'.' || datum[5] != u'.') return datum;
  int day = 0, month = 0, year = 0;
  if (!Digits(datum.mid(0, 2), &day) || !Digits(datum.mid(3, 2), &month) ||
      !Digits(datum.mid(6), &year))
    return datum;
  if (datum.size() == 8) year = ExpandTwoDigitYear(year);
  // QDate refuses days that don't exist: "05.03.2024" becomes "2024-03-05", while "31.02.2024"
  // comes back as it was.
  const QDate date(year, month, day);
  return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : datum;
}

int SelectByDate(const QString& input, const std::vector<ServiceListRow>& rows,
                 QStringList& selection) {
  if (input.size() != 4 && input.size() != 7 && input.size() != 10) return -1;
  int added = 0;
  for (const ServiceListRow& row : rows) {
    // A plain text prefix, so "2024-03" finds "2024-03-05". Dates that could not be converted keep
    // their old form and are not found by year. Rows without a number are passed over, as there is
    // nothing to select.
    if (row.number.isEmpty() || !row.dateShown.startsWith(input)) continue;
    // Also covers numbers added in this loop: a number occurring in two rows is taken and counted
    // once.
    if (selection.contains(row.number)) continue;
    selection << row.number;
    ++added;
  }
  return added;
}

QString DateSelectionMessage(int added) {
  return added > 0 ? QStringLiteral("Es wurden %1 Einträge zur Auswahl hinzugefügt.").arg(added)
                   : QStringLiteral("Es wurden keine Einträge zur Auswahl hinzugefügt.");
}

// Any other mode gives an empty text, which SelectionConfirmation would put into its question
// unchecked.
QString ServiceVerb(int mode) {
  switch (mode) {
    case 1:
      return QStringLiteral("kopieren");
    case 2:
      return QStringLiteral("exportieren");
    case 3:
      return QStringLiteral("importieren");
    case 4:
      return QStringLiteral("löschen");
  }
  return {};
}

QString EmptySelectionMessage() {
  return QStringLiteral(
      "Keine Projekte markiert.\r\n\r\nBenutzen Sie das Kontextmenü der Projektliste oder\r\ndie "
      "Schalter unterhalb der Liste, um Projekte für die\r\nVerarbeitung auszuwählen.");
}

QString SelectionConfirmation(const QString& verb, const QStringList& numbers) {
  if (numbers.size() == 1)
    return QStringLiteral("Das selektierte Projekt wirklich ") + verb +
           QStringLiteral("?\r\n\r\nProjekt: ") + numbers.first();
  const QString head =
      QStringLiteral("Selektierte Projekte wirklich ") + verb + QStringLiteral("?\r\n\r\n");
  // 75 numbers are still listed in full, 76 give just the count, which keeps the question at a
  // readable size.
  if (numbers.size() > kListedAtMost)
    return head + QStringLiteral("Sie haben %1 Projekte markiert.").arg(numbers.size());
  return head +
         QStringLiteral("Sie haben folgende Projekte markiert (%1):\r\n").arg(numbers.size()) +
         numbers.join(QStringLiteral(", "));
}

DirectoryExit LeaveDirectoryField(const QString& text, bool target) {
  DirectoryExit exit;
  exit.text = text;
  // Ok means here that nothing was checked. As the completed text below ends in a separator,
  // leaving the field again with it returns at this point.
  if (text.isEmpty() || EndsInSeparator(text)) return exit;
  // Windows spelling keeps its separator, a host path gets the host's.
  const QString path = text + (text.contains(u'\\') ? u'\\' : u'/');
  // Comes before the look at the disk, so a directory with a blank is refused even if it exists.
  // The text is not trimmed, so a leading or trailing blank counts as well. The message carries
  // the path because the field is emptied.
  if (path.contains(u' ')) {
    exit.verdict = DirectoryExit::Verdict::Blank;
    exit.text.clear();
    exit.message = QStringLiteral(
                       "Aufgrund von Datenbankkonventionen darf das\r\nVerzeichnis keine "
                       "Leerzeichen enthalten.\r\n\r\n") +
                   path;
    return exit;
  }
  // Set before the existence test so that Missing and AskCreate also hand back the completed path:
  // "D:\Daten" becomes "D:\Daten\".
  exit.text = path;
  if (DirectoryExists(path)) return exit;
  if (target) {
    exit.verdict = DirectoryExit::Verdict::AskCreate;
    exit.message = QStringLiteral("Das Verzeichnis ") + Quoted(path) +
                   QStringLiteral(" existiert nicht. Soll es angelegt werden?");
  } else {
    exit.verdict = DirectoryExit::Verdict::Missing;
    exit.message = QStringLiteral("Das Quellverzeichnis existiert nicht!");
  }
  return exit;
}

QString CreateTargetDirectory(const QString& text) {
  const QString host = HostDirectory(text);
  // mkpath also creates missing parent directories and succeeds when the directory is already
  // there.
  if (!host.isEmpty() && QDir().mkpath(host)) return {};
  return QStringLiteral("Das Verzeichnis ") + Quoted(text) +
         QStringLiteral(" konnte nicht angelegt werden!");
}

QString ProjectFileOf(const QString& dir, const QString& firm, bool newDataFormat) {
  // Without this return an empty base could gain a "/" below and name a file in the root
  // directory.
  if (dir.trimmed().isEmpty()) return {};
  QString base = HostDirectory(dir);
  if (!base.endsWith(u'/')) base += u'/';
  return base + (newDataFormat ? QStringLiteral("WR_FKT_") : QStringLiteral("PHWFKT")) + firm +
         QStringLiteral(".DAT");
}

bool ProjectFileExists(const QString& dir, const QString& firm, bool newDataFormat) {
  const QString file = ProjectFileOf(dir, firm, newDataFormat);
  if (file.isEmpty()) return false;
  // On disk in any letter case, or as the engine keeps it on a server.
  return BTRVFileExists(file.toStdString());
}

// The first failing test gives the warning. The side that holds the project file is tested for
// that file, the other for its directory: copy and import need the file in the target, export in
// the source.
RunCheck CheckBeforeRun(TransferMode mode, const QString& source, const QString& target,
                        const QString& newNumber, const QString& firm, bool newDataFormat) {
  RunCheck check;
  const auto missingDirectory = [](const QString& dir) {
    return QStringLiteral("Verzeichnis ") + Quoted(dir) + QStringLiteral(" nicht vorhanden");
  };
  const bool same = SameDirectory(source, target);
  switch (mode) {
    case TransferMode::Copy:
      if (source.trimmed().isEmpty()) {
        check.warning = QStringLiteral("Bitte Quellverzeichnis angeben!");
      } else if (same) {
        // Within one directory a copy needs a different project number. Once one is entered, the
        // run may start without the file and directory tests of the branches below.
        if (newNumber.trimmed().isEmpty()) {
          check.warning = QStringLiteral(
              "Quellverzeichnis und Zielverzeichnis sind gleich!\rVergeben Sie eine andere "
              "Kommisionsnummer!");
          check.tickNewNumber = true;
        }
      } else if (!ProjectFileExists(target, firm, newDataFormat)) {
        check.warning = QStringLiteral("Zieldatei nicht gefunden! Bitte überprüfen!");
      } else if (!DirectoryExists(source)) {
        check.warning = missingDirectory(source);
      }
      break;
    case TransferMode::Export:
      if (target.trimmed().isEmpty())
        check.warning = QStringLiteral("Bitte Ziellaufwerk angeben!");
      else if (same)
        check.warning = QStringLiteral("Quell- + Ziellaufwerk identisch! Bitte ändern!");
      else if (!ProjectFileExists(source, firm, newDataFormat))
        check.warning = QStringLiteral("Quelldatei nicht gefunden! Bitte überprüfen!");
      else if (!DirectoryExists(target))
        check.warning = missingDirectory(target);
      break;
    case TransferMode::Import:
      if (source.trimmed().isEmpty())
        check.warning = QStringLiteral("Bitte Quellverzeichnis angeben!");
      else if (same)
        check.warning = QStringLiteral("Quell- + Ziellaufwerk identisch! Bitte ändern!");
      else if (!ProjectFileExists(target, firm, newDataFormat))
        check.warning = QStringLiteral("Zieldatei nicht gefunden! Bitte überprüfen!");
      else if (!DirectoryExists(source))
        check.warning = missingDirectory(source);
      break;
  }
  return check;
}

}  // namespace projects
