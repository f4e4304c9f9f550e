#pragma once
// The records a chain position owns in other tables, kept in step with it: its long text as plain
// lines (PTX) and as RTF chunks (PXN), its parts list (PMA) and its measurement lines (MAS), all
// keyed by the position's project, lot, title and position numbers and a running number counting
// from 1. They are deleted with the position, follow it when it (or its title or lot) is
// renumbered, and are copied with it.
//
// What a caller may rely on:
// - Tables are named by number: 3 texts (LangtextBase), 4 RTF texts (RTFBase), 5 parts list
//   (PartsBase), 6 measurement lines (MassenBase). An operation on a table without a view, or a
//   number outside 3..6, does nothing.
// - The position control is a view of the chain standing on the position concerned; it is only
//   read. Texts (tables 3 and 4) are those of the position's text kind (`Kennung`).
// - Keys are written in fixed width: project and lot left-justified to 10 and 2, title and
//   position number as keys of 10.
// - A failed update or insert is shown through the message service and the operation goes on with
//   the next record. LastStatus is the status of the last table request.
// - Views belong to the caller and to its thread.

#include <QString>
#include <cstdint>

class MessageService;
class TVAccess;

namespace editor {

class TWKPositionContr {
 public:
  static constexpr int kLangtext = 3;
  static constexpr int kRTF = 4;
  static constexpr int kParts = 5;
  static constexpr int kMassen = 6;

  // Modes of MoveDependents.
  static constexpr int kDirect = -1;     // numbers 1, 2, ... stay 1, 2, ...
  static constexpr int kFirstPass = 1;   // 1, 2, ... become 991, 992, ... ("99" + n)
  static constexpr int kSecondPass = 0;  // 991, 992, ... become 1, 2, ...

  // The views; a setter ignores null.
  TVAccess* FKTBase() const { return fkt_; }
  void SetFKTBase(TVAccess* view) { Keep(fkt_, view); }
  TVAccess* PositionBase() const { return position_; }
  void SetPositionBase(TVAccess* view) { Keep(position_, view); }
  TVAccess* LangtextBase() const { return langtext_; }
  void SetLangtextBase(TVAccess* view) { Keep(langtext_, view); }
  TVAccess* RTFBase() const { return rtf_; }
  void SetRTFBase(TVAccess* view) { Keep(rtf_, view); }
  TVAccess* PartsBase() const { return parts_; }
  void SetPartsBase(TVAccess* view) { Keep(parts_, view); }
  TVAccess* MassenBase() const { return massen_; }
  void SetMassenBase(TVAccess* view) { Keep(massen_, view); }

  // Where the failures of a move or copy go; set before the first one.
  void SetMessages(MessageService& messages) { messages_ = &messages; }

  int16_t LastStatus() const { return lastStatus_; }

  // Deletes the position's records in table t.
  void DeleteDependents(int t, TVAccess& position);
  // Tables 3, 4, 5, 6 in this order.
  void DeleteAllDependents(TVAccess& position);

  // Gives the records under the old numbers of the position's project (every record of the
  // searched series, in running-number order, also past a gap) the position's current numbers
  // and the mode's written series, counted 1, 2, 3, ... in that order. Texts of kind "T" get an
  // empty lot and title.
  void MoveDependents(int t, TVAccess& position, int mode, const QString& oldPosNr,
                      const QString& oldTitle, const QString& oldLot);
  // Tables 4, 3, 5, 6 in this order.
  void MoveAllDependents(TVAccess& position, int mode, const QString& oldPosNr,
                         const QString& oldTitle, const QString& oldLot);

  // Copies the records of a source position (possibly of another project) to the position, their
  // running numbers 1, 2, ... in the order of the source's records.
  void CopyDependents(int t, TVAccess& position, const QString& sourcePosNr,
                      const QString& sourceTitle, const QString& sourceLot,
                      const QString& sourceProject);

 private:
  static void Keep(TVAccess*& member, TVAccess* view) {
    if (view) member = view;
  }
  TVAccess* Table(int t) const;
  int16_t Done(int16_t status) { return lastStatus_ = status; }

  TVAccess* fkt_ = nullptr;
  TVAccess* position_ = nullptr;
  TVAccess* langtext_ = nullptr;
  TVAccess* rtf_ = nullptr;
  TVAccess* parts_ = nullptr;
  TVAccess* massen_ = nullptr;
  MessageService* messages_ = nullptr;
  int16_t lastStatus_ = 0;
};

}  // namespace editor
