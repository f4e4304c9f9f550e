// The position text search of the document search window: the search words, the test of one
// chain record and the walk of the chain file on key 4 from the last record backwards. Window-
// free: the window runs the walk on a worker with a view of its own and shows the hits.
//
// What a caller may rely on:
// - Upper-casing folds only the letters a to z: "ä" stays "ä" and does not find "Ä".
// - Every part between "[" and "]" is one word (trimmed), the rest is split at runs of blanks;
//   empty words are dropped. No words: the walk tests nothing and finds nothing.
// - The walk hands its hits over in blocks of at most BlockSize records walked, in the order
//   walked; it stops before the next record once stop is set.
#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

class TVAccess;

namespace docsearch {

// text with a to z upper-cased, every other character kept.
QString UpperAscii(const QString& text);

// The search words of text (trimmed; upper-cased as UpperAscii when upper).
QStringList SplitSearchWords(const QString& text, bool upper);

// Whether every word occurs in text as a substring; false without words.
bool MatchAllWords(const QString& text, const QStringList& words);

// A row of the hit table.
struct TPositionHit {
  uint32_t Selbst = 0;  // physical position of the chain record
  QString KommNr;       // trimmed
  QString PosNr;
  QString Bez1;
  QString Bez2;
  double Preis = 0;
};

// The fields of one chain record that the test reads.
struct TPositionRecord {
  QString KZ;
  QString PosBez1;
  QString PosBez2;
};

// A record of kind "P" whose "PosBez1 PosBez2" (upper-cased when upper) holds every word.
bool TestPosition(const TPositionRecord& record, const QStringList& words, bool upper);

struct TPositionWalkResult {
  int Walked = 0;
  int Hits = 0;
  bool Stopped = false;
  int16_t Status = 0;  // the engine status that ended the walk when it was no end of file
};

// Walks chain (a chain view, opened) on key 4 from its last record backwards. After every block
// of blockSize records, and at the end, onBlock gets the new hits and the records walked so far.
TPositionWalkResult WalkPositions(
    TVAccess& chain, const QStringList& words, bool upper, const std::atomic<bool>& stop,
    const std::function<void(std::vector<TPositionHit>&& hits, int walked)>& onBlock,
    int blockSize = 500);

// 100 / total × walked, rounded; 0 when total is not positive.
int WalkPercent(int walked, int total);

}  // namespace docsearch
