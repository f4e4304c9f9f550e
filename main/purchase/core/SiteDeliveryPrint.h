// TSiteDeliveryPrintRun: the print of one site delivery note without its window, through a layout
// of the area "Baustellenlieferschein". The bands "Position", "Langtext", "PageHeader" and
// "2.PageHeader" wait in a band store and are fetched one per data event; "BLSummary" and
// "BLPosHeader" never print.
//
// With "Material verbuchen" the question for positions booked before is asked while the report
// fetches them; the answers are kept and only a completed print books, through BookPrintedNote
// with the same answers, each position in one transaction. A preview asks nothing and books
// nothing.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "purchase/core/SiteDelivery.h"
#include "report/core/ReportPages.h"

class MessageService;
class TForm_Controll;
class TVAccess;

namespace print {
class TReportOutput;
}

namespace purchase {

inline constexpr char kSiteDeliveryPrintCaption[] = "Baustellenlieferschein drucken";
inline constexpr char kSiteDeliveryArea[] = "Baustellenlieferschein";

struct TSiteDeliveryPrintOptions {
  bool Langtext = false;   // "Langtext drucken"
  bool Buchen = false;     // "Material verbuchen"
  bool Aufloesen = false;  // "Text auflösen"
};

enum class TSiteDeliveryPrintOutcome {
  Done,      // previewed or printed (and booked when asked)
  NotFound,  // "Baustellenlieferschein nicht gefunden!"
  NoLayout,  // no layout with a report
  Nothing,   // no pages
  Failed,    // the pages could not be written: the message was shown
};

class TSiteDeliveryPrintRun {
 public:
  // Opens the views through controll's table catalogue; messages and questions go to messages,
  // previews and prints (without a PDF file or print output) to output.
  TSiteDeliveryPrintRun(TForm_Controll& controll, MessageService& messages,
                        print::TReportOutput* output = nullptr);
  ~TSiteDeliveryPrintRun();
  TSiteDeliveryPrintRun(const TSiteDeliveryPrintRun&) = delete;
  TSiteDeliveryPrintRun& operator=(const TSiteDeliveryPrintRun&) = delete;

  void SetNote(const QString& project, const QString& number);
  TSiteDeliveryPrintOptions& Options();

  void SetLayoutFile(const QString& path);
  // "&Drucken" writes this PDF file (empty: the print output, else the report output).
  void SetOutputPdf(const QString& path);
  // "&Drucken" hands the pages to this output (see TPagesPrintOutput).
  void SetPrintOutput(std::function<bool(const print::TReportPages& pages, QString& error)> output);
  print::TQRPrinterSettings& PrinterSettings();

  TSiteDeliveryPrintOutcome PreviewClick();
  TSiteDeliveryPrintOutcome PrintClick();

  const print::TReportPages& LastPages() const;
  // The band role each data event of the last run chose ("" for none).
  const QStringList& Roles() const;
  // What the last completed print booked.
  const TNoteBookingResult& LastBooking() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace purchase
