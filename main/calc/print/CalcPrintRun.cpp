// The preparation, the walk and the rows of the calculation print; the values of a position row
// and of a parts-list line are in CalcPrintValues.cpp, the lot and title sums in
// CalcPrintSums.cpp.
#include "calc/print/CalcPrintRun.h"

#include <string>

#include "ControllKeys.h"
#include "FieldNumbers.h"
#include "MessageService.h"
#include "VAccess.h"
#include "calc/core/PosKalk.h"
#include "documents/core/DocPrintHooks.h"
#include "projectdata/core/ChainWalker.h"
#include "projectdata/core/FieldReads.h"
#include "report/core/ReportEngine.h"

namespace calc {

using print::TQRBand;
using print::TWKQuickRep;
namespace fields = projects::fields;

namespace {

// The free space (tenths of a millimetre) below which a position row begins a new page.
constexpr double kPositionBreakSpace = 350;

}  // namespace

CalcPrintRun::CalcPrintRun(const CalcPrintViews& views, TPos_Kalk& engine,
                           const TFirmSettings& firm, MessageService& messages)
    : views_(views), engine_(engine), firm_(firm), messages_(messages) {}

std::string CalcPrintRun::L() const {
  return std::to_string(Level());
}

double CalcPrintRun::PosReal(const std::string& field) const {
  return controll::NumberOf(*views_.pos, field);
}

void CalcPrintRun::SetPos(const std::string& field, double value) {
  views_.pos->SetFieldValue(field, value);
}

void CalcPrintRun::SetFkt(const std::string& field, double value) {
  views_.fkt->SetFieldValue(field, value);
}

// ---------------------------------------------------------------- project and preparation

bool CalcPrintRun::OpenProject(uint32_t fktRecord, int level, int partialCount) {
  project_ = {};
  TVAccess& fkt = *views_.fkt;
  fkt.Clear();
  fkt.SetPosition(fktRecord);
  if (fkt.GetDirect() != 0) {
    fkt.Clear();
    return false;
  }
  project_.open = true;
  project_.record = fktRecord;
  project_.key = fields::Text(fkt, "KEY");
  project_.firstPos = uint32_t(fields::Whole(fkt, "ERSTEPOS"));
  // A level outside 1 to 3 falls back to 1, since the level becomes part of field names: 0 and 4
  // both give 1.
  project_.level = level >= 1 && level <= 3 ? level : 1;
  project_.partialCount = partialCount;
  project_.vob = fields::Flag(fkt, "VOB_RECHN") && !firm_.TR_Mengen;
  project_.overheadPercent = controll::NumberOf(fkt, "GEMKOSTEN");
  project_.overheadAmount = controll::NumberOf(fkt, "GEMKOSTENDM");
  if (firm_.mitCU && !firm_.Kupferinkl)
    project_.copperQuote = controll::NumberOf(fkt, "KUPFERWERT");
  return true;
}

bool CalcPrintRun::Prepare(print::TWKLayoutForm& layout) {
  // Call Prepare after OpenProject: the numbering pattern is read from the project record that the
  // fkt view holds by then. The report's events capture this object, so it has to stay alive, at
  // the same address, while the report can fire them.
  for (TVAccess* view : {views_.postxt, views_.ptx, views_.pxn}) view->Clear();
  TWKQuickRep* report = layout.Report();
  if (!report) return false;

  for (const auto& component : layout.Components()) {
    if (auto* text = dynamic_cast<print::TWKRichText*>(component.get())) {
      const QString& base = text->DocBaseName;
      if (base == u"Einleitungs-/Abschlußtext" || base == u"Zwischentext")
        text->VAccess = views_.postxt;
      else if (base == u"Positions-Text")
        text->VAccess = views_.pos;
      else
        continue;
      text->TXTAccess = views_.ptx;
      text->RTFAccess = views_.pxn;
    } else if (auto* label = dynamic_cast<print::TWKDBLabel*>(component.get())) {
      const QString& base = label->BaseName;
      if (base == u"Positionen")
        label->VAccess = views_.fkt;
      else if (base == u"Los")
        label->VAccess = views_.los;
      else if (base == u"Titel")
        label->VAccess = views_.titel;
      else if (base == u"Position")
        label->VAccess = views_.pos;
      else if (base == u"Stückliste")
        label->VAccess = views_.stk;
    }
  }

  bands_.Prepare(report);
  bands_.ParkRoleBands(CalcPrintParkedRoles());
  report->BeforePrint = [this](TWKQuickRep&, bool& print) { print = StartRun(); };
  report->OnNeedData = [this](TWKQuickRep&, bool& more) { more = NextRow(); };
  // StartRun sets page_ to 0 and the counting happens at the start event, so the first page is 1
  // and its end event passes on the same number.
  report->OnStartPage = [this](TWKQuickRep&) { StartOfPage(++page_); };
  report->OnEndPage = [this](TWKQuickRep&) { EndOfPage(page_); };
  numbering_ = ApplyNumbering(*report, fields::Text(*views_.fkt, "GAEB_OS"), askDotted);
  return true;
}

void CalcPrintRun::StartOfPage(int page) {
  bands_.StartOfPage(page);
  // The printed level, for the layout's fields; the buffer only.
  SetFkt("AUFEBENE", Level());
}

void CalcPrintRun::EndOfPage(int page) {
  bands_.EndOfPage(page);
}

// ---------------------------------------------------------------- start and walk

bool CalcPrintRun::StartRun() {
  netto_ = {};
  factor_ = {};
  brutto_ = {};
  timeSum_ = 0;
  calculated_ = 0;
  views_.pos->Clear();
  row_ = {};
  running_ = false;
  page_ = 0;
  if (!project_.open) return false;
  TVAccess& fkt = *views_.fkt;
  fkt.SetPosition(project_.record);
  if (fkt.GetDirect() != 0) return false;

  steps_.Start(project_.firstPos);
  lastRead_ = 0;
  cuWeight_ = cuValue_ = 0;
  runningSum_ = 0;
  longTextPending_ = partsPending_ = holding_ = false;
  titleSumPrinted_ = parentHandled_ = lotSumPrinted_ = false;
  endTitleDone_ = endLotDone_ = false;
  lastTitle_.clear();
  lastLot_.clear();
  anchor_ = 0;
  titleStatus_ = 0;
  noLotHeaderYet_ = true;
  lotHeaderJustPrinted_ = true;
  lots_.clear();
  titles_.clear();
  lotSums_.clear();
  lotSurcharges_.clear();
  titleSums_.clear();
  sumBandHeight_ = -1;
  brokenShown_ = false;
  selectionSize_ = int(selection.size());
  timeFactor_ = options.TimeFakt;
  running_ = true;
  return true;
}

bool CalcPrintRun::ReadAt(uint32_t position) {
  if (position == 0) return false;
  TVAccess& pos = *views_.pos;
  pos.SetPosition(position);
  if (pos.GetDirect() != 0) return false;
  lastRead_ = position;
  return true;
}

// Copies links and numbers out of the buffer. The sum and group scans can move the pos view, so
// NextRow steps on with this copy and not with what the view holds by then.
CalcPrintRun::Record CalcPrintRun::Current() const {
  const TVAccess& pos = *views_.pos;
  const projects::ChainHead head = projects::ChainHead::FromRecord(pos.RecordBuffer());
  Record record;
  record.kind = KindOf(pos);
  record.position = pos.Position();
  record.naechst = uint32_t(head.naechst);
  record.vor = uint32_t(head.vor);
  record.losNr = fields::Trimmed(pos, "LOSNR");
  record.titelNr = fields::Trimmed(pos, "TITELNR");
  return record;
}

// Produces one report row per call and may need several calls for one chain record: PositionRow
// sets the pending flags, so the long text and then the parts lines follow on the same record. If
// the parts walk gives two kLine steps and then kEnd, a printed position takes five calls, the
// last with an empty detail place. A result of true means go on, not that a band prints.
bool CalcPrintRun::NextRow() {
  row_ = {};
  if (!running_) {
    row_.kind = CalcPrintRow::Kind::kEnd;
    return false;
  }
  // The record is read anew at each call, because the row before may have left the view elsewhere.
  // A failed read ends the run just as the end of the chain does.
  bool read = !steps_.Ended() && ReadAt(steps_.Current());
  while (read) {
    const QChar kind = KindOf(*views_.pos);
    if (IsSelected(selection, kind, steps_.Current())) break;
    // With sums on, an unselected lot or title still stops the search, because its arrival is what
    // can make the sums of the group before it due.
    if (SumsOn() && (kind == u'L' || kind == u'T')) break;
    read = steps_.MoveTo(Current().naechst) && ReadAt(steps_.Current());
  }
  if (!read) return EndOfRun();

  const Record record = Current();
  row_.record = record.position;
  holding_ = false;
  if (longTextPending_) {
    LongTextRow();
  } else if (partsPending_) {
    PartsLineRow();
  } else if (record.kind == u'L') {
    LotRow(record);
  } else if (record.kind == u'T') {
    TitleRow(record);
  } else if (record.kind == u'P') {
    nachtrag_ = fields::Flag(*views_.pos, "NACHTRAG");
    PositionRow(record);
  } else {
    bands_.ParkDetail();
  }
  // The walk stays put while anything is pending or a sum took this row; moving on then would lose
  // the rest of the record.
  if (!longTextPending_ && !partsPending_ && !holding_) steps_.MoveTo(record.naechst);
  return true;
}

// Entered again after a sum row, since running_ stays true until no sum is due. endTitleDone_ is
// set once TitleSumDue answers false, so a title and its parents can get a row each; the lot sum
// is asked for a single time.
bool CalcPrintRun::EndOfRun() {
  row_.kind = CalcPrintRow::Kind::kEnd;
  if (mode == CalcPrintMode::kSummary) WriteSummary();
  if (steps_.LinkedBack() && !brokenShown_) {
    brokenShown_ = true;
    messages_.Show(MessageKind::Error, QStringLiteral("Kalkulation drucken"),
                   print::kBrokenChainMessage);
  }
  // The sums still due: the last title's (and its parents'), then the last lot's.
  if (SumsOn() && !endTitleDone_) {
    if (lastRead_ != 0 && TitleSumDue(lastRead_, true)) return true;
    endTitleDone_ = true;
  }
  if (SumsOn() && !endLotDone_) {
    endLotDone_ = true;
    if (LotSumDue()) return true;
  }
  row_.kind = CalcPrintRow::Kind::kEnd;
  row_.role.clear();
  running_ = false;
  return false;
}

// ---------------------------------------------------------------- lots and titles

bool CalcPrintRun::GroupHasContent(uint32_t position, bool title) {
  // Looks for a selected position that counts as content of the group. The walk ends at the first
  // record with another number; records that are not positions or not selected are passed over.
  // With CBnullMenge one such position is enough, otherwise its quantity must not be 0.
  TVAccess& pos = *views_.pos;
  const std::string numberField = title ? "TITELNR" : "LOSNR";
  projects::VAccessChainSource source(pos);
  projects::ChainWalker walker(source, position);
  bool result = false;
  // The walk starts at the group record, so that a link back to it ends the walk too.
  if (walker.Next()) {
    const QString number = fields::Trimmed(pos, numberField);
    while (walker.Next()) {
      if (fields::Trimmed(pos, numberField) != number) break;
      const QChar kind = KindOf(pos);
      if (kind != u'P' || !IsSelected(selection, kind, walker.Current().position)) continue;
      if (title) {
        // Skipped for titles but counted for lots, so a lot whose positions carry nothing but 3 or
        // 7 can have content while its titles have none.
        const int64_t statDr = fields::Whole(pos, "STATDR");
        if (statDr == 3 || statDr == 7) continue;
      }
      if (options.CBnullMenge || PartsQuantity(pos, project_.partialCount, project_.vob) != 0) {
        result = true;
        break;
      }
    }
  }
  // The walk moved the shared pos view; this puts it back on the group record.
  ReadAt(position);
  return result;
}

void CalcPrintRun::LotRow(const Record& record) {
  row_.kind = CalcPrintRow::Kind::kLot;
  // Sums of the groups before come first, one per call, with holding_ keeping NextRow on this
  // record. When one title sum and one lot sum are due, the lot's own band comes at the third
  // call.
  if (TitleSumDue(record.position, false) || LotSumDue()) {
    holding_ = true;
    return;
  }
  titleSumPrinted_ = false;
  lotSumPrinted_ = false;
  parentHandled_ = true;
  if (GroupHasContent(record.position, false) || options.CBnullMenge || numbering_.levels > 2) {
    TVAccess& los = *views_.los;
    los.SetPosition(record.position);
    los.GetDirect();
    const QString losNr = fields::Trimmed(los, "LOSNR");
    // lots_, lotSums_ and lotSurcharges_ share one index, so they have to grow together; a lot
    // number met again keeps its entry and its sum.
    if (!lots_.contains(losNr)) {
      lots_ << losNr;
      lotSums_.push_back(0);
      lotSurcharges_.push_back(0);
    }
    if (bands_.ShowRow(roles::kLos)) row_.role = roles::kLos;
    noLotHeaderYet_ = false;
    lotHeaderJustPrinted_ = true;
  } else {
    bands_.ParkDetail();
  }
}

void CalcPrintRun::TitleRow(const Record& record) {
  row_.kind = CalcPrintRow::Kind::kTitle;
  if (TitleSumDue(record.position, false)) {
    holding_ = true;
    return;
  }
  titleSumPrinted_ = false;
  if (GroupHasContent(record.position, true) || options.CBnullMenge || numbering_.levels > 2) {
    TVAccess& titel = *views_.titel;
    titel.SetPosition(record.position);
    titel.GetDirect();
    // The lot number is part of the key because title numbers may repeat between lots: "1 | 2" and
    // "2 | 2" get separate sums.
    const QString key =
        fields::Trimmed(titel, "LOSNR") + QStringLiteral(" | ") + fields::Trimmed(titel, "TITELNR");
    if (!titles_.contains(key)) {
      titles_ << key;
      titleSums_.push_back(0);
    }
    titleStatus_ = int(fields::Whole(titel, "T_STATUS"));
    if (options.CBMat_AltEv || titleStatus_ == 0) {
      if (bands_.ShowRow(roles::kTitel)) row_.role = roles::kTitel;
    } else {
      bands_.ParkDetail();
    }
    lotHeaderJustPrinted_ = false;
    parentHandled_ = false;
  } else {
    bands_.ParkDetail();
    parentHandled_ = true;
  }
}

// ---------------------------------------------------------------- positions

bool CalcPrintRun::PositionPasses(double q, int statDr, double t) const {
  switch (mode) {
    case CalcPrintMode::kMaterial:
    case CalcPrintMode::kExternalService: {
      const std::string kind = mode == CalcPrintMode::kMaterial ? "NETTO2" : "NETTO3";
      // At level 2 a material print tests the field NETTO22. With that above 0 and a quantity of
      // 5, STATDR 0 passes, while STATDR 1 passes if CBMat_AltEv is on.
      const bool plain = statDr == 0 || statDr == 2 || statDr == 5 || statDr == 6 || statDr == 10;
      return PosReal(kind + L()) > 0 && (plain || options.CBMat_AltEv) &&
             (q != 0 || options.CBnullMenge);
    }
    case CalcPrintMode::kTime:
      return options.CBPosZeit || t != 0;
    default:
      return true;
  }
}

void CalcPrintRun::PositionRow(const Record& record) {
  row_.kind = CalcPrintRow::Kind::kPosition;
  TVAccess& pos = *views_.pos;
  engine_.CalcPosTotal(*views_.fkt, pos, Level());
  const double q = QuantityOf(pos, 0);
  const int statDr = int(fields::Whole(pos, "STATDR"));

  // Sums and copper are handled before the band and the filter are looked at, so a position that
  // gets no row still goes through them.
  if (mode == CalcPrintMode::kSummary) AddSummarySums(q, statDr);
  if (SumsOn()) AddPositionValue(record, q, statDr);
  AddCopper(q, statDr);

  TQRBand* band = bands_.Take(roles::kPosition);
  if (!band) {
    bands_.ParkDetail();
    return;
  }
  bands_.ParkDetail();
  // The same band object serves one position row after another; a page break requested for an
  // earlier position would otherwise repeat here.
  band->ForceNewPage = false;

  double t = 0;
  PositionValues(q, statDr, t);

  // Decided before PositionPasses, so the parts lines are walked even when the position's own row
  // is left out.
  if (statDr != 1 && statDr != 3 && statDr != 8 && options.CBStk) {
    const PartsLineOwner owner = PartsLineOwner::Of(pos);
    if (NextPartsLine(*views_.stk, *views_.lma, 'F', owner, {})) {
      partsPending_ = true;
      partsOwner_ = owner;
      parts_.Start();
    }
  }
  if (!PositionPasses(q, statDr, t)) return;
  // engine is the report engine, engine_ the calculation. A free space of 349 begins a new page,
  // 350 does not; without a report engine no break is asked for.
  if (engine && engine->FreeSpace() < kPositionBreakSpace) band->ForceNewPage = true;
  bands_.Install(*band);
  row_.role = roles::kPosition;
  longTextPending_ = true;
}

void CalcPrintRun::LongTextRow() {
  row_.kind = CalcPrintRow::Kind::kLongText;
  longTextPending_ = false;
  TQRBand* band = nullptr;
  if (options.CBLT1 && HasLongText(*views_.pos, *views_.pxn, *views_.ptx))
    band = bands_.Take(roles::kLangtext);
  // Parked even if no long text follows, or the position band would print a second time.
  bands_.ParkDetail();
  if (!band) return;
  for (print::TQRPrintable* element : band->Elements())
    if (auto* text = dynamic_cast<print::TWKRichText*>(element)) text->LangText = true;
  bands_.Install(*band);
  row_.role = roles::kLangtext;
}

void CalcPrintRun::PartsLineRow() {
  row_.kind = CalcPrintRow::Kind::kPartsLine;
  TVAccess& pos = *views_.pos;
  TVAccess& stk = *views_.stk;
  TVAccess& lma = *views_.lma;
  const double zeit = PosReal("ZEIT1" + L());
  const int statDr = int(fields::Whole(pos, "STATDR"));
  // STATDR 7 and 9 pass the test in PositionRow and are stopped here. The Has test also ensures
  // that the later Take of this role finds a band to dereference.
  if (!bands_.Has(roles::kStkPosition) || (!options.CBPosZeit && zeit == 0) || statDr == 1 ||
      statDr == 3 || statDr == 7 || statDr == 8 || statDr == 9) {
    partsPending_ = false;
    bands_.ParkDetail();
    return;
  }
  const PartsListWalk::Step step = parts_.Next(stk, lma, partsOwner_);
  // A step that is neither a line nor the end gives an empty row and leaves partsPending_ set, so
  // the walk goes on at the next call.
  if (step != PartsListWalk::Step::kLine) {
    bands_.ParkDetail();
    if (step == PartsListWalk::Step::kEnd) partsPending_ = false;
    return;
  }
  const int level = parts_.Level();
  const TVAccess& line = level == 2 ? lma : stk;
  bool prints = true;
  if (options.CBStk && options.cbxOhneNullmengen &&
      (LineQuantity(line, Level()) == 0 || QuantityOf(pos, 0) == 0))
    prints = false;
  // With CB2St the service line itself does not print; EnterService points the walk at the lines
  // below it, and level 2 lines are read from lma.
  if (level == 1 && options.CB2St && fields::Text(stk, "Art1") == u"S") {
    prints = false;
    parts_.EnterService(stk, Level());
  }
  const QString kind = fields::Text(line, level == 2 ? "ST_Art" : "Art1");
  if (mode == CalcPrintMode::kMaterial && kind != u"M") prints = false;
  if (mode == CalcPrintMode::kExternalService && kind != u"F") prints = false;

  TQRBand* band = bands_.Take(roles::kStkPosition);
  bands_.ParkDetail();
  // Prepare bound the layout's "Stückliste" labels to stk, so a level 2 line has to be copied
  // there before its values are set.
  if (level == 2) CopyServiceLine(lma, stk);
  PartsLineValues(*band);
  if (!prints) return;
  bands_.Install(*band);
  row_.role = roles::kStkPosition;
}

}  // namespace calc
