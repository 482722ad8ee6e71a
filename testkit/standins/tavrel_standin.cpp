/*
 * Keeps the state of the runtime library's exported functions in one global, g_tavrel: a file
 * table, open handles, file readers, surfaces with their pixels, and an image bank keyed by 16-bit
 * id. Surfaces, readers and images are found by the pointer or id the caller passes. Most
 * functions first check that their argument was constructed, opened or added, record a message in
 * errors when it was not, and answer their failure value. A load opens a file, constructs and
 * opens a reader on it, decodes into a constructed surface, then destroys the reader and closes
 * the file. An image is filled by locking it onto a surface, drawing, and unlocking, which copies
 * the pixels back. Refuse switches make chosen steps fail, and counters and recorded arguments let
 * a test check what was asked.
 */
#include "testkit/standins/tavrel_standin.h"

#include <algorithm>
#include <cstring>

namespace vxt {

namespace {

TavrelStandIn g_tavrel;
constexpr char kMagic[4] = {'V', 'X', 'P', 'I'};
// The header is the 4 magic bytes, width and height as 16 bits at 4 and 6, depth at 8, alpha flag
// at 9 and transparent colour at 12. The 32-bit pixels follow, all little-endian.
constexpr size_t kHeaderSize = 16;
constexpr int64_t kMaxPixels = 1 << 22;  // a test never needs more; larger asks are refused

using Pixels = TavrelStandIn::Pixels;

void Error(const std::string& e) { g_tavrel.errors.push_back(e); }

// The window surface is matched by its storage address before the map is searched, so it needs no
// ConstructSurface. op names the caller in the error message.
Pixels* SurfaceOf(const void* storage, const char* op) {
  if (storage == g_tavrel.windowSurfaceStorage) return &g_tavrel.windowPixels;
  auto it = g_tavrel.surfaces.find(storage);
  if (it == g_tavrel.surfaces.end()) {
    Error(std::string(op) + ": not a constructed surface");
    return nullptr;
  }
  return &it->second;
}

// Assembles the value little-endian whatever the host's byte order.
uint32_t Read32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t Read16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

bool Decode(const std::vector<uint8_t>& file, uint32_t offset, uint32_t size, Pixels* out) {
  // size is compared with the room left after offset, not offset + size with the file size, so the
  // check cannot overflow. A slice shorter than 16 bytes cannot hold the header.
  if (offset > file.size() || size > file.size() - offset || size < kHeaderSize) return false;
  const uint8_t* p = file.data() + offset;
  if (std::memcmp(p, kMagic, 4) != 0) return false;
  Pixels decoded;
  decoded.width = Read16(p + 4);
  decoded.height = Read16(p + 6);
  decoded.depth = p[8];
  decoded.alpha = p[9] != 0;
  decoded.transparent = Read32(p + 12);
  const size_t count = size_t(decoded.width) * size_t(decoded.height);
  // A 2 x 3 image needs 6 pixels, which is 24 bytes after the header, so a shorter slice fails.
  // Trailing bytes beyond that are allowed.
  if (size - kHeaderSize < count * 4) return false;
  decoded.data.resize(count);
  for (size_t i = 0; i < count; ++i) decoded.data[i] = Read32(p + kHeaderSize + 4 * i);
  *out = decoded;
  return true;
}

int32_t VX_STDCALL OpenFileStandIn(char* buffer, uint32_t* sizeOut, uint32_t zero) {
  TavrelStandIn& t = g_tavrel;
  ++t.opens;
  // A nonzero third argument is logged, but the open goes on.
  if (zero != 0) Error("open: third argument not 0");
  // The path must end within kPathBufferSize bytes before it is read as a C string.
  if (std::memchr(buffer, 0, vx::kPathBufferSize) == nullptr) {
    Error("open: path buffer without terminator");
    return -1;
  }
  // Every terminated path is recorded, including ones whose open then fails.
  t.openedPaths.emplace_back(buffer);
  auto file = t.files.find(buffer);
  // With refuseOpen set, the open is still counted and its path recorded.
  if (t.refuseOpen || file == t.files.end()) return -1;
  const int32_t handle = t.nextHandle++;
  // The handle remembers the path, which DecodeImageFile later uses to find the file's bytes.
  t.openFiles[handle] = buffer;
  if (sizeOut != nullptr) *sizeOut = uint32_t(file->second.size());
  return handle;
}

void VX_STDCALL CloseFileStandIn(int32_t handle) {
  ++g_tavrel.closes;
  // Closing an unknown handle, or closing one twice, is logged. closes rises either way.
  if (g_tavrel.openFiles.erase(handle) == 0) Error("close: handle not open");
}

}  // namespace

// Writes the layout that Decode reads, leaving bytes 10 and 11 zero. A 1 x 2 image with firstPixel
// F gives 24 bytes, holding pixels F and F+1.
std::vector<uint8_t> EncodeTestImage(uint16_t width, uint16_t height, uint8_t depth, bool alpha, uint32_t transparent,
                                     uint32_t firstPixel) {
  std::vector<uint8_t> bytes(kHeaderSize + size_t(width) * height * 4, 0);
  std::memcpy(bytes.data(), kMagic, 4);
  auto put16 = [&](size_t at, uint16_t v) { bytes[at] = uint8_t(v); bytes[at + 1] = uint8_t(v >> 8); };
  auto put32 = [&](size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(v >> (8 * i)); };
  put16(4, width);
  put16(6, height);
  bytes[8] = depth;
  bytes[9] = alpha ? 1 : 0;
  put32(12, transparent);
  for (size_t i = 0; i < size_t(width) * height; ++i) put32(kHeaderSize + 4 * i, firstPixel + uint32_t(i));
  return bytes;
}

TavrelStandIn& Tavrel() { return g_tavrel; }

// Replacing the whole struct empties every map, counter and switch. The services table is refilled
// afterwards, so openFile is set and InstallTavrel will not reset again. The window gets 640 x 480
// pixels numbered 0, 1, 2 and onward, so any copy from it can be checked.
void ResetTavrel() {
  g_tavrel = TavrelStandIn();
  g_tavrel.services.imageBank = g_tavrel.bank;
  g_tavrel.services.filterManager = g_tavrel.filterManager;
  g_tavrel.services.openFile = &OpenFileStandIn;
  g_tavrel.services.closeFile = &CloseFileStandIn;
  g_tavrel.windowPixels.width = 640;
  g_tavrel.windowPixels.height = 480;
  g_tavrel.windowPixels.depth = 32;
  g_tavrel.windowPixels.data.assign(640 * 480, 0);
  for (size_t i = 0; i < g_tavrel.windowPixels.data.size(); ++i) g_tavrel.windowPixels.data[i] = uint32_t(i);
}

void InstallTavrel(Frame& frame) {
  // The first install resets on its own. Later installs keep whatever setup the test has made.
  if (g_tavrel.services.openFile == nullptr) ResetTavrel();
  // The frame header gets the addresses that the exported functions compare their arguments
  // against.
  frame.header()->frameWindow = &g_tavrel.windowToken;
  frame.header()->imageBank = g_tavrel.bank;
  frame.header()->HostServices = &g_tavrel.services;
}

// Unlike AddImage, this records no call and is not counted in imagesAdded. The pixels follow the
// same firstPixel + i pattern at depth 32.
uint16_t AddHostImage(int32_t width, int32_t height, uint32_t firstPixel, bool alpha) {
  TavrelStandIn& t = g_tavrel;
  const uint16_t id = t.nextId++;
  TavrelStandIn::Image& image = t.images[id];
  image.pixels.width = width;
  image.pixels.height = height;
  image.pixels.depth = 32;
  image.pixels.alpha = alpha;
  image.pixels.data.resize(size_t(width) * size_t(height));
  for (size_t i = 0; i < image.pixels.data.size(); ++i) image.pixels.data[i] = firstPixel + uint32_t(i);
  return id;
}

}  // namespace vxt

using vxt::g_tavrel;
using vxt::Error;
using vxt::SurfaceOf;

extern "C" {

// A wrong window or a nonzero argument is logged, but the window storage is still answered unless
// refused.
VX_EXPORT void* VX_STDCALL GetWindowSurface(void* frameWindow, uint32_t zero) {
  if (frameWindow != &g_tavrel.windowToken) Error("GetWindowSurface: not the frame window");
  if (zero != 0) Error("GetWindowSurface: second argument not 0");
  if (g_tavrel.refuseWindowSurface) return nullptr;
  return g_tavrel.windowSurfaceStorage;
}

// A null rect answers 0 without logging an error.
VX_EXPORT int32_t VX_STDCALL GetWindowClientRect(void* frameWindow, vx::TavrelRect* rect) {
  ++g_tavrel.clientRectCalls;
  if (frameWindow != &g_tavrel.windowToken) Error("GetWindowClientRect: not the frame window");
  if (g_tavrel.refuseClientRect || rect == nullptr) return 0;
  *rect = g_tavrel.clientRect;
  return 1;
}

VX_EXPORT int32_t VX_STDCALL DecodeImageFile(uint32_t filterManager, vx::TavrelFileReader* reader,
                                             vx::TavrelSurface* surface, uint32_t zero, uint32_t flags) {
  // The flags are recorded first, so calls that fail appear too.
  g_tavrel.decodeFlags.push_back(flags);
  if (filterManager != g_tavrel.filterManager) Error("DecodeImageFile: not the filter manager");
  if (zero != 0) Error("DecodeImageFile: fourth argument not 0");
  auto r = g_tavrel.readers.find(reader);
  // The reader must have been constructed and then opened by OpenFileReader.
  if (r == g_tavrel.readers.end() || !r->second.open) {
    Error("DecodeImageFile: reader not open");
    return 0;
  }
  vxt::TavrelStandIn::Pixels* target = SurfaceOf(surface, "DecodeImageFile");
  if (target == nullptr || g_tavrel.refuseDecode) return 0;
  auto name = g_tavrel.openFiles.find(r->second.handle);
  // If the handle was closed after the reader opened, the call answers 0 without an error.
  if (name == g_tavrel.openFiles.end()) return 0;
  // Decodes the reader's slice of the named file straight into the target surface. If the name has
  // left files since the open, operator[] inserts an empty file, which fails Decode's size check.
  return vxt::Decode(g_tavrel.files[name->second], r->second.offset, r->second.size, target) ? 1 : 0;
}

VX_EXPORT int32_t VX_STDCALL GetImageInfo(uint32_t bank, uint32_t id, vx::TavrelImageInfo* info) {
  if (bank != g_tavrel.bank) Error("GetImageInfo: not the bank");
  auto it = g_tavrel.images.find(uint16_t(id));
  // The id is looked up as 16 bits, but an id above 0xFFFF still answers 0, so 0x10001 does not
  // reach image 1.
  if (it == g_tavrel.images.end() || info == nullptr || id > 0xFFFF) return 0;
  // Every byte of info not set below reads 0xEE.
  std::memset(info, 0xEE, sizeof *info);
  info->width = int16_t(it->second.pixels.width);
  info->height = int16_t(it->second.pixels.height);
  return 1;
}

VX_EXPORT uint32_t VX_STDCALL AddImage(uint32_t bank, int32_t width, int32_t height, uint32_t hotSpotX,
                                       uint32_t hotSpotY, uint32_t zero1, uint32_t zero2, uint32_t transparent,
                                       uint32_t mode, uint32_t zero3, uint32_t zero4) {
  // The arguments are recorded before any check, so refused calls appear too.
  g_tavrel.addCalls.push_back({bank, width, height, hotSpotX, hotSpotY, transparent, mode, {zero1, zero2, zero3, zero4}});
  if (bank != g_tavrel.bank) Error("AddImage: not the bank");
  // The product is taken in 64 bits. A 2048 x 2049 request is 4196352 pixels, which exceeds
  // kMaxPixels (4194304), so it answers 0.
  if (g_tavrel.refuseAddImage || width <= 0 || height <= 0 || int64_t(width) * height > vxt::kMaxPixels) return 0;
  // Ids are 16-bit and never 0; one in use is skipped.
  uint16_t id = g_tavrel.nextId;
  while (id == 0 || g_tavrel.images.count(id) != 0) ++id;
  // If nextId is 5 and 5 is taken, id becomes 6 and nextId becomes 7. Stepping past 0xFFFF wraps
  // to 0, which the loop skips.
  g_tavrel.nextId = uint16_t(id + 1);
  vxt::TavrelStandIn::Image& image = g_tavrel.images[id];
  image.pixels.width = width;
  image.pixels.height = height;
  image.pixels.depth = 32;
  // Bit 0x1000 of mode sets the alpha flag. The pixels start zeroed.
  image.pixels.alpha = (mode & 0x1000) != 0;
  image.pixels.transparent = transparent;
  image.pixels.data.assign(size_t(width) * size_t(height), 0);
  image.hotSpotX = hotSpotX;
  image.hotSpotY = hotSpotY;
  image.mode = mode;
  ++g_tavrel.imagesAdded;
  return 0xABCD0000u | id;  // the upper half is noise: callers take the id as 16 bits
}

VX_EXPORT int32_t VX_STDCALL DeleteImage(uint32_t bank, uint32_t id) {
  if (bank != g_tavrel.bank) Error("DeleteImage: not the bank");
  // The id is recorded even when no image has it.
  g_tavrel.deletedIds.push_back(uint16_t(id));
  if (g_tavrel.images.erase(uint16_t(id)) == 0) {
    Error("DeleteImage: no such image " + std::to_string(id));
    return 0;
  }
  ++g_tavrel.imagesDeleted;
  return 1;
}

VX_EXPORT int32_t VX_STDCALL LockImageSurface(uint32_t bank, uint32_t id, vx::TavrelSurface* surface, uint32_t zero) {
  if (bank != g_tavrel.bank) Error("LockImageSurface: not the bank");
  if (zero != 0) Error("LockImageSurface: fourth argument not 0");
  vxt::TavrelStandIn::Pixels* target = SurfaceOf(surface, "LockImageSurface");
  auto image = g_tavrel.images.find(uint16_t(id));
  // A successful lock copies the image's pixels, size and flags into the surface.
  if (target == nullptr || g_tavrel.refuseLock || image == g_tavrel.images.end()) return 0;
  *target = image->second.pixels;
  // Remembers which image the surface holds, so the unlock knows where to copy back. Locking the
  // same surface again replaces the record.
  g_tavrel.lockedSurfaces[surface] = uint16_t(id);
  ++g_tavrel.locks;
  return 1;
}

VX_EXPORT int32_t VX_STDCALL UnlockImageSurface(vx::TavrelSurface* surface) {
  auto it = g_tavrel.lockedSurfaces.find(surface);
  if (it == g_tavrel.lockedSurfaces.end()) {
    Error("UnlockImageSurface: surface not locked");
    return 0;
  }
  // The image keeps what was drawn into the surface while it was locked.
  auto image = g_tavrel.images.find(it->second);
  vxt::TavrelStandIn::Pixels* pixels = SurfaceOf(surface, "UnlockImageSurface");
  // If the image was deleted or the surface destroyed while locked, nothing is copied and only the
  // lock record is dropped.
  if (image != g_tavrel.images.end() && pixels != nullptr) image->second.pixels.data = pixels->data;
  g_tavrel.lockedSurfaces.erase(it);
  ++g_tavrel.unlocks;
  return 1;
}

VX_EXPORT int32_t VX_STDCALL GetSurfacePrototype(void** prototypeOut, int32_t depth, uint32_t one, uint32_t zero) {
  g_tavrel.prototypeDepths.push_back(depth);
  if (one != 1 || zero != 0) Error("GetSurfacePrototype: fixed arguments");
  if (prototypeOut == nullptr) return 0;
  // The prototype is the depth itself, behind a pointer the library would own.
  static int32_t prototypes[64];
  // Depth 32 gives &prototypes[32] holding 32. A depth outside 0 to 63, such as 100, is stored in
  // slot 0. CreateSurfacePixels reads the stored value back as the surface's depth.
  const int32_t slot = depth >= 0 && depth < 64 ? depth : 0;
  prototypes[slot] = depth;
  *prototypeOut = &prototypes[slot];
  return 1;
}

VX_EXPORT void VX_STDCALL ConstructFileReader(vx::TavrelFileReader* reader) {
  // A second construction is logged and resets the reader to not open.
  if (g_tavrel.readers.count(reader) != 0) Error("ConstructFileReader: constructed twice");
  g_tavrel.readers[reader] = vxt::TavrelStandIn::Reader();
  ++g_tavrel.readersConstructed;
}

VX_EXPORT void VX_STDCALL DestroyFileReader(vx::TavrelFileReader* reader) {
  if (g_tavrel.readers.erase(reader) == 0) {
    Error("DestroyFileReader: not a constructed reader");
    return;
  }
  ++g_tavrel.readersDestroyed;
}

VX_EXPORT int32_t VX_STDCALL OpenFileReader(vx::TavrelFileReader* reader, int32_t handle, uint32_t offset,
                                            uint32_t size) {
  auto r = g_tavrel.readers.find(reader);
  if (r == g_tavrel.readers.end()) {
    Error("OpenFileReader: not a constructed reader");
    // This function answers 0 for success and 1 for failure, the reverse of most functions here.
    return 1;
  }
  if (g_tavrel.openFiles.count(handle) == 0) Error("OpenFileReader: handle not open");
  if (g_tavrel.refuseReader) return 1;
  // Marks the reader open on its handle, offset and size. A handle that is not open is logged but
  // still accepted.
  r->second = {handle, offset, size, true};
  return 0;
}

VX_EXPORT uint32_t VX_STDCALL GetFileOffset(int32_t handle) {
  if (g_tavrel.openFiles.count(handle) == 0) Error("GetFileOffset: handle not open");
  // Answers the test-set fileOffset for any handle.
  return g_tavrel.fileOffset;
}

VX_EXPORT void VX_STDCALL ConstructSurface(vx::TavrelSurface* surface) {
  if (g_tavrel.surfaces.count(surface) != 0) Error("ConstructSurface: constructed twice");
  // A new surface has no pixels, so IsSurfaceValid answers 0 until CreateSurfacePixels or a decode
  // fills it.
  g_tavrel.surfaces[surface] = vxt::TavrelStandIn::Pixels();
  ++g_tavrel.surfacesConstructed;
}

VX_EXPORT void VX_STDCALL DestroySurface(vx::TavrelSurface* surface) {
  // Destroying a locked surface is logged, but its entry stays in lockedSurfaces.
  if (g_tavrel.lockedSurfaces.count(surface) != 0) Error("DestroySurface: surface still locked");
  if (g_tavrel.surfaces.erase(surface) == 0) {
    Error("DestroySurface: not a constructed surface");
    return;
  }
  ++g_tavrel.surfacesDestroyed;
}

VX_EXPORT void VX_STDCALL CloneSurface(vx::TavrelSurface* surface, const vx::TavrelSurface* source) {
  vxt::TavrelStandIn::Pixels* target = SurfaceOf(surface, "CloneSurface");
  const vxt::TavrelStandIn::Pixels* from = SurfaceOf(source, "CloneSurface source");
  // Copies everything, size, depth and flags included. Either side may be the window surface.
  if (target != nullptr && from != nullptr) *target = *from;
}

VX_EXPORT void VX_STDCALL BlitSurface(const vx::TavrelSurface* surface, vx::TavrelSurface* destination) {
  const vxt::TavrelStandIn::Pixels* from = SurfaceOf(surface, "BlitSurface");
  vxt::TavrelStandIn::Pixels* to = SurfaceOf(destination, "BlitSurface destination");
  if (from == nullptr || to == nullptr) return;
  // Copies what overlaps, row by row.
  for (int32_t y = 0; y < from->height && y < to->height; ++y)
    for (int32_t x = 0; x < from->width && x < to->width; ++x)
      if (size_t(y) * from->width + x < from->data.size() && size_t(y) * to->width + x < to->data.size())
        to->data[size_t(y) * to->width + x] = from->data[size_t(y) * from->width + x];
}

VX_EXPORT void VX_STDCALL BlitSurfaceRect(const vx::TavrelSurface* surface, vx::TavrelSurface* destination,
                                          int32_t dx, int32_t dy, int32_t sx, int32_t sy, int32_t width,
                                          int32_t height, uint32_t one, uint32_t zero1, uint32_t zero2,
                                          uint32_t zero3) {
  // The arguments are recorded first, even for calls on unknown surfaces.
  g_tavrel.blitRects.push_back({dx, dy, sx, sy, width, height, {one, zero1, zero2, zero3}});
  const vxt::TavrelStandIn::Pixels* from = SurfaceOf(surface, "BlitSurfaceRect");
  vxt::TavrelStandIn::Pixels* to = SurfaceOf(destination, "BlitSurfaceRect destination");
  if (from == nullptr || to == nullptr) return;
  // Only the part of the rectangle that lies on both surfaces is visited: a rectangle of any size
  // costs no more than the surfaces hold.
  const int64_t x0 = std::max<int64_t>({0, -int64_t(sx), -int64_t(dx)});
  const int64_t y0 = std::max<int64_t>({0, -int64_t(sy), -int64_t(dy)});
  const int64_t x1 = std::min<int64_t>({width, int64_t(from->width) - sx, int64_t(to->width) - dx});
  const int64_t y1 = std::min<int64_t>({height, int64_t(from->height) - sy, int64_t(to->height) - dy});
  // When the overlap is empty, y0 is at least y1 or x0 is at least x1, and nothing is copied.
  for (int64_t y = y0; y < y1; ++y) {
    for (int64_t x = x0; x < x1; ++x) {
      const int64_t fx = sx + x, fy = sy + y, tx = dx + x, ty = dy + y;
      to->data[size_t(ty * to->width + tx)] = from->data[size_t(fy * from->width + fx)];
    }
  }
}

VX_EXPORT int32_t VX_STDCALL CreateSurfacePixels(vx::TavrelSurface* surface, int32_t width, int32_t height,
                                                 void* prototype) {
  vxt::TavrelStandIn::Pixels* target = SurfaceOf(surface, "CreateSurfacePixels");
  // prototype must come from GetSurfacePrototype, whose pointed-to int is the depth.
  if (target == nullptr || prototype == nullptr || g_tavrel.refusePixels) return 0;
  // Same pixel limit as AddImage. A failed call leaves the surface as it was.
  if (width <= 0 || height <= 0 || int64_t(width) * height > vxt::kMaxPixels) return 0;
  target->width = width;
  target->height = height;
  target->depth = *static_cast<int32_t*>(prototype);
  target->data.assign(size_t(width) * size_t(height), 0);
  return 1;
}

// Each getter answers 0 for a surface it does not know, after logging it.
VX_EXPORT int32_t VX_STDCALL GetSurfaceDepth(const vx::TavrelSurface* surface) {
  const vxt::TavrelStandIn::Pixels* s = SurfaceOf(surface, "GetSurfaceDepth");
  return s != nullptr ? s->depth : 0;
}

VX_EXPORT int32_t VX_STDCALL GetSurfaceHeight(const vx::TavrelSurface* surface) {
  const vxt::TavrelStandIn::Pixels* s = SurfaceOf(surface, "GetSurfaceHeight");
  return s != nullptr ? s->height : 0;
}

VX_EXPORT uint32_t VX_STDCALL GetSurfaceTransparentColour(const vx::TavrelSurface* surface) {
  const vxt::TavrelStandIn::Pixels* s = SurfaceOf(surface, "GetSurfaceTransparentColour");
  return s != nullptr ? s->transparent : 0;
}

VX_EXPORT int32_t VX_STDCALL GetSurfaceWidth(const vx::TavrelSurface* surface) {
  const vxt::TavrelStandIn::Pixels* s = SurfaceOf(surface, "GetSurfaceWidth");
  return s != nullptr ? s->width : 0;
}

VX_EXPORT int32_t VX_STDCALL SurfaceHasAlpha(const vx::TavrelSurface* surface) {
  const vxt::TavrelStandIn::Pixels* s = SurfaceOf(surface, "SurfaceHasAlpha");
  return s != nullptr && s->alpha ? 1 : 0;
}

VX_EXPORT int32_t VX_STDCALL IsSurfaceValid(const vx::TavrelSurface* surface) {
  const vxt::TavrelStandIn::Pixels* s = SurfaceOf(surface, "IsSurfaceValid");
  // A surface with no pixels yet, such as one only constructed, is not valid.
  return s != nullptr && s->width > 0 && s->height > 0 && !s->data.empty() ? 1 : 0;
}

VX_EXPORT void VX_STDCALL SetSurfaceTransparentColour(vx::TavrelSurface* surface, uint32_t colour) {
  vxt::TavrelStandIn::Pixels* s = SurfaceOf(surface, "SetSurfaceTransparentColour");
  if (s != nullptr) s->transparent = colour;
}

}  // extern "C"
