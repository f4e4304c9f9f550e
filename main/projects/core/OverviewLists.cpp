/*
 * Fills two item models from the project file in slices driven by a zero-interval timer, so
 * control returns to the event loop between slices. Start places the view on its first record and
 * arms the timer; each slice consumes the record whose read status is held in status_, reads the
 * next one, then re-arms the timer or ends the reading. The customer model appends rows while it
 * reads, whereas the invoice model gathers them aside and publishes them sorted in one reset. The
 * view's cursor and status_ together carry a reading from slice to slice, so they must stay in
 * step.
 */
#include "projects/core/OverviewLists.h"

#include <QDate>
#include <algorithm>
#include <variant>

#include "VAccess.h"
#include "btrieve_api.h"
#include "projectdata/core/FieldReads.h"
#include "projectdata/core/ProjectRecords.h"

namespace projects {

namespace {

namespace st = btrieve::status;

constexpr int kCustomerKeyIndex = 5;
constexpr int kProjectKeyIndex = 6;
constexpr int kCustomerKeyLength = 40;

// A record was read: the engine also hands over a record another workstation holds locked.
bool Read(int16_t status) {
  return status == st::kSuccess || status == st::kRecordLocked;
}

// Shifts only a to z. QString::toUpper would also change umlauts and may lengthen the text ("ß"
// becomes "SS"), which would upset a comparison of equally long prefixes.
QString UpperAZ(const QString& text) {
  QString out = text;
  for (QChar& c : out)
    if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - u'a' + u'A');
  return out;
}

// Days count from 30.12.1899 and the fraction is dropped: 45292.75 gives "01.01.24". Zero means no
// date.
QString DayNumberDate(double day) {
  if (day == 0) return {};
  return QDate(1899, 12, 30).addDays(qint64(day)).toString(QStringLiteral("dd.MM.yy"));
}

}  // namespace

bool CustomerSearchMatches(const QString& kundenKey, const QString& search) {
  if (search.isEmpty()) return true;
  // left() returns the whole key when it is shorter than the search, so "ME" does not match "MEI",
  // while "Meier" does.
  return UpperAZ(kundenKey.left(search.size())) == UpperAZ(search);
}

QString CustomerKeyOf(const TVAccess& project) {
  return (fields::Trimmed(project, "KONTO") + fields::Trimmed(project, "KUNDENKEY"))
      .left(kCustomerKeyLength);
}

// ---- The customer list

TCustomerListModel::TCustomerListModel(QObject* parent) : QAbstractListModel(parent) {
  // Single shot, so a slice that does not re-arm the timer is the last one.
  timer_.setSingleShot(true);
  timer_.setInterval(0);
  connect(&timer_, &QTimer::timeout, this, &TCustomerListModel::ReadSlice);
}

void TCustomerListModel::Start(const QString& search) {
  timer_.stop();
  beginResetModel();
  entries_.clear();
  endResetModel();
  // Both sets must be emptied together with the rows, or customers of the previous reading would
  // be skipped as already listed.
  listed_.clear();
  images_.clear();
  search_ = search.trimmed();
  read_ = 0;
  earlyShown_ = false;
  // Without a view, Finished comes from inside this call, before Start returns.
  if (!view_) {
    emit Finished();
    return;
  }
  view_->Clear();
  konto_ = view_->FieldIndex("KONTO");
  kundenKey_ = view_->FieldIndex("KUNDENKEY");
  anrede_ = view_->FieldIndex("ANREDE");
  bezeichn_ = view_->FieldIndex("BEZEICHN");
  branche_ = view_->FieldIndex("BRANCHE");
  view_->SetIndexNumber(kCustomerKeyIndex);
  view_->SetFieldValue("KUNDENKEY", search_.toStdString());
  // The seek skips the keys before the search text. Its status is only stored: a failed first read
  // ends in ReadSlice like a later one, through the event loop.
  status_ = search_.isEmpty() ? view_->GetFirst() : view_->GetGreaterOrEqual();
  reading_ = true;
  timer_.start();
}

void TCustomerListModel::Stop() {
  timer_.stop();
  reading_ = false;
}

void TCustomerListModel::ReadSlice() {
  // On entry status_ belongs to a record that is read but not yet taken. With 600 records and
  // slices of 250, Progress reports 250, 500 and 600, and the last slice emits Finished.
  for (int n = 0; n < slice_ && Read(status_); ++n) {
    ++read_;
    Take();
    status_ = view_->GetNext();
  }
  emit Progress(read_);
  // A handler may have started the reading anew.
  if (timer_.isActive()) return;
  if (Read(status_)) {
    timer_.start();
  } else {
    reading_ = false;
    emit Finished();
  }
}

QString TCustomerListModel::Field(int index) const {
  const TFieldValue value = view_->FieldValue(index);
  // A text value is used directly; a value of another type goes through the view's own text form.
  const auto* text = std::get_if<std::string>(&value);
  return text ? QString::fromStdString(*text) : QString::fromStdString(view_->FieldText(index));
}

void TCustomerListModel::Take() {
  if (!search_.isEmpty() && !CustomerSearchMatches(Field(kundenKey_), search_)) return;
  // Most records repeat a customer already listed: their field bytes tell so without a
  // conversion. Equal bytes give equal keys; a new byte image is converted and checked by its key.
  image_.assign(view_->FieldData(konto_));
  image_.append(view_->FieldData(kundenKey_));
  if (images_.count(image_)) return;
  images_.insert(image_);
  const QString konto = Field(konto_).trimmed();
  const QString kundenKey = Field(kundenKey_).trimmed();
  // Built like CustomerKeyOf but from the cached field indexes; change both together. Customers
  // that differ only after the 40th character count as one.
  const QString key = (konto + kundenKey).left(kCustomerKeyLength);
  if (listed_.contains(key)) return;
  listed_.insert(key);
  TCustomerEntry entry;
  entry.Key = key;
  entry.Position = view_->Position();
  entry.Line = konto + u' ' + kundenKey + u'\t' + Field(anrede_).trimmed() + u' ' +
               Field(bezeichn_).trimmed() + u' ' + Field(branche_).trimmed();
  const int row = int(entries_.size());
  // Qt must hear of the new row before the vector grows, so the index is the size before the
  // append.
  beginInsertRows({}, row, row);
  entries_.push_back(std::move(entry));
  endInsertRows();
  // read_ already counts the current record: a new customer at record 99 does not trigger the
  // signal, one at record 100 does. If no new customer follows, it is not emitted.
  if (!earlyShown_ && read_ > kEarlyRows) {
    earlyShown_ = true;
    emit EarlyRows();
  }
}

// The pointer goes stale when entries_ grows or is cleared, so don't keep it across slices. The
// check for negative rows also covers an invalid model index, whose row is -1.
const TCustomerEntry* TCustomerListModel::Entry(int row) const {
  return row >= 0 && row < int(entries_.size()) ? &entries_[size_t(row)] : nullptr;
}

int TCustomerListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(entries_.size());
}

QVariant TCustomerListModel::data(const QModelIndex& index, int role) const {
  const TCustomerEntry* entry = Entry(index.row());
  if (!entry || role != Qt::DisplayRole) return {};
  return entry->Line;
}

// ---- The detailed invoice list

QString InvoiceListDate(const TVAccess& view, const char* field) {
  // Text "01.02.24" stays as it is, text "45292,5" is read as 45292.5 and becomes "01.01.24", and
  // text that is no number is returned trimmed.
  const TFieldValue value = view.FieldValue(field);
  if (const auto* text = std::get_if<std::string>(&value)) {
    const QString date = QString::fromStdString(*text);
    if (date.contains(u'.') || date.trimmed().isEmpty()) return date.trimmed();
    bool ok = false;
    const double day = date.trimmed().replace(u',', u'.').toDouble(&ok);
    return ok ? DayNumberDate(day) : date.trimmed();
  }
  return DayNumberDate(fields::Real(view, field));
}

TInvoiceListModel::TInvoiceListModel(QObject* parent) : QAbstractTableModel(parent) {
  timer_.setSingleShot(true);
  timer_.setInterval(0);
  connect(&timer_, &QTimer::timeout, this, &TInvoiceListModel::ScanSlice);
}

// Call this only while no scan runs, because status_ describes the cursor of the view set before.
void TInvoiceListModel::SetViews(TVAccess* projects, TVAccess* lines) {
  projects_ = projects;
  lines_ = lines;
}

void TInvoiceListModel::Start() {
  timer_.stop();
  beginResetModel();
  rows_.clear();
  endResetModel();
  pending_.clear();
  read_ = 0;
  stopRequested_ = false;
  if (!projects_ || !lines_) {
    emit Finished(false);
    return;
  }
  projects_->SetIndexNumber(kProjectKeyIndex);
  projects_->Clear();
  status_ = projects_->GetFirst();
  scanning_ = true;
  timer_.start();
}

void TInvoiceListModel::Stop() {
  timer_.stop();
  scanning_ = false;
}

void TInvoiceListModel::ScanSlice() {
  // The stop flag is tested before each record. If it is set between slices, the next slice takes
  // nothing, yet Finish still sorts and shows the rows gathered so far.
  for (int n = 0; n < slice_ && Read(status_) && !stopRequested_; ++n) {
    ++read_;
    TakeProject();
    status_ = projects_->GetNext();
  }
  emit Progress(read_);
  if (timer_.isActive()) return;
  if (Read(status_) && !stopRequested_)
    timer_.start();
  else
    Finish();
}

void TInvoiceListModel::TakeProject() {
  TVAccess& p = *projects_;
  // current_ is the template that Add copies for each invoice, so the project's fields must be
  // filled before the first Add.
  current_ = TInvoiceRow();
  current_.Position = p.Position();
  current_.Name = fields::Trimmed(p, "BEZEICHN");
  current_.Subject = fields::Trimmed(p, "BETR1");
  current_.Place = fields::Trimmed(p, "ORT");
  current_.Project = fields::Trimmed(p, "KEY");
  projectNumbers_.clear();

  Add(fields::Trimmed(p, "GUTSCHRNR"), QStringLiteral("Gutschrift"),
      InvoiceListDate(p, "GutschrDate"));
  // The final invoice is the line of kind "S" wherever it stands among the lines.
  ForEachInvoiceLine(*lines_, current_.Project, [this](TVAccess& line) {
    const QString art = fields::Text(line, "R_ART");
    const QString los = fields::Trimmed(line, "LOSNR");
    QString type;
    if (art == u"S")
      type = QStringLiteral("Schlussrechn.");
    else if (art == u"T")
      type = los + QStringLiteral(". Teilrechnung");
    else if (art == u"A")
      type = los + QStringLiteral(". Abschlagsrechn.");
    // Lines of other kinds leave type empty and are passed over. A "T" line with LOSNR 2 becomes
    // "2. Teilrechnung".
    if (!type.isEmpty())
      Add(fields::Trimmed(line, "RECHNNR"), type, InvoiceListDate(line, "REDATUM"));
    return true;
  });
  // Comes last because the first entry for a number wins: if an "S" line already listed 1001, the
  // project's own 1001 adds no "Rechnung" row.
  Add(fields::Trimmed(p, "RECHNNR"), QStringLiteral("Rechnung"), InvoiceListDate(p, "RechDate"));
}

// A number is listed once per project; another project may list it again.
void TInvoiceListModel::Add(const QString& number, const QString& type, const QString& date) {
  if (number.isEmpty() || current_.Project.isEmpty() || projectNumbers_.contains(number)) return;
  projectNumbers_.insert(number);
  TInvoiceRow row = current_;
  row.Number = number;
  row.Type = type;
  row.Date = date;
  pending_.push_back(std::move(row));
}

void TInvoiceListModel::Finish() {
  // Text order puts "100" before "99".
  std::stable_sort(pending_.begin(), pending_.end(),
                   [](const TInvoiceRow& a, const TInvoiceRow& b) { return a.Number < b.Number; });
  beginResetModel();
  rows_ = std::move(pending_);
  // A moved-from vector has no guaranteed content, so it is emptied explicitly.
  pending_.clear();
  endResetModel();
  // Cleared before the signal, so a handler sees the scan as over and may call Start.
  scanning_ = false;
  emit Finished(stopRequested_);
}

int TInvoiceListModel::FindNumberPrefix(const QString& text) const {
  if (text.isEmpty()) return -1;
  // The rows are sorted, so the first hit is the smallest matching number: "10" finds "10" before
  // "100".
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].Number.startsWith(text, Qt::CaseSensitive)) return int(i);
  return -1;
}

int TInvoiceListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(rows_.size());
}

int TInvoiceListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant TInvoiceListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(rows_.size()) || role != Qt::DisplayRole) return {};
  const TInvoiceRow& r = rows_[size_t(index.row())];
  switch (index.column()) {
    case kIdx:
      return QString::number(r.Position);
    case kNumber:
      return r.Number;
    case kType:
      return r.Type;
    case kDate:
      return r.Date;
    case kProject:
      return r.Project;
    case kName:
      return r.Name;
    case kSubject:
      return r.Subject;
    case kPlace:
      return r.Place;
    default:
      return {};
  }
}

}  // namespace projects
