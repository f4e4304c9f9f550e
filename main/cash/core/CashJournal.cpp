/*
 * Turns the head of a saved sale into a record of the invoice journal. EnterSaleInJournal filters
 * out sales that need no entry and hands print::EnterJournalEntry a callback. That callback looks
 * up the customer's payment terms and has Fill set the fields of the journal view it receives, in
 * the old or the new layout. The outcome is then translated into this module's own result type.
 */
#include "cash/core/CashJournal.h"

#include <iterator>
#include <string>

#include "Controll.h"
#include "ControllTables.h"
#include "GetFir_Para.h"
#include "MessageService.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "projectdata/core/DocJournal.h"
#include "projectdata/core/FieldReads.h"

namespace cash {

namespace {

namespace fields = projects::fields;
namespace st = btrieve::status;

std::string S(const QString& text) {
  return text.toStdString();
}

struct TCustomerTerms {
  int faellig = 0;
  QString zahlung;
};

// Gives zero days and an empty code when the table does not open or the customer is not found, so
// the entry is still written. konto must come trimmed, as it is compared with a trimmed field.
TCustomerTerms ReadCustomerTerms(TForm_Controll& controll, const QString& konto) {
  TCustomerTerms terms;
  TVAccess customer("CashJournalDEB");
  if (!print::OpenCatalogueView(controll, kTableCustomer, customer)) return terms;
  customer.SetIndexNumber(0);
  customer.Clear();
  customer.SetFieldValue("Konto", S(konto));
  customer.SetFieldValue("KZ", std::string("D"));
  customer.SetFieldValue("Extension", int64_t(0));
  // The search stops at the next higher key when the wanted one is missing. A search for "1000"
  // could end on "1001", so kind and account are compared before the terms are taken.
  if (customer.GetGreaterOrEqual() == 0 && fields::Text(customer, "KZ") == u"D" &&
      fields::Trimmed(customer, "Konto") == konto) {
    terms.faellig = int(fields::Whole(customer, "Faellig"));
    terms.zahlung = fields::Text(customer, "Zahlung");
  }
  customer.Close();
  return terms;
}

void Fill(TVAccess& journal, bool old, const SaleHead& sale, const TCustomerTerms& terms,
          int anschrift12, int32_t revenueAccount, const QDate& today) {
  const QString nr = sale.RechnungsNr.trimmed();
  journal.SetFieldValue("AuftragsNr", std::string("Kasse"));
  journal.SetFieldValue("DebKonto", S(sale.KundenKonto));
  // With setting 1 the journal name is Name1 and the second line Name2; with another setting they
  // are Name2 and Name3. DebKey takes Name1 in both cases.
  const bool firstLines = anschrift12 == 1;
  journal.SetFieldValue("DebName", S(firstLines ? sale.Name1 : sale.Name2));
  journal.SetFieldValue("DebBranche", S(firstLines ? sale.Name2 : sale.Name3));
  journal.SetFieldValue("DebKey", S(sale.Name1));
  // The old layout takes its dates as text, such as "05.03.24". The new one takes them as a
  // Btrieve date number and also has the currency fields and Drucknummer filled.
  if (old) {
    const std::string date = S(today.toString(QStringLiteral("dd.MM.yy")));
    for (const char* field : {"AuftragsDat", "DruckDatum", "DatumKey"})
      journal.SetFieldValue(field, date);
  } else {
    journal.SetFieldValue("DB_Waehrung", int64_t(1));
    journal.SetFieldValue("EURO_JN", false);
    const int64_t date = print::DateTimeToBtrvDate(today);
    for (const char* field : {"AuftragsDat", "DruckDatum", "DatumKey"})
      journal.SetFieldValue(field, date);
    journal.SetFieldValue("Drucknummer", S(nr));
  }
  journal.SetFieldValue("DruckNr", S(nr));
  journal.SetFieldValue("NrKey", S(nr));
  // The sale price contains both taxes: 119.00 with taxes of 19.00 and 0 gives a goods value of
  // 100.00.
  journal.SetFieldValue("Warenwert", sale.Verkauf - (sale.MwSt1 + sale.MwSt2));
  journal.SetFieldValue("RabattWert", sale.Rabatt);
  journal.SetFieldValue("MwStProzent1", sale.MwStPro1);
  journal.SetFieldValue("MwstWert1", sale.MwSt1);
  journal.SetFieldValue("MwstSchl1", int64_t(1));
  journal.SetFieldValue("EinzelBtr1", sale.Netto1);
  journal.SetFieldValue("MwStProzent2", sale.MwStPro2);
  journal.SetFieldValue("MwstWert2", sale.MwSt2);
  journal.SetFieldValue("MwstSchl2", int64_t(3));
  journal.SetFieldValue("EinzelBtr2", sale.Netto2);
  journal.SetFieldValue("Gesamtpreis", sale.Verkauf);
  journal.SetFieldValue("Faellig_Tage", int64_t(terms.faellig));
  // The terms code holds the percentage in its first two characters and the days in the next two.
  // "0214" on a sale of 200.00 gives 2 %, 14 days and a SkontoWert of 4.00. A percentage that is
  // no number counts as 0, and a code shorter than four characters gives 0 days. Paid receipts
  // skip these fields.
  if (terms.zahlung.size() >= 2 && sale.Cash == kInvoice) {
    bool ok = false;
    const double percent = terms.zahlung.left(2).toDouble(&ok);
    const double skonto = ok ? percent : 0;
    journal.SetFieldValue("Skonto", S(QString::number(skonto)));
    journal.SetFieldValue("SkontoTage",
                          int64_t(terms.zahlung.size() >= 4 ? terms.zahlung.mid(2, 2).toInt() : 0));
    journal.SetFieldValue("SkontoWert", sale.Verkauf * skonto / 100);
  }
  journal.SetFieldValue("Erloeskonto", int64_t(revenueAccount));
  // The cost centre is a number in the journal; a text that is none books without one.
  journal.SetFieldValue("Kostenstelle", int64_t(sale.Kostenstelle.trimmed().toInt()));
  if (sale.Cash == kPaid) journal.SetFieldValue("OPUebernahme", int64_t(1));
}

}  // namespace

bool NeedsJournalEntry(const SaleHead& sale) {
  // An account made only of blanks counts as no customer.
  return sale.Cash == kInvoice || !sale.KundenKonto.trimmed().isEmpty();
}

TJournalResult EnterSaleInJournal(TForm_Controll& controll, MessageService& messages,
                                  const SaleHead& sale, int32_t revenueAccount,
                                  const QDate& today) {
  // The default result means NoEntry with status 0, and the journal is not touched.
  if (!NeedsJournalEntry(sale)) return {};
  const QString konto = sale.KundenKonto.trimmed();
  // The callback captures by reference, so it may run only while this call lasts. The customer's
  // terms are read inside it, which means only when a record is really being filled.
  const print::TJournalWriteResult written = print::EnterJournalEntry(
      controll, messages, konto, sale.RechnungsNr.trimmed(), [&](TVAccess& journal, bool old) {
        Fill(journal, old, sale, ReadCustomerTerms(controll, konto),
             controll.Firm().Settings.Anschrift_1_2, revenueAccount, today);
      });
  switch (written.outcome) {
    case print::JournalWrite::Inserted:
      return {JournalOutcome::Inserted, 0};
    case print::JournalWrite::Overwritten:
      return {JournalOutcome::Overwritten, 0};
    case print::JournalWrite::Kept:
      return {JournalOutcome::Kept, 0};
    case print::JournalWrite::Failed:
      break;
  }
  // Only a failure carries a status; the other outcomes report 0.
  return {JournalOutcome::Failed, written.status};
}

}  // namespace cash
