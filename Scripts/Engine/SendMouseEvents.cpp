/*
 * Finds what lies under the pointer and tells those game objects about presses, drags, releases
 * and hovering. DoSendMouseEvents empties the current hits, lets each live camera write over what
 * earlier cameras found, then dispatches the three slots one by one. DispatchSlotEvents compares a
 * slot's current hit with two remembered ones, the hit of the last press and the hit of the
 * previous dispatch, and the differences decide which messages go out. Receivers run script code
 * in the middle of this, so hits are copied before messages are sent.
 */
#include "Scripts/Engine/SendMouseEvents.h"

#include <limits>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/Value.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/GUIElement.h"
#include "Scripts/Engine/GUILayer.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/RenderTexture.h"

namespace QuarnEngine
{
namespace
{
// Indexes into all three hit tables, so each must stay below kSlotCount.
constexpr int32_t kMouseEventsGUISlot = 0;
constexpr int32_t kMouseEventsSlot3D = 1;
constexpr int32_t kMouseEventsSlot2D = 2;

bool MouseEventsAlive(const scripting::Ref<Object>& object)
{
    return Object::OperatorBool(object);
}

scripting::Ref<SendMouseEvents::HitTable> MouseEventsNewTable()
{
    return SendMouseEvents::HitTable::New(SendMouseEvents::kSlotCount);
}

// The class's static state as its static initialisation leaves it.
void EnsureSendMouseEventsStatics()
{
    // Each table is tested on its own: one that is null is made again while the others keep their
    // remembered hits.
    if (!SendMouseEvents::s_LastHits)
        SendMouseEvents::s_LastHits = MouseEventsNewTable();
    if (!SendMouseEvents::s_MouseDownHits)
        SendMouseEvents::s_MouseDownHits = MouseEventsNewTable();
    if (!SendMouseEvents::s_CurrentHits)
        SendMouseEvents::s_CurrentHits = MouseEventsNewTable();
}

// A camera that paints its whole background hides whatever earlier cameras found behind it.
bool MouseEventsClearsBackground(CameraClearFlags flags)
{
    return flags == CameraClearFlags::Skybox || flags == CameraClearFlags::SolidColor;
}

// Asks one camera what lies under the pointer, writing over what earlier cameras found.
void MouseEventsExamineCamera(Camera& camera, const Vector3& mousePosition, bool skipRenderTextureCameras, SendMouseEvents::HitTable& hits)
{
    const scripting::Ref<Camera> self(&camera);
    // The early returns here and below leave the table untouched, so hits from earlier cameras
    // survive a camera that is not asked.
    if (skipRenderTextureCameras && Object::OperatorBool(camera.get_targetTexture()))
        return;
    if (!camera.get_pixelRect().Contains(mousePosition))
        return;

    const scripting::Ref<GUILayer> layer = camera.GetComponent<GUILayer>();
    if (MouseEventsAlive(layer))
    {
        const scripting::Ref<GUIElement> element = layer->HitTest(mousePosition);
        // A camera with a live GUI layer decides this slot outright: a miss empties it, even if an
        // earlier camera had found an element. A camera without a layer leaves the slot alone.
        hits[kMouseEventsGUISlot] = MouseEventsAlive(element) ? MouseHit{element->get_gameObject(), self} : MouseHit{};
    }

    // A zero mask rules out colliders only; the GUI slot has been settled above.
    const int32_t eventMask = camera.get_eventMask();
    if (eventMask == 0)
        return;
    const Ray ray = camera.ScreenPointToRay(mousePosition);
    const float directionZ = ray.direction.z;
    // Stretches the clip depth along a slanted ray. With near 1, far 101 and a direction z of 0.5
    // or -0.5, the distance is 100 / 0.5 = 200. A ray with almost no z would divide by about zero,
    // so it gets an unlimited distance instead.
    const float distance = Mathf::NearlyEqual(0.0f, directionZ)
                               ? std::numeric_limits<float>::infinity()
                               : Mathf::Abs((camera.get_farClipPlane() - camera.get_nearClipPlane()) / directionZ);
    // A layer must be both drawn by the camera and open to its events: culling bits 0110 with
    // event bits 0011 leave 0010.
    const int32_t layerMask = camera.get_cullingMask() & eventMask;
    const bool clearsBackground = MouseEventsClearsBackground(camera.get_clearFlags());

    // On a miss the clear flags decide. If an earlier camera found a crate, a camera clearing to a
    // solid colour empties the slot, while one that keeps the background leaves the crate in
    // place.
    const scripting::Ref<GameObject> hit3D = camera.RaycastTry(ray, distance, layerMask);
    if (MouseEventsAlive(hit3D))
        hits[kMouseEventsSlot3D] = MouseHit{hit3D, self};
    else if (clearsBackground)
        hits[kMouseEventsSlot3D] = MouseHit{};

    // Independent of the 3D result, so one frame can fill both collider slots.
    const scripting::Ref<GameObject> hit2D = camera.RaycastTry2D(ray, distance, layerMask);
    if (MouseEventsAlive(hit2D))
        hits[kMouseEventsSlot2D] = MouseHit{hit2D, self};
    else if (clearsBackground)
        hits[kMouseEventsSlot2D] = MouseHit{};
}
} // namespace

scripting::Ref<SendMouseEvents::HitTable> SendMouseEvents::s_LastHits;
scripting::Ref<SendMouseEvents::HitTable> SendMouseEvents::s_MouseDownHits;
scripting::Ref<SendMouseEvents::HitTable> SendMouseEvents::s_CurrentHits;
scripting::Ref<SendMouseEvents::CameraTable> SendMouseEvents::s_Cameras;

bool MouseHit::IsSet() const
{
    return MouseEventsAlive(target) && MouseEventsAlive(camera);
}

bool MouseHit::Same(const MouseHit& other) const
{
    return Object::OperatorEqual(target, other.target) && Object::OperatorEqual(camera, other.camera);
}

void MouseHit::SendMessage(const std::string& name) const
{
    // Tests the reference alone, not whether the object is still alive; the dispatcher checks
    // IsSet before it sends.
    if (!target)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    target->SendMessage(name, scripting::Value(), SendMessageOptions::DontRequireReceiver);
}

void SendMouseEvents::DoSendMouseEvents(int32_t mouseUsed, int32_t skipRenderTextureCameras)
{
    EnsureSendMouseEventsStatics();
    // Read once, so every camera is asked about the same position.
    const Vector3 mousePosition = Input::get_mousePosition();

    const int32_t cameraCount = Camera::get_allCamerasCount();
    // The array is kept while the camera count stays the same and replaced when the count changes,
    // so its length always matches the count just read.
    if (!s_Cameras || s_Cameras->Length() != cameraCount)
        s_Cameras = CameraTable::New(cameraCount);
    Camera::GetAllCameras(s_Cameras);

    // Held here: a receiver's code may replace the static tables while this dispatch runs.
    const scripting::Ref<HitTable> currentTable = s_CurrentHits;
    HitTable& current = *currentTable;
    for (MouseHit& hit : current)
        hit = MouseHit{};

    // When the mouse was used, the hits stay empty but the slots are still dispatched. An object
    // hovered before then gets its exit message, and a held press goes on sending drags.
    if (mouseUsed == 0)
    {
        const scripting::Ref<CameraTable> cameras = s_Cameras;
        for (const scripting::Ref<Camera>& camera : *cameras)
        {
            // An entry may be null or a destroyed camera, which must not be dereferenced.
            if (!MouseEventsAlive(camera))
                continue;
            MouseEventsExamineCamera(*camera, mousePosition, skipRenderTextureCameras != 0, current);
        }
    }

    for (int32_t slot = 0; slot < kSlotCount; ++slot)
        DispatchSlotEvents(slot, current[slot]);
}

// Traced for one slot: the pointer moves onto a crate (enter, over), the button goes down (down,
// over), the pointer leaves with the button held (drag, exit), and the button is released outside
// (up, without up-as-button). The button messages of a frame always precede its hover messages.
void SendMouseEvents::DispatchSlotEvents(int32_t slot, const MouseHit& hit)
{
    EnsureSendMouseEventsStatics();
    if (slot < 0 || slot >= kSlotCount)
        throw System::IndexOutOfRangeException("Index was outside the bounds of the array.");
    // Copied: a receiver may run a dispatch of its own and so replace the tables' entries.
    const MouseHit current = hit;
    const bool pressed = Input::GetMouseButtonDown(0);
    const bool held = Input::GetMouseButton(0);

    MouseHit& downHit = (*s_MouseDownHits)[slot];
    if (pressed)
    {
        if (current.IsSet())
        {
            // Recorded before the message goes out, so a dispatch started by the receiver already
            // sees the press.
            downHit = current;
            current.SendMessage(kMouseDownMessage);
        }
    }
    else if (held)
    {
        // Drags go to the object that was pressed, wherever the pointer is now. The temporary copy
        // keeps the hit steady if the receiver changes the table.
        if (downHit.IsSet())
            MouseHit(downHit).SendMessage(kMouseDragMessage);
    }
    else if (downHit.IsSet())
    {
        // Copied because the entry may change during the two messages. Afterwards the entry is
        // cleared through the static table again, as the receiver may have replaced the table that
        // downHit refers to.
        const MouseHit released = downHit;
        if (current.Same(released))
            released.SendMessage(kMouseUpAsButtonMessage);
        released.SendMessage(kMouseUpMessage);
        (*s_MouseDownHits)[slot] = MouseHit{};
    }

    const MouseHit last = (*s_LastHits)[slot];
    // Two empty hits count as the same and send nothing. The camera is compared too, so one object
    // found through a different camera gets an exit and then an enter.
    if (current.Same(last))
    {
        if (current.IsSet())
            current.SendMessage(kMouseOverMessage);
    }
    else
    {
        // Moving straight from A to B sends exit to A first, then enter and over to B. A destroyed
        // A is skipped.
        if (last.IsSet())
            last.SendMessage(kMouseExitMessage);
        if (current.IsSet())
        {
            current.SendMessage(kMouseEnterMessage);
            current.SendMessage(kMouseOverMessage);
        }
    }
    (*s_LastHits)[slot] = current;
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::MouseHit, "QuarnEngine.dll", "QuarnEngine", "MouseHit")
{
    using QuarnEngine::MouseHit;
    c.Field("target", &MouseHit::target);
    c.Field("camera", &MouseHit::camera);
    c.Method<&MouseHit::IsSet>("IsSet");
    c.Method<&MouseHit::Same>("Same");
    c.Method<&MouseHit::SendMessage>("SendMessage");
}

SCRIPT_REGISTER_CLASS(QuarnEngine::SendMouseEvents, "QuarnEngine.dll", "QuarnEngine", "SendMouseEvents")
{
    using QuarnEngine::SendMouseEvents;
    c.StaticField("lastHits", &SendMouseEvents::s_LastHits, scripting::kFieldPrivate);
    c.StaticField("mouseDownHits", &SendMouseEvents::s_MouseDownHits, scripting::kFieldPrivate);
    c.StaticField("currentHits", &SendMouseEvents::s_CurrentHits, scripting::kFieldPrivate);
    c.StaticField("cameras", &SendMouseEvents::s_Cameras, scripting::kFieldPrivate);
    c.Method<&SendMouseEvents::DoSendMouseEvents>("DoSendMouseEvents");
    c.Method<&SendMouseEvents::DispatchSlotEvents>("DispatchSlotEvents", scripting::kMethodPrivate);
}
