/*
 * Splits the search text into words and walks the chain file backwards, testing each record
 * against all of them. Hits collect in a vector that is moved to the callback block by block,
 * while the stop flag is polled before each record. The words must be folded with the same upper
 * setting as the walk, because TestPosition folds only the record's text.
 */
#include "search/core/PositionSearch.h"

#include <cmath>

#include "VAccess.h"
#include "projectdata/core/FieldReads.h"

namespace docsearch {

namespace {

constexpr int16_t kEndOfFile = 9;
constexpr int kChainKey = 4;

using projects::fields::Text;

}  // namespace

QString UpperAscii(const QString& text) {
  QString upper = text;
  for (QChar& c : upper)
    if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 'a' + 'A');
  return upper;
}

QStringList SplitSearchWords(const QString& text, bool upper) {
  QString rest = text.trimmed();
  if (upper) rest = UpperAscii(rest);
  QStringList words;
  // Each pass takes out one bracket pair, so the phrases come before the plain words: "rot [a b]
  // blau" gives "a b", "rot", "blau". A "[" without a "]" ends the loop and stays part of an
  // ordinary word.
  for (qsizetype open = rest.indexOf(u'['); open >= 0; open = rest.indexOf(u'[')) {
    const qsizetype close = rest.indexOf(u']', open + 1);
    if (close < 0) break;
    const QString phrase = rest.mid(open + 1, close - open - 1).trimmed();
    if (!phrase.isEmpty()) words.append(phrase);
    // The phrase leaves a blank, so that the words beside it stay apart.
    rest.replace(open, close - open + 1, QStringLiteral(" "));
  }
  for (const QString& word : rest.split(u' ', Qt::SkipEmptyParts)) words.append(word);
  return words;
}

bool MatchAllWords(const QString& text, const QStringList& words) {
  // Without this test an empty list would match every text.
  if (words.isEmpty()) return false;
  for (const QString& word : words)
    if (!text.contains(word)) return false;
  return true;
}

bool TestPosition(const TPositionRecord& record, const QStringList& words, bool upper) {
  if (record.KZ != QLatin1String("P")) return false;
  // The joining blank keeps the last word of the first field apart from the first word of the
  // second, while a bracketed phrase can still match across both.
  QString text = record.PosBez1 + u' ' + record.PosBez2;
  if (upper) text = UpperAscii(text);
  return MatchAllWords(text, words);
}

TPositionWalkResult WalkPositions(
    TVAccess& chain, const QStringList& words, bool upper, const std::atomic<bool>& stop,
    const std::function<void(std::vector<TPositionHit>&& hits, int walked)>& onBlock,
    int blockSize) {
  TPositionWalkResult result;
  if (words.isEmpty()) {
    // The callback runs even without words, so a caller waiting for the final block gets one.
    onBlock({}, 0);
    return result;
  }
  std::vector<TPositionHit> hits;
  chain.SetIndexNumber(kChainKey);
  int inBlock = 0;
  for (int16_t status = chain.GetLast(); status == 0; status = chain.GetPrevious()) {
    // Tested before counting, so Walked holds only records that were really tested.
    if (stop.load()) {
      result.Stopped = true;
      break;
    }
    ++result.Walked;
    const TPositionRecord record{Text(chain, "KZ"), Text(chain, "POSBEZ1"), Text(chain, "POSBEZ2")};
    if (TestPosition(record, words, upper)) {
      TPositionHit hit;
      hit.Selbst = chain.Position();
      hit.KommNr = Text(chain, "KOMMNR").trimmed();
      hit.PosNr = Text(chain, "POSNR");
      hit.Bez1 = record.PosBez1;
      hit.Bez2 = record.PosBez2;
      // A price that is not held as a double leaves Preis at 0.
      const TFieldValue price = chain.FieldValue("PREIS1");
      if (const double* value = std::get_if<double>(&price)) hit.Preis = *value;
      hits.push_back(std::move(hit));
      ++result.Hits;
    }
    // Counts records walked, not hits, so progress arrives even when nothing matches. With 1200
    // records and blocks of 500 the callback sees 500, 1000 and finally 1200.
    if (++inBlock >= blockSize) {
      onBlock(std::move(hits), result.Walked);
      // A moved-from vector has no guaranteed content; clearing makes it usable for the next
      // block.
      hits.clear();
      inBlock = 0;
    }
  }
  // Running past the first record is the normal end and leaves Status at 0; any other engine
  // status is passed on.
  if (!result.Stopped && chain.Status() != 0 && chain.Status() != kEndOfFile)
    result.Status = chain.Status();
  onBlock(std::move(hits), result.Walked);
  return result;
}

int WalkPercent(int walked, int total) {
  // Guards the division. 2 of 3 gives 66.67, rounded to 67; the result exceeds 100 when walked
  // exceeds total.
  if (total <= 0) return 0;
  return int(std::lround(100.0 / total * walked));
}

}  // namespace docsearch
