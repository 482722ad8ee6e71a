// The benchmark's report: each row's fastest repetition collected from Google Benchmark's runs,
// then the table of ratios to the baselines, with the heap allocations per call.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace vxb {

struct Result {
  double seconds = 0;  // per iteration
  std::map<std::string, double> counters;
};

class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      // With repetitions, the fastest one: the others met more interference
      // from the machine.
      const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      auto found = results.find(run.benchmark_name());
      if (found != results.end() && found->second.seconds <= seconds) continue;
      Result& r = results[run.benchmark_name()];
      r.seconds = seconds;
      for (const auto& counter : run.counters) r.counters[counter.first] = counter.second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, Result> results;
};

// Prints the table; returns the number of rows outside the target.
int PrintTable(const std::map<std::string, Result>& results);

}  // namespace vxb
