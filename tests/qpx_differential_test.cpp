// The shipped .qpx against its Linux twin, in one process: for every plug-in of dist/, the same
// script of every action, condition and expression, with varied parameters, must give the same
// engine messages, results, run data, raised conditions and host-side faults on both images.
//
// Addresses cannot agree between two images, so a word that is an address is compared by what it
// names: a host record of the script (the frame, the engine, the objects) or a place in one, a
// local of the caller, a text of the same bytes
// in a block of exactly its length, another heap block, a handle a stand-in gave out, or the
// plug-in's own code and data. Every other word, and every
// byte that is not a whole aligned word, is compared as it is.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/lookup.h"
#include "framework/records.h"
#include "framework/registry.h"
#include "testkit/standins/engine.h"
#include "testkit/standins/gdi32_standin.h"
#include "testkit/standins/heap_probe.h"
#include "testkit/standins/host.h"
#include "testkit/standins/kernel32_standin.h"
#include "testkit/standins/tavrel_standin.h"
#include "testkit/standins/user32_standin.h"
#include "testkit/standins/win32_imports.h"

namespace {

using namespace vxt;
using vx::AceKind;

std::vector<std::string> ShippedPlugins() {
  std::vector<std::string> names;
  if (DIR* dir = opendir(VX_DIST_DIR)) {
    // The 64-bit form: the plain one gives up on this file system's large inode numbers.
    while (dirent64* e = readdir64(dir)) {
      const std::string name = e->d_name;
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".qpx") == 0) names.push_back(name.substr(0, name.size() - 4));
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The parameter types of every entry, from the twin's registry (the .qpx has no registry view).
struct Entry {
  std::string title;
  std::vector<uint16_t> types;
};
struct Entries {
  std::vector<Entry> of[3];
};

Entries ReadEntries(const PluginLibrary& twin) {
  Entries e;
  for (AceKind kind : {AceKind::Condition, AceKind::Action, AceKind::Expression})
    for (const vx::AceEntry* entry : twin.table(kind))
      e.of[int(kind)].push_back(Entry{entry->title != nullptr ? entry->title : "", entry->paramTypes});
  return e;
}

constexpr int kRounds = 4;
const std::string kImageFile = "differential.vxpi";

// One image's side of the script: a frame with an engine and two objects of the plug-in.
class Script {
 public:
  explicit Script(PluginLibrary& lib) : lib_(lib) {
    ResetKernel32();
    ResetGdi();
    ResetUser32();
    ResetTavrel();
    InstallTavrel(frame_);
    Tavrel().files[kImageFile] = EncodeTestImage(4, 3, 32, true, 0x00FF00FF);
    std::srand(1);  // both images draw the same numbers from the C library
    const win32::StackRange stack = win32::CurrentStackRange();
    stackLow_ = stack.low;
    stackHigh_ = stack.high;
    // Each message is written down while it is sent: the addresses in it name live records only then.
    // (Codes beyond the range are written down after the step, with whatever their addresses name then.)
    for (int32_t code = 0; code < 1024; ++code)
      engine_.handlers[code] = [this](const vx::EngineMessageBlock&, vx::EngineMessageBlock*) { WriteDown(); };
    // A node's attach message (camera 4, light 6, billboard 7, primitive 11) gets a node handle, so
    // that the node's later actions reach the engine: the engine writes it into the word after the
    // node's link to the engine, the last word of the record that names the engine.
    for (int32_t code : {4, 6, 7, 11}) {
      engine_.handlers[code] = [this](const vx::EngineMessageBlock& request, vx::EngineMessageBlock*) {
        WriteDown();
        auto* record = reinterpret_cast<uint8_t*>(uintptr_t(request.extra));
        const size_t size = frame_.SizeOf(record);
        const uint32_t engine = uint32_t(reinterpret_cast<uintptr_t>(engine_.rd()));
        for (size_t at = size >= 8 ? (size - 8) & ~size_t(3) : 0; size >= 8; at -= 4) {
          uint32_t word;
          std::memcpy(&word, record + at, 4);
          if (word == engine) {
            const int32_t handle = 0x4E0D;
            std::memcpy(record + at + 4, &handle, 4);
            break;
          }
          if (at == 0) break;
        }
      };
    }
  }

  std::vector<std::string> Trace() {
    for (int round = 0; round < kRounds; ++round) {
      // Zeros, then every byte 1 (switches on, automatic attachment among them), under the header
      // the host writes: the record's size and the current version.
      std::vector<uint8_t> edit(lib_.infos().editDataSize, uint8_t(round % 2));
      if (edit.size() >= sizeof(vx::EditDataHeader)) {
        vx::EditDataHeader header{};
        std::memcpy(&header, edit.data(), sizeof header);
        header.size = uint32_t(edit.size());
        header.version = lib_.infos().editDataVersion;
        std::memcpy(edit.data(), &header, sizeof header);
      }
      names_.clear();
      snapshots_.clear();
      names_[frame_.header()] = "@frame";
      names_[engine_.rd()] = "@engine";
      object_ = frame_.Create(lib_, edit.data(), 10 * round, -5 * round);
      names_[object_] = "@object";
      other_ = frame_.Create(lib_, edit.data(), 3, 4);
      names_[other_] = "@other";
      Note("round " + std::to_string(round) + " created", 0);
      Note("handle", frame_.Handle(lib_, object_));
      Note("handle other", frame_.Handle(lib_, other_));
      const int counts[3] = {lib_.infos().numConditions, lib_.infos().numActions, lib_.infos().numExpressions};
      for (int n = 0; n < counts[int(AceKind::Action)]; ++n)
        Note("action " + std::to_string(n), frame_.Action(lib_, object_, n, Params(AceKind::Action, n, round)));
      for (int n = 0; n < counts[int(AceKind::Condition)]; ++n)
        Note("condition " + std::to_string(n),
             frame_.Condition(lib_, object_, n, Params(AceKind::Condition, n, round)));
      for (int n = 0; n < counts[int(AceKind::Expression)]; ++n) {
        object_->flags = 0;
        const int32_t result = frame_.Expression(lib_, object_, n, Params(AceKind::Expression, n, round));
        std::string shown = Word(uint32_t(result));
        if ((object_->flags & vx::kStringResultFlag) != 0 && result != 0)
          shown += " \"" + std::string(reinterpret_cast<const char*>(uintptr_t(uint32_t(result)))) + "\"";
        Note("expression " + std::to_string(n) + " flags " + std::to_string(object_->flags), 0, shown);
      }
      Note("handle again", frame_.Handle(lib_, object_));
      frame_.Destroy(lib_, other_);
      other_ = nullptr;
      frame_.Destroy(lib_, object_);
      object_ = nullptr;
      Note("destroyed", 0);
      Observe("ownership", "kernel32 " + std::to_string(Kernel32().liveBlocks()) + " fonts " +
                               std::to_string(Gdi().liveFonts()) + " images " + std::to_string(Tavrel().liveImages()) +
                               " surfaces " + std::to_string(Tavrel().liveSurfaces()) + " readers " +
                               std::to_string(Tavrel().liveReaders()) + " files " +
                               std::to_string(Tavrel().openHandles()));
    }
    return trace_;
  }

  static Entries* entries;

 private:
  // Varied per round: numbers of both kinds and signs and fixed values of objects, empty, short,
  // long and file-name texts, the engine, another object and no object.
  std::vector<Param> Params(AceKind kind, int n, int round) {
    std::vector<Param> params;
    const Entry& entry = entries->of[int(kind)].at(size_t(n));
    for (size_t i = 0; i < entry.types.size(); ++i) {
      const uint16_t type = entry.types[i];
      const int k = round + int(i);
      const bool text = kind == AceKind::Expression ? type == vx::EXPR_PARAM_TEXT
                                                    : (type == vx::PARAM_TEXT || type == vx::PARAM_FILE_TEXT ||
                                                       type == vx::PARAM_MESH_FILE);
      if (kind != AceKind::Expression && type == vx::PARAM_OBJECT) {
        const RunDataHeader* choices[3] = {engine_.rd(), other_, nullptr};
        params.push_back(Object(choices[k % 3]));
      } else if (text) {
        const std::string texts[4] = {kImageFile, "", std::string(300, 'q') + "12.5", "Name 2"};
        params.push_back(Text(texts[round % 4]));
      } else {
        // Among the numbers the fixed values by which the game names the engine and the other object.
        const Param numbers[6] = {Int(1),  Float(2.5f),     Int(engine_.fixedValue()),
                                  Int(-7), Float(-1.0e6f), Int(vx::FixedValueOf(other_))};
        params.push_back(numbers[k % 6]);
      }
    }
    return params;
  }

  std::string Word(uint32_t w) {
    char buffer[64];
    const void* p = reinterpret_cast<const void*>(uintptr_t(w));
    if (w == 0) return "0";
    for (const auto& named : names_) {
      if (p == named.first) return named.second;
      const size_t size = frame_.SizeOf(named.first);
      if (p > named.first && p < static_cast<const uint8_t*>(named.first) + size)
        return named.second + "+" + std::to_string(static_cast<const uint8_t*>(p) - static_cast<const uint8_t*>(named.first));
    }
    // The sender's own locals (the two builds lay their frames out differently).
    if (p >= stackLow_ && p < stackHigh_) return "@stack";
    if (lib_.Owns(p)) return "@plug-in";
    if (HeapProbeAvailable() && HeapHolds(p)) {
      // A text is compared by its bytes and its exact block; other blocks are the plug-in's own
      // structures, whose layout the two compilers may choose differently.
      const size_t size = HeapBlockSize(p);
      const char* text = static_cast<const char*>(p);
      if (size > 0 && std::memchr(text, 0, size) == text + size - 1) return "@text\"" + std::string(text) + "\"";
      return "@heap";
    }
    // Handles the stand-ins give out count on through the whole process.
    if (Gdi().fonts.count(const_cast<void*>(p)) != 0) return "@font";
    if (Kernel32().blocks.count(const_cast<void*>(p)) != 0) return "@block";
    std::snprintf(buffer, sizeof buffer, "%08x", w);
    return buffer;
  }

  std::string Bytes(const uint8_t* bytes, size_t size) {
    std::string out;
    size_t i = 0;
    for (; i + 4 <= size; i += 4) {
      uint32_t w;
      std::memcpy(&w, bytes + i, 4);
      out += Word(w) + " ";
    }
    for (; i < size; ++i) out += std::to_string(bytes[i]) + " ";
    return out;
  }

  void WriteDown() {
    const StandInEngine::Message& m = engine_.messages.front();
    std::string line = "message " + std::to_string(m.code) + " " +
                       Bytes(reinterpret_cast<const uint8_t*>(&m.request), sizeof m.request);
    if (m.hadReply) line += "reply " + Bytes(reinterpret_cast<const uint8_t*>(&m.replyOnEntry), sizeof m.replyOnEntry);
    messages_.push_back(line + "subject " + Bytes(m.subject.data(), m.subject.size()));
    engine_.messages.erase(engine_.messages.begin());
  }

  void Observe(const std::string& step, const std::string& what) { trace_.push_back(step + ": " + what); }

  // Everything a step can change: its result, the engine's messages, the objects' run data, the
  // raised conditions and what the host and the stand-ins found wrong.
  void Note(const std::string& step, int32_t result, std::string shown = std::string()) {
    Observe(step, "result " + (shown.empty() ? Word(uint32_t(result)) : shown));
    while (!engine_.messages.empty()) WriteDown();
    for (const std::string& message : messages_) Observe(step, message);
    messages_.clear();
    for (RunDataHeader* rd : {object_, other_}) {
      if (rd == nullptr) continue;
      // Unchanged bytes read as they did at the last step (most steps change little).
      const auto* bytes = reinterpret_cast<const uint8_t*>(rd);
      Snapshot& last = snapshots_[rd];
      if (last.bytes.size() != size_t(lib_.runDataSize()) ||
          std::memcmp(last.bytes.data(), bytes, last.bytes.size()) != 0) {
        last.bytes.assign(bytes, bytes + lib_.runDataSize());
        last.shown = Bytes(bytes, last.bytes.size());
      }
      Observe(step, "run data " + last.shown);
    }
    for (const Frame::Raise& r : frame_.raised) Observe(step, "raised " + Word(uint32_t(uintptr_t(r.object))) + " " + std::to_string(r.number));
    frame_.raised.clear();
    for (std::vector<std::string>* errors : {&frame_.errors, &Kernel32().errors, &Gdi().errors, &Tavrel().errors}) {
      for (const std::string& e : *errors) Observe(step, "fault " + e);
      errors->clear();
    }
    for (const std::string& call : User32().calls) Observe(step, "user32 " + call);
    User32().calls.clear();
  }

  PluginLibrary& lib_;
  Frame frame_;
  StandInEngine engine_{frame_};
  RunDataHeader* object_ = nullptr;
  RunDataHeader* other_ = nullptr;
  std::vector<std::string> trace_;
  std::vector<std::string> messages_;  // written down since the last step
  std::map<const void*, std::string> names_;  // the host records of the current round
  struct Snapshot {
    std::vector<uint8_t> bytes;
    std::string shown;
  };
  std::map<const RunDataHeader*, Snapshot> snapshots_;
  const void* stackLow_ = nullptr;
  const void* stackHigh_ = nullptr;
};
Entries* Script::entries = nullptr;

TEST(QpxDifferential, EveryShippedPluginBehavesAsItsTwin) {
  const std::vector<std::string> plugins = ShippedPlugins();
  ASSERT_FALSE(plugins.empty()) << "no .qpx in " << VX_DIST_DIR << ": build the windows-i686 preset first";
  for (const std::string& name : plugins) {
    SCOPED_TRACE(name);
    PluginLibrary twin(name, PluginImage::Twin);
    PluginLibrary qpx(name, PluginImage::Qpx);
    ASSERT_EQ(qpx.image(), PluginImage::Qpx);
    EXPECT_EQ(std::memcmp(&twin.infos().numConditions, &qpx.infos().numConditions,
                          sizeof(vx::RunObjectInfos) - offsetof(vx::RunObjectInfos, numConditions)),
              0)
        << "run information beyond the routine arrays";
    ASSERT_EQ(twin.runDataSize(), qpx.runDataSize());
    for (const vx::RunObjectInfos* infos : {&twin.infos(), &qpx.infos()}) {
      EXPECT_EQ(infos->conditions[infos->numConditions], nullptr);
      EXPECT_EQ(infos->actions[infos->numActions], nullptr);
      EXPECT_EQ(infos->expressions[infos->numExpressions], nullptr);
    }
    Entries entries = ReadEntries(twin);
    Script::entries = &entries;
    const std::vector<std::string> expected = Script(twin).Trace();
    const std::vector<std::string> actual = Script(qpx).Trace();
    int shown = 0;
    for (size_t i = 0; i < std::max(expected.size(), actual.size()) && shown < 10; ++i) {
      const std::string e = i < expected.size() ? expected[i] : "(nothing)";
      const std::string a = i < actual.size() ? actual[i] : "(nothing)";
      if (e != a) {
        ADD_FAILURE() << "twin: " << e << "\n.qpx: " << a;
        ++shown;
      }
    }
    EXPECT_EQ(expected.size(), actual.size());
    const auto messages = std::count_if(expected.begin(), expected.end(),
                                        [](const std::string& line) { return line.find(": message ") != std::string::npos; });
    std::printf("%s: %zu observations compared, %zu of them engine messages\n", name.c_str(), expected.size(),
                size_t(messages));
  }
}

}  // namespace
