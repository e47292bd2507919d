/*
 * Keeps submitted renderers' nodes and world bounds in step, one push to each array per Add, and
 * destroys the renderers on Clear or destruction.
 */
#include "Runtime/Camera/Effects/IntermediateRenderers.h"

#include "Runtime/Camera/Effects/IntermediateRenderer.h"

IntermediateRenderers::IntermediateRenderers() : m_Nodes(kMemRenderer), m_Bounds(kMemRenderer) {}

IntermediateRenderers::~IntermediateRenderers() { Clear(0); }

void IntermediateRenderers::Add(IntermediateRenderer& renderer)
{
    SceneNode node;
    node.renderer = &renderer;
    node.layer = renderer.GetLayer();
    node.staticObjectIndex = -1;
    m_Nodes.push_back(node);
    AABB bounds;
    renderer.ComputeWorldBounds(bounds);
    m_Bounds.push_back(bounds);
}

void IntermediateRenderers::Clear(size_t firstIndex)
{
    if (firstIndex >= m_Nodes.size())
        return;
    // Destroy needs the node pointers, so the arrays shrink afterwards: with five nodes, Clear(2)
    // ends 2, 3 and 4.
    for (size_t i = firstIndex; i < m_Nodes.size(); ++i)
        static_cast<IntermediateRenderer*>(m_Nodes[i].renderer)->Destroy();
    m_Nodes.resize_uninitialized(firstIndex);
    m_Bounds.resize_uninitialized(firstIndex);
}
