/*
 * Turns a chain of items into numbered record lines; Emit is the one place that counts them, keeps
 * the first failure and calls the sink. The offer walks lots and positions itself and adds up lot
 * and offer totals, while the two bills of quantities share LvWalk, which handles groups, texts
 * and item kinds and calls back for a position's priced records. The mask goes into record 00
 * first and is then replaced through MaskAfterHeader before an OZ is built from it. PercentRanges
 * carries state from position to position, so positions must be marked once each and in writing
 * order. Group ends and record 99 follow only a walk that ended without loop, failure or cancel.
 */
#include "gaeb/core/gaeb90/Gaeb90Writer.h"

#include <QFile>
#include <QFileInfo>

#include "ControllKeys.h"
#include "ControllText.h"
#include "TextCodePages.h"
#include "gaeb/core/AwardExchange.h"
#include "gaeb/core/GaebState.h"
#include "gaeb/core/GaebSurface.h"
#include "projectdata/core/ChainWalker.h"

namespace gaeb::gaeb90 {

namespace {

const QChar kBlank = QLatin1Char(' ');

HeaderValues LvHeader(const QString& kind, const QString& mask) {
  HeaderValues h;
  h.dataKind = kind;
  h.mask = mask;
  return h;
}

// Items with these two Kennungen are written as record 20 in the bill of quantities and stay out
// of the lot total in the offer.
bool IsTextKennung(const QString& kennung) {
  const QString k = kennung.trimmed();
  return k == QStringLiteral("T") || k == QStringLiteral("Z");
}

// The empty case is tested first because front() must not be called on an empty string.
QChar KennungChar(const QString& kennung) {
  const QString k = kennung.trimmed();
  return k.isEmpty() ? kBlank : k.front();
}

// The parts of a text broken into lines of at most max characters, the rest of each line carried
// in front of the next.
QStringList BreakLines(const QStringList& lines, int max) {
  QStringList out;
  // The carried rest is joined to the next line with no blank between them, so a line that is too
  // long reflows the lines after it.
  QString carry;
  for (const QString& line : lines) {
    QString first, rest;
    TControllText::SplitText(carry + line, max, first, rest);
    out << first;
    carry = rest;
  }
  // What is left after the last line still needs lines of its own. A rest of blanks only is
  // dropped, so it gives no empty record at the end.
  while (!carry.trimmed().isEmpty()) {
    QString first, rest;
    TControllText::SplitText(carry, max, first, rest);
    out << first;
    carry = rest;
  }
  return out;
}

// A title designation split at 40: the first part, then rest and T_Bez2, then further rests.
QStringList DesignationLines(const QString& first, const QString& second) {
  // The result has at least one entry, even for two empty texts, so a title that starts a group
  // gets at least one record 12.
  QStringList out;
  QString part, rest;
  TControllText::SplitText(first, 40, part, rest);
  out << part;
  if (!rest.trimmed().isEmpty() || !second.trimmed().isEmpty()) {
    QString text = rest + second;
    while (!text.trimmed().isEmpty()) {
      TControllText::SplitText(text, 40, part, rest);
      out << part;
      text = rest;
    }
  }
  return out;
}

}  // namespace

// The source is held by reference and must outlive the returned walk. Each call builds a new
// walker at first, so the same walk can be run once to derive the mask and again to write.
ChainWalk ProjectChainWalk(
    projects::ChainSource& source, uint32_t first,
    std::function<std::optional<ChainItem>(const projects::ChainStep&)> read) {
  return [&source, first, read = std::move(read)](const ItemVisitor& visit) {
    projects::ChainWalker walker(source, first);
    while (walker.Next()) {
      std::optional<ChainItem> item = read(walker.Current());
      // An item that cannot be read ends the walk like the normal end of the chain; the caller
      // cannot tell the two apart from the result.
      if (!item) return WalkEnd::kEnd;
      // The walker's position replaces whatever read has put into the item.
      item->position = walker.Current().position;
      if (!visit(*item)) return WalkEnd::kStopped;
    }
    // Just these two outcomes count as a loop; every other one is reported as a normal end.
    const auto outcome = walker.Outcome();
    if (outcome == projects::ChainOutcome::kLinkBack ||
        outcome == projects::ChainOutcome::kSelfLink)
      return WalkEnd::kChainLoops;
    return WalkEnd::kEnd;
  };
}

// Open range and base go together with the entries, otherwise a range left open by an earlier run
// would go on marking positions.
void PercentRanges::Clear() {
  entries_.clear();
  open_.reset();
  base = 0;
}

// The keys are trimmed here because Mark compares trimmed keys exactly.
void PercentRanges::Add(const ChainItem& p) {
  entries_.append({p.vpLos.trimmed(), p.vpTitel.trimmed(), p.vpPos.trimmed(), p.bpLos.trimmed(),
                   p.bpTitel.trimmed(), p.bpPos.trimmed(), p.posNr.trimmed()});
}

QChar PercentRanges::Mark(const QString& los, const QString& titel, const QString& pos,
                          bool* wasOpen) {
  // With one range from 0010 to 0030 in the same lot and title, positions 0010, 0020 and 0030 get
  // "E" and 0040 gets a blank. Each call may open or close the range, so a second call for the
  // same position can change the result.
  const QString l = los.trimmed(), t = titel.trimmed(), p = pos.trimmed();
  if (wasOpen) *wasOpen = open_.has_value();
  // Entries are searched only while no range is open, and the first match in the order of adding
  // wins.
  if (!open_) {
    for (const PercentRange& e : entries_)
      if (e.fromLos == l && e.fromTitel == t && e.fromPos == p) {
        open_ = e;
        break;
      }
  }
  if (!open_) return kBlank;
  // Closing is tested in the same call as opening and after it, so a range whose two ends are the
  // same position still marks that position. The to-key of any entry closes the open range.
  for (const PercentRange& e : entries_)
    if (e.toLos == l && e.toTitel == t && e.toPos == p) {
      open_.reset();
      break;
    }
  return QLatin1Char('E');
}

bool OzNeedsQuestion(const QString& number) {
  QString n = number.trimmed();
  // The last character is exempt, so a number may end in a letter: "0010A" passes without a
  // question, "00A10" does not. An empty number passes too.
  n.chop(1);
  for (QChar c : n)
    if (!c.isDigit() && c != QLatin1Char('.') && c != kBlank) return true;
  return false;
}

QString OzQuestion(const QString& number) {
  return QStringLiteral(
             "Die verwendeten Ordnungszahlen entsprechen nicht\r\nden Vorgaben des "
             "Gaeb-Standards. Beim Austausch der\r\nDaten kann es somit zu Fehler "
             "kommen.\r\nGefundene Ordnungszahl: ") +
         number + QStringLiteral("\r\n\r\n") +
         QStringLiteral("Soll die Übergabe trotzdem fortgesetzt werden?");
}

// The state of one writer run.
struct TGaeb90Writer::Run {
  QString mask;
  // Number of the last line handed to the sink; the first line gets 1.
  int counter = 0;
  int positions = 0;
  QString oz;  // the item being written, for an overflow
  WriteEnd failed = WriteEnd::kDone;
  // Once set it stays set: Emit then does nothing more, and the walks end after the current item.
  bool stop = false;
  bool ozAsked = false;
  bool lumpSums = false;
  // LV groups
  QString lotOz;
  QStringList titles;  // innermost last
  bool titleFlag = false;
  // offer
  bool lotOpen = false;
  // Both take the same amounts, except that items with Kennung T or Z go into offerTotal alone.
  double lotTotal = 0, offerTotal = 0;
};

// State, surface, options and ranges are kept as references and must outlive the writer. Firm,
// services and sink are its own.
TGaeb90Writer::TGaeb90Writer(TGaebState& state, TGaebSurface& surface, WriterOptions& options,
                             WriterFirm firm, WriterServices services, PercentRanges& ranges,
                             Sink sink)
    : state_(state),
      surface_(surface),
      options_(options),
      firm_(std::move(firm)),
      services_(std::move(services)),
      ranges_(ranges),
      sink_(std::move(sink)) {}

bool TGaeb90Writer::Emit(Run& run, const QString& type, const std::optional<QString>& data) {
  // Later calls after a failure return here, so run.failed keeps the first cause and callers need
  // not test each result.
  if (run.stop) return false;
  // The record builders give no data when a value does not fit its field, so that case and a
  // used-up line count end the same way.
  if (!data || run.counter >= kMaxRecords) {
    run.failed = WriteEnd::kOverflow;
    run.stop = true;
    return false;
  }
  ++run.counter;
  if (!sink_(EncodeLine(Line(type, *data, run.counter), options_.winDos))) {
    run.failed = WriteEnd::kWriteFailed;
    run.stop = true;
    return false;
  }
  return true;
}

// The item may be changed by Recalculate, so callers that need the values as read must save them
// or pass a copy.
std::pair<double, double> TGaeb90Writer::PositionPrices(ChainItem& item) {
  // The level is clamped to 1 to 3 because it indexes the three-element price arrays as n - 1.
  const int n = std::clamp(options_.outputLevel, 1, 3);
  double copper = 0;
  // The surcharge is worked out on the item before Recalculate may change it, and only when the
  // firm's prices do not include copper already.
  if (options_.kupfer && !firm_.kupferinkl && services_.CopperSurcharge)
    copper = services_.CopperSurcharge(item, n, options_.cuQuote);
  if (services_.Recalculate) services_.Recalculate(item, n);
  const double q = item.menge;
  double unit = item.preis[size_t(n - 1)] + copper;
  // Only a fixed price is converted, and the copper in it is converted too. With price 185.583,
  // copper 10 and rate 1.95583 the unit is 195.583 / 1.95583 = 100.00, and a quantity of 3 gives
  // 300.00. Without conversion the unit stays unrounded and only the total is rounded. The test
  // for a zero rate prevents a division by zero.
  if (item.festOn[size_t(n - 1)] && options_.euro && unit != 0 && firm_.euroKurs != 0)
    unit = TControllKeys::Round2(unit / firm_.euroKurs);
  return {unit, TControllKeys::Round2(unit * q)};
}

// Runs the whole chain just to collect the position numbers, so the chain must be repeatable. How
// that walk ended is not looked at; a loop shows up again in the writing walk.
QString TGaeb90Writer::DeriveMaskOf(const ChainWalk& chain, bool project) {
  QList<MaskSource> positions;
  chain([&](const ChainItem& item) {
    if (item.kz == 'P') positions.append({item.losNr, item.titelNr, item.posNr, item.kennung});
    return true;
  });
  DerivedMask derived = DeriveMask(positions);
  if (derived.tooLong) {
    surface_.Warning(QStringLiteral(
        "Achtung: Die OZ-Maske hat mehr als 9 Stellen.\r\nDa die Gaeb90 nur 9 Stellen für eine "
        "OZ-Maske\r\nvorgesehen hat, kann es zu Problemen kommen.\r\nVerwenden Sie ggf. die "
        "Schnittstelle Gaeb2000."));
    // Editing is offered only for a project whose mask is too long; an award gets the warning
    // alone. The edited mask goes through MaskPlaces like a derived one.
    if (project && services_.EditMask) derived.mask = services_.EditMask(derived.mask);
  }
  return MaskPlaces(derived.mask);
}

QString TGaeb90Writer::ChooseMask(const QString& stored, const ChainWalk& chain) {
  // A stored mask is used without a walk, a warning or an offer to edit it.
  if (options_.originalOZ && !stored.trimmed().isEmpty()) return MaskPlaces(stored);
  return DeriveMaskOf(chain, true);
}

namespace {

WriteResult Finish(const WalkEnd walkEnd, WriteEnd failed, const QString& oz, int positions,
                   bool lumpSums, bool cancelled) {
  WriteResult r;
  r.positions = positions;
  r.lumpSums = lumpSums;
  // A failure in Emit ranks before a loop, and a loop before a cancel. The OZ is handed back only
  // for a failure, and kDone remains when none of the three applies.
  if (failed != WriteEnd::kDone) {
    r.end = failed;
    r.oz = oz;
  } else if (walkEnd == WalkEnd::kChainLoops) {
    r.end = WriteEnd::kChainLoops;
  } else if (cancelled) {
    r.end = WriteEnd::kCancelled;
  }
  return r;
}

}  // namespace

// Only lots and positions leave lines here; titles and text items of the chain are passed over.
WriteResult TGaeb90Writer::WriteOffer(ProjectValues& project, const QString& chosenMask,
                                      const ChainWalk& chain) {
  Run run;
  run.mask = MaskPlaces(chosenMask);
  if (run.mask.indexOf(QLatin1Char('P')) > 0) project.gaebOS = run.mask;
  // The header waits for the first item, so a chain without items yields record 99 alone.
  bool headerWritten = false;
  const auto writeHeader = [&] {
    HeaderValues h;
    h.offer = true;
    h.dataKind = QStringLiteral("84");
    h.mask = run.mask;
    h.awardNo = project.bTel;
    const QString aTel = project.aTel.trimmed();
    // The text is split at its first blank: "A12 77" gives dvNo "A12" and bidderNo "77". Without a
    // blank all of it becomes dvNo and bidderNo stays empty.
    const auto blank = aTel.indexOf(kBlank);
    h.dvNo = blank < 0 ? aTel : aTel.left(blank);
    h.bidderNo = blank < 0 ? QString() : aTel.mid(blank + 1);
    h.vergNr = options_.vergNr;
    h.dvNr = options_.dvNr;
    Emit(run, QStringLiteral("00"), Record00(h));
    // Record 00 needs the mask as chosen, while every OZ is built from the one set here. The order
    // of these two steps must stay.
    run.mask = MaskAfterHeader(run.mask);
    Emit(run, QStringLiteral("01"), Record01(project.betr[0], QDate()));
    Emit(run, QStringLiteral("02"), Record02Or03Offer(project.betr[1], project.betr[2]));
    Emit(run, QStringLiteral("03"), Record02Or03Offer(project.betr[3], project.betr[4]));
    Emit(run, QStringLiteral("04"), Record04(options_.bNr));
    Emit(run, QStringLiteral("08"), Record08(options_.euro || firm_.euroKonv));
    surface_.ShowPositionsPage();
    headerWritten = true;
  };
  const auto closeLot = [&] {
    if (!options_.lotsAsGroups)
      Emit(run, QStringLiteral("33"),
           Record33Offer(run.lotOz, run.mask, run.lotTotal, project.mwst));
    // The total starts again for the next lot even when lots are written as groups and no record
    // 33 goes out.
    run.lotTotal = 0;
    run.lotOpen = false;
  };
  const WalkEnd walkEnd = chain([&](const ChainItem& read) {
    if (!headerWritten) writeHeader();
    // A copy, because unit and prices are changed below; read keeps the quantity needed as the
    // rate of a percentage position.
    ChainItem item = read;
    if (item.kz == 'L') {
      // A lot record that repeats the current lot is passed over, so its total runs on.
      if (TControllKeys::LeftJustify(item.losNr, 2) != TControllKeys::LeftJustify(run.lotOz, 2)) {
        run.oz = item.losNr.trimmed();
        // The old lot must be closed first, since its record 33 uses the lotOz and lotTotal that
        // the new lot replaces. A blank number closes the lot and opens none.
        if (run.lotOpen) closeLot();
        if (!item.losNr.trimmed().isEmpty()) {
          run.lotOz = BuildOZ(OzLevel::kLot, item.losNr, {}, {}, run.mask, 0);
          run.lotOpen = true;
          if (!options_.lotsAsGroups)
            Emit(run, QStringLiteral("10"), Record10(run.lotOz, item.bez.value(0)));
        }
      }
    } else if (item.kz == 'P') {
      const QString oz =
          BuildOZ(OzLevel::kPosition, item.losNr, item.titelNr, item.posNr, run.mask, kMaskPlaces);
      run.oz = oz.trimmed();
      surface_.ShowDetails({oz, QString::number(item.menge), item.em,
                            QString::number(item.preis[0]), QString::number(item.gesamt),
                            item.bez.value(0), item.bez.value(1)});
      // Must come before PositionPrices, which passes cuQuote on. The value stays in the caller's
      // options after the run.
      if (options_.kupfer && options_.cuQuote == 0) options_.cuQuote = firm_.del1;
      bool wasOpen = false;
      // Called for percentage positions too, although their mark is replaced, because the call
      // also opens and closes ranges.
      QChar mark = ranges_.Mark(item.losNr, item.titelNr, item.posNr, &wasOpen);
      const bool percent = item.em.trimmed() == QStringLiteral("%");
      if (percent) {
        mark = QLatin1Char('Z');
        item.em.clear();
      }
      // Saved before PositionPrices, since Recalculate may change the item.
      const int statDr = item.statDr;
      const auto [unit, total] = PositionPrices(item);
      // In the offer, record 21 goes out only for positions inside a range and for percentage
      // positions; the others have record 23 alone.
      if (mark != kBlank || wasOpen)
        Emit(run, QStringLiteral("21"),
             Record21({oz, PositionKind(statDr), mark, std::nullopt, {}, kBlank}));
      // Kinds 3 and 7 add to neither sum, and their record 23 has no total. Kind 5 leaves out only
      // the unit price and still counts.
      if (statDr != 3 && statDr != 7) {
        // The quantity of a percentage position is its rate, so unit times quantity is a hundred
        // times too large: 5 percent of 1000 gives total 5000 and adds 50.
        const double add = percent ? TControllKeys::Round2(total * 0.01) : total;
        if (!IsTextKennung(item.kennung)) run.lotTotal += add;
        run.offerTotal += add;
      }
      PriceValues p{oz, unit, total, false, std::nullopt, std::nullopt};
      if (statDr == 3 || statDr == 7) p.total.reset();
      if (statDr == 5) p.unitPrice.reset();
      // A percentage position shows its rate and the sum it refers to in place of prices. Taking
      // the base sets it back to 0, so the next percentage position counts only what follows.
      if (percent) {
        p.unitPrice.reset();
        p.total.reset();
        p.rate = read.menge;
        p.base = ranges_.base;
        ranges_.base = 0;
      }
      Emit(run, QStringLiteral("23"), Record23(p));
      // Two positions marked "E" with totals of 100 and 250 give the next percentage position a
      // base of 350. A percentage position has the mark "Z", so its own total does not enter the
      // base.
      if (mark == QLatin1Char('E')) ranges_.base += total;
      ++run.positions;
    }
    surface_.ProcessEvents();
    return !run.stop;
  });
  // After a loop or a failure no lot end and no record 99 are written, so the lines already out do
  // not look like a complete offer.
  if (walkEnd == WalkEnd::kChainLoops || run.stop)
    return Finish(walkEnd, run.failed, run.oz, run.positions, false, false);
  if (headerWritten && run.lotOpen) closeLot();
  // An overflow in record 99 belongs to no single item, so the OZ of the last position must not be
  // reported for it.
  run.oz.clear();
  Emit(run, QStringLiteral("99"), Record99Offer(run.offerTotal, project.mwst, run.positions));
  return Finish(walkEnd, run.failed, run.oz, run.positions, false, false);
}

namespace {

// The LV walk shared by the project and the award export.
class LvWalk {
 public:
  using EmitFn = std::function<bool(const QString&, const std::optional<QString>&)>;
  // Options, services and mask are kept as references and must live as long as the walk.
  LvWalk(const WriterOptions& o, TGaebSurface& s, const WriterServices& sv, QString& mask,
         EmitFn emitFn, bool award)
      : o_(o), surface_(s), services_(sv), mask_(mask), emit_(std::move(emitFn)), award_(award) {}

  // Set by CheckOZ only. It does not stop emit_, so the writers test it after each item and end
  // the walk.
  bool cancelled = false;
  bool ozAsked = false;
  QString oz;  // the item being written
  int positions = 0;
  bool lumpSums = false;

  // CheckOZ: false when the user cancels.
  bool CheckOZ(const QString& number) {
    // The question comes at most once in a run; after a yes, all later numbers pass unasked.
    if (ozAsked || !OzNeedsQuestion(number)) return true;
    ozAsked = true;
    if (surface_.AskYesNo(OzQuestion(number))) return true;
    cancelled = true;
    return false;
  }

  void CloseTitle() {
    // Closes only the innermost title. A set flag holds that title open for this one call and is
    // used up by it, so the next call closes.
    if (!titleFlag_ && !titles_.isEmpty()) {
      emit_(QStringLiteral("31"), RecordGroupEnd(titles_.takeLast()));
    }
    titleFlag_ = false;
  }

  // Titles are closed from the innermost outwards, whatever the flag says, and the lot after them.
  // Both are empty afterwards, so a second call writes nothing.
  void CloseAll() {
    while (!titles_.isEmpty()) emit_(QStringLiteral("31"), RecordGroupEnd(titles_.takeLast()));
    if (!lotOz_.trimmed().isEmpty())
      emit_(o_.lotsAsGroups ? QStringLiteral("31") : QStringLiteral("33"), RecordGroupEnd(lotOz_));
    lotOz_.clear();
    titleFlag_ = false;
  }

  void Lot(const ChainItem& item) {
    // A blank lot number or the lot already open changes nothing, so its titles stay open.
    if (item.losNr.trimmed() == lotOz_.trimmed() || item.losNr.trimmed().isEmpty()) return;
    oz = item.losNr.trimmed();
    if (!CheckOZ(item.losNr)) return;
    if (award_) CloseTitle();
    // The end records of the old groups must stand before the first record of the new lot.
    CloseAll();
    if (o_.lotsAsGroups) {
      const QString lotOz =
          award_ ? Text(item.losNr, 9) : BuildOZ(OzLevel::kLot, item.losNr, {}, {}, mask_, 9);
      emit_(QStringLiteral("11"), Record11(lotOz, false));
    } else {
      emit_(QStringLiteral("10"),
            Record10(BuildOZ(OzLevel::kLot, item.losNr, {}, {}, mask_, 2), item.bez.value(0)));
    }
    // The first designation appears here as well, even when record 10 already carries it.
    for (const QString& b : item.bez)
      if (!b.trimmed().isEmpty()) emit_(QStringLiteral("12"), Record12(b));
    lotOz_ = BuildOZ(OzLevel::kLot, item.losNr, {}, {}, mask_, 2);
    titleFlag_ = false;
  }

  void Title(const ChainItem& item) {
    if (!award_) {
      const QString t = BuildOZ(OzLevel::kTitle, item.losNr, item.titelNr, {}, mask_, 9);
      // A title record that repeats the innermost open title starts no second group.
      if (!titles_.isEmpty() && item.titelNr.trimmed() == titles_.last().trimmed()) return;
      oz = t.trimmed();
      if (!CheckOZ(item.titelNr)) return;
      if (item.titelNr.trimmed().isEmpty()) {
        CloseTitle();
        titles_.append(t);
        return;
      }
      // Closes each title that sorts before the equally long front of the new OZ. With "01" and
      // "0102" open, "0103" closes "0102" and stays inside "01"; "010201" closes nothing and nests
      // in "0102"; "02" closes both. If the flag is set, the first pass only clears it and the
      // second one closes.
      while (!titles_.isEmpty()) {
        QString inner = titles_.last();
        while (inner.endsWith(kBlank)) inner.chop(1);
        if (!(inner < t.left(inner.size()))) break;
        CloseTitle();
      }
      titles_.append(t);
      emit_(QStringLiteral("11"), Record11(t, true));
      for (const QString& line : DesignationLines(item.bez.value(0), item.bez.value(1)))
        emit_(QStringLiteral("12"), Record12(line));
      // Tells CloseTitle that nothing has followed this title yet; a position or a text item
      // clears it.
      titleFlag_ = true;
      return;
    }
    oz = item.titelNr.trimmed();
    if (!CheckOZ(item.titelNr)) return;
    // Award titles are not nested: each one closes its predecessor, so the stack holds one at
    // most.
    CloseTitle();
    if (item.titelNr.trimmed().isEmpty()) {
      titles_.append(BuildOZ(OzLevel::kTitle, item.losNr, item.titelNr, {}, mask_, 0));
      return;
    }
    const QString t = BuildOZ(OzLevel::kTitle, item.losNr, item.titelNr, {}, mask_, 9);
    emit_(QStringLiteral("11"), Record11(t, false));
    for (const QString& line : DesignationLines(item.bez.value(0), item.bez.value(1)))
      emit_(QStringLiteral("12"), Record12(line));
    titles_.append(t);
  }

  void WriteText(const QStringList& lines) {
    for (const QString& line : BreakLines(lines, 55)) emit_(QStringLiteral("26"), Record26(line));
  }

  void LongText(const ChainItem& item) {
    // These lines come in addition to the records 25 of the same short texts and stand before the
    // long text.
    if (o_.kurzInLang)
      for (const QString& b : item.bez)
        if (!b.trimmed().isEmpty()) emit_(QStringLiteral("26"), Record26(b.trimmed()));
    if (services_.LongText) {
      const QStringList lines = services_.LongText(item);
      if (!lines.isEmpty()) WriteText(lines);
    }
  }

  void TextItem(const ChainItem& item) {
    // The record goes out even when the item has no text.
    emit_(QStringLiteral("20"), RecordBlank());
    if (services_.TextItemText) {
      const QStringList lines = services_.TextItemText(item);
      if (!lines.isEmpty()) WriteText(lines);
    }
    titleFlag_ = false;
  }

  void ShortTexts(const ChainItem& item) {
    for (const QString& b : item.bez)
      if (!b.trimmed().isEmpty()) emit_(QStringLiteral("25"), Record25(b.trimmed()));
  }

  void PartsList(const ChainItem& item) {
    if (!services_.PartsList) return;
    // Materials are numbered from 1 within each position.
    int i = 0;
    for (const PartsMaterial& m : services_.PartsList(item)) {
      emit_(QStringLiteral("24"), Record24(++i, m.menge, m.einheit));
      emit_(QStringLiteral("81"), Record81(m.prices));
      for (const QString& b : {m.bez1, m.bez2})
        if (!b.trimmed().isEmpty()) emit_(QStringLiteral("25"), Record25(b.trimmed()));
    }
  }

  // A text block T0, T1 lines, T9; nothing for a text without lines.
  void TextBlock(const QStringList& text) {
    if (text.isEmpty()) return;
    emit_(QStringLiteral("T0"), RecordBlank());
    for (const QString& line : BreakLines(text, kDataWidth))
      emit_(QStringLiteral("T1"), RecordT1(line));
    emit_(QStringLiteral("T9"), RecordBlank());
  }

  // One chain record by its kind; position writes the records 21 to 83 of a position.
  void Item(const ChainItem& item, const std::function<void(ChainItem&)>& position) {
    switch (item.kz) {
      case 'L':
        Lot(item);
        break;
      case 'T':
        Title(item);
        break;
      case 'P': {
        // Set before the records below, so that an overflow in one of them names this position.
        oz = BuildOZ(OzLevel::kPosition, item.losNr, item.titelNr, item.posNr, mask_, 0).trimmed();
        if (!CheckOZ(item.posNr)) break;
        // Without a position number no record 20 or 21 and no short text is written, but long text
        // and parts list still follow.
        if (!item.posNr.trimmed().isEmpty()) {
          // Such an item does not reach the callback, so it gets no price or range mark and is not
          // counted for record 99. Its total is written for an award only; a project gives 0.
          if (IsTextKennung(item.kennung)) {
            emit_(QStringLiteral("20"),
                  Record20Item(TextItemNumber(item.posNr, item.titelNr, mask_, o_.punkteAus),
                               KennungChar(item.kennung), award_ ? item.gesamt : 0));
          } else {
            // The callback may recalculate its copy; the texts, the display and the parts list
            // below use the item as read.
            ChainItem p = item;
            position(p);
          }
          ShortTexts(item);
        }
        surface_.ShowDetails({item.posNr, QString::number(item.menge), item.em,
                              QString::number(award_ ? item.ep : item.preis[0]),
                              QString::number(item.gesamt), item.bez.value(0), item.bez.value(1)});
        LongText(item);
        if (!award_ && o_.stueckliste) PartsList(item);
        titleFlag_ = false;
        break;
      }
      case 'X':
        TextItem(item);
        break;
      default:
        break;
    }
  }

  // The end of the chain: the groups closed, record 99.
  void End(int positionsWritten) {
    // To be called only after a complete walk. CloseTitle may just use up the flag; CloseAll then
    // closes what is still open.
    CloseTitle();
    CloseAll();
    emit_(QStringLiteral("99"), Record99Lv(positionsWritten));
  }

 private:
  const WriterOptions& o_;
  TGaebSurface& surface_;
  const WriterServices& services_;
  // A reference on purpose: the writers replace their mask after record 00, when this object
  // already exists, and the OZs built later need the new one.
  QString& mask_;
  EmitFn emit_;
  bool award_;
  // OZ of the open lot in two places, used for its end record and to recognise a repeated lot;
  // empty when no lot is open.
  QString lotOz_;
  QStringList titles_;
  bool titleFlag_ = false;
};

}  // namespace

WriteResult TGaeb90Writer::WriteProjectLV(const ProjectValues& project, const QString& chosenMask,
                                          const ChainWalk& chain) {
  Run run;
  run.mask = MaskPlaces(chosenMask);
  // Built before the header is written, so it must see later changes of run.mask through its
  // reference.
  LvWalk lv(
      options_, surface_, services_, run.mask,
      [&](const QString& type, const std::optional<QString>& data) {
        return Emit(run, type, data);
      },
      false);
  // The results of the header lines are not tested: after a failure the following ones do nothing,
  // and run.stop ends the walk at its first item.
  Emit(run, QStringLiteral("00"), Record00(LvHeader(QStringLiteral("83"), run.mask)));
  run.mask = MaskAfterHeader(run.mask);
  Emit(run, QStringLiteral("01"), Record01(project.betr[0], firm_.today));
  Emit(run, QStringLiteral("02"), Record02Or03Lv(project.betr[1]));
  Emit(run, QStringLiteral("03"), Record02Or03Lv(project.betr[2]));
  Emit(run, QStringLiteral("08"), Record08(true));
  if (options_.kenn82) Emit(run, QStringLiteral("82"), RecordBlank());
  surface_.ShowPositionsPage();

  bool first = true;
  const WalkEnd walkEnd = chain([&](const ChainItem& read) {
    if (first) {
      first = false;
      // Only the very first record can be the leading text. It becomes a T0 to T9 block, does not
      // go through Item and is not counted as a position.
      if (read.kennung.trimmed() == QStringLiteral("T")) {
        if (services_.LeadingText) lv.TextBlock(services_.LeadingText(read));
        return !run.stop;
      }
    }
    lv.Item(read, [&](ChainItem& item) {
      ++run.positions;
      const QString oz =
          BuildOZ(OzLevel::kPosition, item.losNr, item.titelNr, item.posNr, run.mask, kMaskPlaces);
      // Marked even when no prices are written, because record 21 carries the mark.
      QChar mark = ranges_.Mark(item.losNr, item.titelNr, item.posNr, nullptr);
      const bool percent = item.em.trimmed() == QStringLiteral("%");
      if (percent) mark = QLatin1Char('Z');
      PositionValues pv{oz,           PositionKind(item.statDr), mark,
                        std::nullopt, LvUnit(item.em),           KennungChar(item.kennung)};
      // A percentage position has no quantity in record 21; its number goes out as the rate in
      // record 23.
      if (!percent) pv.quantity = item.menge;
      Emit(run, QStringLiteral("21"), Record21(pv));
      if (options_.preise) {
        // Saved first, since PositionPrices may change the quantity through Recalculate.
        const double rate = item.menge;
        const auto [unit, total] = PositionPrices(item);
        PriceValues p{oz, unit, total, false, std::nullopt, std::nullopt};
        if (item.statDr == 3 || item.statDr == 7) p.total.reset();
        if (item.statDr == 5) p.unitPrice.reset();
        if (percent) {
          p.unitPrice.reset();
          p.total.reset();
          p.rate = rate;
          p.base = ranges_.base;
          ranges_.base = 0;
        }
        Emit(run, QStringLiteral("23"), Record23(p));
        // Added after the record is written, so a position's total counts only for a later
        // percentage position.
        if (mark == QLatin1Char('E')) ranges_.base += total;
      }
      // Follows the price step on the same item: with prices on, it shows the recalculated values,
      // otherwise those read. For level 2, n is 1 and netto[0..4][1] are taken.
      if (options_.kenn83) {
        const size_t n = size_t(std::clamp(options_.outputLevel, 1, 3) - 1);
        CalcValues c{item.kalkOn, item.festOn, item.statDr, item.zeit[n], {}};
        for (size_t k = 0; k < 5; ++k) c.netto[k] = item.netto[k][n];
        Emit(run, QStringLiteral("83"), Record83(c));
      }
    });
    surface_.ProcessEvents();
    return !run.stop && !lv.cancelled;
  });
  // An unfinished walk gets no group ends and no record 99.
  if (walkEnd == WalkEnd::kChainLoops || run.stop || lv.cancelled)
    return Finish(walkEnd, run.failed, lv.oz, run.positions, false, lv.cancelled);
  lv.End(run.positions);
  return Finish(walkEnd, run.failed, lv.oz, run.positions, false, false);
}

std::optional<QStringList> AwardTextFile(const QString& einText, const QString& folder,
                                         TGaebSurface& surface) {
  QString name = einText.trimmed();
  if (name.isEmpty()) return std::nullopt;
  // A name with a drive or a leading double backslash stays as it is; "vor.txt" is put straight
  // behind folder, which must therefore end in its separator.
  if (name.size() > 2 && name[1] != QLatin1Char(':') && !name.startsWith(QStringLiteral("\\\\")))
    name = folder + name;
  QFile file(name);
  // Tested before opening so that a missing file and an unreadable one get different messages.
  if (!QFileInfo::exists(name)) {
    surface.Error(QStringLiteral("Der Vortext existiert nicht!\r\nDatei: ") + name);
    return std::nullopt;
  }
  if (!file.open(QIODevice::ReadOnly)) {
    surface.Error(QStringLiteral("Fehler beim Lesen der Datei: ") + name);
    return std::nullopt;
  }
  QString text = textpages::DecodeAnsi(file.readAll());
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QStringList lines = text.split(QLatin1Char('\n'));
  // A line break at the end of the file leaves an empty last element: "a", "b" and a final break
  // give two lines, not three. An empty file gives an empty list rather than none, and TextBlock
  // writes nothing for it.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

std::optional<BidderLine> OverlayBidderLine(TAwardExchange& award, const QString& bidder,
                                            const QString& ausNr, const AwardPosition& p,
                                            ChainItem& item) {
  auto line = award.FindBidderLine({bidder, ausNr, p.kz, p.losNr, p.titelNr, p.posNr});
  // Without a line the item keeps the award's own values. The designations are not copied here; a
  // caller that wants them takes them from the returned line.
  if (line) {
    item.menge = line->menge;
    item.em = line->einheit;
    item.ep = line->ep;
    item.gesamt = line->gesamt;
  }
  return line;
}

ChainItem FromAward(const AwardPosition& p) {
  ChainItem item;
  // A blank kind becomes 0, for which LvWalk::Item writes nothing.
  item.kz = p.kz.trimmed().isEmpty() ? 0 : p.kz.trimmed().front().toLatin1();
  item.position = p.selbst;
  item.kommNr = p.kommNr;
  item.losNr = p.losNr;
  item.titelNr = p.titelNr;
  item.posNr = p.posNr;
  item.kennung = p.more.value(QStringLiteral("Kennung"));
  item.em = p.einheit;
  item.menge = p.menge;
  // Award prices are held in ep and gesamt; preis, statDr and the range fields keep their
  // defaults.
  item.ep = p.ep;
  item.gesamt = p.gesamt;
  item.bez = {p.bez1, p.bez2};
  return item;
}

WriteResult TGaeb90Writer::WriteAwardLV(TAwardExchange& award) {
  Run run;
  // The head may be absent; the records 01 to 03 and the leading text are then left out.
  const std::optional<AwardHead> head = award.FindHead(state_.AwardNumber);
  const bool order = state_.ExchangePhase == QStringLiteral("86");
  // The award's chain, for 86 with the awarded bidder's values of each position.
  ChainWalk chain = [&](const ItemVisitor& visit) {
    const int16_t status = award.WalkPositions(state_.AwardFirstPos, [&](const AwardPosition& p) {
      ChainItem item = FromAward(p);
      if (order && item.kz == 'P') {
        if (const auto line =
                OverlayBidderLine(award, state_.BidderAccount, state_.AwardNumber, p, item))
          item.bez = {line->bez1, line->bez2};
      }
      return visit(item);
    });
    // A walk stopped by the visitor also comes back as kEnd, which is why run.stop and
    // lv.cancelled are tested after it.
    return status == TAwardExchange::kChainLoops ? WalkEnd::kChainLoops : WalkEnd::kEnd;
  };
  run.mask = DeriveMaskOf(chain, false);
  LvWalk lv(
      options_, surface_, services_, run.mask,
      [&](const QString& type, const std::optional<QString>& data) {
        return Emit(run, type, data);
      },
      true);
  Emit(run, QStringLiteral("00"), Record00(LvHeader(state_.ExchangePhase, run.mask)));
  run.mask = MaskAfterHeader(run.mask);
  const QString betr[3] = {head ? head->betr1 : QString(), head ? head->betr2 : QString(),
                           head ? head->betr3 : QString()};
  // Blank lines are left out here, whereas the project's bill of quantities writes 01 to 03 in any
  // case.
  if (!betr[0].trimmed().isEmpty()) Emit(run, QStringLiteral("01"), Record01(betr[0], firm_.today));
  if (!betr[1].trimmed().isEmpty()) Emit(run, QStringLiteral("02"), Record02Or03Lv(betr[1]));
  if (!betr[2].trimmed().isEmpty()) Emit(run, QStringLiteral("03"), Record02Or03Lv(betr[2]));
  Emit(run, QStringLiteral("08"), Record08(true));
  if (options_.kenn82) Emit(run, QStringLiteral("82"), RecordBlank());

  // The leading text file of the award (81 and 83).
  if (!order && head) {
    if (const auto lines = AwardTextFile(head->einText, firm_.documentFolder, surface_))
      lv.TextBlock(*lines);
  }
  surface_.ShowPositionsPage();

  const WalkEnd walkEnd = chain([&](const ChainItem& read) {
    lv.Item(read, [&](ChainItem& item) {
      double quantity = item.menge, unit = item.ep, total = item.gesamt;
      QString em = item.em.trimmed();
      const bool percent = em == QStringLiteral("%");
      if (options_.euro && !percent && firm_.euroKurs != 0) {
        // The total is computed from the rounded unit price, so that both agree in the file: 10.00
        // / 1.95583 gives 5.11, and a quantity of 100 gives 511.00, not the 511.29 of a converted
        // total.
        unit = TControllKeys::Round2(item.ep / firm_.euroKurs);
        total = TControllKeys::Round2(quantity * unit);
      }
      // A percentage position goes out as a lump sum: a total of 200 becomes quantity 1, unit
      // "paus." and unit price 200. Only its total is converted to euro, and lumpSums tells the
      // caller that this has happened.
      if (percent) {
        em = QStringLiteral("paus.");
        quantity = 1;
        if (options_.euro && firm_.euroKurs != 0)
          total = TControllKeys::Round2(item.gesamt / firm_.euroKurs);
        unit = total;
        run.lumpSums = true;
      }
      ++run.positions;
      const QString oz =
          BuildOZ(OzLevel::kPosition, item.losNr, item.titelNr, item.posNr, run.mask, kMaskPlaces);
      // The mark stays blank because the award does not use the percentage ranges.
      Emit(run, QStringLiteral("21"),
           Record21({oz, PositionKind(item.statDr), kBlank, quantity, LvUnit(em),
                     KennungChar(item.kennung)}));
      if (options_.preise)
        Emit(run, QStringLiteral("23"),
             Record23({oz, unit, total, true, std::nullopt, std::nullopt}));
    });
    surface_.ProcessEvents();
    return !run.stop && !lv.cancelled;
  });
  // As in the project's bill of quantities, open groups stay unclosed after a loop, a failure or a
  // cancel.
  if (walkEnd == WalkEnd::kChainLoops || run.stop || lv.cancelled)
    return Finish(walkEnd, run.failed, lv.oz, run.positions, run.lumpSums, lv.cancelled);
  lv.End(run.positions);
  return Finish(walkEnd, run.failed, lv.oz, run.positions, run.lumpSums, false);
}

}  // namespace gaeb::gaeb90
