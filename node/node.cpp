#include "node/node.h"

namespace vx::node {

bool NamesNode(const CollisionRecord& r, int32_t fixedValue) {
  return r.OtherNode != nullptr && r.OtherNode->fixedValue == fixedValue;
}

void ClearCollisionChain(CollisionRecord* r) {
  // Unlinking front to back leaves the same chain as back to front, and a chain that loops back
  // on itself ends at the first record already cleared instead of running forever.
  while (r != nullptr) {
    CollisionRecord* next = r->Next;
    r->Next = nullptr;
    r->OtherNode = nullptr;
    r = next;
  }
}

int32_t CountCollisionRecords(const CollisionRecord* r) {
  int32_t count = 0;
  for (; r != nullptr; r = r->Next)
    if (r->OtherNode != nullptr) ++count;
  return count;
}

CollisionRecord* FindCollisionRecord(CollisionRecord* r, int32_t fixedValue) {
  for (; r != nullptr; r = r->Next)
    if (NamesNode(*r, fixedValue)) return r;
  return nullptr;
}

namespace {

// Per mode 1..7: the component that receives 2D x, the one that receives 2D y, and whether y
// arrives inverted (0.0 - y).
struct Mapping {
  int8_t xTo;
  int8_t yTo;
  bool invertY;
};
constexpr Mapping kMappings[8] = {
    {-1, -1, false},  // 0: no transposition
    {0, 1, false},    // 2dx -> 3dx, 2dy -> 3dy
    {0, 2, false},    // 2dx -> 3dx, 2dy -> 3dz
    {1, 0, false},    // 2dx -> 3dy, 2dy -> 3dx
    {1, 2, false},    // 2dx -> 3dy, 2dy -> 3dz
    {2, 0, false},    // 2dx -> 3dz, 2dy -> 3dx
    {2, 1, false},    // 2dx -> 3dz, 2dy -> 3dy
    {0, 2, true},     // 2dx -> 3dx, 2dy(i) -> 3dz
};

// 0.0 - v in float32. Compilers fold that subtraction into a sign flip, which turns a v of +0.0
// into -0.0; the subtraction itself gives +0.0 there and is exact everywhere else.
float ZeroMinus(float v) { return v == 0.0f ? 0.0f : -v; }

}  // namespace

void ApplyTranspose2D(float position[3], int32_t mode, int32_t x, int32_t y) {
  if (mode < kTranspose2dxTo3dx2dyTo3dy || mode > kTranspose2dxTo3dx2dyInvertedTo3dz) return;
  const Mapping& m = kMappings[mode];
  position[m.xTo] = float(x);
  position[m.yTo] = m.invertY ? ZeroMinus(float(y)) : float(y);
}

}  // namespace vx::node
