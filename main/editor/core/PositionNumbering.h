// The editor-wide numbering of positions: the rule that advances a position number, the running
// number of an insertion run, the "?" forms a conflicting lot, title or position number takes, and
// the passes over the chain that park the positions behind an insertion point, relink and
// renumber them afterwards, move them under a title inserted among them, and set a title's
// positions alternative or supplementary.
//
// What a caller may rely on:
// - Position numbers take at most kPositionNumberLength characters; keys are written through
//   TControllKeys::JustifyKey (10) and lots through LeftJustify (2).
// - The number rules read nothing (only TitleExistsInLot reads its view); the few that have a
//   message of their own show it through the message service.
// - The passes walk the chain with the ChainWalker, read without a lock and write each record
//   they visit once. A position's texts, parts list and measurement lines follow its number
//   through the position component when one is given (nil: they stay).
// - A pass that unparks (mode kRenumberFollowing) takes the park mark off every position it
//   visits, also when an update fails: a position whose number is taken is stored with "?" behind
//   its number instead (the user corrects it), and only one that cannot be stored at all keeps
//   its mark; the first failing status is answered, and one message is shown for it per pass.
// - Under manual numbering the park and renumber passes change nothing.
// Main thread only.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

class MessageService;
class TVAccess;

namespace editor {

class TWKPositionContr;

inline constexpr int kPositionNumberLength = 10;

// ---- Number rules

// The number after number by the position step (PositionStep; 100 advances by 1000, any other
// value by itself): trailing characters that are no digits are dropped and the digits of the last
// group advanced, keeping its width ("009" gives "010", "2.019" "2.020", "12a" "13"). Text
// without digits comes back as it is. An empty number gives "001" after the error message
// "FEHLER beim Umnummerieren der nachfolgenden Positionen!" to messages.
QString IncrementPositionNumber(MessageService& messages, const QString& number, int positionStep);

// The running number of an insertion run after running: its last group advanced; with three
// groups (lot.title.number) the number group keeps its leading blanks as far as the number stays
// within 10 characters. Under manual numbering (automatic false) running itself.
QString NextRunningNumber(MessageService& messages, const QString& running, int positionStep,
                          bool automatic);

// The running number of a renumbering pass after running: its last group advanced, the groups
// before it kept as they stand (no blank handling). May be longer than 10 characters.
QString AdvanceRunningNumber(MessageService& messages, const QString& running, int positionStep);

// A too-long number made to fit: it loses its first blank, or, without one, its first character
// becomes "?" and it is cut to kPositionNumberLength.
QString FitTooLongNumber(const QString& number);

// The "?" form of a lot number that exists already, and the probe for a "?" lot in its place:
// "3" gives "3?", "05" "?5", "12" "1?".
QString LotQuestionNumber(const QString& lot);

// The "?" form of a title number: "?" behind the trimmed number; a number of 10 characters gets
// "?" as its tenth character instead.
QString TitleQuestionNumber(const QString& title);

// The title number a copied title takes when its number is taken in the lot: TitleQuestionNumber
// again and again while exists() says the number is taken; the 10-character form ends the search
// even when it is taken too.
QString FreeQuestionTitleNumber(const QString& title,
                                const std::function<bool(const QString& title)>& exists);

// Whether the title lot/title exists in the project (key 0: project, "T", lot, title, ten blanks,
// `Art` 0; no lock). The view's key and position are restored afterwards.
bool TitleExistsInLot(TVAccess& titles, const QString& kommNr, const QString& lot,
                      const QString& title);

// The probe for a "?" position in the place of number: the trimmed number without its first "?",
// cut to 9 characters, with "?" behind.
QString PositionQuestionProbe(const QString& number);

// ---- Passes over the chain

struct NumberingContext {
  bool automatic = true;  // the editor's automatic-numbering switch
  int positionStep = 1;   // PositionStep
  TWKPositionContr* dependents = nullptr;
  MessageService* messages = nullptr;  // where a pass reports what it could not store
};

enum FollowingMode : int { kRenumberFollowing = 0, kParkFollowing = 1 };

struct FollowingPass {
  // The last record visited (the new previous record); the previous record given when the pass
  // visited none, 0 under manual numbering.
  uint32_t previous = 0;
  // 0, or the status of the first read or update that failed.
  int16_t status = 0;
  // The running number grew beyond 10 characters (its message was shown once).
  bool tooLong = false;
};

// From the record at start on, while the records are positions, position texts or pictures:
// - kParkFollowing: every position (not a position text) is parked (`Art` + 128) and its
//   dependents moved to their parking series;
// - kRenumberFollowing: the mark comes off again. The first record gets `Vor` := previous and,
//   when previous is not 0, previous gets `Naechst` := the first record (they are linked). With
//   keepNumbers the positions keep their numbers; otherwise each position that is no subtotal
//   takes the running number advanced by AdvanceRunningNumber (running is changed) and its
//   dependents follow. A running number beyond 10 characters is shown once per pass and made to
//   fit (FitTooLongNumber); the numbers after it go on from the fitted one, so they stay apart.
// Under manual numbering nothing is read or written and previous becomes 0.
FollowingPass MarkOrRenumberFollowing(int mode, TVAccess& chain, uint32_t start, uint32_t previous,
                                      bool keepNumbers, QString& running,
                                      const NumberingContext& context);

// After a title was inserted among positions: the positions and position texts that follow the
// title at titlePosition take its lot and title number; under automatic numbering the positions
// (not the texts, not the subtotals) are numbered from the title's running group on, in the form
// their old numbers had (without dots, title.number, lot.title.number). Stops at the first failed
// update with its message; 0 or that status.
int16_t AssignFollowingToTitle(TVAccess& chain, uint32_t titlePosition,
                               const NumberingContext& context);

// Marks the title at titlePosition alternative (`t_status` 1) or normal (0), and its positions
// with print state 3 ("alternativ") or back from 3 to 0. titles is a title view, chain a position
// view of the chain file. False after "Problem mit Alternativtitel.".
bool SetAlternativeTitle(TVAccess& titles, TVAccess& chain, uint32_t titlePosition, bool on,
                         TWKPositionContr* dependents, MessageService& messages);

// Sets the supplement mark (`Nachtrag`) of the title's positions, position texts and subtotals;
// turned on, a position's number gets "N" in front (turned off, the "N" stays). A number that
// would grow beyond 10 characters stops the walk with its warning, before that record. 0, or the
// status of the update that failed (after its message); -1 when a number was too long.
int SetSupplement(TVAccess& chain, uint32_t titlePosition, bool on, TWKPositionContr* dependents,
                  MessageService& messages);

}  // namespace editor
