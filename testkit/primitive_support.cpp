/*
 * Fixture for testing the primitive plug-in. The constructor scripts the engine's attach handler,
 * SetUp creates the primitive from `edit`, and TearDown destroys it unless a test already did,
 * then checks that the frame logged no errors. Attach sends the add action and clears the engine's
 * log. SyncsTo counts and checks the attach messages a node setter sent to an engine, and Slots
 * copies out the plug-in's material slot list.
 */
#include "testkit/primitive_support.h"

#include <cstring>

namespace vxt {

using vx::EngineMessageBlock;
using vx::primitive::PrimitiveEditData;
using vx::primitive::PrimitiveRunData;

PrimitiveTest::PrimitiveTest() {
  // The request's extra word carries the primitive's run data, so the handler writes kHandle into
  // it as the engine's answer to an attach. Attach later asserts that value. The reply block is
  // not touched.
  engine.handlers[vx::MSG_ATTACH_PRIMITIVE] = [](const EngineMessageBlock& request, EngineMessageBlock*) {
    vx::PointerFromWord<PrimitiveRunData>(request.extra)->link.NodeHandle = primitive::kHandle;
  };
}

PrimitiveEditData PrimitiveTest::TypicalEdit() {
  PrimitiveEditData e;
  // Zeroing first gives every field not set below, padding included, a known value of zero.
  std::memset(&e, 0, sizeof e);
  e.header.size = sizeof e;
  e.header.version = 1;
  vx::primitive::ShapeParameters& s = e.shape;
  s.CubeSize = 2.5f;
  s.SphereRadius = 3.25f;
  s.SpherePolygonCount = 24;
  s.CylinderTesselation = 12;
  s.ConeTesselation = 10;
  s.CylinderHeight = 4.5f;
  s.TotalHeight = 6.75f;
  s.CylinderDiameter = 0.5f;
  s.BaseDiameter = 1.25f;
  s.TileSizeX = 0.25f;  // below the setters' minimum: creation copies it unchanged
  s.TileSizeY = 8.0f;
  s.TileCountX = 0;     // likewise
  s.TileCountY = 16;
  s.TextureRepeatCountX = 2.0f;
  s.TextureRepeatCountY = 3.0f;
  s.HillCountX = 1.5f;
  s.HillCountY = 2.5f;
  s.HillHeight = 0.75f;
  e.Type = vx::primitive::kTube;
  e.Transpose2DMode = 0;
  const float position[3] = {1.5f, -2.25f, 3.0f}, rotation[3] = {10.0f, 20.0f, 30.0f}, scale[3] = {1.0f, 2.0f, 0.5f};
  const float radius[3] = {4.0f, 5.0f, 6.0f}, translation[3] = {0.25f, -0.5f, 0.75f};
  std::memcpy(e.node.Position, position, sizeof position);
  std::memcpy(e.node.Rotation, rotation, sizeof rotation);
  std::memcpy(e.node.Scale, scale, sizeof scale);
  e.node.Visible = 1;
  e.node.AutomaticCulling = 2;
  e.node.DrawDebugData = 1;
  e.node.UseCollisions = 1;
  std::memcpy(e.node.CollisionRadius, radius, sizeof radius);
  std::memcpy(e.node.CollisionTranslation, translation, sizeof translation);
  e.AutoAdd = 0;
  return e;
}

void PrimitiveTest::SetUp() { rd = frame.Create(lib, &edit, 40, 60); }

void PrimitiveTest::TearDown() {
  // Skipped when a test destroyed the primitive itself and set `destroyed`, so the record is not
  // destroyed twice.
  if (!destroyed) frame.Destroy(lib, rd);
  EXPECT_TRUE(frame.errors.empty()) << ::testing::PrintToString(frame.errors);
}

void PrimitiveTest::Attach() {
  frame.Action(lib, rd, primitive::A_ADD, {Object(engine.rd())});
  ASSERT_EQ(P().link.AttachedEngine, engine.rd());
  ASSERT_EQ(P().link.NodeHandle, primitive::kHandle);
  // After this, a test that counts messages sees only those its own actions caused.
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
  const vx::primitive::MaterialSlotList* list = P().MaterialSlots;
  // A primitive without a slot list reads as an empty vector rather than failing.
  if (list == nullptr) return {};
  // Copies the int32 entries in the range [first, last).
  return std::vector<int32_t>(list->first, list->last);
}

}  // namespace vxt
