// Where the editor's insert commands put a new band's record, and the alternative-title state of
// a new position, decided on the project chain without a window.
//
// What a caller may rely on:
// - Views are any view of the chain file (WR_LTP) that carries the fields read (the title view
//   for `T_STATUS`); records are read without a lock. The view's buffer holds the record read
//   last.
// - Every walk follows `NAECHST` from the project's first record through the ChainWalker, so a
//   chain with a link back or a record that cannot be read ends the walk instead of running on.
// - Errors are shown through the message service with the editor's German texts.
// Main thread only.
#pragma once

#include <QChar>
#include <cstdint>

class MessageService;
class TVAccess;

namespace editor {

// The record a new lot (kind "L") is linked behind when it is inserted after the record at start:
// the record before the next record of kind or the first closing text ("A") behind start, else the
// last record of the chain. onAddress: the insertion goes to the chain's head (point 0). False
// after the error message when the chain cannot be read on the way.
bool FindLotInsertPoint(TVAccess& chain, QChar kind, bool onAddress, uint32_t start,
                        uint32_t& insertionPoint, MessageService& messages);

// Whether the record at position (of the chain that starts at first) stands under an alternative
// title: the last title record before it carries its title number and `T_STATUS` 1. False for
// position 0, a record that cannot be read or is not in the chain, and after the error message
// when the walk breaks off.
bool InAlternativeTitle(TVAccess& titles, uint32_t first, uint32_t position,
                        MessageService& messages);

// Takes the alternative mark off the title of the record at position: the nearest title record
// before it with `T_STATUS` 1 in the run of records of its title number that ends at it gets
// `T_STATUS` 0. True when a title was reset; false when there was none, and after the error
// message when its update failed.
bool ResetAlternativeTitle(TVAccess& titles, uint32_t first, uint32_t position,
                           MessageService& messages);

}  // namespace editor
