// Creation from stored edit data of any bytes and any size word, for every plug-in: the record is
// handed over in a block of exactly the size its word names, so the sanitizer stops any read past
// it; the object is the one that the same bytes in the full layout, zero beyond the size, give; and
// once destroyed it holds no font, image, surface, reader, file or memory block.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "framework/records.h"
#include "fuzz/fuzz_support.h"
#include "plugins/billboard/billboard_records.h"
#include "plugins/camera/camera_records.h"
#include "plugins/image_overlay/image_overlay_records.h"
#include "plugins/light/light_records.h"
#include "plugins/materials/materials_records.h"
#include "plugins/movement/movement_records.h"
#include "plugins/primitive/primitive_records.h"
#include "plugins/text_overlay/text_overlay_records.h"
#include "testkit/standins/engine.h"
#include "testkit/standins/gdi32_standin.h"
#include "testkit/standins/heap_balance.h"
#include "testkit/standins/host.h"
#include "testkit/standins/kernel32_standin.h"
#include "testkit/standins/tavrel_standin.h"
#include "testkit/standins/user32_standin.h"
#include "vx_plugin_list.h"

namespace {

// The first byte of an input picks the plug-in, by its place in the list of the shipped plug-ins.
constexpr size_t kPluginCount = sizeof vx::kShippedPlugins / sizeof vx::kShippedPlugins[0];
// Where each record's fixed fields end and the part whose length the size word alone gives (the
// materials' records, the image overlay's ids, the text overlay's text) begins.
struct TailOffset {
  const char* code;
  size_t offset;
};
constexpr TailOffset kTailOffsets[] = {
    {"LI", sizeof(vx::light::LightEditData)},
    {"PR", sizeof(vx::primitive::PrimitiveEditData)},
    {"MA", vx::materials::kEditDataFixedSize},
    {"CA", sizeof(vx::camera::CameraEditData)},
    {"MO", sizeof(vx::movement::MovementEditData)},
    {"BI", sizeof(vx::billboard::BillboardEditData)},
    {"IM", offsetof(vx::image_overlay::ImageOverlayEditData, ImageIds)},
    {"2T", offsetof(vx::text_overlay::TextOverlayEditData, Text)},
};

struct World {
  std::unique_ptr<vxt::PluginLibrary> libs[kPluginCount];
  vxt::Frame frame;
  std::unique_ptr<vxt::StandInEngine> engine;
};
World* g_world = nullptr;
size_t g_tailOffset[kPluginCount];

size_t TailOffsetOf(const char* code) {
  for (const TailOffset& t : kTailOffsets)
    if (std::strcmp(t.code, code) == 0) return t.offset;
  std::fprintf(stderr, "edit_data: no tail offset for plug-in %s\n", code);
  std::abort();
}

// The run data that creation, a first frame and destruction leave, created in one fixed slot.
std::vector<uint8_t> Lifecycle(vxt::PluginLibrary& lib, const void* editData) {
  vxt::Frame& frame = g_world->frame;
  std::srand(1);  // a creation may draw a random number: the same one each time
  vx::RunDataHeader* rd = frame.Create(lib, editData, 5, 7, 9);
  frame.Handle(lib, rd);
  auto destroy = lib.Export<int32_t(VX_STDCALL*)(vx::RunDataHeader*, uint32_t)>("DestroyRunObject");
  destroy(rd, 0);
  const auto* bytes = reinterpret_cast<const uint8_t*>(rd);
  std::vector<uint8_t> image(bytes, bytes + lib.runDataSize());
  frame.RemoveObject(rd);
  return image;
}

void CheckNothingHeld() {
  VX_FUZZ_CHECK(vxt::Gdi().liveFonts() == 0);
  VX_FUZZ_CHECK(vxt::Tavrel().liveImages() == 0);
  VX_FUZZ_CHECK(vxt::Tavrel().liveSurfaces() == 0);
  VX_FUZZ_CHECK(vxt::Tavrel().liveReaders() == 0);
  VX_FUZZ_CHECK(vxt::Tavrel().openHandles() == 0);
  VX_FUZZ_CHECK(vxt::Kernel32().liveBlocks() == 0);
  VX_FUZZ_CHECK(vxt::Gdi().errors.empty());
  VX_FUZZ_CHECK(vxt::Tavrel().errors.empty());
  VX_FUZZ_CHECK(g_world->frame.errors.empty());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_world = new World;
  for (size_t i = 0; i < kPluginCount; ++i) {
    g_world->libs[i] = std::make_unique<vxt::PluginLibrary>(vx::kShippedPlugins[i].file);
    g_tailOffset[i] = TailOffsetOf(vx::kShippedPlugins[i].code);
  }
  g_world->engine = std::make_unique<vxt::StandInEngine>(g_world->frame);
  vxt::ResetTavrel();
  vxt::ResetGdi();
  vxt::ResetKernel32();
  vxt::ResetUser32();
  vxt::InstallTavrel(g_world->frame);
  return 0;
}

int vxf::TestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  vxt::PluginLibrary& lib = *g_world->libs[data[0] % kPluginCount];
  const uint8_t* given = data + 1;
  const size_t givenSize = size - 1;

  const vxf::StoredRecord stored = vxf::MakeStoredRecord(given, givenSize);
  const size_t storedSize = stored.size;

  // The same record with every fixed field present, zero beyond its size, or all zero when it is
  // too short for its header; its variable part is as long as the stored one's.
  const size_t fixedEnd = g_tailOffset[data[0] % kPluginCount];
  const size_t referenceSize = std::max(storedSize, fixedEnd);
  std::vector<uint8_t> reference(std::max<size_t>(referenceSize, lib.infos().editDataSize), 0);
  if (storedSize >= sizeof(vx::EditDataHeader)) std::memcpy(reference.data(), stored.bytes.get(), storedSize);
  const uint32_t referenceWord = uint32_t(referenceSize);
  std::memcpy(reference.data(), &referenceWord, sizeof referenceWord);

  const std::vector<uint8_t> fromStored = Lifecycle(lib, stored.bytes.get());
  CheckNothingHeld();
  const std::vector<uint8_t> fromFull = Lifecycle(lib, reference.data());
  CheckNothingHeld();
  VX_FUZZ_CHECK(fromStored == fromFull);
  // The stand-ins' records of each call are not needed across inputs.
  vxt::ReleaseRecord(g_world->engine->messages);
  vxt::ReleaseRecord(g_world->frame.raised);
  vxt::ReleaseRecord(vxt::Gdi().requests);
  vxt::ReleaseRecord(vxt::Tavrel().addCalls);
  vxt::ReleaseRecord(vxt::Tavrel().deletedIds);
  vxt::ReleaseRecord(vxt::Tavrel().blitRects);
  vxt::ReleaseRecord(vxt::Tavrel().decodeFlags);
  vxt::ReleaseRecord(vxt::Tavrel().prototypeDepths);
  vxt::ReleaseRecord(vxt::Tavrel().openedPaths);
  vxt::ReleaseRecord(vxt::User32().calls);
  vxt::ReleaseRecord(vxt::User32().clipsSet);
  vxt::ReleaseRecord(vxt::User32().positionsAsked);
  return 0;
}
