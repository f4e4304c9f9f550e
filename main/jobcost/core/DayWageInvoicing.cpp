/*
 * Turns the open day-wage order into delivery notes and invoices and lists the heads as a tree.
 * ConfirmDocument keeps a fixed order: read the open head, pick the rows, check the invoice
 * number, draw the internal number, then write head and rows in one transaction. The checks come
 * first so that a refusal uses up no internal number. Rows with a blank BelegNr belong to the open
 * order; a document's rows carry its own number. The steps share the head view and move it, so it
 * is positioned again before the head is copied.
 */
#include "jobcost/core/DayWageInvoicing.h"

#include "MessageService.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "jobcost/core/DayWageRecords.h"
#include "projectdata/core/FieldReads.h"
#include "projectdata/core/FirmCounter.h"

namespace jobcost::daywage {

namespace st = btrieve::status;
namespace fields = projects::fields;

namespace {

const QString kCaption = QStringLiteral("Tagelohn/Regieauftrag");
const QString kNoRows = QStringLiteral("Keine Positionen im Datumsbereich!");

// The open order's rows of the range in the order of key 2, only material ones when materialOnly.
std::vector<uint32_t> RowsInRange(TVAccess& rows, const QString& kundenNr, const QDate& from,
                                  const QDate& to, bool materialOnly) {
  // Positions are collected first because ConfirmDocument later deletes and inserts through the
  // same view.
  std::vector<uint32_t> found;
  rows.Clear();
  rows.SetFieldValue("KundenNr", kundenNr.toStdString());
  rows.SetFieldValue("BelegNr", std::string());
  rows.SetFieldValue("Datum", kFirstDateNumber);
  rows.SetIndexNumber(kRowByDate);
  for (int16_t s = rows.GetGreaterOrEqual(); s == st::kSuccess; s = rows.GetNext()) {
    // A filled BelegNr belongs to a document already made, so the open order's block ends here.
    if (!fields::Trimmed(rows, "BelegNr").isEmpty() ||
        fields::Trimmed(rows, "KundenNr") != kundenNr)
      break;
    if (!InRange(DateOf(fields::Real(rows, "Datum")), from, to)) continue;
    if (materialOnly && fields::Trimmed(rows, "PosTyp") != u"M") continue;
    found.push_back(rows.Position());
  }
  return found;
}

// Another day-wage head carrying the invoice number.
bool InvoiceNumberOnAHead(TVAccess& heads, const QString& number) {
  // Walks the heads from the start and leaves the view standing elsewhere, so the caller has to go
  // back to its own head.
  heads.Clear();
  heads.SetIndexNumber(kHeadByStatus);
  for (int16_t s = heads.GetFirst(); s == st::kSuccess; s = heads.GetNext())
    if (fields::Trimmed(heads, "RechnungsNr") == number) return true;
  return false;
}

void Fail(MessageService& messages, const QString& text) {
  messages.Show(MessageKind::Error, kCaption, text);
}

}  // namespace

std::vector<TDocumentNode> DocumentTree(TVAccess& heads, const QString& deliveryState,
                                        const QString& invoiceState) {
  std::vector<TDocumentNode> nodes;
  // Index of the customer node added last. Documents met before the first open order have no node
  // to hang under and are left out.
  int customer = -1;
  heads.Clear();
  heads.SetIndexNumber(kHeadByStatus);
  for (int16_t s = heads.GetFirst(); s == st::kSuccess; s = heads.GetNext()) {
    const QString status = fields::Trimmed(heads, "Status");
    const QString datum = QString::number(int64_t(fields::Real(heads, "Datum")));
    TDocumentNode node;
    node.status = status;
    node.position = heads.Position();
    if (status == QLatin1String(kOpen)) {
      node.label = QStringLiteral("Kunde:") + fields::Trimmed(heads, "KundenKonto") + u' ' +
                   fields::Trimmed(heads, "Name2");
      // Taken before the push_back below, so it is the index this node is about to get.
      customer = int(nodes.size());
    } else if (customer >= 0 && status == deliveryState) {
      node.label =
          QStringLiteral("Lieferschein:") + fields::Trimmed(heads, "LieferscheinNr") + u' ' + datum;
      node.parent = customer;
    } else if (customer >= 0 && status == invoiceState) {
      node.label =
          QStringLiteral("Rechnung:") + fields::Trimmed(heads, "RechnungsNr") + u' ' + datum;
      node.parent = customer;
    } else {
      continue;
    }
    nodes.push_back(node);
  }
  return nodes;
}

QString DrawDocumentNumber(TVAccess& firm, const QString& counterField, MessageService& messages) {
  const projects::FirmCounterDraw draw = projects::DrawFirmCounterShown(
      firm, counterField, QString::fromLatin1(projects::kChooserEmptyBase), messages, kCaption);
  // An empty text is the sign of failure for the caller; the draw has been given messages and the
  // caption to report its own errors.
  if (draw.status != st::kSuccess) return QString();
  if (!draw.stored) {
    // Handing out the base every time would give every document the same number.
    messages.Show(MessageKind::Information, kCaption,
                  QStringLiteral("Der Nummernkreis \"%1\" endet nicht mit einer Ziffer und kann "
                                 "nicht weitergezählt werden!\nBitte die Nummer manuell vergeben "
                                 "oder den Zähler in den Firmenstammdaten ändern.")
                      .arg(draw.previous));
    return QString();
  }
  return draw.number;
}

TConfirmResult ConfirmDocument(const TConfirmViews& views, const TConfirmRequest& request,
                               MessageService& messages) {
  TVAccess& heads = *views.heads;
  TVAccess& rows = *views.rows;
  TConfirmResult result;
  const QString docNr = request.docNr.trimmed();
  if (docNr.isEmpty()) {
    messages.Show(MessageKind::Information, kCaption,
                  request.invoice ? QStringLiteral("Bitte eine Rechnungsnummer vergeben!")
                                  : QStringLiteral("Bitte eine Lieferscheinnummer vergeben!"));
    return result;
  }

  heads.SetPosition(request.headPosition);
  if (const int16_t s = heads.GetDirect(); s != st::kSuccess) {
    Fail(messages,
         QStringLiteral("Der Regieauftrag kann nicht gelesen werden (Status: %1).").arg(s));
    return result;
  }
  const QString kundenNr = fields::Trimmed(heads, "KundenKonto");
  // A delivery note takes the material rows alone, an invoice the range's rows of every kind.
  const std::vector<uint32_t> taken =
      RowsInRange(rows, kundenNr, request.from, request.to, !request.invoice);
  if (taken.empty()) {
    messages.Show(MessageKind::Information, kCaption, kNoRows);
    return result;
  }

  // The caller's check is asked first; if it gives a reason, that text is shown and the heads are
  // not searched.
  if (request.invoice) {
    QString reason;
    if (request.InvoiceNumberInUse) reason = request.InvoiceNumberInUse(docNr);
    if (reason.isEmpty() && InvoiceNumberOnAHead(heads, docNr))
      reason = QStringLiteral(
                   "Die Rechnungsnummer \"%1\" ist bereits in einem Regieauftrag "
                   "vergeben!")
                   .arg(docNr);
    if (!reason.isEmpty()) {
      Fail(messages, reason);
      return result;
    }
  }

  // Drawn before the transaction begins, so a failure further down does not give the number back
  // and leaves a gap in the sequence.
  const QString belegNr =
      DrawDocumentNumber(*views.firm, QStringLiteral("W_VertragNr"), messages).trimmed();
  if (belegNr.isEmpty()) return result;

  // The new head: a copy of the open order with its own number, state and document number.
  heads.SetPosition(request.headPosition);
  // Read again because the invoice check may have moved the view. The buffer must hold the open
  // order, since Insert writes it out with just the fields changed below.
  if (const int16_t s = heads.GetDirect(); s != st::kSuccess) {
    Fail(messages,
         QStringLiteral("Der Regieauftrag kann nicht gelesen werden (Status: %1).").arg(s));
    return result;
  }
  const QString today = TodayText(request.today);
  heads.SetFieldValue("BelegNr", belegNr.toStdString());
  if (request.invoice) {
    heads.SetFieldValue("Status", std::string(kInvoice));
    heads.SetFieldValue("RechnungsNr", docNr.toStdString());
    heads.SetFieldValue("ReDatum", today.toStdString());
  } else {
    heads.SetFieldValue("Status", std::string(kDelivery));
    heads.SetFieldValue("LieferscheinNr", docNr.toStdString());
    heads.SetFieldValue("LiefDatum", today.toStdString());
  }
  // Head and rows land together or not at all: a failure, or a workstation that dies in the
  // middle, leaves the open order as it was and no half-made document.
  int16_t failed = st::kSuccess;
  {
    TVAccessTransaction transaction(rows.Client());
    failed = transaction.Begin();
    if (failed == st::kSuccess) failed = heads.Insert();
    int number = 0;
    // The first status other than success ends the loop and leads to Abort. The positions were
    // noted beforehand, so copies inserted here are not picked up again.
    for (size_t i = 0; failed == st::kSuccess && i < taken.size(); ++i) {
      rows.SetPosition(taken[i]);
      failed = rows.GetDirect();
      // A move deletes the original first and inserts its copy from the buffer still holding it.
      if (failed == st::kSuccess && request.invoice) failed = rows.Delete();
      if (failed != st::kSuccess) break;
      rows.SetFieldValue("BelegNr", belegNr.toStdString());
      // Numbered anew from 1 in date order: rows 4, 7 and 9 of the open order become 1, 2 and 3.
      rows.SetFieldValue("LfdNr", int64_t(++number));
      failed = rows.Insert();
    }
    if (failed == st::kSuccess) failed = transaction.Commit();
    if (failed != st::kSuccess) transaction.Abort();
  }
  if (failed != st::kSuccess) {
    Fail(messages, QStringLiteral("Der Beleg konnte nicht angelegt werden (Status: %1).\n"
                                  "Der Regieauftrag bleibt unverändert.")
                       .arg(failed));
    return result;
  }
  // Filled after the commit; on the earlier returns made stays false and rows 0.
  result.made = true;
  result.belegNr = belegNr;
  result.rows = int(taken.size());
  return result;
}

}  // namespace jobcost::daywage
