// Copying an article to a new number, giving it a new number, and deleting it, over all the
// places its data lie: the material record, its stock records (LAG), its supplier prices (LIP,
// only while the firm keeps them) and its long texts (LTX lines and LXN rich text, kind "M",
// keyed by the article number). The note and picture files are never touched.
//
// What a caller may rely on:
// - Each operation first reads what belongs to the source, then writes every copy before any
//   source record is deleted, all in one engine transaction of the client the views work under:
//   when a step fails (a record another workstation holds, a duplicate, any engine status) the
//   transaction is aborted and every file is as it was; the result names the status and the file.
// - The views are the caller's, opened and kept alive while the mover lives; the mover moves
//   their positions and buffers. On success mat stands on the new (or, after a delete, on no)
//   record; on failure mat's buffer holds again what it held at the call.
// - Nothing is shown; Message() gives the text the window shows.
#pragma once

#include <QString>
#include <cstdint>

class TVAccess;

namespace masterdata {

struct TArticleFiles {
  TVAccess* mat = nullptr;     // the material window's record view
  TVAccess* lookup = nullptr;  // a second view on the material file, for reading by number
  TVAccess* lag = nullptr;
  TVAccess* lip = nullptr;  // nullptr while the firm keeps no supplier prices
  TVAccess* ltx = nullptr;
  TVAccess* lxn = nullptr;  // nullptr when there is no rich long-text file
};

struct TArticleMoveResult {
  enum Outcome {
    Done,
    SameNumber,     // the new number equals the source number: nothing done
    NumberExists,   // an article with the new number exists: nothing done
    Failed,         // an engine step failed: everything undone
    NoNumber,       // the new or the source number is empty: nothing done
    NumberTooLong,  // the new number has more than 15 characters: nothing done
  };
  Outcome outcome = Done;
  int16_t status = 0;  // Failed: the engine's status
  QString file;        // Failed: the stem of the file whose step failed ("MAT", "LAG", ...); empty
                       // when the transaction itself could not begin or end
  int stockRecords = 0;    // Done: stock records written under the new number (deleted, for Delete)
  int supplierPrices = 0;  // Done: supplier prices written (deleted)
  int textRecords = 0;     // Done: long-text records written (deleted)
  bool Ok() const { return outcome == Done; }
  // "Materialnummer ändern oder \"Nicht speichern\"!", "Artikelnummer existiert schon! Andere
  // vergeben!", "Bitte die Artikelnummer angeben!", the length limit, or for Failed the status
  // and the file; empty for Done.
  QString Message() const;
};

class ArticleNumberMover {
 public:
  explicit ArticleNumberMover(const TArticleFiles& files);

  // Copies (remove false) or renumbers (remove true) the article `source` to `target` (trimmed,
  // at most 15 characters). The material record written is mat's record buffer as it stands (the
  // window's typed data) with M_Konto := target; renumbering deletes the source's record, which
  // mat stood on at the call (its position), and all of the source's stock records, supplier
  // prices and long texts, which it writes anew under target (LAGERKEY := LAGERNR
  // left-justified to 10, then target left-justified to 15). Afterwards mat stands on the new
  // record, read by key 0 without a lock.
  // Checked before anything is written: an empty number, a new number longer than 15
  // characters, the same number (SameNumber) and a new number the lookup view finds on key 0
  // (NumberExists). Renumbering also refuses (Failed, MAT) when the record mat stands on does not
  // carry the source number, so that no other article is ever deleted.
  TArticleMoveResult Move(const QString& source, const QString& target, bool remove);

  // Deletes the article mat stands on with its long texts, its stock records and, with a lip
  // view, its supplier prices; refused (Failed, MAT) when that record does not carry `article`.
  // Afterwards mat stands between the deleted record's neighbours (its buffer as the delete left
  // it), so that the window moves to the previous one from there.
  TArticleMoveResult Delete(const QString& article);

 private:
  TArticleFiles files_;
};

}  // namespace masterdata
