/*
 * Prints a finished document a second time as a PDF for the archive and describes it in an INI
 * file of the same name. TDocArchiveCopy::Run checks the archive layout and the mailbox before it
 * changes the run's layout or output, then borrows the run for one print and takes the info values
 * from the project record afterwards. TRunRestore holds the run's earlier settings and puts them
 * back on every way out. The free functions above it derive the paths, the shared file name and
 * the info values.
 */
#include "documents/core/DocArchive.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

#include "Controll.h"
#include "IniFile.h"
#include "MessageService.h"
#include "VAccess.h"
#include "VAccessText.h"
#include "WinPath.h"
#include "documents/core/DocPrintOptions.h"
#include "documents/core/DocPrintRun.h"
#include "projectdata/core/FieldReads.h"

namespace print {

namespace {

const QString kCaption = QStringLiteral("Werkora");
const QString kInfo = QStringLiteral("Info");

using projects::fields::Real;
using projects::fields::Trimmed;

void Show(MessageService& messages, MessageKind kind, const QString& text) {
  messages.Show(kind, kCaption, text);
}

// A date field's day number as date text; empty for a date never set.
QString DayText(double day) {
  if (day == 0) return {};
  // Day 0 is 30.12.1899, so 45000 gives 15.03.2023. The cast drops a time of day held in the
  // fraction.
  return QDate(1899, 12, 30).addDays(qint64(day)).toString(QStringLiteral("dd.MM.yyyy"));
}

}  // namespace

QString ArchiveLayoutMissingMessage(const QString& layoutFile) {
  return QStringLiteral("Formular: ") + layoutFile + QStringLiteral(" nicht gefunden");
}

QString ArchiveMailboxMissingMessage(const QString& mailbox) {
  return QStringLiteral(
             "Das Briefkastenverzeichnis \"%1\" wurde nicht gefunden!\n"
             "Die Archivkopie wird nicht geschrieben.")
      .arg(mailbox);
}

QString ArchiveInfoFailedMessage(const QString& infoFile, const QString& error) {
  return QStringLiteral("Die Archiv-Infodatei \"%1\" konnte nicht geschrieben werden.\n%2")
      .arg(infoFile, error);
}

QString ArchiveLayoutFile(const QString& layoutFile) {
  const QFileInfo info(layoutFile);
  const QString name = info.fileName();
  // qMax matters for names shorter than four characters: QString::left returns the whole string
  // for a negative length. Rechnung.FDC becomes Rechnung_PDF.FDC.
  const QString archive = name.left(qMax(0, name.size() - 4)) + QStringLiteral("_PDF.FDC");
  return FindExistingPath(QDir(info.path()).filePath(archive));
}

QString ArchiveMailboxFolder(const QString& mailbox) {
  if (mailbox.trimmed().isEmpty()) return {};
  bool mapped = false;
  const QString path = FindExistingPath(MapWinPath(mailbox.trimmed(), &mapped));
  // A path that could not be mapped is refused even if a folder of that name happens to exist.
  if (!mapped || !QFileInfo(path).isDir()) return {};
  // Run appends the file name directly, so the folder has to end with a slash.
  return path.endsWith(u'/') ? path : path + u'/';
}

QString ArchiveFileStem(const QString& kind, const QString& projectKey) {
  QString key = projectKey.trimmed();
  // The key A/12..3 becomes A_12_3, and with the kind Rechnung the stem is "Rechnung A_12_3".
  key.replace(QStringLiteral(".."), QStringLiteral("_"));
  for (const QChar c : {QChar(u'/'), QChar(u'\\'), QChar(u':')}) key.replace(c, u'_');
  return kind + u' ' + key;
}

TArchiveInfo ArchiveInfo(const QString& kind, const TVAccess& project) {
  QString date;
  // A delivery note takes its date from Datum as text; the other kinds with a date field hold a
  // day number that DayText converts.
  if (kind == u"Lieferschein") {
    date = Trimmed(project, "Datum");
  } else if (const QString field = DateFieldOfKind(kind); !field.isEmpty()) {
    date = DayText(Real(project, field.toStdString()));
  }
  const QString numberField = NumberFieldOfKind(kind);
  const QString number =
      numberField.isEmpty() ? QString() : Trimmed(project, numberField.toStdString());
  const QString amount =
      QString::fromStdString(vaccess_text::FormatFloat("#,##0.00", Real(project, "Summe01")));
  // Ordner and Register are passed on with empty values, so their keys still reach the info file.
  return {
      {QStringLiteral("Adresse"), Trimmed(project, "Konto")},
      {QStringLiteral("Projekt"), Trimmed(project, "Key")},
      {QStringLiteral("Projektkategorie"), kind},
      {QStringLiteral("Kurzinfo"), Trimmed(project, "Betr1")},
      {QStringLiteral("Datum"), date},
      {QStringLiteral("Belegnummer"), number},
      {QStringLiteral("Betrag"), amount},
      {QStringLiteral("Ordner"), QString()},
      {QStringLiteral("Register"), QString()},
      {QStringLiteral("Mitarbeiter"), Trimmed(project, "U_Zchn")},
  };
}

// ---- The copy

TDocArchiveCopy::TDocArchiveCopy(TDocPrintRun& run, TForm_Controll& controll,
                                 MessageService& messages)
    : run_(run), controll_(controll), messages_(messages) {}

void TDocArchiveCopy::Attach() {
  // The lambda holds a bare pointer to this object, so the copy has to live for as long as the run
  // may call the step. The outcome is dropped here; the user learns of a failure from the
  // messages.
  run_.Steps().ArchiveCopy = [this] { Run(); };
}

namespace {

// Puts back what the copy changed on the run and in the window, however the copy ends.
class TRunRestore {
 public:
  // Reads the settings at construction, so it has to be created before the copy changes them. The
  // callback is kept by reference and has to outlive this object.
  TRunRestore(TDocPrintRun& run, const std::function<void()>& after)
      : run_(run),
        after_(after),
        layout_(run.LayoutFile()),
        output_(run.OutputPdf()),
        printerFound_(run.State().PrinterFound),
        vob_(run.Options().Checked("AbrechnBox")) {}
  // The run is put back before the callback, so the window already finds the document's own layout
  // when it selects it again. The callback must not throw: an exception leaving a destructor ends
  // the program.
  ~TRunRestore() {
    run_.SetLayoutFile(layout_);
    run_.SetOutputPdf(output_);
    run_.State().PrinterFound = printerFound_;
    run_.State().ArchivePass = false;
    run_.Options().SetChecked("AbrechnBox", vob_);
    if (after_) after_();
  }
  TRunRestore(const TRunRestore&) = delete;
  TRunRestore& operator=(const TRunRestore&) = delete;

 private:
  TDocPrintRun& run_;
  const std::function<void()>& after_;
  const QString layout_;
  const QString output_;
  const bool printerFound_;
  const bool vob_;
};

}  // namespace

TArchiveOutcome TDocArchiveCopy::Run() {
  if (BeforeCopy) BeforeCopy();
  // Has to be a named object: a temporary would be destroyed at the end of this line and would
  // restore before the copy had begun.
  const TRunRestore restore(run_, AfterCopy);
  if (run_.Hooks().ClearGroupTables) run_.Hooks().ClearGroupTables();

  const QString archiveLayout = ArchiveLayoutFile(run_.LayoutFile());
  if (!QFileInfo(archiveLayout).isFile()) {
    Show(messages_, MessageKind::Error, ArchiveLayoutMissingMessage(archiveLayout));
    return TArchiveOutcome::NoLayout;
  }

  const TArchiveConfig config = ReadArchiveConfig(controll_.Environment().RootDir);
  // A missing configuration only warns; the mailbox check below decides whether the copy stops.
  if (!config.Found) Show(messages_, MessageKind::Warning, kArchiveConfigMissingMessage);
  // The PDF printer is the program's own and always there: the copy is written as a PDF file
  // into the mailbox, whatever printer the configuration names.
  const QString folder = ArchiveMailboxFolder(config.Mailbox);
  if (folder.isEmpty()) {
    Show(messages_, MessageKind::Error, ArchiveMailboxMissingMessage(config.Mailbox));
    return TArchiveOutcome::NoMailbox;
  }

  const QString kind = run_.State().Kind;
  const QString stem = ArchiveFileStem(kind, run_.State().ProjectNo);
  const QString pdf = folder + stem + QStringLiteral(".pdf");
  const QString infoFile = folder + stem + QStringLiteral(".INI");

  run_.SetLayoutFile(archiveLayout);
  run_.SetOutputPdf(pdf);
  // Set before the print, which has to see it to leave the statistics question, stock items and
  // bookings out.
  run_.State().ArchivePass = true;
  const TDocRunOutcome printed = run_.PrintReport();
  // The copy books nothing: whatever its totals planned is dropped.
  if (run_.Steps().DropBookings) run_.Steps().DropBookings();
  // The outcome is looked at only after the bookings were dropped, so a failed print leaves none
  // behind either.
  if (printed == TDocRunOutcome::NoLayout) {
    Show(messages_, MessageKind::Error, ArchiveLayoutMissingMessage(archiveLayout));
    return TArchiveOutcome::NoLayout;
  }
  // A failed write showed its message; a run without pages wrote no file.
  if (printed != TDocRunOutcome::Done || run_.LastPages().pages.empty())
    return TArchiveOutcome::PrintFailed;

  // The record as the copy's print left it, with the sums of its totals.
  const TVAccess* project = run_.Views().DBFKT;
  IniFile ini(infoFile);
  // Without a project record nothing is written and the copy ends as InfoFailed, with the PDF
  // already in the mailbox.
  bool written = project && ini.ErrorText().isEmpty();
  if (written)
    for (const auto& [key, value] : ArchiveInfo(kind, *project))
      written = written && ini.WriteString(kInfo, key, value);
  // The first value that fails stops the remaining ones and also the save.
  written = written && ini.Save();
  if (!written) {
    Show(messages_, MessageKind::Error, ArchiveInfoFailedMessage(infoFile, ini.ErrorText()));
    return TArchiveOutcome::InfoFailed;
  }
  return TArchiveOutcome::Written;
}

}  // namespace print
