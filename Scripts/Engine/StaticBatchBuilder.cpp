/*
 * Groups mesh renderers into batches by vertex count and replaces their meshes with one combined
 * mesh per batch. The objects are sorted first, then a single pass filters them and collects three
 * lists: mesh records, sub-mesh records and the object behind each sub-mesh record. When the next
 * mesh would exceed the vertex limit, and once more at the end, the lists are handed on to be
 * combined. The combining step matches sub-mesh records to objects by position, so those two lists
 * must grow and be cleared together.
 */
#include "Scripts/Engine/StaticBatchBuilder.h"

#include <algorithm>
#include <string>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Delegate.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Mesh.h"
#include "Scripts/Engine/MeshFilter.h"
#include "Scripts/Engine/MeshRenderer.h"
#include "Scripts/Engine/Renderer.h"
#include "Scripts/Engine/Shader.h"
#include "Scripts/Engine/StaticBatchOrder.h"
#include "Scripts/Engine/StaticBatchingUtility.h"
#include "Scripts/Engine/Transform.h"

namespace QuarnEngine
{
namespace
{
using StaticBatchMaterialTest = scripting::Delegate<bool(scripting::Ref<Material>)>;

// Made on the first batching run and kept for every later one.
scripting::Ref<StaticBatchMaterialTest> g_StaticBatchDisablesBatchingTest;

const StaticBatchMaterialTest& StaticBatchDisablesBatchingTest()
{
    // Made on first use; the reference returned stays valid because the global keeps the delegate
    // alive.
    if (!g_StaticBatchDisablesBatchingTest)
        g_StaticBatchDisablesBatchingTest = StaticBatchMaterialTest::FromFunction(&StaticBatchBuilder::DisablesBatching);
    return *g_StaticBatchDisablesBatchingTest;
}

// The combined mesh's name, from the root it lives under and the batch's place among the batches.
constexpr const char* kStaticBatchMeshPrefix = "Combined Mesh";
constexpr const char* kStaticBatchMeshRootOpen = " (root: ";
constexpr const char* kStaticBatchMeshNoRoot = "scene";
constexpr const char* kStaticBatchMeshRootClose = ")";
constexpr const char* kStaticBatchMeshNumberSeparator = " ";

// More materials than sub-meshes.
constexpr const char* kStaticBatchMaterialsWarningStart = "The renderer has ";
constexpr const char* kStaticBatchMaterialsWarningMiddle = " materials but its mesh has only ";
constexpr const char* kStaticBatchMaterialsWarningEnd = " submeshes; static batching keeps only the first materials of the renderer.";

scripting::Ref<MeshFilter> StaticBatchMeshFilterOf(const scripting::Ref<GameObject>& gameObject)
{
    return detail::CastReference<MeshFilter>(gameObject->GetComponent(scripting::ClassOf<MeshFilter>()));
}
} // namespace

void StaticBatchBuilder::BuildBatches(const scripting::Ref<GameObjectArray>& gameObjects, const scripting::Ref<GameObject>& staticBatchRoot)
{
    // Without a root the matrix stays the identity, so combined vertices are in world space; with
    // one they are in the root's local space.
    Matrix4x4 rootMatrix = Matrix4x4::get_identity();
    scripting::Ref<Transform> rootTransform;
    if (Object::OperatorBool(staticBatchRoot))
    {
        rootTransform = staticBatchRoot->get_transform();
        rootMatrix = rootTransform->get_worldToLocalMatrix();
    }

    const scripting::Ref<MeshInstanceList> meshes = MeshInstanceList::New();
    const scripting::Ref<SubMeshInstanceList> subMeshes = SubMeshInstanceList::New();
    const scripting::Ref<GameObjectList> subMeshObjects = GameObjectList::New();
    int32_t batchVertexCount = 0;
    int32_t batchIndex = 0;

    // A reference to the caller's own array, so the sort below reorders what the caller passed in.
    GameObjectArray& objects = *gameObjects;
    const scripting::Ref<StaticBatchOrder> order = scripting::MakeRef<StaticBatchOrder>();
    // Sorting has to come before the loop, because a batch is a consecutive run of the accepted
    // objects in this order.
    std::sort(objects.begin(), objects.end(),
              [&order](const scripting::Ref<GameObject>& a, const scripting::Ref<GameObject>& b) { return order->Compare(a, b) < 0; });

    for (const scripting::Ref<GameObject>& gameObject : objects)
    {
        const scripting::Ref<MeshFilter> filter = StaticBatchMeshFilterOf(gameObject);
        // An object that fails one of these checks is passed over without closing the current
        // batch, so its neighbours can still be combined.
        if (Object::OperatorEqual(filter, nullptr))
            continue;
        const scripting::Ref<Mesh> mesh = filter->get_sharedMesh();
        if (Object::OperatorEqual(mesh, nullptr) || !mesh->get_canAccess())
            continue;
        const scripting::Ref<Renderer> renderer = filter->GetComponent<Renderer>();
        // A static batch index other than 0 marks a renderer that already belongs to a batch.
        if (Object::OperatorEqual(renderer, nullptr) || !renderer->get_enabled() || renderer->get_staticBatchIndex() != 0)
            continue;
        scripting::Ref<MaterialArray> materials = filter->GetComponent<Renderer>()->get_sharedMaterials();
        const StaticBatchMaterialTest& disablesBatching = StaticBatchDisablesBatchingTest();
        // A single material that disables batching excludes the whole object, not just the
        // sub-mesh it draws.
        if (std::any_of(materials->begin(), materials->end(), [&](const scripting::Ref<Material>& each) { return disablesBatching(each); }))
            continue;

        const int32_t vertexCount = filter->get_sharedMesh()->get_vertexCount();
        // 40000 + 24000 vertices still fit; one more starts a new batch. A mesh of 70000 is not
        // split: it enters the new batch by itself, the next accepted mesh closes that batch, and
        // EmitBatch leaves it alone because it holds only one mesh.
        if (batchVertexCount + vertexCount > kMaxVerticesInBatch)
        {
            // Also when the batch is empty or holds one mesh: the index counts every batch started.
            EmitBatch(meshes, subMeshes, subMeshObjects, rootTransform, batchIndex);
            // EmitBatch works on array copies of the records and has finished with all three lists
            // when it returns, so they can be emptied and reused.
            meshes->Clear();
            subMeshes->Clear();
            subMeshObjects->Clear();
            ++batchIndex;
            batchVertexCount = 0;
        }

        MeshSubsetCombineUtility::MeshInstance meshRecord;
        meshRecord.meshId = mesh->GetObjectId();
        meshRecord.rendererId = renderer->GetObjectId();
        const scripting::Ref<MeshRenderer> meshRenderer = scripting::RefCast<MeshRenderer>(renderer);
        if (meshRenderer)
        {
            const scripting::Ref<Mesh> extraStreams = meshRenderer->get_additionalVertexStreams();
            // Without additional streams, the id keeps the record's initial value.
            if (Object::OperatorNotEqual(extraStreams, nullptr))
                meshRecord.extraStreamsMeshId = extraStreams->GetObjectId();
        }
        // Applied from right to left: the object's local space to world space, then world space to
        // the root's space.
        meshRecord.transform = Matrix4x4::Multiply(rootMatrix, filter->get_transform()->get_localToWorldMatrix());
        meshRecord.lightmapScaleOffset = renderer->get_lightmapScaleOffset();
        meshRecord.realtimeLightmapScaleOffset = renderer->get_realtimeLightmapScaleOffset();
        meshes->Add(meshRecord);

        const int32_t subMeshCount = mesh->get_subMeshCount();
        if (materials->Length() > subMeshCount)
        {
            Debug::LogWarning(scripting::Value(kStaticBatchMaterialsWarningStart + std::to_string(materials->Length()) +
                                               kStaticBatchMaterialsWarningMiddle + std::to_string(subMeshCount) +
                                               kStaticBatchMaterialsWarningEnd),
                              scripting::Ref<Object>(renderer));
            // Happens before the batch is built, so the renderer loses the extra materials even if
            // its batch ends up with one mesh. With 3 materials and 2 sub-meshes, materials 0 and
            // 1 stay.
            const scripting::Ref<MaterialArray> kept = MaterialArray::New(subMeshCount);
            const scripting::Ref<MaterialArray> current = renderer->get_sharedMaterials();
            for (int32_t i = 0; i < subMeshCount; ++i)
                (*kept)[i] = (*current)[i];
            renderer->set_sharedMaterials(kept);
            materials = kept;
        }

        // Covers the opposite case too: one material on a mesh of three sub-meshes records only
        // sub-mesh 0.
        const int32_t usedSubMeshes = std::min(materials->Length(), subMeshCount);
        for (int32_t subMesh = 0; subMesh < usedSubMeshes; ++subMesh)
        {
            MeshSubsetCombineUtility::SubMeshInstance subMeshRecord;
            subMeshRecord.meshId = filter->get_sharedMesh()->GetObjectId();
            // The number of vertices of the meshes already in this batch, which is where this
            // mesh's vertices begin. Meshes of 100, 250 and 40 vertices get the offsets 0, 100 and
            // 350.
            subMeshRecord.vertexOffset = batchVertexCount;
            subMeshRecord.gameObjectId = gameObject->GetObjectId();
            subMeshRecord.subMeshIndex = subMesh;
            subMeshRecord.transform = meshRecord.transform;
            subMeshes->Add(subMeshRecord);
            // Added once per sub-mesh record, so an object with several sub-meshes appears several
            // times and the positions in both lists agree.
            subMeshObjects->Add(gameObject);
        }
        // Must follow the sub-mesh loop: the records above need the count without this mesh.
        batchVertexCount += mesh->get_vertexCount();
    }
    // The last batch is never closed by the limit check, so it is built here; with no accepted
    // objects the lists are empty and nothing happens.
    EmitBatch(meshes, subMeshes, subMeshObjects, rootTransform, batchIndex);
}

void StaticBatchBuilder::EmitBatch(const scripting::Ref<MeshInstanceList>& meshes, const scripting::Ref<SubMeshInstanceList>& subMeshes,
                                   const scripting::Ref<GameObjectList>& subMeshObjects, const scripting::Ref<Transform>& rootTransform,
                                   int32_t batchIndex)
{
    // Returns before anything is changed, so a lone mesh keeps its own mesh and renderer settings.
    if (meshes->Count() < 2)
        return;
    const scripting::Ref<MeshInstanceArray> meshRecords = meshes->ToArray();
    const scripting::Ref<SubMeshInstanceArray> subMeshRecords = subMeshes->ToArray();

    std::string name = kStaticBatchMeshPrefix;
    name += kStaticBatchMeshRootOpen;
    name += Object::OperatorBool(rootTransform) ? rootTransform->get_name() : std::string(kStaticBatchMeshNoRoot);
    name += kStaticBatchMeshRootClose;
    // Under a root named Level, index 0 gives "Combined Mesh (root: Level)" and index 1 gives
    // "Combined Mesh (root: Level) 2".
    if (batchIndex >= 1)
        name += kStaticBatchMeshNumberSeparator + std::to_string(batchIndex + 1);

    // The vertices come first, since this call makes the mesh that the index step then fills.
    const scripting::Ref<Mesh> combined = StaticBatchingUtility::InternalCombineVertices(meshRecords, name);
    StaticBatchingUtility::InternalCombineIndices(subMeshRecords, combined);

    // Runs per sub-mesh, so an object with several is visited again; the repeated visits set the
    // same mesh and root, and only the subset differs.
    for (int32_t i = 0; i < subMeshRecords->Length(); ++i)
    {
        const MeshSubsetCombineUtility::SubMeshInstance& record = (*subMeshRecords)[i];
        const scripting::Ref<GameObject> gameObject = (*subMeshObjects)[i];
        detail::CastReference<MeshFilter>(gameObject->GetComponent(scripting::ClassOf<MeshFilter>()))->set_sharedMesh(combined);
        const scripting::Ref<Renderer> renderer = gameObject->GetComponent<Renderer>();
        // Links the renderer's own sub-mesh to position i in the combined mesh. If the first
        // object has two sub-meshes, the second object's sub-mesh 0 maps to 2.
        renderer->SetSubsetIndex(record.subMeshIndex, i);
        renderer->set_staticBatchRootTransform(rootTransform);
        // Switched off and on again after the mesh, subset and root are set. BuildBatches takes
        // only enabled renderers, so for its batches the final state equals the initial one.
        renderer->set_enabled(false);
        renderer->set_enabled(true);
        const scripting::Ref<MeshRenderer> meshRenderer = scripting::RefCast<MeshRenderer>(renderer);
        // The streams' mesh id was passed on in the mesh records, so they may be detached only
        // after the vertices have been combined.
        if (Object::OperatorBool(meshRenderer))
            meshRenderer->set_additionalVertexStreams(nullptr);
    }
}

bool StaticBatchBuilder::DisablesBatching(const scripting::Ref<Material>& material)
{
    // An empty material slot does not prevent batching, and neither does a material without a
    // shader.
    if (Object::OperatorEqual(material, nullptr))
        return false;
    const scripting::Ref<Shader> shader = material->get_shader();
    return Object::OperatorNotEqual(shader, nullptr) && shader->get_disableBatching();
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::StaticBatchBuilder, "QuarnEngine.dll", "QuarnEngine", "StaticBatchBuilder")
{
    using QuarnEngine::StaticBatchBuilder;
    c.Method<&StaticBatchBuilder::BuildBatches>("BuildBatches");
    c.Method<&StaticBatchBuilder::EmitBatch>("EmitBatch");
    c.Method<&StaticBatchBuilder::DisablesBatching>("DisablesBatching");
}
