// The benchmark's rows: per plug-in a setter, an expression, a query and creation + first frame +
// destruction, each against a baseline routine of the same kind that does only what the rules
// require; the movement step; loading each plug-in against a library of the same registry.
#pragma once

#include <cstddef>

#include "plugins/billboard/billboard_records.h"
#include "plugins/camera/camera_records.h"
#include "plugins/image_overlay/image_overlay_records.h"
#include "plugins/light/light_records.h"
#include "plugins/primitive/primitive_records.h"
#include "plugins/text_overlay/text_overlay_records.h"

namespace vxb {

// ---------------------------------------------------------------- the
// plug-ins' routines

// How each plug-in is driven: its file, the "Auto Add to Engine" byte of its
// edit data, and the routines picked for each row (by title, so that the rows
// follow the tables).
struct Subject {
  const char* label;
  const char* file;
  int autoAddOffset;  // -1: no automatic attachment
  const char* setter;
  const char* expression;
  const char* query;  // null: the plug-in asks the engine nothing from an expression
  bool queryIsCondition;
  const char* expressionBaseline;
  const char* queryBaseline;
};

inline const Subject kSubjects[] = {
    {"light", "VorlanxLI", int(offsetof(vx::light::LightEditData, AutoAdd)), "Set X Coordinate to %0", "AmbientColour(", "XPosition(", false, "baseline expression",
     "baseline query"},
    {"primitive", "VorlanxPR", int(offsetof(vx::primitive::PrimitiveEditData, AutoAdd)), "Set X Coordinate to %0", "PrimType(", "XPosition(", false, "baseline expression",
     "baseline query"},
    {"billboard", "VorlanxBI", int(offsetof(vx::billboard::BillboardEditData, AutoAddToEngine)), "Set X Coordinate to %0", "Width(", "XPosition(", false, "baseline expression",
     "baseline query"},
    {"camera", "VorlanxCA", int(offsetof(vx::camera::CameraEditData, AutoAdd)), "Set X Coordinate to %0", "AutoCull(", "XPosition(", false, "baseline expression",
     "baseline query"},
    {"materials", "VorlanxMA", -1, "Set Material %0's Type Data One to %1", "MaterialsTypeData(",
     "Set Vertex Shader Constant (One Float) (%0: %1)", false, "baseline expression 1", "baseline setter"},
    {"movement", "VorlanxMO", -1, "Set Node: %0's Movement speed to %1", "NodesMovementSpeed(",
     "%o : FPS Camera: %0 is falling due to gravity", true, "baseline lookup expression",
     "baseline lookup query"},
    {"image overlay", "VorlanxIM", int(offsetof(vx::image_overlay::ImageOverlayEditData, AutoAddToEngine)), "Set Destination X Coordinate to %0", "DestinationX(", nullptr, false,
     "baseline expression", nullptr},
    {"text overlay", "Vorlanx2T", int(offsetof(vx::text_overlay::TextOverlayEditData, AutoAddToEngine)), "Set Transparency to %0", "Trans(", nullptr, false, "baseline expression",
     nullptr},
};

// Registers every row and every baseline with Google Benchmark.
void RegisterAll();

}  // namespace vxb
