#include "bench/bench_rows.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_host.h"
#include "engine/lookup.h"
#include "engine/messages.h"
#include "framework/records.h"
#include "framework/services.h"
#include "platform/gdi32.h"
#include "platform/tavrel.h"
#include "platform/user32.h"
#include "plugins/materials/materials_records.h"
#include "testkit/standins/alloc_counter.h"
#include "testkit/standins/gdi32_standin.h"
#include "testkit/standins/tavrel_standin.h"
#include "testkit/standins/user32_standin.h"
#include "vx_plugin_list.h"

namespace vxb {
namespace {

// ---------------------------------------------------------------- the
// baselines

// Exactly what the rules require before a message to a remembered engine: one
// walk of the object list to it, one zero-filled block (two for a query: the
// reply), one call of its message routine.
__attribute__((noinline)) bool WalkTo(const RunDataHeader* object, RunDataHeader* self) {
  const RunHeader* header = self->runHeader;
  const int32_t count = header->objectCount;
  const ObjectSlot* slot = header->ObjectList;
  for (int32_t seen = 0; seen < count; ++slot) {
    if (slot->object == nullptr) continue;
    ++seen;
    if (slot->object == object) return true;
  }
  return false;
}

__attribute__((noinline)) void BaselineSend(RunDataHeader* self, RunDataHeader* engine, bool query) {
  if (!WalkTo(engine, self)) return;
  EngineMessageBlock request;
  std::memset(&request, 0, sizeof request);
  request.addressee = vx::Word(engine);
  EngineMessageBlock reply;
  if (query) std::memset(&reply, 0, sizeof reply);
  vx::MessageProcOf(engine)(engine, vx::MSG_ATTACH_LIGHT, &request, query ? &reply : nullptr);
  benchmark::DoNotOptimize(reply.x);
}

// The same minimum inside a routine of each kind, as the host calls it through
// its routine array: what the setter pattern, the expression reader and the
// query rules require and nothing more. The baseline object keeps its value at
// +0x200 and its remembered engine at +0x204.
struct BaselineObject {
  static float& Value(RunDataHeader* rd) { return *reinterpret_cast<float*>(reinterpret_cast<uint8_t*>(rd) + 0x200); }
  static RunDataHeader*& Engine(RunDataHeader* rd) {
    return *reinterpret_cast<RunDataHeader**>(reinterpret_cast<uint8_t*>(rd) + 0x204);
  }
  static uint32_t& ReaderStep(RunDataHeader* rd) {
    return *reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(rd) + 0x208);
  }
};

// Setter: fetch the value through the host, store it, then the guarded attach
// message.
int32_t VX_STDCALL BaselineSetter(RunDataHeader* rd, uint32_t, uint32_t) {
  const uint32_t bits = rd->runHeader->FetchActionParam(rd, vx::kFetchFloat, 0);
  std::memcpy(&BaselineObject::Value(rd), &bits, 4);
  RunDataHeader* engine = BaselineObject::Engine(rd);
  if (engine == nullptr || !WalkTo(engine, rd)) return 0;
  EngineMessageBlock request;
  std::memset(&request, 0, sizeof request);
  request.addressee = vx::Word(engine);
  request.extra = vx::Word(rd);
  vx::MessageProcOf(engine)(engine, vx::MSG_ATTACH_LIGHT, &request, nullptr);
  return 0;
}

// Expression: the reader's step remembered and put back, `fetches` parameters
// through the host, the stored value answered as a float.
template <int Fetches>
int32_t VX_STDCALL BaselineExpression(RunDataHeader* rd, uint32_t param) {
  const uint32_t saved = BaselineObject::ReaderStep(rd);
  BaselineObject::ReaderStep(rd) = 1;
  for (int i = 0; i < Fetches; ++i) {
    const auto fetch = i == 0 ? rd->runHeader->HostFetchFirstExprParam : rd->runHeader->HostFetchNextExprParam;
    benchmark::DoNotOptimize(fetch(rd, vx::kExprInt, int32_t(int16_t(param))));
  }
  const float value = BaselineObject::Value(rd);
  BaselineObject::ReaderStep(rd) = saved;
  rd->flags = uint16_t(rd->flags | vx::kFloatResultFlag);
  return int32_t(vx::FloatBits(value));
}

// Query: an expression that asks the remembered engine: guard, request and
// reply blocks, the answer stored back and returned.
int32_t VX_STDCALL BaselineQuery(RunDataHeader* rd, uint32_t) {
  const uint32_t saved = BaselineObject::ReaderStep(rd);
  BaselineObject::ReaderStep(rd) = 1;
  RunDataHeader* engine = BaselineObject::Engine(rd);
  if (engine != nullptr && WalkTo(engine, rd)) {
    EngineMessageBlock request;
    std::memset(&request, 0, sizeof request);
    request.addressee = vx::Word(engine);
    request.a = 0;
    EngineMessageBlock reply;
    std::memset(&reply, 0, sizeof reply);
    vx::MessageProcOf(engine)(engine, vx::MSG_GET_POSITION, &request, &reply);
    BaselineObject::Value(rd) = reply.x;
  }
  BaselineObject::ReaderStep(rd) = saved;
  rd->flags = uint16_t(rd->flags | vx::kFloatResultFlag);
  return int32_t(vx::FloatBits(BaselineObject::Value(rd)));
}

// A query by fixed values (a node and an engine named by the game, as the
// first-person camera's conditions take them): two lookups that read every
// object's fixed value up to the one found, then the request and reply blocks.
__attribute__((noinline)) RunDataHeader* FindByFixedValue(int32_t fixedValue, RunDataHeader* self) {
  const RunHeader* header = self->runHeader;
  const int32_t count = header->objectCount;
  const ObjectSlot* slot = header->ObjectList;
  for (int32_t seen = 0; seen < count; ++slot) {
    if (slot->object == nullptr) continue;
    ++seen;
    if (vx::FixedValueOf(slot->object) == fixedValue) return slot->object;
  }
  return nullptr;
}

// An expression by fixed value (the movement's: its records are keyed by the node's record): the
// reader's step kept, one parameter fetched, one lookup, the stored value answered.
int32_t VX_STDCALL BaselineLookupExpression(RunDataHeader* rd, uint32_t param) {
  const uint32_t saved = BaselineObject::ReaderStep(rd);
  BaselineObject::ReaderStep(rd) = 1;
  const int32_t value = int32_t(rd->runHeader->HostFetchFirstExprParam(rd, vx::kExprInt, int32_t(int16_t(param))));
  RunDataHeader* node = FindByFixedValue(value, rd);
  const float answer = node != nullptr ? BaselineObject::Value(rd) : 0.0f;
  BaselineObject::ReaderStep(rd) = saved;
  rd->flags = uint16_t(rd->flags | vx::kFloatResultFlag);
  return int32_t(vx::FloatBits(answer));
}

int32_t VX_STDCALL BaselineLookupQuery(RunDataHeader* rd, uint32_t, uint32_t) {
  const int32_t nodeValue = int32_t(rd->runHeader->FetchActionParam(rd, vx::kFetchInt, 0));
  const int32_t engineValue = int32_t(rd->runHeader->FetchActionParam(rd, vx::kFetchInt, 0));
  RunDataHeader* node = FindByFixedValue(nodeValue, rd);
  RunDataHeader* engine = FindByFixedValue(engineValue, rd);
  if (node == nullptr || engine == nullptr || engine->identifier != vx::kEngineId) return 0;
  EngineMessageBlock request;
  std::memset(&request, 0, sizeof request);
  request.addressee = vx::Word(engine);
  request.subject = vx::Word(node);
  EngineMessageBlock reply;
  std::memset(&reply, 0, sizeof reply);
  vx::MessageProcOf(engine)(engine, vx::MSG_GET_FALL_STATE, &request, &reply);
  return reply.flag;
}

// Creation + first frame + destruction as the rules make them for one kind of
// object. Common to all: the host's zero fill, the 8-byte parameter reader
// allocated and freed, the edit data read into the record. The rest is per kind
// (see kLifecycleNeeds); a host function that the rules make the object call is
// called here too, the same stand-in, so that its cost is on both sides.
struct LifecycleNeeds {
  const char* label;
  int ownedBlocks;       // heap objects made at creation and freed at destruction
  bool autoAttach;       // the first frame's walk over every identifier, an attach message per engine
  bool firstEngineOnly;  // ... stopping at the first engine
  int stackMessages;     // guarded messages besides attach and detach (the camera's stack add, remove)
  bool windowRect;       // the window's client size asked at creation
  bool font;             // a font made through GDI at creation and deleted at destruction
  bool cursor;           // the cursor read at every frame (clip saved, widened, read, restored)
  bool randomKey;        // a number from the C library's rand at creation
};

// clang-format off
const LifecycleNeeds kLifecycleNeeds[] = {
    // label           blocks attach  first  stack window font   cursor rand
    {"light",            0,   true,   false, 0,    false, false, false, false},
    {"primitive",        1,   true,   false, 0,    false, false, false, false},  // the material-slot list
    {"billboard",        0,   true,   false, 0,    false, false, false, false},
    {"camera",           0,   true,   true,  2,    true,  false, false, false},
    {"materials",        2,   false,  false, 0,    false, false, false, false},  // material, owned-image lists
    {"movement",         1,   false,  false, 0,    false, false, true,  true},   // the movement list
    {"image overlay",    2,   true,   false, 0,    false, false, false, false},  // image-slot, owned-image lists
    {"text overlay",     1,   true,   false, 0,    false, true,  false, false},  // the text's copy
};
// clang-format on

const LifecycleNeeds& NeedsOf(const std::string& label) {
  for (const LifecycleNeeds& n : kLifecycleNeeds)
    if (label == n.label) return n;
  throw std::runtime_error("no lifecycle needs for " + label);
}

__attribute__((noinline)) void SendTo(RunDataHeader* engine, int32_t code) {
  EngineMessageBlock request;
  std::memset(&request, 0, sizeof request);
  request.addressee = vx::Word(engine);
  vx::MessageProcOf(engine)(engine, code, &request, nullptr);
}

__attribute__((noinline)) void ReadCursorLikeTheRules() {
  vx::RECT saved{};
  if (::GetClipCursor(&saved) == 0) return;
  const vx::RECT wide{0, 0, ::GetSystemMetrics(vx::SM_CXMAXTRACK), ::GetSystemMetrics(vx::SM_CYMAXTRACK)};
  vx::POINT p{};
  if (::ClipCursor(&wide) != 0) ::GetCursorPos(&p);
  ::ClipCursor(&saved);
  benchmark::DoNotOptimize(p);
}

// The baseline object's own fields: what its creation made, for its first frame
// and destruction.
struct BaselineLifecycleState {
  const LifecycleNeeds* needs = nullptr;
  size_t editBytes = 0;
  void* reader = nullptr;
  void* blocks[2] = {nullptr, nullptr};
  vx::HFONT font = nullptr;
  RunDataHeader* engine = nullptr;
};
BaselineLifecycleState g_baselineObject;

// The three entry points of the baseline object, called by the host as a
// plug-in's are.
int32_t VX_STDCALL BaselineCreate(RunDataHeader* self, const void* edit, const vx::CreationRecord*) {
  BaselineLifecycleState& o = g_baselineObject;
  const LifecycleNeeds& needs = *o.needs;
  o.reader = std::malloc(8);
  std::memcpy(reinterpret_cast<uint8_t*>(self) + sizeof(RunDataHeader), edit, o.editBytes);
  for (int i = 0; i < needs.ownedBlocks; ++i) o.blocks[i] = std::malloc(16);
  if (needs.font) {
    vx::LOGFONTA description{};
    o.font = ::CreateFontIndirectA(&description);
  }
  if (needs.randomKey) benchmark::DoNotOptimize(std::rand());
  if (needs.windowRect) {
    vx::TavrelRect client{0, 0, 0, 0};
    ::GetWindowClientRect(self->runHeader->frameWindow, &client);
    benchmark::DoNotOptimize(client);
  }
  return 0;
}

int32_t VX_STDCALL BaselineHandle(RunDataHeader* self) {
  BaselineLifecycleState& o = g_baselineObject;
  const LifecycleNeeds& needs = *o.needs;
  if (needs.autoAttach) {
    const RunHeader* header = self->runHeader;
    const ObjectSlot* slot = header->ObjectList;
    for (int32_t seen = 0; seen < header->objectCount; ++slot) {
      if (slot->object == nullptr) continue;
      ++seen;
      const uint32_t id = slot->object->identifier;
      if (id != vx::kEngineId && id != vx::kEngineSideId) continue;
      o.engine = slot->object;
      SendTo(o.engine, vx::MSG_ATTACH_LIGHT);
      if (needs.firstEngineOnly) break;
    }
    if (needs.stackMessages > 0) BaselineSend(self, o.engine, false);
  }
  if (needs.cursor) ReadCursorLikeTheRules();
  return 0;
}

int32_t VX_STDCALL BaselineDestroy(RunDataHeader* self, uint32_t) {
  BaselineLifecycleState& o = g_baselineObject;
  const LifecycleNeeds& needs = *o.needs;
  if (needs.autoAttach) BaselineSend(self, o.engine, false);
  if (needs.stackMessages > 1) BaselineSend(self, o.engine, false);
  if (o.font != nullptr) ::DeleteObject(o.font);
  o.font = nullptr;
  for (int i = 0; i < needs.ownedBlocks; ++i) std::free(o.blocks[i]);
  std::free(o.reader);
  return 0;
}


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
      : plugin(p), subject(s), frame(count, p.runDataSize()), edit(EditDataFor(p, s)) {
    frame.ZeroOwn(p.infos().identifier);
    plugin.Create(frame.own(), edit.data());
    plugin.Handle(frame.own());  // the first frame: the automatic attachment
    Prepare();
    PrepareScripts();
  }
  ~Fixture() { plugin.Destroy(frame.own()); }

  RunDataHeader* own() const { return frame.own(); }
  // A node for the movement rows: the first host object, near the start of the
  // list.
  RunDataHeader* node() const { return frame.at(1); }

  // What each plug-in needs before its rows make sense.
  void Prepare() {
    const std::string label = subject.label;
    if (label == "materials") {
      static const char kName[] = "stone";
      g_script.Set({vx::Word(kName)});
      plugin.Action("Add New Material (%0)")(own(), 0, 0);
      // As the shader-constants callback leaves them: the engine and its shader
      // context.
      auto* d = reinterpret_cast<vx::materials::MaterialsRunData*>(own());
      d->CallbackEngine = frame.engine();
      d->CallbackShaderServices = 1;
    } else if (label == "movement") {
      g_script.Set({uint32_t(vx::FixedValueOf(node())), vx::FloatBits(0), vx::FloatBits(0), vx::FloatBits(1e6f),
                    vx::FloatBits(1), uint32_t(vx::FixedValueOf(frame.engine()))});
      plugin.Action("Move a Node: %0 to x:%1, y:%2, z:%3, speed: %4, in %5")(own(), 0, 0);
    }
  }

  // The parameters of each row's calls, worked out once so that a call costs
  // the harness only the copy of a few words. The setter's value changes at
  // every call (some setters send only on a change).
  void PrepareScripts() {
    static const char kConstant[] = "fade";
    const std::string label = subject.label;
    const uint32_t nodeValue = uint32_t(vx::FixedValueOf(node()));
    for (uint32_t round = 0; round < 2; ++round) {
      const uint32_t value = vx::FloatBits(float(round) + 1.0f);
      if (label == "materials") {
        setterScripts[round] = {0, value};
      } else if (label == "movement") {
        setterScripts[round] = {nodeValue, value};
      } else if (label == "image overlay" || label == "text overlay") {
        setterScripts[round] = {round + 1u};
      } else {
        setterScripts[round] = {value};
      }
    }
    if (label == "materials") {
      expressionScript = {0};
      queryScript = {vx::Word(kConstant), vx::FloatBits(0.5f)};
    } else if (label == "movement") {
      expressionScript = {nodeValue};
      queryScript = {nodeValue, uint32_t(vx::FixedValueOf(frame.engine()))};
    }
  }
  static void Use(const std::vector<uint32_t>& words) {
    g_script.count = int(words.size());
    g_script.next = 0;
    for (size_t i = 0; i < words.size(); ++i) g_script.words[i] = words[i];
  }
  void ScriptSetter(uint32_t round) { Use(setterScripts[round & 1u]); }
  void ScriptExpression() { Use(expressionScript); }
  void ScriptQuery() { Use(queryScript); }

  std::vector<uint32_t> setterScripts[2];
  std::vector<uint32_t> expressionScript;
  std::vector<uint32_t> queryScript;

  const Plugin& plugin;
  const Subject& subject;
  BenchFrame frame;
  std::vector<uint8_t> edit;
};

// Allocations per iteration, reported as a counter of the benchmark.
void ReportAllocations(benchmark::State& state, long allocations, const char* name = "allocs") {
  state.counters[name] = benchmark::Counter(double(allocations) / double(std::max<int64_t>(1, state.iterations())));
}

// ---------------------------------------------------------------- the movement
// step

constexpr int kMovementObjects = 2000;
constexpr int kMovements = 1000;

struct MovementFixture {
  explicit MovementFixture(const Plugin& p) : plugin(p), frame(kMovementObjects, p.runDataSize()) {
    frame.ZeroOwn(p.infos().identifier);
    // The engine in the middle of the list, the moved nodes in every other
    // slot.
    engine = frame.at(kMovementObjects / 2);
    std::swap(engine->identifier, frame.engine()->identifier);
    reinterpret_cast<vx::EngineRunData*>(engine)->messageProc = &EngineProc;
    plugin.Create(frame.own(), nullptr);
    for (int i = 1; i < kMovementObjects && int(nodes.size()) < kMovements; i += 2)
      if (frame.at(i) != engine) nodes.push_back(frame.at(i));
    // Path movements towards far targets, so that none completes while it is
    // measured.
    for (RunDataHeader* node : nodes) {
      g_script.Set({uint32_t(vx::FixedValueOf(node)), vx::FloatBits(0), vx::FloatBits(0), vx::FloatBits(1e6f),
                    vx::FloatBits(1), uint32_t(vx::FixedValueOf(engine))});
      plugin.Action("Move a Node: %0 to x:%1, y:%2, z:%3, speed: %4, in %5")(frame.own(), 0, 0);
    }
    plugin.Handle(frame.own());
  }
  ~MovementFixture() { plugin.Destroy(frame.own()); }

  const Plugin& plugin;
  BenchFrame frame;
  RunDataHeader* engine = nullptr;
  std::vector<RunDataHeader*> nodes;
};

}  // namespace

// ---------------------------------------------------------------- registration

void RegisterAll() {
  for (int size : kSizes) {
    benchmark::RegisterBenchmark(("baseline/" + std::to_string(size)).c_str(), [size](benchmark::State& state) {
      BenchFrame frame(size, kFillerSize);
      for (auto _ : state) BaselineSend(frame.own(), frame.engine(), false);
    });
    const std::string suffix = "/" + std::to_string(size);
    benchmark::RegisterBenchmark(("baseline setter" + suffix).c_str(), [size](benchmark::State& state) {
      BenchFrame frame(size, kFillerSize);
      BaselineObject::Engine(frame.own()) = frame.engine();
      vx::ActionRoutine volatile routine = &BaselineSetter;
      const std::vector<uint32_t> scripts[2] = {{vx::FloatBits(1.0f)}, {vx::FloatBits(2.0f)}};
      uint32_t round = 0;
      for (auto _ : state) {
        Fixture::Use(scripts[round++ & 1u]);
        routine(frame.own(), 0, 0);
      }
    });
    benchmark::RegisterBenchmark(("baseline expression" + suffix).c_str(), [size](benchmark::State& state) {
      BenchFrame frame(size, kFillerSize);
      vx::ExpressionRoutine volatile routine = &BaselineExpression<0>;
      const std::vector<uint32_t> script;
      for (auto _ : state) {
        Fixture::Use(script);
        benchmark::DoNotOptimize(routine(frame.own(), 0x1234));
      }
    });
    benchmark::RegisterBenchmark(("baseline expression 1" + suffix).c_str(), [size](benchmark::State& state) {
      BenchFrame frame(size, kFillerSize);
      vx::ExpressionRoutine volatile routine = &BaselineExpression<1>;
      const std::vector<uint32_t> script = {0};
      for (auto _ : state) {
        Fixture::Use(script);
        benchmark::DoNotOptimize(routine(frame.own(), 0x1234));
      }
    });
    benchmark::RegisterBenchmark(("baseline lookup expression" + suffix).c_str(), [size](benchmark::State& state) {
      BenchFrame frame(size, kFillerSize);
      vx::ExpressionRoutine volatile routine = &BaselineLookupExpression;
      const std::vector<uint32_t> script = {uint32_t(vx::FixedValueOf(frame.at(1)))};
      for (auto _ : state) {
        Fixture::Use(script);
        benchmark::DoNotOptimize(routine(frame.own(), 0x1234));
      }
    });
    benchmark::RegisterBenchmark(("baseline query" + suffix).c_str(), [size](benchmark::State& state) {
      BenchFrame frame(size, kFillerSize);
      BaselineObject::Engine(frame.own()) = frame.engine();
      vx::ExpressionRoutine volatile routine = &BaselineQuery;
      const std::vector<uint32_t> script;
      for (auto _ : state) {
        Fixture::Use(script);
        benchmark::DoNotOptimize(routine(frame.own(), 0x1234));
      }
    });
    benchmark::RegisterBenchmark(("baseline lookup query" + suffix).c_str(), [size](benchmark::State& state) {
      BenchFrame frame(size, kFillerSize);
      vx::ConditionRoutine volatile routine = &BaselineLookupQuery;
      const std::vector<uint32_t> script = {uint32_t(vx::FixedValueOf(frame.at(1))),
                                            uint32_t(vx::FixedValueOf(frame.engine()))};
      for (auto _ : state) {
        Fixture::Use(script);
        benchmark::DoNotOptimize(routine(frame.own(), 0, 0));
      }
    });
  }

  for (const Subject& subject : kSubjects) {
    const Subject* s = &subject;
    for (int size : kSizes) {
      const std::string suffix = "/" + std::to_string(size);
      benchmark::RegisterBenchmark((std::string(s->label) + " setter" + suffix).c_str(),
                                   [s, size](benchmark::State& state) {
                                     const Plugin plugin(s->file);  // loaded for this row only: the load rows unload it
                                     Fixture f(plugin, *s, size);
                                     vx::ActionRoutine setter = plugin.Action(s->setter);
                                     uint32_t round = 0;
                                     const vxt::AllocationWindow window;
                                     for (auto _ : state) {
                                       f.ScriptSetter(round++);
                                       setter(f.own(), 0, 0);
                                     }
                                     ReportAllocations(state, window.count());
                                   });
      benchmark::RegisterBenchmark((std::string(s->label) + " expression" + suffix).c_str(),
                                   [s, size](benchmark::State& state) {
                                     const Plugin plugin(s->file);  // loaded for this row only: the load rows unload it
                                     Fixture f(plugin, *s, size);
                                     vx::ExpressionRoutine expression = plugin.Expression(s->expression);
                                     const vxt::AllocationWindow window;
                                     for (auto _ : state) {
                                       f.ScriptExpression();
                                       benchmark::DoNotOptimize(expression(f.own(), 0x1234));
                                     }
                                     ReportAllocations(state, window.count());
                                   });
      if (s->query != nullptr) {
        benchmark::RegisterBenchmark(
            (std::string(s->label) + " query" + suffix).c_str(), [s, size](benchmark::State& state) {
              const Plugin plugin(s->file);  // loaded for this row only: the load rows unload it
              Fixture f(plugin, *s, size);
              const vxt::AllocationWindow window;
              if (s->queryIsCondition) {
                vx::ConditionRoutine condition = plugin.Condition(s->query);
                for (auto _ : state) {
                  f.ScriptQuery();
                  benchmark::DoNotOptimize(condition(f.own(), 0, 0));
                }
              } else if (std::strchr(s->query, '%') != nullptr) {
                vx::ActionRoutine action = plugin.Action(s->query);
                for (auto _ : state) {
                  f.ScriptQuery();
                  action(f.own(), 0, 0);
                }
              } else {
                vx::ExpressionRoutine expression = plugin.Expression(s->query);
                for (auto _ : state) {
                  f.ScriptQuery();
                  benchmark::DoNotOptimize(expression(f.own(), 0x1234));
                }
              }
              ReportAllocations(state, window.count());
            });
      }
      benchmark::RegisterBenchmark(
          ("baseline lifecycle " + std::string(s->label) + suffix).c_str(), [s, size](benchmark::State& state) {
            size_t runDataSize = 0;
            uint32_t identifier = 0;
            std::vector<uint8_t> edit;
            {
              const Plugin plugin(s->file);  // only its sizes: unloaded before the loop
              runDataSize = plugin.runDataSize();
              identifier = plugin.infos().identifier;
              edit = EditDataFor(plugin, *s);
              edit.resize(std::min<size_t>(plugin.infos().editDataSize, runDataSize - sizeof(RunDataHeader)));
            }
            g_baselineObject.needs = &NeedsOf(s->label);
            g_baselineObject.editBytes = edit.size();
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
      benchmark::RegisterBenchmark((std::string(s->label) + " lifecycle" + suffix).c_str(),
                                   [s, size](benchmark::State& state) {
                                     const Plugin plugin(s->file);  // loaded for this row only: the load rows unload it
                                     BenchFrame frame(size, plugin.runDataSize());
                                     const std::vector<uint8_t> edit = EditDataFor(plugin, *s);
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
  }

  benchmark::RegisterBenchmark("movement walks/2000", [](benchmark::State& state) {
    const Plugin plugin("VorlanxMO");
    MovementFixture f(plugin);
    RunDataHeader* self = f.frame.own();
    for (auto _ : state) {
      // Per movement and frame: is the engine still in the frame, is the
      // node.
      for (RunDataHeader* node : f.nodes) {
        benchmark::DoNotOptimize(WalkTo(f.engine, self));
        benchmark::DoNotOptimize(WalkTo(node, self));
      }
    }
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
  // (entries of each kind, in order, with the same parameter counts) whose
  // routines do nothing, built from the plug-in's own registration lines.
  for (const vx::ShippedPlugin& shipped : vx::kShippedPlugins) {
    const std::string plugin = shipped.file;
    const std::string baseline = std::string("VorlanxBaseline") + shipped.code;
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
