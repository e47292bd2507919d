/*
 * Turns the quads, atlases and hashes of MakeGIDemoScene into engine objects of one scene, and
 * writes the matching GI folder separately. AddGIDemoLevel works in one pass: the quads come
 * before the lightmap settings because the scene mapping is filled from the instance IDs of their
 * renderers. Both public entry points call MakeGIDemoScene for themselves, so level and folder fit
 * together only while that function gives the same scene on each call.
 */
#include "Tools/GIWriter/GIDemoLevel.h"

#include <vector>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/Files/PathString.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Tools/GIWriter/GIWriter.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace GIWriter
{
namespace
{
// Stores the reason and returns false, so a failing caller can set the error and leave in one
// statement.
bool DemoLevelFail(std::string& error, const std::string& reason)
{
    error = reason;
    return false;
}

// The quad as a mesh: corners origin, +u, +u+v, +v; its real-time lightmap coordinates (set 2) span 0..1.
Mesh* DemoLevelQuadMesh(DataFolderWriter& data, const GIQuad& quad, const std::string& name)
{
    Mesh* mesh = CreateMeshObject();
    if (mesh == nullptr)
        return nullptr;
    mesh->SetName(name.c_str());
    data.AddSharedAsset(0, mesh);
    // The corners run around the quad, so corner i takes the i-th pair of uv below, and the two
    // triangles share the diagonal from origin to +u+v.
    const Vector3f corners[4] = {quad.origin, quad.origin + quad.edgeU, quad.origin + quad.edgeU + quad.edgeV, quad.origin + quad.edgeV};
    mesh->SetVertices(corners, 4);
    const float uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    mesh->SetUV(0, uv, 2, 4);
    mesh->SetUV(2, uv, 2, 4);
    mesh->SetSubMeshCount(1, false);
    // Both triangles have edgeU x edgeV as the cross product of their edges, the direction the GI
    // patches use as their normal. Reversing the order would turn the visible side away from the
    // lit one.
    const uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
    mesh->SetIndices16(triangles, 6, 0, kPrimitiveTriangles);
    // Normals and bounds are derived from the vertices and indices, so both must be set by now.
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}
} // namespace

std::string GIDemoQuadName(int system, int quad) { return "GI Quad " + std::to_string(system) + "." + std::to_string(quad); }

// On failure the scene and the objects added so far stay in data; nothing is taken back.
bool AddGIDemoLevel(DataFolderWriter& data, const std::string& scenePath, std::string& error)
{
    const GIWriterScene demo = MakeGIDemoScene();
    SceneWriter& scene = data.AddScene(scenePath);

    auto* render = dynamic_cast<RenderSettings*>(ProduceObject(ClassIDs::RenderSettings, 0, kMemBaseObject, kCreateObjectDefault));
    if (render == nullptr)
        return DemoLevelFail(error, "the RenderSettings class is not registered");
    // The reset comes first, or it would undo the ambient settings that follow.
    render->ResetToDefaults();
    render->SetAmbientMode(3);
    render->SetAmbientSkyColor(ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
    scene.AddObject(render);

    // Indexed [system][quad] like demo.systems, which is how FillSceneMapping gets from a quad to
    // its renderer.
    std::vector<std::vector<int32_t>> rendererIDs(demo.systems.size());
    for (size_t s = 0; s < demo.systems.size(); ++s)
        for (size_t q = 0; q < demo.systems[s].quads.size(); ++q)
        {
            const std::string name = GIDemoQuadName(static_cast<int>(s), static_cast<int>(q));
            Mesh* mesh = DemoLevelQuadMesh(data, demo.systems[s].quads[q].quad, name);
            GameObject& holder = scene.AddGameObject(name);
            auto* filter = dynamic_cast<MeshFilter*>(scene.AddComponent(holder, "MeshFilter"));
            auto* renderer = dynamic_cast<MeshRenderer*>(scene.AddComponent(holder, "MeshRenderer"));
            if (mesh == nullptr || filter == nullptr || renderer == nullptr)
                return DemoLevelFail(error, "a quad of the GI demo could not be made: " + scene.GetError());
            filter->SetSharedMesh(mesh->GetInstanceID());
            // All quads of a system share that system's atlas index.
            renderer->SetLightmapIndex(demo.systems[s].atlasIndex, 1);
            rendererIDs[s].push_back(renderer->GetInstanceID());
        }

    auto* lightmaps = dynamic_cast<LightmapSettings*>(ProduceObject(ClassIDs::LightmapSettings, 0, kMemBaseObject, kCreateObjectDefault));
    if (lightmaps == nullptr)
        return DemoLevelFail(error, "the LightmapSettings class is not registered");
    lightmaps->ResetToDefaults();
    // Needs the quad loop finished, and follows ResetToDefaults so that the mapping is not reset.
    FillSceneMapping(demo, rendererIDs, lightmaps->GetEnlightenSceneMapping());
    lightmaps->GetGISettings().m_EnableRealtimeLightmaps = true;
    scene.AddObject(lightmaps);

    GameObject& lightObject = scene.AddGameObject(kGIDemoLightName);
    SceneWriter::TransformOf(lightObject).SetLocalPosition(Vector3f(2.0f, 2.4f, 2.0f));
    auto* light = dynamic_cast<Light*>(scene.AddComponent(lightObject, "Light"));
    if (light == nullptr)
        return DemoLevelFail(error, scene.GetError());
    light->SetType(kLightPoint);
    light->SetRange(8.0f);
    light->SetIntensity(1.0f);
    light->SetColor(ColorRGBAf(1.0f, 0.9f, 0.8f, 1.0f));

    GameObject& cameraObject = scene.AddGameObject("GI Camera");
    SceneWriter::TransformOf(cameraObject).SetLocalPosition(Vector3f(2.0f, 1.5f, -3.0f));
    if (scene.AddComponent(cameraObject, "Camera") == nullptr)
        return DemoLevelFail(error, scene.GetError());
    return true;
}

bool WriteGIDemoFolder(const std::string& dataFolder, const std::string& levelFileName, std::string& error)
{
    return WriteGIFolder(MakeGIDemoScene(), JoinPath(JoinPath(dataFolder, "GI"), levelFileName), error);
}
} // namespace GIWriter
