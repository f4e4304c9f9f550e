// Site delivery notes: the heads (LBH, catalogue table 94) and positions (LBP, table 95) of the
// material a firm takes to a project's building site, without windows.
//
// - Numbers come from the firm counter LiefNr. A counter that cannot be counted up (it ends with a
//   letter) hands out nothing, so no note "0" is ever created.
// - A new number is refused when a project's own delivery note or any site delivery note carries
//   it; a uniqueness read that fails other than by a lock stops the creation with its status.
// - Position keys are doubles that only order the positions of a note; a new key lies strictly
//   between its neighbours, and when fifteen significant digits leave no room the following keys
//   are spread to whole numbers first.
// - Every value reaches the files through key reads with whole values compared, never through
//   filter text.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class TVAccess;

namespace purchase {

class TCostJournal;

// ----- numbering ---------------------------------------------------------------------------------

struct TNoteNumberDraw {
  int16_t status = 0;  // 0, 84 while firm record 1 is held elsewhere, or the failed read's status
  QString number;      // the number drawn; empty when none was
  QString counter;     // the counter as read, trimmed
  bool notCountable = false;  // the counter ends in a non-digit and stays as it is
};

// Draws the next note number from LiefNr of firm record 1 (firm: a view of catalogue table 0).
TNoteNumberDraw DrawDeliveryNoteNumber(TVAccess& firm);
// The information for a draw that handed out no number; empty for a drawn one.
QString NoteNumberDrawMessage(const TNoteNumberDraw& draw);

// Where a note number is already in use.
struct TNoteNumberCheck {
  enum class Result { Free, UsedByProject, UsedByNote, NoteLocked, ReadFailed };
  Result result = Result::Free;
  QString project;     // the project that uses the number (UsedByProject, UsedByNote)
  int16_t status = 0;  // the engine status of a locked or failed read
};

// Checks number against LIEFNR of the projects (projects: catalogue table 17) and against the
// note numbers of LBH (notes: catalogue table 94).
TNoteNumberCheck CheckNoteNumber(TVAccess& projects, TVAccess& notes, const QString& number);
// The message of a check that refuses; currentProject names the note's project in the lock text.
QString NoteNumberCheckMessage(const TNoteNumberCheck& check, const QString& number,
                               const QString& currentProject);
// The edit-lock text for a note held by another workstation.
QString NoteInUseMessage(const QString& number, const QString& project);

// ----- heads -------------------------------------------------------------------------------------

struct TDeliveryNoteHead {
  QString Kommnr, Key, Lieferscheinnr, Datum, Baustelle, KundenKey;
  QString Anrede, Bezeichn, Branche, Postfach, Strasse, Ort, U_Zchn, I_Zchn;
  QString Betr[5];
};

// The head from a project record (the project view's buffer); the date is today's.
TDeliveryNoteHead HeadFromProject(const TVAccess& project, const QString& today);
TDeliveryNoteHead ReadHead(const TVAccess& lbh);
void WriteHead(const TDeliveryNoteHead& head, TVAccess& lbh);

// Every head of LBH in the order of key 0 (project, then note number).
std::vector<TDeliveryNoteHead> ListNotes(TVAccess& lbh);
// The lines of the search's panel for a head.
QStringList NoteInfoLines(const TDeliveryNoteHead& head);

// Reads the note (project, number) by key 0 into lbh's buffer, with lock as given; the status.
int16_t FindNote(TVAccess& lbh, const QString& project, const QString& number, uint16_t lock = 0);

// Deletes the note's positions (its own by key 0, numbers compared) and its head in one
// transaction; 0, or the status of the step that failed (nothing deleted then).
int16_t DeleteDeliveryNote(TVAccess& lbh, TVAccess& lbp, const QString& project,
                           const QString& number);

// ----- recently used notes -----------------------------------------------------------------------

// The entry of a note: both numbers left-justified to 15 characters.
QString RecentEntry(const QString& project, const QString& number);
// values V1..V4 after remembering entry (no change for an entry with an empty number).
QStringList RememberRecent(const QStringList& values, const QString& project,
                           const QString& number);
// The pop-up's items: V1, V2 ... up to a missing or empty value, each once, at most four.
QStringList RecentItems(const QStringList& values);
// values without the note's entry, the rest moved up and the end filled with empty values.
QStringList ForgetRecent(const QStringList& values, const QString& project, const QString& number);
// Project and note number of an item.
std::pair<QString, QString> SplitRecentEntry(const QString& entry);

// ----- positions ---------------------------------------------------------------------------------

inline constexpr double kFirstPositionKey = 10000.0;

// A key strictly between lower and upper (0 for "none" on either side); nullopt when no key fits.
std::optional<double> NewPositionKey(double lower, double upper);

struct TNextPositionNumber {
  QString number;
  bool failed =
      false;  // an empty number: "FEHLER beim Umnummerieren der nachfolgenden Positionen!"
};
TNextPositionNumber NextPositionNumber(const QString& number);

struct TDeliveryPosition {
  QString Auftragsnr, Lieferscheinnr;
  double PosRecNo = 0;
  QString Datum, Posnr, PosBez1, PosBez2, Kennung, PosKonto;
  double Menge = 0;
  QString EM;
  double Preis = 0, Gesamt = 0;
  QString LagerKeyL, BuchArt;
  bool gebucht = false;
  QString BelegBezeichnung;
  uint32_t position = 0;  // physical position in LBP; 0 for one not stored
};

TDeliveryPosition ReadPosition(const TVAccess& lbp);
void WritePosition(const TDeliveryPosition& row, TVAccess& lbp);

// The note's positions in key order.
std::vector<TDeliveryPosition> NotePositions(TVAccess& lbp, const QString& project,
                                             const QString& number);
// Posnr of the position with the greatest key not above ten million; "000" without one.
QString LastPositionNumber(TVAccess& lbp, const QString& project, const QString& number);

// Rewrites Posnr of the note's positions with a key above afterKey (all of them: afterKey 0),
// counting from first; 0 or the first failing status.
int16_t RenumberPositions(TVAccess& lbp, const QString& project, const QString& number,
                          double afterKey, const QString& first);
// "Positionen umnummerieren" from the number entered; false (nothing changed) for an empty one:
// "Positionsnummer vergeben."
bool RenumberAllPositions(TVAccess& lbp, const QString& project, const QString& number,
                          const QString& from, int16_t* status = nullptr);

// Where a new position goes against the current one.
enum class TInsertMode { Before = 0, After = 1, Append = 2 };

struct TInsertPlace {
  double key = 0;  // the new key; 0: the position cannot be placed (insert cancelled)
  QString number;  // its Posnr
};

// Finds the key and number of a new position next to current (key 0: the note has none), shifting
// the following numbers (and keys when no key is left) in LBP.
TInsertPlace PlaceNewPosition(TVAccess& lbp, const QString& project, const QString& number,
                              TInsertMode mode, double currentKey, const QString& currentNumber);
// Inserts row (its key and number from place, note from project and number); the status.
int16_t InsertPosition(TVAccess& lbp, TDeliveryPosition& row);
// Stores row over the position of its key; the status.
int16_t UpdatePosition(TVAccess& lbp, const TDeliveryPosition& row);
// Deletes the stored position and gives the following ones its number and onwards; the status.
int16_t DeletePosition(TVAccess& lbp, const TDeliveryPosition& row);

// The position fields an article brings (TakeOverArticle): texts, unit, price (per price unit when
// perPriceUnit and the material has one), total, article, "M", booking kind and stock, the date.
// mat's buffer holds the material.
void FillFromMaterial(const TVAccess& mat, double quantity, const QString& date, bool perPriceUnit,
                      TDeliveryPosition& row);
// Reads the material by article number (key 0), else by record position; false when not found.
bool FindMaterial(TVAccess& mat, const QString& article, uint32_t position);

// ----- UGS files ---------------------------------------------------------------------------------

struct TUgsLine {
  QString article;
  double quantity = 0;
};

struct TUgsFile {
  std::vector<TUgsLine> articles;  // the article lines taken, in file order
  QStringList rejected;            // notice lines for article lines not taken
  int read = 0;                    // article lines read
};

// The article lines ("A" first) of a UGS file in the OEM code page: characters 7 to 23 the
// article, 24 to 31 the quantity in thousandths. A quantity that is not a number is not taken.
TUgsFile ReadUgs(const QByteArray& content);

// ----- material of the project -------------------------------------------------------------------

// The material booked to project in job costing (BEL, catalogue table 43): one read of its records
// by key 2, Menge of the "M" bookings summed per article (keys in lower case).
QHash<QString, double> BookedMaterial(TVAccess& bel, const QString& project);

struct TMaterialContribution {
  QString article, bez1, bez2, store;
  double quantity = 0, unitPrice = 0;
  bool secondLevel = false;
};

struct TMaterialRow {
  QString KZ, Kennung, ArtikelNr, Bez1, Bez2, Lagernr;
  double angeboten = 0, gebucht = 0, EPreis = 0, GPreis = 0;
  // What the hand-over gives: contained minus booked (zero or negative handed over unchanged).
  double Open() const { return angeboten - gebucht; }
};

// One row per article (case-insensitive), in first-seen order; texts, store and price of the first
// contribution; booked quantities from booked.
std::vector<TMaterialRow> MaterialRows(const std::vector<TMaterialContribution>& contributions,
                                       const QHash<QString, double>& booked);

// Whether a position of the project chain with this StatDr contributes material.
bool StatDrContributes(int statDr);

// The views the project's material is read from: projects (17), its chain of positions (20), the
// positions' parts lists (22), the services' parts lists (12) and the materials (6).
struct TProjectMaterialViews {
  TVAccess* projects = nullptr;
  TVAccess* chain = nullptr;
  TVAccess* positionParts = nullptr;
  TVAccess* serviceParts = nullptr;
  TVAccess* materials = nullptr;
};

// What the project's positions contain, walked along its chain from ErstePos: "M" positions with
// their quantity, parts lists ("S", "X") with their "M" lines times the position's quantity, and
// with twoLevel the "M" lines of a service line's own parts list multiplied once more. Empty for
// a project that does not exist.
std::vector<TMaterialContribution> ProjectMaterial(const TProjectMaterialViews& views,
                                                   const QString& project, bool twoLevel);

// ----- booking a printed note --------------------------------------------------------------------

// The answer to "Lager und Nachkalkulation schon gebucht!" for a position booked before.
enum class TRebookAnswer { ThisOne, All, None };

// The question's text for a booked position.
QString RebookQuestion(const TDeliveryPosition& row);

struct TNoteBookingViews {
  TVAccess* lbp = nullptr;        // 95
  TVAccess* stock = nullptr;      // 8
  TVAccess* materials = nullptr;  // 6
  TCostJournal* journal = nullptr;
};

struct TNoteBookingResult {
  int booked = 0;
  QStringList refused;  // one line per position not booked: held elsewhere or a failed write
};

// Books the note's positions after a completed print: each position in one transaction, its
// journal record, the stock of a "1" position (stock record and material read under the no-wait
// lock; one held elsewhere books nothing of the position and is named), then gebucht. A position
// booked before asks first; None books nothing further.
TNoteBookingResult BookPrintedNote(const TNoteBookingViews& views, const TDeliveryNoteHead& head,
                                   const std::function<TRebookAnswer(const QString&)>& ask);

}  // namespace purchase
