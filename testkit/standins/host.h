// The stand-in host: loads a plug-in's shared object as the host loads a .qpx, keeps a frame with
// an object list, and calls entry points and numbered routines with scripted parameters.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/records.h"
#include "framework/registry.h"
#include "framework/registry_view.h"

namespace vxt {

using vx::RunDataHeader;

class PeImage;

// Which build of a plug-in a test drives: the Linux twin (a shared object of the Linux build) or
// the shipped 32-bit Windows DLL (the .qpx of dist/, run through the test kit's PE loader).
enum class PluginImage { Twin, Qpx };
// The process's choice, from the environment: VX_PLUGIN_IMAGE=qpx drives the .qpx files, unset or
// "twin" the twins. Plug-ins made only for the tests have no .qpx and always load as twins.
PluginImage ProcessPluginImage();
const char* ImageName(PluginImage image);

// A loaded plug-in, driven only through its exports and routine arrays.
class PluginLibrary {
 public:
  // `name` is the deliverable's name, e.g. "VorlanxLI".
  explicit PluginLibrary(const std::string& name);
  PluginLibrary(const std::string& name, PluginImage image);
  ~PluginLibrary();
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  void* Symbol(const char* name) const;  // null when not exported
  template <typename F>
  F Export(const char* name) const {
    return reinterpret_cast<F>(Symbol(name));
  }

  const vx::RunObjectInfos& infos() const { return infos_; }
  int32_t runDataSize() const { return runDataSize_; }
  // The registry as the plug-in built it: a test-only view that only the Linux twins export (the
  // .qpx hands the host nothing of its entries but the routine arrays and their counts). A test
  // that reads it goes into a suite whose name ends in "Registry", which tests/CMakeLists.txt
  // registers on the twins only; asked of a .qpx, it throws.
  const vx::AceTable& table(vx::AceKind kind) const;
  bool hasRegistry() const { return Symbol(vx::kRegistryViewExport) != nullptr; }
  const std::string& name() const { return name_; }
  PluginImage image() const { return image_; }
  // Whether `p` lies in the plug-in's own code or static data.
  bool Owns(const void* p) const;

 private:
  std::string name_;
  PluginImage image_ = PluginImage::Twin;
  void* handle_ = nullptr;
  std::unique_ptr<PeImage> pe_;
  mutable uintptr_t ownLow_ = 0, ownHigh_ = 0;  // the twin's mapped extent, once asked
  vx::RunObjectInfos infos_{};
  int32_t runDataSize_ = 0;
};

// One scripted parameter of an action, condition or expression call.
struct Param {
  enum class Kind { Int, Float, Pointer };
  Kind kind = Kind::Int;
  uint32_t word = 0;
  std::function<uint32_t()> lazy;  // evaluated when fetched (a nested expression)
  std::string text;                // owned copy for text parameters
  bool isText = false;
};
Param Int(int32_t value);
Param Float(float value);
Param Object(const void* runData);   // an object selector (may be null)
Param Text(const std::string& text); // a text the host owns for the call
Param NullText();                    // a text parameter the host hands over as null
// A parameter whose value the host computes when the routine fetches it (e.g. another expression).
Param Lazy(Param::Kind kind, std::function<uint32_t()> compute);

class Frame;

// A frame of the stand-in host: the run header with the five services, an object list with free
// slots, and the objects in it.
class Frame {
 public:
  Frame();
  ~Frame();
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;

  vx::RunHeader* header();

  // A zero-filled object of `size` bytes put into slot `slot` (-1: the first free slot).
  RunDataHeader* AddObject(size_t size, uint32_t identifier, int slot = -1, uint16_t creationId = 0);
  // Takes an object out of the frame and frees its record.
  void RemoveObject(RunDataHeader* object);
  // Takes an object out of the list but keeps its record (the host reused it elsewhere).
  void DetachFromList(RunDataHeader* object);
  // Overrides the count the host reports (to test zero and negative counts).
  void SetObjectCount(int32_t count);
  // The size of a record this frame allocated, 0 when unknown.
  size_t SizeOf(const void* object) const;
  int SlotOf(const RunDataHeader* object) const;  // -1 when not in the list

  // ---- plug-in objects ----
  RunDataHeader* Create(PluginLibrary& lib, const void* editData, int32_t x = 0, int32_t y = 0, int slot = -1,
                        uint16_t creationId = 0);
  int32_t Handle(PluginLibrary& lib, RunDataHeader* rd);
  void Destroy(PluginLibrary& lib, RunDataHeader* rd);

  // ---- numbered routines, with the parameters they will fetch ----
  int32_t Action(PluginLibrary& lib, RunDataHeader* rd, int number, std::vector<Param> params = {},
                 uint32_t p1 = 0, uint32_t p2 = 0);
  int32_t Condition(PluginLibrary& lib, RunDataHeader* rd, int number, std::vector<Param> params = {},
                    uint32_t p1 = 0, uint32_t p2 = 0);
  int32_t Expression(PluginLibrary& lib, RunDataHeader* rd, int number, std::vector<Param> params = {});
  // Expression result helpers: clear the result bits, call, and report what was marked.
  float FloatExpression(PluginLibrary& lib, RunDataHeader* rd, int number, std::vector<Param> params = {});
  std::string TextExpression(PluginLibrary& lib, RunDataHeader* rd, int number, std::vector<Param> params = {});

  // ---- raised conditions ----
  // Events that the host runs, inside RaiseOwnCondition, when `rd` raises condition `number`.
  void OnRaise(RunDataHeader* rd, int number, std::function<int32_t()> events);
  struct Raise {
    RunDataHeader* object;
    int32_t number;
  };
  std::vector<Raise> raised;

  // ---- host result buffers ----
  bool refuseResultBuffers = false;  // AllocResultString answers null
  int resultBuffersGiven = 0;

  // Faults the services saw: a fetch beyond the list, a wrong mode or kind, a wrong parameter word.
  std::vector<std::string> errors;
  // Parameters left unfetched by the last completed call.
  int lastUnfetched = 0;

  // ---- internals used by the service routines ----
  struct Call {
    enum class Kind { ActionOrCondition, Expression } kind;
    std::vector<Param> params;
    size_t next = 0;
    uint32_t token = 0;   // the expression's parameter word
    bool firstSeen = false;
  };
  uint32_t FetchFor(Call::Kind kind, uint32_t modeOrKind, bool first, int32_t paramWord);
  int32_t RaiseFor(RunDataHeader* rd, int32_t number);
  char* ResultBuffer(uint32_t size);
  // Calls into the plug-in: a fatal call of a .qpx (an import nothing serves, abort) ends only the
  // call, as a failure of the test that names it (also kept in `errors`).
  int32_t Guarded(const std::function<int32_t()>& call);

 private:
  struct Storage;
  std::unique_ptr<Storage> s_;
  std::vector<Call> calls_;
  uint32_t nextToken_ = 0x5A5A8001u;
  int32_t Run(Call call, const std::function<int32_t()>& invoke);
};

}  // namespace vxt
