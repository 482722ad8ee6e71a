// The benchmark's rows: per plug-in a setter, an expression, a query and creation + first frame +
// destruction, each against a baseline of the same kind (bench/baselines.h); the movement step;
// loading each plug-in against a library of the same registry.
#pragma once

#include <cstddef>
#include <iterator>

#include "bench/baselines.h"
#include "bench/bench_host.h"
#include "plugins/billboard/billboard_records.h"
#include "plugins/camera/camera_records.h"
#include "plugins/image_overlay/image_overlay_records.h"
#include "plugins/light/light_records.h"
#include "plugins/primitive/primitive_records.h"
#include "plugins/text_overlay/text_overlay_records.h"
#include "vx_plugin_list.h"

namespace vxb {

// One routine of a plug-in's rows: found by its kind and title, so that the
// rows follow the registration tables.
struct Call {
  vx::AceKind kind;
  const char* title;  // null: the plug-in has no such row
  Args args;
};

// What the materials and the movement need before their rows make sense: a
// material; a path movement of the frame's first host object.
void AddMaterial(const Plugin& plugin, BenchFrame& frame);
void StartMovement(const Plugin& plugin, BenchFrame& frame);

// How each plug-in is driven, and against which baselines.
struct Subject {
  const char* file;   // the plug-in, as cmake/VxPlugins.cmake names its file
  const char* label;  // its rows' names
  int autoAddOffset;  // the "Auto Add to Engine" byte of its edit data; -1: no automatic attachment
  Call setter;        // against kBaselineSetter
  Call expression;    // answered from the run data
  Call query;         // asks the engine
  const BaselineCall* expressionBaseline;
  const BaselineCall* queryBaseline;
  LifecycleNeeds lifecycle;                      // what its creation, first frame and destruction must do
  void (*prepare)(const Plugin&, BenchFrame&);  // null: nothing
};

constexpr vx::AceKind kCondition = vx::AceKind::Condition;
constexpr vx::AceKind kAction = vx::AceKind::Action;
constexpr vx::AceKind kExpression = vx::AceKind::Expression;
constexpr Call kNoQuery = {kExpression, nullptr, Args()};

// clang-format off
// The lifecycle needs, in order: owned blocks, automatic attachment, first
// engine only, stack messages, window size, font, cursor, rand.
constexpr Subject kSubjects[] = {
    {"VorlanxLI", "light", int(offsetof(vx::light::LightEditData, AutoAdd)),
     {kAction, "Set X Coordinate to %0", Args(Arg::Float)},
     {kExpression, "AmbientColour(", Args()},
     {kExpression, "XPosition(", Args()},
     &kBaselineExpression, &kBaselineQuery,
     {0, true, false, 0, false, false, false, false}, nullptr},
    {"VorlanxPR", "primitive", int(offsetof(vx::primitive::PrimitiveEditData, AutoAdd)),
     {kAction, "Set X Coordinate to %0", Args(Arg::Float)},
     {kExpression, "PrimType(", Args()},
     {kExpression, "XPosition(", Args()},
     &kBaselineExpression, &kBaselineQuery,
     {1, true, false, 0, false, false, false, false}, nullptr},  // the material-slot list
    {"VorlanxBI", "billboard", int(offsetof(vx::billboard::BillboardEditData, AutoAddToEngine)),
     {kAction, "Set X Coordinate to %0", Args(Arg::Float)},
     {kExpression, "Width(", Args()},
     {kExpression, "XPosition(", Args()},
     &kBaselineExpression, &kBaselineQuery,
     {0, true, false, 0, false, false, false, false}, nullptr},
    {"VorlanxCA", "camera", int(offsetof(vx::camera::CameraEditData, AutoAdd)),
     {kAction, "Set X Coordinate to %0", Args(Arg::Float)},
     {kExpression, "AutoCull(", Args()},
     {kExpression, "XPosition(", Args()},
     &kBaselineExpression, &kBaselineQuery,
     {0, true, true, 2, true, false, false, false}, nullptr},
    {"VorlanxMA", "materials", -1,
     {kAction, "Set Material %0's Type Data One to %1", Args(Arg::Zero, Arg::Float)},
     {kExpression, "MaterialsTypeData(", Args(Arg::Zero)},
     {kAction, "Set Vertex Shader Constant (One Float) (%0: %1)", Args(Arg::Text, Arg::Half)},
     &kBaselineExpression1, &kBaselineSetter,
     {2, false, false, 0, false, false, false, false}, &AddMaterial},  // material, owned-image lists
    {"VorlanxMO", "movement", -1,
     {kAction, "Set Node: %0's Movement speed to %1", Args(Arg::Node, Arg::Float)},
     {kExpression, "NodesMovementSpeed(", Args(Arg::Node)},
     {kCondition, "%o : FPS Camera: %0 is falling due to gravity", Args(Arg::Node, Arg::Engine)},
     &kBaselineLookupExpression, &kBaselineLookupQuery,
     {1, false, false, 0, false, false, true, true}, &StartMovement},  // the movement list
    {"VorlanxIM", "image overlay", int(offsetof(vx::image_overlay::ImageOverlayEditData, AutoAddToEngine)),
     {kAction, "Set Destination X Coordinate to %0", Args(Arg::Integer)},
     {kExpression, "DestinationX(", Args()},
     kNoQuery,
     &kBaselineExpression, nullptr,
     {2, true, false, 0, false, false, false, false}, nullptr},  // image-slot, owned-image lists
    {"Vorlanx2T", "text overlay", int(offsetof(vx::text_overlay::TextOverlayEditData, AutoAddToEngine)),
     {kAction, "Set Transparency to %0", Args(Arg::Integer)},
     {kExpression, "Trans(", Args()},
     kNoQuery,
     &kBaselineExpression, nullptr,
     {1, true, false, 0, false, true, false, false}, nullptr},  // the text's copy
};
// clang-format on

// A plug-in added to the list without a row here would silently miss the
// benchmark: the build stops instead.
constexpr bool SameText(const char* a, const char* b) {
  while (*a != '\0' && *a == *b) ++a, ++b;
  return *a == *b;
}
constexpr bool EveryShippedPluginHasOneSubject() {
  for (const vx::ShippedPlugin& plugin : vx::kShippedPlugins) {
    int rows = 0;
    for (const Subject& subject : kSubjects) rows += SameText(subject.file, plugin.file) ? 1 : 0;
    if (rows != 1) return false;
  }
  return std::size(kSubjects) == std::size(vx::kShippedPlugins);
}
static_assert(EveryShippedPluginHasOneSubject(),
              "kSubjects needs exactly one row for each plug-in of cmake/VxPlugins.cmake, and no other");

// Takes the switches --load_baseline=<plug-in>:<library> out of the arguments:
// the load rows of <plug-in> (its file name, as cmake/VxPlugins.cmake names it)
// then measure against <library> instead of its own baseline, and the check
// below holds that library to the plug-in. The test of the check names
// libraries here that register something else (bench/CMakeLists.txt). Throws
// on a name that is not a shipped plug-in's.
void TakeLoadBaselineSwitches(int* argc, char** argv);

// Stops the run (throws) when a load row's baseline library does not register
// what its plug-in registers: the row would measure against another registry.
void CheckLoadBaselines();

// Registers every row and every baseline with Google Benchmark.
void RegisterAll();

}  // namespace vxb
