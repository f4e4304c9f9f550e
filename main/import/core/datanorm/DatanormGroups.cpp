#include "import/core/datanorm/DatanormGroups.h"

#include <string>
#include <variant>

#include "MessageService.h"
#include "VAccess.h"
#include "btrieve_api.h"

namespace dnorm {

namespace {

namespace st = btrieve::status;

constexpr char kCaption[] = "Datanorm";
constexpr int kKeyLength = 30;  // the group file's Key field: the start of the description
constexpr int kFactoryMarkLength = 40;

QString Text(const TVAccess& view, const char* field) {
  return QString::fromStdString(view.FieldText(field));
}

QString Trimmed(const TVAccess& view, const char* field) {
  return Text(view, field).trimmed();
}

void Set(TVAccess& view, const char* field, const QString& value) {
  view.SetFieldValue(field, value.toStdString());
}

bool Flag(const TVAccess& view, const char* field) {
  const TFieldValue value = view.FieldValue(field);
  if (const bool* b = std::get_if<bool>(&value)) return *b;
  if (const int64_t* n = std::get_if<int64_t>(&value)) return *n != 0;
  return Text(view, field).trimmed() == QLatin1String("True");
}

double Number(const TVAccess& view, const char* field) {
  const TFieldValue value = view.FieldValue(field);
  if (const double* d = std::get_if<double>(&value)) return *d;
  if (const int64_t* n = std::get_if<int64_t>(&value)) return double(*n);
  return 0;
}

TProductGroupRow ProductRowOf(const TVAccess& war) {
  TProductGroupRow row;
  row.position = war.Position();
  row.konto = Trimmed(war, "Konto");
  row.bezeichnung = Trimmed(war, "Bezeichnung");
  row.liefNr = Trimmed(war, "LiefNr");
  row.kz = Trimmed(war, "KZ");
  row.filler = Trimmed(war, "filler");
  row.zugew = Flag(war, "Zugew");
  row.hauptGr = Trimmed(war, "HauptGr");
  row.unterGr = Trimmed(war, "UnterGr");
  return row;
}

TDiscountGroupRow DiscountRowOf(const TVAccess& rab) {
  TDiscountGroupRow row;
  row.position = rab.Position();
  row.kz = Trimmed(rab, "KZ");
  row.konto = Trimmed(rab, "Konto");
  row.bezeichnung = Trimmed(rab, "Bezeichnung");
  row.liefNr = Trimmed(rab, "LiefNr");
  row.rabGruppe = Trimmed(rab, "RabGruppe");
  row.rabKennung = Trimmed(rab, "RabKennung");
  row.multi = Number(rab, "Multi");
  return row;
}

// The product row's group key: its product group, else its main group.
QString ProductKey(const TProductGroupRow& row) {
  const QString unter = row.unterGr.trimmed();
  return unter.isEmpty() ? row.hauptGr.trimmed() : unter;
}

}  // namespace

bool DiscountMulti(const QString& rabatt, const QString& rabattKz, double& multi) {
  const QString digits = rabatt.trimmed();
  double value = 0;
  if (!digits.isEmpty()) {
    for (QChar c : digits)
      if (!c.isDigit() || c.unicode() > 127) return false;
    bool ok = false;
    value = digits.toDouble(&ok);
    if (!ok) return false;
  }
  const QString kind = rabattKz.trimmed();
  // Divided rather than multiplied by 0.01: 850 / 1000 is the double nearest 0.85.
  if (kind == QLatin1String("1"))
    value /= 100;
  else if (kind == QLatin1String("2"))
    value /= 1000;
  multi = value;
  return true;
}

TDatanormGroups::TDatanormGroups(TVAccess& war, TVAccess& rab, MessageService& messages)
    : war_(war), rab_(rab), messages_(messages) {}

int16_t TDatanormGroups::Seek(TVAccess& view, const char* kind, const QString& konto, bool equal) {
  view.Clear();
  view.SetIndexNumber(2);
  view.SetFieldValue("KZ", std::string(kind));
  view.SetFieldValue("filler", std::string(kGroupFiller));
  Set(view, "LiefNr", supplier_);
  Set(view, "Konto", konto);
  return equal ? view.GetEqual() : view.GetGreaterOrEqual();
}

// Compared trimmed: records written by older versions may carry blanks after the account.
bool TDatanormGroups::OwnGroup(const TVAccess& view, const char* kind) const {
  return !supplier_.isEmpty() && Trimmed(view, "KZ") == QLatin1String(kind) &&
         Trimmed(view, "filler") == QLatin1String(kGroupFiller) &&
         Trimmed(view, "LiefNr") == supplier_;
}

std::vector<TProductGroupRow> TDatanormGroups::LoadProductGroups() {
  std::vector<TProductGroupRow> rows;
  if (supplier_.isEmpty()) return rows;
  for (int16_t s = Seek(war_, kProductGroupKind, {}, false);
       s == st::kSuccess && OwnGroup(war_, kProductGroupKind); s = war_.GetNext())
    rows.push_back(ProductRowOf(war_));
  return rows;
}

std::vector<TDiscountGroupRow> TDatanormGroups::LoadDiscountGroups() {
  std::vector<TDiscountGroupRow> rows;
  if (supplier_.isEmpty()) return rows;
  for (int16_t s = Seek(rab_, kDiscountGroupKind, {}, false);
       s == st::kSuccess && OwnGroup(rab_, kDiscountGroupKind); s = rab_.GetNext())
    rows.push_back(DiscountRowOf(rab_));
  return rows;
}

bool TDatanormGroups::BeginProductEdit(TProductGroupRow& row) {
  if (row.position != 0) {
    war_.SetPosition(row.position);
    if (war_.GetDirect() == st::kSuccess && OwnGroup(war_, kProductGroupKind)) return false;
  }
  row.kz = QString::fromLatin1(kProductGroupKind);
  row.filler = QString::fromLatin1(kGroupFiller);
  row.liefNr = supplier_;
  return true;
}

bool TDatanormGroups::BeginDiscountEdit(const TDiscountGroupRow& row) {
  if (row.position == 0) return true;
  rab_.SetPosition(row.position);
  return !(rab_.GetDirect() == st::kSuccess && OwnGroup(rab_, kDiscountGroupKind) &&
           Trimmed(rab_, "Konto") == row.rabGruppe.trimmed());
}

void TDatanormGroups::ProductRowToRecord(const TProductGroupRow& row, TVAccess& war) {
  Set(war, "Konto", ProductKey(row));
  Set(war, "Key", row.bezeichnung.left(kKeyLength));
  Set(war, "Bezeichnung", row.bezeichnung);
  Set(war, "LiefNr", row.liefNr);
  war.SetFieldValue("KZ", std::string(kProductGroupKind));
  war.SetFieldValue("filler", std::string(kGroupFiller));
  war.SetFieldValue("Zugew", row.zugew);
  Set(war, "HauptGr", row.hauptGr);
  Set(war, "UnterGr", row.unterGr);
}

void TDatanormGroups::DiscountRowToRecord(const TDiscountGroupRow& row, TVAccess& rab) {
  Set(rab, "Konto", row.rabGruppe);
  Set(rab, "Bezeichnung", row.bezeichnung);
  Set(rab, "LiefNr", row.liefNr);
  rab.SetFieldValue("KZ", std::string(kDiscountGroupKind));
  rab.SetFieldValue("filler", std::string(kGroupFiller));
  Set(rab, "RabGruppe", row.rabGruppe);
  Set(rab, "RabKennung", row.rabKennung);
  rab.SetFieldValue("Multi", row.multi);
}

TRowResult TDatanormGroups::Failed(int16_t status, bool deleting) {
  messages_.Show(MessageKind::Error, QString::fromLatin1(kCaption),
                 (deleting ? QStringLiteral("Daten konnten nicht gelöscht werden (")
                           : QStringLiteral("Daten konnten nicht gespeichert werden (")) +
                     QString::number(status) + QStringLiteral(")."));
  return TRowResult::Failed;
}

TRowResult TDatanormGroups::StoreProductRow(TProductGroupRow& row, bool isNew) {
  // A row without any group would be a record no article finds.
  if (supplier_.isEmpty() || ProductKey(row).isEmpty()) return TRowResult::Nothing;
  if (isNew && !row.konto.trimmed().isEmpty() &&
      messages_.Ask(MessageKind::Question, QString::fromLatin1(kCaption),
                    QStringLiteral("Neuen Datensatz speichern!?"), MessageButtons::YesNo,
                    MessageAnswer::Yes) != MessageAnswer::Yes)
    return TRowResult::Declined;
  TProductGroupRow stored = row;
  if (isNew) {
    stored.kz = QString::fromLatin1(kProductGroupKind);
    stored.filler = QString::fromLatin1(kGroupFiller);
    stored.liefNr = supplier_;
    war_.Clear();
    ProductRowToRecord(stored, war_);
    if (const int16_t s = war_.Insert(); s != st::kSuccess) return Failed(s, false);
  } else {
    war_.SetPosition(row.position);
    if (const int16_t s = war_.GetDirect(btrieve::op::kBiasSingleNoWait); s != st::kSuccess)
      return Failed(s, false);
    ProductRowToRecord(stored, war_);
    const int16_t s = war_.Update();
    war_.Unlock();
    if (s != st::kSuccess) return Failed(s, false);
  }
  stored.position = war_.Position();
  stored.konto = ProductKey(stored);
  row = stored;
  return TRowResult::Done;
}

TRowResult TDatanormGroups::StoreDiscountRow(TDiscountGroupRow& row, bool isNew) {
  if (supplier_.isEmpty() || row.rabGruppe.trimmed().isEmpty()) return TRowResult::Nothing;
  TDiscountGroupRow stored = row;
  stored.rabGruppe = row.rabGruppe.trimmed();
  stored.kz = QString::fromLatin1(kDiscountGroupKind);
  stored.liefNr = supplier_;
  if (isNew) {
    rab_.Clear();
    DiscountRowToRecord(stored, rab_);
    if (const int16_t s = rab_.Insert(); s != st::kSuccess) return Failed(s, false);
  } else {
    rab_.SetPosition(row.position);
    if (const int16_t s = rab_.GetDirect(btrieve::op::kBiasSingleNoWait); s != st::kSuccess)
      return Failed(s, false);
    DiscountRowToRecord(stored, rab_);
    const int16_t s = rab_.Update();
    rab_.Unlock();
    if (s != st::kSuccess) return Failed(s, false);
  }
  stored.position = rab_.Position();
  stored.konto = stored.rabGruppe;
  row = stored;
  return TRowResult::Done;
}

TRowResult TDatanormGroups::DeleteAt(TVAccess& view, uint32_t position, const char* kind,
                                     const QString* konto) {
  if (position == 0) return TRowResult::Nothing;
  view.SetPosition(position);
  const int16_t read = view.GetDirect(btrieve::op::kBiasSingleNoWait);
  if (read == st::kRecordLocked) return Failed(read, true);
  if (read != st::kSuccess || !OwnGroup(view, kind) ||
      (konto && Trimmed(view, "Konto") != konto->trimmed())) {
    view.Unlock();
    return TRowResult::Nothing;
  }
  if (const int16_t s = view.Delete(); s != st::kSuccess) {
    view.Unlock();
    return Failed(s, true);
  }
  return TRowResult::Done;
}

TRowResult TDatanormGroups::DeleteProductRow(const TProductGroupRow& row) {
  return DeleteAt(war_, row.position, kProductGroupKind, nullptr);
}

TRowResult TDatanormGroups::DeleteDiscountRow(const TDiscountGroupRow& row) {
  return DeleteAt(rab_, row.position, kDiscountGroupKind, &row.rabGruppe);
}

bool TDatanormGroups::DeleteAll(TVAccess& view, const char* kind) {
  if (supplier_.isEmpty()) return true;
  // Sought again after every deletion: the first group left is always the next one.
  while (Seek(view, kind, {}, false) == st::kSuccess && OwnGroup(view, kind)) {
    if (const int16_t s = view.Delete(); s != st::kSuccess) {
      Failed(s, true);
      return false;
    }
  }
  return true;
}

bool TDatanormGroups::DeleteAllProductGroups() {
  return DeleteAll(war_, kProductGroupKind);
}

bool TDatanormGroups::DeleteAllDiscountGroups() {
  return DeleteAll(rab_, kDiscountGroupKind);
}

TGroupRecordWrite TDatanormGroups::StoreProductGroupRecord(const TProductGroupRecord& s) {
  const QString haupt = s.hauptwarengruppe.trimmed();
  const QString unter = s.warengruppe.trimmed();
  const QString key = unter.isEmpty() ? haupt : unter;
  if (key.isEmpty() || supplier_.isEmpty()) return {TGroupRecordWrite::Nothing, 0};
  const int16_t found = Seek(war_, kProductGroupKind, key, true);
  const bool update = found == st::kSuccess && OwnGroup(war_, kProductGroupKind);
  if (!update && found != st::kKeyNotFound && found != st::kSuccess)
    return {TGroupRecordWrite::Refused, found};
  if (!update) war_.Clear();
  war_.SetFieldValue("KZ", std::string(kProductGroupKind));
  war_.SetFieldValue("filler", std::string(kGroupFiller));
  Set(war_, "LiefNr", supplier_);
  war_.SetFieldValue("Zugew", true);
  Set(war_, "HauptGr", haupt);
  Set(war_, "Konto", key);
  if (unter.isEmpty()) {
    Set(war_, "Bezeichnung", s.hwgBezeichnung.trimmed());
  } else {
    Set(war_, "UnterGr", unter);
    Set(war_, "Bezeichnung", s.wgBezeichnung.trimmed());
  }
  const int16_t written = update ? war_.Update() : war_.Insert();
  if (written != st::kSuccess) return {TGroupRecordWrite::Refused, written};
  return {update ? TGroupRecordWrite::Updated : TGroupRecordWrite::Inserted, 0};
}

TGroupRecordWrite TDatanormGroups::StoreDiscountGroupRecord(const TDiscountGroupRecord& r) {
  const QString group = r.rabattgruppe.trimmed();
  if (group.isEmpty() || supplier_.isEmpty()) return {TGroupRecordWrite::Nothing, 0};
  double multi = 0;
  if (!DiscountMulti(r.rabatt, r.rabattKz, multi)) return {TGroupRecordWrite::BadRate, 0};
  const int16_t found = Seek(rab_, kDiscountGroupKind, group, true);
  const bool update = found == st::kSuccess && OwnGroup(rab_, kDiscountGroupKind);
  if (!update && found != st::kKeyNotFound && found != st::kSuccess)
    return {TGroupRecordWrite::Refused, found};
  if (!update) rab_.Clear();
  Set(rab_, "Konto", group);
  rab_.SetFieldValue("filler", std::string(kGroupFiller));
  rab_.SetFieldValue("KZ", std::string(kDiscountGroupKind));
  Set(rab_, "LiefNr", supplier_);
  Set(rab_, "RabGruppe", group);
  Set(rab_, "RabKennung", r.rabattKz.trimmed());
  Set(rab_, "Bezeichnung", r.bezeichnung.trimmed());
  rab_.SetFieldValue("Multi", multi);
  const int16_t written = update ? rab_.Update() : rab_.Insert();
  if (written != st::kSuccess) return {TGroupRecordWrite::Refused, written};
  return {update ? TGroupRecordWrite::Updated : TGroupRecordWrite::Inserted, 0};
}

bool TDatanormGroups::IsProductGroupAssigned(const QString& group) {
  if (supplier_.isEmpty()) return false;
  return Seek(war_, kProductGroupKind, group.trimmed(), true) == st::kSuccess &&
         OwnGroup(war_, kProductGroupKind) && Flag(war_, "Zugew");
}

TDiscountGroupFound TDatanormGroups::FindDiscountGroup(const QString& group) {
  TDiscountGroupFound result;
  if (supplier_.isEmpty()) return result;
  if (Seek(rab_, kDiscountGroupKind, group.trimmed(), true) != st::kSuccess ||
      !OwnGroup(rab_, kDiscountGroupKind))
    return result;
  result.found = true;
  const QString description = Trimmed(rab_, "Bezeichnung");
  result.factoryPriceMark =
      description.size() == kFactoryMarkLength && description.at(kFactoryMarkLength - 1) == u'W';
  result.rabKennung = Trimmed(rab_, "RabKennung");
  result.multi = Number(rab_, "Multi");
  return result;
}

}  // namespace dnorm
