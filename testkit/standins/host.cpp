/*
 * Drives a loaded plug-in the way the host would. PluginLibrary opens either the Linux twin
 * (dlopen, then its DllMain by hand) or the .qpx (through PeImage), and reads the routine arrays
 * and run-data size from its two information exports. A Frame owns a run header whose five service
 * pointers lead back to the Frame through the HostFrame's owner field. Action, Condition and
 * Expression push a Call holding the scripted Params onto calls_. The plug-in's fetch services
 * then consume those Params in order through FetchFor and record any mismatch in `errors`.
 * Objects, result buffers and raise handlers all live until the Frame is destroyed.
 */
#include "testkit/standins/host.h"

#include <dlfcn.h>
#include <link.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "framework/registry_view.h"
#include "framework/services.h"
#include "testkit/loader/pe_loader.h"
#include "testkit/standins/win32_imports.h"

#ifndef VX_PLUGIN_DIR
#error "VX_PLUGIN_DIR must name the folder of the plug-ins' shared objects"
#endif
#ifndef VX_DIST_DIR
#error "VX_DIST_DIR must name the folder of the shipped .qpx files"
#endif
#ifndef VX_TEST_ONLY_PLUGINS
#error "VX_TEST_ONLY_PLUGINS must list the plug-ins built only for the tests"
#endif

namespace vxt {

using vx::RunHeader;

// ---------------------------------------------------------------- plug-in library

PluginImage ProcessPluginImage() {
  // Evaluated once per process. If the variable holds an unknown value, the exception leaves the
  // static uninitialised, so each later call reads the environment again and throws again.
  static const PluginImage image = [] {
    const char* choice = std::getenv("VX_PLUGIN_IMAGE");
    // An unset variable and an empty one both choose the twins.
    if (choice == nullptr || std::strcmp(choice, "") == 0 || std::strcmp(choice, "twin") == 0) return PluginImage::Twin;
    if (std::strcmp(choice, "qpx") == 0) return PluginImage::Qpx;
    throw std::runtime_error(std::string("VX_PLUGIN_IMAGE must be \"twin\" or \"qpx\", not \"") + choice + "\"");
  }();
  return image;
}

const char* ImageName(PluginImage image) { return image == PluginImage::Qpx ? ".qpx" : "Linux twin"; }

namespace {
bool TestOnly(const std::string& name) {
  // Commas around both the list and the name make only whole entries match. With the list
  // "Foo,FooBar", "Foo" is found as ",Foo," but "Bar" is not, although "FooBar" contains it.
  const std::string list = std::string(",") + VX_TEST_ONLY_PLUGINS + ",";
  return list.find("," + name + ",") != std::string::npos;
}
}  // namespace

PluginLibrary::PluginLibrary(const std::string& name) : PluginLibrary(name, ProcessPluginImage()) {}

PluginLibrary::PluginLibrary(const std::string& name, PluginImage image)
    : name_(name), image_(TestOnly(name) ? PluginImage::Twin : image) {
  if (image_ == PluginImage::Qpx) {
    // The loader runs the image's start-up and its entry point with the attach notification.
    pe_ = PeImage::Load(std::string(VX_DIST_DIR) + "/" + name + ".qpx");
  } else {
    const std::string path = std::string(VX_PLUGIN_DIR) + "/" + name + ".so";
    // RTLD_NOW resolves every symbol at load, so an unresolved import fails here rather than in
    // mid-test. RTLD_LOCAL keeps this plug-in's symbols from resolving another plug-in's
    // references.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) throw std::runtime_error(std::string("cannot load ") + path + ": " + dlerror());
    // The twin's DllMain is called by hand with reason 1 (process attach), as the PE loader does
    // for a .qpx. Any answer but 1 aborts the load.
    auto dllMain = Export<int(VX_STDCALL*)(void*, uint32_t, void*)>("DllMain");
    if (dllMain == nullptr || dllMain(handle_, 1, nullptr) != 1) throw std::runtime_error("DllMain refused " + name);
  }
  // Both images must export these. The infos and run-data size are read once here, and Create and
  // the numbered-routine calls rely on them.
  auto getInfos = Export<int32_t(VX_STDCALL*)(uint32_t, vx::RunObjectInfos*)>("GetRunObjectInfos");
  auto dataSize = Export<int32_t(VX_STDCALL*)(uint32_t, uint32_t)>("GetRunObjectDataSize");
  if (getInfos == nullptr || dataSize == nullptr) throw std::runtime_error(name + " lacks the information entry points");
  getInfos(0, &infos_);
  runDataSize_ = dataSize(0, 0);
}

PluginLibrary::~PluginLibrary() {
  // Releases the PE image; for a twin, pe_ is null and the shared object is closed instead.
  pe_.reset();
  if (handle_ != nullptr) dlclose(handle_);
}

void* PluginLibrary::Symbol(const char* name) const { return pe_ != nullptr ? pe_->Export(name) : dlsym(handle_, name); }

namespace {
// low and high start at the extremes, so the first loadable segment sets both.
struct Extent {
  const void* base;
  uintptr_t low = UINTPTR_MAX, high = 0;
};
// A dl_iterate_phdr callback. Returning 1 stops the walk at the matching object; returning 0 moves
// on to the next one.
int AddSegments(dl_phdr_info* info, size_t, void* data) {
  auto* extent = static_cast<Extent*>(data);
  bool mine = false;
  // An object is the twin when one of its PT_LOAD segments begins exactly at the twin's load base.
  for (int i = 0; i < info->dlpi_phnum && !mine; ++i)
    mine = info->dlpi_phdr[i].p_type == PT_LOAD && uintptr_t(extent->base) == info->dlpi_addr + info->dlpi_phdr[i].p_vaddr;
  if (!mine) return 0;
  // The extent spans every loadable segment, gaps included. Segments at 0x1000 (size 0x500) and
  // 0x3000 (size 0x200) give low 0x1000 and high 0x3200.
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    if (info->dlpi_phdr[i].p_type != PT_LOAD) continue;
    const uintptr_t start = info->dlpi_addr + info->dlpi_phdr[i].p_vaddr;
    extent->low = std::min(extent->low, start);
    extent->high = std::max(extent->high, uintptr_t(start + info->dlpi_phdr[i].p_memsz));
  }
  return 1;
}
}  // namespace

bool PluginLibrary::Owns(const void* p) const {
  if (pe_ != nullptr) return pe_->Contains(p);
  // ownHigh_ == 0 means the extent has not been found yet.
  if (ownHigh_ == 0) {
    // The twin's loaded segments, found once from the segment that holds its first byte.
    Dl_info own{};
    // When dladdr finds no object for the export's address, the answer is false and nothing is
    // cached, so the next call tries again.
    if (dladdr(Symbol("GetInfos"), &own) == 0) return false;
    Extent extent{own.dli_fbase};
    dl_iterate_phdr(&AddSegments, &extent);
    ownLow_ = extent.low;
    ownHigh_ = extent.high;
  }
  // A half-open range: the byte at ownHigh_ is not the twin's.
  return uintptr_t(p) >= ownLow_ && uintptr_t(p) < ownHigh_;
}

const vx::AceTable& PluginLibrary::table(vx::AceKind kind) const {
  auto view = Export<vx::RegistryViewExport>(vx::kRegistryViewExport);
  if (view == nullptr)
    throw std::logic_error(name_ + " (" + ImageName(image_) +
                           ") has no registry view: a test that reads it runs on the twins only, in a suite "
                           "named *Registry or a program added without BOTH_IMAGES");
  // The view's tables are indexed by the AceKind's integer value.
  return *view()->tables[int(kind)];
}

// ---------------------------------------------------------------- parameters

Param Int(int32_t value) {
  Param p;
  p.kind = Param::Kind::Int;
  // A negative value keeps its two's-complement bits, so Int(-1) scripts 0xFFFFFFFF.
  p.word = uint32_t(value);
  return p;
}

Param Float(float value) {
  Param p;
  p.kind = Param::Kind::Float;
  p.word = vx::FloatBits(value);
  return p;
}

Param Object(const void* runData) {
  Param p;
  p.kind = Param::Kind::Pointer;
  // Only the low 32 bits of the address are kept as the word.
  p.word = uint32_t(reinterpret_cast<uintptr_t>(runData));
  return p;
}

Param Text(const std::string& text) {
  Param p;
  p.kind = Param::Kind::Pointer;
  // word stays 0. FetchFor hands over the address of this Param's own copy of the text.
  p.text = text;
  p.isText = true;
  return p;
}

Param NullText() {
  Param p;
  p.kind = Param::Kind::Pointer;
  // isText stays false, so FetchFor returns the word 0 and the routine receives a null pointer.
  p.word = 0;
  return p;
}

Param Lazy(Param::Kind kind, std::function<uint32_t()> compute) {
  Param p;
  p.kind = kind;
  p.lazy = std::move(compute);
  return p;
}

// ---------------------------------------------------------------- frame

namespace {

// The object list has 64 slots; AddObject throws once all are taken.
constexpr int kSlots = 64;

// The run header comes first, so the services find their frame from any object's run data.
struct HostFrame {
  // header must stay the first member. FrameOf casts the object's runHeader pointer back to a
  // HostFrame to reach owner.
  RunHeader header;
  Frame* owner;
};

Frame* FrameOf(RunDataHeader* rd) { return reinterpret_cast<HostFrame*>(rd->runHeader)->owner; }

// A nonzero reserved word is recorded as an error, but the raise still goes ahead.
int32_t VX_STDCALL HostRaiseOwnCondition(RunDataHeader* rd, int32_t condition, uint32_t zero) {
  Frame* frame = FrameOf(rd);
  if (zero != 0) frame->errors.push_back("RaiseOwnCondition: third word not 0");
  return frame->RaiseFor(rd, condition);
}

char* VX_STDCALL HostAllocResultString(RunDataHeader* rd, uint32_t zero, uint32_t size) {
  Frame* frame = FrameOf(rd);
  if (zero != 0) frame->errors.push_back("AllocResultString: second word not 0");
  return frame->ResultBuffer(size);
}

uint32_t VX_STDCALL HostFetchFirst(RunDataHeader* rd, uint32_t kind, int32_t param) {
  return FrameOf(rd)->FetchFor(Frame::Call::Kind::Expression, kind, true, param);
}

uint32_t VX_STDCALL HostFetchNext(RunDataHeader* rd, uint32_t kind, int32_t param) {
  return FrameOf(rd)->FetchFor(Frame::Call::Kind::Expression, kind, false, param);
}

// Action and condition fetches carry no parameter word, so FetchFor gets 0 and skips the
// expression checks on first/next and on the token.
uint32_t VX_STDCALL HostFetchActionParam(RunDataHeader* rd, uint32_t mode, uint32_t zero) {
  Frame* frame = FrameOf(rd);
  if (zero != 0) frame->errors.push_back("FetchActionParam: third word not 0");
  return frame->FetchFor(Frame::Call::Kind::ActionOrCondition, mode, false, 0);
}

}  // namespace

struct Frame::Storage {
  HostFrame frame{};
  vx::ObjectSlot slots[kSlots]{};
  // Records are removed from this map when freed, so the destructor frees each remaining one
  // exactly once.
  std::map<const void*, size_t> sizes;        // every record this frame allocated and not freed
  // Buffers are kept until the Frame ends, so every text the plug-in returned stays readable until
  // then.
  std::vector<std::unique_ptr<char[]>> resultBuffers;
  std::map<std::pair<RunDataHeader*, int>, std::function<int32_t()>> events;
  bool countOverridden = false;
};

Frame::Frame() : s_(new Storage) {
  RunHeader& h = s_->frame.header;
  s_->frame.owner = this;
  h.RaiseOwnCondition = &HostRaiseOwnCondition;
  h.AllocResultString = &HostAllocResultString;
  h.HostFetchFirstExprParam = &HostFetchFirst;
  h.HostFetchNextExprParam = &HostFetchNext;
  h.FetchActionParam = &HostFetchActionParam;
  h.ObjectList = s_->slots;
}

// Frees the records still held; the result buffers go with Storage's unique_ptrs.
Frame::~Frame() {
  for (auto& entry : s_->sizes) std::free(const_cast<void*>(entry.first));
}

RunHeader* Frame::header() { return &s_->frame.header; }

RunDataHeader* Frame::AddObject(size_t size, uint32_t identifier, int slot, uint16_t creationId) {
  // Every record gets at least a RunDataHeader, so the header fields written below always fit.
  if (size < sizeof(RunDataHeader)) size = sizeof(RunDataHeader);
  if (slot < 0) {
    // Finds the lowest free slot: with slots 0 and 1 taken, the object goes into slot 2.
    for (slot = 0; slot < kSlots && s_->slots[slot].object != nullptr; ++slot) {
    }
  }
  if (slot >= kSlots || s_->slots[slot].object != nullptr) throw std::runtime_error("no free slot");
  // calloc zero-fills, so the plug-in's own data past the header starts as zeros.
  auto* rd = static_cast<RunDataHeader*>(std::calloc(1, size));
  rd->objectNumber = int16_t(slot);
  rd->creationId = creationId;
  rd->runHeader = header();
  rd->identifier = identifier;
  s_->slots[slot].object = rd;
  s_->sizes[rd] = size;
  // After SetObjectCount, adding and detaching no longer change the reported count.
  if (!s_->countOverridden) ++header()->objectCount;
  return rd;
}

void Frame::DetachFromList(RunDataHeader* object) {
  const int slot = SlotOf(object);
  if (slot < 0) return;
  s_->slots[slot].object = nullptr;
  if (!s_->countOverridden) --header()->objectCount;
}

void Frame::RemoveObject(RunDataHeader* object) {
  DetachFromList(object);
  // Only records this Frame allocated are freed. A foreign object is just detached; a detached one
  // of this Frame's is still freed here.
  if (s_->sizes.erase(object) != 0) std::free(object);
}

void Frame::SetObjectCount(int32_t count) {
  s_->countOverridden = true;
  header()->objectCount = count;
}

size_t Frame::SizeOf(const void* object) const {
  auto it = s_->sizes.find(object);
  return it == s_->sizes.end() ? 0 : it->second;
}

int Frame::SlotOf(const RunDataHeader* object) const {
  for (int i = 0; i < kSlots; ++i)
    if (s_->slots[i].object == object) return i;
  return -1;
}

RunDataHeader* Frame::Create(PluginLibrary& lib, const void* editData, int32_t x, int32_t y, int slot,
                             uint16_t creationId) {
  // The record is sized by the plug-in's reported run-data size. The identifier is set after
  // AddObject from the plug-in's infos.
  RunDataHeader* rd = AddObject(size_t(lib.runDataSize()), 0, slot, creationId);
  rd->identifier = lib.infos().identifier;
  vx::CreationRecord creation{};
  creation.x = x;
  creation.y = y;
  auto create = lib.Export<int32_t(VX_STDCALL*)(RunDataHeader*, const void*, vx::CreationRecord*)>("CreateRunObject");
  // The object stays in the frame even when CreateRunObject fails, so the test can still destroy
  // it.
  if (Guarded([&] { return create(rd, editData, &creation); }) != 0)
    errors.push_back("CreateRunObject did not return 0");
  return rd;
}

int32_t Frame::Handle(PluginLibrary& lib, RunDataHeader* rd) {
  auto handle = lib.Export<int32_t(VX_STDCALL*)(RunDataHeader*)>("HandleRunObject");
  return Guarded([&] { return handle(rd); });
}

void Frame::Destroy(PluginLibrary& lib, RunDataHeader* rd) {
  auto destroy = lib.Export<int32_t(VX_STDCALL*)(RunDataHeader*, uint32_t)>("DestroyRunObject");
  if (Guarded([&] { return destroy(rd, 0xDEADBEEF); }) != 0) errors.push_back("DestroyRunObject did not return 0");
  // The record is removed and freed whatever DestroyRunObject returned.
  RemoveObject(rd);
}

int32_t Frame::Guarded(const std::function<int32_t()>& call) {
  int32_t result = 0;
  std::string failure;
  // When the guarded call ends fatally, result stays 0 and the failure text is kept and reported.
  if (!win32::GuardedCall([&] { result = call(); }, &failure)) {
    errors.push_back(failure);
    ADD_FAILURE() << failure;
  }
  return result;
}

int32_t Frame::Run(Call call, const std::function<int32_t()>& invoke) {
  // calls_ is a stack: a Lazy parameter can run another routine, which pushes its own Call above
  // this one while it runs.
  calls_.push_back(std::move(call));
  const int32_t result = Guarded(invoke);
  // Read before the pop: with 3 scripted parameters of which the routine fetched 1, lastUnfetched
  // is 2.
  lastUnfetched = int(calls_.back().params.size() - calls_.back().next);
  calls_.pop_back();
  return result;
}

namespace {
void CheckNumber(const PluginLibrary& lib, std::vector<std::string>& errors, int number, int count, const char* what) {
  if (number < 0 || number >= count) errors.push_back(lib.name() + ": no " + what + " " + std::to_string(number));
}
}  // namespace

int32_t Frame::Action(PluginLibrary& lib, RunDataHeader* rd, int number, std::vector<Param> params, uint32_t p1,
                      uint32_t p2) {
  CheckNumber(lib, errors, number, lib.infos().numActions, "action");
  // An unknown number has already been recorded by CheckNumber; the routine is not called, and the
  // answer is 0.
  if (number < 0 || number >= lib.infos().numActions) return 0;
  vx::ActionRoutine routine = lib.infos().actions[number];
  return Run(Call{Call::Kind::ActionOrCondition, std::move(params)}, [&] { return routine(rd, p1, p2); });
}

int32_t Frame::Condition(PluginLibrary& lib, RunDataHeader* rd, int number, std::vector<Param> params, uint32_t p1,
                         uint32_t p2) {
  CheckNumber(lib, errors, number, lib.infos().numConditions, "condition");
  if (number < 0 || number >= lib.infos().numConditions) return 0;
  vx::ConditionRoutine routine = lib.infos().conditions[number];
  return Run(Call{Call::Kind::ActionOrCondition, std::move(params)}, [&] { return routine(rd, p1, p2); });
}

int32_t Frame::Expression(PluginLibrary& lib, RunDataHeader* rd, int number, std::vector<Param> params) {
  CheckNumber(lib, errors, number, lib.infos().numExpressions, "expression");
  if (number < 0 || number >= lib.infos().numExpressions) return 0;
  vx::ExpressionRoutine routine = lib.infos().expressions[number];
  Call call{Call::Kind::Expression, std::move(params)};
  call.token = nextToken_;
  // Tokens differ per call. The first is 0x5A5A8001, whose low 16 bits sign-extend to -32767, the
  // word FetchFor expects back. The next is 0x5A5B8004.
  nextToken_ += 0x00010003u;  // vary both halves; the plug-in hands back only the low 16 bits
  const uint32_t token = call.token;
  return Run(std::move(call), [&] { return routine(rd, token); });
}

float Frame::FloatExpression(PluginLibrary& lib, RunDataHeader* rd, int number, std::vector<Param> params) {
  // Clearing both bits first stops a bit left over from an earlier call from satisfying the check.
  rd->flags &= uint16_t(~(vx::kFloatResultFlag | vx::kStringResultFlag));
  const int32_t bits = Expression(lib, rd, number, std::move(params));
  if ((rd->flags & vx::kFloatResultFlag) == 0) errors.push_back("float expression without the float bit");
  return vx::BitsToFloat(uint32_t(bits));
}

std::string Frame::TextExpression(PluginLibrary& lib, RunDataHeader* rd, int number, std::vector<Param> params) {
  rd->flags &= uint16_t(~(vx::kFloatResultFlag | vx::kStringResultFlag));
  const int32_t address = Expression(lib, rd, number, std::move(params));
  if ((rd->flags & vx::kStringResultFlag) == 0) errors.push_back("text expression without the text bit");
  // The returned word is taken as the text's address.
  const char* text = reinterpret_cast<const char*>(uintptr_t(uint32_t(address)));
  if (text == nullptr) {
    errors.push_back("text expression returned null");
    return std::string();
  }
  return text;
}

uint32_t Frame::FetchFor(Call::Kind kind, uint32_t modeOrKind, bool first, int32_t paramWord) {
  // Every service fetch must happen while a routine run through Run is on the stack.
  if (calls_.empty()) {
    errors.push_back("parameter fetched outside a call");
    return 0;
  }
  Call& call = calls_.back();
  if (call.kind != kind) {
    errors.push_back("parameter fetched with the service of another kind of routine");
    return 0;
  }
  if (kind == Call::Kind::Expression) {
    if (paramWord != int32_t(int16_t(call.token)))
      errors.push_back("expression parameter word not the low 16 bits, sign-extended");
    if (first) {
      if (call.firstSeen) errors.push_back("first expression parameter fetched twice");
      call.firstSeen = true;
      // A first fetch restarts at parameter 0.
      call.next = 0;
    } else if (!call.firstSeen) {
      errors.push_back("next expression parameter fetched before the first");
    }
  }
  if (call.next >= call.params.size()) {
    errors.push_back("fetch beyond the parameter list");
    return 0;
  }
  // Every fetch, matched or not, advances next; that count is what Run's lastUnfetched uses.
  Param& param = call.params[call.next++];
  uint32_t expected;
  if (kind == Call::Kind::ActionOrCondition) {
    // A Pointer parameter (object or text) is expected as kFetchPointer from an action or
    // condition and as kExprText from an expression.
    expected = param.kind == Param::Kind::Int ? vx::kFetchInt
               : param.kind == Param::Kind::Float ? vx::kFetchFloat : vx::kFetchPointer;
  } else {
    expected = param.kind == Param::Kind::Int ? vx::kExprInt
               : param.kind == Param::Kind::Float ? vx::kExprFloat : vx::kExprText;
  }
  // A mismatched mode is only recorded; the scripted value is still returned.
  if (modeOrKind != expected)
    errors.push_back("parameter " + std::to_string(call.next - 1) + " fetched as " + std::to_string(modeOrKind) +
                     ", scripted as " + std::to_string(expected));
  if (param.lazy) return param.lazy();  // may run other routines: `call` is not used after this
  if (param.isText) return uint32_t(reinterpret_cast<uintptr_t>(param.text.c_str()));
  return param.word;
}

void Frame::OnRaise(RunDataHeader* rd, int number, std::function<int32_t()> events) {
  // A second OnRaise for the same object and number replaces the first handler.
  s_->events[{rd, number}] = std::move(events);
}

int32_t Frame::RaiseFor(RunDataHeader* rd, int32_t number) {
  // Every raise is recorded, even one with no handler, which answers 0.
  raised.push_back({rd, number});
  auto it = s_->events.find({rd, number});
  if (it == s_->events.end()) return 0;
  std::function<int32_t()> events = it->second;  // the events may replace their own handler
  return events();
}

char* Frame::ResultBuffer(uint32_t size) {
  // A refused buffer is not counted in resultBuffersGiven.
  if (refuseResultBuffers) return nullptr;
  ++resultBuffersGiven;
  s_->resultBuffers.emplace_back(new char[size]);
  std::memset(s_->resultBuffers.back().get(), 0x7E, size);  // not zero: the plug-in must terminate it
  return s_->resultBuffers.back().get();
}

}  // namespace vxt
