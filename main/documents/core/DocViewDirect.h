#pragma once
// The direct document print: one document of a project shown straight in the preview, without
// the print dialog. The layout of the document kind comes from the form folder; its options are
// fixed at construction (leading, closing and text positions print, no group sums, no page feeds,
// no settlement, no euro); it draws no numbers, books nothing and writes nothing to disk. The sums
// it computes stay in the record buffers of the caller's views.
//
// The report pulls its records: ReportBeforePrint finds the first chain record, each
// ReportNeedData takes one record and activates the band of its kind, and after the chain the
// sums block (Steps) prints one band per call. The page events swap the first-page and later page
// headers and the carry-over and last footers.

#include <QChar>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

#include "documents/core/DocBandStore.h"
#include "documents/core/DocViewDirectState.h"
#include "report/core/ReportEngine.h"
#include "report/core/ReportPages.h"

class MessageService;
class TForm_Controll;

namespace calc {
struct PercentRange;
}
namespace projects {
class ChainWalker;
class VAccessChainSource;
}  // namespace projects

namespace print {

class TDirectSums;
class TReportOutput;
class TWKLayoutForm;

class TDocViewDirect {
 public:
  // projectPosition: the physical position of the project's head record. The views, the
  // controll, messages (where its errors go) and output (where the pages are shown; nullptr:
  // nowhere) are borrowed and must outlive the object.
  TDocViewDirect(TForm_Controll& controll, uint32_t projectPosition, const TDirectViews& views,
                 TDirectOptions options, MessageService& messages, TReportOutput* output = nullptr);
  ~TDocViewDirect();
  TDocViewDirect(const TDocViewDirect&) = delete;
  TDocViewDirect& operator=(const TDocViewDirect&) = delete;

  // The text mode of the caller's tool bar: "K" short text, "L" long text, "B" both; any other
  // character sets neither, and the layout's rich texts keep their own settings.
  static void ApplyTextMode(TDirectOptions& options, QChar mode);

  // The sums block, bound at construction to the print's own totals (TDirectSums); a member
  // emptied does nothing, and the block is done at once.
  TDirectSteps Steps;

  // Prepares the layout and shows the pages in the output's preview (none: nothing shown).
  void Run();
  // Prepares the layout and runs the report; no pages when the layout is missing, holds no
  // report or the report start cancels the print.
  TReportPages RunToPages();
  // Loads the layout of the document kind and binds it; false (message given) when the file
  // cannot be read or holds no report.
  bool PrepareLayout();

  TDirectViews& Views() { return views_; }
  const TDirectOptions& Options() const { return options_; }
  TDirectRunState& State() { return state_; }
  TDocBandStore& Bands() { return bands_; }
  // The layout's report; nullptr before PrepareLayout or without one.
  TWKQuickRep* Report() const { return report_; }
  // The engine of the current or last run (page number, end of data).
  const TReportEngine& Engine() const { return engine_; }
  TForm_Controll& Controll() { return controll_; }
  // The host path of the layout file the last PrepareLayout read.
  const QString& LayoutFile() const { return layoutFile_; }

  // ---- The record feed (the report's BeforePrint and OnNeedData)
  void ReportBeforePrint(TWKQuickRep& report, bool& printReport);
  void ReportNeedData(TWKQuickRep& report, bool& moreData);
  // Whether the lot (title) at that chain position has any quantity to print; the position view
  // stands on that record afterwards.
  bool LotHasQuantity(uint32_t position);
  bool TitleHasQuantity(uint32_t position);
  // The base of the percentage position in the position view over its range, on the print's
  // level, for the print's partial invoice.
  double PercentBase(const calc::PercentRange& range, const QString& ownPosNr);

  // ---- The page frame
  void ReportStartPage(TWKQuickRep& report);
  void ReportEndPage(TWKQuickRep& report);
  void SwapPageFooters(TWKQuickRep& report);
  void PageFooterBeforePrint(TQRBand& band, bool& printBand);
  void FillAddressBlock(TQRBand& band);

 private:
  struct BandDesign;

  bool ReadProject();
  void PositionCustomer();
  uint32_t FirstRecord();
  bool ReadNext(bool& staying);
  void RunSummaryStep();
  void PrintGroup(bool title);
  void PrintText(char kind, bool hasSuccessor);
  void PrintPicture();
  void PrintPosition();
  void AdjustPositionBand(TQRBand& band, const QString& unit);
  double ApplyPositionStatus(TQRBand& band, int status, double total);
  bool GroupHasQuantity(uint32_t position, const char* numberField);
  bool ReadChainRecord(TVAccess& view, uint32_t position);
  void RestoreDesign(TQRBand& band);
  void BindLayout();
  TVAccess* Firm();

  TForm_Controll& controll_;
  MessageService& messages_;
  TReportOutput* output_ = nullptr;
  TDirectViews views_;
  TDirectOptions options_;
  TDirectRunState state_;
  uint32_t projectPosition_;

  // The firm record the layout's firm fields print, opened on the first preparation (the caller
  // has no view of it); nullptr when it cannot be read.
  std::unique_ptr<TVAccess> firm_;
  bool firmTried_ = false;
  std::unique_ptr<TWKLayoutForm> layout_;
  TWKQuickRep* report_ = nullptr;
  TDocBandStore bands_;
  TReportEngine engine_;
  QString layoutFile_;

  // The feed's walk over the chain: every record once, a cycle ends it.
  std::unique_ptr<projects::VAccessChainSource> feedSource_;
  std::unique_ptr<projects::ChainWalker> feedWalker_;
  std::unique_ptr<TDirectSums> sums_;
  bool staying_ = false;      // the closing text waits for the sums block
  bool brokenShown_ = false;  // the broken chain was told
  // The designed visibility and height of the position band's elements, from its first fetch.
  std::unordered_map<const TQRBand*, std::unique_ptr<BandDesign>> designs_;
};

}  // namespace print
