/*
 * Loads the position records of a project into rows, takes typed partial quantities into them and
 * writes them back, and raises the project's TRECHNR when the next partial invoice is released.
 * Edits live only in the rows, marked by changed_, until SaveRows stores them; release, output and
 * closing all go through it. The number in current_ doubles as a table column: with TRECHNR 3,
 * partial invoices 1 and 2 are released and column 3 shows number 2. Records are read again before
 * they are written, since other workstations may have changed them.
 */
#include "documents/core/PartialRelease.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Controll.h"
#include "MessageService.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "documents/core/DocBooking.h"
#include "projectdata/core/ChainWalker.h"
#include "projectdata/core/DocJournal.h"
#include "projectdata/core/EditorState.h"
#include "projectdata/core/FieldReads.h"

namespace print {

// A const at namespace scope is local to its source file by default; the extern declarations in
// the header are what make these texts visible elsewhere.
const QString kReleaseCaption = QStringLiteral("AKTION");
const QString kOutputCaption = QStringLiteral("HINWEIS");
const QString kOfferOutputMessage = QStringLiteral(
    "Bitte über Angebotsdruck ausgeben\roder über \"nächste Teilrechnung\" freigeben!");
const QString kInvalidPartialMessage =
    QStringLiteral("Keine gültige Teilrechnung! Über \"nächste Teilrechnung\" freigeben");
const QString kMaxPartialsMessage = QStringLiteral("Maximal 40 Teilrechnungen möglich!");
const QString kBookedPartialWarning = QStringLiteral(
    "Sie ändern Wert in einer verbuchten Teilrechnung!\rTeilrechnungen zurücksetzen?!");
const QString kRecordLockedMessage =
    QStringLiteral("Datensatz wird bearbeitet!!\nnur lesen möglich!");

QString ProjectInUseMessage(const QString& key) {
  return QStringLiteral(
             "Das Projekt \"%1\" kann nicht geöffnet werden,\r\nweil es schon bearbeitet "
             "wird.")
      .arg(key);
}

QString ReleaseQuestion(int tRechNr) {
  return QStringLiteral("Auf die nächste Teilrechnungsnr.: %1 erhöhen?").arg(tRechNr);
}

namespace {

namespace fields = projects::fields;
namespace st = btrieve::status;

const QString kCaption = QStringLiteral("Werkora");

void Show(MessageService& messages, MessageKind kind, const QString& caption, const QString& text) {
  messages.Show(kind, caption, text);
}

void ShowWriteFailure(MessageService& messages, int16_t status) {
  if (status == st::kRecordLocked)
    Show(messages, MessageKind::Information, kCaption, kRecordLockedMessage);
  else
    Show(messages, MessageKind::Error, kCaption,
         QStringLiteral("Der Datensatz konnte nicht gespeichert werden (Status: %1).").arg(status));
}

// Text may carry a decimal comma, so "12,5" becomes 12.5. Text that is no number, and any other
// kind of value, gives 0.
double Number(const TFieldValue& value) {
  if (const double* d = std::get_if<double>(&value)) return *d;
  if (const int64_t* i = std::get_if<int64_t>(&value)) return double(*i);
  if (const std::string* s = std::get_if<std::string>(&value))
    return QString::fromStdString(*s).trimmed().replace(u',', u'.').toDouble();
  return 0;
}

// "0.000" and back.
double ThreeDecimals(double value) {
  return std::isfinite(value) ? QString::number(value, 'f', 3).toDouble() : 0;
}

// `TRechNr` as a current number: 0 and 1 both mean none released.
int CurrentOf(TVAccess& project) {
  return int(std::max<int64_t>(1, fields::Whole(project, "TRECHNR")));
}

// Reads the project record again (with lock: held until Unlock or its update).
int16_t Reread(TVAccess& project, uint16_t lock) {
  project.SetPosition(project.Position());
  return project.GetDirect(lock);
}

}  // namespace

struct TPartialRelease::Views {
  TVAccess poste{"POSTE"};
  TVAccess payments{"ZAHLUNG"};
  bool paymentsTried = false;
  int posNr = -1, posBez1 = -1, posBez2 = -1;
  // Index 0 is the offer quantity and index n is partial invoice n, so partial invoice 40 sits at
  // index 40 and reads MENGE41.
  std::array<int, kQuantityColumns> menge{};  // MENGE01..MENGE41
};

TPartialRelease::TPartialRelease(TForm_Controll& controll, MessageService& messages)
    : controll_(controll), messages_(messages), views_(std::make_unique<Views>()) {
  rows_.reserve(kFirstTwelve);
  TVAccess& poste = views_->poste;
  // If the table can't be opened the view stays inactive; loading then leaves no rows and saving
  // changed rows returns false.
  if (OpenCatalogueView(controll_, kTablePosition, poste)) {
    views_->posNr = poste.FieldIndex("POSNR");
    views_->posBez1 = poste.FieldIndex("POSBEZ1");
    views_->posBez2 = poste.FieldIndex("POSBEZ2");
    for (int n = 0; n < kQuantityColumns; ++n)
      views_->menge[size_t(n)] =
          poste.FieldIndex(QStringLiteral("MENGE%1").arg(n + 1, 2, 10, QChar(u'0')).toStdString());
  }
}

// Defined here because Views is complete only in this file, and the unique_ptr needs the complete
// type to delete it.
TPartialRelease::~TPartialRelease() {
  if (views_->poste.Active()) views_->poste.Close();
  if (views_->payments.Active()) views_->payments.Close();
}

// Shows its message itself, so callers just return on true. An empty project key counts as not in
// use, which keeps it from matching an editor that has no project open.
bool TPartialRelease::InUse(TVAccess& project) const {
  const QString key = fields::Trimmed(project, "KEY");
  if (key.isEmpty()) return false;
  const projects::TOpenProjectValues& open = projects::OpenProjectValues();
  if (key != open.EditorProjectNo.trimmed() && key != open.MeasureProjectNo.trimmed()) return false;
  Show(messages_, MessageKind::Information, kCaption, ProjectInUseMessage(key));
  return true;
}

void TPartialRelease::Step(size_t done) const {
  // The progress value wraps around after 99: position 100 reports 0 and position 250 reports 50.
  if (Progress) Progress(int(done % 100));
}

void TPartialRelease::TakeQuantities(PartialQuantityRow& row) const {
  const TVAccess& poste = views_->poste;
  row.offer = ThreeDecimals(Number(poste.FieldValue(views_->menge[0])));
  for (int n = 1; n <= kPartialInvoices; ++n)
    row.partial[size_t(n - 1)] = Number(poste.FieldValue(views_->menge[size_t(n)]));
}

// Starts over for the clicked project: without a chosen column the output falls back to current_,
// and clearing changed_ keeps a later SaveRows from writing until something is typed.
void TPartialRelease::ProjectClicked(TVAccess& project) {
  chosen_ = 0;
  current_ = CurrentOf(project);
  allLoaded_ = changed_ = false;
  LoadRows(project, false);
}

void TPartialRelease::LoadRows(TVAccess& project, bool all) {
  rows_.clear();
  allLoaded_ = false;
  TVAccess& poste = views_->poste;
  if (!poste.Active()) return;
  if (Busy) Busy(true);
  Step(0);
  poste.Clear();
  projects::VAccessChainSource source(poste);
  // The walk starts at the record named by the project's ERSTEPOS and follows the chain from
  // there.
  projects::ChainWalker walker(source, uint32_t(fields::Whole(project, "ERSTEPOS")));
  while ((all || rows_.size() < size_t(kFirstTwelve)) && walker.Next()) {
    const projects::ChainStep& step = walker.Current();
    // The chain also holds records of other kinds; they are passed over and do not count towards
    // the twelve.
    if (step.head.kz != 'P') continue;
    PartialQuantityRow row;
    row.posNr = QString::fromStdString(poste.FieldText(views_->posNr)).trimmed();
    row.posBez1 = QString::fromStdString(poste.FieldText(views_->posBez1)).trimmed();
    row.posBez2 = QString::fromStdString(poste.FieldText(views_->posBez2)).trimmed();
    // The record position is kept because SaveRows and MeasurementSaved use it to go straight to
    // the record without walking the chain.
    row.position = step.position;
    TakeQuantities(row);
    rows_.push_back(std::move(row));
    Step(rows_.size());
  }
  // Set from the request and not from the row count, so a project with five positions still gets
  // its full load when the table is entered.
  allLoaded_ = all;
  if (Busy) Busy(false);
}

void TPartialRelease::EnterTable(TVAccess& project) {
  if (!allLoaded_) LoadRows(project, true);
}

// Unchanged rows return true before the in-use check, so an open editor blocks only a save that
// has something to write. Each row is locked, written and unlocked by itself: when row 5 fails,
// rows 1 to 4 are already stored, changed_ stays set, and the next save writes all rows again.
bool TPartialRelease::SaveRows(TVAccess& project) {
  if (!changed_) return true;
  if (InUse(project)) return false;
  TVAccess& poste = views_->poste;
  if (!poste.Active()) return false;
  if (Busy) Busy(true);
  bool saved = true;
  for (size_t i = 0; i < rows_.size(); ++i) {
    const PartialQuantityRow& row = rows_[i];
    poste.SetPosition(row.position);
    const int16_t read = poste.GetDirect(btrieve::op::kBiasSingleNoWait);
    if (read == st::kRecordLocked) {
      ShowWriteFailure(messages_, read);
      saved = false;
      break;
    }
    if (read != 0) break;  // a record gone from the chain ends the save, as it ends the load
    // Starts at 1 so that the offer quantity at index 0 is never written.
    for (int n = 1; n <= kPartialInvoices; ++n)
      poste.SetFieldValue(views_->menge[size_t(n)], row.partial[size_t(n - 1)]);
    const int16_t update = poste.Update();
    poste.Unlock();
    if (update != 0) {
      ShowWriteFailure(messages_, update);
      saved = false;
      break;
    }
    Step(i + 1);
  }
  if (saved) changed_ = false;
  if (Busy) Busy(false);
  return saved;
}

bool TPartialRelease::Booked(TVAccess& project, int partialNo) {
  Views& v = *views_;
  if (!v.paymentsTried) {
    // Set before the attempt, so a payments table that fails to open is not tried again for each
    // edit. It then counts as not booked.
    v.paymentsTried = true;
    OpenCatalogueView(controll_, kTableInvoiceLine, v.payments);
  }
  return v.payments.Active() &&
         FindPartialPaymentLine(v.payments, fields::Text(project, "KEY"), partialNo) == 0;
}

// Column 2 is partial invoice 1 and column 41 is number 40. The answer to the warning decides only
// whether the payments open; the typed value goes into the row either way and is stored later by
// SaveRows.
bool TPartialRelease::EditQuantity(TVAccess& project, size_t row, int column, double value) {
  if (row >= rows_.size() || column < 2 || column > kQuantityColumns) return false;
  const int partialNo = column - 1;
  // Released partial invoices, as the project holds them now.
  if (Reread(project, 0) == 0 && partialNo < CurrentOf(project) && Booked(project, partialNo)) {
    if (!OpenPayments)
      Show(messages_, MessageKind::Warning, kCaption, kBookedPartialWarning);
    else if (messages_.Ask(MessageKind::Warning, kCaption, kBookedPartialWarning,
                           MessageButtons::YesNo, MessageAnswer::Yes) == MessageAnswer::Yes)
      OpenPayments(project.Position());
  }
  rows_[row].partial[size_t(partialNo - 1)] = value;
  changed_ = true;
  return true;
}

// The first read takes no lock, so the record is not held while the question is open. Only after
// the answer and the saving of the rows is it read again with a lock, and the new number is worked
// out from that read.
bool TPartialRelease::ReleaseNext(TVAccess& project) {
  if (InUse(project)) return false;
  if (Reread(project, 0) != 0) return false;
  // A current number of 41 means all 40 partial invoices are released; at 40 the last one can
  // still go, which stores 41.
  if (CurrentOf(project) > kPartialInvoices) {
    Show(messages_, MessageKind::Information, kCaption, kMaxPartialsMessage);
    return false;
  }
  if (messages_.Ask(MessageKind::Question, kReleaseCaption, ReleaseQuestion(CurrentOf(project)),
                    MessageButtons::OkCancel, MessageAnswer::Ok) != MessageAnswer::Ok)
    return false;
  // The rows are loaded anew below: what was typed into them is stored first, or nothing moves.
  if (!SaveRows(project)) return false;

  const int16_t read = Reread(project, btrieve::op::kBiasSingleNoWait);
  if (read != 0) {
    ShowWriteFailure(messages_, read);
    return false;
  }
  // Another workstation may have released meanwhile: the release goes on from what is stored.
  const int next = CurrentOf(project) + 1;
  if (next > kPartialInvoices + 1) {
    // The lock was taken by the read above, so this early way out has to give it back too.
    project.Unlock();
    Show(messages_, MessageKind::Information, kCaption, kMaxPartialsMessage);
    return false;
  }
  project.SetFieldValue("TRECHNR", int64_t(next));
  const int16_t update = project.Update();
  project.Unlock();
  if (update != 0) {
    ShowWriteFailure(messages_, update);
    // Brings the stored TRECHNR back into the view, which still holds the raised number after the
    // failed update.
    Reread(project, 0);
    return false;
  }
  current_ = next;
  LoadRows(project, true);
  return true;
}

void TPartialRelease::ChooseColumn(int column) {
  if (column < 0 || column > kQuantityColumns) return;
  // A click on column 0, or a second click on the chosen column, clears the choice.
  chosen_ = column == 0 || column == chosen_ ? 0 : column;
}

QColor TPartialRelease::ColumnColour(int column) const {
  // The released colour wins when the chosen column is also the released one. With nothing
  // released this is column 1, the offer.
  if (column == ReleasedColumn()) return kReleasedColumn;
  if (column == chosen_ && chosen_ > 0) return kChosenColumn;
  return kPlainColumn;
}

QString TPartialRelease::RowHint(size_t row) const {
  if (row >= rows_.size()) return {};
  return rows_[row].posBez1 + u' ' + rows_[row].posBez2;
}

int TPartialRelease::PartialInvoiceToPrint(TVAccess& project) {
  // The value is a table column until the return turns it into an invoice number. With current_ at
  // 4 and no choice, partial invoice 3 is printed; choosing column 5 is refused as not released,
  // and column 1 leads to the message about the offer.
  const int k = chosen_ > 0 ? chosen_ : current_;
  if (k < 2 || k > current_) {
    Show(messages_, MessageKind::Information, kOutputCaption,
         k == 1 ? kOfferOutputMessage : kInvalidPartialMessage);
    return -1;
  }
  // A print of quantities that could not be stored would not show what the table shows.
  if (!SaveRows(project)) return -1;
  return k - 1;
}

void TPartialRelease::Closing(TVAccess& project) {
  SaveRows(project);
}

// Reads the record without a lock and replaces all quantities of the row with the stored ones,
// while number, designations and changed_ stay as they are.
bool TPartialRelease::MeasurementSaved(const QString& kind, size_t row) {
  if (kind != u"MAS" || row >= rows_.size()) return false;
  TVAccess& poste = views_->poste;
  if (!poste.Active()) return false;
  poste.SetPosition(rows_[row].position);
  if (poste.GetDirect() != 0) return false;
  TakeQuantities(rows_[row]);
  return true;
}

}  // namespace print
