#include "import/core/datanorm/DatanormTexts.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <stdexcept>
#include <string>

#include "BTRVClientTransaction.h"
#include "BTRVDatabase.h"
#include "VAccess.h"
#include "btrieve_api.h"

namespace dnorm {

namespace {

namespace st = btrieve::status;

constexpr char kKind[] = "kennung";
constexpr char kKey[] = "Pos_konto";
constexpr char kNumber[] = "Naechst";
constexpr char kCount[] = "GueltigeAnz";
constexpr char kSupplier[] = "LieferNr";
// The largest count the one-byte field keeps; readers take any count from 11 on as a full record.
constexpr int kMaxCount = 127;

const QString kDtxKind = QStringLiteral("D");

constexpr const char* kLineFields[] = {"Line1", "Line2", "Line3", "Line4",  "Line5", "Line6",
                                       "Line7", "Line8", "Line9", "Line10", "Line11"};
static_assert(std::size(kLineFields) == DatanormTexts::kLinesPerRecord &&
              std::size(kLineFields) == std::tuple_size_v<decltype(TextFieldIndexes::lines)>);

QString Text(const TVAccess& view, int field) {
  return QString::fromStdString(view.FieldText(field));
}

void Put(TVAccess& view, int field, const QString& value) {
  view.SetFieldValue(field, value.toStdString());
}

// The key of record `number` of the text in the cleared buffer.
void PutKey(TVAccess& view, const TextFieldIndexes& f, const QString& kind, const QString& key,
            int64_t number) {
  view.Clear();
  Put(view, f.kind, kind);
  Put(view, f.key, key);
  view.SetFieldValue(f.number, number);
}

// The record in the buffer belongs to the text (kind, key): Pos_konto compared trimmed, as the
// catalogue's long-text readers do.
bool OfText(const TVAccess& view, const TextFieldIndexes& f, const QString& kind,
            const QString& key) {
  return Text(view, f.kind) == kind && Text(view, f.key).trimmed() == key.trimmed();
}

// The record's Naechst; 0 when it reads as none.
int64_t Number(const TVAccess& view, const TextFieldIndexes& f) {
  const TFieldValue number = view.FieldValue(f.number);
  const int64_t* n = std::get_if<int64_t>(&number);
  return n ? *n : 0;
}

// The record after the one in the buffer on key 0, which is unique: the first at or after its
// Naechst + 1. A seek reads one record, where a Get Next after a seek reads a batch ahead, and
// the last step of every text leaves its records.
int16_t NextOnKey0(TVAccess& view, const TextFieldIndexes& f) {
  const int64_t n = Number(view, f);
  if (n < 1 || n >= int64_t(UINT32_MAX)) return view.GetNext();
  view.SetFieldValue(f.number, n + 1);
  return view.GetGreaterOrEqual();
}

bool EndOfText(int16_t status) {
  return status == st::kKeyNotFound || status == st::kEndOfFile;
}

// Deletes every record of the text in the view, from Naechst 0 on, so that a missing record in
// between stops nothing; the count deleted in `deleted`. 0, or the failing status.
int16_t DeleteAll(TVAccess& view, const TextFieldIndexes& f, const QString& kind,
                  const QString& key, int& deleted) {
  view.SetIndexNumber(0);
  PutKey(view, f, kind, key, 0);
  int16_t status = view.GetGreaterOrEqual();
  while (status == st::kSuccess && OfText(view, f, kind, key)) {
    if ((status = view.Delete()) != st::kSuccess) return status;
    ++deleted;
    PutKey(view, f, kind, key, 0);
    status = view.GetGreaterOrEqual();
  }
  return status == st::kSuccess || EndOfText(status) ? st::kSuccess : status;
}

// The transaction of the client the view works under (the default database's when it has none);
// joined, nothing is begun: the caller's transaction runs.
class ViewTransaction {
 public:
  ViewTransaction(const TVAccess& view, bool joined)
      // The transaction only reads the client's identity and state from the database.
      : transaction_(view.Client() ? const_cast<TBTRVDatabase&>(*view.Client())
                                   : TBTRVDatabase::DefaultDatabase(),
                     TBTRVClientTransaction::OnLeave::Abort) {
    if (!joined) transaction_.Begin();
  }
  bool Own() const { return transaction_.Own(); }
  int16_t Commit() { return transaction_.Commit(); }
  void Abort() { transaction_.Abort(); }

 private:
  TBTRVClientTransaction transaction_;
};

QString TargetName(TextTarget target) {
  return target == TextTarget::Dtx ? QStringLiteral("Datanorm-Text") : QStringLiteral("Langtext");
}

}  // namespace

QString TextStoreResult::Notice(TextTarget target, const QString& key) const {
  const QString name = TargetName(target) + u' ' + key.trimmed();
  switch (outcome) {
    case Done:
      return {};
    case KeyTooLong:
      return QStringLiteral("Textschlüssel zu lang: ") + key.trimmed();
    case DeleteFailed:
      return name + QStringLiteral(" konnte nicht gelöscht werden (Status %1).").arg(status);
    case InsertRefused:
    case CommitFailed:
      break;
  }
  return name + QStringLiteral(" konnte nicht gespeichert werden (Status %1).").arg(status);
}

DatanormTexts::DatanormTexts(const DatanormTextFiles& files, const QString& supplierAccount,
                             const DatanormTextOptions& options)
    : files_(files), supplier_(supplierAccount.trimmed()), options_(options) {
  if (!files_.dtx || !files_.ltx) throw std::invalid_argument("DatanormTexts: no DTX or LTX view");
}

void DatanormTexts::ClearLists() {
  dtxLines_.clear();
  ltxLines_.clear();
}

TVAccess& DatanormTexts::View(TextTarget target) const {
  return target == TextTarget::Dtx ? *files_.dtx : *files_.ltx;
}

const TextFieldIndexes& DatanormTexts::FieldsOf(const TVAccess& view) const {
  std::optional<TextFieldIndexes>& known = &view == files_.dtx   ? dtxFields_
                                           : &view == files_.ltx ? ltxFields_
                                                                 : lxnFields_;
  if (known) return *known;
  // An unknown name raises here, before anything is kept.
  TextFieldIndexes f;
  f.kind = view.FieldIndex(kKind);
  f.key = view.FieldIndex(kKey);
  f.number = view.FieldIndex(kNumber);
  // The rich texts have no lines.
  if (&view != files_.lxn) {
    f.count = view.FieldIndex(kCount);
    f.supplier = view.FieldIndex(kSupplier);
    for (size_t i = 0; i < f.lines.size(); ++i) f.lines[i] = view.FieldIndex(kLineFields[i]);
  }
  known = f;
  return *known;
}

QStringList& DatanormTexts::Lines(TextTarget target) {
  return target == TextTarget::Dtx ? dtxLines_ : ltxLines_;
}

bool DatanormTexts::KeyFits(TextTarget target, const QString& key) const {
  const int length = View(target).FieldTextLength(kKey);
  return length <= 0 || key.trimmed().size() <= length;
}

QString DatanormTexts::SharedTextKey(const QString& textNr) const {
  return supplier_ + textNr.trimmed();
}

QString DatanormTexts::FurtherTextKey(const QString& textNr) const {
  return QStringLiteral("E/") + supplier_ + textNr.trimmed();
}

int16_t DatanormTexts::DeleteRich(QChar kind, const QString& key, int& deleted) {
  if (!files_.lxn) return st::kSuccess;
  // Nothing here writes rich texts: a file that holds none at the first delete in the caller's
  // transaction holds none until it ends.
  if (callerTransaction_) {
    if (!richEmpty_) richEmpty_ = files_.lxn->RecordCount() == 0;
    if (*richEmpty_) return st::kSuccess;
  }
  return DeleteAll(*files_.lxn, FieldsOf(*files_.lxn), QString(kind), key, deleted);
}

TextStoreResult DatanormTexts::DeleteRecords(QChar kind, TextTarget target, const QString& key) {
  TextStoreResult result;
  if (!KeyFits(target, key)) {
    result.outcome = TextStoreResult::KeyTooLong;
    return result;
  }
  const QString trimmed = key.trimmed();
  if (target == TextTarget::Dtx) {
    // Deleted already in this run and not written since: nothing of it is stored.
    if (!lastDeletedKey_.isEmpty() && trimmed == lastDeletedKey_) return result;
    loaded_.reset();
    result.status = DeleteAll(*files_.dtx, FieldsOf(*files_.dtx), kDtxKind, key, result.records);
  } else if (loaded_ && loaded_->target == target && loaded_->kind == QString(kind) &&
             loaded_->key == key && !loaded_->stored) {
    // Just read, without a record: nothing to delete in LTX.
    result.status = DeleteRich(kind, key, result.records);
  } else {
    loaded_.reset();
    result.status =
        DeleteAll(*files_.ltx, FieldsOf(*files_.ltx), QString(kind), key, result.records);
    // Only an article's text has a rich form; a DTX key may equal some article's number.
    if (result.status == st::kSuccess) result.status = DeleteRich(kind, key, result.records);
  }
  if (result.status != st::kSuccess) {
    result.outcome = TextStoreResult::DeleteFailed;
    return result;
  }
  if (target == TextTarget::Dtx) lastDeletedKey_ = trimmed;
  return result;
}

TextStoreResult DatanormTexts::DeleteText(QChar kind, TextTarget target, const QString& key) {
  ViewTransaction transaction(View(target), callerTransaction_);
  TextStoreResult result = DeleteRecords(kind, target, key);
  if (!result.Ok()) {
    result.undone = transaction.Own() || result.records == 0;
    transaction.Abort();
    return result;
  }
  if (const int16_t status = transaction.Commit(); status != st::kSuccess) {
    result.outcome = TextStoreResult::CommitFailed;
    result.status = status;
    result.undone = false;
    if (target == TextTarget::Dtx) lastDeletedKey_.clear();
  }
  return result;
}

bool DatanormTexts::LoadText(QChar kind, TextTarget target, const QString& key) {
  QStringList& lines = Lines(target);
  lines.clear();
  const bool wanted = target == TextTarget::Dtx ? options_.mixedTexts : options_.longTexts;
  if (!wanted || !KeyFits(target, key)) return false;
  TVAccess& view = View(target);
  const QString kindText = target == TextTarget::Dtx ? kDtxKind : QString(kind);
  if (loaded_ && loaded_->target == target && loaded_->kind == kindText && loaded_->key == key) {
    lines = loaded_->lines;
    return loaded_->found;
  }
  view.SetIndexNumber(0);
  // From Naechst 0, as DeleteText goes, so that the read also tells whether the text has any
  // record; the lines are those from Naechst 1 on.
  const TextFieldIndexes& f = FieldsOf(view);
  PutKey(view, f, kindText, key, 0);
  Loaded read{target, kindText, key, false, false, {}};
  int16_t status = view.GetGreaterOrEqual();
  if (status == st::kSuccess && OfText(view, f, kindText, key) && Number(view, f) < 1) {
    read.stored = true;
    PutKey(view, f, kindText, key, 1);
    status = view.GetGreaterOrEqual();
  }
  for (; status == st::kSuccess && OfText(view, f, kindText, key); status = NextOnKey0(view, f)) {
    read.stored = true;
    if (Number(view, f) == 1) read.found = true;
    for (const int field : f.lines) {
      const QString line = QString::fromStdString(view.FieldText(field));
      if (!line.isEmpty()) lines << line;
    }
  }
  if (!callerTransaction_) return read.found;
  read.lines = lines;
  loaded_ = std::move(read);
  return loaded_->found;
}

void DatanormTexts::SetCallerTransaction(bool running) {
  callerTransaction_ = running;
  loaded_.reset();
  richEmpty_.reset();
}

int16_t DatanormTexts::InsertRecords(QChar kind, TextTarget target, const QString& key,
                                     const QStringList& lines, int& written) {
  TVAccess& view = View(target);
  view.SetIndexNumber(0);
  const QString kindText = target == TextTarget::Dtx ? kDtxKind : QString(kind);
  const TextFieldIndexes& f = FieldsOf(view);
  loaded_.reset();
  const qsizetype total = lines.size();
  for (qsizetype first = 0; first < total; first += kLinesPerRecord) {
    const qsizetype inRecord = std::min<qsizetype>(kLinesPerRecord, total - first);
    PutKey(view, f, kindText, key, written + 1);
    for (qsizetype i = 0; i < inRecord; ++i) Put(view, f.lines[size_t(i)], lines[first + i]);
    // A full record counts the lines up to its end; the one that ends the text one more than all.
    const qsizetype count = inRecord == kLinesPerRecord ? first + inRecord : total + 1;
    view.SetFieldValue(f.count, int64_t(std::min<qsizetype>(count, kMaxCount)));
    if (target == TextTarget::Dtx) Put(view, f.supplier, supplier_);
    if (const int16_t status = view.Insert(); status != st::kSuccess) return status;
    ++written;
  }
  return st::kSuccess;
}

TextStoreResult DatanormTexts::WriteText(QChar kind, TextTarget target, const QString& key) {
  QStringList lines;
  lines.swap(Lines(target));
  ViewTransaction transaction(View(target), callerTransaction_);
  TextStoreResult result = DeleteRecords(kind, target, key);
  const int deleted = result.records;
  result.records = 0;
  if (result.Ok()) {
    result.status = InsertRecords(kind, target, key, lines, result.records);
    if (result.status != st::kSuccess) {
      result.outcome = TextStoreResult::InsertRefused;
      result.record = result.records + 1;
    }
  }
  if (!result.Ok()) {
    result.undone = transaction.Own() || (deleted == 0 && result.records == 0);
    transaction.Abort();
    // What the text holds now is not known to be nothing.
    if (target == TextTarget::Dtx && result.outcome != TextStoreResult::KeyTooLong)
      lastDeletedKey_.clear();
    return result;
  }
  if (const int16_t status = transaction.Commit(); status != st::kSuccess) {
    result.outcome = TextStoreResult::CommitFailed;
    result.status = status;
    result.undone = false;
  }
  // Written, the key no longer names an empty text that a later delete may pass over.
  if (target == TextTarget::Dtx && (result.records > 0 || !result.Ok())) lastDeletedKey_.clear();
  return result;
}

void DatanormTexts::AddTextLine(const QString& prefix, const QString& text) {
  const QString line = prefix + text;
  if (prefix.startsWith(QStringLiteral("#E/")) && ltxLines_.contains(line)) return;
  ltxLines_ << line;
}

void DatanormTexts::AddInsertTextReference(const QString& textNr, const QString& line) {
  AddTextLine(QStringLiteral("#E/"), supplier_ + textNr.trimmed());
  QString rest = line.left(kValueScanLength);
  for (;;) {
    qsizetype start = 0;
    while (start < rest.size() && rest[start] == u'$') ++start;
    rest = rest.mid(start);
    const qsizetype end = rest.indexOf(u'$');
    if (end < 0) break;
    AddTextLine(QStringLiteral("&"), rest.left(end + 1));
    rest = rest.mid(end + 1);
  }
}

void DatanormTexts::AddDLine(const DatanormDLine& line) {
  const QString kind = line.kind.trimmed();
  if (kind == u"E") {
    AddInsertTextReference(line.textNr, line.text);
  } else if (kind == u"F") {
    AddTextLine({}, line.text);
  } else if (kind == u"T") {
    AddTextLine(QStringLiteral("#"), supplier_ + line.textNr.trimmed());
  }
}

void DatanormTexts::AddDRecord(const DatanormDLine& first, const DatanormDLine& second) {
  AddDLine(first);
  AddDLine(second);
}

TextStoreResult DatanormTexts::AddLongTextReference(QChar kind, const QString& articleKey,
                                                    bool keepExisting, const QString& longTextNr) {
  if (longTextNr.trimmed().isEmpty()) return {};
  const bool exists = LoadText(kind, TextTarget::Ltx, articleKey);
  if (keepExisting && exists) return {};
  AddTextLine(QStringLiteral("#"), supplier_ + longTextNr.trimmed());
  return WriteText(kind, TextTarget::Ltx, articleKey);
}

namespace {

// Appends the record's lines: Zeile1, and Zeile2 when it is not empty.
void Collect(QStringList& lines, const DatanormTextRecord& record) {
  lines << record.zeile1;
  if (!record.zeile2.isEmpty()) lines << record.zeile2;
}

}  // namespace

TextReadResult DatanormTexts::ReadSharedText(QChar kind, bool onlyNew,
                                             const DatanormTextRecord& first,
                                             const NextTextRecord& next) {
  TextReadResult result;
  const QString number = first.textNr.trimmed();
  const QString key = SharedTextKey(number);
  DatanormTextRecord record;
  const auto sameText = [&] { return record.kind == 'T' && record.textNr.trimmed() == number; };
  if (onlyNew && !options_.onlyLongTextNew && first.zeilenNr.trimmed() == u"1" &&
      LoadText(kind, TextTarget::Dtx, key)) {
    result.kept = true;
    do {
      result.pending = next(record);
    } while (result.pending && sameText());
    return result;
  }
  // The list starts empty: the write below replaces whatever is stored under the key.
  dtxLines_.clear();
  Collect(dtxLines_, first);
  while ((result.pending = next(record)) && sameText()) Collect(dtxLines_, record);
  result.stored = WriteText(kind, TextTarget::Dtx, key);
  return result;
}

TextReadResult DatanormTexts::ReadFurtherText(QChar kind, bool onlyNew,
                                              const DatanormTextRecord& first,
                                              const NextTextRecord& next) {
  TextReadResult result;
  const QString key = FurtherTextKey(first.textNr);
  if (LoadText(kind, TextTarget::Dtx, key) && onlyNew) {
    result.kept = true;
    return result;
  }
  // A text found (a change record) goes on after its stored lines.
  Collect(dtxLines_, first);
  DatanormTextRecord record;
  while ((result.pending = next(record)) && record.kind == 'E' && record.textNr == first.textNr)
    Collect(dtxLines_, record);
  result.stored = WriteText(kind, TextTarget::Dtx, key);
  return result;
}

}  // namespace dnorm
