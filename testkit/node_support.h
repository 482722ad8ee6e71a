// Test support for the node plug-ins: the light's entry numbers, a light fixture with one engine,
// and scripted collision hits for the stand-in engine.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/messages.h"
#include "node/node_state.h"
#include "plugins/light/light_records.h"
#include "testkit/engine.h"
#include "testkit/host.h"

namespace vxt {

// The light's host numbering.
namespace light {
enum Condition {
  C_ADDED, C_HAS_PARENT, C_XPOS, C_YPOS, C_ZPOS, C_VISIBLE, C_DEBUG, C_TRULY_VISIBLE, C_USES_COLLISIONS,
  C_COLLIDED, C_COLLIDED_WITH
};
enum Action {
  A_ADD, A_REMOVE, A_SET_PARENT, A_SET_X, A_SET_Y, A_SET_Z, A_ANGLE_X, A_ANGLE_Y, A_ANGLE_Z, A_SCALE_X, A_SCALE_Y,
  A_SCALE_Z, A_SHOW, A_HIDE, A_VISIBILITY, A_CULL_BOX, A_CULL_FBOX, A_CULL_FSPHERE, A_CULL_OFF, A_CULL, A_DEBUG_OFF,
  A_DEBUG_ON, A_DEBUG, A_AMBIENT, A_DIFFUSE, A_SPECULAR, A_RADIUS, A_TYPE_POINT, A_TYPE_SPOT, A_TYPE_DIRECTIONAL,
  A_TYPE, A_INNER, A_OUTER, A_CONSTANT, A_LINEAR, A_QUADRATIC, A_FALLOFF, A_COLLISIONS_ON, A_COLLISIONS_OFF,
  A_COLLISIONS, A_RADIUS_X, A_RADIUS_Y, A_RADIUS_Z, A_TRANSLATION_X, A_TRANSLATION_Y, A_TRANSLATION_Z, A_POSITION,
  A_ROTATION, A_SCALE
};
enum Expression {
  E_PARENT, E_XPOS, E_YPOS, E_ZPOS, E_XROT, E_YROT, E_ZROT, E_XSCALE, E_YSCALE, E_ZSCALE, E_AUTOCULL, E_AMBIENT,
  E_DIFFUSE, E_SPECULAR, E_RADIUS, E_TYPE, E_INNER, E_OUTER, E_CONSTANT, E_LINEAR, E_QUADRATIC, E_FALLOFF,
  E_ABS_XPOS, E_ABS_YPOS, E_ABS_ZPOS, E_ABS_XROT, E_ABS_YROT, E_ABS_ZROT, E_ABS_XSCALE, E_ABS_YSCALE, E_ABS_ZSCALE,
  E_COLLISION_XRADIUS, E_COLLISION_YRADIUS, E_COLLISION_ZRADIUS, E_COLLISION_XTRANSLATION, E_COLLISION_YTRANSLATION,
  E_COLLISION_ZTRANSLATION, E_XINTERSECTION, E_YINTERSECTION, E_ZINTERSECTION, E_XLOCATION, E_YLOCATION,
  E_ZLOCATION, E_FVLAST
};
constexpr int32_t kHandle = 4242;  // the handle the stand-in engine gives a light
}  // namespace light

// What the stand-in engine reports for one collision hit.
struct Hit {
  int32_t node = 0;       // the fixed value of the node that was hit
  bool namesNode = true;  // false: the record's `OtherNode` stays null
  std::array<float, 3> location{};
  std::array<float, 3> intersection{};
};

// Answers `MSG_COLLIDE` of a stand-in engine with scripted hits: the first written into the
// record whose address the plug-in presets at reply +84, the others chained in records that the
// engine owns, as a real engine chains them.
class CollisionScript {
 public:
  explicit CollisionScript(StandInEngine& engine);
  std::vector<Hit> hits;          // the hits of every following check
  int32_t reportedCount = -1;     // the number of hits reported; -1: hits.size()
  int checks = 0;
  std::vector<std::array<float, 3>> centres, radii;  // as each check asked
  // The engine-owned records chained by the latest check.
  const std::vector<vx::node::CollisionRecord*>& chained() const { return chained_; }
  // The engine has gone: the records it owned are freed (any later read is a use after free).
  void ReleaseEngineMemory();

 private:
  std::vector<std::unique_ptr<vx::node::CollisionRecord>> records_;
  std::vector<std::unique_ptr<vx::node::EngineNodeRecord>> nodes_;
  std::vector<vx::node::CollisionRecord*> chained_;
};

// One light (from `edit`) in a frame with one engine, which writes `light::kHandle` into the
// light's record at every attach message.
class LightTest : public ::testing::Test {
 protected:
  LightTest();
  void SetUp() override;
  void TearDown() override;

  // A light with every node field and light field set to a distinct value, collisions on, and
  // "Auto Add to Engine" off.
  static vx::light::LightEditData TypicalEdit();

  vx::light::LightRunData& L() const { return *reinterpret_cast<vx::light::LightRunData*>(rd); }
  vx::node::NodeState& S() const { return L().node; }
  // "Add to Vorlanx Engine (%0)" with the fixture's engine; the messages so far are forgotten.
  void Attach();
  // The light's attach messages to `e` that carry the node callback and the light's record.
  int SyncsTo(const StandInEngine& e) const;

  PluginLibrary lib{"VorlanxLI"};
  Frame frame;
  StandInEngine engine{frame};
  vx::light::LightEditData edit = TypicalEdit();
  RunDataHeader* rd = nullptr;
  bool destroyed = false;  // set by a test that destroys the light itself
};

}  // namespace vxt
