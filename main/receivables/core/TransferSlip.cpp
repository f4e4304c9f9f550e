#include "receivables/core/TransferSlip.h"

#include "VAccess.h"
#include "receivables/core/AmountInWords.h"
#include "receivables/core/OpenItemBooking.h"
#include "receivables/core/OpenItemTree.h"
#include "report/core/WKLabel.h"

namespace receivables {

namespace {

QString Text(const TVAccess& view, const char* field) {
  return QString::fromStdString(view.FieldText(field)).trimmed();
}

QString NoBlanks(QString text) {
  return text.remove(u' ');
}

QString Purpose1(const OpenItem& item) {
  return item.BelegNr.trimmed() + u' ' + DateText(item.Belegdatum);
}

}  // namespace

std::optional<TSlipAddress> ReadSlipAddress(TVAccess& addresses, const QString& kind,
                                            const QString& account) {
  if (account.trimmed().isEmpty()) return std::nullopt;
  addresses.SetIndexNumber(0);
  addresses.Clear();
  addresses.SetFieldValue("KZ", kind.toStdString());
  addresses.SetFieldValue("Konto", account.trimmed().toStdString());
  addresses.SetFieldValue("Extension", int64_t(0));
  if (addresses.GetEqual() != 0) return std::nullopt;
  TSlipAddress a;
  a.Anrede = Text(addresses, "Anrede");
  a.Bezeichn = Text(addresses, "Bezeichn");
  a.Branche = Text(addresses, "Branche");
  a.Strasse = Text(addresses, "Strasse");
  a.Ort = Text(addresses, "Ort");
  a.Bank = Text(addresses, "Bank");
  a.BLZ = NoBlanks(Text(addresses, "Blz"));
  a.KontoNr = NoBlanks(Text(addresses, "KontoNr"));
  a.BIC = NoBlanks(Text(addresses, "BIC"));
  a.IBAN = NoBlanks(Text(addresses, "IBAN"));
  return a;
}

QString SlipTitle(QChar kind) {
  switch (kind.unicode()) {
    case 'U':
      return QStringLiteral("Überweisungsauftrag");
    case 'P':
      return QStringLiteral("SEPA-Überweisungsauftrag");
    case 'S':
      return QStringLiteral("Scheckdruck");
    case 'Z':
      return QStringLiteral("Überweisungsauftrag / Zahlschein");
    default:
      return {};
  }
}

std::pair<QString, QString> SlipAmount(double amount, bool euroSwitch,
                                       const TSlipContext& context) {
  if (context.euroKonv) return {QStringLiteral("EUR"), FieldAmount(amount)};
  if (euroSwitch && context.euroRate > 0)
    return {QStringLiteral("EUR"), FieldAmount(amount / context.euroRate)};
  return {QStringLiteral("DM"), FieldAmount(amount)};
}

TSlipFields FillSlipFields(const TSlipOrder& order, const TSlipContext& context,
                           bool transferSwitch, bool chequeSwitch) {
  TSlipFields f;
  const OpenItem& item = order.item;
  const std::optional<TSlipAddress>& a = order.address;
  const auto [currency, value] = SlipAmount(order.amount, transferSwitch, context);
  switch (order.kind.unicode()) {
    case 'U':
      f["Empfaenger"] = item.Name.trimmed();
      f["Bank"] = a ? a->Bank : QString();
      f["BLZ"] = a ? a->BLZ : QString();
      f["Konto"] = a ? a->KontoNr : QString();
      f["DM_Euro"] = currency;
      f["Wert"] = value;
      f["Verwendung1"] = Purpose1(item);
      f["Verwendung2"] = item.Buchtext.trimmed();
      f["KontoNrInhaber"] = context.bank.Konto;
      f["KontoInhaber"] = context.bank.Name.trimmed();
      break;
    case 'P':
      f["s_Empfaenger"] = item.Name.trimmed();
      f["s_BIC"] = a ? a->BIC : QString();
      f["s_IBAN"] = a ? a->IBAN : QString();
      f["SepaWert"] = value;
      f["s_Verwendung1"] = Purpose1(item);
      f["s_Verwendung2"] = item.Buchtext.trimmed();
      f["s_IBANInhaber"] = context.bank.IBAN;
      f["s_KontoInhaber"] = context.bank.Name.trimmed();
      break;
    case 'S': {
      f["S_Verw1"] = Purpose1(item);
      f["S_Verw2"] = item.Buchtext.trimmed();
      const auto [chequeCurrency, chequeValue] = SlipAmount(order.amount, chequeSwitch, context);
      f["S_DM_EURO"] = chequeCurrency;
      f["S_WERT"] = chequeValue;
      f["S_WertInWort1"] = AmountTextInWords(chequeValue).value_or(QString());
      f["S_WertInWort2"] = QString();
      const QString lines[] = {a ? a->Anrede : QString(), a ? a->Bezeichn : QString(),
                               a ? a->Branche : QString(), a ? a->Strasse : QString(),
                               a ? a->Ort : QString()};
      for (int i = 0; i < 5; ++i) f[QStringLiteral("S_Anschr%1").arg(i + 1)] = lines[i];
      f["S_Ort"] = context.firmTown.trimmed();
      f["S_Date"] = context.today.toString(QStringLiteral("dd.MM.yyyy"));
      break;
    }
    case 'Z':
      f["Empfaenger"] = context.bank.Name.trimmed();
      f["Bank"] = context.bank.Bank.trimmed();
      f["BLZ"] = context.bank.BLZ;
      f["Konto"] = context.bank.Konto;
      f["DM_Euro"] = currency;
      f["Wert"] = value;
      f["Verwendung1"] = item.Konto.trimmed() + u' ' + item.Name.trimmed();
      f["Verwendung2"] = item.BelegNr.trimmed();
      f["KontoNrInhaber"] = QString();
      f["KontoInhaber"] = QString();
      break;
    default:
      break;
  }
  return f;
}

std::vector<TSlipValue> SlipLayoutValues(QChar kind, const TSlipFields& fields,
                                         const QDate& today) {
  const auto field = [&fields](const char* name) {
    const auto it = fields.find(QString::fromLatin1(name));
    return it == fields.end() ? QString() : it->second.trimmed();
  };
  const QString date = today.toString(QStringLiteral("dd.MM.yyyy"));
  // "Betrag" is the amount with two decimals; the words are those of its whole part.
  const auto amount = [&field](const char* name) {
    const std::optional<double> value = AmountOf(field(name));
    return value ? FieldAmount(*value) : field(name);
  };
  std::vector<TSlipValue> v;
  const auto add = [&v](const char* name, std::optional<QString> text) {
    v.push_back({QString::fromLatin1(name), std::move(text), {}});
  };
  const auto words = [&v, &field](const char* name) {
    v.push_back({QStringLiteral("Betrag_in_Wort"), AmountTextInWords(field(name)), field(name)});
  };
  switch (kind.unicode()) {
    case 'S':
      add("Datum", field("S_Date"));
      add("DM_EUR", field("S_DM_EURO"));
      add("Betrag", amount("S_WERT"));
      words("S_WERT");
      add("Verwendung1", field("S_Verw1"));
      add("Verwendung2", field("S_Verw2"));
      for (int i = 1; i <= 5; ++i) {
        const QByteArray name = QByteArray("Anschrift") + QByteArray::number(i);
        const QByteArray source = QByteArray("S_Anschr") + QByteArray::number(i);
        add(name.constData(), field(source.constData()));
      }
      add("AusstellOrt", field("S_Ort"));
      break;
    case 'U':
    case 'Z':
      add("Empfaenger", field("Empfaenger"));
      add("Bank", field("Bank"));
      add("BLZ", field("BLZ"));
      add("Konto", field("Konto"));
      add("Verwendung1", field("Verwendung1"));
      add("Verwendung2", field("Verwendung2"));
      add("KtoInhaber", field("KontoInhaber"));
      add("KtoNrInhaber", field("KontoNrInhaber"));
      add("Datum", date);
      add("DM_EUR", field("DM_Euro"));
      add("Betrag", amount("Wert"));
      words("Wert");
      break;
    case 'P':
      add("Bank", field("Bank"));
      add("BLZ", field("BLZ"));
      add("Empfaenger", field("s_Empfaenger"));
      add("UnsereIBAN", field("s_IBANInhaber"));
      add("IBAN", field("s_IBAN"));
      add("BIC", field("s_BIC"));
      add("Verwendung1", field("s_Verwendung1"));
      add("Verwendung2", field("s_Verwendung2"));
      add("KtoInhaber", field("s_KontoInhaber"));
      add("Datum", date);
      add("Betrag", amount("SepaWert"));
      words("SepaWert");
      break;
    default:
      break;
  }
  return v;
}

QString FillSlipLayout(print::TWKLayoutForm& form, const std::vector<TSlipValue>& values) {
  QString missing;
  for (const auto& component : form.Components()) {
    auto* label = dynamic_cast<print::TWKDBLabel*>(component.get());
    if (!label) continue;
    for (const TSlipValue& value : values) {
      if (label->VarName != value.varName) continue;
      label->VAccess = nullptr;
      label->VAFieldName.clear();
      label->Datatype = print::TPictureDataType::pftString;
      label->Format.clear();
      if (value.text) {
        label->Caption = *value.text;
      } else {
        label->Caption = kNoAmountWords;
        if (missing.isNull())
          missing = value.amountText.isNull() ? QStringLiteral("") : value.amountText;
      }
      break;
    }
  }
  return missing;
}

}  // namespace receivables
