// The day-wage prints through their layouts (area "Regieauftrag"): a delivery note or invoice
// (TTGLDrucken: one line per summary entry, the sum and the discount band, the billing period on
// the first page header), the day list of an open order (TTGLListen: date rows through "Titel",
// positions numbered), and the archive list (TTGLArchivListe: from a start date or invoice
// number, optionally of one kind). A print that went out whole books what a document print plans
// (DayWagePrint.h); a preview books nothing and changes no state.
#pragma once

#include <QDate>
#include <QString>
#include <functional>
#include <memory>

#include "jobcost/core/DayWagePrint.h"
#include "report/core/ReportOutput.h"
#include "report/core/ReportPages.h"

class MessageService;
class TForm_Controll;

namespace jobcost::daywage {

enum class TDayWagePrintKind { Document, DayList, ArchiveList };

enum class TDayWagePrintOutcome { Done, NoLayout, Nothing, Failed };

struct TDayWagePrintOptions {
  bool outputEuro = false;  // "Ausgabe Euro"
  double euroRate = 0;      // EuroKurs
  QString taxNumber;        // Steuernummer
  // Archive list: start date, else start invoice number; kind letter or none.
  QDate archiveFrom;
  QString archiveInvoice;
  QChar archiveKind;
  // Document: the bookings of a print.
  TDayWageBookingRequest booking;
};

class TDayWagePrintRun {
 public:
  TDayWagePrintRun(TForm_Controll& controll, MessageService& messages, TDayWagePrintKind kind,
                   print::TReportOutput* output = nullptr);
  ~TDayWagePrintRun();
  TDayWagePrintRun(const TDayWagePrintRun&) = delete;
  TDayWagePrintRun& operator=(const TDayWagePrintRun&) = delete;

  void SetHead(uint32_t position);
  void SetLayoutFile(const QString& path);
  void SetOutputPdf(const QString& path);
  void SetPrintOutput(print::TPagesPrintOutput output);
  TDayWagePrintOptions& Options();

  TDayWagePrintOutcome Preview();
  TDayWagePrintOutcome Print();

  const print::TReportPages& LastPages() const;
  // The net sum of the last run's printed lines.
  double NetSum() const;
  // The reason of the last Failed or NoLayout.
  const QString& LastError() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace jobcost::daywage
