// Test support for the primitive plug-in: its host numbering and a fixture with one primitive in a
// frame with one engine.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/messages.h"
#include "plugins/primitive/primitive_records.h"
#include "testkit/engine.h"
#include "testkit/host.h"

namespace vxt {

// The primitive's host numbering.
namespace primitive {
enum Condition {
  C_ADDED, C_HAS_PARENT, C_XPOS, C_YPOS, C_ZPOS, C_VISIBLE, C_DEBUG, C_MATERIAL_AT, C_MATERIAL, C_USES_COLLISIONS,
  C_COLLIDED, C_TRULY_VISIBLE, C_COLLIDED_WITH
};
enum Action {
  A_ADD, A_REMOVE, A_SET_PARENT, A_SET_X, A_SET_Y, A_SET_Z, A_ANGLE_X, A_ANGLE_Y, A_ANGLE_Z, A_SCALE_X, A_SCALE_Y,
  A_SCALE_Z, A_SHOW, A_HIDE, A_VISIBILITY, A_CULL_BOX, A_CULL_FBOX, A_CULL_FSPHERE, A_CULL_OFF, A_CULL, A_DEBUG_OFF,
  A_DEBUG_ON, A_DEBUG, A_TYPE, A_CUBE_SIZE, A_SPHERE_RADIUS, A_SPHERE_POLYGONS, A_CYL_TESSELATION,
  A_CONE_TESSELATION, A_CYL_HEIGHT, A_TOTAL_HEIGHT, A_CYL_DIAMETER, A_BASE_DIAMETER, A_TILE_SIZE_X, A_TILE_SIZE_Y,
  A_TILE_COUNT_X, A_TILE_COUNT_Y, A_TEXTURE_REPEAT_X, A_TEXTURE_REPEAT_Y, A_HILL_COUNT_X, A_HILL_COUNT_Y,
  A_HILL_HEIGHT, A_LOAD_MATERIAL, A_COLLISIONS_ON, A_COLLISIONS_OFF, A_COLLISIONS, A_RADIUS_X, A_RADIUS_Y,
  A_RADIUS_Z, A_TRANSLATION_X, A_TRANSLATION_Y, A_TRANSLATION_Z, A_POSITION, A_ROTATION, A_SCALE,
  A_ROTATE_TO_TARGET, A_CONE_HEIGHT, A_TUBE_TESSELATION, A_TUBE_HEIGHT, A_TUBE_DIAMETER, A_TUBE_THICKNESS,
  A_WORLD_ROTATION, A_LOCAL_ROTATION, A_VERT_X, A_VERT_Y, A_VERT_Z, A_VERT, A_CREATE_VERT, A_CREATE_FACE, A_SAVE_OBJ,
  A_SAVE_DAE, A_DELETE_VERT, A_DELETE_FACE_BY_VERTS, A_DELETE_FACE_BY_ID, A_ORIGIN, A_VERT_ALPHAS, A_SPRITE_COUNT,
  A_SPRITE, A_VERT_ALPHA, A_VERT_ALPHAS_AGAIN, A_CAPSULE_TESSELATION, A_CAPSULE_DIAMETER, A_CAPSULE_BODY_HEIGHT,
  A_CAPSULE_END_HEIGHT
};
enum Expression {
  E_PARENT, E_XPOS, E_YPOS, E_ZPOS, E_XROT, E_YROT, E_ZROT, E_XSCALE, E_YSCALE, E_ZSCALE, E_AUTOCULL, E_TYPE,
  E_CUBE_SIZE, E_SPHERE_RADIUS, E_SPHERE_POLYGONS, E_CYL_TESSELATION, E_CONE_TESSELATION, E_CYL_HEIGHT,
  E_TOTAL_HEIGHT, E_CYL_DIAMETER, E_BASE_DIAMETER, E_TILE_SIZE_X, E_TILE_SIZE_Y, E_TILE_COUNT_X, E_TILE_COUNT_Y,
  E_TEXTURE_REPEAT_X, E_TEXTURE_REPEAT_Y, E_HILL_COUNT_X, E_HILL_COUNT_Y, E_HILL_HEIGHT, E_REQUIRED_MATERIALS,
  E_LOADED_MATERIAL, E_ABS_XPOS, E_ABS_YPOS, E_ABS_ZPOS, E_ABS_XROT, E_ABS_YROT, E_ABS_ZROT, E_ABS_XSCALE,
  E_ABS_YSCALE, E_ABS_ZSCALE, E_COLLISION_XRADIUS, E_COLLISION_YRADIUS, E_COLLISION_ZRADIUS,
  E_COLLISION_XTRANSLATION, E_COLLISION_YTRANSLATION, E_COLLISION_ZTRANSLATION, E_XINTERSECTION, E_YINTERSECTION,
  E_ZINTERSECTION, E_FVLAST, E_XLOCATION, E_YLOCATION, E_ZLOCATION, E_CYL_DIAMETER_AGAIN, E_TUBE_TESSELATION,
  E_TUBE_HEIGHT, E_TUBE_DIAMETER, E_TUBE_THICKNESS, E_MESH_COUNT, E_VERT_COUNT, E_VERT_X, E_VERT_Y, E_VERT_Z,
  E_BBMIN_X, E_BBMIN_Y, E_BBMIN_Z, E_BBMAX_X, E_BBMAX_Y, E_BBMAX_Z, E_FACE_COUNT, E_VNORM_X, E_VNORM_Y, E_VNORM_Z,
  E_FNORM_X, E_FNORM_Y, E_FNORM_Z, E_ABS_FNORM_X, E_ABS_FNORM_Y, E_ABS_FNORM_Z
};
constexpr int32_t kHandle = 7117;  // the handle the stand-in engine gives a primitive
}  // namespace primitive

// One primitive (from `edit`, created at 40, 60) in a frame with one engine, which writes
// `primitive::kHandle` into the primitive's record at every attach message.
class PrimitiveTest : public ::testing::Test {
 protected:
  PrimitiveTest();
  void SetUp() override;
  void TearDown() override;

  // Every field set to a distinct value, transposition mode 0, collisions on, no "Auto Add".
  static vx::primitive::PrimitiveEditData TypicalEdit();

  vx::primitive::PrimitiveRunData& P() const { return *reinterpret_cast<vx::primitive::PrimitiveRunData*>(rd); }
  vx::node::NodeState& S() const { return P().node; }
  // "Add to Vorlanx Engine (%0)" with the fixture's engine; the messages so far are forgotten.
  void Attach();
  // The primitive's attach messages to `e` as the node setters send them: callback at +88, the
  // run data at +92, no reply block.
  int SyncsTo(const StandInEngine& e) const;
  // The slot list as the plug-in holds it.
  std::vector<int32_t> Slots() const;

  PluginLibrary lib{"VorlanxPR"};
  Frame frame;
  StandInEngine engine{frame};
  vx::primitive::PrimitiveEditData edit = TypicalEdit();
  RunDataHeader* rd = nullptr;
  bool destroyed = false;  // set by a test that destroys the primitive itself
};

}  // namespace vxt
