// Constants and lifecycle of this plug-in. Its entries and own bodies arrive with its own work.
#include "framework/plugin.h"

namespace vx::plugin {

const PluginConstants kConstants = {
    FourCC('V', 'X', 'L', 'I'),  // identifier
    132,                           // editDataSize
    0x901,                           // objectFlags
    0,                           // extraFlags
    1,                           // editDataVersion
    580,                           // runDataSize
    360,                           // headerSize
    1,                           // HandleRunObject result
};

void Create(RunDataHeader*, const void*, const CreationRecord*) {}
void Handle(RunDataHeader*) {}
void Destroy(RunDataHeader*) {}

}  // namespace vx::plugin
