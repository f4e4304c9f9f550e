/*
 * Cuts catalogue texts into upper-case search words and writes them as word records and link
 * records. BuildTreeCatalogue reads the long texts into memory, then walks the catalogue and gives
 * each word to the writer with the position of its record. The writer only gathers until Finish,
 * since a link needs the position the engine assigns to its word record. The calls go Open, then
 * Add through one or more walks, then Finish; Abandon drops the work at any point. The walk itself
 * neither finishes nor abandons the writer, so after a failure or a cancel that is left to its
 * caller.
 */
#include "search/core/SearchTreeBuilder.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "BTRVAPI32.h"
#include "BTRVDatabase.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "projectdata/core/FieldReads.h"

namespace st = btrieve::status;
namespace op = btrieve::op;

namespace {

// Taken below the minimum length when a part holds one of them.
const char16_t* const kShortWords[] = {
    u"BLAU", u"GRÜN", u"ROT", u"BEIGE", u"LILA", u"PINK", u"GELB", u"WEIß", u"ROHR", u"NYM", u"SML",
    u"PE",   u"PP",   u"PVC", u"HT",    u"KG",   u"KA",   u"VDE",  u"DIN",  u"NYA",  u"FBY"};

// Strips every code up to the blank, control characters included, at both ends. QString::trimmed
// differs: it leaves some control characters and removes the no-break space.
QString Trimmed(const QString& text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && text[begin].unicode() <= u' ') ++begin;
  while (end > begin && text[end - 1].unicode() <= u' ') --end;
  return text.mid(begin, end - begin);
}

QString RightTrimmed(const QString& text) {
  qsizetype end = text.size();
  while (end > 0 && text[end - 1].unicode() <= u' ') --end;
  return text.left(end);
}

// With SuchTrennung, every hyphen from character position TrennAbLen on becomes a blank.
QString SplitHyphens(const QString& text, const TSearchTreeSettings& settings) {
  if (!settings.SuchTrennung) return text;
  QString split = text;
  // The setting counts from 1 and the index from 0; values below 1 act as 1. With TrennAbLen 4,
  // "A-BC-D" becomes "A-BC D": the hyphen at position 2 stays, the one at position 5 splits.
  for (qsizetype i = std::max(settings.TrennAbLen, 1) - 1; i < split.size(); ++i)
    if (split[i] == u'-') split[i] = u' ';
  return split;
}

using projects::fields::Text;

const char* const kLineFields[] = {"Line1", "Line2", "Line3", "Line4",  "Line5", "Line6",
                                   "Line7", "Line8", "Line9", "Line10", "Line11"};

}  // namespace

// Hyphen, comma and full stop are not separators, so "NYM-J" and "1,5" each stay one part.
bool IsTreeSeparator(QChar c) {
  switch (c.unicode()) {
    case 21:
    case u' ':
    case u'!':
    case u'"':
    case u'$':
    case u'%':
    case u'(':
    case u')':
    case u'/':
    case u':':
    case u';':
    case u'=':
    case u'?':
    case u'_':
    case u'`':
      return true;
    default:
      return false;
  }
}

// The short word may stand anywhere in the part and case matters. With a minimum of 5, "OPEN" is
// taken because it contains "PE", while "HOLZ" is dropped.
bool HoldsShortWord(const QString& part) {
  for (const char16_t* word : kShortWords)
    if (part.contains(QStringView(word))) return true;
  return false;
}

// Converting single characters keeps the length and leaves "ß" alone, where QString::toUpper would
// give "SS" and the short word "WEIß" could no longer match.
QString TreeUpper(const QString& text) {
  QString upper = text;
  for (QChar& c : upper) c = c.toUpper();
  return upper;
}

QString JoinTreeTexts(const QString& first, const QString& second,
                      const TSearchTreeSettings& settings) {
  // Each text is split before joining, so TrennAbLen counts from the start of each. A final hyphen
  // that was split is a blank by now and no longer rejoins: "KABEL-" and "ROLLE" give "KABELROLLE"
  // normally, but "KABEL ROLLE" when that hyphen splits.
  const QString a = SplitHyphens(first, settings);
  const QString b = SplitHyphens(second, settings);
  if (a.isEmpty()) return b;
  QString joined = RightTrimmed(a);
  // A word divided at the end of the first text is joined again.
  if (joined.endsWith(u'-')) {
    joined.chop(1);
    return joined + b;
  }
  return joined + u' ' + b;
}

// Consumes rest part by part, so repeated calls walk through the text. With a minimum of 5, "NYM-J
// 3X1 KABEL" gives "NYM-J", then "KABEL"; "3X1" is too short and holds no short word. Empty parts
// between neighbouring separators are skipped, hence an empty answer means the end.
QString NextTreeWord(QString& rest, int suchLaenge) {
  while (!rest.isEmpty()) {
    qsizetype end = 0;
    while (end < rest.size() && !IsTreeSeparator(rest[end])) ++end;
    const QString part = rest.left(end);
    // Removes the part and its separator; the last part has no separator, which the minimum allows
    // for.
    rest.remove(0, std::min(end + 1, rest.size()));
    // The length is tested before control characters are trimmed, so a returned word can be
    // shorter than the minimum.
    if (part.size() >= suchLaenge) {
      // A part of nothing but control characters is no word; the scan goes on.
      QString word = Trimmed(part);
      if (!word.isEmpty()) return word;
    } else if (HoldsShortWord(part)) {
      return part;
    }
  }
  return {};
}

QStringList TreeWords(const QString& first, const QString& second,
                      const TSearchTreeSettings& settings) {
  QStringList words;
  // The test applies to short words too: with a minimum of 5, "ROT" and an empty text count 3 + 0
  // + 1 = 4 and give nothing.
  if (first.size() + second.size() + 1 <= settings.SuchLaenge) return words;
  QString rest = TreeUpper(JoinTreeTexts(first, second, settings));
  for (QString word = NextTreeWord(rest, settings.SuchLaenge); !word.isEmpty();
       word = NextTreeWord(rest, settings.SuchLaenge))
    words << word.left(kTreeWordLength);
  return words;
}

// ---------------------------------------------------------------- writer

TSearchTreeWriter::TSearchTreeWriter(TVAccess& keyLayout, TVAccess& linkLayout,
                                     int recordsPerTransaction)
    : keyLayout_(keyLayout),
      linkLayout_(linkLayout),
      recordsPerTransaction_(std::max(recordsPerTransaction, 1)) {}

// After Finish or Abandon the client is gone and this does nothing.
TSearchTreeWriter::~TSearchTreeWriter() {
  Abandon();
}

// Every request runs under the writer's own client record, which ties the files and the
// transaction to one session. client_ must exist. The key buffer is scratch space, and what the
// engine leaves in it is dropped.
int16_t TSearchTreeWriter::Call(uint16_t operation, Block& block, void* data, uint16_t& length,
                                int8_t keyNumber) {
  std::array<uint8_t, btrieve::kMaxKeyLength> key{};
  return BTRVID(operation, block.data(), data, length, key.data(), keyNumber,
                client_->ClientRec().data());
}

int16_t TSearchTreeWriter::Open(const std::string& keyFile, const std::string& linkFile) {
  // A second Open starts over: the running work is abandoned and everything gathered is forgotten.
  // record_ may keep its old value, because Add starts a new record whenever links_ is empty.
  Abandon();
  words_.clear();
  wordByRecord_.clear();
  wordByText_.clear();
  links_.clear();
  recordWords_.clear();
  keyLayout_.Init();
  linkLayout_.Init();
  client_ = std::make_unique<TBTRVDatabase>("SearchTreeWriter");
  // Exclusive: nobody else writes into a tree being built.
  auto open = [this](Block& block, const std::string& file, bool& isOpen) -> int16_t {
    std::array<uint8_t, btrieve::kMaxKeyLength> key{};
    // The name must be shorter than the buffer, so that a zero byte from the initialisation still
    // ends it.
    if (file.empty() || file.size() >= key.size()) return st::kInvalidFileName;
    std::memcpy(key.data(), file.data(), file.size());
    uint8_t none = 0;
    uint16_t length = 0;
    const int16_t status = BTRVID(op::kOpen, block.data(), &none, length, key.data(),
                                  btrieve::mode::kExclusive, client_->ClientRec().data());
    // Set only on success, so that Abandon closes just the files that did open.
    isOpen = status == st::kSuccess;
    return status;
  };
  int16_t status = open(keyBlock_, keyFile, keyOpen_);
  if (status == st::kSuccess) status = open(linkBlock_, linkFile, linkOpen_);
  if (status != st::kSuccess) Abandon();
  return status;
}

// Finds the number of the word, creating it if needed, and notes the pair in memory; no file is
// touched. A word is looked up by its text first and encoded into a record only when that text is
// new.
int16_t TSearchTreeWriter::Add(char letter, const QString& word, uint32_t recordPosition,
                               bool* linkAdded) {
  if (linkAdded) *linkAdded = false;
  if (!keyOpen_ || !linkOpen_) return st::kFileNotOpen;
  // The letter in front keeps the same word of two catalogues apart.
  const QString text = QChar::fromLatin1(letter) + word;
  int number = wordByText_.value(text, -1);
  if (number < 0) {
    // Texts that the code page stores alike are one word.
    keyLayout_.Clear();
    keyLayout_.SetFieldValue("S_M", std::string(1, letter));
    keyLayout_.SetFieldValue("Status", int64_t(1));
    keyLayout_.SetFieldValue("SuchBaumKey", word.toStdString());
    std::string record(reinterpret_cast<const char*>(keyLayout_.RecordBuffer()),
                       keyLayout_.RecordLength());
    // The index is used only if the bytes are new; otherwise found leads to the word already
    // holding them. Either way the text is then remembered, so the next occurrence skips the
    // encoding.
    auto [found, added] = wordByRecord_.emplace(std::move(record), int(words_.size()));
    if (added) words_.push_back({found->first, 0});
    number = found->second;
    wordByText_.insert(text, number);
  }
  // A pair can repeat only within one record's texts.
  if (recordPosition != record_ || links_.empty()) {
    record_ = recordPosition;
    recordWords_.clear();
  }
  if (std::find(recordWords_.begin(), recordWords_.end(), number) != recordWords_.end())
    return st::kSuccess;
  recordWords_.push_back(number);
  // Word number 2 and record position 5 pack to 0x0000000200000005, so a plain sort orders by
  // word, then by record.
  links_.push_back(uint64_t(number) << 32 | recordPosition);
  if (linkAdded) *linkAdded = true;
  return st::kSuccess;
}

// The record passes through a 64-byte buffer, so both layouts have to fit into it; bytes beyond
// that would not be sent.
int16_t TSearchTreeWriter::Insert(Block& block, const std::string& record) {
  std::array<uint8_t, 64> data{};
  const uint16_t size = uint16_t(std::min(record.size(), data.size()));
  std::memcpy(data.data(), record.data(), size);
  uint16_t length = size;
  // Key -1: the insert moves no key currency, which nothing here reads.
  return Call(op::kInsert, block, data.data(), length, -1);
}

int16_t TSearchTreeWriter::Transaction(uint16_t operation) {
  uint8_t none = 0;
  uint16_t length = 0;
  const int16_t status = Call(operation, keyBlock_, &none, length, 0);
  // True only after a begin that succeeded. Abandon reads the flag to decide whether there is a
  // transaction to abort.
  inTransaction_ = operation == op::kBeginTransaction && status == st::kSuccess;
  return status;
}

// Runs in two phases: all words are inserted and their positions collected, then the links are
// built from those positions and inserted. The first failing status skips the rest and ends in
// Abandon. Transactions committed before that stay in the files.
int16_t TSearchTreeWriter::Finish(const std::function<bool(int written, int total)>& step) {
  if (!keyOpen_ || !linkOpen_) {
    Abandon();
    return st::kFileNotOpen;
  }
  // The links in key order (word record, then the linked record), each once.
  std::sort(links_.begin(), links_.end());
  links_.erase(std::unique(links_.begin(), links_.end()), links_.end());
  // Counted after the duplicates are gone, so written reaches exactly this total on success.
  const int total = int(words_.size() + links_.size());
  int written = 0;
  int pending = 0;
  int16_t status = Transaction(op::kBeginTransaction);
  // One more record written: at the transaction's size it is committed and the next one begun.
  auto counted = [&]() -> int16_t {
    ++written;
    if (++pending < recordsPerTransaction_) return st::kSuccess;
    pending = 0;
    if (const int16_t s = Transaction(op::kEndTransaction); s != st::kSuccess) return s;
    // Asked between two transactions, when none is open, so a false loses no counted record. The
    // -1 then ends the loops like an engine error.
    if (step && !step(written, total)) return -1;
    return Transaction(op::kBeginTransaction);
  };

  // The words in key order.
  std::vector<Word*> order;
  order.reserve(words_.size());
  for (Word& word : words_) order.push_back(&word);
  std::sort(order.begin(), order.end(),
            [](const Word* a, const Word* b) { return a->record < b->record; });
  for (size_t i = 0; i < order.size() && status == st::kSuccess; ++i) {
    status = Insert(keyBlock_, order[i]->record);
    if (status != st::kSuccess) break;
    std::array<uint8_t, 4> position{};
    uint16_t length = uint16_t(position.size());
    // Asks for the position of the record just inserted, so it has to come before the next insert.
    status = Call(op::kGetPosition, keyBlock_, position.data(), length, 0);
    if (status != st::kSuccess) break;
    // The position arrives with its lowest byte first: 10 02 00 00 in hexadecimal is 0x210, or
    // 528.
    order[i]->position = uint32_t(position[0]) | uint32_t(position[1]) << 8 |
                         uint32_t(position[2]) << 16 | uint32_t(position[3]) << 24;
    status = counted();
  }

  // Word records go in ascending positions, yet the order is taken from the positions given.
  struct Link {
    uint32_t word;
    uint32_t record;
    char letter;
    bool operator<(const Link& other) const {
      return word != other.word ? word < other.word : record < other.record;
    }
  };
  std::vector<Link> links;
  if (status == st::kSuccess) {
    links.reserve(links_.size());
    for (const uint64_t link : links_) {
      const Word& word = words_[size_t(link >> 32)];
      // The first byte of a word record is taken as its catalogue letter, which requires S_M to
      // lead the layout.
      links.push_back({word.position, uint32_t(link & 0xFFFFFFFFu), word.record[0]});
    }
    std::sort(links.begin(), links.end());
  }
  for (size_t i = 0; i < links.size() && status == st::kSuccess; ++i) {
    // One layout record serves all links of a letter. Only the two position fields change from
    // link to link, so the rest is set anew just when the letter changes.
    if (i == 0 || links[i].letter != links[i - 1].letter) {
      linkLayout_.Clear();
      linkLayout_.SetFieldValue("S_M", std::string(1, links[i].letter));
      linkLayout_.SetFieldValue("Status", int64_t(2));
    }
    // The cast through int32_t keeps the 32 bits but makes positions from 0x80000000 on negative;
    // a reader has to turn them back into unsigned values.
    linkLayout_.SetFieldValue("K_Satz_Nr", int64_t(int32_t(links[i].word)));
    linkLayout_.SetFieldValue("H_Satz_Nr", int64_t(int32_t(links[i].record)));
    status =
        Insert(linkBlock_, std::string(reinterpret_cast<const char*>(linkLayout_.RecordBuffer()),
                                       linkLayout_.RecordLength()));
    if (status == st::kSuccess) status = counted();
  }

  // Commits the last, partly filled transaction. It may be empty, as a full one is always followed
  // by a new begin.
  if (status == st::kSuccess && inTransaction_) status = Transaction(op::kEndTransaction);
  // Reports the remainder only. If the last record filled a transaction, pending is 0 and step has
  // already heard the total; with nothing to write it is not called.
  if (status == st::kSuccess && step && pending > 0 && !step(written, total)) status = -1;
  // Closing here rather than in Abandon lets a failed close reach the caller. Both files are
  // closed in any case and the first failure is kept.
  if (status == st::kSuccess) {
    uint8_t none = 0;
    for (auto [block, isOpen] : {std::pair{&keyBlock_, &keyOpen_}, {&linkBlock_, &linkOpen_}}) {
      uint16_t length = 0;
      const int16_t closed = Call(op::kClose, *block, &none, length, 0);
      *isOpen = false;
      if (status == st::kSuccess) status = closed;
    }
  }
  // After a success both files are closed and this just ends the session; after a failure it also
  // aborts and closes.
  Abandon();
  return status;
}

// The order matters: abort while the files are open, close them, then end the session. Statuses
// are ignored, and a second call finds no client and returns. The gathered words and links stay,
// so their counts can still be read.
void TSearchTreeWriter::Abandon() {
  if (!client_) return;
  uint8_t none = 0;
  uint16_t length = 0;
  if (inTransaction_) Call(op::kAbortTransaction, keyBlock_, &none, length, 0);
  inTransaction_ = false;
  for (auto [block, isOpen] : {std::pair{&keyBlock_, &keyOpen_}, {&linkBlock_, &linkOpen_}}) {
    length = 0;
    if (*isOpen) Call(op::kClose, *block, &none, length, 0);
    *isOpen = false;
  }
  Close();
}

// Ends the client's session, so that nothing of it outlives the writer.
void TSearchTreeWriter::Close() {
  if (!client_) return;
  Block block{};
  uint8_t none = 0;
  uint16_t length = 0;
  // The stop goes out before the client is released, because Call needs its client record.
  Call(op::kStop, block, &none, length, 0);
  client_.reset();
}

// ---------------------------------------------------------------- walk

TSearchTreeResult BuildTreeCatalogue(TVAccess& catalogue, TVAccess* longText, char letter,
                                     const TSearchTreeSettings& settings, TSearchTreeWriter& writer,
                                     const TSearchTreeHooks& hooks) {
  TSearchTreeResult result;
  const char* numberField = letter == 'S' ? "L_Konto" : "M_Konto";
  const std::string letterText(1, letter);

  // The long texts of the catalogue in one pass over LTX in key order (a search for every
  // record's text costs more than reading them all): of each number whose text has its first
  // record (Naechst 1), the non-empty lines of that record and the ones after it.
  std::unordered_map<std::string, QStringList> texts;
  if (longText) {
    longText->Clear();
    longText->SetIndexNumber(0);
    longText->SetFieldValue("kennung", letterText);
    // An empty number and Naechst 0 place the search at the start of this letter's texts.
    longText->SetFieldValue("Pos_konto", std::string());
    longText->SetFieldValue("Naechst", int64_t(0));
    std::string number;
    QStringList* lines = nullptr;
    int16_t status = longText->GetGreaterOrEqual();
    // Another catalogue's texts follow; they are not this one's.
    for (; status == st::kSuccess && longText->FieldText("kennung") == letterText;
         status = longText->GetNext()) {
      const std::string owner = longText->FieldText("Pos_konto");
      // A new number starts without a target list, so its records are skipped until one with
      // Naechst 1 appears. For Naechst 0, 1, 2 the lines of the last two are taken.
      if (owner != number) {
        number = owner;
        lines = nullptr;
      }
      const TFieldValue naechst = longText->FieldValue("Naechst");
      const int64_t* n = std::get_if<int64_t>(&naechst);
      // The pointer stays valid while further numbers are added, since unordered_map does not move
      // its elements when it grows.
      if (!lines && n && *n == 1) lines = &texts[number];
      if (!lines) continue;
      for (const char* field : kLineFields)
        if (QString line = Text(*longText, field); !line.isEmpty()) *lines << line;
    }
    // Success here means that another letter's text ended the loop, which is as normal as the end
    // of the file.
    if (status != st::kSuccess && status != st::kEndOfFile) {
      result.Result = TSearchTreeResult::Failed;
      result.Status = status;
      return result;
    }
  }

  // The words of one text pair, linked to the record in hand; false when a write failed.
  auto add = [&](const QString& first, const QString& second, uint32_t position) {
    for (const QString& word : TreeWords(first, second, settings)) {
      if (hooks.Word) hooks.Word(word);
      bool added = false;
      if (const int16_t status = writer.Add(letter, word, position, &added); status != 0) {
        result.Result = TSearchTreeResult::Failed;
        result.Status = status;
        result.Writing = true;
        return false;
      }
      // Counts new pairs only: a word occurring twice in one record adds one link.
      if (added) ++result.Links;
    }
    return true;
  };

  const int32_t count = std::max(catalogue.RecordCount(), 0);
  catalogue.Clear();
  catalogue.SetIndexNumber(0);
  int16_t status = catalogue.GetFirst();
  while (status == st::kSuccess) {
    ++result.Records;
    // Read with FieldText like Pos_konto above, as the two strings must match exactly in the
    // lookup of long texts.
    const std::string number = catalogue.FieldText(numberField);
    const uint32_t position = catalogue.Position();
    if (hooks.Record) hooks.Record(QString::fromStdString(number), result.Records, count);
    if (!add(Text(catalogue, "Bezeichn"), Text(catalogue, "Bez2"), position)) return result;
    // Each line is cut on its own, so a word divided over two lines is not rejoined: "KABEL-" and
    // "ROLLE" give "KABEL" and "ROLLE".
    if (auto text = texts.find(number); text != texts.end())
      for (const QString& line : text->second)
        if (!add(line, QString(), position)) return result;
    // Asked after all texts of the record have been added, so a cancel never leaves a record half
    // linked.
    if (hooks.Cancelled && hooks.Cancelled()) {
      result.Result = TSearchTreeResult::Cancelled;
      return result;
    }
    status = catalogue.GetNext();
  }
  // The end of the file is the regular way out; any other status marks the walk as failed, with
  // Writing left false.
  if (status != st::kEndOfFile) {
    result.Result = TSearchTreeResult::Failed;
    result.Status = status;
  }
  return result;
}
