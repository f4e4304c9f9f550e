#pragma once
// Turns a loaded document layout into the report the document print drives: every data element
// is bound to the print's record view of its data area, the rich texts get their views and
// handlers, the bands whose appearance the print decides record by record move into the band
// store, and the band and report events are bound to the run's hooks. Also the report title that
// a PDF printer offers as the file name (WRADD.INI).
//
// Everything is borrowed: the views, the options, the hooks, the band store and the page-break
// handlers must outlive the prepared report, whose events call them. A preparation replaces the
// band store and the state below each time.

#include <QDate>
#include <QString>
#include <QStringList>

#include "documents/core/DocBandStore.h"
#include "documents/core/DocPrintHooks.h"
#include "documents/core/DocPrintOptions.h"
#include "report/core/WKLabel.h"

class TVAccess;

namespace print {

class TWKGetReport;

// The print's record views (nullptr: the print has no such view; elements of that area then keep
// the view the layout gave them).
struct TDocPrintViews {
  TVAccess* DBFIR = nullptr;        // firm
  TVAccess* DBFKT = nullptr;        // project head
  TVAccess* DBPER = nullptr;        // staff address
  TVAccess* DBDEB = nullptr;        // customer address
  TVAccess* DBLOS = nullptr;        // chain: lots
  TVAccess* DBTITEL = nullptr;      // chain: titles
  TVAccess* DBPOS = nullptr;        // chain: positions
  TVAccess* DBTEXT = nullptr;       // chain: texts
  TVAccess* DBZAHL = nullptr;       // chain: payment lines
  TVAccess* DBSTK = nullptr;        // parts lists
  TVAccess* DBMAS = nullptr;        // measurements
  TVAccess* DBPOSTXT = nullptr;     // plain position texts
  TVAccess* DBPOSRTFTXT = nullptr;  // rich position texts
  TVAccess* DBDTX = nullptr;        // catalogue long texts (only with "Text auflösen")
};

// The band roles moved into the band store, in the order they are tested; "PageFooter" joins
// them only in reports whose options hold onlyLastPageFooter.
const QStringList& SwitchableBandRoles();

// What a preparation found in the layout.
struct TDocPreparedReport {
  TWKQuickRep* report = nullptr;
  bool prepared = false;
  bool HasSaveTextBand = false;
  bool HasPosition2Band = false;
  // Band heights in millimetres, 0 when the layout lacks the band.
  double PageFooterHeight = 0;
  double PageUebFooterHeight = 0;
  double ZusDetailHeight = 0;
  double LMPositionHeight = 0;
  double PositionHeight = 0;
  // Top of the labels "LMPosEinzelpreis" and "LMPosGesamtpreis" (0 without them).
  double LMPosEinzelpreisTop = 0;
  double LMPosGesamtpreisTop = 0;
};

class TDocReportPrep {
 public:
  // mailRecipient: the run's address for the preview's mail, emptied by each preparation
  // (nullptr: none).
  TDocReportPrep(const TDocPrintViews& views, const TDocPrintOptions& options,
                 const TDocPrintHooks& hooks, TDocBandStore& store, TDocPageBreaks& breaks,
                 QString* mailRecipient = nullptr);

  // ---- The run's state the binding reads
  int PartialNo = 0;
  // The dialog's document date (`BucDate`).
  QDate BucDate;
  // The flat-rate flag of the position band printing, still set from an earlier band.
  bool FlatRate = false;
  // The firm's euro rate, for the computed fields.
  double EuroKurs = 0;
  // The layout chooser whose running totals the computed fields use (nullptr: none).
  TWKGetReport* Chooser = nullptr;
  // Driven by the batch print: the last page prints its footer.
  bool DirectMode = false;

  // Prepares the layout's first report; false (nothing prepared, nothing to print) when there is
  // no layout or it holds no report.
  bool PrepareReport(TWKLayoutForm* layout);
  const TDocPreparedReport& Prepared() const { return prepared_; }

  // The report's AfterPreview: closes the form in the caller mode without the terms grid,
  // otherwise reads the project record again (dropping what the print wrote into its buffer).
  void ReportAfterPreview(bool noTermsGrid) const;

 private:
  void Bind(TQRComponent& component);
  void BindBandEvents(TWKQuickRep& report);
  void MoveBandsToStore(TWKQuickRep& report);
  void BindReportEvents(TWKQuickRep& report);
  void BindPlaceholder(TWKRichText& text);
  void Progress(int step) const;
  bool On(std::string_view box) const { return options_.Checked(box); }

  const TDocPrintViews& views_;
  const TDocPrintOptions& options_;
  const TDocPrintHooks& hooks_;
  TDocBandStore& store_;
  TDocPageBreaks& breaks_;
  QString* mailRecipient_ = nullptr;
  TDocPreparedReport prepared_;
};

// The report title of a document print. With the file WRADD.INI in rootDir (found in any letter
// case), the value of section "PDF", key "ExportName", trimmed, with "%PrjArt", "%PrjNr" and
// "%Nummer" (any letter case, every occurrence) replaced by kind, the trimmed project key and
// number; empty when the value is. Without the file: kind, a blank and number, or the trimmed
// project key instead when number is empty or PDF archiving is on.
QString BuildExportName(const QString& rootDir, const QString& kind, const QString& projectKey,
                        const QString& number, bool pdfArchiving);

}  // namespace print
