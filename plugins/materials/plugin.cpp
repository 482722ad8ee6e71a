// Constants and lifecycle of this plug-in. Its entries and own bodies arrive with its own work.
#include "framework/plugin.h"

namespace vx::plugin {

const PluginConstants kConstants = {
    FourCC('V', 'X', 'M', 'A'),  // identifier
    1076,                           // editDataSize
    0x901,                           // objectFlags
    0,                           // extraFlags
    2,                           // editDataVersion
    396,                           // runDataSize
    360,                           // headerSize
    1,                           // HandleRunObject result
};

void Create(RunDataHeader*, const void*, const CreationRecord*) {}
void Handle(RunDataHeader*) {}
void Destroy(RunDataHeader*) {}

}  // namespace vx::plugin

// Until this plug-in's stored image ids are enumerated, the host is offered none.
extern "C" VX_EXPORT int32_t VX_STDCALL EnumElts(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {
  return 0;
}
