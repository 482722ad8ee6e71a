#include "testkit/primitive_support.h"

#include <cstring>

namespace vxt {

using vx::EngineMessageBlock;
using vx::primitive::PrimitiveEditData;
using vx::primitive::PrimitiveRunData;

PrimitiveTest::PrimitiveTest() {
  engine.handlers[vx::MSG_ATTACH_PRIMITIVE] = [](const EngineMessageBlock& request, EngineMessageBlock*) {
    vx::PointerFromWord<PrimitiveRunData>(request.extra)->link.nodeHandle = primitive::kHandle;
  };
}

PrimitiveEditData PrimitiveTest::TypicalEdit() {
  PrimitiveEditData e;
  std::memset(&e, 0, sizeof e);
  e.header.size = sizeof e;
  e.header.version = 1;
  vx::primitive::ShapeParameters& s = e.shape;
  s.cubeSize = 2.5f;
  s.sphereRadius = 3.25f;
  s.spherePolygonCount = 24;
  s.cylinderTesselation = 12;
  s.coneTesselation = 10;
  s.cylinderHeight = 4.5f;
  s.totalHeight = 6.75f;
  s.cylinderDiameter = 0.5f;
  s.baseDiameter = 1.25f;
  s.tileSizeX = 0.25f;  // below the setters' minimum: creation copies it unchanged
  s.tileSizeY = 8.0f;
  s.tileCountX = 0;     // likewise
  s.tileCountY = 16;
  s.textureRepeatCountX = 2.0f;
  s.textureRepeatCountY = 3.0f;
  s.hillCountX = 1.5f;
  s.hillCountY = 2.5f;
  s.hillHeight = 0.75f;
  e.type = vx::primitive::kTube;
  e.transpose2DMode = 0;
  const float position[3] = {1.5f, -2.25f, 3.0f}, rotation[3] = {10.0f, 20.0f, 30.0f}, scale[3] = {1.0f, 2.0f, 0.5f};
  const float radius[3] = {4.0f, 5.0f, 6.0f}, translation[3] = {0.25f, -0.5f, 0.75f};
  std::memcpy(e.node.position, position, sizeof position);
  std::memcpy(e.node.rotation, rotation, sizeof rotation);
  std::memcpy(e.node.scale, scale, sizeof scale);
  e.node.visible = 1;
  e.node.automaticCulling = 2;
  e.node.drawDebugData = 1;
  e.node.useCollisions = 1;
  std::memcpy(e.node.collisionRadius, radius, sizeof radius);
  std::memcpy(e.node.collisionTranslation, translation, sizeof translation);
  e.autoAdd = 0;
  return e;
}

void PrimitiveTest::SetUp() { rd = frame.Create(lib, &edit, 40, 60); }

void PrimitiveTest::TearDown() {
  if (!destroyed) frame.Destroy(lib, rd);
  EXPECT_TRUE(frame.errors.empty()) << ::testing::PrintToString(frame.errors);
}

void PrimitiveTest::Attach() {
  frame.Action(lib, rd, primitive::A_ADD, {Object(engine.rd())});
  ASSERT_EQ(P().link.attachedEngine, engine.rd());
  ASSERT_EQ(P().link.nodeHandle, primitive::kHandle);
  engine.messages.clear();
}

int PrimitiveTest::SyncsTo(const StandInEngine& e) const {
  int count = 0;
  for (const auto& m : e.Of(vx::MSG_ATTACH_PRIMITIVE)) {
    EXPECT_FALSE(m.hadReply);
    EXPECT_EQ(m.request.addressee, vx::Word(e.rd()));
    EXPECT_NE(m.request.subject, 0u) << "the node callback travels at +88";
    EXPECT_EQ(m.request.extra, vx::Word(rd));
    ++count;
  }
  return count;
}

std::vector<int32_t> PrimitiveTest::Slots() const {
  const vx::primitive::MaterialSlotList* list = P().materialSlots;
  if (list == nullptr) return {};
  return std::vector<int32_t>(list->first, list->last);
}

}  // namespace vxt
