/*
 * Prints one line per measured routine and size, comparing its time with its baseline's and with
 * the bare send, and counts the rows that miss the target. Results are looked up by "name/size"
 * keys. A row whose own or baseline result is absent is skipped without being printed. The return
 * value is the number of misses, for the caller to use as its status.
 */
#include "bench/bench_report.h"

#include <cstdio>
#include <string>

#include "bench/bench_host.h"
#include "bench/bench_rows.h"
#include "vx_plugin_list.h"

namespace vxb {

int PrintTable(const std::map<std::string, Result>& results) {
  auto find = [&](const std::string& name) -> const Result* {
    auto it = results.find(name);
    return it == results.end() ? nullptr : &it->second;
  };
  std::printf("\n%-26s %6s %8s %8s %8s  %s\n", "routine", "size", "ratio", "vs send", "allocs", "within target");
  int misses = 0;
  auto row = [&](const std::string& routine, const std::string& size, const std::string& baseline,
                 const char* allocCounter, bool allocsMustBeZero) {
    const Result* r = find(routine + "/" + size);
    const Result* b = find(baseline + "/" + size);
    // With a missing result, a missing baseline or a non-positive baseline time, the row is
    // neither printed nor counted as a miss.
    if (r == nullptr || b == nullptr || b->seconds <= 0) return;
    // For example, 150 ns over a 100 ns baseline gives 1.50, still within target, while 151 ns
    // gives 1.51 and a miss.
    const double ratio = r->seconds / b->seconds;
    const Result* send = find("baseline/" + size);  // the bare walk, block and call
    char sendText[16] = "-";
    // Without a bare send result at this size, the column stays "-".
    if (send != nullptr && send->seconds > 0)
      std::snprintf(sendText, sizeof sendText, "%.2f", r->seconds / send->seconds);
    auto it = r->counters.find("allocs");
    const double allocs = it == r->counters.end() ? 0.0 : it->second;
    double checked = allocs;
    // With a counter named, the checked count is that counter, such as the first frame's
    // allocations, rather than the whole call's. Both are then printed as "whole/checked".
    if (allocCounter != nullptr) {
      auto c = r->counters.find(allocCounter);
      checked = c == r->counters.end() ? 0.0 : c->second;
    }
    // Load rows pass false, so only their ratio decides whether they miss.
    const bool ok = ratio <= 1.5 && (!allocsMustBeZero || checked == 0.0);
    if (!ok) ++misses;
    char allocText[32];
    if (allocCounter != nullptr)
      std::snprintf(allocText, sizeof allocText, "%.0f/%.0f", allocs, checked);
    else
      std::snprintf(allocText, sizeof allocText, "%.0f", allocs);
    std::printf("%-26s %6s %8.2f %8s %8s  %s\n", routine.c_str(), size.c_str(), ratio, sendText, allocText,
                ok ? "yes" : "NO");
  };
  for (const Subject& s : kSubjects) {
    for (int size : kSizes) {
      const std::string n = std::to_string(size);
      const std::string label = s.label;
      row(label + " setter", n, kBaselineSetter.name, nullptr, true);
      row(label + " expression", n, s.expressionBaseline->name, nullptr, true);
      if (s.query.title != nullptr) row(label + " query", n, s.queryBaseline->name, nullptr, true);
      // The lifecycle baseline is named per subject, as "baseline lifecycle " followed by the
      // subject's label.
      row(label + " lifecycle", n, "baseline lifecycle " + label, "frame allocs", true);
    }
  }
  // The movement step is measured only at size 2000.
  row("movement step", "2000", "movement walks", nullptr, true);
  for (const vx::ShippedPlugin& shipped : vx::kShippedPlugins)
    row(std::string("load ") + shipped.file, "1", std::string("baseline load ") + shipped.file, nullptr, false);
  // clang-format off
  std::printf(
      "\nratio: time per call over its baseline's at the same size. Every baseline is a routine of the\n"
      "same kind called the same way, doing only what the rules in bench/baselines.h require of it:\n"
      "  setter      fetch the value, store it, walk the list to the engine at its end, zero one\n"
      "              block, call the engine (the materials' constant setter: the same);\n"
      "  expression  keep the reader's step and answer a stored value (one parameter fetched where\n"
      "              the routine takes one; movement: the node looked up by its fixed value too);\n"
      "  query       walk to the engine, zero a request and a reply block, call it (movement: two\n"
      "              lookups by fixed value, one message);\n"
      "  lifecycle   the three entry points: the host's zero fill, the 8-byte reader made and freed,\n"
      "              the edit data read into the record, and per kind: light, billboard: the first\n"
      "              frame's walk over every identifier with an attach message per engine, the\n"
      "              liveness walk and detach message at destruction; primitive: the same and its\n"
      "              slot list; camera: the same scan stopping at the first engine, the window's\n"
      "              size asked, the stack add and remove (a walk and a message each); image\n"
      "              overlay: the scan, detach and two id lists; text overlay: the scan, detach, the\n"
      "              text's copy and a font made and deleted through GDI; materials: its two lists;\n"
      "              movement: its list, a rand() key and one frame's cursor read (six USER32 calls);\n"
      "  movement step  two liveness walks per movement;\n"
      "  load        a library with the framework and the plug-in's registry (the same entries of\n"
      "              each kind in the same order, with the same parameter types, read from the built\n"
      "              plug-in) whose routines do nothing, loaded, its routine arrays built, and unloaded.\n"
      "vs send: the same time over the bare walk to the engine, zeroed block and call.\n"
      "allocs: heap allocations per call (lifecycle: whole call/first frame).\n"
      "target: ratio <= 1.5, no allocation in a setter, expression, query or frame step.\n");
  // clang-format on
  std::printf("%d routine(s) outside the target\n", misses);
  // Nonzero when any row was outside the target.
  return misses;
}

}  // namespace vxb
