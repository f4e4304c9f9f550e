/*
 * Stores a bill as one project record, one GAE record and a chain of lots, titles and texts,
 * mirroring lots and titles in the surface's tree. InsertProject must come first, since the
 * chain's start and the root node come from it; each new lot or title is then linked behind
 * state_.CurrentChainPos, and FinishStores ends the run. Insert and update results pass through
 * Fail, which keeps the first non-zero status, and the two created flags tell FinishStores what to
 * remove.
 */
#include "gaeb/core/ChainTakeOver.h"

#include "VAccess.h"
#include "gaeb/core/ChainInsertion.h"
#include "gaeb/core/GaebState.h"
#include "gaeb/core/GaebTables.h"
#include "gaeb/core/RecordWrites.h"
#include "projectdata/core/ChainRecords.h"
#include "projectdata/core/FieldReads.h"

namespace gaeb {

namespace {

using gaeb::records::Key;
using gaeb::records::Left;
using gaeb::records::Set;

using projects::fields::Text;

}  // namespace

TChainTakeOver::TChainTakeOver(TGaebState& state, TGaebTables& tables, TGaebSurface& surface,
                               std::function<bool(const QString&)> removeProject)
    : state_(state), tables_(tables), surface_(surface), removeProject_(std::move(removeProject)) {}

TChainTakeOver::~TChainTakeOver() = default;

// ---- Stores: in batches; a question to the user comes between elements

void TChainTakeOver::BeginBatch() {
  batch_.Begin();
}

// Turns a status into go on or stop: given 0, 5 and 3 in turn, it answers true, false and false,
// and failedStatus_ stays 5.
bool TChainTakeOver::Fail(int16_t status) {
  if (status == 0) return true;
  if (failedStatus_ == 0) failedStatus_ = status;
  return false;
}

// False may come from the commit that this store made due, not from the store itself.
bool TChainTakeOver::Stored(int16_t status) {
  if (!Fail(status)) return false;
  return batch_.Count() ? CommitBatch() : true;
}

bool TChainTakeOver::CommitBatch() {
  return Fail(batch_.Commit());
}

bool TChainTakeOver::InsertProject(bool dots, const QString& mask,
                                   const std::function<void(TVAccess&)>& levels) {
  TVAccess& fkt = tables_.fkt;
  fkt.SetFieldValue("AUFEBENE", int64_t(state_.OutputLevel));
  Set(fkt, "KEY", Left(state_.ProjectNo, 10));
  // The chain starts empty, so the first AppendChainRecord finds no successor and writes its own
  // position here.
  fkt.SetFieldValue("ERSTEPOS", int64_t(0));
  fkt.SetFieldValue("GAEB_MITPUNKT", int64_t(dots ? 0 : 1));
  auto refused = [&](int16_t status) {
    Fail(status);
    surface_.Error(QStringLiteral("Projekt konnte nicht angelegt werden (Status %1).").arg(status));
    return false;
  };
  if (const int16_t status = fkt.Insert(); status != 0) return refused(status);
  // Set right after the insert: if the GAE insert below is refused, FinishStores still has to
  // remove the project.
  projectCreated_ = true;
  TVAccess& gae = tables_.gae;
  gae.Clear();
  Set(gae, "KommNr", Left(state_.ProjectNo, 10));
  Set(gae, "OZ", mask);
  levels(gae);
  if (const int16_t status = gae.Insert(); status != 0) return refused(status);
  gaeInserted_ = true;
  root_ = surface_.AddRootNode(Left(state_.ProjectNo, 10) + QStringLiteral(" | ") +
                               Text(fkt, "BEZEICHN"));
  branches_ = {root_};
  return true;
}

bool TChainTakeOver::StoreLotOrTitle(bool lot, const QString& first, const QString& rest,
                                     bool resumeAtExisting) {
  TVAccess& view = lot ? tables_.los : tables_.ttl;
  const QString& oz = lot ? lotOz_ : titleOz_;
  QHash<QString, uint32_t>& seen = lot ? lots_ : titles_;
  // 0 means the OZ is new, because value() answers a default uint32_t for an absent key; trimming
  // makes " 1" and "1 " the same lot.
  const uint32_t existing = seen.value(oz.trimmed());
  auto fill = [&] {
    Set(view, "KOMMNR", Left(state_.ProjectNo, 10));
    if (lot) {
      Set(view, "LOSNR", Left(oz, 2));
      Set(view, "KZ", QStringLiteral("L"));
      Set(view, "L_BEZ1", first);
      if (!rest.isEmpty()) Set(view, "L_BEZ2", rest);
    } else {
      Set(view, "TITELNR", Key(oz, 10));
      Set(view, "KZ", QStringLiteral("T"));
      Set(view, "LOSNR", Left(lotOz_, 2));
      Set(view, "T_BEZ1", first);
      if (!rest.isEmpty()) Set(view, "T_BEZ2", rest);
    }
  };
  BeginBatch();
  if (existing != 0) {
    // Reading comes before fill, so the fields that fill does not set, the chain links among them,
    // go back unchanged; an empty rest likewise keeps the second designation stored earlier.
    int16_t status = editor::chainrecords::ReadAt(view, existing);
    if (status == 0) {
      fill();
      status = view.Update();
    }
    if (!Stored(status)) return false;
    // Otherwise the next record is still linked behind the one that was current before.
    if (resumeAtExisting) state_.CurrentChainPos = existing;
  } else {
    view.Clear();
    fill();
    if (!Stored(AppendChainRecord(state_, view, tables_.temp, tables_.fkt))) return false;
    seen.insert(oz.trimmed(), view.Position());
  }
  state_.CurrentLotNo = Text(view, "LOSNR");
  if (lot) {
    state_.CurrentKind = QStringLiteral("L");
    // AppendTextRecord takes its title from here, so a text right after a lot must not find the
    // previous lot's title.
    state_.CurrentTitleNo.clear();
    state_.CurrentPosNo.clear();
    lotNode_ = surface_.AddChildNode(QStringLiteral("L"), root_, view.Position(),
                                     Text(view, "LOSNR").trimmed() + u' ' + first);
    titleNode_ = 0;
    branches_.push_back(lotNode_);
  } else {
    state_.CurrentKind = QStringLiteral("T");
    state_.CurrentTitleNo = Text(view, "TITELNR");
    titleNode_ =
        surface_.AddChildNode(QStringLiteral("T"), lotNode_ ? lotNode_ : root_, view.Position(),
                              Text(view, "TITELNR").trimmed() + u' ' + first);
    branches_.push_back(titleNode_);
  }
  return true;
}

bool TChainTakeOver::AppendTextRecord(const QString& today) {
  TVAccess& pos = tables_.pos;
  pos.Clear();
  pos.SetFieldValue("STATDR", int64_t(1));
  Set(pos, "KOMMNR", Left(state_.ProjectNo, 10));
  Set(pos, "LOSNR", Left(state_.CurrentLotNo, 2));
  Set(pos, "TITELNR", Key(state_.CurrentTitleNo, 10));
  Set(pos, "KZ", QStringLiteral("X"));
  Set(pos, "KENNUNG", QStringLiteral("T"));
  Set(pos, "ART", QStringLiteral("0"));
  bool dayNumber = false;
  // Text that is not a whole number leaves TDATUM as Clear left it.
  if (const qint64 day = today.toLongLong(&dayNumber); dayNumber)
    pos.SetFieldValue("TDATUM", int64_t(day));
  BeginBatch();
  if (!Stored(AppendChainRecord(state_, pos, tables_.temp, tables_.fkt))) return false;
  state_.CurrentKind = QStringLiteral("X");
  state_.CurrentPosNo = Text(pos, "POSNR");
  return true;
}

bool TChainTakeOver::FinishStores(bool done) {
  TVAccess& fkt = tables_.fkt;
  // Stores from the same fkt buffer in which the appends set ERSTEPOS; clearing it before this
  // point would lose the chain's start.
  if (done && projectCreated_) {
    fkt.SetFieldValue("AUFEBENE", int64_t(state_.OutputLevel));
    Set(fkt, "KEY", Left(state_.ProjectNo, 10));
    BeginBatch();
    done = Stored(fkt.Update());
  }
  if (!CommitBatch()) done = false;
  surface_.ShowHints();
  if (done) {
    state_.ImportResult = kResultDone;
    status_ = kDone;
    return true;
  }
  batch_.Abort();
  // The GAE record is not the project's deletion's: removed here.
  if (gaeInserted_) tables_.gae.Delete();
  if (projectCreated_ && removeProject_) removeProject_(state_.ProjectNo);
  // Reset so that a second call does not delete again.
  projectCreated_ = gaeInserted_ = false;
  state_.ImportResult = kResultFailed;
  status_ = kAborted;
  return false;
}

}  // namespace gaeb
