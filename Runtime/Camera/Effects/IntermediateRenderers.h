#pragma once
#include <cstddef>

#include "Runtime/Camera/SceneNode.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Utilities/dynamic_array.h"

class IntermediateRenderer;

// One collection of intermediate renderers (a camera's, or the render scene's for every camera of the
// frame) as culling reads it: nodes and their world bounds in parallel arrays. It owns the renderers
// its nodes point to. Main thread; culling jobs read the arrays while it waits.
class IntermediateRenderers
{
public:
    IntermediateRenderers();
    ~IntermediateRenderers();
    IntermediateRenderers(const IntermediateRenderers&) = delete;
    IntermediateRenderers& operator=(const IntermediateRenderers&) = delete;

    // Lists the renderer (node and world bounds) and takes it over.
    void Add(IntermediateRenderer& renderer);
    // Destroys the renderers from firstIndex on and shortens both arrays to firstIndex.
    void Clear(size_t firstIndex = 0);

    const SceneNode* GetNodes() const { return m_Nodes.data(); }
    const AABB* GetBounds() const { return m_Bounds.data(); }
    size_t GetCount() const { return m_Bounds.size(); }

private:
    dynamic_array<SceneNode> m_Nodes;
    dynamic_array<AABB> m_Bounds;
};
