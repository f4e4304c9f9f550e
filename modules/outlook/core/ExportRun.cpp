#include "outlook/core/ExportRun.h"

#include <QFile>

#include "BTRVTables.h"
#include "common/core/DMGlobal.h"
#include "common/core/LibHelpers.h"
#include "outlook/core/Protocol.h"
#include "outlook/core/uOutlook.h"

namespace outlook {

int ExistingDecision(int& entry, const std::function<TExistingAnswer()>& ask, int last) {
  static const int decisions[] = {edNone, edCancel, edIgnore, edOverwrite, edMerge, edNextNumber};
  if (entry >= 1 && entry <= 5) return decisions[entry];
  if (!ask) return edIgnore;
  const TExistingAnswer answer = ask();
  // The entries list the decisions from ignore on, one place after them.
  if (answer.Remember && answer.Decision >= edIgnore && answer.Decision <= last)
    entry = answer.Decision + 1;
  return answer.Decision;
}

const char* AddressViewOfKind(const QString& kind) {
  if (kind == QLatin1String("D")) return "DEB";
  if (kind == QLatin1String("K")) return "KRE";
  if (kind == QLatin1String("P")) return "PER";
  return nullptr;
}

namespace {

QString KindName(const QString& kind) {
  if (kind == QLatin1String("K")) return QStringLiteral("Kreditor");
  if (kind == QLatin1String("D")) return QStringLiteral("Debitor");
  if (kind == QLatin1String("P")) return QStringLiteral("Personal");
  return {};
}

// Whether the mapping's first table may be read for addresses of the kind.
bool TableFitsKind(const QString& code, const QString& kind) {
  if (code == QLatin1String("DEB")) return kind == QLatin1String("D");
  if (code == QLatin1String("KRE")) return kind == QLatin1String("K");
  if (code == QLatin1String("PER")) return kind == QLatin1String("P");
  return true;
}

// The field's text ("" for an empty field) read once: FieldText reads it twice.
QString TextOf(TBTRVTable* view, const QString& field) {
  return QString::fromStdString(view->FieldByName(field.toStdString())->AsString());
}

}  // namespace

bool LocateExtended(TBTRVTable& view, const QString& account, const QString& kind) {
  view.SetIndexName("Konto_KZ_Index");
  const std::string konto = account.toStdString(), kz = kind.toStdString();
  if (!view.FindNearest({konto, kz})) return false;
  TField* kontoField = view.FieldByName("Konto");
  TField* kzField = view.FieldByName("KZ");
  for (; !view.Eof(); view.Next()) {
    const QString k = QString::fromStdString(kontoField->AsString());
    const QString z = QString::fromStdString(kzField->AsString());
    if (k.compare(account, Qt::CaseInsensitive) != 0 || z.compare(kind, Qt::CaseInsensitive) != 0)
      return false;
    if (!kontoField->IsNull() && !kzField->IsNull() && k == account && z == kind) return true;
  }
  return false;
}

bool TViewAddressReader::LocateAddress(const QString& kind, const QString& account) {
  const char* name = AddressViewOfKind(kind);
  TBTRVTable* view = name ? dm_.View(name) : nullptr;
  if (!view || !view->Active()) return false;
  view->SetIndexName("KZ_Konto");
  return view->FindKey({kind.toStdString(), account.toStdString(), int64_t{0}});
}

QString TViewAddressReader::ReadAddressValue(const QString& code, const QString& field) {
  TBTRVTable* view =
      code == QLatin1String("DEB") || code == QLatin1String("KRE") || code == QLatin1String("PER")
          ? dm_.View(code.toStdString())
          : nullptr;
  if (!view || !view->Active()) return {};
  const bool email = field.compare(QLatin1String("EMail"), Qt::CaseInsensitive) == 0;
  const bool url = field.compare(QLatin1String("URL"), Qt::CaseInsensitive) == 0;
  if (email || url) {
    const QString account = TextOf(view, QStringLiteral("Konto")).trimmed();
    if (account.isEmpty()) return {};
    TBTRVTable* extended = dm_.View("ADRL");
    if (extended && extended->Active() && LocateExtended(*extended, account, QStringLiteral("e"))) {
      const QString text =
          TextOf(extended, email ? QStringLiteral("Email") : QStringLiteral("Homepage"));
      if (!text.isEmpty()) return text;
    }
  }
  return field.isEmpty() ? QString() : TextOf(view, field);
}

std::vector<std::pair<QString, QString>> ReadExchangeFile(const QString& fileName) {
  std::vector<std::pair<QString, QString>> lines;
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return lines;
  for (const QString& line : libframe::SplitLines(file.readAll())) {
    const int tab = line.indexOf(QLatin1Char('\t'));
    if (tab < 0) continue;
    lines.emplace_back(line.left(tab).trimmed(), line.mid(tab + 1).trimmed());
  }
  return lines;
}

QString OrtPartFor(const QString& label, const QString& value) {
  const QString lower = label.toLower();
  if (value.size() <= 5) return value;
  const bool digitFirst = value.at(0).isDigit();
  if (lower.startsWith(QLatin1String("region"))) {
    QString head;
    for (QChar c : value) {
      if (c.isDigit()) break;
      head += c;
    }
    return head.remove(QLatin1Char('-')).trimmed();
  }
  if (lower.startsWith(QLatin1String("postleitzahl")))
    return digitFirst ? value.left(5).trimmed() : value;
  if (lower.startsWith(QLatin1String("ort"))) return digitFirst ? value.mid(5).trimmed() : value;
  return value;
}

TExportRun::TExportRun(TOutlookClass& outlook, TAddressReader& addresses,
                       const TMappingList& mapping, TExportServices services)
    : outlook_(outlook), addresses_(addresses), mapping_(mapping), services_(std::move(services)) {}

void TExportRun::Log(const QString& text) {
  if (services_.Log) services_.Log(text);
}

void TExportRun::ErrorBox(const QString& kind, const QString& account, const QString& status) {
  if (services_.ErrorBox)
    services_.ErrorBox(
        QStringLiteral("Fehler bei Kontakt \"%1:%2\"\nStatus: %3").arg(kind, account, status));
}

TRunEnd TExportRun::Run(const std::vector<std::pair<QString, QString>>& lines) {
  Cancelled = false;
  wrongMappingShown_ = false;
  if (lines.empty()) return TRunEnd::NoData;
  properties_.clear();
  for (const TXMLRecord& entry : mapping_.Items)
    properties_.push_back(outlook_.GetPropertyName(entry.Ofld));
  const int count = static_cast<int>(lines.size());
  try {
    for (int i = 0; i < count && !Cancelled; ++i) {
      const auto& [kind, account] = lines[i];
      if (services_.Progress)
        services_.Progress(i + 1, count, (KindName(kind) + QLatin1Char(' ') + account).trimmed());
      Log(QStringLiteral("Kontakt: ") + kind + QLatin1Char(' ') + account);
      ExportContact(kind, account);
      if (services_.ProcessMessages) services_.ProcessMessages();
    }
  } catch (const std::exception& e) {
    if (services_.ErrorBox) services_.ErrorBox(QString::fromUtf8(e.what()));
    return TRunEnd::Failed;
  }
  return Cancelled ? TRunEnd::Cancelled : TRunEnd::Done;
}

void TExportRun::ExportContact(const QString& kind, const QString& account) {
  try {
    Export(kind, account);
  } catch (const EProtocolError&) {
    throw;
  } catch (const std::exception& e) {
    ErrorBox(kind, account, QString::fromUtf8(e.what()));
  }
}

void TExportRun::Export(const QString& kind, const QString& account) {
  TContactItemPtr item = outlook_.CreateContactItem(FolderKey);
  if (!item) {
    Log(QStringLiteral("- Fehler: Kontakt kann nicht erstellt werden!"));
    ErrorBox(kind, account, QStringLiteral("Kontakt kann nicht erstellt werden!"));
    return;
  }
  if (!addresses_.LocateAddress(kind, account)) {
    Log(QStringLiteral("- Fehler: Datenbankfehler!"));
    ErrorBox(kind, account, QStringLiteral("Datenbankfehler!"));
    return;
  }
  if (!mapping_.Items.empty() && !TableFitsKind(mapping_.Items.front().Ftbl, kind)) {
    Log(QStringLiteral("- Fehler: Exportdatei!"));
    if (!wrongMappingShown_ && services_.ErrorBox)
      services_.ErrorBox(QStringLiteral("Falsche Exportdatei gewählt!\rTabellenname=") +
                         mapping_.Items.front().Ftbl + QStringLiteral(" KZ=") + kind);
    wrongMappingShown_ = true;
    return;
  }

  const QString fullName = outlook_.GetContactProperty(*item, QStringLiteral("FullName"), 0);
  const QString fileAs = outlook_.GetContactProperty(*item, QStringLiteral("FileAs"), 0);
  TContactItemPtr existing;
  if (fullName.isEmpty() && fileAs.isEmpty()) {
    if (!account.isEmpty()) existing = outlook_.GetContactItem(FolderKey, {}, {}, account);
  } else {
    existing = outlook_.GetContactItem(FolderKey, fullName, item->EntryID, {});
  }

  int decision = edNone;
  if (existing) {
    Log(QStringLiteral("- Kontakt existiert bereits in Outlook"));
    const QString line = outlook_.GetContactProperty(
        *existing, fullName.isEmpty() ? QStringLiteral("FileAs") : QStringLiteral("FullName"), 0);
    std::function<TExistingAnswer()> ask;
    if (services_.AskExisting) ask = [&] { return services_.AskExisting(line); };
    decision = ExistingDecision(ExistingEntry, ask, edMerge);
  }
  TContactItem* target = item.get();
  switch (decision) {
    case edIgnore:
      Log(QStringLiteral("- Kontakt wird ignoriert"));
      return;
    case edOverwrite:
      Log(QStringLiteral("- Kontakt wird überschrieben"));
      break;
    case edMerge:
      target = existing.get();
      Log(QStringLiteral("- Kontakt wird abgeglichen"));
      break;
    case edCancel:
      Log(QStringLiteral("- Benutzerabbruch signalisiert"));
      Cancelled = true;
      return;
    default:
      break;
  }

  const bool merge = decision == edMerge;
  const bool resolved = properties_.size() == mapping_.Items.size();
  for (size_t i = 0; i < mapping_.Items.size(); ++i) {
    const TXMLRecord& entry = mapping_.Items[i];
    const QString property = resolved ? properties_[i] : outlook_.GetPropertyName(entry.Ofld);
    if (property.isEmpty()) continue;
    QString value = addresses_.ReadAddressValue(entry.Ftbl, entry.Fflg);
    if (DataModel == '6' && entry.Fflg == QLatin1String("Ort"))
      value = OrtPartFor(entry.Ofld, value);
    if (merge) {
      if (!value.isEmpty() && outlook_.GetContactProperty(*target, property, 0) != value)
        outlook_.SetContactProperty(*target, property, value);
    } else {
      outlook_.SetContactProperty(*target, property, value);
    }
  }
  outlook_.SaveItem(*target);
  // The old contact goes only once the new one is written.
  if (decision == edOverwrite) outlook_.DeleteItem(*existing);
}

}  // namespace outlook
