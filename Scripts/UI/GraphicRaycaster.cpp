/*
 * Answers pointer hit tests for the graphics of one canvas. Raycast takes the canvas and its
 * camera, rejects a pointer outside the view and, when blocking is on, casts into the physics
 * scenes to learn how far the pointer reaches. RaycastGraphics then collects the hit graphics in a
 * shared scratch vector and sorts them by depth. Raycast drops those that face away, lie behind
 * the ray's origin or are blocked, and appends a result for each one left. The registrations at
 * the end describe the enum and the class to the script runtime.
 */
#include "Scripts/UI/GraphicRaycaster.h"

#include <algorithm>
#include <limits>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/AnnotationAttributes.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Physics.h"
#include "Scripts/Engine/Physics2D.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/RectTransformUtility.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/SerializeField.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/UI/CanvasGraphicRegistry.h"
#include "Scripts/UI/Graphic.h"
#include "Scripts/UI/PointerEventInfo.h"
#include "Scripts/UI/UILibrary.h"

namespace QuarnEngine::UI
{
namespace
{
// Uses the engine's own equality, under which a destroyed object also counts as null; a plain
// pointer test would keep a cached canvas that is gone.
bool GraphicRaycasterIsNull(const scripting::Ref<Object>& object)
{
    return Object::OperatorEqual(object, nullptr);
}

// Shared by every graphic raycaster, used within one call at a time.
std::vector<scripting::Ref<Graphic>>& GraphicRaycasterSortedGraphics()
{
    static std::vector<scripting::Ref<Graphic>> s_Sorted;
    return s_Sorted;
}
} // namespace

GraphicRaycaster::GraphicRaycaster() : m_RaycastResults(GraphicRefList::New()) {}
GraphicRaycaster::~GraphicRaycaster() = default;

scripting::Ref<Canvas> GraphicRaycaster::GetCanvas()
{
    // The lookup can still come back empty, so callers test the result.
    if (GraphicRaycasterIsNull(m_Canvas))
        m_Canvas = GetComponent<Canvas>();
    return m_Canvas;
}

scripting::Ref<Camera> GraphicRaycaster::GetEventCamera()
{
    scripting::Ref<Canvas> canvas = GetCanvas();
    if (GraphicRaycasterIsNull(canvas))
        return nullptr;
    const RenderMode mode = canvas->get_renderMode();
    if (mode == RenderMode::ScreenSpaceOverlay)
        return nullptr;
    scripting::Ref<Camera> worldCamera = canvas->get_worldCamera();
    // A camera canvas with no camera gets null rather than the main camera, and Raycast then works
    // in plain screen coordinates, as for an overlay.
    if (mode == RenderMode::ScreenSpaceCamera && GraphicRaycasterIsNull(worldCamera))
        return nullptr;
    if (!GraphicRaycasterIsNull(worldCamera))
        return worldCamera;
    return Camera::get_main();
}

int32_t GraphicRaycaster::get_sortOrderPriority()
{
    scripting::Ref<Canvas> canvas = GetCanvas();
    if (!GraphicRaycasterIsNull(canvas) && canvas->get_renderMode() == RenderMode::ScreenSpaceOverlay)
        return canvas->get_sortingOrder();
    // A missing canvas ends here as well, and no sorting order can rank lower.
    return std::numeric_limits<int32_t>::min();
}

int32_t GraphicRaycaster::get_renderOrderPriority()
{
    scripting::Ref<Canvas> canvas = GetCanvas();
    if (!GraphicRaycasterIsNull(canvas) && canvas->get_renderMode() == RenderMode::ScreenSpaceOverlay)
        return canvas->get_renderOrder();
    return std::numeric_limits<int32_t>::min();
}

void GraphicRaycaster::Raycast(const scripting::Ref<PointerEventInfo>& eventInfo, const scripting::Ref<RaycastResultList>& results)
{
    scripting::Ref<Canvas> canvas = GetCanvas();
    if (GraphicRaycasterIsNull(canvas))
        return;
    scripting::Ref<Camera> camera = GetEventCamera();
    const bool hasCamera = !GraphicRaycasterIsNull(camera);
    const Vector2 position = eventInfo->GetPosition();

    // Without a camera the pixel position is divided by the screen size: x 960 on a screen 1920
    // wide gives 0.5.
    Vector2 viewport;
    if (!hasCamera)
    {
        viewport = Vector2(position.x / static_cast<float>(Screen::get_width()), position.y / static_cast<float>(Screen::get_height()));
    }
    else
    {
        Vector3 screenPoint(position.x, position.y, 0.0f);
        const Vector3 v = Camera::INTERNAL_CALL_ScreenToViewportPoint(camera, screenPoint);
        viewport = Vector2(v.x, v.y);
    }
    // Outside this camera's view; a NaN from an empty screen fails these tests too.
    if (!(viewport.x >= 0.0f && viewport.x <= 1.0f && viewport.y >= 0.0f && viewport.y <= 1.0f))
        return;

    // The largest float stands for no blocker, so the distance test below lets ordinary distances
    // through.
    float hitDistance = std::numeric_limits<float>::max();
    Ray ray;
    if (hasCamera)
    {
        Vector3 screenPoint(position.x, position.y, 0.0f);
        ray = Camera::INTERNAL_CALL_ScreenPointToRay(camera, screenPoint);
    }

    const RenderMode mode = canvas->get_renderMode();
    // The ray and the clip planes come from the camera, so without one there is nothing to cast
    // with.
    if (mode != RenderMode::ScreenSpaceOverlay && m_BlockingObjects != RaycastBlockers::None && hasCamera)
    {
        // The cast is as long as the depth between the clip planes: near 0.3 and far 1000 give
        // 999.7.
        const float length = camera->get_farClipPlane() - camera->get_nearClipPlane();
        // AllBlockers is named in both tests because the values are compared whole, not as bit
        // flags.
        if (m_BlockingObjects == RaycastBlockers::Blockers3D || m_BlockingObjects == RaycastBlockers::AllBlockers)
        {
            RaycastHit hit;
            if (Physics::Raycast(ray, hit, length, m_BlockingMask))
                hitDistance = hit.distance;
        }
        if (m_BlockingObjects == RaycastBlockers::Blockers2D || m_BlockingObjects == RaycastBlockers::AllBlockers)
        {
            const RaycastHit2D hit =
                Physics2D::Raycast(Vector2(ray.origin.x, ray.origin.y), Vector2(ray.direction.x, ray.direction.y), length, m_BlockingMask);
            // The 2D hit reports a fraction of the cast, turned back into a distance: 0.25 of a
            // length of 800 is 200.
            if (!GraphicRaycasterIsNull(hit.get_collider()))
                hitDistance = hit.fraction * length;
        }
    }

    // RaycastGraphics appends, so without this the hits of the previous test would be reported
    // again.
    m_RaycastResults->Clear();
    RaycastGraphics(canvas, camera, position, m_RaycastResults);

    const Vector3 forward(0.0f, 0.0f, 1.0f);
    for (int32_t i = 0; i < m_RaycastResults->Count(); ++i)
    {
        const scripting::Ref<Graphic> graphic = (*m_RaycastResults)[i];
        scripting::Ref<GameObject> gameObject = graphic->get_gameObject();
        scripting::Ref<Transform> transform = gameObject->get_transform();
        if (m_IgnoreReversedGraphics)
        {
            // Compares the graphic's forward axis with the camera's, or with the world z axis when
            // there is no camera. A graphic turned half round from it gives -1 and is dropped, and
            // an edge-on one gives 0 and is dropped too.
            const Vector3 direction = transform->get_rotation() * forward;
            const Vector3 reference = hasCamera ? camera->get_transform()->get_rotation() * forward : forward;
            if (Vector3::Dot(reference, direction) <= 0.0f)
                continue;
        }
        // Stays 0 when there is no camera, since the ray is not set then either.
        float distance = 0.0f;
        if (hasCamera && mode != RenderMode::ScreenSpaceOverlay)
        {
            const Vector3 normal = transform->get_forward();
            // Distance along the ray to the plane through the graphic's position, with its forward
            // axis as normal: a plane 10 units ahead and square to the ray gives 10 / 1. A
            // negative value lies behind the ray's origin.
            distance = Vector3::Dot(normal, transform->get_position() - ray.origin) / Vector3::Dot(normal, ray.direction);
            if (distance < 0.0f)
                continue;
        }
        if (distance >= hitDistance)
            continue;
        RaycastResultInfo result;
        result.set_gameObject(gameObject);
        result.raycaster = scripting::Ref<RaycasterBase>(this);
        result.distance = distance;
        result.screenPosition = position;
        // Counted before the add and including what the caller's list already held, so the index
        // keeps rising when several raycasters fill one list.
        result.index = static_cast<float>(results->Count());
        result.depth = graphic->GetDepth();
        result.sortingLayer = canvas->get_cachedSortingLayerValue();
        result.sortingOrder = canvas->get_sortingOrder();
        results->Add(result);
    }
}

void GraphicRaycaster::RaycastGraphics(const scripting::Ref<Canvas>& canvas, const scripting::Ref<Camera>& eventCamera, Vector2 screenPoint,
                                       const scripting::Ref<GraphicRefList>& results)
{
    const CanvasGraphicRegistry::GraphicList& found = CanvasGraphicRegistry::GetGraphicsForCanvas(canvas);
    std::vector<scripting::Ref<Graphic>>& sorted = GraphicRaycasterSortedGraphics();
    sorted.clear();
    for (int32_t i = 0; i < found.Count(); ++i)
    {
        const scripting::Ref<Graphic>& graphic = found[i];
        // Undrawn graphics (depth -1) are never hit; the rectangle test goes before the graphic's own
        // walk over its filters.
        if (graphic->GetDepth() == -1)
            continue;
        if (!RectTransformUtility::RectangleContainsScreenPoint(graphic->GetRectTransform(), screenPoint, eventCamera))
            continue;
        if (graphic->Raycast(screenPoint, eventCamera))
            sorted.push_back(graphic);
    }
    // The comparison gives 0 for equal depths, so the predicate is false both ways, as std::sort
    // demands; the order among equal depths is unspecified.
    std::sort(sorted.begin(), sorted.end(),
              [](const scripting::Ref<Graphic>& a, const scripting::Ref<Graphic>& b) { return CompareDepthDescending(a, b) < 0; });
    for (const scripting::Ref<Graphic>& graphic : sorted)
        results->Add(graphic);
    // Lets go of the graphics, so the static vector holds no references to them between calls.
    sorted.clear();
}

int32_t GraphicRaycaster::CompareDepthDescending(const scripting::Ref<Graphic>& a, const scripting::Ref<Graphic>& b)
{
    const int32_t depthA = a->GetDepth();
    const int32_t depthB = b->GetDepth();
    // Compares rather than subtracts, so no pair of depths can overflow. Depths 7 and 3 give -1,
    // which puts the 7 first.
    return depthB < depthA ? -1 : (depthA < depthB ? 1 : 0);
}
} // namespace QuarnEngine::UI

// Registers each enumerator by name; one added to the header needs its own line here.
SCRIPT_REGISTER_CLASS(QuarnEngine::UI::RaycastBlockers, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace,
                      "RaycastBlockers")
{
    c.Item("None", QuarnEngine::UI::RaycastBlockers::None);
    c.Item("Blockers2D", QuarnEngine::UI::RaycastBlockers::Blockers2D);
    c.Item("Blockers3D", QuarnEngine::UI::RaycastBlockers::Blockers3D);
    c.Item("AllBlockers", QuarnEngine::UI::RaycastBlockers::AllBlockers);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::GraphicRaycaster, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace,
                      "GraphicRaycaster")
{
    using QuarnEngine::UI::GraphicRaycaster;
    c.Base<QuarnEngine::UI::RaycasterBase>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Event/Graphic Raycaster");
    c.ClassAttr<QuarnEngine::RequiredComponentsAttribute>(scripting::ClassOf<QuarnEngine::Canvas>());
    // The former name lets data stored under it still reach this field.
    c.Field("m_IgnoreReversedGraphics", &GraphicRaycaster::m_IgnoreReversedGraphics, scripting::kFieldPrivate)
        .Attr<QuarnEngine::SerializeField>()
        .Attr<QuarnEngine::FormerlySerializedAsAttribute>("ignoreReversedGraphics");
    c.Field("m_BlockingObjects", &GraphicRaycaster::m_BlockingObjects, scripting::kFieldPrivate)
        .Attr<QuarnEngine::SerializeField>()
        .Attr<QuarnEngine::FormerlySerializedAsAttribute>("blockingObjects");
    c.Field("m_BlockingMask", &GraphicRaycaster::m_BlockingMask, scripting::kFieldFamily).Attr<QuarnEngine::SerializeField>();
    c.Method<&GraphicRaycaster::GetCanvas>("GetCanvas");
    c.Method<&GraphicRaycaster::GetIgnoreReversedGraphics>("GetIgnoreReversedGraphics");
    c.Method<&GraphicRaycaster::SetIgnoreReversedGraphics>("SetIgnoreReversedGraphics");
    c.Method<&GraphicRaycaster::GetBlockingObjects>("GetBlockingObjects");
    c.Method<&GraphicRaycaster::SetBlockingObjects>("SetBlockingObjects");
    c.Method<&GraphicRaycaster::GetBlockingMask>("GetBlockingMask");
    c.Method<&GraphicRaycaster::SetBlockingMask>("SetBlockingMask");
    c.Method<&GraphicRaycaster::RaycastGraphics>("RaycastGraphics");
    c.Method<&GraphicRaycaster::CompareDepthDescending>("CompareDepthDescending");
}
