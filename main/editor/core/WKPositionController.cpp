/*
 * Lays a chain of project records out into page bands on a low-priority worker thread and writes
 * them as layout records to a stream. Init keeps the constants and tables, Restart hands a
 * RunSettings over under lock_, and ThreadMain runs it as a LayoutRun with views of its own. The
 * outcome comes back through result_ and queued signals; OnWorkerEnded drops runs that are not the
 * current run_, and HandOver writes changed totals to the chain. done_ ends a walk early, while
 * parked_ and pending_ tell whether the worker is idle. Init has to succeed before Restart can
 * start a run.
 */
#include "editor/core/WKPositionController.h"

#include <QTextDocument>
#include <QThread>
#include <cmath>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

#include "ControllKeys.h"
#include "MessageService.h"
#include "RichTextOps.h"
#include "TextStore.h"
#include "VAccess.h"
#include "VAccessText.h"
#include "editor/core/WKStreamController.h"
#include "projectdata/core/ChainWalker.h"
#include "projectdata/core/FieldReads.h"
#include "report/core/ReportFonts.h"
#include "report/core/TextHeight.h"
#include "report/core/WKFormController.h"

namespace editor {

namespace {

const QString kCaption = QStringLiteral("Werkora");
// Stored RTF texts are written for this size and scaled to the font's, as the print does.
constexpr int kStoredRtfPoints = 9;

using projects::fields::Real;
using projects::fields::Text;
using projects::fields::Trimmed;
using projects::fields::Whole;

// Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int WholeUnits(double value) {
  return int(std::nearbyint(value));
}

QString StatusError(int status) {
  return QStringLiteral("Problem: Status ") + QString::number(status);
}

QString CycleError(uint32_t position) {
  return QStringLiteral("Problem: Die Kette führt zurück auf Satz ") + QString::number(position);
}

// The line total of the position in view's buffer at level, or its stored `Gesamt` when it does
// not count; fills record's totals, numbers and flag.
double FillPositionTotals(const TVAccess& view, int quantityIndex, int level,
                          TWKLayoutRecord& record, bool& percentMet) {
  // Cleared first because SetTotals is skipped for a position that does not count, and values of
  // an earlier use would stay. Such a position returns its stored GESAMT, so callers comparing the
  // two see no change.
  record.totals = {};
  record.reducedTotals = {};
  record.percent = 0;
  double total = Real(view, "GESAMT");
  if (PositionCounts(view)) {
    const TWKLineTotals line = PositionLineTotals(view, quantityIndex);
    record.SetTotals(line);
    // Set but not cleared here, so a single percentage line marks the whole run.
    if (line.percent) percentMet = true;
    // Levels count from 1, the arrays from 0: level 1 reads entry 0.
    const size_t l = size_t(level - 1);
    total = line.totals[l] + line.reducedTotals[l];  // only the group of its rate holds one
  }
  record.losNr = Text(view, "LOSNR");
  record.titelNr = Text(view, "TITELNR");
  record.posNr = Text(view, "POSNR");
  return total;
}

// The position list's line of a chain record in view (lots and titles: their own views).
QString ListLine(char kind, uint32_t position, int page, const TVAccess& view, bool withValues) {
  // The kind, 12 characters of chain position and 4 of page make a prefix of 17 characters, behind
  // which the text starts. Kinds without a case below consist of this prefix alone.
  QString line = QChar::fromLatin1(kind) +
                 TControllKeys::LeftJustify(QString::number(position), 12) +
                 TControllKeys::LeftJustify(QString::number(page), 4);
  switch (kind) {
    case 'L':
      line += Trimmed(view, "LOSNR") + u' ' + Text(view, "L_BEZ1");
      break;
    case 'T':
      line += Trimmed(view, "TITELNR") + u' ' + Text(view, "T_BEZ1");
      break;
    case 'P':
      line += Trimmed(view, "POSNR") + u' ' + Text(view, "POSBEZ1");
      if (withValues) {
        const auto number = [&](const char* field) {
          return QString::fromStdString(
              vaccess_text::FormatFloat("##,###,###.##", Real(view, field)));
        };
        // GESAMT is what the view's buffer holds at this moment. Walk calls this with the record
        // as read, AppendPositionRecord after it has put the new total into the buffer.
        line += QStringLiteral("  |") + number("GESAMT") + u'|' + number("MENGE01") + u'|';
      }
      break;
    default:
      break;
  }
  return line;
}

}  // namespace

// ---- Constants

TWKLayoutConstants TWKLayoutConstants::FromLayout(print::TWKFormController& layout) {
  // Turns the print layout into plain values before a run, so the worker needs no access to the
  // form. The font travels as a string, from which LayoutRun builds its own QFont.
  const print::TWKPageSizeController sizes(layout);
  const print::TWKBandHeights& h = sizes.BandHeights();
  TWKLayoutConstants c;
  c.firstPageTop = h.pageHeader;
  // Following pages include the column header in their top margin. On the first page it is a band
  // of its own, which Walk places.
  c.laterPageTop = h.secondPageHeader + h.columnHeader;
  c.pageBottom = kPageHeight - h.pageFooter;
  c.columnHeaderHeight = h.columnHeader;
  c.textHeight = h.text;
  const print::TQRBand* text = layout.Bands().text;
  c.textWidth = text ? WholeUnits(print::MillimetresToPoints(text->size.width)) : 0;
  c.lotHeight = h.lot + 2;
  c.titleHeight = h.title + 2;
  c.positionHeight = h.position + 3;
  c.grandTotalHeight = h.docSummary;
  c.subtotalHeight = h.subtotal;

  const print::ElementRecord* element =
      layout.FindElement(QStringLiteral("Text"), QStringLiteral("TxtTextzeile"));
  // The element's font one pixel larger, as the report engine lays a record's rich text out.
  print::TWKFont look = element && element->font ? *element->font : print::TWKFont{};
  // A height given as a negative number grows when 1 is taken off: -12 becomes -13.
  look.height -= 1;
  c.textFont = print::ReportFont(look).toString();
  // Without the text element the band width less 42 is used, and a missing position element falls
  // back to this same width.
  c.textMeasureWidth = element ? element->Width : double(c.textWidth - 42);
  const print::ElementRecord* position =
      layout.FindElement(QStringLiteral("Position"), QStringLiteral("PosBezeichnung"));
  c.positionMeasureWidth = position ? position->Width : c.textMeasureWidth;
  return c;
}

// ---- What passes between the threads

struct TWKPositionController::RunSettings {
  quint64 run = 0;
  // The stream is shared with the controller, the other members are copies. The controller may
  // thus change its own settings while a run is on, but must call Stop before it touches the
  // stream.
  TWKStreamController* stream = nullptr;
  TWKWorkerTables tables;
  quint64 tablesGeneration = 0;
  TWKLayoutConstants constants;
  QString projectKey;
  uint32_t start = 0;
  int quantityIndex = 0;
  int level = 1;
  bool shortText = true;
  bool withGrandTotal = true;
  bool listWithValues = false;
};

// Filled by the worker alone and moved to result_ under the lock. The controller's thread takes it
// from there once WorkerEnded arrives.
struct TWKPositionController::RunResult {
  quint64 run = 0;
  QStringList positionList;
  int16_t status = 0;
  QString error;
  bool incomplete = false;
  // Positions whose line total differs from their `Gesamt`.
  std::vector<uint32_t> changedTotals;
  bool percentMet = false;
};

namespace {

// The worker's views, opened and released in its thread.
struct WorkerViews {
  std::unique_ptr<TVAccess> pos, lot, title, pic, rtf, ptx;
  quint64 generation = 0;
  int16_t status = 0;  // of the first open that failed

  void Open(const TWKWorkerTables& tables, quint64 gen) {
    generation = gen;
    status = 0;
    const auto open = [&](const std::string& name, const std::string& table) {
      // Later views are opened even after one has failed; the first bad status is kept, and
      // LayoutRun::Run checks it before walking.
      auto view = std::make_unique<TVAccess>("LAYOUT_" + name);
      view->SetDdfPath(tables.ddfPath);
      view->SetTableName(table);
      const int16_t st = view->Open();
      if (st != 0 && status == 0) status = st;
      return view;
    };
    pos = open("POS", tables.position);
    lot = open("LOS", tables.lot);
    title = open("TTL", tables.title);
    pic = open("PIC", tables.picture);
    rtf = open("RTF", tables.rtf);
    ptx = open("PTX", tables.plain);
  }
};

// One layout run in the worker thread.
class LayoutRun {
 public:
  using PageDone = std::function<void(int page)>;

  // Settings, views and result are held by reference, so they must outlive the run; ThreadMain
  // keeps them as locals around it.
  LayoutRun(const TWKPositionController::RunSettings& s, WorkerViews& v,
            const std::atomic<bool>& done, std::atomic<int>& pageCount, PageDone pageDone,
            TWKPositionController::RunResult& out)
      : s_(s),
        c_(s.constants),
        v_(v),
        done_(done),
        pageCount_(pageCount),
        pageDone_(std::move(pageDone)),
        out_(out) {
    font_.fromString(c_.textFont);
  }

  void Run();

 private:
  struct Placement {
    int top = 0;
    int height = 0;
    // What did not fit on the page. The height above is then just the part placed there, and Walk
    // spreads the rest over following pages.
    int overflow = 0;
  };

  void Walk();
  // The first status and the first error text win, each on its own; later calls do not replace
  // them. failed_ then ends the walk.
  void Fail(int16_t status, const QString& error) {
    if (out_.status == 0) out_.status = status;
    if (out_.error.isEmpty()) out_.error = error;
    out_.incomplete = true;
    failed_ = true;
  }
  bool Add(TWKLayoutRecord& record) {
    record.pageKind = uint8_t(pageKind_);
    if (s_.stream->AddRecord(record)) return true;
    Fail(0, s_.stream->ErrorString());
    return false;
  }
  void NewPage();
  Placement PlaceBand(uint8_t type, int a);
  bool PlaceExtraBand(uint8_t type);
  int BandHeight(uint8_t type, uint32_t position);
  int MeasureText(uint32_t position, double width);
  int MeasurePicture(uint32_t position);

  const TWKPositionController::RunSettings& s_;
  const TWKLayoutConstants& c_;
  WorkerViews& v_;
  const std::atomic<bool>& done_;
  std::atomic<int>& pageCount_;
  PageDone pageDone_;
  TWKPositionController::RunResult& out_;
  QFont font_;
  TextStore store_;
  // Which texts of the project are stored, read at the first text measured: most positions have
  // none, and each of the four lookups would be a request.
  std::optional<TextStore::ProjectIndex> rtfIndex_, plainIndex_;

  // 0 until the first NewPage, which is how that call tells the first page from the following
  // ones.
  int pageKind_ = 0;
  int pageTop_ = 0;
  int pageBottom_ = 0;
  int y_ = 0;
  bool columnHeaderPlaced_ = false;
  bool grandTotalPlaced_ = false;
  // Whether the band placed last calls for a grand total behind it, when the chain ends without
  // one.
  bool lastBandCounts_ = false;
  bool failed_ = false;
};

// Reports the page just completed, not the one it opens: the third call sets the count to 3 and
// reports 2. The first call has nothing to report. The count must be 0 when a run starts, and
// Restart sees to that.
void LayoutRun::NewPage() {
  const int finished = pageCount_.load();
  if (pageKind_ == 0) {
    pageKind_ = pkFirstPage;
    pageTop_ = c_.firstPageTop + 1;
  } else {
    pageKind_ = pkFollowingPage;
    pageTop_ = c_.laterPageTop + 1;
  }
  // With the 1 added to the top, this keeps bands one unit clear of header and footer.
  pageBottom_ = c_.pageBottom - 1;
  y_ = pageTop_;
  pageCount_.store(finished + 1);
  if (finished > 0) pageDone_(finished);
}

// Returns where a band goes and advances y_. With pageBottom_ at 800, y_ at 700 and enough minimum
// room, a splittable band of 250 gets height 100 and overflow 150, while one that cannot be split
// moves to a new page whole. A band that would end exactly on pageBottom_ moves as well.
LayoutRun::Placement LayoutRun::PlaceBand(uint8_t type, int a) {
  Placement p{y_, a, 0};
  // The range test relies on the text band types lying next to each other in the enumeration. A
  // position can be split when its long text is printed.
  const bool splittable =
      (type >= btPrefaceText && type <= btFreeText) || (type == btPosition && !s_.shortText);
  if ((type == btPicture || type == btGrandTotal) && y_ + a >= pageBottom_) {
    NewPage();
    p.top = y_;
  } else if (pageBottom_ < y_ + TWKLayoutConstants::kMinimumRoom) {
    NewPage();
    p.top = y_;
  } else if (splittable && y_ + a > pageBottom_) {
    p.height = pageBottom_ - y_;
    // A free text has no continuation: its rest is cut off.
    p.overflow = type == btFreeText ? 0 : y_ + a - pageBottom_;
  } else if (y_ + a >= pageBottom_) {
    NewPage();
    p.top = y_;
  }
  y_ += p.height;
  return p;
}

bool LayoutRun::PlaceExtraBand(uint8_t type) {
  TWKLayoutRecord record;
  record.bandType = type;
  // Position 0 will do, since column header and grand total take their heights from the constants.
  const Placement p = PlaceBand(type, BandHeight(type, 0));
  record.top = p.top;
  record.height = p.height;
  record.page = uint16_t(pageCount_.load());
  lastBandCounts_ = true;
  return Add(record);
}

// Reads the buffers of the position, lot and title views, so Walk must have brought them to the
// record first.
int LayoutRun::BandHeight(uint8_t type, uint32_t position) {
  const TVAccess& pos = *v_.pos;
  switch (type) {
    case btColumnHeader:
      return c_.columnHeaderHeight;
    case btPrefaceText:
    case btPositionText:
    case btClosingText:
    case btFreeText: {
      // A text band without a stored text keeps the layout's own height instead of collapsing to
      // 0.
      const int a = MeasureText(position, c_.textMeasureWidth);
      return a == 0 ? c_.textHeight : a;
    }
    case btLot:
      // A second text line makes the band 9 higher: a lot height of 20 in the layout gives 24
      // without it and 33 with it.
      return c_.lotHeight + (Trimmed(*v_.lot, "L_BEZ2").isEmpty() ? 2 : 11);
    case btTitle:
      return c_.titleHeight + (Trimmed(*v_.title, "T_BEZ2").isEmpty() ? 2 : 11);
    case btPosition: {
      if (!s_.shortText) return MeasureText(position, c_.positionMeasureWidth) + c_.positionHeight;
      int a = c_.positionHeight;
      // With a positionHeight of 20 and no second line, state 2 adds nothing here and is lifted to
      // 32 below. State 3 gives 30, which is past 25 and stays, unless an account raises it to 32.
      const int64_t state = Whole(pos, "STATDR");
      if (!Trimmed(pos, "POSBEZ2").isEmpty()) {
        a += 14;
      } else {
        if (state == 3 || state == 5 || state == 7 || state == 8 || state == 9) a += 10;
      }
      if (a <= 0) a = c_.positionHeight;
      // The band grows to 32 for a print-state label in a row lower than 25 and for an account;
      // the page must break where the band really ends, or its last band slips under the foot.
      if (((state >= 2 && state <= 5) || (state >= 7 && state <= 9)) && a < 25) a = 32;
      if (!Trimmed(pos, "POS_KONTO").isEmpty()) a = std::max(a, 32);
      return a;
    }
    case btSubtotal:
      return c_.subtotalHeight;
    case btGrandTotal:
      return c_.grandTotalHeight;
    case btPicture:
      return MeasurePicture(position);
    default:
      return 0;
  }
}

// Returns 0 when no text is found. The order of the search is RTF under the chain position, RTF
// under the numbers, then plain text with the position number as stored and finally trimmed.
int LayoutRun::MeasureText(uint32_t position, double width) {
  const TVAccess& pos = *v_.pos;
  QString kind = Text(pos, "KENNUNG").left(1);
  if (kind.isEmpty()) kind = QStringLiteral("0");
  const QString losNr = Text(pos, "LOSNR");
  const QString titelNr = Text(pos, "TITELNR");
  const QString posNr = Text(pos, "POSNR");
  const QString& key = s_.projectKey;
  // Built once per LayoutRun. Each run has a new one, so texts stored since the last run are seen
  // by the next.
  if (!rtfIndex_) {
    rtfIndex_.emplace(*v_.rtf, key);
    plainIndex_.emplace(*v_.ptx, key);
  }
  // The four places in their order, those the indexes rule out left out; most positions have no
  // text, and they need no document either.
  const QString own = QString::number(position);
  const bool rtfOwn = rtfIndex_->Has(*v_.rtf, kind, QString(), QString(), own);
  const bool rtfNumbered = rtfIndex_->Has(*v_.rtf, kind, losNr, titelNr, posNr.trimmed());
  const bool plain = plainIndex_->Has(*v_.ptx, kind, losNr, titelNr, posNr);
  const bool plainTrimmed = plainIndex_->Has(*v_.ptx, kind, losNr, titelNr, posNr.trimmed());
  if (!rtfOwn && !rtfNumbered && !plain && !plainTrimmed) return 0;

  QTextDocument doc;
  doc.setDefaultFont(font_);
  print::PrepareTextHeight(doc, width);
  // The index merely rules places out; a load can still fail, and then the next place is tried.
  const bool rtf =
      (rtfOwn && store_.LoadRTFText(*v_.rtf, kind, QString(), QString(), own, key, doc)) ||
      (rtfNumbered && store_.LoadRTFText(*v_.rtf, kind, losNr, titelNr, posNr.trimmed(), key, doc));
  if (!rtf &&
      !(plain && store_.LoadPlainText(*v_.ptx, kind, losNr, titelNr, posNr, key, doc).found) &&
      !(plainTrimmed &&
        store_.LoadPlainText(*v_.ptx, kind, losNr, titelNr, posNr.trimmed(), key, doc).found))
    return 0;
  const int points = int(std::lround(font_.pointSizeF()));
  // QFont gives -1 points for a font set in pixels, and the scaling is then left out. Plain texts
  // already take the document's default font and need none.
  if (rtf && points > 0) richtextops::ScaleFontSizes(doc, points, kStoredRtfPoints, 0, false);
  // Rounded up, so 30.2 gives 31 and the last line keeps its full height.
  return int(std::ceil(print::MeasuredTextHeight(doc)));
}

int LayoutRun::MeasurePicture(uint32_t position) {
  TVAccess& pic = *v_.pic;
  pic.Clear();
  pic.SetPosition(position);
  // A picture that cannot be read counts as 0 high. Unlike a lot or title that cannot be read, it
  // does not end the run.
  if (pic.GetDirect() != 0) return 0;
  return int(Whole(pic, "Pic_Hight"));
}

void LayoutRun::Run() {
  if (v_.status != 0) {
    Fail(v_.status, StatusError(v_.status));
  } else {
    Walk();
  }
  // The tail also follows a failed read: the records laid out so far stay a document.
  if (!grandTotalPlaced_ && s_.withGrandTotal && lastBandCounts_ && !failed_)
    PlaceExtraBand(btGrandTotal);
  // The header is written after a failed or stopped walk too. Its own failure is recorded if no
  // earlier error text exists.
  if (!s_.stream->WriteHeader() && out_.error.isEmpty()) Fail(0, s_.stream->ErrorString());
}

// Places one band per chain record until the chain ends, done_ is set or something fails. The
// walker reads through the same position view whose fields are used below, so nothing inside the
// loop may move that view.
void LayoutRun::Walk() {
  NewPage();
  TVAccess& pos = *v_.pos;
  projects::VAccessChainSource source(pos);
  projects::ChainWalker walker(source, s_.start);
  while (!done_.load() && !failed_ && walker.Next()) {
    const projects::ChainStep& step = walker.Current();
    const uint32_t position = step.position;
    // A record without a kind becomes a blank, which falls to the default case and gets no band.
    const char kind = step.head.HasKind() ? step.head.kz : ' ';
    if (kind == 'Z') continue;  // payment lines have no band
    const QString kennung = Trimmed(pos, "KENNUNG");
    uint8_t type = 0;
    switch (kind) {
      case 'A':
        type = btClosingText;
        break;
      case 'B':
        type = btPicture;
        break;
      case 'L':
        type = btLot;
        break;
      case 'P':
        type = kennung == u"T" ? btPositionText : kennung == u"Z" ? btSubtotal : btPosition;
        break;
      case 'R':
        type = btFreeText;
        break;
      case 'T':
        type = btTitle;
        break;
      case 'V':
        type = btPrefaceText;
        break;
      case 'X':
        type = kennung == u"T" ? btPositionText : btPosition;
        break;
      default:
        continue;  // no band of its own
    }
    if (kind == 'L' || kind == 'T') {
      TVAccess& group = kind == 'L' ? *v_.lot : *v_.title;
      // Lot and title fields are read through views of their own, set to the same record. This has
      // to come before BandHeight and ListLine, which read their texts.
      group.SetPosition(position);
      if (const int16_t st = group.GetDirect(); st != 0) {
        Fail(st, StatusError(st));
        break;
      }
    }
    // Such a text on the first page goes above the column header, which then waits for the first
    // band of another sort.
    const bool titleText = (kind == 'V' || kind == 'R') && kennung == u"T";
    if (pageKind_ == pkFirstPage && !columnHeaderPlaced_ && !titleText) {
      columnHeaderPlaced_ = true;
      if (!PlaceExtraBand(btColumnHeader)) break;
    }
    // Stands behind the column header, because PlaceExtraBand sets the flag to true itself.
    lastBandCounts_ = kind == 'L' || kind == 'P' || kind == 'T' || (kind == 'X' && kennung == u"T");
    // A closing text that ends the chain, and is not its sole record, gets the grand total in
    // front of it.
    if (kind == 'A' && step.head.naechst == 0 && step.head.vor != 0 && !grandTotalPlaced_) {
      // Set even when no grand total is wanted, so the free text case below and the tail of Run
      // leave the matter alone.
      grandTotalPlaced_ = true;
      if (s_.withGrandTotal && !PlaceExtraBand(btGrandTotal)) break;
    }

    TWKLayoutRecord record;
    record.bandType = type;
    record.chainPosition = int32_t(position);
    const Placement p = PlaceBand(type, BandHeight(type, position));
    record.top = p.top;
    record.height = p.height;
    // Read after PlaceBand, which may have opened a new page for this band.
    record.page = uint16_t(pageCount_.load());
    if (kind == 'R') record.titelNr = Text(pos, "TITELNR");
    if (kind != 'R') {
      const TVAccess& listed = kind == 'L' ? *v_.lot : kind == 'T' ? *v_.title : pos;
      out_.positionList << ListLine(kind, position, record.page, listed, s_.listWithValues);
    }
    if (type == btPosition) {
      const double total =
          FillPositionTotals(pos, s_.quantityIndex, s_.level, record, out_.percentMet);
      // The worker notes the position and writes nothing to the chain; HandOver does that later in
      // the controller's thread.
      if (total != Real(pos, "GESAMT")) out_.changedTotals.push_back(position);
    }
    if (!Add(record)) break;

    int overflow = p.overflow;
    int pieces = p.height;
    // One record for each further page. With 100 placed, an overflow of 900, a later page top of
    // 100 and pageBottom_ at 800, the first piece takes 700 at offset 100 and the second the
    // remaining 200 at offset 800.
    while (overflow >= 1) {
      NewPage();
      // Relies on the enumeration having the splittable text types up to btClosingText and
      // btPosition behind it.
      record.bandType = type <= btClosingText ? btTextContinued : btPositionContinued;
      record.top = c_.laterPageTop;
      if (pageBottom_ < record.top + overflow) {
        record.height = pageBottom_ - record.top;
        overflow -= record.height;
      } else {
        record.height = overflow;
        overflow = 0;
      }
      record.pieceOffset = pieces;
      pieces += record.height;
      record.page = uint16_t(pageCount_.load());
      if (!Add(record)) break;
      y_ += record.height;
    }
    // The break after a failed Add leaves just the inner loop; this one ends the walk.
    if (failed_) break;

    // A free text has the grand total behind it, where a closing text has it in front.
    if (kind == 'R' && !grandTotalPlaced_) {
      grandTotalPlaced_ = true;
      if (s_.withGrandTotal && !PlaceExtraBand(btGrandTotal)) break;
    }
  }
  if (failed_) return;
  // A read failure or a link back marks the result incomplete, but the records laid out up to
  // there remain.
  switch (walker.Outcome()) {
    case projects::ChainOutcome::kReadFailed:
      Fail(walker.Status(), StatusError(walker.Status()));
      break;
    case projects::ChainOutcome::kLinkBack:
      Fail(0, CycleError(walker.EndPosition()));
      break;
    default:  // the end, a record that links to itself, or a stop
      break;
  }
}

}  // namespace

// ---- The controller

TWKPositionController::TWKPositionController(MessageService& messages, QObject* parent)
    : QObject(parent), messages_(messages) {
  // The signals are emitted in the worker thread. Queued delivery brings the slots into the
  // controller's thread, where its views and list are used.
  connect(this, &TWKPositionController::WorkerPage, this, &TWKPositionController::OnWorkerPage,
          Qt::QueuedConnection);
  connect(this, &TWKPositionController::WorkerEnded, this, &TWKPositionController::OnWorkerEnded,
          Qt::QueuedConnection);
  thread_ = QThread::create([this] { ThreadMain(); });
  thread_->start(QThread::LowPriority);
  std::unique_lock lock(lock_);
  // Waits for the worker to reach its idle state, so the first Stop finds the flags it expects.
  WaitParked(lock);
}

TWKPositionController::~TWKPositionController() {
  {
    std::unique_lock lock(lock_);
    // done_ ends a walk in progress and quit_ the wait for work. The thread is joined before the
    // members it uses are destroyed.
    done_.store(true);
    quit_ = true;
  }
  wake_.notify_all();
  thread_->wait();
  delete thread_;
}

void TWKPositionController::WaitParked(std::unique_lock<std::mutex>& lock) {
  // Both flags are needed: after Restart parked_ is still true until the worker wakes, and
  // pending_ alone shows that a run is waiting.
  wake_.wait(lock, [this] { return parked_ && !pending_; });
}

// Returns once the worker is idle, even if a run was queued but not yet taken up. run_ stays as it
// is, so the result of the stopped run is still handed over, unless Init or Restart raises run_
// afterwards.
void TWKPositionController::Stop() {
  std::unique_lock lock(lock_);
  done_.store(true);
  WaitParked(lock);
  if (stream_) stream_->SetRunning(false);
}

void TWKPositionController::ThreadMain() {
  WorkerViews views;
  for (;;) {
    std::unique_ptr<RunSettings> settings;
    {
      std::unique_lock lock(lock_);
      // Set under the lock and announced to WaitParked, which may be holding up Stop or the
      // constructor.
      parked_ = true;
      wake_.notify_all();
      wake_.wait(lock, [this] { return pending_ || quit_; });
      if (quit_) break;
      pending_ = false;
      parked_ = false;
      settings = std::move(settings_);
    }
    auto result = std::make_unique<RunResult>();
    result->run = settings->run;
    try {
      // Views are kept from run to run and opened again after an Init has raised the generation.
      if (!views.pos || views.generation != settings->tablesGeneration)
        views.Open(settings->tables, settings->tablesGeneration);
      const quint64 run = settings->run;
      LayoutRun layout(
          *settings, views, done_, pageCount_,
          [this, run](int page) { emit WorkerPage(run, page); }, *result);
      layout.Run();
    } catch (const std::exception& e) {
      // Retrying the record could repeat without end; the run ends like a failed read.
      result->error = QString::fromUtf8(e.what());
      result->incomplete = true;
    }
    const int lastPage = pageCount_.load();
    {
      std::lock_guard lock(lock_);
      // Stored before WorkerEnded is emitted, because the slot looks for it here.
      result_ = std::move(result);
    }
    done_.store(true);
    // The last page has no NewPage behind it that would report it.
    if (lastPage > 0) emit WorkerPage(settings->run, lastPage);
    emit WorkerEnded(settings->run);
  }
  // Released here, in the thread that opened them.
  views = {};
  std::lock_guard lock(lock_);
  parked_ = true;
}

bool TWKPositionController::Init(TWKStreamController& stream, print::TWKFormController& layout,
                                 TVAccess& project, const TWKWorkerTables& tables) {
  return Init(stream, TWKLayoutConstants::FromLayout(layout), project, tables);
}

bool TWKPositionController::Init(TWKStreamController& stream, const TWKLayoutConstants& constants,
                                 TVAccess& project, const TWKWorkerTables& tables) {
  // The worker may still be writing to the old stream, so it has to be idle before the members
  // change.
  Stop();
  ++run_;  // the end of an earlier run is not this document's
  stream_ = &stream;
  project_ = &project;
  constants_ = constants;
  tables_ = tables;
  ++generation_;
  chainKind_ = ckProject;
  level_ = 1;
  quantityIndex_ = 0;
  listWithValues_ = false;
  projectKey_ = Text(project, "KEY");
  positions_ = std::make_unique<TVAccess>("LAYOUT_MAIN_POS");
  positions_->SetDdfPath(tables.ddfPath);
  positions_->SetTableName(tables.position);
  lastStatus_ = positions_->Open();
  if (lastStatus_ != 0) {
    // Restart and AppendPositionRecord take a missing view as the sign that there is nothing to
    // work on.
    positions_.reset();
    return false;
  }
  firstChain_ = FindFirstChainRecord();
  return true;
}

// Uses the stored ERSTEPOS if there is one. Otherwise the kinds are tried in turn: in a project
// without V and L records, the search for L may land on a title and is passed over, and the search
// for T takes it. Returns 0 when the project has no matching record.
uint32_t TWKPositionController::FindFirstChainRecord() {
  const int64_t first = Whole(*project_, "ERSTEPOS");
  if (first != 0) return uint32_t(first);
  TVAccess& pos = *positions_;
  const QString key = Text(*project_, "KEY");
  uint32_t head = 0;
  for (const char* kind : {"V", "L", "T", "P", "X"}) {
    pos.Clear();
    pos.SetIndexNumber(0);
    pos.SetFieldValue("KOMMNR", key.toStdString());
    pos.SetFieldValue("KZ", std::string(kind));
    if (pos.GetGreaterOrEqual() != 0 || Trimmed(pos, "KOMMNR") != key.trimmed()) continue;
    // The last attempt, X, accepts whatever record of the project the search lands on.
    if (Text(pos, "KZ") == QLatin1String(kind) || kind[0] == 'X') {
      head = pos.Position();
      break;
    }
  }
  // Changes the project's record buffer; no Update follows here.
  project_->SetFieldValue("ERSTEPOS", int64_t(head));
  return head;
}

uint32_t TWKPositionController::FindFirstOfKind() {
  TVAccess& pos = *positions_;
  const QString kind = QChar::fromLatin1(char(chainKind_));
  const QString lot = QString::number(quantityIndex_);
  pos.Clear();
  pos.SetIndexNumber(0);
  pos.SetFieldValue("KOMMNR", TControllKeys::LeftJustify(projectKey_, 10).toStdString());
  pos.SetFieldValue("KZ", kind.toStdString());
  pos.SetFieldValue("LOSNR", lot.toStdString());
  if (chainKind_ == ckPartialText) pos.SetFieldValue("TITELNR", std::string("00000"));
  // The search may land on a greater key, so project, kind and lot are compared before the record
  // is accepted.
  if (pos.GetGreaterOrEqual() != 0 || Trimmed(pos, "KOMMNR") != projectKey_.trimmed() ||
      Text(pos, "KZ") != kind || Trimmed(pos, "LOSNR") != lot)
    return 0;
  return pos.Position();
}

// The list is emptied even when no run can start. Without a first record the stream stays new and
// empty, the page count is 0 and Finished is not emitted.
void TWKPositionController::Restart(bool shortTextMode, bool withGrandTotal) {
  positionList_.clear();
  if (!stream_ || !positions_) return;
  Stop();
  ++run_;
  firstChain_ = FindFirstChainRecord();
  stream_->NewStream();
  const uint32_t start = chainKind_ == ckProject ? firstChain_ : FindFirstOfKind();
  if (start == 0) {
    pageCount_.store(0);
    return;
  }

  auto settings = std::make_unique<RunSettings>();
  settings->run = run_;
  settings->stream = stream_;
  settings->tables = tables_;
  // Each Init may name other files: the worker opens its views again.
  settings->tablesGeneration = generation_;
  settings->constants = constants_;
  settings->projectKey = projectKey_;
  settings->start = start;
  settings->quantityIndex = quantityIndex_;
  settings->level = level_;
  settings->shortText = shortTextMode;
  settings->withGrandTotal = withGrandTotal;
  settings->listWithValues = listWithValues_;
  {
    std::lock_guard lock(lock_);
    settings_ = std::move(settings);
    pageCount_.store(0);
    // Cleared together with setting pending_ under the lock. Left true from the Stop above, it
    // would end the new walk before its first record.
    done_.store(false);
    pending_ = true;
  }
  stream_->SetRunning(true);
  wake_.notify_all();
}

void TWKPositionController::OnWorkerPage(quint64 run, int page) {
  if (run == run_) emit PageLaidOut(page);
}

void TWKPositionController::OnWorkerEnded(quint64 run) {
  std::unique_ptr<RunResult> result;
  {
    std::lock_guard lock(lock_);
    // A newer run may have replaced the result before this queued signal arrived; its own signal
    // will fetch it.
    if (!result_ || result_->run != run) return;
    result = std::move(result_);
  }
  if (run != run_) return;  // stopped for a newer run
  HandOver(*result);
  stream_->SetRunning(false);
  emit Finished();
}

void TWKPositionController::HandOver(RunResult& result) {
  positionList_ = std::move(result.positionList);
  lastStatus_ = result.status;
  lastError_ = result.error;
  incomplete_ = result.incomplete;
  // Holds the first problem; later ones do not replace it, so at most one message is shown.
  QString warning = result.incomplete ? result.error : QString();

  // Each total from the record as it is now: a save in between is not overwritten.
  TVAccess& pos = *positions_;
  for (const uint32_t position : result.changedTotals) {
    pos.Clear();
    pos.SetPosition(position);
    if (pos.GetDirect() != 0 || !PositionCounts(pos)) continue;
    TWKLayoutRecord record;
    bool percent = false;
    const double total = FillPositionTotals(pos, quantityIndex_, level_, record, percent);
    // The record already carries this total, perhaps through a save during the run, and needs no
    // write.
    if (total == Real(pos, "GESAMT")) continue;
    pos.SetFieldValue("GESAMT", total);
    if (const int16_t st = pos.Update(); st != 0 && warning.isEmpty()) warning = StatusError(st);
  }
  if (result.percentMet) {
    // Comes after the loop, so the recalculation finds the totals just stored.
    const int16_t st = stream_->RecalcPercentPositions(pos, quantityIndex_, firstChain_);
    if (st != 0 && warning.isEmpty()) warning = StatusError(st);
  }
  if (!warning.isEmpty()) Warn(warning);
}

void TWKPositionController::Warn(const QString& text) {
  messages_.Show(MessageKind::Warning, kCaption, text);
}

// Adds one position to the stream and the list without a layout run: it gets the last page
// counted, and top and height are not set. Records of another kind are left out.
void TWKPositionController::AppendPositionRecord(uint32_t chainPosition) {
  if (chainPosition == 0 || !positions_ || !stream_) return;
  try {
    TVAccess& pos = *positions_;
    pos.Clear();
    pos.SetPosition(chainPosition);
    if (pos.GetDirect() != 0 || Text(pos, "KZ") != u"P") return;
    TWKLayoutRecord record;
    record.bandType = btPosition;
    record.chainPosition = int32_t(chainPosition);
    record.page = uint16_t(pageCount_.load());
    // A page count of 0, before anything was laid out, is treated as the first page.
    record.pageKind = record.page <= 1 ? pkFirstPage : pkFollowingPage;
    bool percent = false;
    const double total = FillPositionTotals(pos, quantityIndex_, level_, record, percent);
    if (total != Real(pos, "GESAMT")) {
      pos.SetFieldValue("GESAMT", total);
      pos.Update();
    }
    positionList_ << ListLine('P', chainPosition, record.page, pos, listWithValues_);
    if (!stream_->AddRecord(record)) lastError_ = stream_->ErrorString();
  } catch (const std::exception& e) {
    lastError_ = QString::fromUtf8(e.what());
  }
}

}  // namespace editor
