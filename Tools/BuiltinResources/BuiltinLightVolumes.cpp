// The deferred light passes' volumes: "icosahedron.fbx" and "icosphere.fbx", closed spheres whose
// faces lie outside the unit sphere (a light's range scales them), and "pyramid.fbx", the spot light's
// four-sided pyramid with its apex at the origin and its base square (-1..1) at z = 1.
#include "Tools/BuiltinResources/BuiltinLightVolumes.h"

#include <array>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "Runtime/Math/Vector3f.h"
#include "Tools/BuiltinResources/BuiltinPrimitiveMeshes.h"

namespace
{
struct LightVolumeShape
{
    std::vector<Vector3f> positions;
    std::vector<uint16_t> triangles;
};

LightVolumeShape LightVolumeIcosahedron()
{
    const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
    LightVolumeShape shape;
    shape.positions = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                       {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    shape.triangles = {0, 11, 5, 0, 5, 1, 0, 1, 7, 0, 7, 10, 0, 10, 11, 1, 5, 9, 5, 11, 4, 11, 10, 2, 10, 7, 6, 7, 1, 8,
                       3, 9, 4, 3, 4, 2, 3, 2, 6, 3, 6, 8, 3, 8, 9, 4, 9, 5, 2, 4, 11, 6, 2, 10, 8, 6, 7, 9, 8, 1};
    for (Vector3f& p : shape.positions)
        p = Normalize(p);
    return shape;
}

// Each triangle split in four, the new corners pushed out onto the sphere.
LightVolumeShape LightVolumeSubdivide(const LightVolumeShape& source)
{
    LightVolumeShape shape;
    shape.positions = source.positions;
    std::map<std::pair<uint16_t, uint16_t>, uint16_t> middles;
    auto middle = [&](uint16_t a, uint16_t b) {
        const std::pair<uint16_t, uint16_t> key(std::min(a, b), std::max(a, b));
        auto found = middles.find(key);
        if (found != middles.end())
            return found->second;
        shape.positions.push_back(Normalize((shape.positions[a] + shape.positions[b]) * 0.5f));
        const uint16_t index = uint16_t(shape.positions.size() - 1);
        middles.emplace(key, index);
        return index;
    };
    for (size_t i = 0; i + 2 < source.triangles.size(); i += 3)
    {
        const uint16_t a = source.triangles[i], b = source.triangles[i + 1], c = source.triangles[i + 2];
        const uint16_t ab = middle(a, b), bc = middle(b, c), ca = middle(c, a);
        for (uint16_t v : {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca})
            shape.triangles.push_back(v);
    }
    return shape;
}

// Pushes the vertices out until every face lies at least a unit from the centre.
void LightVolumeEnclose(LightVolumeShape& shape)
{
    float nearest = 1.0f;
    for (size_t i = 0; i + 2 < shape.triangles.size(); i += 3)
    {
        const Vector3f& a = shape.positions[shape.triangles[i]];
        const Vector3f& b = shape.positions[shape.triangles[i + 1]];
        const Vector3f& c = shape.positions[shape.triangles[i + 2]];
        const Vector3f normal = Normalize(Cross(b - a, c - a));
        nearest = std::min(nearest, std::fabs(Dot(normal, a)));
    }
    for (Vector3f& p : shape.positions)
        p = p / nearest;
}

LightVolumeShape LightVolumePyramid()
{
    LightVolumeShape shape;
    shape.positions = {{0, 0, 0}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}};
    shape.triangles = {0, 2, 1, 0, 3, 2, 0, 4, 3, 0, 1, 4, 1, 2, 3, 1, 3, 4};
    return shape;
}

} // namespace

bool AddBuiltinLightVolumes(DataFolderWriter& data, std::string& error)
{
    LightVolumeShape coarse = LightVolumeIcosahedron();
    LightVolumeShape fine = LightVolumeSubdivide(coarse);
    LightVolumeEnclose(coarse);
    LightVolumeEnclose(fine);
    const std::array<std::pair<int64_t, const LightVolumeShape*>, 3> volumes = {
        std::pair(kIcosahedronLocalID, &coarse), std::pair(kIcosphereLocalID, &fine), std::pair(kPyramidLocalID, nullptr)};
    const LightVolumeShape pyramid = LightVolumePyramid();
    const char* names[3] = {"icosahedron", "icosphere", "pyramid"};
    for (size_t i = 0; i < volumes.size(); ++i)
    {
        // A writer without the mesh classes (a tool that leaves meshes out) writes no volumes: the light
        // passes then draw those lights without their volume.
        const LightVolumeShape& shape = volumes[i].second != nullptr ? *volumes[i].second : pyramid;
        Mesh* mesh = MakeBuiltinTriangleMesh(names[i], shape.positions, shape.triangles);
        if (mesh == nullptr)
            return true;
        if (!AddBuiltinMesh(data, volumes[i].first, mesh, error))
            return false;
    }
    return true;
}
