#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/CullingLists.h"
#include "Runtime/Camera/Effects/IntermediateRenderers.h"
#include "Runtime/Camera/SceneNode.h"
#include "Runtime/Utilities/dynamic_array.h"

// The registry of every renderer that can be drawn now. Nodes, their world bounds and their visibility
// bytes are three parallel flat arrays, so culling walks contiguous memory; removal moves the last node
// into the hole. While callbacks into game code run (became-visible, will-render) the scene is locked:
// adds are refused and removals queued, so the arrays do not change under the caller.
//
// The static prefix exists for an occlusion-culling provider; none is ever installed, so the static
// count is 0 and every node is dynamic. The scene also holds the scene-wide intermediate renderers,
// drawn by every camera of the frame. Main thread only; culling jobs read the arrays while it waits.
class RenderScene
{
public:
    // Bits of a visibility byte.
    enum : uint8_t
    {
        kVisibleThisFrame = 1,
        kVisibleLastFrame = 2,
        kBecameVisibleSent = 4,
    };

    RenderScene();
    ~RenderScene();
    RenderScene(const RenderScene&) = delete;
    RenderScene& operator=(const RenderScene&) = delete;

    // The renderer's new handle, or -1 while the scene is locked.
    SceneHandle AddNode(BaseRenderer* renderer);
    // Removes the node (queued while locked). The node's renderer, or null for an invalid handle.
    BaseRenderer* RemoveNode(SceneHandle handle);
    void ApplyPendingRemovals();
    void SetLocked(bool locked);
    bool IsLocked() const { return m_LockCount > 0; }
    // Recomputes the bounds of the nodes marked dirty since the last call.
    void UpdateDirtyBounds();
    // Queues the node's bounds for recomputation (once until the next UpdateDirtyBounds).
    void MarkNodeBoundsDirty(SceneHandle handle);

    size_t GetStaticNodeCount() const { return 0; }
    size_t GetDynamicNodeCount() const { return m_Nodes.size() - GetStaticNodeCount(); }
    size_t GetNodeCount() const { return m_Nodes.size(); }
    SceneNode* GetNodes() { return m_Nodes.data(); }
    const SceneNode* GetNodes() const { return m_Nodes.data(); }
    AABB* GetNodeBounds() { return m_NodeBounds.data(); }
    const AABB* GetNodeBounds() const { return m_NodeBounds.data(); }
    const SceneNode* GetDynamicNodes() const { return m_Nodes.data() + GetStaticNodeCount(); }
    const AABB* GetDynamicNodeBounds() const { return m_NodeBounds.data() + GetStaticNodeCount(); }
    SceneNode& GetNode(SceneHandle handle) { return m_Nodes[static_cast<size_t>(handle)]; }
    uint8_t GetVisibilityFlags(SceneHandle handle) const { return m_VisibilityFlags[static_cast<size_t>(handle)]; }
    const dynamic_array<int32_t>& GetDirtyBoundsHandles() const { return m_DirtyBoundsHandles; }
    const dynamic_array<int32_t>& GetPendingRemovals() const { return m_PendingRemovals; }
    // Fills the render scene's three of the five culling lists (static, dynamic, scene intermediate).
    void GetCullData(RendererCullData (&lists)[kRendererListCount]) const;

    // Marks the listed nodes visible this frame and tells the ones that were not visible last frame.
    void NotifyVisible(const int32_t* staticIndices, int32_t staticCount, const int32_t* dynamicIndices, int32_t dynamicCount);
    // Tells the nodes visible last frame and not this one, then moves this frame's visibility to last.
    void EndFrameVisibility();
    IntermediateRenderers& GetIntermediateRenderers() { return m_IntermediateRenderers; }
    // Destroys the scene-wide one-frame renderers.
    void ClearIntermediateRenderers() { m_IntermediateRenderers.Clear(0); }
    // The occlusion data an occlusion-culling provider would bake for the static prefix; no provider
    // exists on this platform, so there is never any.
    const void* GetOcclusionData() const { return nullptr; }

private:
    void RemoveNodeNow(SceneHandle handle);

    IntermediateRenderers m_IntermediateRenderers;
    dynamic_array<int32_t> m_PendingRemovals;
    dynamic_array<SceneNode> m_Nodes;
    dynamic_array<AABB> m_NodeBounds;
    dynamic_array<uint8_t> m_VisibilityFlags;
    dynamic_array<int32_t> m_DirtyBoundsHandles;
    int32_t m_LockCount;
};

// The process's scene, made by the start-up pass and destroyed by the clean-up pass; null outside
// them. Its visibility notification sits in engine hook list 20 while it exists.
RenderScene* GetRenderScene();
// What hook list 20 calls: the visible indices of the static and dynamic lists go to the scene.
void RenderSceneNotifyVisibleHook(const IndexList* visibleIndexLists, const RendererCullData* rendererLists);
