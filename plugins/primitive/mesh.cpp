#include "plugins/primitive/mesh.h"

#include "engine/lookup.h"
#include "engine/messages.h"
#include "node/node.h"
#include "plugins/primitive/primitive_node.h"
#include "plugins/primitive/primitive_records.h"

namespace vx::primitive {

namespace {

// Operation numbers carried at +64 of `MSG_EDIT_MESH` and `MSG_DELETE_MESH_ELEMENT`, and at +60
// of `MSG_CREATE_MESH_ELEMENT`.
enum EditOperation : int32_t {
  EDIT_VERTEX_XYZ = 0,
  EDIT_VERTEX_X = 1,
  EDIT_VERTEX_Y = 2,
  EDIT_VERTEX_Z = 3,
  EDIT_VERTEX_ALPHA = 96,
  EDIT_SPRITE = 97,
  EDIT_ALL_ALPHAS = 98,
  EDIT_MESH_ORIGIN = 99,
};
enum CreateOperation : int32_t { CREATE_VERTEX = 0, CREATE_FACE = 1 };
enum DeleteOperation : int32_t { DELETE_VERTEX = 0, DELETE_FACE_BY_VERTICES = 1, DELETE_FACE_BY_INDEX = 2 };
// +60 of `MSG_ROTATE_AXIS_ANGLE`, +56 of `MSG_SAVE_STATIC_MESH` and of `MSG_GET_BOUNDING_BOX`.
enum RotationSpace : int32_t { kWorldAxis = 1, kLocalAxis = 2 };
enum MeshFormat : int32_t { kObj = 0, kDae = 1 };
enum Corner : int32_t { kMinimum = 0, kMaximum = 1 };

bool Alive(RunDataHeader* rd) { return node::EngineAlive<PrimitiveNode>(rd); }

// +84 the attached engine, +88 the node's handle. Built after the parameters are fetched, since
// fetching may run other events of the game.
EngineMessageBlock Request(RunDataHeader* rd) { return node::NodeRequest<PrimitiveNode>(rd); }

void Send(RunDataHeader* rd, int32_t code, EngineMessageBlock& request, EngineMessageBlock* reply = nullptr) {
  node::SendNodeMessage<PrimitiveNode>(rd, code, request, reply);
}

void SetComponent(EngineMessageBlock& block, int axis, float value) {
  if (axis == 0) block.x = value;
  if (axis == 1) block.y = value;
  if (axis == 2) block.z = value;
}

// One float parameter per axis, in X, Y, Z order.
void FetchVector(RunDataHeader* rd, EngineMessageBlock& block) {
  block.x = FetchFloat(rd);
  block.y = FetchFloat(rd);
  block.z = FetchFloat(rd);
}

void EditVertexAxis(RunDataHeader* rd, EditOperation operation, int axis) {
  if (!Alive(rd)) return;
  const int32_t mesh = FetchInt(rd);
  const int32_t vertex = FetchInt(rd);
  const float value = FetchFloat(rd);
  EngineMessageBlock request = Request(rd);
  request.a = mesh;
  request.b = vertex;
  request.c = operation;
  SetComponent(request, axis, value);
  Send(rd, MSG_EDIT_MESH, request);
}

// One message with a vector of three floats (a position, an origin, three vertex numbers), fetched
// after a mesh number and, for one vertex, the vertex's number. The engine reads the mesh, the
// element and the operation from other words in each message: the create message has no element
// and its operation at +60, the delete message names the element before the mesh.
enum ElementNumber { kNoElement, kVertexNumber };

void SendMeshVector(RunDataHeader* rd, int32_t code, int32_t operation, ElementNumber fetched = kNoElement) {
  if (!Alive(rd)) return;
  const int32_t mesh = FetchInt(rd);
  const int32_t element = fetched == kVertexNumber ? FetchInt(rd) : 0;
  EngineMessageBlock vector{};
  FetchVector(rd, vector);
  EngineMessageBlock request = Request(rd);
  if (code == MSG_CREATE_MESH_ELEMENT) {
    request.a = mesh;
    request.b = operation;
  } else if (code == MSG_DELETE_MESH_ELEMENT) {
    request.a = element;
    request.b = mesh;
    request.c = operation;
  } else {
    request.a = mesh;
    request.b = element;
    request.c = operation;
  }
  request.x = vector.x;
  request.y = vector.y;
  request.z = vector.z;
  Send(rd, code, request);
}

void RotateAboutAxis(RunDataHeader* rd, RotationSpace space) {
  if (!Alive(rd)) return;
  EngineMessageBlock axis{};
  FetchVector(rd, axis);
  const float angle = FetchFloat(rd);
  EngineMessageBlock request = Request(rd);
  request.x = axis.x;
  request.y = axis.y;
  request.z = axis.z;
  request.SetDouble(double(angle));
  request.b = space;
  EngineMessageBlock reply{};
  if (node::SendNodeMessage<PrimitiveNode>(rd, MSG_ROTATE_AXIS_ANGLE, request, &reply)) {
    float* rotation = Data(rd)->node.Rotation;
    rotation[0] = reply.x;
    rotation[1] = reply.y;
    rotation[2] = reply.z;
  }
  // The engine may have gone during the message.
  node::SyncIfAlive<PrimitiveNode>(rd);
}

void SaveAsStaticMesh(RunDataHeader* rd, MeshFormat format, int32_t formatWord) {
  const char* name = FetchText(rd);  // consumed whatever the engine's state
  if (!Alive(rd)) return;
  size_t length = 0;
  while (length < kStaticMeshFileNameSize && name[length] != '\0') ++length;
  // A name that does not fit is refused: cutting it would save under another file's name.
  if (length >= kStaticMeshFileNameSize) return;
  char* field = Data(rd)->StaticMeshFileName;
  for (size_t i = 0; i <= length; ++i) field[i] = name[i];
  EngineMessageBlock request = Request(rd);
  request.extra = Word(rd);  // the engine takes the name from the run data
  request.a = format;
  request.b = formatWord;
  Send(rd, MSG_SAVE_STATIC_MESH, request);
}

// ---- queries: the parameters are fetched only once the engine is known to be alive ----

int32_t CountQuery(RunDataHeader* rd, ExprParams& params, int32_t code, bool ofMesh) {
  if (!Alive(rd)) return 0;
  const int32_t mesh = ofMesh ? params.Int() : 0;
  EngineMessageBlock request = Request(rd);
  request.a = 0;
  request.b = mesh;
  EngineMessageBlock reply{};
  Send(rd, code, request, &reply);
  return reply.a;  // an integer, although the entries are registered as float expressions
}

// A vector of one mesh element (mesh and vertex or face number at +56 and +60).
int32_t ElementQuery(RunDataHeader* rd, ExprParams& params, int32_t code, int axis, float replyPresetX = 0.0f) {
  if (!Alive(rd)) return FloatResult(rd, 0.0f);
  const int32_t mesh = params.Int();
  const int32_t element = params.Int();
  EngineMessageBlock request = Request(rd);
  request.a = mesh;
  request.b = element;
  EngineMessageBlock reply{};
  reply.x = replyPresetX;
  Send(rd, code, request, &reply);
  return FloatResult(rd, reply.Component(axis));
}

int32_t BoundingBoxQuery(RunDataHeader* rd, Corner corner, int axis) {
  if (!Alive(rd)) return FloatResult(rd, 0.0f);
  EngineMessageBlock request = Request(rd);
  request.a = corner;
  EngineMessageBlock reply{};
  Send(rd, MSG_GET_BOUNDING_BOX, request, &reply);
  return FloatResult(rd, reply.Component(axis));
}

// Asks the engine for the face normal in world space rather than in the mesh's own space.
constexpr float kWorldSpaceNormal = 1.0f;

}  // namespace

// ---------------------------------------------------------------- actions

void RotateXToTarget(RunDataHeader* rd, uint32_t, uint32_t) {
  const int32_t fixedValue = FetchInt(rd);  // consumed whatever the engine's state
  RunDataHeader* target = fixedValue != 0 ? FindObjectByFixedValue(fixedValue, rd) : nullptr;
  if (Alive(rd)) {
    EngineMessageBlock request = Request(rd);
    request.extra = Word(target);
    Send(rd, MSG_ROTATE_X_TO_TARGET, request);
  }
  node::SyncIfAlive<PrimitiveNode>(rd);
}

void SetWorldRotation(RunDataHeader* rd, uint32_t, uint32_t) { RotateAboutAxis(rd, kWorldAxis); }
void SetLocalRotation(RunDataHeader* rd, uint32_t, uint32_t) { RotateAboutAxis(rd, kLocalAxis); }

void SetVertexX(RunDataHeader* rd, uint32_t, uint32_t) { EditVertexAxis(rd, EDIT_VERTEX_X, 0); }
void SetVertexY(RunDataHeader* rd, uint32_t, uint32_t) { EditVertexAxis(rd, EDIT_VERTEX_Y, 1); }
void SetVertexZ(RunDataHeader* rd, uint32_t, uint32_t) { EditVertexAxis(rd, EDIT_VERTEX_Z, 2); }

void SetVertex(RunDataHeader* rd, uint32_t, uint32_t) {
  SendMeshVector(rd, MSG_EDIT_MESH, EDIT_VERTEX_XYZ, kVertexNumber);
}
void CreateVertex(RunDataHeader* rd, uint32_t, uint32_t) { SendMeshVector(rd, MSG_CREATE_MESH_ELEMENT, CREATE_VERTEX); }
// The three vertex numbers travel as float32, as the engine expects them.
void CreateFace(RunDataHeader* rd, uint32_t, uint32_t) { SendMeshVector(rd, MSG_CREATE_MESH_ELEMENT, CREATE_FACE); }

// The engine's +60 word is 1 with OBJ and 0 with DAE.
void SaveAsStaticMeshObj(RunDataHeader* rd, uint32_t, uint32_t) { SaveAsStaticMesh(rd, kObj, 1); }
void SaveAsStaticMeshDae(RunDataHeader* rd, uint32_t, uint32_t) { SaveAsStaticMesh(rd, kDae, 0); }

void DeleteVertex(RunDataHeader* rd, uint32_t, uint32_t) {
  if (!Alive(rd)) return;
  const int32_t vertex = FetchInt(rd);
  const int32_t mesh = FetchInt(rd);
  EngineMessageBlock request = Request(rd);
  request.a = vertex;
  request.b = mesh;
  request.c = DELETE_VERTEX;
  Send(rd, MSG_DELETE_MESH_ELEMENT, request);
}

void DeleteFaceByVertices(RunDataHeader* rd, uint32_t, uint32_t) {
  SendMeshVector(rd, MSG_DELETE_MESH_ELEMENT, DELETE_FACE_BY_VERTICES);
}

void DeleteFaceByIndex(RunDataHeader* rd, uint32_t, uint32_t) {
  if (!Alive(rd)) return;
  const int32_t mesh = FetchInt(rd);
  const int32_t face = FetchInt(rd);
  EngineMessageBlock request = Request(rd);
  request.a = face;
  request.b = mesh;
  request.c = DELETE_FACE_BY_INDEX;
  Send(rd, MSG_DELETE_MESH_ELEMENT, request);
}

void SetMeshOrigin(RunDataHeader* rd, uint32_t, uint32_t) { SendMeshVector(rd, MSG_EDIT_MESH, EDIT_MESH_ORIGIN); }

void SetVertexAlphas(RunDataHeader* rd, uint32_t, uint32_t) {
  if (!Alive(rd)) return;
  const int32_t alpha = FetchInt(rd);  // passed on unclamped: the range is the engine's
  EngineMessageBlock request = Request(rd);
  request.a = alpha;
  request.c = EDIT_ALL_ALPHAS;
  Send(rd, MSG_EDIT_MESH, request);
}

// The grid lies in the run data, where the engine reads it: no engine needed and nothing sent.
void SetSpriteCount(RunDataHeader* rd, uint32_t, uint32_t) {
  PrimitiveRunData* d = Data(rd);
  d->SpritesAcross = FetchInt(rd);
  d->SpritesDown = FetchInt(rd);
}

void SetSprite(RunDataHeader* rd, uint32_t, uint32_t) {
  if (!Alive(rd)) return;
  const int32_t sprite = FetchInt(rd);
  EngineMessageBlock request = Request(rd);
  request.subject = Word(rd);  // the engine reads the sprite grid from the run data
  request.a = sprite;
  request.c = EDIT_SPRITE;
  Send(rd, MSG_EDIT_MESH, request);
}

void SetVertexAlpha(RunDataHeader* rd, uint32_t, uint32_t) {
  if (!Alive(rd)) return;
  const int32_t mesh = FetchInt(rd);
  const int32_t vertex = FetchInt(rd);
  const int32_t alpha = FetchInt(rd);
  EngineMessageBlock request = Request(rd);
  request.a = mesh;
  request.b = vertex;
  request.c = EDIT_VERTEX_ALPHA;
  request.x = float(alpha);
  Send(rd, MSG_EDIT_MESH, request);
}

// ---------------------------------------------------------------- expressions

int32_t MeshCount(RunDataHeader* rd, ExprParams& params) { return CountQuery(rd, params, MSG_GET_MESH_COUNT, false); }
int32_t VertexCount(RunDataHeader* rd, ExprParams& params) {
  return CountQuery(rd, params, MSG_GET_VERTEX_COUNT, true);
}
int32_t FaceCount(RunDataHeader* rd, ExprParams& params) { return CountQuery(rd, params, MSG_GET_FACE_COUNT, true); }

int32_t VertexX(RunDataHeader* rd, ExprParams& params) { return ElementQuery(rd, params, MSG_GET_VERTEX, 0); }
int32_t VertexY(RunDataHeader* rd, ExprParams& params) { return ElementQuery(rd, params, MSG_GET_VERTEX, 1); }
int32_t VertexZ(RunDataHeader* rd, ExprParams& params) { return ElementQuery(rd, params, MSG_GET_VERTEX, 2); }

int32_t BoundingBoxMinX(RunDataHeader* rd, ExprParams&) { return BoundingBoxQuery(rd, kMinimum, 0); }
int32_t BoundingBoxMinY(RunDataHeader* rd, ExprParams&) { return BoundingBoxQuery(rd, kMinimum, 1); }
int32_t BoundingBoxMinZ(RunDataHeader* rd, ExprParams&) { return BoundingBoxQuery(rd, kMinimum, 2); }
int32_t BoundingBoxMaxX(RunDataHeader* rd, ExprParams&) { return BoundingBoxQuery(rd, kMaximum, 0); }
int32_t BoundingBoxMaxY(RunDataHeader* rd, ExprParams&) { return BoundingBoxQuery(rd, kMaximum, 1); }
int32_t BoundingBoxMaxZ(RunDataHeader* rd, ExprParams&) { return BoundingBoxQuery(rd, kMaximum, 2); }

int32_t VertexNormalX(RunDataHeader* rd, ExprParams& params) {
  return ElementQuery(rd, params, MSG_GET_VERTEX_NORMAL, 0);
}
int32_t VertexNormalY(RunDataHeader* rd, ExprParams& params) {
  return ElementQuery(rd, params, MSG_GET_VERTEX_NORMAL, 1);
}
int32_t VertexNormalZ(RunDataHeader* rd, ExprParams& params) {
  return ElementQuery(rd, params, MSG_GET_VERTEX_NORMAL, 2);
}

int32_t FaceNormalX(RunDataHeader* rd, ExprParams& params) { return ElementQuery(rd, params, MSG_GET_FACE_NORMAL, 0); }
int32_t FaceNormalY(RunDataHeader* rd, ExprParams& params) { return ElementQuery(rd, params, MSG_GET_FACE_NORMAL, 1); }
int32_t FaceNormalZ(RunDataHeader* rd, ExprParams& params) { return ElementQuery(rd, params, MSG_GET_FACE_NORMAL, 2); }

int32_t AbsoluteFaceNormalX(RunDataHeader* rd, ExprParams& params) {
  return ElementQuery(rd, params, MSG_GET_FACE_NORMAL, 0, kWorldSpaceNormal);
}
int32_t AbsoluteFaceNormalY(RunDataHeader* rd, ExprParams& params) {
  return ElementQuery(rd, params, MSG_GET_FACE_NORMAL, 1, kWorldSpaceNormal);
}
int32_t AbsoluteFaceNormalZ(RunDataHeader* rd, ExprParams& params) {
  return ElementQuery(rd, params, MSG_GET_FACE_NORMAL, 2, kWorldSpaceNormal);
}

}  // namespace vx::primitive
