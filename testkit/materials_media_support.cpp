#include "testkit/materials_media_support.h"

#include <cstring>

#include "engine/lookup.h"
#include "testkit/materials_support.h"

namespace vxt::materials {

namespace {
constexpr size_t kInfoNameOffset = 90;
}  // namespace

MaterialRecord StoredRecord(const std::string& name) {
  MaterialRecord record;
  // Zeroing first leaves every field but the name at zero, and since at most one byte less than
  // the buffer is copied, the name always ends in a terminator, even when `name` is too long.
  std::memset(&record, 0, sizeof record);
  std::strncpy(record.Name, name.c_str(), sizeof record.Name - 1);
  return record;
}

MaterialsMediaTest::MaterialsMediaTest() {
  ResetTavrel();
  InstallTavrel(frame);
  engine = std::make_unique<StandInEngine>(frame);
  for (int code : {vx::MSG_SET_VERTEX_SHADER_CONSTANT, vx::MSG_SET_PIXEL_SHADER_CONSTANT}) {
    // `code` is captured on each loop pass, so one lambda body serves both message numbers and
    // still records which one arrived.
    engine->handlers[code] = [this, code](const vx::EngineMessageBlock& request, vx::EngineMessageBlock*) {
      SentConstant c;
      c.code = code;
      c.handle = request.addressee;
      const char* name = vx::PointerFromWord<const char>(request.subject);
      c.name = name != nullptr ? name : "<null>";
      c.valuesWord = request.extra;
      c.count = request.a;
      const float* values = vx::PointerFromWord<const float>(request.extra);
      // The values are copied while the call is running; a null values word or a count of zero or
      // less leaves `values` empty.
      if (values != nullptr && c.count > 0) c.values.assign(values, values + c.count);
      constants.push_back(c);
    };
  }
  const std::vector<uint8_t> edit = EditData({});
  // The object must exist before the two adds, because `Act` runs against `rd`.
  rd = frame.Create(lib, edit.data());
  Act(kActAddMaterial, {Text("First")});
  Act(kActAddMaterial, {Text("Second")});
}

MaterialsMediaTest::~MaterialsMediaTest() = default;

void MaterialsMediaTest::TearDown() {
  DestroyObject();
  const TavrelStandIn& t = Tavrel();
  EXPECT_EQ(t.imagesDeleted, t.imagesAdded) << "every bank image the object made is deleted with it";
  EXPECT_EQ(t.liveSurfaces(), 0);
  EXPECT_EQ(t.liveReaders(), 0);
  EXPECT_EQ(t.openHandles(), 0);
  EXPECT_TRUE(t.lockedSurfaces.empty());
  EXPECT_EQ(t.errors, std::vector<std::string>{});
  EXPECT_EQ(frame.errors, std::vector<std::string>{});
}

MaterialRecord& MaterialsMediaTest::M(int32_t index) {
  const int32_t address = Expr(kExprGetMaterial, {Int(index)});
  EXPECT_NE(address, -1) << "material " << index;
  return *vx::PointerFromWord<MaterialRecord>(uint32_t(address));
}

void MaterialsMediaTest::Recreate(const std::vector<MaterialRecord>& records) {
  DestroyObject();
  const std::vector<uint8_t> edit = EditData(records);
  rd = frame.Create(lib, edit.data());
}

void MaterialsMediaTest::DestroyObject() {
  // With `rd` null a second call does nothing, so a test may destroy the object early and
  // `TearDown` or `Recreate` can still call this.
  if (rd == nullptr) return;
  frame.Destroy(lib, rd);
  rd = nullptr;
}

int32_t MaterialsMediaTest::Callback(RunDataHeader* engineRd, int32_t handle, int32_t material, int32_t node) {
  vx::EngineMessageBlock block;
  std::memset(&block, 0, sizeof block);
  block.addressee = vx::Word(rd);
  block.subject = vx::Word(engineRd);
  block.extra = uint32_t(handle);
  block.a = material;
  block.b = node;
  // The function pointer the plug-in stored in its run data is called directly. The block is built
  // with the materials object as addressee, the engine object as subject, the handle in `extra`,
  // and the material and node in `a` and `b`.
  auto callback = reinterpret_cast<vx::ShaderConstantsCallback>(D().ShaderCallback);
  return callback(&block);
}

// ---------------------------------------------------------------- Surface object

// ---------------------------------------------------------------- named objects

NamedObject::NamedObject(Frame& frame, const std::string& name, int32_t currentImage, uint16_t kind)
    : info_(kInfoNameOffset + name.size() + 1, 0) {
  // The terminator is copied too, and `info_` was sized for it. `objectInfo` points into `info_`,
  // so this object must outlive any read of that record.
  std::memcpy(info_.data() + kInfoNameOffset, name.c_str(), name.size() + 1);
  rd_ = frame.AddObject(sizeof(RunDataHeader), 0);
  rd_->kind = kind;
  rd_->objectInfo = info_.data();
  rd_->currentImage = currentImage;
}

}  // namespace vxt::materials
