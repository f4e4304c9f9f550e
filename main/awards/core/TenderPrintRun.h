// TenderPrintRun: the print of one tender for one bidder through a layout of the area "Vergabe",
// without its window. The role bands wait in a band store; each data event of the report puts at
// most one of them in use as the detail band, fills its elements from the tender's rows (FVP), the
// bidder's price line of the row (FVL), the head (FVK) and the bidder (FVA), and keeps the lot and
// title sums. After the rows come the pending subtotals, the cost-kind lines, the closing summary,
// the closing text and the lot and title listings. Values the labels show are written into the
// views' record buffers, never stored.
//
// The print mode comes from the layout's file name: 'P' ("angebot...") prints the tender's own
// prices, 'L' ("bestätigung...") the bidder's; with neither the prices are the tender's and the
// cost-kind sums the bidder's.
//
// Where the layout lacks the band a step would use, the step prints nothing (the previous detail
// band never prints again); a second line of cost kinds needs the band "LMPosition".
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

#include "awards/core/TenderPrintOptions.h"
#include "report/core/ReportPages.h"
#include "report/core/WKLabel.h"

class MessageService;
class TForm_Controll;

namespace print {
class TReportOutput;
}

namespace awards {

inline constexpr char kTenderPrintCaption[] = "Ausschreibung drucken";
inline constexpr char kTenderPrintArea[] = "Vergabe";

enum class TenderPrintOutcome {
  Done,      // previewed or printed
  NotFound,  // the tender head is not there: nothing printed
  NoLayout,  // no layout with a report
  Nothing,   // no pages
  Failed,    // the pages could not be written: the message was shown
};

class TenderPrintRun {
 public:
  // Opens the views through controll's table catalogue; messages go to messages, previews and
  // prints (without a PDF file or print output) to output.
  TenderPrintRun(TForm_Controll& controll, MessageService& messages,
                 print::TReportOutput* output = nullptr);
  ~TenderPrintRun();
  TenderPrintRun(const TenderPrintRun&) = delete;
  TenderPrintRun& operator=(const TenderPrintRun&) = delete;

  // The tender head at its record position and the bidder (FVA `LKonto`; empty: the tender's
  // first bidder); the opening and
  // closing text files of the bands "Vortext" and "Endtext". False when the head is not there.
  bool Prepare(uint32_t headPosition, const QString& bidder, const QString& openingText,
               const QString& closingText);

  TenderPrintOptions& Options();
  // The layout file; sets the print mode.
  void SetLayoutFile(const QString& path);
  char Mode() const;
  // "Datum:" of the dialog, printed by "AdrBelegDatum".
  void SetDocumentDate(const QDate& date);
  // The firm's tax number ("AdrSteuernummer").
  void SetTaxNumber(const QString& number);

  // "&Drucken" writes this PDF file (empty: the print output, else the report output).
  void SetOutputPdf(const QString& path);
  void SetPrintOutput(std::function<bool(const print::TReportPages& pages, QString& error)> output);
  print::TQRPrinterSettings& PrinterSettings();

  TenderPrintOutcome PreviewClick();
  TenderPrintOutcome PrintClick();

  const print::TReportPages& LastPages() const;
  // The role band each step of the last run put in use ("" for none), "Vortext" first when it
  // printed, "ZusHeader" for the listing's header.
  const QStringList& Roles() const;
  // The report title of the last preview ("Ausschreibung " + number).
  QString ReportTitle() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace awards
