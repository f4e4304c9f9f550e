/*
 * Turns open items into dunning letters in two passes. BuildDunningList walks the table, tries
 * ProcessDunningItem on a copy of each record read and keeps the due ones, sorted by account.
 * TDunningRun then reads those records again and processes them anew, adding up the letter's
 * totals while Next hands out one printed line per call. Both passes need the same options and
 * day, since the list's levels come from the first and the printed figures from the second. The
 * remaining functions fill the letter text, load and format the grids and delete history entries.
 */
#include "receivables/core/Dunning.h"

#include <QDate>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "ControllKeys.h"
#include "VAccess.h"

namespace receivables {

namespace {

// Day 0 of the stored day numbers, so 45292 is 01.01.2024.
const QDate kEpoch(1899, 12, 30);

// Rounding down drops a time of day kept in the fraction: 45292.75 still gives 01.01.2024.
QString Date(double day) {
  return kEpoch.addDays(qint64(std::floor(day))).toString(QStringLiteral("dd.MM.yyyy"));
}

// Fixed point with two decimals and the decimal comma, no thousands separators.
QString Fixed(double value) {
  QString text = QString::number(value, 'f', 2);
  text.replace(u'.', u',');
  return text;
}

// Fills with leading zeros but never cuts, so text order equals number order only for values that
// are not negative and fit the width.
QString Padded(int64_t value, int width) {
  return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// Sort parts compare as text: dates as their day numbers and amounts as cents, both of a fixed
// width (amounts shifted so that credit notes come first), document numbers at the width of the
// field.
QString DayPart(double day) {
  return Padded(int64_t(std::floor(day)), 8);
}
QString NumberPart(const QString& number) {
  return number.leftJustified(10, u' ');
}
// Amounts are shifted because a minus sign would spoil the text order: -12,50 becomes
// 0499999999998750 and 12,50 becomes 0500000000001250. Sorts 0 and 1 share the default, date
// before number.
QString SortPart(const OpenItem& item, int sort) {
  switch (sort) {
    case 2:
      return NumberPart(item.BelegNr) + DayPart(item.Belegdatum);
    case 3:
      return Padded(Cents(item.Nochoffen) + 500'000'000'000'000LL, 16);
    case 4:
      return DayPart(item.ZlGerWartet);
    default:
      return DayPart(item.Belegdatum) + NumberPart(item.BelegNr);
  }
}

}  // namespace

// A minimum of 0 switches the test off, so credit notes pass as well. An amount equal to the
// minimum counts as reached.
bool MinimumAmountReached(const OpenItem& item, const TDunningOptions& options) {
  return options.minimumCents == 0 || options.minimumCents <= Cents(item.Nochoffen);
}

// Not repeatable on the same item: a second call raises the level again and measures from the
// dates the first one wrote. Callers therefore start from a freshly read record.
bool ProcessDunningItem(OpenItem& item, const TDunningOptions& options, TDunningLetter& letter,
                        double today) {
  const double cutOff = options.cutOff != 0 ? options.cutOff : today;
  int level = item.Mahnstufe;
  if (options.raiseLevel) {
    level = std::min(level + 1, kHighestDunningLevel);
    // Written before the due test, so an item that turns out not to be due still comes back with
    // the raised level.
    item.Mahnstufe = level;
  }
  // Dates, fees and interest have three slots, so level 4 shares the third. At level 0 this is 0
  // and must not be used as an index; the checks on n and level below see to that.
  const int n = std::min(level, 3);
  const double open = item.Nochoffen;
  const bool minimum = MinimumAmountReached(item, options);

  if (options.interest && level >= options.interestFromLevel && options.interestRate != 0 &&
      minimum) {
    // Interest already charged with an earlier reminder is not charged again.
    const double from = item.beruecksichtigt != 0 ? item.beruecksichtigt : item.Zieldatum;
    // Whole days only, and none when the starting day lies after the cut-off, which would
    // otherwise give negative interest.
    const double days = std::max(0.0, std::trunc(cutOff - from));
    // Simple interest on a year of 360 days: 9 percent on 1000,00 for 30 days is 9 * 1000 * 0.01 *
    // 30 / 360 = 7,50.
    const double interest =
        TControllKeys::Round2(options.interestRate * open * 0.01 * days / 360.0);
    if (n >= 1) {
      item.VerzugsZins[size_t(n - 1)] = interest;
      item.VZinsen = interest;
      letter.interestCents += Cents(interest);
    }
  }

  // Worked out before the fields it reads are overwritten below. A target date of 45292 with 14
  // days of grace is due from 45306 on, that day included.
  const double due =
      (item.beruecksichtigt != 0 ? item.beruecksichtigt : item.Zieldatum) + item.Zahlungsfrist;
  if (!(cutOff >= due && level > 0 && minimum)) return false;

  letter.openCents += Cents(open);
  const int64_t fee = options.feeCents[size_t(n - 1)];
  // A letter charges one fee, that of its highest level, not the sum. With fees of 500, 1000 and
  // 1500 cents, items of levels 1, 3 and 2 leave 1500.
  if (n >= letter.highestLevel) {
    letter.feeCents = fee;
    letter.highestLevel = n;
  }
  item.Mahndate[size_t(n - 1)] = cutOff;
  item.Mahngebuehr[size_t(n - 1)] = double(fee) / 100.0;
  item.Zahlungsfrist = options.graceDays;
  item.Faellig = options.graceDays;
  // Moves the starting point for the next reminder: interest and the grace period then count from
  // this cut-off and no longer from the target date.
  item.beruecksichtigt = cutOff;
  item.ZlGerWartet = due;
  return true;
}

// The totals go into a scratch letter and are dropped. The item itself is changed, and
// BuildDunningList relies on that for the raised level.
bool IsDunningCandidate(OpenItem& item, const TDunningOptions& options, double today) {
  if (item.EinAus != kOutgoing) return false;
  if (options.markedOnly && item.nunmahnen != 1) return false;
  TDunningLetter scratch;
  return ProcessDunningItem(item, options, scratch, today) && MinimumAmountReached(item, options);
}

QString TDunningEntry::Text() const {
  return account + u'|' + sortPart + QStringLiteral("|>") + QString::number(level);
}

std::vector<TDunningEntry> BuildDunningList(TVAccess& items, const TDunningOptions& options,
                                            double today, int16_t* status) {
  std::vector<TDunningEntry> entries;
  // The sort doubles as the index number, so values outside 0 to 4 are pulled to the nearest one.
  const int sort = std::clamp(options.sort, 0, 4);
  // Key 3 orders the amounts by their stored bytes, so that sort starts at the first outgoing
  // item and the list orders the amounts itself.
  items.SetIndexNumber(sort);
  items.Clear();
  items.SetFieldValue("EinAus", std::string("A"));
  int16_t s = items.GetGreaterOrEqual();
  while (s == 0) {
    OpenItem item = OpenItemFromBuffer(items);
    if (IsDunningCandidate(item, options, today)) {
      // The item has already been processed here, so the level is the raised one and sort 4 orders
      // by the due date just written to ZlGerWartet.
      entries.push_back(
          {item.Konto.trimmed(), SortPart(item, sort), item.Mahnstufe, items.Position(), item.ID});
    }
    s = items.GetNext();
  }
  // 9 and 4 count as a regular end, the latter because the walk begins with a search; any other
  // status is passed on, with the entries found so far still returned.
  if (status) *status = s == 9 || s == 4 ? 0 : s;
  // Accounts must end up side by side, because LetterLevel and SameLetter look only at
  // neighbouring entries. Equal entries keep the order in which they were read.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const TDunningEntry& a, const TDunningEntry& b) {
                     if (a.account != b.account) return a.account < b.account;
                     return a.sortPart < b.sortPart;
                   });
  return entries;
}

// Entries of one account with levels 1 and 3 give 3 when collecting and 1 when not. Level 4 is
// answered as 3, and an index past the end as 0.
int LetterLevel(const std::vector<TDunningEntry>& entries, size_t index, bool collect) {
  if (index >= entries.size()) return 0;
  int level = entries[index].level;
  if (collect) {
    for (size_t i = index + 1; i < entries.size() && entries[i].account == entries[index].account;
         ++i)
      level = std::max(level, entries[i].level);
  }
  return std::min(level, 3);
}

QString BandOf(TLetterStep step) {
  switch (step) {
    case TLetterStep::Intro:
      return QStringLiteral("Vortext");
    case TLetterStep::ItemHeader:
      return QStringLiteral("OPPosHeader");
    case TLetterStep::Items:
      return QStringLiteral("Position");
    case TLetterStep::Summary:
      return QStringLiteral("OPSummary");
    case TLetterStep::Closing:
      return QStringLiteral("Text");
  }
  return {};
}

// Reads nothing yet; the first Next does. The store callback may be empty, the reader may not,
// since Advance calls it without a check.
TDunningRun::TDunningRun(std::vector<TDunningEntry> entries, TDunningOptions options, double today,
                         bool perItemLetters, Reader read, Planner store)
    : entries_(std::move(entries)),
      options_(options),
      today_(today),
      perItemLetters_(perItemLetters),
      read_(std::move(read)),
      store_(std::move(store)) {}

// An index past the end answers false, so Next can ask about the entry after the last one.
bool TDunningRun::SameLetter(size_t a, size_t b) const {
  return options_.collect && !perItemLetters_ && a < entries_.size() && b < entries_.size() &&
         entries_[a].account == entries_[b].account;
}

// Reads the entry's item (skipping entries whose record is gone) and processes it with the
// letter's totals.
bool TDunningRun::Advance() {
  // The index stays on the entry that was processed, so the caller has to step on before calling
  // again. Only entries without a record are passed over here.
  for (; index_ < entries_.size(); ++index_) {
    std::optional<OpenItem> item = read_(entries_[index_]);
    if (!item) continue;
    item_ = *item;
    due_ = ProcessDunningItem(item_, options_, letter_, today_);
    // These are running totals: they cover the letter up to and including this item, and store
    // receives the item with them.
    item_.VZinsenGes = double(letter_.interestCents) / 100.0;
    item_.MahnGebGes = double(letter_.feeCents) / 100.0;
    item_.offengesamt = double(letter_.openCents) / 100.0;
    if (due_ && store_) store_(entries_[index_], item_);
    return true;
  }
  return false;
}

// Each call returns the line for the current step and sets the following one. A collected account
// with two items gives Intro, ItemHeader, Items, Items, Summary, Closing.
std::optional<TLetterLine> TDunningRun::Next() {
  bool newLetter = false;
  // Standing at Intro means the previous letter is finished. The first call must not step on, or
  // entry 0 would be lost.
  if (!started_ || step_ == TLetterStep::Intro) {
    if (started_) ++index_;
    started_ = true;
    letter_ = {};
    newLetter = true;
    if (!Advance()) {
      current_.reset();
      return std::nullopt;
    }
    // Taken after Advance, which may have moved the index past entries whose records are gone.
    letterLevel_ = LetterLevel(entries_, index_, options_.collect && !perItemLetters_);
    ++letters_;
  }

  TLetterLine line;
  line.step = step_;
  line.newLetter = newLetter;
  switch (step_) {
    case TLetterStep::Intro:
      // A layout of its own per item prints the intro band only, a letter per item.
      step_ = perItemLetters_ ? TLetterStep::Intro : TLetterStep::ItemHeader;
      break;
    case TLetterStep::ItemHeader:
      step_ = TLetterStep::Items;
      break;
    case TLetterStep::Items:
      step_ = TLetterStep::Summary;
      break;
    case TLetterStep::Summary:
      step_ = TLetterStep::Closing;
      break;
    case TLetterStep::Closing:
      step_ = TLetterStep::Intro;
      break;
  }
  // The line is filled before looking ahead, because Advance overwrites the item, the totals and
  // the due flag. Summary is thus printed with the totals of all items.
  line.entry = index_;
  line.letterLevel = letterLevel_;
  line.item = item_;
  line.letter = letter_;
  line.due = due_;
  current_ = line;

  // The next item of the same account joins the letter's items.
  if (line.step == TLetterStep::Items && SameLetter(index_, index_ + 1)) {
    const size_t before = index_;
    ++index_;
    if (Advance()) {
      step_ = TLetterStep::Items;
    } else {
      // With no readable entry left, the index has run past the end; putting it back keeps the
      // Summary and Closing lines on the item printed last.
      index_ = before;
    }
  }
  return line;
}

void ReplaceToken(QTextDocument& doc, const QString& token, const QString& value) {
  QTextCursor at(&doc);
  for (;;) {
    QTextCursor found = doc.find(token, at, QTextDocument::FindCaseSensitively);
    if (found.isNull()) return;
    const QChar next = doc.characterAt(found.selectionEnd());
    // A letter or digit after the match means a longer name: "#bezahlt" must not eat the start of
    // "#bezahltskonto". The search goes on behind it.
    if (next.isLetterOrNumber()) {
      at = QTextCursor(&doc);
      at.setPosition(found.selectionEnd());
      continue;
    }
    found.insertText(value);
    // Continuing behind the inserted value keeps the loop from finding the token again inside that
    // value.
    at = found;
  }
}

void FillPlaceholders(QTextDocument& doc, const OpenItem& item, double today) {
  const double considered = item.beruecksichtigt != 0 ? item.beruecksichtigt : today;
  const auto text = [&doc](const char* token, const QString& value) {
    ReplaceToken(doc, QString::fromLatin1(token), value.trimmed());
  };
  text("#konto", item.Konto);
  text("#name", item.Name);
  text("#belegnr", item.BelegNr);
  text("#belegdatum", Date(item.Belegdatum));
  text("#buchtext", item.Buchtext);
  text("#kommnr", item.KommNr);
  text("#zlgerwartet", Date(item.ZlGerWartet));
  text("#beruecksichtigt", Date(considered));
  // Printed as a date, the considered day plus the days of grace: 45292 and 14 give 15.01.2024.
  // "#faellig" below prints a plain number instead.
  text("#zahlungsfrist", Date(considered + item.Zahlungsfrist));
  text("#faellig", QString::number(item.Faellig));
  text("#zieldatum", Date(item.Zieldatum));
  text("#skontodatum", Date(item.SkontoDatum));
  text("#skontoproz", Fixed(item.SkontoProz));
  text("#skontowert", Fixed(item.SkontoWert));
  for (int i = 0; i < 3; ++i) {
    const QString n = QString::number(i + 1);
    ReplaceToken(doc, QStringLiteral("#brutto") + n, Fixed(item.Brutto[size_t(i)]));
    ReplaceToken(doc, QStringLiteral("#mwst") + n, Fixed(item.MwSt[size_t(i)]));
    ReplaceToken(doc, QStringLiteral("#steuer") + n, Fixed(item.Steuer[size_t(i)]));
    ReplaceToken(doc, QStringLiteral("#netto") + n, Fixed(item.Netto[size_t(i)]));
  }
  text("#nochoffen", Fixed(item.Nochoffen));
  text("#bezahlt", Fixed(item.Bezahlt));
  text("#bezahltskonto", Fixed(item.BezahltSkonto));
  text("#mahnstufe", QString::number(item.Mahnstufe));
  for (int i = 0; i < 3; ++i) {
    const QString n = QString::number(i + 1);
    ReplaceToken(doc, QStringLiteral("#mahndatum") + n, Date(item.Mahndate[size_t(i)]));
    ReplaceToken(doc, QStringLiteral("#mahngebuehr") + n, Fixed(item.Mahngebuehr[size_t(i)]));
    // The search is case-sensitive, so letter texts have to spell this token with the capital Z.
    ReplaceToken(doc, QStringLiteral("#verzugsZins") + n, Fixed(item.VerzugsZins[size_t(i)]));
  }
}

namespace {

// Numbers compare as text, so "10" comes before "9". The stable sort preserves the key order of
// equal numbers, which is why the loaders choose an index first.
template <class Row>
void SortByNumber(std::vector<Row>& rows) {
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Row& a, const Row& b) { return a.BelegNr < b.BelegNr; });
}

int16_t EndStatus(int16_t s) {
  return s == 9 ? 0 : s;
}

}  // namespace

// Lists outgoing items whether due or not, and changes none of them. After a failed read the rows
// gathered so far are returned along with the status.
std::vector<OpenItem> LoadDunningList(TVAccess& items, int16_t* status) {
  std::vector<OpenItem> rows;
  items.SetIndexNumber(kOpKeyId);
  int16_t s = items.GetFirst();
  for (; s == 0; s = items.GetNext()) {
    OpenItem item = OpenItemFromBuffer(items);
    if (item.EinAus == kOutgoing) rows.push_back(std::move(item));
  }
  if (status) *status = EndStatus(s);
  SortByNumber(rows);
  return rows;
}

std::vector<HistoryEntry> LoadHistoryList(TVAccess& history, int16_t* status) {
  std::vector<HistoryEntry> rows;
  history.SetIndexNumber(kOphKeyPaymentDate);
  int16_t s = history.GetFirst();
  for (; s == 0; s = history.GetNext()) rows.push_back(HistoryEntryFromBuffer(history));
  if (status) *status = EndStatus(s);
  SortByNumber(rows);
  return rows;
}

QString GridDateText(double day) {
  // Values that are not finite must be caught before Date, which converts to a whole number.
  if (day == 0 || !std::isfinite(day))
    return day == 0 ? QStringLiteral("-") : QStringLiteral("???");
  return Date(day);
}

QString GridAmountText(double value) {
  if (!std::isfinite(value)) return QStringLiteral("???");
  return Fixed(value);
}

QString DunningDateText(const OpenItem& item) {
  double day = 0;
  if (item.Mahnstufe >= 1 && item.Mahnstufe <= 3)
    day = item.Mahndate[size_t(item.Mahnstufe - 1)];
  else if (item.Mahnstufe == 4)
    day = item.RADate;
  return day > 0 ? Date(day) : QString();
}

// "24.12.2023 10:15:30" has 19 characters, loses the century at position 6 and then the seconds,
// leaving "24.12.23 10:15". Text of another length loses just its last three characters.
QString EditedAtText(const QString& text) {
  QString shown = text;
  if (shown.size() == 19) shown.remove(6, 2);
  if (!shown.isEmpty()) shown.chop(3);
  return shown;
}

QString HistoryStatusText(int status) {
  if (status == kHistoryBooked) return QStringLiteral("verbucht");
  if (status == kHistoryWrittenOff) return QStringLiteral("ausgebucht");
  return QString::number(status);
}

QString DirectionText(const QString& einAus) {
  return einAus == kOutgoing || einAus == kIncoming ? einAus : QStringLiteral("-");
}

TRowColours DunningRowColours(int row, int level) {
  TRowColours colours;
  colours.background = row % 2 ? QColor(238, 255, 255) : QColor(204, 255, 255);
  if (level == 3)
    colours.font = QColor(Qt::red);
  else if (level > 3)
    colours.font = QColor(255, 0, 255);
  return colours;
}

TRowColours HistoryRowColours(int row, const QString& einAus) {
  TRowColours colours;
  if (einAus == kIncoming)
    colours.background = row % 2 ? QColor(255, 238, 238) : QColor(255, 204, 204);
  else
    colours.background = row % 2 ? QColor(238, 255, 238) : QColor(204, 255, 204);
  return colours;
}

// Level 0 or 4 has no slot here, so only the last two fields are reset. With both at 0,
// ProcessDunningItem counts from the target date again, without grace.
void ClearChangedLevel(OpenItem& item, int lastSeenLevel) {
  if (lastSeenLevel >= 1 && lastSeenLevel <= 3) {
    item.Mahndate[size_t(lastSeenLevel - 1)] = 0;
    item.Mahngebuehr[size_t(lastSeenLevel - 1)] = 0;
  }
  item.beruecksichtigt = 0;
  item.Zahlungsfrist = 0;
}

int ClampLevel(int level) {
  return std::clamp(level, 0, kHighestDunningLevel);
}

// Entries deleted before the walk ends stay deleted: for the ids 7, 0, 9 the first is deleted if
// found, 0 sets badId and 9 is not touched.
THistoryDeletion DeleteHistoryEntries(TVAccess& history, const std::vector<int32_t>& ids) {
  THistoryDeletion result;
  try {
    history.SetIndexNumber(kOphKeyId);
  } catch (const std::exception&) {
    result.keyFailed = true;
    return result;
  }
  for (const int32_t id : ids) {
    if (id < 1) {
      result.badId = true;
      break;
    }
    history.Clear();
    history.SetFieldValue("ID", int64_t(id));
    if (history.GetEqual() != 0) continue;
    const int16_t s = history.Delete();
    if (s != 0) {
      result.status = s;
      break;
    }
    ++result.deleted;
  }
  try {
    // A failure here is swallowed so that the caller still learns what was deleted.
    history.SetIndexNumber(kOphKeyPaymentDate);
  } catch (const std::exception&) {
  }
  return result;
}

}  // namespace receivables
