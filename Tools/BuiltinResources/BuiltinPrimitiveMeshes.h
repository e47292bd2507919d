#pragma once
#include <cstdint>
#include <string>
#include <vector>

class DataFolderWriter;
class Mesh;
struct Vector3f;

// A mesh of the built-in file: the name, the positions, one triangle submesh of the indices and the
// bounds; null when the program has no Mesh class (a tool that leaves meshes out).
Mesh* MakeBuiltinTriangleMesh(const char* name, const std::vector<Vector3f>& positions, const std::vector<uint16_t>& triangles);
// Adds the mesh to the built-in file under the local ID; when the file refuses it, destroys it and is
// false with the reason.
bool AddBuiltinMesh(DataFolderWriter& data, int64_t localID, Mesh* mesh, std::string& error);

// The meshes primitive creation gives its six shapes, under the local IDs the default resource table
// lists. Unit shapes in the engine's left-handed space (x right, y up, z forward), front faces wound
// clockwise as seen from outside:
//   "Cube.fbx"         the cube of side 1 centred on the origin, a face (four vertices) per side;
//   "New-Sphere.fbx"   the sphere of radius 0.5;
//   "New-Capsule.fbx"  the capsule of height 2 and radius 0.5 along y (caps centred at y = +-0.5);
//   "New-Cylinder.fbx" the closed cylinder of height 2 and radius 0.5 along y;
//   "New-Plane.fbx"    the 10 x 10 square in xz facing +y, cut into 10 x 10 cells;
//   "Quad.fbx"         the 1 x 1 square in xy facing -z.
// Each has positions, unit normals, texture coordinates (0 to 1 over a face, around a round shape
// and up it), tangents along increasing u whose w makes cross(normal, tangent) * w run along
// increasing v, one triangle submesh and its bounds.
constexpr int64_t kCubeMeshLocalID = 10202;
constexpr int64_t kCylinderMeshLocalID = 10206;
constexpr int64_t kSphereMeshLocalID = 10207;
constexpr int64_t kCapsuleMeshLocalID = 10208;
constexpr int64_t kPlaneMeshLocalID = 10209;
constexpr int64_t kQuadMeshLocalID = 10210;

// Adds the six meshes to the built-in resource file. A writer without the Mesh class writes none.
// False with the reason when the file refuses one.
bool AddBuiltinPrimitiveMeshes(DataFolderWriter& data, std::string& error);
