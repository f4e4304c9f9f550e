/*
 * Keeps one receipts book entry in memory while it is edited, computes its dependent amounts and
 * writes it to the book on saving. Typed values go through the setters, and Leave then derives the
 * other amounts from them. The checks and the account lookup read through separate views, so they
 * do not move the table that Store writes to. Save ties the end together: it checks, stores and
 * then books the cost voucher, for which the project check must already have supplied the customer
 * account. One changed mark, set by each effective edit, decides whether an existing entry is
 * stored at all.
 */
#include "cash/core/ReceiptsBookEditing.h"

#include <QDate>
#include <exception>

#include "BTRVTables.h"
#include "CommercialRound.h"
#include "Controll.h"
#include "MessageService.h"
#include "TableIds.h"
#include "masterdata/core/CostRecord.h"
#include "projectdata/core/DocJournal.h"
#include "receivables/core/OpenItemBooking.h"

namespace cash {

using receivables::ReceiptsBookEntry;

namespace {

const QDate kDayZero(1899, 12, 30);
const QString kCaption = QStringLiteral("Werkora");

// "0.00": what the rules compute is kept at cents.
double Cents(double value) {
  const double rounded = RoundCommercial(value, 2);
  return rounded == 0 ? 0 : rounded;  // no -0
}

QString Text(const TVAccess& view, const char* field) {
  return QString::fromStdString(view.FieldText(field)).trimmed();
}

// The field may arrive as a whole number or as a double, whose fraction is cut off. Any other type
// gives 0, the value that stands for no date.
int64_t Day(const TVAccess& view, const char* field) {
  const TFieldValue value = view.FieldValue(field);
  if (const int64_t* day = std::get_if<int64_t>(&value)) return *day;
  if (const double* day = std::get_if<double>(&value)) return int64_t(*day);
  return 0;
}

void SetText(TVAccess& view, const char* field, const QString& text) {
  view.SetFieldValue(field, text.toStdString());
}

// The enumerator's position is the slot in typed_, which has six places; a further amount field
// needs a larger array.
size_t Index(TAmountField field) {
  return size_t(field);
}

}  // namespace

// ---- The post-calculation voucher

const QStringList kCostKinds = {QStringLiteral("Lohn"), QStringLiteral("Material"),
                                QStringLiteral("Fremdleistung"), QStringLiteral("Geräte"),
                                QStringLiteral("Sonstiges")};

QString CostKindLetter(const QString& kind) {
  const QString k = kind.trimmed().toLower();
  if (k == u"lohn") return QStringLiteral("L");
  if (k == u"material") return QStringLiteral("M");
  if (k == u"fremdleistung") return QStringLiteral("F");
  if (k == u"geräte") return QStringLiteral("G");
  return QStringLiteral("S");
}

// Account, project, name and cost centre are cut to 10, 10, 30 and 8 characters; the other texts
// are passed at full length.
TCostVoucher VoucherOf(const ReceiptsBookEntry& entry, const QString& projectCustomer,
                       const QString& kind, const QString& costCentre, int64_t today) {
  TCostVoucher v;
  v.KundenNr = projectCustomer.left(10);
  v.ProjektNr = entry.Projektnr.left(10);
  v.BelegNr = entry.BelegNr;
  v.BelegBez = QStringLiteral("Eingangsrechnung");
  v.KontoNr = entry.Konto;
  v.KtoBez1 = entry.Name.left(30);
  v.Kennung = CostKindLetter(kind);
  v.Buchungsart = v.Kennung;
  v.Datum = entry.Datum;
  // Day 0 means no date, so the month stays empty; converting it would give "12" from 30.12.1899.
  // Day 45292, 01.01.2024, gives "01".
  if (entry.Datum != 0)
    v.Monat = QStringLiteral("%1").arg(kDayZero.addDays(entry.Datum).month(), 2, 10, QChar(u'0'));
  v.AnlageDatum = today;
  v.Kostenstelle = costCentre.left(8);
  v.FibuKonto = QString::number(entry.Sachkonto);
  v.GesamtPreis = entry.Netto;
  v.MwStPro = entry.MwStProz;
  v.MwSt = entry.Mwst;
  v.SkontoPro = entry.SkontoProz;
  return v;
}

int16_t TBelVoucherWriter::Write(const TCostVoucher& v) {
  // A view that fails to open but reports status 0 is answered with 3, since 0 would tell the
  // caller that the voucher was written.
  if (!bel_.Active() && !print::OpenCatalogueView(controll_, kTableCostBooking, bel_))
    return bel_.Status() != 0 ? bel_.Status() : int16_t(3);
  // Day 0 becomes a null QDate, so that a missing date does not turn into 30.12.1899.
  const auto date = [](int64_t day) { return day == 0 ? QDate() : kDayZero.addDays(day); };
  masterdata::TCostRecord r;
  r.KundenNr = v.KundenNr;
  r.ProjektNr = v.ProjektNr;
  r.BelegNr = v.BelegNr;
  r.BelegBez = v.BelegBez;
  r.Monat = v.Monat;
  r.Datum = date(v.Datum);
  r.Kennung = v.Kennung;
  r.KontoNr = v.KontoNr;
  r.KtoBez1 = v.KtoBez1;
  r.FibuKonto = v.FibuKonto;
  r.Kostenstelle = v.Kostenstelle;
  r.MwSt = v.MwSt;
  r.GesamtPreis = v.GesamtPreis;
  r.Buchungsart = v.Buchungsart;
  r.AnlageDatum = date(v.AnlageDatum);
  r.MwStPro = v.MwStPro;
  r.SkontoPro = v.SkontoPro;
  return masterdata::WriteCostRecord(bel_, r);
}

// ---- The views

TVAccess* TReceiptsBookViews::Open(TVAccess& view, int table) {
  // An open view is used again with whatever record and key it last had, so each search clears the
  // buffer and sets its index itself.
  if (view.Active()) return &view;
  return print::OpenCatalogueView(controll_, TableId(table), view) ? &view : nullptr;
}

TVAccess* TReceiptsBookViews::Addresses(bool outgoing) {
  return outgoing ? Open(customers_, kTableCustomer) : Open(suppliers_, kTableSupplier);
}

std::optional<TAccountData> TReceiptsBookViews::FindAccount(bool outgoing, const QString& konto) {
  TVAccess* addresses = Addresses(outgoing);
  if (!addresses || konto.trimmed().isEmpty()) return std::nullopt;
  addresses->Clear();
  addresses->SetIndexNumber(0);
  SetText(*addresses, "KZ", outgoing ? QStringLiteral("D") : QStringLiteral("K"));
  SetText(*addresses, "Konto", konto.trimmed());
  addresses->SetFieldValue("Extension", int64_t(0));
  if (addresses->GetEqual() != 0) return std::nullopt;
  TAccountData data;
  data.bezeichn = Text(*addresses, "Bezeichn");
  data.key = Text(*addresses, "Key");
  data.terms = Text(*addresses, outgoing ? "Zahlung" : "KZahlung");
  // Only the day count is wanted from the parser here, so the terms text is passed empty.
  // TakeAccount evaluates the terms.
  data.dueDays = receivables::TermsOf(Text(*addresses, "Faellig"), QString()).dueDays;
  return data;
}

std::optional<QString> TReceiptsBookViews::ProjectCustomer(const QString& projektnr) {
  TVAccess* projects = Open(projects_, kTableProject);
  if (!projects || projektnr.trimmed().isEmpty()) return std::nullopt;
  projects->Clear();
  projects->SetIndexNumber(6);
  SetText(*projects, "KEY", TControllKeys::LeftJustify(projektnr.trimmed(), 10));
  if (projects->GetEqual() != 0) return std::nullopt;
  return Text(*projects, "KONTO");
}

bool TReceiptsBookViews::InvoiceNumberUsed(bool outgoing, const QString& belegNr,
                                           std::optional<uint32_t> ownPosition) {
  const QString number = belegNr.trimmed();
  TVAccess* book = Open(book_, kTableRea);
  if (!book || number.isEmpty()) return false;
  const QString direction = outgoing ? QStringLiteral("A") : QStringLiteral("E");
  book->Clear();
  book->SetIndexNumber(4);
  SetText(*book, "BelegNr", number);
  // Several entries can carry the same number, also in different directions, so the walk goes on
  // along the index until the number changes.
  for (int16_t status = book->GetEqual(); status == 0 && Text(*book, "BelegNr") == number;
       status = book->GetNext()) {
    // A new entry has no position. An empty optional is unequal to every position, so then each
    // match in the direction counts.
    if (Text(*book, "EA") == direction && book->Position() != ownPosition) return true;
  }
  return false;
}

bool TReceiptsBookViews::RunningNumberUsed(bool outgoing, int number, int year) {
  TVAccess* book = Open(book_, kTableRea);
  if (!book) return false;
  const char* field = outgoing ? "lfdNrA" : "lfdNrE";
  const QString direction = outgoing ? QStringLiteral("A") : QStringLiteral("E");
  book->Clear();
  book->SetIndexNumber(outgoing ? 1 : 0);
  book->SetFieldValue(field, int64_t(number));
  SetText(*book, "EA", direction);
  // The same running number can occur once for each year, so a hit from another year does not end
  // the search. With A12 stored in 2023 and 2024, asking for 2024 passes the first and stops at
  // the second. The walk ends when the number or direction changes.
  for (int16_t status = book->GetEqual(); status == 0; status = book->GetNext()) {
    const TFieldValue value = book->FieldValue(field);
    const int64_t* stored = std::get_if<int64_t>(&value);
    if (!stored || *stored != number || Text(*book, "EA") != direction) break;
    if (YearOf(Day(*book, "Datum")) == year) return true;
  }
  return false;
}

// ---- The editor

int YearOf(int64_t day) {
  return kDayZero.addDays(day).year();
}

bool MarksTyped(int virtualKey) {
  return (virtualKey >= 43 && virtualKey <= 46) || (virtualKey >= 48 && virtualKey <= 57) ||
         (virtualKey >= 96 && virtualKey <= 105) || virtualKey == 107 || virtualKey == 109;
}

const QString kIncompleteText =
    QStringLiteral("Daten nicht vollständig. Bitte tragen Sie alle benötigten Daten ein.");
const QString kNoProjectText = QStringLiteral(
    "Daten nicht vollständig!\n"
    "Bitte tragen Sie eine gültige Projektnummer ein.");
const QString kTermsQuestion = QStringLiteral(
    "Sollen Zahlungsbedingungen bzw. Fälligkeit\n"
    "in die aktuelle Rechnung übernommen werden?");
const QString kNumberChangeWarning = QStringLiteral(
    "Achtung: Das Ändern der Lfd. Nummer sollte nur durchgeführt werden,\n"
    "wenn das Rechnungsbuch durch Störungen Nummernsprünge enthält.\n"
    "\n"
    "Nummernänderung trotzdem durchführen?");
const QString kNumberChangeFailed =
    QStringLiteral("Die Nummernänderung konnte nicht durchgeführt werden.");
const QString kNoDateText = QStringLiteral("Bitte ein gültiges Datum eintragen.");

QString UnknownAccountText(bool outgoing) {
  return outgoing ? QStringLiteral("Bitte tragen Sie eine vorhandene Kundennummer ein.")
                  : QStringLiteral("Bitte tragen Sie eine vorhandene Lieferantennummer ein.");
}

QString NumberPromptCaption(bool outgoing) {
  return outgoing ? QStringLiteral("Lfd. Nummer für Ausgangsrechnungen")
                  : QStringLiteral("Lfd. Nummer für Eingangsrechnungen");
}

QString NumberPrompt(int oldNumber) {
  return QStringLiteral("Bitte neue Nummer eingeben (Alte Nr. = %1)").arg(oldNumber);
}

TReceiptsEntryEditor::TReceiptsEntryEditor(const TSetup& setup, TReceiptsBookViews& views,
                                           const ReceiptsBookEntry& existing,
                                           std::optional<uint32_t> position)
    : setup_(setup), views_(views), entry_(existing), position_(position) {
  // An existing entry keeps the record and position passed in. For a new one both are discarded,
  // and the missing position later makes Store append.
  if (!setup_.isNew) return;
  entry_ = {};
  entry_.EA = setup_.outgoing ? QStringLiteral("A") : QStringLiteral("E");
  // When the window shows another year than today's, the start date is used. With a start of
  // 01.01.2024 and today 03.01.2025, the entry gets 01.01.2024, which DateRefusal accepts and
  // whose year the number is drawn from.
  entry_.Datum = YearOf(setup_.startDate) != YearOf(setup_.today) ? setup_.startDate : setup_.today;
  entry_.MwStProz = setup_.firstVatRate;
  entry_.Datev_Status = receivables::kDatevNotExported;
  position_.reset();
}

bool TReceiptsEntryEditor::DrawNumber(receivables::ReceiptNumberCounters& counters,
                                      MessageService& messages) {
  if (!setup_.isNew) return true;
  int32_t& number = setup_.outgoing ? entry_.lfdNrA : entry_.lfdNrE;
  // The reference points into the entry, so the drawn number is stored at once. A number already
  // there is kept, which makes a repeated call harmless. Datum must be set before, as it selects
  // the year's counter.
  if (number == 0) number = counters.Draw(YearOf(entry_.Datum), entry_.EA, messages);
  return number != 0;
}

// Year and direction are read from the entry as it is now, so they must still be those the number
// was drawn for. IsNew stays true after Store, so this must be called only for an entry that was
// not stored.
void TReceiptsEntryEditor::GiveBackNumber(receivables::ReceiptNumberCounters& counters) {
  if (!setup_.isNew || !HasNumber()) return;
  counters.GiveBack(YearOf(entry_.Datum), entry_.EA, entry_.RunningNumber());
}

void TReceiptsEntryEditor::SetText(const QString& field, const QString& value) {
  QString* target = nullptr;
  if (field == u"BelegNr")
    target = &entry_.BelegNr;
  else if (field == u"Projektnr")
    target = &entry_.Projektnr;
  else if (field == u"Suchbegriff")
    target = &entry_.Suchbegriff;
  // An unknown field name or an equal value leaves the changed mark alone, so merely passing
  // through a field does not cause a save.
  if (!target || *target == value) return;
  *target = value;
  changed_ = true;
}

void TReceiptsEntryEditor::SetDate(const QString& field, int64_t day) {
  int64_t* target = nullptr;
  if (field == u"Datum")
    target = &entry_.Datum;
  else if (field == u"ZielDatum")
    target = &entry_.ZielDatum;
  else if (field == u"SkontoDatum")
    target = &entry_.SkontoDatum;
  if (!target || *target == day) return;
  *target = day;
  changed_ = true;
}

void TReceiptsEntryEditor::SetAccountNumber(int32_t sachkonto, int32_t sachkontoMwStNF) {
  if (entry_.Sachkonto == sachkonto && entry_.SachkontoMwStNF == sachkontoMwStNF) return;
  entry_.Sachkonto = sachkonto;
  entry_.SachkontoMwStNF = sachkontoMwStNF;
  changed_ = true;
}

// Gives write access into the entry without setting the changed mark; SetAmount does that.
// SkontoWert leaves the switch and is returned at the end.
double& TReceiptsEntryEditor::Ref(TAmountField field) {
  switch (field) {
    case TAmountField::Netto:
      return entry_.Netto;
    case TAmountField::Brutto:
      return entry_.Brutto;
    case TAmountField::MwStProz:
      return entry_.MwStProz;
    case TAmountField::MwStNachforderung:
      return entry_.MwStNachforderung;
    case TAmountField::SkontoProz:
      return entry_.SkontoProz;
    case TAmountField::SkontoWert:
      break;
  }
  return entry_.SkontoWert;
}

void TReceiptsEntryEditor::SetAmount(TAmountField field, double value) {
  double& target = Ref(field);
  if (target == value) return;
  target = value;
  changed_ = true;
}

double TReceiptsEntryEditor::Amount(TAmountField field) const {
  // The cast only lets a const method share Ref; the value is copied out and the entry is not
  // written.
  return const_cast<TReceiptsEntryEditor*>(this)->Ref(field);
}

void TReceiptsEntryEditor::SetInputMode(TInputMode mode) {
  // Clears the rate only on a real change of mode, so choosing the current mode again keeps a
  // computed rate.
  if (mode == TInputMode::NetAndGross && mode_ != mode) SetAmount(TAmountField::MwStProz, 0);
  mode_ = mode;
}

void TReceiptsEntryEditor::Enter(TAmountField field) {
  typed_[Index(field)] = false;
}

void TReceiptsEntryEditor::Typed(TAmountField field) {
  typed_[Index(field)] = true;
}

bool TReceiptsEntryEditor::IsTyped(TAmountField field) const {
  return typed_[Index(field)];
}

// Has to run before RecalcDiscountValue, which takes its percentage of Gesamtsumme and not of
// Brutto.
void TReceiptsEntryEditor::Total() {
  const double total = Cents(entry_.Brutto + entry_.MwStNachforderung);
  if (entry_.Gesamtsumme != total) changed_ = true;
  entry_.Gesamtsumme = total;
}

void TReceiptsEntryEditor::RecalcDiscountValue() {
  // 2 percent of a total of 1190.00 gives 23.80.
  const double value =
      entry_.SkontoProz == 0 ? 0 : Cents(entry_.Gesamtsumme * entry_.SkontoProz / 100);
  SetAmount(TAmountField::SkontoWert, value);
}

// Derives the other amounts from the field just left. Without the typed mark most fields return at
// once, so tabbing through does not recompute stored amounts with new rounding. The steps build on
// each other: net or rate first, then VAT, total and discount.
void TReceiptsEntryEditor::Leave(TAmountField field) {
  ReceiptsBookEntry& e = entry_;
  // The VAT in a gross amount at the rate.
  const auto vatInGross = [&e] {
    // Takes the tax out of a gross value: 119.00 at 19 percent contains 119 * 19 / 119 = 19.00. A
    // rate of -100 would make the divisor zero and gives 0.
    return e.MwStProz == -100 ? 0.0 : e.Brutto * e.MwStProz / (100 + e.MwStProz);
  };
  const auto setVat = [this, &e] {
    // VAT is the difference of the two amounts and not a percentage of its own, so net plus VAT
    // matches gross to the cent even after net was rounded.
    const double vat = Cents(e.Brutto - e.Netto);
    if (e.Mwst != vat) changed_ = true;
    e.Mwst = vat;
  };
  const bool typed = IsTyped(field);
  switch (field) {
    case TAmountField::Netto:
      // In the other mode net is a result of rate and gross, so leaving it computes nothing.
      if (mode_ != TInputMode::NetAndGross || !typed) return;
      SetAmount(TAmountField::Brutto, Cents(e.Netto + e.Netto * e.MwStProz / 100));
      setVat();
      Total();
      return;
    case TAmountField::Brutto: {
      if (!typed) return;
      double p = 0;
      if (mode_ == TInputMode::NetAndGross) {
        // Net 100.00 and gross 119.00 give 19 percent. A net of 0 cannot be divided by and gives a
        // rate of 0.
        p = e.Netto == 0 ? 0 : e.Brutto * 100 / e.Netto - 100;
        SetAmount(TAmountField::MwStProz, Cents(p));
      } else {
        p = vatInGross();
        SetAmount(TAmountField::Netto, Cents(e.Brutto - p));
      }
      // Covers a gross amount typed while net is still empty: gross 50.00 then gives net 50.00,
      // rate 0 and VAT 0.
      if (p == 0 && e.Netto == 0) SetAmount(TAmountField::Netto, e.Brutto);
      setVat();
      Total();
      RecalcDiscountValue();
      return;
    }
    case TAmountField::MwStProz:
      if (!typed) return;
      SetAmount(TAmountField::Netto, Cents(e.Brutto - vatInGross()));
      setVat();
      Total();
      return;
    case TAmountField::MwStNachforderung:
      // Runs whether typed or not. The additional claim only raises the total and with it the
      // discount; net, gross and VAT stay.
      Total();
      RecalcDiscountValue();
      return;
    case TAmountField::SkontoProz:
      if (typed) RecalcDiscountValue();
      return;
    case TAmountField::SkontoWert:
      if (!typed) return;
      // Only the percentage follows, and the typed value is left as it is. 10.00 of 300.00 gives
      // 3.33 percent; computing back from that would turn the 10.00 into 9.99.
      SetAmount(TAmountField::SkontoProz,
                e.Gesamtsumme == 0 ? 0 : Cents(e.SkontoWert / e.Gesamtsumme * 100));
      return;
  }
}

// ---- Checks

QString TReceiptsEntryEditor::DateRefusal(int64_t day) const {
  // Day 0 needs its own answer, because YearOf(0) is 1899 and would otherwise produce the message
  // about the period.
  if (day == 0) return kNoDateText;
  if (YearOf(day) == YearOf(setup_.startDate)) return {};
  return QStringLiteral(
      "Das Datum muss innerhalb des aktuellen Zeitraums liegen.\n"
      "Drücken Sie \"Esc\", um das vorherige Datum wieder anzuzeigen.");
}

QString TReceiptsEntryEditor::InvoiceNumberRefusal(const QString& belegNr) {
  const QString number = belegNr.trimmed();
  // Passing the entry's own position keeps a stored invoice from being reported as its own
  // duplicate.
  if (!setup_.outgoing || !views_.InvoiceNumberUsed(true, number, position_)) return {};
  return QStringLiteral(
             "Die Rechnungsnr. \"%1\" ist bereits vorhanden.\n"
             "Drücken Sie \"Esc\", um die vorherige Belegnr. wieder anzuzeigen.")
      .arg(number);
}

bool TReceiptsEntryEditor::ProjectExists() {
  const std::optional<QString> customer = views_.ProjectCustomer(entry_.Projektnr);
  if (!customer) return false;
  // BookToPostCalculation puts this account into the voucher, so the check is also the step that
  // supplies it.
  projectCustomer_ = *customer;
  return true;
}

// ---- The account

bool TReceiptsEntryEditor::TakeAccount(const QString& konto, MessageService& messages) {
  // Must be read before the new account overwrites the old one; it decides whether the question
  // about the terms is asked.
  const bool hadAccount = !entry_.Konto.trimmed().isEmpty();
  const std::optional<TAccountData> address = views_.FindAccount(setup_.outgoing, konto);
  if (!address) return false;
  ReceiptsBookEntry& e = entry_;
  // Brings Gesamtsumme up to date first, since the discount value computed at the end depends on
  // it.
  Total();
  e.Konto = konto.trimmed();
  e.Name = address->bezeichn;
  e.Suchbegriff = address->key;
  changed_ = true;

  // Only a terms text of exactly four characters is used for a cash discount; with any other
  // length just the due days can apply.
  const bool fourCharacters = address->terms.size() == 4;
  const receivables::TPaymentTerms terms =
      receivables::TermsOf(QString::number(address->dueDays), address->terms);
  // The question appears only when the address has terms to offer. Answering no still keeps the
  // new account, name and search key, but leaves discount and dates untouched.
  if (hadAccount && (fourCharacters || terms.dueDays >= 1)) {
    if (messages.Ask(MessageKind::Question, kCaption, kTermsQuestion, MessageButtons::YesNo,
                     MessageAnswer::Yes) != MessageAnswer::Yes)
      return true;
    // The old terms are removed as a whole, so that an address with only due days does not leave
    // the previous discount beside the new due date.
    e.SkontoProz = 0;
    e.ZielDatum = 0;
    e.SkontoDatum = 0;
  }
  // The terms count from the invoice date; without one, from today.
  const auto invoiceDate = [this, &e] {
    // The fallback is also written into the entry, so both target dates count from the same day.
    // From day 45292, 10 discount days give 45302 and 30 due days give 45322.
    if (e.Datum == 0) e.Datum = setup_.today;
    return e.Datum;
  };
  if (fourCharacters && terms.discountPercent >= 1) {
    e.SkontoProz = terms.discountPercent;
    e.SkontoDatum = invoiceDate() + terms.discountDays;
  }
  if (terms.dueDays >= 1) e.ZielDatum = invoiceDate() + terms.dueDays;
  // The percentage may have been replaced or cleared above, so the value has to follow it.
  RecalcDiscountValue();
  return true;
}

// ---- The running number

bool TReceiptsEntryEditor::RunningNumberUsed(int number) {
  return views_.RunningNumberUsed(setup_.outgoing, number, YearOf(entry_.Datum));
}

QString TReceiptsEntryEditor::ChangeRunningNumber(int number) {
  if (number <= 0 || number == entry_.RunningNumber()) return {};
  // Uniqueness is checked within the year of the entry's current date, so a number used in another
  // year is accepted.
  if (RunningNumberUsed(number)) return kNumberChangeFailed;
  (setup_.outgoing ? entry_.lfdNrA : entry_.lfdNrE) = number;
  changed_ = true;
  return {};
}

// ---- Saving

QString TReceiptsEntryEditor::SaveRefusal(bool bookCosts) {
  for (const QString* text : {&entry_.EA, &entry_.Konto, &entry_.Name, &entry_.BelegNr})
    if (text->trimmed().isEmpty()) return kIncompleteText;
  // The project is looked up only when costs are to be booked, and a successful lookup also
  // refreshes the customer account for the voucher.
  if (bookCosts && PostCalculationOffered() && !ProjectExists()) return kNoProjectText;
  return {};
}

void TReceiptsEntryEditor::Store(TBTRVTable& book, receivables::ReceiptNumberCounters& counters) {
  // Works on a copy, so a failed write leaves the edited entry and its changed mark as they were
  // and the user can save again.
  ReceiptsBookEntry stored = entry_;
  stored.nachOP = 0;
  if (stored.Datev_Status == receivables::kDatevExported)
    stored.Datev_Status = receivables::kDatevChanged;
  if (position_) {
    // Moves the table only when it stands on another record; Edit then applies to the entry's own
    // one.
    if (book.GetPositionBookmark() != *position_) book.GetDirect(*position_);
    book.Edit();
  } else {
    book.Append();
  }
  try {
    receivables::ReceiptsBookEntryToTable(stored, book);
    book.Post();
  } catch (...) {
    // Ends the pending edit or append before the error is passed on, so the table is not left in
    // edit state.
    book.Cancel();
    throw;
  }
  entry_ = stored;
  changed_ = false;
  // Remembers where the record is now, so that a second Store after an append overwrites it and
  // does not add another.
  position_ = book.GetPositionBookmark();
  // A number changed by hand must not be handed out again.
  counters.Raise(YearOf(entry_.Datum), entry_.EA, entry_.RunningNumber());
}

int16_t TReceiptsEntryEditor::BookToPostCalculation(TCostVoucherWriter& writer, const QString& kind,
                                                    const QString& costCentre) {
  return writer.Write(VoucherOf(entry_, projectCustomer_, kind, costCentre, setup_.today));
}

TReceiptsEntryEditor::TSaveResult TReceiptsEntryEditor::Save(
    TBTRVTable& book, receivables::ReceiptNumberCounters& counters, const TPostCalculation& costs,
    MessageService& messages) {
  if (!Changed()) return TSaveResult::Unchanged;
  // The wish to book counts only for a new incoming entry. For others it is dropped here, so no
  // project is required of them either.
  const bool bookCosts = costs.book && PostCalculationOffered();
  const QString refusal = SaveRefusal(bookCosts);
  if (!refusal.isEmpty()) {
    messages.Show(MessageKind::Error, kCaption, refusal);
    // The refusal's text tells the two results apart, so kNoProjectText must stay different from
    // kIncompleteText.
    return refusal == kNoProjectText ? TSaveResult::NoProject : TSaveResult::Incomplete;
  }
  try {
    Store(book, counters);
  } catch (const std::exception& error) {
    messages.Show(MessageKind::Error, kCaption, QString::fromLocal8Bit(error.what()));
    return TSaveResult::Failed;
  }
  // Without a writer the entry is stored and the voucher silently left out, although the project
  // was still checked.
  if (bookCosts && costs.writer) {
    const int16_t status = BookToPostCalculation(*costs.writer, costs.kind, costs.costCentre);
    if (status != 0)
      messages.Show(MessageKind::Information, kCaption, QStringLiteral("Fehler: %1").arg(status));
  }
  return TSaveResult::Stored;
}

}  // namespace cash
