/*
 * Builds a frame object record whose two routine slots point at static functions. The
 * SurfaceObject's own address is stored inside the record, so those routines, which receive only
 * the record, can find it. The count routine answers reportedCount or the number of images. The
 * image routine answers the surface at an index, or null when the index is out of range or the
 * image is missing. The runtime library's functions construct the surfaces, and the destructor
 * destroys every one that is not null.
 */
#include "testkit/standins/surface_object_standin.h"

#include "engine/lookup.h"
#include "image_bank/surface_object.h"
#include "testkit/standins/tavrel_standin.h"

namespace vxt {

namespace {
constexpr size_t kRecordSize = 0x300;
constexpr size_t kSelfOffset = 0x2C0;  // past the two routine words: the stand-in's own address

// Reads back the pointer the constructor stored. After the destructor clears it, this reads null.
SurfaceObject* SelfOf(RunDataHeader* object) { return *vx::FieldAt<SurfaceObject*>(object, kSelfOffset); }
}  // namespace

SurfaceObject::SurfaceObject(Frame& frame, uint32_t identifier, int slot, uint16_t creationId) : frame_(frame) {
  rd_ = frame.AddObject(kRecordSize, identifier, slot, creationId);
  *vx::FieldAt<SurfaceObject*>(rd_, kSelfOffset) = this;
  *vx::FieldAt<vx::SurfaceImageCountFn>(rd_, vx::kSurfaceImageCountFnOffset) = &CountRoutine;
  *vx::FieldAt<vx::SurfaceImageFn>(rd_, vx::kSurfaceImageFnOffset) = &ImageRoutine;
}

SurfaceObject::~SurfaceObject() {
  for (auto& surface : surfaces_)
    if (surface != nullptr) DestroySurface(surface.get());
  // The self pointer is cleared only while the frame still reports a size for the record. A size
  // of 0 is taken to mean the record is gone and must not be written.
  if (frame_.SizeOf(rd_) != 0) *vx::FieldAt<SurfaceObject*>(rd_, kSelfOffset) = nullptr;
}

int32_t SurfaceObject::fixedValue() const { return vx::FixedValueOf(rd_); }

void SurfaceObject::AddImage(int32_t width, int32_t height, uint32_t firstPixel) {
  auto surface = std::make_unique<vx::TavrelSurface>();
  ConstructSurface(surface.get());
  void* prototype = nullptr;
  // Asks for a 32-bit prototype, so the new surface reports depth 32.
  GetSurfacePrototype(&prototype, 32, 1, 0);
  CreateSurfacePixels(surface.get(), width, height, prototype);
  // The pixels live in the runtime library's map under the surface's address, not in the surface
  // itself. A 2 x 2 image with firstPixel F gets pixels F, F+1, F+2 and F+3.
  std::vector<uint32_t>& pixels = Tavrel().surfaces[surface.get()].data;
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = firstPixel + uint32_t(i);
  surfaces_.push_back(std::move(surface));
}

void SurfaceObject::AddEmptyImage() {
  auto surface = std::make_unique<vx::TavrelSurface>();
  ConstructSurface(surface.get());
  surfaces_.push_back(std::move(surface));
}

// The null entry still counts toward the number of images.
void SurfaceObject::AddMissingImage() { surfaces_.push_back(nullptr); }

int32_t VX_CDECL SurfaceObject::CountRoutine(RunDataHeader* object) {
  SurfaceObject* self = SelfOf(object);
  ++self->countCalls;
  // With reportedCount at -1 and three images, answers 3. Setting it to 5 lets a plug-in ask past
  // the last image, which the image routine answers with null.
  return self->reportedCount >= 0 ? self->reportedCount : int32_t(self->surfaces_.size());
}

vx::TavrelSurface* VX_CDECL SurfaceObject::ImageRoutine(RunDataHeader* object, int32_t n) {
  SurfaceObject* self = SelfOf(object);
  self->imagesAsked.push_back(n);
  if (n < 0 || size_t(n) >= self->surfaces_.size()) return nullptr;
  return self->surfaces_[size_t(n)].get();
}

}  // namespace vxt
