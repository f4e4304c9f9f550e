// Links a lot, title, position or text record that a reader prepared into the project chain
// behind the window's current record (TGaebState::CurrentChainPos).
//
// The three cases: A, the chain is empty (no current record, `Erstepos` 0); B, in front of the
// first record (no current record, `Erstepos` set); C, behind the current record, whose lot and
// title the new record inherits where it leaves them empty.
//
// What a caller may rely on:
// - Every store is checked. When one fails, what was changed before is undone (the new record
//   deleted, the neighbours' links and `Erstepos` set back) and the failing status is answered:
//   the chain and CurrentChainPos stay as they were.
// - `Erstepos` of a new first record is written to the project record at once, through the
//   project view, which must stand on it.
// - A current record that cannot be read answers the read's status; nothing is written.
// - A position without a number, and a kind other than "L", "T", "P", "X" and "B", is refused
//   with kRefused; nothing is written.
// - Text records ("X", "B") get their own record position, key-justified to 10, as `POSNR`.
// Reads take no locks. Main thread only.
#pragma once

#include <cstdint>

class TVAccess;

namespace gaeb {

struct TGaebState;

constexpr int16_t kRefused = 99;

// view: the chain view whose buffer holds the new record (any view of the chain file); temp: a
// second view of the chain file for the neighbours; project: the project view on its record.
// 0 with the view on the new record and CurrentChainPos its position, or the failing status.
int16_t AppendChainRecord(TGaebState& state, TVAccess& view, TVAccess& temp, TVAccess& project);

}  // namespace gaeb
