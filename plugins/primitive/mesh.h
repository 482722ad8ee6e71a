// Mesh editing, mesh queries, rotations by axis and angle, sprites and the static-mesh save. The
// engine holds the meshes; each routine is one message to it, sent only while the engine is alive.
#pragma once

#include <cstdint>

#include "framework/services.h"

namespace vx::primitive {

// ---- actions ----
void RotateXToTarget(RunDataHeader* rd, uint32_t, uint32_t);
// Registered in plugin.cpp with four numbers: the X, Y and Z of an axis, then the angle.
// SetLocalRotation takes the same four.
void SetWorldRotation(RunDataHeader* rd, uint32_t, uint32_t);
void SetLocalRotation(RunDataHeader* rd, uint32_t, uint32_t);
// The three single-axis vertex setters take a mesh index, a vertex index and one coordinate.
// SetVertex takes all three coordinates after the same two indices.
void SetVertexX(RunDataHeader* rd, uint32_t, uint32_t);
void SetVertexY(RunDataHeader* rd, uint32_t, uint32_t);
void SetVertexZ(RunDataHeader* rd, uint32_t, uint32_t);
void SetVertex(RunDataHeader* rd, uint32_t, uint32_t);
// Takes a mesh index, then X, Y and Z. CreateFace takes a mesh index and three zero-based vertex
// indices.
void CreateVertex(RunDataHeader* rd, uint32_t, uint32_t);
void CreateFace(RunDataHeader* rd, uint32_t, uint32_t);
// Each save takes one mesh file name. The .OBJ and .DAE forms are registered as separate actions.
void SaveAsStaticMeshObj(RunDataHeader* rd, uint32_t, uint32_t);
void SaveAsStaticMeshDae(RunDataHeader* rd, uint32_t, uint32_t);
// Takes the vertex index first and the mesh index second, the reverse of the other mesh routines
// here.
void DeleteVertex(RunDataHeader* rd, uint32_t, uint32_t);
void DeleteFaceByVertices(RunDataHeader* rd, uint32_t, uint32_t);
// Names the face by mesh index and face index, where DeleteFaceByVertices names it by three vertex
// indices.
void DeleteFaceByIndex(RunDataHeader* rd, uint32_t, uint32_t);
void SetMeshOrigin(RunDataHeader* rd, uint32_t, uint32_t);
// Takes one alpha, 0 transparent to 255 full by its prompt. SetVertexAlpha sets a single vertex by
// mesh and vertex index.
void SetVertexAlphas(RunDataHeader* rd, uint32_t, uint32_t);
// Takes the sprites across, then down. SetSprite then takes one sprite number.
void SetSpriteCount(RunDataHeader* rd, uint32_t, uint32_t);
void SetSprite(RunDataHeader* rd, uint32_t, uint32_t);
void SetVertexAlpha(RunDataHeader* rd, uint32_t, uint32_t);

// ---- expressions ----
int32_t MeshCount(RunDataHeader* rd, ExprParams& params);
// Takes a mesh index, as FaceCount does. MeshCount takes none.
int32_t VertexCount(RunDataHeader* rd, ExprParams& params);
int32_t FaceCount(RunDataHeader* rd, ExprParams& params);
// Each vertex coordinate query takes a mesh index, then a vertex index.
int32_t VertexX(RunDataHeader* rd, ExprParams& params);
int32_t VertexY(RunDataHeader* rd, ExprParams& params);
int32_t VertexZ(RunDataHeader* rd, ExprParams& params);
// The six bounding-box queries take no parameter.
int32_t BoundingBoxMinX(RunDataHeader* rd, ExprParams& params);
int32_t BoundingBoxMinY(RunDataHeader* rd, ExprParams& params);
int32_t BoundingBoxMinZ(RunDataHeader* rd, ExprParams& params);
int32_t BoundingBoxMaxX(RunDataHeader* rd, ExprParams& params);
int32_t BoundingBoxMaxY(RunDataHeader* rd, ExprParams& params);
int32_t BoundingBoxMaxZ(RunDataHeader* rd, ExprParams& params);
// Vertex normals take a mesh and a vertex index. Face normals and their absolute forms take a mesh
// and a face index.
int32_t VertexNormalX(RunDataHeader* rd, ExprParams& params);
int32_t VertexNormalY(RunDataHeader* rd, ExprParams& params);
int32_t VertexNormalZ(RunDataHeader* rd, ExprParams& params);
int32_t FaceNormalX(RunDataHeader* rd, ExprParams& params);
int32_t FaceNormalY(RunDataHeader* rd, ExprParams& params);
int32_t FaceNormalZ(RunDataHeader* rd, ExprParams& params);
int32_t AbsoluteFaceNormalX(RunDataHeader* rd, ExprParams& params);
int32_t AbsoluteFaceNormalY(RunDataHeader* rd, ExprParams& params);
int32_t AbsoluteFaceNormalZ(RunDataHeader* rd, ExprParams& params);

}  // namespace vx::primitive
