/*
 * Lists the documents of one project from its record, its invoice lines and its down-payment
 * markers, and lets the user add, pick or delete one. The free functions read the views they are
 * given; DocumentChooser keeps the pressed kind, the number field and the partial number between
 * calls. Open reads the firm's flags and builds the tree, PressKind starts a new document, a
 * number is drawn or typed, and Accept writes the choice into the project's buffer without storing
 * that record. DeleteDocument does store it and rebuilds the tree. The project view must hold the
 * project before Open, and node indexes belong to the tree built last.
 */
#include "projects/core/DocumentTree.h"

#include <cmath>
#include <variant>

#include "MessageService.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "projectdata/core/ChainWalker.h"
#include "projectdata/core/EditorState.h"
#include "projectdata/core/FieldReads.h"
#include "projectdata/core/FirmCounter.h"
#include "projectdata/core/ProjectRecords.h"

namespace projects {

namespace {

const QString kCaption = QStringLiteral("Auswahl Dokumente");
// TRECHNR runs one ahead of the partial invoices: 42 means that 41 numbers have been given out.
constexpr int kBlockedAt = 42;
// Partial invoice n has its quantities in column n + 1, as MENGE01 holds the quantity that
// FillFinalQuantities starts from. The 41 columns therefore reach as far as number 40.
constexpr int kQuantityColumns = 41;  // MENGE01 .. MENGE41
// year 2300, month and day 255 in the journal's date form: no print date of the current layout
constexpr int64_t kOldLayoutDate = 150798335;
// The search key from which JournalHasOldLayout looks for the first entry in date order.
constexpr int64_t kJournalStart = 1990 * 65536 + 1 * 256 + 1;  // 01.01.90

using fields::Flag;
using fields::Real;
using fields::Trimmed;
using fields::Whole;

void SetText(TVAccess& view, const char* field, const QString& value) {
  view.SetFieldValue(field, value.toStdString());
}

// Two decimals with a comma and no thousands separator: 1234.5 becomes "1234,50".
QString Amount(double value) {
  return QString::number(value, 'f', 2).replace('.', ',');
}

QString Lines(std::initializer_list<const char*> lines) {
  QStringList out;
  for (const char* l : lines) out << QString::fromUtf8(l);
  return out.join('\n');
}

QString StoreFailedMessage(int16_t status) {
  return QStringLiteral("Daten konnten nicht gespeichert werden (%1).").arg(status);
}

// A node starts as unbooked and without a partial number, so the plain documents can leave both
// out.
DocumentNode Node(DocumentNodeKind kind, const QString& label, const QString& code,
                  const QString& number, int type, int partial = 0, bool booked = false) {
  DocumentNode n;
  n.kind = kind;
  n.label = label;
  n.code = code;
  n.number = number;
  n.documentType = type;
  n.partialNumber = partial;
  n.booked = booked;
  return n;
}

// The unbooked entry of partial invoice n of the given kind, or null.
DocumentNode* Unbooked(std::vector<DocumentNode>& entries, DocumentNodeKind kind, int n) {
  // The pointer leads into the vector and holds until the next push_back, so the callers write
  // through it at once. An entry replaced by its booked form is no longer found, and a second line
  // with the same number can't overwrite it.
  for (DocumentNode& e : entries) {
    if (!e.booked && e.kind == kind && e.partialNumber == n) return &e;
  }
  return nullptr;
}

bool IsPartialButton(KindButton b) {
  return b == KindButton::kPartialInvoice || b == KindButton::kDownPaymentInvoice ||
         b == KindButton::kFinalInvoice;
}

}  // namespace

// Day 0 is 30.12.1899 and the fraction is the time of day, which floor cuts off: 46083.75 gives
// "02.03.2026". Zero, negative and NaN values fail the test and give an empty text.
QString DayNumberDate(double dayNumber) {
  if (!(dayNumber > 0)) return {};
  return QDate(1899, 12, 30).addDays(int64_t(std::floor(dayNumber))).toString("dd.MM.yyyy");
}

// The way back from DayNumberDate for whole days. For an invalid date daysTo gives 0, which
// DayNumberDate shows as empty.
double DateDayNumber(const QDate& date) {
  return double(QDate(1899, 12, 30).daysTo(date));
}

// Works in two passes. The first makes an unbooked entry for each number that TRECHNR says was
// given out; the second walks the invoice lines and puts the booked form in place of the matching
// entry. TRECHNR 4 with SCHLUSSRECHN set gives entries 1 and 2 and a final invoice with the number
// 3.
PartialInvoices LoadPartialInvoices(TVAccess& project, TVAccess& lines, TVAccess& text,
                                    bool euroKonv) {
  PartialInvoices result;
  const QString number = Trimmed(project, "KEY");
  const QString currency = euroKonv ? QStringLiteral(" EUR") : QStringLiteral("  DM");
  const int trechnr = Whole(project, "TRECHNR");
  int count = trechnr - 1;
  const bool finalPending = Flag(project, "SCHLUSSRECHN");
  // The final invoice took the last number, so it is not counted among the partial invoices.
  if (finalPending) --count;
  for (int n = 1; n <= count; ++n) {
    // The project record doesn't say which kind number n was. The marker does: with it n is a down
    // payment, without it a partial invoice.
    const MarkerLookup marker = FindDownPaymentMarker(text, number, n);
    if (marker.found) {
      result.entries.push_back(Node(DocumentNodeKind::kDownPaymentInvoice,
                                    QString::number(n) + ". Abschlagsrechnung", "ARE", {},
                                    kDownPaymentInvoice, n));
    } else {
      result.entries.push_back(Node(DocumentNodeKind::kPartialInvoice,
                                    QString::number(n) + ". Teilrechnung", "ARE", {},
                                    kPartialInvoice, n));
    }
  }
  // TRECHNR 0 makes count -1, which must not reach the entry count.
  result.entryCount = std::max(count, 0);
  if (finalPending) {
    result.entries.push_back(Node(DocumentNodeKind::kFinalInvoice, "Schlussrechnung", "SRE", {},
                                  kFinalInvoice, trechnr - 1));
  }

  int walked = 0;
  ForEachInvoiceLine(lines, number, [&](TVAccess& line) {
    ++walked;
    const double amount = Real(line, "TEILBETRAG");
    // The marker stores the amount without tax, while the tree shows the one with tax.
    const double net = amount - Real(line, "MWSTBETRAG");
    const QString rechnnr = Trimmed(line, "RECHNNR");
    const QString redatum = Trimmed(line, "REDATUM");
    const QString losnr = Trimmed(line, "LOSNR");
    // A LOSNR that is not a number gives 0. The entries of the first pass start at 1, so such a
    // line finds none of them.
    const int n = losnr.toInt();
    const QString tail = redatum + " " + rechnnr + " " + Amount(amount) + currency;
    const QString art = Trimmed(line, "R_ART");
    if (art == "S") {
      DocumentNode entry = Node(DocumentNodeKind::kFinalInvoice, "Schlussrechnung " + tail,
                                "SRE" + rechnnr, rechnnr, kFinalInvoice, trechnr - 1, true);
      // The entry is missing when SCHLUSSRECHN is not set although a final invoice line exists.
      // The line is then added at the end.
      if (DocumentNode* e = Unbooked(result.entries, DocumentNodeKind::kFinalInvoice, trechnr - 1))
        *e = entry;
      else
        result.entries.push_back(entry);
    } else if (art == "T") {
      DocumentNode entry = Node(DocumentNodeKind::kPartialInvoice, losnr + ". Teilrechn.: " + tail,
                                "TRE" + rechnnr, rechnnr, kPartialInvoice, n, true);
      if (DocumentNode* e = Unbooked(result.entries, DocumentNodeKind::kPartialInvoice, n))
        *e = entry;
      else
        result.entries.push_back(entry);
    } else if (art == "A") {
      DocumentNode* e = Unbooked(result.entries, DocumentNodeKind::kDownPaymentInvoice, n);
      if (!e) {
        // A booked down payment whose marker is missing: the marker is written once.
        const int16_t status = WriteDownPaymentMarker(text, number, n, net);
        // A duplicate key says that the marker is there already, which is what was wanted. Of the
        // other failures the first is kept for the caller, and the walk goes on.
        if (status != 0 && status != btrieve::status::kDuplicateKey && result.status == 0)
          result.status = status;
        // Without a marker the first pass listed number n as a partial invoice. That entry is
        // looked up here so that it can be turned into the down payment.
        e = Unbooked(result.entries, DocumentNodeKind::kPartialInvoice, n);
      }
      if (e) {
        *e = Node(DocumentNodeKind::kDownPaymentInvoice, losnr + ". Abschlagsrech.: " + tail,
                  "ARE" + rechnnr, rechnnr, kDownPaymentInvoice, n, true);
      }
    }
    return true;
  });
  // The larger of both counts, because the lines may hold more invoices than TRECHNR tells. The
  // chooser uses it as the limit when it raises a partial number.
  result.entryCount = std::max(result.entryCount, walked);
  result.any = walked > 0 || count >= 1;
  return result;
}

// Adds the nodes in a fixed order: offer or commission, order, invoices, credit note. Reads the
// project from the view's buffer, so numbers set there but not yet stored show up as well.
DocumentTree BuildProjectTree(TVAccess& project, TVAccess& lines, TVAccess& text, bool euroKonv,
                              bool maintenanceMode) {
  DocumentTree tree;
  tree.rootText = "Projekt      " + Trimmed(project, "KEY") + " " + Trimmed(project, "DATUM");
  const QString offer = Trimmed(project, "ANGEBOTSNR");
  const QString order = Trimmed(project, "AUFTRAGSNR");
  const QString invoice = Trimmed(project, "RECHNNR");
  const QString credit = Trimmed(project, "GUTSCHRNR");
  const QString invoiceDate = DayNumberDate(Real(project, "RechDate"));
  const int trechnr = Whole(project, "TRECHNR");

  if (!offer.isEmpty()) {
    tree.nodes.push_back(
        Node(DocumentNodeKind::kOffer,
             "Angebot      " + DayNumberDate(Real(project, "AngDate")) + "  " + offer,
             "ANG" + offer, offer, kOffer));
  } else {
    tree.nodes.push_back(Node(DocumentNodeKind::kCommission,
                              "Kommission   " + Trimmed(project, "DATUM"), "ANG", {},
                              kProjectOnly));
  }
  if (!order.isEmpty()) {
    tree.nodes.push_back(
        Node(DocumentNodeKind::kOrder,
             "Auftrag      " + DayNumberDate(Real(project, "AuftrDate")) + "  " + order,
             "AUF" + order, order, kOrder));
    // An order is what invoices are made from, so the group of invoice kinds opens with it, except
    // in maintenance mode.
    tree.openInvoiceGroup = !maintenanceMode;
  }
  const DocumentNode directInvoice =
      Node(DocumentNodeKind::kInvoice, "Rechnung     " + invoiceDate + "  " + invoice,
           "REC" + invoice, invoice, kInvoice);
  // A lower-case "r" decides before the invoice number and TRECHNR are looked at: such a project
  // gets a single repair invoice node, even with an empty number.
  if (Trimmed(project, "KENNZ") == "r") {
    tree.nodes.push_back(Node(DocumentNodeKind::kRepairInvoice,
                              "Rep.Rechnung " + invoiceDate + "  " + invoice, "REP" + invoice,
                              invoice, kInvoice));
    tree.invoiceExists = true;
  } else if (!invoice.isEmpty() || trechnr > 1) {
    tree.invoiceExists = true;
    // With TRECHNR 0 or 1 no partial invoice was given out, so the number belongs to a direct
    // invoice.
    if (trechnr < 2) {
      tree.nodes.push_back(directInvoice);
    } else {
      PartialInvoices partial = LoadPartialInvoices(project, lines, text, euroKonv);
      tree.partialEntryCount = partial.entryCount;
      // Carries a failure to write a missing marker. The nodes are built all the same.
      tree.status = partial.status;
      // TRECHNR 2 with SCHLUSSRECHN set and no invoice lines gives a count of 0 and no walked
      // line, so any is false. The unbooked entry made for the final invoice is then dropped, and
      // the node built below shows the number and date of the project record.
      if (partial.any) {
        for (DocumentNode& e : partial.entries) tree.nodes.push_back(std::move(e));
      } else if (trechnr < 3) {
        if (Flag(project, "SCHLUSSRECHN")) {
          tree.nodes.push_back(Node(DocumentNodeKind::kFinalInvoice,
                                    "Schlussrechnung     " + invoiceDate + "  " + invoice,
                                    "SRE" + invoice, invoice, kFinalInvoice, trechnr - 1));
        } else {
          tree.nodes.push_back(directInvoice);
        }
      } else {
        tree.hint = QStringLiteral(
            "Teilrechnungen nicht verbucht! Es kann nur die letzte angezeigt werden!");
      }
    }
  }
  if (!credit.isEmpty()) {
    tree.nodes.push_back(
        Node(DocumentNodeKind::kCreditNote,
             "Gutschrift   " + DayNumberDate(Real(project, "GutschrDate")) + "  " + credit,
             "GUT" + credit, credit, kCreditNote));
  }
  return tree;
}

// Returns one line per fact that applies, and an empty list means there is nothing to tell.
// Ausgeschrieben counts from 1 upwards, AufmassMobil at exactly 1.
QStringList ProjectNoticeLines(TVAccess& project) {
  QStringList lines;
  if (Flag(project, "AUSGELAGERT")) lines << QStringLiteral("- Das Projekt wurde ausgelagert.");
  if (Whole(project, "Ausgeschrieben") > 0)
    lines << QStringLiteral("- Zu diesem Projekt wurde eine Ausschreibung erstellt.");
  if (Whole(project, "AufmassMobil") == 1)
    lines << QStringLiteral("- Dieses Projekt wurde in das Mobile Aufmaß übertragen.");
  return lines;
}

QString ProjectNoticeText(const QString& projectNumber, const QStringList& lines) {
  return "Informationen zum Projekt " + projectNumber.trimmed() + "\"\n\n" + lines.join('\n') +
         "\n\nInformationen zu diesem Projekt weiterhin anzeigen?\n" +
         QStringLiteral("[Nein] entfernt diesen Hinweis auch für alle anderen Kollegen.");
}

// Asks once per call and returns 0 both when there was nothing to ask and when the notice is to
// stay. "Nein" sets ShowExpImp in the project record itself, which ends the notice for everyone
// who opens the project; the result is then the status of that update.
int16_t AskProjectNotice(TVAccess& project, MessageService& messages) {
  const QStringList lines = ProjectNoticeLines(project);
  if (lines.isEmpty() || Whole(project, "ShowExpImp") != 0) return 0;
  const MessageAnswer answer = messages.Ask(MessageKind::Information, kCaption,
                                            ProjectNoticeText(Trimmed(project, "KEY"), lines),
                                            MessageButtons::YesNo, MessageAnswer::Yes);
  if (answer != MessageAnswer::No) return 0;
  project.SetFieldValue("ShowExpImp", int64_t(1));
  return project.Update();
}

// The long condition comes down to three things: an invoice number, no final invoice and TRECHNR
// below 2. A number with TRECHNR 1 is a direct invoice and blocks; a number with TRECHNR 3 comes
// from a partial invoice, so the next one may follow until the final invoice or the limit.
bool InvoiceBlocked(TVAccess& project) {
  const bool finalInvoice = Flag(project, "SCHLUSSRECHN");
  const bool invoice = !Trimmed(project, "RECHNNR").isEmpty();
  const int trechnr = Whole(project, "TRECHNR");
  if ((!Trimmed(project, "AUFTRAGSNR").isEmpty() || invoice) && !finalInvoice && invoice &&
      trechnr < 2)
    return true;  // a direct invoice exists
  return finalInvoice || trechnr >= kBlockedAt;
}

// Searches through the test view on key 2, so the record and the unsaved changes in the project
// view stay as they are.
bool OrderNumberExists(TVAccess& projectTest, const QString& number) {
  projectTest.Clear();
  projectTest.SetIndexNumber(2);
  SetText(projectTest, "AUFTRAGSNR", number.trimmed());
  return projectTest.GetEqual() == 0;
}

// True means that the number is taken and the user has been told; false lets the caller go on. The
// number is compared without the blanks around it.
bool CheckNumberUnique(TVAccess& projectTest, int documentType, const QString& number,
                       MessageService& messages) {
  int key = 0;
  const char* field = nullptr;
  QString what;
  switch (documentType) {
    case kOffer:
      key = 1, field = "ANGEBOTSNR", what = "Angebot";
      break;
    case kOrder:
      key = 2, field = "AUFTRAGSNR", what = "Auftrag";
      break;
    case kDownPaymentInvoice:
    case kPartialInvoice:
    case kInvoice:
    // The four invoice kinds share the field RECHNNR and key 3, so a partial invoice can't take
    // the number of a direct one either.
    case kFinalInvoice:
      key = 3, field = "RECHNNR", what = "Rechnung";
      break;
    default:
      return false;  // credit notes are not tested
  }
  projectTest.Clear();
  projectTest.SetIndexNumber(key);
  SetText(projectTest, field, number.trimmed());
  if (projectTest.GetEqual() != 0) return false;
  messages.Show(MessageKind::Error, kCaption,
                "Ein " + what + " mit der Nr. \"" + number.trimmed() +
                    "\" existiert bereits.\nBitte vergeben Sie eine andere Nummer.");
  return true;
}

// Reads the first entry from 01.01.90 on through the current layout. An old entry holds its date
// in another form, which read this way gives a number above the limit. No entry, or a field that
// holds no whole number, counts as the current layout.
bool JournalHasOldLayout(TVAccess& journal) {
  journal.Clear();
  journal.SetIndexNumber(2);
  journal.SetFieldValue("DatumKey", kJournalStart);
  if (journal.GetGreaterOrEqual() != 0) return false;
  const TFieldValue v = journal.FieldValue("DruckDatum");
  const auto* date = std::get_if<int64_t>(&v);
  return date && *date > kOldLayoutDate;
}

// ---- DocumentChooser

DocumentChooser::DocumentChooser(const DocumentViews& views, MessageService& messages)
    : views_(views), messages_(messages) {}

// Needs the project view on its record. If the firm record can't be read, both flags keep their
// values and the tree is still built; the caller learns of it through the status.
int16_t DocumentChooser::Open(bool maintenanceMode) {
  maintenance_ = maintenanceMode;
  TVAccess& firm = *views_.firm;
  firm.Clear();
  firm.SetIndexNumber(0);
  firm.SetFieldValue("FirNr", int64_t(1));
  const int16_t status = firm.GetEqual();
  if (status == 0) {
    euroKonv_ = Flag(firm, "EUROKonv");
    trMengen_ = Flag(firm, "TR_Mengen");
  }
  BuildProjectTree();
  return status;
}

void DocumentChooser::ShowNoticeOnce() {
  if (noticeShown_) return;
  // Set before the question, so a failed update doesn't bring it up a second time in the same
  // chooser.
  noticeShown_ = true;
  const int16_t status = AskProjectNotice(*views_.project, messages_);
  if (status != 0) messages_.Show(MessageKind::Error, kCaption, StoreFailedMessage(status));
}

void DocumentChooser::BuildProjectTree() {
  // The namespace has to be named: inside the class the bare name finds this method and not the
  // free function.
  tree_ = projects::BuildProjectTree(*views_.project, *views_.lines, *views_.text, euroKonv_,
                                     maintenance_);
}

// Takes over an existing node as the document to work on and clears the cancelled state. An index
// outside the tree and the root are refused, and nothing changes then.
bool DocumentChooser::Choose(int node) {
  if (node < 0 || node >= int(tree_.nodes.size())) return false;
  const DocumentNode& n = tree_.nodes[size_t(node)];
  if (n.kind == DocumentNodeKind::kRoot) return false;
  documentType_ = n.documentType;
  partialNumber_ = n.partialNumber;
  // The final invoice takes its number from TRECHNR as it stands now, not as it stood when the
  // tree was built.
  if (n.kind == DocumentNodeKind::kFinalInvoice)
    partialNumber_ = Whole(*views_.project, "TRECHNR") - 1;
  // An unbooked partial invoice has no number in the tree. The project's RECHNNR is emptied in the
  // buffer, so that the number found there doesn't pass for the number of this one.
  if (!n.booked && (n.kind == DocumentNodeKind::kPartialInvoice ||
                    n.kind == DocumentNodeKind::kDownPaymentInvoice))
    SetText(*views_.project, "RECHNNR", {});
  cancelled_ = false;
  return true;
}

bool DocumentChooser::IsPartialKind() const {
  return IsPartialButton(pressed_);
}

bool DocumentChooser::InvoiceBlocked() const {
  return projects::InvoiceBlocked(*views_.project);
}

// The text is empty unless status is 0, so callers test the status before they use the number.
QString DocumentChooser::DrawCounter(const QString& counterField, int16_t* status) {
  const FirmCounterDraw draw =
      DrawFirmCounterShown(*views_.firm, counterField, kChooserEmptyBase, messages_, kCaption);
  *status = draw.status;
  return draw.status == 0 ? draw.number : QString();
}

// Makes sure that the project has an order number before an invoice is begun. Each turn draws a
// number and ends when no project has it; a retry after a collision draws the next one. It fails
// either with a status, when the counter could not be drawn, or with cancelled set. The number
// goes into the buffer, not yet into the file.
EnsureOrderResult DocumentChooser::EnsureOrder() {
  EnsureOrderResult result;
  TVAccess& project = *views_.project;
  if (!Trimmed(project, "AUFTRAGSNR").isEmpty()) {
    result.ok = true;
    return result;
  }
  for (;;) {
    const QString number = DrawCounter("AuftrNr", &result.status);
    if (result.status != 0) return result;
    if (!OrderNumberExists(*views_.projectTest, number)) {
      SetText(project, "AUFTRAGSNR", number);
      result.ok = true;
      return result;
    }
    const MessageAnswer answer = messages_.Ask(
        MessageKind::Question, kCaption,
        Lines({"Um eine Rechnung zu erstellen, muss ein Auftrag vorhanden sein.",
               "Dieser wird nun automatisch angelegt. Die automatisch vergebene Auftragsnummer",
               "ist aber schon vorhanden. Was möchten Sie tun?", ""}) +
            "\nAutomatische Auftragsnr.: " + number,
        MessageButtons::RetryCancel, MessageAnswer::Cancel);
    if (answer != MessageAnswer::Retry) {
      cancelled_ = true;
      result.cancelled = true;
      return result;
    }
  }
}

// Resets the number state, checks whether the kind is allowed for this project, and either
// remembers it or releases the buttons. The caller must look at accepted first: refusal is filled
// for accepted presses as well.
KindPress DocumentChooser::PressKind(KindButton button) {
  KindPress r;
  TVAccess& project = *views_.project;
  partialOnly_ = false;
  numberPresent_ = false;
  numberChanged_ = false;
  r.caption = QStringLiteral("Dokument-Nr.:");
  const bool partial = IsPartialButton(button);
  if (partial) {
    r.numberButtonHint =
        QStringLiteral("|Dokumenten-Nr. + Teil-/Abschlagnummer automatisch erhöhen!");
    // FillFinalQuantities reads this flag from the buffer later, to decide whether earlier
    // quantities are taken off.
    if (button == KindButton::kFinalInvoice) project.SetFieldValue("VOB_RECHN", true);
  } else {
    r.numberButtonHint = QStringLiteral("|Dokumenten-Nr. automatisch erhöhen!");
  }
  const QString invoiceRefusal =
      QStringLiteral("Es wurde bereits eine Direkt- bzw. Schlussrechnung erstellt.");
  bool ok = false;
  bool said = false;  // EnsureOrder already told why
  switch (button) {
    case KindButton::kOffer:
      ok = Trimmed(project, "ANGEBOTSNR").isEmpty();
      r.refusal = "Angebot schon vorhanden.";
      r.caption = QStringLiteral("Angebots-Nr.:");
      r.documentType = kOffer;
      break;
    case KindButton::kOrder:
      ok = Trimmed(project, "AUFTRAGSNR").isEmpty();
      r.refusal = "Auftrag schon vorhanden.";
      r.caption = QStringLiteral("Auftrags-Nr.:");
      r.documentType = kOrder;
      break;
    case KindButton::kDirectInvoice: {
      // Comes before the check of the invoice number, since an invoice needs an order. It may
      // already put a new order number into the project.
      if (!EnsureOrder().ok) {
        said = true;
        break;
      }
      ok = Trimmed(project, "RECHNNR").isEmpty();
      r.refusal = invoiceRefusal;
      r.caption = QStringLiteral("Rechnungs-Nr.:");
      r.documentType = kInvoice;
      break;
    }
    case KindButton::kPartialInvoice:
    case KindButton::kDownPaymentInvoice:
    case KindButton::kFinalInvoice: {
      if (!EnsureOrder().ok) {
        said = true;
        break;
      }
      // An empty RECHNNR can't be the test here, as it is for a direct invoice: after the first
      // partial invoice the field may be filled and the next one must still be possible.
      ok = !InvoiceBlocked();
      r.refusal = invoiceRefusal;
      r.caption = QStringLiteral("Rechnungs-Nr.:");
      r.partialKind = true;
      if (button == KindButton::kPartialInvoice) {
        r.emptyNumberField = true;
        r.documentType = kPartialInvoice;
        r.partialLabel = QStringLiteral("Teilrechn.-Nr.:");
      } else if (button == KindButton::kDownPaymentInvoice) {
        r.emptyNumberField = true;
        r.documentType = kDownPaymentInvoice;
        r.partialLabel = QStringLiteral("Abschlags-Nr.:");
      } else {
        r.showOrderQuantities = true;
        r.documentType = kFinalInvoice;
        r.partialLabel = QStringLiteral("Schlussre.-Nr.:");
      }
      break;
    }
    case KindButton::kCreditNote:
      // A notice and no refusal: whether a credit note is possible is decided by the invoice
      // number below.
      if (tree_.invoiceExists) {
        messages_.Show(MessageKind::Information, kCaption,
                       Lines({"Die Gutschrift verändert u.U. die Mengen des Projektes.",
                              "Werden weitere Rechnungen gelegt, bitte neues Projekt verwenden."}));
      }
      ok = !Trimmed(project, "RECHNNR").isEmpty();
      r.refusal = QStringLiteral("Es wurde noch keine Rechnung zu diesem Projekt erstellt.");
      r.caption = QStringLiteral("Gutschrift-Nr.:");
      r.documentType = kCreditNote;
      break;
    case KindButton::kSupplement:
      // The supplement dialog is the window's; the kind stays released.
      r.openSupplement = true;
      r.refusal.clear();
      ReleaseKind();
      return r;
    case KindButton::kRepair:
    case KindButton::kNone:
      r.refusal.clear();
      ReleaseKind();
      return r;
  }
  if (!ok) {
    // When EnsureOrder failed the user has had a message already, and r.refusal may still be
    // empty.
    if (!said) messages_.Show(MessageKind::Error, kCaption, r.refusal);
    ReleaseKind();
    r.accepted = false;
    return r;
  }
  r.accepted = true;
  pressed_ = button;
  documentType_ = r.documentType;
  documentDate_ = QDate::currentDate();
  if (r.emptyNumberField) numberField_.clear();
  if (partial) {
    // Starts from the last number given out, and PartialNumberOnly raises it to the next. With
    // TRECHNR 3 and two entries that is 2 and then 3. pressed_ has to be set by then, because
    // IsPartialKind looks at it.
    partialNumber_ = Whole(project, "TRECHNR") - 1;
    PartialNumberOnly();
  }
  return r;
}

// Goes back to the state without a pressed kind. The document type falls back to the offer, while
// the date and the partial number stay as they were.
void DocumentChooser::ReleaseKind() {
  pressed_ = KindButton::kNone;
  documentType_ = kOffer;
  partialOnly_ = false;
  numberPresent_ = false;
  numberChanged_ = false;
  numberField_.clear();
}

// Draws the next number of the counter that belongs to the pressed kind and puts it into the
// number field. The four invoice kinds share the counter RechnNr.
bool DocumentChooser::DrawNextNumber() {
  partialOnly_ = false;
  QString counter;
  switch (pressed_) {
    case KindButton::kOffer:
      counter = "AngebNr";
      break;
    case KindButton::kOrder:
      counter = "AuftrNr";
      break;
    case KindButton::kDirectInvoice:
    case KindButton::kPartialInvoice:
    case KindButton::kDownPaymentInvoice:
    case KindButton::kFinalInvoice:
      counter = "RechnNr";
      break;
    case KindButton::kCreditNote:
      counter = "GutschrNr";
      break;
    default:
      messages_.Show(MessageKind::Information, kCaption,
                     QStringLiteral("Angebot oder Auftrag oder Rechnung ... muss makiert sein!"));
      return false;
  }
  int16_t status = 0;
  const QString number = DrawCounter(counter, &status);
  if (status != 0) return false;  // not handed out; the field keeps what it had
  // PressKind has normally gone to the next free number already: with two entries it stands at 3,
  // and 4 <= 2 fails, so it stays. It goes up here while it is still below the number of entries.
  if (IsPartialKind() && partialNumber_ + 1 <= tree_.partialEntryCount) ++partialNumber_;
  numberField_ = number;
  numberPresent_ = true;
  return true;
}

// Takes a partial number without a document number. Accept then lets the empty number field pass.
void DocumentChooser::PartialNumberOnly() {
  partialOnly_ = true;
  numberField_.clear();
  numberPresent_ = false;
  // The limit is one above the listed entries, the next number to give out. With two entries 2
  // becomes 3, and a further call leaves it at 3.
  if (IsPartialKind() && partialNumber_ + 1 <= tree_.partialEntryCount + 1) ++partialNumber_;
}

// partialOnly_ stays as it is, so a number typed for a partial invoice still takes the short way
// through Accept.
void DocumentChooser::NumberTyped(const QString& text) {
  numberField_ = text;
  numberChanged_ = true;
  numberPresent_ = !text.trimmed().isEmpty();
}

// Tries its ways in a fixed order: a number already taken, a missing number, a partial invoice, a
// given number, and last the selected node. With kClose the project's buffer holds the result, and
// storing that record is left to the caller.
AcceptAction DocumentChooser::Accept(int selectedNode) {
  TVAccess& project = *views_.project;
  const QString number = numberField_.trimmed();
  // An empty number is not looked up, because a partial invoice may be accepted without one.
  if (!number.isEmpty() && CheckNumberUnique(*views_.projectTest, documentType_, number, messages_))
    return AcceptAction::kFocusNumber;
  if (pressed_ != KindButton::kNone && !IsPartialKind() && number.isEmpty() && !partialOnly_) {
    messages_.Show(MessageKind::Error, kCaption,
                   QStringLiteral("Sie müssen eine Nummer vergeben!"));
    return AcceptAction::kStay;
  }
  const double date = DateDayNumber(documentDate_);
  // TRECHNR is stored one above the partial number: accepting number 3 writes 4. RECHNNR is
  // written even when it is empty, so the number of the invoice before doesn't stay with the new
  // one.
  auto setPartial = [&] {
    project.SetFieldValue("TRECHNR", int64_t(partialNumber_ + 1));
    SetText(project, "RECHNNR", number);
    project.SetFieldValue("RechDate", date);
    if (pressed_ == KindButton::kFinalInvoice) {
      project.SetFieldValue("SCHLUSSRECHN", true);
      if (orderQuantities_) FillFinalQuantities();
    }
  };
  auto close = [&] {
    cancelled_ = false;
    return AcceptAction::kClose;
  };
  // Also reached with a typed number. setPartial writes what the number field holds, empty or not.
  if (partialOnly_ && IsPartialKind()) {
    setPartial();
    return close();
  }
  if (numberPresent_) {
    // A number without a pressed kind belongs to no document, so the selected node decides.
    if (pressed_ == KindButton::kNone) return Choose(selectedNode) ? close() : AcceptAction::kStay;
    if (number.isEmpty()) {
      const char* text = "Rechnungsnummer nicht korrekt!";
      if (pressed_ == KindButton::kOffer) text = "Angebotsnummer nicht korrekt!";
      if (pressed_ == KindButton::kOrder) text = "Auftragsnummer nicht korrekt!";
      if (pressed_ == KindButton::kCreditNote) text = "Gutschriftsnummer nicht korrekt!";
      messages_.Show(MessageKind::Error, kCaption, QString::fromUtf8(text));
      return AcceptAction::kStay;
    }
    switch (pressed_) {
      case KindButton::kOffer:
        SetText(project, "ANGEBOTSNR", number);
        project.SetFieldValue("AngDate", date);
        break;
      case KindButton::kOrder:
        SetText(project, "AUFTRAGSNR", number);
        project.SetFieldValue("AuftrDate", date);
        break;
      case KindButton::kDirectInvoice:
        SetText(project, "RECHNNR", number);
        project.SetFieldValue("RechDate", date);
        break;
      case KindButton::kPartialInvoice:
      case KindButton::kDownPaymentInvoice:
      case KindButton::kFinalInvoice:
        setPartial();
        break;
      case KindButton::kCreditNote:
        SetText(project, "GUTSCHRNR", number);
        project.SetFieldValue("GutschrDate", date);
        break;
      default:
        break;
    }
    return close();
  }
  if (numberChanged_ && pressed_ == KindButton::kDirectInvoice && !number.isEmpty()) {
    SetText(project, "RECHNNR", number);
    project.SetFieldValue("RechDate", date);
    return close();
  }
  // No new document was begun: the node selected in the tree is the choice, and without a valid
  // one the window stays open.
  return Choose(selectedNode) ? close() : AcceptAction::kStay;
}

void DocumentChooser::Finish() {
  partialNumber_ = 99;
  cancelled_ = true;
}

// Writes the quantities of the final invoice into column n + 1 of each position. With n = 3 and
// MENGE01 to MENGE03 holding 10, 4 and 3, the reduced form writes 10 - 4 - 3 = 3 into MENGE04;
// without the reduction it writes 10.
bool DocumentChooser::FillFinalQuantities() {
  const int n = partialNumber_;
  if (n < 0 || n + 1 > kQuantityColumns) return false;  // no quantity column for it
  TVAccess& project = *views_.project;
  TVAccess& positions = *views_.ownPositions;
  // Earlier quantities come off when VOB_RECHN is set in the project and the firm's TR_Mengen is
  // not.
  const bool reduce = Flag(project, "VOB_RECHN") && !trMengen_;
  VAccessChainSource source(positions);
  // The walker reads through the positions view, so after each Next that view holds the current
  // record for reading and for Update.
  ChainWalker walk(source, uint32_t(Whole(project, "ERSTEPOS")));
  bool ok = true;
  while (walk.Next()) {
    // The chain also holds records of other kinds, and these are passed over.
    if (walk.Current().head.kz != 'P') continue;
    double quantity = Real(positions, "MENGE01");
    if (reduce) {
      double earlier = 0;
      // Starts at 2, since MENGE01 is the full quantity and the partial invoices begin in the
      // second column.
      for (int k = 2; k <= n; ++k)
        earlier +=
            Real(positions, QStringLiteral("MENGE%1").arg(k, 2, 10, QChar('0')).toStdString());
      // If more was invoiced than MENGE01 holds, the rest is 0 and not negative.
      quantity = std::max(0.0, quantity - earlier);
    }
    positions.SetFieldValue(QStringLiteral("MENGE%1").arg(n + 1, 2, 10, QChar('0')).toStdString(),
                            quantity);
    if (positions.Update() != 0) ok = false;
  }
  // A failed update doesn't stop the walk but makes the result false, and so does a chain that
  // stops before its proper end.
  return ok && walk.Outcome() == ChainOutcome::kEnd;
}

QString DocumentChooser::DeleteInactiveMessage() {
  return Lines({"Die Löschfunktion ist nur aktiv, wenn keine Dokumententypen",
                "auf der linken Seite ausgewählt sind."});
}

// An empty text means that there is nothing to delete at this node. DeleteDocument relies on this
// test for the range of the index as well.
QString DocumentChooser::DeleteMenuText(int node) const {
  if (node < 0 || node >= int(tree_.nodes.size())) return {};
  const DocumentNode& n = tree_.nodes[size_t(node)];
  if (n.kind == DocumentNodeKind::kRoot || n.kind == DocumentNodeKind::kCommission) return {};
  return n.label + " löschen";
}

// Writes the project and rebuilds the tree in both cases. After a failure the changed fields in
// the buffer are replaced by reading the record again under its KEY.
int16_t DocumentChooser::StoreProject() {
  TVAccess& project = *views_.project;
  const int16_t status = project.Update();
  if (status != 0) {
    messages_.Show(MessageKind::Error, kCaption, StoreFailedMessage(status));
    // The tree shows what is stored, not the buffer that could not be written.
    ReadProject(project, Trimmed(project, "KEY"));
  }
  BuildProjectTree();
  return status;
}

// Checks whether the kind may go, changes the project's buffer, stores it and then tidies up the
// marker. Documents go in reverse order of their making: the invoice before the order, the order
// before the offer. The refusals by rule come before changes to the buffer.
DeleteOutcome DocumentChooser::DeleteDocument(int node) {
  if (pressed_ != KindButton::kNone) {
    messages_.Show(MessageKind::Information, kCaption, DeleteInactiveMessage());
    return DeleteOutcome::kNothing;
  }
  if (DeleteMenuText(node).isEmpty()) return DeleteOutcome::kNothing;
  // A copy and not a reference: StoreProject rebuilds the tree, and the node is needed afterwards
  // for its marker.
  const DocumentNode n = tree_.nodes[size_t(node)];
  TVAccess& project = *views_.project;
  auto refuse = [&](const QString& text) {
    messages_.Show(MessageKind::Error, kCaption, text);
    return DeleteOutcome::kRefused;
  };
  const int trechnr = Whole(project, "TRECHNR");
  bool informPayments = false;
  bool deleteMarker = false;
  switch (n.kind) {
    case DocumentNodeKind::kOffer:
      if (!Trimmed(project, "AUFTRAGSNR").isEmpty())
        return refuse("Ein Angebot kann nur entfernt werden, wenn kein Auftrag vorhanden ist.");
      SetText(project, "ANGEBOTSNR", {});
      SetText(project, "KENNZ", {});
      break;
    case DocumentNodeKind::kOrder:
      if (!Trimmed(project, "RECHNNR").isEmpty())
        return refuse(Lines({"Ein Auftrag kann nur entfernt werden, wenn keine",
                             "Teil- bzw. Abschlagsrechnungen vorhanden sind."}));
      SetText(project, "AUFTRAGSNR", {});
      project.SetFieldValue("AuftrDate", 0.0);
      project.SetFieldValue("SCHLUSSRECHN", false);
      SetText(project, "KENNZ", "K");
      break;
    case DocumentNodeKind::kInvoice:
    case DocumentNodeKind::kRepairInvoice:
      if (trechnr >= 2)
        return refuse(Lines({"Es existiert mindestens eine Teil- bzw. Abschlagsrechnung.",
                             "Diese müssen zuvor gelöscht werden."}));
      SetText(project, "RECHNNR", {});
      project.SetFieldValue("SCHLUSSRECHN", false);
      SetText(project, "KENNZ", "A");
      break;
    case DocumentNodeKind::kCreditNote:
      SetText(project, "GUTSCHRNR", {});
      break;
    case DocumentNodeKind::kPartialInvoice:
    case DocumentNodeKind::kDownPaymentInvoice: {
      // The last partial invoice alone may go. With TRECHNR 4, number 3 passes since 4 < 4 is
      // false, while number 2 is refused.
      if (n.partialNumber + 1 < trechnr)
        return refuse(
            QStringLiteral("Löschen Sie zuvor alle Teil-, Abschlags- bzw. die Schlussrechnung."));
      // Has to run before RECHNNR is changed below, because it also finds the last invoice number
      // that remains. An unbooked entry has no number behind its three letters, so nothing is
      // asked or removed for it.
      if (!RemoveInvoiceBookings(n.code))
        return refuse(Lines({"Löschen nicht möglich, solange ein Eintrag in",
                             "den Zahlungen zu dieser Rechnung existiert."}));
      deleteMarker = n.kind == DocumentNodeKind::kDownPaymentInvoice;
      int left = trechnr > 0 ? trechnr - 1 : trechnr;
      project.SetFieldValue("TRECHNR", int64_t(left));
      if (!lastInvoiceNumber_.isEmpty()) SetText(project, "RECHNNR", lastInvoiceNumber_);
      // TRECHNR 1 means that no partial invoice is left, so the number just written is cleared
      // again and the project is back at its order.
      if (left == 1) {
        SetText(project, "RECHNNR", {});
        project.SetFieldValue("SCHLUSSRECHN", false);
        SetText(project, "KENNZ", "A");
      }
      informPayments = true;
      break;
    }
    case DocumentNodeKind::kFinalInvoice:
      if (messages_.Ask(MessageKind::Question, kCaption,
                        QStringLiteral("Möchten Sie wirklich die Schlussrechnung löschen?"),
                        MessageButtons::YesNo, MessageAnswer::No) != MessageAnswer::Yes)
        return DeleteOutcome::kNothing;
      if (!RemoveInvoiceBookings(n.code))
        return refuse(Lines({"Löschen nicht möglich, solange die Schlussrechnung in",
                             "den Zahlungen zu dieser Rechnung existiert."}));
      SetText(project, "RECHNNR", {});
      project.SetFieldValue("SCHLUSSRECHN", false);
      project.SetFieldValue("TRECHNR", int64_t(trechnr - 1));
      if (partialNumber_ > 0) --partialNumber_;
      break;
    default:
      return DeleteOutcome::kNothing;
  }
  // The marker is deleted after the project is stored. If that fails, the partial invoice still
  // exists and keeps its marker.
  if (StoreProject() != 0) return DeleteOutcome::kStoreFailed;
  if (deleteMarker) {
    const MarkerLookup marker =
        FindDownPaymentMarker(*views_.text, Trimmed(project, "KEY"), n.partialNumber);
    // The lookup has put the view on the marker, and that is the record Delete removes.
    if (marker.found) views_.text->Delete();
  }
  if (informPayments) {
    messages_.Show(MessageKind::Information, kCaption,
                   Lines({"Bitte prüfen Sie die Einträge in den Zahlungen,",
                          "den Offenen Posten sowie die Rechnungsnummern."}));
  }
  return DeleteOutcome::kDeleted;
}

// Removes the journal entry and the payment lines of one invoice, asking before each. The code is
// three letters for the kind and the number behind them: "TRE2024-7" is the partial invoice
// 2024-7. False means that the user kept the payment line, and the caller then refuses the
// deletion.
bool DocumentChooser::RemoveInvoiceBookings(const QString& code) {
  TVAccess& project = *views_.project;
  const QString projectNumber = Trimmed(project, "KEY");
  const QString prefix = code.left(3);
  const QString number = code.mid(3).trimmed();
  // Stays empty for other prefixes, and then nothing is removed.
  QString art;
  if (prefix == "ARE") art = "A";
  if (prefix == "TRE") art = "T";
  if (prefix == "SRE") art = "S";

  // The last invoice number the remaining lines leave, whatever is deleted below.
  lastInvoiceNumber_.clear();
  // 0 means "not found". The walk just notes the positions, and the deleting waits until it has
  // ended and the user has agreed.
  uint32_t kindLine = 0;
  uint32_t nLine = 0;
  // Sorts the lines into the one of this kind, its companion with R_ART "N", and the rest. The
  // last of the rest gives the number that becomes the project's RECHNNR.
  ForEachInvoiceLine(*views_.lines, projectNumber, [&](TVAccess& line) {
    const QString rechnnr = Trimmed(line, "RECHNNR");
    const QString lineArt = Trimmed(line, "R_ART");
    if (!number.isEmpty() && rechnnr == number && lineArt == art && !art.isEmpty())
      kindLine = line.Position();
    else if (!number.isEmpty() && rechnnr == number && lineArt == "N")
      nLine = line.Position();
    else
      lastInvoiceNumber_ = rechnnr;
    return true;
  });
  // Stands after the walk, so lastInvoiceNumber_ is set even when there is nothing to remove.
  if (art.isEmpty() || number.isEmpty()) return true;

  // The journal may be absent: without both views this step is passed over.
  if (views_.journal && views_.journalOld) {
    // The probe moves the journal view and sets another key, so the search below starts with a
    // cleared record and its own key.
    TVAccess& journal = JournalHasOldLayout(*views_.journal) ? *views_.journalOld : *views_.journal;
    const QString account = Trimmed(project, "KONTO");
    journal.Clear();
    journal.SetIndexNumber(1);
    SetText(journal, "DebKonto", account);
    SetText(journal, "NrKey", number);
    // Greater-or-equal lands on the next entry when there is no exact one, so account and number
    // are both compared before the entry is offered for deletion.
    if (journal.GetGreaterOrEqual() == 0 && Trimmed(journal, "DebKonto") == account &&
        Trimmed(journal, "NrKey") == number) {
      // "Nein" keeps the journal entry but doesn't stop the deletion of the invoice.
      if (messages_.Ask(MessageKind::Question, kCaption,
                        "Die Rechnung \"" + number +
                            "\" ist im Journal vorhanden und könnte verbucht sein.\n" +
                            "Soll die Rechnung aus dem Journal entfernt werden?",
                        MessageButtons::YesNo, MessageAnswer::No) == MessageAnswer::Yes)
        journal.Delete();
    }
  }

  // Without a payment line of this kind there is nothing to ask, and the invoice may be deleted.
  if (kindLine == 0) return true;
  if (messages_.Ask(MessageKind::Question, kCaption,
                    "Die Rechnung \"" + number + "\" ist in den Zahlungen vorhanden.\n" +
                        "Soll die Rechnung aus den Zahlungen entfernt werden?",
                    MessageButtons::YesNo, MessageAnswer::No) != MessageAnswer::Yes)
    return false;
  TVAccess& lines = *views_.lines;
  // The "N" line goes together with the line of the kind, under the same answer.
  for (uint32_t position : {kindLine, nLine}) {
    if (position == 0) continue;
    lines.SetPosition(position);
    // Delete works on the view's current record, so it runs only after the noted position has been
    // read.
    if (lines.GetDirect() == 0) lines.Delete();
  }
  return true;
}

}  // namespace projects
