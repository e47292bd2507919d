#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/UI/IndexedList.h"

namespace QuarnEngine
{
class Transform;
}

namespace QuarnEngine::UI
{
// The stages of one rebuild pass, in the order they run: three layout stages over the layout queue,
// then two graphic stages over the graphic queue.
enum class CanvasRebuildStage : int32_t
{
    BeforeLayout = 0,
    Layout = 1,
    AfterLayout = 2,
    BeforeRender = 3,
    LateBeforeRender = 4,
};

// Anything that can be queued for rebuilding: graphics, layout rebuilders and the widgets that lay
// themselves out.
class CanvasElement : public scripting::ScriptInterface
{
public:
    // Does the work of one stage; stages the element has nothing to do in are ignored.
    virtual void Rebuild(CanvasRebuildStage stage) = 0;
    // The element's transform: the key of the layout sort and the context of log entries.
    virtual scripting::Ref<Transform> GetTransform() = 0;
    // True once the element's engine object is destroyed.
    virtual bool IsDestroyed() = 0;

    // Two requests for one element count once in a queue. Elements compare by identity unless they
    // say otherwise (two layout rebuilders for one rect transform are the same request).
    virtual bool Equals(const scripting::Ref<CanvasElement>& other) const;
    virtual int32_t GetHashCode() const;

protected:
    ~CanvasElement() override;
};

// Queues UI elements changed during a frame and rebuilds each once, just before the canvases are
// drawn: the layout queue first (parents before children), then the graphic queue, so vertices are
// made from settled rectangles. Main thread only; one registry per program run, made on first use,
// which subscribes its pass to the canvases' will-render event for good.
class CanvasRebuildRegistry final : public scripting::ScriptObject
{
public:
    using ElementList = IndexedList<CanvasElement>;

    static CanvasRebuildRegistry& instance();

    // Queues the element for the layout stages; accepted at any time, also while they run.
    static void RegisterForLayoutRebuild(const scripting::Ref<CanvasElement>& element);
    // Queues the element for the graphic stages; refused with an error while they run.
    static void RegisterForGraphicRebuild(const scripting::Ref<CanvasElement>& element);
    // Takes the element out of both queues; a queue whose stages are running keeps it and an error
    // is logged.
    static void UnregisterForRebuild(const scripting::Ref<CanvasElement>& element);
    static bool IsRebuildingLayout();
    static bool IsRebuildingGraphics();

    // The once-per-frame pass; runs from the canvases' will-render event only.
    static void PerformUpdate();

    static bool IsValidForUpdate(const scripting::Ref<CanvasElement>& element);
    // How many ancestors the element's transform has; 0 for a root or no transform.
    static int32_t ParentCount(const scripting::Ref<CanvasElement>& element);

    // The queues as they stand, for inspection.
    const ElementList& LayoutQueue() const { return *m_LayoutRebuildQueue; }
    const ElementList& GraphicQueue() const { return *m_GraphicRebuildQueue; }

private:
    CanvasRebuildRegistry();

    bool InternalRegisterForGraphicRebuild(const scripting::Ref<CanvasElement>& element);
    void InternalUnregisterFromLayout(const scripting::Ref<CanvasElement>& element);
    void InternalUnregisterFromGraphic(const scripting::Ref<CanvasElement>& element);
    void PerformUpdatePass();
    static void RunStage(ElementList& queue, CanvasRebuildStage stage);

    bool m_PerformingLayoutUpdate = false;
    bool m_PerformingGraphicUpdate = false;
    scripting::Ref<ElementList> m_LayoutRebuildQueue;
    scripting::Ref<ElementList> m_GraphicRebuildQueue;
};
} // namespace QuarnEngine::UI
