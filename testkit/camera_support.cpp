#include "testkit/camera_support.h"

#include <cstring>

#include "testkit/tavrel_standin.h"

namespace vxt {

using vx::EngineMessageBlock;
using vx::camera::CameraEditData;
using vx::camera::CameraRunData;

CameraTest::CameraTest() {
  // The handler finds the camera's run data through the request's extra word and writes the handle
  // there, so the handle appears in the record only once an attach message reaches the engine.
  engine.handlers[vx::MSG_ATTACH_CAMERA] = [](const EngineMessageBlock& request, EngineMessageBlock*) {
    vx::PointerFromWord<CameraRunData>(request.extra)->link.NodeHandle = camera::kHandle;
  };
}

CameraEditData CameraTest::TypicalEdit() {
  CameraEditData e;
  // Zeroing the whole record first leaves padding and every field not set below at zero.
  std::memset(&e, 0, sizeof e);
  e.header.size = sizeof e;
  e.header.version = 1;
  e.ObjectWidth = 320;
  e.ObjectHeight = -2;  // sign-extended into the int32 fields
  const float position[3] = {1.5f, -2.25f, 3.0f}, rotation[3] = {10.0f, 20.0f, 30.0f}, scale[3] = {1.0f, 2.0f, 0.5f};
  const float radius[3] = {4.0f, 5.0f, 6.0f}, translation[3] = {0.25f, -0.5f, 0.75f};
  std::memcpy(e.node.Position, position, sizeof position);
  std::memcpy(e.node.Rotation, rotation, sizeof rotation);
  std::memcpy(e.node.Scale, scale, sizeof scale);
  e.node.Visible = 1;
  e.node.AutomaticCulling = 3;
  e.node.DrawDebugData = 1;
  e.node.UseCollisions = 1;
  std::memcpy(e.node.CollisionRadius, radius, sizeof radius);
  std::memcpy(e.node.CollisionTranslation, translation, sizeof translation);
  const float target[3] = {7.0f, 8.5f, -9.0f}, up[3] = {0.0f, 1.0f, 0.25f};
  std::memcpy(e.Target, target, sizeof target);
  std::memcpy(e.UpVector, up, sizeof up);
  e.FieldOfView = 1.25f;
  e.AspectRatio = 1.75f;
  e.NearClipping = 0.5f;
  e.FarClipping = 3000.0f;
  e.BindTargetAndRotation = 1;
  e.AutoAdd = 0;
  return e;
}

void CameraTest::SetUp() {
  ResetTavrel();
  InstallTavrel(frame);
  Tavrel().clientRect = {5, 7, 1024, 768};
  rd = frame.Create(lib, &edit, 40, 60);
}

void CameraTest::TearDown() {
  // Destroying comes before the error checks, so errors recorded during destruction are caught as
  // well.
  if (!destroyed) frame.Destroy(lib, rd);
  EXPECT_TRUE(frame.errors.empty()) << ::testing::PrintToString(frame.errors);
  EXPECT_TRUE(Tavrel().errors.empty()) << ::testing::PrintToString(Tavrel().errors);
}

void CameraTest::Attach() {
  // The ASSERT stops the test if the camera did not link to this engine. Clearing the messages
  // afterwards means later counts see only messages caused by the test's own steps.
  frame.Action(lib, rd, camera::A_STACK_ADD, {Object(engine.rd())});
  ASSERT_EQ(C().link.AttachedEngine, engine.rd());
  engine.messages.clear();
}

int CameraTest::SyncsTo(const StandInEngine& e) const {
  int count = 0;
  // Only attach messages are counted and checked; messages of any other kind to `e` are passed
  // over.
  for (const auto& m : e.Of(vx::MSG_ATTACH_CAMERA)) {
    EXPECT_FALSE(m.hadReply);
    EXPECT_EQ(m.request.addressee, vx::Word(e.rd()));
    EXPECT_NE(m.request.subject, 0u) << "the node callback travels at +88";
    EXPECT_EQ(m.request.extra, vx::Word(rd));
    ++count;
  }
  return count;
}

const CameraRunData& CameraTest::Seen(const StandInEngine& e, size_t i) {
  const auto& subject = e.messages.at(i).subject;
  EXPECT_EQ(subject.size(), sizeof(CameraRunData));
  // The record is read back from the bytes stored with message `i`, so it shows the camera's state
  // at that message, not its current state.
  return *reinterpret_cast<const CameraRunData*>(subject.data());
}

}  // namespace vxt
