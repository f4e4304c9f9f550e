/*
 * Runs the stock dialog as a small state machine over one shared record buffer: mode_ says what
 * the buffer means, and current_ holds the position of the stored record on show, with 0 for none.
 * Start or Select fills the buffer, BeginNew, BeginBooking and BeginDelete change the mode, and
 * Save, NotSave, ConfirmDelete or CancelDelete lead back to Normal. The list, the location lookup
 * and the total walk the same view, so they either work under a KeptBuffer or end with Reposition.
 * Total, prices and chosen location gather in members until Result copies them out.
 */
#include "masterdata/core/StockBooking.h"

#include <cstring>

#include "ControllKeys.h"
#include "FieldNumbers.h"
#include "VAccess.h"
#include "masterdata/core/DataModuleLager.h"
#include "masterdata/core/StockFigures.h"

namespace masterdata {

namespace {

constexpr int kArticleKey = 1;
constexpr int kLagerKey = 2;
constexpr int16_t kDuplicateKey = 5;
constexpr int kNumberLength = 10;
constexpr int kArticleLength = 15;

QString Justified(const QString& text, int length) {
  return TControllKeys::LeftJustify(text, length);
}

// The record buffer as it was, put back when the scope ends: reads that only look something up
// must not replace the record the user is editing.
class KeptBuffer {
 public:
  // Copies the bytes alone: the view's position, index and status stay wherever the reads inside
  // the scope leave them.
  explicit KeptBuffer(TVAccess& view)
      : view_(view), bytes_(view.RecordBuffer(), view.RecordBuffer() + view.BufferSize()) {}
  ~KeptBuffer() {
    if (keep_) Restore();
  }
  void Restore() { std::memcpy(view_.RecordBuffer(), bytes_.data(), bytes_.size()); }
  // The buffer's new content stays.
  void Release() { keep_ = false; }

 private:
  TVAccess& view_;
  std::vector<uint8_t> bytes_;
  bool keep_ = true;
};

}  // namespace

// The input is copied; its total and prices are starting values that Save and ComputeTotal later
// replace.
TStockBooking::TStockBooking(TVAccess& lag, TDataModuleLager& locations, const TLagerInput& input)
    : lag_(lag),
      module_(locations),
      input_(input),
      total_(input.totalQuantity),
      average_(input.averagePurchasePrice),
      last_(input.lastPurchasePrice) {}

QString TStockBooking::Field(const char* name) const {
  return QString::fromStdString(lag_.FieldText(name)).trimmed();
}

double TStockBooking::Number(const char* name) const {
  return controll::NumberOf(lag_, name);
}

void TStockBooking::SetNumber(const char* name, double value) {
  lag_.SetFieldValue(name, value);
}

// Trimmed and without regard to case, the same test as in StockTotal, so that list, choice and
// total agree on which records belong to the article.
bool TStockBooking::ArticleRecord() const {
  return Field("L_KONTO").compare(input_.articleNo.trimmed(), Qt::CaseInsensitive) == 0;
}

// When the record can't be read any more, the dialog falls back to showing none, so that no later
// step works with a dead position.
void TStockBooking::Reposition() {
  if (current_ == 0) {
    lag_.Clear();
    return;
  }
  lag_.SetPosition(current_);
  if (lag_.GetDirect() != 0) {
    current_ = 0;
    lag_.Clear();
  }
}

bool TStockBooking::ButtonVisible(TStockButton button) const {
  if (button == TStockButton::Beenden) return true;
  const bool shown = current_ != 0;
  switch (mode_) {
    case TStockMode::Normal:
      switch (button) {
        case TStockButton::Anlegen:
          return true;
        case TStockButton::Buchen:
        case TStockButton::Loeschen:
        case TStockButton::Uebernehmen:
          return shown;
        case TStockButton::Speichern:
        case TStockButton::NichtSpeichern:
          return shown && !readOnly_;
        default:
          return false;
      }
    case TStockMode::New:
    case TStockMode::Booking:
      return button == TStockButton::Speichern || button == TStockButton::NichtSpeichern;
    case TStockMode::DeleteConfirmation:
      return button == TStockButton::Loeschen || button == TStockButton::NichtLoeschen;
  }
  return false;
}

// Under read-only rights Anlegen stays visible in Normal mode but disabled; Uebernehmen and
// Beenden remain usable because neither writes a stock record.
bool TStockBooking::ButtonEnabled(TStockButton button) const {
  if (!ButtonVisible(button)) return false;
  if (!readOnly_) return true;
  return button == TStockButton::Uebernehmen || button == TStockButton::Beenden;
}

// ---- Showing

bool TStockBooking::Start() {
  mode_ = TStockMode::Normal;
  lag_.SetIndexNumber(kArticleKey);
  lag_.Clear();
  lag_.SetFieldValue("L_KONTO", input_.articleNo.trimmed().toStdString());
  status_ = lag_.GetEqual();
  if (status_ == 0) {
    current_ = lag_.Position();
    return true;
  }
  current_ = 0;
  lag_.Clear();
  return false;
}

void TStockBooking::PrepareFirstRecord() {
  BeginNew();
  // BeginNew refuses under read-only rights, and the unchanged mode is the sign of it; the buffer
  // must not be filled then.
  if (mode_ != TStockMode::New) return;
  SetNumber("LAGERMENGE", total_);
  SetNumber("VERBESTAND", total_);
  SetNumber("ABGANG", 0);
  SetNumber("ZUGANG", 0);
}

void TStockBooking::LeaveEmpty() {
  mode_ = TStockMode::Normal;
  current_ = 0;
  lag_.Clear();
}

std::vector<TStockRow> TStockBooking::Rows() {
  std::vector<TStockRow> rows;
  {
    KeptBuffer kept(lag_);
    const QString article = input_.articleNo.trimmed();
    lag_.SetIndexNumber(kArticleKey);
    lag_.Clear();
    lag_.SetFieldValue("L_KONTO", article.toStdString());
    // The article key keeps the article's records together, so the first record of another article
    // ends the walk.
    for (int16_t s = lag_.GetGreaterOrEqual(); s == 0 && ArticleRecord(); s = lag_.GetNext())
      rows.push_back({lag_.Position(), Field("LAGERNAME"), Field("LAGERNR"), Field("L_KONTO")});
    // The position block back on the shown record, for the next update.
    if (current_ != 0) {
      lag_.SetPosition(current_);
      // This read overwrites the buffer once more; kept puts the bytes back when the block closes,
      // so typed but unsaved fields survive a refresh of the list.
      lag_.GetDirect();
    }
  }
  return rows;
}

int16_t TStockBooking::Select(uint32_t position) {
  if (mode_ != TStockMode::Normal || position == 0) return 0;
  lag_.SetPosition(position);
  status_ = lag_.GetDirect();
  // A readable record of another article is turned into a failure here, so the previously shown
  // record comes back instead.
  if (status_ == 0 && !ArticleRecord()) status_ = 4;
  if (status_ == 0) {
    current_ = position;
  } else {
    Reposition();
  }
  return status_;
}

double TStockBooking::ShownQuantity() const {
  const double quantity = Number("LAGERMENGE");
  // LAGERMENGE 0 with VERBESTAND 8 shows 8 for a stored record, but 0 for a new one, whose
  // quantity is still being entered.
  if (quantity == 0 && mode_ != TStockMode::New && current_ != 0) return Number("VERBESTAND");
  return quantity;
}

// ---- A new record and its location

void TStockBooking::BeginNew() {
  if (readOnly_) return;
  mode_ = TStockMode::New;
  lag_.Clear();
}

bool TStockBooking::LoadLocations() {
  module_.LoadStockList();
  locations_ = module_.LagerListe();
  return !locations_.isEmpty();
}

int TStockBooking::MainPlaceIndex() const {
  const QString main = Justified(input_.mainPlace, kNumberLength);
  // A blank main place would otherwise match a line whose number is blank.
  if (main.trimmed().isEmpty()) return -1;
  for (int i = 0; i < locations_.size(); ++i)
    if (Justified(locations_[i].left(kNumberLength), kNumberLength) == main) return i;
  return -1;
}

// Another mode or an index out of range returns 0 without touching the record, so 0 alone doesn't
// prove that a location was set.
int16_t TStockBooking::ChooseLocation(int index) {
  if (mode_ != TStockMode::New || index < 0 || index >= locations_.size()) return 0;
  const QString number = locations_[index].left(kNumberLength).trimmed();
  TVAccess& lli = *module_.ListeAccess();
  lli.SetIndexNumber(0);
  lli.Clear();
  lli.SetFieldValue("Konto", number.toStdString());
  status_ = lli.GetEqual();
  if (status_ != 0) return status_;
  lag_.SetFieldValue("LAGERNR", number.toStdString());
  lag_.SetFieldValue("LAGERNAME", lli.FieldText("Name"));
  if (Field("LAGERORT").isEmpty()) lag_.SetFieldValue("LAGERORT", lli.FieldText("Ort"));
  return 0;
}

void TStockBooking::LocationNumberLeft(const QString& number) {
  if (mode_ != TStockMode::New) return;
  const QString wanted = Justified(number, kNumberLength);
  // Copied out before the scope ends, because the restored buffer no longer holds the record that
  // was found.
  std::optional<std::pair<std::string, std::string>> found;
  {
    KeptBuffer kept(lag_);
    lag_.SetIndexNumber(kLagerKey);
    lag_.Clear();
    lag_.SetFieldValue("LAGERKEY", wanted.toStdString());
    // LAGERKEY starts with the location number, so the first key not below the bare number belongs
    // to that location if it has a record at all; comparing the first 10 characters decides it.
    if (lag_.GetGreaterOrEqual() == 0 &&
        QString::fromStdString(lag_.FieldText("LAGERKEY")).left(kNumberLength) == wanted)
      found.emplace(lag_.FieldText("LAGERNAME"), lag_.FieldText("LAGERORT"));
  }
  lag_.SetFieldValue("LAGERNR", wanted.trimmed().toStdString());
  if (found) {
    lag_.SetFieldValue("LAGERNAME", found->first);
    lag_.SetFieldValue("LAGERORT", found->second);
  }
}

// ---- Booking, saving, deleting

void TStockBooking::BeginBooking() {
  if (readOnly_ || mode_ != TStockMode::Normal || current_ == 0) return;
  mode_ = TStockMode::Booking;
}

TStockSave TStockBooking::Save(const TStockMovement& booking) {
  const bool isNew = mode_ == TStockMode::New;
  if (readOnly_ || mode_ == TStockMode::DeleteConfirmation || (!isNew && current_ == 0))
    return TStockSave::Refused;
  const QString number = Field("LAGERNR");
  if (number.isEmpty()) return TStockSave::NoLocation;

  // The record as typed, put back when the store fails so that a second Speichern books once.
  KeptBuffer typed(lag_);
  // New prices wait in locals until the store succeeds; a failed attempt must not shift the
  // average that the next attempt starts from.
  double average = average_;
  double last = last_;
  if (mode_ == TStockMode::Booking) {
    // The quantity the dialog shows is what the booking moves.
    double quantity = ShownQuantity();
    // The quantity has to be taken before VERBESTAND moves. With LAGERMENGE 0 and VERBESTAND 8, a
    // receipt of 5 makes both 13; taken afterwards it would come to 18.
    if (booking.receipt != 0) {
      SetNumber("ZUGANG", Number("ZUGANG") + booking.receipt);
      SetNumber("VERBESTAND", Number("VERBESTAND") + booking.receipt);
      quantity += booking.receipt;
      // The weight is the article's total over its locations, not this record's quantity, since
      // the average price belongs to the article. total_ is still the figure before this booking,
      // because ComputeTotal runs after the store.
      average = stock::MovingAverage(total_, booking.receipt, average_, booking.price, last_);
      last = booking.price;
    }
    if (booking.issue != 0) {
      SetNumber("ABGANG", Number("ABGANG") + booking.issue);
      SetNumber("VERBESTAND", Number("VERBESTAND") - booking.issue);
      quantity -= booking.issue;
    }
    // Without a movement LAGERMENGE isn't written, so a 0 that stands for VERBESTAND stays 0 in
    // the file.
    if (booking.receipt != 0 || booking.issue != 0) SetNumber("LAGERMENGE", quantity);
  }
  const QString article = input_.articleNo.trimmed();
  lag_.SetFieldValue("L_KONTO", article.toStdString());
  // Location number over 10 places, then article number over 15. LocationNumberLeft relies on this
  // order and on the same justification when it searches by location alone.
  lag_.SetFieldValue(
      "LAGERKEY",
      (Justified(number, kNumberLength) + Justified(article, kArticleLength)).toStdString());

  if (isNew) {
    status_ = lag_.Insert();
  } else {
    // Lists and totals walk the file: the position block back on the record, the typed bytes
    // kept.
    KeptBuffer edited(lag_);
    lag_.SetPosition(current_);
    status_ = lag_.GetDirect();
    // GetDirect has just loaded the stored record over the typed one; updating without this step
    // would write the old values back.
    edited.Restore();
    if (status_ == 0) status_ = lag_.Update();
  }
  if (status_ != 0) return status_ == kDuplicateKey ? TStockSave::Duplicate : TStockSave::Failed;

  typed.Release();
  const uint32_t position = lag_.Position();
  average_ = average;
  last_ = last;
  current_ = position;
  // A newly stored record becomes the chosen location without TakeOver; accepted_ is left as it
  // was.
  if (isNew) {
    chosen_ = position;
    chosenPlace_ = number;
  }
  mode_ = TStockMode::Normal;
  ComputeTotal();
  return TStockSave::Saved;
}

void TStockBooking::NotSave() {
  // A pending delete is ended by CancelDelete or ConfirmDelete, not by this button.
  if (mode_ == TStockMode::DeleteConfirmation) return;
  mode_ = TStockMode::Normal;
  Reposition();
}

void TStockBooking::BeginDelete() {
  if (readOnly_ || mode_ != TStockMode::Normal || current_ == 0) return;
  mode_ = TStockMode::DeleteConfirmation;
}

void TStockBooking::CancelDelete() {
  if (mode_ == TStockMode::DeleteConfirmation) mode_ = TStockMode::Normal;
}

int16_t TStockBooking::ConfirmDelete() {
  if (readOnly_ || mode_ != TStockMode::DeleteConfirmation) return 0;
  // The record is read afresh and its article checked again, so that the delete hits the shown
  // record wherever the view has moved since.
  lag_.SetPosition(current_);
  status_ = lag_.GetDirect();
  if (status_ == 0 && !ArticleRecord()) status_ = 4;
  // Taken while the buffer still holds the record; the comparison with the main place comes after
  // the delete.
  const QString number = Field("LAGERNR");
  if (status_ == 0) status_ = lag_.Delete();
  if (status_ != 0) {
    mode_ = TStockMode::Normal;
    Reposition();
    return status_;
  }
  const QString main = Justified(input_.mainPlace, kNumberLength);
  if (!main.trimmed().isEmpty() && Justified(number, kNumberLength) == main)
    mainPlaceDeleted_ = true;
  // Result must not hand the caller the position of a record that no longer exists.
  if (chosen_ == current_) {
    chosen_.reset();
    chosenPlace_.clear();
  }
  // Reset before ComputeTotal, whose Reposition would otherwise try to read the deleted record.
  current_ = 0;
  mode_ = TStockMode::Normal;
  ComputeTotal();
  return 0;
}

// ---- The total and the results

double TStockBooking::ComputeTotal() {
  // The walk leaves another record or none in the buffer. Reposition then loads the shown record
  // from the file, so fields typed but not saved are gone after this call.
  total_ = stock::StockTotal(lag_, input_.articleNo);
  Reposition();
  return total_;
}

bool TStockBooking::TakeOver() {
  if (mode_ != TStockMode::Normal || current_ == 0) return false;
  chosen_ = current_;
  chosenPlace_ = Field("LAGERNR");
  accepted_ = true;
  return true;
}

TLagerResult TStockBooking::Result() const {
  TLagerResult r;
  r.accepted = accepted_;
  r.totalQuantity = total_;
  r.averagePurchasePrice = average_;
  r.lastPurchasePrice = last_;
  r.chosenPosition = chosen_;
  r.chosenPlace = chosenPlace_;
  r.mainPlaceDeleted = mainPlaceDeleted_;
  return r;
}

}  // namespace masterdata
