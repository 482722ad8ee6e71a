// Constants and lifecycle of this plug-in. Its entries and own bodies arrive with its own work.
#include "framework/plugin.h"

namespace vx::plugin {

const PluginConstants kConstants = {
    FourCC('V', 'X', 'C', 'A'),  // identifier
    136,                           // editDataSize
    0x910,                           // objectFlags
    0,                           // extraFlags
    1,                           // editDataVersion
    1056,                           // runDataSize
    636,                           // headerSize
    0,                           // HandleRunObject result
};

void Create(RunDataHeader*, const void*, const CreationRecord*) {}
void Handle(RunDataHeader*) {}
void Destroy(RunDataHeader*) {}

}  // namespace vx::plugin
