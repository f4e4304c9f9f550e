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

const QString kCaption = QStringLiteral("Werkora");
const QString kExistsQuestion =
    QStringLiteral("Beleg im Journal schon vorhanden!\nWollen Sie überschreiben?");
const QString kCheckOpenItems = QStringLiteral("Überprüfen Sie die Offenen Posten!");

constexpr int kJournalByNrKey = 1;

// The marks other parts of the system set on an entry (taken over by the open items, booked to
// the customer's turnover, exported): an entry written again keeps them.
constexpr const char* kJournalMarks[] = {"OPUebernahme", "DMerk", "FMerk", "EABuch"};

std::string S(const QString& text) {
  return text.toStdString();
}

bool NotFound(int16_t status) {
  return status == st::kKeyNotFound || status == st::kEndOfFile;
}

// Positions journal on the entry of the sale's number and customer; 0 when found, 4 when there
// is none, else the engine's status. Entries of the same number are gone through, as another
// customer's entry may come first.
int16_t FindEntry(TVAccess& journal, const QString& konto, const QString& nr) {
  journal.SetIndexNumber(kJournalByNrKey);
  journal.Clear();
  journal.SetFieldValue("DebKonto", S(konto));
  journal.SetFieldValue("NrKey", S(nr));
  const QString key = fields::Trimmed(journal, "NrKey");
  for (int16_t status = journal.GetGreaterOrEqual();; status = journal.GetNext()) {
    if (status != 0) return NotFound(status) ? st::kKeyNotFound : status;
    if (fields::Trimmed(journal, "NrKey") != key) return st::kKeyNotFound;
    if (fields::Trimmed(journal, "DebKonto") == konto) return 0;
  }
}

struct TCustomerTerms {
  int faellig = 0;
  QString zahlung;
};

TCustomerTerms ReadCustomerTerms(TForm_Controll& controll, const QString& konto) {
  TCustomerTerms terms;
  TVAccess customer("CashJournalDEB");
  if (!print::OpenCatalogueView(controll, kTableCustomer, customer)) return terms;
  customer.SetIndexNumber(0);
  customer.Clear();
  customer.SetFieldValue("Konto", S(konto));
  customer.SetFieldValue("KZ", std::string("D"));
  customer.SetFieldValue("Extension", int64_t(0));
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
  const bool firstLines = anschrift12 == 1;
  journal.SetFieldValue("DebName", S(firstLines ? sale.Name1 : sale.Name2));
  journal.SetFieldValue("DebBranche", S(firstLines ? sale.Name2 : sale.Name3));
  journal.SetFieldValue("DebKey", S(sale.Name1));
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

TJournalResult Failure(MessageService& messages, const QString& what, int16_t status) {
  messages.Show(MessageKind::Error, kCaption,
                QStringLiteral("Der Journaleintrag konnte nicht %1 werden (Status %2).")
                    .arg(what)
                    .arg(status));
  return {JournalOutcome::Failed, status};
}

}  // namespace

bool NeedsJournalEntry(const SaleHead& sale) {
  return sale.Cash == kInvoice || !sale.KundenKonto.trimmed().isEmpty();
}

TJournalResult EnterSaleInJournal(TForm_Controll& controll, MessageService& messages,
                                  const SaleHead& sale, int32_t revenueAccount,
                                  const QDate& today) {
  if (!NeedsJournalEntry(sale)) return {};
  const bool old = print::JournalHasOldLayout(controll);
  TVAccess journal("CashJournalJOU");
  if (!print::OpenCatalogueView(controll, old ? kTableJournalOld : kTableJournal, journal))
    return Failure(messages, QStringLiteral("geöffnet"),
                   journal.Status() != 0 ? journal.Status() : st::kFileNotOpen);

  const int16_t found = FindEntry(journal, sale.KundenKonto.trimmed(), sale.RechnungsNr.trimmed());
  if (found != 0 && found != st::kKeyNotFound) {
    journal.Close();
    return Failure(messages, QStringLiteral("gelesen"), found);
  }
  if (found == 0 && messages.Ask(MessageKind::Question, kCaption, kExistsQuestion,
                                 MessageButtons::YesNo, MessageAnswer::No) != MessageAnswer::Yes) {
    journal.Close();
    return {JournalOutcome::Kept, 0};
  }

  const TCustomerTerms terms = ReadCustomerTerms(controll, sale.KundenKonto.trimmed());
  int64_t marks[std::size(kJournalMarks)] = {};
  if (found == 0)
    for (size_t i = 0; i < std::size(kJournalMarks); ++i)
      marks[i] = fields::Whole(journal, kJournalMarks[i]);
  journal.Clear();
  for (size_t i = 0; i < std::size(kJournalMarks); ++i)
    journal.SetFieldValue(kJournalMarks[i], marks[i]);
  Fill(journal, old, sale, terms, controll.Firm().Settings.Anschrift_1_2, revenueAccount, today);
  const int16_t status = found == 0 ? journal.Update() : journal.Insert();
  journal.Close();
  if (status != 0)
    return Failure(messages,
                   found == 0 ? QStringLiteral("überschrieben") : QStringLiteral("geschrieben"),
                   status);
  if (found != 0) return {JournalOutcome::Inserted, 0};
  if (!controll.Firm().Settings.OPLedgra)
    messages.Show(MessageKind::Information, kCaption, kCheckOpenItems);
  return {JournalOutcome::Overwritten, 0};
}

}  // namespace cash
