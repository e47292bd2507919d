/*
 * Keeps two independent tables: the list of canvases that the frame passes walk, and per canvas
 * the set of renderers with waiting changes. Both hold plain pointers and own nothing, so a canvas
 * has to be removed before it is destroyed. RemoveCanvas clears it from both tables at once.
 */
#include "Runtime/UI/CanvasManager.h"

#include <algorithm>

#include "Runtime/UI/Canvas.h"

namespace UI
{
void CanvasManager::AddCanvas(Canvas* canvas)
{
    if (canvas == nullptr || Contains(canvas))
        return;
    if (canvas->GetRenderMode() != kCanvasScreenSpaceOverlay)
    {
        m_RootCanvases.push_back(canvas);
        return;
    }
    // Overlay canvases stay in draw order: before the first listed canvas with a greater sorting order.
    const int32_t order = canvas->GetSortingOrder();
    // Using "greater" rather than "greater or equal" puts a newcomer behind its equals: with 0, 5,
    // 9 listed, a new 5 goes between 5 and 9.
    auto position = std::find_if(m_RootCanvases.begin(), m_RootCanvases.end(),
                                 [order](const Canvas* listed) { return listed->GetSortingOrder() > order; });
    m_RootCanvases.insert(position, canvas);
}

void CanvasManager::RemoveCanvas(Canvas* canvas)
{
    auto position = std::find(m_RootCanvases.begin(), m_RootCanvases.end(), canvas);
    if (position != m_RootCanvases.end())
        m_RootCanvases.erase(position);
    // Done even if the canvas was not in the root list, since a nested canvas can have pending
    // renderers without being listed. A leftover entry could later match a new canvas at the same
    // address.
    DropPendingRenderers(canvas);
}

bool CanvasManager::Contains(const Canvas* canvas) const
{
    return std::find(m_RootCanvases.begin(), m_RootCanvases.end(), canvas) != m_RootCanvases.end();
}

void CanvasManager::SortRootList()
{
    // Only canvases of the same effective mode are compared; a stable sort over a key that ranks the
    // modes keeps each mode's rule and leaves world-space canvases in their order.
    std::stable_sort(m_RootCanvases.begin(), m_RootCanvases.end(), [](const Canvas* a, const Canvas* b) {
        const int32_t modeA = a->GetRenderMode();
        const int32_t modeB = b->GetRenderMode();
        if (modeA != modeB)
            return modeA < modeB;
        if (modeA == kCanvasScreenSpaceOverlay)
            return a->GetSortingOrder() < b->GetSortingOrder();
        // Farther canvases come first, so nearer ones are drawn over them.
        if (modeA == kCanvasScreenSpaceCamera)
            return a->GetPlaneDistance() > b->GetPlaneDistance();
        return false;
    });
}

int32_t CanvasManager::GetRenderOrder(const Canvas* canvas) const
{
    auto position = std::find(m_RootCanvases.begin(), m_RootCanvases.end(), canvas);
    return static_cast<int32_t>(position - m_RootCanvases.begin());
}

void CanvasManager::AddPendingRenderer(Canvas* canvas, CanvasRenderer* renderer)
{
    if (canvas == nullptr || renderer == nullptr)
        return;
    // Creates the canvas's set on first use; a renderer added twice is held once.
    m_PendingRenderers[canvas].insert(renderer);
}

void CanvasManager::RemovePendingRenderer(Canvas* canvas, CanvasRenderer* renderer)
{
    auto entry = m_PendingRenderers.find(canvas);
    if (entry == m_PendingRenderers.end())
        return;
    entry->second.erase(renderer);
    // Dropping the emptied set lets GetPendingRenderers answer null instead of handing out an
    // empty set.
    if (entry->second.empty())
        m_PendingRenderers.erase(entry);
}

void CanvasManager::DropPendingRenderers(Canvas* canvas) { m_PendingRenderers.erase(canvas); }

// The pointer refers into the map and stays valid while other canvases' entries come and go, but
// not once this canvas's own entry is erased, which also happens when its last renderer is
// removed.
std::set<CanvasRenderer*>* CanvasManager::GetPendingRenderers(Canvas* canvas)
{
    auto entry = m_PendingRenderers.find(canvas);
    return entry != m_PendingRenderers.end() ? &entry->second : nullptr;
}
} // namespace UI
