// TRecordPager: the page of the virtual record list, read without a window. It shows one page of
// at most RowsPerPage rows of a data file from a start key, in ascending or descending key order,
// and pages on from the rows it holds: by rows forwards and backwards, to the last page, from a
// relative position of the file.
//
// What a caller may rely on:
// - The pager reads through a record view of its own on the file of the source control (the
//   list's BTR_Access): the same dictionary table, file, code-page conversion and key number, so
//   that the form's control keeps its record and position. The view follows the source when that
//   is pointed at another file, is closed while the source is closed, and is dropped when the
//   source is destroyed (the pager is then unbound).
// - A source that must be open (RequireOpen) and is not, a key number the file does not have, and
//   every engine status other than 0 end the current fill or scroll step: the rows read so far
//   stay, EndStatus tells why it ended, and no message is shown. A control of another kind of
//   file (a field the kind needs is missing) raises EVAccessError.
// - Rows keep the physical position of their record; a row's text is at most 128 characters
//   after OnGetText.
// - Main thread only, like the source control.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "RecordListKinds.h"
#include "VAccess.h"

class TRecordPager : private TVAccessLink {
 public:
  static constexpr int kMaxRows = 40;

  TRecordPager();
  ~TRecordPager();
  TRecordPager(const TRecordPager&) = delete;
  TRecordPager& operator=(const TRecordPager&) = delete;

  // The list's BTR_Access; nullptr unbinds.
  TVAccess* Source() const { return source_; }
  void SetSource(TVAccess* source);

  // Kind, variant, filter, start key, direction and the kind's other inputs.
  TListKindState& State() { return state_; }
  const TListKindState& State() const { return state_; }

  int RowsPerPage() const { return rowsPerPage_; }
  // Clamped to 0..40.
  void SetRowsPerPage(int rows);

  const std::vector<TListRow>& Rows() const { return rows_; }
  // The status of the last call of the last fill or scroll step; not 0: it ended there.
  int16_t EndStatus() const { return status_; }

  // Changes the text of each row before it is stored; the row's key (Ident) with it.
  std::function<void(QString& text, const QString& ident)> OnGetText;

  // Positions at the start key (State().StartKey) and fills the page from there.
  void ShowFromStartKey();
  // Clears the rows and fills them from the current record of the view, read again on its key.
  void FillPage();
  // Steps from the last (first) row up to n records in (against) the reading direction; each
  // record that qualifies becomes the last (first) row, the row at the other end leaving a full
  // page. Stops at the first record that does not qualify.
  void ScrollForward(int n);
  void ScrollBack(int n);
  // The page that ends with the last record in reading order.
  void LastPage();
  // Start key emptied ('+') or the far end ('-'), then ShowFromStartKey.
  void Home();
  // Goes to that share of the file in ten-thousandths (0 to 10000) and fills the page there.
  void FillFromShare(int tenThousandths);
  // Fills the page again from the first row's record (a new page height).
  void Refill();
  // The records in the file, -1 when they cannot be counted.
  int32_t RecordCount();

  // The pager's own record view (nullptr while unbound or not yet read).
  TVAccess* View() { return view_.get(); }

 private:
  void RecordChanged(TVAccess&) override {}
  void AccessDestroyed(TVAccess& access) override;

  // The view on the source's file, open, and on the variant's key when withKey; false (EndStatus
  // set) when there is none.
  bool PrepareView(bool withKey = true);
  int16_t Reposition();
  int16_t Step(TListScan scan);
  TListScan Reading() const;
  TListScan Against() const;
  bool Qualifies(TListScan scan);
  TListRow CurrentRow();
  bool ReadAt(uint32_t position);

  TVAccess* source_ = nullptr;
  std::unique_ptr<TVAccess> view_;
  TListKindState state_;
  TRecordListKind kind_;
  int rowsPerPage_ = 0;
  std::vector<TListRow> rows_;
  int16_t status_ = 0;
};
