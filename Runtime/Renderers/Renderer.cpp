/*
 * Keeps each renderer's place in the render scene in step with its state, and holds the material,
 * subset, sorting and property data that drawing reads. Joining the scene is deferred: state
 * changes put the renderer on a linked pending list, and FlushPendingSceneUpdates later adds its
 * node and refreshes it. Leaving takes effect at once. m_SceneHandle tells whether a node exists,
 * and every path that removes the node also resets the handle. Changes to transform, mesh or
 * subsets only set dirty flags, which UpdateTransformInfo reads when the matrix and boxes are
 * needed.
 */
#include "Runtime/Renderers/Renderer.h"

#include <vector>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/RendererBounds.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Effects/IntermediateRenderer.h"
#include "Runtime/Camera/PendingRendererUpdates.h"
#include "Runtime/Camera/RenderScene.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Geometry/BoundsUtility.h"
#include "Runtime/Renderers/RenderNodeBatching.h"
#include "Runtime/Renderers/RendererAnimationBinding.h"
#include "Runtime/Renderers/TreeBillboardManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Serialize/TransferFunctions.h"

QUARN_IMPLEMENT_OBJECT_CLASS(Renderer, kAbstractClass, .initialize = &Renderer::InitializeClass,
                             .postInitialize = &Renderer::PostInitializeClass, .cleanup = &Renderer::CleanupClass);

namespace
{
constexpr uint32_t kRendererLightmapMetaFlags = 0x800001;
constexpr uint32_t kRendererVectorMetaFlags = 0x200000;
// The game object's message-mask bit that asks for "OnWillRenderObject".
constexpr uint32_t kRendererWillRenderMessageBit = 1u << 4;

// Intermediate renderers batch like mesh renderers.
void RendererDrawIntermediateBatch(const BatchedDraw* draws, size_t count, const ChannelAssigns& channels)
{
    DrawRenderNodesBatched(draws, count, channels, true);
}

// The hidden game object's hide flags: kept out of the hierarchy, never saved, not editable and never
// unloaded as unused.
constexpr uint32_t kRendererIdentityHideFlags = 61;
// The hidden identity transform, held by instance ID: whatever destroys every game object (the
// shutdown, a test's clean-up) takes it too, and a pointer kept past that would be a freed one.
int32_t g_RendererIdentityTransformID = 0;

// The pending-registration list, oldest first.
Renderer* g_RendererPendingFirst = nullptr;
// First and last are either both null, for an empty list, or both set. LinkPending and
// UnlinkPending are the only writers of the list and keep it so.
Renderer* g_RendererPendingLast = nullptr;

void RendererTransformChangedHandler(Object* receiver, int32_t, MessagePayload&) { static_cast<Renderer*>(receiver)->OnTransformChanged(); }

void RendererLayersChangedHandler(Object* receiver, int32_t, MessagePayload&) { static_cast<Renderer*>(receiver)->OnLayersChanged(); }

void RendererLocalBoundsForHelpers(Component& component, AABB& localBounds, Matrix4x4f& localToWorld)
{
    // The cast is unchecked: these two functions may be called only with components that are
    // renderers.
    auto& renderer = static_cast<Renderer&>(component);
    AABB world;
    renderer.ComputeWorldBounds(world);
    localBounds = renderer.GetTransformInfo().localAABB;
    localToWorld = renderer.GetTransformInfo().worldMatrix;
}
void RendererWorldBoundsForHelpers(Component& component, AABB& worldBounds)
{
    auto& renderer = static_cast<Renderer&>(component);
    renderer.RefreshTransformInfo();
    worldBounds = renderer.GetTransformInfo().worldAABB;
}
const RendererBoundsAccess kRendererBoundsAccess{&RendererLocalBoundsForHelpers, &RendererWorldBoundsForHelpers};

template<class TransferFunction, class T>
void RendererTransferArray(TransferFunction& transfer, dynamic_array<T>& array, const char* name, uint32_t metaFlags)
{
    // The array goes through a std::vector for the transfer. It is copied back only when reading,
    // so a writing pass leaves the member array as it was.
    std::vector<T> elements(array.begin(), array.end());
    transfer.Transfer(elements, name, metaFlags);
    if (transfer.IsReading())
        array.assign(elements.begin(), elements.end());
}
}

Renderer::Renderer(uint8_t rendererType, MemoryLabel label, ObjectCreationMode mode)
    : Component(label, mode)
    , BaseRenderer(rendererType)
    , m_SceneHandle(kInvalidSceneHandle)
    , m_Materials(label)
    , m_SubsetIndices(label)
    , m_PendingPrevious(nullptr)
    , m_PendingNext(nullptr)
    , m_PendingLinked(false)
    , m_Enabled(true)
    , m_OwnerVisible(true)
    , m_SortingLayerID(0)
    , m_SortingOrder(0)
    , m_SortingLayer(0)
{
    // Both usages start at 1. For the light probes that is the value which Transfer stores as
    // true.
    m_ReflectionProbeUsage = 1;
    m_LightProbeUsage = 1;
}

Renderer::~Renderer()
{
    // Nothing may keep pointing at a renderer that is gone.
    UnlinkPending();
    // ReleaseBeforeDestroy normally has reset the handle already, and then this does nothing. The
    // node is removed directly and not through LeaveRenderScene, which could send messages from an
    // object that is half destroyed.
    if (m_SceneHandle != kInvalidSceneHandle)
    {
        if (RenderScene* scene = GetRenderScene())
            scene->RemoveNode(m_SceneHandle);
        m_SceneHandle = kInvalidSceneHandle;
    }
    ClearPropertyBlock();
}

void Renderer::InitializeClass()
{
    // Registered for the base class, with handlers that cast the receiver to Renderer without a
    // check.
    RegisterClassMessageHandler(ClassIDs::Renderer, EngineMessages::OnTransformChanged, &RendererTransformChangedHandler,
                                kMessageParameterInt);
    RegisterClassMessageHandler(ClassIDs::Renderer, EngineMessages::OnLayersChanged, &RendererLayersChangedHandler, 0);
    // The scene and camera code reach renderers through these function pointers. CleanupClass
    // takes them out again, so that they do not outlive the class.
    SetPendingRendererFlush(&Renderer::FlushPendingSceneUpdates);
    SetIntermediateBatchDrawer(&RendererDrawIntermediateBatch);
    SetRendererBoundsAccess(&kRendererBoundsAccess);
    CreateRendererAnimationBindings();
    LinkTreeBillboardManager();
}

void Renderer::PostInitializeClass()
{
    // Made again only when the one made before is gone.
    if (GetIdentityTransform() != nullptr)
        return;
    // The two objects are made bare, then reset and loaded, and only then joined. The hidden pair
    // serves statically batched renderers that have no batch root.
    auto* gameObject = static_cast<GameObject*>(ProduceObject(ClassIDs::GameObject, 0, kMemBaseObject, kCreateObjectDefault));
    auto* transform = static_cast<Transform*>(ProduceObject(ClassIDs::Transform, 0, kMemBaseObject, kCreateObjectDefault));
    if (gameObject == nullptr || transform == nullptr)
    {
        // Either may be null; the other is not kept half made.
        DestroyObjectNow(gameObject);
        DestroyObjectNow(transform);
        return;
    }
    gameObject->ResetToDefaults();
    gameObject->PostLoad(kPostLoadCreated);
    transform->ResetToDefaults();
    transform->PostLoad(kPostLoadCreated);
    gameObject->AttachComponent(transform);
    gameObject->SetHideFlags(kRendererIdentityHideFlags);
    // The ID is stored as the last step. When creation fails earlier it stays 0,
    // GetIdentityTransform answers null and the next call tries again.
    g_RendererIdentityTransformID = transform->GetInstanceID();
}

Transform* Renderer::GetIdentityTransform()
{
    // Resolved on every call and never cached, so a destroyed transform is noticed. Callers must
    // be ready for null.
    return g_RendererIdentityTransformID != 0 ? dynamic_cast<Transform*>(ResolvePPtr(g_RendererIdentityTransformID)) : nullptr;
}

void Renderer::CleanupClass()
{
    // Only the ID is forgotten here; the hidden objects themselves are not destroyed by this
    // method.
    g_RendererIdentityTransformID = 0;
    DestroyRendererAnimationBindings();
    // The pointer is cleared only while it is still this class's own, so a function installed by
    // someone else stays in place. The batch drawer below is treated the same way.
    if (GetPendingRendererFlush() == &Renderer::FlushPendingSceneUpdates)
        SetPendingRendererFlush(nullptr);
    if (GetIntermediateBatchDrawer() == &RendererDrawIntermediateBatch)
        SetIntermediateBatchDrawer(nullptr);
    SetRendererBoundsAccess(nullptr);
}

template<class TransferFunction>
void Renderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The order of the transfers and the alignment after the small fields make up the stored
    // layout. Moving, adding or dropping one changes how existing binary data is read.
    transfer.Transfer(m_Enabled, "m_Enabled", 1);
    transfer.Align();
    transfer.Transfer(m_CastShadows, "m_CastShadows");
    // The field is an integer but is stored as a bool, so it goes through a local variable and
    // comes back as 0 or 1.
    bool receiveShadows = m_ReceiveShadows != 0;
    transfer.Transfer(receiveShadows, "m_ReceiveShadows");
    m_ReceiveShadows = receiveShadows ? 1 : 0;
    transfer.Align();
    transfer.Transfer(m_LightmapIndex, "m_LightmapIndex", kRendererLightmapMetaFlags);
    transfer.Transfer(m_RealtimeLightmapIndex, "m_LightmapIndexDynamic", kRendererLightmapMetaFlags);
    transfer.Transfer(m_LightmapST, "m_LightmapTilingOffset", kRendererLightmapMetaFlags | kRendererVectorMetaFlags);
    transfer.Transfer(m_RealtimeLightmapST, "m_LightmapTilingOffsetDynamic", kRendererLightmapMetaFlags | kRendererVectorMetaFlags);
    RendererTransferArray(transfer, m_Materials, "m_Materials", 0);
    RendererTransferArray(transfer, m_SubsetIndices, "m_SubsetIndices", 1);
    transfer.Transfer(m_StaticBatchRoot, "m_StaticBatchRoot", 1);
    // Stored as a bool too: usage 1 is written as true, and true is read back as 1.
    bool useLightProbes = m_LightProbeUsage == 1;
    transfer.Transfer(useLightProbes, "m_UseLightProbes");
    m_LightProbeUsage = useLightProbes ? 1 : 0;
    transfer.Align();
    transfer.Transfer(m_ReflectionProbeUsage, "m_ReflectionProbeUsage");
    transfer.Transfer(m_ProbeAnchor, "m_ProbeAnchor");
    transfer.Align();
    // Only the layer's ID and the order are stored. The layer's value is derived from the ID by
    // RecomputeSortingLayerValue, which PostLoad calls after loading.
    transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", 1);
    transfer.Transfer(m_SortingOrder, "m_SortingOrder", 1);
    transfer.Align();
}
IMPLEMENT_TRANSFER_PASSES(Renderer)
INSTANTIATE_TRANSFER_ROUTINE(Renderer)

// ---- registration in the render scene ----

bool Renderer::ShouldRender() const
{
    GameObject* gameObject = GetGameObjectPtr();
    // All four conditions must hold. The null test stands before the activity test, so a renderer
    // without a game object is simply not drawn.
    return m_Enabled && m_OwnerVisible && gameObject != nullptr && gameObject->IsActiveInHierarchy();
}

void Renderer::SetEnabled(bool enabled)
{
    m_Enabled = enabled;
    // Passing the unchanged visibility runs the join-or-leave decision again with the new enabled
    // state, so that decision is written in one place only.
    SetOwnerVisible(m_OwnerVisible);
}

void Renderer::SetOwnerVisible(bool visible)
{
    m_OwnerVisible = visible;
    // Asked after the new flag is stored, since ShouldRender reads it. If the scene handle already
    // agrees with the answer, neither branch runs.
    const bool shouldRender = ShouldRender();
    if (m_SceneHandle != kInvalidSceneHandle && !shouldRender)
    {
        LeaveRenderScene();
        UnlinkPending();
        InvokeObjectEventCallbacks(this, kObjectEventBecameInvisible);
    }
    else if (m_SceneHandle == kInvalidSceneHandle && shouldRender)
    {
        // Only queued here; the node is made by the next flush. If the renderer is switched off
        // before then, it may stay in the list, because the flush asks ShouldRender again.
        LinkPending();
    }
}

void Renderer::UpdateSceneRegistration()
{
    // The state may have changed since the renderer was queued, so it is judged anew and not taken
    // from the time of queuing.
    if (!ShouldRender())
    {
        LeaveRenderScene();
        return;
    }
    JoinRenderScene();
    RefreshSceneNode();
}

void Renderer::JoinRenderScene()
{
    // A valid handle means that the node exists, and adding a second one would leave the first
    // without an owner. Without a scene the handle stays invalid and the refresh that follows
    // returns at once.
    if (m_SceneHandle != kInvalidSceneHandle)
        return;
    if (RenderScene* scene = GetRenderScene())
        m_SceneHandle = scene->AddNode(this);
}

void Renderer::LeaveRenderScene()
{
    if (m_SceneHandle == kInvalidSceneHandle)
        return;
    // Visibility is read before the node goes, and the callbacks run after the handle is reset.
    // Code called from BecameInvisible therefore finds a renderer that is already out of the scene
    // and cannot remove the node twice.
    const bool wasVisible = IsVisible();
    if (RenderScene* scene = GetRenderScene())
        scene->RemoveNode(m_SceneHandle);
    m_SceneHandle = kInvalidSceneHandle;
    if (wasVisible)
        BecameInvisible();
}

void Renderer::RefreshSceneNode()
{
    RenderScene* scene = GetRenderScene();
    if (m_SceneHandle == kInvalidSceneHandle || scene == nullptr)
        return;
    SceneNode& node = scene->GetNode(m_SceneHandle);
    // The handle indexes both the nodes and the bounds array. The box is written in place, and the
    // dirty mark is taken off only after that.
    ComputeWorldBounds(scene->GetNodeBounds()[m_SceneHandle]);
    node.boundsDirty = false;
    // Bit 4 has the value 16, so a mask of 0x14 asks for the callback and a mask of 0x0F does not.
    node.needsWillRenderCallback = (GetGameObject().GetMessageMask() & kRendererWillRenderMessageBit) != 0;
    node.layer = GetLayer();
    // No renderer group is ever set here: the level-of-detail fields stay 0.
    node.lodDataIndex = 0;
    node.lodGroupIndex = 0;
    node.lodMask = 0;
}

void Renderer::LinkPending()
{
    // The flag is needed because a renderer that is alone in the list has two null links, just
    // like one that is not in it. It makes linking twice harmless.
    if (m_PendingLinked)
        return;
    m_PendingLinked = true;
    // New entries go to the tail, so renderers are registered in the order in which they were
    // queued.
    m_PendingPrevious = g_RendererPendingLast;
    m_PendingNext = nullptr;
    if (g_RendererPendingLast != nullptr)
        g_RendererPendingLast->m_PendingNext = this;
    else
        g_RendererPendingFirst = this;
    g_RendererPendingLast = this;
}

void Renderer::UnlinkPending()
{
    if (!m_PendingLinked)
        return;
    // A missing neighbour means that this entry is an end of the list, so the global end moves
    // instead. Taking B out of A, B, C joins A to C; taking out the only entry sets both ends to
    // null.
    if (m_PendingPrevious != nullptr)
        m_PendingPrevious->m_PendingNext = m_PendingNext;
    else
        g_RendererPendingFirst = m_PendingNext;
    if (m_PendingNext != nullptr)
        m_PendingNext->m_PendingPrevious = m_PendingPrevious;
    else
        g_RendererPendingLast = m_PendingPrevious;
    // The own links are cleared so that no stale neighbour is left behind and the renderer can be
    // queued again.
    m_PendingPrevious = nullptr;
    m_PendingNext = nullptr;
    m_PendingLinked = false;
}

void Renderer::FlushPendingSceneUpdates()
{
    // Each renderer leaves the list before its registration runs, so one that queues itself again
    // from there waits for the next flush.
    while (Renderer* renderer = g_RendererPendingFirst)
    {
        // Unlinking moves the head on, and the loop reads the head anew on each turn until the
        // list is empty. Renderers linked while a registration runs are therefore reached in this
        // same call.
        renderer->UnlinkPending();
        renderer->UpdateSceneRegistration();
    }
}

void Renderer::MarkBoundsDirty()
{
    // The renderer's own flag is set even without a node, since the local box is needed outside
    // the scene too. The scene's mark is extra and needs a valid handle.
    m_BoundsDirty = 1;
    if (m_SceneHandle == kInvalidSceneHandle)
        return;
    if (RenderScene* scene = GetRenderScene())
        scene->MarkNodeBoundsDirty(m_SceneHandle);
}

// ---- component life ----

void Renderer::ResetFromContext()
{
    Super::ResetFromContext();
    // A new renderer starts with one material slot that holds an empty reference.
    SetMaterialCount(1);
}

void Renderer::PostLoad(int32_t loadMode)
{
    Super::PostLoad(loadMode);
    // The low bit of loadMode skips this step, while 0xD covers the bits 1, 4 and 8. Mode 1 thus
    // only recomputes the layer value, mode 2 only updates the visibility, and modes 0 and 4
    // differ in that 4 does both.
    if ((loadMode & 1) == 0)
        SetOwnerVisible(m_OwnerVisible);
    if ((loadMode & 0xD) != 0)
        RecomputeSortingLayerValue();
    // An active renderer is queued even if it is disabled or already in the scene: the flush then
    // takes it out or refreshes its node with the loaded data. If the step above has queued it
    // already, linking again does nothing.
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && gameObject->IsActiveInHierarchy())
        LinkPending();
    else
        UnlinkPending();
    // Comes last, because the key is packed from the loaded sorting fields and the layer value
    // recomputed above.
    RepackSortingKey();
}

void Renderer::Deactivate(int32_t reason)
{
    Super::Deactivate(reason);
    // Leaving comes after the base class's part, and the pending entry goes as well, so a later
    // flush does not visit a deactivated renderer.
    LeaveRenderScene();
    UnlinkPending();
}

void Renderer::CheckConsistency()
{
    Super::CheckConsistency();
    // The transfer can bring in material and subset lists of different lengths; this makes them
    // agree again.
    ResizeSubsetIndices();
}

void Renderer::ReleaseBeforeDestroy()
{
    UnlinkPending();
    // Deactivation normally took the renderer out of the scene already; a renderer destroyed without
    // it must not leave a node pointing at it. Quietly: its game object may be going away too.
    if (m_SceneHandle != kInvalidSceneHandle)
    {
        if (RenderScene* scene = GetRenderScene())
            scene->RemoveNode(m_SceneHandle);
        m_SceneHandle = kInvalidSceneHandle;
        // The flag is cleared directly, so no invisibility message or callback is sent from here.
        m_IsVisible = 0;
    }
    Super::ReleaseBeforeDestroy();
}

void Renderer::ApplyMessageMask(uint32_t mask)
{
    Super::ApplyMessageMask(mask);
    RenderScene* scene = GetRenderScene();
    // Without a node there is nothing to update: RefreshSceneNode reads the mask when the renderer
    // joins. The game object is checked because its mask is read through a reference below.
    if (m_SceneHandle == kInvalidSceneHandle || scene == nullptr || GetGameObjectPtr() == nullptr)
        return;
    scene->GetNode(m_SceneHandle).needsWillRenderCallback = (GetGameObject().GetMessageMask() & kRendererWillRenderMessageBit) != 0;
}

// ---- visibility and messages ----

void Renderer::BecameVisible()
{
    // The base state changes first, so callbacks and message receivers already find the renderer
    // visible. Here the callbacks run before the message; BecameInvisible has them the other way
    // round.
    BaseRenderer::BecameVisible();
    InvokeObjectEventCallbacks(this, kObjectEventBecameVisible);
    MessagePayload payload;
    SendMessageToGameObject(EngineMessages::OnBecameVisible, payload);
}

void Renderer::BecameInvisible()
{
    BaseRenderer::BecameInvisible();
    MessagePayload payload;
    SendMessageToGameObject(EngineMessages::OnBecameInvisible, payload);
    InvokeObjectEventCallbacks(this, kObjectEventBecameInvisible);
}

uint32_t Renderer::GetLayer() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetLayer() : 0;
}

void Renderer::OnTransformChanged()
{
    m_TransformDirty = 1;
    // The world box depends on the matrix, so a moved renderer needs its bounds renewed as well.
    MarkBoundsDirty();
}

void Renderer::OnLayersChanged()
{
    RenderScene* scene = GetRenderScene();
    // The layer is copied into the node at once, without waiting for a flush. A renderer outside
    // the scene needs nothing, as its layer is read when it joins.
    if (m_SceneHandle != kInvalidSceneHandle && scene != nullptr)
        scene->GetNode(m_SceneHandle).layer = GetLayer();
}

// ---- transform and bounds ----

Transform* Renderer::GetRenderTransform() const
{
    // Having subset indices is what marks a renderer as statically batched, and its own transform
    // is then not used. The batch root counts if it resolves to a transform; otherwise the
    // identity stands in, which may be null.
    if (!m_SubsetIndices.empty())
    {
        if (m_StaticBatchRoot.GetInstanceID() != 0)
            if (auto* root = dynamic_cast<Transform*>(ResolvePPtr(m_StaticBatchRoot.GetInstanceID())))
                return root;
        return GetIdentityTransform();
    }
    const GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? QueryTransform(*gameObject) : nullptr;
}

void Renderer::UpdateTransformInfo()
{
    // The order matters: the matrix and the local box are brought up to date first, because the
    // world box is worked out from both. The flags are only read here, not cleared.
    if (m_TransformDirty != 0)
    {
        Transform* transform = GetRenderTransform();
        if (transform != nullptr)
            m_TransformInfo.transformType = transform->ComputeLocalToWorldMatrix(m_TransformInfo.worldMatrix);
        else
        {
            // No transform to read: a renderer without a game object, or a statically batched one
            // while the hidden identity transform does not exist (before the class start-up made
            // it, or after the shutdown destroyed every game object with it). Reading the missing
            // object would crash; the identity with no scale is what it would have answered.
            m_TransformInfo.worldMatrix = Matrix4x4f::identity;
            m_TransformInfo.transformType = 0;
        }
    }
    if (m_BoundsDirty != 0)
        UpdateLocalAABB();
    TransformAABB(m_TransformInfo.localAABB, m_TransformInfo.worldMatrix, m_TransformInfo.worldAABB);
}

// ---- materials and subsets ----

void Renderer::SetMaterialCount(int32_t count)
{
    // A negative count and an unchanged one are both ignored, so an unchanged count does not dirty
    // the bounds.
    if (count < 0 || static_cast<size_t>(count) == m_Materials.size())
        return;
    m_Materials.resize_initialized(static_cast<size_t>(count), PPtr<Material>());
    // Follows the resize because it takes its new length from the material list. The bounds are
    // marked too, since a batched renderer's box is made from one submesh per material.
    ResizeSubsetIndices();
    MarkBoundsDirty();
}

void Renderer::SetMaterial(int32_t index, int32_t materialInstanceID)
{
    // The index is used as it comes: callers must keep it between 0 and the material count less
    // one.
    m_Materials[static_cast<size_t>(index)].SetInstanceID(materialInstanceID);
}

Material* Renderer::GetInstantiatedMaterial(int32_t index)
{
    Material* material = nullptr;
    // An index outside the list leaves the material null, and Instantiate is then called with that
    // null.
    if (index >= 0 && static_cast<size_t>(index) < m_Materials.size())
        material = dynamic_cast<Material*>(ResolvePPtr(m_Materials[static_cast<size_t>(index)].GetInstanceID()));
    Material* instance = Material::Instantiate(material, this);
    // The slot is written only when a different material came back, so a material that is already
    // this renderer's own is not stored again. With a negative index the instance is returned but
    // kept in no slot.
    if (instance != nullptr && instance != material && index >= 0)
    {
        // The list grows to reach the index: with one material and index 2 it becomes three long,
        // and slot 1 stays empty.
        if (static_cast<size_t>(index) >= m_Materials.size())
            SetMaterialCount(index + 1);
        SetMaterial(index, instance->GetInstanceID());
    }
    return instance;
}

int32_t Renderer::GetSubsetIndex(int32_t materialIndex) const
{
    // Without a list, material i draws submesh i. With the list {5, 6}, material 1 gives 6, while
    // material 3 lies past the end and gives 3 again.
    if (m_SubsetIndices.empty())
        return materialIndex;
    if (materialIndex < 0 || static_cast<size_t>(materialIndex) >= m_SubsetIndices.size())
        return materialIndex;
    return static_cast<int32_t>(m_SubsetIndices[static_cast<size_t>(materialIndex)]);
}

void Renderer::SetSubsetIndex(int32_t materialIndex, int32_t subsetIndex)
{
    if (m_SubsetIndices.empty())
    {
        // The first call builds the plain one-to-one list before changing an entry. With three
        // materials, setting entry 1 to 7 gives {0, 7, 2}.
        m_SubsetIndices.resize_uninitialized(m_Materials.size());
        for (size_t i = 0; i < m_SubsetIndices.size(); ++i)
            m_SubsetIndices[i] = static_cast<uint32_t>(i);
    }
    // An entry outside the list is ignored, but the list made above stays, and with it the batched
    // state.
    if (materialIndex >= 0 && static_cast<size_t>(materialIndex) < m_SubsetIndices.size())
        m_SubsetIndices[static_cast<size_t>(materialIndex)] = static_cast<uint32_t>(subsetIndex);
    MarkBoundsDirty();
}

void Renderer::ResizeSubsetIndices()
{
    const size_t oldSize = m_SubsetIndices.size();
    // An empty list must stay empty, since filling it would turn an ordinary renderer into a
    // batched one.
    if (oldSize == 0 || oldSize == m_Materials.size())
        return;
    m_SubsetIndices.resize_uninitialized(m_Materials.size());
    // Existing entries are kept and new ones name their own position: {4, 5} grown to four becomes
    // {4, 5, 2, 3}. When the list shrinks, this loop does not run.
    for (size_t i = oldSize; i < m_SubsetIndices.size(); ++i)
        m_SubsetIndices[i] = static_cast<uint32_t>(i);
    MarkBoundsDirty();
}

void Renderer::ClearSubsetIndices()
{
    // An empty list returns the renderer to its own transform and to the whole mesh's bounds. Only
    // the bounds are marked here; MeshRenderer::UpdateCachedMesh marks the transform itself.
    m_SubsetIndices.clear();
    MarkBoundsDirty();
}

// ---- sorting, property block ----

void Renderer::RecomputeSortingLayerValue()
{
    const TagManager* tags = GetTagManager();
    // The ID identifies the layer, while this value is its place as the tag manager knows it,
    // narrowed to 16 bits. Without a tag manager it is 0.
    m_SortingLayer = static_cast<int16_t>(tags != nullptr ? tags->SortingLayerValueFromID(static_cast<uint32_t>(m_SortingLayerID)) : 0);
}

void Renderer::SetSortingLayerID(int32_t id)
{
    if (id == m_SortingLayerID)
        return;
    m_SortingLayerID = id;
    // The value has to be renewed before the key is packed, or the key would still carry the old
    // layer.
    RecomputeSortingLayerValue();
    RepackSortingKey();
}

std::string Renderer::GetSortingLayerName() const
{
    const TagManager* tags = GetTagManager();
    if (tags == nullptr)
        return m_SortingLayerID == 0 ? "Default" : "<unknown layer>";
    return tags->SortingLayerNameFromID(static_cast<uint32_t>(m_SortingLayerID));
}

void Renderer::SetSortingLayerName(const std::string& name)
{
    const TagManager* tags = GetTagManager();
    // The name is turned into an ID here and is not kept. Without a tag manager the ID becomes 0,
    // for which GetSortingLayerName then answers "Default".
    SetSortingLayerID(tags != nullptr ? static_cast<int32_t>(tags->SortingLayerIDFromName(name)) : 0);
}

void Renderer::SetSortingOrder(int16_t order)
{
    if (order == m_SortingOrder)
        return;
    m_SortingOrder = order;
    RepackSortingKey();
}

MaterialPropertyBlock& Renderer::GetOrCreatePropertyBlock()
{
    // Made on first use, so renderers without custom properties carry only a null pointer. The
    // caller receives the live block and not a copy.
    if (m_CustomProperties == nullptr)
        m_CustomProperties = new MaterialPropertyBlock();
    return *m_CustomProperties;
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block)
{
    // A fresh block: the old one may still be read by a draw recorded earlier, which holds a reference.
    ClearPropertyBlock();
    // The contents are copied, so later changes to the caller's block do not reach the renderer.
    // The hash is computed once the copy is complete.
    m_CustomProperties = new MaterialPropertyBlock(block.GetProperties().data(), block.GetProperties().size(),
                                                   block.GetValues().data(), block.GetValues().size());
    m_CustomProperties->ComputeHash();
}

void Renderer::ClearPropertyBlock()
{
    if (m_CustomProperties == nullptr)
        return;
    // Gives up this renderer's reference only; a recorded draw that holds its own keeps the block
    // alive. Clearing the pointer makes a second call harmless.
    m_CustomProperties->Release();
    m_CustomProperties = nullptr;
}

void MarkRendererMaterials(const Renderer& renderer, GenerateIDFunctor& functor)
{
    // Every slot is passed on, empty ones included, and the probe anchor follows after the last
    // material.
    for (int32_t i = 0; i < renderer.GetMaterialCount(); ++i)
        functor.GenerateInstanceID(renderer.GetMaterial(i), 0);
    functor.GenerateInstanceID(renderer.GetProbeAnchor(), 0);
}
