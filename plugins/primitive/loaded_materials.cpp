// The entries on the primitive's material slots: loading a material into a slot, which the engine
// is told of, the slot conditions and expressions, and the engine's count of the materials the mesh
// needs.
#include "plugins/primitive/loaded_materials.h"

#include "engine/messages.h"
#include "node/node.h"
#include "plugins/primitive/material_slots.h"
#include "plugins/primitive/primitive_node.h"
#include "plugins/primitive/primitive_records.h"

namespace vx::primitive {

// The slot list grows only while an engine is there to be told. A material value below 0 (the -1
// of an unknown material, or an address with its top bit set) is ignored.
void LoadMaterial(RunDataHeader* rd, uint32_t, uint32_t) {
  const int32_t material = FetchInt(rd);
  const int32_t index = FetchInt(rd);
  if (material < 0) return;
  if (!node::EngineAlive<PrimitiveNode>(rd)) return;
  if (index < 0) return;
  MaterialSlotList* slots = Data(rd)->MaterialSlots;
  if (!GrowToHoldSlot(slots, index)) return;  // no room for such an index: nothing changes
  SetSlot(slots, index, material);
  EngineMessageBlock request = node::NodeRequest<PrimitiveNode>(rd);
  request.a = index;
  request.extra = uint32_t(material);  // the engine reads the material record in place
  node::SendNodeMessage<PrimitiveNode>(rd, MSG_SET_MATERIAL, request);
}

int32_t HasLoadedMaterialAt(RunDataHeader* rd, uint32_t, uint32_t) {
  const int32_t index = FetchInt(rd);
  const MaterialSlotList* slots = Data(rd)->MaterialSlots;
  return HasSlot(slots, index) && SlotValue(slots, index) != 0 ? 1 : 0;
}

// A value of 0 matches an empty slot inside the list.
int32_t HasLoadedMaterial(RunDataHeader* rd, uint32_t, uint32_t) {
  const int32_t material = FetchInt(rd);
  const int32_t index = FetchInt(rd);
  const MaterialSlotList* slots = Data(rd)->MaterialSlots;
  return HasSlot(slots, index) && SlotValue(slots, index) == material ? 1 : 0;
}

int32_t LoadedMaterial(RunDataHeader* rd, ExprParams& params) {
  const int32_t index = params.Int();
  const MaterialSlotList* slots = Data(rd)->MaterialSlots;
  return HasSlot(slots, index) ? SlotValue(slots, index) : 0;
}

int32_t RequiredMaterialCount(RunDataHeader* rd, ExprParams&) {
  EngineMessageBlock reply{};
  if (!node::SendNodeMessage<PrimitiveNode>(rd, MSG_GET_REQUIRED_MATERIAL_COUNT, node::NodeRequest<PrimitiveNode>(rd),
                                            &reply))
    return 0;
  return reply.a;
}

}  // namespace vx::primitive
