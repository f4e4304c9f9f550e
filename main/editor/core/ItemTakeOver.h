// Taking an item into a position without a window: a catalogue item (material, service, outside
// service, device, wage kind) or a free or imported item is written into the position record's
// buffer, a service's parts list is copied into the position's parts list, and the runs of the
// position import put articles into the parts lists of positions.
//
// What a caller may rely on:
// - WriteItemIntoPosition writes the buffer of views.pos only; it never stores the record. It
//   answers what the band shows (texts, the long text to load, the number) and which record it
//   wrote; an item that is not taken leaves the buffer as it was.
// - Every store is checked: a failed parts-list insert stops the copy and its status is answered.
// - Reads are made without a lock; messages go through the message service.
// Main thread only.
#pragma once

#include <QChar>
#include <QString>
#include <cstdint>
#include <memory>

#include "calc/core/PartsList.h"

class MessageService;
class TVAccess;
class TPos_Kalk;

namespace editor {

// An item as the catalogue search, the position import or a copy hands it over.
struct TTakeOverItem {
  // " " free item (an empty letter counts as " "), "I" imported article, "F" outside service,
  // "G" device, "L" wage kind, "M" material, "S" service; any other letter is not taken.
  QChar kind = u' ';
  bool ownTexts = false;           // material: the texts below instead of the catalogue's
  bool numberFromService = false;  // service: the position number from the service number
  uint32_t recordPosition = 0;     // of the catalogue record; 0: looked up by account
  double time = 0;                 // minutes per unit (0: none)
  double price = 0;                // sales price per unit (0: none)
  double net = 0;                  // net cost price per unit (0: none)
  double quantity = 0;
  QString longText;         // RTF of a free or imported item; may be empty
  QString supplierArticle;  // into `KontoVLA`
  QString text2;
  QString text;  // short text; a free item's two lines are separated by a carriage return
  QString unit;  // empty: one blank
  QString account;
};

// The views a take-over works on. fkt stands on the open project, pos on the position record;
// a catalogue view may be nullptr when its kind is not taken (the item is then not found).
struct TTakeOverViews {
  TVAccess* fkt = nullptr;
  TVAccess* pos = nullptr;
  TVAccess* mat = nullptr;  // MAT, looked up by `M_Konto`
  TVAccess* lei = nullptr;  // LEI, `L_Konto`
  TVAccess* frm = nullptr;  // FRM, `F_Konto`
  TVAccess* ger = nullptr;  // GER, `G_Konto`
  TVAccess* lha = nullptr;  // LHA, `Konto`
  TVAccess* lma = nullptr;  // the services' parts lists
  TVAccess* pma = nullptr;  // the positions' parts lists
  TVAccess* ptx = nullptr;  // the positions' plain texts (a handed-over long text goes there)
  MessageService* messages = nullptr;  // where a failed long text is reported
};

// What the band does after the buffer was written.
struct TTakeOverResult {
  enum Outcome {
    Ignored,   // a kind that is not taken: nothing written
    NotTaken,  // an outside service, device or wage kind not found: nothing written
    Written,   // the buffer holds the item
  };
  Outcome outcome = Ignored;
  QChar kind = u' ';     // the kind as taken (an empty letter as " ")
  int16_t status = 0;    // of the catalogue look-up (0 for free and imported items)
  bool found = false;    // the catalogue record was read
  QString line1, line2;  // the short text
  double quantity = 0;
  // The long text the band loads: none; the handed-over text (stored as the position's plain
  // text of textKind); the catalogue long text of textKind under textKey; or the outside-service
  // record's own lines (views.frm stands on it).
  enum LongText { NoLongText, GivenLongText, CatalogueLongText, OutsideServiceLongText };
  LongText longText = NoLongText;
  QString textKind;
  QString textKey;
  // A non-empty number becomes the position's number.
  QString number;
  // A service's parts list was copied: 0, or the status of the insert that failed.
  bool partsListCopied = false;
  int16_t partsListStatus = 0;
};

// The firm and project values a take-over reads besides the views.
struct TTakeOverSettings {
  bool stlPreisInPos = false;  // parts-list prices go into the position as they are
  int teilRecNr = 0;           // the measurement column the quantity goes into (0: `MENGE01`)
};

// Writes the item into views.pos's buffer (standing on the position record): the catalogue
// record is read (by position, else by account; its status in the result), the position is priced
// from it through kalk, and a service's parts list is copied into the position's (PMA).
TTakeOverResult WriteItemIntoPosition(TPos_Kalk& kalk, const TTakeOverViews& views,
                                      const TTakeOverItem& item, const TTakeOverSettings& settings);

// Copies the parts list of the service serviceNo (LMA lines of kind letter kind) into the parts
// list of the position in views.pos's buffer; a line's wage price is worked out from the
// position's wage rate unless stlPreisInPos is set or the line is a wage kind. 0, or the status
// of the insert that failed (the copy stops there; the lines inserted before stay).
int16_t CopyServicePartsList(const TTakeOverViews& views, QChar kind, const QString& serviceNo,
                             bool stlPreisInPos);

// The split of a free item's text at its first carriage return: line 1 before it, line 2 all
// after it, both trimmed; without one the whole text is line 1.
struct TTextLines {
  QString line1, line2;
};
TTextLines SplitFreeItemText(const QString& text);

// The position number a service number gives: a number longer than 10 characters loses all up to
// and including its first "." (empty when it has none).
QString NumberFromServiceNumber(const QString& serviceNo);

// ---- The position import's runs of articles into parts lists

// The counters of the position-import window the editor keeps up to date.
struct TPosImportCounters {
  int taken = 0;               // items taken so far
  bool inserted = false;       // the last item was taken
  bool positionFound = false;  // the last article's position exists
  bool noToAll = false;        // the user answered "No to all"
};

// An article of an import run: the item values and, for kinds other than "I", the number of the
// position it belongs to.
struct TImportArticle {
  TTakeOverItem item;
  QString posNr;
};

struct TImportViews {
  TVAccess* fkt = nullptr;  // standing on the open project
  TVAccess* pos = nullptr;  // a chain view of the run's own: the run moves it and its key
  TVAccess* pma = nullptr;
  TVAccess* mat = nullptr;             // the material of an article (may be nullptr: none found)
  MessageService* messages = nullptr;  // the run's questions and failures
};

// The position number an article is looked for under: its "." removed when the project's numbers
// have none; then, while it is longer than 10 characters, its first "." removed.
QString ImportNumber(const QString& posNr, bool pointsInNumbers);
// The position number as compared with the last one: with every "." removed when the project's
// numbers have no points.
QString ImportArticleNumber(const QString& posNr, bool pointsInNumbers);

// One import run (type 1 start, type 2 articles, type 3 end). Each article becomes a row of its
// position's parts list; the list is stored and the position's costs recalculated from its sums
// when the position is closed (a new number, or the end).
class TPartsListImport {
 public:
  // level: the open project's calculation level; stlPreisInPos: the firm setting.
  TPartsListImport(TPos_Kalk& kalk, const TImportViews& views, int level, bool stlPreisInPos);
  ~TPartsListImport();
  TPartsListImport(const TPartsListImport&) = delete;
  TPartsListImport& operator=(const TPartsListImport&) = delete;

  // Type 1. Kind "I": the run fills the parts list of the position record at importedPosition
  // (the band the window created last; 0: none) from an empty list. Other kinds: firstPos is the
  // chain's first record, which tells whether the project's numbers hold points.
  void Start(QChar kind, uint32_t importedPosition, uint32_t firstPos);
  // Type 2: one article; counters may be nullptr (no import window).
  void Article(const TImportArticle& article, TPosImportCounters* counters);
  // Type 3: closes the open position; the key of the run's view is set back. 0, or the status
  // of the store that failed (reported).
  int16_t End();

  bool PositionOpen() const { return open_; }
  bool PointsInNumbers() const { return points_; }
  // The position record the run has open (or had open last).
  uint32_t PositionRecord() const { return record_; }
  calc::PartsList& List() { return *list_; }

  // The parts list's sums of level put into (sign '+') or taken out of ('-') the position in the
  // run's view.
  void ApplyPartsListSums(int level, char sign);

 private:
  void OpenPosition(const QString& number, TPosImportCounters* counters);
  int16_t ClosePosition();
  // False when the list cannot take the row (its message shown).
  bool AppendRow(const TImportArticle& article, bool imported);
  bool ReadPosition();

  TPos_Kalk& kalk_;
  TImportViews views_;
  calc::PartsListHost host_;
  std::unique_ptr<calc::PartsList> list_;
  int level_ = 1;
  QChar kind_ = u' ';
  bool open_ = false;
  bool take_ = false;
  bool yesToAll_ = false;
  bool points_ = false;
  QString lastNumber_;
  double quantity_ = 0;
  uint32_t record_ = 0;
  int keyBefore_ = 0;
};

}  // namespace editor
