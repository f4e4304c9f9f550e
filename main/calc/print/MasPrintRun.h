#pragma once
// The measurement sheets' run: for one project the positions, their measurement lines and sums,
// printed through a layout of the area "Aufmass". The report asks step by step whether more data
// follow; each step reads the chain record the run stands on and puts at most one band of the
// layout into the report's detail place:
// - a lot ("Los") when its positions' quantities add up to more than 0, a title ("Titel") when
//   one of its positions has measurement lines;
// - a position ("Position"), then, while it is open, its lines ("MasBand", the measurement text
//   of MeasurementText in the band's rich texts) and its sum ("MasPosSummary"); after a position
//   sum the next position step offers the sum since the last one ("MasRepSummary"), which a band
//   of that step replaces;
// - "Positionsliste" prints each position number once and no lines; "Zusammenstellung" prints a
//   position only when it heads a group of positions that recur in other lots (equal numbers, or
//   numbers "LL.TT.PPP" alike from the fourth character on), with the lines of every member and
//   one sum;
// - as a room measurement the lines of the first position stand for the positions up to the next
//   lot, title or the chain's end, where they print once with the room's sum.
// The bands "ZeilenNr" and "MasSummary" are held back and never print.
//
// The run borrows its views; it never stores a record. Computed values go into the buffers of
// the views (`Gesamt`, `Menge01`, `TitelNr` of the position view), where the layout's data labels
// read them. Chain walks stop at a record already passed. Main thread only.

#include <QChar>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "calc/core/MeasurementText.h"
#include "calc/print/CalcPrintBands.h"
#include "calc/print/CalcPrintWalk.h"

class TVAccess;

namespace print {
class TWKLayoutForm;
class TWKQuickRep;
}  // namespace print

namespace calc {

// The list kinds of the output types.
namespace maskinds {
inline const QString kPositionsliste = QStringLiteral("Positionsliste");
inline const QString kAufmassliste = QStringLiteral("Aufmassliste");
inline const QString kZusammenstellung = QStringLiteral("Zusammenstellung");
}  // namespace maskinds

// The role names of the measurement bands.
namespace masroles {
inline const QString kMasBand = QStringLiteral("MasBand");
inline const QString kMasPosSummary = QStringLiteral("MasPosSummary");
inline const QString kMasRepSummary = QStringLiteral("MasRepSummary");
inline const QString kZeilenNr = QStringLiteral("ZeilenNr");
inline const QString kMasSummary = QStringLiteral("MasSummary");
}  // namespace masroles

// The views of the run, opened by the window (table numbers in brackets).
struct MasPrintViews {
  TVAccess* fkt = nullptr;    // 17: the project
  TVAccess* los = nullptr;    // 18
  TVAccess* titel = nullptr;  // 19
  TVAccess* pos = nullptr;    // 20: the chain walk
  TVAccess* ptx = nullptr;    // 23: plain long texts
  TVAccess* pxn = nullptr;    // 24: formatted long texts
  TVAccess* mas = nullptr;    // 26: the measurement lines
};

// The compilation groups of a chain: a key (position number) and its members' record positions,
// the first member the record that opened the group.
struct MasGroup {
  QString key;
  std::vector<uint32_t> members;
};

// Builds the groups of "Zusammenstellung" from the position records handed in, in chain order.
class MasGroups {
 public:
  void Clear() { groups_.clear(); }
  // A position of that number (as stored) at that record position joins its group.
  void Add(const QString& posNr, uint32_t position);
  // The group whose key is posNr, nullptr when none.
  MasGroup* Find(const QString& posNr);
  // The next member after the first, removed from the group; 0 when the group has no further one.
  uint32_t TakeNext(const QString& posNr);
  bool HasFurther(const QString& posNr);
  const std::vector<MasGroup>& Groups() const { return groups_; }

 private:
  std::vector<MasGroup> groups_;
};

class MasPrintRun {
 public:
  // The views must be open and outlive the run.
  explicit MasPrintRun(const MasPrintViews& views);

  // ---- Options, as the window shows them
  // The list kind: one of maskinds or a document name.
  QString kind = maskinds::kAufmassliste;
  // "Als Raumaufmaß ausgeben".
  bool roomMeasurement = true;
  // The shaping of the measurement lines ("von", "bis" and the line options).
  MeasurementPrintOptions lines;
  // The date of "Datum:" as the text element "DruckDatum" shows it.
  QString printDate;
  // The marked records of the position tree ("L;", "T;", "P;", "X;" + record position); empty:
  // every record.
  QStringList selection;

  // Reads the project record at projectPos into the project view: its first chain record and the
  // last partial measurement (`TRechNr` − 1, 0 to 40). False when it does not read: nothing
  // changes then.
  bool OpenProject(uint32_t projectPos);
  uint32_t ProjectPos() const { return projectPos_; }
  uint32_t FirstPos() const { return firstPos_; }
  int MaxPartial() const { return maxPartial_; }

  // Makes the loaded layout ready: binds its labels and rich texts to the views by their data
  // area, shows the date and the address lines, parks the role bands in a fresh store and hooks
  // the report's events to this run. The report, or nullptr when the layout holds none.
  print::TWKQuickRep* Prepare(print::TWKLayoutForm& layout);
  print::TWKQuickRep* Report() const { return bands_.Report(); }

  // The report's events. StartRun prints only when the project and the first chain record read.
  void StartRun(bool& printReport);
  // One step; false once the report has ended.
  bool NextRow();
  void StartPage(int page);
  void EndPage(int page);

  // The role band in the report's detail place, nullptr for a step that prints nothing.
  print::TQRBand* InstalledBand() const { return bands_.Installed(); }
  QString InstalledRole() const { return bands_.InstalledRole(); }
  // The measurement text of the current position (what the next lines band prints).
  const MeasurementText& Text() const { return text_; }
  double PosSum() const { return posSum_; }
  double GrandTotal() const { return grandTotal_; }
  const MasGroups& Groups() const { return groups_; }
  // A walk ended at a `NAECHST` that leads back to a record already passed.
  bool ChainBroken() const { return chainBroken_ || steps_.LinkedBack(); }
  // The warnings of the measurement texts since StartRun, each once.
  const QStringList& Warnings() const { return warnings_; }

  // Raised per measurement record read (the progress bar's value).
  std::function<void(int value)> OnProgress;

 private:
  // Reads the record the run stands on, skipping records the selection leaves out; false at the
  // chain's end.
  bool ReadCurrent(QChar& kind);
  void EndOfChain(bool& more);
  void LotOrTitle(QChar kind);
  // The open room's lines or sum at a lot or title; false when the room was closed without a
  // band, so that the record is handled as usual.
  bool CloseRoom();
  void PositionStep();
  // The lines or the sum of the position that stays open.
  void OpenPosition();
  bool LotHasQuantity(uint32_t lot);
  bool TitleHasLines(uint32_t title);
  void BuildGroups();
  // Loads the lines of the position in the position view into text (warnings collected).
  void LoadText(MeasurementText& text);

  // Parks the detail and installs the role band (nullptr when the layout lacks it).
  print::TQRBand* Place(const QString& role);
  // The measurement text into the band's rich texts and the quantity mask of its "MasMenge".
  void ShowLines(print::TQRBand& band);
  void SetQuantity(double value);

  MasPrintViews v_;
  CalcBandExchange bands_;
  CalcChainSteps steps_;
  MeasurementText text_;
  // The unit of the position whose lines text_ holds (a blank for none).
  QString textUnit_ = QStringLiteral(" ");
  MasGroups groups_;
  QStringList printed_;
  QStringList warnings_;
  uint32_t projectPos_ = 0;
  uint32_t firstPos_ = 0;
  int maxPartial_ = 40;
  int page_ = 0;
  bool chainBroken_ = false;

  bool positionOpen_ = false;
  bool linesPrinted_ = false;
  bool roomOpen_ = false;
  bool repSummaryDue_ = false;
  bool groupOpen_ = false;
  bool stayOnRecord_ = false;
  double posSum_ = 0;
  double pendingTotal_ = 0;
  double grandTotal_ = 0;
};

}  // namespace calc
