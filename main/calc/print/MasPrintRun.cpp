/*
 * Prints measurement sheets as a step machine: each report request reads the current chain record,
 * puts at most one band in the detail place and either stays on the record or moves on. A
 * position, room or group needs several steps, so flags carry what is still to come between them:
 * lines first, then the sum. Figures travel through the position view's buffer, where the labels
 * read them, so whatever moves that view must restore it before a band is printed. OpenProject
 * comes first, then Prepare, which hooks the events; StartRun resets all state of a run.
 */
#include "calc/print/MasPrintRun.h"

#include <algorithm>
#include <map>

#include "ControllKeys.h"
#include "FieldNumbers.h"
#include "VAccess.h"
#include "calc/core/MeasurementLanguage.h"
#include "projectdata/core/ChainWalker.h"
#include "projectdata/core/FieldReads.h"
#include "report/core/WKLabel.h"

namespace calc {

namespace {

using print::TQRBand;
using print::TWKDBCustomLabel;
using print::TWKLabel;
using print::TWKQuickRep;
using print::TWKRichText;

const QString kMasMenge = QStringLiteral("MasMenge");
const QString kDruckDatum = QStringLiteral("DruckDatum");

using projects::fields::Trimmed;

// The kind letter of the record in the view: a position of `Kennung` "T" is a text ("X").
QChar ChainKind(const TVAccess& record) {
  // The letter "X" keeps texts out of the groups and of the position steps, and it is the letter
  // the selection has to name them by.
  const QChar kind = KindOf(record);
  if (kind == u'P' && Trimmed(record, "KENNUNG").startsWith(u'T')) return u'X';
  return kind;
}

// The quantity mask of the measurement bands by the unit of the lines shown.
QString QuantityMask(const QString& unit) {
  // Only the first letter counts, in either case: "kg" gives three decimals, "m" gives two, and a
  // missing unit gives three.
  const QChar first = unit.isEmpty() ? QChar(u' ') : unit.front().toUpper();
  const bool three =
      first == u' ' || first == u'C' || first == u'G' || first == u'K' || first == u'T';
  return three ? QStringLiteral("#,###,###.###") : QStringLiteral("#,###,###.##");
}

// Hides the address lines whose project field is empty and moves the lines below them up.
void ShowAddressLines(TQRBand& band, const TVAccess& project) {
  static const std::map<QString, const char*> kSource = {{QStringLiteral("AdrName1"), "ANREDE"},
                                                         {QStringLiteral("AdrName2"), "BEZEICHN"},
                                                         {QStringLiteral("AdrName3"), "BRANCHE"},
                                                         {QStringLiteral("AdrName4"), "POSTFACH"}};
  static const QStringList kOrder = {"AdrName1", "AdrName2",   "AdrName3",
                                     "AdrName4", "AdrStrasse", "AdrOrt"};
  double shift = 0;
  for (const QString& name : kOrder) {
    for (print::TQRPrintable* element : band.Elements()) {
      auto* label = dynamic_cast<TWKDBCustomLabel*>(element);
      if (!label || label->VarName != name) continue;
      label->size.top -= shift;
      const auto source = kSource.find(name);
      if (source != kSource.end() && Trimmed(project, source->second).isEmpty()) {
        label->Visible = false;
        shift += label->size.height;
      }
    }
  }
}

}  // namespace

// ---------------------------------------------------------------- groups

void MasGroups::Add(const QString& posNr, uint32_t position) {
  // An equal number wins over the looser comparison below, which is tried only when no group has
  // this number as its key.
  if (MasGroup* group = Find(posNr)) {
    group->members.push_back(position);
    return;
  }
  // "LL.TT.PPP" numbers of other lots join the group whose number agrees from the fourth on.
  const bool dotted = posNr.size() > 5 && posNr[2] == u'.' &&
                      (posNr[5] == u'.' || (posNr.size() > 6 && posNr[6] == u'.'));
  if (dotted) {
    // The tail starts after the lot part: "01.02.003" and "02.02.003" both give "02.003", so the
    // second joins the group keyed "01.02.003" and gets no group of its own.
    const QString tail = posNr.mid(3, 10);
    for (MasGroup& group : groups_) {
      if (group.key != posNr && group.key.mid(3, 10) == tail) {
        group.members.push_back(position);
        return;
      }
    }
  }
  groups_.push_back(MasGroup{posNr, {position}});
}

// The pointer leads into the vector, so it is valid only until Add opens another group or Clear is
// called.
MasGroup* MasGroups::Find(const QString& posNr) {
  for (MasGroup& group : groups_)
    if (group.key == posNr) return &group;
  return nullptr;
}

uint32_t MasGroups::TakeNext(const QString& posNr) {
  MasGroup* group = Find(posNr);
  if (!group || group->members.size() < 2) return 0;
  // The first member stays as the head of the group. Members 10, 50, 90 yield 50, then 90, then 0,
  // and leave just 10.
  const uint32_t next = group->members[1];
  group->members.erase(group->members.begin() + 1);
  return next;
}

// False as well for a number that joined a group under another key, so such a position does not
// head a printed group.
bool MasGroups::HasFurther(const QString& posNr) {
  const MasGroup* group = Find(posNr);
  return group && group->members.size() > 1;
}

// ---------------------------------------------------------------- the run

MasPrintRun::MasPrintRun(const MasPrintViews& views) : v_(views) {
  // The callback is looked up at the time of the call, so OnProgress may be set after
  // construction. The hook holds this object's address, so the run has to stay where it was built.
  text_.OnProgress = [this](int value) {
    if (OnProgress) OnProgress(value);
  };
}

bool MasPrintRun::OpenProject(uint32_t projectPos) {
  TVAccess& fkt = *v_.fkt;
  fkt.SetPosition(projectPos);
  if (projectPos == 0 || fkt.GetDirect() != 0) return false;
  projectPos_ = projectPos;
  firstPos_ = uint32_t(controll::NumberOf(fkt, "ERSTEPOS"));
  // `TRechNr` names the next partial invoice; a missing or non-numeric one counts as 0.
  bool ok = false;
  const int next = Trimmed(fkt, "TRECHNR").toInt(&ok);
  // `TRechNr` 4 gives 3, 60 is cut to 40, and both 0 and an unreadable number end at 0.
  maxPartial_ = std::clamp(ok ? next - 1 : -1, 0, 40);
  return true;
}

TWKQuickRep* MasPrintRun::Prepare(print::TWKLayoutForm& layout) {
  TWKQuickRep* report = layout.Report();
  if (!report) return nullptr;
  for (TVAccess* view : {v_.ptx, v_.pxn}) view->Clear();
  // The project is read again because the address lines below are shown or hidden by the fields in
  // this buffer.
  if (projectPos_ != 0) {
    v_.fkt->SetPosition(projectPos_);
    v_.fkt->GetDirect();
  }

  for (const auto& component : layout.Components()) {
    if (auto* rich = dynamic_cast<TWKRichText*>(component.get())) {
      rich->VAccess = v_.pos;
      rich->TXTAccess = v_.ptx;
      rich->RTFAccess = v_.pxn;
    } else if (auto* label = dynamic_cast<TWKDBCustomLabel*>(component.get())) {
      const QString& base = label->BaseName;
      if (base == u"Dokumente")
        label->VAccess = v_.fkt;
      else if (base == u"Los")
        label->VAccess = v_.los;
      else if (base == u"Titel")
        label->VAccess = v_.titel;
      else if (base == u"Position")
        label->VAccess = v_.pos;
    } else if (auto* text = dynamic_cast<TWKLabel*>(component.get())) {
      if (text->Caption == kDruckDatum) text->Caption = printDate;
    }
  }
  for (TQRBand* band : report->Bands()) ShowAddressLines(*band, *v_.fkt);

  bands_.Prepare(report);
  bands_.ParkRoleBands({roles::kLos, roles::kTitel, roles::kPosition, masroles::kZeilenNr,
                        masroles::kMasSummary, masroles::kMasPosSummary, masroles::kMasRepSummary,
                        masroles::kMasBand, roles::kPageHeader, roles::kPageHeader2});
  // The bands held back are never printed, so their labels need no views.
  report->BeforePrint = [this](TWKQuickRep&, bool& print) { StartRun(print); };
  report->OnNeedData = [this](TWKQuickRep&, bool& more) { more = NextRow(); };
  // The engine tells no page number; the pages are counted from the run's start.
  report->OnStartPage = [this](TWKQuickRep&) { StartPage(page_ + 1); };
  report->OnEndPage = [this](TWKQuickRep&) { EndPage(page_); };
  return report;
}

void MasPrintRun::StartRun(bool& printReport) {
  // Stays false on the early returns below, so nothing prints unless both the project and the
  // first chain record read.
  printReport = false;
  positionOpen_ = linesPrinted_ = roomOpen_ = repSummaryDue_ = groupOpen_ = stayOnRecord_ = false;
  posSum_ = pendingTotal_ = grandTotal_ = 0;
  printed_.clear();
  warnings_.clear();
  groups_.Clear();
  chainBroken_ = false;
  page_ = 0;
  text_.Options = lines;
  text_.SetText({});

  TVAccess& fkt = *v_.fkt;
  fkt.SetPosition(projectPos_);
  if (projectPos_ == 0 || fkt.GetDirect() != 0) return;
  firstPos_ = uint32_t(controll::NumberOf(fkt, "ERSTEPOS"));
  // Grouping walks the whole chain with the position view, so it must come before that view is set
  // to the first record.
  if (kind == maskinds::kZusammenstellung) BuildGroups();
  steps_.Start(firstPos_);
  TVAccess& pos = *v_.pos;
  pos.Clear();
  pos.SetPosition(firstPos_);
  if (firstPos_ == 0 || pos.GetDirect() != 0) return;
  printReport = true;
}

void MasPrintRun::BuildGroups() {
  TVAccess& pos = *v_.pos;
  projects::VAccessChainSource source(pos);
  projects::ChainWalker walker(source, firstPos_);
  // Every position of the chain is grouped, whatever the selection says; the selection is applied
  // later, in ReadCurrent.
  while (walker.Next())
    if (ChainKind(pos) == u'P')
      groups_.Add(projects::fields::Text(pos, "POSNR"), walker.Current().position);
  if (walker.Outcome() == projects::ChainOutcome::kLinkBack ||
      walker.Outcome() == projects::ChainOutcome::kSelfLink)
    chainBroken_ = true;
}

void MasPrintRun::LoadText(MeasurementText& text) {
  text.Options = lines;
  text.Load(*v_.pos, *v_.mas);
  // The unit belongs to the lines waiting in text_. A title's probe text must not change it, or
  // those lines would get the wrong quantity mask.
  if (&text == &text_) {
    const QString unit = projects::fields::Text(*v_.pos, "EM");
    textUnit_ = unit.isEmpty() ? QStringLiteral(" ") : unit;
  }
  for (const QString& warning : text.Warnings())
    if (!warnings_.contains(warning)) warnings_ << warning;
}

bool MasPrintRun::ReadCurrent(QChar& kind) {
  TVAccess& pos = *v_.pos;
  while (!steps_.Ended()) {
    pos.Clear();
    pos.SetPosition(steps_.Current());
    // A record that does not read ends the run just as the end of the chain does.
    if (pos.GetDirect() != 0) return false;
    kind = ChainKind(pos);
    if (IsSelected(selection, kind, steps_.Current())) return true;
    steps_.MoveTo(uint32_t(controll::NumberOf(pos, "NAECHST")));
  }
  return false;
}

bool MasPrintRun::NextRow() {
  bands_.ParkDetail();
  QChar kind;
  if (!ReadCurrent(kind)) {
    bool more = false;
    EndOfChain(more);
    return more;
  }
  // Taken before the handlers run, because they move the position view and write into its buffer.
  const uint32_t next = uint32_t(controll::NumberOf(*v_.pos, "NAECHST"));
  switch (kind.unicode()) {
    case u'L':
    case u'T':
      LotOrTitle(kind);
      break;
    case u'P':
      PositionStep();
      break;
    default:
      break;
  }
  // While a position is open or a room is being closed, the same record is read again in the next
  // step. True is returned even if no band was placed: a skipped record does not end the report.
  if (!positionOpen_ && !stayOnRecord_) steps_.MoveTo(next);
  return true;
}

void MasPrintRun::EndOfChain(bool& more) {
  more = false;
  // An open room takes two more steps here: the first prints its lines, the second its sum and
  // closes it. The third call finds no open room and ends the report. The chain walk stays ended
  // meanwhile, so NextRow comes back here each time.
  if (!roomOpen_) return;
  if (linesPrinted_) {
    if (TQRBand* band = Place(masroles::kMasPosSummary)) ShowLines(*band);
    if (posSum_ != 0) {
      SetQuantity(posSum_);
      posSum_ = 0;
    }
    roomOpen_ = false;
    more = true;
  } else if (TQRBand* band = Place(masroles::kMasBand)) {
    ShowLines(*band);
    SetQuantity(text_.MeasuredTotal());
    linesPrinted_ = true;
    more = true;
  }
}

// Spreads the end of a room over the steps at one lot or title: lines first, then the sum, both
// with the walk held on the record. Only the step after that handles the lot or title itself.
bool MasPrintRun::CloseRoom() {
  if (linesPrinted_) {
    if (TQRBand* band = Place(masroles::kMasPosSummary)) ShowLines(*band);
    if (posSum_ != 0) {
      SetQuantity(posSum_);
      posSum_ = 0;
    }
    roomOpen_ = linesPrinted_ = false;
    return true;
  }
  if (TQRBand* band = Place(masroles::kMasBand)) {
    ShowLines(*band);
    SetQuantity(text_.MeasuredTotal());
    linesPrinted_ = true;
    // Without this the walk would pass the lot or title while the room still uses its steps, and
    // its own band would be lost.
    stayOnRecord_ = true;
    return true;
  }
  // Without a lines band the room closes here and the lot or title prints in this step.
  roomOpen_ = false;
  return false;
}

void MasPrintRun::LotOrTitle(QChar kind) {
  if (roomOpen_ && CloseRoom()) return;
  // Also when the lot or title prints nothing: the walk must go on past it.
  stayOnRecord_ = false;
  const uint32_t record = steps_.Current();
  const bool lot = kind == u'L';
  // Both tests walk ahead with the position view and put it back on this record before they
  // return.
  if (lot ? !LotHasQuantity(record) : !TitleHasLines(record)) return;
  TVAccess& view = lot ? *v_.los : *v_.titel;
  view.SetPosition(record);
  view.GetDirect();
  Place(lot ? roles::kLos : roles::kTitel);
}

bool MasPrintRun::LotHasQuantity(uint32_t lot) {
  TVAccess& pos = *v_.pos;
  const QString losNr = projects::fields::Text(pos, "LOSNR");
  projects::VAccessChainSource source(pos);
  projects::ChainWalker walker(source, lot);
  double sum = 0;
  // The walk begins at the lot record itself and stops at the first record with another lot
  // number. The number is read beforehand because each step overwrites the buffer.
  while (walker.Next() && projects::fields::Text(pos, "LOSNR") == losNr)
    if (KindOf(pos) == u'P') sum += QuantityOf(pos, 0);
  pos.SetPosition(lot);
  pos.GetDirect();
  return sum > 0;
}

bool MasPrintRun::TitleHasLines(uint32_t title) {
  TVAccess& pos = *v_.pos;
  const QString titelNr = projects::fields::Text(pos, "TITELNR");
  projects::VAccessChainSource source(pos);
  projects::ChainWalker walker(source, title);
  // A text of its own, so that looking ahead does not replace the lines held in text_.
  MeasurementText probe;
  bool found = false;
  while (!found && walker.Next() && projects::fields::Text(pos, "TITELNR") == titelNr) {
    if (KindOf(pos) != u'P') continue;
    LoadText(probe);
    found = !probe.Text().isEmpty();
  }
  pos.SetPosition(title);
  pos.GetDirect();
  return found;
}

void MasPrintRun::PositionStep() {
  // The stored quantity, before a band of this step writes its own.
  const double stored = QuantityOf(*v_.pos, 0);
  if (repSummaryDue_) {
    if (grandTotal_ != 0)
      if (TQRBand* band = Place(masroles::kMasRepSummary)) {
        ShowLines(*band);
        SetQuantity(grandTotal_);
      }
    // Cleared even when the layout has no band for it, so the next sum starts from 0.
    grandTotal_ = 0;
    repSummaryDue_ = false;
  }
  if (positionOpen_) {
    OpenPosition();
    return;
  }

  // A position met for the first time.
  if (!roomOpen_) {
    LoadText(text_);
    pendingTotal_ = text_.MeasuredTotal();
  }
  const bool emptyText = text_.Text().isEmpty();
  // Where the layout can print lines, a position without them is passed over entirely and cannot
  // open a room.
  if (emptyText && bands_.Has(masroles::kMasBand)) return;
  if (roomMeasurement) {
    roomOpen_ = true;
    // Stored quantities are not added up here: with 0, 12.5 and 8 in turn, the room keeps 12.5.
    if (posSum_ == 0) posSum_ = stored;
  } else if (kind != maskinds::kPositionsliste) {
    positionOpen_ = true;
  }
  // Without a position band this step prints nothing, but the open flags stay set, so the lines
  // and the sum still follow.
  if (!bands_.Has(roles::kPosition)) return;
  if (emptyText && stored == 0 && pendingTotal_ == 0) {
    positionOpen_ = false;
    return;
  }
  const QString number = projects::fields::Text(*v_.pos, "POSNR");
  // Stays false for a list kind other than these three, and the position is then closed again
  // without its lines.
  bool place = false;
  if (kind == maskinds::kAufmassliste)
    place = true;
  else if (kind == maskinds::kPositionsliste)
    place = !printed_.contains(number);
  else if (kind == maskinds::kZusammenstellung)
    place = groups_.HasFurther(number);
  if (!place) {
    positionOpen_ = false;
    return;
  }
  Place(roles::kPosition);
  TVAccess& pos = *v_.pos;
  // Written after the sum band's turn, so the buffer holds the position's own quantity again. The
  // amount is computed from the same value: 12.5 at an `EPreis` of 4 gives 50.
  SetQuantity(stored);
  pos.SetFieldValue("GESAMT", TControllKeys::Round2(stored * controll::NumberOf(pos, "EPREIS")));
  if (kind != maskinds::kZusammenstellung) printed_ << number;
}

void MasPrintRun::OpenPosition() {
  TVAccess& pos = *v_.pos;
  if (linesPrinted_) {
    TQRBand* band = Place(masroles::kMasPosSummary);
    double value = text_.MeasuredTotal();
    if (posSum_ != 0) {
      // The rounded value is what gets added, so the later total agrees with the sums as printed.
      // Without a collected sum the band shows the measured total of the lines.
      value = TControllKeys::RoundQuantity(posSum_, textUnit_);
      grandTotal_ += value;
      posSum_ = 0;
    }
    if (band) {
      ShowLines(*band);
      SetQuantity(value);
    }
    if (!groupOpen_) {
      positionOpen_ = false;
      // The sum over positions is not printed now; the next position step offers it before its own
      // band.
      repSummaryDue_ = true;
    }
    linesPrinted_ = false;
    return;
  }
  TQRBand* band = Place(masroles::kMasBand);
  if (!band) {
    positionOpen_ = false;
    return;
  }
  ShowLines(*band);
  // Total and title number are kept because loading a member's lines replaces text_ before this
  // step's band is printed.
  const double shownTotal = text_.MeasuredTotal();
  const QString shownTitel = text_.TitelNr();
  SetQuantity(shownTotal);
  pos.SetFieldValue("TITELNR", shownTitel.toStdString());
  if (pendingTotal_ != 0) {
    // A total is counted only once its lines are shown, and then cleared so that it cannot count
    // twice.
    posSum_ += pendingTotal_;
    pendingTotal_ = 0;
  }
  if (kind != maskinds::kZusammenstellung) {
    linesPrinted_ = true;
    return;
  }
  // For members 10, 50, 90 the first step shows the lines of 10 and loads 50, the second shows 50
  // and loads 90, the third shows 90 and finds no further member. The fourth step prints the one
  // sum.
  const uint32_t member = groups_.TakeNext(projects::fields::Text(pos, "POSNR"));
  if (member == 0) {
    groupOpen_ = false;
    linesPrinted_ = true;
    return;
  }
  groupOpen_ = true;
  // The member's lines print in the next step; this step's band shows the lines loaded before.
  const uint32_t here = steps_.Current();
  pos.SetPosition(member);
  if (pos.GetDirect() == 0) {
    LoadText(text_);
    pendingTotal_ = text_.MeasuredTotal();
  }
  // The walk stands on the group's head, so its record goes back into the buffer. That read
  // discards the computed fields, which is why quantity and title number are written a second
  // time.
  pos.SetPosition(here);
  pos.GetDirect();
  SetQuantity(shownTotal);
  pos.SetFieldValue("TITELNR", shownTitel.toStdString());
}

// ---------------------------------------------------------------- bands

TQRBand* MasPrintRun::Place(const QString& role) {
  return bands_.ShowRow(role);
}

void MasPrintRun::ShowLines(TQRBand& band) {
  QString text = text_.Text();
  qsizetype end = text.size();
  while (end > 0 && text[end - 1].isSpace()) --end;
  text.truncate(end);
  // This local hides the member of the same name, which holds the print options.
  const QStringList lines = SplitLines(text);
  const QString mask = QuantityMask(textUnit_.trimmed());
  for (print::TQRPrintable* element : band.Elements()) {
    if (auto* rich = dynamic_cast<TWKRichText*>(element)) {
      // Prepare bound the rich text to the position view for long texts; here it is unbound and
      // given the measurement lines directly.
      rich->VAccess = nullptr;
      rich->Lines = lines;
    } else if (auto* label = dynamic_cast<TWKDBCustomLabel*>(element)) {
      if (label->VarName == kMasMenge) label->Format = mask;
    }
  }
}

// Changes the buffer only. The next read of the position view drops the value, so it has to be set
// after the last read of a step.
void MasPrintRun::SetQuantity(double value) {
  v_.pos->SetFieldValue("MENGE01", value);
}

void MasPrintRun::StartPage(int page) {
  // Kept so that the end of the page reports the same number and the next page counts on from it;
  // the first page is 1.
  page_ = page;
  bands_.StartOfPage(page);
}

void MasPrintRun::EndPage(int page) {
  bands_.EndOfPage(page);
}

}  // namespace calc
