// What a band does to the project chain: linking the record of a new band behind the page's
// insertion anchor, unlinking and deleting a band's record, renumbering the positions of a title
// after an insertion or a deletion, the next or previous number of a lot, title or position, and
// whether a number exists already.
//
// The chain records (any view of WR_LTP) are linked by `VOR`, `SELBST` and `NAECHST`; the first is
// `ERSTEPOS` of the project record. Only the cursor that holds the lock on the open project record
// may write it, so the editor hands its locking project view in, standing on the locked record; a
// changed `ERSTEPOS` is written through it at once.
//
// What a caller may rely on:
// - LinkNewRecord and DeleteRecord check every store. When one fails, what they changed before is
//   undone (the new record deleted, the neighbours' links and `ERSTEPOS` set back) and its status
//   is answered: the chain stays as it was.
// - A renumbering whose first pass fails sets the positions it had stepped back to their numbers
//   (each hook told as in a second pass) and takes their marks off before it reports.
// - Walks follow `NAECHST` with the ChainWalker; all reads are made without a lock.
// - Messages go through the message service; nothing raises for an engine status.
// Main thread only. The chain view is left on the band's record or the new record.
#pragma once

#include <QString>
#include <cstdint>

class MessageService;
class TVAccess;

namespace editor {

// The band's side of a chain edit. Every hook is empty unless the band fills it.
class ChainEditHooks {
 public:
  virtual ~ChainEditHooks() = default;
  // Writes the band's own fields into the chain view's record buffer before a new record is
  // linked (the band clears the buffer first).
  virtual void FillRecord(TVAccess& chain) { (void)chain; }
  // The new record is linked at position (the chain view stands on it).
  virtual void AfterInsert(uint32_t position) { (void)position; }
  // A position changed its number: pass 0 after its number was stepped (posNr is the number it
  // had, justified to 10; the view holds the record with its new number), pass 1 after its mark
  // was taken off (posNr is its number), or after a failed run set it back (posNr is the number
  // it had been stepped to).
  virtual void PositionRenumbered(const QString& losNr, const QString& titelNr,
                                  const QString& posNr, TVAccess& chain, int pass) {
    (void)losNr, (void)titelNr, (void)posNr, (void)chain, (void)pass;
  }
  // DeleteRecord deleted the record (the view's buffer still holds it), before it renumbers the
  // positions behind it: what the record owns can go now.
  virtual void RecordDeleted(TVAccess& chain) { (void)chain; }
  // A record was linked, deleted or renumbered.
  virtual void ChainChanged(TVAccess& chain) { (void)chain; }
  // `ERSTEPOS` of the project became position (it has been written already).
  virtual void FirstRecordChanged(uint32_t position) { (void)position; }
};

// Directions of StepNumber and RenumberPositions.
enum ChainDirection : int { kStepUp = 0, kStepDown = 1 };

class ChainEdit {
 public:
  // chain: the page's chain view; head: the locking project view, standing on the project record.
  // Its problems and notices go to messages.
  ChainEdit(TVAccess& chain, TVAccess& head, ChainEditHooks& hooks, MessageService& messages);

  // The project number (`KOMMNR` of new records, left-justified to 10).
  const QString& ProjectNo() const { return projectNo_; }
  void SetProjectNo(const QString& value) { projectNo_ = value; }
  // The position numbering step of the open document (PositionStep): 100 and 99 are the renumber
  // dialog's choices 10 and 99, any other value the step itself.
  int PositionStep() const { return positionStep_; }
  void SetPositionStep(int value) { positionStep_ = value; }
  // Whether an insertion or a deletion renumbers the positions behind it (set by default).
  // DeleteRecord clears it for its own run and sets it again after a successful delete.
  bool Renumbering() const { return renumbering_; }
  void SetRenumbering(bool value) { renumbering_ = value; }

  // `ERSTEPOS` of the project record in the head view's buffer (0: the chain is empty).
  uint32_t FirstPosition() const;

  // Links a new record behind anchor (the page's insertion anchor; 0: at the chain's head) and
  // answers 0 with its position in *position, or the failing status (99: a record kind that is
  // not stored). The record gets the anchor's lot and title where the band left them empty.
  int16_t LinkNewRecord(uint32_t anchor, uint32_t* position);

  // Unlinks and deletes the record at selbst; a deletion before a position renumbers the title's
  // positions behind it downwards. 0 or the failing status.
  int16_t DeleteRecord(uint32_t selbst);

  // Renumbers the positions of one lot and title from startPos along `NAECHST`: direction kStepUp
  // or kStepDown by the position step, the anchor being the number in the chain view's buffer
  // when it starts. Stops at the first record of another lot or title; skips records that are no
  // positions and subtotals. Problems are reported to messages.
  void RenumberPositions(int direction, uint32_t startPos);

  // The number after (kStepUp) or before (kStepDown) current. With a position step of 100 or 99
  // the anchor is stepped by count × 10 or count instead, so that a run numbers from its anchor.
  QString StepNumber(int direction, const QString& current, const QString& anchor,
                     int count) const {
    return StepNumber(direction, current, anchor, count, positionStep_);
  }
  static QString StepNumber(int direction, const QString& current, const QString& anchor, int count,
                            int positionStep);

  // Whether s holds a letter "A".."Z" or "a".."z".
  static bool HasLetters(const QString& s);

  // Whether a lot ("L"), title ("T") or position ("P") of that number exists in the project
  // (kommNr as the key holds it); any other kind answers true. Reads on key 0 of check, which it
  // leaves there.
  static bool NumberExists(TVAccess& check, QChar kind, const QString& kommNr, const QString& losNr,
                           const QString& titelNr, const QString& posNr);

 private:
  int16_t WriteFirstPosition(uint32_t position);

  TVAccess& chain_;
  TVAccess& head_;
  ChainEditHooks& hooks_;
  MessageService& messages_;
  QString projectNo_;
  int positionStep_ = 1;
  bool renumbering_ = true;
};

}  // namespace editor
