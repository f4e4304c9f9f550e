#include "purchase/core/DMConvert.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <vector>

#include "BTRVAPI32.h"
#include "BTRVClientTransaction.h"
#include "BTRVTables.h"
#include "Controll.h"
#include "DM_Btrieve.h"
#include "MessageService.h"
#include "TableIds.h"
#include "UserRegistry.h"
#include "WinPath.h"
#include "btrieve_api.h"
#include "projectdata/core/DocJournal.h"

namespace purchase {

namespace {

constexpr char kCaption[] = "Werkora";
constexpr char kOrderFile[] = "WR_BKO_1.DAT";
constexpr char kJournalFile[] = "WR_JOU_1.DAT";
constexpr int kProgressStep = 256;
constexpr int kBlockRead = 100;

// The day counts of the old order heads and the dates that succeed them.
constexpr const char* kOrderDates[][2] = {{"Anlage", "BAnlage"},
                                          {"Termin", "BTermin"},
                                          {"Lieferung", "BLieferung"},
                                          {"Ausgang", "BAusgang"}};

// The old journal keeps these dates as text.
constexpr const char* kJournalTextDates[] = {"AuftragsDat", "DruckDatum", "DatumKey"};

using TNames = std::vector<const char*>;

// Spare bytes of the new journal layout; in the old one the same name (Filler) or the same places
// belong to other fields, so nothing of an old record goes there.
const TNames kJournalSpare = {"Sign1", "ADDummy", "Sign2", "DDummy", "DateFiller", "Filler"};

bool SameName(const std::string& a, const char* b) {
  return QString::fromStdString(a).compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

bool OneOf(const std::string& name, const TNames& names) {
  for (const char* n : names)
    if (SameName(name, n)) return true;
  return false;
}

// Raised by a record's own step after it has said what went wrong.
struct TReported : std::exception {};

// The index of the file's key number that begins with field; null when the file has none.
const TBTRVIndex* Key(const TBTRVTable& table, int number, const char* field) {
  const TBTRVIndexes& keys = table.IndexDefs();
  for (int i = 0; i < keys.Count(); ++i) {
    const TBTRVIndex& key = keys[i];
    if (key.Number() != number) continue;
    const std::string& fields = key.Fields();
    const std::string first = fields.substr(0, fields.find(';'));
    return SameName(first, field) ? &key : nullptr;
  }
  return nullptr;
}

bool Blank(const TFieldValue& value) {
  if (IsNull(value)) return true;
  if (const auto* s = std::get_if<std::string>(&value))
    return QString::fromStdString(*s).trimmed().isEmpty();
  return false;
}

// A field of the copy and the field of the live record it comes from. Fields of the same kind
// move as their bytes (texts of another length cut or padded), so that what the record holds
// passes unchanged; any other pair goes through the field values.
struct TFieldCopy {
  enum class TKind { Bytes, LString, String, Value };
  TKind kind = TKind::Value;
  uint16_t from = 0, to = 0;          // offsets
  uint16_t fromSize = 0, toSize = 0;  // sizes
  TField* toField = nullptr;
  TField* fromField = nullptr;

  void Apply(const uint8_t* source, uint8_t* target) const {
    const uint16_t n = std::min(fromSize, toSize);
    switch (kind) {
      case TKind::Bytes:
        std::memcpy(target + to, source + from, toSize);
        return;
      case TKind::LString:
        std::memcpy(target + to, source + from, n);
        std::memset(target + to + n, 0, size_t(toSize - n));
        target[to] = uint8_t(std::min<int>(target[to], toSize - 1));
        return;
      case TKind::String:
        std::memcpy(target + to, source + from, n);
        std::memset(target + to + n, ' ', size_t(toSize - n));
        return;
      case TKind::Value: {
        // A field without a value stays as the new record has it: empty, not blanks.
        const TFieldValue value = fromField->Value();
        if (!IsNull(value)) toField->SetValue(value);
        return;
      }
    }
  }
};

// A table view whose current record's bytes the copy reads and writes.
class TRecordTable : public TBTRVTable {
 public:
  uint8_t* Record() const { return ActiveBuffer(); }
};

// Ends a record begun on the copy; the copy is closed with the run.
void Drop(TBTRVTable& copy) {
  try {
    if (copy.Active()) copy.Cancel();
  } catch (const std::exception&) {
  }
}

}  // namespace

// What one conversion holds: the live file opened exclusively and the copy beside it.
// Both close when the run ends, a copy left in insert state dropped with it.
struct TDMConvert::Run {
  TRecordTable live, copy;
  std::vector<TFieldCopy> plain;
};

TDMConvert::TDMConvert(TForm_Controll& controll, TDM_Btrieve& dataModule, DefineTable defineTable,
                       Progress progress)
    : controll_(controll),
      dataModule_(dataModule),
      defineTable_(std::move(defineTable)),
      progress_(std::move(progress)) {}

QString TDMConvert::OrderHeaderMarker(const QString& firmNo) {
  return QStringLiteral("BESTELL KZ ") + firmNo;
}

QString TDMConvert::JournalMarker(const QString& firmNo) {
  return QStringLiteral("EINAUSBUCH KZ 6.6 ") + firmNo;
}

bool TDMConvert::ConvertOrderHeadersOnce() {
  return Once(OrderHeaderMarker(controll_.Firm().FirmNo), &TDMConvert::ConvertOrderHeaders);
}

bool TDMConvert::ConvertJournalOnce() {
  return Once(JournalMarker(controll_.Firm().FirmNo), &TDMConvert::ConvertJournal);
}

bool TDMConvert::Once(const QString& marker, bool (TDMConvert::*convert)()) {
  UserRegistry registry(QString::fromLatin1(kMarkerKey));
  if (registry.ReadBool(marker, false)) return true;
  if (!(this->*convert)()) return false;
  registry.WriteBool(marker, true);
  registry.Flush();
  return true;
}

namespace {

// Whether the live file of number is there; without one there is nothing to convert (a view
// opened later creates it in the present layout).
bool LiveFileExists(TDM_Btrieve& dm, int number, const char* file) {
  const QString path = dm.FilePath(number, file);
  return !path.isEmpty() && BTRVFileExists(FindExistingPath(path).toStdString());
}

// Opens the live file exclusively: no other workstation may read or write it while it is copied.
// False when it is held elsewhere or does not open.
bool OpenLive(TDM_Btrieve& dm, int number, TBTRVTable& table) {
  table.SetExclusive(true);
  try {
    return dm.OpenTable(number, table);
  } catch (const std::exception&) {
    return false;
  }
}

// The fresh copy beside the live file, exclusively too; false when the data module refused it.
bool OpenCopy(TDM_Btrieve& dm, int number, TBTRVTable& table) {
  table.SetExclusive(true);
  try {
    return dm.RecreateTable(number, table);
  } catch (const std::exception&) {
    return false;
  }
}

const TBTRVField& Definition(TBTRVTable& table, const TField& field) {
  return table.BTRVFields()[field.FieldNo() - 1];
}

// Every field of to that from has by name, less those skip names.
std::vector<TFieldCopy> ByName(TBTRVTable& to, TBTRVTable& from, const TNames& skip) {
  using TKind = TFieldCopy::TKind;
  std::vector<TFieldCopy> copies;
  for (int i = 0; i < to.FieldCount(); ++i) {
    TField* field = to.Fields()[i];
    if (field->FieldKind() != TFieldKind::fkData || OneOf(field->FieldName(), skip)) continue;
    TField* source = from.FindField(field->FieldName());
    if (!source || source->FieldKind() != TFieldKind::fkData) continue;
    const TBTRVField& t = Definition(to, *field);
    const TBTRVField& f = Definition(from, *source);
    TFieldCopy copy;
    copy.toField = field;
    copy.fromField = source;
    copy.to = t.Offset();
    copy.from = f.Offset();
    copy.toSize = t.Size();
    copy.fromSize = f.Size();
    const bool plain = !t.TrueNull() && !f.TrueNull() && t.DataType() == f.DataType() &&
                       t.DataType() != TBTRVDataType::btBit && !IsBlobType(t.DataType());
    if (plain && t.Size() == f.Size())
      copy.kind = TKind::Bytes;
    else if (plain && t.DataType() == TBTRVDataType::btLString)
      copy.kind = TKind::LString;
    else if (plain && t.DataType() == TBTRVDataType::btString)
      copy.kind = TKind::String;
    copies.push_back(copy);
  }
  return copies;
}

}  // namespace

bool TDMConvert::ConvertOrderHeaders() {
  if (!LiveFileExists(dataModule_, kTableOrderHead, kOrderFile)) return true;
  Run run;
  // Old and converted heads are read alike: the first 61 fields lie where they always did, and
  // behind them an old head has only blanks, which read as an empty KZ and empty dates.
  for (TBTRVTable* table : {&run.live, &run.copy}) {
    defineTable_("BKO_Table", *table);
    table->SetTableName(kOrderFile);
  }
  run.live.SetIndexName("");
  if (!OpenLive(dataModule_, kTableOrderHead, run.live)) return false;
  if (!OpenCopy(dataModule_, kTableOrderHead, run.copy)) return false;

  run.plain = ByName(run.copy, run.live, {});
  std::vector<std::pair<TField*, TField*>> dates;
  for (const auto& [count, date] : kOrderDates)
    dates.push_back({run.copy.FieldByName(date), run.live.FieldByName(count)});

  const auto fill = [&dates] {
    for (const auto& [date, count] : dates) {
      if (!date->IsNull()) continue;
      const TFieldValue days = count->Value();
      const double* d = std::get_if<double>(&days);
      // The old filler's blanks are no date either: they become an empty one.
      if (d && std::isfinite(*d) && std::trunc(*d) != 0)
        date->SetValue(int64_t(std::trunc(*d)));
      else
        date->SetValue(TFieldValue{});
    }
  };
  return Copy(run, fill) && Swap(run.live, run.copy);
}

bool TDMConvert::ConvertJournal() {
  if (!LiveFileExists(dataModule_, kTableJournal, kJournalFile)) return true;
  bool old = print::JournalHasOldLayout(controll_);
  if (!old) {
    TBTRVTable asNew;
    defineTable_("JOU_TableNeu", asNew);
    asNew.SetTableName(kJournalFile);
    if (!OpenLive(dataModule_, kTableJournal, asNew)) return false;
    // A file in the new layout needs key 3 on Drucknummer, which the writers look entries up by.
    if (Key(asNew, 3, "Drucknummer")) return true;
    // The probe sees only the first entry (one without a date passes as new); a key 2 that is not
    // the new DatumKey tells the old file all the same.
    old = !Key(asNew, 2, "DatumKey");
  }
  Run run;
  defineTable_(old ? "JOU_Table" : "JOU_TableNeu", run.live);
  run.live.SetTableName(kJournalFile);
  run.live.SetIndexName("");
  if (!OpenLive(dataModule_, kTableJournal, run.live)) return false;

  defineTable_("JOU_TableNeu", run.copy);
  run.copy.SetTableName(kJournalFile);
  if (!OpenCopy(dataModule_, kTableJournal, run.copy)) return false;

  TNames special = {"Drucknummer"};
  if (old) {
    special.insert(special.end(), kJournalSpare.begin(), kJournalSpare.end());
    special.insert(special.end(), std::begin(kJournalTextDates), std::end(kJournalTextDates));
  }
  run.plain = ByName(run.copy, run.live, special);
  std::vector<std::pair<TField*, TField*>> dates;
  if (old)
    for (const char* name : kJournalTextDates)
      dates.push_back({run.copy.FieldByName(name), run.live.FieldByName(name)});
  TField* number = run.copy.FieldByName("Drucknummer");
  TField* nrKey = run.live.FieldByName("NrKey");
  TField* storedNumber = old ? nullptr : run.live.FieldByName("Drucknummer");

  const auto fill = [&] {
    for (const auto& [date, text] : dates) {
      bool valid = true;
      const QString value = QString::fromStdString(text->AsString());
      const int32_t packed = print::JournalDateNumber(value, &valid);
      if (!valid) {
        controll_.Messages().Show(
            MessageKind::Error, QString::fromLatin1(kCaption),
            QStringLiteral("Das Datum \"%1\" (%2) des Journaleintrags \"%3\" ist ungültig.\n"
                           "Die Konvertierung des Journals wurde abgebrochen.")
                .arg(value, QString::fromStdString(date->FieldName()),
                     QString::fromStdString(nrKey->AsString()).trimmed()));
        throw TReported();
      }
      date->SetValue(int64_t(packed));
    }
    TFieldValue value = storedNumber ? storedNumber->Value() : TFieldValue{};
    if (Blank(value)) value = nrKey->Value();
    number->SetValue(value);
  };
  return Copy(run, fill) && Swap(run.live, run.copy);
}

bool TDMConvert::Copy(Run& run, const std::function<void()>& fill) {
  const int total = run.live.RecordCount();
  int done = 0;
  if (progress_) progress_(0, total);
  // One engine transaction of the data module's client over the whole copy: the copy costs one
  // commit instead of one a record. Nothing of the copy is kept unless it is committed.
  TBTRVClientTransaction transaction(run.copy.GetDatabase(),
                                     TBTRVClientTransaction::OnLeave::Abort);
  try {
    transaction.Begin();
    // The live file is read in blocks: one engine request fetches many records.
    run.live.SetBlockReadSize(kBlockRead);
    for (run.live.First(); !run.live.Eof(); run.live.Next()) {
      run.copy.Append();
      const uint8_t* source = run.live.Record();
      uint8_t* target = run.copy.Record();
      for (const TFieldCopy& f : run.plain) f.Apply(source, target);
      fill();
      run.copy.Post();
      if (++done % kProgressStep == 0 && progress_) progress_(done, total);
    }
    if (const int16_t status = transaction.Commit(); status != 0)
      throw std::runtime_error("End Transaction: Status " + std::to_string(status));
  } catch (const TReported&) {
    // The copied records go with the transaction; the copy's file stays for the next run to ask
    // about.
    Drop(run.copy);
    return false;
  } catch (const std::exception& e) {
    Drop(run.copy);
    controll_.Messages().Show(
        MessageKind::Error, QString::fromLatin1(kCaption),
        QStringLiteral("Beim Kopieren in die Datei %1 ist ein Fehler aufgetreten:\n%2")
            .arg(QString::fromStdString(run.copy.TableName()), QString::fromUtf8(e.what())));
    return false;
  }
  if (progress_) progress_(done, total);
  return true;
}

bool TDMConvert::Swap(TBTRVTable& live, TBTRVTable& copy) {
  const QString livePath = QString::fromStdString(live.TableName()).trimmed();
  const QString copyPath = QString::fromStdString(copy.TableName()).trimmed();
  // Neither may be open anywhere, this process included, while the copy takes the live name.
  copy.Close();
  live.Close();
  // In one step, so that the live name always holds either the old file or the whole copy.
  if (controll_.ReplaceFiles({{copyPath, livePath}}) != 0) {
    controll_.Messages().Show(
        MessageKind::Warning, QString::fromLatin1(kCaption),
        QStringLiteral("Fehler beim Umbenennen der Datei!\n%1").arg(copyPath));
    return false;
  }
  return true;
}

}  // namespace purchase
