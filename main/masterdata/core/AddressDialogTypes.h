// What callers outside masterdata/forms hand to the extended-address dialog (ADRLong.h) and the
// invoice-address dialog (ADRRechnung.h), and what they read back. They reach the dialogs through
// functions of these types handed in by the program; one left unset skips its dialog.
#pragma once

#include <QChar>
#include <QString>
#include <functional>

#include "masterdata/core/AddressRecord.h"

class QWidget;
struct TAddressFormServices;

namespace masterdata {

// TADRLong on the forms' tables: kind and account as its InitForAccount takes them, with the
// record that fills one it creates; shown modally only when it is ready.
using TShowExtendedAddress =
    std::function<void(QWidget* parent, const TAddressFormServices& forms, QChar kind,
                       const QString& account, const TADRLongRecord& address)>;

// TADRRechnung on the invoice addresses of a customer account, in its pick mode (pick) or with
// the take-over offered: the index of the address chosen, 0 for none or when it did not open.
using TChooseInvoiceAddress =
    std::function<int(QWidget* parent, const TAddressFormServices& forms, const QString& account,
                      const TADRLongRecord& address, bool pick)>;

// The supplier whose web access data the address window's "DatanormDIREKT" opens: the account
// and the lines the access data dialog shows read-only.
struct TSupplierContact {
  QString konto;
  QString firma;
  QString strasse;
  QString plzOrt;
  QString telefon;
};

}  // namespace masterdata
