// The benchmark's lean host: the run header's services answering from a script of parameters, an
// engine that answers every message at once, frames of host objects with the engine at the end,
// and a plug-in's shared object loaded and started as the host starts it. Nothing here allocates
// per call, so that the allocation counts belong to the plug-ins.
#pragma once

#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/lookup.h"
#include "engine/messages.h"
#include "framework/records.h"
#include "framework/registry.h"
#include "framework/registry_view.h"
#include "testkit/standins/tavrel_standin.h"

#ifndef VX_PLUGIN_DIR
#error "VX_PLUGIN_DIR must name the folder of the plug-ins' shared objects"
#endif

namespace vxb {

using vx::EngineMessageBlock;
using vx::ObjectSlot;
using vx::RunDataHeader;
using vx::RunHeader;

inline constexpr int kSizes[] = {10, 1000, 10000};
constexpr uint32_t kFillerId = vx::FourCC('H', 'O', 'S', 'T');  // an object of the host's own kinds
constexpr size_t kFillerSize = 0x300;                           // room for an engine's message routine

// ---------------------------------------------------------------- a lean host

// The parameters of the routine being called, in fetch order. Nothing here
// allocates, so that the allocation counts belong to the plug-ins.
struct Script {
  uint32_t words[16];
  int count = 0;
  int next = 0;
  void Set(std::initializer_list<uint32_t> list) {
    count = 0;
    next = 0;
    for (uint32_t w : list) words[count++] = w;
  }
  uint32_t Next() { return next < count ? words[next++] : 0; }
};
extern Script g_script;

// A word of a row's parameters, worked out against the row's frame before the
// row is measured. The words that change at every call alternate between two
// values: some setters send only on a change.
enum class Arg : uint8_t {
  Float,    // 1.0, 2.0, 1.0, ... as a float's bits
  Integer,  // 1, 2, 1, ...
  Zero,     // the integer 0 (the first material, an index)
  Half,     // 0.5 as a float's bits
  Text,     // the address of the text "fade" (a shader constant's name)
  Node,     // the fixed value of the frame's first host object
  Engine,   // the fixed value of the frame's engine
};

// The parameters of one routine's calls, in fetch order.
struct Args {
  constexpr Args() = default;
  constexpr explicit Args(Arg a) : count(1), words{a, a} {}
  constexpr Args(Arg a, Arg b) : count(2), words{a, b} {}
  int count = 0;
  Arg words[2] = {Arg::Zero, Arg::Zero};
};

uint32_t VX_STDCALL HostFetchActionParam(RunDataHeader*, uint32_t, uint32_t);
uint32_t VX_STDCALL HostFetchFirst(RunDataHeader*, uint32_t, int32_t);
uint32_t VX_STDCALL HostFetchNext(RunDataHeader*, uint32_t, int32_t);
char* VX_STDCALL HostAllocResultString(RunDataHeader*, uint32_t, uint32_t size);
int32_t VX_STDCALL HostRaiseOwnCondition(RunDataHeader*, int32_t, uint32_t);

// The engine answers at once: every query gets a yes and a vector, nothing else
// is done.
int32_t VX_CDECL EngineProc(RunDataHeader*, int32_t, EngineMessageBlock* request, EngineMessageBlock* reply);

// A frame of `count` objects: slot 0 for the object under test (a record of
// `ownSize` bytes, zero-filled, not created yet), host objects after it, the
// engine last.
class BenchFrame {
 public:
  BenchFrame(int count, size_t ownSize) : slots_(size_t(count)) {
    header_ = static_cast<RunHeader*>(std::calloc(1, sizeof(RunHeader)));
    header_->RaiseOwnCondition = &HostRaiseOwnCondition;
    header_->AllocResultString = &HostAllocResultString;
    header_->HostFetchFirstExprParam = &HostFetchFirst;
    header_->HostFetchNextExprParam = &HostFetchNext;
    header_->FetchActionParam = &HostFetchActionParam;
    header_->ObjectList = slots_.data();
    header_->frameWindow = &vxt::Tavrel().windowToken;  // the camera asks for its window's size
    header_->objectCount = count;
    // The host objects' records side by side in one block; the own record
    // apart, as large as needed.
    fillers_ = static_cast<uint8_t*>(std::calloc(size_t(count), kFillerSize));
    for (int i = 0; i < count; ++i) {
      auto* rd = i == 0 ? static_cast<RunDataHeader*>(std::calloc(1, std::max(ownSize, kFillerSize)))
                        : reinterpret_cast<RunDataHeader*>(fillers_ + size_t(i) * kFillerSize);
      rd->objectNumber = int16_t(i);
      rd->creationId = 1;
      rd->runHeader = header_;
      rd->identifier = kFillerId;
      slots_[size_t(i)].object = rd;
    }
    ownSize_ = ownSize;
    engine_ = slots_.back().object;
    engine_->identifier = vx::kEngineId;
    reinterpret_cast<vx::EngineRunData*>(engine_)->messageProc = &EngineProc;
  }
  ~BenchFrame() {
    std::free(slots_[0].object);
    std::free(fillers_);
    std::free(header_);
  }
  BenchFrame(const BenchFrame&) = delete;
  BenchFrame& operator=(const BenchFrame&) = delete;

  RunDataHeader* own() const { return slots_[0].object; }
  RunDataHeader* engine() const { return engine_; }
  RunDataHeader* at(int i) const { return slots_[size_t(i)].object; }
  int count() const { return int(slots_.size()); }
  // The host's zero fill of a new object's record, keeping its place in the
  // frame.
  void ZeroOwn(uint32_t identifier) {
    RunDataHeader* rd = own();
    std::memset(rd, 0, ownSize_);
    rd->objectNumber = 0;
    rd->creationId = 1;
    rd->runHeader = header_;
    rd->identifier = identifier;
  }

 private:
  std::vector<ObjectSlot> slots_;
  RunHeader* header_ = nullptr;
  uint8_t* fillers_ = nullptr;
  RunDataHeader* engine_ = nullptr;
  size_t ownSize_ = 0;
};

// The script of a routine's call in round `round` (0 or 1).
std::vector<uint32_t> ScriptOf(const Args& args, const BenchFrame& frame, uint32_t round);

// A routine as the host calls it through its routine arrays: a condition or an
// action (the same shape) with two words, an expression with one.
struct Routine {
  constexpr Routine(vx::AceKind k, vx::ActionRoutine r) : kind(k), entry(r) {}
  constexpr Routine(vx::ExpressionRoutine r) : kind(vx::AceKind::Expression), expression(r) {}
  vx::AceKind kind;
  vx::ActionRoutine entry = nullptr;
  vx::ExpressionRoutine expression = nullptr;
};

// ---------------------------------------------------------------- loading a
// plug-in

class Plugin {
 public:
  explicit Plugin(const std::string& name) : name_(name) {
    handle_ = Open(name);
    if (handle_ == nullptr) throw std::runtime_error("cannot load " + name + ": " + dlerror());
    if (!Start(handle_, &infos_)) throw std::runtime_error("DllMain refused " + name);
    create_ = Sym<CreateFn>("CreateRunObject");
    handle1_ = Sym<HandleFn>("HandleRunObject");
    destroy_ = Sym<DestroyFn>("DestroyRunObject");
    runDataSize_ = size_t(Sym<int32_t(VX_STDCALL*)(uint32_t, uint32_t)>("GetRunObjectDataSize")(0, 0));
    view_ = Sym<vx::RegistryViewExport>(vx::kRegistryViewExport)();
  }
  ~Plugin() { dlclose(handle_); }
  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;

  static void* Open(const std::string& name) {
    const std::string path = std::string(VX_PLUGIN_DIR) + "/" + name + ".so";
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  }
  // DllMain with the attach notification (the routine arrays are built), then
  // the host's query.
  static bool Start(void* handle, vx::RunObjectInfos* infos) {
    auto dllMain = reinterpret_cast<int(VX_STDCALL*)(void*, uint32_t, void*)>(dlsym(handle, "DllMain"));
    auto getInfos =
        reinterpret_cast<int32_t(VX_STDCALL*)(uint32_t, vx::RunObjectInfos*)>(dlsym(handle, "GetRunObjectInfos"));
    if (dllMain == nullptr || getInfos == nullptr || dllMain(handle, 1, nullptr) != 1) return false;
    getInfos(0, infos);
    return true;
  }

  const vx::RunObjectInfos& infos() const { return infos_; }
  size_t runDataSize() const { return runDataSize_; }

  // The host number of the entry with this title.
  int Number(vx::AceKind kind, const char* title) const {
    const vx::AceTable& table = *view_->tables[int(kind)];
    for (size_t i = 0; i < table.size(); ++i)
      if (std::strcmp(table[i]->title, title) == 0) return int(i);
    throw std::runtime_error(name_ + " has no entry \"" + title + "\"");
  }
  // The routine of the entry of `kind` with this title.
  Routine Entry(vx::AceKind kind, const char* title) const {
    switch (kind) {
      case vx::AceKind::Condition: return Routine(kind, Condition(title));
      case vx::AceKind::Action: return Routine(kind, Action(title));
      case vx::AceKind::Expression: break;
    }
    return Routine(Expression(title));
  }
  const vx::RegistryView& registry() const { return *view_; }
  vx::ActionRoutine Action(const char* title) const { return infos_.actions[Number(vx::AceKind::Action, title)]; }
  vx::ConditionRoutine Condition(const char* title) const {
    return infos_.conditions[Number(vx::AceKind::Condition, title)];
  }
  vx::ExpressionRoutine Expression(const char* title) const {
    return infos_.expressions[Number(vx::AceKind::Expression, title)];
  }

  int32_t Create(RunDataHeader* rd, const void* edit) const {
    vx::CreationRecord creation{};
    return create_(rd, edit, &creation);
  }
  int32_t Handle(RunDataHeader* rd) const { return handle1_(rd); }
  int32_t Destroy(RunDataHeader* rd) const { return destroy_(rd, 0); }

 private:
  using CreateFn = int32_t(VX_STDCALL*)(RunDataHeader*, const void*, vx::CreationRecord*);
  using HandleFn = int32_t(VX_STDCALL*)(RunDataHeader*);
  using DestroyFn = int32_t(VX_STDCALL*)(RunDataHeader*, uint32_t);
  template <typename F>
  F Sym(const char* symbol) const {
    void* p = dlsym(handle_, symbol);
    if (p == nullptr) throw std::runtime_error(name_ + " does not export " + symbol);
    return reinterpret_cast<F>(p);
  }

  std::string name_;
  void* handle_ = nullptr;
  vx::RunObjectInfos infos_{};
  size_t runDataSize_ = 0;
  const vx::RegistryView* view_ = nullptr;
  CreateFn create_ = nullptr;
  HandleFn handle1_ = nullptr;
  DestroyFn destroy_ = nullptr;
};

}  // namespace vxb
