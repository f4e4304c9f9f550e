// Article number changes of a Datanorm file (A records "X", option "Nummernänderung"): a material
// or a service takes the new number, and so does everything keyed by its number.
//
// What a caller may rely on:
// - A change is one engine transaction on the client the views work under, of its own: a batch
//   transaction the client runs already (the take-over run's) is stored first and begun again
//   afterwards, so that the caller's batch goes on. When a step fails (a record another
//   workstation holds, a duplicate, any engine status) every file is as it was, and the result
//   names the file and the status.
// - Materials' and services' numbers have at most 15 characters; a longer new number is refused.
// - A material moves with its stock rows (LAG), every supplier price row of the old number
//   (LIP, whatever supplier it belongs to), its long texts (LTX and LXN, kind "M") through
//   masterdata::ArticleNumberMover. A service moves with its long texts (kind "S") and its own
//   parts list (LMA rows of kind "S" whose Pos_Konto is the service); no other parts list
//   changes here.
// - With the reference file in use (ReferenzAktiv) the reference rows of the old number get
//   the new number as KeyNeu in the same transaction (referenceEntries counts them: the caller
//   then sets StuecklistenAenderung). The reference rows that place a part in a renumbered
//   service's parts list follow the service whenever a reference view is given.
// - An existing article of the new number refuses the change with the refusal line; an old
//   number that is no article changes nothing and says nothing.
// - The views are the caller's, opened and alive during the call; their positions and buffers
//   move. Nothing is shown.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>

class TBTRVDatabase;
class TVAccess;

namespace dnorm {

struct TNumberChangeFiles {
  // Materials.
  TVAccess* mat = nullptr;
  TVAccess* matLookup = nullptr;  // a second view on the material file
  TVAccess* lag = nullptr;
  TVAccess* lip = nullptr;  // null while the firm keeps no supplier prices
  // Both kinds.
  TVAccess* ltx = nullptr;
  TVAccess* lxn = nullptr;  // null when there is no rich long-text file
  TVAccess* ref = nullptr;  // null when there is no reference file
  // Services.
  TVAccess* lei = nullptr;
  TVAccess* lma = nullptr;
};

struct TNumberChange {
  QString ArtikelNr;    // the old number as the reader gives it (with the supplier's prefix)
  QString Kurztext1;    // the new number as the file gives it
  QString Kennzeichen;  // the supplier's marker with "Lieferantenkennzeichen " on, else empty
  bool ReferenzAktiv = false;
  // Kennzeichen followed by Kurztext1, cut to 40 characters, trimmed.
  QString NewNumber() const;
};

struct TNumberChangeResult {
  enum Outcome {
    Done,
    NotFound,       // no article of the old number: nothing done, nothing said
    NumberExists,   // an article of the new number exists: nothing done
    NumberInvalid,  // the new number is empty or too long for the file: nothing done
    Failed,         // an engine step failed: everything undone
  };
  Outcome outcome = Done;
  int16_t status = 0;        // Failed: the engine's status
  QString file;              // Failed: the file whose step failed ("MAT", "LAG", "REF", ...); empty
                             // when the transaction itself could not begin or end
  QString newNumber;         // the number written (with the prefix)
  int referenceEntries = 0;  // Done: reference rows given the new number as KeyNeu
  QString notice;            // the line for the run's notices; empty for Done and NotFound
  bool Ok() const { return outcome == Done; }
};

// "Artikelnummeränderung nicht möglich: "<old>" kann nicht in "<Kurztext1>" geändert werden."
QString NumberChangeRefusal(const QString& oldNumber, const QString& kurztext1);

// A second view on the file of `view`, under its client (or the one given), opened; `status` is
// the open's.
std::unique_ptr<TVAccess> OpenSecondView(const TVAccess& view, int16_t& status,
                                         const TBTRVDatabase* client = nullptr);

// MAT_NummerAendern, with MAT_REF_Eintragen. Needs mat, matLookup, lag, ltx.
TNumberChangeResult ChangeMaterialNumber(const TNumberChangeFiles& files,
                                         const TNumberChange& change);
// LEI_NummerAendern, with LEI_REF_Eintragen; the service's parts list moves with it. Needs lei,
// ltx, lma.
TNumberChangeResult ChangeServiceNumber(const TNumberChangeFiles& files,
                                        const TNumberChange& change);

}  // namespace dnorm
