/*
 * Proposes the account that follows the highest customer account in use, and inserts a customer
 * from the values handed over. The two steps are independent: a proposal reserves nothing, and the
 * insert stores whatever account the values contain.
 */
#include "cash/core/QuickCustomer.h"

#include <string>

#include "VAccess.h"
#include "btrieve_api.h"

namespace cash {

namespace {

QString Trimmed(const TVAccess& view, const char* field) {
  return QString::fromStdString(view.FieldText(field)).trimmed();
}

}  // namespace

QString NextCustomerNumber(TVAccess& customers) {
  customers.SetIndexNumber(0);
  customers.Clear();
  customers.SetFieldValue("KZ", std::string("D"));
  customers.SetFieldValue("Konto", QString::number(kLastCustomer).toStdString());
  // The search starts from the top of the range, with an extension meant to lie behind those of
  // account 69999, so the nearest record at or below it is the last customer.
  customers.SetFieldValue("Extension", int64_t(255));
  QString proposal = QString::number(kFirstCustomer);
  // Without customers the search can land on a record of another kind, so KZ is checked and the
  // proposal stays at the first account.
  if (customers.GetLessOrEqual() == btrieve::status::kSuccess &&
      Trimmed(customers, "KZ") == QLatin1String("D")) {
    const int next = Trimmed(customers, "Konto").toInt() + 1;
    // A last account of 10041 gives "10042". After 69999 the next would be 70000, which is
    // refused, and so is an account that is no number, because toInt gives 0 and next becomes 1.
    proposal =
        next < kFirstCustomer || next > kLastCustomer ? kNoCustomerNumber : QString::number(next);
  }
  customers.Clear();
  return proposal;
}

int16_t InsertQuickCustomer(TVAccess& customers, const QuickCustomerValues& values,
                            const QString& key, const QString& group) {
  // Empties the buffer first, so that fields not set below do not keep values of a record read
  // earlier.
  customers.Clear();
  const auto text = [&customers](const char* field, const QString& value) {
    customers.SetFieldValue(field, value.toStdString());
  };
  text("KZ", QStringLiteral("D"));
  customers.SetFieldValue("Extension", int64_t(0));
  text("Konto", values[kQcKonto]);
  text("Key", key);
  text("Anrede", values[kQcAnrede]);
  text("Bezeichn", values[kQcBezeichn]);
  text("Branche", values[kQcBranche]);
  text("Postfach", values[kQcPostfach]);
  text("Strasse", values[kQcStrasse]);
  text("Ort", values[kQcOrt]);
  text("Gruppe", group);
  text("Telefon", values[kQcTelefon]);
  text("Telefax", values[kQcTelefax]);
  text("Zahlung", values[kQcZahlung]);
  customers.SetFieldValue("Mwst", int64_t(values[kQcMwst].toInt()));
  return customers.Insert();
}

}  // namespace cash
