// The bank forms of one open item: the transfer order to a supplier ("U"), the SEPA transfer
// order ("P"), the cheque ("S") and the transfer order / payment slip a customer pays the firm
// with ("Z"). The form's fields are filled from the item, the supplier's address, the amount and
// the firm's bank; the layout's data elements take the fields by name when printed.
#pragma once

#include <QDate>
#include <QString>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "GetFir_Para.h"
#include "receivables/core/OpenItemRecords.h"

class TVAccess;

namespace print {
class TWKLayoutForm;
}

namespace receivables {

// The supplier's address as the forms use it.
struct TSlipAddress {
  QString Anrede, Bezeichn, Branche, Strasse, Ort;
  QString Bank, BLZ, KontoNr, BIC, IBAN;  // codes and numbers without blanks
};

// What the open-items window hands the form.
struct TSlipOrder {
  QChar kind;  // 'U', 'P', 'S' or 'Z'
  OpenItem item;
  std::optional<TSlipAddress> address;  // the supplier's, for 'U', 'P' and 'S'
  double amount = 0;
};

// The address of that kind ("K" suppliers) and account; nullopt when there is none.
std::optional<TSlipAddress> ReadSlipAddress(TVAccess& addresses, const QString& kind,
                                            const QString& account);

// The form's fields by name ("Empfaenger", "s_IBAN", "S_WERT", ...).
using TSlipFields = std::map<QString, QString>;

// What the fields are filled from besides the order.
struct TSlipContext {
  TFirmBankData bank;  // of the firm's bank in use
  QString firmTown;    // ORT
  bool euroKonv = false;
  double euroRate = 0;  // DM per euro
  QDate today;
};

// The title of the kind ("Überweisungsauftrag", ...); empty for another letter.
QString SlipTitle(QChar kind);

// The amount for a currency field and its value fields: euro when the firm has converted or the
// switch is on (the amount divided by the rate), else DM. A rate that is no positive number
// converts nothing: the amount stays in DM.
std::pair<QString, QString> SlipAmount(double amount, bool euroSwitch, const TSlipContext& context);

// All fields of the kind's panel; transferSwitch and chequeSwitch are the currency switches.
TSlipFields FillSlipFields(const TSlipOrder& order, const TSlipContext& context,
                           bool transferSwitch, bool chequeSwitch);

// The layout's data elements and their texts for the kind, from the fields as shown. The words
// element has no words (nullopt) when the amount's whole part is out of their range.
struct TSlipValue {
  QString varName;
  std::optional<QString> text;
  QString amountText;  // of the words element: the amount field's text
};
std::vector<TSlipValue> SlipLayoutValues(QChar kind, const TSlipFields& fields, const QDate& today);

// Fills the data elements of the loaded layout; an element without words gets "?????". The
// amount field's text whose words are missing, null when all were there.
QString FillSlipLayout(print::TWKLayoutForm& form, const std::vector<TSlipValue>& values);

}  // namespace receivables
