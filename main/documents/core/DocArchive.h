#pragma once
// The archive copy of a printed document: when PDF archiving is on, the print button prints the
// document once more with the archive variant of its layout into a PDF file in the archive's
// mailbox folder and writes an info file beside it that tells the archive what the document is.
// The archive system outside the suite picks both up from that folder.
//
// The copy works through the run's own calls: it swaps the run's layout and output for the
// archive's, prints with ArchivePass set (which keeps the statistics question, the stock items and
// the bookings out of the copy) and puts back what it changed, also when the copy fails. The PDF
// is written first and the info file only after it, so that the archive never finds an info file
// whose document is missing.

#include <QString>
#include <functional>
#include <utility>
#include <vector>

#include "report/core/DocPrinterSetup.h"

class MessageService;
class TForm_Controll;
class TVAccess;

namespace print {

class TDocPrintRun;

// The archive layout of a layout file (a host path): in the same folder, the file name without
// its last four characters (the extension with its dot) + "_PDF.FDC", spelled as on disk when a
// file of that name exists in any letter case.
QString ArchiveLayoutFile(const QString& layoutFile);

// The mailbox folder of the setting as a host path ("\" or "/", a mapped drive); empty when it
// names no folder here.
QString ArchiveMailboxFolder(const QString& mailbox);

// The name both archive files share: kind + " " + the trimmed project key, every separator,
// drive colon and ".." of the key replaced by "_", so that the files stay inside the mailbox.
QString ArchiveFileStem(const QString& kind, const QString& projectKey);

// The keys and values of the info file's section "Info", in order, from the project record as
// the print left it (its sums filled). A project sheet ("Projekt") has no date and no number of
// its own: both stay empty.
using TArchiveInfo = std::vector<std::pair<QString, QString>>;
TArchiveInfo ArchiveInfo(const QString& kind, const TVAccess& project);

// How a copy ended; the failures showed their message (a print that made no page writes nothing
// and says nothing, as the document's own print does).
enum class TArchiveOutcome {
  Written,      // the PDF and the info file are in the mailbox
  NoLayout,     // no archive layout: nothing written
  NoMailbox,    // the mailbox folder is not there: nothing written
  PrintFailed,  // the PDF was not written: no info file
  InfoFailed,   // the PDF was written, the info file not
};

class TDocArchiveCopy {
 public:
  // All three must outlive the copy; what stops it goes to messages.
  TDocArchiveCopy(TDocPrintRun& run, TForm_Controll& controll, MessageService& messages);

  // Makes this the run's archive step (Steps().ArchiveCopy).
  void Attach();

  // Around the copy: the window disables its pages and buttons before, and after it selects the
  // document's own layout in its chooser again and enables them (also when the copy failed).
  std::function<void()> BeforeCopy;
  std::function<void()> AfterCopy;

  TArchiveOutcome Run();

 private:
  TDocPrintRun& run_;
  TForm_Controll& controll_;
  MessageService& messages_;
};

// What the copy says.
QString ArchiveLayoutMissingMessage(const QString& layoutFile);
QString ArchiveMailboxMissingMessage(const QString& mailbox);
QString ArchiveInfoFailedMessage(const QString& infoFile, const QString& error);
inline const QString kArchiveConfigMissingMessage =
    QStringLiteral("Halmer_config.ini nicht gefunden!\nLegen Sie diese im Werkora-Verzeichnis an!");

}  // namespace print
