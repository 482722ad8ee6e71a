// Every condition, action and expression of every plug-in, taken from the routine arrays the
// plug-in hands the host, called with the worst values the host, the engine and the game can hand
// over: int32 extremes, NaN, infinities and -0.0, null, empty, huge and odd texts, fixed values of
// free slots and of other kinds of objects, and an engine that is missing, silent, gone, reused by
// another kind of object or without a message routine. Nothing may crash (the sanitizers watch),
// fetch a parameter the wrong way, hold on to an image, surface, reader, file, font, memory block
// or heap memory after destruction, or keep a fresh object from answering correctly afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/lookup.h"
#include "framework/records.h"
#include "framework/registry.h"
#include "framework/services.h"
#include "plugins/materials/materials_records.h"
#include "plugins/billboard/billboard_node.h"
#include "plugins/camera/camera_node.h"
#include "plugins/light/light_node.h"
#include "plugins/primitive/primitive_node.h"
#include "testkit/fixtures/materials_media_support.h"
#include "testkit/fixtures/materials_support.h"
#include "testkit/standins/engine.h"
#include "testkit/standins/gdi32_standin.h"
#include "testkit/standins/heap_balance.h"
#include "testkit/standins/host.h"
#include "testkit/standins/kernel32_standin.h"
#include "testkit/standins/tavrel_standin.h"
#include "testkit/standins/user32_standin.h"
#include "vx_plugin_list.h"

using namespace vxt;
using vx::AceKind;

namespace {

constexpr uint32_t kActiveId = vx::FourCC('A', 'C', 'T', 'V');
// Large enough for any record layout the plug-ins know, so that a plug-in that takes this object
// for one of its own kinds reads garbage, not past the record.
constexpr size_t kOtherObjectSize = 0x600;
constexpr int kFreeSlot = 41;
// A file the host has, named by one of the bad texts as well.
const char kFileName[] = "not a number";

// ---------------------------------------------------------------- the plug-ins

struct PluginCase {
  const char* name;
  // The stored edit data each object is created from.
  std::function<std::vector<uint8_t>(size_t size)> editData;
  // A query that must answer correctly on a fresh object once the walk is over.
  std::function<void(Frame&, PluginLibrary&)> knownGood;
  // What the engine does to the object before the walk, beyond the first frame's attachment.
  std::function<void(RunDataHeader* rd, RunDataHeader* engine)> engineStart = nullptr;
};

std::vector<uint8_t> ZeroRecord(size_t size, size_t autoAddOffset = 0) {
  std::vector<uint8_t> bytes(size, 0);
  const uint32_t word = uint32_t(size);
  std::memcpy(bytes.data(), &word, sizeof word);
  if (autoAddOffset != 0) bytes[autoAddOffset] = 1;
  return bytes;
}

int Number(const PluginLibrary& lib, AceKind kind, const char* title) {
  const vx::AceTable& table = lib.table(kind);
  for (size_t i = 0; i < table.size(); ++i)
    if (std::strcmp(table[i]->title, title) == 0) return int(i);
  ADD_FAILURE() << lib.name() << " has no entry \"" << title << "\"";
  return -1;
}

void NodeKnownGood(Frame& frame, PluginLibrary& lib) {
  RunDataHeader* rd = frame.Create(lib, ZeroRecord(lib.infos().editDataSize).data());
  frame.Action(lib, rd, Number(lib, AceKind::Action, "Set X Coordinate to %0"), {Float(12.5f)});
  EXPECT_EQ(frame.FloatExpression(lib, rd, Number(lib, AceKind::Expression, "XPosition(")), 12.5f);
  frame.Destroy(lib, rd);
}

const PluginCase kPlugins[] = {
    {"VorlanxLI", [](size_t size) { return ZeroRecord(size, vx::light::LightNode::kEditAutoAddOffset); }, NodeKnownGood},
    {"VorlanxPR", [](size_t size) { return ZeroRecord(size, vx::primitive::PrimitiveNode::kEditAutoAddOffset); }, NodeKnownGood},
    {"VorlanxMA",
     [](size_t) { return materials::EditData({materials::StoredRecord("A")}); },
     [](Frame& frame, PluginLibrary& lib) {
       RunDataHeader* rd = frame.Create(lib, materials::EditData({materials::StoredRecord("A")}).data());
       EXPECT_EQ(frame.Expression(lib, rd, Number(lib, AceKind::Expression, "MaterialCount(")), 1);
       frame.Destroy(lib, rd);
     },
     // The engine calls the shader-constants callback, so that the constant actions send to it.
     [](RunDataHeader* rd, RunDataHeader* engine) {
       vx::EngineMessageBlock block{};
       block.addressee = vx::Word(rd);
       block.subject = vx::Word(engine);
       block.extra = 0x5C;
       block.b = 0x00030007;
       auto callback = *vx::FieldAt<vx::ShaderConstantsCallback>(rd, offsetof(vx::materials::MaterialsRunData, ShaderCallback));
       callback(&block);
     }},
    {"VorlanxCA", [](size_t size) { return ZeroRecord(size, vx::camera::CameraNode::kEditAutoAddOffset); }, NodeKnownGood},
    {"VorlanxMO", [](size_t size) { return ZeroRecord(size); },
     [](Frame& frame, PluginLibrary& lib) {
       RunDataHeader* rd = frame.Create(lib, ZeroRecord(lib.infos().editDataSize).data());
       EXPECT_EQ(frame.FloatExpression(lib, rd, Number(lib, AceKind::Expression, "DistanceBetween("),
                                       {Float(0), Float(0), Float(0), Float(3), Float(4), Float(0)}),
                 5.0f);
       frame.Destroy(lib, rd);
     }},
    {"VorlanxBI", [](size_t size) { return ZeroRecord(size, vx::billboard::BillboardNode::kEditAutoAddOffset); }, NodeKnownGood},
    {"VorlanxIM", [](size_t size) { return ZeroRecord(size, 0x14); },
     [](Frame& frame, PluginLibrary& lib) {
       RunDataHeader* rd = frame.Create(lib, ZeroRecord(lib.infos().editDataSize).data());
       frame.Action(lib, rd, Number(lib, AceKind::Action, "Set Object Width to %0"), {Int(77)});
       EXPECT_EQ(frame.Expression(lib, rd, Number(lib, AceKind::Expression, "ObjWidth(")), 77);
       frame.Destroy(lib, rd);
     }},
    {"Vorlanx2T", [](size_t size) { return ZeroRecord(size, 0x18); },
     [](Frame& frame, PluginLibrary& lib) {
       RunDataHeader* rd = frame.Create(lib, ZeroRecord(lib.infos().editDataSize).data());
       frame.Action(lib, rd, Number(lib, AceKind::Action, "Set Text to %0"), {Text("hello")});
       EXPECT_EQ(frame.TextExpression(lib, rd, Number(lib, AceKind::Expression, "Text$(")), "hello");
       frame.Destroy(lib, rd);
     }},
};

void PrintTo(const PluginCase& c, std::ostream* os) { *os << c.name; }

// One case per shipped plug-in; one missing from the table above has no edit data, and fails.
std::vector<PluginCase> ShippedCases() {
  std::vector<PluginCase> cases;
  for (const vx::ShippedPlugin& plugin : vx::kShippedPlugins) {
    auto found = std::find_if(std::begin(kPlugins), std::end(kPlugins),
                              [&](const PluginCase& c) { return std::strcmp(c.name, plugin.file) == 0; });
    cases.push_back(found != std::end(kPlugins) ? *found : PluginCase{plugin.file, nullptr, nullptr});
  }
  return cases;
}

// ---------------------------------------------------------------- the engine's states

enum class EngineState { None, Silent, LeftFrame, OtherKind, NoMessageRoutine };

const char* Name(EngineState s) {
  switch (s) {
    case EngineState::None: return "no engine";
    case EngineState::Silent: return "an engine that answers nothing";
    case EngineState::LeftFrame: return "an engine that left the frame";
    case EngineState::OtherKind: return "an engine record reused by another kind of object";
    case EngineState::NoMessageRoutine: return "an engine without a message routine";
  }
  return "?";
}

// ---------------------------------------------------------------- the values

// The objects a call may name.
struct Cast {
  RunDataHeader* self;
  RunDataHeader* engine;  // null once it is gone
  RunDataHeader* other;   // an object of a kind no plug-in knows
  int32_t engineFixedValue;
};

constexpr int kValueSets = 9;

std::string Repeat(const std::string& piece, size_t times) {
  std::string s;
  s.reserve(piece.size() * times);
  for (size_t i = 0; i < times; ++i) s += piece;
  return s;
}

int32_t IntValue(int set, const Cast& c) {
  switch (set) {
    case 0: return 0;
    case 1: return -1;
    case 2: return std::numeric_limits<int32_t>::min();
    case 3: return std::numeric_limits<int32_t>::max();
    case 4: return vx::FixedValueOf(c.other);
    case 5: return kFreeSlot;  // the fixed value of a free slot
    case 6: return c.engineFixedValue;
    case 7: return vx::FixedValueOf(c.self);
    default: return 65536;
  }
}

float FloatValue(int set) {
  switch (set) {
    case 0: return std::numeric_limits<float>::quiet_NaN();
    case 1: return std::numeric_limits<float>::infinity();
    case 2: return -std::numeric_limits<float>::infinity();
    case 3: return -0.0f;
    case 4: return FLT_MAX;
    case 5: return -FLT_MAX;
    case 6: return std::numeric_limits<float>::denorm_min();
    case 7: return 3.0f;
    default: return -1e30f;
  }
}

Param TextValue(int set) {
  switch (set) {
    case 0: return NullText();
    case 1: return Text("");
    case 2: return Text(std::string(70000, 'x'));
    case 3: return Text(std::string(40, ','));
    case 4: return Text(kFileName);
    case 5: return Text("1,2,3|4,5,6|nan,inf,-1e40|");
    case 6: return Text(Repeat("1234567890.5e3,", 5000));
    case 7: return Text("|||,,,|");
    default: return Text("\xff\xfe\x80 \t-");
  }
}

RunDataHeader* ObjectValue(int set, const Cast& c) {
  switch (set % 4) {
    case 0: return nullptr;
    case 1: return c.engine;
    case 2: return c.self;
    default: return c.other;
  }
}

// ---------------------------------------------------------------- the parameters

enum class Slot { Int, Float, Text, Object };

// What each parameter is, from the registry: objects and texts by their type code; a number is
// fetched as an integer or as a float, which the registry does not say, so one trial call with
// integers shows which ones the routine fetches as floats.
std::vector<Slot> SlotsOf(const vx::AceEntry& entry, AceKind kind) {
  std::vector<Slot> slots;
  for (uint16_t type : entry.paramTypes) {
    if (kind == AceKind::Expression) {
      slots.push_back(type == vx::EXPR_PARAM_TEXT ? Slot::Text : Slot::Int);
    } else if (type == vx::PARAM_OBJECT) {
      slots.push_back(Slot::Object);
    } else if (type == vx::PARAM_TEXT || type == vx::PARAM_FILE_TEXT || type == vx::PARAM_MESH_FILE) {
      slots.push_back(Slot::Text);
    } else {
      slots.push_back(Slot::Int);
    }
  }
  return slots;
}

std::vector<Param> Build(const std::vector<Slot>& slots, int set, const Cast& c) {
  std::vector<Param> params;
  for (size_t i = 0; i < slots.size(); ++i) {
    const int v = (set + int(i)) % kValueSets;  // neighbours differ, so ranges are tried both ways round
    switch (slots[i]) {
      case Slot::Int: params.push_back(Int(IntValue(v, c))); break;
      case Slot::Float: params.push_back(Float(FloatValue(v))); break;
      case Slot::Text: params.push_back(TextValue(v)); break;
      case Slot::Object: params.push_back(Object(ObjectValue(v, c))); break;
    }
  }
  return params;
}

// Plausible calls, which take the object into the states that the bad values then meet (attached,
// owning images, with materials and movements): every number 0 (a first index) or the engine's
// fixed value, in every mix when there are few, every text the name of a file the host has, every
// float 1.0 and every object the engine.
std::vector<std::vector<Param>> Plausible(const std::vector<Slot>& slots, const Cast& c) {
  size_t ints = 0;
  for (Slot s : slots) ints += s == Slot::Int ? 1 : 0;
  const uint32_t mixes = ints <= 4 ? 1u << ints : 2u;
  std::vector<std::vector<Param>> calls;
  for (uint32_t mix = 0; mix < mixes; ++mix) {
    std::vector<Param> params;
    size_t n = 0;
    for (Slot s : slots) {
      switch (s) {
        case Slot::Int: {
          const bool engine = ints <= 4 ? ((mix >> n++) & 1) != 0 : mix == 1;
          params.push_back(Int(engine ? c.engineFixedValue : 0));
          break;
        }
        case Slot::Float: params.push_back(Float(1.0f)); break;
        case Slot::Text: params.push_back(Text(kFileName)); break;
        case Slot::Object: params.push_back(Object(c.engine)); break;
      }
    }
    calls.push_back(std::move(params));
  }
  return calls;
}

// ---------------------------------------------------------------- the walk

class BadInput : public ::testing::TestWithParam<PluginCase> {
 protected:
  void SetUp() override {
    ResetTavrel();
    ResetGdi();
    ResetKernel32();
    ResetUser32();
    ASSERT_TRUE(GetParam().editData) << "no bad-input case for " << GetParam().name << ": add its row to kPlugins";
    lib = std::make_unique<PluginLibrary>(GetParam().name);
  }

  int32_t Call(Frame& frame, AceKind kind, int number, std::vector<Param> params, RunDataHeader* rd) {
    switch (kind) {
      case AceKind::Condition: return frame.Condition(*lib, rd, number, std::move(params), 0x11, 0x22);
      case AceKind::Action: return frame.Action(*lib, rd, number, std::move(params), 0x11, 0x22);
      case AceKind::Expression: break;
    }
    rd->flags &= uint16_t(~(vx::kFloatResultFlag | vx::kStringResultFlag));
    return frame.Expression(*lib, rd, number, std::move(params));
  }

  // The trial call: integers for every number, and the parameters the routine fetched as floats.
  std::vector<Slot> Probe(Frame& frame, AceKind kind, int number, RunDataHeader* rd) {
    std::vector<Slot> slots = SlotsOf(*lib->table(kind)[size_t(number)], kind);
    std::vector<Param> params;
    for (Slot s : slots) {
      params.push_back(s == Slot::Text ? Text("0") : s == Slot::Object ? Object(nullptr) : Int(0));
    }
    frame.errors.clear();
    Call(frame, kind, number, std::move(params), rd);
    for (const std::string& error : frame.errors) {
      size_t index;
      char fetched[16];
      if (std::sscanf(error.c_str(), "parameter %zu fetched as %15[0-9]", &index, fetched) == 2 &&
          std::string(fetched) == "2" && index < slots.size() && slots[index] == Slot::Int) {
        slots[index] = Slot::Float;
      } else {
        ADD_FAILURE() << "trial call: " << error;
      }
    }
    frame.errors.clear();
    return slots;
  }

  void CheckResult(AceKind kind, const vx::AceEntry& entry, RunDataHeader* rd, int32_t result) {
    if (kind != AceKind::Expression) return;
    if (entry.flags == vx::EXPR_TEXT) {
      EXPECT_NE(rd->flags & vx::kStringResultFlag, 0) << "a text result is marked as text";
      ASSERT_NE(result, 0) << "a text result is never a null address";
      const char* text = reinterpret_cast<const char*>(uintptr_t(uint32_t(result)));
      EXPECT_LT(std::strlen(text), size_t(1) << 24);  // readable up to its end
    }
    // A float entry may answer an integer on purpose (its result kind is the routine's to mark).
  }

  // The walk of one object, inside a heap balance: once the object is destroyed and a fresh one has
  // answered, the plug-in holds no more heap than before it.
  void Walk(EngineState state) {
    SCOPED_TRACE(Name(state));
    const std::vector<uint8_t> edit = GetParam().editData(lib->infos().editDataSize);
    HeapBalance balance(*lib, edit.data(), std::string("the walk with ") + Name(state));
    WalkObject(state, edit);
  }

  // Everything the walk makes (frame, engine, objects, records) is gone when it returns.
  void WalkObject(EngineState state, const std::vector<uint8_t>& edit) {
    Frame frame;
    InstallTavrel(frame);
    std::unique_ptr<StandInEngine> engine;
    if (state != EngineState::None) engine = std::make_unique<StandInEngine>(frame);
    RunDataHeader* other = frame.AddObject(kOtherObjectSize, kActiveId, -1, 7);
    RunDataHeader* rd = frame.Create(*lib, edit.data());
    frame.Handle(*lib, rd);  // the first frame attaches to the engine where the plug-in does so itself

    if (engine && GetParam().engineStart) GetParam().engineStart(rd, engine->rd());
    // A file that the texts name, so that loads get as far as the bank and the engine.
    Tavrel().files[kFileName] = EncodeTestImage(4, 3);
    Cast cast{rd, engine ? engine->rd() : nullptr, other, engine ? engine->fixedValue() : 0};
    switch (state) {
      case EngineState::LeftFrame:
        engine->LeaveFrame();
        cast.engine = nullptr;
        break;
      case EngineState::OtherKind: engine->ReuseRecordAs(kActiveId); break;
      case EngineState::NoMessageRoutine: engine->ClearMessageProc(); break;
      default: break;
    }

    for (AceKind kind : {AceKind::Condition, AceKind::Action, AceKind::Expression}) {
      const vx::AceTable& table = lib->table(kind);
      for (size_t number = 0; number < table.size(); ++number) {
        const vx::AceEntry& entry = *table[number];
        SCOPED_TRACE(std::string(kind == AceKind::Condition ? "condition " : kind == AceKind::Action ? "action " : "expression ") +
                     std::to_string(number) + " \"" + entry.title + "\"");
        const std::vector<Slot> slots = Probe(frame, kind, int(number), rd);
        for (std::vector<Param>& params : Plausible(slots, cast)) {
          const int32_t result = Call(frame, kind, int(number), std::move(params), rd);
          CheckResult(kind, entry, rd, result);
          for (const std::string& error : frame.errors) ADD_FAILURE() << "plausible call: " << error;
          frame.errors.clear();
        }
        for (int set = 0; set < kValueSets; ++set) {
          SCOPED_TRACE("value set " + std::to_string(set));
          const int32_t result = Call(frame, kind, int(number), Build(slots, set, cast), rd);
          CheckResult(kind, entry, rd, result);
          frame.Handle(*lib, rd);  // a frame passes between calls
          for (const std::string& error : frame.errors) ADD_FAILURE() << error;
          frame.errors.clear();
          if (HasFatalFailure()) return;
        }
      }
    }

    if (state == EngineState::Silent) {
      EXPECT_FALSE(engine->messages.empty()) << "the walk reached the engine";
    }
    frame.Destroy(*lib, rd);
    frame.RemoveObject(other);
    ExpectNothingHeld();
    GetParam().knownGood(frame, *lib);
    ExpectNothingHeld();
    EXPECT_TRUE(frame.errors.empty()) << frame.errors.front();
  }

  void ExpectNothingHeld() {
    EXPECT_EQ(Tavrel().liveImages(), 0) << "images";
    EXPECT_EQ(Tavrel().liveSurfaces(), 0) << "surfaces";
    EXPECT_EQ(Tavrel().liveReaders(), 0) << "readers";
    EXPECT_EQ(Tavrel().openHandles(), 0) << "files";
    EXPECT_EQ(Tavrel().locks, Tavrel().unlocks) << "image locks";
    EXPECT_EQ(Gdi().liveFonts(), 0) << "fonts";
    EXPECT_EQ(Kernel32().liveBlocks(), 0) << "global blocks";
    for (const std::string& e : Tavrel().errors) ADD_FAILURE() << "runtime library: " << e;
    for (const std::string& e : Gdi().errors) ADD_FAILURE() << "GDI: " << e;
    for (const std::string& e : Kernel32().errors) ADD_FAILURE() << "KERNEL32: " << e;
  }

  std::unique_ptr<PluginLibrary> lib;
};

TEST_P(BadInput, WithoutAnEngine) { Walk(EngineState::None); }
TEST_P(BadInput, WithASilentEngine) { Walk(EngineState::Silent); }
TEST_P(BadInput, WithAnEngineThatLeftTheFrame) { Walk(EngineState::LeftFrame); }
TEST_P(BadInput, WithAnEngineRecordReusedByAnotherKind) { Walk(EngineState::OtherKind); }
TEST_P(BadInput, WithAnEngineWithoutAMessageRoutine) { Walk(EngineState::NoMessageRoutine); }

INSTANTIATE_TEST_SUITE_P(EveryPlugin, BadInput, ::testing::ValuesIn(ShippedCases()),
                         [](const ::testing::TestParamInfo<PluginCase>& info) { return std::string(info.param.name); });

}  // namespace
