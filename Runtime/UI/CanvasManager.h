#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace UI
{
class Canvas;
class CanvasRenderer;

// The canvases that draw on their own (roots, and nested canvases that override sorting) in draw
// order, and per canvas the renderers whose changes are waiting for the canvas's next update.
// Main thread only.
class CanvasManager
{
public:
    // The root list. Insertion keeps overlay canvases ascending by sorting order (after equal ones);
    // other canvases are appended.
    void AddCanvas(Canvas* canvas);
    // Removes the canvas and drops its pending renderers.
    void RemoveCanvas(Canvas* canvas);
    bool Contains(const Canvas* canvas) const;
    // Overlay canvases ascending by sorting order, camera canvases descending by plane distance.
    void SortRootList();
    // Position in the root list, or its size when the canvas is not listed.
    int32_t GetRenderOrder(const Canvas* canvas) const;
    const std::vector<Canvas*>& GetRootCanvases() const { return m_RootCanvases; }

    // The pending renderers of one canvas, in a set ordered by address.
    void AddPendingRenderer(Canvas* canvas, CanvasRenderer* renderer);
    void RemovePendingRenderer(Canvas* canvas, CanvasRenderer* renderer);
    void DropPendingRenderers(Canvas* canvas);
    std::set<CanvasRenderer*>* GetPendingRenderers(Canvas* canvas);
    // Copies the pending changes of `canvas`'s renderers into its elements and empties its set
    // (defined with the canvas renderer's batching).
    void ApplyPendingRenderers(Canvas& canvas);

private:
    std::vector<Canvas*> m_RootCanvases;
    std::map<Canvas*, std::set<CanvasRenderer*>> m_PendingRenderers;
};

// The manager, between the canvas class's start-up and clean-up; null outside.
CanvasManager* GetCanvasManagerPtr();
} // namespace UI
