/*
 * Gathers the records of one carrier in memory, checks every field against the format description
 * as it is set, and writes the file only on Close. The order of calls is Open, then for each
 * record NewRecord, SetField and WriteRecord, then Close. The current record lives in kind_,
 * record_ and fields_, while finished ones wait as text lines in lines_. Refusals go to a separate
 * error list that outlasts Close and Reset and is read with FirstError and NextError.
 */
#include "CarrierWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "BTRVCodePage.h"

namespace self32 {

int16_t TCarrierWriter::Open(const QString& format, const QString& iniPath, const QString& folder,
                             int, int appId) {
  // Everything from an earlier carrier goes before the first check, so an Open that fails leaves
  // the writer closed and lines not yet written are lost.
  open_ = false;
  errors_.clear();
  readPos_ = 0;
  lines_.clear();
  fields_.clear();
  kind_.clear();
  // record_ points into format_, which a successful Open replaces, so it must not survive from the
  // previous format.
  record_ = nullptr;
  recordErrors_ = 0;
  QFile ini(iniPath);
  if (!ini.open(QIODevice::ReadOnly)) {
    AddError(FileError, {}, QStringLiteral("Formatbeschreibung nicht lesbar"), iniPath);
    return NoDescription;
  }
  auto formats = ParseCarrierFormats(ini.readAll());
  const auto found = formats.find(format);
  if (found == formats.end()) {
    AddError(UnknownKind, {}, QStringLiteral("Unbekanntes Format"), format);
    return NoDescription;
  }
  const QFileInfo target(folder);
  if (folder.isEmpty() || !target.isDir() || !target.isWritable()) {
    AddError(FileError, {}, QStringLiteral("Zielverzeichnis nicht beschreibbar"), folder);
    return BadFolder;
  }
  format_ = std::move(found->second);
  formatName_ = format;
  folder_ = folder;
  appId_ = appId;
  open_ = true;
  return Ok;
}

// Drops the carrier without writing a file. The error list stays readable until the next Open.
int16_t TCarrierWriter::Reset() {
  open_ = false;
  lines_.clear();
  fields_.clear();
  kind_.clear();
  record_ = nullptr;
  return Ok;
}

int16_t TCarrierWriter::NewRecord(const QString& kind) {
  if (!open_) return NotOpen;
  // Fields set but not yet written by WriteRecord are discarded here.
  fields_.clear();
  recordErrors_ = 0;
  const auto found = format_.kinds.find(kind);
  if (found == format_.kinds.end()) {
    kind_.clear();
    // With no current record, SetField and WriteRecord answer NoRecord until a NewRecord succeeds,
    // so fields cannot slip into the previous kind.
    record_ = nullptr;
    AddError(UnknownKind, {}, QStringLiteral("Unbekannte Satzart"), kind);
    return Refused;
  }
  kind_ = kind;
  record_ = &found->second;
  return Ok;
}

int16_t TCarrierWriter::SetField(const QString& field, const QString& value, int& errorCount) {
  errorCount = 0;
  if (!open_) return NotOpen;
  if (!record_) {
    AddError(NoRecord, field, QStringLiteral("Kein Satz begonnen"), value);
    errorCount = 1;
    return Refused;
  }
  const TValueForm* form = record_->Field(field);
  const QString reason = form ? CheckValue(*form, value) : QStringLiteral("Unbekanntes Feld");
  if (!reason.isEmpty()) {
    AddError(form ? BadValue : UnknownField, field, reason, value);
    // The count holds until WriteRecord or NewRecord clears it; setting the same field again with
    // a good value does not lower it.
    ++recordErrors_;
    errorCount = 1;
    return Refused;
  }
  // A field set twice keeps its first position and takes the later value.
  for (auto& [name, v] : fields_)
    if (name == field) {
      v = value;
      return Ok;
    }
  fields_.emplace_back(field, value);
  return Ok;
}

int16_t TCarrierWriter::WriteRecord(int& errorCount) {
  errorCount = 0;
  if (!open_) return NotOpen;
  if (!record_) {
    AddError(NoRecord, {}, QStringLiteral("Kein Satz begonnen"), {});
    errorCount = 1;
    return Refused;
  }
  // A record with a refused field is not written: half a booking is worse than none.
  if (recordErrors_ > 0) {
    errorCount = recordErrors_;
    fields_.clear();
    recordErrors_ = 0;
    return Refused;
  }
  QString line = kind_;
  for (const auto& [name, value] : fields_) line += u';' + name + u'=' + Quoted(value);
  lines_.push_back(line);
  // kind_ and record_ stay, so fields set next start another record of the same kind even without
  // NewRecord.
  fields_.clear();
  return Ok;
}

int16_t TCarrierWriter::NextBooking() {
  return open_ ? Ok : NotOpen;
}

// For example a;b becomes "a;b", and a"b becomes "a""b".
QString TCarrierWriter::Quoted(const QString& value) {
  if (!value.contains(u';') && !value.contains(u'=') && !value.contains(u'"')) return value;
  QString out = value;
  out.replace(u'"', QStringLiteral("\"\""));
  return u'"' + out + u'"';
}

int16_t TCarrierWriter::Close() {
  if (!open_) return NotOpen;
  // Closed before the write is tried, and the lines are cleared below, so a failed Close cannot be
  // repeated; the carrier must be built again.
  open_ = false;
  QString number;
  if (!lines_.empty())
    for (const QString& part : lines_.front().split(u';'))
      if (part.startsWith(QStringLiteral("Abrechnungsnummer="))) number = part.mid(18);
  // The name falls back to 0 when there is no record, no such field or a quoted value. A carrier
  // without records is still written, with its first line alone.
  if (number.isEmpty() || number.contains(u'"')) number = QStringLiteral("0");
  QString text = formatName_ + u';' + QString::number(appId_) + QStringLiteral("\r\n");
  for (const QString& line : lines_) text += line + QStringLiteral("\r\n");
  lines_.clear();
  const std::string bytes = EncodeCodePage(TCodePageTable::cp1252, text.toStdString());
  const QDir dir(folder_);
  const QString stem = formatName_ + u'_' + number;
  for (int n = 1; n < 10000; ++n) {
    const QString path = dir.filePath(n == 1 ? stem + QStringLiteral(".txt")
                                             : stem + QStringLiteral("_%1.txt").arg(n));
    QFile file(path);
    // NewOnly: a carrier written earlier, by this run or another, is never replaced.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
      // Only a name already taken moves on to the next number; if opening fails for another
      // reason, further names are not tried.
      if (QFileInfo::exists(path)) continue;
      break;
    }
    // The flush brings out errors of buffered data before success is reported. On failure the
    // partial file is removed, so no truncated carrier stays behind.
    if (file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) || !file.flush()) {
      file.close();
      file.remove();
      break;
    }
    written_ = path;
    return Ok;
  }
  AddError(FileError, {}, QStringLiteral("Datenträger konnte nicht geschrieben werden"), folder_);
  return WriteFailed;
}

void TCarrierWriter::AddError(int number, const QString& field, const QString& description,
                              const QString& content) {
  // The record number is that of the record being built: with two lines written, an error belongs
  // to record 3.
  errors_.push_back({number, int(lines_.size()) + 1, field, description, content});
}

bool TCarrierWriter::FirstError(TWriterError& entry) {
  readPos_ = 0;
  return NextError(entry);
}

bool TCarrierWriter::NextError(TWriterError& entry) {
  if (readPos_ >= errors_.size()) {
    entry = {};
    return false;
  }
  entry = errors_[readPos_++];
  return true;
}

}  // namespace self32
