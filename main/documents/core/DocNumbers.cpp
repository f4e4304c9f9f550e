/*
 * Draws a document's number, checks it and puts the old one back after a refusal. Two shared texts
 * carry the work: NumberText in the form fields and PreviousNumber in the run state. Enter or
 * DrawNextNumber fills PreviousNumber first; CheckDocumentNumber then trims the field and hands
 * the number to the invoice or the delivery check. Invoice numbers are looked up in the payment
 * lines, the projects and the journal, in that order; delivery numbers in the site delivery notes
 * and then the projects. BindDocumentNumbers makes the checker reachable through the print steps.
 */
#include "documents/core/DocNumbers.h"

#include <memory>

#include "Controll.h"
#include "ControllKeys.h"
#include "GetFir_Para.h"
#include "MessageService.h"
#include "VAccess.h"
#include "documents/core/DocPrintBinders.h"
#include "documents/core/DocPrintRun.h"
#include "projectdata/core/DocJournal.h"
#include "projectdata/core/FieldReads.h"

namespace print {

namespace {

namespace fields = projects::fields;

const QString kCaption = QStringLiteral("Werkora");
// CheckDocumentNumber compares the field's label with these two texts exactly, colon included. A
// label worded differently gets no look-up, so a change of the wording has to be made here as
// well.
const QString kInvoiceCaption = QStringLiteral("Rechnungsnummer:");
const QString kDeliveryCaption = QStringLiteral("Lieferscheinnummer:");

// Index numbers for SetIndexNumber. Each must fit the fields filled before the read, because a
// keyed read searches by the chosen index alone.
constexpr int kProjectByInvoiceNo = 3;
constexpr int kProjectByKey = 6;
constexpr int kJournalByNumber = 1;
constexpr int kSiteDeliveryByNumber = 4;
constexpr int kPaymentLinesByLot = 0;

const QString kHasNumberQuestion = QStringLiteral(
    "Diese Rechnung hat schon eine Nummer!\nMöchten Sie wirklich eine neue Nummer\nvergeben?");
const QString kInvoiceNotChanged = QStringLiteral("Die Rechnungsnummer wurde NICHT geändert.");
const QString kDeliveryNotChanged = QStringLiteral("Die Lieferscheinnr. wurde NICHT geändert.");
const QString kInJournal = QStringLiteral("Die Rechnungsnummer ist bereits im Journal vorhanden!");

QString Quoted(const QString& text) {
  return u'"' + text + u'"';
}

void ShowError(MessageService& messages, const QString& text) {
  messages.Show(MessageKind::Error, kCaption, text);
}

// A view on a catalogue table, closed when it goes.
class TLookupView {
 public:
  // Each look-up works on a view of its own, so it does not move the run's views. Callers test
  // Open() before they touch the view.
  TLookupView(TForm_Controll& controll, TableId table, const char* name) : view_(name) {
    open_ = OpenCatalogueView(controll, table, view_);
  }
  // Closing here also covers the returns from the middle of a look-up, such as those in
  // InvoiceNumberInUse and the project scan.
  ~TLookupView() {
    if (view_.Active()) view_.Close();
  }
  TLookupView(const TLookupView&) = delete;
  TLookupView& operator=(const TLookupView&) = delete;

  bool Open() const { return open_; }
  TVAccess& operator*() { return view_; }
  TVAccess* operator->() { return &view_; }

 private:
  TVAccess view_;
  bool open_ = false;
};

}  // namespace

// All kinds that IsInvoiceKind accepts share the one counter RechnNr, so their numbers form a
// single series.
QString CounterFieldOfKind(const QString& kind) {
  if (IsInvoiceKind(kind)) return QStringLiteral("RechnNr");
  if (kind == u"Lieferschein") return QStringLiteral("LiefNr");
  if (kind == u"Auftrag") return QStringLiteral("AuftrNr");
  if (kind == u"Angebot") return QStringLiteral("AngebNr");
  if (kind == u"Gutschrift") return QStringLiteral("GutschrNr");
  return QString();
}

TDocNumberCheck::TDocNumberCheck(TForm_Controll& controll, TDocRunState& state,
                                 TDocFormFields& fields, const TDocPrintViews& views,
                                 MessageService& messages)
    : controll_(controll), state_(state), fields_(fields), views_(views), messages_(messages) {}

const QString& TDocNumberCheck::PreviousNumber() const {
  return state_.PreviousNumber;
}

// Runs before the user types: the check can then tell an unchanged number from a new one, and a
// refusal has a text to return to.
void TDocNumberCheck::Enter() {
  state_.NumberEdited = true;
  state_.PreviousNumber = fields_.NumberText;
}

// With "1041" in the field and 1042 drawn, PreviousNumber is "1041" and the check runs on "1042";
// if another project holds 1042, the field shows "1041" again.
void TDocNumberCheck::DrawNextNumber() {
  state_.PreviousNumber = fields_.NumberText;
  const QString& kind = state_.Kind;
  // The question comes before the counter is touched, so a No uses up no number and leaves
  // NumberEdited as it was.
  if ((kind == u"Rechnung" || kind == u"SchlussRech") && views_.DBFKT &&
      !fields::Trimmed(*views_.DBFKT, "RechnNr").isEmpty()) {
    const MessageAnswer answer = messages_.Ask(MessageKind::Warning, kCaption, kHasNumberQuestion,
                                               MessageButtons::YesNo, MessageAnswer::No);
    if (answer != MessageAnswer::Yes) return;
  }
  state_.NumberEdited = true;
  // A kind without a counter keeps the typed text and goes straight on to the check.
  if (const QString counter = CounterFieldOfKind(kind); !counter.isEmpty()) {
    TGetFir_Para firm(controll_);
    // No number (the counter could not be read or stored, its message was shown): the field keeps
    // its number, which would otherwise be stored empty over the project's own.
    const QString number = firm.NextNumber(true, counter).trimmed();
    if (!number.isEmpty()) fields_.NumberText = number;
  }
  CheckDocumentNumber();
}

// The trimmed text is written back before any comparison, so " 1042 " is checked and kept as
// "1042". An empty number passes, and so does one under any other caption.
bool TDocNumberCheck::CheckDocumentNumber() {
  const QString number = fields_.NumberText.trimmed();
  if (number != fields_.NumberText) fields_.NumberText = number;
  if (number.isEmpty()) return true;
  if (fields_.NumberLabel == kInvoiceCaption) return CheckInvoiceNumber(number);
  if (fields_.NumberLabel == kDeliveryCaption) return CheckDeliveryNumber(number);
  return true;
}

// Always false, so that a check can return the refusal directly as its own result.
bool TDocNumberCheck::Refuse(const QString& notChanged) {
  fields_.NumberText = state_.PreviousNumber;
  messages_.Show(MessageKind::Information, kCaption, notChanged);
  return false;
}

bool TDocNumberCheck::CheckInvoiceNumber(const QString& number) {
  // An unchanged number passes without a look-up; otherwise leaving the field untouched could
  // report the document's own number as taken.
  if (number == state_.PreviousNumber) return true;
  if (NumberUsedInEarlierInvoice(number)) {
    ShowError(
        messages_,
        QStringLiteral("Die Rechnungsnummer ") + Quoted(number) +
            QStringLiteral(" ist in einer früheren Rechnung schon vergeben!\nVergeben Sie eine "
                           "neue Nummer!"));
    return false;
  }

  // The run's project goes along so that a number already stored on this very project is not
  // reported as taken.
  if (const QString reason = InvoiceNumberInUse(controll_, number, state_.ProjectNo);
      !reason.isEmpty()) {
    ShowError(messages_, reason);
    return Refuse(kInvoiceNotChanged);
  }
  return true;
}

// ownProject is compared as given with the trimmed project key, so it has to come without padding.
// The project table is asked first, and a match there settles the answer without a look at the
// journal.
QString TDocNumberCheck::InvoiceNumberInUse(TForm_Controll& controll, const QString& number,
                                            const QString& ownProject) {
  {
    TLookupView projects(controll, kTableProject, "TMP_NR");
    if (projects.Open()) {
      projects->Clear();
      projects->SetFieldValue("Rechnnr", number.toStdString());
      projects->SetIndexNumber(kProjectByInvoiceNo);
      if (projects->GetEqual() == 0) {
        const QString key = fields::Trimmed(*projects, "Key");
        if (key == ownProject) return QString();
        return QStringLiteral("Die Rechnungsnummer ist bereits im Projekt ") + Quoted(key) +
               QStringLiteral(" vergeben!");
      }
    }
  }

  // Both journal layouts are searched by the same field and index number; only the table differs.
  const bool old = JournalHasOldLayout(controll);
  TLookupView journal(controll, old ? kTableJournalOld : kTableJournal, "TMP_JOU");
  if (journal.Open()) {
    journal->Clear();
    journal->SetFieldValue("NrKey", number.toStdString());
    journal->SetIndexNumber(kJournalByNumber);
    // The entry found is compared once more as trimmed text, so only one that carries exactly this
    // number counts.
    if (journal->GetEqual() == 0 && fields::Trimmed(*journal, "NrKey") == number) return kInJournal;
  }
  return QString();
}

bool TDocNumberCheck::CheckDeliveryNumber(const QString& number) {
  // Besides the unchanged text, the delivery number the run already holds passes without a
  // look-up.
  if (number == state_.PreviousNumber || number == state_.DeliveryNo) return true;
  const QString quoted = Quoted(number);
  bool refused = false;
  {
    TLookupView notes(controll_, kTableSiteDelivery, "TMP_LBH");
    if (notes.Open()) {
      notes->Clear();
      notes->SetFieldValue("Lieferscheinnr", number.toStdString());
      notes->SetIndexNumber(kSiteDeliveryByNumber);
      // GetNext runs on past the equal keys, so the number is compared again for each record and
      // the first different one ends the loop. Every note with the number gets its own message,
      // naming its project.
      for (int16_t status = notes->GetEqual();
           status == 0 && fields::Trimmed(*notes, "Lieferscheinnr") == number;
           status = notes->GetNext()) {
        ShowError(messages_,
                  QStringLiteral("Die Lieferscheinnr. ") + quoted +
                      QStringLiteral(" wird bereits\nals Lieferschein/Baustelle im Projekt ") +
                      Quoted(fields::Trimmed(*notes, "KommNr")) + QStringLiteral(" verwendet."));
        refused = true;
      }
    }
  }

  // Skipped once a site delivery note has refused the number. The scan walks the whole project
  // table in key order and compares LiefNr record by record, so it takes longer as the table
  // grows.
  if (!refused) {
    TLookupView projects(controll_, kTableProject, "TMP_NR");
    if (projects.Open()) {
      projects->Clear();
      projects->SetIndexNumber(kProjectByKey);
      for (int16_t status = projects->GetFirst(); status == 0; status = projects->GetNext()) {
        if (fields::Trimmed(*projects, "LiefNr") != number) continue;
        const QString key = fields::Trimmed(*projects, "Key");
        // The document's own project ends the check, whatever was said before it.
        if (key == state_.ProjectNo) return true;
        ShowError(messages_, QStringLiteral("Die Lieferscheinnr. ") + quoted +
                                 QStringLiteral(" wird bereits im Projekt ") + Quoted(key) +
                                 QStringLiteral(" verwendet."));
        refused = true;
      }
    }
  }
  return refused ? Refuse(kDeliveryNotChanged) : true;
}

// PartialNo 0 means there is no earlier partial invoice to compare with. The walk moves the run's
// own DBZAHL view and leaves it where the loop stopped, so a caller that needs its former record
// must read it again.
bool TDocNumberCheck::NumberUsedInEarlierInvoice(const QString& number) {
  if (state_.PartialNo == 0 || !views_.DBZAHL) return false;
  TVAccess& zahl = *views_.DBZAHL;
  const QString key = state_.ProjectNo.trimmed();
  // Brought to the two-character key form because LOSNR is compared as text: unpadded, "10" would
  // sort before "9".
  const QString below = TControllKeys::JustifyKey(QString::number(state_.PartialNo), 2);
  zahl.Clear();
  zahl.SetFieldValue("KOMMNR", TControllKeys::LeftJustify(key, 10).toStdString());
  zahl.SetFieldValue("KZ", std::string("Z"));
  zahl.SetIndexNumber(kPaymentLinesByLot);
  // LOSNR stays cleared, so the read starts at the project's first line of kind Z. With PartialNo
  // 3 the lines of 1 and 2 are compared, and the line of 3 ends the loop.
  for (int16_t status = zahl.GetGreaterOrEqual(); status == 0; status = zahl.GetNext()) {
    if (fields::Trimmed(zahl, "KOMMNR") != key || fields::Trimmed(zahl, "KZ") != u"Z") break;
    // Text instead of Trimmed: the padding has to take part in the comparison with below.
    if (fields::Text(zahl, "LOSNR").compare(below) >= 0) break;
    if (fields::Trimmed(zahl, "RECHNNR") == number) return true;
  }
  return false;
}

// Without form fields nothing is bound and the three steps stay as they were. The service has to
// be set by then, as it is dereferenced here.
void BindDocumentNumbers(TDocBindTarget& target) {
  TDocRunContext& c = target.context;
  if (!c.fields) return;
  auto check = std::make_shared<TDocNumberCheck>(c.controll, c.run, *c.fields, c.views, *c.service);
  // The steps capture only the bare pointer; this shared pointer keeps the checker alive, so keep
  // must last as long as the steps are called.
  target.keep.push_back(check);
  TDocNumberCheck* n = check.get();
  TDocPrintSteps& steps = target.steps;
  steps.CheckDocumentNumber = [n] { return n->CheckDocumentNumber(); };
  steps.EnterNumber = [n] { n->Enter(); };
  steps.DrawNextNumber = [n] { n->DrawNextNumber(); };
}

}  // namespace print
