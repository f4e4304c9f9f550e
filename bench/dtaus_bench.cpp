// A DTAUS file of 10,000 credit transfers built through TDTAUS (NeuerSatz, the fields of the
// payment, SatzUebernehmen with its checks and the sums kept along, then Inhalt) against a peer
// that formats the same records straight into one QByteArray: the same text and numeric rules,
// no checks, no records kept. Both outputs must be the same bytes.
//
// The payees have names with umlauts and purposes of 40 to 50 characters, so that most payments
// carry one extension part. The counter "ratio" is TDTAUS time / peer time over the best run of
// each side. Target: ratio <= 3.
//
// WK_BENCH_SCALE scales the payment count (default 1), WK_BENCH_REPS the runs (default 5).
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDate>
#include <QString>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "bench_common.h"
#include "receivables/core/DTAUS.h"

namespace {

using bench::Clock;
using bench::Fail;
using bench::Since;

size_t g_payments = 10000;
int g_reps = 5;
const QDate kHeute(2005, 3, 1);

// One transfer as both sides read it. betrag is in euros as a double, so a side that needs cents
// has to round.
struct Payment {
  int64_t blz;
  QString konto;
  double betrag;
  QString empfaenger;
  QString zweck;
};
std::vector<Payment> g_payments_data;

const char* const kNamen[] = {"Müller & Söhne GmbH", "Elektro Maier", "Fliesen Roth KG",
                              "Sanitär Großmann", "Holzhandel Würth & Co."};

// Everything derives from the index i, so runs of the same size get identical input and the two
// outputs can be compared byte by byte.
void BuildPayments() {
  g_payments_data.clear();
  for (size_t i = 0; i < g_payments; ++i) {
    Payment p;
    // The remainder keeps the number between 10000000 and 87096213, which is eight digits and
    // fills the field of width 8 exactly. For i = 1 it is 10007919.
    p.blz = 10000000 + int64_t(i * 7919 % 77096214);
    p.konto = QString::number(100000 + i * 37);
    p.betrag = double(100 + i % 500000) / 100;  // whole cents
    p.empfaenger = QString::fromUtf8(kNamen[i % std::size(kNamen)]) + " " + QString::number(i);
    // The text is 42 characters long for i = 0 and stays below 54, so past the first 27 characters
    // it needs exactly one extension part.
    p.zweck = QStringLiteral("Rechnung %1 vom 01.03.2005, Kunde %2 Rest").arg(4711 + i).arg(i % 97);
    g_payments_data.push_back(std::move(p));
  }
}

QByteArray ThroughTDTAUS() {
  // The date source is pinned to kHeute because the peer writes 010305 and 01032005 as literals;
  // with today's date the files would differ.
  receivables::TDTAUS dta([] { return kHeute; });
  dta.SetKennzeichen(QStringLiteral("GK"));
  dta.SetKundenname(QStringLiteral("Holzbau Kern GmbH"));
  dta.SetBLZ(60050101);
  dta.SetKontonummer(QStringLiteral("1234567890"));
  for (const Payment& p : g_payments_data) {
    dta.NeuerSatz();
    auto& s = dta.AktuellerDatensatz();
    s.BLZ = p.blz;
    s.Kontonummer = p.konto;
    s.Textschluessel = 8;
    s.SetBetrag(p.betrag);
    s.Empfaenger = p.empfaenger;
    s.Verwendungszweck = p.zweck;
    if (!dta.SatzUebernehmen()) Fail("a payment was refused");
  }
  return dta.Inhalt();
}

// ---- The peer: the records formatted in place ----

void Zahl(char* at, int width, int64_t v) {
  // Fills the field from the right with leading zeros: 42 in width 4 gives 0042. Digits that do
  // not fit are lost at the left, 12345 gives 2345, and v must not be negative.
  for (int i = width - 1; i >= 0; --i, v /= 10) at[i] = char('0' + v % 10);
}

// Turns "Müller & Söhne" into "MUELLER & SOEHNE". An umlaut or ß becomes two letters, so the
// result can be longer than the input; lengths have to be taken after this step.
std::string Text(const QString& text) {
  std::string out;
  bool blank = false;
  for (const QChar qc : text) {
    const char16_t c = qc.unicode();
    if (c == u' ') {
      if (!blank) out += ' ';
      blank = true;
      continue;
    }
    // Also reset by a character that is then dropped, so "a # b" keeps both blanks, while two
    // adjacent blanks become one.
    blank = false;
    if (c >= u'a' && c <= u'z')
      out += char(c - 32);
    else if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
             (c < 128 && std::string_view("$%&+,-./").find(char(c)) != std::string_view::npos))
      out += char(c);
    else if (c == u'ß')
      out += "SS";
    else if (c == u'ä' || c == u'Ä')
      out += "AE";
    else if (c == u'ö' || c == u'Ö')
      out += "OE";
    else if (c == u'ü' || c == u'Ü')
      out += "UE";
  }
  return out;
}

// Copies width characters starting at from and pads with blanks. A from beyond the end gives a
// blank field, and no terminating zero is written.
void Feld(char* at, int width, const std::string& text, size_t from = 0) {
  for (int i = 0; i < width; ++i)
    at[i] = from + size_t(i) < text.size() ? text[from + size_t(i)] : ' ';
}

QByteArray Peer() {
  QByteArray out;
  // Room for the opening and closing records and 256 bytes per payment, so the appends do not have
  // to grow the buffer.
  out.reserve(qsizetype(128 + g_payments_data.size() * 256 + 128));
  const std::string firma = Text(QStringLiteral("Holzbau Kern GmbH"));
  char a[128];
  std::memset(a, ' ', sizeof a);
  std::memcpy(a, "0128AGK6005010100000000", 23);
  Feld(a + 23, 27, firma);
  std::memcpy(a + 50, "010305", 6);
  std::memcpy(a + 60, "12345678900000000000", 20);
  std::memcpy(a + 95, "01032005", 8);
  a[127] = '1';
  out.append(a, 128);

  int64_t euro = 0, konten = 0, blzs = 0;
  for (const Payment& p : g_payments_data) {
    const std::string name = Text(p.empfaenger);
    const std::string zweck = Text(p.zweck);
    const int64_t konto = p.konto.toLongLong();
    // Rounding is needed because the product can fall just below the whole cent: 1.15 * 100 gives
    // 114.99999999999999, which a plain cast would cut to 114.
    const int64_t cent = std::llround(p.betrag * 100);
    int teile = 0;
    char c[256];
    std::memset(c, ' ', sizeof c);
    c[4] = 'C';
    Zahl(c + 5, 8, 0);
    Zahl(c + 13, 8, p.blz);
    Zahl(c + 21, 10, konto);
    Zahl(c + 31, 13, 0);
    std::memcpy(c + 44, "51000", 5);
    Zahl(c + 50, 11, 0);
    std::memcpy(c + 61, "600501011234567890", 18);
    Zahl(c + 79, 11, cent);
    Feld(c + 93, 27, name);
    Feld(c + 128, 27, firma);
    Feld(c + 155, 27, zweck);
    c[182] = '1';
    // Name and purpose share the counter teile, name first. "HOLZHANDEL WUERTH & CO. 1004" has 28
    // characters, so its last one takes part 0 and the rest of the purpose part 1. Two parts end
    // at byte 245, inside the 256.
    for (const auto& [text, art] : {std::pair{&name, "01"}, std::pair{&zweck, "02"}})
      for (size_t from = 27; from < text->size() && teile < 2; from += 27, ++teile) {
        std::memcpy(c + 187 + 29 * teile, art, 2);
        Feld(c + 189 + 29 * teile, 27, *text, from);
      }
    // Length and part count can be written only now that teile is known: one part gives 187 + 29 =
    // 0216. The appended block stays 256 bytes, with blanks behind that length.
    Zahl(c, 4, 187 + 29 * teile);
    Zahl(c + 185, 2, teile);
    out.append(c, 256);
    euro += cent;
    konten += konto;
    blzs += p.blz;
  }

  char e[128];
  std::memset(e, ' ', sizeof e);
  std::memcpy(e, "0128E", 5);
  Zahl(e + 10, 7, int64_t(g_payments_data.size()));
  Zahl(e + 17, 13, 0);
  Zahl(e + 30, 17, konten);
  Zahl(e + 47, 17, blzs);
  Zahl(e + 64, 13, euro);
  out.append(e, 128);
  return out;
}

void BM_Dtaus(benchmark::State& state) {
  double bestOurs = 0, bestPeer = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    const QByteArray ours = ThroughTDTAUS();
    const double oursTime = Since(t0);

    t0 = Clock::now();
    const QByteArray peer = Peer();
    const double peerTime = Since(t0);

    // Compared after both clocks have been read, so the check costs neither side time.
    if (ours != peer) {
      // Finds the first difference, reported counting from 1. If one file is the beginning of the
      // other, i stops at the shorter length.
      qsizetype i = 0;
      while (i < ours.size() && i < peer.size() && ours[i] == peer[i]) ++i;
      Fail("the files differ from byte " + std::to_string(i + 1));
    }
    benchmark::DoNotOptimize(ours.constData());
    state.SetIterationTime(oursTime);
    bench::KeepShortest(bestOurs, oursTime);
    bench::KeepShortest(bestPeer, peerTime);
  }
  const double n = double(g_payments);
  state.counters["dtaus_ns_per_payment"] = bestOurs * 1e9 / n;
  state.counters["peer_ns_per_payment"] = bestPeer * 1e9 / n;
  state.counters["ratio"] = bestOurs / bestPeer;
  std::printf(
      "\nDTAUS file of %zu payments, best of %d runs, ns per payment: TDTAUS %.0f, straight %.0f "
      "(ratio %.2f, target <= 3)\n",
      g_payments, g_reps, bestOurs * 1e9 / n, bestPeer * 1e9 / n, bestOurs / bestPeer);
}

}  // namespace

int main(int argc, char** argv) {
  g_reps = bench::EnvReps(5);
  g_payments = bench::ScaledCount(g_payments, 100, 1000000);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Has to follow the scaling of g_payments, which sets how many records are built, and stays
  // outside the timed runs.
  BuildPayments();
  bench::RegisterTimed("dtaus/tdtaus_vs_straight", BM_Dtaus, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
