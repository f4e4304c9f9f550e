/*
 * Prints a project's materials as a pull-driven report: Prepare binds the layout's elements to the
 * views and hooks the report's events, after which each NextRow call yields one row. NextRow
 * rereads the current chain record and hands it to one row method, which parks the previous band
 * and installs another or leaves the row empty. Three pending flags carry the state between calls,
 * so one position record can produce a position row, a long-text row, several parts rows and a
 * subtotal. The chain moves on only when neither long text nor parts are pending. StartRun has to
 * run before the first NextRow, since it sets the level, the start record and the flags.
 */
#include "calc/print/MetalListRun.h"

#include <string>

#include "FieldNumbers.h"
#include "VAccess.h"
#include "calc/core/PosKalk.h"
#include "projectdata/core/FieldReads.h"
#include "report/core/WKLabel.h"

namespace calc {

namespace {

using print::TQRBand;
using print::TWKDBLabel;
using print::TWKExpr;
using print::TWKQuickRep;
using print::TWKRichText;

constexpr const char* kCountMask = "#######.##";
// Formats the area sum as well as the weight sum.
constexpr const char* kWeightMask = "######.###";

using projects::fields::Trimmed;

int StatusOf(const TVAccess& pos) {
  return int(controll::NumberOf(pos, "STATDR"));
}

// Parts lists are looked into for the statuses that print, the alternative and contingent ones
// only on request.
bool LooksIntoPartsList(int status, bool alternatives) {
  // Status 1 and values outside 0 to 9 reach the default, so their parts lists stay closed even
  // when alternatives are requested.
  switch (status) {
    case 0:
    case 2:
    case 4:
    case 5:
    case 6:
      return true;
    case 3:
    case 7:
    case 8:
    case 9:
      return alternatives;
    default:
      return false;
  }
}

}  // namespace

MetalListRun::MetalListRun(const MetalListViews& views, TPos_Kalk& engine)
    : v_(views), engine_(engine) {}

void MetalListRun::Progress(int percent) const {
  if (OnProgress) OnProgress(percent);
}

TWKQuickRep* MetalListRun::Prepare(print::TWKLayoutForm& layout) {
  TWKQuickRep* report = layout.Report();
  if (!report) return nullptr;
  for (TVAccess* view : {v_.postxt, v_.ptx, v_.pxn}) view->Clear();
  Progress(0);

  for (const auto& component : layout.Components()) {
    if (auto* rich = dynamic_cast<TWKRichText*>(component.get())) {
      const QString& base = rich->DocBaseName;
      if (base == u"Einleitungs-/Abschlußtext" || base == u"Zwischentext")
        rich->VAccess = v_.postxt;
      else if (base == u"Positions-Text")
        rich->VAccess = v_.pos;
      else
        continue;
      rich->TXTAccess = v_.ptx;
      rich->RTFAccess = v_.pxn;
    } else if (auto* label = dynamic_cast<TWKDBLabel*>(component.get())) {
      const QString& base = label->BaseName;
      if (base == u"Positionen")
        label->VAccess = v_.fkt;
      else if (base == u"Los")
        label->VAccess = v_.los;
      else if (base == u"Titel")
        label->VAccess = v_.titel;
      else if (base == u"Position")
        label->VAccess = v_.pos;
      else if (base == u"Stückliste")
        label->VAccess = v_.stk;
      else if (base == u"Artikel")
        label->VAccess = v_.mat;
    } else if (auto* expr = dynamic_cast<TWKExpr*>(component.get())) {
      // A disabled field prints nothing; an enabled one does what the layout chooser made it do.
      expr->OnPrint = [this, chooser = std::move(expr->OnPrint)](print::TWKCustomExpr& sender,
                                                                 QString& value) {
        // The set holds element addresses, so the sender is matched by identity and not by its
        // VarName. It is looked up at print time, which lets SetPositionLabels switch a field from
        // one position to the next without touching the handler.
        if (disabled_.count(static_cast<const TWKExpr*>(&sender))) {
          value.clear();
        } else if (chooser) {
          chooser(sender, value);
        }
      };
    }
  }
  Progress(20);

  bands_.Prepare(report);
  disabled_.clear();
  Progress(30);
  bands_.ParkRoleBands({roles::kLos, roles::kTitel, roles::kPosition, roles::kPageHeader,
                        roles::kLangtext, roles::kZwSummary, roles::kPageHeader2,
                        roles::kStkPosition});
  Progress(50);

  // The handlers capture this run, so it must still exist whenever the report fires one of them.
  report->BeforePrint = [this](TWKQuickRep&, bool& print) { StartRun(print); };
  report->OnNeedData = [this](TWKQuickRep&, bool& more) { more = NextRow(); };
  // The engine tells no page number; the pages are counted from the run's start.
  report->OnStartPage = [this](TWKQuickRep&) { StartPage(page_ + 1); };
  report->OnEndPage = [this](TWKQuickRep&) { EndPage(page_); };
  return report;
}

// Reads the level and the first record from the project view's buffer as it stands; the project
// must have been read into it beforehand.
void MetalListRun::StartRun(bool& printReport) {
  weight_ = area_ = 0;
  v_.pos->Clear();
  const int level = int(controll::NumberOf(*v_.fkt, "AUFEBENE"));
  // A level outside 1 to 3 falls back to 1: a stored 0 or 4 both calculate on level 1. The level
  // later becomes part of field names such as FESTON1.
  level_ = level >= 1 && level <= 3 ? level : 1;
  steps_.Start(uint32_t(controll::NumberOf(*v_.fkt, "ERSTEPOS")));
  longTextPending_ = partsPending_ = subtotalPending_ = false;
  walk_.Start();
  disabled_.clear();
  page_ = 0;
  printReport = true;
}

bool MetalListRun::NextRow() {
  // Tested before the end of the chain, because the chain has already moved past the position when
  // its subtotal is due. For the last position Ended() may already be true here, and its sums
  // would otherwise be lost.
  if (subtotalPending_) {
    SubtotalRow();
    return true;
  }
  if (steps_.Ended()) return false;
  TVAccess& pos = *v_.pos;
  // The record is read afresh for every row, so values written into the buffer by an earlier row,
  // such as StatAnz, do not last into the long-text or parts rows.
  pos.Clear();
  pos.SetPosition(steps_.Current());
  // A failed read ends the report just as the end of the chain does.
  if (pos.GetDirect() != 0) return false;

  QChar kind = KindOf(pos);
  // Long text goes before parts when both are pending, which gives the order position, long text,
  // parts lines, subtotal.
  if (longTextPending_)
    kind = u'R';
  else if (partsPending_)
    kind = u'S';
  switch (kind.unicode()) {
    case u'L':
      LotOrTitleRow(*v_.los, roles::kLos);
      break;
    case u'T':
      LotOrTitleRow(*v_.titel, roles::kTitel);
      break;
    case u'P':
      PositionRow();
      break;
    case u'R':
      LongTextRow();
      break;
    case u'S':
      PartsLineRow();
      break;
    default:
      // An unknown kind gives an empty row, and the chain still moves on.
      bands_.ParkDetail();
      break;
  }
  // A pending row stays on the record; the subtotal row after a parts list reads none.
  if (!longTextPending_ && !partsPending_)
    steps_.MoveTo(uint32_t(controll::NumberOf(pos, "NAECHST")));
  return true;
}

void MetalListRun::StartPage(int page) {
  page_ = page;
  bands_.StartOfPage(page);
}

void MetalListRun::EndPage(int page) {
  bands_.EndOfPage(page);
}

bool MetalListRun::ExprEnabled(const TWKExpr& expr) const {
  return disabled_.count(&expr) == 0;
}

// ---- Rows

void MetalListRun::LotOrTitleRow(TVAccess& view, const QString& role) {
  // Reads the same record position through the lot or title view, since the layout's labels for
  // that area are bound to that view and not to the position view.
  view.SetPosition(steps_.Current());
  view.GetDirect();
  bands_.ParkDetail();
  if (TQRBand* band = bands_.Take(role); band && options.CBLosTitel) bands_.Install(*band);
}

// Moves the material view as a side effect: on a hit it holds the found record, which callers then
// read or print; on a miss the previous material is gone.
bool MetalListRun::MaterialExists(const QString& account) {
  TVAccess& mat = *v_.mat;
  mat.Clear();
  mat.SetIndexNumber(0);
  mat.SetFieldValue("M_Konto", account.toStdString());
  return mat.GetEqual() == 0;
}

// Stops at the first hit and leaves the parts-list, service and material views wherever the search
// ended. Callers must reposition whatever they need afterwards.
bool MetalListRun::HasMaterialLine(const PartsLineOwner& owner) {
  TVAccess& stk = *v_.stk;
  TVAccess& lma = *v_.lma;
  for (bool line = NextPartsLine(stk, lma, 'F', owner, {}); line;
       line = NextPartsLine(stk, lma, 'N', owner, {})) {
    const QString kind = Trimmed(stk, "Art1");
    if (kind == u"M" && MaterialExists(Trimmed(stk, "Konto"))) return true;
    // Without CB2St a service line is passed over, so a list made up only of service lines counts
    // as having no material.
    if (!options.CB2St || kind != u"S") continue;
    const QString service = Trimmed(stk, "Konto");
    for (bool part = NextPartsLine(stk, lma, '1', owner, service); part;
         part = NextPartsLine(stk, lma, '2', owner, service))
      if (Trimmed(lma, "ST_Art") == u"M" && MaterialExists(Trimmed(lma, "Konto"))) return true;
  }
  return false;
}

void MetalListRun::WriteStatAnz() {
  TVAccess& pos = *v_.pos;
  const int status = StatusOf(pos);
  // Level 2, for example, reads FESTON2.
  const bool fixed = Trimmed(pos, ("FESTON" + std::to_string(level_)).c_str()) == u"True";
  QString text = StatusText(status);
  if (fixed)
    text = IsNonAdding(status) ? FixedPriceStatusText(status) : text + QStringLiteral(" Festpreis");
  pos.SetFieldValue("StatAnz", text.toStdString());
}

// The same band serves position after position, so each label and field is set in both directions;
// setting only the hidden case would carry over to the next position.
void MetalListRun::SetPositionLabels(TQRBand& band, bool material, bool materialLines) {
  const bool serviceFigures = !material && materialLines;
  for (print::TQRPrintable* element : band.Elements()) {
    if (auto* label = dynamic_cast<TWKDBLabel*>(element)) {
      if (label->VarName == u"POSBEZ1")
        label->Visible = options.CBPosBez || material;
      else if (label->VarName == u"MENGE" || label->VarName == u"PosGewicht" ||
               label->VarName == u"PosFlaeche")
        label->Visible = !serviceFigures;
    } else if (auto* expr = dynamic_cast<TWKExpr*>(element)) {
      if (!material && (expr->VarName == u"QM" || expr->VarName == u"KG"))
        disabled_.insert(expr);
      else
        disabled_.erase(expr);
    }
  }
}

void MetalListRun::PositionRow() {
  TVAccess& pos = *v_.pos;
  const QString kennung = Trimmed(pos, "KENNUNG");
  const QChar kind = kennung.isEmpty() ? QChar(u' ') : kennung.front();
  engine_.CalcPosTotal(*v_.fkt, pos, level_);
  const int status = StatusOf(pos);

  TQRBand* band = bands_.Take(roles::kPosition);
  bands_.ParkDetail();
  // Without a position band no flag is set, so the position gets no long-text, parts or subtotal
  // rows either.
  if (!band) return;
  const QString account = Trimmed(pos, "POS_KONTO");
  const bool material = MaterialExists(account);
  WriteStatAnz();

  bool materialLines = false;
  if (options.CBStk && LooksIntoPartsList(status, options.CBMat_AltEv)) {
    materialLines = HasMaterialLine(PartsLineOwner::Of(pos));
    if (materialLines) {
      partsPending_ = true;
      // Restarts the walk so that the parts rows begin at the first line, independent of the
      // search just made.
      walk_.Start();
    }
  }
  if (!material && !((kind == u'S' || kind == u'X') && materialLines)) return;
  // The search above moved the material view; the band shows the position's own material.
  if (material && materialLines) MaterialExists(account);
  SetPositionLabels(*band, material, materialLines);
  bands_.Install(*band);
  longTextPending_ = true;
}

void MetalListRun::LongTextRow() {
  // Cleared before the early returns, so that a switched-off or missing long text costs one empty
  // row and the run then goes on to the parts or the next record.
  longTextPending_ = false;
  bands_.ParkDetail();
  if (!options.CBLT1) return;
  TQRBand* band = bands_.Take(roles::kLangtext);
  if (!band) return;
  for (print::TQRPrintable* element : band->Elements())
    if (auto* rich = dynamic_cast<TWKRichText*>(element)) rich->LangText = true;
  bands_.Install(*band);
}

void MetalListRun::PartsLineRow() {
  bands_.ParkDetail();
  if (!bands_.Has(roles::kStkPosition)) {
    // Ends the parts without requesting a subtotal, as nothing has been summed.
    partsPending_ = false;
    return;
  }
  TVAccess& pos = *v_.pos;
  TVAccess& stk = *v_.stk;
  TVAccess& lma = *v_.lma;
  const PartsListWalk::Step step = walk_.Next(stk, lma, PartsLineOwner::Of(pos));
  // The parts stay pending: this row is empty and the next call continues with the position's own
  // list.
  if (step == PartsListWalk::Step::kServiceEnded) return;
  if (step == PartsListWalk::Step::kEnd) {
    partsPending_ = false;
    subtotalPending_ = true;
    return;
  }

  const bool inService = walk_.Level() == 2;
  // The multiplier of the line's own list: a service line entered below counts once.
  const double multiplier = walk_.Multiplier();
  const QString kind = inService ? Trimmed(lma, "ST_Art") : Trimmed(stk, "Art1");
  if (!inService && options.CB2St && kind == u"S") walk_.EnterService(stk, level_);
  TQRBand* band = bands_.Take(roles::kStkPosition);
  // After the copy, the quantity and account below are read from the parts-list view for both
  // kinds of line.
  if (inService) CopyServiceLine(lma, stk);
  // Position quantity 3, line quantity 2.5 and multiplier 4 give 3 * 2.5 * 4 = 30.
  const double total = QuantityOf(pos, 0) * LineQuantity(stk, level_) * multiplier;
  for (print::TQRPrintable* element : band->Elements()) {
    auto* label = dynamic_cast<TWKDBLabel*>(element);
    if (!label || label->VarName != u"StkGESMenge") continue;
    label->Caption = print::FormatNumberByMask(QString::fromLatin1(kCountMask), total);
    break;
  }
  // The lookup also puts the material view on the line's material, whose weight and area are read
  // next. Other lines leave the row empty and add nothing to the sums.
  if (kind != u"M" || !MaterialExists(Trimmed(stk, "Konto"))) return;
  // Sums the unrounded figures: a weight of 1.25 with a total of 30 adds 37.5.
  weight_ += controll::NumberOf(*v_.mat, "Werks_Gewicht1") * total;
  area_ += controll::NumberOf(*v_.mat, "Werks_Flaeche1") * total;
  bands_.Install(*band);
}

void MetalListRun::SubtotalRow() {
  bands_.ParkDetail();
  if (TQRBand* band = bands_.Take(roles::kZwSummary)) {
    for (print::TQRPrintable* element : band->Elements()) {
      auto* label = dynamic_cast<TWKDBLabel*>(element);
      if (!label) continue;
      const QString name = label->VarName.trimmed();
      if (name == u"StkGESKG")
        label->Caption = print::FormatNumberByMask(QString::fromLatin1(kWeightMask), weight_);
      else if (name == u"StkGESQM")
        label->Caption = print::FormatNumberByMask(QString::fromLatin1(kWeightMask), area_);
    }
    bands_.Install(*band);
  }
  subtotalPending_ = false;
  // Reset even when the layout has no subtotal band, so the next position starts from zero; it
  // must follow the captions, which read the sums.
  weight_ = area_ = 0;
}

}  // namespace calc
