// Constants and lifecycle of this plug-in. Its entries and own bodies arrive with its own work.
#include "framework/plugin.h"

namespace vx::plugin {

const PluginConstants kConstants = {
    FourCC('V', 'X', '2', 'T'),  // identifier
    96,                           // editDataSize
    0x10B11,                           // objectFlags
    0x88,                           // extraFlags
    1,                           // editDataVersion
    704,                           // runDataSize
    672,                           // headerSize
    1,                           // HandleRunObject result
};

void Create(RunDataHeader*, const void*, const CreationRecord*) {}
void Handle(RunDataHeader*) {}
void Destroy(RunDataHeader*) {}

}  // namespace vx::plugin

extern "C" {
VX_EXPORT int32_t VX_STDCALL GetTextCaps(uint32_t, uint32_t) { return 0; }
VX_EXPORT int32_t VX_STDCALL GetTextClr(uint32_t, uint32_t) { return 0; }
VX_EXPORT void VX_STDCALL SetTextClr(uint32_t, uint32_t, uint32_t) {}
VX_EXPORT int32_t VX_STDCALL GetRunObjectFont(uint32_t, uint32_t) { return 0; }
VX_EXPORT void VX_STDCALL SetRunObjectFont(uint32_t, uint32_t, uint32_t) {}
VX_EXPORT int32_t VX_STDCALL GetRunObjectTextColor(uint32_t) { return 0; }
VX_EXPORT void VX_STDCALL SetRunObjectTextColor(uint32_t, uint32_t) {}
}
