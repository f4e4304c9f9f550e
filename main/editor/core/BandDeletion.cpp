#include "editor/core/BandDeletion.h"

#include <vector>

#include "ControllKeys.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "editor/core/WKPositionContr.h"
#include "projectdata/core/ChainEdit.h"
#include "projectdata/core/ChainRecords.h"
#include "projectdata/core/ChainWalker.h"
#include "projectdata/core/FieldReads.h"

namespace editor {

namespace {

using chainrecords::kNoRecord;
using chainrecords::Letter;
using chainrecords::PositionField;
using chainrecords::ReadAt;
using chainrecords::StoreLink;

using projects::fields::Text;
using projects::fields::Trimmed;

// The records that belong to a title in the chain: pictures, positions and free positions.
bool TitleMember(char kz) {
  return kz == 'B' || kz == 'P' || kz == 'X';
}

}  // namespace

// ---- Lots

LotDeletionCheck CheckLotDeletion(TVAccess& chain, uint32_t lot) {
  LotDeletionCheck check;
  check.status = ReadAt(chain, lot);
  if (check.status != 0) return check;
  const QString losNr = Trimmed(chain, "LOSNR");
  const uint32_t next = PositionField(chain, "NAECHST");
  check.allowed = next == 0 || ReadAt(chain, next) != 0 || Trimmed(chain, "LOSNR") != losNr;
  return check;
}

// ---- Titles

TitleDeletion::TitleDeletion(TVAccess& chain, TVAccess& head, ChainEditHooks& hooks,
                             MessageService& messages)
    : chain_(chain), head_(head), hooks_(hooks), messages_(messages) {}

int16_t TitleDeletion::WriteFirstPosition(uint32_t position) {
  const int64_t before = projects::fields::Whole(head_, "ERSTEPOS");
  head_.SetFieldValue("ERSTEPOS", int64_t(position));
  const int16_t status = head_.Update();
  if (status != 0) {
    head_.SetFieldValue("ERSTEPOS", before);
    return status;
  }
  // The store ended the record's lock; the open document keeps it.
  head_.GetDirect(btrieve::op::kBiasSingleNoWait);
  hooks_.FirstRecordChanged(position);
  return 0;
}

void TitleDeletion::Restore(uint32_t before, uint32_t first, uint32_t last, uint32_t after) {
  // Best effort: the failure that led here is what the caller reports.
  StoreLink(chain_, last, "NAECHST", after);
  if (after != 0) StoreLink(chain_, after, "VOR", last);
  StoreLink(chain_, first, "VOR", before);
  if (before != 0)
    StoreLink(chain_, before, "NAECHST", first);
  else
    WriteFirstPosition(first);
}

TitleDeletionResult TitleDeletion::DeleteWithPositions(uint32_t title) {
  TitleDeletionResult result;
  TVAccess& v = chain_;
  result.status = ReadAt(v, title);
  if (result.status != 0) return result;
  const uint32_t next = PositionField(v, "NAECHST");
  uint32_t previous = PositionField(v, "VOR");
  // A title without a readable predecessor is the first.
  if (previous != 0 && ReadAt(v, previous) != 0) previous = 0;

  std::vector<uint32_t> members;
  uint32_t after = 0;
  projects::VAccessChainSource source(v);
  projects::ChainWalker walker(source, next);
  while (walker.Next()) {
    const projects::ChainStep& step = walker.Current();
    if (!TitleMember(step.head.kz)) {
      after = step.position;
      break;
    }
    members.push_back(step.position);
  }
  if (after == 0 && walker.Outcome() != projects::ChainOutcome::kEnd) {
    result.outcome = TitleDeletionOutcome::kBrokenChain;
    result.status = walker.Status();
    return result;
  }

  // Every record that goes is held first: one that another workstation holds stops the deletion
  // before anything changed. The locks end with each record's deletion, the rest at the end.
  struct Release {
    TVAccess& view;
    ~Release() { view.Unlock(); }
  } release{v};
  for (uint32_t position : members) {
    v.SetPosition(position);
    result.status = v.GetDirect(btrieve::op::kBiasMultiNoWait);
    if (result.status != 0) return result;
  }
  v.SetPosition(title);
  result.status = v.GetDirect(btrieve::op::kBiasMultiNoWait);
  if (result.status != 0) return result;

  // The chain goes around the title and its records first: whatever fails later, no link leads
  // to a deleted record.
  result.status =
      previous != 0 ? StoreLink(v, previous, "NAECHST", after) : WriteFirstPosition(after);
  if (result.status != 0) return result;
  if (after != 0) {
    result.status = StoreLink(v, after, "VOR", previous);
    if (result.status != 0) {
      if (previous != 0)
        StoreLink(v, previous, "NAECHST", title);
      else
        WriteFirstPosition(title);
      return result;
    }
  }

  // From the last record back to the title, so that what is left stays one block behind the
  // title. A record goes before its dependents: a record that stays keeps them.
  for (auto it = members.rbegin(); it != members.rend(); ++it) {
    result.status = ReadAt(v, *it);
    if (result.status == 0) result.status = v.Delete();
    if (result.status != 0) {
      Restore(previous, title, *it, after);
      return result;
    }
    if (dependents_) dependents_->DeleteAllDependents(v);
    ++result.records;
  }
  result.status = ReadAt(v, title);
  if (result.status == 0) result.status = v.Delete();
  if (result.status != 0) {
    Restore(previous, title, title, after);
    return result;
  }
  result.outcome = TitleDeletionOutcome::kDeleted;
  hooks_.ChainChanged(v);
  return result;
}

int16_t TitleDeletion::MoveTitle(const Moved& record, const QString& from, const QString& to) {
  int16_t status = ReadAt(chain_, record.position);
  if (status != 0) return status;
  chain_.SetFieldValue("TITELNR", TControllKeys::JustifyKey(to, 10).toStdString());
  status = chain_.Update();
  if (status == 0 && dependents_)
    dependents_->MoveAllDependents(chain_, TWKPositionContr::kDirect, record.posNr, from,
                                   record.losNr);
  return status;
}

TitleDeletionResult TitleDeletion::DeleteKeepingPositions(uint32_t title) {
  TitleDeletionResult result;
  TVAccess& v = chain_;
  result.status = ReadAt(v, title);
  if (result.status != 0) return result;
  const uint32_t next = PositionField(v, "NAECHST");
  const uint32_t previous = PositionField(v, "VOR");

  // The new title number: that of the record before the title, blanks behind a lot. Without one
  // the records keep their numbers.
  std::vector<Moved> moved;
  if (ReadAt(v, previous) == 0) {
    const QString newTitle = Letter(v, "KZ") == u'L' ? QString() : Trimmed(v, "TITELNR");
    projects::VAccessChainSource source(v);
    projects::ChainWalker walker(source, next);
    while (walker.Next() && TitleMember(walker.Current().head.kz) &&
           Trimmed(v, "TITELNR") != newTitle)
      moved.push_back(
          {walker.Current().position, Text(v, "LOSNR"), Text(v, "TITELNR"), Text(v, "POSNR")});

    // A moved record must not take the key of another one: the store would fail half-way.
    const int index = v.IndexNumber();
    const QString key = TControllKeys::JustifyKey(newTitle, 10);
    for (const Moved& record : moved) {
      if (ReadAt(v, record.position) != 0) continue;
      v.SetFieldValue("TITELNR", key.toStdString());
      v.SetIndexNumber(0);
      const bool taken = v.GetEqual() == 0;
      v.SetIndexNumber(index);
      if (taken) {
        result.outcome = TitleDeletionOutcome::kDuplicateNumbers;
        result.status = 0;
        return result;
      }
    }

    // The records move while the title still stands, so that a failure can set them back.
    for (size_t i = 0; i < moved.size(); ++i) {
      result.status = MoveTitle(moved[i], moved[i].titelNr, newTitle);
      if (result.status != 0) {
        for (size_t j = 0; j < i; ++j) MoveTitle(moved[j], newTitle, moved[j].titelNr);
        return result;
      }
    }
    result.records = int(moved.size());
    ChainEdit edit(v, head_, hooks_, messages_);
    edit.SetRenumbering(false);
    result.status = edit.DeleteRecord(title);
    if (result.status != 0) {
      for (const Moved& record : moved) MoveTitle(record, newTitle, record.titelNr);
      result.records = 0;
      return result;
    }
    result.outcome = TitleDeletionOutcome::kDeleted;
    return result;
  }

  ChainEdit edit(v, head_, hooks_, messages_);
  edit.SetRenumbering(false);
  result.status = edit.DeleteRecord(title);
  if (result.status == 0) result.outcome = TitleDeletionOutcome::kDeleted;
  return result;
}

// ---- Any other record

RecordDeletionFacts ReadDeletionFacts(TVAccess& chain, uint32_t position) {
  RecordDeletionFacts facts;
  facts.status = ReadAt(chain, position);
  if (facts.status != 0) return facts;
  facts.kind = Letter(chain, "KZ");
  facts.kennung = Trimmed(chain, "KENNUNG");
  facts.losNr = Trimmed(chain, "LOSNR");
  facts.titelNr = Trimmed(chain, "TITELNR");
  facts.vor = PositionField(chain, "VOR");
  facts.naechst = PositionField(chain, "NAECHST");
  facts.nextRead = ReadAt(chain, facts.naechst) == 0;
  if (facts.nextRead) {
    facts.nextKind = Letter(chain, "KZ");
    facts.nextLosNr = Trimmed(chain, "LOSNR");
    facts.nextTitelNr = Trimmed(chain, "TITELNR");
  }
  // The view is left on the record itself.
  ReadAt(chain, position);
  return facts;
}

bool StartTextBlocksDeletion(const RecordDeletionFacts& facts) {
  return facts.kind == u'R' && facts.titelNr == u"00000" && facts.naechst != 0;
}

RenumberAnswer RenumberAfterDeletion(const RecordDeletionFacts& facts, bool automaticNumbering,
                                     bool autoRenumber) {
  const bool skipped = facts.naechst == 0 || !facts.nextRead || facts.nextKind == u'A' ||
                       facts.nextLosNr != facts.losNr || facts.nextTitelNr != facts.titelNr ||
                       facts.kennung == u"Z" || facts.kind != u'P' || !automaticNumbering;
  if (skipped) return RenumberAnswer::kNo;
  return autoRenumber ? RenumberAnswer::kYes : RenumberAnswer::kAsk;
}

}  // namespace editor
