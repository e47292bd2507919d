/*
 * Builds the process's scene at start-up, hooks it to the end of scene culling, and keeps its node
 * arrays and visibility calls in step. A SceneHandle is an index into three parallel arrays, so an
 * add or a removal has to change them together, and the renderer of a moved node must be given its
 * new handle. UpdateDirtyBounds has to run before culling reads the arrays from GetCullData. The
 * hook then brings the visible indices to NotifyVisible, and EndFrameVisibility closes the frame
 * and applies queued removals once the scene is unlocked.
 */
#include "Runtime/Camera/RenderScene.h"

#include <algorithm>

#include "Runtime/Core/EngineHookTable.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StartupTable.h"

namespace
{
RenderScene* g_RenderScene = nullptr;

void RenderSceneStartup(void*)
{
    void* memory = AllocateWithLabel(sizeof(RenderScene), kMemRenderer, alignof(RenderScene), "", __LINE__);
    g_RenderScene = new (memory) RenderScene();
    GetEngineHookTable()->sceneCullingFinished.Register(&RenderSceneNotifyVisibleHook);
}

void RenderSceneCleanup(void*)
{
    if (g_RenderScene == nullptr)
        return;
    // Unhooked first, so that culling cannot notify a scene being destroyed. The memory came from
    // AllocateWithLabel, so the destructor is called by hand and the block goes back under the
    // same label.
    GetEngineHookTable()->sceneCullingFinished.Unregister(&RenderSceneNotifyVisibleHook);
    g_RenderScene->~RenderScene();
    FreeWithLabel(g_RenderScene, kMemRenderer);
    g_RenderScene = nullptr;
}

StartupCallbackRegistrar g_RenderSceneRegistrar(&RenderSceneStartup, &RenderSceneCleanup);
}

RenderScene* GetRenderScene() { return g_RenderScene; }

void RenderSceneNotifyVisibleHook(const IndexList* visibleIndexLists, const RendererCullData*)
{
    if (g_RenderScene == nullptr || visibleIndexLists == nullptr)
        return;
    const IndexList& staticList = visibleIndexLists[kStaticRendererList];
    const IndexList& dynamicList = visibleIndexLists[kDynamicRendererList];
    g_RenderScene->NotifyVisible(staticList.indices, staticList.count, dynamicList.indices, dynamicList.count);
}

RenderScene::RenderScene()
    : m_PendingRemovals(kMemDynamicArray)
    , m_Nodes(kMemDynamicArray)
    , m_NodeBounds(kMemDynamicArray)
    , m_VisibilityFlags(kMemDynamicArray)
    , m_DirtyBoundsHandles(kMemDynamicArray)
    , m_LockCount(0)
{
}

RenderScene::~RenderScene() { ClearIntermediateRenderers(); }

SceneHandle RenderScene::AddNode(BaseRenderer* renderer)
{
    if (m_LockCount != 0 || renderer == nullptr)
        return kInvalidSceneHandle;
    AABB bounds;
    renderer->ComputeWorldBounds(bounds);
    // The size before the push is the new node's index: with three nodes held, the fourth gets 3.
    // The renderer is not told of it here, so the caller has to keep the returned handle.
    const SceneHandle handle = static_cast<SceneHandle>(m_Nodes.size());
    SceneNode node;
    node.renderer = renderer;
    node.layer = renderer->GetLayer();
    m_Nodes.push_back(node);
    m_NodeBounds.push_back(bounds);
    m_VisibilityFlags.push_back(0);
    return handle;
}

BaseRenderer* RenderScene::RemoveNode(SceneHandle handle)
{
    if (handle < 0 || static_cast<size_t>(handle) >= m_Nodes.size())
    {
        ReportMessage("Invalid SceneHandle", 0, "", __LINE__, kLogModeError, 0);
        return nullptr;
    }
    SceneNode& node = m_Nodes[static_cast<size_t>(handle)];
    BaseRenderer* renderer = node.renderer;
    if (m_LockCount != 0)
    {
        // A handle is queued once at most: a second entry would, after the first removal, delete
        // whichever node had been moved into that slot.
        if (!node.removalPending)
        {
            m_PendingRemovals.push_back(handle);
            node.removalPending = true;
        }
        return renderer;
    }
    RemoveNodeNow(handle);
    return renderer;
}

// Fills the hole with the last node, which keeps the arrays dense but not in order. With five
// nodes, removing handle 1 copies node 4 to slot 1 and drops slot 4; removing handle 4 only drops
// it.
void RenderScene::RemoveNodeNow(SceneHandle handle)
{
    const size_t index = static_cast<size_t>(handle);
    const size_t last = m_Nodes.size() - 1;
    if (index != last && m_Nodes[last].renderer != nullptr)
    {
        m_Nodes[index] = m_Nodes[last];
        m_NodeBounds[index] = m_NodeBounds[last];
        // The whole byte moves: a node seen last frame must still get its became-invisible call, and one
        // already told it became visible must not be told again.
        m_VisibilityFlags[index] = m_VisibilityFlags[last];
        // Its old queue entry now points past the end or at another node, and is skipped.
        if (m_Nodes[index].boundsDirty)
            m_DirtyBoundsHandles.push_back(handle);
        m_Nodes[index].renderer->SetSceneHandle(handle);
    }
    m_Nodes.pop_back();
    m_NodeBounds.pop_back();
    m_VisibilityFlags.pop_back();
}

void RenderScene::ApplyPendingRemovals()
{
    if (m_PendingRemovals.empty())
        return;
    // Highest first, so moving the last node never disturbs a handle still to be removed.
    std::sort(m_PendingRemovals.begin(), m_PendingRemovals.end());
    // With nodes 0 to 4 and handles 1 and 3 queued, 3 goes first and node 4 fills its slot; then 1
    // goes and that same node moves on from slot 3 to slot 1.
    for (size_t i = m_PendingRemovals.size(); i-- > 0;)
    {
        const SceneHandle handle = m_PendingRemovals[i];
        if (handle >= 0 && static_cast<size_t>(handle) < m_Nodes.size())
            RemoveNodeNow(handle);
    }
    m_PendingRemovals.clear();
}

// Locks nest by count, so each true needs its matching false. Unlocking does not apply queued
// removals; that takes a call to ApplyPendingRemovals.
void RenderScene::SetLocked(bool locked) { m_LockCount += locked ? 1 : -1; }

void RenderScene::MarkNodeBoundsDirty(SceneHandle handle)
{
    if (handle < 0 || static_cast<size_t>(handle) >= m_Nodes.size())
        return;
    SceneNode& node = m_Nodes[static_cast<size_t>(handle)];
    if (node.boundsDirty)
        return;
    node.boundsDirty = true;
    m_DirtyBoundsHandles.push_back(handle);
}

void RenderScene::UpdateDirtyBounds()
{
    for (const int32_t handle : m_DirtyBoundsHandles)
    {
        if (handle < 0 || static_cast<size_t>(handle) >= m_Nodes.size())
            continue;
        SceneNode& node = m_Nodes[static_cast<size_t>(handle)];
        if (!node.boundsDirty)
            continue;
        node.boundsDirty = false;
        if (node.renderer != nullptr && !node.removalPending)
            node.renderer->ComputeWorldBounds(m_NodeBounds[static_cast<size_t>(handle)]);
    }
    m_DirtyBoundsHandles.clear();
}

void RenderScene::GetCullData(RendererCullData (&lists)[kRendererListCount]) const
{
    for (RendererCullData& list : lists)
        list = RendererCullData();
    lists[kStaticRendererList] = RendererCullData{m_NodeBounds.data(), m_Nodes.data(), GetStaticNodeCount()};
    lists[kDynamicRendererList] = RendererCullData{GetDynamicNodeBounds(), GetDynamicNodes(), GetDynamicNodeCount()};
    lists[kSceneIntermediateRendererList] =
        RendererCullData{m_IntermediateRenderers.GetBounds(), m_IntermediateRenderers.GetNodes(), m_IntermediateRenderers.GetCount()};
}

void RenderScene::NotifyVisible(const int32_t* staticIndices, int32_t staticCount, const int32_t* dynamicIndices,
                                int32_t dynamicCount)
{
    const size_t nodeCount = m_Nodes.size();
    const size_t staticNodes = GetStaticNodeCount();
    for (int32_t i = 0; i < staticCount; ++i)
        if (staticIndices[i] >= 0 && static_cast<size_t>(staticIndices[i]) < staticNodes)
            m_VisibilityFlags[static_cast<size_t>(staticIndices[i])] |= kVisibleThisFrame;
    for (int32_t i = 0; i < dynamicCount; ++i)
    {
        // Dynamic indices count from the first dynamic node, so adding the static count turns them
        // into node indices. A negative index wraps in the cast and is turned away by the signed
        // test below.
        const size_t index = static_cast<size_t>(dynamicIndices[i]) + staticNodes;
        if (dynamicIndices[i] >= 0 && index < nodeCount)
            m_VisibilityFlags[index] |= kVisibleThisFrame;
    }

    SetLocked(true);
    // The count is read once: nodes cannot be added while locked, and removals only queue.
    for (size_t i = 0; i < nodeCount; ++i)
    {
        // Equality, not a bit test: only a byte of exactly 1 is newly visible. A node seen last
        // frame holds 3 here, and one already told this frame holds 5, so neither is told again.
        if (m_VisibilityFlags[i] != kVisibleThisFrame)
            continue;
        m_VisibilityFlags[i] |= kBecameVisibleSent;
        // A node queued for removal may belong to a renderer that is already gone.
        if (m_Nodes[i].renderer != nullptr && !m_Nodes[i].removalPending)
            m_Nodes[i].renderer->BecameVisible();
    }
    SetLocked(false);
}

void RenderScene::EndFrameVisibility()
{
    // Became-invisible reaches game code, which may disable renderers: their removals wait until the
    // walk is over, so no node moves under it.
    SetLocked(true);
    for (size_t i = 0; i < m_Nodes.size(); ++i)
        if (m_VisibilityFlags[i] == kVisibleLastFrame && m_Nodes[i].renderer != nullptr && !m_Nodes[i].removalPending)
            m_Nodes[i].renderer->BecameInvisible();
    SetLocked(false);
    if (m_LockCount == 0)
        ApplyPendingRemovals();
    // The byte collapses to one bit for the next frame: 1, 3 or 5 becomes 2, and a bare 2 becomes
    // 0. The sent bit can go, because the last-frame bit now blocks a repeated call.
    for (uint8_t& flags : m_VisibilityFlags)
        flags = (flags & kVisibleThisFrame) != 0 ? kVisibleLastFrame : 0;
}
