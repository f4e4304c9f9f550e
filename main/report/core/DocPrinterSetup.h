#pragma once
// The printer set-up of a document print: the printers the dialog offers, the data it shows of
// the chosen one, its paper sizes and trays, and how a print with trays goes to the print system
// (CUPS through `lp`, page 1 and the rest as two jobs when their trays differ).
//
// The printers themselves are read by the forms (the print system's printer list lives with the
// windows); here they are plain data, so that the choices can be made and tested without one.
// Trays are the printer's `InputSlot` choices as `lpoptions -p PRINTER -l` lists them.

#include <QString>
#include <QStringList>
#include <vector>

namespace print {

// One paper size of a printer: its name and its Windows paper number (0: none).
struct TPrinterPaper {
  QString name;
  int code = 0;
};

// One tray: the print system's keyword (what is matched and sent) and the text shown.
struct TPrinterTray {
  QString code;
  QString name;
};

// A printer as the system describes it.
struct TPrinterDevice {
  QString name;
  QString makeAndModel;  // shown under "Type:"
  QString location;      // shown under "Standort:"
  bool isDefault = false;
  // The program's PDF printer: writes a PDF file, has no trays and no system page.
  bool pdf = false;
  std::vector<TPrinterPaper> papers;
  QString defaultPaper;  // a name of papers, or empty
};

// The text of the automatic paper size.
inline constexpr char16_t kAutomaticPaper[] = u"automatisch";

// What the print reads of the printer tab.
struct TDocPrinterSettings {
  QString printer;
  bool pdf = false;
  // The paper size by name and Windows number; empty and 0: the automatic size.
  QString paper;
  int paperCode = 0;
  // The trays of page 1 and of the following pages; empty: the printer has none.
  QString tray1, tray2;
  int copies = 1;
  int fromPage = 1, toPage = 9999;
};

// The PDF printer's name: `PDFCreatorName` of section Info in "Halmer_config.ini" in the root
// folder, "PDFCreator" when the file or the value is missing.
QString PdfPrinterName(const QString& rootDir);

// The printers in the order the list shows them: the current one first (current, else the
// system's default, else the first), the others in the system's order, and the PDF printer
// `pdfName`, always listed (marked pdf; a system printer of that name is taken as it).
std::vector<TPrinterDevice> OrderPrinters(std::vector<TPrinterDevice> system,
                                          const QString& current, const QString& pdfName);

// The paper sizes the size box lists: the printer's sizes with a Windows number of the standard
// range (1..120), in the printer's order; `automatic` tells whether the printer has others, so
// that "automatisch" is listed too and chosen.
QStringList PaperNames(const TPrinterDevice& device, bool* automatic);

// The chosen size into the settings: the printer's paper size of that name, else the print
// system's standard size of that name, or "automatisch". False, leaving the settings unchanged,
// when there is none of that name.
bool MatchPaper(const QString& name, const std::vector<TPrinterPaper>& papers,
                TDocPrinterSettings& settings);

// The tray of that code into `tray`; false, leaving it unchanged, when the trays have none.
bool MatchTray(const std::vector<TPrinterTray>& trays, const QString& code, QString& tray);

// The `InputSlot` choices of `lpoptions -l` output, in their order; `defaultCode` gets the
// marked one (empty when none is).
std::vector<TPrinterTray> ParseInputSlots(const QString& lpoptionsOutput, QString* defaultCode);

// The printer's trays read from the print system (`lpoptions -p PRINTER -l`); none when the
// program is missing, fails or lists no `InputSlot`.
std::vector<TPrinterTray> ReadTrays(const QString& printer, QString* defaultCode);

// The `lp` argument lists that print the PDF file `file` of pageCount pages with the settings:
// one job, or page 1 and the rest as two jobs when the trays differ; each with the printer, its
// copies, its tray and the page range. None when the range holds no page.
std::vector<QStringList> PlanLpJobs(const TDocPrinterSettings& settings, const QString& file,
                                    int pageCount);

// Runs `lp` with each argument list in turn; false with a German reason at the first failure.
bool RunLpJobs(const std::vector<QStringList>& jobs, QString* error);

// The PDF file the PDF printer suggests: the report title made a file name (path and reserved
// characters replaced, "Dokument" when nothing is left, ".pdf" appended) in the folder.
QString PdfFileName(const QString& folder, const QString& title);

// The settings of "Halmer_config.ini" in the program's root folder, section "Info".
struct TArchiveConfig {
  // PDFCreatorName: the copy always goes to the program's own PDF writer.
  QString PrinterName = QStringLiteral("PDFCreator");
  QString Mailbox = QStringLiteral("C:\\");  // Briefkastenverzeichnis
  bool Found = false;                        // the file was there
};
// Reads the file (found in any letter case); the defaults for what it lacks or when it is missing.
TArchiveConfig ReadArchiveConfig(const QString& rootDir);

}  // namespace print
