// The search tree of the catalogue texts: every search word of the materials' and services' texts
// (table SBK, one record per word and catalogue) linked to each record that holds it (table SBN,
// one record per pair). The record list's search-tree mode reads it (reclist/SearchReader.h).
//
// What a caller may rely on:
// - Words are cut from a record's Bezeichn and Bez2 (joined, a hyphen at the end of the first
//   rejoining a divided word) and from each line of its long text, upper-cased character by
//   character as the record list's reader upper-cases what is typed ("ß" stays), so that a word
//   typed in small letters finds its record. A word shorter than the minimum length counts only
//   when it holds one of the short words (colours, materials, standards).
// - A word longer than the word field (20 characters) is stored once as its first 20 and linked.
// - TSearchTreeWriter writes into files that start empty (the reorganisation copies), under an
//   engine client of its own, in transactions of a fixed number of inserted records; each word
//   and each pair of word and record is inserted once.
// - The walk reads the catalogue on key 0 from its first record to its last. A record's long text
//   is its LTX records from Naechst 1 on while Kennung and Pos_konto stay the record's; they are
//   read in one pass over the catalogue's texts before the first record and held meanwhile.
// - Nothing here touches a window or the message service. A writer and the views handed to the
//   walk belong to the thread that uses them.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class TBTRVDatabase;
class TVAccess;

// The firm settings that shape the tree.
struct TSearchTreeSettings {
  int SuchLaenge = 5;         // minimum length of a word
  bool SuchLtx = false;       // long texts feed the tree
  bool SuchTrennung = false;  // hyphens from TrennAbLen on split words
  int TrennAbLen = 0;         // character position (from 1) from which a hyphen splits
};

// The minimum length a tree build takes when the firm setting holds 0.
inline constexpr int kDefaultSuchLaenge = 5;
// Characters of the word field of SBK.
inline constexpr int kTreeWordLength = 20;
// Inserted records between two commits of a tree build.
inline constexpr int kTreeRecordsPerTransaction = 1000;

bool IsTreeSeparator(QChar c);
// Whether part holds one of the short words taken below the minimum length (part in upper case).
bool HoldsShortWord(const QString& part);
// Upper case character by character, as the record list's reader upper-cases a search text.
QString TreeUpper(const QString& text);
// The two texts joined for the word scan; empty when both are empty.
QString JoinTreeTexts(const QString& first, const QString& second,
                      const TSearchTreeSettings& settings);
// Cuts the next word off the front of rest; empty when rest holds no further word.
QString NextTreeWord(QString& rest, int suchLaenge);
// The words a record's two texts give, in order and as stored (upper case, at most 20
// characters); a word found twice is given twice. Nothing when the two texts with a blank between
// them are not longer than the minimum length.
QStringList TreeWords(const QString& first, const QString& second,
                      const TSearchTreeSettings& settings);

// Writes words and links into an empty SBK and SBN. The layout views give the record layouts and
// the text conversion (their structure read; they need not be open and are never read through).
// Words and links are gathered first and written by Finish, the words in key order and the links
// in the order of their word records, so that both files grow at the end of their keys.
class TSearchTreeWriter {
 public:
  TSearchTreeWriter(TVAccess& keyLayout, TVAccess& linkLayout,
                    int recordsPerTransaction = kTreeRecordsPerTransaction);
  // Abandons what was not finished.
  ~TSearchTreeWriter();
  TSearchTreeWriter(const TSearchTreeWriter&) = delete;
  TSearchTreeWriter& operator=(const TSearchTreeWriter&) = delete;

  // Opens both files (engine names, as a view's Location holds them) exclusively, under a client
  // of its own; 0 or the engine's status (nothing stays open then).
  int16_t Open(const std::string& keyFile, const std::string& linkFile);
  // Links word (as TreeWords gives it) of catalogue letter to the record at recordPosition;
  // linkAdded tells whether the pair was new. The links of one record are expected one after
  // another (as the walk gives them); a record that comes back later is still linked once to each
  // word, only linkAdded may then say new for a pair that is not. 3 when the files are not open.
  int16_t Add(char letter, const QString& word, uint32_t recordPosition, bool* linkAdded = nullptr);
  // Writes every word and link, in transactions of the writer's size, and closes both files; 0 or
  // the status of the failing request (nothing is committed after it). step, when given, is told
  // the records written and the records to write after each transaction; false abandons the
  // files (answered as -1).
  int16_t Finish(const std::function<bool(int written, int total)>& step = {});
  // Aborts the running transaction and closes both files.
  void Abandon();

  int Words() const { return int(words_.size()); }
  // Links gathered so far (a record that came back may count twice until Finish).
  int Links() const { return int(links_.size()); }

 private:
  using Block = std::array<uint8_t, 128>;
  struct Word {
    std::string record;  // the SBK record as stored; its key leads it
    uint32_t position = 0;
  };
  int16_t Call(uint16_t operation, Block& block, void* data, uint16_t& length, int8_t keyNumber);
  int16_t Insert(Block& block, const std::string& record);
  int16_t Transaction(uint16_t operation);
  void Close();

  TVAccess& keyLayout_;
  TVAccess& linkLayout_;
  const int recordsPerTransaction_;
  std::unique_ptr<TBTRVDatabase> client_;
  Block keyBlock_{};
  Block linkBlock_{};
  bool keyOpen_ = false;
  bool linkOpen_ = false;
  bool inTransaction_ = false;
  std::vector<Word> words_;
  // The word records by their stored bytes, and the words seen by letter and text.
  std::unordered_map<std::string, int> wordByRecord_;
  QHash<QString, int> wordByText_;
  // Word number (high half) and record position (low half) of every link.
  std::vector<uint64_t> links_;
  // The words linked to the record in hand so far.
  uint32_t record_ = 0;
  std::vector<int> recordWords_;
};

// Observers of the walk, on the walk's thread; each may be empty.
struct TSearchTreeHooks {
  // Before the words of each record, with the record's number and the records processed so far.
  std::function<void(const QString& number, int processed, int count)> Record;
  // Each word as it is linked.
  std::function<void(const QString& word)> Word;
  // Asked after each record: true ends the walk there.
  std::function<bool()> Cancelled;
};

struct TSearchTreeResult {
  enum Outcome { Done, Cancelled, Failed };
  Outcome Result = Done;
  int Records = 0;       // records processed
  int Links = 0;         // links added
  int16_t Status = 0;    // Failed: the engine status
  bool Writing = false;  // Failed: the status came from the tree files, not the catalogue
};

// The tree of one catalogue: letter 'M' (materials, number M_Konto) or 'S' (services, L_Konto).
// longText is the LTX view when long texts feed the tree (SuchLtx), else null.
TSearchTreeResult BuildTreeCatalogue(TVAccess& catalogue, TVAccess* longText, char letter,
                                     const TSearchTreeSettings& settings, TSearchTreeWriter& writer,
                                     const TSearchTreeHooks& hooks = {});
