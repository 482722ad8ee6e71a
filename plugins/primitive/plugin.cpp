// Constants and lifecycle of this plug-in. Its entries and own bodies arrive with its own work.
#include "framework/plugin.h"

namespace vx::plugin {

const PluginConstants kConstants = {
    FourCC('V', 'X', 'P', 'R'),  // identifier
    176,                           // editDataSize
    0x911,                           // objectFlags
    0,                           // extraFlags
    1,                           // editDataVersion
    1172,                           // runDataSize
    636,                           // headerSize
    2,                           // HandleRunObject result
};

void Create(RunDataHeader*, const void*, const CreationRecord*) {}
void Handle(RunDataHeader*) {}
void Destroy(RunDataHeader*) {}

}  // namespace vx::plugin

extern "C" VX_EXPORT void VX_STDCALL EditorDisplay(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
