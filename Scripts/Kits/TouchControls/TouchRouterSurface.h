#pragma once
#include "Scripts/UI/EventReceivers.h"
#include "Scripts/UI/Graphic.h"
#include "Scripts/UI/GraphicModifiers.h"

namespace Ruskel2
{
class RouterPointerEvent;
class TouchControlRouter;

// The touch router's invisible UI graphic. It draws nothing but stays a raycast target over its rect,
// and its raycast filter lets a pointer through only where the router's controls would take it (or
// everywhere while the rig captures all pointers). The pointer-down, pointer-up and drag events it
// receives go to the router on the same object, converted into one reused event record.
class TouchRouterSurface : public QuarnEngine::UI::Graphic,
                           public QuarnEngine::UI::PointerDownReceiver,
                           public QuarnEngine::UI::PointerUpReceiver,
                           public QuarnEngine::UI::DragReceiver,
                           public QuarnEngine::UI::RaycastFilter
{
public:
    TouchRouterSurface();
    ~TouchRouterSurface() override;

    bool HasRouter() const;
    const scripting::Ref<TouchControlRouter>& GetRouter() const { return router; }

    void Awake() override;
    // No geometry: the canvas renderer is only cleared.
    void RebuildGeometry() override;
    void OnPointerDown(const scripting::Ref<QuarnEngine::UI::PointerEventInfo>& eventInfo) override;
    void OnPointerUp(const scripting::Ref<QuarnEngine::UI::PointerEventInfo>& eventInfo) override;
    void OnDrag(const scripting::Ref<QuarnEngine::UI::PointerEventInfo>& eventInfo) override;
    bool IsValidRaycastLocation(QuarnEngine::Vector2 screenPoint, const scripting::Ref<QuarnEngine::Camera>& eventCamera) override;
    // The editor's gizmo messages: the surface's rect as a wire box, white, or red while selected.
    void OnDrawGizmos() { DrawGizmos(false); }
    void OnDrawGizmosSelected() { DrawGizmos(true); }

    scripting::Ref<TouchControlRouter> router;
    scripting::Ref<RouterPointerEvent> eventInfo;

private:
    // Fills the shared record from the UI event; false when there is no router to hand it to.
    bool Convert(const scripting::Ref<QuarnEngine::UI::PointerEventInfo>& source);
    bool FindRouterIfMissing();
    void DrawGizmos(bool selected);
};
} // namespace Ruskel2
