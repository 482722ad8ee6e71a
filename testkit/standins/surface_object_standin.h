// A Surface object of the frame, as the loads of the materials and image overlay plug-ins read it:
// a record whose image-count routine (0x2BC) and image routine (0x2B8) serve surfaces of the
// stand-in runtime library. Counts and records what the plug-ins ask of it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/tavrel.h"
#include "testkit/standins/host.h"

namespace vxt {

class SurfaceObject {
 public:
  explicit SurfaceObject(Frame& frame, uint32_t identifier = vx::FourCC('S', 'U', 'R', 'F'), int slot = -1,
                         uint16_t creationId = 0);
  ~SurfaceObject();
  SurfaceObject(const SurfaceObject&) = delete;
  SurfaceObject& operator=(const SurfaceObject&) = delete;

  RunDataHeader* rd() const { return rd_; }
  int32_t fixedValue() const;

  // An image whose surface has pixels: width x height, pixel i = firstPixel + i.
  void AddImage(int32_t width, int32_t height, uint32_t firstPixel = 0x5EED0000u);
  // An image whose surface never got pixels (not valid).
  void AddEmptyImage();
  // An image the object has no surface for: the image routine answers null.
  void AddMissingImage();
  vx::TavrelSurface* surface(size_t i) const { return surfaces_[i].get(); }

  int32_t reportedCount = -1;  // what the count routine answers; -1: the number of images
  int countCalls = 0;
  std::vector<int32_t> imagesAsked;  // the image numbers asked for, in order

 private:
  static int32_t VX_CDECL CountRoutine(RunDataHeader* object);
  static vx::TavrelSurface* VX_CDECL ImageRoutine(RunDataHeader* object, int32_t n);
  Frame& frame_;
  RunDataHeader* rd_;
  std::vector<std::unique_ptr<vx::TavrelSurface>> surfaces_;
};

}  // namespace vxt
