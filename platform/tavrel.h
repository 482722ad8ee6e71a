// The host's runtime library (Tavrel.dll) as the plug-ins call it: every operation the materials,
// image overlay and camera plug-ins use, under one name each.
//
// Calling convention, fixed for every caller and every stand-in:
//   - every operation is __stdcall (the callee removes its arguments);
//   - an operation on an object (a surface or a file reader) takes the address of the object's
//     storage first, before its listed arguments; the caller reserves that storage (16 bytes for a
//     surface, 40 for a file reader) and constructs and destroys the object through the library;
//   - the host routines reached through `HostServices` (open and close a file) and the host's
//     enumerate and undo routines handed to `EnumElts` are host routines and so __stdcall too.
//
// The Windows build imports the operations by ordinal from Tavrel.dll through an import library made
// from platform/Tavrel.def; the Linux build leaves them undefined and the test program supplies
// them, as the Windows loader binds them from the host's copy of the library.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/abi.h"

namespace vx {

// Storage of a surface object of the library: opaque to the plug-ins.
struct TavrelSurface {
  uint32_t storage[4];
};
static_assert(sizeof(TavrelSurface) == 16);

// Storage of a file reader object of the library: opaque to the plug-ins.
struct TavrelFileReader {
  uint32_t storage[10];
};
static_assert(sizeof(TavrelFileReader) == 40);

// A window rectangle; of the client rectangle, right and bottom are the client width and height.
struct TavrelRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};
static_assert(sizeof(TavrelRect) == 16);
static_assert(offsetof(TavrelRect, right) == 8);
static_assert(offsetof(TavrelRect, bottom) == 12);

// What `GetImageInfo` fills: the image's size at offsets 12 and 14; the rest is the library's.
struct TavrelImageInfo {
  uint8_t reserved[12];
  int16_t width;   // 12
  int16_t height;  // 14
  uint8_t rest[16];
};
static_assert(sizeof(TavrelImageInfo) == 32);
static_assert(offsetof(TavrelImageInfo, width) == 12);
static_assert(offsetof(TavrelImageInfo, height) == 14);

// The host's file routines (reached through HostServices): open gives a handle, -1 on failure.
using HostOpenFileFn = int32_t(VX_STDCALL*)(char* pathBuffer, uint32_t* sizeOut, uint32_t zero);
using HostCloseFileFn = void(VX_STDCALL*)(int32_t handle);
// The host's enumerate and undo routines of `EnumElts`: (id in place, 0, lp1, lp2).
using HostEnumImageFn = int32_t(VX_STDCALL*)(uint16_t* id, uint32_t zero, uint32_t lp1, uint32_t lp2);

}  // namespace vx

extern "C" {
// ---- windows ----
void* VX_STDCALL GetWindowSurface(void* frameWindow, uint32_t zero);                      // 34
int32_t VX_STDCALL GetWindowClientRect(void* frameWindow, vx::TavrelRect* rect);          // 47

// ---- image bank ----
int32_t VX_STDCALL DecodeImageFile(uint32_t filterManager, vx::TavrelFileReader* reader,
                                   vx::TavrelSurface* surface, uint32_t zero, uint32_t flags);  // 137
int32_t VX_STDCALL GetImageInfo(uint32_t bank, uint32_t id, vx::TavrelImageInfo* info);   // 153
uint32_t VX_STDCALL AddImage(uint32_t bank, int32_t width, int32_t height, uint32_t hotSpotX,
                             uint32_t hotSpotY, uint32_t zero1, uint32_t zero2, uint32_t transparentColour,
                             uint32_t mode, uint32_t zero3, uint32_t zero4);               // 162
int32_t VX_STDCALL DeleteImage(uint32_t bank, uint32_t id);                               // 163
int32_t VX_STDCALL LockImageSurface(uint32_t bank, uint32_t id, vx::TavrelSurface* surface,
                                    uint32_t zero);                                        // 169
int32_t VX_STDCALL UnlockImageSurface(vx::TavrelSurface* surface);                        // 170
int32_t VX_STDCALL GetSurfacePrototype(void** prototypeOut, int32_t depth, uint32_t one,
                                       uint32_t zero);                                     // 172

// ---- file readers ----
void VX_STDCALL ConstructFileReader(vx::TavrelFileReader* reader);                        // 245
void VX_STDCALL DestroyFileReader(vx::TavrelFileReader* reader);                          // 274
int32_t VX_STDCALL OpenFileReader(vx::TavrelFileReader* reader, int32_t fileHandle, uint32_t offset,
                                  uint32_t size);                                          // 363
uint32_t VX_STDCALL GetFileOffset(int32_t fileHandle);                                    // 423

// ---- surfaces ----
void VX_STDCALL ConstructSurface(vx::TavrelSurface* surface);                             // 264
void VX_STDCALL DestroySurface(vx::TavrelSurface* surface);                               // 286
void VX_STDCALL CloneSurface(vx::TavrelSurface* surface, const vx::TavrelSurface* source); // 308
void VX_STDCALL BlitSurface(const vx::TavrelSurface* surface, vx::TavrelSurface* destination);  // 342
void VX_STDCALL BlitSurfaceRect(const vx::TavrelSurface* surface, vx::TavrelSurface* destination, int32_t dx,
                                int32_t dy, int32_t sx, int32_t sy, int32_t width, int32_t height,
                                uint32_t one, uint32_t zero1, uint32_t zero2, uint32_t zero3);  // 343
int32_t VX_STDCALL CreateSurfacePixels(vx::TavrelSurface* surface, int32_t width, int32_t height,
                                       void* prototype);                                   // 372
int32_t VX_STDCALL GetSurfaceDepth(const vx::TavrelSurface* surface);                     // 487
int32_t VX_STDCALL GetSurfaceHeight(const vx::TavrelSurface* surface);                    // 520
uint32_t VX_STDCALL GetSurfaceTransparentColour(const vx::TavrelSurface* surface);        // 571
int32_t VX_STDCALL GetSurfaceWidth(const vx::TavrelSurface* surface);                     // 585
int32_t VX_STDCALL SurfaceHasAlpha(const vx::TavrelSurface* surface);                     // 587
int32_t VX_STDCALL IsSurfaceValid(const vx::TavrelSurface* surface);                      // 610
void VX_STDCALL SetSurfaceTransparentColour(vx::TavrelSurface* surface, uint32_t colour); // 753
}
