/*
 * Lets code without a scene object submit a mesh for drawing, with renderers built in place inside
 * fixed-size pools. AddMeshIntermediateRendererWithDistanceSortingOrder picks the owning
 * collection, takes pool memory, constructs and initialises the renderer, then lists it. The
 * collection later calls Destroy, which runs the destructor and hands the memory back to the pool
 * of that exact class. Meanwhile a link to the mesh clears the renderer's pointer if the mesh goes
 * first. Batches are passed to an installed drawing function.
 */
#include "Runtime/Camera/Effects/IntermediateRenderer.h"

#include <new>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Effects/IntermediateRenderers.h"
#include "Runtime/Camera/RenderScene.h"
#include "Runtime/Core/StartupTable.h"
#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Geometry/BoundsUtility.h"
#include "Runtime/Memory/BlockAllocator.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshDrawing.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"

namespace
{
constexpr uint32_t kIntermediatePoolBlockBytes = 65536;
constexpr uint32_t kIntermediatePoolAlignment = 16;
constexpr float kIntermediateScaleTolerance = 1e-5f;

// The values index both kIntermediatePools and g_IntermediatePools and travel as callback user
// data, so the table's rows must keep this order.
enum IntermediatePool
{
    kIntermediatePoolMesh = 0,
    kIntermediatePoolMeshWithSortingOrder = 1,
    // Kept for sprite submissions, which nothing in this program makes.
    kIntermediatePoolSprite = 2,
    kIntermediatePoolCount = 3,
};

// The element size must cover the class constructed in that pool, since objects are built directly
// in its elements.
struct IntermediatePoolInfo
{
    const char* name;
    uint32_t elementSize;
};

// A sprite intermediate renderer would be a mesh one with a sprite link; its pool is sized alike.
const IntermediatePoolInfo kIntermediatePools[kIntermediatePoolCount] = {
    {"MeshIntermediateRenderer", sizeof(MeshIntermediateRenderer)},
    {"MeshIntermediateRendererWithDistanceSortingOrder", sizeof(MeshIntermediateRendererWithDistanceSortingOrder)},
    {"SpriteIntermediateRenderer", sizeof(MeshIntermediateRenderer)},
};

BlockAllocator* g_IntermediatePools[kIntermediatePoolCount] = {};
IntermediateBatchDrawFunction g_IntermediateBatchDrawer = nullptr;

void IntermediatePoolCreate(void* userData)
{
    const int pool = static_cast<int>(reinterpret_cast<intptr_t>(userData));
    // A pool already made on first use is kept, because renderers may be living in it when the
    // start-up pass arrives.
    if (g_IntermediatePools[pool] != nullptr)
        return;
    void* memory = AllocateWithLabel(sizeof(BlockAllocator), kMemPoolAlloc, kIntermediatePoolAlignment, "", __LINE__);
    const IntermediatePoolInfo& info = kIntermediatePools[pool];
    g_IntermediatePools[pool] =
        new (memory) BlockAllocator(info.name, info.elementSize, kIntermediatePoolBlockBytes, kMemPoolAlloc, kIntermediatePoolAlignment);
}

void IntermediatePoolDestroy(void* userData)
{
    const int pool = static_cast<int>(reinterpret_cast<intptr_t>(userData));
    BlockAllocator* allocator = g_IntermediatePools[pool];
    if (allocator == nullptr)
        return;
    // The slot is cleared first, so IntermediatePoolRelease no longer reaches this allocator once
    // its destruction begins.
    g_IntermediatePools[pool] = nullptr;
    allocator->~BlockAllocator();
    FreeWithLabel(allocator, kMemPoolAlloc);
}

// Created before the render scene (order 0) and destroyed after it, so the scene's renderers go back
// to live pools.
struct IntermediatePoolRegistrar
{
    IntermediatePoolRegistrar()
    {
        // The pool number itself is carried in the user data pointer; it points to nothing and
        // must not be dereferenced.
        for (intptr_t pool = 0; pool < kIntermediatePoolCount; ++pool)
            RegisterStartupCleanupCallbacks(&IntermediatePoolCreate, &IntermediatePoolDestroy, -1, reinterpret_cast<void*>(pool));
    }
} g_IntermediatePoolRegistrar;

BlockAllocator& IntermediatePoolGet(int pool)
{
    // A program that never ran the start-up pass still gets its pool, made on first use.
    if (g_IntermediatePools[pool] == nullptr)
        IntermediatePoolCreate(reinterpret_cast<void*>(static_cast<intptr_t>(pool)));
    return *g_IntermediatePools[pool];
}

// Unlike IntermediatePoolGet this never makes a pool: an element whose pool is gone has nowhere to
// return to.
void IntermediatePoolRelease(int pool, void* element)
{
    if (g_IntermediatePools[pool] != nullptr)
        g_IntermediatePools[pool]->Deallocate(element);
}
}

IntermediateRenderer::IntermediateRenderer()
    : BaseRenderer(kIntermediateRendererType), m_MeshUserLink(*this), m_Material(0), m_Properties(nullptr), m_Layer(0)
{
}

IntermediateRenderer::~IntermediateRenderer()
{
    m_IsVisible = 0;
    // The custom properties, when set, are the renderer's own block: one reference for both.
    m_CustomProperties = nullptr;
    if (m_Properties != nullptr)
        m_Properties->Release();
    m_Properties = nullptr;
}

void IntermediateRenderer::Initialize(const Matrix4x4f& matrix, const AABB& localBounds, int32_t material, int32_t layer,
                                      bool castShadows, bool receiveShadows)
{
    m_Material = material;
    // GetLayerMask shifts 1 by this value, which is defined only for 0 to 31; layer 35 becomes 0
    // and gives mask 1.
    m_Layer = layer >= 0 && layer <= 31 ? layer : 0;
    m_CastShadows = castShadows ? 1 : 0;
    m_ReceiveShadows = receiveShadows ? 1 : 0;
    m_TransformInfo.worldMatrix = matrix;
    m_TransformInfo.transformType = matrix.ClassifyScale(kIntermediateScaleTolerance);
    m_TransformInfo.localAABB = localBounds;
    TransformAABB(localBounds, matrix, m_TransformInfo.worldAABB);
    BecameVisible();
    // Matrix and bounds were both filled in above and UpdateTransformInfo does nothing here, so no
    // refresh is left pending.
    m_TransformDirty = 0;
    m_BoundsDirty = 0;
}

MaterialPropertyBlock& IntermediateRenderer::GetProperties()
{
    if (m_Properties == nullptr)
        m_Properties = new MaterialPropertyBlock();
    return *m_Properties;
}

// Render looks at the custom properties only, so values put in the own block have no effect on a
// draw until this is called.
void IntermediateRenderer::UsePropertiesAsCustomProperties() { m_CustomProperties = &GetProperties(); }

// Unlinked here rather than in the base, where OnMeshDestroyed is pure virtual: the mesh must not
// call back into a half-destroyed renderer.
MeshIntermediateRenderer::~MeshIntermediateRenderer() { m_MeshUserLink.Unlink(); }

void MeshIntermediateRenderer::Initialize(const Matrix4x4f& matrix, Mesh* mesh, const AABB& localBounds, int32_t material, int32_t layer,
                                          bool castShadows, bool receiveShadows, int32_t subMeshIndex)
{
    m_Mesh = mesh;
    if (mesh != nullptr)
    {
        // Through this link the mesh reports its destruction, and m_Mesh becomes null instead of
        // dangling.
        mesh->AddBoundsListener(m_MeshUserLink);
        // The sign is tested before the cast, which would turn -1 into a huge index. With three
        // sub-meshes, 2 is kept and 3 becomes 0.
        if (subMeshIndex < 0 || static_cast<uint32_t>(subMeshIndex) >= mesh->GetSubMeshCount())
            subMeshIndex = 0;
    }
    m_SubMeshIndex = subMeshIndex;
    IntermediateRenderer::Initialize(matrix, localBounds, material, layer, castShadows, receiveShadows);
}

void MeshIntermediateRenderer::Destroy()
{
    // The memory came from a pool, so the destructor is called by hand and delete must not be
    // used; afterwards this serves only as an address.
    this->~MeshIntermediateRenderer();
    IntermediatePoolRelease(kIntermediatePoolMesh, this);
}

void MeshIntermediateRenderer::Render(int32_t, const ChannelAssigns& channels)
{
    // Null when none was submitted or the mesh has since been destroyed.
    if (m_Mesh == nullptr)
        return;
    if (m_CustomProperties != nullptr)
        GetGfxDevice().ApplyPropertyBlock(static_cast<GfxPropertyBlockView>(*m_CustomProperties));
    DrawMeshSubMesh(channels, *m_Mesh, m_SubMeshIndex, nullptr);
}

void MeshIntermediateRenderer::RenderBatch(const BatchedDrawList& batch, const ChannelAssigns& channels)
{
    // Without an installed drawer the batch draws nothing.
    if (g_IntermediateBatchDrawer != nullptr)
        g_IntermediateBatchDrawer(batch.draws, batch.count, channels);
}

// Overridden because this class has its own pool; the inherited version would return the element
// to the plain mesh pool.
void MeshIntermediateRendererWithDistanceSortingOrder::Destroy()
{
    this->~MeshIntermediateRendererWithDistanceSortingOrder();
    IntermediatePoolRelease(kIntermediatePoolMeshWithSortingOrder, this);
}

MeshIntermediateRendererWithDistanceSortingOrder* AddMeshIntermediateRendererWithDistanceSortingOrder(
    const Matrix4x4f& matrix, Mesh* mesh, uint16_t distanceSortingOrder, const AABB& localBounds, int32_t material, int32_t layer,
    bool castShadows, bool receiveShadows, int32_t subMeshIndex, Camera* camera)
{
    IntermediateRenderers* collection = nullptr;
    if (camera != nullptr)
        collection = &camera->GetIntermediateRenderers();
    else if (RenderScene* scene = GetRenderScene())
        collection = &scene->GetIntermediateRenderers();
    // Checked before allocating, so a submission without an owner takes no pool element.
    if (collection == nullptr)
        return nullptr;
    void* memory = IntermediatePoolGet(kIntermediatePoolMeshWithSortingOrder).Allocate();
    if (memory == nullptr)
        return nullptr;
    auto* renderer = new (memory) MeshIntermediateRendererWithDistanceSortingOrder(distanceSortingOrder);
    renderer->Initialize(matrix, mesh, localBounds, material, layer, castShadows, receiveShadows, subMeshIndex);
    // Listed last because Add copies the layer and world bounds at once, and both come from
    // Initialize. From here the collection owns the renderer, and the returned pointer is good
    // only until it is cleared.
    collection->Add(*renderer);
    return renderer;
}

void SetIntermediateBatchDrawer(IntermediateBatchDrawFunction draw) { g_IntermediateBatchDrawer = draw; }
IntermediateBatchDrawFunction GetIntermediateBatchDrawer() { return g_IntermediateBatchDrawer; }
