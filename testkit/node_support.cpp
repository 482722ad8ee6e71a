#include "testkit/node_support.h"

#include <cstring>

namespace vxt {

using vx::EngineMessageBlock;
using vx::node::CollisionRecord;
using vx::node::EngineNodeRecord;

CollisionScript::CollisionScript(StandInEngine& engine) {
  engine.handlers[vx::MSG_COLLIDE] = [this](const EngineMessageBlock& request, EngineMessageBlock* reply) {
    ++checks;
    centres.push_back({request.x, request.y, request.z});
    const auto* radiiBlock = vx::PointerFromWord<const EngineMessageBlock>(request.second);
    // A null radii word logs zeros, so `radii` stays in step with `centres`.
    radii.push_back(radiiBlock != nullptr ? std::array<float, 3>{radiiBlock->x, radiiBlock->y, radiiBlock->z}
                                          : std::array<float, 3>{});
    if (reply == nullptr) return;
    auto* first = vx::PointerFromWord<CollisionRecord>(reply->addressee);
    // Only the latest check's chain is listed, while records from earlier checks stay owned in
    // `records_` until they are released.
    chained_.clear();
    CollisionRecord* previous = nullptr;
    // With no first record from the plug-in, no hit is written, but the count below is still
    // reported.
    for (size_t i = 0; i < hits.size() && first != nullptr; ++i) {
      CollisionRecord* record = first;
      // Hit 0 goes into the plug-in's own record, and each later hit gets a new zeroed record that
      // the script owns.
      if (i > 0) {
        records_.push_back(std::make_unique<CollisionRecord>());
        record = records_.back().get();
        std::memset(record, 0, sizeof *record);
        chained_.push_back(record);
      }
      std::memcpy(record->Location, hits[i].location.data(), sizeof record->Location);
      std::memcpy(record->Intersection, hits[i].intersection.data(), sizeof record->Intersection);
      record->OtherNode = nullptr;
      if (hits[i].namesNode) {
        nodes_.push_back(std::make_unique<EngineNodeRecord>());
        nodes_.back()->fixedValue = hits[i].node;
        record->OtherNode = nodes_.back().get();
      }
      record->Next = nullptr;
      // Each record is linked to the one before it, and the last keeps `Next` null, which ends the
      // chain.
      if (previous != nullptr) previous->Next = record;
      previous = record;
    }
    // With `reportedCount` at -1 and three hits, the reply says 3; setting it lets a test report a
    // count that disagrees with the chain.
    reply->a = reportedCount >= 0 ? reportedCount : int32_t(hits.size());
  };
}

void CollisionScript::ReleaseEngineMemory() {
  chained_.clear();
  records_.clear();
  nodes_.clear();
}

LightTest::LightTest() {
  engine.handlers[vx::MSG_ATTACH_LIGHT] = [](const EngineMessageBlock& request, EngineMessageBlock*) {
    // The handle is written straight into the light run data named by `extra`, and no reply is
    // given.
    vx::PointerFromWord<vx::light::LightRunData>(request.extra)->link.NodeHandle = light::kHandle;
  };
}

vx::light::LightEditData LightTest::TypicalEdit() {
  vx::light::LightEditData e;
  std::memset(&e, 0, sizeof e);
  e.header.size = sizeof e;
  e.header.version = 1;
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
  e.AmbientColour = 0x00102030;
  e.DiffuseColour = 0x00405060;
  e.SpecularColour = 0x00708090;
  e.Radius = 250.0f;
  e.InnerConeAngle = 12.5f;
  e.OuterConeAngle = 45.0f;
  e.ConstantAttenuation = 1.0f;
  e.LinearAttenuation = 0.004f;
  e.QuadraticAttenuation = 0.0001f;
  e.Falloff = 2.0f;
  e.LightType = 1;
  e.AutoAdd = 0;
  return e;
}

void LightTest::SetUp() { rd = frame.Create(lib, &edit, 40, 60); }

void LightTest::TearDown() {
  if (!destroyed) frame.Destroy(lib, rd);
  EXPECT_TRUE(frame.errors.empty()) << ::testing::PrintToString(frame.errors);
}

void LightTest::Attach() {
  frame.Action(lib, rd, light::A_ADD, {Object(engine.rd())});
  // The test stops here if the attach did not record the engine. The messages are then cleared, so
  // later counts start from zero.
  ASSERT_EQ(L().link.AttachedEngine, engine.rd());
  engine.messages.clear();
}

int LightTest::SyncsTo(const StandInEngine& e) const {
  int count = 0;
  for (const auto& m : e.Of(vx::MSG_ATTACH_LIGHT)) {
    EXPECT_FALSE(m.hadReply);
    // Each attach message must go to `e`'s own object and carry this light's run data in `extra`.
    EXPECT_EQ(m.request.addressee, vx::Word(e.rd()));
    EXPECT_NE(m.request.subject, 0u) << "the node callback travels at +88";
    EXPECT_EQ(m.request.extra, vx::Word(rd));
    ++count;
  }
  return count;
}

}  // namespace vxt
