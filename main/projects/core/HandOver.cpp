/*
 * Takes a project record from offer to order, invoice or repair invoice and holds the edited
 * values between loading and storing. LoadProject must run before the methods that use the
 * project, as it sets the pointer they work on, and Open and Prepare make the firm record readable
 * for rates and accounts. HeaderClick decides which state the record may take, the draw methods
 * fetch numbers from the firm counters, and Save or Finish writes everything back. Counter changes
 * are remembered until the project is stored, so that GiveBackNumbers can still undo them.
 */
#include "projects/core/HandOver.h"

#include <algorithm>

#include "Controll.h"
#include "MessageService.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "projectdata/core/DocumentNumbers.h"
#include "projectdata/core/EditorState.h"
#include "projectdata/core/FieldReads.h"
#include "projectdata/core/ProjectRecords.h"
#include "projects/core/HeadData.h"

namespace projects {

namespace {

namespace st = btrieve::status;

const QString kCaption = QStringLiteral("Dokumentendaten");
const QString kNotice = QStringLiteral("HINWEIS");
constexpr int kSubjectLines = 5;
// StoreHeadData cuts each subject line to this many characters.
constexpr int kSubjectLineLength = 50;

using fields::Flag;
using fields::Real;
using fields::Text;
using fields::Trimmed;
using fields::Whole;

void Show(MessageService& messages, MessageKind kind, const QString& text) {
  messages.Show(kind, kCaption, text);
}
void Refuse(MessageService& messages, const QString& text) {
  messages.Show(MessageKind::Information, kNotice, text);
}

void SetText(TVAccess& view, const std::string& field, const QString& text) {
  view.SetFieldValue(field, text.toStdString());
}
std::string Numbered(const char* stem, int n) {
  return stem + std::to_string(n);
}

QString LongDate(const QDate& date) {
  return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}
// The 9-byte date fields hold a two-digit year.
QString ShortDate(const QDate& date) {
  return date.isValid() ? date.toString(QStringLiteral("dd.MM.yy")) : QString();
}

// Counts days from 30 December 1899, so 1 is 31 December 1899 and 45292 is 1 January 2024. A
// fraction is dropped, and values below 1 mean that no date is set.
QDate FromDayNumber(double day) {
  return day >= 1 ? QDate(1899, 12, 30).addDays(int64_t(day)) : QDate();
}

// The order matters: InitFirstAdresse pairs each field with the tick of the same index, and the
// address text lists the names in this sequence.
const char* const kNameFields[4] = {"Anrede", "Bezeichn", "Branche", "Postfach"};

}  // namespace

// Never negative: an invalid date or an end on or before the start gives 0. From 1 March to 15
// March it gives 14, and longer spans stop at 30001.
int DaysUntil(const QDate& from, const QDate& to) {
  if (!from.isValid() || !to.isValid()) return 0;
  const int64_t days = from.daysTo(to);
  return days <= 0 ? 0 : int(std::min<int64_t>(days, 30001));
}

// Reads day, month and year separated by dots, with a two-digit or four-digit year, which covers
// both forms StoreHeadData writes. Anything else, including an impossible day such as 31.02.2024,
// yields an invalid date.
QDate ParseStoredDate(const QString& text) {
  const QStringList parts = text.trimmed().split(QLatin1Char('.'));
  if (parts.size() != 3) return {};
  bool okDay = false, okMonth = false, okYear = false;
  const int day = parts[0].toInt(&okDay);
  const int month = parts[1].toInt(&okMonth);
  int year = parts[2].toInt(&okYear);
  // An empty part fails the number conversion, so a blank date field or one holding only dots ends
  // here or at the part count above.
  if (!okDay || !okMonth || !okYear || parts[0].size() > 2 || parts[1].size() > 2) return {};
  if (parts[2].size() == 2) {
    // Two-digit years split at 40: "39" becomes 2039 and "40" becomes 1940.
    year += year >= 40 ? 1900 : 2000;
  } else if (parts[2].size() != 4) {
    return {};
  }
  return QDate(year, month, day);
}

// The ticks decide only which names enter the joined text. The separate name list keeps unticked
// names too, so they are still there when a tick changes.
AddressLines InitFirstAdresse(const TVAccess& address, const std::array<bool, 4>& ticked) {
  AddressLines lines;
  QStringList text;
  for (size_t i = 0; i < 4; ++i) {
    const QString name = Trimmed(address, kNameFields[i]);
    if (!name.isEmpty() && ticked[i]) text << name;
    lines.names[i] = name;
    lines.enabled[i] = ticked[i];
  }
  lines.street = Trimmed(address, "Strasse");
  lines.town = Trimmed(address, "Ort");
  // The empty entry leaves a blank line between street and town. Street and town are added even
  // when blank, unlike the names, so the lower part of the address keeps its three lines.
  text << lines.street << QString() << lines.town;
  lines.text = text.join(QLatin1Char('\n'));
  return lines;
}

// Gives the same text as InitFirstAdresse with every name ticked.
QString InitAdresse(const TVAccess& address) {
  QStringList text;
  for (const char* field : kNameFields) {
    const QString name = Trimmed(address, field);
    if (!name.isEmpty()) text << name;
  }
  text << Trimmed(address, "Strasse") << QString() << Trimmed(address, "Ort");
  return text.join(QLatin1Char('\n'));
}

// A sign already entered wins and is returned untrimmed; the user's own sign fills in only for a
// blank one.
QString OurSign(const QString& current, const QString& userSign) {
  return current.trimmed().isEmpty() ? userSign : current;
}

// The VAT code picks a rate from the firm's rates only in the range 0 to 5. With another code,
// such as 7, the document keeps the rate it has.
CustomerValues CustomerValuesOf(const TVAccess& address, const std::array<double, 5>& firmRates,
                                double currentVat) {
  CustomerValues values;
  values.account = Trimmed(address, "Konto");
  for (int n = 1; n <= 3; ++n)
    values.discounts[size_t(n - 1)] = Real(address, Numbered("Rabatt", n));
  const int64_t code = Whole(address, "Mwst");
  values.vat = code >= 0 && code <= 5 ? VatRatesOfCode(int(code), firmRates).rate : currentVat;
  return values;
}

namespace {

QString DocumentKindName(int kind) {
  switch (kind) {
    case kProjectOnly:
      return QStringLiteral("Projekt");
    case kOffer:
      return QStringLiteral("Angebot");
    case kOrder:
      return QStringLiteral("Auftrag");
    case kDownPaymentInvoice:
      return QStringLiteral("Abschlagsrechnung");
    case kPartialInvoice:
      return QStringLiteral("Teilrechnung");
    case kInvoice:
      return QStringLiteral("Rechnung");
    case kFinalInvoice:
      return QStringLiteral("Schlussrechnung");
    case kCreditNote:
      return QStringLiteral("Gutschrift");
    default:
      return QStringLiteral("Dokument");
  }
}

// The message of a project record that a lock keeps from being stored.
QString LockedProjectMessage(const QString& key) {
  // A project open in one of the program's own modules gets the message that names the module.
  // Only when none matches does the text point to another workstation.
  const QString open = OpenProjectMessage(key);
  if (!open.isEmpty()) return open;
  return QStringLiteral(
             "Das Projekt %1 wird an einem anderen Arbeitsplatz bearbeitet (der Datensatz ist "
             "dort gesperrt).\nDie Projektdaten wurden nicht gespeichert.")
      .arg(key);
}

QString ProjectStoreFailedMessage(int16_t status, const QString& key) {
  if (status == st::kRecordLocked) return LockedProjectMessage(key);
  return QStringLiteral("Die Projektdaten konnten nicht gespeichert werden (Status: %1).")
      .arg(status);
}

}  // namespace

// Returns an empty text when the project is not open, which callers use as their test. The modules
// are checked in a fixed order and the first match supplies the message.
QString OpenProjectMessage(const QString& projectKey) {
  const QString key = projectKey.trimmed();
  // Without this exit a blank key would equal the blank project number of a module that has
  // nothing open.
  if (key.isEmpty()) return {};
  const TOpenProjectValues& open = OpenProjectValues();
  const QString close = QStringLiteral("\nBitte schließen Sie es dort, bevor Sie es übergeben.");
  if (key == open.EditorProjectNo.trimmed())
    return QStringLiteral("Das Dokument \"%1\" des Projekts %2 ist im Dokumenten-Editor geöffnet.")
               .arg(DocumentKindName(open.DocType), key) +
           close;
  if (key == open.CalcProjectNo.trimmed())
    return QStringLiteral("Das Projekt %1 ist in der Kalkulation geöffnet.").arg(key) + close;
  if (key == open.MeasureProjectNo.trimmed())
    return QStringLiteral("Das Projekt %1 ist im Aufmass geöffnet.").arg(key) + close;
  return {};
}

QString DuplicateNumberMessage(const QString& noun, const QString& number) {
  return QStringLiteral(
             "Ein %1 mit der Nr. \"%2\" existiert bereits.\n"
             "Bitte vergeben Sie eine andere Nummer.")
      .arg(noun, number);
}

// Holds the dialog's own views on customers, firm and projects. The second project view lets
// CheckNumberUnique search without moving the record being edited.
struct HandOver::Impl {
  explicit Impl(TForm_Controll& c) : controll(c) {}
  TForm_Controll& controll;
  TVAccess customers{"VA_DocDaten_DEB"};
  TVAccess firm{"VA_DocDaten_FIR"};
  TVAccess projectTest{"VA_DocDaten_FKT_Test"};
  // Not owned: it points to the caller's view, which must outlive its use here. It is null until
  // LoadProject sets it, and the methods that use it do not test for that.
  TVAccess* project = nullptr;
  // What this dialog wrote into a counter, oldest first.
  struct Written {
    // The previous value is what the counter held before, needed to put it back.
    QString field, number, previous;
  };
  std::vector<Written> written;
  // The stored numbers are trimmed when remembered, so the number asked for is trimmed as well
  // before comparing.
  bool Wrote(const QString& field, const QString& number) const {
    return std::any_of(written.begin(), written.end(), [&](const Written& w) {
      return w.field == field && w.number == number.trimmed();
    });
  }
  // A failed draw, or one not marked as stored, left nothing in the counter to give back and stays
  // off the list.
  void Remember(const QString& field, const FirmCounterDraw& draw) {
    if (draw.status == st::kSuccess && draw.stored)
      written.push_back({field, draw.number.trimmed(), draw.previous});
  }
};

HandOver::HandOver(TForm_Controll& controll, MessageService& messages)
    : d_(std::make_unique<Impl>(controll)), messages_(messages) {
  d_->customers.SetTableName("DEB_Table");
  d_->firm.SetTableName("FIR_Table");
  d_->projectTest.SetTableName("FKT_Table");
}

// Closes only the views created here; the project view belongs to the caller and stays open.
HandOver::~HandOver() {
  for (TVAccess* view : {&d_->customers, &d_->firm, &d_->projectTest})
    if (view->Active()) view->Close();
}

bool HandOver::Open() {
  bool ok = d_->controll.OpenTable(kTableCustomer, d_->customers);
  // The call stands before "&& ok" so that each table is opened even after an earlier one failed.
  // One failure is enough to make the result false.
  ok = d_->controll.OpenTable(kTableFirm, d_->firm) && ok;
  ok = d_->controll.OpenTable(kTableProject, d_->projectTest) && ok;
  return ok;
}

TVAccess& HandOver::Customers() {
  return d_->customers;
}
TVAccess& HandOver::Firm() {
  return d_->firm;
}
TVAccess& HandOver::Project() {
  return *d_->project;
}

// The invoice number outranks the order number: a record holding both counts as an invoice. The
// mark "r" turns it into a repair only when an invoice number is present.
HandOverState HandOver::StateOfRecord(const TVAccess& project) {
  if (!Trimmed(project, "RECHNNR").isEmpty())
    return Text(project, "KENNZ") == QLatin1String("r") ? HandOverState::Repair
                                                        : HandOverState::Invoice;
  if (!Trimmed(project, "AUFTRAGSNR").isEmpty()) return HandOverState::Order;
  return HandOverState::Offer;
}

void HandOver::LoadProject(TVAccess& project, HandOverMode handOverMode) {
  d_->project = &project;
  mode = handOverMode;
  const TVAccess& p = project;
  // The loaded state is kept apart because HeaderClick returns to it when the user declines the
  // step to an invoice.
  state = loadedState = StateOfRecord(p);
  // StoreHeadData writes the order or invoice date only if its panel was shown, so both flags must
  // start cleared for each project.
  orderPanelShown = invoicePanelShown = false;
  orderNumber = Trimmed(p, "AUFTRAGSNR");
  invoiceNumber = Trimmed(p, "RECHNNR");
  const int64_t security = Whole(p, "SH_BR_NE");
  // A stored value outside 0 to 2 falls back to 0.
  securityBase = security >= 0 && security <= 2 ? int(security) : 0;
  cumulativeBilling = Flag(p, "VOB_RECHN");
  // Any value but 0 counts as set here, while StoreHeadData writes back 4 or 0.
  pricesApart = Whole(p, "DRSTAT") != 0;
  for (int e = 1; e <= 3; ++e) fixedPrice[size_t(e - 1)] = Flag(p, Numbered("FESTON", e));
  subject.clear();
  for (int n = 1; n <= kSubjectLines; ++n) subject << Text(p, Numbered("BETR", n));

  dates = {};
  dates.creation = ParseStoredDate(Text(p, "DATUM"));
  dates.orderDate = FromDayNumber(Real(p, "AuftrDate"));
  dates.invoiceDate = FromDayNumber(Real(p, "RechDate"));
  dates.resubmission = ParseStoredDate(Text(p, "FAELLIG"));
  // The day counts are not read from the record but derived from the two dates, so both dates have
  // to be parsed first.
  dates.resubmissionDays = DaysUntil(dates.creation, dates.resubmission);
  dates.constructionStart = ParseStoredDate(Text(p, "BAUBEGIN"));
  dates.completion = ParseStoredDate(Text(p, "TERMIN"));
  dates.constructionDays = DaysUntil(dates.constructionStart, dates.completion);

  // A record without a key is new, and its defaults replace the dates just read.
  newRecord = Trimmed(p, "KEY").isEmpty();
  if (newRecord) {
    const QDate today = QDate::currentDate();
    dates.creation = today;
    dates.constructionStart = today;
    // Both calls add to a start date, so creation and construction start are set before them.
    // Starting on 1 March, resubmission falls on 15 March and completion on 6 March.
    ResubmissionDaysChanged(14);
    ConstructionDaysChanged(5);
    // Counts from the completion date, so it must follow the call that sets it.
    dates.guaranteeDue = dates.completion.addDays(1095);
  }
}

// Positions the firm view on firm "1" without a lock. FirmVatRates and FirmRevenueAccount read
// from whatever record that view holds, so this has to succeed first.
bool HandOver::Prepare() {
  TVAccess& f = d_->firm;
  f.SetIndexNumber(0);
  f.SetFieldValue("FirNr", std::string("1"));
  return f.GetEqual() == st::kSuccess;
}

// Judges the click by the numbers in the project record, not by the state chosen last. A record
// with an invoice number cannot return to order or offer, and one with an order number cannot
// return to offer.
HeaderOutcome HandOver::HeaderClick(HandOverState clicked) {
  const TVAccess& p = *d_->project;
  const bool hasOrder = !Trimmed(p, "AUFTRAGSNR").isEmpty();
  const bool hasInvoice = !Trimmed(p, "RECHNNR").isEmpty();
  const bool repair = Text(p, "KENNZ") == QLatin1String("r");
  const QString repairMessage =
      QStringLiteral("Eine Reparaturrechnung kann keinen anderen Status annehmen!");
  // Shows the refusal and puts the state back to the one the record's numbers imply.
  const auto back = [this](const QString& message, HandOverState to) {
    Refuse(messages_, message);
    state = to;
    return HeaderOutcome{to};
  };
  // Showing a panel resets its date to today and marks it as shown, which later allows
  // StoreHeadData to write that date. Without a panel the date stays as it was.
  const auto show = [this](HandOverState to, HandOverPanel panel) {
    state = to;
    if (panel == HandOverPanel::Order) {
      orderPanelShown = true;
      dates.orderDate = QDate::currentDate();
    } else if (panel == HandOverPanel::Invoice) {
      invoicePanelShown = true;
      dates.invoiceDate = QDate::currentDate();
    }
    return HeaderOutcome{to, panel};
  };

  switch (clicked) {
    case HandOverState::Offer:
      if (hasInvoice && repair) return back(repairMessage, HandOverState::Repair);
      if (hasInvoice)
        return back(
            QStringLiteral("Eine Rückübergabe einer Rechnung zu einem Angebot ist nicht möglich!"),
            HandOverState::Invoice);
      if (hasOrder)
        return back(
            QStringLiteral("Eine Rückübergabe eines Auftrages zu einem Angebot ist nicht möglich!"),
            HandOverState::Order);
      return show(HandOverState::Offer, HandOverPanel::None);
    case HandOverState::Order:
      if (hasInvoice && repair) return back(repairMessage, HandOverState::Repair);
      if (hasInvoice)
        return back(QStringLiteral("Eine Rückübergabe einer Rechnung zu einem Auftrag nur unter "
                                   "\"Service\" möglich!"),
                    HandOverState::Invoice);
      // An order that already has a number needs no panel, so its order date is not reset to
      // today.
      return show(HandOverState::Order, hasOrder ? HandOverPanel::None : HandOverPanel::Order);
    case HandOverState::Invoice:
      if (hasInvoice && repair) return back(repairMessage, HandOverState::Repair);
      if (hasInvoice) return show(HandOverState::Invoice, HandOverPanel::None);
      // Only a dialog opened for an order asks before going on to an invoice. Any answer but OK
      // restores the loaded state.
      if (mode == HandOverMode::Order &&
          messages_.Ask(MessageKind::Warning, QStringLiteral("ACHTUNG"),
                        QStringLiteral("Soll das Dokument hier zur Rechnung übergeben werden?"),
                        MessageButtons::OkCancel, MessageAnswer::Ok) != MessageAnswer::Ok) {
        state = loadedState;
        return HeaderOutcome{loadedState};
      }
      return show(HandOverState::Invoice, HandOverPanel::Invoice);
    case HandOverState::Repair: {
      // The mark enters the record view at once, not just when the head data is stored.
      SetText(*d_->project, "KENNZ", QStringLiteral("r"));
      // A placeholder until StoreHeadData replaces it with the invoice number.
      orderNumber = QStringLiteral("0");
      HeaderOutcome outcome = show(HandOverState::Repair, HandOverPanel::Invoice);
      outcome.orderNumberSet = true;
      return outcome;
    }
  }
  return HeaderOutcome{state};
}

// One number is enough, whatever the current state.
bool HandOver::SaveVisible() const {
  return !orderNumber.trimmed().isEmpty() || !invoiceNumber.trimmed().isEmpty();
}

FirmCounterDraw HandOver::DrawNumber(const QString& counterField) {
  return DrawFirmCounterShown(d_->firm, counterField, QString::fromLatin1(kChooserEmptyBase),
                              messages_, kCaption);
}

FirmCounterDraw HandOver::DrawOrderNumber() {
  const FirmCounterDraw draw = DrawNumber(QStringLiteral("AuftrNr"));
  d_->Remember(QStringLiteral("AuftrNr"), draw);
  // A failed draw clears the number, including one typed earlier, so an old value cannot pass for
  // the new one.
  orderNumber = draw.status == st::kSuccess ? draw.number : QString();
  return draw;
}

FirmCounterDraw HandOver::DrawInvoiceNumber() {
  const FirmCounterDraw draw = DrawNumber(QStringLiteral("RechnNr"));
  d_->Remember(QStringLiteral("RechnNr"), draw);
  invoiceNumber = draw.status == st::kSuccess ? draw.number : QString();
  return draw;
}

// Follows the mode the dialog was opened in, not the state selected since.
FirmCounterDraw HandOver::DrawByKey() {
  return mode == HandOverMode::Invoice ? DrawInvoiceNumber() : DrawOrderNumber();
}

double HandOver::GrossWageOf(double net, double overheadPercent, double overheadAmount) {
  return GrossWage(net, overheadPercent, overheadAmount);
}

// The level completes the field name, so level 2 reads ANGEBLOHN2. The two overhead values are the
// same for each level.
double HandOver::CalcGrossWage(int level) const {
  const TVAccess& p = *d_->project;
  return GrossWage(Real(p, Numbered("ANGEBLOHN", level)), Real(p, "GEMKOSTEN"),
                   Real(p, "GEMKOSTENDM"));
}

// Days lead and the date follows: created on 10 May with 14 days gives 24 May. Without a valid
// creation date the resubmission date becomes invalid too.
void HandOver::ResubmissionDaysChanged(int days) {
  dates.resubmissionDays = days;
  dates.resubmission = dates.creation.isValid() ? dates.creation.addDays(days) : QDate();
}

// Here the date leads. One before the creation date is kept as entered but counts as 0 days.
void HandOver::ResubmissionDateChanged(const QDate& date) {
  dates.resubmission = date;
  dates.resubmissionDays = DaysUntil(dates.creation, date);
}

// Keeps the number of days and moves the resubmission date along: with 14 days, moving creation
// from 10 to 12 May moves resubmission from 24 to 26 May.
void HandOver::CreationDateChanged(const QDate& date) {
  dates.creation = date;
  ResubmissionDaysChanged(dates.resubmissionDays);
}

void HandOver::PanelDateChanged() {
  ResubmissionDaysChanged(dates.resubmissionDays);
}

// Unlike a new creation date, a new start leaves the end date alone and recalculates the days
// between.
void HandOver::ConstructionStartChanged(const QDate& date) {
  dates.constructionStart = date;
  dates.constructionDays = DaysUntil(date, dates.completion);
}

void HandOver::CompletionChanged(const QDate& date) {
  dates.completion = date;
  dates.constructionDays = DaysUntil(dates.constructionStart, date);
}

void HandOver::ConstructionDaysChanged(int days) {
  dates.constructionDays = days;
  dates.completion =
      dates.constructionStart.isValid() ? dates.constructionStart.addDays(days) : QDate();
}

CustomerValues HandOver::TakeOverCustomer(const TVAccess& address, double currentVat) const {
  return CustomerValuesOf(address, FirmVatRates(), currentVat);
}

// Rate n of the firm record lands at index n - 1, the order CustomerValuesOf passes on.
std::array<double, 5> HandOver::FirmVatRates() const {
  std::array<double, 5> rates{};
  for (int n = 1; n <= 5; ++n) rates[size_t(n - 1)] = Real(d_->firm, Numbered("MwStS", n));
  return rates;
}

int64_t HandOver::FirmRevenueAccount() const {
  return Whole(d_->firm, "Erloeskonto");
}

// Drops trailing spaces and the empty lines at the end, but keeps empty lines in between: "A ",
// "", "B", "", "" becomes A, a blank line and B.
QString HandOver::SubjectText() const {
  QStringList lines = subject;
  for (QString& line : lines) {
    while (line.endsWith(QLatin1Char(' '))) line.chop(1);
  }
  while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines.join(QLatin1Char('\n'));
}

// Takes any number of lines of any length; the limits apply only in StoreHeadData.
void HandOver::SetSubjectText(const QString& text) {
  subject = text.split(QLatin1Char('\n'));
}

// Fills the project view only. Nothing reaches the table until Save or Finish calls Update
// afterwards.
void HandOver::StoreHeadData() {
  TVAccess& p = *d_->project;
  switch (state) {
    case HandOverState::Order:
      SetText(p, "KENNZ", QStringLiteral("U"));
      SetText(p, "AUFTRAGSNR", orderNumber.trimmed());
      break;
    case HandOverState::Invoice:
      SetText(p, "KENNZ", QStringLiteral("R"));
      SetText(p, "RECHNNR", invoiceNumber.trimmed());
      break;
    case HandOverState::Repair:
      SetText(p, "KENNZ", QStringLiteral("r"));
      // A repair has no order of its own, so both number fields carry the invoice number.
      orderNumber = invoiceNumber;
      SetText(p, "AUFTRAGSNR", invoiceNumber.trimmed());
      SetText(p, "RECHNNR", invoiceNumber.trimmed());
      break;
    // An offer leaves the mark and both numbers in the record as they are.
    case HandOverState::Offer:
      break;
  }
  p.SetFieldValue("SH_BR_NE", int64_t(securityBase));
  p.SetFieldValue("VOB_RECHN", cumulativeBilling);
  p.SetFieldValue("DRSTAT", int64_t(pricesApart ? 4 : 0));
  for (int e = 1; e <= 3; ++e) p.SetFieldValue(Numbered("FESTON", e), fixedPrice[size_t(e - 1)]);
  for (int n = 1; n <= kSubjectLines; ++n) {
    // Lines beyond the text are written empty so that no old subject text remains, and lines after
    // the fifth are not stored.
    const QString line = n <= subject.size() ? subject[n - 1] : QString();
    SetText(p, Numbered("BETR", n), line.left(kSubjectLineLength));
  }
  // The state is tested as well because the user may have opened the order panel and then chosen
  // another state.
  if (orderPanelShown && state == HandOverState::Order)
    p.SetFieldValue("AuftrDate", double(DayNumber(dates.orderDate)));
  if (invoicePanelShown && (state == HandOverState::Invoice || state == HandOverState::Repair))
    p.SetFieldValue("RechDate", double(DayNumber(dates.invoiceDate)));
  // Creation is stored with a four-digit year, the other dates with two digits. An invalid date is
  // written as empty text and clears its field.
  SetText(p, "DATUM", LongDate(dates.creation));
  SetText(p, "BAUBEGIN", ShortDate(dates.constructionStart));
  SetText(p, "TERMIN", ShortDate(dates.completion));
  SetText(p, "FAELLIG", ShortDate(dates.resubmission));
}

// Returns true when the number may be used and shows the message itself when not. Offers and empty
// numbers have nothing to compare and pass.
bool HandOver::CheckNumberUnique() {
  const bool order = state == HandOverState::Order;
  if (!order && state != HandOverState::Invoice && state != HandOverState::Repair) return true;
  const QString number = (order ? orderNumber : invoiceNumber).trimmed();
  if (number.isEmpty()) return true;
  TVAccess& v = d_->projectTest;
  v.Clear();
  // Index and field belong together: 2 searches by order number, 3 by invoice number.
  v.SetIndexNumber(order ? 2 : 3);
  SetText(v, order ? "AUFTRAGSNR" : "RECHNNR", number);
  if (v.GetEqual() != st::kSuccess) return true;
  // The project itself holding the number is no duplicate.
  if (Trimmed(v, "KEY") == Trimmed(*d_->project, "KEY")) return true;
  Show(messages_, MessageKind::Error,
       DuplicateNumberMessage(order ? QStringLiteral("Auftrag") : QStringLiteral("Rechnung"),
                              number));
  return false;
}

// True means refused, with the message already shown, so the caller must stop.
bool HandOver::RefuseOpenProject() {
  const QString message = OpenProjectMessage(Trimmed(*d_->project, "KEY"));
  if (message.isEmpty()) return false;
  Refuse(messages_, message);
  return true;
}

// Stores in a fixed order: checks, head data, firm counter, project record. If the project fails
// after the counter was raised, the change stays remembered, so a second Save does not write it
// again and GiveBackNumbers can still undo it.
CloseOutcome HandOver::Save() {
  if (RefuseOpenProject()) return {};
  if (!CheckNumberUnique()) return {};
  // Comes after both checks, so a refused save leaves the entered values out of the project view.
  StoreHeadData();

  QString counterField, counter;
  if (state == HandOverState::Order) {
    counterField = QStringLiteral("AuftrNr");
    counter = orderNumber.trimmed();
  } else if (state == HandOverState::Invoice || state == HandOverState::Repair) {
    counterField = QStringLiteral("RechnNr");
    counter = invoiceNumber.trimmed();
  }
  // A number drawn here is in the counter already: written again, it would take the counter back
  // over the numbers other workstations drew since.
  if (!counter.isEmpty() && !d_->Wrote(counterField, counter)) {
    TVAccess& f = d_->firm;
    f.SetIndexNumber(0);
    f.SetFieldValue("FirNr", std::string("1"));
    // Reads the firm record with a lock, so no other workstation can change the counter between
    // this read and the update. If it is locked elsewhere, the call returns at once instead of
    // waiting.
    int16_t status = f.GetEqual(btrieve::op::kBiasSingleNoWait);
    if (status == st::kSuccess) {
      const QString current = Trimmed(f, counterField.toStdString());
      // A number typed by hand below the counter is one handed out before: the counter stays.
      if (current != counter && !LowersCounter(current, counter)) {
        SetText(f, counterField.toStdString(), counter);
        status = f.Update();
        if (status == st::kSuccess) d_->written.push_back({counterField, counter, current});
      }
      // Releases the record whether or not the counter was written, since a lock left behind would
      // block draws elsewhere.
      f.Unlock();
    }
    // The status may come from the read or from the update. Either failure ends the save before
    // the project record is written.
    if (status == st::kRecordLocked) {
      Show(messages_, MessageKind::Information, FirmRecordBusyMessage());
      return {false, true};
    }
    if (status != st::kSuccess) {
      Show(messages_, MessageKind::Error,
           QStringLiteral("Die Firmenstammdaten konnten nicht gespeichert werden (Status: %1).")
               .arg(status));
      return {false, true};
    }
  }

  TVAccess& p = *d_->project;
  SetText(p, "KEY", ProjectKey(Trimmed(p, "KEY")));
  const int16_t status = p.Update();
  if (status != st::kSuccess) {
    Show(messages_, MessageKind::Error, ProjectStoreFailedMessage(status, Trimmed(p, "KEY")));
    return {false, true};
  }
  // The project keeps its numbers: none is to be given back.
  d_->written.clear();
  return {true};
}

// Stores the head data without the open-project check, the search for duplicates or a write to the
// firm counter. A caller that needs those must use Save.
CloseOutcome HandOver::Finish() {
  StoreHeadData();
  const int16_t status = d_->project->Update();
  if (status != st::kSuccess) {
    Show(messages_, MessageKind::Error,
         ProjectStoreFailedMessage(status, Trimmed(*d_->project, "KEY")));
    return {false, true};
  }
  d_->written.clear();
  return {true};
}

void HandOver::GiveBackNumbers() {
  // Goes from newest to oldest: if one counter went from 100 to 101 and then to 102, the 102 has
  // to go back to 101 before the 101 can go back to 100.
  for (auto w = d_->written.rbegin(); w != d_->written.rend(); ++w)
    GiveBackFirmCounter(d_->firm, w->field, w->number, w->previous);
  d_->written.clear();
}

}  // namespace projects
