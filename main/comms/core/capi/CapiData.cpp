/*
 * Finds the name behind a caller's number and keeps the text log of calls. A lookup runs from
 * LookupCaller through a new source to FindCaller, which normalises the number once and then tests
 * the phones of one address after another until one matches. The log is written by LogCall and
 * read back by ReadCallLog, so the two must agree on TAB between fields and CR LF at the line end.
 */
#include "CapiData.h"

#include <QFile>
#include <QFileInfo>

#include "BTRVTables.h"
#include "DM_Btrieve.h"

namespace {

// A field the table lacks and a null field both give nullopt, so a missing definition does not
// stop the lookup.
std::optional<QString> FieldText(TBTRVTable& table, const char* name) {
  TField* field = table.FindField(name);
  if (!field || field->IsNull()) return std::nullopt;
  return QString::fromStdString(field->AsString());
}

}  // namespace

// With LaengeInterneNr 3, Amtsholung "0" and Vorwahl "030", "123" stays, "04711" becomes "4711"
// and then "0304711", and "0040123" becomes "040123".
QString NormalizeCallerNumber(const QString& number, const TCapiConfigData& config) {
  if (config.LaengeInterneNr >= 1 && number.size() <= config.LaengeInterneNr) return number;
  QString result = number;
  if (!config.Amtsholung.isEmpty() && result.startsWith(config.Amtsholung))
    result.remove(0, config.Amtsholung.size());
  if (!result.startsWith(u'0')) result.prepend(config.Vorwahl);
  return result;
}

bool PhoneNumbersMatch(const QString& stored, const QString& number) {
  QString digits;
  for (QChar c : stored)
    if ((c >= u'0' && c <= u'9') || c == u'+') digits += c;
  // The longer prefix goes first: "+49 (0)30 123" reduces to "+49030123" and becomes "030123",
  // where replacing "+49" first would leave "0030123".
  if (int at = digits.indexOf(QStringLiteral("+490")); at >= 0) digits.replace(at, 4, u'0');
  if (int at = digits.indexOf(QStringLiteral("+49")); at >= 0) digits.replace(at, 3, u'0');
  return !digits.isEmpty() && digits == number;
}

TDM_Capi::TDM_Capi(TDM_Btrieve& dataModule, std::function<void(TBTRVTable&)> defineTable)
    : dataModule_(dataModule), defineTable_(std::move(defineTable)) {}

TDM_Capi::~TDM_Capi() {
  if (table_ && table_->Active()) table_->Close();
}

bool TDM_Capi::Open() {
  if (!defineTable_) return false;
  try {
    table_ = std::make_unique<TBTRVTable>();
    defineTable_(*table_);
    return dataModule_.OpenTable(kTableCustomer, *table_);
  } catch (const std::exception&) {
    table_.reset();
    return false;
  }
}

bool TDM_Capi::Next(TCallerAddress& address) {
  if (!table_ || !table_->Active()) return false;
  // started_ tells the first call from the later ones; stepping on at once would skip the first
  // record.
  if (!started_) {
    table_->First();
    started_ = true;
  } else {
    table_->Next();
  }
  if (table_->Eof()) return false;
  address.KZ = FieldText(*table_, "KZ");
  address.Konto = FieldText(*table_, "Konto");
  address.Bezeichn = FieldText(*table_, "Bezeichn");
  address.Phones = {FieldText(*table_, "Telefon"), FieldText(*table_, "Telex"),
                    FieldText(*table_, "Telefax"), FieldText(*table_, "Telefon1")};
  return true;
}

bool TDM_Capi::FindCaller(TCallerAddressSource& source, const TCapiConfigData& config,
                          QString& number, QString& name, QString& details) {
  name.clear();
  details.clear();
  if (!source.Open()) return false;
  // Changed in place even when no address matches, so the caller then sees the normalised number.
  number = NormalizeCallerNumber(number, config);
  TCallerAddress address;
  while (source.Next(address)) {
    for (const std::optional<QString>& phone : address.Phones) {
      if (!phone || phone->trimmed().isEmpty() || !PhoneNumbersMatch(*phone, number)) continue;
      if (address.Bezeichn) name = *address.Bezeichn;
      details = address.KZ.value_or(QString()) + address.Konto.value_or(QString());
      return true;
    }
  }
  return true;
}

bool TCapiData::LogCall(const QString& number, const QString& name, const QDateTime& time) const {
  if (!config_.LogCalls || config_.Logfilename.trimmed().isEmpty()) return false;
  QFile file(config_.Logfilename.trimmed());
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
  const QString line = time.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) + u'\t' + number +
                       u'\t' + name + QStringLiteral("\r\n");
  const QByteArray bytes = line.toUtf8();
  // Compared in UTF-8 bytes, not characters, so a short write counts as failure.
  return file.write(bytes) == bytes.size();
}

bool TCapiData::LookupCaller(QString& number, QString& name, QString& details) const {
  if (!addressSource_) {
    name.clear();
    details.clear();
    return false;
  }
  std::unique_ptr<TCallerAddressSource> source = addressSource_();
  if (!source) return false;
  return TDM_Capi::FindCaller(*source, config_, number, name, details);
}

std::vector<TCallLogEntry> ReadCallLog(const QString& path, int count) {
  std::vector<TCallLogEntry> entries;
  if (path.trimmed().isEmpty()) return entries;
  QFile file(path.trimmed());
  if (!file.open(QIODevice::ReadOnly)) return entries;
  // The CR LF that ends the last line yields an empty element, which is dropped below so that it
  // does not count as a call.
  QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
  for (QString& l : lines)
    if (l.endsWith(u'\r')) l.chop(1);
  while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  // Of three lines with count 2 this gives the third, then the second; value yields an empty text
  // where a line has fewer than three fields.
  for (qsizetype i = lines.size() - 1; i >= 0 && int(entries.size()) < count; --i) {
    const QStringList parts = lines[i].split(u'\t');
    entries.push_back({parts.value(0), parts.value(1), parts.value(2)});
  }
  return entries;
}
