/*
 * Inserts a prepared record into a chain doubly linked by record positions: SELBST is a record's
 * own, VOR and NAECHST are its neighbours'. The new record is stored completely before a neighbour
 * points to it, predecessor first, then successor, so a failure leaves only the steps already done
 * to take back. Where there is no predecessor, the project's ERSTEPOS takes the place of its
 * NAECHST.
 */
#include "gaeb/core/ChainInsertion.h"

#include "ControllKeys.h"
#include "VAccess.h"
#include "gaeb/core/GaebState.h"
#include "projectdata/core/ChainRecords.h"
#include "projectdata/core/FieldReads.h"

namespace gaeb {

namespace {

using editor::chainrecords::DeleteAt;
using editor::chainrecords::Letter;
using editor::chainrecords::PositionField;
using editor::chainrecords::ReadAt;
using editor::chainrecords::StoreLink;
using projects::fields::Text;
using projects::fields::Trimmed;

void SetText(TVAccess& view, const char* field, const QString& value) {
  view.SetFieldValue(field, value.toStdString());
}

constexpr auto SetPosition = &editor::chainrecords::SetPositionField;

// A refused update also puts the old value back into the buffer, or the project view's next update
// would store the position of a record that has been deleted.
int16_t WriteFirst(TVAccess& project, uint32_t position) {
  const uint32_t before = PositionField(project, "ERSTEPOS");
  SetPosition(project, "ERSTEPOS", position);
  const int16_t status = project.Update();
  if (status != 0) SetPosition(project, "ERSTEPOS", before);
  return status;
}

}  // namespace

int16_t AppendChainRecord(TGaebState& state, TVAccess& view, TVAccess& temp, TVAccess& project) {
  const uint32_t current = state.CurrentChainPos;
  const uint32_t first = PositionField(project, "ERSTEPOS");
  uint32_t next = 0, previous = 0;
  QString lot, title;
  if (current == 0) {
    next = first;  // case B, or 0 in case A
  } else {
    // Linked as a first record instead, the chain behind it would be lost.
    if (const int16_t status = ReadAt(temp, current); status != 0) return status;
    next = PositionField(temp, "NAECHST");
    previous = PositionField(temp, "SELBST");
    lot = Text(temp, "LOSNR");
    title = Trimmed(temp, "TITELNR");
  }

  SetPosition(view, "VOR", previous);
  if (Trimmed(view, "LOSNR").isEmpty())
    SetText(view, "LOSNR", TControllKeys::LeftJustify(lot.trimmed(), 2));
  if (Trimmed(view, "TITELNR").isEmpty())
    SetText(view, "TITELNR", TControllKeys::JustifyKey(title, 10));

  const QChar kind = Letter(view, "KZ");
  const bool known = kind == u'L' || kind == u'T' || kind == u'P' || kind == u'X' || kind == u'B';
  // Tested before the insert, so a refusal has no store to undo, though VOR, lot and title in the
  // buffer are already set.
  if (!known || (kind == u'P' && Trimmed(view, "POSNR").isEmpty())) return kRefused;

  SetText(view, "KOMMNR", TControllKeys::LeftJustify(state.ProjectNo, 10));
  // Behind record 12 with NAECHST 15, a record inserted at 40 holds VOR 12 and NAECHST 15;
  // afterwards 12 gets NAECHST 40 and 15 gets VOR 40.
  SetPosition(view, "NAECHST", next);
  SetPosition(view, "SELBST", 0);
  int16_t status = view.Insert();
  if (status != 0) return status;
  const uint32_t p = view.Position();

  // The record's position is known only after the insert, hence the second store.
  SetPosition(view, "SELBST", p);
  const QString blanks(10, u' ');
  if (kind == u'X' || kind == u'B') {
    SetText(view, "POSNR", TControllKeys::JustifyKey(QString::number(p), 10));
  } else if (kind == u'L') {
    SetText(view, "TITELNR", blanks);
    SetText(view, "POSNR", blanks);
  } else if (kind == u'T') {
    SetText(view, "POSNR", blanks);
  }
  status = view.Update();
  if (status != 0) {
    DeleteAt(view, p);
    return status;
  }

  // The predecessor (or the project's first position), then the successor; a failing store
  // takes back the one before.
  // temp still holds the predecessor as read above: nothing but the new record was written.
  if (previous != 0) {
    SetPosition(temp, "NAECHST", p);
    status = temp.Update();
  } else {
    status = WriteFirst(project, p);
  }
  if (status != 0) {
    DeleteAt(view, p);
    return status;
  }
  if (next != 0) {
    status = StoreLink(temp, next, "VOR", p);
    if (status != 0) {
      if (previous != 0)
        StoreLink(temp, previous, "NAECHST", next);
      else
        WriteFirst(project, first);
      DeleteAt(view, p);
      return status;
    }
  }

  // The insertion point moves last, so the failing returns above leave it where it was.
  if (ReadAt(view, p) == 0) state.CurrentChainPos = p;
  return 0;
}

}  // namespace gaeb
