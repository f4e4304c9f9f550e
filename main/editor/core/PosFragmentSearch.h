#pragma once
// The position search of the document editor: the direct look-up of a position by its lot, title
// and position number, and the fragment search over the short texts of a project's chain.
//
// What a caller may rely on:
// - The fragment walk goes through the ChainWalker: it ends at `NAECHST` 0, at a record of
//   another project, at a record that cannot be read (the hits so far stay) and at a link back
//   into the chain. It runs in slices (Step), so that a window can handle its input in between.
// - A search text without words finds nothing and reads nothing.
// - Nothing is written; the view is read without locks.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TVAccess;

namespace projects {
class ChainWalker;
class VAccessChainSource;
}  // namespace projects

namespace editor {

// The words of a search text: trimmed, upper-cased when ignoreCase, split at runs of blanks.
QStringList FragmentWords(const QString& text, bool ignoreCase);
// Whether every word occurs in text (upper-cased first when ignoreCase).
bool FragmentMatch(QString text, const QStringList& words, bool ignoreCase);

// The direct search: the chain position of the position record ("P") with these numbers in the
// project (key 1 of the chain); 0 when there is none. projectNo is the left-justified key.
uint32_t FindPositionDirect(TVAccess& chain, const QString& projectNo, const QString& lot,
                            const QString& title, const QString& position);

struct TPosFragmentHit {
  uint32_t selbst = 0;
  QString kommNr;
  QString posNr;
  QString bez1;
  QString bez2;
  double preis = 0;
};

class TPosFragmentSearch {
 public:
  // A walk from first over the records of project projectNo in view (any view of the chain file).
  TPosFragmentSearch(TVAccess& view, const QString& projectNo, uint32_t first, const QString& text,
                     bool ignoreCase);
  ~TPosFragmentSearch();
  TPosFragmentSearch(const TPosFragmentSearch&) = delete;
  TPosFragmentSearch& operator=(const TPosFragmentSearch&) = delete;

  // Reads up to count records; false once the walk has ended.
  bool Step(int count);
  bool Ended() const { return ended_; }
  // Stops the walk; hits found so far stay.
  void Cancel();
  bool Cancelled() const { return cancelled_; }

  const QStringList& Words() const { return words_; }
  const std::vector<TPosFragmentHit>& Hits() const { return hits_; }
  // Records read so far.
  size_t Visited() const { return visited_; }
  // 100 / records of the chain file × records visited, rounded; 0 for an empty file.
  int Percent() const;
  // The engine status of a read that ended the walk, else 0.
  int16_t Status() const;

 private:
  bool QuickMatch() const;

  TVAccess& view_;
  QString projectNo_;
  QStringList words_;
  bool ignoreCase_;
  std::unique_ptr<projects::VAccessChainSource> source_;
  std::unique_ptr<projects::ChainWalker> walker_;
  // The fields read for every record, looked up once.
  int kommNrField_ = -1, bez1Field_ = -1, bez2Field_ = -1;
  std::string projectKey_;
  bool asciiKey_ = false;
  // The words that can be looked for in the stored bytes first (plain ASCII, and no "SS" that
  // an upper-cased "ß" could stand for): a record without one of them is no hit.
  std::vector<std::string> quickWords_;
  std::vector<TPosFragmentHit> hits_;
  size_t visited_ = 0;
  int32_t recordCount_ = 0;
  bool ended_ = false;
  bool cancelled_ = false;
};

}  // namespace editor
