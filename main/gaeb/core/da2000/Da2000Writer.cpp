/*
 * Writes a bill of quantities as GAEB DA 2000 sections, either from a project's record chain or
 * from the stored positions of an award. Both entry points create a Run, which holds the open
 * sections, numbering and counters of one export, and send the header with the first record they
 * meet. Run::Visit then passes each record to the lot, title, position or text code. Project mode
 * walks its chain twice, because the surcharge ranges must be known before the first position is
 * written; award mode uses stored prices and no ranges. After a stop, Run::Finish still closes
 * what is open.
 */
#include "gaeb/core/da2000/Da2000Writer.h"

#include "ControllKeys.h"
#include "ControllText.h"
#include "gaeb/core/AwardExchange.h"
#include "gaeb/core/GaebSurface.h"

namespace gaeb::da2000 {

namespace {

// Stands in for an empty project name, LV name or LV description in project mode; award mode
// leaves these values empty.
const QString kNv = QStringLiteral("(n.v.)");

// Cuts before trimming, so the result can be shorter than n but is never longer.
QString Cut(const QString& text, int n) {
  return text.left(n).trimmed();
}

// Position writes nothing for rows with these marks. The leading pre-text record is recognised by
// T alone, in WriteProjectLV.
bool IsTextKennung(const QString& kennung) {
  const QString k = kennung.trimmed();
  return k == QLatin1String("T") || k == QLatin1String("Z");
}

// Maps a unit to the at most four characters written as ME. statDr 5 overrides whatever unit is
// stored. Longer units are cut, so "Meter" becomes "Mete", except the two spellings of Stück,
// which become "Stck" where a plain cut would give "Stüc".
QString Unit(const QString& em, int statDr) {
  if (statDr == 5) return QStringLiteral("PSCH");
  if (em.size() > 4) {
    // Only a to z are raised, so the ü of "Stück" stays small; that is why the comparison below is
    // with "STüCK".
    QString upper = em;
    for (QChar& c : upper)
      if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 32);
    if (upper == QStringLiteral("STüCK") || upper == QLatin1String("STCK."))
      return QStringLiteral("Stck");
  }
  return em.left(4).trimmed();
}

// The quantity is rounded once to three places, and the same value serves for Menge and for the GB
// product, so the two agree in the file.
double Round3(double v) {
  return TControllKeys::RoundReal(v, 3);
}

}  // namespace

// Splits RTF source into lines without cutting a control word. A line ends after a paragraph mark
// found in the first 200 characters, otherwise near 80 characters, and in both cases moves on to
// the next whitespace. Lines that are empty after trimming are dropped.
QStringList CutRtfLines(const QString& source) {
  QStringList out;
  QString rest = source;
  while (!rest.isEmpty()) {
    const int p = int(rest.toLower().indexOf(QLatin1String("\\par")));
    // The 5 covers the four characters of the mark and the one behind it: for "abc\par def" p is 3
    // and len 8, which gives "abc\par" and leaves "def". With "\pard" the fifth character is the
    // d, and the loop below runs on to the end of the word.
    int len = (p >= 0 && p < 200) ? p + 5 : 80;
    len = std::min(len, int(rest.size()));
    while (len < rest.size() && !rest[len - 1].isSpace() && !rest[len].isSpace()) ++len;
    QString line = rest.left(len).trimmed();
    line.remove(QLatin1Char('\r'));
    line.remove(QLatin1Char('\n'));
    rest.remove(0, len);
    if (!line.isEmpty()) out << line;
  }
  return out;
}

// Wraps the pre-text to 72 characters as running text: what does not fit on a line is put in front
// of the next one. Each call of take appends exactly one line and leaves the remainder in carry.
QStringList ReflowPreText(const QStringList& lines) {
  QStringList out;
  QString carry;
  auto take = [&](const QString& text) {
    QString first, rest;
    TControllText::SplitText(text, 72, first, rest);
    // When SplitText finds no place to break, the text is cut hard at 72, so 100 unbroken
    // characters become 72 and 28. Without this, carry would never get shorter and the closing
    // loop would not end.
    if (first.trimmed().isEmpty() && rest.trimmed() == text.trimmed()) {
      first = text.left(72);
      rest = text.mid(72);
    }
    out << first.trimmed();
    // Must stay the last statement: the closing loop passes carry itself as text, so an earlier
    // assignment would change the text while it is still being split.
    carry = rest.trimmed();
  };
  for (const QString& line : lines) take(carry.isEmpty() ? line : carry + QLatin1Char(' ') + line);
  // The last line's rest is never lost.
  while (!carry.isEmpty()) take(carry);
  return out;
}

// Presents the award positions as a ChainWalk. The returned function keeps a reference to award,
// which must therefore outlive it. The walk itself does not tell a visitor's stop from a normal
// end, so stopped records it; a loop in the chain takes precedence over both.
ChainWalk AwardPositionsWalk(TAwardExchange& award, uint32_t first) {
  return [&award, first](const gaeb90::ItemVisitor& visit) {
    bool stopped = false;
    const int16_t status = award.WalkPositions(first, [&](const AwardPosition& p) {
      stopped = !visit(gaeb90::FromAward(p));
      return !stopped;
    });
    return status == TAwardExchange::kChainLoops ? gaeb90::WalkEnd::kChainLoops
           : stopped                             ? gaeb90::WalkEnd::kStopped
                                                 : gaeb90::WalkEnd::kEnd;
  };
}

TDa2000Writer::TDa2000Writer(TGaebSurface& surface, const ExportOptions& options,
                             ExportServices services, TLineWriter::Sink sink)
    : surface_(surface),
      options_(options),
      services_(std::move(services)),
      sink_(std::move(sink)) {}

// First pass over the project chain: collects the positions with the unit "%" in ranges_, which
// Position later asks through Mark. Clearing first keeps ranges of an earlier export out. The
// visitor always returns true, so the whole chain is seen; the result is the number of position
// records, whatever their unit.
int TDa2000Writer::AnalyseSurchargeRanges(const ChainWalk& chain) {
  ranges_.Clear();
  int positions = 0;
  chain([&](const ChainItem& item) {
    if (item.kz != 'P') return true;
    ++positions;
    if (item.em.trimmed() == QLatin1String("%")) ranges_.Add(item);
    return true;
  });
  return positions;
}

// Works out the prices of one project position at the chosen output level. The item is passed on
// to Recalculate, and its price is read only afterwards. The level is clamped to 1 to 3 because it
// indexes preis and festOn, and a rate of 0 switches the conversion off, which avoids a division
// by zero.
TDa2000Writer::Prices TDa2000Writer::CalcExportPrice(ChainItem& item, const ExportHeader& header) {
  const int l = std::clamp(options_.outputLevel, 1, 3);
  Prices p;
  if (options_.kupfer && !header.kupferinkl && services_.base.CopperSurcharge)
    p.copper = services_.base.CopperSurcharge(item, l, options_.cuQuote);
  if (services_.base.Recalculate) services_.base.Recalculate(item, l);
  const double q = Round3(item.menge);
  const bool euro = options_.euro && header.euroKurs != 0;
  p.ep = item.preis[size_t(l - 1)] + p.copper;
  if (item.festOn[size_t(l - 1)]) {
    if (euro && p.ep != 0) p.ep = TControllKeys::Round2(p.ep / header.euroKurs);
  } else {
    if (services_.CostShares) p.material = TControllKeys::Round2(services_.CostShares(item, l)[1]);
    if (euro) {
      p.material = TControllKeys::Round2(p.material / header.euroKurs);
      p.ep = TControllKeys::Round2(p.ep / header.euroKurs);
      p.copper = TControllKeys::Round2(p.copper / header.euroKurs);
    }
  }
  // GB comes from the EP as already converted and rounded, so that EP times quantity gives the
  // written total. At a rate of 1.95583 a price of 100 becomes 51.13, and 10 units give 511.30,
  // not 511.29 as from the unrounded price. For the unit "%" the quantity is a percentage: 200 at
  // a quantity of 5 gives 10.
  p.gb = TControllKeys::Round2(p.ep * q);
  if (item.em.trimmed() == QLatin1String("%")) p.gb *= 0.01;
  return p;
}

// The state of one export. Sections must be closed from the inside out, so openTitles and lotDepth
// have to match what the writer really has open; each method that opens a section also keeps them
// in step or closes back to the depth it started from.
struct TDa2000Writer::Run {
  TDa2000Writer& w;
  const ExportHeader& h;
  TLineWriter out;
  QString mask;
  bool deep = false;
  bool ozAsked = false, cancelled = false, supplementShown = false;
  QString lastLot;
  QStringList openTitles;  // TitelNr of each open title area, outermost first
  int lotDepth = -1;       // writer depth of the open lot area, -1: none
  int group = 0, running = 0;
  int positions = 0;
  // Award mode: prices and cost shares as stored with the award record.
  bool award = false;
  std::array<double, 5> awardShares{};

  Run(TDa2000Writer& writer, const ExportHeader& header)
      : w(writer), h(header), out(writer.sink_, writer.options_.winDos), mask(header.mask) {
    deep = mask.contains(QLatin1Char('3')) || mask.contains(QLatin1Char('4'));
  }

  const ExportOptions& o() const { return w.options_; }

  // Asks about an unsuitable number at most once per export: a Yes covers all later numbers too. A
  // No sets cancelled, and it is this flag, tested in Visit, that ends the walk, since Lot and
  // Title return nothing.
  bool CheckOz(const QString& number) {
    if (ozAsked || !OzNeedsQuestion(number)) return true;
    ozAsked = true;
    if (w.surface_.AskYesNo(OzQuestion(number))) return true;
    cancelled = true;
    return false;
  }

  // Leaves the GAEB section open on purpose, as everything that follows lies inside it; only
  // GAEBInfo is closed here.
  void GaebInfo() {
    out.Begin(QStringLiteral("GAEB"));
    out.Begin(QStringLiteral("GAEBInfo"));
    out.Element(QStringLiteral("Version"), QStringLiteral("1.2"));
    out.Element(QStringLiteral("VersJahr"), QStringLiteral("2001"));
    out.Element(QStringLiteral("VersMon"), QStringLiteral("11"));
    out.Element(QStringLiteral("Datum"), h.today.toString(QStringLiteral("dd.MM.yyyy")));
    out.Element(QStringLiteral("Uhrzeit"), h.now.toString(QStringLiteral("hh:mm")));
    out.Element(QStringLiteral("ProgName"),
                h.programVersion.isEmpty()
                    ? QStringLiteral("Werkora 9.1")
                    : QStringLiteral("Werkora 9.1 (") + h.programVersion + QLatin1Char(')'));
    out.Element(QStringLiteral("ProgSystem"),
                o().awardMode ? QStringLiteral("GAEB2000-Schnittstelle (Ausschreibung)")
                              : QStringLiteral("GAEB2000-Schnittstelle"));
    out.Element(QStringLiteral("Zeichensatz"),
                o().winDos ? QStringLiteral("OEM") : QStringLiteral("ANSI"));
    out.End();
  }

  // Writes the levels of the OZ and closes the LVInfo section that Header opened, so it has to be
  // the last step inside LVInfo. Stored levels take precedence over those derived from the mask. A
  // stored type outside the known names gets no Typ element, but its name still appears as Bez if
  // the level has none.
  void LvStructure() {
    if (h.stored) {
      for (const StoredLevel& s : *h.stored) {
        out.Begin(QStringLiteral("LVGlied"));
        const QString t = s.typ.trimmed();
        if (t == QLatin1String("Lot"))
          out.Element(QStringLiteral("Typ"), QStringLiteral("Los"));
        else if (t == QLatin1String("BoQLevel") || t == QLatin1String("LVStufe") || t.isEmpty())
          out.Element(QStringLiteral("Typ"), QStringLiteral("LVStufe"));
        else if (t == QLatin1String("Item") || t == QLatin1String("Position"))
          out.Element(QStringLiteral("Typ"), QStringLiteral("Position"));
        else if (t == QLatin1String("Index"))
          out.Element(QStringLiteral("Typ"), QStringLiteral("Index"));
        out.Element(QStringLiteral("Bez"), s.bez.isEmpty() ? s.typ : s.bez);
        out.Element(QStringLiteral("Laenge"), QString::number(s.len));
        out.End();
      }
    } else {
      for (const LvGlied& g : LvGlieder(mask)) {
        out.Begin(QStringLiteral("LVGlied"));
        out.Element(QStringLiteral("Typ"), g.typ);
        out.Element(QStringLiteral("Bez"), {});
        out.Element(QStringLiteral("Laenge"), QString::number(g.laenge));
        out.End();
      }
    }
    if (o().epAnteile) {
      out.Element(QStringLiteral("AnzEPAnteile"), QStringLiteral("5"));
      // The order is fixed: index k names EPAnteil k+1, and Position writes the shares by the same
      // index, so Material must remain the second.
      const char* names[] = {"Lohn", "Material", "Fremdleistung", "Geräte", "Sonstiges"};
      for (int k = 0; k < 5; ++k)
        out.Element(QStringLiteral("BezEPAnteil%1").arg(k + 1), QString::fromUtf8(names[k]));
    }
    out.End();  // LVInfo
  }

  // b: the subject lines; award: values written as they are (no "(n.v.)"), two-digit LV year,
  // the pre-text file's lines unchanged.
  void Header(const std::array<QString, 5>& b, const QStringList& preText,
              const std::optional<QString>& preRtf) {
    // PrjInfo is closed again, while Vergabe and LV stay open for all lots, titles and positions.
    // Header must therefore run exactly once and before the first element.
    out.Begin(QStringLiteral("PrjInfo"));
    const QString name = Cut(b[2], 8);
    out.Element(QStringLiteral("Name"), name.isEmpty() && !award ? kNv : name);
    out.Element(QStringLiteral("Bez"), Cut(b[0], 60));
    out.Element(QStringLiteral("Wae"), QStringLiteral("EUR"));
    out.Element(QStringLiteral("WaeBez"), QStringLiteral("EUR"));
    out.End();
    out.Begin(QStringLiteral("Vergabe"));
    out.Element(QStringLiteral("DP"), o().phase);
    if (b[0].size() > 60 || b[1].size() > 60 || b[2].size() > 8 || b[3].size() > 8)
      w.surface_.Information(
          (award ? QStringLiteral("Mindestens eine Betreffzeile der Ausschreibung")
                 : QStringLiteral("Mindestens eine Betreffzeile des Projekts")) +
          QStringLiteral(
              "\r\nist länger als in der "
              "GAEB2000-Definition erlaubt.\r\nDie entsprechenden Zeilen wurden auf die maximal "
              "erlaubte\r\nZeichenlänge gekürzt."));
    out.Begin(QStringLiteral("LV"));
    out.Begin(QStringLiteral("LVInfo"));
    const QString lvName = Cut(b[3], 8), lvBez = Cut(b[1], 60);
    out.Element(QStringLiteral("Name"), lvName.isEmpty() && !award ? kNv : lvName);
    out.Element(QStringLiteral("Bez"), lvBez.isEmpty() && !award ? kNv : lvBez);
    out.Element(QStringLiteral("Datum"), h.today.toString(award ? QStringLiteral("dd.MM.yy")
                                                                : QStringLiteral("dd.MM.yyyy")));
    out.Element(QStringLiteral("KurzLang"), QStringLiteral("1"));
    LvStructure();
    // The RTF form of the pre-text is used only if the option is set and a source exists.
    // Otherwise award lines go out as they are, and project lines are wrapped.
    const QStringList lines = (o().mitRtf && preRtf) ? CutRtfLines(preRtf->trimmed())
                              : award                ? preText
                                                     : ReflowPreText(preText);
    if (!lines.isEmpty()) {
      out.Begin(QStringLiteral("Hinweis"));
      out.Begin(QStringLiteral("Beschreibung"));
      out.ElementBlock(QStringLiteral("Langtext"), lines);
      out.End();
      out.End();
    }
  }

  void Description(const QString& first, const QString& second) {
    if (second.isEmpty())
      out.Element(QStringLiteral("BezTx"), first.left(255));
    else
      out.ElementLines(QStringLiteral("BezTx"), {first.left(255), second.left(255)});
  }

  // The title levels of the mask: its level digits, less the lot's while a lot area is open.
  int TitleLevels() const {
    // Counts which of the digits 1 to 4 occur, not how often: "1122PPPP" has two levels, and one
    // title level remains while a lot is open. The result is at least 1.
    int n = 0;
    for (QChar c : {QLatin1Char('1'), QLatin1Char('2'), QLatin1Char('3'), QLatin1Char('4')})
      if (mask.contains(c)) ++n;
    if (lotDepth >= 0) --n;
    return std::max(n, 1);
  }

  // Closes the open title areas that do not hold the title next: a title stays open while next
  // lies under it and the mask has a level for next below it.
  void CloseTitles(const QString& next) {
    // With two title levels and "01" and "01.02" open, a next title "01.03" closes "01.02" but
    // stays inside "01". Numbers without dots nest by prefix, so "01" can hold "0102". With a
    // single level nothing nests, and an empty next closes every title.
    while (!openTitles.isEmpty()) {
      const QString& t = openTitles.last();
      const bool under = !next.isEmpty() && next.size() > t.size() && next.startsWith(t) &&
                         (next[t.size()] == QLatin1Char('.') || !t.contains(QLatin1Char('.'))) &&
                         openTitles.size() < TitleLevels();
      if (under) break;
      openTitles.removeLast();
      out.End();
    }
  }

  void CloseLot() {
    // Titles go first, as they lie inside the lot. Closing the lot before them would leave entries
    // in openTitles whose sections are already gone, and their End calls would then close outer
    // sections.
    CloseTitles({});
    if (lotDepth >= 0) out.CloseTo(lotDepth);
    lotDepth = -1;
  }

  void Lot(const ChainItem& item) {
    const QString los = item.losNr.trimmed();
    // A further record of the open lot keeps its area, so what follows stays inside it.
    if (!los.isEmpty() && los == lastLot.trimmed() && lotDepth >= 0) return;
    // A record without a lot number only ends the open lot; what follows is then written directly
    // under the LV.
    CloseLot();
    if (los.isEmpty()) return;
    if (!CheckOz(item.losNr)) return;
    // Taken before Begin, so that CloseTo with this depth closes the lot's own section as well.
    lotDepth = out.Depth();
    out.Begin(QStringLiteral("LVBereich"));
    out.Element(QStringLiteral("OZ"),
                BuildGaebOZ(OzLevel::kLot, item.losNr, item.titelNr, item.posNr, mask));
    if (award) {
      // One line, escaped like every other description.
      QString bez = item.bez.value(0);
      if (!item.bez.value(1).isEmpty()) bez += QLatin1Char(' ') + item.bez.value(1);
      if (!bez.isEmpty()) out.Element(QStringLiteral("BezTx"), bez);
    } else {
      Description(item.bez.value(0).trimmed(), item.bez.value(1).trimmed());
    }
    lastLot = item.losNr.left(2);
  }

  void Title(const ChainItem& item) {
    const QString titel = item.titelNr.trimmed();
    if (titel.isEmpty()) return;
    // A repeated record of the innermost title continues its area. After a change of lot the list
    // is empty, so the same title number opens a new area there.
    if (!openTitles.isEmpty() && openTitles.last() == titel) return;
    CloseTitles(titel);
    // Asked before Begin, so a No leaves no half-written title section behind.
    if (!CheckOz(item.titelNr)) return;
    out.Begin(QStringLiteral("LVBereich"));
    openTitles << titel;
    out.Element(QStringLiteral("OZ"),
                BuildGaebOZ(OzLevel::kTitle, item.losNr, item.titelNr, item.posNr, mask));
    QString second = item.bez.value(1);
    second.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    Description(item.bez.value(0).trimmed(), second.trimmed());
  }

  // Uses the RTF source if the option is on and one exists, and otherwise falls back to plain
  // text, which comes from a different service for text records than for positions. A service that
  // is not set gives no lines.
  QStringList LongLines(const ChainItem& item, bool* rtf) {
    *rtf = false;
    if (o().mitRtf && w.services_.RtfText) {
      if (const auto src = w.services_.RtfText(item)) {
        *rtf = true;
        return CutRtfLines(src->trimmed());
      }
    }
    if (item.kz == 'X')
      return w.services_.base.TextItemText ? w.services_.base.TextItemText(item) : QStringList{};
    return w.services_.base.LongText ? w.services_.base.LongText(item) : QStringList{};
  }

  // False when the run stops.
  bool Position(ChainItem item) {
    // The item is a copy because CalcExportPrice takes it by non-const reference; the caller's
    // record stays unchanged. Supplement positions, whose number starts with N, are left out
    // without touching group numbers or the count, and the notice appears once per export.
    const QString posNr = item.posNr.trimmed();
    if (posNr.toUpper().startsWith(QLatin1Char('N'))) {
      if (!supplementShown) {
        supplementShown = true;
        w.surface_.Information(QStringLiteral(
            "Achtung: Es wurde mindestens eine Nachtragsposition\r\nim Leistungsverzeichnis "
            "gefunden. Nachtragspositionen werden bei der\r\nGAEB2000-Übergabe nicht "
            "berücksichtigt."));
      }
      return true;
    }
    bool wasOpen = false;
    // Mark is called before text rows are skipped, so those rows pass through the ranges too. A
    // blank answer means the position lies in no range. Award mode does not call it.
    const bool inRange = !award && w.ranges_.Mark(item.losNr, item.titelNr, item.posNr, &wasOpen) !=
                                       QLatin1Char(' ');
    if (posNr.isEmpty() || IsTextKennung(item.kennung)) return true;
    const int statDr = item.statDr;
    const bool percent = !award && item.em.trimmed() == QLatin1String("%");
    const int depth = out.Depth();
    out.Begin(percent ? QStringLiteral("ZuschlPosition") : QStringLiteral("Position"));
    const double q = Round3(item.menge);
    out.Element(QStringLiteral("OZ"),
                BuildGaebOZ(OzLevel::kPosition, item.losNr, item.titelNr, item.posNr, mask));
    // Every written position with another statDr opens a new group, and those with 3 join the
    // group before them. The sequence 0, 3, 3, 0, 3 gives 1/1 and 1/2 for the first two, then 2/1.
    // If the list starts with a 3, the group is raised from 0 to 1 further down.
    if (statDr != 3) {
      running = 0;
      ++group;
    }
    if (!percent) {
      out.Element(QStringLiteral("ME"), Unit(item.em, statDr));
      out.Element(QStringLiteral("Menge"), Number3(q));
    }
    const bool euro = o().euro && h.euroKurs != 0;
    Prices p;
    // Stored award values are written unchanged unless a conversion applies; then GB is computed
    // anew from the rounded EP, so that both still match.
    if (award) {
      p.ep = item.ep;
      p.gb = item.gesamt;
      if (euro && item.em.trimmed() != QLatin1String("%")) {
        p.ep = TControllKeys::Round2(p.ep / h.euroKurs);
        p.gb = TControllKeys::Round2(p.ep * q);
      }
    } else {
      p = w.CalcExportPrice(item, h);
    }
    // Requiring CostShares outside award mode is what makes the direct call below possible, since
    // the service may be unset.
    const bool shares = o().epAnteile && statDr != 5 && (award || w.services_.CostShares);
    if (shares && o().kupfer)
      out.Element(QStringLiteral("EPAnteil2"),
                  Number3(TControllKeys::Round2(p.material + p.copper)));
    if (shares && !percent) {
      const auto raw =
          award ? awardShares : w.services_.CostShares(item, std::clamp(o().outputLevel, 1, 3));
      for (int k = 0; k < 5; ++k) {
        // With the copper option EPAnteil2 has already been written above, so the loop must not
        // write it a second time.
        if (k == 1 && o().kupfer) continue;
        double share = TControllKeys::Round2(raw[size_t(k)]);
        if (euro) share = TControllKeys::Round2(share / h.euroKurs);
        out.Element(QStringLiteral("EPAnteil%1").arg(k + 1), Number3(share));
      }
    }
    // Which prices appear depends on the kind of position: statDr 5 and percentage positions have
    // a GB but no EP, while statDr 3 and 7 have an EP but no GB. Without the price option neither
    // is written.
    bool epAllowed = o().preise && statDr != 5 && !percent;
    bool gbAllowed = o().preise;
    if (statDr == 3) {
      if (group == 0) group = 1;
      ++running;
      out.Element(QStringLiteral("ZZGruppeNr"), QString::number(group));
      out.Element(QStringLiteral("ZZLfdNr"), QString::number(running));
      gbAllowed = false;
    } else if (statDr == 7) {
      out.Element(QStringLiteral("Bedarf"), QStringLiteral("E"));
      gbAllowed = false;
    }
    if (inRange) {
      out.Element(QStringLiteral("Bezuschl"), QStringLiteral("J"));
      // Collects the sum a surcharge refers to: marked positions with a GB of 100 and 50 bring
      // base to 150. The percentage position writes it as GBZuschl, and base returns to 0 only
      // after that, ready for the next surcharge.
      w.ranges_.base += p.gb;
    }
    if (percent) {
      out.Element(QStringLiteral("ZuschlArt"), QStringLiteral("Z"));
      out.Element(QStringLiteral("Zuschlag"), Number2(q));
    }
    if (epAllowed) out.Element(QStringLiteral("EP"), Number3(p.ep));
    if (gbAllowed) {
      out.Element(QStringLiteral("GB"), Number2(p.gb));
      if (percent) out.Element(QStringLiteral("GBZuschl"), Number2(w.ranges_.base));
    }
    out.Begin(QStringLiteral("Beschreibung"));
    QStringList shortLines;
    const QString b1 = item.bez.value(0).trimmed(), b2 = item.bez.value(1).trimmed();
    if (o().mitTexten) {
      shortLines << b1;
      if (!b2.isEmpty()) shortLines << b2;
      out.ElementLines(QStringLiteral("Kurztext"), shortLines);
    }
    // A Cancel here closes the position's own sections before the areas.
    if (posNr.at(0).toUpper() != QLatin1Char('N') && !CheckOz(item.posNr)) {
      out.CloseTo(depth);
      return false;
    }
    w.surface_.ShowDetails(
        {BuildGaebOZ(OzLevel::kPosition, item.losNr, item.titelNr, item.posNr, mask), Number3(q),
         item.em, Number3(p.ep), Number2(p.gb), b1, b2});
    if (o().mitTexten) {
      bool rtf = false;
      QStringList lines = LongLines(item, &rtf);
      if (o().kurzInLang) {
        QStringList head;
        // The short text lines come before the long text, each cut to 69 characters.
        for (const QString& s : shortLines) head << s.left(69).trimmed();
        lines = head + lines;
      }
      out.ElementLines(QStringLiteral("Langtext"), lines);
    }
    // Closes Beschreibung and the position together, which returns the writer to the title or lot
    // around it.
    out.CloseTo(depth);
    if (percent) w.ranges_.base = 0;
    // Reached only by positions written in full, so skipped rows and one stopped by a No are not
    // counted.
    ++positions;
    return true;
  }

  // False when the walk stops.
  bool Visit(const ChainItem& item) {
    switch (item.kz) {
      case 'L':
        Lot(item);
        break;
      case 'T':
        Title(item);
        break;
      case 'P':
        if (!Position(item)) return false;
        break;
      case 'X':
        TextRow(item);
        break;
      default:
        break;
    }
    // The common stop test after each record: a No from CheckOz or a failed write ends the walk.
    // Records of an unknown kind are passed over without stopping it.
    return !cancelled && !out.Failed();
  }

  // Closes what is open and writes the trailer, also after a stop.
  WriteResult Finish(bool chainLoops) {
    // Runs before the reason is chosen, so the sections are closed even after a cancel. If several
    // reasons apply, a cancel is reported ahead of a write failure, and that ahead of a chain
    // loop.
    const bool finished = out.Finish();
    WriteResult r;
    r.positions = positions;
    if (cancelled)
      r.end = WriteEnd::kCancelled;
    else if (!finished)
      r.end = WriteEnd::kWriteFailed;
    else if (chainLoops)
      r.end = WriteEnd::kChainLoops;
    return r;
  }

  void TextRow(const ChainItem& item) {
    if (!o().mitTexten) return;
    bool rtf = false;
    const QStringList lines = LongLines(item, &rtf);
    // A text record without lines still gets its empty Hinweis and Beschreibung; closing to this
    // depth ends both.
    const int depth = out.Depth();
    out.Begin(QStringLiteral("Hinweis"));
    out.Begin(QStringLiteral("Beschreibung"));
    if (!lines.isEmpty()) out.ElementLines(QStringLiteral("Langtext"), lines);
    out.CloseTo(depth);
  }
};

WriteResult TDa2000Writer::WriteProjectLV(const ExportHeader& header, const ChainWalk& chain) {
  Run run(*this, header);
  run.GaebInfo();
  // Needs a chain that can be walked again, as the export below starts over from its first record.
  AnalyseSurchargeRanges(chain);
  bool headerPending = true, first = true;
  const gaeb90::WalkEnd walked = chain([&](const ChainItem& item) {
    if (first) {
      first = false;
      // A leading text record carries the pre-text and is no element of its own.
      if (item.kennung.trimmed() == QLatin1String("T") && options_.mitTexten) {
        const QStringList pre =
            services_.base.LeadingText ? services_.base.LeadingText(item) : QStringList{};
        const std::optional<QString> rtf =
            services_.RtfText ? services_.RtfText(item) : std::optional<QString>{};
        run.Header(header.project.betr, pre, rtf);
        headerPending = false;
        return true;
      }
    }
    // The header waits for the first record because that one may carry the pre-text. A chain
    // without records therefore produces no PrjInfo and no Vergabe.
    if (headerPending) {
      run.Header(header.project.betr, {}, std::nullopt);
      headerPending = false;
    }
    surface_.ProcessEvents();
    return run.Visit(item);
  });
  return run.Finish(walked == gaeb90::WalkEnd::kChainLoops);
}

WriteResult TDa2000Writer::WriteAwardLV(TAwardExchange& award, const AwardInput& input,
                                        const ExportHeader& header) {
  Run run(*this, header);
  run.award = true;
  run.GaebInfo();
  const std::optional<AwardHead> head = award.FindHead(input.awardNumber);
  const bool order = options_.phase == QLatin1String("86");
  bool headerPending = true;
  const int16_t status = award.WalkPositions(input.firstPos, [&](const AwardPosition& fvp) {
    if (headerPending) {
      headerPending = false;
      std::array<QString, 5> betr;
      // The award has only three subject lines, so the LV name stays empty. If no head is found,
      // all five are empty and there is no pre-text.
      if (head) betr = {head->betr1, head->betr2, head->betr3, QString(), QString()};
      QStringList pre;
      if (options_.mitTexten && head) {
        if (auto lines = gaeb90::AwardTextFile(head->einText, input.textFolder, surface_))
          pre = *lines;
      }
      run.Header(betr, pre, std::nullopt);
    }
    surface_.ProcessEvents();
    ChainItem item = gaeb90::FromAward(fvp);
    // These fields arrive as text: an unreadable StatDr counts as 0, and so does an unreadable
    // share. The shares are set again for every record, so a bidder's values do not carry over to
    // the next position.
    item.statDr = fvp.more.value(QStringLiteral("StatDr")).trimmed().toInt();
    const char* shareFields[] = {"Lohn", "Material", "Fremdlei", "Geraet", "Sonstiges"};
    for (int k = 0; k < 5; ++k)
      run.awardShares[size_t(k)] =
          ParseNumber(fvp.more.value(QString::fromLatin1(shareFields[k]))).value_or(0);
    // Phase 86 only: the bidder's line replaces the shares after those of the award have been
    // read. If the bidder has no line for the position, the award's shares remain.
    if (order && item.kz == 'P') {
      // The awarded bidder's values; OZ and texts stay the award position's.
      if (const auto line =
              gaeb90::OverlayBidderLine(award, input.bidderAccount, input.awardNumber, fvp, item))
        run.awardShares = {line->lohn, line->material, line->fremdlei, line->geraet,
                           line->sonstiges};
    }
    return run.Visit(item);
  });
  return run.Finish(status == TAwardExchange::kChainLoops);
}

}  // namespace gaeb::da2000
