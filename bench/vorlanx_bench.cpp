// What the plug-ins' routines cost against the work that the rules (bench/baselines.h)
// make unavoidable, measured in the same run: per plug-in a setter, an expression
// answered from the run data, a query that asks the engine and creation + first
// frame + destruction, in frames of 10, 1,000 and 10,000 objects with the
// engine at the end of the list; the movement step; loading each plug-in.
// Prints Google Benchmark's own lines, then a table of ratios with the heap
// allocations per call. Not a test of speed: tools/bench.sh runs it, and the
// test suite runs it once, briefly, to see that it runs, and hands it load
// baselines that register something else than their plug-in (the switch
// --load_baseline, bench/bench_rows.h) to see it refuse them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <exception>

#include "bench/bench_report.h"
#include "bench/bench_rows.h"
#include "testkit/standins/gdi32_standin.h"
#include "testkit/standins/user32_standin.h"

using namespace vxb;

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The movement's frame reads the cursor and the text overlay makes a font:
  // the stand-ins keep no log, so that they allocate nothing per call and their
  // memory does not grow over a run.
  vxt::User32().record = false;
  vxt::Gdi().record = false;
  try {
    TakeLoadBaselineSwitches(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    CheckLoadBaselines();
    RegisterAll();
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintTable(reporter.results);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vorlanx_bench: %s\n", e.what());
    return 1;
  }
  benchmark::Shutdown();
  return 0;
}
