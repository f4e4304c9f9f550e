#include "outlook/core/ImportRun.h"

#include <QDateTime>
#include <QScopeGuard>

#include "BTRVClientTransaction.h"
#include "BTRVDatabase.h"
#include "BTRVTables.h"
#include "FieldConvert.h"
#include "common/core/DMGlobal.h"
#include "common/core/LibHelpers.h"
#include "outlook/core/ContactFields.h"
#include "outlook/core/Protocol.h"
#include "outlook/core/uOutlook.h"

namespace outlook {

namespace {

constexpr int kContactsPerCommit = 1000;
constexpr int kMsPerCommit = 1000;

// The engine refused to commit the batch: what it held is not written, so the run ends.
class EBatchError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

const QString kRanges =
    QStringLiteral("Personal 1..9999, Kunde 10000..69999, Lieferant 70000..99999");

bool IsDateKind(TFieldType type) {
  return type == TFieldType::ftDate || type == TFieldType::ftTime || type == TFieldType::ftDateTime;
}

// The contact's text of a date ("dd.mm.yyyy", with a time after a blank, or ISO) as a date-time
// of the system; false for text that is no date.
bool ContactDateTime(const QString& text, double* value) {
  QDateTime moment;
  for (const char* format : {"dd.MM.yyyy HH:mm:ss", "dd.MM.yyyy HH:mm", "dd.MM.yyyy"}) {
    moment = QDateTime::fromString(text, QString::fromLatin1(format));
    if (moment.isValid()) break;
  }
  if (!moment.isValid()) moment = QDateTime::fromString(text, Qt::ISODate);
  if (!moment.isValid()) return false;
  int64_t day = 0;
  const QDate d = moment.date();
  if (!dbconvert::EncodeDayNumber(d.year(), d.month(), d.day(), &day)) return false;
  *value = dbconvert::ComposeDateTime(day, moment.time().msecsSinceStartOfDay());
  return true;
}

// The extended-address field an address field is also written to, or "".
QString ExtendedField(const QString& field) {
  static const QStringList same = {"Name1", "Name2",    "Name3",   "Name4", "Strasse",
                                   "Ort",   "Homepage", "Telefon", "Fax",   "Mobiltelefon"};
  if (field == QLatin1String("EMail")) return QStringLiteral("Email");
  if (field == QLatin1String("URL")) return QStringLiteral("Homepage");
  return same.contains(field) ? field : QString();
}

}  // namespace

bool CategoriesMatch(const QString& categories, const TCategoryFilter& filter) {
  if (!filter.Active) return false;
  QStringList own = categories.split(QStringLiteral("; "));
  QStringList chosen = filter.Chosen;
  bool hit = false;
  for (qsizetype i = own.size() - 1; i >= 0; --i) {
    for (qsizetype j = 0; j < chosen.size(); ++j) {
      if (chosen[j].compare(own[i], Qt::CaseInsensitive) != 0) continue;
      hit = true;
      own.removeAt(i);
      chosen.removeAt(j);
      break;
    }
  }
  if (!hit) return false;
  return !filter.AllMustMatch || (own.isEmpty() && chosen.isEmpty());
}

QString PadNumber(qint64 number, int width) {
  return QStringLiteral("%1").arg(number, std::max(width, 0), 10, QChar('0'));
}

QStringList SplitOutlookFields(const QString& text) {
  QStringList parts = text.split(QLatin1Char('+'));
  for (QString& part : parts) part = part.trimmed();
  return parts;
}

bool AccountInRange(const QString& kind, const QString& account) {
  bool ok = false;
  const qlonglong n = account.trimmed().toLongLong(&ok);
  if (!ok) return false;
  if (kind == QLatin1String("D")) return n >= 10000 && n <= 69999;
  if (kind == QLatin1String("K")) return n >= 70000 && n <= 99999;
  if (kind == QLatin1String("P")) return n >= 1 && n <= 9999;
  return false;
}

TImportRun::TImportRun(TOutlookClass& outlook, libframe::TDM_Global& dm,
                       const TMappingList& mapping, TImportServices services)
    : outlook_(outlook), dm_(dm), mapping_(mapping), services_(std::move(services)) {}

TImportRun::~TImportRun() = default;

void TImportRun::BeginBatch() {
  const char* name = AddressViewOfKind(Numbering.AccountKind);
  TBTRVTable* view = name ? dm_.View(name) : nullptr;
  if (batch_ || !view || !view->Active()) return;
  batch_ = std::make_unique<TBTRVClientTransaction>(view->GetDatabase(),
                                                    TBTRVClientTransaction::OnLeave::Commit);
  // A caller's own transaction runs on: the writes join it as they would without the batch.
  if (!batch_->Begin()) {
    batch_.reset();
    return;
  }
  batchAge_.start();
  batchCount_ = 0;
}

void TImportRun::CommitBatch() {
  if (!batch_) return;
  const int16_t status = batch_->Commit();
  batch_.reset();
  if (status != 0)
    throw EBatchError(QStringLiteral("Die Adressen konnten nicht gespeichert werden (Status %1).")
                          .arg(status)
                          .toStdString());
}

void TImportRun::StepBatch() {
  if (batch_ && ++batchCount_ < kContactsPerCommit && batchAge_.elapsed() < kMsPerCommit) return;
  CommitBatch();
  BeginBatch();
}

void TImportRun::MessageBox(const QString& text) {
  CommitBatch();
  if (services_.MessageBox) services_.MessageBox(text);
}

void TImportRun::Log(const QString& text) {
  if (services_.Log) services_.Log(text);
}

QStringList TImportRun::ExpandWorkList(const QStringList& lines) {
  QStringList list = lines;
  for (qsizetype i = list.size() - 1; i >= 0; --i) {
    const int tab = list[i].indexOf(QLatin1Char('\t'));
    if (tab < 0 || list[i].mid(tab + 1) != QLatin1String("*")) continue;
    const QString folder = list[i].left(tab);
    list.removeAt(i);
    QStringList names, ids;
    outlook_.ReadFolderItems(names, ids, folder);
    for (const QString& id : ids) list << folder + QLatin1Char('\t') + id;
  }
  return list;
}

TRunEnd TImportRun::Run(const QStringList& workList) {
  Cancelled = false;
  const QStringList lines = ExpandWorkList(workList);
  if (lines.isEmpty()) return TRunEnd::NoData;
  ResolveMapping();
  running_ = true;
  const auto ran = qScopeGuard([this] { running_ = false; });
  current_ = Numbering.StartNumber - Numbering.StepNumber;
  const int count = static_cast<int>(lines.size());
  QElapsedTimer events;
  events.start();
  try {
    BeginBatch();
    for (int i = 0; i < count && !Cancelled; ++i) {
      const int tab = lines[i].indexOf(QLatin1Char('\t'));
      if (tab < 0) continue;
      const QString folder = lines[i].left(tab), id = lines[i].mid(tab + 1);
      if (services_.Progress) services_.Progress(i + 1, count, folder);
      TContactItemPtr item = outlook_.GetContactItem(folder, {}, id, {});
      if (!item) {
        Log(QStringLiteral("Fehler: Kontakt mit OutlookID ") + id +
            QStringLiteral(" existiert nicht!"));
        continue;
      }
      Log(QStringLiteral("Kontakt: ") +
          outlook_.GetContactProperty(*item, QStringLiteral("FullName"), 0));
      if (Passes(*item))
        ImportToAddresses(*item);
      else
        Log(QStringLiteral("- Kontakt wird nicht importiert"));
      StepBatch();
      if (services_.ProcessMessages && events.elapsed() >= MsBetweenEvents) {
        // Events may ask the user (whether to cancel): no transaction stays open meanwhile.
        CommitBatch();
        services_.ProcessMessages();
        events.restart();
        BeginBatch();
      }
    }
    CommitBatch();
  } catch (const std::exception& e) {
    QString text = QString::fromUtf8(e.what());
    // What was written before the error is kept, as each record was posted.
    try {
      CommitBatch();
    } catch (const std::exception& failed) {
      text += QLatin1Char('\n') + QString::fromUtf8(failed.what());
    }
    if (services_.MessageBox) services_.MessageBox(text);
    return TRunEnd::Failed;
  }
  return Cancelled ? TRunEnd::Cancelled : TRunEnd::Done;
}

bool TImportRun::Passes(const TContactItem& item) {
  const bool isPrivate = CardSensitivity(item.Card) == 2;
  if (PrivateFilter == pfOnlyPrivate && !isPrivate) return false;
  if (PrivateFilter == pfNoPrivate && isPrivate) return false;
  if (Categories.Active) {
    const QString categories = outlook_.GetContactProperty(item, QStringLiteral("Categories"), 0);
    Log(QStringLiteral("- Kat: ") + categories);
    const bool match = CategoriesMatch(categories, Categories);
    if (Categories.Exclude ? match : !match) return false;
  }
  return true;
}

void TImportRun::ResolveMapping() {
  resolved_.clear();
  for (const TXMLRecord& entry : mapping_.Items) {
    TResolvedItem item{&entry, {}};
    for (const QString& part : SplitOutlookFields(entry.Ofld)) {
      const int colon = part.lastIndexOf(QLatin1Char(':'));
      const QString label = colon >= 0 ? part.left(colon) : part;
      item.Parts.push_back(
          {outlook_.GetPropertyName(label), colon >= 0 ? part.mid(colon + 1).toInt() : 0});
    }
    resolved_.push_back(std::move(item));
  }
  accountProperty_ = outlook_.GetPropertyName(Numbering.AccountField);
}

QString TImportRun::ContactValue(const TContactItem& item,
                                 const std::vector<TContactPart>& parts) const {
  QString value;
  for (const TContactPart& part : parts) {
    const QString text = outlook_.GetContactProperty(item, part.Property, part.Line);
    value += parts.size() == 1 ? text : text + QLatin1Char(' ');
  }
  return value.trimmed();
}

void TImportRun::ImportToAddresses(const TContactItem& item) {
  // A run resolves the mapping once; a contact imported on its own resolves it now.
  if (!running_) ResolveMapping();
  const QString fullName = outlook_.GetContactProperty(item, QStringLiteral("FullName"), 0);
  const QString kind = Numbering.AccountKind;
  try {
    QString account;
    int decision = edNone;
    bool isNew = false;
    for (;;) {
      if (Numbering.SelfNumbering) {
        current_ += Numbering.StepNumber;
        account = Numbering.Prefix.trimmed() + PadNumber(current_, Numbering.MinWidth) +
                  Numbering.Suffix.trimmed();
        if (Numbering.MaxNumber > 0 && current_ > Numbering.MaxNumber) {
          Cancelled = true;
          Log(QStringLiteral("- Fehler: Maximum für Feld \"Konto\" (") + account +
              QStringLiteral(") überschritten"));
          return;
        }
      } else {
        account = outlook_.GetContactProperty(item, accountProperty_, 0);
      }
      Log(QStringLiteral("- Konto: ") + account);
      if (account.trimmed().isEmpty()) {
        Log(QStringLiteral("- Fehler: Ungültiger Wert für das Feld \"Konto\"."));
        MessageBox(QStringLiteral("Ungültiger Wert für das Feld \"Konto\"!"));
        return;
      }
      const char* viewName = AddressViewOfKind(kind);
      TBTRVTable* view = viewName ? dm_.View(viewName) : nullptr;
      if (!view || !view->Active()) throw EContactStoreError("Die Adressdatei ist nicht geöffnet.");
      view->SetIndexName("KZ_Konto");
      if (!view->FindKey({kind.toStdString(), account.toStdString(), int64_t{0}})) {
        isNew = true;
        Log(QStringLiteral("- Konto :") + account + QStringLiteral(" wird angelegt!"));
        break;
      }
      Log(QStringLiteral("Datensatz schon vorhanden!"));
      const QString line = kind + QStringLiteral(" - ") + account + QStringLiteral(" (") +
                           fullName + QLatin1Char(')');
      std::function<TExistingAnswer()> ask;
      if (services_.AskExisting)
        ask = [&] {
          CommitBatch();
          return services_.AskExisting(line, Numbering.SelfNumbering);
        };
      decision = ExistingDecision(ExistingEntry, ask, edNextNumber);
      switch (decision) {
        case edIgnore:
          Log(QStringLiteral("- Kontakt wird ignoriert"));
          return;
        case edOverwrite:
          Log(QStringLiteral("- Kontakt wird überschrieben"));
          break;
        case edMerge:
          Log(QStringLiteral("- Kontakt wird abgeglichen"));
          break;
        case edNextNumber:
          Log(QStringLiteral("- Nächste freie Nummer suchen (Konto)"));
          if (!Numbering.SelfNumbering) return;  // no number to go on with
          continue;
        case edCancel:
          Log(QStringLiteral("- Benutzerabbruch signalisiert"));
          Cancelled = true;
          return;
        default:
          break;
      }
      break;
    }
    if (!AccountInRange(kind, account)) {
      Log(QStringLiteral("- Kontozuweisung entspricht nicht dem Nummernkreis in Werkora!"));
      Log(QStringLiteral("- Bitte überprüfen Sie die Feldzuweisung!"));
      Log(QStringLiteral("- zugelassene Nummerkreise \"") + kRanges + QLatin1Char('"'));
      Cancelled = true;
      MessageBox(QStringLiteral(
          "DIE ÜBERNAHME WIR ABGEBROCHEN!\r\rKontozuweisung entspricht nicht dem Nummernkreis in "
          "Werkora!\rBitte überprüfen Sie die Feldzuweisung oder die Kontonummern in "
          "Outlook\rzugelassene Nummerkreise \"Personal 1..9999, Kunden 10000..69999, "
          "Lieferanten 70000..99999\""));
      return;
    }
    if (mapping_.Items.empty()) return;
    Write(item, account, decision, isNew);
  } catch (const EProtocolError&) {
    throw;
  } catch (const EBatchError&) {
    throw;
  } catch (const std::exception& e) {
    const QString error = QString::fromUtf8(e.what());
    Log(QStringLiteral("Fehler bei Kontakt \"") + fullName + QStringLiteral("\", Status: ") +
        error);
    if (services_.ErrorBox) CommitBatch();
    if (services_.ErrorBox &&
        services_.ErrorBox(QStringLiteral("Fehler bei Kontakt \"") + fullName +
                           QStringLiteral("\"\nStatus: ") + error +
                           QStringLiteral("\n\nKlicken Sie auf \"Abbrechen\", um den gesamten "
                                          "Importvorgang abzubrechen.")))
      Cancelled = true;
  }
}

void TImportRun::Write(const TContactItem& item, const QString& account, int decision, bool isNew) {
  const QString kind = Numbering.AccountKind;
  const QString code = QString::fromLatin1(AddressViewOfKind(kind));
  TBTRVTable& view = *dm_.View(code.toStdString());
  TBTRVTable* extended = dm_.View("ADRL");
  if (!extended || !extended->Active())
    throw EContactStoreError("Die erweiterten Adressen sind nicht geöffnet.");
  // Both records are built first; a failure leaves them as they were.
  try {
    if (isNew) {
      view.Append();
    } else {
      view.Edit();
      if (decision == edOverwrite)
        for (int i = 0; i < view.Fields().Count(); ++i) view.Fields()[i]->Clear();
    }
    const bool fresh = isNew || decision == edOverwrite;
    if (fresh)
      view.FieldByName("Anlage")->SetAsString(
          Today().toString(QStringLiteral("dd.MM.yy")).toStdString());
    if (LocateExtended(*extended, account, QStringLiteral("e")))
      extended->Edit();
    else
      extended->Append();

    const bool merge = decision == edMerge;
    for (const TResolvedItem& resolved : resolved_) {
      const TXMLRecord& entry = *resolved.Entry;
      if (entry.Fflg == QLatin1String("Konto") || entry.Fflg == QLatin1String("Kennzeichen"))
        continue;
      if (entry.Ftbl != code) {
        Log(QStringLiteral("- Feld ") + entry.Ftbl + QLatin1Char('.') + entry.Fflg +
            QStringLiteral(" gehört nicht zur Kontaktart und wird übergangen"));
        continue;
      }
      const QString value = ContactValue(item, resolved.Parts);
      TField* field = view.FieldByName(entry.Fflg.toStdString());
      if (IsDateKind(field->DataType())) {
        double moment = 0;
        if (ContactDateTime(value, &moment)) field->SetAsDateTime(moment);
      } else if (!merge ||
                 (!value.isEmpty() && QString::fromStdString(field->AsString()) != value)) {
        field->SetAsString(value.toStdString());
      }
      const QString other = ExtendedField(entry.Fflg);
      if (!other.isEmpty())
        extended->FieldByName(other.toStdString())->SetAsString(value.toStdString());
    }
    view.FieldByName("KZ")->SetAsString(kind.toStdString());
    view.FieldByName("Konto")->SetAsString(account.toStdString());
    view.FieldByName("Extension")->SetAsInteger(0);
    // The staff view shows employees only; a record written through it stays one.
    if (fresh && kind == QLatin1String("P")) view.FieldByName("MArt")->SetAsString("M");
    // The supplier layout has no VAT key.
    if (TField* vat = view.FindField("Mwst");
        vat && fresh && (kind == QLatin1String("D") || kind == QLatin1String("K")))
      vat->SetAsInteger(1);
    extended->FieldByName("KZ")->SetAsString("e");
    extended->FieldByName("Konto")->SetAsString(account.toStdString());
    view.Post();
    extended->Post();
  } catch (...) {
    if (view.State() != TDataSetState::dsBrowse) view.Cancel();
    if (extended->State() != TDataSetState::dsBrowse) extended->Cancel();
    throw;
  }
}

}  // namespace outlook
