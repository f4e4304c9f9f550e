#pragma once
// One document print without its window: the project record and the document kind it prints,
// the form's fields it reads and sets (number, date, level, visible boxes), the preparation of
// the project record before each run, the preview and print buttons, and the report's BeforePrint.
// The dialog (TDocPrint) is a thin form over it; the tests drive it directly.
//
// The run opens its record views through the table catalogue when it is made and owns them, the
// band store, the group tables and the run state; the data loop and the position bands work on
// them through one TDocRunContext. Questions and messages go through the message service (the
// tests record them); the calls into the later steps go through Steps(), whose absent members do
// nothing.
//
// "&Drucken" prints to the output its caller gives: a PDF file, the print output of the printer
// set-up (SetPrintOutput), or else the report output the run was made with. PrinterFound means
// there is one: a PDF file was given, the printer set-up found its printer, or the run was given
// a report output. Without one "&Drucken" prints nothing and stores nothing.

#include <QDate>
#include <QString>
#include <functional>
#include <memory>

#include "documents/core/DocPrintContext.h"
#include "report/core/ReportPages.h"

class MessageService;
class TForm_Controll;
class TVAccess;

namespace print {

class TReportOutput;
class TWKLayoutForm;

// The fields of the dialog the run reads and sets; the form mirrors them into its widgets.
struct TDocFormFields {
  // The number panel (label and field) and its text.
  bool NumberVisible = false;
  QString NumberLabel;
  QString NumberText;
  // The document date (`BucDate`).
  QDate BucDate;
  // The level header's choice (1..3).
  int LevelChoice = 1;
  // Which tab shows: 0 "Formular", 1 "Drucker".
  int Page = 0;
  // Visibility of the boxes the kind switches.
  bool ZahlungenVisible = false;     // "Zahlungsaufst."
  bool AbzuegeVisible = true;        // "Abzüge"
  bool VerbuchVisible = false;       // "verbuchen"
  bool MaterialVisible = false;      // "Material verbuchen"
  bool PositionTreeVisible = false;  // "Positionsbaum"
  // The layout chooser's document name (empty: any document layout).
  QString LayoutDocumentName;
  // Where the keyboard focus should go after a refused print ("NrEin" for the number field).
  QString FocusRequest;
};

// How a button press ended.
enum class TDocRunOutcome {
  Done,      // previewed or printed
  Refused,   // a check stopped it before anything was written
  NoLayout,  // no layout with a report: nothing printed
  Failed,    // the project record could not be stored or read, the chain is broken or the PDF
             // could not be written: the message was shown
};

// What the run says when the project record cannot be read or stored.
QString ProjectReadFailedMessage(int status);
QString ProjectStoreFailedMessage(int status);

class TDocPrintRun {
 public:
  // Opens the record views through controll's table catalogue and positions the firm view. The
  // run's questions and messages go to messages; its previews and prints, and the customer's
  // address for the preview's mail, to output (nullptr: none), which must outlive the run.
  // Without firm: the settings of controll's firm state.
  TDocPrintRun(TForm_Controll& controll, MessageService& messages);
  TDocPrintRun(TForm_Controll& controll, MessageService& messages, const TDocFirmSettings& firm,
               TReportOutput* output = nullptr);
  ~TDocPrintRun();
  TDocPrintRun(const TDocPrintRun&) = delete;
  TDocPrintRun& operator=(const TDocPrintRun&) = delete;

  TDocPrintOptions& Options();
  TDocRunState& State();
  TDocFormFields& Fields();
  TDocPrintSteps& Steps();
  TDocPrintHooks& Hooks();
  const TDocGroupTables& Groups() const;
  const TDocPrintViews& Views() const;
  // The dialog puts the views it opens itself here (the Datanorm texts of "Text auflösen").
  TDocPrintViews& Views();
  // The next document of a batch starts without the flat-rate flag of the one before.
  void ClearFlatRate();

  // The layout the next runs print: a layout file (a host path). A file that cannot be read or
  // holds no report makes the run end with NoLayout.
  void SetLayoutFile(const QString& path);
  const QString& LayoutFile() const;
  // Where "&Drucken" prints: a PDF file (empty: the run's report output). Giving one sets
  // PrinterFound.
  void SetOutputPdf(const QString& path);
  const QString& OutputPdf() const;
  // Where "&Drucken" prints when no PDF file is given: the finished pages go to this output
  // instead of the installed one. It answers false when they were not printed, with a German
  // reason in error (left empty when the user cancelled: nothing is shown then).
  using TPrintOutput = std::function<bool(const TReportPages& pages, QString& error)>;
  void SetPrintOutput(TPrintOutput output);

  // Takes the project record at position and the kind ("RechnungExt" included), the partial
  // invoice 0..40 and the tab to show first (1: "Drucker").
  void SetDocument(uint32_t position, const QString& kind, int partialNo, int printerPage);
  // Sets up the form fields for the kind (from FormShow).
  void PrepareKind(const QString& kind);
  // Before every preview and print; false when the project record could not be read or stored.
  bool PrepareProjectRecord();

  TDocRunOutcome PreviewClick();
  TDocRunOutcome PrintClick();
  // The preview and the print of a prepared run: the layout prepared, the report titled and run,
  // its pages sent to the PDF file or the run's output.
  TDocRunOutcome PreviewReport();
  TDocRunOutcome PrintReport();
  // Reads the project record again at its position (after a preview).
  void RepositionProject();
  // The form's first activation: without a printer the message is shown and true tells the form
  // to disable its pages and both buttons. Later activations show nothing.
  bool FormActivate();

  // The view did not open (the table catalogue reported it); what needs it is skipped.
  bool ViewOpen(const TVAccess* view) const;
  // The chain record the last run started at (0: none, and only a "_KDA" layout prints).
  uint32_t ChainStartPosition() const;
  // The last run ended at a chain that leads back to a record already passed.
  bool ChainBroken() const;
  const TDocRunAddresses& Addresses() const;

  // The pages of the last run (preview or print).
  const TReportPages& LastPages() const;

  // The report events, bound by the report preparation.
  void ReportBeforePrint(TWKQuickRep& report, bool& printReport);
  void ReportNeedData(TWKQuickRep& report, bool& moreData);

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace print
