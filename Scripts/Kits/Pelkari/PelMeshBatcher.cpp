/*
 * Turns a panel's visible sprites into engine meshes. Update copies the panel's transform and
 * layer onto the batch objects, and LateUpdate runs Rebuild, which filters, sorts and groups the
 * sprites, lets each one append its geometry to shared vertex, colour and UV buffers plus an index
 * buffer per batch, and hands the arrays to the meshes. Batch objects are taken from the front of
 * one list while a counter tracks how many the current build has used; a completed build then
 * discards the rest and resets the counter. Buffers and batch objects are reused between frames,
 * so a build must leave the buffers empty.
 */
#include "Scripts/Kits/Pelkari/PelMeshBatcher.h"

#include <algorithm>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/MeshFilter.h"
#include "Scripts/Engine/MeshRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Pelkari/PelLibrary.h"
#include "Scripts/Kits/Pelkari/PelLog.h"
#include "Scripts/Kits/Pelkari/PelObjectUtil.h"
#include "Scripts/Kits/Pelkari/PelPanel.h"
#include "Scripts/Kits/Pelkari/PelTexts.h"

namespace PelLevelManager
{
namespace
{
using QuarnEngine::Object;
using QuarnEngine::Vector3;
using scripting::Ref;
using MaterialArray = scripting::Array<Ref<QuarnEngine::Material>>;

// Hidden, unsaved, not editable and kept through unloads: the objects and meshes the batcher makes.
// The bar kit's copy marks them with its own values.
#if PEL_BAR_KIT_INSTANCE
constexpr int32_t kPelBatchObjectHideFlags = 13;
constexpr int32_t kPelBatchMeshHideFlags = 4;
#else
constexpr int32_t kPelBatchObjectHideFlags = 61;
constexpr int32_t kPelBatchMeshHideFlags = 52;
#endif

// Asks the engine whether the object still exists instead of testing the reference, because a
// stored Ref can outlast its destroyed object.
bool PelBatchLive(const Ref<Object>& object) { return Object::OperatorBool(object); }
} // namespace

namespace detail
{
void ReportDoubleRelease() { PelLog::Write(2, PelTexts::kDoubleRelease); }
} // namespace detail

// ---- batch objects ----

PelBatchMesh::PelBatchMesh() = default;
PelBatchMesh::~PelBatchMesh() = default;

// Keeps a mesh that is still alive; only a newly made one is handed to the filter.
void PelBatchMesh::Awake()
{
    Ref<QuarnEngine::MeshFilter> filter = GetComponent<QuarnEngine::MeshFilter>();
    if (!PelBatchLive(Ref<Object>(mesh)))
    {
        mesh = QuarnEngine::Mesh::New();
        mesh->set_hideFlags(static_cast<QuarnEngine::HideFlags>(kPelBatchMeshHideFlags));
        if (PelBatchLive(Ref<Object>(filter)))
            filter->set_mesh(mesh);
    }
    mesh->MarkDynamic();
}

// The mesh was created by this component and is not part of its game object, so it has to be
// destroyed here or it would stay behind.
void PelBatchMesh::OnDestroy()
{
    if (!PelBatchLive(Ref<Object>(mesh)))
        return;
    if (QuarnEngine::Application::get_isEditor())
        Object::DestroyImmediate(Ref<Object>(mesh));
    else
        Object::Destroy(Ref<Object>(mesh));
}

void PelBatchMesh::SetMaterial(const Ref<QuarnEngine::Material>& material)
{
    Ref<QuarnEngine::MeshRenderer> renderer = GetComponent<QuarnEngine::MeshRenderer>();
    const Ref<MaterialArray> current = renderer->get_sharedMaterials();
    // A renderer with any other number of slots gets a whole new array, so one left with three
    // materials by a sub-mesh build ends up with exactly one.
    if (!current || current->Length() != 1)
    {
        Ref<MaterialArray> one = MaterialArray::New(1);
        (*one)[0] = material;
        renderer->set_sharedMaterials(one);
    }
    else
        renderer->set_sharedMaterial(material);
}

void PelBatchMesh::SetMaterials(const Ref<MaterialArray>& materials)
{
    Ref<QuarnEngine::MeshRenderer> renderer = GetComponent<QuarnEngine::MeshRenderer>();
    const Ref<MaterialArray> current = renderer->get_sharedMaterials();
    if (current && current->Length() == materials->Length())
    {
        bool same = true;
        // Compares slot by slot and stops at the first difference, so the same materials in
        // another order count as a change. The array passed in must not be null.
        for (int32_t i = 0; i < materials->Length() && same; ++i)
            same = Object::OperatorEqual(Ref<Object>((*current)[i]), Ref<Object>((*materials)[i]));
        if (same)
            return;
    }
    renderer->set_sharedMaterials(materials);
}

// Switches the object off before destroying it, so that it stops drawing whenever the destruction
// takes effect. The whole game object goes, and OnDestroy then frees the mesh.
void PelBatchMesh::Discard()
{
    Ref<QuarnEngine::GameObject> owner = get_gameObject();
    PelObjectUtil::SetActive(owner, false);
    PelObjectUtil::DestroyObject(Ref<Object>(owner));
}

Ref<PelBatchMesh> PelBatchMesh::Create()
{
    Ref<QuarnEngine::GameObject> owner = QuarnEngine::GameObject::New(PelTexts::kBatchObjectName);
    owner->set_hideFlags(static_cast<QuarnEngine::HideFlags>(kPelBatchObjectHideFlags));
    // Adding the component also brings the mesh filter and renderer, through the
    // required-components attribute registered at the end of this file.
    owner->AddComponent<PelBatchMesh>();
    return owner->GetComponent<PelBatchMesh>();
}

// ---- the batcher ----

PelMeshBatcher::PelMeshBatcher() = default;
PelMeshBatcher::~PelMeshBatcher() = default;

void PelMeshBatcher::OnEnable()
{
    panel = GetComponent<PelPanel>();
    // Destroyed batch objects are dropped first, because the loop below uses each entry without
    // checking it.
    m_BatchMeshes.erase(std::remove_if(m_BatchMeshes.begin(), m_BatchMeshes.end(), [](const Ref<PelBatchMesh>& b) { return !PelBatchLive(Ref<Object>(b)); }),
                        m_BatchMeshes.end());
    for (const Ref<PelBatchMesh>& batch : m_BatchMeshes)
        batch->get_gameObject()->SetActive(true);
}

// The batch objects are not children of the panel, so disabling the panel would not hide them by
// itself. They stay in the list for OnEnable to switch on again.
void PelMeshBatcher::OnDisable()
{
    for (const Ref<PelBatchMesh>& batch : m_BatchMeshes)
        if (PelBatchLive(Ref<Object>(batch)))
            batch->get_gameObject()->SetActive(false);
}

// Stands in for parenting: a root object's local scale is its world scale, so the panel's lossy
// scale can be written to it directly.
void PelMeshBatcher::Update()
{
    Ref<QuarnEngine::Transform> own = get_transform();
    const Vector3 scale = own->get_lossyScale();
    const Vector3 position = own->get_position();
    const QuarnEngine::Quaternion rotation = own->get_rotation();
    const int32_t layer = get_gameObject()->get_layer();
    for (const Ref<PelBatchMesh>& batch : m_BatchMeshes)
    {
        if (!PelBatchLive(Ref<Object>(batch)))
            continue;
        Ref<QuarnEngine::Transform> transform = batch->get_transform();
        PelObjectUtil::SetLocalScaleIfChanged(transform, scale);
        PelObjectUtil::SetPositionIfChanged(transform, position);
#if PEL_BAR_KIT_INSTANCE
        transform->set_rotation(rotation);
#else
        PelObjectUtil::SetRotationIfChanged(transform, rotation);
#endif
        batch->get_gameObject()->set_layer(layer);
    }
}

void PelMeshBatcher::LateUpdate() { Rebuild(); }

// As roots, the batch objects would outlive the panel if they were not discarded here.
void PelMeshBatcher::OnDestroy()
{
    for (const Ref<PelBatchMesh>& batch : m_BatchMeshes)
        if (PelBatchLive(Ref<Object>(batch)))
            batch->Discard();
    m_BatchMeshes.clear();
    panel = nullptr;
}

// Takes corners 0 and 2 as opposite ends of a box in viewport space, where the view spans 0 to 1.
// Minimum and maximum are sorted out first because a flipped sprite or camera can swap the
// corners. A box from x -0.2 to 0.1 counts as in view, since its maximum is not below 0; one from
// 1.1 to 1.4 does not.
bool PelMeshBatcher::IsInView(const Vector3 (&corners)[4], const Ref<QuarnEngine::Camera>& camera)
{
    if (!PelBatchLive(Ref<Object>(camera)))
        return true;
    const Vector3 a = camera->WorldToViewportPoint(corners[0]);
    const Vector3 b = camera->WorldToViewportPoint(corners[2]);
    const float minX = std::min(a.x, b.x), maxX = std::max(a.x, b.x);
    const float minY = std::min(a.y, b.y), maxY = std::max(a.y, b.y);
    return !(maxY < 0.0f || minX > 1.0f || maxX < 0.0f || minY > 1.0f);
}

// Needs a camera: unlike IsInView, it has no fallback for a missing one.
bool PelMeshBatcher::IsPointInView(const Ref<QuarnEngine::Camera>& camera, const Vector3& worldPoint)
{
    const Vector3 p = camera->WorldToViewportPoint(worldPoint);
    return p.x >= 0.0f && p.x <= 1.0f && p.y >= 0.0f && p.y <= 1.0f;
}

// Uses the panel without checking it, so Rebuild resolves the panel first. The corner projection
// comes last and is skipped when the panel does not cull.
bool PelMeshBatcher::IsVisible(const Ref<PelSprite>& sprite)
{
    if (!sprite->get_gameObject()->get_activeInHierarchy() || !sprite->visible)
        return false;
    if (QuarnEngine::Mathf::NearlyEqual(sprite->tint.a, 0.0f))
        return false;
    if (!sprite->CanDraw())
        return false;
    if (!panel->cullOffscreenSprites)
        return true;
    // m_Corners is scratch space, overwritten for each sprite tested.
    sprite->GetWorldCorners(m_Corners);
    return IsInView(m_Corners, panel->FindRenderCamera());
}

bool PelMeshBatcher::CanBatch(const Ref<PelSprite>& a, const Ref<PelSprite>& b)
{
    // In this mode sprites are sorted by world z, so neighbours may differ in depth. Two sprites
    // with one material and depths 1 and 2 make two batches here but a single one in sub-mesh
    // mode.
    if (panel->renderMode == PelPanelRenderMode::MeshPerBatch && a->depth != b->depth)
        return false;
    // a's material is the one asked to compare itself: without one the comparison fails.
    const Ref<QuarnEngine::Material> own = a->GetMaterial();
    if (!own)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    return Object::OperatorEqual(Ref<Object>(own), Ref<Object>(b->GetMaterial()));
}

// Hands out the next unused batch object and makes one when the list runs out. With two objects
// and three batches, the first two are reused and the third is created and appended, leaving the
// counter at 3.
Ref<PelBatchMesh> PelMeshBatcher::TakeBatchMesh()
{
    if (m_UsedBatchMeshes < static_cast<int32_t>(m_BatchMeshes.size()))
    {
        const Ref<PelBatchMesh>& batch = m_BatchMeshes[static_cast<size_t>(m_UsedBatchMeshes++)];
        batch->get_gameObject()->SetActive(true);
        return batch;
    }
    Ref<PelBatchMesh> batch = PelBatchMesh::Create();
    batch->get_gameObject()->set_layer(get_gameObject()->get_layer());
    PelObjectUtil::SetLocalScaleIfChanged(batch->get_transform(), get_transform()->get_lossyScale());
    // Listed and counted at once, so the batcher still owns the object if the rest of the build
    // throws.
    m_BatchMeshes.push_back(batch);
    ++m_UsedBatchMeshes;
    return batch;
}

// Pops from the back, where the objects not taken by this build sit: with five objects and three
// used, the last two go.
void PelMeshBatcher::ReleaseSurplusBatchMeshes()
{
    while (static_cast<int32_t>(m_BatchMeshes.size()) > m_UsedBatchMeshes)
    {
        if (PelBatchLive(Ref<Object>(m_BatchMeshes.back())))
            m_BatchMeshes.back()->Discard();
        m_BatchMeshes.pop_back();
    }
    // Must follow the loop, which would otherwise discard every object. The next build then starts
    // at the first one again.
    m_UsedBatchMeshes = 0;
}

// The storage vector owns the buffers, while the pool and m_IndexBuffers hold plain pointers.
// Those stay valid as the storage grows, because each buffer is a separate allocation. A new one
// is made only when none is free.
PelBuffer<int32_t>* PelMeshBatcher::TakeIndexBuffer()
{
    if (!m_IndexBufferPool.CanTake())
    {
        m_IndexBufferStorage.push_back(std::make_unique<PelBuffer<int32_t>>(32));
        m_IndexBufferPool.Add(m_IndexBufferStorage.back().get());
    }
    return m_IndexBufferPool.Take();
}

// Expects the three buffers trimmed. Callers set the triangles afterwards, since indices refer to
// vertices the mesh must already have.
void PelMeshBatcher::AssignMesh(QuarnEngine::Mesh& mesh)
{
    mesh.set_vertices(m_Vertices.array());
    mesh.set_colors32(m_Colors.array());
    mesh.set_uv(m_Uvs.array());
}

// Puts all batches into one mesh: they share the vertex buffers, and batch i gets its own index
// buffer, sub-mesh i and material slot i. One batch object is taken even when there are no
// batches, leaving a mesh without sub-meshes.
void PelMeshBatcher::BuildSubMeshes(const std::vector<SpriteList>& batches)
{
    Ref<MaterialArray> materials = MaterialArray::New(static_cast<int32_t>(batches.size()));
    Ref<PelBatchMesh> batch = TakeBatchMesh();
    QuarnEngine::Mesh& mesh = *batch->get_mesh();
    mesh.Clear(false);
    mesh.set_subMeshCount(static_cast<int32_t>(batches.size()));
    for (size_t i = 0; i < batches.size(); ++i)
    {
        PelBuffer<int32_t>* indices = TakeIndexBuffer();
        // Recorded before drawing, so that Rebuild can return the buffer to the pool if a sprite
        // throws.
        m_IndexBuffers.push_back(indices);
        PelGeometryBuffers buffers{m_Vertices, m_Colors, m_Uvs, *indices};
        for (const Ref<PelSprite>& sprite : batches[i])
            sprite->DrawOn(buffers, (*materials)[static_cast<int32_t>(i)]);
        indices->Trim();
    }
    m_Vertices.Trim();
    m_Colors.Trim();
    m_Uvs.Trim();
    AssignMesh(mesh);
    for (size_t i = 0; i < m_IndexBuffers.size(); ++i)
    {
        mesh.SetTriangles(m_IndexBuffers[i]->array(), static_cast<int32_t>(i));
        m_IndexBuffers[i]->Clear();
        m_IndexBufferPool.Release(m_IndexBuffers[i]);
    }
    // Emptied before the remaining calls, so that a throw in them does not make Rebuild release
    // the same buffers twice.
    m_IndexBuffers.clear();
    mesh.RecalculateNormals();
    batch->SetMaterials(materials);
}

// Gives each batch a mesh of its own. The vertex buffers are emptied after each pass, so every
// mesh starts with its own first vertex, and the released index buffer can serve the next pass.
void PelMeshBatcher::BuildMeshPerBatch(const std::vector<SpriteList>& batches)
{
    for (const SpriteList& sprites : batches)
    {
        Ref<PelBatchMesh> batch = TakeBatchMesh();
        QuarnEngine::Mesh& mesh = *batch->get_mesh();
        mesh.Clear(false);
        mesh.set_subMeshCount(1);
        PelBuffer<int32_t>* indices = TakeIndexBuffer();
        m_IndexBuffers.push_back(indices);
        PelGeometryBuffers buffers{m_Vertices, m_Colors, m_Uvs, *indices};
        for (size_t k = 0; k < sprites.size(); ++k)
        {
            Ref<QuarnEngine::Material> material;
            sprites[k]->DrawOn(buffers, material);
            // The first sprite's material is enough, because CanBatch admits only sprites with the
            // same one.
            if (k == 0)
                batch->SetMaterial(material);
        }
        indices->Trim();
        m_Vertices.Trim();
        m_Colors.Trim();
        m_Uvs.Trim();
        AssignMesh(mesh);
        mesh.SetTriangles(indices->array(), 0);
        mesh.RecalculateNormals();
        indices->Clear();
        m_IndexBufferPool.Release(indices);
        m_IndexBuffers.clear();
        m_Vertices.Clear();
        m_Colors.Clear();
        m_Uvs.Clear();
    }
}

void PelMeshBatcher::Rebuild()
{
    // Rebuild is public and may run when OnEnable has not set the panel, so the panel is looked up
    // again before giving up.
    if (!PelBatchLive(Ref<Object>(panel)))
        panel = GetComponent<PelPanel>();
    if (!PelBatchLive(Ref<Object>(panel)))
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    PelPanel& owner = *panel;

    SpriteList visible;
    for (const Ref<PelSprite>& sprite : owner.Sprites().Snapshot())
        if (IsVisible(sprite))
            visible.push_back(sprite);

    // Read once, so that the sort and the builder chosen below agree. An unknown mode throws
    // before any buffer or batch object is taken.
    const PelPanelRenderMode mode = owner.renderMode;
    if (mode == PelPanelRenderMode::SubMeshes)
        std::sort(visible.begin(), visible.end(), [](const Ref<PelSprite>& a, const Ref<PelSprite>& b) { return a->depth < b->depth; });
    else if (mode == PelPanelRenderMode::MeshPerBatch)
        std::sort(visible.begin(), visible.end(), [](const Ref<PelSprite>& a, const Ref<PelSprite>& b) {
            return a->get_transform()->get_position().z < b->get_transform()->get_position().z;
        });
    else
        throw System::ArgumentOutOfRangeException("renderMode", PelTexts::kValueOutOfRange + std::to_string(static_cast<int32_t>(mode)));

    std::vector<SpriteList> batches;
    for (const Ref<PelSprite>& sprite : visible)
    {
        // Only the last sprite of the current batch is compared, which keeps the sorted order.
        // Materials A, A, B, A give three batches; joining the last A to the first two would move
        // it ahead of B.
        if (batches.empty() || !CanBatch(sprite, batches.back().back()))
            batches.emplace_back();
        batches.back().push_back(sprite);
    }

    try
    {
        if (mode == PelPanelRenderMode::SubMeshes)
            BuildSubMeshes(batches);
        else
            BuildMeshPerBatch(batches);
    }
    catch (...)
    {
        // A failed build leaves nothing behind for the next frame's geometry: its buffers go back
        // empty, as they do after a build that completes.
        for (PelBuffer<int32_t>* indices : m_IndexBuffers)
        {
            indices->Clear();
            m_IndexBufferPool.Release(indices);
        }
        m_IndexBuffers.clear();
        m_Vertices.Clear();
        m_Colors.Clear();
        m_Uvs.Clear();
#if PEL_BAR_KIT_INSTANCE
        // The bar kit's copy keeps the batch objects of a failed build: the next build starts from the
        // first again and releases what it leaves over when it completes.
        m_UsedBatchMeshes = 0;
#else
        // Keeps the objects taken before the failure, discards the later ones and resets the
        // counter, so the next build does not start partway through the list.
        ReleaseSurplusBatchMeshes();
#endif
        throw;
    }
    ReleaseSurplusBatchMeshes();
    // Needed after BuildSubMeshes, which leaves the shared buffers filled; BuildMeshPerBatch has
    // emptied them already.
    m_Vertices.Clear();
    m_Colors.Clear();
    m_Uvs.Clear();
    m_IndexBuffers.clear();
}

// The batch list is a plain vector outside the declared fields, so its references are reported to
// the runtime here.
void PelMeshBatcher::TraceBatchMeshes(const scripting::RefVisitor& visitor) const
{
    for (const Ref<PelBatchMesh>& batch : m_BatchMeshes)
        visitor(batch.Get());
}
} // namespace PelLevelManager

SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelBatchMesh, PelLevelManager::kPelLibrary, "PelBatchMesh", PEL_BATCH_MESH_FIELDS)
{
    using PelLevelManager::PelBatchMesh;
    c.Base<QuarnEngine::ScriptBehaviour>();
    // Awake and the material setters fetch these two components from their own object, and the
    // setters use the renderer without checking it.
    c.ClassAttr<QuarnEngine::RequiredComponentsAttribute>(scripting::ClassOf<QuarnEngine::MeshFilter>(), scripting::ClassOf<QuarnEngine::MeshRenderer>());
    c.Method<&PelBatchMesh::Awake>("Awake");
    c.Method<&PelBatchMesh::OnDestroy>("OnDestroy");
}

SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelMeshBatcher, PelLevelManager::kPelLibrary, "PelMeshBatcher", PEL_MESH_BATCHER_FIELDS)
{
    using PelLevelManager::PelMeshBatcher;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.TraceReferences<&PelMeshBatcher::TraceBatchMeshes>();
    c.Method<&PelMeshBatcher::OnEnable>("OnEnable");
    c.Method<&PelMeshBatcher::OnDisable>("OnDisable");
    c.Method<&PelMeshBatcher::Update>("Update");
    c.Method<&PelMeshBatcher::LateUpdate>("LateUpdate");
    c.Method<&PelMeshBatcher::OnDestroy>("OnDestroy");
}
