// The SEPA credit transfer file of a payment run of 10,000 transfers through TTransSEPA (adding
// the firm's account and every transfer, then WriteFile: the checks of every IBAN and BIC, the
// texts made fit, the document, CR LF, the save beside the target and the rename), against
// QXmlStreamWriter alone writing the same elements from ready strings into a buffer and that
// buffer to a file. Both files must hold the same document. The counter "ratio" is writer time /
// bare writer time over the best run of each side. Target: <= 2.
//
// WK_BENCH_SCALE scales the transfer count (default 1), WK_BENCH_REPS the runs (default 5). The
// files go to the temporary folder (TMPDIR).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QXmlStreamWriter>
#include <cstdio>
#include <string>
#include <vector>

#include "MessageService.h"
#include "bench_common.h"
#include "receivables/core/SepaCreditTransfer.h"

namespace {

using bench::Clock;
using bench::Fail;
using bench::Since;

// The default, which main replaces with the scaled count before BuildTransfers reads it. BM_Write
// later divides the best times by it, so it must equal the length of both transfer lists.
size_t g_count = 10'000;
int g_reps = 5;

// The clock handed to TTransSEPA. WriteBare and BuildTransfers spell the same moment out in their
// literals (20260314, 092653, 2026-03-14T09:26:53), so a change here needs the same change there
// or the two files differ.
const QDateTime kNow(QDate(2026, 3, 14), QTime(9, 26, 53));

// One transfer as AddTransaction takes it: the name still with umlauts and ß, the amount in euros
// as a double.
struct Transfer {
  QString name, iban, remittance, bic;
  double amount;
};
std::vector<Transfer> g_transfers;

// The same transfers as the file carries them: what the peer writes.
struct Ready {
  // Every text is in its final spelling, but not yet escaped for XML: an & in a name is left to
  // QXmlStreamWriter. The amount has a point and exactly two decimals, which BM_Write relies on
  // when it adds up the cents.
  QString endToEndId, amount, bic, name, iban, remittance;
};
std::vector<Ready> g_ready;

// Paired by index with kNamesWritten: both lists need the same length and order, since entry i % 5
// of one is the expected spelling of entry i % 5 of the other.
const char* const kNames[] = {"Müller & Söhne GmbH", "Schreinerei Kurz", "Baustoffe Weiß KG",
                              "Elektro Öztürk", "Fliesen Ärmel e.K."};
const char* const kNamesWritten[] = {"Mueller & Soehne GmbH", "Schreinerei Kurz",
                                     "Baustoffe Weiss KG", "Elektro Oeztuerk",
                                     "Fliesen Aermel e.K."};
// Paired by index with kBics, so each IBAN goes out with the same BIC every time. With three pairs
// and five names the combinations repeat after 15 transfers.
const char* const kIbans[] = {"DE02120300000000202051", "DE89370400440532013000",
                              "DE75512108001245126199"};
const char* const kBics[] = {"BYLADEM1001", "COBADEFFXXX", "SOGEDEFFXXX"};

// Appends entry i to both lists in the same step, so they keep one order, as the byte comparison
// in BM_Write needs. It clears neither list: a second call would double them while g_count stayed
// the same.
void BuildTransfers() {
  for (size_t i = 0; i < g_count; ++i) {
    Transfer t;
    t.name = QString::fromUtf8(kNames[i % std::size(kNames)]);
    t.iban = QString::fromUtf8(kIbans[i % std::size(kIbans)]);
    t.bic = QString::fromUtf8(kBics[i % std::size(kBics)]);
    t.remittance = QStringLiteral("Rechnung %1 vom 01.03.2026").arg(4711 + i);
    // Whole cents, so that the written amount comes from integer arithmetic and not from the
    // double. i = 0 gives 1 cent, i = 15 gives 106; the largest value is 349994, after which the
    // amounts start again.
    const int64_t cents = int64_t(i % 50'000) * 7 + 1;
    t.amount = double(cents) / 100;
    g_transfers.push_back(t);

    Ready r;
    // Transfers are numbered from 1 and padded to six digits, so i = 0 ends in 000001. Six is a
    // minimum width: the millionth transfer takes seven digits.
    r.endToEndId = QStringLiteral("Werkora 20260314 092653 %1").arg(i + 1, 6, 10, QChar(u'0'));
    // The padding keeps the zero in the cents: 106 becomes "1.06", not "1.6".
    r.amount = QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QChar(u'0'));
    r.bic = t.bic;
    r.name = QString::fromUtf8(kNamesWritten[i % std::size(kNamesWritten)]);
    r.iban = t.iban;
    r.remittance = t.remittance;
    g_ready.push_back(r);
  }
}

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) Fail("cannot read " + path.toStdString());
  return file.readAll();
}

// Returns the document as UTF-8 bytes without an XML declaration. The order of elements and the
// fixed texts must follow what TTransSEPA writes, because BM_Write compares the results byte for
// byte.
QByteArray WriteBare(int64_t sumCents) {
  QByteArray out;
  QXmlStreamWriter w(&out);
  w.setAutoFormatting(true);
  // Auto formatting with an indent of 0 breaks the line between elements but puts no spaces in
  // front of them.
  w.setAutoFormattingIndent(0);
  const QString count = QString::number(g_ready.size());
  const QString sum =
      QStringLiteral("%1.%2").arg(sumCents / 100).arg(sumCents % 100, 2, 10, QChar(u'0'));
  w.writeStartElement(QStringLiteral("Document"));
  w.writeAttribute(QStringLiteral("xmlns"),
                   QStringLiteral("urn:iso:std:iso:20022:tech:xsd:pain.001.002.03"));
  w.writeAttribute(QStringLiteral("xmlns:xsi"),
                   QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"));
  w.writeAttribute(
      QStringLiteral("xsi:schemaLocation"),
      QStringLiteral("urn:iso:std:iso:20022:tech:xsd:pain.001.002.03 pain.001.002.03.xsd"));
  w.writeStartElement(QStringLiteral("CstmrCdtTrfInitn"));
  w.writeStartElement(QStringLiteral("GrpHdr"));
  w.writeTextElement(QStringLiteral("MsgId"), QStringLiteral("MsgID 20260314092653"));
  w.writeTextElement(QStringLiteral("CreDtTm"), QStringLiteral("2026-03-14T09:26:53"));
  w.writeTextElement(QStringLiteral("NbOfTxs"), count);
  w.writeTextElement(QStringLiteral("CtrlSum"), sum);
  w.writeStartElement(QStringLiteral("InitgPty"));
  w.writeTextElement(QStringLiteral("Nm"), QStringLiteral("Werkora"));
  w.writeEndElement();
  w.writeEndElement();
  w.writeStartElement(QStringLiteral("PmtInf"));
  w.writeTextElement(QStringLiteral("PmtInfId"), QStringLiteral("PmtInfo 000001"));
  w.writeTextElement(QStringLiteral("PmtMtd"), QStringLiteral("TRF"));
  // The same count and sum as in the group header, since the document has a single payment block
  // that holds all the transfers.
  w.writeTextElement(QStringLiteral("NbOfTxs"), count);
  w.writeTextElement(QStringLiteral("CtrlSum"), sum);
  w.writeStartElement(QStringLiteral("PmtTpInf"));
  w.writeStartElement(QStringLiteral("SvcLvl"));
  w.writeTextElement(QStringLiteral("Cd"), QStringLiteral("SEPA"));
  w.writeEndElement();
  w.writeEndElement();
  w.writeTextElement(QStringLiteral("ReqdExctnDt"), QStringLiteral("2026-03-14"));
  w.writeStartElement(QStringLiteral("Dbtr"));
  // The payer's name in its written form; BM_Write hands AddPaymentInfo the spelling with the
  // umlaut.
  w.writeTextElement(QStringLiteral("Nm"), QStringLiteral("Malerbetrieb Oezdemir"));
  w.writeEndElement();
  w.writeStartElement(QStringLiteral("DbtrAcct"));
  w.writeStartElement(QStringLiteral("Id"));
  w.writeTextElement(QStringLiteral("IBAN"), QStringLiteral("DE12500105170648489890"));
  w.writeEndElement();
  w.writeEndElement();
  w.writeStartElement(QStringLiteral("DbtrAgt"));
  w.writeStartElement(QStringLiteral("FinInstnId"));
  w.writeTextElement(QStringLiteral("BIC"), QStringLiteral("INGDDEFFXXX"));
  w.writeEndElement();
  w.writeEndElement();
  w.writeTextElement(QStringLiteral("ChrgBr"), QStringLiteral("SLEV"));
  for (const Ready& r : g_ready) {
    w.writeStartElement(QStringLiteral("CdtTrfTxInf"));
    w.writeStartElement(QStringLiteral("PmtId"));
    w.writeTextElement(QStringLiteral("EndToEndId"), r.endToEndId);
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("Amt"));
    // Opened by hand because writeTextElement has no place for the currency attribute, which must
    // be written before any characters of the element.
    w.writeStartElement(QStringLiteral("InstdAmt"));
    w.writeAttribute(QStringLiteral("Ccy"), QStringLiteral("EUR"));
    w.writeCharacters(r.amount);
    w.writeEndElement();
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("CdtrAgt"));
    w.writeStartElement(QStringLiteral("FinInstnId"));
    w.writeTextElement(QStringLiteral("BIC"), r.bic);
    w.writeEndElement();
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("Cdtr"));
    w.writeTextElement(QStringLiteral("Nm"), r.name);
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("CdtrAcct"));
    w.writeStartElement(QStringLiteral("Id"));
    w.writeTextElement(QStringLiteral("IBAN"), r.iban);
    w.writeEndElement();
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("RmtInf"));
    w.writeTextElement(QStringLiteral("Ustrd"), r.remittance);
    w.writeEndElement();
    w.writeEndElement();
  }
  // PmtInf, CstmrCdtTrfInitn and Document are still open here; this call closes them.
  w.writeEndDocument();
  return out;
}

void BM_Write(benchmark::State& state) {
  bench::TempDir dir("sepa_bench");
  const QString ours = QString::fromStdString(dir.File("ours.xml"));
  const QString bare = QString::fromStdString(dir.File("bare.xml"));
  int64_t sumCents = 0;
  for (const Ready& r : g_ready) {
    const qsizetype point = r.amount.indexOf(u'.');
    // Reads the cents back from the text: "1.06" gives 1 * 100 + 6 = 106. For 10,000 transfers the
    // sum is 349975000 cents, written as 3499750.00. This happens once, outside both timings.
    sumCents += r.amount.left(point).toLongLong() * 100 + r.amount.mid(point + 1).toLongLong();
  }

  double bestOurs = 0, bestBare = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    {
      // The inner block makes the destructors of both objects run before the clock is read, so
      // their cleanup counts as writer time.
      RecordingMessageService messages;
      receivables::TTransSEPA sepa([] { return kNow; });
      sepa.AddPaymentInfo(QStringLiteral("Malerbetrieb Özdemir"),
                          QStringLiteral("DE12500105170648489890"), -1,
                          QStringLiteral("INGDDEFFXXX"));
      for (const Transfer& t : g_transfers)
        sepa.AddTransaction(t.name, t.iban, t.remittance, t.bic, t.amount);
      if (!sepa.WriteFile(ours, messages))
        Fail("WriteFile failed: " + (messages.Messages().empty()
                                         ? std::string("no message")
                                         : messages.Messages()[0].text.toStdString()));
    }
    const double writer = Since(t0);

    t0 = Clock::now();
    {
      const QByteArray bytes = WriteBare(sumCents);
      // The file closes at the end of the block. That writes out what is still buffered, both
      // before the time is taken and before ReadFile opens the file again.
      QFile file(bare);
      if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        Fail("cannot write " + bare.toStdString());
    }
    const double bareTime = Since(t0);

    // The same document: ours has the declaration in front and CR LF line ends.
    QByteArray mine = ReadFile(ours);
    mine.replace("\r\n", "\n");
    // No line break is added between the declaration and the bare document, so the bare file must
    // itself start with whatever follows the declaration in the other file.
    const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>";
    if (mine != declaration + ReadFile(bare)) Fail("the two files differ");

    // Only the writer's time is reported to the library; the bare run and the comparison stay out
    // of it. The bare time shows up in the counters alone.
    state.SetIterationTime(writer);
    bench::KeepShortest(bestOurs, writer);
    bench::KeepShortest(bestBare, bareTime);
  }
  const double n = double(g_count);
  // Seconds for the whole file become microseconds per transfer: 0.05 s for 10,000 transfers would
  // be 5. The ratio needs no such scaling, and its two best times may come from different runs.
  state.counters["writer_us_per_transfer"] = bestOurs * 1e6 / n;
  state.counters["bare_us_per_transfer"] = bestBare * 1e6 / n;
  state.counters["ratio"] = bestOurs / bestBare;
  std::printf(
      "\nSEPA file of %zu transfers, best of %d runs, us per transfer: TTransSEPA %.2f, "
      "QXmlStreamWriter alone %.2f (ratio %.2f, target <= 2)\n",
      g_count, g_reps, bestOurs * 1e6 / n, bestBare * 1e6 / n, bestOurs / bestBare);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  g_reps = bench::EnvReps(5);
  g_count = bench::ScaledCount(g_count, 100, 1'000'000);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Must come after the count is scaled and before the benchmarks run, since BM_Write only reads
  // the lists.
  BuildTransfers();
  bench::RegisterTimed("sepa/writer_vs_bare_xml_writer", BM_Write, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
