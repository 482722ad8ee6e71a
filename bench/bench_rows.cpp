#include "bench/bench_rows.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/lookup.h"
#include "engine/messages.h"
#include "framework/records.h"
#include "framework/services.h"
#include "plugins/materials/materials_records.h"
#include "testkit/standins/alloc_counter.h"

namespace vxb {

// ---------------------------------------------------------------- what a
// plug-in needs before its rows

void AddMaterial(const Plugin& plugin, BenchFrame& frame) {
  static const char kName[] = "stone";
  g_script.Set({vx::Word(kName)});
  plugin.Action("Add New Material (%0)")(frame.own(), 0, 0);
  // As the shader-constants callback leaves them: the engine and its shader
  // context.
  auto* d = reinterpret_cast<vx::materials::MaterialsRunData*>(frame.own());
  d->CallbackEngine = frame.engine();
  d->CallbackShaderServices = 1;
}

namespace {

// A path movement of `node` towards a far target, so that it does not complete
// while it is measured.
void StartPathMovement(const Plugin& plugin, RunDataHeader* self, RunDataHeader* node, RunDataHeader* engine) {
  g_script.Set({uint32_t(vx::FixedValueOf(node)), vx::FloatBits(0), vx::FloatBits(0), vx::FloatBits(1e6f),
                vx::FloatBits(1), uint32_t(vx::FixedValueOf(engine))});
  plugin.Action("Move a Node: %0 to x:%1, y:%2, z:%3, speed: %4, in %5")(self, 0, 0);
}

}  // namespace

void StartMovement(const Plugin& plugin, BenchFrame& frame) {
  StartPathMovement(plugin, frame.own(), frame.at(1), frame.engine());
}

namespace {

// ---------------------------------------------------------------- fixtures

std::vector<uint8_t> EditDataFor(const Plugin& plugin, const Subject& subject) {
  std::vector<uint8_t> edit(4096, 0);
  vx::EditDataHeader header{};
  header.size = plugin.infos().editDataSize;
  header.version = plugin.infos().editDataVersion;
  std::memcpy(edit.data(), &header, sizeof header);
  if (subject.autoAddOffset >= 0) edit[size_t(subject.autoAddOffset)] = 1;
  return edit;
}

// One plug-in object, created and attached in a frame of `count` objects.
struct Fixture {
  Fixture(const Plugin& p, const Subject& s, int count)
      : plugin(p), frame(count, p.runDataSize()), edit(EditDataFor(p, s)) {
    frame.ZeroOwn(p.infos().identifier);
    plugin.Create(frame.own(), edit.data());
    plugin.Handle(frame.own());  // the first frame: the automatic attachment
    if (s.prepare != nullptr) s.prepare(plugin, frame);
  }
  ~Fixture() { plugin.Destroy(frame.own()); }

  const Plugin& plugin;
  BenchFrame frame;
  std::vector<uint8_t> edit;
};

// The movement step's frame: the engine in the middle of the list, the moved
// nodes in every other slot.
constexpr int kMovementObjects = 2000;
constexpr int kMovements = 1000;

struct MovementFixture {
  explicit MovementFixture(const Plugin& p) : plugin(p), frame(kMovementObjects, p.runDataSize()) {
    frame.ZeroOwn(p.infos().identifier);
    engine = frame.at(kMovementObjects / 2);
    std::swap(engine->identifier, frame.engine()->identifier);
    reinterpret_cast<vx::EngineRunData*>(engine)->messageProc = &EngineProc;
    plugin.Create(frame.own(), nullptr);
    for (int i = 1; i < kMovementObjects && int(nodes.size()) < kMovements; i += 2)
      if (frame.at(i) != engine) nodes.push_back(frame.at(i));
    for (RunDataHeader* node : nodes) StartPathMovement(plugin, frame.own(), node, engine);
    plugin.Handle(frame.own());
  }
  ~MovementFixture() { plugin.Destroy(frame.own()); }

  const Plugin& plugin;
  BenchFrame frame;
  RunDataHeader* engine = nullptr;
  std::vector<RunDataHeader*> nodes;
};

// ---------------------------------------------------------------- measuring

// Allocations per iteration, reported as a counter of the benchmark.
void ReportAllocations(benchmark::State& state, long allocations, const char* name = "allocs") {
  state.counters[name] = benchmark::Counter(double(allocations) / double(std::max<int64_t>(1, state.iterations())));
}

// The parameters of each call, worked out once so that a call costs the
// harness only the copy of a few words.
struct Scripts {
  Scripts(const Args& args, const BenchFrame& frame) : rounds{ScriptOf(args, frame, 0), ScriptOf(args, frame, 1)} {}
  std::vector<uint32_t> rounds[2];
};

void Use(const std::vector<uint32_t>& words) {
  g_script.count = int(words.size());
  g_script.next = 0;
  for (size_t i = 0; i < words.size(); ++i) g_script.words[i] = words[i];
}

// A setter, expression or query, a plug-in's or a baseline's, called as the
// host calls it, its parameters alternating between the two rounds' scripts.
// One copy of the loop for both, so that the harness costs a row and its
// baseline the same (loops of their own once gave the baselines a library call
// per iteration for the script's copy that the plug-ins' rows did not pay).
__attribute__((noinline)) void MeasureCalls(benchmark::State& state, RunDataHeader* self, Routine routine, const Scripts& scripts) {
  benchmark::DoNotOptimize(routine);  // called as through the host's arrays, never inlined
  uint32_t round = 0;
  switch (routine.kind) {
    case vx::AceKind::Action:
      for (auto _ : state) {
        Use(scripts.rounds[round++ & 1u]);
        routine.entry(self, 0, 0);
      }
      break;
    case vx::AceKind::Condition:
      for (auto _ : state) {
        Use(scripts.rounds[round++ & 1u]);
        benchmark::DoNotOptimize(routine.entry(self, 0, 0));
      }
      break;
    case vx::AceKind::Expression:
      for (auto _ : state) {
        Use(scripts.rounds[round++ & 1u]);
        benchmark::DoNotOptimize(routine.expression(self, 0x1234));
      }
      break;
  }
}

void RegisterBaselineCall(const BaselineCall& call, int size) {
  const std::string name = std::string(call.name) + "/" + std::to_string(size);
  benchmark::RegisterBenchmark(name.c_str(), [&call, size](benchmark::State& state) {
    BenchFrame frame(size, kFillerSize);
    RememberEngine(frame.own(), frame.engine());
    MeasureCalls(state, frame.own(), call.routine, Scripts(call.args, frame));
  });
}

void RegisterPluginCall(const Subject& s, const char* row, const Call& call, int size) {
  const std::string name = std::string(s.label) + " " + row + "/" + std::to_string(size);
  benchmark::RegisterBenchmark(name.c_str(), [&s, &call, size](benchmark::State& state) {
    const Plugin plugin(s.file);  // loaded for this row only: the load rows unload it
    Fixture f(plugin, s, size);
    const Routine routine = plugin.Entry(call.kind, call.title);
    const Scripts scripts(call.args, f.frame);
    const vxt::AllocationWindow window;
    MeasureCalls(state, f.frame.own(), routine, scripts);
    ReportAllocations(state, window.count());
  });
}

void RegisterLifecycles(const Subject& s, int size) {
  const std::string suffix = "/" + std::to_string(size);
  benchmark::RegisterBenchmark(("baseline lifecycle " + std::string(s.label) + suffix).c_str(),
                               [&s, size](benchmark::State& state) {
                                 size_t runDataSize = 0;
                                 uint32_t identifier = 0;
                                 std::vector<uint8_t> edit;
                                 {
                                   const Plugin plugin(s.file);  // only its sizes: unloaded before the loop
                                   runDataSize = plugin.runDataSize();
                                   identifier = plugin.infos().identifier;
                                   edit = EditDataFor(plugin, s);
                                   edit.resize(std::min<size_t>(plugin.infos().editDataSize,
                                                                runDataSize - sizeof(RunDataHeader)));
                                 }
                                 SetBaselineLifecycle(s.lifecycle, edit.size());
                                 BenchFrame frame(size, runDataSize);
                                 // Called as the plug-in's rows call its entry points, the first
                                 // frame's allocations counted the same way.
                                 auto volatile create = &BaselineCreate;
                                 auto volatile handle = &BaselineHandle;
                                 auto volatile destroy = &BaselineDestroy;
                                 long frameAllocations = 0;
                                 for (auto _ : state) {
                                   frame.ZeroOwn(identifier);
                                   vx::CreationRecord creation{};
                                   create(frame.own(), edit.data(), &creation);
                                   const vxt::AllocationWindow first;
                                   handle(frame.own());
                                   frameAllocations += first.count();
                                   destroy(frame.own(), 0);
                                 }
                                 benchmark::DoNotOptimize(frameAllocations);
                               });
  benchmark::RegisterBenchmark((std::string(s.label) + " lifecycle" + suffix).c_str(),
                               [&s, size](benchmark::State& state) {
                                 const Plugin plugin(s.file);  // loaded for this row only: the load rows unload it
                                 BenchFrame frame(size, plugin.runDataSize());
                                 const std::vector<uint8_t> edit = EditDataFor(plugin, s);
                                 long frameAllocations = 0;
                                 const vxt::AllocationWindow window;
                                 for (auto _ : state) {
                                   frame.ZeroOwn(plugin.infos().identifier);
                                   plugin.Create(frame.own(), edit.data());
                                   const vxt::AllocationWindow first;
                                   plugin.Handle(frame.own());
                                   frameAllocations += first.count();
                                   plugin.Destroy(frame.own());
                                 }
                                 ReportAllocations(state, window.count());
                                 ReportAllocations(state, frameAllocations, "frame allocs");
                               });
}

// ---------------------------------------------------------------- loading

// The libraries named by --load_baseline, by the file name of their plug-in.
std::map<std::string, std::string> g_namedBaselines;

std::string BaselineLibraryOf(const vx::ShippedPlugin& shipped) {
  const auto named = g_namedBaselines.find(shipped.file);
  if (named != g_namedBaselines.end()) return named->second;
  return std::string("VorlanxBaseline") + shipped.code;
}

std::string TypesText(const std::vector<uint16_t>& types) {
  std::string text = "[";
  for (size_t i = 0; i < types.size(); ++i) text += (i == 0 ? "" : " ") + std::to_string(types[i]);
  return text + "]";
}

// Where two registries first differ in their kinds, entries or parameter
// types; empty when they agree.
std::string RegistryDifference(const vx::RegistryView& plugin, const vx::RegistryView& baseline) {
  static const char* const kKinds[] = {"condition", "action", "expression"};
  for (int kind = 0; kind < 3; ++kind) {
    const vx::AceTable& ours = *plugin.tables[kind];
    const vx::AceTable& theirs = *baseline.tables[kind];
    if (ours.size() != theirs.size())
      return "the plug-in has " + std::to_string(ours.size()) + " " + kKinds[kind] + "s, the baseline " +
             std::to_string(theirs.size());
    for (size_t i = 0; i < ours.size(); ++i)
      if (ours[i]->paramTypes != theirs[i]->paramTypes)
        return std::string(kKinds[kind]) + " " + std::to_string(i) + " has the parameter types " +
               TypesText(ours[i]->paramTypes) + " in the plug-in, " + TypesText(theirs[i]->paramTypes) +
               " in the baseline";
  }
  return "";
}

}  // namespace

void TakeLoadBaselineSwitches(int* argc, char** argv) {
  static const char kSwitch[] = "--load_baseline=";
  int kept = 1;
  for (int i = 1; i < *argc; ++i) {
    const bool ours = std::strncmp(argv[i], kSwitch, sizeof kSwitch - 1) == 0;
    const char* value = ours ? argv[i] + sizeof kSwitch - 1 : nullptr;  // past the prefix only where it is there
    const char* colon = ours ? std::strchr(value, ':') : nullptr;
    if (colon == nullptr) {  // not ours: left for Google Benchmark's check of the arguments
      argv[kept++] = argv[i];
      continue;
    }
    const std::string plugin(value, colon);
    const bool shipped = std::any_of(std::begin(vx::kShippedPlugins), std::end(vx::kShippedPlugins),
                                     [&](const vx::ShippedPlugin& p) { return plugin == p.file; });
    if (!shipped) throw std::runtime_error("--load_baseline names " + plugin + ", which is no shipped plug-in");
    g_namedBaselines[plugin] = colon + 1;
  }
  *argc = kept;
  argv[kept] = nullptr;
}

void CheckLoadBaselines() {
  for (const vx::ShippedPlugin& shipped : vx::kShippedPlugins) {
    const std::string baseline = BaselineLibraryOf(shipped);
    const Plugin plugin(shipped.file);
    const Plugin library(baseline);
    const std::string difference = RegistryDifference(plugin.registry(), library.registry());
    if (!difference.empty())
      throw std::runtime_error("the load baseline " + baseline + " does not register what " + shipped.file +
                               " registers (" + difference + "): the row \"load " + shipped.file +
                               "\" would measure against another registry (bench/CMakeLists.txt makes the baselines)");
  }
}

// ---------------------------------------------------------------- registration

void RegisterAll() {
  for (int size : kSizes) {
    benchmark::RegisterBenchmark(("baseline/" + std::to_string(size)).c_str(), [size](benchmark::State& state) {
      BenchFrame frame(size, kFillerSize);
      MeasureBaselineSend(state, frame);
    });
    for (const BaselineCall* call : kBaselineCalls) RegisterBaselineCall(*call, size);
  }

  for (const Subject& s : kSubjects) {
    for (int size : kSizes) {
      RegisterPluginCall(s, "setter", s.setter, size);
      RegisterPluginCall(s, "expression", s.expression, size);
      if (s.query.title != nullptr) RegisterPluginCall(s, "query", s.query, size);
      RegisterLifecycles(s, size);
    }
  }

  benchmark::RegisterBenchmark("movement walks/2000", [](benchmark::State& state) {
    const Plugin plugin("VorlanxMO");
    MovementFixture f(plugin);
    MeasureMovementWalks(state, f.frame.own(), f.engine, f.nodes);
  });
  benchmark::RegisterBenchmark("movement step/2000", [](benchmark::State& state) {
    const Plugin plugin("VorlanxMO");
    MovementFixture f(plugin);
    const vxt::AllocationWindow window;
    for (auto _ : state) f.plugin.Handle(f.frame.own());
    ReportAllocations(state, window.count());
  });

  // Loading: the library mapped, its entries registered by their static
  // objects, the routine arrays built by DllMain, and unloaded again. Its
  // baseline: the same for a library with the framework and the same registry
  // (entries of each kind, in order, with the same parameter types) whose
  // routines do nothing, made from the built plug-in's registry.
  for (const vx::ShippedPlugin& shipped : vx::kShippedPlugins) {
    const std::string plugin = shipped.file;
    const std::string baseline = BaselineLibraryOf(shipped);
    for (const std::string& file : {baseline, plugin}) {
      const std::string name = (file == baseline ? "baseline load " + plugin : "load " + plugin) + "/1";
      benchmark::RegisterBenchmark(name.c_str(), [file](benchmark::State& state) {
        for (auto _ : state) {
          void* handle = Plugin::Open(file);
          vx::RunObjectInfos infos{};
          if (handle == nullptr || !Plugin::Start(handle, &infos)) {
            state.SkipWithError("cannot load the library");
            break;
          }
          dlclose(handle);
        }
      });
    }
  }
}

}  // namespace vxb
