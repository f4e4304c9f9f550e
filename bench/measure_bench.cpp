// The measurement lines of a position evaluated as the lines panel does on every keystroke,
// against the bare formula parser on the same expressions.
//
// The text holds 2,000 lines of the kinds a measurement has: products with decimal commas, powers
// of PI, parentheses, functions, commented lines, comments behind a calculation, blank lines and a
// partial measurement marker every 200 lines. MeasurementLines::Evaluate splits the text, prepares
// every line (display form of markers, commas, comments, signs), parses it, rounds it by the unit,
// formats its result text and sums it per quantity index. The peer parses the same expressions,
// prepared beforehand, with a TMathParser that knows PI, and sums the raw values: no preparation,
// no rounding, no texts. Both sums must agree to the rounding. The counter "ratio" is evaluation
// time / bare parse time over the best run of each side. Target: <= 3.
//
// WK_BENCH_SCALE scales the line count (default 1), WK_BENCH_REPS the runs (default 5).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "RegionalGuard.h"
#include "WKParser.h"
#include "bench_common.h"
#include "calc/core/MeasurementLanguage.h"
#include "calc/core/MeasurementLines.h"

namespace {

using bench::Clock;
using bench::EnvNumber;
using bench::Fail;
using bench::Since;

size_t g_lines = 2000;
int g_reps = 5;
QString g_text;
std::vector<QString> g_expressions;  // the lines as the parser gets them, empty ones left out

const char* const kLines[] = {
    "2,5*3,10",
    "PI*0,4^2*3",
    "(2,40+1,25)*2,75",
    "\"Wand Nord\" 4,25*2,60",
    "3,5*2,1 \"abzgl. Tür\"",
    "-0,9*2,1",
    "SQRT(16)*1,5+2",
    "\"Flur\"",
    "12,75",
    "",
    "ROUND(7,4)*0,5",
    "4*(1,2+0,8)-0,35",
};

void BuildText() {
  QStringList lines;
  for (size_t i = 0; i < g_lines; ++i) {
    if (i % 200 == 199)
      lines << QStringLiteral("!%1").arg(i / 200 + 1);
    else
      lines << QString::fromUtf8(kLines[i % std::size(kLines)]);
  }
  g_text = lines.join(u'\n');
  for (const QString& line : lines) {
    QString e = calc::NormalizeLine(line);
    if (calc::TestMarker(e).isMarker) continue;
    e = calc::CleanSigns(e);
    if (!e.isEmpty()) g_expressions.push_back(e);
  }
}

void BM_Evaluate(benchmark::State& state) {
  calc::MeasurementLines lines;
  lines.SetPosition(QStringLiteral("m2"), 1);
  TMathParser parser;
  calc::AnswerPi(parser);

  double bestLines = 0, bestBare = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    lines.Evaluate(g_text);
    const double evaluation = Since(t0);

    t0 = Clock::now();
    long double sum = 0;
    for (const QString& e : g_expressions) {
      parser.SetParseString(e);
      parser.Parse();
      if (parser.ParseFailed()) Fail("the parser failed on " + e.toStdString());
      sum += parser.ParseValue();
    }
    const double bare = Since(t0);

    if (lines.HasError() || lines.ResultList().size() != qsizetype(g_lines))
      Fail("the evaluation failed");
    double total = 0;
    for (double t : lines.Totals()) total += t;
    // Every rounded line is within half a hundredth of its value.
    if (std::abs(total - double(sum)) > 0.005 * double(g_expressions.size()))
      Fail("the totals " + std::to_string(total) + " and " + std::to_string(double(sum)) +
           " disagree");

    state.SetIterationTime(evaluation);
    bench::KeepShortest(bestLines, evaluation);
    bench::KeepShortest(bestBare, bare);
  }
  const double n = double(g_lines);
  state.counters["lines_ns_per_line"] = bestLines * 1e9 / n;
  state.counters["bare_ns_per_line"] = bestBare * 1e9 / n;
  state.counters["ratio"] = bestLines / bestBare;
  std::printf(
      "\nmeasurement text of %zu lines, best of %d runs, ns per line: evaluation %.0f, bare parse "
      "%.0f (ratio %.2f, target <= 3)\n",
      g_lines, g_reps, bestLines * 1e9 / n, bestBare * 1e9 / n, bestLines / bestBare);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QLocale::setDefault(GermanLocale());
  const double scale = EnvNumber("WK_BENCH_SCALE", 1);
  g_reps = bench::EnvReps(5);
  g_lines = std::max<size_t>(200, std::llround(double(g_lines) * scale));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  BuildText();
  bench::RegisterTimed("measure/evaluate_vs_bare_parse", BM_Evaluate, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
