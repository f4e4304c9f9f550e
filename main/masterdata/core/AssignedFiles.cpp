#include "masterdata/core/AssignedFiles.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <algorithm>

#include "BTRVTables.h"
#include "ExactFilter.h"

namespace masterdata {

namespace {

constexpr int kTypeNameSize = 80;
const QDate kDayZero(1899, 12, 30);

QString Text(TBTRVTable& table, const char* field) {
  return QString::fromStdString(table.FieldByName(field)->AsString());
}

AssignedFile Current(TBTRVTable& table) {
  AssignedFile e;
  e.Position = table.GetPositionBookmark();
  e.KZ = Text(table, "KZ");
  e.Konto = Text(table, "Konto");
  e.KommNr = Text(table, "KommNr");
  e.Kategorie = Text(table, "Kategorie");
  e.lfdNr = table.FieldByName("lfdNr")->AsInteger();
  TField* anlage = table.FieldByName("Anlage");
  if (!anlage->IsNull()) e.Anlage = DaysToDate(anlage->AsDateTime());
  TField* changed = table.FieldByName("letzteAenderung");
  if (!changed->IsNull()) e.letzteAenderung = DaysToDate(changed->AsDateTime());
  e.Dokument = Text(table, "Dokument");
  e.Bemerkung = Text(table, "Bemerkung");
  e.Dateitype = Text(table, "Dateitype");
  e.istVerzeichnis = table.FieldByName("istVerzeichnis")->AsInteger() == 1;
  return e;
}

}  // namespace

std::string OwnerFilter(const FileOwner& owner) {
  if (owner.IsProject()) return ExactFilter("KommNr", owner.Project.trimmed().toStdString());
  return ExactFilter("Konto", owner.Account.toStdString());
}

bool OwnEntry(const AssignedFile& entry, const FileOwner& owner) {
  if (entry.KZ != QString(owner.Kind)) return false;
  if (owner.IsProject()) return entry.KommNr.trimmed() == owner.Project.trimmed();
  return entry.Konto == owner.Account;
}

std::vector<AssignedFile> ReadAssignedFiles(TBTRVTable& table, const FileOwner& owner) {
  ApplyExactFilter(table, OwnerFilter(owner));
  std::vector<AssignedFile> list;
  for (table.First(); !table.Eof(); table.Next()) list.push_back(Current(table));
  return list;
}

int NextRunningNumber(TBTRVTable& table, const FileOwner& owner) {
  int highest = 0;
  for (const AssignedFile& e : ReadAssignedFiles(table, owner))
    if (OwnEntry(e, owner)) highest = std::max(highest, e.lfdNr);
  return highest + 1;
}

QString FileTypeName(const QFileInfo& info) {
  if (!info.exists()) return {};
  if (info.isDir()) return QStringLiteral("Dateiordner");
  return QMimeDatabase().mimeTypeForFile(info).comment().left(kTypeNameSize);
}

void BeginNewEntry(TBTRVTable& table, const FileOwner& owner, const QDate& today) {
  const int number = NextRunningNumber(table, owner);
  table.Append();
  table.FieldByName("lfdNr")->SetAsInteger(number);
  table.FieldByName("KZ")->SetAsString(QString(owner.Kind).toStdString());
  table.FieldByName("Konto")->SetAsString(owner.Account.toStdString());
  table.FieldByName("KommNr")->SetAsString(owner.IsProject() ? owner.Project.trimmed().toStdString()
                                                             : std::string());
  table.FieldByName("Anlage")->SetAsDateTime(DateToDays(today));
  table.FieldByName("Dateitype")->SetAsString("");
  table.FieldByName("istVerzeichnis")->SetAsInteger(0);
}

void SetEntryPath(TBTRVTable& table, const QString& path) {
  const QString type = FileTypeName(QFileInfo(path));
  table.FieldByName("Dokument")->SetAsString(path.toStdString());
  table.FieldByName("Dateitype")->SetAsString(type.toStdString());
  table.FieldByName("istVerzeichnis")->SetAsInteger(type == QStringLiteral("Dateiordner") ? 1 : 0);
}

void Renumber(TBTRVTable& table, const FileOwner& owner, int deleted) {
  std::vector<uint32_t> later;
  for (const AssignedFile& e : ReadAssignedFiles(table, owner))
    if (OwnEntry(e, owner) && e.lfdNr > deleted) later.push_back(e.Position);
  int number = deleted;
  uint32_t landing = 0;
  for (uint32_t position : later) {
    if (!table.GetDirect(position)) continue;
    table.Edit();
    table.FieldByName("lfdNr")->SetAsInteger(number);
    table.Post();
    if (number == deleted) landing = position;
    ++number;
  }
  if (landing == 0 || !table.GetDirect(landing)) table.Last();
}

double DateToDays(const QDate& date) {
  return double(kDayZero.daysTo(date));
}

QDate DaysToDate(double days) {
  return kDayZero.addDays(qint64(days));
}

}  // namespace masterdata
