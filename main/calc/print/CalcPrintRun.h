#pragma once
// The run of the calculation print: the report asks row after row for data, and before each row
// the run walks the project chain, decides what the row shows, writes the values into the record
// buffers of its views (never stored) and puts the matching role band into the report's detail
// place. A chain record can give several rows (position, long text, parts-list lines), and sums of
// titles and lots are inserted between records.
//
// The run needs no window: the print form opens the views and the engine, hands them in, prepares
// a loaded layout and hooks the report's events (Prepare does that); tests call StartRun and
// NextRow themselves and read Row() and the buffers after each step. Everything runs on the main
// thread. The views, the engine and the layout are borrowed.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "GetFir_Para.h"
#include "calc/print/CalcPrintBands.h"
#include "calc/print/CalcPrintWalk.h"
#include "report/core/WKLabel.h"

class MessageService;
class TPos_Kalk;
class TVAccess;

namespace print {
class TReportEngine;
}

namespace calc {

// The record views of the print, by their role.
struct CalcPrintViews {
  TVAccess* fkt = nullptr;     // the project: settings, summary fields
  TVAccess* los = nullptr;     // the lot record of a lot row
  TVAccess* titel = nullptr;   // the title record of a title row or sum
  TVAccess* pos = nullptr;     // the chain walk and the position fields
  TVAccess* postxt = nullptr;  // leading, closing and intermediate texts of the layout
  TVAccess* stk = nullptr;     // parts-list lines of a position (PMA)
  TVAccess* lma = nullptr;     // parts lists of services
  TVAccess* mat = nullptr;     // materials (copper)
  TVAccess* ptx = nullptr;     // plain long texts
  TVAccess* pxn = nullptr;     // formatted long texts
};

// What the chosen layout prints (by its file name).
enum class CalcPrintMode {
  kMaterial = 0,
  kTime = 1,
  kExternalService = 2,
  kSummary = 3,
  kGeneral = 4,
};

// The options of the print form, by the names of its check boxes; hidden ones still act.
struct CalcPrintOptions {
  bool CBLT1 = false;              // print a position's long text after it
  bool CBZeit = false;             // time list: contingent positions keep their time
  bool CBPosZeit = false;          // positions without time, parts lists of those
  bool CBStk = true;               // parts-list lines
  bool CBSTKPreis = false;         // prices of parts-list lines on plain labels
  bool cbxOhneNullmengen = false;  // no parts-list lines of quantity 0
  bool CB2St = false;              // service lines resolved into their own lines
  bool CBMat_AltEv = false;        // alternative and contingent positions and titles
  bool CBnullMenge = false;        // positions, lots and titles without quantity
  bool LosTitelSummeBox = false;   // lot and title sums
  double TimeFakt = 1.0;           // time factor
  double MinPreis = 0.0;           // price per minute
};

// The project as OpenProject read it.
struct CalcPrintProject {
  bool open = false;           // the record could be read
  uint32_t record = 0;         // its record position
  QString key;                 // `Key`
  uint32_t firstPos = 0;       // `ErstePos`
  int level = 1;               // 1..3
  int partialCount = 0;        // 0: the total quantity `Menge01`
  bool vob = false;            // `VOB_Rechn`, unless the firm's `TR_Mengen`
  double overheadPercent = 0;  // `GEMKOSTEN`
  double overheadAmount = 0;   // `GEMKOSTENDM`
  double copperQuote = 0;      // `Kupferwert` with `mitCU` and without `Kupferinkl`
};

// What one NextRow step did: the kind of row, the chain record it stands on and the role band
// installed (empty: none, the row prints nothing).
struct CalcPrintRow {
  enum class Kind {
    kNone,       // nothing was asked yet, or a record of another kind
    kLot,        // 'L'
    kTitle,      // 'T'
    kPosition,   // 'P'
    kLongText,   // 'R': the long text of the position just printed
    kPartsLine,  // 'S': the next parts-list line
    kTitleSum,
    kLotSum,
    kEnd,  // no more data
  };
  Kind kind = Kind::kNone;
  uint32_t record = 0;
  QString role;
};

class CalcPrintRun {
 public:
  // views: all ten must be open; engine prices the positions; firm: the firm settings read
  // (`mitCU`, `Kupferinkl`, `TR_Mengen`, the copper settings of the engine's copper rules).
  // A broken chain is reported to messages.
  CalcPrintRun(const CalcPrintViews& views, TPos_Kalk& engine, const TFirmSettings& firm,
               MessageService& messages);

  // Reads the project record at fktRecord (no lock). level: 1..3, else 1. partialCount: the
  // partial quantities to use (0: `Menge01`). False, and a run prints nothing, when the record
  // cannot be read.
  bool OpenProject(uint32_t fktRecord, int level, int partialCount);
  const CalcPrintProject& Project() const { return project_; }

  CalcPrintMode mode = CalcPrintMode::kGeneral;
  CalcPrintOptions options;
  // The position tree's selected chain records ("P;1234"); empty: every record.
  QStringList selection;
  // The engine that runs the report: for the free space before a position (a position that
  // would begin in the last 35 mm above the page footers begins a new page). nullptr: no break.
  const print::TReportEngine* engine = nullptr;
  // Asks the dotted-numbering question (Yes/No); unset: No.
  std::function<bool(const QString& question)> askDotted;

  // Prepares a loaded layout for a run: empties the text views' buffers, binds the rich texts
  // and data labels to the views, parks the role bands of the layout's first report, sets up the
  // numbering and hooks the report's events (before-print: StartRun, need-data: NextRow, page
  // start and end: the page headers). The layout without a report: false, nothing prepared.
  bool Prepare(print::TWKLayoutForm& layout);
  print::TWKQuickRep* Report() const { return bands_.Report(); }
  const CalcBandExchange& Bands() const { return bands_; }
  const CalcNumbering& Numbering() const { return numbering_; }

  // The report's before-print: resets the run and answers whether it prints at all.
  bool StartRun();
  // The report's need-data: prepares the next row and answers whether it prints (false: the run
  // has ended).
  bool NextRow();
  // What the last NextRow did.
  const CalcPrintRow& Row() const { return row_; }
  // The page events; page: the number of the page that begins or ends (Prepare hooks them with
  // the pages counted since StartRun).
  void StartOfPage(int page);
  void EndOfPage(int page);

  // The run's sums (for the summary and the sum rows), as far as tests read them.
  double RunningSum() const { return runningSum_; }
  int CalculatedPositions() const { return calculated_; }
  // The chain led back to a record already passed: the run ended there.
  bool ChainLinkedBack() const { return steps_.LinkedBack(); }

 private:
  struct Record {
    QChar kind;
    uint32_t position = 0;
    uint32_t naechst = 0;
    uint32_t vor = 0;
    QString losNr, titelNr;  // trimmed
  };

  bool ReadAt(uint32_t position);
  Record Current() const;
  bool SumsOn() const { return options.LosTitelSummeBox; }
  int Level() const { return project_.level; }
  std::string L() const;
  double PosReal(const std::string& field) const;
  void SetPos(const std::string& field, double value);
  void SetFkt(const std::string& field, double value);

  bool EndOfRun();
  void LotRow(const Record& record);
  void TitleRow(const Record& record);
  void PositionRow(const Record& record);
  void LongTextRow();
  void PartsLineRow();
  void WriteSummary();

  bool GroupHasContent(uint32_t position, bool title);
  bool PositionPasses(double q, int statDr, double t) const;
  void PositionValues(double q, int statDr, double& t);
  void AddPositionValue(const Record& record, double q, int statDr);
  void AddSummarySums(double q, int statDr);
  void AddCopper(double q, int statDr);
  void PartsLineValues(print::TQRBand& band);

  // at: the chain record the row stands on; atEnd: the chain has ended after it.
  bool TitleSumDue(uint32_t at, bool atEnd);
  bool LotSumDue();
  void PrintSumBand(bool lot, const QString& losNr, const QString& titelNr);
  int LotIndex(const QString& losNr) const;
  int TitleIndex(const QString& losNr, const QString& titelNr) const;

  CalcPrintViews views_;
  TPos_Kalk& engine_;
  TFirmSettings firm_;
  MessageService& messages_;
  CalcPrintProject project_;
  CalcBandExchange bands_;
  CalcNumbering numbering_;
  CalcPrintRow row_;

  // The walk.
  bool running_ = false;
  CalcChainSteps steps_;
  uint32_t lastRead_ = 0;
  int selectionSize_ = 0;
  bool longTextPending_ = false;
  bool partsPending_ = false;
  bool holding_ = false;  // a sum row holds the record for the next row
  PartsListWalk parts_;
  PartsLineOwner partsOwner_;
  bool nachtrag_ = false;
  double timeFactor_ = 1.0;

  // The position values and the summary.
  double runningSum_ = 0;
  double cuWeight_ = 0, cuValue_ = 0, timeSum_ = 0;
  int calculated_ = 0;
  std::array<double, 6> netto_{}, factor_{}, brutto_{};

  // The lot and title sums, by the index of the lot or title in its list.
  QStringList lots_, titles_;
  std::vector<double> lotSums_, lotSurcharges_, titleSums_;
  int titleStatus_ = 0;
  QString lastTitle_, lastLot_;
  uint32_t anchor_ = 0;
  bool titleSumPrinted_ = false, parentHandled_ = false, lotSumPrinted_ = false;
  bool noLotHeaderYet_ = true, lotHeaderJustPrinted_ = true;
  bool endTitleDone_ = false, endLotDone_ = false;
  double sumBandHeight_ = -1;
  int page_ = 0;
  bool brokenShown_ = false;
};

}  // namespace calc
