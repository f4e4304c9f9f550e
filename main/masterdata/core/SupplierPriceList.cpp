/*
 * Pages through supplier prices, edits and stores them a row at a time, and hands a chosen row
 * back with prices calculated from its material. Mode 0 lists the suppliers of one article, mode 1
 * the articles of one supplier; Init sets this up and must run first. The Lese_ methods copy raw
 * records from lip_ into kept_, and At decodes a row on first use. editRow_, new_, changed_ and
 * editPosition_ describe the one row being edited; paging and searching call Speichern before they
 * replace the page, because a new page clears those marks.
 */
#include "masterdata/core/SupplierPriceList.h"

#include <cstring>
#include <stdexcept>
#include <string>

#include "ControllKeys.h"
#include "FieldNumbers.h"
#include "VAccess.h"
#include "VAccessText.h"
#include "masterdata/core/MaterialPrices.h"

namespace masterdata {

namespace {

// Stands in when the firm record has no positive rate, so Shown doesn't divide by 0.
constexpr double kDefaultEuroRate = 1.95583;

QString Text(const TVAccess& view, const char* field) {
  return QString::fromStdString(view.FieldText(field));
}

void Put(TVAccess& view, const char* field, const QString& text) {
  view.SetFieldValue(field, text.toStdString());
}

double Number(const TVAccess& view, const char* field) {
  return controll::NumberOf(view, field);
}

bool SameKey(const QString& a, const QString& b) {
  return a.trimmed() == b.trimmed();
}

QString Amount(double value) {
  return QString::fromStdString(vaccess_text::FormatFloat("0.00", value));
}

// Text that is no number counts as a price unit of 0.
double PriceUnitOf(const QString& text) {
  double value = 0;
  if (!controll::ParseNumberText(text.trimmed().toStdString(), &value)) return 0;
  return value;
}

}  // namespace

SupplierPriceList::SupplierPriceList(TVAccess& lip, TVAccess& mat, TLiefPreisFirm firm,
                                     SupplierPriceQuestions& questions)
    : lip_(lip),
      mat_(mat),
      firm_(firm),
      questions_(questions),
      page_(kPageRows),
      pending_(kPageRows, false) {}

SupplierPriceList::~SupplierPriceList() = default;

QString SupplierPriceList::ColumnHeader(int mode, int column) {
  switch (column) {
    case kNumber:
      return mode == 0 ? QStringLiteral("Lief.Nr.") : QStringLiteral("Nummer");
    case kName:
      return mode == 0 ? QStringLiteral("Lieferantenname") : QStringLiteral("Materialbezeichnung");
    case kListPrice:
      return QStringLiteral("Verkauf");
    case kDiscount1:
      return QStringLiteral("Rabatt 1");
    case kDiscount2:
      return QStringLiteral("Rabatt 2");
    case kPurchasePrice:
      return QStringLiteral("Einkauf");
    case kOrderNo:
      return QStringLiteral("Bestellnummer");
    case kGoodsGroup:
      return QStringLiteral("Warengr.");
    case kDiscountGroup:
      return QStringLiteral("Rabattgr.");
    case kChangeDate:
      return QStringLiteral("Änderung");
  }
  return {};
}

// Returns 0 for an editable list, which Show reads later. Otherwise the list is read at once: -1
// means no rows, and a single row is taken over into the result straight away, so the caller needs
// no choice from the user.
int SupplierPriceList::Init(const TLiefPreisInit& init) {
  if (init.mode != 0 && init.mode != 1)
    throw std::invalid_argument("TLief_Preis: mode " + std::to_string(init.mode) +
                                " is neither 0 nor 1");
  mode_ = init.mode;
  key_ = mode_;
  convert_ = init.convert;
  editable_ = init.editable;
  callerTable_ = init.callerTable;
  articleNo_ = init.articleNo.left(15);
  supplierNo_ = init.supplierNo.left(10);
  articleName_ = init.articleName;
  priceUnitText_ = init.priceUnitText;
  supplierName_ = init.supplierName;
  // Needs mode_ and both numbers set above; LIP_OK compares against these bytes from the first
  // read on.
  SetListKeyBytes();
  result_ = {};
  ClearPage();
  rowsRead_ = 0;
  firstKey_ = lastKey_ = {};
  hint_ = kGridHint;
  cursorRow_ = cursorColumn_ = 0;
  if (editable_) return 0;
  Lese_Lief_First();
  if (rowsRead_ == 0) return -1;
  if (rowsRead_ == 1) SetInterface(0);
  return rowsRead_;
}

void SupplierPriceList::Show() {
  if (editable_) Lese_Lief_First();
  cursorRow_ = cursorColumn_ = 0;
}

double SupplierPriceList::EuroRate() const {
  return firm_.EuroKurs > 0 ? firm_.EuroKurs : kDefaultEuroRate;
}

QString SupplierPriceList::CellText(int row, int column) const {
  const TLiefPreisRow& r = Row(row);
  // An empty row shows empty cells, not prices of 0.
  const auto amount = [&](double value) {
    // Both conditions count: a price typed into a row that is still empty has to appear.
    return r.Empty() && value == 0 ? QString() : Amount(value);
  };
  switch (column) {
    case kNumber:
      return mode_ == 0 ? r.supplierNo : r.articleNo;
    case kName:
      return mode_ == 0 ? r.supplierName : r.description;
    case kListPrice:
      return amount(r.listPrice);
    case kDiscount1:
      return amount(r.discount1);
    case kDiscount2:
      return amount(r.discount2);
    case kPurchasePrice:
      return amount(r.purchasePrice);
    case kOrderNo:
      return r.orderNo;
    case kGoodsGroup:
      return r.mainGoodsGroup;
    case kDiscountGroup:
      return r.discountGroup;
    case kChangeDate:
      return r.changeDate;
  }
  return {};
}

// Row and column are checked separately, so a bad row still lets a valid column take effect.
void SupplierPriceList::SetCursor(int row, int column) {
  if (row >= 0 && row < kPageRows) cursorRow_ = row;
  if (column >= 0 && column < kColumns) cursorColumn_ = column;
}

// ---------------------------------------------------------------- reading

bool SupplierPriceList::LIP_OK(int16_t status) const {
  if (status != 0) return false;
  const RowFields& f = Fields();
  const int field = mode_ == 0 ? f.article : f.supplier;
  // The bytes of the list's own number need no conversion to tell.
  if (lip_.FieldData(field) == listKeyBytes_) return true;
  // Fields that differ in bytes but not in trimmed text still belong to the list.
  return SameKey(QString::fromStdString(lip_.FieldText(field)),
                 mode_ == 0 ? articleNo_ : supplierNo_);
}

// Goes back to the list's own index, so an order number search ends here. In mode 1 the article
// number is just the starting point, since LIP_OK tests the supplier alone. The first record found
// may belong to another list; Lese_Table then leaves the page empty with rowsRead_ 0.
void SupplierPriceList::Lese_Lief_First() {
  key_ = mode_;
  lip_.SetIndexNumber(key_);
  lip_.Clear();
  Put(lip_, "P_Konto", articleNo_);
  if (mode_ == 1) Put(lip_, "LifNr", supplierNo_);
  if (lip_.GetGreaterOrEqual() == 0) {
    Lese_Table();
    return;
  }
  // Nothing of the list is in the file: an empty page, not the one shown before.
  ClearPage();
  rowsRead_ = 0;
  firstKey_ = lastKey_ = {};
}

// Precondition: the caller has just read the record meant for row 0, because the loop starts from
// that buffer and the view's last status.
void SupplierPriceList::Lese_Table() {
  ClearPage();
  int n = 0;
  int16_t status = lip_.Status();
  while (n < kPageRows && LIP_OK(status)) {
    Keep(n++);
    // After the last row no further read is made, so the view stays on the record shown there.
    if (n < kPageRows) status = lip_.GetNext();
  }
  rowsRead_ = n;
  firstKey_ = KeyOf(At(0));
  // On a page that isn't full this is the key of an empty row.
  lastKey_ = KeyOf(At(kPageRows - 1));
}

// Fills the page from the bottom up, starting with the record the view stands on. If the list
// begins before row 0 is reached, the top would stay empty, so the first page is read forwards
// instead.
void SupplierPriceList::Lese_TableBack() {
  ClearPage();
  int n = kPageRows - 1;
  int16_t status = lip_.Status();
  while (n >= 0 && LIP_OK(status)) {
    Keep(n--);
    if (n >= 0) status = lip_.GetPrevious();
  }
  if (n >= 0) {
    Lese_Lief_First();
    return;
  }
  rowsRead_ = kPageRows;
  firstKey_ = KeyOf(At(0));
  lastKey_ = KeyOf(At(kPageRows - 1));
}

// The old last row becomes the first row of the new page. Mode 0 has no paging. Under the order
// number index the search takes the next key when the exact one is missing; otherwise the key must
// match.
bool SupplierPriceList::NextPage() {
  if (mode_ != 1) return false;
  Speichern();
  const int16_t status =
      PositionOn({lastKey_.articleNo, supplierNo_, lastKey_.orderNo}, key_ != kOrderKey);
  if (status != 0 || Text(lip_, "P_Konto").trimmed().isEmpty() || !LIP_OK(status)) return false;
  Lese_Table();
  cursorRow_ = 0;
  return true;
}

bool SupplierPriceList::PreviousPage() {
  if (mode_ != 1) return false;
  Speichern();
  if (PositionOn({firstKey_.articleNo, supplierNo_, firstKey_.orderNo}, key_ != kOrderKey) != 0)
    return false;
  // The read backwards only probes whether the list goes on before this page. It moves the view,
  // so the first row is read again by its position; Lese_TableBack then puts it at the bottom of
  // the new page.
  const uint32_t first = lip_.Position();
  if (!LIP_OK(lip_.GetPrevious())) return false;
  lip_.SetPosition(first);
  if (lip_.GetDirect() != 0) return false;
  Lese_TableBack();
  cursorRow_ = 0;
  return true;
}

void SupplierPriceList::SearchArticle(const QString& text) {
  if (mode_ != 1) return;
  Speichern();
  key_ = mode_;
  lip_.SetIndexNumber(key_);
  lip_.Clear();
  Put(lip_, "LifNr", supplierNo_);
  Put(lip_, "P_Konto", text.left(15));
  // Places the list on the first article number not below the text; when that leaves the
  // supplier's records, the list starts over.
  if (LIP_OK(lip_.GetGreaterOrEqual()))
    Lese_Table();
  else
    Lese_Lief_First();
  cursorRow_ = 0;
  cursorColumn_ = kNumber;
}

void SupplierPriceList::SearchOrderNumber(const QString& text) {
  if (mode_ != 1) return;
  Speichern();
  // key_ stays on the order number index after the search, so paging follows that order until
  // Lese_Lief_First sets it back.
  key_ = kOrderKey;
  lip_.SetIndexNumber(key_);
  lip_.Clear();
  Put(lip_, "LifNr", supplierNo_);
  Put(lip_, "Bestell", text.left(15));
  if (LIP_OK(lip_.GetGreaterOrEqual()))
    Lese_Table();
  else
    Lese_Lief_First();
  cursorRow_ = 0;
  cursorColumn_ = kOrderNo;
}

// ---------------------------------------------------------------- editing

void SupplierPriceList::BeginEditRow(int row) {
  if (!editable_ || row < 0 || row >= kPageRows || changed_) return;
  editRow_ = row;
  new_ = true;
  editPosition_ = 0;
  const TLiefPreisRow& r = At(row);
  const int16_t status = PositionOn(KeyOf(r), true);
  if (LIP_OK(status) && SameKey(Text(lip_, "LifNr"), r.supplierNo)) {
    new_ = false;
    changed_ = true;
    editPosition_ = lip_.Position();
  }
}

// False means the text was no number, and the cell keeps its old value; other cases return true.
bool SupplierPriceList::CellLeft(int row, int column, const QString& text) {
  if (!editable_ || row < 0 || row >= kPageRows) return true;
  // Amounts are shown with two decimals. Parsing an untouched cell would turn a stored 1.2345 into
  // 1.23 and give the row a new change date.
  if (text == CellText(row, column)) return true;
  TLiefPreisRow& r = At(row);
  switch (column) {
    case kNumber:
      (mode_ == 0 ? r.supplierNo : r.articleNo) = text.left(mode_ == 0 ? 10 : 15);
      return true;
    case kName:
      (mode_ == 0 ? r.supplierName : r.description) = text.left(mode_ == 0 ? 30 : 40);
      return true;
    case kOrderNo:
      r.orderNo = text.left(15);
      return true;
    case kGoodsGroup:
      r.mainGoodsGroup = text.left(3);
      return true;
    case kDiscountGroup:
      r.discountGroup = text.left(5);
      return true;
    case kChangeDate:
      r.changeDate = text.left(10);
      return true;
    // The remaining columns hold numbers and share the parsing below.
    default:
      break;
  }
  double value = 0;
  if (!controll::ParseNumberText(text.trimmed().toStdString(), &value)) {
    questions_.Warn(QStringLiteral("\"%1\" ist keine gültige Zahl.").arg(text));
    return false;
  }
  switch (column) {
    case kListPrice:
    case kPurchasePrice: {
      (column == kListPrice ? r.listPrice : r.purchasePrice) = value;
      // With one price newly typed, the first discount is derived from both prices where that is
      // possible. Where it isn't, the discounts stay and the other price follows: a new list price
      // recalculates the purchase price, a new purchase price the list price.
      const auto derived = prices::DeriveFirstDiscount(r.discount1, r.purchasePrice, r.listPrice);
      Touch(r);
      if (derived)
        r.discount1 = *derived;
      else
        Rechne_EK_VK(row, column == kListPrice ? 'E' : 'V');
      break;
    }
    case kDiscount1:
    case kDiscount2:
      (column == kDiscount1 ? r.discount1 : r.discount2) = value;
      Rechne_EK_VK(row, 'E');
      break;
  }
  return true;
}

// Direction 'E' calculates the purchase price from list price and discounts; another value
// calculates the list price backwards. The row gets today's date in both cases.
void SupplierPriceList::Rechne_EK_VK(int row, char direction) {
  TLiefPreisRow& r = At(row);
  Touch(r);
  if (direction == 'E')
    r.purchasePrice = prices::PurchaseFromList(r.listPrice, r.discount1, r.discount2);
  else
    r.listPrice = prices::ListFromPurchase(r.purchasePrice, r.discount1, r.discount2);
}

void SupplierPriceList::LeaveRow(int /*row*/) {
  Disarm();
  if (editable_) hint_ = kEditHint;
  Speichern();
}

// Stores the edited row after asking the user, as an insert when new_ is set and otherwise as an
// update. A failed store leaves the marks standing, so the row is offered again at the next
// occasion; the other ways out clear them, either directly or by reading a new page.
void SupplierPriceList::Speichern() {
  if (!editable_ || editRow_ < 0 || !changed_) return;
  // A copy, because the ways out below may replace the page.
  const TLiefPreisRow row = At(editRow_);
  // A new row without either number holds nothing worth a question and is dropped.
  if (new_ && row.articleNo.trimmed().isEmpty() && row.supplierNo.trimmed().isEmpty()) {
    ClearMarks();
    return;
  }
  if (new_) {
    if (!questions_.Ask(kAskNew)) {
      ClearMarks();
      Lese_Lief_First();
      return;
    }
    // The pair is a supplier price's identity, though the keys take duplicates.
    if (const uint32_t other = OtherWithPair(row, 0)) {
      questions_.Warn(kDuplicate);
      ShowRecord(other);
      return;
    }
    // The duplicate check has read through the same buffer; without clearing, fields that
    // PartsDB_In_Lief doesn't set would carry over from another record.
    lip_.Clear();
    PartsDB_In_Lief(row);
    if (const int16_t status = lip_.Insert(); status != 0) {
      StoreFailed(QStringLiteral("gespeichert"), status);
      return;
    }
    ClearMarks();
    return;
  }
  if (!questions_.Ask(kAskChange)) {
    ClearMarks();
    // After a refusal the typed values must go, so the page is read again from its first row, or
    // from the start of the list if that record can't be found.
    if (PositionOn(firstKey_, true) == 0)
      Lese_Table();
    else
      Lese_Lief_First();
    return;
  }
  if (const uint32_t other = OtherWithPair(row, editPosition_)) {
    questions_.Warn(kDuplicate);
    ShowRecord(other);
    return;
  }
  lip_.SetIndexNumber(key_);
  // The duplicate check moved the view. Reading the record again puts the update on the right one
  // and keeps the stored values of fields the row doesn't write.
  lip_.SetPosition(editPosition_);
  if (const int16_t status = lip_.GetDirect(); status != 0) {
    StoreFailed(QStringLiteral("gespeichert"), status);
    return;
  }
  PartsDB_In_Lief(row);
  if (const int16_t status = lip_.Update(); status != 0) {
    StoreFailed(QStringLiteral("gespeichert"), status);
    return;
  }
  ClearMarks();
}

// Fills the buffer and stores nothing. The caller must have cleared it for an insert or read the
// record for an update. Prices go back to the file's currency through ToStore.
void SupplierPriceList::PartsDB_In_Lief(const TLiefPreisRow& row) {
  Put(lip_, "P_Konto", row.articleNo);
  Put(lip_, "LifNr", row.supplierNo);
  Put(lip_, "Name", row.supplierName);
  Put(lip_, "Bez", row.description);
  Put(lip_, "Bestell", row.orderNo);
  Put(lip_, "H_WarGrp", row.mainGoodsGroup);
  Put(lip_, "RabGrp", row.discountGroup);
  lip_.SetFieldValue("VK", ToStore(row.listPrice, row.listShown, row.listStored));
  lip_.SetFieldValue("EK", ToStore(row.purchasePrice, row.purchaseShown, row.purchaseStored));
  lip_.SetFieldValue("Rab1", row.discount1);
  lip_.SetFieldValue("Rab2", row.discount2);
  Put(lip_, "Aenderung", row.changeDate);
}

// The order matters: Speichern may replace the page, and the waiting raw records are filed by row
// number, so they have to be decoded before the rows move. The last row drops off the page but
// stays in the file.
void SupplierPriceList::InsertARow(int row) {
  if (!editable_ || row < 0 || row >= kPageRows) return;
  Disarm();
  Speichern();
  DecodeAll();
  for (int i = kPageRows - 1; i > row; --i) page_[size_t(i)] = page_[size_t(i - 1)];
  page_[size_t(row)] = {};
  ClearMarks();
  editRow_ = row;
  new_ = true;
}

void SupplierPriceList::DeleteARow(int row) {
  if (!editable_ || row < 0 || row >= kPageRows) return;
  const TLiefPreisRow r = At(row);
  // The first call on a filled row arms it and changes the hint; a second call on the same row
  // goes on to the delete.
  if (!r.Empty() && armedRow_ != row) {
    armedRow_ = row;
    hint_ = kArmedHint;
    return;
  }
  const int16_t status = PositionOn(KeyOf(r), key_ != kOrderKey);
  // The lookup may land on a neighbouring key, so both numbers are compared before the record is
  // offered for deletion.
  const bool found = status == 0 && SameKey(Text(lip_, "P_Konto"), r.articleNo) &&
                     SameKey(Text(lip_, "LifNr"), r.supplierNo);
  if (found) {
    if (questions_.Ask(kAskDelete)) {
      if (const int16_t deleted = lip_.Delete(); deleted == 0)
        RemoveRow(row);
      else
        StoreFailed(QStringLiteral("gelöscht"), deleted);
    }
  } else if (r.Empty()) {
    RemoveRow(row);
  }
  armedRow_ = row;  // so that Disarm restores the hint
  Disarm();
}

void SupplierPriceList::Disarm() {
  if (armedRow_ < 0) return;
  armedRow_ = -1;
  hint_ = editable_ ? kEditHint : kGridHint;
}

// Marks the row for an insert without looking for a stored record, unlike BeginEditRow. Another
// row with pending changes is saved first, since the marks cover one row at a time.
void SupplierPriceList::MarkNewAssignment(int row) {
  if (!editable_ || row < 0 || row >= kPageRows) return;
  if (changed_ && editRow_ != row) Speichern();
  ClearMarks();
  editRow_ = row;
  new_ = true;
  changed_ = true;
}

void SupplierPriceList::KreZuweisen(int row, const TSupplierChoice& supplier) {
  if (!editable_ || mode_ != 0 || row < 0 || row >= kPageRows) return;
  if (changed_ && editRow_ != row) Speichern();
  // Must come before the row is overwritten: the stored record is found by the numbers the row
  // still holds.
  if (editRow_ != row) BeginEditRow(row);
  TLiefPreisRow& r = At(row);
  // A setting below 1 counts as 2. Setting 2 takes bezeichn as the name, other values take anrede.
  const int naming = firm_.Anschrift_1_2 < 1 ? 2 : firm_.Anschrift_1_2;
  r.supplierNo = supplier.konto.left(10);
  r.supplierName = (naming == 2 ? supplier.bezeichn : supplier.anrede).left(30);
  r.articleNo = articleNo_;
  r.description = articleName_.left(40);
  r.priceUnit = PriceUnitOf(priceUnitText_);
  changed_ = true;
}

bool SupplierPriceList::MatZuweisen(int row, uint32_t materialPosition) {
  if (!editable_ || mode_ != 1 || row < 0 || row >= kPageRows) return false;
  mat_.SetPosition(materialPosition);
  // The material is read before the row is touched, so a failed read leaves row and marks as they
  // were.
  if (const int16_t status = mat_.GetDirect(); status != 0) {
    questions_.Warn(
        QStringLiteral("Material konnte nicht gelesen werden!\rStatus: %1").arg(status));
    return false;
  }
  if (changed_ && editRow_ != row) Speichern();
  if (editRow_ != row) BeginEditRow(row);
  TLiefPreisRow& r = At(row);
  r.supplierNo = supplierNo_;
  r.supplierName = supplierName_.left(30);
  r.articleNo = Text(mat_, "M_Konto").left(15);
  r.description = Text(mat_, "Bezeichn").left(40);
  // The stored amount is kept beside the shown one, so a price the user doesn't change goes into
  // LIP exactly as the material had it.
  r.listStored = Number(mat_, "Verkauf");
  r.listPrice = r.listShown = Shown(r.listStored);
  r.discount1 = Number(mat_, "Rabatt1");
  r.discount2 = Number(mat_, "Rabatt2");
  r.purchaseStored = Number(mat_, "Einkauf");
  r.purchasePrice = r.purchaseShown = Shown(r.purchaseStored);
  r.mainGoodsGroup = Text(mat_, "Warengr").left(3);
  r.discountGroup = Text(mat_, "Rabattgr").left(5);
  r.priceUnit = Number(mat_, "Preiseinheit");
  changed_ = true;
  return true;
}

// ---------------------------------------------------------------- taking over

void SupplierPriceList::SetInterface(int row) {
  const TLiefPreisRow& r = At(row);
  result_ = {};
  result_.articleNo = r.articleNo;
  result_.supplierNo = r.supplierNo;
  result_.supplierName = r.supplierName;
  result_.orderNumber = r.orderNo;
  // The caller stores the prices in its record: in the file's currency, not the shown one.
  result_.listPrice = ToStore(r.listPrice, r.listShown, r.listStored);
  result_.discount1 = r.discount1;
  result_.discount2 = r.discount2;
  result_.purchasePrice = ToStore(r.purchasePrice, r.purchaseShown, r.purchaseStored);
  result_.mainGoodsGroup = r.mainGoodsGroup;
  result_.discountGroup = r.discountGroup;
  if (r.articleNo.trimmed().isEmpty()) return;
  mat_.SetIndexNumber(0);
  mat_.Clear();
  Put(mat_, "M_Konto", r.articleNo);
  if (mat_.GetEqual() != 0) return;

  const std::array<double, 4> factors = {Number(mat_, "Zus_Faktor1"), Number(mat_, "Zus_Faktor2"),
                                         Number(mat_, "Zus_Faktor3"), Number(mat_, "Zus_Faktor4")};
  double price =
      prices::SupplierCalculatedPrice(result_.purchasePrice, factors, Number(mat_, "M_Gemkosten"));
  double priceUnit = Number(mat_, "Preiseinheit");
  // Guards the division in perUnit; a material without a price unit is priced per single unit.
  if (priceUnit == 0) priceUnit = 1;
  if (firm_.mitCU && firm_.Kupferinkl) {
    // The caller's own copper value goes before the firm's quote when a caller table is given.
    const double quote = callerTable_ ? Number(*callerTable_, "KupferWert") : firm_.DEL1;
    price += prices::CopperSurcharge(
        firm_.Mit_PreisEinh ? priceUnit : 1, Number(mat_, "Werks_Gewicht2"),
        Number(mat_, "Werks_Preiseinh2"), Number(mat_, "Werks_Basis2"), quote);
  }
  // Per price unit as the service object divides: to 2 decimals.
  const auto perUnit = [&](double value) {
    // 250 at a price unit of 100 becomes 2.50. Without Mit_PreisEinh the value passes unrounded,
    // which is why the sales price below is rounded once more.
    return firm_.Mit_PreisEinh ? TControllKeys::Round2(value / priceUnit) : value;
  };
  result_.calculatedPurchasePrice = perUnit(price);
  result_.salesPricePerUnit = TControllKeys::Round2(perUnit(Number(mat_, "Verkauf")));
}

void SupplierPriceList::Close() {
  if (editable_) Speichern();
}

// ---------------------------------------------------------------- helpers

void SupplierPriceList::ClearPage() {
  for (TLiefPreisRow& row : page_) row = {};
  pending_.assign(size_t(kPageRows), false);
  ClearMarks();
  armedRow_ = -1;
}

void SupplierPriceList::ClearMarks() {
  editRow_ = -1;
  changed_ = false;
  new_ = false;
  editPosition_ = 0;
}

// Builds scratch_ and the field numbers together on first use. Code that touches scratch_ must
// therefore call Fields first, as At and SetListKeyBytes do.
const SupplierPriceList::RowFields& SupplierPriceList::Fields() const {
  if (fields_) return *fields_;
  // A view of the file's structure, never opened, into which kept records are decoded.
  scratch_ = std::make_unique<TVAccess>(lip_.Name() + "_Page");
  scratch_->SetTableName(lip_.TableName());
  scratch_->SetDdfPath(lip_.DdfPath());
  scratch_->Converter() = lip_.Converter();
  scratch_->Init();
  const TVAccess& v = *scratch_;
  fields_ = RowFields{v.FieldIndex("P_Konto"),  v.FieldIndex("LifNr"),  v.FieldIndex("Bestell"),
                      v.FieldIndex("Bez"),      v.FieldIndex("Name"),   v.FieldIndex("VK"),
                      v.FieldIndex("Rab1"),     v.FieldIndex("Rab2"),   v.FieldIndex("EK"),
                      v.FieldIndex("H_WarGrp"), v.FieldIndex("RabGrp"), v.FieldIndex("PreisEinh"),
                      v.FieldIndex("Aenderung")};
  return *fields_;
}

// Writes the list's number through a view of the same structure, so the result has the byte form a
// stored record has and LIP_OK can compare without decoding.
void SupplierPriceList::SetListKeyBytes() {
  const RowFields& f = Fields();
  scratch_->Clear();
  const int field = mode_ == 0 ? f.article : f.supplier;
  scratch_->SetFieldValue(field, (mode_ == 0 ? articleNo_ : supplierNo_).toStdString());
  listKeyBytes_ = std::string(scratch_->FieldData(field));
}

void SupplierPriceList::Keep(int row) {
  // Reading a page copies the records; a row is decoded when it is first looked at, so that
  // paging costs the reads and not the texts of 500 rows nobody sees.
  const size_t size = lip_.BufferSize();
  // The block is allocated for the first row and reused by later pages.
  if (kept_.size() != size * size_t(kPageRows)) kept_.assign(size * size_t(kPageRows), 0);
  std::memcpy(kept_.data() + size * size_t(row), lip_.RecordBuffer(), size);
  pending_[size_t(row)] = true;
}

// Decodes a waiting row once and then returns the page's own copy, so edits made through the
// reference last until the page is replaced. Looking at a row changes the cache even though the
// method is const. A row outside the page throws from page_.at.
TLiefPreisRow& SupplierPriceList::At(int row) const {
  TLiefPreisRow& r = page_.at(size_t(row));
  if (!pending_[size_t(row)]) return r;
  pending_[size_t(row)] = false;
  const RowFields& f = Fields();
  TVAccess& v = *scratch_;
  const size_t size = kept_.size() / size_t(kPageRows);
  VariableToBuffer(v, kept_.data() + size * size_t(row), size, 0);
  const auto text = [&](int field, int width) {
    return QString::fromStdString(v.FieldText(field)).left(width);
  };
  const auto number = [&](int field, const char* name) {
    return controll::NumberOf(v, v.FieldValue(field), name);
  };
  r = {};
  r.articleNo = text(f.article, 15);
  r.supplierNo = text(f.supplier, 10);
  r.orderNo = text(f.order, 15);
  r.description = text(f.description, 40);
  r.supplierName = text(f.name, 30);
  r.listStored = number(f.vk, "VK");
  // The pair of shown and stored values lets ToStore recognise a price nobody changed.
  r.listPrice = r.listShown = Shown(r.listStored);
  r.discount1 = number(f.rab1, "Rab1");
  r.discount2 = number(f.rab2, "Rab2");
  r.purchaseStored = number(f.ek, "EK");
  r.purchasePrice = r.purchaseShown = Shown(r.purchaseStored);
  r.mainGoodsGroup = text(f.goodsGroup, 3);
  r.discountGroup = text(f.discountGroup, 5);
  r.priceUnit = number(f.priceUnit, "PreisEinh");
  r.changeDate = text(f.changeDate, 10);
  return r;
}

void SupplierPriceList::DecodeAll() {
  for (int row = 0; row < kPageRows; ++row) At(row);
}

// Fills the fields of the three list indexes; key_ decides which of them the search uses. Besides
// moving the view it overwrites the buffer, so values needed later have to be copied first.
int16_t SupplierPriceList::PositionOn(const RowKey& key, bool equal) {
  lip_.SetIndexNumber(key_);
  lip_.Clear();
  Put(lip_, "P_Konto", key.articleNo);
  Put(lip_, "LifNr", key.supplierNo);
  Put(lip_, "Bestell", key.orderNo);
  return equal ? lip_.GetEqual() : lip_.GetGreaterOrEqual();
}

double SupplierPriceList::Shown(double stored) const {
  return Converting() ? stored / EuroRate() : stored;
}

// A price that still equals what was shown returns the stored amount, since dividing and
// multiplying again could alter its last digits. At the default rate a newly typed 50 is stored as
// 97.7915.
double SupplierPriceList::ToStore(double shown, double wasShown, double wasStored) const {
  if (!Converting()) return shown;
  return shown == wasShown ? wasStored : shown * EuroRate();
}

void SupplierPriceList::Touch(TLiefPreisRow& row) {
  row.changeDate = Today().toString(QStringLiteral("dd.MM.yyyy"));
}

// Walks the records with the row's article and supplier number and returns the first position
// other than self, or 0 when there is none. A new row passes 0 for self, so a stored record with
// the pair counts as another. Afterwards the index is key_ again, but position and buffer have
// moved.
uint32_t SupplierPriceList::OtherWithPair(const TLiefPreisRow& row, uint32_t self) {
  uint32_t other = 0;
  lip_.SetIndexNumber(0);
  lip_.Clear();
  Put(lip_, "P_Konto", row.articleNo);
  Put(lip_, "LifNr", row.supplierNo);
  for (int16_t status = lip_.GetEqual(); status == 0; status = lip_.GetNext()) {
    if (!SameKey(Text(lip_, "P_Konto"), row.articleNo) ||
        !SameKey(Text(lip_, "LifNr"), row.supplierNo))
      break;
    if (lip_.Position() != self) {
      other = lip_.Position();
      break;
    }
  }
  lip_.SetIndexNumber(key_);
  return other;
}

void SupplierPriceList::ShowRecord(uint32_t position) {
  lip_.SetIndexNumber(key_);
  lip_.SetPosition(position);
  if (lip_.GetDirect() != 0) {
    Lese_Lief_First();
    return;
  }
  // Both numbers are taken out now, because reading the first page overwrites the buffer.
  const QString article = Text(lip_, "P_Konto").trimmed();
  const QString supplier = Text(lip_, "LifNr").trimmed();
  Lese_Lief_First();
  for (int i = 0; i < rowsRead_; ++i) {
    const TLiefPreisRow& r = At(i);
    if (r.articleNo.trimmed() == article && r.supplierNo.trimmed() == supplier) {
      cursorRow_ = i;
      return;
    }
  }
  // Beyond the first page: the page from the existing row on.
  lip_.SetIndexNumber(key_);
  // Lese_Lief_First has moved the view and set key_ to the list's own index, so the record is
  // fetched again and the page follows that order.
  lip_.SetPosition(position);
  if (lip_.GetDirect() == 0) Lese_Table();
  cursorRow_ = 0;
}

void SupplierPriceList::RemoveRow(int row) {
  // Waiting rows are filed by row number and would decode into the wrong place once the rows move
  // up.
  DecodeAll();
  for (int i = row; i < kPageRows - 1; ++i) page_[size_t(i)] = page_[size_t(i + 1)];
  page_.back() = {};
  // The marks follow the edited row: deleting row 3 while row 7 is being edited makes it row 6.
  if (editRow_ == row)
    ClearMarks();
  else if (editRow_ > row)
    --editRow_;
}

void SupplierPriceList::StoreFailed(const QString& what, int16_t status) {
  questions_.Warn(
      QStringLiteral("Lieferantenpreis konnte nicht %1 werden!\rStatus: %2").arg(what).arg(status));
}

}  // namespace masterdata
