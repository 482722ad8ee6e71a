// The billboard's own settings: its size, the top and bottom vertex colours and alphas and its one
// material, with the conditions and expressions that answer them from the run data. Inline, as the
// registration unit instantiates them: the host may call these at every frame.
#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/messages.h"
#include "framework/services.h"
#include "node/node.h"
#include "plugins/billboard/billboard_node.h"
#include "plugins/billboard/billboard_records.h"

namespace vx::billboard {

constexpr int32_t kMaterialSlot = 0;  // a billboard has one material, in the engine's slot 0
constexpr int32_t kMinAlpha = 0;
constexpr int32_t kMaxAlpha = 255;

inline BillboardRunData* Data(RunDataHeader* rd) { return reinterpret_cast<BillboardRunData*>(rd); }

inline void Sync(RunDataHeader* rd) { node::SyncIfAlive<BillboardNode>(rd); }

// ---- the billboard's own actions ----

inline void LoadMaterial(RunDataHeader* rd, uint32_t, uint32_t) {
  const int32_t material = FetchInt(rd);
  BillboardRunData* d = Data(rd);
  // Negative values (an invalid index's -1, an address at or above 2 GiB) and the material the
  // engine already has change nothing; 0 clears a loaded one.
  if (material < 0 || material == d->LoadedMaterial) return;
  // The attach message does not carry the material, so one given while detached is dropped
  // rather than remembered: `LoadedMaterial` always names what the engine was last told.
  if (!node::EngineAlive<BillboardNode>(rd)) return;
  d->LoadedMaterial = material;
  EngineMessageBlock request = node::NodeRequest<BillboardNode>(rd);
  request.a = kMaterialSlot;
  request.extra = uint32_t(material);
  PostEngineMessage(d->link.AttachedEngine, MSG_SET_MATERIAL, request);
}

// Only a change is stored and synced; a NaN, new or stored, always counts as one.
template <float BillboardRunData::*Size>
inline void SetSize(RunDataHeader* rd, uint32_t, uint32_t) {
  const float value = FetchFloat(rd);
  float& stored = Data(rd)->*Size;
  if (value == stored) return;
  stored = value;
  Sync(rd);
}

// The colour is the routine's first parameter word, as the host passes it; nothing is fetched.
template <uint32_t BillboardRunData::*Colour>
inline void SetColour(RunDataHeader* rd, uint32_t colour, uint32_t) {
  Data(rd)->*Colour = colour;
  Sync(rd);
}

template <int16_t BillboardRunData::*Alpha>
inline void SetAlpha(RunDataHeader* rd, uint32_t, uint32_t) {
  const int32_t value = FetchInt(rd);
  Data(rd)->*Alpha = int16_t(std::clamp(value, kMinAlpha, kMaxAlpha));
  Sync(rd);
}

// ---- the billboard's own conditions and expressions: answered from the run data ----

inline int32_t HasLoadedAMaterial(RunDataHeader* rd, uint32_t, uint32_t) { return Data(rd)->LoadedMaterial != 0 ? 1 : 0; }

inline int32_t HasLoadedMaterial(RunDataHeader* rd, uint32_t, uint32_t) {
  return FetchInt(rd) == Data(rd)->LoadedMaterial ? 1 : 0;
}

inline int32_t LoadedMaterialOf(RunDataHeader* rd, ExprParams&) { return Data(rd)->LoadedMaterial; }

template <float BillboardRunData::*Size>
inline int32_t SizeOf(RunDataHeader* rd, ExprParams&) {
  return FloatResult(rd, Data(rd)->*Size);
}

template <uint32_t BillboardRunData::*Colour>
inline int32_t ColourOf(RunDataHeader* rd, ExprParams&) {
  return int32_t(Data(rd)->*Colour);
}

template <int16_t BillboardRunData::*Alpha>
inline int32_t AlphaOf(RunDataHeader* rd, ExprParams&) {
  return Data(rd)->*Alpha;  // sign-extended: the edit data's alphas are not clamped
}

}  // namespace vx::billboard
