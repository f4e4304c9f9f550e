// The supplier-price dialog TLief_Preis without its widgets: one page of at most 500 rows of the
// supplier-price file LIP, either the suppliers of one article (mode 0, key 0) or the articles of
// one supplier (mode 1, key 1, paged), with the price rules of the cells, the assignment of a
// supplier or an article to a row, saving a row when it is left, inserting and the two-stage
// delete, and the take-over of a row with its calculated purchase price.
//
// What a caller may rely on:
// - The list works on the LIP and MAT views handed in (opened by the caller, alive while the list
//   lives). It moves their positions and key numbers as it reads; it never closes them.
// - The page always holds kPageRows rows; a row whose article and supplier numbers are both empty
//   is empty. Rows are counted from 0 here (the grid shows them from 1).
// - Nothing reaches LIP but through Speichern (insert or update after its question) and the second
//   stage of a delete (after its question). A new row whose pair of article and supplier exists
//   already in LIP is not written: the list says so and shows the existing row. A store or delete
//   the engine refuses is said with its status and loses the typed row only when the user answered
//   No to keeping it.
// - Questions and messages go through the SupplierPriceQuestions handed in; the list shows nothing
//   itself. The window reads the page, the cursor and the marks after each operation.
// - With the conversion switch in the editing mode the grid shows list and purchase prices divided
//   by the euro rate and stores them multiplied by it; a price left as it was read is stored with
//   the very value it was read from. The result of a take-over is in the file's currency all the
//   same.
#pragma once

#include <QDate>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "masterdata/core/CatalogueDialogTypes.h"

class TVAccess;

namespace masterdata {

// The firm settings the dialog reads, filled by its caller.
struct TLiefPreisFirm {
  double EuroKurs = 1.95583;  // not above 0 counts as 1.95583
  int Anschrift_1_2 = 2;      // 1: a supplier is named by Anrede, 2 by Bezeichn; below 1 is 2
  bool mitCU = false;
  bool Kupferinkl = false;
  double DEL1 = 0;  // the firm's copper quote
  bool Mit_PreisEinh = false;
};

// One row of the page, the widths cut as the page keeps them.
struct TLiefPreisRow {
  QString articleNo;     // 15
  QString supplierNo;    // 10
  QString orderNo;       // 15
  QString description;   // 40
  QString supplierName;  // 30
  double listPrice = 0, discount1 = 0, discount2 = 0, purchasePrice = 0;
  QString mainGoodsGroup;  // 3
  QString discountGroup;   // 5
  double priceUnit = 0;
  QString changeDate;  // 10, "dd.mm.yyyy"

  // Where a shown price came from under the conversion: the value shown when it was read and the
  // stored value it was divided from. A price still showing that value is stored as it was.
  double listShown = 0, listStored = 0, purchaseShown = 0, purchaseStored = 0;

  bool Empty() const { return articleNo.isEmpty() && supplierNo.isEmpty(); }
};

// A supplier chosen in the generic search dialog (kind "K").
struct TSupplierChoice {
  QString konto, anrede, bezeichn;
};

// What the list asks and tells on the dialog's behalf.
class SupplierPriceQuestions {
 public:
  virtual ~SupplierPriceQuestions() = default;
  // A question with Yes and No; true for Yes.
  virtual bool Ask(const QString& text) = 0;
  virtual void Warn(const QString& text) = 0;
};

class SupplierPriceList {
 public:
  static constexpr int kPageRows = 500;
  static constexpr int kColumns = 10;
  // The grid's columns, counted from 0.
  enum Column {
    kNumber = 0,  // supplier number (mode 0) or article number (mode 1)
    kName,        // supplier name or article description
    kListPrice,
    kDiscount1,
    kDiscount2,
    kPurchasePrice,
    kOrderNo,
    kGoodsGroup,
    kDiscountGroup,
    kChangeDate,
  };
  // The key of the order-number search.
  static constexpr int kOrderKey = 2;

  inline static const QString kAskNew = QStringLiteral("Neuen Datensatz speichern!?");
  inline static const QString kAskChange = QStringLiteral("Datenänderung speichern!?");
  inline static const QString kAskDelete = QStringLiteral("Lieferantenpreis löschen!?");
  inline static const QString kDuplicate =
      QStringLiteral("Lieferantenpreis für diesen Lieferanten ist schon vorhanden!");
  inline static const QString kGridHint =
      QStringLiteral("Shift+ Bild hoch/runter = in Datei blättern");
  inline static const QString kEditHint = QStringLiteral(
      "|Entf = Lief.-Preis löschen, Einfg = einfügen! F2 = Lieferant suchen!, Shift+ Bild "
      "hoch/runter = blättern");
  inline static const QString kArmedHint =
      QStringLiteral("|ACHTUNG!!! Entf = Lieferantenpreis löschen!");

  SupplierPriceList(TVAccess& lip, TVAccess& mat, TLiefPreisFirm firm,
                    SupplierPriceQuestions& questions);
  ~SupplierPriceList();
  SupplierPriceList(const SupplierPriceList&) = delete;
  SupplierPriceList& operator=(const SupplierPriceList&) = delete;

  // The header of a column in a mode.
  static QString ColumnHeader(int mode, int column);

  // Takes the caller's arguments and clears the result. The choosing mode reads the first page at
  // once and takes a single row over; answers -1 when it has no row to offer, else the rows read.
  // The editing mode answers 0: its page is read by Show.
  int Init(const TLiefPreisInit& init);
  // The dialog shown: the editing mode reads its first page; the cursor to the first row.
  void Show();

  // ---- State
  int Mode() const { return mode_; }
  bool Editable() const { return editable_; }
  // The prices are shown converted (conversion switch and editing mode).
  bool Converting() const { return convert_ && editable_; }
  double EuroRate() const;
  int KeyInUse() const { return key_; }
  int RowsRead() const { return rowsRead_; }
  const TLiefPreisRow& Row(int row) const { return At(row); }
  // The text a cell shows: prices and discounts with two decimals (none in an empty row), texts
  // as kept.
  QString CellText(int row, int column) const;
  int CursorRow() const { return cursorRow_; }
  int CursorColumn() const { return cursorColumn_; }
  void SetCursor(int row, int column);
  // The marks of the row being edited (EditRow, -1 none).
  int EditRow() const { return editRow_; }
  bool RowChanged() const { return changed_; }
  bool RowNew() const { return new_; }
  bool DeleteArmed() const { return armedRow_ >= 0; }
  int ArmedRow() const { return armedRow_; }
  // The grid's hint: its own, the editing one or the armed delete's ("|" before the long part).
  QString GridHint() const { return hint_; }
  const TLiefPreisResult& Result() const { return result_; }

  // ---- Reading
  // The record the last operation reached belongs to the list.
  bool LIP_OK(int16_t status) const;
  // The first page of the list, on the mode's key.
  void Lese_Lief_First();
  // The page forward from the current record.
  void Lese_Table();
  // The page backward from the current record down to row 0; the first page when the list begins
  // before the page is full.
  void Lese_TableBack();
  // Mode 1 only (Shift+PgDn / Shift+PgUp): the next page begins with the old last row, the
  // previous one ends with the old first row. A pending change is saved first. False when there
  // is no such page (the page stays).
  bool NextPage();
  bool PreviousPage();
  // Mode 1: the page from the first article at or after the text (on the mode's key), or from the
  // first order number at or after it (key 2); a miss reads the first page. The cursor goes to
  // the first row, in the number or the order-number column.
  void SearchArticle(const QString& text);
  void SearchOrderNumber(const QString& text);

  // ---- Editing (the editing mode; the calls do nothing in the choosing mode)
  // A cell editor opens on the row: unless a change is pending the row counts as new, or as an
  // existing record and changed when LIP holds it.
  void BeginEditRow(int row);
  // A cell was left with that text. Nothing happens when it shows what the cell showed; a price
  // is then written and its rule run. False after a message when the text is no number.
  bool CellLeft(int row, int column, const QString& text);
  // The purchase price from the list price ('E') or the list price from the purchase price
  // ('V'); the change date becomes today's first.
  void Rechne_EK_VK(int row, char direction);
  // The cursor leaves the row: the delete disarmed, the editing hint, the row saved.
  void LeaveRow(int row);
  // Saves the row being edited when it is marked changed (after its question) and clears the
  // marks.
  void Speichern();
  // The row into the record buffer by field name (prices converted back).
  void PartsDB_In_Lief(const TLiefPreisRow& row);
  // Ins: the rows from row on move down by one (the last row falls off the page), the row is
  // cleared and counts as new.
  void InsertARow(int row);
  // Del: arms the delete on a row that is not empty, or deletes (second Del, or an empty row).
  void DeleteARow(int row);
  // Any other key while armed.
  void Disarm();
  // "Neue Zuweisung": the row counts as new and changed, so that leaving it without an
  // assignment drops it.
  void MarkNewAssignment(int row);
  // Mode 0: the chosen supplier into the row with the dialog's article; marked changed.
  void KreZuweisen(int row, const TSupplierChoice& supplier);
  // Mode 1: the material at that record position into the row with the dialog's supplier;
  // marked changed. False when the material cannot be read (said with its status).
  bool MatZuweisen(int row, uint32_t materialPosition);

  // ---- Taking over and closing
  // The row becomes the result, with the calculated purchase price and the sales price per unit;
  // its prices are those the row stores (converted back under the conversion).
  void SetInterface(int row);
  // "B&eenden" and Esc: nothing chosen.
  void ClearChoice() { result_.supplierNo.clear(); }
  // The dialog closes: a pending change of the editing mode is saved.
  void Close();

  // Today, for the change date.
  std::function<QDate()> Today = [] { return QDate::currentDate(); };

 private:
  // The keys of a row, as paging positions on it.
  struct RowKey {
    QString articleNo, supplierNo, orderNo;
  };

  // The indexes of the fields a row is made of.
  struct RowFields {
    int article, supplier, order, description, name, vk, rab1, rab2, ek, goodsGroup, discountGroup,
        priceUnit, changeDate;
  };

  void ClearPage();
  void ClearMarks();
  const RowFields& Fields() const;
  // The record bytes of the list's own number, for LIP_OK.
  void SetListKeyBytes();
  // The current record kept as the row, decoded when first looked at (At).
  void Keep(int row);
  TLiefPreisRow& At(int row) const;
  void DecodeAll();
  RowKey KeyOf(const TLiefPreisRow& row) const {
    return {row.articleNo, row.supplierNo, row.orderNo};
  }
  // Puts the key fields and reads on the key in use, equal or greater-or-equal.
  int16_t PositionOn(const RowKey& key, bool equal);
  double Shown(double stored) const;
  double ToStore(double shown, double wasShown, double wasStored) const;
  void Touch(TLiefPreisRow& row);
  // The position of another record with the pair of row than `self` (0: none), key 0.
  uint32_t OtherWithPair(const TLiefPreisRow& row, uint32_t self);
  // Shows the record at that position: the first page when it is on it, else the page from it.
  void ShowRecord(uint32_t position);
  void RemoveRow(int row);
  void StoreFailed(const QString& what, int16_t status);

  TVAccess& lip_;
  TVAccess& mat_;
  TLiefPreisFirm firm_;
  SupplierPriceQuestions& questions_;

  int mode_ = 0;
  int key_ = 0;
  bool convert_ = false;
  bool editable_ = false;
  TVAccess* callerTable_ = nullptr;
  QString articleNo_, supplierNo_, supplierName_, articleName_, priceUnitText_;

  mutable std::vector<TLiefPreisRow> page_;
  std::vector<uint8_t> kept_;  // the records of the rows not decoded yet, one after the other
  mutable std::vector<bool> pending_;
  mutable std::unique_ptr<TVAccess> scratch_;
  mutable std::optional<RowFields> fields_;
  std::string listKeyBytes_;
  int rowsRead_ = 0;
  RowKey firstKey_, lastKey_;
  int cursorRow_ = 0;
  int cursorColumn_ = 0;

  int editRow_ = -1;
  bool changed_ = false;
  bool new_ = false;
  uint32_t editPosition_ = 0;  // the LIP record of an existing edited row
  int armedRow_ = -1;
  QString hint_ = kGridHint;

  TLiefPreisResult result_;
};

}  // namespace masterdata
