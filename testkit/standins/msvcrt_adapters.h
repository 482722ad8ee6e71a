// The C library behind msvcrt.dll's names, for a loaded image: adapters where the two libraries
// differ (16-bit wide characters, the stream records, the locale category numbers, rand's range, a
// fatal stop that must end only the guarded call), plain calls where they agree.
#pragma once

#include <string>

namespace vxt::win32 {

// The function or datum bound to the msvcrt.dll import `name`; null when the test kit has none.
void* MsvcrtFunction(const std::string& name);

}  // namespace vxt::win32
