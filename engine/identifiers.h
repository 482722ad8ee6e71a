// The identifiers of this system's objects: the engine's two kinds and each shipped plug-in's
// (kPluginId<code>, generated from cmake/VxPlugins.cmake), four characters with the first in the
// most significant byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "framework/abi.h"
#include "vx_plugin_list.h"

namespace vx {

constexpr uint32_t kEngineId = FourCC('V', 'X', 'E', 'N');
constexpr uint32_t kEngineSideId = FourCC('V', 'X', 'M', 'E');

constexpr size_t kShippedPluginCount = sizeof kShippedPlugins / sizeof kShippedPlugins[0];

// Every identifier above: the objects of this system, as against those of the host or others.
constexpr std::array<uint32_t, 2 + kShippedPluginCount> SystemIdentifiers() {
  std::array<uint32_t, 2 + kShippedPluginCount> ids{};
  ids[0] = kEngineId;
  ids[1] = kEngineSideId;
  for (size_t i = 0; i < kShippedPluginCount; ++i) ids[2 + i] = kShippedPlugins[i].identifier;
  return ids;
}
constexpr std::array<uint32_t, 2 + kShippedPluginCount> kSystemIdentifiers = SystemIdentifiers();

}  // namespace vx
