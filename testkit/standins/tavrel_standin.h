// The stand-in host runtime library: an image bank that hands out 16-bit ids, surfaces with a
// size, depth, alpha and transparent colour, file readers over an in-memory file table reached
// through the stand-in HostServices' open and close routines, and a decoder of a tiny image format
// of the project's own. Counters show what was made and released; switches make each step fail.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "image_bank/image_bank.h"
#include "testkit/standins/host.h"

namespace vxt {

// The project's own image file format, read by the stand-in decoder:
//   "VXPI", uint16 width, uint16 height, uint8 depth, uint8 alpha (0/1), uint16 0,
//   uint32 transparent colour, then width x height uint32 pixels, row by row.
std::vector<uint8_t> EncodeTestImage(uint16_t width, uint16_t height, uint8_t depth = 32, bool alpha = false,
                                     uint32_t transparent = 0, uint32_t firstPixel = 0x11223344);

struct TavrelStandIn {
  struct Pixels {
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 0;
    bool alpha = false;
    uint32_t transparent = 0;
    std::vector<uint32_t> data;  // width x height once the surface has pixels
  };
  struct Image {
    Pixels pixels;
    uint32_t hotSpotX = 0, hotSpotY = 0, mode = 0;
  };
  struct AddImageCall {
    uint32_t bank;
    int32_t width, height;
    uint32_t hotSpotX, hotSpotY, transparent, mode;
    uint32_t zeros[4];
  };
  struct BlitRectCall {
    int32_t dx, dy, sx, sy, width, height;
    uint32_t fixed[4];
  };

  // ---- the host's handles ----
  uint32_t bank = 0xBA0C0001u;
  uint32_t filterManager = 0xF17E0001u;
  int windowToken = 0;  // its address is the frame window
  vx::HostServices services{};

  // ---- image bank ----
  std::map<uint16_t, Image> images;
  uint16_t nextId = 1;
  int imagesAdded = 0, imagesDeleted = 0;
  std::vector<AddImageCall> addCalls;
  std::vector<uint16_t> deletedIds;  // in deletion order
  int locks = 0, unlocks = 0;

  // ---- surfaces and readers (live objects by storage address) ----
  std::map<const void*, Pixels> surfaces;
  std::map<const void*, uint16_t> lockedSurfaces;  // surface -> image it shows
  int surfacesConstructed = 0, surfacesDestroyed = 0;
  int readersConstructed = 0, readersDestroyed = 0;
  struct Reader {
    int32_t handle = -1;
    uint32_t offset = 0, size = 0;
    bool open = false;
  };
  std::map<const void*, Reader> readers;
  std::vector<uint32_t> decodeFlags;

  // ---- files ----
  std::map<std::string, std::vector<uint8_t>> files;
  std::map<int32_t, std::string> openFiles;
  int32_t nextHandle = 3;
  int opens = 0, closes = 0;
  std::vector<std::string> openedPaths;  // the text the open routine found in its buffer
  uint32_t fileOffset = 0;               // what GetFileOffset reports

  // ---- window ----
  vx::TavrelRect clientRect{0, 0, 640, 480};
  int clientRectCalls = 0;
  Pixels windowPixels;  // the display surface (GetWindowSurface)
  uint32_t windowSurfaceStorage[4] = {};
  std::vector<BlitRectCall> blitRects;
  std::vector<int32_t> prototypeDepths;

  // ---- switches: the step answers as the library does when it fails ----
  bool refuseOpen = false, refuseReader = false, refuseDecode = false, refuseAddImage = false,
       refuseLock = false, refuseClientRect = false, refuseWindowSurface = false, refusePixels = false;

  // Calls the real library would take badly (unconstructed storage, double release, ...).
  std::vector<std::string> errors;

  int liveSurfaces() const { return surfacesConstructed - surfacesDestroyed; }
  int liveReaders() const { return readersConstructed - readersDestroyed; }
  int liveImages() const { return int(images.size()); }
  int openHandles() const { return int(openFiles.size()); }
};

// The process's one stand-in library.
TavrelStandIn& Tavrel();
// Forgets every image, surface, file, counter and switch (for the start of a test).
void ResetTavrel();
// Points a frame's header at the stand-in: frame window, image bank and HostServices.
void InstallTavrel(Frame& frame);
// An image that the host (not a plug-in) put into the bank, e.g. an Active object's.
uint16_t AddHostImage(int32_t width, int32_t height, uint32_t firstPixel = 0xA0B0C0D0u, bool alpha = false);

}  // namespace vxt
