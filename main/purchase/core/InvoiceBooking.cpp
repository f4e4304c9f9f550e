/*
 * Turns a held order head and its rows into job-costing records and an open item, asking before
 * either kind is booked a second time. Book takes one of two paths by the head's KommNr: a single
 * project gets one dialog whose values serve both bookings, while the several-projects marker
 * gives a dialog per project sum and a separate one for the open item. Both bookings end in
 * StoreHead, which writes the confirmed values back to the head. The head view's buffer is shared
 * throughout, so a later dialog starts from the invoice number and terms an earlier booking left
 * there.
 */
#include "purchase/core/InvoiceBooking.h"

#include <algorithm>

#include "ControllKeys.h"
#include "MessageService.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "purchase/core/OrderTables.h"

namespace purchase {

namespace st = btrieve::status;

namespace {

QString Caption() {
  return QStringLiteral("Bestellung");
}

void SetText(TVAccess& view, const char* field, const QString& text) {
  view.SetFieldValue(field, text.toStdString());
}

// Flags are kept as text, so an empty field or any word other than "True", in whatever case,
// counts as not booked.
bool IsTrue(const TVAccess& view, const char* field) {
  return FieldString(view, field).compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

}  // namespace

// Rows at position 0 or with a blank project are left out. Rows A 10.10, B 5.00, A 2.25 give A
// 12.35, then B 5.00. Rounding after each addition keeps binary remainders from building up in the
// sum.
std::vector<TProjectValue> ProjectValues(const std::vector<TOrderRow>& rows) {
  std::vector<TProjectValue> values;
  for (const TOrderRow& row : rows) {
    if (row.position == 0 || row.KommNr.trimmed().isEmpty()) continue;
    const QString project = TControllKeys::LeftJustify(row.KommNr, 10);
    auto it = std::find_if(values.begin(), values.end(),
                           [&](const TProjectValue& v) { return v.project == project; });
    // The insert may move the vector's storage, so the iterator must be taken anew from its return
    // value before the sum is added.
    if (it == values.end()) it = values.insert(values.end(), {project, 0});
    it->value = Round2(it->value + row.GPreis);
  }
  return values;
}

// A number made up of blanks only counts as empty.
QString InvoiceValuesRefusal(const TInvoiceValues& values) {
  return values.invoiceNumber.trimmed().isEmpty()
             ? QStringLiteral("Bitte Eingangsrechnungsnummer eintragen!")
             : QString();
}

TInvoiceBooking::TInvoiceBooking(TInvoiceServices services) : services_(services) {}

// True means book. The question comes only when the head already carries the flag; a first booking
// goes ahead without one.
bool TInvoiceBooking::AskCostBooking(const TInvoiceSetup& setup) {
  if (setup.presets.jobCosting != TBookingPresets::Total) return false;
  if (!IsTrue(services_.heads, "verbuchNachkalk")) return true;
  return services_.messages.Ask(
             MessageKind::Warning, Caption(),
             QStringLiteral("Bestellung ") + FieldString(services_.heads, "BestellNr") +
                 QStringLiteral(" wurde schon \rin die Nachkalkulation verbucht, nochmal "
                                "verbuchen?"),
             MessageButtons::YesNo, MessageAnswer::No) == MessageAnswer::Yes;
}

bool TInvoiceBooking::AskOpenItemBooking(const TInvoiceSetup& setup) {
  // This is the gate for the journal pointer: BookOpenItem dereferences it unchecked, so it may
  // run only after this method returned true.
  if (!setup.presets.openItems || !services_.openItems) return false;
  if (!IsTrue(services_.heads, "verbuchOP")) return true;
  return services_.messages.Ask(
             MessageKind::Warning, Caption(),
             QStringLiteral("Bestellung ") + FieldString(services_.heads, "BestellNr") +
                 QStringLiteral(" wurde schon \r\nin die Offenen Posten verbucht, nochmal "
                                "verbuchen?"),
             MessageButtons::YesNo, MessageAnswer::No) == MessageAnswer::Yes;
}

// The amounts are recalculated last because they need net and the VAT rate: a value of 100 at 19
// percent gives 19 VAT and 119 gross. The project is trimmed here and padded again for the lookup
// in BookCosts.
TInvoiceValues TInvoiceBooking::Filled(const TInvoiceSetup& setup, const QString& project,
                                       double value) {
  const TVAccess& head = services_.heads;
  TInvoiceValues v;
  v.invoiceNumber = FieldString(head, "BRechNr");
  v.project = project.trimmed();
  v.net = value;
  v.vatPercent = setup.firstVatRate;
  v.dueDays = int(FieldNumber(head, "FaelligTage"));
  v.discountDays = int(FieldNumber(head, "SkontoTage"));
  v.discountPercent = FieldNumber(head, "SkontoProz");
  v.invoiceDate = setup.today;
  RecalcInvoiceAmounts(v);
  return v;
}

TInvoiceResult TInvoiceBooking::Book(const std::vector<TOrderRow>& rows, const TInvoiceSetup& setup,
                                     QString& heldProject) {
  TInvoiceResult result;
  // Only a warning: the booking goes on after it.
  if (setup.presets.openItems && services_.openItems && setup.withInvoiceBook)
    services_.messages.Show(MessageKind::Warning, Caption(),
                            QStringLiteral("Achtung! Rechnungsbuch eingeschaltet!\r\nWir empfehlen "
                                           "Ihnen, die Option \"OP-Buchung\"\r\nauszuschalten, da "
                                           "es sonst zu doppelten\r\nOPs kommen kann."));
  const auto ask = [&](TInvoiceValues& values) {
    // Without a dialog callback the answer is the same as a cancel; calling an empty std::function
    // would throw.
    return services_.askValues && services_.askValues(values);
  };
  const QString project = FieldString(services_.heads, "KommNr");
  if (project != QLatin1String(kSeveralProjects)) {
    const bool costs = AskCostBooking(setup);
    const bool openItem = AskOpenItemBooking(setup);
    // With nothing to book the dialog is not opened; a cancelled dialog likewise leaves the head
    // untouched.
    if (!costs && !openItem) return result;
    TInvoiceValues values = Filled(setup, project, setup.orderValue);
    if (!ask(values)) return result;
    // Costs go first because BookCosts sets heldProject, which the open item then takes as its
    // project key.
    if (costs) BookCosts(values, setup, heldProject, result);
    if (openItem) BookOpenItem(values, setup, heldProject, result);
    return result;
  }
  const std::vector<TProjectValue> sums = ProjectValues(rows);
  // The sums are tested first, so no question appears when no row names a project. It is asked
  // once before the loop: the first stored record sets verbuchNachkalk, and asking inside would
  // bring the repeat question for the second project.
  if (!sums.empty() && AskCostBooking(setup)) {
    for (const TProjectValue& sum : sums) {
      TInvoiceValues values = Filled(setup, sum.project, sum.value);
      // Cancelling one dialog skips that project only; the remaining ones are still offered.
      if (ask(values)) BookCosts(values, setup, heldProject, result);
    }
  }
  // The open item covers the whole order value, whatever became of the cost records.
  if (AskOpenItemBooking(setup)) {
    TInvoiceValues values = Filled(setup, project, setup.orderValue);
    if (ask(values)) BookOpenItem(values, setup, heldProject, result);
  }
  return result;
}

// Returns whether the record was stored. The head takes the confirmed values on every path, even
// when the project is missing or the insert is refused.
bool TInvoiceBooking::BookCosts(const TInvoiceValues& values, const TInvoiceSetup& setup,
                                QString& heldProject, TInvoiceResult& result) {
  TVAccess& projects = services_.projects;
  const TVAccess& head = services_.heads;
  bool found = false;
  if (!values.project.trimmed().isEmpty()) {
    projects.Clear();
    projects.SetIndexNumber(6);
    SetText(projects, "KEY", TControllKeys::LeftJustify(values.project, 10));
    found = projects.GetEqual() == st::kSuccess;
  }
  bool written = false;
  if (!found) {
    services_.messages.Show(MessageKind::Information, Caption(),
                            QStringLiteral("Projekt: ") + values.project +
                                QStringLiteral(" nicht gefunden\rBuchung in die Nachkalkulation "
                                               "nicht möglich!"));
  } else {
    // Set as soon as the project is found, so the key stays changed even if the insert below is
    // refused.
    heldProject = QString::fromStdString(projects.FieldText("KEY"));
    TCostRecord r;
    r.KundenNr = FieldString(projects, "KONTO");
    r.ProjektNr = FieldString(projects, "KEY");
    r.BelegNr = values.invoiceNumber;
    r.BelegBez = QStringLiteral("Bestellung ") + FieldString(head, "BestellNr");
    r.Datum = values.invoiceDate;
    r.Monat = masterdata::MonthText(values.invoiceDate);
    r.Kennung = QStringLiteral("S");
    r.Buchungsart = QStringLiteral("Eingangsrechn");
    r.KontoNr = FieldString(head, "LiefNr");
    r.KtoBez1 = FieldString(head, setup.nameLine == 2 ? "Name1" : "Anrede");
    r.Kostenstelle = setup.presets.costCentreNumber;
    r.KostStBez = setup.presets.costCentreName;
    // The invoice is entered as one unit whose total price is the net value, with the VAT amount
    // in its own field.
    r.Menge = 1;
    r.GesamtPreis = values.net;
    r.MwSt = values.vat;
    r.MwStPro = values.vatPercent;
    r.SkontoPro = values.discountPercent;
    r.SkontoTg = values.discountDays;
    if (const int16_t s = services_.costs.Book(r); s != st::kSuccess) {
      services_.messages.Show(MessageKind::Error, Caption(),
                              QStringLiteral("Stat:") + QString::number(s));
    } else {
      written = true;
      ++result.costRecords;
    }
  }
  StoreHead(values, written ? "verbuchNachkalk" : nullptr, result);
  return written;
}

void TInvoiceBooking::BookOpenItem(const TInvoiceValues& values, const TInvoiceSetup& setup,
                                   const QString& heldProject, TInvoiceResult& result) {
  const TVAccess& head = services_.heads;
  const TOpenItem item =
      OpenItemOf(values, FieldString(head, "LiefNr"),
                 FieldString(head, setup.nameLine == 2 ? "Name1" : "Anrede"), heldProject);
  bool written = false;
  if (const int16_t s = services_.openItems->Book(item); s != st::kSuccess) {
    services_.messages.Show(MessageKind::Error, Caption(),
                            QStringLiteral("Stat:") + QString::number(s));
  } else {
    written = true;
    result.openItem = true;
  }
  StoreHead(values, written ? "verbuchOP" : nullptr, result);
}

// A null flag leaves both flags as they are, so an earlier "True" survives a refused repeat
// booking.
void TInvoiceBooking::StoreHead(const TInvoiceValues& values, const char* flag,
                                TInvoiceResult& result) {
  TVAccess& head = services_.heads;
  SetText(head, "BRechNr", values.invoiceNumber);
  head.SetFieldValue("FaelligTage", int64_t(values.dueDays));
  head.SetFieldValue("SkontoTage", int64_t(values.discountDays));
  head.SetFieldValue("SkontoProz", values.discountPercent);
  if (flag) SetText(head, flag, QStringLiteral("True"));
  if (const int16_t s = head.Update(); s != st::kSuccess) {
    // Never set back to true during a run, so one refused update among several projects is enough.
    // The record booked just before stays stored.
    result.headStored = false;
    services_.messages.Show(
        MessageKind::Error, Caption(),
        OrderWriteFaultText(QStringLiteral("Die Rechnungswerte wurden nicht gespeichert."),
                            {QStringLiteral("BKO"), s}));
  }
}

}  // namespace purchase
