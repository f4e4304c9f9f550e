/*
 * Rebuilds the four award tables as one set: each table gets an empty copy, the copies are filled
 * award by award, and all four are handed to Replace Files together. Run opens the views, lists
 * the heads and gives them to CopyAward, which walks lots, titles and positions, then bidders and
 * prices, and writes the head last. The walks share one position view, so they keep record
 * positions and read each record again before use. Insert batches the writes and collects
 * refusals, which Run checks before it replaces anything.
 */
#include "maintenance/core/ReorgAwards.h"

#include <QSet>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "Controll.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "maintenance/core/ReorgCopy.h"
#include "projectdata/core/FieldReads.h"

namespace maintenance {

namespace st = btrieve::status;
namespace fields = projects::fields;

namespace {

// The values index kTables, src_ and copy_ alike, so kTables must keep this order and kSetSize
// must stay last.
enum Set { kFvk, kFvp, kFva, kFvl, kSetSize };
struct TSetTable {
  TableId table;
  const char* ddf;
};
constexpr std::array<TSetTable, kSetSize> kTables = {{
    {kTableAwardHead, "FVK_Table"},
    {kTableAwardPosition, "FVP_Table"},
    {kTableFva, "FVA_Table"},
    {kTableFvl, "FVL_Table"},
}};

QString T(const TVAccess& v, const char* f) {
  return fields::Trimmed(v, f);
}

class TAwards {
 public:
  explicit TAwards(const TAwardRoutine& r) : r_(r) {}

  // Inserts go to the copies only, so a return before ReplaceLogged leaves the data files as they
  // were.
  bool Run() {
    for (size_t i = 0; i < kSetSize; ++i) {
      src_[i] = std::make_unique<TVAccess>("__" + std::string(kTables[i].ddf));
      src_[i]->SetTableName(kTables[i].ddf);
      copy_[i] = std::make_unique<TVAccess>("___" + std::string(kTables[i].ddf));
      copy_[i]->SetTableName(kTables[i].ddf);
      if (!r_.controll.OpenTable(kTables[i].table, *src_[i])) {
        r_.protocol.Add(QStringLiteral("Reorganisation abgebrochen!"));
        return false;
      }
      // A copy that still holds records is refused, since they would mix with the ones written
      // now.
      if (!OpenEmptyCopy(r_.controll, kTables[i].table, *copy_[i])) {
        r_.copyRefused(CopyFileName(r_.controll, kTables[i].table));
        return false;
      }
    }
    if (r_.view.Caption) r_.view.Caption(QStringLiteral("Ausschreibung"));
    if (r_.view.FileName) r_.view.FileName(QString::fromStdString(src_[kFvk]->Location()));
    if (tx_.Begin() != st::kSuccess) return false;
    TVAccess& heads = *src_[kFvk];
    const int count = heads.RecordCount();
    int done = 0;
    heads.SetIndexNumber(0);
    // The heads are read into a list first: the positions' walks use other views, but a head
    // copy must not depend on the head view's currency.
    std::vector<std::vector<uint8_t>> images;
    int16_t status = heads.GetFirst();
    for (; status == st::kSuccess; status = heads.GetNext())
      images.emplace_back(heads.RecordBuffer(), heads.RecordBuffer() + heads.BufferSize());
    if (status != st::kEndOfFile) error_ = QStringLiteral("Lesefehler, Status %1!").arg(status);
    for (const std::vector<uint8_t>& image : images) {
      if (!error_.isEmpty()) break;
      if (r_.cancelled()) return false;
      // Puts the head back into its view's buffer, where the end of CopyAward takes it from; the
      // walks in between use the other three tables. The image was taken at BufferSize, so it fits
      // exactly.
      std::memcpy(heads.RecordBuffer(), image.data(), image.size());
      const QString ausNr = T(heads, "AusNr");
      if (!ausNr.isEmpty()) CopyAward(ausNr);
      if (r_.view.FileProgress) r_.view.FileProgress(++done, count);
      if (r_.view.Pump) r_.view.Pump();
    }
    // Commits the last, partly filled batch. After an error there is nothing worth committing,
    // because the set will not be put in place.
    if (error_.isEmpty() && tx_.Commit() != st::kSuccess)
      error_ = QStringLiteral("Transaktion abgelehnt!");
    // The paths are collected before the views close, and all eight views are closed before the
    // files are swapped.
    std::vector<TReplacePair> pairs;
    for (size_t i = 0; i < kSetSize; ++i) {
      pairs.push_back({QString::fromStdString(copy_[i]->Location()),
                       QString::fromStdString(src_[i]->Location())});
      src_[i]->Close();
      copy_[i]->Close();
    }
    for (const QString& line : refused_) r_.protocol.Add(line);
    // A single refused record in any table keeps all four data files, because the tables refer to
    // each other and must change together.
    if (!error_.isEmpty() || !refused_.isEmpty()) {
      if (!error_.isEmpty()) r_.protocol.Add(QStringLiteral("Ausschreibung: ") + error_);
      r_.protocol.Add(QStringLiteral("Ausschreibung: Dateien bleiben unverändert."));
      return false;
    }
    if (r_.services.Phase) r_.services.Phase("reorg-copied");
    if (ReplaceLogged(r_.services, r_.protocol, pairs) != st::kSuccess) return false;
    if (r_.services.Phase) r_.services.Phase("reorg-set-done");
    for (const TReplacePair& p : pairs)
      r_.protocol.Add(QStringLiteral("Ausschreibung: ") + p.data +
                      QStringLiteral(" erfolgreich reorganisiert!"));
    return true;
  }

 private:
  // Clear comes first so that nothing of the record inserted before stays in the target's buffer.
  static void CopyImage(const TVAccess& from, TVAccess& to) {
    to.Clear();
    VariableToBuffer(to, from.RecordBuffer(), from.BufferSize(), 0);
  }
  // A refused record is noted and copying goes on, so one run can report many refusals. Only
  // accepted records count towards the batch: with kReorgBatch at 500, the 500th insert commits
  // and begins the next transaction. A failed commit or begin sets error_, which Run tests before
  // the next head.
  void Insert(TVAccess& view, const QString& what) {
    const int16_t s = view.Insert();
    if (s != st::kSuccess) {
      refused_ << QStringLiteral("Ausschreibung %1: %2 Fehlercode :%3").arg(ausNr_, what).arg(s);
      return;
    }
    if (++writes_ < kReorgBatch) return;
    writes_ = 0;
    if (tx_.Commit() != st::kSuccess || tx_.Begin() != st::kSuccess)
      error_ = QStringLiteral("Transaktion abgelehnt!");
    if (r_.services.Phase) r_.services.Phase("reorg-copy");
  }

  // The award's records of a kind in key 0 order, with a lot and a title where given; only those
  // with a logical number (the position filter).
  std::vector<uint32_t> Find(const char* kz, const QString* lot, const QString* title) {
    // A null lot or title means no filter, while an empty one selects the records where that field
    // is blank.
    TVAccess& fvp = *src_[kFvp];
    std::vector<uint32_t> found;
    fvp.Clear();
    fvp.SetIndexNumber(0);
    fvp.SetFieldValue("AusNr", ausNr_.toStdString());
    fvp.SetFieldValue("KZ", std::string(kz));
    // The lot only brings the starting point closer. The title is not part of the search key and
    // is filtered in the loop.
    if (lot) fvp.SetFieldValue("LosNr", lot->toStdString());
    for (int16_t s = fvp.GetGreaterOrEqual(); s == st::kSuccess; s = fvp.GetNext()) {
      // Key order keeps an award's records of one kind together, so the first foreign one ends the
      // walk; another lot or title is merely skipped.
      if (T(fvp, "AusNr") != ausNr_ || fields::Text(fvp, "KZ") != QString::fromLatin1(kz)) break;
      if (lot && T(fvp, "LosNr") != lot->trimmed()) continue;
      if (title && T(fvp, "Titelnr") != title->trimmed()) continue;
      if (fields::Whole(fvp, "SELBST") == 0) continue;
      // Positions are collected instead of appending at once, because Append moves this same view
      // and would lose the walk's place.
      found.push_back(fvp.Position());
    }
    return found;
  }

  bool Read(uint32_t position) {
    src_[kFvp]->SetPosition(position);
    return src_[kFvp]->GetDirect() == st::kSuccess;
  }

  // Appends the record at position and its "X" text.
  void Append(uint32_t position) {
    if (!Read(position)) return;
    TVAccess& fvp = *src_[kFvp];
    // These values are taken before the search below, which clears and refills the same buffer.
    const int64_t selbst = fields::Whole(fvp, "SELBST");
    const int64_t next = fields::Whole(fvp, "NAECHST");
    const QString lot = T(fvp, "LosNr"), title = T(fvp, "Titelnr");
    AppendCurrent();
    // No text follows when the link is 0 or points back to the record itself, which would
    // otherwise be found again.
    if (next == 0 || next == selbst) return;
    fvp.Clear();
    fvp.SetIndexNumber(1);
    fvp.SetFieldValue("SELBST", next);
    // Several records may share a number, so the walk continues until one matches in award, lot,
    // title and kind. If NAECHST is 12 and both a "P" and an "X" record carry 12, the "P" is
    // passed over and the "X" appended.
    for (int16_t s = fvp.GetEqual(); s == st::kSuccess; s = fvp.GetNext()) {
      if (fields::Whole(fvp, "SELBST") != next) break;
      if (T(fvp, "AusNr") == ausNr_ && T(fvp, "LosNr") == lot && T(fvp, "Titelnr") == title &&
          fields::Text(fvp, "KZ") == u"X") {
        AppendCurrent();
        break;
      }
    }
  }

  void AppendCurrent() {
    TVAccess& fvp = *src_[kFvp];
    CopyImage(fvp, *copy_[kFvp]);
    Insert(*copy_[kFvp], QStringLiteral("Position ") + T(fvp, "PosNr"));
    const int64_t selbst = fields::Whole(fvp, "SELBST");
    // Zero can stand for "none yet" because Find drops records with SELBST 0 and the "X" search
    // never looks for 0. Records 7, 9 and 8 appended in this order give first_ 7 and last_ 8.
    if (first_ == 0) first_ = selbst;
    last_ = selbst;
    copied_.insert(Identity(fvp, "Titelnr"));
  }

  // The text that ties a price to its position. Both tables build it from the same five fields,
  // but spell the title field differently, so its name is passed in. Award A1, kind P, lot 1,
  // title 2 and position 10 give "A1|P|1|2|10".
  static QString Identity(const TVAccess& v, const char* titleField) {
    return T(v, "AusNr") + u'|' + fields::Text(v, "KZ") + u'|' + T(v, "LosNr") + u'|' +
           T(v, titleField) + u'|' + T(v, "PosNr");
  }

  void CopyPositions(const QString& lot, const QString& title) {
    for (uint32_t p : Find("P", &lot, &title)) Append(p);
  }
  void CopyTitles(const QString& lot) {
    const std::vector<uint32_t> titles = Find("T", &lot, nullptr);
    for (uint32_t t : titles) {
      if (!Read(t)) continue;
      // Kept as a string because Append and CopyPositions move the view.
      const QString title = T(*src_[kFvp], "Titelnr");
      Append(t);
      CopyPositions(lot, title);
    }
    // Without title records the positions are looked up under a blank title, so they are not lost.
    if (titles.empty()) CopyPositions(lot, QString());
  }

  void CopyAward(const QString& ausNr) {
    ausNr_ = ausNr;
    first_ = last_ = 0;
    copied_.clear();
    if (r_.view.Record) r_.view.Record(ausNr);
    const std::vector<uint32_t> lots = Find("L", nullptr, nullptr);
    for (uint32_t l : lots) {
      if (!Read(l)) continue;
      const QString lot = T(*src_[kFvp], "LosNr");
      Append(l);
      CopyTitles(lot);
    }
    // The same fallback one level up: with no lot records, titles and positions are looked up
    // under a blank lot.
    if (lots.empty()) CopyTitles(QString());

    // The bidders, each with the prices of the positions the copy holds.
    TVAccess& fva = *src_[kFva];
    fva.Clear();
    fva.SetIndexNumber(0);
    fva.SetFieldValue("AusNr", ausNr.toStdString());
    std::vector<QString> bidders;
    for (int16_t s = fva.GetGreaterOrEqual(); s == st::kSuccess; s = fva.GetNext()) {
      if (T(fva, "AusNr") != ausNr) break;
      CopyImage(fva, *copy_[kFva]);
      Insert(*copy_[kFva], QStringLiteral("Bieter ") + T(fva, "LKonto"));
      bidders.push_back(T(fva, "LKonto"));
    }
    TVAccess& fvl = *src_[kFvl];
    for (const QString& bidder : bidders) {
      // Each kind is a closed run under key 1 (bidder, award, kind), so it gets its own search and
      // its own end.
      for (const char* kz : {"L", "T", "P"}) {
        fvl.Clear();
        fvl.SetIndexNumber(1);
        fvl.SetFieldValue("LiefNr", bidder.toStdString());
        fvl.SetFieldValue("AusNr", ausNr.toStdString());
        fvl.SetFieldValue("KZ", std::string(kz));
        for (int16_t s = fvl.GetGreaterOrEqual(); s == st::kSuccess; s = fvl.GetNext()) {
          if (T(fvl, "LiefNr") != bidder || T(fvl, "AusNr") != ausNr ||
              fields::Text(fvl, "KZ") != QString::fromLatin1(kz))
            break;
          // Prices of records that were not copied, such as a position with SELBST 0, are left
          // out, so the new price file refers only to records in the new position file.
          if (!copied_.contains(Identity(fvl, "TitelNr"))) continue;
          CopyImage(fvl, *copy_[kFvl]);
          Insert(*copy_[kFvl], QStringLiteral("Preis ") + bidder);
        }
      }
    }
    // The head is written last because the first and last numbers are known only now. They replace
    // the values in the old image; an award with no copied positions gets 0 in both.
    TVAccess& fvk = *copy_[kFvk];
    CopyImage(*src_[kFvk], fvk);
    fvk.SetFieldValue("ErstePos", first_);
    fvk.SetFieldValue("LetztePos", last_);
    Insert(fvk, QStringLiteral("Kopf"));
  }

  const TAwardRoutine& r_;
  std::array<std::unique_ptr<TVAccess>, kSetSize> src_, copy_;
  TVAccessTransaction tx_;
  // Counts the inserts into all four copies, which share the one transaction.
  int writes_ = 0;
  QString ausNr_;
  int64_t first_ = 0, last_ = 0;
  // Identities of the current award only; CopyAward empties it for each head, whereas refused_ and
  // error_ gather over the whole run.
  QSet<QString> copied_;
  QStringList refused_;
  QString error_;
};

}  // namespace

bool ReorganiseAwards(const TAwardRoutine& routine) {
  return TAwards(routine).Run();
}

}  // namespace maintenance
