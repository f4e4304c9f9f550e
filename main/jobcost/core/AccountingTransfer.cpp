#include "jobcost/core/AccountingTransfer.h"

#include <cmath>

#include "ControllKeys.h"
#include "VAccess.h"
#include "receivables/core/JournalLedger.h"

namespace jobcost {

using receivables::TOFCKBooking;
using receivables::TWK_OFCK;

namespace {

int64_t Cents(double amount) {
  return int64_t(std::llround(amount * 100));
}

// `Kostenstelle` read as a whole number: 0 when empty or not a number.
int CostCentreNumber(const QString& text) {
  bool ok = false;
  const int n = text.trimmed().toInt(&ok);
  return ok ? n : 0;
}

}  // namespace

TOFCKBooking TransferRecord(const TCostRow& v, const TTransferRun& run) {
  TOFCKBooking b;
  b.SetClient(run.client);
  b.SetBatch(run.batch);
  const QString date = v.Datum.toString(QStringLiteral("dd.MM.yyyy"));
  b.SetDocumentDate(date);
  b.SetSecondDate(date);
  b.SetDocumentNumber(v.BelegNr.trimmed());
  b.SetBookingText(v.BelegBez.trimmed());
  b.SetAccount(v.FibuKonto.trimmed(), receivables::kOFCKGeneralLedger);
  bool ok = false;
  int64_t account = v.KontoNr.trimmed().toLongLong(&ok);
  if (!ok || account == 0) account = run.revenueAccount;
  b.SetCounterAccount(account > 0 ? QString::number(account) : QString(),
                      receivables::kOFCKCreditor);
  b.SetAmount(TControllKeys::Round2(v.GesamtPreis + v.MwSt));
  b.SetTaxAmount(v.MwSt);
  return b;
}

namespace {

// The library's own result, its code kept for the refusal's text.
int32_t BookVoucher(TWK_OFCK& link, const TCostRow& v, const TTransferRun& run) {
  const TOFCKBooking record = TransferRecord(v, run);
  const bool split = CostCentreNumber(v.Kostenstelle) != 0;
  const double gross = TControllKeys::Round2(v.GesamtPreis + v.MwSt);
  return receivables::BookPlainOrSplit(link, record, split ? v.Kostenstelle.trimmed() : QString(),
                                       Cents(gross) - Cents(v.MwSt), 6);
}

}  // namespace

int32_t TransferBooking(TWK_OFCK& link, const TCostRow& v, const TTransferRun& run) {
  const int32_t result = BookVoucher(link, v, run);
  return result > 0 ? result : 0;
}

int16_t WriteTransferMark(TVAccess& bel, uint32_t position, int mark) {
  bel.SetPosition(position);
  if (const int16_t s = bel.GetDirect(); s != 0) return s;
  bel.SetFieldValue("Fibugebucht", std::to_string(mark));
  bel.SetFieldValue("gebucht", int64_t(mark));
  return bel.Update();
}

int MarkVouchers(TVAccess& bel, std::vector<TCostRow>& rows, bool mark, QStringList* failed) {
  int failures = 0;
  const QString to = mark ? QStringLiteral("1") : QStringLiteral("0");
  for (TCostRow& row : rows) {
    if (row.KontoNr.isEmpty() || row.Fibugebucht == u"2") continue;
    if (const int16_t s = WriteTransferMark(bel, row.position, mark ? 1 : 0); s != 0) {
      ++failures;
      if (failed) *failed << row.BelegNr + QStringLiteral(" (Status ") + QString::number(s) + u')';
      continue;
    }
    row.Fibugebucht = to;
  }
  return failures;
}

TTransferOutcome TransferMarked(TWK_OFCK& link, TVAccess& bel, std::vector<TCostRow>& rows,
                                const TTransferRun& run) {
  TTransferOutcome out;
  for (TCostRow& row : rows) {
    if (row.Fibugebucht != u"1") continue;
    const int32_t result = BookVoucher(link, row, run);
    if (result < 1) {
      out.refused << QStringLiteral("Beleg ") + row.BelegNr + QStringLiteral(": ") +
                         TWK_OFCK::StatusText(result);
      continue;
    }
    if (const int16_t s = WriteTransferMark(bel, row.position, 2); s != 0) {
      out.stopped = QStringLiteral(
                        "Beleg %1 wurde übergeben, sein Übergabe-Merker konnte aber nicht "
                        "gespeichert werden (Status %2)!\rDie Übergabe wurde abgebrochen; der "
                        "Beleg darf nicht noch einmal übergeben werden.")
                        .arg(row.BelegNr)
                        .arg(s);
      ++out.handed;
      return out;
    }
    row.Fibugebucht = QStringLiteral("2");
    ++out.handed;
  }
  return out;
}

TTransferOutcome RunTransfer(TWK_OFCK& link, TVAccess& bel, std::vector<TCostRow>& rows,
                             TTransferRun* run, const TTransferServices& services,
                             MessageService& messages) {
  const QString caption = QString::fromUtf8(kTransferCaption);
  if (!link.Available()) {
    messages.Show(MessageKind::Error, caption, QString::fromUtf8(kNoLibrary));
    return {};
  }
  const std::optional<int32_t> status = link.GuardedStatus();
  if (!status) return {};
  if (*status != 1) {
    messages.Show(
        MessageKind::Question, caption,
        *status == -36 ? QString::fromUtf8(kNotInstalled) : TWK_OFCK::StatusText(*status));
    return {};
  }
  QString name;
  const int32_t client = link.HoleMandantenNr(services.window, &name);
  if (client < 0) {
    messages.Show(MessageKind::Question, caption, TWK_OFCK::StatusText(client));
    return {};
  }
  if (client == 0) return {};
  run->client = client;
  if (services.clientLabel) services.clientLabel(QString::number(client) + " | " + name);
  if (services.hint) services.hint(QStringLiteral("Wählen Sie den gewünschten Buchungsstapel!"));
  const int32_t batch = link.HoleStapelNr(services.window, client, nullptr);
  if (batch < 0) {
    messages.Show(MessageKind::Question, caption, TWK_OFCK::StatusText(batch));
    return {};
  }
  if (batch > 0) run->batch = batch;
  TTransferOutcome out = TransferMarked(link, bel, rows, *run);
  if (!out.stopped.isEmpty()) messages.Show(MessageKind::Error, caption, out.stopped);
  if (!out.refused.isEmpty())
    messages.Show(MessageKind::Warning, caption,
                  QStringLiteral("Nicht an die LEDGRA übergeben (bleiben markiert):\n") +
                      out.refused.join(u'\n'));
  return out;
}

}  // namespace jobcost
