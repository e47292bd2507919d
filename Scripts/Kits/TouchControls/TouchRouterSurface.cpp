/*
 * Takes UI pointer events and raycast queries on one object and hands them to the touch router
 * found there. Each pointer event passes through Convert, which makes sure there is a router and
 * fills the single shared event record before the matching router method is called. Raycast
 * queries go to the router without that record. Every path looks the router up again if it is
 * missing, so events before it exists are dropped rather than failing.
 */
#include "Scripts/Kits/TouchControls/TouchRouterSurface.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/Gizmos.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"
#include "Scripts/Kits/TouchControls/TouchControlRouter.h"
#include "Scripts/UI/PointerEventInfo.h"

namespace Ruskel2
{
TouchRouterSurface::TouchRouterSurface() : eventInfo(scripting::MakeRef<RouterPointerEvent>()) {}
TouchRouterSurface::~TouchRouterSurface() = default;

bool TouchRouterSurface::HasRouter() const { return QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(router)); }

// Tests this object too before searching, as GetComponent needs a living one. A router that is
// already known costs only the test.
bool TouchRouterSurface::FindRouterIfMissing()
{
    // A router added to the object after the surface woke is picked up at its first event.
    if (!HasRouter() && QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(this)))
        router = GetComponent<TouchControlRouter>();
    return HasRouter();
}

void TouchRouterSurface::Awake()
{
    Graphic::Awake();
    router = GetComponent<TouchControlRouter>();
}

void TouchRouterSurface::RebuildGeometry()
{
    const scripting::Ref<QuarnEngine::CanvasRenderer> renderer = GetCanvasRenderer();
    if (QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(renderer)))
        renderer->Clear();
}

bool TouchRouterSurface::Convert(const scripting::Ref<QuarnEngine::UI::PointerEventInfo>& source)
{
    if (!source || !FindRouterIfMissing())
        return false;
    // The record is overwritten by the next event, so its contents hold only during the router
    // call that follows.
    eventInfo->pointerId = source->GetPointerId();
    eventInfo->position = source->GetPosition();
    // Negative ids count as the mouse: id -1 gives true, id 0, a finger, gives false.
    eventInfo->isMouse = eventInfo->pointerId < 0;
    eventInfo->camera = source->GetPressEventCamera();
    return true;
}

void TouchRouterSurface::OnPointerDown(const scripting::Ref<QuarnEngine::UI::PointerEventInfo>& source)
{
    if (Convert(source))
        router->OnPointerDown(*eventInfo);
}

void TouchRouterSurface::OnPointerUp(const scripting::Ref<QuarnEngine::UI::PointerEventInfo>& source)
{
    if (Convert(source))
        router->OnPointerUp(*eventInfo);
}

void TouchRouterSurface::OnDrag(const scripting::Ref<QuarnEngine::UI::PointerEventInfo>& source)
{
    if (Convert(source))
        router->OnPointerMove(*eventInfo);
}

bool TouchRouterSurface::IsValidRaycastLocation(QuarnEngine::Vector2 screenPoint, const scripting::Ref<QuarnEngine::Camera>& eventCamera)
{
    // The lookup runs first, so the router is there when it is asked. Without one the answer is
    // false and the pointer passes through to whatever lies below.
    return FindRouterIfMissing() && router->IsPointerOverControls(eventCamera, screenPoint);
}

void TouchRouterSurface::DrawGizmos(bool selected)
{
    const scripting::Ref<QuarnEngine::RectTransform> rect = GetRectTransform();
    if (!QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(rect)))
        return;
    const QuarnEngine::Rect area = rect->get_rect();
    // The rect is relative to the pivot, so its centre is the origin only for a central pivot: 200
    // wide with the pivot on the left edge gives x = 100.
    const QuarnEngine::Vector2 center = area.get_center();
    // With this matrix the box can be given in local units and still follows the object's
    // position, turn and scale.
    QuarnEngine::Gizmos::set_matrix(rect->get_localToWorldMatrix());
    QuarnEngine::Gizmos::set_color(selected ? QuarnEngine::Color(1.0f, 0.0f, 0.0f, 1.0f) : QuarnEngine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    QuarnEngine::Gizmos::DrawWireCube(QuarnEngine::Vector3(center.x, center.y, 0.0f), QuarnEngine::Vector3(area.width, area.height, 0.0f));
}
} // namespace Ruskel2

SCRIPT_REGISTER_CLASS(Ruskel2::TouchRouterSurface, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "TouchRouterSurface")
{
    using Ruskel2::TouchRouterSurface;
    namespace UI = QuarnEngine::UI;
    c.Base<UI::Graphic>();
    c.Implements<UI::PointerDownReceiver>();
    c.Implements<UI::PointerUpReceiver>();
    c.Implements<UI::DragReceiver>();
    c.Implements<UI::RaycastFilter>();
    // Not serialized, because Awake finds the router afresh.
    c.Field("router", &TouchRouterSurface::router, scripting::kFieldPublic | scripting::kFieldNotSerialized);
    c.Method<&TouchRouterSurface::OnDrawGizmos>("OnDrawGizmos");
    c.Method<&TouchRouterSurface::OnDrawGizmosSelected>("OnDrawGizmosSelected");
}
