// Constants and lifecycle of this plug-in. Its entries and own bodies arrive with its own work.
#include "framework/plugin.h"

namespace vx::plugin {

const PluginConstants kConstants = {
    FourCC('V', 'X', 'B', 'I'),  // identifier
    116,                           // editDataSize
    0x911,                           // objectFlags
    0,                           // extraFlags
    2,                           // editDataVersion
    848,                           // runDataSize
    636,                           // headerSize
    2,                           // HandleRunObject result
};

void Create(RunDataHeader*, const void*, const CreationRecord*) {}
void Handle(RunDataHeader*) {}
void Destroy(RunDataHeader*) {}

}  // namespace vx::plugin

extern "C" VX_EXPORT void VX_STDCALL EditorDisplay(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
extern "C" VX_EXPORT int32_t VX_STDCALL UpdateEditStructure(uint32_t, uint32_t) { return 0; }
