/*
 * Turns the results of a payment run into the texts of its slip and puts them into a print layout.
 * SlipDataOfRun starts from SlipDataOf, adds the results of both kinds and the file name, and the
 * resulting TSlipData goes to FillSlip, which walks the layout and asks SlipValue for the text of
 * each data element. A null QString means "not one of ours" between the two, so known values leave
 * SlipValue non-null even when empty.
 */
#include "receivables/core/PaymentFileSlip.h"

#include "receivables/core/OpenItemBooking.h"
#include "receivables/core/OpenItemTree.h"
#include "receivables/core/PaymentRun.h"
#include "report/core/WKLabel.h"

namespace receivables {

namespace {

QString Whole(double value) {
  return QString::number(value, 'f', 0);
}

}  // namespace

QString SlipPlaceAndDate(const QString& town, const QDate& day) {
  return town.trimmed() + QStringLiteral(", den ") + day.toString(QStringLiteral("dd.MM.yyyy"));
}

TSlipData SlipDataOf(const TFirmBankData& bank, const QString& town, const QDate& today) {
  TSlipData data;
  data.firmName = bank.Name.trimmed();
  data.bank = bank.Bank.trimmed();
  data.bankCode = bank.BLZ;
  data.account = bank.Konto;
  data.iban = bank.IBAN;
  data.bic = bank.BIC;
  data.placeAndDate = SlipPlaceAndDate(town, today);
  return data;
}

TSlipData SlipDataOfRun(const TFirmBankData& bank, const TKindResult& credit,
                        const TKindResult& debit, const QString& fileName,
                        const QString& placeAndDate) {
  // Town and date go in empty because the finished placeAndDate replaces that text below.
  TSlipData data = SlipDataOf(bank, QString(), QDate());
  const TKindResult* results[] = {&credit, &debit};
  // Index 0 is credit and index 1 debit, the same mapping SlipValue uses for kinds 1 and 2.
  for (size_t i = 0; i < data.kinds.size(); ++i) {
    const TKindResult& r = *results[i];
    TSlipKind& k = data.kinds[i];
    k.count = r.count;
    k.sumDM = double(r.dmCents) / 100.0;
    k.sumAccounts = double(r.accountSum);
    k.sumBankCodes = double(r.bankCodeSum);
    k.sumEuro = double(r.euroCents) / 100.0;
    // A valid date becomes the days since 30.12.1899, so 31.12.1899 gives 1; an invalid one gives
    // 0.
    k.created = r.created.isValid() ? double(QDate(1899, 12, 30).daysTo(r.created)) : 0;
  }
  data.fileName = fileName;
  data.placeAndDate = placeAndDate;
  return data;
}

QString SlipValue(const TSlipData& data, int kind, const QString& varName) {
  const TSlipKind& k = data.kinds[kind == 2 ? 1 : 0];
  const std::pair<const char*, QString> values[] = {
      {"DTABank", data.bank},
      {"DTABLZ", data.bankCode},
      {"DTAKonto", data.account},
      {"DTABIC", data.bic},
      {"DTAIBAN", data.iban},
      {"DTAName", data.firmName},
      {"DTADatum", DateText(k.created)},
      {"DTAAnzahl", QString::number(k.count)},
      {"DTASummeDM", FieldAmount(k.sumDM)},
      {"DTASummeEURO", FieldAmount(k.sumEuro)},
      {"DTASummeKTO", Whole(k.sumAccounts)},
      {"DTASummeBLZ", Whole(k.sumBankCodes)},
      {"DTADatei", data.fileName},
      {"DTAOrt_Datum", data.placeAndDate},
  };
  // A bank field that was never set is a null QString; it leaves here as an empty text, or
  // FillSlip would keep the designed caption.
  for (const auto& [name, value] : values)
    if (varName == QLatin1String(name)) return value.isNull() ? QStringLiteral("") : value;
  return {};
}

void FillSlip(print::TWKLayoutForm& form, const TSlipData& data, int kind,
              const QString& copyText) {
  for (const auto& component : form.Components()) {
    if (auto* label = dynamic_cast<print::TWKLabel*>(component.get())) {
      // The marker caption is overwritten, so another copy text needs a freshly loaded layout.
      if (label->Caption == kSlipCopyCaption) label->Caption = copyText;
    } else if (auto* field = dynamic_cast<print::TWKDBLabel*>(component.get())) {
      const QString value = SlipValue(data, kind, field->VarName);
      if (value.isNull()) continue;
      // The value is already formatted, so the element's link to a table field and its own format
      // are dropped.
      field->VAccess = nullptr;
      field->VAFieldName.clear();
      field->Datatype = print::TPictureDataType::pftString;
      field->Format.clear();
      field->Caption = value;
    }
  }
}

}  // namespace receivables
