/*
 * Keeps a short run of rows over a data file by moving a private view and asking the kind which
 * records count. The paging methods get an open view on the right key from PrepareView, position
 * it, then alternate Step and Qualifies, with status_ carrying the engine's result into the next
 * test. Scrolling restarts from the position stored in an edge row, not from where the view last
 * stood.
 */
#include "RecordPager.h"

#include <algorithm>

#include "btrieve_api.h"

namespace st = btrieve::status;

namespace {

constexpr int kMaxRowText = 128;

// The view's settings that make it a view of the source's file.
bool SameFile(const TVAccess& view, const TVAccess& source) {
  return view.TableName() == source.TableName() && view.DdfPath() == source.DdfPath() &&
         view.Location() == source.Location();
}

std::unique_ptr<TVAccess> ViewOf(const TVAccess& source) {
  auto view = std::make_unique<TVAccess>(source.Name() + "_List");
  view->SetTableName(source.TableName());
  view->SetDdfPath(source.DdfPath());
  view->SetLocation(source.Location());
  view->SetRefreshLocations(source.RefreshLocations());
  TBTRVTextConverter& conv = view->Converter();
  const TBTRVTextConverter& from = source.Converter();
  conv.SetConvertStrings(from.ConvertStrings());
  conv.SetCPData(from.CPData());
  conv.SetCPPresentation(from.CPPresentation());
  conv.OnConvertCP = from.OnConvertCP;
  return view;
}

}  // namespace

TRecordPager::TRecordPager() = default;

TRecordPager::~TRecordPager() {
  if (source_) source_->DetachLink(this);
}

void TRecordPager::SetSource(TVAccess* source) {
  if (source == source_) return;
  if (source_) source_->DetachLink(this);
  source_ = source;
  view_.reset();
  rows_.clear();
  if (source_) source_->AttachLink(this);
}

void TRecordPager::AccessDestroyed(TVAccess& access) {
  if (&access != source_) return;
  // No DetachLink here: the source is going away, and the null keeps the destructor from calling
  // it.
  source_ = nullptr;
  view_.reset();
  rows_.clear();
}

void TRecordPager::SetRowsPerPage(int rows) {
  rowsPerPage_ = std::clamp(rows, 0, kMaxRows);
}

bool TRecordPager::PrepareView(bool withKey) {
  if (!source_) {
    view_.reset();
    status_ = st::kFileNotOpen;
    return false;
  }
  // A closed source lets go of its file: so does the list, so that a reorganisation can take it.
  if (!source_->Active()) {
    if (view_ && view_->Active()) view_->Close();
    if (source_->RequireOpen()) {
      status_ = st::kFileNotOpen;
      return false;
    }
  }
  if (!view_ || !SameFile(*view_, *source_)) view_ = ViewOf(*source_);
  if (!view_->Active()) {
    status_ = view_->Open();
    if (status_ != st::kSuccess) return false;
  }
  if (!withKey) return true;
  try {
    view_->SetIndexNumber(state_.Variant);
  } catch (const EVAccessError&) {
    status_ = st::kInvalidKeyNumber;
    return false;
  }
  return true;
}

TListScan TRecordPager::Reading() const {
  return state_.Direction == '-' ? TListScan::Backward : TListScan::Forward;
}

TListScan TRecordPager::Against() const {
  return state_.Direction == '-' ? TListScan::Forward : TListScan::Backward;
}

int16_t TRecordPager::Reposition() {
  return state_.Direction == '-' ? view_->GetLessOrEqual() : view_->GetGreaterOrEqual();
}

int16_t TRecordPager::Step(TListScan scan) {
  return scan == TListScan::Forward ? view_->GetNext() : view_->GetPrevious();
}

bool TRecordPager::Qualifies(TListScan scan) {
  return kind_.Qualifies(*view_, state_, status_, scan);
}

TListRow TRecordPager::CurrentRow() {
  TListRow row = TRecordListKind::FormatRow(*view_, state_);
  row.Position = view_->Position();
  if (OnGetText) OnGetText(row.Text, row.Ident);
  row.Text.truncate(kMaxRowText);
  return row;
}

bool TRecordPager::ReadAt(uint32_t position) {
  view_->SetPosition(position);
  status_ = view_->GetDirect();
  return status_ == st::kSuccess;
}

void TRecordPager::ShowFromStartKey() {
  rows_.clear();
  if (!PrepareView()) return;
  view_->Clear();
  TRecordListKind::WriteStartKey(*view_, state_, state_.StartKey);
  status_ = Reposition();
  FillPage();
}

void TRecordPager::FillPage() {
  rows_.clear();
  if (!PrepareView()) return;
  // Searches with the key values now in the view's buffer, those of the record just reached, which
  // puts the steps below on the selected key.
  status_ = Reposition();
  kind_.ForgetGroup();
  // The size is tested first, so a full page does not make the kind step over further records. The
  // step after the last row still runs: with 3 rows per page and a file of 3 listed records,
  // EndStatus is not 0 although the page is full.
  while (int(rows_.size()) < rowsPerPage_ && Qualifies(Reading())) {
    rows_.push_back(CurrentRow());
    status_ = Step(Reading());
  }
}

void TRecordPager::ScrollForward(int n) {
  if (rows_.empty() || n < 1 || !PrepareView() || !ReadAt(rows_.back().Position)) return;
  // The edge row's group must be known again, or further records of its run could be listed as a
  // new row.
  if (state_.Kind == 'X') kind_.TakeGroup(*view_);
  // With 3 rows per page and rows A, B, a scroll by 2 appends C, then drops A for D, leaving B, C,
  // D. The test precedes the erase, so a failed step costs no row.
  for (int i = 0; i < n; ++i) {
    status_ = Step(Reading());
    if (!Qualifies(Reading())) break;
    // A page with room left keeps its first row.
    if (int(rows_.size()) >= rowsPerPage_) rows_.erase(rows_.begin());
    rows_.push_back(CurrentRow());
  }
}

void TRecordPager::ScrollBack(int n) {
  if (rows_.empty() || n < 1 || !PrepareView() || !ReadAt(rows_.front().Position)) return;
  if (state_.Kind == 'X') kind_.TakeGroup(*view_);
  for (int i = 0; i < n; ++i) {
    status_ = Step(Against());
    if (!Qualifies(Against())) break;
    if (int(rows_.size()) >= rowsPerPage_) rows_.pop_back();
    rows_.insert(rows_.begin(), CurrentRow());
  }
}

void TRecordPager::LastPage() {
  rows_.clear();
  if (!PrepareView()) return;
  view_->Clear();
  const bool up = state_.Direction != '-';
  TRecordListKind::WriteStartKey(*view_, state_, up ? FarListKey() : QString());
  // The search runs opposite to Reposition: a '-' list ends at the lowest key, so an empty key
  // with greater-or-equal finds its last record.
  status_ = up ? view_->GetLessOrEqual() : view_->GetGreaterOrEqual();
  // Steps back over the records of the page only while they belong to the list, so that the
  // last page of a kind that does not end the file stays within the kind.
  kind_.ForgetGroup();
  uint32_t first = 0;
  if (Qualifies(Against())) {
    first = view_->Position();
    // Starts at 1 because the record found already counts: with 3 rows per page and listed records
    // 1 to 10 ascending, it steps from 10 to 8, and FillPage then reads 8, 9, 10.
    for (int i = 1; i < rowsPerPage_; ++i) {
      status_ = Step(Against());
      if (!Qualifies(Against())) break;
      first = view_->Position();
    }
  }
  if (first == 0 || !ReadAt(first)) return;
  FillPage();
}

void TRecordPager::Home() {
  state_.StartKey = state_.Direction == '-' ? FarListKey() : QString();
  ShowFromStartKey();
}

void TRecordPager::FillFromShare(int tenThousandths) {
  if (!PrepareView()) {
    rows_.clear();
    return;
  }
  status_ = view_->SetRelativePosition(tenThousandths);
  FillPage();
}

void TRecordPager::Refill() {
  if (!PrepareView()) {
    rows_.clear();
    return;
  }
  // Loads the key that FillPage searches from; otherwise the page would begin where the last
  // scroll left the view.
  if (!rows_.empty() && rows_.front().Position != 0) ReadAt(rows_.front().Position);
  FillPage();
}

int32_t TRecordPager::RecordCount() {
  // Counting needs no key, so a Variant without a key in the file still gives a count.
  if (!PrepareView(false)) return -1;
  return view_->RecordCount();
}
