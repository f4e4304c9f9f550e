/*
 * Turns a delimited text file into records of one target table, one source line at a time. Run
 * resolves the connections once with PrepareConnections, then hands each decoded line to ReadLine,
 * which clears the views, reads an existing record with LookUp, lays the line's columns over it
 * with Assign, derives further fields with TargetRules and writes the result with Store. The steps
 * share the target view's record buffer and line_, so their order matters. Writes collect in a
 * transaction that is committed at timed intervals, before a message opened through Show, and at
 * the end of the run.
 */
#include "import/core/dataimport/DataImportRun.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <exception>

#include "BTRVCodePage.h"
#include "ControllKeys.h"
#include "MessageService.h"
#include "VAccess.h"
#include "WKConvertDate.h"
#include "import/core/datanorm/DatanormGroupsSupplier.h"

namespace dataimp {

namespace {

constexpr int16_t kStatusNotFound = 4;
constexpr int16_t kStatusDuplicate = 5;

struct TTargetRow {
  const char* text;
  TableId table;
};

// The rows must stand in the order of TTarget: TargetFromText casts a row number to the enum,
// TargetText and TargetTable index with the enum value. LookUp indexes its "D", "K", "P" table the
// same way, so the three address targets must keep the values 0 to 2.
const TTargetRow kTargets[kTargetCount] = {
    {"Kunden", kTableCustomer},
    {"Lieferanten", kTableSupplier},
    {"Personal", kTableStaff},
    {"Material", kTableMaterial},
    {"Leistungen", kTableService},
    {"Langtexte", kTableLongText},
    {"Lieferantenpreise", kTableSupplierPrice},
    {"Fremdleistungen", kTableOutsideService},
    {"Geräte", kTableDevice},
    {"Offene Posten", kTableOp},
    {"Nachkalkulation", kTableCostBooking},
};

QString Read(TVAccess& view, const char* field) {
  return QString::fromStdString(view.FieldText(field));
}

// Text that is no number counts as 0, and the callers treat 0 as "not given".
double ReadNumber(TVAccess& view, const char* field) {
  return ParseNumber(Read(view, field)).value_or(0);
}

void Write(TVAccess& view, const char* field, const QString& value) {
  view.SetFieldValue(field, TFieldValue(value.toStdString()));
}

// The field name of a connection may differ in case from the name in the table, so rules tied to a
// field compare this way, matching the lower-cased check in PrepareConnections.
bool SameName(const QString& field, const char* name) {
  return field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// The date in a text as the kit's date form, empty when it is none.
std::optional<TWKConvertDate> ReadDate(const QString& text) {
  // An exception from the conversion becomes "no date", so an unreadable date costs the field and
  // not the run. A date value of 0 or below is treated the same way.
  try {
    TWKConvertDate date;
    date.SetAsString(text.trimmed());
    if (date.AsDate() <= 0) return std::nullopt;
    return date;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

const QString TDataImportRun::kOhneKZ = QStringLiteral(
    "Die Adresszuordnung benötigt eine eindeutiges Kennzeichen!\r\n"
    "Das Datenbankfeld \"KZ\" wurde nicht mit der entsprechenden\r\n"
    "Information gefüllt!\r\n"
    "Setzten Sie über die \"Konstante\" folgendes Kennzeichen:\r\n"
    "für: Kunden = \"D\" | Lieferanten = \"K\" | Personal = \"P\"\r\n"
    "DIE ÜBERNAHME WIRD ANGEHALTEN!");

// The list is built on the first call and kept for the rest of the program, so the returned
// reference stays valid.
const QStringList& TargetItems() {
  static const QStringList items = [] {
    QStringList list;
    for (const TTargetRow& row : kTargets) list << QString::fromUtf8(row.text);
    return list;
  }();
  return items;
}

// The match is exact, including case; text that is not in the list gives nullopt.
std::optional<TTarget> TargetFromText(const QString& text) {
  const qsizetype i = TargetItems().indexOf(text);
  if (i < 0) return std::nullopt;
  return TTarget(i);
}

QString TargetText(TTarget target) {
  return TargetItems()[int(target)];
}

TableId TargetTable(TTarget target) {
  return kTargets[int(target)].table;
}

// These targets share the key KZ, Konto and Extension that LookUp fills, and Store insists on a KZ
// for them.
bool IsAddress(TTarget target) {
  return target == TTarget::Kunden || target == TTarget::Lieferanten || target == TTarget::Personal;
}

// Store updates records of these targets alone; the others are inserted.
bool OffersPflege(TTarget target) {
  return IsAddress(target) || target == TTarget::Material || target == TTarget::Lieferantenpreise;
}

bool OffersWagePrice(TTarget target) {
  return target == TTarget::Material || target == TTarget::Leistungen;
}

// A skipLines below 2 adds nothing, and the heading line is counted on top. With a heading,
// skipLines 1 gives 1 and skipLines 3 gives 4; without a heading, 3 stays 3.
int LinesToSkip(int skipLines, bool firstLineData) {
  return (skipLines >= 2 ? skipLines : 0) + (firstLineData ? 0 : 1);
}

// The encoding is decided line by line: dosWin forces cp850; otherwise UTF-8 is tried and the
// whole line falls back to cp1252 on an error. A lone byte E4 before an ASCII letter is invalid
// UTF-8, for example, and so reads as "ä".
QString DecodeSourceLine(const QByteArray& bytes, bool dosWin) {
  const auto decode = [&bytes](TCodePageTable page) {
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
      text[i] = QChar(CodePageChar(page, uint8_t(bytes[i])));
    return text;
  };
  // Plain ASCII reads the same in every page.
  if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; }))
    return QString::fromLatin1(bytes);
  if (dosWin) return decode(TCodePageTable::cp850);
  // Stateless makes a sequence cut off at the end of the line an error instead of holding it back
  // for a next call.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // The result is stored as a QString, not auto: the decoder returns a lazy proxy, and the
  // conversion has to have run before hasError is asked.
  QString text = utf8(bytes);
  return utf8.hasError() ? decode(TCodePageTable::cp1252) : text;
}

TDataImportRun::TDataImportRun(TTarget target, const TDataImportOptions& options,
                               QStringList connections, const TDataImportViews& views,
                               const TDataImportFirm& firm, TDataImportHost& host,
                               MessageService& messages)
    : target_(target),
      options_(options),
      connectionTexts_(std::move(connections)),
      views_(views),
      firm_(firm),
      host_(host),
      messages_(messages),
      cutter_(options.separator, options.quoted) {}

// Commits a transaction still open when the object goes away, for instance after an exception, so
// that records already written are kept. After a normal return of Run none is open.
TDataImportRun::~TDataImportRun() {
  Commit();
}

// True also when no transaction is open. The transaction is released before the message appears,
// so a failed one is neither kept open behind the box nor committed a second time.
bool TDataImportRun::Commit() {
  if (!transaction_) return true;
  const int16_t status = transaction_->Commit();
  transaction_.reset();
  if (status == 0) return true;
  messages_.Show(MessageKind::Error, kCaption,
                 QStringLiteral("Die Daten konnten nicht gespeichert werden (Status %1)!\r\n"
                                "Die Übernahme wird angehalten.")
                     .arg(status));
  return false;
}

// Commits first, so that no transaction stays open while the box waits for the user.
void TDataImportRun::Show(MessageKind kind, const QString& text) {
  Commit();
  messages_.Show(kind, kCaption, text);
}

void TDataImportRun::Hint(const QString& text) {
  hints_ << text;
}

// Does the name checks and index look-ups once, so that Assign can work by index on each line.
// Invalid connections and unknown fields are dropped with a hint; the remaining connections are
// still used.
void TDataImportRun::PrepareConnections() {
  connections_.clear();
  std::set<QString> fields;
  TVAccess& view = *views_.target;
  view.Init();
  for (int i = 0; i < view.FieldCount(); ++i) {
    view.SetFieldIndex(i);
    fields.insert(QString::fromStdString(view.FieldName()).toLower());
  }
  // Remembers what was already reported: two connections to the same unknown field, even in
  // different case, give one hint.
  std::set<QString> named;
  for (const QString& text : connectionTexts_) {
    TConnection connection = ParseConnection(text);
    if (!connection.valid) {
      if (named.insert(text).second)
        Hint(QStringLiteral("Verbindung >%1< ist ungültig und wird übergangen.").arg(text));
      continue;
    }
    if (!connection.field.isEmpty() && !fields.count(connection.field.toLower())) {
      if (named.insert(connection.field.toLower()).second)
        Hint(QStringLiteral("Feld >%1< gibt es in der Datenart \"%2\" nicht; es wird nichts "
                            "zugewiesen.")
                 .arg(connection.field, TargetText(target_)));
      continue;
    }
    TPrepared prepared;
    if (!connection.field.isEmpty()) {
      const std::string name = connection.field.toStdString();
      prepared.index = view.FieldIndex(name);
      prepared.capacity = view.FieldTextLength(name);
      // Line1 of a long text is marked because its value may be longer than one field: Assign
      // gathers it in longText_ instead of writing it to the view.
      prepared.longText = target_ == TTarget::Langtexte && SameName(connection.field, "Line1");
    }
    prepared.connection = std::move(connection);
    connections_.push_back(std::move(prepared));
  }
  // Cached indexes belong to the current target view and are dropped here. joined_ gets one flag
  // per field, because Assign subscripts it with the field index.
  indexes_.clear();
  joined_.assign(size_t(view.FieldCount()), false);
}

TDataImportRun::TOutcome TDataImportRun::Run() {
  hints_.clear();
  counts_ = {};
  abort_ = false;
  if (messages_.Ask(MessageKind::Warning, kCaption, kWarnung, MessageButtons::OkCancel,
                    MessageAnswer::Ok) != MessageAnswer::Ok)
    return TOutcome::Cancelled;
  duplicateShown_ = false;
  supplierRead_ = false;
  supplierName_.clear();
  if (options_.source.isEmpty()) return TOutcome::Cancelled;
  QFile file(options_.source);
  if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly)) {
    messages_.Show(MessageKind::Information, kCaption, kNichtGefunden);
    return TOutcome::NoSource;
  }
  PrepareConnections();
  host_.Started();
  progress_ = 0;
  host_.Progress(0);
  sinceEvents_.start();
  skipped_ = 0;
  // skipped_ counts the lines really read, fewer than asked for in a short file, because it is the
  // offset for line numbers in hints: after 2 skipped lines the fifth data line is reported as
  // "Zeile: 7".
  for (int i = LinesToSkip(options_.skipLines, options_.firstLineData); i > 0 && !file.atEnd();
       --i, ++skipped_)
    file.readLine();

  TOutcome outcome = TOutcome::Done;
  while (!file.atEnd()) {
    if (abort_) {
      outcome = TOutcome::Aborted;
      break;
    }
    // The line end is stripped for both LF and CRLF files. A line that is empty afterwards still
    // goes through ReadLine and is counted.
    QByteArray bytes = file.readLine();
    while (bytes.endsWith('\n') || bytes.endsWith('\r')) bytes.chop(1);
    // The first line after a commit opens the next transaction. If Begin fails, transaction_ stays
    // empty, Commit then has nothing to do and reports success, and the next line tries again.
    if (!transaction_) {
      transaction_ = std::make_unique<TVAccessTransaction>();
      // Not begun: the records are written one by one.
      if (transaction_->Begin() != 0) transaction_.reset();
    }
    // Either call returns false only when the run must stop, and the user has been told by then. A
    // refused record is no reason to stop: ReadLine returns true for it.
    if (!ReadLine(DecodeSourceLine(bytes, options_.dosWin)) || !EventsAndProgress()) {
      outcome = TOutcome::Stopped;
      break;
    }
  }
  // Runs on every way out of the loop, so records written before an abort or stop are kept.
  if (!Commit()) outcome = TOutcome::Stopped;
  // Catches an abort raised during the last line, when the loop ends at the end of the file
  // without testing abort_ again.
  if (outcome == TOutcome::Done && abort_) outcome = TOutcome::Aborted;
  file.close();
  // A stopped run has already shown its own error, so the closing message is left out.
  if (outcome != TOutcome::Stopped) messages_.Show(MessageKind::Information, kCaption, kBeendet);
  // After the box: a hint window that stays on top would hide it.
  if (!hints_.isEmpty()) host_.ShowHints(hints_);
  progress_ = 0;
  host_.Progress(0);
  abort_ = false;
  return outcome;
}

// Does its work at most once per kEventsMs, so the size of a transaction depends on time and not
// on a number of lines. The commit comes before LetEventsThrough, so that no transaction is open
// while other code runs.
bool TDataImportRun::EventsAndProgress() {
  if (sinceEvents_.elapsed() < kEventsMs) return true;
  sinceEvents_.restart();
  if (!Commit()) return false;
  host_.Progress(progress_);
  host_.LetEventsThrough();
  return true;
}

bool TDataImportRun::ReadLine(const QString& line) {
  ++counts_.lines;
  // Without clearing, a field that this line leaves empty would carry the value of the line
  // before. Views not supplied are null and passed over.
  for (TVAccess* view : {views_.wageKinds, views_.staff, views_.projects, views_.target})
    if (view) view->Clear();
  // The devices view can be the target view itself, which the loop above has already cleared.
  if (views_.devices && views_.devices != views_.target) views_.devices->Clear();
  line_ = {};
  std::fill(joined_.begin(), joined_.end(), false);
  longText_.clear();
  lookedUp_ = false;
  lookUpStatus_ = -1;
  // The number of lines is not known in advance, so the progress runs from 0 to 100 and starts
  // again.
  progress_ = progress_ >= 100 ? 0 : progress_ + 1;
  cutter_.SetLine(line);

  // Must come before the assignments: the record found fills the view, and the line's columns then
  // replace just the fields they supply. Read afterwards, it would overwrite the new values.
  LookUp();
  for (const TPrepared& prepared : connections_) {
    if (abort_) break;
    Assign(prepared);
  }
  TargetRules();
  // CostBooking fills the complaint. Such a line is counted as refused and the run continues.
  if (!line_.complaint.isEmpty()) {
    Hint(QStringLiteral("Zeile: %1  %2 nicht gebucht!")
             .arg(skipped_ + counts_.lines)
             .arg(line_.complaint));
    ++counts_.refused;
    return true;
  }
  return Store();
}

// Returns a constant's text or a column's trimmed value, and nullopt for an operator, which it
// leaves in op for a later call; the caller must therefore keep op alive across the parts. With
// "00 | *1.19 & 03 | Preis" the first call stores "*1.19", and the second turns column 3 "10,00"
// into "11,9".
std::optional<QString> TDataImportRun::PartValue(const TConnectionPart& part, QString& op,
                                                 bool& applied) const {
  applied = false;
  if (part.IsConstant()) {
    if (!part.IsOperator()) return part.constant;
    op = part.constant;
    return std::nullopt;
  }
  QString value = cutter_.Column(part.column).trimmed();
  if (!op.isEmpty() && !value.isEmpty()) {
    // Set even if ApplyOperator yields nothing: the column's own text then stands, but Assign
    // still lets it replace the field instead of joining it.
    applied = true;
    if (const auto result = ApplyOperator(op, value)) value = *result;
  }
  return value;
}

// Gives a connection's text without touching the view, for use as a look-up key. Empty parts leave
// no extra blank: "4711", "" and "A" give "4711 A".
QString TDataImportRun::ValueOf(const TConnection& connection) const {
  QString value;
  QString op;
  bool applied = false;
  for (const TConnectionPart& part : connection.parts) {
    const std::optional<QString> v = PartValue(part, op, applied);
    if (!v || v->isEmpty()) continue;
    value = value.isEmpty() ? *v : value + u' ' + *v;
  }
  return value;
}

// Builds the key of the record this line is about and reads it into the target view. lookedUp_
// says that a key was complete enough to search, lookUpStatus_ 0 that the record exists; Store
// needs both to choose an update. Targets without a branch here are not looked up.
void TDataImportRun::LookUp() {
  TVAccess& view = *views_.target;
  auto fieldIs = [](const TConnection& c, const char* name) { return SameName(c.field, name); };
  if (IsAddress(target_)) {
    static const char* const kinds[] = {"D", "K", "P"};
    for (const TPrepared& prepared : connections_) {
      const TConnection& connection = prepared.connection;
      // The first Konto connection that yields a value decides; empty ones are passed over.
      if (!fieldIs(connection, "Konto")) continue;
      const QString konto = ValueOf(connection);
      if (konto.isEmpty()) continue;
      view.SetIndexNumber(0);
      Write(view, "KZ", QString::fromLatin1(kinds[int(target_)]));
      Write(view, "Konto", konto);
      Write(view, "Extension", QStringLiteral("0"));
      lookUpStatus_ = view.GetEqual();
      lookedUp_ = true;
      return;
    }
  } else if (target_ == TTarget::Lieferantenpreise) {
    QString article, supplier;
    for (const TPrepared& prepared : connections_) {
      const TConnection& connection = prepared.connection;
      // The isEmpty tests keep the first non-empty value of each key field, and the loop ends once
      // both are known.
      if (fieldIs(connection, "P_Konto") && article.isEmpty()) article = ValueOf(connection);
      if (fieldIs(connection, "LifNr") && supplier.isEmpty()) supplier = ValueOf(connection);
      if (!article.isEmpty() && !supplier.isEmpty()) break;
    }
    // The supplier is read on the first data line alone; Store uses the name found there for the
    // later lines too.
    if (counts_.lines == 1 && !supplier.isEmpty()) ReadSupplier(supplier);
    if (!article.isEmpty() && !supplier.isEmpty()) {
      view.SetIndexNumber(0);
      Write(view, "P_Konto", article);
      Write(view, "LifNr", supplier);
      lookUpStatus_ = view.GetEqual();
      lookedUp_ = true;
    }
  } else if (target_ == TTarget::Material && options_.pflege) {
    // Material is looked up only with options_.pflege; otherwise lookedUp_ stays false and Store
    // inserts. The loop does not end at M_Konto, because LiefNr may stand after it.
    for (const TPrepared& prepared : connections_) {
      const TConnection& connection = prepared.connection;
      if (counts_.lines == 1 && fieldIs(connection, "LiefNr")) ReadSupplier(ValueOf(connection));
      if (!fieldIs(connection, "M_Konto")) continue;
      const QString article = ValueOf(connection);
      if (article.isEmpty()) continue;
      view.SetIndexNumber(0);
      Write(view, "M_Konto", article);
      lookUpStatus_ = view.GetEqual();
      lookedUp_ = true;
    }
  }
}

void TDataImportRun::ReadSupplier(const QString& number) {
  if (supplierRead_ || number.isEmpty()) return;
  // Set before the read, so a supplier that cannot be found is not searched for again in this run.
  supplierRead_ = true;
  TVAccess* suppliers = host_.SupplierView();
  if (!suppliers) return;
  const std::optional<dnorm::TSupplierAddress> address =
      dnorm::ReadSupplierAddress(*suppliers, number);
  if (!address) return;
  // The branche text serves as the name unless anschrift12 is 1 or the text is empty; then
  // bezeichn is taken.
  supplierName_ =
      firm_.anschrift12 != 1 && !address->branche.isEmpty() ? address->branche : address->bezeichn;
}

// Converts dates to the form the target stores and copies the values CostBooking needs into line_.
// An unreadable date comes back empty, so Assign leaves the field alone; for Datum, line_.datum is
// empty too and CostBooking reports it as missing.
QString TDataImportRun::Special(const QString& field, const QString& value) {
  if (target_ == TTarget::OffenePosten) {
    for (const char* name : {"Belegdatum", "Zieldatum", "RADate", "ZlGerWartet", "SkontoDatum"})
      if (SameName(field, name)) {
        const auto date = ReadDate(value);
        return date ? QString::number(qint64(date->AsDate())) : QString();
      }
  }
  if (target_ == TTarget::Nachkalkulation) {
    for (const char* name : {"Datum", "BuchDatum", "AnlageDatum", "Monat"})
      if (SameName(field, name)) {
        const auto date = ReadDate(value);
        const QString text = !date                      ? QString()
                             : SameName(field, "Monat") ? date->AsMonthString()
                                                        : date->AsString();
        if (SameName(field, "Datum")) line_.datum = text;
        return text;
      }
    if (SameName(field, "ProjektNr")) line_.projektNr = value;
    if (SameName(field, "EinzelPreis")) line_.einzelPreis = value;
    if (SameName(field, "UKontoNr")) line_.lohnart = value;
    if (SameName(field, "KontoNr")) line_.konto = value;
  }
  return value;
}

// A single part overwrites the field; several parts are joined with a blank. With a capacity of
// 10, "Schraube" and "M8x40" end up as "Schraube M".
void TDataImportRun::Assign(const TPrepared& prepared) {
  TVAccess& view = *views_.target;
  const TConnection& connection = prepared.connection;
  QString op;
  const bool joining = connection.parts.size() > 1;
  for (const TConnectionPart& part : connection.parts) {
    if (abort_) return;
    bool applied = false;
    std::optional<QString> partValue = PartValue(part, op, applied);
    // An operator part assigns nothing itself; it now waits in op for the next column.
    if (!partValue) continue;
    QString value = *partValue;
    // A value the operator worked on replaces the field's content.
    const bool join = joining && !applied;
    if (prepared.index < 0) continue;
    if (prepared.longText) {
      // The text memo takes the whole value; its lines are written at the end of the line.
      if (value.trimmed().isEmpty()) continue;
      longText_ = join && !longText_.isEmpty() ? longText_ + u' ' + value : value;
      continue;
    }
    if (target_ == TTarget::OffenePosten || target_ == TTarget::Nachkalkulation)
      value = Special(connection.field, value);
    if (prepared.capacity > 0) value = value.left(prepared.capacity);
    // An empty column leaves the field as it is, which for a record found by LookUp is the stored
    // value.
    if (value.trimmed().isEmpty()) continue;
    if (join) {
      // The first non-empty part of a join empties the field, so that text from a looked-up record
      // is not put in front of the new text. The flag belongs to the field, so a second joining
      // connection to the same field appends.
      if (!joined_[size_t(prepared.index)]) {
        joined_[size_t(prepared.index)] = true;
        view.SetFieldValue(prepared.index, TFieldValue(std::string()));
      }
      const QString before = QString::fromStdString(view.FieldText(prepared.index)).trimmed();
      if (!before.isEmpty()) value = before + u' ' + value;
      // The cut above limited the part alone; the joined text can exceed the capacity again.
      if (prepared.capacity > 0) value = value.left(prepared.capacity);
    }
    view.SetFieldValue(prepared.index, TFieldValue(value.toStdString()));
  }
}

int TDataImportRun::Index(const char* field) {
  for (const auto& [name, index] : indexes_)
    if (name == field) return index;
  const int index = views_.target->FieldIndex(field);
  indexes_.emplace_back(field, index);
  return index;
}

QString TDataImportRun::Text(const char* field) {
  return QString::fromStdString(views_.target->FieldText(Index(field)));
}

// Takes the field in whichever type the view holds it; text is parsed, and an empty or unreadable
// value counts as 0.
double TDataImportRun::Number(const char* field) {
  const TFieldValue value = views_.target->FieldValue(Index(field));
  if (const double* d = std::get_if<double>(&value)) return *d;
  if (const int64_t* i = std::get_if<int64_t>(&value)) return double(*i);
  if (const std::string* t = std::get_if<std::string>(&value))
    return ParseNumber(QString::fromStdString(*t)).value_or(0);
  return 0;
}

void TDataImportRun::Set(const char* field, const QString& value) {
  views_.target->SetFieldValue(Index(field), TFieldValue(value.toStdString()));
}

void TDataImportRun::SetNumber(const char* field, double value) {
  views_.target->SetFieldValue(Index(field), TFieldValue(value));
}

// Derives fields after all columns are assigned. Defaults go only into fields that are 0, so
// imported or stored values survive. A discount needs both prices, which also rules out a division
// by 0: Einkauf 60 and Verkauf 80 give Rabatt1 25.
void TDataImportRun::TargetRules() {
  switch (target_) {
    case TTarget::Material: {
      if (Number("ErloesKto") == 0) Set("ErloesKto", firm_.ekto2);
      if (Number("KalkFaktor") == 0) SetNumber("KalkFaktor", 1);
      const double einkauf = Number("Einkauf");
      const double verkauf = Number("Verkauf");
      if (einkauf != 0 && verkauf != 0)
        SetNumber("Rabatt1", TControllKeys::Round2((1 - einkauf / verkauf) * 100));
      break;
    }
    case TTarget::Lieferantenpreise: {
      const double ek = Number("EK");
      const double vk = Number("VK");
      if (ek != 0 && vk != 0) SetNumber("Rab1", TControllKeys::Round2((1 - ek / vk) * 100));
      break;
    }
    case TTarget::Nachkalkulation:
      CostBooking();
      break;
    default:
      break;
  }
  if (options_.computeWage && OffersWagePrice(target_)) WagePrice();
}

// bmLohn is an hourly figure, so dividing by 60 prices times given in minutes: 48 an hour is 0.8 a
// minute, and a Zeit of 15 gives 12. Without a bmLohn function the fields stay as they are.
void TDataImportRun::WagePrice() {
  if (!firm_.bmLohn) return;
  const double minute = firm_.bmLohn() / 60;
  if (target_ == TTarget::Material) {
    Set("PreisZeit", FormatNumber(TControllKeys::Round2(minute * Number("Zeit"))));
    return;
  }
  const double netto1 = TControllKeys::Round2(minute * Number("Zeit1"));
  Set("Netto1", FormatNumber(netto1));
  // Starts from the Netto1 just computed and adds the other four from the view, imported or
  // stored.
  double ep = netto1;
  for (const char* field : {"Netto2", "Netto3", "Netto4", "Netto5"}) ep += Number(field);
  Set("EP", FormatNumber(TControllKeys::Round2(ep)));
}

// Evaluates the record now in the wage kind view, so the caller must have read or cleared it. A
// Lohn above 0 takes precedence over baseWage. Base 20 with ZulProz 10 and Zul1 1 gives a rate of
// 23.
void TDataImportRun::ReadWageKind(double& rate, double& surchargePercent, double& surchargeAmount,
                                  double baseWage, int& timeMark) {
  TVAccess& lha = *views_.wageKinds;
  const QString kla = Read(lha, "K_L_a");
  if (surchargePercent == 0 && kla == QStringLiteral("False")) {
    surchargePercent = firm_.postCalc[1];
    surchargeAmount = firm_.postCalc[2];
  }
  if (kla == QStringLiteral("True")) surchargePercent = surchargeAmount = 0;
  const double lohn = ReadNumber(lha, "Lohn");
  const double base = lohn > 0 ? lohn : baseWage;
  rate = base + base * ReadNumber(lha, "ZulProz") / 100 + ReadNumber(lha, "Zul1") +
         ReadNumber(lha, "Zul2") + ReadNumber(lha, "Zul3");
  timeMark = Read(lha, "K_Z_K") == QStringLiteral("False") ? 2 : 1;
}

// Collects complaints instead of ending at the first, so that one hint names what the line lacks.
// A non-empty complaint makes ReadLine refuse the line.
void TDataImportRun::CostBooking() {
  QString& complaint = line_.complaint;
  // 1. The project and its customer.
  if (!line_.projektNr.isEmpty()) {
    // The project is searched only when the line brought no customer number.
    if (Text("KundenNr").trimmed().isEmpty() && views_.projects) {
      TVAccess& fkt = *views_.projects;
      fkt.Clear();
      fkt.SetIndexNumber(6);
      Write(fkt, "Key", TControllKeys::LeftJustify(line_.projektNr, 10));
      if (fkt.GetEqual() == 0) {
        Set("KundenNr", Read(fkt, "Konto").trimmed());
      } else {
        complaint += QStringLiteral("Projektnummer >%1< nicht gefunden | ").arg(line_.projektNr);
        // An unknown project counts as missing from here on, which keeps the wage fields below
        // from being filled.
        line_.projektNr.clear();
      }
    }
  } else {
    complaint += QStringLiteral("Projektnummer fehlt | ");
  }
  // 2. The date.
  if (line_.datum.isEmpty()) complaint += QStringLiteral("Datum fehlt | ");
  const double menge = Number("Menge");

  // 3. The device from the devices.
  if (options_.deviceFromMaster && views_.devices) {
    TVAccess& ger = *views_.devices;
    if (line_.konto.isEmpty()) {
      complaint += QStringLiteral("Gerätenummer ist leer | ");
    } else {
      ger.Clear();
      ger.SetIndexNumber(0);
      Write(ger, "G_Konto", line_.konto);
      if (ger.GetEqual() == 0) {
        const double satz = ReadNumber(ger, "StdSatz");
        Set("KontoNr", line_.konto);
        Set("KtoBez1", Read(ger, "Bezeichn").trimmed());
        Set("EinzelPreis", FormatNumber(satz));
        Set("GesamtPreis", FormatNumber(TControllKeys::Round2(menge * satz)));
      } else {
        complaint += QStringLiteral("Gerätenummer >%1< nicht gefunden | ").arg(line_.konto);
      }
    }
    if (menge == 0) complaint += QStringLiteral(" Menge oder Zeit fehlt | ");
  }

  // 4. The wage costs from the staff and wage kinds.
  if (!options_.wageFromMaster || !views_.staff || !views_.wageKinds) return;
  double percent = firm_.postCalc[1];
  double amount = firm_.postCalc[2];
  double rate = 0;
  int timeMark = 2;
  QString wageKind, wageKindName;
  auto evaluate = [&](double base) {
    wageKind = Read(*views_.wageKinds, "Konto").trimmed();
    wageKindName = Read(*views_.wageKinds, "Bezeichn").trimmed();
    ReadWageKind(rate, percent, amount, base, timeMark);
  };
  auto readWageKind = [this](const QString& konto) {
    if (konto.isEmpty()) return false;
    TVAccess& lha = *views_.wageKinds;
    lha.Clear();
    lha.SetIndexNumber(0);
    Write(lha, "Konto", konto);
    return lha.GetEqual() == 0;
  };
  if (!line_.konto.isEmpty()) {
    TVAccess& per = *views_.staff;
    per.Clear();
    per.SetIndexNumber(0);
    Write(per, "KZ", QStringLiteral("P"));
    Write(per, "Konto", line_.konto);
    Write(per, "Extension", QStringLiteral("0"));
    if (per.GetEqual() == 0) {
      Set("KontoNr", line_.konto);
      Set("KtoBez1", Read(per, "Bezeichn").trimmed());
      const double base = ReadNumber(per, "StdLohn");
      // The first pass works on a cleared wage record, so the employee's StdLohn becomes the rate
      // even if no wage kind is found. The second pass, after a successful read of Lohnart,
      // replaces it.
      views_.wageKinds->Clear();
      evaluate(base);
      wageKind.clear();
      const QString lohnart = Read(per, "Lohnart").trimmed();
      if (readWageKind(lohnart)) evaluate(base);
    } else {
      complaint += QStringLiteral("Personalnummer >%1< nicht gefunden | ").arg(line_.konto);
      line_.konto.clear();
      line_.lohnart.clear();
    }
  } else {
    complaint += QStringLiteral("Personalnummer ist leer | ");
    if (readWageKind(line_.lohnart))
      evaluate(0);
    else
      line_.lohnart.clear();
  }
  // A price in the line beats the rate from the master records; an explicit 0 does too and is then
  // reported as a missing wage.
  if (const auto price = ParseNumber(line_.einzelPreis)) rate = *price;
  if (rate == 0)
    complaint +=
        !line_.konto.isEmpty()
            ? QStringLiteral(" Stundenlohn bei Personalnummer >%1< fehlt | ").arg(line_.konto)
            : QStringLiteral(" Stundenlohn fehlt | ");
  if (menge == 0) complaint += QStringLiteral(" Menge oder Zeit fehlt | ");
  if (rate != 0 && !line_.projektNr.isEmpty() && !line_.konto.isEmpty() && menge != 0 &&
      !line_.datum.isEmpty()) {
    if (!wageKind.isEmpty()) {
      Set("UKennung", QStringLiteral("A"));
      Set("UKontoNr", wageKind);
      Set("UKtoBez1", wageKindName);
    }
    Set("Zeit", FormatNumber(menge));
    Set("Kennung", QStringLiteral("L"));
    Set("EinzelPreis", FormatNumber(rate));
    // EinzelPreis keeps the bare rate, while the total includes the surcharges per unit: 8 hours
    // at 20 with 50 percent and an amount of 2 give 8 * (20 + 10 + 2) = 256.
    Set("GesamtPreis",
        FormatNumber(TControllKeys::Round2(menge * (rate + rate * percent / 100 + amount))));
    Set("ZulProz", FormatNumber(percent));
    Set("Zeitgebucht", QString::number(timeMark));
  } else if (complaint.isEmpty()) {
    complaint = QStringLiteral("Lohnkosten unvollständig | ");
  }
}

void TDataImportRun::Refused(int16_t status) {
  ++counts_.refused;
  Hint(QStringLiteral("Zeile: %1  Status %2 nicht gebucht!")
           .arg(skipped_ + counts_.lines)
           .arg(status));
  // The duplicate message appears once per run; later duplicates show up only as hints.
  if (status == kStatusDuplicate && !duplicateShown_) {
    duplicateShown_ = true;
    Show(MessageKind::Information, kSchonAngelegt);
  }
}

int16_t TDataImportRun::WriteLongText(const QStringList& lines) {
  TVAccess& ltx = *views_.target;
  // The key is copied first, because the Clear calls below wipe the view that holds it.
  const QString kennung = Text("kennung").trimmed().left(1);
  const QString konto = Text("Pos_konto");
  // Every record of the text goes first, so that a shorter text leaves none behind.
  for (;;) {
    ltx.Clear();
    ltx.SetIndexNumber(0);
    Write(ltx, "kennung", kennung);
    Write(ltx, "Pos_konto", konto);
    Write(ltx, "Naechst", QStringLiteral("0"));
    // Searching from Naechst 0 finds the first remaining record of this text; a different key or
    // an error status means none is left.
    if (ltx.GetGreaterOrEqual() != 0) break;
    if (Read(ltx, "kennung").trimmed() != kennung ||
        Read(ltx, "Pos_konto").trimmed() != konto.trimmed())
      break;
    // A failed delete has to end the loop, since the next search would find the same record again.
    if (int16_t status = ltx.Delete()) return status;
  }
  int naechst = 0;
  for (qsizetype first = 0; first < lines.size(); first += kLongTextLines) {
    ltx.Clear();
    Write(ltx, "kennung", kennung);
    Write(ltx, "Pos_konto", konto);
    Write(ltx, "Naechst", QString::number(++naechst));
    const qsizetype last = std::min(first + kLongTextLines, lines.size());
    for (qsizetype i = first; i < last; ++i) {
      const std::string field = "Line" + std::to_string(i - first + 1);
      ltx.SetFieldValue(field, TFieldValue(lines[i].left(kLongTextWidth).toStdString()));
    }
    // A full record carries the number of its last line, the last partly filled one the
    // number of lines plus one, as the readers of these records expect.
    const qsizetype count = last - first == kLongTextLines ? last : lines.size() + 1;
    // With 10 lines to a record, for example, 23 lines would give three records holding 10, 20 and
    // 24.
    Write(ltx, "GueltigeAnz", QString::number(count));
    if (int16_t status = ltx.Insert()) return status;
  }
  return 0;
}

bool TDataImportRun::Store() {
  TVAccess& view = *views_.target;
  if (target_ == TTarget::Langtexte) {
    // An empty text leaves the stored one untouched; the line counts as neither stored nor
    // refused.
    if (longText_.trimmed().isEmpty()) return true;
    QStringList lines = host_.WrapLongText(longText_);
    if (int16_t status = WriteLongText(lines))
      Refused(status);
    else
      ++counts_.stored;
    return true;
  }
  // Returning false ends the whole run here, in contrast to a record the database refuses.
  if (IsAddress(target_) && Text("KZ").trimmed().isEmpty()) {
    Show(MessageKind::Error, kOhneKZ);
    return false;
  }
  // The name from ReadSupplier fills an empty field only, so a name from the line or the stored
  // record wins.
  if (!supplierName_.isEmpty()) {
    if (target_ == TTarget::Material && Text("LiefName").trimmed().isEmpty())
      Set("LiefName", supplierName_);
    if (target_ == TTarget::Lieferantenpreise && Text("Name").trimmed().isEmpty())
      Set("Name", supplierName_);
  }
  // A record the look-up found is updated (with "Datenpflege zulassen" or not); one it did
  // not find is inserted, so that maintenance never loses a new record.
  const bool update = OffersPflege(target_) && lookedUp_ && lookUpStatus_ == 0;
  // Update relies on the position LookUp's GetEqual left in the target view, so nothing between
  // the two may read another record through that view.
  const int16_t status = update ? view.Update() : view.Insert();
  if (status != 0)
    Refused(status);
  else
    ++counts_.stored;
  return true;
}

}  // namespace dataimp
