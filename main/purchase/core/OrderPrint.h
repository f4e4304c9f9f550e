// TOrderPrintRun: the order print without its window. It prints one order (or, in mode 13, every
// order of a project) through a layout of the areas "Bestellung" or "ProjektBestellung": the
// bands whose appearance the print decides record by record ("Position", "LIPPosition",
// "Langtext", "BesPosHeader", "BruttoSummary", "Text", "Vortext", "PageHeader", "2.PageHeader")
// wait in a band store and are fetched one per data event.
//
// With "verbuchen" in modes 7 and 8 the marks of the printed positions, the head's state, its
// goods value and its sums per VAT key are planned while the order prints and written after a
// complete print in one transaction: a preview, a cancelled or a failed print write nothing. A
// delivered order (state 3 or 4) keeps its state. The head is read with the no-wait lock before it
// is written; a head held elsewhere stops the booking with a message naming the status.
//
// The band chosen per data event is recorded (Roles()), so that tests compare the run's course.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "report/core/ReportOutput.h"
#include "report/core/ReportPages.h"

class MessageService;
class TForm_Controll;
class TVAccess;

namespace print {
class TReportOutput;
class TWKLayoutForm;
}  // namespace print

namespace purchase {

// The print modes callers pass.
enum TOrderPrintMode : int {
  kPrintProjectOrder = 7,
  kPrintOrder = 8,
  kPrintPriceComparison = 9,
  kPrintBacklog = 10,
  kPrintEnquiry = 12,
  kPrintOverview = 13,
  kPrintTree = 14,
  kPrintView = 15,
};

inline constexpr char kOrderPrintCaption[] = "Bestelldruck";

// The boxes of the page "Vorauswahl".
struct TOrderPrintOptions {
  bool VorText = false;        // "Vortext"
  bool EndText = false;        // "Endtext"
  bool Druckfreigabe = false;  // "mit Druckfreigabe"
  bool Rueckstand = false;     // "nur Rückstand"
  bool Sammel = false;         // "Bestellpositionen sammeln"
  bool Buche = false;          // "verbuchen"
  bool Langtext = false;       // "Langtext"
  bool Aufloesen = false;      // "Datanorm-Langtext auflösen"
};

// Which controls the mode shows.
struct TOrderPrintShown {
  bool Buche = false, Druckfreigabe = false, Rueckstand = false, Langtext = false;
  bool Aufloesen = true, Sammel = false, VorText = true, EndText = true;
  bool LiefSuch = false;
  bool Drucken = true;
};

using print::HandOutPages;
using print::TPagesPrintOutput;

enum class TOrderPrintOutcome {
  Done,      // previewed or printed (and booked when asked)
  NoLayout,  // no layout with a report
  Nothing,   // the order (or its first position of the kind) is missing: nothing printed
  Failed,    // the pages could not be written or the booking failed: the message was shown
};

class TOrderPrintRun {
 public:
  // Opens the views through controll's table catalogue. Messages go to messages; previews and
  // prints (without a PDF file or print output) to output.
  TOrderPrintRun(TForm_Controll& controll, MessageService& messages,
                 print::TReportOutput* output = nullptr);
  ~TOrderPrintRun();
  TOrderPrintRun(const TOrderPrintRun&) = delete;
  TOrderPrintRun& operator=(const TOrderPrintRun&) = delete;

  // Stores number and mode, looks the order (mode 13: the project and its orders) up, takes the
  // head's supplier and sets the caption. False after its message when nothing is to print.
  bool PrepareOrder(const QString& number, bool showCollect, int mode, bool projectOrder);

  int Mode() const;
  const QString& Number() const;
  bool ProjectOrder() const;
  // The layout area and the chooser's selection letter (null for none).
  QString Area() const;
  QChar SelectionLetter() const;
  const TOrderPrintShown& Shown() const;
  TOrderPrintOptions& Options();
  // "mit Druckfreigabe" was set: "Bestellpositionen sammeln" goes off.
  void SetDruckfreigabe(bool on);
  QString Caption() const;
  const QString& CurrentSupplier() const;
  // The supplier's e-mail address for the preview's mail.
  const QString& MailRecipient() const;
  // Makes the account the current supplier (nothing when it is already).
  void SetSupplier(const QString& account);
  void ClearSupplier();

  // The layout the next runs print (a host path).
  void SetLayoutFile(const QString& path);
  const QString& LayoutFile() const;
  // "&Drucken" writes this PDF file (empty: the print output, else the report output).
  void SetOutputPdf(const QString& path);
  // "&Drucken" hands the pages to this output; false (with a reason, empty when the user
  // cancelled) when they were not printed.
  using TPrintOutput = TPagesPrintOutput;
  void SetPrintOutput(TPrintOutput output);
  // The printer settings copied into the report at every run.
  print::TQRPrinterSettings& PrinterSettings();

  TOrderPrintOutcome PreviewClick();
  TOrderPrintOutcome PrintClick();

  // The pages of the last run, and the band role each data event of it chose ("" for none).
  const print::TReportPages& LastPages() const;
  const QStringList& Roles() const;

  // The caption with its first placeholder (+"ADR.field"+, +"KRE.field"+, +"BKO.field"+)
  // replaced by the trimmed field of the supplier's extended address, its address or the head;
  // unchanged when the field does not exist.
  QString FillPlaceholder(const QString& caption) const;

  // The views, for tests that look at the records.
  TVAccess& Heads();
  TVAccess& Positions();

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace purchase
